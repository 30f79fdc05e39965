#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "screenshot/capture_view.h"
#include "screenshot/single_instance.h"

namespace quillon::screenshot {

class ScreenGrabber;

// What the capture interface starts with: the program's arguments, in order, as UTF-8 texts.
struct EngineProject {
    std::vector<std::string> entryArguments;
};

// The program's one top-level window: frameless, above all others, off the task bar, opened
// tiny at the screen origin, hosting the capture interface as its child. Closing it (the
// interface does when it is done) ends the event loop when quitWhenClosed is set.
class EngineWindow : public QWidget, public ArgumentsTaker {
  public:
    explicit EngineWindow(EngineProject project, std::unique_ptr<ScreenGrabber> grabber = nullptr);
    ~EngineWindow() override;

    // Creates the native window, hidden, and the capture interface inside it; false when
    // either cannot be made.
    bool open(const QString& title, QPoint origin, QSize size);
    void quitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
    // The native window; 0 before open.
    WId handle() const;
    // Shows the window above every window that is not top-most itself.
    void showTopMost();

    CaptureView* view() const { return view_; }
    // How the capture ended (Running while it goes on).
    CaptureOutcome outcome() const { return outcome_; }

    bool takeArguments(const std::vector<std::string>& arguments) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool onCreated();
    void onDestroyed();
    void hostChild(QWidget* child);

    EngineProject project_;
    std::unique_ptr<ScreenGrabber> grabber_;
    CaptureView* view_ = nullptr;
    QWidget* child_ = nullptr;
    CaptureOutcome outcome_ = CaptureOutcome::Running;
    bool quitWhenClosed_ = false;
    bool quitPosted_ = false;
};

}  // namespace quillon::screenshot
