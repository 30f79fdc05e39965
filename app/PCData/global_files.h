#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

// Files below the writable directory, named relative to it. Writes go to a temporary file that
// is renamed over the old one, so a crash never leaves half a file.
struct GlobalFiles {
    // `fullPath` begins with the writable path; creates each missing folder below it.
    static bool CreateDirectory(const std::string& fullPath);
    // Writes the bytes (flushed), then calls finishCallback when given.
    static bool SaveToFile(std::span<const std::uint8_t> bytes, const std::string& name,
                           const std::function<void()>& finishCallback = {});
    static void SaveToString(const std::string& name, const std::string& text);
    // Absent when the file does not exist.
    static std::optional<std::vector<std::uint8_t>> GetFileData(const std::string& name);
    // Empty when the file does not exist.
    static std::string GetFileString(const std::string& name);
    static bool IsFileExist(const std::string& name);
    static void DeleteDataFile(const std::string& name);
    // Clears the writable directory.
    static void delDir();
    // The full path of the running executable.
    static std::string getExePathWindows();
};

}  // namespace quillon
