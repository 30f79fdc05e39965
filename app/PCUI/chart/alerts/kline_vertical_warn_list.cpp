/*
 * Keeps a panel of alert rows in step with WarnData and passes the user's wishes on. Opening it
 * requests the alerts, shows what is already stored, and rebuilds the whole list at each
 * kWarnChange notice. Deleting just sends ids through HandleMsg; the rows stay until a notice
 * triggers the next rebuild. Changing and adding hide the panel first and then open the
 * KLineVerticalAddWarn form on the same context widget.
 */
#include "app/PCUI/chart/alerts/kline_vertical_warn_list.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/PCUI/chart/alerts/kline_vertical_add_warn.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Both values are ARGB with full opacity. The legend and the rows share them, so a dot means the
// same in both places.
constexpr QRgb kFiredColor = 0xFFD94C58;
constexpr QRgb kOpenColor = 0xFF08A68C;
constexpr char32_t kChangeGlyph = 58700;
constexpr char32_t kDeleteGlyph = 58684;

// A dot of the legend or a row, 8 across.
class Dot final : public QWidget {
  public:
    // fromRgba() takes the alpha byte from the value, which the plain QRgb constructor of QColor
    // ignores.
    explicit Dot(QRgb color) : color_(QColor::fromRgba(color)) {
        setFixedSize(UiScale::size(8, 8));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(rect()));
    }

  private:
    QColor color_;
};

QWidget* legend() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, UiScale::px(12), 0);
    row->setSpacing(UiScale::px(4));
    row->addWidget(new Dot(kOpenColor));
    row->addWidget(new AlertLabel(S().TThostFtdcOrderStatusType_b(), 0,
                                  &Font::LightFont_SmallSize_NormalWeight()));
    row->addSpacing(UiScale::px(8));
    row->addWidget(new Dot(kFiredColor));
    row->addWidget(new AlertLabel(S().TThostFtdcOrderStatusType_c(), 0,
                                  &Font::LightFont_SmallSize_NormalWeight()));
    return box;
}

QWidget* columnHeader() {
    auto* header = new QWidget;
    header->setFixedHeight(UiScale::px(28));
    auto* row = new QHBoxLayout(header);
    // The left margin lines the first heading up with the names below: a row has a margin of 12, a
    // dot of 8 and a gap of 8, which makes 28. The first label's width of 120 matches the name
    // column for the same reason.
    row->setContentsMargins(UiScale::px(28), 0, UiScale::px(28), 0);
    row->setSpacing(0);
    const TextStyle* style = &Font::LightFont_SmallSize_NormalWeight();
    row->addWidget(new AlertLabel(S().SimulatedTitle_2_0(), 120, style));
    row->addWidget(new AlertLabel(S().warnningTime8(), 0, style));
    row->addStretch(1);
    row->addWidget(new AlertLabel(S().recordTitle_2_1(), 0, style));
    return header;
}

}  // namespace

void KLineVerticalWarnList::open(QWidget* context, QPointF at) {
    if (!context) return;
    auto* panel = new KLineVerticalWarnList(context);
    // The declared width keeps it inside the window's right edge.
    panel->show(context, at, kWidth);
    // The panel is created without a parent, so one that did not come up has to be deleted here.
    if (!panel->isFloating()) delete panel;
}

// rows_ must exist before the closing onWarnChange() call, which fills the list at once from the
// stored alerts instead of waiting for a notice.
KLineVerticalWarnList::KLineVerticalWarnList(QWidget* context, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), context_(context) {
    setObjectName(QStringLiteral("warnList"));
    HandleMsg::GetInstance().requestAllWarn();
    addNotify(topics::kWarnChange, [this] { onWarnChange(); });

    auto* content = new QWidget;
    QPalette panel = content->palette();
    panel.setColor(QPalette::Window, SkinMgr::Panel());
    content->setPalette(panel);
    content->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, UiScale::px(12));
    column->setSpacing(0);
    column->addWidget(columnHeader());
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // This stretch keeps a short list at the top. It stays the last item for good: onWarnChange()
    // inserts rows before it and clears down to a count of one.
    rows_->addStretch(1);
    auto* scroll = sideScroll(list);
    scroll->setObjectName(QStringLiteral("warnListScroll"));
    column->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(UiScale::px(12), UiScale::px(12), UiScale::px(12), 0);
    auto* deleteAll =
        new AlertButton(S().deleteAll(), false, {162, 32}, [this] { onPressDeleteAll(); });
    deleteAll->setObjectName(QStringLiteral("warnDeleteAll"));
    auto* add =
        new AlertButton(S().addEarlyWarning(), true, {162, 32}, [this] { onPressAddWarn(); });
    add->setObjectName(QStringLiteral("warnAdd"));
    buttons->addWidget(deleteAll);
    buttons->addStretch(1);
    buttons->addWidget(add);
    column->addLayout(buttons);

    initRightToLeftAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createRigthPanel(context, content,
                                       {.action = {legend()}, .strTitle = S().earlyWarningList()}));
    onWarnChange();
    initState();
}

// A price alert counts as fired after its first hit. A time alert has a number of triggers and
// counts as fired when none are left: with a total of 3, two hits leave 1 and it is still open,
// three leave 0 and it is fired.
bool KLineVerticalWarnList::isFired(std::int64_t type, std::int64_t firedCount,
                                    std::int64_t total) {
    if (type == static_cast<std::int64_t>(WarnType::eWarnType_time)) return total - firedCount < 1;
    return firedCount != 0;
}

// Rebuilds all the rows instead of comparing old and new. rowIds_ is refilled along the way, so it
// matches the rows in order.
void KLineVerticalWarnList::onWarnChange() {
    // Stops at one item, the trailing stretch.
    while (rows_->count() > 1) {
        // takeAt() gives up ownership of the layout item, hence the delete. The widget goes
        // through deleteLater(), so a rebuild started from a row's own button would not destroy
        // that button while its handler runs.
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    rowIds_.clear();
    const StockData& stocks = StockData::GetInstance();
    // Insert position in the layout. A shown alert takes two places, its row and a divider, so the
    // third row lands at 4.
    int at = 0;
    for (const auto& warn : WarnData::GetInstance().list()) {
        const StockInfo* stock = stocks.getStock(warn->strCodeMarket);
        // An alert whose instrument the catalogue does not know gets no row and no entry in
        // rowIds_, so the rows can be fewer than the stored alerts.
        if (!stock) continue;
        // iWarnValue is a trigger total for time alerts only; for a price alert it encodes the
        // price, and isFired() does not look at it then.
        const bool fired =
            isFired(static_cast<std::int64_t>(warn->eType()), warn->iWarnCount, warn->iWarnValue);
        const TextStyle& style = fired ? Font::LightFont_DefaultSize_NormalWeight()
                                       : Font::Font_DefaultSize_NormalWeight();
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("warnRow%1").arg(warn->iWarnID));
        row->setFixedHeight(UiScale::px(48));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
        line->setSpacing(0);
        line->addWidget(new Dot(fired ? kFiredColor : kOpenColor));
        line->addSpacing(UiScale::px(8));
        auto* name = new QVBoxLayout;
        name->addWidget(new AlertLabel(QString::fromStdString(stock->strName), 120, &style));
        name->addWidget(new AlertLabel(QString::fromStdString(stock->strCode), 120,
                                       &Font::LightFont_SmallSize_NormalWeight()));
        line->addLayout(name);
        auto* condition = new QVBoxLayout;
        condition->addWidget(new AlertLabel(QString::fromStdString(warn->singleTips()), 0, &style));
        // The time difference is passed so that a time alert can read in the displayed time, the
        // same shift the form uses.
        condition->addWidget(new AlertLabel(
            QString::fromStdString(warn->singleDataShow(*stock, TimeZoneData::iTimeDiffSecond())),
            0, &style));
        line->addLayout(condition);
        line->addStretch(1);
        // The button callbacks capture this number and not the alert, so a press names the alert
        // by id even if the stored entry has been replaced meanwhile.
        const std::int64_t id = warn->iWarnID;
        auto* change = new AlertIconButton(
            kChangeGlyph, 16, [this, id] { onPressChange(id); }, S().changeBtn());
        change->setObjectName(QStringLiteral("warnChange%1").arg(id));
        auto* remove = new AlertIconButton(
            kDeleteGlyph, 16, [this, id] { onPressDelete(id); }, S().delete_());
        remove->setObjectName(QStringLiteral("warnDelete%1").arg(id));
        line->addWidget(change);
        line->addSpacing(UiScale::px(16));
        line->addWidget(remove);
        rows_->insertWidget(at++, row);
        auto* separator = new AlertDivider;
        rows_->insertWidget(at++, separator);
        rowIds_.push_back(id);
    }
}

void KLineVerticalWarnList::onPressChange(std::int64_t id) {
    // Copied first, so nothing after hide() touches a member and it does not matter whether hiding
    // ends the panel's life.
    QWidget* context = context_;
    hide();
    KLineVerticalAddWarn::openChange(id, context);
}

void KLineVerticalWarnList::onPressDelete(std::int64_t id) {
    // The row is not removed here; it disappears when onWarnChange() runs on a list without the
    // alert.
    HandleMsg::GetInstance().requestDeleteWarn({id});
}

// With no alerts there is nothing to ask about, so no dialog appears. These first ids serve that
// check alone; the ids sent are collected again after the answer.
void KLineVerticalWarnList::onPressDeleteAll() {
    std::vector<std::int64_t> ids;
    for (const auto& warn : WarnData::GetInstance().list())
        ids.push_back(warn->iWarnID);
    if (ids.empty()) return;
    DialogRequest request;
    request.message = S().deleteAllWarning();
    request.strOK = S().ok();
    request.strCancel = S().cancel();
    // The callback captures nothing and reads the shared WarnData, so it works even if the panel
    // has gone by the time the user answers.
    GlobalDialogs::ShowDialog(context_ ? context_ : this, std::move(request))
        .then([](const engine::Result<std::optional<bool>>& answer) {
            // A failed dialog and one closed without a choice both count as no.
            if (!answer.ok() || !answer->value_or(false)) return;
            // The list as it stands when the user says yes.
            std::vector<std::int64_t> now;
            for (const auto& warn : WarnData::GetInstance().list())
                now.push_back(warn->iWarnID);
            HandleMsg::GetInstance().requestDeleteWarn(now);
        });
}

// Each level is tested before front() is called on it, because front() on an empty vector is
// undefined. Null means the catalogue has no instrument at that first position.
StockInfo* KLineVerticalWarnList::firstInstrument() {
    const StockData& stocks = StockData::GetInstance();
    if (stocks.vtTypeItem.empty()) return nullptr;
    const auto& lists = stocks.vtTypeItem.front()->vtListItem;
    if (lists.empty() || lists.front()->vtStock.empty()) return nullptr;
    return lists.front()->vtStock.front();
}

void KLineVerticalWarnList::onPressAddWarn() {
    // With 99 stored alerts another may be added; at 100 a notice appears instead and the panel
    // stays open.
    if (WarnData::GetInstance().list().size() >= kMaxWarns) {
        GlobalDialogs::ShowInfo(S().overwarning().toStdString());
        return;
    }
    StockInfo* stock = firstInstrument();
    // Before the catalogue holds an instrument there is nothing to set an alert on.
    if (!stock) return;
    // As in onPressChange(), the context is copied before hide(). The instrument belongs to the
    // catalogue and not to the panel, so it can still be used afterwards.
    QWidget* context = context_;
    hide();
    KLineVerticalAddWarn::openNew(*stock, context);
}

}  // namespace quillon
