#pragma once

#include <cstdint>

namespace quillon {

struct KLineNode;
enum class QuoteType;

// What a chart model asks of the managers that hang on it. The indicator, drawing and
// order-marker subsystems provide the real ones; a chart built without them gets the null
// managers below, which keep nothing.
class IndicatorManagerBase {
  public:
    virtual ~IndicatorManagerBase() = default;
    // A new period was loaded.
    virtual void setKLineTimeType(QuoteType /*type*/) {}
    virtual void afterAddKLine(const KLineNode& /*node*/, bool /*isNew*/) {}
    virtual void afterAddGroupKLine(int /*added*/) {}
    // Drops the indicators' values and gives the price pane its whole height back.
    virtual void clear() {}
    virtual void destroy() {}
};

class DrawToolManagerBase {
  public:
    virtual ~DrawToolManagerBase() = default;
    // Re-places the drawings after the bars moved.
    virtual void updatePosition() {}
    virtual void afterAddGroupKLine(int /*added*/) {}
    // Loads the chart's drawings again.
    virtual void refreshDrawTool() {}
    virtual void destroy() {}
};

class KLineOrderManagerBase {
  public:
    virtual ~KLineOrderManagerBase() = default;
    // Loads the markers of the chart's instrument.
    virtual void initMarOrderInfo() {}
    // Evaluates and loads the markers again.
    virtual void refresDrawOrder() {}
    virtual void updatePosition() {}
    virtual void afterAddGroupKLine(int /*added*/) {}
    virtual void destroy() {}
};

}  // namespace quillon
