/*
 * Runs a chart signed in as one user against a user-data service inside the test, so that the
 * drawings on the chart, in the file and on the server can be compared. A test calls open(), or
 * makeCanvas() when it has to act before the set has loaded. closeChart() followed by open()
 * stands for a restart. The signed-in user, the service address and the sync interval are global
 * state.
 */
#pragma once

#include <chrono>
#include <fstream>
#include <iterator>

#include "app/DataBase/account/user_data.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/UI/DrawTool/draw_tool_info.h"
#include "app/UI/DrawTool/tests/drawing_chart_fixture.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/body.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/userdata/user_data_service.h"

namespace quillon::drawtool_test {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A signed-in user's chart against the sandbox's user-data service over loopback.
class DrawingSyncTest : public DrawingChartTest {
  protected:
    static constexpr std::int64_t kUser = 601;

    // The service is mounted before the server starts, and the address is read after the start.
    // Address and user are set before a test opens a chart, which starts the download.
    void SetUp() override {
        service_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        DrawingChartTest::SetUp();
        Config::GetInstance().set("Userdata", http_.baseUrl() + "/userdata/");
        signIn(kUser);
        DrawToolStore::syncInterval() = 100ms;
    }
    // The chart goes before the server it talks to. The interval is static and outlives the
    // fixture, so it is put back.
    void TearDown() override {
        DrawingChartTest::TearDown();
        http_.stop();
        DrawToolStore::syncInterval() = 30s;
    }
    static void signIn(std::int64_t user) {
        UserData::GetInstance().setIsVisitor(false);
        UserData::GetInstance().setUserID(user);
    }
    // Opens the chart anew, as after a restart, and waits for its set to load.
    DrawingCanvas& open() {
        DrawingCanvas& canvas = makeCanvas();
        EXPECT_TRUE(pump([&] { return manager().store() && manager().store()->isLoaded(); }));
        return canvas;
    }
    void closeChart() {
        canvas_.reset();
        chart_->managers.drawing->destroy();
    }
    // A copy made at each call, so a pump condition has to call it again. No set and an empty set
    // look the same.
    std::map<std::int64_t, Bytes> serverSet(std::int64_t user = kUser) const {
        const auto set = service_.drawings(static_cast<std::uint64_t>(user), "CL.NYM", 1);
        return set ? set->drawings : std::map<std::int64_t, Bytes>{};
    }
    int received(const std::string& path) const {
        int n = 0;
        for (const auto& [p, body] : service_.received())
            if (p == path) ++n;
        return n;
    }
    std::string filePath(std::int64_t user = kUser) const {
        return GlobalStartup::getWritablePath() + "/" + std::to_string(user) +
               "/drawing/CL.NYM/draw1";
    }
    Bytes fileBytes(std::int64_t user = kUser) const {
        std::ifstream in(filePath(user), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Bytes recordOf(DrawToolBase& d) { return d.saveToFile().value_or(Bytes{}); }
    // Each anchor is a bar index and a price, and becomes one tap. The drawing returned is the
    // last in the manager's list.
    DrawToolBase& place(DrawingType type, std::vector<std::pair<double, double>> anchors) {
        manager().createByType(type);
        for (const auto& [index, price] : anchors)
            tap(at(index, price));
        return *manager().drawTools.back();
    }

    sandbox::HttpServices http_;
    sandbox::UserDataService service_;
};

}  // namespace quillon::drawtool_test
