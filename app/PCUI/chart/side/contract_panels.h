#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class AlertLabel;
class StockInfo;

using ContractTerms = std::vector<std::pair<std::string, std::string>>;

// What one contract costs in margin: last price x multiplier x rate. The rate and the
// multiplier count only once the margin table named them; until then the margin reads "--"
// rather than a figure made of guesses.
class ContractMarginModel {
  public:
    void takeCharge(const topics::FutuChargeAnswer& answer);
    // The instrument's formatted last price; text that is no number counts as 0.
    void takePrice(const std::string& strPrice);

    QString priceText() const { return price_; }
    QString multiplierText() const;
    QString rateText() const;
    QString marginText() const;
    std::optional<double> margin() const;

  private:
    std::optional<double> rate_;
    std::optional<double> multiplier_;
    double last_ = 0;
    QString price_;
};

// The terms of the panel's instrument as the contract store answers them: answers for another
// instrument are dropped, and none means still loading.
class ContractTermsHolder {
  public:
    // Observes the answers for the page and asks for the instrument's terms; `changed` runs
    // when an answer of this instrument arrived.
    void ask(BasePageState& page, const std::string& strCodeMarket, std::function<void()> changed);
    bool take(const topics::ContractInfoAnswer& answer, const std::string& strCodeMarket);
    const std::optional<ContractTerms>& terms() const { return terms_; }
    bool loading() const { return loading_; }
    void startLoading() {
        loading_ = true;
        terms_.reset();
    }

  private:
    std::optional<ContractTerms> terms_;
    bool loading_ = true;
};

// The margin block under the contract terms. Its rows are built once; quotes change their texts.
class ContractMarginPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit ContractMarginPanel(std::string strCodeMarket, QWidget* parent = nullptr);
    const ContractMarginModel& model() const { return model_; }

  private:
    void rebuild() override;
    void priceUpdate();

    std::string code_;
    ContractMarginModel model_;
    AlertLabel* price_ = nullptr;
    AlertLabel* multiplier_ = nullptr;
    AlertLabel* rate_ = nullptr;
    AlertLabel* margin_ = nullptr;
};

// The "合约" tab of the chart's detail panel: the contract terms and the margin block, scrolling
// together.
class ContractFutuPanel : public BasePopupPanel, public BasePageState {
  public:
    explicit ContractFutuPanel(std::string strCodeMarket, QWidget* parent = nullptr);
    const ContractTermsHolder& holder() const { return holder_; }
    QScrollArea* scrollArea() const { return scroll_; }
    ContractMarginPanel* marginPanel() const { return margin_; }

  private:
    void rebuild() override;

    std::string code_;
    ContractTermsHolder holder_;
    QVBoxLayout* terms_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ContractMarginPanel* margin_ = nullptr;
};

// The pop-up "合约信息" of the chart menu: the terms, downloaded again by its refresh icon.
class KLineVerticalContract : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 428;
    static constexpr double kHeight = 540;

    static void open(StockInfo& stock, QWidget* context);
    explicit KLineVerticalContract(std::string strCodeMarket, QWidget* parent = nullptr);
    const ContractTermsHolder& holder() const { return holder_; }
    void refresh();

  private:
    void rebuild() override;

    std::string code_;
    ContractTermsHolder holder_;
    QVBoxLayout* body_ = nullptr;
};

}  // namespace quillon
