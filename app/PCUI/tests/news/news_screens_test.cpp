// The news panel, the news cell and the chart news strip against the sandbox's news services.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/side/chart_news_panel.h"
#include "app/PCUI/news/news_cell.h"
#include "app/PCUI/news/news_flash_view.h"
#include "app/PCUI/news/news_panel.h"
#include "app/PCUI/tests/calendar/calendar_window.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/ink_response.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/controls/tab_controller.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/pictures/my_photo_browser.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "sandbox/services/news/news_service.h"
#include "sandbox/services/pictures/picture_service.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using sandbox::NewsService;

// The news services with the picture host beside them, on one server.
struct NewsWithPictures : NewsService {
    // Both services answer on one server, so a news item's picture address has the same base as
    // the news itself.
    void mount(httplib::Server& server) {
        NewsService::mount(server);
        pictures.mount(server);
    }
    // Starts from the news keys and merges the picture keys over them; where both name the same
    // key, the picture service's value wins.
    Json configOverride(const std::string& base) const {
        Json keys = NewsService::configOverride(base);
        keys.merge_patch(pictures.configOverride(base));
        return keys;
    }
    sandbox::PictureService pictures;
};

// Opens the news widgets under root_ and talks to the sandbox service through the base class,
// which also supplies http_, service_ and clock_. Tests wait with pumpUntil for what arrives over
// the network and use drainEvents for what is already queued. Cutting http_ off and advancing
// clock_ make failed pages and timeouts happen without real waiting.
class NewsScreens : public testing::CalendarWindow<NewsWithPictures> {
  protected:
    void SetUp() override {
        CalendarWindow::SetUp();
        UserData::GetInstance().setServerTime(QDateTime::currentSecsSinceEpoch());
    }
    // Keeps the panel's own width and fixes its height at 760, so the first page of 20 items is
    // longer than the view and can be scrolled. Each call replaces panel_ without deleting the old
    // one; a test that opens several deletes or hides the former itself.
    NewsPageView* openPanel() {
        panel_ = new NewsPanel(root_);
        panel_->setGeometry(0, 0, panel_->width(), 760);
        panel_->show();
        return panel_->pageView();
    }
    // Goes through panel_, so openPanel() must have run. It gives null for a page that is not
    // there yet, which is why some waits test the pointer first.
    NewsFlashView* page(int i) const { return panel_->pageView()->page(i); }
    // A minute chart of rb2501, the instrument whose news the chart's strip shows.
    KLineParse& rbChart() {
        // Code, market and the joined form are set side by side, as nothing here derives one from
        // the other; the strip later reports "rb2501.SHF" as the instrument it serves.
        rb_.strCode = "rb2501";
        rb_.strMarket = "SHF";
        rb_.strCodeMarket = "rb2501.SHF";
        rbChart_.pStockInfo = &rb_;
        return rbChart_;
    }
    // Reaching the bar's maximum is what makes the page ask for older items. A bar that already
    // stands there does not change and asks for nothing, so callers move it away first.
    void scrollToEnd(NewsFlashView* view) {
        QScrollBar* bar = view->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        engine::testing::drainEvents();
    }
    NewsPanel* panel_ = nullptr;
    // Declared ahead of the chart that points at it, so it is destroyed after the chart.
    StockInfo rb_;
    KLineParse rbChart_{QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0};
};

TEST_F(NewsScreens, PicturesOfItemsTextsAndArticlesShowAndATextsPictureOpensTheBrowser) {
    openPanel();
    ASSERT_TRUE(pumpUntil([&] { return page(0) && page(0)->list()->count() == 20; }));
    NewsListArea* list = page(0)->list();
    // Finds the first row of a type, or -1 when the page has none, which the assertion after the
    // call catches before the row is used.
    const auto rowOf = [&](NewsType type) {
        for (int row = 0; row < list->count(); ++row)
            if (list->cell(row).model()->newsType == type) return row;
        return -1;
    };
    for (const NewsType type :
         {NewsType::eImageType, NewsType::eImageAndContenType, NewsType::eArticlType}) {
        const int row = rowOf(type);
        ASSERT_GE(row, 0) << static_cast<int>(type);
        const NewsCell& cell = list->cell(row);
        const QString address = cell.pictureAddress();
        const QString prefix = QString::fromStdString(http_.baseUrl()) + "/pictures/news/";
        ASSERT_TRUE(address.startsWith(prefix)) << address.toStdString();
        // The picture's number is cut out of its address: for ".../pictures/news/12.png" the
        // prefix and the last four characters go, leaving 12. newsPng(12) then yields the very
        // picture that was served.
        const int number = address.mid(prefix.size()).chopped(4).toInt();
        // The row is scrolled into view and painted first, so the pixel read later lies inside the
        // viewport.
        list->verticalScrollBar()->setValue(list->rowTop(row));
        engine::testing::drainEvents();
        list->viewport()->repaint();
        // Read through the list again after the events have run, so that a layout done in the
        // meantime counts.
        const QSizeF boxSize = list->cell(row).pictureRect().size();
        ASSERT_TRUE(pumpUntil([&] { return !list->picture(address, boxSize).isNull(); }));
        // pictureRect() is relative to the cell. Adding the row's top and taking off the scroll
        // offset gives viewport coordinates: a box 30 down in a row at 900, with the bar at 850,
        // is shown at 80.
        const QRectF box = list->cell(row).pictureRect().translated(
            0, list->rowTop(row) - list->verticalScrollBar()->value());
        const QColor shown = list->viewport()->grab().toImage().pixelColor(box.center().toPoint());
        const QImage served =
            QImage::fromData(QByteArray::fromStdString(sandbox::PictureService::newsPng(number)));
        // The centre pixel stands for the whole picture; the comparison below allows 12 per colour
        // channel for what scaling changes.
        const QColor expected = served.pixelColor(served.width() / 2, served.height() / 2);
        // Kept at the size of its box, not as served.
        const QPixmap kept = list->picture(address, boxSize);
        const double ratio = list->viewport()->devicePixelRatioF();
        // One side within the box is enough, as a picture that covers its box may overhang on the
        // other. A 200x100 picture covering 120x82 becomes 164x82: the height fits, the width does
        // not. The ceil allows for a box with a fractional size.
        EXPECT_TRUE(kept.width() <= std::ceil(boxSize.width() * ratio) ||
                    kept.height() <= std::ceil(boxSize.height() * ratio))
            << kept.width() << "x" << kept.height() << " for a box of " << boxSize.width() << "x"
            << boxSize.height();
        // A picture smaller than its box is not enlarged for storing.
        EXPECT_LE(kept.width(), served.width());
        EXPECT_NE(shown, SkinMgr::MinorBg()) << "the placeholder still shows";
        EXPECT_NEAR(shown.red(), expected.red(), 12) << address.toStdString();
        EXPECT_NEAR(shown.green(), expected.green(), 12) << address.toStdString();
        EXPECT_NEAR(shown.blue(), expected.blue(), 12) << address.toStdString();
        if (type != NewsType::eImageAndContenType) continue;
        // A tap on a text's picture opens it in the photo browser.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center().toPoint());
        ASSERT_TRUE(pumpUntil(
            [&] { return dynamic_cast<PhotoBrowserDialogRoute*>(Navigator::of(root_)->top()); }));
        auto* route = dynamic_cast<PhotoBrowserDialogRoute*>(Navigator::of(root_)->top());
        // The route is on top before its browser widget exists, so the widget is waited for
        // separately.
        ASSERT_TRUE(pumpUntil([&] { return route->browser() != nullptr; }));
        EXPECT_EQ(route->browser()->pictures(), QStringList{address});
        // The opening animation has to finish, or the ground at (5, 50) would still be a blend
        // with the page behind it.
        ASSERT_TRUE(pumpUntil([&] { return route->controller()->isCompleted(); }));
        engine::testing::drainEvents();
        const QImage browser = root_->grab().toImage();
        EXPECT_EQ(QColor(browser.pixel(5, 50)), QColor(Qt::black)) << "the browser's ground";
        route->browser()->close();
    }
}

TEST_F(NewsScreens, ThePictureStoreKeepsABoundedNumberOfPicturesAtTheirBoxSize) {
    // The object in whose name the pictures are asked for; it lives to the end of the test, so no
    // answer is lost because its asker is gone.
    QObject asker;
    int ready = 0;
    // Forty more than the store may hold, so at least forty must have been dropped by the time all
    // have arrived.
    const int asked = static_cast<int>(NewsPictureStore::kMaxPictures) + 40;
    const QSize box(120, 82);
    {
        // Each number makes a new address, so every call stands for a picture of its own and every
        // callback has to come.
        for (int n = 1; n <= asked; ++n)
            NewsPictureStore::GetInstance().picture(
                QString::fromStdString(http_.baseUrl()) +
                    QStringLiteral("/pictures/news/%1.png").arg(n),
                box, &asker, [&] { ++ready; });
    }
    // A hundred pictures over the loopback: a sanitized build on two shared cores needs more
    // than the usual wait.
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return ready == asked; }, std::chrono::seconds(20)))
        << ready << " of " << asked;
    EXPECT_LE(NewsPictureStore::GetInstance().size(), NewsPictureStore::kMaxPictures);
    // The newest is kept, at its box's size.
    const QPixmap last = NewsPictureStore::GetInstance().picture(
        QString::fromStdString(http_.baseUrl()) +
            QStringLiteral("/pictures/news/%1.png").arg(asked),
        box, &asker, {});
    // This last call passes no callback and does not wait, so a picture that had been dropped
    // would show as null here.
    ASSERT_FALSE(last.isNull());
    EXPECT_TRUE(last.width() <= box.width() || last.height() <= box.height())
        << last.width() << "x" << last.height();
}

TEST_F(NewsScreens, TheTabStripScrollsPagesSwipeAndASkinChangeRestylesEveryListsBar) {
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() > 0; }));
    // A narrow panel: the tabs overflow the strip, which scrolls to the chosen one.
    panel_->setFixedWidth(180);
    engine::testing::drainEvents();
    MyTabBar* strip = view->tabStrip();
    ASSERT_GT(strip->maxScrollExtent(), 0);
    EXPECT_EQ(strip->scrollOffset(), 0);
    click(find<QWidget>("newsTab3"));
    ASSERT_TRUE(pumpUntil([&] { return view->selectedIndex() == 3; }));
    // Waited for apart from the index, since the page is chosen before the strip has finished
    // moving.
    ASSERT_TRUE(pumpUntil([&] { return strip->scrollOffset() == strip->maxScrollExtent(); }))
        << "the chosen tab is out of sight";
    // The wheel moves the strip back 20 pixels a notch.
    QWheelEvent wheel(QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)), {}, {0, 120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &wheel);
    // The strip stood at its very end, so one notch of 120 takes it to the maximum less 20 scaled
    // pixels.
    EXPECT_DOUBLE_EQ(strip->scrollOffset(), strip->maxScrollExtent() - UiScale::pxF(20));

    // A sideways drag turns the page; a short or mostly upright one does not.
    const auto drag = [&](QPoint from, QPoint to) {
        QWidget* target = page(view->selectedIndex())->list()->viewport();
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        QTest::mouseMove(target, to);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
        engine::testing::drainEvents();
    };
    // Each drag's turn settles before the next one is judged.
    const auto settled = [&] {
        return pumpUntil([&] { return !view->tabController()->indexIsChanging(); });
    };
    // 110 to the right and 10 down: a sideways drag, so page 3 goes back to page 2.
    drag({40, 200}, {150, 210});
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->selectedIndex(), 2);
    // Only 20 to the right, too short to turn the page.
    drag({40, 200}, {60, 200});
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->selectedIndex(), 2);
    // Again 110 to the right but 300 down, so it counts as scrolling and not as a swipe.
    drag({40, 100}, {150, 400});
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->selectedIndex(), 2);
    // 110 to the left goes forward to page 3. The same drag once more finds no further page and
    // stays.
    drag({150, 200}, {40, 200});
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->selectedIndex(), 3);
    drag({150, 200}, {40, 200});
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->selectedIndex(), 3) << "no page after the last";

    SkinMgr::setSkinIndex(1);
    // Setting the index changes the colours that SkinMgr hands out; the notice is what makes
    // widgets already built take them up.
    post(topics::kThemeMode);
    engine::testing::drainEvents();
    const QString light = SkinMgr::LightFont().name();
    // Goes through all the pages and not just the one on show, since a hidden page left with the
    // old colours would be seen at the next tab change.
    for (int i = 0; i < view->tabCount(); ++i) {
        auto* date = page(i)->findChild<QLabel*>("newsDate");
        ASSERT_NE(date, nullptr);
        EXPECT_TRUE(date->styleSheet().contains(light)) << i << date->styleSheet().toStdString();
        EXPECT_TRUE(page(i)->findChild<QWidget*>("newsRefresh")->styleSheet().contains(light)) << i;
    }
}

// The selected channel's underline is a bar 30 long and 2 (scaled) thick centred at the tab's
// bottom, not a line across the tab; the other tabs have none.
TEST_F(NewsScreens, TheSelectedTabsUnderlineIsThirtyLongAndCentred) {
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Set before the panel is built, so its sizes are worked out at this scale, and ended
        // after the panel has been deleted.
        GlobalStartup::ScopedScale scoped(scale);
        NewsPageView* view = openPanel();
        ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4; }));
        engine::testing::drainEvents();
        auto* chosen = find<QWidget>("newsTab0");
        auto* other = find<QWidget>("newsTab1");
        ASSERT_TRUE(chosen && other);
        // Checks the geometry first by calculation, then the painted pixels below. The length
        // stays 30 at both scales while the thickness goes through UiScale.
        const QRectF bar = NewsPageView::underlineRect(QRectF(chosen->rect()));
        EXPECT_DOUBLE_EQ(bar.width(), 30);
        EXPECT_DOUBLE_EQ(bar.height(), UiScale::pxF(2));
        EXPECT_DOUBLE_EQ(bar.center().x(), chosen->width() / 2.0);
        EXPECT_DOUBLE_EQ(bar.bottom(), chosen->height());
        ASSERT_GT(chosen->width(), 40) << "the tab is wider than its underline";
        // Orange pixels on the tab's last row: the bar's length, centred. The strip paints the
        // bar behind its tabs.
        const auto orangeRun = [&](QWidget* tab) {
            // Grabs the strip and not the tab, cut to the tab's place, because the tab's own
            // picture would lack a bar that its parent paints.
            const QImage shot =
                view->tabStrip()
                    ->grab(QRect(tab->mapTo(view->tabStrip(), QPoint()), tab->size()))
                    .toImage();
            const int y = shot.height() - 1;
            int first = -1, last = -1;
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A range and not one exact colour, so the softened pixels at the bar's ends may
                // still count.
                if (c.red() > 200 && c.green() > 80 && c.green() < 160 && c.blue() < 110) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            return std::pair{first, last};
        };
        // Away from the pointer: a hovered tab's ink lies over the bar. A widget made where the
        // pointer last was may count as hovered whatever the cursor does since.
        for (QWidget* tab : {chosen, other}) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(tab, &leave);
        }
        ASSERT_TRUE(pumpUntil([&] {
            return !static_cast<InkResponse*>(chosen)->highlightsExist() &&
                   !static_cast<InkResponse*>(other)->highlightsExist();
        }));
        const auto [first, last] = orangeRun(chosen);
        ASSERT_GE(first, 0) << "the underline is painted";
        // Both ends are part of the run, hence the + 1: orange from 35 to 64 is 30 long, and its
        // centre (35 + 64 + 1) / 2 = 50 fits a tab 100 wide.
        EXPECT_NEAR(last - first + 1, 30, 2);
        EXPECT_NEAR((first + last + 1) / 2.0, chosen->width() / 2.0, 1.5);
        EXPECT_EQ(orangeRun(other).first, -1) << "an unselected tab has no underline";
        // The panel goes before the next pass, or a search by name could find the tabs of this
        // one.
        delete panel_;
        panel_ = nullptr;
        engine::testing::drainEvents();
    }
}

TEST_F(NewsScreens, ThePanelShowsChannelsPagesBackAndTakesLiveItems) {
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    EXPECT_EQ(find<QLabel>("newsTabLabel0")->text().toStdString(), "全部");
    NewsFlashView* all = page(0);
    // Requests are counted from here, so the pages asked for while opening do not disturb the
    // check that one scroll costs one request.
    const int asked = service_.pageRequests();
    QScrollBar* bar = all->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // True at once, before the events run: the request is marked as out while the bar's value is
    // being set, which is what stops the second scroll from asking again.
    EXPECT_TRUE(all->loadMorePending());
    // Scrolling on while the page is out asks for nothing more.
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(pumpUntil([&] { return all->list()->count() == 40; }));
    EXPECT_EQ(service_.pageRequests(), asked + 1);
    // The footer after an older page is the shared spinner.
    EXPECT_TRUE(all->list()->footerLoading());
    // The indicator has no meta-object of its own: found by its type, not by qobject_cast.
    const QList<QWidget*> below = all->list()->viewport()->findChildren<QWidget*>();
    EXPECT_TRUE(std::any_of(below.begin(), below.end(),
                            [](QWidget* w) { return dynamic_cast<LoadingIndicator*>(w); }));
    // The request is over although the footer still shows its spinner, so footerLoading() must not
    // be taken as a sign that a page is out.
    EXPECT_FALSE(all->loadingMore());
    EXPECT_TRUE(all->showsBackTop());
    // The next page is asked for at the new end.
    scrollToEnd(all);
    ASSERT_TRUE(pumpUntil([&] { return all->list()->count() == 60; }));

    // The live item enters at the manager and bypasses the page requests. The count is 61 right
    // after the call, with no events run in between, so the list takes it synchronously.
    NewsDataManager::GetInstance().receiveMsg(
        R"({"id":"live-a","action":1,"channel":[3],"data":{"content":"实时快讯"}})");
    EXPECT_EQ(all->list()->count(), 61);
    EXPECT_EQ(all->list()->cell(0).model()->text.toStdString(), "实时快讯");
    // The live cell slides in from the right; the cells already there do not move sideways.
    EXPECT_GT(all->list()->slideOffset(0), 0);
    EXPECT_EQ(all->list()->slideOffset(1), 0);
    ASSERT_TRUE(pumpUntil([&] { return all->list()->slideOffset(0) == 0; }));
    // The bar must stand away from the top, otherwise the way back would be over before it could
    // be seen.
    const int from = all->list()->verticalScrollBar()->value();
    ASSERT_GT(from, 0);
    all->setScrollCTop();
    // Back to the top takes its time, then the button goes.
    EXPECT_TRUE(all->list()->scrollingToTop());
    EXPECT_TRUE(all->showsBackTop());
    ASSERT_TRUE(pumpUntil([&] { return all->list()->verticalScrollBar()->value() == 0; }));
    EXPECT_FALSE(all->showsBackTop());
    // A right press copies the item, delivered as the running window delivers it.
    QTest::mouseClick(all->list()->viewport(), Qt::RightButton, {}, QPoint(60, 12));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "实时快讯");

    // An empty tab asks for its page when it is chosen; a loaded one asks nothing.
    click(find<QWidget>("newsTab2"));
    ASSERT_TRUE(pumpUntil([&] { return page(2)->list()->count() > 0; }));
    EXPECT_EQ(view->selectedIndex(), 2);
    const int now = service_.pageRequests();
    click(find<QWidget>("newsTab0"));
    ASSERT_TRUE(pumpUntil([&] { return view->selectedIndex() == 0; }));
    EXPECT_EQ(service_.pageRequests(), now);
}

TEST_F(NewsScreens, AnOlderPageThatNeverComesLetsTheEndAskAgain) {
    // Installed before the panel opens, so that the page's timeout runs on this clock and can be
    // stepped over.
    clock_.install();
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    NewsFlashView* all = page(0);
    // Cut off before the scroll, so the request goes out and no reply can end it; only the timeout
    // is left to do so.
    http_.setReachable(false);
    scrollToEnd(all);
    ASSERT_TRUE(all->loadingMore());
    // Ten milliseconds beyond the limit, so the timer is surely due and not just on the edge.
    clock_.advance(std::chrono::milliseconds(NewsFlashView::kPageTimeoutMs + 10));
    engine::testing::drainEvents();
    EXPECT_FALSE(all->loadingMore());
    EXPECT_FALSE(all->loadMorePending());
    http_.setReachable(true);
    // The bar still stands at its end, and setting the same value again would signal no change.
    // Moving to the top first makes the next arrival a real one.
    all->list()->verticalScrollBar()->setValue(0);
    scrollToEnd(all);
    ASSERT_TRUE(pumpUntil([&] { return all->list()->count() == 40; }));
}

TEST_F(NewsScreens, ATabWaitsForItsPageOnlyOnceItIsAskedFor) {
    clock_.install();
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    // Long enough for a wait to run out, as the second half shows with the same five seconds. Here
    // none was started for tab 2, so no retry appears.
    clock_.advance(std::chrono::seconds(5));
    engine::testing::drainEvents();
    EXPECT_FALSE(page(2)->showsEmptyState()) << "a tab never asked for has not failed";
    // Asked for, and its page never comes: the retry shows.
    http_.setReachable(false);
    click(find<QWidget>("newsTab2"));
    ASSERT_TRUE(pumpUntil([&] { return view->selectedIndex() == 2; }));
    // Choosing the tab starts the wait and does not show the retry yet.
    EXPECT_FALSE(page(2)->showsEmptyState());
    clock_.advance(std::chrono::seconds(5));
    engine::testing::drainEvents();
    EXPECT_TRUE(page(2)->showsEmptyState());
}

TEST_F(NewsScreens, ACalendarNoticeLeavesAPageWaitRunning) {
    clock_.install();
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    http_.setReachable(false);
    click(find<QWidget>("newsTab2"));
    ASSERT_TRUE(pumpUntil([&] { return view->selectedIndex() == 2; }));
    // Puts the notice in the middle of the wait, two seconds in, when neither an item nor the
    // retry is there.
    clock_.advance(std::chrono::seconds(2));
    engine::testing::drainEvents();
    post(topics::kUpateCalendarDate);
    engine::testing::drainEvents();
    // The notice must not end the wait as a failure. The five seconds that follow show that it did
    // not cancel it either.
    EXPECT_FALSE(page(2)->showsEmptyState());
    clock_.advance(std::chrono::seconds(5));
    engine::testing::drainEvents();
    EXPECT_TRUE(page(2)->showsEmptyState()) << "the failed page offers its retry";
}

TEST_F(NewsScreens, APanelOpenedOverAnEmptyFirstTabAsksForItsPage) {
    // The channels came, and the first tab's page failed.
    http_.setReachable(false);
    const std::string channels = service_.channelReply();
    // Hands the channel list to the manager as raw reply bytes, which gives it four tabs although
    // the service cannot be reached.
    ASSERT_TRUE(NewsDataManager::GetInstance().takeNavBarReply(
        std::span(reinterpret_cast<const std::uint8_t*>(channels.data()), channels.size())));
    // The first tab's page is refused before the service is reachable again.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // A plain wait of 1.5 seconds with events running. Its result is not looked at, since the
    // condition is just the time.
    pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    ASSERT_TRUE(NewsDataManager::GetInstance().navBarList.front().newsList.empty());
    const int asked = service_.pageRequests();
    ASSERT_EQ(asked, 0) << "the refused page was served";
    http_.setReachable(true);
    NewsPageView* view = openPanel();
    // The tabs are there without waiting, as the manager already has the channels and the new
    // panel takes them over.
    ASSERT_EQ(view->tabCount(), 4);
    ASSERT_TRUE(pumpUntil([&] { return page(0)->list()->count() > 0; }));
    // Exactly one request: opening asks for the empty first tab and not for the other tabs, which
    // are empty too.
    EXPECT_EQ(service_.pageRequests(), asked + 1);
}

// A refresh and an older page out at once, answered in either order: each is taken for what it
// answers, and the rows on screen stay where they were.
TEST_F(NewsScreens, ARefreshAndAnOlderPageOutAtOnceKeepTheRowsInPlace) {
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    NewsFlashView* all = page(0);
    NewsListArea* list = all->list();
    NewsDataManager& news = NewsDataManager::GetInstance();
    const NewsNavBarModel& tab = news.navBarList.front();
    const int tabId = tab.id;
    // When the tab's first channel is -1, the made-up items carry channel 1 instead; the tab must
    // still take them, as the count further down shows.
    const int channel = tab.channels.front() == -1 ? 1 : tab.channels.front();
    // From here on no real reply can arrive. Requests stay out until take() hands the manager an
    // answer, so the test decides the order.
    http_.setReachable(false);
    // Builds an item as the service would send it, with the time written in the service's zone and
    // not in this machine's.
    const auto item = [&](const QString& id, const QDateTime& time) {
        return Json{
            {"id", id.toStdString()},
            {"time",
             time.toTimeZone(calendarServiceZone()).toString("yyyy-MM-dd HH:mm:ss").toStdString()},
            {"type", 0},
            {"channel", {channel}},
            {"data", {{"content", ("快讯 " + id).toStdString()}}}};
    };
    // atTop tells the manager which request the reply answers: true for a refresh, false for an
    // older page.
    const auto take = [&](bool atTop, const Json& items) {
        const std::string body = Json{{"status", 200}, {"data", items}}.dump();
        ASSERT_TRUE(news.takePageReply(
            tabId, atTop, false,
            std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size())));
        engine::testing::drainEvents();
    };
    // The item at the top of the viewport and its place on screen.
    const auto shownTop = [&] {
        const int offset = list->verticalScrollBar()->value();
        for (int row = list->count() - 1; row >= 0; --row)
            if (list->rowTop(row) <= offset)
                return std::pair{list->cell(row).model()->id, list->rowTop(row) - offset};
        return std::pair{QString(), 0};
    };
    // Looks the item up by id, since its row number changes when items are put in above it.
    const auto placeOf = [&](const QString& id) {
        for (int row = 0; row < list->count(); ++row)
            if (list->cell(row).model()->id == id)
                return list->rowTop(row) - list->verticalScrollBar()->value();
        return -1;
    };
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "older page first" : "refresh first");
        // Back to the top first, so that scrollToEnd() really moves the bar in the second pass
        // too.
        list->verticalScrollBar()->setValue(0);
        engine::testing::drainEvents();
        scrollToEnd(all);
        ASSERT_TRUE(all->loadMorePending());
        // Leaves rows on both sides of the anchor. New rows above it must be made up for by the
        // scroll offset, while older rows below must not change that offset.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        engine::testing::drainEvents();
        const auto [anchor, place] = shownTop();
        ASSERT_FALSE(anchor.isEmpty());
        // Keeps the ids of the two passes apart, so the second pass does not bring items the list
        // already holds.
        const QString tag = olderFirst ? "a" : "b";
        // Read anew in each pass, because the older items taken in the first pass move the end
        // back. The new ones lie 60 and 120 seconds before it.
        const QDateTime oldest = *news.tabById(tabId)->lastTime;
        const Json older = {item("older-" + tag + "1", oldest.addSecs(-60)),
                            item("older-" + tag + "2", oldest.addSecs(-120))};
        const Json newer = {item("top-" + tag + "1", QDateTime::currentDateTime().addSecs(5)),
                            item("top-" + tag + "2", QDateTime::currentDateTime().addSecs(4))};
        const int before = list->count();
        if (olderFirst) {
            take(false, older);
            // The older page's own reply is what ends its request.
            EXPECT_FALSE(all->loadMorePending());
            EXPECT_EQ(placeOf(anchor), place);
            take(true, newer);
        } else {
            take(true, newer);
            // A refresh answers another request, so it must leave this flag set; clearing it would
            // let the end ask a second time.
            EXPECT_TRUE(all->loadMorePending()) << "the older page is still out";
            EXPECT_EQ(placeOf(anchor), place);
            take(false, older);
            EXPECT_FALSE(all->loadMorePending());
        }
        // Two items from each reply, whichever came first.
        EXPECT_EQ(list->count(), before + 4);
        EXPECT_EQ(placeOf(anchor), place);
        EXPECT_EQ(list->cell(0).model()->id, "top-" + tag + "1");
        EXPECT_EQ(list->cell(list->count() - 1).model()->id, "older-" + tag + "2");
    }
}

TEST_F(NewsScreens, AReleaseTagWidensWhenTheCalendarClassesChange) {
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    // With one class the tag is 68 wide. With the second class added it needs 96, both before
    // scaling.
    CalendarFilterManager::GetInstance().ltTypeAB = {1};
    NewsDataManager::GetInstance().receiveMsg(
        R"({"id":"live-r","type":1,"action":1,"channel":[3],"time":"2026-12-17 20:30:00",
            "data":{"country":"美国","time_period":"11月","name":"CPI年率","data_id":7001,
                    "star":4,"affect":1,"previous":"1.2","consensus":"1.5","actual":"3.5",
                    "unit":"%"}})");
    NewsListArea* list = page(0)->list();
    ASSERT_EQ(list->cell(0).model()->newsType, NewsType::eDataContenType);
    EXPECT_DOUBLE_EQ(list->cell(0).tagRect().width(), UiScale::pxF(68));
    CalendarFilterManager::GetInstance().ltTypeAB = {1, 2};
    // Changing the filter's list does not reach the cells by itself; the notice makes them lay out
    // their tags again.
    post(topics::kUpateCalendarDate);
    engine::testing::drainEvents();
    EXPECT_DOUBLE_EQ(list->cell(0).tagRect().width(), UiScale::pxF(96));
}

TEST_F(NewsScreens, AReleasePublishedAsATextIsNotTaggedUnpublished) {
    intl::applyLanguage(1);
    CalendarFilterManager::GetInstance().ltTypeAB = {1};
    // Called after ltTypeAB is filled, so the judgement is made on the classes set here.
    CalendarFilterManager::GetInstance().judgmentAOrBType();
    // A null pointer leaves the "actual" key out altogether, which is not the same as an empty or
    // non-numeric text.
    const auto tagOf = [](const char* actual) {
        Json item = {{"type", 1},
                     {"data", {{"consensus", "1"}, {"affect", 0}, {"star", 2}, {"unit", "%"}}}};
        if (actual) item["data"]["actual"] = actual;
        const NewsModel model = NewsModel::fromJson(item);
        return std::pair{NewsReleaseTag::of(model), model.actualText().toStdString()};
    };
    // The expected value is 1. No figure gives the unpublished tag; a text that is no number gives
    // no tag but is still shown with its unit; 1 equals the expectation and counts as a small
    // effect; 3.5 lies above it and gets a direction.
    const struct {
        const char* actual;
        std::string label;
        const char* shown;
    } cases[] = {
        {nullptr, "未公布", "公布: --"},
        {"持平", "", "持平%"},
        {"1", "影响较小", "1%"},
        {"3.5", S().messageByName("riliLiDuo").toStdString() + " 金银", "3.5%"},
    };
    for (const auto& c : cases) {
        const auto [tag, shown] = tagOf(c.actual);
        EXPECT_EQ(tag.label.toStdString(), c.label) << (c.actual ? c.actual : "absent");
        EXPECT_EQ(shown, c.shown);
    }
}

// The flash list reads in the window's language at 100 % and 150 %: a release's figures and its
// box, the fold control of a long flash, the bar and the list's end; what the items say stays as
// the service sends it.
TEST_F(NewsScreens, TheFlashListReadsInTheWindowsLanguageAtEitherScale) {
    std::string longText;
    // Forty sentences are far more than a folded cell shows, so the fold control is sure to be
    // there to be read.
    for (int i = 0; i < 40; ++i)
        longText += "黄金价格持续走高，市场避险情绪升温。";
    // Numbers the live items across the four passes. With a repeated id or data_id, a later pass
    // could meet an item that is already known.
    int live = 0;
    for (const int language : {0, 2}) {
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::to_string(language) + " at " + std::to_string(scale));
            intl::applyLanguage(language);
            GlobalStartup::ScopedScale scoped(scale);
            NewsPageView* view = openPanel();
            ASSERT_TRUE(
                pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() >= 20; }));
            ++live;
            NewsDataManager::GetInstance().receiveMsg(Json{
                {"id", "live-l" + std::to_string(live)},
                {"action", 1},
                {"channel", {3}},
                {"time", "2026-12-17 20:31:00"},
                {"data", {{"content", longText}}}}.dump());
            // Sent second, so it becomes row 0 and the long text row 1, although its time is a
            // minute earlier: live items stack by arrival.
            NewsDataManager::GetInstance().receiveMsg(Json{
                {"id", "live-r" + std::to_string(live)},
                {"type", 1},
                {"action", 1},
                {"channel", {3}},
                {"time", "2026-12-17 20:30:00"},
                {"data",
                 {{"country", "美国"},
                  {"name", "CPI年率"},
                  {"data_id", 7000 + live},
                  {"star", 4},
                  {"previous", "1.2"},
                  {"actual", "3.5"},
                  {"unit", "%"}}}}.dump());
            engine::testing::drainEvents();
            NewsListArea* list = page(0)->list();
            ASSERT_EQ(list->cell(0).model()->newsType, NewsType::eDataContenType);
            ASSERT_TRUE(list->cell(1).foldable());
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            // The channels' names are the service's; the rows are painted on the list and read
            // row by row below.
            check.skip({"newsTabStrip", "newsList"});
            std::string faults = check.faults(*panel_, "news");
            QStringList painted;
            // Taken before the scrolling starts, so the loop has a fixed end even when reaching
            // the last row brings in an older page.
            const int shown = list->count();
            for (int row = 0; row < shown; ++row) {
                list->verticalScrollBar()->setValue(list->rowTop(row));
                engine::testing::drainEvents();
                painted << intl::PaintedTexts::of(*list->viewport());
            }
            // Rows an older page added while scrolling are among them.
            QStringList written;
            for (int row = 0; row < list->count(); ++row) {
                const NewsModel& m = *list->cell(row).model();
                written << m.text << m.summary.value_or(QString());
                for (const Remark& r : m.remarks.value_or(std::vector<Remark>{}))
                    written << r.title.value_or(QString()) << r.content;
            }
            // Tells the service's words from the window's own. The fold's dots are removed first,
            // so a cut-off line is still found within the full text; what matches no item goes on
            // to the language check.
            const auto isWritten = [&](QString text) {
                text = text.remove(QStringLiteral("...")).trimmed();
                return std::any_of(written.begin(), written.end(),
                                   [&](const QString& w) { return w.contains(text); });
            };
            for (const QString& text : painted)
                if (!isWritten(text)) faults += check.faults(QStringList{text}, "news rows");
            EXPECT_EQ(faults, "");
            EXPECT_TRUE(painted.join(QString()).contains(Own().calendarPublishedValue()));
            // The panel is only hidden and stays under root_, while panel_ moves on to the next
            // one in the following pass.
            panel_->hide();
        }
    }
    intl::applyLanguage(1);
}

// A release's stars are the pack's pictures: the lit ones in their own colour below level 3 and
// red from 3 up, the unlit ones in the skin's disabled colour; each 12 wide.
TEST_F(NewsScreens, AReleasesStarsAreThePacksPicturesInBothSkins) {
    const QColor gold(0xFF, 0xB4, 0x19);
    // The lit star is gold and the unlit one grey in the pack, so a pixel in another colour shows
    // that the cell has tinted the picture.
    const std::vector<image_pack::SourceEntry> pack{
        {NewsCell::kLitStar, testing::filledPicture({24, 24}, gold)},
        {NewsCell::kUnlitStar, testing::filledPicture({24, 24}, Qt::gray)},
        {"img/close_02.png", testing::filledPicture({16, 16}, Qt::black)}};
    ASSERT_TRUE(ImageMgr::loadFromBytes(image_pack::build(pack)).isEmpty());
    struct Case {
        int level;
        int lit;
        bool red;
    };
    const int was = SkinMgr::s_iSkinIndex();
    for (const int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        // The levels mark the edges: 0 lights nothing, 2 is the last in the picture's own colour,
        // 3 is the first in red, and 7 is held to five lit stars.
        for (const Case c : {Case{0, 0, false}, Case{2, 2, false}, Case{3, 3, true},
                             Case{4, 4, true}, Case{7, 5, true}}) {
            SCOPED_TRACE(::testing::Message() << "skin " << skin << ", level " << c.level);
            auto model = std::make_shared<NewsModel>();
            model->newsType = NewsType::eDataContenType;
            model->star = c.level;
            model->text = QStringLiteral("CPI年率");
            const NewsCell cell(model, 320, 14);
            // One row more than the height cut to a whole number, so a fractional last line still
            // fits.
            QImage shot(320, static_cast<int>(cell.height()) + 1, QImage::Format_ARGB32);
            shot.fill(Qt::white);
            {
                // The painter lives in its own block, so it has finished with the image before the
                // pixels are read.
                QPainter p(&shot);
                cell.paint(p, {});
            }
            for (int i = 0; i < NewsCell::kStars; ++i) {
                // Given a 24x24 picture, the cell must still draw it 12 wide before scaling; the
                // middle of that box is where the colour is read.
                const QRectF box = cell.starRect(i, {24, 24});
                EXPECT_DOUBLE_EQ(box.width(), UiScale::pxF(12));
                const QColor want =
                    i < c.lit ? (c.red ? SkinMgr::Red() : gold) : SkinMgr::DisableFont();
                EXPECT_EQ(shot.pixelColor(box.center().toPoint()), want) << "star " << i;
            }
        }
    }
    SkinMgr::setSkinIndex(was);
}

TEST_F(NewsScreens, WithoutChannelsTheRetryShowsAfterThreeSeconds) {
    clock_.install();
    http_.setReachable(false);
    NewsPageView* view = openPanel();
    engine::testing::drainEvents();
    // The missing channels are not reported at once: the wait has to pass first.
    EXPECT_FALSE(view->showsNoNetwork());
    clock_.advance(std::chrono::milliseconds(NewsPageView::kNoTabsWaitMs + 10));
    engine::testing::drainEvents();
    EXPECT_TRUE(view->showsNoNetwork());
    http_.setReachable(true);
    // The test asks for the channels itself. Their arrival both builds the tabs and takes the
    // retry away.
    NewsDataManager::GetInstance().requestNewsNavBar();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4; }));
    EXPECT_FALSE(view->showsNoNetwork());
}

TEST_F(NewsScreens, ALongTextFoldsToTenLinesAndUnfolds) {
    intl::applyLanguage(1);
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QString::fromUtf8("黄金价格持续走高，市场避险情绪升温。");
    auto model = std::make_shared<NewsModel>(
        NewsModel::fromJson(Json{{"data", {{"content", text.toStdString()}}}}));
    NewsCell cell(model, 340, 14);
    ASSERT_TRUE(cell.foldable());
    EXPECT_TRUE(cell.shownText().endsWith(QString::fromUtf8("... 展开")));
    const double folded = cell.height();
    // For a foldable cell, a press on the text is itself the fold action. The same point on the
    // short text below hits nothing.
    EXPECT_EQ(cell.hitTest(QPointF(40, 40)).kind, NewsCellHit::Kind::fold);
    // Switches the cell to its full text, which ends with the word for folding it again.
    cell.showExceed();
    EXPECT_GT(cell.height(), folded);
    EXPECT_TRUE(cell.shownText().endsWith(QString::fromUtf8("收起")));
    // A short text does not fold.
    NewsCell short_(
        std::make_shared<NewsModel>(NewsModel::fromJson(Json{{"data", {{"content", "短讯"}}}})),
        340, 14);
    EXPECT_FALSE(short_.foldable());
    EXPECT_EQ(short_.hitTest(QPointF(40, 40)).kind, NewsCellHit::Kind::none);
}

TEST_F(NewsScreens, NoteButtonsOpenPanelsAndLinks) {
    Json notes = Json::array();
    // Six notes, of which only number 1 is a link. Each has an address, so it is the type and not
    // the address that decides what a press does.
    for (int i = 0; i < 6; ++i)
        notes.push_back({{"type", i == 1 ? "link" : "content"},
                         {"title", "注" + std::to_string(i)},
                         {"link", "https://n/" + std::to_string(i)},
                         {"content", "内容"}});
    auto model = std::make_shared<NewsModel>(
        NewsModel::fromJson(Json{{"remark", notes}, {"data", {{"content", "带注的快讯"}}}}));
    NewsCell cell(model, 340, 14);
    // Six notes show five buttons.
    ASSERT_EQ(cell.noteButtons(), 5);
    const double closed = cell.height();
    // The buttons share rows of three and two, under the text.
    const auto hitNote = [&](int k) {
        for (double y = 0; y < cell.height(); y += 2)
            for (double x = 30; x < 340; x += 20) {
                const NewsCellHit hit = cell.hitTest(QPointF(x, y));
                if (hit.note == k) return hit;
            }
        return NewsCellHit{};
    };
    EXPECT_EQ(hitNote(1).kind, NewsCellHit::Kind::openLink);
    EXPECT_EQ(hitNote(1).url.toStdString(), "https://n/1");
    EXPECT_EQ(hitNote(0).kind, NewsCellHit::Kind::note);
    // Opening adds the note's height and the second toggle takes away exactly as much, so repeated
    // toggling does not make the cell grow.
    cell.toggleNote(0);
    EXPECT_TRUE(cell.noteOpen(0));
    EXPECT_GT(cell.height(), closed);
    cell.toggleNote(0);
    EXPECT_DOUBLE_EQ(cell.height(), closed);
    EXPECT_EQ(hitNote(5).kind, NewsCellHit::Kind::none);

    // A note taller than the window allows is held to that height.
    std::string tall;
    for (int i = 0; i < 60; ++i)
        tall += "很长的编者注释内容。";
    auto longNote = std::make_shared<NewsModel>(NewsModel::fromJson(
        Json{{"remark", {{{"type", "content"}, {"title", "长注"}, {"content", tall}}}},
             {"data", {{"content", "快讯"}}}}));
    // The last argument limits the height of an open note to 60. The cell may grow by that and up
    // to 8 more around it.
    NewsCell held(longNote, 340, 14, 60);
    const double before = held.height();
    held.toggleNote(0);
    EXPECT_LE(held.height() - before, 60 + 8);
    // The same note without the limit grows by more than 120, which proves that the cell above was
    // really held back.
    NewsCell free(longNote, 340, 14);
    free.toggleNote(0);
    EXPECT_GT(free.height() - before, 120);
}

// The chart's news box writes its captions in the window's language and rewrites them when the
// language changes.
TEST_F(NewsScreens, TheChartStripsCaptionsReadInTheWindowsLanguage) {
    KLineParse& chart = rbChart();
    auto* strip = new ChartNewsPanel(chart, root_);
    // Joins what the labels and buttons say at the moment of the call, with empty ones left out,
    // so each language is judged on fresh texts.
    const auto captions = [&] {
        QStringList out;
        for (const QLabel* label : strip->findChildren<QLabel*>())
            if (!label->text().isEmpty()) out << label->text();
        for (const QPushButton* button : strip->findChildren<QPushButton*>())
            if (!button->text().isEmpty()) out << button->text();
        return out.join('|');
    };
    struct Case {
        std::size_t locale;
        std::vector<const char*> shown;
    };
    // Locale 1 comes last, so the test ends in the language the other tests expect.
    for (const Case& c : {Case{0, {"News", "refresh", "fold"}}, Case{2, {"資訊", "刷新", "折疊"}},
                          Case{1, {"资讯", "刷新", "折叠"}}}) {
        S::load(intl::supportedLocales()[c.locale]);
        // Loading a language changes only where texts come from; the strip rewrites its captions
        // on this notice.
        post(topics::kSetLanguage);
        const QString text = captions();
        for (const char* word : c.shown)
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << text.toStdString();
        if (c.locale == 0) {
            for (const QChar ch : text) {
                // The Chinese ideographs in Unicode's basic plane start at U+3400, so a character
                // left over from another language would be caught here.
                EXPECT_LT(ch.unicode(), 0x3400) << text.toStdString() << " holds Chinese";
            }
        }
    }
    delete strip;
}

// The strip's refresh and fold buttons hold their whole captions, 20 apart and right of the
// title, in every language, at either scale, folded and unfolded.
TEST_F(NewsScreens, TheChartStripsButtonsHoldTheirWholeCaptions) {
    KLineParse& chart = rbChart();
    SettingData& settings = SettingData::GetInstance();
    // The fold state is a shared setting, so it is remembered here and put back at the end.
    const bool wasOpen = settings.openChartNews;
    for (const double scale : {1.0, 1.5}) {
        GlobalStartup::ScopedScale scoped(scale);
        // Built after the scale is set, and destroyed before it ends, as locals go in reverse
        // order.
        auto strip = std::make_unique<ChartNewsPanel>(chart, root_);
        strip->setGeometry(0, 0, 600, static_cast<int>(ChartNewsPanel::fExpandHeight()));
        strip->show();
        for (const std::size_t locale : {0u, 1u, 2u}) {
            S::load(intl::supportedLocales()[locale]);
            for (const bool open : {true, false}) {
                SCOPED_TRACE(::testing::Message() << scale << " x, language " << locale
                                                  << (open ? ", unfolded" : ", folded"));
                settings.openChartNews.setValue(open);
                // The notice comes after both the language and the fold state are set, so one pass
                // of events lays the buttons out for the two together.
                post(topics::kSetLanguage);
                engine::testing::drainEvents();
                const auto* title = strip->findChild<QLabel*>("chartNewsTitle");
                const auto* refresh = strip->findChild<QPushButton*>("chartNewsRefresh");
                const auto* fold = strip->findChild<QPushButton*>("chartNewsFold");
                ASSERT_TRUE(title && refresh && fold);
                for (const QPushButton* button : {refresh, fold})
                    EXPECT_GE(button->width(),
                              button->fontMetrics().horizontalAdvance(button->text()))
                        << button->text().toStdString();
                // Only the end of the caption is compared, as something may stand before the word.
                // The button names what a press will do: fold while open, unfold while folded.
                EXPECT_TRUE(fold->text().endsWith(open ? S().fold() : S().unfold()));
                // QRect::right() is the last pixel inside, hence the - 1: a refresh button at 400
                // and 50 wide has right() 449, and a fold button at 470 gives 470 - 449 - 1 = 20.
                EXPECT_EQ(fold->x() - refresh->geometry().right() - 1, UiScale::px(20));
                EXPECT_LE(title->geometry().right(), refresh->x());
                EXPECT_LE(fold->geometry().right(), strip->width());
            }
        }
    }
    settings.openChartNews.setValue(wasOpen);
}

// With its rows in, the strip reads in the window's language: its captions, and the mark that
// starts every row ahead of the news's own title.
TEST_F(NewsScreens, TheChartStripAndTheMarksOfItsRowsReadInTheWindowsLanguage) {
    KLineParse& chart = rbChart();
    auto* strip = new ChartNewsPanel(chart, root_);
    strip->setGeometry(0, 0, 600, static_cast<int>(ChartNewsPanel::fExpandHeight()));
    strip->show();
    // The first page of 15 has to be in, as the rows are read from what the list paints.
    ASSERT_TRUE(pumpUntil([&] { return ChartNewsData::GetInstance().vtNewsItem.size() == 15; }));
    for (const int language : {0, 2}) {
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
        post(topics::kSetLanguage);
        engine::testing::drainEvents();
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        check.skip({"chartNewsList"});
        EXPECT_EQ(check.faults(*strip), "") << language;
        // A row paints its mark and title (in runs of one script each), then its time.
        std::set<QString> times;
        for (const ChartNewsItem& item : ChartNewsData::GetInstance().vtNewsItem)
            times.insert(item.strTime());
        // Starts with one open row. Pieces are joined to it until a time closes it and opens the
        // next, so "mark", "title", "10:30" become one row and a new empty one.
        QStringList rows{QString()};
        for (const QString& text : intl::PaintedTexts::of(*strip->list()->viewport())) {
            if (times.contains(text)) {
                rows.push_back({});
            } else {
                rows.back() += text;
            }
        }
        // The row opened after the last time is empty or unfinished, so it is not judged.
        rows.removeLast();
        // Makes sure that the loop below has rows to look at and cannot pass on an empty list.
        EXPECT_GT(rows.size(), 3);
        for (const QString& row : rows) {
            // A row starts with one of two marks, for news or for an article, followed by two
            // spaces.
            EXPECT_TRUE(row.startsWith(S().news() + "  ") ||
                        row.startsWith(Own().newsArticleMark() + "  "))
                << language << ": " << row.toStdString();
        }
    }
    // The loop ended in language 2, so the text source is set back to language 1 for what follows.
    S::load(intl::supportedLocales()[1]);
    delete strip;
}

TEST_F(NewsScreens, TheChartStripShowsTheInstrumentsNewsAndPagesToItsEnd) {
    KLineParse& chart = rbChart();
    auto* strip = new ChartNewsPanel(chart, root_);
    strip->setGeometry(0, 0, 600, static_cast<int>(ChartNewsPanel::fExpandHeight()));
    strip->show();
    ChartNewsData& data = ChartNewsData::GetInstance();
    ASSERT_TRUE(pumpUntil([&] { return data.vtNewsItem.size() == 15; }));
    EXPECT_EQ(strip->servedInstrument(), "rb2501.SHF");
    // Each arrival at the end adds one page of 15. The size is waited for before the next scroll,
    // as the end lies further down after each page.
    for (std::size_t n : {30u, 45u}) {
        QScrollBar* bar = strip->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_TRUE(pumpUntil([&] { return data.vtNewsItem.size() == n; }));
    }
    QScrollBar* bar = strip->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The end of the news is learnt by asking once more after 45 items; from then on bNoMore
    // holds.
    ASSERT_TRUE(pumpUntil([&] { return data.bNoMore; }));
    const int asked = service_.searchRequests();
    // Moving off the end and back makes the bar report a change, so it is bNoMore and not a
    // motionless bar that keeps the request count where it was.
    bar->setValue(bar->maximum() - 5);
    bar->setValue(bar->maximum());
    engine::testing::drainEvents();
    EXPECT_EQ(service_.searchRequests(), asked);
    delete strip;
}

// The strip's "资讯" grows with the scale as its other texts do, and stays inside its box.
TEST_F(NewsScreens, TheChartStripsTitleFollowsTheScale) {
    // A chart with no instrument is enough here, as the title does not depend on any news.
    KLineParse chart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    std::vector<int> wide;
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        GlobalStartup::ScopedScale scoped(scale);
        auto* strip = new ChartNewsPanel(chart, root_);
        // The strip widens with the scale too, so a cut title would be the fault of its own box
        // and not of a narrow strip.
        strip->setGeometry(0, 0, static_cast<int>(600 * scale),
                           static_cast<int>(ChartNewsPanel::fExpandHeight()));
        strip->show();
        engine::testing::drainEvents();
        auto* title = strip->findChild<QLabel*>("chartNewsTitle");
        ASSERT_NE(title, nullptr);
        // The width the text asks for is kept, not the width of the box, as that is what shows
        // whether the font has grown.
        wide.push_back(title->sizeHint().width());
        EXPECT_LE(title->sizeHint().width(), title->width());
        EXPECT_LE(title->sizeHint().height(), title->height());
        delete strip;
    }
    // Allows a fifth of the first width, since fonts do not grow in exact steps: 40 at 100 % may
    // become 52 to 68 at 150 %.
    EXPECT_NEAR(wide[1], wide[0] * 1.5, wide[0] * 0.2);
}

}  // namespace
}  // namespace quillon
