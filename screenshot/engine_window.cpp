#include "screenshot/engine_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

#include "screenshot/screen_grab.h"

namespace quillon::screenshot {

EngineWindow::EngineWindow(EngineProject project, std::unique_ptr<ScreenGrabber> grabber)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      project_(std::move(project)),
      grabber_(grabber ? std::move(grabber) : std::make_unique<PlatformScreenGrabber>()) {}

EngineWindow::~EngineWindow() {
    onDestroyed();
}

bool EngineWindow::open(const QString& title, QPoint origin, QSize size) {
    if (handle()) {
        onDestroyed();
        destroy();
    }
    setWindowTitle(title);
    setGeometry(QRect(origin, size));
    winId();
    if (!windowHandle() || !handle()) {
        qCritical("cannot create the window");
        return false;
    }
    return onCreated();
}

WId EngineWindow::handle() const {
    return internalWinId();
}

bool EngineWindow::onCreated() {
    view_ = new CaptureView(project_.entryArguments, *grabber_);
    connect(view_, &CaptureView::finished, this, [this](CaptureOutcome outcome) {
        outcome_ = outcome;
        close();
    });
    hostChild(view_);
    return true;
}

void EngineWindow::onDestroyed() {
    if (!view_) return;
    // The view may be the one that asked for the close: it goes once its call has returned.
    view_->deleteLater();
    view_ = nullptr;
    child_ = nullptr;
}

void EngineWindow::hostChild(QWidget* child) {
    child_ = child;
    child->setParent(this);
    child->setGeometry(rect());
    child->show();
    child->setFocus();
}

void EngineWindow::showTopMost() {
    show();
    raise();
}

bool EngineWindow::takeArguments(const std::vector<std::string>& arguments) {
    return view_ && view_->takeArguments(arguments);
}

void EngineWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (child_) child_->setGeometry(rect());
}

void EngineWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    onDestroyed();
    if (quitWhenClosed_ && !quitPosted_) {
        quitPosted_ = true;
        // Posted, so that a close before the loop runs still ends it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
}

}  // namespace quillon::screenshot
