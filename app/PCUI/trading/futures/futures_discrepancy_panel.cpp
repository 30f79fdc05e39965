/*
 * Builds the transfer form and connects it to the trading data. One stack holds the form at index
 * 0 and the fund-password change at index 1, and a second stack inside the form holds the deposit
 * page (0) and the withdrawal page (1). Choosing a bank settles whether a bank password is asked,
 * a timer settles the hours, and both paths end in refreshPages(), which redraws the two pages.
 * The transfer button checks the selected page and hands the request to FuturesTransfers; the
 * inputs stay filled until the money topic answers. The pages must exist before any refresh runs,
 * which fixes the order in the constructor.
 */
#include "app/PCUI/trading/futures/futures_discrepancy_panel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/transfer_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/popups/my_tool_tip.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// The trading screens' toast: centred 275 from the left, 150 above the bottom.
constexpr QPointF kToastPos{275, 150};
// How often the hours text is recomputed; it can trail an opening or closing by about this long.
constexpr int kHoursPeriodMs = 5000;
// The broker's hours are China Standard Time.
constexpr int kExchangeOffsetSeconds = 8 * 3600;
constexpr char32_t kInfoGlyph = 58696;
const QColor kAccent = QColor::fromRgba(0xFFFE7241);

QString msg(const char* key) {
    return NScrollControl::text(key);
}

// QDateTime compares instants, so now may be in any time zone while the bounds are at UTC+8. At
// exactly 15:30:00.000 a window ending at 15:30 is still open; one millisecond later it is shut.
bool within(const QDateTime& now, const QDateTime& from, const QDateTime& to) {
    return now >= from && now <= to;
}

// Makes one bordered field. The validator lets letters through as well as digits, so an amount is
// judged by requestMoney() when it is sent, not while it is typed.
QLineEdit* input(QWidget* parent, const char* name, bool password) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedHeight(UiScale::px(32));
    // Any characters but blanks.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), field));
    if (password) field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(
        QString("QLineEdit{border:1px solid %1;border-radius:4px;color:%2;"
                "background:transparent;padding:0 6px;}")
            .arg(SkinMgr::Line().name(QColor::HexArgb), SkinMgr::Font().name(QColor::HexArgb)));
    return field;
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // A styled part laid out in another widget than its parent keeps the font it was made
    // with: it is given the scaled one itself.
    l->setFont(Font::Font_SmallSize_NormalWeight().font());
    l->setStyleSheet(QString("color:%1;").arg(SkinMgr::LightFont().name(QColor::HexArgb)));
    return l;
}

}  // namespace

// The calendar day is taken at UTC+8 before any window is built. With now at Friday 17:00 UTC,
// today is Saturday, 01:00 there, and the result depends on whether Friday was a trading day.
TransferHours TransferHours::at(const QDateTime& now, bool tradeDay, bool dayBeforeTradeDay) {
    TransferHours out;
    const QDate today = now.toOffsetFromUtc(kExchangeOffsetSeconds).date();
    auto at = [&](QDate day, int h, int m) {
        return QDateTime(day, QTime(h, m), Qt::OffsetFromUTC, kExchangeOffsetSeconds);
    };
    // The window starts yesterday at 20:30, but now always falls on today, so in practice this
    // matches from 00:00 to 02:30. It looks at the day before alone: Saturday 01:00 is open after
    // a trading Friday although Saturday itself does not trade.
    const bool lastNight =
        dayBeforeTradeDay && within(now, at(today.addDays(-1), 20, 30), at(today, 2, 30));
    // The evening window ends tomorrow so that it does not break off before midnight. At 23:00 on
    // a trading day this branch answers; at 01:00 the date has moved on and lastNight answers
    // instead.
    out.depositOpen =
        lastNight || (tradeDay && (within(now, at(today, 8, 45), at(today, 15, 30)) ||
                                   within(now, at(today, 20, 30), at(today.addDays(1), 2, 30))));
    // Withdrawals have no night window, so the day before plays no part here.
    out.withdrawOpen = tradeDay && within(now, at(today, 9, 3), at(today, 15, 30));
    return out;
}

FuturesDiscrepancyPanel::FuturesDiscrepancyPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresDiscrepancyPanel");
    // Read once, and before makePage(), which enables or disables the password fields by it. A
    // later switch between a real and a simulated account does not change a panel that is already
    // built.
    simulated_ = FuturesManager::GetInstance().isSimulated;
    modes_ = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(modes_);
    auto* form = new QWidget(modes_);
    modes_->addWidget(form);
    // Added second, so it gets index 1, which changePassword() and passwordPageShown() rely on.
    modes_->addWidget(makePasswordPage());
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(UiScale::px(16), UiScale::px(8), UiScale::px(16), UiScale::px(8));
    column->setSpacing(UiScale::px(8));

    auto* tabRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* tab = new QPushButton(msg(i == 0 ? "Deposit" : "Withdrawal"), this);
        tab->setObjectName(i == 0 ? "futuDepositTab" : "futuWithdrawTab");
        tab->setFlat(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFixedHeight(UiScale::px(24));
        connect(tab, &QPushButton::clicked, this, [this, i] { updateBarSelect(i); });
        tabs_[static_cast<std::size_t>(i)] = tab;
        tabRow->addWidget(tab);
    }
    tabRow->addStretch(1);
    auto* rules = new TapBox(
        msg("dwRules"),
        {.textColor = SkinMgr::LightFont(),
         .fontSize = 12,
         .glyph = kInfoGlyph,
         .glyphSize = 14,
         .glyphColor = SkinMgr::LightFont()},
        [] {
            // The address is asked for at each click, so one that becomes known after the panel
            // was built still works. While there is none, the click does nothing.
            const auto url = FuturesManager::GetInstance().getFutuMoneyRule();
            if (!url) return;
            engine::leaveUnawaited(GlobalProcesses::launchURL(*url), "open the transfer rules");
        },
        this);
    rules->setObjectName("futuMoneyRules");
    rules->setCursor(Qt::PointingHandCursor);
    // The button has a fixed width, so its text is measured here at the same 12 pixels it is drawn
    // with. The sum is 14 for the glyph, 12 more for spacing, and the text. A change of the font
    // size or glyph size above has to be repeated here, or the text may be cut.
    QFont rulesFont = Font::Font_DefaultSize_NormalWeight().font();
    rulesFont.setPixelSize(UiScale::px(12));
    rules->setFixedSize(
        UiScale::px(14 + 8 + 4) + QFontMetrics(rulesFont).horizontalAdvance(msg("dwRules")),
        UiScale::px(24));
    rules_ = rules;
    tabRow->addWidget(rules_);
    column->addLayout(tabRow);

    auto* accountRow = new QHBoxLayout;
    accountLabel_ = label(msg(simulated_ ? "demoAccount" : "futures_tips_11"), this);
    accountRow->addWidget(accountLabel_);
    bankChoice_ = new QComboBox(this);
    bankChoice_->setObjectName("futuBankChoice");
    bankChoice_->setFixedSize(UiScale::px(190), UiScale::px(28));
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so
    // selectBank() can move the box itself without being called again.
    connect(bankChoice_, &QComboBox::activated, this, [this](int index) { selectBank(index); });
    accountRow->addWidget(bankChoice_);
    accountRow->addStretch(1);
    // A bare icon with no text and no click action; it is there to carry the tip.
    auto* info = new TapBox(
        {}, {.glyph = kInfoGlyph, .glyphSize = 16, .glyphColor = SkinMgr::LightFont()}, {});
    info->setFixedSize(UiScale::size(16, 16));
    TextStyle tipText = Font::Font_SmallSize_NormalWeight();
    tipText.color = SkinMgr::ToolTipFont();
    // Above the icon, drawn leftwards from it, so it stays over the form.
    bankTip_ = new MyToolTip(msg("futu_bank_tips"), info,
                             {.alignment = {-1, -1},
                              .decoration = {.color = SkinMgr::ToolTipBg(), .radius = 4},
                              .textStyle = tipText,
                              .waitDurationMs = 100,
                              .showDurationMs = 10'000,
                              .padding = QMargins(8, 4, 8, 4)},
                             this);
    bankTip_->setObjectName("futuBankTip");
    bankTip_->setFixedSize(UiScale::size(16, 16));
    accountRow->addWidget(bankTip_);
    column->addLayout(accountRow);

    stack_ = new QStackedWidget(this);
    // pages_ and stack_ are filled in the same order, so one index serves both.
    for (int i = 0; i < 2; ++i) {
        pages_[static_cast<std::size_t>(i)] = makePage(i);
        stack_->addWidget(pages_[static_cast<std::size_t>(i)].widget);
    }
    column->addWidget(stack_);

    auto* buttons = new QHBoxLayout;
    // A simulated account types no fund password, so it gets no button to change one.
    if (!simulated_) {
        auto* change = new QPushButton(msg("changePassword"), this);
        change->setObjectName("futuChangeFundPassword");
        change->setFixedHeight(UiScale::px(32));
        connect(change, &QPushButton::clicked, this, [this] { changePassword(); });
        buttons->addWidget(change);
    }
    buttons->addStretch(1);
    transfer_ = new QPushButton(msg("futures_tips_72"), this);
    transfer_->setObjectName("futuTransferButton");
    transfer_->setFixedHeight(UiScale::px(32));
    transfer_->setMinimumWidth(UiScale::px(120));
    transfer_->setFont(Font::Font_SmallSize_NormalWeight().font());
    transfer_->setStyleSheet(
        QString("QPushButton{background:%1;color:white;border:none;border-radius:4px;}")
            .arg(kAccent.name()));
    connect(transfer_, &QPushButton::clicked, this, [this] { transferCall(); });
    buttons->addWidget(transfer_);
    column->addLayout(buttons);
    column->addStretch(1);

    // Answers arrive as topics and not as return values: one empties the transfer inputs, the
    // other returns from the password page to the form.
    observers_.push_back(observe(topics::kFutuMoneyCall, this, [this] { onUpdate(); }));
    observers_.push_back(
        observe(topics::kFutuTradingAccountPasswordUpdate, this, [this] { closePasswordPage(); }));
    // The registrations arrive with the account's first answers.
    observers_.push_back(observe(topics::kUpdateFutuTotalData, this, [this] { refreshBanks(); }));
    refreshBanks();
    hoursTimer_ = new QTimer(this);
    connect(hoursTimer_, &QTimer::timeout, this, [this] { resetTimerShow(); });
    hoursTimer_->start(kHoursPeriodMs);
    // The timer first fires after a full period, so the hours are worked out once now. Until this
    // call both pages show the closed state that TransferHours starts with.
    resetTimerShow();
    // Also gives the tabs their first style, which marks the selected one.
    updateBarSelect(0);
}

FuturesDiscrepancyPanel::~FuturesDiscrepancyPanel() = default;

QWidget* FuturesDiscrepancyPanel::makePasswordPage() {
    auto* page = new QWidget(modes_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(UiScale::px(16), UiScale::px(8), UiScale::px(16), UiScale::px(8));
    column->addWidget(label(msg("futures_tips_53"), page));
    // The order matters: submitPassword() reads position 0 as the old password, 1 as the new one
    // and 2 as its repetition.
    const std::array<std::pair<const char*, const char*>, 3> fields{
        {{"oldFundPassword", "futures_tips_50"},
         {"newFundPassword", "inputNewPwd"},
         {"confirmFundPassword", "futures_tips_52"}}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        passwords_[i] = input(page, fields[i].first, true);
        passwords_[i]->setPlaceholderText(msg(fields[i].second));
        PasswordEye::attach(passwords_[i]);
        column->addWidget(passwords_[i]);
    }
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(msg("cancel"), page);
    auto* ok = new QPushButton(msg("ok"), page);
    ok->setObjectName("fundPasswordOk");
    ok->setStyleSheet(
        QString("QPushButton{background:%1;color:white;border:none;border-radius:4px;}")
            .arg(kAccent.name()));
    for (QPushButton* b : {cancel, ok}) {
        b->setFixedHeight(UiScale::px(26));
        buttons->addWidget(b, 1);
    }
    connect(cancel, &QPushButton::clicked, this, [this] { closePasswordPage(); });
    // After a refusal the page stays open with the typed text. After a successful send it stays
    // open too, until the password topic closes it.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (const char* refused = submitPassword())
            CustomToast::showCenterTips(msg(refused), kToastPos);
    });
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

// The fields are emptied on opening, so text from an earlier visit does not come back.
void FuturesDiscrepancyPanel::changePassword() {
    for (QLineEdit* field : passwords_)
        field->clear();
    modes_->setCurrentIndex(1);
}

bool FuturesDiscrepancyPanel::passwordPageShown() const {
    return modes_->currentIndex() == 1;
}

void FuturesDiscrepancyPanel::closePasswordPage() {
    modes_->setCurrentIndex(0);
}

// Checks run from top to bottom and the first failure decides the toast. With an old password
// given, a new one of "x" and an empty repetition fails as a mismatch; two empty new fields match
// each other and so reach the last check.
const char* FuturesDiscrepancyPanel::submitPassword() {
    const QString old = passwords_[0]->text();
    const QString next = passwords_[1]->text();
    if (old.isEmpty()) return "changePWDTips_0";
    if (next != passwords_[2]->text()) return "changePWDTips_1";
    if (next.isEmpty()) return "changePWDTips_2";
    // A null return means the change was handed over, not that it was accepted; the outcome comes
    // later through the password topic.
    GlobalDialogs::ShowLoadingTime(msg("submitting").toStdString(), 2);
    FuturesManager::GetInstance().setTradingAccountPWD(old.toStdString(), next.toStdString());
    return nullptr;
}

// Builds one page, deposit for 0 and withdrawal for any other index. The returned struct holds
// plain pointers to widgets that belong to the page widget, so it can be copied freely but must
// not outlive them.
FuturesDiscrepancyPanel::Page FuturesDiscrepancyPanel::makePage(int index) {
    const bool deposit = index == 0;
    Page page;
    page.widget = new QWidget(this);
    auto* grid = new QGridLayout(page.widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(UiScale::px(8));
    grid->addWidget(label(msg("DailyStatement_show_title_2"), page.widget), 0, 0);
    page.amount = input(page.widget, deposit ? "depositAmount" : "withdrawAmount", false);
    page.amount->setPlaceholderText(msg("businessOpen_title_9"));
    // Spans the three columns to the right of its label, so it lines up with the fund password,
    // the bank label and the bank password in the row below.
    grid->addWidget(page.amount, 0, 1, 1, 3);
    grid->addWidget(label(msg("futures_tips_12"), page.widget), 1, 0);
    page.fundPassword =
        input(page.widget, deposit ? "depositFundPassword" : "withdrawFundPassword", true);
    page.bankLabel = label(msg("futures_tips_13"), page.widget);
    page.bankPassword =
        input(page.widget, deposit ? "depositBankPassword" : "withdrawBankPassword", true);
    for (QLineEdit* field : {page.fundPassword, page.bankPassword}) {
        // Disabled for a simulated account, which is why requestMoney() lets an empty fund
        // password through in that case.
        field->setEnabled(!simulated_);
        field->setPlaceholderText(simulated_ ? "...." : msg("businessOpen_title_9"));
        // A simulated account types no password, so it has nothing to show.
        if (!simulated_) PasswordEye::attach(field);
    }
    grid->addWidget(page.fundPassword, 1, 1);
    grid->addWidget(page.bankLabel, 1, 2);
    grid->addWidget(page.bankPassword, 1, 3);
    page.hours = label({}, page.widget);
    page.hours->setObjectName(deposit ? "depositHours" : "withdrawHours");
    page.hours->setWordWrap(true);
    grid->addWidget(page.hours, 2, 0, 1, 4);
    return page;
}

// This accessor and the three after it index without a check: page must be 0 for deposit or 1 for
// withdrawal.
QLineEdit* FuturesDiscrepancyPanel::amountInput(int page) const {
    return pages_[static_cast<std::size_t>(page)].amount;
}
QLineEdit* FuturesDiscrepancyPanel::fundPasswordInput(int page) const {
    return pages_[static_cast<std::size_t>(page)].fundPassword;
}
QLineEdit* FuturesDiscrepancyPanel::bankPasswordInput(int page) const {
    return pages_[static_cast<std::size_t>(page)].bankPassword;
}
QLabel* FuturesDiscrepancyPanel::hoursLabel(int page) const {
    return pages_[static_cast<std::size_t>(page)].hours;
}

// Any index other than 1 selects the deposit page, so 7 becomes 0. This keeps tabIndex_ valid as
// an index into pages_, which transferCall() depends on.
void FuturesDiscrepancyPanel::updateBarSelect(int index) {
    tabIndex_ = index == 1 ? 1 : 0;
    stack_->setCurrentIndex(tabIndex_);
    for (int i = 0; i < 2; ++i) {
        const bool on = i == tabIndex_;
        tabs_[static_cast<std::size_t>(i)]->setStyleSheet(
            QString("QPushButton{border:none;background:transparent;color:%1;font-weight:%2;}")
                .arg((on ? kAccent : SkinMgr::LightFont()).name(QColor::HexArgb),
                     on ? "500" : "400"));
    }
}

void FuturesDiscrepancyPanel::refreshBanks() {
    const std::vector<std::string>& accounts = FuturesTransfers::GetInstance().bankAccounts;
    // An unchanged list is left alone, so a repeated topic does not throw away the user's choice.
    // An empty list is not skipped: the first call has to reach selectBank() to settle the
    // password question and draw the pages.
    if (accounts == bankAccounts_ && !bankAccounts_.empty()) return;
    // A copy, so that row numbers in the box keep matching this list even if the manager's own
    // list changes before the next refresh.
    bankAccounts_ = accounts;
    bankChoice_->clear();
    for (const std::string& a : bankAccounts_)
        bankChoice_->addItem(QString::fromStdString(maskBankAccount(a)));
    bankChoice_->setVisible(!bankAccounts_.empty());
    // A changed list goes back to its first account. With an empty list, index 0 is out of range
    // and selectBank() clears the account.
    selectBank(0);
}

void FuturesDiscrepancyPanel::selectBank(int index) {
    if (index >= 0 && index < static_cast<int>(bankAccounts_.size())) {
        bankAccount_ = bankAccounts_[static_cast<std::size_t>(index)];
        bankChoice_->setCurrentIndex(index);
    } else {
        // A transfer sent in this state carries an empty account string.
        bankAccount_.clear();
    }
    // Each bank decides for its own accounts whether it asks its password.
    needBankPassword_ = !FuturesTransfers::GetInstance().bank2NoPsw(bankAccount_);
    refreshPages();
}

// Redraws both pages, the hidden one included, so switching tabs needs no refresh of its own. Call
// it after any change to needBankPassword_ or hours_.
void FuturesDiscrepancyPanel::refreshPages() {
    bankTip_->setVisible(needBankPassword_);
    for (int i = 0; i < 2; ++i) {
        Page& page = pages_[static_cast<std::size_t>(i)];
        page.bankLabel->setVisible(needBankPassword_);
        page.bankPassword->setVisible(needBankPassword_);
        // The hours choose the text and nothing else; transferCall() does not consult them.
        const bool open = i == 0 ? hours_.depositOpen : hours_.withdrawOpen;
        const char* state = i == 0 ? (open ? "futuresMoneyTips_00" : "futuresMoneyTips_02")
                                   : (open ? "futuresMoneyTips_01" : "futuresMoneyTips_03");
        page.hours->setText(msg(i == 0 ? "futuresMoneyTips10" : "futuresMoneyTips11") + " " +
                            msg(state));
    }
}

void FuturesDiscrepancyPanel::resetTimerShow() {
    resetTimerShowAt(QDateTime::currentDateTime());
}

void FuturesDiscrepancyPanel::resetTimerShowAt(const QDateTime& now) {
    // Going back 24 * 3600 = 86400 seconds gives the same clock time one day earlier at the fixed
    // UTC+8 offset, so the second question is about the day whose night session may still be
    // running.
    const std::int64_t secs = now.toSecsSinceEpoch();
    hours_ = TransferHours::at(now, FuturesContracts::isTradeDayAt(secs),
                               FuturesContracts::isTradeDayAt(secs - 24 * 3600));
    refreshPages();
}

// Sends the page of the selected tab. The key is returned as well as shown, so a caller can tell a
// refusal from a send.
const char* FuturesDiscrepancyPanel::transferCall() {
    const char* refused = requestMoney(tabIndex_);
    if (refused) CustomToast::showCenterTips(msg(refused), kToastPos);
    return refused;
}

const char* FuturesDiscrepancyPanel::requestMoney(int index) {
    const Page& page = pages_[static_cast<std::size_t>(index)];
    // The amount is checked before the password, so with both missing the toast is about the
    // amount. Nothing is sent unless both checks pass.
    const auto amount = parseTransferAmount(page.amount->text().toStdString());
    if (!amount) return "inputMoneyErr";
    if (page.fundPassword->text().isEmpty() && !simulated_) return "inputPwd";
    // The first argument is true for a withdrawal. The bank password field may be hidden but still
    // hold text typed for another bank, so an empty string goes out when the chosen bank asks for
    // none.
    FuturesTransfers::GetInstance().sendFutuMoney(
        index == 1, *amount, needBankPassword_ ? page.bankPassword->text().toStdString() : "",
        page.fundPassword->text().toStdString(), bankAccount_);
    return nullptr;
}

// Empties both pages whichever one was sent, hidden bank fields included. The chosen bank and tab
// stay as they are.
void FuturesDiscrepancyPanel::onUpdate() {
    for (Page& page : pages_)
        for (QLineEdit* field : {page.amount, page.fundPassword, page.bankPassword})
            field->clear();
}

}  // namespace quillon
