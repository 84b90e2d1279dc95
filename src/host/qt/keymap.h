// Qt key presses as the host-independent key records the terminal translates:
// the virtual key code of the key's position on a US keyboard, the characters
// typed (function and cursor keys as the private-use characters from U+F700),
// and the modifier flags in bits 16..23.
#pragma once

#include <QKeyEvent>
#include <QString>

#include "host/host.h"

// Modifier flag bits of host_KeyEvent and host_MouseEvent.
inline constexpr uint64_t qt_FlagCapsLock = uint64_t{1} << 16;
inline constexpr uint64_t qt_FlagShift = uint64_t{1} << 17;
inline constexpr uint64_t qt_FlagControl = uint64_t{1} << 18;
inline constexpr uint64_t qt_FlagOption = uint64_t{1} << 19;
inline constexpr uint64_t qt_FlagCommand = uint64_t{1} << 20;
inline constexpr uint64_t qt_FlagNumericPad = uint64_t{1} << 21;
inline constexpr uint64_t qt_FlagHelp = uint64_t{1} << 22;
inline constexpr uint64_t qt_FlagFunction = uint64_t{1} << 23;

// What a key press reports; the scan code counts only when nativeScanCodes is
// set (X11 and Wayland report evdev codes + 8).
struct qt_KeyPress {
  int Key = 0;  // Qt::Key
  Qt::KeyboardModifiers Modifiers;
  QString Text;
  quint32 ScanCode = 0;
  bool NativeScanCodes = false;
};

// False for presses the host does not report as key downs (modifier keys alone).
bool qt_TranslateKey(const qt_KeyPress& press, host_KeyEvent& event);
qt_KeyPress qt_KeyPressOf(const QKeyEvent& event);
uint64_t qt_ModifierFlags(Qt::KeyboardModifiers modifiers);
