#include "app/PCUI/update_dialog.h"

#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/DataBase/windows/update_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"

namespace quillon {

// The download's share, orange on light grey.
class UpdateProgressBar : public QWidget {
  public:
    explicit UpdateProgressBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("updateProgress"));
        setFixedHeight(scaledPx(4));
    }
    void setValue(double value) {
        value_ = std::clamp(value, 0.0, 1.0);
        QWidget::update();
    }
    double value() const { return value_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        painter.setBrush(QColor::fromRgba(0xFFE4E7ED));
        painter.drawRoundedRect(rect(), radius, radius);
        QRectF done = rect();
        done.setWidth(width() * value_);
        painter.setBrush(SkinMgr::Orange());
        painter.drawRoundedRect(done, radius, radius);
    }

  private:
    double value_ = 0;
};

namespace {

constexpr double kWidth = 372;
constexpr char32_t kCloseIcon = 58681;
constexpr char32_t kListIcon = 58767;

QString argb(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// A glyph of the application's icon font, or a plain stand-in where that font is missing.
QLabel* iconLabel(QWidget* parent, char32_t codePoint, const QString& fallback, double size) {
    auto* label = new QLabel(parent);
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("MyTTF"))) {
        font = QFont(QStringLiteral("MyTTF"));
        label->setText(QString::fromUcs4(&codePoint, 1));
    } else {
        label->setText(fallback);
    }
    font.setPixelSize(static_cast<int>(size));
    label->setFont(font);
    return label;
}

// The picture of the image pack; an empty band of that size where the pack lacks it.
QLabel* picture(QWidget* parent, const std::string& name, int width, int height,
                const QColor& fill) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromStdString(name));
    label->setFixedHeight(height);
    if (width > 0) label->setFixedWidth(width);
    const QPixmap pixmap = GlobalDialogs::loadImage(name);
    if (!pixmap.isNull()) {
        // Stretched over the whole label, whatever size the pack's picture has.
        label->setScaledContents(true);
        label->setPixmap(pixmap);
    } else {
        label->setStyleSheet(QStringLiteral("background: %1;").arg(argb(fill)));
    }
    return label;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget* host, nlohmann::ordered_json data, bool downloaded,
                           Closed closed)
    : OverlayLayer(host),
      data_(std::move(data)),
      bDownloaded_(downloaded),
      closedCallback_(std::move(closed)) {
    setObjectName(QStringLiteral("updateDialog"));
    setFocusPolicy(Qt::StrongFocus);
    if (data_.is_object()) {
        const auto textOf = [this](const char* key) {
            const auto it = data_.find(key);
            return it != data_.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        updateVersion_ = textOf("updateVersion");
        strUpdateUrl_ = textOf("strUpdateUrl");
        if (const auto it = data_.find("vtUpdateMsg"); it != data_.end() && it->is_array())
            for (const auto& line : *it)
                if (line.is_string()) vtUpdateMsg_.push_back(line.get<std::string>());
    } else {
        LogUtils::e("UpdateDialog: the version answer is not an object");
    }
    updateObserver_ = observe(topics::kUpdateComplete, this, [this] { update(); });
    build();
    rebuild();
    place();
    show();
    raise();
    setFocus();
    // The package check answers after the dialog is shown, as a file check would.
    engine::singleShot(0, this, [this] { checkPackage(); });
}

UpdateDialog::~UpdateDialog() {}

QWidget* UpdateDialog::progressBar() const {
    return progress_;
}

void UpdateDialog::build() {
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("updatePanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#updatePanel { background: %1; border-radius: %2px; }")
                              .arg(argb(SkinMgr::Panel()))
                              .arg(scaledPx(8)));
    auto* shadow = new QGraphicsDropShadowEffect(panel_);
    shadow->setColor(SkinMgr::shadowB());
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(SkinMgr::shadowBBlurRadius());
    panel_->setGraphicsEffect(shadow);
    panel_->setFixedWidth(scaledPx(kWidth));

    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 0, 0, scaledPx(24));
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, scaledPx(8), scaledPx(8), 0);
    top->addStretch(1);
    close_ = new QPushButton(panel_);
    close_->setObjectName(QStringLiteral("updateClose"));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFixedSize(scaledPx(20), scaledPx(20));
    {
        QLabel* glyph = iconLabel(close_, kCloseIcon, QStringLiteral("✕"), Font::FONT_SIZE_14());
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setGeometry(0, 0, close_->width(), close_->height());
        glyph->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(argb(SkinMgr::iconDefault())));
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    close_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    connect(close_, &QPushButton::clicked, this, [this] { closeDialog(); });
    top->addWidget(close_);
    column->addLayout(top);

    column->addWidget(picture(panel_, "img/updateBg1.png", scaledPx(kWidth), scaledPx(64),
                              QColor::fromRgba(0x33FE7241)));

    title_ = new QLabel(panel_);
    title_->setObjectName(QStringLiteral("updateTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont(Font::DEFAULT_FONT_NAME());
    titleFont.setPixelSize(static_cast<int>(Font::FONT_SIZE_20()));
    titleFont.setWeight(static_cast<QFont::Weight>(Font::BOLD()));
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(argb(SkinMgr::Font())));
    title_->setText(QStringLiteral("澜策(") + text(updateVersion_) + QStringLiteral(")"));
    column->addWidget(title_);

    band_ =
        picture(panel_, SkinMgr::s_iSkinIndex() != 0 ? "img/updateBg2D.png" : "img/updateBg2.png",
                scaledPx(kWidth), scaledPx(24), QColor::fromRgba(0x1AFE7241));
    column->addWidget(band_);

    main_ = new QPushButton(panel_);
    main_->setObjectName(QStringLiteral("updateMain"));
    main_->setFixedSize(scaledPx(184), scaledPx(36));
    main_->setFont(Font::Font_BigSize_NormalWeight().font());
    connect(main_, &QPushButton::clicked, this, [this] {
        if (bEnable_) operation();
    });
    column->addSpacing(scaledPx(16));
    column->addWidget(main_, 0, Qt::AlignHCenter);
    column->addSpacing(scaledPx(20));

    // What the button could not do is said under it, where the user looks; the address can be
    // copied from it.
    notice_ = new QLabel(panel_);
    notice_->setObjectName(QStringLiteral("updateNotice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice_->setFixedWidth(scaledPx(324));
    notice_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    notice_->setStyleSheet(QStringLiteral("color: %1;").arg(argb(SkinMgr::Orange())));
    notice_->hide();
    column->addWidget(notice_, 0, Qt::AlignHCenter);
    noticeGap_ = new QWidget(panel_);
    noticeGap_->setFixedHeight(scaledPx(16));
    noticeGap_->hide();
    column->addWidget(noticeGap_);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(scaledPx(24), 0, scaledPx(24), 0);
    heading->setSpacing(scaledPx(6));
    QLabel* icon = iconLabel(panel_, kListIcon, QStringLiteral("●"), Font::SMALL_FONT_SIZE());
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(argb(SkinMgr::Orange())));
    heading->addWidget(icon);
    auto* headingText = new QLabel(Own().updateNotesHeading(), panel_);
    headingText->setFont(Font::Font_DefaultSize_BoldWeight().font());
    headingText->setStyleSheet(QStringLiteral("color: %1;").arg(argb(SkinMgr::Font())));
    heading->addWidget(headingText, 1);
    column->addLayout(heading);
    column->addSpacing(scaledPx(8));

    auto* scroll = new QScrollArea(panel_);
    scroll->setObjectName(QStringLiteral("updateLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(scaledPx(324));
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* lines = new QWidget;
    auto* linesColumn = new QVBoxLayout(lines);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(scaledPx(4));
    const TextStyle& lineStyle = Font::LightFont_DefaultSize_NormalWeight();
    for (const std::string& line : vtUpdateMsg_) {
        auto* label = new QLabel(text(line), lines);
        label->setWordWrap(true);
        label->setFont(lineStyle.font());
        label->setStyleSheet(QStringLiteral("color: %1;").arg(argb(lineStyle.color)));
        linesColumn->addWidget(label);
    }
    linesColumn->addStretch(1);
    scroll->setWidget(lines);
    lines->adjustSize();
    scroll->setFixedHeight(std::min(lines->sizeHint().height(), scaledPx(200)));
    column->addWidget(scroll, 0, Qt::AlignHCenter);

    progress_ = new UpdateProgressBar(panel_);
    progress_->setFixedWidth(scaledPx(324));
    column->addSpacing(scaledPx(12));
    column->addWidget(progress_, 0, Qt::AlignHCenter);
}

void UpdateDialog::rebuild() {
    if (!main_) return;
    main_->setText(bDownloaded_ ? Own().updateInstallNow() : Own().updateNow());
    main_->setEnabled(bEnable_);
    main_->setCursor(bEnable_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QColor fill = bEnable_ ? SkinMgr::Orange() : SkinMgr::MinorBg();
    const QColor ink = bEnable_ ? QColor(Qt::white) : SkinMgr::DisableFont();
    main_->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
            .arg(argb(fill), argb(ink))
            .arg(scaledPx(4)));
    progress_->setValue(fProgress_);
    progress_->setVisible(fProgress_ != 0);
    place();
}

void UpdateDialog::place() {
    if (!panel_) return;
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void UpdateDialog::showNotice(const std::string& message) {
    notice_->setText(text(message));
    notice_->show();
    noticeGap_->show();
    place();
}

void UpdateDialog::checkPackage() {
    bEnable_ = true;
    // A package left by an older build is no offer to install where none can run.
    bDownloaded_ = UpdateManager::canInstall() &&
                   UpdateManager::isDownloaded(UpdateManager::windowsPackagePath(updateVersion_));
    rebuild();
}

void UpdateDialog::operation() {
    UpdateManager& manager = UpdateManager::getInstance();
    // Where no package of the offer can run, nothing is downloaded: the user is told where the
    // new version is.
    if (!UpdateManager::canInstall()) {
        showNotice(UpdateManager::noInstallerText());
        return;
    }
    if (!TargetPlatform::GetInstance().isMacOS()) {
        const std::string path = UpdateManager::windowsPackagePath(updateVersion_);
        if (bDownloaded_) {
            // A package that failed verification is gone: offer the download again.
            if (!manager.install(path)) {
                bDownloaded_ = false;
                rebuild();
            }
            return;
        }
        bEnable_ = false;
        rebuild();
        startDownload(path);
        return;
    }
    if (bDownloaded_)
        manager.unpack();
    else
        startDownload(UpdateManager::macPackagePath());
    bEnable_ = false;
    rebuild();
}

void UpdateDialog::startDownload(const std::string& path) {
    QPointer<UpdateDialog> self(this);
    UpdateManager::getInstance()
        .downloadFile(strUpdateUrl_, path,
                      [self](std::int64_t received, std::int64_t total) {
                          if (!self || self->closed_ || total <= 0) return;
                          self->fProgress_ =
                              static_cast<double>(received) / static_cast<double>(total);
                          self->rebuild();
                      })
        .then([self](const engine::Result<bool>& result) {
            // The button stays inactive: the dialog offers no retry until it is reopened.
            if (self && !self->closed_ && !(result.ok() && result.value()))
                GlobalDialogs::ShowError(S().unableWriteFile().toStdString());
        });
}

void UpdateDialog::update() {
    if (closed_) return;
    bDownloaded_ = true;
    operation();
}

void UpdateDialog::closeDialog() {
    if (closed_) return;
    closed_ = true;
    UpdateManager& manager = UpdateManager::getInstance();
    manager.cancel();
    manager.reset();
    updateObserver_.cancel();
    hide();
    deleteLater();
    if (closedCallback_) closedCallback_();
}

void UpdateDialog::mousePressEvent(QMouseEvent* event) {
    // The barrier holds the window; only the close button ends the dialog.
    event->accept();
}

void UpdateDialog::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

}  // namespace quillon
