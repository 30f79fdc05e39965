/*
 * Exercises the dialog queue twice: against a fake host that records what it is asked to open, and
 * against real dialog routes on a page's navigator. In the first half a test installs the host,
 * makes requests, closes the current dialog with a result and compares what was opened with what
 * the callers got back. In the second half registering the page as build context takes the place
 * of installing a host, and the open dialog is read from the navigator's top route. There the
 * event loop has to be drained after a close before the result and the next dialog can be checked.
 */
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/dialogs/notify_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;

// Opens nothing: records what the queue asks for and lets the test close the open dialog.
struct FakeHost : DialogMgr::Host {
    // Ids in the order the queue asked for them, including those the host then failed to show.
    std::vector<std::string> opened;
    // The queue's callback for the dialog now open; empty when there is none to close.
    DialogMgr::Call closeOpen;
    // Answers every open at once, as a host that cannot show the dialog does.
    bool failEveryOpen = false;

    void open(const DialogMgr::Entry& entry, DialogMgr::Call closed) override {
        // Recorded before the failure check, so a refused open still leaves a trace.
        opened.push_back(entry.id);
        if (failEveryOpen) {
            // Runs inside the queue's own call to open, so the queue has to cope with a dialog
            // that ends before open returns. The null result reads as an empty string later on.
            closed(QVariant());
            return;
        }
        closeOpen = std::move(closed);
    }
    void close(const QVariant& result) override {
        // The member is emptied before the callback runs, because that callback can make the queue
        // open the next dialog, which stores a new closeOpen. Clearing it afterwards would lose
        // the new one. A second close finds it empty and does nothing.
        if (auto done = std::exchange(closeOpen, {})) done(result);
    }
};

class DialogQueue : public ControlsTest {
  protected:
    DialogMgr& queue() { return DialogMgr::getInstance(); }
    // The host is returned as well as installed, so a test can still inspect it, or close its
    // dialog, after the queue has been given another host or none.
    std::shared_ptr<FakeHost> install() {
        auto host = std::make_shared<FakeHost>();
        queue().setHost(host);
        return host;
    }
    // A request whose result is written down under its id.
    void request(const std::string& id, bool dismissible = true) {
        // The callback captures the fixture, so a request must not complete after the test object
        // is gone.
        queue().showDialogInQueue(
            id, [] { return new QLabel("dialog"); },
            {.barrierDismissible = dismissible, .call = [this, id](const QVariant& result) {
                 // A null result leaves nothing after the sign: a dismissed "update" is written as
                 // "update=".
                 results.push_back(id + "=" + result.toString().toStdString());
             }});
    }
    std::vector<std::string> results;
};

TEST_F(DialogQueue, OneAtATimeInArrivalOrderWithEachResultToItsCaller) {
    auto host = install();
    for (const char* id : {"ad", "update", "showCase"})
        request(id);
    EXPECT_EQ(host->opened, std::vector<std::string>{"ad"});
    // The open dialog counts as pending but not as waiting: three ids here against two waiting.
    EXPECT_EQ(queue().pendingIds(), (std::vector<std::string>{"ad", "update", "showCase"}));
    EXPECT_EQ(queue().waitingCount(), 2u);

    queue().closeCurrent(QString("a"));
    EXPECT_EQ(host->opened, (std::vector<std::string>{"ad", "update"}));
    queue().closeCurrent(QString("u"));
    queue().closeCurrent(QString("s"));
    EXPECT_EQ(host->opened, (std::vector<std::string>{"ad", "update", "showCase"}));
    EXPECT_EQ(results, (std::vector<std::string>{"ad=a", "update=u", "showCase=s"}));
    EXPECT_FALSE(queue().isBusy());
    EXPECT_TRUE(queue().pendingIds().empty());
}

TEST_F(DialogQueue, AnIdWaitingOrOpenIsIgnoredUntilItsDialogCloses) {
    auto host = install();
    request("ad");
    request("update");
    request("ad");      // open at once
    request("update");  // waiting
    EXPECT_EQ(queue().pendingCount(), 2u);
    // Closing "ad" opens "update" straight away, so the next request for it meets an open dialog
    // and not a waiting one.
    queue().closeCurrent(QString("1"));
    // "update" came from the queue, not at once: still one of it while it is open.
    request("update");
    EXPECT_EQ(queue().waitingCount(), 0u);
    queue().closeCurrent(QString("2"));
    // Its earlier dialog has closed, so the id is free and opens a second time. The two ignored
    // requests never get a result, which is why only two are expected.
    request("ad");
    EXPECT_EQ(host->opened, (std::vector<std::string>{"ad", "update", "ad"}));
    EXPECT_EQ(results, (std::vector<std::string>{"ad=1", "update=2"}));
}

TEST_F(DialogQueue, TheFirstRequestsOptionsWin) {
    install();
    request("n1", /*dismissible=*/false);
    // The repeated id drops the whole request, not just its options. The panel name stays empty
    // because the first request supplied a builder.
    queue().showDialogInQueue("n1", "NotifyPanel", {.barrierDismissible = true});
    ASSERT_TRUE(queue().current());
    EXPECT_FALSE(queue().current()->barrierDismissible);
    EXPECT_TRUE(queue().current()->panel.empty());
}

TEST_F(DialogQueue, WithoutAHostRequestsWaitWithoutMakingTheQueueBusy) {
    request("ad");
    request("update");
    EXPECT_FALSE(queue().isBusy());
    EXPECT_EQ(queue().current(), nullptr);
    // Installing a host is enough to open the first waiting request; nobody has to ask again.
    auto host = install();
    EXPECT_EQ(host->opened, std::vector<std::string>{"ad"});
    // A host that goes while a dialog is open: that dialog still closes into the queue.
    queue().setHost(nullptr);
    // The result still reaches the caller through the callback the host holds, but with no host
    // installed "update" stays in the queue.
    host->close(QString("x"));
    EXPECT_FALSE(queue().isBusy());
    EXPECT_EQ(queue().waitingCount(), 1u);
    EXPECT_EQ(results, std::vector<std::string>{"ad=x"});
}

TEST_F(DialogQueue, AHostThatCannotOpenLeavesNothingBehind) {
    auto host = install();
    host->failEveryOpen = true;
    request("a");
    request("b");
    // Each request was opened, ended and answered within its own call, so "b" did not have to wait
    // for "a".
    EXPECT_EQ(results, (std::vector<std::string>{"a=", "b="}));
    EXPECT_FALSE(queue().isBusy());
    EXPECT_TRUE(queue().pendingIds().empty());
}

TEST_F(DialogQueue, TheCallbackRunsBeforeTheNextDialogOpensAndALateCloseIsIgnored) {
    auto host = install();
    std::vector<std::string> order;
    DialogMgr::Call first;
    queue().showDialogInQueue("n-1", [] { return new QLabel; }, {.call = [&](const QVariant& r) {
                                  order.push_back("call " + r.toString().toStdString());
                                  order.push_back("opened " + std::to_string(host->opened.size()));
                              }});
    // Copied while "n-1" is open, since the member is replaced as soon as "n-2" opens.
    first = host->closeOpen;
    request("n-2");
    queue().closeCurrent(QString("n-1"));
    // The count is taken inside the callback: one dialog opened so far means that "n-2" was still
    // waiting at that moment.
    EXPECT_EQ(order, (std::vector<std::string>{"call n-1", "opened 1"}));
    EXPECT_EQ(host->opened.size(), 2u);
    // The first dialog's route completing a second time does not close the second.
    first(QString("again"));
    ASSERT_TRUE(queue().current());
    EXPECT_EQ(queue().current()->id, "n-2");
}

// The caller's callback sees a settled queue: it may remove the host or queue another dialog.
TEST_F(DialogQueue, TheCallbackSeesTheQueueAlreadySettled) {
    auto host = install();
    // This value and the 99 below are ones the checks reject, so the test also fails if the
    // callback never runs.
    bool busyInCall = true;
    std::size_t pendingInCall = 99;
    queue().showDialogInQueue("n-1", [] { return new QLabel; }, {.call = [&](const QVariant&) {
                                  busyInCall = queue().isBusy();
                                  pendingInCall = queue().pendingCount();
                                  // Taking the host away here comes just before the queue would
                                  // open "n-2", so the queue must look at its host again after the
                                  // callback.
                                  queue().setHost(nullptr);
                              }});
    request("n-2");
    queue().closeCurrent(QString("ok"));
    EXPECT_FALSE(busyInCall);
    // Only "n-2" is counted; "n-1" had left the queue before its callback ran.
    EXPECT_EQ(pendingInCall, 1u);
    // No host now: the second waits, the queue is free.
    EXPECT_FALSE(queue().isBusy());
    EXPECT_EQ(queue().waitingCount(), 1u);
    queue().setHost(host);
    ASSERT_TRUE(queue().current());
    EXPECT_EQ(queue().current()->id, "n-2");
}

// The queue over a real home page: dialog routes on the window's navigator.
class DialogQueueOnHome : public DialogQueue {
  protected:
    void SetUp() override {
        // The base must run first, because host_ is needed on the next line.
        DialogQueue::SetUp();
        HomeContext::setBuildContext(host_);
    }
    Navigator& navigator() { return *Navigator::of(host_); }
    // Null when the top route is no dialog route, or when there is no route at all.
    DialogRoute* top() { return dynamic_cast<DialogRoute*>(navigator().top()); }
    // Stores a notice under the id by which a NotifyPanel will look it up.
    void addNotice(const std::string& id) {
        UserNewsInfo news;
        news.msgID = id;
        news.title = "标题";
        news.content = "内容";
        news.msgType = 2;
        // A fixed offset of eight hours keeps the time independent of the zone of the machine
        // running the test.
        news.msgTime = QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone(8 * 3600));
        UserNewsMgr::getInstance().pushNews(news);
    }
};

TEST_F(DialogQueueOnHome, OpensEachDialogAsARouteAndTheNextAfterThePop) {
    request("ad", /*dismissible=*/false);
    request("update");
    ASSERT_NE(top(), nullptr);
    EXPECT_FALSE(top()->barrierDismissible());
    EXPECT_EQ(top()->barrierColor().alpha(), 0);
    ASSERT_NE(top()->dialog(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(top()->dialog())->text(), "dialog");

    // Not dismissible: a click beside the dialog leaves it open.
    QTest::mouseClick(top()->scope()->page(), Qt::LeftButton, {}, QPoint(5, 5));
    drainEvents();
    // The one entry is the dialog's own route, which the click did not pop.
    EXPECT_EQ(navigator().history().size(), 1u);

    DialogRoute::close(top()->dialog(), QString("done"));
    // The result and the next dialog follow once the pop is over.
    drainEvents();
    EXPECT_EQ(results, std::vector<std::string>{"ad=done"});
    ASSERT_NE(top(), nullptr);
    ASSERT_TRUE(queue().current());
    EXPECT_EQ(queue().current()->id, "update");
    // "update" was requested as dismissible, so the same click now pops it, with a null result.
    QTest::mouseClick(top()->scope()->page(), Qt::LeftButton, {}, QPoint(5, 5));
    drainEvents();
    EXPECT_EQ(results, (std::vector<std::string>{"ad=done", "update="}));
    EXPECT_FALSE(queue().isBusy());
}

TEST_F(DialogQueueOnHome, ANoticeClosedByItsIconHandsItsIdOverBeforeTheNextOpens) {
    addNotice("m-1");
    std::vector<std::string> order;
    queue().showDialogInQueue("m-1", "NotifyPanel",
                              {.barrierDismissible = false, .call = [&](const QVariant& r) {
                                   order.push_back(r.toString().toStdString());
                                   // The queue has no current dialog while the callback runs: the
                                   // notice has left and "next" has not opened yet.
                                   order.push_back(queue().current() ? "open" : "none open");
                               }});
    request("next");
    auto* panel = qobject_cast<NotifyPanel*>(top()->dialog());
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"m-1", "none open"}));
    ASSERT_TRUE(queue().current());
    EXPECT_EQ(queue().current()->id, "next");
}

TEST_F(DialogQueueOnHome, ANoticeRemovedWhileWaitingCanStillBeClosed) {
    addNotice("gone");
    // Keeps the screen occupied, so the panel for "gone" is not built until after its notice has
    // been removed.
    request("first");
    queue().showDialogInQueue("gone", "NotifyPanel",
                              {.barrierDismissible = false, .call = [&](const QVariant& r) {
                                   results.push_back("gone:" + r.toString().toStdString());
                               }});
    UserNewsMgr::getInstance().removeUserNews("gone");
    DialogRoute::close(top()->dialog(), QString("1"));
    drainEvents();
    auto* panel = qobject_cast<NotifyPanel*>(top()->dialog());
    ASSERT_NE(panel, nullptr);
    // The panel looked for its notice only when it opened, and by then it was gone. It must still
    // offer a working close button, or the queue would stay blocked.
    EXPECT_FALSE(panel->data());
    ASSERT_NE(panel->closeButton(), nullptr);
    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    drainEvents();
    // Nothing was read, so no id; and the queue is free again.
    EXPECT_EQ(results, (std::vector<std::string>{"first=1", "gone:"}));
    EXPECT_FALSE(queue().isBusy());
    request("after");
    EXPECT_TRUE(queue().current());
}

TEST_F(DialogQueueOnHome, APanelTheLibraryDoesNotHaveIsSkipped) {
    // No dialog can be made from this name, so the request ends and "y" gets its turn.
    queue().showDialogInQueue("x", "NoSuchPanel");
    request("y");
    drainEvents();
    ASSERT_TRUE(queue().current());
    EXPECT_EQ(queue().current()->id, "y");
}

TEST_F(DialogQueueOnHome, AHomePageThatGoesLeavesRequestsWaiting) {
    delete host_;
    // The page was deleted by hand, so the pointer is cleared to keep later code from using it.
    host_ = nullptr;
    EXPECT_EQ(HomeContext::buildContext(), nullptr);
    request("later");
    EXPECT_FALSE(queue().isBusy());
    EXPECT_EQ(queue().waitingCount(), 1u);
    host_ = new QWidget(&engine_->window());
    // Registering the new page opens the request that was made while there was none.
    HomeContext::setBuildContext(host_);
    EXPECT_TRUE(queue().current());
}

// A window whose navigator goes with a dialog open still ends that dialog, once.
TEST_F(DialogQueueOnHome, ANavigatorThatGoesEndsTheOpenDialogOnce) {
    request("ad");
    request("update");
    ASSERT_NE(top(), nullptr);
    // The route goes down with its navigator without anyone closing the dialog, and the queue must
    // still learn that it ended.
    delete Navigator::of(host_);
    engine::testing::drainEvents();
    // The first ended with no result; the second opened on a new navigator.
    ASSERT_GE(results.size(), 1u);
    EXPECT_EQ(results[0], "ad=");
    // Both the route's destruction and a normal close could report the end; the caller may hear of
    // it just once.
    EXPECT_EQ(std::count(results.begin(), results.end(), "ad="), 1);
    ASSERT_TRUE(queue().current());
    EXPECT_EQ(queue().current()->id, "update");
}

}  // namespace
}  // namespace quillon
