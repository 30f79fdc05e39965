#pragma once

#include <string>
#include <string_view>

namespace quillon {

// What the futures session does with the error number of a reply header.
struct FuturesErrorReaction {
    enum class Kind {
        success,         // handled as a success, nothing shown
        passwordDialog,  // wrong password: the password-error notice
        lockedDialog,    // the login is locked: the locked notice
        askSettlement,   // the statement is not confirmed: ask its state, show the text
        changePassword,  // the broker demands a new password: open the change page, show the text
        hostDown,        // the exchange's host is not connected: a warning, the overlay stays
        showText,        // the reply's text as an error
    };
    Kind kind = Kind::showText;
    // The reply may be handled as a success.
    bool ok = false;
    bool hideLoading = true;
    // What is shown (empty: nothing).
    std::string text;
};

inline constexpr const char* kFutuServiceErr = "交易所主机未连接";

FuturesErrorReaction futuresErrorReaction(int error, int opcode, std::string_view text);

}  // namespace quillon
