/*
 * Fetches version files, packages and signatures from an UpdateService over a real local
 * connection and checks the signatures with OpenSSL against the service's public key. The fixture
 * gives each test its own service and server, with the routes mounted before the server starts.
 * One test checks the addresses in the version files and the packages they name; the other
 * switches faults while the server is running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/http/http_services.h"
#include "sandbox/services/update/update_service.h"

namespace quillon::sandbox {
namespace {

// Returns false both for an unreadable key and for a signature that does not match. The digest
// argument is null because Ed25519 takes the whole message in one call and no separate hash.
bool verifies(const std::string& pem, const std::string& data, const std::string& signature) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool ok =
        EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
        EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                         signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                         data.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}

class UpdateServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        service.mount(server.server());
        ASSERT_TRUE(server.start());
    }
    // A new client per request keeps a connection cut by one fault from affecting the next
    // request.
    httplib::Result get(const std::string& path) {
        httplib::Client client(server.baseUrl());
        return client.Get(path);
    }

    // Declared before the server and so destroyed after it: the routes hold a pointer to the
    // service.
    UpdateService service;
    HttpServices server;
};

TEST_F(UpdateServiceTest, VersionFilesPointAtSignedPackages) {
    struct Case {
        std::string versionPath;
        const char* member;
        std::string package;
    };
    const Case cases[] = {
        {service.windowsVersionPath(), "resurl", "Quillon3034.exe"},
        {service.macVersionPath(), "zipurl", "update.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionPath);
        const auto file = get(c.versionPath);
        ASSERT_TRUE(file);
        const auto json = nlohmann::json::parse(file->body);
        EXPECT_EQ(json["ver"], 3034);
        EXPECT_EQ(json["msg"].size(), 2u);
        const std::string address = json[c.member];
        // The service builds the address from the request's Host header, so it must match the
        // address the client connected to.
        EXPECT_EQ(address, server.baseUrl() + "/update/" + c.package);
        const auto package = get("/update/" + c.package);
        const auto signature = get("/update/" + c.package + ".sig");
        ASSERT_TRUE(package && signature);
        EXPECT_TRUE(verifies(service.publicKeyPem(), package->body, signature->body));
    }
}

TEST_F(UpdateServiceTest, FaultModesBreakOneThingEach) {
    using Fault = UpdateService::Fault;
    const std::string path = "/update/" + service.windowsPackageName();
    const std::string whole(service.package().begin(), service.package().end());

    service.setFault(Fault::TruncatedBody);
    // Of 262144 announced bytes only 131072 arrive, and the client reports an error instead of a
    // short body.
    EXPECT_FALSE(get(path)) << "the connection ends before the announced length";

    service.setFault(Fault::NoLength);
    const auto chunked = get(path);
    ASSERT_TRUE(chunked);
    EXPECT_FALSE(chunked->has_header("Content-Length"));
    EXPECT_EQ(chunked->body, whole);

    service.setFault(Fault::BadSignature);
    const auto package = get(path);
    const auto signature = get(path + ".sig");
    ASSERT_TRUE(package && signature);
    // This fault alters the signature alone; the package must still arrive intact.
    EXPECT_EQ(package->body, whole);
    EXPECT_FALSE(verifies(service.publicKeyPem(), package->body, signature->body));
}

}  // namespace
}  // namespace quillon::sandbox
