/*
 * Starts outside programs, opens web addresses and uploads images, then passes the outcome on
 * through topics, ports or the log. A capture empties the window's areas, asks for the window
 * rectangle, announces it and starts the screenshot program with the areas collected by then. An
 * upload first fetches a token, then sends the image with the credentials from the reply, and
 * publishes the address last. The steps are chained on futures, so callbacks hold copies of what
 * they need after the call has returned. One shared state object holds the replaceable program
 * starter, URL launcher and upload transport.
 */
#include "app/PCData/global_processes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/packages/oss_client/curl_oss_transport.h"
#include "app/packages/oss_client/oss_client.h"
#include "app/packages/oss_client/oss_settings.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// An empty starter or urlLauncher selects the built-in way of starting or opening. They are looked
// up at the time of use, so a replacement must be installed before the call it is meant for.
struct ProcessesState : engine::Singleton<ProcessesState> {
    GlobalProcesses::ProgramStarter starter;
    GlobalProcesses::UrlLauncher urlLauncher;
    std::shared_ptr<OssTransport> uploadTransport;
};

ProcessesState& state() {
    return ProcessesState::GetInstance();
}

// The folder of the running executable.
QString exeFolder() {
    return QFileInfo(QString::fromStdString(GlobalFiles::getExePathWindows())).absolutePath();
}

// Reals in their shortest exact form with a fractional part ("192.0", "740.5").
std::string realText(double value) {
    // The JSON writer keeps ".0" on whole numbers; a NaN or an infinity would come out as "null".
    return Json(value).dump();
}

// A bare name is looked up on PATH, never in the working folder.
QString resolvedProgram(const std::string& program) {
    const QString name = QString::fromStdString(program);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return name;
    // The result is empty when nothing is found, which is why the callers test isEmpty before
    // starting.
    return QStandardPaths::findExecutable(name);
}

// True means that the detached program was started; how it ends is not seen here. Each argument
// stays one argument even when it holds spaces, as it goes over as a list item.
bool defaultStart(const std::string& program, const std::vector<std::string>& args) {
    const QString resolved = resolvedProgram(program);
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable()) {
        LogUtils::e("cannot start " + program + ": no such program");
        return false;
    }
    QStringList list;
    for (const std::string& arg : args)
        list << QString::fromStdString(arg);
    if (!QProcess::startDetached(resolved, list)) {
        LogUtils::e("cannot start " + program);
        return false;
    }
    return true;
}

engine::Future<GlobalProcesses::HttpReply> defaultTokenRequest(const std::string& path,
                                                               const std::string& body) {
    OssRequest request = GlobalProcesses::uploadTokenRequest(path, body);
    // One transport is created at the first call and shared by the later ones.
    static const auto transport = std::make_shared<CurlOssTransport>();
    return transport->send(std::move(request)).map([](const OssResponse& response) {
        return GlobalProcesses::HttpReply{response.statusCode, response.body};
    });
}

// Ends the overlay that runUpload opened. Each failure branch there must come through here, or the
// overlay would stay on screen.
void uploadFailed() {
    GlobalDialogs::ShowWarning("上传失败");
    GlobalDialogs::HideLoading();
}

// A missing key and a value that is not a string both give empty text; get would throw on the
// wrong type.
std::string textOf(const Json& data, const char* key) {
    const auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Token, then the signed upload; `uploaded` gets the address once the upload answered 200.
void runUpload(const std::string& folder, const std::string& tokenPath,
               const std::string& overlayMessage, std::vector<std::uint8_t> bytes,
               std::function<void(const std::string& url)> uploaded) {
    // The overlay opened here stays up over both requests and is closed either by uploadFailed or
    // just before `uploaded` is called.
    GlobalDialogs::ShowLoading(overlayMessage);
    const Json body = {{"suffix", "png"}, {"path", folder}};
    // The image has to survive until the token reply arrives. Holding it by shared pointer lets
    // copies of the callback share the bytes instead of duplicating them.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    GlobalProcesses::requestUploadToken(tokenPath, body.dump())
        .then([shared, uploaded = std::move(uploaded)](
                  const engine::Result<GlobalProcesses::HttpReply>& reply) {
            // The ok test comes first because status and body exist only when a reply came.
            if (!reply.ok() || reply->status != 200) {
                LogUtils::e("upload token: " +
                            (reply.ok() ? std::to_string(reply->status) : reply.failure().message));
                uploadFailed();
                return;
            }
            // With exceptions off, malformed text gives a discarded value, which is not an object,
            // so it takes the same failure branch as a reply of the wrong shape.
            const Json answer = Json::parse(reply->body, nullptr, /*allow_exceptions=*/false);
            // The contains test protects the lookup after it: operator[] on a constant JSON object
            // requires the key to be present.
            if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_object()) {
                LogUtils::e("upload token: the reply holds no data");
                uploadFailed();
                return;
            }
            const Json& data = answer["data"];
            Json credentials = {{"AccessKeyId", textOf(data, "AccessKeyId")},
                                {"AccessKeySecret", textOf(data, "AccessKeySecret")},
                                {"SecurityToken", textOf(data, "SecurityToken")},
                                {"Expiration", textOf(data, "Expiration")}};
            // The address to publish comes from the token reply, not from the upload's answer, so
            // it is carried along until the upload has succeeded.
            const std::string url = textOf(data, "Url");
            // A local object storage (the sandbox) is set in the configuration.
            OssSettings::GetInstance().setBaseUrl(Config::GetInstance().getString("ossBaseUrl"));
            OssClient client(
                textOf(data, "Bucket"),
                [credentials] { return engine::Future<Json>::ready(credentials); },
                state().uploadTransport);
            client.putObject(*shared, textOf(data, "Name"))
                .then([url, uploaded](const engine::Result<OssResponse>& response) {
                    if (!response.ok() || response->statusCode != 200) {
                        LogUtils::e("upload: " + (response.ok()
                                                      ? std::to_string(response->statusCode)
                                                      : response.failure().message));
                        uploadFailed();
                        return;
                    }
                    GlobalDialogs::HideLoading();
                    uploaded(url);
                });
        });
}

}  // namespace

// Host and path are joined without a separator, so the path brings its own leading slash, as in
// "/applyUploadToken/image_upload".
OssRequest GlobalProcesses::uploadTokenRequest(const std::string& path, const std::string& body) {
    const Config& config = Config::GetInstance();
    OssRequest request;
    request.method = "POST";
    request.url = config.getString("uploadTokenHost") + path;
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"x-version", "1.0"},
                       {"x-app-id", config.getString("AppId")}};
    request.body.assign(body.begin(), body.end());
    return request;
}

// Passing an empty starter brings back the built-in start. Both startProgram overloads consult it.
void GlobalProcesses::setProgramStarter(ProgramStarter starter) {
    state().starter = std::move(starter);
}

bool GlobalProcesses::startProgram(const std::string& program,
                                   const std::vector<std::string>& args) {
    const ProgramStarter& starter = state().starter;
    return starter ? starter(program, args) : defaultStart(program, args);
}

bool GlobalProcesses::startProgram(const std::string& program, const std::vector<std::string>& args,
                                   OnExit onExit) {
    // An installed starter takes over completely: onExit is dropped and will not be called.
    if (state().starter) return state().starter(program, args);
    const QString resolved = resolvedProgram(program);
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable()) {
        LogUtils::e("cannot start " + program + ": no such program");
        return false;
    }
    // Owned by the window's engine until it ends; its output goes where this program's goes.
    auto* process = new QProcess(&engine::Engine::requireCurrent());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProgram(resolved);
    QStringList list;
    for (const std::string& arg : args)
        list << QString::fromStdString(arg);
    process->setArguments(list);
    // deleteLater is used because the process object is still emitting this signal. After a crash
    // the exit code has no meaning, so onExit gets -1 instead.
    engine::connectBound(
        process, &QProcess::finished, process,
        [process, onExit = std::move(onExit)](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (onExit) onExit(status == QProcess::NormalExit ? code : -1);
        });
    // QProcess does not emit finished for a program that never started, so this handler has to
    // release the object in that case. Other errors return early, as a crash is still followed by
    // finished, which releases it.
    engine::connectBound(process, &QProcess::errorOccurred, process,
                         [process, program](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart) return;
                             LogUtils::e("cannot start " + program);
                             process->deleteLater();
                         });
    process->start();
    // True means that the start was requested. If the system then refuses the program, that is
    // logged and onExit is not called.
    return true;
}

// The value -1 is not sent by the program; startProgram puts it in place of the code after a
// crash.
std::string GlobalProcesses::screenshotExitMeaning(int exitCode) {
    switch (exitCode) {
        case 0:
            return "the capture ended";
        case 1:
            return "its window could not be made or its event loop failed";
        case 2:
            return "another copy runs but did not take the arguments";
        case 3:
            return "the display does not let a program grab the screen";
        case -1:
            return "it crashed";
        default:
            return "unknown";
    }
}

// One area of 0, 0, 192, 108 gives "[[0.0,0.0,192.0,108.0]]", and no areas give "[]".
std::string GlobalProcesses::captureRectList(std::span<const Rect> areas) {
    std::string text = "[";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const Rect& r = areas[i];
        if (i) text += ",";
        text += "[" + realText(r.left) + "," + realText(r.top) + "," + realText(r.right) + "," +
                realText(r.bottom) + "]";
    }
    return text + "]";
}

// The full path contains a slash, so resolvedProgram takes it as it is and does not search PATH.
std::string GlobalProcesses::screenshotProgram() {
    const char* name = TargetPlatform::GetInstance().isWindows() ? "screenshot.exe" : "screenshot";
    return (exeFolder() + QStringLiteral("/") + QString::fromLatin1(name)).toStdString();
}

void GlobalProcesses::capture() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (!platform.isWindows() && !platform.isLinux()) {
        // The mobile and macOS capture facilities are not part of this build.
        LogUtils::e("capture: no screen-capture facility on this system");
        return;
    }
    engine::PortRegistry& ports = engine::PortRegistry::current();
    std::shared_ptr<CaptureAreas> areas = ports.share<CaptureAreas>();
    // Emptying the areas here keeps those of an earlier capture out of this one. The shared
    // pointer is handed to the callback below, which may run after this method has returned.
    if (areas)
        areas->removeAll();
    else
        ports.require<CaptureAreas>();  // says which port is missing; the capture goes on bare
    window_size::getWindownRect().then([areas](const engine::Result<Rect>& rect) {
        // Without a window rectangle nothing is announced and no program is started.
        if (!rect.ok()) {
            engine::reportUnawaited("capture", rect.failure());
            return;
        }
        // The topic goes out before the list is read, because its receivers have to fill in the
        // areas first; the other order would pass an empty list.
        post(topics::kCaptureEx, rect.value());
        const std::vector<Rect> list = areas ? areas->list() : std::vector<Rect>{};
        // Code 0 stays silent. The handler needs no captures, so it does not matter how long the
        // program runs.
        const auto ended = [](int code) {
            if (code != 0)
                LogUtils::e("capture: the screenshot program ended with " + std::to_string(code) +
                            ": " + screenshotExitMeaning(code));
        };
        if (!startProgram(screenshotProgram(), {"--shot", captureRectList(list)}, ended))
            LogUtils::e("capture: the screenshot program did not start");
    });
}

// A requested size is multiplied by the scale factor, while a missing one becomes 80 percent of
// the visible frame. With a visible frame of 1920 by 1040, a frame at 0, 0 and no sizes given,
// this yields width 1536, height 832, x 192.0 and y 104.0.
std::vector<std::string> GlobalProcesses::browserArguments(const std::string& url,
                                                           const std::string& strTitle,
                                                           const Screen& screen,
                                                           std::optional<int> winWidth,
                                                           std::optional<int> winHeight) {
    const double W = screen.visibleFrame.width();
    const double H = screen.visibleFrame.height();
    // Fractions are cut off: a requested 801 at scale 1.25 is 1001.25 and becomes 1001.
    const int width = winWidth ? static_cast<int>(std::floor(*winWidth * screen.scaleFactor))
                               : static_cast<int>(W * 0.8);
    const int height = winHeight ? static_cast<int>(std::floor(*winHeight * screen.scaleFactor))
                                 : static_cast<int>(H * 0.8);
    // The window is centred using the visible size, then shifted by the frame's origin so that it
    // lands on the right screen when several are joined. A window wider than the visible frame
    // starts left of that origin.
    const double x = (W - width) * 0.5 + screen.frame.left;
    const double y = (H - height) * 0.5 + screen.frame.top;
    std::string title;
    // Spaces are dropped and "|" becomes "-", so "A | B" turns into "A-B".
    for (char c : strTitle) {
        if (c == ' ') continue;
        title += c == '|' ? '-' : c;
    }
    return {"--title=" + title,
            "--url=" + url,
            "--x=" + realText(x),
            "--y=" + realText(y),
            "--width=" + std::to_string(width),
            "--height=" + std::to_string(height),
            "--single-process",
            "--no-proxy-server",
            "--hide-controls"};
}

// Title and size have an effect only on Windows; elsewhere just the address is used.
void GlobalProcesses::openUrlWithC(const std::string& url, const std::string& strTitle,
                                   std::optional<int> winWidth, std::optional<int> winHeight) {
    // Only Windows has the embedded browser; everywhere else the system browser shows it.
    if (!TargetPlatform::GetInstance().isWindows()) {
        // A machine without a browser is not a fault of the program: the failure is logged.
        launchURL(url).then([url](const engine::Result<engine::Unit>& opened) {
            if (!opened.ok()) LogUtils::e("openUrlWithC: no browser opened " + url);
        });
        return;
    }
    // A true answer means the message was taken, and no program is started. False and failure both
    // lead on to a new browser. The lambdas copy the parameters, because the references would
    // dangle once this method has returned.
    window_size::sendCopyData(strTitle + "@@" + url).then([=](const engine::Result<bool>& handed) {
        if (handed.ok() && *handed) return;
        window_size::getCurrentScreen().then(
            [=](const engine::Result<std::optional<Screen>>& screen) {
                // Two things can be absent: the result itself and the screen inside it. Both are
                // tested before the double dereference below.
                if (!screen.ok() || !screen.value()) {
                    LogUtils::e("openUrlWithC: no screen for the browser");
                    return;
                }
                const std::string program =
                    (exeFolder() + QStringLiteral("/cef/Vistrel.exe")).toStdString();
                // This is the overload without an exit handler, so the browser runs detached and
                // outlives this program if need be.
                startProgram(program,
                             browserArguments(url, strTitle, **screen, winWidth, winHeight));
            });
    });
}

// The launcher receives the address as the caller wrote it, after launchURL has checked its
// scheme. An empty one brings back the desktop service.
void GlobalProcesses::setUrlLauncher(UrlLauncher launcher) {
    state().urlLauncher = std::move(launcher);
}

engine::Future<engine::Unit> GlobalProcesses::launchURL(const std::string& url) {
    // Strict parsing rejects a malformed address, where the tolerant mode would try to repair it.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    const auto& launcher = state().urlLauncher;
    const bool allowed = address.isValid() && (scheme == "http" || scheme == "https");
    if (!allowed) LogUtils::e("launchURL: only http and https addresses are opened: " + url);
    // The short circuit keeps a refused address from both launchers. Refusal and a failed launch
    // give the caller the same "launchError"; only the refusal is logged here.
    const bool opened = allowed && (launcher ? launcher(url) : QDesktopServices::openUrl(address));
    if (!opened)
        return engine::Future<engine::Unit>::failed({"launchError", "Could not launch " + url, {}});
    return engine::Future<engine::Unit>::ready(engine::Unit{});
}

engine::Future<GlobalProcesses::HttpReply> GlobalProcesses::requestUploadToken(
    const std::string& path, const std::string& body) {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    // The port is looked up at each call, so the libcurl way is taken only while the current
    // engine has no HttpTransport.
    if (!http) return defaultTokenRequest(path, body);
    return http
        ->request({.method = HttpTransport::Request::Method::post,
                   .url = Config::GetInstance().getString("uploadTokenHost") + path,
                   .jsonHeaders = true,
                   .body = body,
                   .headers = {{"x-version", "1.0"}},
                   .showTip = false})
        .map([](const HttpTransport::Answer& answer) {
            return HttpReply{answer.status, std::string(answer.body.begin(), answer.body.end())};
        });
}

// runUpload reads this when the token reply arrives, so a change also reaches uploads still
// waiting for their token. The token request itself does not use it.
void GlobalProcesses::setUploadTransport(std::shared_ptr<OssTransport> transport) {
    state().uploadTransport = std::move(transport);
}

// The type decides both the storage folder and who gets the address, and the tag matters only for
// Feedback. A new kind needs a folder and a case of its own: without them it would be stored under
// "future_risk" and its address would go nowhere.
void GlobalProcesses::sendUploadImage(HeadPickerType type, std::vector<std::uint8_t> bytes,
                                      std::optional<int> tag) {
    const char* folder = type == HeadPickerType::Avatar     ? "avatar"
                         : type == HeadPickerType::Feedback ? "feedback"
                                                            : "future_risk";
    runUpload(folder, "/applyUploadToken/image_upload", "", std::move(bytes),
              [type, tag](const std::string& url) {
                  switch (type) {
                      case HeadPickerType::Avatar:
                          // The port is looked up after the upload has finished, so the receiver
                          // must still be registered then.
                          if (auto* profile = engine::PortRegistry::current().find<ProfileAvatar>())
                              profile->avatarUploaded(url);
                          else
                              LogUtils::e("upload: nobody takes the avatar address");
                          break;
                      case HeadPickerType::Feedback:
                          // The tag is the key of the map, so receivers can tell which picture the
                          // address belongs to: tag 3 gives {3: url}, and no tag gives {0: url}.
                          post(topics::kFeedbackImage,
                               std::map<int, std::string>{{tag.value_or(0), url}});
                          break;
                      case HeadPickerType::FutureRisk:
                          post(topics::kFutureRisk, url);
                          break;
                  }
              });
}

// Differs from sendUploadImage in showing a text on the overlay and in posting the address as a
// map under the key "url".
void GlobalProcesses::sendCaptureImage(std::vector<std::uint8_t> bytes) {
    runUpload(
        "flash_dli/jishuliu", "/applyUploadToken/flash_dl_img", "上传图片中", std::move(bytes),
        [](const std::string& url) {
            post(topics::kIndicatorCallback, std::map<std::string, std::string>{{"url", url}});
        });
}

}  // namespace quillon
