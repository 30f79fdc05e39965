#pragma once

namespace quillon {

// The sort service's keys; the position is the number sent as "type". `none` is never sent.
enum class SortType { price, percent, futuTurnover, prevSettlement, curOpen, volume, none };
// The number sent as "reverse": down 0, up 1. `none` is never sent.
enum class SortDirection { down, up, none };

// The sort of one key: none, then down on the first click, up on the second, none again.
struct QuoteSortState {
    explicit QuoteSortState(SortType type = SortType::none) : eSortType(type) {}

    void setNextState() {
        if (bDown) {
            bDown = false;
            bUp = true;
            eDirection = SortDirection::up;
        } else if (bUp) {
            reset();
        } else {
            bDown = true;
            eDirection = SortDirection::down;
        }
    }
    void reset() {
        bUp = false;
        bDown = false;
        eDirection = SortDirection::none;
    }

    bool bUp = false;
    bool bDown = false;
    SortType eSortType;
    SortDirection eDirection = SortDirection::none;
};

}  // namespace quillon
