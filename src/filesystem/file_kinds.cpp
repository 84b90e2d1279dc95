// File types by extension and the names that count as invisible.
#include <initializer_list>
#include <string>

#include "filesystem/catalog.h"
#include "utilities/hoststrings.h"

namespace {

// One file type of four characters, padded with spaces where needed, and the extensions that stand
// for it.
struct ExtensionType {
  const char* Type;
  std::initializer_list<const char*> Extensions;
};

// Extensions are written in lower case and without a dot, because f_FileTypeByExtension compares
// them exactly with a lowered text. An upper-case entry would never match.
const ExtensionType kExtensionTypes[] = {
    {"VOLU", {"vol", "dsk", "hdv", "qvfs"}},
    {"TEXT", {"txt", "ppd", "xml", "htm", "html", "php", "css", "plist", "log", "conf", "cfg", "ini", "cshrc", "mac",
              "sub", "pas", "bak", "dta", "msg", "for", "ovr"}},
    {"A65 ", {"a65"}},
    {"RTF ", {"rtf"}},
    {"PDF ", {"pdf"}},
    {"PNGf", {"png"}},
    {"JPEG", {"jpg", "jpeg"}},
    {"TIFF", {"tif", "tiff"}},
    {"8BPS", {"psd"}},
    {"GIFf", {"gif"}},
    {"BMP ", {"bmp"}},
    {"AIFC", {"aif", "aiff", "aifc"}},
    {"WXBN", {"docx"}},
    {"XLSX", {"xlsx"}},
    {"PPTX", {"pptx"}},
    {"PPSX", {"ppsx"}},
    {"W8BN", {"doc"}},
    {"XLS8", {"xls"}},
    {"SLD8", {"ppt"}},
    {"PPSS", {"pps"}},
    {"sfnt", {"ttf", "otf"}},
    {"ZIP ", {"zip"}},
    {"devi", {"dmg"}},
    {"BIN ", {"bin"}},
    {"OBJ ", {"obj"}},
    {"FONT", {"fnt", "font"}},
    {"GRPH", {"gr", "grph", "graphic"}},
    {"FBAS", {"fpbas"}},
    {"BAS ", {"bas"}},
    {"ASM ", {"asm"}},
    {"CALC", {"calc"}},
    {"WORD", {"word"}},
    {"DATB", {"db", "datb", "database"}},
};

}  // namespace

std::string f_FileTypeByExtension(const std::string& extension) {
  std::string lower = strlowercase(extension);
  for (const ExtensionType& row : kExtensionTypes)
    for (const char* e : row.Extensions)
      if (lower == e) return row.Type;
  return "????";
}

// Only thumbs.db is compared without regard to case; the other full names must match exactly, and
// the icon file's name ends in a carriage return.
bool f_IsInvisible(const std::string& name) {
  return (!name.empty() && name[0] == '.') || strlowercase(name) == "thumbs.db" || name == "Icon\r" ||
         name == "mach_kernel" || name == "Synchronize! Volume ID";
}
