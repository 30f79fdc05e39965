#include "app/PCUI/chart/side/chart_relate_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/relate_data.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/PCUI/chart/side/chart_detail_panel.h"
#include "app/PCUI/chart/side/chart_relate_chain_painter.h"
#include "app/PCUI/watchlist/quote_item.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr double kBarHeight = 32;
constexpr double kBarMargin = 12;
constexpr double kButtonWidth = 96;
constexpr double kButtonHeight = 28;

// The bar of the three views; a click on another view than the selected one chooses it.
class RelateSelector : public QWidget {
  public:
    RelateSelector(RelateType selected, std::function<void(RelateType)> choose)
        : selected_(selected), choose_(std::move(choose)) {
        setObjectName(QStringLiteral("relateSelector"));
        setFixedHeight(UiScale::px(kBarHeight));
        setCursor(Qt::PointingHandCursor);
    }

    QRectF buttonRect(int index) const {
        const QRectF bar = barRect();
        const double w = UiScale::pxF(kButtonWidth);
        const double h = UiScale::pxF(kButtonHeight);
        const double gap = std::max(0.0, (bar.width() - 3 * w) / 4);
        return {bar.left() + gap + index * (w + gap), bar.top() + (bar.height() - h) / 2, w, h};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(barRect(), UiScale::pxF(6), UiScale::pxF(6));
        p.fillPath(bar, SkinMgr::PrimaryBg());
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(SkinMgr::Font());
        for (int i = 0; i < 3; ++i) {
            const QRectF r = buttonRect(i);
            if (static_cast<int>(selected_) == i) {
                QPainterPath button;
                button.addRoundedRect(r, UiScale::pxF(4), UiScale::pxF(4));
                p.fillPath(button, SkinMgr::MinorBg());
            }
            p.drawText(r, Qt::AlignCenter, ChartRelateModel::label(static_cast<RelateType>(i)));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        for (int i = 0; i < 3; ++i)
            if (buttonRect(i).contains(event->position())) {
                choose_(static_cast<RelateType>(i));
                return;
            }
    }

  private:
    QRectF barRect() const {
        const double m = UiScale::pxF(kBarMargin);
        return {m, 0, width() - 2 * m, static_cast<double>(height())};
    }

    RelateType selected_;
    std::function<void(RelateType)> choose_;
};

// "品种", "价格" and "涨跌幅" over the rows.
class RelateColumnHead : public QWidget {
  public:
    RelateColumnHead() {
        const QFontMetricsF metrics(style().font());
        setFixedSize(
            static_cast<int>(ChartDetailPanel::fWidth()),
            UiScale::px(20) + static_cast<int>(std::ceil(metrics.height())) + UiScale::px(10));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(style().font());
        p.setPen(style().color);
        const QRectF line(UiScale::pxF(12), UiScale::pxF(20), width() - UiScale::pxF(24),
                          height() - UiScale::pxF(30));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, S().quoteName());
        p.drawText(line.adjusted(0, 0, -UiScale::pxF(95), 0), Qt::AlignRight | Qt::AlignVCenter,
                   S().stockTickTitle16());
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, S().quoteRiseFallPercent());
    }

  private:
    static const TextStyle& style() { return Font::TipFont_SmallSize_NormalWeight(); }
};

}  // namespace

QString ChartRelateModel::label(RelateType type) {
    switch (type) {
        case RelateType::Stock:
            return Own().relateContracts();
        case RelateType::Chain:
            return Own().relateChain();
        case RelateType::Outer:
            return Own().relateOverseas();
    }
    return {};
}

bool ChartRelateModel::select(RelateType type) {
    if (type == type_) return false;
    type_ = type;
    return true;
}

bool ChartRelateModel::takeChainRequest() {
    if (type_ != RelateType::Chain || requested_ == code_) return false;
    requested_ = code_;
    return true;
}

bool ChartRelateModel::redrawOnChain(const StockInfo* stock) const {
    return type_ == RelateType::Chain && stock && stock->strCodeMarket == code_;
}

bool ChartRelateModel::repaintOnQuote(const StockInfo* stock,
                                      const std::vector<std::string>& chainCodes) const {
    return type_ == RelateType::Chain && stock &&
           std::find(chainCodes.begin(), chainCodes.end(), stock->strCodeMarket) !=
               chainCodes.end();
}

bool ChartRelateModel::takeCursor(bool hand) {
    if (hand == hand_) return false;
    hand_ = hand;
    return true;
}

ChainSurface::ChainSurface(std::unique_ptr<ChartRelateChainPainter> painter, QWidget* parent)
    : QWidget(parent), painter_(std::move(painter)) {
    setObjectName(QStringLiteral("relateChainSurface"));
    setMouseTracking(true);
    setFixedSize(static_cast<int>(ChartDetailPanel::fWidth()),
                 static_cast<int>(ChartRelateChainPainter::kHeight));
}

ChainSurface::~ChainSurface() = default;

void ChainSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    painter_->paint(p, size());
}

void ChainSurface::mouseMoveEvent(QMouseEvent* event) {
    painter_->onHover(event->position());
}

void ChainSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) painter_->onTap(event->position());
}

ChartRelatePanel::ChartRelatePanel(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(strCodeMarket), model_(strCodeMarket) {
    setObjectName(QStringLiteral("chartRelatePanel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, UiScale::px(8), 0, UiScale::px(8));
    column_->setSpacing(0);
    addNotify(topics::kDownloadChain, [this](StockInfo* stock) {
        if (model_.redrawOnChain(stock)) rebuild();
    });
    addNotify(topics::kShortQuote, [this](StockInfo* stock) {
        if (surface_ && model_.repaintOnQuote(stock, RelateData::GetInstance().vtChainCode))
            surface_->update();
    });
    addNotify(topics::kDownloadExtra, [this] {
        if (model_.redrawOnExtra()) rebuild();
    });
    // The shape goes straight to the surface: rebuilding here would delete the surface inside
    // its own pointer event.
    addNotify(topics::kSetChainCursor, [this](bool hand) {
        if (model_.takeCursor(hand) && surface_)
            surface_->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    constract();
    rebuild();
    initState();
}

ChartRelatePanel::~ChartRelatePanel() = default;

void ChartRelatePanel::getShortQuote(CodeSet& codes) {
    for (const std::string& code : RelateData::GetInstance().vtChainCode)
        codes.insert(code);
}

void ChartRelatePanel::select(RelateType type) {
    if (model_.select(type)) rebuild();
}

void ChartRelatePanel::rebuild() {
    clearLayout(column_);
    surface_ = nullptr;
    StockInfo* stock = StockData::GetInstance().getStock(code_);
    RelateData& store = RelateData::GetInstance();
    if (stock && model_.takeChainRequest()) store.requestChainData(*stock);
    column_->addWidget(selector());
    QWidget* view = nullptr;
    if (stock) {
        switch (model_.type()) {
            case RelateType::Stock:
                view = stockList(store.getRelateStock(*stock));
                break;
            case RelateType::Chain:
                view = chainView(*stock);
                break;
            case RelateType::Outer:
                store.downloadExtra();
                view = stockList(store.getRelateExtraStock(*stock));
                break;
        }
    }
    if (view)
        column_->addWidget(view, 1);
    else
        column_->addWidget(NoDataWidget::noDataUI(), 1, Qt::AlignCenter);
    update();
}

QWidget* ChartRelatePanel::selector() {
    // The old bar goes with deleteLater, so choosing from its own click is safe.
    return new RelateSelector(model_.type(), [this](RelateType type) { select(type); });
}

QWidget* ChartRelatePanel::stockList(const std::vector<StockInfo*>& stocks) {
    if (stocks.empty()) return nullptr;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new RelateColumnHead);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (StockInfo* s : stocks)
        rows->addWidget(
            new QuoteItem(*s, {.longPressType = QuoteItemLongPressType::ShowAddFavMenu}));
    rows->addStretch(1);
    layout->addWidget(sideScroll(list), 1);
    return box;
}

QWidget* ChartRelatePanel::chainView(const StockInfo& stock) {
    if (RelateData::GetInstance().vtChainSprite.empty()) return nullptr;
    surface_ = new ChainSurface(std::make_unique<ChartRelateChainPainter>(stock));
    surface_->setCursor(model_.hand() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto* scroll = sideScroll(surface_);
    scroll->setWidgetResizable(false);
    return scroll;
}

}  // namespace quillon
