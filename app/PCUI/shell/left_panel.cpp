#include "app/PCUI/shell/left_panel.h"

#include <QPainter>
#include <array>

#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

// The seven items in display order; the icon number is the position plus one.
constexpr std::array<LeftPanel::Item, 7> kItems = {{
    {"自选", true},
    {"快讯", true},
    {"日历", true},
    {"报价", true},
    {"视频", true},
    {"期货", false},
    {"模拟", false},
}};

constexpr double kItemHeight = 63;

}  // namespace

LeftPanel::LeftPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("leftPanel");
    setFixedWidth(static_cast<int>(std::lround(Width())));
}

double LeftPanel::Width() {
    return kWidth * UiScale::factor();
}

bool LeftPanel::bShowQuoteWall() {
    engine::Engine* current = engine::Engine::current();
    const LeftPanelState* state = current ? current->findSingleton<LeftPanelState>() : nullptr;
    return state && state->bShowQuoteWall;
}

void LeftPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::Panel());
    const double h = UiScale::pxF(kItemHeight);
    const double icon = UiScale::pxF(24);
    const TextStyle& style = Font::LightFont_SmallSize_NormalWeight();
    p.setFont(style.font());
    double topY = UiScale::pxF(8);
    double bottomY = height() - UiScale::pxF(12) - h * 2;
    // Too short for both groups: all items in one column from the top.
    const bool overflow = height() < h * static_cast<double>(kItems.size());
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        double& y = kItems[i].top || overflow ? topY : bottomY;
        const QRectF cell(0, y, width(), h);
        const std::string day = SkinMgr::s_iSkinIndex() != 0 ? "" : "_day";
        const QPixmap picture =
            GlobalDialogs::loadImage("img/left/homeIcon_" + std::to_string(i + 1) + day + ".png");
        const QRectF box((width() - icon) / 2, cell.top() + UiScale::pxF(8), icon, icon);
        if (!picture.isNull()) {
            p.drawPixmap(box, picture, picture.rect());
        } else {
            p.setPen(QPen(style.color, 1));
            p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 3, 3);
        }
        p.setPen(style.color);
        p.drawText(QRectF(0, box.bottom() + 2, width(), cell.bottom() - box.bottom() - 2),
                   Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(kItems[i].label));
        y += h;
    }
}

}  // namespace quillon
