#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <optional>

#include "runner/single_instance.h"

namespace quillon::runner {
namespace {

TEST(MainInstanceLock, ASecondMainProcessFindsTheFirstOneHoldingTheLock) {
    QTemporaryDir dir;
    std::optional<MainInstanceLock> first(std::in_place, dir.path());
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire()) << "holding it already counts";
    MainInstanceLock second(dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.acquire(std::chrono::milliseconds(150)));
    // The first ends: the next one starts.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(MainInstanceLock, ALockLeftByACrashedProcessIsTakenOver) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QString::fromUtf8(MainInstanceLock::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The holder's process id, application and host, as the lock records them; no process has
    // this id.
    file.write(QByteArray::number(2147483) + "\nquillon\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    file.close();
    MainInstanceLock lock(dir.path());
    EXPECT_TRUE(lock.acquire());
}

TEST(MainInstanceLock, AMissingFolderIsCreated) {
    QTemporaryDir dir;
    MainInstanceLock lock(dir.filePath("a/b"));
    EXPECT_TRUE(lock.acquire());
}

}  // namespace
}  // namespace quillon::runner
