/*
 * Builds the common look of the application: the theme of a skin and its Qt palette, the framed
 * panel with an optional title bar, and the search field. The theme depends only on the skin index
 * passed in and the fonts, while the panel and the field read the current skin's colours as they
 * are built. The field joins the two, taking its text colours from the skin and its selection
 * colour from the theme. It reports outwards in two ways: text changes go to the owner's callback,
 * and Escape is posted as a notification.
 */
#include "app/UI/common/controls/base_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

QColor argb(QRgb value) {
    // fromRgba keeps the alpha byte; the plain QColor constructor for a QRgb would ignore it and
    // make a translucent value such as 0x99FEE3D1 opaque.
    return QColor::fromRgba(value);
}

ColorScheme darkScheme() {
    // Designated initialisers must follow the order in which ColorScheme declares its fields, so a
    // field added or moved there has to be matched here and in lightScheme.
    return {.dark = true,
            .primary = argb(0xFFBB86FC),
            .primaryVariant = argb(0xFF3700B3),
            .secondary = argb(0xFF03DAC6),
            .secondaryVariant = argb(0xFF03DAC6),
            .background = argb(0xFF121212),
            .surface = argb(0xFF121212),
            .error = argb(0xFFCF6679),
            .onPrimary = Qt::black,
            .onSecondary = Qt::black,
            .onSurface = argb(0xFF374357),
            .onBackground = Qt::white,
            .onError = Qt::black};
}

ColorScheme lightScheme() {
    return {.dark = false,
            .primary = argb(0xFF6200EE),
            .primaryVariant = argb(0xFF3700B3),
            .secondary = argb(0xFF03DAC6),
            .secondaryVariant = argb(0xFF018786),
            .background = Qt::white,
            .surface = Qt::white,
            .error = argb(0xFFB00020),
            .onPrimary = Qt::white,
            .onSecondary = Qt::black,
            .onSurface = Qt::black,
            .onBackground = Qt::black,
            .onError = Qt::white};
}

// The title bar, the optional line and the child, in a column.
QWidget* titledContent(QWidget* child, const SingleBgOptions& o) {
    auto* column = new QWidget;
    // Adding widgets to these layouts reparents them, so the child and the title widget end up
    // owned by the column's widget tree and the caller must not delete them separately.
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    auto* title = MyTextStyle::label(o.title, Font::Font_BigSize_BoldWeight());
    title->setObjectName(QStringLiteral("singleBgTitle"));
    // The title takes all the spare width, which pushes the title widget to the right end of the
    // row.
    rowLayout->addWidget(title, 1, Qt::AlignVCenter);
    if (o.titleWidget) rowLayout->addWidget(o.titleWidget, 0, Qt::AlignVCenter);
    // The row is 36 high and the title is centred in it: the vertical padding would leave the
    // big bold title 12 of its 20 pixels and cut its descenders, so only the horizontal one
    // applies.
    const QMarginsF padding(o.titlePadding.left(), 0, o.titlePadding.right(), 0);
    layout->addWidget(new MyContainer(
        {.key = QStringLiteral("singleBgTitleBar"), .padding = padding, .height = 36}, row));
    if (o.bShowTitleLine) {
        // One device-independent pixel, whatever the scale.
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("singleBgTitleLine"));
        line->setFixedHeight(1);
        // A plain QWidget does not fill its background by default. With this flag it fills itself
        // with the Window role of its palette, so the line's colour is set there.
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, SkinMgr::Line());
        line->setPalette(palette);
        layout->addWidget(line);
    }
    // The child gets the height left under the title bar. Without a child the column holds just
    // the bar and, if asked for, the line.
    if (child) layout->addWidget(child, 1);
    return column;
}

}  // namespace

QPalette ThemeData::palette() const {
    // setColor without a colour group sets the active, inactive and disabled groups together, so
    // disabled text gets the same colour as enabled text from this palette.
    QPalette p;
    const QColor text = dark ? argb(0xFFD9D9D9) : argb(0xFF1B1D26);
    p.setColor(QPalette::Window, canvasColor);
    p.setColor(QPalette::Base, cardColor);
    p.setColor(QPalette::AlternateBase, backgroundColor);
    p.setColor(QPalette::Button, cardColor);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, textSelectionColor);
    // The selection colour is pale in both skins: the selected text stays dark on it.
    p.setColor(QPalette::HighlightedText, argb(0xFF1B1D26));
    // Links in the accent, not the platform's blue; tooltips on the skin's panel colour.
    p.setColor(QPalette::Link, argb(0xFFFE7241));
    p.setColor(QPalette::LinkVisited, argb(0xFFFE7241));
    p.setColor(QPalette::ToolTipBase, dark ? argb(0xFF19212E) : Qt::white);
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

ThemeData BaseControl::getThemeData(int skinIndex) {
    ThemeData theme;
    theme.fontFamily = Font::DEFAULT_FONT_NAME();
    theme.buttonTextStyle = MyTextStyle{.fontSize = Font::DEFAULT_FONT_SIZE(), .fontWeight = 400};
    theme.cursorColor = argb(0xFFFE7241);
    theme.selectionHandleColor = argb(0xFFFE7241);
    if (skinIndex == 1) {
        theme.dark = true;
        theme.primaryColor = theme.backgroundColor = theme.canvasColor = argb(0xFF141923);
        theme.cardColor = argb(0xFF1C2538);
        theme.colorScheme = darkScheme();
        theme.textSelectionColor = argb(0xFFFEE3D1);
    } else {
        theme.primaryColor = theme.canvasColor = theme.cardColor = Qt::white;
        theme.backgroundColor = argb(0xFFFFFFFF);
        theme.colorScheme = lightScheme();
        // The alpha 0x99 is 153 of 255, so this selection colour is 60 percent opaque and mixes
        // with what lies under it; the dark skin uses the same tint fully opaque.
        theme.textSelectionColor = argb(0x99FEE3D1);
    }
    return theme;
}

QPalette BaseControl::inputPalette(QPalette palette) {
    // The palette comes in by value, so the caller's own is untouched and the result must be set
    // on the widget. Roles not named here, the highlight among them, pass through unchanged. The
    // transparent base lets the surrounding box show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, SkinMgr::Font());
    palette.setColor(QPalette::PlaceholderText, SkinMgr::TipFont());
    return palette;
}

MyContainer* BaseControl::singleBg(QWidget* child, SingleBgOptions options) {
    // An empty title means no title bar at all: the child is framed directly, and the title line,
    // title padding and title widget options have no effect. A title widget passed without a title
    // is not placed anywhere and remains the caller's.
    QWidget* content = options.title.isEmpty() ? child : titledContent(child, options);
    // Both shadows fall 4 straight down and differ in colour and blur radius.
    const BoxShadow shadow =
        options.isBigShadow
            ? BoxShadow{SkinMgr::shadowB(), {0, 4}, double(SkinMgr::shadowBBlurRadius())}
            : BoxShadow{SkinMgr::shadowS(), {0, 4}, double(SkinMgr::shadowSBlurRadius())};
    return new MyContainer(
        {.key = QStringLiteral("singleBg"),
         .decoration = BoxDecoration{.color = options.color.value_or(SkinMgr::Panel()),
                                     .border = BorderSide{SkinMgr::MinorBg(), 1},
                                     .borderRadius = options.fRadius,
                                     .boxShadow = shadow},
         .width = options.width,
         .height = options.height},
        content);
}

SearchInput::SearchInput(std::function<void(const QString&)> onChanged, SearchInputOptions options,
                         QWidget* parent)
    : MyContainer({.key = QStringLiteral("singleSearchInput"),
                   .alignment = Qt::AlignVCenter,
                   .decoration = BoxDecoration{.color =
                                                   [] {
                                                       // setAlphaF changes the colour in place and returns
                                                       // nothing, so a lambda called on the spot is used to
                                                       // get the quarter-opaque colour into the
                                                       // initialiser.
                                                       QColor c = SkinMgr::Bg();
                                                       c.setAlphaF(0.25f);
                                                       return c;
                                                   }(),
                                               .border = BorderSide{SkinMgr::DisableFont(), 1},
                                               .borderRadius = 4},
                   .height = 32,
                   .margin = QMarginsF(12, 8, 12, 8)},
                  nullptr, parent),
      autofocus_(options.autofocus) {
    // The base was built with a null child because the row can only be put together here; setChild
    // hands it over at the end, once it is filled.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(UiScale::px(12), 0, 0, 0);
    layout->setSpacing(UiScale::px(4));
    layout->addWidget(new MyIcon(kSearchGlyph, SkinMgr::TipFont(), 14));
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("searchField"));
    // The container already draws the border, so the line edit's own frame would double it.
    field_->setFrame(false);
    // The limit also applies to text set by code: QLineEdit cuts anything longer to 20 characters.
    field_->setMaxLength(kMaxLength);
    field_->setFont(
        MyTextStyle{.color = SkinMgr::Font(), .fontSize = Font::DEFAULT_FONT_SIZE()}.font());
    // Only an absent text falls back to the localised hint; an empty string counts as given and
    // shows none.
    field_->setPlaceholderText(options.text.value_or(S().codeNameJianpin()));
    QPalette palette = BaseControl::inputPalette(field_->palette());
    palette.setColor(QPalette::Highlight,
                     BaseControl::getThemeData(SkinMgr::s_iSkinIndex()).textSelectionColor);
    field_->setPalette(palette);
    field_->setContextMenuPolicy(Qt::DefaultContextMenu);
    layout->addWidget(field_, 1);
    // textChanged fires for setText as well as for typing, so an owner that sets the text through
    // field() gets its own callback too. With the field as context, the connection ends when the
    // field is destroyed.
    QObject::connect(field_, &QLineEdit::textChanged, field_,
                     [onChanged = std::move(onChanged)](const QString& text) {
                         // Calling an empty std::function throws, so an owner may pass none.
                         if (onChanged) onChanged(text);
                     });
    // Escape closes the open pop-up panels, the one holding this field among them.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), field_);
    // The shortcut works only while the field itself has focus. The default window-wide context
    // would catch Escape elsewhere in the window and could clash with another Escape shortcut
    // there.
    escape->setContext(Qt::WidgetShortcut);
    QObject::connect(escape, &QShortcut::activated, field_,
                     [] { post(topics::kClosePanel, false); });
    setChild(row);
}

void SearchInput::showEvent(QShowEvent* event) {
    MyContainer::showEvent(event);
    // Focus is requested at each show rather than once in the constructor, so a field that is
    // hidden and shown again gets it back. The QPointer becomes null if the line edit has been
    // destroyed, hence the second test.
    if (autofocus_ && field_) field_->setFocus(Qt::OtherFocusReason);
}

SearchInput* BaseControl::singleSearchInput(std::function<void(const QString&)> onChanged,
                                            SearchInputOptions options) {
    // The field is created without a parent, so the caller has to place it in a widget tree or
    // delete it.
    return new SearchInput(std::move(onChanged), std::move(options));
}

QWidget* BaseControl::toolTip(QWidget* child) {
    return GlobalDialogs::getCommonTooltipTheme(child);
}

}  // namespace quillon
