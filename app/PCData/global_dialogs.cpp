/*
 * Routes user messages to two outlets and builds the small hover-tip widgets. Reminders are posted
 * as RemindData on a topic, while toasts, the loading overlay and dialogs go to the installed
 * DialogPresenter. Without a presenter those overlay calls are logged and show nothing, so
 * setDialogPresenter has to come first. DialogsState holds the presenter and the one pending
 * loading time-out, which the loading methods cancel or replace together. Tips are built by
 * wrapping a picture in a TooltipHost, which creates its label on hover and removes it on leave.
 */
#include "app/PCData/global_dialogs.h"

#include <QEnterEvent>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"
#include "engine/core/singleton.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// The presenter is held by shared ownership. The timer is held by a QPointer, which turns null by
// itself if the engine's tree destroys the timer first.
struct DialogsState : engine::Singleton<DialogsState> {
    std::shared_ptr<DialogPresenter> presenter;
    // The loading overlay's pending time-out; owned by the engine's tree.
    QPointer<engine::Timer> _loadingTime;
};

// Returns null after logging when no presenter is installed, so the result has to be tested before
// use. The text passed in only completes the log line.
DialogPresenter* presenterOrLog(const char* what) {
    DialogPresenter* presenter = DialogsState::GetInstance().presenter.get();
    if (!presenter) LogUtils::e(std::string("Global: no overlays in this window for ") + what);
    return presenter;
}

// Needs no presenter, so reminders are posted even where toasts and overlays are unavailable.
void postRemind(const std::string& text, RemindType type, int showTime, QWidget* action = nullptr) {
    auto remind = std::make_shared<RemindData>();
    remind->strMsg = text;
    remind->type = type;
    remind->showTime = showTime;
    remind->action = action;
    post(topics::kAddRemindInfo, remind);
}

void showPlainToast(const std::string& text) {
    if (DialogPresenter* p = presenterOrLog("a toast")) p->showToast(QString::fromStdString(text));
}

// Safe to call with nothing pending; it then just leaves the pointer null.
void cancelLoadingTimeout() {
    DialogsState& s = DialogsState::GetInstance();
    if (s._loadingTime) {
        s._loadingTime->stop();
        // Deletion is deferred because this can run inside the timer's own timeout signal, by way
        // of HideLoading; deleting the timer at once would destroy it while it is still emitting.
        s._loadingTime->deleteLater();
    }
    // Cleared right away, since the deferred deletion would otherwise leave hasLoadingTimeout true
    // until the event loop runs.
    s._loadingTime = nullptr;
}

// Adding 0.5 before the cast rounds sizes of 0 and above to the nearest pixel: 14 at scale 1.25 is
// 17.5 and becomes 18.
int scaled(double size) {
    return static_cast<int>(size * GlobalStartup::sGlobalScale() + 0.5);
}

// The common tooltip look: panel background, 1-px border, radius 4, one small shadow.
QLabel* makeTooltipLabel(const QString& message, QWidget* parent) {
    auto* label = new QLabel(message, parent);
    label->setObjectName(QStringLiteral("commonTooltip"));
    QFont font(QStringLiteral("HanSans"));
    font.setPixelSize(std::max(1, static_cast<int>(Font::DEFAULT_FONT_SIZE() + 0.5)));
    label->setFont(font);
    // The selector uses the object name set above, so the two must stay the same or the style no
    // longer applies. The three colours fill %1 to %3 in one call and the padding then fills %4;
    // HexArgb keeps their transparency.
    label->setStyleSheet(QStringLiteral("QLabel#commonTooltip { background: %1; color: %2;"
                                        " border: 1px solid %3; border-radius: 4px;"
                                        " padding: %4px; }")
                             .arg(SkinMgr::Panel().name(QColor::HexArgb),
                                  SkinMgr::Font().name(QColor::HexArgb),
                                  SkinMgr::MinorBg().name(QColor::HexArgb))
                             .arg(scaled(8)));
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(SkinMgr::shadowS());
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(16);
    label->setGraphicsEffect(shadow);
    // Sizes the label now, because showTip reads its width to place it before it is shown.
    label->adjustSize();
    return label;
}

// Wraps a child and shows the message in the common look after the wait while hovered. The
// tooltip sits in the child's window, so it belongs to the same engine.
class TooltipHost : public QWidget {
  public:
    // Adding the child to the layout makes this host its parent, so the child is destroyed along
    // with the host.
    TooltipHost(QWidget* child, QString message, std::chrono::milliseconds wait)
        : message_(std::move(message)) {
        setObjectName(QStringLiteral("tooltipHost"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        timer_.setSingleShot(true);
        timer_.setInterval(wait);
        QObject::connect(&timer_, &engine::Timer::timeout, this, [this] { showTip(); });
        setProperty("tooltipMessage", message_);
    }
    // The label's parent is the window and not this host, so without this call an open tip would
    // stay on screen after its host is gone.
    ~TooltipHost() override { hideTip(); }

    const QString& message() const { return message_; }
    // Null while no tip is showing.
    QLabel* tipLabel() const { return tip_; }

  protected:
    // Entering starts the wait, and leaving before it ends stops the timer, so a quick pass of the
    // pointer shows nothing.
    void enterEvent(QEnterEvent* event) override {
        timer_.start();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        timer_.stop();
        hideTip();
        QWidget::leaveEvent(event);
    }

  private:
    // Removes a tip still open, so that a host has at most one at a time.
    void showTip() {
        hideTip();
        QWidget* top = window();
        tip_ = makeTooltipLabel(message_, top);
        const QPoint below = mapTo(top, QPoint(0, height() + 4));
        // Places the tip 4 pixels below the host and shifts it left if it would cross the window's
        // right edge: at x 780 in an 800-pixel window, a 120-pixel tip moves to 680. A tip wider
        // than the window starts at 0.
        tip_->move(std::min(below.x(), std::max(0, top->width() - tip_->width())), below.y());
        tip_->show();
        tip_->raise();
    }
    void hideTip() {
        // The QPointer is already null if the window destroyed the label first, so the label is
        // not deleted twice.
        if (tip_) tip_->deleteLater();
        tip_ = nullptr;
    }

    QString message_;
    engine::Timer timer_;
    QPointer<QLabel> tip_;
};

// An image-pack picture drawn at a height (and width), with a right margin.
QWidget* makeTipImage(const std::string& name, double height, std::optional<double> width,
                      std::optional<QColor> tint) {
    QPixmap pixmap = GlobalDialogs::loadImage(name);
    const int h = scaled(height);
    // Provisional width for a missing picture: without a given width the placeholder is a square
    // of the height.
    int w = width ? scaled(*width) : h;
    if (!pixmap.isNull()) {
        // With a width given the picture is stretched to exactly that size; otherwise it keeps its
        // proportions, so a 32 by 16 picture at height 14 becomes 28 wide.
        pixmap = width ? pixmap.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       : pixmap.scaledToHeight(h, Qt::SmoothTransformation);
        w = pixmap.width();
        if (tint) {
            QPainter painter(&pixmap);
            // SourceIn keeps the picture's transparency and replaces its colours, so the fill
            // tints the shape and not the whole rectangle.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(pixmap.rect(), *tint);
        }
    }
    // Created without a parent; the callers here hand it to getCommonTooltip, whose host takes it
    // over.
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, scaled(4), 0);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("tipImage"));
    image->setProperty("imageName", QString::fromStdString(name));
    image->setFixedSize(w, h);
    if (!pixmap.isNull()) image->setPixmap(pixmap);
    layout->addWidget(image);
    return box;
}

}  // namespace

// Replaces any earlier presenter and gives up this state's share in it. Passing null removes the
// presenter, after which overlay calls are only logged.
void GlobalDialogs::setDialogPresenter(std::shared_ptr<DialogPresenter> presenter) {
    DialogsState::GetInstance().presenter = std::move(presenter);
}

DialogPresenter* GlobalDialogs::dialogPresenter() {
    return DialogsState::GetInstance().presenter.get();
}

// Looks the loader up on every call, so a missing loader gives a null picture now but not
// necessarily later. makeTipImage copes with null by reserving empty space.
QPixmap GlobalDialogs::loadImage(const std::string& name) {
    ImageLoader* loader = engine::PortRegistry::current().find<ImageLoader>();
    return loader ? loader->pixmap(name) : QPixmap();
}

// The severity travels only with the reminder; as a plain toast, information, warnings and errors
// are passed on alike.
void GlobalDialogs::ShowInfo(const std::string& text, bool bRemind) {
    if (bRemind)
        postRemind(text, RemindType::info, 3);
    else
        showPlainToast(text);
}

void GlobalDialogs::ShowWarning(const std::string& text, bool bRemind) {
    if (bRemind)
        postRemind(text, RemindType::warn, 3);
    else
        showPlainToast(text);
}

// The action widget and showTime apply to the reminder alone and are dropped when bRemind is
// false.
void GlobalDialogs::ShowError(const std::string& text, QWidget* action, bool bRemind,
                              int showTime) {
    if (bRemind)
        postRemind(text, RemindType::error, showTime, action);
    else
        showPlainToast(text);
}

void GlobalDialogs::ShowNotify(const std::string& text) {
    postRemind(text, RemindType::notify, 3);
}

void GlobalDialogs::ShowLive(const std::string& text) {
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // fails the first test below.
    const auto message = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Order matters: a key must be known to exist before it is read from a const object, and its
    // type must be known before get, which throws on a mismatch.
    if (!message.is_object() || !message.contains("is_live") ||
        !message["is_live"].is_number_integer() || !message.contains("title") ||
        !message["title"].is_string()) {
        LogUtils::e("ShowLive: not a live message: " + text);
        return;
    }
    const std::string title = message["title"].get<std::string>();
    // A valid message with another is_live value, or with an empty title, is ignored without a log
    // entry.
    if (message["is_live"].get<std::int64_t>() != 1 || title.empty()) return;
    // The title was read one character per byte: its character codes are the UTF-8 bytes.
    const QByteArray bytes =
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())).toLatin1();
    const std::string realTitle = GlobalCipher::SplitUTF8StringForLength(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 11);
    postRemind(intl::formatText(Own().liveReminder(), {realTitle}).toStdString(), RemindType::live,
               20);
}

void GlobalDialogs::showInfoWidget(const std::string& text) {
    _showToastWidget(text, "img/ic_do.png");
}

void GlobalDialogs::showWarnWidget(const std::string& text) {
    _showToastWidget(text, "img/ic_warn.png");
}

void GlobalDialogs::_showToastWidget(const std::string& text,
                                     const std::optional<std::string>& path) {
    if (DialogPresenter* p = presenterOrLog("a toast"))
        p->showToastWidget(QString::fromStdString(text), path);
}

// The overlay shown here has no time-out of its own, so it is not closed by a timer left from
// ShowLoadingTime.
void GlobalDialogs::ShowLoading(const std::string& msg, bool dismissOnTap) {
    const QString message = msg.empty() ? S().loading() : QString::fromStdString(msg);
    // A pending time-out no longer applies; the overlay stays shown.
    cancelLoadingTimeout();
    if (DialogPresenter* p = presenterOrLog("the loading overlay"))
        p->showLoading(message, dismissOnTap);
}

// A second call restarts the wait: called again 3 seconds into a 5-second time-out, the overlay
// closes at 8 seconds and not at 5. The timer starts even without a presenter, so
// hasLoadingTimeout is true then too.
void GlobalDialogs::ShowLoadingTime(const std::string& msg, int timeOut) {
    DialogsState& s = DialogsState::GetInstance();
    DialogPresenter* p = presenterOrLog("the loading overlay");
    if (s._loadingTime) {
        cancelLoadingTimeout();
        if (p) p->dismissLoading();
    }
    if (p) p->showLoading(msg.empty() ? S().loading() : QString::fromStdString(msg), false);
    engine::Engine* engine = engine::Engine::current();
    // The engine is given as the parent, so a timer still pending is destroyed with it.
    auto* timer = new quillon::engine::Timer(engine, engine);
    timer->setSingleShot(true);
    timer->setInterval(std::chrono::seconds(timeOut));
    QObject::connect(timer, &quillon::engine::Timer::timeout, timer, [] { HideLoading(); });
    s._loadingTime = timer;
    timer->start();
}

// Called both directly and by the time-out. Cancelling first keeps a direct call from being
// followed by a second dismissal when the timer would have run out.
void GlobalDialogs::HideLoading() {
    cancelLoadingTimeout();
    if (DialogPresenter* p = presenterOrLog("the loading overlay")) p->dismissLoading();
}

bool GlobalDialogs::hasLoadingTimeout() {
    return !DialogsState::GetInstance()._loadingTime.isNull();
}

void GlobalDialogs::ShowSuccess(const std::string& text) {
    if (DialogPresenter* p = presenterOrLog("the success overlay"))
        p->showSuccess(QString::fromStdString(text));
}

// Without a presenter the future is already complete with no answer, the same result as a dialog
// closed by a tap outside, so callers need no separate case.
engine::Future<std::optional<bool>> GlobalDialogs::ShowDialog(QWidget* /*context*/,
                                                              DialogRequest request) {
    DialogPresenter* p = presenterOrLog("a dialog");
    if (!p) return engine::Future<std::optional<bool>>::ready(std::nullopt);
    engine::Promise<std::optional<bool>> done;
    p->showDialog(std::move(request), [done](std::optional<bool> result) {
        // A promise is completed once, so a repeated callback from the presenter is ignored and
        // the first answer stands.
        if (!done.isCompleted()) done.complete(result);
    });
    return done.future();
}

// Resolves to true when the caller may go on. On Windows and Linux this is immediate; elsewhere a
// question appears only if the window is full screen.
engine::Future<bool> GlobalDialogs::ShowExitFullDialog(QWidget* context) {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    // The desktop branch (Linux takes it too) never asks.
    if (platform.isWindows() || platform.isLinux()) return engine::Future<bool>::ready(true);
    engine::Promise<bool> done;
    window_size::isFullScreen().then([done, context](const engine::Result<bool>& full) {
        // A failed query counts as not being full screen, so an error does not hold the caller
        // back.
        if (!full.ok() || !*full) {
            done.complete(true);
            return;
        }
        DialogRequest request;
        const S texts;
        request.message = texts.exitFullTip();
        request.strOK = texts.ok();
        request.strCancel = texts.cancel();
        ShowDialog(context, std::move(request))
            .then([done](const engine::Result<std::optional<bool>>& answer) {
                // Cancel, a tap outside, a missing presenter and a failed future all end up as
                // false; OK alone gives true.
                const bool ok = answer.ok() && answer->value_or(false);
                // The restore is started but not waited for, so the caller may get true before the
                // window has left full screen.
                if (ok) engine::leaveUnawaited(window_size::setWindowRestore(), "setWindowRestore");
                done.complete(ok);
            });
    });
    return done.future();
}

QWidget* GlobalDialogs::getCommonTooltip(QWidget* child, const QString& message,
                                         std::optional<std::chrono::milliseconds> waitDuration) {
    // The toolkit's default hover wait.
    constexpr std::chrono::milliseconds kDefaultWait{700};
    // Only an absent wait falls back to the default; an explicit wait of 0 is kept. The host has
    // no parent until the caller places it.
    return new TooltipHost(child, message, waitDuration.value_or(kDefaultWait));
}

// Returns the same widget without wrapping it, so ownership does not change.
QWidget* GlobalDialogs::getCommonTooltipTheme(QWidget* child) {
    // The look is applied where each tooltip is made; the child is marked for its readers.
    child->setProperty("commonTooltipTheme", true);
    return child;
}

QWidget* GlobalDialogs::getFutuMainTip(bool isBig) {
    return getCommonTooltip(makeTipImage("img/mainFutu.png", isBig ? 16 : 14, {}, {}),
                            Own().detailMainContract());
}

QWidget* GlobalDialogs::getCloseStateTip(bool isBig) {
    // The tint is painted into the picture when the tip is built, so after a change of skin the
    // tip has to be built again to follow it.
    const QColor tint =
        SkinMgr::getSkinType() == SkinMgr::SkinType::Dark ? SkinMgr::LightFont() : SkinMgr::Font();
    return getCommonTooltip(makeTipImage("img/closeM.png", isBig ? 16 : 14, {}, tint),
                            Own().marketClosed());
}

std::optional<GlobalDialogs::FutuTipLook> GlobalDialogs::futuTipLook(const std::string& code,
                                                                     bool isShowDetail) {
    FutuTipLookup* lookup = engine::PortRegistry::current().find<FutuTipLookup>();
    // A missing lookup and a code without a tip are treated alike, so no result does not prove
    // that the code has none.
    const std::optional<int> tip = lookup ? lookup->futuTip(code) : std::nullopt;
    if (!tip) return std::nullopt;
    FutuTipLook look;
    // Value 1 has its own picture, and other values share the second one. The text has three
    // cases: value 2 with details, for example, gives futuTip2B.png with contractFutu_8.
    look.image = *tip == 1 ? "img/futuTip1B.png" : "img/futuTip2B.png";
    const S texts;
    if (*tip == 1) {
        look.text = isShowDetail ? texts.contractFutu_9() : texts.contractFutu_5();
    } else if (*tip == 2) {
        look.text = isShowDetail ? texts.contractFutu_8() : texts.contractFutu_6();
    } else {
        look.text = isShowDetail ? texts.contractFutu_10() : texts.contractFutu_7();
    }
    return look;
}

QWidget* GlobalDialogs::getFutuTip(const std::string& code, double height, bool isShowDetail,
                                   std::optional<double> width) {
    const std::optional<FutuTipLook> look = futuTipLook(code, isShowDetail);
    // Callers must test for null before adding the result to a layout.
    if (!look) return nullptr;
    return getCommonTooltip(makeTipImage(look->image, height, width, {}), look->text);
}

}  // namespace quillon
