/*
 * The overlay pairs a column of icon buttons with a log pane and holds the log twice: as a raw
 * string, which the export writes, and as the editor's document, which the user reads. Lines come
 * in through the showLog observer registered near the end of construction and go to both copies,
 * whether or not the pane is visible. The toggles flip a flag and then call rebuild, which derives
 * the pane's visibility, height and arrow from those flags.
 */
#include "app/PCUI/debug_log_panel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

constexpr int kButtonSize = 24;
constexpr int kPaneWidth = 500;
constexpr int kPaneHeight = 200;
constexpr int kPaneExpandedHeight = 400;

QToolButton* iconButton(QWidget* parent, const char* name, const QString& tip,
                        QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFixedSize(kButtonSize, kButtonSize);
    // The icon is 24 - 6 = 18 pixels wide, which leaves 3 pixels on each side within the fixed
    // button.
    button->setIconSize(QSize(kButtonSize - 6, kButtonSize - 6));
    button->setAutoRaise(true);
    return button;
}

}  // namespace

ErrorPanel::ErrorPanel(QWidget* parent) : QWidget(parent), engine_(engine::Engine::current()) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // Each row ties a button to a member function, so the loop below can wire them all alike. The
    // order of the rows is the order on screen.
    const struct {
        const char* name;
        const char* tip;
        QStyle::StandardPixmap icon;
        void (ErrorPanel::*action)();
    } buttons[] = {
        {"logButton", "日志系统", QStyle::SP_FileDialogDetailedView, &ErrorPanel::toggleLog},
        {"performanceButton", "性能监控", QStyle::SP_ComputerIcon, &ErrorPanel::togglePerformance},
        {"clearButton", "清除日志", QStyle::SP_TrashIcon, &ErrorPanel::clearLog},
        {"exportButton", "导出日志", QStyle::SP_DialogSaveButton, &ErrorPanel::exportLog},
    };
    for (const auto& b : buttons) {
        QToolButton* button = iconButton(this, b.name, QString::fromUtf8(b.tip), b.icon);
        // The action is copied into the lambda because the table is local to the constructor and
        // is gone by the time of the first click.
        connect(button, &QToolButton::clicked, this,
                [this, action = b.action] { (this->*action)(); });
        column->addWidget(button);
    }
    column->addStretch(1);
    row->addLayout(column);

    logPane_ = new QFrame(this);
    logPane_->setObjectName(QStringLiteral("logPane"));
    logPane_->setAutoFillBackground(true);
    QPalette palette = logPane_->palette();
    // Alpha 80 of 255 lets about a third of the red through. It shows because the frame fills its
    // own background while the log view above it is made transparent.
    palette.setColor(QPalette::Window, QColor(255, 0, 0, 80));
    logPane_->setPalette(palette);
    auto* pane = new QVBoxLayout(logPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    logView_ = new QPlainTextEdit(logPane_);
    logView_->setObjectName(QStringLiteral("logView"));
    logView_->setReadOnly(true);
    logView_->setFrameShape(QFrame::NoFrame);
    logView_->viewport()->setAutoFillBackground(false);
    logView_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    pane->addWidget(logView_, 1);
    expandButton_ = new QToolButton(logPane_);
    expandButton_->setObjectName(QStringLiteral("expandButton"));
    expandButton_->setToolTip(QStringLiteral("展开"));
    expandButton_->setAutoRaise(true);
    connect(expandButton_, &QToolButton::clicked, this, &ErrorPanel::toggleExpanded);
    pane->addWidget(expandButton_, 0, Qt::AlignHCenter);
    row->addWidget(logPane_, 0, Qt::AlignTop);
    row->addStretch(1);

    // Observing starts after logView_ has been created, because appendLog writes straight into its
    // document. Without an engine the buttons still work.
    if (engine_) {
        observer_ = observe(topics::kShowLog, [this](const std::string& line) { appendLog(line); });
    } else {
        qWarning("ErrorPanel: built outside any window; the log will not reach it");
    }
    // Brings the widgets in line with the initial flags: pane hidden, 200 pixels high, arrow
    // pointing down.
    rebuild();
}

ErrorPanel::~ErrorPanel() = default;

void ErrorPanel::toggleLog() {
    logShown_ = !logShown_;
    rebuild();
}

void ErrorPanel::togglePerformance() {
    performanceShown_ = !performanceShown_;
    // The QPointer turns null if the engine is destroyed before the panel; the flag still flips
    // then, but nothing is dispatched. The scope is entered before the dispatcher is looked up and
    // lasts until the dispatch has returned.
    if (engine_) {
        engine::Engine::Scope scope(*engine_);
        EventDispatch::GetInstance().dispatch(events::kShowPerformance, performanceShown_);
    }
    rebuild();
}

void ErrorPanel::clearLog() {
    // Both copies have to be emptied together, or an export would still write lines that are gone
    // from the view.
    logText_.clear();
    logView_->clear();
    rebuild();
}

void ErrorPanel::exportLog() {
    const QString directory =
        downloadDirectory_ ? *downloadDirectory_
                           : QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt gives an empty path when the platform has no such folder. An empty path set by
    // setDownloadDirectory ends here too, while an unset one falls back to the platform's folder.
    if (directory.isEmpty()) return;
    const QTime now = clock_ ? clock_() : QTime::currentTime();
    // The platform's own separator: a backslash would put the file beside the folder on Linux.
    const QString path =
        QDir(directory).filePath(now.toString(QStringLiteral("HH-mm-ss")) + ".txt");
    QFile file(path);
    // The checks stop at the first failure, and the flush brings out write errors that buffering
    // would hide. The name is exact to the second, so 09:05:07 gives 09-05-07.txt and a second
    // export within that second replaces the first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(logText_.data(), static_cast<qint64>(logText_.size())) !=
            static_cast<qint64>(logText_.size()) ||
        !file.flush()) {
        // Not through the log: that would add to the text being exported.
        qWarning("ErrorPanel: cannot export the log to %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
    }
}

void ErrorPanel::toggleExpanded() {
    expanded_ = !expanded_;
    rebuild();
}

void ErrorPanel::setDownloadDirectory(std::optional<QString> directory) {
    downloadDirectory_ = std::move(directory);
}

void ErrorPanel::setClock(std::function<QTime()> clock) {
    clock_ = std::move(clock);
}

void ErrorPanel::appendLog(const std::string& line) {
    // No line break is added, so the text must bring its own. The view being read-only stops the
    // user's editing, not an insertion through a cursor on the document.
    logText_ += line;
    QTextCursor cursor(logView_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(line));
}

void ErrorPanel::rebuild() {
    logPane_->setVisible(logShown_);
    // The size is fixed, so the layout cannot stretch the pane. A hidden pane takes no room in the
    // row, and adjustSize then shrinks the overlay to what is left.
    logPane_->setFixedSize(kPaneWidth, expanded_ ? kPaneExpandedHeight : kPaneHeight);
    expandButton_->setArrowType(expanded_ ? Qt::UpArrow : Qt::DownArrow);
    adjustSize();
}

}  // namespace quillon
