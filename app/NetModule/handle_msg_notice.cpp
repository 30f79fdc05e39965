/*
 * Builds and sends the gateway requests for price alerts, notices, coins and check-ins, and turns
 * the matching replies and pushes into store updates and posted topics. A build function fills a
 * packet and a request function sends it; an empty optional means that nothing goes out. Handlers
 * take their fields in wire order, so the order of the reads is part of the protocol. Notices
 * arrive either as a binary push or as a JSON list over HTTP; both are reduced to one field struct
 * and then share the steps that store them, queue pop-ups and refresh the unread dot.
 */
#include "app/NetModule/handle_msg_notice.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/json_number.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Sub-commands that follow the alert opcode in both directions. They are wire values, so they must
// not be renumbered; clear and fired are only received here.
enum WarnCommand {
    kWarnList = 21,
    kWarnOperate = 22,
    kWarnDelete = 23,
    kWarnClear = 24,
    kWarnFired = 25
};

constexpr const char* kGatewayError = "网关网络异常";
constexpr const char* kCoinTip = "签到成功,";
constexpr const char* kReadKeyPrefix = "noticeRead_";
constexpr const char* kNoticePanel = DialogMgr::kNoticePanel;
// Bounds the expiry product in acceptNotice: 36500 * 86400 is 3153600000 seconds, far inside 64
// bits.
constexpr std::int64_t kMaxExpireDays = 36500;
// A notice list far beyond any the service sends is refused unread.
constexpr std::size_t kMaxNoticeReplyBytes = std::size_t{4} << 20;

// The inverse of readBytes: each byte becomes the character of the same value, so a two-byte UTF-8
// letter becomes two characters and nothing is decoded on the way.
QString wireText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A text field of one character per byte, as its bytes.
std::string readBytes(MsgPacket& packet) {
    return packet.readString().toLatin1().toStdString();
}

// A text field holding JSON: its characters, as UTF-8.
std::string readChars(MsgPacket& packet) {
    return packet.readString().toStdString();
}

// With exceptions off, malformed text gives a discarded value. That is not an object, so the
// is_object() test in the callers covers both bad syntax and a wrong shape.
Json parseJson(const std::string& text) {
    return Json::parse(text, nullptr, false);
}

// A count read from the wire, capped by how many items of at least `itemBytes` the body can
// hold: a short read moves nothing, so a count beyond the body must not drive the loop.
std::int64_t itemsIn(MsgPacket& packet, std::int64_t count, std::int64_t itemBytes) {
    // An unknown body length counts as zero, so the loop does not run at all. With a body of 240
    // bytes and items of 24, a claimed count of 500 becomes 10. itemBytes must not be zero.
    const std::int64_t body = packet.iContentLen().value_or(0);
    return std::clamp<std::int64_t>(count, 0, body / itemBytes);
}

// The id cut to the 32 bits the alert requests carry. An empty result makes their build functions
// return nothing.
std::optional<std::uint32_t> userId() {
    const auto id = UserData::GetInstance().getUserID();
    if (!id) return std::nullopt;
    return static_cast<std::uint32_t>(*id);
}

void send(MsgPacket& packet) {
    SocketHelper::sendMsgPacket(packet);
}

// One notice as the gateway or the notice service gives it.
struct NoticeFields {
    std::string id;
    std::string title;
    std::string content;
    // Seconds since the epoch in UTC; acceptNotice converts it for the store.
    std::int64_t time = 0;
    bool popup = false;
    int type = 0;
    // Zero is unread and lets a pop-up appear; one is the read state that the visitor rules
    // assign.
    int status = 0;
};

// A member with no 64-bit value (1e300) counts as absent.
std::int64_t jsonInt(const Json& object, const char* key) {
    const auto it = object.find(key);
    // A number sent as text, such as "12", also gives 0, so callers cannot tell an absent member
    // from a zero.
    if (it == object.end() || !it->is_number()) return 0;
    const auto value = jsonInteger(*it);
    if (!value) LogUtils::e(std::string("notice: ") + key + " out of range: " + it->dump());
    return value.value_or(0);
}

std::string jsonText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Lets an id arrive as a number: 42 becomes "42", the same text an id sent as a string would
    // have.
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return {};
}

// Posts "getCoin" with the map and "updateCoinNum": a granted coin or an accepted check-in.
void postCoin(Json map) {
    // The map is taken by value, so the tip goes into a copy and replaces any "tip" the reply
    // brought.
    map["tip"] = kCoinTip;
    post(topics::kGetCoin, map);
    post(topics::kUpdateCoinNum);
}

}  // namespace

// Id "77" gives "noticeRead_77". Marks already stored are found only through this exact form, so
// changing it makes seen notices count as new.
std::string HandleMsgNotice::visitorReadKey(const std::string& msgID) {
    return kReadKeyPrefix + msgID;
}

// ---- Requests ----

MsgPacket HandleMsgNotice::buildAllWarn() {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kWarn);
    packet.writeUint16(kWarnList);
    return packet;
}

std::optional<MsgPacket> HandleMsgNotice::buildWarnOperate(const STWarn& warn) {
    const auto id = userId();
    if (!id) return std::nullopt;
    MsgPacket packet;
    packet.initSendMsg(opcodes::kWarn);
    packet.writeUint16(kWarnOperate);
    warn.write(packet, *id);
    return packet;
}

std::optional<MsgPacket> HandleMsgNotice::buildDeleteWarn(const std::vector<std::int64_t>& ids) {
    const auto id = userId();
    // Both conditions are tested before a packet exists, so an empty list never becomes a request
    // with a count of zero.
    if (ids.empty() || !id) return std::nullopt;
    MsgPacket packet;
    packet.initSendMsg(opcodes::kWarn);
    packet.writeUint16(kWarnDelete);
    packet.writeUint32(*id);
    // The count field is 16 bits wide, while each id takes 32.
    packet.writeUint16(static_cast<std::int64_t>(ids.size()));
    for (const std::int64_t warnId : ids)
        packet.writeUint32(warnId);
    return packet;
}

namespace {

// Shared body of the read-mark and delete requests: opcode, 32-bit count, then the ids as text.
// Only the opcode tells the two apart.
std::optional<MsgPacket> noticeIdList(int opcode, const std::vector<std::string>& ids) {
    if (ids.empty()) return std::nullopt;
    MsgPacket packet;
    packet.initSendMsg(opcode);
    packet.writeInt32(static_cast<std::int64_t>(ids.size()));
    for (const auto& id : ids)
        packet.writeString(wireText(id));
    return packet;
}

MsgPacket bare(int opcode) {
    MsgPacket packet;
    packet.initSendMsg(opcode);
    return packet;
}

}  // namespace

std::optional<MsgPacket> HandleMsgNotice::buildReadMessage(const std::vector<std::string>& ids) {
    return noticeIdList(opcodes::kReadMessage, ids);
}

std::optional<MsgPacket> HandleMsgNotice::buildDelNews(const std::vector<std::string>& ids) {
    return noticeIdList(opcodes::kDelNews, ids);
}

MsgPacket HandleMsgNotice::buildCoinGetState() {
    MsgPacket packet = bare(opcodes::kCoinState);
    // One byte follows the opcode here, while check-in and reward status send the opcode alone.
    packet.writeUint8(1);
    return packet;
}

MsgPacket HandleMsgNotice::buildCheckin() {
    return bare(opcodes::kCheckin);
}

MsgPacket HandleMsgNotice::buildRewardStatus() {
    return bare(opcodes::kRewardStatus);
}

void HandleMsgNotice::requestAllWarn() {
    MsgPacket packet = buildAllWarn();
    send(packet);
}

void HandleMsgNotice::requestWarnOperate(const STWarn& warn) {
    auto packet = buildWarnOperate(warn);
    if (!packet) {
        // The function returns nothing, so this log line is the only sign that the alert did not
        // go out.
        LogUtils::e("requestWarnOperate: no user id");
        return;
    }
    send(*packet);
}

void HandleMsgNotice::requestDeleteWarn(const std::vector<std::int64_t>& ids) {
    // An empty list and a missing user id both end here without a message.
    if (auto packet = buildDeleteWarn(ids)) send(*packet);
}

void HandleMsgNotice::sendReadMessage(const std::vector<std::string>& ids) {
    if (auto packet = buildReadMessage(ids)) send(*packet);
}

void HandleMsgNotice::sendDelNews(const std::vector<std::string>& ids) {
    if (auto packet = buildDelNews(ids)) send(*packet);
}

void HandleMsgNotice::requestCoinGetState() {
    MsgPacket packet = buildCoinGetState();
    send(packet);
}

void HandleMsgNotice::requestCheckin() {
    MsgPacket packet = buildCheckin();
    send(packet);
}

void HandleMsgNotice::reqRewardStatus() {
    MsgPacket packet = buildRewardStatus();
    send(packet);
}

// ---- Alerts ----

void HandleMsgNotice::handleWarn(MsgPacket& packet) {
    WarnData& store = WarnData::GetInstance();
    // The sub-command decides the layout of what follows, so it has to be read before anything
    // else.
    switch (packet.readUint16()) {
        case kWarnList: {
            const std::int64_t count = packet.readUint16();
            // The reply is the complete list, so the old alerts go first; otherwise alerts deleted
            // elsewhere would stay.
            store.clear();
            // Records that fail to read are kept with their flag until the remarks are in. Of
            // three records with a bad second one, three remarks are read and the third still
            // lands on the third record; dropping the bad one early would shift it.
            std::vector<std::pair<std::shared_ptr<STWarn>, bool>> records;
            // A record in list form takes at least 24 bytes.
            for (std::int64_t i = 0; i < itemsIn(packet, count, 24) && !packet.isReadEnd(); ++i) {
                auto warn = std::make_shared<STWarn>();
                const bool valid = warn->read(packet, /*isList=*/true);
                records.emplace_back(std::move(warn), valid);
            }
            // The remarks follow all records, in the same order.
            for (auto& [warn, valid] : records)
                warn->addRemark(packet.readUTFString().toStdString());
            // Takes in the ids of invalid records too, so it may exceed the largest stored id. It
            // stays 0 for an empty list.
            std::int64_t largestId = 0;
            for (auto& [warn, valid] : records) {
                largestId = std::max(largestId, warn->iWarnID);
                // Added only after its remark is set, so the store receives a complete record.
                if (valid) store.addWarnData(warn);
            }
            store.noteFullList(largestId);
            // Posted once, after the whole list is in, so listeners never see the store half
            // filled. An empty list posts too.
            post(topics::kWarnChange);
            break;
        }
        case kWarnOperate: {
            const int result = static_cast<int>(packet.readUint16());
            auto warn = std::make_shared<STWarn>();
            // An unreadable record ends the handler before any result is posted.
            if (!warn->read(packet)) return;
            // A refused alert is echoed too; only a confirmed one is the gateway's.
            if (result == 1) store.addWarnData(std::move(warn));
            // Posted for a refusal as well; the listener tells the cases apart by the code it
            // carries.
            post(topics::kAddWarnResult, result);
            break;
        }
        case kWarnDelete: {
            const std::int64_t count = packet.readUint16();
            // Four bytes is the width of one id, so a count larger than the body ends the loop
            // instead of reading on.
            for (std::int64_t i = 0; i < itemsIn(packet, count, 4); ++i)
                store.removeWarnByID(packet.readUint32());
            break;
        }
        case kWarnClear:
            if (packet.readUint16() == 1) {
                // Sampled before the clear, since afterwards both lists are empty. A store that
                // held nothing posts no change.
                const bool held = !store.list().empty() || !store.pending().empty();
                store.clear();
                // A clear made on another device: the open list and the chart lines follow.
                if (held) post(topics::kWarnChange);
            }
            break;
        case kWarnFired: {
            auto warn = std::make_shared<STWarn>();
            // A fired alert comes in list form, followed by the quote that set it off and then the
            // remark. The three reads must keep that order.
            if (!warn->read(packet, /*isList=*/true)) return;
            S_AdvancedQuote wire;
            wire.read(packet);
            warn->tQuote = std::make_shared<AdvancedQuote>(wire);
            warn->addRemark(packet.readUTFString().toStdString());
            // Quote and remark are attached before this call because it gives the pointer away.
            store.triggerWarning(std::move(warn));
            break;
        }
        default:
            break;
    }
}

// ---- News flash, live broadcast, adverts ----

void HandleMsgNotice::handleNewsFlash(MsgPacket& packet) {
    NewsDataManager::GetInstance().receiveMsg(readBytes(packet));
}

void HandleMsgNotice::handleLiveEvent(MsgPacket& packet) {
    GlobalDialogs::ShowLive(readChars(packet));
}

void HandleMsgNotice::handleAdNotify(MsgPacket& packet) {
    const Json message = parseJson(readChars(packet));
    // Text that failed to parse stops at the first test. What passes looks like
    // {"event":"qad-update","data":{"app":...,"display":...}}.
    if (!message.is_object() || jsonText(message, "event") != "qad-update") return;
    const auto data = message.find("data");
    if (data == message.end() || !data->is_object()) return;
    // An update addressed to another channel than the configured one is ignored.
    if (jsonText(*data, "app") != Config::GetInstance().getString("adChannel")) return;
    const DisplayType place = AdData::getDisplayTypeByString(jsonText(*data, "display"));
    if (place != DisplayType::unknow) AdData::GetInstance().getSingleAdUnread(place);
}

// ---- Notices ----

namespace {

// Steps shared by the gateway push and the HTTP fetch; false when the notice is skipped.
bool acceptNotice(const NoticeFields& fields, HandleMsgNotice& handler) {
    // A notice needs an id and at least one of title and content, so a title alone is enough.
    if (fields.id.empty() || (fields.title.empty() && fields.content.empty())) return false;

    UserNewsInfo news;
    news.msgID = fields.id;
    news.title = fields.title;
    news.content = fields.content;
    news.msgType = fields.type;
    news.status = fields.status;
    news.msgTime = QDateTime::fromSecsSinceEpoch(fields.time, QTimeZone::utc());

    // A visitor's read state lives in local preferences. The first time id "77" arrives its status
    // is left alone and the mark is written; when the next list brings it again, the mark turns it
    // to read.
    if (UserData::GetInstance().isVisitor()) {
        const std::string key = HandleMsgNotice::visitorReadKey(fields.id);
        if (UserDefault::GetIntForKey(key, 0) == 1)
            news.status = 1;
        else
            UserDefault::SetIntForKey(key, 1);
        const Config& config = Config::GetInstance();
        if (config.contains("NotifyExpireTime")) {
            // Measured back from now, so a time from the server near the 64-bit end cannot
            // overflow; the period is kept to a century.
            const std::int64_t days =
                std::clamp<std::int64_t>(config.getInt("NotifyExpireTime", 30), 0, kMaxExpireDays);
            // With the default of 30 days, a notice more than 2592000 seconds old is stored as
            // read. A negative setting is clamped to 0, which marks whatever is older than now.
            if (fields.time < QDateTime::currentSecsSinceEpoch() - days * 86400) news.status = 1;
        }
    }

    // The visitor rules above must have settled the status by now, as this is the copy the list
    // shows.
    UserNewsMgr::getInstance().pushNews(news);

    // In seconds; the default is 15 days. This limit is measured from the server's time, unlike
    // the visitor expiry, which uses the local clock.
    const std::int64_t due = Config::GetInstance().getInt("NotifyDue", 1296000);
    // Tests the adjusted news.status and not the received one, so a notice the visitor has already
    // seen does not pop up again.
    if (news.status == 0 && fields.popup &&
        fields.time > UserData::GetInstance().getServerTime() - due) {
        // The callback holds the handler by reference and may run long after this function
        // returns, so the handler must outlive the queued dialog.
        DialogMgr::getInstance().showDialogInQueue(
            fields.id, std::string(kNoticePanel),
            {.barrierDismissible = false,
             // A pop-up read after its account ended sends no mark from the next one's session.
             .call = forAccount([&handler](const QVariant& result) {
                 // The panel closes with its notice id; without one nothing was read.
                 if (result.typeId() != QMetaType::QString) return;
                 const std::string id = result.toString().toStdString();
                 // The store is marked at once, without waiting for the gateway to confirm the
                 // read mark sent next.
                 UserNewsMgr::getInstance().updateNewsStatus(id);
                 handler.sendReadMessage({id});
             })});
    }
    // True means that the notice was stored, not that a dialog was queued.
    return true;
}

// Called once after a batch, so the list is sorted and the dot refreshed a single time however
// many notices came.
void finishNotices() {
    UserNewsMgr::getInstance().sort();
    post(topics::kUpdateDotNum);
}

}  // namespace

void HandleMsgNotice::handleUserNews(MsgPacket& packet) {
    const std::int64_t result = packet.readInt16();
    const std::int64_t count = packet.readInt16();
    if (result != 1 || count <= 0) return;
    // A notice takes at least 13 bytes.
    for (std::int64_t i = 0; i < itemsIn(packet, count, 13) && !packet.isReadEnd(); ++i) {
        // The 13 bytes are three text lengths of 2, a time of 4, and one byte each for pop-up,
        // type and status.
        NoticeFields fields;
        fields.id = readBytes(packet);
        fields.title = readBytes(packet);
        fields.content = readBytes(packet);
        fields.time = packet.readInt32();
        fields.popup = packet.readInt8() == 1;
        fields.type = static_cast<int>(packet.readUint8());
        fields.status = static_cast<int>(packet.readInt8());
        // The result is ignored: a skipped notice has already been read in full, so the next one
        // still starts at the right byte.
        acceptNotice(fields, *this);
    }
    finishNotices();
}

void HandleMsgNotice::handleUserReadMessage(MsgPacket& packet) {
    if (packet.readInt16() != 1) return;
    const std::int64_t count = packet.readInt32();
    // Ids are read while a length field remains: opcode, result and count came first.
    const std::int64_t body = packet.iContentLen().value_or(0);
    // Bytes read so far. With a body of 15 and one id of five bytes, this goes from 8 to 15; no
    // room is left for another length field, so the loop stops whatever the count says.
    std::int64_t consumed = 2 + 2 + 4;
    for (std::int64_t i = 0; i < count && consumed + 2 <= body; ++i) {
        const std::string id = readBytes(packet);
        // readBytes gives one byte per wire character, so the size of the id is the length it took
        // in the body.
        consumed += 2 + static_cast<std::int64_t>(id.size());
        UserNewsMgr::getInstance().updateNewsStatus(id);
    }
}

std::string HandleMsgNotice::getNotifyUrl() {
    const Config& config = Config::GetInstance();
    // The filter is a list joined by bars. Logged out it starts with "5|6", and a futures
    // announcement value of 7 makes it "5|6|7"; logged in, the same value gives just "7".
    std::string filter =
        BusinessManager::GetInstance().isLoggedInForNotices() ? std::string() : "5|6";
    for (const auto& [name, value] : FuturesManager::GetInstance().getFutuAnnouncement()) {
        if (!filter.empty()) filter += "|";
        filter += std::to_string(value);
    }
    const std::string version = std::to_string(config.getInt("UpdateVersion"));
    // The bar is not left bare in the address: "5|6" is sent as "5%7C6".
    const QByteArray encodedFilter = QUrl::toPercentEncoding(QString::fromStdString(filter));
    // The one configured version serves as both ends of the range.
    return config.getString("getNotify") + "?userid=" + UserData::GetInstance().getStrUserID() +
           "&startVer=" + version + "&endVer=" + version +
           "&PlatformTag=" + (TargetPlatform::GetInstance().isMacOS() ? "4" : "1") +
           "&filter=" + encodedFilter.toStdString();
}

void HandleMsgNotice::sendGetNotify() {
    HttpHeaders headers{{"x-version", HandleMsg::IsDebugServer() ? "0.1" : "1.0"},
                        {"x-app-id", Apis::appId()}};
    // forAccount ties the reply to the account that asked, so a late list does not land in the
    // next account's store. The handler must still exist when the reply comes.
    NetClient::GetWithHeader(getNotifyUrl(), 0, std::move(headers),
                             forAccount([this](int tag, const HttpResponse& response) {
                                 handleNofityMsg(tag, response);
                             }));
}

void HandleMsgNotice::handleNofityMsg(int, const HttpResponse& response) {
    if (response.statusCode != 200) return;
    // Checked before the body is parsed, so an oversized reply costs no parsing. Exactly 4194304
    // bytes still passes.
    if (response.bodyBytes.size() > kMaxNoticeReplyBytes) {
        LogUtils::e("notice list: a reply of " + std::to_string(response.bodyBytes.size()) +
                    " bytes is refused");
        return;
    }
    const Json reply = parseJson(response.body());
    // This test and the one on the list must both come before the store is cleared.
    if (!reply.is_object()) return;
    const auto list = reply.find("msgList");
    if (list == reply.end() || !list->is_array()) return;
    // The store is replaced only by a fetch that succeeded, so a failed one keeps the notices.
    UserNewsMgr::getInstance().clearData();
    if (list->empty()) return;
    for (const Json& item : *list) {
        // One malformed entry is passed over without losing the others.
        if (!item.is_object()) continue;
        NoticeFields fields;
        fields.id = jsonText(item, "msgID");
        fields.title = jsonText(item, "title");
        fields.content = jsonText(item, "content");
        fields.time = jsonInt(item, "msgTime");
        fields.type = static_cast<int>(jsonInt(item, "msgType"));
        fields.status = static_cast<int>(jsonInt(item, "status"));
        // The push has its own pop-up byte; here the flag is derived, and a notice the server
        // already counts as read never gets it.
        fields.popup = fields.status == 0 && jsonInt(item, "import") == 1;
        acceptNotice(fields, *this);
    }
    finishNotices();
}

// ---- User information and coins ----

void HandleMsgNotice::handleUpdateUserInfo(MsgPacket& packet) {
    // Any other result is dropped without a topic.
    if (packet.readInt16() == 1) post(topics::kUpdateUserInfo);
}

void HandleMsgNotice::handleGetCoin(MsgPacket& packet) {
    // When this byte is not 1 the rest of the body is left unread and nothing is shown.
    if (packet.readUint8() != 1) return;
    const std::int64_t status = packet.readUint32();
    if (status != 200) {
        GlobalDialogs::ShowError(kGatewayError);
        return;
    }
    const Json map = parseJson(readChars(packet));
    // A reply that does not parse to an object posts neither coin topic.
    if (!map.is_object()) return;
    postCoin(map);
}

void HandleMsgNotice::handleGetCoinState(MsgPacket& packet) {
    const std::int64_t flag = packet.readUint8();
    const std::int64_t signInTime = packet.readUint64();
    UserData& user = UserData::GetInstance();
    // The time is written only when it is flagged valid and differs from the stored one, so a
    // repeated reply changes nothing.
    if (flag == 1 && signInTime != user.getSignInTime()) user.setSignInTime(signInTime);
    // Posted even when nothing was stored, so a listener waiting for the reply is still released.
    post(topics::kGetRewardState);
}

void HandleMsgNotice::handleUserCheckin(MsgPacket& packet) {
    const std::int64_t status = packet.readUint32();
    // The gateway's own status; the service's verdict is a second "status" inside the JSON below.
    if (status != 200) {
        GlobalDialogs::ShowError(kGatewayError);
        return;
    }
    // The raw text is kept beside the parsed map because the error display takes the text.
    const std::string text = readChars(packet);
    const Json map = parseJson(text);
    if (!map.is_object()) return;
    // {"status":200} grants the coins. A missing status, or one sent as the text "200", reads as 0
    // and goes to the error display.
    if (jsonInt(map, "status") == 200) {
        postCoin(map);
        return;
    }
    HandleMsg::showLoginErrMsg(text);
}

void HandleMsgNotice::handleRewardStatus(MsgPacket& packet) {
    // Unlike check-in, a failed status ends here without a dialog.
    if (packet.readUint32() != 200) return;
    const Json map = parseJson(readChars(packet));
    if (!map.is_object()) return;
    post(topics::kRewardStatus, map);
}

}  // namespace quillon
