/*
 * Lists a chart's indicators in rows, each with a delete button and mostly a settings button,
 * above a footer with the apply-to-all box and the remove-all button. rebuild makes the whole
 * content anew from the manager's list; it runs at construction, after a deletion and, with a
 * short delay, when a settings or indicator change is announced. The button closures hold live
 * references to the indicators, so a tap on a row whose indicator has gone does nothing.
 */
#include "app/UI/Indicator/indicator_add_panel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <set>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/Indicator/indicator_tap_box.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

using indicator_style::groupHeading;
using indicator_style::label;
using indicator_style::px;

constexpr char32_t kSettingGlyph = 58705;
constexpr char32_t kDeleteGlyph = 58684;

QWidget* glyphButton(char32_t glyph, const QString& tip, std::function<void()> onTap) {
    QWidget* button = indicatorGlyphButton(glyph, QSize(px(16), px(16)), std::move(onTap));
    button->setToolTip(tip);
    return button;
}

// A text on the primary background.
QWidget* textButton(const QString& text, std::function<void()> onTap) {
    const QFont font = Font::Font_DefaultSize_NormalWeight().font();
    const QSize size(static_cast<int>(QFontMetricsF(font).horizontalAdvance(text)) + px(24),
                     px(32));
    // The closure keeps its own copy of the text, since it paints after this function has
    // returned. Colours and font are asked for at each paint, while the size stays as measured
    // here.
    return new IndicatorTapBox(
        size,
        [text](QPainter& p, const QRectF& r, bool) {
            p.setPen(Qt::NoPen);
            p.setBrush(SkinMgr::PrimaryBg());
            p.drawRoundedRect(r, 4, 4);
            p.setFont(Font::Font_DefaultSize_NormalWeight().font());
            p.setPen(SkinMgr::Font());
            p.drawText(r, Qt::AlignCenter, text);
        },
        std::move(onTap));
}

}  // namespace

// A null manager is allowed and leads to the no-data view. The layout has to exist before the
// first rebuild, which adds the content to it.
IndicatorAddPanel::IndicatorAddPanel(IndicatorManager* manager, QWidget* parent) : QWidget(parent) {
    if (manager) manager_ = manager->ref();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<IndicatorAddPanel> self(this);
    // Redrawn after the frame that announced the change; a rebuild of the chart's indicators
    // (period, instrument, reconnect) also ends the ones the rows name.
    const auto later = [self] {
        // Tested when the event arrives and again when the delayed call runs, as the panel may be
        // destroyed in between.
        if (self)
            engine::singleShot(0, self.data(), [self] {
                if (self) self->rebuild();
            });
    };
    settingChange_ = observe(topics::kIndicatorSettingChange, later);
    indicatorsChanged_ = observe(topics::kChangeIndicator, later);
    rebuild();
}

void IndicatorAddPanel::rebuild() {
    // The old rows go after the event that asked: it may come from one of their buttons.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // These pointers lead into the old content and would dangle once it is deleted. When there are
    // no indicators the function returns early, so the lists stay empty and the two footer
    // pointers null.
    settings_.clear();
    deletes_.clear();
    removeAll_ = nullptr;
    globalApply_ = nullptr;
    content_ = new QWidget;
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, px(16));
    column->setSpacing(0);
    IndicatorManager* manager = manager_.get();
    noData_ = !manager || manager->vtIndicator.empty();
    if (noData_) {
        column->addWidget(NoDataWidget::noDataUI(), 1, Qt::AlignCenter);
        return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // A heading stands above the first row of its group.
    std::set<IndicatorUIType> headed;
    std::vector<IndicatorBase*> shown;
    for (const auto& indicator : manager->vtIndicator)
        shown.push_back(indicator.get());
    for (IndicatorBase* indicator : shown) {
        // insert reports true just once for a uiType, so a later row of that type adds no second
        // heading. The rows keep the manager's order, which therefore has to hold the types
        // together.
        if (headed.insert(indicator->uiType).second) {
            QLabel* heading =
                label(groupHeading(indicator->uiType), Font::LightFont_SmallSize_NormalWeight());
            heading->setFixedHeight(px(36));
            rows->addWidget(heading);
        }
        auto* row = new QWidget;
        row->setFixedHeight(px(40));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(px(12), 0, 0, 0);
        r->setSpacing(px(4));
        r->addWidget(label(QString::fromStdString(indicator->getTypeName()),
                           Font::Font_DefaultSize_NormalWeight()));
        r->addWidget(label(QString::fromStdString(indicator->getPeriodString2()),
                           Font::LightFont_DefaultSize_NormalWeight()));
        r->addStretch();
        QWidget* setting = nullptr;
        const LiveRef<IndicatorBase> ref = indicator->ref();
        if (indicator->type != IndicatorType::Tdcmp) {
            setting = glyphButton(kSettingGlyph, S().setting(), [this, ref] {
                if (IndicatorBase* live = ref.get()) openIndicatorSettingPage(this, *live);
            });
            r->addWidget(setting);
            r->addSpacing(px(20));
        }
        auto* remove = glyphButton(kDeleteGlyph, S().delete_(), [this, ref] {
            if (IndicatorBase* live = ref.get()) onPressDelete(*live);
        });
        r->addWidget(remove);
        r->addSpacing(px(12));
        // The entry is null for Tdcmp, which gets no settings button. It is stored all the same,
        // so that an index means the same row in both lists.
        settings_.push_back(setting);
        deletes_.push_back(remove);
        rows->addWidget(row);
        QWidget* line = indicator_style::line();
        rows->addWidget(line);
    }
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(px(12), 0, px(12), 0);
    globalApply_ = new RoundCheckBoxAText(
        SettingData::GetInstance().indicatorToAll.get(),
        label(S().messageByName("globalApply"), Font::Font_DefaultSize_NormalWeight()),
        [this](bool) { onToggleGlobalApply(); });
    bottom->addWidget(globalApply_);
    bottom->addStretch();
    removeAll_ = textButton(S().messageByName("indicator_tips_40"), [this] { onPressRemoveAll(); });
    bottom->addWidget(removeAll_);
    column->addLayout(bottom);
}

// With apply-to-all on, the deletion is left to the receivers of the event; otherwise this chart's
// manager removes the indicator. It may be gone after either path, so the reference is not used
// again and rebuild reads the manager's list.
void IndicatorAddPanel::onPressDelete(IndicatorBase& indicator) {
    if (SettingData::GetInstance().indicatorToAll.get())
        post(topics::kIndicatorDelToAll, IndicatorDelToAll{indicator.type, &indicator});
    else if (IndicatorManager* manager = manager_.get())
        manager->removeIndicator(indicator, true);
    rebuild();
}

// Clears this chart's manager in both modes, then announces the removal with a default payload in
// place of a type and an indicator.
void IndicatorAddPanel::onPressRemoveAll() {
    if (IndicatorManager* manager = manager_.get()) manager->removeAllIndicator();
    if (SettingData::GetInstance().indicatorToAll.get())
        post(topics::kIndicatorDelToAll, IndicatorDelToAll{});
    rebuild();
}

// Flips the stored setting; the box's own state is dropped by the closure in rebuild. The two
// agree because the box starts from the stored value, as long as nothing else changes the setting
// in between.
void IndicatorAddPanel::onToggleGlobalApply() {
    post(topics::kIndicatorPanel);
    auto& toAll = SettingData::GetInstance().indicatorToAll;
    toAll.setValue(!toAll.get());
}

// The search goes through all levels below content_, so headings and row labels are both found.
// Without content the list is empty.
QStringList IndicatorAddPanel::shownTexts() const {
    QStringList texts;
    if (!content_) return texts;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts;
}

// Rows count the indicators from 0, without the headings, and row has to be below their number.
// The result is null for a row without a settings button.
QWidget* IndicatorAddPanel::settingButton(int row) const {
    return settings_[static_cast<std::size_t>(row)];
}

// Uses the same row numbers as settingButton; here each row has a button.
QWidget* IndicatorAddPanel::deleteButton(int row) const {
    return deletes_[static_cast<std::size_t>(row)];
}

}  // namespace quillon
