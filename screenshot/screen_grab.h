#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace quillon::screenshot {

// One screen as the capture sees it: its place on the desktop in logical pixels and how many
// device pixels make one logical pixel there.
struct ScreenFrame {
    QRect geometry;
    qreal ratio = 1.0;
};

// One screen's picture: `pixels` holds geometry × ratio device pixels.
struct ScreenGrab {
    ScreenFrame frame;
    QImage pixels;
};

struct GrabResult {
    std::vector<ScreenGrab> screens;
    // Empty when every screen was grabbed; otherwise what the user is told.
    QString failure;
};

class ScreenGrabber {
  public:
    virtual ~ScreenGrabber() = default;
    virtual GrabResult grab() = 0;
};

// Grabs every screen of the running display.
class PlatformScreenGrabber final : public ScreenGrabber {
  public:
    GrabResult grab() override;
};

// Why the platform of that name does not let a program grab the screen; none when it does.
std::optional<QString> grabRefusal(const QString& platformName);

// A rectangle in device pixels (each screen's logical frame times its ratio, as the terminal
// reports its areas) in logical pixels of the desktop, through the ratio of the screen that
// holds its centre, else of the screen it overlaps most; none when it lies on no screen.
std::optional<QRect> logicalFromDevice(const QRectF& device, std::span<const ScreenFrame> screens);

// The pixels of a logical rectangle of the desktop, taken from each screen's picture at that
// screen's ratio; the result has the highest ratio among the screens it covers.
QImage composeSelection(std::span<const ScreenGrab> grabs, const QRect& selection);

}  // namespace quillon::screenshot
