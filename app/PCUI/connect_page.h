#pragma once

#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/stream.h"
#include "engine/core/bound.h"

class QLabel;

namespace quillon {

// The first screen of the main window where there is no desktop login page: a splash with an
// animated status line while the configuration is downloaded, the stored account logs in (or a
// visitor registers) and the instrument list and trading-time tables arrive; then the home page
// replaces it.
class ConnectPage : public QWidget {
    Q_OBJECT

  public:
    struct StoredAccount {
        std::string account;
        std::string password;
        std::string token;
        std::string countryCode = "CN";
        bool isVisitor = false;
    };
    struct HttpReply {
        long status = 0;
        std::string body;
    };
    // What the page asks of the HTTP client, the user record, the gateway session, the
    // trading-time downloads, the catalogue and the navigator.
    struct Services {
        // GET with repeat on failure; nothing when the client gave up.
        std::function<void(const std::string& url, std::function<void(std::optional<HttpReply>)>)>
            get;
        // The stored account when there is one (UserData.loadAccount).
        std::function<std::optional<StoredAccount>()> loadAccount;
        // Falls back to the visitor account (UserData.exitAccount).
        std::function<std::optional<StoredAccount>()> exitAccount;
        std::function<void()> requestFastRegister;
        std::function<void(const std::string& token)> requestLoginByToken;
        std::function<void(const StoredAccount& account)> requestLogin;
        std::function<void(bool pushOut)> requestLoginElseWhere;
        std::function<int()> tradeTimeFinished;
        std::function<void()> startTradeTimeDownloads;
        std::function<bool()> symbolListParsed;
        // Replaces every route by the home page.
        std::function<void()> enterHomePage;
    };

    static constexpr int kTickMs = 500;

    explicit ConnectPage(Services services, QWidget* parent = nullptr);
    ~ConnectPage() override;

    void startLogin();
    void enterHomePage();

    // The background fits the width when the screen is wider than 16:9.
    static bool backgroundFitsWidth(QSize screen);
    QString statusText() const;
    bool hasEnteredHomePage() const { return entered_; }
    // The timer that moves the status line along.
    engine::Timer& tickTimer() { return timer; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void onLoginElseWhere();
    void onFinishSymbolList();
    void onLoginFail();
    void onLoginExpire();
    void loginWith(const StoredAccount& account);
    void updateConnectText();
    void layoutChildren();

    Services services_;
    std::array<engine::Subscription, 5> observers_;
    engine::Subscription tick_;
    engine::Timer timer;
    int dotCount_ = 0;
    bool entered_ = false;
    QLabel* background_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* footer_ = nullptr;
};

}  // namespace quillon
