#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "app/PCData/live_ref.h"

namespace quillon {

class IndicatorBase;
class IndicatorManager;

// What the indicator catalogue does behind its screen: the search over both display names,
// the three groups as shown, the selection with its detached draft indicator, the reordering
// inside a group, the adds (to this chart, or to every chart with global apply) and, when it
// closes, the remembered selection and the stored group orders.
class IndicatorCatalogue {
  public:
    // The manager of the chart recorded for the indicator pages; null when there is none.
    explicit IndicatorCatalogue(IndicatorManager* manager);
    ~IndicatorCatalogue();
    IndicatorCatalogue(const IndicatorCatalogue&) = delete;
    IndicatorCatalogue& operator=(const IndicatorCatalogue&) = delete;

    // "移动平均线(MA)", or the short name alone when the type has no long name.
    static std::string displayName(IndicatorType type);
    static IndicatorUIType getUIType(IndicatorType type);
    static std::vector<IndicatorType>& getIndicatorData(IndicatorUIType group);
    // The note on supported instruments; empty for most types.
    static std::string getLimtTip(IndicatorType type);

    void onSearchText(const std::string& text);
    void resetSearchData();
    void resetLastType();
    // The group's list filtered by the search, in list order.
    std::vector<IndicatorType> shownList(IndicatorUIType group) const;
    const std::set<IndicatorType>& shownIndicators() const { return shown_; }
    const std::set<IndicatorUIType>& shownGroups() const { return shownGroups_; }
    const std::string& searchText() const { return search_; }

    // A tap on an entry's name.
    void select(IndicatorType type);
    // A drop of the dragged entry on another of its group: it takes the target's place in the
    // group's full list. False when the two are not of one group.
    bool reorder(IndicatorType dragged, IndicatorType target);
    // The add icon of an entry (a type given) or the add button (the selection). True when
    // something was added or sent to every chart.
    bool addIndicator(std::optional<IndicatorType> indicatorType = std::nullopt);
    // The reset button: the draft's settings back to their defaults.
    void reset();

    // None once the chart went: the draft was made by its manager.
    IndicatorBase* draft() const { return manager_ ? draft_.get() : nullptr; }
    IndicatorManager* manager() const { return manager_.get(); }
    IndicatorType curIndicatorType = IndicatorType::MA;
    IndicatorUIType curUIType = IndicatorUIType::IndicatorUIType_Main;

  private:
    void makeDraft();
    bool periodsWithinBounds() const;

    // The chart may go while the page is open.
    LiveRef<IndicatorManager> manager_;
    std::unique_ptr<IndicatorBase> draft_;
    std::string search_;
    std::set<IndicatorType> shown_;
    std::set<IndicatorUIType> shownGroups_;
};

}  // namespace quillon
