#include "app/NetModule/handle_msg_user_data.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

// The result code the service answers for a user it does not know.
constexpr std::int64_t kUnknownUser = 3;
constexpr std::int64_t kSuccess = 1;

QString wireText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A writer whose body starts with the user id (the owner's, when given); none without one.
std::optional<MsgPacket> userBody(std::optional<std::uint64_t> owner = std::nullopt) {
    const auto id = owner ? std::optional<std::int64_t>(static_cast<std::int64_t>(*owner))
                          : UserData::GetInstance().getUserID();
    if (!id || (owner && *owner == 0)) return std::nullopt;
    MsgPacket packet;
    packet.writeUint64(*id);
    return packet;
}

// Reads a reply and notices when it is shorter than its fields.
class ReplyReader {
  public:
    explicit ReplyReader(const HttpResponse& response)
        : left_(static_cast<std::int64_t>(response.bodyBytes.size())) {
        packet_.initWithByteData(response.bodyBytes);
    }

    std::int64_t u8() { return take(1) ? packet_.readUint8() : 0; }
    std::int64_t u16() { return take(2) ? packet_.readUint16() : 0; }
    std::int64_t i32() { return take(4) ? packet_.readInt32() : 0; }
    std::int64_t u32() { return take(4) ? packet_.readUint32() : 0; }
    std::int64_t i64() { return take(8) ? packet_.readInt64() : 0; }
    // A 16-bit length and that many bytes.
    std::string text() { return bytes(u16()); }
    std::string bytes(std::int64_t n) {
        if (n <= 0 || !take(n)) return {};
        return packet_.readCharToString(static_cast<int>(n)).toLatin1().toStdString();
    }
    bool ok() const { return ok_; }

  private:
    bool take(std::int64_t n) {
        if (!ok_ || n > left_) {
            ok_ = false;
            return false;
        }
        left_ -= n;
        return true;
    }

    MsgPacket packet_;
    std::int64_t left_;
    bool ok_ = true;
};

void post(const std::string& path, MsgPacket& body, NetCallback callback,
          NetErrorCallback errorCallback = {}) {
    PostMsgOptions options;
    options.errorCallback = std::move(errorCallback);
    NetClient::PostMsg(HandleMsg::GetUserDataUrl(path), 0, body, std::move(callback),
                       std::move(options));
}

// The version, code key and period key that the upload, modify and delete replies carry.
DrawToolSyncResult readSync(ReplyReader& reader) {
    DrawToolSyncResult result;
    result.version = reader.i64();
    result.strCodeMarket = reader.text();
    result.timeValue = static_cast<int>(reader.i32());
    return result;
}

void logSync(const char* what, const DrawToolSyncResult& result) {
    LogUtils::i(fmt::format("{} timeValue:{} code:{} version:{}", what, result.timeValue,
                            result.strCodeMarket, result.version));
}

}  // namespace

HandleMsgUserData::HandleMsgUserData() {
    installFavoritesRequests();
}

void HandleMsgUserData::installFavoritesRequests() {
    FavoritesRequests& requests = FavoritesData::GetInstance().requests;
    requests.add = [](const std::string& code, std::span<const std::uint8_t> value) {
        requestFavoritesAdd(code, value);
    };
    requests.remove = [](const std::string& code) { requestFavoritesDelete(code); };
    requests.upload = [](int kind, MsgPacket& content, Callback failure, Callback success) {
        requestFavoritesUpload(kind, content, std::move(failure), std::move(success));
    };
    requests.download = [] { requestAllSettingFavDownload(); };
}

int HandleMsgUserData::drawingPeriodKey(int chartTimeValue) {
    return SettingData::GetInstance().sharingAllKLine ? 1 : chartTimeValue;
}

// ---- Bodies ----

std::optional<MsgPacket> HandleMsgUserData::buildFavoritesAdd(const std::string& strCodeMarket,
                                                              std::span<const std::uint8_t> extra) {
    auto body = userBody();
    if (!body) return body;
    body->writeUint8(1);
    body->writeString(wireText(strCodeMarket));
    body->writeInt32(static_cast<std::int64_t>(extra.size()));
    body->writeBytes(extra);
    return body;
}

std::optional<MsgPacket> HandleMsgUserData::buildFavoritesDelete(const std::string& strCodeMarket) {
    auto body = userBody();
    if (!body) return body;
    body->writeUint8(1);
    body->writeString(wireText(strCodeMarket));
    return body;
}

std::optional<MsgPacket> HandleMsgUserData::buildFavoritesUpload(int listType, MsgPacket& content) {
    const std::vector<std::uint8_t> bytes = content.getUint8Content();
    if (bytes.empty()) return std::nullopt;
    auto body = userBody();
    if (!body) return body;
    body->writeUint8(listType);
    body->writeBytes(bytes);
    return body;
}

std::optional<MsgPacket> HandleMsgUserData::buildAllSettingFavDownload() {
    return userBody();
}

std::optional<MsgPacket> HandleMsgUserData::buildDrawingToolUpload(
    const std::string& strCodeMarket, int timeValue, int count,
    std::span<const std::uint8_t> entries, std::optional<std::uint64_t> owner) {
    auto body = userBody(owner);
    if (!body) return body;
    body->writeString(wireText(strCodeMarket));
    body->writeInt32(timeValue);
    body->writeInt32(count);
    body->writeBytes(entries);
    return body;
}

std::optional<MsgPacket> HandleMsgUserData::buildDrawingToolModify(
    const std::string& strCodeMarket, int timeValue, int count,
    std::span<const std::uint8_t> entries, std::optional<std::uint64_t> owner) {
    auto body = userBody(owner);
    if (!body) return body;
    body->writeString(wireText(strCodeMarket));
    body->writeInt32(timeValue);
    body->writeUint32(count);
    body->writeBytes(entries);
    return body;
}

std::optional<MsgPacket> HandleMsgUserData::buildDrawingToolDelete(
    std::int64_t drawingId, const std::string& strCodeMarket, int timeValue,
    std::optional<std::uint64_t> owner) {
    auto body = userBody(owner);
    if (!body) return body;
    body->writeInt64(drawingId);
    body->writeString(wireText(strCodeMarket));
    body->writeInt32(timeValue);
    return body;
}

std::optional<MsgPacket> HandleMsgUserData::buildDrawingToolDownload(
    const std::string& strCodeMarket, int timeValue, std::int64_t localVersion,
    std::optional<std::uint64_t> owner) {
    auto body = userBody(owner);
    if (!body) return body;
    body->writeString(wireText(strCodeMarket));
    body->writeInt32(timeValue);
    body->writeInt64(localVersion);
    return body;
}

// ---- Requests ----

void HandleMsgUserData::requestFavoritesAdd(const std::string& strCodeMarket,
                                            std::span<const std::uint8_t> extra) {
    auto body = buildFavoritesAdd(strCodeMarket, extra);
    if (!body) return;
    post(kFavoriteAdd, *body, [](int, const HttpResponse& r) { onFavoritesAddReply(r); });
}

void HandleMsgUserData::requestFavoritesDelete(const std::string& strCodeMarket) {
    auto body = buildFavoritesDelete(strCodeMarket);
    if (!body) return;
    post(kFavoriteDelete, *body, [](int, const HttpResponse& r) { onFavoritesDeleteReply(r); });
}

void HandleMsgUserData::requestFavoritesUpload(int listType, MsgPacket& content,
                                               Callback errorCallback, Callback successCallback) {
    auto body = buildFavoritesUpload(listType, content);
    if (!body) return;
    post(
        kFavoriteUpload, *body,
        [errorCallback, successCallback](int, const HttpResponse& r) {
            onFavoritesUploadReply(r, errorCallback, successCallback);
        },
        errorCallback);
}

void HandleMsgUserData::requestAllSettingFavDownload() {
    auto body = buildAllSettingFavDownload();
    if (!body) return;
    // A download that never arrives is tried again by the watch list; a reply that comes after
    // another login is not the new user's.
    const std::uint64_t stamp = FavoritesData::GetInstance().replyStamp();
    post(
        kAllDownload, *body,
        [stamp](int, const HttpResponse& r) { onAllSettingFavDownloadReply(r, stamp); },
        [stamp] {
            FavoritesData& favorites = FavoritesData::GetInstance();
            if (favorites.acceptsReply(stamp)) favorites.onDownloadFailed();
        });
}

void HandleMsgUserData::requestDrawingToolUpload(const std::string& strCodeMarket, int timeValue,
                                                 int count, std::span<const std::uint8_t> entries) {
    auto body = buildDrawingToolUpload(strCodeMarket, timeValue, count, entries);
    if (!body) return;
    LogUtils::i(fmt::format("requestDrawingToolUpload timeValue:{} code:{} count:{}", timeValue,
                            strCodeMarket, count));
    post(kDrawingUpload, *body, [](int, const HttpResponse& r) { onDrawingToolUploadReply(r); });
}

void HandleMsgUserData::requestDrawingToolModify(const std::string& strCodeMarket, int timeValue,
                                                 int count, std::span<const std::uint8_t> entries) {
    auto body = buildDrawingToolModify(strCodeMarket, timeValue, count, entries);
    if (!body) return;
    LogUtils::i(fmt::format("requestDrawingToolModify timeValue:{} code:{} count:{}", timeValue,
                            strCodeMarket, count));
    post(kDrawingModify, *body, [](int, const HttpResponse& r) { onDrawingToolModifyReply(r); });
}

void HandleMsgUserData::requestDrawingToolDelete(std::int64_t drawingId,
                                                 const std::string& strCodeMarket, int timeValue) {
    auto body = buildDrawingToolDelete(drawingId, strCodeMarket, timeValue);
    if (!body) return;
    LogUtils::i(fmt::format("requestDrawingToolDelete timeValue:{} code:{} id:{}", timeValue,
                            strCodeMarket, drawingId));
    post(kDrawingDelete, *body, [](int, const HttpResponse& r) { onDrawingToolDeleteReply(r); });
}

void HandleMsgUserData::requestDrawingToolDownload(const std::string& strCodeMarket, int timeValue,
                                                   std::int64_t localVersion) {
    auto body = buildDrawingToolDownload(strCodeMarket, timeValue, localVersion);
    if (!body) return;
    LogUtils::i(fmt::format("requestDrawingToolDownload timeValue:{} code:{} version:{}", timeValue,
                            strCodeMarket, localVersion));
    post(kDrawingDownload, *body,
         [](int, const HttpResponse& r) { onDrawingToolDownloadReply(r); });
}

// ---- Replies ----

void HandleMsgUserData::onFavoritesAddReply(const HttpResponse& response) {
    if (response.statusCode != 200) LogUtils::e("add favorite fail");
    // A 200 reply (uint16, uint8, text) has no effect.
}

void HandleMsgUserData::onFavoritesDeleteReply(const HttpResponse& response) {
    if (response.statusCode != 200) LogUtils::e("delete favorite fail");
}

void HandleMsgUserData::onFavoritesUploadReply(const HttpResponse& response,
                                               const Callback& errorCallback,
                                               const Callback& successCallback) {
    if (response.statusCode != 200) {
        LogUtils::e("upload favorite fail");
        return;
    }
    ReplyReader reader(response);
    const std::int64_t result = reader.u16();
    reader.u8();
    if (reader.ok() && result == kSuccess) {
        if (successCallback) successCallback();
    } else if (errorCallback) {
        errorCallback();
    }
}

void HandleMsgUserData::onAllSettingFavDownloadReply(const HttpResponse& response,
                                                     std::optional<std::uint64_t> stamp) {
    FavoritesData& favorites = FavoritesData::GetInstance();
    if (stamp && !favorites.acceptsReply(*stamp)) return;
    if (response.statusCode != 200) {
        LogUtils::e("download favorite fail");
        favorites.onDownloadFailed();
        return;
    }
    ReplyReader reader(response);
    if (reader.u16() != kSuccess) {
        LogUtils::e("download favorite fail, error user id");
        favorites.onDownloadFailed();
        return;
    }
    const std::string bytes = reader.text();
    if (!reader.ok()) {
        LogUtils::e("download favorite fail, short reply");
        favorites.onDownloadFailed();
        return;
    }
    // The text is taken one character per byte; group names inside stay as their UTF-8 bytes.
    const auto data = nlohmann::ordered_json::parse(
        QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString(),
        nullptr, false);
    if (!data.is_object()) {
        LogUtils::e("download favorite fail, bad data");
        favorites.onDownloadFailed();
        return;
    }
    auto member = [&data](const char* key) {
        const auto it = data.find(key);
        return it == data.end() ? nlohmann::ordered_json() : *it;
    };
    favorites.onDownloadFavorite(member("1"));
    favorites.onDownloadFavoriteGroup(member("6"));
    favorites.onDownloadFavoriteGroupStock(member("7"));
    post(topics::kFavoriteChange);
}

std::optional<DrawToolSyncResult> HandleMsgUserData::readDrawingSyncReply(
    const HttpResponse& response, const std::string& path) {
    const char* what = path == kDrawingUpload   ? "upload"
                       : path == kDrawingModify ? "modify"
                                                : "delete";
    if (response.statusCode != 200) {
        LogUtils::e(fmt::format("{} drawing tool fail, http status {}", what, response.statusCode));
        return std::nullopt;
    }
    ReplyReader reader(response);
    const std::int64_t code = reader.u16();
    if (code == kUnknownUser) {
        LogUtils::e(fmt::format("{} drawing tool fail, error user id", what));
        return std::nullopt;
    }
    DrawToolSyncResult result = readSync(reader);
    result.eResult = static_cast<int>(code);
    if (!reader.ok()) return std::nullopt;
    return result;
}

std::optional<DrawToolDownloadResult> HandleMsgUserData::readDrawingDownloadReply(
    const HttpResponse& response) {
    if (response.statusCode != 200) {
        LogUtils::e(fmt::format("download drawing tool fail, http status {}", response.statusCode));
        return std::nullopt;
    }
    ReplyReader reader(response);
    DrawToolDownloadResult result;
    result.eResult = static_cast<int>(reader.u16());
    if (result.eResult == kUnknownUser) {
        LogUtils::e("download drawing tool fail, error user id");
        return std::nullopt;
    }
    result.strCodeMarket = reader.text();
    result.timeValue = static_cast<int>(reader.i32());
    result.version = reader.i32();
    const std::int64_t count = reader.u32();
    for (std::int64_t i = 0; i < count && reader.ok(); ++i) {
        const std::int64_t id = reader.i64();
        result.mapData[id] = reader.bytes(reader.u32());
    }
    if (!reader.ok()) return std::nullopt;
    return result;
}

void HandleMsgUserData::onDrawingToolUploadReply(const HttpResponse& response) {
    const auto sync = readDrawingSyncReply(response, kDrawingUpload);
    if (!sync) return;
    logSync("onDrawingToolUpload", *sync);
    post(topics::kUploadDrawToolData, *sync);
}

void HandleMsgUserData::onDrawingToolModifyReply(const HttpResponse& response) {
    const auto sync = readDrawingSyncReply(response, kDrawingModify);
    if (!sync) return;
    logSync("onDrawingToolModify", *sync);
    post(topics::kModifyDrawTool, *sync);
}

void HandleMsgUserData::onDrawingToolDeleteReply(const HttpResponse& response) {
    const auto sync = readDrawingSyncReply(response, kDrawingDelete);
    if (!sync) return;
    logSync("onDrawingToolDelete", *sync);
    post(topics::kDeleteDrawTool, *sync);
}

void HandleMsgUserData::onDrawingToolDownloadReply(const HttpResponse& response) {
    const auto result = readDrawingDownloadReply(response);
    if (!result) return;
    LogUtils::i(fmt::format("onDrawingToolDownload timeValue:{} code:{} version:{} count:{}",
                            result->timeValue, result->strCodeMarket, result->version,
                            result->mapData.size()));
    post(topics::kDownloadDrawToolData, *result);
}

}  // namespace quillon
