// The records of the window table: a window, its font, its colours and its
// drawing rectangle, and the relaxed atomic their shared fields are made of.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

// A plain value shared between threads: every read and write is whole, in
// relaxed order, and the record holding it stays copyable.
template <class T>
class t_Relaxed {
 public:
  // Left implicit so that member initialisers such as `= 30` or `= nullptr` in t_Window compile;
  // without a value it holds T{}, which is zero, false or null.
  t_Relaxed(T value = T{}) : value_(value) {}
  // std::atomic itself cannot be copied, so a copy loads the value and starts a new atomic with
  // it; t_Window is copyable only because of this.
  t_Relaxed(const t_Relaxed& other) : value_(other.load()) {}
  t_Relaxed& operator=(const t_Relaxed& other) { store(other.load()); return *this; }
  // There is no atomic read-modify-write here: `x = x + 1` is a load followed by a separate store,
  // so two threads doing it at once can lose a step.
  t_Relaxed& operator=(T value) { store(value); return *this; }
  operator T() const { return load(); }
  T load() const { return value_.load(std::memory_order_relaxed); }
  void store(T value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
};

// Alpha comes first in brace initialisation and takes part in ==, so colours that differ only in
// Alpha are unequal.
struct t_RGBColor {
  uint8_t Alpha = 255, Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const t_RGBColor&, const t_RGBColor&) = default;
};

struct t_Font {
  int64_t HeaderSize = 16;
  std::array<uint8_t, 4> Identifier{'q', 'v', 'f', 'n'};
  int64_t Format = 0;
  int64_t Size = 0;
  uint8_t Start = 0;
  uint8_t End = 0;
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t Reserved = 0;
  std::vector<uint8_t> Data;  // empty: no usable font
};

struct t_Rect {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

// Concurrent reads and writes are covered for the t_Relaxed fields alone; plain ones such as
// DrawingRect, Font and InputString need ordering from outside. A copy is made field by field, so
// one taken during changes can mix old and new values.
struct t_Window {
  t_Relaxed<bool> Initialized = false;
  t_Relaxed<bool> Visible = false;
  t_Relaxed<bool> IgnoreEvents = false;
  t_Relaxed<bool> AutoUpdate = false;
  t_Relaxed<bool> QuickUpdate = false;
  t_Relaxed<bool> ScrollLock = false;
  t_Relaxed<bool> VerticalBlank = true;
  t_Relaxed<int64_t> UpdateStarted = 0;
  t_Relaxed<int64_t> UpdateFinished = 0;
  t_Relaxed<int64_t> UpdateDuration = 0;
  t_Relaxed<int64_t> RefreshRate = 30;
  // Copying the record copies this pointer and View, not what they point to, and destroying the
  // record releases neither.
  t_Relaxed<host_Window*> Window = nullptr;
  t_Relaxed<host_View*> View = nullptr;
  t_Rect DrawingRect;
  int64_t TitleHeight = 0;
  int64_t BorderWidth = 0;
  int64_t BorderHeight = 0;
  t_RGBColor RGBColorBorder;
  t_Relaxed<int64_t> BitDepth = 0;
  t_Relaxed<int64_t> Width = 0;
  t_Relaxed<int64_t> Height = 0;
  t_RGBColor RGBColor;
  int64_t DrawingMode = 0;
  int64_t PositionX = 0;
  int64_t PositionY = 0;
  // The default is -1, not 0, so a test against 0 does not detect an unset start.
  t_Relaxed<int64_t> MemoryStart = -1;
  t_Relaxed<int64_t> MemoryEnd = -1;
  t_Font Font;
  int64_t TextWidth = 0;
  int64_t TextHeight = 0;
  int64_t TextFirstColumn = 0;
  int64_t TextLastColumn = 0;
  int64_t TextFirstLine = 0;
  int64_t TextLastLine = 0;
  int64_t TextHpos = 0;
  int64_t TextVpos = 0;
  uint8_t TextColor = 0;
  bool TextInverse = false;
  int64_t TextDisplayMode = 0;
  int64_t TextCursorLevel = 0;
  t_Relaxed<int64_t> TextRedirectOutput = 1;
  std::u32string InputString;
  bool InputFinished = false;
  int64_t InputMode = 0;
  int64_t InputHpos = 0;
  int64_t InputVpos = 0;
  int64_t InputCursorPos = 0;
  int64_t InputMaxCharacters = 0;
  int64_t LoResOffsetX = 0;
  int64_t LoResOffsetY = 0;
  int64_t LoResMode = 0;
  t_Relaxed<int64_t> TextMemoryStart = -1;
  t_Relaxed<int64_t> TextMemoryEnd = -1;
};
