#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class UiTimer;
class ChartKlineSources;
class ShotController;

// The main window's one screen after login and the hub of the window: it runs the per-login
// loads, owns the one-second subscription tick, observes the connection and login notices,
// routes the keys nobody else takes, and offers the clean-up and saving routines of logout and
// exit. The caption bar, top bar, left toolbar, chart area and status bar are laid out inline;
// with "fullScreen" on only the chart area remains.
class HomePage : public BasePopupPanel, public BasePageState {
  public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    // The home page of the current window, if it is built.
    static HomePage* buildState();

    // The clean-up after a logout or a lost login.
    static void exitClean(bool bRemoveRemind);
    // Saves the chart list and the settings under the loading overlay; `done` runs once both
    // have been written.
    static void closeToSave(std::function<void()> done);
    // Starts the 2-s poll of the mini-quote request file, once per run.
    static void OpenChart();
    // One poll: opens the instrument a waiting request names.
    static void takeMinQuoteRequest();

    void rebuild() override;
    bool isFullScreen() const { return fullScreen_; }
    // The capture controller of the whole window content.
    ShotController& shotController() const { return *shotController_; }
    // The text an input method or a key press committed, as the typed-code entry handles it.
    void updateEditingValue(const QString& text, bool composing);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setUp();
    void observe();
    void build();
    QWidget* singleContent();
    QWidget* singleFullScreen();
    void onLoginSuccess();
    void onFinishSymbolList();
    void onNetConnectSuccess();
    void onDisconnect(int code);
    void loginLost(const std::string& reason);
    void showNetworkDisable(bool tradeServer);
    void routeKey(QKeyEvent* event);
    // Keys pressed while the home page held them, by physical key, with the key and the
    // modifiers of the press: a release counts only after its press.
    struct PressedKey {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
    };
    std::map<quint32, PressedKey> keysDown_;
    // A picture saved by the user: of a chart through its controller, else of the whole window.
    void onCapture(ShotController* chart);

    QWidget* content_ = nullptr;
    bool fullScreen_ = false;
    bool frameless_ = false;
    std::unique_ptr<UiTimer> tick_;
    std::unique_ptr<UiTimer> delay_;
    std::unique_ptr<ChartKlineSources> klineSources_;
    std::unique_ptr<ShotController> shotController_;
};

}  // namespace quillon
