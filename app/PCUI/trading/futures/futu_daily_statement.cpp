/*
 * Shows the settlement text held by FuturesManager in a popup and sends the user's confirmation.
 * showFutuDailyStatement checks the open flag and the login status, then pushes
 * FutuDailyStatementDay, whose singleContainer builds the panel. The panel listens to
 * kShowSettlementInfo: true makes it read the text again, false ends the loading notice and pops
 * the page. The flag in FuturesCache is set by the panel's constructor and cleared by its
 * destructor, so it follows the life of the panel and not that of the popup object.
 */
#include "app/PCUI/trading/futures/futu_daily_statement.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {

FutuDailyStatementDayPanel::FutuDailyStatementDayPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuDailyStatement");
    FuturesCache::GetInstance().setInDailyStatementByDay = true;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::margins(16, 10, 16, 20));
    column->setSpacing(UiScale::px(10));
    view_ = new QPlainTextEdit(this);
    view_->setObjectName("futuStatementText");
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text lies on the page's own background, painted in full: a view left to the window's
    // card colour let the screen below show through it.
    QPalette page = view_->palette();
    page.setColor(QPalette::Base, SkinMgr::Panel());
    page.setColor(QPalette::Window, SkinMgr::Panel());
    view_->setPalette(page);
    view_->viewport()->setAutoFillBackground(true);
    setPalette(page);
    setAutoFillBackground(true);
    column->addWidget(view_, 1);
    QLabel* noData = styledLabel(S().noData(), Font::LightFont_DefaultSize_NormalWeight(), this);
    noData->setAlignment(Qt::AlignCenter);
    noData_ = noData;
    // Both widgets have stretch 1 and updateUI shows one of them at a time, so the visible one
    // fills the space above the button.
    column->addWidget(noData_, 1);
    auto* confirm = new TapBox(
        S().ok(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 3, .fontSize = 16},
        [this] { settlementInfoConfirm(); }, this);
    confirm->setObjectName("futuStatementConfirm");
    confirm->setFixedHeight(UiScale::px(40));
    column->addWidget(confirm);
    // Subscribed after view_ and noData_ exist, because updateUI uses both without a null check.
    statement_ = observe(topics::kShowSettlementInfo, [this](bool show) { updateUI(show); });
    // Shows whatever text the manager already holds, without waiting for the next notice.
    updateUI(true);
}

FutuDailyStatementDayPanel::~FutuDailyStatementDayPanel() {
    // Until this runs, showFutuDailyStatement returns at once and opens no second statement.
    FuturesCache::GetInstance().setInDailyStatementByDay = false;
}

QString FutuDailyStatementDayPanel::shownText() const {
    return view_->toPlainText();
}

void FutuDailyStatementDayPanel::updateUI(bool show) {
    if (!show) {
        // Comes before the navigator test, so the notice raised by settlementInfoConfirm goes away
        // even when there is no page to pop.
        GlobalDialogs::HideLoading();
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
            navigator->pop();
        return;
    }
    const QString text = QString::fromStdString(FuturesManager::GetInstance().settlementContent());
    view_->setPlainText(text);
    view_->setVisible(!text.isEmpty());
    noData_->setVisible(text.isEmpty());
}

// Leaves the panel open: the page is popped later, when kShowSettlementInfo brings false to
// updateUI.
void FutuDailyStatementDayPanel::settlementInfoConfirm() {
    GlobalDialogs::ShowLoadingTime(Own().futuresSettling().toStdString());
    FuturesManager::GetInstance().settlementInfoConfirm2();
}

FutuDailyStatementDay::FutuDailyStatementDay()
    : PopupPanel({.settings = QStringLiteral("FutuDailyStatementDay")}) {}

QWidget* FutuDailyStatementDay::singleContainer(QWidget* context) {
    auto* panel = new FutuDailyStatementDayPanel;
    const QSize window = context->window() ? context->window()->size() : QSize(800, 700);
    // Plain pixels, not scaled ones, and fixed when the panel is built: the 800 by 700 fallback
    // gives 740 by 600.
    panel->setFixedSize(window.width() - 60, window.height() - 100);
    return BaseControl::singleBg(panel, {.bShowTitleLine = false});
}

void showFutuDailyStatement(QWidget* context) {
    if (!context || FuturesCache::GetInstance().setInDailyStatementByDay) return;
    if (FuturesManager::GetInstance().futuresLoginStatus != FuturesLoginStatus::FAccountOLogIn)
        return;
    if (Navigator* navigator = Navigator::of(context))
        navigator->push(std::make_unique<FutuDailyStatementDay>());
}

}  // namespace quillon
