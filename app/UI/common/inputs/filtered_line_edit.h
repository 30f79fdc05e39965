#pragma once

#include <QLineEdit>
#include <vector>

#include "app/UI/common/inputs/text_editing_value.h"

namespace quillon {

// A one-line text input whose typed edits (keys, paste, drop, input method) pass a chain of
// filters before they stay; texts the program sets pass none. `edited` reports every typed
// change that survived the filters.
class FilteredLineEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);

    void setFormatters(std::vector<TextInputFormatter> formatters);
    // Replaces the text without filters and without `edited`; the caret goes to the end.
    void setProgramText(const QString& text);
    TextEditingValue value() const;
    // The context menu offers only paste and select all (for hidden passwords).
    void setObscuredMenu(bool obscured) { obscuredMenu_ = obscured; }

  Q_SIGNALS:
    void edited(const QString& text);
    // A press of the pointer into the text.
    void tapped();
    void focusChanged(bool hasFocus);

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void onTextEdited();

    std::vector<TextInputFormatter> formatters_;
    // The value before the edit being delivered: taken around every event the input gets, so
    // a paste from the context menu sees the value it was opened on.
    TextEditingValue before_;
    int depth_ = 0;
    bool obscuredMenu_ = false;
};

}  // namespace quillon
