#pragma once

#include <QString>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class StockInfo;

// What an exercise of a long option position sends: the action ("1" exercise, "2" abandon),
// the close flag and the lots. On Dalian an abandon is an exercise of 0 lots whose close flag
// follows the auto-close choice; elsewhere the close flag is the exchange's own.
struct ExerciseChoice {
    char actionType = '1';
    char closeFlag = '1';
    int lots = 0;
    static ExerciseChoice of(const std::string& market, int executionType, bool autoClose,
                             int typedLots);
};

// The exercise pop-up of a long option position: execution type, lots, on Dalian whether the
// futures position closes by itself, and the exchange's fixed reserve flag.
class FutuExercisePanel final : public BasePopupPanel, public BasePageState {
  public:
    FutuExercisePanel(StockInfo& stock, std::string positionKey, QWidget* parent = nullptr);
    static FutuExercisePanel* open(QWidget* context, StockInfo& stock,
                                   const std::string& positionKey);

    void setExecutionType(int index);
    void setAutoClose(bool autoClose);
    // OK: false with the reminder when no lots are typed, and false, closed, when the position
    // has gone.
    bool onLossProfitOk();
    void tapCancel();

    bool isAbandonByDce() const;
    QComboBox* typeChoice() const { return type_; }
    QLineEdit* lotsInput() const { return lots_; }
    QComboBox* closeChoice() const { return close_; }
    QLabel* closeFixed() const { return closeFixed_; }
    QPushButton* okButton() const { return ok_; }

  private:
    void refresh();

    std::string code_;
    std::string market_;
    std::string positionKey_;
    int executionType_ = 0;
    bool autoClose_ = false;
    QString lotsText_ = "1";
    QComboBox* type_ = nullptr;
    QLineEdit* lots_ = nullptr;
    QComboBox* close_ = nullptr;
    QLabel* closeFixed_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace quillon
