#include "app/UI/Login/area_code_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/account_form_rules.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {

AreaCodeField::AreaCodeField(std::function<void()> onPress, QWidget* parent)
    : QWidget(parent), _onPress(std::move(onPress)) {
    setObjectName(QStringLiteral("areaField"));
    setFixedSize(UiScale::size(50, 32));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(UiScale::px(2));
    _label = loginText({}, Font::FONT_SIZE_14(), SkinMgr::Orange());
    row->addWidget(_label);
    row->addWidget(new LoginGlyphButton(LoginGlyph::DropDown, 12));
    row->addStretch();
}

void AreaCodeField::setArea(const AreaItem& area) {
    _label->setText(QStringLiteral("+%1").arg(area.iPhoneCode));
    QFont font = _label->font();
    font.setPixelSize(static_cast<int>(AccountFormRules::areaLabelFontSize(area.iPhoneCode)));
    _label->setFont(font);
}

QString AreaCodeField::labelText() const {
    return _label->text();
}

double AreaCodeField::labelFontSize() const {
    return _label->font().pixelSize();
}

void AreaCodeField::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (_onPress) _onPress();
    if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
}

}  // namespace quillon
