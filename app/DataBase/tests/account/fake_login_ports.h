/*
 * Lets a test replace single calls of the login code's ports while the rest keep working. One
 * object implements all five interfaces, and a replaceable call first tries its function in
 * LoginFakes, then the earlier port if one is kept, then a harmless default. The functions are
 * looked up at each call, so a test may set or change them after installing. Installation acts on
 * the current window's registry, so that window's scope must be open.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/DataBase/account/login_services.h"
#include "app/NetModule/apis.h"
#include "engine/core/ports.h"

namespace quillon::account_test {

// What a test puts in place of the login road's ports. An unset call goes to the port the
// window had before (the network base over the HTTP client when it had none); an unset shell
// call without one does what a shell without a home page does.
struct LoginFakes {
    std::function<void(AccountRequest, AccountNetwork::HttpDone)> http;
    std::function<void(const std::string&, const std::string&, const std::string&, int)>
        requestLogin;
    std::function<void(const std::string&)> requestLoginByToken;
    std::function<void()> requestFastRegister;
    std::function<void(bool)> requestLoginElseWhere;
    std::function<void(const std::string&)> sendLoginClick;
    std::function<void()> pushHomePage;
    std::function<bool()> homePageBuilt;
    std::function<void(std::function<void()>)> closeToSave;
    std::function<SavedWindowGeometry()> savedGeometry;
    std::function<void()> closeMainWindow;
    std::function<int()> calendarFinished;
    std::function<void()> startCalendarDownloads;
    std::function<void(std::function<void()>)> openSlideVerify;
    std::function<void(const std::string&)> hotSearchReceived;
};

// The network is called without a null check because network() supplies a substitute; the shell
// and the slide verification may be null and are checked at each use.
class FakeLoginPorts final : public AccountNetwork,
                             public MainWindowShell,
                             public TradingCalendars,
                             public SlideVerification,
                             public HotSearchReader {
  public:
    LoginFakes fakes;

    void http(AccountRequest request, HttpDone done) override {
        // The arguments are moved only in the branch that is taken, so the fallback still gets
        // them whole when no function is set.
        if (fakes.http) return fakes.http(std::move(request), std::move(done));
        real_->http(std::move(request), std::move(done));
    }
    void requestLogin(const std::string& a, const std::string& p, const std::string& c,
                      int v) override {
        if (fakes.requestLogin) return fakes.requestLogin(a, p, c, v);
        real_->requestLogin(a, p, c, v);
    }
    void requestLoginByToken(const std::string& token) override {
        if (fakes.requestLoginByToken) return fakes.requestLoginByToken(token);
        real_->requestLoginByToken(token);
    }
    void requestFastRegister() override {
        if (fakes.requestFastRegister) return fakes.requestFastRegister();
        real_->requestFastRegister();
    }
    void requestLoginElseWhere(bool here) override {
        if (fakes.requestLoginElseWhere) return fakes.requestLoginElseWhere(here);
        real_->requestLoginElseWhere(here);
    }
    // This call and the next two have no replacement and go straight to the earlier network.
    std::string loginErrMsg(const std::string& text) override { return real_->loginErrMsg(text); }
    std::string loginErrTip(int code) override { return real_->loginErrTip(code); }
    std::string appId() override { return real_->appId(); }
    void sendLoginClick(const std::string& object) override {
        if (fakes.sendLoginClick) return fakes.sendLoginClick(object);
        real_->sendLoginClick(object);
    }

    void pushHomePage() override {
        if (fakes.pushHomePage) return fakes.pushHomePage();
        if (shell_) shell_->pushHomePage();
    }
    bool homePageBuilt() override {
        if (fakes.homePageBuilt) return fakes.homePageBuilt();
        // With neither a function nor a shell the answer is false, as if the home page were not
        // there yet.
        return shell_ && shell_->homePageBuilt();
    }
    void closeToSave(std::function<void()> done) override {
        if (fakes.closeToSave) return fakes.closeToSave(std::move(done));
        if (shell_) return shell_->closeToSave(std::move(done));
        // Without a shell there is nothing to save, but the callback must still run or a caller
        // that continues in it would stop here.
        done();
    }
    void saveWindowPos() override {
        // Cannot be replaced through the fakes; it reaches the earlier shell or does nothing.
        if (shell_) shell_->saveWindowPos();
    }
    SavedWindowGeometry savedGeometry() override {
        if (fakes.savedGeometry) return fakes.savedGeometry();
        return shell_ ? shell_->savedGeometry() : SavedWindowGeometry{};
    }
    void closeMainWindow() override {
        if (fakes.closeMainWindow) return fakes.closeMainWindow();
        if (shell_) shell_->closeMainWindow();
    }

    int calendarFinished() override {
        // Calendars keep no earlier port: unset, this gives 0 and the download call below does
        // nothing, even if the window had calendars before.
        return fakes.calendarFinished ? fakes.calendarFinished() : 0;
    }
    void startCalendarDownloads() override {
        if (fakes.startCalendarDownloads) fakes.startCalendarDownloads();
    }
    void openSlideVerify(std::function<void()> solved) override {
        if (fakes.openSlideVerify) return fakes.openSlideVerify(std::move(solved));
        // With neither a function nor an earlier port, the callback is dropped and the
        // verification counts as never solved.
        if (verify_) verify_->openSlideVerify(std::move(solved));
    }
    void hotSearchReceived(const std::string& body) override {
        // An unset function discards the body; no earlier reader is asked.
        if (fakes.hotSearchReceived) fakes.hotSearchReceived(body);
    }

  private:
    static std::shared_ptr<AccountNetwork> network() {
        auto before = engine::PortRegistry::current().share<AccountNetwork>();
        return before ? before : Apis::accountNetwork();
    }

    // These initialisers run while the object is built, before it is registered, so they find the
    // ports it replaces. Looked up after installation, they would return this same object and an
    // unset call would call itself without end.
    std::shared_ptr<AccountNetwork> real_ = network();
    std::shared_ptr<MainWindowShell> shell_ =
        engine::PortRegistry::current().share<MainWindowShell>();
    std::shared_ptr<SlideVerification> verify_ =
        engine::PortRegistry::current().share<SlideVerification>();
};

// Installs the fakes as the current window's login ports; the returned fakes live as long as
// the window holds them.
inline LoginFakes& installLoginFakes() {
    // Must come before the installs below, because building the object captures the current ports.
    // A second installation in the same window wraps the first, so network, shell and verification
    // calls left unset in the new fakes still reach the older ones.
    auto ports = std::make_shared<FakeLoginPorts>();
    engine::PortRegistry& registry = engine::PortRegistry::current();
    // The same object goes in under each interface, so the registry's entries share ownership of
    // it and of its fakes.
    registry.install<AccountNetwork>(ports);
    registry.install<MainWindowShell>(ports);
    registry.install<TradingCalendars>(ports);
    registry.install<SlideVerification>(ports);
    registry.install<HotSearchReader>(ports);
    return ports->fakes;
}

}  // namespace quillon::account_test
