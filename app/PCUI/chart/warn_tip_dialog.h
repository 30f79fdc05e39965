#pragma once

#include <QColor>
#include <QDateTime>
#include <memory>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class STWarn;
class StockInfo;

// The card of a fired alert: the instrument, the price at the moment of firing, the alert's
// line, the time and the remark, and a button that opens the instrument's chart. Closing it
// stops the alert sound.
class WarnTipDialog : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 320;
    static constexpr double kBandHeight = 108;

    // Shows one dialog per fired alert over the window that holds context, with a transparent
    // barrier; a click outside closes it. Nothing for an alert whose instrument is unknown.
    static void showWarn(QWidget* context, std::shared_ptr<STWarn> warn);
    // The band's colour by the alert's kind.
    static QColor startColorOf(const STWarn& warn);

    explicit WarnTipDialog(std::shared_ptr<STWarn> warn, QWidget* parent = nullptr);
    ~WarnTipDialog() override;

    const STWarn& warn() const { return *warn_; }
    StockInfo* stock() const { return pStockInfo_; }
    QColor startColor() const { return startColor_; }
    QString priceText() const;
    QString warnText() const;
    QString timeText() const { return time_; }
    QString remarkText() const;
    QWidget* detailButton() const;
    // The button's action: opens (or flashes) the instrument's chart, then closes.
    void onDetail();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<STWarn> warn_;
    StockInfo* pStockInfo_ = nullptr;
    QColor startColor_;
    QString time_;
    QWidget* card_ = nullptr;
    QWidget* detail_ = nullptr;
};

}  // namespace quillon
