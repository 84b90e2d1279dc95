#include "host/qt/keymap.h"

#include <QGuiApplication>

#include "host/inbound.h"

namespace {

// Keys that type no character of their own: their position code, the private
// character the terminal expects, and whether they count as function keys.
struct SpecialKey {
  int Key;
  int Code;
  char32_t Character;
  bool Function;
};

constexpr SpecialKey special_keys[] = {
    {Qt::Key_Up, 126, 0xF700, true},       {Qt::Key_Down, 125, 0xF701, true},
    {Qt::Key_Left, 123, 0xF702, true},     {Qt::Key_Right, 124, 0xF703, true},
    {Qt::Key_Insert, 114, 0xF746, true},   {Qt::Key_Help, 114, 0xF746, true},
    {Qt::Key_Delete, 117, 0xF728, true},   {Qt::Key_Home, 115, 0xF729, true},
    {Qt::Key_End, 119, 0xF72B, true},      {Qt::Key_PageUp, 116, 0xF72C, true},
    {Qt::Key_PageDown, 121, 0xF72D, true}, {Qt::Key_Backspace, 51, 0x7F, false},
    {Qt::Key_Return, 36, 0x0D, false},     {Qt::Key_Enter, 76, 0x0D, false},
    {Qt::Key_Escape, 53, 0x1B, false},     {Qt::Key_Tab, 48, 0x09, false},
    {Qt::Key_Backtab, 48, 0x19, false},    {Qt::Key_Clear, 71, 0x1B, false},
};

// Function keys F1..F20 at their US-keyboard positions; their characters run on from U+F704.
constexpr int function_codes[20] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                    103, 111, 105, 107, 113, 106, 64, 79, 80, 90};

// Position codes of evdev key codes 0..127 (-1: no such key).
constexpr int evdev_codes[128] = {
    -1, 53, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24, 51, 48,   // 0..15
    12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33, 30, 36, 59, 0, 1,     // 16..31
    2, 3, 5, 4, 38, 40, 37, 41, 39, 50, 56, 42, 6, 7, 8, 9,           // 32..47
    11, 45, 46, 43, 47, 44, 60, 67, 58, 49, 57, 122, 120, 99, 118, 96,  // 48..63
    97, 98, 100, 101, 109, 71, -1, 89, 91, 92, 78, 86, 87, 88, 69, 83,  // 64..79
    84, 85, 82, 65, -1, -1, 10, 103, 111, -1, -1, -1, -1, -1, -1, -1,   // 80..95
    76, 62, 75, -1, 61, -1, 115, 126, 116, 123, 124, 119, 125, 121, 114, 117,  // 96..111
    -1, -1, -1, -1, -1, 81, -1, -1, -1, -1, -1, -1, -1, 55, 54, -1,    // 112..127
};

// US-keyboard positions of the keys that type characters, for platforms that
// report no scan codes.
struct CharacterKey {
  int Key;
  int Code;
};
constexpr CharacterKey character_keys[] = {
    {Qt::Key_A, 0},  {Qt::Key_S, 1},  {Qt::Key_D, 2},  {Qt::Key_F, 3},  {Qt::Key_H, 4},  {Qt::Key_G, 5},
    {Qt::Key_Z, 6},  {Qt::Key_X, 7},  {Qt::Key_C, 8},  {Qt::Key_V, 9},  {Qt::Key_B, 11}, {Qt::Key_Q, 12},
    {Qt::Key_W, 13}, {Qt::Key_E, 14}, {Qt::Key_R, 15}, {Qt::Key_Y, 16}, {Qt::Key_T, 17}, {Qt::Key_1, 18},
    {Qt::Key_2, 19}, {Qt::Key_3, 20}, {Qt::Key_4, 21}, {Qt::Key_6, 22}, {Qt::Key_5, 23}, {Qt::Key_Equal, 24},
    {Qt::Key_9, 25}, {Qt::Key_7, 26}, {Qt::Key_Minus, 27}, {Qt::Key_8, 28}, {Qt::Key_0, 29},
    {Qt::Key_BracketRight, 30}, {Qt::Key_O, 31}, {Qt::Key_U, 32}, {Qt::Key_BracketLeft, 33}, {Qt::Key_I, 34},
    {Qt::Key_P, 35}, {Qt::Key_L, 37}, {Qt::Key_J, 38}, {Qt::Key_Apostrophe, 39}, {Qt::Key_K, 40},
    {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42}, {Qt::Key_Comma, 43}, {Qt::Key_Slash, 44},
    {Qt::Key_N, 45}, {Qt::Key_M, 46}, {Qt::Key_Period, 47}, {Qt::Key_Space, 49}, {Qt::Key_QuoteLeft, 50},
    // Shifted characters sit on the key of their unshifted partner.
    {Qt::Key_Exclam, 18}, {Qt::Key_At, 19}, {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 21},
    {Qt::Key_Percent, 23}, {Qt::Key_AsciiCircum, 22}, {Qt::Key_Ampersand, 26}, {Qt::Key_Asterisk, 28},
    {Qt::Key_ParenLeft, 25}, {Qt::Key_ParenRight, 29}, {Qt::Key_Underscore, 27}, {Qt::Key_Plus, 24},
    {Qt::Key_BraceLeft, 33}, {Qt::Key_BraceRight, 30}, {Qt::Key_Bar, 42}, {Qt::Key_Colon, 41},
    {Qt::Key_QuoteDbl, 39}, {Qt::Key_Less, 43}, {Qt::Key_Greater, 47}, {Qt::Key_Question, 44},
    {Qt::Key_AsciiTilde, 50},
};

// The numeric keypad, reported with the keypad modifier.
constexpr CharacterKey keypad_keys[] = {
    {Qt::Key_0, 82}, {Qt::Key_1, 83}, {Qt::Key_2, 84}, {Qt::Key_3, 85}, {Qt::Key_4, 86},
    {Qt::Key_5, 87}, {Qt::Key_6, 88}, {Qt::Key_7, 89}, {Qt::Key_8, 91}, {Qt::Key_9, 92},
    {Qt::Key_Period, 65}, {Qt::Key_Comma, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},
    {Qt::Key_Slash, 75}, {Qt::Key_Minus, 78}, {Qt::Key_Equal, 81}, {Qt::Key_Enter, 76},
    {Qt::Key_Clear, 71},
};

bool modifier_key(int key) {
  switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta: case Qt::Key_Alt: case Qt::Key_AltGr:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock: case Qt::Key_Super_L:
    case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R: case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

int code_from_key(int key, bool keypad) {
  if (keypad)
    for (const auto& k : keypad_keys)
      if (k.Key == key) return k.Code;
  for (const auto& k : special_keys)
    if (k.Key == key) return k.Code;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F20) return function_codes[key - Qt::Key_F1];
  for (const auto& k : character_keys)
    if (k.Key == key) return k.Code;
  return 127;  // no row in the key table: the character alone decides
}

}  // namespace

uint64_t qt_ModifierFlags(Qt::KeyboardModifiers modifiers) {
  uint64_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= qt_FlagShift;
  if (modifiers & Qt::ControlModifier) flags |= qt_FlagControl;
  // AltGr types the extra characters on Linux, as Option does on the original keyboards.
  if (modifiers & (Qt::AltModifier | Qt::GroupSwitchModifier)) flags |= qt_FlagOption;
  if (modifiers & Qt::MetaModifier) flags |= qt_FlagCommand;
  if (modifiers & Qt::KeypadModifier) flags |= qt_FlagNumericPad;
  return flags;
}

qt_KeyPress qt_KeyPressOf(const QKeyEvent& event) {
  static const bool native = QGuiApplication::platformName() == "xcb" ||
                             QGuiApplication::platformName().startsWith("wayland");
  return {event.key(), event.modifiers(), event.text(), event.nativeScanCode(), native};
}

bool qt_TranslateKey(const qt_KeyPress& press, host_KeyEvent& event) {
  if (modifier_key(press.Key)) return false;
  bool keypad = press.Modifiers & Qt::KeypadModifier;
  int code = -1;
  // Editing and cursor keys count by what they do, wherever they sit: the keypad's
  // Home (without Num Lock) is Home, not keypad 7.
  for (const auto& k : special_keys)
    if (k.Key == press.Key && press.Key != Qt::Key_Enter && press.Key != Qt::Key_Clear) code = k.Code;
  if (code < 0 && press.NativeScanCodes && press.ScanCode >= 8 && press.ScanCode - 8 < 128)
    code = evdev_codes[press.ScanCode - 8];
  if (code < 0) code = code_from_key(press.Key, keypad);

  uint64_t flags = qt_ModifierFlags(press.Modifiers);
  QString characters = press.Text;
  for (const auto& k : special_keys)
    if (k.Key == press.Key) {
      characters = QString::fromUcs4(&k.Character, 1);
      if (k.Function) flags |= qt_FlagFunction;
    }
  if (press.Key >= Qt::Key_F1 && press.Key <= Qt::Key_F35) {
    char32_t c = 0xF704 + char32_t(press.Key - Qt::Key_F1);
    characters = QString::fromUcs4(&c, 1);
    flags |= qt_FlagFunction;
  }
  if (press.Key == Qt::Key_Help || press.Key == Qt::Key_Insert) flags |= qt_FlagHelp;
  // Control with a letter or one of @[\]^_ types the control character, whatever
  // text the platform reported for it.
  if ((press.Modifiers & Qt::ControlModifier) && press.Key >= Qt::Key_At && press.Key <= Qt::Key_Underscore) {
    char32_t c = char32_t(press.Key - Qt::Key_At);
    characters = QString::fromUcs4(&c, 1);
  }
  event.KeyCode = code;
  event.Characters = characters.toStdString();
  event.ModifierFlags = flags;
  event.Time = t_AbsoluteTime();
  return true;
}
