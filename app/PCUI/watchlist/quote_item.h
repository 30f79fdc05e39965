#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

namespace engine {
class Timer;
}
class CustomPopupMenu;
class CustomPopupMenuController;
class StockInfo;

// Which context menu a row offers on the secondary button.
enum class QuoteItemLongPressType { None, ShowAddFavMenu, ChangeFavMenu };

struct QuoteItemOptions {
    // The watch-list group the row stands in, for the change menu.
    std::optional<std::string> strGroup;
    bool bWide = false;
    QuoteItemLongPressType longPressType = QuoteItemLongPressType::None;
    // Replaces the default press action.
    std::function<void(StockInfo&)> onClick;
    bool bShowMarket = false;
    // A list of many rows hands its rows their quotes itself, one lookup per quote.
    bool observeQuotes = true;
};

// One instrument row: name, code and tags, price, change and percent in the rise/fall colour,
// a short flash on each quote, opening on a click and an optional watch-list menu.
class QuoteItem : public BasePopupPanel, public BasePageState, public BaseShortSubscribe {
  public:
    static constexpr double kHeight = 48;
    static constexpr int kFlashMs = 600;
    static constexpr double kMenuWidth = 136;

    QuoteItem(StockInfo& stock, QuoteItemOptions options, QWidget* parent = nullptr);
    ~QuoteItem() override;

    StockInfo& stockInfo() const { return stock_; }
    const QuoteItemOptions& options() const { return options_; }
    bool bFlash() const { return flash_; }

    void getShortQuote(CodeSet& codes) override;
    void onShortQuote(StockInfo* stock);
    void onUpdateTradeState(StockInfo* stock);
    void onPress();
    void onPressAddFavorite(int index);
    void onPressChangeFavorite(int index);
    // The texts of the menu's entries, as it would open now.
    std::vector<QString> menuTexts() const;
    // The row's surface that opens the menu on a right click; null for a row without a menu.
    CustomPopupMenu* popupMenu() const { return popup_; }
    // The row's own background (none by default), painted under its content. Rows draw it
    // themselves rather than fill as opaque widgets: a list of hundreds of opaque siblings
    // makes every update of one of them cost a pass over all the others.
    void setBackground(QColor color);
    QColor background() const { return background_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The menu's content, as the popup opens it.
    QWidget* buildMenu();

    StockInfo& stock_;
    QuoteItemOptions options_;
    bool flash_ = false;
    QColor background_;
    QPointer<engine::Timer> flashTimer_;
    std::unique_ptr<CustomPopupMenuController> menuController_;
    CustomPopupMenu* popup_ = nullptr;
    // The row's texts as last laid out.
    struct PaintCache;
    std::unique_ptr<PaintCache> cache_;
};

}  // namespace quillon
