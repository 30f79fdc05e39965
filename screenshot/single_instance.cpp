#include "screenshot/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace quillon::screenshot {

namespace forwarding {

QByteArray encode(const std::vector<std::string>& arguments) {
    const std::string body =
        nlohmann::json(arguments).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto size = static_cast<std::uint32_t>(body.size());
    QByteArray frame;
    frame.reserve(4 + qsizetype(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(static_cast<char>((size >> shift) & 0xFF));
    frame.append(body.data(), qsizetype(body.size()));
    return frame;
}

Decoded decode(QByteArrayView bytes) {
    Decoded decoded;
    if (bytes.size() < 4) return decoded;
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size = (size << 8) | static_cast<unsigned char>(bytes[i]);
    if (size > kMaxBody) {
        decoded.status = Decoded::Status::Invalid;
        return decoded;
    }
    if (std::size_t(bytes.size()) < 4 + std::size_t(size)) return decoded;
    const auto list = nlohmann::json::parse(bytes.data() + 4, bytes.data() + 4 + size, nullptr,
                                            /*allow_exceptions=*/false);
    decoded.status = Decoded::Status::Invalid;
    if (!list.is_array() || std::size_t(bytes.size()) != 4 + std::size_t(size)) return decoded;
    for (const auto& item : list) {
        if (!item.is_string()) return decoded;
        decoded.arguments.push_back(item.get<std::string>());
    }
    decoded.status = Decoded::Status::Complete;
    return decoded;
}

}  // namespace forwarding

namespace {

constexpr const char* kInstanceName = "quillonShot";
// A second start that sends nothing does not keep its connection.
constexpr int kConnectionPatienceMs = 5000;

}  // namespace

QString instanceFolder() {
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
}

InstanceLock::InstanceLock(const QString& folder)
    : lock_(QDir(folder).filePath(QString::fromLatin1(kInstanceName) + ".lock")) {
#ifdef Q_OS_WIN
    serverName_ = QString::fromLatin1(kInstanceName);
#else
    serverName_ = QDir(folder).filePath(QString::fromLatin1(kInstanceName));
#endif
    // A capture may take as long as the user likes: only a dead holder frees the lock.
    lock_.setStaleLockTime(0);
}

bool InstanceLock::acquire() {
    return lock_.tryLock(0);
}

ArgumentServer::ArgumentServer(QObject* parent)
    : QObject(parent), server_(std::make_unique<QLocalServer>()) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
}

ArgumentServer::~ArgumentServer() = default;

bool ArgumentServer::listen(const QString& serverName) {
    QLocalServer::removeServer(serverName);
    if (server_->listen(serverName)) return true;
    qWarning("cannot listen on %s (%s): a second start cannot hand over its arguments",
             qUtf8Printable(serverName), qUtf8Printable(server_->errorString()));
    return false;
}

namespace {

// One second start: its bytes so far, answered once they make a frame.
class ArgumentConnection : public QObject {
  public:
    ArgumentConnection(QLocalSocket* socket, const ArgumentServer& server)
        : QObject(socket), socket_(socket), server_(server) {
        auto* patience = new QTimer(this);
        patience->setSingleShot(true);
        QObject::connect(patience, &QTimer::timeout, this, [this] {
            qWarning("a second start sent no complete arguments; its connection is dropped");
            socket_->abort();
        });
        patience->start(kConnectionPatienceMs);
        QObject::connect(socket_, &QLocalSocket::readyRead, this, [this] { read(); });
        QObject::connect(socket_, &QLocalSocket::disconnected, socket_, &QObject::deleteLater);
        read();
    }

  private:
    void read() {
        if (answered_) return;
        pending_ += socket_->readAll();
        const forwarding::Decoded frame = forwarding::decode(pending_);
        if (frame.status == forwarding::Decoded::Status::Incomplete) return;
        answered_ = true;
        bool taken = false;
        if (frame.status == forwarding::Decoded::Status::Invalid)
            qWarning("a second start sent arguments that cannot be read; they are refused");
        else if (ArgumentsTaker* taker = server_.taker())
            taken = taker->takeArguments(frame.arguments);
        else
            qWarning("a second start's arguments arrived before the capture was ready");
        socket_->write(QByteArray(1, taken ? forwarding::kTaken : forwarding::kRefused));
        socket_->disconnectFromServer();
    }

    QLocalSocket* socket_;
    // The connection lives inside the server, which outlives it.
    const ArgumentServer& server_;
    QByteArray pending_;
    bool answered_ = false;
};

}  // namespace

void ArgumentServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        new ArgumentConnection(socket, *this);
    }
}

ForwardResult forwardArguments(const QString& serverName, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds patience) {
    QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    // The running copy may be between taking the lock and listening: try until the deadline.
    for (;;) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(int(std::min<qint64>(deadline.remainingTime(), 500)))) break;
        if (deadline.hasExpired()) return ForwardResult::NoAnswer;
        QThread::msleep(50);
    }
    socket.write(forwarding::encode(arguments));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return ForwardResult::NoAnswer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return ForwardResult::NoAnswer;
    char answer = forwarding::kRefused;
    socket.read(&answer, 1);
    return answer == forwarding::kTaken ? ForwardResult::Taken : ForwardResult::Refused;
}

}  // namespace quillon::screenshot
