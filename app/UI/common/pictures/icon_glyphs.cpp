/*
 * Turns icon code points into vector drawings and paints them through a small image cache. Each
 * drawing function works in 24-unit coordinates through a Pen, and kGlyphs maps code points to
 * those functions, while one contiguous range is computed as grids instead. IconGlyphs::paint fits
 * a square into the requested box and asks glyphLayer for an image, which is drawn only when no
 * cached one has the same code, size, pixel ratio and colour. The cache belongs to its thread, so
 * no locking is needed.
 */
#include "app/UI/common/pictures/icon_glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// Shapes in a 24 x 24 box; the painter is already scaled and coloured.
struct Pen {
    // Held by reference, so a composition mode set through it also affects later strokes and must
    // be put back.
    QPainter& p;
    QColor color;
    void stroke(const QPainterPath& path, double width = 2) const {
        // Both helpers set pen and brush each time, so strokes and fills can be mixed in any order
        // without leftover state. Widths are in design units and scale with the glyph.
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    void fill(const QPainterPath& path) const {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
    }
};

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        // A path that began with lineTo would draw an extra line from the origin (0, 0). The
        // result stays open; callers that need an outline close it themselves.
        if (first) {
            path.moveTo(pt);
        } else {
            path.lineTo(pt);
        }
        first = false;
    }
    return path;
}

QPainterPath circle(QPointF centre, double r) {
    QPainterPath path;
    path.addEllipse(centre, r, r);
    return path;
}

QPainterPath star(double outer, double inner) {
    QPainterPath path;
    // Ten vertices, 36 degrees apart, alternate between the outer and inner radius. The first
    // angle is -90 degrees, which is up because y grows downwards: with outer 8.5 the first point
    // is (12, 4). The lowest points reach only about y 19.4, so the centre sits at 12.5 rather
    // than 12 to balance the shape.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF pt(12 + r * std::cos(a), 12.5 + r * std::sin(a));
        if (i == 0) {
            path.moveTo(pt);
        } else {
            path.lineTo(pt);
        }
    }
    path.closeSubpath();
    return path;
}

// A chevron pointing in direction (dx, dy), centred at (cx, cy).
QPainterPath chevron(double cx, double cy, int dx, int dy, double size = 5) {
    // A horizontal direction wins and dy is then ignored. The arms span twice `size` across the
    // direction but only one `size` along it: chevron(12, 12, 1, 0) runs (9.5, 7), (14.5, 12),
    // (9.5, 17), with its tip half a `size` ahead of the centre.
    if (dx != 0)
        return polyline({{cx - dx * size / 2, cy - size},
                         {cx + dx * size / 2, cy},
                         {cx - dx * size / 2, cy + size}});
    return polyline({{cx - size, cy - dy * size / 2},
                     {cx, cy + dy * size / 2},
                     {cx + size, cy - dy * size / 2}});
}

void search(const Pen& pen) {
    pen.stroke(circle({10.5, 10.5}, 6));
    pen.stroke(polyline({{15, 15}, {20, 20}}), 2.4);
}

void checkOn(const Pen& pen) {
    pen.fill(circle({12, 12}, 9));
    // Clear erases the disc along the tick, so the background shows through the hole whatever its
    // colour. This is why a glyph needs its own layer: painted straight onto a widget, it would
    // erase what lies beneath.
    pen.p.setCompositionMode(QPainter::CompositionMode_Clear);
    pen.stroke(polyline({{7.5, 12.2}, {10.8, 15.3}, {16.5, 9}}), 2.2);
    // Back to the default mode, or anything drawn later with this painter would erase too.
    pen.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void checkOff(const Pen& pen) {
    pen.stroke(circle({12, 12}, 8.3), 1.5);
}

void cross(const Pen& pen) {
    pen.stroke(polyline({{6.5, 6.5}, {17.5, 17.5}}));
    pen.stroke(polyline({{17.5, 6.5}, {6.5, 17.5}}));
}

void caretDown(const Pen& pen) {
    QPainterPath path = polyline({{7, 10}, {17, 10}, {12, 15.5}});
    // Closing adds the edge from the bottom tip back to the first corner.
    path.closeSubpath();
    pen.fill(path);
}

void refresh(const Pen& pen) {
    QPainterPath arc;
    // Qt measures these angles anticlockwise from three o'clock. Starting at 60 and sweeping 290
    // ends at 350 degrees, which leaves a 70-degree gap at the upper right for the arrowhead.
    // Without arcMoveTo, the arc would be joined to the origin by a line.
    arc.arcMoveTo(QRectF(5, 5, 14, 14), 60);
    arc.arcTo(QRectF(5, 5, 14, 14), 60, 290);
    pen.stroke(arc);
    QPainterPath head = polyline({{19.5, 4.5}, {19.5, 10}, {14, 10}});
    pen.stroke(head);
}

void gear(const Pen& pen) {
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        // Each moveTo starts a separate subpath, so the eight teeth aren't joined to each other.
        // The first runs from (18.5, 12) to (21.5, 12), starting on the ring drawn below.
        teeth.moveTo(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a));
        teeth.lineTo(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
    }
    pen.stroke(teeth, 3);
    pen.stroke(circle({12, 12}, 6.5));
    pen.stroke(circle({12, 12}, 2.5), 1.8);
}

void trash(const Pen& pen) {
    pen.stroke(polyline({{5, 7}, {19, 7}}));
    pen.stroke(polyline({{9.5, 7}, {10, 4.5}, {14, 4.5}, {14.5, 7}}), 1.6);
    pen.stroke(polyline({{7, 7}, {8, 19.5}, {16, 19.5}, {17, 7}}));
    pen.stroke(polyline({{10.5, 10.5}, {10.5, 16}}), 1.4);
    pen.stroke(polyline({{13.5, 10.5}, {13.5, 16}}), 1.4);
}

void eye(const Pen& pen, bool open) {
    QPainterPath lid;
    lid.moveTo(3, 12);
    // A quadratic curve reaches only halfway to its control point: the lids peak at y 7.5 and
    // 16.5, not at 3 and 21.
    lid.quadTo(12, 3, 21, 12);
    lid.quadTo(12, 21, 3, 12);
    pen.stroke(lid, 1.8);
    pen.fill(circle({12, 12}, 2.8));
    // The closed form is the same eye with a slash over it, so both states line up when toggled.
    if (!open) pen.stroke(polyline({{5, 19}, {19, 5}}), 1.8);
}

// A padlock, its shackle shut or swung open.
void padlock(const Pen& pen, bool shut) {
    QPainterPath body;
    body.addRoundedRect(QRectF(5.5, 11, 13, 9), 1.5, 1.5);
    pen.stroke(body, 1.7);
    QPainterPath shackle;
    shackle.moveTo(8.5, 11);
    shackle.lineTo(8.5, 8);
    shackle.cubicTo(8.5, 3.5, 15.5, 3.5, 15.5, 8);
    // Shut, the right leg comes down to the body's top edge at y 11; open, it stops at y 8 and
    // leaves a gap of 3 units.
    if (shut) shackle.lineTo(15.5, 11);
    pen.stroke(shackle, 1.7);
    pen.stroke(polyline({{12, 14.5}, {12, 16.5}}), 1.7);
}

// Two columns of dots: a handle that drags what it belongs to.
void grip(const Pen& pen) {
    for (double x : {9.5, 14.5})
        for (double y : {7.0, 12.0, 17.0})
            pen.fill(circle({x, y}, 1.4));
}

void pencil(const Pen& pen) {
    QPainterPath body = polyline({{5, 19}, {5.8, 15.2}, {15.5, 5.5}, {18.5, 8.5}, {8.8, 18.2}});
    // The outline's last edge, from (8.8, 18.2) back to the point at (5, 19), comes from closing
    // the path.
    body.closeSubpath();
    pen.stroke(body, 1.7);
    pen.stroke(polyline({{13.5, 7.5}, {16.5, 10.5}}), 1.5);
}

void plusBox(const Pen& pen) {
    QPainterPath box;
    box.addRoundedRect(QRectF(4, 4, 16, 16), 2.5, 2.5);
    pen.stroke(box, 1.6);
    pen.stroke(polyline({{12, 8}, {12, 16}}));
    pen.stroke(polyline({{8, 12}, {16, 12}}));
}

void question(const Pen& pen) {
    pen.stroke(circle({12, 12}, 8.5), 1.6);
    QPainterPath hook;
    hook.moveTo(9.3, 9.6);
    hook.cubicTo(9.3, 6.5, 14.8, 6.5, 14.8, 9.6);
    // Both curves have a vertical tangent where they meet at (14.8, 9.6), so the hook bends there
    // without a corner.
    hook.cubicTo(14.8, 11.6, 12, 11.8, 12, 14);
    pen.stroke(hook, 1.7);
    pen.fill(circle({12, 16.9}, 1.1));
}

void info(const Pen& pen) {
    pen.stroke(circle({12, 12}, 8.5), 1.6);
    pen.stroke(polyline({{12, 11}, {12, 16.5}}), 1.9);
    // The dot stands above the bar here and below it in alert; the ring is the same in both.
    pen.fill(circle({12, 7.8}, 1.2));
}

void alert(const Pen& pen) {
    pen.stroke(circle({12, 12}, 8.5), 1.6);
    pen.stroke(polyline({{12, 7.5}, {12, 13}}), 1.9);
    pen.fill(circle({12, 16.3}, 1.2));
}

void trendLine(const Pen& pen) {
    pen.stroke(polyline({{4, 19}, {20, 19}}), 1.5);
    pen.stroke(polyline({{5, 15}, {10, 10}, {13.5, 13}, {19, 6}}), 1.9);
}

void undoArrow(const Pen& pen) {
    QPainterPath path;
    path.moveTo(8, 9);
    path.lineTo(15, 9);
    // The bend reaches x 19.5: a cubic covers three quarters of the way from its ends at 15 to
    // controls at 21.
    path.cubicTo(21, 9, 21, 19, 15, 19);
    path.lineTo(9, 19);
    pen.stroke(path, 1.9);
    pen.stroke(chevron(7.5, 9, -1, 0, 4.5), 1.9);
}

void shield(const Pen& pen) {
    QPainterPath path;
    path.moveTo(12, 3.5);
    path.lineTo(19, 6.5);
    path.cubicTo(19, 13, 16.5, 18, 12, 20.5);
    // Mirrors the right-hand curve about x 12, so a change to one side needs the same change on
    // the other.
    path.cubicTo(7.5, 18, 5, 13, 5, 6.5);
    path.closeSubpath();
    pen.stroke(path, 1.7);
    pen.stroke(polyline({{9, 12}, {11.3, 14.3}, {15.3, 9.8}}), 1.7);
}

void arrowUp(const Pen& pen) {
    pen.stroke(polyline({{12, 19}, {12, 5.5}}));
    // The tip lands at y 5.75, just under the shaft's upper end at 5.5, so the two strokes merge
    // into one point.
    pen.stroke(chevron(12, 8.5, 0, -1, 5.5));
}

void dragHandle(const Pen& pen) {
    for (double y : {8.0, 12.0, 16.0})
        pen.stroke(polyline({{6, y}, {18, y}}), 1.6);
}

// A bell with a plus beside it: a price alert to add, or the mark of one set.
void bellPlus(const Pen& pen) {
    QPainterPath bell;
    // The bell is drawn left of centre, from x 4 to 17, to leave the upper right corner free for
    // the plus.
    bell.moveTo(4, 17);
    bell.lineTo(5.5, 15);
    bell.lineTo(5.5, 10.5);
    bell.cubicTo(5.5, 6.5, 8, 4.5, 10.5, 4.5);
    bell.cubicTo(13, 4.5, 15.5, 6.5, 15.5, 10.5);
    bell.lineTo(15.5, 15);
    bell.lineTo(17, 17);
    bell.closeSubpath();
    pen.stroke(bell, 1.6);
    pen.stroke(polyline({{9, 19.5}, {12, 19.5}}), 1.6);
    pen.stroke(polyline({{19.5, 3.5}, {19.5, 9.5}}), 1.6);
    pen.stroke(polyline({{16.5, 6.5}, {22.5, 6.5}}), 1.6);
}

// Four arrows out of the middle: a line that can be dragged up and down.
void moveArrows(const Pen& pen) {
    pen.stroke(polyline({{12, 4}, {12, 20}}), 1.6);
    pen.stroke(polyline({{4, 12}, {20, 12}}), 1.6);
    // The four tips sit one unit inside the shaft ends: this one is at y 5, while the shaft starts
    // at 4.
    pen.stroke(chevron(12, 6.5, 0, -1, 3), 1.6);
    pen.stroke(chevron(12, 17.5, 0, 1, 3), 1.6);
    pen.stroke(chevron(6.5, 12, -1, 0, 3), 1.6);
    pen.stroke(chevron(17.5, 12, 1, 0, 3), 1.6);
}

// A stopwatch: an order that waits for its condition.
void stopwatch(const Pen& pen) {
    pen.stroke(circle({12, 13.5}, 7), 1.6);
    pen.stroke(polyline({{12, 13.5}, {12, 9.5}}), 1.6);
    pen.stroke(polyline({{10, 4}, {14, 4}}), 1.6);
    pen.stroke(polyline({{12, 4}, {12, 6.5}}), 1.6);
}

// A clock face with its hands at three: a time of day.
void clockFace(const Pen& pen) {
    pen.stroke(circle({12, 12}, 8.5), 1.6);
    pen.stroke(polyline({{12, 6.5}, {12, 12}, {17.5, 12}}), 1.6);
}

// A cross with an open middle: where a line order will be placed.
void placeMark(const Pen& pen) {
    for (const auto& [a, b] :
         {std::pair{QPointF(12, 3), QPointF(12, 9)}, std::pair{QPointF(12, 15), QPointF(12, 21)},
          std::pair{QPointF(3, 12), QPointF(9, 12)}, std::pair{QPointF(15, 12), QPointF(21, 12)}})
        pen.stroke(polyline({a, b}), 1.6);
    // The arms stop 3 units short of the centre on each side, so this dot stands clear of them.
    pen.fill(circle({12, 12}, 1.3));
}

// A grid of cols x rows cells: the chart-layout icons.
void layoutGrid(const Pen& pen, int cols, int rows) {
    QPainterPath path;
    path.addRect(QRectF(4, 5, 16, 14));
    // Counting starts at 1 because the frame already draws the outer edges. With three columns the
    // dividers fall at x 9.33 and 14.67; a single column or row adds none.
    for (int c = 1; c < cols; ++c)
        path.moveTo(4 + 16.0 * c / cols, 5), path.lineTo(4 + 16.0 * c / cols, 19);
    for (int r = 1; r < rows; ++r)
        path.moveTo(4, 5 + 14.0 * r / rows), path.lineTo(20, 5 + 14.0 * r / rows);
    pen.stroke(path, 1.3);
}

void buySell(const Pen& pen, bool buy) {
    pen.stroke(circle({12, 12}, 8.5), 1.6);
    // A positive dy points down on screen, so buy points up and sell points down.
    pen.stroke(chevron(12, 12, 0, buy ? -1 : 1, 4.5), 2);
}

void stats(const Pen& pen) {
    for (int i = 0; i < 3; ++i) {
        const double x = 7 + i * 5;
        // Smaller y means a taller bar: the tops at 11, 6 and 9 make the middle bar the tallest
        // and the left one the shortest.
        const double top = i == 1 ? 6 : (i == 0 ? 11 : 9);
        pen.stroke(polyline({{x, 19}, {x, top}}), 2.4);
    }
}

void magnify(const Pen& pen) {
    // Reuses the search lens, so the plus is centred on that circle's centre, (10.5, 10.5), and
    // must move with it.
    search(pen);
    pen.stroke(polyline({{8, 10.5}, {13, 10.5}}), 1.5);
    pen.stroke(polyline({{10.5, 8}, {10.5, 13}}), 1.5);
}

void signOut(const Pen& pen) {
    pen.stroke(polyline({{13, 5}, {6, 5}, {6, 19}, {13, 19}}), 1.7);
    pen.stroke(polyline({{10, 12}, {20, 12}}), 1.7);
    // The chevron's tip is at x 20, exactly where the shaft ends.
    pen.stroke(chevron(18, 12, 1, 0, 4), 1.7);
}

// A head over shoulders: the user's own page.
void person(const Pen& pen) {
    pen.stroke(circle({12, 8.5}, 3.8), 1.7);
    QPainterPath shoulders;
    shoulders.moveTo(5, 20);
    shoulders.cubicTo(5, 14.5, 19, 14.5, 19, 20);
    pen.stroke(shoulders, 1.7);
}

// A podium of three steps, the winner's in the middle: the rankings.
void podium(const Pen& pen) {
    pen.stroke(
        polyline(
            {{4, 20}, {4, 14}, {9, 14}, {9, 8}, {15, 8}, {15, 12}, {20, 12}, {20, 20}, {4, 20}}),
        1.6);
    pen.stroke(polyline({{12, 4}, {12, 6}}), 1.6);
}

void funnel(const Pen& pen) {
    // Repeating the first point closes the outline; the pen's round caps hide the seam.
    pen.stroke(polyline({{4.5, 5.5},
                         {19.5, 5.5},
                         {13.5, 12.5},
                         {13.5, 18.5},
                         {10.5, 20},
                         {10.5, 12.5},
                         {4.5, 5.5}}),
               1.6);
}

// A month page: the frame, its two rings and a grid of days.
void monthPage(const Pen& pen) {
    QPainterPath frame;
    frame.addRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
    pen.stroke(frame, 1.6);
    pen.stroke(polyline({{8.5, 3.5}, {8.5, 7}}), 1.6);
    pen.stroke(polyline({{15.5, 3.5}, {15.5, 7}}), 1.6);
    pen.stroke(polyline({{4, 9.5}, {20, 9.5}}), 1.4);
    for (double y : {13.0, 16.5})
        for (double x : {8.0, 12.0, 16.0})
            pen.fill(circle({x, y}, 0.9));
}

using Draw = void (*)(const Pen&);

// Pairs a code point with a plain function pointer. Captureless lambdas convert to one, which lets
// the table be constexpr. Lookups scan from the front, so order matters only if a code is listed
// twice: the first entry wins.
struct Glyph {
    char32_t code;
    Draw draw;
};

// clang-format off
constexpr std::array kGlyphs{
    Glyph{0xE5B1, search},
    Glyph{0xE535, checkOn},
    Glyph{0xE537, checkOff},
    Glyph{0xE539, cross},
    Glyph{0xE52D, [](const Pen& p) { p.stroke(chevron(12, 12, 0, 1)); }},
    Glyph{0xE52F, [](const Pen& p) { p.stroke(chevron(12, 12, 0, -1)); }},
    Glyph{0xE530, [](const Pen& p) { p.stroke(chevron(12, 12, -1, 0)); }},
    Glyph{0xE52E, [](const Pen& p) { p.stroke(chevron(12, 12, 1, 0)); }},
    Glyph{0xE52C, caretDown},
    Glyph{0xE579, [](const Pen& p) { p.stroke(chevron(9.5, 12, -1, 0)); p.stroke(chevron(15, 12, -1, 0)); }},
    Glyph{0xE57D, [](const Pen& p) { p.stroke(chevron(9, 12, 1, 0)); p.stroke(chevron(14.5, 12, 1, 0)); }},
    Glyph{0xE543, [](const Pen& p) { p.stroke(chevron(12, 9, 0, -1)); p.stroke(chevron(12, 15, 0, -1)); }},
    Glyph{0xE5E1, [](const Pen& p) { p.stroke(chevron(12, 9, 0, 1)); p.stroke(chevron(12, 15, 0, 1)); }},
    Glyph{0xE575, arrowUp},
    Glyph{0xE5AD, refresh},
    Glyph{0xE57B, refresh},
    Glyph{0xE5C1, refresh},
    Glyph{0xE5A5, [](const Pen& p) { p.stroke(star(8.5, 3.6), 1.6); }},
    Glyph{0xE541, [](const Pen& p) { p.fill(star(8.5, 3.6)); }},
    Glyph{0xE551, gear},
    Glyph{0xE5B4, gear},
    Glyph{0xE53C, trash},
    Glyph{0xE536, [](const Pen& p) { eye(p, true); }},
    Glyph{0xE538, [](const Pen& p) { eye(p, false); }},
    Glyph{0xE5BC, [](const Pen& p) { eye(p, true); }},
    Glyph{0xE5BD, [](const Pen& p) { eye(p, false); }},
    Glyph{0xE5B9, [](const Pen& p) { padlock(p, true); }},
    Glyph{0xE5BA, [](const Pen& p) { padlock(p, false); }},
    Glyph{0xE5B7, trash},
    Glyph{0xE5BB, undoArrow},
    Glyph{0xE570, grip},
    Glyph{0xE583, [](const Pen& p) { eye(p, true); }},
    Glyph{0xE582, [](const Pen& p) { eye(p, false); }},
    Glyph{0xE5AE, pencil},
    Glyph{0xE54C, pencil},
    Glyph{0xE52A, plusBox},
    Glyph{0xE552, question},
    Glyph{0xE576, info},
    Glyph{0xE5C0, trendLine},
    Glyph{0xE5BE, undoArrow},
    Glyph{0xE5BF, undoArrow},
    Glyph{0xE5C2, shield},
    Glyph{0xE59E, [](const Pen& p) { buySell(p, true); }},
    Glyph{0xE5B5, [](const Pen& p) { buySell(p, false); }},
    Glyph{0xE5A2, stats},
    Glyph{0xE5B2, magnify},
    Glyph{0xE54F, signOut},
    Glyph{0xE54A, person},
    Glyph{0xE550, podium},
    Glyph{0xE54D, question},
    Glyph{0xE549, info},
    Glyph{0xE548, info},
    Glyph{0xE53A, alert},
    Glyph{0xE5AF, alert},
    Glyph{0xE547, dragHandle},
    Glyph{0xE532, stats},
    Glyph{0xE533, trendLine},
    Glyph{0xE52B, info},
    Glyph{0xE5A6, funnel},
    Glyph{0xE5C8, monthPage},
    // The chart's calendar mark under a bar with releases.
    Glyph{0xE531, monthPage},
    Glyph{0xE5A4, bellPlus},
    Glyph{0xE53F, moveArrows},
    Glyph{0xE56F, stopwatch},
    Glyph{0xE540, placeMark},
    // The go-to-date dialog's time field.
    Glyph{0xE5D0, clockFace},
};
// clang-format on

// The 23 chart-layout glyphs 0xE554..0xE56A: grids of growing cell counts.
constexpr char32_t kLayoutFirst = 0xE554;
// Inclusive. The range is tested before the table, so an entry added to kGlyphs with a code inside
// it would not be drawn.
constexpr char32_t kLayoutLast = 0xE56A;

// Drawn for a code that is neither in the table nor in the layout range.
void missing(const Pen& pen) {
    QPainterPath box;
    box.addRect(QRectF(6, 4, 12, 16));
    pen.stroke(box, 1.2);
}

}  // namespace

// Tells whether a code has a real drawing; paint accepts other codes too and shows the placeholder
// box for them. The two tests must match the ones glyphLayer uses to choose a drawing.
bool IconGlyphs::has(char32_t code) {
    if (code >= kLayoutFirst && code <= kLayoutLast) return true;
    return std::any_of(kGlyphs.begin(), kGlyphs.end(),
                       [code](const Glyph& g) { return g.code == code; });
}

namespace {

// The layer of one glyph at one size and colour. A chart draws the same few glyphs in every
// frame; drawing their shapes each time cost more than the rest of its legend.
QImage glyphLayer(char32_t code, double side, double ratio, const QColor& color) {
    // The first four fields are the cache key. Anything new that changes how a glyph looks must
    // join them, or stale images would be returned.
    struct Entry {
        char32_t code;
        double side;
        double ratio;
        QRgb rgba;
        QImage layer;
    };
    // Per thread: images are painted on the thread that uses them.
    thread_local std::vector<Entry> cache;
    const QRgb rgba = color.rgba();
    // Sizes are compared exactly, so even a tiny difference in side or ratio makes a new entry. A
    // linear scan is enough for a list this short.
    for (const Entry& e : cache)
        if (e.code == code && e.side == side && e.ratio == ratio && e.rgba == rgba) return e.layer;
    // Glyphs with erasing parts draw on a layer of their own so they erase only themselves.
    QImage layer(QSize(std::ceil(side * ratio), std::ceil(side * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before painting so the painter works in logical units. For side 16 at ratio 1.5 the
    // image is 24 pixels wide, yet the scale below is 16 / 24 and the 24-unit box still fills it.
    layer.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, so it must be cleared first.
    layer.fill(Qt::transparent);
    {
        // The block ends the painter before the image is shared with the cache and the caller.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 24.0, side / 24.0);
        const Pen pen{p, color};
        if (code >= kLayoutFirst && code <= kLayoutLast) {
            // Runs from 1 to 23 over the range.
            const int n = static_cast<int>(code - kLayoutFirst) + 1;
            // Picks a near-square grid with room for at least n cells. For n = 5, the root 2.24
            // rounds up to 3 columns and (5 + 2) / 3 gives 2 rows, so six cells are drawn; n = 1
            // gives the bare frame.
            const int cols = static_cast<int>(std::ceil(std::sqrt(n)));
            layoutGrid(pen, cols, (n + cols - 1) / cols);
        } else {
            const auto it = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                                         [code](const Glyph& g) { return g.code == code; });
            (it == kGlyphs.end() ? missing : it->draw)(pen);
        }
    }
    // A screen shows a few dozen glyph variants; beyond that the oldest make room.
    constexpr std::size_t kKept = 64;
    // Drops the entry added first, not the one used least recently, since a hit doesn't reorder
    // the list.
    if (cache.size() >= kKept) cache.erase(cache.begin());
    cache.push_back({code, side, ratio, rgba, layer});
    return layer;
}

}  // namespace

// Draws the glyph as a centred square on the shorter side of the box, so it is never stretched. A
// box 30 wide and 20 high gives side 20, starting 5 units in from the left.
void IconGlyphs::paint(QPainter& painter, char32_t code, const QRectF& box, const QColor& color) {
    const double side = std::min(box.width(), box.height());
    // An empty box would otherwise ask for an image with no pixels.
    if (side <= 0) return;
    // The target device's pixel ratio makes the layer match its real pixels, so icons stay sharp
    // on scaled screens.
    const QImage layer = glyphLayer(code, side, painter.device()->devicePixelRatioF(), color);
    const QPointF at(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.drawImage(QRectF(at, QSizeF(side, side)), layer);
}

}  // namespace quillon
