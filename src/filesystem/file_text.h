// A file's text as the byte buffer of an open file, and back. Writing is the
// exact inverse of reading, so a file read and written unchanged keeps its bytes.
#pragma once

#include <cstdint>
#include <string>

#include "utilities/text.h"

enum class f_TextEncoding { Utf8, MacRoman };

struct f_FileText {
  Text Bytes;  // one byte per character; characters above 255 as ESC hhhh GS
  f_TextEncoding Encoding = f_TextEncoding::Utf8;
  bool Ok = false;  // false when the file could not be read (logged)
};

// The file as UTF-8 text, or as Mac OS Roman when it is not valid UTF-8. An
// ESC that would read as the start of an escape is itself written as one.
f_FileText f_ReadFileText(const std::string& path);

// The bytes back as text in the encoding the file was read in (UTF-8 when a
// character has no Mac OS Roman byte). 0 written, else the host's error number.
int f_WriteFileText(const std::string& path, const Text& bytes, f_TextEncoding encoding);

// Host text to buffer bytes and back, the conversions of the two routines above.
Text f_TextToBytes(std::string_view text);
std::string f_BytesToText(const Text& bytes);
