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

// A glyph in a box of the given width, 20 high (scaled).
QWidget* paneButton(char16_t glyph, double boxWidth, std::function<void()> onTap, QWidget* parent) {
    const double scale = GlobalStartup::sGlobalScale();
    return indicatorGlyphButton(glyph,
                                QSize(static_cast<int>(std::lround(boxWidth * scale)),
                                      static_cast<int>(std::lround(20 * scale))),
                                std::move(onTap), parent);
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
    : BasePopupPanel(parent), manager_(&manager), indicator_(indicator.handle()) {
    state_ = std::make_unique<PaneState>(this);
    state_->initState();
    state_->addNotify(topics::kChangeColor, [this] { rebuild(); });
    refresh_ = manager.refreshSubject.stream().listen([this](const KLineNode*) { rebuild(); });

    if (!manager.chart()->isTrendView())
        closeButton_ = paneButton(
            kCloseGlyph, 20, [this] { onPressClose(); }, this);
    settingButton_ = paneButton(
        kSettingGlyph, 25,
        [this] {
            if (IndicatorBase* shown = this->indicator()) manager_->openSettingPage(*shown, this);
        },
        this);
    layoutButtons();
}

OutIndicatorBaseWidget::~OutIndicatorBaseWidget() = default;

IndicatorBase* OutIndicatorBaseWidget::indicator() const {
    const auto held = indicator_.lock();
    return held ? *held : nullptr;
}

void OutIndicatorBaseWidget::onPressClose() {
    // The indicator ends with its removal; the pane stays hidden until the chart lays its panes
    // out again.
    IndicatorBase* indicator = this->indicator();
    indicator_.reset();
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
    return std::make_unique<PlainPanePainter>(*indicator());
}

QSize OutIndicatorBaseWidget::sizeHint() const {
    return QSize(static_cast<int>(std::lround(manager_->chart()->chartWidth())),
                 static_cast<int>(std::lround(indicator() ? indicator()->fHeight : 0)));
}

void OutIndicatorBaseWidget::paintEvent(QPaintEvent*) {
    // The painter reads the indicator: it goes with it.
    if (!indicator()) {
        painter_.reset();
        return;
    }
    QPainter p(this);
    painter().paint(p, QSizeF(size()));
}

}  // namespace quillon
