#include "app/DataBase/trading/futures_manager.h"

#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/account_cache.h"
#include "app/DataBase/trading/futures/err_judge.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/session_opcodes.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/daradedov/daradedov.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = FuturesManager::Json;

namespace op = futu_session;
// The futures account panel's login page (NFuturesAccountMaster_LoginAccount).
constexpr int kLoginAccountPage = 0;
constexpr std::chrono::milliseconds kReopenLoginDelay{200};

FuturesRequests* requests() {
    FuturesRequests* port = engine::PortRegistry::current().optional<FuturesRequests>();
    if (!port) LogUtils::e("futures session: no futures channel to send on");
    return port;
}

template <class R>
void send(const R& record) {
    if (FuturesRequests* port = requests()) port->send(record);
}

template <class R>
R ofAccount(const FuturesManager& m) {
    R r;
    r.BrokerID = m.brokerID;
    r.InvestorID = m.investorID;
    return r;
}

bool isSettlementReply(int opcode) {
    return opcode == op::kQrySettlementInfoConfirm || opcode == op::kQrySettlementInfo ||
           opcode == op::kSettlementInfoConfirm;
}

const char* yesNo(bool value) {
    return value ? "是" : "否";
}

const char* trueFalse(bool value) {
    return value ? "true" : "false";
}

// An account number as a log line may show it: its last three characters.
std::string masked(const std::string& account) {
    if (account.size() <= 3) return std::string(account.size(), '*');
    return "***" + account.substr(account.size() - 3);
}

std::string clientAppId() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (platform.isAndroid()) return "cvdt_qlcand_1.0";
    if (platform.isIOS()) return "cvdt_qlcios_1.0";
    return "cvdt_qlcpc_1.0";
}

std::string reviewText(int state) {
    switch (state) {
        case 0:
            return "未提交审核";
        case 1:
            return "审核中";
        case 2:
            return "通过";
        case 3:
            return "不通过";
        default:
            return std::to_string(state);
    }
}

Json textTable(const std::map<std::string, std::string>& table) {
    Json object = Json::object();
    for (const auto& [key, value] : table)
        object[key] = value;
    return object;
}

bool debugServers() {
    return GlobalStartup::isDebugServer();
}

std::unique_ptr<engine::Timer> singleShotTimer() {
    auto timer = std::make_unique<engine::Timer>();
    timer->setSingleShot(true);
    return timer;
}

}  // namespace

FuturesManager::FuturesManager()
    : loginTimer_(singleShotTimer()),
      logoutTimer_(singleShotTimer()),
      collectTimer_(singleShotTimer()) {
    QObject::connect(loginTimer_.get(), &QTimer::timeout, loginTimer_.get(),
                     [this] { onLoginTimeout(); });
    QObject::connect(logoutTimer_.get(), &QTimer::timeout, logoutTimer_.get(), [] {
        // No logout reply: a requested account switch is dropped.
        TradeLog::showMsg("期货登出超时");
        FuturesCache::GetInstance().switchAccount = false;
    });
    QObject::connect(collectTimer_.get(), &QTimer::timeout, collectTimer_.get(), [this] {
        LogUtils::e("futures login: no terminal information in time; the login goes on without");
        sendPendingLogin({});
    });
}

FuturesManager::~FuturesManager() = default;

// ---- Broker tables and the account cache -------------------------------------------------

void FuturesManager::addBrokerData(const std::string& brokerId, const std::string& address,
                                   int port, const std::string& token) {
    if (brokerId.empty() || address.empty() || port == 0) return;
    brokerData.try_emplace(brokerId);
    brokerFronts[brokerId] = Front{address, port, token};
}

std::optional<FuturesManager::Front> FuturesManager::brokerFront(
    const std::string& brokerId) const {
    const auto it = brokerFronts.find(brokerId);
    if (it == brokerFronts.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, int> FuturesManager::getFutuAnnouncement() const {
    std::map<std::string, int> out = announcementTypes;
    if (futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn) out.erase(brokerID);
    return out;
}

void FuturesManager::initAnnouncement() {
    const std::string stored = UserDefault::GetStringForKey("announcent");
    if (stored.empty()) return;
    const Json parsed = Json::parse(stored, nullptr, false);
    if (!parsed.is_object()) return;
    announcementTypes.clear();
    for (const auto& [id, type] : parsed.items())
        if (type.is_number_integer()) announcementTypes[id] = type.get<int>();
}

void FuturesManager::resetAnnouncement(const std::map<std::string, int>& types) {
    if (types.empty()) return;
    announcementTypes = types;
    Json object = Json::object();
    for (const auto& [id, type] : types)
        object[id] = type;
    UserDefault::SetStringForKey("announcent", object.dump());
    // The notices shown follow the new filter.
    if (FuturesRequests* port = requests()) port->sendGetNotify();
}

std::string FuturesManager::accountCacheKey() const {
    const std::string user = UserData::GetInstance().getStrUserID();
    return user.empty() ? std::string{} : futures_cache::cacheKey(user, debugServers());
}

void FuturesManager::initCacheData() {
    initAnnouncement();
    getFutuUser();
    const std::string key = accountCacheKey();
    if (key.empty()) return;
    futures_cache::loadCache(key, [](std::optional<std::string> json) {
        if (json && !json->empty()) FuturesManager::GetInstance().applyRestoredCache(*json);
    });
}

void FuturesManager::applyRestoredCache(const std::string& json) {
    std::optional<futures_cache::CacheRecord> cache = futures_cache::parseCache(json);
    if (!cache) return;
    for (const auto& [broker, investor] : cache->brokerData)
        brokerData[broker] = investor;
    for (const auto& [key, value] : cache->record)
        cacheRecord[key] = value;
    if (!cache->firstBrokerId.empty() && brokerData.contains(cache->firstBrokerId)) {
        brokerID = cache->firstBrokerId;
        cacheRecord["firstBrokerId"] = brokerID;
    }
    for (const auto& [key, value] : cache->totalData)
        totalShowCache[key] = value;
}

void FuturesManager::saveCacheData() {
    const std::string key = accountCacheKey();
    if (key.empty()) return;
    futures_cache::storeCache(key, futures_cache::encodeCache(cacheRecord));
}

std::string FuturesManager::stringEncryption(std::int64_t key, std::string_view json) {
    const std::string scramble =
        std::to_string(key + Config::GetInstance().getInt("futuUserOffset", 52013));
    std::string out(json);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ scramble[i % scramble.size()]);
    return out;
}

namespace {

// A POST of the web user service; `done` gets the 200 answer's body, else nothing.
void postFutuUser(const char* configKey, const Json& object,
                  std::function<void(std::optional<std::string>)> done) {
    HttpTransport* http = engine::PortRegistry::current().optional<HttpTransport>();
    const std::string url = Config::GetInstance().getString(configKey);
    if (!http || url.empty()) return done(std::nullopt);
    const std::int64_t key = QRandomGenerator::global()->bounded(999999) +
                             std::max<std::int64_t>(0, UserData::GetInstance().getSignInTime());
    HttpTransport::Request request;
    request.method = HttpTransport::Request::Method::post;
    request.url = url;
    request.body = FuturesManager::stringEncryption(key, object.dump());
    request.headers = {{"x-aid", std::to_string(key)},
                       {"Content-Type", "application/json; charset=utf-8"}};
    http->request(std::move(request))
        .then([done = std::move(done)](const engine::Result<HttpTransport::Answer>& r) {
            GlobalDialogs::HideLoading();
            if (!r.ok() || r->status != 200) return done(std::nullopt);
            done(std::string(r->body.begin(), r->body.end()));
        });
}

std::optional<std::int64_t> signedInUser() {
    const UserData& user = UserData::GetInstance();
    if (user.isVisitor()) return std::nullopt;
    return user.getUserID();
}

}  // namespace

void FuturesManager::getFutuUser() {
    const auto uid = signedInUser();
    if (!uid) return;
    // The investor numbers are the asking user's: another user's session must not take them.
    postFutuUser(
        "getFutuUser", Json{{"uid", *uid}}, forAccount([](std::optional<std::string> body) {
            if (!body) return;
            const Json reply = Json::parse(*body, nullptr, false);
            if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return;
            FuturesManager& manager = FuturesManager::GetInstance();
            for (const auto& [broker, investor] : reply["data"].items()) {
                const auto it = manager.brokerData.find(broker);
                if (it == manager.brokerData.end()) continue;
                it->second = investor.is_string() ? investor.get<std::string>() : investor.dump();
            }
            manager.cacheRecord["brokerData"] = textTable(manager.brokerData).dump();
        }));
}

void FuturesManager::setFutuUser() {
    const auto uid = signedInUser();
    if (!uid) return;
    postFutuUser("setFutuUser",
                 Json{{"uid", *uid}, {"brokerID", brokerID}, {"investorID", investorID}},
                 [](std::optional<std::string>) {});
}

bool FuturesManager::isAutoLoginShow(const std::string& brokerId) const {
    const auto it = autoLogin.find(brokerId);
    return it != autoLogin.end() && it->second;
}

std::optional<std::string> FuturesManager::getFutuMoneyRule() const {
    const auto it = brokerMoneyRule.find(brokerID);
    if (it == brokerMoneyRule.end() || it->second.empty()) return std::nullopt;
    const std::string& rule = it->second;
    if (rule.starts_with("http://") || rule.starts_with("https://")) return rule;
    // A broker may name the configuration key that holds its rules' address instead.
    const std::string address = Config::GetInstance().getString(rule, "");
    if (address.empty()) return std::nullopt;
    return address;
}

// ---- Session ------------------------------------------------------------------------------

void FuturesManager::futuresLogin(const std::string& brokerId, const std::string& userId,
                                  const std::string& password, bool alwaysOnline) {
    switchLogin = false;
    loginTempData = DaraDedovTempData{brokerId, userId, password, alwaysOnline};
    statementAskedFor42_ = false;
    // The last account's positions, orders, parked orders, trades and exercise orders go.
    clearFuturesDayBooks();
    TradeLog::showMsg("期货登录 " + masked(userId) + ", 是否一直在线:" + yesNo(alwaysOnline));
    loginTimer_->start(loginTimeout);
    futuConnect(brokerId);
}

void FuturesManager::futuConnect(std::optional<std::string> brokerId) {
    const bool fromPreference = !brokerId;
    if (!brokerId) {
        brokerId = UserData::GetInstance().getDaraDedovCache();
        if (brokerId->empty()) {
            allowLogin = true;
            return;
        }
    }
    const auto front = brokerFronts.find(*brokerId);
    if (front == brokerFronts.end()) {
        if (fromPreference) allowLogin = true;
        TradeLog::showMsg(*brokerId + " 连接请求，未找到brokerIp 数据, 是否缓存 " +
                          trueFalse(fromPreference));
        GlobalDialogs::ShowWarning(*brokerId + " 连接请求，未找到 IP 数据");
        return;
    }
    if (FuturesRequests* port = requests())
        port->connect(front->second.address, front->second.port, front->second.token);
}

bool FuturesManager::futuresLogin2() {
    if (!loginPending()) return false;
    const DaraDedovTempData pending = std::exchange(loginTempData, DaraDedovTempData{});
    TradeLog::showMsg("期货登录 网关回调2 " + masked(pending.UserID) +
                      ", 是否一直在线:" + yesNo(pending.AlwaysOnline));
    UserSystemInfo info;
    info.BrokerID = pending.BrokerID;
    info.UserID = pending.UserID;
    info.ClientIP = "127.0.0.1";
    info.ClientPort = 8080;
    info.ClientAppID = clientAppId();
    ReqUserLogin login;
    login.BrokerID = pending.BrokerID;
    login.UserID = pending.UserID;
    login.Password = pending.Password;
    login.Platform = PlatformData::GetPlatformString();
    login.AlwaysOnline = pending.AlwaysOnline ? 1 : 0;
    pendingSend_ = PendingSend{std::move(info), std::move(login)};
    const int round = ++collectRound_;
    collectTimer_->start(collectTimeout);
    Daradedov::getCollectInfo().then([round](const engine::Result<Daradedov::CollectInfo>& r) {
        FuturesManager& manager = FuturesManager::GetInstance();
        if (round != manager.collectRound_) return;
        if (!r.ok()) {
            // The collector failed: the gateway gets the login without terminal information.
            LogUtils::e("futures login: terminal information failed (" + r.failure().code +
                        "); sent without it");
            return manager.sendPendingLogin({});
        }
        manager.sendPendingLogin(r.value().value_or(std::vector<std::uint8_t>{}));
    });
    return true;
}

void FuturesManager::sendPendingLogin(std::vector<std::uint8_t> systemInfo) {
    collectTimer_->stop();
    if (!pendingSend_) return;
    PendingSend pending = std::move(*pendingSend_);
    pendingSend_.reset();
    pending.info.InfoLength = static_cast<std::int32_t>(systemInfo.size());
    pending.info.SystemInfo = std::move(systemInfo);
    send(pending.info);
    send(pending.login);
}

void FuturesManager::clearLoginTempData() {
    loginTempData = DaraDedovTempData{};
}

void FuturesManager::abandonLogin() {
    clearLoginTempData();
    pendingSend_.reset();
    ++collectRound_;
    collectTimer_->stop();
    loginTimer_->stop();
}

void FuturesManager::onLoginTimeout() {
    TradeLog::showMsg("期货登录超时");
    abandonLogin();
    allowLogin = true;
    FuturesCache& cache = FuturesCache::GetInstance();
    cache.isShowPswErr = false;
    cache.switchAccount = false;
    cache.selFutuSim = 0;
    GlobalDialogs::HideLoading();
    GlobalDialogs::ShowWarning(Own().futuresLoginTimedOut().toStdString());
}

void FuturesManager::getFutuInfo() {
    send(QryQlFutuInfo{});
}

void FuturesManager::futuresInfoCall(const std::optional<QlFutuInfo>& info, bool last) {
    FuturesCache& cache = FuturesCache::GetInstance();
    if (!info) {
        // The gateway's "no data" arrives as a complete empty list: the user has no futures
        // account, so the session is not opened (FNoAccountOpening), never "known but not
        // logged in"; an application for a simulated account still goes out.
        if (cache.selFutuSim == 2) sendFutuApplyAccount();
        cache.selFutuSim = 0;
        return finishEmptyList();
    }
    const QlFutuInfo& row = *info;
    if (cache.selFutuSim == 2) {
        if (!row.InvestorID.empty()) {
            brokerData[row.BrokerID] = row.InvestorID;
            post(topics::kFutuSimApplyAccout, row.InvestorID);
        } else {
            sendFutuApplyAccount();
        }
    }
    cache.selFutuSim = 0;
    TradeLog::showMsg(std::string("期货更新信息回调: ") + trueFalse(last));
    if (!brokerData.contains(row.BrokerID)) {
        if (last) futuresInfoCall2();
        return;
    }
    if (row.BrokerID.empty() || row.InvestorID.empty()) {
        TradeLog::showMsg("期货更新信息回调 数据为空");
        if (!last) return;
        return finishEmptyList();
    }
    brokerData[row.BrokerID] = row.InvestorID;
    autoLogin[row.BrokerID] = row.AutoLogin;
    TradeLog::showMsg("期货更新信息回调:  交易编码: " + masked(row.InvestorID) + ", 是否登录" +
                      yesNo(row.IsLogin) + ":, 是否自动结算:" + yesNo(row.AutoConfirm) +
                      ", 损盈/条件审核:" + reviewText(row.PLCondAudit));
    autoConfirm = row.AutoConfirm;
    profitRiskTag = row.PLCondAudit;
    if (row.IsLogin) {
        if (cache.isSimBroker(row.BrokerID)) setIsSimulated(true);
        UserData::GetInstance().setDaraDedovCache(row.BrokerID);
        futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        accountConfirmed = true;
        brokerID = row.BrokerID;
        investorID = row.InvestorID;
    } else if (last && row.InvestorID == investorID) {
        futuresLoginStatus = FuturesLoginStatus::FAccountNLogIn;
        post(topics::kResetTransaction, 3);
        post(topics::kRefreshRTrade);
        return;
    }
    if (last) futuresInfoCall2();
    post(topics::kResetTransaction, 3);
}

void FuturesManager::finishEmptyList() {
    TradeLog::showMsg("期货更新信息回调 数据为空（最后一条）");
    if (futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn)
        futuresInfoCall2();
    else
        clearData(false);
}

void FuturesManager::futuresInfoCall2() {
    if (futuresLoginStatus != FuturesLoginStatus::FAccountOLogIn) {
        futuresLoginStatus = FuturesLoginStatus::FAccountNLogIn;
        return;
    }
    loginTimer_->stop();
    if (loginCallTag) {
        FuturesCache::GetInstance().isShowPswErr = false;
        post(topics::kDaraDedovSuccess);
    }
    post(topics::kRefreshDataIndicator);
    initPending = true;
    if (!UserData::GetInstance().isVisitor()) setFutuUser();
    initCache();
    post(topics::kRefreshRTrade);
}

void FuturesManager::initCache() {
    // A contract list whose tries ran out before this login gets one more.
    FuturesContracts::GetInstance().resetDownloadFile();
    // The contract lists, quotes and order points of the futures screens join here as they come.
    if (catalogueLoaded || UserData::GetInstance().dataFinish()) {
        catalogueWait_.cancel();
        symbleSuccessCallback();
        post(topics::kFutuCacheSuccess);
        return;
    }
    if (!catalogueWait_)
        catalogueWait_ = observe(topics::kFinished, [] {
            FuturesManager& manager = FuturesManager::GetInstance();
            manager.catalogueLoaded = true;
            manager.catalogueWait_.cancel();
            manager.initCache();
        });
}

void FuturesManager::symbleSuccessCallback() {
    TradeLog::showMsg(std::string("期货初始化数据获取回调 ") + trueFalse(initPending));
    FuturesSelection::GetInstance().judgeCache();
    post(topics::kRefreshFutuShow);
    if (!initPending) return;
    initPending = false;
    if (loginCallTag) {
        switchLogin = true;
        loginCallTag = false;
    }
    if (!settlementAsked[brokerID]) {
        settlementAsked[brokerID] = true;
        if (autoConfirm)
            settlementInfoConfirm2();
        else if (MultiWindow::IsMainWindow())
            futuQrySettlementInfoConfirm();
    }
    cacheRecord["brokerData"] = textTable(brokerData).dump();
    if (!brokerID.empty()) cacheRecord["firstBrokerId"] = brokerID;
    saveCacheData();

    // The queries that fill the books. Orders wait for this login's own positions: a login
    // after another one, or after a reconnection, must not go by the last one's ready mark.
    send(ofAccount<QryAccountregister>(*this));
    FuturesPositions::GetInstance().positionsReady = false;
    queryFuturesDayBooks();
    if (FuturesRequests* port = requests()) {
        port->requestSetUserFutuTradeFlag();
        port->sendGetNotify();
    }
    FuturesContracts::GetInstance().downloadUnits();
}

void FuturesManager::futuApplyAccount(const std::string& brokerId) {
    TradeLog::showMsg("期货仿真选择");
    FuturesCache::GetInstance().selFutuSim = 1;
    futuConnect(brokerId);
}

void FuturesManager::sendFutuApplyAccount() {
    ApplyAccountReq request;
    // The channel fills in the simulated accounts' password from the configuration.
    request.Name = UserData::GetInstance().getUserName();
    request.Platform = PlatformData::GetPlatformString();
    send(request);
}

void FuturesManager::onFutuApplyAccount(const ApplyAccountRsp& rsp) {
    brokerData[rsp.BrokerID] = rsp.InvestorID;
    post(topics::kFutuSimApplyAccout, rsp.InvestorID);
}

void FuturesManager::callAuthStatus(int state) {
    profitRiskTag = state;
    EventDispatch::GetInstance().dispatch(EventCode::changeFutuRisk, state);
    const auto text = [](const char* key) { return S().messageByName(key).toStdString(); };
    if (state == 1)
        TradeLog::showErr(text("futuAuthKey_0"));
    else if (state == 2)
        GlobalDialogs::ShowWarning(text("futuAuthKey_1"));
    else if (state == 3)
        GlobalDialogs::ShowWarning(text("futuAuthKey_2"));
}

void FuturesManager::setIsSimulated(bool value) {
    const bool leaving = isSimulated && !value;
    isSimulated = value;
    if (!leaving) return;
    // A simulated account's options tab and selection mean nothing to the next account.
    FuturesSelection& selection = FuturesSelection::GetInstance();
    selection.selOptions = false;
    selection.selectContentTag = 0;
    selection.clearSelect();
}

bool FuturesManager::JusgeFuturesTradeable() {
    if (futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn) return true;
    showFuturesLoginPanel();
    return false;
}

void FuturesManager::showFuturesLoginPanel() {
    post(topics::kDaraDedov, kLoginAccountPage);
}

Json FuturesManager::backupTradeData() const {
    Json autoLogins = Json::object();
    for (const auto& [broker, flag] : autoLogin)
        autoLogins[broker] = flag;
    const FuturesSelection& selection = FuturesSelection::GetInstance();
    return Json{{"brokerData", textTable(brokerData)},
                {"autoLogin", autoLogins},
                {"autoConfirm", autoConfirm},
                {"profitRiskTag", profitRiskTag},
                {"futuresLoginStatus", static_cast<int>(futuresLoginStatus)},
                {"brokerID", brokerID},
                {"investorID", investorID},
                {"selCode", selection.selectedCodeKey()},
                {"selectTabTag", selection.selectTabTag}};
}

void FuturesManager::initFloatData(const Json& data) {
    if (!data.is_object()) return;
    if (const auto it = data.find("brokerData"); it != data.end() && it->is_object())
        for (const auto& [broker, investor] : it->items())
            if (investor.is_string()) brokerData[broker] = investor.get<std::string>();
    if (const auto it = data.find("autoLogin"); it != data.end() && it->is_object())
        for (const auto& [broker, flag] : it->items())
            if (flag.is_boolean()) autoLogin[broker] = flag.get<bool>();
    autoConfirm = data.value("autoConfirm", false);
    profitRiskTag = data.value("profitRiskTag", 0);
    const int status = data.value("futuresLoginStatus", 0);
    if (status >= 0 && status <= 2) futuresLoginStatus = static_cast<FuturesLoginStatus>(status);
    brokerID = data.value("brokerID", std::string{});
    investorID = data.value("investorID", std::string{});
    FuturesSelection& selection = FuturesSelection::GetInstance();
    if (const auto it = data.find("selectTabTag"); it != data.end() && it->is_number_integer())
        selection.selectTabTag = std::max(0, it->get<int>());
    if (const auto it = data.find("selCode");
        it != data.end() && it->is_string() && !it->get<std::string>().empty())
        selection.selectCodeKey(it->get<std::string>());
    LogUtils::i(std::string("futures session handed over: ") +
                (futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn
                     ? "logged in at broker " + brokerID
                     : std::string("not logged in")));
    futuresInfoCall2();
}

// ---- Errors, settlement, passwords, exits --------------------------------------------------

bool FuturesManager::ErrJudge(const RspInfo& info, int opcode, bool tell) {
    if (info.ErrorID == 0) return true;
    TradeLog::showMsg(fmt::format("期货回调-错误情况: 错误码: {}, 错误信息:{}, 协议: {}",
                                  info.ErrorID, info.ErrorMsg, opcode));
    const FuturesErrorReaction reaction = futuresErrorReaction(info.ErrorID, opcode, info.ErrorMsg);
    if (reaction.kind == FuturesErrorReaction::Kind::success) return true;
    if (tell)
        tellError(reaction, opcode);
    else
        LogUtils::i(fmt::format("futures reply {}: error {} of a request this window did not send",
                                opcode, info.ErrorID));
    if (reaction.hideLoading) GlobalDialogs::HideLoading();
    if (opcode == op::kUserSystemInfo || opcode == op::kUserLogin || opcode == op::kQryQlFutuInfo ||
        opcode == op::kApplyAccount)
        loginTimer_->stop();
    if (opcode == op::kUserLogout) {
        logoutTimer_->stop();
        FuturesCache::GetInstance().switchAccount = false;
    }
    return reaction.ok;
}

void FuturesManager::tellError(const FuturesErrorReaction& reaction, int opcode) {
    using Kind = FuturesErrorReaction::Kind;
    switch (reaction.kind) {
        case Kind::success:
        case Kind::showText:
            break;
        case Kind::passwordDialog:
            FuturesCache::showPasswordErr();
            break;
        case Kind::lockedDialog:
            FuturesCache::showPasswordErr2();
            break;
        case Kind::askSettlement:
            // Once per login, and never from the settlement replies themselves.
            if (!isSettlementReply(opcode) && !statementAskedFor42_) {
                statementAskedFor42_ = true;
                futuQrySettlementInfoConfirm();
            }
            break;
        case Kind::changePassword:
            post(topics::kShowChangePWD);
            break;
        case Kind::hostDown:
            if (!reaction.text.empty()) GlobalDialogs::ShowWarning(reaction.text);
            break;
    }
    if (reaction.kind != Kind::hostDown && !reaction.text.empty())
        GlobalDialogs::ShowError(reaction.text);
}

void FuturesManager::futuQrySettlementInfoConfirm() {
    send(ofAccount<QrySettlementInfoConfirm>(*this));
}

void FuturesManager::settlementInfoConfirm(const SettlementInfoConfirm& confirm) {
    if (confirm.BrokerID != brokerID || confirm.InvestorID != investorID || confirm.Confirmed)
        return;
    settlementConfirm.BrokerID = confirm.BrokerID;
    settlementConfirm.InvestorID = confirm.InvestorID;
    settlementText.Content.clear();
    settlementParts = 0;
    send(ofAccount<QrySettlementInfo>(*this));
}

void FuturesManager::showSettlementInfo(const std::optional<SettlementInfo>& piece, bool last) {
    if (piece) {
        settlementText.Content += piece->Content;
        settlementText.HeadText = piece->HeadText;
        ++settlementParts;
    }
    if (!last) return;
    // Only a statement with no text at all is confirmed without being shown.
    if (settlementText.Content.empty()) return settlementInfoConfirm2();
    if (SettingData::GetInstance().fuAutoSure.get()) {
        settlementInfoConfirm2();
        GlobalDialogs::ShowInfo(Own().futuresSettlementAutoConfirmed().toStdString());
        return;
    }
    post(topics::kShowSettlementInfo, true);
}

void FuturesManager::settlementInfoConfirm2() {
    if (settlementConfirm.InvestorID != investorID || settlementConfirm.BrokerID != brokerID) {
        // A confirmation kept from another account is not this one's.
        if (investorID.empty()) return;
        settlementConfirm.BrokerID = brokerID;
        settlementConfirm.InvestorID = investorID;
        settlementText.Content.clear();
    }
    send(settlementConfirm);
}

void FuturesManager::sendFutuPasswordUpdate(const std::string& oldPassword,
                                            const std::string& newPassword,
                                            std::optional<std::string> broker,
                                            std::optional<std::string> investor) {
    UserPasswordUpdate r = ofAccount<UserPasswordUpdate>(*this);
    if (broker) r.BrokerID = *broker;
    if (investor) r.InvestorID = *investor;
    r.OldPassword = oldPassword;
    r.NewPassword = newPassword;
    send(r);
}

void FuturesManager::callFutuPasswordUpdate() {
    GlobalDialogs::ShowInfo(Own().futuresPasswordChanged().toStdString());
    post(topics::kSendHandleFutuPasswordUpdate);
}

void FuturesManager::setTradingAccountPWD(const std::string& oldPassword,
                                          const std::string& newPassword) {
    TradingAccountPasswordUpdate r = ofAccount<TradingAccountPasswordUpdate>(*this);
    r.OldPassword = oldPassword;
    r.NewPassword = newPassword;
    send(r);
}

void FuturesManager::sendfutuLogOut() {
    TradeLog::showMsg("期货登出" + masked(investorID) + ", " + brokerID);
    ReqUserLogout r = ofAccount<ReqUserLogout>(*this);
    r.Platform = PlatformData::GetPlatformString();
    logoutTimer_->start(logoutTimeout);
    send(r);
}

void FuturesManager::logOutCall(const std::string& brokerId, bool expired) {
    LogUtils::i("futu logOut now brokerid " + brokerID + ", server brokerid " + brokerId);
    if (brokerId != brokerID) return;
    logoutTimer_->stop();
    if (expired) GlobalDialogs::ShowWarning(Own().futuresLoginExpired().toStdString());
    TradeLog::showMsg("期货登出回调 " + brokerId + " " + trueFalse(expired));
    getFutuInfo();
    futuresLoginStatus = FuturesLoginStatus::FAccountNLogIn;
    endAccount(topics::AccountEnd::Futures);
    post(topics::kRefreshRTrade);
    post(topics::kRefreshDataIndicator);
    clearData(true);
    FuturesCache& cache = FuturesCache::GetInstance();
    if (cache.switchAccount) {
        cache.switchAccount = false;
        engine::singleShot(kReopenLoginDelay, logoutTimer_.get(), [] { showFuturesLoginPanel(); });
    }
}

void FuturesManager::kickOut() {
    TradeLog::showMsg("期货踢下线回调");
    allowLogin = true;
    UserData::GetInstance().setDaraDedovCache({});
    futuresLoginStatus = FuturesLoginStatus::FAccountNLogIn;
    GlobalDialogs::ShowWarning(Own().futuresSignedInElsewhere().toStdString());
    endAccount(topics::AccountEnd::Futures);
    post(topics::kRefreshRTrade);
    clearData(true);
}

void FuturesManager::clearData(bool keep) {
    if (!totalShowCache.empty()) {
        cacheRecord["totalData"] = textTable(totalShowCache).dump();
        saveCacheData();
        totalShowCache.clear();
    }
    if (!keep) {
        investorID.clear();
        settlementAsked.clear();
    }
    setIsSimulated(false);
    autoLogin.clear();
    profitRiskTag = 0;
    tempInvestorID.clear();
    switchLogin = false;
    loginCallTag = false;
    futuresLoginStatus = FuturesLoginStatus::FNoAccountOpening;
    settlementText.Content.clear();
    initPending = false;
    sendOrderProductId.reset();
    clearLoginTempData();
    clearFuturesBooks();
}

void FuturesManager::clearOnAppLogout() {
    abandonLogin();
    clearData(false);
    brokerData.clear();
    brokerFronts.clear();
}

}  // namespace quillon
