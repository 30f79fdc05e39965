#pragma once

// The library's whole interface: plain functions with C linkage. Texts are NUL-terminated UTF-8.
// Records returned by popReceiveMsg and their bytes come from malloc; the caller frees the bytes
// and then the record with free.

#include <stddef.h>
#include <stdint.h>

#include "tickwire/tickwire_export.h"

#if __has_include("tickwire/time/time_exports.h")
#include "tickwire/time/time_exports.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One received message: the body (opcode first) and the id of the socket that produced it.
typedef struct ReceiveData {
    int32_t length;
    uint8_t* data;
    uint16_t socketId;
} ReceiveData;

// Proxy type: 0 none, 1 SOCKS5, 2 SOCKS4. Mode 1 enables the key handshake and the transform.
// The result carries no information.
TICKWIRE_EXPORT int32_t CreateClinetSocket(const char* host, int32_t port, uint16_t socketId,
                                           int32_t mode, uint8_t proxyType, const char* proxyHost,
                                           int32_t proxyPort, const char* proxyUser,
                                           const char* proxyPassword);
// 1 when a socket with that id was freed (the oldest of that id), 0 when none exists.
TICKWIRE_EXPORT int32_t FreeClientSocket(int32_t socketId);
// Discards the pending messages that socket produced, in every window's queue.
TICKWIRE_EXPORT void clearMsgPacket(uint16_t socketId);
// 1 when a socket with that id exists and took the message (dropped later if the connection is
// down); 0 when no such socket exists or the body is longer than a frame can carry (31998 bytes).
// A null address or a length of 0 sends nothing and returns 1 for an existing socket.
TICKWIRE_EXPORT int32_t sendMsgBySocketID(int32_t socketId, const uint8_t* data, int32_t length);
// The oldest message of the key's queue, or null.
TICKWIRE_EXPORT ReceiveData* popReceiveMsg(int32_t key);
TICKWIRE_EXPORT void registMsgPacket(int32_t key);
TICKWIRE_EXPORT void unregistMsgPacket(int32_t key);
// Returns its argument.
TICKWIRE_EXPORT const char* getIPV6(const char* address);

// Receives the library's log lines (level 1 debug, 2 information, 3 warning, 4 error) on the
// sockets' I/O threads; the text lives for the call only.
typedef void (*TickwireLogHandler)(void* context, int32_t level, const char* text);
// Installs the process's one log handler for lines of at least that level; null removes it.
TICKWIRE_EXPORT void installLogSink(TickwireLogHandler handler, void* context,
                                    int32_t minimumLevel);

#ifdef __cplusplus
}

static_assert(sizeof(ReceiveData) == 24);
static_assert(offsetof(ReceiveData, length) == 0);
static_assert(offsetof(ReceiveData, data) == 8);
static_assert(offsetof(ReceiveData, socketId) == 16);
#endif
