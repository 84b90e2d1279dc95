// Text output: glyphs into the graphic block, codes and colours into the text
// block, control codes, escape commands, display modes, cursor and scrolling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/inbound.h"
#include "utilities/text.h"

struct t_Translated {
  int64_t Code;     // -1: nothing is drawn
  bool Inverse;     // TextInverse to restore after drawing
  uint8_t Colour;   // TextColor to restore after drawing
};

void t_Print(uint8_t window, std::string_view text);  // UTF-8: every scalar is a code
void t_Print(uint8_t window, const Text& text);       // every byte is a code
void t_PrintSmart(uint8_t window, const std::vector<uint8_t>& bytes);
void t_PrintChar(uint8_t window, uint8_t code);
void t_PrintSpc(uint8_t window, int64_t count);
void t_PrintTab(uint8_t window, int64_t column, uint8_t fill);
void t_PrintControl(uint8_t window, uint8_t code);
t_Translated t_ApplyDisplayMode(uint8_t window, int64_t code);
void t_PrintSymbol(uint8_t window, uint8_t code);
void t_PrintSymbol(uint8_t window, uint8_t code, int64_t column, int64_t line);
void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t colour, int64_t column, int64_t line);

void t_Cr(uint8_t window);
void t_CursorRight(uint8_t window);
void t_CursorLeft(uint8_t window);
void t_CursorUp(uint8_t window);
void t_CursorDown(uint8_t window);
void t_CursorHome(uint8_t window);
void t_CursorEnd(uint8_t window);
void t_Htab(uint8_t window, int64_t column);
void t_Vtab(uint8_t window, int64_t line);
int64_t t_Hpos(uint8_t window);
int64_t t_Vpos(uint8_t window);

void t_ScrollUp(uint8_t window);
void t_ScrollDown(uint8_t window);
void t_ClearEndOfLine(uint8_t window);
void t_ClearEndOfWindow(uint8_t window);
void t_ClearRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom);
void t_InvertRect(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom);

void t_Inverse(uint8_t window);
void t_Normal(uint8_t window);
void t_Reverse(uint8_t window);
void t_Color(uint8_t window, int64_t ink, int64_t paper);
void t_Color(uint8_t window, int64_t ink);
void t_DisplayMode(uint8_t window, int64_t mode);
void t_RedirectOutput(uint8_t window, int64_t mode);

void t_CursorOn(uint8_t window);
void t_CursorOff(uint8_t window);
void t_CursorDraw(uint8_t window);

void t_Area(uint8_t window, int64_t left, int64_t top, int64_t right, int64_t bottom);
void t_FullArea(uint8_t window);

int64_t t_ScrnAsc(uint8_t window, int64_t column, int64_t line);
// The text screen for the host's pasteboard: lines end in line feeds (trailing
// blanks and empty last lines dropped), low-resolution block cells become the
// Unicode block characters that look like them, and the font's frame and
// symbol characters become their host stand-ins (t_ConvertToHost).
std::string t_HostText(uint8_t window);
void t_SetScreen(uint8_t window, std::string_view text);

// Text lines first..last of a window as its memory holds them: the cells'
// codes and colours and the pixel rows of the graphic block they are drawn in,
// so that whatever covers them (a dialog) can be taken away again exactly.
struct t_SavedLines {
  uint8_t Window = 0;
  int64_t TextStart = -1, GraphicStart = -1;  // where the blocks were
  int64_t CellOffset = 0, PixelOffset = 0;    // bytes into the planes and the graphic block
  std::vector<uint8_t> Codes, Colours, Pixels;
};
t_SavedLines t_SaveLines(uint8_t window, int64_t first, int64_t last);
// Puts the lines back unless the window's blocks have moved since.
void t_RestoreLines(const t_SavedLines& saved);
// The bar of a dialog's title line, width columns from the cursor.
void t_TitleBar(uint8_t window, std::string_view title, int64_t width);
void t_Dialog(uint8_t window, std::string_view title, int64_t left, int64_t top, int64_t right, int64_t bottom);

struct t_Pause {
  bool Paused;
  int64_t Key;
};
t_Pause t_PauseCheck(int64_t code, bool wait);

void t_MoveVideoMemory(int64_t from, int64_t to, int64_t count);
