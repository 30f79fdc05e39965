/*
 * Turns typed hands, prices and limits into a futures order that goes out after a confirmation.
 * Field callbacks store the text in form_, the state the methods share, and rebuild() refreshes
 * form_ and writes captions, hints and field options back from it. Resizing refits the four
 * columns and the notice to the new width. The two side buttons ask form_ for an outcome, which
 * act() shows as a toast or a confirmation dialog. The order's send callback runs when that dialog
 * answers true and the panel still exists.
 */
#include "app/PCUI/trading/dock/futu_condition_stop_panel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/inputs/filtered_line_edit.h"

namespace quillon {
namespace {

QString word(const char* key) {
    return NScrollControl::text(key);
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The key doubles as the widget's object name. No digits or step are given here because they
// depend on the contract; rebuild() supplies them for the price, stop and profit fields.
BoxRBtnInputField* stepper(const char* hintKey, const char* key,
                           std::function<void(const QString&)> changed, QWidget* parent) {
    BoxRBtnInputField::Options options;
    options.hintText = word(hintKey);
    options.key = key;
    options.onChanged = std::move(changed);
    auto* field = new BoxRBtnInputField(options, parent);
    field->setObjectName(key);
    return field;
}

}  // namespace

FuturesStopLossOrderPanel::FuturesStopLossOrderPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresStopLossOrderPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(8), UiScale::px(6), UiScale::px(8), UiScale::px(6));
    column->setSpacing(UiScale::px(6));

    auto* head = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    code_ = new QLabel(this);
    code_->setObjectName("futuStopCode");
    limits_ = new QLabel(this);
    limits_->setTextFormat(Qt::RichText);
    left->addWidget(code_);
    left->addWidget(limits_);
    auto* right = new QVBoxLayout;
    auto* rules = futuLightLabel(word("rules"), this);
    rules->setToolTip(word("futu_stop_tips"));
    rules->setAlignment(Qt::AlignRight);
    right->addWidget(rules);
    right->addStretch(1);
    // The limit prices read whole; the rules take what is left.
    limits_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    head->addLayout(left, 1);
    head->addLayout(right, 1);
    // Below the rules, right-aligned, across the form: in another language than Chinese half the
    // form would take it in four lines or more.
    dayTips_ = futuLightLabel(word("closeFutuTips_0"), this);
    dayTips_->setObjectName("futuStopDayTips");
    dayTips_->setWordWrap(true);
    dayTips_->setAlignment(Qt::AlignRight);
    auto* top = new QVBoxLayout;
    top->setSpacing(0);
    top->addLayout(head);
    top->addWidget(dayTips_);
    column->addLayout(top);
    column->addWidget(futuDivider(this));

    // Captions sit in row 0, fields in row 1 and the hand hint in row 2. fitFields() addresses the
    // columns by number, so its hint lists must keep this order: hands, price, stop, profit.
    auto* grid = grid_ = new QGridLayout;
    grid->setHorizontalSpacing(UiScale::px(8));
    grid->setVerticalSpacing(UiScale::px(4));
    auto* handLabel = futuLabelButton(word("recordTitle_1_5"), this);
    priceLabel_ = futuLabelButton(word("stockTickTitle16"), this);
    grid->addWidget(handLabel, 0, 0);
    grid->addWidget(priceLabel_, 0, 1);
    grid->addWidget(futuLightLabel(word("recordTitle_2_12"), this), 0, 2);
    grid->addWidget(futuLightLabel(word("recordTitle_2_13"), this), 0, 3);
    hands_ = stepper(
        "recordTitle_1_5", "futuStopHands",
        [this](const QString& text) { form_.strHand = text.toStdString(); }, this);
    // Unlike its neighbours, which just store their text, the price field rebuilds the form,
    // because typing or emptying it can change the price type and with it the hint. rebuild()
    // installs the same handler again, so a change here belongs there too.
    price_ = stepper(
        "inputPrice", "futuStopPrice",
        [this](const QString& text) {
            form_.strInputPrice = text.toStdString();
            form_.resetDefaultPricePriceType(text.isEmpty());
            rebuild();
        },
        this);
    stop_ = stepper(
        "recordTitle_2_12", "futuStopLoss",
        [this](const QString& text) { form_.strStopPrice = text.toStdString(); }, this);
    profit_ = stepper(
        "recordTitle_2_13", "futuTakeProfit",
        [this](const QString& text) { form_.strProfitPrice = text.toStdString(); }, this);
    grid->addWidget(hands_, 1, 0);
    grid->addWidget(price_, 1, 1);
    grid->addWidget(stop_, 1, 2);
    grid->addWidget(profit_, 1, 3);
    handHint_ = futuLightLabel({}, this);
    grid->addWidget(handHint_, 2, 0);
    // Equal stretch makes the columns equally wide unless a minimum width set by fitFields() asks
    // for more.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(8));
    long_ = futuFilledButton(SkinMgr::KLineRed(), 36, this);
    long_->setObjectName("futuStopLong");
    short_ = futuFilledButton(SkinMgr::KLineGreen(), 36, this);
    short_->setObjectName("futuStopShort");
    buttons->addWidget(long_, 1);
    buttons->addWidget(short_, 1);
    column->addSpacing(UiScale::px(13));
    column->addLayout(buttons);
    column->addStretch(1);

    connect(handLabel, &QPushButton::clicked, this, [this] { hands_->updateText("1"); });
    connect(priceLabel_, &QPushButton::clicked, this, [this] { showPriceTypes(); });
    connect(long_, &QPushButton::clicked, this, [this] { tapLong(); });
    connect(short_, &QPushButton::clicked, this, [this] { tapShort(); });

    // The field's own font serves as the hint font until the first resize lets fitFields() work
    // out a size.
    hintFont_ = hands_->field()->font();
    // Whether a field shows its hint or typed text changes with its content, so the font is
    // checked again on each text change.
    for (BoxRBtnInputField* field : {hands_, price_, stop_, profit_})
        connect(field->field(), &QLineEdit::textChanged, this,
                [this, field] { showHintFont(*field); });

    futuMirrorHands(form_, hands_);
    // The subscriptions are kept in observers_, which is declared after form_ and so is destroyed
    // before it.
    futuObserveForm(observers_, this, form_, [this] { rebuild(); });
    // The default hand and price type go in before the first rebuild(), which takes the price hint
    // from the form.
    form_.defaultHand("1");
    // The form starts at the latest price, and its hint says so.
    form_.resetDefaultPricePriceType(true);
    rebuild();
}

// The fields are fitted first, so that fitNotice(), which measures the whole layout, finds the
// columns already settled.
void FuturesStopLossOrderPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitFields(room());
    fitNotice(room());
}

// The width left between the side margins: a panel 400 wide with margins of 8 has 384.
int FuturesStopLossOrderPanel::room() const {
    const QMargins margins = layout()->contentsMargins();
    return width() - margins.left() - margins.right();
}

// Tries the hint sizes from the normal one downwards, then fixes the columns' minimum widths and
// the hint font for the size it stopped at.
void FuturesStopLossOrderPanel::fitFields(int across) {
    const std::array<std::vector<QString>, 4> hints = {
        std::vector{word("recordTitle_1_5")}, futuPriceKindNames(),
        std::vector{word("recordTitle_2_12")}, std::vector{word("recordTitle_2_13")}};
    // Four columns have three gaps between them: 384 across with gaps of 8 leaves 360 for the
    // fields.
    const int spare = across - 3 * grid_->horizontalSpacing();
    // Four equal columns while every hint fits one of them; else each as wide as its hints, in
    // the largest hint size at which the four fit. A hint is grey and the field's caption stands
    // above it, so it may go a size below the dock's smallest text: in English the price kinds
    // do not fit beside the trigger prices otherwise.
    QFont font = Font::Font_DefaultSize_NormalWeight().font();
    const int full = font.pixelSize();
    const int smallest = UiScale::px(10);
    std::array<int, 4> needs{};
    // Each pass overwrites needs, so afterwards the widths belong to the size last tried. If even
    // the smallest size is too wide, the loop runs out and that size is used all the same.
    for (int size = full; size >= smallest; --size) {
        font.setPixelSize(size);
        int total = 0;
        for (std::size_t c = 0; c < hints.size(); ++c)
            total += needs[c] = futuStepperWidth(font, hints[c]);
        if (total <= spare) break;
    }
    // Fitting in total is not enough for equal columns. With 360 to spare, needs of 70, 110, 80
    // and 80 add up to 340 and fit at full size, but four columns of 110 would take 440, so each
    // column gets its own minimum. With a widest need of 90 they stay equal.
    const bool equal =
        font.pixelSize() == full && 4 * *std::max_element(needs.begin(), needs.end()) <= spare;
    // Writing 0 matters as much as writing a width: it clears the minimum left by an earlier,
    // narrower fit, so the columns become equal again when the panel grows.
    for (std::size_t c = 0; c < needs.size(); ++c)
        grid_->setColumnMinimumWidth(static_cast<int>(c), equal ? 0 : needs[c]);
    hintFont_ = font;
    for (BoxRBtnInputField* field : {hands_, price_, stop_, profit_})
        showHintFont(*field);
}

// Leaves the label at the first size that passes both tests, or at the smallest one tried if none
// does.
void FuturesStopLossOrderPanel::fitNotice(int across) {
    // At most two lines, shrunk to fit, down to the dock's smallest text; shown, it also leaves
    // the fields and buttons below it their height.
    QFont font = dayTips_->font();
    const QString text = dayTips_->text();
    for (int size = Font::Font_DefaultSize_NormalWeight().font().pixelSize();
         size >= UiScale::px(11); --size) {
        font.setPixelSize(size);
        // The font is set before the tests because the layout check below measures the label
        // itself, not the local font.
        dayTips_->setFont(font);
        const QFontMetrics metrics(font);
        // The rectangle is made very tall so that only its width limits the text. With a line
        // spacing of 15 the limit is 30, which a third line exceeds.
        const bool twoLines =
            metrics.boundingRect(QRect(0, 0, across, 1 << 16), Qt::TextWordWrap, text).height() <=
            2 * metrics.lineSpacing();
        // A hidden notice takes no height, so two lines suffice for it. isVisibleTo() asks whether
        // it would show along with the panel, which also holds while the panel itself is hidden.
        if (twoLines &&
            (!dayTips_->isVisibleTo(this) || layout()->minimumHeightForWidth(width()) <= height()))
            break;
    }
}

// An empty field shows its hint and gets the possibly smaller hint font; typed text returns to the
// normal size.
void FuturesStopLossOrderPanel::showHintFont(BoxRBtnInputField& field) const {
    FilteredLineEdit* edit = field.field();
    const QFont font =
        edit->text().isEmpty() ? hintFont_ : Font::Font_DefaultSize_NormalWeight().font();
    if (edit->font() != font) edit->setFont(font);
}

// The dialog's continuation also closes the stream, but it returns before that once the panel is
// gone, so the destructor has to do it.
FuturesStopLossOrderPanel::~FuturesStopLossOrderPanel() {
    form_.closeStream();
}

// Carries values one way, from form_ to the widgets. refreshData() comes first because the
// contract, limits and hints below are read from what it leaves. Without a contract the code reads
// "--", the digits are 0 and the tick is whatever getPriceTick() gives for null.
void FuturesStopLossOrderPanel::rebuild() {
    form_.refreshData();
    const StockInfo* stock = form_.stockInfo;
    code_->setText(word("futures_type_6") + ": " + (stock ? q(stock->strCode) : "--"));
    limits_->setText(QString("%1 <span style='color:%2'>%3</span>&nbsp;&nbsp;%4 "
                             "<span style='color:%5'>%6</span>")
                         .arg(q(form_.strLimitUp), SkinMgr::KLineRed().name(),
                              word("futures_tips_8"), q(form_.strLimitDown),
                              SkinMgr::KLineGreen().name(), word("futures_tips_9")));
    // Acting only on a change avoids refitting the notice at each refresh. isVisible() would be
    // false on a hidden panel even for a notice that is switched on, hence isVisibleTo().
    if (const bool shown = form_.showDayTips(); shown != dayTips_->isVisibleTo(this)) {
        dayTips_->setVisible(shown);
        fitNotice(room());
    }
    const int digits = stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 0;
    const double tick = FutuOrderInterface::getPriceTick(stock);
    // The options are built afresh, so the key and the handler have to be supplied again together
    // with the new hint, digits and step.
    BoxRBtnInputField::Options priceOptions;
    priceOptions.hintText = q(form_.getPriceHintText());
    priceOptions.key = "futuStopPrice";
    priceOptions.digits = digits;
    priceOptions.step = tick;
    priceOptions.onChanged = [this](const QString& text) {
        form_.strInputPrice = text.toStdString();
        form_.resetDefaultPricePriceType(text.isEmpty());
        rebuild();
    };
    price_->setOptions(priceOptions);
    // The targets point at strings inside form_, which lives as long as the panel. The handler
    // copies the pointer, since the loop's own variables end with the pass.
    for (auto [field, hint, key, target] :
         {std::tuple{stop_, "recordTitle_2_12", "futuStopLoss", &form_.strStopPrice},
          std::tuple{profit_, "recordTitle_2_13", "futuTakeProfit", &form_.strProfitPrice}}) {
        BoxRBtnInputField::Options options;
        options.hintText = word(hint);
        options.key = key;
        options.digits = digits;
        options.step = tick;
        options.onChanged = [out = target](const QString& text) { *out = text.toStdString(); };
        field->setOptions(options);
    }
    handHint_->setText(q(form_.handLongNum));
    long_->setText(q(FuturesStopLossForm::getDirectionShow(true)));
    short_->setText(q(FuturesStopLossForm::getDirectionShow(false)));
}

// A type without a text key is ignored. The typed price is cleared because the hint naming the
// chosen type shows only in an empty field.
void FuturesStopLossOrderPanel::choosePriceType(int type) {
    const char* key = FuturesConditionForm::priceKindKey(type);
    if (!key) return;
    form_.resetPricePriceType(word(key).toStdString(), type);
    price_->clearText();
    rebuild();
}

void FuturesStopLossOrderPanel::showPriceTypes() {
    futuShowPriceKinds(this, priceLabel_->mapToGlobal(QPoint(UiScale::px(100), UiScale::px(1))),
                       [this](int kind) { choosePriceType(kind); });
}

void FuturesStopLossOrderPanel::tapLong() {
    act(form_.tapLong());
}
void FuturesStopLossOrderPanel::tapShort() {
    act(form_.tapShort());
}

// An outcome that is neither a toast nor a confirmation does nothing here.
void FuturesStopLossOrderPanel::act(FutuCloudOutcome::Outcome outcome) {
    if (auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome))
        return CustomToast::showCenterTips(word(toast->key.c_str()), kFutuToastPos);
    if (auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome))
        showCupertinoDialog(*confirm);
}

// Shows the order's details as rows and sends it on a yes. The two flags and the send callback are
// copied out of confirm, which belongs to act() and ends before the dialog is answered.
void FuturesStopLossOrderPanel::showCupertinoDialog(const FutuCloudOutcome::Confirmation& confirm) {
    const bool isLong = confirm.isLong;
    const bool isMarket = confirm.isMarket;
    std::vector<QWidget*> rows;
    rows.push_back(futuDialogRow(
        word("accountName"),
        word(FuturesManager::GetInstance().isSimulated ? "futuSimAccount" : "futuAccount")));
    rows.push_back(futuDialogRow(word("quoteName"), q(form_.strOrderName)));
    rows.push_back(futuDialogRow(word("nTransactionTitle_5"),
                                 q(FuturesStopLossForm::getDirectionShow(isLong)),
                                 isLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen()));
    rows.push_back(
        futuDialogRow(word("recordTitle_1_5"), q(form_.strHand) + word("nTransactionTitle_17")));
    // The price row receives a function instead of a finished text, so the price can be worked out
    // again while the dialog is open.
    rows.push_back(futuDialogPriceRow(form_, this, [this, isLong, isMarket] {
        return form_.getDialogPricerShow(isLong, isMarket);
    }));
    // An order may carry just one of the two trigger prices; the missing one reads "--".
    auto orDash = [](const std::string& text) { return text.empty() ? QString("--") : q(text); };
    rows.push_back(futuDialogRow(word("recordTitle_2_12"), orDash(form_.strStopPrice)));
    rows.push_back(futuDialogRow(word("recordTitle_2_13"), orDash(form_.strProfitPrice)));
    if (form_.showDayTips()) rows.push_back(futuLightLabel(word("closeFutuTips_0"), nullptr));
    if (FutuOrderInterface::showMarketTipos(isMarket, form_.stockInfo)) {
        auto* tips =
            futuLightLabel(word(FutuOrderInterface::marketTipsKey(form_.stockInfo)), nullptr);
        tips->setWordWrap(true);
        rows.push_back(tips);
    }
    // The answer arrives later, when the panel may have been destroyed. The guarded pointer is
    // then null, and nothing is sent.
    QPointer<FuturesStopLossOrderPanel> self(this);
    FutuTraDialog::showCDialog(rows, this, word(confirm.titleKey))
        .then([self, send = confirm.send](const auto& result) {
            if (!self) return;
            // The stream is closed whatever the answer. After that a failed result, an empty one
            // and a plain false all end here; just an explicit true reaches send().
            self->form_.closeStream();
            if (!result.ok() || result.value() != std::optional<bool>(true)) return;
            if (QWidget* focused = self->focusWidget()) focused->clearFocus();
            send();
        });
}

}  // namespace quillon
