/*
 * Sets up a window that talks over real HTTP to a sandbox update service, for tests of
 * UpdateManager. SetUp starts the server, creates the window and then configures it inside its
 * scope: directory, key, transport, platform and observers. Started programs, reminders and
 * completions are recorded in members for the tests to compare. File helpers and pumpFor cover the
 * rest.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/windows/update_manager.h"
#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/remind_data.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/update/update_service.h"

namespace quillon::testing {

// A file that cannot be opened reads as an empty string, so compare with expected content to
// notice a missing one.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing content. The stream is a temporary, so the file is closed when the statement
// ends and can be read at once.
inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

using engine::testing::pumpUntil;

// The condition is never met, so pumpUntil runs the event loop for the full time; its false result
// is expected and dropped.
inline void pumpFor(std::chrono::milliseconds time) {
    pumpUntil([] { return false; }, time);
}

// One window with its writable directory in a temporary folder, pointed at an update service
// of the sandbox and its key, with the real HTTP client; what it announces is recorded.
class UpdateFixture : public ::testing::Test {
  protected:
    explicit UpdateFixture(sandbox::UpdateService::Settings settings = {})
        : service(std::move(settings)) {}

    void SetUp() override {
        service.mount(server.server());
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(dir.isValid());
        window = &engine::Application::instance()->createEngine({.key = "main"});
        engine::Engine::Scope scope(*window);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        // The service signs with its own key, so its public half must be configured before a
        // package is checked.
        Config::GetInstance().set(UpdateManager::kPublicKeyKey, service.publicKeyPem());
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
        TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::windows);
        // Records the call in place of running a program, and returns true so that the caller sees
        // a successful start.
        GlobalProcesses::setProgramStarter(
            [this](const std::string& program, const std::vector<std::string>& args) {
                started.emplace_back(program, args);
                return true;
            });
        NotifyCenter& center = NotifyCenter::GetInstance();
        completed_ = center.observe(topics::kUpdateComplete, [this] { ++completions; });
        reminded_ = center.observeRaw(topics::kAddRemindInfo, [this](const NotifyData& data) {
            // The pointer form of any_cast gives null for another type, so other payloads are
            // passed over without an exception.
            if (const auto* remind = std::any_cast<std::shared_ptr<RemindData>>(&data))
                reminders.push_back((*remind)->strMsg);
        });
    }

    // The window goes first, then 20 ms of pumping lets pending work finish while the server and
    // the recording members still exist.
    void TearDown() override {
        delete window;
        pumpFor(std::chrono::milliseconds(20));
        server.stop();
    }

    std::string url(const std::string& name) const { return server.baseUrl() + "/update/" + name; }
    std::string packageUrl() const { return url(service.windowsPackageName()); }
    // Opens its own scope, so it can be called with or without one already open.
    std::string packagePath() const {
        engine::Engine::Scope scope(*window);
        return UpdateManager::windowsPackagePath("3034");
    }
    // The files the download left in the writable directory.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no set order; sorting lets tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the server that it is mounted on, so it is destroyed after it.
    sandbox::UpdateService service;
    sandbox::HttpServices server;
    QTemporaryDir dir;
    engine::Engine* window = nullptr;
    int completions = 0;
    engine::Subscription completed_;
    std::vector<std::string> reminders;
    engine::Subscription reminded_;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

}  // namespace quillon::testing
