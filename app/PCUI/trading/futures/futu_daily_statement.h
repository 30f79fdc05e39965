#pragma once

#include <QPointer>
#include <QWidget>

#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

class QPlainTextEdit;

namespace quillon {

// The day's settlement statement of the logged-in futures account, with its confirm button;
// it closes once the gateway has accepted the confirmation.
class FutuDailyStatementDayPanel : public QWidget {
  public:
    explicit FutuDailyStatementDayPanel(QWidget* parent = nullptr);
    ~FutuDailyStatementDayPanel() override;

    void updateUI(bool show);
    void settlementInfoConfirm();
    QString shownText() const;

  private:
    QPlainTextEdit* view_ = nullptr;
    QWidget* noData_ = nullptr;
    engine::Subscription statement_;
};

class FutuDailyStatementDay : public PopupPanel {
  public:
    FutuDailyStatementDay();
    QWidget* singleContainer(QWidget* context) override;
};

// Opens the statement on context's window unless one is open or no account is logged in.
void showFutuDailyStatement(QWidget* context);

}  // namespace quillon
