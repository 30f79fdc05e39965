#include "app/PCUI/trading/futures/futu_order_jurisdiction.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/support/customer_pop.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/generated/l10n.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

QString word(const char* key) {
    return S().messageByName(key);
}

// A notice's column: the title (or none) with the close icon at the right.
QVBoxLayout* noticeColumn(BasePopupPanel& notice, QWidget* content, const QString& title) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::margins(20, 12, 12, 20));
    column->setSpacing(UiScale::px(8));
    auto* heading = new QHBoxLayout;
    if (!title.isEmpty())
        heading->addWidget(styledLabel(title, Font::Font_BigSize_BoldWeight(), content));
    heading->addStretch(1);
    auto* close = new TapBox(
        QString::fromUtf8("✕"), {.textColor = SkinMgr::LightFont(), .fontSize = 16},
        [&notice] { notice.hide(); }, content);
    close->setObjectName("futuNoticeClose");
    close->setFixedSize(UiScale::size(28, 28));
    heading->addWidget(close);
    column->addLayout(heading);
    return column;
}

QLabel* noticeLine(const QString& text, QWidget* content, double width) {
    auto* line = styledLabel(text, Font::Font_DefaultSize_NormalWeight(), content);
    line->setWordWrap(true);
    const int w = UiScale::px(width - 32);
    line->setFixedWidth(w);
    line->setMinimumHeight(line->heightForWidth(w));
    return line;
}

TapBox* noticeButton(const QString& text, bool primary, std::function<void()> onTap,
                     QWidget* content) {
    auto* button = new TapBox(text,
                              {.fill = primary ? SkinMgr::Orange() : SkinMgr::PrimaryBg(),
                               .textColor = primary ? QColor(Qt::white) : SkinMgr::Font(),
                               .radius = 4,
                               .fontSize = 14,
                               .padding = 12},
                              std::move(onTap), content);
    const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
    button->setMinimumSize(metrics.horizontalAdvance(text) + UiScale::px(32), UiScale::px(36));
    return button;
}

// The customer-service pop-up over the window the notice floats in.
void openSupport(QWidget* notice) {
    if (QWidget* window = notice->window()) CustomerPop::open(window);
}

template <class Notice>
void finish(Notice& notice, QWidget* content, double width) {
    content->setFixedWidth(UiScale::px(width));
    auto* layout = new QVBoxLayout(&notice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BaseControl::singleBg(content, {.bShowTitleLine = false}));
    notice.initState();
}

}  // namespace

FutuOrderJurisdiction::FutuOrderJurisdiction(bool wide, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), wide_(wide) {
    setObjectName(wide ? "futuOrderJurisdiction2" : "futuOrderJurisdiction");
    auto* content = new QWidget;
    QVBoxLayout* column = noticeColumn(*this, content, {});
    column->addWidget(noticeLine(word("order_jurisdiction_0"), content, kWidth));
    column->addWidget(
        noticeLine(word(wide ? "order_jurisdiction_2" : "order_jurisdiction_1"), content, kWidth));
    column->addSpacing(UiScale::px(16));
    support_ = noticeButton(
        word("support"), true, [this] { openSupport(this); }, content);
    support_->setObjectName("futuNoticeSupport");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(support_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    finish(*this, content, kWidth);
}

QString FutuOptionsTips::phoneText() {
    return word("optiontips_10") + QString::fromStdString(FuturesCache::brokerContactText());
}

FutuOptionsTips::FutuOptionsTips(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("futuOptionsTips");
    auto* content = new QWidget;
    QVBoxLayout* column = noticeColumn(*this, content, word("optiontips_0"));
    for (const char* key : {"optiontips_1", "optiontips_2"})
        column->addWidget(noticeLine(word(key), content, kWidth));
    // The third condition carries the link to the online test.
    auto* third = new QHBoxLayout;
    third->setSpacing(0);
    third->addWidget(
        styledLabel(word("optiontips_3"), Font::Font_DefaultSize_NormalWeight(), content));
    test_ = new TapBox(
        word("optiontips_9"), {.textColor = SkinMgr::LinkFont(), .fontSize = 14},
        [] {
            engine::leaveUnawaited(
                GlobalProcesses::launchURL(Config::GetInstance().getString("optionsTest")),
                "the options test");
        },
        content);
    test_->setObjectName("futuOptionsTest");
    const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
    test_->setFixedSize(metrics.horizontalAdvance(test_->text()) + UiScale::px(4),
                        metrics.height() + UiScale::px(4));
    third->addWidget(test_);
    third->addStretch(1);
    column->addLayout(third);
    for (const char* key : {"optiontips_4", "optiontips_5"})
        column->addWidget(noticeLine(word(key), content, kWidth));
    column->addSpacing(UiScale::px(16));
    support_ = noticeButton(
        word("support"), true, [this] { openSupport(this); }, content);
    support_->setObjectName("futuNoticeSupport");
    phone_ = noticeButton(
        phoneText(), false, [this] { hide(); }, content);
    phone_->setObjectName("futuNoticePhone");
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(12));
    buttons->addStretch(1);
    buttons->addWidget(support_);
    buttons->addWidget(phone_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    finish(*this, content, kWidth);
}

BasePopupPanel* showFutuPermissionNotice(QWidget* context, int kind) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) return nullptr;
    BasePopupPanel* notice = nullptr;
    if (kind == 0)
        notice = new FutuOptionsTips;
    else
        notice = new FutuOrderJurisdiction(kind != 1);
    notice->show(window, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
                 BasePopupPanel::kCenter);
    // Without a window's overlay to float in, nobody would own it.
    if (!notice->isFloating()) {
        delete notice;
        return nullptr;
    }
    return notice;
}

}  // namespace quillon
