/*
 * Builds the two account cards, futures and simulated, as widget trees that are made anew and
 * handed to swapContent() whenever their shape changes. The data comes through optional ports
 * looked up at each use; without a port the figures read "--" and the actions on the account do
 * nothing. Every figure passes through maskedFigure() on its way to a label. The futures card
 * listens for notifications and can also rewrite its figure labels in place, while the simulated
 * card builds itself again when another account type is selected.
 */
#include "app/PCUI/shell/account_cards.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// Shown in place of a figure; its length is fixed, so it does not give away how many digits the
// figure has.
constexpr const char* kMask = "* * * *";
// Design sizes of the small and the big font; the labels scale them.
constexpr double kSmallSize = 11;
constexpr double kBigSize = 15;
constexpr QRgb kSimBlue = 0xFF617AF2;
constexpr QRgb kRedFrom = 0xFFE94847;
constexpr QRgb kRedTo = 0xFFF16866;
constexpr QRgb kPillRed = 0xFFD94C58;
constexpr char32_t kInfoGlyph = 58696;

// The cards' shared titles, per window.
struct FutuTitles : engine::Singleton<FutuTitles> {
    // Indexed like the figures, so title i belongs to getShowTotalData(i). The last entry is
    // empty.
    std::array<QString, 5> titles;
    // Tells titles not yet made from made ones; the first reader fills them.
    bool built = false;
};

// Takes the texts in the language current at the call and replaces what was there, whether or not
// it was built before.
void buildTitles(FutuTitles& t) {
    t.titles = {S().Phone_Transaction_T_1_3(), S().Phone_Transaction_T_1_0(),
                S().OrderRecordLabel_4(), S().Phone_Transaction_T_0_2(), QString()};
    t.built = true;
}

// Null when no such port is registered; each caller tests for it. The result is used within the
// call and not stored, so a port registered later is found the next time.
FuturesAccountFigures* futures() {
    return engine::PortRegistry::current().optional<FuturesAccountFigures>();
}

// The same rule as for futures(): null without a port, and looked up again at each use.
SimulatedAccounts* simulated() {
    return engine::PortRegistry::current().optional<SimulatedAccounts>();
}

QColor whiteAt(double opacity) {
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}

// A figure's title (small, white at 70 %) over the figure (white).
QWidget* titled(const QString& title, const std::string& figure, double figureSize,
                Qt::Alignment align, QWidget* parent, QLabel** figureLabel = nullptr) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(2));
    auto* t =
        styledLabel(title, Font::White_DefaultSize_NormalWeight(), box, whiteAt(0.7), kSmallSize);
    auto* f = styledLabel(QString::fromStdString(figure), Font::White_DefaultSize_NormalWeight(),
                          box, QColor(Qt::white), figureSize);
    f->setObjectName("figure");
    // Hands the label out for later setText() calls. It stays a child of the box, so a kept
    // pointer must be dropped when the box is replaced.
    if (figureLabel) *figureLabel = f;
    t->setAlignment(align);
    f->setAlignment(align);
    column->addWidget(t);
    column->addWidget(f);
    return box;
}

// A coloured account box with the mark picture in its top-right corner.
class AccountBox : public QWidget {
  public:
    // Two equal colours give a plain fill, which is how the simulated accounts are drawn.
    AccountBox(QColor from, QColor to, double radius, QWidget* parent)
        : QWidget(parent), from_(from), to_(to), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, from_);
        g.setColorAt(1, to_);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect()), radius_, radius_);
        const QPixmap mark = GlobalDialogs::loadImage("img/transaction/accountMark.png");
        if (!mark.isNull()) {
            const double h = UiScale::pxF(93);
            // Keeps the picture's proportions at a fixed height: at a scale of 1, a 200 by 100
            // picture becomes 93 * 200 / 100 = 186 wide and starts at width() - 186.
            const double w = h * mark.width() / std::max(1, mark.height());
            // A watermark: the figures under it stay legible.
            p.setOpacity(0.25);
            p.drawPixmap(QRectF(width() - w, 0, w, h), mark, mark.rect());
        }
    }

  private:
    QColor from_;
    QColor to_;
    double radius_;
};

// A white rounded button with an arrow after its text. It takes its colour from the caller so that
// it can match the box it lies on.
TapBox* pill(const QString& text, QColor textColor, std::function<void()> tap, QWidget* parent) {
    TapBox::Look look{.fill = QColor(Qt::white),
                      .textColor = textColor,
                      .radius = 12,
                      .fontSize = kSmallSize,
                      .align = Qt::AlignCenter,
                      .padding = 8};
    auto* box = new TapBox(text + QStringLiteral(" ›"), look, std::move(tap), parent);
    const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
    // Measures the box's own text, which includes the arrow. An advance of 80 gives a width of 100
    // at a scale of 1; text that changes later would need a new size.
    box->setFixedSize(metrics.horizontalAdvance(box->text()) + UiScale::px(20), UiScale::px(24));
    return box;
}

}  // namespace

// The setting is read at each call, so a change shows the next time a card is built or its figures
// are refreshed. The "--" placeholder is masked as well.
std::string maskedFigure(const std::string& figure) {
    return SettingData::GetInstance().showTradeData ? kMask : figure;
}

FutuHeadPanel::FutuHeadPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("futuHeadPanel");
    setFixedWidth(UiScale::px(kWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Runs after the layout is installed on the panel, and fills content_ for the first time.
    rebuild();
    initState();
    // The card follows the session: a login, a resumption, a logout or a kick-out.
    addNotify(topics::kRefreshRTrade, [this] { rebuild(); });
    addNotify(topics::kFutuLogout, [this] { rebuild(); });
    // An open card follows the account's figures as the dock does.
    addNotify(topics::kUpdateFutuTotalData, [this] { refreshFigures(); });
}

// Changes the texts only. The widgets stay, so an update of the figures does not disturb a button
// that is being pressed, as a full rebuild() could.
void FutuHeadPanel::refreshFigures() {
    // While the login picture is shown there are no figure labels to write to.
    if (!showsAccount_) return;
    for (std::size_t i = 0; i < figures_.size(); ++i)
        if (figures_[i])
            figures_[i]->setText(QString::fromStdString(getShowData(static_cast<int>(i))));
}

// Builds the titles on first use; later calls return the stored ones until languageCall() replaces
// them.
const std::array<QString, 5>& FutuHeadPanel::dataTitleList() {
    FutuTitles& t = FutuTitles::GetInstance();
    if (!t.built) buildTitles(t);
    return t.titles;
}

// An index outside 0 to 4 gives an empty text instead of reading past the array; index 4 is empty
// as well.
QString FutuHeadPanel::getShowTitle(int index) {
    return index >= 0 && index < 5 ? dataTitleList()[static_cast<std::size_t>(index)] : QString();
}

std::string FutuHeadPanel::getShowData(int index) {
    FuturesAccountFigures* f = futures();
    return maskedFigure(f ? f->getShowTotalData(index) : "--");
}

// Rebuilds without looking at the built flag, which would otherwise keep the titles of the former
// language.
void FutuHeadPanel::languageCall() {
    buildTitles(FutuTitles::GetInstance());
}

// Asks for the head panel to be hidden before the page opens. The page gets the window as its
// context, not this card, which is on its way out.
void FutuHeadPanel::openAccountInfoPage() {
    post(topics::kHideHeadPanel);
    if (FuturesAccountFigures* f = futures()) f->openAccountInfoPage(window());
}

// The hide request goes out first, then the request for the login, so that the card is not left
// over the login.
void FutuHeadPanel::startLogin() {
    post(topics::kHideHeadPanel);
    post(topics::kDaraDedov,
         static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount));
}

// Chooses between the account view and the login picture, builds the new content completely and
// swaps it in at the end. content_ keeps pointing to the old content until then.
void FutuHeadPanel::rebuild() {
    FuturesAccountFigures* f = futures();
    // Being true implies that f is not null; the uses of f below rely on that.
    showsAccount_ = f && f->loggedIn();
    // The old labels go away with the old content. Clearing the pointers first keeps
    // refreshFigures() from writing to them, and in the login view they stay null.
    figures_ = {};
    auto* next = new QWidget(this);
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(UiScale::px(16), UiScale::px(20), UiScale::px(16), 0);
    column->setSpacing(0);
    const QString title = showsAccount_
                              ? QString::fromStdString(f->brokerName()) + QStringLiteral("期货")
                              : S().futu_name();
    auto* heading = styledLabel(title, Font::Font_BigSize_BoldWeight(), next);
    heading->setObjectName("futuCardTitle");
    column->addWidget(heading);
    column->addSpacing(UiScale::px(8));
    if (showsAccount_) {
        // A simulated broker gets one blue at both ends of the gradient, a real one runs from red
        // to a lighter red.
        const bool sim = f->isSimulated();
        auto* box = new AccountBox(QColor::fromRgba(sim ? kSimBlue : kRedFrom),
                                   QColor::fromRgba(sim ? kSimBlue : kRedTo), 9, next);
        box->setObjectName("futuAccountBox");
        box->setFixedWidth(UiScale::px(kBoxWidth));
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(UiScale::px(15), UiScale::px(12), UiScale::px(16),
                                  UiScale::px(12));
        inner->setSpacing(0);
        auto* first = new QHBoxLayout;
        first->addWidget(
            titled(getShowTitle(0), getShowData(0), 20, Qt::AlignLeft, box, &figures_[0]));
        first->addStretch(1);
        auto* info = pill(
            S().accountInformation(), QColor::fromRgba(kPillRed), [this] { openAccountInfoPage(); },
            box);
        info->setObjectName("futuAccountInfo");
        first->addWidget(info, 0, Qt::AlignTop);
        inner->addLayout(first);
        inner->addSpacing(UiScale::px(10));
        auto* second = new QHBoxLayout;
        // Figures 1 to 3 share the second row. Stretches go between them, not before the first, so
        // with the last one aligned right the row fills the box from edge to edge.
        for (int i = 1; i <= 3; ++i) {
            if (i > 1) second->addStretch(1);
            second->addWidget(titled(getShowTitle(i), getShowData(i), kBigSize,
                                     i == 3 ? Qt::AlignRight : Qt::AlignLeft, box,
                                     &figures_[static_cast<std::size_t>(i)]));
        }
        inner->addLayout(second);
        column->addWidget(box);
    } else {
        // The picture has an empty tap handler; the login starts from the button on it.
        auto* picture = new TapBox({}, {.picture = "img/transaction/ic_futures_10.png"}, {}, next);
        picture->setFixedSize(UiScale::size(kBoxWidth, 110));
        auto* login = new TapBox(
            Own().futuresOpenAccount(),
            {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 12},
            [this] { startLogin(); }, picture);
        login->setObjectName("futuCardLogin");
        login->setFixedSize(UiScale::size(100, 28));
        // picture->height() and login->height() are scaled already, so only the margin is scaled
        // here. At a scale of 1 the top is 110 - 10 - 28 = 72.
        login->move(UiScale::px(94), picture->height() - UiScale::px(10) - login->height());
        column->addWidget(picture);
    }
    swapContent(this, content_, next);
}

SimHeadPanel::SimHeadPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("simHeadPanel");
    setFixedWidth(UiScale::px(kWidth));
    // Indexed like the figures. Entry 1 is empty because build() does not show figure 1.
    titles_ = {S().Phone_Transaction_T_0_0(), QString(), S().OrderRecordLabel_4(),
               S().Phone_Transaction_T_0_2(), Own().leverageCaption()};
    // In the order of kTypes: build() pairs names_[i] with kTypes[i], so a change to one needs the
    // same change to the other.
    names_ = {S().rankType_05(), S().rankType_02(), S().rankType_04(), S().rankType_01()};
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

// The selection is set first, because build() reads it for the highlighted type, the figures and
// the leverage column.
void SimHeadPanel::select(StockAccountType type) {
    selected_ = type;
    build();
}

bool SimHeadPanel::showsLeverage() const {
    return selected_ != StockAccountType::StockAccountType_SHSZ;
}

std::string SimHeadPanel::getShowData(int index) const {
    SimulatedAccounts* s = simulated();
    return maskedFigure(s ? s->getShowTotalData(index, selected_) : "--");
}

// The tests run in order: without an account of the type there is nothing to credit, so opening
// one is offered first; then the money is requested if that is allowed now; otherwise a warning
// explains the refusal. Without the port the tap does nothing.
void SimHeadPanel::getMoney() {
    SimulatedAccounts* s = simulated();
    if (!s) return;
    if (!s->judgeStockAccount(selected_)) {
        s->openAccount(selected_);
    } else if (s->isRequestMoney(selected_)) {
        s->requestMoney(selected_);
    } else {
        // Picks the wording of the refusal: FnFut and FXSpot get one text, AccountTD and SHSZ the
        // other.
        const bool foreign = selected_ == StockAccountType::StockAccountType_FnFut ||
                             selected_ == StockAccountType::StockAccountType_FXSpot;
        GlobalDialogs::ShowWarning(
            (foreign ? S().requestMontyTips() : S().requestMontyTips2()).toStdString());
    }
}

// Makes the whole card for selected_ and swaps it in at the end. The figures are read here and no
// labels are kept, so new values appear with the next build.
void SimHeadPanel::build() {
    auto* next = new QWidget(this);
    auto* column = new QVBoxLayout(next);
    column->setContentsMargins(UiScale::px(16), UiScale::px(16), UiScale::px(16), UiScale::px(16));
    column->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->addWidget(styledLabel(S().demoAccount(), Font::Font_BigSize_BoldWeight(), next));
    heading->addSpacing(UiScale::px(4));
    auto* info = new TapBox(
        {}, {.glyph = kInfoGlyph, .glyphSize = 20, .glyphColor = SkinMgr::LightFont()}, {}, next);
    info->setFixedSize(UiScale::size(20, 20));
    info->setToolTip(S().aboutOrder() + QStringLiteral("\n") + S().orderText1() +
                     QStringLiteral("\n") + S().orderText2());
    heading->addWidget(info);
    heading->addStretch(1);
    column->addLayout(heading);
    column->addSpacing(UiScale::px(6));
    auto* types = new QHBoxLayout;
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        // A copy for the lambda, which runs long after the loop has ended.
        const StockAccountType type = kTypes[i];
        auto* button = new TapBox(
            names_[i], {.textColor = type == selected_ ? SkinMgr::Orange() : SkinMgr::LightFont()},
            [this, type] { select(type); }, next);
        button->setObjectName(QStringLiteral("simType%1").arg(i));
        const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
        button->setFixedSize(metrics.horizontalAdvance(names_[i]) + UiScale::px(20),
                             UiScale::px(34));
        if (i) types->addStretch(1);
        types->addWidget(button);
    }
    column->addLayout(types);
    column->addSpacing(UiScale::px(6));
    auto* box = new AccountBox(QColor::fromRgba(kSimBlue), QColor::fromRgba(kSimBlue), 4, next);
    box->setObjectName("simAccountBox");
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(12));
    inner->setSpacing(0);
    // The title stands alone above the row instead of coming from titled(), so that the money
    // button lines up with the figure and not with the title.
    inner->addWidget(styledLabel(titles_[0], Font::White_DefaultSize_NormalWeight(), box,
                                 whiteAt(0.7), kSmallSize));
    auto* first = new QHBoxLayout;
    auto* pnl = styledLabel(QString::fromStdString(getShowData(0)),
                            Font::White_DefaultSize_NormalWeight(), box, QColor(Qt::white), 20);
    pnl->setObjectName("figure");
    first->addWidget(pnl);
    first->addStretch(1);
    auto* money = pill(
        S().recordApplyMoney(), QColor::fromRgba(kSimBlue), [this] { getMoney(); }, box);
    money->setObjectName("simApplyMoney");
    first->addWidget(money);
    inner->addLayout(first);
    inner->addSpacing(UiScale::px(10));
    auto* second = new QHBoxLayout;
    second->addWidget(titled(titles_[2], getShowData(2), kBigSize, Qt::AlignLeft, box));
    second->addStretch(1);
    second->addWidget(titled(titles_[3], getShowData(3), kBigSize, Qt::AlignRight, box));
    second->addStretch(1);
    if (showsLeverage()) {
        auto* leverage = titled(titles_[4], getShowData(4), kBigSize, Qt::AlignRight, box);
        leverage->setObjectName("simLeverage");
        second->addWidget(leverage);
    } else {
        // Fills the place of the missing leverage column, so the two other figures do not spread
        // over the full width.
        second->addSpacing(UiScale::px(80));
    }
    inner->addLayout(second);
    column->addWidget(box);
    swapContent(this, content_, next);
}

}  // namespace quillon
