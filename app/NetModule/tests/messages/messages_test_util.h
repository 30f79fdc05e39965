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

#include "app/DataBase/stock_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/Global.h"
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

}  // namespace quillon::messages_test
