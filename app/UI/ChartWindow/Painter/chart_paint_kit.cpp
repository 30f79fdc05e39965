#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"

#include <fmt/format.h>

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/dash_path.h"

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

void PixelLines::fill(QPainter& painter, const QColor& color) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRects(rects_.data(), static_cast<int>(rects_.size()));
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
}

void drawPixelLines(QPainter& painter, std::span<const QLineF> lines, const QColor& color,
                    PixelLines& scratch) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    scratch.clear();
    bool fits = PixelLines::fit(painter);
    for (const QLineF& line : lines)
        if (fits) fits = scratch.add(line);
    if (fits) {
        scratch.fill(painter, color);
        return;
    }
    painter.setPen(QPen(color, 1));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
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
