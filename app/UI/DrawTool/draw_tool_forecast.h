#pragma once

#include <optional>

#include "app/DataBase/kline/kline.h"
#include "app/UI/DrawTool/draw_tool_base.h"

namespace quillon {

// The price path the user expects after the newest bar. It is sketched to the right (phase
// End), confirmed and adjusted (Complete), then confirmed again (finished): the path becomes
// virtual bars and a profit-and-loss box judged against the real bars as they arrive. Lives in
// memory only, at most one per chart.
class DrawToolForecast final : public DrawToolBase {
  public:
    static constexpr int kMaxPathPoints = 15;

    explicit DrawToolForecast(DrawToolManager& manager);

    void paint(QPainter& canvas, const QSizeF& size) override;
    bool addDrawPoint(std::int64_t time, double price, bool bTip = true) override;
    void finish() override;
    bool checkCenterPoint(const QPointF& point) override;
    bool checkCtrlPoint(const QPointF& point) override;
    bool checkCustomSel(const QPointF& point) override;
    void moveSelectPoint(std::int64_t time, double price, bool isMoveCenter = false) override;
    bool isFinished() const override { return barType == DrawToolBarType::finished; }
    bool isTempFinished() const override { return !isFinished(); }
    void updatePointKIndex() override;
    void updatePosX(double firstX, double spacing) override;
    void updatePosY(double scaleY, double bottomOffset, double lowestPrice, double height) override;
    void removeCall() override;
    // An undo restores the path as it was, without replaying the placing rules.
    void loadPoint(const DrawToolInfo& record) override;
    // Also while the path is adjusted, for its undo steps; it never reaches a file, as it is
    // not a stored kind.
    std::optional<std::vector<std::uint8_t>> saveToFile() override { return recordBytes(); }

    // ---- Profit-and-loss box and virtual bars ----
    void newDrawPointByLS(std::int64_t time, double price);
    void finishPLPointBLong(std::size_t which);
    void finishPLPoint(int which);
    void initVirtualKLine();
    void addVirtualKLine(const DrawPoint& from, const DrawPoint& to);
    int getNeedDrawKLine();
    std::optional<std::pair<double, double>> shownPriceRange(bool byClose) override;
    void getTargetKLine();
    void updateText(QPainter& canvas);

    double upperOffset = 0;
    double lowerOffset = 0;
    std::optional<double> direction;
    bool hasResult = false;
    int iDecimal;
    double fCKLineSpaceX;
    double fCScaleY;
    double fCMinValue;
    std::vector<DrawPoint> plPoints;
    std::vector<QPointF> resultPos;
    // Positions in virtualKLines of the bars that are painted.
    std::vector<std::size_t> needDrawKLines;
    std::vector<KLineNode> virtualKLines;
    // The time of the chart's last drawn bar when the virtual bars were built; its index is
    // looked up again whenever the chart's bars change.
    std::optional<std::int64_t> anchorNode;

  private:
    void lockChart(bool locked);
    std::optional<std::size_t> lastPlacedPoint() const;
    std::pair<double, double> pathPriceRange() const;
    void placeVirtualX(double firstX, double spacing);
    void paintPath(QPainter& canvas);
    void paintFinished(QPainter& canvas, const QSizeF& size);
};

}  // namespace quillon
