/*
 * Tests the floating panel base and the page state base together, through two small screens that
 * derive from both. The fixture shows a panel on a host of known size and drains events, after
 * which a test reads geometry, clicks, or posts notifications. Animations are mostly stepped with
 * setValue(), which jumps and stops, so that results do not hang on elapsed time. The cases cover
 * placement, closing, notifications, entry movement, painting and the right-hand side panel.
 */
#include <QBackingStore>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/UI/common/routes/overlay.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

constexpr Topic<void> kSample{"sample"};

using engine::testing::drainEvents;
using testing::ControlsTest;

// A screen as the application writes them: its control and its page state in one widget, with
// content of a fixed size.
class SamplePanel : public BasePopupPanel, public BasePageState {
  public:
    // `animated` decides whether the box is wrapped by createAnimation(); the entry animation is
    // started before the wrapping. Without it the box goes into the layout bare.
    explicit SamplePanel(QSize content = {200, 100}, bool animated = false) : BasePageState(this) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new QLabel(QStringLiteral("panel"));
        box->setFixedSize(content);
        if (animated) initBottomToTopAnim();
        layout->addWidget(animated ? createAnimation(box) : box);
        initState();
        addNotify(kSample, [this] { ++heard; });
    }
    void languageCall() override { ++languageCalls; }
    void rebuild() override { ++rebuilds; }
    int heard = 0;
    int languageCalls = 0;
    int rebuilds = 0;
};

// A screen whose page fills itself with an opaque ground, as the side panels' pages do.
class OpaquePagePanel : public BasePopupPanel, public BasePageState {
  public:
    // Opaque blue as a QRgb, easy to tell from the red that the painting test puts underneath.
    static constexpr QRgb kGround = 0xFF0000FF;
    OpaquePagePanel() : BasePageState(this) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new QWidget;
        page->setFixedSize(200, 100);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(kGround));
        page->setPalette(palette);
        // Makes Qt fill the page with its Window colour, set just above, so the page covers all
        // that lies behind it.
        page->setAutoFillBackground(true);
        initBottomToTopAnim();
        layout->addWidget(createAnimation(page));
        initState();
    }
};

class PopupBases : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The expected positions below are worked out from this 1200 x 800 area.
        engine_->window().resize(1200, 800);
        host_->resize(1200, 800);
    }
    SamplePanel* show(QPointF at, double fWidth = 0, double fHeight = 0,
                      QPointF alignment = BasePopupPanel::kBottomRight, bool animated = false) {
        auto* panel = new SamplePanel({200, 100}, animated);
        panel->show(host_, at, fWidth, fHeight, alignment);
        // Pending events are handled before the panel is returned, so the callers read its
        // geometry afterwards.
        drainEvents();
        return panel;
    }
    static QRect content(BasePopupPanel* panel) { return panel->contentGeometry(); }
    // Posts by name, as a poster of another payload type would.
    static void postRaw(TopicName topic, const NotifyData& data) {
        // Goes to the centre by topic name with a raw payload, so a test can send a type that the
        // topic does not declare.
        NotifyCenter::GetInstance().postNotification(std::string(topic.name), data);
    }
};

TEST_F(PopupBases, PlacesThePanelByAnchorDeclaredSizeAndAlignment) {
    struct Case {
        QPointF anchor;
        double fWidth;
        double fHeight;
        QPointF alignment;
        QPoint topLeft;
    };
    // The content is 200 x 100, but the edges are kept by the declared size: 1000 + 300 passes
    // 1200, so left is 1200 - 300 = 900, and 790 + 200 passes 800, so top is 600. Centring at
    // 400,400 takes off half the content, giving 300,350. The smallest position is 1,25, which is
    // why centring at x 50, in itself -50, gives 1.
    const Case cases[] = {
        {{1000, 300}, 300, 0, BasePopupPanel::kBottomRight, {900, 300}},
        // No declared width: it may cross the right edge.
        {{1000, 300}, 0, 0, BasePopupPanel::kBottomRight, {1000, 300}},
        {{100, 790}, 0, 200, BasePopupPanel::kBottomRight, {100, 600}},
        {{0, 0}, 0, 0, BasePopupPanel::kBottomRight, {1, 25}},
        {{400, 400}, 0, 0, BasePopupPanel::kCenter, {300, 350}},
        {{400, 400}, 0, 0, BasePopupPanel::kTopRight, {400, 300}},
        {{50, 400}, 0, 0, BasePopupPanel::kCenter, {1, 350}},
    };
    for (const Case& c : cases) {
        SamplePanel* panel = show(c.anchor, c.fWidth, c.fHeight, c.alignment);
        EXPECT_EQ(content(panel).topLeft(), c.topLeft)
            << c.anchor.x() << "," << c.anchor.y() << " w" << c.fWidth << " h" << c.fHeight;
        EXPECT_EQ(content(panel).size(), QSize(200, 100));
        // Each panel is taken away before the next is shown, so the cases do not pile up on the
        // host.
        panel->removeOverlay();
        drainEvents();
    }
}

TEST_F(PopupBases, TheDeclaredSizeFollowsTheScale) {
    setScale(2);
    SamplePanel* panel = show({1000, 300}, 300);
    // At scale 2 the declared width of 300 counts as 450. The anchor at 1000 would then pass the
    // right edge, so left becomes 750.
    EXPECT_EQ(content(panel).left(), 1200 - 450);
}

TEST_F(PopupBases, ASecondShowAddsNothing) {
    SamplePanel* panel = show({10, 10});
    Overlay* overlay = Overlay::of(host_);
    const std::size_t entries = overlay->entries().size();
    OverlayEntry* first = panel->overlayEntry();
    // Another position is passed on purpose: the entry, the number of entries and the place must
    // all stay those of the first show.
    panel->show(host_, {500, 500});
    EXPECT_EQ(panel->overlayEntry(), first);
    EXPECT_EQ(overlay->entries().size(), entries);
    EXPECT_EQ(content(panel).topLeft(), QPoint(10, 10));
}

TEST_F(PopupBases, AReleaseOutsideHidesAndOneInsideDoesNot) {
    // A QPointer, because the panel is deleted during the test and the pointer must turn null
    // then.
    QPointer<SamplePanel> panel = show({300, 300});
    QWidget* layer = panel->parentWidget();
    // Taking off the panel's position turns the content's centre into the panel's own coordinates,
    // which mouseClick() expects.
    const QPoint inside = content(panel).center() - panel->pos();
    QTest::mouseClick(panel, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(panel->isFloating());
    // The room around the content is outside too.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
    // The panel stops floating at once, but the object is gone only after events are drained.
    EXPECT_FALSE(panel->isFloating());
    drainEvents();
    EXPECT_FALSE(panel);

    panel = show({300, 300});
    layer = panel->parentWidget();
    // This click lands on the parent layer, far from the content at 300,300, and not on the panel
    // itself.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel->isFloating());
}

TEST_F(PopupBases, ClosePanelRemovesAtOnceOrAfterTheExitAnimation) {
    SamplePanel* now = show({100, 100}, 0, 0, BasePopupPanel::kBottomRight, true);
    SamplePanel* animated = show({400, 100}, 0, 0, BasePopupPanel::kBottomRight, true);
    // Given a parent but never shown through the overlay, so it must stay where it is through both
    // posts.
    SamplePanel* inline_ = new SamplePanel;
    inline_->setParent(host_);
    // True asks for removal at once, even though both floating panels have an animation.
    post(topics::kClosePanel, true);
    EXPECT_FALSE(now->isFloating());
    EXPECT_FALSE(animated->isFloating());
    drainEvents();

    animated = show({400, 100}, 0, 0, BasePopupPanel::kBottomRight, true);
    // Ends the entry run first, so the exit starts from the fully shown state.
    animated->animationController()->setValue(1);
    post(topics::kClosePanel, false);
    EXPECT_TRUE(animated->isFloating());
    EXPECT_TRUE(animated->isHiding());
    EXPECT_EQ(animated->animationController()->status(), AnimationStatus::reverse);
    // A show while it hides changes nothing.
    animated->show(host_, {0, 0});
    EXPECT_EQ(content(animated).topLeft(), QPoint(400, 100));
    // Reaching 0 ends the exit run without waiting for it, and the panel must then leave the
    // overlay.
    animated->animationController()->setValue(0);
    EXPECT_FALSE(animated->isFloating());
    // The inline screen ignored both.
    EXPECT_FALSE(inline_->isFloating());
    EXPECT_EQ(inline_->parentWidget(), host_);
}

TEST_F(PopupBases, ClosePanelWithoutABoolIsRefused) {
    SamplePanel* panel = show({100, 100});
    // The topic carries a bool, so a string must be refused and the panel must stay open.
    postRaw(topics::kClosePanel, std::string("yes"));
    EXPECT_TRUE(panel->isFloating());
}

TEST_F(PopupBases, TheLanguageChangeRebuildsAndAGoneScreenHearsNothing) {
    auto* panel = new SamplePanel;
    panel->setParent(host_);
    EXPECT_EQ(panel->languageCalls, 1);  // at set-up
    post(topics::kSetLanguage);
    EXPECT_EQ(panel->languageCalls, 2);
    EXPECT_EQ(panel->rebuilds, 1);
    post(kSample);
    EXPECT_EQ(panel->heard, 1);
    EXPECT_EQ(panel->subscriptions().size(), 3u);

    int others = 0;
    // A second observer shows that the post after the deletion is still delivered. The count ends
    // at 1, since only kSample is observed here and the earlier post came before it.
    const auto heard = observe(kSample, [&] { ++others; });
    delete panel;
    post(kSample);
    post(topics::kSetLanguage);
    post(topics::kClosePanel, true);
    EXPECT_EQ(others, 1);
}

TEST_F(PopupBases, EntryAnimationsStartForwardAndMoveFromTheirSide) {
    struct Case {
        // A pointer to member lets one loop run each of the four start methods.
        void (BasePageState::*start)();
        QPointF offsetAtStart;
    };
    // Content 200 x 100: fractions of it, or logical pixels for the box movement.
    const Case cases[] = {{&BasePageState::initBottomToTopAnim, {0, 10}},
                          {&BasePageState::initRightToLeftAnim, {20, 0}},
                          {&BasePageState::initTopToBottomAnim, {0, -10}},
                          {&BasePageState::initTopToBottomAnim2, {0, -10}}};
    for (const Case& c : cases) {
        // A fresh panel for each case, destroyed at the end of the turn, so no animation carries
        // over.
        SamplePanel panel;
        (panel.*c.start)();
        ASSERT_NE(panel.animationController(), nullptr);
        EXPECT_EQ(panel.animationController()->status(), AnimationStatus::forward);
        // Stops the running entry at its first value. For content of 200 x 100 the offsets are 10
        // in height or 20 in width; a negative y starts above the final place.
        panel.animationController()->setValue(0);
        EXPECT_EQ(panel.movementOffset({200, 100}), c.offsetAtStart);
        EXPECT_DOUBLE_EQ(panel.fadeValue(), 0);
        panel.animationController()->setValue(1);
        EXPECT_EQ(panel.movementOffset({200, 100}), QPointF());
    }
}

// The window's own pixels, as last painted for the screen.
QRgb paintedPixel(QWidget& window, QPoint at) {
    // The cast below holds only for a QImage, so any other paint device, or no backing store,
    // yields 0. That differs from kGround, so the final colour check fails instead of passing
    // unseen.
    QBackingStore* store = window.backingStore();
    if (!store || store->paintDevice()->devType() != QInternal::Image) return 0;
    return static_cast<QImage*>(store->paintDevice())->pixel(at);
}

TEST_F(PopupBases, AnOpaquePageEndsItsEntryFullyPaintedOverWhatIsUnder) {
    QPalette under = host_->palette();
    // The host is filled with red, so a page that is still partly faded shows a mixed colour.
    under.setColor(QPalette::Window, Qt::red);
    host_->setPalette(under);
    host_->setAutoFillBackground(true);
    drainEvents();
    auto* panel = new OpaquePagePanel;
    panel->show(host_, {300, 300});
    drainEvents();
    // The pixel is read from the window's image, so the panel's centre is mapped to window
    // coordinates.
    const QPoint middle = panel->mapTo(&engine_->window(), panel->contentsRect().center());
    // Halfway the page is drawn faded over the red; at the end it must be its own colour, not
    // the faded frame kept where the page covers itself.
    panel->animationController()->setValue(0.5);
    drainEvents();
    EXPECT_NE(paintedPixel(engine_->window(), middle), OpaquePagePanel::kGround);
    panel->animationController()->setValue(1);
    drainEvents();
    ASSERT_TRUE(panel->animationController()->isCompleted());
    // QColor::name() leaves out the alpha, so only red, green and blue are compared, and a failure
    // prints readable colours.
    EXPECT_EQ(QColor(paintedPixel(engine_->window(), middle)).name().toStdString(),
              QColor::fromRgba(OpaquePagePanel::kGround).name().toStdString());
}

TEST_F(PopupBases, TheRightPanelIsTheWindowHeightLess120) {
    auto* panel = new SamplePanel;
    panel->initRightToLeftAnim();
    QWidget* frame = panel->createRigthPanel(host_, new QLabel("body"), {.strTitle = "新闻"});
    frame->setParent(host_);
    // Needed after setParent(), which leaves a widget hidden in Qt.
    frame->show();
    drainEvents();
    EXPECT_EQ(frame->height(), 800 - 120);
    // The frame must follow a later resize too: 800 - 120 = 680 at first, then 700 - 120 = 580.
    engine_->window().resize(1200, 700);
    drainEvents();
    EXPECT_EQ(frame->height(), 700 - 120);
    // Looked up by object name, so renaming the close button's object breaks this test.
    auto* close = frame->findChild<QWidget*>("rightPanelClose");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->toolTip().isEmpty());
    // The panel was neither shown nor given a parent by this test, so the test deletes it itself.
    delete panel;
}

}  // namespace
}  // namespace quillon
