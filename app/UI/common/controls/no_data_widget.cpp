/*
 * Builds the placeholders a list shows when it is empty, loading or cut off from the network, and
 * runs the frame animation used while loading. The placeholders are plain columns of picture, text
 * and button, with pictures and colours taken from the skin at the time they are built. The
 * loading indicator loads its frames up front; after that a looping animation changes one number,
 * and each repaint turns that number into a frame.
 */
#include "app/UI/common/controls/no_data_widget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// Index 0 is the day skin; every other index gets the dark pictures.
bool daySkin() {
    return SkinMgr::s_iSkinIndex() == 0;
}

QLabel* label(const QString& text, const TextStyle& style) {
    QLabel* l = MyTextStyle::label(text, style);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A column centred on its main axis; each item keeps its own size.
QVBoxLayout* centredColumn(QWidget* host) {
    // The opening stretch is only half of the centring. Callers add their items and then a closing
    // stretch of the same weight; without it the items would sit at the bottom.
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    return column;
}

}  // namespace

std::string NoDataWidget::getNullBg() {
    return daySkin() ? "img/addFavLight.png" : "img/addFavDark.png";
}

// The content is created without a parent and handed to the returned container. The object names
// let the parts be found from outside.
MyContainer* NoDataWidget::noDataUI() {
    auto* content = new QWidget;
    QVBoxLayout* column = centredColumn(content);
    auto* picture = MyImage::memory(ImageMgr::getFile(getNullBg()), {.width = 100});
    picture->setObjectName(QStringLiteral("noDataPicture"));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* gap = new MySizedBox({.height = 12});
    gap->setObjectName(QStringLiteral("noDataGap"));
    column->addWidget(gap);
    auto* text = label(S().noData(), MyTextStyle{.color = SkinMgr::LightFont(),
                                                 .fontSize = Font::DEFAULT_FONT_SIZE()}
                                         .resolve());
    text->setObjectName(QStringLiteral("noDataText"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return new MyContainer({.key = QStringLiteral("noDataUI")}, content);
}

// The footer is returned without a parent, so the caller has to place it in a layout or delete it.
// The two states are separate widgets: going from loading to text means building a new footer.
QWidget* LoadBottom::renderBottom(bool loading, const QString& text) {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // While loading, the text is ignored and the spinner is the column's only item.
    if (loading) {
        footer->setObjectName(QStringLiteral("loadBottomSpinner"));
        column->setContentsMargins(0, UiScale::px(15), 0, UiScale::px(15));
        column->addWidget(new LoadingIndicator(footer), 0, Qt::AlignHCenter);
        return footer;
    }
    footer->setObjectName(QStringLiteral("loadBottomText"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The picture depends on an exact match with kNoData. Any other text, even one with an extra
    // space, gets the words alone.
    if (text == QString::fromUtf8(kNoData)) {
        auto* picture = MyImage::memory(ImageMgr::getFile(NoDataWidget::getNullBg()),
                                        {.fit = BoxFit::contain, .width = 100, .height = 82});
        picture->setObjectName(QStringLiteral("loadBottomPicture"));
        column->addWidget(picture, 0, Qt::AlignHCenter);
    }
    // This gap is added with or without the picture, so the words never touch the footer's top
    // edge.
    column->addSpacing(UiScale::px(10));
    auto* words = label(
        text,
        MyTextStyle{.color = SkinMgr::LightFont(), .fontSize = Font::FONT_SIZE_14()}.resolve());
    words->setAlignment(Qt::AlignCenter);
    column->addWidget(words, 0, Qt::AlignHCenter);
    return footer;
}

std::string NoNetworkUI::getDisconnectBg() {
    return daySkin() ? "img/noNet.png" : "img/noNetD.png";
}

// The column lays out this widget directly, so the labels and the button become its children and
// go with it. That is why the button's action can hold `this` and retry_ needs no delete.
NoNetworkUI::NoNetworkUI(std::function<void()> call, QWidget* parent)
    : QWidget(parent), call_(std::move(call)) {
    setObjectName(QStringLiteral("noNetworkUI"));
    QVBoxLayout* column = centredColumn(this);
    auto* picture =
        MyImage::memory(ImageMgr::getFile(getDisconnectBg()), {.width = 100, .scaleSize = false});
    picture->setObjectName(QStringLiteral("noNetworkPicture"));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(label(Own().noNetworkTitle(), Font::LightFont_DefaultSize_NormalWeight()), 0,
                      Qt::AlignHCenter);
    column->addSpacing(20);
    // Enabled without an action too: the button shows and a press does nothing.
    retry_ =
        new MyMaterialButton(label(Own().noNetworkRetry(), Font::White_DefaultSize_NormalWeight()),
                             [this] {
                                 // Calling an empty std::function throws, hence the test before
                                 // the call.
                                 if (call_) call_();
                             },
                             {.color = SkinMgr::Orange(),
                              .textColor = QColor(Qt::white),
                              .minWidth = 100,
                              .height = 34,
                              .shape = roundedRectInkShape(4)});
    retry_->setObjectName(QStringLiteral("noNetworkRetry"));
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// All frames are fetched before the animation starts, so painting only picks from frames_ and
// never waits for a picture to load.
LoadingIndicator::LoadingIndicator(QWidget* parent)
    : QWidget(parent), side_(UiScale::pxF(kFrameSize)) {
    setObjectName(QStringLiteral("loadingIndicator"));
    frames_.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i)
        frames_.push_back(ImageMgr::pixmap(frameName(i)));
    controller_.setDuration(kPeriodMs);
    controller_.setStartValue(0.0);
    controller_.setEndValue(30.0);
    controller_.setEasingCurve(QEasingCurve::Linear);
    // Runs until the indicator goes: each completed run starts again from 0.
    controller_.setLoopCount(-1);
    engine::connectBound(&controller_, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) {
                             // The value is stored before the repaint is requested, since
                             // paintEvent() reads the frame from it.
                             value_ = v.toDouble();
                             update();
                         });
    controller_.start();
}

// Stops the ticks while the members they write to still exist.
LoadingIndicator::~LoadingIndicator() {
    controller_.stop();
}

// Rounds down and wraps: 12.7 gives frame 12, and the end value 30 gives frame 0, the same as the
// start of the next run. The value must not be negative, because the result is used as an index
// into frames_.
int LoadingIndicator::frameFor(double value) {
    return static_cast<int>(std::floor(value)) % 30;
}

std::string LoadingIndicator::frameName(int frame) {
    return "img/loading/loading" + std::to_string(frame) + ".png";
}

// The animation is stopped first, or its next tick would overwrite the value. Nothing here starts
// it again, so isRunning() stays false afterwards.
void LoadingIndicator::setValue(double value) {
    controller_.stop();
    value_ = value;
    update();
}

bool LoadingIndicator::isRunning() const {
    return controller_.state() == QAbstractAnimation::Running;
}

// The layout gets whole pixels while painting keeps the fraction: a side of 52.8 asks for 53.
QSize LoadingIndicator::sizeHint() const {
    const int side = static_cast<int>(std::lround(side_));
    return {side, side};
}

void LoadingIndicator::paintEvent(QPaintEvent*) {
    const QPixmap& frame = frames_[static_cast<std::size_t>(currentFrame())];
    // A frame that could not be loaded paints nothing, and the animation goes on to the next one.
    if (frame.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame is centred when the layout gives more room: with a side of 48 in a width of 100 it
    // starts at x = 26.
    const QRectF box(QPointF(width() - side_, height() - side_) / 2, QSizeF(side_, side_));
    painter.drawPixmap(box, frame, QRectF(frame.rect()));
}

}  // namespace quillon
