/*
 * Shows the form that adds an alert or changes a stored one. openNew() and openChange() push a
 * route that holds just an instrument code and an alert id, and the route builds the form from
 * them. What the user enters goes into model_, and refresh() copies the model back into the
 * widgets, so coupled fields and ticks stay in step. The defaults wait for a non-zero price, found
 * at construction or brought later by onShortQuote(). OK turns the model into a draft or a refusal
 * text; a draft goes to submitter_, whose confirmation closes the form.
 */
#include "app/PCUI/chart/alerts/kline_vertical_add_warn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/PCUI/chart/alerts/warn_submitter.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/inputs/double_text_input_formatter.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/UI/common/inputs/time_input.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/popups/ql_drop_down_menu.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kDropGlyph = 58669;
constexpr double kCardWidth = 376;
constexpr double kCardHeight = 60;

// Keeps its own copies of the code and id, so the form does not depend on the caller's objects
// when it is built. hide() is handed over as the close callback: Cancel and a confirmed submission
// both end the route through it.
class AddWarnRoute final : public PopupPanel {
  public:
    AddWarnRoute(std::string code, std::optional<std::int64_t> id)
        : PopupPanel({}), code_(std::move(code)), id_(id) {}
    QWidget* singleContainer(QWidget*) override {
        return new KLineVerticalAddWarn(code_, id_, [this] { hide(); });
    }

  private:
    std::string code_;
    std::optional<std::int64_t> id_;
};

// Without a context, or without a navigator around it, the request is logged and dropped, since
// nothing could take ownership of the route.
void push(QWidget* context, std::string code, std::optional<std::int64_t> id) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e("alerts: no window to open the alert form in");
        return;
    }
    navigator->push(std::make_unique<AddWarnRoute>(std::move(code), id));
}

// Zero counts as no price yet. The model divides by the current price, so it gets nullopt here and
// holds its defaults back.
std::optional<double> shortPriceOf(const StockInfo* stock) {
    if (!stock || stock->tShortQuote.iCurPrice == 0) return std::nullopt;
    return stock->tShortQuote.fCurPrice;
}

// Two decimals stand in while the catalogue does not know the instrument, so the form can be built
// all the same.
int decimalsOf(const StockInfo* stock) {
    return stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 2;
}

// Null when there is no id; the model takes a null alert to mean a new one.
std::shared_ptr<const STWarn> storedAlert(std::optional<std::int64_t> id) {
    return id ? WarnData::GetInstance().getWarnByID(*id) : nullptr;
}

}  // namespace

// The instrument card: name and code above the live price, change and percent.
class KLineVerticalAddWarn::Card final : public QWidget {
  public:
    // The form passes pickable for a new alert only. A stored alert keeps its instrument, and
    // changeInstrument() in the model refuses to swap it as well.
    Card(KLineVerticalAddWarn* form, bool pickable) : form_(form), pickable_(pickable) {
        setObjectName(QStringLiteral("warnCard"));
        setFixedSize(UiScale::size(kCardWidth, kCardHeight));
        // Makes Qt repaint the card when the pointer enters or leaves, which the underMouse()
        // background in paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        if (pickable_) setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() && pickable_ ? SkinMgr::MinorBg() : SkinMgr::PrimaryBg());
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // Looked up at each paint instead of being kept, so the card follows code_ after a pick.
        // An unknown instrument leaves just the background.
        const StockInfo* stock = form_->stock();
        if (!stock) return;
        const double pad = UiScale::px(12);
        const auto& big = Font::Font_BigSize_BoldWeight();
        p.setFont(big.font());
        p.setPen(big.color);
        const QString name = QString::fromStdString(stock->strName);
        const QRectF top(pad, UiScale::px(6), width() - 2 * pad, UiScale::px(24));
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, name);
        const auto& light = Font::LightFont_DefaultSize_NormalWeight();
        p.setFont(light.font());
        p.setPen(light.color);
        // Measured in the big font the name was drawn in, not in the light font now set on the
        // painter; otherwise the code could overlap the name.
        const double nameWidth = QFontMetricsF(big.font()).horizontalAdvance(name);
        p.drawText(top.adjusted(nameWidth + UiScale::px(8), 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(stock->strCode));
        p.setFont(big.font());
        p.setPen(stock->tColor);
        const QString quote = QString::fromStdString(stock->strPrice + " " + stock->strRiseFall +
                                                     " " + stock->strPercent);
        p.drawText(QRectF(pad, UiScale::px(30), width() - 2 * pad, UiScale::px(24)),
                   Qt::AlignLeft | Qt::AlignVCenter, quote);
        if (pickable_)
            IconGlyphs::paint(
                p, kDropGlyph,
                QRectF(width() - pad - UiScale::px(16), (height() - UiScale::px(16)) / 2,
                       UiScale::px(16), UiScale::px(16)),
                SkinMgr::LightFont());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to land inside the card, so dragging off it before letting go cancels
        // the click.
        if (pickable_ && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            form_->pickInstrument();
    }

  private:
    KLineVerticalAddWarn* form_;
    bool pickable_;
};

void KLineVerticalAddWarn::openNew(StockInfo& stock, QWidget* context) {
    // Passes the code and not the StockInfo, so the reference need not outlive this call.
    push(context, stock.strCodeMarket, std::nullopt);
}

void KLineVerticalAddWarn::openChange(std::int64_t iWarnID, QWidget* context) {
    // The alert can be deleted while a list still shows its row, so it is looked up again before a
    // form opens. The code comes from the stored alert, not from the caller.
    const auto warn = WarnData::GetInstance().getWarnByID(iWarnID);
    if (!warn || !StockData::GetInstance().getStock(warn->strCodeMarket)) {
        LogUtils::e("alerts: alert " + std::to_string(iWarnID) + " is no longer listed");
        return;
    }
    push(context, warn->strCodeMarket, iWarnID);
}

// The initialisers rely on the declaration order: code_ stands before model_, so the decimals are
// those of the final code. A stored alert's own instrument wins over strCodeMarket. The body fills
// the model before it builds the rows, because the builders read the ticks, time parts and trigger
// count from it.
KLineVerticalAddWarn::KLineVerticalAddWarn(std::string strCodeMarket,
                                           std::optional<std::int64_t> iWarnID,
                                           std::function<void()> close, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      code_(iWarnID && storedAlert(iWarnID) ? storedAlert(iWarnID)->strCodeMarket
                                            : std::move(strCodeMarket)),
      iWarnID_(iWarnID),
      close_(std::move(close)),
      model_(decimalsOf(StockData::GetInstance().getStock(code_)), storedAlert(iWarnID)) {
    setObjectName(QStringLiteral("addWarnForm"));
    // An answer that is not a confirmation leaves the form open with its values, so the user can
    // try again.
    submitter_ = new WarnSubmitter(
        [this](bool confirmed) {
            if (confirmed && close_) close_();
        },
        this);
    constract();
    // Has to come before initHintText(), which uses the shift to turn a stored alert's time into
    // the time shown.
    model_.setDisplayShift(TimeZoneData::iTimeDiffSecond());
    // Does nothing while the instrument has no price; onShortQuote() then repeats the call when
    // one arrives.
    model_.initHintText(shortPriceOf(stock()), displayNow().time());

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::margins(16, 0, 16, 16));
    column->setSpacing(UiScale::px(8));
    card_ = new Card(this, !iWarnID_);
    column->addWidget(card_);
    column->addWidget(buildGroupTitle(WarnType::eWarnType_more, S().earlyText1()));
    column->addWidget(buildPriceRow(WarnFormModel::kRisePrice, S().earlyText3()));
    column->addWidget(buildPriceRow(WarnFormModel::kRisePercent, S().earlyText4()));
    column->addWidget(buildGroupTitle(WarnType::eWarnType_less, S().earlyText2()));
    column->addWidget(buildPriceRow(WarnFormModel::kFallPrice, S().earlyText5()));
    column->addWidget(buildPriceRow(WarnFormModel::kFallPercent, S().earlyText6()));
    column->addWidget(buildGroupTitle(WarnType::eWarnType_time, S().earlyText14()));
    column->addWidget(buildTimeRow());
    column->addWidget(new AlertDivider);
    auto* remarkRow = new QHBoxLayout;
    remarkRow->addWidget(new AlertLabel(S().earlyText15(), 96));
    auto* remark = new FilteredLineEdit;
    remark->setObjectName(QStringLiteral("warnField4"));
    remark->setMaxLength(WarnFormModel::kMaxRemarkLength);
    remark->setPlaceholderText(S().earlyText16());
    remark->setFixedHeight(UiScale::px(32));
    // The remark is coupled to no other field, so no refresh() follows here as it does for the
    // number fields.
    connect(remark, &FilteredLineEdit::edited, this,
            [this](const QString& text) { model_.setField(WarnFormModel::kRemark, text); });
    inputs_[WarnFormModel::kRemark] = remark;
    remarkRow->addWidget(remark, 1);
    column->addLayout(remarkRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(16));
    auto* cancel = new AlertButton(S().cancel(), false, {180, 32}, [this] {
        if (close_) close_();
    });
    cancel->setObjectName(QStringLiteral("warnCancel"));
    ok_ = new AlertButton(S().ok(), true, {180, 32}, [this] { onPressOK(); });
    ok_->setObjectName(QStringLiteral("warnOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok_);
    column->addSpacing(UiScale::px(8));
    column->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        singleBg(body, {.bShowTitleLine = false,
                        .title = iWarnID_ ? S().modifyEarlyWarning() : S().addEarlyWarning(),
                        .width = kWidth}));
    addNotify(topics::kShortQuote, [this](StockInfo* s) { onShortQuote(s); });
    // First fill of the text fields: the builders leave them empty, and the price fields have no
    // number filter until refresh() installs one.
    refresh();
    initState();
}

KLineVerticalAddWarn::~KLineVerticalAddWarn() {
    // Called here, while code_ and this class's getShortQuote() still exist. Once a base
    // destructor runs, a virtual call no longer reaches this override.
    release();
}

StockInfo* KLineVerticalAddWarn::stock() const {
    return StockData::GetInstance().getStock(code_);
}

void KLineVerticalAddWarn::getShortQuote(CodeSet& codes) {
    // Reads code_ at the moment of the call, which is why pickInstrument() changes it between
    // release() and constract().
    codes.insert(code_);
}

QWidget* KLineVerticalAddWarn::stepButton(int index, bool plus) const {
    // Indexes 0 to 3 are the price and percent rows; the remark at 4 has no step buttons.
    if (index < 0 || index > 3) return nullptr;
    return steps_[static_cast<std::size_t>(index)][plus ? 1 : 0];
}

void KLineVerticalAddWarn::onShortQuote(StockInfo* s) {
    // The notice can concern another instrument, so quotes for other codes are dropped.
    if (!s || s->strCodeMarket != code_) return;
    // Once the model is filled, a new price repaints the card but leaves the typed values and the
    // model's reference price as they are.
    if (!model_.initialised()) {
        model_.initHintText(shortPriceOf(s), displayNow().time());
        refresh();
    }
    if (card_) card_->update();
}

void KLineVerticalAddWarn::pickInstrument() {
    QWidget* host = window();
    // The callback may run after the form is gone. A QPointer turns null when the form is
    // destroyed, where a captured this would dangle.
    QPointer<KLineVerticalAddWarn> self(this);
    auto* picker = new AddStockPanel(AddStockPanelType::addStock, {}, [self](StockInfo* picked) {
        if (!self || !picked) return;
        // The order matters: release() runs while code_ still names the old instrument,
        // constract() once it names the new one. The model then takes the new decimals and price
        // before refresh() shows them.
        self->release();
        self->code_ = picked->strCodeMarket;
        self->constract();
        self->model_.changeInstrument(decimalsOf(picked), shortPriceOf(picked));
        self->refresh();
        if (self->card_) self->card_->update();
    });
    // The offset places the picker around the middle of the window: a host of 1200 by 800 gives
    // the position (414, 300).
    const QPointF centre(host->width() / 2.0 - 186, host->height() / 2.0 - 100);
    picker->show(host, centre, AddStockPanel::kWidth, AddStockPanel::kHeight);
    // A picker that did not come up has nobody else to delete it.
    if (!picker->isFloating()) delete picker;
}

QWidget* KLineVerticalAddWarn::buildGroupTitle(WarnType type, const QString& title) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, UiScale::px(4), 0, 0);
    line->setSpacing(UiScale::px(4));
    // The box's own new state is ignored. refresh() sets the boxes from the model, so choosing one
    // group unticks the previous one, and pressing the ticked box leaves it ticked.
    auto* box = new RoundCheckBox(model_.isTicked(type), [this, type](bool) {
        model_.selectGroup(type);
        refresh();
    });
    box->setObjectName(QStringLiteral("warnGroup%1").arg(static_cast<int>(type)));
    // The enum value doubles as the array index; refresh() walks 0 to 2 and casts back to
    // WarnType.
    checks_[static_cast<std::size_t>(type)] = box;
    line->addWidget(box);
    line->addWidget(new AlertLabel(title, 0, &Font::Font_DefaultSize_BoldWeight()));
    line->addStretch(1);
    return row;
}

// Typing and stepping both go through the model, and refresh() then shows the field together with
// its partner. With a current price of 100, typing 105 as the rise price makes the rise percent
// 5.00.
QWidget* KLineVerticalAddWarn::buildPriceRow(int index, const QString& label) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(UiScale::px(8));
    line->addWidget(new AlertLabel(label, 96));
    auto* boxRow = new QHBoxLayout;
    boxRow->setSpacing(0);
    auto* minus = new AlertStepButton(false, [this, index] {
        model_.onPressSub(index);
        refresh();
    });
    auto* plus = new AlertStepButton(true, [this, index] {
        model_.onPressAdd(index);
        refresh();
    });
    minus->setObjectName(QStringLiteral("warnMinus%1").arg(index));
    plus->setObjectName(QStringLiteral("warnPlus%1").arg(index));
    steps_[static_cast<std::size_t>(index)] = {minus, plus};
    auto* field = new FilteredLineEdit;
    field->setObjectName(QStringLiteral("warnField%1").arg(index));
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(WarnFormModel::kMaxNumberLength);
    field->setFixedHeight(UiScale::px(32));
    // The price fields take the instrument's decimals in refresh(), as the instrument changes.
    const bool price = index == WarnFormModel::kRisePrice || index == WarnFormModel::kFallPrice;
    // Percents have two decimals for every instrument, so their filter is set once.
    if (!price) field->setFormatters({DoubleTextInputFormatter(2).formatter()});
    connect(field, &FilteredLineEdit::edited, this, [this, index](const QString& text) {
        model_.setField(index, text);
        refresh();
    });
    inputs_[static_cast<std::size_t>(index)] = field;
    boxRow->addWidget(minus);
    boxRow->addWidget(field, 1);
    boxRow->addWidget(plus);
    line->addLayout(boxRow, 1);
    line->addWidget(new AlertLabel(S().earlyText7(), 0));
    return row;
}

QWidget* KLineVerticalAddWarn::buildTimeRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(UiScale::px(8));
    line->addWidget(new AlertLabel(S().earlyText14(), 0));
    // Kept so that refresh() can swap the time input in its place.
    timeRow_ = line;
    timeInput_ = makeTimeInput();
    line->addWidget(timeInput_);
    line->addStretch(1);
    line->addWidget(new AlertLabel(S().warnningTime11(), 0));
    const Own own;
    const QStringList names = {own.chartAlertTriggerOnce(), own.chartAlertTriggerTwice(),
                               own.chartAlertTriggerThrice()};
    // The menu counts from 0 and the model from 1: entry 0 is stored as one trigger, entry 2 as
    // three. Hence the minus one wherever the count is shown.
    auto* trigger = new QlDropDownMenu(
        SkinMgr::Panel(),
        [this](int i) {
            model_.setTriggerIndex(i);
            refresh();
        },
        96, model_.triggerCount() - 1, names, SkinMgr::OutLine());
    trigger->setObjectName(QStringLiteral("warnTrigger"));
    trigger_ = trigger;
    line->addWidget(trigger);
    return row;
}

// The parts go in at construction, so showing other values takes a new widget, which refresh()
// makes. Edits come back one part at a time: 0 hours, 1 minutes, 2 seconds.
QWidget* KLineVerticalAddWarn::makeTimeInput() {
    const auto& parts = model_.timeParts();
    auto* time = new TimeInput(parts[0], parts[1], parts[2],
                               [this](const QString& text, int i) { model_.setTimePart(i, text); });
    time->setObjectName(QStringLiteral("warnTime"));
    return time;
}

void KLineVerticalAddWarn::refresh() {
    // The time parts are set once the first price arrives, after the row was built.
    if (auto* time = static_cast<TimeInput*>(timeInput_); time && timeRow_) {
        const auto& parts = model_.timeParts();
        if (time->hours() != parts[0] || time->minutes() != parts[1] ||
            time->seconds() != parts[2]) {
            QWidget* fresh = makeTimeInput();
            // replaceWidget() hands back the old layout item, which the caller has to delete. The
            // old input itself is a separate object and goes once control is back in the event
            // loop.
            delete timeRow_->replaceWidget(time, fresh);
            time->deleteLater();
            timeInput_ = fresh;
        }
    }
    // priceDecimals_ starts at -1 and the model's decimals are never below 0, so the first call
    // installs the filters. Later calls do so only after a pick that changes the decimals.
    if (priceDecimals_ != model_.decimals()) {
        priceDecimals_ = model_.decimals();
        for (int i : {WarnFormModel::kRisePrice, WarnFormModel::kFallPrice})
            if (FilteredLineEdit* field = inputs_[static_cast<std::size_t>(i)])
                field->setFormatters({DoubleTextInputFormatter(priceDecimals_).formatter()});
    }
    for (int i = 0; i < 5; ++i) {
        FilteredLineEdit* field = inputs_[static_cast<std::size_t>(i)];
        // Writing only a differing text leaves the field being typed in alone, along with its
        // cursor.
        if (field && field->text() != model_.field(i)) field->setProgramText(model_.field(i));
    }
    for (int t = 0; t < 3; ++t)
        if (checks_[static_cast<std::size_t>(t)])
            checks_[static_cast<std::size_t>(t)]->setValue(
                model_.isTicked(static_cast<WarnType>(t)));
    if (auto* trigger = static_cast<QlDropDownMenu*>(trigger_))
        trigger->setSelectedIndex(model_.triggerCount() - 1);
    update();
}

void KLineVerticalAddWarn::onPressOK() {
    // A second press while a submission is pending would otherwise send the alert twice.
    if (submitter_->isBusy()) return;
    const auto outcome = model_.onPressOK();
    if (const auto* message = std::get_if<std::string>(&outcome)) {
        // A refusal is an error, never shown under a success tick.
        GlobalDialogs::ShowError(*message);
        return;
    }
    // An empty iWarnID_ marks a new alert. A new time alert can be submitted before any price is
    // known, and then 0 is passed as the reference price.
    submitter_->submit(code_, iWarnID_, std::get<WarnDraft>(outcome),
                       model_.fCurPrice().value_or(0));
}

}  // namespace quillon
