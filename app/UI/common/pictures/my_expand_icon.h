#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace quillon {

// The arrow at the end of an expansion header: turns half a turn in 200 ms as the panel opens.
class MyExpandIcon : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kDurationMs = 200;
    static constexpr double kSize = 14;
    // The arrow glyph of the application's icon font.
    static constexpr char32_t kGlyph = 58669;

    explicit MyExpandIcon(bool isExpanded, std::function<void(bool)> onPressed = {},
                          QWidget* parent = nullptr);

    void setExpanded(bool isExpanded);
    bool isExpanded() const { return _isExpanded; }
    // 0 when closed, 0.5 when open.
    double turns() const;
    bool animating() const { return _controller.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool _isExpanded;
    std::function<void(bool)> _onPressed;
    QVariantAnimation _controller;
};

}  // namespace quillon
