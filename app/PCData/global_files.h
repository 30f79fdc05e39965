#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Files below the writable directory, named relative to it with "/" between folders. Writes go
// to a temporary file that is renamed over the old one, so a crash never leaves half a file.
// A name that is absolute or climbs out with ".." is refused (logged), never resolved.
struct GlobalFiles {
    // `fullPath` begins with the writable path; creates each missing folder below it.
    static bool CreateDirectory(const std::string& fullPath);
    // Writes the bytes (flushed), then calls finishCallback when given.
    static bool SaveToFile(std::span<const std::uint8_t> bytes, const std::string& name,
                           const std::function<void()>& finishCallback = {});
    static void SaveToString(const std::string& name, const std::string& text);
    // Absent when the file does not exist.
    static std::optional<std::vector<std::uint8_t>> GetFileData(const std::string& name);
    // Empty when the file does not exist (or is not UTF-8, which is logged).
    static std::string GetFileString(const std::string& name);
    static bool IsFileExist(const std::string& name);
    // A name from outside (an instrument code, a listed file) that may stand as one folder or
    // file name: not empty, no separator and no "..".
    static bool isPlainName(std::string_view part);
    static void DeleteDataFile(const std::string& name);
    // Removes every folder inside the writable directory with its contents; files lying
    // directly in it stay. Symbolic links are removed as links, never followed.
    static void delDir();
    // The full path of the running executable.
    static std::string getExePathWindows();

    // The lines of "authorization.conf" without empty and "#" lines; absent when there is no
    // such file or it cannot be read.
    static std::optional<std::vector<std::string>> loadConfig();
    // Moves an unreadable "shared_preferences.json" aside (renamed with a timestamp) so the
    // preference store starts empty instead of failing.
    static void deleteErrorConfig();

    // The full path of a relative name below the writable directory; absent (and logged) when
    // the name is empty, absolute or contains a ".." part.
    static std::optional<std::string> resolveDataPath(std::string_view name);
    // Writes through a temporary file renamed over `fullPath`; false (and logged) on failure.
    static bool writeFileAtomically(const std::string& fullPath,
                                    std::span<const std::uint8_t> bytes);
    // The same without the log line: the reason of a failure, none on success.
    static std::optional<std::string> writeWhole(const std::string& fullPath,
                                                 std::span<const std::uint8_t> bytes);
};

}  // namespace quillon
