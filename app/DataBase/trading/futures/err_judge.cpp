#include "app/DataBase/trading/futures/err_judge.h"

#include "app/DataBase/trading/futures/session_opcodes.h"

namespace quillon {

namespace {

FuturesErrorReaction reactionOf(int error, int opcode, std::string_view text) {
    using Kind = FuturesErrorReaction::Kind;
    const std::string shown(text);
    switch (error) {
        case 0:
            return {Kind::success, true, false, {}};
        case 3:
        case -103:
        case -107:
            return {Kind::passwordDialog, false, true, {}};
        case 75:
            return {Kind::lockedDialog, false, true, {}};
        case 42:
            return {Kind::askSettlement, false, true, shown};
        case 140:
            return {Kind::changePassword, false, true, shown};
        case -3:
            // The gateway has the terminal information already.
            if (opcode == futu_session::kUserSystemInfo) return {Kind::success, true, false, {}};
            return {Kind::showText, false, true, shown};
        case -1:
            return {Kind::hostDown, false, false, kFutuServiceErr};
        default:
            return {Kind::showText, false, true, shown};
    }
}

}  // namespace

FuturesErrorReaction futuresErrorReaction(int error, int opcode, std::string_view text) {
    FuturesErrorReaction reaction = reactionOf(error, opcode, text);
    // A refused insert comes back twice, as the reply to the insert and as the error return
    // pushed after it: the reply tells the user once, the return only opens the notice of a
    // missing trading right.
    if (opcode == futu_session::kErrRtnOrderInsert) reaction.text.clear();
    return reaction;
}

}  // namespace quillon
