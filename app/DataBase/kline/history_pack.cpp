#include "app/DataBase/kline/history_pack.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <libdeflate.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

// Moves until `size` bytes are through, a call fails or the file ends; how many were. `io`
// moves the part after the first `done` bytes.
template <class Io>
std::size_t moveAll(std::size_t size, Io io) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = io(done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t readAt(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    return moveAll(size, [&](std::size_t done) {
        return ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    });
}

std::size_t writeAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    return moveAll(size, [&](std::size_t done) {
        return ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    });
}

// Writes every part at `offset` on, however few bytes each call takes; how many were written.
std::uint64_t writeAllAt(int fd, std::span<iovec> parts, std::uint64_t offset) {
    std::uint64_t written = 0;
    while (!parts.empty()) {
        const int count = static_cast<int>(std::min<std::size_t>(parts.size(), IOV_MAX));
        const ssize_t n = ::pwritev(fd, parts.data(), count, static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::uint64_t>(n);
        // Past the parts that went whole; into the one cut.
        auto left = static_cast<std::size_t>(n);
        while (!parts.empty() && left >= parts.front().iov_len) {
            left -= parts.front().iov_len;
            parts = parts.subspan(1);
        }
        if (left > 0) {
            parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + left;
            parts.front().iov_len -= left;
        }
    }
    return written;
}

// Reading changes nothing the cache needs: without its access time the file system writes no
// inode for it. Only the file's owner may ask that.
int openForReading(const std::string& path, int flags = 0) {
#ifdef O_NOATIME
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME | flags);
    if (fd >= 0 || errno != EPERM) return fd;
#endif
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
}

// A link in place of a pack is no pack: appending, or cutting a torn tail, never writes
// through it to a file elsewhere.
constexpr int kPackFlags = O_NOFOLLOW;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void putLE(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getLE(const std::uint8_t* in) {
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

std::uint32_t checksumOf(std::uint32_t nameBytes, std::uint32_t bodyBytes, std::string_view name,
                         std::span<const std::uint8_t> body) {
    std::uint8_t lengths[8];
    putLE(lengths, nameBytes);
    putLE(lengths + 4, bodyBytes);
    std::uint32_t crc = libdeflate_crc32(0, lengths, sizeof lengths);
    crc = libdeflate_crc32(crc, name.data(), name.size());
    return libdeflate_crc32(crc, body.data(), body.size());
}

}  // namespace

// The body of the record of `name` at `offset`; none unless the record read is whole and is
// that name's: the pack may have changed since it was indexed.
std::optional<std::vector<std::uint8_t>> HistoryPacks::readRecord(int fd, const Entry& entry,
                                                                  std::string_view name) {
    // Header and name apart from the body, which is returned as read.
    const std::size_t head = HistoryPackRecord::kHeaderBytes + name.size();
    if (entry.bytes < head) return std::nullopt;
    std::vector<std::uint8_t> front(head);
    std::vector<std::uint8_t> body(entry.bytes - head);
    iovec parts[2] = {{front.data(), front.size()}, {body.data(), body.size()}};
    ssize_t got = 0;
    do {
        got = ::preadv(fd, parts, 2, static_cast<off_t>(entry.offset));
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(entry.bytes)) return std::nullopt;
    const auto record = HistoryPackRecord::fromBytes(front);
    const std::string_view stored(
        reinterpret_cast<const char*>(front.data()) + HistoryPackRecord::kHeaderBytes, name.size());
    if (!record || stored != name || !record->holds(name, body)) return std::nullopt;
    return body;
}

HistoryPackRecord HistoryPackRecord::of(std::string_view name, std::span<const std::uint8_t> body) {
    HistoryPackRecord record;
    record.nameBytes = static_cast<std::uint32_t>(name.size());
    record.bodyBytes = static_cast<std::uint32_t>(body.size());
    record.checksum = checksumOf(record.nameBytes, record.bodyBytes, name, body);
    return record;
}

void HistoryPackRecord::toBytes(std::span<std::uint8_t, kHeaderBytes> out) const {
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    putLE(out.data() + 4, nameBytes);
    putLE(out.data() + 8, bodyBytes);
    putLE(out.data() + 12, checksum);
}

std::optional<HistoryPackRecord> HistoryPackRecord::fromBytes(
    std::span<const std::uint8_t> header) {
    if (header.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), header.begin()))
        return std::nullopt;
    HistoryPackRecord record;
    record.nameBytes = getLE(header.data() + 4);
    record.bodyBytes = getLE(header.data() + 8);
    record.checksum = getLE(header.data() + 12);
    if (record.nameBytes == 0 || record.nameBytes > kMaxName || record.bodyBytes > kMaxBody)
        return std::nullopt;
    return record;
}

bool HistoryPackRecord::holds(std::string_view name, std::span<const std::uint8_t> body) const {
    return name.size() == nameBytes && body.size() == bodyBytes &&
           checksumOf(nameBytes, bodyBytes, name, body) == checksum;
}

// The index of one pack: where the last record of each name lies.
struct HistoryPacks::Pack {
    std::mutex mutex;
    // The file the index is of; another one (the pack rewritten) is read from its start.
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    // The whole records from the start of the pack end here.
    std::uint64_t end = 0;
    // The pack's size when it was last read.
    std::uint64_t seen = 0;
    // Bytes of the records no later one supersedes.
    std::uint64_t live = 0;
    std::unordered_map<std::string, Entry> names;
    // The pack opened for reading, shared with the reads under way; none until a read.
    std::shared_ptr<const Descriptor> reader;

    void add(std::string name, Entry entry) {
        const auto [it, fresh] = names.try_emplace(std::move(name), entry);
        if (!fresh) {
            live -= it->second.bytes;
            it->second = entry;
        }
        live += entry.bytes;
    }

    void forget(const struct stat& status) {
        known = true;
        device = status.st_dev;
        inode = status.st_ino;
        end = seen = live = 0;
        names.clear();
        reader.reset();
    }

    // Opens the pack for the reads to come and brings the index up to it.
    bool openReader(const std::string& path) {
        reader.reset();
        auto fd = std::make_shared<const Descriptor>(openForReading(path, kPackFlags));
        struct stat status {};
        if (fd->get() < 0 || ::fstat(fd->get(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
        refresh(fd->get(), status, false);
        reader = std::move(fd);
        return true;
    }

    // Brings the index up to the pack open at `fd`. A reader skips a pack whose size has not
    // changed since it stopped at a bad record; a writer, about to cut there, reads it again.
    void refresh(int fd, const struct stat& status, bool always) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        if (!known || status.st_dev != device || status.st_ino != inode || size < end)
            forget(status);
        if (size <= end || (!always && size == seen)) {
            seen = size;
            return;
        }
        std::vector<std::uint8_t> tail(size - end);
        tail.resize(readAt(fd, tail.data(), tail.size(), end));
        std::size_t at = 0;
        while (tail.size() - at >= HistoryPackRecord::kHeaderBytes) {
            const auto record = HistoryPackRecord::fromBytes(
                std::span(tail).subspan(at, HistoryPackRecord::kHeaderBytes));
            if (!record || record->recordBytes() > tail.size() - at) break;
            const std::uint8_t* name = tail.data() + at + HistoryPackRecord::kHeaderBytes;
            const std::string_view nameText(reinterpret_cast<const char*>(name), record->nameBytes);
            if (!record->holds(nameText, {name + record->nameBytes, record->bodyBytes})) break;
            add(std::string(nameText), {end + at, record->recordBytes()});
            at += record->recordBytes();
        }
        end += at;
        seen = size;
    }

    // Rewrites the live records beside the pack and renames the copy over it; on any failure
    // the pack stays as it is.
    void compact(int fd, const std::string& path) {
        std::vector<std::uint8_t> all(end);
        if (readAt(fd, all.data(), all.size(), 0) != all.size()) return;
        std::vector<std::pair<const std::string*, Entry*>> order;
        order.reserve(names.size());
        for (auto& [name, entry] : names)
            order.emplace_back(&name, &entry);
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.second->offset < b.second->offset; });
        std::vector<std::uint8_t> kept;
        kept.reserve(live);
        std::vector<std::uint64_t> offsets;
        offsets.reserve(order.size());
        for (const auto& [name, entry] : order) {
            offsets.push_back(kept.size());
            const auto from = all.begin() + static_cast<std::ptrdiff_t>(entry->offset);
            kept.insert(kept.end(), from, from + static_cast<std::ptrdiff_t>(entry->bytes));
        }
        std::string part = path + ".XXXXXX";
        const int out = ::mkstemp(part.data());
        if (out < 0) return;
        struct stat status {};
        const bool written =
            writeAt(out, kept.data(), kept.size(), 0) == kept.size() && ::fstat(out, &status) == 0;
        if (::close(out) != 0 || !written || std::rename(part.c_str(), path.c_str()) != 0) {
            std::remove(part.c_str());
            LogUtils::e("history file: cannot compact the cache pack " + path);
            return;
        }
        device = status.st_dev;
        inode = status.st_ino;
        reader.reset();
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i].second->offset = offsets[i];
        end = seen = live = kept.size();
    }
};

HistoryPacks::HistoryPacks() = default;
HistoryPacks::~HistoryPacks() = default;

std::shared_ptr<HistoryPacks::Pack> HistoryPacks::packOf(const std::string& folder) {
    std::lock_guard lock(mutex_);
    auto& pack = packs_[folder];
    if (!pack) pack = std::make_shared<Pack>();
    return pack;
}

std::optional<std::vector<std::uint8_t>> HistoryPacks::read(const std::string& folder,
                                                            std::string_view name) {
    const std::shared_ptr<Pack> pack = packOf(folder);
    // The pack stays open for the next read: a load of many files from one pack opens it once.
    // Where the open one lacks the name or its record fails (the pack rewritten or grown under
    // it), the pack is opened again and read once more.
    for (const bool again : {false, true}) {
        std::shared_ptr<const Descriptor> fd;
        Entry entry;
        bool opened = false;
        {
            std::lock_guard lock(pack->mutex);
            if (again || !pack->reader) {
                if (!pack->openReader(folder + "/" + kPackName)) return std::nullopt;
                opened = true;
            }
            fd = pack->reader;
            const auto it = pack->names.find(std::string(name));
            if (it != pack->names.end()) entry = it->second;
        }
        if (opened) keepOpen(pack);
        if (entry.bytes == 0) {
            if (opened) return std::nullopt;
            continue;
        }
        if (auto body = readRecord(fd->get(), entry, name)) return body;
        if (opened) return std::nullopt;
    }
    return std::nullopt;
}

void HistoryPacks::keepOpen(const std::shared_ptr<Pack>& pack) {
    std::shared_ptr<Pack> oldest;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(open_, [&](const std::weak_ptr<Pack>& p) { return p.lock() == pack; });
        open_.push_back(pack);
        if (open_.size() <= kOpenPacks) return;
        oldest = open_.front().lock();
        open_.erase(open_.begin());
    }
    // A reader still using its descriptor keeps it until it is done.
    if (oldest) {
        std::lock_guard lock(oldest->mutex);
        oldest->reader.reset();
    }
}

bool HistoryPacks::append(const std::string& folder, std::span<const Copy> copies) {
    if (copies.empty()) return true;
    const std::string path = folder + "/" + kPackName;
    const auto fail = [&](const char* what) {
        LogUtils::e(fmt::format("history file: cannot {} the cache pack {}", what, path));
        return false;
    };
    int opened = -1;
    struct stat status {};
    for (;;) {
        opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | kPackFlags, 0600);
        if (opened < 0 && errno == ENOENT) {
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | kPackFlags, 0600);
        }
        if (opened < 0) return fail("open");
        int locked = 0;
        do {
            locked = ::flock(opened, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat named {};
        if (locked != 0 || ::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(opened);
            return fail("lock");
        }
        // Another writer may have renamed a compacted pack over the one opened.
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
            named.st_ino == status.st_ino)
            break;
        ::close(opened);
    }
    // Closing it releases the lock.
    const Descriptor fd(opened);
    const std::shared_ptr<Pack> pack = packOf(folder);
    std::lock_guard lock(pack->mutex);
    pack->refresh(fd.get(), status, true);
    // A record cut short or damaged, and whatever follows it, goes before the new ones.
    if (static_cast<std::uint64_t>(status.st_size) > pack->end &&
        ::ftruncate(fd.get(), static_cast<off_t>(pack->end)) != 0)
        return fail("cut");

    // The records go out in one gathering write from the copies themselves: a batch costs the
    // file system one extension of the pack, and no buffer of its size is made for it.
    const auto fits = [](const Copy& copy) {
        return !copy.name.empty() && copy.name.size() <= HistoryPackRecord::kMaxName &&
               copy.bytes.size() <= HistoryPackRecord::kMaxBody;
    };
    std::vector<std::array<std::uint8_t, HistoryPackRecord::kHeaderBytes>> heads;
    heads.reserve(copies.size());
    std::vector<iovec> parts;
    parts.reserve(3 * copies.size());
    std::vector<std::pair<const std::string*, Entry>> added;
    std::uint64_t total = 0;
    for (const Copy& copy : copies) {
        if (!fits(copy)) continue;
        const bool made = copy.record && copy.record->nameBytes == copy.name.size() &&
                          copy.record->bodyBytes == copy.bytes.size();
        const HistoryPackRecord record =
            made ? *copy.record : HistoryPackRecord::of(copy.name, copy.bytes);
        record.toBytes(heads.emplace_back());
        parts.push_back({heads.back().data(), heads.back().size()});
        parts.push_back({const_cast<char*>(copy.name.data()), copy.name.size()});
        if (!copy.bytes.empty())
            parts.push_back({const_cast<std::uint8_t*>(copy.bytes.data()), copy.bytes.size()});
        added.emplace_back(&copy.name, Entry{pack->end + total, record.recordBytes()});
        total += record.recordBytes();
    }
    if (writeAllAt(fd.get(), parts, pack->end) != total) {
        // Nothing half written stays for a reader that would stop there.
        (void)::ftruncate(fd.get(), static_cast<off_t>(pack->end));
        pack->seen = 0;
        return fail("write");
    }
    for (const auto& [name, entry] : added)
        pack->add(*name, entry);
    pack->end += total;
    pack->seen = pack->end;
    if ((pack->end - pack->live) * 2 > pack->end) pack->compact(fd.get(), path);
    return true;
}

std::vector<std::uint8_t> readLooseCopy(const std::string& path) {
    const Descriptor fd(openForReading(path));
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        bytes.resize(readAt(fd.get(), bytes.data(), bytes.size(), 0));
    }
    return bytes;
}

}  // namespace quillon
