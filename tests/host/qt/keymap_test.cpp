/*
 * Hands hand-made key presses to qt_TranslateKey and compares the host_KeyEvent it fills in. The
 * first test walks a table that pairs a press with the expected key code, characters and modifier
 * flags. The second checks that a modifier key pressed on its own is turned down through the
 * return value. The function is called directly, so no window or event queue takes part.
 */
#include "host/qt/keymap.h"

#include <gtest/gtest.h>

namespace {

// The expected characters are UTF-8 bytes, so a code point is encoded first: 0xF728 becomes the
// three bytes EF 9C A8.
std::string utf8(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

TEST(QtKeyMap, KeysGetTheirUsPositionCharactersAndFlags) {
  struct Case {
    const char* name;
    // Rows with three values leave the scan code and its switch at their defaults. With the switch
    // on, 21 + 8 gives code 16 even though the key is Key_Z; with it off, Key_Z decides and gives
    // 6.
    qt_KeyPress press;
    int code;
    std::string characters;
    uint64_t flags;
  } cases[] = {
      {"a", {Qt::Key_A, Qt::NoModifier, "a"}, 0, "a", 0},
      {"shift A", {Qt::Key_A, Qt::ShiftModifier, "A"}, 0, "A", qt_FlagShift},
      {"colon", {Qt::Key_Colon, Qt::ShiftModifier, ":"}, 41, ":", qt_FlagShift},
      {"backspace is the delete key", {Qt::Key_Backspace, Qt::NoModifier, "\b"}, 51, "\x7f", 0},
      {"forward delete", {Qt::Key_Delete, Qt::NoModifier, "\x7f"}, 117, utf8(0xF728), qt_FlagFunction},
      {"up", {Qt::Key_Up, Qt::NoModifier, ""}, 126, utf8(0xF700), qt_FlagFunction},
      {"F1", {Qt::Key_F1, Qt::NoModifier, ""}, 122, utf8(0xF704), qt_FlagFunction},
      {"F12", {Qt::Key_F12, Qt::NoModifier, ""}, 111, utf8(0xF70F), qt_FlagFunction},
      {"insert is help", {Qt::Key_Insert, Qt::NoModifier, ""}, 114, utf8(0xF746), qt_FlagFunction | qt_FlagHelp},
      {"return", {Qt::Key_Return, Qt::NoModifier, "\r"}, 36, "\r", 0},
      {"keypad enter", {Qt::Key_Enter, Qt::KeypadModifier, "\r"}, 76, "\r", qt_FlagNumericPad},
      {"keypad 8", {Qt::Key_8, Qt::KeypadModifier, "8"}, 91, "8", qt_FlagNumericPad},
      {"digit 8", {Qt::Key_8, Qt::NoModifier, "8"}, 28, "8", 0},
      {"shift tab", {Qt::Key_Backtab, Qt::ShiftModifier, ""}, 48, "\x19", qt_FlagShift},
      {"ctrl S without text", {Qt::Key_S, Qt::ControlModifier, ""}, 1, "\x13", qt_FlagControl},
      {"alt a", {Qt::Key_A, Qt::AltModifier, "a"}, 0, "a", qt_FlagOption},
      {"a key that is not on the table", {Qt::Key_Adiaeresis, Qt::NoModifier, "ä"}, 127, "ä", 0},
      // X11: the position counts, not the layout's letter (Z on a German keyboard).
      {"scan code wins", {Qt::Key_Z, Qt::NoModifier, "z", 21 + 8, true}, 16, "z", 0},
      {"keypad Home without Num Lock", {Qt::Key_Home, Qt::KeypadModifier, "", 71 + 8, true}, 115, utf8(0xF729),
       qt_FlagFunction | qt_FlagNumericPad},
      {"keypad 7 with Num Lock", {Qt::Key_7, Qt::KeypadModifier, "7", 71 + 8, true}, 89, "7", qt_FlagNumericPad},
      {"keypad Enter by scan code", {Qt::Key_Enter, Qt::KeypadModifier, "\r", 96 + 8, true}, 76, "\r",
       qt_FlagNumericPad},
      {"scan code ignored elsewhere", {Qt::Key_Z, Qt::NoModifier, "z", 21 + 8, false}, 6, "z", 0},
  };
  for (const auto& c : cases) {
    host_KeyEvent event;
    // A refused press ends the test here, because the checks below would read an event that was
    // not filled in.
    ASSERT_TRUE(qt_TranslateKey(c.press, event)) << c.name;
    EXPECT_EQ(event.KeyCode, c.code) << c.name;
    EXPECT_EQ(event.Characters, c.characters) << c.name;
    EXPECT_EQ(event.ModifierFlags, c.flags) << c.name;
    // The time differs from run to run, so it is checked just for being set.
    EXPECT_GT(event.Time, 0) << c.name;
  }
}

TEST(QtKeyMap, ModifierKeysAloneAreNoKeyDowns) {
  for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_CapsLock, Qt::Key_AltGr}) {
    host_KeyEvent event;
    EXPECT_FALSE(qt_TranslateKey({key, Qt::NoModifier, ""}, event)) << key;
  }
}

}  // namespace
