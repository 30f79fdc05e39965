#pragma once

#include <QWidget>
#include <functional>

namespace quillon::engine {

// The top-level window of an engine. Whoever owns the window's native behaviour (the
// multi-window stand-in) decides what a close request does.
class EngineWindow : public QWidget {
    Q_OBJECT

  public:
    EngineWindow() = default;

    // Returns true to let the window close; false keeps it open.
    void setCloseRequestHandler(std::function<bool()> handler) {
        closeRequest_ = std::move(handler);
    }
    // Closes without asking the handler.
    void forceClose();

  Q_SIGNALS:
    void moved();
    // The window accepted a close: its engine ends.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    std::function<bool()> closeRequest_;
    bool forced_ = false;
};

}  // namespace quillon::engine
