// t_InputLine, the monitor's screen editor, with t_WaitKey and t_PasteAsKeys.
#include "memory/mmu.h"
#include "events/events.h"
#include "terminal/fonts.h"
#include "terminal/input.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/text_area.h"
#include "terminal/update.h"
#include "terminal/window.h"
#include "utilities/utf8.h"

namespace {

// Turns queued keys into an edited line, a single character, or, from the pasteboard, into more
// queued keys. t_InputLine repeats one cycle: note the cell under the cursor, wait in
// wait_for_key, then edit the line, move the cursor in escape mode, or return. The line and the
// screen are separate records: escape moves touch only the screen, and key 21 copies a character
// from the screen into the line. Lines are UTF-8, so characters are added and removed whole. The
// cursor is shown only during a wait, and t_SetInputWait is raised around the sleep itself.
std::string one_character(char32_t c) {
  std::string s;
  utf8_append(s, c);
  return s;
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte. For C3 A9 the cut moves from A9
// to C3 and both go. An empty line returns first, since size() - 1 would wrap around.
void pop_last_character(std::string& line) {
  if (line.empty()) return;
  size_t cut = line.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  line.resize(cut);
}

enum class Wait { Key, Menu, Mouse };

// The cell under the cursor as it was, so the escape cursor can be taken back
// without changing the cell's colour.
struct Cell {
  // A negative Code means no character could be read there, and restore then does nothing.
  int64_t Column, Line, Code;
  uint8_t Colour;
};

// Colour starts as the window's current text colour and is replaced by the cell's own byte only
// when the text memory is usable and the cell has an offset.
Cell cell_under_cursor(uint8_t M) {
  const t_Window& w = t_Windows[M];
  Cell c{w.TextHpos, w.TextVpos, t_ScrnAsc(M, w.TextHpos, w.TextVpos), w.TextColor};
  int64_t offset = t_TextUsable(M) ? t_CellOffset(w, c.Column, c.Line) : -1;
  if (offset >= 0) c.Colour = t_memory[t_ColourPlane(w) + offset];
  return c;
}

void restore(uint8_t M, const Cell& c) {
  if (c.Code < 0) return;
  t_Window& w = t_Windows[M];
  bool inverse = w.TextInverse;
  // Inverse mode is off just for this call, so the window's current setting does not alter the
  // cell being put back.
  w.TextInverse = false;
  t_PrintSymbol(M, uint8_t(c.Code), c.Colour, c.Column, c.Line);
  w.TextInverse = inverse;
}

// The program changes no window while it waits here: those that draw
// windows may sleep meanwhile.
void rest_until(uint8_t pending) {
  t_SetInputWait(true);
  t_WaitForEvents(pending);
  t_SetInputWait(false);
}

// Waits for a key showing window's cursor; a menu or mouse event ends the wait
// when the caller asked so.
Wait wait_for_key(uint8_t window, bool stopOnMenu, bool stopOnMouse, int64_t& key) {
  // Goes round again when t_GetKey yields a negative value, for instance when the queue turned out
  // to be empty.
  for (;;) {
    // A key already waiting is taken before any menu or mouse event, and without showing the
    // cursor.
    if (!t_KeyPending.load(std::memory_order_relaxed)) {
      t_CursorOn(window);
      const uint8_t wanted =
          T_PENDING_KEY | (stopOnMenu ? T_PENDING_MENU : 0) | (stopOnMouse ? T_PENDING_MOUSE : 0);
      while (!t_KeyPending.load(std::memory_order_relaxed)) {
        bool menu = stopOnMenu && t_MenuPending.load(std::memory_order_relaxed);
        bool mouse = stopOnMouse && t_MousePending.load(std::memory_order_relaxed);
        if (menu || mouse) {
          t_CursorOff(window);
          // When both are pending, the menu is reported.
          return menu ? Wait::Menu : Wait::Mouse;
        }
        rest_until(wanted);
      }
      t_CursorOff(window);
    }
    key = t_GetKey();
    if (key >= 0) return Wait::Key;
  }
}

}  // namespace

std::string t_WaitKey(uint8_t window) {
  for (;;) {
    if (!t_KeyPending.load(std::memory_order_relaxed)) {
      // Tested only with no key pending, so keys still queued are delivered before the end is
      // reported, and before the sleep, which might otherwise never finish.
      if (t_KeysEnded()) return {};
      t_CursorOn(window);
      t_SetInputWait(true);
      t_WaitForKey();
      t_SetInputWait(false);
      t_CursorOff(window);
    }
    int64_t key = t_GetKey();
    if (key < 0) continue;
    // Surrogates and values above 0x10FFFF are not characters. They become U+0000, so the result
    // stays distinct from the empty string that means the end.
    bool valid = key <= 0x10FFFF && !(key >= 0xD800 && key <= 0xDFFF);
    return one_character(valid ? char32_t(key) : 0);
  }
}

void t_PasteAsKeys() {
  std::string text = host().PasteboardText();
  // Without a line end find_first_of gives npos and the whole text stays. The line end itself is
  // cut off, so pasting does not enter the line.
  text = text.substr(0, text.find_first_of("\r\n"));
  int64_t now = t_AbsoluteMilliseconds();
  // No increment here: utf8_next moves i past the character it reads.
  for (size_t i = 0; i < text.size();) {
    char32_t c = utf8_next(text, i);
    // A character above U+00FF arrives as its one-byte code; one without a
    // code is dropped, never sent as Escape or Delete, which are editing keys.
    std::string converted = c <= 0xFF ? one_character(c) : t_ConvertUniCode(one_character(c));
    for (size_t j = 0; j < converted.size();) {
      char32_t k = utf8_next(converted, j);
      if (c > 0xFF && k == 0x7F) continue;
      t_Event e;
      e.Kind = 1;
      e.Description = one_character(k);
      e.Value = k;
      e.Window = 1;
      e.Time = now;
      t_QueueEvent(t_Queue::Key, e);
    }
  }
}

// Text goes to M while the cursor is shown in window. typed only seeds the line and is not printed
// here, so text from an interrupted call should still be on the screen.
std::string t_InputLine(uint8_t window, std::string_view prompt, bool printPrompt, std::string_view typed,
                        bool stopOnMenu, bool stopOnMouse, bool showControls, bool* entered) {
  bool ignored = false;
  // Lets the code below set done without asking each time whether the caller passed a pointer.
  bool& done = entered ? *entered : ignored;
  done = false;
  uint8_t M = t_MonitorWindow.load(std::memory_order_relaxed);
  if (M > 7) M = window;
  if (printPrompt) t_Print(M, prompt);
  std::string line(typed);
  bool escape = false;
  for (;;) {
    // Must come before the escape cursor is printed, which overwrites this cell.
    Cell cell = cell_under_cursor(M);
    int64_t under = cell.Code;
    if (escape) t_PrintSymbol(M, 127);
    int64_t key = 0;
    Wait got = wait_for_key(window, stopOnMenu, stopOnMouse, key);
    if (got != Wait::Key) {
      // The escape cursor must not stay in the screen's record of the cell.
      if (escape) restore(M, cell);
      return line;
    }
    if (escape) {
      // The cell is put back before the command runs, as the command may move the cursor or
      // scroll. Cases that set escape again keep the mode on: Escape, I, I, J goes up twice and
      // left once, and the next key is still a command. A to D move once and leave the mode, and
      // an unknown key is swallowed.
      restore(M, cell);
      escape = false;
      switch (key) {
        case 2: case '7': case 'G': case 'g': t_CursorHome(M); break;
        case 3: t_ScrollUp(M); escape = true; break;
        case 6: case '3': case 'F': case 'f': t_ClearEndOfWindow(M); break;
        case 7: case '9': case 'E': case 'e': t_ClearEndOfLine(M); break;
        case 8: case '4': case 'J': case 'j': t_CursorLeft(M); escape = true; break;
        case 10: case '2': case 'M': case 'm': t_CursorDown(M); escape = true; break;
        case 11: case '8': case 'I': case 'i': t_CursorUp(M); escape = true; break;
        case 13: done = true; return line;
        case 18: t_ScrollDown(M); escape = true; break;
        case 21: case '6': case 'K': case 'k': t_CursorRight(M); escape = true; break;
        case '*': case '@': t_CursorHome(M); t_ClearEndOfWindow(M); break;
        case '1': case 'H': case 'h': t_Htab(M, 1); break;
        case 'A': case 'a': t_CursorRight(M); break;
        case 'B': case 'b': t_CursorLeft(M); break;
        case 'C': case 'c': t_CursorDown(M); break;
        case 'D': case 'd': t_CursorUp(M); break;
        default: break;
      }
      continue;
    }
    if (key >= 32 && key != 127) {
      std::string c = one_character(char32_t(key));
      t_Print(M, c);
      line += c;
    } else if (key == 8 || key == 127) {
      t_CursorLeft(M);
      if (!line.empty()) {
        pop_last_character(line);
      } else {
        // With nothing left to delete, the prompt is printed again on a new line.
        t_Cr(M);
        t_Print(M, prompt);
      }
    } else if (key == 13) {
      t_ClearEndOfLine(M);
      t_Cr(M);
      done = true;
      return line;
    } else if (key == 21) {
      // Retypes the character under the cursor, so a line already on the screen can be entered
      // again by moving over it.
      if (under >= 0) {
        std::string c = one_character(char32_t(under));
        t_Print(M, c);
        line += c;
        if (under == 13) {
          done = true;
          return line;
        }
      }
    } else if (key == 22) {
      // The pasted keys join the queue and come back through this loop like typed ones.
      t_PasteAsKeys();
    } else if (key == 24) {
      line.clear();
      t_Print(M, "\\");
      t_Cr(M);
      t_Print(M, prompt);
    } else if (key == 27) {
      escape = true;
    } else if (showControls) {
      // Key 7 shows as an inverse G (7 + 64 = 71), while the line receives the byte 7 itself.
      // Without showControls such keys are dropped.
      t_Inverse(M);
      t_Print(M, one_character(char32_t(key + 64)));
      t_Normal(M);
      line += char(key);
    }
  }
}
