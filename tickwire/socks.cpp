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
    std::vector<std::uint8_t> request;
    request.push_back(0x01);
    request.push_back(static_cast<std::uint8_t>(credentials.user.size()));
    request.insert(request.end(), credentials.user.begin(), credentials.user.end());
    request.push_back(static_cast<std::uint8_t>(credentials.password.size()));
    request.insert(request.end(), credentials.password.begin(), credentials.password.end());
    return request;
}

std::vector<std::uint8_t> socks5ConnectRequest(const Socks5Target& target) {
    std::vector<std::uint8_t> request{0x05, 0x01, 0x00};
    if (target.address && target.address->is_v4()) {
        request.push_back(0x01);
        const auto bytes = target.address->to_v4().to_bytes();
        request.insert(request.end(), bytes.begin(), bytes.end());
    } else if (target.address) {
        request.push_back(0x04);
        const auto bytes = target.address->to_v6().to_bytes();
        request.insert(request.end(), bytes.begin(), bytes.end());
    } else {
        request.push_back(0x03);
        request.push_back(static_cast<std::uint8_t>(target.domain.size()));
        request.insert(request.end(), target.domain.begin(), target.domain.end());
    }
    request.push_back(static_cast<std::uint8_t>(target.port >> 8));
    request.push_back(static_cast<std::uint8_t>(target.port & 0xFF));
    return request;
}

ReplyProgress socks5TwoByteReply(std::span<const std::uint8_t> gathered) {
    if (gathered.size() < 2) return ReplyProgress::NeedMore;
    return gathered.size() == 2 ? ReplyProgress::Complete : ReplyProgress::ServerError;
}

ReplyProgress socks5ConnectReply(std::span<const std::uint8_t> gathered) {
    if (gathered.size() < 6) return ReplyProgress::NeedMore;
    if (gathered[1] != 0x00) return ReplyProgress::ServerError;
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
    if (gathered.size() < expected) return ReplyProgress::NeedMore;
    return gathered.size() == expected ? ReplyProgress::Complete : ReplyProgress::ServerError;
}

std::optional<std::uint8_t> socks4ReplyCode(std::span<const std::uint8_t> reply) {
    if (reply.size() != 8) return std::nullopt;
    return reply[1];
}

}  // namespace tickwire
