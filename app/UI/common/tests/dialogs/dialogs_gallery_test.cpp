/*
 * Builds one window with inputs, reminder cards, dialogs, notices and a toast, then renders and
 * saves it for two skins at each gallery scale. Colours, sizes and texts are read while the
 * controls are constructed, so language, skin and scale are set first and a new Gallery is made
 * for each combination. The pictures are meant for the eye: the test itself checks only that each
 * was saved and that one background pixel has the skin's colour.
 */
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

#include "app/DataBase/news/user_news_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/dialogs/my_alert_dialog.h"
#include "app/UI/common/dialogs/notify_panel.h"
#include "app/UI/common/dialogs/remind_panel.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/inputs/time_input.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using testing::ControlsTest;

// One rich-text label holds both parts, so caption and value must be valid markup. The default
// colour is evaluated at each call and so follows the skin in force. All four arguments are
// replaced in one pass, so a percent sign in a value is not taken for a placeholder.
QLabel* row(const QString& caption, const QString& value, QColor color = SkinMgr::Font()) {
    auto* label = new QLabel(QStringLiteral("<span style='color:%1'>%2</span>"
                                            "<span style='color:%3'>%4</span>")
                                 .arg(SkinMgr::LightFont().name(), caption, color.name(), value));
    label->setFont(Font::Font_DefaultSize_NormalWeight().font());
    return label;
}

std::shared_ptr<RemindData> reminder(RemindType type, const char* text) {
    auto data = std::make_shared<RemindData>();
    data->type = type;
    data->strMsg = text;
    return data;
}

// Every control of the inputs and dialogs in the current skin and scale.
struct Gallery {
    // A member that also has a Qt parent: the Gallery must be destroyed before the engine's
    // window, which would otherwise try to delete it as a child. Its own destructor takes it off
    // the parent and deletes the controls.
    QWidget root;
    Gallery() {
        // A window of its own, in the engine's tree as every window of the application is.
        root.setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
        testing::paintGalleryGround(root);
        auto* columns = new QHBoxLayout(&root);
        const int gap = UiScale::px(12);
        columns->setContentsMargins(gap, gap, gap, gap);
        columns->setSpacing(gap);

        auto* inputs = new QVBoxLayout;
        inputs->setSpacing(gap);
        auto* price = new BoxRBtnInputField(
            {.hintText = "价格", .initText = "3520.5", .digits = 1, .step = 0.5});
        price->setFixedWidth(UiScale::px(180));
        inputs->addWidget(price);
        auto* lots = new BoxRBtnInputField({.hintText = "手数", .digits = 0});
        lots->setFixedWidth(UiScale::px(180));
        inputs->addWidget(lots);
        auto* qty = new BoxCenterInputField(0, {}, "数量");
        qty->updateText("12", false);
        qty->setFixedWidth(UiScale::px(180));
        inputs->addWidget(qty);
        auto* code = new BoxInputField({.hintText = "输入品种代码/名字/简拼搜索"});
        code->setFixedWidth(UiScale::px(180));
        inputs->addWidget(code);
        auto* password = new BoxInputField({.initText = "secret", .obscureText = true});
        password->setFixedWidth(UiScale::px(180));
        inputs->addWidget(password);
        auto* time = new TimeInput("09", "30", "00", {});
        time->setFixedWidth(UiScale::px(180));
        inputs->addWidget(time);
        // The minutes part is rebuilt as selected, so the picture also shows the selection colour
        // without any click.
        time->node(TimeInput_SelType::minutes)
            ->recreate(
                {.numStr = "30", .max = 60, .initSel = true, .selColor = SkinMgr::OrangeBg()});
        for (auto [type, text] :
             {std::pair{RemindType::info, "保存成功"},
              std::pair{RemindType::error, "网关连接失败，请检查网络"},
              std::pair{RemindType::live, "正在直播[早盘策略], 欢迎前往收看节目"}}) {
            auto* card = new RemindItem(reminder(type, text));
            // The width the cards have in their panel, scaled like everything else.
            card->setFixedWidth(UiScale::px(RemindPanel::kWidth));
            inputs->addWidget(card);
        }
        // Takes up the spare height, so the controls stay at the top and are not spread over the
        // column.
        inputs->addStretch(1);
        columns->addLayout(inputs);

        auto* dialogs = new QVBoxLayout;
        dialogs->setSpacing(0);
        DialogRequest request;
        request.message = S().exitFullTip();
        request.strOK = S().ok();
        request.strCancel = S().cancel();
        request.showConfirmation = true;
        // Placed in the layout like any other widget, with no route and no barrier; the answer
        // goes nowhere.
        dialogs->addWidget(new MyAlertDialog(request, [](bool) {}), 0, Qt::AlignLeft);
        dialogs->addWidget(
            new FutuTraDialog({row("账户：", "模拟账户"), row("品种：", "螺纹钢2410"),
                               row("方向：", "买入", SkinMgr::KLineRed()), row("手数：", "2")}));
        dialogs->addStretch(1);
        columns->addLayout(dialogs);

        UserNewsInfo news;
        news.msgID = "g1";
        news.msgType = 100;
        news.title = "系统维护通知";
        news.content =
            "本周六 <b>22:00</b> 至 <font color=\"#FE7241\">次日 06:00</font> 进行系统维护，"
            "期间行情与交易服务暂停。<br/>详情请见<a href=\"https://e.test\">公告</a>。";
        news.msgTime = QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone(8 * 3600));
        // Must come before the panel for "g1" is constructed, since the panel gets only the id.
        UserNewsMgr::getInstance().pushNews(news);
        auto* notices = new QVBoxLayout;
        notices->addWidget(new NotifyPanel("g1"), 0, Qt::AlignLeft);
        // No notice is added under this id, so this one shows how a panel without data looks.
        notices->addWidget(new NotifyPanel("absent"), 0, Qt::AlignLeft);
        auto* toast = new CustomToast("品种信息错误", QPointF(100, 30));
        toast->setFixedSize(UiScale::px(200), UiScale::px(60));
        // Sets the fade by hand, so the picture does not depend on how far an animation has run.
        toast->fade().setValue(1);
        notices->addWidget(toast);
        notices->addStretch(1);
        columns->addLayout(notices);
        // Only now are all columns in place, so the window can take the size they need.
        root.adjustSize();
    }
};

TEST_F(ControlsTest, DialogsGalleryRendersInBothSkinsAndScales) {
    // Loaded before the first Gallery, whose dialogs copy their texts when they are built.
    S::load(intl::supportedLocales()[1]);
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            Gallery gallery;
            gallery.root.show();
            // Lets layout and pending events finish before the picture is taken.
            engine::testing::drainEvents();
            const QImage image = testing::renderGallery(gallery.root, scale.pixelRatio);
            const QString file = testing::galleryFile(QUILLON_GALLERY_DIR, "dialogs", skin, scale);
            ASSERT_TRUE(image.save(file)) << file.toStdString();
            // The point (2, 2) lies in the margin around the columns, where only the ground is
            // painted.
            EXPECT_EQ(QColor(image.pixel(2, 2)), SkinMgr::Bg());
        }
    }
}

}  // namespace
}  // namespace quillon
