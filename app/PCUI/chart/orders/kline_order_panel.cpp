/*
 * Shows the orders behind a chart marker as a floating list of cards under a title that counts
 * them. open() measures the window in design units and builds the panel; the constructor derives
 * its height, fills a scroll area with cards and subscribes to the notices that can change or end
 * the list. A notice about simulated orders leads through refresh_ to refreshCards(), which
 * fetches the current records and, when one differs, rebuilds title, height and cards. request_ is
 * the state all of these are drawn from, so it is updated before the widgets are.
 */
#include "app/PCUI/chart/orders/kline_order_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

QColor toneColor(KLineOrderCardRow::Tone tone) {
    switch (tone) {
        case KLineOrderCardRow::Tone::Rise:
            return SkinMgr::KLineRed();
        case KLineOrderCardRow::Tone::Fall:
            return SkinMgr::KLineGreen();
        case KLineOrderCardRow::Tone::Normal:
            break;
    }
    return SkinMgr::Font();
}

QFont rowFont() {
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(UiScale::px(12));
    return font;
}

// The card's height comes from cardHeight() and not from its labels, so the rows share a fixed
// space; a change of font, margins or rows here has to be matched there.
QWidget* makeCard(const KLineOrderRecord& record, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("orderCard"));
    card->setFixedSize(UiScale::size(KLineOrderPanel::kWidth, cardHeight(record)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(UiScale::margins(12, 8, 12, 8));
    column->setSpacing(0);
    for (const KLineOrderCardRow& row : record.card) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(QString::fromStdString(row.label), card);
        label->setFont(rowFont());
        // QLabel draws its text in the palette's WindowText colour, so both tones are set through
        // that role.
        QPalette light = label->palette();
        light.setColor(QPalette::WindowText, SkinMgr::LightFont());
        label->setPalette(light);
        auto* value = new QLabel(QString::fromStdString(row.value), card);
        value->setObjectName(QStringLiteral("cardValue"));
        value->setFont(rowFont());
        QPalette tone = value->palette();
        tone.setColor(QPalette::WindowText, toneColor(row.tone));
        value->setPalette(tone);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(label);
        line->addStretch(1);
        line->addWidget(value);
        column->addLayout(line);
    }
    return card;
}

}  // namespace

// The cards get at most 70 % of the window less a reserve, then the title is added and the sum is
// capped at kMaxHeight. In a window of 500 that is not horizonal, (500 - 160) * 0.7 = 238, so
// content of 600 gives 238 + 24 = 262 and content of 100 gives 124. A window smaller than the
// reserve makes the cap negative; it is raised to 0 and only the title's height remains.
double KLineOrderPanel::panelHeight(double contentHeight, double windowHeight, bool horizonal) {
    const double cap = (windowHeight - (horizonal ? 50 : 160)) * 0.7;
    return std::min(std::min(contentHeight, std::max(0.0, cap)) + kTitle, kMaxHeight);
}

QString KLineOrderPanel::title(const KLineOrderPanelRequest& request, bool simulatedAccount) {
    // bDemo is asked first, so a demo request keeps its own title whatever kind of account is in
    // use.
    const char* key =
        request.bDemo ? "simula_order" : (simulatedAccount ? "sim_order" : "firm_order");
    return S().messageByName(key) + QStringLiteral("(%1)").arg(request.iNumber);
}

KLineOrderPanel::KLineOrderPanel(KLineOrderPanelRequest request, double windowHeight,
                                 QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), request_(std::move(request)) {
    setObjectName(QStringLiteral("klineOrderPanel"));
    // Kept for refreshCards(), which works out the height again; a later resize of the window does
    // not change it.
    windowHeight_ = windowHeight;
    // The parameter was moved into request_ by the initializer list, so the body reads the member
    // only.
    height_ = panelHeight(request_.fContentHeight, windowHeight, request_.horizonal);
    auto* content = new QWidget;
    content_ = content;
    content->setFixedSize(UiScale::size(kWidth, height_));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QLabel(title(request_, FuturesManager::GetInstance().isSimulated), content);
    heading->setObjectName(QStringLiteral("orderPanelTitle"));
    heading_ = heading;
    heading->setFixedHeight(UiScale::px(kTitle));
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    // The cards sit on the panel's own background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cards take the whole width; the wheel scrolls them.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(false);
    scroll_ = scroll;
    scroll->setWidget(makeCards());
    // The scroll area fills its page with the default palette; the cards show the panel's.
    scroll->widget()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    initTopToBottomAnim();
    layout->addWidget(createAnimation(BaseControl::singleBg(content)));
    initState();
    // An open simulated order's card follows its profit, and a close turns it into the closed
    // card: the store announces both on its lists, after each quote it applied.
    const bool live = std::any_of(request_.orderList.begin(), request_.orderList.end(),
                                  [](const auto& r) { return r->type == KLineOrderType::Demo; });
    // Without a Demo record there is no subscription and the cards keep the figures they were
    // opened with.
    if (live) ordersChanged_ = observe(topics::kUpdateOrder, [this](int) { refresh_.request(); });
    // The cards of an account that ended are no longer the trader's to see.
    accountEnded_ = observe(topics::kAccountEnded, [this](topics::AccountEnd end) {
        const auto ended = [end](const auto& r) { return endedWith(r->type, end); };
        // One ended record is enough to hide the whole list, even when records of another type are
        // in it.
        if (std::any_of(request_.orderList.begin(), request_.orderList.end(), ended)) hide();
    });
}

QWidget* KLineOrderPanel::makeCards() const {
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("orderCards"));
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (const KLineOrderRecordPtr& record : request_.orderList) {
        // A divider follows the last card too, so three cards come with three dividers.
        list->addWidget(makeCard(*record, cards));
        auto* divider = new QFrame(cards);
        divider->setFixedHeight(UiScale::px(1));
        divider->setFrameShape(QFrame::HLine);
        list->addWidget(divider);
    }
    // The scroll area does not resize its content (setWidgetResizable is false), so the column has
    // to take its full size itself.
    cards->adjustSize();
    // The scroll area fills its content's background; the cards keep the panel's.
    cards->setAutoFillBackground(false);
    return cards;
}

// Works on a second list and leaves request_ alone until the comparison is done, so a notice that
// changes nothing costs no rebuild and does not lose the scroll position.
void KLineOrderPanel::refreshCards() {
    const auto* feeds = engine::PortRegistry::current().find<KLineOrderFeeds>();
    if (!feeds) return;
    std::vector<KLineOrderRecordPtr> now;
    bool changed = false;
    for (const KLineOrderRecordPtr& shown : request_.orderList) {
        KLineOrderRecordPtr record = feeds->current(shown);
        // The null test comes before the comparisons that dereference the record. A record the
        // feeds no longer return counts as a change and is left out of the new list.
        changed =
            changed || !record || record->closed != shown->closed || record->card != shown->card;
        if (record) now.push_back(std::move(record));
    }
    if (!changed) return;
    if (now.empty()) {
        hide();
        return;
    }
    // The count and the content height are derived from the new list before title() and
    // panelHeight() read them.
    request_.orderList = std::move(now);
    request_.iNumber = static_cast<int>(request_.orderList.size());
    request_.fContentHeight = orderListHeight(request_.orderList);
    height_ = panelHeight(request_.fContentHeight, windowHeight_, request_.horizonal);
    heading_->setText(title(request_, FuturesManager::GetInstance().isSimulated));
    content_->setFixedSize(UiScale::size(kWidth, height_));
    // takeWidget() hands the old column back to the caller, so it has to be deleted here.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    scroll_->setWidget(makeCards());
    scroll_->widget()->setAutoFillBackground(false);
}

// The callback is tied to destruction and not to hide(), so it runs however the panel came to its
// end.
KLineOrderPanel::~KLineOrderPanel() {
    if (request_.onClosed) request_.onClosed();
}

KLineOrderPanel* KLineOrderPanel::open(const KLineOrderPanelRequest& request, QWidget* context) {
    if (!context) return nullptr;
    QWidget* window = context->window();
    // Divides the window's pixels by the pixels of one design unit: 1080 pixels at 1.5 are 720
    // units. The lower bound of 0.01 keeps the divisor from being zero.
    const double windowHeight = window->height() / std::max(0.01, UiScale::pxF(1));
    auto* panel = new KLineOrderPanel(request, windowHeight);
    LogUtils::i("order list: " +
                title(request, FuturesManager::GetInstance().isSimulated).toStdString());
    // height() is this class's own, in design units like kWidth, and hides QWidget::height(),
    // which counts pixels.
    panel->show(context, QPointF(request.posX, request.posY), kWidth, panel->height(),
                BasePopupPanel::kTopRight);
    return panel;
}

}  // namespace quillon
