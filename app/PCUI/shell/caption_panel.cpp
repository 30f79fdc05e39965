/*
 * Runs the caption bar of a frameless window: the bar paints the title itself, and a drag area and
 * three buttons laid over it turn mouse events into calls on the window. The picture of the middle
 * button follows maximised_, a local guess that an asynchronous query of the window then corrects.
 * The query runs again on a rebuild, when the bar lands in another top-level window and when the
 * watched window changes state. Closing takes one of three paths by the kind of window, and in the
 * main window the home page's save step runs before the close.
 */
#include "app/PCUI/shell/caption_panel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/video/video_window.h"
#include "app/UI/common/basics/custom_layout_delegate.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/packages/window_size/window_size_utils.h"

namespace quillon {
namespace {

constexpr double kButtonWidth = 45;
constexpr double kImageWidth = 32;
constexpr double kTitleWidth = 195;
constexpr double kTitleHeight = 18;

bool onWindows() {
    return TargetPlatform::GetInstance().isWindows();
}

}  // namespace

MoveWindow::MoveWindow(std::function<void()> onDoubleClick, QWidget* parent)
    : QWidget(parent), onDoubleClick_(std::move(onDoubleClick)) {
    setObjectName("moveWindow");
}

// Buttons other than the left one go to the base class. A left press hands the whole move over at
// once, to MultiWindow on Windows and to Qt's system move elsewhere, so no mouse-move handler is
// needed here. A failed start is only logged and the window stays where it is.
void MoveWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (onWindows()) {
        if (const auto moved = MultiWindow::startDragging(); !moved.ok())
            LogUtils::e("caption: startDragging: " + moved.failure().message);
        return;
    }
    // Frameless elsewhere too: the window system moves the window with the pointer.
    if (QWindow* w = window()->windowHandle()) w->startSystemMove();
}

void MoveWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (onDoubleClick_) onDoubleClick_();
}

// One of the three caption buttons: its picture tinted in the text colour, on the primary
// background while hovered.
class CaptionPanel::Button : public QWidget {
  public:
    Button(std::string image, std::function<void()> press, QWidget* parent)
        : QWidget(parent), image_(std::move(image)), press_(std::move(press)) {
        setAttribute(Qt::WA_Hover);
        setFixedWidth(UiScale::px(kButtonWidth));
        setCursor(Qt::ArrowCursor);
    }
    void setImage(std::string image) {
        image_ = std::move(image);
        update();
    }
    const std::string& image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(underMouse() ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        p.drawRoundedRect(rect(), 4, 4);
        const QPixmap picture = tintedPicture(image_, SkinMgr::Font());
        const double w = UiScale::pxF(kImageWidth);
        if (!picture.isNull()) {
            // The height follows from the picture's own proportions: a 64 x 36 picture drawn 32
            // wide becomes 18 high and is centred in the button.
            const double h = w * picture.height() / std::max(1, picture.width());
            p.drawPixmap(QRectF((width() - w) / 2, (height() - h) / 2, w, h), picture,
                         picture.rect());
            return;
        }
        // Without the pack's pictures: plain strokes of the same meaning.
        p.setPen(QPen(SkinMgr::Font(), 1));
        p.setBrush(Qt::NoBrush);
        const QPointF c = QRectF(rect()).center();
        const double r = UiScale::pxF(5);
        // The stroke is chosen by a case-sensitive part of the path, so a renamed picture can
        // change the fallback. "Min" gives a line and "Close" a cross; captionMax and
        // captionRestore both end in the square.
        if (image_.find("Min") != std::string::npos) {
            p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        } else if (image_.find("Close") != std::string::npos) {
            p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
            p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        } else {
            p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
        }
    }
    // A press counts only if the left button is released inside the button, so dragging off before
    // letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            press_)
            press_();
    }
    // Accepting the press makes this widget the mouse grabber, so the release comes here; an
    // ignored press would pass to the parent instead.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

  private:
    std::string image_;
    std::function<void()> press_;
};

CaptionPanel::CaptionPanel(QWidget* parent, HomeActions actions)
    : BasePopupPanel(parent), BasePageState(this), actions_(std::move(actions)) {
    setObjectName("captionPanel");
    // The scaled height can be fractional while a widget's height is whole: at a scale of 1.5,
    // 37.5 becomes 38.
    setFixedHeight(static_cast<int>(std::lround(Height())));
    // The buttons must exist before askMaximised(), because showMaximised() uses maxButton_
    // without a check.
    build();
    addNotify(topics::kRebuildCaption, [this] { rebuild(); });
    initState();
    askMaximised();
}

double CaptionPanel::Height() {
    return CustomLayoutDelegate::captionHeight();
}

std::string& CaptionPanel::strTitle() {
    return CaptionTitle::GetInstance().text;
}

void CaptionPanel::build() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The drag area is the one stretching item, so it takes the width the three fixed buttons
    // leave. It paints nothing, which lets the title drawn by the bar show through.
    row->addWidget(new MoveWindow([this] { onMaximiseRestore(); }, this), 1);
    auto* minimise = new Button(
        "img/caption/captionMin.png", [this] { onMinimise(); }, this);
    minimise->setObjectName("captionMin");
    maxButton_ = new Button(
        "img/caption/captionRestore.png", [this] { onMaximiseRestore(); }, this);
    maxButton_->setObjectName("captionMax");
    auto* close = new Button(
        "img/caption/captionClose.png", [this] { onCloseButton(); }, this);
    close->setObjectName("captionClose");
    row->addWidget(minimise);
    row->addWidget(maxButton_);
    row->addWidget(close);
}

void CaptionPanel::rebuild() {
    askMaximised();
    update();
}

const std::string& CaptionPanel::maximiseImage() const {
    return maxButton_->image();
}

void CaptionPanel::showMaximised() {
    maxButton_->setImage(maximised_ ? "img/caption/captionRestore.png"
                                    : "img/caption/captionMax.png");
}

// Shows the last known state at once and asks the window for the real one. Until the first answer
// that is the initial true, hence the restore picture.
void CaptionPanel::askMaximised() {
    showMaximised();
    // The answer may come after the bar is gone; the guarded pointer is then null and the answer
    // is dropped. A failed query leaves maximised_ as it was.
    QPointer<CaptionPanel> self(this);
    window_size::isWindowZoom().then([self](const engine::Result<bool>& zoomed) {
        if (!self || !zoomed.ok()) return;
        self->maximised_ = zoomed.value();
        self->showMaximised();
    });
}

void CaptionPanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // A bar built while its window was still taking its size (the home page rebuilt at a start,
    // a restart or a change of skin or language) answered for the state before: it follows every
    // later change of its window's state, whoever makes it.
    if (QWidget* top = window(); top != watched_) {
        // A bar moved to another window must stop following the old one. watched_ turns null by
        // itself if that window has been destroyed.
        if (watched_) watched_->removeEventFilter(this);
        watched_ = top;
        top->installEventFilter(this);
        askMaximised();
    }
}

bool CaptionPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only a state change triggers the query, and the event is passed on to the base class rather
    // than consumed.
    if (watched == watched_ && event->type() == QEvent::WindowStateChange) askMaximised();
    return BasePopupPanel::eventFilter(watched, event);
}

void CaptionPanel::onMinimise() {
    (void)window_size::setWindowMin();
}

void CaptionPanel::onMaximiseRestore() {
    if (maximised_)
        (void)window_size::setWindowRestore();
    else
        (void)window_size::setWindowMax();
    // The flip shows the expected state immediately; the query started by rebuild() replaces it
    // with what the window reports. With maximised_ true, a click asks for a restore and shows the
    // maximise picture.
    maximised_ = !maximised_;
    rebuild();
}

// A video window closes through its manager, another secondary window closes directly, and the
// main window saves first, after a question unless the setting skips it.
void CaptionPanel::onCloseButton() {
    // The video window tells the main window and stops its player on the way out.
    if (MultiWindow::IsVideoWindow()) {
        VideoWindowManager::GetInstance().Close();
        return;
    }
    if (!MultiWindow::IsMainWindow()) {
        window_size::setWindowClose();
        return;
    }
    // The save action is copied into the closure instead of reaching through this, so the closure
    // can still run after the bar is gone. The close is handed to the save action as its
    // continuation; with no action set, the window closes without saving.
    const auto saveAndClose = [save = actions_.closeToSave] {
        if (!save) {
            LogUtils::e("caption: no home page to save before closing");
            GlobalStartup::closeMainWindow();
            return;
        }
        save([] { GlobalStartup::closeMainWindow(); });
    };
    SettingData& settings = SettingData::GetInstance();
    // A true value means the user no longer wants to be asked.
    if (settings.closeConfirmation) {
        saveAndClose();
        return;
    }
    DialogRequest request;
    request.message = S().confirmExit();
    request.strOK = S().exit();
    request.strCancel = S().cancel();
    request.showConfirmation = true;
    // This is false whenever the dialog opens, because a true value has returned above.
    request.confirmationVal = settings.closeConfirmation;
    // The tick is kept whatever button follows.
    request.confirmationCall = [](bool ticked) {
        SettingData::GetInstance().closeConfirmation.setValue(ticked);
    };
    GlobalDialogs::ShowDialog(HomeContext::buildContext() ? HomeContext::buildContext() : this,
                              std::move(request))
        .then([saveAndClose](const engine::Result<std::optional<bool>>& answer) {
            // Only a successful answer holding true closes the window; a failure, an empty answer
            // or false leaves it open.
            if (answer.ok() && answer.value() == std::optional<bool>(true)) saveAndClose();
        });
}

void CaptionPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinMgr::Panel());
    // Two pixels stay free under the title. In a bar 1000 wide and 25 high at scale 1, the 195 x
    // 18 picture lies at x 402.5, from y 5 to 23. Centring uses the full width of the bar, buttons
    // included.
    const double bottom = height() - 2;
    if (MultiWindow::IsMainWindow()) {
        const QPixmap title = tintedPicture("img/caption/captionTitle.png", SkinMgr::Font());
        const double w = UiScale::pxF(kTitleWidth);
        const double h = UiScale::pxF(kTitleHeight);
        // Without the picture the main window falls through to the text below.
        if (!title.isNull()) {
            p.drawPixmap(QRectF((width() - w) / 2, bottom - h, w, h), title, title.rect());
            return;
        }
    }
    const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
    p.setFont(style.font());
    p.setPen(style.color);
    const QString text = MultiWindow::IsMainWindow() ? QStringLiteral("Quillon")
                                                     : QString::fromStdString(strTitle());
    p.drawText(QRectF(0, 0, width(), bottom), Qt::AlignHCenter | Qt::AlignBottom, text);
}

}  // namespace quillon
