#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

class QPlainTextEdit;

namespace quillon {

class FutuActionButton;
class TapBox;

// The client's risk statement before a first futures login. The confirm button works only once
// the text has loaded and the reader has been at its end; a failed download offers a retry and
// records nothing.
class FutuRiskNotifyPage : public QWidget {
  public:
    static constexpr int kMaxTries = 2;

    explicit FutuRiskNotifyPage(QWidget* parent = nullptr);

    void downloadFile();
    // The confirm button: closes the notice with true and records the confirmation.
    void onPress();
    bool readToEnd() const { return readToEnd_; }
    bool failed() const { return failed_; }
    const std::string& text() const { return text_; }

  private:
    void onBody(int status, std::string body);
    void checkEnd();
    void refresh();

    std::string text_;
    int tries_ = 0;
    bool readToEnd_ = false;
    bool failed_ = false;
    QPlainTextEdit* view_ = nullptr;
    FutuActionButton* confirm_ = nullptr;
    TapBox* retry_ = nullptr;
    engine::Subscription logout_;
};

// The popup route of the risk notice; it pops with true when confirmed.
class FutuRiskNotify : public PopupPanel {
  public:
    FutuRiskNotify();
    QWidget* singleContainer(QWidget* context) override;
    FutuRiskNotifyPage* page() const { return page_; }

  private:
    QPointer<FutuRiskNotifyPage> page_;
};

}  // namespace quillon
