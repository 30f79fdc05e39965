#include "app/UI/Indicator/indicator_tap_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {

IndicatorTapBox::IndicatorTapBox(QSize size, Paint paint, std::function<void()> onTap,
                                 QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)), onTap_(std::move(onTap)) {
    setFixedSize(size);
    setAttribute(Qt::WA_Hover);
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

void IndicatorTapBox::paintEvent(QPaintEvent*) {
    if (!paint_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p, QRectF(rect()), underMouse());
}

void IndicatorTapBox::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
}

void IndicatorTapBox::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(event, rect()) && onTap_) onTap_();
}

IndicatorTapBox* indicatorGlyphButton(char32_t glyph, QSize box, std::function<void()> onTap,
                                      QWidget* parent) {
    return new IndicatorTapBox(
        box,
        [glyph](QPainter& p, const QRectF& r, bool) {
            const double size = 16 * GlobalStartup::sGlobalScale();
            IconGlyphs::paint(p, glyph, QRectF(r.left(), r.center().y() - size / 2, size, size),
                              SkinMgr::LightFont());
        },
        std::move(onTap), parent);
}

}  // namespace quillon
