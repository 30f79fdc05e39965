#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/credential_store.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

// What the account tests share: windows whose secrets go to the encrypted file, and a dialog
// presenter that records what was shown and answers the questions it is given.
namespace quillon::account_test {

using engine::Engine;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using net_test::Posts;

inline void storeSecret(const std::string& key, const std::string& secret) {
    bool done = false;
    CredentialStore::GetInstance().store(key, secret, [&](bool ok) {
        EXPECT_TRUE(ok);
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
}

inline std::optional<std::string> readSecret(const std::string& key) {
    bool done = false;
    std::optional<std::string> secret;
    CredentialStore::GetInstance().read(key, [&](std::optional<std::string> value) {
        secret = std::move(value);
        done = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    return secret;
}

class AccountWindows : public net_test::Windows {
  protected:
    Engine& open(const std::string& key, int index = 0) {
        Engine& e = net_test::Windows::open(key, index);
        Engine::Scope scope(e);
        CredentialStore::GetInstance().setBackend(CredentialStore::Backend::encryptedFile);
        // The texts a window starts with: Simplified Chinese.
        bool loaded = false;
        S::load(intl::supportedLocales()[1]).then([&](const auto&) { loaded = true; });
        EXPECT_TRUE(pumpUntil([&] { return loaded; }));
        return e;
    }
    // The store writes its file a moment after a change: the open windows write theirs now,
    // as they would when they end.
    static void flushPreferences() {
        for (Engine* window : engine::Application::instance()->engines()) {
            Engine::Scope scope(window);
            UserDefault::flush();
        }
    }
    // Windows opened from now on find an empty folder.
    void freshFolder() {
        flushPreferences();
        for (const QString& file : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.filePath(file));
    }
    // The stored token and visitor password into the current window's record.
    void loadSecrets() {
        bool ready = false;
        UserData::GetInstance().loadStoredSecrets([&] { ready = true; });
        EXPECT_TRUE(pumpUntil([&] { return ready; }));
    }
    QByteArray preferenceFile() const {
        flushPreferences();
        QFile file(dir_.filePath(QStringLiteral("shared_preferences.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Answers the questions in order (true OK, false Cancel); records every text shown.
class RecordingPresenter : public DialogPresenter {
  public:
    std::deque<std::optional<bool>> answers;
    std::vector<std::string> questions;
    std::vector<std::string> toasts;
    int loadingShown = 0;
    int loadingDismissed = 0;

    void showToast(const QString& text) override { toasts.push_back(text.toStdString()); }
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override { ++loadingShown; }
    void dismissLoading() override { ++loadingDismissed; }
    void showSuccess(const QString& text) override { toasts.push_back(text.toStdString()); }
    void showDialog(DialogRequest request, std::function<void(std::optional<bool>)> done) override {
        questions.push_back(request.message.toStdString());
        EXPECT_FALSE(request.barrierDismissible);
        if (answers.empty()) return;
        const std::optional<bool> answer = answers.front();
        answers.pop_front();
        done(answer);
    }
};

inline std::shared_ptr<RecordingPresenter> installRecordingPresenter() {
    auto presenter = std::make_shared<RecordingPresenter>();
    GlobalDialogs::setDialogPresenter(presenter);
    return presenter;
}

}  // namespace quillon::account_test
