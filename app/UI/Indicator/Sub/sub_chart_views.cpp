/*
 * Fills the table through which an indicator type leads to the widget that shows its pane. Line
 * indicators share one view template, set up with the number of values in the indicator's record,
 * and are built through lineView; the other panes are entered with make functions of their own.
 * Filling the table creates no widget: a stored maker does so when it is called with the manager,
 * the indicator and the parent.
 */
#include "app/UI/Indicator/Sub/line_indicators.h"
#include "app/UI/Indicator/Sub/sub_painter.h"
#include "app/UI/Indicator/Sub/sub_views.h"
#include "app/UI/Indicator/indicator_view_rows.h"

#include <tuple>

namespace quillon {
namespace {

// The pane of a line indicator: the shared line painter over its records.
template <class C>
constexpr std::size_t kValues = std::tuple_size_v<decltype(C::Info::values)>;
// The value count is read from the type of the record's array, so indicator base and painter agree
// on N without a number written here. An indicator with three values per bar gets
// SeriesIndicator<3> and SeriesPainter<3>, and a changed record size carries through by itself.
template <class C>
using LineView = SubChartView<SeriesIndicator<kValues<C>>, SeriesPainter<kValues<C>>>;

// Indicators with equal value counts share one LineView type; deriving from it still gives each
// pane a class of its own. The inherited constructors are what lets lineView build it.
class IndicatorKDJView : public LineView<IndicatorKDJ> {
    using SubChartView::SubChartView;
};
class IndicatorCCIView : public LineView<IndicatorCCI> {
    using SubChartView::SubChartView;
};
class IndicatorRSIView : public LineView<IndicatorRSI> {
    using SubChartView::SubChartView;
};
class IndicatorRSView : public LineView<IndicatorRS> {
    using SubChartView::SubChartView;
};
class IndicatorOBVView : public LineView<IndicatorOBV> {
    using SubChartView::SubChartView;
};
class IndicatorABVView : public LineView<IndicatorABV> {
    using SubChartView::SubChartView;
};
class IndicatorDKXView : public LineView<IndicatorDKX> {
    using SubChartView::SubChartView;
};
class IndicatorDMAView : public LineView<IndicatorDMA> {
    using SubChartView::SubChartView;
};
class IndicatorDMIView : public LineView<IndicatorDMI> {
    using SubChartView::SubChartView;
};
class IndicatorASIView : public LineView<IndicatorASI> {
    using SubChartView::SubChartView;
};
class IndicatorROCView : public LineView<IndicatorROC> {
    using SubChartView::SubChartView;
};
class IndicatorATRView : public LineView<IndicatorATR> {
    using SubChartView::SubChartView;
};
class IndicatorTRIXView : public LineView<IndicatorTRIX> {
    using SubChartView::SubChartView;
};
class IndicatorVRView : public LineView<IndicatorVR> {
    using SubChartView::SubChartView;
};
class IndicatorSIView : public LineView<IndicatorSI> {
    using SubChartView::SubChartView;
};
class IndicatorDKBYView : public LineView<IndicatorDKBY> {
    using SubChartView::SubChartView;
};

// One instantiation per view class gives a plain function whose address fits IndicatorViewMake.
// The indicator arrives as its base class and its type is not checked here, so a row must pair a
// type with the view meant for it.
template <class View>
std::unique_ptr<OutIndicatorBaseWidget> lineView(IndicatorManager& manager,
                                                 IndicatorBase& indicator, QWidget* parent) {
    return std::make_unique<View>(manager, indicator, parent);
}

}  // namespace

void addSubChartViews(IndicatorViewRows& rows) {
    using T = IndicatorType;
    const auto row = [&](T type, IndicatorViewMake maker) {
        // Plain assignment: of two rows for one type the later one stays.
        rows[static_cast<std::size_t>(position(type))] = maker;
    };
    row(T::TradeVolume, &makeTradeVolumeView);
    row(T::Tdcmp, &makeTdcmpView);
    row(T::MACD, &makeMACDView);
    row(T::KDJ, &lineView<IndicatorKDJView>);
    row(T::CCI, &lineView<IndicatorCCIView>);
    row(T::RSI, &lineView<IndicatorRSIView>);
    row(T::RS, &lineView<IndicatorRSView>);
    row(T::OBV, &lineView<IndicatorOBVView>);
    row(T::ABV, &lineView<IndicatorABVView>);
    row(T::DKX, &lineView<IndicatorDKXView>);
    row(T::DMA, &lineView<IndicatorDMAView>);
    row(T::DMI, &lineView<IndicatorDMIView>);
    row(T::ASI, &lineView<IndicatorASIView>);
    row(T::ROC, &lineView<IndicatorROCView>);
    row(T::ATR, &lineView<IndicatorATRView>);
    row(T::TRIX, &lineView<IndicatorTRIXView>);
    row(T::VR, &lineView<IndicatorVRView>);
    row(T::SI, &lineView<IndicatorSIView>);
    row(T::DKBY, &lineView<IndicatorDKBYView>);
    // OSMA and RZMA do not go through lineView, unlike the rows just before them.
    row(T::OSMA, &makeOSMAView);
    row(T::RZMA, &makeRZMAView);
    row(T::WTC, &makeWTCView);
    row(T::CMW, &makeCMWView);
}

}  // namespace quillon
