#pragma once

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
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

// A line of texts and links that wraps where the width ends: pieces go on from left to right,
// a piece that does not fit starts the next line, and a wrapping label wider than a whole line
// takes the line's width and the height it needs. Two pieces meet with a blank where a word of a
// script that writes blanks between words follows another one or its closing mark, and with
// none in Chinese.
class LoginFlow : public QLayout {
  public:
    explicit LoginFlow(QWidget* parent = nullptr);
    ~LoginFlow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Lays the pieces out in `rect` (placing them when `place`); the height they take.
    int arrange(const QRect& rect, bool place) const;
    int gapBefore(int index) const;
    std::vector<QLayoutItem*> _items;
};

// The texts of a page in the window's language: each is shown as it is bound, while the page is
// built (so that the layouts measure the text they will show), and again on every apply, when
// the language changes.
class LoginTexts {
  public:
    enum class Slot { Text, Hint, ToolTip };

    template <class W>
    W* bind(W* widget, std::function<QString()> text, Slot slot = Slot::Text) {
        _bound.push_back({widget, std::move(text), slot});
        show(_bound.back());
        return widget;
    }
    void apply() const;

  private:
    struct Bound {
        QPointer<QWidget> widget;
        std::function<QString()> text;
        Slot slot;
    };
    static void show(const Bound& bound);
    std::vector<Bound> _bound;
};

// A label in a text style of the Font tables.
QLabel* loginText(const QString& text, double fontSize, const QColor& color,
                  QWidget* parent = nullptr);

// A filled button with its text centred, named `name`; a width of 0 leaves the width free.
MyMaterialButton* loginButton(const QString& text, double fontSize, const QColor& fill,
                              const QColor& textColor, double width, double height,
                              std::function<void()> onPressed, const char* name);

}  // namespace quillon
