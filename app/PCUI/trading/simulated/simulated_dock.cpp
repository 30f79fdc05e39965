#include "app/PCUI/trading/simulated/simulated_dock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/setting_item.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/simulated/simulated_order_panel.h"
#include "app/PCUI/trading/simulated/simulated_record_tables.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "app/PCUI/trading/trading_look.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr char32_t kShownGlyph = 0xE583;
constexpr char32_t kHiddenGlyph = 0xE582;
// Where the trading forms centre their tips.
constexpr QPointF kToastPos{275, 150};
const QColor kCardColour(0x61, 0x7A, 0xF2);
const QColor kAccent(0xFE, 0x72, 0x41);

constexpr const char* kTitleKeys[] = {"Phone_Transaction_T_0_0", "Phone_Transaction_T_0_0",
                                      "OrderRecordLabel_4", "Phone_Transaction_T_0_2", "Leverage"};

QLabel* whiteLabel(const QString& text, double size, QWidget* parent, bool medium = false) {
    auto* label = new QLabel(text, parent);
    QFont font = Font::Font_DefaultSize_NormalWeight().font();
    font.setPixelSize(UiScale::px(size));
    if (medium) font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setStyleSheet("color:white;background:transparent;");
    return label;
}

// The card's ground: the pattern over the card colour.
class CardGround : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kCardColour);
        p.drawRoundedRect(rect(), UiScale::px(8), UiScale::px(8));
        const QPixmap pattern =
            GlobalDialogs::loadImage("img/transaction/transaction_card_pattern.png");
        if (!pattern.isNull()) p.drawPixmap(rect(), pattern);
    }
};

}  // namespace

// ---- The card ----

SimulatedAccountPanel::SimulatedAccountPanel(StockAccountType type, QWidget* parent)
    : QWidget(parent), type_(type) {
    setObjectName(QStringLiteral("simAccountPanel%1").arg(static_cast<int>(type)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(12));
    const auto again = [this] { rebuild(); };
    observers_.push_back(observe(topics::kUpdateOrderTotalData, this, again));
    observers_.push_back(observe(topics::kUpdateTransaction, this, again));
    observers_.push_back(observe(topics::kUpdateFutuTotalData, this, again));
    observers_.push_back(observe(topics::kUpdateOrder, this, [this](int which) {
        // Every quote recomputes the profit: the figures are rewritten once per turn of the
        // event loop, not once per quote.
        if (which != 1) refresh_.request();
    }));
    rebuild();
}

QString SimulatedAccountPanel::getShowTitle(int index) {
    return S().messageByName(kTitleKeys[index]);
}

std::string SimulatedAccountPanel::getShowData(int index) const {
    return SimulatedManager::GetInstance().getShowTotalData(index, type_);
}

bool SimulatedAccountPanel::isShowData() {
    return !SettingData::GetInstance().showTradeData.get();
}

void SimulatedAccountPanel::rsetShowData() {
    if (SettingItem* item = SettingItem::getSettingItemByKey("showTradeData")) item->contrary();
    rebuild();
}

void SimulatedAccountPanel::getMoney() {
    SimulatedManager& manager = SimulatedManager::GetInstance();
    if (!manager.judgeStockAccount(type_)) return showOpenAccountDialog(type_, this);
    if (manager.isRequestMoney(type_)) {
        if (auto* r = engine::PortRegistry::current().find<SimulatedRequests>())
            r->sendApplyMoney(SimulatedManager::getAccountStrByTag(type_).value_or(""));
        return;
    }
    CustomToast::showCenterTips(S().requestMontyTips(), kToastPos);
}

void SimulatedAccountPanel::showOpenAccountDialog(StockAccountType type, QWidget* context) {
    auto* line = styledLabel(S().messageByName(SimulatedCache::getOpenTitle(type)),
                             Font::Font_BigSize_NormalWeight(), nullptr);
    FutuTraDialog::showCDialog({line}, context, S().simulatedOpenTitle())
        .then([type](const engine::Result<std::optional<bool>>& answer) {
            if (answer.ok() && answer.value() == std::optional<bool>(true))
                SimulatedManager::GetInstance().openAccount(type);
        });
}

void SimulatedAccountPanel::rebuild() {
    // Figures change with every quote: their texts are set in place; the card is built once
    // and again only when the figures are hidden or shown.
    const bool shown = isShowData();
    if (body_ && shown == builtShown_ && !stale_) {
        for (const int index : {0, 2, 3, 4})
            if (QLabel* value = body_->findChild<QLabel*>(QStringLiteral("simFigure%1").arg(index)))
                value->setText(QString::fromStdString(getShowData(index)));
        return;
    }
    builtShown_ = shown;
    stale_ = false;
    auto* next = new CardGround(this);
    next->setObjectName("simAccountCard");
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(12));
    auto* head = new QHBoxLayout;
    head->addWidget(whiteLabel(getShowTitle(0), 13, next));
    auto* eye = new TapBox(
        {}, {.glyph = shown ? kShownGlyph : kHiddenGlyph, .glyphSize = 16, .glyphColor = Qt::white},
        [this] { rsetShowData(); }, next);
    eye->setObjectName("simShowData");
    eye->setFixedSize(UiScale::size(26, 26));
    head->addWidget(eye);
    head->addStretch(1);
    column->addLayout(head);
    auto* profit = whiteLabel(QString::fromStdString(getShowData(0)), 24, next, true);
    profit->setObjectName("simFigure0");
    column->addWidget(profit);
    auto* figures = new QHBoxLayout;
    const bool leverage = type_ != StockAccountType::StockAccountType_SHSZ;
    for (const int index : {2, 3, 4}) {
        if (index == 4 && !leverage) continue;
        auto* box = new QVBoxLayout;
        auto* title = whiteLabel(getShowTitle(index), 12, next);
        auto* value = whiteLabel(QString::fromStdString(getShowData(index)), 14, next);
        value->setObjectName(QStringLiteral("simFigure%1").arg(index));
        const Qt::Alignment align = index == 2 ? Qt::AlignLeft : Qt::AlignRight;
        title->setAlignment(align);
        value->setAlignment(align);
        box->addWidget(title);
        box->addWidget(value);
        if (index != 2) figures->addStretch(1);
        figures->addLayout(box);
    }
    column->addLayout(figures);
    auto* money = new TapBox(
        S().recordApplyMoney(),
        {.fill = QColor(255, 255, 255, 60), .textColor = Qt::white, .radius = 4},
        [this] { getMoney(); }, next);
    money->setObjectName("simApplyMoney");
    money->setFixedHeight(UiScale::px(32));
    column->addWidget(money);
    swapContent(this, body_, next);
}

// ---- The account tabs ----

SimulatedFuncPanel::SimulatedFuncPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("simulatedFuncPanel");
    setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* barHost = new QWidget(this);
    bar_ = new QHBoxLayout(barHost);
    bar_->setContentsMargins(UiScale::px(8), 0, UiScale::px(8), 0);
    barHost->setFixedHeight(UiScale::px(36));
    column->addWidget(barHost);
    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(SkinMgr::Line().name()));
    column->addWidget(line);
    pages_ = new QStackedWidget(this);
    for (const StockAccountType type : SimulatedCache::s_showAccountType)
        pages_->addWidget(new SimulatedAccountPanel(type, pages_));
    column->addWidget(pages_, 1);
    observers_.push_back(observe(topics::kSetLanguage, this, [this] { languageCall(); }));
    // An order placed here chose the tab of its account: the dock follows as for a tap.
    observers_.push_back(observe(topics::kUpdateOrder, this, [this](int) {
        const int chosen = SimulatedCache::GetInstance().selectTabTag;
        if (chosen != pages_->currentIndex()) updateBarSelect(chosen);
    }));
    languageCall();
    pages_->setCurrentIndex(SimulatedCache::GetInstance().selectTabTag);
}

int SimulatedFuncPanel::shownTab() const {
    return pages_->currentIndex();
}

SimulatedAccountPanel* SimulatedFuncPanel::card(int index) const {
    return static_cast<SimulatedAccountPanel*>(pages_->widget(index));
}

void SimulatedFuncPanel::languageCall() {
    while (QLayoutItem* item = bar_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    tabs_.clear();
    for (int i = 0; i < pages_->count(); ++i)
        card(i)->relocalise();
    const int selected = SimulatedCache::GetInstance().selectTabTag;
    for (std::size_t i = 0; i < SimulatedCache::s_showAccountTitle.size(); ++i) {
        const int index = static_cast<int>(i);
        auto* tab = new TapBox(
            S().messageByName(SimulatedCache::s_showAccountTitle[i]),
            {.textColor = index == selected ? kAccent : SkinMgr::Font()},
            [this, index] { updateBarSelect(index); }, this);
        tab->setObjectName(QStringLiteral("simAccountTab%1").arg(index));
        const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
        tab->setFixedSize(metrics.horizontalAdvance(tab->text()) + UiScale::px(24),
                          UiScale::px(36));
        bar_->addWidget(tab);
        tabs_.push_back(tab);
    }
    bar_->addStretch(1);
}

void SimulatedFuncPanel::updateBarSelect(int index) {
    SimulatedCache& cache = SimulatedCache::GetInstance();
    cache.selectTabTag = index;
    cache.selectStockAccountType =
        SimulatedCache::s_showAccountType[static_cast<std::size_t>(index)];
    pages_->setCurrentIndex(index);
    languageCall();
    post(topics::kSwitcFMoney, false);
}

// ---- The content host ----

SimulatedContentPanel::SimulatedContentPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("simulatedContentPanel");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    observers_.push_back(observe(topics::kSwitcFMoney, this, [this] { rebuild(); }));
    observers_.push_back(observe(topics::kSetLanguage, this, [this] { rebuild(); }));
    rebuild();
}

void SimulatedContentPanel::callShowContainer(int index) {
    SimulatedCache::GetInstance().setSelectContentTag(kTabs[static_cast<std::size_t>(index)].tag);
    rebuild();
}

void SimulatedContentPanel::rebuild() {
    SimulatedCache& cache = SimulatedCache::GetInstance();
    const StockAccountType type = cache.selectStockAccountType;
    const int tag = cache.getSelectContentTag(type);
    const std::size_t count =
        type == StockAccountType::StockAccountType_AccountTD ? kTabs.size() : kTabs.size() - 1;
    auto* row = new QWidget(this);
    row->setFixedHeight(UiScale::px(36));
    auto* tabs = new QHBoxLayout(row);
    tabs->setContentsMargins(UiScale::px(8), 0, 0, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        auto* tab = new TapBox(
            S().messageByName(kTabs[i].key),
            {.textColor = kTabs[i].tag == tag ? kAccent : SkinMgr::Font()},
            [this, index] { callShowContainer(index); }, row);
        tab->setObjectName(QStringLiteral("simContentTab%1").arg(index));
        const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
        tab->setFixedSize(metrics.horizontalAdvance(tab->text()) + UiScale::px(24),
                          UiScale::px(36));
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    QWidget* next = nullptr;
    if (tag == 2) next = new SimulatedOrderPanel(type, false, this);
    if (tag == 4) next = new SimulatedNoDealOrderPanel(type, this);
    if (tag == 0) next = new SimulatedPositionPanel(type, this);
    if (tag == 1) next = new SimulatedHisPanel(type, this);
    if (tag == 3) next = new SimulatedTDSettlePanel(this);
    if (!next) next = new QWidget(this);
    if (tabRow_) {
        column_->removeWidget(tabRow_);
        tabRow_->hide();
        tabRow_->deleteLater();
    }
    if (table_) {
        column_->removeWidget(table_);
        table_->hide();
        table_->deleteLater();
    }
    tabRow_ = row;
    table_ = next;
    column_->addWidget(row);
    column_->addWidget(next, 1);
}

// ---- The page ----

SimulatedPage::SimulatedPage(QWidget* parent)
    : QWidget(parent),
      func_(new SimulatedFuncPanel(this)),
      content_(new SimulatedContentPanel(this)) {
    setObjectName("simulatedPanel");
    tradingLook(*this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QString("#simulatedPanel{background:%1;}").arg(SkinMgr::Panel().name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(UiScale::px(16));
    row->addWidget(func_);
    row->addWidget(content_, 1);
}

}  // namespace quillon
