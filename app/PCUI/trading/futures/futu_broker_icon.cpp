/*
 * Builds the picture widget for a futures broker and keeps the one inside BrokerIconSlot in step
 * with the current account. brokerIcon takes the broker's icon text from FuturesCache and makes
 * either a network picture or an image-pack one from it. BrokerIconSlot::refresh works out a text
 * that stands for the wanted picture and swaps the child widget when that text differs from the
 * one shown. The slot subscribes to nothing, so refresh has to be called from outside after the
 * account or the configuration changes.
 */
#include "app/PCUI/trading/futures/futu_broker_icon.h"

#include <QWidget>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_image.h"

namespace quillon {

bool isRemoteIcon(std::string_view icon) {
    return icon.starts_with("http://") || icon.starts_with("https://");
}

QWidget* brokerIcon(const std::string& brokerId, double size, QWidget* parent) {
    const std::string icon = FuturesCache::GetInstance().getBrokerIcon(brokerId);
    // Captures size by value, so the box can still be made after brokerIcon has returned.
    const auto emptyBox = [size] {
        auto* box = new QWidget;
        box->setFixedSize(UiScale::size(size, size));
        return box;
    };
    MyImage* image = nullptr;
    if (isRemoteIcon(icon)) {
        image = new MyCachedNetworkImage(icon,
                                         {.fit = BoxFit::contain,
                                          .width = size,
                                          .height = size,
                                          .placeholder = emptyBox,
                                          .errorWidget = emptyBox},
                                         parent);
    } else {
        image = MyImage::asset(
            icon,
            {.fit = BoxFit::contain, .width = size, .height = size, .errorBuilder = emptyBox});
        image->setParent(parent);
    }
    image->setObjectName("futuBrokerIcon");
    return image;
}

BrokerIconSlot::BrokerIconSlot(double size, bool simulatedPicture, QWidget* parent)
    : QWidget(parent), size_(size), simulatedPicture_(simulatedPicture) {
    setObjectName("futuBrokerIconSlot");
    setFixedSize(UiScale::size(size, size));
    refresh();
}

void BrokerIconSlot::refresh() {
    const FuturesManager& manager = FuturesManager::GetInstance();
    const bool simulated = simulatedPicture_ && manager.isSimulated;
    // The icon's own text too: a configuration that arrives late brings the real icon.
    const std::string next =
        simulated
            ? std::string(kSimulatedPicture)
            : manager.brokerID + "\n" + FuturesCache::GetInstance().getBrokerIcon(manager.brokerID);
    // icon_ is a QPointer: it is null on the first call and after the child was destroyed
    // elsewhere, and then the picture is built even though the text is unchanged.
    if (icon_ && next == shown_) return;
    shown_ = next;
    // A picture still loading answers into its own widget, which goes later.
    if (icon_) icon_->deleteLater();
    if (simulated) {
        icon_ = MyImage::asset(kSimulatedPicture,
                               {.fit = BoxFit::contain, .width = size_, .height = size_});
        icon_->setParent(this);
    } else {
        icon_ = brokerIcon(manager.brokerID, size_, this);
    }
    icon_->move(0, 0);
    // A child added to a parent that is already visible stays hidden until it is shown.
    icon_->show();
}

}  // namespace quillon
