#pragma once

#include <QPointF>
#include <QPointer>
#include <memory>
#include <optional>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class AnimationController;
class ChartDetailPanel;
class ChartNewsPanel;
class ChartRightPanel;
class CaptureLogo;
class CaptureWidget;
class ChartWindow;
class DrawToolBar;
class KLineParse;
class KLineQuote;
class ShotController;
class ShotWidget;

// What decides a chart cell's inner geometry.
struct ChartPanelInputs {
    double width = 0;
    double height = 0;
    double scale = 1;
    bool hasInstrument = false;
    // Layout 0, or this chart is the maximised one.
    bool single = false;
    bool mainWindow = true;
    bool showChartDetail = false;
    bool fullScreen = false;
    bool openChartNews = false;
    // The side column asks to be shown (its order or detail part).
    bool sideColumn = false;
    // The summed height of the chart's sub-chart panes.
    double paneHeights = 0;
    // The canvas width of the chart's last layout, for a cell of width 0.
    double lastCanvasWidth = 0;
    // Whether the detail panel and the news strip exist to be shown.
    bool detailPanelBuilt = true;
    bool newsStripBuilt = true;
};

// A chart cell's inner geometry: the canvas, the header and the panels beside and below it.
struct ChartPanelLayout {
    bool placeholder = false;
    double canvasWidth = 0;
    double headerWidth = 0;
    double headerHeight = 0;
    double newsHeight = 0;
    // The candle area the chart model is given.
    double canvasHeight = 0;
    // The canvas widget: the candle area, the panes and the price strip.
    double canvasBoxHeight = 0;
    double bottomMargin = 0;
    bool sideColumn = false;
    bool detailPanel = false;
    double detailWidth = 0;
    double detailHeight = 0;
};

// One cell of the chart grid: the chart's header, its canvas, the drawing toolbar while a
// drawing is selected, the selection border, a flash that draws the eye to it and the capture
// logo. The whole cell is the picture of its chart: a shot boundary tied to the chart's shot
// controller, offered to the screenshot program as one region.
class ChartPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kMinWidth = 65;
    static constexpr double kPriceStrip = 18;
    static constexpr double kSingleBottom = 28;
    static constexpr double kSideColumnWidth = 160;
    static constexpr double kDetailWidth = 328;
    static constexpr double kNewsHeight = 28;
    static constexpr double kNewsExpandHeight = 183;
    static constexpr int kFlashMs = 400;

    static constexpr double kLogoWidthShare = 0.3;
    static constexpr double kLogoRight = 80;
    static constexpr double kLogoBottom = 40;

    static ChartPanelLayout layoutOf(const ChartPanelInputs& in);
    // The chart's shot controller: one per chart model, kept beside the window's models, so that
    // it outlives the cells that come and go with the grid.
    static ShotController& shotControllerOf(const KLineParse& chart);
    // The inner-use export of a chart: its levels are collected, and its picture is uploaded, or
    // "onIndicatorCallback" says {"url": ""} when no picture could be made.
    static void exportPicture(KLineParse& chart);

    ChartPanel(KLineParse& chart, double width, double height, QWidget* parent = nullptr);
    ~ChartPanel() override;

    KLineParse& chart() const { return chart_; }
    // A plain rebuild of the grid hands the cell its new size.
    void setCellSize(double width, double height);
    void rebuild() override;

    const ChartPanelLayout& layout() const { return layout_; }
    ChartWindow* canvas() const;
    KLineQuote* header() const;
    DrawToolBar* drawToolBar() const;
    ChartRightPanel* sideColumn() const;
    ChartDetailPanel* detailPanel() const;
    ChartNewsPanel* newsPanel() const;
    bool isFlashing() const { return flashing_; }
    double flashOpacity() const;
    bool showsBorder() const;
    std::optional<QPointF> drawToolBarPos() const { return toolBarPos_; }
    // The capture region and the picture's boundary around the cell's layers.
    CaptureWidget* captureRegion() const { return capture_; }
    ShotWidget* shotBoundary() const { return shot_; }
    CaptureLogo* captureLogo() const { return logo_; }

    void flash();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    class Content;
    class Overlay;
    void paintContent(QWidget& content);
    ChartPanelInputs inputs() const;
    // The height the side column may take: the cell less its small header and a gap.
    double sideColumnHeight() const;
    void placeSidePanels();
    void showDrawToolBar(bool shown);
    void placeDrawToolBar();
    void onOpenStock(KLineParse* chart);
    void onSwitchStockInfo(KLineParse* chart, class StockInfo* stock);
    void raiseBorderEvent();

    KLineParse& chart_;
    double width_;
    double height_;
    ChartPanelLayout layout_;
    QPointer<KLineQuote> header_;
    QPointer<ChartWindow> canvas_;
    QPointer<DrawToolBar> drawToolBar_;
    QPointer<ChartRightPanel> side_;
    QPointer<ChartDetailPanel> detail_;
    QPointer<ChartNewsPanel> news_;
    Overlay* overlay_ = nullptr;
    CaptureWidget* capture_ = nullptr;
    ShotWidget* shot_ = nullptr;
    Content* content_ = nullptr;
    CaptureLogo* logo_ = nullptr;
    std::shared_ptr<AnimationController> controller_;
    bool flashing_ = false;
    bool toolBarShown_ = false;
    std::optional<QPointF> toolBarPos_;
    engine::Subscription borderEvents_;
    engine::Subscription toolBarEvents_;
};

}  // namespace quillon
