#pragma once

#include <QColor>
#include <QLabel>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/UI/common/basics/layout_utils.h"

class QLayout;
class QScrollArea;

namespace quillon {

struct TextStyle;

// The side panels' vertical list: frameless, a 4-pixel bar, no horizontal bar, and the panel
// colour behind the content so the chart never shows through empty rows.
QScrollArea* sideScroll(QWidget* content);

// A one-line text in a style (the default text when none), at a fixed width when one is given.
class AlertLabel : public QLabel {
  public:
    AlertLabel(const QString& text, double width = 0, const TextStyle* style = nullptr,
               QWidget* parent = nullptr);
    void setColor(const QColor& color);
};

// A rectangular button: white on the accent colour, or plain on a border.
class AlertButton : public QWidget {
  public:
    AlertButton(const QString& text, bool accent, QSizeF size, std::function<void()> onTap,
                QWidget* parent = nullptr);
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString text_;
    bool accent_;
    std::function<void()> onTap_;
};

// The minus or plus square beside a number field.
class AlertStepButton : public QWidget {
  public:
    AlertStepButton(bool plus, std::function<void()> onTap, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool plus_;
    std::function<void()> onTap_;
};

// An icon-font glyph that runs an action on a click, with an optional tooltip.
class AlertIconButton : public QWidget {
  public:
    AlertIconButton(char32_t glyph, double size, std::function<void()> onTap,
                    const QString& tip = {}, QWidget* parent = nullptr);
    void setColor(std::optional<QColor> color);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    char32_t glyph_;
    std::function<void()> onTap_;
    std::optional<QColor> color_;
};

// A line one pixel high in the skin's line colour.
class AlertDivider : public QWidget {
  public:
    explicit AlertDivider(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace quillon
