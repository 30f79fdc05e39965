#pragma once

#include <QDate>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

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
// bar switch, the picture and the time bar that chooses the window it shows.
class ChartAnalyseChart : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kPictureHeight = 200;

    ChartAnalyseChart(ChartAnalyseTagItem tag, double width, QWidget* parent = nullptr);

    const std::optional<ChartAnalyseData>& chart() const { return chart_; }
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
    void take(const ChartAnalyseData& chart);
    void rebuild() override;
    void refreshLegend();
    void reload(std::string start, std::string end);
    void openPicker(QWidget* label, const std::string& shown, bool start);

    ChartAnalyseTagItem tag_;
    double width_;
    std::optional<ChartAnalyseData> chart_;
    std::optional<std::string> nextStart_;
    std::optional<std::string> nextEnd_;
    QVBoxLayout* body_ = nullptr;
    QLabel* legend_ = nullptr;
    Picture* picture_ = nullptr;
    TimeBar* bar_ = nullptr;
};

// The "数据" tab of the chart's detail panel: the instrument's analysis groups as chips and one
// chart block per tag of the chosen group.
class ChartDataPanel : public BasePopupPanel, public BasePageState {
  public:
    ChartDataPanel(std::string strCodeMarket, QWidget* parent = nullptr);

    int selectedGroup() const { return selected_; }
    void selectGroup(int index);

  private:
    void rebuild() override;

    std::string code_;
    int selected_ = -1;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillon
