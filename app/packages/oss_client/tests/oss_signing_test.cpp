/*
 * Checks the digests, dates, signing, credential handling and address settings of the upload
 * client without a network. The OssClientTest fixture supplies an engine, a transport that records
 * requests and a getter that counts its calls. Both answer with futures that are already complete,
 * so a test can read a result right after the call without running an event loop. Signing is
 * compared with fixed texts, which needs a fixed date and therefore calls _makeRequest() directly
 * instead of putObject().
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include "app/packages/oss_client/oss_client.h"
#include "app/packages/oss_client/oss_settings.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Only a view: the text must outlive the span. The string literals used here do, and putObject()
// makes its own copy.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Records what would go on the wire and answers 200.
struct RecordingTransport final : OssTransport {
    // The ready future lets putObject() complete before it returns.
    engine::Future<OssResponse> send(OssRequest request) override {
        sent.push_back(std::move(request));
        return engine::Future<OssResponse>::ready({200, "ok"});
    }
    // Kept in sending order; an empty list proves that an upload failed before it reached the
    // transport.
    std::vector<OssRequest> sent;
};

class OssClientTest : public ::testing::Test {
  protected:
    void TearDown() override { delete engine_; }

    // A getter that answers `credentials` and counts its calls.
    OssTokenGetter getter(Json credentials) {
        // Holds its own copy of the credentials but counts through the fixture, so it must not be
        // called after the test has ended.
        return [this, credentials] {
            ++getterCalls_;
            return engine::Future<Json>::ready(credentials);
        };
    }
    // Without an argument the answer has no "Expiration", so each init() asks the getter again.
    static Json credentials(std::optional<std::string> expiration = std::nullopt) {
        Json c = {{"AccessKeyId", "id"}, {"AccessKeySecret", "secret"}, {"SecurityToken", "tok"}};
        if (expiration) c["Expiration"] = *expiration;
        return c;
    }

    // Must stay above scope_, which is built from it: members are initialised in the order they
    // are declared.
    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
    std::shared_ptr<RecordingTransport> transport_ = std::make_shared<RecordingTransport>();
    int getterCalls_ = 0;
};

// The second key is not ASCII, which shows that the key goes in as UTF-8 bytes.
TEST(OssUtil, DigestsMatchValuesComputedWithOpenssl) {
    // printf '<text>' | openssl dgst -sha1 -hmac '<key>' -binary | base64
    struct Hmac {
        const char* key;
        const char* text;
        const char* base64;
    } const hmacs[] = {
        {"key", "The quick brown fox jumps over the lazy dog", "3nybhbi3iqa8ino29wqQcBydtNk="},
        {"密钥", "message", "AS26T/BjgqzEdKjpL9FdZ0H7EyU="},
    };
    for (const auto& c : hmacs)
        EXPECT_EQ(hmacSign(c.key, c.text), c.base64) << c.key;

    // printf '<text>' | openssl dgst -md5 -binary | base64
    EXPECT_EQ(md5File(bytesOf("hello")), "XUFAKrxLKna5cZ2REBfFkg==");
    // An empty body still has a digest, so its content-md5 header is not empty.
    EXPECT_EQ(md5File({}), "1B2M2Y8AsgTpgAmY7PhCfg==");
}

TEST(OssUtil, HttpDateIsEnglishUtcWhateverTheLocale) {
    // The default locale belongs to the whole process, so it is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The offset is 8 * 3600 = 28800 seconds, or +08:00. In the second case 07:00 on 1 January
    // goes back eight hours to 23:00 on 31 December, so weekday, day, month and year all have to
    // change with the hour.
    struct Case {
        QDateTime moment;
        const char* text;
    } const cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(17, 5, 7), QTimeZone(8 * 3600)),
         "Mon, 14 Dec 2026 09:05:07 GMT"},
        {QDateTime(QDate(2027, 1, 1), QTime(7, 0, 0), QTimeZone(8 * 3600)),
         "Thu, 31 Dec 2026 23:00:00 GMT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpDate(c.moment), c.text);

    const std::string now = httpDateNow();
    // Cuts off the four characters of " GMT", which the pattern does not cover.
    const QDateTime parsed = QLocale::c().toDateTime(QString::fromStdString(now).chopped(4),
                                                     QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    ASSERT_TRUE(parsed.isValid()) << now;
    QDateTime asUtc = parsed;
    // Parsing took the clock reading as local time. This keeps the reading and only relabels it as
    // UTC; a conversion would shift it by the local offset.
    asUtc.setTimeZone(QTimeZone::utc());
    // Allows a few seconds between the two clock readings, in either direction.
    EXPECT_LE(std::abs(asUtc.secsTo(QDateTime::currentDateTimeUtc())), 5) << now;
    QLocale::setDefault(saved);
}

TEST_F(OssClientTest, FixedRequestIsSignedExactly) {
    OssClient client("b", getter(credentials()), transport_);
    // Stores the access key, secret and token that signing reads from the state.
    ASSERT_TRUE(client.init().result().ok());
    const std::string date = "Mon, 14 Dec 2026 09:05:07 GMT";
    auto request = client._makeRequest(bytesOf("hello"), "img/x.png", date);
    ASSERT_TRUE(request.ok()) << request.failure().message;

    // The calls below read the state that _makeRequest() left behind.
    EXPECT_EQ(client._getResourceString(), "/b/img/x.png");
    EXPECT_EQ(client._getHeadersString(),
              "x-oss-date:Mon, 14 Dec 2026 09:05:07 GMT\n"
              "x-oss-security-token:tok\n");
    // The authorization header is in the map by now but does not change this text: it is neither
    // one of the named headers nor an x-oss- header. The signature can therefore be computed again
    // and must come out the same.
    EXPECT_EQ(client._getStringToSign(),
              "PUT\n"
              "XUFAKrxLKna5cZ2REBfFkg==\n"
              "application/octet-stream\n"
              "Mon, 14 Dec 2026 09:05:07 GMT\n"
              "x-oss-date:Mon, 14 Dec 2026 09:05:07 GMT\n"
              "x-oss-security-token:tok\n"
              "/b/img/x.png");
    // printf '<the string to sign above>' | openssl dgst -sha1 -hmac secret -binary | base64
    EXPECT_EQ(client._makeSignature(), "m4hdB2CiBvOTjuWLlZ0f2MEYyGg=");

    EXPECT_EQ(request->method, "PUT");
    EXPECT_EQ(request->url, "https://b.oss-cn-hangzhou.aliyuncs.com/img/x.png");
    // Sorted by name because the client copies them from a std::map; the comparison below checks
    // the order too.
    const std::vector<std::pair<std::string, std::string>> headers{
        {"authorization", "OSS id:m4hdB2CiBvOTjuWLlZ0f2MEYyGg="},
        {"content-md5", "XUFAKrxLKna5cZ2REBfFkg=="},
        {"content-type", "application/octet-stream"},
        {"date", date},
        {"x-oss-date", date},
        {"x-oss-security-token", "tok"},
    };
    EXPECT_EQ(request->headers, headers);
    EXPECT_EQ(request->body, std::vector<std::uint8_t>({'h', 'e', 'l', 'l', 'o'}));
    EXPECT_TRUE(client.params().empty());

    // Without a bucket the resource is "/" alone, and the object name is not looked at.
    EXPECT_EQ(OssClient("", getter(credentials()), transport_)._getResourceString(), "/");
}

// Calls init() twice per case. The first call fetches because nothing is stored yet; the second
// shows how the stored expiry is judged. The case with an offset is one hour ahead but written in
// +08:00, so it passes only if the offset is taken into account.
TEST_F(OssClientTest, ExpiryDecidesWhetherCredentialsAreFetchedAgain) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* what;
        std::optional<std::string> expiration;
        // 1 when the second init() reuses the credentials, 2 when it fetches them again.
        int callsAfterTwoInits;
    } const cases[] = {
        {"future, UTC", now.addSecs(3600).toString(Qt::ISODate).toStdString(), 1},
        {"future, with offset and milliseconds",
         now.addSecs(3600).toOffsetFromUtc(8 * 3600).toString(Qt::ISODateWithMs).toStdString(), 1},
        {"past", now.addSecs(-60).toString(Qt::ISODate).toStdString(), 2},
        {"none", std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter belongs to the fixture and would otherwise add up over the cases.
        getterCalls_ = 0;
        OssClient client("b", getter(credentials(c.expiration)), transport_);
        ASSERT_TRUE(client.init().result().ok());
        EXPECT_EQ(client.accessKey(), "id");
        // The expiry is stored as the text received, not parsed and written again.
        EXPECT_EQ(client.expiration(), c.expiration);
        ASSERT_TRUE(client.init().result().ok());
        EXPECT_EQ(getterCalls_, c.callsAfterTwoInits);
    }
}

// The cases stop at three different steps: the getter's own failure passes through with its code,
// storeCredentials() rejects an incomplete answer, and _makeRequest() rejects the bucket after the
// credentials were fetched.
TEST_F(OssClientTest, PutObjectFailsWithoutUsableCredentialsOrTarget) {
    struct Case {
        const char* what;
        OssTokenGetter getter;
        std::string bucket;
        const char* code;
    } const cases[] = {
        {"getter fails",
         [] {
             return engine::Future<Json>::failed({"tokenDenied", "no token", {}});
         },
         "b", "tokenDenied"},
        {"credentials lack the secret",
         [] {
             return engine::Future<Json>::ready({{"AccessKeyId", "id"}, {"SecurityToken", "t"}});
         },
         "b", "ossCredentials"},
        {"bucket that would change the host", getter(credentials()), "evil.example/x?",
         "ossRequest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OssClient client(c.bucket, c.getter, transport_);
        auto put = client.putObject(bytesOf("hello"), "img/x.png");
        // A failure also has to complete the future; without that a caller would wait forever.
        ASSERT_TRUE(put.isReady());
        ASSERT_FALSE(put.result().ok());
        EXPECT_EQ(put.result().failure().code, c.code);
        // No secret ends up in the failure text.
        EXPECT_EQ(put.result().failure().message.find("secret"), std::string::npos);
    }
    EXPECT_TRUE(transport_->sent.empty());

    // An expiry that cannot be read fails the next check.
    OssClient client("b", getter(credentials("soon")), transport_);
    // The first upload succeeds because no expiry is stored when it is checked; "soon" is only
    // stored then. The second upload tries to read it and fails before sending, so one request is
    // recorded.
    ASSERT_TRUE(client.putObject(bytesOf("a"), "k").result().ok());
    auto second = client.putObject(bytesOf("a"), "k");
    ASSERT_FALSE(second.result().ok());
    EXPECT_EQ(second.result().failure().code, "ossCredentials");
    EXPECT_EQ(transport_->sent.size(), 1u);
}

TEST_F(OssClientTest, EndpointSettingNamesTheHost) {
    auto& settings = OssSettings::GetInstance();
    EXPECT_EQ(settings.endpoint(), OssSettings::kDefaultEndpoint);
    // Each of these holds a character that could add a path, user or port, or is empty, starts
    // with a dot or contains a space.
    for (const char* bad : {"", "evil.example/path", "user@host", "host:443", ".lead", "a b"})
        EXPECT_FALSE(settings.setEndpoint(bad)) << bad;
    // Has to come before the client is built, since the constructor copies the endpoint.
    ASSERT_TRUE(settings.setEndpoint("oss-cn-shenzhen.example-cloud.com"));

    OssClient client("bucket-1", getter(credentials()), transport_);
    EXPECT_EQ(client.endpoint(), "oss-cn-shenzhen.example-cloud.com");
    // The space and '#' become %20 and %23 in the URL, where a bare '#' would start a fragment.
    // The signed resource keeps both as they are.
    auto put = client.putObject(bytesOf("png"), "feedback/a b#1.png");
    ASSERT_TRUE(put.result().ok());
    ASSERT_EQ(transport_->sent.size(), 1u);
    EXPECT_EQ(transport_->sent[0].url,
              "https://bucket-1.oss-cn-shenzhen.example-cloud.com/feedback/a%20b%231.png");
    EXPECT_EQ(client._getResourceString(), "/bucket-1/feedback/a b#1.png");
    EXPECT_EQ(put.result().value().statusCode, 200);
}

TEST_F(OssClientTest, ABaseAddressTakesTheUploadPathStyleAndKeepsTheSignature) {
    auto& settings = OssSettings::GetInstance();
    // Plain http passes for the three loopback forms only. The others fail on an http address
    // elsewhere, another scheme, user info, a query or a missing host.
    struct Case {
        const char* base;
        bool accepted;
    } const cases[] = {
        {"http://127.0.0.1:8080/oss/", true},
        {"http://localhost:9/oss", true},
        {"http://[::1]:9/oss/", true},
        {"https://storage.example/oss/", true},
        {"http://storage.example/oss/", false},
        {"ftp://127.0.0.1/oss/", false},
        {"https://u:p@storage.example/", false},
        {"https://storage.example/?a=1", false},
        {"/oss/", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // Starts each case with no base address, so a value found afterwards can only come from
        // that case.
        ASSERT_TRUE(settings.setBaseUrl(""));
        EXPECT_EQ(settings.setBaseUrl(c.base), c.accepted);
        EXPECT_EQ(settings.baseUrl().empty(), !c.accepted);
    }

    // Given without the final '/', which the setter adds; otherwise the bucket would run into
    // "oss".
    ASSERT_TRUE(settings.setBaseUrl("http://127.0.0.1:8080/oss"));
    OssClient client("bucket-1", getter(credentials()), transport_);
    ASSERT_TRUE(client.putObject(bytesOf("png"), "feedback/a b.png").result().ok());
    ASSERT_EQ(transport_->sent.size(), 1u);
    EXPECT_EQ(transport_->sent[0].url, "http://127.0.0.1:8080/oss/bucket-1/feedback/a%20b.png");
    EXPECT_EQ(client._getResourceString(), "/bucket-1/feedback/a b.png");
    // Turns the base address off again, so that it does not carry over to clients built later.
    ASSERT_TRUE(settings.setBaseUrl(""));
}

}  // namespace
}  // namespace quillon
