/*
 * Collects the hands, price type and validity of a draw-line futures order in a small popup.
 * _FutuDrawConditionPanelState holds the inputs and the checks, and the panel edits it and redraws
 * from it. A side button sets the offset kind and side, then submit() refreshes the state and
 * calls tapOrder(), which returns a refusal or leaves the order in FuturesCache. On success the
 * panel's callback hides the popup. Closing takes one step more, a second small popup that asks
 * which side to close.
 */
#include "app/PCUI/trading/dock/futu_draw_condition.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/dock/futu_condition_form.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/routes/navigator.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr double kPanelWidth = 400;

QString word(const char* key) {
    return NScrollControl::text(key);
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A plain decimal number; "--" and the like are none.
std::optional<double> number(const std::string& text) {
    // The whole text must be one number: "12.5" gives 12.5, while "12.5x" stops early and gives
    // none. The fixed format takes no exponent, so "1e5" is refused as well. The finite check is
    // needed because from_chars accepts "inf" and "nan".
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "3" gives 3; "3.5" stops at the point and gives none, as does a value too large for int.
// Negative numbers pass, so the caller checks the sign.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

QPushButton* sideButton(const QString& text, const QColor& colour, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedHeight(UiScale::px(32));
    button->setStyleSheet(QString("QPushButton{background:%1;color:white;border:none;"
                                  "border-radius:4px;}")
                              .arg(colour.name(QColor::HexArgb)));
    return button;
}

}  // namespace

// ---- The form's rules -----------------------------------------------------------------------

void _FutuDrawConditionPanelState::setUp() {
    // The hands of the selected position, else one.
    const std::string held = getPositionNum();
    strHand = held.empty() || held == "0" ? "1" : held;
    refreshData();
    resetPricePriceType(word("OpponentPrice").toStdString(), FuturesPlacement::kOpponent);
}

// Returns nothing on success, a text key to show on refusal, or an empty string when there is no
// further message to show. The caller must have set offsetKind and side. Every check comes before
// the write to the cache, so a refused order leaves the cache as it was.
std::optional<std::string> _FutuDrawConditionPanelState::tapOrder() {
    // The review shows why it stops the order.
    if (!FuturesSelection::GetInstance().judgeFutuProfitRisk()) return std::string();
    // Unreadable text counts as 0. That refuses the order under the typed price type; the other
    // types do not depend on this value.
    const double typed = strInputPrice.empty() ? 0 : number(strInputPrice).value_or(0);
    if (priceType == FuturesPlacement::kTyped && !(typed > 0)) return "inputPriceAndStyle";
    // The order's own side: closing a long sells, closing a short buys.
    const bool buys = offsetKind == 0 ? side == 0 : side == 1;
    // Picks the price of the trade itself, not of the position. Closing a long has offsetKind 1
    // and side 0, so buys is false and the sell price applies; opening with side 0 takes the buy
    // price.
    const std::string& shown = buys ? showPrice.buy : showPrice.sell;
    // Without a contract the shown price is "--", which is no price either.
    const std::optional<double> price = number(shown);
    if (!price) return "priceEmpty";
    if (strHand.empty()) return "handEmpty";
    const std::optional<int> hands = wholeNumber(strHand);
    // "0" and "-2" parse as whole numbers but are no quantity, so they are refused together with
    // text such as "1.5".
    if (!hands || *hands <= 0) return "futuHandInvalid";
    FutuDrawConditionData order;
    order.price = *price;
    order.num = *hands;
    // This too is the trade's side: an order closing a long position carries false.
    order.isLong = buys;
    order.isMarket = priceType == FuturesPlacement::kMarket;
    // 1 is the second entry of the panel's validity box.
    order.isGFD = validity == 1;
    order.iOrderTypeTag = offsetKind;
    // The form has no input for the trigger price, so the order leaves here with infinity, which
    // no reader may take for a real price.
    order.conditionPrice = std::numeric_limits<double>::infinity();
    order.iPriceType = priceType;
    order.strPriceType = hintText;
    order.isMove = true;
    // The cache holds a single such order, so this replaces one left from before.
    FuturesCache::GetInstance().drawConditionData = std::move(order);
    return std::nullopt;
}

// ---- The form -------------------------------------------------------------------------------

FutuDrawConditionPanel::FutuDrawConditionPanel(std::function<void()> onPlaced, QWidget* parent)
    : QWidget(parent), onPlaced_(std::move(onPlaced)) {
    setObjectName("futuDrawConditionPanel");
    // Has to run before the widgets are built, since they take their first hands and validity from
    // the state.
    state_.setUp();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::margins(12, 10, 12, 14));
    column->setSpacing(UiScale::px(8));

    auto* handLabel = new QPushButton(word("recordTitle_1_5"), this);
    handLabel->setObjectName("futuDrawHandLabel");
    handLabel->setFlat(true);
    handLabel->setStyleSheet(QString("QPushButton{color:%1;border:none;text-align:left;}")
                                 .arg(SkinMgr::Font().name(QColor::HexArgb)));
    column->addWidget(handLabel, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setSpacing(UiScale::px(8));
    BoxCenterInputField::Options handOptions;
    handOptions.key = "futuDrawHands";
    hands_ = new BoxCenterInputField(
        0,
        [this](const QString& text) {
            state_.strHand = text.toStdString();
            state_.refreshInstrument();
        },
        word("recordTitle_1_5"), handOptions, this);
    hands_->setObjectName("futuDrawHands");
    hands_->updateText(q(state_.strHand), false);

    auto* priceBox = new QWidget(this);
    auto* priceRow = new QHBoxLayout(priceBox);
    priceRow->setContentsMargins(0, 0, 0, 0);
    priceRow->setSpacing(0);
    // Neither hint, digits nor handler is set yet; the rebuild() at the end of the constructor
    // supplies them.
    BoxRBtnInputField::Options priceOptions;
    priceOptions.key = "futuDrawPrice";
    priceOptions.showButtons = false;
    price_ = new BoxRBtnInputField(priceOptions, priceBox);
    price_->setObjectName("futuDrawPrice");
    arrow_ = new QPushButton(QStringLiteral("▾"), priceBox);
    arrow_->setObjectName("futuDrawPriceTypes");
    arrow_->setFixedSize(UiScale::px(20), UiScale::px(32));
    arrow_->setFlat(true);
    arrow_->setStyleSheet(QString("QPushButton{color:%1;border:none;}")
                              .arg(SkinMgr::LightFont().name(QColor::HexArgb)));
    priceRow->addWidget(price_, 1);
    priceRow->addWidget(arrow_);

    validity_ = new QComboBox(this);
    validity_->setObjectName("futuDrawValidity");
    // The order of these entries counts: the chosen index is stored as the validity, and
    // tapOrder() compares it with 1.
    validity_->addItems(
        {word("NFuturesConditionTitle_5_0"), word("TThostFtdcTimeConditionType_3")});
    validity_->setCurrentIndex(state_.validity);
    validity_->setFixedHeight(UiScale::px(32));
    row->addWidget(hands_, 1);
    row->addWidget(priceBox, 1);
    row->addWidget(validity_, 1);
    column->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(8));
    buy_ = sideButton(word("recordBuy"), SkinMgr::KLineRed(), this);
    buy_->setObjectName("futuDrawBuy");
    sell_ = sideButton(word("recordToSell"), SkinMgr::KLineGreen(), this);
    sell_->setObjectName("futuDrawSell");
    close_ = sideButton({}, SkinMgr::Orange(), this);
    close_->setObjectName("futuDrawClose");
    for (QPushButton* b : {buy_, sell_, close_})
        buttons->addWidget(b, 1);
    column->addLayout(buttons);

    connect(handLabel, &QPushButton::clicked, this, [this] {
        state_.defaultHand("1");
        hands_->updateText("1", false);
    });
    connect(arrow_, &QPushButton::clicked, this,
            [this] { showPriceTypes(arrow_->mapToGlobal(QPoint(0, arrow_->height()))); });
    // activated() fires on a user's choice and not on setCurrentIndex(), so setting the first
    // index above does not come back here.
    connect(validity_, &QComboBox::activated, this, [this](int index) {
        state_.validity = index;
        rebuild();
    });
    connect(buy_, &QPushButton::clicked, this, [this] { tapOpen(0); });
    connect(sell_, &QPushButton::clicked, this, [this] { tapOpen(1); });
    connect(close_, &QPushButton::clicked, this, [this] { showDirections(); });

    // Order and contract events rebuild the form unconditionally. Quotes are filtered to the
    // form's own contract, compared at the time of the event, so the filter follows a change of
    // contract.
    observers_.push_back(observe(topics::kUpdateFOrder, this,
                                 [this](const topics::CustomEventData&) { rebuild(); }));
    observers_.push_back(
        observe(topics::kUpdateFContract, this, [this](const std::string&) { rebuild(); }));
    observers_.push_back(observe(topics::kAdvQuote, this, [this](StockInfo* quoted) {
        if (quoted && quoted == state_.stockInfo) rebuild();
    }));
    rebuild();
}

// Refreshes the state, then renews the price field's options and the closing button's text. The
// hands and validity widgets are left alone, so a quote arriving meanwhile does not disturb them.
void FutuDrawConditionPanel::rebuild() {
    state_.refreshData();
    const StockInfo* stock = state_.stockInfo;
    BoxRBtnInputField::Options priceOptions;
    priceOptions.key = "futuDrawPrice";
    priceOptions.showButtons = false;
    priceOptions.hintText = q(state_.getPriceHintText(word("orderPrice").toStdString()));
    priceOptions.digits = stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 0;
    priceOptions.onChanged = [this](const QString& text) {
        // A typed price replaces the price type.
        state_.strInputPrice = text.toStdString();
        // This also happens when the field is emptied: the type becomes the typed one, which
        // tapOrder() refuses without a price above 0.
        state_.resetPricePriceType({}, FuturesPlacement::kTyped);
        rebuild();
    };
    price_->setOptions(priceOptions);
    close_->setText(q(FuturesOrderForm::getOrderBtnShow()));
}

// The range matches the four entries of the price menu. The typed price is cleared so that the
// hint, visible in an empty field, can show.
void FutuDrawConditionPanel::choosePriceType(int type) {
    if (type < 0 || type > 3) return;
    state_.resetPricePriceType(word(FuturesConditionForm::priceKindKey(type)).toStdString(), type);
    price_->clearText();
    rebuild();
}

void FutuDrawConditionPanel::showPriceTypes(QPoint at) {
    auto* menu = new QMenu(this);
    menu->setObjectName("futuDrawPriceTypeMenu");
    // popup() returns at once, so the menu must outlive this method; it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < 4; ++i)
        connect(menu->addAction(word(FuturesConditionForm::priceKindKey(i))), &QAction::triggered,
                this, [this, i] { choosePriceType(i); });
    menu->popup(at);
}

void FutuDrawConditionPanel::showDirections() {
    // The point is the middle of the button's lower edge in window coordinates, the position the
    // side chooser is built around.
    const QPoint bottom = close_->mapTo(window(), QPoint(close_->width() / 2, close_->height()));
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    // The chooser may answer after this panel is gone, so its callback checks a guarded pointer
    // before using it.
    QPointer<FutuDrawConditionPanel> self(this);
    engine::leaveUnawaited(navigator->push(std::make_unique<FuturesDirectionSel>(
                               QPointF(bottom.x(), bottom.y() + UiScale::px(8)),
                               [self](int index) {
                                   if (self) self->tapClose(index);
                               })),
                           "the closing side");
}

// Both values are set on each tap because the state keeps them from the tap before. Here side 0
// buys and 1 sells.
void FutuDrawConditionPanel::tapOpen(int side) {
    state_.offsetKind = 0;
    state_.side = side;
    submit();
}

// Here side 0 closes a long position and 1 a short one, matching the chooser's button indexes.
void FutuDrawConditionPanel::tapClose(int side) {
    state_.offsetKind = 1;
    state_.side = side;
    submit();
}

// The refresh comes first so that tapOrder() checks and stores current prices. An empty refusal
// ends without a message. The success callback stays the last step because it hides the popup
// holding this panel, and nothing here may touch the panel afterwards.
void FutuDrawConditionPanel::submit() {
    state_.refreshData();
    const std::optional<std::string> refused = state_.tapOrder();
    if (refused) {
        if (!refused->empty()) GlobalDialogs::ShowInfo(word(refused->c_str()).toStdString());
        return;
    }
    if (onPlaced_) onPlaced_();
}

// ---- The popups -----------------------------------------------------------------------------

FutuDrawCondition::FutuDrawCondition()
    : PopupPanel({.isDimissible = true, .settings = QStringLiteral("FutuDrawCondition")}) {}

QWidget* FutuDrawCondition::singleContainer(QWidget* context) {
    auto* ground = new PanelGround(context, PanelGround::Edge::rounded);
    ground->setObjectName("futuDrawCondition");
    ground->setFixedWidth(UiScale::px(kPanelWidth));
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(singleMoveTop(word("futures_tips_145")));
    // The popup hides itself through this callback, which runs only for an accepted order, so a
    // refusal leaves the form open with its inputs.
    column->addWidget(new FutuDrawConditionPanel([this] { hide(); }, ground));
    return ground;
}

// A null context, or one without a navigator, opens nothing.
void FutuDrawCondition::open(QWidget* context) {
    if (Navigator* navigator = context ? Navigator::of(context) : nullptr)
        engine::leaveUnawaited(navigator->push(std::make_unique<FutuDrawCondition>()),
                               "the draw-line order");
}

// The anchor lies one button width left of the target, which is half the two-button panel. With
// buttons 80 wide and a target at 300, a panel starting at the anchor spans 220 to 380 and is
// centred on the target.
FuturesDirectionSel::FuturesDirectionSel(QPointF target, std::function<void(int)> btnCallback)
    : AnchoredPanelRoute(QRectF(target.x() - UiScale::px(kButtonWidth), target.y(), 0, 0)),
      btnCallback_(std::move(btnCallback)) {}

QWidget* FuturesDirectionSel::buildPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("futuDirectionSel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The index in this list is what the callback receives and tapClose() stores as the side, so
    // the long entry must stay first.
    const char* keys[] = {"closeLong", "closeShort"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(word(keys[i]), panel);
        button->setObjectName(keys[i]);
        button->setFixedSize(UiScale::size(kButtonWidth, kButtonHeight));
        button->setStyleSheet(QString("QPushButton{background:%1;color:%2;border:none;}")
                                  .arg(SkinMgr::MinorBg().name(QColor::HexArgb),
                                       SkinMgr::Font().name(QColor::HexArgb)));
        QObject::connect(button, &QPushButton::clicked, button, [this, i] {
            // The choice outlives this route, which goes first.
            std::function<void(int)> callback = btnCallback_;
            close();
            if (callback) callback(i);
        });
        row->addWidget(button);
    }
    panel->setFixedSize(UiScale::size(2 * kButtonWidth, kButtonHeight));
    return panel;
}

}  // namespace quillon
