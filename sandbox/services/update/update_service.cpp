/*
 * Generates a Windows package and a macOS zip once, signs both with a fresh Ed25519 key and serves
 * them over HTTP with their signatures and version files. The constructor does all the generating
 * and signing; afterwards the packages stay constant and are read without a lock. The fault mode
 * and the request counter change while the server runs, so both are guarded by the mutex. Faults
 * are applied while a response is being built, which leaves the stored bytes intact and lets a
 * test switch modes between requests.
 */
#include "sandbox/services/update/update_service.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <thread>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {
namespace {

// Most bytes written per provider call, and so the step between pauses: a package of 262144 bytes
// takes 16 writes.
constexpr std::size_t kChunk = 16 * 1024;

// Lets a unique_ptr own the key, so it is also freed when signing or PEM writing throws.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// Makes a detached signature in two calls: the first, with a null buffer, only reports the size
// needed, the second signs. The digest is null because Ed25519 does its own hashing. Any OpenSSL
// failure becomes a runtime_error.
std::vector<std::uint8_t> sign(EVP_PKEY* key, const std::vector<std::uint8_t>& data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    std::size_t size = 0;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, data.data(), data.size()) != 1)
        throw std::runtime_error("update service: cannot sign");
    std::vector<std::uint8_t> signature(size);
    if (EVP_DigestSign(context.get(), signature.data(), &size, data.data(), data.size()) != 1)
        throw std::runtime_error("update service: cannot sign");
    // The second call sets size to the length really written, which may be below the first answer.
    signature.resize(size);
    return signature;
}

std::string publicPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1)
        throw std::runtime_error("update service: cannot write the public key");
    char* data = nullptr;
    // The pointer refers to memory owned by the BIO, so the text is copied into a string before
    // the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Builds a header line followed by a repeatable byte pattern, so equal settings give equal
// packages. For version 3034 the header takes 19 bytes, and the first pattern byte is (19 * 31 +
// 7) % 251 = 94. A size smaller than the header still yields the whole header.
std::vector<std::uint8_t> makePackage(std::int64_t version, std::size_t size) {
    const std::string head = "QUILLON-SETUP " + std::to_string(version) + "\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    for (std::size_t i = bytes.size(); i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>((i * 31 + 7) % 251));
    bytes.resize(std::max(size, head.size()));
    return bytes;
}

// Writes the low byte first, as zip requires; bits above the sixteenth are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first, so 0x04034b50 becomes the bytes 50 4b 03 04.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A zip archive of stored (uncompressed) entries.
std::vector<std::uint8_t> makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::uint8_t> out;
    // The central directory must follow all the entries, so its records are gathered here while
    // the entries go to out.
    std::vector<std::uint8_t> directory;
    for (const auto& [name, content] : entries) {
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
        // Taken before the local header is written, because the directory record must point at the
        // start of that header. With the two entries of the macOS package the offsets are 0 and
        // 40: 30 header bytes plus the 10 of "Resources/".
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto size = static_cast<std::uint32_t>(content.size());
        put32(out, 0x04034b50);
        put16(out, 10);    // version needed
        put16(out, 0);     // flags
        put16(out, 0);     // stored
        put16(out, 0);     // time
        put16(out, 0x21);  // date 1980-01-01
        put32(out, crc);
        // Compressed and uncompressed size are equal because the content is stored as it is.
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(name.size()));
        put16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), content.begin(), content.end());

        // The directory record repeats the checksum, sizes and name of the local header; the two
        // must agree.
        put32(directory, 0x02014b50);
        put16(directory, 20);  // made by
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<std::uint32_t>(name.size()));
        put16(directory, 0);  // extra
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    // Must be read before the directory is appended, as the end record gives the place where the
    // directory starts.
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk and entries in total, the same number for an archive in one piece.
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace

UpdateService::UpdateService() : UpdateService(Settings{}) {}

// The private key lives only as long as this constructor, so both packages have to be built and
// signed here. A failure in OpenSSL throws, and no half-built service remains.
UpdateService::UpdateService(Settings settings) : settings_(std::move(settings)) {
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key) throw std::runtime_error("update service: cannot make a key");
    publicKeyPem_ = publicPem(key.get());
    package_ = makePackage(settings_.version, settings_.packageSize);
    signature_ = sign(key.get(), package_);
    const std::string version = std::to_string(settings_.version);
    // The name ending in a slash is a directory entry and has no content.
    macPackage_ = makeZip({{"Resources/", ""}, {"Resources/version.txt", version + "\n"}});
    macSignature_ = sign(key.get(), macPackage_);
}

std::string UpdateService::windowsPackageName() const {
    return "Quillon" + std::to_string(settings_.version) + ".exe";
}

// May be called while the server is running. A package response already under way keeps the mode
// it started with.
void UpdateService::setFault(Fault fault) {
    std::lock_guard lock(mutex_);
    settings_.fault = fault;
}

UpdateService::Fault UpdateService::fault() const {
    std::lock_guard lock(mutex_);
    return settings_.fault;
}

int UpdateService::packageRequests() const {
    std::lock_guard lock(mutex_);
    return packageRequests_;
}

std::string UpdateService::versionFile(const httplib::Request& request, bool mac) const {
    const std::string base = "http://" + request.get_header_value("Host") + settings_.prefix;
    nlohmann::ordered_json file;
    file["ver"] = settings_.version;
    file["title"] = settings_.title;
    file["force"] = false;
    file["msg"] = settings_.lines;
    if (mac)
        file["zipurl"] = base + kMacPackageName;
    else
        file["resurl"] = base + windowsPackageName();
    return file.dump();
}

void UpdateService::servePackage(const std::vector<std::uint8_t>& bytes,
                                 httplib::Response& response) {
    {
        // The block ends the lock before fault() is called; that method takes the same
        // non-recursive mutex and would deadlock otherwise.
        std::lock_guard lock(mutex_);
        // Counts the request on arrival, so transfers that are cut or cancelled count too.
        ++packageRequests_;
    }
    const Fault mode = fault();
    const std::chrono::milliseconds pause = settings_.chunkPause;
    // The packages never change after construction, so the provider may keep a reference.
    auto provide = [&bytes, pause](std::size_t offset, std::size_t end, httplib::DataSink& sink) {
        const std::size_t n = std::min(kChunk, end - offset);
        // A failed write, for example after the client has cancelled, stops the transfer.
        if (!sink.write(reinterpret_cast<const char*>(bytes.data() + offset), n)) return false;
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
        return true;
    };
    if (mode == Fault::NoLength) {
        response.set_chunked_content_provider(
            "application/octet-stream",
            [provide, size = bytes.size()](std::size_t offset, httplib::DataSink& sink) {
                // Without a length the server keeps asking for data until done() is called, which
                // writes the closing chunk.
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                return provide(offset, size, sink);
            });
        return;
    }
    // For 262144 bytes the cut lies at 131072, while the length announced below stays the full
    // one.
    const std::size_t sent = mode == Fault::TruncatedBody ? bytes.size() / 2 : bytes.size();
    response.set_content_provider(
        bytes.size(), "application/octet-stream",
        [provide, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // Past the cut the connection ends early.
            if (offset >= sent) return false;
            return provide(offset, sent, sink);
        });
}

// The handlers keep a pointer to this service, so it must outlive the server's use of them.
// Signature requests are not counted as package requests.
void UpdateService::mount(httplib::Server& server) {
    server.Get(windowsVersionPath(),
               [this](const httplib::Request& request, httplib::Response& response) {
                   response.set_content(versionFile(request, false), "application/json");
               });
    server.Get(macVersionPath(),
               [this](const httplib::Request& request, httplib::Response& response) {
                   response.set_content(versionFile(request, true), "application/json");
               });
    auto serveSignature = [this](const std::vector<std::uint8_t>& signature,
                                 httplib::Response& response) {
        // Works on a copy, so the right signature is served again once the fault is cleared.
        std::vector<std::uint8_t> bytes = signature;
        // One flipped bit is enough to make verification fail, and the length stays right.
        if (fault() == Fault::BadSignature && !bytes.empty()) bytes[0] ^= 0x01;
        response.set_content(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    };
    const std::string windows = settings_.prefix + windowsPackageName();
    const std::string mac = settings_.prefix + kMacPackageName;
    server.Get(windows, [this](const httplib::Request&, httplib::Response& response) {
        servePackage(package_, response);
    });
    server.Get(windows + ".sig",
               [this, serveSignature](const httplib::Request&, httplib::Response& response) {
                   serveSignature(signature_, response);
               });
    server.Get(mac, [this](const httplib::Request&, httplib::Response& response) {
        servePackage(macPackage_, response);
    });
    server.Get(mac + ".sig",
               [this, serveSignature](const httplib::Request&, httplib::Response& response) {
                   serveSignature(macSignature_, response);
               });
}

}  // namespace quillon::sandbox
