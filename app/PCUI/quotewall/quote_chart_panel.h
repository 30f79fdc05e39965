#pragma once

#include <QPointer>
#include <memory>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QPixmap;

namespace quillon {

class ChartWindow;
class KLineParse;
class QuoteChartFlag;
class StockInfo;

// The option tab's small intraday chart of the underlying selected in the table: its own
// 1-minute time-share model with a volume pane, known to the chart manager as a quote-wall
// chart for as long as the panel lives.
class QuoteChartPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kChartIndex = 101;
    static double fWidth();
    // The panel's width beyond the chart's: its gap on the left and its border.
    static constexpr int kMargin = 20;

    explicit QuoteChartPanel(StockInfo* first, QWidget* parent = nullptr);
    ~QuoteChartPanel() override;

    // Points the chart model at the shown instrument and reloads it.
    void setSwitch();
    StockInfo* shown() const { return shown_; }
    // The main-contract tag before the name, shown for a main futures contract.
    QWidget* mainTag() const { return mainTag_; }
    // The instrument's flag between the tag and the name; empty when the pack lacks the picture.
    QWidget* flag() const;
    const QPixmap& flagPicture() const;
    KLineParse& chart() const { return *chart_; }
    void rebuild() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateHeader();

    std::unique_ptr<KLineParse> chart_;
    StockInfo* shown_;
    bool panesAdded_ = false;
    QLabel* header_ = nullptr;
    QWidget* mainTag_ = nullptr;
    QuoteChartFlag* flag_ = nullptr;
    QPointer<ChartWindow> canvas_;
};

}  // namespace quillon
