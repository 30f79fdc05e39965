/*
 * Runs the watch list in a real engine with a small fixed catalogue and records what it sends,
 * shows and notifies. A test signs a user in, edits the list, and then answers the recorded
 * uploads through their stored callbacks; until it does, an upload is simply open. Messages and
 * change counts arrive through the notify centre and pile up until the test forgets them. The
 * engine and its scope have to exist before the stores are used, and the scope has to be left
 * before the engine is deleted.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <any>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::favorites_test {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;
using StockList = FavoritesData::StockList;
using engine::testing::pumpUntil;

// Reads in binary so that the text compares byte for byte. A file that does not exist reads as an
// empty string, so a comparison fails instead of the test stopping.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        // High half first, always two lower-case digits: 0x0a gives "0a". The expected strings in
        // the tests have to be written the same way.
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// What the watch list asked the user-data service for; the upload answers are the test's to
// give.
struct SentRequests {
    struct Upload {
        int kind = 0;
        Bytes content;
        FavoritesRequests::Callback failure;
        FavoritesRequests::Callback success;
    };

    // The hooks capture this object's address, so it must outlive them and must not be moved.
    // Resetting it by assignment is fine.
    FavoritesRequests hooks() {
        FavoritesRequests r;
        r.add = [this](const std::string& code, std::span<const std::uint8_t> value) {
            // The span does not own its bytes, so they are copied for checks made after the call
            // has returned.
            adds.emplace_back(code, Bytes(value.begin(), value.end()));
        };
        r.remove = [this](const std::string& code) { removes.push_back(code); };
        r.upload = [this](int kind, MsgPacket& content, FavoritesRequests::Callback failure,
                          FavoritesRequests::Callback success) {
            // Neither callback is run here. That lets a test answer uploads late, in another
            // order, or not at all.
            uploads.push_back(
                {kind, content.getUint8Content(), std::move(failure), std::move(success)});
        };
        // Only counted; the test gives the result itself through onDownloadFavorite() or
        // onDownloadFailed().
        r.download = [this] { ++downloads; };
        return r;
    }

    std::vector<std::pair<std::string, Bytes>> adds;
    std::vector<std::string> removes;
    std::vector<Upload> uploads;
    int downloads = 0;
};

// One instrument of the fixture's catalogue.
struct Listed {
    const char* code;
    const char* market;
    const char* name;
};

// The fifteen default entries and instruments of every built-in group and of none.
inline const std::vector<Listed>& fixtureCatalogue() {
    // EURUSD is listed under two markets, so the code alone does not identify an instrument.
    static const std::vector<Listed> listed = {
        {"ag888", "SHF", "沪银主连"},     {"au888", "SHF", "沪金主连"},
        {"fu888", "SHF", "燃油主连"},     {"DXY", "NYF", "美元指数"},
        {"XAGUSD", "GOODS", "现货白银"},  {"XAUUSD", "GOODS", "现货黄金"},
        {"Au(T+D)", "ICBCM", "黄金T+D"},  {"Ag(T+D)", "ICBCM", "白银T+D"},
        {"EURUSD", "NY$", "欧元美元"},    {"GBPUSD", "NY$", "英镑美元"},
        {"USDJPY", "NY$", "美元日元"},    {"AUDUSD", "NY$", "澳元美元"},
        {"USDCHF", "NY$", "美元瑞郎"},    {"USDCAD", "NY$", "美元加元"},
        {"NZDUSD", "NY$", "纽元美元"},    {"rb2410", "SHF", "螺纹钢2410"},
        {"SR405", "CZC", "白糖405"},      {"m2409", "DCE", "豆粕2409"},
        {"sc2409", "INE", "原油2409"},    {"IF2409", "CF", "沪深300"},
        {"si2409", "GFEX", "工业硅2409"}, {"CL", "NYM", "美原油"},
        {"GC", "CMX", "美黄金"},          {"EURUSD", "FXCM", "欧元美元FXCM"},
        {"600519", "SH", "贵州茅台"},     {"000001", "SZ", "平安银行"},
        {"HSI", "INDEX", "恒生指数"},     {"BTC", "XYZ", "比特币"}};
    return listed;
}

// A main window with its writable directory in a temporary folder, the Simplified Chinese texts,
// a loaded catalogue and a recorder of the watch list's messages and notifications.
class FavoritesWindow : public ::testing::Test {
  protected:
    void SetUp() override { open(fixtureCatalogue()); }
    void TearDown() override { close(); }

    // The ASSERT lines leave only this function when they fail. Called from SetUp, that counts as
    // a fatal failure and the test body does not run.
    void open(const std::vector<Listed>& listed) {
        ASSERT_TRUE(dir_.isValid());
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        // Set before UserDefault::Init() and the stores, so that their files go to the temporary
        // folder.
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        auto loaded = S::load(intl::supportedLocales()[1]);
        // The texts load asynchronously, so events have to run until they are there; the tests
        // compare messages with the Chinese wording.
        ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
        StockData& catalogue = StockData::GetInstance();
        // The catalogue owns the instruments. The lists and stock() only point into it, so such
        // pointers must not be used after the window has closed.
        for (const Listed& l : listed)
            catalogue.addStock(std::make_unique<StockInfo>(l.code, l.market, l.name));
        // Marked as loaded only when the last instrument is in.
        catalogue.setLoaded(true);
        NotifyCenter& center = NotifyCenter::GetInstance();
        subscriptions_.push_back(
            center.observeRaw(topics::kAddRemindInfo, [this](const NotifyData& data) {
                // The cast must name exactly the type that was posted, here a
                // shared_ptr<RemindData>; any other type throws bad_any_cast.
                const auto& remind = std::any_cast<const std::shared_ptr<RemindData>&>(data);
                (remind->type == RemindType::error ? errors : infos).push_back(remind->strMsg);
            }));
        subscriptions_.push_back(
            center.observeRaw(topics::kFavoriteChange, [this](const NotifyData&) { ++changes; }));
        subscriptions_.push_back(
            center.observeRaw(topics::kFavAddRemove, [this](const NotifyData& data) {
                addRemoves.push_back(std::any_cast<StockInfo*>(data)->strCodeMarket);
            }));
    }
    void close() {
        // Nothing to do when open() stopped before the engine was made, or when the window is
        // closed already.
        if (!engine_) return;
        // The scope refers to the engine and so goes first. Events still queued are drained after
        // the deletion, so they do not run into the next test.
        scope_.reset();
        delete engine_;
        engine_ = nullptr;
        engine::testing::drainEvents();
    }

    // Looked up on each call, so it also holds after a test has closed and reopened the window.
    FavoritesData& favorites() { return FavoritesData::GetInstance(); }
    StockInfo& stock(const std::string& code) {
        StockInfo* found = StockData::GetInstance().getStock(code);
        // An unknown code fails the test but does not end it. The caller gets a shared blank
        // instrument, so the reference is always valid.
        EXPECT_TRUE(found) << code;
        static StockInfo none;
        return found ? *found : none;
    }
    // Keeps the order of the arguments, which the upload turns into sort values.
    StockList stocks(std::initializer_list<const char*> codes) {
        StockList list;
        for (const char* code : codes)
            list.push_back(&stock(code));
        return list;
    }
    static std::vector<std::string> codes(const StockList& list) {
        std::vector<std::string> out;
        for (const StockInfo* s : list)
            out.push_back(s->strCodeMarket);
        return out;
    }
    std::vector<std::string> watchList() { return codes(favorites().vtFavorites); }
    std::vector<std::string> group(const std::string& name) {
        StockList members;
        favorites().getStockByGroup(name, members);
        return codes(members);
    }

    void visitor() { UserData::GetInstance().setIsVisitor(true); }
    // A signed-in user whose server copy has been downloaded; requests go to the recorder.
    void signedIn(std::uint64_t id = 601) {
        UserData::GetInstance().setIsVisitor(false);
        UserData::GetInstance().setUserID(static_cast<std::int64_t>(id));
        favorites().requests = sent.hooks();
        // An empty download leaves the defaults in place and marks the server copy as known.
        // Without it every whole-list upload would be refused.
        favorites().onDownloadFavorite(Json::object());
    }
    std::string dataPath(const std::string& name) const {
        return dir_.path().toStdString() + "/" + name;
    }
    // Leaves `sent` alone; a test that counts requests clears those lists itself.
    void forgetMessages() {
        errors.clear();
        infos.clear();
        changes = 0;
        addRemoves.clear();
    }

    // Belongs to the fixture, not to open(), so a test that closes and reopens the window keeps
    // the same folder.
    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    SentRequests sent;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    int changes = 0;
    std::vector<engine::Subscription> subscriptions_;
    std::vector<std::string> addRemoves;
};

}  // namespace quillon::favorites_test
