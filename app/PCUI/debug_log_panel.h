#pragma once

#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/async/stream.h"

class QFrame;
class QPlainTextEdit;
class QToolButton;

namespace quillon {

namespace engine {
class Engine;
}

// The debug overlay of the test environment: a column of four buttons (log, performance, clear,
// export) and, while shown, the live application log as it arrives through "showLog".
class ErrorPanel : public QWidget {
  public:
    explicit ErrorPanel(QWidget* parent = nullptr);
    ~ErrorPanel() override;
    ErrorPanel(const ErrorPanel&) = delete;
    ErrorPanel& operator=(const ErrorPanel&) = delete;

    const std::string& logText() const { return logText_; }
    bool logShown() const { return logShown_; }
    bool expanded() const { return expanded_; }
    bool performanceShown() const { return performanceShown_; }

    void toggleLog();
    // Sends the new flag on the coded stream showPerformance.
    void togglePerformance();
    void clearLog();
    // Writes the whole log text to "<download directory>/HH-mm-ss.txt"; nothing without a
    // download directory.
    void exportLog();
    void toggleExpanded();

    // Tests point the export elsewhere and fix its clock.
    void setDownloadDirectory(std::optional<QString> directory);
    void setClock(std::function<QTime()> clock);

  private:
    void appendLog(const std::string& line);
    void rebuild();

    std::string logText_;
    bool logShown_ = false;
    bool expanded_ = false;
    bool performanceShown_ = false;
    std::optional<QString> downloadDirectory_;
    std::function<QTime()> clock_;

    QFrame* logPane_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    QToolButton* expandButton_ = nullptr;

    QPointer<engine::Engine> engine_;
    engine::Subscription observer_;
};

}  // namespace quillon
