/*
 * Builds a picker with one row per chart type beside a description, and applies the picked type to
 * the chart. A row reports the pointer to the panel's onHover(), which swaps the description, and
 * a click to onPick(), which sets the type, posts the topics and hides the panel. The row index
 * serves as KLineType value, as index into the texts and as number in the picture's name, so all
 * of these must keep the same order. The switch in the title flips the stored "chartToAll"
 * setting, which onPick() reads to decide whether the type is also sent to all charts.
 */
#include "app/PCUI/chart/controls/select_chart_type_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/controls/chart_hover_box.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kApplyOn = 0xE535;
constexpr char32_t kApplyOff = 0xE537;

// The order has to match KLineType, because onPick() casts the same index to it. Index 4 takes the
// default branch, as would any number beyond the list.
QString label(int i) {
    switch (i) {
        case 0:
            return S().candlesticks();
        case 1:
            return S().candlesticksHollow();
        case 2:
            return S().line();
        case 3:
            return S().area();
        default:
            return S().bars();
    }
}

// Line and area share one text, as the two candle kinds do.
QString description(int i) {
    if (i <= 1) return S().candlesticksInfo();
    if (i <= 3) return S().areaInfo();
    return S().barsInfo();
}

}  // namespace

// One type: its picture tinted in the font colour and its label, highlighted under the pointer.
class SelectChartTypePanel::Row : public ChartHoverBox {
  public:
    Row(SelectChartTypePanel* panel, int index)
        : ChartHoverBox([panel, index] { panel->onPick(index); }), panel_(panel), index_(index) {
        setObjectName(QStringLiteral("chartTypeRow%1").arg(index));
        setFixedSize(UiScale::size(116, 28));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintHoverBackground(p);
        const double side = UiScale::pxF(16);
        const double left = UiScale::pxF(8);
        QPixmap picture =
            ImageMgr::pixmap("img/chartType/chartType_" + std::to_string(index_) + ".png");
        // A picture that cannot be loaded leaves the row with its label alone.
        if (!picture.isNull()) {
            QPainter tint(&picture);
            // SourceIn keeps the picture's alpha and replaces its colours, so one image file
            // serves all skins. The tint is painted into this local pixmap, and its painter has to
            // end before the pixmap is drawn.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(picture.rect(), SkinMgr::Font());
            tint.end();
            p.drawPixmap(QRectF(left, (height() - side) / 2, side, side), picture,
                         QRectF(picture.rect()));
        }
        const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(style.color);
        // The text starts 8 + 16 + 8 = 32 units in. The rectangle is as wide as the whole row and
        // so runs past its right edge, which does no harm to left-aligned text.
        p.drawText(QRectF(left + side + UiScale::pxF(8), 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft, label(index_));
    }
    void onHover(bool in) override {
        // Leaving a row is ignored, so the last description stays up while the pointer is between
        // rows or over the text.
        if (in) panel_->onHover(index_);
    }

  private:
    SelectChartTypePanel* panel_;
    int index_;
};

// The title's global-apply switch: a check glyph in the accent colour while "chartToAll" is on.
class SelectChartTypePanel::ApplySwitch : public QWidget {
  public:
    explicit ApplySwitch(SelectChartTypePanel* panel) : panel_(panel) {
        setObjectName(QStringLiteral("chartTypeGlobalApply"));
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics metrics(Font::LightFont_DefaultSize_NormalWeight().font());
        // 20 units for the glyph, the same offset at which paintEvent() starts the text, plus the
        // text's width. It is measured once, in the language and font in force at construction.
        setFixedSize(UiScale::px(20) + metrics.horizontalAdvance(S().globalApply()),
                     UiScale::px(20));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The setting is read at each paint and no copy is kept, so whoever changes it only needs
        // to call update().
        const bool on = SettingData::GetInstance().chartToAll.get();
        const double side = UiScale::pxF(16);
        IconGlyphs::paint(p, on ? kApplyOn : kApplyOff,
                          QRectF(0, (height() - side) / 2, side, side),
                          on ? SkinMgr::Orange() : SkinMgr::LightFont());
        const TextStyle& style = Font::LightFont_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(on ? SkinMgr::Font() : style.color);
        p.drawText(QRectF(UiScale::pxF(20), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   S().globalApply());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the switch is ignored, so a press can be called off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            panel_->switchGlobalApply();
    }

  private:
    SelectChartTypePanel* panel_;
};

SelectChartTypePanel::SelectChartTypePanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName(QStringLiteral("selectChartTypePanel"));
    // The texts are fetched once here, so an open panel keeps the language it was built in.
    for (int i = 0; i < kTypeCount; ++i) {
        labels_[static_cast<std::size_t>(i)] = label(i);
        descriptions_[static_cast<std::size_t>(i)] = description(i);
    }
    auto* body = new QWidget;
    auto* line = new QHBoxLayout(body);
    line->setContentsMargins(UiScale::margins(12, 0, 12, 12));
    line->setSpacing(UiScale::px(12));
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    for (int i = 0; i < kTypeCount; ++i) {
        rows_[static_cast<std::size_t>(i)] = new Row(this, i);
        column->addWidget(rows_[static_cast<std::size_t>(i)]);
    }
    column->addStretch(1);
    line->addLayout(column);
    auto* rule = new QWidget;
    rule->setFixedWidth(1);
    rule->setStyleSheet(QStringLiteral("background: %1").arg(SkinMgr::MinorBg().name()));
    line->addWidget(rule);
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("chartTypeDescription"));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
    description_->setFont(style.font());
    description_->setStyleSheet(QStringLiteral("color: %1").arg(style.color.name()));
    // The stretch gives the description all the width that the rows and the one-pixel rule leave
    // over.
    line->addWidget(description_, 1);
    globalApply_ = new ApplySwitch(this);
    // Must come after description_ is created and descriptions_ is filled, as it uses both. The
    // panel opens with the first type's text, whatever type the chart has.
    onHover(0);
    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(createAnimation(singleBg(body, {.height = kHeight,
                                                      .title = S().chartType(),
                                                      .titleWidget = globalApply_,
                                                      .width = kWidth})));
    initState();
}

SelectChartTypePanel::~SelectChartTypePanel() = default;

// Has no range check of its own and relies on onHover() to let only valid indices into shown_.
QString SelectChartTypePanel::descriptionText() const {
    return descriptions_[static_cast<std::size_t>(shown_)];
}

void SelectChartTypePanel::onHover(int index) {
    if (index < 0 || index >= kTypeCount) return;
    shown_ = index;
    description_->setText(descriptionText());
}

void SelectChartTypePanel::onPick(int index) {
    if (index < 0 || index >= kTypeCount) return;
    // The chart is set first, because the topics below lead to readers of its eKLineType: the
    // first carries the value itself, and the second makes the toolbar load the matching icon. Row
    // 2, for example, becomes the KLineType with value 2.
    chart_.setKLineType(static_cast<KLineType>(index));
    if (SettingData::GetInstance().chartToAll.get())
        post(topics::kChartTypeToAll, chart_.eKLineType);
    // Posted with or without global apply, since this chart's type has been set in both cases.
    post(topics::kSetKlineType);
    hide();
}

// Stores the chart's current type in tempKlineType whether the switch goes on or off, and does so
// before chartToAll changes. The panel posts no topic here; for its own part the new value counts
// from the next pick.
void SelectChartTypePanel::switchGlobalApply() {
    SettingData& settings = SettingData::GetInstance();
    const bool value = !settings.chartToAll.get();
    settings.tempKlineType.setValue(static_cast<std::int64_t>(chart_.eKLineType));
    settings.chartToAll.setValue(value);
    // The switch draws straight from the setting, so it needs a repaint to show the new state.
    globalApply_->update();
}

}  // namespace quillon
