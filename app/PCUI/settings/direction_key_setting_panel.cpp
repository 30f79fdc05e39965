/*
 * Asks for two bar counts in a popup and hands the answer to a callback. The static open pushes
 * the panel on the navigator, singleContainer fills the fields from the stored counts, and the two
 * buttons lead to confirm or cancel. Each way out goes through finish, which gives up the callback
 * on first use, so one panel answers at most once. The buttons must therefore call finish before
 * they hide the panel.
 */
#include "app/PCUI/settings/direction_key_setting_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {

DirectionKeySettingPanel::DirectionKeySettingPanel(std::function<void(Result)> done)
    : PopupPanel({.isDimissible = true, .settings = QStringLiteral("DirectionKeySettingPanel")}),
      done_(std::move(done)) {}

// After OK or Cancel the callback is already gone and this call does nothing.
DirectionKeySettingPanel::~DirectionKeySettingPanel() {
    // A click outside closes the route without an answer.
    finish(std::nullopt);
}

// Without a navigator the callback runs at once, before open returns; otherwise it runs when the
// panel is answered or destroyed. Callers have to cope with both.
void DirectionKeySettingPanel::open(QWidget* context, std::function<void(Result)> done) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        if (done) done(std::nullopt);
        return;
    }
    LogUtils::i("chart: asking for the slide counts");
    engine::leaveUnawaited(
        navigator->push(std::make_unique<DirectionKeySettingPanel>(std::move(done))),
        "slide counts");
}

// Turns any text into a count from 1 to 50: "12" gives 12, "0" and "-3" give 1, "99" gives 50,
// while "" and "12a" give 10.
int DirectionKeySettingPanel::countOf(const std::string& text) {
    long long value = 10;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars skips no leading spaces and takes no plus sign, so " 5" and "+5" count as no
    // number. For "12a" it reports success with 12 and stops at the "a"; only the comparison of
    // `end` with `last` catches that.
    const auto [end, error] = std::from_chars(first, last, value);
    // On overflow from_chars leaves `value` untouched at 10, so the sign has to choose the limit:
    // twenty nines give 50, and with a minus in front 1. The text cannot be empty here, which
    // makes front() valid.
    if (error == std::errc::result_out_of_range && end == last)
        // A number of too many digits is still a number beyond the range.
        value = text.front() == '-' ? 1 : 50;
    else if (error != std::errc() || end != last)
        value = 10;
    // Clamped while still a long long, because 5000000000 would not survive the cast to int.
    return static_cast<int>(std::clamp<long long>(value, 1, 50));
}

QWidget* DirectionKeySettingPanel::singleContainer(QWidget*) {
    const SettingData& settings = SettingData::GetInstance();
    auto* body = new QWidget();
    body->setObjectName("directionKeyPanel");
    body->setFixedWidth(UiScale::px(380));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::px(20), UiScale::px(12), UiScale::px(20), UiScale::px(16));
    column->setSpacing(UiScale::px(12));
    QWidget* hint =
        setting_ui::label(Own().scrollKeysHint(), Font::Font_DefaultSize_NormalWeight());
    // The cast is unchecked and relies on setting_ui::label making a QLabel.
    static_cast<QLabel*>(hint)->setWordWrap(true);
    column->addWidget(hint);
    const auto input = [](std::int64_t value, const char* name) {
        auto* field = new QLineEdit(QString::number(value));
        field->setObjectName(name);
        // The range is only a hint to the reader; the field accepts any text, and countOf applies
        // the limits on OK.
        field->setPlaceholderText("1~50");
        // Twenty characters can exceed a long long, whose maximum has 19 digits, so the overflow
        // branch of countOf can be reached by typing.
        field->setMaxLength(20);
        field->setFixedSize(UiScale::px(32), UiScale::px(24));
        return field;
    };
    // The body owns both fields through its layout; these pointers only let confirm read them.
    left_ = input(settings.leftCount.get(), "directionLeft");
    right_ = input(settings.rightCount.get(), "directionRight");
    auto* line = new QHBoxLayout();
    line->setSpacing(UiScale::px(4));
    line->addWidget(
        setting_ui::label(Own().scrollKeysLeft(), Font::Font_DefaultSize_NormalWeight()));
    line->addWidget(left_);
    line->addWidget(
        setting_ui::label(Own().scrollKeysRight(), Font::Font_DefaultSize_NormalWeight()));
    line->addWidget(right_);
    line->addWidget(
        setting_ui::label(Own().scrollKeysBars(), Font::Font_DefaultSize_NormalWeight()));
    line->addStretch(1);
    column->addLayout(line);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancelButton = new TapBox(S().messageByName("cancel"),
                                    {.fill = SkinMgr::MinorBg(),
                                     .hover = SkinMgr::highlight(),
                                     .textColor = SkinMgr::Font(),
                                     .radius = 4},
                                    [this] { cancel(); });
    cancelButton->setObjectName("directionCancel");
    cancelButton->setFixedSize(UiScale::px(140), UiScale::px(32));
    auto* okButton = new TapBox(S().messageByName("ok"),
                                {.fill = SkinMgr::Orange(),
                                 .hover = SkinMgr::LinkFont(),
                                 .textColor = QColor(Qt::white),
                                 .radius = 4},
                                [this] { confirm(); });
    okButton->setObjectName("directionOk");
    okButton->setFixedSize(UiScale::px(140), UiScale::px(32));
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    column->addLayout(buttons);
    return BaseControl::singleBg(body, {.title = Own().scrollKeysTitle(), .width = 380});
}

// A field that was never built reads as empty text and so counts as 10. Spaces are trimmed here
// because countOf would reject them.
void DirectionKeySettingPanel::confirm() {
    const int left = countOf(left_ ? left_->text().trimmed().toStdString() : std::string());
    const int right = countOf(right_ ? right_->text().trimmed().toStdString() : std::string());
    SettingData& settings = SettingData::GetInstance();
    settings.leftCount.setValue(static_cast<std::int64_t>(left));
    settings.rightCount.setValue(static_cast<std::int64_t>(right));
    settings.scrollKLine.setValue(true);
    LogUtils::i("chart: slide counts " + std::to_string(left) + " and " + std::to_string(right));
    // The settings are written first, so a callback that reads them finds the new counts.
    // Answering before hide matters too: if the panel were destroyed first, its destructor would
    // report a cancel.
    finish(std::array<int, 2>{left, right});
    hide();
}

void DirectionKeySettingPanel::cancel() {
    finish(std::nullopt);
    hide();
}

// The callback is moved to a local and the member cleared before the call, so a callback that
// closes the panel or gets back here finds nothing left to run. The explicit null is needed
// because a moved-from std::function is in an unspecified state.
void DirectionKeySettingPanel::finish(Result result) {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(result);
}

}  // namespace quillon
