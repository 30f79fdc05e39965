#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

namespace quillon::sandbox {

// The login service: password login, token login, visitor registration and registration over
// scrambled binary bodies, with the accounts in memory. A login reply names the gateways it was
// told about.
class LoginService {
  public:
    struct Settings {
        // The paths hang below this prefix ("/login/login", "/login/tokenLogin", ...).
        std::string prefix = "/login/";
        // The code a registration must carry (no SMS is ever sent).
        std::string verificationCode = "246810";
        // An account that exists from the start.
        std::string demoAccount = "13800000000";
        std::string demoPassword = "demo1234";
        // A second account from the start, with simulated accounts of its own on the trade
        // gateway, for one user signing in after another.
        std::string secondAccount = "13700001111";
        std::string secondPassword = "demo5678";
        // Signs the gateway sessions the logins give out, so that a sandbox started again
        // still knows the sessions of the one before it, as a real gateway would.
        std::string sessionSecret = "sandbox-session";
    };

    struct Broker {
        std::string brokerId;
        std::string host;
        std::uint16_t port = 0;
    };

    // A login the service answers with a failure instead.
    struct Fault {
        std::int16_t status = 2;
        // The error text; a JSON object {"status", "message"} as a rule.
        std::string errorText;
        // When not 200, the reply is only this HTTP status with an empty body.
        int httpStatus = 200;
    };

    // One request as it arrived, and its body unscrambled.
    struct Request {
        std::string path;  // "login", "tokenLogin", "fast-register" or "register"
        std::vector<std::uint8_t> wireBody;
        std::vector<std::uint8_t> plainBody;
    };

    LoginService();
    explicit LoginService(Settings settings);

    // Adds the four routes; call before the server starts.
    void mount(httplib::Server& server);

    void setGateway(std::string host, std::uint16_t port);
    void setTradeGateway(std::string host, std::uint16_t port, std::string token);
    void setBrokers(std::string futuresToken, std::vector<Broker> brokers);
    // The next login or token login fails as given (one reply).
    void failNextLogin(Fault fault);

    // Adds or replaces a registered account.
    void addAccount(const std::string& account, const std::string& password);
    // The token the last successful login of the account got.
    std::optional<std::string> tokenOf(const std::string& account) const;
    // The account store every service shares: whom a session token belongs to, and the MD5
    // digest of an account's password, read and set (false: no such account).
    std::optional<std::string> accountOfToken(const std::string& token) const;
    // The account (a phone number, or a visitor's name) of a user id.
    std::optional<std::string> accountOfUser(std::uint64_t userId) const;
    // The user id of a registered account or a visitor's name.
    std::optional<std::uint32_t> userOfAccount(const std::string& account) const;
    std::optional<std::string> passwordMd5Of(const std::string& account) const;
    // The display name of a registered account; none for a visitor or an unknown account.
    std::optional<std::string> userNameOf(const std::string& account) const;
    // Whether a login reply gave out this gateway session with these user and guest ids; a
    // sandbox started again with the same secret still knows it.
    bool issuedSession(const std::string& session, std::uint32_t userId,
                       std::uint32_t guestId) const;
    bool setPasswordMd5(const std::string& account, const std::string& passwordMd5);
    // The user id a trade token of a login reply was given to: the trade gateway's own token
    // is the demo account's (visitors share it too); every other account gets one of its own.
    std::optional<std::uint32_t> userOfTradeToken(const std::string& token) const;
    // The same for the futures gateway's token.
    std::optional<std::uint32_t> userOfFuturesToken(const std::string& token) const;

    std::vector<Request> received() const;
    std::size_t count(std::string_view path) const;
    const Settings& settings() const { return settings_; }

  private:
    struct Account {
        std::string account;
        std::string passwordMd5;
        std::uint32_t userId = 0;
        std::uint32_t guestId = 0;
        bool visitor = false;
        std::string userName;
        std::string token;
        std::string tradeToken;    // empty: the trade gateway's own token
        std::string futuresToken;  // empty: the futures gateway's own token
    };

    void handle(const std::string& path, const httplib::Request& request,
                httplib::Response& response);
    std::vector<std::uint8_t> login(std::span<const std::uint8_t> body, bool byToken, int& http);
    std::vector<std::uint8_t> fastRegister(std::span<const std::uint8_t> body, int& http);
    std::vector<std::uint8_t> registerAccount(std::span<const std::uint8_t> body, int& http);
    std::vector<std::uint8_t> loginReply(Account& account);
    // The gateway's own token for the demo account and visitors, else one of the account's own
    // in `held`, made at its first login.
    const std::string& tokenOf(Account& account, const std::string& own, std::string& held);
    std::optional<std::uint32_t> userOfToken(const std::string& token, const std::string& own,
                                             std::string Account::*held) const;
    std::string randomHex(std::size_t digits);
    // The signature half of a session: the nonce, the ids and the secret, digested.
    std::string sessionSignature(std::string_view nonce, std::uint32_t userId,
                                 std::uint32_t guestId) const;
    Account* find(const std::string& account);

    const Settings settings_;
    mutable std::mutex mutex_;
    std::mt19937_64 random_;
    std::map<std::string, Account> accounts_;
    std::uint32_t nextUserId_ = 100001;
    std::uint32_t nextGuestId_ = 500001;
    std::string gatewayHost_ = "127.0.0.1";
    std::uint16_t gatewayPort_ = 0;
    std::string tradeHost_ = "127.0.0.1";
    std::uint16_t tradePort_ = 0;
    std::string tradeToken_;
    std::string futuresToken_;
    std::vector<Broker> brokers_;
    std::optional<Fault> fault_;
    std::vector<Request> received_;
};

// The error text of a failed login-family reply.
std::string loginErrorText(int status, std::string_view message);

}  // namespace quillon::sandbox
