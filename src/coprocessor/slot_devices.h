// The character devices behind the slot commands: slot 1 the virtual
// printer, slot 2 the host pasteboard, slot 3 standard output. A character
// is the low byte of the guest's R0, its code U+0000..U+00FF.
#pragma once

#include <cstdint>
#include <string>

// Printer: 32 and up and 13 are stored, 12 becomes a page-break rule (after
// a line end when the text does not end in one), other controls nothing.
void cop_PrinterPut(uint8_t c);
// Pasteboard: the character is appended to the host pasteboard's text.
void cop_PasteboardPut(uint8_t c);
// Standard output: the text slot 3 writes for one character (below), handed
// to the host's standard output.
void cop_StandardOutputPut(uint8_t c);
// 32 and up as UTF-8, 13 a line end, 12 a line end and a page-break rule,
// other controls "^" and their letter.
std::string cop_StandardOutputText(uint8_t c);

// Input: the next character of the printer's or the pasteboard's text, code
// AND $FF, a line feed given as 13; 255 when the text is empty. The character
// is taken out of the text, whole, and the rest stays as it was.
int64_t cop_PrinterGet();
int64_t cop_PasteboardGet();
