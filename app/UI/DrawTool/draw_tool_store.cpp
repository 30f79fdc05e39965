/*
 * Keeps the drawings of one user, code and period as byte records shared by the charts attached to
 * the same key, and carries them to a local file and to the server. Edits change records_ at once
 * and are queued in changes_, deletes_ or deleteAll_; a timer calls sync(), which sends what is
 * queued, and entries leave the queues when a reply acknowledges them. Each edit has a serial, so
 * a reply to an older edit cannot clear a newer one. Request callbacks hold weak pointers and do
 * nothing once the store is gone.
 */
#include "app/UI/DrawTool/draw_tool_store.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/NetModule/byte_data_writer.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"
#include "app/UI/DrawTool/draw_tool_info.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// The map holds weak pointers, so it keeps no set alive; the next attach replaces an expired
// entry. The list below it does own its sets.
struct DrawToolStores {
    std::map<DrawToolStore::Key, std::weak_ptr<DrawToolStore>> stores;
    // Sets no chart shows any more whose changes the server has not taken yet: they go on
    // sending until it does.
    std::vector<std::shared_ptr<DrawToolStore>> unsent;
};

// "Not modified" counts as taken too, so the entry leaves the queue instead of being sent again on
// every tick.
bool acknowledges(int result) {
    return result == static_cast<int>(OPResult::OP_RESULT_SUCCESS) ||
           result == static_cast<int>(OPResult::OP_RESULT_NOT_MODIFY);
}

bool mismatch(int result) {
    return result == static_cast<int>(OPResult::OP_RESULT_VERSION_MISMATCH);
}

std::vector<std::uint8_t> bytesOfText(const std::string& text) {
    return {text.begin(), text.end()};
}

// A stored kind that is loaded: not the warning, which has no drawing, nor the forecast and the
// highlighter, which live in memory only.
bool loadable(const std::vector<std::uint8_t>& bytes, std::string& error) {
    // A false result has two meanings, and callers tell them apart by the error: with text the
    // bytes are damaged, without it the kind is merely left out.
    const auto read = DrawToolInfo::LoadFromBytes(bytes);
    error = read.error;
    if (!read.info) return false;
    const DrawingType type = read.info->drawingType;
    return type != DrawingType::eDrawingType_warning &&
           type != DrawingType::eDrawingType_forecast &&
           type != DrawingType::eDrawingType_highlighter;
}

}  // namespace

bool DrawToolStore::Key::operator<(const Key& other) const {
    return std::tie(userId, codeMarket, sentPeriod, filePath) <
           std::tie(other.userId, other.codeMarket, other.sentPeriod, other.filePath);
}

// A reference, so the interval can be changed, but a store reads it once in its constructor: only
// stores made afterwards take the new value.
std::chrono::milliseconds& DrawToolStore::syncInterval() {
    static std::chrono::milliseconds interval = 30s;
    return interval;
}

// Makes the code usable as one folder name. "A/B" gives "A%2FB" and ".." gives "%2E%2E", while the
// lone dot in "a.b" stays. The percent sign is escaped as well, or the codes "A/B" and "A%2FB"
// would share a folder.
std::string DrawToolStore::escapeKey(const std::string& codeMarket) {
    std::string out;
    for (std::size_t i = 0; i < codeMarket.size(); ++i) {
        const char c = codeMarket[i];
        const bool dotRun = c == '.' && ((i > 0 && codeMarket[i - 1] == '.') ||
                                         (i + 1 < codeMarket.size() && codeMarket[i + 1] == '.'));
        if (c == '%' || c == '/' || c == '\\' || c == '\0' || dotRun)
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            out.push_back(c);
    }
    return out;
}

std::string DrawToolStore::drawingPath(const std::string& codeMarket, const std::string& period) {
    return "drawing/" + escapeKey(codeMarket) + "/draw" + period;
}

std::shared_ptr<DrawToolStore> DrawToolStore::attach(const Key& key, DrawToolManager& manager) {
    auto& all = engine::Singleton<DrawToolStores>::GetInstance();
    // Sets of a user who is no longer signed in stop sending: their requests would go out
    // under someone else's session.
    std::erase_if(all.unsent, [](const auto& store) { return !store->canSend(); });
    auto& stores = all.stores;
    // The index operator adds an empty entry for a new key; locking that, or an expired one, gives
    // null and leads to a new store.
    std::shared_ptr<DrawToolStore> store = stores[key].lock();
    if (!store) {
        store = std::make_shared<DrawToolStore>(key);
        stores[key] = store;
    }
    // A chart that attaches twice is listed once; otherwise it would be told of each change twice.
    if (std::find(store->managers_.begin(), store->managers_.end(), &manager) ==
        store->managers_.end())
        store->managers_.push_back(&manager);
    return store;
}

DrawToolStore::DrawToolStore(Key key) : key_(std::move(key)) {
    timer_ = std::make_unique<engine::Timer>();
    timer_->setInterval(syncInterval());
    // Capturing this is sound because the store owns the timer, so the connection ends with it.
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { sync(); });
    timer_->start();
}

DrawToolStore::~DrawToolStore() = default;

// Call it while a shared pointer to the store is still held, as shared_from_this needs an owner.
// With work pending, the list of unsent sets takes over that ownership.
void DrawToolStore::detach(DrawToolManager& manager) {
    std::erase(managers_, &manager);
    if (managers_.empty() && hasPending())
        engine::Singleton<DrawToolStores>::GetInstance().unsent.push_back(shared_from_this());
}

bool DrawToolStore::hasPending() const {
    // False when nothing can be sent, so the set of a signed-out user is not kept alive for its
    // queue.
    return canSend() && (!changes_.empty() || !deletes_.empty() || deleteAll_);
}

void DrawToolStore::releaseIfIdle() {
    if (!managers_.empty() || hasPending()) return;
    auto& unsent = engine::Singleton<DrawToolStores>::GetInstance().unsent;
    // This can drop the last pointer but one: both callers run inside a reply callback whose
    // locked pointer keeps the store alive until they return. Call it last.
    std::erase_if(unsent, [this](const auto& store) { return store.get() == this; });
}

// The signed-in user has to be the one in the key, so queued changes do not go out under another
// account. Without a code the set stays local.
bool DrawToolStore::canSend() const {
    const UserData& user = UserData::GetInstance();
    const auto id = user.getUserID();
    return !user.isVisitor() && id && *id > 0 && std::to_string(*id) == key_.userId &&
           !key_.codeMarket.empty();
}

std::uint64_t DrawToolStore::owner() const {
    return std::strtoull(key_.userId.c_str(), nullptr, 10);
}

std::string DrawToolStore::fullPath() const {
    return key_.userId + "/" + key_.filePath;
}

bool DrawToolStore::hasRecord(std::int64_t id) const {
    return std::any_of(records_.begin(), records_.end(),
                       [id](const Record& r) { return r.id == id; });
}

bool DrawToolStore::hasId(std::int64_t id) const {
    // An id remains taken while its change or delete is queued, even when no record has it any
    // more.
    return hasRecord(id) || changes_.contains(id) || deletes_.contains(id);
}

bool DrawToolStore::isUnstored(std::int64_t id) const {
    const auto it = changes_.find(id);
    // Marked as new but never put: a drawing still being placed, with no bytes to send.
    return it != changes_.end() && it->second.upload && !hasRecord(id);
}

void DrawToolStore::sortRecords() {
    std::stable_sort(records_.begin(), records_.end(),
                     [](const Record& a, const Record& b) { return a.id < b.id; });
}

// ---- Loading ----

void DrawToolStore::load() {
    // Runs once per store. A file with content wins; without one the server is asked, and loaded_
    // stays false until it answers. When neither is possible, the empty set counts as loaded.
    if (loadStarted_) return;
    loadStarted_ = true;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (!key_.userId.empty()) bytes = GlobalFiles::GetFileData(fullPath());
    if (bytes && !bytes->empty()) {
        LogUtils::i(fmt::format("长度2: {}", bytes->size()));
        readFile(*bytes);
        return;
    }
    if (canSend()) {
        download();
        return;
    }
    loaded_ = true;
}

void DrawToolStore::readFile(const std::vector<std::uint8_t>& bytes) {
    const auto file = DrawingFile::parse(bytes);
    if (!file) {
        LogUtils::e(fmt::format("drawing file {} is too short, kept aside", fullPath()));
        // The flag keeps save() from removing the file or the server's copy just because the set
        // looks empty. The bytes are put aside before a later save can write over them.
        fileDamaged_ = true;
        GlobalFiles::SaveToFile(bytes, fullPath() + ".damaged");
        loaded_ = true;
        return;
    }
    if (file->period != key_.sentPeriod) {
        // Another period's set under this name: nothing of it is shown or sent.
        LogUtils::e(fmt::format("drawing file {} holds period {}", fullPath(), file->period));
        fileDamaged_ = true;
        GlobalFiles::SaveToFile(bytes, fullPath() + ".damaged");
        loaded_ = true;
        return;
    }
    version_ = file->version;
    LogUtils::i(fmt::format("长度3: {}", file->count));
    records_.clear();
    std::set<std::int64_t> seen;
    for (const auto& frame : file->frames) {
        std::string error;
        if (!loadable(frame.bytes, error)) {
            if (!error.empty()) {
                LogUtils::e(
                    fmt::format("drawing {} in {} is damaged: {}", frame.id, fullPath(), error));
                fileDamaged_ = true;
            }
            continue;
        }
        // Of frames with the same id the first wins.
        if (!seen.insert(frame.id).second) continue;
        records_.push_back({frame.id, frame.bytes});
    }
    // One bad frame is enough to keep a copy of the whole file, while the sound drawings are still
    // shown.
    if (fileDamaged_) GlobalFiles::SaveToFile(bytes, fullPath() + ".damaged");
    sortRecords();
    loaded_ = true;
    notifyOthers(nullptr);
}

void DrawToolStore::download() {
    auto body = HandleMsgUserData::buildDrawingToolDownload(key_.codeMarket, key_.sentPeriod,
                                                            version_, owner());
    if (!body) return;
    downloading_ = true;
    // Both notes cover only what happens between this request and its reply, so they start afresh.
    takenMeanwhile_.clear();
    wipedMeanwhile_ = false;
    LogUtils::i(fmt::format("requestDrawingToolDownload timeValue:{} code:{} version:{}",
                            key_.sentPeriod, key_.codeMarket, version_));
    std::weak_ptr<DrawToolStore> self = weak_from_this();
    PostMsgOptions options;
    options.errorCallback = [self] {
        // Only the flag is cleared. A set still not loaded is asked for again on the next tick of
        // sync().
        if (auto store = self.lock()) store->downloading_ = false;
    };
    NetClient::PostMsg(
        HandleMsg::GetUserDataUrl(HandleMsgUserData::kDrawingDownload), 0, *body,
        [self](int, const HttpResponse& response) {
            if (auto store = self.lock()) store->onDownloadReply(response);
        },
        std::move(options));
}

void DrawToolStore::onDownloadReply(const HttpResponse& response) {
    downloading_ = false;
    const auto reply = HandleMsgUserData::readDrawingDownloadReply(response);
    if (!reply) return;
    // A reply for another set leaves loaded_ as it is, so a set that is not loaded yet asks again.
    if (reply->strCodeMarket != key_.codeMarket || reply->timeValue != key_.sentPeriod) {
        LogUtils::e(fmt::format("drawing download for {} {} dropped by {} {}", reply->strCodeMarket,
                                reply->timeValue, key_.codeMarket, key_.sentPeriod));
        return;
    }
    if (reply->eResult == static_cast<int>(OPResult::OP_RESULT_NOT_MODIFY)) {
        loaded_ = true;
        return;
    }
    if (reply->eResult != static_cast<int>(OPResult::OP_RESULT_SUCCESS)) {
        LogUtils::e(fmt::format("download drawing tool fail, result {}", reply->eResult));
        return;
    }
    // The server's set, with what was made, changed or deleted here meanwhile kept. After a
    // delete-all of this set, the server's drawings are the ones it removes.
    const bool wiped = deleteAll_ || wipedMeanwhile_;
    wipedMeanwhile_ = false;
    // Say the records are 1, 2 and 4, with 1 edited here and the delete of 5 queued, and the
    // server sends 1, 2 and 5. The result is the server's 2 and the local 1: 5 is being deleted,
    // and 4 goes because the server no longer has it and nothing here is pending for it.
    std::vector<Record> merged;
    for (const auto& [id, text] : reply->mapData) {
        // What the server took meanwhile is kept below from here; the answer may hold it too.
        if (wiped || changes_.contains(id) || deletes_.contains(id) || takenMeanwhile_.contains(id))
            continue;
        auto bytes = bytesOfText(text);
        std::string error;
        if (!loadable(bytes, error)) {
            if (!error.empty())
                LogUtils::e(fmt::format("downloaded drawing {} is damaged: {}", id, error));
            continue;
        }
        merged.push_back({id, std::move(bytes)});
    }
    // Also what the server took while its answer was on the way: the answer may predate it.
    for (Record& local : records_)
        if (changes_.contains(local.id) || takenMeanwhile_.contains(local.id))
            merged.push_back(std::move(local));
    takenMeanwhile_.clear();
    records_ = std::move(merged);
    sortRecords();
    version_ = reply->version;
    loaded_ = true;
    dirty_ = true;
    notifyOthers(nullptr);
    // Writes the file only. With drawings in the set dirty_ stays true, so a later save(true)
    // still writes and sends.
    save(false);
}

void DrawToolStore::notifyOthers(DrawToolManager* origin, std::optional<std::int64_t> id) {
    // A chart that lets go of the set while it follows must not end it here.
    const auto keep = shared_from_this();
    // A copy, since a chart that attaches or detaches while it follows changes managers_ and would
    // invalidate the loop.
    const auto managers = managers_;
    for (DrawToolManager* manager : managers) {
        if (manager == origin) continue;
        if (id)
            manager->followStore(*id);
        else
            manager->rebuildFromStore();
    }
}

// ---- Changes ----

void DrawToolStore::markNew(std::int64_t id) {
    // There is no record yet, so sendChanges passes over it until put() brings the bytes.
    changes_[id] = Change{true, ++serial_};
}

void DrawToolStore::put(std::int64_t id, std::vector<std::uint8_t> bytes, DrawToolManager* origin) {
    const auto it = std::find_if(records_.begin(), records_.end(),
                                 [id](const Record& r) { return r.id == id; });
    const bool known = it != records_.end();
    if (known) {
        // Equal bytes are no edit: no new serial, nothing queued, no chart told.
        if (it->bytes == bytes) return;
        it->bytes = std::move(bytes);
    } else {
        records_.push_back({id, std::move(bytes)});
        sortRecords();
    }
    // An entry already queued keeps its upload flag, so a new drawing edited before its first
    // sending still goes as an upload. The new serial marks a request already on its way as out of
    // date.
    auto change = changes_.find(id);
    if (change == changes_.end())
        // A drawing the set never had (its mark went with a delete-all meanwhile) is new.
        changes_[id] = Change{!known, ++serial_};
    else
        change->second.serial = ++serial_;
    dirty_ = true;
    notifyOthers(origin, id);
}

void DrawToolStore::remove(std::int64_t id, DrawToolManager* origin) {
    // Asked before the two erasures below, which remove what it looks at.
    const bool unstored = isUnstored(id);
    const bool held = std::erase_if(records_, [id](const Record& r) { return r.id == id; }) > 0;
    const bool pending = changes_.erase(id) > 0;
    dirty_ = true;
    userDeleted_ = true;
    // One that never had a record was never sent either.
    if (held || (pending && !unstored)) {
        // The id stays here until the server acknowledges it, and each sync sends it again. A
        // drawing with a record is deleted on the server even if its upload is unanswered, as that
        // may have arrived.
        deletes_.insert(id);
        // Behind a delete-all on its way, it goes once that is answered.
        if (canSend() && !deleteAll_) sendDelete(id);
    }
    notifyOthers(origin, id);
}

void DrawToolStore::removeAll(DrawToolManager* origin) {
    // One delete-all replaces all that was queued singly. If nothing can be sent, deleteAll_ is
    // not set here and save() below deals with the file alone.
    records_.clear();
    changes_.clear();
    deletes_.clear();
    dirty_ = true;
    userDeleted_ = true;
    if (canSend()) {
        deleteAll_ = true;
        // A download on its way answers with the set as it was before.
        if (downloading_) wipedMeanwhile_ = true;
    }
    notifyOthers(origin);
    save(true);
}

std::vector<std::int64_t> DrawToolStore::pendingUploads() const {
    std::vector<std::int64_t> ids;
    for (const auto& [id, change] : changes_)
        if (change.upload) ids.push_back(id);
    return ids;
}

std::vector<std::int64_t> DrawToolStore::pendingModifies() const {
    std::vector<std::int64_t> ids;
    for (const auto& [id, change] : changes_)
        if (!change.upload) ids.push_back(id);
    return ids;
}

std::vector<std::int64_t> DrawToolStore::pendingDeletes() const {
    return {deletes_.begin(), deletes_.end()};
}

// ---- The file ----

void DrawToolStore::save(bool sync) {
    if (!dirty_) return;
    if (key_.userId.empty()) {
        LogUtils::e("drawings not written: nobody is signed in");
        return;
    }
    std::size_t count = records_.size();
    if (count > 0) {
        // The records are sorted by id, so the file takes the lowest ids; the rest stay in memory.
        // The cap comes before the count is narrowed to 16 bits.
        if (count > DrawingFile::kMaxFrames) {
            GlobalDialogs::ShowWarning(Own().drawStoreFull().toStdString());
            count = DrawingFile::kMaxFrames;
        }
        DrawingFile file;
        file.period = key_.sentPeriod;
        file.version = static_cast<std::int32_t>(version_);
        file.count = static_cast<std::int16_t>(count);
        for (std::size_t i = 0; i < count; ++i)
            file.frames.push_back({static_cast<std::int32_t>(records_[i].id), records_[i].bytes});
        // A failed write leaves dirty_ set, so the next save tries again.
        if (!GlobalFiles::SaveToFile(file.toBytes(), fullPath())) return;
        LogUtils::i(fmt::format("保存 {}", count));
        if (sync) {
            dirty_ = false;
            // The parameter hides the method of the same name, hence this->.
            this->sync();
        }
        return;
    }
    // An empty set: the file goes after the user's own deletions (a damaged original is kept
    // aside), or after a finished load of a sound set; never on the strength of a file that
    // could not be read.
    if (!userDeleted_ && (!loaded_ || fileDamaged_)) return;
    if (GlobalFiles::IsFileExist(fullPath())) GlobalFiles::DeleteDataFile(fullPath());
    dirty_ = false;
    // Emptied one by one after a load: the server's copy goes too, unless the file held
    // drawings that could not be read (the server may still have them whole).
    if (userDeleted_ && sync && loaded_ && !fileDamaged_ && canSend()) deleteAll_ = true;
    if (sync) {
        // The deletion is now in the delete-all's hands. Left set, the flag would make a later
        // empty set look like the user's doing.
        if (deleteAll_) userDeleted_ = false;
        this->sync();
    }
}

// ---- The server ----

void DrawToolStore::sync() {
    if (!canSend()) return;
    // Asks again after a failed download or a version mismatch; downloading_ prevents a second
    // request beside one still out.
    if (!loaded_ && !downloading_ && loadStarted_) download();
    if (deleteAll_) {
        // What was made after a delete-all waits for its answer: one sent later could otherwise
        // reach the server first and be wiped.
        if (!deleteAllInFlight_) sendDelete(0);
        return;
    }
    // New drawings go before edits, each kind in one request of its own.
    sendChanges(true);
    sendChanges(false);
    for (const std::int64_t id : deletes_)
        sendDelete(id);
}

// Packs all due changes of one kind into a single body, each as id, length and bytes, and
// remembers which serial of each drawing went along.
void DrawToolStore::sendChanges(bool upload) {
    ByteDataWriter frames;
    Carried carried;
    for (const auto& [id, change] : changes_) {
        if (change.upload != upload) continue;
        // Skipped only while this very edit is on its way. If the drawing was edited again since,
        // the serials differ and the newer bytes go out too.
        if (const auto sent = inFlight_.find(id);
            sent != inFlight_.end() && sent->second == change.serial)
            continue;
        const auto it = std::find_if(records_.begin(), records_.end(),
                                     [id = id](const Record& r) { return r.id == id; });
        // Still being placed: it goes once it is finished.
        if (it == records_.end() || it->bytes.empty()) continue;
        // The two requests differ in the width of the id: 32 bits in an upload, 64 in a modify.
        if (upload)
            frames.writeInt32(id);
        else
            frames.writeInt64(id);
        frames.writeInt32(static_cast<std::int64_t>(it->bytes.size()));
        frames.write(it->bytes);
        carried.emplace_back(id, change.serial);
    }
    if (carried.empty()) return;
    const auto entries = frames.toBytes().toVector();
    const int count = static_cast<int>(carried.size());
    auto body = upload ? HandleMsgUserData::buildDrawingToolUpload(key_.codeMarket, key_.sentPeriod,
                                                                   count, entries, owner())
                       : HandleMsgUserData::buildDrawingToolModify(key_.codeMarket, key_.sentPeriod,
                                                                   count, entries, owner());
    if (!body) return;
    const char* path =
        upload ? HandleMsgUserData::kDrawingUpload : HandleMsgUserData::kDrawingModify;
    LogUtils::i(fmt::format("{} timeValue:{} code:{} count:{}", path, key_.sentPeriod,
                            key_.codeMarket, count));
    // Marked only once a body exists; marked earlier, a body that could not be built would hold
    // these changes back.
    for (const auto& [id, serial] : carried)
        inFlight_[id] = serial;
    std::weak_ptr<DrawToolStore> self = weak_from_this();
    PostMsgOptions options;
    options.errorCallback = [self, carried] {
        // The changes are still queued, so lifting the mark is enough for the next sync to send
        // them again.
        if (auto store = self.lock()) store->landed(carried);
    };
    NetClient::PostMsg(
        HandleMsg::GetUserDataUrl(path), 0, *body,
        [self, upload, carried](int, const HttpResponse& response) {
            if (auto store = self.lock()) {
                // The marks go first, whatever the reply says, so that changes it does not
                // acknowledge can be sent again.
                store->landed(carried);
                store->onChangeReply(upload, carried, response);
            }
        },
        std::move(options));
}

void DrawToolStore::landed(const Carried& carried) {
    // A newer send of the same drawing has overwritten the serial; its mark must survive the reply
    // to the older one.
    for (const auto& [id, serial] : carried)
        if (const auto it = inFlight_.find(id); it != inFlight_.end() && it->second == serial)
            inFlight_.erase(it);
}

// Id 0 stands for the whole set, and only that request is guarded by an in-flight flag.
void DrawToolStore::sendDelete(std::int64_t id) {
    auto body =
        HandleMsgUserData::buildDrawingToolDelete(id, key_.codeMarket, key_.sentPeriod, owner());
    if (!body) return;
    LogUtils::i(fmt::format("requestDrawingToolDelete timeValue:{} code:{} id:{}", key_.sentPeriod,
                            key_.codeMarket, id));
    if (id == 0) deleteAllInFlight_ = true;
    std::weak_ptr<DrawToolStore> self = weak_from_this();
    PostMsgOptions options;
    options.errorCallback = [self, id] {
        // A failed single delete needs nothing here, as its id is still in deletes_.
        if (auto store = self.lock(); store && id == 0) store->deleteAllInFlight_ = false;
    };
    NetClient::PostMsg(
        HandleMsg::GetUserDataUrl(HandleMsgUserData::kDrawingDelete), 0, *body,
        [self, id](int, const HttpResponse& response) {
            if (auto store = self.lock()) store->onDeleteReply(id, response);
        },
        std::move(options));
}

bool DrawToolStore::acceptVersion(const std::string& codeMarket, int period, std::int64_t version) {
    if (codeMarket != key_.codeMarket || period != key_.sentPeriod) {
        LogUtils::e(fmt::format("drawing reply for {} {} dropped by {} {}", codeMarket, period,
                                key_.codeMarket, key_.sentPeriod));
        return false;
    }
    // Taken only from a reply for this very set, since the number is sent along with the next
    // download and written to the file.
    version_ = version;
    return true;
}

void DrawToolStore::onChangeReply(bool upload, const Carried& carried,
                                  const HttpResponse& response) {
    const auto reply = HandleMsgUserData::readDrawingSyncReply(
        response, upload ? HandleMsgUserData::kDrawingUpload : HandleMsgUserData::kDrawingModify);
    if (!reply) return;
    if (mismatch(reply->eResult)) {
        // The server's set moved on without us: fetch it; the changes stay queued.
        LogUtils::e(
            fmt::format("drawing {} version mismatch, downloading", upload ? "upload" : "modify"));
        // With loaded_ false, sync() keeps asking until a download succeeds, even if this one
        // fails.
        loaded_ = false;
        if (!downloading_) download();
        return;
    }
    if (!acknowledges(reply->eResult)) {
        LogUtils::e(fmt::format("drawing {} fail, result {}", upload ? "upload" : "modify",
                                reply->eResult));
        return;
    }
    if (!acceptVersion(reply->strCodeMarket, reply->timeValue, reply->version)) return;
    // Drawing 7 is sent as an upload with serial 2 and edited to serial 3 before the reply. The
    // serials differ, so the entry stays but becomes a modify. Without the edit it would be
    // removed.
    for (const auto& [id, serial] : carried) {
        const auto it = changes_.find(id);
        if (it == changes_.end()) continue;
        if (it->second.serial == serial) {
            changes_.erase(it);
            // The download under way may have been answered before this change arrived, so the
            // merge must keep the local copy.
            if (downloading_) takenMeanwhile_.insert(id);
        } else
            it->second.upload = false;  // the server has it now; the newer edit is a modify
    }
    // The version has changed, and the file has to be written again to carry it.
    dirty_ = true;
    releaseIfIdle();
}

void DrawToolStore::onDeleteReply(std::int64_t id, const HttpResponse& response) {
    // Cleared before the reply is read, so that an unreadable or refused one does not block the
    // next attempt.
    if (id == 0) deleteAllInFlight_ = false;
    const auto reply =
        HandleMsgUserData::readDrawingSyncReply(response, HandleMsgUserData::kDrawingDelete);
    if (!reply) return;
    if (mismatch(reply->eResult)) {
        loaded_ = false;
        if (!downloading_) download();
        return;
    }
    if (!acknowledges(reply->eResult)) {
        LogUtils::e(fmt::format("drawing delete fail, result {}", reply->eResult));
        return;
    }
    if (!acceptVersion(reply->strCodeMarket, reply->timeValue, reply->version)) return;
    if (id == 0) {
        // Lifted before sync() is called, which would otherwise stop at the delete-all again.
        deleteAll_ = false;
        // What waited behind it goes now.
        sync();
    } else {
        deletes_.erase(id);
    }
    // Last, because it may let go of a set that no chart shows any more.
    releaseIfIdle();
}

}  // namespace quillon
