// What the graphics instructions need of a screen: window 0's registers, its
// text cells, its low-resolution cells and its picture. The processor only
// declares it; the terminal offers an implementation (t_GraphicsUnit), which
// start-up installs. Without one every graphics instruction raises GPU
// Exception, as it does before window 0 is initialised.
#pragma once

#include <cstdint>

enum class cpu68_GraphicsShape { Plot, Line, Rect, FilledRect, Oval, FilledOval };

struct cpu68_GraphicsUnit {
  // Whether window 0 is there to draw in; every other routine is called only then.
  bool (*Ready)();
  // Register n of GPUSET and GPUGET; false for a register without that direction.
  bool (*SetRegister)(uint64_t n, uint64_t v);
  bool (*GetRegister)(uint64_t n, uint64_t& v);
  // A character put into a text cell, the cursor left where it was.
  void (*PutCharacterAt)(uint8_t c, int64_t column, int64_t line);
  // The code in a text cell (-1 outside the window).
  int64_t (*CharacterAt)(int64_t column, int64_t line);
  // A character printed at the cursor.
  void (*Print)(uint8_t c);
  void (*DrawCursor)();
  // A low-resolution cell set to the text colour, and a cell's colour (-1 outside).
  void (*PlotCell)(int64_t x, int64_t y);
  int64_t (*CellColour)(int64_t x, int64_t y);
  // A shape from the pen position to x, y (Plot: just the point).
  void (*Draw)(cpu68_GraphicsShape shape, int64_t x, int64_t y);
  // The palette index of a picture point (-1 outside or not in the palette).
  int64_t (*PixelColour)(int64_t x, int64_t y);
};

// nullptr takes the unit away. Installed on the program thread before a core
// runs; read by whichever thread executes a graphics instruction.
void cpu68_InstallGraphicsUnit(const cpu68_GraphicsUnit* unit);
