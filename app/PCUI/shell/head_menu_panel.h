#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "app/PCUI/shell/home_actions.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The user menu under the avatar: for a signed-in user the name, the coin row, the futures and
// simulated account cards and the items ending with sign-out; for a visitor a narrow column
// whose user-info and ranking items are disabled, ending with the login button. Every item
// hides the menu before it acts.
class HeadMenuPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kColumnWidth = 156;
    static constexpr double kSignedInWidth = 506;
    // The declared widths the top bar shows it with.
    static constexpr double kVisitorPopupWidth = 160;
    static constexpr double kSignedInPopupWidth = 508;

    struct Item {
        const char* key;
        char32_t glyph;
        bool visitorEnabled;
        void (HeadMenuPanel::*action)();
    };

    explicit HeadMenuPanel(HomeActions actions, QWidget* parent = nullptr);

    // The menu items in display order.
    static const std::vector<Item>& items();
    // Its declared width: narrower for a visitor.
    static double popupWidth();
    // The nine lines of the coin row's tooltip.
    static QString coinTooltip();

    bool feedbackUnread() const { return feedbackUnread_; }
    bool visitor() const { return visitor_; }
    void rebuild() override;

    void openUserInfo();
    void openSetting();
    void openRanking();
    void openHelp();
    void openFeedback();
    void openAbout();
    void openCoinHome();
    void signOut();
    void logIn();

  private:
    QWidget* column(QWidget* parent);
    void hideMenu();

    HomeActions actions_;
    bool feedbackUnread_ = false;
    bool visitor_ = true;
    QWidget* content_ = nullptr;
};

}  // namespace quillon
