/*
 * Lays out a pop-up grid of tool buttons with four header buttons in its title row, and turns taps
 * into calls on one chart's drawing manager. Both kinds of button pass their tap to the panel,
 * which looks the manager up afresh through manager() each time. The header buttons hold no state
 * of their own: painting and tooltips read the manager's flags, so rebuild() has to follow a
 * change of those flags. Picking a tool closes the panel, while a header action leaves it open.
 */
#include "app/PCUI/chart/controls/select_draw_tool_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/controls/chart_hover_box.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using D = DrawingType;

constexpr char32_t kEyeOpen = 0xE536;
constexpr char32_t kEyeShut = 0xE538;
constexpr char32_t kTrash = 0xE53C;

// Used by the magnet alone, which shows its state by colour; the lock and the eye change their
// shape instead.
QColor headerColor(bool on) {
    return on ? SkinMgr::Orange() : SkinMgr::LightFont();
}

// One stroke down the left leg, round the bottom and up the right leg. The arc's box spans 0.3 to
// 0.8 of the width, so its centre is at 0.55, just where the left leg ends. All sizes derive from
// the width, so the box should be square.
void paintMagnet(QPainter& p, const QRectF& box, const QColor& color) {
    const double w = box.width();
    QPainterPath u;
    u.moveTo(box.left() + w * 0.25, box.top() + w * 0.2);
    u.lineTo(box.left() + w * 0.25, box.top() + w * 0.55);
    u.arcTo(QRectF(box.left() + w * 0.25, box.top() + w * 0.3, w * 0.5, w * 0.5), 180, 180);
    u.lineTo(box.left() + w * 0.75, box.top() + w * 0.2);
    p.setPen(QPen(color, w * 0.12, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(u);
}

// Locked, the shackle spans 0.32 to 0.68 of the width, centred over the body, and both legs reach
// it. Unlocked, it shifts right to 0.54 to 0.9 and its right leg is left out, so it hangs open.
void paintLock(QPainter& p, const QRectF& box, const QColor& color, bool locked) {
    const double w = box.width();
    const QRectF body(box.left() + w * 0.22, box.top() + w * 0.45, w * 0.56, w * 0.4);
    p.setPen(QPen(color, w * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, w * 0.05, w * 0.05);
    QPainterPath shackle;
    const double right = locked ? box.left() + w * 0.68 : box.left() + w * 0.9;
    const QRectF arc(right - w * 0.36, box.top() + w * 0.15, w * 0.36, w * 0.4);
    shackle.moveTo(arc.left(), body.top());
    shackle.lineTo(arc.left(), arc.center().y());
    shackle.arcTo(arc, 180, -180);
    if (locked) shackle.lineTo(arc.right(), body.top());
    p.drawPath(shackle);
}

}  // namespace

// The order here is the order on screen, and the constructor finds a button's tool again by its
// position. Give each group exactly kPerGroup tools: a shorter list still compiles and fills up
// with the enum's zero value. The first member is a message key, not the text shown.
const std::array<SelectDrawToolPanel::Group, SelectDrawToolPanel::kGroups>&
SelectDrawToolPanel::groups() {
    static const std::array<Group, kGroups> kTable{{
        {"drawLine",
         {D::eDrawingType_HorizontalLine, D::eDrawingType_VerticalLine, D::eDrawingType_ray,
          D::eDrawingType_arrow, D::eDrawingType_polygonalLine}},
        {"drawShape",
         {D::eDrawingType_parallelEx, D::eDrawingType_polygon, D::eDrawingType_circle,
          D::eDrawingType_rect, D::eDrawingType_NoSideRect}},
        {"drawSection",
         {D::eDrawingType_dataRange, D::eDrawingType_priceRange, D::eDrawingType_dataPriceRange,
          D::eDrawingType_fibRetracement, D::eDrawingType_GannFan}},
        {"drawIcon",
         {D::eDrawingType_leftArrow, D::eDrawingType_upArrow, D::eDrawingType_rightArrow,
          D::eDrawingType_downArrow, D::eDrawingType_flag}},
        {"graphical21",
         {D::eDrawingType_text, D::eDrawingType_anchoredText, D::eDrawingType_note,
          D::eDrawingType_anchoredNote, D::eDrawingType_priceLabel}},
        {"drawOther",
         {D::eDrawingType_longPos, D::eDrawingType_shortPos, D::eDrawingType_forecast,
          D::eDrawingType_highlighter, D::eDrawingType_percentage}},
    }};
    return kTable;
}

// One tool: its picker image tinted in the light font colour, highlighted under the pointer.
class SelectDrawToolPanel::ToolButton : public ChartHoverBox {
  public:
    // The type's number names the object, the image and the tooltip message, so renumbering
    // DrawingType changes all three.
    ToolButton(SelectDrawToolPanel* panel, DrawingType type)
        : ChartHoverBox([panel, type] { panel->onPickTool(type); }), type_(type) {
        setObjectName(QStringLiteral("drawTool%1").arg(typeByte(type)));
        setFixedSize(UiScale::size(32, 32));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintHoverBackground(p);
        QPixmap picture = ImageMgr::pixmap("img/drawTool/graphical_sel_" +
                                           std::to_string(typeByte(type_)) + ".png");
        // Without its image the button still shows the hover background and still takes taps.
        if (picture.isNull()) return;
        QPainter tint(&picture);
        // SourceIn keeps the picture's alpha and replaces its colour, so one image serves both
        // hover states. Painting detaches this QPixmap from others that share its data, which keep
        // their own colours.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), hovering() ? SkinMgr::Font() : SkinMgr::LightFont());
        // The painter must let go of the picture before the picture is drawn onto the button.
        tint.end();
        const double side = UiScale::pxF(20);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), picture,
                     QRectF(picture.rect()));
    }

  private:
    DrawingType type_;
};

// One header button: its icon drawn from the manager's flags at every paint.
class SelectDrawToolPanel::HeaderButton : public QWidget {
  public:
    HeaderButton(SelectDrawToolPanel* panel, Header which) : panel_(panel), which_(which) {
        setObjectName(QStringLiteral("drawToolHeader%1").arg(static_cast<int>(which)));
        setFixedSize(UiScale::size(18, 18));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const DrawToolManager* m = panel_->manager();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        switch (which_) {
            case Header::magnet:
                paintMagnet(p, box, headerColor(m && m->isMagnet));
                break;
            case Header::lockAll:
                paintLock(p, box, SkinMgr::LightFont(), m && m->lockAll);
                break;
            case Header::visibleAll:
                // With no manager the eye is open, which agrees with the "hide all" tooltip that
                // rebuild() picks in that case.
                IconGlyphs::paint(p, m && !m->visibleAll ? kEyeShut : kEyeOpen, box,
                                  SkinMgr::LightFont());
                break;
            case Header::deleteAll:
                IconGlyphs::paint(p, kTrash, box, SkinMgr::LightFont());
                break;
        }
    }
    // The tap counts on release and only inside the button, so sliding off before letting go
    // cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            panel_->onHeader(which_);
    }

  private:
    SelectDrawToolPanel* panel_;
    Header which_;
};

SelectDrawToolPanel::SelectDrawToolPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName(QStringLiteral("selectDrawToolPanel"));
    auto* titleRow = new QWidget;
    auto* titleLine = new QHBoxLayout(titleRow);
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(UiScale::px(4));
    for (std::size_t i = 0; i < header_.size(); ++i) {
        // The loop index becomes the Header value, so header_ must have as many slots as the enum
        // has entries, in the same order; headerButton() and rebuild() index by it too.
        header_[i] = new HeaderButton(this, static_cast<Header>(i));
        titleLine->addWidget(header_[i]);
    }
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(UiScale::margins(16, 0, 16, 12));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(UiScale::px(4));
    // Column 1 holds no widget; it is the gap between the labels in column 0 and the tools in
    // column 2.
    grid->setColumnMinimumWidth(1, UiScale::px(24));
    const TextStyle& labelStyle = Font::LightFont_DefaultSize_NormalWeight();
    for (int row = 0; row < kGroups; ++row) {
        const Group& group = groups()[static_cast<std::size_t>(row)];
        auto* label = new QLabel(S().messageByName(group.labelKey));
        label->setFont(labelStyle.font());
        label->setStyleSheet(QStringLiteral("color: %1").arg(labelStyle.color.name()));
        grid->addWidget(label, row, 0, Qt::AlignVCenter | Qt::AlignLeft);
        auto* tools = new QHBoxLayout;
        tools->setSpacing(0);
        for (DrawingType type : group.tools) {
            auto* button = new ToolButton(this, type);
            // Buttons are stored row by row, which the tooltip loop below and toolButton() depend
            // on.
            tools_.push_back(button);
            tools->addWidget(button);
        }
        tools->addStretch(1);
        grid->addLayout(tools, row, 2);
    }
    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(createAnimation(singleBg(body, {.height = kHeight,
                                                      .title = S().graphicalTools(),
                                                      .titleWidget = titleRow,
                                                      .width = kWidth})));
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        // Turns the flat index back into row and column: button 13 is group 13 / 5 = 2, tool 13 %
        // 5 = 3, which is eDrawingType_fibRetracement.
        const Group& group = groups()[i / kPerGroup];
        const int index = typeByte(group.tools[i % kPerGroup]);
        tooltips_.push_back(S().messageByName("graphical" + std::to_string(index)));
        tools_[i]->setToolTip(tooltips_.back());
    }
    initState();
    // Gives the header buttons their first tooltips.
    rebuild();
}

SelectDrawToolPanel::~SelectDrawToolPanel() = default;

// Null both when the chart has no drawing manager and when it has one of another class, so callers
// must check the result.
DrawToolManager* SelectDrawToolPanel::manager() const {
    return dynamic_cast<DrawToolManager*>(chart_.managers.drawing.get());
}

void SelectDrawToolPanel::rebuild() {
    const DrawToolManager* m = manager();
    header_[0]->setToolTip(S().magnet());
    // The tooltip names what a tap will do, not the present state: while all is locked it offers
    // to unlock.
    header_[1]->setToolTip(m && m->lockAll ? S().unlockAll() : S().lockAll());
    header_[2]->setToolTip(!m || m->visibleAll ? S().hideAll() : S().showAll());
    header_[3]->setToolTip(S().deleteAll());
    for (QWidget* button : header_)
        button->update();
}

void SelectDrawToolPanel::onPickTool(DrawingType type) {
    if (DrawToolManager* m = manager()) {
        m->createByType(type);
    } else {
        LogUtils::e("drawing-tool picker: the chart has no drawing manager");
    }
    // Closes the panel even when no drawing could be started.
    hide();
}

void SelectDrawToolPanel::onHeader(Header which) {
    DrawToolManager* m = manager();
    if (!m) {
        LogUtils::e("drawing-tool picker: the chart has no drawing manager");
        return;
    }
    switch (which) {
        case Header::magnet:
            // The magnet is a plain flag flipped here; the other three actions go through the
            // manager's own methods.
            m->isMagnet = !m->isMagnet;
            break;
        case Header::lockAll:
            m->switchAllToolIsLock();
            break;
        case Header::visibleAll:
            m->switchAllToolIsVisible();
            break;
        case Header::deleteAll:
            m->removeAllDrawTool();
            break;
    }
    // Brings the icons and tooltips in line with the flags just changed.
    rebuild();
}

}  // namespace quillon
