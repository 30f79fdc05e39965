/*
 * Shows the chart layout picker and, in the main window on a PC, a row of pictures for the open
 * windows. The constructor turns the rows() table into icons, each of which knows its layout
 * number and reports hovering and clicks back to the panel. The panel keeps the single hovered
 * number, repaints the icons when it changes, and on a pick stores the layout, announces it and
 * hides. The window row works through the window manager: a picture raises its window, and the
 * plus asks to leave full screen before it creates one.
 */
#include "app/PCUI/shell/layout_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/chart_layouts.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "engine/core/unawaited.h"

namespace quillon {

// Each row gives its label, its first layout number and its count. The ranges follow on without
// gaps, 3 + 5 = 8 and 8 + 5 = 13, up to layout 22; the last row continues "5+" and so has no
// label. The numbers also index icons_, so a longer table needs room there.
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
        // The current layout is read from the settings at each paint, so a repaint is enough to
        // move the orange mark. Hovering takes precedence over it.
        const bool current = SettingData::GetInstance().getLayoutType() == layout_;
        const QColor color = panel_->hovered() == layout_ ? SkinMgr::Font()
                             : current                    ? SkinMgr::Orange()
                                                          : SkinMgr::TipFont();
        const char32_t glyph = kFirstGlyph + static_cast<char32_t>(layout_);
        if (IconGlyphs::has(glyph)) {
            IconGlyphs::paint(p, glyph, QRectF(rect()), color);
            return;
        }
        // A 24 by 24 icon leaves a box 22 wide and 18 high, from y 3 to 21. With two rows each is
        // 9 high, so a one-row cell in row 0 starts at 21 - 9 = 12 and one in row 1 at 21 - 18 =
        // 3.
        const QRectF box = QRectF(rect()).adjusted(1, 3, -1, -3);
        const double cw = box.width() / chart_layouts::columns(layout_);
        const double ch = box.height() / chart_layouts::rows(layout_);
        p.setPen(QPen(color, 1));
        // Row 0 is the bottom row.
        for (const LayoutInfo& c : chart_layouts::cellsOf(layout_))
            p.drawRect(QRectF(box.left() + c.column * cw, box.bottom() - (c.row + c.rowSpan) * ch,
                              c.columnSpan * cw, c.rowSpan * ch));
    }
    void enterEvent(QEnterEvent*) override { panel_->setHovered(layout_); }
    // -1 stands for no icon. Moving straight to a neighbour sends this leave first and the
    // neighbour's enter after it, so the new number is the one that remains.
    void leaveEvent(QEvent*) override { panel_->setHovered(-1); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) panel_->pick(layout_);
    }

  private:
    LayoutPanel* panel_;
    int layout_;
};

// A picture that acts on a click.
class ClickPicture : public QWidget {
  public:
    ClickPicture(QPixmap picture, QString text, std::function<void()> tap, QWidget* parent)
        : QWidget(parent),
          text_(std::move(text)),
          picture_(std::move(picture)),
          tap_(std::move(tap)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!picture_.isNull()) {
            p.drawPixmap(rect(), picture_);
            return;
        }
        // Without the picture: a framed screen with its number.
        p.setPen(QPen(SkinMgr::TipFont(), 1));
        // The half pixel inset centres the 1 wide pen on whole pixels, so the frame stays sharp
        // and inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(SkinMgr::Font());
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && tap_) tap_();
    }

  private:
    QString text_;
    QPixmap picture_;
    std::function<void()> tap_;
};

// Decides both whether the window row is added and which panel height is used, so the two stay in
// step.
bool LayoutPanel::listsWindows() {
    return MultiWindow::IsMainWindow() && PlatformData::isPC();
}

// Returns a box without a parent; the constructor's layout adopts it. The row is a snapshot of the
// windows open at this moment.
QWidget* LayoutPanel::windowRow() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(8));
    auto* title = new QLabel(S().windowNum());
    title->setFont(Font::Font_BigSize_NormalWeight().font());
    title->setStyleSheet(QStringLiteral("color: %1").arg(SkinMgr::Font().name()));
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(UiScale::px(12));
    // Skin index 0 takes the day pictures: window 2 uses screen2_day.png there and screen2.png
    // with any other skin.
    const bool day = SkinMgr::s_iSkinIndex() == 0;
    MultiWindowManager& windows = MultiWindowManager::GetInstance();
    for (const MultiWindowManager::WindowEntry& entry : windows.mapWindow()) {
        const int index = entry.window->index();
        const std::string name =
            "img/layout/screen" + std::to_string(index) + (day ? "_day.png" : ".png");
        // The click holds a copy of the key, not the entry, and looks the window up again through
        // the manager, as the list may have changed since the row was built.
        const std::string key = entry.key;
        auto* picture = new ClickPicture(
            ImageMgr::pixmap(name), QString::number(index),
            [key] { MultiWindowManager::GetInstance().EmitToWindow(key, "bringToTop"); }, box);
        picture->setObjectName(QString::fromStdString("windowPicture_" + key));
        picture->setFixedSize(UiScale::size(44, 32));
        row->addWidget(picture);
        windowPictures_.push_back(picture);
    }
    // With the maximum number of windows open there is no plus, and newWindow_ is not set.
    if (windows.mapWindow().size() < static_cast<std::size_t>(MultiWindowManager::kMaxWindows)) {
        auto* plus = new ClickPicture(
            QPixmap(), QStringLiteral("+"), [this] { openNewWindow(); }, box);
        plus->setObjectName("newChartWindow");
        plus->setToolTip(S().newScreen());
        plus->setFixedSize(UiScale::size(32, 32));
        row->addWidget(plus);
        newWindow_ = plus;
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

void LayoutPanel::openNewWindow() {
    // The dialog is placed over the parent, because the panel itself hides before it appears; the
    // panel serves only when it has no parent.
    QWidget* context = parentWidget() ? parentWidget() : this;
    hide();
    GlobalDialogs::ShowExitFullDialog(context).then([](const engine::Result<bool>& left) {
        // A failed dialog or a false answer ends here without a new window. The callback captures
        // nothing from the panel, so it can run after the panel is gone.
        if (!left.ok() || !left.value()) return;
        // The manager's bool is mapped to an empty value because nobody waits for it here; the
        // text names the task.
        engine::leaveUnawaited(MultiWindowManager::GetInstance().CreateWindow().map(
                                   [](bool) { return engine::Unit{}; }),
                               "open a chart window");
    });
}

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
            // Stored under the layout number, not the position in the row, so icon() can find it
            // directly: the second icon of row "3" is 3 + 1 = 4.
            icons_[static_cast<std::size_t>(row.first + i)] = icon;
            line->addWidget(icon);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
    if (listsWindows()) column->addWidget(windowRow());
    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The body is finished by now, window row included, because the frame gets a fixed choice of
    // height that has to match it.
    layout->addWidget(
        createAnimation(singleBg(body, {.bShowTitleLine = false,
                                        .height = listsWindows() ? kHeightWithWindows : kHeight,
                                        .title = S().chart(),
                                        .width = kWidth})));
    initState();
}

// Returns null for a number outside 0 to kLayoutCount - 1, including the -1 that means no hover.
QWidget* LayoutPanel::icon(int layout) const {
    if (layout < 0 || layout >= kLayoutCount) return nullptr;
    return icons_[static_cast<std::size_t>(layout)];
}

void LayoutPanel::setHovered(int layout) {
    hovered_ = layout;
    // All icons are repainted, as both the one left and the one entered change colour. Unfilled
    // slots are skipped.
    for (QWidget* i : icons_)
        if (i) i->update();
}

// The setting is stored before the topic is posted, so listeners that read the layout type on
// hearing it find the new one.
void LayoutPanel::pick(int layout) {
    hovered_ = layout;
    SettingData::GetInstance().setLayoutType(layout);
    post(topics::kSetLayoutType);
    hide();
}

}  // namespace quillon
