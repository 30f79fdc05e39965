#include "app/PCUI/about/kline_color_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/about/panel_parts.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/colour/color_wheel_picker.h"
#include "app/UI/common/controls/base_control.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// One of the three choices: a swatch of the colour beside its label written in it; the
// selected one is highlighted and carries a check mark on its swatch.
class ColorChoice : public QWidget {
  public:
    ColorChoice(QString label, std::function<void()> onTap)
        : label_(std::move(label)), onTap_(std::move(onTap)) {
        setFixedSize(UiScale::size(84, 32));
        setCursor(Qt::PointingHandCursor);
    }
    void show(QColor color, bool selected) {
        color_ = color;
        selected_ = selected;
        update();
    }
    QColor color() const { return color_; }
    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(SkinMgr::highlight());
            painter.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        const int side = UiScale::px(16);
        const QRect swatch(UiScale::px(8), (height() - side) / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawRect(swatch);
        if (selected_) {
            painter.setPen(QPen(Qt::white, 2));
            painter.drawPolyline(QPolygonF({swatch.topLeft() + QPointF(side * 0.2, side * 0.5),
                                            swatch.topLeft() + QPointF(side * 0.45, side * 0.75),
                                            swatch.topLeft() + QPointF(side * 0.8, side * 0.25)}));
        }
        QFont font = this->font();
        font.setPixelSize(UiScale::px(13));
        painter.setFont(font);
        painter.setPen(color_);
        painter.drawText(rect().adjusted(swatch.right() + UiScale::px(6), 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, label_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap_();
    }

  private:
    QString label_;
    std::function<void()> onTap_;
    QColor color_;
    bool selected_ = false;
};

int channelOf(QColor color, int channel) {
    return channel == 0 ? color.red() : channel == 1 ? color.green() : color.blue();
}

}  // namespace

KLineColorPanel::KLineColorPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("klineColorPanel"));
    colors_ = {SkinMgr::KLineRedCustom(), SkinMgr::KLineGreenCustom(), SkinMgr::KLineForecast()};
    build();
    updateData();
    initState();
}

KLineColorPanel* KLineColorPanel::open(QWidget* context) {
    QWidget* window = context->window();
    if (auto* shown = window->findChild<KLineColorPanel*>(QStringLiteral("klineColorPanel"));
        shown && !shown->isHiding())
        return shown;
    auto* panel = new KLineColorPanel;
    panel->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
                BasePopupPanel::kCenter);
    return panel;
}

std::optional<const char*> KLineColorPanel::settingKey(int index, bool inverColor) {
    switch (index) {
        case kRise:
            return inverColor ? "KLineGreen" : "KLineRed";
        case kFall:
            return inverColor ? "KLineRed" : "KLineGreen";
        case kForecast:
            return "KLineForecast";
        default:
            return std::nullopt;
    }
}

QColor KLineColorPanel::getSelColor() const {
    return selected_ >= kRise && selected_ <= kForecast
               ? colors_[static_cast<std::size_t>(selected_)]
               : colors_[kRise];
}

void KLineColorPanel::setSelColor(QColor color, std::optional<int> index, bool isPost) {
    const int i = index.value_or(selected_);
    SettingData& settings = SettingData::GetInstance();
    if (const auto key = settingKey(i, settings.inverColor)) {
        colors_[static_cast<std::size_t>(i)] = color;
        if (i == kRise) SkinMgr::setKLineRedCustom(color);
        if (i == kFall) SkinMgr::setKLineGreenCustom(color);
        if (i == kForecast) SkinMgr::setKLineForecast(color);
        if (SettingItem* item = SettingItem::getSettingItemByKey(*key))
            item->setValue(static_cast<std::int64_t>(color.rgba()));
        LogUtils::i(std::string("colours: ") + *key + " " +
                    color.name(QColor::HexArgb).toStdString());
    }
    if (isPost) post(topics::kChangeColor, color);
    if (isVisible()) post(topics::kChangeSawtooth);
    updateData();
}

void KLineColorPanel::updateData() {
    const QColor color = getSelColor();
    for (int channel = 0; channel < 3; ++channel)
        sliders_[static_cast<std::size_t>(channel)] = channelOf(color, channel);
    refreshControls();
}

void KLineColorPanel::reset() {
    const auto restore = [this](int index, QColor color) {
        setSelColor(color, index, selected_ == index);
    };
    restore(kRise, SkinMgr::KLineRed());
    restore(kFall, SkinMgr::KLineGreen());
    restore(kForecast, QColor::fromRgba(kDefaultForecast));
    updateData();
}

void KLineColorPanel::select(int index) {
    selected_ = index;
    setSelColor(getSelColor());
    updateData();
}

void KLineColorPanel::moveSlider(int channel, int value) {
    sliders_[static_cast<std::size_t>(channel)] = value;
    QColor color = getSelColor();
    if (channel == 0) color.setRed(value);
    if (channel == 1) color.setGreen(value);
    if (channel == 2) color.setBlue(value);
    setSelColor(color);
}

void KLineColorPanel::onWheel(QColor color) {
    setSelColor(color, std::nullopt, false);
}

void KLineColorPanel::refreshControls() {
    for (int i = 0; i < 3; ++i) {
        if (auto* choice = static_cast<ColorChoice*>(choices_[static_cast<std::size_t>(i)]))
            choice->show(colors_[static_cast<std::size_t>(i)], i == selected_);
        const std::size_t c = static_cast<std::size_t>(i);
        if (sliderWidgets_[c]) {
            const QSignalBlocker quiet(sliderWidgets_[c]);
            sliderWidgets_[c]->setValue(sliders_[c]);
            sliderValues_[c]->setText(QString::number(sliders_[c]));
        }
    }
    if (wheel_) wheel_->setColor(getSelColor());
}

void KLineColorPanel::build() {
    const S s;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::margins(16, 12, 16, 16));
    column->setSpacing(UiScale::px(12));

    auto* choices = new QHBoxLayout;
    const QString labels[] = {s.rise(), s.fall(), s.forecast2()};
    const char* names[] = {"colorRise", "colorFall", "colorForecast"};
    for (int i = 0; i < 3; ++i) {
        auto* choice = new ColorChoice(labels[i], [this, i] { select(i); });
        choice->setObjectName(QString::fromLatin1(names[i]));
        choices_[static_cast<std::size_t>(i)] = choice;
        choices->addWidget(choice);
    }
    column->addLayout(choices);

    wheel_ = new ColorWheelPicker(getSelColor(), [this](QColor c) { onWheel(c); });
    wheel_->setObjectName(QStringLiteral("colorWheel"));
    wheel_->setFixedSize(UiScale::size(152, 152));
    column->addWidget(wheel_, 0, Qt::AlignHCenter);

    const QString channels[] = {s.red(), s.green(), s.blue()};
    const char* sliderNames[] = {"sliderRed", "sliderGreen", "sliderBlue"};
    for (int c = 0; c < 3; ++c) {
        auto* row = new QHBoxLayout;
        row->addWidget(panelText(channels[c], 13, SkinMgr::Font()));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QString::fromLatin1(sliderNames[c]));
        slider->setRange(0, 255);
        connect(slider, &QSlider::valueChanged, this, [this, c](int v) { moveSlider(c, v); });
        row->addWidget(slider, 1);
        QLabel* value = panelText({}, 13, SkinMgr::LightFont());
        value->setFixedWidth(UiScale::px(28));
        row->addWidget(value);
        sliderWidgets_[static_cast<std::size_t>(c)] = slider;
        sliderValues_[static_cast<std::size_t>(c)] = value;
        column->addLayout(row);
    }
    auto* resetButton = new QPushButton(s.reset());
    resetButton->setObjectName(QStringLiteral("colorReset"));
    resetButton->setFixedHeight(UiScale::px(32));
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    column->addWidget(resetButton);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* titled = new QWidget;
    auto* titleColumn = new QVBoxLayout(titled);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(UiScale::margins(16, 10, 12, 10));
    title->addWidget(panelText(s.customKlineColor(), 15, SkinMgr::Font(), 500));
    title->addStretch(1);
    auto* close = new PanelTapLabel(QStringLiteral("✕"), [this] { hide(); });
    close->setObjectName(QStringLiteral("colorClose"));
    title->addWidget(close);
    titleColumn->addLayout(title);
    titleColumn->addWidget(panelLine(SkinMgr::Line()));
    titleColumn->addWidget(content);
    titled->setFixedWidth(UiScale::px(kWidth));
    frame->addWidget(BaseControl::singleBg(titled, {.width = kWidth}));
}

}  // namespace quillon
