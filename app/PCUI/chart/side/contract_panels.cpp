/*
 * Shows a futures contract's terms and an estimate of its margin, in a side panel and on a page
 * pushed onto the window's navigator. Both views get the terms through a ContractTermsHolder: it
 * listens for answers, sends the request, keeps the pairs that belong to its contract and calls
 * the owner's rebuild, which replaces the rows. The margin panel keeps its labels and changes just
 * their texts; its model gathers price, rate and multiplier, which arrive separately, and
 * multiplies them once it can. Answers reach all listeners, so the receivers compare the contract
 * code before they take one.
 */
#include "app/PCUI/chart/side/contract_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/contracts/contract_data.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kHeadingGlyph = 0xE576;
constexpr char32_t kRefreshGlyph = 0xE5AD;

// A caption with ":" in its column, and the value wrapping in the rest of the row.
QWidget* termRow(const QString& caption, const QString& value, double captionWidth,
                 QMargins padding, std::optional<QColor> valueColor = {},
                 std::optional<QColor> fill = {}, AlertLabel** valueLabel = nullptr) {
    // The row has no parent yet; the layout it is added to takes it over. A label handed out
    // through valueLabel belongs to the row and lives only as long as it.
    auto* row = new QWidget;
    if (fill) {
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, *fill);
        row->setPalette(palette);
        // A plain widget does not paint its palette's window colour unless this is set.
        row->setAutoFillBackground(true);
    }
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(padding);
    line->setSpacing(0);
    auto* name = new AlertLabel(caption + QStringLiteral(":"), captionWidth,
                                &Font::LightFont_DefaultSize_NormalWeight());
    // Keeps the caption beside the first line when a long value wraps.
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(name);
    auto* text = new AlertLabel(value);
    text->setWordWrap(true);
    if (valueColor) text->setColor(*valueColor);
    line->addWidget(text, 1);
    if (valueLabel) *valueLabel = text;
    return row;
}

// Equal stretches above and below hold the widget in the middle; the new box becomes its parent.
QWidget* centred(QWidget* w) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

// Rounds down: 10.9 gives 10, and 300.0 gives 300 without a decimal point.
QString wholeNumber(double v) {
    return QString::number(static_cast<long long>(std::floor(v)));
}

// Keeps a copy of the code instead of the instrument, so the page does not depend on the caller's
// object, and builds the content when the panel asks for it.
class ContractRoute final : public PopupPanel {
  public:
    explicit ContractRoute(std::string code) : PopupPanel({}), code_(std::move(code)) {}
    QWidget* singleContainer(QWidget*) override { return new KLineVerticalContract(code_); }

  private:
    std::string code_;
};

}  // namespace

// A failed answer changes nothing, and a value that the answer lacks leaves the earlier one in
// place, so rate and multiplier may come from different answers.
void ContractMarginModel::takeCharge(const topics::FutuChargeAnswer& answer) {
    if (!answer.found) return;
    if (answer.margin) rate_ = answer.margin;
    if (answer.contrier) multiplier_ = answer.contrier;
}

// The text is shown exactly as received, while the margin counts with the parsed number. A text
// that is no number, such as "--", stays visible and counts as 0.
void ContractMarginModel::takePrice(const std::string& strPrice) {
    price_ = QString::fromStdString(strPrice);
    bool ok = false;
    const double v = price_.toDouble(&ok);
    last_ = ok ? v : 0;
}

QString ContractMarginModel::multiplierText() const {
    return multiplier_ ? QStringLiteral("x ") + wholeNumber(*multiplier_) : QString();
}

QString ContractMarginModel::rateText() const {
    // The rate shown is the one the margin counts with: 12.5 stays 12.5.
    return rate_ ? QStringLiteral("x ") + QString::number(*rate_, 'g', 6) + QStringLiteral("%")
                 : QString();
}

// The rate is a percentage, hence the 0.01: 12.5 at a price of 4000 with a multiplier of 10 gives
// 5000. Only a missing rate or multiplier leaves the margin unknown; an unreadable price makes it
// 0.
std::optional<double> ContractMarginModel::margin() const {
    if (!rate_ || !multiplier_) return std::nullopt;
    return *rate_ * last_ * *multiplier_ * 0.01;
}

// Two decimals, so 5000 reads "≈ 5000.00"; dashes stand for a margin that cannot be counted yet.
QString ContractMarginModel::marginText() const {
    const auto m = margin();
    return m ? QStringLiteral("≈ ") + QString::number(*m, 'f', 2) : QStringLiteral("--");
}

void ContractTermsHolder::ask(BasePageState& page, const std::string& strCodeMarket,
                              std::function<void()> changed) {
    // Listens before it asks, so an answer given during the request is not missed. The callback
    // keeps a pointer to this holder, which therefore has to live as long as the page's
    // notifications; both owners here hold it as a member.
    page.addNotify(topics::kContractInfoOf,
                   [this, strCodeMarket, changed](const topics::ContractInfoAnswer& answer) {
                       if (take(answer, strCodeMarket)) changed();
                   });
    // A code that the catalogue does not know sends no request, and the page goes on waiting.
    if (const StockInfo* stock = StockData::GetInstance().getStock(strCodeMarket))
        ContractData::GetInstance().getInfo(*stock);
}

// Returns whether the answer was for this contract; only then does the owner rebuild. Another
// contract's answer does not end the loading.
bool ContractTermsHolder::take(const topics::ContractInfoAnswer& answer,
                               const std::string& strCodeMarket) {
    if (answer.strCodeMarket != strCodeMarket) return false;
    loading_ = false;
    // An empty list is kept as an answer: the views show it as no data, while missing terms show
    // the loading sign.
    terms_ = answer.pairs;
    return true;
}

ContractMarginPanel::ContractMarginPanel(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(std::move(strCodeMarket)) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 12, 0, 0);
    rows->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(UiScale::px(12), 0, 0, 12);
    heading->setSpacing(6);
    auto* icon = new AlertIconButton(kHeadingGlyph, 16, {});
    icon->setColor(SkinMgr::Orange());
    // The heading's icon has no action, so it must not show a button's pointer.
    icon->setCursor(Qt::ArrowCursor);
    heading->addWidget(icon);
    heading->addWidget(new AlertLabel(S().contractFutu_0()));
    heading->addStretch(1);
    rows->addLayout(heading);
    const QMargins padding(UiScale::px(12), 3, UiScale::px(12), 3);
    const double column = 96;
    // The rows start without values and hand out their value labels. rebuild uses all four without
    // a check, so they must exist before the first notification or rebuild.
    rows->addWidget(termRow(S().LatestPrice(), {}, column, padding, {}, {}, &price_));
    rows->addWidget(termRow(S().contractFutu_1(), {}, column, padding, {}, {}, &multiplier_));
    rows->addWidget(termRow(S().contractFutu_2(), {}, column, padding, {}, {}, &rate_));
    auto* margin =
        termRow(S().contractFutu_3(), {}, column, padding, SkinMgr::Orange(), {}, &margin_);
    margin->setObjectName(QStringLiteral("contractMargin"));
    rows->addWidget(margin);
    auto* note =
        new AlertLabel(Own().contractSettleNote(), 0, &Font::TipFont_SmallSize_NormalWeight());
    note->setWordWrap(true);
    note->setContentsMargins(UiScale::px(12), 3, UiScale::px(12), 3);
    rows->addWidget(note);
    // Matched by code, as this panel holds no instrument; priceUpdate looks it up again each time.
    addNotify(topics::kAdvQuote, [this](StockInfo* stock) {
        if (stock && stock->strCodeMarket == code_) priceUpdate();
    });
    addNotify(topics::kContractData, [this](const topics::FutuChargeAnswer& answer) {
        // An answer asked for another instrument is not this contract's margin.
        if (answer.strCodeMarket != code_) return;
        model_.takeCharge(answer);
        rebuild();
    });
    // Asked for after the listener is in place, for the same reason as the terms.
    FuturesSelection::GetInstance().getFutuChargeData(code_);
    if (StockData::GetInstance().getStock(code_)) priceUpdate();
    // Fills the labels also when the instrument is unknown and priceUpdate was skipped: the margin
    // then shows dashes.
    rebuild();
    initState();
}

void ContractMarginPanel::priceUpdate() {
    // If the instrument is not found, the last price stays.
    if (const StockInfo* stock = StockData::GetInstance().getStock(code_))
        model_.takePrice(stock->strPrice);
    rebuild();
}

void ContractMarginPanel::rebuild() {
    price_->setText(model_.priceText());
    multiplier_->setText(model_.multiplierText());
    rate_->setText(model_.rateText());
    margin_->setText(model_.marginText());
}

ContractFutuPanel::ContractFutuPanel(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(std::move(strCodeMarket)) {
    setObjectName(QStringLiteral("contractFutuPanel"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 3, 0, 9);
    column->setSpacing(0);
    // The terms have a layout of their own, so that rebuild can empty it without touching the
    // divider and the margin panel below.
    terms_ = new QVBoxLayout;
    terms_->setSpacing(0);
    column->addLayout(terms_);
    column->addWidget(new AlertDivider);
    margin_ = new ContractMarginPanel(code_);
    column->addWidget(margin_);
    column->addStretch(1);
    scroll_ = transparentScrollArea(content);
    scroll_->verticalScrollBar()->setSingleStep(UiScale::px(24));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MyScrollbar(scroll_));
    holder_.ask(*this, code_, [this] { rebuild(); });
    // Gives the page its first content, the loading sign as long as no terms have come.
    rebuild();
    initState();
}

// Replaces everything in the terms layout by one of three views: the loading sign, the no-data
// sign or a row per pair. Without the clearing, each answer would add its rows below the old ones.
void ContractFutuPanel::rebuild() {
    clearLayout(terms_);
    if (holder_.loading() || !holder_.terms()) {
        terms_->addWidget(centred(new LoadingIndicator));
    } else if (holder_.terms()->empty()) {
        terms_->addWidget(centred(NoDataWidget::noDataUI()));
    } else {
        const QMargins padding(UiScale::px(12), 3, UiScale::px(12), 3);
        for (const auto& [caption, value] : *holder_.terms())
            terms_->addWidget(termRow(QString::fromStdString(caption),
                                      QString::fromStdString(value), 96, padding));
    }
}

// Needs a context widget that belongs to a navigator; with none, the failure is logged and nothing
// opens.
void KLineVerticalContract::open(StockInfo& stock, QWidget* context) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e("contract: no window to open the contract information in");
        return;
    }
    // The navigator takes over the route, which carries no more than the contract's code.
    navigator->push(std::make_unique<ContractRoute>(stock.strCodeMarket));
}

KLineVerticalContract::KLineVerticalContract(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(std::move(strCodeMarket)) {
    setObjectName(QStringLiteral("contractInfo"));
    auto* content = new QWidget;
    QPalette panel = content->palette();
    panel.setColor(QPalette::Window, SkinMgr::Panel());
    content->setPalette(panel);
    content->setAutoFillBackground(true);
    body_ = new QVBoxLayout(content);
    body_->setContentsMargins(0, 0, 0, 0);
    auto* refresh = new AlertIconButton(
        kRefreshGlyph, 16, [this] { this->refresh(); }, S().QRCodeR());
    refresh->setObjectName(QStringLiteral("contractRefresh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(singleBg(content, {.bShowTitleLine = false,
                                         .height = kHeight,
                                         .title = S().contractInformation(),
                                         .titlePadding = {12, 12, 12, 12},
                                         .titleWidget = refresh,
                                         .width = kWidth}));
    holder_.ask(*this, code_, [this] { rebuild(); });
    rebuild();
    initState();
}

// Loading starts before the request, so an answer that comes at once ends it and is not
// overwritten. Unlike the first request, this one asks for a download; an unknown code sends none.
void KLineVerticalContract::refresh() {
    holder_.startLoading();
    if (const StockInfo* stock = StockData::GetInstance().getStock(code_))
        ContractData::GetInstance().getInfo(*stock, /*bDownload=*/true);
    rebuild();
}

// Builds the whole body anew from the holder's state. The two early returns leave a single centred
// sign that takes all the height.
void KLineVerticalContract::rebuild() {
    clearLayout(body_);
    if (!holder_.terms()) {
        body_->addWidget(centred(new LoadingIndicator), 1);
        return;
    }
    if (holder_.terms()->empty()) {
        body_->addWidget(centred(NoDataWidget::noDataUI()), 1);
        return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QMargins padding(12, 6, 12, 6);
    bool even = true;
    for (const auto& [caption, value] : *holder_.terms()) {
        // Rows alternate from the first: 0, 2 and 4 get the primary ground at 60 percent, through
        // which the panel's colour shows, and the others the panel's colour itself.
        QColor fill = even ? SkinMgr::PrimaryBg() : SkinMgr::Panel();
        if (even) fill.setAlphaF(0.6);
        rows->addWidget(termRow(QString::fromStdString(caption), QString::fromStdString(value), 150,
                                padding, std::nullopt, fill));
        even = !even;
    }
    // Takes up the spare height, so a short list stays at the top with its rows unstretched.
    rows->addStretch(1);
    auto* scroll = sideScroll(list);
    body_->addWidget(scroll, 1);
}

}  // namespace quillon
