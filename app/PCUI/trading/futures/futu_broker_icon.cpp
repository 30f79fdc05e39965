#include "app/PCUI/trading/futures/futu_broker_icon.h"

#include <QWidget>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_image.h"

namespace quillon {

bool isRemoteIcon(std::string_view icon) {
    return icon.starts_with("http://") || icon.starts_with("https://");
}

QWidget* brokerIcon(const std::string& brokerId, double size, QWidget* parent) {
    const std::string icon = FuturesCache::GetInstance().getBrokerIcon(brokerId);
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

}  // namespace quillon
