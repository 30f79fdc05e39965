#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QTemporaryDir>
#include <any>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

// What the message-handler tests share: native records, a recorder of notifications and a
// fixture of engine windows.
namespace quillon::net_test {

using Bytes = std::vector<std::uint8_t>;

// A record as the socket library hands it over: both blocks from malloc, the body exactly as
// long as its bytes, so a read past it is a read past the allocation.
inline ReceiveData* nativeRecord(const Bytes& body, int sender = 60002) {
    auto* record = static_cast<ReceiveData*>(std::calloc(1, sizeof(ReceiveData)));
    record->length = static_cast<std::int32_t>(body.size());
    record->data = static_cast<std::uint8_t*>(std::malloc(body.empty() ? 1 : body.size()));
    if (!body.empty()) std::memcpy(record->data, body.data(), body.size());
    record->socketId = static_cast<std::uint16_t>(sender);
    return record;
}

// The named notifications of the current window, as they were posted.
class Posts {
  public:
    explicit Posts(std::initializer_list<TopicName> topics) {
        for (const TopicName topic : topics) {
            subscriptions_.push_back(NotifyCenter::GetInstance().observeRaw(
                topic, [this, name = std::string(topic.name)](const NotifyData& data) {
                    posts_.push_back({name, data});
                }));
        }
    }
    Posts(const Posts&) = delete;
    Posts& operator=(const Posts&) = delete;

    int count(TopicName topic) const {
        int n = 0;
        for (const auto& p : posts_)
            if (p.first == topic.name) ++n;
        return n;
    }
    int total() const { return static_cast<int>(posts_.size()); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : posts_)
            out.push_back(p.first);
        return out;
    }
    // The data of the last post of that name.
    const std::any* last(TopicName topic) const {
        for (auto it = posts_.rbegin(); it != posts_.rend(); ++it)
            if (it->first == topic.name) return &it->second;
        return nullptr;
    }
    template <class T>
    std::optional<T> lastAs(TopicName topic) const {
        const std::any* data = last(topic);
        if (!data) return std::nullopt;
        if (const T* value = std::any_cast<T>(data)) return *value;
        return std::nullopt;
    }
    // Reminder texts of one kind shown so far, in order.
    std::vector<std::string> reminders(RemindType type) const {
        std::vector<std::string> texts;
        for (const auto& p : posts_) {
            if (p.first != topics::kAddRemindInfo.name) continue;
            if (const auto* r = std::any_cast<std::shared_ptr<RemindData>>(&p.second))
                if ((*r)->type == type) texts.push_back((*r)->strMsg);
        }
        return texts;
    }
    std::vector<std::string> errors() const { return reminders(RemindType::error); }
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& p : posts_)
            if (p.first == topics::kShowLog.name)
                if (const auto* line = std::any_cast<std::string>(&p.second))
                    lines.push_back(*line);
        return lines;
    }
    bool logged(const std::string& part) const {
        for (const auto& line : logLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    void clear() { posts_.clear(); }

  private:
    std::vector<std::pair<std::string, std::any>> posts_;
    std::vector<engine::Subscription> subscriptions_;
};

// Engine windows with their identity and preferences in a temporary folder; every gateway
// socket is freed at the end, since the socket library is process-wide.
class Windows : public ::testing::Test {
  protected:
    engine::Engine& open(const std::string& key, int index = 0) {
        auto& e = engine::Application::instance()->createEngine({.key = key, .index = index});
        engines_.push_back(&e);
        engine::Engine::Scope scope(e);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        std::vector<std::string> args;
        if (key != "main") args.push_back(fmt::format(R"({{"key":"{}","index":{}}})", key, index));
        MultiWindow::init(args);
        return e;
    }
    void TearDown() override {
        if (!engines_.empty()) {
            engine::Engine::Scope scope(*engines_.front());
            for (int id : {SocketHelper::kQuoteSocketId, SocketHelper::kTradeSocketId,
                           SocketHelper::kFutuSocketId}) {
                while (SocketHelper::freeClientSocket(id)) {
                }
            }
        }
        for (auto it = engines_.rbegin(); it != engines_.rend(); ++it)
            delete *it;
        engines_.clear();
        engine::testing::drainEvents();
    }

    QTemporaryDir dir_;
    std::vector<engine::Engine*> engines_;
};

// One main window, current for the whole test.
class MainWindowTest : public Windows {
  protected:
    void SetUp() override { scope_.emplace(open("main")); }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    // Runs the events with no scope open, as the application does, until `until` holds when
    // checked inside the window; the window is current again afterwards.
    bool pump(const std::function<bool()>& until,
              std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        scope_.reset();
        engine::Engine& window = *engines_.front();
        const bool met = engine::testing::pumpUntil(
            [&] {
                engine::Engine::Scope check(window);
                return until();
            },
            timeout);
        scope_.emplace(window);
        return met;
    }
    std::optional<engine::Engine::Scope> scope_;
};

}  // namespace quillon::net_test
