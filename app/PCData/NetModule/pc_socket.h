#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/singleton.h"
#include "tickwire/tickwire.h"

namespace quillon {

// The exports of the socket library as looked up by name; null for an export the library lacks.
struct TickwireExports {
    decltype(&::CreateClinetSocket) createSocket = nullptr;
    decltype(&::FreeClientSocket) freeSocket = nullptr;
    decltype(&::sendMsgBySocketID) sendMsg = nullptr;
    decltype(&::popReceiveMsg) popMsg = nullptr;
    decltype(&::clearMsgPacket) clearPacket = nullptr;
    decltype(&::registMsgPacket) registMsgPacketMethod = nullptr;
    decltype(&::unregistMsgPacket) unregistMsgPacketMethod = nullptr;
    decltype(&::initTradeTime) initTradeTime = nullptr;
    decltype(&::isTradeTime) isTradeTimeEx = nullptr;
    decltype(&::isHoliday) isHolidayEx = nullptr;
    decltype(&::getLastOpenTime) getLastOpenTimeEx = nullptr;
    decltype(&::initKLineUtilsConfig) initKLineUtilsConfigEx = nullptr;
    decltype(&::initKlineTime) initKlineTimeEx = nullptr;
    decltype(&::getKlineTime) getKlineTimeEx = nullptr;
    decltype(&::installLogSink) installLogSink = nullptr;
};

// The binding to the socket library, opened by file name from the executable's folder on first
// use and kept for the life of the window. All windows of the process share the one library and
// its queues. A library that cannot be opened, or an export it lacks, is logged once; the calls
// that need it then do nothing and answer a neutral value (0, null, -1 for a bar time).
class PCSocket : public engine::Singleton<PCSocket> {
  public:
    static constexpr const char* kLibraryFile = "libtickwire.so";

    static std::int32_t createSocket(const char* host, std::int32_t port, std::uint16_t socketId,
                                     std::int32_t mode, std::uint8_t proxyType,
                                     const char* proxyHost, std::int32_t proxyPort,
                                     const char* proxyUser, const char* proxyPassword);
    static std::int32_t freeSocket(std::int32_t socketId);
    static std::int32_t sendMsg(std::int32_t socketId, const std::uint8_t* data,
                                std::int32_t length);
    // A malloc'd record the caller owns, or null.
    static ReceiveData* popMsg(std::int32_t key);
    static void clearPacket(std::uint16_t socketId);
    static void registMsgPacketMethod(std::int32_t key);
    static void unregistMsgPacketMethod(std::int32_t key);
    static std::int32_t initTradeTime(const char* dir);
    static std::uint32_t isTradeTimeEx(const char* code, std::uint64_t time);
    static std::uint32_t isHolidayEx(const char* code, std::uint64_t time);
    static std::uint32_t getLastOpenTimeEx(const char* code, std::uint32_t time);
    static void initKLineUtilsConfigEx(const char* text);
    static void initKlineTimeEx(std::int32_t period);
    static std::int32_t getKlineTimeEx(const char* code, std::int64_t time, std::int32_t period,
                                       std::int8_t unit);
    static void installLogSink(TickwireLogHandler handler, void* context,
                               std::int32_t minimumLevel);

    // True when the library is open and has every export (opens it when not yet tried).
    static bool isLoaded();
    // The full path of the file this window opens.
    static std::string libraryPath();
    // Tests: open this file instead of the one next to the executable; the next call opens it.
    static void setLibraryFileForTesting(std::string path);

  private:
    const TickwireExports& exports();

    std::string _libraryFile;
    bool _tried = false;
    // Never unmapped (the library's I/O threads run until the process ends).
    std::shared_ptr<void> nativeLib;
    TickwireExports _fn;
};

}  // namespace quillon
