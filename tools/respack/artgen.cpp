// Draws the application's placeholder pictures: simple vector drawings of our own, one PNG (or
// JPEG) per name the screens ask the image pack for.
//
//   quillon_artgen <folder>      writes <folder>/img/...

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QString>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using Draw = std::function<void(QPainter&, QSizeF)>;

// One entry of the catalogue. It only describes a picture: build() fills the entries in, and
// nothing is painted until write() makes an image of `size` and hands `draw` a new painter on it.
struct Art {
    // Path under <folder>, with forward slashes and the extension. write() makes the folders it
    // names and picks the format from its ending: ".jpg" gives a JPEG, anything else a PNG.
    QString name;
    // In pixels. The same numbers reach `draw` as its QSizeF, so one drawing unit is one pixel
    // until the drawing scales the painter itself.
    QSize size;
    // Gets a painter of its own, so it may leave pen, brush, font, clip and transform changed.
    // Drawings that call one another on the same painter do share that state.
    Draw draw;
};

// Colours of the drawings: a neutral icon grey (screens tint most icons), the accent and a
// few companions.
const QColor kGrey(0x83, 0x88, 0x9A);
const QColor kAccent(0xFE, 0x72, 0x41);
const QColor kBlue(0x61, 0x7A, 0xF2);
const QColor kGreen(0x08, 0xA6, 0x8C);
const QColor kRed(0xD9, 0x4C, 0x58);
const QColor kGold(0xD3, 0xA5, 0x52);
// The panel and line colours come in day and dark pairs, chosen by the `dark` flag of the drawings
// below. They must be opaque enough to read on the backdrop() that screenMock() lays under them.
const QColor kDayPanel(0xFF, 0xFF, 0xFF);
const QColor kDarkPanel(0x19, 0x21, 0x2E);
const QColor kDayLine(0xE4, 0xE7, 0xED);
const QColor kDarkLine(0x2F, 0x3A, 0x4D);

// The round caps matter beyond looks: drawPoint() with this pen leaves a round dot as wide as the
// pen, which the list bullets, the warning sign and the question mark rely on. The width is in the
// painter's current units, so inside unit() a width of 2 becomes 4 pixels in a 48 pixel icon.
QPen pen(const QColor& c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Every icon drawing works in a 24 x 24 box scaled to the picture.
void unit(QPainter& p, QSizeF size) {
    // The shorter side decides, so the drawing is never stretched, and the rest is split evenly on
    // both sides. A 48 x 48 picture gets s = 2 and no offset; a 160 x 48 one would get s = 2 and
    // start at x = (160 - 48) / 2 = 56. The translation comes before the scale because it is
    // counted in pixels.
    const double s = std::min(size.width(), size.height()) / 24.0;
    p.translate((size.width() - 24 * s) / 2, (size.height() - 24 * s) / 2);
    p.scale(s, s);
}

// Joins the points in order and leaves the path open; an empty list gives an empty path. Callers
// that want a joined last corner call closeSubpath() themselves. drawPath() fills even an open
// path when a brush is set, so a plain stroke needs an empty brush.
QPainterPath line(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
        // The first point must start the path: a lineTo() on an empty path would draw a stray line
        // from (0, 0).
        first ? path.moveTo(pt) : path.lineTo(pt);
        first = false;
    }
    return path;
}

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The start at
// -90 degrees puts a tip straight up, since y grows downwards. With centre (12, 12.8) and radii
// 9.5 and 4 the path starts at (12, 3.3) and its next corner is the notch near (14.35, 9.56).
QPainterPath starPath(QPointF c, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Centres one string in the box, and leaves its font and pen set on the painter. The size is in
// the painter's units, so under unit() it is scaled along with the drawing.
void text(QPainter& p, const QRectF& box, const QString& s, const QColor& c, double px,
          int weight = QFont::DemiBold) {
    QFont f;
    // The second family is there for the Chinese labels, whose characters the first one may lack.
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    // Fractions are cut off, and the floor of 1 keeps a tiny picture from asking for size 0, which
    // Qt does not accept.
    f.setPixelSize(std::max(1, static_cast<int>(px)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    p.setFont(f);
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, s);
}

// ---- icon symbols (24 x 24) ----

using Symbol = std::function<void(QPainter&, const QColor&)>;

// Turns a symbol, which knows only the 24 x 24 box and a colour, into a Draw for any picture size.
// The closure owns its copy of the symbol and the colour, as it runs long after build() has
// returned from adding it.
Draw icon(Symbol symbol, QColor color = kGrey) {
    return [symbol = std::move(symbol), color](QPainter& p, QSizeF size) {
        unit(p, size);
        symbol(p, color);
    };
}

void sClose(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2));
    p.drawLine(QPointF(7, 7), QPointF(17, 17));
    p.drawLine(QPointF(17, 7), QPointF(7, 17));
}

void sCloseCircle(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    // The disc is built from the red, green and blue of c with an alpha of its own, so the cross
    // stays readable on it in the same colour; an alpha carried by c is dropped here but kept by
    // the cross.
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 60));
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(pen(c, 1.8));
    p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
    p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
}

void sPlus(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void sPlusCircle(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 8), QPointF(12, 16));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
}

void sStar(QPainter& p, const QColor& c, bool filled) {
    p.setPen(pen(c, 1.5));
    // An unfilled star needs the explicit empty brush, or a brush left by an earlier drawing on
    // the same painter would fill it.
    p.setBrush(filled ? QBrush(c) : QBrush(Qt::NoBrush));
    // The centre lies below 12 because a five-pointed star reaches less far down than up: from
    // 12.8 the tip is at 3.3 and the two feet at about 20.5, so the figure's middle comes out near
    // 12.
    p.drawPath(starPath({12, 12.8}, 9.5, 4));
}

void sCheck(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.2));
    // No brush is set here, so this counts on the painter's brush being empty, as it is on a new
    // one.
    p.drawPath(line({{5.5, 12.5}, {10, 17}, {18.5, 7.5}}));
}

// The sign of dx or dy gives the direction, and dx wins if both are set. dx = 1 draws (9, 6), (15,
// 12), (9, 18), pointing right; dx = -1 mirrors it to the left. dy = 1 points down and -1 up. With
// both zero the figure falls flat into a horizontal line.
void sChevron(QPainter& p, const QColor& c, int dx, int dy) {
    p.setPen(pen(c, 2));
    p.setBrush(Qt::NoBrush);
    if (dx) {
        p.drawPath(line({{12 - dx * 3.0, 6}, {12 + dx * 3.0, 12}, {12 - dx * 3.0, 18}}));
    } else {
        p.drawPath(line({{6, 12 - dy * 3.0}, {12, 12 + dy * 3.0}, {18, 12 - dy * 3.0}}));
    }
}

void sClock(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.7));
    // The hands below are an open path, and a brush would fill the triangle between them.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    p.drawPath(line({{12, 7}, {12, 12}, {15.5, 14}}));
}

void sBars(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 2.6));
    p.drawLine(QPointF(6, 19), QPointF(6, 12));
    p.drawLine(QPointF(12, 19), QPointF(12, 6));
    p.drawLine(QPointF(18, 19), QPointF(18, 10));
}

void sPencil(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.7));
    p.setBrush(Qt::NoBrush);
    QPainterPath body = line({{5, 19}, {5.8, 15.2}, {15.5, 5.5}, {18.5, 8.5}, {8.8, 18.2}});
    body.closeSubpath();
    p.drawPath(body);
}

void sPerson(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 8.5), 4, 4);
    QPainterPath body;
    body.moveTo(4.5, 20);
    // The control points lie at 13.5 but the curve only climbs to about y = 15.1, while the head
    // ends at 12.5. That leaves the gap that separates head and shoulders, both being filled in
    // one colour.
    body.cubicTo(4.5, 13.5, 19.5, 13.5, 19.5, 20);
    body.closeSubpath();
    p.drawPath(body);
}

void sList(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.8));
    for (double y : {7.0, 12.0, 17.0}) {
        // With no length to draw, the pen's round cap alone makes the bullet, 1.8 across.
        p.drawPoint(QPointF(5.5, y));
        p.drawLine(QPointF(9, y), QPointF(19, y));
    }
}

void sExchange(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line({{5, 9}, {19, 9}}));
    p.drawPath(line({{15.5, 5.5}, {19, 9}, {15.5, 12.5}}));
    p.drawPath(line({{19, 15}, {5, 15}}));
    p.drawPath(line({{8.5, 11.5}, {5, 15}, {8.5, 18.5}}));
}

void sGrid(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(13, 4, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(4, 13, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(13, 13, 7, 7), 1.5, 1.5);
}

void sWarn(QPainter& p, const QColor& c) {
    QPainterPath tri = line({{12, 3.5}, {21, 19.5}, {3, 19.5}});
    tri.closeSubpath();
    p.setPen(pen(c, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tri);
    p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
    p.drawPoint(QPointF(12, 17));
}

void sBubble(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(3, 4, 13, 11));
    p.drawEllipse(QRectF(9, 9, 12, 10));
    // The eyes are white whatever c is, as they must stand out from the filled bubble. The same
    // holds for the ring and strokes of sCoin().
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(7.5, 9.5), 1.1, 1.1);
    p.drawEllipse(QPointF(11.5, 9.5), 1.1, 1.1);
}

void sRings(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9, 12), 5.5, 5.5);
    p.drawEllipse(QPointF(15, 12), 5.5, 5.5);
}

void sCoin(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.setPen(pen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    p.drawPath(line({{9.5, 9}, {12, 12}, {14.5, 9}}));
    p.drawLine(QPointF(12, 12), QPointF(12, 16));
    p.drawLine(QPointF(9.8, 13), QPointF(14.2, 13));
}

// Three finder squares and a 5 x 5 field of small modules in the fourth corner. The field starts
// at 14 and its modules are 1.4 wide, so it ends at 14 + 5 * 1.4 = 21, in line with the finder
// squares beside and above it.
void sQr(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (QPointF at : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)}) {
        // The three nested squares rely on the path's default odd-even filling: the outer ring of
        // 1.3 is filled, the next 1.1 stays clear and the middle square of 2.2 is filled again.
        // With winding fill the whole would be one solid square.
        QPainterPath finder;
        finder.addRect(QRectF(at, QSizeF(7, 7)));
        finder.addRect(QRectF(at + QPointF(1.3, 1.3), QSizeF(4.4, 4.4)));
        finder.addRect(QRectF(at + QPointF(2.4, 2.4), QSizeF(2.2, 2.2)));
        p.drawPath(finder);
    }
    // A fixed scatter of modules, the same on every build.
    const int bits[] = {0b10110, 0b01101, 0b11010, 0b00111, 0b10101};
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < 5; ++k) {
            // Bit k of a row is its column k, so the lowest bit is the leftmost module, and a row
            // reads mirrored against its binary literal. The shift binds tighter than the &, so no
            // brackets are needed.
            if (bits[r] >> k & 1) p.drawRect(QRectF(14 + k * 1.4, 14 + r * 1.4, 1.4, 1.4));
        }
    }
}

// The open form only turns the flap's lines upwards from the bottom edge; the closed one also
// carries a dot. Both keep the same body, so the two states line up when one picture replaces the
// other.
void sEnvelope(QPainter& p, const QColor& c, bool open) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 6.5, 17, 12), 1.5, 1.5);
    if (open) {
        p.drawPath(line({{3.5, 18.5}, {12, 11.5}, {20.5, 18.5}}));
    } else {
        p.drawPath(line({{3.5, 7}, {12, 13}, {20.5, 7}}));
        p.setPen(Qt::NoPen);
        // The dot is red whatever c is. Its centre and radius, 19.5 and 2.6, take it past the
        // envelope's corner but only to 22.1, inside the box.
        p.setBrush(kRed);
        p.drawEllipse(QPointF(19.5, 6), 2.6, 2.6);
    }
}

void sBell(QPainter& p, const QColor& c) {
    QPainterPath bell;
    bell.moveTo(6, 17);
    bell.lineTo(6, 11);
    bell.cubicTo(6, 4.5, 18, 4.5, 18, 11);
    bell.lineTo(18, 17);
    bell.closeSubpath();
    p.setPen(pen(c, 1.7));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bell);
    p.drawLine(QPointF(4.5, 17), QPointF(19.5, 17));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 180
    // degrees over another 180 this is the lower half, the clapper under the rim.
    p.drawArc(QRectF(10, 17.5, 4, 3), 180 * 16, 180 * 16);
}

void sHouse(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.7));
    p.setBrush(Qt::NoBrush);
    QPainterPath house = line({{4.5, 11}, {12, 4.5}, {19.5, 11}, {19.5, 19.5}, {4.5, 19.5}});
    house.closeSubpath();
    p.drawPath(house);
    p.drawRect(QRectF(10, 14, 4, 5.5));
}

void sCandles(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.4));
    p.setBrush(c);
    p.drawLine(QPointF(7, 4), QPointF(7, 20));
    p.drawRect(QRectF(5, 8, 4, 7));
    // The first candle is filled and the second hollow, so the brush has to be cleared between
    // them. The second wick is seen through its body.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(16, 3), QPointF(16, 18));
    p.drawRect(QRectF(14, 6, 4, 8));
}

void sLineChart(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line({{3.5, 17}, {9, 10.5}, {13, 14}, {20.5, 6}}));
}

void sArea(QPainter& p, const QColor& c) {
    // The first four points are those of sLineChart() and must stay equal to them, or the line
    // drawn on top leaves the edge of the area. The last two take the shape down to its floor at y
    // = 20.
    QPainterPath area = line({{3.5, 17}, {9, 10.5}, {13, 14}, {20.5, 6}, {20.5, 20}, {3.5, 20}});
    area.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 110));
    p.drawPath(area);
    // Drawn after the fill so that the line lies over it at full strength; it sets its own pen,
    // which the fill had switched off.
    sLineChart(p, c);
}

void sOhlc(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.6));
    // Each row holds x, top, bottom, open and close as y positions, so a smaller number is a
    // higher price. The first bar opens at 9 and closes at 15, a fall; the other two, 17 to 11 and
    // 12 to 6, rise. The left tick is the open, the right one the close.
    for (auto [x, top, bottom, open, close] :
         {std::array{6.0, 5.0, 18.0, 9.0, 15.0}, std::array{12.0, 8.0, 20.0, 17.0, 11.0},
          std::array{18.0, 4.0, 15.0, 12.0, 6.0}}) {
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
        p.drawLine(QPointF(x - 2.5, open), QPointF(x, open));
        p.drawLine(QPointF(x, close), QPointF(x + 2.5, close));
    }
}

// The kinds follow the order of the caption names in build(): 0 to 2 have their own case and 3,
// the close button, falls to the default.
void sWindow(QPainter& p, const QColor& c, int kind) {
    p.setPen(pen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
        case 0:  // minimise
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            break;
        case 1:  // maximise
            p.drawRect(QRectF(6.5, 6.5, 11, 11));
            break;
        case 2:  // restore
            p.drawRect(QRectF(6, 9, 9, 9));
            // The rear window is an open line that leaves out what the front square, from (6, 9)
            // to (15, 18), would hide.
            p.drawPath(line({{9, 9}, {9, 6}, {18, 6}, {18, 15}, {15, 15}}));
            break;
        default:
            sClose(p, c);
    }
}

// Two diagonal arrows: pointing out to the corners (maximise) or in to the middle (restore).
void sExpand(QPainter& p, const QColor& c, bool out) {
    p.setPen(pen(c, 1.7));
    p.setBrush(Qt::NoBrush);
    // Each head's tip and the run of its two arms away from it.
    const double tip = out ? 4.5 : 9.5;
    // A negative arm turns the head round. Outwards the first head is (4.5, 9.5), (4.5, 4.5),
    // (9.5, 4.5); inwards it is (9.5, 4.5), (9.5, 9.5), (4.5, 9.5). The shafts are the same in
    // both cases, only the end that carries the head changes.
    const double arm = out ? 5 : -5;
    p.drawPath(line({{tip, tip + arm}, {tip, tip}, {tip + arm, tip}}));
    p.drawPath(line({{4.5, 4.5}, {9.5, 9.5}}));
    // The second arrow is the first one turned half round the centre (12, 12): a tip at 4.5 has
    // its partner at 19.5, one at 9.5 at 14.5.
    const double far = 24 - tip;
    p.drawPath(line({{far, far - arm}, {far, far}, {far - arm, far}}));
    p.drawPath(line({{14.5, 14.5}, {19.5, 19.5}}));
}

void sFlag(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.6));
    p.drawLine(QPointF(6, 4), QPointF(6, 20));
    QPainterPath cloth = line({{6, 5}, {18, 5}, {15, 9}, {18, 13}, {6, 13}});
    cloth.closeSubpath();
    p.setBrush(c);
    p.drawPath(cloth);
}

void sPlay(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
    // The corners are placed so that their mean is (12, 12), the disc's centre; centring the
    // triangle's bounding box instead would make it look pushed to the left.
    QPainterPath tri = line({{9.5, 7.5}, {17, 12}, {9.5, 16.5}});
    tri.closeSubpath();
    p.setBrush(c);
    p.drawPath(tri);
}

void sQuestion(QPainter& p, const QColor& c) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    QPainterPath hook;
    hook.moveTo(9.3, 9.6);
    hook.cubicTo(9.3, 6.5, 14.8, 6.5, 14.8, 9.6);
    hook.cubicTo(14.8, 11.6, 12, 11.8, 12, 14);
    p.drawPath(hook);
    p.drawPoint(QPointF(12, 17));
}

void sMoon(QPainter& p, const QColor& c) {
    QPainterPath moon;
    moon.addEllipse(QPointF(12, 12), 8, 8);
    QPainterPath bite;
    bite.addEllipse(QPointF(16, 9), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The bite is cut out of the shape instead of being painted over it, so the picture stays
    // transparent there and the moon fits on any ground.
    p.drawPath(moon.subtracted(bite));
}

// Draws the sheet, then a sign for its content. Kinds 0 to 4 match the order of the notes names in
// build(), the default being the last of them; sLink() uses kinds 0 and 4 too, so renumbering
// touches both places.
void sDoc(QPainter& p, const QColor& c, int kind) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
    switch (kind) {
        case 0:  // text
            for (double y : {8.0, 11.5, 15.0})
                p.drawLine(QPointF(8, y), QPointF(16, y));
            break;
        case 1:  // picture
            p.drawPath(line({{7.5, 17}, {11, 12.5}, {13.5, 15}, {15, 13.5}, {16.5, 17}}));
            p.drawEllipse(QPointF(14.5, 8), 1.5, 1.5);
            break;
        case 2:  // link
            // Two half circles facing away from each other, the left one from 90 degrees and the
            // right one from -90, each over 180, with a bar between them for the chain link.
            p.drawArc(QRectF(7, 9, 6, 6), 90 * 16, 180 * 16);
            p.drawArc(QRectF(11, 9, 6, 6), -90 * 16, 180 * 16);
            p.drawLine(QPointF(10, 12), QPointF(14, 12));
            break;
        case 3:  // market
            p.drawPath(line({{7.5, 16}, {10.5, 12}, {13, 14}, {16.5, 8.5}}));
            break;
        default:  // video
            p.drawPath(line({{10, 9}, {15, 12}, {10, 15}, {10, 9}}));
    }
}

void sLink(QPainter& p, const QColor& c, int n) {
    // The seven support links: a home, a phone, a mail, a chat, a document, a play and a star.
    switch (n) {
        case 1:
            sHouse(p, c);
            break;
        case 2: {
            p.setPen(pen(c, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(7.5, 3.5, 9, 17), 2, 2);
            p.drawPoint(QPointF(12, 17.5));
            break;
        }
        case 3:
            sEnvelope(p, c, true);
            break;
        case 4:
            sBubble(p, c);
            break;
        case 5:
            sDoc(p, c, 0);
            break;
        case 6:
            sDoc(p, c, 4);
            break;
        // Takes 7, the star, and any other number as well.
        default:
            sStar(p, c, false);
    }
}

// A small filled anchor handle, as the tools show them on a selected drawing.
void handle(QPainter& p, const QColor& c, QPointF at) {
    // The tools draw handles between their own strokes, so the pen and the empty brush they set
    // have to come back; otherwise the shapes drawn after a handle would lose their outline and be
    // filled.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(at, 1.9, 1.9);
    p.restore();
}

// An open arrowhead at `tip`, pointing along the direction from `from`.
void arrowHead(QPainter& p, QPointF from, QPointF tip, double size = 4.5) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    // Two equal points give no direction, and the division below would be by zero, so nothing is
    // drawn.
    if (len <= 0) return;
    const QPointF u = d / len;
    // The unit vector across the arrow, used to spread the two arms by 0.7 of the size. From (12,
    // 12) to the tip (17, 12) with size 3 the arms start at (14, 14.1) and (14, 9.9). The head
    // uses the painter's current pen and expects an empty brush.
    const QPointF n(-u.y(), u.x());
    const QPointF back = tip - u * size;
    p.drawPath(line({back + n * (size * 0.7), tip, back - n * (size * 0.7)}));
}

// A block arrow pointing up, turned by `quarterTurns` clockwise.
void blockArrow(QPainter& p, const QColor& c, int quarterTurns) {
    p.save();
    // Moves the centre of the box to the origin, turns, and moves it back, so the arrow turns on
    // the spot. With y downwards a positive angle is clockwise: 1 gives the right arrow, 2 the
    // down one and 3 the left one.
    p.translate(12, 12);
    p.rotate(90.0 * quarterTurns);
    p.translate(-12, -12);
    QPainterPath arrow =
        line({{12, 4}, {19, 11.5}, {15, 11.5}, {15, 20}, {9, 20}, {9, 11.5}, {5, 11.5}});
    arrow.closeSubpath();
    p.setPen(pen(c, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.restore();
}

// The box of the position tools: the profit zone above (long) or below (short) the entry.
void positionBoxes(QPainter& p, const QColor& c, bool longSide) {
    // A small y is up, so the long side has its profit box at 4 to 11 and its loss box at 13 to
    // 20, and the short side swaps them. The entry line at 12 runs between the two in both cases.
    // Only the profit box is filled.
    const QRectF profit(4, longSide ? 4 : 13, 16, 7);
    const QRectF loss(4, longSide ? 13 : 4, 16, 7);
    p.setPen(pen(c, 1.4));
    QColor fill = c;
    fill.setAlphaF(0.35);
    p.setBrush(fill);
    p.drawRect(profit);
    p.setBrush(Qt::NoBrush);
    p.drawRect(loss);
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    const double mid = profit.center().y();
    // The arrow runs from the entry outwards through the profit box. For a long position mid is
    // 7.5 and the shaft goes from 9.5 up to 5.5; for a short one mid is 16.5 and it goes from 14.5
    // down to 18.5. The head's tip reaches half a unit further.
    p.drawLine(QPointF(12, mid + (longSide ? 2 : -2)), QPointF(12, mid + (longSide ? -2 : 2)));
    arrowHead(p, QPointF(12, mid + (longSide ? 2 : -2)), QPointF(12, mid + (longSide ? -2.5 : 2.5)),
              2.5);
}

// Two bounds and the span between them: two times side by side, or two prices one above the other.
void rangeMark(QPainter& p, const QColor& c, bool prices) {
    // Swaps the axes, so both marks share one set of numbers: at(5, 4) is the point (5, 4) for
    // times and (4, 5) for prices. `along` runs across the span, `across` along the bounds.
    const auto at = [prices](double along, double across) {
        return prices ? QPointF(across, along) : QPointF(along, across);
    };
    // The bounds take the pen the caller has set; only the span and its arrowheads get the thinner
    // one below.
    p.drawLine(at(5, 4), at(5, 20));
    p.drawLine(at(19, 4), at(19, 20));
    p.setPen(pen(c, 1.3));
    p.drawLine(at(7, 12), at(17, 12));
    arrowHead(p, at(12, 12), at(17, 12), 3);
    arrowHead(p, at(12, 12), at(7, 12), 3);
}

// One picture per kind of the drawing tools, by the kind's number, each showing its tool.
void sDrawTool(QPainter& p, const QColor& c, int kind) {
    p.setPen(pen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    QPen dashed = pen(c, 1.2);
    // The pattern is counted in pen widths, not in units: at a width of 1.2 a dash is 2.4 long and
    // so is the gap, of which the round caps take 0.6 at either end.
    dashed.setDashPattern({2, 2});
    // The pen of 1.6 and the empty brush set above hold for every case that does not replace them.
    // build() asks for numbers 0 to 32, of which 0 has no case and gets the default line.
    switch (kind) {
        case 1:  // horizontal line
            p.drawLine(QPointF(3, 12), QPointF(21, 12));
            handle(p, c, {12, 12});
            break;
        case 2:  // vertical line
            p.drawLine(QPointF(12, 3), QPointF(12, 21));
            handle(p, c, {12, 12});
            break;
        case 3:  // ray: from its first anchor through the second to the edge
            p.drawLine(QPointF(5, 18), QPointF(21, 5));
            handle(p, c, {5, 18});
            handle(p, c, {12.5, 12});
            break;
        case 4:  // arrow line
            p.drawLine(QPointF(4, 19), QPointF(19.5, 5.5));
            arrowHead(p, QPointF(4, 19), QPointF(19.5, 5.5));
            handle(p, c, {4, 19});
            break;
        case 5:  // polyline
            p.drawPath(line({{3.5, 17}, {9, 8}, {14, 15}, {20.5, 6}}));
            // The handles repeat the corner points of the path above; a corner moved there has to
            // be moved here too.
            for (const QPointF at :
                 {QPointF(3.5, 17), QPointF(9, 8), QPointF(14, 15), QPointF(20.5, 6)})
                handle(p, c, at);
            break;
        case 6:  // parallel lines
            p.drawLine(QPointF(3, 14), QPointF(17, 4));
            p.drawLine(QPointF(7, 20), QPointF(21, 10));
            handle(p, c, {3, 14});
            handle(p, c, {17, 4});
            handle(p, c, {7, 20});
            break;
        case 7: {  // polygon
            QPainterPath shape = line({{6, 5}, {18, 7}, {20.5, 16}, {11, 20}, {3.5, 13}});
            shape.closeSubpath();
            p.drawPath(shape);
            for (const QPointF at : {QPointF(6, 5), QPointF(18, 7), QPointF(20.5, 16),
                                     QPointF(11, 20), QPointF(3.5, 13)})
                handle(p, c, at);
            break;
        }
        case 8:  // circle (ellipse)
            p.drawEllipse(QPointF(12, 12), 8.5, 6.5);
            break;
        case 9:  // rectangle
            p.drawRect(QRectF(4, 6, 16, 12));
            break;
        case 10:  // rectangle without sides: its top and bottom, the span between dotted
            p.drawLine(QPointF(3, 6), QPointF(21, 6));
            p.drawLine(QPointF(3, 18), QPointF(21, 18));
            p.setPen(dashed);
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
            break;
        case 11:  // date range
            rangeMark(p, c, false);
            break;
        case 12:  // price range
            rangeMark(p, c, true);
            break;
        case 13:  // date and price range: a box with both spans
            p.setPen(pen(c, 1.2));
            p.drawRect(QRectF(4, 4, 16, 16));
            p.setPen(pen(c, 1.4));
            p.drawLine(QPointF(7, 12), QPointF(17, 12));
            arrowHead(p, QPointF(12, 12), QPointF(17, 12), 3);
            p.drawLine(QPointF(12, 17), QPointF(12, 7));
            arrowHead(p, QPointF(12, 12), QPointF(12, 7), 3);
            break;
        case 14:  // Fibonacci retracement: the levels across a move
            p.setPen(pen(c, 1.3));
            for (const double y : {4.0, 8.5, 11.5, 14.5, 20.0})
                p.drawLine(QPointF(3, y), QPointF(21, y));
            p.setPen(dashed);
            p.drawLine(QPointF(5, 20), QPointF(19, 4));
            break;
        case 15:  // Gann fan: rays from one corner
            for (const QPointF end :
                 {QPointF(8, 3), QPointF(14, 3), QPointF(21, 4), QPointF(21, 10), QPointF(21, 16)})
                p.drawLine(QPointF(3, 21), end);
            handle(p, c, {3, 21});
            break;
        case 16:  // left arrow
            blockArrow(p, c, 3);
            break;
        case 17:  // up arrow
            blockArrow(p, c, 0);
            break;
        case 18:  // right arrow
            blockArrow(p, c, 1);
            break;
        case 19:  // down arrow
            blockArrow(p, c, 2);
            break;
        case 20: {  // flag
            p.drawLine(QPointF(6, 3.5), QPointF(6, 20.5));
            QPainterPath cloth = line({{6, 4.5}, {19, 4.5}, {16, 8.5}, {19, 12.5}, {6, 12.5}});
            cloth.closeSubpath();
            p.drawPath(cloth);
            break;
        }
        case 21:  // text
            p.drawLine(QPointF(5, 5), QPointF(19, 5));
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(9, 19), QPointF(15, 19));
            break;
        case 22:  // anchored text: the text on a pin to its bar
            p.drawLine(QPointF(6, 4), QPointF(18, 4));
            p.drawLine(QPointF(12, 4), QPointF(12, 13));
            p.setPen(dashed);
            p.drawLine(QPointF(12, 15), QPointF(12, 19));
            handle(p, c, {12, 20.5});
            break;
        case 23:  // note: a sheet of lines
            p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
            p.setPen(pen(c, 1.2));
            // The last line of the note is shorter. Comparing doubles with == is exact here
            // because y takes its values straight from the literals of this list.
            for (const double y : {9.0, 12.5, 16.0})
                p.drawLine(QPointF(7.5, y), QPointF(y == 16.0 ? 13 : 16.5, y));
            break;
        case 24: {  // anchored note: the sheet points at its bar
            QPainterPath sheet =
                line({{4, 3.5}, {20, 3.5}, {20, 15}, {13, 15}, {9, 20.5}, {9, 15}, {4, 15}});
            sheet.closeSubpath();
            p.drawPath(sheet);
            p.setPen(pen(c, 1.2));
            p.drawLine(QPointF(7.5, 7.5), QPointF(16.5, 7.5));
            p.drawLine(QPointF(7.5, 11), QPointF(13.5, 11));
            break;
        }
        case 25: {  // price label: a tag pointing at its price
            QPainterPath tag = line({{3, 12}, {8, 6.5}, {21, 6.5}, {21, 17.5}, {8, 17.5}});
            tag.closeSubpath();
            p.drawPath(tag);
            p.setPen(pen(c, 1.2));
            p.drawLine(QPointF(11, 12), QPointF(18, 12));
            handle(p, c, {3, 12});
            break;
        }
        case 26:  // long position
            positionBoxes(p, c, true);
            break;
        case 27:  // short position
            positionBoxes(p, c, false);
            break;
        case 28:  // warning line
            p.drawLine(QPointF(3, 17), QPointF(21, 17));
            p.drawPath(line({{12, 3.5}, {17.5, 13}, {6.5, 13}, {12, 3.5}}));
            p.drawLine(QPointF(12, 7), QPointF(12, 9.5));
            break;
        case 29: {  // forecast: the bars so far, then the path ahead
            p.setPen(pen(c, 1.3));
            p.drawLine(QPointF(5, 7), QPointF(5, 19));
            p.drawRect(QRectF(3.5, 10, 3, 6));
            p.drawLine(QPointF(10, 5), QPointF(10, 16));
            p.drawRect(QRectF(8.5, 7, 3, 6));
            p.setPen(dashed);
            p.drawPath(line({{12, 10}, {16, 15}, {21, 5}}));
            handle(p, c, {21, 5});
            break;
        }
        case 30: {  // highlighter: a broad soft stroke
            QColor soft = c;
            // The alpha is set on the colour of a single stroked path, so the stroke has one even
            // tone even where its segments meet.
            soft.setAlphaF(0.45);
            p.setPen(QPen(soft, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(line({{4, 16}, {9, 10}, {14, 14}, {20, 7}}));
            break;
        }
        case 31:  // percentage: the move between two prices, in per cent
            p.drawLine(QPointF(3, 4), QPointF(10, 4));
            p.drawLine(QPointF(3, 20), QPointF(10, 20));
            p.setPen(pen(c, 1.3));
            p.drawLine(QPointF(6.5, 6), QPointF(6.5, 18));
            arrowHead(p, QPointF(6.5, 12), QPointF(6.5, 6), 2.5);
            p.drawEllipse(QPointF(14, 8), 1.8, 1.8);
            p.drawEllipse(QPointF(19.5, 16), 1.8, 1.8);
            p.drawLine(QPointF(20.5, 6.5), QPointF(13, 17.5));
            break;
        case 32: {  // extended parallel channel: two bounds, their middle and the band
            QColor band = c;
            band.setAlphaF(0.25);
            QPainterPath area = line({{3, 11}, {21, 3}, {21, 13}, {3, 21}});
            area.closeSubpath();
            // The band goes down first so that the bounds and the dashed middle lie on top of it.
            // fillPath() draws no outline, which leaves the band's two short ends open.
            p.fillPath(area, band);
            p.drawLine(QPointF(3, 11), QPointF(21, 3));
            p.drawLine(QPointF(3, 21), QPointF(21, 13));
            p.setPen(dashed);
            // Halfway between the bounds at either end: 11 and 21 give 16 on the left, 3 and 13
            // give 8 on the right.
            p.drawLine(QPointF(3, 16), QPointF(21, 8));
            break;
        }
        default:  // no tool of this number: a plain pencil line
            p.drawLine(QPointF(5, 19), QPointF(19, 5));
    }
}

// ---- larger pictures ----

QColor mix(const QColor& a, const QColor& b, double t) {
    // A straight blend of all four channels: t = 0 gives a, t = 1 gives b, and t has to stay
    // within that range. Alpha is blended as well, so mixing with Qt::transparent, which is black
    // with alpha 0, both fades and darkens a colour.
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// A soft diagonal gradient with two faint circles, in the day or the dark look.
Draw backdrop(bool dark, QColor accent = kBlue) {
    // The closure keeps copies of the flag and the accent. It covers the whole picture with an
    // opaque gradient, which makes it fit for a JPEG and as the ground of screenMock().
    return [dark, accent](QPainter& p, QSizeF size) {
        const QColor a = dark ? QColor(0x14, 0x19, 0x23) : QColor(0xF6, 0xF8, 0xFC);
        const QColor b = dark ? QColor(0x1C, 0x25, 0x38) : QColor(0xE6, 0xEC, 0xF8);
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillRect(QRectF(QPointF(), size), g);
        QColor soft = accent;
        soft.setAlpha(dark ? 40 : 34);
        p.setPen(Qt::NoPen);
        p.setBrush(soft);
        // The circles are measured by the shorter side and placed by both, so they stay round in
        // wide strips. In a 1280 x 800 picture the first has its centre at (1088, 160) and a
        // radius of 360; what passes the edge is cut off.
        const double r = std::min(size.width(), size.height());
        p.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.2), r * 0.45, r * 0.45);
        soft.setAlpha(dark ? 28 : 22);
        p.setBrush(soft);
        p.drawEllipse(QPointF(size.width() * 0.1, size.height() * 0.95), r * 0.35, r * 0.35);
    };
}

// The product mark: a rounded square with a stylised Q.
void mark(QPainter& p, const QRectF& box, const QColor& fill) {
    // Everything is measured by the side of the largest square that fits the box, centred in it,
    // so the mark keeps its shape in a box of any proportions.
    const double s = std::min(box.width(), box.height());
    const QRectF sq(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    p.setPen(Qt::NoPen);
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, fill);
    g.setColorAt(1, mix(fill, QColor(0xFE, 0x3D, 0x2A), 0.5));
    p.setBrush(g);
    p.drawRoundedRect(sq, s * 0.22, s * 0.22);
    p.setPen(pen(Qt::white, s * 0.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(sq.center(), s * 0.24, s * 0.24);
    // The tail of the Q starts inside the ring, at 0.1 of the side, and crosses it outwards to
    // 0.28 in both directions.
    p.drawLine(sq.center() + QPointF(s * 0.1, s * 0.1), sq.center() + QPointF(s * 0.28, s * 0.28));
}

Draw logoMark() {
    return [](QPainter& p, QSizeF size) { mark(p, QRectF(QPointF(), size), kAccent); };
}

// The mark followed by the product name.
Draw wordmark(QColor color, bool withMark = true) {
    return [color, withMark](QPainter& p, QSizeF size) {
        // Only the height sets the sizes; the width just gives the word its room. At 412 x 64 the
        // mark is 51.2 wide, and the word is centred in what is left from x = 64 at 32 pixels.
        // Without the mark it is centred in the whole picture. Nothing shrinks the word if the
        // picture is too narrow for it.
        const double h = size.height();
        double x = 0;
        if (withMark) {
            mark(p, QRectF(0, h * 0.1, h * 0.8, h * 0.8), kAccent);
            x = h;
        }
        text(p, QRectF(x, 0, size.width() - x, h), QStringLiteral("QUILLON"), color, h * 0.5,
             QFont::Bold);
    };
}

// The login form's corner picture: one low strip above the form's title, the mark and the word at
// its left, its right end left clear for the window's own caption buttons.
Draw cornerWordmark(QColor color) {
    return [color](QPainter& p, QSizeF size) {
        const double h = size.height();
        mark(p, QRectF(0, h * 0.1, h * 0.8, h * 0.8), kAccent);
        // The word's box ends at 0.6 of the width: at 542 x 64 it runs from 64 to about 325, and
        // the remaining part stays transparent.
        text(p, QRectF(h, 0, size.width() * 0.6 - h, h), QStringLiteral("QUILLON"), color, h * 0.5,
             QFont::Bold);
    };
}

Draw badge(QString label, QColor fill, QColor ink = Qt::white) {
    return [label, fill, ink](QPainter& p, QSizeF size) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const double r = size.height() * 0.25;
        // The one-pixel inset keeps the smoothed edge inside the picture.
        p.drawRoundedRect(QRectF(QPointF(), size).adjusted(1, 1, -1, -1), r, r);
        // A long label shrinks to the width.
        const double fit = 0.85 * size.width() / std::max<qsizetype>(1, label.size());
        text(p, QRectF(QPointF(), size), label, ink, std::min(size.height() * 0.62, fit));
    };
}

// The tour's explanation of one control: a framed bubble with its words, pointing up at the
// control it lies under.
// Where a tour bubble stands in its picture: the picture lies at its control's corner, over its
// top edge's middle or on its centre, and the bubble keeps to that spot, leaving the rest clear
// for the next bubble of the same step.
enum class Anchor { topLeft, topCentre, centre };

Draw callout(QString words, Anchor anchor) {
    return [words, anchor](QPainter& p, QSizeF size) {
        // The height kept free above the bubble for its arrow: 17.8 in a picture 89 high, 18 from
        // 90 upwards.
        const double tip = std::min(18.0, size.height() * 0.2);
        QFont f;
        f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
        // Measuring and drawing must use the same flags, or the words would wrap differently from
        // what was measured.
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        // At most 340 wide: the words wrap inside that and the bubble takes their size.
        const double wide = std::min(size.width() - 4, 340.0);
        // The room for the words alone. The 20 is the side padding of 10 twice; the 14 is the
        // padding of 6 twice plus 2 for the bottom edge. A picture of 287 x 89 leaves 263 x 57.2.
        const QRectF most(0, 0, wide - 20, size.height() - tip - 14);
        // The largest size up to 26 at which the words fit.
        int px = 26;
        QRectF need;
        for (; px > 9; --px) {
            f.setPixelSize(px);
            // Gives the size the wrapped words really take up, which may be larger than `most`;
            // that is how the loop sees that a size does not fit.
            need = QFontMetricsF(f).boundingRect(most, flags, words);
            if (need.width() <= most.width() && need.height() <= most.height()) break;
        }
        f.setPixelSize(px);
        // The padding takes 20 and 12 off again when the words are drawn, so the box leaves them 8
        // more than they measured in both directions, unless the caps hold it to the room there
        // is. The longest line therefore fits and wraps as it did in the loop.
        const QSizeF box(std::min(wide, need.width() + 28),
                         std::min(size.height() - tip - 2, need.height() + 20));
        // The bubble starts below the arrow's space, and 2 from the left edge so that its outline
        // is not cut off. The top centre anchor only changes x; the centre one replaces both and
        // needs no arrow.
        QPointF at(2, tip);
        if (anchor == Anchor::topCentre) at.setX((size.width() - box.width()) / 2);
        if (anchor == Anchor::centre)
            at = QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2);
        const QRectF bubble(at, box);
        QPainterPath shape;
        shape.addRoundedRect(bubble, 10, 10);
        if (anchor != Anchor::centre) {
            // At the top left the arrow sits 38 in, so its base from 26 to 50 keeps clear of the
            // rounded corner of 10.
            const double x = anchor == Anchor::topLeft ? bubble.left() + 38 : bubble.center().x();
            QPainterPath arrow;
            // The base lies 1 below the bubble's top edge so that the two shapes overlap. united()
            // then makes one outline of them, and no line is drawn between arrow and bubble.
            arrow.moveTo(x - 12, bubble.top() + 1);
            // The bubble's top is at `tip`, so this always comes to y = 2, just enough for the
            // outline's width at the picture's edge.
            arrow.lineTo(x, bubble.top() - tip + 2);
            arrow.lineTo(x + 12, bubble.top() + 1);
            shape = shape.united(arrow);
        }
        p.setPen(pen(kAccent, 2));
        p.setBrush(QColor(0x19, 0x21, 0x2E, 235));
        p.drawPath(shape);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(bubble.adjusted(10, 6, -10, -6), flags, words);
    };
}

// The analysis time bar's track: a faint area of a series running across the whole strip, so
// that stretched to any width it reads as the data the window is chosen from.
Draw analyseTrack() {
    return [](QPainter& p, QSizeF size) {
        // Inside this drawing `line` is the path, and hides the helper of that name.
        QPainterPath line;
        const int n = 48;
        for (int i = 0; i <= n; ++i) {
            const double x = size.width() * i / n;
            // The two waves add up to at most 0.34 either way, so v stays between 0.16 and 0.84
            // and the line never touches the top or bottom of the strip. With fixed waves and no
            // random part each run draws the same track.
            const double v = 0.5 + 0.22 * std::sin(i * 0.45) + 0.12 * std::sin(i * 1.7 + 1);
            const QPointF pt(x, size.height() * (1 - v));
            i == 0 ? line.moveTo(pt) : line.lineTo(pt);
        }
        // The area starts as a copy of the open line and is then closed along the bottom edge. The
        // line itself stays open, so that its stroke does not run down the sides.
        QPainterPath area = line;
        area.lineTo(size.width(), size.height());
        area.lineTo(0, size.height());
        area.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kGrey.red(), kGrey.green(), kGrey.blue(), 60));
        p.drawPath(area);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(kGrey.red(), kGrey.green(), kGrey.blue(), 150), 1.2));
        p.drawPath(line);
    };
}

// A drag handle of the time bar: an upright pill with three grip lines, on the skin's ground.
Draw dragHandle(bool dark) {
    return [dark](QPainter& p, QSizeF size) {
        const QRectF pill = QRectF(QPointF(), size).adjusted(2, 2, -2, -2);
        p.setPen(pen(kAccent, 2.5));
        p.setBrush(dark ? QColor(0x2F, 0x3A, 0x4D) : kDayPanel);
        // Half the width as radius makes the ends half circles: at 32 x 44 the pill is 28 x 40
        // with a radius of 14. A picture wider than high would not give this shape.
        p.drawRoundedRect(pill, pill.width() / 2, pill.width() / 2);
        p.setPen(pen(kAccent, 2));
        // The grip lines are 6 pixels apart whatever the size; only their length follows the
        // pill's width.
        for (double dy : {-6.0, 0.0, 6.0}) {
            const double y = pill.center().y() + dy;
            p.drawLine(QPointF(pill.left() + pill.width() * 0.32, y),
                       QPointF(pill.right() - pill.width() * 0.32, y));
        }
    };
}

Draw cityBadge(QString code, QColor fill) {
    return [code, fill](QPainter& p, QSizeF size) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(QPointF(), size).adjusted(1, 1, -1, -1));
        p.setBrush(QColor(255, 255, 255, 60));
        // Lightens the left half of the disc, from twelve o'clock anticlockwise over 180 degrees.
        // It goes over the fill and under the code.
        p.drawPie(QRectF(QPointF(), size).adjusted(1, 1, -1, -1), 90 * 16, 180 * 16);
        text(p, QRectF(QPointF(), size), code, Qt::white, size.height() * 0.36, QFont::Bold);
    };
}

Draw medal(int rank) {
    const QColor colors[] = {QColor(0xF5, 0xB9, 0x2E), QColor(0xB8, 0xC0, 0xCC),
                             QColor(0xCD, 0x8A, 0x55)};
    // Ranks count from 1: 1 is gold, 2 silver, 3 bronze, and 4 would be gold again. The rank must
    // not be below 1, as the index would turn negative.
    const QColor c = colors[(rank - 1) % 3];
    return [c, rank](QPainter& p, QSizeF size) {
        unit(p, size);
        p.setPen(Qt::NoPen);
        p.setBrush(mix(c, Qt::black, 0.2));
        // The ribbon comes first and reaches down to y = 11, while the disc starts at 8.5, so the
        // disc hides its lower end.
        QPainterPath ribbon = line({{8, 2}, {12, 9}, {16, 2}, {19, 2}, {14, 11}, {10, 11}, {5, 2}});
        ribbon.closeSubpath();
        p.drawPath(ribbon);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 15.5), 7, 7);
        // The text box is centred on the disc, at (12, 15.5). The 9 is in box units; a 58 pixel
        // picture scales it to about 22 pixels.
        text(p, QRectF(5, 8.5, 14, 14), QString::number(rank), Qt::white, 9, QFont::Bold);
    };
}

Draw spinnerFrame(int frame) {
    return [frame](QPainter& p, QSizeF size) {
        const QPointF c(size.width() / 2, size.height() / 2);
        const double r = std::min(size.width(), size.height()) * 0.36;
        // The full ring in a faint accent, as the track on which the bright arc runs.
        p.setPen(pen(QColor(0xFE, 0x72, 0x41, 40), r * 0.28));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
        // One turn in 30 frames; the arc's length breathes over the same period.
        const double start = -frame * 12.0;
        // The arc grows from 80 degrees at frame 0 to about 140 near frame 7 and shrinks to about
        // 20 near frame 22. Frame 30 has turned a full 360 degrees and is back at 80, so it looks
        // the same as frame 0.
        const double span = 80 + 60 * std::sin(frame * std::numbers::pi / 15);
        p.setPen(pen(kAccent, r * 0.28));
        // Sixteenths of a degree again; the negative angles make the arc run clockwise.
        p.drawArc(QRectF(c - QPointF(r, r), QSizeF(2 * r, 2 * r)), int(start * 16),
                  int(-span * 16));
    };
}

// A friendly empty box with a star: the empty-list picture.
Draw emptyList(bool dark) {
    return [dark](QPainter& p, QSizeF size) {
        const QColor body = dark ? QColor(0x2F, 0x3A, 0x4D) : QColor(0xE4, 0xE7, 0xED);
        const QColor edge = dark ? QColor(0x47, 0x4B, 0x59) : QColor(0xCE, 0xCF, 0xD9);
        const double w = size.width();
        const double h = size.height();
        p.setPen(Qt::NoPen);
        // The shadow is painted before the box, so that the box stands on it.
        p.setBrush(mix(body, Qt::transparent, 0.4));
        p.drawEllipse(QPointF(w / 2, h * 0.86), w * 0.36, h * 0.06);
        QPainterPath box = line({{w * 0.22, h * 0.42},
                                 {w * 0.78, h * 0.42},
                                 {w * 0.72, h * 0.82},
                                 {w * 0.28, h * 0.82}});
        box.closeSubpath();
        p.setBrush(body);
        p.setPen(pen(edge, w * 0.012));
        p.drawPath(box);
        p.drawLine(QPointF(w * 0.22, h * 0.42), QPointF(w * 0.14, h * 0.3));
        p.drawLine(QPointF(w * 0.78, h * 0.42), QPointF(w * 0.86, h * 0.3));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawPath(starPath({w / 2, h * 0.26}, w * 0.12, w * 0.05));
    };
}

// A cloud with a broken link: the no-network picture.
Draw noNetwork(bool dark) {
    return [dark](QPainter& p, QSizeF size) {
        const QColor body = dark ? QColor(0x2F, 0x3A, 0x4D) : QColor(0xE4, 0xE7, 0xED);
        const double w = size.width();
        const double h = size.height();
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        QPainterPath cloud;
        // The ellipses and the base overlap, and with the default odd-even filling the overlaps
        // would be holes in the cloud.
        cloud.setFillRule(Qt::WindingFill);
        cloud.addEllipse(QPointF(w * 0.38, h * 0.52), w * 0.18, w * 0.18);
        cloud.addEllipse(QPointF(w * 0.58, h * 0.45), w * 0.22, w * 0.22);
        cloud.addRoundedRect(QRectF(w * 0.2, h * 0.52, w * 0.62, h * 0.2), h * 0.1, h * 0.1);
        p.drawPath(cloud);
        p.setPen(pen(kAccent, w * 0.035));
        p.drawLine(QPointF(w * 0.36, h * 0.82), QPointF(w * 0.64, h * 0.3));
    };
}

// A small chart preview for the chart settings: candles on a grid, in the day or dark look.
Draw chartPreview(bool dark, int variant) {
    return [dark, variant](QPainter& p, QSizeF size) {
        const QRectF box(QPointF(), size);
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? kDarkPanel : kDayPanel);
        p.drawRoundedRect(box, 6, 6);
        p.setPen(pen(dark ? kDarkLine : kDayLine, 1));
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(0, size.height() * i / 4),
                       QPointF(size.width(), size.height() * i / 4));
        const int n = 12;
        const double step = size.width() / (n + 1);
        for (int i = 0; i < n; ++i) {
            // Everything about a candle follows from this phase, so a variant is the same endless
            // series seen from another place: candle 0 of variant 1 is candle 3 of variant 0.
            const double phase = (i + variant * 3) * 0.9;
            const double mid = size.height() * (0.5 + 0.25 * std::sin(phase));
            // Half the body's height, between 0.03 and 0.13 of the picture, so never zero or
            // negative. With the middle between 0.25 and 0.75 and a wick of 1.6 times this, the
            // candles stay inside the picture.
            const double body = size.height() * (0.08 + 0.05 * std::cos(phase * 1.7));
            const bool up = std::sin(phase * 1.3) > 0;
            // Red stands for a rise and green for a fall.
            const QColor c = up ? kRed : kGreen;
            const double x = step * (i + 1);
            p.setPen(pen(c, 1.2));
            p.drawLine(QPointF(x, mid - body * 1.6), QPointF(x, mid + body * 1.6));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRect(QRectF(x - step * 0.3, mid - body, step * 0.6, body * 2));
        }
        // Variants 1, 4, 7 and 10 of those build() asks for get the accent frame.
        if (variant % 3 == 1) {
            p.setPen(pen(kAccent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 5, 5);
        }
    };
}

// A mock of a screen area: panels and lines, for the guide pages.
Draw screenMock(bool dark, int variant) {
    return [dark, variant](QPainter& p, QSizeF size) {
        // Builds the backdrop's Draw and runs it at once on this painter. It covers the whole
        // picture, so it has to come first; it leaves a brush set, which is replaced below.
        backdrop(dark)(p, size);
        const double w = size.width();
        const double h = size.height();
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? kDarkPanel : kDayPanel);
        p.drawRoundedRect(QRectF(w * 0.06, h * 0.08, w * 0.88, h * 0.84), 10, 10);
        p.setBrush(kAccent);
        // The variant shows only in the length of this title bar: 0.2, 0.25 or 0.3 of the width
        // for the variants 0 to 2 in use.
        p.drawRoundedRect(QRectF(w * 0.1, h * 0.14, w * (0.2 + 0.05 * variant), h * 0.08), 4, 4);
        p.setBrush(dark ? kDarkLine : kDayLine);
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(w * 0.1, h * (0.3 + i * 0.14), w * (0.75 - i * 0.1), h * 0.06),
                              3, 3);
    };
}

Draw verticalGlow(QColor c) {
    return [c](QPainter& p, QSizeF size) {
        QLinearGradient g(0, 0, 0, size.height());
        // Both ends keep the red, green and blue of c and differ only in alpha, so the glow fades
        // out upwards without changing its hue.
        QColor top = c;
        top.setAlpha(0);
        QColor bottom = c;
        bottom.setAlpha(150);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(QRectF(QPointF(), size), g);
    };
}

Draw card(QColor from, QColor to) {
    return [from, to](QPainter& p, QSizeF size) {
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(QPointF(), size), 12, 12);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawEllipse(QPointF(size.width() * 0.9, size.height() * 0.1), size.height() * 0.6,
                      size.height() * 0.6);
    };
}

// Faint diagonal stripes, laid over the account cards.
Draw stripes() {
    return [](QPainter& p, QSizeF size) {
        p.setPen(pen(QColor(255, 255, 255, 40), 6));
        // A stripe moves as far to the right as it climbs, so the first must start one height left
        // of the picture to cover the top left corner. At 360 x 160 they run from x = -160 in
        // steps of 22.
        for (double x = -size.height(); x < size.width(); x += 22)
            p.drawLine(QPointF(x, size.height()), QPointF(x + size.height(), 0));
    };
}

// The slide puzzle, in the panel's logical units: a 300 x 160 scene with a gap and a piece
// strip as high as the scene. At slider offset kTargets[n] the strip's piece covers the gap.
constexpr double kTargets[] = {95, 230, 165};
// One entry per puzzle, with the same index as kTargets: 0 to 2. The top knob rises kKnob above
// this line and the body goes down kPieceSide, so the lowest piece ends at 84 + 44 = 128 of the
// scene's 160.
constexpr double kPieceTop[] = {70, 60, 84};
constexpr double kPieceSide = 44;
constexpr double kKnob = 8;
constexpr QSize kPuzzleScene(300, 160);
// The right knob is centred on the piece's right edge and sticks out by its radius, so a strip of
// 44 + 8 = 52 holds the whole piece. On the left nothing sticks out.
constexpr double kPieceStrip = kPieceSide + kKnob;
// The pictures are drawn at twice the logical size for sharp edges.
constexpr int kPuzzleResolution = 2;

// The piece with its left edge at x.
QPainterPath pieceShape(double x, int n) {
    const QRectF r(x, kPieceTop[n], kPieceSide, kPieceSide);
    QPainterPath path;
    // Winding fill joins the square and the two knobs; odd-even would leave holes where they
    // overlap. simplified() then drops the arcs inside the square, which the outline strokes in
    // puzzleBackground() and puzzlePiece() would otherwise show.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(r, 5, 5);
    path.addEllipse(QPointF(r.right(), r.center().y()), kKnob, kKnob);
    path.addEllipse(QPointF(r.center().x(), r.top()), kKnob, kKnob);
    return path.simplified();
}

// Depends on n alone and works in logical units, so the background and the piece get the very same
// scene. Anything random in here would make the piece differ from its surroundings once it covers
// the gap.
void puzzleScene(QPainter& p, int n) {
    const QSizeF size(kPuzzleScene);
    const QColor skies[] = {QColor(0x8E, 0xC5, 0xFC), QColor(0xFB, 0xC2, 0xA0),
                            QColor(0xA8, 0xE6, 0xCF)};
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, skies[n % 3]);
    sky.setColorAt(1, mix(skies[n % 3], Qt::white, 0.6));
    p.fillRect(QRectF(QPointF(), size), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(size.width() * (0.15 + 0.3 * n), size.height() * 0.2), 16, 16);
    for (int k = 0; k < 3; ++k) {
        QPainterPath hill;
        // Lower on the picture and darker with each k, so the nearer hill covers the one behind:
        // the bases lie at 88, 112 and 136. Each hill is closed along the bottom edge.
        const double base = size.height() * (0.55 + 0.15 * k);
        hill.moveTo(0, size.height());
        for (int i = 0; i <= 30; ++i) {
            const double x = size.width() * i / 30;
            hill.lineTo(x, base - size.height() * 0.12 * std::sin(i * 0.4 + k * 1.7 + n));
        }
        hill.lineTo(size.width(), size.height());
        p.setBrush(mix(QColor(0x3E, 0x7C, 0x59), Qt::black, 0.15 * k));
        p.drawPath(hill);
    }
}

Draw puzzleBackground(int n) {
    return [n](QPainter& p, QSizeF) {
        // The scene is laid out in logical units and the picture is twice as large, so the size
        // passed in is not needed. The scale has to come before anything is painted.
        p.scale(kPuzzleResolution, kPuzzleResolution);
        puzzleScene(p, n);
        p.setPen(pen(QColor(255, 255, 255, 200), 1));
        p.setBrush(QColor(0, 0, 0, 100));
        // Drawn at the same kTargets offset at which puzzlePiece() cuts its piece out.
        p.drawPath(pieceShape(kTargets[n], n));
    };
}

Draw puzzlePiece(int n) {
    return [n](QPainter& p, QSizeF) {
        p.scale(kPuzzleResolution, kPuzzleResolution);
        // Shifts the scene so that the piece's left edge falls on the strip's x = 0. It follows
        // the scale and so counts logical units. A strip moved right by kTargets[n] therefore lies
        // exactly over the gap, and since y is not shifted the strip has to be as high as the
        // scene.
        p.translate(-kTargets[n], 0);
        const QPainterPath shape = pieceShape(kTargets[n], n);
        // Only the scene within the shape is painted and the rest of the strip stays transparent.
        // The clip is lifted before the outline, half of whose width lies outside the shape.
        p.setClipPath(shape);
        puzzleScene(p, n);
        p.setClipping(false);
        p.setPen(pen(QColor(255, 255, 255, 230), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    };
}

// ---- the catalogue ----

struct Catalogue {
    // Written to disk in this order. Names are not checked for duplicates: the file of a later
    // entry would replace that of an earlier one.
    std::vector<Art> arts;
    void add(QString name, QSize size, Draw draw) {
        arts.push_back({std::move(name), size, std::move(draw)});
    }
    void icon(QString name, Symbol s, QColor c = kGrey, int side = 48) {
        // The :: is needed, as inside the struct the plain name means this method and not the
        // function that makes a Draw of a symbol.
        add(std::move(name), {side, side}, ::icon(std::move(s), c));
    }
    // A day and a dark variant: the dark one's name carries `darkSuffix` before ".png".
    void pair(const QString& stem, const QString& darkSuffix, QSize size,
              const std::function<Draw(bool dark)>& make) {
        // `make` is called here, once per look; only the two Draws it returns are kept.
        add(stem + ".png", size, make(false));
        add(stem + darkSuffix + ".png", size, make(true));
    }
};

// Collects the list without painting anything. Many names and symbols below stand in parallel
// arrays joined by index, so an entry added or moved in one array must be added or moved in its
// partner. The lambdas capture loop counters by value, because they run after the loops and this
// function have ended.
Catalogue build() {
    Catalogue c;
    // The ink colours for glyphs and words on the day and on the dark skin.
    const QColor dayInk(0x1B, 0x1D, 0x26);
    const QColor darkInk(0xD9, 0xD9, 0xD9);

    c.icon("img/close_02.png", sCloseCircle);
    c.icon("img/close_stock.png", sClose);
    c.icon("img/add.png", sPlus);
    c.icon("img/ic_add.png", sPlusCircle, dayInk);
    c.icon("img/ic_addD.png", sPlusCircle, darkInk);
    c.add("img/addFavLight.png", {200, 160}, emptyList(false));
    c.add("img/addFavDark.png", {200, 160}, emptyList(true));
    c.pair("img/noNet", "D", {200, 160}, noNetwork);
    c.add("img/analyse.png", {400, 24}, analyseTrack());
    c.icon("img/btnEdit_sel.png", sPencil, kAccent);
    // The position in this list is the kind passed to sWindow().
    const char* caption[] = {"captionMin", "captionMax", "captionRestore", "captionClose"};
    for (int k = 0; k < 4; ++k) {
        c.icon(QString("img/caption/%1.png").arg(caption[k]),
               [k](QPainter& p, const QColor& col) { sWindow(p, col, k); });
    }
    // The caption tints the title in its text colour: a mark of another colour would go flat, and
    // it is drawn 195 by 18, so the picture keeps that shape.
    c.add("img/caption/captionTitle.png", {390, 36}, wordmark(dayInk, false));
    c.add("img/capture_logo.png", {360, 102}, wordmark(kGrey, false));
    const Symbol chartTypes[] = {sCandles, sOhlc, sLineChart, sArea,
                                 [](QPainter& p, const QColor& col) {
                                     sCandles(p, col);
                                     p.setBrush(Qt::NoBrush);
                                 }};
    for (int i = 0; i < 5; ++i)
        c.icon(QString("img/chartType/chartType_%1.png").arg(i), chartTypes[i]);
    c.icon("img/chart_max.png", [](QPainter& p, const QColor& col) { sExpand(p, col, true); });
    c.icon("img/chart_min.png", [](QPainter& p, const QColor& col) { sExpand(p, col, false); });
    // The detail-panel tab at a single chart's right edge: a half pill the chart draws its
    // chevron on, half opaque, a tab and not a mark on the axis.
    c.add("img/expand.png", {32, 128}, [](QPainter& p, QSizeF size) {
        QPainterPath tab;
        const double r = size.width() * 0.5;
        // The rectangle is half a width wider than the picture, so its rounded right corners fall
        // outside and are cut off. At 32 wide the radius is 16 and the right rounding starts just
        // at x = 32, leaving a straight right edge.
        tab.addRoundedRect(QRectF(0, 0, size.width() + r, size.height()), r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kGrey.red(), kGrey.green(), kGrey.blue(), 170));
        p.drawPath(tab);
    });
    c.icon("img/clock.png", sClock);
    c.icon("img/closeM.png", sMoon);
    c.icon("img/coin.png", sCoin, kGold);
    c.add("img/connectBg.jpg", {1280, 800}, backdrop(true));
    c.add("img/corvelLogo.png", {56, 56}, logoMark());
    // The time bar's handles: the dark skin's, then the day skin's.
    c.add("img/dragRound.png", {32, 44}, dragHandle(true));
    c.add("img/dragRound2.png", {32, 44}, dragHandle(false));
    // By kind number, 1 (horizontal line) to 32 (extended parallel channel).
    for (int kind = 0; kind <= 32; ++kind) {
        c.icon(QString("img/drawTool/graphical_sel_%1.png").arg(kind),
               [kind](QPainter& p, const QColor& col) { sDrawTool(p, col, kind); });
    }
    c.icon("img/drawToolFlag.png", sFlag, kAccent);
    c.add("img/flags/defualt.png", {48, 48}, cityBadge("··", kGrey));
    c.add("img/flashRect.png", {64, 64}, verticalGlow(kAccent));
    c.add("img/futuTip1B.png", {48, 32}, badge(QStringLiteral("交"), kAccent));
    c.add("img/futuTip2B.png", {48, 32}, badge(QStringLiteral("稀"), kBlue));
    c.add("img/mainFutu.png", {48, 32}, badge(QStringLiteral("主"), kRed));
    c.add("img/new.png", {64, 24}, badge(QStringLiteral("NEW"), kRed));
    c.icon("img/futu_icon_0.png", sExchange, kBlue);
    c.icon("img/futu_icon_1.png", sExchange, kGreen);
    c.icon("img/ic_cooperation.png", sRings, kAccent);
    c.icon("img/ic_do.png", sCheck, kAccent);
    c.icon("img/ic_futu_sim.png", sCandles, kBlue);
    c.icon("img/ic_futu_sim2.png", sCandles, kAccent);
    c.icon("img/ic_layout.png", sGrid);
    c.icon("img/ic_warn.png", sWarn, kAccent);
    c.icon("img/ic_wechat.png", sBubble, QColor(0x2B, 0xB6, 0x4A));
    for (int r = 1; r <= 3; ++r)
        c.add(QString("img/icon_rank_%1.png").arg(r), {58, 58}, medal(r));
    c.icon("img/icons/Customer03.png", sBubble, kBlue);
    c.icon(
        "img/icons/Customer04.png", [](QPainter& p, const QColor& col) { sLink(p, col, 2); },
        kGreen);
    c.icon(
        "img/icons/Customer06.png", [](QPainter& p, const QColor& col) { sEnvelope(p, col, true); },
        kAccent);
    c.add("img/icons/coinBg.png", {376, 184},
          card(QColor(0xFF, 0xED, 0xBE), QColor(0xFF, 0xAE, 0x21)));
    for (int n = 1; n <= 7; ++n) {
        c.add(QString("img/icons/coinNum%1.png").arg(n), {48, 48},
              badge(QString::number(n), QColor(0xFF, 0xAE, 0x21)));
        c.add(QString("img/icons/coinNum%1D.png").arg(n), {48, 48},
              badge(QString::number(n), QColor(0x9C, 0x70, 0x45)));
    }
    c.pair("img/icons/getCoinBg", "D", {376, 80}, [](bool d) { return backdrop(d, kGold); });
    c.pair("img/icons/payCoinBg", "D", {376, 80}, [](bool d) { return backdrop(d, kAccent); });
    c.add("img/icons/payCoinBtn.png", {160, 48}, badge(QStringLiteral("¥"), kAccent));
    const Symbol dock[] = {sPerson, sList, sExchange};
    const char* dockNames[] = {"icAccount", "icOrder", "icTrade"};
    for (int k = 0; k < 3; ++k) {
        c.icon(QString("img/icons/%1.png").arg(dockNames[k]), dock[k], dayInk);
        c.icon(QString("img/icons/%1D.png").arg(dockNames[k]), dock[k], darkInk);
    }
    c.pair("img/icons/ic_aboutBg", "D", {408, 300}, [](bool d) { return backdrop(d); });
    // The colour's alpha affects only the coin's disc; sCoin() draws the ring and strokes in
    // opaque white.
    c.icon("img/icons/ic_coinBg.png", sCoin, QColor(255, 255, 255, 120), 88);
    c.add("img/icons/ic_logo.png", {96, 96}, logoMark());
    c.add("img/icons/ic_logoD.png", {96, 96}, logoMark());
    const char* kLine[] = {"bottomBg",   "chartBg", "colorBg", "colorSwap", "countdown", "dataBg",
                           "flashPoint", "kLineBg", "orderBg", "showKLine", "showSelect"};
    // The position in the list is the chart's variant, so inserting a name changes the pictures of
    // those after it.
    for (int k = 0; k < int(std::size(kLine)); ++k)
        c.add(QString("img/kLine/%1.png").arg(kLine[k]), {200, 120}, chartPreview(false, k));
    const char* kLinePairs[] = {"klineInfo",        "showBottomQuote", "showGrid",
                                "showTickPanel",    "showTradeLight",  "showTradePoint",
                                "tradeConfirmation"};
    for (int k = 0; k < int(std::size(kLinePairs)); ++k) {
        // Starts at variant 2, so these pairs show the same series as some of the single previews
        // above, at the same size.
        c.pair(QString("img/kLine/%1").arg(kLinePairs[k]), "D", {200, 120},
               [k](bool d) { return chartPreview(d, k + 2); });
    }
    // Only three variants exist, so screens 3 and 4 repeat the drawings of 0 and 1.
    for (int i = 0; i <= 4; ++i) {
        c.add(QString("img/layout/screen%1.png").arg(i), {88, 56}, screenMock(true, i % 3));
        c.add(QString("img/layout/screen%1_day.png").arg(i), {88, 56}, screenMock(false, i % 3));
    }
    const Symbol home[] = {
        sHouse, sCandles, sList, [](QPainter& p, const QColor& col) { sStar(p, col, false); },
        sBell,  sPerson,  sGrid};
    // Three states per entry of `home`: normal on the dark skin, normal on the day skin, and
    // selected in the accent, which serves both.
    for (int n = 0; n < 7; ++n) {
        c.icon(QString("img/left/homeIcon_%1.png").arg(n), home[n], kGrey);
        c.icon(QString("img/left/homeIcon_%1_day.png").arg(n), home[n], QColor(0x6C, 0x71, 0x80));
        c.icon(QString("img/left/homeIcon_%1_sel.png").arg(n), home[n], kAccent);
    }
    for (int n = 1; n <= 7; ++n) {
        c.icon(
            QString("img/link/corvel_%1.png").arg(n, 2, 10, QChar('0')),
            [n](QPainter& p, const QColor& col) { sLink(p, col, n); }, kAccent);
    }
    // 31 pictures for a turn of 30 frames; the last one closes the circle by showing the first
    // again.
    for (int f = 0; f <= 30; ++f)
        c.add(QString("img/loading/loading%1.png").arg(f), {96, 96}, spinnerFrame(f));
    c.add("img/loadingLeft.png", {480, 600}, screenMock(true, 1));
    c.add("img/loginBg.png", {800, 500}, backdrop(true, kAccent));
    c.add("img/loginTitle.png", {542, 64}, cornerWordmark(darkInk));
    c.add("img/loginTitle_day.png", {542, 64}, cornerWordmark(dayInk));
    c.add("img/logo.png", {48, 48}, logoMark());
    c.add("img/logo2.png", {160, 48}, wordmark(Qt::white, false));
    c.icon("img/actor.png", sPerson, kBlue, 96);
    c.pair("img/lso_bg", "D", {876, 112}, [](bool d) { return backdrop(d, kAccent); });
    c.icon("img/moveLeft.png", [](QPainter& p, const QColor& col) { sChevron(p, col, -1, 0); });
    c.icon("img/moveRight.png", [](QPainter& p, const QColor& col) { sChevron(p, col, 1, 0); });
    // In the order of the kinds of sDoc().
    const char* notes[] = {"notesContent", "notesImage", "notesLink", "notesMarket", "notesVideo"};
    for (int k = 0; k < 5; ++k) {
        c.icon(
            QString("img/%1.png").arg(notes[k]),
            [k](QPainter& p, const QColor& col) { sDoc(p, col, k); }, kAccent);
    }
    c.pair("img/notifyTitle", "D", {720, 120}, [](bool d) { return backdrop(d, kAccent); });
    const char* rankTabs[] = {"fxSpot", "shares", "cFu", "fFu", "gold"};
    const Symbol rankSymbols[] = {sExchange, sBars, sCandles, sLineChart, sCoin};
    for (int k = 0; k < 5; ++k) {
        // The symbols hold no words, so both language variants of a tab get the same picture under
        // two names.
        for (const char* lang : {"", "E"}) {
            c.icon(QString("img/rank/%1%2.png").arg(rankTabs[k], lang), rankSymbols[k], dayInk);
            c.icon(QString("img/rank/%1%2D.png").arg(rankTabs[k], lang), rankSymbols[k], darkInk);
        }
    }
    c.add("img/rank/ic_rank.png", {48, 48}, medal(1));
    c.add("img/rank/rankTitle.png", {412, 64}, wordmark(dayInk));
    c.add("img/rank/rankTitleD.png", {412, 64}, wordmark(darkInk));
    c.pair("img/rank/select", "D", {120, 84}, [](bool d) {
        // The inner lambda takes its own copy of d, since the outer one has returned by the time
        // the picture is drawn.
        return [d](QPainter& p, QSizeF size) {
            p.setPen(pen(kAccent, 3));
            p.setBrush(d ? QColor(0xFE, 0x72, 0x41, 40) : QColor(0xFE, 0x72, 0x41, 24));
            p.drawRoundedRect(QRectF(QPointF(), size).adjusted(2, 2, -2, -2), 8, 8);
        };
    });
    c.icon("img/read.png", [](QPainter& p, const QColor& col) { sEnvelope(p, col, true); });
    c.icon("img/unread.png", [](QPainter& p, const QColor& col) { sEnvelope(p, col, false); });
    c.icon("img/remLock01.png", sBell);
    c.icon("img/ScanCode.png", sQr, dayInk, 96);
    c.icon("img/account_0.png", sPerson, kBlue);
    c.icon("img/account_1.png", sPerson, kAccent);
    // The tour's six explanations, at the sizes the tour shows them.
    const struct {
        QSize size;
        Anchor anchor;
        const char* words;
    } showcase[] = {
        {{536, 378}, Anchor::topLeft, "顶部栏：切换图表布局，看各品种的最新报价，点“+”添加品种"},
        {{287, 89}, Anchor::topCentre, "图表工具栏：添加指标、画线和切换图表类型"},
        {{137, 109}, Anchor::topCentre, "品种标签：点击切换，悬停可关闭"},
        {{646, 240}, Anchor::topLeft, "自选列表：关注的品种都在这里，点击即可打开图表"},
        {{402, 554}, Anchor::centre, "图表区：滚轮缩放，拖动查看历史，右键打开更多功能"},
        {{570, 240}, Anchor::topLeft, "自选品种可置顶、删除，也可分组管理"},
    };
    for (int i = 0; i < 6; ++i) {
        // The array counts from 0, the file names from 1. The words are UTF-8 in the source and
        // are converted here.
        c.add(QString("img/showcase/showcase%1.png").arg(i + 1), showcase[i].size,
              callout(QString::fromUtf8(showcase[i].words), showcase[i].anchor));
    }
    c.icon("img/showcase/showcase_close.png", sCloseCircle, Qt::white);
    c.icon("img/showcase/showcase_close2.png", sClose, Qt::white);
    c.add("img/showcase/showcase_next.png", {160, 56}, badge(QStringLiteral("下一步"), kAccent));
    // The steps before the last say what the tour is, the last one that it is done.
    c.add("img/showcase/showcase_step1.png", {112, 68}, badge(QStringLiteral("新手引导"), kAccent));
    c.add("img/showcase/showcase_step2.png", {112, 68}, badge(QStringLiteral("引导完成"), kAccent));
    c.icon(
        "img/star01.png", [](QPainter& p, const QColor& col) { sStar(p, col, true); },
        QColor(0xCE, 0xCF, 0xD9));
    c.icon(
        "img/star02.png", [](QPainter& p, const QColor& col) { sStar(p, col, true); }, kGold);
    const std::pair<const char*, const char*> cities[] = {
        {"Beijing", "BJ"}, {"Newyork", "NY"},   {"London", "LD"},  {"Tokyo", "TK"},
        {"Sydney", "SY"},  {"Singapore", "SG"}, {"Hongkong", "HK"}};
    const QColor cityColors[] = {kRed,
                                 kBlue,
                                 QColor(0x3C, 0x4D, 0x8C),
                                 QColor(0xC8, 0x3C, 0x50),
                                 QColor(0x2A, 0x6F, 0xB0),
                                 QColor(0xD0, 0x45, 0x45),
                                 kAccent};
    for (int k = 0; k < 7; ++k) {
        // The first of the pair is the file name, the second the two letters on the badge; the
        // colour comes from the array above by the same index.
        c.add(QString("img/timeZone/%1.png").arg(cities[k].first), {48, 48},
              cityBadge(cities[k].second, cityColors[k]));
    }
    c.icon("img/toolsBar_1.png", sGrid);
    c.icon("img/toolsBar_2.png", sList);
    c.icon("img/top_help.png", sQuestion);
    c.icon("img/top_message.png", [](QPainter& p, const QColor& col) { sEnvelope(p, col, true); });
    c.icon("img/top_warning.png", sBell);
    c.icon("img/transaction/accountMark.png", sPerson, Qt::white);
    c.add("img/transaction/ic_futures_10.png", {430, 200}, card(kBlue, QColor(0x8A, 0x9C, 0xF6)));
    c.add("img/transaction/ic_futures_100.png", {430, 430}, backdrop(true));
    c.add("img/transaction/ic_futures_11.png", {200, 64},
          badge(QStringLiteral("期货开户"), kAccent));
    c.add("img/transaction/transaction_card_pattern.png", {360, 160}, stripes());
    c.add("img/updateBg1.png", {372, 64}, backdrop(false, kAccent));
    c.pair("img/updateBg2", "D", {372, 160}, [](bool d) { return backdrop(d, kAccent); });
    for (int n = 0; n < 3; ++n) {
        // Gives 600 x 320, and the piece's strip below 104 x 320. Both sizes come from the same
        // constants as the drawing, so a change of the scene or the resolution keeps them
        // together. The puzzle arrays hold three entries, which bounds n.
        c.add(QString("img/verifyBg%1.jpg").arg(n), kPuzzleScene * kPuzzleResolution,
              puzzleBackground(n));
        c.add(QString("img/verify%1.png").arg(n),
              QSize(int(kPieceStrip), kPuzzleScene.height()) * kPuzzleResolution, puzzlePiece(n));
    }
    c.icon("img/videoPlayIcon.png", sPlay, Qt::white, 96);
    return c;
}

// Paints one entry and stores it. Returns false if the file cannot be opened, encoded or put in
// place.
bool write(const QString& root, const Art& art) {
    QImage image(art.size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and most drawings leave parts of the picture untouched.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted and saved, as the pixels
        // are only sure to be complete after that.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        art.draw(p, QSizeF(art.size));
    }
    const QString path = root + QStringLiteral("/") + art.name;
    // The names contain folders. The result is not looked at: if a folder is missing, opening the
    // file fails next.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Writes to a temporary file that takes the real name only on commit(), so a failed run never
    // leaves half a picture under it.
    QSaveFile file(path);
    const bool jpeg = art.name.endsWith(QStringLiteral(".jpg"));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // JPEG has no alpha. Pixels a drawing left transparent would come out black, so a ".jpg" entry
    // must paint its whole area, as backdrop() and puzzleScene() do.
    const QImage out = jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    // commit() is reached only if the encoding worked; otherwise the temporary file is thrown away
    // with `file` and an existing picture stays as it was. The -1 leaves the PNG setting to Qt.
    return out.save(&file, jpeg ? "JPG" : "PNG", jpeg ? 88 : -1) && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object is made, which picks its platform then. The
    // offscreen one needs no display, so the tool can run in a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed for the fonts, though no event loop is run. It takes argc by reference and removes
    // the options Qt itself understands, so the check below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const Catalogue catalogue = build();
    for (const Art& art : catalogue.arts) {
        // Stops at the first failure with exit code 1; the pictures written before it stay in the
        // folder. Wrong usage gives 2 instead.
        if (!write(root, art)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(art.name));
            return 1;
        }
    }
    std::printf("artgen: %zu pictures in %s\n", catalogue.arts.size(), qPrintable(root));
    return 0;
}
