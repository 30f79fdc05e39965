#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <asio/ip/address.hpp>

namespace tickwire {

// Proxy kinds in the application's order: none, SOCKS5, SOCKS4.
enum class ProxyType : std::uint8_t { None = 0, Socks5 = 1, Socks4 = 2 };

inline constexpr std::size_t kMaxTargetDomain = 57;
inline constexpr std::size_t kMaxCredentialsLength = 60;
inline constexpr std::size_t kNegotiationBufferSize = 64;
inline constexpr std::string_view kSocks4UserId = "zg_kcfk";
inline constexpr std::uint8_t kSocks4Granted = 90;

// Parses a numeric IPv4 or IPv6 host; an empty text is 0.0.0.0.
std::optional<asio::ip::address> numericAddress(std::string_view host);

struct ProxyCredentials {
    std::string user;
    std::string password;
};

// Both non-empty and together at most 60 characters, else the error line and no credentials.
std::optional<ProxyCredentials> checkProxyCredentials(std::string_view user,
                                                      std::string_view password);

// Where the SOCKS5 proxy is asked to connect: a numeric address, or else a domain.
struct Socks5Target {
    std::optional<asio::ip::address> address;
    std::string domain;
    std::uint16_t port = 0;
};

// Nothing when the gateway cannot be named to the proxy (port 0, empty host, a domain over 57
// bytes; the last one logged).
std::optional<Socks5Target> prepareSocks5Target(std::string_view host, std::uint16_t port);
// The 16-byte CONNECT request; nothing unless the host is numeric IPv4 and the port non-zero.
std::optional<std::array<std::uint8_t, 16>> buildSocks4Request(std::string_view host,
                                                               std::uint16_t port);

std::vector<std::uint8_t> socks5Greeting(bool withCredentials);
std::vector<std::uint8_t> socks5CredentialsRequest(const ProxyCredentials& credentials);
std::vector<std::uint8_t> socks5ConnectRequest(const Socks5Target& target);

// Replies are judged on everything gathered so far in the current step.
enum class ReplyProgress { NeedMore, Complete, ServerError };

// Method choice and credentials verdict: exactly two bytes; the verdict is byte 1.
ReplyProgress socks5TwoByteReply(std::span<const std::uint8_t> gathered);
// The CONNECT reply: at least 6 bytes, reply code 0, and the length its address type implies.
// A proxy may send the gateway's first bytes in the same segment, so bytes past that length are
// not the reply's and are left to the caller.
struct ConnectReply {
    ReplyProgress progress = ReplyProgress::NeedMore;
    // The reply's own length once complete.
    std::size_t length = 0;
};
ConnectReply socks5ConnectReply(std::span<const std::uint8_t> gathered);

// The SOCKS4 reply's code (byte 1; 90 grants), or nothing unless exactly 8 bytes arrived.
std::optional<std::uint8_t> socks4ReplyCode(std::span<const std::uint8_t> reply);

}  // namespace tickwire
