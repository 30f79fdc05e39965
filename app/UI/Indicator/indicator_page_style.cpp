/*
 * Supplies scaled sizes and ready-coloured widgets to the indicator pages. The widgets come back
 * without a parent, so the caller's layout or parent has to take them over.
 */
#include "app/UI/Indicator/indicator_page_style.h"

#include <QLabel>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n.h"

namespace quillon::indicator_style {

int px(double v) {
    return static_cast<int>(std::lround(v * GlobalStartup::sGlobalScale()));
}

QLabel* label(const QString& text, const TextStyle& style) {
    auto* l = new QLabel(text);
    l->setFont(style.font());
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, style.color);
    l->setPalette(palette);
    return l;
}

QWidget* line(bool vertical) {
    auto* w = new QWidget;
    // Only the thickness is fixed, at one unscaled pixel; the layout sets the length.
    if (vertical)
        w->setFixedWidth(1);
    else
        w->setFixedHeight(1);
    // Without this a plain child widget does not paint its palette's window colour, and the
    // divider would not show.
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, SkinMgr::Line());
    w->setPalette(palette);
    return w;
}

QString groupHeading(IndicatorUIType group) {
    switch (group) {
        case IndicatorUIType::IndicatorUIType_Enjoy:
            return S().messageByName("indicator_tips_2");
        case IndicatorUIType::IndicatorUIType_Main:
            return S().messageByName("indicator_tips_0");
        case IndicatorUIType::IndicatorUIType_Vice:
            break;
    }
    return S().messageByName("indicator_tips_1");
}

}  // namespace quillon::indicator_style
