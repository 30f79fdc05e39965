/*
 * Builds the login page, in full or as the base of the popup, and keeps it in step with its
 * controller. setUp() joins the two: input goes from the widgets to the controller, and its
 * changes come back through rebuild(), which copies the state into the widgets. The form, the
 * progress view and the sub pages share one stacked layout, from which showSubPages() picks the
 * page to show. The full page also sizes its window: changeSize() hides the views, asks for the
 * screen, sets the frame and then shows the views again.
 */
#include "app/UI/Login/login_page_ex.h"

#include <fmt/format.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/start_timing.h"
#include "app/PCData/user_default.h"
#include "app/UI/Login/account_form_rules.h"
#include "app/UI/Login/account_page.h"
#include "app/UI/Login/area_code_field.h"
#include "app/UI/Login/area_page.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/modify_pwd_page.h"
#include "app/UI/Login/proxy_page.h"
#include "app/UI/Login/register_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/slide_verify_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// Alpha comes first in a QRgb, here FF for opaque, which is why the colour is read with
// fromRgba().
constexpr QRgb kErrorRed = 0xFFD94C58;

bool onWindows() {
    return TargetPlatform::GetInstance().isWindows();
}

void closeMainWindow() {
    // Looked up at the moment of the click, so a shell registered after the page was built is
    // still found.
    if (MainWindowShell* shell = engine::port<MainWindowShell>())
        shell->closeMainWindow();
    else
        GlobalStartup::closeMainWindow();
}

void openConfigUrl(const char* key) {
    // An entry without an address is logged and the click does nothing more.
    const std::string url = Config::GetInstance().getString(key);
    if (url.empty()) {
        LogUtils::e(std::string("login page: no address for ") + key);
        return;
    }
    engine::leaveUnawaited(GlobalProcesses::launchURL(url), "launchURL");
}

// The slide puzzle before a login after three refusals, over the window that asks.
class WindowSlideVerification final : public SlideVerification {
  public:
    void openSlideVerify(std::function<void()> solved) override {
        auto* verify = new SlideVerifyWidget(std::move(solved));
        verify->show(&engine::Engine::requireCurrent().window(), QPointF(0, 0));
    }
};

// The 24-px spinning circle of the logging-in view.
class Spinner : public QWidget {
  public:
    explicit Spinner(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(UiScale::size(24, 24));
        _timer.setInterval(16);
        connect(&_timer, &engine::Timer::timeout, this, [this] {
            // Eight degrees a tick make a full turn in 45 ticks, and the remainder keeps the angle
            // between 0 and 352.
            _angle = (_angle + 8) % 360;
            update();
        });
    }
    int angle() const { return _angle; }

  protected:
    // The view stays in the stack for as long as the full page lives, so the timer runs only while
    // the circle is on screen.
    void showEvent(QShowEvent*) override { _timer.start(); }
    void hideEvent(QHideEvent*) override { _timer.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double stroke = UiScale::pxF(2.5);
        QPen pen(SkinMgr::Orange(), stroke);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Drawn in from the edge by the pen's width, since half of the stroke falls outside the
        // arc's box and would be cut off.
        const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
        // Qt counts arcs in sixteenths of a degree, anticlockwise. The negative start therefore
        // turns the three-quarter arc clockwise as the angle grows.
        painter.drawArc(box, -_angle * 16, 270 * 16);
    }

  private:
    engine::Timer _timer;
    int _angle = 0;
};

// The left half: the advert service's opening advert, else the built-in picture, and the
// footer over it. A click on the advert opens its link and is reported.
class LoginPicture : public QWidget {
  public:
    explicit LoginPicture(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("loginPicture"));
        _picture = ImageMgr::pixmap("img/loginBg.png");
        AdData& ads = AdData::GetInstance();
        // Subscribed before the advert is asked for below, so that the answer to that request
        // cannot be missed.
        _advertSub =
            observe(topics::kGetAd, this, [this](const AdItem& item) { takeAdvert(item); });
        if (const AdItem* held = ads.getAdItem(DisplayType::opening))
            takeAdvert(*held);
        else
            ads.getSingleAdUnread(DisplayType::opening);
    }
    bool showsAdvert() const { return !_advert.isNull(); }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Looked up again on each press: the picture may still be showing when the service no
        // longer holds its item or has switched it off.
        const AdItem* item = AdData::GetInstance().getAdItem(DisplayType::opening);
        if (event->button() != Qt::LeftButton || _advert.isNull() || !item || !item->bShow) {
            // QWidget ignores the press, so it travels up to the page, whose own handler moves the
            // window. A press on an advert stays here and does not drag.
            QWidget::mousePressEvent(event);
            return;
        }
        engine::leaveUnawaited(GlobalProcesses::launchURL(item->url), "opening advert");
        AdData::GetInstance().clickAd(DisplayType::opening);
    }
    void paintEvent(QPaintEvent*) override {
        if (!_advert.isNull()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The advert fills the whole half, with its sides stretched to fit; only the built-in
            // picture keeps its proportions.
            painter.drawPixmap(QRectF(rect()), _advert, QRectF(_advert.rect()));
            return;
        }
        QPainter painter(this);
        if (_picture.isNull()) {
            painter.fillRect(rect(), QColor(0x1B, 0x1D, 0x26));
            return;
        }
        // Filled without distortion: the picture is scaled to cover and cut at the sides.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 1000 x 1000 picture over a 400 x 600 half is drawn at 600 x 600, and 100 is lost on
        // the left and on the right.
        const QRectF target =
            fittedImageRect(_picture.size(), QRectF(rect()), BoxFit::cover, Qt::AlignCenter);
        painter.drawPixmap(target, _picture, QRectF(_picture.rect()));
    }

  private:
    void takeAdvert(const AdItem& item) {
        // The topic may bring items for other places, and an item may be marked as not to be
        // shown; both are dropped.
        if (item.place != DisplayType::opening || !item.bShow) return;
        // The download may end after the page has closed, and the pointer is null by then.
        QPointer<LoginPicture> self = this;
        MyImage::fetch(item.image, [self](int status, std::vector<std::uint8_t> body) {
            if (!self || status != 200) return;
            // Decoded into a local first, so a body that is no picture leaves whatever was showing
            // in place.
            QPixmap advert;
            if (!advert.loadFromData(body.data(), static_cast<uint>(body.size()))) return;
            self->_advert = advert;
            LogUtils::i("login: the opening advert shows");
            self->setCursor(Qt::PointingHandCursor);
            self->update();
        });
    }

    QPixmap _picture;
    QPixmap _advert;
    engine::Subscription _advertSub;
};

// The product's title picture in the corner, faded so that the form's own title stays first.
class CornerTitle : public QWidget {
  public:
    explicit CornerTitle(QWidget* parent = nullptr) : QWidget(parent) {
        _picture = ImageMgr::pixmap("img/loginTitle.png");
        const double width = UiScale::pxF(271);
        // The height follows the picture's proportions: at a width of 271, a 542 x 200 picture is
        // 100 high. A picture that failed to load gives 0 and avoids dividing by its width.
        const double height = _picture.isNull() ? 0 : width * _picture.height() / _picture.width();
        setFixedSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (_picture.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.2);
        painter.drawPixmap(QRectF(rect()), _picture, QRectF(_picture.rect()));
    }

  private:
    QPixmap _picture;
};

// A configuration entry as shown: a text as it is, a number in its decimal form.
std::string configText(const char* key) {
    // A text is taken out with get(), because dump() would put quotes round it. An entry that is
    // neither text nor number gives an empty string, and the footer is still built.
    const ConfigBase::Value& value = Config::GetInstance()[key];
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return {};
}

QLabel* footerLine(const QString& text) {
    QColor white(Qt::white);
    white.setAlphaF(0.3);
    QLabel* label = loginText(text, Font::SMALL_FONT_SIZE(), white);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

// ---- Construction ----

LoginPageEx::LoginPageEx(std::optional<std::string> message, LoginPageState::Completion autoDone,
                         QWidget* parent)
    : LoginPageEx(Variant::Full, parent) {
    // The delegated constructor leaves the page empty; the controller can be made with the page as
    // its parent only now.
    setUp(new LoginPageState(this), std::move(message), std::move(autoDone));
}

// Makes no controller and no widgets. Virtual calls made from here could not reach a subclass, so
// each constructor that picks a controller must call setUp() itself, once.
LoginPageEx::LoginPageEx(Variant variant, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      _variant(variant),
      _texts(std::make_unique<LoginTexts>()) {
    setObjectName(variant == Variant::Full ? QStringLiteral("loginPageEx")
                                           : QStringLiteral("loginPage"));
    // The full page is always laid out in the day skin at 100 %.
    if (variant == Variant::Full) {
        // Has to come before the widgets are built: they take their colours from SkinMgr while
        // buildPage() runs, and the sizes likewise come from the UI scale at that moment.
        SkinMgr::setSkinIndex(0);
        const TargetPlatform& platform = TargetPlatform::GetInstance();
        if (platform.isWindows() || platform.isMacOS()) GlobalStartup::setGlobalScale();
    }
}

LoginPageEx::~LoginPageEx() {
    // Focus may still move while the widgets are being destroyed, so the watch ends before
    // anything else goes. The controller is disposed next, while the page's members are still
    // alive.
    _focusWatch.cancel();
    if (_state) _state->dispose();
    // Other screens come back in the user's own skin.
    if (engine::Engine::current())
        SkinMgr::setSkinIndex(static_cast<int>(SettingData::GetInstance().skin.get()));
}

// The order matters. `_state` comes first because the widgets' callbacks go through it, and the
// widgets come before setOnChanged() because rebuild() writes to them. The controller starts only
// after that, so changes it reports while starting are drawn. The last rebuild() draws the first
// state even if no change was reported.
void LoginPageEx::setUp(LoginPageState* state, std::optional<std::string> message,
                        LoginPageState::Completion autoDone) {
    _state = state;
    buildPage();
    _focusWatch =
        engine::onFocusChanged(this, [this](QWidget*, QWidget* now) { onFocusChange(now); });
    _state->setOnChanged([this] { rebuild(); });
    BasePageState::initState();
    _state->initState(std::move(message), std::move(autoDone));
    rebuild();
}

void LoginPageEx::buildPage() {
    auto* halves = new QHBoxLayout(this);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    halves->addWidget(buildLeftHalf(), 1);
    halves->addWidget(buildRightHalf(), 1);
}

QWidget* LoginPageEx::buildViews() {
    auto* views = new QWidget;
    views->setObjectName(QStringLiteral("loginViews"));
    _stack = new QStackedLayout(views);
    // Added first, which makes the form the stack's current widget from the start.
    _form = buildForm();
    _stack->addWidget(_form);
    // The popup shows progress as an overlay instead, so its `_loggingInView` stays null and
    // showSubPages() passes over it.
    if (_variant == Variant::Full) {
        _loggingInView = buildLoggingIn();
        _stack->addWidget(_loggingInView);
    }
    return views;
}

QWidget* LoginPageEx::buildLeftHalf() {
    auto* left = new LoginPicture;
    left->setObjectName(QStringLiteral("loginPicture"));
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, UiScale::px(8));
    column->setSpacing(UiScale::px(2));
    column->addStretch();
    column->addWidget(_texts->bind(footerLine({}), [] { return Own().loginRiskNotice(); }));
    // Composed once and not bound to the texts, so a language change leaves it alone. With version
    // 1.2 and a time text of 10:30 it ends in "(1.2)10:30".
    QLabel* version = footerLine(QString::fromStdString(fmt::format(
        "{}({}){}", getTitle(), configText("UpdateVersion"), configText("UpdateTime"))));
    version->setObjectName(QStringLiteral("footerVersion"));
    column->addWidget(version);
    return left;
}

QWidget* LoginPageEx::buildRightHalf() {
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("loginRight"));
    right->setAutoFillBackground(true);
    QPalette palette = right->palette();
    palette.setColor(QPalette::Window, Qt::white);
    right->setPalette(palette);

    auto* grid = new QGridLayout(right);
    grid->setContentsMargins(0, 0, 0, 0);
    QWidget* views = buildViews();
    grid->addWidget(views, 0, 0);

    auto* title = new CornerTitle;
    title->setObjectName(QStringLiteral("loginTitle"));
    grid->addWidget(title, 0, 0, Qt::AlignTop | Qt::AlignRight);

    // The window has no system caption on any desktop: its own buttons (proxy, close) stand in.
    if (TargetPlatform::GetInstance().isDesktop()) {
        // Stays null off the desktop, and onSetIconWidth() then has no width to report.
        _captionRow = new QWidget;
        _captionRow->setObjectName(QStringLiteral("captionButtons"));
        auto* row = new QHBoxLayout(_captionRow);
        row->setContentsMargins(0, UiScale::px(6), UiScale::px(10), 0);
        row->setSpacing(UiScale::px(12));
        auto* proxy =
            new LoginGlyphButton(LoginGlyph::Settings, 16, [this] { _state->onPressSetting(); });
        proxy->setObjectName(QStringLiteral("proxyButton"));
        _texts->bind(
            proxy, [] { return Own().loginProxySettings(); }, LoginTexts::Slot::ToolTip);
        auto* close = new LoginGlyphButton(LoginGlyph::Close, 16, [] { closeMainWindow(); });
        close->setObjectName(QStringLiteral("closeButton"));
        _texts->bind(
            close, [] { return S().btnClose(); }, LoginTexts::Slot::ToolTip);
        row->addWidget(proxy);
        row->addWidget(close);
        grid->addWidget(_captionRow, 0, 0, Qt::AlignTop | Qt::AlignRight);
    }
    // Views, title and caption buttons share one grid cell. The views must lie at the bottom, or
    // they would cover the buttons and take their clicks.
    views->lower();
    return right;
}

// Serves both variants. The error line, the area field, the automatic-login box and the visitor
// link exist on the full page only, so code that uses their members has to test them for null, as
// rebuild() does.
QWidget* LoginPageEx::buildForm() {
    const bool full = _variant == Variant::Full;
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(full ? UiScale::margins(30, 38, 30, 28)
                                    : UiScale::margins(30, 30, 30, 24));
    column->setSpacing(UiScale::px(12));

    QLabel* welcome = _texts->bind(loginText({}, Font::FONT_SIZE_24(), SkinMgr::Font()),
                                   [] { return Own().loginWelcome(); });
    welcome->setObjectName(QStringLiteral("welcomeTitle"));
    welcome->setWordWrap(true);
    column->addWidget(welcome);
    // The prompt and its links wrap as one line of words where a language needs more room.
    auto* prompt = new LoginFlow;
    QLabel* lead = _texts->bind(loginText({}, Font::SMALL_FONT_SIZE(), SkinMgr::LightFont()),
                                [] { return Own().loginPrompt(); });
    lead->setObjectName(QStringLiteral("loginPrompt"));
    lead->setWordWrap(true);
    prompt->addWidget(lead);
    auto* registerLink =
        new LoginLink({}, Font::SMALL_FONT_SIZE(), [this] { _state->onPressRegister(); });
    registerLink->setObjectName(QStringLiteral("registerLink"));
    prompt->addWidget(_texts->bind(registerLink, [] { return Own().loginSignUp(); }));
    if (full) {
        prompt->addWidget(_texts->bind(loginText({}, Font::SMALL_FONT_SIZE(), SkinMgr::LightFont()),
                                       [] { return Own().loginOr(); }));
        auto* visitor =
            new LoginLink({}, Font::SMALL_FONT_SIZE(), [this] { _state->onPressQuickLogin(); });
        visitor->setObjectName(QStringLiteral("visitorLink"));
        prompt->addWidget(_texts->bind(visitor, [] { return Own().loginVisitor(); }));
    }
    column->addLayout(prompt);

    if (full) {
        _error = loginText({}, Font::SMALL_FONT_SIZE(), QColor::fromRgba(kErrorRed));
        _error->setObjectName(QStringLiteral("errorLine"));
        _error->setMinimumHeight(UiScale::px(16));
        _error->setWordWrap(true);
        column->addWidget(_error);
    }

    _account = _texts->bind(
        new LoginInput({}), [] { return S().phoneNo(); }, LoginTexts::Slot::Hint);
    _account->setObjectName(QStringLiteral("accountInput"));
    _account->setInputMethodHints(Qt::ImhDigitsOnly);
    _accountDropDown = new LoginGlyphButton(LoginGlyph::DropDown, 16, [this] { onShowAccount(); });
    _accountDropDown->setObjectName(QStringLiteral("accountDropDown"));
    // The glyph takes no focus of its own, so the user can go on typing in the input after
    // pressing it.
    _accountDropDown->setFocusPolicy(Qt::NoFocus);
    _account->addTrailing(_accountDropDown);
    if (full) {
        auto* row = new QHBoxLayout;
        row->setSpacing(UiScale::px(16));
        _areaField = new AreaCodeField([this] { onPressSelArea(); });
        _areaField->setFocusPolicy(Qt::NoFocus);
        row->addWidget(_areaField);
        row->addWidget(_account, 1);
        column->addLayout(row);
    } else {
        if (_popupAreaRow) column->addWidget(_popupAreaRow);
        column->addWidget(_account);
    }

    _password = _texts->bind(
        new LoginInput({}), [] { return Own().loginPasswordHint(); }, LoginTexts::Slot::Hint);
    _password->setObjectName(QStringLiteral("passwordInput"));
    _eye = new LoginGlyphButton(LoginGlyph::EyeClosed, 16,
                                [this] { _state->setShowPassword(!_state->showPassword()); });
    _eye->setObjectName(QStringLiteral("passwordEye"));
    _eye->setFocusPolicy(Qt::NoFocus);
    _password->addTrailing(_eye);
    column->addWidget(_password);

    // textChanged also fires when rebuild() sets the text; the controller then just gets back the
    // value that it supplied.
    connect(_account, &QLineEdit::textChanged, this,
            [this](const QString& text) { _state->setAccountText(text.toStdString()); });
    // The password travels one way, from the input to the controller; rebuild() changes how it is
    // displayed but does not write it back.
    connect(_password, &QLineEdit::textChanged, this,
            [this](const QString& text) { _state->setPasswordText(text.toStdString()); });
    // Enter goes directly to checkLogin(). The call is virtual, so in the popup it runs the
    // popup's own check.
    for (LoginInput* input : {_account, _password})
        input->setOnEnter([this] { _state->checkLogin(); });

    column->addSpacing(UiScale::px(4));
    _loginButton = quillon::loginButton(
        {}, Font::BIG_FONT_SIZE(), SkinMgr::Orange(), Qt::white, 0, 44, [this] { onPressLogin(); },
        "loginButton");
    // The button draws its text in a child label, so the label is bound, not the button. The empty
    // text passed above is replaced at once.
    _texts->bind(_loginButton->findChild<QLabel*>(), [] { return S().Login(); });
    _loginButton->setFocusPolicy(Qt::NoFocus);
    column->addWidget(_loginButton);

    auto* options = new QHBoxLayout;
    options->setSpacing(UiScale::px(4));
    if (full) {
        _autoLoginBox = new RoundCheckBox(
            false, [this](bool on) { _state->setAutoLogin(on); }, 16, QMarginsF(0, 0, 0, 0));
        _autoLoginBox->setObjectName(QStringLiteral("autoLoginBox"));
        options->addWidget(_autoLoginBox);
        options->addWidget(
            _texts->bind(loginText({}, Font::SMALL_FONT_SIZE(), SkinMgr::LightFont()),
                         [] { return Own().loginAutomatically(); }));
    }
    options->addStretch();
    auto* forgot = new LoginLink({}, Font::SMALL_FONT_SIZE(), [this] { _state->onPressForgot(); });
    forgot->setObjectName(QStringLiteral("forgotLink"));
    options->addWidget(_texts->bind(forgot, [] { return S().forget(); }));
    column->addLayout(options);

    // Takes up the spare height and so keeps the agreement at the bottom of the form.
    column->addStretch();
    column->addWidget(buildAgreement());
    return form;
}

QWidget* LoginPageEx::buildAgreement() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("agreementRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _agreeBox = new RoundCheckBox(
        false, [this](bool on) { onToggleAgreed(on); }, _variant == Variant::Full ? 16 : 18,
        QMarginsF(0, 0, UiScale::pxF(4), 0));
    _agreeBox->setObjectName(QStringLiteral("agreeBox"));
    // The box stays beside the first line when the words wrap.
    layout->addWidget(_agreeBox, 0, Qt::AlignTop);
    auto* words = new LoginFlow;
    QLabel* lead = _texts->bind(loginText({}, Font::SMALL_FONT_SIZE(), SkinMgr::LightFont()),
                                [] { return Own().loginAgreeLead(); });
    lead->setWordWrap(true);
    words->addWidget(lead);
    // The address is read from the configuration at the click, and the callback holds no pointer
    // to the page.
    auto* service = new LoginLink({}, Font::SMALL_FONT_SIZE(), [] { openConfigUrl("Service"); });
    service->setObjectName(QStringLiteral("serviceLink"));
    words->addWidget(_texts->bind(service, [] { return S().loginTips_2(); }));
    // Plain text that joins the two links; the pieces show in the order they are added here.
    words->addWidget(_texts->bind(loginText({}, Font::SMALL_FONT_SIZE(), SkinMgr::LightFont()),
                                  [] { return S().loginTips_4(); }));
    auto* privacy = new LoginLink({}, Font::SMALL_FONT_SIZE(), [] { openConfigUrl("Privacy"); });
    privacy->setObjectName(QStringLiteral("privacyLink"));
    words->addWidget(_texts->bind(privacy, [] { return S().loginTips_3(); }));
    layout->addLayout(words, 1);
    return row;
}

QWidget* LoginPageEx::buildLoggingIn() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("loggingInView"));
    auto* column = new QVBoxLayout(view);
    column->setSpacing(UiScale::px(14));
    column->addStretch();
    // Lines centred across the view, wrapped where a language needs more than its width.
    const auto line = [column](QLabel* label) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        column->addWidget(label);
        return label;
    };
    line(_texts->bind(loginText({}, Font::FONT_SIZE_24(), SkinMgr::Font()),
                      [] { return Own().loginWelcome(); }));
    line(_texts->bind(loginText({}, Font::BIG_FONT_SIZE(), SkinMgr::LightFont()),
                      [] { return Own().loginInProgress(); }));
    // Not bound to the texts: it shows the account being logged in, which rebuild() fills in.
    _loggingInAccount = line(loginText({}, Font::FONT_SIZE_16(), SkinMgr::Font()));
    _loggingInAccount->setObjectName(QStringLiteral("loggingInAccount"));
    column->addWidget(new Spinner, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

// ---- Rendering ----

void LoginPageEx::languageCall() {
    // The texts are replaced in the existing widgets; nothing is built again, so what the user has
    // typed stays.
    _texts->apply();
}

QWidget* LoginPageEx::currentView() const {
    return _stack ? _stack->currentWidget() : nullptr;
}

// Copies the whole state into the widgets and may be called as often as needed. It creates or
// drops nothing except the sub pages.
void LoginPageEx::rebuild() {
    // `_account` is made in buildForm(), so a call before the form exists returns here.
    if (!_state || !_account) return;
    const LoginPageState& s = *_state;
    const QString account = QString::fromStdString(s.accountText());
    // Set only when different. Typing comes back here through the controller, and setting the same
    // text again would move the caret to the end at every key.
    if (_account->text() != account) _account->setText(account);
    _password->setSecret(!s.showPassword());
    _eye->setGlyph(s.showPassword() ? LoginGlyph::EyeOpen : LoginGlyph::EyeClosed);
    if (_areaField) _areaField->setArea(s.areaItem());
    refreshArea();
    if (_error) _error->setText(QString::fromStdString(s.errorText()));
    if (_autoLoginBox) _autoLoginBox->setValue(s.autoLogin());
    _agreeBox->setValue(s.agreed());
    if (_loggingInAccount) _loggingInAccount->setText(QString::fromStdString(s.loggingInAccount()));
    showSubPages();
    // While changeSize() is at work the views stay hidden, so the form is not seen at a passing
    // size; its `done` shows them again.
    if (_resizing && _stack) _stack->parentWidget()->setVisible(false);
    // Put off to the event loop so that the layout can settle first, since the caption row's width
    // is read there.
    engine::singleShot(0, this, [this] { onSetIconWidth(); });
}

// The page in the form's place starts afresh each time it is shown and goes when it is left.
void LoginPageEx::showSubPages() {
    const LoginPageState& s = *_state;
    // Brings one sub page in line with its flag: made when first shown, dropped when left,
    // untouched while the flag stays the same. Dropping it also forgets everything entered on it.
    const auto keep = [this](auto& page, bool shown, auto make) {
        if (shown && !page) {
            page = make();
            _stack->addWidget(page);
        } else if (!shown && page) {
            _stack->removeWidget(page);
            // The change often comes from a click inside the very page that goes, so it may be
            // deleted only after its handler has returned.
            page->deleteLater();
            page = nullptr;
        }
    };
    keep(_register, s.showRegister(), [this] { return makeRegisterPage(); });
    keep(_modifyPwd, s.showForgot(), [this] { return makeModifyPwdPage(); });
    if (_variant == Variant::Full) keep(_proxy, s.showProxy(), [] { return new ProxyPage; });
    // The first match wins: registration, password reset, proxy, progress, then the form. If a
    // login runs while the registration page is open, the registration page stays in view. In the
    // popup the proxy and progress pages are null, so the form shows.
    QWidget* shown = _form;
    if (s.showRegister() && _register)
        shown = _register;
    else if (s.showForgot() && _modifyPwd)
        shown = _modifyPwd;
    else if (s.showProxy() && _proxy)
        shown = _proxy;
    else if (s.loggingIn() && _loggingInView)
        shown = _loggingInView;
    if (_stack->currentWidget() != shown) _stack->setCurrentWidget(shown);
}

// Returned without a parent; adding it to the stack hands it over to the widget that holds the
// views.
RegisterPageEx* LoginPageEx::makeRegisterPage() {
    return new RegisterPageEx;
}

ModifyPwdPageEx* LoginPageEx::makeModifyPwdPage() {
    return new ModifyPwdPageEx;
}

// ---- Actions ----

QWidget* LoginPageEx::areaAnchor() const {
    return _areaField;
}

QPoint LoginPageEx::accountListOffset() const {
    return QPoint(UiScale::px(60), UiScale::px(30));
}

void LoginPageEx::onPressSelArea() {
    QWidget* anchor = areaAnchor();
    if (!anchor) return;
    // The picker is placed in window coordinates: at a UI scale of 1, a field with its corner at
    // (100, 200) opens it at (100, 230).
    const QPoint corner = anchor->mapTo(anchor->window(), QPoint(0, 0));
    AreaPage::open(this, corner + QPoint(0, UiScale::px(30)));
    if (QWidget* focused = anchor->window()->focusWidget()) focused->clearFocus();
}

void LoginPageEx::onShowAccount() {
    const std::vector<std::string> accounts = _state->onShowAccount();
    QWidget* anchor = areaAnchor();
    // The list is used here only to see whether there is anything to offer; without stored
    // accounts the glyph opens nothing.
    if (accounts.empty() || !anchor) return;
    const QPoint corner = anchor->mapTo(anchor->window(), QPoint(0, 0));
    // The origin is the area field's corner, not the account input's. The offset is virtual
    // because the popup stacks the two rows that the full page sets side by side.
    AccountPage::open(this, corner + accountListOffset());
}

void LoginPageEx::onPressLogin() {
    StartTiming::markOnce("login-pressed");
    if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
    _state->onPressLogin();
}

void LoginPageEx::onToggleAgreed(bool agreed) {
    _state->setAgreed(agreed);
}

void LoginPageEx::onFocusChange(QWidget* now) {
    // `now` is null when the focus leaves the application, and `_password` is null until the form
    // is built, so without the first test two nulls would count as a match.
    if (now && now == _password && onWindows()) window_size::setEnglishInputLanguage();
}

void LoginPageEx::setDisableResize(bool disable) {
    if (const auto result = MultiWindow::setDisableResize(disable); !result.ok())
        LogUtils::e("login page: disableResize: " + result.failure().message);
}

void LoginPageEx::onSetIconWidth() {
    if (!_captionRow || !onWindows()) return;
    const double width = _captionRow->width() + 10;
    // Every rebuild() schedules this call, so an unchanged width is not reported again.
    if (width == _captionButtonsWidth) return;
    _captionButtonsWidth = width;
    // Turned from Qt's units into device pixels and rounded down: a row 60 wide plus 10 at a ratio
    // of 1.5 reserves 105.
    const int reserved = static_cast<int>(std::floor(width * devicePixelRatioF()));
    if (const auto result = MultiWindow::setIconWidth(reserved); !result.ok())
        LogUtils::e("login page: iconWidth: " + result.failure().message);
}

// ---- The login size ----

Rect LoginPageEx::loginFrame(const Rect& visible, double scaleFactor) {
    // Each side is the scaled login size, capped at nine tenths of the visible screen: a wanted
    // width of 1200 on a screen 1000 wide becomes 900.
    double w = std::min(std::round(kLoginWidth * scaleFactor), 0.9 * visible.width());
    double h = std::min(std::round(kLoginHeight * scaleFactor), 0.9 * visible.height());
    // A cap on one side spoils the proportions, so the side that is too long is shortened and both
    // stay within their caps. If the ratio were 1.5, 900 x 500 would become 750 x 500, and 600 x
    // 500 would become 600 x 400. A height of 0 is left out because it cannot be divided by.
    if (h > 0 && w / h != kLoginRatio) {
        if (w / h > kLoginRatio)
            w = h * kLoginRatio;
        else
            h = w / kLoginRatio;
    }
    // Centred within the visible area, whose own origin is added: with a left edge of 100 and a
    // width of 1000, a frame 750 wide starts at 225.
    return Rect::fromLTWH(visible.left + std::round((visible.width() - w) / 2),
                          visible.top + std::round((visible.height() - h) / 2), w, h);
}

void LoginPageEx::checkPixelRatio() {
    if (_variant != Variant::Full) return;
    const double ratio = devicePixelRatioF();
    if (ratio == _pixelRatio) return;
    // Stored before the resize begins, so a further show or screen event at the same ratio does
    // not start a second one.
    _pixelRatio = ratio;
    changeSize();
}

void LoginPageEx::changeSize() {
    SkinMgr::setSkinIndex(0);
    // Set before the rebuild() below, which hides the views because of it. paintEvent() also holds
    // back its timing mark until the flag is cleared.
    _resizing = true;
    // A size held by minimum and maximum (X11) would also hold against this new size.
    if (!onWindows() && !TargetPlatform::GetInstance().isMacOS()) setDisableResize(false);
    rebuild();
    // The screen is delivered later, and the page may have been closed in the meantime.
    QPointer<LoginPageEx> self(this);
    window_size::getCurrentScreen().then([self](const engine::Result<std::optional<Screen>>& got) {
        if (!self) return;
        // Shared by the path without a screen and the normal one. The flag has to be cleared
        // before rebuild(), which would otherwise hide the views again.
        const auto done = [self] {
            self->setDisableResize(true);
            self->_resizing = false;
            if (self->_stack) self->_stack->parentWidget()->setVisible(true);
            self->rebuild();
        };
        // Without a screen the window keeps the size it has, and the page is shown all the same.
        if (!got.ok() || !got.value()) {
            LogUtils::e("login page: no screen to size the window on");
            done();
            return;
        }
        const Screen& screen = *got.value();
        LogUtils::i(fmt::format("screen.scaleFactor:{}", screen.scaleFactor));
        engine::leaveUnawaited(window_size::setWindowRestore(), "setWindowRestore");
        const TargetPlatform& platform = TargetPlatform::GetInstance();
        if (platform.isWindows() || platform.isMacOS()) {
            GlobalStartup::setGlobalScale();
            self->rebuild();
        }
        // Only Windows multiplies the login size by the screen's scale: at a factor of 1.5, a side
        // of 800 asks for 1200. Elsewhere the size is used as it is.
        const double f = platform.isWindows() ? screen.scaleFactor : 1.0;
        const Rect frame = loginFrame(screen.visibleFrame, f);
        // The size is held once the window has it; on X11 the hold is the login size itself,
        // as a restore may still be on its way.
        window_size::setWindowFrame(frame).then([self, done, frame](const auto& framed) {
            if (!framed.ok())
                LogUtils::e("login page: setWindowFrame: " + framed.failure().message);
            if (self && !onWindows() && !TargetPlatform::GetInstance().isMacOS()) {
                QWidget* top = self->window();
                const double ratio = top->devicePixelRatioF();
                // setFixedSize() takes the inner size in Qt's units, so the frame is divided by
                // the ratio and the decoration taken off: a width of 1000 at a ratio of 2 with a
                // decoration of 10 gives 490. The lower bound of 1 keeps a very small frame valid.
                const QSize decoration = top->frameGeometry().size() - top->size();
                top->setFixedSize(
                    std::max(1, qRound(frame.width() / ratio) - decoration.width()),
                    std::max(1, qRound(frame.height() / ratio) - decoration.height()));
            }
            done();
        });
    });
}

// ---- Events ----

bool LoginPageEx::isShow() {
    return LoginWindowState::GetInstance().isShow;
}

std::string LoginPageEx::getTitle() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (platform.isMacOS()) return "Quillon_mac";
    if (platform.isWindows()) return "Quillon_win";
    return "Quillon";
}

double LoginPageEx::getFontSize(std::int64_t phoneCode) {
    return AccountFormRules::areaLabelFontSize(phoneCode);
}

void LoginPageEx::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // The page has a window on a screen by now, so the ratio read is the real one; if it differs
    // from the stored one, the sizing starts here.
    checkPixelRatio();
}

void LoginPageEx::paintEvent(QPaintEvent* event) {
    BasePopupPanel::paintEvent(event);
    // The start's timing line: the first frame of the page at its login size.
    if (_variant == Variant::Full && !_resizing) StartTiming::markOnce("login-page-painted");
}

bool LoginPageEx::event(QEvent* event) {
    // A window that reaches a screen of another scale is sized again.
    if (event->type() == QEvent::ScreenChangeInternal)
        engine::singleShot(0, this, [this] { checkPixelRatio(); });
    // The event still goes to the base class. The check above waits for the event loop and so
    // reads the ratio after the change of screen has been dealt with.
    return BasePopupPanel::event(event);
}

void LoginPageEx::mousePressEvent(QMouseEvent* event) {
    // The whole page moves the window, except its controls.
    if (_variant == Variant::Full && event->button() == Qt::LeftButton) {
        // Presses that a control has accepted do not get this far. Other systems start no drag
        // here, yet the press is still accepted and kept from the base class.
        if (onWindows()) {
            if (const auto moved = MultiWindow::startDragging(); !moved.ok())
                LogUtils::e("login page: startDragging: " + moved.failure().message);
        }
        event->accept();
        return;
    }
    BasePopupPanel::mousePressEvent(event);
}

void LoginPageEx::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's own handler passes a double click on to mousePressEvent(), which would start
    // another drag on Windows.
    event->accept();
}

// Gives out the puzzle by its interface alone; the class that implements it stays private to this
// source.
std::shared_ptr<SlideVerification> LoginPageEx::slideVerification() {
    return std::make_shared<WindowSlideVerification>();
}

}  // namespace quillon
