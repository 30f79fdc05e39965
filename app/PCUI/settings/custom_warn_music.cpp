/*
 * Shows which alert sound is stored, plays it on request and lets the user replace or reset it.
 * The chosen path lives in SettingData's warnMusicPath, and the panel reads it afresh at each
 * preview and each redraw instead of keeping a copy. What the panel does hold is whether a preview
 * was started and which card is on show. A change of that state, or the warn-music notification,
 * leads to rebuild, which makes a new card from the current values.
 */
#include "app/PCUI/settings/custom_warn_music.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tools/file_selector.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/sdl2/sound_mgr.h"
#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

// Sizes before scaling; rebuild passes them through UiScale::px.
constexpr double kWidth = 296;
constexpr double kHeight = 208;

}  // namespace

// Cuts after the later of the two separators, so off Windows "/home/a\b.mp3" gives "b.mp3".
// Without a separator the whole text is the name, and a path that ends in one gives an empty name.
QString CustomWarnMusic::fileName(std::string_view path) {
    std::size_t cut = path.rfind('\\');
    if (!TargetPlatform::GetInstance().isWindows()) {
        const std::size_t slash = path.rfind('/');
        // npos is the largest size_t, so `slash > cut` alone would never hold when there is no
        // backslash; hence the separate test.
        if (slash != std::string_view::npos && (cut == std::string_view::npos || slash > cut))
            cut = slash;
    }
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void CustomWarnMusic::SelectFile(QWidget* context) {
    // The continuation captures nothing, so it does not depend on the panel still existing when
    // the answer arrives.
    askOpenPath(context, "mp3", {".mp3", ".wav"})
        .then([](const engine::Result<std::optional<std::string>>& answer) {
            // A failed request and a dialog closed without a choice both leave the stored sound as
            // it was.
            if (!answer.ok() || !answer.value()) return;
            const std::string& path = *answer.value();
            // Opened and sized, never read whole: a large file would stall the window.
            QFile file(QString::fromStdString(path));
            // An empty file is refused like one that cannot be opened, and the old setting stays.
            if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
                LogUtils::e("sound: cannot read the chosen alert sound " + path);
                return;
            }
            LogUtils::i("sound: the alert sound is now " + path);
            SettingData::GetInstance().warnMusicPath.setValue(path);
        });
}

CustomWarnMusic* CustomWarnMusic::open(QWidget* context) {
    auto* panel = new CustomWarnMusic();
    QWidget* window = context->window();
    panel->show(window, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
                BasePopupPanel::kCenter);
    // A panel that show did not leave floating is deleted here, so callers must expect a null
    // result.
    if (!panel->isFloating()) {
        delete panel;
        return nullptr;
    }
    return panel;
}

CustomWarnMusic::CustomWarnMusic() : BasePageState(this) {
    setObjectName("customWarnMusic");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    initState();
    addNotify(topics::kWarnMusicChange, [this] { rebuild(); });
    // The first build is direct, since no notification has come yet and open needs content to
    // show.
    rebuild();
}

// Flips the state first, then starts or stops the sound, and redraws last so that the button's
// text matches the new state. An empty path stands for the built-in sound and is handed to
// playWarn unchanged.
void CustomWarnMusic::pressPreview() {
    playing_ = !playing_;
    if (playing_) {
        const std::string path = SettingData::GetInstance().warnMusicPath.get();
        LogUtils::i("sound: playing the alert sound " +
                    (path.empty() ? std::string("(built in)") : path));
        engine::leaveUnawaited(SoundMgr::GetInstance().playWarn(path), "alert sound preview");
    } else {
        SoundMgr::GetInstance().stopPlay();
    }
    rebuild();
}

// This can run from inside a tap on the preview button, through pressPreview, so the card being
// replaced may hold the very TapBox whose handler is still on the stack.
void CustomWarnMusic::rebuild() {
    QWidget* previous = content_;
    auto* card = new PanelGround(this, PanelGround::Edge::rounded);
    card->setFixedSize(UiScale::px(kWidth), UiScale::px(kHeight));
    auto* column = new QVBoxLayout(card);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(0);
    // The radius of 36 is half of the 72 side set below, which makes the button round; change the
    // two together.
    auto* play = new TapBox(
        playing_ ? QStringLiteral("❚❚\n") + Own().soundPause()
                 : QStringLiteral("▶\n") + Own().soundListen(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 36, .fontSize = 13},
        [this] { pressPreview(); });
    play->setObjectName("soundPreview");
    play->setFixedSize(UiScale::px(72), UiScale::px(72));
    column->addWidget(play, 0, Qt::AlignHCenter);
    column->addSpacing(UiScale::px(16));
    const std::string path = SettingData::GetInstance().warnMusicPath.get();
    column->addWidget(setting_ui::label(intl::formatText(Own().soundCurrent(),
                                                         {path.empty() ? Own().soundSystemDefault()
                                                                       : fileName(path)}),
                                        Font::LightFont_SmallSize_NormalWeight()),
                      0, Qt::AlignHCenter);
    column->addSpacing(UiScale::px(24));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(UiScale::px(8));
    // The by-reference capture is sound only because the lambda is called within this function and
    // never stored.
    const auto button = [&](const QString& label, const char* name, std::function<void()> tap) {
        auto* b = new TapBox(
            label, {.fill = SkinMgr::PrimaryBg(), .textColor = SkinMgr::Font(), .radius = 4},
            std::move(tap));
        b->setObjectName(name);
        b->setMinimumSize(UiScale::px(120), UiScale::px(40));
        buttons->addWidget(b);
    };
    // Resetting means storing an empty path, the value that pressPreview and the label above test
    // for. Neither button calls rebuild itself; the constructor's subscription does that.
    button(Own().restoreDefaults(), "soundDefault",
           [] { SettingData::GetInstance().warnMusicPath.setValue(std::string()); });
    button(Own().cloudUploadAgain(), "soundUpload", [this] { SelectFile(this); });
    column->addLayout(buttons);
    swapContent(this, previous, card);
    content_ = previous;
    adjustSize();
}

}  // namespace quillon
