// A closed chart window gives up its receive queue in the socket library; a window that only
// said "close" keeps it. Checked with the real library against a loopback gateway.
#include <chrono>
#include <functional>
#include <thread>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/windows/windows_test_support.h"
#include "app/DataBase/windows/multi_window_operate.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "sandbox/gateway.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using engine::Engine;
using engine::testing::pumpUntil;

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// How many messages the key's queue held; each is released.
int drain(int key) {
    int count = 0;
    while (auto packet = SocketHelper::popReceiveMsg(key)) {
        ++count;
        packet->destroy();
    }
    return count;
}

class ReceiveQueues : public windows_test::ChartWindowsBase {
  protected:
    static constexpr int kSpareKey = 9;

    void TearDown() override {
        {
            Engine::Scope scope(*main_);
            for (int key : {2, 3, kSpareKey})
                SocketHelper::unregistMsgPacket(key);
            SocketHelper::freeClientSocket(SocketHelper::kQuoteSocketId);
            SocketHelper::clearMsgPacket(SocketHelper::kQuoteSocketId);
        }
        ChartWindowsBase::TearDown();
    }
    std::size_t openCount() {
        Engine::Scope scope(*main_);
        return manager().mapWindow().size();
    }
};

TEST_F(ReceiveQueues, WindowCloseUnregistersTheQueueAndACloseOperationKeepsIt) {
    sandbox::GatewaySettings settings;
    settings.keyMode = sandbox::KeyMode::OnAccept;
    sandbox::Gateway gateway(settings);
    ASSERT_TRUE(createWindow().ok());
    ASSERT_TRUE(createWindow().ok());
    engine::testing::drainEvents();
    {
        Engine::Scope scope(*main_);
        SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(),
                                         {});
        // The connection's status messages go to the main window's key.
        ASSERT_TRUE(waitFor([] {
            bool keyed = false;
            while (auto packet = SocketHelper::popReceiveMsg(0)) {
                keyed = keyed || (packet->getOpcode() == SocketHelper::kQuoteSocketId &&
                                  packet->readUint16() == 2);
                packet->destroy();
            }
            return keyed;
        }));
        // As each chart window does when it starts; the spare key shows a push has arrived.
        for (int key : {2, 3, kSpareKey})
            SocketHelper::registMsgPacket(key);
    }

    // chart3 only asks to be forgotten; chart2's window really closes.
    {
        Engine::Scope scope(*engineOf("chart3"));
        MultiWindowOperate::EmitToMainWindow("close");
    }
    ASSERT_TRUE(pumpUntil([&] { return openCount() == 1; }));
    engineOf("chart2")->close();
    ASSERT_TRUE(pumpUntil([&] { return openCount() == 0; }));
    {
        Engine::Scope scope(*main_);
        EXPECT_EQ(SettingData::GetInstance().iMulWindowCount.get(), 0);
    }
    engine::testing::drainEvents();

    Engine::Scope scope(*main_);
    gateway.sendToAll({0x15, 0x27, 0x01, 0x00});
    int spare = 0;
    ASSERT_TRUE(waitFor([&] { return (spare += drain(kSpareKey)) > 0; }));
    EXPECT_EQ(drain(3), 1) << "a window that only said close keeps its queue";
    EXPECT_EQ(drain(2), 0) << "a closed window's queue is gone";
}

}  // namespace
}  // namespace quillon
