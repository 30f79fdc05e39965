/*
 * Builds the futures order form, along with shared form helpers: styled labels and buttons, the
 * price-kind menu, a self-shortening label, dialog rows and the redraw wiring. What the user types
 * is written into form_, which works out prices, hands and hints; rebuild() then copies its
 * results back into the widgets. Changes from elsewhere arrive as observed topics and pass through
 * a FutuFormRedraw, which puts the rebuild off while the form is hidden. A tap on a trade button
 * gives an outcome, shown as a toast or a confirmation dialog, and the order is sent only when
 * that dialog answers true.
 */
#include "app/PCUI/trading/dock/futures_order_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/add_stock_panel.h"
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

QLabel* hintLabel(QWidget* parent) {
    QLabel* label = futuLightLabel({}, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The forms' texts grow with the window's scale, as their labels do.
QFont formFont() {
    return Font::Font_DefaultSize_NormalWeight().font();
}

// The price kinds of the price list, by kind number.
constexpr std::array<const char*, 4> kPriceKinds = {"transactionMarketPrice", "OpponentPrice",
                                                    "QueuePrice", "LatestPrice"};

// The order form's price field is as wide as the longest hint it may show (the prompt for a
// typed price or a price kind's name): the other columns give way, the hint is never cut.
int priceFieldWidth(const BoxRBtnInputField& field) {
    std::vector<QString> hints{word("inputPrice")};
    for (const char* key : kPriceKinds)
        hints.push_back(word(key));
    // Measured in the line edit's own font, the one the hint is drawn in, not in the form's.
    return futuStepperWidth(field.field()->font(), hints);
}

}  // namespace

// The height is given unscaled and scaled here, so callers pass plain numbers such as 72. The
// button starts without text, and its width is left to the layout. The colour is written as
// #AARRGGBB, which keeps its alpha in the style sheet.
QPushButton* futuFilledButton(const QColor& colour, double height, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFixedHeight(UiScale::px(height));
    button->setFont(formFont());
    button->setStyleSheet(QString("QPushButton{background:%1;color:white;border:none;"
                                  "border-radius:4px;}")
                              .arg(colour.name(QColor::HexArgb)));
    return button;
}

// A real button that looks like a label, so that a caption can be tapped. The colour is fixed into
// the style sheet at creation; a later change of skin needs a new button or a new sheet.
QPushButton* futuLabelButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(formFont());
    button->setStyleSheet(QString("QPushButton{color:%1;border:none;text-align:left;}")
                              .arg(SkinMgr::Font().name(QColor::HexArgb)));
    return button;
}

QLabel* futuLightLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(formFont());
    label->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name(QColor::HexArgb)));
    return label;
}

QPushButton* futuBarButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFont(formFont());
    // As wide as its words with 24 on either side, so that no language's text is cut.
    const int inset = UiScale::px(24);
    // Measured after setFont(), since the width depends on the font. A text 60 wide with an inset
    // of 24 gives 108. The size is fixed, so a longer text set later would not widen the button.
    button->setFixedSize(QFontMetrics(button->font()).horizontalAdvance(text) + 2 * inset,
                         UiScale::px(24));
    // Disabled, the text stays readable on the pale ground of the day skin as on the night's.
    button->setStyleSheet(QString("QPushButton{background:#FE7241;color:white;border:none;"
                                  "border-radius:4px;padding:0px;}"
                                  "QPushButton:disabled{background:%1;color:%2;}")
                              .arg(SkinMgr::MinorBg().name(QColor::HexArgb),
                                   SkinMgr::LightFont().name(QColor::HexArgb)));
    return button;
}

QWidget* futuDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    // One pixel at every scale: this height does not go through UiScale.
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QString("background:%1;").arg(SkinMgr::Line().name(QColor::HexArgb)));
    return divider;
}

// The position of a name in the result is its kind number, the same number futuShowPriceKinds()
// hands to its callback.
std::vector<QString> futuPriceKindNames() {
    std::vector<QString> names;
    for (const char* key : kPriceKinds)
        names.push_back(word(key));
    return names;
}

int futuStepperWidth(const QFont& font, std::span<const QString> hints) {
    // Takes the widest hint and adds the fixed parts around it. With hints 40 and 90 wide and a
    // scale of 1 that is 90 + 2 + 8 + 22 + 4 + 2 = 128; with no hints the fixed parts alone
    // remain.
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& hint : hints)
        widest = std::max(widest, metrics.horizontalAdvance(hint));
    // The box's frame, its text inset and its arrows, and the line edit's margins of 2 a side.
    return widest + 2 * UiScale::px(1) + UiScale::px(8) + UiScale::px(22) + 2 * 2 + 2;
}

void FutuElidedLabel::setWholeText(const QString& text) {
    // rebuild() sets this text each time it runs, so an unchanged one must not cause a new layout.
    if (text == whole_) return;
    whole_ = text;
    // The size hint comes from whole_, so the layout has to be told even when the shortened text
    // on screen stays the same.
    updateGeometry();
    elide();
}

// Asks for the width of the whole text, not of the shown one. Otherwise a label once shortened
// would ask only for its shortened width and never grow back. placeUnitTips() also relies on this
// to learn whether the full tip fits.
QSize FutuElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // Rounded up: a width rounded down by a fraction of a pixel would cut the text it measured.
    const int whole = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(whole_)));
    return {whole + m.left() + m.right(), QLabel::sizeHint().height()};
}

// Lets the layout shrink the label down to a single ellipsis; QLabel's own minimum would hold it
// at the width of the shown text.
QSize FutuElidedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

void FutuElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void FutuElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, contentsRect().width());
    // setText() asks for a new layout, which can resize the label and lead back here; writing only
    // a changed text ends that circle.
    if (shown != text()) setText(shown);
    // The tooltip carries the whole text only while part of it is cut.
    setToolTip(shown == whole_ ? QString() : whole_);
}

// Returns as soon as the menu is up; the choice comes later through `chosen`, with the kind
// number. The menu deletes itself on closing. As `owner` is the context of the connections,
// `chosen` is not called once the owner is gone, so it may use the owner's members.
void futuShowPriceKinds(QWidget* owner, QPoint global, std::function<void(int)> chosen,
                        bool withRules) {
    auto* menu = new QMenu(owner);
    menu->setObjectName("futuPriceTypes");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < static_cast<int>(kPriceKinds.size()); ++i) {
        const QString name = word(kPriceKinds[static_cast<std::size_t>(i)]);
        QAction* action = menu->addAction(name);
        action->setToolTip(name);
        QObject::connect(action, &QAction::triggered, owner, [chosen, i] { chosen(i); });
    }
    if (withRules) {
        QAction* rules = menu->addAction(word("rules"));
        rules->setToolTip(word("futu_price_tips"));
    }
    menu->popup(global);
}

// A child of the form, so it goes when the form goes and needs no separate owner.
FutuFormRedraw::FutuFormRedraw(QWidget* form, std::function<void()> rebuild)
    : QObject(form), form_(form), rebuild_(std::move(rebuild)) {
    form->installEventFilter(this);
}

// Rebuilds at once, or marks the form stale while it is hidden. Any number of requests made
// meanwhile end in a single rebuild when it shows again.
void FutuFormRedraw::request() {
    // A page the dock's stack has put away waits until it shows again.
    if (QWidget* parent = form_->parentWidget(); parent && !form_->isVisibleTo(parent)) {
        stale_ = true;
        return;
    }
    stale_ = false;
    rebuild_();
}

bool FutuFormRedraw::eventFilter(QObject* watched, QEvent* event) {
    // Acts only if a request was held back; an ordinary show costs no rebuild. The event is then
    // passed on, so the form still gets it.
    if (watched == form_ && event->type() == QEvent::Show && stale_) {
        stale_ = false;
        rebuild_();
    }
    return QObject::eventFilter(watched, event);
}

// Tells whether an order change is about the contract on show. A change that names a code is
// compared with the shown contract's market code, and is false when none is shown. A change
// without a code refreshes the selected order item by its tag and also returns false, so the call
// has an effect beyond its answer.
bool futuFormConcerned(const topics::CustomEventData& change, const StockInfo* shown) {
    if (!change.strCode.empty()) return shown && change.strCode == shown->strCodeMarket;
    FuturesSelection::GetInstance().refreshSelOrderItem(change.tag);
    return false;
}

// Subscribes a form to the topics that can alter it and returns the redraw object for the caller's
// own requests. The lambdas hold `form` by bare pointer, so it must live as long as the
// subscriptions in `observers`. Pass `onSelection` as false if the caller redraws on a new
// selection itself.
FutuFormRedraw* futuObserveForm(std::vector<engine::Subscription>& observers, QWidget* owner,
                                FuturesFuncBase& form, std::function<void()> rebuild,
                                bool onSelection) {
    auto* redraw = new FutuFormRedraw(owner, std::move(rebuild));
    FuturesFuncBase* state = &form;
    observers.push_back(observe(topics::kUpdateFOrder, owner,
                                [redraw, state](const topics::CustomEventData& change) {
                                    // Three cases: a change to the shown contract redraws at once,
                                    // one to another contract is dropped, and one without a code
                                    // goes on to the checks below.
                                    if (futuFormConcerned(change, state->stockInfo))
                                        return redraw->request();
                                    // The books name no contract: a fill shows in the hands the
                                    // funds allow and in the position's volume.
                                    if (!change.strCode.empty()) return;
                                    // The selected hands are taken over in any case; the redraw
                                    // follows only if the form finds that its books moved.
                                    state->takeSelectedHands();
                                    if (state->booksMoved()) redraw->request();
                                }));
    // Totals may arrive without altering anything this form shows, hence the question before the
    // redraw.
    observers.push_back(observe(topics::kUpdateFutuTotalData, owner, [redraw, state] {
        if (state->booksMoved()) redraw->request();
    }));
    // The code is not looked at: an update to any contract redraws the form.
    observers.push_back(observe(topics::kUpdateFContract, owner,
                                [redraw](const std::string&) { redraw->request(); }));
    observers.push_back(observe(topics::kSelectFutuOrderItem, owner, [redraw, state, onSelection] {
        state->takeSelectedHands();
        if (onSelection) redraw->request();
    }));
    // Contracts are compared by address, so only a quote on the very StockInfo the form holds
    // counts. Codes for which followsQuote() is true are left out here.
    observers.push_back(observe(topics::kAdvQuote, owner, [state, redraw](StockInfo* info) {
        if (info && info == state->stockInfo &&
            !FuturesSelection::GetInstance().followsQuote(info->strCodeMarket))
            redraw->request();
    }));
    return redraw;
}

// Shows in the field the hands that the form sets by itself. The sink may outlive the field, hence
// the guarded pointer, and a text the field already holds is not written again.
void futuMirrorHands(FuturesFuncBase& form, BoxRBtnInputField* field) {
    QPointer<BoxRBtnInputField> shown(field);
    form.setHandSink([shown](const std::string& text) {
        if (shown && shown->field()->text() != q(text)) shown->field()->setProgramText(q(text));
    });
}

// Caption and value are escaped because the row is rich text: a "<" in a name would otherwise be
// read as a tag. All four values go in through one arg() call, since with chained calls a "%4"
// inside the caption would be taken for a placeholder.
QString futuDialogRowHtml(const QString& caption, const QString& value, const QColor& colour) {
    return QString("<span style='color:%1'>%2：</span><span style='color:%3'>%4</span>")
        .arg(SkinMgr::LightFont().name(), caption.toHtmlEscaped(), colour.name(),
             value.toHtmlEscaped());
}

// Made without a parent; whoever receives the row has to take ownership of it.
QLabel* futuDialogRow(const QString& caption, const QString& value, const QColor& colour) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setText(futuDialogRowHtml(caption, value, colour));
    return label;
}

QLabel* futuDialogRow(const QString& caption, const QString& value) {
    return futuDialogRow(caption, value, SkinMgr::Font());
}

// A dialog row whose price follows the market. It is written once at creation, then again after
// each refresh of the form's stream. `price` runs for as long as the stream does, so `context`
// should be the object whose state it reads: once that is gone, `price` is no longer called.
QLabel* futuDialogPriceRow(FutuOrderInterface& form, QObject* context,
                           std::function<std::string()> price) {
    auto* line = futuDialogRow(word("stockTickTitle16"), q(price()));
    line->setObjectName("futuDialogPrice");
    QPointer<QLabel> shown(line);
    QPointer<QObject> owner(context);
    form.resetStream([shown, owner, price] {
        if (!shown || !owner) return;
        // Called inside the refresh: the line is written once the new prices are in.
        QMetaObject::invokeMethod(
            owner,
            [shown, price] {
                // Checked a second time, because the dialog may have closed between the queueing
                // of this call and its run.
                if (shown)
                    shown->setText(
                        futuDialogRowHtml(word("stockTickTitle16"), q(price()), SkinMgr::Font()));
            },
            Qt::QueuedConnection);
    });
    return line;
}

// The widgets are made first with provisional texts, then the signals and observers are connected,
// and only then does rebuild() fill everything in. It writes to the limit line, the price field,
// the buttons and the hints without null checks, so they must all exist before its first call.
FuturesOrderPanel::FuturesOrderPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresOrderPanel");
    setFont(formFont());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(8), UiScale::px(6), UiScale::px(8), UiScale::px(6));
    column->setSpacing(UiScale::px(6));

    // One line: the limit prices take their width first, the per-lot and margin tip the rest;
    // where a language's tip does not fit beside them whole, it goes under them.
    head_ = new QGridLayout;
    head_->setHorizontalSpacing(UiScale::px(8));
    head_->setVerticalSpacing(UiScale::px(2));
    limits_ = new QLabel(this);
    limits_->setObjectName("futuLimitLine");
    limits_->setTextFormat(Qt::RichText);
    limits_->setFont(formFont());
    // Keeps the limit prices at their full width, so a lack of room falls on the tip, which can
    // shorten itself.
    limits_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    limits_->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name()));
    unitTips_ = new FutuElidedLabel(this);
    unitTips_->setObjectName("futuUnitTips");
    unitTips_->setFont(formFont());
    unitTips_->setTextFormat(Qt::PlainText);
    unitTips_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    unitTips_->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name()));
    head_->addWidget(limits_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    head_->setColumnStretch(1, 1);
    head_->addWidget(unitTips_, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(head_);
    column->addWidget(futuDivider(this));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(UiScale::px(8));
    grid->setVerticalSpacing(UiScale::px(4));
    auto* codeLabel = futuLabelButton(word("quoteName"), this);
    auto* handLabel = futuLabelButton(word("recordTitle_1_5"), this);
    priceLabel_ = futuLabelButton(word("stockTickTitle16"), this);
    tick_ = hintLabel(this);
    tick_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* priceHead = new QHBoxLayout;
    priceHead->addWidget(priceLabel_);
    priceHead->addStretch(1);
    priceHead->addWidget(tick_);
    grid->addWidget(codeLabel, 0, 0);
    grid->addWidget(handLabel, 0, 1);
    grid->addLayout(priceHead, 0, 2);

    BoxInputField::Options codeOptions;
    codeOptions.hintText = word("quoteName");
    codeOptions.key = "futuOrderCode";
    codeOptions.onChanged = [this](const QString& text) { selectCode(text); };
    code_ = new BoxInputField(codeOptions, this);
    code_->setObjectName("futuOrderCode");
    BoxRBtnInputField::Options handOptions;
    handOptions.hintText = word("recordTitle_1_5");
    handOptions.key = "futuOrderHands";
    // The hands go into the form before refreshInstrument(), and rebuild() comes last so that the
    // hints shown belong to the new number.
    handOptions.onChanged = [this](const QString& text) {
        form_.strHand = text.toStdString();
        form_.refreshInstrument();
        rebuild();
    };
    hands_ = new BoxRBtnInputField(handOptions, this);
    hands_->setObjectName("futuOrderHands");
    BoxRBtnInputField::Options priceOptions;
    priceOptions.hintText = q(form_.getPriceHintText());
    priceOptions.key = "futuOrderPrice";
    priceOptions.onChanged = [this](const QString& text) {
        form_.strInputPrice = text.toStdString();
        // Passes true for an emptied field and false for a typed price, so the form can tell the
        // two apart.
        form_.resetDefaultPricePriceType(text.isEmpty());
        rebuild();
    };
    price_ = new BoxRBtnInputField(priceOptions, this);
    price_->setObjectName("futuOrderPrice");
    grid->addWidget(code_, 1, 0);
    grid->addWidget(hands_, 1, 1);
    grid->addWidget(price_, 1, 2);

    long_ = futuFilledButton(SkinMgr::KLineRed(), 72, this);
    long_->setObjectName("futuLongButton");
    short_ = futuFilledButton(SkinMgr::KLineGreen(), 72, this);
    short_->setObjectName("futuShortButton");
    close_ = futuFilledButton(QColor("#FE7241"), 72, this);
    close_->setObjectName("futuCloseButton");
    grid->addWidget(long_, 2, 0);
    grid->addWidget(short_, 2, 1);
    grid->addWidget(close_, 2, 2);
    longHint_ = hintLabel(this);
    shortHint_ = hintLabel(this);
    closeHint_ = hintLabel(this);
    closeHint_->setObjectName("futuCloseHint");
    closeHint_->setTextFormat(Qt::RichText);
    // The label holds a link only in options mode, where rebuild() puts one in; the position text
    // shown otherwise has none.
    connect(closeHint_, &QLabel::linkActivated, this, [] { post(topics::kShowFutuOptionTips, 0); });
    grid->addWidget(longHint_, 3, 0);
    grid->addWidget(shortHint_, 3, 1);
    grid->addWidget(closeHint_, 3, 2);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    column->addStretch(1);

    codeLabel->setObjectName("futuOrderCodeLabel");
    connect(codeLabel, &QPushButton::clicked, this, [this] { openContractList(); });
    // A tap on the caption puts a single hand into the field.
    connect(handLabel, &QPushButton::clicked, this, [this] { hands_->updateText("1"); });
    connect(priceLabel_, &QPushButton::clicked, this, [this] { showPriceTypes(); });
    connect(long_, &QPushButton::clicked, this, [this] { tapLong(); });
    connect(short_, &QPushButton::clicked, this, [this] { tapShort(); });
    connect(close_, &QPushButton::clicked, this, [this] { tapClose(); });

    // Connected before defaultHand() below, so that hands the form sets from then on can reach the
    // field.
    futuMirrorHands(form_, hands_);
    // Given false for the selection, because the observer added next asks for that redraw itself
    // and also updates the code field.
    redraw_ = futuObserveForm(
        observers_, this, form_, [this] { rebuild(); }, false);
    observers_.push_back(observe(topics::kSelectFutuOrderItem, this, [this] {
        StockInfo* selected = FuturesSelection::GetInstance().getSelStockInfo();
        // Worked out before the redraw is requested: a rebuild refreshes form_, after which its
        // contract may already be the selected one and the difference lost.
        const bool other = selected && (!form_.stockInfo || selected != form_.stockInfo);
        redraw_->request();
        // The selection is that contract already: the field only shows it.
        if (other && !typingCode_) code_->field()->setProgramText(q(selected->strCode));
    }));

    form_.defaultHand("1");
    rebuild();
    if (form_.stockInfo) {
        // While the flag is up, the selection observer leaves the code field alone, so the text
        // being set is not overwritten halfway.
        typingCode_ = true;
        code_->field()->setText(q(form_.stockInfo->strCode));
        typingCode_ = false;
    }
}

FuturesOrderPanel::~FuturesOrderPanel() {
    // A confirmation dialog may still have a price stream running whose callback reads this
    // panel's form.
    form_.closeStream();
}

void FuturesOrderPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width is not final while the constructor runs, so the place of the tip is decided anew
    // at each resize.
    placeUnitTips();
}

// Puts the tip beside the limit prices if both fit whole, otherwise on a second row. With a room
// of 400, limits of 220 and a spacing of 8, a tip 172 wide stays beside them (exactly 400), while
// one of 180 goes below (408). An empty tip never takes the second row.
void FuturesOrderPanel::placeUnitTips() {
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const bool below =
        !unitTips_->wholeText().isEmpty() &&
        limits_->sizeHint().width() + head_->horizontalSpacing() + unitTips_->sizeHint().width() >
            room;
    // Runs at each resize and rebuild, so the layout is touched only when the answer changes.
    if (below == tipsBelow_) return;
    tipsBelow_ = below;
    head_->removeWidget(unitTips_);
    if (below)
        head_->addWidget(unitTips_, 1, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    else
        head_->addWidget(unitTips_, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
}

// Refreshes form_ first and then writes each result to its widget, so nothing shown is older than
// this call. It also runs from the onChanged callbacks of the hands and price fields, that is,
// while the user is editing. Without a contract `stock` is null and the price takes no decimals.
void FuturesOrderPanel::rebuild() {
    form_.refreshData();
    const StockInfo* stock = form_.stockInfo;
    limits_->setText(QString("<span style='color:%1'>%2</span> %3&nbsp;&nbsp;&nbsp;"
                             "<span style='color:%4'>%5</span> %6")
                         .arg(SkinMgr::KLineRed().name(), word("futures_tips_8"),
                              q(form_.strLimitUp), SkinMgr::KLineGreen().name(),
                              word("futures_tips_9"), q(form_.strLimitDown)));
    unitTips_->setWholeText(q(form_.strUnitTips));
    placeUnitTips();
    const double tick = FutuOrderInterface::getPriceTick(stock);
    tick_->setText("± " + QString::number(tick));
    // A fresh Options object replaces the one from the constructor, so hint, key and callback are
    // all given again; digits and step depend on the contract and are known only here.
    BoxRBtnInputField::Options priceOptions;
    priceOptions.hintText = q(form_.getPriceHintText());
    priceOptions.key = "futuOrderPrice";
    priceOptions.digits = stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 0;
    priceOptions.step = tick;
    priceOptions.onChanged = [this](const QString& text) {
        form_.strInputPrice = text.toStdString();
        form_.resetDefaultPricePriceType(text.isEmpty());
        rebuild();
    };
    price_->setOptions(priceOptions);
    // Set anew with each rebuild, as the longest hint depends on the words and the font in use.
    price_->setMinimumWidth(priceFieldWidth(*price_));
    long_->setText(q(form_.showPrice.buy) + "\n" + q(FuturesOrderForm::getDirectionShow(true)));
    short_->setText(q(form_.showPrice.sell) + "\n" + q(FuturesOrderForm::getDirectionShow(false)));
    close_->setText(q(form_.showPrice.close) + "\n" + q(FuturesOrderForm::getOrderBtnShow()));
    longHint_->setText(q(form_.handLongNum));
    shortHint_->setText(q(form_.handShortNum));
    // In options mode the third hint is a link to the option tips instead of the position. The
    // label is rich text, so the position's plain text is escaped.
    if (FuturesSelection::GetInstance().selOptions)
        closeHint_->setText(QString("<a href='optiontips' style='color:%1;text-decoration:none'>"
                                    "%2</a>")
                                .arg(SkinMgr::LinkFont().name(), word("optiontips_0")));
    else
        closeHint_->setText(q(form_.getPositionNum()).toHtmlEscaped());
}

// Runs for each change of the code field. The flag stays up during the selection, so an observer
// called from inside it does not write over what the user is typing; it is lowered before the
// redraw.
void FuturesOrderPanel::selectCode(const QString& text) {
    typingCode_ = true;
    form_.strOrderCode = text.toStdString();
    FuturesSelection::GetInstance().selectCode(form_.strOrderCode);
    typingCode_ = false;
    redraw_->request();
}

void FuturesOrderPanel::openContractList() {
    FuturesSelection& sel = FuturesSelection::GetInstance();
    // The list can stay open longer than the panel, so its callback holds a guarded pointer and
    // does nothing once the panel is gone.
    QPointer<FuturesOrderPanel> self(this);
    AddStockPanel* list =
        FutuAddStockPanel::of(sel.selOptions ? "国内期权" : FutuAddStockPanel::kDefaultShowName,
                              [self](StockInfo* stock) {
                                  if (!self || !stock) return;
                                  // Changing the text may already select a contract by its typed
                                  // code; clearing that and selecting the StockInfo itself leaves
                                  // exactly the picked contract.
                                  self->code_->updateText(q(stock->strCode));
                                  FuturesSelection& now = FuturesSelection::GetInstance();
                                  now.clearSelect();
                                  now.selectStockInfo(stock);
                                  FutuAddStockPanel::hide();
                              });
    // A list that is already floating stays where it is.
    if (!list || list->isFloating()) return;
    QWidget* host = window();
    // Placed from the middle of the window: at a scale of 1, a host of 1000 by 800 puts the corner
    // at 500 - 310 = 190 and 400 - 280 = 120.
    list->show(
        host,
        QPointF(host->width() / 2.0 - UiScale::pxF(310), host->height() / 2.0 - UiScale::pxF(280)),
        AddStockPanel::kWidth, AddStockPanel::kHeight);
    // Not floating (no window overlay): nobody would own it.
    if (!list->isFloating()) FutuAddStockPanel::hide();
}

void FuturesOrderPanel::choosePriceType(int type) {
    // Only 0 to 3 are kinds; other numbers are ignored, which keeps the index below within the
    // array.
    if (type < 0 || type >= static_cast<int>(kPriceKinds.size())) return;
    form_.resetPricePriceType(word(kPriceKinds[static_cast<std::size_t>(type)]).toStdString(),
                              type);
    // The chosen kind takes the place of a typed price, so the field is emptied and rebuild() then
    // shows the form's hint for it.
    price_->clearText();
    rebuild();
}

void FuturesOrderPanel::showPriceTypes() {
    futuShowPriceKinds(
        this, priceLabel_->mapToGlobal(QPoint(UiScale::px(100), UiScale::px(1))),
        [this](int kind) { choosePriceType(kind); }, true);
}

void FuturesOrderPanel::tapLong() {
    act(form_.tapLong());
}
void FuturesOrderPanel::tapShort() {
    act(form_.tapShort());
}
void FuturesOrderPanel::tapClose() {
    act(form_.tapClose());
}

// An outcome that holds neither a toast nor a confirmation does nothing.
void FuturesOrderPanel::act(FuturesOrderForm::Outcome outcome) {
    if (auto* toast = std::get_if<FuturesOrderForm::Toast>(&outcome))
        return CustomToast::showCenterTips(word(toast->key.c_str()), kFutuToastPos);
    if (auto* confirm = std::get_if<FuturesOrderForm::Confirmation>(&outcome))
        showCupertinoDialog(std::move(*confirm));
}

// The rows are written from the form as it stands now and stay as they are, except the price row,
// which follows the stream until the dialog ends.
void FuturesOrderPanel::showCupertinoDialog(FuturesOrderForm::Confirmation confirm) {
    std::vector<QWidget*> rows;
    const bool isLong = confirm.isLong;
    rows.push_back(futuDialogRow(
        word("accountName"),
        word(FuturesManager::GetInstance().isSimulated ? "futuSimAccount" : "futuAccount")));
    rows.push_back(futuDialogRow(word("quoteName"), q(form_.strOrderName)));
    rows.push_back(futuDialogRow(word("nTransactionTitle_5"),
                                 q(FuturesOrderForm::getDirectionShow(isLong)),
                                 isLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen()));
    if (confirm.isClose)
        rows.push_back(futuDialogRow(word("transactionTitle_8"), word("OrderStatus_Closed")));
    rows.push_back(
        futuDialogRow(word("recordTitle_1_5"), q(form_.strHand) + word("nTransactionTitle_17")));
    const bool isMarket = confirm.isMarket;
    const bool isClose = confirm.isClose;
    // The flags are captured by value: `confirm` ends with this function, while the price is asked
    // for as long as the dialog is open.
    auto* priceLine = futuDialogPriceRow(form_, this, [this, isLong, isMarket, isClose] {
        return form_.getDialogPricerShow(isLong, isMarket, isClose);
    });
    rows.push_back(priceLine);
    dialogPrice_ = priceLine;
    if (FutuOrderInterface::showMarketTipos(confirm.isMarket, form_.stockInfo)) {
        auto* tips = new QLabel(word(FutuOrderInterface::marketTipsKey(form_.stockInfo)));
        tips->setWordWrap(true);
        tips->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name()));
        rows.push_back(tips);
    }
    const QString title = word(confirm.titleKey);
    QPointer<FuturesOrderPanel> self(this);
    FutuTraDialog::showCDialog(rows, this, title)
        .then([self, send = std::move(confirm.send)](const auto& result) {
            if (!self) return;
            // Done for every answer, a refusal or an error included, since the price row has no
            // further use once the dialog has ended.
            self->form_.closeStream();
            self->dialogPrice_ = nullptr;
            // Only an explicit true goes on: a failed result, one without a value and a false all
            // end here with nothing sent.
            if (!result.ok() || result.value() != std::optional<bool>(true)) return;
            // Takes the focus from the panel's input field before the order goes out.
            if (QWidget* focused = self->focusWidget()) focused->clearFocus();
            send();
        });
}

}  // namespace quillon
