/*
 * Stands in for the chart and the manager that indicators talk to. Tests set the bars, the view
 * kind and the main-chart list directly; requests from an indicator are only recorded for later
 * checks and are not carried out.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon::testing {

// A chart with bars and a view kind, as the indicators read it.
class FakeChart : public IndicatorChart {
  public:
    std::span<const KLineNode> bars() const override { return nodes; }
    bool isTrendView() const override { return trend; }

    std::vector<KLineNode> nodes;
    bool trend = false;
};

// The manager side of the indicators: a main-chart list and a record of what they asked for.
class FakeHost : public IndicatorHost {
  public:
    // The method is const but hands out a chart that can be changed; writing through it is defined
    // only while the host object itself is not const.
    IndicatorChart* chart() const override { return const_cast<FakeChart*>(&fakeChart); }
    int innerIndicatorCount() const override { return static_cast<int>(inner.size()); }
    int innerIndexOf(const IndicatorBase& indicator) const override {
        // Compares addresses, so two indicators with equal settings stay distinct; -1 means not
        // listed.
        const auto it = std::find(inner.begin(), inner.end(), &indicator);
        return it == inner.end() ? -1 : static_cast<int>(it - inner.begin());
    }
    bool mainIndicatorsShown() const override { return shown; }
    void removeIndicator(IndicatorBase& indicator, bool bSave) override {
        // The indicator stays in inner and stays alive; only the request is noted.
        removed.push_back(&indicator);
        removedWithSave = bSave;
    }
    void indicatorSettingChanged(IndicatorBase& indicator, std::size_t previousCode) override {
        // Keeps the code from before the change, since the indicator itself already has the new
        // one.
        changes.push_back({&indicator, previousCode});
    }
    void saveCharts() override { ++saves; }
    void openSettingPage(IndicatorBase& indicator, QWidget*) override {
        opened.push_back(&indicator);
    }

    struct Change {
        IndicatorBase* indicator;
        std::size_t previousCode;
    };

    FakeChart fakeChart;
    std::vector<IndicatorBase*> inner;
    bool shown = true;
    std::vector<IndicatorBase*> removed;
    bool removedWithSave = false;
    std::vector<Change> changes;
    int saves = 0;
    std::vector<IndicatorBase*> opened;
};

}  // namespace quillon::testing
