/*
 * Shows an advert as a picture with a close button, sized to the main window. onGetAd() lets only
 * alert adverts through and queues a factory, so the widget is built when the queue asks for it;
 * both kinds of tap end by closing the queue's current dialog.
 */
#include "app/PCUI/shell/alert_ad_dialog.h"

#include <QMouseEvent>
#include <algorithm>

#include "app/DataBase/windows/dialog_mgr.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/pictures/my_image.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// The advert picture: a tap anywhere on it follows the link.
class TappablePicture : public TapWidget {
  public:
    TappablePicture(const std::string& url, double width, std::function<void()> tap,
                    QWidget* parent)
        : TapWidget(std::move(tap), parent) {
        setObjectName("adPicture");
        image_ = new MyCachedNetworkImage(
            url, {.width = width, .cacheManager = QStringLiteral("imageCache")}, this);
        // The image would otherwise take the clicks itself, and the tap handler of the surrounding
        // widget would not run.
        image_->setAttribute(Qt::WA_TransparentForMouseEvents);
        image_->move(0, 0);
        const QSize hint = image_->sizeHint();
        image_->resize(hint);
        // Keeps at least the full width and one pixel of height, even if the image gives no usable
        // size hint.
        resize(hint.expandedTo(QSize(UiScale::px(width), 1)));
    }

  protected:
    void resizeEvent(QResizeEvent*) override { image_->resize(size()); }

  private:
    MyImage* image_ = nullptr;
};

}  // namespace

AlertAdDialog::AlertAdDialog(AdItem item, QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
    setObjectName("alertAdDialog");
    QWidget* context = HomeContext::buildContext();
    const double windowWidth = context ? context->window()->width() : 1280;
    // The width is in window pixels already; the picture widget must not scale it again.
    const double w = pictureWidth(windowWidth) / UiScale::factor();
    picture_ = new TappablePicture(
        item_.image, w, [this] { onPictureTap(); }, this);
    const TapBox::Look look{
        .glyph = kCloseGlyph, .glyphSize = 24, .glyphColor = SkinMgr::LightFont()};
    auto* close = new TapBox(
        {}, look, [this] { onCloseTap(); }, this);
    close->setObjectName("adClose");
    close->setFixedSize(UiScale::size(24, 24));
    close_ = close;
    const QSize size = picture_->size();
    resize(size);
    setFixedSize(size);
    close_->move(size.width() - 12 - close_->width(), 12);
    // Keeps the button above the picture, which covers the whole dialog and would take its taps.
    close_->raise();
}

double AlertAdDialog::pictureWidth(double windowWidth) {
    return std::min(windowWidth * 0.6, kMaxWidth);
}

void AlertAdDialog::onGetAd(const AdItem& item) {
    if (item.place != DisplayType::alert) return;
    DialogMgr::getInstance().showDialogInQueue(kDialogId,
                                               [item] { return new AlertAdDialog(item); });
}

void AlertAdDialog::onPictureTap() {
    // The launcher refuses every scheme but http and https (logged).
    engine::leaveUnawaited(GlobalProcesses::launchURL(item_.url), "launchURL");
    AdData::GetInstance().clickAd(DisplayType::alert);
    // Last, since item_ is still read above and closing may end this dialog.
    DialogMgr::getInstance().closeCurrent(QVariant());
}

void AlertAdDialog::onCloseTap() {
    DialogMgr::getInstance().closeCurrent(QVariant());
}

}  // namespace quillon
