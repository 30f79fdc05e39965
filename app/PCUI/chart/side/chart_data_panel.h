#pragma once

#include <QDate>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/trading/futu_analyse_data.h"
#include "app/PCUI/chart/side/analyse_chart_maths.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace quillon {

class StockInfo;

// One block of the analysis tab: the tag's chart with its legend at the cursor, the line and
// bar switch, the picture and the time bar that chooses the window it shows. The chart is the
// store's, shared: what the user changes on it lasts while the store keeps it.
class ChartAnalyseChart : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kPictureHeight = 200;
    static constexpr char32_t kShownGlyph = 58678;
    static constexpr char32_t kHiddenGlyph = 58680;

    ChartAnalyseChart(ChartAnalyseTagItem tag, double width, QWidget* parent = nullptr);

    const std::shared_ptr<ChartAnalyseData>& chart() const { return chart_; }
    // The legend's texts as shown: the data time, then per series in order "左轴" or "右轴"
    // headings where the chart has a right axis, and each series' name and value.
    QStringList legendTexts() const;
    void setCursor(int cursor);
    void setWindow(const AnalyseWindow& window);
    void setLineStyle(bool line);
    void toggleSeries(std::size_t index);
    // A picked start or end day: refused with a reminder when it crosses the other end, else
    // the block reloads the new range.
    void pickStart(QDate day);
    void pickEnd(QDate day);
    const std::optional<std::string>& nextStart() const { return nextStart_; }
    const std::optional<std::string>& nextEnd() const { return nextEnd_; }

  private:
    class Picture;
    class TimeBar;
    void take(const std::shared_ptr<ChartAnalyseData>& chart);
    void rebuild() override;
    // A new legend for the chart, in legend_; the caller puts it in the block.
    QWidget* buildLegend();
    void refreshLegend();
    void reload(std::string start, std::string end);
    void openPicker(QWidget* label, const std::string& shown, bool start);

    ChartAnalyseTagItem tag_;
    double width_;
    std::shared_ptr<ChartAnalyseData> chart_;
    std::optional<std::string> nextStart_;
    std::optional<std::string> nextEnd_;
    QVBoxLayout* body_ = nullptr;
    QWidget* legend_ = nullptr;
    QLabel* legendTime_ = nullptr;
    // Per series, in series order: its value text.
    std::vector<QLabel*> legendValues_;
    // Every text of the legend in its order.
    std::vector<QLabel*> legendLabels_;
    Picture* picture_ = nullptr;
    TimeBar* bar_ = nullptr;
};

// The "数据" tab of the chart's detail panel: the instrument's analysis groups as chips and one
// chart block per tag of the chosen group, each built when it scrolls into view.
class ChartDataPanel : public BasePopupPanel, public BasePageState {
  public:
    // The room a block holds before it is built.
    static constexpr int kUnbuiltHeight = 380;

    ChartDataPanel(std::string strCodeMarket, QWidget* parent = nullptr);

    int selectedGroup() const { return selected_; }
    void selectGroup(int index);
    QScrollArea* scrollArea() const { return scroll_; }
    // The blocks built so far for the chosen group.
    std::size_t builtBlocks() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tab is made hidden behind "报价": it asks for its groups, and builds the blocks in
    // view, only once it is shown.
    void showEvent(QShowEvent* event) override;

  private:
    struct Slot {
        ChartAnalyseTagItem tag;
        QPointer<QWidget> box;
        bool built = false;
    };
    void rebuild() override;
    void buildInView();
    void buildInViewSoon();

    std::string code_;
    bool asked_ = false;
    int selected_ = -1;
    QVBoxLayout* column_ = nullptr;
    QPointer<QScrollArea> scroll_;
    std::vector<Slot> slots_;
};

}  // namespace quillon
