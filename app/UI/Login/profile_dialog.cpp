#include "app/UI/Login/profile_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "app/generated/l10n.h"

namespace quillon {

void buildProfileDialog(QWidget* dialog, const QString& title, QWidget* body, double width,
                        double height, std::function<void()> onCancel, std::function<void()> onOk) {
    const S s;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::margins(20, 16, 20, 16));
    column->setSpacing(UiScale::px(10));
    column->addWidget(loginText(title, Font::BIG_FONT_SIZE(), SkinMgr::Font()));
    column->addWidget(body);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(12));
    buttons->addStretch();
    buttons->addWidget(loginButton(s.cancel(), Font::DEFAULT_FONT_SIZE(), SkinMgr::BtnBg(),
                                   SkinMgr::Font(), 72, 32, std::move(onCancel), "cancel"));
    buttons->addWidget(loginButton(s.ok(), Font::DEFAULT_FONT_SIZE(), SkinMgr::Orange(), Qt::white,
                                   72, 32, std::move(onOk), "ok"));
    column->addLayout(buttons);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(BasePageState::singleBg(content, {.height = height, .width = width}));
}

void openCentred(BasePopupPanel* dialog, QWidget* context) {
    const QWidget* window = context->window();
    dialog->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
                 BasePopupPanel::kCenter);
}

}  // namespace quillon
