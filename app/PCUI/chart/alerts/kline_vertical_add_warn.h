#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/PCUI/chart/alerts/warn_form_model.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QHBoxLayout;

namespace quillon {

class FilteredLineEdit;
class RoundCheckBox;
class StockInfo;
class WarnSubmitter;

// The dialog that adds a price or time alert for an instrument or changes a stored one, sent
// to the quote gateway; it closes once the gateway confirms.
class KLineVerticalAddWarn : public BasePopupPanel,
                             public BasePageState,
                             public BaseShortSubscribe {
  public:
    static constexpr double kWidth = 408;

    // A new alert for the instrument, over the window that holds `context`.
    static void openNew(StockInfo& stock, QWidget* context);
    // A change of the stored alert; nothing when it is gone or its instrument unknown.
    static void openChange(std::int64_t iWarnID, QWidget* context);

    KLineVerticalAddWarn(std::string strCodeMarket, std::optional<std::int64_t> iWarnID,
                         std::function<void()> close, QWidget* parent = nullptr);
    ~KLineVerticalAddWarn() override;

    void getShortQuote(CodeSet& codes) override;

    WarnFormModel& model() { return model_; }
    const std::string& codeMarket() const { return code_; }
    FilteredLineEdit* input(int index) const { return inputs_[static_cast<std::size_t>(index)]; }
    QWidget* okButton() const { return ok_; }
    RoundCheckBox* groupBox(WarnType type) const { return checks_[static_cast<std::size_t>(type)]; }
    QWidget* stepButton(int index, bool plus) const;
    void onPressOK();
    // Takes the model's values into the widgets.
    void refresh();

  private:
    class Card;
    StockInfo* stock() const;
    void onShortQuote(StockInfo* stock);
    void pickInstrument();
    QWidget* buildPriceRow(int index, const QString& label);
    QWidget* buildGroupTitle(WarnType type, const QString& title);
    QWidget* buildTimeRow();
    QWidget* makeTimeInput();

    std::string code_;
    std::optional<std::int64_t> iWarnID_;
    std::function<void()> close_;
    WarnFormModel model_;
    WarnSubmitter* submitter_ = nullptr;
    Card* card_ = nullptr;
    std::array<FilteredLineEdit*, 5> inputs_{};
    // The decimals the price fields' filters were last given.
    int priceDecimals_ = -1;
    std::array<RoundCheckBox*, 3> checks_{};
    std::array<std::array<QWidget*, 2>, 4> steps_{};
    QWidget* timeInput_ = nullptr;
    QHBoxLayout* timeRow_ = nullptr;
    QWidget* trigger_ = nullptr;
    QWidget* ok_ = nullptr;
};

}  // namespace quillon
