#pragma once

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QStaticText>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QColor;
class QLineF;
class QPainter;
class QPointF;

namespace quillon {

class KLineParse;
class ChartViewport;
class GroundBands;

// The price pane's vertical mapping as the bars were placed by the viewport, so that every line
// and label sits on the same pixel as the bar it belongs to.
struct PriceScale {
    double height = 0;
    double scaleY = 0;
    double marginY = 0;
    double minPrice = 0;

    static PriceScale of(const ChartViewport& view);
    bool valid() const { return scaleY > 0; }
    // None before a range was fitted.
    std::optional<double> yOf(double price) const;
    double priceAt(double y) const;
};

// The UI scale factor of the window.
double uiScale();
// The instrument's number of decimals, 2 without an instrument.
int decimalsOf(const KLineParse& chart);
// The price rounded to the decimals.
double roundTo(double price, int decimals);

// Laid-out texts kept between frames: a label whose text did not change is not laid out, and
// its lookup allocates nothing. One cache per font.
class TextCache {
  public:
    explicit TextCache(QFont font, std::size_t limit = 512);

    const QFont& font() const { return font_; }
    // The laid-out text; the first use lays it out.
    const QStaticText& get(std::string_view text);
    // A price with the decimals.
    const QStaticText& price(double value, int decimals);
    QSizeF size(std::string_view text) { return get(text).size(); }
    // Draws at the top-left corner; the caller sets the pen.
    void draw(QPainter& painter, QPointF topLeft, std::string_view text);
    void drawPrice(QPainter& painter, QPointF topLeft, double value, int decimals);
    std::size_t entries() const { return texts_.size(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    QFont font_;
    std::size_t limit_;
    std::unordered_map<std::string, QStaticText, Hash, std::equal_to<>> texts_;
};

// One-pixel level and upright lines without antialiasing, put down as rectangles of whole pixels
// where those cover the same pixels: a rectangle is a plain fill of each row, a stroked line a
// blended span for every pixel. The scratch list is kept by the caller between frames.
class PixelLines {
  public:
    // Whether the painter maps whole pixels onto whole pixels (no scaling, a whole-pixel offset),
    // so that a rectangle lands where the stroke would.
    static bool fit(const QPainter& painter);
    // The pixels a one-pixel pen without antialiasing covers along the line: those its ends fall
    // in and all between, in the column (row) its coordinate falls in. None for a slanted line
    // or one of no length, which a stroked path leaves out.
    static std::optional<QRect> pixels(const QLineF& line);

    void clear() { rects_.clear(); }
    // False for a line that is not level or upright or has no length; nothing is added then.
    bool add(const QLineF& line);
    // Every sub-path of the path a single level or upright line of some length; false otherwise,
    // and the lines added so far stay.
    bool addPath(const QPainterPath& path);
    // Fills the rectangles in the colour and leaves the painter as a stroke of the lines would:
    // the one-pixel pen in the colour, no brush. A ground that holds its pixels back takes them.
    void fill(QPainter& painter, const QColor& color, GroundBands* ground = nullptr) const;

  private:
    std::vector<QRect> rects_;
};

// The lines in the colour, one pixel wide without antialiasing; as rectangles where they fit.
void drawPixelLines(QPainter& painter, std::span<const QLineF> lines, const QColor& color,
                    PixelLines& scratch, GroundBands* ground = nullptr);

// Fills the rectangle as the painter would. An opaque ground of whole pixels larger than the
// caches is written straight into the image's rows past them: the canvas's background is
// written once and read back only where something is drawn on it.
void fillBackground(QPainter& painter, const QRectF& rect, const QColor& color);

// A frame's opaque ground and the opaque rectangles of whole pixels over it (grid lines, narrow
// candles), held back and put down band by band of rows with the thin lines over them while a
// band is in the core's cache: the image's rows are written once, past the caches, instead of
// written, fetched back for every layer drawn on them and written again. The pixels come out as
// if each had been drawn in turn. Whatever else paints meanwhile settles the rows it paints on
// first, and the frame settles what is left before its other layers. The band is kept between
// frames.
class GroundBands {
  public:
    // Holds the ground back where fillBackground would write it straight past the caches; fills
    // it as fillBackground does otherwise.
    void fill(QPainter& painter, const QRectF& rect, const QColor& color);
    bool holding() const { return pixels_ != nullptr; }
    // Rectangles in an opaque colour, moved by the shift into the image and cut to the clip,
    // drawn after those added before.
    void add(std::span<const QRect> rects, QPoint shift, const QRect& clip, std::uint32_t argb);
    // Puts down what is held in the rows from top to bottom (painter coordinates) and the
    // pixel either side, for the painter to draw there.
    void settle(double top, double bottom);
    // Puts down all that is still held.
    void settleAll();

  private:
    friend class ThinLines;
    // The scratch rows top..bottom of the image, made up as the image's rows would be by now.
    std::uint32_t* openBand(int top, int bottom);
    // Writes the open band into the image's rows.
    void closeBand();
    // How the ground goes into rows: past the caches, for rows they do not keep; plainly; or not
    // at all, where the rows hold it already.
    enum class Fill { stream, plain, none };
    // The held pixels of the rows not yet put down, into `rows` (row `top` first): the ground,
    // then the rectangles in turn.
    void putDown(int top, int bottom, std::uint32_t* rows, Fill fill);

    struct Held {
        QRect rect;
        std::uint32_t argb = 0;
    };
    std::uint32_t* pixels_ = nullptr;
    qsizetype stride_ = 0;
    int height_ = 0;
    QRect area_;  // the image's pixels held
    QPoint shift_;
    std::uint32_t ground_ = 0;
    std::vector<Held> rects_;
    // By row: 1 where the pixels are put down.
    std::vector<std::uint8_t> settled_;
    int unsettled_ = 0;
    bool partlySettled_ = false;
    std::vector<std::uint32_t> band_;
    std::uint32_t bandGround_ = 0;  // what band_ holds outside an open band
    int bandTop_ = 0;
    int bandBottom_ = -1;
};

// Antialiased polylines of pens one pixel wide, put down by the same fixed-point
// steps as the raster engine's thin-pen stroke and blended straight into the image, band by
// band of rows: each pixel meets the lines in the order they were added, as if each were
// stroked in turn, but the lines over one band are drawn while its rows are at hand instead of
// fetching the image's rows once for each line, and without a call and a clip test per pixel.
// The image and its clip are the painter's at begin(); nothing else may paint where the lines
// lie before flush(). A frame that adds the lines of the one before in the same place (a chart
// repainted under a moving crosshair) draws the pieces cut for that one.
class ThinLines {
  public:
    // Whether the painter paints a premultiplied image under a whole-pixel translation and at
    // most one clip rectangle, without opacity, in source-over; the lines added before are
    // dropped. No line may come nearer than two pixels to `top` (painter coordinates).
    bool begin(QPainter& painter, double top = -1e9);
    // False, and nothing of it added, where a point lies outside the clip or above the top or
    // the pen is not a solid opaque one one pixel wide (a thinner one the engine blends
    // fainter): the painter strokes it then.
    bool add(std::span<const QPointF> points, const QPen& pen);
    // With a ground that holds its pixels, the image's rows are made up band by band under the
    // lines and written once.
    void flush(GroundBands* ground = nullptr);
    // Drops the lines added, and the pieces kept from the frame before.
    void clear();

  private:
    struct Segment {
        int from = 0;  // the first step along the major axis, in pixels
        int to = 0;    // the last step, drawn only with a share at the end
        int at = 0;    // 16.16 on the minor axis at the first step
        int inc = 0;
        std::uint8_t shareStart = 0, shareEnd = 0;
        bool steep = false;
        // Every pixel it touches lies inside the clip.
        bool inside = false;
        std::uint32_t color = 0;  // index into palettes_
    };
    // An opaque colour at every coverage, as the engine scales it for each pixel, and by alpha
    // the shares of the two pixels a steep line covers in a row.
    struct Palette {
        std::uint32_t argb = 0;
        std::array<std::uint32_t, 256> colors{};
        std::array<std::uint64_t, 256> pairs{};
    };
    std::uint32_t paletteOf(std::uint32_t argb);
    // The pixels either side of the line at one step along its major axis, with a share of 64.
    template <bool Checked>
    [[gnu::always_inline]] inline void step(const Segment& s, const std::uint32_t* colors,
                                            int major, std::uint32_t part, int top,
                                            int bottom) const;
    template <bool Checked>
    void drawBand(const Segment& s, int top, int bottom) const;
    template <bool Checked>
    [[gnu::always_inline]] inline void blend(int x, int y, const std::uint32_t* colors,
                                             std::uint32_t coverage) const;
    // Cuts the line into pieces by band of rows.
    // With `keep`, its pieces are kept as well, for lines at the same points later.
    void cut(std::span<const QPointF> points, std::uint32_t color, bool keep);
    // The kept pieces [from, to) again in the colour.
    void place(std::size_t from, std::size_t to, std::uint32_t color);
    void dropPieces();

    std::uint32_t* pixels_ = nullptr;
    // Where the pixels are blended: the image's rows, or a band of them from row `rowsTop_`.
    std::uint32_t* rows_ = nullptr;
    int rowsTop_ = 0;
    qsizetype stride_ = 0;
    QRect clip_;
    QPointF shift_;
    double top_ = 0;
    std::vector<Palette> palettes_;  // kept between frames, one per colour
    // By band of rows, the segments over it in the order they were added, each where it is
    // drawn: read in turn, not fetched from all over a list of them.
    std::vector<std::vector<Segment>> bands_;
    std::size_t used_ = 0;
    std::vector<int> fixed_;  // the points of the line being cut, 26.6, x and y in turn
    std::vector<int> incs_;   // its segments' steps along the minor axis, 16.16
    // The pieces of the lines that others repeat, with the bands they lie over; by line, the
    // earlier line it repeats (kNone for none) and its kept pieces.
    struct Kept {
        Segment segment;
        std::size_t firstBand = 0, lastBand = 0;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<Kept> kept_;
    std::vector<std::size_t> cutAs_, keptFrom_, keptTo_;
    // The lines of the frame in the order they were added; the first `added_` are this frame's.
    // The bands hold their pieces unless `changed_`.
    struct Line {
        std::vector<QPointF> points;
        std::uint32_t argb = 0;
    };
    std::vector<Line> lines_;
    std::size_t added_ = 0;
    bool changed_ = true;
    QSize imageSize_;
};

// The font of the given family and pixel size (already scaled).
QFont chartFont(const QString& family, double pixelSize);

// A straight dashed line cut once for its length and drawn translated, so that a line that only
// moves costs no path work per frame.
class DashedLine {
  public:
    // A line that keeps a strip is drawn once into a picture for its length, pen and place
    // within a pixel and then put down whole: for a long level line redrawn where it was (the
    // last price under a moving crosshair).
    enum class Strip { none, keep };

    DashedLine(double dash, double gap, Strip strip = Strip::none)
        : dash_(dash), gap_(gap), keepStrip_(strip == Strip::keep) {}
    void drawHorizontal(QPainter& painter, double x0, double x1, double y);
    void drawVertical(QPainter& painter, double x, double y0, double y1);

  private:
    const QPainterPath& cut(double length, bool vertical);
    bool drawStrip(QPainter& painter, double x, double y, double length);

    double dash_;
    double gap_;
    bool keepStrip_;
    QPainterPath path_;
    double length_ = -1;
    bool vertical_ = false;
    QImage strip_;
    QPointF stripAt_;
    double stripLength_ = -1;
    QPen stripPen_;
    bool stripSmooth_ = false;
};

}  // namespace quillon
