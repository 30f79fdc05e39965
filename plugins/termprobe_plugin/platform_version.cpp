/*
 * Builds the system's name and version as one text, from version checks on Windows and from uname
 * elsewhere.
 */
#include "plugins/termprobe_plugin/platform_version.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

namespace quillon::termprobe {
namespace {

#if defined(_WIN32)

// Major, minor and service-pack major, each compared greater-or-equal by the system itself.
bool isWindowsVersionAtLeast(WORD major, WORD minor) {
    // Zeroed first, then given its own size, which the system uses to recognise the structure.
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.dwMajorVersion = major;
    wanted.dwMinorVersion = minor;
    wanted.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                              mask) != FALSE;
}

std::string windowsVersion() {
    std::string text = "Windows ";
    // Newest first, because each test means "at least": Windows 10 would pass the 6.1 test too.
    // Version 6.3 gives "Windows 8", and anything below 6.1 leaves the bare "Windows ".
    if (isWindowsVersionAtLeast(10, 0)) {
        text += "10+";
    } else if (isWindowsVersionAtLeast(6, 2)) {
        text += "8";
    } else if (isWindowsVersionAtLeast(6, 1)) {
        text += "7";
    }
    return text;
}

#else

std::string unixVersion() {
    utsname name{};
    if (uname(&name) != 0) {
#if defined(__linux__)
        return "Linux";
#else
        return "Unix";
#endif
    }
    // Sysname and release with one space between, for example "Linux" and "6.1.0" give "Linux
    // 6.1.0".
    return std::string(name.sysname) + " " + name.release;
}

#endif

}  // namespace

std::string platformVersion() {
#if defined(_WIN32)
    return windowsVersion();
#else
    return unixVersion();
#endif
}

}  // namespace quillon::termprobe
