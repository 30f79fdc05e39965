/*
 * Supplies the shell's small building blocks: labels, boxes that react to a tap, painted grounds,
 * tinted pictures, and helpers that swap content or remove a window's frame. TapWidget turns a
 * left press and release into a callback, and TapBox draws a look on top of it. The look's sizes
 * are unscaled and go through UiScale when measured or painted, so measuring and painting must use
 * the same parts.
 */
#include "app/PCUI/shell/shell_widgets.h"

#include <QFontMetrics>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_screens.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_icon.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {

ShellScreens* shellScreens() {
    return engine::PortRegistry::current().optional<ShellScreens>();
}

QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent,
                    std::optional<QColor> color, std::optional<double> fontSize) {
    auto* label = new QLabel(text, parent);
    // Titles and names come from services and users: text, never markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = style.font();
    if (fontSize) font.setPixelSize(UiScale::px(*fontSize));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.value_or(style.color));
    label->setPalette(palette);
    return label;
}

TapWidget::TapWidget(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    // Without a callback this is a plain widget: no hand cursor, and presses go to QWidget's
    // handler, which passes them on to the parent.
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

void TapWidget::mousePressEvent(QMouseEvent* event) {
    if (!onTap_) return QWidget::mousePressEvent(event);
    event->accept();
}

void TapWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

PanelGround::PanelGround(QWidget* parent, Edge edge) : QWidget(parent), edge_(edge) {}

void PanelGround::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (edge_ != Edge::rounded) {
        p.fillRect(rect(), SkinMgr::Panel());
        if (edge_ == Edge::outline) {
            p.setPen(QPen(SkinMgr::OutLine(), 1));
            // The half-pixel inset centres the 1-wide line on the edge pixels; on the bare rect
            // the right and bottom sides would fall outside.
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(SkinMgr::Line(), 1));
    p.setBrush(SkinMgr::Panel());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

QPixmap tintedPicture(const std::string& name, QColor color) {
    QPixmap picture = GlobalDialogs::loadImage(name);
    if (picture.isNull()) return picture;
    QPainter p(&picture);
    // SourceIn takes the colour from the fill and the shape from the picture's alpha, so
    // transparent parts stay transparent. Painting detaches the QPixmap, so other holders of the
    // same picture keep their colours.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(picture.rect(), color);
    return picture;
}

// The host needs a layout, and current must be null or a widget in it. The old widget goes through
// deleteLater(), so the swap may be asked for from one of its own event handlers.
void swapContent(QWidget* host, QWidget*& current, QWidget* next) {
    if (current) {
        // The layout hands back the replaced item, which is ours to delete.
        delete host->layout()->replaceWidget(current, next);
        current->deleteLater();
    } else {
        host->layout()->addWidget(next);
    }
    current = next;
}

void dropSystemFrame(QWidget* inside) {
    // Read now, while the change waits for the event loop, so inside must already sit in its
    // window. The window may be gone by then, hence the QPointer.
    QPointer<QWidget> top = inside->window();
    engine::singleShot(0, inside, [top] {
        if (!top || top->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
        // Qt hides a window whose flags change, so a visible one has to be shown again.
        const bool visible = top->isVisible();
        top->setWindowFlag(Qt::FramelessWindowHint, true);
        if (visible) top->show();
    });
}

TapBox::TapBox(QString text, Look look, std::function<void()> onTap, QWidget* parent)
    : TapWidget(std::move(onTap), parent), text_(std::move(text)), look_(std::move(look)) {
    // Makes Qt repaint on enter and leave, which paintEvent() needs because it picks the fill by
    // underMouse().
    if (look_.hover) setAttribute(Qt::WA_Hover);
}

QFont TapBox::textFont() const {
    QFont font = Font::Font_DefaultSize_NormalWeight().font();
    font.setPixelSize(UiScale::px(look_.fontSize));
    return font;
}

int TapBox::fullWidth() const {
    double width = 2 * UiScale::pxF(look_.padding);
    // The gap of 8 must match the one in paintEvent(). Padding 10 and a glyph of 16 at scale 1
    // give 20 + 16 + 8 = 44 plus the text.
    if (look_.glyph) width += UiScale::pxF(look_.glyphSize) + UiScale::pxF(8);
    return static_cast<int>(std::ceil(width)) + QFontMetrics(textFont()).horizontalAdvance(text_);
}

void TapBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = look_.hover && underMouse() ? *look_.hover : look_.fill;
    if (fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // Capped at half the height: a radius of 20 in a box 24 high becomes 12.
        const double r = std::min(UiScale::pxF(look_.radius), height() / 2.0);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    // A picture replaces glyph and text; if it cannot be loaded, drawing falls through to them.
    if (!look_.picture.empty()) {
        const QPixmap picture = GlobalDialogs::loadImage(look_.picture);
        if (!picture.isNull()) {
            p.drawPixmap(QRectF(rect()), picture, picture.rect());
            return;
        }
    }
    QRectF area =
        QRectF(rect()).adjusted(UiScale::pxF(look_.padding), 0, -UiScale::pxF(look_.padding), 0);
    if (look_.glyph) {
        const double s = UiScale::pxF(look_.glyphSize);
        const QPixmap icon = MyIcon::pixmap(*look_.glyph, look_.glyphColor, s, devicePixelRatioF());
        p.drawPixmap(QRectF(area.left(), (height() - s) / 2, s, s), icon, icon.rect());
        area.setLeft(area.left() + s + UiScale::pxF(8));
    }
    p.setFont(textFont());
    p.setPen(look_.textColor);
    p.drawText(area, (look_.align | Qt::AlignVCenter).toInt(), text_);
}

}  // namespace quillon
