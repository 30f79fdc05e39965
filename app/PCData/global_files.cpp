/*
 * Reads, writes and deletes the application's files below one data folder, and creates and empties
 * folders there. Calls that open, save or delete a file by name pass it through resolveDataPath,
 * which checks it and turns it into a full path before the disk is touched. Saving then runs
 * createFoldersOf, writeFileAtomically and writeWhole in that order, and the old file is replaced
 * only when the last one commits. Saving, creating folders and emptying the data folder depend on
 * the writable path held by GlobalStartup, so start-up has to set it first.
 */
#include "app/PCData/global_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "app/PCData/global_startup.h"
#include "app/PCData/utils.h"

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcFiles, "quillon.files")

namespace fs = std::filesystem;

// The length is passed along because a string_view need not end in a zero byte.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads may run before start-up has set the writable path: the platform gives the same folder.
std::string supportDirectory() {
    const std::string& writable = GlobalStartup::getWritablePath();
    if (!writable.empty()) return writable;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

// Compares whole parts between separators, so "a/../b" and "a\.." are caught while "a..b" passes.
// Both kinds of slash count on every platform.
bool hasParentPart(std::string_view path) {
    std::size_t start = 0;
    // The bound includes path.size() so that an empty last part is still a valid substr start;
    // after the last part, start becomes size + 1 and the loop ends.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The name must not be empty, since front() is read unchecked; resolveDataPath tests for that
// first.
bool isAbsoluteName(std::string_view name) {
    if (name.front() == '/' || name.front() == '\\') return true;
    // A drive letter ("C:") is absolute on Windows and never a sound relative name elsewhere.
    return name.size() >= 2 && name[1] == ':';
}

// Writes for the writable path only; before start-up has set it they fail at once.
std::optional<std::string> resolveForWrite(const std::string& name) {
    if (GlobalStartup::getWritablePath().empty()) return std::nullopt;
    return GlobalFiles::resolveDataPath(name);
}

// Expects a full path built by resolveForWrite, because CreateDirectory refuses a path that does
// not begin with the writable path.
bool createFoldersOf(const std::string& fullName) {
    const std::size_t slash = fullName.rfind('/');
    if (slash == std::string::npos) return true;
    return GlobalFiles::CreateDirectory(fullName.substr(0, slash));
}

// Empties a folder depth first. Files at depth 0 or 1 stay; a symbolic link is an entry of
// its own and is never followed. The first failure ends the walk; earlier removals stand.
bool clearEntry(const fs::path& entry, bool deleteSelf, int depth) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder is not taken for a folder and
    // its target is not listed.
    const bool isFolder = fs::is_directory(fs::symlink_status(entry, ec));
    if (isFolder) {
        fs::directory_iterator it(entry, ec);
        if (ec) {
            qCWarning(lcFiles, "files: cannot list %s: %s", entry.c_str(), ec.message().c_str());
            return false;
        }
        // The children are collected before the first removal, because whether a directory
        // iterator notices changes made during the walk is unspecified.
        std::vector<fs::path> children;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            children.push_back(it->path());
        }
        // A failed increment turns the iterator into the end iterator, so the loop stops as if it
        // were finished; this check tells the two cases apart.
        if (ec) {
            qCWarning(lcFiles, "files: cannot list %s: %s", entry.c_str(), ec.message().c_str());
            return false;
        }
        for (const fs::path& child : children)
            if (!clearEntry(child, true, depth + 1)) return false;
    }
    if (!deleteSelf) return true;
    // Depth 0 is the folder passed in by delDir and depth 1 its direct entries, so a file at depth
    // 1 stays while one inside a subfolder, at depth 2, is removed.
    if (depth <= 1 && !isFolder) return true;
    // remove returns false without an error code when the entry was already gone; that counts as a
    // failure too.
    if (!fs::remove(entry, ec) || ec) {
        qCWarning(lcFiles, "files: cannot delete %s: %s", entry.c_str(),
                  ec ? ec.message().c_str() : "not removed");
        return false;
    }
    return true;
}

}  // namespace

// Builds the path without checking that the file exists: with the base "/data", the name "a/b.txt"
// gives "/data/a/b.txt". The emptiness test must stay first for isAbsoluteName.
std::optional<std::string> GlobalFiles::resolveDataPath(std::string_view name) {
    if (name.empty() || isAbsoluteName(name) || hasParentPart(name)) {
        qCWarning(lcFiles, "files: refused the name \"%.*s\": it must stay below the data folder",
                  static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    const std::string base = supportDirectory();
    if (base.empty()) return std::nullopt;
    return base + "/" + std::string(name);
}

// The returned text is the error, so an absent value means success. Until commit succeeds the
// bytes sit in a temporary file and the old content stays in place.
std::optional<std::string> GlobalFiles::writeWhole(const std::string& fullPath,
                                                   std::span<const std::uint8_t> bytes) {
    QSaveFile file(toQString(fullPath));
    if (!file.open(QIODevice::WriteOnly))
        return "cannot write: " + file.errorString().toStdString();
    const auto size = static_cast<qint64>(bytes.size());
    // A short write is treated like a failed one, and commit is not tried after it.
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
        const std::string error = file.errorString().toStdString();
        file.cancelWriting();
        return "writing failed: " + error;
    }
    return std::nullopt;
}

bool GlobalFiles::writeFileAtomically(const std::string& fullPath,
                                      std::span<const std::uint8_t> bytes) {
    const std::optional<std::string> error = writeWhole(fullPath, bytes);
    if (error) qCWarning(lcFiles, "files: %s %s", error->c_str(), fullPath.c_str());
    return !error;
}

// Creates one level at a time below the writable path, which must already exist itself. Folders
// made before a failure stay.
bool GlobalFiles::CreateDirectory(const std::string& fullPath) {
    const std::string& writable = GlobalStartup::getWritablePath();
    if (writable.empty()) return false;
    // The character after the prefix has to be a slash: with "/data" as the writable path,
    // "/data/x" passes but "/data2/x" does not.
    const bool below = fullPath.compare(0, writable.size(), writable) == 0 &&
                       (fullPath.size() == writable.size() || fullPath[writable.size()] == '/');
    if (!below || hasParentPart(fullPath)) {
        qCWarning(lcFiles, "files: refused to create %s outside the data folder", fullPath.c_str());
        return false;
    }
    std::string_view rest(fullPath);
    rest.remove_prefix(writable.size());
    QString current = toQString(writable);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        // Skips the empty part before the leading slash and those from doubled slashes: "/a/b"
        // yields "", "a" and "b".
        if (part.empty()) continue;
        current += QLatin1Char('/') + toQString(part);
        // mkdir reports failure for a folder that exists, so existing ones are passed over first.
        // A regular file of that name still ends in the failure below.
        if (QFileInfo(current).isDir()) continue;
        if (!QDir().mkdir(current)) {
            qCWarning(lcFiles, "files: cannot create the folder %s", qPrintable(current));
            return false;
        }
    }
    return true;
}

bool GlobalFiles::SaveToFile(std::span<const std::uint8_t> bytes, const std::string& name,
                             const std::function<void()>& finishCallback) {
    const std::optional<std::string> path = resolveForWrite(name);
    // The order matters: the folders must exist before the temporary file can be opened beside the
    // target. The callback is skipped after a failure.
    if (!path || !createFoldersOf(*path) || !writeFileAtomically(*path, bytes)) return false;
    if (finishCallback) finishCallback();
    return true;
}

void GlobalFiles::SaveToString(const std::string& name, const std::string& text) {
    const std::optional<std::string> path = resolveForWrite(name);
    if (!path || !createFoldersOf(*path)) return;
    writeFileAtomically(*path,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A refused name, a missing file, a folder and an unreadable file all give an absent value,
// whereas an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> GlobalFiles::GetFileData(const std::string& name) {
    const std::optional<std::string> path = resolveDataPath(name);
    if (!path) return std::nullopt;
    QFile file(toQString(*path));
    if (!QFileInfo(file).isFile()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFiles, "files: cannot read %s: %s", path->c_str(),
                  qPrintable(file.errorString()));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

// An empty result can also mean an empty file; use GetFileData where the difference matters.
std::string GlobalFiles::GetFileString(const std::string& name) {
    const std::optional<std::vector<std::uint8_t>> bytes = GetFileData(name);
    if (!bytes) return {};
    std::string text(bytes->begin(), bytes->end());
    if (!Utils::IsUtf8(text)) {
        qCWarning(lcFiles, "files: %s is not UTF-8 text", name.c_str());
        return {};
    }
    return text;
}

// Stricter than hasParentPart: ".." is refused anywhere, so "a..b" fails here although it passes
// there.
bool GlobalFiles::isPlainName(std::string_view part) {
    return !part.empty() && part.find('/') == std::string_view::npos &&
           part.find('\\') == std::string_view::npos && part.find("..") == std::string_view::npos;
}

bool GlobalFiles::IsFileExist(const std::string& name) {
    const std::optional<std::string> path = resolveDataPath(name);
    return path && QFileInfo(toQString(*path)).isFile();
}

void GlobalFiles::DeleteDataFile(const std::string& name) {
    const std::optional<std::string> path = resolveDataPath(name);
    if (!path) return;
    const QString file = toQString(*path);
    // A missing file or a folder under this name is passed over without a log line.
    if (QFileInfo(file).isFile() && !QFile::remove(file))
        qCWarning(lcFiles, "files: cannot delete %s", path->c_str());
}

void GlobalFiles::delDir() {
    const std::string& writable = GlobalStartup::getWritablePath();
    if (writable.empty()) return;
    // The writable folder itself is kept, hence false for deleteSelf.
    clearEntry(fs::path(writable), false, 0);
}

std::string GlobalFiles::getExePathWindows() {
    return QCoreApplication::applicationFilePath().toStdString();
}

}  // namespace quillon
