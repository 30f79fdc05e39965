#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/UI/common/popups/easy_popup.h"
#include "engine/async/stream.h"

class QLabel;
class QPushButton;

namespace quillon {

class PanelPicture;
class UiTimer;

// The gestures on the version line that switch the services' environment: taps, long presses
// and the pauses between them, compared with an unlock pattern once eight are recorded.
class DebugGestures {
  public:
    enum Gesture { kTap = 0, kLongPress = 1, kPause = 2 };
    static constexpr std::size_t kLength = 8;
    static constexpr std::chrono::milliseconds kPauseAfter{1000};
    // The configuration key of the pattern: eight digits 0, 1 or 2.
    static constexpr const char* kPatternKey = "DebugGesturePattern";
    static constexpr const char* kDefaultPattern = "00120110";

    // `unlocked` runs when a recorded sequence matches; the pause timer is owned here.
    DebugGestures(QObject* owner, std::function<void()> unlocked);
    ~DebugGestures();

    void record(Gesture gesture);
    const std::vector<int>& recorded() const { return list_; }
    bool pauseRunning() const;
    // The pattern of the configuration; the default when the setting is not eight such digits.
    static std::array<int, kLength> pattern();

  private:
    void onPause();

    std::vector<int> list_;
    std::unique_ptr<UiTimer> pause_;
    bool pauseRunning_ = false;
    std::function<void()> unlocked_;
};

// The prompt for the test-environment password: eight characters at most, shown as dots;
// "确定" hands the typed text back, "取消" closes without a value. Its texts follow a language
// switch made while it is open, and what was typed stays.
class DebugPwdPage : public QWidget, public EasyPopupChild {
  public:
    static constexpr int kMaxLength = 8;
    explicit DebugPwdPage(QWidget* parent = nullptr);
    QLineEdit* input() const { return input_; }
    void confirm();
    void cancel();

  protected:
    // The field takes the keys once the prompt stands in its window: focused before, it lost
    // them to the window behind on the way, and what was typed went into the instrument search.
    void showEvent(QShowEvent* event) override;

  private:
    // The title and the buttons in the window's language.
    void setTexts();

    QLineEdit* input_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
    engine::Subscription language_;
};

// The about box: logo, the privacy policy and user agreement, the version check with the update
// dialog, the version line, the description and contacts and the phone edition's download
// picture. A double tap on the logo (password) or a gesture sequence on the version line
// switches between the production and the test environment, from the next start on.
class AboutPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kWidth = 408;
    // The configuration key of the switch's password.
    static constexpr const char* kPasswordKey = "DebugPassword";
    static constexpr const char* kDefaultPassword = "mvw582";
    static constexpr const char* kDebugPreference = "isDebugServer";
    static constexpr std::chrono::milliseconds kLongPress{500};

    explicit AboutPage(QWidget* parent = nullptr);
    ~AboutPage() override;
    // A new page in the middle of the window of `context`.
    static AboutPage* open(QWidget* context);

    // "<AppVersion> (64位) （<UpdateVersion>）<UpdateTime>".
    static QString versionText();
    // Flips "isDebugServer" and says which environment the next start uses.
    static void toggleEnvironment();

    void getVersion();
    void showUpdateDlg();
    void debugTest(bool tap);
    // The prompt's answer: the environment switches when it is the password.
    void onPassword(const std::optional<QString>& typed);
    void openPasswordPrompt();

    bool hasNewVersion() const { return newVersion_; }
    const nlohmann::ordered_json& updateData() const { return updateData_; }
    DebugGestures& gestures() { return gestures_; }
    QLabel* versionLabel() const { return version_; }
    QWidget* newMark() const { return newMark_; }

    // Builds the texts again in the window's language.
    void rebuild() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The page's content in the window's language.
    QWidget* build();

    bool newVersion_ = false;
    nlohmann::ordered_json updateData_;
    DebugGestures gestures_;
    QLabel* version_ = nullptr;
    QWidget* logo_ = nullptr;
    QWidget* newMark_ = nullptr;
    QPointer<QWidget> content_;
    QElapsedTimer pressed_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
