/*
 * Draws one instrument's row and answers clicks on it. Quote, trade state, colour and connection
 * messages draw nothing themselves: they at most set the flash flag and ask for a repaint, and
 * paintEvent reads the current values from the stock record and the quote feed. A row with a
 * long-press type carries a popup menu whose clear surface passes taps to onPress; a row without
 * one gets them in mouseReleaseEvent. Menu entries are known by index alone, so menuTexts and the
 * handlers of the choices must keep the same order.
 */
#include "app/PCUI/watchlist/quote_item.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/quotes/quote_feed.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/group_dialogs.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/popups/custom_popup_menu.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// The content of a row's menu: one text button per entry on the panel's rounded ground.
class RowMenu : public QWidget {
  public:
    // The size follows from the number of entries: four of 37.5 give a height of 150 at scale 1.
    // Each entry keeps its own copy of onChoice and passes it its position in texts.
    RowMenu(const std::vector<QString>& texts, double entryHeight,
            std::function<void(int)> onChoice)
        : size_(UiScale::px(QuoteItem::kMenuWidth),
                UiScale::px(entryHeight * static_cast<double>(texts.size()))) {
        setObjectName("quoteRowMenu");
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
            auto* entry = new ClickText(
                texts[static_cast<std::size_t>(i)], Font::Font_DefaultSize_NormalWeight().font(),
                SkinMgr::Font(), [onChoice, i] { onChoice(i); }, this);
            entry->setContentsMargins(UiScale::px(12), 0, 0, 0);
            entry->setFixedHeight(UiScale::px(entryHeight));
            entry->setObjectName(QStringLiteral("menuEntry%1").arg(i));
            column->addWidget(entry);
        }
    }
    QSize sizeHint() const override { return size_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintPanelGround(p, rect());
    }

  private:
    QSize size_;
};

}  // namespace

// Defined ahead of the constructor and destructor, because the unique_ptr that owns it needs the
// complete type there.
struct QuoteItem::PaintCache {
    PreparedText name;
    PreparedText code;
    PreparedText price;
    PreparedText change;
    PreparedText percent;
};

namespace {

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

}  // namespace

QuoteItem::QuoteItem(StockInfo& stock, QuoteItemOptions options, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      stock_(stock),
      options_(std::move(options)),
      cache_(std::make_unique<PaintCache>()) {
    setObjectName(QString::fromStdString("quoteItem:" + stock.strCodeMarket));
    setFixedHeight(UiScale::px(kHeight));
    // Paired with release() in the destructor, once each per row.
    BaseShortSubscribe::constract();
    // Without observeQuotes the row neither flashes nor redraws on a quote; the colour and
    // connection messages below still reach it.
    if (options_.observeQuotes) {
        addNotify(topics::kShortQuote, [this](StockInfo* s) { onShortQuote(s); });
        addNotify(topics::kUpdateTradeState, [this](StockInfo* s) { onUpdateTradeState(s); });
    }
    // New rise and fall colours show at once, not with the next quote.
    addNotify(topics::kInverseKlineColor, [this] { update(); });
    // The price turns stale while the quote gateway is away, and live again after its login.
    QuoteFeed::GetInstance();
    addNotify(topics::kNetDisconnect, [this](bool) { update(); });
    addNotify(topics::kNetConnectSuccess, [this] { update(); });
    if (options_.longPressType != QuoteItemLongPressType::None) {
        // The row paints itself; the popup's anchor is a clear surface over all of it.
        auto* surface = new QWidget;
        surface->setAttribute(Qt::WA_NoSystemBackground);
        // Made before the popup, which is handed its raw pointer. It stays null in rows without a
        // menu, hence the checks before hideMenu().
        menuController_ = std::make_unique<CustomPopupMenuController>();
        const bool change = options_.longPressType == QuoteItemLongPressType::ChangeFavMenu;
        popup_ = new CustomPopupMenu(
            surface, [this] { return buildMenu(); },
            {.controller = menuController_.get(),
             .onTap = [this] { onPress(); },
             .horizontalMargin = change ? 0.0 : 10.0},
            this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(popup_);
    }
    initState();
}

QuoteItem::~QuoteItem() {
    // The timer's callback writes to this row, so the timer goes first. Deleting a null pointer
    // does nothing, which covers a row that never flashed.
    delete flashTimer_.data();
    BaseShortSubscribe::release();
}

void QuoteItem::getShortQuote(CodeSet& codes) {
    codes.insert(stock_.strCodeMarket);
}

void QuoteItem::onShortQuote(StockInfo* stock) {
    if (stock != &stock_) return;
    // One timer per row, started again by each quote: a busy row allocates nothing per quote.
    if (!flashTimer_) {
        auto* timer = new engine::Timer(this);
        timer->setSingleShot(true);
        QObject::connect(timer, &engine::Timer::timeout, this, [this] {
            flash_ = false;
            update();
        });
        flashTimer_ = timer;
    }
    // Starting a running timer begins its time anew: quotes at 0 and at half of kFlashMs give a
    // single end of the flash, one and a half times kFlashMs after the first.
    flashTimer_->start(kFlashMs);
    // The quote's new texts come with this redraw.
    flash_ = true;
    update();
}

void QuoteItem::onUpdateTradeState(StockInfo* stock) {
    if (stock == &stock_) update();
}

// A given onClick replaces the default of selecting and opening the instrument; the search history
// is written in both cases. That happens after the handler returns, so the row must still exist
// then.
void QuoteItem::onPress() {
    if (options_.onClick) {
        options_.onClick(stock_);
    } else {
        // Selected before the post, so whoever answers the message finds the selection already
        // made.
        TransactionManager::selectFutuStockInfo(&stock_);
        post(topics::kOpenStockInfo, &stock_);
    }
    HotSearchData::GetInstance().addHistory(stock_);
}

void QuoteItem::onPressAddFavorite(int index) {
    if (index == 0) FavoritesData::GetInstance().switchFavorite(stock_);
    if (menuController_) menuController_->hideMenu();
}

void QuoteItem::onPressChangeFavorite(int index) {
    FavoritesData& fav = FavoritesData::GetInstance();
    const std::string group = options_.strGroup.value_or("全部");
    // Taken, like the copy of the group's name, before the menu closes and the favourites change.
    QWidget* context = window();
    if (menuController_) menuController_->hideMenu();
    switch (index) {
        case 0:
            fav.removeFavoriteByGroup(group, stock_);
            break;
        case 1:
            fav.placeTopByGroup(group, stock_);
            break;
        case 2:
            fav.placeBottomByGroup(group, stock_);
            break;
        case 3: {
            // The picker may outlive the row (the page reloads on every change).
            const std::string key = stock_.strCodeMarket;
            StockInfo* stock = &stock_;
            SelectGroupPage::open(
                context, std::nullopt, [stock](const std::optional<std::string>& name) {
                    if (name)
                        FavoritesData::GetInstance().addFavoritesToGroup(*name, {stock}, true);
                });
            break;
        }
        default:
            break;
    }
}

std::vector<QString> QuoteItem::menuTexts() const {
    const S texts;
    if (options_.longPressType == QuoteItemLongPressType::ShowAddFavMenu)
        return {FavoritesData::GetInstance().isAtFavorites(stock_) ? texts.deleteFavorite()
                                                                   : texts.addToFavorite()};
    if (options_.longPressType == QuoteItemLongPressType::ChangeFavMenu)
        return {texts.delete_(), texts.placeTop(), texts.placeBottom(), texts.copyToGroup()};
    return {};
}

QWidget* QuoteItem::buildMenu() {
    const bool change = options_.longPressType == QuoteItemLongPressType::ChangeFavMenu;
    return new RowMenu(menuTexts(), change ? 37.5 : 40, [this, change](int i) {
        if (change) {
            onPressChangeFavorite(i);
        } else {
            onPressAddFavorite(i);
        }
    });
}

void QuoteItem::mouseReleaseEvent(QMouseEvent* event) {
    // The widget that took the press also gets the release, wherever the pointer is by then;
    // letting go outside the row cancels the click.
    if (!rect().contains(event->position().toPoint())) return;
    // A row with a menu takes its clicks through the popup's surface.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        onPress();
    }
}

void QuoteItem::setBackground(QColor color) {
    if (color == background_) return;
    background_ = color;
    update();
}

void QuoteItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    if (background_.isValid()) p.fillRect(rect(), background_);
    const bool wide = options_.bWide;
    const bool stale = QuoteFeed::GetInstance().stale();
    if (flash_ && !stale) {
        const bool dark = SkinMgr::getSkinType() == SkinMgr::SkinType::Dark;
        QLinearGradient g(0, 0, w, 0);
        // Both ends have the same colour and differ only in alpha, so the flash grows from clear
        // at the left to about 31 percent (80 of 255) on the dark skin or 16 percent (40) on
        // others.
        g.setColorAt(0, withAlpha(stock_.tColor, 0));
        g.setColorAt(1, withAlpha(stock_.tColor, dark ? 80 : 40));
        p.fillRect(rect(), g);
    }
    // In a wide row, 44 is the flag's left edge of 16, its width of 16 and a gap of 12. The space
    // stays when the flag is missing, so names line up across rows.
    int left = UiScale::px(wide ? 44 : 12);
    if (wide) {
        const QPixmap flag = ImageMgr::pixmap(stock_.strFlag);
        if (!flag.isNull())
            p.drawPixmap(
                QRect(UiScale::px(16), (h - UiScale::px(16)) / 2, UiScale::px(16), UiScale::px(16)),
                flag);
    }
    const QFont nameFont = Font::Font_DefaultSize_NormalWeight().font();
    const QFont codeFont = Font::LightFont_SmallSize_NormalWeight().font();
    const QFontMetrics nm(nameFont);
    const QFontMetrics cm(codeFont);
    PaintCache& c = *cache_;
    const int gap = UiScale::px(2);
    // Centres the two lines as one block: with h 60, a name line of 20, a gap of 2 and a code line
    // of 16, it starts at 11 and ends at 49, leaving 11 below.
    const int blockTop = (h - nm.height() - gap - cm.height()) / 2;
    p.setFont(nameFont);
    p.setPen(SkinMgr::Font());
    // The name is cut to width again only when it or the font has changed. The full name is
    // compared, since the drawn text may be shortened.
    if (c.name.source != stock_.strName || c.name.font != nameFont)
        c.name.set(
            stock_.strName,
            nm.elidedText(QString::fromStdString(stock_.strName), Qt::ElideRight, UiScale::px(120)),
            nameFont);
    c.name.draw(p, QRect(left, blockTop, UiScale::px(120), nm.height()), Qt::AlignLeft, nm);
    int x = left;
    const int codeTop = blockTop + nm.height() + gap;
    // Draws a picture at x and moves x past it; a missing picture leaves x where it was. A
    // tagWidth of 0 keeps the proportions: 40 by 20 becomes 28 by 14 and x moves by 30.
    const auto tag = [&](std::string_view image, int tagWidth) {
        const QPixmap pic = ImageMgr::pixmap(image);
        if (pic.isNull()) return;
        const int th = UiScale::px(14);
        const int tw = tagWidth > 0 ? tagWidth : th * pic.width() / std::max(1, pic.height());
        p.drawPixmap(QRect(x, codeTop + (cm.height() - th) / 2, tw, th), pic);
        x += tw + UiScale::px(2);
    };
    if (stock_.isCnFuture)
        if (const auto look = GlobalDialogs::futuTipLook(stock_.strCode))
            tag(look->image, UiScale::px(30));
    // The order of the calls is the order on screen, as each tag moves x for the next one and for
    // the code.
    if (stock_.eTradeState == TradeState::eTradeState_close) tag("img/closeM.png", 0);
    if (stock_.isMain) tag("img/mainFutu.png", 0);
    std::string code = stock_.strCode;
    if (options_.bShowMarket) code += "(" + stock_.strMarket + ")";
    p.setFont(codeFont);
    p.setPen(SkinMgr::LightFont());
    c.code.update(code, codeFont);
    c.code.draw(p, QRect(x, codeTop, UiScale::px(160), cm.height()), Qt::AlignLeft, cm);

    const QFont figures = Font::Font_DefaultSize_BoldWeight().font();
    const QFontMetrics fm(figures);
    p.setFont(figures);
    // A stale price is drawn in the light text colour: it is the last one seen, not the market.
    p.setPen(stale ? SkinMgr::LightFont() : stock_.tColor);
    // Each figure's box starts at 0 and is right-aligned, so its right edge sets the column. At
    // scale 1 a narrow row of 300 ends the price at 194 and the percent at 288; a wide row of 600
    // ends price, change and percent at 396, 489 and 588.
    const int priceRight = w - UiScale::px(wide ? 204 : 106);
    c.price.update(stock_.strPrice, figures);
    c.price.draw(p, QRect(0, 0, priceRight, h), Qt::AlignRight, fm);
    c.percent.update(stock_.strPercent, figures);
    // Only wide rows show the change, so only they prepare its text; the percent, shown in both
    // layouts, is updated before the branch.
    if (wide) {
        const int top = UiScale::px(16.8);
        c.change.update(stock_.strRiseFall, figures);
        c.change.draw(p, QRect(0, top, w - UiScale::px(111), h - top),
                      Qt::AlignRight | Qt::AlignTop, fm);
        c.percent.draw(p, QRect(0, top, w - UiScale::px(12), h - top),
                       Qt::AlignRight | Qt::AlignTop, fm);
    } else {
        c.percent.draw(p, QRect(0, 0, w - UiScale::px(12), h), Qt::AlignRight, fm);
    }
}

}  // namespace quillon
