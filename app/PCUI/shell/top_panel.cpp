#include "app/PCUI/shell/top_panel.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/shell/layout_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr double kPitch = 135;
constexpr double kButton = 44;

// A framed square button that paints a picture of the pack, or a glyph stroke without one.
class FramedButton : public QWidget {
  public:
    FramedButton(std::string image, std::function<void()> press, QWidget* parent)
        : QWidget(parent), image_(std::move(image)), press_(std::move(press)) {
        setFixedSize(UiScale::size(kButton, kButton));
        setAttribute(Qt::WA_Hover);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(SkinMgr::TipFont(), 0.5));
        p.setBrush(underMouse() ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        QPixmap picture = GlobalDialogs::loadImage(image_);
        const double side = UiScale::pxF(24);
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        if (!picture.isNull()) {
            QPainter tint(&picture);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(picture.rect(), SkinMgr::LightFont());
            tint.end();
            p.drawPixmap(box, picture, picture.rect());
            return;
        }
        p.setPen(QPen(SkinMgr::LightFont(), 1.5));
        if (image_ == "img/add.png") {
            p.drawLine(QPointF(box.center().x(), box.top() + 4),
                       QPointF(box.center().x(), box.bottom() - 4));
            p.drawLine(QPointF(box.left() + 4, box.center().y()),
                       QPointF(box.right() - 4, box.center().y()));
        } else {
            p.drawRect(box.adjusted(2, 2, -2, -2));
            p.drawLine(QPointF(box.center().x(), box.top() + 2),
                       QPointF(box.center().x(), box.bottom() - 2));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            press_)
            press_();
    }

  private:
    std::string image_;
    std::function<void()> press_;
};

QColor riseFallColor(const StockInfo& stock) {
    const double change = stock.tShortQuote.fRiseFall;
    if (change > 0) return SkinMgr::KLineRed();
    if (change < 0) return SkinMgr::KLineGreen();
    return SkinMgr::Font();
}

}  // namespace

TabGeometry TabGeometry::of(int n, double width, double reserved, double s) {
    TabGeometry g;
    g.compressed = n * kPitch * s + reserved * s >= width;
    g.pitch = kPitch * s;
    if (g.compressed && n >= 2)
        g.pitch = (width - reserved * s - StockButton::kWidth * s - 2 * s) / (n - 1);
    // A window too narrow for its tabs would give a pitch of zero or less: the tabs then pile
    // up one pixel apart instead of dividing by nothing.
    g.pitch = std::max(1.0, g.pitch);
    return g;
}

int TabGeometry::indexAt(double x, int n) const {
    if (n <= 0) return -1;
    const double slot = std::floor(x / std::max(1.0, pitch));
    return static_cast<int>(std::clamp(slot, 0.0, static_cast<double>(n - 1)));
}

StockButton::StockButton(KLineParse* chart, int index, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), index_(index) {
    setObjectName(QStringLiteral("stockButton%1").arg(index));
    setFixedSize(UiScale::size(kWidth, kHeight));
    setAttribute(Qt::WA_Hover);
    addNotify(topics::kShortQuote, [this](StockInfo* stock) {
        if (chart_ && chart_->pStockInfo == stock) update();
    });
    addNotify(topics::kInverseKlineColor, [this] { update(); });
    initState();
    constract();
}

StockButton::~StockButton() {
    release();
}

void StockButton::getShortQuote(CodeSet& codes) {
    if (chart_ && chart_->pStockInfo) codes.insert(chart_->pStockInfo->strCodeMarket);
}

QRectF StockButton::closeMark() const {
    const double side = UiScale::pxF(16);
    return {width() - side - 2, 2, side, side};
}

void StockButton::paintEvent(QPaintEvent*) {
    const StockInfo* stock = chart_ ? chart_->pStockInfo : nullptr;
    if (!stock) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QColor tone = riseFallColor(*stock);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::Panel());
    p.drawRoundedRect(box, 4, 4);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    QColor top = tone;
    top.setAlpha(38);
    QColor bottom = tone;
    bottom.setAlpha(0);
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    p.setBrush(shade);
    p.drawRoundedRect(box, 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(chart_->bSelect ? SkinMgr::Orange() : SkinMgr::DisableFont(), 0.5));
    p.drawRoundedRect(box, 4, 4);

    const int pad = UiScale::px(8);
    const TextStyle& name = Font::Font_DefaultSize_NormalWeight();
    p.setFont(name.font());
    p.setPen(name.color);
    const double half = height() / 2.0;
    p.drawText(QRectF(pad, 2, width() - 2 * pad, half - 2), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(GlobalCipher::SplitUTF8StringForLength(stock->strName, 7)));
    const TextStyle& small = Font::Font_SmallSize_NormalWeight();
    p.setFont(small.font());
    p.setPen(tone);
    const QRectF second(pad, half, width() - 2 * pad, half - 4);
    p.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock->strPrice));
    p.drawText(second, Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(stock->strPercent));
    if (hovered_) {
        p.setPen(QPen(SkinMgr::Font(), 1));
        const QRectF mark = closeMark().adjusted(4, 4, -4, -4);
        p.drawLine(mark.topLeft(), mark.bottomRight());
        p.drawLine(mark.bottomLeft(), mark.topRight());
    }
}

void StockButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !chart_ || !chart_->pStockInfo) return;
    if (hovered_ && closeMark().contains(event->position())) {
        ChartManager::GetInstance().closeChart(chart_);
        post(topics::kCloseChart, chart_);
        return;
    }
    post(topics::kCloseQuotePanel);
    post(topics::kOpenStock, chart_);
}

void StockButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    BasePopupPanel::enterEvent(event);
}

void StockButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    BasePopupPanel::leaveEvent(event);
}

StockListPanel::StockListPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("stockListPanel");
    setMinimumHeight(UiScale::px(StockButton::kHeight));
    addButton_ = new FramedButton(
        "img/add.png", [this] { openAddStock(); }, this);
    addButton_->setObjectName("addStockButton");
    addButton_->setToolTip(S().addStock());
    // The charts change in the observers of the same notices: the strip redraws after them.
    const auto later = [this] { engine::singleShot(0, this, [this] { rebuild(); }); };
    for (const Topic<StockInfo*>* topic : {&topics::kOpenStockInfo, &topics::kOpenStockInfoInSel})
        addNotify(*topic, later);
    for (const Topic<KLineParse*>* topic :
         {&topics::kOpenStock, &topics::kCloseChart, &topics::kMaxChart})
        addNotify(*topic, later);
    addNotify(topics::kFinishSymbolList, later);
    addNotify(topics::kShortcutOpenStockByStr, [this](const std::string& text) {
        if (!text.empty()) openAddStock(text);
    });
    addNotify(topics::kChartSwitch, [this](int k) { selectTab(k, true); });
    addNotify(topics::kHideAddStock, [this] { addPanel_ = nullptr; });
    initState();
    rebuild();
}

StockListPanel::~StockListPanel() = default;

void StockListPanel::rebuild() {
    for (StockButton* tab : tabs_)
        tab->deleteLater();
    tabs_.clear();
    int index = 0;
    for (KLineParse* chart : ChartManager::GetInstance().charts()) {
        if (!chart->pStockInfo) continue;
        auto* tab = new StockButton(chart, index++, this);
        tab->show();
        tabs_.push_back(tab);
    }
    place();
}

void StockListPanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    place();
}

void StockListPanel::place() {
    const double s = UiScale::factor();
    const double reserved = MultiWindow::IsMainWindow() ? 380 : 140;
    const int n = static_cast<int>(tabs_.size());
    geometry_ = TabGeometry::of(n, window()->width(), reserved, s);
    const int top = (height() - UiScale::px(StockButton::kHeight)) / 2;
    for (int i = 0; i < n; ++i)
        tabs_[static_cast<std::size_t>(i)]->move(static_cast<int>(i * geometry_.pitch), top);
    const double used = n == 0 ? 0 : (n - 1) * geometry_.pitch + StockButton::kWidth * s;
    const int x = std::min(static_cast<int>(used) + UiScale::px(4),
                           std::max(0, width() - addButton_->width()));
    addButton_->move(x, (height() - addButton_->height()) / 2);
}

void StockListPanel::openAddStock(const std::string& search) {
    if (addPanel_) {
        addPanel_->setSearchText(search);
        return;
    }
    auto* panel = new AddStockPanel(AddStockPanelType::addStock, search);
    addPanel_ = panel;
    const QPoint anchor = addButton_->mapTo(window(), QPoint(0, addButton_->height() + 4));
    panel->show(window(), anchor, AddStockPanel::kWidth, AddStockPanel::kHeight);
}

void StockListPanel::selectTab(int index, bool byTop) {
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    KLineParse* chart = tabs_[static_cast<std::size_t>(index)]->chart();
    post(byTop ? topics::kOpenStockByTop : topics::kOpenStock, chart);
}

TopPanel::TopPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("topPanel");
    setFixedHeight(static_cast<int>(std::lround(Height())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(8), 0, 0, 0);
    row->setSpacing(0);
    layoutButton_ = new FramedButton(
        "img/ic_layout.png", [this] { openLayoutChooser(); }, this);
    layoutButton_->setObjectName("layoutButton");
    layoutButton_->setToolTip(S().layout());
    row->addWidget(layoutButton_);
    row->addSpacing(4);
    stockList_ = new StockListPanel(this);
    row->addWidget(stockList_, 1);
    row->addSpacing(4);
    initState();
}

double TopPanel::Height() {
    return kHeight * UiScale::factor();
}

void TopPanel::openLayoutChooser() {
    const double s = UiScale::factor();
    const QPoint corner = layoutButton_->mapTo(window(), QPoint(0, 0));
    auto* chooser = new LayoutPanel();
    chooser->show(window(), QPointF(corner.x() - 8 * s, corner.y() + 56 * s));
}

void TopPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::Panel());
    // Straight upper corners under the caption bar, curved lower ones.
    const QRectF box(rect());
    p.drawRoundedRect(box, 4, 4);
    p.drawRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2));
}

}  // namespace quillon
