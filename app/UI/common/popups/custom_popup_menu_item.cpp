/*
 * Builds one tappable menu row and, on a tap, pops the modal route around it with the row's value.
 * The constructor sets font and text colour on the item itself, wraps the child in a padded row
 * and gives that row to an ink surface, which reports taps to handleTap().
 */
#include "app/UI/common/popups/custom_popup_menu_item.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/routes/modal_route.h"

namespace quillon {

CustomPopupMenuItem::CustomPopupMenuItem(QVariant value, QWidget* child, Options options,
                                         QWidget* parent)
    : QWidget(parent), _value(std::move(value)), _options(options), _child(child) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The menu's text style, inherited by children that set none of their own.
    TextStyle style{Font::DEFAULT_FONT_NAME(), UiScale::pxF(16), 400, SkinMgr::Font()};
    setFont(style.font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, style.color);
    setPalette(palette);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_NoSystemBackground);
    auto* row = new QHBoxLayout(content);
    const QMargins& p = _options.padding;
    row->setContentsMargins(UiScale::margins(p.left(), p.top(), p.right(), p.bottom()));
    row->setSpacing(0);
    if (_child) row->addWidget(_child, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch takes the spare width, so the child keeps its own size at the start of the row.
    row->addStretch();

    InkResponse::Config config;
    config.onTap = [this] { handleTap(); };
    config.hoverColor = SkinMgr::MinorBg();
    config.mouseCursor = [](InkCursorStates) { return Qt::PointingHandCursor; };
    _ink = new MyInkWell(content, config);
    _ink->setAccessibleName(_child ? _child->accessibleName() : QString());
    // A minimum rather than a fixed height, so a taller child can enlarge the entry.
    setMinimumHeight(UiScale::px(_options.height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_ink);
}

void CustomPopupMenuItem::handleTap() {
    ModalRoute* route = ModalRoute::of(this);
    // pop() is not told which route is meant, so an entry whose route is no longer current must
    // not call it.
    if (route == nullptr || !route->isCurrent() || route->navigator() == nullptr) return;
    route->navigator()->pop(_value);
}

}  // namespace quillon
