#include "app/PCData/trade_log.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFutureWatcher>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/packages/oss_client/curl_oss_transport.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr const char* kLastLogKey = "lastLog";

using WordTable = OrderFieldWords::Table;

std::string word(const WordTable& table, const std::string& code) {
    for (const auto& [key, text] : table)
        if (key == code) return std::string(text);
    return "值:" + code;
}

// The shortest exact decimal form, always with a fractional part: 3521.0, 0.25.
std::string realText(double value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// What the collector sees of a name taken from the preferences: a plain file name only.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The statics of TradeLog, one set per window.
struct TradeLogState : engine::Singleton<TradeLogState> {
    std::optional<std::string> path;
    std::optional<QString> _logFile;
    std::unique_ptr<CurlOssTransport> curl;
    std::function<QDateTime()> clock;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};

// The collector's POST; completes with the HTTP status, fails when no answer arrived.
engine::Future<long> postLog(const std::string& url, std::vector<std::uint8_t> body) {
    if (HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>()) {
        return http
            ->request({.method = HttpTransport::Request::Method::post,
                       .url = url,
                       .body = std::string(body.begin(), body.end())})
            .map([](const HttpTransport::Answer& answer) {
                return static_cast<long>(answer.status);
            });
    }
    std::unique_ptr<CurlOssTransport>& curl = TradeLogState::GetInstance().curl;
    if (!curl) curl = std::make_unique<CurlOssTransport>();
    return curl->send({"POST", url, {}, std::move(body)})
        .mapResult([](const OssResponse& response) -> engine::Result<long> {
            return response.statusCode;
        });
}

std::string signedInUser() {
    TradeLogUser* user = engine::PortRegistry::current().find<TradeLogUser>();
    return user ? user->strUserID() : std::string();
}

std::string platformWord() {
    const auto& platform = TargetPlatform::GetInstance();
    if (platform.isWindows()) return "windows";
    if (platform.isMacOS()) return "mac";
    return "other";
}

void sendPrevious(const std::string& previous, const std::string& current,
                  std::vector<std::uint8_t> body);

// Uploads the previous run's log; "lastLog" names this run's file only once the collector has
// it, so an upload that fails is tried again by the next run.
void uploadPrevious(const std::string& previous, const std::string& current) {
    if (!isPlainFileName(previous)) {
        LogUtils::e("TradeLog: ignoring the stored log name " + previous);
        UserDefault::SetStringForKey(kLastLogKey, current);
        return;
    }
    const std::optional<std::string> path = GlobalFiles::resolveDataPath("trade/" + previous);
    if (!path) {
        UserDefault::SetStringForKey(kLastLogKey, current);
        return;
    }
    // A day's log can be large: it is read and zipped beside the window, which the login
    // otherwise held up. Parented to the window's engine: gone with it, the result is dropped.
    struct Zipped {
        bool empty = true;
        std::vector<std::uint8_t> body;
    };
    auto* watcher = new QFutureWatcher<Zipped>(&engine::Engine::requireCurrent());
    QObject::connect(watcher, &QFutureWatcher<Zipped>::finished, watcher,
                     [watcher, previous, current] {
                         watcher->deleteLater();
                         Zipped zipped = watcher->result();
                         if (zipped.empty) {
                             UserDefault::SetStringForKey(kLastLogKey, current);
                             return;
                         }
                         if (zipped.body.empty()) {
                             LogUtils::e("upload last log error");
                             return;
                         }
                         sendPrevious(previous, current, std::move(zipped.body));
                     });
    watcher->setFuture(QtConcurrent::run([file = *path, previous] {
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (text.empty()) return Zipped{};
        return Zipped{false, TradeLog::zipLog(previous, text)};
    }));
}

void sendPrevious(const std::string& previous, const std::string& current,
                  std::vector<std::uint8_t> body) {
    const QByteArray query =
        QUrl::toPercentEncoding(QString::fromStdString(signedInUser() + "_" + previous));
    const std::string url = Config::GetInstance().getString("TradeLogUrl") + "?path=" +
                            std::string(query.constData(), static_cast<std::size_t>(query.size()));
    postLog(url, std::move(body)).then([url, current](const engine::Result<long>& result) {
        if (!result.ok()) {
            LogUtils::e("NetClient.Post error url:  " + url + result.failure().message);
            return;
        }
        if (result.value() != 200) {
            LogUtils::e("upload last log error");
            return;
        }
        UserDefault::SetStringForKey(kLastLogKey, current);
    });
}

void appendLine(const QString& path, const std::string& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(line.data(), static_cast<qint64>(line.size())) !=
            static_cast<qint64>(line.size()))
        qWarning("trade log: cannot append to %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
}

}  // namespace

const OrderFieldWords::Table& OrderFieldWords::direction() {
    static const Table t{{"0", "买"}, {"1", "卖"}};
    return t;
}

const OrderFieldWords::Table& OrderFieldWords::timeCondition() {
    static const Table t{{"1", "立即完成，否则撤销"}, {"2", "本节有效"},   {"3", "当日有效"},
                         {"4", "指定日期前有效"},     {"5", "撤销前有效"}, {"6", "集合竞价有效"}};
    return t;
}

const OrderFieldWords::Table& OrderFieldWords::volumeCondition() {
    static const Table t{{"1", "任何数量"}, {"2", "最小数量"}, {"3", "全部数量"}};
    return t;
}

const OrderFieldWords::Table& OrderFieldWords::offset() {
    static const Table t{{"0", "开仓"}, {"1", "平仓"}, {"2", "强平"},    {"3", "平今"},
                         {"4", "平昨"}, {"5", "强减"}, {"6", "本地强平"}};
    return t;
}

const OrderFieldWords::Table& OrderFieldWords::contingentCondition() {
    static const Table t{{"1", "立即"},
                         {"2", "止损"},
                         {"3", "止盈"},
                         {"4", "预埋单"},
                         {"5", "最新价大于条件价"},
                         {"6", "最新价大于等于条件价"},
                         {"7", "最新价小于条件价"},
                         {"8", "最新价小于等于条件价"},
                         {"9", "卖一价大于条件价"},
                         {"A", "卖一价大于等于条件价"},
                         {"B", "卖一价小于条件价"},
                         {"C", "卖一价小于等于条件价"},
                         {"D", "买一价大于条件价"},
                         {"E", "买一价大于等于条件价"},
                         {"F", "买一价小于条件价"},
                         {"H", "买一价小于等于条件价"}};
    return t;
}

void TradeLog::Init() {
    TradeLogState& s = TradeLogState::GetInstance();
    if (s.path) return;
    const std::string name = fileName(s.now());
    s.path = name;
    const std::string previous = UserDefault::GetStringForKey(kLastLogKey, "");
    if (previous.empty() || previous == name) {
        UserDefault::SetStringForKey(kLastLogKey, name);
    } else {
        uploadPrevious(previous, name);
    }
    const std::string folder = GlobalStartup::getWritablePath() + "/trade/";
    if (!GlobalFiles::CreateDirectory(folder)) {
        LogUtils::e("TradeLog: cannot create " + folder);
        return;
    }
    s._logFile = QString::fromStdString(folder + name);
}

void TradeLog::write(std::string_view text) {
    if (!engine::Engine::current()) return;
    const TradeLogState& s = TradeLogState::GetInstance();
    if (!s.path || !s._logFile) return;
    std::string line = s.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    line += text;
    line += '\n';
    appendLine(*s._logFile, line);
}

void TradeLog::showMsg(std::string_view text) {
    write(text);
}

void TradeLog::showErr(std::string_view text) {
    write("Error: " + std::string(text));
}

std::string TradeLog::orderLine(std::string_view prefix, const TradeLogOrder& o) {
    std::string line(prefix);
    line += o.InvestorID;
    line += ", 品种:" + o.InstrumentID;
    line += ", 交易所:" + o.ExchangeID;
    line += ", " + word(OrderFieldWords::direction(), o.Direction);
    line += ", 价格:" + realText(o.LimitPrice);
    line += ", 数量:" + std::to_string(o.Volume);
    line += ", " + word(OrderFieldWords::timeCondition(), o.TimeCondition);
    line += ", 成交量类型:" + word(OrderFieldWords::volumeCondition(), o.VolumeCondition);
    line += ", " + word(OrderFieldWords::contingentCondition(), o.ContingentCondition);
    line += ", " + word(OrderFieldWords::offset(), o.OffsetFlag);
    line += ", 条件价:" + realText(o.StopPrice);
    return line;
}

std::string TradeLog::fileName(const QDateTime& at) {
    return platformWord() + "_tradeLog_" +
           at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString() + ".txt";
}

std::vector<std::uint8_t> TradeLog::zipLog(const std::string& entryName, const std::string& text) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate)) {
            qWarning("trade log: cannot start an archive (%d)", zip.getZipError());
            return {};
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromStdString(entryName)))) {
            qWarning("trade log: cannot add %s to the archive", entryName.c_str());
            return {};
        }
        entry.write(text.data(), static_cast<qint64>(text.size()));
        entry.close();
        zip.close();
        if (entry.getZipError() != 0 || zip.getZipError() != 0) return {};
    }
    return {bytes.begin(), bytes.end()};
}

std::string TradeLog::path() {
    const auto& p = TradeLogState::GetInstance().path;
    return p ? *p : std::string();
}

std::string TradeLog::logFilePath() {
    const auto& f = TradeLogState::GetInstance()._logFile;
    return f ? f->toStdString() : std::string();
}

void TradeLog::setClockForTesting(std::function<QDateTime()> clock) {
    TradeLogState::GetInstance().clock = std::move(clock);
}

}  // namespace quillon
