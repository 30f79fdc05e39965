/*
 * Keeps each user's watch list, groups, group stocks and drawings in memory and answers binary
 * requests on them. A request over HTTP is recorded, may be turned into a 500 by a planned
 * download failure, and otherwise goes to answer(); handle() records and answers directly.
 * answer() reads the user id first and then branches on the path, parsing a change completely
 * before storing it. All state is shared under one non-recursive mutex that each step takes for
 * itself, so no method may call another locking one while holding it.
 */
#include "sandbox/services/userdata/user_data_service.h"

#include <nlohmann/json.hpp>

#include "sandbox/services/body.h"

namespace quillon::sandbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Records = std::map<std::string, Bytes>;

// Reads n bytes, or leaves the reader failed when fewer remain, so callers can test ok() once
// after several reads. The length is compared before reserve(), so a huge announced length
// allocates nothing.
Bytes take(BodyReader& r, std::size_t n) {
    Bytes out;
    if (n > r.remaining()) {
        // Emptying the reader first makes sure that the read below cannot succeed.
        while (r.remaining() > 0)
            r.u8();
        r.u64();  // marks the reader short
        return out;
    }
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(r.u8()));
    return out;
}

// An upload's records: uint32 count, then per record a text key, an int32 length and that many
// value bytes. None when the content does not hold them.
std::optional<Records> readRecords(BodyReader& r) {
    const std::size_t count = r.u32();
    Records records;
    // Stops at the first short read, so a large count with little data ends early.
    for (std::size_t i = 0; i < count && r.ok(); ++i) {
        std::string key = r.str();
        // Read as signed: FFFFFFFF means -1 and is refused instead of becoming a huge size.
        const auto length = static_cast<std::int32_t>(r.u32());
        if (length < 0) return std::nullopt;
        Bytes value = take(r, static_cast<std::size_t>(length));
        // When a key occurs twice, the later record wins.
        if (r.ok()) records[std::move(key)] = std::move(value);
    }
    // Bytes left over after the last record make the upload invalid as well.
    if (!r.ok() || r.remaining() != 0) return std::nullopt;
    return records;
}

// The download text: every byte of a key or value becomes one character, and the JSON escapes
// every character above 0x7F, so the text itself is one byte per character.
std::string asCharacters(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Two-byte UTF-8 for U+0080 to U+00FF: E8 becomes C3 A8. Raw bytes would not be valid
            // UTF-8, and the JSON library throws on those when dumping.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

nlohmann::ordered_json recordsJson(const Records& records) {
    // Starts as an object so that an empty list is written as {} and not as null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : records)
        object[asCharacters(key)] = asCharacters(std::string(value.begin(), value.end()));
    return object;
}

// The reply shared by drawing uploads and modifies, successful or refused.
Bytes drawingSyncReply(std::uint16_t result, std::int64_t version, const std::string& code,
                       std::int32_t periodKey) {
    BodyWriter w;
    w.u16(result).i64(version).str(code).u32(static_cast<std::uint32_t>(periodKey));
    return w.take();
}

Bytes resultOnly(std::uint16_t result) {
    BodyWriter w;
    w.u16(result);
    return w.take();
}

}  // namespace

UserDataService::UserDataService() : UserDataService(Settings{}) {}

UserDataService::UserDataService(Settings settings) : settings_(std::move(settings)) {}

void UserDataService::mount(httplib::Server& server) {
    for (const char* path :
         {"favorite-add", "favorite-delete", "favorite-upload", "all-download", "drawing-upload",
          "drawing-modify", "drawing-delete", "drawing-download"}) {
        // Captured by value below, because the handlers run long after this loop has ended.
        const std::string name = path;
        server.Post(settings_.prefix + name,
                    [this, name](const httplib::Request& request, httplib::Response& response) {
                        const Bytes body(request.body.begin(), request.body.end());
                        // Recorded before the failure check, so received() also lists requests
                        // answered with 500.
                        record(name, body);
                        if (takeFailure(name)) {
                            response.status = 500;
                            return;
                        }
                        const Bytes reply = answer(name, body);
                        response.set_content(std::string(reply.begin(), reply.end()),
                                             "application/octet-stream");
                    });
    }
}

void UserDataService::record(const std::string& path, const Bytes& body) {
    std::lock_guard lock(mutex_);
    received_.emplace_back(path, body);
}

// Decides whether this request is to fail, and uses up one step of the plan. After
// failDownloads(2, 1) four downloads give answer, failure, failure, answer.
bool UserDataService::takeFailure(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (path != "all-download" || downloadFailures_ == 0) return false;
    if (downloadsBeforeFailures_ > 0) {
        --downloadsBeforeFailures_;
        return false;
    }
    // A negative count is left as it is and so never runs out.
    if (downloadFailures_ > 0) --downloadFailures_;
    return true;
}

// Skips takeFailure(), so direct calls neither fail with a 500 nor use up planned failures.
Bytes UserDataService::handle(const std::string& path, const Bytes& body) {
    record(path, body);
    return answer(path, body);
}

Bytes UserDataService::answer(const std::string& path, const Bytes& body) {
    // Held for the whole request, so concurrent requests are applied one after another.
    std::lock_guard lock(mutex_);
    BodyReader r(body);
    const std::uint64_t userId = r.u64();
    if (!r.ok()) return resultOnly(kInvalidParam);
    if (!settings_.knownUser(userId)) {
        // An unknown user gets the full reply layout here, with empty fields; the other paths send
        // just the result.
        if (path == "drawing-upload") return drawingSyncReply(kNotFound, 0, {}, 0);
        return resultOnly(kNotFound);
    }
    // Creates the user's empty data on the first request that gets this far.
    User& user = users_[userId];

    if (path == "favorite-add" || path == "favorite-delete") {
        // The kind byte is read only to get past it; the replies below always send 1.
        r.u8();
        const std::string code = r.str();
        Bytes extra;
        if (path == "favorite-add") extra = take(r, r.u32());
        BodyWriter w;
        // Checked before the list is touched, so a short body or an empty code changes nothing.
        if (!r.ok() || code.empty()) {
            w.u16(kInvalidParam).u8(1).str(code);
            return w.take();
        }
        if (path == "favorite-add")
            user.favorites[code] = std::move(extra);
        else
            user.favorites.erase(code);
        w.u16(kSuccess).u8(1).str(code);
        return w.take();
    }
    if (path == "favorite-upload") {
        const std::uint64_t kind = r.u8();
        auto records = readRecords(r);
        BodyWriter w;
        // Kinds 1, 6 and 7 select the three lists; a valid upload replaces the chosen list as a
        // whole instead of merging into it.
        if (!records || (kind != 1 && kind != 6 && kind != 7)) {
            w.u16(kInvalidParam).u8(kind);
            return w.take();
        }
        (kind == 1   ? user.favorites
         : kind == 6 ? user.groups
                     : user.groupStocks) = std::move(*records);
        w.u16(kSuccess).u8(kind);
        return w.take();
    }
    if (path == "all-download") {
        nlohmann::ordered_json data;
        data["1"] = recordsJson(user.favorites);
        data["6"] = recordsJson(user.groups);
        data["7"] = recordsJson(user.groupStocks);
        BodyWriter w;
        w.u16(kSuccess).str(data.dump(-1, ' ', /*ensure_ascii=*/true));
        return w.take();
    }

    // Planned faults are looked at before the drawing request is parsed or applied, so they change
    // no drawings. An entry whose count has reached 0 stays in the map but no longer acts.
    if (const auto fault = drawingFaults_.find(path);
        fault != drawingFaults_.end() && fault->second.times != 0) {
        if (fault->second.times > 0) --fault->second.times;
        // A second reader, as the reply must repeat the code and period; in a delete the drawing
        // id comes before them.
        BodyReader f(body);
        f.u64();
        if (path == "drawing-delete") f.i64();
        const std::string faultCode = f.str();
        const auto faultPeriod = static_cast<std::int32_t>(f.u32());
        // Uses find() because indexing would create an empty set; a missing set is reported as
        // version 0.
        const auto it = user.drawings.find({faultCode, faultPeriod});
        const std::int64_t version = it == user.drawings.end() ? 0 : it->second.version;
        BodyWriter w;
        // A download reply has its own layout: a 32-bit version after the period, then a drawing
        // count, here 0.
        if (path == "drawing-download") {
            w.u16(fault->second.result)
                .str(faultCode)
                .u32(static_cast<std::uint32_t>(faultPeriod))
                .u32(static_cast<std::uint32_t>(version))
                .u32(0);
            return w.take();
        }
        w.u16(fault->second.result)
            .i64(version)
            .str(faultCode)
            .u32(static_cast<std::uint32_t>(faultPeriod));
        return w.take();
    }

    // Upload, modify and download have the code and period right after the user. A delete does
    // not, so its branch ignores these two values and reads the body afresh.
    const std::string code = r.str();
    const auto periodKey = static_cast<std::int32_t>(r.u32());
    if (path == "drawing-upload" || path == "drawing-modify") {
        const std::size_t count = r.u32();
        std::vector<std::pair<std::int64_t, Bytes>> entries;
        for (std::size_t i = 0; i < count && r.ok(); ++i) {
            // Upload ids are 32-bit signed values, widened here; modify sends 64 bits.
            const std::int64_t id =
                path == "drawing-upload" ? static_cast<std::int32_t>(r.u32()) : r.i64();
            const auto length = static_cast<std::int32_t>(r.u32());
            // Leaving early makes the number of entries differ from count, which the check below
            // turns into a refusal.
            if (length < 0) break;
            entries.emplace_back(id, take(r, static_cast<std::size_t>(length)));
        }
        // Both tests are needed: an entry cut short is still added to the list, so the count can
        // match although the reader has failed.
        if (!r.ok() || entries.size() != count)
            return drawingSyncReply(kInvalidParam, 0, code, periodKey);
        // Entries are merged into the set, created if missing: ids not named in the body keep
        // their drawings.
        DrawingSet& set = user.drawings[{code, periodKey}];
        for (auto& [id, record] : entries)
            set.drawings[id] = std::move(record);
        // One step per request, however many drawings it held.
        ++set.version;
        return drawingSyncReply(kSuccess, set.version, code, periodKey);
    }
    if (path == "drawing-delete") {
        // The delete body names the drawing before the code key.
        BodyReader d(body);
        d.u64();
        const std::int64_t id = d.i64();
        const std::string deleteCode = d.str();
        const auto deletePeriod = static_cast<std::int32_t>(d.u32());
        if (!d.ok()) return resultOnly(kInvalidParam);
        // Deleting from an unknown key creates an empty set, and the version rises even if the id
        // was not there.
        DrawingSet& set = user.drawings[{deleteCode, deletePeriod}];
        if (id == 0)
            set.drawings.clear();
        else
            set.drawings.erase(id);
        ++set.version;
        BodyWriter w;
        w.u16(kSuccess)
            .i64(set.version)
            .str(deleteCode)
            .u32(static_cast<std::uint32_t>(deletePeriod));
        return w.take();
    }
    if (path == "drawing-download") {
        const std::int64_t localVersion = r.i64();
        if (!r.ok()) return resultOnly(kInvalidParam);
        const auto it = user.drawings.find({code, periodKey});
        // Stands in for a missing set, so a download of an unknown key succeeds with no drawings
        // and does not create one.
        const DrawingSet empty;
        const DrawingSet& set = it == user.drawings.end() ? empty : it->second;
        // Version 0 means the client has no copy, so it is never treated as up to date.
        const bool current = localVersion != 0 && localVersion == set.version;
        BodyWriter w;
        w.u16(current ? kNotModified : kSuccess)
            .str(code)
            .u32(static_cast<std::uint32_t>(periodKey))
            .u32(static_cast<std::uint32_t>(set.version))
            .u32(current ? 0 : set.drawings.size());
        if (!current) {
            for (const auto& [id, record] : set.drawings)
                w.i64(id).u32(record.size()).raw(record);
        }
        return w.take();
    }
    // Reached by a path that no branch above handles.
    return resultOnly(kInvalidParam);
}

// Returns a copy made under the lock, so the caller can use it while requests go on. Looking up a
// user here does not create one.
std::map<std::string, Bytes> UserDataService::favorites(std::uint64_t user) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(user);
    return it == users_.end() ? Records{} : it->second.favorites;
}

std::map<std::string, Bytes> UserDataService::groups(std::uint64_t user) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(user);
    return it == users_.end() ? Records{} : it->second.groups;
}

std::map<std::string, Bytes> UserDataService::groupStocks(std::uint64_t user) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(user);
    return it == users_.end() ? Records{} : it->second.groupStocks;
}

// No value means the key has no set; a set whose drawings were all deleted is returned, empty but
// with its version.
std::optional<UserDataService::DrawingSet> UserDataService::drawings(std::uint64_t user,
                                                                     const std::string& codeMarket,
                                                                     std::int32_t periodKey) const {
    std::lock_guard lock(mutex_);
    const auto it = users_.find(user);
    if (it == users_.end()) return std::nullopt;
    const auto set = it->second.drawings.find({codeMarket, periodKey});
    if (set == it->second.drawings.end()) return std::nullopt;
    return set->second;
}

std::vector<std::string> UserDataService::requests() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    paths.reserve(received_.size());
    for (const auto& [path, body] : received_)
        paths.push_back(path);
    return paths;
}

std::vector<std::pair<std::string, Bytes>> UserDataService::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Replaces an earlier fault for the same path. A negative count lasts until replaced, and 0
// switches the fault off. Only the drawing paths reach the check, since the others are answered
// before it.
void UserDataService::failDrawings(const std::string& path, std::uint16_t result, int times) {
    std::lock_guard lock(mutex_);
    drawingFaults_[path] = DrawingFault{result, times};
}

// Lets the given number of downloads through first, then fails the next ones. Both counters are
// overwritten, so a new plan cancels what was left of the old one.
void UserDataService::failDownloads(int times, int after) {
    std::lock_guard lock(mutex_);
    downloadFailures_ = times;
    downloadsBeforeFailures_ = after;
}

}  // namespace quillon::sandbox
