/*
 * Builds the futures account panel shown over the centre area, with either an introductory page or
 * a login page. tag_ selects the page, and rebuild() creates it anew and swaps it in, so a change
 * of page sets the tag first. The panel does not remove itself: each way out posts a topic that
 * CenterMaster answers by closing the centre panel.
 */
#include "app/PCUI/shell/futu_open_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/center_master.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr char32_t kCloseGlyph = 58681;
constexpr char32_t kSupportGlyph = 58702;
constexpr char32_t kBusinessGlyph = 58699;

}  // namespace

// Every value other than AccountTips gets the login name, matching the choice made in rebuild().
std::string toString(NFuturesAccountMaster_Tag tag) {
    return tag == NFuturesAccountMaster_Tag::NFuturesAccountMaster_AccountTips
               ? "NFuturesAccountMaster_Tag.NFuturesAccountMaster_AccountTips"
               : "NFuturesAccountMaster_Tag.NFuturesAccountMaster_LoginAccount";
}

FutuOpenPanel::FutuOpenPanel(NFuturesAccountMaster_Tag tag, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), tag_(tag) {
    setObjectName("futuOpenPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    addNotify(topics::kDaraDedovSuccess, [this] { onLoginSuccess(); });
    // The window's pop-ups close on this (Escape among others), as the panel's × closes it.
    addNotify(topics::kClosePanel, [this](bool) {
        // The hide topic names no panel and closes whichever one is current. Without this check a
        // panel that is already fading out could close its successor.
        if (CenterPanel::shows(this)) hide();
    });
    rebuild();
    initState();
}

// Shadows QWidget::hide(), which is not virtual: a call through a QWidget pointer only hides the
// widget and leaves the route on the stack.
void FutuOpenPanel::hide() {
    post(topics::kHideCenterPanel);
}

void FutuOpenPanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // Escape is taken at the first show and not in the constructor, because the modal scope that
    // should hold the keys is found through the parents, which are set when the route builds its
    // page. Show events can repeat, so the flag keeps this to one time.
    if (escapeTaken_) return;
    escapeTaken_ = true;
    CenterPanel::takeEscape(this);
}

void FutuOpenPanel::showLogin() {
    // Storing the tag, rather than only swapping the page, keeps the login page through later
    // rebuilds.
    tag_ = NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount;
    rebuild();
}

void FutuOpenPanel::rebuild() {
    QWidget* next = tag_ == NFuturesAccountMaster_Tag::NFuturesAccountMaster_AccountTips
                        ? openContent()
                        : loginContent();
    swapContent(this, content_, next);
}

void FutuOpenPanel::onLoginSuccess() {
    GlobalDialogs::ShowSuccess(S().loginMsg1().toStdString());
    GlobalDialogs::HideLoading();
    // The panel stays for kCloseDelayMs after the success message and then leaves by the same path
    // as its close button.
    engine::singleShot(kCloseDelayMs, this, [this] { hide(); });
}

// The button belongs to the page it is made for, so it goes when that page is destroyed, and each
// page makes its own.
QWidget* FutuOpenPanel::closeButton(QWidget* parent) {
    auto* close = new TapBox(
        {}, {.glyph = kCloseGlyph, .glyphSize = 24, .glyphColor = SkinMgr::LightFont()},
        [this] { hide(); }, parent);
    close->setObjectName("futuOpenClose");
    close->setFixedSize(UiScale::size(24, 24));
    return close;
}

QWidget* FutuOpenPanel::loginContent() {
    auto* ground = new PanelGround(this, PanelGround::Edge::outline);
    ground->setObjectName("futuLoginPage");
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(0, 0, 0, 0);
    // An installed form fills the whole page, and this path adds no title or close button around
    // it.
    if (FuturesLoginForm* form = engine::PortRegistry::current().optional<FuturesLoginForm>()) {
        column->addWidget(form->loginForm(ground));
        return ground;
    }
    // Until the futures account screens exist: the title and a way back out.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(UiScale::margins(20, 18, 20, 0));
    top->addWidget(styledLabel(S().futu_name(), Font::Font_BigSize_BoldWeight(), ground));
    top->addStretch(1);
    top->addWidget(closeButton(ground), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addStretch(1);
    return ground;
}

// Lays the page out from top to bottom in scaled units. The fixed parts, 98 + 430 + 20 + 40 + 24 +
// 28 + 18, take 658 besides the two-line text; the stretch above the bottom row absorbs what is
// left.
QWidget* FutuOpenPanel::openContent() {
    auto* ground = new PanelGround(this, PanelGround::Edge::outline);
    ground->setObjectName("futuAccountTips");
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(UiScale::margins(20, 0, 20, 0));
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, UiScale::px(18), 0, 0);
    top->addStretch(1);
    top->addWidget(closeButton(ground), 0, Qt::AlignTop);
    // A layout has no fixed height of its own, so the row sits in a widget that can be held at 98.
    auto* topBox = new QWidget(ground);
    topBox->setFixedHeight(UiScale::px(98));
    topBox->setLayout(top);
    column->addWidget(topBox);
    // Neither text nor an action is given, so the box serves only to show the picture.
    auto* picture = new TapBox({}, {.picture = "img/transaction/ic_futures_100.png"}, {}, ground);
    picture->setFixedHeight(UiScale::px(430));
    column->addWidget(picture);
    column->addSpacing(UiScale::px(20));
    auto* have = new TapBox(
        S().PhoneHaveAccount(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 2},
        [this] { showLogin(); }, ground);
    have->setObjectName("futuHaveAccount");
    have->setFixedSize(UiScale::size(300, 40));
    column->addWidget(have, 0, Qt::AlignHCenter);
    column->addSpacing(UiScale::px(24));
    auto* hours =
        styledLabel(S().futures_tips_79(), Font::LightFont_DefaultSize_NormalWeight(), ground);
    hours->setFixedWidth(UiScale::px(300));
    // The text wraps at the fixed width set above. With a line spacing of 16 pixels the minimum
    // height becomes 34, which keeps the second line from being squeezed out.
    hours->setWordWrap(true);
    // Two lines at the panel's width.
    hours->setMinimumHeight(hours->fontMetrics().lineSpacing() * 2 + 2);
    hours->setAlignment(Qt::AlignCenter);
    column->addWidget(hours, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout;
    // Both bottom boxes start from this look and differ only in their glyph, so a change here
    // reaches both.
    const TapBox::Look pill{.fill = SkinMgr::PrimaryBg(),
                            .textColor = SkinMgr::Font(),
                            .radius = 14,
                            .glyphSize = 16,
                            .glyphColor = SkinMgr::Font(),
                            .padding = 12};
    TapBox::Look support = pill;
    support.glyph = kSupportGlyph;
    TapBox::Look business = pill;
    business.glyph = kBusinessGlyph;
    // Both are shown and do nothing yet.
    auto* left = new TapBox(S().support(), support, {}, ground);
    left->setFixedSize(UiScale::size(120, 28));
    auto* right = new TapBox(S().contactTip5(), business, {}, ground);
    right->setFixedSize(UiScale::size(120, 28));
    bottom->addWidget(left);
    // Equal stretches on both sides of the text, between two boxes of the same width, keep it in
    // the middle of the row.
    bottom->addStretch(1);
    bottom->addWidget(
        styledLabel(S().contactTip14(), Font::LightFont_DefaultSize_NormalWeight(), ground));
    bottom->addStretch(1);
    bottom->addWidget(right);
    column->addLayout(bottom);
    column->addSpacing(UiScale::px(18));
    return ground;
}

}  // namespace quillon
