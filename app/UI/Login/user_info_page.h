#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;

namespace quillon {

class LoginGlyphButton;
class LoginLink;

// The signed-in user's profile card: avatar, nickname, id and masked phone number, with the
// ways to a new nickname, a new password, a new avatar and the account-closing page. Nickname
// and avatar changes are reviewed by the service before they show.
class UserInfoPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kWidth = 408;
    static constexpr const char* kCloseAccountKey = "closeAccount";
    static constexpr const char* kDefaultAvatar = "img/actor.png";

    explicit UserInfoPage(QWidget* parent = nullptr);
    // A new card in the middle of the window of `context` (the avatar menu's entry).
    static UserInfoPage* open(QWidget* context);

    // The account-closing address: the template's first "%s" replaced by the URL-encoded token;
    // the template's other characters are taken as they stand, never as a format.
    static std::string closeAccountUrl(const std::string& pattern, const std::string& token);

    // The avatar shown now, and whether it is the packaged one.
    const QPixmap& avatar() const { return _avatar; }
    bool showsDefaultAvatar() const { return _defaultAvatar; }
    QLabel* nameLabel() const { return _name; }
    QLabel* idLabel() const { return _id; }
    QLabel* phoneLabel() const { return _phone; }

    void tapHead();
    void onImagePicker(const std::string& path);
    void updateInfo();
    void onModifyPwd(const nlohmann::ordered_json& data);
    void changeName();
    void changePsw();
    void onTapClose();

  private:
    void build();
    void refresh();
    void loadAvatar();
    void uploadFile(const QString& path);

    QPixmap _avatar;
    bool _defaultAvatar = true;
    QWidget* _avatarView = nullptr;
    QLabel* _name = nullptr;
    QLabel* _id = nullptr;
    QLabel* _phone = nullptr;
};

}  // namespace quillon
