#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"

class QLabel;
class QPushButton;

namespace quillon {

class BoxRBtnInputField;
class StockInfo;

// What the stop-loss and take-profit dialog keeps and decides, without its widgets: the four
// texts as typed, the two estimates, the checks of OK and the orders it sends.
class FutuStopLossPanelState {
  public:
    FutuStopLossPanelState(std::string code, std::string positionKey);

    // A line of the confirmation: its caption key, its value and the value's colour.
    struct Row {
        const char* captionKey;
        QString value;
        std::optional<QColor> colour;
    };
    struct Confirm {
        const char* titleKey;
        std::vector<Row> rows;
    };
    // OK refused: the warning to show.
    struct Refusal {
        std::string text;
    };

    // Both estimates again from the four texts.
    void updatePLShow();
    // The first refusal of the request, or the confirmation to ask.
    std::variant<Refusal, Confirm> onLossProfitOk() const;
    // One order per set price, the take-profit first.
    void send() const;
    // The stop-loss hint, the take-profit hint and the position's hands.
    std::array<std::string, 3> hints() const;
    std::string closeTips() const;
    StockInfo* contract() const;
    const std::string& positionKey() const { return positionKey_; }
    const std::string& code() const { return code_; }

    std::string profitHands;
    std::string lossHands;
    std::string profitPrice;
    std::string lossPrice;
    std::string profitEstimate = "--";
    std::string lossEstimate = "--";

  private:
    std::string code_;
    std::string positionKey_;
};

// The stop-loss and take-profit popup of a position row: a trigger price and hands for each of
// the two orders, their estimated result, and OK through the trade confirmation.
class FutuStopLossPanel final : public BasePopupPanel, public BasePageState {
  public:
    FutuStopLossPanel(StockInfo& stock, std::string positionKey, QWidget* parent = nullptr);

    FutuStopLossPanelState& state() { return state_; }
    // OK: a refusal shows its warning and keeps the popup open with its texts.
    void onLossProfitOk();
    void tapCancel();

    BoxRBtnInputField* profitPriceInput() const { return profitPrice_; }
    BoxRBtnInputField* profitHandsInput() const { return profitHands_; }
    BoxRBtnInputField* lossPriceInput() const { return lossPrice_; }
    BoxRBtnInputField* lossHandsInput() const { return lossHands_; }
    QLabel* profitEstimateLabel() const { return profitEstimate_; }
    QLabel* lossEstimateLabel() const { return lossEstimate_; }
    QLabel* profitHintLabel() const { return profitHint_; }
    QLabel* lossHintLabel() const { return lossHint_; }
    QPushButton* okButton() const { return ok_; }

  private:
    // The hints, estimates and close tip follow the position and the quotes.
    void rebuild();
    BoxRBtnInputField* field(std::string FutuStopLossPanelState::*text, const char* hintKey,
                             int decimals);

    FutuStopLossPanelState state_;
    BoxRBtnInputField* profitPrice_ = nullptr;
    BoxRBtnInputField* profitHands_ = nullptr;
    BoxRBtnInputField* lossPrice_ = nullptr;
    BoxRBtnInputField* lossHands_ = nullptr;
    QLabel* profitHint_ = nullptr;
    QLabel* lossHint_ = nullptr;
    QLabel* profitEstimate_ = nullptr;
    QLabel* lossEstimate_ = nullptr;
    QLabel* profitLimit_ = nullptr;
    QLabel* lossLimit_ = nullptr;
    QLabel* closeTips_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// Opens the popup for a position in the window's centre.
struct FutuStopLoss {
    static FutuStopLossPanel* open(QWidget* context, StockInfo& stock,
                                   const std::string& positionKey);
};

}  // namespace quillon
