#include <fmt/format.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/UI/ChartWindow/tests/painter/painter_fixture.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::painter_test {
namespace {

// The toasts the chart shows.
class ToastLog final : public DialogPresenter {
  public:
    void showToast(const QString& text) override { toasts.push_back(text.toStdString()); }
    // Goes to the same list as a plain toast, so a test counts toasts whichever way they were
    // shown.
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The callback is never called, so a dialog raised during a test stays without an answer.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}

    // Oldest first, in UTF-8, so an entry compares directly with a std::string.
    std::vector<std::string> toasts;
};

// Gives the tests one standard chart and the two gestures they repeat, a hover and a complete
// drag.
class Crosshair : public PainterTest {
  protected:
    // Has to run before W(), A() or a hover, which read the chart and the view it creates.
    ChartViewport& openChart() {
        open(wavyBars(60));
        place(8, 0);
        return view();
    }
    // Right edge of the chart with the price axis included; the bars end at W() - A(), where the
    // axis strip begins.
    double W() const { return chart_->fChartWidth; }
    double A() const { return view_->fPriceAxisWidth; }
    // A pointer move: the crosshair at the point, then a frame.
    void hover(QPointF p) {
        // The point is set before the frame because the label, the lines and the button rectangles
        // are laid out for the crosshair that frame finds.
        crossAt(p);
        paint();
    }
    // A press, a drag to `to` and a release, as the pointer handling forwards them.
    void drag(QPointF from, QPointF to) {
        // The frame painted here gives the press its rectangles to hit. The same point serves as
        // both the local and the global position.
        hover(from);
        painter_->onTap(from, from);
        // The crosshair moves before the painter hears of the move, the order the canvas further
        // down keeps too. The frame that follows draws the dragged line at its new place before
        // the release.
        crossAt(to);
        painter_->onMoveUpdate(to);
        paint();
        painter_->onTapUp(to);
    }
};

TEST_F(Crosshair, ThePriceLabelAndAddAlertButtonFollowThePointer) {
    openChart();
    hover({200, 150});
    const auto& label = cross().crossLabel();
    ASSERT_TRUE(label);
    // The label fills the axis strip exactly, and the button ends 2 pixels short of that strip,
    // both centred on the pointer's height.
    EXPECT_DOUBLE_EQ(label->left(), W() - A());
    EXPECT_DOUBLE_EQ(label->right(), W());
    EXPECT_DOUBLE_EQ(label->center().y(), 150);
    EXPECT_NEAR(cross().crossPrice(), scale().priceAt(150), 1e-9);
    EXPECT_DOUBLE_EQ(cross().addWarnRect().right(), W() - A() - 2);
    EXPECT_DOUBLE_EQ(cross().addWarnRect().center().y(), 150);
    EXPECT_TRUE(cross().crossLinesDrawn());
    // The auto-scale strip takes the label's width.
    EXPECT_DOUBLE_EQ(view().fAutoScaleWidth, A());
}

// Every mark and button the crosshair, the alert lines and the condition lines draw has a drawing
// of its own: a code without one shows the empty box that stands for a missing glyph.
TEST(CrosshairGlyphs, EveryButtonAndMarkHasItsDrawing) {
    // The second field only explains a failure: it is printed after the code that has no drawing.
    struct Case {
        char32_t code;
        const char* use;
    };
    const Case cases[] = {
        {0xE5A4, "add alert, and the mark of an alert label"},
        {0xE5B4, "edit an alert"},
        {0xE53C, "delete"},
        {0xE53F, "drag a line"},
        {0xE5BC, "the alert line shown"},
        {0xE5BD, "the alert line hidden"},
        {0xE5B9, "a locked condition line"},
        {0xE5BA, "a movable condition line"},
        {0xE56F, "the mark of a condition order's price"},
        {0xE540, "the pointer while placing a line order"},
    };
    // The cast makes the code print as a hexadecimal number; a char32_t is not printed as a
    // character on a narrow stream.
    for (const Case& c : cases)
        EXPECT_TRUE(IconGlyphs::has(c.code)) << std::hex << std::uint32_t(c.code) << " " << c.use;
}

TEST_F(Crosshair, NoCrosshairWhileThePointerIsOutside) {
    openChart();
    crossAt({200, 150});
    // The crosshair's point stays set, so it is this flag alone that keeps the label and the lines
    // away.
    view().bMouseIn = false;
    paint();
    EXPECT_FALSE(cross().crossLabel());
    EXPECT_FALSE(cross().crossLinesDrawn());
}

TEST_F(Crosshair, WithShowCrossOffOnlyTheLabelAndButtonFollow) {
    openChart();
    // The settings are one object shared by the whole process, so the switch is put back at the
    // end. Only EXPECT checks stand in between, and a failing one still reaches that line.
    SettingData::GetInstance().showCross = false;
    hover({200, 150});
    EXPECT_FALSE(cross().crossLinesDrawn());
    EXPECT_TRUE(cross().crossLabel());
    EXPECT_FALSE(cross().addWarnRect().isEmpty());
    SettingData::GetInstance().showCross = true;
}

TEST_F(Crosshair, AlertLinesSitAtTheirPricesAndHoveringOneShowsItsButtons) {
    openChart();
    addAlert(1, 101, true);
    addAlert(2, 97, false);
    auto fired = addAlert(3, 99);
    // A count of one marks the alert as fired: it stays in the list but gets no line, so three
    // alerts give two items below.
    fired->iWarnCount = 1;
    hover({200, 20});
    ASSERT_EQ(cross().warnItems().size(), 2u);
    EXPECT_NEAR(cross().warnItems()[0].ptLabel.y(), yOf(101), 1e-9);
    EXPECT_NEAR(cross().warnItems()[1].ptLabel.y(), yOf(97), 1e-9);
    EXPECT_TRUE(cross().warnButtons().empty());
    EXPECT_TRUE(cross().crossLabel());

    // Within 10 pixels of the second line: its four buttons, no crosshair.
    hover({200, yOf(97) + 9});
    // This is an index into warnItems(), not an alert's ID: 1 stands for the second line, whose
    // alert has ID 2.
    EXPECT_EQ(cross().hoverWarn(), 1);
    ASSERT_EQ(cross().warnButtons().size(), 4u);
    const double s = uiScale();
    const double x = cross().warnItems()[1].ptLabel.x();
    // The buttons run leftwards from the label in steps of 22 scaled pixels. At a scale of 1 the
    // left edges checked here are x - 42, x - 86 and x - 108.
    EXPECT_DOUBLE_EQ(cross().warnButtons()[0].left(), x - 20 * s - 22 * s);
    EXPECT_DOUBLE_EQ(cross().warnButtons()[2].left(), x - 20 * s - 66 * s);
    EXPECT_DOUBLE_EQ(cross().warnButtons()[3].left(), x - 108 * s);
    EXPECT_FALSE(cross().crossLabel());
    // Moving away restores the crosshair.
    hover({200, yOf(97) + 30});
    EXPECT_TRUE(cross().warnButtons().empty());
    EXPECT_TRUE(cross().crossLabel());
}

TEST_F(Crosshair, ADraggedAlertMovesInThePainterOnlyUntilTheGatewayAnswers) {
    openChart();
    auto warn = addAlert(7, 101, true);
    const double y0 = yOf(101);
    // The buttons exist only while the pointer is near the line, so the grip cannot be looked up
    // before this frame.
    hover({200, y0});
    ASSERT_EQ(cross().warnButtons().size(), 4u);
    // Button 2 is the drag grip; 0 edits, 1 deletes and 3 hides or shows the line.
    const QPointF grip = cross().warnButtons()[2].center();
    const double y1 = yOf(96);
    drag(grip, {grip.x(), y1});

    // The gateway got the alert at the new price, below the last price: a fall alert.
    ASSERT_EQ(alerts_->sent.size(), 1u);
    EXPECT_EQ(alerts_->sent[0].iWarnID, 7);
    EXPECT_NEAR(alerts_->sent[0].fPrice, 96, 0.01);
    EXPECT_EQ(alerts_->sent[0].eType(), WarnType::eWarnType_less);
    // The integer value has to be worked out again from the new price; one left over from 101
    // would contradict the price sent with it.
    EXPECT_EQ(alerts_->sent[0].iWarnValue, STWarn::priceToValue(alerts_->sent[0].fPrice));
    // The list still holds the gateway's price; the line shows the new one.
    EXPECT_DOUBLE_EQ(warn->fPrice, 101);
    // The list's own record is untouched, type included: the drag changed a copy, so a refusal has
    // nothing to undo in the list.
    EXPECT_TRUE(warn->isMore());
    EXPECT_FALSE(view().bDragWarn);
    EXPECT_FALSE(view().bLockMove);
    paint();
    ASSERT_EQ(cross().warnItems().size(), 1u);
    // Compared with the price that was sent and not with 96, since the two may differ by up to
    // 0.01.
    EXPECT_NEAR(cross().warnItems()[0].ptLabel.y(), yOf(alerts_->sent[0].fPrice), 1e-6);

    // Refused: the gateway answers with the alert unchanged, and the line snaps back.
    post(topics::kAddWarnResult, 1);
    paint();
    // An empty result means the painter holds no price of its own for alert 7 any more, so the
    // line is drawn from the list again, at 101.
    EXPECT_FALSE(cross().shownWarnPrice(7));
    EXPECT_NEAR(cross().warnItems()[0].ptLabel.y(), y0, 1e-9);
}

TEST_F(Crosshair, AConfirmedDragKeepsTheLineWhereItWasDropped) {
    openChart();
    addAlert(7, 101, true);
    hover({200, yOf(101)});
    const QPointF grip = cross().warnButtons()[2].center();
    drag(grip, {grip.x(), yOf(96)});
    ASSERT_EQ(alerts_->sent.size(), 1u);
    // Taken: the gateway's record with the new price replaces the old one.
    WarnData::GetInstance().addWarnData(std::make_shared<STWarn>(alerts_->sent[0]));
    // The list is updated before the answer is posted. The answer drops the price the painter
    // holds, and a frame painted with the old record would show the line back at 101.
    post(topics::kAddWarnResult, 0);
    paint();
    // The held price is dropped here just as after a refusal; the line stays put only because the
    // list now has the new price.
    EXPECT_FALSE(cross().shownWarnPrice(7));
    EXPECT_NEAR(cross().warnItems()[0].ptLabel.y(), yOf(alerts_->sent[0].fPrice), 1e-9);
    EXPECT_EQ(WarnData::GetInstance().getWarnByID(7)->eType(), WarnType::eWarnType_less);
}

TEST_F(Crosshair, AnAlertDraggedOffThePaneEndsTheDrag) {
    openChart();
    addAlert(7, 101, true);
    hover({200, yOf(101)});
    const QPointF grip = cross().warnButtons()[2].center();
    // The steps are spelled out instead of using drag(), because the flags are checked between the
    // press, the move and the release.
    crossAt(grip);
    painter_->onTap(grip, grip);
    ASSERT_TRUE(view().bDragWarn);
    // A negative y lies above the top of the pane.
    const QPointF out(grip.x(), -40);
    crossAt(out);
    painter_->onMoveUpdate(out);
    paint();
    EXPECT_TRUE(cross().warnItems().empty());
    // The drag is over before the button is released, so the release below finds nothing to send.
    EXPECT_FALSE(view().bDragWarn);
    EXPECT_FALSE(view().bLockMove);
    painter_->onTapUp(out);
    EXPECT_TRUE(alerts_->sent.empty());
    paint();
    ASSERT_EQ(cross().warnItems().size(), 1u);
    // The list never changed, so the next frame puts the line back at 101.
    EXPECT_NEAR(cross().warnItems()[0].ptLabel.y(), yOf(101), 1e-9);
}

TEST_F(Crosshair, APressOffTheGripNeitherDragsNorSends) {
    openChart();
    addAlert(7, 101, true);
    hover({200, yOf(101)});
    // Three pixels left of the grip's rectangle. Only a press inside it starts a drag, so the same
    // move that sends an alert elsewhere does nothing here.
    const QPointF beside = cross().warnButtons()[2].topLeft() + QPointF(-3, 2);
    drag(beside, {beside.x(), yOf(96)});
    EXPECT_TRUE(alerts_->sent.empty());
    EXPECT_FALSE(cross().shownWarnPrice(7));
}

TEST_F(Crosshair, AlertButtonsEditDeleteAndHide) {
    openChart();
    auto warn = addAlert(5, 101, true);
    // Each tap starts with a hover on the line, since the tap before left the crosshair on a
    // button. No frame is painted between the hover and the press, so the press is tested against
    // the rectangles the hover laid out. The ASSERT leaves only this lambda, not the test.
    const auto tapButton = [&](int i) {
        hover({200, yOf(101)});
        ASSERT_EQ(cross().warnButtons().size(), 4u);
        const QPointF p = cross().warnButtons()[static_cast<std::size_t>(i)].center();
        crossAt(p);
        painter_->onTap(p, p);
        painter_->onTapUp(p);
    };
    tapButton(0);
    EXPECT_EQ(alerts_->opened, std::vector<std::int64_t>{5});
    tapButton(1);
    // Only the request is recorded. The alert stays in the list, which is why the next tap still
    // finds its line and four buttons.
    EXPECT_EQ(alerts_->deleted, std::vector<std::int64_t>{5});
    tapButton(3);
    // Hiding flips a flag on the list's own record, without a message to the gateway.
    EXPECT_TRUE(warn->bLabelSwitch);
    EXPECT_TRUE(alerts_->sent.empty());
}

TEST_F(Crosshair, TheAddAlertButtonSendsAnAlertAtTheRoundedCrossPrice) {
    openChart();
    hover({200, 150});
    const QPointF button = cross().addWarnRect().center();
    crossAt(button);
    paint();
    // The release alone adds the alert; no press has to come first.
    painter_->onTapUp(button);
    ASSERT_EQ(alerts_->sent.size(), 1u);
    const STWarn& sent = alerts_->sent[0];
    EXPECT_EQ(sent.iWarnID, 1);
    EXPECT_EQ(sent.strCodeMarket, stock_->strCodeMarket);
    // The button is centred on the pointer's height, so moving onto it keeps y at 150 and with it
    // the price.
    EXPECT_DOUBLE_EQ(sent.fPrice, roundTo(scale().priceAt(button.y()), 2));
    EXPECT_EQ(sent.iWarnValue, STWarn::priceToValue(sent.fPrice));
    // The last price is 100: an alert above it waits for a rise, any other for a fall.
    EXPECT_EQ(sent.isMore(), sent.fPrice > 100);
    // Nothing in the list until the gateway answers.
    EXPECT_TRUE(WarnData::GetInstance().list().empty());
}

TEST_F(Crosshair, AddingIsRefusedForAVisitorAndPastAHundredAlerts) {
    openChart();
    // Hovers at the same point each time, because the tap before left the crosshair on the button.
    const auto tapAdd = [&] {
        hover({200, 150});
        const QPointF button = cross().addWarnRect().center();
        crossAt(button);
        paint();
        painter_->onTapUp(button);
    };
    alerts_->visitor = true;
    tapAdd();
    EXPECT_TRUE(alerts_->sent.empty());
    alerts_->visitor = false;
    // IDs 100 to 199 fill the list to its limit. Their price keeps their lines out of the pane,
    // where they could take the pointer from the add button.
    for (int i = 0; i < 100; ++i)
        addAlert(100 + i, 1000);  // off the pane
    tapAdd();
    EXPECT_TRUE(alerts_->sent.empty());
    // Leaves 99 alerts, one below the limit. The new alert gets ID 200, one above the highest, and
    // the gap at 150 is not filled.
    WarnData::GetInstance().removeWarnByID(150);
    tapAdd();
    ASSERT_EQ(alerts_->sent.size(), 1u);
    EXPECT_EQ(alerts_->sent[0].iWarnID, 200);
}

TEST_F(Crosshair, ConditionLinesShowTheirButtonsAndTextUnderThePointer) {
    openChart();
    orders_->orders = {conditionOrder("A", 103), conditionOrder("B", 96)};
    hover({200, 20});
    ASSERT_EQ(cross().conditionItems().size(), 2u);
    EXPECT_EQ(cross().conditionItems()[1].strOrderID, "B");
    // -1 means no line is under the pointer; otherwise this is an index into conditionItems().
    EXPECT_EQ(cross().hoverCondition(), -1);
    EXPECT_TRUE(cross().crossLabel());

    // Five pixels off the line still counts as being on it, and the line then takes the place of
    // the price label.
    hover({200, yOf(96) - 5});
    EXPECT_EQ(cross().hoverCondition(), 1);
    EXPECT_FALSE(cross().crossLabel());
    const double s = uiScale();
    const double ax = W() - A();
    using Tag = DrawConditionTag;
    ASSERT_TRUE(cross().conditionRect(Tag::DrawConditionTag_IconDelete));
    // The buttons are measured from the axis, not from a label as those of an alert are. At a
    // scale of 1 delete starts 88 pixels left of the axis and drag 66.
    EXPECT_DOUBLE_EQ(cross().conditionRect(Tag::DrawConditionTag_IconDelete)->left(),
                     ax - 22 * s - 66 * s);
    EXPECT_DOUBLE_EQ(cross().conditionRect(Tag::DrawConditionTag_IconDrag)->left(),
                     ax - 22 * s - 44 * s);
    // A movable line shows the unlock button, stored under the lock key.
    EXPECT_TRUE(cross().conditionRect(Tag::DrawConditionTag_IconLock));
    EXPECT_FALSE(cross().conditionRect(Tag::DrawConditionTag_IconUnLock));
    EXPECT_FALSE(cross().conditionRect(Tag::DrawConditionTag_Icon));
}

TEST_F(Crosshair, DraggingAConditionLineModifiesTheOrderOnce) {
    openChart();
    orders_->orders = {conditionOrder("A", 96)};
    hover({200, yOf(96)});
    const QPointF grip =
        cross().conditionRect(DrawConditionTag::DrawConditionTag_IconDrag)->center();
    crossAt(grip);
    painter_->onTap(grip, grip);
    EXPECT_TRUE(view().bDragCondition);
    // Set together with the drag flag by the press on the grip, before the pointer has moved at
    // all.
    EXPECT_TRUE(view().bLockMove);
    const QPointF to(grip.x(), yOf(102));
    crossAt(to);
    painter_->onMoveUpdate(to);
    // The price follows the move itself, already rounded to two decimals, before any frame is
    // painted.
    EXPECT_DOUBLE_EQ(cross().dragConditionPrice(), roundTo(scale().priceAt(to.y()), 2));
    paint();
    painter_->onTapUp(to);
    // The moves only change the price shown; the order is modified once, by the release.
    ASSERT_EQ(orders_->modified.size(), 1u);
    EXPECT_EQ(orders_->modified[0].id, "A");
    EXPECT_DOUBLE_EQ(orders_->modified[0].price, roundTo(scale().priceAt(to.y()), 2));
    EXPECT_DOUBLE_EQ(orders_->modified[0].last, 100);
    EXPECT_FALSE(view().bDragCondition);
    // -1 means that no condition line is being dragged.
    EXPECT_DOUBLE_EQ(cross().dragConditionPrice(), -1);
}

TEST_F(Crosshair, ALockedLineCannotBeDraggedUntilUnlocked) {
    openChart();
    orders_->orders = {conditionOrder("A", 96)};
    // The lock is a set of order IDs kept beside the orders, not a field of the order.
    orders_->locked = {"A"};
    hover({200, yOf(96)});
    using Tag = DrawConditionTag;
    // A locked line still has its drag rectangle; it is the press on it that is turned down.
    const QPointF grip = cross().conditionRect(Tag::DrawConditionTag_IconDrag)->center();
    crossAt(grip);
    painter_->onTap(grip, grip);
    EXPECT_FALSE(view().bDragCondition);
    // Ends the refused press, so that the tap on the lock starts afresh.
    painter_->onTapUp(grip);
    // The lock button unlocks it and removes the id from the stored set.
    hover({200, yOf(96)});
    const QPointF lock = cross().conditionRect(Tag::DrawConditionTag_IconLock)->center();
    crossAt(lock);
    painter_->onTap(lock, lock);
    painter_->onTapUp(lock);
    EXPECT_TRUE(orders_->locked.empty());
    hover({200, yOf(96)});
    // The point found while the line was locked is used again: unlocking does not move the grip.
    crossAt(grip);
    painter_->onTap(grip, grip);
    EXPECT_TRUE(view().bDragCondition);
}

TEST_F(Crosshair, ThePendingDrawLineOrderReplacesTheLabelAndIsSentOnRelease) {
    openChart();
    ASSERT_NE(chart().pStockInfo, nullptr);
    // The waiting order is offered only on a chart whose instrument is in this list.
    orders_->traded = {chart().pStockInfo->strCodeMarket};
    // The order has no ID and a price of 0; the price is taken from the pointer's height when the
    // button is released.
    orders_->pending = conditionOrder("", 0);
    hover({200, 150});
    EXPECT_TRUE(cross().drawCondition());
    EXPECT_FALSE(cross().crossLabel());
    EXPECT_TRUE(cross().addWarnRect().isEmpty());
    // The system cursor is hidden while the order waits to be placed.
    EXPECT_EQ(painter_->cursor(), Qt::BlankCursor);
    painter_->onTapUp({200, 150});
    ASSERT_EQ(orders_->sentPrices.size(), 1u);
    EXPECT_DOUBLE_EQ(orders_->sentPrices[0], roundTo(scale().priceAt(150), 2));
}

// A chart of an instrument the futures account does not trade (spot gold) is never offered
// the waiting draw-line order: the crosshair stays as it is and a release sends nothing.
TEST_F(Crosshair, ThePendingDrawLineOrderIsNotOfferedOnAnInstrumentTheAccountDoesNotTrade) {
    openChart();
    orders_->traded = {"rb2505.SHF"};
    orders_->pending = conditionOrder("", 0);
    hover({200, 150});
    EXPECT_FALSE(cross().drawCondition());
    EXPECT_TRUE(cross().crossLabel());
    auto toasts = std::make_shared<ToastLog>();
    // The presenter is set for the whole process, so the test takes it out again at its end.
    GlobalDialogs::setDialogPresenter(toasts);
    painter_->onTapUp({200, 150});
    EXPECT_TRUE(orders_->sentPrices.empty());
    EXPECT_TRUE(orders_->pending.has_value()) << "the order still waits for a chart it fits";
    // The tap is not silent: the trader learns that a chart of a traded contract is needed.
    EXPECT_EQ(toasts->toasts,
              std::vector<std::string>{Own().chartDrawOrderElsewhere().toStdString()});
    // The chart's own alert button still adds its alert.
    const QPointF button = cross().addWarnRect().center();
    crossAt(button);
    paint();
    painter_->onTapUp(button);
    EXPECT_EQ(alerts_->sent.size(), 1u);
    // Still the one toast from before: a release on the add button is taken as that button's tap,
    // although the order is still waiting.
    EXPECT_EQ(toasts->toasts.size(), 1u);
    // Without a waiting order a tap says nothing.
    orders_->pending.reset();
    painter_->onTapUp({200, 150});
    EXPECT_EQ(toasts->toasts.size(), 1u);
    GlobalDialogs::setDialogPresenter(nullptr);
}

TEST_F(Crosshair, TheQuoteWallChartShowsOnlyTheCrosshair) {
    openChart();
    chart().eViewType = KLineViewType::trend;
    addAlert(1, 101);
    orders_->orders = {conditionOrder("A", 96)};
    // The pointer is right on the alert's price. On an ordinary chart the line's buttons would
    // replace the label here; in this view the label stays.
    hover({200, yOf(101)});
    EXPECT_TRUE(cross().warnItems().empty());
    EXPECT_TRUE(cross().conditionItems().empty());
    EXPECT_TRUE(cross().crossLabel());
    EXPECT_TRUE(cross().addWarnRect().isEmpty());
}

TEST_F(Crosshair, CursorOverButtonsIsTheClickCursorAndEveryPaintTellsTheCell) {
    openChart();
    std::vector<ChartCursorNote> told;
    const auto subscription = observe(topics::kSetMouseCursor,
                                      [&](const ChartCursorNote& note) { told.push_back(note); });
    hover({200, 150});
    EXPECT_EQ(painter_->cursor(), Qt::ArrowCursor);
    const QPointF button = cross().addWarnRect().center();
    hover(button);
    EXPECT_EQ(painter_->cursor(), Qt::PointingHandCursor);
    ASSERT_FALSE(told.empty());
    // The last note is the one that counts, as each frame adds another. It names its chart, so a
    // listener can tell which one the cursor belongs to.
    EXPECT_EQ(told.back().chart, &chart());
    EXPECT_EQ(told.back().cursor, Qt::PointingHandCursor);
}

// The chart view's part, as far as the painter needs it: the pointer's moves make the
// crosshair, presses, moves and releases go to the painter.
class CrosshairOnCanvas : public Crosshair {
  public:
    // Paints at the size of the fixture's chart, not of the widget, so the widget has to be given
    // the same size.
    void paintOn(QWidget& w) {
        QPainter p(&w);
        painter_->paint(p, size());
    }
    // Opens the fixture's protected members to the canvas, which is not derived from it.
    void pointer(QPointF p) { crossAt(p); }
    CandlePainter& painter() { return *painter_; }
};

class Canvas : public QWidget {
  public:
    Canvas(CrosshairOnCanvas& test, QWidget* parent) : QWidget(parent), test_(test) {
        // Without tracking, Qt reports moves only while a button is held, and the crosshair
        // follows bare moves too.
        setMouseTracking(true);
    }
    void paintEvent(QPaintEvent*) override { test_.paintOn(*this); }
    void mousePressEvent(QMouseEvent* e) override {
        pressed_ = true;
        // The crosshair is placed first, so the press and the crosshair agree on the point.
        test_.pointer(e->position());
        test_.painter().onTap(e->position(), e->globalPosition());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        test_.pointer(e->position());
        // Every move places the crosshair, but only a move with the button down is passed on as a
        // drag.
        if (pressed_) test_.painter().onMoveUpdate(e->position());
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        pressed_ = false;
        test_.painter().onTapUp(e->position());
        update();
    }

  private:
    CrosshairOnCanvas& test_;
    bool pressed_ = false;
};

// The mouse events go straight to the canvas and a grab paints it: QTest's pointer moves and
// repaints wait for the event loop, and this test holds its window's scope, in which no timer
// may fire.
void sendMouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    // Qt takes the button that caused the event and the buttons down after it separately: left and
    // left for a press, none and left for a drag move, left and none for a release.
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &event);
}

TEST_F(CrosshairOnCanvas, AnAlertLineDraggedWithTheMouse) {
    openChart();
    addAlert(9, 101, true);
    auto* canvas = new Canvas(*this, host_);
    // As large as the chart, so a position on the canvas is the same position in the chart.
    canvas->resize(static_cast<int>(W()), static_cast<int>(chart().fChartHeight));
    canvas->show();
    const QPoint onLine(200, static_cast<int>(std::lround(yOf(101))));
    enter(canvas, onLine);
    sendMouse(canvas, QEvent::MouseMove, onLine, Qt::NoButton, Qt::NoButton);
    // Runs paintEvent at once, and that frame lays out the buttons read next. The update() of the
    // move handler would wait for the event loop.
    canvas->grab();
    ASSERT_EQ(cross().warnButtons().size(), 4u);
    const QPoint grip = cross().warnButtons()[2].center().toPoint();
    sendMouse(canvas, QEvent::MouseMove, grip, Qt::NoButton, Qt::NoButton);
    canvas->grab();
    sendMouse(canvas, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    const QPoint to(grip.x(), static_cast<int>(std::lround(yOf(98))));
    sendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    canvas->grab();
    sendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(alerts_->sent.size(), 1u);
    // Compared with the price at the whole pixel of the release, not with 98, because rounding the
    // position shifts the price.
    EXPECT_NEAR(alerts_->sent[0].fPrice, scale().priceAt(to.y()), 0.01);
    // The canvas holds a reference to the fixture, so it goes before the fixture does.
    delete canvas;
}

// What the crosshair layer writes reads in the window's language: the order text of a
// condition line, the add-alert tooltip and the notes of the alert buttons, the prices with the
// instrument's decimals. The instrument's name is data.
TEST_F(Crosshair, ItsTextsReadInTheWindowsLanguage) {
    openChart();
    std::vector<std::string> notes;
    auto reminders = observe(topics::kAddRemindInfo, [&](const std::shared_ptr<RemindData>& r) {
        notes.push_back(r->strMsg);
    });
    auto toasts = std::make_shared<ToastLog>();
    GlobalDialogs::setDialogPresenter(toasts);
    orders_->traded = {chart().pStockInfo->strCodeMarket};
    const auto paintedTexts = [&] {
        // Collects the strings drawn instead of pixels. Painting on it is a full frame, so it also
        // lays out the rectangles for the next tap.
        intl::PaintedTexts device(size().toSize());
        QPainter p(&device);
        painter_->paint(p, size());
        p.end();
        return device.texts();
    };
    struct Case {
        // Index into the supported locales, used for loading the texts and for the check alike.
        int language;
        const char* above;  // the whole note's start in Simplified Chinese, else none
    };
    for (const Case& c : {Case{0, nullptr}, Case{1, "[测试(TEST)]当价格高于"}, Case{2, nullptr}}) {
        S::load(intl::supportedLocales()[static_cast<std::size_t>(c.language)]);
        SCOPED_TRACE(c.language);
        intl::ScreenLanguageCheck check(c.language);
        ASSERT_TRUE(check.ready());
        // The instrument's name stays the same in every language, so the check must not count it
        // as a foreign text.
        check.allow({"测试"});
        notes.clear();
        toasts->toasts.clear();

        orders_->orders = {conditionOrder("A", 103)};
        // No hover is needed, since collecting the texts paints the frame.
        crossAt({200, yOf(103) - 5});
        const QStringList order = paintedTexts();
        EXPECT_TRUE(order.join(' ').contains(S().rise())) << order.join('|').toStdString();
        EXPECT_EQ(check.faults(order, "order line"), "");
        // The order's line at 103 would otherwise still be there for the taps that follow at
        // nearby prices.
        orders_->orders.clear();

        const auto addAlertAt = [&](double y) {
            hover({200, y});
            const QPointF button = cross().addWarnRect().center();
            crossAt(button);
            EXPECT_EQ(check.faults(paintedTexts(), "add-alert tip"), "");
            painter_->onTapUp(button);
        };
        addAlertAt(yOf(104));
        ASSERT_EQ(notes.size(), 1u);
        // The sent alerts pile up over the three languages, so the newest is read from the back.
        const std::string price = fmt::format("{:.2f}", alerts_->sent.back().fPrice);
        EXPECT_NE(notes[0].find(price), std::string::npos) << notes[0];
        if (c.above) {
            EXPECT_EQ(notes[0], c.above + price + "时提醒");
        }
        // Below the last price of 100, so this note is worded for a fall.
        addAlertAt(yOf(97));
        addAlert(7, 101, true);
        hover({200, yOf(101)});
        ASSERT_EQ(cross().warnButtons().size(), 4u);
        const QPointF bin = cross().warnButtons()[1].center();
        crossAt(bin);
        painter_->onTap(bin, bin);
        painter_->onTapUp(bin);
        // Drops alert 7, so the list holds exactly the hundred alerts added next.
        WarnData::GetInstance().clear();
        for (int i = 0; i < 100; ++i)
            addAlert(100 + i, 1000);
        // Refused because the list is full; the refusal is itself a note.
        addAlertAt(yOf(104));
        WarnData::GetInstance().clear();
        orders_->pending = conditionOrder("", 0);
        // With no traded instrument the waiting order fits no chart, and the release brings up the
        // toast.
        orders_->traded.clear();
        hover({200, 150});
        painter_->onTapUp({200, 150});
        // The order and the traded list go back to their starting state for the next language.
        orders_->pending.reset();
        orders_->traded = {chart().pStockInfo->strCodeMarket};
        // One note each for the alert above the price, the alert below it, the deletion and the
        // refusal at a hundred.
        EXPECT_EQ(notes.size(), 4u);
        const auto listOf = [](const std::vector<std::string>& texts) {
            QStringList list;
            for (const std::string& text : texts)
                list << QString::fromStdString(text);
            return list;
        };
        EXPECT_EQ(
            check.faults(listOf(notes), "notes") + check.faults(listOf(toasts->toasts), "toasts"),
            "");
        EXPECT_EQ(toasts->toasts.size(), 1u);
    }
    // The loaded language is shared by the whole process, so the first one is put back for the
    // tests that follow.
    S::load(intl::supportedLocales()[0]);
}

}  // namespace
}  // namespace quillon::painter_test
