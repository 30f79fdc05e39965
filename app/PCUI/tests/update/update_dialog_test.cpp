/*
 * Opens the real update dialog against a local sandbox service and checks what it shows and does,
 * from the version answer to the installer start. A test fetches the served version file, builds
 * the dialog from the parsed answer, pumps the event loop until the dialog has settled, and then
 * clicks its button. Results are read from the dialog itself and from the fixture's records of
 * started installers, completions and reminders. Work on the window's own singletons is done
 * inside an Engine::Scope, in short stretches between the pumps.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "app/DataBase/tests/update/update_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCUI/home/update_offer.h"
#include "app/PCUI/update_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"

namespace quillon::testing {
namespace {

using namespace std::chrono_literals;

class UpdateDialogTest : public UpdateFixture {
  protected:
    // The settings are passed through so that a derived fixture can slow or enlarge the served
    // package.
    explicit UpdateDialogTest(sandbox::UpdateService::Settings settings = {})
        : UpdateFixture(std::move(settings)) {}

    void SetUp() override {
        // The base goes first, since everything below works on its window.
        UpdateFixture::SetUp();
        {
            engine::Engine::Scope scope(*window);
            // Language 1 is the baseline: button texts are compared with Chinese literals, and
            // tests that switch the language return to 1 at their end.
            intl::applyLanguage(1);
        }
        // The window takes ownership of the host through the unique_ptr below; the member stays a
        // plain borrowed pointer.
        host = new QWidget;
        host->resize(900, 700);
        window->setRootWidget(std::unique_ptr<QWidget>(host));
        window->window().resize(900, 700);
        // A child widget reports isVisible() only when its ancestors are shown, so the visibility
        // checks need a shown window.
        window->window().show();
    }

    // The version check's answer for the sandbox's version file.
    nlohmann::ordered_json answer() {
        httplib::Client client(server.baseUrl());
        const auto reply = client.Get(service.windowsVersionPath());
        // EXPECT is used because ASSERT cannot return from a function with a value. After a
        // failure the code goes on with an empty body and, at worst, an empty object.
        EXPECT_TRUE(reply);
        auto data = GlobalStartup::versionAnswer(reply ? reply->body : "", 3033);
        EXPECT_TRUE(data);
        return data.value_or(nlohmann::ordered_json::object());
    }

    // The downloaded flag is the state the dialog starts in, which its own check of the files may
    // overrule later. The callback counts closings, so a test can tell a close from a mere
    // deletion.
    UpdateDialog* open(bool downloaded) {
        engine::Engine::Scope scope(*window);
        dialog = new UpdateDialog(host, answer(), downloaded, [this] { ++closings; });
        return dialog;
    }

    // mouseClick delivers press and release before it returns, so the handler runs while the scope
    // is still in force.
    void click(QPushButton* button) {
        engine::Engine::Scope scope(*window);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QWidget* host = nullptr;
    // Reads as null once the dialog is destroyed, which lets a test wait for a dialog that deletes
    // itself.
    QPointer<UpdateDialog> dialog;
    int closings = 0;
};

TEST_F(UpdateDialogTest, ShowsTheAnswerOfTheVersionFile) {
    open(false);
    // The state is waited for, as the dialog reaches it through the event loop and not in its
    // constructor's caller.
    ASSERT_TRUE(pumpUntil([&] { return dialog->bEnable(); }));
    EXPECT_EQ(dialog->updateVersion(), "3034");
    EXPECT_EQ(dialog->vtUpdateMsg(),
              (std::vector<std::string>{"1. 新增价格预警的时间条件", "2. 修复若干已知问题"}));
    EXPECT_EQ(dialog->strUpdateUrl(), packageUrl());
    EXPECT_EQ(dialog->findChild<QLabel*>("updateTitle")->text(), QStringLiteral("澜策(3034)"));
    // The width at scale 1; the next test multiplies the same 372 by its scale.
    EXPECT_EQ(dialog->panel()->width(), 372);
    EXPECT_FALSE(dialog->progressBar()->isVisible());
}

// Both pictures span the dialog's width at every scale and in both skins.
TEST_F(UpdateDialogTest, ThePicturesAreAsWideAsTheDialog) {
    // At scale 1.5 the expected width is 372 * 1.5 = 558. Both skins are needed because the second
    // picture has a file of its own for skin 1.
    const struct {
        double scale;
        int skin;
    } cases[] = {{1.0, 0}, {1.0, 1}, {1.5, 0}, {1.5, 1}};
    // The pictures of the image pack beside the executable, as the process has them.
    struct PackImages final : ImageLoader {
        QPixmap pixmap(const std::string& name) override { return ImageMgr::pixmap(name); }
    };
    {
        engine::Engine::Scope scope(*window);
        // The loader must be in place before a dialog is built, since the labels are checked for
        // drawn pixels.
        engine::PortRegistry::current().install<ImageLoader>(std::make_shared<PackImages>());
        ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scale << " skin " << c.skin);
        // An optional lets the scale outlive the engine scope that sets it and still end at a
        // chosen point in the pass.
        std::optional<GlobalStartup::ScopedScale> scaled;
        {
            engine::Engine::Scope scope(*window);
            scaled.emplace(c.scale);
            SkinMgr::setSkinIndex(c.skin);
        }
        open(false);
        ASSERT_TRUE(pumpUntil([&] { return dialog->bEnable(); }));
        const int wide = dialog->panel()->width();
        EXPECT_EQ(wide, static_cast<int>(std::lround(372 * c.scale)));
        for (const char* name :
             {"img/updateBg1.png", c.skin ? "img/updateBg2D.png" : "img/updateBg2.png"}) {
            // The picture labels carry the picture's path as their object name.
            auto* shown = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(shown, nullptr) << name;
            EXPECT_EQ(shown->width(), wide) << name;
            // The picture reaches the label's right end: its last column is no longer the
            // dialog's ground.
            const QImage drawn = shown->grab().toImage();
            // A point near the panel's corner gives the bare ground colour to compare the picture
            // with.
            const QColor ground = dialog->panel()->grab().toImage().pixelColor(2, 2);
            EXPECT_NE(drawn.pixelColor(drawn.width() - 3, drawn.height() / 2), ground) << name;
        }
        engine::Engine::Scope scope(*window);
        // The dialog goes while its scale still holds; the next pass then starts with neither a
        // dialog nor a scale.
        delete dialog;
        scaled.reset();
    }
    engine::Engine::Scope scope(*window);
    SkinMgr::setSkinIndex(0);
}

// The offer's heading and its button read in the window's language; the notes are the service's.
TEST_F(UpdateDialogTest, TheHeadingAndTheButtonReadInTheWindowsLanguage) {
    // The two languages besides the baseline 1.
    for (const int language : {0, 2}) {
        SCOPED_TRACE(language);
        {
            engine::Engine::Scope scope(*window);
            intl::applyLanguage(language);
        }
        open(false);
        pumpFor(20ms);
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        EXPECT_EQ(check.faults(*dialog->mainButton(), QStringLiteral("update button")), "");
        // The expected text is looked up inside a scope of its own, because the text depends on
        // the window's language.
        const QString expected = [&] {
            engine::Engine::Scope scope(*window);
            return Own().updateNotesHeading();
        }();
        // Without this flag the test would pass when no label carried the heading at all.
        bool heading = false;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() != expected) continue;
            heading = true;
            EXPECT_EQ(check.faults(*label, QStringLiteral("update heading")), "");
        }
        EXPECT_TRUE(heading);
        engine::Engine::Scope scope(*window);
        delete dialog;
    }
    engine::Engine::Scope scope(*window);
    intl::applyLanguage(1);
}

TEST_F(UpdateDialogTest, PresentPackageInstallsWithoutDownloading) {
    // Package and signature are both on disk before the dialog opens, so its check finds a
    // complete download.
    writeFile(packagePath(), service.package());
    writeFile(packagePath() + ".sig", service.signature());
    open(false);
    ASSERT_TRUE(pumpUntil([&] { return dialog->bDownloaded(); }));
    EXPECT_EQ(dialog->mainButton()->text(), QStringLiteral("立即安装"));
    click(dialog->mainButton());
    // Fatal, as the next lines index the first entry.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, packagePath());
    EXPECT_EQ(started[0].second, std::vector<std::string>{"-update"});
    // Zero requests shows that the file on disk was used and nothing fetched.
    EXPECT_EQ(service.packageRequests(), 0);
}

TEST_F(UpdateDialogTest, OpenedDownloadedWithoutPackageOffersTheDownloadOnceChecked) {
    open(true);
    // Read before any event is pumped, so this is still the state passed to the constructor; the
    // pump then lets the check find no package.
    EXPECT_EQ(dialog->mainButton()->text(), QStringLiteral("立即安装"));
    pumpFor(20ms);
    EXPECT_FALSE(dialog->bDownloaded());
    EXPECT_EQ(dialog->mainButton()->text(), QStringLiteral("立即升级"));
}

TEST_F(UpdateDialogTest, UpgradeDisablesTheButtonAndShowsTheShareReceived) {
    // The HTTP client is held here, so that the test decides what it reports.
    std::shared_ptr<quillon::testing::FakeHttp> http;
    {
        engine::Engine::Scope scope(*window);
        // Installed before the dialog opens, so that the click's download lands in the fake's list
        // and no bytes move by themselves.
        http = quillon::testing::FakeHttp::install();
    }
    open(false);
    pumpFor(20ms);
    click(dialog->mainButton());
    EXPECT_FALSE(dialog->bEnable());
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    ASSERT_EQ(http->downloads.size(), 1u);
    const NetProgress report = http->downloads[0].onProgress;
    ASSERT_TRUE(report);
    // The test calls the progress callback itself, so it has to supply the scope as well.
    engine::Engine::Scope scope(*window);
    // A total of -1 means the length is unknown: the share stays 0 instead of becoming a negative
    // quotient.
    report(100, -1);
    EXPECT_EQ(dialog->fProgress(), 0.0);
    // 512 of 2048 is 0.25, so 81 of the bar's 324 pixels are filled. The samples below at x 40 and
    // x 200 lie on either side of that edge.
    report(512, 2048);
    EXPECT_DOUBLE_EQ(dialog->fProgress(), 0.25);
    EXPECT_TRUE(dialog->progressBar()->isVisible());
    EXPECT_EQ(dialog->progressBar()->width(), 324);
    const QImage picture = host->grab().toImage();
    picture.save(QStringLiteral(QUILLON_UPDATE_PNG_DIR "/update_dialog_downloading.png"));
    // A quarter of the bar is orange.
    const QPoint bar = dialog->progressBar()->mapTo(host, QPoint(0, 2));
    EXPECT_EQ(picture.pixelColor(bar + QPoint(40, 0)), QColor::fromRgba(0xFFFE7241));
    EXPECT_NE(picture.pixelColor(bar + QPoint(200, 0)), QColor::fromRgba(0xFFFE7241));
}

TEST_F(UpdateDialogTest, DownloadEndsInTheInstallStep) {
    open(false);
    pumpFor(20ms);
    click(dialog->mainButton());
    // One click covers both steps: the installer starts after the completion without a second
    // press.
    ASSERT_TRUE(pumpUntil([&] { return completions == 1 && !started.empty(); }));
    EXPECT_DOUBLE_EQ(dialog->fProgress(), 1.0);
    EXPECT_TRUE(dialog->bDownloaded());
    EXPECT_EQ(started[0].first, packagePath());
}

// Where no installer can run (Linux), the offer downloads nothing, not even a package an older
// build left behind counts, and the user is told where the new version is.
TEST_F(UpdateDialogTest, WhereNoInstallerRunsTheOfferSaysWhereTheVersionIsAndDownloadsNothing) {
    {
        engine::Engine::Scope scope(*window);
        // The platform is set before the dialog opens, because it decides whether the package on
        // disk counts.
        TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
        Config::GetInstance().set("QuillonAppUrl", std::string("https://www.quillon.example/"));
        intl::applyLanguage(1);
    }
    writeFile(packagePath(), service.package());
    writeFile(packagePath() + ".sig", service.signature());
    open(false);
    pumpFor(20ms);
    EXPECT_FALSE(dialog->bDownloaded());
    EXPECT_EQ(dialog->mainButton()->text(), QStringLiteral("立即升级"));
    click(dialog->mainButton());
    // Time for a download or an installer start to show up, since the checks below are for things
    // that must not happen.
    pumpFor(100ms);
    const std::string where =
        "当前系统不支持自动安装，请前往官网下载新版本：https://www.quillon.example/";
    // Said in the dialog, under its button, not in a reminder at the window's corner.
    EXPECT_TRUE(reminders.empty());
    QLabel* notice = dialog->notice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), where);
    // Both rectangles are mapped into the panel's coordinates, so that they can be compared with
    // it and with each other.
    const QRect inPanel(notice->mapTo(dialog->panel(), QPoint()), notice->size());
    EXPECT_TRUE(dialog->panel()->rect().contains(inPanel));
    const QRect button(dialog->mainButton()->mapTo(dialog->panel(), QPoint()),
                       dialog->mainButton()->size());
    EXPECT_GE(inPanel.top(), button.bottom());
    EXPECT_EQ(service.packageRequests(), 0);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(dialog->bEnable()) << "the button stays, to be told again";
    {
        engine::Engine::Scope scope(*window);
        // The language changes while the dialog stays open; the second click must write the notice
        // anew in English.
        intl::applyLanguage(0);
    }
    click(dialog->mainButton());
    pumpFor(100ms);
    EXPECT_EQ(dialog->notice()->text().toStdString(),
              "This system cannot install updates automatically. Please download the new version "
              "from the official website: https://www.quillon.example/");
    engine::Engine::Scope scope(*window);
    intl::applyLanguage(1);
}

TEST_F(UpdateDialogTest, TheStartOffersAVersionOnceWhateverTheLoginsAndADownloadAsksAgain) {
    {
        engine::Engine::Scope scope(*window);
        TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
        Config::GetInstance().set("WinVerUrl", server.baseUrl() + service.windowsVersionPath());
        // One below the 3034 that the sandbox offers, so there is a version to offer.
        Config::GetInstance().set("UpdateVersion", 3033);
        HomeContext::setBuildContext(host);
    }
    const auto offered = [&] { return host->window()->findChild<UpdateDialog*>("updateDialog"); };
    const auto offer = [&](bool atStart) {
        engine::Engine::Scope scope(*window);
        offerUpdate(atStart);
    };
    offer(true);
    ASSERT_TRUE(pumpUntil([&] { return offered() != nullptr; }));
    // With the first dialog gone, its absence after the next start shows that the offer was
    // remembered, not that an open dialog stood in the way.
    delete offered();
    // The next login's start.
    offer(true);
    pumpFor(300ms);
    EXPECT_EQ(offered(), nullptr);
    // The finished download asks to install all the same.
    offer(false);
    EXPECT_TRUE(pumpUntil([&] { return offered() != nullptr; }));
    engine::Engine::Scope scope(*window);
    // The context points at the host, which goes away with the window.
    HomeContext::setBuildContext(nullptr);
}

TEST_F(UpdateDialogTest, BadSignatureReportsFailureAndKeepsTheButtonInactive) {
    // Set before the click, so the download that follows gets the bad signature.
    service.setFault(sandbox::UpdateService::Fault::BadSignature);
    open(false);
    pumpFor(20ms);
    click(dialog->mainButton());
    ASSERT_TRUE(pumpUntil([&] { return !reminders.empty(); }));
    // A further wait, so that a second reminder or a late completion would be caught by the exact
    // comparison below.
    pumpFor(50ms);
    engine::Engine::Scope scope(*window);
    EXPECT_EQ(reminders, std::vector<std::string>{S().unableWriteFile().toStdString()});
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(dialog->bEnable());
    EXPECT_FALSE(dialog->bDownloaded());
    EXPECT_TRUE(files().empty());
}

class PacedUpdateDialogTest : public UpdateDialogTest {
  protected:
    // One mebibyte with a pause after chunks keeps the download running long enough to be closed
    // halfway.
    PacedUpdateDialogTest() : UpdateDialogTest({.packageSize = 1024 * 1024, .chunkPause = 20ms}) {}
};

TEST_F(PacedUpdateDialogTest, ClosingWhileDownloadingCancelsIt) {
    open(false);
    pumpFor(20ms);
    click(dialog->mainButton());
    // Some progress first, so that the close falls into a running download and not before it.
    ASSERT_TRUE(pumpUntil([&] { return dialog->fProgress() > 0; }));
    click(dialog->closeButton());
    EXPECT_EQ(closings, 1);
    ASSERT_TRUE(pumpUntil([&] { return dialog.isNull(); }));
    // Long enough for a download that went on regardless to leave a completion, a reminder or a
    // file.
    pumpFor(1500ms);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(reminders.empty());
    EXPECT_TRUE(files().empty());
    engine::Engine::Scope scope(*window);
    // The token was renewed: the next dialog can download.
    EXPECT_FALSE(UpdateManager::getInstance().isCancelled());
}

}  // namespace
}  // namespace quillon::testing
