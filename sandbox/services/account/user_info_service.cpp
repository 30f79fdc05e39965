#include "sandbox/services/account/user_info_service.h"

#include <fmt/format.h>

#include <algorithm>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr char16_t kMaskOffset = 7;

// UTF-8 of the basic multilingual plane only: the scramble works on UTF-16 units.
std::optional<std::u16string> decodeUtf8(std::string_view text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 0;
        if (n == 0 || i + n > text.size()) return std::nullopt;
        char32_t code = n == 1 ? c : n == 2 ? (c & 0x1F) : (c & 0x0F);
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        units.push_back(static_cast<char16_t>(code));
        i += n;
    }
    return units;
}

std::string encodeUtf8(std::u16string_view units) {
    std::string text;
    for (const char16_t u : units) {
        if (u < 0x80) {
            text += static_cast<char>(u);
        } else if (u < 0x800) {
            text += static_cast<char>(0xC0 | (u >> 6));
            text += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (u >> 12));
            text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return text;
}

}  // namespace

UserInfoService::UserInfoService() : UserInfoService(Settings{}) {}

UserInfoService::UserInfoService(Settings settings) : settings_(std::move(settings)) {}

std::optional<std::string> UserInfoService::unscramble(std::string_view text,
                                                       std::string_view key) {
    const auto units = decodeUtf8(text);
    if (!units || key.empty()) return std::nullopt;
    std::u16string plain;
    for (std::size_t i = 0; i < units->size(); ++i)
        plain.push_back(static_cast<char16_t>(((*units)[i] - kMaskOffset) ^
                                              static_cast<unsigned char>(key[i % key.size()])));
    return encodeUtf8(plain);
}

void UserInfoService::mount(httplib::Server& server) {
    server.Post(
        settings_.path, [this](const httplib::Request& request, httplib::Response& response) {
            const auto answer = [&response](const Json& body) {
                response.set_content(body.dump(), kJson);
            };
            const std::string aid = request.get_header_value("x-aid");
            const auto plain = unscramble(request.body, aid);
            const Json body = plain ? Json::parse(*plain, nullptr, false) : Json();
            const auto uid = body.is_object() ? body.find("uid") : body.end();
            if (aid.empty() || !body.is_object() || uid == body.end() || !uid->is_number_unsigned())
                return answer(Json{{"status", 400}, {"message", "参数错误"}});
            const auto id = uid->get<std::uint64_t>();
            {
                std::lock_guard lock(mutex_);
                asked_.push_back(id);
            }
            answer(Json{{"status", 200}, {"phone", phoneOf(id)}});
        });
}

Json UserInfoService::configOverride(const std::string& baseUrl) const {
    return Json{{"userInfo", baseUrl + settings_.path}};
}

void UserInfoService::addUser(std::uint64_t userId, std::string phone) {
    std::lock_guard lock(mutex_);
    phones_[userId] = std::move(phone);
}

void UserInfoService::linkAccounts(
    std::function<std::optional<std::string>(std::uint64_t)> phoneOfUser) {
    std::lock_guard lock(mutex_);
    phoneOfUser_ = std::move(phoneOfUser);
}

std::string UserInfoService::phoneOf(std::uint64_t userId) const {
    std::lock_guard lock(mutex_);
    if (const auto it = phones_.find(userId); it != phones_.end()) return it->second;
    // The login service's lock is taken under this one, never the other way round.
    if (phoneOfUser_) {
        const std::optional<std::string> phone = phoneOfUser_(userId);
        // A visitor's account is a name, not a number.
        if (phone && !phone->empty() &&
            std::all_of(phone->begin(), phone->end(), [](char c) { return c >= '0' && c <= '9'; }))
            return *phone;
    }
    return fmt::format("139{:08}", userId % 100000000);
}

std::vector<std::uint64_t> UserInfoService::asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

}  // namespace quillon::sandbox
