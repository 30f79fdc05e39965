#include "app/UI/Indicator/indicator_add_panel.h"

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
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/click_tracker.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr char32_t kSettingGlyph = 58705;
constexpr char32_t kDeleteGlyph = 58684;

int px(double v) {
    return static_cast<int>(std::lround(v * GlobalStartup::sGlobalScale()));
}

QLabel* label(const QString& text, const TextStyle& style) {
    auto* l = new QLabel(text);
    l->setFont(style.font());
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, style.color);
    l->setPalette(palette);
    return l;
}

// An icon that taps on a release inside it after a press.
class GlyphButton : public QWidget {
  public:
    GlyphButton(char32_t glyph, const QString& tip, std::function<void()> onTap)
        : onTap_(std::move(onTap)) {
        auto* icon = new MyIcon(glyph, SkinMgr::LightFont(), 16, this);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->adjustSize();
        setFixedSize(icon->size());
        setToolTip(tip);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override { click_.press(e); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (click_.release(e, rect()) && onTap_) onTap_();
    }

  private:
    std::function<void()> onTap_;
    ClickTracker click_;
};

// The catalogue's group headings.
QString headingOf(IndicatorUIType group) {
    switch (group) {
        case IndicatorUIType::IndicatorUIType_Enjoy:
            return S().messageByName("indicator_tips_2");
        case IndicatorUIType::IndicatorUIType_Main:
            return S().messageByName("indicator_tips_0");
        case IndicatorUIType::IndicatorUIType_Vice:
            break;
    }
    return S().messageByName("indicator_tips_1");
}

// A text on the primary background that taps on a release inside it after a press.
class TextButton : public QWidget {
  public:
    TextButton(const QString& text, std::function<void()> onTap)
        : text_(text), onTap_(std::move(onTap)) {
        const QFont font = Font::Font_DefaultSize_NormalWeight().font();
        setFixedSize(static_cast<int>(QFontMetricsF(font).horizontalAdvance(text)) + px(24),
                     px(32));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::PrimaryBg());
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(SkinMgr::Font());
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
    void mousePressEvent(QMouseEvent* e) override { click_.press(e); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (click_.release(e, rect()) && onTap_) onTap_();
    }

  private:
    QString text_;
    std::function<void()> onTap_;
    ClickTracker click_;
};

}  // namespace

IndicatorAddPanel::IndicatorAddPanel(IndicatorManager* manager, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<IndicatorAddPanel> self(this);
    settingChange_ = observe(topics::kIndicatorSettingChange, [self] {
        // Redrawn after the frame that announced the change.
        if (self)
            engine::singleShot(0, self.data(), [self] {
                if (self) self->rebuild();
            });
    });
    rebuild();
}

void IndicatorAddPanel::rebuild() {
    // The old rows go after the event that asked: it may come from one of their buttons.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    settings_.clear();
    deletes_.clear();
    removeAll_ = nullptr;
    globalApply_ = nullptr;
    content_ = new QWidget;
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, px(16));
    column->setSpacing(0);
    noData_ = !manager_ || manager_->vtIndicator.empty();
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
    for (const auto& indicator : manager_->vtIndicator)
        shown.push_back(indicator.get());
    for (IndicatorBase* indicator : shown) {
        if (headed.insert(indicator->uiType).second) {
            QLabel* heading =
                label(headingOf(indicator->uiType), Font::LightFont_SmallSize_NormalWeight());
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
        if (indicator->type != IndicatorType::Tdcmp) {
            setting = new GlyphButton(kSettingGlyph, QStringLiteral("设置"), [this, indicator] {
                openIndicatorSettingPage(this, *indicator);
            });
            r->addWidget(setting);
            r->addSpacing(px(20));
        }
        auto* remove = new GlyphButton(kDeleteGlyph, QStringLiteral("刪除"),
                                       [this, indicator] { onPressDelete(*indicator); });
        r->addWidget(remove);
        r->addSpacing(px(12));
        settings_.push_back(setting);
        deletes_.push_back(remove);
        rows->addWidget(row);
        auto* line = new QWidget;
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, SkinMgr::Line());
        line->setPalette(palette);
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
    removeAll_ =
        new TextButton(S().messageByName("indicator_tips_40"), [this] { onPressRemoveAll(); });
    bottom->addWidget(removeAll_);
    column->addLayout(bottom);
}

void IndicatorAddPanel::onPressDelete(IndicatorBase& indicator) {
    if (SettingData::GetInstance().indicatorToAll.get())
        post(topics::kIndicatorDelToAll, &indicator);
    else if (manager_)
        manager_->removeIndicator(indicator, true);
    rebuild();
}

void IndicatorAddPanel::onPressRemoveAll() {
    if (manager_) manager_->removeAllIndicator();
    if (SettingData::GetInstance().indicatorToAll.get())
        post(topics::kIndicatorDelToAll, static_cast<IndicatorBase*>(nullptr));
    rebuild();
}

void IndicatorAddPanel::onToggleGlobalApply() {
    post(topics::kIndicatorPanel);
    auto& toAll = SettingData::GetInstance().indicatorToAll;
    toAll.setValue(!toAll.get());
}

QStringList IndicatorAddPanel::shownTexts() const {
    QStringList texts;
    if (!content_) return texts;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts;
}

QWidget* IndicatorAddPanel::settingButton(int row) const {
    return settings_[static_cast<std::size_t>(row)];
}

QWidget* IndicatorAddPanel::deleteButton(int row) const {
    return deletes_[static_cast<std::size_t>(row)];
}

}  // namespace quillon
