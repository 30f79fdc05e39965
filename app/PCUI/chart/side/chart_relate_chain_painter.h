#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/quotes/relate_data.h"
#include "app/NetModule/events/chart_side_topics.h"

class QPainter;

namespace quillon {

class StockInfo;

// A filled arrow head: its tip first.
using ChainArrowHead = std::array<QPointF, 3>;

// The head at `tip` for a segment running in `direction`; the horizontal sign decides first, so
// a slanted segment gets a horizontal head.
ChainArrowHead chainArrowHead(QPointF tip, QPointF direction);

// One drawable of the industry-chain diagram. Stage boxes and lines only paint themselves.
class MySprite {
  public:
    virtual ~MySprite() = default;
    virtual void paint(QPainter& canvas) const = 0;
    virtual void paintSelStyle(QPainter& canvas) const { paint(canvas); }
    virtual bool isSelect(std::string_view) const { return false; }
    virtual bool onHover(QPointF) const { return false; }
    virtual bool onTap(QPointF) const { return false; }
};

// A stage box with its caption, laid out once.
class MyFirstSprite : public MySprite {
  public:
    explicit MyFirstSprite(const ChainFirstSprite& sprite);
    void paint(QPainter& canvas) const override;

    QPointF ptPos;
    QString strText;
    QRectF rect;

  private:
    QColor fill_;
    QColor text_;
    QFont font_;
    QSizeF textSize_;
};

// An instrument node: caption, last price and change. It keeps the instrument's key and looks the
// record up at each paint, so a catalogue reload never leaves it on a stale record.
class MySecondSprite : public MySprite {
  public:
    static constexpr QRgb kSelectFill = 0x1AFB7419;
    static constexpr QRgb kSelectLine = 0xFFFE7241;

    explicit MySecondSprite(const ChainSecondSprite& sprite);
    void paint(QPainter& canvas) const override;
    void paintSelStyle(QPainter& canvas) const override;
    bool isSelect(std::string_view mainCode) const override;
    bool onHover(QPointF position) const override;
    bool onTap(QPointF position) const override;

    StockInfo* stock() const;
    // The line under the caption: price, two spaces, percent.
    QString quoteText() const;

    QPointF ptPos;
    QString strText;
    std::string strCodeMarket;
    QRectF rect;

  private:
    void paintTexts(QPainter& canvas) const;

    QColor fill_;
    QColor text_;
    QFont font_;
    QFont quoteFont_;
    QSizeF textSize_;
};

// A polyline with its arrow heads.
class MyLineSprite : public MySprite {
  public:
    explicit MyLineSprite(const ChainLineSprite& sprite);
    void paint(QPainter& canvas) const override;
    // A line with fewer than two points has no direction, so it gets no head.
    std::vector<ChainArrowHead> heads() const;

    LineType eLineType = LineType::normal;
    std::vector<QPointF> vtPoint;

  private:
    QColor colour_;
};

// Draws the store's current diagram for one chart instrument, highlighting the node of its main
// contract. The drawables are copies: the store may load another diagram while this one shows.
class ChartRelateChainPainter {
  public:
    static constexpr double kHeight = 640;

    explicit ChartRelateChainPainter(const StockInfo& stock);
    void paint(QPainter& canvas, QSizeF size) const;
    // Posts "onSetChainCursor" on every movement: the hand over a node, else the arrow.
    bool onHover(QPointF position) const;
    bool onTap(QPointF position) const;

    const std::string& mainCode() const { return mainCode_; }
    const std::vector<std::unique_ptr<MySprite>>& sprites() const { return sprites_; }

  private:
    std::string mainCode_;
    std::vector<std::unique_ptr<MySprite>> sprites_;
};

}  // namespace quillon
