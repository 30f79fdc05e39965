#include "app/DataBase/trading/client_order_id.h"

#include <QDateTime>

#include "app/packages/multi_window/multi_window.h"

namespace quillon {

ClientOrderId::ClientOrderId() : ClientOrderId(QDateTime::currentMSecsSinceEpoch()) {}

ClientOrderId::ClientOrderId(std::int64_t startMs) {
    const MultiWindow* window = MultiWindow::current();
    const std::int64_t index = window ? window->index() : 0;
    clientOrderID_ =
        startMs * kWindowSlots + ((index % kWindowSlots) + kWindowSlots) % kWindowSlots;
}

std::string ClientOrderId::next() {
    clientOrderID_ += kWindowSlots;
    return std::to_string(clientOrderID_);
}

}  // namespace quillon
