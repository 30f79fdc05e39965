#pragma once

#include <string>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_type.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's three catalogue groups in their current order, which the catalogue may change
// during a run and every chart of the window shares. Built from the built-in orders, each
// replaced by the signed-in user's stored order of that group when that one can be read; read
// again at each login, since the window makes its charts before anyone signs in.
class InitData : public engine::Singleton<InitData> {
  public:
    InitData();

    // The groups of the user signed in now.
    void load();

    std::vector<IndicatorType>& group(IndicatorUIType uiType);
    // The group's order as the preference store keeps it: "IndicatorType.MA", ...
    std::vector<std::string> storedOrder(IndicatorUIType uiType);

    // The built-in orders: the main-chart and sub-chart types without the four kept out of the
    // catalogue and without the third group; the third group in its own order.
    static std::vector<IndicatorType> builtInOrder(IndicatorUIType uiType);
    // A stored order replaces the built-in one when each element is the text form of a type of
    // the group, without repeats; types it lacks follow in their built-in order. Otherwise the
    // built-in order (logged when the list was not empty).
    static std::vector<IndicatorType> restoreOrder(IndicatorUIType uiType,
                                                   const std::vector<std::string>& stored);

    std::vector<IndicatorType> vtDrawEnjoyKLine;
    std::vector<IndicatorType> vtDrawInNormalKLine;
    std::vector<IndicatorType> vtDrawOutNormalKLine;
};

}  // namespace quillon
