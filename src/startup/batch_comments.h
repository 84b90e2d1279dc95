// Comment lines of a --batch script: a line that begins with ";" is left out
// whole, its line end included, so a sample's .mon file can be piped as it is.
#pragma once

#include <cstdint>

struct startup_CommentFilter {
  bool AtLineStart = true;
  bool InComment = false;
  bool AfterCommentCr = false;  // a comment ended by CR: its LF goes too

  // Whether byte b of the script is typed; false for the bytes of a comment line.
  bool Keep(uint8_t b) {
    bool lineEnd = b == '\n' || b == '\r';
    if (AfterCommentCr) {
      AfterCommentCr = false;
      if (b == '\n') return false;
    }
    if (InComment) {
      if (lineEnd) {
        InComment = false;
        AtLineStart = true;
        AfterCommentCr = b == '\r';
      }
      return false;
    }
    if (AtLineStart && b == ';') {
      InComment = true;
      return false;
    }
    AtLineStart = lineEnd;
    return true;
  }
};
