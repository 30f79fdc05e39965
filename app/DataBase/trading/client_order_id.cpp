/*
 * Seeds a counter from the clock's second and the window's slot, then hands out consecutive
 * numbers as text.
 */
#include "app/DataBase/trading/client_order_id.h"

#include <QDateTime>

#include "app/packages/multi_window/multi_window.h"

namespace quillon {

ClientOrderId::ClientOrderId() : ClientOrderId(QDateTime::currentMSecsSinceEpoch()) {}

ClientOrderId::ClientOrderId(std::int64_t startMs) {
    const MultiWindow* window = MultiWindow::current();
    const std::int64_t index = window ? window->index() : 0;
    // The second modulo brings a negative index back into range: -1 becomes 63.
    const std::int64_t slot = ((index % kWindowSlots) + kWindowSlots) % kWindowSlots;
    clientOrderID_ = (startMs / 1000 * kWindowSlots + slot) * kBlock;
}

std::string ClientOrderId::next() {
    ++clientOrderID_;
    return std::to_string(clientOrderID_);
}

}  // namespace quillon
