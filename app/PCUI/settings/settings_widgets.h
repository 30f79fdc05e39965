#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/PCData/font.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace quillon {

// The menu of a pop-up choice field: one row per choice, as wide as the field, floating below
// it; a click outside closes it, a row calls back with its position.
class ChoicePopup : public BasePopupPanel {
  public:
    // `pictures`, when given, names an image-pack picture per choice, shown before its text.
    ChoicePopup(const std::vector<QString>& choices, double rowWidth,
                std::function<void(int)> onChoose, const std::vector<std::string>& pictures = {});
    // Opens the menu below `field` (32 × the UI scale under its top).
    void openBelow(QWidget* field);
    int rows() const { return rows_; }

  private:
    int rows_ = 0;
    double rowWidth_;
    double rowHeight_;
};

// A field showing the current choice that opens its menu when tapped.
class ChoiceField : public QWidget {
  public:
    ChoiceField(QString current, std::vector<QString> choices, double width, QString tip,
                std::function<void(int)> onChoose, QWidget* parent = nullptr);
    const QString& current() const { return current_; }
    // An image-pack picture per choice, shown before the current choice and in the menu.
    void setPictures(std::vector<std::string> pictures);
    // The picture shown before the current choice, or an empty name.
    std::string currentPicture() const;
    // Null, and nothing shown, without choices.
    ChoicePopup* openMenu();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString current_;
    std::vector<QString> choices_;
    std::vector<std::string> pictures_;
    double width_;
    std::function<void(int)> onChoose_;
};

// One choice of a choice-button row: highlighted while current or under the pointer.
class ChoiceButton : public QWidget {
  public:
    ChoiceButton(QString text, bool current, std::function<void()> onTap, bool hoverLights = true,
                 QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool current() const { return current_; }
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString text_;
    bool current_;
    bool hover_ = false;
    bool hoverLights_;
    std::function<void()> onTap_;
};

// Building blocks the settings sections share.
namespace setting_ui {

QWidget* label(const QString& text, const TextStyle& style, QWidget* parent = nullptr);
// A 1 px line in the outline colour across the section.
QWidget* line();
// A section's frame: 24 px at the sides; with a title, the line, 14 px, the title and 8 px
// first and 16 px at the end.
QVBoxLayout* section(QWidget* host, const QString& title, bool framed);
// A label at the left and buttons at the right end, 14 px apart; `current` is highlighted.
// With a tip, an info icon follows the label 4 px on, and the tip shows above the two while
// the pointer rests on them.
QWidget* choiceRow(const QString& title, const std::vector<QString>& choices, int current,
                   const std::function<void(int)>& onChoose, bool hoverLights = true,
                   const QString& tip = {});
// The round check box with its label.
QWidget* checkRow(const QString& text, bool value, std::function<void(bool)> onChanged);

}  // namespace setting_ui

}  // namespace quillon
