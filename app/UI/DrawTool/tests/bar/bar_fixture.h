#pragma once

#include <QPointer>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PCData/remind_data.h"
#include "app/UI/DrawTool/bar/draw_tool_bar.h"
#include "app/UI/DrawTool/tests/drawing_chart_fixture.h"
#include "app/UI/common/routes/navigator.h"

namespace quillon::drawtool_test {

// A chart with its drawing canvas, the reminders it shows, and the drawing toolbar over the
// canvas as a chart cell shows it: the whole canvas is the bar's drag area.
class DrawToolBarTest : public DrawingChartTest {
  protected:
    void SetUp() override {
        DrawingChartTest::SetUp();
        UserData::GetInstance().setIsVisitor(true);
        UserData::GetInstance().setGuestID(77);
        makeCanvas();
        reminders_ = observe(topics::kAddRemindInfo, [this](const std::shared_ptr<RemindData>& r) {
            if (r) reminders.push_back(r->strMsg);
        });
        shown_ = manager().toolBarStream.stream().listen([this](bool on) { barShown = on; });
    }
    void TearDown() override {
        {
            Navigator* nav = Navigator::of(canvas_.get());
            while (nav->canPop())
                nav->pop();
        }
        pumpFor(50);
        delete bar_;
        shown_ = {};
        reminders_ = {};
        DrawingChartTest::TearDown();
    }

    // Places a drawing with taps at (bar index, price) pairs; it stays selected.
    DrawToolBase& place(DrawingType type, std::vector<std::pair<double, double>> anchors) {
        manager().createByType(type);
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            if (i > 0) hover(at(anchors[i].first, anchors[i].second));
            tap(at(anchors[i].first, anchors[i].second));
        }
        return *manager().drawTools.back();
    }
    DrawToolBase& fib() {
        return place(DrawingType::eDrawingType_fibRetracement, {{10, 105}, {25, 120}});
    }

    DrawToolBar& makeBar(QPointF start = {20, 20}, QRectF bounds = QRectF(0, 0, 600, 400)) {
        delete bar_;
        moves.clear();
        QWidget* cell = canvas_.get();
        bar_ = new DrawToolBar(
            manager(), start, bounds,
            [cell](QPointF global) { return QPointF(cell->mapFromGlobal(global.toPoint())); },
            [this](QPointF p) { moves.push_back(p); }, cell);
        bar_->show();
        return *bar_;
    }
    DrawToolBar& bar() { return *bar_; }

    // A press and release on a control of the bar, as the user clicks it.
    void click(DrawToolBar::Slot slot) {
        const auto r = bar_->slotRect(slot);
        ASSERT_TRUE(r) << "the control is not shown";
        Unscoped unscoped(*this);
        QTest::mouseClick(bar_, Qt::LeftButton, {}, r->center().toPoint());
    }
    void clickAt(QWidget* w, QPointF p) {
        Unscoped unscoped(*this);
        QTest::mouseClick(w, Qt::LeftButton, {}, p.toPoint());
    }

    // Saves a widget to the test's folder, and to $QUILLON_DRAWTOOL_PNG when set.
    void grabWidget(QWidget* w, const std::string& name) {
        if (const char* keep = std::getenv("QUILLON_DRAWTOOL_PNG")) {
            QDir().mkpath(keep);
            w->grab().save(QString(keep) + "/" + QString::fromStdString(name) + ".png");
        }
    }

    std::vector<std::string> reminders;
    std::vector<QPointF> moves;
    bool barShown = false;

  private:
    QPointer<DrawToolBar> bar_;
    engine::Subscription reminders_;
    engine::Subscription shown_;
};

}  // namespace quillon::drawtool_test
