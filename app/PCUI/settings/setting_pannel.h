#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/PCUI/settings/shortcut_panel.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/packages/sdl2/sound_mgr.h"

class QVBoxLayout;

namespace quillon {

class SettingData;

// One switch of the chart window section: its label key, its setting and its preview pictures.
struct SettingOption {
    const char* groupTitle;  // null when the item opens no titled group
    const char* opTitle;
    const char* setting;
    const char* bg;
    const char* addPic;
    const char* addPicD;
    int changeIndex;  // -1 for none
    const char* changeBg;
    const char* changeBgD;
    bool rebuilds;
};

// The settings dialog in the home page's centre area: the list of sections at the left, the
// scrolling body (or the shortcut editor) in the middle and the close button at the right.
class SettingPannel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kShortcutEntry = 6;
    static constexpr double kBodyWidth = 530;
    static constexpr double kMaxBodyHeight = 1300;
    static const std::array<SettingOption, 15>& optionTable();
    static const std::vector<std::vector<int>>& optionGroups();

    explicit SettingPannel(QWidget* parent = nullptr);
    ~SettingPannel() override;

    void rebuild() override;
    void languageCall() override;

    // The entry names of the left list, in order.
    const std::vector<QString>& lName() const { return lName_; }
    int tabIndex() const { return tabIndex_; }
    bool showsShortcut() const { return bShowShortcut_; }
    // Selects entry i as a tap on it does.
    void selectEntry(int i);
    QScrollArea* scrollArea() const { return scroll_; }
    ShortcutPanel* shortcutPanel() const { return shortcut_; }
    // The option items' current values, as the switches show them.
    bool optionValue(int position) const {
        return optionValues_[static_cast<std::size_t>(position)];
    }

    // The section handlers, as the controls call them.
    void chooseLanguage(int i);
    void chooseQuoteInterval(int i);
    void chooseSkin(int i);
    void chooseScale(int i);
    void pressSwitch(int position, bool value);
    void changeFutuClose(int i);
    void chooseWheel(int v);
    void chooseFps(int v);
    void setAccelerate(bool on);
    void clearCache();
    void chooseDevice(const Device& device);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* leftPanel();
    QWidget* body();
    QWidget* universalWidget();
    QWidget* adWidget();
    QWidget* optionWidget();
    QWidget* opItemAndImg(int group, bool first);
    QWidget* preview(const std::vector<int>& items);
    QWidget* futuCloseWidget();
    QWidget* operationWidget();
    QWidget* audioWidget();
    QWidget* cacheWidget();
    QWidget* displalyWidget();
    void startGetDevice();

    std::vector<QString> lName_;
    std::vector<QString> quoteNames_;
    std::vector<QString> skinNames_;
    int tabIndex_ = 0;
    bool bShowShortcut_ = false;
    int languageIndex_ = 1;
    int quoteIndex_ = 1;
    int skinIndex_ = 1;
    int scaleIndex_ = 0;
    int futuIndex_ = 0;
    int iSelKScale_ = 0;
    int iFps_ = 1;
    std::array<bool, 15> optionValues_{};
    std::vector<Device> deviceList_;
    QString strDeviceName_;
    std::optional<int> pendingScroll_;
    // The section the list's entry asked for, scrolled to once the body is laid out.
    std::optional<QString> pendingSection_;
    // Where the dialog's keys are: the route showing it, or the dialog itself; none before shown.
    QPointer<QWidget> keys_;

    QPointer<QWidget> content_;
    QPointer<QScrollArea> scroll_;
    QPointer<ShortcutPanel> shortcut_;
};

}  // namespace quillon
