#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <functional>
#include <utility>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/controls/click_tracker.h"
#include "app/UI/common/pictures/my_icon.h"

namespace quillon {
namespace {

// The buttons sit 12 px from the left and 2 px from the top; the insets are not scaled.
constexpr int kButtonLeft = 12;
constexpr int kButtonTop = 2;
constexpr double kIconSize = 16;

// A glyph in a box of the given width (scaled); a release inside it after a press taps it.
class PaneButton : public QWidget {
  public:
    PaneButton(char16_t glyph, double boxWidth, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        const double scale = GlobalStartup::sGlobalScale();
        setFixedSize(static_cast<int>(std::lround(boxWidth * scale)),
                     static_cast<int>(std::lround(20 * scale)));
        icon_ = new MyIcon(glyph, SkinMgr::LightFont(), kIconSize, this);
        icon_->adjustSize();
        icon_->move(0, (height() - icon_->height()) / 2);
        icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { click_.press(event); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (click_.release(event, rect()) && onTap_) onTap_();
    }

  private:
    std::function<void()> onTap_;
    MyIcon* icon_ = nullptr;
    ClickTracker click_;
};

// The painter of an indicator without a pane of its own: the border, its title and the
// no-data text.
class PlainPanePainter : public OutIndicatorPaintUtils {
  public:
    explicit PlainPanePainter(const IndicatorBase& indicator) : indicator_(&indicator) {}

    void paint(QPainter& painter, const QSizeF& size) override {
        paintBorder(painter, size);
        drawTitle(
            painter,
            QString::fromStdString(indicator_->getTypeName() + indicator_->getPeriodString2()), {});
        drawNoData(painter, QPointF(size.width() / 2, size.height() / 2));
    }

  private:
    const IndicatorBase* indicator_;
};

class PaneState : public BasePageState {
  public:
    PaneState(OutIndicatorBaseWidget* pane) : BasePageState(pane), pane_(pane) {}
    void rebuild() override { pane_->rebuild(); }

  private:
    OutIndicatorBaseWidget* pane_;
};

}  // namespace

OutIndicatorBaseWidget::OutIndicatorBaseWidget(IndicatorManager& manager, IndicatorBase& indicator,
                                               QWidget* parent)
    : BasePopupPanel(parent), manager_(&manager), indicator_(&indicator) {
    state_ = std::make_unique<PaneState>(this);
    state_->initState();
    state_->addNotify(topics::kChangeColor, [this] { rebuild(); });
    refresh_ = manager.refreshSubject.stream().listen([this](const KLineNode*) { rebuild(); });

    if (!manager.chart()->isTrendView())
        closeButton_ = new PaneButton(
            kCloseGlyph, 20, [this] { onPressClose(); }, this);
    settingButton_ = new PaneButton(
        kSettingGlyph, 25,
        [this] {
            if (indicator_) manager_->openSettingPage(*indicator_, this);
        },
        this);
    layoutButtons();
}

OutIndicatorBaseWidget::~OutIndicatorBaseWidget() = default;

void OutIndicatorBaseWidget::onPressClose() {
    // The indicator ends with its removal; the pane stays hidden until the chart lays its panes
    // out again.
    IndicatorBase* indicator = std::exchange(indicator_, nullptr);
    if (!indicator) return;
    setVisible(false);
    manager_->removeIndicator(*indicator, true);
}

void OutIndicatorBaseWidget::layoutButtons() {
    int x = kButtonLeft;
    for (QWidget* button : {closeButton_, settingButton_}) {
        if (!button) continue;
        button->move(x, kButtonTop);
        x += button->width();
    }
}

void OutIndicatorBaseWidget::rebuild() {
    painter_.reset();
    ++builds_;
    layoutButtons();
    update();
}

OutIndicatorPaintUtils& OutIndicatorBaseWidget::painter() {
    if (!painter_) {
        painter_ = createPainter();
        painter_->init(manager_->chart(), this);
    }
    return *painter_;
}

std::unique_ptr<OutIndicatorPaintUtils> OutIndicatorBaseWidget::createPainter() {
    return std::make_unique<PlainPanePainter>(*indicator_);
}

QSize OutIndicatorBaseWidget::sizeHint() const {
    return QSize(static_cast<int>(std::lround(manager_->chart()->chartWidth())),
                 static_cast<int>(std::lround(indicator_ ? indicator_->fHeight : 0)));
}

void OutIndicatorBaseWidget::paintEvent(QPaintEvent*) {
    if (!indicator_) return;
    QPainter p(this);
    painter().paint(p, QSizeF(size()));
}

}  // namespace quillon
