#pragma once

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/UI/common/controls/click_tracker.h"

namespace quillon {

struct LabelButtonOptions {
    // The pre-scaled font size; the default font size when absent.
    std::optional<double> fontSize;
    std::optional<char32_t> frontIcon;
    std::optional<char32_t> realIcon;
    // Design units, scaled.
    double iconSize = 16;
    // After each click: the link's top-left corner in window coordinates.
    std::function<void(QPoint)> onPosition;
};

// A text link with optional leading and trailing glyphs. Text and glyphs take the hover colour
// while the pointer is over the link or it has the keyboard focus. The whole row is scaled to cover
// the space its owner gives it.
class LabelButton : public QWidget {
  public:
    using Options = LabelButtonOptions;
    // The parts of the row at their own size, before the row is fitted to the control.
    struct Parts {
        QRectF frontIcon;
        QRectF text;
        QRectF realIcon;
        QSizeF size;
    };

    LabelButton(const QString& text, QColor normalColor, QColor hoverColor,
                std::function<void()> onTap, Options options = {}, QWidget* parent = nullptr);

    QColor textColor() const { return _textColor; }
    QColor iconColor() const { return _iconColor; }
    const QString& text() const { return _text; }
    Parts parts() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void _Hover();
    void _Exit();
    void _click();
    QFont _font() const;
    QString _text;
    QColor _normalColor;
    QColor _hoverColor;
    std::function<void()> _onTap;
    Options _options;
    QColor _textColor;
    QColor _iconColor;
    ClickTracker _clicks;
};

// How the labels of a LabelSelectorBtn are drawn.
enum class SelLabStyle { eFrameType, eFillType };
// "SelLabStyle.eFrameType", "SelLabStyle.eFillType".
std::string toString(SelLabStyle style);

// A row of equally wide labels, one of which is selected, like a segmented switch. The selection is
// kept by text, so owners that rebuild with the same labels keep the highlight; the label under the
// pointer is lit like the selected one.
class LabelSelectorBtn : public QWidget {
  public:
    LabelSelectorBtn(QStringList labels, std::function<void(int)> onChanged, double height = 24,
                     double gap = 8, SelLabStyle style = SelLabStyle::eFillType,
                     QWidget* parent = nullptr);

    // Replaces the labels, keeping the selected text.
    void setLabels(QStringList labels);
    const QStringList& labels() const { return _labels; }
    const std::optional<QString>& selectedText() const { return _selected; }
    int hoveredIndex() const { return _hovered; }
    bool isLit(int index) const;
    QRectF labelRect(int index) const;
    QColor fillColor(int index) const;
    std::optional<QColor> borderColor(int index) const;
    QColor textColor(int index) const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int _indexAt(QPointF pos) const;
    void _setHovered(int index);
    QStringList _labels;
    std::function<void(int)> _onChanged;
    double _height;
    double _gap;
    SelLabStyle _style;
    std::optional<QString> _selected;
    int _hovered = -1;
    int _pressedIndex = -1;
};

}  // namespace quillon
