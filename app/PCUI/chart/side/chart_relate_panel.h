#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

class ChartRelateChainPainter;
class StockInfo;

enum class RelateType { Stock, Chain, Outer };

// What the related-instruments page shows and when it must draw again, apart from its widgets.
class ChartRelateModel {
  public:
    // The selector's label of the kind, in the window's language.
    static QString label(RelateType type);

    explicit ChartRelateModel(std::string strCodeMarket) : code_(std::move(strCodeMarket)) {}

    RelateType type() const { return type_; }
    // False when the view is selected already.
    bool select(RelateType type);
    // Whether this redraw must ask for the diagram: the diagram view shows and the instrument
    // was not asked for yet. Remembers the request.
    bool takeChainRequest();
    bool redrawOnChain(const StockInfo* stock) const;
    bool repaintOnQuote(const StockInfo* stock, const std::vector<std::string>& chainCodes) const;
    bool redrawOnExtra() const { return type_ == RelateType::Outer; }
    // False when the pointer keeps its shape.
    bool takeCursor(bool hand);
    bool hand() const { return hand_; }

  private:
    std::string code_;
    RelateType type_ = RelateType::Stock;
    std::string requested_;
    bool hand_ = false;
};

// The diagram's paint surface: the painter draws on it and hears its pointer.
class ChainSurface : public QWidget {
  public:
    ChainSurface(std::unique_ptr<ChartRelateChainPainter> painter, QWidget* parent = nullptr);
    ~ChainSurface() override;
    const ChartRelateChainPainter& painter() const { return *painter_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::unique_ptr<ChartRelateChainPainter> painter_;
};

// The "关联" tab of the chart's detail panel: related contracts, the industry chain and the
// overseas instruments of the contract's product.
class ChartRelatePanel : public BasePopupPanel, public BasePageState, public BaseShortSubscribe {
  public:
    explicit ChartRelatePanel(std::string strCodeMarket, QWidget* parent = nullptr);
    ~ChartRelatePanel() override;

    const ChartRelateModel& model() const { return model_; }
    void select(RelateType type);
    ChainSurface* surface() const { return surface_; }
    void getShortQuote(CodeSet& codes) override;

  private:
    void rebuild() override;
    QWidget* selector();
    QWidget* stockList(const std::vector<StockInfo*>& stocks);
    QWidget* chainView(const StockInfo& stock);

    std::string code_;
    ChartRelateModel model_;
    QVBoxLayout* column_ = nullptr;
    QPointer<ChainSurface> surface_;
};

}  // namespace quillon
