/*
 * Builds the settings dialog and carries each choice from its control into the stored settings.
 * The constructor copies the stored values into index and flag members, and rebuild() makes the
 * whole widget tree anew from those members, so most handlers update the member, store the value
 * and then call rebuild(). leftPanel() makes the list of entries, while body() stacks the
 * sections, or a ShortcutPanel takes the place of the body. What has to outlive a rebuild is
 * carried across by hand: the scroll position, the section to jump to, the keyboard focus and the
 * open shortcut panel. Choices that need the user's consent wait for a dialog's answer, and their
 * callbacks must allow for the panel being gone by then.
 */
#include "app/PCUI/settings/setting_pannel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/settings/local_cache.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/settings/custom_warn_music.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/settings/shortcut_panel.h"
#include "app/PCUI/shell/center_master.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

constexpr QRgb kHighlight = 0xFFFE7241;

// Looks the key up at the moment of the call, so a control made by rebuild() gets the wording
// current then. Names kept in members, such as lName_ and quoteNames_, stay as they are until
// languageCall() runs again.
QString text(const char* key) {
    return S().messageByName(key);
}

// Returns a reference to the table's own entry, so setValue() on the result changes the setting
// itself. The key must match an entry of the settings table letter for letter, odd spellings
// included.
SettingItem& item(const char* key) {
    SettingItem* found = SettingItem::getSettingItemByKey(key);
    // Every key of the tables below is a key of the settings table.
    Q_ASSERT(found);
    return *found;
}

// A value held as another type than a 64-bit integer reads as 0 instead of throwing, so the first
// choice is shown. The callers narrow the result to int.
std::int64_t intOf(const char* key) {
    const SettingValue& v = item(key).value();
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
}

// A value of another type reads as false, which shows the switch as off.
bool boolOf(const char* key) {
    const SettingValue& v = item(key).value();
    return std::holds_alternative<bool>(v) && std::get<bool>(v);
}

// Skin 1 is the night pattern, in keeping with the order of skinNames_ (0 day, 1 night).
bool darkSkin() {
    return SkinMgr::s_iSkinIndex() == 1;
}

// Lays the parts out from left to right and leaves the spare width to a stretch at the end, so
// they stay at the left edge. Adding the parts to the layout makes them children of the returned
// host, which then owns them.
QWidget* row(std::initializer_list<QWidget*> parts, int spacing) {
    auto* host = new QWidget();
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(UiScale::px(spacing));
    for (QWidget* part : parts)
        layout->addWidget(part);
    layout->addStretch(1);
    return host;
}

// The width is given in design units and scaled here. Callers pass the width of the field below,
// 228 for instance, so that each caption stands over its own field.
QWidget* fixedLabel(const QString& s, double width, const TextStyle& style) {
    QWidget* l = setting_ui::label(s, style);
    l->setFixedWidth(UiScale::px(width));
    return l;
}

// The body section each entry of the list jumps to, in the list's order.
const std::vector<const char*>& sectionNames() {
    // These names are looked up with findChild() in rebuild(), so each must equal the objectName
    // its section builder sets. A name changed on one side alone makes the jump do nothing, as no
    // section is found. The position must also match the entry's position in lName_; the PC list
    // has a seventh entry, the shortcuts, with no section here.
    static const std::vector<const char*> pc{"settingGeneral", "settingChart", "settingOperation",
                                             "settingAudio",   "settingCache", "settingDisplay"};
    // Operation and audio are left out because body() adds those two sections on PC only. The
    // indices therefore differ: cache is 4 on PC and 2 here.
    static const std::vector<const char*> other{"settingGeneral", "settingChart", "settingCache",
                                                "settingDisplay"};
    return PlatformData::isPC() ? pc : other;
}

}  // namespace

// A row's position is its identity: optionValues_, optionGroups(), changeIndex, kPlayWarn and the
// settingOption object names all use it. Inserting or reordering rows means changing those numbers
// too.
const std::array<SettingOption, 15>& SettingPannel::optionTable() {
    // The fields in order are group title, switch title, setting key, background, overlay and its
    // dark variant, the position of the switch that swaps the background, the swapped background
    // and its dark variant, and whether a press rebuilds the panel. For example, row 2 names 3 as
    // its changeIndex, so turning on inverseRedGreen replaces colorBg.png with colorSwap.png in
    // the countdown's preview.
    static const std::array<SettingOption, 15> table{{
        {"kLineSetting", "Phone_ChartFlashDot", "showFlashingPoint", "img/kLine/kLineBg.png",
         "img/kLine/flashPoint.png", nullptr, -1, nullptr, nullptr, true},
        {nullptr, "showCross", "showCurLine", nullptr, "img/kLine/showKLine.png", nullptr, -1,
         nullptr, nullptr, true},
        {nullptr, "showCountdown", "ShowCountdown", "img/kLine/colorBg.png",
         "img/kLine/countdown.png", nullptr, 3, "img/kLine/colorSwap.png", nullptr, true},
        {nullptr, "inverseRedGreen", "inverColor", nullptr, nullptr, nullptr, -1, nullptr, nullptr,
         true},
        {"auxiliaryDataSetting", "showTradeLight", "showLongShort", "img/kLine/dataBg.png",
         "img/kLine/showTradeLight.png", "img/kLine/showTradeLightD.png", 5,
         "img/kLine/showTickPanel.png", "img/kLine/showTickPanelD.png", true},
        {nullptr, "showTickPanel", "detail", nullptr, nullptr, nullptr, -1, nullptr, nullptr, true},
        {"orderSetting", "showTradePoint", "showTradePoint", "img/kLine/orderBg.png",
         "img/kLine/showTradePoint.png", "img/kLine/showTradePointD.png", -1, nullptr, nullptr,
         true},
        {nullptr, "showTradeConfirmation", "tradeConfirmation", "img/kLine/orderBg.png",
         "img/kLine/tradeConfirmation.png", "img/kLine/tradeConfirmationD.png", -1, nullptr,
         nullptr, true},
        {"chartSetting", "showGrid", "showGrid", nullptr, "img/kLine/showGrid.png",
         "img/kLine/showGridD.png", -1, nullptr, nullptr, true},
        {nullptr, "showSelectBorder", "showSelected", "img/kLine/chartBg.png",
         "img/kLine/showSelect.png", nullptr, -1, nullptr, nullptr, true},
        {"bottomSetting", "showBottomQuote", "showBottomQuote", "img/kLine/bottomBg.png", nullptr,
         nullptr, 10, "img/kLine/showBottomQuote.png", "img/kLine/showBottomQuoteD.png", true},
        {nullptr, "showKlineInfo", "shhowKlineInfo", nullptr, "img/kLine/klineInfo.png",
         "img/kLine/klineInfoD.png", -1, nullptr, nullptr, true},
        {nullptr, "playWarnSound", "showPlayWarn", nullptr, nullptr, nullptr, -1, nullptr, nullptr,
         false},
        {nullptr, "futures_tips_115", "fuAutoSure", nullptr, nullptr, nullptr, -1, nullptr, nullptr,
         false},
        {nullptr, "sameDrawTool", "sharingAllKLine", nullptr, nullptr, nullptr, -1, nullptr,
         nullptr, false},
    }};
    return table;
}

// Each inner list shares one preview and one block of switches. Its first position decides the
// group's title, and its order is the paint order of the preview, so the row that brings the
// background has to come first. Positions 0 to 11 occur once each; 12 to 14 have no preview and
// are placed by optionWidget() and audioWidget().
const std::vector<std::vector<int>>& SettingPannel::optionGroups() {
    static const std::vector<std::vector<int>> groups{{0, 1}, {2, 3, 11}, {4, 5}, {6},
                                                      {7},    {8, 9},     {10}};
    return groups;
}

// The members have to be filled before the rebuild() at the end, since the section builders read
// them and not the settings table. The stored values are read only here, so a setting changed
// elsewhere while the dialog is open does not move these members.
SettingPannel::SettingPannel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("settingPannel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    initState();
    languageCall();
    const std::array<SettingOption, 15>& options = optionTable();
    // optionValues_ runs parallel to optionTable(): slot i holds the state of row i.
    for (std::size_t i = 0; i < options.size(); ++i)
        optionValues_[i] = boolOf(options[i].setting);
    skinIndex_ = static_cast<int>(intOf("skin"));
    languageIndex_ = static_cast<int>(intOf("language"));
    iFps_ = static_cast<int>(intOf("fps"));
    iSelKScale_ = static_cast<int>(intOf("scaleType"));
    quoteIndex_ = static_cast<int>(intOf("quoteInterval2"));
    // The scale is kept in UserDefault and not in the settings table, so it does not go through
    // intOf(). Without a stored value it is 0, which the list shows as 100%.
    scaleIndex_ = static_cast<int>(UserDefault::GetIntForKey("globalScale", 0));
    futuIndex_ = static_cast<int>(intOf("futuColseTypeN"));
    // Must come before rebuild(), because audioWidget() fills its field from deviceList_ and
    // strDeviceName_.
    startGetDevice();
    initBottomToTopAnim();
    // A new warning sound changes which controls audioWidget() offers, so the content is made
    // again.
    addNotify(topics::kWarnMusicChange, [this] { rebuild(); });
    addNotify(topics::kThemeMode, [this] { rebuild(); });
    // The window's pop-ups close on this (Escape among others): the dialog closes as its × does,
    // while it is the centre's panel (not once it is fading out under another one).
    addNotify(topics::kClosePanel, [this](bool) {
        if (CenterPanel::shows(this)) post(topics::kShowSetting, false);
    });
    rebuild();
}

// A widget can be shown more than once, so keys_ is requested only while it is still empty. It is
// taken on showing and not in the constructor, so the first rebuild() runs without it and skips
// its focus step.
void SettingPannel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    if (!keys_) keys_ = CenterPanel::takeEscape(this);
}

SettingPannel::~SettingPannel() {
    // Leaving the dialog with the shortcut tab open writes the table.
    if (shortcut_) shortcut_->release();
}

// Refills the names that are kept as members. The order of lName_ is a contract: selectEntry()
// uses an entry's index both for sectionNames() and for the comparison with kShortcutEntry.
// Clearing first keeps a repeated call from appending a second set of entries.
void SettingPannel::languageCall() {
    lName_.clear();
    const std::vector<const char*> keys =
        PlatformData::isPC()
            ? std::vector<const char*>{"common", "chartT",  "recordTitle_2_1", "audio",
                                       "cache",  "display", "shortCut"}
            : std::vector<const char*>{"common", "chartT", "cache", "display"};
    for (const char* key : keys)
        lName_.push_back(text(key));
    quoteNames_ = {text("QuoteInterval_0"), "1s", "2s"};
    skinNames_ = {text("Phone_DayPattern"), text("Phone_nightPattern")};
}

// Replaces the whole content with one built from the current members. The order matters: scroll
// position, focus and the shortcut panel are read from the old tree first, then the new tree is
// built and swapped in, and only then are focus and scroll position restored. Callers set their
// members beforehand.
void SettingPannel::rebuild() {
    // A position that is already pending wins over the current one. On the first build, and when
    // coming from the shortcut tab, scroll_ is null and nothing is remembered, so the new body
    // starts at the top.
    if (scroll_ && !pendingScroll_) pendingScroll_ = scroll_->verticalScrollBar()->value();
    // The shortcut tab has just been left: its panel is still there but is no longer wanted. It
    // must be released now, because shortcut_ is cleared below and the destructor would not find
    // it.
    if (shortcut_ && !bShowShortcut_) shortcut_->release();
    QWidget* previous = content_;
    // A control of the content replaced here (the list a tap scrolled) may hold the keys.
    QPointer<QWidget> focused = window()->focusWidget();
    // True when the keys were in the old content or nowhere. If another widget of the window has
    // the focus, it stays there. This has to be worked out before the shortcut panel is detached,
    // since a control inside that panel would no longer count as part of the old content.
    const bool keysInside = !focused || (previous && previous->isAncestorOf(focused));
    QPointer<ShortcutPanel> keptShortcut = bShowShortcut_ ? shortcut_ : nullptr;
    // Taken out of the old tree so that it is not destroyed with it. The same panel then goes into
    // the new box, so a rebuild caused by a theme change, for example, does not discard what is
    // open in the tab.
    if (keptShortcut) keptShortcut->setParent(nullptr);

    auto* frame = new PanelGround(this, PanelGround::Edge::outline);
    frame->setObjectName("settingGround");
    auto* outer = new QHBoxLayout(frame);
    outer->setContentsMargins(0, UiScale::px(20), 0, UiScale::px(20));
    outer->setSpacing(0);
    outer->addStretch(1);
    QWidget* list = leftPanel();
    outer->addWidget(list, 0, Qt::AlignTop);
    outer->addSpacing(UiScale::px(24));

    auto* box = new QWidget();
    box->setObjectName("settingBody");
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    QColor boxColor = SkinMgr::PrimaryBg();
    // 153 of 255 is 60 percent opacity, so the ground behind the body shows through.
    boxColor.setAlpha(153);
    palette.setColor(QPalette::Window, boxColor);
    box->setPalette(palette);
    box->setFixedWidth(UiScale::px(kBodyWidth));
    // As tall as the centre area gives room for, up to the largest body.
    box->setMaximumHeight(UiScale::px(kMaxBodyHeight));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (bShowShortcut_) {
        if (!keptShortcut) keptShortcut = new ShortcutPanel();
        shortcut_ = keptShortcut;
        // The scroll area belongs to the tree being replaced. Clearing the pointer keeps the next
        // rebuild() from reading its scroll bar, and it tells selectEntry() that no list is on
        // screen.
        scroll_ = nullptr;
        boxLayout->addWidget(shortcut_);
    } else {
        shortcut_ = nullptr;
        boxLayout->addWidget(body());
    }
    outer->addWidget(box);
    outer->addSpacing(UiScale::px(18));

    auto* close = new TapBox(QStringLiteral("✕"),
                             {.hover = SkinMgr::PrimaryBg(),
                              .textColor = SkinMgr::iconDefault(),
                              .radius = 4,
                              .fontSize = 16},
                             [] { post(topics::kShowSetting, false); });
    close->setObjectName("settingClose");
    close->setFixedSize(UiScale::px(24), UiScale::px(24));
    outer->addWidget(close, 0, Qt::AlignTop);
    outer->addStretch(1);

    swapContent(this, previous, createAnimation(frame));
    content_ = previous;
    // The old content goes after this event, and the keys would go with it.
    if (keysInside && keys_) {
        // Only a control that moved along with the kept shortcut panel can be found in the new
        // content. It gets its focus back; in the other cases keys_ takes it, so that the dialog
        // goes on receiving keys.
        if (focused && content_->isAncestorOf(focused))
            focused->setFocus(Qt::OtherFocusReason);
        else
            keys_->setFocus(Qt::OtherFocusReason);
    }
    if (scroll_ && (pendingScroll_ || pendingSection_)) {
        QScrollArea* area = scroll_;
        // The new body has not been through a layout pass yet, so its children have no usable
        // positions. Sizing the widget and activating its layout by hand gives the sections the
        // coordinates read below.
        area->widget()->adjustSize();
        if (QLayout* sections = area->widget()->layout()) sections->activate();
        // A chosen section starts where it was laid out, whatever heights its rows came to.
        if (pendingSection_) {
            // Maps the section's top edge into the scrolled widget, which is the scroll value that
            // puts it at the top of the view. It replaces the position saved above; if no section
            // has that name, the saved position stays.
            if (auto* section = area->widget()->findChild<QWidget*>(*pendingSection_))
                pendingScroll_ = section->mapTo(area->widget(), QPoint(0, 0)).y();
        }
        const int value =
            std::min(pendingScroll_.value_or(0), std::max(0, area->widget()->height()));
        // setValue() clamps to the bar's range, and a fresh bar still has its default range, so
        // the range must be set first. With a content height of 1400, for instance, a remembered
        // position of 600 would otherwise be cut to the default maximum.
        area->verticalScrollBar()->setRange(0, std::max(0, area->widget()->height()));
        area->verticalScrollBar()->setValue(value);
        // Shown, the body takes the view's width and its rows may wrap: the section is placed
        // again once the view has laid it out.
        if (pendingSection_) {
            QPointer<QScrollArea> shown = area;
            // The name is copied into the callback because pendingSection_ is reset before the
            // callback runs. Another rebuild may have replaced the scroll area by then, so the
            // pointer is checked and the section looked up afresh.
            engine::singleShot(0, area, [shown, name = *pendingSection_] {
                QWidget* body = shown ? shown->widget() : nullptr;
                QWidget* section = body ? body->findChild<QWidget*>(name) : nullptr;
                if (section)
                    shown->verticalScrollBar()->setValue(section->mapTo(body, QPoint(0, 0)).y());
            });
        }
    }
    // Both requests hold for one rebuild. Were they left set, the next switch press would jump
    // back to the old place instead of keeping the position the user has scrolled to.
    pendingScroll_.reset();
    pendingSection_.reset();
    update();
}

QWidget* SettingPannel::leftPanel() {
    auto* host = new QWidget();
    host->setObjectName("settingList");
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(setting_ui::label(text("setting"), Font::Font_MaxSize_BoldWeight()));
    column->addSpacing(UiScale::px(16));
    const bool tall = window()->height() - 180 > kMaxBodyHeight;
    // 56 holds the Chinese names; the longest of another language ("Operation") sets the width.
    const QFontMetrics metrics(Font::LightFont_DefaultSize_NormalWeight().font());
    int nameWidth = UiScale::px(56);
    for (const auto& name : lName_)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name) + UiScale::px(2));
    for (int i = 0; i < static_cast<int>(lName_.size()); ++i) {
        // With enough height the entries 1 to 4 are dropped from the list; on PC general, display
        // and the shortcuts remain. The loop skips them rather than renumbering, so an entry still
        // passes its original index to selectEntry().
        if (tall && i >= 1 && i <= 4) continue;
        const bool current = i == tabIndex_;
        auto* entry = new TapWidget([this, i] { selectEntry(i); });
        entry->setObjectName(QStringLiteral("settingEntry%1").arg(i));
        entry->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(UiScale::px(8));
        // Each entry has a marker and only the current one fills it. The empty ones hold the same
        // width, so the names stay aligned when the selection moves.
        auto* marker = new QWidget();
        marker->setFixedSize(UiScale::px(2), UiScale::px(10));
        marker->setAutoFillBackground(current);
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(kHighlight));
        marker->setPalette(palette);
        line->addWidget(marker);
        TextStyle style = Font::LightFont_DefaultSize_NormalWeight();
        if (current) style.color = QColor::fromRgba(kHighlight);
        QWidget* name = setting_ui::label(lName_[static_cast<std::size_t>(i)], style);
        name->setFixedWidth(nameWidth);
        line->addWidget(name);
        column->addWidget(entry);
        column->addSpacing(UiScale::px(20));
    }
    column->addStretch(1);
    return host;
}

// Handles a tap in the list. The shortcut entry swaps the body for the shortcut panel; the others
// ask rebuild() to scroll to their section through pendingSection_.
void SettingPannel::selectEntry(int i) {
    tabIndex_ = i;
    if (PlatformData::isPC() && i == kShortcutEntry) {
        bShowShortcut_ = true;
        rebuild();
        return;
    }
    // Read before bShowShortcut_ is cleared, as it asks what is on screen now. A jump is requested
    // only from a visible list; on the way back from the shortcuts the body opens at its top.
    const bool listShown = !bShowShortcut_ && scroll_;
    bShowShortcut_ = false;
    // sectionNames() is shorter than the PC list, so the bound is checked before indexing.
    if (listShown && i >= 0 && i < static_cast<int>(sectionNames().size()))
        pendingSection_ = QString::fromLatin1(sectionNames()[static_cast<std::size_t>(i)]);
    rebuild();
}

// The order of the sections on screen is the order of these calls and should follow
// sectionNames(). The banner sits between general and chart without an entry of its own.
QWidget* SettingPannel::body() {
    auto* area = new QScrollArea();
    area->setObjectName("settingScroll");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    auto* sections = new QWidget();
    sections->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(universalWidget());
    column->addWidget(adWidget());
    column->addWidget(optionWidget());
    if (PlatformData::isPC()) {
        column->addWidget(operationWidget());
        column->addWidget(audioWidget());
    }
    column->addWidget(cacheWidget());
    column->addWidget(displalyWidget());
    column->addStretch(1);
    area->setWidget(sections);
    // rebuild() needs the area after the swap to restore the position, so it is kept in a member
    // until the next build replaces it.
    scroll_ = area;
    return area;
}

// ---- General and banner

QWidget* SettingPannel::universalWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingGeneral");
    QVBoxLayout* column = setting_ui::section(host, text("Universal"), false);
    const TextStyle& light = Font::LightFont_DefaultSize_NormalWeight();
    column->addWidget(row(
        {fixedLabel(text("Language"), 228, light), fixedLabel(text("Frequency"), 228, light)}, 24));
    column->addSpacing(UiScale::px(8));
    // The position in this list is the number stored by chooseLanguage(), so the order must not
    // change. The pictures set below follow the same order, one for each language.
    const std::vector<QString> languages{"English", "简体中文", "繁體中文"};
    // Clamped for display only: a stored value of 5 would show the last language instead of
    // indexing past the list, while languageIndex_ itself stays 5.
    const int language = std::clamp(languageIndex_, 0, 2);
    auto* languageField =
        new ChoiceField(languages[static_cast<std::size_t>(language)], languages, 228,
                        text("changeLanguage"), [this](int i) { chooseLanguage(i); });
    languageField->setObjectName("settingLanguage");
    languageField->setPictures(
        {"img/timeZone/Newyork.png", "img/timeZone/Beijing.png", "img/timeZone/Beijing.png"});
    const int quote = std::clamp(quoteIndex_, 0, 2);
    auto* quoteField =
        new ChoiceField(quoteNames_[static_cast<std::size_t>(quote)], quoteNames_, 228,
                        text("changeFrequency"), [this](int i) { chooseQuoteInterval(i); });
    quoteField->setObjectName("settingQuote");
    column->addWidget(row({languageField, quoteField}, 24));
    column->addSpacing(UiScale::px(8));
    column->addWidget(row(
        {fixedLabel(text("Skin"), 228, light), fixedLabel(text("globalScale"), 228, light)}, 24));
    column->addSpacing(UiScale::px(8));
    const int skin = std::clamp(skinIndex_, 0, 1);
    auto* skinField = new ChoiceField(skinNames_[static_cast<std::size_t>(skin)], skinNames_, 228,
                                      text("changeTheme"), [this](int i) { chooseSkin(i); });
    skinField->setObjectName("settingSkin");
    const std::vector<QString> scales{"100%", "150%", "200%"};
    const int scale = std::clamp(scaleIndex_, 0, 2);
    auto* scaleField = new ChoiceField(scales[static_cast<std::size_t>(scale)], scales, 228,
                                       text("globalScaleTip"), [this](int i) { chooseScale(i); });
    scaleField->setObjectName("settingScale");
    column->addWidget(row({skinField, scaleField}, 24));
    return host;
}

void SettingPannel::chooseLanguage(int i) {
    languageIndex_ = i;
    LogUtils::i("settings: language " + std::to_string(i));
    SettingData::GetInstance().language.setValue(static_cast<std::int64_t>(i));
    rebuild();
}

void SettingPannel::chooseQuoteInterval(int i) {
    quoteIndex_ = i;
    SettingData::GetInstance().quoteInterval2.setValue(static_cast<std::int64_t>(i));
    rebuild();
}

// Unlike its neighbours, this does not call rebuild() itself. The dialog is drawn anew when
// topics::kThemeMode arrives, for which the constructor registers.
void SettingPannel::chooseSkin(int i) {
    skinIndex_ = i;
    LogUtils::i("settings: skin " + std::to_string(i));
    SettingData::GetInstance().skin.setValue(static_cast<std::int64_t>(i));
}

// A new scale takes effect with a restart, so nothing is stored until the user agrees. Cancelling
// leaves both the member and the stored value as they were.
void SettingPannel::chooseScale(int i) {
    DialogRequest request{
        .message = text("globalScaleTip1"), .strOK = text("ok"), .strCancel = text("cancel")};
    QPointer<SettingPannel> self(this);
    GlobalDialogs::ShowDialog(this, std::move(request))
        .then([self, i](const engine::Result<std::optional<bool>>& answer) {
            // Only an explicit yes goes on. An error, an empty answer and a no all end here.
            if (!answer.ok() || answer.value() != std::optional<bool>(true)) return;
            // The dialog's answer may come after the panel is gone. Only the member update depends
            // on the panel; the choice is stored in either case.
            if (self) self->scaleIndex_ = i;
            UserDefault::SetIntForKey("globalScale", i);
            LogUtils::i("settings: global scale " + std::to_string(i) + ", restarting");
            const TargetPlatform& platform = TargetPlatform::GetInstance();
            // On macOS the user is told to restart and the program keeps running. On the other
            // desktop systems the settings are saved first and the restart follows when that has
            // finished, whatever its result.
            if (platform.isMacOS()) {
                GlobalDialogs::ShowInfo(Own().restartToApply().toStdString());
                return;
            }
            if (!platform.isDesktop()) return;
            // The desktop systems other than macOS restart at once, as Windows does.
            SettingData::GetInstance().saveToLocal().then(
                [](const engine::Result<bool>&) { GlobalStartup::restart(); });
        });
}

QWidget* SettingPannel::adWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingBanner");
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(UiScale::px(24), UiScale::px(16), UiScale::px(24), 0);
    const std::string url = Config::GetInstance().getString("Banner2");
    // Without a picture address the block keeps only its margin.
    if (url.empty()) return host;
    // The target address is read at the tap and not when the banner is built, so the tap follows
    // the configuration of that moment. An empty address makes the tap do nothing.
    auto* picture = new TapWidget([] {
        const std::string target = Config::GetInstance().getString("Banner2Opt");
        if (!target.empty()) engine::leaveUnawaited(GlobalProcesses::launchURL(target), "banner");
    });
    // 48 is the left and right margin of 24 each, so the picture fills the rest of the body's
    // width.
    auto* image = new MyCachedNetworkImage(url, {.width = kBodyWidth - 48}, picture);
    // The picture covers its parent entirely. Letting mouse events pass through it is what allows
    // the TapWidget underneath to receive the tap.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size hint may be empty or invalid at this point; the lower bound of 1 by 1 keeps the
    // fixed size valid.
    picture->setFixedSize(image->sizeHint().expandedTo(QSize(1, 1)));
    column->addWidget(picture);
    return host;
}

// ---- Chart window

QWidget* SettingPannel::optionWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingChart");
    QVBoxLayout* column = setting_ui::section(host, text("chartWindow"), false);
    const std::vector<std::vector<int>>& groups = optionGroups();
    for (std::size_t g = 0; g < groups.size(); ++g)
        column->addWidget(opItemAndImg(static_cast<int>(g), g == 0));
    const std::array<SettingOption, 15>& options = optionTable();
    auto* alone = new QWidget();
    auto* aloneRow = new QHBoxLayout(alone);
    aloneRow->setContentsMargins(0, 0, 0, 0);
    aloneRow->setSpacing(UiScale::px(40));
    // Positions from 12 on belong to no group and stand in one row without a preview.
    for (int i = 12; i < static_cast<int>(options.size()); ++i) {
        // audioWidget() places this switch, using the same slot of optionValues_. The string_view
        // makes this a comparison of the text; two plain char pointers would be compared by
        // address.
        if (std::string_view(options[static_cast<std::size_t>(i)].opTitle) == "playWarnSound")
            continue;
        QWidget* box = setting_ui::checkRow(text(options[static_cast<std::size_t>(i)].opTitle),
                                            optionValues_[static_cast<std::size_t>(i)],
                                            [this, i](bool v) { pressSwitch(i, v); });
        box->setObjectName(QStringLiteral("settingOption%1").arg(i));
        box->setFixedWidth(UiScale::px(220));
        aloneRow->addWidget(box);
    }
    aloneRow->addStretch(1);
    column->addWidget(alone);
    column->addWidget(futuCloseWidget());
    return host;
}

// Builds one group: the preview on the left, its switches on the right. Title and separator come
// from the group's first row, so a group whose first row has no groupTitle, such as {2, 3, 11},
// reads as a continuation of the one above it.
QWidget* SettingPannel::opItemAndImg(int group, bool first) {
    const std::vector<int>& items = optionGroups()[static_cast<std::size_t>(group)];
    const SettingOption& head = optionTable()[static_cast<std::size_t>(items.front())];
    auto* host = new QWidget();
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, UiScale::px(14));
    column->setSpacing(0);
    // The very first group needs no separator, as the section's heading stands directly above it.
    if (head.groupTitle && !first) {
        column->addWidget(setting_ui::line());
        column->addSpacing(UiScale::px(14));
    }
    auto* line = new QHBoxLayout();
    line->setSpacing(UiScale::px(8));
    line->addWidget(preview(items), 0, Qt::AlignTop);
    auto* checks = new QVBoxLayout();
    checks->setSpacing(UiScale::px(6));
    if (head.groupTitle) {
        QWidget* title =
            setting_ui::label(text(head.groupTitle), Font::Font_SmallSize_NormalWeight());
        title->setContentsMargins(UiScale::px(20), 0, 0, UiScale::px(10));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        checks->addWidget(title);
    }
    for (int position : items) {
        QWidget* box =
            setting_ui::checkRow(text(optionTable()[static_cast<std::size_t>(position)].opTitle),
                                 optionValues_[static_cast<std::size_t>(position)],
                                 [this, position](bool v) { pressSwitch(position, v); });
        box->setObjectName(QStringLiteral("settingOption%1").arg(position));
        checks->addWidget(box);
    }
    checks->addStretch(1);
    line->addLayout(checks, 1);
    column->addLayout(line);
    return host;
}

// The stacked preview layers of a group: the background that the switches choose and the
// overlay of each switch that is on.
class OptionPreview : public QWidget {
  public:
    // Takes the picture names in paint order, later ones covering earlier ones. The choice of
    // pictures is fixed at construction, so a changed switch needs a new preview, which rebuild()
    // provides.
    explicit OptionPreview(std::vector<std::string> pictures) : pictures_(std::move(pictures)) {
        setFixedSize(UiScale::px(232), UiScale::px(125));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moving the frame in by half a pixel puts the one-pixel pen wholly inside the widget,
        // where it is neither cut off nor smeared over two rows.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(SkinMgr::OutLine(), 1));
        p.setBrush(SkinMgr::Panel());
        p.drawRoundedRect(frame, 8, 8);
        for (const std::string& name : pictures_) {
            const QPixmap picture = ImageMgr::pixmap(name);
            // A picture that could not be loaded is left out, and the other layers are still
            // drawn.
            if (picture.isNull()) continue;
            // Fits the picture into the widget without distorting it and centres what is left
            // over. At a scale of 1, a square picture in the 232 by 125 view becomes 125 by 125
            // and starts at x = 53, y = 0.
            const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
            const QRect at(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                           fitted);
            p.drawPixmap(at, picture);
        }
    }

  private:
    std::vector<std::string> pictures_;
};

QWidget* SettingPannel::preview(const std::vector<int>& items) {
    const std::array<SettingOption, 15>& options = optionTable();
    const bool dark = darkSkin();
    std::vector<std::string> pictures;
    for (int position : items) {
        const SettingOption& o = options[static_cast<std::size_t>(position)];
        // The swapping switch can be another row or the row itself. Row 10 names itself: with
        // showBottomQuote on, its preview shows showBottomQuote.png, otherwise bottomBg.png. A
        // changeIndex of -1 means that the background never changes.
        const bool changed = o.changeIndex >= 0 && o.changeBg &&
                             optionValues_[static_cast<std::size_t>(o.changeIndex)];
        if (changed)
            pictures.emplace_back(dark && o.changeBgD ? o.changeBgD : o.changeBg);
        else if (o.bg)
            pictures.emplace_back(o.bg);
        // The overlay is added after the background of the same row and therefore lies on top of
        // it. A row without pictures, such as row 3, adds nothing here and acts only through
        // another row's changeIndex.
        if (optionValues_[static_cast<std::size_t>(position)] && o.addPic)
            pictures.emplace_back(dark && o.addPicD ? o.addPicD : o.addPic);
    }
    auto* view = new OptionPreview(std::move(pictures));
    view->setObjectName("settingPreview");
    return view;
}

// Shared by every switch of the table, including the one in the audio section. The setting and
// optionValues_ are both updated before the rebuild, because preview() and the check rows read
// only optionValues_.
void SettingPannel::pressSwitch(int position, bool value) {
    const SettingOption& o = optionTable()[static_cast<std::size_t>(position)];
    LogUtils::i(std::string("settings: ") + o.setting + (value ? " on" : " off"));
    item(o.setting).setValue(value);
    optionValues_[static_cast<std::size_t>(position)] = value;
    // Rows 0 to 11 ask for a rebuild, as they belong to groups whose previews may change. Rows 12
    // to 14 appear in no preview and leave the content standing.
    if (o.rebuilds) rebuild();
}

QWidget* SettingPannel::futuCloseWidget() {
    auto* host = new QWidget();
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, UiScale::px(16), 0, UiScale::px(16));
    QWidget* line = setting_ui::choiceRow(
        text("futuresCalculation"),
        {QStringLiteral("昨结"), text("quoteHstClose"), text("quoteOpen1")}, futuIndex_,
        [this](int i) { changeFutuClose(i); }, true, text("futuCloseTip"));
    line->setObjectName("settingFutuClose");
    column->addWidget(line);
    return host;
}

void SettingPannel::changeFutuClose(int i) {
    futuIndex_ = i;
    SettingData::GetInstance().futuColseTypeN.setValue(static_cast<std::int64_t>(i));
    rebuild();
}

// ---- Operation, display and cache

QWidget* SettingPannel::operationWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingOperation");
    QVBoxLayout* column = setting_ui::section(host, text("recordTitle_2_1"), true);
    column->addWidget(setting_ui::choiceRow(text("setting_0"),
                                            {text("setting_1"), text("setting_2")}, iSelKScale_,
                                            [this](int v) { chooseWheel(v); }));
    return host;
}

// The index of the pressed choice is stored as it is, so the order of the two texts in
// operationWidget() fixes the meaning of the stored number.
void SettingPannel::chooseWheel(int v) {
    iSelKScale_ = v;
    LogUtils::i("settings: wheel mode " + std::to_string(v));
    SettingData::GetInstance().scaleType.setValue(static_cast<std::int64_t>(v));
    rebuild();
}

QWidget* SettingPannel::displalyWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingDisplay");
    QVBoxLayout* column = setting_ui::section(host, text("display"), true);
    if (TargetPlatform::GetInstance().isWindows()) {
        // The switch's state arrives asynchronously, so the row sits in a slot of its own. When
        // the answer comes, only the slot's contents are exchanged and the rest of the dialog
        // keeps its place.
        auto* slot = new QWidget();
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, UiScale::px(10));
        // "开" stands as current until the plug-in answers.
        slotLayout->addWidget(setting_ui::choiceRow(
            text("setting_7"), {text("close3"), text("open")}, 1,
            [this](int v) { setAccelerate(v == 1); }, false));
        column->addWidget(slot);
        // A rebuild can remove the slot before the answer arrives. The guard turns null then and
        // the callback leaves at once; slotLayout belongs to the slot, so the same check covers
        // it.
        QPointer<QWidget> guard(slot);
        window_size::readRegBool().then(
            [guard, slotLayout, this](const engine::Result<std::optional<bool>>& answer) {
                if (!guard) return;
                // Both a failed read and an answer without a value are shown as off.
                const bool on = answer.ok() && answer.value().value_or(false);
                // takeAt() hands the layout item to the caller and leaves its widget alive, so
                // both have to be deleted here, the widget first while the item can still name it.
                QLayoutItem* old = slotLayout->takeAt(0);
                if (old) {
                    delete old->widget();
                    delete old;
                }
                slotLayout->addWidget(setting_ui::choiceRow(
                    text("setting_7"), {text("close3"), text("open")}, on ? 1 : 0,
                    [this](int v) { setAccelerate(v == 1); }, false));
            });
    }
    column->addWidget(setting_ui::choiceRow(
        text("setting_3"), {text("setting_4"), text("setting_5"), text("setting_6")}, iFps_,
        [this](int v) { chooseFps(v); }));
    return host;
}

// Stores the choice outside the settings table, then offers a restart. The panel may be closed
// during the write; in that case neither the question nor the rebuild happens.
void SettingPannel::setAccelerate(bool on) {
    QPointer<SettingPannel> self(this);
    window_size::writeRegBool(on).then([self](const engine::Result<bool>&) {
        if (!self) return;
        DialogRequest request{
            .message = text("relaunchTip"), .strOK = text("ok"), .strCancel = text("cancel")};
        GlobalDialogs::ShowDialog(self, std::move(request))
            .then([](const engine::Result<std::optional<bool>>& answer) {
                if (answer.ok() && answer.value() == std::optional<bool>(true))
                    GlobalStartup::restart();
            });
        // This stands outside the answer's handler and does not depend on what the user decides
        // about the restart. The new content reads the stored state again through readRegBool().
        self->rebuild();
    });
}

// The choices 0 and 1 are stored at once, while 2, the high frame rate, is stored only after the
// user accepts the warning about power use. On a refusal iFps_ keeps its former value and no
// rebuild is needed.
void SettingPannel::chooseFps(int v) {
    if (v != 2) {
        iFps_ = v;
        SettingData::GetInstance().fps.setValue(static_cast<std::int64_t>(v));
        rebuild();
        return;
    }
    DialogRequest request{
        .message = QStringLiteral(
            "开启高帧率模式可能会加快设备耗电，性能较低的设备可能会出现卡顿，确定开启？"),
        .strOK = text("ok"),
        .strCancel = text("cancel")};
    QPointer<SettingPannel> self(this);
    GlobalDialogs::ShowDialog(this, std::move(request))
        .then([self](const engine::Result<std::optional<bool>>& answer) {
            if (!self || !answer.ok() || answer.value() != std::optional<bool>(true)) return;
            self->iFps_ = 2;
            SettingData::GetInstance().fps.setValue(static_cast<std::int64_t>(2));
            self->rebuild();
        });
}

QWidget* SettingPannel::cacheWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingCache");
    QVBoxLayout* column = setting_ui::section(host, text("cache"), true);
    auto* button = new ChoiceButton(text("clearCache"), false, [this] { clearCache(); });
    button->setObjectName("settingClearCache");
    button->setFixedSize(UiScale::px(84), UiScale::px(32));
    auto* line = new QWidget();
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        setting_ui::label(text("clearCacheLabel"), Font::Font_DefaultSize_NormalWeight()));
    layout->addStretch(1);
    layout->addWidget(button);
    column->addWidget(line);
    return host;
}

void SettingPannel::clearCache() {
    // Nothing is deleted before the user agrees: the downloads take time to come back.
    DialogRequest request{.message = text("clearCacheLabel") + QStringLiteral("，") +
                                     text("clearCache") + QStringLiteral("？"),
                          .strOK = text("ok"),
                          .strCancel = text("cancel")};
    GlobalDialogs::ShowDialog(this, std::move(request))
        .then([](const engine::Result<std::optional<bool>>& answer) {
            // The callbacks from here on capture nothing of the panel, so clearing goes on and
            // reports its outcome even if the dialog is closed in the meantime. An error or an
            // empty answer counts as a refusal.
            if (!answer.ok() || answer.value() != std::optional<bool>(true)) return;
            // Set back as soon as the user agrees, whether or not every folder can be deleted
            // afterwards.
            SettingData::GetInstance().closeConfirmation.setValue(false);
            // A large history cache takes a while: deleted on a worker, told when done.
            LocalCache::clearCache([](const std::vector<LocalCache::Failure>& failed) {
                if (!failed.empty()) {
                    // The folders by their names below the writable directory; the paths and
                    // the system's reasons are in the log.
                    std::string names;
                    // Each name goes on a line of its own: folders "a" and "b" give a break, a, a
                    // break, b. A failure without a folder name adds no line but still leads to
                    // the warning, since that depends on the list and not on the names.
                    for (const LocalCache::Failure& failure : failed)
                        if (!failure.folder.empty()) names += "\n" + failure.folder;
                    GlobalDialogs::ShowWarning(
                        intl::formatText(text("cacheNotCleared"), {QString::fromStdString(names)})
                            .toStdString());
                    return;
                }
                LogUtils::i("settings: the cache folders were cleared");
                GlobalDialogs::ShowInfo(text("cacheCleared").toStdString());
            });
        });
}

// ---- Audio

void SettingPannel::startGetDevice() {
    SoundMgr& sound = SoundMgr::GetInstance();
    if (sound.devices().empty()) return;
    const std::string stored = SettingData::GetInstance().devices.get();
    std::optional<Device> chosen;
    for (const Device& device : sound.devices()) {
        deviceList_.push_back(device);
        // The first device with the stored id wins should the id occur twice. The loop runs on
        // regardless, because it also has to fill deviceList_.
        if (device.id == stored && !chosen) chosen = device;
    }
    // The stored device is not present, so the first one is used. This is not written to the
    // settings: the user's own choice stays stored and is found again once that device is back.
    if (!chosen) chosen = deviceList_.front();
    strDeviceName_ = QString::fromStdString(chosen->name);
    sound.setDevice(*chosen);
}

QWidget* SettingPannel::audioWidget() {
    auto* host = new QWidget();
    host->setObjectName("settingAudio");
    QVBoxLayout* column = setting_ui::section(host, text("audio"), true);
    auto* line = new QWidget();
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(UiScale::px(8));
    // The position of playWarnSound in optionTable(). It indexes optionValues_ and is passed to
    // pressSwitch(), so it has to move along with that row.
    constexpr int kPlayWarn = 12;
    QWidget* check = setting_ui::checkRow(text("playWarnSound"), optionValues_[kPlayWarn],
                                          [this](bool v) { pressSwitch(kPlayWarn, v); });
    check->setObjectName("settingPlayWarn");
    layout->addWidget(check);
    const std::string path = SettingData::GetInstance().warnMusicPath.get();
    // Without a file of the user's own there is one button to pick a file; with one, its name and
    // a button for the sound panel appear instead. The kWarnMusicChange notification rebuilds the
    // dialog and so switches between the two.
    if (path.empty()) {
        auto* custom =
            new TapBox(text("drawCustomize"),
                       {.textColor = SkinMgr::TipFont(), .radius = 4, .fontSize = 12, .padding = 6},
                       [this] { CustomWarnMusic::SelectFile(this); });
        custom->setObjectName("settingCustomSound");
        custom->setFixedHeight(UiScale::px(20));
        custom->setMinimumWidth(UiScale::px(48));
        layout->addWidget(custom);
    } else {
        QWidget* name =
            fixedLabel(CustomWarnMusic::fileName(path), 50, Font::Orange_SmallSize_NormalWeight());
        layout->addWidget(name);
        auto* open = new TapBox(
            QStringLiteral("♪"),
            {.hover = SkinMgr::PrimaryBg(), .textColor = SkinMgr::LightFont(), .fontSize = 14},
            [this] { CustomWarnMusic::open(this); });
        open->setObjectName("settingSoundPanel");
        open->setFixedSize(UiScale::px(20), UiScale::px(20));
        layout->addWidget(open);
    }
    layout->addStretch(1);
    layout->addWidget(
        setting_ui::label(text("audioOutput"), Font::Font_DefaultSize_NormalWeight()));
    std::vector<QString> names;
    // The names keep the order of deviceList_, because the field reports the chosen position and
    // that position is used as the index into the list. Devices with equal names therefore remain
    // distinct.
    for (const Device& device : deviceList_)
        names.push_back(QString::fromStdString(device.name));
    // Without an output device the field says so rather than showing an empty name and menu.
    const QString shown = deviceList_.empty() ? text("noAudioOutput") : strDeviceName_;
    auto* field = new ChoiceField(shown, names, 180, text("changeOutput"), [this](int i) {
        if (i >= 0 && i < static_cast<int>(deviceList_.size()))
            chooseDevice(deviceList_[static_cast<std::size_t>(i)]);
    });
    field->setObjectName("settingDevice");
    layout->addWidget(field);
    column->addWidget(line);
    return host;
}

// Applies the device at once, then stores its id, by which startGetDevice() finds it the next
// time. The name serves display only. The reference points into deviceList_, which rebuild()
// leaves untouched.
void SettingPannel::chooseDevice(const Device& device) {
    SoundMgr::GetInstance().setDevice(device);
    strDeviceName_ = QString::fromStdString(device.name);
    SettingData::GetInstance().devices.setValue(device.id);
    rebuild();
}

}  // namespace quillon
