#include "app/PCUI/trading/futures/futu_password_err.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr char32_t kWrongGlyph = 58799;
constexpr char32_t kLockedGlyph = 58682;
constexpr QRgb kLockedRed = 0xFFD94C58;

void show(FutuPasswordNotice* notice, QWidget* context) {
    QWidget* window = context ? context->window() : nullptr;
    if (window)
        notice->show(window, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
                     BasePopupPanel::kCenter);
    // Without a window's overlay to float in, nobody would own it.
    if (!notice->isFloating()) delete notice;
}

}  // namespace

FutuPasswordNotice::FutuPasswordNotice(Kind kind, QString body, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), kind_(kind), body_(std::move(body)) {
    setObjectName(kind == Kind::wrongPassword ? "futuPasswordErr" : "futuPassword2Err");
    const bool wrong = kind == Kind::wrongPassword;
    auto* content = new QWidget;
    content->setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::margins(20, 18, 20, 20));
    column->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(UiScale::px(8));
    auto* icon =
        new TapBox({},
                   {.glyph = wrong ? kWrongGlyph : kLockedGlyph,
                    .glyphSize = 24,
                    .glyphColor = wrong ? SkinMgr::LinkFont() : QColor::fromRgba(kLockedRed)},
                   {}, content);
    icon->setFixedSize(UiScale::size(24, 24));
    heading->addWidget(icon);
    heading->addWidget(styledLabel(wrong ? S().futupswerr_0() : S().futupswerr_3(),
                                   Font::Font_BigSize_NormalWeight(), content));
    heading->addStretch(1);
    column->addLayout(heading);
    column->addSpacing(UiScale::px(8));
    auto* text = styledLabel(body_, Font::LightFont_DefaultSize_NormalWeight(), content);
    text->setObjectName("futuPasswordErrBody");
    text->setWordWrap(true);
    // Wrapped at its own width, and as high as the wrapped text.
    const int textWidth = UiScale::px(kWidth - 40 - 32);
    text->setFixedWidth(textWidth);
    text->setMinimumHeight(text->heightForWidth(textWidth));
    column->addWidget(text, 0, Qt::AlignRight);
    column->addSpacing(UiScale::px(40));
    auto* ok = new TapBox(
        S().daraDedovTips_3(),
        {.fill = SkinMgr::LinkFont(), .textColor = QColor(Qt::white), .radius = 4, .fontSize = 14},
        [this] { hide(); }, content);
    ok->setObjectName("futuPasswordErrOk");
    ok->setMinimumSize(UiScale::size(80, 38));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BaseControl::singleBg(content, {.bShowTitleLine = false}));
    initState();
    // A login that succeeds ends what the notice says.
    addNotify(topics::kDaraDedovSuccess, [this] { hide(); });
}

QString FutuPasswordNotice::passwordErrBody(const std::string& limit, const std::string& contact) {
    return S().futupswerr_1() + QString::fromStdString(limit) + S().futupswerr_4() +
           QString::fromStdString(contact);
}

QString FutuPasswordNotice::lockedBody(const std::string& contact) {
    return S().futupswerr_2() + QString::fromStdString(contact);
}

void showFutuPasswordErr(QWidget* context, const std::string& limit, const std::string& contact) {
    show(new FutuPasswordNotice(FutuPasswordNotice::Kind::wrongPassword,
                                FutuPasswordNotice::passwordErrBody(limit, contact)),
         context);
}

void showFutuPassword2Err(QWidget* context, const std::string& contact) {
    show(new FutuPasswordNotice(FutuPasswordNotice::Kind::locked,
                                FutuPasswordNotice::lockedBody(contact)),
         context);
}

}  // namespace quillon
