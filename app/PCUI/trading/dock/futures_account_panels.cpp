/*
 * Builds the two views of the futures account, a one-line strip for the folded dock and a card for
 * the open one, and the small controls they share. Neither view keeps account data: refresh()
 * reads the broker, figures and risk from singletons and writes them into labels made once in the
 * constructor. New totals reach refresh() through CoalescedRefresh, while a transaction reset
 * calls it directly. The figure index 0 to 4 ties titleKeys(), values_ and the book's figures
 * together, so a change of order in one must be made in all of them.
 */
#include "app/PCUI/trading/dock/futures_account_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/futures/futu_broker_icon.h"
#include "app/PCUI/trading/futures/futu_info_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/figure_label.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr double kBrokerIconSize = 20;
constexpr const char* kCardPattern = "img/transaction/transaction_card_pattern.png";

// HexArgb keeps the alpha, which a plain hex name would drop: orange FE7241 with alpha 25 becomes
// "#19fe7241", and a style sheet reads the leading pair as the opacity.
QString colourCss(const QColor& colour) {
    return colour.name(QColor::HexArgb);
}

// Colours go through the palette: a style sheet per label makes every repaint slow.
void setColour(QLabel* label, const QColor& colour) {
    // refresh() calls this for labels whose colour seldom changes, so an equal colour returns
    // before the palette is copied and set.
    if (label->palette().color(QPalette::WindowText) == colour) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* label(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* l = new FigureLabel(text, parent);
    l->setFont(style.font());
    setColour(l, style.color);
    return l;
}

// Compares after the conversion from UTF-8, so a refresh that brings the same figures leaves the
// label untouched.
void setText(QLabel* label, const std::string& text) {
    const QString next = QString::fromStdString(text);
    if (label->text() != next) label->setText(next);
}

// The broker's name in the strip: a tap opens the account information page.
class BrokerLabel final : public FigureLabel {
  public:
    using FigureLabel::FigureLabel;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must fall inside the label, so a press that is dragged off it before letting
        // go opens nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            showFutuInfoPanel(this);
    }
};

// The figures are formatted by the book, which also hides them and falls back to the figures
// kept from the last session.
const std::string& figure(int index) {
    return FuturesPositions::GetInstance().getShowTotalData(index);
}

}  // namespace

// The first call queues one flush() on the owner's event loop, and later calls return at once
// until it has run: three notices in one turn give one refresh. The owner is also the context
// object of the queued call, so Qt drops the call if the widget is destroyed first and the
// captured pointer is not used after its end.
void CoalescedRefresh::schedule() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        owner_, [this] { flush(); }, Qt::QueuedConnection);
}

// A direct call does the waiting refresh early. The queued call still arrives afterwards, finds
// pending_ false and does nothing.
void CoalescedRefresh::flush() {
    if (!pending_) return;
    // Cleared before the refresh runs, so a notice raised during refresh_() can queue another one
    // instead of being lost.
    pending_ = false;
    refresh_();
}

// Ordered by figure index, not by place on screen; the panels choose their own display order and
// look the key up by index.
const std::array<const char*, 5>& FuturesAccountFigures5::titleKeys() {
    static const std::array<const char*, 5> keys{
        "Phone_Transaction_T_0_0", "Phone_Transaction_T_1_0", "OrderRecordLabel_4",
        "Phone_Transaction_T_0_2", "Phone_Transaction_T_0_3"};
    return keys;
}

namespace {

// The account's figures keep their captions in Chinese; the card shows them in the window's
// language.
std::string shownTotalTips(const std::string& stored) {
    constexpr std::string_view kHead = "更新时间：";
    // Only a text that begins with the stored caption is changed. The caption is cut by its length
    // in bytes, so "更新时间：10:30" keeps "10:30" behind the translated caption, and an empty text is
    // returned as it is.
    if (!stored.starts_with(kHead)) return stored;
    return Own().accountUpdateTime().toStdString() + stored.substr(kHead.size());
}

// Splits the codes just as levelColor() does, "1" and "2" apart from the rest, so that word and
// colour agree; an unknown code reads as low risk in both.
std::string shownRiskWord(const RiskLevel& risk) {
    if (risk.code == "1") return Own().riskWordMid().toStdString();
    if (risk.code == "2") return Own().riskWordHigh().toStdString();
    return Own().riskWordLow().toStdString();
}

}  // namespace

QString futuresBrokerTitle() {
    return QString::fromStdString(
               FuturesCache::GetInstance().getBrokerTips2(FuturesManager::GetInstance().brokerID)) +
           NScrollControl::text("market_id_2");
}

// The button does not set its own glyph. It flips the shared setting and posts the totals notice,
// and the refresh() of the panel that holds it writes the glyph, so a new user of this button must
// observe that topic too.
QToolButton* makeEyeButton(QWidget* parent) {
    auto* eye = new QToolButton(parent);
    eye->setObjectName("futuEye");
    eye->setAutoRaise(true);
    eye->setFixedSize(UiScale::size(26, 26));
    QObject::connect(eye, &QToolButton::clicked, eye, [] {
        SettingData::GetInstance().showTradeData.contrary();
        // Every view that shows amounts redraws with them hidden or shown.
        post(topics::kUpdateFutuTotalData);
    });
    return eye;
}

QToolButton* makeHelpButton(QWidget* parent) {
    auto* help = new QToolButton(parent);
    help->setObjectName("futuHelp");
    help->setText("?");
    help->setAutoRaise(true);
    help->setFixedSize(UiScale::size(20, 20));
    QObject::connect(help, &QToolButton::clicked, help, [] {
        // Read at the click rather than when the button is made, so a configuration that arrives
        // later still counts; an empty address makes the click do nothing.
        const std::string url = Config::GetInstance().getString("HelpUrl");
        if (!url.empty())
            engine::leaveUnawaited(GlobalProcesses::launchURL(url), "open the futures help");
    });
    return help;
}

FuturesAccountFoldPanel::FuturesAccountFoldPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresAccountFoldPanel");
    setFixedHeight(UiScale::px(36));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(8), 0, UiScale::px(8), 0);
    row->setSpacing(UiScale::px(4));
    // The strip shows the broker's own icon, simulated or not.
    icon_ = new BrokerIconSlot(kBrokerIconSize, false, this);
    row->addWidget(icon_);
    // Made directly instead of through label(), which returns a plain FigureLabel without the tap
    // handler.
    broker_ = new BrokerLabel(this);
    broker_->setObjectName("futuStripBroker");
    broker_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    setColour(broker_, Font::Font_DefaultSize_NormalWeight().color);
    broker_->setCursor(Qt::PointingHandCursor);
    row->addWidget(broker_);
    row->addWidget(makeHelpButton(this));
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, UiScale::px(12));
    divider->setStyleSheet(QString("background:%1;").arg(colourCss(SkinMgr::Line())));
    row->addWidget(divider);
    // The display order puts the total amount last, yet each label is stored under its figure
    // index: the fifth one shown is values_[1]. refresh() can therefore run straight from 0 to 4.
    for (const int index : {0, 2, 3, 4, 1}) {
        row->addSpacing(UiScale::px(12));
        row->addWidget(label(NScrollControl::text(FuturesAccountFigures5::titleKeys()[index]),
                             Font::LightFont_DefaultSize_NormalWeight(), this));
        row->addWidget(label(":", Font::LightFont_DefaultSize_NormalWeight(), this));
        QLabel* value = label({}, Font::Font_BigSize_BoldWeight(), this);
        value->setObjectName(QString("futuFigure%1").arg(index));
        values_[static_cast<std::size_t>(index)] = value;
        row->addWidget(value);
    }
    eye_ = makeEyeButton(this);
    row->addWidget(eye_);
    row->addStretch(1);
    // Totals may arrive in bursts and are gathered into one refresh; a reset is shown at once.
    observers_.push_back(
        observe(topics::kUpdateFutuTotalData, this, [this] { pending_.schedule(); }));
    observers_.push_back(observe(topics::kResetTransaction, this, [this](int) { refresh(); }));
    // Fills the labels before the first notice, since they were created empty.
    refresh();
}

// Needs all five entries of values_ set, as the constructor leaves them; the pointers are used
// without a check.
void FuturesAccountFoldPanel::refresh() {
    icon_->refresh();
    broker_->setText(futuresBrokerTitle());
    const FuturesSelection& selection = FuturesSelection::GetInstance();
    for (int i = 0; i < 5; ++i) {
        QLabel* value = values_[static_cast<std::size_t>(i)];
        setText(value, figure(i));
        setColour(value, selection.getShowTotalDataColor(i));
    }
    // The glyph follows the shared setting and not the button's own state, so the strip and the
    // card agree whichever of them was tapped.
    eye_->setText(SettingData::GetInstance().showTradeData ? "◡" : "◉");
}

// The card's diagonal gradient under its figures.
class FuturesAccountPanel::Card final : public QWidget {
  public:
    explicit Card(QWidget* parent) : QWidget(parent) {}
    // Written by FuturesAccountPanel::refresh(), which also asks for the repaint; setting it alone
    // changes nothing on screen.
    bool simulated = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto colours = getColors(simulated);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, colours[0]);
        gradient.setColorAt(1, colours[1]);
        QPainterPath path;
        path.addRoundedRect(rect(), UiScale::pxF(9), UiScale::pxF(9));
        painter.fillPath(path, gradient);
        // The card's pattern over the gradient, inside its rounded corners.
        const QPixmap pattern = ImageMgr::pixmap(kCardPattern);
        // Without the picture the card is still complete, with its gradient only.
        if (pattern.isNull()) return;
        // The pixmap is a rectangle stretched over the whole card; without the clip its corners
        // would paint over the rounded ones.
        painter.setClipPath(path);
        painter.drawPixmap(rect(), pattern);
    }
    // The whole card opens the account information page.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            showFutuInfoPanel(this);
    }
};

// A simulated account gets the same blue at both stops, which makes the gradient a flat fill; a
// real one runs from a darker to a lighter red.
std::array<QColor, 2> FuturesAccountPanel::getColors(bool simulated) {
    if (simulated) return {QColor(0x61, 0x7A, 0xF2), QColor(0x61, 0x7A, 0xF2)};
    return {QColor(0xE9, 0x48, 0x47), QColor(0xF1, 0x68, 0x66)};
}

QColor FuturesAccountPanel::levelColor(const std::string& code) {
    if (code == "2") return QColor(0xD9, 0x4C, 0x58);
    if (code == "1") return QColor(0xFE, 0x72, 0x41);
    return QColor(0x08, 0xA6, 0x8C);
}

FuturesAccountPanel::FuturesAccountPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresAccountPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(12), UiScale::px(8), UiScale::px(12), UiScale::px(8));
    column->setSpacing(UiScale::px(8));
    auto* header = new QHBoxLayout;
    header->setSpacing(UiScale::px(4));
    icon_ = new BrokerIconSlot(kBrokerIconSize, true, this);
    header->addWidget(icon_, 0, Qt::AlignBottom);
    broker_ = label({}, Font::Font_DefaultSize_NormalWeight(), this);
    header->addWidget(broker_);
    auto* help = makeHelpButton(this);
    help->setToolTip(NScrollControl::text("helpCenter"));
    header->addWidget(help);
    header->addStretch(1);
    auto* riskTitle =
        label(NScrollControl::text("levelRisk"), Font::LightFont_DefaultSize_NormalWeight(), this);
    riskTitle->setToolTip(NScrollControl::text("futu_risk_leve"));
    header->addWidget(riskTitle);
    riskPercent_ = label({}, Font::Font_DefaultSize_NormalWeight(), this);
    riskPercent_->setObjectName("futuRiskPercent");
    header->addWidget(riskPercent_);
    riskWord_ = label({}, Font::Font_SmallSize_NormalWeight(), this);
    riskWord_->setObjectName("futuRiskWord");
    // A square round the one character of Chinese, as wide as its word in another language.
    riskWord_->setFixedHeight(UiScale::px(15));
    riskWord_->setAlignment(Qt::AlignCenter);
    header->addWidget(riskWord_);
    column->addLayout(header);

    card_ = new Card(this);
    card_->setObjectName("futuAccountCard");
    auto* inside = new QVBoxLayout(card_);
    inside->setContentsMargins(UiScale::px(16), UiScale::px(12), UiScale::px(16), UiScale::px(12));
    const TextStyle& white = Font::White_DefaultSize_NormalWeight();
    // White at alpha 179 of 255, about 70 percent, so that captions stand back from their figures.
    auto title = [&](int index) {
        QLabel* l =
            label(NScrollControl::text(FuturesAccountFigures5::titleKeys()[index]), white, card_);
        setColour(l, QColor(255, 255, 255, 179));
        return l;
    };
    // Besides making the label it stores it in values_, so it has to run once for every index from
    // 0 to 4 before the first refresh(), which would otherwise use a null pointer.
    auto value = [&](int index, Qt::Alignment align) {
        QLabel* l = label({}, index == 0 ? Font::Font_MaxSize_BoldWeight() : white, card_);
        l->setObjectName(QString("futuCardFigure%1").arg(index));
        setColour(l, Qt::white);
        if (index == 0) {
            // Works on a copy, because font() returns a const reference; the change takes effect
            // with setFont().
            QFont big = l->font();
            big.setPixelSize(UiScale::px(24));
            big.setWeight(QFont::Medium);
            l->setFont(big);
        }
        l->setAlignment(align);
        values_[static_cast<std::size_t>(index)] = l;
        return l;
    };
    auto* first = new QHBoxLayout;
    first->addWidget(title(0));
    // A tool button accepts the mouse events it receives, so a tap on the eye flips the amounts
    // without also reaching the card's handler and opening the information page.
    eye_ = makeEyeButton(card_);
    first->addWidget(eye_);
    tip_ = label({}, white, card_);
    setColour(tip_, QColor(255, 255, 255, 179));
    first->addWidget(tip_);
    first->addStretch(1);
    inside->addLayout(first);
    inside->addWidget(value(0, Qt::AlignLeft));
    inside->addStretch(1);
    auto* second = new QHBoxLayout;
    // The three cells share the width equally through stretch 1; the first is aligned left and the
    // others right.
    for (const int index : {2, 3, 4}) {
        auto* cell = new QVBoxLayout;
        const Qt::Alignment align = index == 2 ? Qt::AlignLeft : Qt::AlignRight;
        QLabel* t = title(index);
        t->setAlignment(align);
        cell->addWidget(t);
        cell->addWidget(value(index, align));
        second->addLayout(cell, 1);
    }
    inside->addLayout(second);
    inside->addStretch(1);
    auto* third = new QHBoxLayout;
    third->addWidget(title(1));
    third->addWidget(value(1, Qt::AlignLeft));
    third->addStretch(1);
    inside->addLayout(third);
    column->addWidget(card_, 1);

    observers_.push_back(
        observe(topics::kUpdateFutuTotalData, this, [this] { pending_.schedule(); }));
    observers_.push_back(observe(topics::kResetTransaction, this, [this](int) { refresh(); }));
    refresh();
}

void FuturesAccountPanel::refresh() {
    icon_->refresh();
    broker_->setText(futuresBrokerTitle());
    const bool simulated = FuturesManager::GetInstance().isSimulated;
    // The gradient depends on this flag alone, so the card is repainted only when the account
    // changes kind and not at every new total.
    if (card_->simulated != simulated) {
        card_->simulated = simulated;
        card_->update();
    }
    for (int i = 0; i < 5; ++i)
        setText(values_[static_cast<std::size_t>(i)], figure(i));
    setText(tip_, shownTotalTips(FuturesPositions::GetInstance().getShowTotalTips()));
    const RiskLevel risk = FuturesPositions::GetInstance().getLevelRisk();
    const QColor colour = levelColor(risk.code);
    setText(riskPercent_, risk.percent);
    setColour(riskPercent_, colour);
    setText(riskWord_, shownRiskWord(risk));
    QColor fill = colour;
    // Fill and border are the risk colour itself at alpha 25 and 120 of 255, about 10 and 47
    // percent, so a new level needs only one colour in levelColor().
    fill.setAlpha(25);
    QColor border = colour;
    border.setAlpha(120);
    const QString css = QString("color:%1;background:%2;border:1px solid %3;padding:0px 1px;")
                            .arg(colourCss(colour), colourCss(fill), colourCss(border));
    // Setting a style sheet makes Qt polish the label again, so it is done only when the level's
    // colours have changed.
    if (riskWord_->styleSheet() != css) riskWord_->setStyleSheet(css);
    // The header gives way elsewhere: the word keeps the room it needs.
    riskWord_->setMinimumWidth(std::max(UiScale::px(15), riskWord_->sizeHint().width()));
    eye_->setText(SettingData::GetInstance().showTradeData ? "◡" : "◉");
}

}  // namespace quillon
