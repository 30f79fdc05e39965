/*
 * Passes an "open this instrument" request between two processes through a small JSON file: one
 * side writes it, the other polls for it and consumes it. Writing goes through a temporary file
 * and taking through a rename, so the two sides share no lock. A separate helper splits
 * "host:port" server entries.
 */
#include "app/PCUI/home/min_quote_request.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <charconv>
#include <nlohmann/json.hpp>

#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

QString pathOf(const std::string& dir, const char* name) {
    return QDir(QString::fromStdString(dir)).filePath(QString::fromUtf8(name));
}

}  // namespace

bool MinQuoteRequest::write(const std::string& dir, const std::string& codeMarket) {
    QDir().mkpath(QString::fromStdString(dir));
    nlohmann::ordered_json request = {{"op", "open"}, {"code", codeMarket}};
    const std::string text = request.dump();
    // QSaveFile writes to a temporary file and puts it in place at commit(); a request still
    // waiting under this name is replaced.
    QSaveFile file(pathOf(dir, kFileName));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
}

std::optional<std::string> MinQuoteRequest::take(const std::string& dir) {
    const QString path = pathOf(dir, kFileName);
    if (!QFile::exists(path)) return std::nullopt;
    const QString claimed = path + QStringLiteral(".claimed");
    // QFile::rename does not overwrite, so a claimed file left by an interrupted run would block
    // the next claim.
    QFile::remove(claimed);
    if (!QFile::rename(path, claimed)) {
        LogUtils::e("mini-quote request: could not claim " + path.toStdString());
        return std::nullopt;
    }
    QFile file(claimed);
    std::string text;
    if (file.open(QIODevice::ReadOnly)) text = file.readAll().toStdString();
    file.close();
    QFile::remove(claimed);
    if (text.empty()) return std::nullopt;
    // With exceptions turned off, broken JSON yields a discarded value, which the is_object() test
    // rejects.
    const auto request = nlohmann::json::parse(text, nullptr, false);
    if (!request.is_object()) {
        LogUtils::e("mini-quote request: not a JSON object; discarded");
        return std::nullopt;
    }
    const auto op = request.find("op");
    const auto code = request.find("code");
    if (op == request.end() || *op != "open") return std::nullopt;
    if (code == request.end() || !code->is_string() || code->get<std::string>().empty()) {
        LogUtils::e("mini-quote request: an open without a code; discarded");
        return std::nullopt;
    }
    return code->get<std::string>();
}

std::optional<std::pair<std::string, int>> MinQuoteRequest::splitServer(const std::string& entry) {
    const auto colon = entry.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    const std::string host = entry.substr(0, colon);
    const std::string digits = entry.substr(colon + 1);
    int port = 0;
    // "::1:8080" gives host "::1" and port 8080; "host:80a" fails because parsing stops before the
    // end, and "host:-5" parses but fails the range.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        port < 1 || port > 65535)
        return std::nullopt;
    return std::make_pair(host, port);
}

}  // namespace quillon
