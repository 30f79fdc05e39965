#include "app/PCUI/trading/futures/futu_risk_notify.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {

// A full-width button in the orange of an action while it works, grey before.
class FutuActionButton : public TapWidget {
  public:
    FutuActionButton(QString text, std::function<void()> onTap, QWidget* parent)
        : TapWidget(std::move(onTap), parent), text_(std::move(text)) {}
    void setActive(bool active) {
        active_ = active;
        update();
    }
    bool active() const { return active_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(active_ ? SkinMgr::Orange() : SkinMgr::LightFont());
        painter.drawRoundedRect(rect(), UiScale::px(4), UiScale::px(4));
        painter.setPen(Qt::white);
        painter.setFont(Font::Font_BigSize_NormalWeight().font());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
    bool active_ = false;
};

FutuRiskNotifyPage::FutuRiskNotifyPage(QWidget* parent) : QWidget(parent) {
    setObjectName("futuRiskNotifyPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::margins(24, 24, 24, 16));
    column->setSpacing(UiScale::px(16));
    auto* title = styledLabel(Own().riskNoticeTitle(), Font::Font_BigSize_BoldWeight(), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    view_ = new QPlainTextEdit(this);
    view_->setObjectName("futuRiskText");
    view_->setReadOnly(true);
    view_->setFrameShape(QFrame::NoFrame);
    // The text lies on the notice's own background, painted in full: the window's card colour
    // is translucent and let the login form's close mark show through the text.
    QPalette ground = view_->palette();
    ground.setColor(QPalette::Base, SkinMgr::Panel());
    ground.setColor(QPalette::Window, SkinMgr::Panel());
    view_->setPalette(ground);
    view_->viewport()->setAutoFillBackground(true);
    column->addWidget(view_, 1);
    retry_ = new TapBox(
        Own().riskNoticeRetry(), {.textColor = SkinMgr::LinkFont()},
        [this] {
            tries_ = 0;
            failed_ = false;
            refresh();
            downloadFile();
        },
        this);
    retry_->setObjectName("futuRiskRetry");
    retry_->setFixedHeight(UiScale::px(28));
    column->addWidget(retry_);
    confirm_ = new FutuActionButton(
        Own().riskNoticeConfirm(), [this] { onPress(); }, this);
    confirm_->setObjectName("futuRiskConfirm");
    confirm_->setFixedHeight(UiScale::px(36));
    column->addWidget(confirm_);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkEnd(); });
    connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkEnd(); });
    // A logout of the futures account closes the notice.
    logout_ = observe(topics::kFutuLogout, [self = QPointer<FutuRiskNotifyPage>(this)] {
        GlobalDialogs::HideLoading();
        if (!self) return;
        engine::singleShot(std::chrono::milliseconds(1), self.data(), [self] {
            if (Navigator* navigator = Navigator::of(self); navigator && navigator->canPop())
                navigator->pop();
        });
    });
    refresh();
    downloadFile();
}

void FutuRiskNotifyPage::downloadFile() {
    if (++tries_ > kMaxTries || !text_.empty()) return;
    HttpTransport* http = engine::PortRegistry::current().optional<HttpTransport>();
    const std::string url = Config::GetInstance().getString("futuresServiceProtocol");
    if (!http || url.empty()) return onBody(0, {});
    HttpTransport::Request request;
    request.url = url;
    http->request(std::move(request))
        .then([self = QPointer<FutuRiskNotifyPage>(this)](
                  const engine::Result<HttpTransport::Answer>& r) {
            if (!self) return;
            if (!r.ok()) return self->onBody(0, {});
            self->onBody(r->status, std::string(r->body.begin(), r->body.end()));
        });
}

void FutuRiskNotifyPage::onBody(int status, std::string body) {
    if (status == 200 && !body.empty()) {
        text_ = std::move(body);
        view_->setPlainText(QString::fromStdString(text_));
        view_->verticalScrollBar()->setValue(0);
        refresh();
        // A text that fits without scrolling is read once it is laid out.
        engine::singleShot(std::chrono::milliseconds(0), this, [this] { checkEnd(); });
        return;
    }
    LogUtils::e("download history file faile");
    // A transport failure or the last try: the reader may ask again.
    if (status == 0 || tries_ >= kMaxTries) {
        failed_ = true;
        refresh();
        return;
    }
    downloadFile();
}

void FutuRiskNotifyPage::checkEnd() {
    if (readToEnd_ || text_.empty()) return;
    const QScrollBar* bar = view_->verticalScrollBar();
    if (bar->value() < bar->maximum()) return;
    readToEnd_ = true;
    refresh();
}

void FutuRiskNotifyPage::refresh() {
    retry_->setVisible(failed_);
    confirm_->setActive(readToEnd_);
}

void FutuRiskNotifyPage::onPress() {
    if (!readToEnd_) return;
    FuturesCache::GetInstance().setRiskTips();
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
        navigator->pop(QVariant(true));
}

FutuRiskNotify::FutuRiskNotify() : PopupPanel({.settings = QStringLiteral("FutuRiskNotify")}) {}

QWidget* FutuRiskNotify::singleContainer(QWidget* context) {
    auto* ground = new PanelGround(context);
    auto* layout = new QVBoxLayout(ground);
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = new FutuRiskNotifyPage(ground);
    layout->addWidget(page_);
    const QSize window = context->window() ? context->window()->size() : QSize(688, 830);
    ground->setFixedSize(std::min(window.width() - 60, UiScale::px(628)),
                         std::min(window.height() - 60, UiScale::px(770)));
    return ground;
}

}  // namespace quillon
