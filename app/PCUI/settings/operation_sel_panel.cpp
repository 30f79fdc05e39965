/*
 * Lets the user choose between two mouse-wheel modes and stores the choice on OK. The constructor
 * copies the stored scaleType into selected_, which is a draft: a tap on a tile goes through
 * select, which changes the draft and has refresh repaint both tiles. Only confirm writes the
 * draft back, while cancel just hides the panel.
 */
#include "app/PCUI/settings/operation_sel_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

// One option tile: a radio mark and a text, orange while selected.
class ModeTile : public QWidget {
  public:
    // The tile does not select itself. A tap only runs onTap, and its look changes when the panel
    // calls setSelected, which keeps the two tiles exclusive.
    ModeTile(QString text, std::function<void()> onTap)
        : text_(std::move(text)), onTap_(std::move(onTap)) {
        setFixedHeight(UiScale::px(56));
        setCursor(Qt::PointingHandCursor);
    }
    void setSelected(bool selected) {
        selected_ = selected;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = SkinMgr::Orange();
        p.setPen(QPen(selected_ ? accent : SkinMgr::OutLine(), 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the one-pixel outline wholly inside the widget; on the bare
        // rectangle half of the line would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const double r = UiScale::pxF(7);
        const QPointF centre(UiScale::pxF(20), height() / 2.0);
        p.setPen(QPen(selected_ ? accent : SkinMgr::TipFont(), 1.2));
        p.drawEllipse(centre, r, r);
        if (selected_) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            // The dot has 0.55 of the ring's radius, 3.85 against 7 before scaling, which leaves a
            // gap between the two.
            p.drawEllipse(centre, r * 0.55, r * 0.55);
        }
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(selected_ ? accent : SkinMgr::LightFont());
        // The text begins 35 units from the left before scaling: 20 to the centre of the mark, 7
        // for its radius and 8 of space.
        p.drawText(QRectF(centre.x() + r + UiScale::pxF(8), 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
    // Acts on release of the left button; other buttons and an empty callback do nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onTap_) onTap_();
    }

  private:
    QString text_;
    std::function<void()> onTap_;
    bool selected_ = false;
};

}  // namespace

OperationSelPanel::OperationSelPanel()
    : PopupPanel(
          {.isDimissible = true, .settings = QStringLiteral("OperationSelPanel"), .showBg = true}) {
    // Any stored value other than 1 is taken as mode 0, so exactly one tile is marked whatever the
    // setting holds. A stored 5 shows mode 0, and OK would then store 0.
    const std::int64_t mode = SettingData::GetInstance().scaleType.get();
    selected_ = mode == 1 ? 1 : 0;
}

// With no navigator nothing is shown and the setting stays as it is; the log entry is the only
// trace.
void OperationSelPanel::open(QWidget* context) {
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        LogUtils::e("chart: no window to ask the wheel's mode in");
        return;
    }
    LogUtils::i("chart: asking what the wheel does");
    engine::leaveUnawaited(navigator->push(std::make_unique<OperationSelPanel>()), "wheel mode");
}

// Builds the content from the draft, not from the setting, and ignores its argument.
QWidget* OperationSelPanel::singleContainer(QWidget*) {
    auto* show = new QWidget();
    show->setObjectName("operationSelPanel");
    show->setFixedWidth(UiScale::px(364));
    auto* column = new QVBoxLayout(show);
    column->setContentsMargins(UiScale::px(20), UiScale::px(20), UiScale::px(20), UiScale::px(20));
    column->setSpacing(UiScale::px(8));
    column->addWidget(setting_ui::label(S().messageByName("mouseOperation_0"),
                                        Font::Font_BigSize_NormalWeight()));
    QWidget* hint = setting_ui::label(S().messageByName("mouseOperation_1"),
                                      Font::LightFont_DefaultSize_NormalWeight());
    // Relies on setting_ui::label returning a QLabel; the cast does not check it.
    static_cast<QLabel*>(hint)->setWordWrap(true);
    column->addWidget(hint);
    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(UiScale::px(16));
    for (int mode = 0; mode < 2; ++mode) {
        auto* tile =
            new ModeTile(S().messageByName(mode == 0 ? "mouseOperation_2" : "mouseOperation_3"),
                         [this, mode] { select(mode); });
        tile->setObjectName(QStringLiteral("operationMode%1").arg(mode));
        // The index is the mode itself, which refresh relies on when it compares it with
        // selected_.
        tiles_[mode] = tile;
        tiles->addWidget(tile, 1);
    }
    column->addLayout(tiles);
    column->addSpacing(UiScale::px(8));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancelButton =
        new TapBox(S().messageByName("cancel"),
                   {.fill = SkinMgr::MinorBg(), .textColor = QColor(Qt::white), .radius = 4},
                   [this] { cancel(); });
    cancelButton->setObjectName("operationCancel");
    cancelButton->setFixedSize(UiScale::px(80), UiScale::px(38));
    auto* okButton =
        new TapBox(S().messageByName("ok"),
                   {.fill = SkinMgr::LinkFont(), .textColor = QColor(Qt::white), .radius = 4},
                   [this] { confirm(); });
    okButton->setObjectName("operationOk");
    okButton->setFixedSize(UiScale::px(80), UiScale::px(38));
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    column->addLayout(buttons);
    // New tiles start unselected, so without this call neither would show the current mode until
    // the first tap.
    refresh();
    return BaseControl::singleBg(show, {.bShowTitleLine = false});
}

// Maps every number except 1 to 0, the same rule as in the constructor, so selected_ is always a
// valid tile index. Nothing is stored yet.
void OperationSelPanel::select(int mode) {
    selected_ = mode == 1 ? 1 : 0;
    refresh();
}

void OperationSelPanel::refresh() {
    for (int mode = 0; mode < 2; ++mode)
        if (auto* tile = static_cast<ModeTile*>(tiles_[mode])) tile->setSelected(mode == selected_);
}

// Writes the draft even if it equals the stored mode, then closes the panel.
void OperationSelPanel::confirm() {
    LogUtils::i("chart: the wheel mode is now " + std::to_string(selected_));
    // Stored and spread; the change action is not run, as for a choice made before any chart
    // gesture exists.
    SettingData::GetInstance().scaleType.value(static_cast<std::int64_t>(selected_));
    hide();
}

// The draft is dropped with the panel; the next open makes a new one, which reads the stored mode
// again.
void OperationSelPanel::cancel() {
    hide();
}

}  // namespace quillon
