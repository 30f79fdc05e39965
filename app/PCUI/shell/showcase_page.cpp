/*
 * Paints a guided tour as a dark layer over the whole window and walks through it step by step. A
 * constant table holds each step's pictures and distances, and step_ picks the row in use. The
 * rectangle methods turn that row into boxes in page coordinates, and painting and hit testing
 * share them, so what is drawn and what is tapped stay together. A left release either advances
 * the step or ends the tour, which turns the setting off, starts its saving and closes the dialog.
 */
#include "app/PCUI/shell/showcase_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/pictures/my_image.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

struct Step {
    // Indexes into GuideData::vtShowcase(), which itemsOf filters and paintEvent checks against
    // the list's size.
    std::array<int, 3> items;  // -1: none
    const char* picture;
    double pictureRight;
    const char* next;  // null: no next button
    const char* close;
    double buttonBottom;
    double closeHeight;
};

constexpr double kStepPictureWidth = 112;
constexpr double kStepPictureHeight = 68;
constexpr double kButtonWidth = 74;
constexpr double kButtonHeight = 110;

// The number of rows is tied to kSteps, and step_ indexes them directly, so it must stay within 0
// to kSteps - 1.
constexpr std::array<Step, ShowcasePage::kSteps> kStepTable{{
    {{0, 1, 2},
     "img/showcase/showcase_step1.png",
     324,
     "img/showcase/showcase_next.png",
     "img/showcase/showcase_close.png",
     30,
     kButtonHeight},
    {{3, 4, -1},
     "img/showcase/showcase_step1.png",
     324,
     "img/showcase/showcase_next.png",
     "img/showcase/showcase_close.png",
     30,
     kButtonHeight},
    {{5, -1, -1},
     "img/showcase/showcase_step2.png",
     200,
     nullptr,
     "img/showcase/showcase_close2.png",
     50,
     kButtonWidth},
}};

// A picture of the pack in a box, or a plain frame where the pack lacks it.
void drawPicture(QPainter& p, const std::string& name, const QRect& box) {
    const QPixmap picture = GlobalDialogs::loadImage(name);
    if (!picture.isNull()) {
        // Whole and in proportion inside its box.
        p.drawPixmap(fittedImageRect(picture.size(), box, BoxFit::contain, Qt::AlignCenter),
                     picture, picture.rect());
        return;
    }
    // The half-pixel inset keeps the one-pixel dashed line inside the box.
    p.setPen(QPen(QColor(255, 255, 255, 200), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace

ShowcasePage::ShowcasePage(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("showcasePage");
    addNotify(topics::kUpdateShowcase, [this] { rebuild(); });
    // The window may still grow from the login page's size to the home page's: the tour follows.
    if (QWidget* context = HomeContext::buildContext()) context->window()->installEventFilter(this);
    // Sizes the page before it is first shown; without a home context it keeps the size it has.
    rebuild();
    initState();
}

void ShowcasePage::initShowcase() {
    if (!SettingData::GetInstance().showcase) return;
    DialogMgr::getInstance().showDialogInQueue(kDialogId, [] { return new ShowcasePage; },
                                               {.barrierDismissible = false, .useSafeArea = false});
}

// Turns a row into a list without its -1 entries, which as std::size_t would become huge indexes:
// step 1 gives 3 and 4, step 2 gives only 5. A step out of range gives an empty list.
std::vector<std::size_t> ShowcasePage::itemsOf(int step) {
    std::vector<std::size_t> items;
    if (step < 0 || step >= kSteps) return items;
    for (int i : kStepTable[static_cast<std::size_t>(step)].items)
        if (i >= 0) items.push_back(static_cast<std::size_t>(i));
    return items;
}

void ShowcasePage::rebuild() {
    // The tour covers the whole window.
    if (QWidget* context = HomeContext::buildContext()) setFixedSize(context->window()->size());
    update();
}

bool ShowcasePage::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the home context's window, so the page reacts only while that is also its
    // own window.
    if (event->type() == QEvent::Resize && watched == window()) rebuild();
    return BasePopupPanel::eventFilter(watched, event);
}

void ShowcasePage::next() {
    // Stops at the last row: from step 2, 2 + 1 reaches kSteps and nothing changes.
    if (step_ + 1 >= kSteps) return;
    ++step_;
    rebuild();
}

void ShowcasePage::close() {
    SettingData& settings = SettingData::GetInstance();
    settings.showcase.setValue(false, true);
    // Seen once: the next start must find it off.
    engine::leaveUnawaited(settings.saveToLocal(), "saving the tour's end");
    DialogMgr::getInstance().closeCurrent(QVariant());
}

// The distances are taken as they are and only the box is scaled. At scale 1 in a page of 1000 by
// 800, distances 200 and 30 with a box of 74 by 110 give x = 800 - 74 = 726 and y = 770 - 110 =
// 660.
QRect ShowcasePage::fromBottomRight(double right, double bottom, double width,
                                    double height) const {
    const int w = UiScale::px(width);
    const int h = UiScale::px(height);
    return {static_cast<int>(this->width() - right) - w,
            static_cast<int>(this->height() - bottom) - h, w, h};
}

QRect ShowcasePage::nextRect() const {
    const Step& s = kStepTable[static_cast<std::size_t>(step_)];
    // mouseReleaseEvent takes this empty rectangle as the sign of the last step.
    if (!s.next) return {};
    return fromBottomRight(200, s.buttonBottom, kButtonWidth, kButtonHeight);
}

QRect ShowcasePage::closeRect() const {
    const Step& s = kStepTable[static_cast<std::size_t>(step_)];
    return fromBottomRight(80, s.buttonBottom, kButtonWidth, s.closeHeight);
}

QRect ShowcasePage::itemRect(std::size_t i) const {
    const std::vector<GuideItem>& items = GuideData::vtShowcase();
    if (i >= items.size()) return {};
    const GuideItem& item = items[i];
    const QPoint global = GuideData::getPositionByIndex(i);
    // A control not on screen puts its picture at the top-left corner.
    const QPoint at = global.isNull() ? QPoint(0, 0) : mapFromGlobal(global);
    QRect box(at, UiScale::size(item.size.width(), item.size.height()));
    // A picture placed by a large control (the chart's, centred on it) stays inside the window.
    box.moveRight(std::min(box.right(), width() - 1));
    box.moveBottom(std::min(box.bottom(), height() - 1));
    // The left and top limits come last so that they win. In a page 100 wide, a box 300 wide first
    // gets right 99 and left -200, then moves back to left 0, so its beginning stays in view.
    box.moveLeft(std::max(box.left(), 0));
    box.moveTop(std::max(box.top(), 0));
    return box;
}

QRect ShowcasePage::stepRect() const {
    const Step& s = kStepTable[static_cast<std::size_t>(step_)];
    return fromBottomRight(s.pictureRight, 50, kStepPictureWidth, kStepPictureHeight);
}

void ShowcasePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 178));
    const std::vector<GuideItem>& items = GuideData::vtShowcase();
    for (std::size_t i : itemsOf(step_))
        if (i < items.size()) drawPicture(p, items[i].strImage, itemRect(i));
    const Step& s = kStepTable[static_cast<std::size_t>(step_)];
    drawPicture(p, s.picture, stepRect());
    // The pictures are drawn two pixels inside their boxes, while a tap counts in the whole box.
    if (s.next) drawPicture(p, s.next, nextRect().adjusted(2, 2, -2, -2));
    drawPicture(p, s.close, closeRect().adjusted(2, 2, -2, -2));
}

void ShowcasePage::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from passing on to the parent widget.
    event->accept();
}

void ShowcasePage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // The last step's picture reads "引导完成": it ends the tour as its close button does.
    const bool last = nextRect().isEmpty();
    if (nextRect().contains(at)) {
        next();
    } else if (closeRect().contains(at) || (last && stepRect().contains(at))) {
        close();
    }
}

}  // namespace quillon
