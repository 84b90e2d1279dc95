#include "coprocessor/slot_devices.h"

#include <string_view>

#include "host/host.h"
#include "host/standard_output.h"
#include "printer/printer.h"
#include "utilities/text.h"
#include "utilities/utf8.h"

namespace {

const std::string kPageBreak = " (Seitenumbruch) ";

// What a guest reads for a character code: its low byte, a line feed as 13.
int64_t as_read(int64_t code) {
  if (code < 0) return 255;
  const int64_t c = code & 0xFF;
  return c == 10 ? 13 : c;
}

}  // namespace

void cop_PrinterPut(uint8_t c) {
  if (c >= 32 || c == 13) {
    p_PrinterPut(c);
  } else if (c == 12) {
    std::string rule;
    if (p_PrinterLastByte() != 13) rule += '\r';
    rule += std::string(31, '_') + kPageBreak + std::string(31, '_');
    p_PrinterWrite(Text{{rule.begin(), rule.end()}});
  }
  // Every character wakes the printer window, stored or not.
  p_PrinterDirty.store(true, std::memory_order_relaxed);
}

void cop_PasteboardPut(uint8_t c) {
  std::string text = host().PasteboardText();
  // The host's lines end in line feeds.
  utf8_append(text, c == 13 ? U'\n' : char32_t(c));
  // A guest printing in a loop would otherwise grow the pasteboard without end.
  text.erase(0, p_TrimmedFront(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  host().SetPasteboardText(text);
}

std::string cop_StandardOutputText(uint8_t c) {
  std::string text;
  if (c >= 32) {
    utf8_append(text, c);
  } else if (c == 13) {
    text = "\n";
  } else if (c == 12) {
    text = "\n" + std::string(31, '-') + kPageBreak + std::string(31, '-') + "\n";
  } else {
    // Adding 64 gives the letter: 9 becomes "^I".
    text = {'^', static_cast<char>(c + 64)};
  }
  return text;
}

void cop_StandardOutputPut(uint8_t c) { host_WriteStandardOutput(cop_StandardOutputText(c)); }

int64_t cop_PrinterGet() { return as_read(p_PrinterTakeCharacter()); }

int64_t cop_PasteboardGet() {
  const std::string text = host().PasteboardText();
  if (text.empty()) return 255;
  size_t next = 0;
  const char32_t c = utf8_next(text, next);
  if (c == '\r' && next < text.size() && text[next] == '\n') ++next;  // one line end
  host().SetPasteboardText(std::string_view(text).substr(next));
  return as_read(static_cast<int64_t>(c));
}
