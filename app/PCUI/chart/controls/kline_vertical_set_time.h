#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class ChartTimeManager;
class KLineParse;

// The row of period labels in a chart's header: the chart's current period, one tap to another
// period (every chart of the window with period linkage), the periods that do not fit behind a
// last entry that opens the period menu. Its 50 ms one-shot starts the chart's first load.
class KLineVerticalSetTime : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    // At or above this chart width the strip shows its titles; below it only the current one.
    static constexpr double kWideWidth = 625;
    static constexpr double kEntryWidth = 34;
    static constexpr int kMultiMax = 9;
    static constexpr double kGap = 8;
    static constexpr double kArrow = 6;
    static constexpr double kArrowGap = 2;
    static constexpr double kHeight = 24;
    static constexpr int kFirstLoadMs = 50;
    static constexpr const char* kMore = "更多";

    struct Entry {
        std::string label;
        QuoteType type;
    };
    struct Entries {
        std::vector<Entry> entries;
        int selected = 0;
    };
    // The entry as the window's language writes it; the label stays the stored name.
    static QString shownLabel(const Entry& entry);
    // The same for a stored period name.
    static QString shownTitle(const std::string& title);
    // The width an entry takes, the last one with its arrow.
    using Measure = std::function<double(const Entry& entry, bool last)>;
    // The entries for a chart of that width in the mode whose lists are given. With a measure
    // and room, a wide strip holds no more titles than fit in the room whole; the ones left
    // out stay behind the last entry.
    static Entries buildEntries(const std::vector<std::string>& titles,
                                const std::vector<QuoteType>& types, double width, bool single,
                                QuoteType current, const Measure& measure = {}, double room = 0);

    explicit KLineVerticalSetTime(KLineParse& chart, QWidget* parent = nullptr);
    ~KLineVerticalSetTime() override;

    KLineParse& chart() const { return chart_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int selectedIndex() const { return selected_; }
    QuoteType curQuoteType() const { return curQuoteType_; }
    bool isWide() const;
    // Where entry i is drawn, in the strip's coordinates.
    QRectF entryRect(int i) const;

    void onPress(int index);
    void doSwitch(int index);
    // Every chart in use with an instrument takes the period; the chart list is saved once.
    static void setAllKLineTime(QuoteType type);
    void rebuild() override;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool isSingle() const;
    const std::vector<std::string>& titles() const;
    const std::vector<QuoteType>& types() const;
    void refreshEntries();
    void showMoreMenu();
    void onSetTime(int index);
    void onMorePress(int index);
    void onFirstLoad();
    std::vector<double> entryWidths() const;
    static double entryWidth(const Entry& entry, bool last);

    KLineParse& chart_;
    ChartTimeManager* manager_;
    QuoteType curQuoteType_;
    std::vector<Entry> entries_;
    int selected_ = 0;
    // Kept in step with the period manager's lists by "sortTime".
    std::vector<std::string> singleTitles_, multiTitles_;
    std::vector<QuoteType> singleTypes_, multiTypes_;
};

}  // namespace quillon
