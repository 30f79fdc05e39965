/*
 * Shows pictures from the pack, from memory or from the network, and keeps downloaded ones in a
 * disk cache. Each source ends in setPicture or showError, which swap between a picture and an
 * optional error widget laid over the image; sizeHint and paintEvent work from whichever is there.
 * The cached variant adds a placeholder widget and goes through loadCachedPicture, which tries the
 * cache file before the network. Answers may arrive after the widget is gone, so the callbacks
 * check a QPointer before touching it.
 */
#include "app/UI/common/pictures/my_image.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Empty or undecodable bytes give a null pixmap, which the callers take as the sign of failure.
QPixmap decode(std::span<const std::uint8_t> bytes) {
    QPixmap picture;
    if (!bytes.empty()) picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    return picture;
}

// setParent hides a widget, so it has to be shown again. Later size changes reach it through
// MyImage::resizeEvent.
void fillChild(QWidget* host, QWidget* child) {
    if (!child) return;
    child->setParent(host);
    child->setGeometry(host->rect());
    child->show();
}

}  // namespace

// Without a fit, scaleDown applies. A 100 x 50 picture in a 40 x 40 box becomes 40 x 20 with
// contain or fitWidth and 80 x 40 with cover or fitHeight, so the result can be larger than the
// box.
QRectF fittedImageRect(QSizeF source, const QRectF& box, std::optional<BoxFit> fit,
                       Qt::Alignment alignment) {
    // Also keeps the divisions by the source's width and height below from dividing by zero.
    if (source.isEmpty() || box.isEmpty()) return {};
    QSizeF out = source;
    switch (fit.value_or(BoxFit::scaleDown)) {
        case BoxFit::fill:
            out = box.size();
            break;
        case BoxFit::contain:
            out = source.scaled(box.size(), Qt::KeepAspectRatio);
            break;
        case BoxFit::cover:
            out = source.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            break;
        case BoxFit::fitWidth:
            out = {box.width(), source.height() * box.width() / source.width()};
            break;
        case BoxFit::fitHeight:
            out = {source.width() * box.height() / source.height(), box.height()};
            break;
        case BoxFit::none:
            break;
        case BoxFit::scaleDown:
            // This fit never enlarges: a 20 x 10 picture in a 40 x 40 box keeps its size and,
            // centred, lands at (10, 15).
            if (source.width() > box.width() || source.height() > box.height())
                out = source.scaled(box.size(), Qt::KeepAspectRatio);
            break;
    }
    // Centred unless an edge is asked for: a result 80 wide in a box 40 wide starts at -20 and
    // loses the same on both sides. Of two opposite flags the right or bottom one wins, being
    // applied last.
    double x = box.left() + (box.width() - out.width()) / 2;
    double y = box.top() + (box.height() - out.height()) / 2;
    if (alignment & Qt::AlignLeft) x = box.left();
    if (alignment & Qt::AlignRight) x = box.right() - out.width();
    if (alignment & Qt::AlignTop) y = box.top();
    if (alignment & Qt::AlignBottom) y = box.bottom() - out.height();
    return {QPointF(x, y), out};
}

// An axis with a length is fixed, one without stays free and gets its length from sizeHint. The
// lengths are read from options_ because options has been moved from.
MyImage::MyImage(ImageOptions options)
    : options_(std::move(options)),
      width_(options_.scaleSize ? scaledLength(options_.width) : options_.width),
      height_(options_.scaleSize ? scaledLength(options_.height) : options_.height) {
    if (width_) setFixedWidth(static_cast<int>(std::lround(*width_)));
    if (height_) setFixedHeight(static_cast<int>(std::lround(*height_)));
}

MyImage* MyImage::asset(std::string_view name, ImageOptions options) {
    auto* image = new MyImage(std::move(options));
    // isContain has to be asked first: ImageMgr::pixmap answers an absent name with the fallback
    // picture, and the Qt resource would never be tried.
    if (ImageMgr::isContain(name)) {
        image->setPicture(ImageMgr::pixmap(name));
    } else {
        QPixmap resource(QStringLiteral(":/") + QString::fromUtf8(name.data(), name.size()));
        if (resource.isNull()) {
            LogUtils::e(fmt::format("MyImage: no asset {}", name));
            image->showError();
        } else {
            image->setPicture(resource);
        }
    }
    return image;
}

// The bytes are decoded before the return and not kept, so the caller may let go of them. The
// image has no parent yet; the caller or a layout has to adopt it.
MyImage* MyImage::memory(std::span<const std::uint8_t> bytes, ImageOptions options) {
    auto* image = new MyImage(std::move(options));
    QPixmap picture = decode(bytes);
    if (picture.isNull()) {
        image->showError();
    } else {
        image->setPicture(std::move(picture));
    }
    return image;
}

MyImage* MyImage::network(const std::string& url, ImageOptions options) {
    auto* image = new MyImage(std::move(options));
    // Asked before the request, so the result of fetch can be ignored below.
    if (!canFetch()) {
        LogUtils::e("MyImage: no fetcher for " + url);
        image->showError();
        return image;
    }
    QPointer<MyImage> guard(image);
    fetch(url, [guard, url](int status, std::vector<std::uint8_t> body) {
        if (!guard) return;
        // Any status but 200 counts as a failure, even if its body would decode.
        QPixmap picture = status == 200 ? decode(body) : QPixmap();
        if (picture.isNull()) {
            LogUtils::e(fmt::format("MyImage: {} failed ({})", url, status));
            guard->showError();
        } else {
            guard->setPicture(std::move(picture));
        }
    });
    return image;
}

MyImage* MyImage::image(QPixmap picture, double width) {
    // Only the width is given; sizeHint works out the height from the picture's proportions.
    auto* image = new MyImage({.fit = BoxFit::contain, .width = width, .smooth = false});
    image->setPicture(std::move(picture));
    return image;
}

// False means that no transport is registered and that done will not be called, so the caller has
// to deal with that case itself.
bool MyImage::fetch(const std::string& url, ImageDone done, bool showTip) {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) return false;
    http->request({.url = url, .showTip = showTip})
        .then([done = std::move(done)](const engine::Result<HttpTransport::Answer>& answer) {
            if (answer.ok()) done(answer->status, answer->body);
        });
    return true;
}

bool MyImage::canFetch() {
    return engine::PortRegistry::current().find<HttpTransport>() != nullptr;
}

void MyImage::setPicture(QPixmap picture) {
    picture_ = std::move(picture);
    // deleteLater keeps the error widget alive until control is back in the event loop; clearing
    // the pointer at once keeps sizeHint and showError from using it meanwhile.
    if (error_) error_->deleteLater();
    error_ = nullptr;
    // The size hint depends on the picture, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void MyImage::showError() {
    picture_ = {};
    // A repeated error keeps the error widget already there. Without a builder the image just
    // paints nothing.
    if (!error_ && options_.errorBuilder) {
        error_ = options_.errorBuilder();
        fillChild(this, error_);
    }
    update();
}

QSize MyImage::sizeHint() const {
    // A default QSizeF is -1 x -1. With no picture, no set lengths and no error widget the hint is
    // therefore an invalid size, which Qt takes as no recommendation.
    const QSizeF own = picture_.isNull() ? QSizeF() : picture_.deviceIndependentSize();
    double w = width_.value_or(own.width());
    double h = height_.value_or(own.height());
    // A 200 x 100 picture with a width of 50 gets a height of 100 * 50 / 200 = 25. The test for a
    // positive size also skips the case without a picture.
    if (width_ && !height_ && own.width() > 0) h = own.height() * *width_ / own.width();
    if (height_ && !width_ && own.height() > 0) w = own.width() * *height_ / own.height();
    if (error_ && picture_.isNull()) {
        const QSize e = error_->sizeHint();
        if (!width_) w = e.width();
        if (!height_) h = e.height();
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

void MyImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, options_.smooth);
    QPixmap shown = picture_;
    // Painting on the copy detaches it, so picture_ keeps its colours for the next paint. SourceIn
    // lays the colour over the picture's own but keeps its alpha. The block also ends the tint
    // painter before shown is drawn.
    if (options_.color) {
        QPainter tint(&shown);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shown.rect(), *options_.color);
    }
    const QRectF box = rect();
    // Placement uses logical units while the source rect further down is in pixels: a picture 48
    // pixels wide with a ratio of 2 counts as 24 wide here.
    const QRectF target =
        fittedImageRect(picture_.deviceIndependentSize(), box, options_.fit, options_.alignment);
    if (options_.repeat == ImageRepeat::noRepeat) {
        painter.drawPixmap(target, shown, QRectF(shown.rect()));
        return;
    }
    // Tiles start at the fitted place and repeat to the edges of the box along the chosen axes.
    const bool alongX = options_.repeat != ImageRepeat::repeatY;
    const bool alongY = options_.repeat != ImageRepeat::repeatX;
    const double w = target.width();
    const double h = target.height();
    painter.setClipRect(box);
    // Steps back by whole tiles until the start is at or before the box's edge. In a box from 0 to
    // 100, a tile 30 wide placed at 35 steps back ceil(35 / 30) = 2 tiles to -25, so tiles fall at
    // -25, 5, 35, 65 and 95, and the clip cuts the overhang.
    const double x0 =
        alongX ? target.left() - std::ceil((target.left() - box.left()) / w) * w : target.left();
    const double y0 =
        alongY ? target.top() - std::ceil((target.top() - box.top()) / h) * h : target.top();
    // Along an axis that does not repeat, the bound of start + 1 gives a single pass for a tile at
    // least one unit long.
    for (double y = y0; y < (alongY ? box.bottom() : y0 + 1); y += h) {
        for (double x = x0; x < (alongX ? box.right() : x0 + 1); x += w)
            painter.drawPixmap(QRectF(x, y, w, h), shown, QRectF(shown.rect()));
    }
}

void MyImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The error and placeholder widgets cover the image, so child widgets follow its full rect.
    for (QObject* child : children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) w->setGeometry(rect());
    }
}

// done can run before this returns, for an empty url, a cached picture or a missing transport, so
// callers must be ready for it at once. context must not be null, or the guard drops the fetched
// answer.
void loadCachedPicture(const std::string& url, const QString& folder, QObject* context,
                       std::function<void(QPixmap)> done, bool showTip) {
    if (url.empty()) {
        done({});
        return;
    }
    const QString path = MyCachedNetworkImage::cacheFile(folder, url);
    if (!path.isEmpty()) {
        QFile cached(path);
        if (cached.open(QIODevice::ReadOnly)) {
            QPixmap picture;
            if (picture.loadFromData(cached.readAll())) {
                done(std::move(picture));
                return;
            }
            // Falls through to a new fetch; a good answer then replaces this file.
            LogUtils::e("cached picture: unreadable cache file for " + url);
        }
    }
    QPointer<QObject> guard(context);
    const bool asked = MyImage::fetch(
        url,
        [guard, url, path, done](int status, std::vector<std::uint8_t> body) {
            if (!guard) return;
            QPixmap picture = status == 200 ? decode(body) : QPixmap();
            if (picture.isNull()) {
                LogUtils::e(fmt::format("cached picture: {} failed ({})", url, status));
                done({});
                return;
            }
            // Written whole or not at all, so a broken cache file never shows.
            if (!path.isEmpty()) {
                QDir().mkpath(QFileInfo(path).absolutePath());
                QSaveFile file(path);
                if (!file.open(QIODevice::WriteOnly) ||
                    file.write(reinterpret_cast<const char*>(body.data()),
                               static_cast<qint64>(body.size())) !=
                        static_cast<qint64>(body.size()) ||
                    !file.commit())
                    LogUtils::e("cached picture: cannot cache " + url);
            }
            done(std::move(picture));
        },
        showTip);
    // The callback holds its own copy of done, so this one can still be called; with no request
    // made, the copy never runs.
    if (!asked) {
        LogUtils::e("cached picture: no fetcher for " + url);
        done({});
    }
}

// Sends flag pictures to the configured host. "/x/de.png" and the built-in host followed by
// "x/de.png" both leave the path "x/de.png"; any other address keeps its own host and is only
// encoded.
std::string flagPictureAddress(const QString& flagUrl) {
    if (flagUrl.isEmpty()) return {};
    static const QString kBuiltIn = QStringLiteral("https://flash.quillon.example/");
    QString path;
    if (flagUrl.startsWith('/'))
        path = flagUrl.mid(1);
    else if (flagUrl.startsWith(kBuiltIn))
        path = flagUrl.mid(kBuiltIn.size());
    QString address = flagUrl;
    // A null path means that neither prefix matched.
    if (!path.isNull()) {
        QString host = QString::fromStdString(
            Config::GetInstance().getString("FlagImageHost", kBuiltIn.toStdString()));
        // path has lost its leading slash, so the host has to end with one.
        if (!host.endsWith('/')) host += '/';
        address = host + path;
    }
    return QUrl(address).toEncoded().toStdString();
}

MyCachedNetworkImage::MyCachedNetworkImage(std::string url, Options options, QWidget* parent)
    : MyImage({.fit = options.fit,
               .width = options.width,
               .height = options.height,
               .errorBuilder = options.errorWidget}),
      url_(std::move(url)),
      placeholderBuilder_(std::move(options.placeholder)) {
    setParent(parent);
    // May call loaded before it returns, so url_ and placeholderBuilder_ have to be set by now and
    // the placeholder can only be decided afterwards. Passing this as the context as well keeps a
    // late answer from reaching a deleted widget.
    loadCachedPicture(url_, options.cacheManager, this,
                      [this](QPixmap picture) { loaded(std::move(picture)); });
    // A picture from the cache shows at once, with no placeholder before it.
    if (picture().isNull() && !errorWidget() && placeholderBuilder_) {
        placeholder_ = placeholderBuilder_();
        fillChild(this, placeholder_);
    }
}

// An empty result, for want of a writable path or a folder, switches caching off in
// loadCachedPicture.
QString MyCachedNetworkImage::cacheFile(const QString& folder, const std::string& url) {
    const std::string& writable = GlobalStartup::getWritablePath();
    if (writable.empty() || folder.isEmpty()) return {};
    // The SHA-1 digest gives every url a name of 40 hex digits, so slashes and query characters
    // stay out of the file name and the same url finds the same file again.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(url), QCryptographicHash::Sha1);
    return QString::fromStdString(writable) + QStringLiteral("/") + folder + QStringLiteral("/") +
           QString::fromLatin1(digest.toHex());
}

void MyCachedNetworkImage::loaded(QPixmap picture) {
    if (picture.isNull()) {
        LogUtils::e("MyCachedNetworkImage: no picture for " + url_);
        // Without an error builder a placeholder already shown stays up after a failure.
        if (options().errorBuilder) {
            if (placeholder_) placeholder_->deleteLater();
            placeholder_ = nullptr;
            showError();
        }
        return;
    }
    // The placeholder covers the whole image and would hide the picture.
    if (placeholder_) placeholder_->deleteLater();
    placeholder_ = nullptr;
    setPicture(std::move(picture));
}

}  // namespace quillon
