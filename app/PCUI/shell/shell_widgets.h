#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/PCData/font.h"

namespace quillon {

// A text in a style of the font table, optionally in another colour or size.
QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent,
                    std::optional<QColor> color = std::nullopt,
                    std::optional<double> fontSize = std::nullopt);

// A widget that runs its tap on a left-button release inside it; it takes the press, so the
// screens below never see it.
class TapWidget : public QWidget {
  public:
    explicit TapWidget(std::function<void()> onTap, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onTap_;
};

// The panel colour, optionally framed: by a hairline with rounded corners, or by the outline the
// skin gives its dialogs (which parts a dialog from the bars around it in the day skin, where
// both are white).
class PanelGround : public QWidget {
  public:
    enum class Edge { none, rounded, outline };
    explicit PanelGround(QWidget* parent, Edge edge = Edge::none);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Edge edge_;
};

// A picture of the image pack in one colour; null when the pack lacks it.
QPixmap tintedPicture(const std::string& name, QColor color);

// Puts `next` in the place of `current` in `host`'s layout (the old one goes after the current
// event), or adds it when there is none yet.
void swapContent(QWidget* host, QWidget*& current, QWidget* next);

// From the next turn of the loop the window has no system frame: its own bar moves it.
void dropSystemFrame(QWidget* inside);

// A tappable box: a rounded fill (none when transparent), an optional glyph of the icon font and
// a text, or a picture of the image pack; lit in the hover colour under the pointer when one is
// given. The tap runs on the release inside the box.
class TapBox : public TapWidget {
  public:
    struct Look {
        QColor fill = Qt::transparent;
        std::optional<QColor> hover;
        QColor textColor;
        double radius = 0;
        double fontSize = 13;
        std::optional<char32_t> glyph;
        double glyphSize = 16;
        QColor glyphColor;
        // Drawn instead of the text when the image pack has it.
        std::string picture;
        Qt::Alignment align = Qt::AlignCenter;
        double padding = 0;
    };

    TapBox(QString text, Look look, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    // The width that shows the glyph and the whole text with the padding on both sides.
    int fullWidth() const;
    void setText(QString text) {
        text_ = std::move(text);
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont textFont() const;

    QString text_;
    Look look_;
};

}  // namespace quillon
