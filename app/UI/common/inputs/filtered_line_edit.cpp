/*
 * Filters typed edits after QLineEdit has applied them. event() keeps a snapshot of the value
 * before each edit; onTextEdited passes that and the proposed value through the filters, then
 * writes back what they keep. Focus changes and presses are forwarded as signals.
 */
#include "app/UI/common/inputs/filtered_line_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace quillon {

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent) {
    // textEdited does not fire for setText, so the corrections made in onTextEdited cannot trigger
    // it again.
    connect(this, &QLineEdit::textEdited, this, [this] { onTextEdited(); });
}

void FilteredLineEdit::setFormatters(std::vector<TextInputFormatter> formatters) {
    formatters_ = std::move(formatters);
}

void FilteredLineEdit::setProgramText(const QString& text) {
    setText(text);
    setCursorPosition(static_cast<int>(text.size()));
    before_ = value();
}

TextEditingValue FilteredLineEdit::value() const {
    TextEditingValue v;
    v.text = text();
    const int caret = cursorPosition();
    if (!hasSelectedText()) {
        v.selectionBase = v.selectionExtent = caret;
        return v;
    }
    const int start = selectionStart();
    const int end = start + static_cast<int>(selectedText().size());
    v.selectionExtent = caret;
    // A caret at the start means a backward selection: characters 1 to 3 selected with the caret
    // at 1 give base 3 and extent 1.
    v.selectionBase = caret == start ? end : start;
    return v;
}

bool FilteredLineEdit::event(QEvent* event) {
    // Events the input sends itself while it handles one (input-method queries) must not move
    // the snapshot.
    if (depth_ == 0) before_ = value();
    ++depth_;
    const bool handled = QLineEdit::event(event);
    --depth_;
    if (depth_ == 0) before_ = value();
    return handled;
}

void FilteredLineEdit::onTextEdited() {
    const TextEditingValue proposed = value();
    const TextEditingValue kept = text_input::apply(formatters_, before_, proposed);
    // Skipped when nothing was altered, because setText clears the undo history.
    if (kept.text != proposed.text) {
        setText(kept.text);
    }
    if (kept.selectionBase < 0) {
        setCursorPosition(0);
    } else if (kept.isCollapsed()) {
        setCursorPosition(kept.selectionExtent);
    } else {
        // A negative length restores a backward selection with the caret at its left end.
        setSelection(kept.selectionBase, kept.selectionExtent - kept.selectionBase);
    }
    // Must be computed before the snapshot is renewed. A refused key leaves the text equal to the
    // snapshot, so no signal follows.
    const bool changed = kept.text != before_.text;
    before_ = value();
    if (changed) Q_EMIT edited(kept.text);
}

void FilteredLineEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    Q_EMIT tapped();
}

void FilteredLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void FilteredLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    const QStringList kept = obscuredMenu_
                                 ? QStringList{"edit-paste", "select-all"}
                                 : QStringList{"edit-cut", "edit-copy", "edit-paste", "select-all"};
    // Actions are recognised by object name; others, such as undo, are removed.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !kept.contains(action->objectName()))
            menu->removeAction(action);
    // Separators left at the ends or doubled by the removals go too.
    QAction* previous = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && (!previous || previous->isSeparator()))
            menu->removeAction(action);
        else
            previous = action;
    }
    if (previous && previous->isSeparator()) menu->removeAction(previous);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

}  // namespace quillon
