#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/PCData/font.h"
#include "app/UI/common/inputs/filtered_line_edit.h"

namespace quillon {

class MyIconButton;

// The common parts of the two numeric steppers: the boxed input, its filters, the border that
// follows the focus, and the step operations. Values travel as text; owners parse them.
class StepperInputField : public QWidget {
    Q_OBJECT

  public:
    // The current text, "0" when the field is empty.
    QString getText() const;
    // One step up or down (the step buttons run them).
    void plusCallback();
    void lessCallback();
    // The border: the focus colour while the text has the keyboard focus.
    void resetBoxColor();

    FilteredLineEdit* field() const { return field_; }
    QColor boxColor() const { return boxColor_; }
    const QString& fallbackText() const { return fallback_; }
    int digits() const { return digits_; }
    double step() const { return step_; }

  protected:
    StepperInputField(QWidget* parent, std::function<void(const QString&)> onChanged);
    // A rebuild: the hint, decimals and step are taken again, then the colours.
    void configure(const QString& hintText, int digits, double step, std::optional<int> maxLength);
    // Replaces the text, caret at the end; reports it when asked.
    void apply(const QString& text, bool notify);
    // The longest text a step up may write; none for no limit.
    virtual std::optional<int> stepLimit() const = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void layoutParts() = 0;

    FilteredLineEdit* field_ = nullptr;
    std::function<void(const QString&)> onChanged_;
    QString fallback_;
    int digits_ = 0;
    double step_ = 0;
    QColor normalBoxColor_;
    QColor focusBoxColor_;
    QColor boxColor_;
    QColor btnNormalColor_;
    QColor btnFocusColor_;
};

struct BoxRBtnInputFieldOptions {
    QString hintText;
    std::optional<QString> initText;
    int digits = 0;
    std::function<void(const QString&)> onChanged;
    // Design units; the owners use 32 or 30.
    double height = 32;
    // 0 or less: one unit of the last decimal.
    double step = 0;
    bool showButtons = true;
    // Told, on each tap into the text, the window position of the control's top-left corner.
    std::function<void(QPoint)> onTapPosition;
    QString key;
};

// A numeric field with an up and a down arrow stacked at its right end; left-aligned text, at
// most 10 typed characters. The initial text is also the fallback value of the arrows.
class BoxRBtnInputField : public StepperInputField {
    Q_OBJECT

  public:
    using Options = BoxRBtnInputFieldOptions;
    static constexpr int kMaxLength = 10;

    explicit BoxRBtnInputField(Options options, QWidget* parent = nullptr);
    // The owner's rebuild with new options; the text stays.
    void setOptions(Options options);

    // Replaces the text and reports it.
    void updateText(const QString& text);
    // Empties the text; reports nothing.
    void clearText();

    MyIconButton* upButton() const { return up_; }
    MyIconButton* downButton() const { return down_; }

  protected:
    std::optional<int> stepLimit() const override { return kMaxLength; }
    void layoutParts() override;

  private:
    Options options_;
    QWidget* buttons_ = nullptr;
    MyIconButton* up_ = nullptr;
    MyIconButton* down_ = nullptr;
};
using BoxRBtnInputFieldState = BoxRBtnInputField;

struct BoxCenterInputFieldOptions {
    // The hint's look; LightFont at the default size in "HanSans" when absent.
    std::optional<TextStyle> hintTextStyle;
    // The step; 0 means one unit of the last decimal.
    double iBase = 0;
    std::optional<int> iMaxLength;
    // Tab passes the field by.
    bool skipTraversal = false;
    QString key;
};

// A numeric field between a minus button at its left and a plus button at its right, with the
// text centred. Its fallback value is always 0.
class BoxCenterInputField : public StepperInputField {
    Q_OBJECT

  public:
    using Options = BoxCenterInputFieldOptions;

    BoxCenterInputField(int digits, std::function<void(const QString&)> onChanged,
                        const QString& hintText, Options options = {}, QWidget* parent = nullptr);
    void setOptions(int digits, const QString& hintText, Options options);

    // Replaces the text; reports it only when notify is true.
    void updateText(const QString& text, bool notify);

    MyIconButton* minusButton() const { return minus_; }
    MyIconButton* plusButton() const { return plus_; }

  protected:
    std::optional<int> stepLimit() const override { return options_.iMaxLength; }
    void layoutParts() override;

  private:
    Options options_;
    MyIconButton* minus_ = nullptr;
    MyIconButton* plus_ = nullptr;
};
using BoxCenterInputFieldState = BoxCenterInputField;

struct BoxInputFieldOptions {
    QString hintText;
    std::optional<QString> initText;
    std::function<void(const QString&)> onChanged;
    std::optional<int> maxLength;
    // Typed text keeps only 0 to 9; otherwise every blank is dropped.
    bool numbersOnly = false;
    // Shown inside the field at its right end (the password fields' eye toggle).
    QWidget* suffixIcon = nullptr;
    // Shown as "•" characters.
    bool obscureText = false;
    bool enabled = true;
    QString key;
};

// A plain boxed text field: free text, digits only or a hidden password.
class BoxInputField : public QWidget {
    Q_OBJECT

  public:
    using Options = BoxInputFieldOptions;

    explicit BoxInputField(Options options, QWidget* parent = nullptr);
    void setEnabledState(bool enabled);
    void setObscureText(bool obscure);

    // Replaces the text and reports it when the owner gave a change callback.
    void updateText(const QString& text);
    QString text() const;

    FilteredLineEdit* field() const { return field_; }
    QColor outlineColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
    FilteredLineEdit* field_ = nullptr;
};
using BoxInputFieldState = BoxInputField;

}  // namespace quillon
