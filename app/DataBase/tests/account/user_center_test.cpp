// The user-centre requests, the user info and the avatar road against the sandbox over loopback.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/tests/sandbox_storage_transport.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/remind_data.h"
#include "app/packages/oss_client/oss_transport.h"
#include "app/root/window_wiring.h"
#include "engine/core/ports.h"
#include "sandbox/services/account/user_info_service.h"
#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/profile/profile_service.h"
#include "sandbox/services/userdata/hot_search_service.h"

namespace quillon::account_test {
namespace {

using Json = nlohmann::ordered_json;

// Stands in for the window's reader of the hot search list and keeps the received bodies in order.
struct RecordingHotSearch : HotSearchReader {
    void hotSearchReceived(const std::string& body) override { bodies.push_back(body); }
    std::vector<std::string> bodies;
};

constexpr const char* kDemo = "13800000000";
constexpr const char* kToken = "tok-demo";

// The window's requests go to profile, hot-search and user-info services on one sandbox server,
// under an account that the profile service knows by phone number, password hash and token. The
// window is signed in with that same token, so a request is refused only when a test changes the
// token, sends wrong data or makes the service fail. Results are read from three places: the
// posts, the recorded toasts and what the services noted.
class UserCentre : public AccountWindows {
  public:
    void SetUp() override {
        profile_.mount(http_.services().server());
        // The service is given the MD5 of the password, the form in which the client sends it.
        profile_.addAccount(kDemo, sandbox::md5Hex("demo1234"), kToken);
        hotSearch_.mount(http_.services().server());
        userInfo_.mount(http_.services().server());
        ASSERT_TRUE(http_.start());
        base_ = http_.services().baseUrl();
        scope_.emplace(open("main"));
        Config& config = Config::GetInstance();
        config.mergeDownloaded(profile_.configOverride(base_));
        config.mergeDownloaded(userInfo_.configOverride(base_));
        // The two hosts are set in different forms, one with a closing slash and one without.
        config.set("MarketService", base_ + "/");
        config.set("uploadTokenHost", base_);
        installWindowServices(engine::Engine::requireCurrent());
        // Installed after the window's services, so the recorder is the presenter that the tests'
        // toasts reach.
        presenter_ = installRecordingPresenter();
        UserData& user = UserData::GetInstance();
        // A new record is a visitor, and a visitor's user info is not asked for, so the flag has
        // to be cleared along with setting id and token.
        user.setIsVisitor(false);
        user.setUserID(100001);
        user.setToken(kToken);
    }
    void TearDown() override {
        scope_.reset();
        AccountWindows::TearDown();
        http_.stop();
    }

    // Waits for the "modifyPwd" notice of one password change.
    Json modifyPwd(const std::function<void()>& send) {
        // The listener is in place and old toasts are gone before the request is sent, so what is
        // seen afterwards belongs to this change.
        Posts posts({topics::kModifyPwd});
        presenter_->toasts.clear();
        send();
        EXPECT_TRUE(pumpUntil([&] { return posts.count(topics::kModifyPwd) == 1; }));
        // Without a notice this gives a JSON null, which fails the caller's comparison and does
        // not crash the test.
        return posts.lastAs<Json>(topics::kModifyPwd).value_or(Json());
    }

    sandbox::HttpSandbox http_;
    sandbox::ProfileService profile_;
    sandbox::HotSearchService hotSearch_;
    sandbox::UserInfoService userInfo_;
    std::string base_;
    std::optional<Engine::Scope> scope_;
    std::shared_ptr<RecordingPresenter> presenter_;
};

// A password change ends in one notice with the status as "flag" and the service's message or null
// as "msg". A refusal also shows a toast, with a fixed text when the service sent no message.
// Success shows none.
TEST_F(UserCentre, PasswordChangesReportEveryAnswer) {
    struct Case {
        const char* name;
        // What the change with the old password is answered instead.
        std::optional<Json> served;
        std::function<void()> send;
        Json notice;
        std::vector<std::string> toasts;
    };
    const auto withOld = [](const char* old) {
        return [old] { UserCenter::SendModifyOldPWD(old, "new-pass"); };
    };
    // The successful change stands last, because it replaces the password that the cases before it
    // give as the old one.
    const std::vector<Case> cases{
        {"old password wrong",
         std::nullopt,
         withOld("wrong"),
         Json{{"flag", 403}, {"msg", "旧密码错误"}},
         {"旧密码错误"}},
        {"refused with a message",
         Json{{"status", 500}, {"message", "x"}},
         withOld("demo1234"),
         Json{{"flag", 500}, {"msg", "x"}},
         {"x"}},
        {"refused without a message",
         Json{{"status", 500}},
         withOld("demo1234"),
         Json{{"flag", 500}, {"msg", nullptr}},
         {"修改密码失败"}},
        {"wrong SMS code",
         std::nullopt,
         [] { UserCenter::SendModifyPWD(kDemo, "000000", "new-pass", "CN"); },
         Json{{"flag", 408}, {"msg", "验证码错误"}},
         {"验证码错误"}},
        {"changed", std::nullopt, withOld("demo1234"), Json{{"flag", 200}, {"msg", nullptr}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prepared answer is used for the next request only. Without one the service judges
        // the request itself.
        if (c.served) profile_.failNext("modify_password", *c.served);
        EXPECT_EQ(modifyPwd(c.send), c.notice);
        EXPECT_EQ(presenter_->toasts, c.toasts);
    }
    EXPECT_EQ(profile_.passwordMd5Of(kDemo), sandbox::md5Hex("new-pass"));
}

// Read off the wire: the sandbox's HTTP server drops headers with empty values.
TEST_F(UserCentre, APasswordChangeWithoutATokenStillSendsTheTokenHeader) {
    QTcpServer server(&engine::Engine::requireCurrent());
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Collects the request across several readyRead signals, since TCP may deliver it in pieces.
    QByteArray request;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&request, socket] {
            request += socket->readAll();
            const qsizetype end = request.indexOf("\r\n\r\n");
            if (end < 0) return;
            // Header names do not depend on case, so the search is done on a lower-case copy.
            const QByteArray head = request.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // 15 is the length of "content-length:". For "content-length: 20" the cut takes what
            // stands between the colon and the line's end, " 20", and trimming leaves 20. Without
            // the header the body counts as empty.
            const qsizetype length =
                at < 0 ? 0
                       : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            // The 4 is the blank line after the headers. Answering before the whole body is in
            // would close the connection and leave the JSON check below with a cut-off body.
            if (request.size() < end + 4 + length) return;
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: 14\r\nConnection: close\r\n\r\n{\"status\":200}");
            socket->disconnectFromHost();
        });
    });
    // No port was given to listen(), so the system chose a free one, and the address can be set
    // only now.
    Config::GetInstance().set("UserCenter",
                              "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/");
    UserData::GetInstance().clearToken();
    // Returns after the notice has come, so the request is complete when it is taken apart below.
    modifyPwd([] { UserCenter::SendModifyOldPWD("old", "new"); });
    const QList<QByteArray> lines = request.split('\n');
    // Tells a missing header (nullopt) from one with an empty value (an empty array), the
    // difference this test is about. Trimming also removes the '\r' that splitting at '\n' leaves
    // behind.
    const auto header = [&lines](const QByteArray& name) -> std::optional<QByteArray> {
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith(name + ":")) return line.mid(name.size() + 1).trimmed();
        return std::nullopt;
    };
    EXPECT_TRUE(lines.value(0).startsWith("POST /modify_password "));
    EXPECT_EQ(header("x-token"), QByteArray());
    EXPECT_EQ(header("x-version"), "1.0.0");
    EXPECT_EQ(header("x-app-id"), QByteArray::fromStdString(Apis::appId()));
    const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    // Both passwords travel as MD5 hex. The comparison is between ordered_json objects, so the
    // order of the members counts as well.
    EXPECT_EQ(Json::parse(body.toStdString()), (Json{{"old_password", sandbox::md5Hex("old")},
                                                     {"password", sandbox::md5Hex("new")}}));
}

TEST_F(UserCentre, SmsRefusalsShowTheirText) {
    struct Case {
        std::optional<Json> served;
        std::vector<std::string> toasts;
    };
    // Status 429 shows a fixed text even though the service sent a message. Status 507 shows the
    // service's message, or a fixed text if there is none.
    const Case cases[] = {
        {std::nullopt, {}},
        {Json{{"status", 429}, {"message", "ignored"}}, {"操作异常，请到澜策APP进行验证操作"}},
        {Json{{"status", 507}, {"message", "慢一点"}}, {"慢一点"}},
        {Json{{"status", 507}}, {"您的发送频率过高，请稍后再试"}},
    };
    for (const Case& c : cases) {
        if (c.served) profile_.failNext("send_sms", *c.served);
        presenter_->toasts.clear();
        const std::size_t sent = profile_.smsSent().size();
        UserCenter::SendSMS(kDemo, "CN");
        // Either outcome ends the wait: a toast for a refusal, or one more message noted by the
        // service for a success.
        ASSERT_TRUE(pumpUntil(
            [&] { return !presenter_->toasts.empty() || profile_.smsSent().size() > sent; }));
        // The service notes the message before its reply is handled here, so a toast from that
        // reply still needs a chance to appear.
        drainEvents();
        EXPECT_EQ(presenter_->toasts, c.toasts);
    }
}

TEST_F(UserCentre, NicknameAndAvatarChangesGoForReview) {
    Posts posts({topics::kAddRemindInfo});
    UserCenter::sendModiUserInfoRequest("新昵称", std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !posts.reminders(RemindType::info).empty(); }));
    EXPECT_EQ(posts.reminders(RemindType::info), std::vector<std::string>{UserCenter::kReviewText});

    // The avatar: upload token, signed PUT to the object storage, then the profile request.
    // The token service knows the application by the configured "AppId".
    Config::GetInstance().set("AppId", http_.upload().settings().appId);
    GlobalProcesses::setUploadTransport(std::make_shared<testing::SandboxStorageTransport>(base_));
    GlobalProcesses::sendUploadImage(HeadPickerType::Avatar, {0x89, 'P', 'N', 'G'});
    // The nickname was the first change, so the avatar makes two. The longer limit leaves time for
    // the three requests in a row.
    ASSERT_TRUE(pumpUntil([&] { return profile_.changes().size() == 2; }, std::chrono::seconds(8)));
    const auto changes = profile_.changes();
    // Each change carries the field that was edited and leaves the other out, so a new avatar
    // cannot overwrite the nickname or the reverse.
    EXPECT_EQ(changes[0].nick, "新昵称");
    EXPECT_EQ(changes[0].avatar, std::nullopt);
    ASSERT_TRUE(changes[1].avatar);
    EXPECT_EQ(changes[1].nick, std::nullopt);
    const std::string url = *changes[1].avatar;
    // rfind with position 0 matches only at the start: the profile receives the address in the
    // object storage.
    EXPECT_EQ(url.rfind(base_ + "/oss/", 0), 0u) << url;
    EXPECT_EQ(http_.upload().storedCount(), 1u);

    // A refusal shows the service's message.
    UserData::GetInstance().setToken("not-a-token");
    posts.clear();
    UserCenter::sendModiUserInfoRequest("x", std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !posts.errors().empty(); }));
    EXPECT_EQ(posts.errors(), std::vector<std::string>{"登录已过期，请重新登录"});

    // A refusal without a message still says that the change was not taken.
    profile_.failNext("modify_userinfo", {{"status", 500}});
    // The valid token is back, so the refusal below comes from the prepared answer and not from
    // the login check.
    UserData::GetInstance().setToken(kToken);
    posts.clear();
    UserCenter::sendModiUserInfoRequest("y", std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !posts.errors().empty(); }));
    EXPECT_EQ(posts.errors(), std::vector<std::string>{UserCenter::kChangeRefusedText});
}

TEST_F(UserCentre, TheHotSearchListReachesItsReader) {
    auto reader = std::make_shared<RecordingHotSearch>();
    // The port and the test share the reader, so the test can still read the bodies that arrive
    // through the port.
    engine::PortRegistry::current().install<HotSearchReader>(reader);
    std::vector<std::string>& bodies = reader->bodies;
    UserCenter::SendHotSearch();
    ASSERT_TRUE(pumpUntil([&] { return bodies.size() == 1; }));
    EXPECT_EQ(bodies[0], hotSearch_.reply());
    EXPECT_EQ(hotSearch_.queries(), 1);
}

// The info is fetched by user id, and both the full and the masked number are kept until
// clearData() drops them. A visitor sends no request at all.
TEST_F(UserCentre, TheUserInfoPhoneIsShownWithItsMiddleHidden) {
    userInfo_.addUser(100001, kDemo);
    UserInfo& info = UserInfo::GetInstance();
    info.getUserInfo();
    ASSERT_TRUE(pumpUntil([&] { return info.phone.has_value(); }));
    // One request was made, with the id that SetUp gave the user.
    EXPECT_EQ(userInfo_.asked(), std::vector<std::uint64_t>{100001});
    EXPECT_EQ(info.phone, kDemo);
    EXPECT_EQ(info.maskedPhone, "138****0000");
    info.clearData();
    EXPECT_FALSE(info.phone);
    EXPECT_FALSE(info.maskedPhone);

    UserData::GetInstance().setIsVisitor(true);
    info.getUserInfo();
    drainEvents();
    // The count stays at the one request made before the user became a visitor.
    EXPECT_EQ(userInfo_.asked().size(), 1u);
}

// Four characters go first, and what is left is split between start and end: 8 digits keep 2 and
// 2, 6 keep 1 and 1, 5 keep just the last. At most 3 are kept in front and 4 behind, so 13 digits
// lose 6, still shown as four stars. Masking a masked number changes nothing.
TEST(PhoneMask, AtLeastFourCharactersAreHidden) {
    struct Case {
        const char* phone;
        const char* masked;
    };
    const Case cases[] = {
        {"13800001234", "138****1234"},
        {"61234567", "61****67"},
        {"123456", "1****6"},
        {"12345", "****5"},
        {"1234", "****"},
        {"12", "****"},
        {"8613800001234", "861****1234"},
        {"138****1234", "138****1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserInfo::maskPhone(c.phone), c.masked) << c.phone;
}

TEST(UserInfoScramble, TheServiceRestoresTheBody) {
    // The number drives the scrambling and the service needs the same one to undo it, so large and
    // small values are tried.
    for (const std::int64_t n : {1'700'000'042LL, 7LL, 123LL}) {
        const std::string body = UserInfo::requestBody(100001);
        const std::string scrambled = UserInfo::stringEncryption(n, body);
        EXPECT_NE(scrambled, body);
        // Compared as QString, which counts UTF-16 units, because a scrambled character may take a
        // different number of UTF-8 bytes.
        EXPECT_EQ(QString::fromStdString(scrambled).size(), QString::fromStdString(body).size());
        EXPECT_EQ(sandbox::UserInfoService::unscramble(scrambled, std::to_string(n)), body);
    }
}

}  // namespace
}  // namespace quillon::account_test
