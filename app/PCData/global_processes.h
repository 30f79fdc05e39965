#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/packages/oss_client/oss_transport.h"
#include "app/packages/window_size/platform_window.h"
#include "engine/async/future.h"

namespace quillon {

// The image-upload kinds of the profile, feedback and futures-risk screens.
enum class HeadPickerType { Avatar, Feedback, FutureRisk };

// What a successful Avatar upload does with the address: the account's profile request, which
// lives above this library.
class ProfileAvatar {
  public:
    static constexpr const char* kPortName = "ProfileAvatar";
    virtual ~ProfileAvatar() = default;
    virtual void avatarUploaded(const std::string& url) = 0;
};

// Outside the application: the screenshot program, the embedded browser, the system browser
// and image uploads. Programs get an argument vector, never a shell command line.
// The window's capture areas (the capture-boundary store): emptied before a capture, read after
// "onCaptureEx" has been delivered.
class CaptureAreas {
  public:
    static constexpr const char* kPortName = "CaptureAreas";
    virtual ~CaptureAreas() = default;
    virtual void removeAll() = 0;
    virtual std::vector<Rect> list() const = 0;
};

struct GlobalProcesses {
    // Starts a program detached; false (and logged) when it is missing or does not start.
    using ProgramStarter =
        std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
    static void setProgramStarter(ProgramStarter starter);
    static bool startProgram(const std::string& program, const std::vector<std::string>& args);
    // Starts a program that is followed to its end: `onExit` gets its exit code (-1 when it
    // crashed), with the window's engine current. An installed starter starts it unfollowed.
    using OnExit = std::function<void(int exitCode)>;
    static bool startProgram(const std::string& program, const std::vector<std::string>& args,
                             OnExit onExit);

    // [[left,top,right,bottom],...] without spaces, reals with a fractional part.
    static std::string captureRectList(std::span<const Rect> areas);
    // The screenshot program next to the executable.
    static std::string screenshotProgram();
    // What an exit code of the screenshot program means: 0 the capture ended (saved, copied or
    // cancelled) or a running copy took the arguments; 1 its window could not be made or its
    // loop failed; 2 a copy runs but did not take the arguments; 3 the display does not let a
    // program grab the screen.
    static std::string screenshotExitMeaning(int exitCode);
    // Starts the screenshot program with the window's capture areas; an exit code other than 0
    // is logged with its meaning.
    static void capture();

    static void openUrlWithC(const std::string& url, const std::string& strTitle = "澜策",
                             std::optional<int> winWidth = std::nullopt,
                             std::optional<int> winHeight = std::nullopt);
    // The nine arguments of the embedded browser for a screen.
    static std::vector<std::string> browserArguments(const std::string& url,
                                                     const std::string& strTitle,
                                                     const Screen& screen,
                                                     std::optional<int> winWidth,
                                                     std::optional<int> winHeight);

    // Only http and https addresses reach the system's URL launcher.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    static void setUrlLauncher(UrlLauncher launcher);
    static engine::Future<engine::Unit> launchURL(const std::string& url);

    // The upload-token service: POST of `body` to `path` with the request version "1.0",
    // through the window's HTTP port (without the network tip), else through libcurl with the
    // request below; completes with the HTTP reply, fails when no reply came.
    struct HttpReply {
        long status = 0;
        std::string body;
    };
    // The request sent without the HTTP port: the host and the application id are
    // settings ("uploadTokenHost", "AppId").
    static OssRequest uploadTokenRequest(const std::string& path, const std::string& body);
    static engine::Future<HttpReply> requestUploadToken(const std::string& path,
                                                        const std::string& body);
    // The transport of the object-storage upload (libcurl when none is set).
    static void setUploadTransport(std::shared_ptr<OssTransport> transport);

    static void sendUploadImage(HeadPickerType type, std::vector<std::uint8_t> bytes,
                                std::optional<int> tag = std::nullopt);
    static void sendCaptureImage(std::vector<std::uint8_t> bytes);
};

}  // namespace quillon
