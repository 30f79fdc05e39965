/*
 * Lays out five icon buttons in a bar of fixed size and turns each click into an action on the one
 * chart the bar was built for. The first button opens the indicator page, the next two open
 * floating pickers, and the last two go through the ChartManager singleton. The bar keeps no copy
 * of the chart's type or maximised flag. rebuild() reads both from the chart when the type or
 * maximise topic arrives, so the icons also follow changes made elsewhere.
 */
#include "app/PCUI/chart/controls/kline_tool_bar.h"

#include <QHBoxLayout>

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCUI/chart/controls/select_chart_type_panel.h"
#include "app/PCUI/chart/controls/select_draw_tool_panel.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Shows a picker floating at the anchor; it deletes itself when no overlay takes it.
template <class Panel>
void showPicker(Panel* panel, QWidget* context, QPointF anchor) {
    panel->show(context, anchor, Panel::kWidth, Panel::kHeight);
    // The pickers are created without a parent, so after a show that did not take hold nothing
    // else would free them.
    if (!panel->isFloating()) delete panel;
}

}  // namespace

KLineToolBar::KLineToolBar(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName(QStringLiteral("klineToolBar"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(UiScale::size(kWidth, kHeight));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The buttons get their parent only when addWidget() below puts them into the bar's row, so
    // one that is made but not added would stay outside the bar.
    const auto make = [this](int i, std::string image, void (KLineToolBar::*action)()) {
        buttons_[i] = new ChartImageButton(std::move(image), kButton, kPicture,
                                           [this, action] { (this->*action)(); });
        buttons_[i]->setObjectName(QStringLiteral("klineToolBarButton%1").arg(i));
    };
    make(0, "img/toolsBar_2.png", &KLineToolBar::openIndicators);
    make(1, "img/toolsBar_1.png", &KLineToolBar::openDrawTools);
    make(2, chartTypeImage(static_cast<int>(chart.eKLineType)), &KLineToolBar::openChartTypes);
    make(3, "img/chart_max.png", &KLineToolBar::switchMax);
    make(4, "img/close_stock.png", &KLineToolBar::closeChart);
    row->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        row->addWidget(buttons_[i]);
        row->addStretch(1);
    }
    // The extra gap sets the two window buttons apart from the three chart tools.
    row->addSpacing(UiScale::px(4));
    for (int i = 3; i < 5; ++i) {
        row->addWidget(buttons_[i]);
        row->addStretch(1);
    }
    if (chart.iChartIndex == 0) GuideData::attach(kGuideChartToolBar, this);
    // Neither topic is filtered by chart: a bar simply reads its own chart again, which changes
    // nothing if another chart was meant.
    addNotify(topics::kSetKlineType, [this] { rebuild(); });
    addNotify(topics::kMaxChart, [this] { rebuild(); });
    initState();
    rebuild();
}

KLineToolBar::~KLineToolBar() = default;

ChartImageButton* KLineToolBar::button(int i) const {
    return i >= 0 && i < 5 ? buttons_[i] : nullptr;
}

std::string KLineToolBar::chartTypeImage(int typeIndex) {
    return "img/chartType/chartType_" + std::to_string(typeIndex) + ".png";
}

void KLineToolBar::rebuild() {
    buttons_[0]->setToolTip(S().indicators());
    buttons_[1]->setToolTip(S().graphicalTools());
    buttons_[2]->setToolTip(S().chartType());
    buttons_[2]->setImage(chartTypeImage(static_cast<int>(chart_.eKLineType)));
    buttons_[3]->setImage(chart_.max ? "img/chart_min.png" : "img/chart_max.png");
    buttons_[3]->setToolTip(chart_.max ? S().minWindow() : S().maxWindow());
    buttons_[4]->setToolTip(S().btnClose());
    update();
}

QPointF KLineToolBar::pickerAnchor(QWidget* button) const {
    return QPointF(button->mapTo(window(), QPoint(0, 0))) + QPointF(0, kPickerOffset);
}

void KLineToolBar::openIndicators() {
    // The cast gives null both for an empty manager and for one of another type, so one check
    // covers the two cases.
    auto* indicators = dynamic_cast<IndicatorManager*>(chart_.managers.indicator.get());
    if (!indicators) {
        LogUtils::e("chart toolbar: the chart has no indicator manager");
        return;
    }
    openIndicatorPanel(this, indicators);
}

void KLineToolBar::openDrawTools() {
    showPicker(new SelectDrawToolPanel(chart_), this, pickerAnchor(buttons_[1]));
}

void KLineToolBar::openChartTypes() {
    showPicker(new SelectChartTypePanel(chart_), this, pickerAnchor(buttons_[2]));
}

// The flag is read at the moment of the click. The icon is not swapped here but in rebuild(), when
// kMaxChart arrives.
void KLineToolBar::switchMax() {
    ChartManager& charts = ChartManager::GetInstance();
    if (chart_.max) {
        charts.minChart(&chart_);
    } else {
        charts.maxChart(&chart_);
    }
}

void KLineToolBar::closeChart() {
    ChartManager::GetInstance().closeChart(&chart_);
}

}  // namespace quillon
