/*
 * Ties a private chart model to a canvas and a one-line header for the instrument in shown_. A
 * selection event replaces shown_, then setSwitch() points the model at it and rebuild() refreshes
 * header and canvas; quote events touch the header only. The model is registered with the chart
 * manager while the panel lives. The canvas works on the model by reference, so construction goes
 * from model to canvas and the destructor takes them down in the opposite order.
 */
#include "app/PCUI/quotewall/quote_chart_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"

namespace quillon {
namespace {

constexpr double kHeader = 34;

// Gives null when the chart has no manager or one of another type, so callers test the result
// before use.
IndicatorManager* indicators(KLineParse& chart) {
    return dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
}

// Enter and leave of the canvas reach the chart model.
class HoverRelay : public QObject {
  public:
    // The canvas is the parent, so the relay is deleted with it and its pointer does not outlive
    // the canvas.
    explicit HoverRelay(ChartWindow* canvas) : QObject(canvas), canvas_(canvas) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter) canvas_->viewport().onMouseEnter();
        if (event->type() == QEvent::Leave) canvas_->viewport().onMouseExit();
        // The base filter returns false, so the canvas still receives the enter and leave events
        // itself.
        return QObject::eventFilter(watched, event);
    }

  private:
    ChartWindow* canvas_;
};

}  // namespace

// The instrument's flag from the image pack, fitted whole into its box; a name the pack does not
// hold leaves the box empty rather than showing the pack's fallback picture.
class QuoteChartFlag : public QWidget {
  public:
    explicit QuoteChartFlag(QWidget* parent) : QWidget(parent) {
        setObjectName("quoteChartFlag");
        setFixedSize(UiScale::px(16), UiScale::px(16));
    }
    void setFlag(const std::string& name) {
        picture_ = !name.empty() && ImageMgr::isContain(name) ? ImageMgr::pixmap(name) : QPixmap();
        update();
    }
    const QPixmap& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target is fitted with the size in device-independent units, while the source
        // rectangle is in the pixmap's own pixels; the two differ on a high-density picture.
        p.drawPixmap(fittedImageRect(picture_.deviceIndependentSize(), QRectF(rect()),
                                     BoxFit::contain, Qt::AlignCenter),
                     picture_, QRectF(picture_.rect()));
    }

  private:
    QPixmap picture_;
};

double QuoteChartPanel::fWidth() {
    return UiScale::pxF(570);
}

QuoteChartPanel::QuoteChartPanel(StockInfo* first, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      chart_(std::make_unique<KLineParse>(QuoteType::QuoteType_timeShar1min, KLineViewType::trend,
                                          kChartIndex)),
      shown_(first) {
    setObjectName("quoteChartPanel");
    setFixedWidth(static_cast<int>(fWidth()) + kMargin);
    // Must come before setSwitch(), which adds the panes through this manager.
    installIndicatorManager(*chart_);
    auto* column = new QVBoxLayout(this);
    // The left margin of 21 is the gap of 20 plus the border line that paintEvent draws; the other
    // sides leave 1 for the border.
    column->setContentsMargins(21, 1, 1, 1);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(4, 0, 4, 0);
    head->setSpacing(4);
    mainTag_ = GlobalDialogs::getFutuMainTip(true);
    mainTag_->setParent(this);
    mainTag_->setObjectName("quoteChartMainTag");
    head->addWidget(mainTag_, 0, Qt::AlignVCenter);
    flag_ = new QuoteChartFlag(this);
    head->addWidget(flag_, 0, Qt::AlignVCenter);
    header_ = new QLabel(this);
    header_->setObjectName("quoteChartHeader");
    header_->setFixedHeight(UiScale::px(kHeader));
    header_->setTextFormat(Qt::RichText);
    head->addWidget(header_, 1);
    column->addLayout(head);
    canvas_ = new ChartWindow(*chart_, this);
    canvas_->installEventFilter(new HoverRelay(canvas_));
    column->addWidget(canvas_, 1);
    addNotify(topics::kSelectFuture, [this](StockInfo* stock) {
        // A selection event without an instrument leaves the current one on show.
        if (!stock) return;
        shown_ = stock;
        setSwitch();
        rebuild();
    });
    // The header's figures follow the shown instrument's quotes, which may arrive only after the
    // panel was made.
    const auto quoted = [this](StockInfo* stock) {
        // Compares pointers, so quotes for other instruments cost no header update.
        if (stock && stock == shown_) updateHeader();
    };
    addNotify(topics::kAdvQuote, quoted);
    addNotify(topics::kShortQuote, quoted);
    initState();
    // The model gets its instrument and panes before rebuild() makes the canvas lay itself out
    // from them.
    setSwitch();
    ChartManager::GetInstance().addQuoteWallChart(chart_.get());
    rebuild();
}

QuoteChartPanel::~QuoteChartPanel() {
    // The manager was given a raw pointer, so the chart is taken off its list before anything is
    // torn down.
    ChartManager::GetInstance().removeQuoteWallChart(chart_.get());
    // Deleted by hand because the widget base would delete its children only after chart_, a
    // member, is gone, leaving the canvas with a dangling reference to the model.
    delete canvas_;
    // The canvas registered the chart with the window's canvases; the chart goes before them.
    ChartCanvases::GetInstance().uninstall(*chart_);
    // Runs while the unique_ptr still owns the model, which is freed after this body ends.
    chart_->destroy();
}

QWidget* QuoteChartPanel::flag() const {
    return flag_;
}

const QPixmap& QuoteChartPanel::flagPicture() const {
    return flag_->picture();
}

void QuoteChartPanel::setSwitch() {
    // The old data goes even when there is no new instrument, so the model does not keep showing
    // the previous one.
    chart_->clear();
    if (!shown_) return;
    chart_->setStockInfo(shown_);
    // Passes the type the chart already has, so changing the instrument keeps the period.
    chart_->setKLineTimeType(chart_->eQuoteType);
    // The panes are added once; a reload keeps them.
    IndicatorManager* manager = indicators(*chart_);
    // The flag is set only once an instrument and a manager are both there; a panel created with a
    // null instrument gets its panes at the first selection.
    if (manager && !panesAdded_) {
        panesAdded_ = true;
        manager->switchIndicator(IndicatorType::TradeVolume, {}, false);
        manager->switchIndicator(IndicatorType::TimeShare, {}, false);
    }
}

void QuoteChartPanel::rebuild() {
    updateHeader();
    if (canvas_) canvas_->rebuild();
    update();
}

void QuoteChartPanel::updateHeader() {
    mainTag_->setVisible(shown_ && shown_->isMain);
    flag_->setFlag(shown_ ? shown_->strFlag : std::string());
    if (shown_) {
        const QString rise = riseFallColor(shown_).name();
        // The label is rich text, so the names and figures are escaped to keep characters such as
        // & and < literal. Passing all values in one arg() call fills the markers in a single
        // pass, so a value that itself contains something like %1 is not substituted again.
        header_->setText(
            QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style='color:%2'>%3</span>&nbsp;&nbsp;"
                           "<span style='color:%4'><b>%5&nbsp;&nbsp;%6&nbsp;&nbsp;%7</b></span>")
                .arg(qs(shown_->strName).toHtmlEscaped(), SkinMgr::LightFont().name(),
                     qs(shown_->strCode).toHtmlEscaped(), rise,
                     qs(shown_->strPrice).toHtmlEscaped(), qs(shown_->strRiseFall).toHtmlEscaped(),
                     qs(shown_->strPercent).toHtmlEscaped()));
    }
}

void QuoteChartPanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    // With a height of 600 at scale 1, the manager is given all 600, and the price pane gets 400 -
    // 34 - 2 = 364 less the value of PriceBgHeight().
    const double h = height();
    if (IndicatorManager* manager = indicators(*chart_)) manager->updateTotalHeight(h);
    // The volume pane has a third of the height; the price pane the rest less the header.
    if (canvas_)
        canvas_->viewport().setChartSize(
            fWidth(), 2 * h / 3 - UiScale::pxF(kHeader) - ChartViewport::PriceBgHeight() - 2);
}

void QuoteChartPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::Panel());
    p.setPen(SkinMgr::Line());
    // The half-pixel offsets put the one-pixel line on pixel centres, which keeps it sharp; the
    // frame starts to the right of the gap of 20.
    p.drawRect(QRectF(20.5, 0.5, width() - 21, height() - 1));
}

}  // namespace quillon
