#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QComboBox;
class QLabel;
class QScrollBar;
class QStackedLayout;

namespace quillon {

class StockInfo;
struct FutureOptionItem;
struct FutureOptionPair;

// One side of an option line: nine texts and colours in title order ("行权日" .. "最新").
struct OptionSideCells {
    std::array<std::string, 9> text;
    std::array<QColor, 9> color;
};
// The cells of a side; a strike the file lists for the other side only shows empty cells.
OptionSideCells optionSideCells(const std::optional<FutureOptionItem>& item);

// The T-quote board: calls on the left, the strikes in the middle, puts on the right, the two
// sides mirroring each other around the strike column; the three lists scroll as one and the
// two sides' sideways scrolls mirror each other.
class QuoteOptionBoard : public QWidget, public BaseAdvQuoteSubscribe {
  public:
    static constexpr double kLine = 32;
    static constexpr double kCell = 108;
    static constexpr double kStrike = 105;
    static constexpr double kCaption = 20;
    static constexpr double kBlock = 982;

    explicit QuoteOptionBoard(QWidget* parent = nullptr);
    ~QuoteOptionBoard() override;

    void getAdvQuote(CodeSet& codes) override;
    // Lines [first, last] in view.
    std::pair<int, int> linesInView() const;
    double verticalOffset() const;
    void setVerticalOffset(double offset);
    // The calls side moves to x; the puts side mirrors it.
    void setCallsOffset(double x);
    double callsOffset() const { return callsX_; }
    double putsOffset() const { return putsX_; }
    double sideExtent() const;
    // The option under a point, when any.
    StockInfo* optionAt(QPointF at) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const std::vector<FutureOptionPair>& lines() const;
    double sideWidth() const;
    double listTop() const { return kCaption + 1 + kLine + 1; }
    void paintSide(QPainter& p, double left, bool call);

  public:
    // The bars follow new lines or a new size.
    void syncBars();

  private:
    QScrollBar* vertical_ = nullptr;
    QScrollBar* callsBar_ = nullptr;
    QScrollBar* putsBar_ = nullptr;
    double callsX_ = 0;
    double putsX_ = 0;
    bool jumping_ = false;
    std::vector<engine::Subscription> observers_;
};

// The option T-quote under the quote table in the option tab: the options of the underlying
// selected there, from its option pair file.
class QuoteOptionsPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit QuoteOptionsPanel(QWidget* parent = nullptr);
    void onDownloadFile(StockInfo* stock);
    void rebuild() override;

    StockInfo* underlying() const { return pUnderlying; }
    bool loading() const { return bLoading; }
    QuoteOptionBoard* board() const { return board_; }

  private:
    StockInfo* pUnderlying = nullptr;
    bool bLoading = true;
    QLabel* title_ = nullptr;
    QComboBox* product_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QWidget* loadingView_ = nullptr;
    QWidget* empty_ = nullptr;
    QuoteOptionBoard* board_ = nullptr;
};

}  // namespace quillon
