#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;

namespace quillon {

// What the futures account card reads of the futures trading data.
class FuturesAccountFigures {
  public:
    static constexpr const char* kPortName = "FuturesAccountFigures";
    virtual ~FuturesAccountFigures() = default;
    // The futures account is logged in.
    virtual bool loggedIn() = 0;
    // The current broker's display name ("未知期货" for one the broker list lacks).
    virtual std::string brokerName() = 0;
    // A simulated broker's account.
    virtual bool isSimulated() = 0;
    // The display text of figure `index` (0 profit and loss, 1 total, 2 available, 3 margin).
    virtual std::string getShowTotalData(int index) = 0;
    // Opens the account-information page.
    virtual void openAccountInfoPage(QWidget* context) = 0;
};

// What the simulated account card reads of, and asks of, the simulated trading data.
class SimulatedAccounts {
  public:
    static constexpr const char* kPortName = "SimulatedAccounts";
    virtual ~SimulatedAccounts() = default;
    // The display text of figure `index` for an account type.
    virtual std::string getShowTotalData(int index, StockAccountType type) = 0;
    // The user has a simulated account of the type.
    virtual bool judgeStockAccount(StockAccountType type) = 0;
    // Practice money may be asked for now.
    virtual bool isRequestMoney(StockAccountType type) = 0;
    virtual void requestMoney(StockAccountType type) = 0;
    // The open-account confirmation for the type.
    virtual void openAccount(StockAccountType type) = 0;
};

// The figure as shown: every figure is masked while "showTradeData" is on.
std::string maskedFigure(const std::string& figure);

// The futures account card of the user menu: the broker and four figures of the logged-in
// account, or a picture with the button that starts the futures login.
class FutuHeadPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 345;
    static constexpr double kBoxWidth = 310;

    explicit FutuHeadPanel(QWidget* parent = nullptr);

    // The five titles shared by the window's cards, in the current language.
    static const std::array<QString, 5>& dataTitleList();
    static QString getShowTitle(int index);
    static std::string getShowData(int index);
    void languageCall() override;
    void rebuild() override;
    void openAccountInfoPage();
    // The login button of a card that is not logged in.
    void startLogin();
    bool showsAccount() const { return showsAccount_; }

  private:
    // Writes the account's current figures into the shown card.
    void refreshFigures();

    QWidget* content_ = nullptr;
    // The four figure labels of the shown account; none while the login picture is shown.
    std::array<QLabel*, 4> figures_{};
    bool showsAccount_ = false;
};

// The simulated account card of the user menu: four practice account types and the selected
// one's figures, with the button that asks for practice money or opens the account.
class SimHeadPanel : public QWidget {
  public:
    static constexpr double kWidth = 345;
    static constexpr std::array<StockAccountType, 4> kTypes{
        StockAccountType::StockAccountType_AccountTD, StockAccountType::StockAccountType_SHSZ,
        StockAccountType::StockAccountType_FnFut, StockAccountType::StockAccountType_FXSpot};

    explicit SimHeadPanel(QWidget* parent = nullptr);

    StockAccountType selected() const { return selected_; }
    void select(StockAccountType type);
    std::string getShowData(int index) const;
    // The money button.
    void getMoney();
    // The leverage column shows (every type but SHSZ).
    bool showsLeverage() const;

  private:
    void build();

    std::array<QString, 5> titles_;
    std::array<QString, 4> names_;
    StockAccountType selected_ = StockAccountType::StockAccountType_AccountTD;
    QWidget* content_ = nullptr;
};

}  // namespace quillon
