#pragma once

#include <QPointF>
#include <QSizeF>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/DataBase/kline/chart_model_managers.h"
#include "app/UI/DrawTool/draw_tool_store.h"
#include "app/UI/DrawTool/drawing_type.h"
#include "engine/async/stream.h"

namespace quillon {

class DrawToolBase;
class DrawToolStore;
class KLineParse;
class ChartViewport;
struct DrawToolInfo;

enum class DrawToolState { eDrawToolState_null, eDrawToolState_drawing };

// The chart values that place anchors on the canvas.
struct ChartGeometry {
    double firstX = 0;
    double spacing = 0;
    double scaleY = 0;
    double bottomOffset = 0;
    double lowestPrice = 0;
    double highestPrice = 0;
    double priceShare = 0.8;
    double height = 0;
    double width = 0;
    double priceAxisWidth = 0;
};

// The drawings of one chart: placing, selecting, moving, styling and undoing them, and their
// storage through the drawing set the chart shows (DrawToolStore).
class DrawToolManager final : public DrawToolManagerBase {
  public:
    static constexpr std::size_t kMaxDrawings = 200;

    explicit DrawToolManager(KLineParse& chart);
    ~DrawToolManager() override;
    DrawToolManager(const DrawToolManager&) = delete;
    DrawToolManager& operator=(const DrawToolManager&) = delete;

    // ---- The chart's side ----
    void updatePosition() override;
    void updatePositionEx(double marginY, double minPrice) override;
    std::optional<std::pair<double, double>> shownPriceRange(bool byClose) override;
    void afterAddGroupKLine(int added) override;
    void refreshDrawTool() override;
    void destroy() override;
    void paint(QPainter& painter, const QSizeF& size) override;
    bool onTap(const QPointF& position) override;
    void onTapUp() override;
    void onDrag(const QPointF& position) override;
    void onMouseMove(const QPointF& position) override;
    bool onDoubleTap() override;
    bool onKeyFinishDraw() override;
    void setVisibleAll(bool visible) override { visibleAll = visible; }
    bool isVisibleAll() const override { return visibleAll; }
    void setLockAll(bool locked) override { lockAll = locked; }
    bool isLockAll() const override { return lockAll; }

    // ---- Input and selection ----
    void createByType(DrawingType type);
    std::unique_ptr<DrawToolBase> getDrawToolByType(DrawingType type);
    void switchSelDrawTool(DrawToolBase* tool);
    DrawToolBase* getSelectDrawTool(const QPointF& point);
    void setSelectToolColor(int index);
    void setSelectToolLineWeight(double weight);
    void setSelectToolLineDotted(bool dotted);
    void setSelectToolVisible(bool visible);
    void setSelectToolIsLock(bool locked);
    void setSelectToolDelete();
    void switchAllToolIsLock();
    void switchAllToolIsVisible();
    void changeTool();
    void saveSelHistory();
    void checkHistoryChange();
    void recoverSelHistory();
    // The toolbar stream tells the chart cell when to show or drop the drawing toolbar.
    void showDrawToolBar() {
        toolBarShown = true;
        toolBarStream.add(true);
    }
    void removeDrawToolBar() {
        if (!std::exchange(toolBarShown, false)) return;
        toolBarStream.add(false);
    }
    void resetDrawTool() { drawState = DrawToolState::eDrawToolState_null; }
    void repaint();
    void updateDrawToolPath();
    // The text input's answer for a drawing: a changed or missing answer marks it modified, a
    // given one replaces its text, and a drawing left without text is removed.
    void applyTextInput(std::int64_t id, const std::optional<std::string>& result);
    // Expires with the manager: work that ends later (a dialog) checks it first.
    std::weak_ptr<const void> lifetime() const { return alive_; }

    // ---- Storage ----
    std::int64_t allocateSocketDrawToolID();
    void addDrawToolAdd();
    void addDrawToolModify();
    void removeDrawingTools(DrawToolBase* tool);
    void removeAllDrawTool();
    // Writes the set the chart shows when it changed; with `sync` the changes go to the
    // server too.
    void saveDrawingTools(bool sync);
    // The store's records became drawings again (a download, a delete-all elsewhere).
    void rebuildFromStore();
    // Another chart changed, made or deleted the drawing of this id.
    void followStore(std::int64_t id);
    // The records of the chart's drawings that the store should hold: finished, stored kinds.
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> persistentRecords();
    // Pushes a drawing's current record to the store (another chart on the set follows).
    void storeDrawing(DrawToolBase& tool);
    DrawToolStore* store() const { return store_.get(); }

    // ---- What the drawings ask of the chart ----
    double getKlineIndex(std::int64_t time) const;
    std::int64_t timeAtX(double x) const;
    double priceAtY(double y) const;
    ChartGeometry geometry() const;
    // The bar's high, low, open or close within 10 px of the price's y, else the price.
    double magnetPrice(std::int64_t time, double price) const;
    int decimals() const;
    bool isHorizontalView() const;

    KLineParse& kLineParse;
    std::vector<std::unique_ptr<DrawToolBase>> drawTools;
    DrawToolState drawState = DrawToolState::eDrawToolState_null;
    DrawToolBase* selectTool = nullptr;
    bool isChanged = false;
    bool lockAll = false;
    bool visibleAll = true;
    bool isMagnet = false;
    bool toolBarShown = false;
    engine::StreamController<bool> toolBarStream{true};
    std::string drawPath;
    int timeValue = 1;

  private:
    // The bars the anchors' indexes were taken from: count, first and last time.
    using BarSpan = std::tuple<std::size_t, std::int64_t, std::int64_t>;

    void recompute(DrawToolBase& tool);
    void followBars();
    void followChart();
    // The set the chart shows now; none where it takes no drawings.
    std::optional<DrawToolStore::Key> chartKey() const;
    std::unique_ptr<DrawToolBase> makeFromStore(std::int64_t id);
    // Exists only in this chart so far: not stored, or still being placed.
    bool isLocal(const DrawToolBase& tool) const;
    void finishPlacing(DrawToolBase& tool);
    void storeById(std::int64_t id);
    void initTimeValue();
    void attachStore();
    void detachStore();
    std::unique_ptr<DrawToolBase> makeFromRecord(DrawToolInfo record);
    ChartViewport* viewport() const;

    std::shared_ptr<DrawToolStore> store_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
    std::vector<engine::Subscription> observers_;
    // The vertical values of the animated refit while it runs.
    std::optional<std::pair<double, double>> animatedY_;
    std::optional<BarSpan> indexedBars_;
    // The drag step refused this press was reported already.
    bool refusedDrag_ = false;
};

// Gives the chart its drawing manager in place of the null one, keeping the chart-wide
// switches it holds. The window's composition root calls it for every chart it makes.
void installDrawToolManager(KLineParse& chart);

}  // namespace quillon
