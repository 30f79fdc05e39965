#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"

#include <fmt/format.h>

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/dash_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

PriceScale PriceScale::of(const ChartViewport& view) {
    const KLineParse& chart = view.chart();
    return {chart.fChartHeight, view.fScaleY, view.fMarginY, view.fMinPrice};
}

std::optional<double> PriceScale::yOf(double price) const {
    if (!valid()) return std::nullopt;
    return height - ((price - minPrice) * scaleY + marginY);
}

double PriceScale::priceAt(double y) const {
    if (!valid()) return 0;
    return (height - y - marginY) / scaleY + minPrice;
}

namespace {

// Where a painter's pixels may be written straight: a premultiplied (or opaque) image of the
// raster engine, not shared, under a whole-pixel translation and at most one clip rectangle,
// without opacity, in source-over; the clip and the translation in the image's pixels.
struct DirectTarget {
    QImage* image = nullptr;
    QRect clip;
    QPoint shift;
};

std::optional<DirectTarget> directTarget(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return std::nullopt;
    auto& image = *static_cast<QImage*>(device);
    if ((image.format() != QImage::Format_ARGB32_Premultiplied &&
         image.format() != QImage::Format_RGB32) ||
        !image.isDetached())
        return std::nullopt;
    if (painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()))
        return std::nullopt;
    DirectTarget target{&image, image.rect(),
                        QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()))};
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1) return std::nullopt;
        target.clip &= clip.boundingRect().translated(target.shift);
    }
    // A widget's painter is held to the region being repainted as well.
    if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
        if (system.rectCount() > 1) return std::nullopt;
        target.clip &= system.boundingRect();
    }
    if (target.clip.isEmpty()) return std::nullopt;
    return target;
}

}  // namespace

bool PixelLines::fit(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

std::optional<QRect> PixelLines::pixels(const QLineF& line) {
    const auto cell = [](double v) { return static_cast<int>(std::floor(v)); };
    if (line.x1() == line.x2() && line.y1() != line.y2()) {
        const int top = cell(std::min(line.y1(), line.y2()));
        const int bottom = cell(std::max(line.y1(), line.y2()));
        return QRect(cell(line.x1()), top, 1, bottom - top + 1);
    }
    if (line.y1() == line.y2() && line.x1() != line.x2()) {
        const int left = cell(std::min(line.x1(), line.x2()));
        const int right = cell(std::max(line.x1(), line.x2()));
        return QRect(left, cell(line.y1()), right - left + 1, 1);
    }
    return std::nullopt;
}

bool PixelLines::add(const QLineF& line) {
    const auto rect = pixels(line);
    if (rect) rects_.push_back(*rect);
    return rect.has_value();
}

bool PixelLines::addPath(const QPainterPath& path) {
    const int count = path.elementCount();
    if (count % 2) return false;
    for (int i = 0; i < count; i += 2) {
        const QPainterPath::Element from = path.elementAt(i);
        const QPainterPath::Element to = path.elementAt(i + 1);
        if (!from.isMoveTo() || !to.isLineTo() || !add(QLineF(from, to))) return false;
    }
    return true;
}

// How many rows ahead a one-pixel column asks for its rows.
constexpr int kColumnAhead = 16;

void PixelLines::fill(QPainter& painter, const QColor& color, GroundBands* ground) const {
    // An opaque colour is written straight into the rows: a narrow candle is a rectangle one
    // pixel wide, which the engine fills as a span of its own for every row.
    const QRgba64 colour = color.rgba64();
    const auto target = colour.alpha() == 0xffff ? directTarget(painter) : std::nullopt;
    if (target && ground && ground->holding()) {
        ground->add(rects_, target->shift, target->clip, colour.toArgb32());
    } else if (target) {
        const std::uint32_t argb = colour.toArgb32();
        auto* pixels = reinterpret_cast<std::uint32_t*>(target->image->bits());
        const qsizetype stride = target->image->bytesPerLine() / 4;
        for (const QRect& rect : rects_) {
            const QRect r = rect.translated(target->shift) & target->clip;
            if (r.isEmpty()) continue;
            std::uint32_t* row = pixels + stride * r.top() + r.left();
            if (r.width() == 1) {
                // Every row of a column is a line of memory of its own: asked for ahead, they
                // come in together rather than one after the other.
                int y = r.top();
                for (; y + kColumnAhead <= r.bottom(); ++y, row += stride) {
                    __builtin_prefetch(row + kColumnAhead * stride, 1);
                    *row = argb;
                }
                for (; y <= r.bottom(); ++y, row += stride)
                    *row = argb;
                continue;
            }
            for (int y = r.top(); y <= r.bottom(); ++y, row += stride)
                std::fill_n(row, r.width(), argb);
        }
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRects(rects_.data(), static_cast<int>(rects_.size()));
    }
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
}

void drawPixelLines(QPainter& painter, std::span<const QLineF> lines, const QColor& color,
                    PixelLines& scratch, GroundBands* ground) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    scratch.clear();
    bool fits = PixelLines::fit(painter);
    for (const QLineF& line : lines)
        if (fits) fits = scratch.add(line);
    if (fits) {
        scratch.fill(painter, color, ground);
        return;
    }
    if (ground) ground->settleAll();
    painter.setPen(QPen(color, 1));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

namespace {

// A fill larger than a core's caches leaves them before anything is drawn on it: plain stores
// would first fetch every line of it from memory, only to write it back.
constexpr qsizetype kStreamedFill = qsizetype{1} << 20;

void streamFill(std::uint32_t* pixels, qsizetype count, std::uint32_t argb) {
#if defined(__SSE2__)
    for (; count > 0 && reinterpret_cast<std::uintptr_t>(pixels) % 16 != 0; --count)
        *pixels++ = argb;
    const __m128i value = _mm_set1_epi32(static_cast<int>(argb));
    for (; count >= 16; count -= 16, pixels += 16) {
        auto* at = reinterpret_cast<__m128i*>(pixels);
        _mm_stream_si128(at, value);
        _mm_stream_si128(at + 1, value);
        _mm_stream_si128(at + 2, value);
        _mm_stream_si128(at + 3, value);
    }
    for (; count >= 4; count -= 4, pixels += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(pixels), value);
#endif
    std::fill_n(pixels, count, argb);
}

// The pixels of a row copied past the caches, and the row they came from filled with `argb`
// while it is at hand.
void streamOut(std::uint32_t* to, std::uint32_t* from, qsizetype count, std::uint32_t argb) {
#if defined(__SSE2__)
    for (; count > 0 && reinterpret_cast<std::uintptr_t>(to) % 16 != 0; --count) {
        *to++ = *from;
        *from++ = argb;
    }
    const __m128i value = _mm_set1_epi32(static_cast<int>(argb));
    for (; count >= 4; count -= 4, to += 4, from += 4) {
        auto* at = reinterpret_cast<__m128i*>(from);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(at));
        _mm_storeu_si128(at, value);
    }
#endif
    for (; count > 0; --count) {
        *to++ = *from;
        *from++ = argb;
    }
}

// Where an opaque ground of whole pixels larger than the caches may be written straight: the
// image and the pixels it covers there.
std::optional<std::pair<DirectTarget, QRect>> plainGround(QPainter& painter, const QRectF& rect,
                                                          const QColor& color) {
    const auto whole = [](double v) { return v == std::floor(v) && std::abs(v) <= 1 << 24; };
    const bool plain = color.rgba64().alpha() == 0xffff && !painter.hasClipping() &&
                       rect.width() > 0 && rect.height() > 0 && whole(rect.x()) &&
                       whole(rect.y()) && whole(rect.width()) && whole(rect.height());
    const auto target = plain ? directTarget(painter) : std::nullopt;
    if (!target) return std::nullopt;
    const QRect r = rect.toRect().translated(target->shift) & target->clip;
    if (qsizetype{r.width()} * r.height() * 4 < kStreamedFill) return std::nullopt;
    return std::pair(*target, r);
}

}  // namespace

void fillBackground(QPainter& painter, const QRectF& rect, const QColor& color) {
    const auto ground = plainGround(painter, rect, color);
    if (!ground) {
        painter.fillRect(rect, color);
        return;
    }
    const auto& [target, r] = *ground;
    const std::uint32_t argb = color.rgba64().toArgb32();
    auto* pixels = reinterpret_cast<std::uint32_t*>(target.image->bits());
    const qsizetype stride = target.image->bytesPerLine() / 4;
    std::uint32_t* first = pixels + stride * r.top() + r.left();
    if (r.width() == stride) {
        streamFill(first, stride * r.height(), argb);
    } else {
        for (int y = r.top(); y <= r.bottom(); ++y, first += stride)
            streamFill(first, r.width(), argb);
    }
#if defined(__SSE2__)
    // The streamed stores are seen in order by whatever paints next, on any thread.
    _mm_sfence();
#endif
}

namespace {

// The four channels times a / 255, rounded as the raster engine rounds them: each channel in
// a 16-bit lane of one product.
std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffULL;
    std::uint64_t t = ((std::uint64_t{x} << 24) | x) & kLanes;
    t *= a;
    t = ((t + ((t >> 8) & kLanes) + 0x0080008000800080ULL) >> 8) & kLanes;
    return static_cast<std::uint32_t>(t | (t >> 24));
}

// The engine's thin-pen steps: 26.6 fixed-point ends, truncated, and a 16.16 step along the
// minor axis.
int toFixed26(double v) {
    return static_cast<int>(v * 64.);
}

// x * 65536 / y truncated, as the engine's integer division gives it, for |x| <= |y| < 2^19:
// the quotient is at most 2^16 and at least 1/y from any whole number it does not equal, far
// more than a double's rounding moves it, and the divider takes a fraction of the time.
int fixedDiv(int x, int y) {
    return static_cast<int>(static_cast<double>(x) * 65536. / static_cast<double>(y));
}

// The two pixels a steep line covers in one row blended at once, each channel exactly as
// byteMul rounds it: the left pixel keeps `alpha` of itself, the right one 255 - alpha, and
// `left` and `right` are the colour's shares added to them.
#if defined(__SSE2__)
// By alpha: four 16-bit lanes of alpha for the left pixel's channels, four of 255 - alpha.
constexpr auto kPairWeights = [] {
    std::array<std::array<std::uint16_t, 8>, 256> weights{};
    for (std::uint16_t a = 0; a < 256; ++a)
        for (int lane = 0; lane < 8; ++lane)
            weights[a][static_cast<std::size_t>(lane)] = lane < 4 ? a : 255 - a;
    return weights;
}();

void blendPair(std::uint32_t* p, std::uint32_t alpha, std::uint32_t left, std::uint32_t right) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pixels = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i*>(p)), zero);
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kPairWeights[alpha]));
    __m128i t = _mm_mullo_epi16(pixels, weights);
    t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
    t = _mm_packus_epi16(_mm_srli_epi16(t, 8), zero);
    const __m128i shares = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)),
                                              _mm_cvtsi32_si128(static_cast<int>(right)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_add_epi32(t, shares));
}

// Two rows' pixel pairs at once (p and q lie in different rows), the alphas and the colour's
// shares as blendPair takes them, the shares of each alpha side by side.
void blendPairs(std::uint32_t* p, std::uint32_t* q, std::uint32_t alphaP, std::uint32_t alphaQ,
                const std::uint64_t* shares) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<__m128i*>(p)),
                                            _mm_loadl_epi64(reinterpret_cast<__m128i*>(q)));
    const auto weights = [](std::uint32_t alpha) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kPairWeights[alpha]));
    };
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(both, zero), weights(alphaP));
    __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(both, zero), weights(alphaQ));
    low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
    high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
    const __m128i added =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&shares[alphaP])),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&shares[alphaQ])));
    const __m128i t = _mm_add_epi32(_mm_packus_epi16(low, high), added);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), t);
    _mm_storeh_pd(reinterpret_cast<double*>(q), _mm_castsi128_pd(t));
}

// The same for any two coverages, as at a line's ends: each pixel keeps 255 - its coverage of
// itself and takes the colour's share at that coverage.
void blendCovered(std::uint32_t* p, const std::uint32_t* colors, std::uint32_t left,
                  std::uint32_t right) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pixels = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<__m128i*>(p)), zero);
    // The left lanes of the weights of 255 - left, the right lanes of those of right.
    const __m128d keepLeft =
        _mm_loadu_pd(reinterpret_cast<const double*>(&kPairWeights[255 - left]));
    const __m128d keepRight = _mm_loadu_pd(reinterpret_cast<const double*>(&kPairWeights[right]));
    const __m128i weights = _mm_castpd_si128(_mm_move_sd(keepRight, keepLeft));
    __m128i t = _mm_mullo_epi16(pixels, weights);
    t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80));
    t = _mm_packus_epi16(_mm_srli_epi16(t, 8), zero);
    const __m128i shares = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(colors[left])),
                                              _mm_cvtsi32_si128(static_cast<int>(colors[right])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_add_epi32(t, shares));
}
#else
void blendPair(std::uint32_t* p, std::uint32_t alpha, std::uint32_t left, std::uint32_t right) {
    p[0] = left + byteMul(p[0], alpha);
    p[1] = right + byteMul(p[1], 255 - alpha);
}

void blendPairs(std::uint32_t* p, std::uint32_t* q, std::uint32_t alphaP, std::uint32_t alphaQ,
                const std::uint64_t* shares) {
    const auto one = [&](std::uint32_t* at, std::uint32_t alpha) {
        const std::uint64_t share = shares[alpha];
        blendPair(at, alpha, static_cast<std::uint32_t>(share),
                  static_cast<std::uint32_t>(share >> 32));
    };
    one(p, alphaP);
    one(q, alphaQ);
}

void blendCovered(std::uint32_t* p, const std::uint32_t* colors, std::uint32_t left,
                  std::uint32_t right) {
    p[0] = colors[left] + byteMul(p[0], 255 - left);
    p[1] = colors[right] + byteMul(p[1], 255 - right);
}
#endif

// A line is drawn in a piece for every band it crosses, each piece with its own ends to
// blend: a chart's steep averages cross a narrow band's edges at nearly every bar. Bands of 128
// rows cost a frame less than those of 32, 64 or 256, or no bands at all.
constexpr int kBandRows = 128;
// The rows of a ground made up in the cache at a time, a part of a band: small enough that the
// core's own cache holds them while the band's pieces are blended over them.
constexpr int kGroundRows = 64;
static_assert(kBandRows % kGroundRows == 0);
// Far enough inside the range where the fixed-point steps cannot overflow.
constexpr double kFar = 8000;
constexpr std::size_t kPalettes = 32;

}  // namespace

bool ThinLines::begin(QPainter& painter, double top) {
    added_ = 0;
    pixels_ = nullptr;
    const auto target = directTarget(painter);
    if (!target || target->image->width() > kFar || target->image->height() > kFar) {
        clear();
        return false;
    }
    QImage& image = *target->image;
    // The pieces lie where the clip and the translation put them.
    if (QPointF(target->shift) != shift_ || target->clip != clip_ || image.size() != imageSize_)
        changed_ = true;
    shift_ = target->shift;
    clip_ = target->clip;
    imageSize_ = image.size();
    top_ = top + target->shift.y();
    pixels_ = reinterpret_cast<std::uint32_t*>(image.bits());
    rows_ = pixels_;
    rowsTop_ = 0;
    stride_ = image.bytesPerLine() / 4;
    bands_.resize(static_cast<std::size_t>(image.height() / kBandRows + 1));
    // A chart's few line colours stay from frame to frame; a long run of others starts over,
    // and the pieces name their colours by place.
    if (palettes_.size() > kPalettes) {
        palettes_.clear();
        changed_ = true;
    }
    return true;
}

std::uint32_t ThinLines::paletteOf(std::uint32_t argb) {
    for (std::size_t i = 0; i < palettes_.size(); ++i)
        if (palettes_[i].argb == argb) return static_cast<std::uint32_t>(i);
    Palette& palette = palettes_.emplace_back();
    palette.argb = argb;
    for (std::uint32_t c = 0; c < palette.colors.size(); ++c)
        palette.colors[c] = byteMul(argb, c);
    for (std::uint32_t a = 0; a < palette.pairs.size(); ++a)
        palette.pairs[a] = palette.colors[255 - a] | std::uint64_t{palette.colors[a]} << 32;
    return static_cast<std::uint32_t>(palettes_.size() - 1);
}

void ThinLines::dropPieces() {
    for (std::size_t b = 0; b < used_ && b < bands_.size(); ++b)
        bands_[b].clear();
    used_ = 0;
}

void ThinLines::clear() {
    dropPieces();
    lines_.clear();
    added_ = 0;
    changed_ = true;
}

bool ThinLines::add(std::span<const QPointF> points, const QPen& pen) {
    const QRgba64 colour = pen.color().rgba64();
    if (!pixels_ || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        (pen.widthF() != 0 && pen.widthF() != 1) || colour.alpha() != 0xffff)
        return false;
    // Inside the clip the engine clips no segment before stepping along it. One plain pass, which
    // the compiler does in vector steps.
    const double left = clip_.left() - shift_.x(), right = clip_.right() + 1.0 - shift_.x();
    const double top = std::max<double>(clip_.top(), top_ + 2) - shift_.y(),
                 bottom = clip_.bottom() + 1.0 - shift_.y();
    int within = 1;
    for (const QPointF& p : points)
        within &=
            int{p.x() >= left} & int{p.x() <= right} & int{p.y() >= top} & int{p.y() <= bottom};
    if (!within) return false;
    const std::uint32_t argb = colour.toArgb32();
    // The same line as the frame before at this place keeps its pieces.
    if (added_ < lines_.size()) {
        Line& line = lines_[added_];
        if (!changed_ && line.argb == argb && line.points.size() == points.size() &&
            std::memcmp(line.points.data(), points.data(), points.size_bytes()) == 0) {
            ++added_;
            return true;
        }
        line.points.assign(points.begin(), points.end());
        line.argb = argb;
    } else {
        lines_.push_back({{points.begin(), points.end()}, argb});
    }
    ++added_;
    changed_ = true;
    return true;
}

void ThinLines::cut(std::span<const QPointF> points, std::uint32_t color, bool keep) {
    // In fixed point first, in a pass the compiler does in vector steps.
    fixed_.resize(points.size() * 2);
    {
        int* out = fixed_.data();
        const double dx = shift_.x(), dy = shift_.y();
        for (std::size_t i = 0; i < points.size(); ++i) {
            out[2 * i] = toFixed26(points[i].x() + dx);
            out[2 * i + 1] = toFixed26(points[i].y() + dy);
        }
    }
    // Locals: the segments written might otherwise be the members.
    const int clipLeft = clip_.left(), clipRight = clip_.right();
    const int clipTop = clip_.top(), clipBottom = clip_.bottom();
    std::vector<Segment>* bands = bands_.data();
    std::size_t used = used_;
    const int* fixed = fixed_.data();
    // The steps along the minor axis first, apart from the branches below, so that the
    // divisions overlap one another instead of each holding up the placing of its segment.
    incs_.resize(points.size());
    int* incs = incs_.data();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int dx = fixed[2 * i] - fixed[2 * i - 2], dy = fixed[2 * i + 1] - fixed[2 * i - 1];
        const bool steep = std::abs(dx) < std::abs(dy);
        const int major = steep ? dy : dx, minor = steep ? dx : dy;
        // Stepped from the end with the lower major coordinate; a segment of no length is
        // left out below.
        incs[i] = major == 0 ? 0 : fixedDiv(major < 0 ? -minor : minor, std::abs(major));
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int x1 = fixed[2 * i - 2], y1 = fixed[2 * i - 1];
        const int x2 = fixed[2 * i], y2 = fixed[2 * i + 1];
        Segment s;
        const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
        if (!steep && x2 == x1) continue;  // no length: nothing is drawn
        int a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
        int a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
        if (a1 > a2) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        s.inc = incs[i];
        s.at = (b1 - 32) * (1 << 10) - ((((a1 & 63) - 32) * s.inc) >> 6);
        const int from = a1 >> 6, to = a2 >> 6;
        s.from = from;
        s.to = to;
        const bool one = from == to;
        s.shareStart = static_cast<std::uint8_t>(one ? a2 - a1 : 64 - (a1 & 63));
        s.shareEnd = static_cast<std::uint8_t>(one ? 0 : a2 & 63);
        s.color = color;
        s.steep = steep;
        // The pixels it may touch, one beyond either end across the line.
        const int end = s.at + (to - from) * s.inc;
        const int minorFirst = (std::min(s.at, end) >> 16) - 1;
        const int minorLast = (std::max(s.at, end) >> 16) + 2;
        int rowFirst = steep ? from : minorFirst;
        int rowLast = steep ? to : minorLast;
        const int columnFirst = steep ? minorFirst : from;
        const int columnLast = steep ? minorLast : to;
        s.inside = columnFirst >= clipLeft && columnLast <= clipRight && rowFirst >= clipTop &&
                   rowLast <= clipBottom;
        rowFirst = std::max(rowFirst, clipTop);
        rowLast = std::min(rowLast, clipBottom);
        if (rowFirst > rowLast) continue;
        const auto firstBand = static_cast<std::size_t>(rowFirst / kBandRows);
        const auto lastBand = static_cast<std::size_t>(rowLast / kBandRows);
        for (auto b = firstBand; b <= lastBand; ++b)
            bands[b].push_back(s);
        used = std::max(used, lastBand + 1);
        if (keep) kept_.push_back({s, firstBand, lastBand});
    }
    used_ = used;
}

void ThinLines::place(std::size_t from, std::size_t to, std::uint32_t color) {
    for (std::size_t i = from; i < to; ++i) {
        Kept k = kept_[i];
        k.segment.color = color;
        for (std::size_t b = k.firstBand; b <= k.lastBand; ++b)
            bands_[b].push_back(k.segment);
    }
}

template <bool Checked>
void ThinLines::blend(int x, int y, const std::uint32_t* colors, std::uint32_t coverage) const {
    // Without a clip test only pixels inside the clip are met; a coverage of 0 leaves the pixel
    // as it is.
    if constexpr (Checked)
        if (coverage == 0 || x < clip_.left() || x > clip_.right() || y < clip_.top() ||
            y > clip_.bottom())
            return;
    // An opaque colour's share keeps the coverage as its alpha.
    std::uint32_t& p = rows_[x + stride_ * (y - rowsTop_)];
    p = colors[coverage] + byteMul(p, 255 - coverage);
}

template <bool Checked>
void ThinLines::step(const Segment& s, const std::uint32_t* colors, int major, std::uint32_t part,
                     int top, int bottom) const {
    const int at = s.at + (major - s.from) * s.inc;
    const std::uint32_t alpha = static_cast<std::uint8_t>(at >> 8);
    const int minor = at >> 16;
    if (s.steep) {
        const std::uint32_t left = (255 - alpha) * part >> 6, right = alpha * part >> 6;
        if constexpr (Checked) {
            blend<Checked>(minor, major, colors, left);
            blend<Checked>(minor + 1, major, colors, right);
        } else {
            blendCovered(rows_ + minor + stride_ * (major - rowsTop_), colors, left, right);
        }
    } else {
        if (minor >= top) blend<Checked>(major, minor, colors, (255 - alpha) * part >> 6);
        if (minor + 1 <= bottom) blend<Checked>(major, minor + 1, colors, alpha * part >> 6);
    }
}

template <bool Checked>
void ThinLines::drawBand(const Segment& s, int top, int bottom) const {
    const Palette& palette = palettes_[s.color];
    const std::uint32_t* colors = palette.colors.data();
    // Steps at from (with the start's share), up to to (with the end's share, when any).
    const int last = s.shareEnd ? s.to : std::max(s.from, s.to - 1);
    const auto share = [&](int major) -> std::uint32_t {
        return major == s.from ? s.shareStart : major == s.to ? s.shareEnd : 64;
    };
    if (!s.steep) {
        for (int x = s.from; x <= last; ++x) {
            const int row = (s.at + (x - s.from) * s.inc) >> 16;
            if (row + 1 >= top && row <= bottom) step<Checked>(s, colors, x, share(x), top, bottom);
        }
        return;
    }
    const int first = std::max(s.from, top), end = std::min(last, bottom);
    if (first > end) return;
    // The rows between the ends take the whole share: a pixel each side of the line.
    int y = first;
    if (y == s.from) step<Checked>(s, colors, y++, s.shareStart, top, bottom);
    const int middleEnd = std::min(end, s.to - 1);
    if constexpr (Checked) {
        for (; y <= middleEnd; ++y)
            step<Checked>(s, colors, y, 64, top, bottom);
    } else {
        // Two rows at a time; locals, as the pixels written might otherwise be the members.
        const qsizetype stride = stride_;
        const int inc = s.inc;
        const std::uint64_t* pairs = palette.pairs.data();
        std::uint32_t* row = rows_ + stride * (y - rowsTop_);
        int at = s.at + (y - s.from) * inc;
        for (; y < middleEnd; y += 2, at += 2 * inc, row += 2 * stride) {
            const int next = at + inc;
            blendPairs(row + (at >> 16), row + stride + (next >> 16),
                       static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(next >> 8),
                       pairs);
        }
        if (y == middleEnd) {
            const std::uint32_t alpha = static_cast<std::uint8_t>(at >> 8);
            blendPair(row + (at >> 16), alpha, colors[255 - alpha], colors[alpha]);
            ++y;
        }
    }
    if (y <= end && y == s.to) step<Checked>(s, colors, y, s.shareEnd, top, bottom);
}

// The band's pieces drawn in the walk itself rather than a call each, which would load the
// image and the palette anew for every piece.
[[gnu::flatten]] void ThinLines::flush(GroundBands* ground) {
    if (!pixels_) {
        if (ground) ground->settleAll();
        return;
    }
    if (changed_ || added_ != lines_.size()) {
        lines_.resize(added_);
        dropPieces();
        // A line at the same points as one before it (one average in two indicators, say) is
        // cut once: its pieces are those of the first in its own colour.
        const auto same = [](const Line& a, const Line& b) {
            return a.points.size() == b.points.size() &&
                   std::memcmp(a.points.data(), b.points.data(),
                               a.points.size() * sizeof(QPointF)) == 0;
        };
        cutAs_.assign(lines_.size(), kNone);
        for (std::size_t i = 0; i < lines_.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (cutAs_[j] == kNone && same(lines_[i], lines_[j])) {
                    cutAs_[i] = j;
                    break;
                }
        kept_.clear();
        keptFrom_.assign(lines_.size(), 0);
        keptTo_.assign(lines_.size(), 0);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            const std::uint32_t color = paletteOf(line.argb);
            if (cutAs_[i] != kNone) {
                place(keptFrom_[cutAs_[i]], keptTo_[cutAs_[i]], color);
                continue;
            }
            const bool keep = std::find(cutAs_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                        cutAs_.end(), i) != cutAs_.end();
            keptFrom_[i] = kept_.size();
            cut(line.points, color, keep);
            keptTo_[i] = kept_.size();
        }
        changed_ = false;
    }
    if (ground && ground->holding() && ground->pixels_ == pixels_) {
        // Each band's rows made up in the cache, the pieces over them blended there, and the
        // band written into the image once.
        // Parts of the bands the pieces were cut by, so that none is drawn twice.
        const QRect area = ground->area_;
        for (int from = area.top() / kGroundRows * kGroundRows; from <= area.bottom();
             from += kGroundRows) {
            const int top = std::max(from, area.top());
            const int bottom = std::min(area.bottom(), from + kGroundRows - 1);
            rows_ = ground->openBand(top, bottom);
            rowsTop_ = top;
            if (const auto b = static_cast<std::size_t>(top / kBandRows); b < used_)
                for (const Segment& s : bands_[b]) {
                    if (s.inside)
                        drawBand<false>(s, top, bottom);
                    else
                        drawBand<true>(s, top, bottom);
                }
            ground->closeBand();
        }
        ground->settleAll();
        rows_ = pixels_;
        rowsTop_ = 0;
        added_ = 0;
        return;
    }
    if (ground) ground->settleAll();
    // A piece's rows are a whole row of the image apart, which the hardware does not fetch
    // ahead: each is asked for a few dozen pieces before it is blended.
    const auto base = reinterpret_cast<std::uintptr_t>(pixels_);
    const auto stride = static_cast<std::uintptr_t>(stride_) * sizeof(std::uint32_t);
    const auto fetch = [&](const Segment& s, int top, int bottom) {
        const auto at = [&](int x, int y) {
            __builtin_prefetch(reinterpret_cast<const void*>(
                                   base + stride * static_cast<std::uintptr_t>(y) +
                                   static_cast<std::uintptr_t>(x) * sizeof(std::uint32_t)),
                               1);
        };
        if (s.steep) {
            const int first = std::max(s.from, top), last = std::min(s.to, bottom);
            int minor = s.at + (first - s.from) * s.inc;
            for (int y = first; y <= last; ++y, minor += s.inc)
                at(std::clamp(minor >> 16, clip_.left(), clip_.right()), y);
            return;
        }
        for (int x = s.from; x <= s.to; x += 8) {
            const int row = (s.at + (x - s.from) * s.inc) >> 16;
            if (row >= top && row <= bottom) at(std::clamp(x, clip_.left(), clip_.right()), row);
        }
    };
    constexpr std::size_t kAhead = 48;
    // From the bottom up: a clearing of the frame that is not streamed past the caches leaves
    // its last rows there.
    for (std::size_t b = used_; b-- > 0;) {
        const int top = static_cast<int>(b) * kBandRows, bottom = top + kBandRows - 1;
        const std::vector<Segment>& band = bands_[b];
        for (std::size_t i = 0; i < kAhead && i < band.size(); ++i)
            fetch(band[i], top, bottom);
        for (std::size_t i = 0; i < band.size(); ++i) {
            if (i + kAhead < band.size()) fetch(band[i + kAhead], top, bottom);
            const Segment& s = band[i];
            if (s.inside)
                drawBand<false>(s, top, bottom);
            else
                drawBand<true>(s, top, bottom);
        }
    }
    added_ = 0;
}

void GroundBands::fill(QPainter& painter, const QRectF& rect, const QColor& color) {
    settleAll();
    const auto ground = plainGround(painter, rect, color);
    if (!ground) {
        fillBackground(painter, rect, color);
        return;
    }
    QImage& image = *ground->first.image;
    pixels_ = reinterpret_cast<std::uint32_t*>(image.bits());
    stride_ = image.bytesPerLine() / 4;
    height_ = image.height();
    // A widget's canvas is a part of its window's image, whose other pixels stay as they are.
    area_ = ground->second;
    shift_ = ground->first.shift;
    ground_ = color.rgba64().toArgb32();
    rects_.clear();
    settled_.assign(static_cast<std::size_t>(height_), 0);
    unsettled_ = area_.height();
    partlySettled_ = false;
}

void GroundBands::add(std::span<const QRect> rects, QPoint shift, const QRect& clip,
                      std::uint32_t argb) {
    if (!holding()) return;
    for (const QRect& rect : rects) {
        const QRect r = rect.translated(shift) & clip & area_;
        if (r.isEmpty()) continue;
        // Rows already put down are the image's: what is drawn there goes straight in.
        if (partlySettled_)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (settled_[static_cast<std::size_t>(y)])
                    std::fill_n(pixels_ + stride_ * y + r.left(), r.width(), argb);
        rects_.push_back({r, argb});
    }
}

void GroundBands::putDown(int top, int bottom, std::uint32_t* rows, Fill fill) {
    if (unsettled_ == 0) return;
    const int first = std::max(top, area_.top()), last = std::min(bottom, area_.bottom());
    // 2 marks the rows put down now: those put down before keep what was painted over them.
    for (int y = first; y <= last; ++y) {
        std::uint8_t& state = settled_[static_cast<std::size_t>(y)];
        if (state) continue;
        state = 2;
        --unsettled_;
        std::uint32_t* row = rows + stride_ * (y - top) + area_.left();
        if (fill == Fill::stream)
            streamFill(row, area_.width(), ground_);
        else if (fill == Fill::plain)
            std::fill_n(row, area_.width(), ground_);
    }
    for (const Held& held : rects_) {
        const int from = std::max(top, held.rect.top()), to = std::min(bottom, held.rect.bottom());
        for (int y = from; y <= to; ++y) {
            if (settled_[static_cast<std::size_t>(y)] != 2) continue;
            std::uint32_t* row = rows + stride_ * (y - top) + held.rect.left();
            // A one-pixel column's rows are each a line of memory of their own: asked for ahead
            // where they were streamed past the caches.
            if (fill == Fill::stream && y + kColumnAhead <= to)
                __builtin_prefetch(row + kColumnAhead * stride_, 1);
            std::fill_n(row, held.rect.width(), held.argb);
        }
    }
    for (int y = first; y <= last; ++y)
        if (std::uint8_t& state = settled_[static_cast<std::size_t>(y)]; state == 2) state = 1;
}

void GroundBands::settle(double top, double bottom) {
    if (!holding()) return;
    const int from = std::max(area_.top(), static_cast<int>(std::floor(top)) + shift_.y() - 1);
    const int to = std::min(area_.bottom(), static_cast<int>(std::ceil(bottom)) + shift_.y() + 1);
    if (from > to) return;
    putDown(from, to, pixels_ + stride_ * from, Fill::plain);
    partlySettled_ = true;
}

void GroundBands::settleAll() {
    if (!holding()) return;
    putDown(area_.top(), area_.bottom(), pixels_ + stride_ * area_.top(), Fill::stream);
#if defined(__SSE2__)
    _mm_sfence();
#endif
    pixels_ = nullptr;
    rects_.clear();
}

std::uint32_t* GroundBands::openBand(int top, int bottom) {
    bandTop_ = top;
    bandBottom_ = bottom;
    // The band holds the ground between bands and frames: each is left so as it is written out.
    const auto size = static_cast<std::size_t>(stride_ * kGroundRows);
    if (band_.size() != size || bandGround_ != ground_) {
        band_.assign(size, ground_);
        bandGround_ = ground_;
    }
    std::uint32_t* rows = band_.data();
    // Rows put down before come as they are now, the others as they would be.
    for (int y = top; y <= bottom; ++y)
        if (settled_[static_cast<std::size_t>(y)])
            std::copy_n(pixels_ + stride_ * y + area_.left(), area_.width(),
                        rows + stride_ * (y - top) + area_.left());
    putDown(top, bottom, rows, Fill::none);
    return rows;
}

void GroundBands::closeBand() {
    for (int y = bandTop_; y <= bandBottom_; ++y)
        streamOut(pixels_ + stride_ * y + area_.left(),
                  band_.data() + stride_ * (y - bandTop_) + area_.left(), area_.width(),
                  bandGround_);
    bandBottom_ = -1;
}

double uiScale() {
    return GlobalStartup::sGlobalScale();
}

int decimalsOf(const KLineParse& chart) {
    return chart.pStockInfo ? static_cast<int>(chart.pStockInfo->getDecimalTypeNuber()) : 2;
}

double roundTo(double price, int decimals) {
    const double factor = std::pow(10.0, decimals);
    return std::round(price * factor) / factor;
}

QFont chartFont(const QString& family, double pixelSize) {
    QFont font(family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(QFont::Normal);
    return font;
}

TextCache::TextCache(QFont font, std::size_t limit) : font_(std::move(font)), limit_(limit) {}

const QStaticText& TextCache::get(std::string_view text) {
    if (auto it = texts_.find(text); it != texts_.end()) return it->second;
    // A scrolling crosshair makes a new price text per pixel row; a full cache starts over.
    if (texts_.size() >= limit_) texts_.clear();
    QStaticText laid(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font_);
    return texts_.emplace(std::string(text), std::move(laid)).first->second;
}

const QStaticText& TextCache::price(double value, int decimals) {
    fmt::memory_buffer buffer;
    fmt::format_to(std::back_inserter(buffer), "{:.{}f}", value, std::max(0, decimals));
    return get(std::string_view(buffer.data(), buffer.size()));
}

void TextCache::draw(QPainter& painter, QPointF topLeft, std::string_view text) {
    const QStaticText& laid = get(text);
    painter.setFont(font_);
    painter.drawStaticText(topLeft, laid);
}

void TextCache::drawPrice(QPainter& painter, QPointF topLeft, double value, int decimals) {
    const QStaticText& laid = price(value, decimals);
    painter.setFont(font_);
    painter.drawStaticText(topLeft, laid);
}

const QPainterPath& DashedLine::cut(double length, bool vertical) {
    if (length != length_ || vertical != vertical_) {
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(vertical ? 0 : length, vertical ? length : 0);
        path_ = DashPath::dashPath(line, CircularIntervalList({dash_, gap_}));
        length_ = length;
        vertical_ = vertical;
    }
    return path_;
}

bool DashedLine::drawStrip(QPainter& painter, double x, double y, double length) {
    // Only where whole pixels of the canvas are whole pixels of the picture, and the picture
    // blends as the line would.
    const QTransform& t = painter.transform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()) || painter.device()->devicePixelRatioF() != 1 ||
        painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPen& pen = painter.pen();
    // Room for half the pen and a pixel of antialiasing on every side.
    const double margin = std::ceil(std::max(1.0, pen.widthF()) / 2) + 1;
    const QPointF origin(std::floor(x) - margin, std::floor(y) - margin);
    const QPointF at = QPointF(x, y) - origin;
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    if (strip_.isNull() || stripLength_ != length || stripAt_ != at || stripPen_ != pen ||
        stripSmooth_ != smooth) {
        strip_ = QImage(static_cast<int>(std::ceil(at.x() + length + margin)),
                        static_cast<int>(std::ceil(at.y() + margin)),
                        QImage::Format_ARGB32_Premultiplied);
        strip_.fill(Qt::transparent);
        QPainter p(&strip_);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setPen(pen);
        p.translate(at);
        p.drawPath(cut(length, false));
        stripLength_ = length;
        stripAt_ = at;
        stripPen_ = pen;
        stripSmooth_ = smooth;
    }
    painter.drawImage(origin, strip_);
    return true;
}

void DashedLine::drawHorizontal(QPainter& painter, double x0, double x1, double y) {
    const double from = std::min(x0, x1);
    const double length = std::abs(x1 - x0);
    if (length <= 0) return;
    if (keepStrip_ && drawStrip(painter, from, y, length)) return;
    const QPainterPath& path = cut(length, false);
    painter.translate(from, y);
    painter.drawPath(path);
    painter.translate(-from, -y);
}

void DashedLine::drawVertical(QPainter& painter, double x, double y0, double y1) {
    const double from = std::min(y0, y1);
    const double length = std::abs(y1 - y0);
    if (length <= 0) return;
    const QPainterPath& path = cut(length, true);
    painter.translate(x, from);
    painter.drawPath(path);
    painter.translate(-x, -from);
}

}  // namespace quillon
