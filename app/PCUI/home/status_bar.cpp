#include "app/PCUI/home/status_bar.h"

#include <QPainter>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName("statusBar");
    setFixedHeight(UiScale::px(kHeight));
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SkinMgr::Panel());
}

}  // namespace quillon
