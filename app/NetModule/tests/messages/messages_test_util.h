#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QTemporaryDir>
#include <any>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/body.h"

namespace quillon::messages_test {

using net_test::Bytes;
using net_test::nativeRecord;
using net_test::Posts;
using net_test::Windows;
using sandbox::BodyWriter;

// Prices and volumes on the wire are scaled by a million.
inline constexpr std::int64_t M = 1'000'000;

inline Bytes bytesOf(MsgPacket& packet) {
    return packet.getUint8Content();
}

// Puts instruments into the current window's catalogue and marks it loaded.
inline void loadCatalogue(std::initializer_list<std::pair<const char*, const char*>> stocks) {
    StockData& data = StockData::GetInstance();
    for (const auto& [code, market] : stocks)
        data.addStock(std::make_unique<StockInfo>(code, market));
    data.setLoaded(true);
}

// Opens queued dialogs nowhere and keeps the open one's completion for the test to run, as
// the home page's host would when the dialog closes.
struct RecordingDialogHost : DialogMgr::Host {
    DialogMgr::Call closeOpen;
    void open(const DialogMgr::Entry&, DialogMgr::Call closed) override {
        closeOpen = std::move(closed);
    }
    void close(const QVariant& result) override {
        if (auto done = std::exchange(closeOpen, {})) done(result);
    }
};

inline void installRecordingDialogHost() {
    DialogMgr::getInstance().setHost(std::make_shared<RecordingDialogHost>());
}

}  // namespace quillon::messages_test
