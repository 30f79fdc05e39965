/*
 * Translates keys between three numberings: Qt keys, the shortcut codes of the header, and macOS
 * virtual key codes. fromQtKey goes one way only, by arithmetic for digits, letters and function
 * keys, by a switch for keys that depend on the side or the system, and by table for the rest.
 * fromMacKeyCode and toMacKeyCode search one shared table in opposite directions. Nothing here
 * keeps state, and each lookup has its own value for "not found".
 */
#include "app/DataBase/settings/key_code.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillon::key_code {

namespace {

// Several Qt keys may share one code, as ";" and ":" both give 186, so these rows cannot be read
// backwards to a single Qt key.
struct QtKeyRow {
    int qtKey;
    int code;
};

// Keys whose code is the same on every system and needs no modifier to find.
constexpr std::array kQtKeys{
    QtKeyRow{Qt::Key_Tab, kTab},
    QtKeyRow{Qt::Key_Backtab, kTab},
    QtKeyRow{Qt::Key_Clear, 12},
    QtKeyRow{Qt::Key_Return, kEnter},
    QtKeyRow{Qt::Key_Pause, 19},
    QtKeyRow{Qt::Key_CapsLock, 20},
    QtKeyRow{Qt::Key_Escape, kEscape},
    QtKeyRow{Qt::Key_Space, kSpace},
    QtKeyRow{Qt::Key_PageUp, 33},
    QtKeyRow{Qt::Key_PageDown, 34},
    QtKeyRow{Qt::Key_End, 35},
    QtKeyRow{Qt::Key_Home, 36},
    QtKeyRow{Qt::Key_Left, kLeft},
    QtKeyRow{Qt::Key_Up, kUp},
    QtKeyRow{Qt::Key_Right, kRight},
    QtKeyRow{Qt::Key_Down, kDown},
    QtKeyRow{Qt::Key_Print, 44},
    QtKeyRow{Qt::Key_Insert, 45},
    QtKeyRow{Qt::Key_Delete, kDelete},
    QtKeyRow{Qt::Key_Help, 47},
    QtKeyRow{Qt::Key_Menu, 93},
    QtKeyRow{Qt::Key_NumLock, 144},
    QtKeyRow{Qt::Key_ScrollLock, 145},
    // The punctuation keys of the US layout, plain and shifted.
    QtKeyRow{Qt::Key_Semicolon, 186},
    QtKeyRow{Qt::Key_Colon, 186},
    QtKeyRow{Qt::Key_Equal, 187},
    QtKeyRow{Qt::Key_Plus, 187},
    QtKeyRow{Qt::Key_Comma, 188},
    QtKeyRow{Qt::Key_Less, 188},
    QtKeyRow{Qt::Key_Minus, 189},
    QtKeyRow{Qt::Key_Underscore, 189},
    QtKeyRow{Qt::Key_Period, 190},
    QtKeyRow{Qt::Key_Greater, 190},
    QtKeyRow{Qt::Key_Slash, 191},
    QtKeyRow{Qt::Key_Question, 191},
    QtKeyRow{Qt::Key_QuoteLeft, 192},
    QtKeyRow{Qt::Key_AsciiTilde, 192},
    QtKeyRow{Qt::Key_BracketLeft, 219},
    QtKeyRow{Qt::Key_BraceLeft, 219},
    QtKeyRow{Qt::Key_Backslash, 220},
    QtKeyRow{Qt::Key_Bar, 220},
    QtKeyRow{Qt::Key_BracketRight, 221},
    QtKeyRow{Qt::Key_BraceRight, 221},
    QtKeyRow{Qt::Key_Apostrophe, 222},
    QtKeyRow{Qt::Key_QuoteDbl, 222},
    // Shifted digits of the US layout.
    QtKeyRow{Qt::Key_Exclam, 49},
    QtKeyRow{Qt::Key_At, 50},
    QtKeyRow{Qt::Key_NumberSign, 51},
    QtKeyRow{Qt::Key_Dollar, 52},
    QtKeyRow{Qt::Key_Percent, 53},
    QtKeyRow{Qt::Key_AsciiCircum, 54},
    QtKeyRow{Qt::Key_Ampersand, 55},
    QtKeyRow{Qt::Key_Asterisk, 56},
    QtKeyRow{Qt::Key_ParenLeft, 57},
    QtKeyRow{Qt::Key_ParenRight, 48},
};

// Keys of the numeric keypad (Qt sets the keypad flag on them).
constexpr std::array kKeypadKeys{
    QtKeyRow{Qt::Key_Asterisk, 106}, QtKeyRow{Qt::Key_Plus, 107},  QtKeyRow{Qt::Key_Minus, 109},
    QtKeyRow{Qt::Key_Period, 110},   QtKeyRow{Qt::Key_Comma, 110}, QtKeyRow{Qt::Key_Slash, 111},
};

// The first matching row wins. A miss gives kNone, which is 0, so a caller can test the result
// directly in a condition; no row may therefore use 0 as its code.
template <std::size_t N>
int find(const std::array<QtKeyRow, N>& rows, int qtKey) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const QtKeyRow& r) { return r.qtKey == qtKey; });
    return it == rows.end() ? kNone : it->code;
}

// Each code and each macOS key code stands in one row only, which makes the two searches exact
// inverses for the listed keys. A new row has to keep that, or the first match would hide the
// second.
struct MacKeyRow {
    int code;
    int macKeyCode;
};

// macOS virtual key codes of the ANSI layout.
constexpr std::array kMacKeys{
    MacKeyRow{65, 0x00},           MacKeyRow{66, 0x0B},           MacKeyRow{67, 0x08},
    MacKeyRow{68, 0x02},           MacKeyRow{69, 0x0E},           MacKeyRow{70, 0x03},
    MacKeyRow{71, 0x05},           MacKeyRow{72, 0x04},           MacKeyRow{73, 0x22},
    MacKeyRow{74, 0x26},           MacKeyRow{75, 0x28},           MacKeyRow{76, 0x25},
    MacKeyRow{77, 0x2E},           MacKeyRow{78, 0x2D},           MacKeyRow{79, 0x1F},
    MacKeyRow{80, 0x23},           MacKeyRow{81, 0x0C},           MacKeyRow{82, 0x0F},
    MacKeyRow{83, 0x01},           MacKeyRow{84, 0x11},           MacKeyRow{85, 0x20},
    MacKeyRow{86, 0x09},           MacKeyRow{87, 0x0D},           MacKeyRow{88, 0x07},
    MacKeyRow{89, 0x10},           MacKeyRow{90, 0x06},           MacKeyRow{48, 0x1D},
    MacKeyRow{49, 0x12},           MacKeyRow{50, 0x13},           MacKeyRow{51, 0x14},
    MacKeyRow{52, 0x15},           MacKeyRow{53, 0x17},           MacKeyRow{54, 0x16},
    MacKeyRow{55, 0x1A},           MacKeyRow{56, 0x1C},           MacKeyRow{57, 0x19},
    MacKeyRow{kEnter, 0x24},       MacKeyRow{kTab, 0x30},         MacKeyRow{kSpace, 0x31},
    MacKeyRow{112, 0x7A},          MacKeyRow{113, 0x78},          MacKeyRow{114, 0x63},
    MacKeyRow{115, 0x76},          MacKeyRow{116, 0x60},          MacKeyRow{117, 0x61},
    MacKeyRow{118, 0x62},          MacKeyRow{119, 0x64},          MacKeyRow{120, 0x65},
    MacKeyRow{121, 0x6D},          MacKeyRow{122, 0x67},          MacKeyRow{123, 0x6F},
    MacKeyRow{kLeft, 0x7B},        MacKeyRow{kRight, 0x7C},       MacKeyRow{kDown, 0x7D},
    MacKeyRow{kUp, 0x7E},          MacKeyRow{96, 0x52},           MacKeyRow{97, 0x53},
    MacKeyRow{98, 0x54},           MacKeyRow{99, 0x55},           MacKeyRow{100, 0x56},
    MacKeyRow{101, 0x57},          MacKeyRow{102, 0x58},          MacKeyRow{103, 0x59},
    MacKeyRow{104, 0x5B},          MacKeyRow{105, 0x5C},          MacKeyRow{111, 0x4B},
    MacKeyRow{106, 0x43},          MacKeyRow{109, 0x4E},          MacKeyRow{107, 0x45},
    MacKeyRow{kKeypadEnter, 0x4C}, MacKeyRow{kLeftControl, 0x3B}, MacKeyRow{kRightControl, 0x3E},
    MacKeyRow{kLeftShift, 0x38},   MacKeyRow{kRightShift, 0x3C},  MacKeyRow{kLeftAlt, 0x3A},
    MacKeyRow{kRightOption, 0x3D}, MacKeyRow{kBackspace, 0x33},   MacKeyRow{kDelete, 0x75},
    MacKeyRow{kEscape, 0x35},
};

}  // namespace

// The left and right Shift, Control and Alt codes run without a gap from 160 to 165. The right
// Option code, 346, lies outside that run and needs its own test.
bool isModifierKey(int code) {
    return (code >= kLeftShift && code <= kRightAltWindows) || code == kRightOption;
}

// The order of the tests matters: the keypad comes first, since its keys carry the same Qt values
// as the main keys and differ only by the flag.
int fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, bool windowsCodes, bool rightSide) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        // Keypad digits start at 96, so keypad 7 gives 103, while the 7 of the main row gives 55
        // further down.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
        // With the flag "*" gives 106; without it the general table takes it for Shift+8 and gives
        // 56. Keypad keys that are not in this table, such as Enter, go on to the tests below.
        if (const int code = find(kKeypadKeys, qtKey)) return code;
    }
    // Qt numbers digits and capital letters by their character codes, 48 to 57 and 65 to 90, which
    // are the Windows codes too, so they pass through unchanged.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // Both numberings run without gaps over this range: F5 gives 112 + 4 = 116 and F24 gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return kF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return windowsCodes ? kBackspaceWindows : kBackspace;
        // Qt's Key_Enter is the keypad's key; the main one is Key_Return and gets 13 from the
        // table. With Windows codes the two end up the same.
        case Qt::Key_Enter:
            return windowsCodes ? kEnter : kKeypadEnter;
        case Qt::Key_Shift:
            return rightSide ? kRightShift : kLeftShift;
        case Qt::Key_Control:
            return rightSide ? kRightControl : kLeftControl;
        case Qt::Key_Alt:
            // A right Alt falls through to the AltGr case and shares its code. AltGr itself counts
            // as the right key whatever rightSide says.
            if (!rightSide) return kLeftAlt;
            [[fallthrough]];
        case Qt::Key_AltGr:
            return windowsCodes ? kRightAltWindows : kRightOption;
        default:
            return find(kQtKeys, qtKey);
    }
}

// A miss gives -100 and not 0, so an unlisted macOS key can be told from kNone.
int fromMacKeyCode(int macKeyCode) {
    const auto it = std::find_if(kMacKeys.begin(), kMacKeys.end(),
                                 [&](const MacKeyRow& r) { return r.macKeyCode == macKeyCode; });
    return it == kMacKeys.end() ? kUnknownMac : it->code;
}

// The A key has macOS key code 0, so toMacKeyCode(65) is 0 and a miss has to be -1. The table
// lists Backspace as 259 and right Option as 346; the Windows forms 8 and 165 give -1, and so do
// punctuation codes such as 186.
int toMacKeyCode(int code) {
    const auto it = std::find_if(kMacKeys.begin(), kMacKeys.end(),
                                 [&](const MacKeyRow& r) { return r.code == code; });
    return it == kMacKeys.end() ? -1 : it->macKeyCode;
}

}  // namespace quillon::key_code
