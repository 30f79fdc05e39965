#include "app/DataBase/account/area_data.h"

#include <QString>
#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

std::optional<AreaItem> areaOf(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto zh = element.find("zh");
    const auto en = element.find("en");
    const auto phoneCode = element.find("p_code");
    const auto code = element.find("code");
    if (zh == element.end() || !zh->is_string() || en == element.end() || !en->is_string() ||
        phoneCode == element.end() || !phoneCode->is_number_integer() || code == element.end() ||
        !code->is_string())
        return std::nullopt;
    return AreaItem{zh->get<std::string>(), en->get<std::string>(), phoneCode->get<std::int64_t>(),
                    code->get<std::string>()};
}

QString upper(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper();
}

}  // namespace

AreaData::AreaData() : _defaultArea{"中国大陆", "China", 86, "CN"} {}

void AreaData::downloadFile() {
    if (_downloading || !_vtArea.empty()) return;
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("area list: no HTTP client to download it with");
        return;
    }
    _downloading = true;
    const std::string url = Config::GetInstance().getString(kListUrlKey);
    // The reply arrives in this window, where GetInstance is this instance again.
    http->request({.url = url, .repeat = true})
        .then([](const engine::Result<HttpTransport::Answer>& reply) {
            AreaData& self = AreaData::GetInstance();
            self._downloading = false;
            if (!reply.ok() || reply->status != 200 || reply->body.empty()) return;
            self.takeList(reply->body);
        });
}

bool AreaData::takeList(std::span<const std::uint8_t> body) {
    if (!_vtArea.empty()) return false;
    const Json list = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) {
        LogUtils::e("area list: the file is not a JSON list");
        return false;
    }
    std::vector<AreaItem> areas{_defaultArea};
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::optional<AreaItem> area = areaOf(list[i]);
        if (!area) {
            LogUtils::e("area list: entry " + std::to_string(i) + " left out: " + list[i].dump());
            continue;
        }
        // Only the built-in entry stands for +86.
        if (area->iPhoneCode != _defaultArea.iPhoneCode) areas.push_back(std::move(*area));
    }
    _vtArea = std::move(areas);
    post(topics::kAreaListReady);
    return true;
}

std::string normalizedAreaSearch(std::string_view typed) {
    return upper(typed).trimmed().toStdString();
}

std::vector<AreaItem> filterAreas(std::span<const AreaItem> areas, std::string_view search) {
    const QString needle = QString::fromUtf8(search.data(), static_cast<qsizetype>(search.size()));
    std::vector<AreaItem> found;
    std::copy_if(areas.begin(), areas.end(), std::back_inserter(found), [&](const AreaItem& a) {
        return QString::fromStdString(a.strName).contains(needle) ||
               upper(a.strEnName).contains(needle) || upper(a.strCode).contains(needle) ||
               QString::number(a.iPhoneCode).contains(needle);
    });
    return found;
}

}  // namespace quillon
