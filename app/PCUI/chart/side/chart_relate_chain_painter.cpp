#include "app/PCUI/chart/side/chart_relate_chain_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"

namespace quillon {
namespace {

constexpr QSizeF kStageSize{77, 28};
constexpr double kStageRadius = 4;
constexpr QSizeF kNodeSize{92, 54};
constexpr double kNodeRadius = 6;

QFont styleFont(double size, int weight) {
    return TextStyle{.family = Font::DEFAULT_FONT_NAME(), .fontSize = size, .fontWeight = weight}
        .font();
}

QSizeF lineSize(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())};
}

void drawLine(QPainter& canvas, QPointF topLeft, QSizeF size, const QFont& font, QColor colour,
              const QString& text) {
    canvas.setFont(font);
    canvas.setPen(colour);
    canvas.drawText(QRectF(topLeft, size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void fillRounded(QPainter& canvas, const QRectF& rect, double radius, QColor fill) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    canvas.fillPath(path, fill);
}

}  // namespace

ChainArrowHead chainArrowHead(QPointF tip, QPointF direction) {
    const double x = tip.x();
    const double y = tip.y();
    if (direction.x() > 0) return {tip, QPointF(x - 6, y - 5), QPointF(x - 6, y + 5)};
    if (direction.x() < 0) return {tip, QPointF(x + 6, y - 5), QPointF(x + 6, y + 5)};
    if (direction.y() < 0) return {tip, QPointF(x - 5, y + 6), QPointF(x + 5, y + 6)};
    return {tip, QPointF(x - 5, y - 6), QPointF(x + 5, y - 6)};
}

MyFirstSprite::MyFirstSprite(const ChainFirstSprite& sprite)
    : ptPos(sprite.ptPos),
      strText(QString::fromStdString(sprite.strText)),
      rect(ptPos, kStageSize),
      fill_(SkinMgr::OutLine()),
      text_(SkinMgr::Font()),
      font_(styleFont(Font::DEFAULT_FONT_SIZE(), 400)),
      textSize_(lineSize(font_, strText)) {}

void MyFirstSprite::paint(QPainter& canvas) const {
    fillRounded(canvas, rect, kStageRadius, fill_);
    const QPointF at(ptPos.x() + kStageSize.width() / 2 - textSize_.width() / 2,
                     ptPos.y() + kStageSize.height() / 2 - textSize_.height() / 2);
    drawLine(canvas, at, textSize_, font_, text_, strText);
}

MySecondSprite::MySecondSprite(const ChainSecondSprite& sprite)
    : ptPos(sprite.ptPos),
      strText(QString::fromStdString(sprite.strText)),
      strCodeMarket(sprite.strCodeMarket),
      rect(ptPos, kNodeSize),
      fill_(SkinMgr::PrimaryBg()),
      text_(SkinMgr::Font()),
      font_(styleFont(Font::DEFAULT_FONT_SIZE(), 500)),
      quoteFont_(styleFont(Font::SMALLER_FONT_SIZE(), 500)),
      textSize_(lineSize(font_, strText)) {}

StockInfo* MySecondSprite::stock() const {
    return StockData::GetInstance().getStock(strCodeMarket);
}

QString MySecondSprite::quoteText() const {
    const StockInfo* s = stock();
    if (!s) return QStringLiteral("--  --");
    return QString::fromStdString(s->strPrice) + QStringLiteral("  ") +
           QString::fromStdString(s->strPercent);
}

void MySecondSprite::paintTexts(QPainter& canvas) const {
    const double centre = ptPos.x() + kNodeSize.width() / 2;
    drawLine(canvas, QPointF(centre - textSize_.width() / 2, ptPos.y() + 10), textSize_, font_,
             text_, strText);
    const QString quote = quoteText();
    const QSizeF size = lineSize(quoteFont_, quote);
    const StockInfo* s = stock();
    drawLine(canvas, QPointF(centre - size.width() / 2, ptPos.y() + 30), size, quoteFont_,
             s ? s->tColor : text_, quote);
}

void MySecondSprite::paint(QPainter& canvas) const {
    fillRounded(canvas, rect, kNodeRadius, fill_);
    paintTexts(canvas);
}

void MySecondSprite::paintSelStyle(QPainter& canvas) const {
    fillRounded(canvas, rect, kNodeRadius, QColor::fromRgba(kSelectFill));
    canvas.save();
    canvas.setPen(QPen(QColor::fromRgba(kSelectLine), 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(rect, kNodeRadius, kNodeRadius);
    canvas.restore();
    paintTexts(canvas);
}

bool MySecondSprite::isSelect(std::string_view mainCode) const {
    const StockInfo* s = stock();
    return s && !mainCode.empty() && s->strCode == mainCode;
}

bool MySecondSprite::onHover(QPointF position) const {
    return rect.contains(position);
}

bool MySecondSprite::onTap(QPointF position) const {
    if (!rect.contains(position)) return false;
    if (StockInfo* s = stock()) post(topics::kOpenStockInfo, s);
    return true;
}

MyLineSprite::MyLineSprite(const ChainLineSprite& sprite)
    : eLineType(sprite.eLineType), vtPoint(sprite.vtPoint), colour_(SkinMgr::OutLine()) {}

std::vector<ChainArrowHead> MyLineSprite::heads() const {
    const std::size_t n = vtPoint.size();
    if (eLineType == LineType::normal || n < 2) return {};
    std::vector<ChainArrowHead> out{
        chainArrowHead(vtPoint[n - 1], vtPoint[n - 1] - vtPoint[n - 2])};
    if (eLineType == LineType::arrow)
        out.push_back(chainArrowHead(vtPoint[0], vtPoint[0] - vtPoint[1]));
    return out;
}

void MyLineSprite::paint(QPainter& canvas) const {
    canvas.save();
    canvas.setPen(QPen(colour_, 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPolyline(vtPoint.data(), static_cast<int>(vtPoint.size()));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour_);
    for (const ChainArrowHead& head : heads())
        canvas.drawPolygon(head.data(), static_cast<int>(head.size()));
    canvas.restore();
}

ChartRelateChainPainter::ChartRelateChainPainter(const StockInfo& stock)
    : mainCode_(RelateData::getMainCode(stock.strCode)) {
    const auto& held = RelateData::GetInstance().vtChainSprite;
    sprites_.reserve(held.size());
    // Reverse order: the later sprite of the file lies under the earlier one.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        const ChainSprite& sprite = **it;
        if (sprite.eType == SpriteType::line)
            sprites_.push_back(
                std::make_unique<MyLineSprite>(static_cast<const ChainLineSprite&>(sprite)));
        else if (sprite.eType == SpriteType::first)
            sprites_.push_back(
                std::make_unique<MyFirstSprite>(static_cast<const ChainFirstSprite&>(sprite)));
        else
            sprites_.push_back(
                std::make_unique<MySecondSprite>(static_cast<const ChainSecondSprite&>(sprite)));
    }
}

void ChartRelateChainPainter::paint(QPainter& canvas, QSizeF) const {
    canvas.setRenderHint(QPainter::Antialiasing);
    for (const auto& sprite : sprites_) {
        if (sprite->isSelect(mainCode_))
            sprite->paintSelStyle(canvas);
        else
            sprite->paint(canvas);
    }
}

bool ChartRelateChainPainter::onHover(QPointF position) const {
    bool hand = false;
    for (const auto& sprite : sprites_)
        if (sprite->onHover(position)) {
            hand = true;
            break;
        }
    post(topics::kSetChainCursor, hand);
    return hand;
}

bool ChartRelateChainPainter::onTap(QPointF position) const {
    for (const auto& sprite : sprites_)
        if (sprite->onTap(position)) return true;
    return false;
}

}  // namespace quillon
