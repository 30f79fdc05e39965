#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace quillon {

// Small pieces the about, coin and feedback screens are built of.

// The font of panelText: "HanSans" at a base size (scaled here) and weight.
QFont panelFont(double baseSize, int weight = 400);
// A transparent plain-text label in "HanSans" at a base size (scaled here) and colour.
QLabel* panelText(const QString& text, double baseSize, QColor color, int weight = 400);
// A panelText label on a rounded ground (a badge, a tag), with room around the text.
QLabel* panelPill(const QString& text, double baseSize, QColor color, QColor ground, int radius,
                  QMargins padding);
// A line one pixel high (or wide) in `color`.
QWidget* panelLine(QColor color, bool vertical = false);

// A plain-text label that runs `onTap` on a left release inside it, with the hand cursor.
class PanelTapLabel : public QLabel {
  public:
    PanelTapLabel(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onTap_;
};

// A picture of the image pack, or from an address through the window's HTTP port, drawn at a
// fixed logical size keeping its proportions; a failed load shows nothing.
class PanelPicture : public QWidget {
  public:
    PanelPicture(double width, double height, QWidget* parent = nullptr);
    void setPackImage(const std::string& name);
    void setAddress(const std::string& url);
    void setPixmap(QPixmap pixmap);
    bool hasPicture() const { return !pixmap_.isNull(); }
    void setOnTap(std::function<void()> onTap);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap pixmap_;
    std::function<void()> onTap_;
};

}  // namespace quillon
