#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/UI/DrawTool/bar/kline_horizontal_sel_color.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class DrawToolBase;
class DrawToolManager;

// The floating bar a chart cell shows over its chart while one of its drawings is selected: it
// edits that drawing in place (style, lock, visibility, deletion, level settings, undo, finish)
// and is dragged by its handle within the bounds the cell gives it.
class DrawToolBar : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    using ToCell = std::function<QPointF(QPointF globalPos)>;
    using Moved = std::function<void(QPointF topLeft)>;

    // The controls of the row, left to right.
    enum class Slot { handle, color, lock, visible, remove, setting, recover, finish };

    static constexpr double kHeight = 32;
    static constexpr double kButton = 28;
    static constexpr double kHandle = 24;
    static constexpr double kColorWidth = 64;
    static constexpr double kGap = 2;
    static constexpr char32_t kGripGlyph = 0xE570;
    static constexpr char32_t kDropGlyph = 0xE52C;
    static constexpr char32_t kLockedGlyph = 0xE5B9;
    static constexpr char32_t kUnlockedGlyph = 0xE5BA;
    static constexpr char32_t kVisibleGlyph = 0xE5BC;
    static constexpr char32_t kHiddenGlyph = 0xE5BD;
    static constexpr char32_t kDeleteGlyph = 0xE5B7;
    static constexpr char32_t kSettingGlyph = 0xE551;
    static constexpr char32_t kRecoverGlyph = 0xE5BB;

    DrawToolBar(DrawToolManager& manager, QPointF startPos, QRectF bounds, ToCell toCell,
                Moved moved, QWidget* parent = nullptr);
    ~DrawToolBar() override;

    DrawToolManager& manager() const { return manager_; }
    // The bar's top-left corner in the cell.
    QPointF valueListener() const { return valueListener_; }

    void onPressColor();
    void onPressLock();
    void onPressVisible();
    void onPressDelete();
    void onShowSetting();
    void onPressRecover();
    void onPressFinish();
    // One update of a drag of the handle, at a global pointer position.
    void singleMove(QPointF globalPos);

    // What the row shows now: the slots in order with their places in the bar.
    std::vector<Slot> shownSlots() const;
    std::optional<QRectF> slotRect(Slot slot) const;
    QString tooltipOf(Slot slot) const;
    std::optional<char32_t> glyphOf(Slot slot) const;
    QString finishText() const;
    // The colour and width button's preview: the colour index, the line weight and whether
    // the line is dotted.
    int previewColorIndex() const;
    double previewWeight() const;
    bool previewDotted() const;
    // How far the row is scaled down to fit its bounds (1 when it fits).
    double fitFactor() const { return fit_; }
    // The picker while it is open.
    KLineHorizontalSelColor* picker() const { return picker_; }

    void rebuild() override;
    void languageCall() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Placed {
        Slot slot;
        QRectF rect;
    };
    DrawToolBase* selected() const;
    void layoutRow();
    std::optional<Slot> slotAt(QPointF pos) const;
    void activate(Slot slot);
    void paintGlyph(QPainter& p, const QRectF& box, char32_t glyph, double size,
                    const QColor& color) const;
    void paintColorButton(QPainter& p, const QRectF& box) const;

    DrawToolManager& manager_;
    QPointF startPos_;
    QRectF bounds_;
    ToCell toCell_;
    Moved moved_;
    QPointF valueListener_;
    std::vector<Placed> placed_;
    double fit_ = 1;
    std::optional<Slot> hovered_;
    std::optional<Slot> pressed_;
    bool dragging_ = false;
    QPointer<KLineHorizontalSelColor> picker_;
};

}  // namespace quillon
