#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace quillon::screenshot {

// What a second start sends to the running copy over the local socket: a 32-bit big-endian
// length, then that many bytes of a JSON list of the argument texts. The running copy answers
// one byte, kTaken or kRefused.
namespace forwarding {
inline constexpr char kTaken = 0x01;
inline constexpr char kRefused = 0x00;
// Larger frames are refused unread.
inline constexpr std::uint32_t kMaxBody = 1 << 20;

QByteArray encode(const std::vector<std::string>& arguments);

struct Decoded {
    enum class Status { Complete, Incomplete, Invalid } status = Status::Incomplete;
    std::vector<std::string> arguments;
};
Decoded decode(QByteArrayView bytes);
}  // namespace forwarding

// Where the instance lock and the socket live: the user's runtime folder, which only the user
// can enter, so no other account can take the name or read the arguments.
QString instanceFolder();

// "quillonShot": the lock that makes one copy the running one, and its socket name.
class InstanceLock {
  public:
    explicit InstanceLock(const QString& folder);
    // True when this copy now holds the lock (none held it, or its holder has died).
    bool acquire();
    QString serverName() const { return serverName_; }

  private:
    QLockFile lock_;
    QString serverName_;
};

// The running copy's part: whatever a second start forwards is handed to this.
class ArgumentsTaker {
  public:
    virtual ~ArgumentsTaker() = default;
    // True when the arguments were used.
    virtual bool takeArguments(const std::vector<std::string>& arguments) = 0;
};

// The running copy listens for second starts and answers each after its taker had the
// arguments. Needs the event loop.
class ArgumentServer : public QObject {
  public:
    explicit ArgumentServer(QObject* parent = nullptr);
    ~ArgumentServer() override;
    // False (and logged) when the name cannot be served; a stale socket of a dead copy is
    // removed first, which is safe because the caller holds the instance lock.
    bool listen(const QString& serverName);
    void setTaker(ArgumentsTaker* taker) { taker_ = taker; }
    ArgumentsTaker* taker() const { return taker_; }

  private:
    void accept();

    std::unique_ptr<QLocalServer> server_;
    ArgumentsTaker* taker_ = nullptr;
};

// The second start's part, without an event loop: hands the arguments to the running copy.
enum class ForwardResult { Taken, Refused, NoAnswer };
ForwardResult forwardArguments(const QString& serverName, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds patience);

}  // namespace quillon::screenshot
