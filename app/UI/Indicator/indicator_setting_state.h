#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PCData/live_ref.h"

namespace quillon {

class IndicatorBase;
class IndicatorSettingBase;

// The editing of one indicator's settings record behind the settings page. The framed page
// (route or dialog) edits a copy of the record, which OK commits to the indicator and Cancel
// drops, so the indicator never shows half-made edits and a cancel leaves it untouched. The
// page embedded in the catalogue edits the catalogue's own draft record live and counts every
// edit as confirmed. Confirmed settings become the type's last-used settings; those that differ
// from the opening ones are also saved with the chart list and announced. An indicator that a
// rebuild ended before the commit takes nothing.
class IndicatorSettingState {
  public:
    // The indicator must have a settings record.
    IndicatorSettingState(IndicatorBase& indicator, bool bInPanel);
    ~IndicatorSettingState();
    IndicatorSettingState(const IndicatorSettingState&) = delete;
    IndicatorSettingState& operator=(const IndicatorSettingState&) = delete;

    // The record the page shows and edits.
    IndicatorSettingBase& setting() { return *setting_; }
    const IndicatorSettingBase& setting() const { return *setting_; }
    // Null once the chart's manager ended the indicator.
    IndicatorBase* indicator() const { return indicator_.get(); }
    bool inPanel() const { return bInPanel_; }

    // The period fields, one per period title (empty titles included).
    std::size_t fieldCount() const { return texts_.size(); }
    const std::string& fieldText(std::size_t i) const { return texts_[i]; }
    // "1 ~ 1000".
    std::string fieldHint(std::size_t i) const;
    // Typing: a whole number within the bounds becomes the period at once.
    void onTextChanged(std::size_t i, const std::string& text);
    // Leaving the field: a rejected text is replaced by the period, with its error shown.
    void onFocusLost(std::size_t i);
    void onPressAdd(std::size_t i);
    void onPressSub(std::size_t i);
    // The enumerated option of the line; false when the value is the one shown already.
    bool onSelectEnum(std::size_t line, std::int64_t value);
    void setLineStyle(std::size_t line, std::uint32_t color, double width);
    void setLineVisible(std::size_t line, bool visible);
    void onPressRecover();
    // True when the page closes: after a rejected entry the first OK only clears it.
    bool onPressOK();
    // Closes the page: a confirmed page commits, any other close drops the edits.
    void close();

    bool bConfirm = false;
    bool bInputValid = true;
    std::size_t lastCode = 0;

  private:
    std::optional<std::int64_t> step(std::size_t i, int delta) const;
    void setPeriod(std::size_t i, std::int64_t value);
    void refillTexts();
    void commit();

    LiveRef<IndicatorBase> indicator_;
    bool bInPanel_;
    // The copy the framed page edits; the embedded page edits the indicator's own record.
    std::unique_ptr<IndicatorSettingBase> copy_;
    IndicatorSettingBase* setting_;
    std::vector<std::string> texts_;
    bool closed_ = false;
};

}  // namespace quillon
