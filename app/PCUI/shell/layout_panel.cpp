#include "app/PCUI/shell/layout_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/home/chart_area_slot.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"

namespace quillon {

const std::array<LayoutPanel::Row, 6>& LayoutPanel::rows() {
    static constexpr std::array<Row, 6> kRows = {{
        {"1", 0, 1},
        {"2", 1, 2},
        {"3", 3, 5},
        {"4", 8, 5},
        {"5+", 13, 5},
        {"", 18, 5},
    }};
    return kRows;
}

// One layout icon: the layout's glyph, or its cells drawn when the icon font lacks it.
class LayoutPanel::Icon : public QWidget {
  public:
    Icon(LayoutPanel* panel, int layout) : QWidget(panel), panel_(panel), layout_(layout) {
        setObjectName(QStringLiteral("layoutIcon%1").arg(layout));
        setFixedSize(UiScale::size(24, 24));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool current = SettingData::GetInstance().getLayoutType() == layout_;
        const QColor color = panel_->hovered() == layout_ ? SkinMgr::Font()
                             : current                    ? SkinMgr::Orange()
                                                          : SkinMgr::TipFont();
        const char32_t glyph = kFirstGlyph + static_cast<char32_t>(layout_);
        if (IconGlyphs::has(glyph)) {
            IconGlyphs::paint(p, glyph, QRectF(rect()), color);
            return;
        }
        const LayoutShape& shape = ChartAreaSlot::layoutShape(layout_);
        const QRectF box = QRectF(rect()).adjusted(1, 3, -1, -3);
        const double cw = box.width() / shape.columns;
        const double ch = box.height() / shape.rows;
        p.setPen(QPen(color, 1));
        for (const LayoutCell& c : shape.cells)
            p.drawRect(QRectF(box.left() + c.col * cw, box.top() + c.row * ch, c.colSpan * cw,
                              c.rowSpan * ch));
    }
    void enterEvent(QEnterEvent*) override { panel_->setHovered(layout_); }
    void leaveEvent(QEvent*) override { panel_->setHovered(-1); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) panel_->pick(layout_);
    }

  private:
    LayoutPanel* panel_;
    int layout_;
};

LayoutPanel::LayoutPanel() : BasePageState(this) {
    setObjectName("layoutPanel");
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(8));
    const TextStyle& labelStyle = Font::TipFont_DefaultSize_NormalWeight();
    for (const Row& row : rows()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(UiScale::px(20));
        auto* label = new QLabel(QString::fromUtf8(row.label));
        label->setFont(labelStyle.font());
        label->setStyleSheet(QStringLiteral("color: %1").arg(labelStyle.color.name()));
        label->setFixedWidth(UiScale::px(24));
        line->addWidget(label);
        for (int i = 0; i < row.count; ++i) {
            auto* icon = new Icon(this, row.first + i);
            icons_[static_cast<std::size_t>(row.first + i)] = icon;
            line->addWidget(icon);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createAnimation(singleBg(
        body,
        {.bShowTitleLine = false, .height = kHeight, .title = S().chart(), .width = kWidth})));
    initState();
}

QWidget* LayoutPanel::icon(int layout) const {
    if (layout < 0 || layout >= kLayoutCount) return nullptr;
    return icons_[static_cast<std::size_t>(layout)];
}

void LayoutPanel::setHovered(int layout) {
    hovered_ = layout;
    for (QWidget* i : icons_)
        if (i) i->update();
}

void LayoutPanel::pick(int layout) {
    hovered_ = layout;
    SettingData::GetInstance().setLayoutType(layout);
    post(topics::kSetLayoutType);
    hide();
}

}  // namespace quillon
