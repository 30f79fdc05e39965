#include "screenshot/screen_grab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace quillon::screenshot {
namespace {

QRectF deviceFrame(const ScreenFrame& screen) {
    const QRectF g = screen.geometry;
    return {g.x() * screen.ratio, g.y() * screen.ratio, g.width() * screen.ratio,
            g.height() * screen.ratio};
}

qreal areaOf(const QRectF& r) {
    return r.isEmpty() ? 0.0 : r.width() * r.height();
}

}  // namespace

std::optional<QString> grabRefusal(const QString& platformName) {
    if (platformName == QLatin1String("xcb") || platformName == QLatin1String("windows") ||
        platformName == QLatin1String("cocoa"))
        return std::nullopt;
    if (platformName.startsWith(QLatin1String("wayland")))
        return QStringLiteral(
            "Wayland does not let a program grab the screen, and no screen-capture portal is "
            "used here; start the terminal in an X11 session (or with QT_QPA_PLATFORM=xcb)");
    return QStringLiteral("the display platform \"%1\" has no screen that can be grabbed")
        .arg(platformName);
}

GrabResult PlatformScreenGrabber::grab() {
    GrabResult result;
    if (std::optional<QString> why = grabRefusal(QGuiApplication::platformName())) {
        result.failure = *why;
        return result;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qWarning(
            "running through XWayland: windows of Wayland programs may be missing from the "
            "picture");
    for (QScreen* screen : QGuiApplication::screens()) {
        QImage pixels = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (pixels.isNull()) {
            result.screens.clear();
            result.failure =
                QStringLiteral("the screen \"%1\" gave no picture").arg(screen->name());
            return result;
        }
        pixels.setDevicePixelRatio(1.0);
        result.screens.push_back({{screen->geometry(), screen->devicePixelRatio()}, pixels});
    }
    if (result.screens.empty()) result.failure = QStringLiteral("there is no screen to grab");
    return result;
}

std::optional<QRect> logicalFromDevice(const QRectF& device, std::span<const ScreenFrame> screens) {
    const ScreenFrame* holder = nullptr;
    for (const ScreenFrame& screen : screens)
        if (deviceFrame(screen).contains(device.center())) {
            holder = &screen;
            break;
        }
    if (!holder) {
        qreal most = 0.0;
        for (const ScreenFrame& screen : screens) {
            const qreal overlap = areaOf(deviceFrame(screen) & device);
            if (overlap > most) {
                most = overlap;
                holder = &screen;
            }
        }
    }
    if (!holder) return std::nullopt;
    const qreal r = holder->ratio;
    const QPoint topLeft(qRound(device.left() / r), qRound(device.top() / r));
    const QPoint bottomRight(qRound(device.right() / r), qRound(device.bottom() / r));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QImage composeSelection(std::span<const ScreenGrab> grabs, const QRect& selection) {
    qreal ratio = 0.0;
    for (const ScreenGrab& grab : grabs)
        if (grab.frame.geometry.intersects(selection)) ratio = std::max(ratio, grab.frame.ratio);
    if (ratio <= 0.0 || selection.isEmpty()) return {};
    QImage out(int(std::ceil(selection.width() * ratio)),
               int(std::ceil(selection.height() * ratio)), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ScreenGrab& grab : grabs) {
        const QRect part = grab.frame.geometry & selection;
        if (part.isEmpty()) continue;
        const qreal r = grab.frame.ratio;
        const QPointF inScreen = part.topLeft() - grab.frame.geometry.topLeft();
        const QPointF inSelection = part.topLeft() - selection.topLeft();
        painter.drawImage(QRectF(inSelection * ratio, QSizeF(part.size()) * ratio), grab.pixels,
                          QRectF(inScreen * r, QSizeF(part.size()) * r));
    }
    return out;
}

}  // namespace quillon::screenshot
