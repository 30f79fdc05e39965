/*
 * Builds the pop-up through which a held option position is exercised or abandoned, and sends the
 * resulting order. User edits land in executionType_, autoClose_ and lotsText_, and refresh()
 * writes that state back to the widgets, so the members and not the widgets hold the truth. On OK,
 * ExerciseChoice::of turns the state and the market into the action, close flag and lots that
 * execOrderInsert receives. The market "DCE" has its own rules for abandoning, which is why it is
 * tested in the setters, in refresh() and in the conversion.
 */
#include "app/PCUI/trading/futures/futu_exercise_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/trading_look.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

constexpr double kWidth = 408;
constexpr double kInputWidth = 222;

QString msg(const std::string& key) {
    return NScrollControl::text(key);
}

QLabel* caption(const char* key) {
    auto* l = new QLabel(msg(key));
    l->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name(QColor::HexArgb)));
    return l;
}

// A read-only value drawn as a box of the inputs' width, so a row the user cannot change still
// lines up with the editable ones. HexArgb keeps the alpha of the skin colours, which a plain
// #RRGGBB name would lose.
QLabel* fixedBox(const QString& text) {
    auto* l = new QLabel(text);
    l->setFixedSize(UiScale::px(kInputWidth), UiScale::px(30));
    l->setStyleSheet(QString("color:%1;border:1px solid %2;border-radius:4px;padding:0 6px;")
                         .arg(SkinMgr::LightFont().name(QColor::HexArgb),
                              SkinMgr::Line().name(QColor::HexArgb)));
    return l;
}

}  // namespace

// Any executionType other than 0 counts as an abandon. With type 1 and 5 typed lots, "DCE" gives
// action '1' with 0 lots, while another market gives action '2' with 5 lots and its own close
// flag. autoClose matters on "DCE" alone; elsewhere it is ignored.
ExerciseChoice ExerciseChoice::of(const std::string& market, int executionType, bool autoClose,
                                  int typedLots) {
    ExerciseChoice c;
    if (market == "DCE") {
        c.actionType = '1';
        c.closeFlag = autoClose ? '0' : '1';
        c.lots = executionType == 0 ? typedLots : 0;
        return c;
    }
    c.actionType = executionType == 0 ? '1' : '2';
    c.closeFlag = FuturesExerciseManager::getCloseFlag(market);
    c.lots = typedLots;
    return c;
}

FutuExercisePanel::FutuExercisePanel(StockInfo& stock, std::string positionKey, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      code_(stock.strCode),
      market_(stock.strMarket),
      positionKey_(std::move(positionKey)) {
    setObjectName("futuExercisePanel");
    tradingLook(*this, false);
    auto* content = new QWidget;
    content->setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(16));
    auto* title = new QLabel(msg("exerciseOption"));
    title->setFont(Font::Font_BigSize_NormalWeight().font());
    title->setStyleSheet(QString("color:%1;").arg(SkinMgr::Font().name(QColor::HexArgb)));
    column->addWidget(title);
    auto* name = new QLabel(QString::fromStdString(stock.strName + "（" + stock.strCode + "）"));
    name->setStyleSheet(QString("color:%1;").arg(SkinMgr::Font().name(QColor::HexArgb)));
    column->addWidget(name);

    auto* form = new QFormLayout;
    type_ = new QComboBox;
    type_->setObjectName("exerciseType");
    // The item order is part of the logic: the index goes straight into executionType_, where 0
    // means exercise and 1 means abandon.
    type_->addItems({msg("TThostFtdcActionTypeType_1"), msg("TThostFtdcActionTypeType_2")});
    type_->setFixedWidth(UiScale::px(kInputWidth));
    // activated fires for a user's choice and not for setCurrentIndex, so refresh() can set the
    // box without calling back into setExecutionType.
    connect(type_, &QComboBox::activated, this, [this](int i) { setExecutionType(i); });
    form->addRow(caption("exerciseOption_0"), type_);
    lots_ = new QLineEdit(lotsText_);
    lots_->setObjectName("exerciseLots");
    lots_->setMaxLength(10);
    lots_->setValidator(new QIntValidator(0, 999'999'999, lots_));
    lots_->setFixedWidth(UiScale::px(kInputWidth));
    // textEdited reports typing but not setText. Without that difference, the empty text refresh()
    // shows for a DCE abandon would overwrite the "0" kept in lotsText_.
    connect(lots_, &QLineEdit::textEdited, this, [this](const QString& t) { lotsText_ = t; });
    form->addRow(caption("exerciseOption_1"), lots_);
    close_ = new QComboBox;
    close_->setObjectName("exerciseAutoClose");
    // Index 0 stands for close flag '0', the automatic close, hence the i == 0 test below and the
    // reverse mapping in refresh().
    close_->addItems(
        {msg("TThostFtdcExecOrderCloseFlagType_0"), msg("TThostFtdcExecOrderCloseFlagType_1")});
    close_->setFixedWidth(UiScale::px(kInputWidth));
    connect(close_, &QComboBox::activated, this, [this](int i) { setAutoClose(i == 0); });
    closeFixed_ = fixedBox(msg(std::string("TThostFtdcExecOrderCloseFlagType_") +
                               FuturesExerciseManager::getCloseFlag(market_)));
    closeFixed_->setObjectName("exerciseAutoCloseFixed");
    // The choice box and the fixed box share one form cell. refresh() shows exactly one of them,
    // so the row keeps its place when the execution type changes.
    auto* closeCell = new QWidget;
    auto* closeRow = new QHBoxLayout(closeCell);
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->addWidget(close_);
    closeRow->addWidget(closeFixed_);
    // The boxes keep the left edge of the fields above; a fixed-size box would be centred.
    closeRow->addStretch(1);
    form->addRow(caption("exerciseOption_2"), closeCell);
    form->addRow(caption("exerciseOption_3"),
                 fixedBox(msg(std::string("TThostFtdcExecOrderPositionFlagType_") +
                              FuturesExerciseManager::getReservePositionFlag(market_))));
    column->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(msg("cancel"));
    cancel->setObjectName("exerciseCancel");
    ok_ = new QPushButton(msg("ok"));
    ok_->setObjectName("exerciseOk");
    ok_->setStyleSheet(
        "QPushButton{background:#FE7241;color:white;border:none;"
        "border-radius:4px;}");
    for (QPushButton* b : {cancel, ok_}) {
        b->setFixedHeight(UiScale::px(32));
        buttons->addWidget(b, 1);
    }
    connect(cancel, &QPushButton::clicked, this, [this] { tapCancel(); });
    connect(ok_, &QPushButton::clicked, this, [this] { onLossProfitOk(); });
    column->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(createAnimation(BaseControl::singleBg(content)));
    initState();
    // The first refresh has to come after the widgets are built, because it uses type_, lots_,
    // close_ and closeFixed_ without null checks.
    refresh();
}

// The context must not be null, since its top-level window supplies the centre point: a window of
// 1200 by 800 gives (600, 400).
FutuExercisePanel* FutuExercisePanel::open(QWidget* context, StockInfo& stock,
                                           const std::string& positionKey) {
    auto* panel = new FutuExercisePanel(stock, positionKey);
    const QWidget* window = context->window();
    panel->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0, kCenter);
    return panel;
}

bool FutuExercisePanel::isAbandonByDce() const {
    return executionType_ != 0 && market_ == "DCE";
}

void FutuExercisePanel::setExecutionType(int index) {
    if (index == executionType_) return;
    // This has to run before executionType_ changes, because isAbandonByDce() still has to see the
    // old type. Leaving a DCE abandon replaces the forced "0" with "1"; on other markets the typed
    // lots survive the switch.
    if (isAbandonByDce()) lotsText_ = "1";
    executionType_ = index;
    refresh();
}

void FutuExercisePanel::setAutoClose(bool autoClose) {
    autoClose_ = autoClose;
    refresh();
}

void FutuExercisePanel::refresh() {
    // The state is forced before any widget is written. Clearing autoClose_ makes a DCE abandon
    // send close flag '1', and it also means a return to exercise starts with automatic close off.
    if (isAbandonByDce()) {
        lotsText_ = "0";
        autoClose_ = false;
    }
    type_->setCurrentIndex(executionType_);
    const bool dceAbandon = isAbandonByDce();
    lots_->setEnabled(!dceAbandon);
    // The disabled box is emptied and shows "0" as its placeholder, while lotsText_ keeps a real
    // "0" so that the empty check in onLossProfitOk() still passes.
    lots_->setText(dceAbandon ? QString() : lotsText_);
    lots_->setPlaceholderText(dceAbandon ? "0" : msg("recordTitle_1_5"));
    const bool choose = executionType_ == 0 && market_ == "DCE";
    close_->setVisible(choose);
    close_->setCurrentIndex(autoClose_ ? 0 : 1);
    closeFixed_->setVisible(!choose);
}

bool FutuExercisePanel::onLossProfitOk() {
    // The form stays open here so that the user can type the lots and press OK again.
    if (lotsText_.isEmpty()) {
        GlobalDialogs::ShowInfo(msg("handEmpty").toStdString());
        return false;
    }
    // The position was closed while the form was open: there is nothing to exercise.
    if (!FuturesPositions::GetInstance().getPositionInfoByID(positionKey_)) {
        NScrollControl::rowChanged();
        tapCancel();
        return false;
    }
    // The validator's upper bound of 999'999'999 fits a 32-bit int, so the conversion cannot
    // overflow on a number it admits.
    const ExerciseChoice c =
        ExerciseChoice::of(market_, executionType_, autoClose_, lotsText_.toInt());
    FuturesExerciseManager::GetInstance().execOrderInsert(c.actionType, c.closeFlag,
                                                          FuturesContracts::getExchange(market_),
                                                          code_, c.lots, positionKey_);
    // The form closes without waiting for an answer: true means the order was handed to the
    // manager, not that the exchange accepted it.
    tapCancel();
    return true;
}

void FutuExercisePanel::tapCancel() {
    hide();
}

}  // namespace quillon
