/*
 * Records usage events as JSON and posts each one along two paths. send() builds a record, queues
 * a copy in _cache and hands the same record to sendImmediate(); sendCache() drains the queue into
 * one array with the client described in the headers. The timer and a full queue both end in
 * sendCache(), so they share one queue. Construction needs a current engine and fixes the version
 * and environment once, while the resolution arrives later.
 */
#include "app/NetModule/future_log.h"

#include <QDateTime>
#include <algorithm>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/platform_data.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// A number that always shows a fractional part: 1920 gives "1920.0".
std::string withFraction(double value) {
    // The search also accepts an exponent or the "n" of inf and nan, so 1e+20 stays as it is.
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

Json textOrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

FutureLog::FutureLog() : FutureLog(kBatchInterval) {}

FutureLog::FutureLog(std::chrono::milliseconds batchInterval) {
    _appver = PlatformData::GetLogPlatformString() + "_base_" +
              Config::GetInstance().getString("AppShortVersion");
    _env = GlobalStartup::isDebugServer() ? "debug" : "pc_rel";

    engine::Engine& engine = engine::Engine::requireCurrent();
    QPointer<engine::Engine> owner(&engine);
    window_size::getCurrentScreen().then(
        [this, owner](const engine::Result<std::optional<Screen>>& screen) {
            // The logger goes with its engine; an answer after that finds nobody.
            if (!owner || owner->findSingleton<FutureLog>() != this || !screen.ok() || !*screen)
                return;
            // The longer side goes first whatever the orientation: a 1080 by 1920 screen still
            // gives "1920.0*1080.0".
            const Rect& frame = (*screen)->frame;
            const double longer = std::max(frame.width(), frame.height());
            const double shorter = std::min(frame.width(), frame.height());
            _resolution = withFraction(longer) + "*" + withFraction(shorter);
        });

    _timer = new quillon::engine::Timer(&engine, &engine);
    // The timer is also the connection's context, so deleting it in the destructor ends the
    // connection that captured this.
    QObject::connect(_timer, &quillon::engine::Timer::timeout, _timer, [this] { sendCache(); });
    _timer->start(batchInterval);
}

FutureLog::~FutureLog() {
    // The QPointer reads null if the timer was already destroyed, and deleting null does nothing.
    delete _timer.data();
}

void FutureLog::send(FutuLogOpType kind, const std::string& pageName, FutureLogOptions options) {
    Json record;
    record["p"] = nullptr;
    record["t"] = QDateTime::currentMSecsSinceEpoch();
    record["pn"] = pageName;
    record["mn"] = nullptr;
    record["opn"] = std::to_string(static_cast<int>(kind));
    record["opt"] = textOrNull(options.strOpType);
    record["opo"] = textOrNull(options.strOpObj);
    record["opp"] = nullptr;
    record["np"] = nullptr;
    const UserData& user = UserData::GetInstance();
    // A visitor's record has no "ci", "cv" or "cl" key at all, unlike the fields above that are
    // sent as null.
    if (!user.isVisitor()) {
        record["ci"] = getHexUid();
        record["cv"] = user.getVipType();
        record["cl"] = user.getVipLevel();
    }
    // The queue takes a copy because the record is still needed below. The twentieth event sends
    // the batch first, then its own single post.
    _cache.push_back(record);
    if (_cache.size() >= kBatchSize) sendCache();
    sendImmediate(record);
}

void FutureLog::sendImmediate(const Json& record) {
    Json body;
    body["deviceId"] = PlatformData::strUUID();
    body["did"] = PlatformData::strLocalUUID();
    body["referer"] = "quillon";
    body["platform"] = PlatformData::GetLogPlatformString();
    // The record travels as a string of JSON inside the body, not as a nested object.
    body["data"] = record.dump();
    NetClient::PostWithHeader(Config::GetInstance().getString("logV1"), 0, body.dump(),
                              Apis::myHttpHeaders(), {}, false);
}

void FutureLog::sendCache() {
    if (_cache.empty()) return;
    HttpHeaders headers{{"Content-Type", "application/json; charset=utf-8"},
                        {"appname", "quillon"},
                        {"appver", _appver},
                        {"did", PlatformData::strLocalUUID()},
                        {"plat", PlatformData::GetLogPlatformString()},
                        {"channel", "official"},
                        {"model", PlatformData::strModel()},
                        {"osver", PlatformData::strOSVersion()},
                        {"resolution", _resolution}};
    const std::string& token = UserData::GetInstance().getToken();
    if (!token.empty()) headers.add("token", token);
    headers.add("env", _env);
    Json records = Json::array();
    for (Json& record : _cache)
        records.push_back(std::move(record));
    // Moving left the elements without their content, so the queue must be emptied before new
    // events join it.
    _cache.clear();
    NetClient::PostWithHeader(Config::GetInstance().getString("futuLogo"), 0, records.dump(),
                              std::move(headers), {}, false);
}

std::string FutureLog::getHexUid() const {
    // An id of 245 gives "FF", and an absent id gives "A".
    const std::int64_t id = UserData::GetInstance().getUserID().value_or(0);
    return fmt::format("{:X}", id + 10);
}

}  // namespace quillon
