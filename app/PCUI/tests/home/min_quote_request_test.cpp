// The request file between the mini-quote process and the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "app/PCUI/home/min_quote_request.h"

namespace quillon {
namespace {

// Puts any text under the request's file name without going through write(), so take() can meet
// content that write() would not produce. The ASSERT returns from this helper only: after a failed
// open the test is marked failed but its caller carries on.
void writeRaw(const QTemporaryDir& dir, const std::string& text) {
    QFile file(dir.filePath(MinQuoteRequest::kFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

TEST(MinQuoteRequest, AWrittenRequestIsTakenOnceAndTheFileGoes) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString();
    EXPECT_EQ(MinQuoteRequest::take(path), std::nullopt);
    ASSERT_TRUE(MinQuoteRequest::write(path, "CL.NYM"));
    QFile written(dir.filePath(MinQuoteRequest::kFileName));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is compared as exact text, so the order of the keys and the lack of spaces are
    // checked too, not only the parsed values.
    EXPECT_EQ(written.readAll().toStdString(), R"({"op":"open","code":"CL.NYM"})");
    // On Windows an open handle can keep a file from being deleted, and take() has to remove it.
    written.close();
    EXPECT_EQ(MinQuoteRequest::take(path), std::optional<std::string>("CL.NYM"));
    EXPECT_FALSE(QFile::exists(dir.filePath(MinQuoteRequest::kFileName)));
    EXPECT_EQ(MinQuoteRequest::take(path), std::nullopt);
}

// The first case is the control: good content goes through the same path, so a take() that refused
// everything would fail here.
TEST(MinQuoteRequest, BadContentIsDiscardedInsteadOfStayingForever) {
    struct Case {
        const char* text;
        std::optional<std::string> code;
    } cases[] = {
        {R"({"op":"open","code":"rb2410.SHF"})", "rb2410.SHF"},
        {"", std::nullopt},
        {"not json", std::nullopt},
        {R"(["open","rb2410.SHF"])", std::nullopt},
        {R"({"op":"close","code":"rb2410.SHF"})", std::nullopt},
        {R"({"op":"open"})", std::nullopt},
        {R"({"op":"open","code":7})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir dir;
        writeRaw(dir, c.text);
        EXPECT_EQ(MinQuoteRequest::take(dir.path().toStdString()), c.code);
        // Whatever it held, the request is gone and the next poll finds nothing.
        EXPECT_FALSE(QFile::exists(dir.filePath(MinQuoteRequest::kFileName)));
        // Stricter than the check by name: a copy left under another name would show up in this
        // listing.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }
}

// "::1:9001" gives host "::1" and port 9001 because only the last colon counts. Ports run from 1
// to 65535; an empty host, an empty port, trailing letters or a sign give nullopt.
TEST(MinQuoteRequest, AServerEntrySplitsAtTheLastColonWithAValidPort) {
    struct Case {
        const char* entry;
        std::optional<std::pair<std::string, int>> server;
    } cases[] = {
        {"quote.example:9001", std::make_pair(std::string("quote.example"), 9001)},
        {"::1:9001", std::make_pair(std::string("::1"), 9001)},
        {"127.0.0.1:65535", std::make_pair(std::string("127.0.0.1"), 65535)},
        {"quote.example", std::nullopt},
        {":9001", std::nullopt},
        {"quote.example:", std::nullopt},
        {"quote.example:0", std::nullopt},
        {"quote.example:65536", std::nullopt},
        {"quote.example:90x", std::nullopt},
        {"quote.example:-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(MinQuoteRequest::splitServer(c.entry), c.server);
    }
}

}  // namespace
}  // namespace quillon
