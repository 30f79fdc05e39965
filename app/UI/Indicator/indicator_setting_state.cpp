/*
 * Turns the field texts, steps, option choices and styles of a settings page into values on one
 * working record, which is either the indicator's own or a copy. The texts are kept apart from the
 * stored periods, so a half-typed or rejected text never reaches the record. Closing leads to the
 * commit when the page is confirmed, and the commit compares the indicator's code with the one
 * noted at the start to decide whether to save the charts and announce a change.
 */
#include "app/UI/Indicator/indicator_setting_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// The text as a whole number, none for anything else (also the empty text).
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    // The end check refuses trailing characters: "12a" parses as 12 but stops before the "a", so
    // it gives none. A leading space or plus sign fails too, and a number too large for 64 bits
    // comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

IndicatorSettingState::IndicatorSettingState(IndicatorBase& indicator, bool bInPanel)
    : indicator_(indicator.ref()), bInPanel_(bInPanel) {
    IndicatorSettingBase& own = *indicator.setting;
    if (bInPanel) {
        setting_ = &own;
    } else {
        // The copy starts as a new record of the same type, and just the lines are taken over from
        // the indicator's record.
        copy_ = IndicatorSettingBase::createSettingByType(indicator.type);
        copy_->vtLine = own.vtLine;
        setting_ = copy_.get();
    }
    for (IndicatorLine& line : setting_->vtLine)
        line.copyToTemp();
    // Noted before any edit, because the embedded page changes the indicator's own record directly
    // and the opening state could not be read later.
    lastCode = indicator.code();
    refillTexts();
    // Whatever the embedded page edits counts as confirmed.
    if (bInPanel) bConfirm = true;
}

IndicatorSettingState::~IndicatorSettingState() {
    close();
}

// A title without a line still gets an empty text, so that the field indexes stay in step with the
// titles.
void IndicatorSettingState::refillTexts() {
    texts_.clear();
    for (std::size_t i = 0; i < setting_->vtPeriodTitle.size(); ++i)
        texts_.push_back(i < setting_->vtLine.size() ? std::to_string(setting_->vtLine[i].period)
                                                     : std::string());
}

std::string IndicatorSettingState::fieldHint(std::size_t i) const {
    if (i >= setting_->vtPeriodMin.size()) return {};
    return fmt::format("{} ~ {}", setting_->vtPeriodMin[i], setting_->vtPeriodMax[i]);
}

void IndicatorSettingState::setPeriod(std::size_t i, std::int64_t value) {
    if (i < setting_->vtLine.size()) setting_->vtLine[i].period = value;
}

// The text is kept even when it is refused. With bounds 1 to 1000, typing 5000 digit by digit
// stores 5, 50 and 500 as periods, while the last text stays in the field without becoming the
// period.
void IndicatorSettingState::onTextChanged(std::size_t i, const std::string& text) {
    if (i >= texts_.size()) return;
    texts_[i] = text;
    const std::optional<std::int64_t> value = wholeNumber(text);
    if (value && i < setting_->vtPeriodMin.size() && *value >= setting_->vtPeriodMin[i] &&
        *value <= setting_->vtPeriodMax[i])
        setPeriod(i, *value);
}

void IndicatorSettingState::onFocusLost(std::size_t i) {
    if (i >= texts_.size() || i >= setting_->vtLine.size()) return;
    const std::optional<std::int64_t> value = wholeNumber(texts_[i]);
    // A field without bounds gets 0 for both, so 0 is the one number it accepts.
    const std::int64_t min = i < setting_->vtPeriodMin.size() ? setting_->vtPeriodMin[i] : 0;
    const std::int64_t max = i < setting_->vtPeriodMax.size() ? setting_->vtPeriodMax[i] : 0;
    std::string error;
    if (!value)
        error = Own().indicatorInputInvalid().toStdString();
    else if (*value > max)
        error =
            intl::formatText(S().maxIndicatorValue(), {static_cast<long long>(max)}).toStdString();
    else if (*value < min)
        error =
            intl::formatText(S().minIndicatorValue(), {static_cast<long long>(min)}).toStdString();
    if (error.empty()) {
        setPeriod(i, *value);
        return;
    }
    // The period still holds the last accepted number, so in the example of 5000 typed under a
    // maximum of 1000 the field returns to 500.
    texts_[i] = std::to_string(setting_->vtLine[i].period);
    GlobalDialogs::ShowError(error);
    bInputValid = false;
}

// Counts from the text in the field, not from the stored period; a text that is no whole number
// gives no step. With bounds 1 to 1000, a shown 5000 stepped down becomes 4999 and is clamped to
// 1000.
std::optional<std::int64_t> IndicatorSettingState::step(std::size_t i, int delta) const {
    if (i >= texts_.size() || i >= setting_->vtPeriodMin.size()) return std::nullopt;
    const std::optional<std::int64_t> value = wholeNumber(texts_[i]);
    if (!value) return std::nullopt;
    // A shown number outside the bounds steps back inside them too.
    return std::clamp(*value + delta, setting_->vtPeriodMin[i], setting_->vtPeriodMax[i]);
}

void IndicatorSettingState::onPressAdd(std::size_t i) {
    if (const auto value = step(i, +1)) {
        texts_[i] = std::to_string(*value);
        setPeriod(i, *value);
    }
}

void IndicatorSettingState::onPressSub(std::size_t i) {
    if (const auto value = step(i, -1)) {
        texts_[i] = std::to_string(*value);
        setPeriod(i, *value);
    }
}

bool IndicatorSettingState::onSelectEnum(std::size_t line, std::int64_t value) {
    if (line >= setting_->vtLine.size() || setting_->vtLine[line].period == value) return false;
    setting_->vtLine[line].period = value;
    return true;
}

void IndicatorSettingState::setLineStyle(std::size_t line, std::uint32_t color, double width) {
    if (line >= setting_->vtLine.size()) return;
    setting_->vtLine[line].color = color;
    setting_->vtLine[line].width = width;
}

void IndicatorSettingState::setLineVisible(std::size_t line, bool visible) {
    if (line < setting_->vtLine.size()) setting_->vtLine[line].visible = visible;
}

void IndicatorSettingState::onPressRecover() {
    // The texts are copies of the periods, so they have to be rebuilt once the record changes
    // underneath them.
    setting_->recoverSetting();
    refillTexts();
}

bool IndicatorSettingState::onPressOK() {
    if (!bInputValid) {
        bInputValid = true;
        return false;
    }
    bConfirm = true;
    return true;
}

void IndicatorSettingState::close() {
    if (closed_) return;
    // Set before the commit, so that the destructor's call after an explicit close does not commit
    // a second time.
    closed_ = true;
    // A framed page that was not confirmed just drops its copy.
    if (bConfirm) commit();
}

void IndicatorSettingState::commit() {
    IndicatorBase* indicator = indicator_.get();
    if (!indicator) {
        LogUtils::i("indicators: settings confirmed for an indicator the chart rebuilt; dropped");
        return;
    }
    if (copy_) indicator->setting->vtLine = copy_->vtLine;
    IndicatorTempData::GetInstance().save(*indicator);
    // The last-used settings are saved before this test, so confirming without a change still
    // records them but neither saves the charts nor posts a notice.
    if (indicator->code() == lastCode) return;
    indicator->indicatorManager->saveCharts();
    post(topics::kIndicatorSettingChange, IndicatorSettingChange{indicator, lastCode});
}

}  // namespace quillon
