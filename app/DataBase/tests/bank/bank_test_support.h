/*
 * Recording doubles and a fixture for tests of the bank books. SetUp opens a window, installs
 * SentBankRequests as its BankRequests port and SuccessPresenter as the dialog presenter, then
 * puts three contracts in the catalogue. A test drives BusinessManager, hands it JSON through
 * reply() and compares what it sent as plain strings. The singletons are found through the engine
 * whose scope is open, so scope_ stays open for the test body and pumpOutside() closes it only
 * while events run.
 */
#pragma once

// The bank books in one window with its catalogue's bank contracts, what they send as plain
// texts, and the replies as JSON texts.
#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/bank/bank_ports.h"
#include "app/DataBase/trading/bank/business_cache.h"
#include "app/DataBase/trading/bank/business_commission_manager.h"
#include "app/DataBase/trading/bank/business_history.h"
#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/NetModule/events/bank_topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::bank_test {

using net_test::Posts;

// Nothing here answers a request: each send adds one text to sent, in call order, and the test
// passes in the reply itself.
class SentBankRequests final : public BankRequests {
  public:
    // add() puts the client ID after the opcode and a space, so a position request for client 88
    // is recorded as "4009 88".
    void sendPosition(const IcbcMetalPosition& r) override { add("4009", r.iClientID); }
    void sendPositionB(const IcbcMetalPosition& r) override { add("4514", r.iClientID); }
    void sendStorage(const IcbcMetalStorage& r) override { add("4018", r.iClientID); }
    void sendBalance(const IcbcMetalInfo& r) override { add("4015", r.iClientID); }
    void sendBalanceB(const IcbcMetalInfo& r) override { add("4513", r.iClientID); }
    void sendAllContract() override { sent.push_back("4027"); }
    void sendElectronic() override { sent.push_back("4021"); }
    // The text holds only the tag, so tag 7 gives "4524/7"; the whole record goes to delegates for
    // checks on its other fields. The sent list also holds other requests, so an index in one list
    // does not fit the other.
    void sendDelegateNB(const IcbcMetalDelegateNB& r) override {
        delegates.push_back(r);
        sent.push_back("4524/" + std::to_string(r.iRequestTag));
    }
    void sendOrderPoint(const IcbcMetalOrderPoint& r) override {
        sent.push_back("4053 " + r.strCode + " " + r.strStartDay + " " + r.strEndDay);
    }
    void sendGetNotify() override { sent.push_back("notices"); }
    void requestSetUserIcbcmTradeFlag() override { sent.push_back("trader"); }
    // Hands out the state field, which a test may overwrite or reset to present another connection
    // state.
    std::optional<int> connectionState() override { return state; }

    std::vector<std::string> sent;
    std::vector<IcbcMetalDelegateNB> delegates;
    std::optional<int> state = 3;

  private:
    void add(const char* opcode, std::int64_t tradeNo) {
        sent.push_back(std::string(opcode) + " " + std::to_string(tradeNo));
    }
};

// Records the success overlays.
class SuccessPresenter final : public DialogPresenter {
  public:
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString& text) override { successes.push_back(text.toStdString()); }
    // The callback is dropped without being called, so a flow that waits for the user's answer
    // goes no further in these tests.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
    std::vector<std::string> successes;
};

// Parsing throws on malformed text, so a mistyped reply ends the test here instead of reaching the
// books.
inline BankReply reply(const std::string& text) {
    return nlohmann::ordered_json::parse(text);
}

class BankBooks : public net_test::Windows {
  protected:
    void SetUp() override {
        // The scope comes first because the port registry and the GetInstance() calls below work
        // on the engine that is current.
        scope_.emplace(open("main"));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        requests_ = std::make_shared<SentBankRequests>();
        engine::PortRegistry::current().install<BankRequests>(requests_);
        presenter_ = std::make_shared<SuccessPresenter>();
        GlobalDialogs::setDialogPresenter(presenter_);
        UserData& user = UserData::GetInstance();
        user.setUserID(12);
        user.setIsVisitor(false);
        StockData& data = StockData::GetInstance();
        data.setLoaded(true);
        for (const char* code : {"Au(T+D)", "Ag(T+D)", "Au99.99"}) {
            auto stock = std::make_unique<StockInfo>();
            stock->init(false, true, 2, 0, code, code, "CNY", "ICBCM", "METAL");
            // The catalogue takes ownership here; tests reach the contract again by its key
            // through stock().
            data.addStock(std::move(stock));
        }
    }
    void TearDown() override {
        // The scope refers to an engine kept by the base class, so it is closed before the base
        // tears down.
        GlobalDialogs::setDialogPresenter(nullptr);
        scope_.reset();
        Windows::TearDown();
    }

    // Pumps the window's events with its scope closed, then opens it again.
    bool pumpOutside(const std::function<bool()>& until,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        // The condition runs with this scope closed, so one that needs a window's singleton has to
        // open a scope itself. The scope is reopened after a timeout too, on the first window,
        // which is the one SetUp opened.
        scope_.reset();
        const bool met = engine::testing::pumpUntil(until, timeout);
        scope_.emplace(*engines_.front());
        return met;
    }
    static BusinessManager& bank() { return BusinessManager::GetInstance(); }
    static StockInfo& stock(const std::string& key) {
        // The result is dereferenced at once, so the key must name a contract that is in the
        // catalogue.
        return *StockData::GetInstance().getStock(key);
    }
    // The number and its text are set separately and nothing derives one from the other, so the
    // caller passes a matching pair such as 560.5 and "560.50".
    static void last(const std::string& key, double price, const char* text) {
        stock(key).tAdvQuote->fPrice = price;
        stock(key).strPrice = text;
    }
    // An account-information reply: opened, customer status, login status, trade number.
    static std::string info(int opened, int customer, int status, std::int64_t tradeNo) {
        // The nested braces make bindMediumIdList an array with one object, whose number is the
        // same as medium_id.
        return nlohmann::ordered_json{{"open_account_flag", opened},
                                      {"customer_status", customer},
                                      {"trade_no", tradeNo},
                                      {"status", status},
                                      {"medium_id", "6222020200116789"},
                                      {"trade_date", "20240611"},
                                      {"bindMediumIdList", {{{"bind_medium", "6222020200116789"}}}}}
            .dump();
    }
    // Makes the account active with trade number 88 and forgets what that sent.
    void activate() {
        bank().businessLoginDealWith(reply(info(1, 0, 1, 88)));
        // A test that starts from an active account then finds in sent only what its own steps
        // caused; delegates is not cleared.
        requests_->sent.clear();
    }
    static std::string tradeLog() {
        QFile file(QString::fromStdString(TradeLog::logFilePath()));
        // A log that cannot be opened, for instance because nothing was written yet, reads as an
        // empty text.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    // Optional so that it can be closed and opened again in the middle of a test.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<SentBankRequests> requests_;
    std::shared_ptr<SuccessPresenter> presenter_;
};

}  // namespace quillon::bank_test
