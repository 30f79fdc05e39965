/*
 * Puts a chart with generated bars on an offscreen canvas and drives its drawings with real Qt
 * mouse events. A test's tap, hover or drag goes to the canvas, which passes it to the drawing
 * manager held by the chart; repaints asked for through the viewport come back to the canvas,
 * which paints the bars and then the drawings. The canvas refers to the chart and viewport without
 * owning them, so it is destroyed first, then the manager is shut down, then the base fixture
 * cleans up. Toasts, hints and finish notices can be recorded alongside.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/DrawTool/draw_tool_base.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/DrawTool/draw_tool_store.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::drawtool_test {

// The window's plain toasts (the step hints), as the overlays would show them.
class HintLog : public DialogPresenter {
  public:
    void showToast(const QString& text) override { hints.push_back(text.toStdString()); }
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The answer callback is dropped without being called, so code under test that asks a question
    // gets no answer.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}

    std::vector<std::string> hints;
};

// Toasts (reminders), plain hints and the finish notifications a test sees.
struct Seen {
    // Starts listening on construction: reminders and finish notices come through the notification
    // centre, plain hints through the presenter installed here.
    Seen()
        : toasts_(NotifyCenter::GetInstance().observe(
              topics::kAddRemindInfo,
              [this](const std::shared_ptr<RemindData>& r) { toasts.push_back(r->strMsg); })),
          finishes_(NotifyCenter::GetInstance().observe(topics::kDrawToolFinish,
                                                        [this] { ++finished; })) {
        GlobalDialogs::setDialogPresenter(log_);
    }
    // Uninstalls the presenter, so hints shown after this object is gone do not go to its log.
    ~Seen() { GlobalDialogs::setDialogPresenter(nullptr); }
    // The observers hold this object's address, so a copy would leave them writing into the
    // original.
    Seen(const Seen&) = delete;
    Seen& operator=(const Seen&) = delete;
    const std::vector<std::string>& hints() const { return log_->hints; }
    std::vector<std::string> toasts;
    int finished = 0;

  private:
    std::shared_ptr<HintLog> log_ = std::make_shared<HintLog>();
    // Declared after the members the observers write to. Members are destroyed in reverse order,
    // so listening ends while those are still alive.
    engine::Subscription toasts_;
    engine::Subscription finishes_;
};

// An offscreen chart canvas: it paints the chart's bars through its viewport, then the
// drawings, and hands the pointer to the drawing manager as the chart canvas does.
class DrawingCanvas final : public QWidget, public ChartRepaintTarget {
  public:
    DrawingCanvas(KLineParse& chart, ChartViewport& view, QWidget* parent)
        : QWidget(parent), chart_(chart), view_(view) {
        // Without tracking, Qt sends move events only while a button is held, and the manager
        // would not see the pointer hover.
        setMouseTracking(true);
        view_.setRepaintTarget(this);
    }
    // The viewport keeps a plain pointer to its repaint target, which must not outlive the canvas.
    ~DrawingCanvas() override { view_.setRepaintTarget(nullptr); }
    // Only schedules a paint, and Qt merges several requests into one. The new picture exists once
    // events have been processed.
    void repaint(bool /*bForce*/) override { update(); }
    // The cast relies on makeCanvas having installed the manager in this chart.
    DrawToolManager& manager() const {
        return static_cast<DrawToolManager&>(*chart_.managers.drawing);
    }
    // Whether the last press went to the drawings rather than to scrolling.
    bool dragsDrawing = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFF, 0xFF, 0xFF));
        p.setRenderHint(QPainter::Antialiasing);
        // Holds the indexes of the bars on screen, which the viewport must have worked out
        // beforehand.
        for (const std::size_t at : chart_.vtDrawNode) {
            const KLineNode& bar = chart_.vtKLineNode[at];
            const QPointF high = view_.calcPosition(bar.iIndex, bar.fHight);
            const QPointF low = view_.calcPosition(bar.iIndex, bar.fLow);
            const QPointF open = view_.calcPosition(bar.iIndex, bar.fOpen);
            const QPointF close = view_.calcPosition(bar.iIndex, bar.fClose);
            // A bar that closes where it opened takes the first colour, like a rising one.
            const QColor c =
                bar.fClose >= bar.fOpen ? QColor(0xE5, 0x4D, 0x42) : QColor(0x2E, 0xB8, 0x72);
            p.setPen(c);
            p.drawLine(high, low);
            // The body spans 70 % of the bar spacing, but never less than two pixels: a spacing of
            // 10 gives 3.5 to each side, a spacing of 2 gives 1 instead of 0.7.
            const double half = std::max(1.0, chart_.fSpaceX * 0.35);
            // The extra pixel keeps the body visible when open and close are equal.
            p.fillRect(QRectF(QPointF(open.x() - half, std::min(open.y(), close.y())),
                              QPointF(open.x() + half, std::max(open.y(), close.y()) + 1)),
                       c);
        }
        // Painted last, so that the drawings lie over the bars.
        chart_.managers.drawing->paint(p, QSizeF(size()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        dragsDrawing = chart_.managers.drawing->onTap(e->position());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) {
            // A drag that began beside the drawings is ignored here, and it does not count as
            // hovering either.
            if (dragsDrawing) chart_.managers.drawing->onDrag(e->position());
        } else {
            chart_.managers.drawing->onMouseMove(e->position());
        }
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        chart_.managers.drawing->onTapUp();
        dragsDrawing = false;
    }
    // Qt's default would treat the second press as another mousePressEvent. Overriding it sends
    // the manager a double tap instead of a second tap.
    void mouseDoubleClickEvent(QMouseEvent*) override { chart_.managers.drawing->onDoubleTap(); }

  private:
    KLineParse& chart_;
    ChartViewport& view_;
};

// A minute chart of 40 rising bars with its drawing manager on an offscreen canvas, 600 x 400.
class DrawingChartTest : public viewport_test::ViewportTest {
  protected:
    // Only describes the instrument. The chart is built by makeCanvas, which a test or derived
    // fixture calls itself.
    void SetUp() override {
        ViewportTest::SetUp();
        stock_.strCodeMarket = "CL.NYM";
        stock_.strCode = "CL";
        stock_.iDecimal = 2;
    }
    void TearDown() override {
        // The canvas goes first, because its destructor still uses the viewport.
        canvas_.reset();
        if (chart_) chart_->managers.drawing->destroy();
        ViewportTest::TearDown();
    }

    // Builds the chart and everything on it in the order the parts need. It may be called again
    // within a test for another period or number of bars, and then drops the previous canvas and
    // manager first.
    DrawingCanvas& makeCanvas(QuoteType type = QuoteType::QuoteType_MINUTE, int bars = 40,
                              std::int64_t start = kStart) {
        canvas_.reset();
        if (chart_) chart_->managers.drawing->destroy();
        ChartViewport& v = makeChart(type, KLineViewType::horizonal, 600, 400);
        // The chart gets a pointer to the fixture's own instrument, so a test that changes the
        // decimals later changes them for the chart too.
        chart().pStockInfo = &stock_;
        chart().bUsing = true;
        chart().bSelect = true;
        installDrawToolManager(chart());
        load(viewport_test::risingBars(bars, start, 60));
        // Works out which bars are visible before the drawings are refreshed against them.
        v.getNeedDrawKLine();
        chart().managers.drawing->refreshDrawTool();
        // The host is the Qt parent, but the unique_ptr owns the canvas and must release it before
        // the host is destroyed.
        canvas_ = std::make_unique<DrawingCanvas>(chart(), v, host_);
        canvas_->resize(600, 400);
        canvas_->show();
        return *canvas_;
    }
    DrawToolManager& manager() { return canvas_->manager(); }
    // A visitor's minute chart: the drawings stay on this machine.
    DrawingCanvas& makeVisitorCanvas() {
        // The visitor state is set before the chart and its manager are created.
        UserData::GetInstance().setIsVisitor(true);
        UserData::GetInstance().setGuestID(77);
        return makeCanvas();
    }

    // Calls from the test run inside the window's scope, as start-up code does; input and
    // pumped events are delivered with no scope open, as the running application gets them.
    class Unscoped {
      public:
        explicit Unscoped(DrawingChartTest& test) : test_(test), had_(test.scope_.has_value()) {
            test_.scope_.reset();
        }
        // Reopens the scope only if this object closed it. In nested use the inner one finds none
        // open and leaves the reopening to the outer one.
        ~Unscoped() {
            if (had_) test_.scope_.emplace(*test_.engine_);
        }

      private:
        DrawingChartTest& test_;
        bool had_;
    };
    bool pump(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        Unscoped unscoped(*this);
        return engine::testing::pumpUntil(done, timeout);
    }
    void pumpFor(int ms) {
        Unscoped unscoped(*this);
        engine::testing::wait(ms);
    }

    // Canvas position of a bar index and price.
    QPoint at(double index, double price) const {
        // Rounded to whole pixels, so the price a tap yields can differ slightly from the one
        // asked for and needs a tolerance in comparisons.
        return view_->calcPosition(index, price).toPoint();
    }
    void tap(QPoint p) {
        Unscoped unscoped(*this);
        // What the user sees has been painted: some hit tests use the last paint.
        engine::testing::drainEvents();
        QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(canvas_.get(), Qt::LeftButton, {}, p);
    }
    void hover(QPoint p) {
        Unscoped unscoped(*this);
        QTest::mouseMove(canvas_.get(), p);
    }
    void doubleClick(QPoint p) {
        Unscoped unscoped(*this);
        QTest::mouseDClick(canvas_.get(), Qt::LeftButton, {}, p);
    }
    void drag(QPoint from, QPoint to) {
        Unscoped unscoped(*this);
        QTest::mousePress(canvas_.get(), Qt::LeftButton, {}, from);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing makes the last step land exactly on the target. A drag
            // from (0, 0) to (40, 20) moves through (10, 5), (20, 10) and (30, 15) to (40, 20).
            const QPoint p = from + (to - from) * i / steps;
            // Built by hand so that the event reports the left button as held. The canvas looks at
            // that to tell a drag from hovering.
            QMouseEvent move(QEvent::MouseMove, p, canvas_->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(canvas_.get(), &move);
        }
        QTest::mouseRelease(canvas_.get(), Qt::LeftButton, {}, to);
    }
    // Saves the canvas (or another widget) under the test's temporary folder and returns the
    // path.
    std::string grab(const std::string& name, QWidget* widget = nullptr) {
        QWidget* shown = widget ? widget : canvas_.get();
        const QString folder = dir_.path() + "/png";
        QDir().mkpath(folder);
        const QString path = folder + "/" + QString::fromStdString(name) + ".png";
        shown->grab().save(path);
        // When this variable names a folder, a second copy is saved there, which remains after the
        // test's temporary folder is gone.
        if (const char* keep = std::getenv("QUILLON_DRAWTOOL_PNG")) {
            QDir().mkpath(keep);
            shown->grab().save(QString(keep) + "/" + QString::fromStdString(name) + ".png");
        }
        return path.toStdString();
    }

    // The time of the first bar. The bars follow 60 apart, so bar 39 is at kStart + 2340.
    static constexpr std::int64_t kStart = 1'700'000'000;
    StockInfo stock_;
    std::unique_ptr<DrawingCanvas> canvas_;
};

// A visitor's chart on the canvas, with the toasts and finish notifications it shows.
class VisitorDrawingTest : public DrawingChartTest {
  protected:
    void SetUp() override {
        DrawingChartTest::SetUp();
        makeVisitorCanvas();
        // Created after the canvas, so messages from building the chart are not among those a test
        // counts.
        seen_.emplace();
    }
    void TearDown() override {
        // Stops recording before the chart is taken down.
        seen_.reset();
        DrawingChartTest::TearDown();
    }
    std::optional<Seen> seen_;
};

}  // namespace quillon::drawtool_test
