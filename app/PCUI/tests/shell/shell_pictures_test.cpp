// Pictures of the shell for a person to look at: the home page at both scales and skins, the
// user menu, the futures account panel, the tour and the mini-quote window. Written only when
// QUILLON_SHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <QDir>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/shell/head_menu_panel.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/shell/showcase_page.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/PCUI/tests/shell/shell_fixture.h"
#include "app/UI/common/pictures/image_mgr.h"

namespace quillon {
namespace {

// The window's pictures from the image pack beside the executable, as the terminal has them.
struct PackImages final : ImageLoader {
    QPixmap pixmap(const std::string& name) override { return ImageMgr::pixmap(name); }
};

// Side panels that show only their place.
struct PlainPanels final : LeftPanelScreens {
    QWidget* makePanel(int tag, QWidget* parent) override {
        auto* panel = new PanelGround(parent, PanelGround::Edge::rounded);
        panel->setObjectName(QStringLiteral("side_%1").arg(tag));
        return panel;
    }
};

class ShellPictures : public testing::ShellFixture {
  protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("QUILLON_SHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "QUILLON_SHOT_DIR is not set";
        QDir().mkpath(folder_);
        ShellFixture::SetUp();
    }
    void beforeHome() override {
        engine::PortRegistry::current().install<ImageLoader>(std::make_shared<PackImages>());
        ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
        GuideData::Init();
        UserData::GetInstance().setIsVisitor(false);
        UserData::GetInstance().setUserName("投资者小王");
    }
    void TearDown() override {
        if (!folder_.isEmpty()) ShellFixture::TearDown();
    }
    void save(const QString& name) {
        run(600);
        EXPECT_TRUE(engine_->window().grab().save(QDir(folder_).filePath(name + ".png")));
    }
    QString folder_;
};

TEST_F(ShellPictures, HomeMenuPanelAndTour) {
    for (double scale : {1.0, 1.5}) {
        GlobalStartup::ScopedScale scoped(scale);
        for (int skin : {0, 1}) {
            SkinMgr::setSkinIndex(skin);
            page_->rebuild();
            const QString tag =
                QStringLiteral("%1_%2").arg(int(scale * 100)).arg(skin ? "night" : "day");
            save("home_" + tag);
            page_->findChild<TopPanel*>("topPanel")->openUserMenu();
            save("menu_" + tag);
            send([] { post(topics::kHideHeadPanel); });
            send([] {
                post(
                    topics::kDaraDedov,
                    static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_AccountTips));
            });
            save("futures_" + tag);
            send([] { post(topics::kHideCenterPanel); });
            run(600);
        }
    }
    // The items' selected look, with two side panels beside the charts.
    engine::PortRegistry::current().install<LeftPanelScreens>(std::make_shared<PlainPanels>());
    send([] { post(topics::kTapLeftPanel, 0); });
    send([] { post(topics::kTapLeftPanel, 1); });
    send([] { post(topics::kTapLeftPanel, 6); });
    save("left_panels");
    SettingData::GetInstance().showcase.setValue(true);
    ShowcasePage::initShowcase();
    save("tour");
}

}  // namespace
}  // namespace quillon
