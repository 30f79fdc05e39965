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
#include "app/UI/Indicator/indicator_tap_box.h"
#include "app/UI/common/basics/base_page_state.h"

namespace quillon {
namespace {

// The buttons sit 12 px from the left and 2 px from the top; the insets are not scaled.
constexpr int kButtonLeft = 12;
constexpr int kButtonTop = 2;

constexpr double kCloseBox = 20;
constexpr double kSettingBox = 25;

int scaled(double size) {
    return static_cast<int>(std::lround(size * GlobalStartup::sGlobalScale()));
}

// A glyph in a box of the given width, 20 high (scaled).
QWidget* paneButton(char16_t glyph, double boxWidth, std::function<void()> onTap, QWidget* parent) {
    return indicatorGlyphButton(glyph, QSize(scaled(boxWidth), scaled(20)), std::move(onTap),
                                parent);
}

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
    : BasePopupPanel(parent), manager_(manager.ref()), indicator_(indicator.ref()) {
    state_ = std::make_unique<PaneState>(this);
    state_->initState();
    state_->addNotify(topics::kChangeColor, [this] { rebuild(); });
    refresh_ = manager.refreshSubject.stream().listen([this](const KLineNode*) { rebuild(); });

    if (!manager.chart()->isTrendView())
        closeButton_ = paneButton(
            kCloseGlyph, kCloseBox, [this] { onPressClose(); }, this);
    settingButton_ = paneButton(
        kSettingGlyph, kSettingBox,
        [this] {
            IndicatorManager* owner = manager_.get();
            if (IndicatorBase* shown = indicator_.get(); owner && shown)
                owner->openSettingPage(*shown, this);
        },
        this);
    layoutButtons();
}

OutIndicatorBaseWidget::~OutIndicatorBaseWidget() = default;

void OutIndicatorBaseWidget::onPressClose() {
    // The indicator ends with its removal; the pane stays hidden until the chart lays its panes
    // out again.
    IndicatorBase* indicator = std::exchange(indicator_, {}).get();
    IndicatorManager* owner = manager_.get();
    if (!indicator || !owner) return;
    setVisible(false);
    painter_.reset();
    owner->removeIndicator(*indicator, true);
}

int OutIndicatorBaseWidget::buttonsRight(bool trend) {
    return kButtonLeft + (trend ? 0 : scaled(kCloseBox)) + scaled(kSettingBox);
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
        const IndicatorManager* owner = manager_.get();
        painter_->init(owner ? owner->chart() : nullptr, this);
    }
    return *painter_;
}

std::unique_ptr<OutIndicatorPaintUtils> OutIndicatorBaseWidget::createPainter() {
    return std::make_unique<PlainPanePainter>(*indicator());
}

QSize OutIndicatorBaseWidget::sizeHint() const {
    const IndicatorManager* owner = manager_.get();
    const IndicatorBase* shown = indicator();
    return QSize(static_cast<int>(std::lround(owner ? owner->chart()->chartWidth() : 0)),
                 static_cast<int>(std::lround(shown ? shown->fHeight : 0)));
}

void OutIndicatorBaseWidget::paintEvent(QPaintEvent*) {
    // The painter reads the indicator and its chart, which a rebuild may have ended.
    if (!indicator() || !manager_.get()) {
        painter_.reset();
        return;
    }
    QPainter p(this);
    // Unclipped, Qt blends a long translucent line (the crosshair) on its worker threads.
    p.setClipRect(rect());
    painter().paint(p, QSizeF(size()));
}

}  // namespace quillon
