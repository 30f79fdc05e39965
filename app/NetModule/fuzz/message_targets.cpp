// The gateway message handlers and the service reply handlers over arbitrary bytes, in real
// engine windows. Stores fill up as messages arrive, so the windows are made anew every few
// thousand inputs; queued events are delivered every few inputs.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/NetModule/handle_min_quote_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/platform/stand_ins.h"

namespace quillon::fuzz {
namespace {

// A multiple of the event interval below (128 times 32), so a periodic renewal comes right after
// queued events were delivered.
constexpr int kInputsPerWindows = 4096;
constexpr int kInputsPerEventTurn = 32;

// The instruments the smoke run's messages name, so that quotes reach deep into the stores.
constexpr std::pair<const char*, const char*> kInstruments[] = {
    {"rb2410", "SHF"}, {"CL", "NYM"}, {"AUTD", "ICBCM"}, {"600519", "SH"}};

// The engines that the targets share, in a fixed order: position 0 is the main window, 1 the chart
// window, 2 the mini-quote one. They live across inputs, and each target ends by calling turn().
class Windows {
  public:
    Windows() {
        // An application already present in the process is used as it is, and app_ then stays
        // null.
        if (!engine::Application::instance()) {
            // Static because Qt's application classes keep references to argc and argv for as long
            // as they live.
            static int argc = 1;
            static char name[] = "net_fuzz";
            static char* argv[] = {name, nullptr};
            // Qt picks its platform plugin while the application is constructed, so this has to be
            // set before; no display is needed then.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app_ = std::make_unique<engine::Application>(argc, argv);
            app_->setStandIns(&engine::registerStandIns);
        }
        open();
    }

    engine::Engine& window(int which) { return *engines_[static_cast<std::size_t>(which)]; }

    // Counts an input; renews the windows and delivers queued events now and then.
    void turn() {
        ++inputs_;
        if (inputs_ % kInputsPerEventTurn == 0) {
            deliverQueued();
            LogUtils::flush();
        }
        if (renew_ || inputs_ % kInputsPerWindows == 0) {
            // The count is not reset: a renewal asked for at input 100 does not move the periodic
            // one at 4096.
            renew_ = false;
            close();
            open();
        }
    }
    void renewAfterThisInput() { renew_ = true; }

  private:
    void open() {
        const std::pair<const char*, int> identities[] = {
            {"main", 0}, {"chart2", 2}, {"minQuote", 0}};
        for (const auto& [key, index] : identities) {
            // The engine comes back as a reference, but close() deletes it, so this object holds
            // the owning pointer.
            auto& e = engine::Application::instance()->createEngine({.key = key, .index = index});
            engines_.push_back(&e);
            // Makes the new engine current, so that the GetInstance() calls below fill its stores
            // and not another window's.
            engine::Engine::Scope scope(e);
            // The three windows share one folder, and it outlasts renewals: what earlier windows
            // wrote there is still present for the next ones.
            GlobalStartup::setWritablePath(dir_.path().toStdString());
            UserDefault::Init();
            std::vector<std::string> args;
            // The second window gets {"key":"chart2","index":2} as its argument; the main window
            // gets an empty list.
            if (std::string(key) != "main")
                args.push_back(std::string(R"({"key":")") + key + R"(","index":)" +
                               std::to_string(index) + "}");
            MultiWindow::init(args);
            StockData& stocks = StockData::GetInstance();
            for (const auto& [code, market] : kInstruments)
                stocks.addStock(std::make_unique<StockInfo>(code, market));
            stocks.setLoaded(true);
            UserData::GetInstance().setUserID(1);
        }
    }
    void close() {
        for (auto* e : engines_)
            delete e;
        engines_.clear();
        // Events left over from the deleted engines are delivered now, before open() makes the
        // next ones.
        deliverQueued();
    }
    // As the application's loop does: with no engine current, whatever window is being fed.
    static void deliverQueued() {
        engine::Engine::Scope none(nullptr);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<engine::Application> app_;
    QTemporaryDir dir_;
    std::vector<engine::Engine*> engines_;
    int inputs_ = 0;
    bool renew_ = false;
};

// Built by the first input that needs a window, then shared by all callers in the process.
Windows& windows() {
    static Windows w;
    return w;
}

}  // namespace

void inMainWindow(const std::function<void()>& feed) {
    // The engine is looked up on every call, because turn() may delete the engines and a reference
    // kept from an earlier input would dangle.
    Windows& w = windows();
    engine::Engine::Scope scope(w.window(0));
    feed();
    w.turn();
}

void renewWindowsAfterThisInput() {
    // Only sets a flag, so it can be called while a reader is still running in the window; the
    // next turn() acts on it.
    windows().renewAfterThisInput();
}

void gatewayMessageOneInput(std::span<const std::uint8_t> input) {
    if (input.size() < 2) return;
    const std::uint8_t mode = input[0];
    std::uint16_t opcode = 0;
    std::span<const std::uint8_t> rest;
    if (mode & 0x80) {
        const std::span<const std::uint16_t> table = gatewayOpcodes();
        // The remainder keeps the index inside the table: with 150 opcodes, byte 200 picks entry
        // 50.
        opcode = table[input[1] % table.size()];
        rest = input.subspan(2);
    } else {
        if (input.size() < 3) return;
        // Low byte first: bytes 0x34 0x12 give opcode 0x1234.
        opcode = static_cast<std::uint16_t>(input[1] | (input[2] << 8));
        rest = input.subspan(3);
    }
    // Three windows for four bit patterns, so 3 falls back to the main one. Mode 0x86 means a
    // table opcode, window 2 and sender 3002.
    const int which = (mode & 0x03) == 3 ? 0 : (mode & 0x03);
    const int sender = (mode & 0x04) ? 3002 : 60002;

    Windows& w = windows();
    engine::Engine::Scope scope(w.window(which));
    // Exactly as long as the body, so any read past it leaves the allocation.
    const std::size_t length = rest.size() + 2;
    // Zeroed, so the fields not set below read as 0.
    auto* record = static_cast<ReceiveData*>(std::calloc(1, sizeof(ReceiveData)));
    auto* data = static_cast<std::uint8_t*>(std::malloc(length));
    if (!record || !data) fail("out of memory", input);
    data[0] = static_cast<std::uint8_t>(opcode);
    data[1] = static_cast<std::uint8_t>(opcode >> 8);
    // Skipped for an empty body, whose pointer may be null, which memcpy does not allow even for a
    // length of 0.
    if (!rest.empty()) std::memcpy(data + 2, rest.data(), rest.size());
    // Counts the two opcode bytes too: a body of 5 bytes gives 7.
    record->length = static_cast<std::int32_t>(length);
    record->data = data;
    record->socketId = static_cast<std::uint16_t>(sender);

    MsgPacket packet(record);
    if (packet.getOpcode() != opcode) fail("the opcode read back differs", input);
    // The mini-quote window has a router of its own; the main and chart windows share the other.
    if (which == 2)
        HandleMinQuoteMsg::GetInstance().route(packet);
    else
        HandleMsg::GetInstance().route(packet);
    w.turn();
}

namespace {

// The watch-list and drawing replies on their own, as HandleMsg carries them.
struct UserDataReplies : HandleMsgUserData {};

}  // namespace

void serviceReplyOneInput(std::span<const std::uint8_t> input) {
    if (input.empty()) return;
    Windows& w = windows();
    engine::Engine::Scope scope(w.window(0));
    HttpResponse response;
    response.statusCode = (input[0] & 0x80) ? 500 : 200;
    // No variant byte here: the body starts at byte 1, and a one-byte input is an empty body.
    response.bodyBytes.assign(input.begin() + 1, input.end());
    const auto noop = [] {};
    // Byte 0x8A gives 10 % 9 = 1, the delete reply, with status 500; remainder 8 takes the default
    // branch.
    switch ((input[0] & 0x7F) % kServiceReplies) {
        case 0:
            HandleMsgUserData::onFavoritesAddReply(response);
            break;
        case 1:
            HandleMsgUserData::onFavoritesDeleteReply(response);
            break;
        case 2:
            HandleMsgUserData::onFavoritesUploadReply(response, noop, noop);
            break;
        case 3:
            HandleMsgUserData::onAllSettingFavDownloadReply(response);
            break;
        case 4:
            HandleMsgUserData::onDrawingToolUploadReply(response);
            break;
        case 5:
            HandleMsgUserData::onDrawingToolModifyReply(response);
            break;
        case 6:
            HandleMsgUserData::onDrawingToolDeleteReply(response);
            break;
        case 7:
            HandleMsgUserData::onDrawingToolDownloadReply(response);
            break;
        default:
            HandleMsg::GetInstance().handleNofityMsg(0, response);
            break;
    }
    w.turn();
}

}  // namespace quillon::fuzz
