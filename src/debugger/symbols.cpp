// The symbol table: labels by address, every symbol by name, the line map
// both ways. File-local, behind its own lock: the protocol's program thread
// loads it, and a window may read it from the main thread.
#include "debugger/symbols.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "utilities/hex.h"

namespace {

namespace fs = std::filesystem;

// Past this, an address is not named after the label below it (after the
// last label, whose block's end is not known, sooner), and an instruction's
// room ends (longer than any instruction).
constexpr int64_t kLabelReach = 0x10000;
constexpr int64_t kLastLabelReach = 0x1000;
constexpr int64_t kInstructionRoom = 64;

// One file record. Its position in Table::Files is the index that line records use.
struct SourceFile {
  std::string Named;                 // as the symbol file writes it
  std::vector<std::string> Absolute; // where it may be: from the current folder, from the symbol file's
  std::string Shown;                 // the first of those that exists, else Named
  std::string Base;                  // the file name alone
};

// File is an index into Table::Files; parse() checks it before storing the entry.
struct LineEntry {
  int64_t Address = 0;
  int File = 0;
  int Line = 0;
};

// Everything one symbol file gives. parse() fills a fresh table, which then replaces the current
// one whole; a default-constructed table means that nothing is loaded.
struct Table {
  std::vector<SourceFile> Files;
  std::vector<std::pair<int64_t, std::string>> Labels;  // by address, the preferred name first
  std::map<std::string, int64_t> Values;                // every symbol, by upper-case name
  std::vector<LineEntry> ByAddress;                     // sorted by address, stable
  // From (file index, line) to its addresses, sorted and without duplicates once parse() is done.
  std::map<std::pair<int, int>, std::vector<int64_t>> ByLine;
  bool Loaded = false;
};

// Guards table. It is not recursive, so a function that holds it must not call one that takes it,
// such as dbg_ClearSymbols.
std::mutex lock;
Table table;

// Folds ASCII letters alone, whatever the locale. Storing and looking up names both go through it,
// and must keep doing so for lookups to match.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Keeps empty fields, so two tabs in a row or a trailing tab add a field and the callers' exact
// counts catch them. The result has at least one field, which makes f[0] valid in parse().
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

// Takes 1 to 16 bare digits, with no prefix or sign, and leaves value alone on failure. Sixteen
// digits may give a negative number: FFFFFFFFFFFFFFFF is -1.
bool hex_field(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 16) return false;
  uint64_t v = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  value = static_cast<int64_t>(v);
  return true;
}

// Nine digits are at most 999999999, which fits an int, so the loop needs no overflow check. Signs
// are refused, so the result is not negative.
bool number_field(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// Brings a path to one form so that paths can be compared as strings. The file need not exist; if
// the file system reports an error, the path is tidied by its text alone.
std::string normal(const fs::path& p) {
  std::error_code ec;
  fs::path n = fs::weakly_canonical(p, ec);
  return (ec ? p.lexically_normal() : n).string();
}

// Lists the places a named file may be. With origin out/prog.sym, main.s is looked for in the
// current folder first and then in out; the first that exists becomes Shown.
SourceFile source_file(const std::string& named, const std::string& origin) {
  SourceFile f;
  f.Named = named;
  const fs::path p(named);
  f.Base = p.filename().string();
  std::error_code ec;
  if (p.is_absolute()) {
    f.Absolute.push_back(normal(p));
  } else {
    const fs::path here = fs::current_path(ec);
    if (!ec) f.Absolute.push_back(normal(here / p));
    if (!origin.empty()) {
      const fs::path folder = fs::absolute(fs::path(origin), ec).parent_path();
      if (!ec) f.Absolute.push_back(normal(folder / p));
    }
  }
  f.Shown = named;
  for (const std::string& a : f.Absolute) {
    if (fs::is_regular_file(a, ec)) {
      f.Shown = a;
      break;
    }
  }
  return f;
}

// Label kinds before locals, then by name, at one address.
int rank(const std::string& kind) { return kind == "label" ? 0 : 1; }

// Reads records into t and stops at the first bad one, with its line number in error. After a
// failure t may be partly filled, and the caller must drop it.
bool parse(const std::string& text, const std::string& origin, Table& t, std::string& error) {
  const std::string where = origin.empty() ? "the symbols" : origin;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto bad = [&](const std::string& why) {
    error = where + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  std::vector<std::pair<std::pair<int64_t, int>, std::string>> labels;  // (address, rank), name
  while (std::getline(in, line)) {
    ++number;
    // The file is read in binary mode, so lines ending in CR LF still carry their CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line.rfind("qv64-symbols ", 0) != 0) {
        error = where + " is not a symbol file";
        return false;
      }
      // The prefix with its space is 13 characters long, so the rest of the line is the version.
      if (line != "qv64-symbols 1") return bad("symbol file version " + line.substr(13) + " is not known (1 is)");
      continue;
    }
    if (line.empty()) continue;
    const std::vector<std::string> f = split_tabs(line);
    if (f[0] == "file") {
      int index = 0;
      if (f.size() != 3 || !number_field(f[1], index) || f[2].empty())
        return bad("a file record is: file, index, path");
      // Indexes must run 0, 1, 2 and so on, because a file is later found by its position in
      // Files.
      if (index != static_cast<int>(t.Files.size()))
        return bad("file " + f[1] + " comes out of order (" + std::to_string(t.Files.size()) + " is next)");
      t.Files.push_back(source_file(f[2], origin));
    } else if (f[0] == "symbol") {
      int64_t value = 0;
      if (f.size() != 4 || f[1].empty() || !hex_field(f[2], value))
        return bad("a symbol record is: symbol, name, value in hexadecimal, kind");
      const std::string& kind = f[3];
      if (kind != "label" && kind != "local" && kind != "equ" && kind != "set" && kind != "define")
        return bad("not a kind of symbol: " + kind);
      // A later symbol of the same name, compared without case, replaces the earlier value.
      t.Values[upper(f[1])] = value;
      // Other kinds can be looked up by name but do not name addresses, since their values need
      // not be addresses. Labels keep their original spelling for display.
      if (kind == "label" || kind == "local") labels.push_back({{value, rank(kind)}, f[1]});
    } else if (f[0] == "line") {
      LineEntry e;
      if (f.size() != 4 || !hex_field(f[1], e.Address) || !number_field(f[2], e.File) || !number_field(f[3], e.Line))
        return bad("a line record is: line, address in hexadecimal, file index, line number");
      // Holding each index below the number of files read so far lets dbg_AddressLine index Files
      // without a check.
      if (e.File >= static_cast<int>(t.Files.size())) return bad("no file " + f[2] + " is named before");
      t.ByAddress.push_back(e);
      t.ByLine[{e.File, e.Line}].push_back(e.Address);
    } else {
      return bad("not a record of a symbol file: " + f[0]);
    }
  }
  // Empty text yields no line at all, so the header check in the loop did not run.
  if (number == 0) {
    error = where + " is not a symbol file";
    return false;
  }
  // Sorts by address, then rank, then name: with a local "a" and a label "main" at one address,
  // "main" comes first.
  std::sort(labels.begin(), labels.end());
  for (auto& [key, name] : labels) t.Labels.emplace_back(key.first, std::move(name));
  // Entries at the same address keep their order in the file, so dbg_AddressLine, which takes the
  // last of them, reports the later record.
  std::stable_sort(t.ByAddress.begin(), t.ByAddress.end(),
                   [](const LineEntry& a, const LineEntry& b) { return a.Address < b.Address; });
  for (auto& [key, addresses] : t.ByLine) {
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  }
  t.Loaded = true;
  return true;
}

// The indexes of the files a name given by a client means (lock held).
std::vector<int> files_named(const std::string& name) {
  std::vector<int> found;
  const fs::path p(name);
  std::error_code ec;
  // A relative name is taken from the current folder, then normalized like the stored paths.
  const std::string absolute = normal(p.is_absolute() ? p : fs::absolute(p, ec));
  for (size_t k = 0; k < table.Files.size(); ++k) {
    const SourceFile& f = table.Files[k];
    if (f.Named == name || std::find(f.Absolute.begin(), f.Absolute.end(), absolute) != f.Absolute.end())
      found.push_back(static_cast<int>(k));
  }
  // The bare file name is a fallback, tried when neither the written name nor a full path matched.
  if (!found.empty()) return found;
  const std::string base = p.filename().string();
  for (size_t k = 0; k < table.Files.size(); ++k)
    if (table.Files[k].Base == base) found.push_back(static_cast<int>(k));
  if (found.size() > 1) found.clear();  // which one is not known
  return found;
}

}  // namespace

// Parses before taking the lock, so readers wait just for the replacement. A failed load empties
// the table instead of keeping the earlier symbols. The returned error is empty on success.
std::string dbg_LoadSymbolText(const std::string& text, const std::string& origin) {
  Table loaded;
  std::string error;
  const bool ok = parse(text, origin, loaded, error);
  std::lock_guard guard(lock);
  table = ok ? std::move(loaded) : Table{};
  return error;
}

// Each failure leaves no symbols loaded, so those of an earlier program are not applied to this
// one.
std::string dbg_LoadSymbols(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    dbg_ClearSymbols();
    return "no symbol file " + path;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  // A failed open has set the stream's fail bit, which is what this test sees. An empty file
  // passes and is refused by parse().
  if (!in) {
    dbg_ClearSymbols();
    return "cannot read the symbol file " + path;
  }
  return dbg_LoadSymbolText(all.str(), path);
}

void dbg_ClearSymbols() {
  std::lock_guard guard(lock);
  table = Table{};
}

bool dbg_SymbolsLoaded() {
  std::lock_guard guard(lock);
  return table.Loaded;
}

// Looks beside the program: out/game.bin gives out/game.sym, if that is a regular file.
std::string dbg_SymbolsPathFor(const std::string& programPath) {
  const fs::path p(programPath);
  if (p.filename().empty()) return "";
  fs::path sym = p;
  sym.replace_extension(".sym");
  // A program path that already ends in .sym would name itself as its symbol file.
  if (sym == p) return "";
  std::error_code ec;
  return fs::is_regular_file(sym, ec) ? sym.string() : "";
}

std::string dbg_AddressName(int64_t address) {
  std::lock_guard guard(lock);
  const auto& labels = table.Labels;
  // The first label above the address; the one before it is at or below.
  auto above = std::upper_bound(labels.begin(), labels.end(), address,
                                [](int64_t a, const std::pair<int64_t, std::string>& l) { return a < l.first; });
  if (above == labels.begin()) return "";
  // The entry before above is the last one at its address, but the preferred name is the first,
  // hence the second search.
  const int64_t at = std::prev(above)->first;
  // The preferred name is the first of those at that address.
  auto first = std::lower_bound(labels.begin(), above, at,
                                [](const std::pair<int64_t, std::string>& l, int64_t a) { return l.first < a; });
  // Unsigned subtraction, because the difference of two distant signed addresses could overflow.
  const uint64_t offset = static_cast<uint64_t>(address) - static_cast<uint64_t>(at);
  const int64_t reach = above == labels.end() ? kLastLabelReach : kLabelReach;
  // The reach itself is excluded. If the last label is at $8000, $8FFF is named as an offset of
  // $FFF from it, while $9000 gets no name.
  if (offset >= static_cast<uint64_t>(reach)) return "";
  return offset == 0 ? first->second : first->second + "+$" + hexstringmin(static_cast<int64_t>(offset));
}

bool dbg_SymbolValue(const std::string& name, int64_t& value) {
  std::lock_guard guard(lock);
  auto it = table.Values.find(upper(name));
  if (it == table.Values.end()) return false;
  value = it->second;
  return true;
}

// Finds the exact line and does not move on to a later one that has code. One line may have
// several addresses, and the name may mean several files, so the lists are merged and duplicates
// removed.
std::vector<int64_t> dbg_LineAddresses(const std::string& file, int line) {
  std::lock_guard guard(lock);
  std::vector<int64_t> out;
  for (int f : files_named(file)) {
    auto it = table.ByLine.find({f, line});
    if (it != table.ByLine.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Takes the nearest entry at or below the address; file and line are written on success alone.
bool dbg_AddressLine(int64_t address, std::string& file, int& line) {
  std::lock_guard guard(lock);
  const auto& lines = table.ByAddress;
  auto above = std::upper_bound(lines.begin(), lines.end(), address,
                                [](int64_t a, const LineEntry& e) { return a < e.Address; });
  if (above == lines.begin()) return false;
  const LineEntry& e = *std::prev(above);
  const uint64_t offset = static_cast<uint64_t>(address) - static_cast<uint64_t>(e.Address);
  // An entry at $2000 covers addresses up to $203F; $2040 is too far away to belong to its
  // instruction.
  if (offset >= static_cast<uint64_t>(kInstructionRoom)) return false;
  file = table.Files[static_cast<size_t>(e.File)].Shown;
  line = e.Line;
  return true;
}

// Returns copies in index order, so the caller can use them after the lock is released.
std::vector<std::string> dbg_SymbolFiles() {
  std::lock_guard guard(lock);
  std::vector<std::string> out;
  for (const SourceFile& f : table.Files) out.push_back(f.Shown);
  return out;
}
