#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/NetModule/events/topics.h"
#include "app/PCUI/quotewall/quote_wall_logic.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QScrollArea;

namespace quillon {

class UiTimer;

// One tile (or, with `max`, an enlarged tile) as the tile view paints it.
struct TilePlace {
    StockInfo* stock = nullptr;
    QRectF rect;
    bool max = false;
};

// The canvas of the tiles: it paints only the tiles in view and subscribes exactly those to
// short quotes; a quote of a shown instrument flashes its tile.
class QuoteTileCanvas : public QWidget, public BaseShortSubscribe {
  public:
    explicit QuoteTileCanvas(QWidget* parent = nullptr);
    ~QuoteTileCanvas() override;

    void setPlaces(std::vector<TilePlace> places, QSizeF extent);
    const std::vector<TilePlace>& places() const { return places_; }
    // The tiles that cross the visible area of the scroll view.
    std::vector<const TilePlace*> shownTiles() const;
    void getShortQuote(CodeSet& codes) override;
    void onShortQuote(StockInfo* stock);
    // The flash overlay's strength of a tile now, 0..1.
    double flashOf(const StockInfo* stock) const;
    QSize sizeHint() const override { return extent_.toSize(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void paintTile(QPainter& p, const TilePlace& place);
    // One frame of the flashes; stops once none is left.
    void animate();
    struct Flash {
        qint64 start = 0;
    };
    std::vector<TilePlace> places_;
    QSizeF extent_;
    std::map<const StockInfo*, Flash> flashes_;
    QElapsedTimer clock_;
    std::unique_ptr<UiTimer> frames_;
    std::vector<engine::Subscription> observers_;
};

// The quote wall's tiles: the current list (or search results) as a grid, or, in the global
// markets tab, the server's groups in columns with enlarged tiles.
class QuoteTilePanel : public BasePopupPanel, public BasePageState {
  public:
    explicit QuoteTilePanel(topics::QuoteWallList list = std::nullopt, QWidget* parent = nullptr);

    void onSwitch();
    void onSearch(const topics::QuoteWallList& list);
    void rebuild() override;

    bool searching() const { return bSearch; }
    const std::vector<StockInfo*>& rows() const { return vtStockInfo; }
    QuoteTileCanvas* canvas() const { return canvas_; }
    // The tile places for a width, as laid out.
    std::vector<TilePlace> layoutFor(double width, QSizeF* extent) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    std::vector<StockInfo*> vtStockInfo;
    bool bSearch = false;
    double w_;
    double h_;
    QScrollArea* scroll_ = nullptr;
    QuoteTileCanvas* canvas_ = nullptr;
    QWidget* placeholder_ = nullptr;
};

// The subclass picker under a sub-category entry: "全部" and the subclasses, ten to a column.
class QuoteSubclassPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit QuoteSubclassPanel(std::vector<std::string> names, QWidget* parent = nullptr);
    const std::vector<std::string>& entries() const { return entries_; }
    void choose(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRectF cellRect(int index) const;
    int indexAt(QPointF at) const;
    std::vector<std::string> entries_;
    int hover_ = -1;
    QWidget* body_ = nullptr;
};

}  // namespace quillon
