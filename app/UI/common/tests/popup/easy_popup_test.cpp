/*
 * Opens popups with EasyPopup on the fixture's window and checks the pixels of the dark layer, the
 * holes in it, the value handed back on closing and the route a click ends up closing. A test
 * builds a Prompt, shows its page over the screen, waits for the fade to complete and then sends
 * clicks to window points or reads pixels back. The wait matters because the alpha of the layer,
 * and so each pixel under it, still changes while it fades. The last test needs no window at all.
 */
#include <QLabel>
#include <QPushButton>

#include "app/UI/common/popups/easy_popup.h"
#include "app/UI/common/tests/popup/popup_fixture.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

// A prompt like the password prompt: a label that does not react to taps, and a confirm button
// that hands back a value.
struct Prompt {
    // Declared first because members are initialised in this order and the label and the button
    // take the page as their parent. The struct has no destructor, so a Prompt going out of scope
    // does not delete the page.
    QWidget* page = new QWidget;
    QLabel* label = new QLabel("type here", page);
    QPushButton* confirm = new QPushButton("ok", page);
    explicit Prompt(QVariant value = QStringLiteral("typed")) {
        page->resize(300, 120);
        label->setGeometry(10, 10, 200, 30);
        confirm->setGeometry(10, 60, 80, 30);
        // The lambda holds the button pointer and a copy of the value, not the Prompt, so it stays
        // usable after the Prompt has gone out of scope.
        QObject::connect(confirm, &QPushButton::clicked,
                         [c = confirm, value] { EasyPopup::pop(c, value); });
    }
};

class EasyPopupTest : public testing::PopupTest {
  protected:
    // Null when the top route is of another kind or there is none; opened() dereferences its
    // argument, so it needs a popup on top.
    EasyPopupRoute* top() const { return dynamic_cast<EasyPopupRoute*>(nav_->top()); }
    bool opened(EasyPopupRoute* r) const {
        return r->popWidget()->fade().status() == AnimationStatus::completed;
    }
    // The page sits centred: 300 x 120 in 800 x 600.
    static QPoint onPage(QPoint local) { return QPoint(250, 240) + local; }
};

TEST_F(EasyPopupTest, DarkLayerFadesInTo127AndOutWhenClosed) {
    Prompt prompt;
    EasyPopup::show(screen_, prompt.page);
    EasyPopupRoute* route = top();
    ASSERT_NE(route, nullptr);
    EXPECT_LT(route->popWidget()->darkAlpha(), 127);
    ASSERT_TRUE(pumpUntil([&] { return opened(route); }));
    EXPECT_EQ(route->popWidget()->darkAlpha(), 127);
    // White below black at alpha 127, evenly across the window when there are no holes.
    for (QPoint at : {QPoint(2, 2), QPoint(797, 597), QPoint(400, 50)}) {
        // White is 255, and black at alpha 127 leaves 255 * (1 - 127 / 255) = 128; the tolerance
        // of 1 absorbs rounding in the blend.
        const QColor c = pixelAt(at);
        EXPECT_NEAR(c.red(), 128, 1) << at.x() << "," << at.y();
        EXPECT_EQ(c.red(), c.blue());
    }
    // The layer can be deleted while events are pumped, so the guarded pointer is tested before
    // its alpha is read.
    QPointer<_PopRouteWidget> layer = route->popWidget();
    nav_->pop();
    // An alpha strictly between 0 and 100 is met on the way down, so a layer that jumped from 127
    // straight to 0 would fail here.
    ASSERT_TRUE(
        pumpUntil([&] { return layer && layer->darkAlpha() > 0 && layer->darkAlpha() < 100; }));
    ASSERT_TRUE(pumpUntil([&] { return !nav_->canPop() && pixelAt({2, 2}) == QColor(Qt::white); }));
}

TEST_F(EasyPopupTest, HolesShowTheScreenBelowUndarkened) {
    struct Case {
        const char* name;
        std::vector<PopupHole> holes;
        std::vector<QPoint> lit;
        std::vector<QPoint> dark;
    };
    // Covers x 100 to 300 and y 100 to 200, so 101 and 298 lie just inside and 99 and 301 just
    // outside.
    const QRectF r(100, 100, 200, 100);
    // With radius 20 the corner's centre is (120, 120): (110, 110) is about 14 away and lit, (101,
    // 101) about 27 away and dark. In the overlap case (280, 180) lies in both holes and must stay
    // lit, which an even-odd fill would darken.
    const Case cases[] = {
        {"sharp",
         {PopupHole::withRadius(r, 0)},
         {{101, 101}, {298, 198}, {200, 150}},
         {{99, 150}, {200, 99}, {301, 150}}},
        // A 20 px corner leaves the very corner dark but the inside lit.
        {"rounded",
         {PopupHole::withRadius(r, 20)},
         {{200, 101}, {110, 110}},
         {{101, 101}, {298, 198}}},
        {"per corner",
         {{r, {0, 0}, {30, 30}, {0, 0}, {0, 0}}},
         {{101, 101}, {101, 198}, {298, 198}},
         {{298, 101}}},
        // Two overlapping holes form one opening.
        {"overlap",
         {PopupHole::withRadius(r, 0), PopupHole::withRadius({250, 150, 200, 100}, 0)},
         {{200, 150}, {280, 180}, {400, 230}},
         {{400, 120}, {200, 230}}},
    };
    Prompt prompt;
    EasyPopup::show(screen_, prompt.page);
    EasyPopupRoute* route = top();
    ASSERT_TRUE(pumpUntil([&] { return opened(route); }));
    for (const Case& c : cases) {
        // One popup serves all cases, so this also shows that new holes replace the old: (101,
        // 101) is lit in the sharp case and dark again in the rounded one.
        route->popWidget()->setHighlights(c.holes);
        for (QPoint p : c.lit)
            EXPECT_EQ(pixelAt(p), QColor(Qt::white)) << c.name << " " << p.x() << "," << p.y();
        for (QPoint p : c.dark)
            EXPECT_NEAR(pixelAt(p).red(), 128, 1) << c.name << " " << p.x() << "," << p.y();
    }
}

TEST_F(EasyPopupTest, ClosingCompletesTheFutureWithThePopValueOrNull) {
    enum class Close { confirm, tapOutside, tapOnInertPage, backRequest };
    struct Case {
        Close how;
        QVariant expected;
    };
    const Case cases[] = {
        {Close::confirm, QStringLiteral("typed")},
        {Close::tapOutside, QVariant()},
        {Close::tapOnInertPage, QVariant()},
        {Close::backRequest, QVariant()},
    };
    for (const Case& c : cases) {
        Prompt prompt;
        // The optional tells a future that has not completed from one that completed with a null
        // QVariant, which three of the cases expect.
        std::optional<QVariant> result;
        EasyPopup::show(screen_, prompt.page).then([&](const engine::Result<QVariant>& r) {
            result = r.value();
        });
        ASSERT_TRUE(pumpUntil([&] { return opened(top()); }));
        switch (c.how) {
            case Close::confirm:
                clickAt(onPage({20, 70}));
                break;
            case Close::tapOutside:
                // This point lies over the fixture's button on the screen below, so a click
                // leaking through the layer would be counted.
                clickAt({20, 580});
                break;
            case Close::tapOnInertPage:
                clickAt(onPage({20, 20}));
                break;
            case Close::backRequest:
                nav_->maybePop();
                break;
        }
        // Checked before the fade-out is waited for: the result comes with the closing, not with
        // the end of the animation.
        ASSERT_TRUE(result.has_value()) << static_cast<int>(c.how);
        EXPECT_EQ(*result, c.expected) << static_cast<int>(c.how);
        // The layer takes every click: the screen below never sees one.
        EXPECT_EQ(belowPresses(), 0);
        // The next case must start with the old layer gone, which shows when the button below is
        // again the topmost widget at that point.
        ASSERT_TRUE(pumpUntil([&] {
            return nav_->history().empty() && window_->childAt({20, 580}) == below_;
        }));
    }
}

TEST_F(EasyPopupTest, TapsOnAClosingPopupLeaveTheRouteBelowAlone) {
    Prompt lower;
    Prompt upper;
    EasyPopup::show(screen_, lower.page);
    EasyPopup::show(screen_, upper.page);
    ASSERT_TRUE(pumpUntil([&] { return opened(top()); }));
    // The first click closes the upper popup; the second arrives while that one is still fading
    // out and must not be taken as a tap outside the lower one.
    clickAt({20, 580});
    clickAt({20, 580});
    EXPECT_EQ(nav_->history().size(), 1u);
    EXPECT_EQ(top()->popWidget()->page(), lower.page);
}

TEST(EasyPopupOutside, PopOutsideAPopupIsLoggedAndIgnored) {
    QWidget loose;
    // The widget has no popup layer above it, so there is no route to pop and the call must simply
    // return.
    EasyPopup::pop(&loose, 1);
    EXPECT_EQ(_PopRouteWidget::of(&loose), nullptr);
}

}  // namespace
}  // namespace quillon
