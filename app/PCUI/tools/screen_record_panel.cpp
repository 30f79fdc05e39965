/*
 * Shows a small bar at the bottom of a window that starts and stops a screen recording, displays
 * the elapsed time and offers to save the result. A press on the play button starts the recorder,
 * whose answer comes back asynchronously; from then on a one-second timer drives the display. A
 * second press, or reaching the longest allowed time, stops the recorder and opens the save
 * dialog. The flags starting_, recording_ and closed_ decide what a press or a late answer may
 * still do.
 */
#include "app/PCUI/tools/screen_record_panel.h"

#include <fmt/format.h>
#include <QDateTime>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/tools/file_selector.h"
#include "app/PCUI/tools/recording_save.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/routes/overlay.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/screen_recorder/screen_recorder.h"
#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

constexpr double kHeight = 36;
constexpr double kWidth = 190;

}  // namespace

ScreenRecordPanel::ScreenRecordPanel(QWidget* window)
    : QWidget(window), tempPath_(GlobalStartup::getWritablePath() + "/cap.mp4") {
    setObjectName("screenRecordPanel");
    setFixedSize(UiScale::px(kWidth), UiScale::px(kHeight));
    setCursor(Qt::PointingHandCursor);
    // The bar is not in a layout, so it watches the window's events to learn of a resize and place
    // itself again.
    window->installEventFilter(this);
    timer_ = UiTimers::create(this);
    // Comes after setFixedSize, because the position is computed from the bar's own size.
    place();
}

ScreenRecordPanel::~ScreenRecordPanel() {
    // The timer callback holds a plain pointer to the bar, so it must not fire after this.
    if (timer_) timer_->stop();
}

// Reuses the bar the window already has, so repeated calls do not stack up several; a new one is
// made only when none is found. Either way it is placed, shown and raised.
ScreenRecordPanel* ScreenRecordPanel::showEx(QWidget* context) {
    QWidget* window = context->window();
    ScreenRecordPanel* bar = nullptr;
    // The bar has no meta-object of its own: looked for by name and type.
    for (QWidget* child :
         window->findChildren<QWidget*>("screenRecordPanel", Qt::FindDirectChildrenOnly))
        if (auto* found = dynamic_cast<ScreenRecordPanel*>(child)) bar = found;
    if (!bar) {
        bar = new ScreenRecordPanel(window);
        // Above the window's screens and routes; the rest of the window stays usable.
        Overlay::of(window)->insertOnTop(bar);
    }
    bar->place();
    bar->show();
    bar->raise();
    return bar;
}

// Minutes are not wrapped into hours: 75 seconds give "01:15" and 3600 give "60:00".
QString ScreenRecordPanel::statusText() const {
    if (!recording_) return Own().recordingStopped();
    return intl::formatText(
        Own().recordingElapsed(),
        {QString::fromStdString(fmt::format("{:02d}:{:02d}", elapsed_ / 60, elapsed_ % 60))});
}

// Works as a toggle. Presses are ignored while a start is pending, so the recorder is not asked
// twice; a failed start clears starting_, and the next press can try again.
void ScreenRecordPanel::onPressPlay() {
    if (starting_) return;
    if (recording_) {
        stopAndSave();
        return;
    }
    starting_ = true;
    // The answer may come after the bar is deleted; the QPointer is null then, where a captured
    // `this` would dangle.
    QPointer<ScreenRecordPanel> self(this);
    ScreenRecorder::startRecord(tempPath_).then(
        [self](const engine::Result<std::optional<bool>>& answer) {
            // Only an explicit true counts as started; an error, an empty answer and false are all
            // treated alike.
            const bool started = answer.ok() && answer.value() == std::optional<bool>(true);
            if (!self || self->closed_) {
                // The bar closed while the start was pending: nothing else would stop it.
                if (started) engine::leaveUnawaited(ScreenRecorder::stopRecord(), "recording stop");
                return;
            }
            self->starting_ = false;
            if (!started) {
                LogUtils::e("recording: the recorder did not start");
                return;
            }
            self->timer_->start(std::chrono::seconds(1), true,
                                [bar = self.data()] { bar->tick(); });
            self->elapsed_ = 0;
            self->recording_ = true;
            LogUtils::i("recording: started into " + self->tempPath_);
            self->update();
        });
}

// Requests the stop and opens the dialog without waiting for either. The bar returns to its
// stopped look at once, while both futures go on to the move.
void ScreenRecordPanel::stopAndSave() {
    // The stop is not waited for here; the move waits for it, so the file is whole.
    engine::Future<engine::Unit> finished = ScreenRecorder::stopRecord();
    timer_->stop();
    LogUtils::i("recording: stopped after " + std::to_string(elapsed_) + " s");
    const std::string name =
        Own().recordingFilePrefix().toStdString() +
        QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString() + ".mp4";
    engine::Future<std::optional<std::string>> chosen = askSavePath(this, name, "mp4", {"mp4"});
    recording_ = false;
    update();
    // The path is passed as a copy and no `done` is given, so the move needs nothing from the bar,
    // and its outcome shows only in the log.
    RecordingSave::moveWhenFinished(std::move(finished), std::move(chosen), tempPath_);
}

void ScreenRecordPanel::tick() {
    if (!recording_) return;
    ++elapsed_;
    update();
    // Since recording_ is true here, this press takes the stop branch, and the user gets the save
    // dialog as if they had pressed the button.
    if (elapsed_ >= kLongest) onPressPlay();
}

// Closing during a recording stops the recorder but opens no dialog, so what was written is not
// moved from tempPath_.
void ScreenRecordPanel::onPressClose() {
    // Deletion is deferred, so a pending start may still find the object alive; this flag tells it
    // to stop the recorder.
    closed_ = true;
    if (recording_) engine::leaveUnawaited(ScreenRecorder::stopRecord(), "recording stop");
    recording_ = false;
    timer_->stop();
    hide();
    // This runs inside the bar's own mouse handler, so deleting it directly would destroy the
    // object while its method is still executing.
    deleteLater();
}

// Painting and hit testing both use this rectangle, so they stay aligned. With a height of 36 and
// a side of 20, the top is at (36 - 20) / 2 = 8.
QRectF ScreenRecordPanel::playRect() const {
    const double s = UiScale::pxF(20);
    return {UiScale::pxF(10), (height() - s) / 2, s, s};
}

QRectF ScreenRecordPanel::closeRect() const {
    const double s = UiScale::pxF(18);
    return {width() - s - UiScale::pxF(10), (height() - s) / 2, s, s};
}

void ScreenRecordPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(SkinMgr::OutLine(), 0.5));
    p.setBrush(SkinMgr::Bg());
    // The inset of half a pixel keeps the thin outline inside the widget, where it is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QRectF play = playRect();
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::Font());
    // The icon shows what a press will do: a square to stop while recording, otherwise a triangle
    // to start.
    if (recording_) {
        p.drawRect(play.adjusted(4, 4, -4, -4));
    } else {
        p.drawPolygon(QPolygonF({play.topLeft() + QPointF(4, 2), play.bottomLeft() + QPointF(4, -2),
                                 QPointF(play.right() - 2, play.center().y())}));
    }
    const TextStyle& big = Font::Font_BigSize_NormalWeight();
    p.setFont(big.font());
    p.setPen(big.color);
    p.drawText(QRectF(play.right() + UiScale::pxF(4), 0, width(), height()),
               Qt::AlignLeft | Qt::AlignVCenter, statusText());
    const QRectF x = closeRect().adjusted(4, 4, -4, -4);
    p.setPen(QPen(SkinMgr::Font(), 1.4));
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

void ScreenRecordPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    // The clickable area reaches 4 pixels beyond the drawn button on each side, which makes small
    // targets easier to hit.
    if (playRect().adjusted(-4, -4, 4, 4).contains(at))
        onPressPlay();
    else if (closeRect().adjusted(-4, -4, 4, 4).contains(at))
        onPressClose();
}

bool ScreenRecordPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // The event is only observed; passing it to the base class lets the window handle its resize
    // as usual.
    return QWidget::eventFilter(watched, event);
}

void ScreenRecordPanel::place() {
    QWidget* window = parentWidget();
    if (!window) return;
    // Centred, 4 pixels above the bottom edge: in a 1000 by 700 window, a bar of 190 by 36 goes to
    // (405, 660).
    move((window->width() - width()) / 2, window->height() - height() - 4);
}

}  // namespace quillon
