/*
 * Makes the small parts the calendar's screens are built from: self-painted boxes, labels,
 * buttons, flags, lines and the bell. CalendarBox is the base of the interactive ones and leaves
 * its look and its click to the functions it is given. Sizes passed in are base sizes and are
 * scaled here, so callers must not scale them first. Flags are handed to the shared CalendarFlags,
 * which fills in their pictures.
 */
#include "app/PCUI/calendar/calendar_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_flags.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"

namespace quillon {

// The hand cursor appears only when there is a click to run; a box without one serves as a plain
// painted area.
CalendarBox::CalendarBox(Paint paint, Click click, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)), click_(std::move(click)) {
    setAttribute(Qt::WA_Hover, true);
    if (click_) setCursor(Qt::PointingHandCursor);
}

void CalendarBox::paintEvent(QPaintEvent*) {
    if (!paint_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paint_(painter, rect(), hovered_);
}

void CalendarBox::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Stored before the callback and the repaint, so both see the new hover state.
    hovered_ = true;
    if (onHover_) onHover_(true);
    update();
}

void CalendarBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    if (onHover_) onHover_(false);
    update();
}

void CalendarBox::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a left release inside the box: pressing and then dragging out before letting go
    // cancels it.
    if (!click_ || event->button() != Qt::LeftButton ||
        !rect().contains(event->position().toPoint()))
        return;
    // The handler may rebuild the screen that holds this box.
    const auto click = click_;
    // Both points are read before the handler starts, and no member is touched after it returns.
    click(event->globalPosition().toPoint(), event->position().toPoint());
}

QFont calendarFont(double size, bool bold) {
    QFont font(Font::DEFAULT_FONT_NAME());
    // Qt accepts only pixel sizes above zero, so a tiny scaled size is raised to 1.
    font.setPixelSize(std::max(1, UiScale::px(size)));
    if (bold) font.setWeight(QFont::Bold);
    return font;
}

QLabel* calendarText(const QString& text, QColor color, double size, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(calendarFont(size, bold));
    QPalette palette = label->palette();
    // QLabel draws its text in the WindowText role.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

CalendarBox* calendarButton(const QString& text, QColor color, std::function<void()> onTap,
                            QColor border, QColor fill, QWidget* parent) {
    auto* box = new CalendarBox(
        [text, color, border, fill](QPainter& p, const QRect& r, bool) {
            // Moved in by half a pixel so the one-pixel border lies on whole pixels: a box 40 wide
            // is framed from 0.5 to 39.5.
            const QRectF frame = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
            // A colour with zero alpha means none, so the transparent defaults draw neither border
            // nor fill.
            p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
            p.setBrush(fill.alpha() ? QBrush(fill) : Qt::NoBrush);
            p.drawRoundedRect(frame, UiScale::pxF(4), UiScale::pxF(4));
            p.setPen(color);
            // The factor is divided out because calendarFont applies it again.
            p.setFont(calendarFont(Font::DEFAULT_FONT_SIZE() / UiScale::factor()));
            p.drawText(r, Qt::AlignCenter, text);
        },
        [onTap = std::move(onTap)](const QPoint&, const QPoint&) {
            if (onTap) onTap();
        },
        parent);
    box->setAccessibleName(text);
    return box;
}

QWidget* calendarFlag(const QString& flagUrl, double width, double height, QWidget* parent) {
    const auto placeholder = [] {
        auto* box = new CalendarBox([](QPainter& p, const QRect& r, bool) {
            p.setPen(Qt::NoPen);
            p.setBrush(SkinMgr::MinorBg());
            p.drawRoundedRect(QRectF(r), 2, 2);
        });
        box->setObjectName("calendarFlagPlaceholder");
        return box;
    };
    auto* flag = new CalendarFlag(flagPictureAddress(flagUrl),
                                  {.fit = BoxFit::contain, .width = width, .height = height},
                                  placeholder(), parent);
    flag->setObjectName("calendarFlag");
    // Taps go to the row or chip that holds the flag.
    flag->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Comes last because a picture already held is shown during this call, when the flag must be
    // fully set up.
    CalendarFlags::GetInstance().attach(flag);
    return flag;
}

void drawCalendarBell(QPainter& p, int height, const QColor& color) {
    const double side = UiScale::pxF(14);
    // Centred in the row's height: at scale 1 a row of 30 puts the bell 8 from the top.
    const QRectF box(0, (height - side) / 2, side, side);
    QPixmap bell = ImageMgr::pixmap("img/remLock01.png");
    if (bell.isNull()) return;
    {
        // Painting detaches this pixmap from any other that shares its data, so only this copy is
        // tinted. The inner block ends the painter before the bell is drawn.
        QPainter tint(&bell);
        // Keeps the picture's transparency and replaces its colour, so only the bell's shape is
        // tinted.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(bell.rect(), color);
    }
    // The smoothing hint is undone afterwards, leaving the caller's painter as it was.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawPixmap(box, bell, QRectF(bell.rect()));
    p.restore();
}

// Gives a path without a host, with the country name put in unchanged.
QString calendarFlagUrl(const QString& country) {
    return QStringLiteral("/assets/img/commons/flag/%1.png").arg(country);
}

// Fixes only the thickness, at one unscaled pixel; the length comes from the layout or the caller,
// as with the holiday cell's divider.
QWidget* calendarLine(QWidget* parent, bool vertical) {
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SkinMgr::Line());
    line->setPalette(palette);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

}  // namespace quillon
