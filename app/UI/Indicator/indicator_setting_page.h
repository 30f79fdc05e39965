#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"

class QLineEdit;

namespace quillon {

class IndicatorBase;
class IndicatorSettingBase;
class IndicatorSettingState;

// The drop-down list of an enumerated option: the values 0 to the line's maximum by their
// texts. A tap chooses one and closes the list; it reports the choice, or nothing, when it
// goes.
class IndicatorMenuItem : public BasePopupPanel {
  public:
    IndicatorMenuItem(const IndicatorSettingBase& setting, std::size_t index,
                      std::function<void(std::optional<std::int64_t>)> onSelect);
    ~IndicatorMenuItem() override;

    const std::vector<QWidget*>& options() const { return options_; }
    std::optional<std::int64_t> selValue;

  private:
    std::function<void(std::optional<std::int64_t>)> onSelect_;
    std::vector<QWidget*> options_;
};

// The settings page of one indicator: a row per period input (minus, field, plus), a row per
// enumerated option, and a row per drawn line (shown box, colour and width). Framed, with its
// title, reset control and Cancel and OK, as a route or a dialog; or the body alone, embedded
// in the catalogue. The framed page edits a copy that OK commits (see IndicatorSettingState).
class IndicatorSettingPage : public QWidget {
  public:
    static constexpr const char* kObjectName = "IndicatorSettingPage";
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 380;

    // `onClose` is how the frame closes the route or dialog that holds the page; the page's
    // end (its destruction) commits or drops the edits.
    IndicatorSettingPage(IndicatorBase& indicator, bool bInPanel, double fPadding,
                         std::function<void()> onClose = {}, QWidget* parent = nullptr);
    ~IndicatorSettingPage() override;

    IndicatorSettingState& state() { return *state_; }
    QLineEdit* periodField(std::size_t i) const;
    QWidget* addButton(std::size_t i) const;
    QWidget* subButton(std::size_t i) const;
    QWidget* lineCheck(std::size_t line) const;
    QWidget* resetButton() const { return resetButton_; }
    QWidget* okButton() const { return okButton_; }
    QWidget* cancelButton() const { return cancelButton_; }
    // The rows as built, for the embedding screens and tests.
    int periodRowCount() const;

    void onPressOK();
    void onPressCancel();
    void onPressRecover();
    void onPressEnum(std::size_t line);
    void onPressLineColor(std::size_t line);
    QWidget* styleButton(std::size_t line) const {
        return line < styleBoxes_.size() ? styleBoxes_[line].data() : nullptr;
    }
    // The option list while it is open.
    IndicatorMenuItem* menu() const { return menu_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildBody(double fPadding);
    void refillFields();

    std::unique_ptr<IndicatorSettingState> state_;
    std::function<void()> onClose_;
    std::vector<QPointer<QLineEdit>> fields_;
    std::vector<QPointer<QWidget>> adds_;
    std::vector<QPointer<QWidget>> subs_;
    std::vector<QPointer<QWidget>> checks_;
    std::vector<QPointer<QWidget>> enumBoxes_;
    std::vector<QPointer<QWidget>> styleBoxes_;
    QPointer<QWidget> picker_;
    QPointer<IndicatorMenuItem> menu_;
    QWidget* resetButton_ = nullptr;
    QWidget* okButton_ = nullptr;
    QWidget* cancelButton_ = nullptr;
    engine::Subscription indicatorsChanged_;
};

// Opens the framed settings page of the indicator as a pop-up route over the window that holds
// `context`; logged and nothing when there is none. The indicator must have a settings record.
void openIndicatorSettingPage(QWidget* context, IndicatorBase& indicator);

}  // namespace quillon
