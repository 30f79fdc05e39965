#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/DataBase/kline/chart_model_managers.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "engine/async/stream.h"

namespace quillon {

namespace topics {
enum class AccountEnd : std::uint8_t;
}

class KLineOrderManager;

// The markers' two fonts and the measures of their texts.
struct MarkerFonts {
    QFont count;
    QFont letter;
    double countDescent = 0;
    double letterHeight = 0;
    std::pair<QString, double> buy;
    std::pair<QString, double> sell;
    static MarkerFonts make();
};

// The bar a time falls on: bars are counted from midnight at UTC+8, whatever the machine's zone.
std::int64_t orderBarTime(std::int64_t seconds, int minutesPerBar);

// One marker: one order record of the chart's instrument, on the bar of its time. Only group
// heads are painted; a head carries the counts of its bar.
class KLineOrderPointBase {
  public:
    enum class Picked { None, Demo, Firm };
    static constexpr double kStem = 10;
    static constexpr double kDot = 4;
    static constexpr double kHalfSquare = 6;
    static constexpr double kCircle = 7;

    explicit KLineOrderPointBase(KLineOrderRecordPtr record);

    const KLineOrderRecord& record() const { return *pointRecord; }
    const KLineOrderRecordPtr& recordPtr() const { return pointRecord; }
    bool isDemo() const { return bDemo; }

    void updatePoint(const class KLineParse& chart);
    void setPos(QPointF pos);
    QPointF pos() const { return pos_; }

    void paint(QPainter& painter, const MarkerFonts& fonts) const;
    bool checkDemo(QPointF p) const;
    bool checkFirm(QPointF p) const;

    KLineOrderType pointType;
    bool bDemo = false;
    std::int64_t iPointTime = 0;
    std::int64_t iOrderTimeValue = 0;
    bool bBuy = true;
    double fPrice = 0;
    double fIndex = 0;
    // Group head state, set by the grouping.
    bool bShowPoint = true;
    int iDemoNumber = 0;
    int iFirmNumber = 0;
    std::optional<KLineOrderType> firmType;
    // The direction of the group's bank or futures member, which the circle shows.
    bool bFirmBuy = true;
    bool bSelected = false;
    Picked pickedContent = Picked::None;
    // Recorded by painting, forgotten when the marker moves.
    mutable std::optional<QRectF> demoRect;
    mutable std::optional<QPointF> firmCenter;

  private:
    KLineOrderRecordPtr pointRecord;
    QPointF pos_;
};

// The chart's order markers: loads the records of its instrument from the window's channel
// feeds, follows their notices, groups the markers of a bar (only over the bars drawn), places,
// paints and hit-tests them, and opens a group's list on a tap or a hover.
class KLineOrderManager final : public KLineOrderManagerBase {
  public:
    explicit KLineOrderManager(KLineParse& chart);
    ~KLineOrderManager() override;

    void initMarOrderInfo() override;
    void refresDrawOrder() override;
    void paint(QPainter& painter, const QSizeF& size) override;
    void onTapUp(const QPointF& position, const QPointF& global) override;
    bool onMouseMove(const QPointF& position, const QPointF& global) override;
    void updatePosition() override;
    void updatePositionEx(double marginY, double minPrice) override;
    void afterAddGroupKLine(int added) override;
    void destroy() override;

    bool isHidePoint() const;
    // Adds the records of the chart's instrument that are not shown yet; lays out once. True
    // when one was added.
    bool addRecords(const std::vector<KLineOrderRecordPtr>& records);
    // True when the order had a marker.
    bool delMarOrderInfoByDemo(const std::string& orderId);
    // Regroups and places the markers of the drawn bars.
    void updateOrderShow();

    // The records of the markers of a bar, simulated or the others, in marker order.
    std::vector<KLineOrderRecordPtr> getShowOrderDataByTime(std::int64_t time, bool demo) const;
    double getShowOrderPanelHeightByTime(std::int64_t time, bool demo) const;
    void clearSelection();

    const std::vector<std::unique_ptr<KLineOrderPointBase>>& allPoints() const {
        return allPoints_;
    }
    const std::vector<KLineOrderPointBase*>& showPoints() const { return showPoints_; }
    bool periodShow() const { return bPeriodShow; }

  private:
    void onUpdate(const KLineOrderUpdate& update);
    void onRefresh();
    void onAccountEnded(topics::AccountEnd end);
    void addOrderEvent();
    // After markers went or came: groups again whatever bars are drawn.
    void regroup();
    void computeBarTimes();
    void sortAll();
    // Groups the markers of the drawn bars and makes their heads the shown list.
    void groupDrawn();
    void place(std::optional<std::pair<double, double>> animated);
    std::pair<std::int64_t, std::int64_t> drawnRange() const;
    KLineOrderPointBase* hitTest(QPointF position);
    void open(KLineOrderPointBase& point, QPointF global);

    KLineParse& chartParse;
    bool bPeriodShow = true;
    std::string strLoadedCode;
    std::string strLoadedUser;
    int iLoadedMinutes = -1;
    std::vector<std::unique_ptr<KLineOrderPointBase>> allPoints_;
    std::vector<KLineOrderPointBase*> showPoints_;
    std::pair<std::int64_t, std::int64_t> groupedRange_{0, -1};
    bool regroup_ = true;
    KLineOrderPointBase* hovered_ = nullptr;
    engine::Subscription updateObserver_;
    engine::Subscription refreshObserver_;
    engine::Subscription accountEnded_;
    std::optional<MarkerFonts> fonts_;
    double fontScale_ = 0;
    std::shared_ptr<KLineOrderManager*> self_;
};

// Gives the chart its order-marker manager.
void installOrderManager(KLineParse& chart);

}  // namespace quillon
