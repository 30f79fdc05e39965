/*
 * Answers the login routes over scrambled binary bodies and keeps the accounts behind them in
 * memory. A request enters through handle(), which unscrambles and records it, passes it to
 * login(), fastRegister() or registerAccount(), and scrambles the reply. A successful login stores
 * a new token in the account, which the public lookups then resolve for other services. One mutex
 * guards all of this state and is not recursive: public methods that touch it lock it, while the
 * private handlers and find() expect handle() or another caller to hold it already.
 */
#include "sandbox/services/http/login_service.h"

#include <nlohmann/json.hpp>

#include "sandbox/services/body.h"
#include "sandbox/services/http/digest.h"

namespace quillon::sandbox {
namespace {

constexpr const char* kBinary = "application/octet-stream";
// Each half of a gateway session: the random part and its signature.
constexpr std::size_t kSessionHalf = 8;
// For bodies that cannot be parsed. A refused login or registration goes out as HTTP 200 instead,
// with its status inside the body.
constexpr int kBadRequest = 400;

// The fields a request body carries; a body with fewer or more is refused.
struct LoginBody {
    std::uint64_t platformType = 0;
    std::string account;  // or the token of a token login
    std::string secret;   // MD5 of the password; empty for a token login
    std::string platformName;
    std::string deviceId;
    std::string version;
    std::uint64_t visitor = 0;
};

// The order of the reads is the wire format. They are not checked one by one: a short body shows
// in ok() and a long one in remaining(), both tested at the end, along with the marker that must
// be 1.
std::optional<LoginBody> readLogin(std::span<const std::uint8_t> plain, bool byToken) {
    BodyReader r(plain);
    LoginBody b;
    b.platformType = r.u8();
    b.account = r.str();
    b.secret = r.str();
    b.platformName = r.str();
    b.deviceId = r.str();
    b.version = r.str();
    b.visitor = r.u8();
    const std::uint64_t one = r.u8();
    // Only a password login ends with these two fields. Reading its body as a token login would
    // leave bytes over and refuse it.
    if (!byToken) {
        r.u32();
        r.str();  // country code
    }
    if (!r.ok() || r.remaining() != 0 || one != 1) return std::nullopt;
    return b;
}

// The writer takes unsigned words, so the cast carries a negative status as its two's complement:
// -1 is written as 65535.
std::vector<std::uint8_t> failure(std::int16_t status, std::string_view text) {
    BodyWriter w;
    w.u16(static_cast<std::uint16_t>(status)).str(text);
    return w.take();
}

}  // namespace

// ordered_json keeps the insertion order, giving {"status":2,"message":"..."}. dump() throws on
// text that is not valid UTF-8.
std::string loginErrorText(int status, std::string_view message) {
    nlohmann::ordered_json error;
    error["status"] = status;
    error["message"] = std::string(message);
    return error.dump();
}

LoginService::LoginService() : LoginService(Settings{}) {}

// The body reads settings_ because the parameter has been moved from. With two different accounts,
// the demo account gets user id 100001 and the second 100002.
LoginService::LoginService(Settings settings)
    : settings_(std::move(settings)), random_(std::random_device{}()) {
    addAccount(settings_.demoAccount, settings_.demoPassword);
    addAccount(settings_.secondAccount, settings_.secondPassword);
}

void LoginService::mount(httplib::Server& server) {
    for (const char* path : {"login", "tokenLogin", "fast-register", "register"}) {
        // Prefix and name are joined as they are, so the prefix has to bring its own closing
        // slash: "/login/" and "login" make "/login/login".
        server.Post(settings_.prefix + path,
                    [this, name = std::string(path)](const httplib::Request& request,
                                                     httplib::Response& response) {
                        handle(name, request, response);
                    });
    }
}

void LoginService::setGateway(std::string host, std::uint16_t port) {
    std::lock_guard lock(mutex_);
    gatewayHost_ = std::move(host);
    gatewayPort_ = port;
}

// A new token counts at once for the demo account and visitors. Other accounts keep the one made
// at their first login, even if it was built from an earlier gateway token.
void LoginService::setTradeGateway(std::string host, std::uint16_t port, std::string token) {
    std::lock_guard lock(mutex_);
    tradeHost_ = std::move(host);
    tradePort_ = port;
    tradeToken_ = std::move(token);
}

void LoginService::setBrokers(std::string futuresToken, std::vector<Broker> brokers) {
    std::lock_guard lock(mutex_);
    futuresToken_ = std::move(futuresToken);
    brokers_ = std::move(brokers);
}

// Only one fault is kept; a second call before the next login replaces the first.
void LoginService::failNextLogin(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
}

// An existing account keeps its user id and its session token, so replacing the password does not
// sign it out. User id 0 marks an entry that has none yet.
void LoginService::addAccount(const std::string& account, const std::string& password) {
    std::lock_guard lock(mutex_);
    Account& a = accounts_[account];
    a.account = account;
    a.passwordMd5 = md5Hex(password);
    if (a.userId == 0) a.userId = nextUserId_++;
    // The last four characters, or the whole name if shorter: "13800000000" becomes "用户0000".
    a.userName = "用户" + account.substr(account.size() > 4 ? account.size() - 4 : 0);
}

std::optional<std::string> LoginService::tokenOf(const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(account);
    if (it == accounts_.end() || it->second.token.empty()) return std::nullopt;
    return it->second.token;
}

std::optional<std::string> LoginService::accountOfToken(const std::string& token) const {
    std::lock_guard lock(mutex_);
    // Accounts that never logged in hold an empty token, so an empty argument would match one of
    // them.
    if (token.empty()) return std::nullopt;
    for (const auto& [name, a] : accounts_)
        if (a.token == token) return name;
    return std::nullopt;
}

// Digests "nonce:userId:guestId:secret" and keeps the first eight hex digits. It reads only the
// constant settings, so it can be called with or without the mutex.
std::string LoginService::sessionSignature(std::string_view nonce, std::uint32_t userId,
                                           std::uint32_t guestId) const {
    const std::string text = std::string(nonce) + ":" + std::to_string(userId) + ":" +
                             std::to_string(guestId) + ":" + settings_.sessionSecret;
    return md5Hex(text).substr(0, kSessionHalf);
}

// Nothing is looked up: the signature is computed again from the first eight characters and
// compared with the last eight. Earlier sessions therefore stay valid after a new login, and a
// session presented with other ids fails.
bool LoginService::issuedSession(const std::string& session, std::uint32_t userId,
                                 std::uint32_t guestId) const {
    if (session.size() != 2 * kSessionHalf) return false;
    const std::string_view nonce = std::string_view(session).substr(0, kSessionHalf);
    return session.compare(kSessionHalf, kSessionHalf, sessionSignature(nonce, userId, guestId)) ==
           0;
}

std::optional<std::string> LoginService::accountOfUser(std::uint64_t userId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [name, a] : accounts_)
        if (a.userId == userId) return name;
    return std::nullopt;
}

// A visitor made by fastRegister() is found too, but yields 0, because its identity is the guest
// id.
std::optional<std::uint32_t> LoginService::userOfAccount(const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(account);
    if (it == accounts_.end()) return std::nullopt;
    return it->second.userId;
}

std::optional<std::string> LoginService::passwordMd5Of(const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(account);
    if (it == accounts_.end()) return std::nullopt;
    return it->second.passwordMd5;
}

std::optional<std::string> LoginService::userNameOf(const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(account);
    if (it == accounts_.end() || it->second.visitor || it->second.userName.empty())
        return std::nullopt;
    return it->second.userName;
}

// Takes the digest, not the password, and stores it unchanged. The current session token stays
// valid.
bool LoginService::setPasswordMd5(const std::string& account, const std::string& passwordMd5) {
    std::lock_guard lock(mutex_);
    Account* a = find(account);
    if (!a) return false;
    a->passwordMd5 = passwordMd5;
    return true;
}

// Returns a copy, so the caller can walk it while the server thread records more requests.
std::vector<LoginService::Request> LoginService::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// The path is the bare route name, "login" rather than "/login/login". Refused requests count as
// well, since handle() records before it parses.
std::size_t LoginService::count(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Request& r : received_)
        if (r.path == path) ++n;
    return n;
}

void LoginService::handle(const std::string& path, const httplib::Request& request,
                          httplib::Response& response) {
    const std::span<const std::uint8_t> wire(
        reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
    std::vector<std::uint8_t> plain = unscrambleBody(wire);
    // Held until the reply is sealed, because the handlers below, random_ and received_ all rely
    // on it.
    std::lock_guard lock(mutex_);
    received_.push_back({path, {wire.begin(), wire.end()}, plain});
    int http = 200;
    std::vector<std::uint8_t> reply;
    if (path == "login" || path == "tokenLogin") {
        reply = login(plain, path == "tokenLogin", http);
    } else if (path == "fast-register") {
        reply = fastRegister(plain, http);
    } else {
        reply = registerAccount(plain, http);
    }
    response.status = http;
    // Any other status leaves without a body, so whatever a handler returned is dropped.
    if (http != 200) return;
    // At most 999999999, which fits a positive 32-bit integer.
    const std::int32_t key = static_cast<std::int32_t>(random_() % 1000000000u);
    const std::vector<std::uint8_t> scrambled = scrambleBody(std::move(reply), key);
    response.set_content(std::string(scrambled.begin(), scrambled.end()), kBinary);
}

std::vector<std::uint8_t> LoginService::login(std::span<const std::uint8_t> plain, bool byToken,
                                              int& http) {
    const std::optional<LoginBody> body = readLogin(plain, byToken);
    if (!body) {
        http = kBadRequest;
        return {};
    }
    // Tested after parsing and before the credentials: a malformed body leaves the fault waiting,
    // while a well-formed login uses it up whether or not its password is right.
    if (fault_) {
        const Fault fault = std::move(*fault_);
        fault_.reset();
        http = fault.httpStatus;
        return failure(fault.status, fault.errorText);
    }
    Account* account = nullptr;
    if (byToken) {
        for (auto& [name, a] : accounts_)
            if (!body->account.empty() && a.token == body->account) account = &a;
        if (!account) return failure(2, loginErrorText(2, "登录已过期，请重新登录"));
    } else {
        account = find(body->account);
        // An unknown account and a wrong password get the same answer. The secret is compared as
        // MD5 text, exactly as sent.
        if (!account || account->passwordMd5 != body->secret)
            return failure(2, loginErrorText(2, "账号或密码错误"));
    }
    return loginReply(*account);
}

// Every success, by password or by token, replaces the session token, so the one used for a token
// login stops working with this reply.
std::vector<std::uint8_t> LoginService::loginReply(Account& account) {
    account.token = randomHex(32);
    // Sixteen characters, as before: a random half and its signature.
    const std::string nonce = randomHex(kSessionHalf);
    const std::string session = nonce + sessionSignature(nonce, account.userId, account.guestId);
    BodyWriter w;
    // The order of these calls is the wire format. The leading 1 means success, and the broker
    // count has to come last, directly before the entries it announces.
    w.u16(1)
        .u32(account.guestId)
        .u32(account.userId)
        .str(session)
        .str(gatewayHost_)
        .u16(gatewayPort_)
        .str(tokenOf(account, tradeToken_, account.tradeToken))
        .str(tradeHost_)
        .u16(tradePort_)
        .u8(account.visitor ? 1 : 0)
        .str(account.token)
        .str("")  // avatar address
        .str(account.userName)
        .u8(0)  // membership kind
        .u32(0)
        .str("")  // membership expiry
        .str(tokenOf(account, futuresToken_, account.futuresToken))
        .u16(brokers_.size());
    for (const Broker& broker : brokers_)
        w.str(broker.brokerId).str(broker.host).u16(broker.port);
    return w.take();
}

// Returns a reference to either `own` or `held`. An own token is the gateway's token, a dash and
// 16 hex digits, and is reused at later logins.
const std::string& LoginService::tokenOf(Account& account, const std::string& own,
                                         std::string& held) {
    if (account.visitor || account.account == settings_.demoAccount) return own;
    if (held.empty()) held = own + "-" + randomHex(16);
    return held;
}

// `held` selects which token field of the accounts is searched. The empty check comes first
// because both the gateway's token and an account's may still be empty. The shared token always
// resolves to the demo account, even when a visitor presents it.
std::optional<std::uint32_t> LoginService::userOfToken(const std::string& token,
                                                       const std::string& own,
                                                       std::string Account::*held) const {
    std::lock_guard lock(mutex_);
    if (token.empty()) return std::nullopt;
    if (token == own) {
        const auto demo = accounts_.find(settings_.demoAccount);
        return demo == accounts_.end() ? std::nullopt : std::optional(demo->second.userId);
    }
    for (const auto& [name, a] : accounts_)
        if (a.*held == token) return a.userId;
    return std::nullopt;
}

std::optional<std::uint32_t> LoginService::userOfTradeToken(const std::string& token) const {
    // The gateway token is passed by reference and read only once userOfToken() holds the mutex.
    return userOfToken(token, tradeToken_, &Account::tradeToken);
}

std::optional<std::uint32_t> LoginService::userOfFuturesToken(const std::string& token) const {
    return userOfToken(token, futuresToken_, &Account::futuresToken);
}

// Creates the account and replies with its name and clear password, the first being
// "visitor500001". Only the digest is stored, so the client must take the password from this reply
// to log in. No session token is given yet.
std::vector<std::uint8_t> LoginService::fastRegister(std::span<const std::uint8_t> plain,
                                                     int& http) {
    BodyReader r(plain);
    r.u8();
    r.str();  // platform name
    r.str();  // device id
    if (!r.ok() || r.remaining() != 0) {
        http = kBadRequest;
        return {};
    }
    const std::uint32_t guestId = nextGuestId_++;
    const std::string name = "visitor" + std::to_string(guestId);
    const std::string password = randomHex(12);
    Account& a = accounts_[name];
    a.account = name;
    a.passwordMd5 = md5Hex(password);
    a.guestId = guestId;
    a.visitor = true;
    a.userName = "游客" + std::to_string(guestId);
    BodyWriter w;
    w.u16(1).str(name).str(password);
    return w.take();
}

// Refusals go in order: malformed body or empty account, wrong code, account taken. The password
// arrives already digested and is stored as it is, whereas addAccount() digests a clear one.
std::vector<std::uint8_t> LoginService::registerAccount(std::span<const std::uint8_t> plain,
                                                        int& http) {
    BodyReader r(plain);
    r.u8();
    const std::string account = r.str();
    const std::string passwordMd5 = r.str();
    r.str();
    const std::string code = r.str();
    r.str();  // platform name
    r.str();  // device id
    r.str();  // area code
    if (!r.ok() || r.remaining() != 0 || account.empty()) {
        http = kBadRequest;
        return {};
    }
    if (code != settings_.verificationCode) return failure(4, loginErrorText(4, "短信验证码错误"));
    // Without this check, accounts_[account] below would return the existing entry and overwrite
    // its password and user id.
    if (find(account)) return failure(5, loginErrorText(5, "注册账号已存在"));
    Account& a = accounts_[account];
    a.account = account;
    a.passwordMd5 = passwordMd5;
    a.userId = nextUserId_++;
    a.userName = "用户" + account.substr(account.size() > 4 ? account.size() - 4 : 0);
    BodyWriter w;
    // Success is 200 here, inside the body, where login and visitor registration write 1.
    w.u16(200);
    return w.take();
}

// Draws from the shared engine once per digit, so the caller must hold the mutex.
std::string LoginService::randomHex(std::size_t digits) {
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < digits; ++i)
        text += kHex[random_() % 16];
    return text;
}

// The pointer stays valid while other accounts are added, as map nodes do not move, but what it
// points to may only be used under the mutex.
LoginService::Account* LoginService::find(const std::string& account) {
    const auto it = accounts_.find(account);
    return it == accounts_.end() ? nullptr : &it->second;
}

}  // namespace quillon::sandbox
