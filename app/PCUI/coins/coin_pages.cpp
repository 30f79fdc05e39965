/*
 * Builds the coin pop-ups: a coin centre, the earning and spending rules, and the paged record of
 * coin changes. The centre asks for balance, reward and trading-day data when it opens, and
 * replies and notifications come back as handlers that update a little state and rebuild the page
 * from it. Balances and check-in days live in the shared CoinManager, so the centre and the
 * records read the same figures. Check-in runs as a chain: a state notice sends the check-in, the
 * award sets the balance, and the check-in data is then asked for again. Callbacks can outlive a
 * page, so a liveness token goes with the HTTP requests.
 */
#include "app/PCUI/coins/coin_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/coins/service_json.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/config.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/about/panel_parts.h"
#include "app/PCUI/open_account_panel.h"
#include "app/PCUI/overlay_toast.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// These are QRgb values with alpha in the top byte, so they go through QColor::fromRgba. All three
// are opaque, which lets the tab style write them with QColor::name(), a form that drops alpha.
constexpr QRgb kGolden = 0xFFD3A552;
constexpr QRgb kTabOn = 0xFFFFC763;
constexpr QRgb kTabOnText = 0xFF19212E;

// Skin index 0 takes the light pictures and any other index the dark ones, so a further skin gets
// dark pictures unless this test changes.
bool darkSkin() {
    return SkinMgr::s_iSkinIndex() != 0;
}

// The page is fixed in scaled pixels, while singleBg is handed the unscaled width. Passing an
// already scaled width there would mix the two units.
QWidget* framed(QWidget* page, double width, double height) {
    page->setFixedSize(UiScale::size(width, height));
    return BaseControl::singleBg(page, {.isBigShadow = false, .width = width});
}

// With a null context, or one that has no Navigator, nothing is pushed and the pop-up is destroyed
// with its unique_ptr; the caller gets no sign of it. The result of the push is deliberately left
// unawaited.
void pushOver(QWidget* context, std::unique_ptr<PopupPanel> pop) {
    if (Navigator* navigator = context ? Navigator::of(context) : nullptr)
        engine::leaveUnawaited(navigator->push(std::move(pop)), "a coin pop-up");
}

// Title bar of the coin pop-ups: the title and the close icon, a line under it.
QWidget* titled(PopupPanel* host, const QString& title, QWidget* body) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(host->singleMoveTop(title));
    column->addWidget(panelLine(SkinMgr::Line()));
    // The stretch of 1 gives the body all the height that the title bar and the line leave, so the
    // pages need no height of their own for it.
    column->addWidget(body, 1);
    return page;
}

// Opens the futures dock on a form, or says the futures connection is not ready.
void fastFutu(int contentTag, int funcTag) {
    // Leaving here keeps the selection untouched and posts nothing, so a refused request does not
    // change which form the dock shows later.
    if (!FuturesManager::GetInstance().allowLogin) {
        GlobalDialogs::ShowWarning(S().futuConnecting().toStdString());
        return;
    }
    // The content tag is stored before either topic is posted, so a listener that reads the
    // selection while handling them finds the new tag and not the one from the last visit.
    FuturesSelection::GetInstance().selectContentTag = contentTag;
    post(topics::kSwitchFutuFunc, funcTag);
    post(topics::kPopShowFutu);
}

QLabel* coinImage(double width) {
    auto* label = new QLabel;
    label->setPixmap(ImageMgr::pixmap("img/coin.png")
                         .scaledToWidth(UiScale::px(width), Qt::SmoothTransformation));
    return label;
}

}  // namespace

// ---- The exchange page ----

std::string coinPayUrl() {
    // The token is appended bare and the night flag with "&", so the configured address has to end
    // exactly where the token goes, with its query already begun. The result carries the user's
    // token: keep it out of logs, as the messages in openCoinPay do.
    std::string url =
        Config::GetInstance().getString("coinPay") + UserData::GetInstance().getToken();
    if (darkSkin()) url += "&night=1";
    return url;
}

void openCoinPay() {
    const std::string url = coinPayUrl();
    if (!url.starts_with("https://")) {
        LogUtils::e("coins: the exchange page is opened over https only");
        return;
    }
    if (TargetPlatform::GetInstance().isWindows()) {
        GlobalProcesses::openUrlWithC(url, Own().productName().toStdString(), 960);
        return;
    }
    // Outside Windows the launch finishes later, and a failure ends in the log without a message
    // to the user. The callback captures nothing, so it does not matter whether the pop-up is
    // still open by then.
    GlobalProcesses::launchURL(url).then([](const engine::Result<engine::Unit>& opened) {
        if (!opened.ok()) LogUtils::e("coins: the exchange page did not open");
    });
}

// ---- Rules ----

std::string CoinGetPage::numberIcon(int n) {
    // For example, n = 3 gives "img/icons/coinNum3.png" on the light skin and
    // "img/icons/coinNum3D.png" on a dark one. A longer rule list needs a picture pair for each
    // new number.
    return "img/icons/coinNum" + std::to_string(n) + (darkSkin() ? "D.png" : ".png");
}

CoinGetPage::CoinGetPage(PopupPanel* host, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("coinGetPage"));
    const S s;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::margins(20, 12, 20, 16));
    column->setSpacing(UiScale::px(8));
    // Both helpers hold the local `column` by reference, which is sound because they run inside
    // this constructor. Storing one for later would leave it with a dangling reference.
    const auto heading = [&column](const char* light, const char* dark) {
        auto* picture = new PanelPicture(368, 20);
        picture->setPackImage(darkSkin() ? dark : light);
        column->addWidget(picture);
    };
    const auto numbered = [&column](int n, QWidget* text) {
        auto* row = new QHBoxLayout;
        auto* icon = new PanelPicture(24, 24);
        icon->setPackImage(numberIcon(n));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        column->addLayout(row);
    };
    heading("img/icons/getCoinBg.png", "img/icons/getCoinBgD.png");
    const Own own;
    const QString rules[] = {own.coinRuleAccount(), own.coinRuleCheckIn(), own.coinRuleDeposit(),
                             own.coinRuleOrder(),   own.coinRuleWeek(),    own.coinRuleVolume()};
    // The bound repeats the length of `rules`, so the two have to change together. The index is
    // shifted by one for the icon: rules[0] gets picture 1 and rules[5] picture 6.
    for (int i = 0; i < 6; ++i) {
        QLabel* text = panelText(rules[i], 13, SkinMgr::Font());
        text->setWordWrap(true);
        numbered(i + 1, text);
    }
    QLabel* note = panelText(own.coinRuleNote(), 12, SkinMgr::TipFont());
    note->setWordWrap(true);
    column->addWidget(note);
    heading("img/icons/payCoinBg.png", "img/icons/payCoinBgD.png");
    // The label is rich text, so both translated strings are escaped and the anchor is the sole
    // markup in it. A "<" or "&" in a translation then shows as written. The href "exchange" is
    // just a marker: the label is not told to open external links, so a click arrives through
    // linkActivated.
    QLabel* spend = panelText(
        own.coinRuleSpend().toHtmlEscaped() +
            QStringLiteral("<a href=\"exchange\" style=\"color:#D3A552; text-decoration:none\">") +
            own.coinRuleSpendLink().toHtmlEscaped() + QStringLiteral("</a>"),
        13, SkinMgr::Font());
    spend->setObjectName(QStringLiteral("coinRulesSpend"));
    spend->setWordWrap(true);
    spend->setTextFormat(Qt::RichText);
    spend->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(spend, &QLabel::linkActivated, this, [this] { onPress(); });
    // Numbering starts again at 1 because this rule belongs to the second heading, the one about
    // spending.
    numbered(1, spend);
    column->addStretch(1);
    auto* done = new PanelTapLabel(S().daraDedovTips_3(), [host] { host->hide(); });
    done->setObjectName(QStringLiteral("coinRulesDone"));
    done->setAlignment(Qt::AlignCenter);
    done->setFixedSize(UiScale::size(368, 32));
    // A label does not paint its palette's Window colour by itself; without this the button would
    // have no ground of its own.
    done->setAutoFillBackground(true);
    QPalette palette = done->palette();
    palette.setColor(QPalette::Window, SkinMgr::MinorBg());
    palette.setColor(QPalette::WindowText, SkinMgr::Font());
    done->setPalette(palette);
    column->addWidget(done, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titled(host, s.CoinHistory_title3(), body));
}

void CoinGetPage::onPress() {
    openCoinPay();
}

CoinGetPop::CoinGetPop() : PopupPanel({.settings = QStringLiteral("CoinGetPop")}) {}

QWidget* CoinGetPop::singleContainer(QWidget*) {
    return framed(new CoinGetPage(this), CoinGetPage::kWidth, CoinGetPage::kHeight);
}

// ---- Records ----

std::string CoinHistoryPage::pageUrl(int tab, std::int64_t page) {
    // Tab 0 sends no type and so asks for all records. Tab 2 at page 3 ends in
    // "?sort_desc=1&page=3&type=USAGE". The configured address must carry no query, since "?" is
    // added here.
    std::string url =
        Config::GetInstance().getString(kRecordKey) + "?sort_desc=1&page=" + std::to_string(page);
    if (tab == 1) url += "&type=INCOME";
    if (tab == 2) url += "&type=USAGE";
    return url;
}

QString CoinHistoryPage::amountText(std::int64_t num) {
    // Only gains need a sign added, as QString::number already writes the minus: 50 becomes "+50",
    // -20 stays "-20" and 0 stays "0".
    return num > 0 ? QStringLiteral("+") + QString::number(num) : QString::number(num);
}

CoinHistoryPage::CoinHistoryPage(PopupPanel* host, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("coinHistoryPage"));
    const S s;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::margins(16, 12, 16, 0));
    column->setSpacing(UiScale::px(10));

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("coinHistoryCard"));
    card->setFixedHeight(UiScale::px(88));
    // The "#coinHistoryCard" selector limits the gradient to the card. A bare rule would also be
    // inherited by the labels and pictures inside it.
    card->setStyleSheet(
        QStringLiteral("#coinHistoryCard { border-radius: 8px; background: "
                       "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFEDBE, "
                       "stop:1 #FFAE21); }"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(UiScale::margins(16, 10, 16, 10));
    auto* first = new QHBoxLayout;
    const QColor coinText = SkinMgr::coinFont();
    first->addWidget(panelText(s.CoinHistory_title2(), 13, coinText));
    // The balance and the totals are created empty and get their text in rebuild(), which also
    // runs when the coin numbers change. The constructor therefore has to end with a call to it.
    balance_ = panelText({}, 24, coinText, 600);
    balance_->setObjectName(QStringLiteral("coinHistoryBalance"));
    first->addWidget(balance_);
    first->addWidget(coinImage(18));
    first->addStretch(1);
    cardColumn->addLayout(first);
    totals_ = panelText({}, 12, coinText);
    totals_->setObjectName(QStringLiteral("coinHistoryTotals"));
    cardColumn->addWidget(totals_);
    column->addWidget(card);

    QLabel* note = panelText(s.CoinHistory_title6(), 12, SkinMgr::TipFont());
    note->setWordWrap(true);
    column->addWidget(note);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(UiScale::px(8));
    // The order of the titles must match the tab numbers pageUrl() tests: 0 for all, 1 for INCOME,
    // 2 for USAGE. Swapping two titles here would put the wrong records under a name.
    const QString titles[] = {s.quoteWallName_10(), Own().coinTabGained(), Own().coinTabUsed()};
    for (int t = 0; t < kTabs; ++t) {
        auto* button = new PanelTapLabel(titles[t], [this, t] { onPress(t); });
        button->setObjectName(QStringLiteral("coinHistoryTab%1").arg(t));
        button->setAlignment(Qt::AlignCenter);
        button->setMinimumWidth(UiScale::px(60));
        button->setFixedHeight(UiScale::px(26));
        tabButtons_[static_cast<std::size_t>(t)] = button;
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("coinHistoryList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget;
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rows);
    // Opaque, so the coin centre under this pop-up does not show through the rows.
    for (QWidget* ground : {scroll_->viewport(), rows}) {
        QPalette palette = ground->palette();
        palette.setColor(QPalette::Window, SkinMgr::Panel());
        ground->setPalette(palette);
        ground->setAutoFillBackground(true);
    }
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { onScrolled(); });
    column->addWidget(scroll_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titled(host, s.CoinHistory_title7(), body));

    // By now the scroll area and the rows layout exist, which a reply needs because it ends in
    // rebuildRows(). The rebuild() below fills the labels and colours the tabs without waiting for
    // the first page.
    getCoinHistory();
    coins_ = observe(topics::kUpdateCoinNum, this, [this] { rebuild(); });
    rebuild();
}

CoinHistoryPage::~CoinHistoryPage() = default;

void CoinHistoryPage::getCoinHistory() {
    // The tab number travels with the request, so the reply is filed under the tab that asked for
    // it, whatever current_ says when it arrives.
    const int tab = current_;
    Tab& state = tabs_[static_cast<std::size_t>(tab)];
    // Each tab has at most one request under way and asks no more once it is complete. That makes
    // the call cheap to repeat, which onScrolled() relies on as it fires for many scroll steps.
    if (state.complete || state.loading) return;
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("coins: no HTTP client for the records");
        return;
    }
    // Set before the request goes out, so a scroll event in between cannot ask for the same page
    // twice. Without an HTTP client the method has already returned, and the flag stays false.
    state.loading = true;
    const std::int64_t page = state.nextPage;
    std::weak_ptr<int> alive = alive_;
    QPointer<CoinHistoryPage> self(this);
    http->request({.url = pageUrl(tab, page), .headers = rewardHeaders()})
        .then([self, alive, tab, page](const engine::Result<HttpTransport::Answer>& reply) {
            // Two guards, because they expire at different moments: the token goes when the page's
            // members are destroyed, the QPointer when its QObject part is. Between the two, tabs_
            // is already gone although the QPointer may still be set.
            if (!self || alive.expired()) return;
            if (!reply.ok()) {
                // No reply at all: the tab may ask again.
                self->tabs_[static_cast<std::size_t>(tab)].loading = false;
                return;
            }
            self->onCoinDataCallback(tab, page, reply->status,
                                     std::string(reply->body.begin(), reply->body.end()));
        });
}

void CoinHistoryPage::onCoinDataCallback(int tab, std::int64_t page, int status,
                                         const std::string& body) {
    Tab& state = tabs_[static_cast<std::size_t>(tab)];
    // Cleared before any check, so a refused or unreadable reply cannot block the tab. On the
    // early returns below nextPage stays as it was, and the same page is asked for next time.
    state.loading = false;
    if (!UserCenter::ResponseToJson(AccountReply{status, body})) return;
    // Parsing with exceptions off yields a discarded value on bad text, so the checks that follow
    // have to cope with a reply that is not an object.
    const Json reply = Json::parse(body, nullptr, false);
    const Json* data = serviceMember(reply, "data");
    const Json* list = data ? serviceMember(*data, "list") : nullptr;
    if (!list || !list->is_array()) return;
    const std::size_t before = state.rows.size();
    bool unread = false;
    // Records are added until one does not read, and the rest of that page is left out. If the
    // sixth record of page 4 is bad, five rows are added and nextPage becomes 5, so the list can
    // go on past it.
    for (const Json& item : *list) {
        const auto des = item.find("type_detail");
        const auto time = item.find("create_time");
        const auto num = item.find("num");
        if (!item.is_object() || des == item.end() || !des->is_string() || time == item.end() ||
            !time->is_string() || num == item.end() || !num->is_number_integer()) {
            LogUtils::e("coins: a record that does not read: " + item.dump());
            unread = true;
            break;
        }
        state.rows.push_back(
            {des->get<std::string>(), time->get<std::string>(), num->get<std::int64_t>()});
    }
    state.nextPage = page + 1;
    // A page that brought nothing ends the tab; one whose records did not read does not.
    if (state.rows.size() == before && !unread) state.complete = true;
    LogUtils::i("coins: records tab " + std::to_string(tab) + " page " + std::to_string(page) +
                ", " + std::to_string(state.rows.size()) + " rows" +
                (state.complete ? ", complete" : ""));
    // The rows are kept in any case; the widgets are rebuilt just for the tab on view, and another
    // tab draws its rows when it is pressed.
    if (tab == current_) rebuildRows();
}

void CoinHistoryPage::onPress(int tab) {
    // Pressing the shown tab does nothing, and neither does pressing another while the shown one
    // is loading. The user stays on a tab until its request has been answered or has failed.
    if (tab == current_ || tabs_[static_cast<std::size_t>(current_)].loading) return;
    // The list goes back to the top while current_ still names the old tab, so the scroll signal
    // is judged against the rows on screen. current_ must change before getCoinHistory(), which
    // takes its tab from it. A tab that already has rows is shown from memory.
    scroll_->verticalScrollBar()->setValue(0);
    current_ = tab;
    if (tabs_[static_cast<std::size_t>(tab)].rows.empty()) getCoinHistory();
    rebuild();
}

void CoinHistoryPage::rebuild() {
    const S s;
    const CoinManager& coins = CoinManager::GetInstance();
    balance_->setText(QString::number(coins.iCoinRemain()));
    totals_->setText(s.CoinHistory_title4() + QString::number(coins.iCoinMax()) +
                     QStringLiteral("  |  ") + s.CoinHistory_title5() +
                     QString::number(coins.iCoinUsage()));
    for (int t = 0; t < kTabs; ++t) {
        const bool on = t == current_;
        tabButtons_[static_cast<std::size_t>(t)]->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 0 8px;")
                .arg((on ? QColor::fromRgba(kTabOn) : SkinMgr::PrimaryBg()).name(),
                     (on ? QColor::fromRgba(kTabOnText) : SkinMgr::LightFont()).name()));
    }
    rebuildRows();
}

void CoinHistoryPage::rebuildRows() {
    // Rows are drawn afresh from the stored records, so no row widget may be remembered between
    // calls. The closing stretch is added again at the end to keep a short list at the top.
    clearLayout(rowsLayout_);
    for (const HistoryData& record : tabs_[static_cast<std::size_t>(current_)].rows) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("coinRecord"));
        row->setFixedHeight(UiScale::px(50));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, UiScale::px(4), 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(UiScale::px(2));
        texts->addWidget(panelText(
            QString::fromStdString(GlobalCipher::SplitUTF8StringForLength(record.des, 17)), 15,
            SkinMgr::Font()));
        texts->addWidget(panelText(QString::fromStdString(record.time), 12, SkinMgr::LightFont()));
        line->addLayout(texts, 1);
        line->addWidget(panelText(amountText(record.coinNum), 15, QColor::fromRgba(kGolden)));
        line->addWidget(coinImage(15));
        rowsLayout_->addWidget(row);
        rowsLayout_->addWidget(panelLine(SkinMgr::Line()));
    }
    rowsLayout_->addStretch(1);
    // A list that shows its last row asks for the next page, as scrolling to it does.
    QPointer<CoinHistoryPage> self(this);
    // The check waits for the event loop because the scroll bar's maximum does not yet count the
    // new rows. If a page is shorter than the view, the maximum is 0, the bar counts as at its end
    // and the next page is asked for, until the view fills or the tab is complete.
    QTimer::singleShot(0, this, [self] {
        if (self) self->onScrolled();
    });
}

void CoinHistoryPage::onScrolled() {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // An empty list also counts as scrolled to its end, since 0 >= 0. Without this return, a tab
    // whose first page failed would ask again after every rebuild. Its first page is asked for by
    // the constructor or onPress() instead.
    if (tabs_[static_cast<std::size_t>(current_)].rows.empty()) return;
    if (bar->value() >= bar->maximum()) getCoinHistory();
}

CoinHistoryPop::CoinHistoryPop() : PopupPanel({.settings = QStringLiteral("CoinHistoryPop")}) {}

QWidget* CoinHistoryPop::singleContainer(QWidget*) {
    return framed(new CoinHistoryPage(this), CoinHistoryPage::kWidth, CoinHistoryPage::kHeight);
}

// ---- The coin centre ----

namespace {

// The task's text as the window's language writes it; `op` is the key its button acts by.
struct Task {
    QString (*des)();
    const char* coin;
    const char* op;
};
// The position in this table matters beyond display: taskText() treats position 4 as the weekday
// task, and done_ is read by the same index, which kRewardIds sets. Reorder them together. The
// array is sized by kTasks, and a missing row would leave null pointers that rebuild() would
// follow.
constexpr Task kTaskRows[CoinHomePage::kTasks] = {
    {[] { return Own().coinTaskAccount(); }, "+50", "openAccount"},
    {[] { return Own().coinTaskFirstDeposit(); }, "+20", "openMoney"},
    {[] { return Own().coinTaskFirstOrder(); }, "+50", "openOrder"},
    {[] { return Own().coinTaskDeposits(); }, "+200", "openMoney"},
    {[] { return Own().coinTaskWeekDays(); }, "+50", "openOrder"},
    {[] { return Own().coinTaskVolume(); }, "+200", "openOrder"},
    {[] { return Own().coinTaskOrder(); }, "+1～150", "openOrder"},
};
struct Action {
    const char* op;
    const char* pic;
    const char* picD;
    QString (*opTitle)();
};
constexpr Action kActions[] = {
    {"openAccount", "img/icons/icAccount.png", "img/icons/icAccountD.png",
     [] { return Own().coinGoOpenAccount(); }},
    {"openMoney", "img/icons/icTrade.png", "img/icons/icTradeD.png",
     [] { return S().step_btntitle_3(); }},
    {"openOrder", "img/icons/icOrder.png", "img/icons/icOrderD.png",
     [] { return S().pone_order_send(); }},
};

// The keys are compared by content, as `op` is a std::string. A key that is not in the table gets
// the first action's picture and title, so the function always has something to return.
const Action& actionOf(const std::string& op) {
    for (const Action& action : kActions)
        if (op == action.op) return action;
    return kActions[0];
}

// A weekday's tile: "已签" or the weekday, the coin, and "未签" or the coins of the day.
QWidget* dayTile(int day, int today) {
    const CoinManager& coins = CoinManager::GetInstance();
    // `day` runs from 1 to 7 and is used directly as the index, so both vectors in CoinManager
    // need at least eight entries, with entry 0 unused here.
    const bool signedIn = coins.vtSigned()[static_cast<std::size_t>(day)];
    const bool past = day < today;
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("coinDay%1").arg(day));
    tile->setFixedSize(UiScale::size(44, 64));
    const QString ground = signedIn ? QStringLiteral(
                                          "qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                          "stop:0 #FFD679, stop:1 #FFFAF2)")
                                    : QStringLiteral("#FFFFFF");
    tile->setStyleSheet(
        QStringLiteral("#coinDay%1 { background: %2; border-radius: 6px; }").arg(day).arg(ground));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, UiScale::px(4), 0, UiScale::px(4));
    column->setSpacing(0);
    QColor text = SkinMgr::coinFont();
    // Only a missed day is dimmed, to 179 of 255 or about 70%. With today = 3, an unsigned day 2
    // is dimmed and marked as not signed, while an unsigned day 3 shows its weekday and the coins
    // it would bring.
    if (past && !signedIn) text.setAlpha(179);
    const S s;
    QLabel* top =
        panelText(signedIn ? Own().coinSigned()
                           : s.lookup("riliWeek_" + std::to_string(day), QStringLiteral("null")),
                  11, text);
    top->setObjectName(QStringLiteral("coinDayTop"));
    QLabel* bottom = panelText(
        past && !signedIn ? Own().coinNotSigned()
                          : QStringLiteral("+") +
                                QString::number(coins.vtSignCoin()[static_cast<std::size_t>(day)]),
        11, text);
    bottom->setObjectName(QStringLiteral("coinDayBottom"));
    column->addWidget(top, 0, Qt::AlignHCenter);
    column->addWidget(coinImage(16), 0, Qt::AlignHCenter);
    column->addWidget(bottom, 0, Qt::AlignHCenter);
    return tile;
}

}  // namespace

CoinHomePage::CoinHomePage(PopupPanel* host, QWidget* parent)
    : QWidget(parent), host_(host), lockTimer_(UiTimers::create(this)) {
    setObjectName(QStringLiteral("coinHomePage"));
    const S s;
    content_ = new QWidget;
    body_ = new QVBoxLayout(content_);
    body_->setContentsMargins(UiScale::margins(16, 12, 16, 8));
    body_->setSpacing(UiScale::px(8));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titled(host, s.CoinHistory_title1(), content_));

    // The page is first drawn from what CoinManager already holds; the answers to these requests
    // redraw it later. The title and the body layout are in place before this point because every
    // handler ends up filling body_.
    CoinManager::GetInstance().getCoinData();
    HandleMsg::GetInstance().reqRewardStatus();
    const auto id = UserData::GetInstance().getUserID();
    // The user is named in the query here, so the headers are asked for without the token. Without
    // a user id the parameter is sent empty. alive_ is passed along because the callback holds a
    // bare `this`.
    DataHttp::GetInstance().send({.url = Config::GetInstance().getString(kTradeDaysKey) +
                                         "?uid=" + (id ? std::to_string(*id) : std::string()),
                                  .headers = rewardHeaders(/*withToken=*/false)},
                                 alive_, [this](int status, std::vector<std::uint8_t> body) {
                                     updateCheck(status, std::string(body.begin(), body.end()));
                                 });
    observers_.push_back(observe(topics::kRewardStatus, this,
                                 [this](const Json& states) { updateRewardStatu(states); }));
    observers_.push_back(
        observe(topics::kGetCoin, this, [this](const Json& award) { onGetCoin(award); }));
    observers_.push_back(observe(topics::kGetRewardState, this, [this] { updateSignIn(); }));
    rebuild();
}

CoinHomePage::~CoinHomePage() = default;

QString CoinHomePage::taskText(int position) const {
    const QString text = kTaskRows[position].des();
    // The weekday task is the one whose text has a place for a number, filled with the trading
    // days of the week. Until updateCheck() has read a reply it shows the member's starting value;
    // a later reply reaches the label through rebuild().
    return position == 4 ? intl::formatText(text, {static_cast<long long>(weekTradeDays_)}) : text;
}

void CoinHomePage::updateSignIn() {
    // Signed in already means there is just the new state to draw. Otherwise one check-in is
    // requested, and its award arrives separately in onGetCoin().
    if (CoinManager::GetInstance().checkSignedIn()) {
        rebuild();
        return;
    }
    // One check-in per opening: another "getRewardState" before the award asks nothing more.
    if (checkinsSent_ > 0) return;
    ++checkinsSent_;
    HandleMsg::GetInstance().requestCheckin();
}

void CoinHomePage::onGetCoin(const Json& award) {
    const Json* data = serviceMember(award, "data");
    const Json* info = data ? serviceMember(*data, "info") : nullptr;
    const Json* remain = info ? serviceMember(*info, "coin_remain") : nullptr;
    const Json* add = data ? serviceMember(*data, "add") : nullptr;
    const Json* tip = serviceMember(award, "tip");
    // Taken whole or not at all.
    if (!remain || !remain->is_number_integer() || !add || !add->is_number_integer() ||
        (tip && !tip->is_string())) {
        LogUtils::e("coins: an award that does not read");
        return;
    }
    // The balance is replaced by the service's own figure, not raised by `add`, so an award
    // delivered twice does not count twice. With coin_remain 320 and add 50, the balance becomes
    // 320 and the toast ends in "+50".
    CoinManager::GetInstance().setCoinRemain(remain->get<std::int64_t>());
    // The service's tip is shown as it came; only the fallback is the window's.
    const QString text =
        tip ? QString::fromStdString(tip->get<std::string>()) : Own().coinGainedFallback();
    if (QWidget* host = HomeContext::buildContext() ? HomeContext::buildContext() : window()) {
        auto* toast = new OverlayToast(
            host, text + QStringLiteral(" +") + QString::number(add->get<std::int64_t>()),
            OverlayToast::Form::centered, ImageMgr::pixmap("img/coin.png"));
        toast->setObjectName(QStringLiteral("coinTip"));
    }
    CoinManager::GetInstance().getCheckInInfo();
}

void CoinHomePage::updateRewardStatu(const Json& states) {
    const auto data = states.find("data");
    if (data == states.end() || !data->is_array()) return;
    // Entries are matched by id and unknown ones skipped, so the service may send them in another
    // order or add new ones. A task that the reply leaves out keeps the mark it had.
    for (const Json& item : *data) {
        const auto id = item.is_object() ? item.find("id") : item.end();
        if (id == item.end() || !id->is_number_integer()) continue;
        const auto at = std::find(kRewardIds.begin(), kRewardIds.end(), id->get<int>());
        if (at == kRewardIds.end()) continue;
        const auto max = item.find("max");
        const auto times = item.find("times");
        const bool hasMax = max != item.end() && !max->is_null();
        const bool did = times != item.end() && times->is_number() && times->get<double>() != 0;
        // The place of the id in kRewardIds is the task's row in kTaskRows. `max` has to be
        // present and not null, but its value is not compared: an entry with max 5 and times 1
        // marks the task as done.
        done_[static_cast<std::size_t>(at - kRewardIds.begin())] = hasMax && did;
    }
    rebuild();
}

void CoinHomePage::updateCheck(int status, const std::string& body) {
    if (status != 200) return;
    const Json reply = Json::parse(body, nullptr, false);
    // The figure sits at the top level of this reply, not under "data" as in the other ones. On a
    // bad status or an unreadable body the earlier number stays in the task text.
    const auto days = reply.is_object() ? reply.find("WeekTradeDays") : reply.end();
    if (days == reply.end() || !days->is_number_integer()) {
        LogUtils::e("coins: a week-trade-days reply that does not read");
        return;
    }
    weekTradeDays_ = days->get<std::int64_t>();
    rebuild();
}

void CoinHomePage::onGetGood() {
    // The lock is taken before the page opens and released by the timer, so quick repeated presses
    // open it once. It is released after kExchangeLock whether or not the page did open.
    if (exchangeLock_) return;
    exchangeLock_ = true;
    openCoinPay();
    lockTimer_->start(kExchangeLock, false, [this] { exchangeLock_ = false; });
}

void CoinHomePage::onPressRule() {
    pushOver(this, std::make_unique<CoinGetPop>());
}

void CoinHomePage::onPressDetail() {
    pushOver(this, std::make_unique<CoinHistoryPop>());
}

void CoinHomePage::runAction(const std::string& op) {
    if (op == "openAccount") {
        pushOver(this, std::make_unique<OpenAccountPop>());
        return;
    }
    // Closing the pop-up may take this page with it, so the choice is reduced to a bool beforehand
    // and the callback touches no member. The dock is opened after the hide has finished, whatever
    // its result says. Any key other than the two named ones leads to the order form.
    const bool money = op == "openMoney";
    host_->hideF().then([money](const engine::Result<bool>&) {
        if (money)
            fastFutu(FuturesContentPanel::kTransferFlow, FutuFuncTag::Discrepancy);
        else
            fastFutu(0, FutuFuncTag::Order);
    });
}

void CoinHomePage::rebuild() {
    // Everything under the title is built again, so pointers to these widgets must not be kept
    // across calls; the named members content_ and body_ stay. The scroll area is new as well, so
    // the task list returns to its top whenever a reply or notice triggers a rebuild.
    clearLayout(body_);
    const S s;
    const CoinManager& coins = CoinManager::GetInstance();
    // Read once, so that all seven tiles are judged against the same day even if the date turns
    // while they are being built.
    const int today = coins.today();

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("coinHomeCard"));
    card->setFixedSize(UiScale::size(376, 184));
    card->setStyleSheet(
        QStringLiteral("#coinHomeCard { border-radius: 8px; background: "
                       "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #FFEDBE, "
                       "stop:1 #FFAE21); }"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(UiScale::margins(12, 10, 12, 10));
    cardColumn->setSpacing(UiScale::px(6));
    auto* first = new QHBoxLayout;
    const QColor coinText = SkinMgr::coinFont();
    first->addWidget(panelText(s.CoinHistory_title2(), 13, coinText));
    QLabel* balance = panelText(QString::number(coins.iCoinRemain()), 24, coinText, 600);
    balance->setObjectName(QStringLiteral("coinHomeBalance"));
    first->addWidget(balance);
    first->addWidget(coinImage(18));
    first->addStretch(1);
    auto* exchange = new PanelPicture(72, 43);
    exchange->setObjectName(QStringLiteral("coinExchange"));
    exchange->setPackImage("img/icons/payCoinBtn.png");
    exchange->setOnTap([this] { onGetGood(); });
    first->addWidget(exchange);
    cardColumn->addLayout(first);
    auto* links = new QHBoxLayout;
    auto* rule = new PanelTapLabel(s.rules(), [this] { onPressRule(); });
    rule->setObjectName(QStringLiteral("coinRules"));
    auto* detail = new PanelTapLabel(s.stockTickTitle5(), [this] { onPressDetail(); });
    detail->setObjectName(QStringLiteral("coinDetail"));
    links->addWidget(rule);
    QWidget* bar = panelLine(coinText, true);
    bar->setFixedHeight(UiScale::px(10));
    links->addWidget(bar, 0, Qt::AlignVCenter);
    links->addWidget(detail);
    links->addStretch(1);
    cardColumn->addLayout(links);
    auto* totals = new QHBoxLayout;
    QLabel* total =
        panelText(intl::formatText(Own().coinSignTotal(), {coins.iSignTotal()}), 12, coinText);
    total->setObjectName(QStringLiteral("coinSignTotal"));
    totals->addWidget(total);
    QLabel* week = panelPill(intl::formatText(Own().coinSignWeek(), {coins.signedInDay()}), 12,
                             coinText, QColor(245, 171, 34, 102), 8, QMargins(6, 1, 6, 1));
    week->setObjectName(QStringLiteral("coinSignWeek"));
    totals->addWidget(week);
    totals->addStretch(1);
    cardColumn->addLayout(totals);
    auto* days = new QHBoxLayout;
    // Before scaling, seven tiles of 44 take 308 of the 352 that the card leaves between its side
    // margins (376 - 24). That leaves 44 for the six gaps, so a wider tile has little room to
    // grow.
    for (int d = 1; d <= 7; ++d)
        days->addWidget(dayTile(d, today));
    cardColumn->addLayout(days);
    body_->addWidget(card, 0, Qt::AlignHCenter);

    body_->addWidget(panelText(Own().coinEarnHeading(), 15, SkinMgr::Font(), 700));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int k = 0; k < kTasks; ++k) {
        const Action& action = actionOf(kTaskRows[k].op);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("coinTask%1").arg(k));
        row->setFixedHeight(UiScale::px(62));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* icon = new PanelPicture(36, 36);
        icon->setPackImage(darkSkin() ? action.picD : action.pic);
        line->addWidget(icon);
        QLabel* des = panelText(taskText(k), 13, SkinMgr::Font());
        des->setObjectName(QStringLiteral("coinTaskText"));
        // A long title wraps rather than push the button out of the row.
        des->setWordWrap(true);
        line->addWidget(des, 1);
        line->addWidget(coinImage(15));
        line->addWidget(panelText(QString::fromUtf8(kTaskRows[k].coin), 15, SkinMgr::fontGolden()));
        const bool complete = done_[static_cast<std::size_t>(k)];
        // The button starts with an empty tap handler, and one is set further down for unfinished
        // tasks only. A finished task therefore keeps its label but does nothing when pressed.
        auto* button = new PanelTapLabel(complete ? Own().coinTaskDone() : action.opTitle(), {});
        button->setObjectName(QStringLiteral("coinTaskButton"));
        button->setAlignment(Qt::AlignCenter);
        // 62 wide, or as wide as a longer title needs (English ones are), with room by its ends.
        const int titleWidth =
            button->fontMetrics().horizontalAdvance(button->text()) + UiScale::px(16);
        // At scale 1, a title 40 wide needs 56 and gets the minimum of 62, while one 70 wide gets
        // 86. The corner radius of 14 in the styles below is half of the height 28, which rounds
        // the ends fully; change them together.
        button->setFixedSize(std::max(UiScale::px(62), titleWidth), UiScale::px(28));
        if (complete) {
            button->setCursor(Qt::ArrowCursor);
            button->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                      .arg(SkinMgr::PrimaryBg().name())
                                      .arg(UiScale::px(14)));
        } else {
            const std::string op = kTaskRows[k].op;
            button->setOnTap([this, op] { runAction(op); });
            button->setStyleSheet(
                QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 "
                               "#FFD679, stop:1 #FFAE21); color: #734D17; border-radius: %1px;")
                    .arg(UiScale::px(14)));
        }
        line->addWidget(button);
        rows->addWidget(row);
        rows->addWidget(panelLine(SkinMgr::Line()));
    }
    auto* note = new QHBoxLayout;
    note->addWidget(panelText(Own().coinNoteHead(), 12, SkinMgr::TipFont()), 0, Qt::AlignTop);
    QLabel* noteText = panelText(Own().coinNoteText(), 12, SkinMgr::TipFont());
    noteText->setWordWrap(true);
    note->addWidget(noteText, 1);
    rows->addLayout(note);
    rows->addStretch(1);
    scroll->setWidget(list);
    body_->addWidget(scroll, 1);
}

CoinHomePop::CoinHomePop() : PopupPanel({.settings = QStringLiteral("CoinHomePop")}) {}

QWidget* CoinHomePop::singleContainer(QWidget*) {
    return framed(new CoinHomePage(this), CoinHomePage::kWidth, CoinHomePage::kHeight);
}

OpenAccountPop::OpenAccountPop() : PopupPanel({.settings = QStringLiteral("OpenAccountPop")}) {}

QWidget* OpenAccountPop::singleContainer(QWidget*) {
    // The panel gets hiding this pop-up as its callback, so it can close the pop-up without
    // knowing about it. The coin centre stays open underneath, since runAction() pushes this
    // pop-up without hiding the host.
    auto* panel = new OpenAccountPanel([this] { hide(); });
    return BaseControl::singleBg(panel, {.isBigShadow = false, .width = 280});
}

// Asks for nothing itself: the requests start when the page is constructed in singleContainer().
// If the context leads to no Navigator, the call has no effect.
void showCoinHome(QWidget* context) {
    pushOver(context, std::make_unique<CoinHomePop>());
}

}  // namespace quillon
