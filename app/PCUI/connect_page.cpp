#include "app/PCUI/connect_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/overlay_layer.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr const char* kRightsNotice = "Copyright © Quillon. All rights reserved.";

QLabel* footerText(const QString& text, double size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("HanSans"));
    font.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 77); background: transparent;"));
    return label;
}

}  // namespace

ConnectPage::ConnectPage(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("connectPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#connectPage { background: #000000; }"));
    SkinMgr::setSkinIndex(1);

    background_ = new QLabel(this);
    background_->setObjectName(QStringLiteral("connectBg"));
    background_->setAlignment(Qt::AlignCenter);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("connectStatus"));
    QFont statusFont(QStringLiteral("HanSans"));
    statusFont.setPixelSize(std::max(1, static_cast<int>(Font::SMALL_FONT_SIZE() + 0.5)));
    status_->setFont(statusFont);
    status_->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 204); background: transparent;"));
    status_->setAlignment(Qt::AlignCenter);

    footer_ = new QWidget(this);
    auto* row = new QHBoxLayout(footer_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* logo = new QLabel(footer_);
    logo->setObjectName(QStringLiteral("connectLogo"));
    logo->setFixedSize(scaledPx(28), scaledPx(28));
    const QPixmap logoPixmap = GlobalDialogs::loadImage("img/corvelLogo.png");
    if (!logoPixmap.isNull())
        logo->setPixmap(
            logoPixmap.scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(logo);
    row->addSpacing(scaledPx(8));
    row->addWidget(footerText(Own().connectFooter(), Font::DEFAULT_FONT_SIZE(), footer_));
    row->addSpacing(scaledPx(16));
    auto* line = new QWidget(footer_);
    line->setFixedSize(1, scaledPx(28));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 77);"));
    row->addWidget(line);
    row->addSpacing(scaledPx(16));
    Config& config = Config::GetInstance();
    const QString version = QStringLiteral("%1\nQuillon(%2)%3")
                                .arg(QString::fromUtf8(kRightsNotice))
                                .arg(config.getInt("UpdateVersion"))
                                .arg(QString::fromStdString(config.getString("UpdateTime")));
    auto* versionText = footerText(version, Font::SMALL_FONT_SIZE(), footer_);
    versionText->setObjectName(QStringLiteral("connectVersion"));
    row->addWidget(versionText);

    observers_ = {
        observe(topics::kLoginElseWhere, [this] { onLoginElseWhere(); }),
        observe(topics::kFinishSymbolList, [this] { onFinishSymbolList(); }),
        observe(topics::kLoginFail, [this] { onLoginFail(); }),
        observe(topics::kLoginExpire, [this] { onLoginExpire(); }),
        observe(topics::kEnterHomePage,
                [this] {
                    if (services_.symbolListParsed && services_.symbolListParsed()) enterHomePage();
                }),
    };
    tick_ = EventDispatch::GetInstance().listen(events::kUpdateConnectText,
                                                [this] { updateConnectText(); });
    timer.setInterval(kTickMs);
    connect(&timer, &engine::Timer::timeout, this,
            [] { EventDispatch::GetInstance().dispatch(events::kUpdateConnectText); });
    timer.start();
    status_->setText(Own().connectingServer());

    if (!services_.tradeTimeFinished || services_.tradeTimeFinished() < 3) {
        if (services_.startTradeTimeDownloads) services_.startTradeTimeDownloads();
    }
    startLogin();
}

ConnectPage::~ConnectPage() {
    timer.stop();
}

void ConnectPage::startLogin() {
    LogUtils::i("startLogin");
    if (!services_.get) {
        LogUtils::e("connect page: no HTTP client");
        GlobalDialogs::ShowInfo(Own().networkErrorCheck().toStdString(), false);
        return;
    }
    const std::string url = Config::GetInstance().getString("ConfigUrl");
    QPointer<ConnectPage> self(this);
    services_.get(url, [self](std::optional<HttpReply> reply) {
        if (!self) return;
        if (!reply || reply->status != 200) {
            GlobalDialogs::ShowInfo(Own().networkErrorCheck().toStdString(), false);
            return;
        }
        Config::GetInstance().mergeDownloadedText(reply->body);
        const auto account =
            self->services_.loadAccount ? self->services_.loadAccount() : std::nullopt;
        if (!account) {
            if (self->services_.requestFastRegister) self->services_.requestFastRegister();
            return;
        }
        self->loginWith(*account);
    });
}

void ConnectPage::loginWith(const StoredAccount& account) {
    if (!account.token.empty()) {
        if (services_.requestLoginByToken) services_.requestLoginByToken(account.token);
    } else if (services_.requestLogin) {
        services_.requestLogin(account);
    }
}

void ConnectPage::onLoginFail() {
    if (services_.requestFastRegister) services_.requestFastRegister();
}

void ConnectPage::onLoginExpire() {
    const auto visitor = services_.exitAccount ? services_.exitAccount() : std::nullopt;
    if (!visitor) {
        if (services_.requestFastRegister) services_.requestFastRegister();
        return;
    }
    loginWith(*visitor);
}

void ConnectPage::onLoginElseWhere() {
    GlobalDialogs::HideLoading();
    DialogRequest request;
    request.message = Own().loginElsewhere();
    request.strCancel = S().cancel();
    request.strOK = S().ok();
    QPointer<ConnectPage> self(this);
    GlobalDialogs::ShowDialog(this, std::move(request))
        .then([self](const engine::Result<std::optional<bool>>& answer) {
            if (!self) return;
            const bool pushOut = answer.ok() && answer->value_or(false);
            if (self->services_.requestLoginElseWhere)
                self->services_.requestLoginElseWhere(pushOut);
            if (!pushOut && self->services_.requestFastRegister)
                self->services_.requestFastRegister();
        });
}

void ConnectPage::onFinishSymbolList() {
    if (services_.tradeTimeFinished && services_.tradeTimeFinished() > 2) {
        GlobalDialogs::HideLoading();
        enterHomePage();
    }
}

void ConnectPage::enterHomePage() {
    if (entered_) return;
    entered_ = true;
    timer.stop();
    if (services_.enterHomePage) services_.enterHomePage();
}

void ConnectPage::updateConnectText() {
    status_->setText(Own().connectingServer() + QString(dotCount_, QLatin1Char('.')));
    dotCount_ = dotCount_ >= 3 ? 0 : dotCount_ + 1;
    layoutChildren();
}

QString ConnectPage::statusText() const {
    return status_->text();
}

bool ConnectPage::backgroundFitsWidth(QSize screen) {
    return screen.height() > 0 &&
           static_cast<double>(screen.width()) / screen.height() > 1.7777777777777777;
}

void ConnectPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ConnectPage::layoutChildren() {
    background_->setGeometry(rect());
    const QPixmap picture = GlobalDialogs::loadImage("connectBg.jpg");
    if (!picture.isNull()) {
        background_->setPixmap(backgroundFitsWidth(size())
                                   ? picture.scaledToWidth(width(), Qt::SmoothTransformation)
                                   : picture.scaledToHeight(height(), Qt::SmoothTransformation));
    }
    status_->adjustSize();
    status_->move((width() - status_->width()) / 2, height() - scaledPx(100) - status_->height());
    footer_->adjustSize();
    footer_->move((width() - footer_->width()) / 2, height() - scaledPx(40) - footer_->height());
}

}  // namespace quillon
