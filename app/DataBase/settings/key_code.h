#pragma once

#include <Qt>

namespace quillon {

// Key codes of shortcuts: Windows virtual-key codes on every system, plus three codes of our
// own for keys Windows does not tell apart. Stored tables and labels use the same numbers.
namespace key_code {

inline constexpr int kNone = 0;
// A macOS key that has no code here.
inline constexpr int kUnknownMac = -100;
// Display-only code of the table row that stands for Ctrl+1 to Ctrl+9.
inline constexpr int kCtrlDigits = 99999;

inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
inline constexpr int kDigit0 = 48;
inline constexpr int kDigit1 = 49;
inline constexpr int kDigit9 = 57;
inline constexpr int kLetterA = 65;
inline constexpr int kF1 = 112;
inline constexpr int kF11 = 122;
inline constexpr int kLeftShift = 160;
inline constexpr int kRightShift = 161;
inline constexpr int kLeftControl = 162;
inline constexpr int kRightControl = 163;
inline constexpr int kLeftAlt = 164;
// Windows' own code of the right Alt key.
inline constexpr int kRightAltWindows = 165;
inline constexpr int kKeypadAdd = 107;
inline constexpr int kKeypadEnter = 108;
inline constexpr int kKeypadSubtract = 109;
// The main row's "+" (the "=" key, shifted on some layouts) and "-" keys.
inline constexpr int kEqualPlus = 187;
inline constexpr int kMinus = 189;
inline constexpr int kBackspace = 259;
inline constexpr int kRightOption = 346;
// Windows' own code of Backspace.
inline constexpr int kBackspaceWindows = 8;

// Control, Shift and Alt keys themselves, right Alt / AltGr included (they only modify other
// keys).
bool isModifierKey(int code);

// The code of a Qt key as the user typed it. Qt reports a shifted digit as its symbol ("!" for
// Shift+1) and a keypad key as the plain key with the keypad flag; both are undone here so the
// code names the physical key. windowsCodes chooses Windows' own codes for Backspace, keypad
// Enter and right Alt; elsewhere they get the codes 259, 108 and 346. rightSide tells the right
// Shift, Control or Alt key from the left one. A key without a code gives 0.
int fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, bool windowsCodes,
              bool rightSide = false);

// The code whose key has that macOS virtual key code (ANSI layout); kUnknownMac when none.
int fromMacKeyCode(int macKeyCode);
// The macOS virtual key code of a code; -1 when the table has none.
int toMacKeyCode(int code);

}  // namespace key_code
}  // namespace quillon
