/*
 * Builds and lays out one cell of the chart grid and keeps it in step with its chart model.
 * Notices and size changes lead to rebuild, which collects the inputs, lets layoutOf turn them
 * into plain numbers and then creates, places or drops the child widgets to match. The widgets are
 * nested: the capture region holds the shot boundary, which holds the content, on which header,
 * canvas, side panels, toolbar, overlay and logo are stacked. Selection and flash live outside the
 * layout and need just a repaint of the overlay. The shot controllers are kept per chart model,
 * apart from the cells, so a picture can be asked for through the model alone.
 */
#include "app/PCUI/chart/chart_panel.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <map>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/kline_quote.h"
#include "app/PCUI/chart/side/chart_detail_panel.h"
#include "app/PCUI/chart/side/chart_news_panel.h"
#include "app/PCUI/chart/side/chart_right_panel.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/cross_node.h"
#include "app/UI/DrawTool/bar/draw_tool_bar.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/common/pictures/capture_logo.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/shot_widget.h"
#include "app/packages/multi_window/multi_window.h"

namespace quillon {
namespace {

// The orange of the selection border and of the flash's stand-in.
const QColor kSelectedBorder(0xFE, 0x72, 0x41);

// Null when the slot is empty or holds another kind of manager, so callers must test the result.
DrawToolManager* drawingOf(KLineParse& chart) {
    return dynamic_cast<DrawToolManager*>(chart.managers.drawing.get());
}

IndicatorManager* indicatorsOf(KLineParse& chart) {
    return dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
}

// A maximised chart counts as single in any layout, so it gets the detail panel, news strip and
// bottom margin that layout 0 has.
bool isSingle(const KLineParse& chart) {
    return SettingData::GetInstance().getLayoutType() == 0 || chart.max;
}

// The shot controllers of the window's chart models, made on first use and kept for the
// window's life, as the models are.
struct ChartShots : engine::Singleton<ChartShots> {
    // Keyed by the model's address, so an entry belongs to the model and not to the instrument it
    // shows at the moment.
    std::map<const KLineParse*, std::unique_ptr<ShotController>> controllers;
};

}  // namespace

// The cell's layers inside the picture's boundary: it paints the background (or the
// placeholder) and holds the header, the canvas, the drawing toolbar and the layers over them.
class ChartPanel::Content : public QWidget {
  public:
    explicit Content(ChartPanel* cell) : QWidget(cell), cell_(cell) {
        setObjectName("chartPanelContent");
    }

  protected:
    void paintEvent(QPaintEvent*) override { cell_->paintContent(*this); }

  private:
    ChartPanel* cell_;
};

// The layers over the content: the flash, the selection border. They take no pointer events.
class ChartPanel::Overlay : public QWidget {
  public:
    Overlay(ChartPanel* cell, QWidget* parent) : QWidget(parent), cell_(cell) {
        // The overlay lies above the canvas; without this attribute it would swallow the clicks
        // and moves meant for the chart.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ChartPanelLayout& l = cell_->layout();
        if (cell_->isFlashing()) {
            // The flash spans the canvas width alone, while the border below spans the header
            // width and so takes in a side column.
            const QRectF area(0, 0, l.canvasWidth, height() - l.newsHeight);
            p.setOpacity(cell_->flashOpacity());
            const QPixmap picture = ImageMgr::pixmap("img/flashRect.png");
            if (!picture.isNull()) {
                p.drawPixmap(area, picture, QRectF(picture.rect()));
            } else {
                p.setPen(QPen(kSelectedBorder, 3));
                p.drawRect(area.adjusted(1.5, 1.5, -1.5, -1.5));
            }
            p.setOpacity(1);
        }
        if (cell_->showsBorder()) {
            p.setPen(QPen(kSelectedBorder, 1));
            // The half-pixel inset puts the centre of the 1-pixel pen inside the widget, so the
            // right and bottom edges are not clipped.
            p.drawRect(QRectF(0.5, 0.5, l.headerWidth - 1, height() - 1));
        }
    }

  private:
    ChartPanel* cell_;
};

// Works from its argument alone, so the same inputs give the same layout. Header, canvas box and
// news strip add up to the cell height. For a single chart at scale 1, 1000 x 700, with the detail
// panel in the main window, panes of 100, a closed news strip and a header of height h:
// detailWidth is 330, canvasWidth 670, canvasHeight 700 - 100 - 18 - h - 28 - 28 = 526 - h and
// canvasBoxHeight 672 - h.
ChartPanelLayout ChartPanel::layoutOf(const ChartPanelInputs& in) {
    ChartPanelLayout l;
    const double W = in.width;
    const double H = in.height;
    const double s = in.scale;
    // A placeholder has widths only; the heights and panel flags stay at 0 and false, so readers
    // of the layout must check placeholder first.
    if (!in.hasInstrument || W < kMinWidth) {
        l.placeholder = true;
        l.canvasWidth = l.headerWidth = W;
        return l;
    }
    double cw = W;
    double hw = W;
    // The strict comparison leaves the canvas a width above 0 once the column is taken off. A
    // single chart has no side column, so it never competes with the detail panel.
    const bool side = !in.single && W > kSideColumnWidth * s && in.sideColumn;
    if (in.single && in.showChartDetail && in.detailPanelBuilt) {
        l.detailPanel = true;
        // The main window keeps a 2-pixel gap before its detail panel.
        l.detailWidth = kDetailWidth * s + (in.mainWindow ? 2 : 0);
        cw = hw = W - l.detailWidth;
        l.detailHeight = H + 2;
    } else if (side) {
        l.sideColumn = true;
        cw = W - kSideColumnWidth * s;
    }
    // The canvas width decides the header's height, not the cell width: a side column can bring a
    // wide cell down to the small header although the header still runs across the whole cell.
    const double widthForHeader = cw == 0 ? in.lastCanvasWidth : cw;
    l.headerHeight = (widthForHeader >= KLineQuote::kFullFromWidth ? KLineQuote::kFullHeight
                                                                   : KLineQuote::kSmallHeight) *
                     s;
    if (in.single && !in.fullScreen && in.newsStripBuilt)
        l.newsHeight = (in.openChartNews ? kNewsExpandHeight : kNewsHeight) * s;
    l.bottomMargin = in.single ? kSingleBottom * s : 0;
    // This can turn negative in a low cell with tall panes; rebuild clamps the canvas widget's
    // height, not this value.
    l.canvasHeight =
        H - in.paneHeights - kPriceStrip * s - l.headerHeight - l.bottomMargin - l.newsHeight;
    // The canvas box holds the single chart's bottom margin too: its quick indicator bar.
    l.canvasBoxHeight = l.canvasHeight + in.paneHeights + kPriceStrip * s + l.bottomMargin;
    l.canvasWidth = cw;
    l.headerWidth = hw;
    return l;
}

// The layers are made from the outside of the picture inwards, then the animation, then the
// listeners. The first layout comes last, because rebuild uses the capture, shot, content and logo
// pointers without testing them.
ChartPanel::ChartPanel(KLineParse& chart, double width, double height, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), width_(width), height_(height) {
    setObjectName(QStringLiteral("chartPanel%1").arg(chart.iChartIndex));
    setMouseTracking(true);
    content_ = new Content(this);
    shot_ = new ShotWidget(content_, &shotControllerOf(chart_), this);
    capture_ = new CaptureWidget(shot_, this);
    logo_ = new CaptureLogo(
        EventCode::showPanelCaptureLogo,
        [this](const QSizeF& layer, const QSizeF& picture) {
            // The logo's width is a share of the canvas and its height keeps the picture's ratio.
            // On a layer of 1000 x 600 with a canvas of 1000 and a picture of 200 x 50 it is 300 x
            // 75 at (620, 485). A picture without width gives height 0 instead of a division by
            // zero.
            const double w = kLogoWidthShare * layout_.canvasWidth;
            const double h = picture.width() > 0 ? w * picture.height() / picture.width() : 0;
            return QRectF(layer.width() - kLogoRight - w, layer.height() - kLogoBottom - h, w, h);
        },
        content_);
    controller_ = std::make_shared<AnimationController>(kFlashMs);
    controller_->addListener([this] {
        if (overlay_) overlay_->update();
    });
    controller_->addStatusListener([this](AnimationStatus status) {
        // A flash runs up, then back down. The flag falls only when the way back has ended, since
        // the overlay paints the flash for as long as the flag is set.
        if (status == AnimationStatus::completed) {
            controller_->reverse();
        } else if (status == AnimationStatus::dismissed) {
            flashing_ = false;
            rebuild();
        }
    });

    // Notices reach each cell, so the handlers compare the model's address and leave other charts'
    // notices alone.
    addNotify(topics::kChangeIndicator, [this](KLineParse* c) {
        if (c == &chart_) rebuild();
    });
    addNotify(topics::kSetDetail, [this] { rebuild(); });
    addNotify(topics::kOpenStock, [this](KLineParse* c) { onOpenStock(c); });
    // Shared by closing and maximising. A change to another chart leaves this cell's geometry to
    // the grid, but it can change which cell shows a border, so only the borders are refreshed.
    const auto onClose = [this](KLineParse* c) {
        if (c == &chart_) {
            rebuild();
        } else {
            raiseBorderEvent();
        }
    };
    addNotify(topics::kCloseChart, onClose);
    addNotify(topics::kChartFade, [this](KLineParse* c) {
        if (c == &chart_) flash();
    });
    addNotify(topics::kReconnect, [this](KLineParse* c) {
        if (c == &chart_) rebuild();
    });
    addNotify(topics::kMaxChart, onClose);
    addNotify(topics::kSwitchStockInfo, [this](const topics::ChartStockSwitch& change) {
        onSwitchStockInfo(change.chart, change.stock);
    });
    addNotify(topics::kRefreshRTrade, [this] { rebuild(); });
    addNotify(topics::kSetMouseCursor, [this](const ChartCursorNote& note) {
        if (note.chart == &chart_ && cursor().shape() != note.cursor) setCursor(note.cursor);
    });
    // Each cell hears this request; the test for the selected chart keeps the others from
    // exporting too.
    addNotify(topics::kGetIndicatorData, [this] {
        if (ChartManager::GetInstance().getSelectChart() == &chart_) exportPicture(chart_);
    });
    borderEvents_ = EventDispatch::GetInstance().listen(events::kShowChartBorder, [this] {
        if (overlay_) overlay_->update();
    });
    if (DrawToolManager* drawing = drawingOf(chart_)) {
        // The stream reports changes from now on, so the present state is copied first; otherwise
        // a toolbar that is already up would be missing from a newly made cell.
        toolBarShown_ = drawing->toolBarShown;
        toolBarEvents_ =
            drawing->toolBarStream.stream().listen([this](bool shown) { showDrawToolBar(shown); });
    }
    initState();
    rebuild();
}

ChartPanel::~ChartPanel() = default;

ShotController& ChartPanel::shotControllerOf(const KLineParse& chart) {
    // The lookup inserts an empty entry for a new chart, and the reference lets the next line fill
    // that entry in place.
    std::unique_ptr<ShotController>& controller = ChartShots::GetInstance().controllers[&chart];
    if (!controller) controller = std::make_unique<ShotController>();
    return *controller;
}

// The chart's levels are refreshed before the picture is requested. The result arrives later, and
// its handler captures nothing, so it does not depend on the cell or the chart still being there.
void ChartPanel::exportPicture(KLineParse& chart) {
    ChartDataManager::GetInstance().updateKline(chart.pStockInfo);
    shotControllerOf(chart).makeImageUint8List().then(
        [](const engine::Result<std::vector<std::uint8_t>>& png) {
            if (png.ok()) {
                GlobalProcesses::sendCaptureImage(png.value());
                return;
            }
            LogUtils::e("chart picture: " + png.failure().message);
            post(topics::kIndicatorCallback, std::map<std::string, std::string>{{"url", ""}});
        });
}

ChartWindow* ChartPanel::canvas() const {
    return canvas_;
}

KLineQuote* ChartPanel::header() const {
    return header_;
}

ChartRightPanel* ChartPanel::sideColumn() const {
    return side_;
}

ChartDetailPanel* ChartPanel::detailPanel() const {
    return detail_;
}

ChartNewsPanel* ChartPanel::newsPanel() const {
    return news_;
}

DrawToolBar* ChartPanel::drawToolBar() const {
    return drawToolBar_;
}

double ChartPanel::flashOpacity() const {
    return controller_ ? controller_->value() : 0;
}

// Evaluated while painting, so a change of selection or of the setting needs an overlay repaint
// and no new layout.
bool ChartPanel::showsBorder() const {
    return chart_.bSelect && !isSingle(chart_) && SettingData::GetInstance().showSelected;
}

ChartPanelInputs ChartPanel::inputs() const {
    const SettingData& settings = SettingData::GetInstance();
    ChartPanelInputs in;
    in.width = width_;
    in.height = height_;
    in.scale = GlobalStartup::sGlobalScale();
    in.hasInstrument = chart_.pStockInfo != nullptr;
    in.single = isSingle(chart_);
    in.mainWindow = MultiWindow::IsMainWindow();
    in.showChartDetail = settings.showChartDetail;
    in.fullScreen = settings.fullScreen;
    in.openChartNews = settings.openChartNews;
    in.lastCanvasWidth = chart_.fChartWidth;
    // The instrument is tested first, so the side column is not asked about a chart that has none.
    in.sideColumn = chart_.pStockInfo && ChartRightPanel::IsShow(chart_, sideColumnHeight());
    in.detailPanelBuilt = true;
    in.newsStripBuilt = true;
    if (IndicatorManager* indicators = indicatorsOf(chart_)) {
        // The canvas lays its panes out again for the height it is given.
        indicators->updateTotalHeight(height_);
        // Read after updateTotalHeight, which has just been given the cell's height. Without panes
        // the height counts as 0, whatever total is stored.
        in.paneHeights = indicators->vtOutIndicator.empty() ? 0 : indicators->fOutTotalHeight;
    }
    return in;
}

double ChartPanel::sideColumnHeight() const {
    return height_ - KLineQuote::fSmallHeight() - 12;
}

// Each panel follows one pattern: made when the layout first wants it, placed again at each
// rebuild, dropped when no longer wanted. It relies on layout_ being fresh, so rebuild calls it
// after layoutOf.
void ChartPanel::placeSidePanels() {
    if (layout_.sideColumn && !layout_.placeholder) {
        if (!side_) side_ = new ChartRightPanel(chart_, sideColumnHeight(), content_);
        side_->setGeometry(
            static_cast<int>(layout_.canvasWidth), static_cast<int>(layout_.headerHeight),
            static_cast<int>(width_ - layout_.canvasWidth), static_cast<int>(sideColumnHeight()));
        // A column that is kept from an earlier layout was built with the old height, so it is
        // told the new one, unrounded.
        side_->setHeight(sideColumnHeight());
        side_->show();
    } else if (side_) {
        side_->deleteLater();
        // The guarded pointer would clear itself only when the deferred deletion runs. Clearing it
        // now makes a rebuild in the same turn create a new column instead of showing the one
        // about to go.
        side_ = nullptr;
    }
    if (layout_.detailPanel && !layout_.placeholder) {
        if (!detail_) detail_ = new ChartDetailPanel(chart_, content_);
        // detailWidth already contains the main window's gap. At scale 1 it is 330, so the panel
        // starts 2 past the canvas and is 328 wide.
        const double gap = MultiWindow::IsMainWindow() ? 2 : 0;
        detail_->setGeometry(static_cast<int>(layout_.canvasWidth + gap), 0,
                             static_cast<int>(layout_.detailWidth - gap),
                             static_cast<int>(height_));
        detail_->rebuild();
        detail_->show();
    } else if (detail_) {
        detail_->deleteLater();
        detail_ = nullptr;
    }
    if (layout_.newsHeight > 0 && !layout_.placeholder && chart_.pStockInfo) {
        if (!news_) news_ = new ChartNewsPanel(chart_, content_);
        // 2 below the chart, as wide as it.
        const int gap = 2;
        news_->setGeometry(0, static_cast<int>(height_ - layout_.newsHeight) + gap,
                           static_cast<int>(layout_.canvasWidth),
                           std::max(0, static_cast<int>(layout_.newsHeight) - gap));
        news_->rebuild();
        news_->show();
    } else if (news_) {
        news_->deleteLater();
        news_ = nullptr;
    }
}

void ChartPanel::setCellSize(double width, double height) {
    // Also at the same size: the chart may have taken an instrument since.
    width_ = width;
    height_ = height;
    rebuild();
}

// Brings all child widgets in line with the current model, settings and size. It may be called
// repeatedly: existing widgets are reused and moved. layout_ must be computed first, as all the
// steps below and the paint methods read it.
void ChartPanel::rebuild() {
    layout_ = layoutOf(inputs());
    resize(static_cast<int>(width_), static_cast<int>(height_));
    // The picture is the whole cell: the region, its boundary and the layers share its rectangle.
    capture_->setGeometry(rect());
    shot_->setGeometry(capture_->rect());
    content_->setGeometry(shot_->rect());
    if (layout_.placeholder) {
        // Header and canvas are hidden, not deleted, so they can be shown again once the cell has
        // an instrument and enough width.
        if (header_) header_->hide();
        if (canvas_) canvas_->hide();
        showDrawToolBar(false);
    } else {
        if (!header_) header_ = new KLineQuote(chart_, content_);
        if (!canvas_) canvas_ = new ChartWindow(chart_, content_);
        // The canvas box is anchored to the bottom, above the news strip. As the parts add up to
        // the cell height, its top falls on the lower edge of the header: 700 - 28 - (672 - h) = h
        // in the example at layoutOf.
        const int top = static_cast<int>(height_ - layout_.newsHeight - layout_.canvasBoxHeight);
        header_->setGeometry(0, 0, static_cast<int>(layout_.headerWidth),
                             static_cast<int>(layout_.headerHeight));
        // The chart may show another instrument at the same size.
        header_->relayout();
        canvas_->setGeometry(0, top, static_cast<int>(layout_.canvasWidth),
                             static_cast<int>(std::max(0.0, layout_.canvasBoxHeight)));
        header_->show();
        canvas_->show();
        // Applied again after each layout, because the toolbar's default place depends on the
        // canvas height.
        showDrawToolBar(toolBarShown_);
    }
    placeSidePanels();
    if (!overlay_) overlay_ = new Overlay(this, content_);
    overlay_->setGeometry(0, 0, static_cast<int>(layout_.headerWidth),
                          static_cast<int>(height_ - layout_.newsHeight));
    // Newly created children are stacked on top of their siblings, so a header or panel made in
    // this pass would cover the overlay. The logo is raised after it and stays uppermost.
    overlay_->raise();
    logo_->setGeometry(content_->rect());
    logo_->raise();
    content_->update();
}

// Takes the wanted state and makes or deletes the toolbar to match. The place stored in
// toolBarPos_ outlives the widget, so a toolbar the user has moved comes back where it was left.
void ChartPanel::showDrawToolBar(bool shown) {
    toolBarShown_ = shown;
    if (!shown || layout_.placeholder) {
        if (drawToolBar_) drawToolBar_->deleteLater();
        drawToolBar_ = nullptr;
        return;
    }
    DrawToolManager* drawing = drawingOf(chart_);
    if (!drawing) return;
    if (!drawToolBar_) {
        const double s = GlobalStartup::sGlobalScale();
        const QPointF start = toolBarPos_.value_or(QPointF(140, layout_.canvasHeight + 14));
        const QRectF bounds(QPointF(0, 55 * s), QPointF(layout_.canvasWidth, height_ - 22));
        drawToolBar_ = new DrawToolBar(
            *drawing, start, bounds,
            [this](QPointF globalPos) {
                // The start point and the bounds are in the content's coordinates, so global
                // pointer positions are converted to the same ones.
                return QPointF(content_->mapFromGlobal(globalPos.toPoint()));
            },
            [this](QPointF topLeft) { toolBarPos_ = topLeft; }, content_);
    }
    placeDrawToolBar();
    drawToolBar_->show();
    // The new toolbar must lie above the canvas, then the overlay and the logo go back on top. The
    // overlay lets pointer events through, so the toolbar can still be used beneath it.
    drawToolBar_->raise();
    if (overlay_) overlay_->raise();
    logo_->raise();
}

void ChartPanel::placeDrawToolBar() {
    if (!drawToolBar_) return;
    // A stored place wins. Until there is one, the default follows the canvas height and so moves
    // with the cell's size.
    const QPointF at = toolBarPos_.value_or(QPointF(140, layout_.canvasHeight + 14));
    drawToolBar_->move(at.toPoint());
}

void ChartPanel::flash() {
    // Set before the animation starts, as the overlay paints a flash only while the flag is up.
    flashing_ = true;
    controller_->forward();
    if (overlay_) overlay_->update();
}

// Goes to all cells at once: the one that lost the selection has to wipe its border in the same
// step as the new one draws its own.
void ChartPanel::raiseBorderEvent() {
    EventDispatch::GetInstance().dispatch(events::kShowChartBorder);
}

// The cell of the opened chart flashes, while the cell of the selected chart hands the selection
// over. The other cells do nothing, so the selection is not set once per cell.
void ChartPanel::onOpenStock(KLineParse* chart) {
    if (chart == &chart_) {
        flash();
    } else if (chart && chart_.bSelect) {
        ChartManager::GetInstance().setSelect(chart);
        raiseBorderEvent();
    }
}

void ChartPanel::onSwitchStockInfo(KLineParse* chart, StockInfo* stock) {
    if (!stock) return;
    ChartManager& charts = ChartManager::GetInstance();
    // With linkage the notice concerns all shown charts, whichever cell receives it. Charts
    // already on the stock are skipped, and each changed chart has its own period applied again
    // after the new instrument. Without linkage only the named chart's cell goes on.
    if (SettingData::GetInstance().windowLinkage) {
        for (KLineParse* c : charts.charts()) {
            if (!c->bUsing || !c->pStockInfo || c->pStockInfo == stock) continue;
            c->setStockInfo(stock);
            c->setKLineTimeType(c->eQuoteType);
        }
        rebuild();
        return;
    }
    if (chart != &chart_) return;
    charts.setStockInfo(chart, stock);
    charts.setSelect(chart);
    raiseBorderEvent();
    // The futures dock follows the chart's instrument once the trading dock is there.
    rebuild();
}

void ChartPanel::paintContent(QWidget& content) {
    QPainter p(&content);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, width_, height_ - layout_.newsHeight);
    if (layout_.placeholder) {
        p.fillRect(content.rect(), SkinMgr::Bg());
        // Pixmaps share their data until one is painted on, so tinting this copy leaves the image
        // manager's picture as it was.
        QPixmap tile = ImageMgr::pixmap("img/loadingLeft.png");
        if (!tile.isNull()) {
            // Tinted in the light font colour.
            QPainter tint(&tile);
            // SourceIn keeps the tile's transparency and replaces its colours with the fill.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tile.rect(), SkinMgr::LightFont());
            // The tint painter has to let go of the tile before the tile is drawn with the other
            // painter.
            tint.end();
            p.drawTiledPixmap(content.rect(), tile);
        }
        return;
    }
    QPainterPath background;
    // As wide as the header, so the background lies behind a side column too but stops before the
    // detail panel and above the news strip.
    background.addRoundedRect(QRectF(0, 0, layout_.headerWidth, area.height()), 4, 4);
    p.fillPath(background, SkinMgr::Panel());
}

void ChartPanel::enterEvent(QEnterEvent* event) {
    // A chart may have no viewport yet, for example while the cell shows its placeholder, so the
    // result is tested.
    if (ChartViewport* view = ChartViewport::of(chart_)) view->onMouseEnter();
    BasePopupPanel::enterEvent(event);
}

void ChartPanel::leaveEvent(QEvent* event) {
    if (ChartViewport* view = ChartViewport::of(chart_)) view->onMouseExit();
    BasePopupPanel::leaveEvent(event);
}

}  // namespace quillon
