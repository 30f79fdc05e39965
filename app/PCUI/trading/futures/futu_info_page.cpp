/*
 * Shows the logged-in futures account's investor and broker numbers in a pop-up, copies them on a
 * tap, and starts a password change, a logout or an account switch. showFutuInfoPanel checks the
 * login and pushes a FutuInfoPanel, whose singleContainer builds the page. The page keeps no
 * account data of its own: it reads FuturesManager when it is built and again when a number is
 * copied. The end of a session is reported by the kFutuLogout event, on which the panel takes down
 * the loading overlay and hides itself.
 */
#include "app/PCUI/trading/futures/futu_info_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kArrowGlyph = 58670;
constexpr int kLogoutTimeoutSeconds = 10;

// A tappable row: a name at the left, a value or a glyph at the right, a line below when asked.
class InfoRow : public TapWidget {
  public:
    // The row becomes the parent of the widget passed as right, and so owns it even if it was
    // created without a parent or with another one.
    InfoRow(const QString& name, QWidget* right, bool lined, std::function<void()> tap,
            QWidget* parent)
        : TapWidget(std::move(tap), parent), lined_(lined) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(UiScale::px(20), 0, UiScale::px(20), 0);
        line->addWidget(styledLabel(name, Font::Font_BigSize_NormalWeight(), this));
        line->addStretch(1);
        right->setParent(this);
        line->addWidget(right);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!lined_) return;
        QPainter p(this);
        // The line is painted inside the row's last pixel, so it takes no extra height in the
        // column.
        p.fillRect(QRect(0, height() - 1, width(), 1), SkinMgr::Line());
    }

  private:
    bool lined_;
};

QWidget* bar(int height, QColor color, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedHeight(height);
    // A plain QWidget does not paint its palette's window colour unless this is switched on;
    // without it the strip would be invisible.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, color);
    box->setPalette(palette);
    return box;
}

void copied(const std::string& text, const QString& message) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    GlobalDialogs::ShowInfo(message.toStdString());
}

// The popup route that holds `page`, taken off its window's stack.
void closeRouteOf(QWidget* page) {
    Navigator* navigator = Navigator::of(page);
    if (!navigator) return;
    auto* route = dynamic_cast<PopupPanel*>(navigator->top());
    if (route && route->content() && route->content()->isAncestorOf(page)) route->hide();
}

}  // namespace

FutuInfoPage::FutuInfoPage(QWidget* parent) : QWidget(parent) {
    setObjectName("futuInfoPage");
    const FuturesManager& manager = FuturesManager::GetInstance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(UiScale::px(5));
    // The labels show the numbers as they were when the page was built and do not follow later
    // changes.
    auto value = [this](const std::string& text) {
        auto* label =
            styledLabel(QString::fromStdString(text), Font::Font_BigSize_NormalWeight(), this);
        // A label with selectable text would take the mouse press itself; without interaction the
        // press passes on to the row, which handles the tap.
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        return label;
    };
    auto* investor = new InfoRow(
        S().futures_tips_97(), value(manager.investorID), true, [this] { cpInvestorID(); }, this);
    investor->setObjectName("futuInfoInvestor");
    investor->setFixedHeight(UiScale::px(53));
    column->addWidget(investor);
    auto* broker = new InfoRow(
        S().futures_tips_94(), value(manager.brokerID), false, [this] { cpBrokerID(); }, this);
    broker->setObjectName("futuInfoBroker");
    broker->setFixedHeight(UiScale::px(52));
    column->addWidget(broker);
    column->addWidget(bar(UiScale::px(8), SkinMgr::PrimaryBg(), this));
    // A simulated account gets no password row; the divider and the buttons then follow the broker
    // row directly.
    if (!manager.isSimulated) {
        auto* arrow = new TapBox(
            {}, {.glyph = kArrowGlyph, .glyphSize = 18, .glyphColor = SkinMgr::LightFont()}, {});
        arrow->setFixedSize(UiScale::size(18, 18));
        // The arrow is a tappable box with no action of its own, so clicks have to pass through it
        // to reach the row behind.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* password = new InfoRow(
            S().changePassword(), arrow, false, [this] { changePwd(); }, this);
        password->setObjectName("futuInfoPassword");
        password->setFixedHeight(UiScale::px(50));
        column->addWidget(password);
    }
    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(UiScale::px(20), 0, UiScale::px(20), 0);
    // The bar has no margins of its own, so the surrounding layout supplies the 20 units at either
    // side. Its height of 1 is not scaled, which keeps the line thin at larger interface sizes.
    divider->addWidget(bar(1, SkinMgr::Line(), this));
    column->addLayout(divider);
    column->addSpacing(UiScale::px(20));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    buttons->setSpacing(UiScale::px(8));
    auto* exit = new TapBox(
        S().exitAccount(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 2, .fontSize = 14},
        [this] { exitAccount(); }, this);
    exit->setObjectName("futuInfoExit");
    exit->setFixedHeight(UiScale::px(32));
    // The stretch gives this button the width left beside the switch button, which is fixed at 108
    // scaled units.
    buttons->addWidget(exit, 1);
    auto* swap = new TapBox(
        S().futures_tips_147(),
        {.fill = SkinMgr::MinorBg(),
         .textColor = SkinMgr::LightFont(),
         .radius = 2,
         .fontSize = 14},
        [this] { swiftAccount(); }, this);
    swap->setObjectName("futuInfoSwitch");
    swap->setFixedSize(UiScale::size(108, 32));
    buttons->addWidget(swap);
    column->addLayout(buttons);
    column->addStretch(1);
}

void FutuInfoPage::cpInvestorID() {
    copied(FuturesManager::GetInstance().investorID, S().futures_tips_96());
}

void FutuInfoPage::cpBrokerID() {
    copied(FuturesManager::GetInstance().brokerID, S().cpBrokerID());
}

void FutuInfoPage::changePwd() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(std::make_unique<FutuPasswordPanel>());
}

// The pop-up goes first, so the overlay does not appear over a page that could still be tapped.
// After that the work goes through global objects and not the page's members; keep it so, because
// the page's pop-up has already been dismissed. The overlay is given 10 seconds in case no logout
// event arrives.
void FutuInfoPage::exitAccount() {
    closeRouteOf(this);
    GlobalDialogs::ShowLoadingTime(S().futures_tips_95().toStdString(), kLogoutTimeoutSeconds);
    FuturesManager::GetInstance().sendfutuLogOut();
}

// The same logout as exitAccount(), plus a flag in the shared cache that tells a switch from a
// plain exit. A plain exit does not touch that flag.
void FutuInfoPage::swiftAccount() {
    exitAccount();
    FuturesCache::GetInstance().switchAccount = true;
}

FutuInfoPanel::FutuInfoPanel() : PopupPanel({.settings = QStringLiteral("FutuInfoPanel")}) {
    // Covers a logout started anywhere, not just from this page's buttons, so the panel does not
    // go on showing an account that has ended.
    logout_ = observe(topics::kFutuLogout, [this] {
        GlobalDialogs::HideLoading();
        hide();
    });
}

QWidget* FutuInfoPanel::singleContainer(QWidget* context) {
    auto* ground = new PanelGround(context, PanelGround::Edge::rounded);
    auto* layout = new QVBoxLayout(ground);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FutuInfoPage(ground));
    // The size is fixed from the page's own constants, so a missing password row leaves empty
    // space at the bottom instead of a smaller pop-up.
    ground->setFixedSize(UiScale::size(FutuInfoPage::kWidth, FutuInfoPage::kHeight));
    return ground;
}

void showFutuInfoPanel(QWidget* context) {
    // Without a logged-in account there are no numbers to show, so the call does nothing. A null
    // context is accepted as well and likewise opens nothing.
    if (FuturesManager::GetInstance().futuresLoginStatus != FuturesLoginStatus::FAccountOLogIn)
        return;
    if (Navigator* navigator = context ? Navigator::of(context) : nullptr)
        navigator->push(std::make_unique<FutuInfoPanel>());
}

}  // namespace quillon
