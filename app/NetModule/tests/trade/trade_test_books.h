#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/trading/bank_books.h"
#include "app/DataBase/trading/simulated_books.h"
#include "app/DataBase/trading/simulated_records.h"
#include "engine/core/ports.h"

namespace quillon::trade_test {

using Json = nlohmann::ordered_json;

// The simulated and bank books at once, writing down each call as "name" or "name:detail" in
// order and keeping what they were handed.
class RecordingTradeBooks : public SimulatedBook,
                            public BankAccountBook,
                            public BankOrderBook,
                            public BankHistoryBook,
                            public BankAnalysisBook {
  public:
    std::vector<std::string> calls;
    std::vector<OrderCallback> orders;
    std::vector<PositionCallback> positions;
    std::vector<DataCallback> funds;
    std::vector<HistoryOrder> pages;
    std::vector<std::string> accounts;
    std::vector<BankReply> replies;
    // The last reply handed to each bank routine, by name.
    std::map<std::string, BankReply> lastReply;

    static std::shared_ptr<RecordingTradeBooks> install() {
        auto books = std::make_shared<RecordingTradeBooks>();
        auto& ports = engine::PortRegistry::current();
        ports.install<SimulatedBook>(books);
        ports.install<BankAccountBook>(books);
        ports.install<BankOrderBook>(books);
        ports.install<BankHistoryBook>(books);
        ports.install<BankAnalysisBook>(books);
        return books;
    }

    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls)
            if (c == call) ++n;
        return n;
    }

    // ---- Simulated ----
    void dealPosition(const PositionCallback& p) override {
        positions.push_back(p);
        calls.push_back("dealPosition");
    }
    void dealWithHistoryOrder(const OrderCallback& o) override {
        orders.push_back(o);
        calls.push_back("dealWithHistoryOrder");
    }
    void updateTransactionData(const DataCallback& d) override {
        funds.push_back(d);
        calls.push_back("updateTransactionData");
    }
    void setHistoryData(const HistoryOrder& page, bool isPoint) override {
        pages.push_back(page);
        calls.push_back(isPoint ? "setHistoryData:point" : "setHistoryData");
    }
    void updateStockAccount(const SimApplyAccount& r) override {
        calls.push_back("updateStockAccount:" + r.strAccount);
    }
    void initStockAccount(const std::vector<std::string>& list) override {
        accounts = list;
        calls.push_back("initStockAccount");
    }
    void updateSimTDSettleData(const SimTDSettle&) override {
        calls.push_back("updateSimTDSettleData");
    }
    void updateHands2Future(const std::string& market, const std::string& code,
                            int hands) override {
        calls.push_back("updateHands2Future:" + market + "." + code + "=" + std::to_string(hands));
    }
    void orderSent(const std::string& clientOrderId, const std::string& account) override {
        calls.push_back("orderSent:" + clientOrderId + " " + account);
    }
    void cancelSent(const std::string& orderId) override {
        calls.push_back("cancelSent:" + orderId);
    }
    void insertCloseIDBySet(const std::string& id) override {
        calls.push_back("insertCloseIDBySet:" + id);
    }

    // ---- Bank ----
    void reply(const std::string& name, const BankReply& r) {
        replies.push_back(r);
        lastReply[name] = r;
        calls.push_back(name + (r ? "" : ":none"));
    }
    void initBusiness() override { calls.push_back("initBusiness"); }
    void businessLoginDealWith(const BankReply& r) override { reply("businessLoginDealWith", r); }
    void loginTradeCall(const BankReply& r) override { reply("loginTradeCall", r); }
    void expireDateLogin(const BankReply& r) override { reply("expireDateLogin", r); }
    void getBusinessOpenStatus(const BankReply& r) override { reply("getBusinessOpenStatus", r); }
    void businessLogOut(const BankReply& r) override { reply("businessLogOut", r); }
    void balanceInfoCall(const BankReply& r) override { reply("balanceInfoCall", r); }
    void addPositionData(const BankReply& r) override { reply("addPositionData", r); }
    void addStorage(const BankReply& r) override { reply("addStorage", r); }
    void addContract(const BankReply& r) override { reply("addContract", r); }
    void electronicCall(const BankReply& r) override { reply("electronicCall", r); }
    void electronicBindcall(const BankReply& r) override { reply("electronicBindcall", r); }
    void electronicRechargecall(const BankReply& r, int step) override {
        reply("electronicRechargecall" + std::to_string(step), r);
    }
    void electronicWithdrawcall(const BankReply& r, int step) override {
        reply("electronicWithdrawcall" + std::to_string(step), r);
    }
    void getElectronicCardCall(const BankReply& r) override { reply("getElectronicCardCall", r); }
    void onDiscrepancy(int kind) override {
        calls.push_back("onDiscrepancy:" + std::to_string(kind));
    }
    void discrepancyInfoCall(const BankReply& r) override { reply("discrepancyInfoCall", r); }
    void getDISCREPANCYCall(const BankReply& r) override { reply("getDISCREPANCYCall", r); }
    void judgeVerificationCall(const BankReply& r) override { reply("judgeVerificationCall", r); }
    void bindTradeCall(const BankReply& r) override { reply("bindTradeCall", r); }
    void modifyPwdBySMS(const BankReply& r) override { reply("modifyPwdBySMS", r); }
    void modifyPwdBySMSVerification(const BankReply& r) override {
        reply("modifyPwdBySMSVerification", r);
    }
    void modifyPwdCall(const BankReply& r) override { reply("modifyPwdCall", r); }
    void lossProfitFlagCall(const BankReply& r) override { reply("lossProfitFlagCall", r); }
    void orderRevocationCall(const BankReply& r) override { reply("orderRevocationCall", r); }
    void spotDeferredCall(const BankReply& r, const std::string& contract, int kind, int side,
                          int stop) override {
        reply("spotDeferredCall:" + contract + "/" + std::to_string(kind) + "/" +
                  std::to_string(side) + "/" + std::to_string(stop),
              r);
    }
    void addCrashFlow(const BankReply& r) override { reply("addCrashFlow", r); }
    void icbcMetalDailyStateCall(const BankReply& r) override {
        reply("icbcMetalDailyStateCall", r);
    }
    void addCommissionJ(const BankReply& r, int tag) override {
        reply("addCommissionJ:" + std::to_string(tag), r);
    }
    void addCommissionJN(const BankReply& r, int tag) override {
        reply("addCommissionJN:" + std::to_string(tag), r);
    }
    void addHistoryDataJNew(const BankReply& r) override { reply("addHistoryDataJNew", r); }
    void addOrderPointDataJ(const BankReply& r) override { reply("addOrderPointDataJ", r); }
    void addProductData(const BankReply& r) override { reply("addProductData", r); }
    void addVolumeData(const BankReply& r) override { reply("addVolumeData", r); }
    void addRiskData(const BankReply& r) override { reply("addRiskData", r); }
};

}  // namespace quillon::trade_test
