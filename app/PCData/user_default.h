#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

// The typed preference store over "shared_preferences.json" in the writable directory. Only the
// main window writes the file; the other windows forward their writes to it as window
// messages {"op":"setDefault","key","type","data"} and leave their own copy unchanged. A value
// of another type than the getter's reads as the default (logged). A damaged file is moved
// aside at Init and the store starts empty.
class UserDefault {
  public:
    static void Init();
    // Once, after a damaged file was moved aside at Init: a warning reminder that the saved
    // settings could not be read. Called when the window can show reminders.
    static void tellDamagedFile();
    // Init has read the store of this window.
    static bool isLoaded();

    static bool GetBoolForKey(const std::string& key, bool bDefault = false);
    static std::int64_t GetIntForKey(const std::string& key, std::int64_t iDefault = 0);
    static double GetDoubleForKey(const std::string& key, double fDefault = 0.0);
    static std::string GetStringForKey(const std::string& key, const std::string& strDefault = {});
    static std::vector<std::string> GetStringListForKey(const std::string& key);
    static std::optional<std::string> GetStringListForKey2Tag(const std::string& key, int index);

    // True when the value is stored (main window) or forwarded (other windows). The main
    // window's file follows a moment later, several writes at once; false when the value is
    // refused or will not last: the store is not loaded, or its file could not be written the
    // last time.
    static bool SetBoolForKey(const std::string& key, bool value);
    static bool SetIntForKey(const std::string& key, std::int64_t value);
    static bool SetDoubleForKey(const std::string& key, double value);
    static bool SetStringForKey(const std::string& key, const std::string& value);
    static bool SetStringListForKey(const std::string& key, const std::vector<std::string>& value);
    // Writes what waits now (also done when the window ends); the result of that write, or of
    // the last one when nothing waits.
    static bool flush();
    // Removes the key from this window's copy; only the main window's removal reaches the file.
    static void removeKey(const std::string& key);

    // The main window's handling of a forwarded write (the decoded message object); unknown
    // types and data that does not fit the type are ignored.
    static void applyForwardedWrite(const nlohmann::ordered_json& message);
};

}  // namespace quillon
