#pragma once

#include <QPointF>
#include <cstdint>

namespace quillon {

// One anchor of a drawing: a bar time and a price. The fractional bar index and the screen
// position are derived from them whenever the chart moves.
struct DrawPoint {
    QPointF pos;
    std::int64_t time = 0;
    double price = 0;
    double kIndex = 0;
    int ordinal = 0;
    bool isPlaced = true;

    void setPos(std::int64_t t, double p) {
        time = t;
        price = p;
    }
    void setPosX(std::int64_t t, double index) {
        time = t;
        kIndex = index;
    }
    void setPosY(double p) { price = p; }
    void resetPosX(double x) { pos.setX(x); }
    void updatePosX(double firstX, double spacing) { pos.setX(firstX + kIndex * spacing); }
    void updataPosY(double scaleY, double bottomOffset, double lowestPrice, double height) {
        pos.setY(height - ((price - lowestPrice) * scaleY + bottomOffset));
    }
};

}  // namespace quillon
