#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace quillon {

class MyMaterialButton;

// The small glyphs of the account pages.
enum class LoginGlyph { DropDown, EyeOpen, EyeClosed, Clear, Search, Close, Edit, Settings };

void paintLoginGlyph(QPainter& painter, const QRectF& box, LoginGlyph glyph, const QColor& color);

// A glyph that may be pressed: a hand cursor and its tap callback when it has one.
class LoginGlyphButton : public QWidget {
    Q_OBJECT

  public:
    LoginGlyphButton(LoginGlyph glyph, double baseSize, std::function<void()> onTap = {},
                     QWidget* parent = nullptr);

    LoginGlyph glyph() const { return _glyph; }
    void setGlyph(LoginGlyph glyph);
    void setColor(const QColor& color);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    LoginGlyph _glyph;
    QColor _color;
    std::function<void()> _onTap;
};

// A text link: the accent colour and a hand cursor while enabled, the light text colour while
// not; a click runs its callback only while enabled.
class LoginLink : public QLabel {
    Q_OBJECT

  public:
    LoginLink(const QString& text, double fontSize, std::function<void()> onTap,
              QWidget* parent = nullptr);

    void setActive(bool active);
    bool active() const { return _active; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void restyle();
    std::function<void()> _onTap;
    bool _active = true;
};

// A one-line input of the account pages: the hint, an underline that takes the accent colour
// while it has the focus, optional widgets at its right end and an Enter callback. A secret
// input shows "•" for each character, and while hidden its context menu offers paste and
// select-all only.
class LoginInput : public QLineEdit {
    Q_OBJECT

  public:
    explicit LoginInput(const QString& hint, QWidget* parent = nullptr);

    // Placed at the right end, inside the input, in the order added.
    void addTrailing(QWidget* widget);
    void setSecret(bool hidden);
    bool isSecret() const { return echoMode() == QLineEdit::Password; }
    void setOnEnter(std::function<void()> onEnter) { _onEnter = std::move(onEnter); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void placeTrailing();
    std::vector<QWidget*> _trailing;
    std::function<void()> _onEnter;
};

// A label in a text style of the Font tables.
QLabel* loginText(const QString& text, double fontSize, const QColor& color,
                  QWidget* parent = nullptr);

// A filled button with its text centred, named `name`; a width of 0 leaves the width free.
MyMaterialButton* loginButton(const QString& text, double fontSize, const QColor& fill,
                              const QColor& textColor, double width, double height,
                              std::function<void()> onPressed, const char* name);

}  // namespace quillon
