/*
 * Gives a test one current engine window whose writable directory is a temporary folder, together
 * with helpers for paths, times and file contents. SetUp creates the engine, enters its scope and
 * sets the path, and TearDown leaves the scope before deleting the engine.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <string>

#include "app/PCData/global_startup.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace quillon::testing {

// One engine window with its writable directory in a temporary folder.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
    }
    void TearDown() override {
        scope_.reset();
        // Deleting null does nothing, so a test may end the window itself if it also clears the
        // pointer.
        delete engine_;
    }

    std::string dataPath(const std::string& relative) const {
        return dir_.path().toStdString() + "/" + relative;
    }

    static QDateTime at(int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }

  public:
    static std::string readFile(const std::string& path) {
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened reads as empty, so an empty result does not tell a missing
        // file from an empty one.
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

  protected:
    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

}  // namespace quillon::testing
