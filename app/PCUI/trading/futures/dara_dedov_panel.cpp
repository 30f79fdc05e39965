/*
 * Builds the futures login form, with a login column on the left and an account-opening column
 * with a QR code on the right. The broker selection itself lives in the futures cache and is read
 * back through selectedBroker whenever it is needed, while noBrokerChosen_ lies on top of it and
 * can make the form show no broker although the cache names one. A pick in the broker menu runs
 * through selectedFutu, which fills the fields and ends in refresh. Pressing login checks the
 * form, shows the risk page if it is still due, and hands the field contents to FuturesManager.
 * For a simulated broker the code fills the fields and locks them, and its account may arrive
 * later through a notification.
 */
#include "app/PCUI/trading/futures/dara_dedov_panel.h"

#include <QCheckBox>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/open_account_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/futures/futu_broker_icon.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/PCUI/trading/futures/futu_risk_notify.h"
#include "app/PCUI/trading/trading_look.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kCloseGlyph = 58681;
constexpr double kBandHeight = 95;
// The close icon's row: what the band keeps when the form is short of room.
constexpr double kBandMinHeight = 40;
constexpr double kLoginWidth = 412;
constexpr double kOpenWidth = 238;
// Plain pixels, not scaled: where px(8) comes to 8, the text margin set is 4, and the edit's own 4
// bring the text to 8.
constexpr int kEditOwnInset = 4;

FuturesCache& cache() {
    return FuturesCache::GetInstance();
}

QLineEdit* field(const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(UiScale::px(32));
    // Text and hint start where the broker's icon and the password's hint do (the line edit's
    // frame and its own margin give the first few pixels).
    edit->setTextMargins(UiScale::px(8) - kEditOwnInset, 0, 0, 0);
    // The hint in the colour of the password's, which reads on either skin's field.
    QPalette colours = edit->palette();
    colours.setColor(QPalette::PlaceholderText, SkinMgr::TipFont());
    edit->setPalette(colours);
    return edit;
}

// The captions' column: 70 wide, or as wide as the longest caption of the window's language
// (English ones run longer), so that none is cut.
int captionWidth() {
    // Must be the font that row() gives the captions, or the measured width would not fit the
    // drawn text.
    const QFontMetrics metrics(Font::Font_DefaultSize_NormalWeight().font());
    int widest = 0;
    for (const QString& caption :
         {S().futures_tips_136(), S().futures_tips_83(), S().futures_tips_137()})
        widest = std::max(widest, metrics.horizontalAdvance(caption));
    // With a scale of 1, a widest caption of 50 keeps the 70, and one of 90 gives 98, the extra 8
    // parting it from its field.
    return std::max(UiScale::px(70), widest + UiScale::px(8));
}

// Puts a caption before a control that takes the rest of the width. The caption width is measured
// over all three captions and not just this one, so the fields of separate rows start at the same
// x. The returned layout has no parent yet; the caller hands it over with addLayout.
QHBoxLayout* row(const QString& label, QWidget* control, QWidget* parent) {
    auto* line = new QHBoxLayout;
    auto* name = styledLabel(label, Font::Font_DefaultSize_NormalWeight(), parent);
    name->setObjectName("daraDedovCaption");
    name->setFixedWidth(captionWidth());
    line->addWidget(name);
    line->addWidget(control, 1);
    return line;
}

// The thin line between the login and the account-opening columns.
class Divider : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), SkinMgr::OutLine()); }
};

}  // namespace

// The broker selector: the broker's icon and name, or the hint while none is chosen, and the
// drop mark.
class BrokerBox : public TapWidget {
  public:
    using TapWidget::TapWidget;
    // Replaces the name on each call but rebuilds the icon only when the broker differs, so
    // repeated refreshes with the same broker keep the same icon widget. An empty id removes the
    // icon, and the name is then drawn as a pale hint.
    void setBroker(const std::optional<std::string>& id, QString name) {
        name_ = std::move(name);
        if (id != brokerId_) {
            brokerId_ = id;
            // The old widget goes once control is back in the event loop; icon_ moves on at once,
            // so painting already follows the new broker.
            if (icon_) icon_->deleteLater();
            icon_ = id ? brokerIcon(*id, kIconSize, this) : nullptr;
            if (icon_) {
                icon_->move(UiScale::px(8), (height() - icon_->height()) / 2);
                // A child added to a parent that is already visible stays hidden until it is shown
                // explicitly.
                icon_->show();
            }
        }
        update();
    }
    const QString& name() const { return name_; }
    QWidget* icon() const { return icon_; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // setBroker may place the icon before the layout has given the box its final height, so it
        // is centred again here.
        if (icon_) icon_->move(UiScale::px(8), (height() - icon_->height()) / 2);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(SkinMgr::LightFont(), 0.5));
        painter.setBrush(SkinMgr::InputBg());
        // The half-pixel inset puts the thin outline on pixel centres, so that it is not cut at
        // the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setFont(Font::Font_DefaultSize_NormalWeight().font());
        // The icon, not the name, decides the colour: without one the text is taken to be the
        // hint.
        painter.setPen(icon_ ? SkinMgr::Font() : SkinMgr::LightFont());
        QRect inner = rect().adjusted(UiScale::px(8), 0, -UiScale::px(8), 0);
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("▾"));
        // Unscaled, the name then starts at 8 + 18 + 6 = 32 from the left; without an icon it
        // starts at 8.
        if (icon_) inner.setLeft(inner.left() + UiScale::px(kIconSize + 6));
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, name_);
    }

  private:
    static constexpr double kIconSize = 18;
    QString name_;
    std::optional<std::string> brokerId_;
    QPointer<QWidget> icon_;
};

// The blank band over the form. Where the form has less room than it asks (a dock open below
// it), the band gives up its height first, so the login button stays in sight.
class Band final : public QWidget {
  public:
    explicit Band(QWidget* parent) : QWidget(parent) {
        // Maximum makes the size hint the tallest the band may get and lets the layout squeeze it
        // down to the minimum hint.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    }
    QSize sizeHint() const override { return {0, UiScale::px(kBandHeight)}; }
    // The unscaled 40 still holds the close icon's top margin of 18 and its height of 16, 34
    // together.
    QSize minimumSizeHint() const override { return {0, UiScale::px(kBandMinHeight)}; }
};

// One entry of the broker menu: icon, name and, on the marked broker, the orange tick. A tap
// chooses the broker and closes the menu.
class BrokerEntry : public QWidget {
  public:
    BrokerEntry(const std::string& id, const QString& name, bool marked, QAction* action,
                QWidget* parent)
        : QWidget(parent), name_(name), marked_(marked), action_(action) {
        setObjectName(QString::fromStdString("futuBroker_" + id));
        setProperty("marked", marked);
        // Has Qt repaint the entry as the pointer enters and leaves; paintEvent relies on this,
        // since it asks underMouse only while drawing.
        setAttribute(Qt::WA_Hover);
        setFixedSize(UiScale::size(260, 36));
        QWidget* icon = brokerIcon(id, kIconSize, this);
        // No show() is needed here: the icon is added before the entry is first shown and appears
        // with it.
        icon->move(UiScale::px(12), (height() - icon->height()) / 2);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), underMouse() ? SkinMgr::MinorBg() : SkinMgr::Panel());
        painter.setFont(Font::Font_DefaultSize_NormalWeight().font());
        painter.setPen(SkinMgr::Font());
        // The name starts at 12 + 18 + 8 = 38 unscaled, clear of the icon; the tick uses the same
        // rectangle from its right end.
        QRect inner = rect().adjusted(UiScale::px(12 + kIconSize + 8), 0, -UiScale::px(12), 0);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, name_);
        if (!marked_) return;
        QFont tick = painter.font();
        tick.setPixelSize(UiScale::px(20));
        painter.setFont(tick);
        painter.setPen(SkinMgr::Orange());
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("✓"));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // Releasing outside the entry, or with another button, chooses nothing and leaves the menu
        // open.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The menu is set to delete itself on closing, and the action and this entry go with it.
        // Qt defers that deletion to the event loop, so the action can still be triggered after
        // close(); the local weak pointer covers the case that it has gone already.
        QPointer<QAction> action = action_;
        if (auto* menu = qobject_cast<QMenu*>(parentWidget())) menu->close();
        if (action) action->trigger();
    }

  private:
    static constexpr double kIconSize = 18;
    QString name_;
    bool marked_;
    QPointer<QAction> action_;
};

std::string DaraDedovPanel::simPassword() {
    return Config::GetInstance().getString("futuSimPassword", "240613");
}

ScanCodeIcon::ScanCodeIcon(QWidget* parent) : QWidget(parent) {
    setObjectName("daraDedovScanIcon");
    setFixedSize(UiScale::size(kSide, kSide));
    // One second down, one back up, over and over.
    sweep_ = new QVariantAnimation(this);
    sweep_->setStartValue(0.0);
    sweep_->setEndValue(2.0);
    sweep_->setDuration(2000);
    sweep_->setLoopCount(-1);
    // The animation only asks for repaints; paintEvent reads the current value back through
    // currentLineY.
    connect(sweep_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    sweep_->start();
}

// Turns the sweep's phase, 0 to 2, into the line's height in unscaled units. The first half runs
// down and the second runs the same way back, with the easing applied to the folded value so both
// directions mirror each other.
double ScanCodeIcon::lineY(double phase) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        // A spline easing curve has to end at (1, 1), or it would not reach the full value at the
        // end of the sweep.
        c.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    // Folds the phase: 0 and 2 give 0, 0.5 and 1.5 both give 0.5, and 1 gives 1. With the line
    // below, the ends lie at 8 and the turning point at 28.
    const double forward = std::clamp(1.0 - std::abs(1.0 - phase), 0.0, 1.0);
    return 8 + 20 * curve.valueForProgress(forward);
}

double ScanCodeIcon::currentLineY() const {
    return lineY(sweep_->currentValue().toDouble());
}

void ScanCodeIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The icon's shape in the skin's font colour, so it shows on either ground.
    const QPixmap icon = ImageMgr::pixmap("img/ScanCode.png");
    QPixmap tinted;
    QRect code = rect();
    if (!icon.isNull()) {
        // The pixmap is sized in device pixels and told its ratio, so the drawing below stays in
        // widget units and is sharp on dense screens.
        tinted = QPixmap(size() * devicePixelRatioF());
        tinted.setDevicePixelRatio(devicePixelRatioF());
        tinted.fill(Qt::transparent);
        QPainter tint(&tinted);
        tint.drawPixmap(rect(), icon, icon.rect());
        // SourceIn keeps the alpha already drawn and replaces only the colour, so the fill tints
        // the icon's shape and leaves its gaps transparent.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(rect(), SkinMgr::Font());
        // Painting has to be finished before the pixmap is read by toImage below.
        tint.end();
        code = inkBounds(tinted.toImage(), devicePixelRatioF());
    }
    // The sweep runs behind the code and no wider than it: over the code, or past its edges, it
    // read as a line struck through the icon.
    const double y = UiScale::pxF(currentLineY());
    painter.fillRect(QRectF(code.left(), y, code.width(), 1), SkinMgr::Font());
    if (!tinted.isNull()) painter.drawPixmap(0, 0, tinted);
}

// Finds the columns of the picture that hold any visible pixel. The scan runs in device pixels,
// the result is in widget units, and the height is always the full one, since the caller needs
// only the left edge and the width.
QRect ScanCodeIcon::inkBounds(const QImage& picture, double pixelRatio) {
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    const int height = static_cast<int>(picture.height() / pixelRatio);
    // Nothing visible was found, as right is still -1: the whole width counts.
    if (right < left) return QRect(0, 0, static_cast<int>(picture.width() / pixelRatio), height);
    // Rounded outwards so that no inked column is lost. With a ratio of 1.5, left 5 and right 50
    // give 3 and 34, thus a width of 31; the 1 is added because right is the last inked column
    // itself.
    const int from = static_cast<int>(std::floor(left / pixelRatio));
    const int to = static_cast<int>(std::ceil((right + 1) / pixelRatio));
    return QRect(from, 0, to - from, height);
}

DaraDedovPanel::DaraDedovPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("daraDedovPanel");
    tradingLook(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(UiScale::margins(20, 0, 20, 20));
    outer->setSpacing(0);
    // The blank band over both columns, the close icon at its top right.
    auto* band = new Band(this);
    band->setObjectName("daraDedovBand");
    auto* top = new QHBoxLayout(band);
    top->setContentsMargins(0, UiScale::px(18), 0, 0);
    top->addStretch(1);
    auto* close = new TapBox(
        {}, {.glyph = kCloseGlyph, .glyphSize = 16, .glyphColor = SkinMgr::LightFont()},
        [] { post(topics::kHideCenterPanel); }, band);
    close->setObjectName("daraDedovClose");
    close->setFixedSize(UiScale::size(16, 16));
    top->addWidget(close, 0, Qt::AlignTop);
    outer->addWidget(band);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    // The login column's own right margin is the gap before the divider; the spacing added after
    // the divider is the gap on its other side.
    columns->addWidget(singleLogin(), 0, Qt::AlignTop);
    auto* line = new Divider(this);
    line->setObjectName("daraDedovDivider");
    line->setFixedSize(1, UiScale::px(288));
    columns->addWidget(line, 0, Qt::AlignTop);
    columns->addSpacing(UiScale::px(16));
    columns->addWidget(singleOpen(), 0, Qt::AlignTop);
    outer->addLayout(columns);
    outer->addStretch(1);
    // Unscaled, 20 + 412 + 16 + 238 + 20 = 706: the side margins, both columns and the gap after
    // the divider. The divider's single pixel is not scaled, so it is added outside.
    setFixedWidth(UiScale::px(20 + kLoginWidth + 16 + kOpenWidth + 20) + 1);
    connect(account_, &QLineEdit::returnPressed, this, [this] { onPressLogin(); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { onPressLogin(); });

    // Start: the account cached for the preselected broker.
    const auto id = selectedBroker();
    const std::string account = id ? cache().getInvestorIDByBrokerID(*id) : std::string{};
    account_->setText(QString::fromStdString(account));
    // A preselected broker without a cached account is shown as not chosen, and login stays
    // blocked until the trader picks one from the menu.
    noBrokerChosen_ = account.empty();
    if (id && cache().isSimBroker(*id) && !account.empty())
        password_->setText(QString::fromStdString(simPassword()));
    // setChecked does not emit clicked, so this preset is not recorded as the trader's own choice
    // in stayChoices_.
    stay_->setChecked(id && FuturesManager::GetInstance().isAutoLoginShow(*id));
    simApplied_ =
        observe(topics::kFutuSimApplyAccout, [this](const std::string&) { onSimAccount(); });
    // Runs after noBrokerChosen_ is set, because that flag decides whether the box shows the
    // broker or the hint.
    refresh();
}

// Builds the login column and sets the broker, account, password and checkbox members, which the
// constructor uses right afterwards; it therefore has to run before they are connected or filled.
QWidget* DaraDedovPanel::singleLogin() {
    auto* box = new QWidget(this);
    box->setObjectName("daraDedovLoginColumn");
    box->setFixedWidth(UiScale::px(kLoginWidth));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, UiScale::px(16), 0);
    column->setSpacing(UiScale::px(16));
    auto* title = styledLabel(S().futures_tips_133(), Font::Font_BigSize_BoldWeight(), box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    broker_ = new BrokerBox([this] { openBrokerMenu(); }, box);
    broker_->setObjectName("daraDedovBroker");
    broker_->setFixedHeight(UiScale::px(32));
    column->addLayout(row(S().futures_tips_136(), broker_, box));
    account_ = field(S().futures_tips_74(), box);
    account_->setObjectName("daraDedovAccount");
    // This only steers on-screen keyboards and input methods; it does not reject other characters
    // typed or pasted.
    account_->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addLayout(row(S().futures_tips_83(), account_, box));
    // The password's own hint stays empty: two lines of it lie over the field instead.
    password_ = field({}, box);
    password_->setObjectName("daraDedovPassword");
    password_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {account_, password_}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [edit](QPoint at) {
            QMenu* menu = fieldEditMenu(edit);
            // An empty menu would open as a blank frame, so it is discarded instead.
            if (menu->isEmpty())
                menu->deleteLater();
            else
                menu->popup(edit->mapToGlobal(at));
        });
    }
    eye_ = PasswordEye::attach(password_);
    hint_ = new QLabel(S().futuPwdTips(), password_);
    hint_->setObjectName("daraDedovPasswordHint");
    // Clicks on the hint fall through to the password field beneath, which takes the focus as
    // usual.
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = Font::Font_DefaultSize_NormalWeight().font();
    small.setPixelSize(UiScale::px(11));
    hint_->setFont(small);
    QPalette tip = hint_->palette();
    tip.setColor(QPalette::WindowText, SkinMgr::TipFont());
    hint_->setPalette(tip);
    // textChanged also fires for setText and clear, so the hint follows a password filled in by
    // code as well as one typed.
    connect(password_, &QLineEdit::textChanged, hint_,
            [this](const QString& text) { hint_->setVisible(text.isEmpty()); });
    // Installed only after eye_ and hint_ exist, because a resize of the field leads to placeHint,
    // which uses both.
    password_->installEventFilter(this);
    column->addLayout(row(S().futures_tips_137(), password_, box));
    stay_ = new QCheckBox(S().futures_tips_76(), box);
    stay_->setObjectName("daraDedovStay");
    // clicked comes from the trader's own action and not from setChecked, so the map holds real
    // choices, kept per broker id for as long as the panel lives.
    connect(stay_, &QCheckBox::clicked, this, [this](bool on) {
        if (const auto id = selectedBroker()) stayChoices_[*id] = on;
    });
    column->addWidget(stay_);
    auto* login = new TapBox(
        S().Login(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 2, .fontSize = 14},
        [this] { onPressLogin(); }, box);
    login->setObjectName("daraDedovLogin");
    login->setFixedHeight(UiScale::px(36));
    column->addWidget(login);
    return box;
}

QWidget* DaraDedovPanel::singleOpen() {
    auto* box = new QWidget(this);
    box->setObjectName("daraDedovOpenColumn");
    box->setFixedWidth(UiScale::px(kOpenWidth));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(16));
    auto* title = styledLabel(S().futures_tips_134(), Font::Font_BigSize_BoldWeight(), box);
    title->setObjectName("daraDedovOpenTitle");
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QPointer<DaraDedovPanel> self(this);
    // The callback holds a weak pointer, so a picture that finishes loading after the panel has
    // gone touches nothing.
    qrcode_ = homeQrcode(UiScale::px(144), box, [self] {
        if (self) self->qrcodeLoaded_ = true;
    });
    qrcode_->setObjectName("daraDedovQrcode");
    column->addWidget(qrcode_, 0, Qt::AlignHCenter);
    auto* scanRow = new QHBoxLayout;
    scanRow->setSpacing(UiScale::px(8));
    scanRow->addStretch(1);
    scan_ = new ScanCodeIcon(box);
    scanRow->addWidget(scan_);
    auto* words = styledLabel(S().futures_tips_135(), Font::Font_DefaultSize_NormalWeight(), box);
    words->setObjectName("daraDedovScanText");
    words->setWordWrap(true);
    // 130 wide, or the column's width beside the icon where the language's text would take more
    // than two lines: a tall block of narrow lines stands over the QR code in a short form.
    const int narrow = UiScale::px(130);
    // What the column leaves beside the scan icon and the gap. The words need at most this much,
    // or they would push the row wider than the column.
    const int room = UiScale::px(kOpenWidth) - scan_->width() - scanRow->spacing();
    const QFontMetrics metrics(words->font());
    // Line count of the text wrapped at the narrow width: a height of 48 with a spacing of 16
    // makes 3 lines, which selects the wider setting. The 10'000 is merely a height the text will
    // not reach, and the max keeps the divisor from being zero.
    const int lines =
        metrics.boundingRect(QRect(0, 0, narrow, 10'000), Qt::TextWordWrap, words->text())
            .height() /
        std::max(1, metrics.lineSpacing());
    words->setFixedWidth(lines > 2 ? std::max(narrow, room) : narrow);
    scanRow->addWidget(words);
    scanRow->addStretch(1);
    column->addLayout(scanRow);
    return box;
}

// Lays the hint from the text's start up to the eye button. The label is a plain child of the
// field without a layout, so it has to be placed anew whenever the field is resized; in a very
// narrow field its width stops at 0.
void DaraDedovPanel::placeHint() {
    const int left = UiScale::px(8);
    hint_->setGeometry(left, 0, std::max(0, password_->width() - left - eye_->width()),
                       password_->height());
}

bool DaraDedovPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == password_ && event->type() == QEvent::Resize) placeHint();
    // The event is passed on and not consumed, so the password field still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QString DaraDedovPanel::brokerText() const {
    return broker_->name();
}

QWidget* DaraDedovPanel::brokerIconWidget() const {
    return broker_->icon();
}

std::optional<std::string> DaraDedovPanel::selectedBroker() const {
    return cache().getSelBrokerID();
}

// Brings the broker box and the fields' locks in line with the current selection. Call it after
// any change to the cached broker or to noBrokerChosen_, since neither updates the form by itself.
void DaraDedovPanel::refresh() {
    const auto id = selectedBroker();
    const bool chosen = id && !noBrokerChosen_;
    const QString name =
        chosen ? QString::fromStdString(cache().getBrokerTips2(*id)) : S().selectFutu();
    broker_->setBroker(chosen ? id : std::nullopt, name);
    const bool simulated = id && cache().isSimBroker(*id);
    // Set in both directions, so going from a simulated broker to a real one unlocks the fields
    // again.
    account_->setReadOnly(simulated);
    password_->setReadOnly(simulated);
}

// Opens the broker list under the box and returns at once without waiting for a choice. The
// returned menu is valid only until it closes, because it then deletes itself together with its
// entries.
QMenu* DaraDedovPanel::openBrokerMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName("futuBrokerMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries paint in the skin's colours; the menu's outline parts it from the form's
    // fields below it, which are as wide or wider.
    menu->setStyleSheet(
        QString("QMenu#futuBrokerMenu{background:%1;border:1px solid %2;"
                "padding:0px;}")
            .arg(SkinMgr::Panel().name(QColor::HexArgb), SkinMgr::OutLine().name(QColor::HexArgb)));
    // With no broker chosen this is empty and equals no id, so no entry carries the tick.
    const auto marked = noBrokerChosen_ ? std::nullopt : selectedBroker();
    for (const std::string& id : cache().sortedBrokers()) {
        const auto name = cache().getBrokerTips(id);
        // A broker without a name text gets no entry.
        if (!name) continue;
        auto* action = new QWidgetAction(menu);
        action->setText(QString::fromStdString(*name));
        action->setDefaultWidget(new BrokerEntry(id, action->text(), marked == id, action, menu));
        // The id is captured by copy, as the loop's reference is gone by the time the trader taps.
        connect(action, &QAction::triggered, this, [this, id] { selectedFutu(id); });
        menu->addAction(action);
    }
    menu->popup(broker_->mapToGlobal(QPoint(0, broker_->height())));
    return menu;
}

// Applies the trader's pick: the cache first, then the fields, then the checkbox, and refresh
// last, once everything it reads is in place.
void DaraDedovPanel::selectedFutu(const std::string& brokerId) {
    cache().setSelTempBrokerID = brokerId;
    // The selection is read back from the cache and may differ from the tapped id; the tapped one
    // serves only when the cache gives none. Everything below uses this result.
    const std::string id = cache().getSelBrokerID2().value_or(brokerId);
    const std::string account = cache().getInvestorIDByBrokerID(id);
    account_->setText(QString::fromStdString(account));
    // Cleared for any pick, so a password typed for one broker is not carried over to the next.
    password_->clear();
    noBrokerChosen_ = false;
    if (cache().isSimBroker(id)) {
        if (!account.empty())
            password_->setText(QString::fromStdString(simPassword()));
        else
            FuturesManager::GetInstance().futuApplyAccount(id);
    }
    // A choice made in this form wins over the stored setting. After the box was unticked for a
    // broker, returning to that broker shows it unticked even if isAutoLoginShow says otherwise.
    const auto choice = stayChoices_.find(id);
    stay_->setChecked(choice != stayChoices_.end()
                          ? choice->second
                          : FuturesManager::GetInstance().isAutoLoginShow(id));
    refresh();
}

// Takes over the account of a simulated broker once the notification arrives. The selection is
// read afresh, so if the trader has moved on to a real broker meanwhile, the fields are left
// alone.
void DaraDedovPanel::onSimAccount() {
    const auto id = selectedBroker();
    if (id && cache().isSimBroker(*id)) {
        const std::string account = cache().getInvestorIDByBrokerID(*id);
        account_->setText(QString::fromStdString(account));
        if (!account.empty()) password_->setText(QString::fromStdString(simPassword()));
    }
    refresh();
}

// Checks in order: broker, account, password, risk notice. Without a broker it returns silently;
// an empty field brings up a message. login() is reached directly when the cache reports the risk
// tips as settled, otherwise by way of the risk page.
void DaraDedovPanel::onPressLogin() {
    if (noBrokerChosen_ || !selectedBroker()) return;
    if (account_->text().isEmpty())
        return GlobalDialogs::ShowInfo(S().futures_tips_74().toStdString());
    if (password_->text().isEmpty()) return GlobalDialogs::ShowInfo(S().inputPwd().toStdString());
    if (cache().isRiskTips()) return login();
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    navigator->push(std::make_unique<FutuRiskNotify>())
        .then([self = QPointer<DaraDedovPanel>(this)](const engine::Result<QVariant>& r) {
            // Only a page that finished with a true result leads on to login; one that failed or
            // returned anything else leaves the form as it was. The panel may have gone while the
            // page was open, hence the weak pointer.
            if (self && r.ok() && r->toBool()) self->login();
        });
}

void DaraDedovPanel::login() {
    // Read again and not passed in, because the risk page may have been open since the button was
    // pressed; the field texts below are likewise the ones standing now.
    const auto id = selectedBroker();
    if (!id) return;
    GlobalDialogs::ShowLoadingTime();
    // This flag and the investor id below are shared state, set before futuresLogin so that they
    // are in place when the request starts.
    cache().isShowPswErr = true;
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.tempInvestorID = account_->text().toStdString();
    account_->clearFocus();
    password_->clearFocus();
    manager.futuresLogin(*id, account_->text().toStdString(), password_->text().toStdString(),
                         stay_->isChecked());
}

}  // namespace quillon
