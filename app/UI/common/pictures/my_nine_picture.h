#pragma once

#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <string>

#include "app/UI/common/controls/click_tracker.h"

namespace quillon {

// A network picture that shows the application logo of the image pack instead when it cannot
// even be requested (no address or no way to fetch). A failure that arrives later leaves the
// space empty.
class ImageWidget : public QWidget {
  public:
    static constexpr const char* kFallback = "img/logo.png";

    // Width and height in design units (scaled by the picture control).
    ImageWidget(std::string url, double width, double height, QWidget* parent = nullptr);

    bool showsFallback() const { return _fallback; }
    QWidget* shown() const { return _shown; }
    const std::string& url() const { return _url; }

    QSize sizeHint() const override;

  private:
    std::string _url;
    bool _fallback = false;
    QPointer<QWidget> _shown;
};

// The picture preview of a news item or message: a box showing the first picture (an address
// beginning "http" from the network, otherwise a picture of the image pack, covering the box);
// a click opens the photo browser over all of them. Hidden without pictures.
class MyNinePicture : public QWidget {
  public:
    // Sizes in logical pixels; 0 computes that side from the window width.
    MyNinePicture(QStringList pictures, double height = 0, double width = 0,
                  QWidget* parent = nullptr);

    // The preview box for n pictures in a window `windowWidth` wide.
    static QSizeF boxSize(int n, double windowWidth, double height, double width);

    const QStringList& pictures() const { return _pictures; }
    QWidget* content() const { return _content; }

    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QStringList _pictures;
    double _height;
    double _width;
    QWidget* _content = nullptr;
    ClickTracker _click;
};

}  // namespace quillon
