#include "app/PCUI/about/about_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/about/panel_parts.h"
#include "app/PCUI/update_dialog.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

constexpr QRgb kAccent = 0xFFFE7241;
// What a line edit keeps between its edge and its text by itself: its frame and its margin.
constexpr int kEditOwnInset = 3;

bool darkSkin() {
    return SkinMgr::s_iSkinIndex() != 0;
}

}  // namespace

// ---- The gesture sequence ----

DebugGestures::DebugGestures(QObject* owner, std::function<void()> unlocked)
    : pause_(UiTimers::create(owner)), unlocked_(std::move(unlocked)) {}

DebugGestures::~DebugGestures() = default;

std::array<int, DebugGestures::kLength> DebugGestures::pattern() {
    const std::string text = Config::GetInstance().getString(kPatternKey, kDefaultPattern);
    std::array<int, kLength> fallback{};
    for (std::size_t i = 0; i < kLength; ++i)
        fallback[i] = kDefaultPattern[i] - '0';
    if (text.size() != kLength) return fallback;
    std::array<int, kLength> read{};
    for (std::size_t i = 0; i < kLength; ++i) {
        if (text[i] < '0' || text[i] > '2') return fallback;
        read[i] = text[i] - '0';
    }
    // A sequence never starts with a pause and only a gesture ends it.
    if (read.front() == kPause || read.back() == kPause) return fallback;
    return read;
}

bool DebugGestures::pauseRunning() const {
    return pauseRunning_;
}

void DebugGestures::record(Gesture gesture) {
    list_.push_back(gesture);
    pause_->stop();
    pauseRunning_ = true;
    pause_->start(kPauseAfter, false, [this] { onPause(); });
    if (list_.size() == kLength) {
        const std::array<int, kLength> unlock = pattern();
        const bool match = std::equal(list_.begin(), list_.end(), unlock.begin());
        list_.clear();
        pause_->stop();
        pauseRunning_ = false;
        if (match && unlocked_) unlocked_();
    } else if (list_.size() > kLength) {
        list_.clear();
    }
}

void DebugGestures::onPause() {
    pauseRunning_ = false;
    list_.push_back(kPause);
}

// ---- The password prompt ----

DebugPwdPage::DebugPwdPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("debugPwdPage"));
    setFixedSize(UiScale::size(280, 180));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, UiScale::px(20), 0, 0);
    column->setSpacing(0);
    title_ = panelText(QString(), 18, SkinMgr::Font(), 500);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_);
    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("debugPassword"));
    input_->setMaxLength(kMaxLength);
    input_->setEchoMode(QLineEdit::Password);
    input_->setFixedHeight(UiScale::px(32));
    // The dots start 8 px in, as in the other input fields; the line edit's frame and own margin
    // already give the first few.
    input_->setTextMargins(UiScale::px(8) - kEditOwnInset, 0, 0, 0);
    auto* field = new QWidget;
    auto* fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(UiScale::margins(24, 20, 24, 20));
    fieldRow->addWidget(input_);
    column->addWidget(field);
    column->addStretch(1);
    column->addWidget(panelLine(SkinMgr::Line()));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    cancel_ = new QPushButton;
    cancel_->setObjectName(QStringLiteral("debugCancel"));
    ok_ = new QPushButton;
    ok_->setObjectName(QStringLiteral("debugConfirm"));
    for (QPushButton* button : {cancel_, ok_}) {
        button->setFlat(true);
        button->setFixedSize(UiScale::size(139, 44));
        // At the scale's size, as the title.
        button->setFont(panelFont(14));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    ok_->setStyleSheet(QStringLiteral("color: #FE7241;"));
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(input_, &QLineEdit::returnPressed, this, [this] { confirm(); });
    setTexts();
    language_ = observe(topics::kSetLanguage, this, [this] { setTexts(); });
}

void DebugPwdPage::setTexts() {
    const S s;
    title_->setText(Own().aboutPasswordPrompt());
    cancel_->setText(s.cancel());
    ok_->setText(s.ok());
}

void DebugPwdPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    input_->setFocus(Qt::PopupFocusReason);
}

void DebugPwdPage::confirm() {
    if (input_->text().isEmpty()) return;
    EasyPopup::pop(this, input_->text());
}

void DebugPwdPage::cancel() {
    EasyPopup::pop(this);
}

// ---- The page ----

AboutPage::AboutPage(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), gestures_(this, [] { toggleEnvironment(); }) {
    setObjectName(QStringLiteral("aboutPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = build();
    layout->addWidget(content_);
    getVersion();
    initState();
}

AboutPage::~AboutPage() = default;

void AboutPage::rebuild() {
    QWidget* next = build();
    if (QWidget* previous = content_) {
        delete layout()->replaceWidget(previous, next);
        // The tap that led here may still be running in the old content.
        previous->hide();
        previous->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    content_ = next;
    BasePageState::rebuild();
}

AboutPage* AboutPage::open(QWidget* context) {
    QWidget* window = context->window();
    if (auto* shown = window->findChild<AboutPage*>(QStringLiteral("aboutPage"));
        shown && !shown->isHiding())
        return shown;
    auto* page = new AboutPage;
    page->show(context, QPointF(window->width() / 2.0, window->height() / 2.0), 0, 0,
               BasePopupPanel::kCenter);
    return page;
}

QString AboutPage::versionText() {
    const Config& config = Config::GetInstance();
    return QString::fromStdString(config.getString("AppVersion")) + ' ' + Own().aboutBits() +
           QStringLiteral(" （") + QString::number(config.getInt("UpdateVersion", 3033)) +
           QStringLiteral("）") +
           QString::fromStdString(config.getString("UpdateTime", "20220223"));
}

void AboutPage::toggleEnvironment() {
    if (UserDefault::GetBoolForKey(kDebugPreference)) {
        UserDefault::SetBoolForKey(kDebugPreference, false);
        LogUtils::i("about: the next start uses the production environment");
        GlobalDialogs::ShowInfo(Own().aboutProductionNextStart().toStdString());
    } else {
        UserDefault::SetBoolForKey(kDebugPreference, true);
        LogUtils::i("about: the next start uses the test environment");
        GlobalDialogs::ShowInfo(Own().aboutTestNextStart().toStdString());
    }
}

void AboutPage::getVersion() {
    QPointer<AboutPage> self(this);
    GlobalStartup::checkVersion([self](const nlohmann::ordered_json& answer) {
        if (!self) return;
        // The answer is whole before the page calls it newer.
        self->updateData_ = answer;
        self->newVersion_ = true;
        LogUtils::i("about: version " + answer.value("updateVersion", std::string()) +
                    " is offered");
        if (self->newMark_) self->newMark_->setVisible(true);
    });
}

void AboutPage::showUpdateDlg() {
    if (!newVersion_) {
        GlobalDialogs::ShowInfo(Own().aboutNoNewVersion().toStdString());
        return;
    }
    // Over the whole window, so the about panel does not hide it.
    QWidget* host = window();
    if (host->findChild<UpdateDialog*>(QStringLiteral("updateDialog"))) return;
    (new UpdateDialog(host, updateData_, false))->raise();
}

void AboutPage::debugTest(bool tap) {
    gestures_.record(tap ? DebugGestures::kTap : DebugGestures::kLongPress);
}

void AboutPage::openPasswordPrompt() {
    QPointer<AboutPage> self(this);
    auto* prompt = new DebugPwdPage;
    EasyPopup::show(this, prompt).then([self](const engine::Result<QVariant>& result) {
        if (!self || !result.ok()) return;
        self->onPassword(result->isValid() ? std::optional<QString>(result->toString())
                                           : std::nullopt);
    });
}

void AboutPage::onPassword(const std::optional<QString>& typed) {
    const QString password =
        QString::fromStdString(Config::GetInstance().getString(kPasswordKey, kDefaultPassword));
    if (typed && !typed->isEmpty() && *typed == password) toggleEnvironment();
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == logo_ && event->type() == QEvent::MouseButtonDblClick) {
        openPasswordPrompt();
        return true;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == version_ && (press || event->type() == QEvent::MouseButtonRelease)) {
        // Only mouse events are read as such: the label gets every other kind too.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (press && mouse->button() == Qt::LeftButton) {
            pressed_.start();
        } else if (!press && mouse->button() == Qt::LeftButton && pressed_.isValid()) {
            debugTest(pressed_.elapsed() < kLongPress.count());
            pressed_.invalidate();
        }
    }
    return BasePopupPanel::eventFilter(watched, event);
}

QWidget* AboutPage::build() {
    const S s;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("aboutContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(UiScale::margins(20, 12, 20, 20));
    column->setSpacing(UiScale::px(10));

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    const QColor icon = SkinMgr::iconDefault();
    auto* close = new MyIconButton(16, 16, Qt::transparent, Qt::transparent, [this] { hide(); },
                                   {.iconD = PopupPanel::kCloseGlyph,
                                    .iconSize = 16,
                                    .iconNomalColor = icon,
                                    .iconHoverColor = icon,
                                    .key = QStringLiteral("aboutClose")});
    top->addWidget(close);
    column->addLayout(top);

    auto* logo = new PanelPicture(54, 54);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setPackImage(darkSkin() ? "img/icons/ic_logoD.png" : "img/icons/ic_logo.png");
    logo->installEventFilter(this);
    logo_ = logo;
    column->addWidget(logo, 0, Qt::AlignHCenter);

    auto* links = new QHBoxLayout;
    links->setSpacing(UiScale::px(8));
    links->addStretch(1);
    const auto link = [&links](const QString& text, const char* name, std::function<void()> tap) {
        auto* label = new PanelTapLabel(text, std::move(tap));
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(panelFont(13));
        label->setStyleSheet(QStringLiteral("color: #FE7241;"));
        links->addWidget(label);
        return label;
    };
    const auto bar = [&links] {
        QWidget* line = panelLine(QColor::fromRgba(kAccent), true);
        line->setFixedHeight(UiScale::px(10));
        links->addWidget(line, 0, Qt::AlignVCenter);
    };
    link(s.lookProtocal(), "aboutPrivacy", [] {
        engine::leaveUnawaited(
            GlobalProcesses::launchURL(Config::GetInstance().getString("Privacy")),
            "the privacy policy");
    });
    bar();
    link(s.lookService(), "aboutService", [] {
        engine::leaveUnawaited(
            GlobalProcesses::launchURL(Config::GetInstance().getString("Service")),
            "the user agreement");
    });
    bar();
    QLabel* check = link(s.versionCheck(), "aboutVersionCheck", [this] { showUpdateDlg(); });
    links->addStretch(1);
    column->addLayout(links);
    // The "new" mark stands just after the version-check text, which is as long as its language
    // and the scale make it; the link keeps room for both.
    auto* mark = new PanelPicture(32, 12, check);
    mark->setObjectName(QStringLiteral("aboutNewMark"));
    mark->setPackImage("img/new.png");
    const int textEnd = check->fontMetrics().horizontalAdvance(check->text());
    mark->move(textEnd + UiScale::px(4), UiScale::px(2));
    mark->setVisible(newVersion_);
    newMark_ = mark;
    check->setMinimumWidth(mark->geometry().right() + 1);

    version_ = panelText(versionText(), 12, SkinMgr::LightFont());
    version_->setObjectName(QStringLiteral("aboutVersion"));
    version_->setAlignment(Qt::AlignCenter);
    version_->installEventFilter(this);
    column->addWidget(version_);

    column->addWidget(panelText(s.aboutUs(), 15, SkinMgr::Font(), 500));
    QLabel* about = panelText(s.aboutContent(), 12, SkinMgr::LightFont());
    about->setWordWrap(true);
    column->addWidget(about);
    column->addWidget(panelText(s.contactUs(), 15, SkinMgr::Font(), 500));
    auto* contactRow = new QHBoxLayout;
    QLabel* contact = panelText(s.contact(), 12, SkinMgr::LightFont());
    contact->setObjectName(QStringLiteral("aboutContact"));
    contact->setWordWrap(true);
    contact->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contact->setMaximumHeight(UiScale::px(130));
    contact->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contactRow->addWidget(contact, 1);
    auto* download = new QVBoxLayout;
    auto* picture = new PanelPicture(96, 96);
    picture->setObjectName(QStringLiteral("aboutDownload"));
    picture->setAddress(Config::GetInstance().getString("downloadApp"));
    download->addWidget(picture, 0, Qt::AlignHCenter);
    QLabel* caption = panelText(s.downloadApp(), 12, SkinMgr::LightFont());
    caption->setObjectName(QStringLiteral("aboutDownloadCaption"));
    download->addWidget(caption, 0, Qt::AlignHCenter);
    contactRow->addLayout(download);
    column->addLayout(contactRow);
    QLabel* footer = panelText(s.aboutText(), 12, SkinMgr::TipFont());
    footer->setWordWrap(true);
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);

    content->setFixedWidth(UiScale::px(kWidth));
    // The wrapped texts take the height they need at this width, which their size hints, made
    // for another width, may not give: the code's caption would then be laid over the code.
    content->setMinimumHeight(column->totalHeightForWidth(content->width()));
    return BaseControl::singleBg(content, {.width = kWidth});
}

}  // namespace quillon
