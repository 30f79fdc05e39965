/*
 * Builds the pop-up for one notice. open gives the dialog route a builder, which calls
 * singleContainer to choose between the full notice panel and the small "no data" box.
 */
#include "app/PCUI/notices/notify_item_pop.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/DataBase/news/notify_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/notify_panel.h"
#include "app/generated/l10n.h"

namespace quillon {

engine::Future<QVariant> NotifyItemPop::open(QWidget* context, const std::string& id) {
    // The id is captured by value, so the builder does not depend on the caller's string still
    // existing when it runs.
    return DialogRoute::show(context, [id] { return singleContainer(id); },
                             {.barrierDismissible = true, .barrierColor = Qt::transparent});
}

QWidget* NotifyItemPop::singleContainer(const std::string& id) {
    const UserNewsInfo* news = UserNewsMgr::getInstance().getUserNews(id);
    // The parse result serves only as a test here; the panel is given just the id. The null check
    // comes first because the content is read through the pointer.
    if (!news || !Notify::parse(news->content)) return nullContent();
    return new NotifyPanel(id);
}

QWidget* NotifyItemPop::nullContent() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("notifyItemEmpty"));
    box->setFixedSize(UiScale::px(360), UiScale::px(50));
    auto* layout = new QVBoxLayout(box);
    // Without margins the label fills the whole box, so its text is centred in it.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text =
        styledLabel(S().noData(), Font::Font_DefaultSize_NormalWeight(), Font::DEFAULT_FONT_SIZE());
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return BasePageState::singleBg(box, {.color = SkinMgr::Panel()});
}

}  // namespace quillon
