#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "app/PCData/tests/support/fake_http.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

// A child of a fixed preferred size.
QWidget* block(int w, int h) {
    auto* widget = new QWidget;
    widget->setFixedSize(w, h);
    return widget;
}

struct ScaleCase {
    int setting;
    double factor;
};
// The settings panel's "100%", "150%" and "200%".
const ScaleCase kScales[] = {{0, 1.0}, {1, 1.25}, {2, 1.5}};

TEST_F(ControlsTest, ContainerScalesSizesAndInsetsButNotConstraintsOrDecoration) {
    for (const ScaleCase& scale : kScales) {
        setScale(scale.setting);
        const BoxConstraints limits{.minWidth = 10, .maxWidth = 500};
        const BoxDecoration look{
            .color = Qt::red, .border = BorderSide{Qt::black, 1}, .borderRadius = 6};
        auto* inner = new QWidget;
        MyContainer box({.padding = QMarginsF(8, 8, 8, 8),
                         .decoration = look,
                         .width = 100,
                         .height = 32,
                         .constraints = limits,
                         .margin = QMarginsF(4, 0, 4, 0)},
                        inner);
        box.show();
        const double f = scale.factor;
        EXPECT_DOUBLE_EQ(*box.boxWidth(), 100 * f);
        EXPECT_DOUBLE_EQ(*box.boxHeight(), 32 * f);
        EXPECT_EQ(box.padding(), QMarginsF(8, 8, 8, 8) * f);
        EXPECT_EQ(box.margin(), QMarginsF(4, 0, 4, 0) * f);
        EXPECT_EQ(*box.constraints(), limits);
        EXPECT_EQ(box.decoration()->borderRadius, 6);
        EXPECT_EQ(box.decoration()->border->width, 1);
        // The widget: margins outside the box, padding and border inside it.
        box.resize(box.sizeHint());
        EXPECT_EQ(box.width(), std::lround(108 * f));
        EXPECT_EQ(box.height(), std::lround(32 * f));
        const QRect content = inner->geometry();
        EXPECT_EQ(content.left(), std::lround(4 * f + 8 * f + 1)) << f;
        EXPECT_EQ(content.top(), std::lround(8 * f + 1)) << f;
    }
}

TEST_F(ControlsTest, ContainerAtFactorOneAndAQuarter) {
    setScale(1);
    MyContainer box({.padding = QMarginsF(8, 8, 8, 8), .width = 100, .height = 32}, new QWidget);
    box.show();
    box.resize(box.sizeHint());
    EXPECT_EQ(box.size(), QSize(125, 40));
    EXPECT_EQ(box.padding(), QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(box.child()->geometry(), QRect(10, 10, 105, 20));
}

TEST_F(ControlsTest, ContainerAlignsItsChildOrFillsWithout) {
    struct Case {
        std::optional<Qt::Alignment> alignment;
        QRect expected;
    };
    const Case cases[] = {{std::nullopt, QRect(0, 0, 100, 60)},
                          {Qt::AlignCenter, QRect(40, 25, 20, 10)},
                          {Qt::AlignRight | Qt::AlignBottom, QRect(80, 50, 20, 10)},
                          {Qt::AlignLeft | Qt::AlignVCenter, QRect(0, 25, 20, 10)},
                          {Qt::AlignVCenter, QRect(0, 25, 100, 10)},
                          {Qt::AlignRight, QRect(80, 0, 20, 60)}};
    for (const Case& c : cases) {
        auto* child = new QWidget;
        child->setMinimumSize(20, 10);
        MyContainer box({.alignment = c.alignment, .width = 100, .height = 60}, child);
        box.show();
        EXPECT_EQ(child->geometry(), c.expected);
    }
}

TEST_F(ControlsTest, ContainerClampsToItsConstraintsAndFollowsItsChild) {
    auto* child = block(300, 20);
    MyContainer box({.padding = QMarginsF(5, 5, 5, 5),
                     .constraints = BoxConstraints{.maxWidth = 200, .minHeight = 50}},
                    child);
    EXPECT_EQ(box.sizeHint(), QSize(200, 50));
    MyContainer loose({.padding = QMarginsF(5, 5, 5, 5)}, block(30, 20));
    EXPECT_EQ(loose.sizeHint(), QSize(40, 30));
}

TEST_F(ControlsTest, FactorIsReadOnlyWhenAControlIsBuilt) {
    MySizedBox early({.width = 100, .height = 12});
    setScale(2);
    MySizedBox late({.height = 12});
    EXPECT_EQ(early.width(), 100);
    EXPECT_EQ(early.height(), 12);
    // "200%" is a factor of 1.5.
    EXPECT_DOUBLE_EQ(*late.boxHeight(), 18);
    EXPECT_EQ(late.height(), 18);
    EXPECT_FALSE(late.boxWidth().has_value());
}

TEST_F(ControlsTest, IconWithoutSizeKeepsTheThemeSize) {
    setScale(2);
    MyIcon plain(0xE5B1, Qt::black);
    EXPECT_FALSE(plain.iconSize().has_value());
    EXPECT_EQ(plain.size(), QSize(24, 24));
    MyIcon sized(0xE5B1, Qt::black, 14);
    EXPECT_DOUBLE_EQ(*sized.iconSize(), 21);
    EXPECT_EQ(sized.size(), QSize(21, 21));
}

TEST_F(ControlsTest, IconDrawsItsGlyphInItsColour) {
    const QImage image = MyIcon::pixmap(0xE539, QColor(0xFE, 0x72, 0x41), 24).toImage();
    // The cross passes through the centre and leaves the corners empty.
    EXPECT_EQ(QColor(image.pixel(12, 12)).rgb(), QColor(0xFE, 0x72, 0x41).rgb());
    EXPECT_EQ(qAlpha(image.pixel(1, 12)), 0);
}

TEST_F(ControlsTest, PaddingAndValueHelpersScale) {
    setScale(1);
    MyPadding padding(QMarginsF(4, 8, 4, 8), block(10, 10));
    EXPECT_EQ(padding.padding(), QMarginsF(5, 10, 5, 10));
    EXPECT_EQ(padding.sizeHint(), QSize(20, 30));
    EXPECT_DOUBLE_EQ(MyBorderRadius::circular(4), 5);
    EXPECT_EQ(QPointF(MyOffset(8, -4)), QPointF(10, -5));
    const MyBorder border(Qt::red, 2);
    EXPECT_DOUBLE_EQ(border.width, 2.5);
    EXPECT_EQ(border.color, QColor(Qt::red));
}

TEST_F(ControlsTest, TextStyleKeepsTheSizeItIsGivenAndDefaultsToHanSans) {
    setScale(2);
    const TextStyle style = MyTextStyle{.color = Qt::red, .fontSize = 13}.resolve();
    EXPECT_EQ(style.fontSize, 13);
    EXPECT_EQ(style.family, QStringLiteral("HanSans"));
    EXPECT_EQ(style.color, QColor(Qt::red));
    // Unset fields come from the default style of the Font set.
    EXPECT_EQ(style.fontWeight, Font::Font_DefaultSize_NormalWeight().fontWeight);
    EXPECT_EQ(MyTextStyle{.fontFamily = "Mono"}.resolve().family, QStringLiteral("Mono"));
}

TEST_F(ControlsTest, PositionedFollowsItsParentsEdges) {
    setScale(1);
    QWidget parent;
    parent.resize(200, 100);
    parent.show();
    struct Case {
        MyPositioned::Options options;
        QRect atFirst;
        QRect afterResize;
    };
    // Distances scale by 1.25; the child prefers 30 x 20.
    const Case cases[] = {
        {{.right = 8, .bottom = 8}, QRect(160, 70, 30, 20), QRect(260, 170, 30, 20)},
        {{.left = 8, .top = 8, .right = 8, .height = 16},
         QRect(10, 10, 180, 20),
         QRect(10, 10, 280, 20)},
        {{.top = 8, .bottom = 8}, QRect(0, 10, 30, 80), QRect(0, 10, 30, 180)},
        {{.left = 16}, QRect(20, 0, 30, 20), QRect(20, 0, 30, 20)}};
    for (const Case& c : cases) {
        parent.resize(200, 100);
        auto* placed = new MyPositioned(block(30, 20), c.options, &parent);
        placed->show();
        EXPECT_EQ(placed->geometry(), c.atFirst);
        parent.resize(300, 200);
        EXPECT_EQ(placed->geometry(), c.afterResize);
        delete placed;
    }
}

TEST_F(ControlsTest, WrapRunsChildrenAndKeepsZeroSpacing) {
    for (const ScaleCase& scale : kScales) {
        setScale(scale.setting);
        MyWrap none({block(10, 10)});
        EXPECT_EQ(none.spacing(), 0);
        EXPECT_EQ(none.runSpacing(), 0);
    }
    setScale(0);
    struct Case {
        WrapAlignment alignment;
        std::vector<int> xs;  // of the four children
    };
    // Four 40 x 20 children in 100: two runs of two with spacing 10 and run spacing 5.
    const Case cases[] = {{WrapAlignment::start, {0, 50, 0, 50}},
                          {WrapAlignment::end, {10, 60, 10, 60}},
                          {WrapAlignment::center, {5, 55, 5, 55}},
                          {WrapAlignment::spaceBetween, {0, 60, 0, 60}}};
    for (const Case& c : cases) {
        std::vector<QWidget*> children;
        for (int i = 0; i < 4; ++i)
            children.push_back(block(40, 20));
        MyWrap wrap(children, {.alignment = c.alignment, .spacing = 10, .runSpacing = 5});
        EXPECT_EQ(wrap.heightForWidth(100), 45);
        wrap.show();
        wrap.resize(100, 45);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(children[i]->x(), c.xs[i]) << i;
            EXPECT_EQ(children[i]->y(), i < 2 ? 0 : 25) << i;
        }
    }
}

TEST(ImageFit, DestinationFollowsTheToolkitsFits) {
    const QRectF box(0, 0, 100, 50);
    struct Case {
        std::optional<BoxFit> fit;
        QSizeF source;
        QRectF expected;
    };
    const Case cases[] = {
        {BoxFit::contain, {200, 200}, {25, 0, 50, 50}},
        {BoxFit::cover, {200, 200}, {0, -25, 100, 100}},
        {BoxFit::fill, {10, 10}, {0, 0, 100, 50}},
        {BoxFit::fitWidth, {50, 50}, {0, -25, 100, 100}},
        {BoxFit::fitHeight, {50, 100}, {37.5, 0, 25, 50}},
        {BoxFit::none, {20, 10}, {40, 20, 20, 10}},
        // Without a fit a small picture keeps its size and a big one shrinks.
        {std::nullopt, {20, 10}, {40, 20, 20, 10}},
        {std::nullopt, {400, 100}, {0, 12.5, 100, 25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedImageRect(c.source, box, c.fit, Qt::AlignCenter), c.expected);
    EXPECT_EQ(fittedImageRect({20, 10}, box, BoxFit::none, Qt::AlignLeft | Qt::AlignTop),
              QRectF(0, 0, 20, 10));
}

TEST_F(ControlsTest, ImageSizeFollowsOneGivenSideAndTheProportions) {
    setScale(1);
    QPixmap picture(40, 20);
    picture.fill(Qt::blue);
    auto* wide = MyImage::image(picture, 80);
    EXPECT_DOUBLE_EQ(*wide->imageWidth(), 100);
    EXPECT_EQ(wide->sizeHint(), QSize(100, 50));
    delete wide;
    // Bytes that are no picture show the error control.
    const std::uint8_t junk[] = {1, 2, 3};
    auto* broken =
        MyImage::memory(junk, {.width = 20, .errorBuilder = [] { return new QLabel("x"); }});
    EXPECT_TRUE(broken->picture().isNull());
    ASSERT_NE(broken->errorWidget(), nullptr);
    delete broken;
}

TEST_F(ControlsTest, NetworkImageShowsWhatTheFetcherBringsOrTheError) {
    const auto http = quillon::testing::FakeHttp::install();
    auto* ok = MyImage::network("https://a.example/p.png", {.width = 10});
    auto* failed = MyImage::network("https://a.example/q.png",
                                    {.errorBuilder = [] { return new QLabel("!"); }});
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_EQ(http->sent[0].request.url, "https://a.example/p.png");
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    http->reply(0, 200, std::vector<std::uint8_t>(png.begin(), png.end()));
    http->reply(1, 404);
    EXPECT_FALSE(ok->picture().isNull());
    EXPECT_NE(failed->errorWidget(), nullptr);
    delete ok;
    // A reply for a picture already gone is dropped.
    auto* gone = MyImage::network("https://a.example/r.png");
    delete gone;
    http->reply(2, 200, std::vector<std::uint8_t>(png.begin(), png.end()));
    delete failed;
}

TEST_F(ControlsTest, CachedNetworkImageStoresAndReusesWhatItFetched) {
    QByteArray png;
    {
        QPixmap pixmap(3, 3);
        pixmap.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixmap.save(&buffer, "PNG");
    }
    const auto http = quillon::testing::FakeHttp::install();
    http->script = {{"avatar.png", HttpTransport::Answer{200, {png.begin(), png.end()}}}};
    const std::string url = "https://a.example/avatar.png";
    {
        MyCachedNetworkImage first(url, {.placeholder = [] { return new QLabel("..."); }});
        EXPECT_FALSE(first.picture().isNull());
        EXPECT_EQ(first.placeholderWidget(), nullptr);
    }
    EXPECT_TRUE(QFile::exists(MyCachedNetworkImage::cacheFile("imageCache", url)));
    MyCachedNetworkImage second(url, {});
    EXPECT_FALSE(second.picture().isNull());
    EXPECT_EQ(http->sent.size(), 1u);
}

}  // namespace
}  // namespace quillon
