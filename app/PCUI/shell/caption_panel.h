#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/PCUI/shell/home_actions.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

#include "engine/core/singleton.h"

namespace quillon {

// The caption title of this window.
struct CaptionTitle : engine::Singleton<CaptionTitle> {
    std::string text;
};

// A drag area: a press moves the window with the pointer (the window has no system frame), a
// double click runs the callback.
class MoveWindow : public QWidget {
  public:
    explicit MoveWindow(std::function<void()> onDoubleClick = {}, QWidget* parent = nullptr);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onDoubleClick_;
};

// The caption bar of a frameless window: the title, a drag area whose double click maximises
// or restores, and the minimise, maximise/restore and close buttons. Close in the main window
// asks first (unless "closeConfirmation" says not to) and saves before the window closes.
class CaptionPanel : public BasePopupPanel, public BasePageState {
  public:
    // The home page hands its actions to the main window's bar; other windows need none.
    explicit CaptionPanel(QWidget* parent = nullptr, HomeActions actions = {});

    // 25 × the UI scale.
    static double Height();
    // The title of a window other than the main window (its root sets it).
    static std::string& strTitle();

    void rebuild() override;
    bool maximised() const { return maximised_; }
    // The maximise button's picture: restore while the window is maximised, maximise otherwise.
    const std::string& maximiseImage() const;
    // The button actions, also for tests.
    void onMinimise();
    void onMaximiseRestore();
    void onCloseButton();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Button;
    void build();
    void askMaximised();
    void showMaximised();

    HomeActions actions_;
    bool maximised_ = true;
    Button* maxButton_ = nullptr;
    // The window whose state changes the bar follows.
    QPointer<QWidget> watched_;
};

}  // namespace quillon
