/*
 * Builds the menu that drops from the avatar and carries out what its items ask. rebuild() reads
 * the visitor state and makes a fresh widget tree, with column() supplying the right-hand part
 * from the items() table; reward, coin and connection topics trigger it again, so no label is
 * updated in place. An item's tap calls a member that hides the menu and then hands over to the
 * shell screens port, a posted topic or the home page's callbacks. Both the port and the callbacks
 * may be absent, so they are tested before use.
 */
#include "app/PCUI/shell/head_menu_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/shell_screens.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// The top byte is alpha: 0x33 is 51 of 255, so the pill's ground is a 20 % tint. It has to be
// turned into a colour with QColor::fromRgba, since the plain QRgb constructor drops the alpha and
// would paint it solid.
constexpr QRgb kCoinGround = 0x33FE9A41;
constexpr double kEnabledHeight = 36;
constexpr double kDisabledHeight = 40;

// A vertical or horizontal hairline in the line colour.
class Hairline : public QWidget {
  public:
    explicit Hairline(bool vertical, QWidget* parent) : QWidget(parent) {
        if (vertical)
            setFixedWidth(1);
        else
            setFixedHeight(1);
    }

  protected:
    // The colour is looked up at each paint instead of being stored, so a repaint after a skin
    // change is enough to pick up the new one.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), SkinMgr::Line()); }
};

// The feedback item's unread dot, 8 across, 100 from the item's left and 10 from its top.
class Dot : public QWidget {
  public:
    explicit Dot(QWidget* parent) : QWidget(parent) {
        setObjectName("feedbackDot");
        setFixedSize(8, 8);
        move(100, 10);
        // The dot lies on top of the item as its child; without this it would swallow clicks and
        // hover in its own 8 by 8 area.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::Red());
        p.drawEllipse(rect());
    }
};

}  // namespace

// Subscribes to the topics, asks for the coin state and builds the first content. The outer layout
// has no margins because the panel ground inside it draws the edge and keeps its own 1 pixel
// border.
HeadMenuPanel::HeadMenuPanel(HomeActions actions, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), actions_(std::move(actions)) {
    setObjectName("headMenuPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    addNotify(topics::kGetRewardState, [this] { rebuild(); });
    addNotify(topics::kUpdateCoinNum, [this] { rebuild(); });
    // Check-in information is asked for only when a user is signed in and the screens port exists.
    // The rebuild runs in either case, for visitors too, because it also re-reads who is signed
    // in.
    addNotify(topics::kNetConnectSuccess, [this] {
        if (!UserData::GetInstance().isVisitor())
            if (ShellScreens* screens = shellScreens()) screens->getCheckInInfo();
        rebuild();
    });
    // The flag is only stored here; column() reads it when it next builds the feedback item.
    addNotify(topics::kFeedbackUnread, [this](bool unread) { feedbackUnread_ = unread; });
    addNotify(topics::kHideHeadPanel, [this] { hideMenu(); });
    // Hides only on an explicit boolean false: a message without "show", or with a number such as
    // 0 in it, leaves the menu as it is.
    addNotify(topics::kChangeBottomShow, [this](const topics::Json& data) {
        const auto show = data.find("show");
        if (show != data.end() && show->is_boolean() && !show->get<bool>()) hideMenu();
    });
    addNotify(topics::kDaraDedovSuccess, [this] { hideMenu(); });
    // The request goes out after the topics above are subscribed, so news it brings on them finds
    // its handler in place.
    HandleMsg::GetInstance().requestCoinGetState();
    rebuild();
    initState();
    initTopToBottomAnim();
}

// The table's order is the display order. Each key serves three ends: it looks up the item's text,
// ends its object name, and for "feedback" decides where the unread dot goes, so renaming one
// touches all of them. The bool tells whether a visitor may use the item.
const std::vector<HeadMenuPanel::Item>& HeadMenuPanel::items() {
    static const std::vector<Item> table = {
        {"userInfo", 58698, false, &HeadMenuPanel::openUserInfo},
        {"setting", 58705, true, &HeadMenuPanel::openSetting},
        {"transactionRanking", 58704, false, &HeadMenuPanel::openRanking},
        {"help", 58701, true, &HeadMenuPanel::openHelp},
        {"feedback", 58700, true, &HeadMenuPanel::openFeedback},
        {"aboutVersion", 58697, true, &HeadMenuPanel::openAbout},
    };
    return table;
}

// Reads the sign-in state directly, not visitor_, so it can be asked before a menu exists. The
// result is unscaled.
double HeadMenuPanel::popupWidth() {
    return UserData::GetInstance().isVisitor() ? kVisitorPopupWidth : kSignedInPopupWidth;
}

QString HeadMenuPanel::coinTooltip() {
    return Own().coinRules();
}

// A floating menu goes through the popup's hide(); one embedded in a window is merely made
// invisible.
void HeadMenuPanel::hideMenu() {
    if (isFloating()) {
        hide();
    } else {
        setVisible(false);
    }
}

// visitor_ must be set first, since column() and the widths below depend on it. At scale 1 a
// signed-in panel is 506 wide: less the two 1 pixel margins, the 1 pixel hairline and the 156
// column, 347 remain for the account cards.
void HeadMenuPanel::rebuild() {
    visitor_ = UserData::GetInstance().isVisitor();
    auto* next = new PanelGround(this, PanelGround::Edge::rounded);
    auto* row = new QHBoxLayout(next);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    if (!visitor_) {
        auto* cards = new QWidget(next);
        auto* stack = new QVBoxLayout(cards);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(new FutuHeadPanel(cards));
        stack->addWidget(new SimHeadPanel(cards));
        stack->addStretch(1);
        row->addWidget(cards);
        row->addWidget(new Hairline(true, next));
    }
    row->addWidget(column(next));
    next->setFixedWidth(UiScale::px(visitor_ ? kColumnWidth : kSignedInWidth));
    // The new tree is complete before it replaces content_, and the panel is then fitted to it, as
    // the visitor and signed-in forms differ in size.
    swapContent(this, content_, next);
    adjustSize();
}

QWidget* HeadMenuPanel::column(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("headMenuColumn");
    // A visitor's panel is exactly one column wide, so the row's two 1 pixel margins come off the
    // column: 154 inside 156 at scale 1. The signed-in panel has room to spare and keeps the full
    // width.
    box->setFixedWidth(UiScale::px(kColumnWidth) - (visitor_ ? 2 : 0));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, UiScale::px(visitor_ ? 8 : 16), 0, UiScale::px(8));
    column->setSpacing(0);
    if (!visitor_) {
        // Created empty because the name can only be shortened once the label carries its bold
        // font, whose metrics decide where the ellipsis falls. The limit of 156 - 24 = 132 matches
        // the 12 of margin on either side.
        auto* name = styledLabel(QString(), Font::Font_BigSize_BoldWeight(), box);
        name->setObjectName("headMenuName");
        const QString nick = QString::fromStdString(UserData::GetInstance().getUserName());
        name->setText(
            name->fontMetrics().elidedText(nick, Qt::ElideRight, UiScale::px(kColumnWidth - 24)));
        name->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
        column->addWidget(name);
        column->addSpacing(UiScale::px(8));
        auto* coins = new QWidget(box);
        coins->setObjectName("headMenuCoins");
        coins->setToolTip(coinTooltip());
        auto* coinRow = new QHBoxLayout(coins);
        coinRow->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
        ShellScreens* screens = shellScreens();
        // Without the screens port the pill shows 0.
        const long long balance = screens ? screens->coinBalance() : 0;
        auto* pill = new TapBox(QString::number(balance),
                                {.fill = QColor::fromRgba(kCoinGround),
                                 .textColor = SkinMgr::Orange(),
                                 .radius = 12,
                                 .fontSize = 12,
                                 .align = Qt::AlignLeft,
                                 .padding = 10},
                                {}, coins);
        pill->setFixedHeight(UiScale::px(24));
        coinRow->addWidget(pill, 1);
        auto* signIn = new TapBox(
            S().signIn(),
            {.fill = SkinMgr::Golden(),
             .textColor = SkinMgr::coinFont(),
             .radius = 12,
             .fontSize = 11},
            [this] { openCoinHome(); }, coins);
        signIn->setObjectName("headMenuSignIn");
        signIn->setFixedSize(UiScale::size(52, 24));
        coinRow->addWidget(signIn);
        column->addWidget(coins);
        column->addSpacing(UiScale::px(8));
    }
    for (const Item& item : items()) {
        // For a visitor "help" stays enabled and is 36 high, while "userInfo" is disabled: 40
        // high, in the light font, with no hover colour and an empty action.
        const bool enabled = !visitor_ || item.visitorEnabled;
        const auto action = item.action;
        auto* entry = new TapBox(
            S().messageByName(item.key),
            {.hover = enabled ? std::optional<QColor>(SkinMgr::PrimaryBg()) : std::nullopt,
             .textColor = enabled ? SkinMgr::Font() : SkinMgr::LightFont(),
             .glyph = item.glyph,
             .glyphSize = 20,
             .glyphColor = SkinMgr::TipFont(),
             .align = Qt::AlignLeft,
             .padding = 16},
            enabled ? std::function<void()>([this, action] { (this->*action)(); })
                    : std::function<void()>(),
            box);
        entry->setObjectName(QStringLiteral("headMenu_%1").arg(QString::fromUtf8(item.key)));
        entry->setEnabled(enabled);
        entry->setFixedHeight(UiScale::px(enabled ? kEnabledHeight : kDisabledHeight));
        // Compared as text, since comparing the char pointers would not be reliable. The dot
        // belongs to the entry and goes with it at the next rebuild; it stays out of any layout
        // and places itself.
        if (std::string_view(item.key) == "feedback" && feedbackUnread_) new Dot(entry);
        column->addWidget(entry);
    }
    column->addWidget(new Hairline(false, box));
    if (visitor_) {
        column->addSpacing(UiScale::px(8));
        auto* login = new TapBox(
            Own().pleaseLogIn(),
            {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 2},
            [this] { logIn(); }, box);
        login->setObjectName("headMenuLogin");
        login->setFixedHeight(UiScale::px(26));
        column->addWidget(login);
    } else {
        auto* out = new TapBox(
            S().recordSignOut(),
            {.hover = SkinMgr::PrimaryBg(),
             .textColor = SkinMgr::Font(),
             .glyph = 58703,
             .glyphSize = 20,
             .glyphColor = SkinMgr::TipFont(),
             .align = Qt::AlignLeft,
             .padding = 16},
            [this] { signOut(); }, box);
        out->setObjectName("headMenuSignOut");
        out->setFixedHeight(UiScale::px(kEnabledHeight));
        column->addWidget(out);
    }
    // Takes up the spare height when the account cards are taller, so the items stay together at
    // the top.
    column->addStretch(1);
    return box;
}

void HeadMenuPanel::openUserInfo() {
    // The window is fetched before the menu hides, so that the lookup does not depend on what
    // hiding does to the menu's place in the widget tree. The other openers that need a window do
    // the same.
    QWidget* context = window();
    hideMenu();
    if (ShellScreens* screens = shellScreens()) screens->openUserInfo(context, {0, 0});
}

void HeadMenuPanel::openSetting() {
    hideMenu();
    post(topics::kShowSetting, true);
}

void HeadMenuPanel::openRanking() {
    QWidget* context = window();
    hideMenu();
    if (ShellScreens* screens = shellScreens()) screens->openRanking(context, {0, 0});
}

void HeadMenuPanel::openHelp() {
    hideMenu();
    // The launcher opens only http and https addresses; another one is logged and refused.
    engine::leaveUnawaited(GlobalProcesses::launchURL(Config::GetInstance().getString("HelpUrl")),
                           "help");
}

void HeadMenuPanel::openFeedback() {
    QWidget* context = window();
    const double s = UiScale::factor();
    // Puts the feedback window 360 scaled units from the right edge, just under the two top bars:
    // in a window 1600 wide at scale 1, x is 1240.
    const QPointF at(context->width() - 360 * s, TopPanel::Height() + CaptionPanel::Height() + 3);
    hideMenu();
    if (ShellScreens* screens = shellScreens()) screens->openFeedback(context, at);
}

void HeadMenuPanel::openAbout() {
    QWidget* context = window();
    hideMenu();
    if (ShellScreens* screens = shellScreens()) screens->openAbout(context);
}

void HeadMenuPanel::openCoinHome() {
    QWidget* context = window();
    hideMenu();
    if (ShellScreens* screens = shellScreens()) screens->openCoinHome(context);
}

// A visitor has no save step: the clean-up runs and the login page follows directly. Without the
// home page's callback the menu still hides, but only a log entry is made.
void HeadMenuPanel::logIn() {
    hideMenu();
    if (!actions_.exitClean) {
        LogUtils::e("user menu: no home page to leave for the login");
        return;
    }
    actions_.exitClean(true);
    if (HomeRoot* root = engine::port<HomeRoot>()) root->showLoginPage({});
}

void HeadMenuPanel::signOut() {
    hideMenu();
    // The charts and settings are saved before the login page takes the home page's place.
    if (!actions_.closeToSave || !actions_.exitClean) {
        LogUtils::e("user menu: no home page to sign out of");
        return;
    }
    // Clean-up and login page wait inside the continuation until saving is done. It holds its own
    // copy of exitClean and not the panel, so it does not matter whether the menu still exists by
    // then.
    actions_.closeToSave([exitClean = actions_.exitClean] {
        exitClean(true);
        if (HomeRoot* root = engine::port<HomeRoot>()) root->showLoginPage({});
    });
}

}  // namespace quillon
