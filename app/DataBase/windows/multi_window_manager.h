#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/async/future.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

class ExtraWindowSender;
class StockInfo;

// The user's identity in a chart window's start argument: adds "userID", "isVisitor", "token"
// and "simulated". Without it the members come from the user record.
class FloatWindowIdentity {
  public:
    static constexpr const char* kPortName = "FloatWindowIdentity";
    virtual ~FloatWindowIdentity() = default;
    virtual void packFloatData(nlohmann::ordered_json& data) = 0;
};

// A chart window's additions to and removals from the watch list, carried out in the main
// window.
class FavoritesRelay {
  public:
    static constexpr const char* kPortName = "FavoritesRelay";
    virtual ~FavoritesRelay() = default;
    virtual void addFavorites(StockInfo& stock) = 0;
    virtual void removeFavorites(StockInfo& stock) = 0;
};

// The trading accounts' share of the chart windows; the trading subsystem installs it when it
// starts. Without it the start argument carries empty objects.
class TradeDataBackup {
  public:
    static constexpr const char* kPortName = "TradeDataBackup";
    virtual ~TradeDataBackup() = default;
    // "futudata" and "simulateddata" of the start argument and of "initCharWindow".
    virtual nlohmann::ordered_json backupFuturesData() = 0;
    virtual nlohmann::ordered_json backupSimulatedData() = 0;
    // "initOtherWindow": the simulated trade gateway resends the user's orders.
    virtual void sendReacquireOrder() = 0;
};

// A chart window's trading managers take the state the main window hands over ("futudata",
// "simulateddata" of the start argument and of "initCharWindow"); the trading subsystem
// installs it.
class FloatTradeState {
  public:
    static constexpr const char* kPortName = "FloatTradeState";
    virtual ~FloatTradeState() = default;
    virtual void initFuturesFloatData(const nlohmann::ordered_json& data) = 0;
    virtual void initSimulatedFloatData(const nlohmann::ordered_json& data) = 0;
};

// "showLogin": a visitor asked to log in from a chart window; the home page installs it.
class VisitorLoginRequest {
  public:
    static constexpr const char* kPortName = "VisitorLoginRequest";
    virtual ~VisitorLoginRequest() = default;
    virtual void setVisitorLogin() = 0;
};

// The main window's side of the extra chart windows "chart2".."chart4": opens them with their
// saved geometry and a start argument that carries the user's identity, keeps one window
// object per open window, carries out the operations they send, and keeps "iMulWindowCount"
// equal to the number open. Every window has one; outside the main window it stays empty and
// only Close is used there. In the main window it adds what the open windows reported to the
// window's short-quote, full-quote, K-line and long-short subscriptions.
class MultiWindowManager : public engine::Singleton<MultiWindowManager>,
                           public BaseShortSubscribe,
                           public BaseAdvQuoteSubscribe,
                           public BaseKlineSubscribe,
                           public BaseLongShortSubscribe {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr int kMaxWindows = 3;
    static constexpr int kFirstIndex = 2;

    struct WindowEntry {
        std::string key;
        std::shared_ptr<MultiWindow> window;
        engine::Subscription events;
        // The full-quote set the window reported last.
        std::vector<std::string> advQuoteCodes;
    };

    MultiWindowManager();
    MultiWindowManager(const MultiWindowManager&) = delete;
    MultiWindowManager& operator=(const MultiWindowManager&) = delete;

    // The main window's send of setting changes to the open windows, for the composition root.
    static std::shared_ptr<ExtraWindowSender> settingSender();

    // Opens the next free window; false when three are open or opening. Calls may overlap: a
    // window being opened holds its key until it is entered or has failed. A failing platform
    // call fails the future and changes nothing.
    engine::Future<bool> CreateWindow();
    // Reopens as many windows as "iMulWindowCount" held, once per main window.
    engine::Future<engine::Unit> init();

    // Nothing when no window of that key is open.
    void EmitToWindow(const std::string& key, const std::string& op, const Json& mapData = {});
    // One message to every open window, in the order they were opened.
    void Broadcase(const std::string& op, const Json& mapData = {});
    // Closes the window that calls it; nothing before the running window is set.
    void Close();

    // Adds the codes of every open window not marked closed.
    void getShortQuote(std::set<std::string>& codes) const;
    void getKlineQuote(std::set<std::string>& codes) const;
    void getShortQuote(CodeSet& codes) override;
    void getAdvQuote(CodeSet& codes) override;
    void getKlineQuote(CodeSet& items) override;
    void getLongShort(CodeSet& codes) override;
    std::string longShortCodeMarket() const override { return {}; }

    // The open windows in the order they were opened, with the one being opened last.
    const std::vector<WindowEntry>& mapWindow() const { return mapWindow_; }
    MultiWindow* findWindow(const std::string& key) const;

    // "澜策（分屏" index "）".
    static std::string windowTitle(int index);
    // {"op": op, then the members of mapData in order; a member "op" replaces the first}.
    static std::string opMessage(const std::string& op, const Json& mapData);
    // The start argument of a new window: key, index, title, futudata, simulateddata, then the
    // user's members.
    std::string startArgument(const std::string& key, int index) const;

    bool bInitDone = false;

  private:
    struct Placement;

    engine::Future<bool> open(const std::string& key, int index, const Placement& placement);
    void reopen(std::int64_t left, engine::Promise<engine::Unit> done);
    void onEvent(const std::string& key, const DataEvent& event);
    void onOperation(const std::string& key, const Json& message);
    void forget(const std::string& key);
    // Takes the window off the list without touching the count; false when it was not listed.
    bool unlist(const std::string& key);
    // Forgets a window that has closed (or never opened) and gives back its queue and channel.
    void windowGone(const std::string& key);
    void sendText(const std::string& text);
    class SettingSender;
    void updateWindowCount();
    // What the open windows not marked closed reported last.
    void collect(std::vector<std::string> MultiWindow::*reported, CodeSet& into) const;
    Json futuresData() const;
    Json simulatedData() const;

    std::vector<WindowEntry> mapWindow_;
    // The keys of windows asked for and not yet listed (their placement is still asked).
    std::set<std::string> opening_;
};

}  // namespace quillon
