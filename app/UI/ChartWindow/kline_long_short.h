#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class KLineParse;

// The heights of the long-short bar's parts in a main price area h high.
struct LongShortLayout {
    bool shown = false;
    double longHeight = 0;
    double shortHeight = 0;
    double freeHeight = 0;
};

// The thin bar at the left edge of a chart's price area: the share of long and of short
// orders that all users place on the instrument in simulated practice. A click explains it.
class KLineLongShort : public BasePopupPanel, public BasePageState, public BaseLongShortSubscribe {
  public:
    static constexpr double kMinHeight = 80;
    static constexpr double kSpacing = 20;
    static constexpr double kBarWidth = 10;
    static constexpr double kDivider = 1;
    static constexpr double kLeft = 6;

    // Shown while the setting "showLongShort" is on and the user is not a visitor.
    static bool IsShow();
    // textHeight: the height of one percentage line.
    static LongShortLayout layoutOf(double h, std::int64_t longPercent, std::int64_t shortPercent,
                                    double textHeight);
    // The first line of the explanation and the rest, from the localised text.
    static QString explanation(std::int64_t longPercent, std::int64_t shortPercent);

    explicit KLineLongShort(KLineParse& chart, QWidget* parent = nullptr);
    ~KLineLongShort() override;

    KLineParse& chart() const { return chart_; }
    std::string longShortCodeMarket() const override;
    // Sizes itself for a main price area of that height.
    void setAreaHeight(double h);
    std::int64_t longPercent() const;
    std::int64_t shortPercent() const;
    const LongShortLayout& layout() const { return layout_; }
    // The explanation pop-up, while shown.
    QWidget* explanationPopup() const { return popup_; }
    void showExplanation();
    void hideExplanation();
    void rebuild() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double textHeight() const;

    KLineParse& chart_;
    double areaHeight_ = 0;
    LongShortLayout layout_;
    QPointer<BasePopupPanel> popup_;
};

}  // namespace quillon
