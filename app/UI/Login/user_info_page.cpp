/*
 * Shows the signed-in user's profile card and turns its taps into uploads, forms and an opened
 * address. The constructor builds the widgets first, because refresh() writes into the labels that
 * build() creates. A picked image is sent off without touching the card; the card reads UserData
 * and UserInfo again when kUpdateUserInfo arrives. The page owns the avatar pixmap and replaces
 * it, while AvatarView paints it through a pointer. Download and file-dialog answers come later,
 * so their callbacks hold a QPointer to the page and drop the answer if the card is gone.
 */
#include "app/UI/Login/user_info_page.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/NetModule/net_client.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/account_form_page.h"
#include "app/UI/Login/change_name.h"
#include "app/UI/Login/change_password.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

// Before UI scaling; the avatar widget's side is twice this, 84 at 100 %.
constexpr double kAvatarRadius = 42;

// The avatar, clipped to a circle; a tap runs the callback.
class AvatarView : public QWidget {
  public:
    // Keeps the pointer, not a copy: the page can assign a new pixmap to the same member and just
    // call update(). The pixmap must therefore stay at its address as long as this view can paint.
    AvatarView(const QPixmap* image, std::function<void()> onTap)
        : _image(image), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("avatar"));
        setFixedSize(UiScale::size(2 * kAvatarRadius, 2 * kAvatarRadius));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // The clip path is set before anything is drawn, so both the picture and the plain fill for a
    // null pixmap come out round. The picture is scaled to the widget, hence the smooth transform.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.setClipPath(circle);
        if (_image->isNull())
            painter.fillRect(rect(), SkinMgr::MinorBg());
        else
            painter.drawPixmap(rect(), *_image);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // Acts on release, so dragging off the avatar before letting go cancels the tap. The test
        // uses the widget's square, not the circle.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }

  private:
    const QPixmap* _image;
    std::function<void()> _onTap;
};

// The equal stretches on both sides keep the text and its glyph together in the middle. The layout
// makes both children of the row; a null glyph leaves the text alone.
QWidget* titledRow(QLabel* text, LoginGlyphButton* glyph) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(UiScale::px(6));
    layout->addStretch();
    layout->addWidget(text);
    if (glyph) layout->addWidget(glyph);
    layout->addStretch();
    return row;
}

QLabel* centred(QLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// Splices text instead of formatting, so a stray percent sign in the pattern does no harm. With
// "a?t=%s&x=1" and the token "a+b", the marker is at 4, the token becomes "a%2Bb" and the rest
// resumes at 6: "a?t=a%2Bb&x=1". A pattern without the marker comes back unchanged.
std::string UserInfoPage::closeAccountUrl(const std::string& pattern, const std::string& token) {
    const std::string::size_type at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(token));
    return pattern.substr(0, at) + encoded.toStdString() + pattern.substr(at + 2);
}

// BasePopupPanel is the first base, so it is already constructed when BasePageState receives it,
// and it is still there when BasePageState's destructor detaches from it.
UserInfoPage::UserInfoPage(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("userInfoPage"));
    // Only this card's own observers go with it: others may watch the same names.
    addNotify(topics::kUpdateUserInfo, [this] { updateInfo(); });
    addNotify(topics::kModifyPwd, [this](const topics::Json& data) { onModifyPwd(data); });
    addNotify(topics::kImagePicked, [this](const std::string& path) { onImagePicker(path); });
    build();
    refresh();
    // Adds the language and close-panel observers of BasePageState to the three above.
    initState();
}

// The position handed to show() is the middle of the whole window, not of the context widget, so
// the card lands in the same place whichever widget opened it.
UserInfoPage* UserInfoPage::open(QWidget* context) {
    auto* page = new UserInfoPage;
    const QWidget* window = context->window();
    page->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
               BasePopupPanel::kCenter);
    return page;
}

// Name, id and phone start out empty here and get their text in refresh(). Widgets are created
// without a parent; adding them to the layouts hangs them all under this page.
void UserInfoPage::build() {
    const S s;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, UiScale::px(20));
    column->setSpacing(UiScale::px(10));

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(UiScale::margins(20, 12, 16, 12));
    headerRow->addWidget(loginText(s.userInfo(), Font::BIG_FONT_SIZE(), SkinMgr::Font()));
    headerRow->addStretch();
    auto* closeGlyph = new LoginGlyphButton(LoginGlyph::Close, 16, [this] { hide(); });
    closeGlyph->setObjectName(QStringLiteral("closeUserInfo"));
    headerRow->addWidget(closeGlyph);
    column->addWidget(header);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget does not paint its palette's window colour by itself; without this the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, SkinMgr::Line());
    line->setPalette(linePalette);
    column->addWidget(line);

    column->addSpacing(UiScale::px(8));
    // Must exist before loadAvatar() runs, which calls update() on it.
    _avatarView = new AvatarView(&_avatar, [this] { tapHead(); });
    column->addWidget(_avatarView, 0, Qt::AlignHCenter);

    _name = loginText({}, Font::FONT_SIZE_16(), SkinMgr::Font());
    _name->setObjectName(QStringLiteral("nickName"));
    auto* editName = new LoginGlyphButton(LoginGlyph::Edit, 16, [this] { changeName(); });
    editName->setObjectName(QStringLiteral("editName"));
    editName->setToolTip(s.changeNickName());
    column->addWidget(titledRow(_name, editName));

    _id = centred(loginText({}, Font::DEFAULT_FONT_SIZE(), SkinMgr::LightFont()));
    _id->setObjectName(QStringLiteral("userId"));
    column->addWidget(_id);

    column->addSpacing(UiScale::px(6));
    column->addWidget(
        centred(loginText(s.phoneN(), Font::DEFAULT_FONT_SIZE(), SkinMgr::LightFont())));
    _phone = centred(loginText({}, Font::FONT_SIZE_14(), SkinMgr::Font()));
    _phone->setObjectName(QStringLiteral("maskedPhone"));
    column->addWidget(_phone);

    column->addWidget(
        centred(loginText(s.loginPassword(), Font::DEFAULT_FONT_SIZE(), SkinMgr::LightFont())));
    auto* editPassword = new LoginGlyphButton(LoginGlyph::Edit, 16, [this] { changePsw(); });
    editPassword->setObjectName(QStringLiteral("editPassword"));
    editPassword->setToolTip(s.changePassword());
    // A fixed mask: its length says nothing about the real password.
    column->addWidget(titledRow(
        loginText(QStringLiteral("******"), Font::FONT_SIZE_14(), SkinMgr::Font()), editPassword));

    column->addSpacing(UiScale::px(6));
    auto* closeAccount =
        new LoginLink(s.closeAccount(), Font::DEFAULT_FONT_SIZE(), [this] { onTapClose(); });
    closeAccount->setObjectName(QStringLiteral("closeAccount"));
    column->addWidget(closeAccount, 0, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // This is BasePageState's singleBg(), which adds the big shadow and the tooltip theme around
    // the card.
    outer->addWidget(singleBg(content, {.width = kWidth}));
}

// Reads everything afresh from the shared user objects, so it can run any number of times. An
// absent masked phone number shows as empty text.
void UserInfoPage::refresh() {
    const UserData& user = UserData::GetInstance();
    _name->setText(QString::fromStdString(user.getUserName()));
    _id->setText(QStringLiteral("ID:") + QString::fromStdString(user.getStrUserID()));
    _phone->setText(QString::fromStdString(UserInfo::GetInstance().maskedPhone.value_or("")));
    loadAvatar();
}

// Puts the packaged picture up first, so there is something to show during the download and after
// a failed one. A later refresh() also passes through the packaged picture before the new download
// arrives.
void UserInfoPage::loadAvatar() {
    const UserData& user = UserData::GetInstance();
    _avatar = ImageMgr::pixmap(kDefaultAvatar);
    _defaultAvatar = true;
    _avatarView->update();
    // Visitors and users without a picture address keep the packaged avatar, and no request is
    // sent.
    if (user.isVisitor() || user.getHeadUrl().empty()) return;
    QPointer<UserInfoPage> page(this);
    NetClient::Get(user.getHeadUrl(), 0,
                   [page](int, const HttpResponse& response) {
                       QPixmap image;
                       // The page is tested first, as the card may have been closed meanwhile. Any
                       // status but 200, or bytes that do not decode as an image, leaves the
                       // packaged avatar and its flag as they are.
                       if (!page || response.statusCode != 200 ||
                           !image.loadFromData(response.bodyBytes.data(),
                                               static_cast<uint>(response.bodyBytes.size())))
                           return;
                       page->_avatar = image;
                       page->_defaultAvatar = false;
                       page->_avatarView->update();
                   },
                   {.bShowTip = false});
}

// Asks the platform's file dialog for one png or jpg and passes its path to uploadFile(). Returns
// at once; the answer arrives through the channel. Without an engine for this widget there is no
// messenger to ask, so the tap does nothing.
void UserInfoPage::tapHead() {
    engine::Engine* window = engine::Engine::of(this);
    if (!window) return;
    using engine::EncodableList;
    using engine::EncodableMap;
    using engine::EncodableValue;
    const EncodableValue arguments =
        EncodableMap{{"acceptedTypeGroups",
                      EncodableList{EncodableMap{{"label", "images"},
                                                 {"extensions", EncodableList{"png", "jpg"}}}}}};
    QPointer<UserInfoPage> page(this);
    engine::optionalAnswer<std::string>(engine::MethodChannel(window->messenger(), "file_selector")
                                            .invokeMethod("openFile", arguments),
                                        "openFile")
        .then([page](const engine::Result<std::optional<std::string>>& answer) {
            if (!answer.ok()) {
                LogUtils::e("avatar: the file dialog failed: " + answer.failure().message);
                return;
            }
            // A cancelled dialog answers nothing.
            if (page && answer.value()) page->uploadFile(QString::fromStdString(*answer.value()));
        });
}

// Second way into uploadFile(), for a path posted as kImagePicked rather than chosen through
// tapHead().
void UserInfoPage::onImagePicker(const std::string& path) {
    uploadFile(QString::fromStdString(path));
}

// Reads the whole file into memory and sends its bytes. An unreadable file is logged and nothing
// is sent. The shown avatar stays as it is until updateInfo() loads the user's picture again.
void UserInfoPage::uploadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogUtils::e("avatar: cannot read the picked image");
        return;
    }
    const QByteArray bytes = file.readAll();
    GlobalProcesses::sendUploadImage(HeadPickerType::Avatar,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Answers kUpdateUserInfo: tells the user, ends the loading display and fetches name, id, phone
// and avatar again.
void UserInfoPage::updateInfo() {
    GlobalDialogs::ShowInfo(Own().profileChanged().toStdString());
    GlobalDialogs::HideLoading();
    refresh();
}

// The loading display ends on every outcome, also when the data does not parse into a result; the
// success message needs a parsed result with flag 200.
void UserInfoPage::onModifyPwd(const nlohmann::ordered_json& data) {
    const std::optional<AccountFormResult> result = AccountFormResult::from(data);
    if (result && result->flag == 200) GlobalDialogs::ShowInfo(S().resetComplete().toStdString());
    GlobalDialogs::HideLoading();
}

void UserInfoPage::changeName() {
    ChangeName::open(this);
}

void UserInfoPage::changePsw() {
    ChangePassword::open(this);
}

// The address pattern comes from the configuration and the token from the current user at the
// moment of the tap, so a token renewed while the card is open is the one used.
void UserInfoPage::onTapClose() {
    const std::string pattern = Config::GetInstance().getString(kCloseAccountKey);
    const std::string url = closeAccountUrl(pattern, UserData::GetInstance().getToken());
    // The address carries the token: it never goes to the log.
    GlobalProcesses::launchURL(url).then([](const engine::Result<engine::Unit>& opened) {
        if (!opened.ok()) LogUtils::e("closeAccount: the account-closing page did not open");
    });
}

}  // namespace quillon
