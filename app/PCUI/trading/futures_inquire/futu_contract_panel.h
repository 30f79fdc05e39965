#pragma once

#include <QLineEdit>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures/futures_contract_inquiry.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/async/stream.h"

namespace quillon {

// The contracts tab of the futures dock: every contract of the mode's list with its rates, a
// search box under it, and a tap that asks the rates the contract still lacks. Rows are found by
// their code, so rates that arrive after a search or a mode switch land on their own row.
class FutuContractPanel final : public NScrollControl {
  public:
    explicit FutuContractPanel(bool isOption, QWidget* parent = nullptr);

    void onTextFieldChange(const QString& text);
    QLineEdit* searchBox() const { return search_; }
    int rowCount() const;
    const ContractInquiryRow* rowAt(int row) const;
    bool isOption() const { return isOption_; }

  protected:
    void onRowTap(int row) override;

  private:
    class Model;
    void onContract(const std::string& code);

    bool isOption_;
    Model* model_;
    QLineEdit* search_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
