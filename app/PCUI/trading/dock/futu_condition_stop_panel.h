#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "app/PCUI/trading/dock/futu_condition_form.h"
#include "engine/async/stream.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace quillon {

class BoxRBtnInputField;

// The second form tab of the futures dock: an opening order on the dock's contract with a
// stop-loss price, a take-profit price or both, which the broker's service watches once the
// order is filled.
class FuturesStopLossOrderPanel final : public QWidget {
  public:
    explicit FuturesStopLossOrderPanel(QWidget* parent = nullptr);
    ~FuturesStopLossOrderPanel() override;

    FuturesStopLossForm& state() { return form_; }
    void rebuild();
    void tapLong();
    void tapShort();
    void choosePriceType(int type);

    BoxRBtnInputField* handField() const { return hands_; }
    BoxRBtnInputField* priceField() const { return price_; }
    BoxRBtnInputField* stopField() const { return stop_; }
    BoxRBtnInputField* profitField() const { return profit_; }
    QPushButton* longButton() const { return long_; }
    QPushButton* shortButton() const { return short_; }
    // The exchange's notice under the head, shown for its contracts only.
    QLabel* dayNotice() const { return dayTips_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void act(FutuCloudOutcome::Outcome outcome);
    void showCupertinoDialog(const FutuCloudOutcome::Confirmation& confirm);
    void showPriceTypes();
    // The columns and the notice take the words of the window's language at the form's width.
    int room() const;
    void fitFields(int across);
    void fitNotice(int across);
    void showHintFont(BoxRBtnInputField& field) const;

    FuturesStopLossForm form_;
    QLabel* code_ = nullptr;
    QLabel* limits_ = nullptr;
    QLabel* dayTips_ = nullptr;
    QPushButton* priceLabel_ = nullptr;
    BoxRBtnInputField* hands_ = nullptr;
    BoxRBtnInputField* price_ = nullptr;
    BoxRBtnInputField* stop_ = nullptr;
    BoxRBtnInputField* profit_ = nullptr;
    QLabel* handHint_ = nullptr;
    QGridLayout* grid_ = nullptr;
    // The fields' hints, smaller than their typed text where the four would not fit otherwise.
    QFont hintFont_;
    QPushButton* long_ = nullptr;
    QPushButton* short_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
