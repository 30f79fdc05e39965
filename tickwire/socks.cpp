#include "tickwire/socks.h"

#include "tickwire/log.h"

namespace tickwire {

std::optional<asio::ip::address> numericAddress(std::string_view host) {
    if (host.empty()) return asio::ip::address(asio::ip::address_v4::any());
    asio::error_code error;
    auto address = asio::ip::make_address(std::string(host), error);
    if (error) return std::nullopt;
    return address;
}

std::optional<ProxyCredentials> checkProxyCredentials(std::string_view user,
                                                      std::string_view password) {
    if (user.empty() || password.empty() || user.size() + password.size() > kMaxCredentialsLength) {
        logLine(LogLevel::Error,
                "usr and pwd must not be empty and the sum of them must <= 60 characters.");
        return std::nullopt;
    }
    return ProxyCredentials{std::string(user), std::string(password)};
}

std::optional<Socks5Target> prepareSocks5Target(std::string_view host, std::uint16_t port) {
    if (port == 0 || host.empty()) return std::nullopt;
    Socks5Target target;
    target.port = port;
    if (auto address = numericAddress(host)) {
        target.address = *address;
        return target;
    }
    if (host.size() > kMaxTargetDomain) {
        logLine(LogLevel::Error, "too long (must <= %zu) target domain %.*s", kMaxTargetDomain,
                static_cast<int>(host.size()), host.data());
        return std::nullopt;
    }
    target.domain = std::string(host);
    return target;
}

std::optional<std::array<std::uint8_t, 16>> buildSocks4Request(std::string_view host,
                                                               std::uint16_t port) {
    if (port == 0 || host.empty()) return std::nullopt;
    auto address = numericAddress(host);
    if (!address || !address->is_v4()) return std::nullopt;
    std::array<std::uint8_t, 16> request{};
    request[0] = 0x04;
    request[1] = 0x01;
    request[2] = static_cast<std::uint8_t>(port >> 8);
    request[3] = static_cast<std::uint8_t>(port & 0xFF);
    const auto bytes = address->to_v4().to_bytes();
    std::copy(bytes.begin(), bytes.end(), request.begin() + 4);
    std::copy(kSocks4UserId.begin(), kSocks4UserId.end(), request.begin() + 8);
    request[15] = 0x00;
    return request;
}

std::vector<std::uint8_t> socks5Greeting(bool withCredentials) {
    if (withCredentials) return {0x05, 0x02, 0x00, 0x02};
    return {0x05, 0x01, 0x00};
}

std::vector<std::uint8_t> socks5CredentialsRequest(const ProxyCredentials& credentials) {
    const auto& user = credentials.user;
    const auto& password = credentials.password;
    // Sized up front and filled in place: one allocation, and nothing for GCC's -O3 bounds
    // checks to misread as growth past the end.
    std::vector<std::uint8_t> request(3 + user.size() + password.size());
    request[0] = 0x01;
    request[1] = static_cast<std::uint8_t>(user.size());
    auto out = std::copy(user.begin(), user.end(), request.begin() + 2);
    *out++ = static_cast<std::uint8_t>(password.size());
    std::copy(password.begin(), password.end(), out);
    return request;
}

std::vector<std::uint8_t> socks5ConnectRequest(const Socks5Target& target) {
    std::array<std::uint8_t, 16> address{};
    std::span<const std::uint8_t> destination;
    std::uint8_t addressType = 0x03;
    if (target.address && target.address->is_v4()) {
        addressType = 0x01;
        const auto bytes = target.address->to_v4().to_bytes();
        std::copy(bytes.begin(), bytes.end(), address.begin());
        destination = std::span<const std::uint8_t>(address.data(), bytes.size());
    } else if (target.address) {
        addressType = 0x04;
        address = target.address->to_v6().to_bytes();
        destination = address;
    } else {
        destination = std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(target.domain.data()), target.domain.size());
    }
    const std::size_t lengthByte = addressType == 0x03 ? 1 : 0;
    std::vector<std::uint8_t> request(4 + lengthByte + destination.size() + 2);
    request[0] = 0x05;
    request[1] = 0x01;
    request[2] = 0x00;
    request[3] = addressType;
    if (lengthByte) request[4] = static_cast<std::uint8_t>(target.domain.size());
    auto out = std::copy(destination.begin(), destination.end(),
                         request.begin() + 4 + static_cast<std::ptrdiff_t>(lengthByte));
    *out++ = static_cast<std::uint8_t>(target.port >> 8);
    *out = static_cast<std::uint8_t>(target.port & 0xFF);
    return request;
}

ReplyProgress socks5TwoByteReply(std::span<const std::uint8_t> gathered) {
    if (gathered.size() < 2) return ReplyProgress::NeedMore;
    return gathered.size() == 2 ? ReplyProgress::Complete : ReplyProgress::ServerError;
}

ConnectReply socks5ConnectReply(std::span<const std::uint8_t> gathered) {
    if (gathered.size() < 6) return {};
    if (gathered[1] != 0x00) return {ReplyProgress::ServerError};
    std::size_t expected = 6;
    switch (gathered[3]) {
        case 0x01:
            expected = 10;
            break;
        case 0x03:
            expected = 7 + std::size_t{gathered[4]};
            break;
        case 0x04:
            expected = 22;
            break;
        default:
            break;
    }
    if (gathered.size() < expected) return {};
    return {ReplyProgress::Complete, expected};
}

std::optional<std::uint8_t> socks4ReplyCode(std::span<const std::uint8_t> reply) {
    if (reply.size() != 8) return std::nullopt;
    return reply[1];
}

}  // namespace tickwire
