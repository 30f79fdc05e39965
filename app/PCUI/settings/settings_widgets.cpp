/*
 * Builds and paints the pop-up choice menu, the field that opens it, the tappable choice buttons
 * and the row builders of the settings sections. A left tap on a field builds a menu from its
 * choices; a tapped menu row takes the menu down and calls back with its position. Fields and
 * buttons get their current choice at construction and don't change it on a tap, so the owner has
 * to build them again to show a new one. Sizes are kept unscaled and pass through UiScale where
 * widgets are sized or painted.
 */
#include "app/PCUI/settings/settings_widgets.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/popups/my_tool_tip.h"

namespace quillon {

namespace {

// Shared by plain menu rows, the field and the choice buttons. openBelow also uses it as the drop
// from the field's top, so the menu starts at the field's lower edge.
constexpr double kRowHeight = 32;
// Menu rows with a picture: the picture 30 high.
constexpr double kPictureRowHeight = 40;
// Centred in a 40 high row, this leaves 5 above and 5 below.
constexpr double kMenuPicture = 30;
// In the 32 high field this leaves 6 above and below.
constexpr double kFieldPicture = 20;
constexpr double kPictureGap = 8;
// The icon font's info mark.
constexpr char32_t kInfoGlyph = 0xE548;

}  // namespace

// One list of pictures makes all rows 40 high, also those that have no picture themselves.
// Pictures match choices by position.
ChoicePopup::ChoicePopup(const std::vector<QString>& choices, double rowWidth,
                         std::function<void(int)> onChoose,
                         const std::vector<std::string>& pictures)
    : rowWidth_(rowWidth), rowHeight_(pictures.empty() ? kRowHeight : kPictureRowHeight) {
    setObjectName("settingChoiceMenu");
    auto* ground = new PanelGround(this, PanelGround::Edge::rounded);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ground);
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        // The picture list may be shorter than the choices: with 3 choices and 2 pictures the
        // third row gets an empty name and is drawn as plain text.
        const std::string picture = at < pictures.size() ? pictures[at] : std::string();
        const double pad = 12;
        // With a picture the row draws no text of its own: the picture, then the name.
        auto* row = new TapBox(
            picture.empty() ? choices[at] : QString(),
            {.hover = SkinMgr::PrimaryBg(),
             .textColor = SkinMgr::Font(),
             .align = Qt::AlignLeft | Qt::AlignVCenter,
             .padding = pad},
            [this, i, onChoose] {
                // The menu is taken down before the callback runs, so the handler doesn't work
                // with this menu still open. The row holds its own copy of the callback.
                removeOverlay();
                if (onChoose) onChoose(i);
            },
            ground);
        row->setObjectName("settingChoiceRow");
        // Set for both kinds of row, since a row with a picture has no text of its own to be found
        // by.
        row->setAccessibleName(choices[at]);
        row->setFixedSize(UiScale::px(rowWidth), UiScale::px(rowHeight_));
        if (!picture.empty()) {
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(UiScale::px(pad), 0, UiScale::px(pad), 0);
            line->setSpacing(UiScale::px(kPictureGap));
            MyImage* image = MyImage::asset(picture, {.height = kMenuPicture});
            image->setObjectName("settingChoicePicture");
            auto* name = new QLabel(choices[at]);
            name->setFont(Font::Font_DefaultSize_NormalWeight().font());
            QPalette palette = name->palette();
            palette.setColor(QPalette::WindowText, SkinMgr::Font());
            name->setPalette(palette);
            for (QWidget* w : {static_cast<QWidget*>(image), static_cast<QWidget*>(name)}) {
                // The picture and the name lie on top of the row; letting the mouse through makes
                // hover and taps over them count for the row.
                w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
                line->addWidget(w);
            }
            line->addStretch(1);
        }
        column->addWidget(row);
        ++rows_;
    }
}

// The position is in window coordinates and already scaled, while the width and height are handed
// to show unscaled. With three plain rows at scale 1.5 the menu starts 48 below the field's top
// and the height passed is 32 * 3 = 96.
void ChoicePopup::openBelow(QWidget* field) {
    QWidget* window = field->window();
    const QPointF at =
        QPointF(field->mapTo(window, QPoint(0, 0))) + QPointF(0, UiScale::pxF(kRowHeight));
    show(window, at, rowWidth_, rowHeight_ * rows_);
}

// The width is also kept unscaled, so that the menu can be given the same one. A field without
// choices still shows its text but has no hand cursor.
ChoiceField::ChoiceField(QString current, std::vector<QString> choices, double width, QString tip,
                         std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent),
      current_(std::move(current)),
      choices_(std::move(choices)),
      width_(width),
      onChoose_(std::move(onChoose)) {
    setFixedSize(UiScale::px(width), UiScale::px(kRowHeight));
    setToolTip(tip);
    // Tests the member, as the parameter was moved from above.
    if (!choices_.empty()) setCursor(Qt::PointingHandCursor);
}

// Affects the field at once and the next menu opened; a menu that is already open keeps the rows
// it was built with.
void ChoiceField::setPictures(std::vector<std::string> pictures) {
    pictures_ = std::move(pictures);
    update();
}

// When the current text is not among the choices, the search ends one past the last: with 3
// choices and 3 pictures the position is 3, which fails the bounds test and gives an empty name.
// Of equal choices the first one counts.
std::string ChoiceField::currentPicture() const {
    const auto it = std::find(choices_.begin(), choices_.end(), current_);
    const auto at = static_cast<std::size_t>(it - choices_.begin());
    return at < pictures_.size() ? pictures_[at] : std::string();
}

ChoicePopup* ChoiceField::openMenu() {
    if (choices_.empty()) return nullptr;
    auto* menu = new ChoicePopup(choices_, width_, onChoose_, pictures_);
    menu->openBelow(this);
    // A menu that did not come up is deleted here, and the caller gets null just as it does
    // without choices.
    if (!menu->isFloating()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void ChoiceField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the thin outline is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(SkinMgr::OutLine(), 0.5));
    p.setBrush(SkinMgr::Panel());
    p.drawRoundedRect(box, 4, 4);
    const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
    p.setFont(style.font());
    // Nothing to choose: the text says why, in the hint colour, and no arrow offers a menu.
    p.setPen(choices_.empty() ? SkinMgr::TipFont() : style.color);
    const double pad = UiScale::pxF(10);
    // The right side gives up two pads to make room for the arrow. At scale 1 the text ends 20
    // before the box's right edge and the arrow spans 18 to 10 before it.
    QRectF textBox = box.adjusted(pad, 0, -pad * 2, 0);
    if (const std::string picture = currentPicture(); ImageMgr::isContain(picture)) {
        const QPixmap flag = ImageMgr::pixmap(picture);
        const double h = UiScale::pxF(kFieldPicture);
        // The width follows the picture's own proportions: 60 by 40 drawn 20 high becomes 30 wide.
        // A pixmap of height 0 takes a square instead of dividing by zero.
        const double w = flag.height() > 0 ? flag.width() * h / flag.height() : h;
        p.drawPixmap(QRectF(textBox.left(), box.center().y() - h / 2, w, h), flag,
                     QRectF(flag.rect()));
        // The text moves right only when a picture was drawn, and the elision below uses the width
        // that remains.
        textBox.setLeft(textBox.left() + w + UiScale::pxF(kPictureGap));
    }
    // A long name (an output device's) ends in an ellipsis before the arrow.
    p.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(current_, Qt::ElideRight, static_cast<int>(textBox.width())));
    if (choices_.empty()) return;
    // The small down arrow at the right end.
    const double ax = box.right() - pad - 8, ay = box.center().y() - 2;
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::TipFont());
    p.drawPolygon(QPolygonF({QPointF(ax, ay), QPointF(ax + 8, ay), QPointF(ax + 4, ay + 4)}));
}

// Acts on release and only inside the field, so dragging off before letting go cancels the tap.
void ChoiceField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openMenu();
}

ChoiceButton::ChoiceButton(QString text, bool current, std::function<void()> onTap,
                           bool hoverLights, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      current_(current),
      hoverLights_(hoverLights),
      onTap_(std::move(onTap)) {
    // Needs text_ to be set already, since the size is measured from it.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize ChoiceButton::sizeHint() const {
    const QFontMetricsF metrics(Font::Font_DefaultSize_NormalWeight().font());
    return {static_cast<int>(metrics.horizontalAdvance(text_) + UiScale::pxF(32)) + 1,
            UiScale::px(kRowHeight)};
}

void ChoiceButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The current choice is lit regardless of the pointer; hover_ is tracked in either case but
    // counts only with hoverLights_.
    const bool lit = current_ || (hoverLights_ && hover_);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(lit ? SkinMgr::Orange() : SkinMgr::TipFont(), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 4, 4);
    p.setFont(Font::Font_DefaultSize_NormalWeight().font());
    p.setPen(lit ? SkinMgr::Orange() : SkinMgr::Font());
    p.drawText(box, Qt::AlignCenter, text_);
}

void ChoiceButton::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void ChoiceButton::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void ChoiceButton::mouseReleaseEvent(QMouseEvent* event) {
    // The current choice calls back as well when tapped; a handler that wants to ignore this must
    // compare for itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

namespace setting_ui {

QWidget* label(const QString& text, const TextStyle& style, QWidget* parent) {
    return styledLabel(text, style, parent);
}

QWidget* line() {
    auto* l = new QWidget();
    l->setFixedHeight(1);
    // A plain widget does not paint its palette's window colour unless this is on, and the line
    // would be invisible.
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, SkinMgr::OutLine());
    l->setPalette(palette);
    return l;
}

// Returns the inner layout, to which the caller adds the section's content. The host must not have
// a layout yet, as a widget takes only one. Unframed sections get 16 above, 16 after the title and
// nothing at the end.
QVBoxLayout* section(QWidget* host, const QString& title, bool framed) {
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (framed) {
        // Goes into the outer column, which has no side margins, so the line runs the full width
        // while the content is inset by 24.
        column->addWidget(line());
        column->addSpacing(UiScale::px(14));
    } else {
        column->addSpacing(UiScale::px(16));
    }
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(UiScale::px(24), 0, UiScale::px(24), framed ? UiScale::px(16) : 0);
    inner->setSpacing(0);
    column->addLayout(inner);
    if (!title.isEmpty()) {
        inner->addWidget(label(title, Font::Font_BigSize_NormalWeight()));
        inner->addSpacing(UiScale::px(framed ? 8 : 16));
    }
    return inner;
}

// `current` is a position in `choices`; a value outside them, such as -1, highlights no button.
// `onChoose` must be callable, as a tap calls it without a test.
QWidget* choiceRow(const QString& title, const std::vector<QString>& choices, int current,
                   const std::function<void(int)>& onChoose, bool hoverLights, const QString& tip) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(UiScale::px(14));
    if (tip.isEmpty()) {
        layout->addWidget(label(title, Font::Font_DefaultSize_NormalWeight()));
    } else {
        // The label and the icon share one widget so that the tip belongs to both and to the gap
        // between them.
        auto* lead = new QWidget();
        auto* leadRow = new QHBoxLayout(lead);
        leadRow->setContentsMargins(0, 0, 0, 0);
        leadRow->setSpacing(UiScale::px(4));
        leadRow->addWidget(label(title, Font::Font_DefaultSize_NormalWeight()));
        leadRow->addWidget(new MyIcon(kInfoGlyph, SkinMgr::LightFont(), 16));
        TextStyle tipText = Font::Font_SmallSize_NormalWeight();
        tipText.color = QColor(255, 255, 255, 200);
        auto* hover = new MyToolTip(tip, lead,
                                    {.alignment = {0, -1},
                                     .decoration = {.color = SkinMgr::tipsBgColor(), .radius = 2},
                                     .textStyle = tipText,
                                     .padding = QMargins(12, 12, 12, 12)},
                                    row);
        hover->setObjectName(QStringLiteral("settingChoiceTip"));
        // Has to follow the adding of the label and icon, since the hint is computed from them.
        hover->setFixedSize(lead->sizeHint());
        layout->addWidget(hover);
    }
    layout->addStretch(1);
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        auto* button = new ChoiceButton(
            choices[static_cast<std::size_t>(i)], i == current, [onChoose, i] { onChoose(i); },
            hoverLights);
        // The numbers start at 0 in each row, so a search by name has to begin at the row and not
        // at the page.
        button->setObjectName(QStringLiteral("settingChoice%1").arg(i));
        layout->addWidget(button);
    }
    return row;
}

QWidget* checkRow(const QString& text, bool value, std::function<void(bool)> onChanged) {
    // The local name hides the label function of this namespace, hence the direct call to
    // styledLabel.
    auto* label = styledLabel(text, Font::Font_DefaultSize_NormalWeight(), nullptr);
    return new RoundCheckBoxAText(value, label, std::move(onChanged));
}

}  // namespace setting_ui

}  // namespace quillon
