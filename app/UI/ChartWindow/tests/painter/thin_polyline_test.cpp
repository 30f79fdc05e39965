#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <random>
#include <vector>

#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"

namespace quillon {
namespace {

// How the painter stands when the lines are drawn.
struct ThinCase {
    const char* name;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    double width = 1;
    QPoint shift;
    // Empty: no clip.
    QRectF clip;
};

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A light panel with a filled bar across it, so that the lines blend over two colours.
QImage canvas(QImage::Format format) {
    QImage image(kWidth, kHeight, format);
    image.fill(QColor(0xF0, 0xF2, 0xF5));
    QPainter p(&image);
    p.fillRect(QRect(90, 30, 40, 180), QColor(0xD9, 0x4C, 0x58));
    return image;
}

void prepare(QPainter& p, const ThinCase& c) {
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c.shift);
    if (!c.clip.isEmpty()) p.setClipRect(c.clip);
}

QPen pen(const QColor& colour, double width) {
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Steep, level and short runs within the area, its edges included, some of no length.
std::vector<QPointF> randomLine(std::mt19937& random, int shape, const QRectF& area) {
    std::uniform_real_distribution<double> x(area.left(), area.right()),
        y(area.top(), area.bottom()), step(-0.5, 0.5);
    const auto within = [&](QPointF p) {
        return QPointF(std::clamp(p.x(), area.left(), area.right()),
                       std::clamp(p.y(), area.top(), area.bottom()));
    };
    std::vector<QPointF> points{{x(random), y(random)}};
    const int count = 2 + static_cast<int>(random() % 40);
    for (int i = 1; i < count; ++i) {
        const QPointF last = points.back();
        switch (shape) {
            case 0:  // anywhere
                points.emplace_back(x(random), y(random));
                break;
            case 1:  // bar by bar, rising and falling steeply, up to the edges
                points.push_back(within({last.x() + 3.7, last.y() + step(random) * 300}));
                break;
            case 2:  // below a pixel, upright or level now and then, repeated points
                points.push_back(within({last.x() + (i % 3 ? step(random) * 2 : 0),
                                         last.y() + (i % 4 ? step(random) * 2 : 0)}));
                break;
            default:  // on whole and quarter pixels
                points.push_back(within({std::round(x(random) * 4) / 4, std::round(y(random))}));
                break;
        }
    }
    return points;
}

class ThinLinesTest : public ::testing::TestWithParam<ThinCase> {};

// Several crossing lines in one go, against the painter stroking each in turn.
TEST_P(ThinLinesTest, PutDownThePixelsThePainterStrokes) {
    const ThinCase& c = GetParam();
    // Where the points may lie, in painter coordinates: the clip's whole pixels or the canvas.
    const QRectF canvasArea(-c.shift.x(), -c.shift.y(), kWidth, kHeight);
    const QRectF area = c.clip.isEmpty()
                            ? canvasArea
                            : QRectF(c.clip.toAlignedRect().adjusted(1, 1, -1, -1)) & canvasArea;
    std::mt19937 random(7);
    ThinLines lines;
    for (int round = 0; round < 120; ++round) {
        std::vector<std::pair<std::vector<QPointF>, QPen>> drawn;
        // Now and then the colours of the rounds before, as a chart's lines keep theirs.
        static constexpr QRgb kKept[] = {0xF5A623, 0x1BB5C9, 0x9B6BD6};
        for (int k = 0; k < 1 + round % 5; ++k) {
            drawn.emplace_back(
                randomLine(random, (round + k) % 4, area),
                pen(QColor::fromRgb(round % 3 ? random() & 0xFFFFFF : kKept[k % 3]), c.width));
            // Now and then at the points of a line before it, in its own colour, with other
            // lines between the two: one average shown by two indicators.
            if (round % 4 == 1 && k > 0)
                drawn.back().first =
                    drawn[static_cast<std::size_t>(k > 1 && round % 8 == 5 ? 0 : k - 1)].first;
        }
        QImage expected = canvas(c.format);
        QImage actual = expected.copy();
        {
            QPainter p(&expected);
            prepare(p, c);
            for (const auto& [points, stroke] : drawn) {
                p.setPen(stroke);
                p.drawPolyline(points.data(), static_cast<int>(points.size()));
            }
        }
        {
            QPainter p(&actual);
            prepare(p, c);
            ASSERT_TRUE(lines.begin(p));
            for (const auto& [points, stroke] : drawn)
                ASSERT_TRUE(lines.add(points, stroke));
            lines.flush();
        }
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Painters, ThinLinesTest,
    ::testing::Values(
        ThinCase{"plain"}, ThinCase{"rgb32", QImage::Format_RGB32},
        ThinCase{"cosmetic", QImage::Format_ARGB32_Premultiplied, 0},
        ThinCase{"moved", QImage::Format_ARGB32_Premultiplied, 1, {7, -5}},
        ThinCase{"clipped", QImage::Format_ARGB32_Premultiplied, 1, {}, {20.5, 10, 250.25, 200}},
        ThinCase{
            "movedAndClipped", QImage::Format_ARGB32_Premultiplied, 1, {3, 4}, {0, 0, 280, 230}}),
    [](const auto& test) { return std::string(test.param.name); });

// A frame after another: the second one's lines, whether the first one's again or changed in
// any way, against the painter stroking them.
struct NextFrame {
    const char* name;
    // Changes the lines and the painter's place of the second frame.
    void (*change)(std::vector<std::vector<QPointF>>& lines, std::vector<QColor>& colours,
                   QPoint& shift, QRectF& clip);
    // What comes between the two frames.
    enum class Between {
        nothing,
        clear,
        refusedBegin,
        beginWithoutFlush
    } between = Between::nothing;
};

void sameLines(std::vector<std::vector<QPointF>>&, std::vector<QColor>&, QPoint&, QRectF&) {}

class ThinLinesNextFrame : public ::testing::TestWithParam<NextFrame> {};

TEST_P(ThinLinesNextFrame, PutsDownTheLinesOfThatFrame) {
    const NextFrame& c = GetParam();
    std::mt19937 random(11);
    const QRectF area(2, 2, kWidth - 4, kHeight - 4);
    std::vector<std::vector<QPointF>> lines;
    std::vector<QColor> colours;
    for (int k = 0; k < 4; ++k) {
        lines.push_back(randomLine(random, k % 2, area));
        colours.push_back(QColor::fromRgb(random() & 0xFFFFFF));
    }
    QPoint shift;
    QRectF clip;
    ThinLines thin;
    const auto draw = [&](QImage& image, bool together) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(shift);
        if (!clip.isEmpty()) p.setClipRect(clip);
        if (together) {
            ASSERT_TRUE(thin.begin(p));
        }
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (together) {
                ASSERT_TRUE(thin.add(lines[k], pen(colours[k], 1)));
            } else {
                p.setPen(pen(colours[k], 1));
                p.drawPolyline(lines[k].data(), static_cast<int>(lines[k].size()));
            }
        }
        if (together) thin.flush();
    };
    for (int frame = 0; frame < 2; ++frame) {
        if (frame == 1) {
            c.change(lines, colours, shift, clip);
            QImage scratch = canvas(QImage::Format_ARGB32_Premultiplied);
            QPainter p(&scratch);
            switch (c.between) {
                case NextFrame::Between::nothing:
                    break;
                case NextFrame::Between::clear:
                    thin.clear();
                    break;
                case NextFrame::Between::refusedBegin:
                    p.setOpacity(0.5);
                    ASSERT_FALSE(thin.begin(p));
                    break;
                case NextFrame::Between::beginWithoutFlush:
                    ASSERT_TRUE(thin.begin(p));
                    ASSERT_TRUE(thin.add(lines[0], pen(Qt::red, 1)));
                    break;
            }
        }
        QImage expected = canvas(QImage::Format_ARGB32_Premultiplied);
        QImage actual = expected.copy();
        draw(expected, false);
        draw(actual, true);
        ASSERT_EQ(actual, expected) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ThinLinesNextFrame,
    ::testing::Values(NextFrame{"same", sameLines},
                      NextFrame{"pointMoved", [](auto& lines, auto&, QPoint&,
                                                 QRectF&) { lines[2][1] += QPointF(0.25, 3); }},
                      NextFrame{"oneFewer",
                                [](auto& lines, auto& colours, QPoint&, QRectF&) {
                                    lines.pop_back();
                                    colours.pop_back();
                                }},
                      NextFrame{"oneMore",
                                [](auto& lines, auto& colours, QPoint&, QRectF&) {
                                    lines.push_back({{5, 5}, {60, 200}, {120, 40}});
                                    colours.push_back(Qt::darkGreen);
                                }},
                      NextFrame{"pointAdded",
                                [](auto& lines, auto&, QPoint&, QRectF&) {
                                    lines[1].push_back({150, 150});
                                }},
                      NextFrame{"otherColour", [](auto&, auto& colours, QPoint&,
                                                  QRectF&) { colours[0] = Qt::magenta; }},
                      NextFrame{"swapped", [](auto& lines, auto&, QPoint&,
                                              QRectF&) { std::swap(lines[0], lines[1]); }},
                      NextFrame{"moved",
                                [](auto& lines, auto&, QPoint& shift, QRectF&) {
                                    shift = {2, -1};
                                    for (auto& line : lines)
                                        for (QPointF& p : line)
                                            p = QPointF(std::clamp(p.x(), 2.0, kWidth - 4.0),
                                                        std::clamp(p.y(), 2.0, kHeight - 4.0));
                                }},
                      NextFrame{"clipped",
                                [](auto&, auto&, QPoint&, QRectF& clip) {
                                    clip = {0, 0, 318, 238};
                                }},
                      NextFrame{"afterClear", sameLines, NextFrame::Between::clear},
                      NextFrame{"afterRefusedBegin", sameLines, NextFrame::Between::refusedBegin},
                      NextFrame{"afterBeginWithoutFlush", sameLines,
                                NextFrame::Between::beginWithoutFlush}),
    [](const auto& test) { return std::string(test.param.name); });

// Where the engine would not stroke the lines the same way, nothing is taken and nothing drawn:
// the caller strokes them.
TEST(ThinLinesRefusal, LeavesOtherPaintersAndLinesToTheEngine) {
    const std::vector<QPointF> points{{10, 10}, {100, 200}, {200, 50}};
    const QPen blue = pen(Qt::blue, 1);
    const auto refused = [&](const auto& setUp, QImage::Format format, const QPen& stroke,
                             const std::vector<QPointF>& line) {
        QImage image = canvas(format);
        const QImage before = image.copy();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        setUp(p);
        ThinLines lines;
        const bool taken = lines.begin(p, 5) && lines.add(line, stroke);
        lines.flush();
        p.end();
        return !taken && image == before;
    };
    const auto nothing = [](QPainter&) {};
    constexpr auto premultiplied = QImage::Format_ARGB32_Premultiplied;
    EXPECT_FALSE(refused(nothing, premultiplied, blue, points));
    EXPECT_TRUE(refused(nothing, QImage::Format_ARGB32, blue, points));
    EXPECT_TRUE(refused(nothing, premultiplied, pen(Qt::blue, 2), points));
    EXPECT_TRUE(refused(nothing, premultiplied, pen(Qt::blue, 0.5), points));
    EXPECT_TRUE(refused(nothing, premultiplied, pen(QColor(0, 0, 255, 128), 1), points));
    EXPECT_TRUE(refused(nothing, premultiplied, QPen(Qt::blue, 1, Qt::DashLine), points));
    EXPECT_TRUE(refused([](QPainter& p) { p.scale(1.5, 1.5); }, premultiplied, blue, points));
    EXPECT_TRUE(refused([](QPainter& p) { p.translate(0.5, 0); }, premultiplied, blue, points));
    EXPECT_TRUE(refused([](QPainter& p) { p.setOpacity(0.5); }, premultiplied, blue, points));
    EXPECT_TRUE(refused(
        [](QPainter& p) { p.setClipRegion(QRegion(0, 0, 50, 50) + QRegion(100, 100, 50, 50)); },
        premultiplied, blue, points));
    // Out of the clip, or within two pixels of the top.
    EXPECT_TRUE(refused([](QPainter& p) { p.setClipRect(QRect(0, 0, 150, 240)); }, premultiplied,
                        blue, points));
    EXPECT_TRUE(refused(nothing, premultiplied, blue, {{10, 6}, {100, 200}}));
    // A repaint of part of a widget, in two rectangles.
    {
        QImage image = canvas(premultiplied);
        QPainter p(&image);
        p.paintEngine()->setSystemClip(QRegion(0, 0, 50, 50) + QRegion(100, 100, 50, 50));
        ThinLines lines;
        EXPECT_FALSE(lines.begin(p));
    }
    EXPECT_TRUE(refused(nothing, premultiplied, blue, {{10, 10}, {400, 200}}));
}

// A background fill over a canvas already painted on, against the painter's own fill: whole
// and partial grounds past the size that is written straight, odd places and widths, a widget's
// repaint region, and what the painter keeps (a clip, half pixels, a translucent colour).
TEST(BackgroundFill, LeavesThePixelsThePainterFills) {
    struct Case {
        const char* name;
        QImage::Format format;
        QRectF rect;
        QColor colour;
        QPoint shift;
        QRectF clip;    // empty: none
        QRect repaint;  // the system clip, empty: none
    };
    constexpr int kWide = 1200, kTall = 700;
    constexpr auto premultiplied = QImage::Format_ARGB32_Premultiplied;
    const QColor panel(0x1E, 0x20, 0x26);
    const Case cases[] = {
        {"whole", premultiplied, QRectF(0, 0, kWide, kTall), panel},
        {"rgb32", QImage::Format_RGB32, QRectF(0, 0, kWide, kTall), panel},
        {"oddPlace", premultiplied, QRectF(3, 5, 1001, 690), panel},
        {"pastTheEdges", premultiplied, QRectF(-7, -9, kWide + 20, kTall + 30), panel},
        {"moved", premultiplied, QRectF(0, 0, kWide, kTall), panel, {5, -3}},
        {"repaint",
         premultiplied,
         QRectF(0, 0, kWide, kTall),
         panel,
         {},
         {},
         QRect(1, 2, 1013, 600)},
        {"small", premultiplied, QRectF(10, 10, 50, 40), panel},
        {"clipped", premultiplied, QRectF(0, 0, kWide, kTall), panel, {}, {20.5, 10, 900, 500}},
        {"halfPixels", premultiplied, QRectF(0.5, 0, kWide - 1, kTall), panel},
        {"translucent", premultiplied, QRectF(0, 0, kWide, kTall), QColor(0x1E, 0x20, 0x26, 128)},
    };
    for (const Case& c : cases) {
        QImage expected(kWide, kTall, c.format);
        expected.fill(QColor(0xF0, 0xF2, 0xF5));
        {
            QPainter p(&expected);
            p.fillRect(QRect(90, 30, 400, 180), QColor(0xD9, 0x4C, 0x58));
        }
        QImage actual = expected.copy();
        const auto fill = [&](QImage& image, bool background) {
            // As a widget's repaint holds its painter from the start.
            if (!c.repaint.isEmpty()) image.paintEngine()->setSystemClip(QRegion(c.repaint));
            QPainter p(&image);
            p.translate(c.shift);
            if (!c.clip.isEmpty()) p.setClipRect(c.clip);
            if (background)
                fillBackground(p, c.rect, c.colour);
            else
                p.fillRect(c.rect, c.colour);
            // What is drawn next lands where the painter puts it.
            p.fillRect(QRectF(100, 100, 30, 20), Qt::white);
        };
        fill(expected, false);
        fill(actual, true);
        EXPECT_EQ(actual, expected) << c.name;
    }
}

// A ground held back under one-pixel rectangles, the toolkit's drawing on rows put down for it,
// more rectangles across those rows and thin lines over all, against each drawn in turn on a
// ground filled first: the same pixels, and a window's pixels around the canvas untouched.
TEST(GroundBands, PutDownThePixelsOfEachLayerInTurn) {
    struct Case {
        const char* name;
        QSize image;
        QPoint canvas;  // where the canvas lies in the image
    };
    constexpr int kWide = 640, kTall = 440;
    const Case cases[] = {
        {"whole", {kWide, kTall}, {}},
        {"inAWindow", {kWide + 60, kTall + 80}, {23, 17}},
    };
    const QColor panel(0x1E, 0x20, 0x26), rise(0xD9, 0x4C, 0x58), fall(0x22, 0xAB, 0x94);
    std::mt19937 random(7);
    std::vector<std::vector<QPointF>> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(randomLine(random, i % 4, QRectF(2, 2, kWide - 4, kTall - 4)));
    const auto columns = [](int from, int count, double top, double bottom) {
        std::vector<QLineF> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(from + 7 * i + 0.5, top + i, from + 7 * i + 0.5, bottom - i);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = [&](bool held) {
            QImage image(c.image, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            image.paintEngine()->setSystemClip(QRegion(QRect(c.canvas, QSize(kWide, kTall))));
            QPainter p(&image);
            p.translate(c.canvas);
            GroundBands ground;
            GroundBands* hold = held ? &ground : nullptr;
            if (held)
                ground.fill(p, QRectF(0, 0, kWide, kTall), panel);
            else
                fillBackground(p, QRectF(0, 0, kWide, kTall), panel);
            PixelLines pixels;
            auto grid = columns(10, 60, 0, kTall);
            grid.emplace_back(0, 200.5, kWide, 200.5);
            drawPixelLines(p, grid, rise, pixels, hold);
            // The toolkit paints rows 100 to 130 only once they are put down.
            if (held) ground.settle(100, 130);
            p.fillRect(QRectF(40.5, 101.25, 300, 28.5), QColor(0x40, 0x80, 0xFF, 120));
            drawPixelLines(p, columns(14, 40, 60, 300), fall, pixels, hold);
            ThinLines thin;
            EXPECT_TRUE(thin.begin(p));
            for (const auto& line : lines)
                EXPECT_TRUE(thin.add(line, pen(QColor(0xFF, 0xA0, 0x30), 1)));
            thin.flush(hold);
            EXPECT_FALSE(ground.holding());
            p.fillRect(QRectF(500, 300, 50, 50), Qt::white);
            return image;
        };
        EXPECT_EQ(frame(true), frame(false));
    }
}

}  // namespace
}  // namespace quillon
