/*
 * Shows the first of a list of pictures as a preview box and opens the photo browser over the
 * whole list on a click. The first entry decides the content: a network address gets an
 * ImageWidget, which falls back to a bundled logo when the address cannot be requested, and
 * another name is read from the image pack. The content is a plain child without a layout, so
 * resizeEvent stretches it over the box, while sizeHint derives the box from the picture count and
 * the window width.
 */
#include "app/UI/common/pictures/my_nine_picture.h"

#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/PCData/log_utils.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/pictures/my_photo_browser.h"

namespace quillon {
namespace {

bool isNetworkPicture(const QString& picture) {
    return picture.startsWith(QStringLiteral("http"));
}

// Whether an address can be asked for at all.
bool requestable(const std::string& url) {
    // Strict parsing rejects a malformed address instead of repairing it, and a relative or
    // host-less one fails here rather than as a request.
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           MyImage::canFetch();
}

}  // namespace

ImageWidget::ImageWidget(std::string url, double width, double height, QWidget* parent)
    : QWidget(parent), _url(std::move(url)) {
    MyImage* picture = nullptr;
    if (requestable(_url)) {
        picture = MyImage::network(_url, {.fit = BoxFit::fitWidth,
                                          .width = width,
                                          .height = height,
                                          .alignment = Qt::AlignTop | Qt::AlignHCenter});
    } else {
        // Without its query: picture addresses may carry tokens.
        const QString shown =
            QUrl(QString::fromStdString(_url)).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
        LogUtils::e("ImageWidget: cannot ask for " + shown.toStdString() + "; the logo stands in");
        _fallback = true;
        picture = MyImage::memory(ImageMgr::getFile(kFallback), {.width = width, .height = height});
    }
    _shown = picture;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
}

QSize ImageWidget::sizeHint() const {
    return _shown ? _shown->sizeHint() : QSize();
}

MyNinePicture::MyNinePicture(QStringList pictures, double height, double width, QWidget* parent)
    : QWidget(parent), _pictures(std::move(pictures)), _height(height), _width(width) {
    if (_pictures.isEmpty()) {
        // Nothing to preview: the box takes no room.
        QWidget::setVisible(false);
        // _content stays null on this path, which is why resizeEvent tests it; sizeHint answers 0
        // by 0 for the same empty list.
        return;
    }
    setCursor(Qt::PointingHandCursor);
    const QString& first = _pictures.front();
    if (isNetworkPicture(first)) {
        _content = new ImageWidget(first.toStdString(), _width, _height, this);
    } else {
        _content = MyImage::memory(ImageMgr::getFile(first.toStdString()), {.fit = BoxFit::cover});
        _content->setParent(this);
    }
    // Clicks on the picture belong to the preview.
    _content->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A side given as non-zero is used as it is. For a window 1020 wide a cell is 300 and the base
// 920: one picture gets 506 by 690, four get 615 by 615, five 920 by 615 and seven 920 by 920.
QSizeF MyNinePicture::boxSize(int n, double windowWidth, double height, double width) {
    const int rows = n < 4 ? 1 : (n < 7 ? 2 : 3);
    const double cell = (windowWidth - 120) / 3;
    const double base = windowWidth - 100;
    double h = height;
    if (h == 0) h = n == 1 ? base * 0.75 : rows * cell + 10 + (rows - 1) * 5;
    double w = width;
    if (w == 0) {
        if (n == 1) {
            w = base * 0.55;
        } else if (n == 4) {
            w = 15 + 2 * cell;
        } else {
            w = base;
        }
    }
    return {w, h};
}

QSize MyNinePicture::sizeHint() const {
    if (_pictures.isEmpty()) return {0, 0};
    const QWidget* host = window();
    const QSizeF box =
        boxSize(static_cast<int>(_pictures.size()), host ? host->width() : 0, _height, _width);
    return {static_cast<int>(std::lround(box.width())),
            static_cast<int>(std::lround(box.height()))};
}

void MyNinePicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_content) _content->setGeometry(rect());
}

void MyNinePicture::mousePressEvent(QMouseEvent* event) {
    // A press the tracker does not take goes on to the base class, so the parent can still receive
    // it.
    if (!_click.press(event)) QWidget::mousePressEvent(event);
}

void MyNinePicture::mouseReleaseEvent(QMouseEvent* event) {
    if (_click.release(event, rect())) showPhotoBrowser(this, _pictures);
}

}  // namespace quillon
