// The area picker over the sandbox's area list.
#include <QLabel>
#include <QLineEdit>

#include "app/DataBase/account/area_data.h"
#include "app/UI/Login/area_page.h"
#include "app/UI/Login/tests/support/login_test_fixture.h"
#include "app/root/window_wiring.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/profile/profile_service.h"

namespace quillon::login_test {
namespace {

class AreaPageTest : public LoginTest {
  protected:
    void SetUp() override {
        profile.mount(http.server());
        ASSERT_TRUE(http.start());
        LoginTest::SetUp();
        Config::GetInstance().mergeDownloaded(profile.configOverride(http.baseUrl()));
        installWindowServices(*window_);
    }
    void TearDown() override {
        LoginTest::TearDown();
        http.stop();
    }
    AreaPage* open() { return AreaPage::open(host_, {400, 60}); }
    static QStringList codes(AreaPage* page) {
        QStringList list;
        for (QWidget* row : page->rowWidgets())
            list << row->objectName();
        return list;
    }

    sandbox::HttpServices http;
    sandbox::ProfileService profile;
};

TEST_F(AreaPageTest, AnEmptyListIsDownloadedOnceAndFillsThePickers) {
    AreaPage* first = open();
    AreaPage* second = open();
    // Until the list is there, no rows: the default area is no row of its own.
    EXPECT_TRUE(first->rowWidgets().empty());
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kAreaListReady) == 1; }));
    EXPECT_EQ(profile.areaListRequests(), 1u);
    for (AreaPage* page : {first, second}) {
        const QStringList list = codes(page);
        ASSERT_FALSE(list.isEmpty());
        EXPECT_EQ(list.front(), "CN");
        EXPECT_EQ(list.count("CN"), 1);
        EXPECT_EQ(page->rowWidgets().front()->findChild<QLabel*>()->text(), "中国大陆");
    }
    grab(&window_->window(), "area_picker_list");
    first->hide();
    second->hide();

    // A picker opened on a filled list asks for nothing.
    AreaPage* third = open();
    EXPECT_EQ(codes(third).size(), static_cast<qsizetype>(AreaData::GetInstance().vtArea().size()));
    engine::testing::drainEvents();
    EXPECT_EQ(profile.areaListRequests(), 1u);
}

TEST_F(AreaPageTest, AFailedDownloadLeavesThePickerEmptyAndTheNextOneTriesAgain) {
    profile.setAreaList("", 500);
    AreaPage* page = open();
    ASSERT_TRUE(pumpUntil([&] { return profile.areaListRequests() == 1; }));
    ASSERT_TRUE(pumpUntil([] { return !AreaData::GetInstance().isDownloading(); }));
    EXPECT_TRUE(page->rowWidgets().empty());
    EXPECT_EQ(posts.count(topics::kAreaListReady), 0);
    page->hide();

    profile.setAreaList(sandbox::ProfileService::defaultAreaList().dump());
    AreaPage* next = open();
    ASSERT_TRUE(pumpUntil([&] { return !next->rowWidgets().empty(); }));
    EXPECT_EQ(profile.areaListRequests(), 2u);
}

TEST_F(AreaPageTest, TypingFiltersAndBlanksShowTheWholeList) {
    AreaPage* page = open();
    ASSERT_TRUE(pumpUntil([&] { return !page->rowWidgets().empty(); }));
    const qsizetype all = codes(page).size();
    struct Case {
        const char* typed;
        QStringList codes;
    };
    const Case cases[] = {
        {"cn", {"CN"}}, {"86", {"CN", "TW"}}, {"+86", {}},
        {"   ", {}},    {"澳", {"MO", "AU"}}, {"1268", {"AG"}},
    };
    for (const Case& c : cases) {
        page->searchField()->clear();
        // Typed as an input method commits it: Chinese has no key of its own.
        page->searchField()->insert(QString::fromUtf8(c.typed));
        if (QString::fromUtf8(c.typed).trimmed().isEmpty())
            EXPECT_EQ(codes(page).size(), all) << c.typed;
        else
            EXPECT_EQ(codes(page), c.codes) << c.typed;
    }
    page->searchField()->setText(QStringLiteral("x").repeated(30));
    EXPECT_EQ(page->searchField()->text().size(), 20);
    page->searchField()->clear();
    QTest::keyClicks(page->searchField(), "hong");
    grab(page, "area_picker_search");
}

// A list that arrives while a search is active changes the rows only at the next edit.
TEST_F(AreaPageTest, ADownloadDuringASearchWaitsForTheNextEdit) {
    AreaPage* page = open();
    QTest::keyClicks(page->searchField(), "h");
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kAreaListReady) == 1; }));
    EXPECT_TRUE(page->rowWidgets().empty());
    QTest::keyClicks(page->searchField(), "o");
    EXPECT_EQ(codes(page), QStringList{"HK"});
}

TEST_F(AreaPageTest, APickPostsTheAreaAndAClickOutsideOnlyCloses) {
    AreaPage* page = open();
    ASSERT_TRUE(pumpUntil([&] { return !page->rowWidgets().empty(); }));
    QWidget* layer = page->parentWidget();
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(page->isFloating());
    EXPECT_EQ(posts.count(topics::kAreaChange), 0);

    AreaPage* again = open();
    QTest::keyClicks(again->searchField(), "jp");
    ASSERT_EQ(again->rowWidgets().size(), 1u);
    click(again->rowWidgets()[0]);
    EXPECT_FALSE(again->isFloating());
    ASSERT_EQ(posts.count(topics::kAreaChange), 1);
    const auto* area = std::any_cast<AreaItem>(posts.last(topics::kAreaChange));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(*area, (AreaItem{"日本", "Japan", 81, "JP"}));
}

TEST_F(AreaPageTest, ThePickerInTheDarkSkin) {
    skin(1);
    AreaPage* page = open();
    ASSERT_TRUE(pumpUntil([&] { return !page->rowWidgets().empty(); }));
    grab(page, "area_picker_dark");
    skin(0);
}

}  // namespace
}  // namespace quillon::login_test
