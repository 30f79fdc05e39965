#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "engine/async/future.h"

class QPlainTextEdit;

namespace quillon {

class MyTextButton;

// The dialog in which the text of a text or note drawing is typed: a multi-line field of at
// most 100 characters, "取消" (no result) and "确定" (the field's text). A click outside the
// panel closes it with no result.
class DrawToolTextInput : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMaxLength = 100;
    static constexpr double kWidth = 350;
    static constexpr double kHeight = 280;

    explicit DrawToolTextInput(const std::string& initial, QWidget* parent = nullptr);

    // Opens the dialog over the window of `context`, centred above a transparent barrier.
    static engine::Future<std::optional<std::string>> show(QWidget* context,
                                                           const std::string& initial);

    QPlainTextEdit* field() const { return field_; }
    MyTextButton* okButton() const { return ok_; }
    MyTextButton* cancelButton() const { return cancel_; }

  private:
    // Input beyond the limit is refused however it arrives (typed, pasted).
    void limitLength();

    QPlainTextEdit* field_ = nullptr;
    MyTextButton* ok_ = nullptr;
    MyTextButton* cancel_ = nullptr;
    QString accepted_;
};

}  // namespace quillon
