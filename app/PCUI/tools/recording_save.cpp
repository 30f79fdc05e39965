/*
 * Joins two independent answers, the recorder's stop and the user's choice of path, and moves the
 * recording once both are in. Each callback stores its part in a shared state and then tries to
 * settle, so the order of arrival does not matter.
 */
#include "app/PCUI/tools/recording_save.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "app/PCData/log_utils.h"

namespace quillon {

namespace {

struct Waiting {
    bool finished = false;
    // The outer optional is empty while the dialog is open; the inner one is empty when it ended
    // without a path.
    std::optional<std::optional<std::string>> chosen;
    std::string tempPath;
    std::function<void(bool)> done;

    void settleIfReady() {
        // The first answer returns here and the second passes, so the move runs once.
        if (!finished || !chosen) return;
        const bool moved = chosen->has_value() && RecordingSave::moveFile(tempPath, **chosen);
        if (done) done(moved);
    }
};

}  // namespace

void RecordingSave::moveWhenFinished(engine::Future<engine::Unit> finished,
                                     engine::Future<std::optional<std::string>> chosen,
                                     std::string tempPath, std::function<void(bool)> done) {
    // Both callbacks share ownership, which keeps the state alive after this function returns.
    auto waiting = std::make_shared<Waiting>();
    waiting->tempPath = std::move(tempPath);
    waiting->done = std::move(done);
    finished.then([waiting](const engine::Result<engine::Unit>& result) {
        // A failed stop has ended the recorder all the same: what it wrote is all there is.
        if (!result.ok())
            LogUtils::e("recording: the recorder's stop failed; saving what it wrote");
        waiting->finished = true;
        waiting->settleIfReady();
    });
    chosen.then([waiting](const engine::Result<std::optional<std::string>>& result) {
        // A failed dialog counts as a cancel: nothing is moved and `done` gets false.
        waiting->chosen = result.ok() ? result.value() : std::nullopt;
        waiting->settleIfReady();
    });
}

bool RecordingSave::moveFile(const std::string& source, const std::string& target) {
    const QString from = QString::fromStdString(source);
    const QString to = QString::fromStdString(target);
    if (!QFileInfo(from).isFile()) {
        LogUtils::e("recording: no recording at " + source);
        return false;
    }
    // Choosing the recording's own path must end here, or the removal below would delete it. A
    // target that does not exist yet has an empty canonical path, which never equals that of the
    // existing source.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath()) return true;
    // The save dialog has asked before replacing a file.
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        LogUtils::e("recording: cannot replace " + target);
        return false;
    }
    // QFile::rename does not overwrite an existing file, hence the removal before it.
    if (!QFile::rename(from, to)) {
        LogUtils::e("recording: cannot move the recording to " + target);
        return false;
    }
    LogUtils::i("recording: saved " + target);
    return true;
}

}  // namespace quillon
