#include "app/PCUI/trading/trading_look.h"

#include <QWidget>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/controls/base_control.h"

namespace quillon {

void tradingLook(QWidget& root, bool withFont) {
    root.setPalette(BaseControl::getThemeData(SkinMgr::s_iSkinIndex()).palette());
    if (withFont) root.setFont(Font::Font_SmallSize_NormalWeight().font());
}

}  // namespace quillon
