#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

// The password as every account form sends it: without blanks around it. Registration, reset
// and login share this rule, so a password stored with blanks around it cannot lock its owner
// out.
std::string passwordAsSent(const std::string& typed);

// One HTTP exchange of the account managers: the login road's configuration download, the
// user-centre and user-info requests and the ranking pages.
struct AccountRequest {
    enum class Method { get, post };
    Method method = Method::get;
    std::string url;
    // Sent in this order, as given (no headers are added).
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Handed to the HTTP client unchanged.
    int tag = 0;
};

// A response of any status.
struct AccountReply {
    int status = 0;
    std::string body;
};

// Where a saved main-window geometry is kept (the home page's size listener): zero sizes and
// -9999 positions when unknown, maximised when unknown.
struct SavedWindowGeometry {
    double width = 0;
    double height = 0;
    double left = -9999;
    double top = -9999;
    bool maximized = true;
};

// The network base of the login road and the account managers: the HTTP client, the message
// handler's login family and the usage log. Installed by the window's composition root.
class AccountNetwork {
  public:
    static constexpr const char* kPortName = "AccountNetwork";
    using HttpDone = std::function<void(const AccountReply&)>;
    virtual ~AccountNetwork() = default;

    // `done` is called for a response of any status; after a transport failure (the client
    // logs it) it is not called.
    virtual void http(AccountRequest request, HttpDone done) = 0;
    // The HTTP login family: account login (kind 0 account, 1 visitor), token login, visitor
    // registration and the answer to the push-out question.
    virtual void requestLogin(const std::string& account, const std::string& password,
                              const std::string& countryCode, int visitor) = 0;
    virtual void requestLoginByToken(const std::string& token) = 0;
    virtual void requestFastRegister() = 0;
    virtual void requestLoginElseWhere(bool loginHere) = 0;
    // The message of a JSON login error text (status not 0), decoded; empty otherwise.
    virtual std::string loginErrMsg(const std::string& text) = 0;
    // The fixed result text of a login or gateway code.
    virtual std::string loginErrTip(int code) = 0;
    // The application's identifier at the JSON services.
    virtual std::string appId() = 0;
    // One click usage event of the login page on the given object.
    virtual void sendLoginClick(const std::string& object) = 0;
};

// The main window's shell as the login road sees it.
class MainWindowShell {
  public:
    static constexpr const char* kPortName = "MainWindowShell";
    virtual ~MainWindowShell() = default;

    // Replaces every route by the home page.
    virtual void pushHomePage() = 0;
    virtual bool homePageBuilt() = 0;
    // Saves the home page before the process closes; calls `done` once it has.
    virtual void closeToSave(std::function<void()> done) = 0;
    virtual void saveWindowPos() = 0;
    virtual SavedWindowGeometry savedGeometry() = 0;
    // Ends the process.
    virtual void closeMainWindow() = 0;
};

// The slide puzzle asked for before a login after repeated refusals.
class SlideVerification {
  public:
    static constexpr const char* kPortName = "SlideVerification";
    virtual ~SlideVerification() = default;
    // `solved` runs once the puzzle is solved.
    virtual void openSlideVerify(std::function<void()> solved) = 0;
};

// The trading calendars' downloads of the main window's login.
class TradingCalendars {
  public:
    static constexpr const char* kPortName = "TradingCalendars";
    virtual ~TradingCalendars() = default;
    // How many of the three calendar downloads have been stored.
    virtual int calendarFinished() = 0;
    virtual void startCalendarDownloads() = 0;
};

// The hot-search list's reader of an accepted hot-search reply body; its list installs this.
class HotSearchReader {
  public:
    static constexpr const char* kPortName = "HotSearchReader";
    virtual ~HotSearchReader() = default;
    virtual void hotSearchReceived(const std::string& body) = 0;
};

// Sends through the window's AccountNetwork; `done` is dropped once `owner` is gone.
void sendAccountRequest(AccountRequest request, std::weak_ptr<const void> owner,
                        AccountNetwork::HttpDone done);

}  // namespace quillon
