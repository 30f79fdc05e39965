/*
 * Runs one screen capture inside a widget. The constructor grabs the screens and maps the
 * requested areas to desktop coordinates, showing the widget spreads its window over the desktop,
 * and mouse and keys then work on the selection that paintEvent draws. State is held in desktop
 * coordinates: toDesktop converts pointer positions on the way in, and drawing subtracts the
 * desktop's top left on the way out. Changes of the selection go through select, which also
 * updates the toolbar and repaints. The first outcome other than Running is final and is announced
 * through finished.
 */
#include "screenshot/capture_view.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include "screenshot/arguments.h"

namespace quillon::screenshot {
namespace {

// A press that moves less than this is a click (it picks the area under it).
constexpr int kDragThreshold = 3;
const QColor kDim(0, 0, 0, 120);
const QColor kArea(47, 140, 255);
const QColor kAreaFill(47, 140, 255, 48);

}  // namespace

CaptureView::CaptureView(const std::vector<std::string>& arguments, ScreenGrabber& grabber,
                         QWidget* parent)
    : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // highlight nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);

    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("captureToolbar"));
    toolbar_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(6, 4, 6, 4);
    hint_ = new QLabel(toolbar_);
    hint_->setObjectName(QStringLiteral("captureHint"));
    hint_->hide();
    row->addWidget(hint_);
    const auto addButton = [&](const char* name, const char* text, auto action) {
        auto* button = new QPushButton(QString::fromUtf8(text), toolbar_);
        button->setObjectName(QString::fromLatin1(name));
        // Clicking a button leaves the keyboard focus on the view, so Escape and Return keep
        // reaching keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
    };
    addButton("saveButton", "保存", [this] { saveSelection(); });
    addButton("copyButton", "复制", [this] { copySelection(); });
    addButton("cancelButton", "取消", [this] { cancel(); });
    toolbar_->hide();

    const ShotRequest request = interpretArguments(arguments);
    GrabResult grab = grabber.grab();
    if (!grab.failure.isEmpty()) {
        qCritical("cannot capture the screen: %s", qUtf8Printable(grab.failure));
        // Set directly, since finish() would emit at once, while still inside the constructor.
        // outcome() already tells of the failure before the signal comes.
        outcome_ = CaptureOutcome::NoScreenGrab;
        // Whoever hosts this view connects after it is made.
        QTimer::singleShot(0, this, [this] { Q_EMIT finished(outcome_); });
        return;
    }
    grabs_ = std::move(grab.screens);
    // The union may start below zero: screens of 1920x1080 at x = -1920 and x = 0 give a desktop
    // of 3840x1080 whose left is -1920.
    for (const ScreenGrab& screen : grabs_)
        desktop_ |= screen.frame.geometry;
    // Needs grabs_ filled, because the areas are mapped through the screens' frames.
    setAreas(request.deviceAreas);
}

CaptureView::~CaptureView() = default;

void CaptureView::setAreas(const std::vector<QRectF>& deviceAreas) {
    std::vector<ScreenFrame> frames;
    for (const ScreenGrab& screen : grabs_)
        frames.push_back(screen.frame);
    areas_.clear();
    for (std::size_t i = 0; i < deviceAreas.size(); ++i) {
        if (std::optional<QRect> area = logicalFromDevice(deviceAreas[i], frames))
            areas_.push_back(*area);
        else
            qWarning("capturable area %zu lies on no screen; it is left out", i + 1);
    }
    // The index refers to the old list and could now name another area or lie past the end.
    hovered_ = -1;
}

// Also false once the capture has an outcome; in both refusals the present areas and selection
// stay untouched.
bool CaptureView::takeArguments(const std::vector<std::string>& arguments) {
    if (outcome_ != CaptureOutcome::Running) return false;
    const ShotRequest request = interpretArguments(arguments);
    if (!request.readable) {
        qWarning("the areas of a second start cannot be read; the capture keeps its own");
        return false;
    }
    setAreas(request.deviceAreas);
    // Besides dropping the selection, this requests the repaint that shows the new areas; setAreas
    // does not.
    select(std::nullopt);
    if (QWidget* top = window(); top->isVisible()) {
        top->raise();
        top->activateWindow();
    }
    qInfo("took the arguments of a second start: %zu capturable area(s)", areas_.size());
    return true;
}

// Only builds the path; saveSelection creates the folder.
QString CaptureView::saveFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        .filePath(QStringLiteral("澜策截图"));
}

QImage CaptureView::selectedPicture() const {
    return selection_ ? composeSelection(grabs_, *selection_) : QImage();
}

bool CaptureView::copySelection() {
    const QImage picture = selectedPicture();
    // Without a selection the picture is null, and the capture simply goes on.
    if (picture.isNull()) return false;
    // This program has no engine windows: its one application owns the clipboard.
    QGuiApplication::clipboard()->setImage(picture);
    qInfo("copied a picture of %dx%d pixels", picture.width(), picture.height());
    finish(CaptureOutcome::Captured);
    return true;
}

bool CaptureView::saveSelection() {
    const QImage picture = selectedPicture();
    if (picture.isNull()) return false;
    const QDir folder(saveFolder());
    QString path;
    // mkpath(".") creates the folder itself with any missing parents, and succeeds when it already
    // exists.
    if (folder.mkpath(QStringLiteral("."))) {
        const QString stem = QStringLiteral("截图_") + QDateTime::currentDateTime().toString(
                                                           QStringLiteral("yyyyMMdd_HHmmss"));
        path = folder.filePath(stem + QStringLiteral(".png"));
        // A second picture within the same second gets "_2" before its extension, the next "_3",
        // so no existing file is overwritten.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder.filePath(stem + QStringLiteral("_%1.png").arg(n));
        QSaveFile file(path);
        // QSaveFile puts the file at its final path only on commit(), so a failed write leaves no
        // half picture there.
        if (file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit()) {
            qInfo("saved the picture to %s", qUtf8Printable(path));
            finish(CaptureOutcome::Captured);
            return true;
        }
    }
    // The capture stays open so that the picture can still be copied.
    qWarning("cannot save the picture in %s", qUtf8Printable(folder.path()));
    hint_->setText(QStringLiteral("截图失败!"));
    hint_->show();
    // The hint widens the toolbar, so its size and place are worked out again. The next select()
    // hides the hint.
    placeToolbar();
    return false;
}

void CaptureView::cancel() {
    finish(CaptureOutcome::Cancelled);
}

void CaptureView::finish(CaptureOutcome outcome) {
    // Later calls do nothing, so finished is not emitted twice, and outcome_ is already set when
    // receivers run.
    if (outcome_ != CaptureOutcome::Running) return;
    outcome_ = outcome;
    Q_EMIT finished(outcome);
}

void CaptureView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The zero timer lets the show event finish before the window is resized. No resize is needed
    // when the window already covers the desktop.
    if (outcome_ == CaptureOutcome::Running && window()->geometry() != desktop_)
        QTimer::singleShot(0, this, [this] { coverDesktop(); });
}

// The host opens tiny; the capture spreads it over the desktop once it is shown.
void CaptureView::coverDesktop() {
    // The view may sit inside a host, so the top-level window is what gets moved.
    QWidget* top = window();
    top->setGeometry(desktop_);
    top->raise();
    top->activateWindow();
    setFocus();
    qInfo("ready to capture: %zu capturable area(s) on %zu screen(s)", areas_.size(),
          grabs_.size());
}

// Holds as long as the view's top left lies on the desktop's. With a desktop starting at x =
// -1920, local (100, 50) is (-1820, 50).
QPoint CaptureView::toDesktop(QPointF local) const {
    return local.toPoint() + desktop_.topLeft();
}

// Gives -1 when no area holds the point. Of areas equal in size the earlier one wins, as the
// comparison is strict.
int CaptureView::areaAt(QPoint point) const {
    int best = -1;
    for (int i = 0; i < int(areas_.size()); ++i) {
        const QRect& area = areas_[std::size_t(i)];
        if (!area.contains(point)) continue;
        // Nested areas: the innermost one is meant.
        if (best < 0 || area.width() * area.height() <
                            areas_[std::size_t(best)].width() * areas_[std::size_t(best)].height())
            best = i;
    }
    return best;
}

void CaptureView::select(std::optional<QRect> selection) {
    if (selection) *selection &= desktop_;
    // A drag straight down from (10, 10) to (10, 60) is 0 wide and counts as no selection.
    if (selection && selection->isEmpty()) selection.reset();
    selection_ = selection;
    hint_->hide();
    placeToolbar();
    update();
}

void CaptureView::placeToolbar() {
    if (!selection_ || dragging_) {
        toolbar_->hide();
        return;
    }
    toolbar_->adjustSize();
    const QRect s = selection_->translated(-desktop_.topLeft());
    const QSize size = toolbar_->sizeHint();
    // QRect::right() is the last pixel inside, so the + 1 lines the toolbar up with the
    // selection's outer edge.
    QPoint at(s.right() + 1 - size.width(), s.bottom() + 6);
    if (at.y() + size.height() > height()) at.setY(s.top() - 6 - size.height());
    // No room below or above puts it inside the selection. With a view and selection 1080 high and
    // a toolbar of 40, y goes from 1085 to -46 to 1033.
    if (at.y() < 0) at.setY(s.bottom() - size.height() - 6);
    // std::clamp needs its upper bound not below the lower, which the inner max ensures when the
    // toolbar is wider than the view.
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
    toolbar_->setGeometry(QRect(at, size));
    toolbar_->show();
    toolbar_->raise();
}

void CaptureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint origin = desktop_.topLeft();
    for (const ScreenGrab& screen : grabs_)
        painter.drawImage(QRectF(screen.frame.geometry.translated(-origin)), screen.pixels);

    // Cutting the selection out of the region leaves the parts around it to be dimmed, so the
    // selection shows at full brightness.
    QRegion dimmed(rect());
    if (selection_) dimmed -= selection_->translated(-origin);
    for (const QRect& part : dimmed)
        painter.fillRect(part, kDim);

    for (int i = 0; i < int(areas_.size()); ++i) {
        const QRect area = areas_[std::size_t(i)].translated(-origin);
        // Once something is selected, the areas are only outlined.
        const bool hovered = i == hovered_ && !dragging_ && !selection_;
        if (hovered) painter.fillRect(area, kAreaFill);
        painter.setPen(QPen(kArea, hovered ? 2 : 1, hovered ? Qt::SolidLine : Qt::DashLine));
        // A one-pixel pen draws the right and bottom lines one pixel outside the rectangle; the -1
        // keeps them within the area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }

    if (selection_) {
        const QRect s = selection_->translated(-origin);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(s.adjusted(0, 0, -1, -1));
        const QString size = QStringLiteral("%1 × %2").arg(s.width()).arg(s.height());
        const QRect label = painter.fontMetrics().boundingRect(size).adjusted(-4, -2, 4, 2);
        // At the top edge the label has no room above and slides down over the selection.
        const QRect placed(QPoint(s.left(), std::max(0, s.top() - label.height() - 2)),
                           label.size());
        painter.fillRect(placed, QColor(0, 0, 0, 180));
        painter.drawText(placed, Qt::AlignCenter, size);
    }
}

void CaptureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Right click steps back: the selection first, then the capture.
        if (selection_)
            select(std::nullopt);
        else
            cancel();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The press alone changes no selection; the move or release after it decides between a drag
    // and a click.
    pressedAt_ = toDesktop(event->position());
    dragging_ = false;
}

void CaptureView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = toDesktop(event->position());
    if (pressedAt_ && (event->buttons() & Qt::LeftButton)) {
        // A move by (1, 1) sums to 2 and is still a click; (2, 1) makes 3 and starts a drag. Once
        // dragging, the threshold no longer applies, so the selection can shrink again.
        if (!dragging_ && (at - *pressedAt_).manhattanLength() < kDragThreshold) return;
        dragging_ = true;
        // Minimum and absolute difference allow any drag direction: from (300, 200) to (100, 250)
        // gives a corner at (100, 200) and a size of 200x50.
        select(
            QRect(QPoint(std::min(at.x(), pressedAt_->x()), std::min(at.y(), pressedAt_->y())),
                  QSize(std::abs(at.x() - pressedAt_->x()), std::abs(at.y() - pressedAt_->y()))));
        return;
    }
    const int area = areaAt(at);
    if (area != hovered_) {
        hovered_ = area;
        update();
    }
}

void CaptureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return;
    const QPoint at = toDesktop(event->position());
    pressedAt_.reset();
    if (dragging_) {
        // Cleared first, because placeToolbar keeps the toolbar hidden during a drag.
        dragging_ = false;
        placeToolbar();
        update();
        return;
    }
    const int area = areaAt(at);
    // A click outside every area leaves the present selection as it is.
    if (area >= 0) select(areas_[std::size_t(area)]);
}

// Qt sends the second press here instead of to mousePressEvent, so pressedAt_ stays empty and the
// release that follows is ignored. The first click may already have selected the area that is
// copied now.
void CaptureView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && selection_ &&
        selection_->contains(toDesktop(event->position())))
        copySelection();
}

void CaptureView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        copySelection();
    } else if (event->matches(QKeySequence::Save)) {
        saveSelection();
    } else if (event->key() == Qt::Key_Escape) {
        // Steps back just as a right click does.
        if (selection_)
            select(std::nullopt);
        else
            cancel();
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace quillon::screenshot
