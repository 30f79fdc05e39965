#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "app/NetModule/events/topics.h"
#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "engine/async/stream.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace quillon {

class BoxInputField;
class BoxRBtnInputField;
class StockInfo;

// Pieces the dock's order forms share.
// Where the trading forms' toasts stand: 275 from the left, 150 above the bottom.
inline constexpr QPointF kFutuToastPos{275, 150};
// White text on `colour`, rounded by 4, `height` design units high.
QPushButton* futuFilledButton(const QColor& colour, double height, QWidget* parent);
// A flat caption that acts when tapped.
QPushButton* futuLabelButton(const QString& text, QWidget* parent);
// A caption in the skin's light font.
QLabel* futuLightLabel(const QString& text, QWidget* parent);
// A button of a table's bottom bar (撤单, 平仓 …): white on orange, readable when disabled,
// 24 high and as wide as its text with an inset of 24 on either side.
QPushButton* futuBarButton(const QString& text, QWidget* parent);
// The one-pixel line between the parts of a form.
QWidget* futuDivider(QWidget* parent);

// The names of the price kinds (market, opponent, queue, latest), in kind order.
std::vector<QString> futuPriceKindNames();
// The width of a stepper (`BoxRBtnInputField`) whose hints, written in `font`, all read whole.
int futuStepperWidth(const QFont& font, std::span<const QString> hints);

// One line that gives way to its neighbours: cut with "…" at its width, the whole text then in
// its tooltip.
class FutuElidedLabel final : public QLabel {
  public:
    using QLabel::QLabel;
    void setWholeText(const QString& text);
    const QString& wholeText() const { return whole_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();
    QString whole_;
};
// The price kinds (market, opponent, queue, latest) at `global`; a pick tells its kind. With
// `withRules` a last entry holds the price rules as its tooltip.
void futuShowPriceKinds(QWidget* owner, QPoint global, std::function<void(int)> chosen,
                        bool withRules = false);
// A dock form's rebuild: now, or, while its page of the dock is hidden, once the page shows.
class FutuFormRedraw final : public QObject {
  public:
    FutuFormRedraw(QWidget* form, std::function<void()> rebuild);
    void request();
    bool stale() const { return stale_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* form_;
    std::function<void()> rebuild_;
    bool stale_ = false;
};
// An order-list notice concerns a form when it names the contract the form shows; one that
// names none lets the selection check its row (whose change is announced to every form).
bool futuFormConcerned(const topics::CustomEventData& change, const StockInfo* shown);
// A form follows the order lists of its contract, the contract rates, the selection, the
// quotes of its contract that the order lists do not already carry, and the positions and funds
// where they move what it shows. It takes a selected position's hands at once, hidden or not.
FutuFormRedraw* futuObserveForm(std::vector<engine::Subscription>& observers, QWidget* owner,
                                FuturesFuncBase& form, std::function<void()> rebuild,
                                bool onSelection = true);
// Writes the form's hands into FIELD whenever the form takes them itself.
void futuMirrorHands(FuturesFuncBase& form, BoxRBtnInputField* field);

// A line of the trading confirmations: a light caption, the full-width colon and the value.
QString futuDialogRowHtml(const QString& caption, const QString& value, const QColor& colour);
QLabel* futuDialogRow(const QString& caption, const QString& value, const QColor& colour);
QLabel* futuDialogRow(const QString& caption, const QString& value);
// The confirmation's price line: it shows PRICE() and is written again, through CONTEXT, on
// every new display price FORM hears until FORM's stream closes.
QLabel* futuDialogPriceRow(FutuOrderInterface& form, QObject* context,
                           std::function<std::string()> price);
class BoxRBtnInputField;
class FutuTraDialog;

// The first form tab of the futures dock: a contract, a price kind or a typed price and the
// hands, and three buttons: buy to open, sell to open, and close the selected position (or
// cancel the selected order). Every order passes the trading confirmation, whose price line
// follows the market while it is open.
class FuturesOrderPanel final : public QWidget {
  public:
    explicit FuturesOrderPanel(QWidget* parent = nullptr);
    ~FuturesOrderPanel() override;

    FuturesOrderForm& state() { return form_; }
    // Refreshes from the selection and the quotes and writes every text again.
    void rebuild();

    void tapLong();
    void tapShort();
    void tapClose();
    void choosePriceType(int type);
    // The futures or options contract list; a chosen contract becomes the form's.
    void openContractList();

    BoxInputField* codeField() const { return code_; }
    BoxRBtnInputField* handField() const { return hands_; }
    BoxRBtnInputField* priceField() const { return price_; }
    QPushButton* longButton() const { return long_; }
    QPushButton* shortButton() const { return short_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* limitLine() const { return limits_; }
    FutuElidedLabel* unitTips() const { return unitTips_; }
    // The position size, or the options link in the options mode.
    QLabel* closeHint() const { return closeHint_; }
    // The confirmation's price line while it is open.
    QLabel* dialogPriceLine() const { return dialogPrice_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The unit tip beside the limit prices when both fit the line whole, else under them.
    void placeUnitTips();
    void act(FuturesOrderForm::Outcome outcome);
    void showCupertinoDialog(FuturesOrderForm::Confirmation confirm);
    void showPriceTypes();
    void selectCode(const QString& text);

    FuturesOrderForm form_;
    // A code typed into the field is being selected: the selection notice leaves the field.
    bool typingCode_ = false;
    QLabel* limits_ = nullptr;
    FutuElidedLabel* unitTips_ = nullptr;
    QGridLayout* head_ = nullptr;
    bool tipsBelow_ = false;
    QLabel* tick_ = nullptr;
    QPushButton* priceLabel_ = nullptr;
    BoxInputField* code_ = nullptr;
    BoxRBtnInputField* hands_ = nullptr;
    BoxRBtnInputField* price_ = nullptr;
    QPushButton* long_ = nullptr;
    QPushButton* short_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* longHint_ = nullptr;
    QLabel* shortHint_ = nullptr;
    QLabel* closeHint_ = nullptr;
    QPointer<QLabel> dialogPrice_;
    FutuFormRedraw* redraw_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
