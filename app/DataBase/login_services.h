#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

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

// What the login road and the account managers ask of the parts above this library or built
// later. Each window wires them in once: the network base (HTTP client, message handler, usage
// log) through Apis::installAccountServices; the trading calendars, the home page and the slide
// verification by their own subsystems when they start. An empty hook is logged and skipped.
struct LoginServices : engine::Singleton<LoginServices> {
    using HttpDone = std::function<void(const AccountReply&)>;

    // ---- Network base ----
    // `done` is called for a response of any status; after a transport failure (the client
    // logs it) it is not called.
    std::function<void(AccountRequest request, HttpDone done)> http;
    // The HTTP login family: account login (kind 0 account, 1 visitor), token login, visitor
    // registration and the answer to the push-out question.
    std::function<void(const std::string& account, const std::string& password,
                       const std::string& countryCode, int visitor)>
        requestLogin;
    std::function<void(const std::string& token)> requestLoginByToken;
    std::function<void()> requestFastRegister;
    std::function<void(bool loginHere)> requestLoginElseWhere;
    // The message of a JSON login error text (status not 0), decoded; empty otherwise.
    std::function<std::string(const std::string& text)> loginErrMsg;
    // The fixed result text of a login or gateway code.
    std::function<std::string(int code)> loginErrTip;
    // The application's identifier at the JSON services.
    std::function<std::string()> appId;
    // One click usage event of the login page on the given object.
    std::function<void(const std::string& object)> sendLoginClick;

    // ---- Trading calendars ----
    // How many of the three calendar downloads have been stored, and their start.
    std::function<int()> calendarFinished;
    std::function<void()> startCalendarDownloads;

    // ---- Main window shell ----
    // Replaces every route by the home page.
    std::function<void()> pushHomePage;
    std::function<bool()> homePageBuilt;
    // Saves the home page before the process closes; calls `done` once it has.
    std::function<void(std::function<void()> done)> closeToSave;
    std::function<void()> saveWindowPos;
    std::function<SavedWindowGeometry()> savedGeometry;
    // Ends the process (the default: GlobalStartup::closeMainWindow).
    std::function<void()> closeMainWindow;
    // The slide verification; `solved` runs once the puzzle is solved.
    std::function<void(std::function<void()> solved)> openSlideVerify;
    // The hot-search list's reader of an accepted hot-search reply body.
    std::function<void(const std::string& body)> hotSearchReceived;

    // Sends through `http`; `done` is dropped once `owner` is gone.
    void send(AccountRequest request, std::weak_ptr<const void> owner, HttpDone done) const;
};

}  // namespace quillon
