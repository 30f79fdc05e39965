#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Engine;
}

// The pinyin worker. A job converts a list of instrument names on a thread of its own; the
// thread shares nothing with the window: requests and answers are copied through inboxes, and
// the answer reaches the window's catalogue in one step on its UI thread.
class IsolateThread : public engine::Singleton<IsolateThread> {
  public:
    struct Inbox;
    using Address = std::shared_ptr<Inbox>;
    // The request: the names and where the answer goes.
    struct Request {
        std::vector<std::string> names;
        Address replyAddress;
    };
    // A worker's address, a request or an answer (two texts per name).
    using Message = std::variant<Address, Request, std::vector<std::string>>;

    // A one-way mailbox. A window's inbox hands messages to its engine's loop and stops
    // delivering once that engine is gone; a worker's inbox is read with `take`.
    struct Inbox {
        void send(Message message);
        Message take(const std::atomic<bool>& cancelled);
        // Window side: messages are handled by `handler` on the engine's UI thread.
        void bindToEngine(engine::Engine* engine, std::function<void(Message)> handler);
        void close();

      private:
        std::mutex mutex_;
        std::condition_variable ready_;
        std::deque<Message> queue_;
        engine::Engine* engine_ = nullptr;
        std::shared_ptr<std::function<void(Message)>> handler_;
        bool closed_ = false;
    };

    IsolateThread() = default;
    ~IsolateThread();
    IsolateThread(const IsolateThread&) = delete;
    IsolateThread& operator=(const IsolateThread&) = delete;

    // Runs one job for the names; the answer is stored with StockData::onDecodePinYin.
    void connect(std::vector<std::string> names);
    // Worker entry: opens the worker's inbox, sends its address to the window, serves one
    // request. `cancelled` ends the conversion early when the window goes away.
    static void createNewIsolateContext(Address windowAddress,
                                        std::shared_ptr<std::atomic<bool>> cancelled);
    static void receiveMsgFromRootIsolate(Inbox& inbox, const std::atomic<bool>& cancelled);
    // Window side: sends the request to the worker and waits for the answer on a reply inbox.
    void sendMessageToNewIsolate(const Address& workerAddress, std::vector<std::string> names);

    // Full pinyin without tone marks or separators, lower case; characters that are not Han
    // stay as they are.
    static std::string ToPinYin(const std::string& text);
    // The first pinyin letter of each Han character (the basic block and "〇"), lower case;
    // other characters, Latin letters and digits included, stay as they are.
    static std::string ToJianPin(const std::string& text);
    // The worker's answer for the names: upper-case full pinyin, then upper-case initials.
    static std::vector<std::string> convertNames(const std::vector<std::string>& names,
                                                 const std::atomic<bool>* cancelled = nullptr);

    // True while a job has not delivered its answer.
    bool isRunning() const { return running_; }

  private:
    void finishJob();

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    Address windowInbox_;
    Address replyInbox_;
    Address workerInbox_;
    std::vector<std::string> jobNames_;
    std::vector<std::string> queuedNames_;
    bool hasQueued_ = false;
    bool running_ = false;
};

}  // namespace quillon
