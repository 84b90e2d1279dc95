// Catalog entries as lines of terminal text, and the header above them.
#include <string>

#include "filesystem/catalog.h"
#include "terminal/fonts.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/numbers.h"
#include "utilities/paths.h"
#include "utilities/utf8.h"

namespace {

// A field of width characters: the text padded with blanks or cut.
std::string fit_left(const std::string& text, std::size_t width) {
  // Width is counted in characters, not bytes: an umlaut takes two bytes in UTF-8 but one column.
  std::size_t count = utf8_count(text);
  if (count >= width) return strleft(text, std::int64_t(width));
  return text + std::string(width - count, ' ');
}

// Right-aligned; a longer text keeps its last characters.
std::string fit_right(const std::string& text, std::size_t width) {
  std::size_t count = utf8_count(text);
  // Positions start at 1: ten characters in a field of 8 are taken from the third on.
  if (count >= width) return strfrom(text, std::int64_t(count - width + 1));
  return std::string(width - count, ' ') + text;
}

}  // namespace

std::string f_CatHeader(bool withRule, int64_t width, bool plain) {
  std::string header;
  if (width == 80)
    header = " Name" + strblanks(47) + "Typ  " + (plain ? " Groesse   Aenderung" : "   Größe    Änderung");
  else if (width == 40)
    header = " Name" + strblanks(12) + "Typ  " + (plain ? " Gr.  Aenderung" : " Größe Änderung");
  else
    header = " Name" + strblanks(29) + "Typ  " + (plain ? "Groesse  Aenderung" : "  Größe   Änderung");
  // The rule is three shorter than the width, the same length as the lines of f_CatStr: 77 for
  // width 80.
  if (withRule) header += "\r" + strrepeat(plain ? "-" : "\u009C", width - 3);
  return header;
}

std::string f_CatStr(const f_CatItem& item, int64_t width, bool plain) {
  std::string shown = item.Name;
  if (item.ExtHidden) {
    // A hidden extension is dropped only when shorter than seven characters; a longer one stays
    // visible.
    if (utf8_count(fileextension(item.Name)) < 7)
      shown = filebasename(item.Name);
    else
      logline("f_CatStr", "Extension too long to hide.");
  }
  // Converted before fitting, so that the column is measured on the characters actually shown.
  shown = t_ConvertUniCode(shown);

  std::string type = item.FileType;
  if (item.FileType == "DIR " || item.FileType == "SYM ") {
    // Entries directly in the volumes folder are marked as volumes. Other folders and links keep
    // their type in plain mode and get special characters otherwise.
    if (item.Path == volumesfolder)
      type = plain ? "VOL " : "\u0081\u0083\u0083\u0084";
    else if (!plain)
      type = "\u0082\u0083\u0083\u0084";
  }
  std::string lock = item.ReadOnly ? (plain ? "*" : "\u0080") : " ";
  std::string size = item.KindNum == 1 ? sizetext(item.Size) : "";
  const std::string& date = item.ModifiedStr;

  // The fields add up to 77: 1 + 49 + 2 + 4 + 1 + 8 + 2 + 10. Any change here must be matched in
  // the header.
  if (width == 80)
    return lock + fit_left(shown, 49) + "  " + fit_left(type, 4) + " " + fit_right(size, 8) + "  " + strleft(date, 10);
  // The century is left out to save room: 05.03.1999 becomes 05.03.99, from the first six
  // characters and the two at position 9.
  if (width == 40)
    return lock + fit_left(shown, 15) + " " + fit_left(type, 4) + " " + fit_right(size, 6) + " " + strleft(date, 6) +
           strmid(date, 9, 2);
  return lock + fit_left(shown, 32) + " " + fit_left(type, 4) + " " + fit_right(size, 7) + " " + strleft(date, 10);
}
