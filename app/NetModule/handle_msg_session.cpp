// The account side of the message handler: the HTTP login family, the quote and user gateway
// session and its login message, kick-out and disconnect, and the trading gateway connects.

#include <fmt/format.h>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/settings/proxy_data.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/start_timing.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/utils.h"
#include "app/generated/l10n.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The login and gateway result texts: the tables' text of the window's language (a code with no
// key of its own reads as the code of the same text); without a key, or where the Simplified
// table says another thing, the Simplified text in every language.
struct LoginText {
    int code;
    const char* key;
    const char* text;
};
constexpr std::array<LoginText, 35> kLoginTexts{{
    {1, "loginMsg1", "登录成功"},
    {2, "loginMsg2", "账号或密码错误"},
    {3, "loginMsg3", "服务器繁忙!"},
    {4, "loginMsg4", "短信验证码错误"},
    {5, "loginMsg5", "注册账号已存在"},
    {6, "registrationFailed", "注册失败"},
    {7, "loginMsg7", "该用户未注册或验证码错误"},
    {8, "loginMsg8", "昵称一天只能改一次或不能为空"},
    {9, "loginMsg9", "昵称过长(限制长度为10个字符)"},
    {10, "loginMsg10", "您已被管理员列为黑名单不允许修改"},
    {11, "loginMsg11", "行情网关已经关闭"},
    {12, "loginMsg12", "交易网关已经关闭"},
    {13, "loginMsg13", "行情网关验证失败"},
    {14, "loginMsg14", "交易网关验证失败"},
    {15, "loginMsg15", "行情服务器已经关闭"},
    {16, nullptr, "模拟交易服务器已经关闭"},
    {17, "loginMsg17", "用户不存在"},
    {18, "loginMsg18", "二维码无效"},
    {19, "loginMsg19", "数据库繁忙"},
    {20, "loginMsg20", "旧密码错误"},
    {21, "loginMsg21", "注册成功，但昵称设置失败"},
    {22, "loginMsg22", "未知错误"},
    {23, "loginMsg23", "工商交易服务器已关闭"},
    {401, "loginMsg401", "授权失败"},
    {402, "loginMsg22", "未知错误"},
    {403, "loginMsg20", "旧密码错误"},
    {404, "loginMsg404", "没有该数据"},
    {405, "loginMsg22", "未知错误"},
    {406, "loginMsg406", "第三方账号已被绑定"},
    {407, "loginMsg407", "已绑定过第三方账号"},
    {408, "loginMsg408", "验证码错误"},
    {409, "loginMsg2", "账号或密码错误"},
    {500, "loginMsg500", "网络异常"},
    {502, "loginMsg502", "无法连接服务器"},
    {507, "loginMsg507", "您的操作过于频繁，请休息片刻再继续吧！"},
}};

constexpr int kUnknownCode = 22;
constexpr int kMissingCode = 402;
// What a login reply that names no quote gateway reports.
constexpr int kNoGatewayCode = 11;

constexpr const char* kDefaultDebugLogin = "https://login-test.quillon.example/";

// Texts of one-byte-per-character fields hold the bytes as they travelled.
std::string bytesOf(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fieldOf(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString textOf(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A message whose characters are the UTF-8 bytes of the real text is decoded once more; any
// other message is already the text.
std::string redecodeUtf8(const std::string& message) {
    const QString text = QString::fromStdString(message);
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return message;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text.toLatin1());
    if (decoder.hasError()) return message;
    return decoded.toStdString();
}

std::string configText(std::string_view key) {
    return Config::GetInstance().getString(key);
}

MsgPacket readerOf(std::vector<std::uint8_t> body) {
    MsgPacket reply;
    reply.initWithResponse(std::move(body), true);
    return reply;
}

}  // namespace

// ---- Addresses and result texts ----

std::string HandleMsg::GetLoginUrl(const std::string& path) {
    if (IsDebugServer())
        return Config::GetInstance().getString(kDebugLoginKey, kDefaultDebugLogin) + path;
    return configText("Login") + path;
}

std::string HandleMsg::GetUserDataUrl(const std::string& path) {
    return configText("Userdata") + path;
}

bool HandleMsg::IsDebugServer() {
    return GlobalStartup::isDebugServer();
}

std::string HandleMsg::loginErrTip(int code) {
    const bool unknown =
        (code >= 24 && code <= 400) || (code > 409 && code != 500 && code != 502 && code != 507);
    const int key = unknown ? kUnknownCode : code;
    const auto shown = [](const LoginText& row) {
        return row.key ? S().lookup(row.key, QString::fromUtf8(row.text)).toStdString()
                       : std::string(row.text);
    };
    for (const LoginText& row : kLoginTexts)
        if (row.code == key) return shown(row);
    for (const LoginText& row : kLoginTexts)
        if (row.code == kMissingCode) return shown(row);
    return {};
}

void HandleMsg::showLoginErrTip(int code) {
    GlobalDialogs::ShowError(loginErrTip(code));
}

std::string HandleMsg::getLoginErrMsg(const std::string& text) {
    const Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return {};
    if (const auto status = value.find("status"); status != value.end() && *status == 0) return {};
    const auto message = value.find("message");
    if (message == value.end() || !message->is_string()) return {};
    const std::string& raw = message->get_ref<const std::string&>();
    if (raw.empty()) return {};
    return redecodeUtf8(raw);
}

bool HandleMsg::showLoginErrMsg(const std::string& text) {
    const std::string message = getLoginErrMsg(text);
    if (message.empty()) return false;
    GlobalDialogs::ShowError(message);
    return true;
}

void HandleMsg::_showError(const std::string& text, int code) {
    if (!showLoginErrMsg(text)) showLoginErrTip(code);
}

// ---- HTTP login family ----

MsgPacket HandleMsg::buildLoginBody(const std::string& account, const std::string& password,
                                    const std::string& countryCode, int visitor) {
    MsgPacket body;
    body.writeInt8(PlatformData::GetPlatformType());
    body.writeString(textOf(account));
    body.writeString(textOf(Utils::MD5(password)));
    body.writeString(textOf(PlatformData::GetPlatformString()));
    body.writeString(textOf(PlatformData::strUUID()));
    body.writeString(textOf(configText("AppShortVersion")));
    body.writeUint8(visitor == 1 ? 1 : 0);
    body.writeUint8(1);
    body.writeUint32(0);
    body.writeString(textOf(countryCode));
    return body;
}

MsgPacket HandleMsg::buildTokenLoginBody(const std::string& token) {
    MsgPacket body;
    body.writeInt8(PlatformData::GetPlatformType());
    body.writeString(textOf(token));
    body.writeString(QString());
    body.writeString(textOf(PlatformData::GetPlatformString()));
    body.writeString(textOf(PlatformData::strUUID()));
    body.writeString(textOf(configText("AppShortVersion")));
    body.writeUint8(0);
    body.writeUint8(1);
    return body;
}

MsgPacket HandleMsg::buildFastRegisterBody() {
    MsgPacket body;
    body.writeInt8(0);
    body.writeString(textOf(PlatformData::GetPlatformString()));
    body.writeString(textOf(PlatformData::strUUID()));
    return body;
}

MsgPacket HandleMsg::buildRegisterBody(const std::string& account, const std::string& password,
                                       const std::string& code, const std::string& areaCode) {
    MsgPacket body;
    body.writeInt8(0);
    body.writeString(textOf(account));
    body.writeString(textOf(Utils::MD5(password)));
    body.writeString(QString());
    body.writeString(textOf(code));
    body.writeString(textOf(PlatformData::GetPlatformString()));
    body.writeString(textOf(PlatformData::strUUID()));
    body.writeString(textOf(areaCode));
    return body;
}

void HandleMsg::requestLogin(const std::string& account, const std::string& password,
                             const std::string& countryCode, int visitor) {
    LogUtils::i("request Login");
    StartTiming::begin("login-http");
    UserData& user = UserData::GetInstance();
    user.setAccount(account);
    user.setPassword(password);
    user.setCountryCode(countryCode);
    user.clearToken();
    MsgPacket body = buildLoginBody(account, password, countryCode, visitor);
    body.randEncryption();
    NetClient::PostMsg(
        GetLoginUrl("login"), 0, body,
        [](int tag, const HttpResponse& response) {
            HandleMsg::GetInstance().handleLogin(tag, static_cast<int>(response.statusCode),
                                                 response.bodyBytes);
        },
        PostMsgOptions{.errorCallback = [] { post(topics::kLoginNetError); }, .repeat = false});
}

void HandleMsg::requestLoginByToken(const std::string& token) {
    LogUtils::i("request Login By Token");
    StartTiming::begin("login-http");
    MsgPacket body = buildTokenLoginBody(token);
    body.randEncryption();
    NetClient::PostMsg(
        GetLoginUrl("tokenLogin"), 1, body,
        [](int tag, const HttpResponse& response) {
            HandleMsg::GetInstance().handleLogin(tag, static_cast<int>(response.statusCode),
                                                 response.bodyBytes);
        },
        PostMsgOptions{.errorCallback = [] { post(topics::kLoginNetError); }, .repeat = true});
}

void HandleMsg::requestFastRegister() {
    LogUtils::i("request Fast Register");
    MsgPacket body = buildFastRegisterBody();
    body.randEncryption();
    NetClient::PostMsg(
        GetLoginUrl("fast-register"), 0, body,
        [](int, const HttpResponse& response) {
            HandleMsg::GetInstance().handleFastRegister(static_cast<int>(response.statusCode),
                                                        response.bodyBytes);
        },
        // The visitor login waits for this registration: a lost one ends it at once.
        PostMsgOptions{.errorCallback = [] { post(topics::kLoginNetError); }, .repeat = true});
}

void HandleMsg::requestRegister(const std::string& account, const std::string& password,
                                const std::string& code, const std::string& areaCode) {
    MsgPacket body = buildRegisterBody(account, password, code, areaCode);
    body.randEncryption();
    NetClient::PostMsg(GetLoginUrl("register"), 0, body, [](int, const HttpResponse& response) {
        HandleMsg::GetInstance().handleRegister(static_cast<int>(response.statusCode),
                                                response.bodyBytes);
    });
}

void HandleMsg::handleLogin(int tag, int httpStatus, std::vector<std::uint8_t> body) {
    StartTiming::end("login-http");
    if (httpStatus != 200) return;
    MsgPacket reply = readerOf(std::move(body));
    const int status = static_cast<int>(reply.readInt16());
    LogUtils::i("handle Login " + std::to_string(status));
    if (status == 1 || status == 16) {
        // The stores, the saved account and what the login's listeners build (the home page).
        const auto accepting = StartTiming::Clock::now();
        _acceptLogin(reply);
        StartTiming::part("login-accept", accepting);
        return;
    }
    if (tag == 1) {
        LogUtils::e("token login faile, " + std::to_string(status));
        post(topics::kLoginExpire);
        return;
    }
    const std::string error = bytesOf(reply.readString());
    _showError(error, status);
    post(topics::kLoginFail, error);
    UserData& user = UserData::GetInstance();
    user.setLoginFailTime(user.getLoginFailTime() + 1);
}

void HandleMsg::_acceptLogin(MsgPacket& reply) {
    const auto guestId = reply.readUint32();
    const auto userId = reply.readUint32();
    m_strSession = bytesOf(reply.readString());
    m_strGatewayIp = bytesOf(reply.readString());
    m_iGatewayPort = static_cast<int>(reply.readUint16());
    m_strTradeToken = bytesOf(reply.readString());
    m_strTradeIp = bytesOf(reply.readString());
    m_iTradePort = static_cast<int>(reply.readUint16());
    const bool visitor = reply.readInt8() == 1;
    const std::string token = bytesOf(reply.readString());
    const std::string headUrl = bytesOf(reply.readString());
    // The name's characters are its UTF-8 bytes.
    const std::string userName = bytesOf(reply.readString());
    const int vipType = static_cast<int>(reply.readInt8());
    const int vipLevel = static_cast<int>(reply.readInt32());
    const std::string vipExpiration = bytesOf(reply.readString());

    if (m_strGatewayIp.empty() || m_iGatewayPort == 0) {
        // Nothing to connect to: the login page must hear that the login went nowhere.
        LogUtils::e("login reply names no quote gateway");
        const std::string text = loginErrTip(kNoGatewayCode);
        GlobalDialogs::ShowError(text);
        post(topics::kLoginFail, text);
        return;
    }

    // A login of another user or visitor ends the one signed in, before the new one's brokers
    // and books come in.
    AccountScope::GetInstance().signedIn(
        fmt::format("{}:{}:{}", visitor ? "visitor" : "user", userId, guestId));

    try {
        const std::string futuToken = bytesOf(reply.readString());
        const auto brokers = reply.readUint16();
        FuturesManager& futures = FuturesManager::GetInstance();
        for (std::int64_t i = 0; i < brokers; ++i) {
            const std::string brokerId = bytesOf(reply.readString());
            const std::string address = bytesOf(reply.readString());
            const int port = static_cast<int>(reply.readUint16());
            futures.addBrokerData(brokerId, address, port, futuToken);
        }
    } catch (const std::exception& error) {
        // The broker list is an extra; a damaged one leaves the brokers read so far.
        LogUtils::e(std::string("login reply: broker list unreadable: ") + error.what());
    }

    UserData& user = UserData::GetInstance();
    user.setIsVisitor(visitor);
    user.setGuestID(guestId);
    user.setUserID(userId);
    user.setToken(token);
    user.setHeadUrl(headUrl);
    user.setUserName(userName);
    user.setIsVip(vipType == 1);
    user.setIsSuper(vipType == 2);
    user.setVipType(vipType);
    user.setVipLevel(vipLevel);
    user.setVipExpiration(vipExpiration);
    user.setLoginFailTime(0);
    LogUtils::i("login " + std::to_string(guestId) + ", " + std::to_string(userId));
    if (visitor)
        user.saveFastAccountPsd();
    else
        user.saveAccountPsd();
    TradeLog::Init();
    connectGateway();
    post(topics::kLoginSuccess);
}

void HandleMsg::handleFastRegister(int httpStatus, std::vector<std::uint8_t> body) {
    if (httpStatus != 200) {
        LogUtils::e("fast register: HTTP status " + std::to_string(httpStatus));
        post(topics::kLoginNetError);
        return;
    }
    MsgPacket reply = readerOf(std::move(body));
    const int status = static_cast<int>(reply.readInt16());
    if (status == 1) {
        const std::string account = bytesOf(reply.readString());
        const std::string password = bytesOf(reply.readString());
        requestLogin(account, password, "", 1);
        return;
    }
    _showError(bytesOf(reply.readString()), status);
    EventDispatch::GetInstance().dispatch(events::kFastRegister, status);
}

void HandleMsg::handleRegister(int httpStatus, std::vector<std::uint8_t> body) {
    if (httpStatus != 200) return;
    MsgPacket reply = readerOf(std::move(body));
    int status = static_cast<int>(reply.readInt16());
    if (status == 200) status = 1;
    std::string message;
    if (status != 1) {
        message = bytesOf(reply.readString());
        _showError(message, status);
    }
    post(topics::kRegister, Json{{"flag", status}, {"msg", message}});
}

// ---- The quote and user gateway ----

void HandleMsg::buildGatewayMsg(MsgPacket& packet) const {
    const UserData& user = UserData::GetInstance();
    packet.writeString(fieldOf(m_strSession.value_or(std::string())));
    packet.writeInt8(PlatformData::GetPlatformType());
    packet.writeString(QString());
    packet.writeString(textOf(PlatformData::strUUID()));
    packet.writeUint32(Config::GetInstance().getInt("UpdateVersion"));
    packet.writeUint32(m_iClientRandom);
    // Both constants are the gateway's own.
    packet.writeInt64(122);
    packet.writeUint32(user.getUserID().value_or(0));
    packet.writeUint32(user.getGuestID().value_or(0));
    packet.writeUint8(2);
}

bool HandleMsg::sendGatewayPacket() {
    LogUtils::i("sendGatewayPacket");
    StartTiming::end("gateway-connect");
    StartTiming::begin("gateway-login");
    MsgPacket packet;
    packet.initSendMsg(opcodes::kLoginGateway);
    buildGatewayMsg(packet);
    return SocketHelper::sendMsgPacket(packet);
}

bool HandleMsg::requestLoginElseWhere(bool loginHere) {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kLoginElseWhere);
    packet.writeInt8(loginHere ? 1 : 0);
    buildGatewayMsg(packet);
    return SocketHelper::sendMsgPacket(packet);
}

bool HandleMsg::requestSetUserFutuTradeFlag() {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kTradeFlag);
    packet.writeUint32(1);
    packet.writeUint8(7);
    return SocketHelper::sendMsgPacket(packet);
}

bool HandleMsg::requestSetUserIcbcmTradeFlag() {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kTradeFlag);
    packet.writeUint32(2);
    packet.writeUint8(6);
    packet.writeUint8(4);
    return SocketHelper::sendMsgPacket(packet);
}

void HandleMsg::handleQuoteSocketEvent(MsgPacket& packet) {
    const int status = static_cast<int>(packet.readUint16());
    LogUtils::i("quote socket state:" + std::to_string(status));
    switch (status) {
        case 1: {
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connected;
            MsgPacket key;
            constexpr std::array<std::uint8_t, 3> kKeyRequest{'K', 'E', 'Y'};
            key.writeBytes(kKeyRequest);
            SocketHelper::sendMsgPacket(key);
            break;
        }
        case 2:
            sendGatewayPacket();
            break;
        case 4:
            post(topics::kNetDisconnect, false);
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_close;
            break;
        case 5:
            // The gateway cannot be reached: the screens must not look live. The time-out
            // repeats every 5 s while the library retries, so only the first one is told.
            if (SocketHelper::m_eQuoteSocketState() != SocketState::eSocketState_close)
                post(topics::kNetDisconnect, false);
            SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_close;
            break;
        default:
            break;
    }
}

void HandleMsg::handleLoginGateway(MsgPacket& packet) {
    const int result = static_cast<int>(packet.readInt16());
    LogUtils::i("handleLoginGateway " + std::to_string(result));
    StartTiming::end("gateway-login");
    if (result == 1) {
        LogUtils::i("login gateway success");
        StockData::GetInstance().downloadFile();
        post(topics::kNetConnectSuccess);
        return;
    }
    showLoginErrTip(result);
    post(topics::kLoginGatewayFail, result);
}

void HandleMsg::handleLoginElseWhere(MsgPacket&) {
    post(topics::kLoginElseWhere);
}

void HandleMsg::handleDisconnect(MsgPacket& packet) {
    post(topics::kDisconnect, static_cast<int>(packet.readUint16()));
}

void HandleMsg::handleUpdateSymbolList(MsgPacket&) {
    StockData::GetInstance().updateConfig(true);
}

// ---- Connects ----

void HandleMsg::connectGateway() {
    SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
    SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
    SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connecting;
    StartTiming::begin("gateway-connect");
    m_bIpv6 = TargetPlatform::GetInstance().isIOS() && checkIPV6();
    const std::string& host = m_bIpv6 ? *m_strIpv6 : m_strGatewayIp;
    SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, host, m_iGatewayPort,
                                     ProxyData::GetInstance().socketProxy());
}

void HandleMsg::connectTradeGateway() {
    const std::string host = m_bIpv6 ? m_strIpv6.value_or("") : m_strTradeIp.value_or("");
    HandleTradeMsg::GetInstance().connectTradeGateway(host, m_iTradePort,
                                                      m_strTradeToken.value_or(""));
}

void HandleMsg::connectFutuGateway(const std::string& address, int port, const std::string& token,
                                   const std::string& /*webAddress*/) {
    resetFutuIP2Web();
    HandleFuturesMetalMsg::GetInstance().connectTradeGateway(address, port, token);
}

void HandleMsg::resetFutuIP2Web() {
    m_strFutuWebIp.clear();
}

bool HandleMsg::checkIPV6() {
    m_strIpv6 = std::string();
    const std::string address = configText("Ipv6");
    if (address.find(':') == std::string::npos) return false;
    m_strIpv6 = address;
    return true;
}

void HandleMsg::clear() {
    m_iTradePort = 0;
    m_strTradeToken = std::string();
    m_strTradeIp = std::string();
}

void HandleMsg::requestBindFutu() {
    HttpHeaders headers = Apis::myHttpHeaders();
    headers.set("x-version", "1.1.0");
    const auto userId = UserData::GetInstance().getUserID().value_or(0);
    const std::string url = configText("bindFut") + "?userid=" + std::to_string(userId);
    auto take = [](int, const HttpResponse& response) {
        if (response.statusCode != 200) return;
        const Json reply = Json::parse(response.body(), nullptr, /*allow_exceptions=*/false);
        if (!reply.is_object()) {
            LogUtils::e("requestBindFutu: the reply is not a JSON object");
            return;
        }
        const auto bound = reply.find("isbind");
        post(topics::kUpdateBindFut, bound != reply.end() && *bound == 1);
    };
    NetClient::GetWithHeader(url, 0, std::move(headers), forAccount(std::move(take)));
}

}  // namespace quillon
