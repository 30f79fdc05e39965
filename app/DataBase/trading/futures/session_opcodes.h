#pragma once

namespace quillon::futu_session {

// The futures channel's opcodes that the account session sends or judges replies of; a reply
// reuses the opcode of its request.
inline constexpr int kUserSystemInfo = 3001;
inline constexpr int kQryQlFutuInfo = 3012;
inline constexpr int kQrySettlementInfoConfirm = 3013;
inline constexpr int kQrySettlementInfo = 3014;
inline constexpr int kSettlementInfoConfirm = 3015;
inline constexpr int kOrderInsert = 3022;
// Pushed after a refused insert's reply, with the same error.
inline constexpr int kErrRtnOrderInsert = 3503;
inline constexpr int kUserLogout = 3511;
inline constexpr int kUserLogin = 3515;
inline constexpr int kApplyAccount = 3525;

}  // namespace quillon::futu_session
