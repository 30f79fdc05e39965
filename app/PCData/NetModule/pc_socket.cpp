#include "app/PCData/NetModule/pc_socket.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <string_view>

#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

template <class F>
void lookUp(void* handle, const char* name, F& slot, std::string& missing) {
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    if (slot) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
}

template <class R, class F, class... Args>
R callOr(R neutral, F fn, Args... args) {
    return fn ? fn(args...) : neutral;
}

}  // namespace

const TickwireExports& PCSocket::exports() {
    if (_tried) return _fn;
    _tried = true;
    const std::string path = libraryPath();
    // RTLD_NODELETE: sockets keep their I/O threads until the process ends, so the code must
    // stay mapped even after every window has gone.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = ::dlerror();
        LogUtils::e("tickwire: cannot open " + path + ": " + (why ? why : "unknown error") +
                    "; socket and trading-time calls do nothing");
        return _fn;
    }
    nativeLib = std::shared_ptr<void>(handle, [](void* h) { ::dlclose(h); });
    std::string missing;
    lookUp(handle, "CreateClinetSocket", _fn.createSocket, missing);
    lookUp(handle, "FreeClientSocket", _fn.freeSocket, missing);
    lookUp(handle, "sendMsgBySocketID", _fn.sendMsg, missing);
    lookUp(handle, "popReceiveMsg", _fn.popMsg, missing);
    lookUp(handle, "clearMsgPacket", _fn.clearPacket, missing);
    lookUp(handle, "registMsgPacket", _fn.registMsgPacketMethod, missing);
    lookUp(handle, "unregistMsgPacket", _fn.unregistMsgPacketMethod, missing);
    lookUp(handle, "initTradeTime", _fn.initTradeTime, missing);
    lookUp(handle, "isTradeTime", _fn.isTradeTimeEx, missing);
    lookUp(handle, "isHoliday", _fn.isHolidayEx, missing);
    lookUp(handle, "getLastOpenTime", _fn.getLastOpenTimeEx, missing);
    lookUp(handle, "initKLineUtilsConfig", _fn.initKLineUtilsConfigEx, missing);
    lookUp(handle, "initKlineTime", _fn.initKlineTimeEx, missing);
    lookUp(handle, "getKlineTime", _fn.getKlineTimeEx, missing);
    lookUp(handle, "installLogSink", _fn.installLogSink, missing);
    if (!missing.empty())
        LogUtils::e("tickwire: " + path + " lacks " + missing + "; those calls do nothing");
    return _fn;
}

std::string PCSocket::libraryPath() {
    const PCSocket& self = GetInstance();
    if (!self._libraryFile.empty()) return self._libraryFile;
    return QCoreApplication::applicationDirPath().toStdString() + "/" + kLibraryFile;
}

void PCSocket::setLibraryFileForTesting(std::string path) {
    PCSocket& self = GetInstance();
    self._libraryFile = std::move(path);
    self._tried = false;
    self._fn = {};
    self.nativeLib.reset();
}

bool PCSocket::isLoaded() {
    const TickwireExports& f = GetInstance().exports();
    return f.createSocket && f.freeSocket && f.sendMsg && f.popMsg && f.clearPacket &&
           f.registMsgPacketMethod && f.unregistMsgPacketMethod && f.initTradeTime &&
           f.isTradeTimeEx && f.isHolidayEx && f.getLastOpenTimeEx && f.initKLineUtilsConfigEx &&
           f.initKlineTimeEx && f.getKlineTimeEx && f.installLogSink;
}

std::int32_t PCSocket::createSocket(const char* host, std::int32_t port, std::uint16_t socketId,
                                    std::int32_t mode, std::uint8_t proxyType,
                                    const char* proxyHost, std::int32_t proxyPort,
                                    const char* proxyUser, const char* proxyPassword) {
    return callOr<std::int32_t>(0, GetInstance().exports().createSocket, host, port, socketId, mode,
                                proxyType, proxyHost, proxyPort, proxyUser, proxyPassword);
}

std::int32_t PCSocket::freeSocket(std::int32_t socketId) {
    return callOr<std::int32_t>(0, GetInstance().exports().freeSocket, socketId);
}

std::int32_t PCSocket::sendMsg(std::int32_t socketId, const std::uint8_t* data,
                               std::int32_t length) {
    return callOr<std::int32_t>(0, GetInstance().exports().sendMsg, socketId, data, length);
}

ReceiveData* PCSocket::popMsg(std::int32_t key) {
    return callOr<ReceiveData*>(nullptr, GetInstance().exports().popMsg, key);
}

void PCSocket::clearPacket(std::uint16_t socketId) {
    if (const auto fn = GetInstance().exports().clearPacket) fn(socketId);
}

void PCSocket::registMsgPacketMethod(std::int32_t key) {
    if (const auto fn = GetInstance().exports().registMsgPacketMethod) fn(key);
}

void PCSocket::unregistMsgPacketMethod(std::int32_t key) {
    if (const auto fn = GetInstance().exports().unregistMsgPacketMethod) fn(key);
}

std::int32_t PCSocket::initTradeTime(const char* dir) {
    return callOr<std::int32_t>(0, GetInstance().exports().initTradeTime, dir);
}

std::uint32_t PCSocket::isTradeTimeEx(const char* code, std::uint64_t time) {
    return callOr<std::uint32_t>(0, GetInstance().exports().isTradeTimeEx, code, time);
}

std::uint32_t PCSocket::isHolidayEx(const char* code, std::uint64_t time) {
    return callOr<std::uint32_t>(0, GetInstance().exports().isHolidayEx, code, time);
}

std::uint32_t PCSocket::getLastOpenTimeEx(const char* code, std::uint32_t time) {
    return callOr<std::uint32_t>(0, GetInstance().exports().getLastOpenTimeEx, code, time);
}

void PCSocket::initKLineUtilsConfigEx(const char* text) {
    if (const auto fn = GetInstance().exports().initKLineUtilsConfigEx) fn(text);
}

void PCSocket::initKlineTimeEx(std::int32_t period) {
    if (const auto fn = GetInstance().exports().initKlineTimeEx) fn(period);
}

std::int32_t PCSocket::getKlineTimeEx(const char* code, std::int64_t time, std::int32_t period,
                                      std::int8_t unit) {
    return callOr<std::int32_t>(-1, GetInstance().exports().getKlineTimeEx, code, time, period,
                                unit);
}

void PCSocket::installLogSink(TickwireLogHandler handler, void* context,
                              std::int32_t minimumLevel) {
    if (const auto fn = GetInstance().exports().installLogSink) fn(handler, context, minimumLevel);
}

}  // namespace quillon
