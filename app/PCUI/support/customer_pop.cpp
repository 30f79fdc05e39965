#include "app/PCUI/support/customer_pop.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <chrono>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

QString configText(const char* key) {
    return QString::fromStdString(Config::GetInstance().getString(key));
}

// Runs inside the tap's event, so the window's reminder is the one that shows.
void copyContact(const char* key) {
    QApplication::clipboard()->setText(configText(key));
    GlobalDialogs::ShowInfo(S().messageByName("contactTip12").toStdString());
}

// A row of an image-pack icon `iconHeight` high, a text and a mark at the right.
CalendarBox* contactRow(const std::string& icon, const QString& text, const QString& mark,
                        const char* name, std::function<void()> tap, double iconHeight = 16) {
    auto* row = new CalendarBox(
        [=](QPainter& p, const QRect& r, bool hovered) {
            p.fillRect(r, hovered ? SkinMgr::MinorBg() : SkinMgr::PrimaryBg());
            const double side = UiScale::pxF(12);
            const QPixmap picture = ImageMgr::pixmap(icon);
            const double h = UiScale::pxF(iconHeight);
            const double w = picture.height() > 0 ? picture.width() * h / picture.height() : h;
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawPixmap(QRectF(side, (r.height() - h) / 2, w, h), picture, QRectF(picture.rect()));
            p.setFont(calendarFont(14));
            p.setPen(SkinMgr::Font());
            p.drawText(QRectF(side + w + UiScale::pxF(8), 0, r.width(), r.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
            p.setPen(SkinMgr::LightFont());
            p.setFont(calendarFont(12));
            p.drawText(QRectF(0, 0, r.width() - side, r.height()),
                       Qt::AlignRight | Qt::AlignVCenter, mark);
        },
        [tap = std::move(tap)](const QPoint&, const QPoint&) {
            if (tap) tap();
        });
    row->setObjectName(name);
    row->setFixedHeight(UiScale::px(36));
    return row;
}

}  // namespace

Cooperation::Cooperation(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("supportCooperation");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::px(12), UiScale::px(12), UiScale::px(12), UiScale::px(12));
    column->addWidget(calendarText(Own().supportCooperationWechat(), SkinMgr::Font(), 14));
    auto* note = calendarText(Own().supportCooperationNote(), SkinMgr::LightFont(), 12);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addWidget(contactRow(
        "img/ic_wechat.png", configText("ContactWechat"), S().messageByName("copy"),
        "supportWechat", [] { copyContact("ContactWechat"); }, 24));
    content->setFixedSize(UiScale::px(280), UiScale::px(176));
    card_ = BaseControl::singleBg(content);
    strip_ = new QWidget;
    strip_->setObjectName("supportCooperationStrip");
    strip_->setFixedSize(UiScale::px(262), UiScale::px(36));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->setSpacing(UiScale::px(12));
    layout->addWidget(card_, 0, Qt::AlignBottom);
    // The strip's lower edge stands 5 above the card's.
    auto* stripColumn = new QVBoxLayout;
    stripColumn->setContentsMargins(0, 0, 0, UiScale::px(5));
    stripColumn->addStretch(1);
    stripColumn->addWidget(strip_);
    layout->addLayout(stripColumn);
    setAttribute(Qt::WA_Hover, true);
    initState();
}

Cooperation::~Cooperation() = default;

// Only the card and the strip are the pop-up: the pointer and taps pass through the rest of its
// box to the support panel beneath.
void Cooperation::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    QRegion shape(card_->geometry());
    shape += strip_->geometry();
    setMask(shape);
}

void Cooperation::enterEvent(QEnterEvent* event) {
    BasePopupPanel::enterEvent(event);
    hovered = true;
}

void Cooperation::leaveEvent(QEvent* event) {
    BasePopupPanel::leaveEvent(event);
    hovered = false;
}

void Cooperation::startHoverCheck() {
    if (!hoverCheck_) hoverCheck_ = UiTimers::create(this);
    hoverCheck_->start(std::chrono::seconds(1), true, [this] {
        if (hovered) return;
        hoverCheck_->stop();
        hide();
    });
}

bool Cooperation::hoverCheckRunning() const {
    return hoverCheck_ && hoverCheck_->isActive();
}

CustomerPop::CustomerPop(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("supportPanel");
    auto* content = new QWidget;
    content->setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, UiScale::px(12));
    column->setSpacing(UiScale::px(6));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(UiScale::px(12), 0, UiScale::px(6), 0);
    titleRow->addWidget(calendarText(S().messageByName("support"), SkinMgr::Font(), 18, true));
    titleRow->addStretch(1);
    auto* close = calendarButton(QString::fromUtf8("✕"), SkinMgr::LightFont(), [this] { hide(); });
    close->setObjectName("supportClose");
    close->setFixedSize(UiScale::px(28), UiScale::px(36));
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addWidget(calendarLine());
    const auto placeholder = [] {
        auto* box = new CalendarBox(
            [](QPainter& p, const QRect& r, bool) { p.fillRect(r, SkinMgr::MinorBg()); });
        box->setObjectName("supportQrPlaceholder");
        return box;
    };
    auto* code = new MyCachedNetworkImage(
        Config::GetInstance().getString("WechatQrCode"),
        {.fit = BoxFit::contain, .width = 102, .height = 102, .placeholder = placeholder});
    code->setObjectName("supportQrCode");
    column->addWidget(code, 0, Qt::AlignHCenter);
    auto* tip = calendarText(S().messageByName("contact_Tip4"), SkinMgr::LightFont(), 12);
    tip->setAlignment(Qt::AlignCenter);
    column->addWidget(tip);
    column->addWidget(contactRow("img/icons/Customer04.png", configText("ContactPhone"),
                                 S().messageByName("copy"), "supportPhone",
                                 &CustomerPop::tapPhone));
    column->addWidget(contactRow("img/icons/Customer03.png", configText("ContactQQ"), "›",
                                 "supportQQ", &CustomerPop::tapQQ));
    column->addWidget(contactRow("img/icons/Customer06.png", S().messageByName("contact_Tip6"), "›",
                                 "supportCallback", &CustomerPop::tapCustomer));
    if (TargetPlatform::GetInstance().isDesktop()) {
        CalendarBox* row = contactRow("img/ic_cooperation.png", S().contactTip9(), "›",
                                      "supportCooperationRow", {});
        row->setOnHover([this](bool inside) { hoverCooperation(inside); });
        cooperationRow_ = row;
        column->addWidget(row);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(BaseControl::singleBg(content));
    initState();
}

CustomerPop* CustomerPop::open(QWidget* context) {
    auto* pop = new CustomerPop;
    QWidget* window = context->window();
    pop->show(context, QPointF((window->width() - UiScale::pxF(kWidth)) / 2, UiScale::pxF(80)));
    return pop;
}

void CustomerPop::tapPhone() {
    copyContact("ContactPhone");
}

void CustomerPop::tapQQ() {
    engine::leaveUnawaited(GlobalProcesses::launchURL(Config::GetInstance().getString("QqCode")),
                           "the QQ chat");
}

std::string CustomerPop::callbackBody(const std::string& phone, const std::string& key) {
    return nlohmann::ordered_json{{"phone", phone}, {"key", key}}.dump();
}

void CustomerPop::tapCustomer() {
    const std::optional<std::string>& number = UserInfo::GetInstance().phone;
    if (!number || number->empty()) {
        GlobalDialogs::ShowError(S().messageByName("noInformation").toStdString());
        return;
    }
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("support: no HTTP client for the call-back request");
        return;
    }
    // Each tap is its own request under its own key, even while an earlier one is out.
    const std::string key = GlobalCipher::getRandomKey();
    const std::string phone = GlobalCipher::decryptString(*number, key);
    HttpTransport::Request request{
        .method = HttpTransport::Request::Method::post,
        .url = Config::GetInstance().getString(kServiceKey, kDefaultService) + "/callback",
        .jsonHeaders = true,
        .body = callbackBody(phone, key)};
    http->request(std::move(request)).then([](const engine::Result<HttpTransport::Answer>& reply) {
        if (!reply.ok() || reply->status != 200) return;
        const auto body =
            nlohmann::ordered_json::parse(reply->body.begin(), reply->body.end(), nullptr, false);
        const auto status = body.is_object() ? body.find("status") : body.end();
        if (status != body.end() && status->is_number_integer() && status->get<int>() != 200)
            return;
        LogUtils::i("support: the call-back request was taken");
        GlobalDialogs::ShowInfo(S().messageByName("contact_Tip7").toStdString());
    });
}

void CustomerPop::hoverCooperation(bool inside) {
    if (inside) {
        if (cooperation_ || !cooperationRow_) return;
        const double s = UiScale::factor();
        const QPoint corner = cooperationRow_->mapTo(cooperationRow_->window(), QPoint(0, 0));
        cooperation_ = new Cooperation;
        cooperation_->show(this, QPointF(corner.x() - 307 * s, corner.y() - 135 * s));
        return;
    }
    // Leaving the row: the pop-up goes once the pointer is off it too.
    if (cooperation_) cooperation_->startHoverCheck();
}

}  // namespace quillon
