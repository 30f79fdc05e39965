/*
 * Exercises the base behaviour of an indicator against a fake host: its row and icon positions,
 * taps, visibility, identifying code, saved form, starting settings, pane sizes and value text.
 * Most tests create indicators through the fixture's add(), which also lists main-chart types with
 * the host, and then compare the indicator's state with what the host recorded. The host carries
 * out nothing itself, so tests that remove a row update the others by hand.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "app/PCData/global_startup.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/tests/data/fake_indicator_host.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using T = IndicatorType;
using testing::FakeHost;

// A main-chart indicator that shows its legend with one value.
class LegendIndicator : public IndicatorBase {
  public:
    using IndicatorBase::IndicatorBase;
    // Supplies both parts of a legend, the returned title and one coloured value appended to
    // spans.
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override {
        spans.push_back({QStringLiteral(" 12.34"), QColor::fromRgba(0x40FF0000)});
        return QStringLiteral("MA(5,10,20)");
    }
};

// The engine and its scope are members, so they are in place before the constructor body applies
// the language, and host_ is destroyed before the scope ends.
class IndicatorBaseTest : public ::testing::Test {
  protected:
    // Simplified Chinese, as a window that has read its language setting.
    IndicatorBaseTest() { intl::applyLanguage(1); }
    // The null record makes the indicator take its starting settings itself. It joins inner only
    // after init(), so a third one finds two entries and takes index 2. The list holds bare
    // pointers; keep the returned owner alive while entries are used.
    std::unique_ptr<IndicatorBase> add(T type) {
        auto indicator = std::make_unique<LegendIndicator>(type, host_, nullptr);
        indicator->init();
        if (IsInnerIndicator(type)) host_.inner.push_back(indicator.get());
        return indicator;
    }

    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
    FakeHost host_;
};

// Rows are 18 apart and start at 3, so index 2 gives 3 + 2 * 18 = 39. The three icons share that
// height and differ only in x.
TEST_F(IndicatorBaseTest, ThirdMainIndicatorTakesRowTwo) {
    auto a = add(T::BOLL);
    auto b = add(T::SAR);
    auto ma = add(T::MA);
    EXPECT_EQ(ma->innerIndex, 2);
    ASSERT_TRUE(ma->closeBtn && ma->settingBtn && ma->visibleBtn);
    EXPECT_EQ(ma->closeBtn->pos, QPointF(12, 39));
    EXPECT_EQ(ma->settingBtn->pos, QPointF(30, 39));
    EXPECT_EQ(ma->visibleBtn->pos, QPointF(47, 39));
    EXPECT_EQ(ma->closeBtn->glyph, IndicatorBase::kCloseGlyph);
    EXPECT_EQ(ma->visibleBtn->glyph, IndicatorBase::kVisibleGlyph);

    // The first row goes: the others move up.
    host_.inner.erase(host_.inner.begin());
    // The index must be refreshed before the buttons, whose height depends on it: index 1 gives 3
    // + 18 = 21.
    for (IndicatorBase* i : host_.inner) {
        i->updateInnerIndex();
        i->updateBtnPos();
    }
    EXPECT_EQ(ma->innerIndex, 1);
    EXPECT_EQ(ma->closeBtn->pos, QPointF(12, 21));
}

TEST_F(IndicatorBaseTest, TrendViewHasNoSettingsIcon) {
    // Set before the indicator is created, because its icons are laid out then. The eye takes the
    // free place at 30 instead of 47.
    host_.fakeChart.trend = true;
    auto ma = add(T::MA);
    EXPECT_FALSE(ma->settingBtn);
    EXPECT_EQ(ma->visibleBtn->pos, QPointF(30, 3));
}

TEST_F(IndicatorBaseTest, PositionsFollowTheUiScale) {
    // The scale is in force before the icons are placed, and both coordinates are multiplied: 12
    // becomes 18, 3 becomes 4.5 and 47 becomes 70.5.
    GlobalStartup::ScopedScale scale(1.5);
    auto ma = add(T::MA);
    EXPECT_EQ(ma->closeBtn->pos, QPointF(18, 4.5));
    EXPECT_EQ(ma->visibleBtn->pos, QPointF(70.5, 4.5));
}

// Sub-chart types get no icons, so a tap where a close icon would be is not taken and paintInfo()
// leaves the image untouched.
TEST_F(IndicatorBaseTest, SubChartIndicatorsHaveNoLegendRow) {
    auto macd = add(T::MACD);
    EXPECT_EQ(macd->uiType, IndicatorUIType::IndicatorUIType_Vice);
    EXPECT_EQ(macd->innerIndex, 0);
    EXPECT_FALSE(macd->closeBtn || macd->settingBtn || macd->visibleBtn);
    EXPECT_FALSE(macd->onTap(QPointF(13, 4)));
    EXPECT_EQ(add(T::WTC)->uiType, IndicatorUIType::IndicatorUIType_Enjoy);

    QImage image(300, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    macd->paintInfo(painter, QSizeF(300, 60));
    painter.end();
    // The blank image is filled as well, because a new QImage starts with undefined pixels.
    EXPECT_EQ(image, [] {
        QImage blank(300, 60, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }());
}

// Taps run the icon under them: close, settings, then visibility, in that order.
TEST_F(IndicatorBaseTest, TapsRunTheIconUnderThem) {
    auto ma = add(T::MA);
    EXPECT_TRUE(ma->onHitTest(QPointF(13, 4)));
    // 29 lies between the close icon at 12 and the settings icon at 30, so the gap belongs to
    // neither.
    EXPECT_FALSE(ma->onHitTest(QPointF(29, 4)));
    EXPECT_FALSE(ma->onTap(QPointF(100, 4)));

    EXPECT_TRUE(ma->onTap(QPointF(31, 18)));
    ASSERT_EQ(host_.opened.size(), 1u);
    // The tap is exactly on the close icon's corner, which counts as inside. The fake host only
    // records the removal, so ma can still be used below.
    EXPECT_TRUE(ma->onTap(QPointF(12, 3)));
    ASSERT_EQ(host_.removed.size(), 1u);
    EXPECT_TRUE(host_.removedWithSave);

    // While main-chart indicators are hidden nothing is taken.
    host_.shown = false;
    EXPECT_FALSE(ma->onHitTest(QPointF(13, 4)));
    EXPECT_FALSE(ma->onTap(QPointF(13, 4)));
    EXPECT_EQ(host_.removed.size(), 1u);
}

// The code covers visibility, so hiding changes it and showing again restores it exactly. Each
// report to the host carries the code from before that switch, and each switch saves once.
TEST_F(IndicatorBaseTest, EyeIconTwiceGivesBackTheFirstCode) {
    auto ma = add(T::MA);
    const std::size_t first = ma->code();
    EXPECT_TRUE(ma->onTap(QPointF(48, 4)));
    EXPECT_FALSE(ma->setting->vtLine[0].allvisible);
    EXPECT_EQ(ma->visibleBtn->glyph, IndicatorBase::kHiddenGlyph);
    const std::size_t hidden = ma->code();
    EXPECT_NE(hidden, first);
    ma->onPressVisibleIndicator();
    EXPECT_EQ(ma->code(), first);
    EXPECT_EQ(ma->visibleBtn->glyph, IndicatorBase::kVisibleGlyph);
    ASSERT_EQ(host_.changes.size(), 2u);
    EXPECT_EQ(host_.changes[0].previousCode, first);
    EXPECT_EQ(host_.changes[1].previousCode, hidden);
    EXPECT_EQ(host_.saves, 2);

    // A new indicator of a hidden record shows the closed eye.
    auto record = IndicatorSettingBase::createSettingByType(T::MA);
    record->defaultSetting();
    record->vtLine[0].allvisible = false;
    // Built without init(): the constructor alone already picks the glyph from the record.
    LegendIndicator again(T::MA, host_, std::move(record));
    EXPECT_EQ(again.visibleBtn->glyph, IndicatorBase::kHiddenGlyph);
}

// Separate objects with equal type and lines share a code. One different width, even on the third
// line, is enough to part them.
TEST_F(IndicatorBaseTest, CodeIsEqualForEqualTypeAndLines) {
    auto a = add(T::MA);
    auto b = add(T::MA);
    auto ema = add(T::EMA);
    EXPECT_EQ(a->code(), b->code());
    EXPECT_NE(a->code(), ema->code());
    b->setting->vtLine[2].width = 2.0;
    EXPECT_NE(a->code(), b->code());
}

TEST_F(IndicatorBaseTest, LayoutEntries) {
    // The ordered JSON type keeps keys as they were inserted, so the text comparison also fixes
    // the key order.
    Json list = Json::array();
    add(T::MA)->save(list);
    // This type has no settings record; it is saved with an empty list, not with null or a missing
    // key.
    LegendIndicator tdcmp(T::Tdcmp, host_, nullptr, 0.75);
    EXPECT_FALSE(tdcmp.setting);
    tdcmp.save(list);
    EXPECT_EQ(list.dump(),
              R"([{"type":3,"height":0.5,"setting":[)"
              R"({"width":1.0,"color":4294942790,"period":5,"visible":true,"allvisible":true},)"
              R"({"width":1.0,"color":4280073948,"period":10,"visible":true,"allvisible":true},)"
              R"({"width":1.0,"color":4288380385,"period":20,"visible":true,"allvisible":true}]},)"
              R"({"type":2,"height":0.75,"setting":[]}])");
}

TEST_F(IndicatorBaseTest, NewIndicatorsStartFromTheLastUsedStore) {
    auto stored = IndicatorSettingBase::createSettingByType(T::MA);
    stored->defaultSetting();
    stored->vtLine[0].period = 7;
    // The store is keyed by the type's number as text, "3" for MA, and must be filled before the
    // indicator is created. EMA has no entry and keeps its default of 20.
    IndicatorTempData::GetInstance().mapTemp["3"] = stored->save();
    EXPECT_EQ(add(T::MA)->setting->vtLine[0].period, 7);
    EXPECT_EQ(add(T::EMA)->setting->vtLine[0].period, 20);

    // A record handed over wins over the store.
    auto own = IndicatorSettingBase::createSettingByType(T::MA);
    own->defaultSetting();
    LegendIndicator restored(T::MA, host_, std::move(own));
    EXPECT_EQ(restored.setting->vtLine[0].period, 5);
}

// The pane's share is 0.5 of a total of 1.5, so 300 * 0.5 / 1.5 = 100. Drawing takes 76 of that;
// the middle is 100 - 76 / 2 = 62 and the bottom line is at 98.
TEST_F(IndicatorBaseTest, PaneHeightsAndPeriodText) {
    auto cci = add(T::CCI);
    cci->updateHeight(300, 1.5);
    EXPECT_DOUBLE_EQ(cci->fHeight, 100);
    EXPECT_DOUBLE_EQ(cci->fDrawHeight, 76);
    EXPECT_DOUBLE_EQ(cci->fBottomY, 98);
    EXPECT_DOUBLE_EQ(cci->fMidY, 62);
    EXPECT_EQ(cci->getPeriodString2(), "(14)");
    EXPECT_EQ(add(T::MA)->getPeriodString2(), "(5,10,20)");
    // A type without periods gives an empty text, not a pair of empty brackets.
    EXPECT_EQ(add(T::OBV)->getPeriodString2(), "");
    EXPECT_EQ(cci->getTypeName(), "CCI");
    EXPECT_EQ(add(T::TimeShare)->getTypeName(), "均线");
    EXPECT_EQ(cci->fFontSize, 12.0);
}

// Decimals fall from five below 10 to one from 10000 up, one fewer for each power of ten: 10 shows
// four and 1000 shows two. The sign plays no part, as -10000 shows.
TEST(IndicatorFormat, DecimalsByMagnitude) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{9.87654321, "9.87654"}, {10, "10.0000"},        {0, "0.00000"},
                          {-10000, "-10000.0"},    {12345.678, "12345.7"}, {999.999, "999.999"},
                          {1000, "1000.00"},       {100.5, "100.500"},     {-0.5, "-0.50000"}};
    for (const Case& c : cases)
        EXPECT_EQ(IndicatorBase::formatValue(c.value), c.text) << c.value;
}

// The legend row, drawn for a look: build/indicator_legend.png.
TEST_F(IndicatorBaseTest, LegendRowPaints) {
    // BOLL is added first only to push MA down to the second row, which the pixel checks look at.
    auto a = add(T::BOLL);
    auto ma = add(T::MA);
    QImage image(320, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    a->paintInfo(painter, QSizeF(320, 60));
    ma->paintInfo(painter, QSizeF(320, 60));
    // Painting ends before the image is saved and its pixels are read.
    painter.end();
    image.save(QDir::temp().filePath(QStringLiteral("indicator_legend.png")));
    // Something was drawn in the second row's legend.
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        return false;
    };
    // Starts at x 68, to the right of the eye icon at 47, so the ink found is legend text and not
    // an icon.
    EXPECT_TRUE(inked(68, 280, 20, 38));
    // A third row would begin at 39; with two indicators nothing may be drawn from 40 down.
    EXPECT_FALSE(inked(0, 320, 40, 60));
}

}  // namespace
}  // namespace quillon
