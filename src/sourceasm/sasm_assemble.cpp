// The passes of the source assembler. Each pass reads the whole source (the
// includes, macros and conditionals again) with the symbols of the pass
// before for names defined further on. An instruction's length is what the
// line assembler writes for the values it gets, so the smallest form that
// fits is chosen; a pass whose symbols and lengths equal the previous pass's
// is the last one. A length never shrinks once grown (an instruction that
// becomes shorter keeps its room, filled with NOP), so the passes end.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/assembler_state.h"
#include "assembler/disassembler.h"
#include "cpu/opcode_map.h"
#include "memory/memory_state.h"
#include "memory/mmu.h"
#include "sourceasm/sasm_expr.h"
#include "sourceasm/sasm_operands.h"
#include "sourceasm/sasm_program.h"
#include "utilities/hex.h"

namespace {

// sasm_Assemble gives up at this pass even if symbols or lengths still differ, keeps what that
// pass produced and adds an error, so Ok becomes false.
constexpr int kMaxPasses = 50;
// Each macro level is a native recursion through expand, line and process, so this also bounds the
// stack a self-calling macro can use.
constexpr int kMaxMacroDepth = 256;
// What one pass may produce: the bytes of CPU memory, and lines from macros
// (a macro that calls itself twice would double them at each level).
constexpr int64_t kMaxBytes = MMU_CPU_SIZE;
// Counted per pass from the body sizes, before a body is read.
constexpr int64_t kMaxExpandedLines = 1000000;
constexpr uint8_t kNop = 0x00;

// One file in two forms, split into lines for INCLUDE and raw for INCBIN. It lives in Shared, so
// later passes do not read the disk again.
struct SourceFile {
  std::string Path;
  std::vector<std::string> Lines;
  std::vector<uint8_t> Bytes;  // for INCBIN
};

// File is an index into Shared::Files, or -1 for a name from the command line, which the duplicate
// message in define relies on.
struct Sym {
  int64_t Value = 0;
  sasm_SymbolKind Kind = sasm_SymbolKind::Label;
  int File = -1;
  int Line = 0;
};
using SymbolTable = std::unordered_map<std::string, Sym>;

// A macro line with the place it was written, so that an error during expansion points into the
// definition and not at the call.
struct BodyLine {
  int File = 0;
  int Line = 0;
  std::string Text;
};

// File and Line are those of the MACRO line, used when its ENDM never comes. Body holds raw text:
// parameters are put in by expand at each call.
struct Macro {
  std::vector<std::string> Params;  // upper case
  std::vector<BodyLine> Body;
  int File = 0;
  int Line = 0;
};

// The place of the line being read. File and Line say where its text is written; outside macros
// CallFile and CallLine are the same place. The two differ only while Depth is above 0.
struct Where {
  int File = 0;
  int Line = 0;
  int CallFile = 0;  // the line outside every macro that led here
  int CallLine = 0;
  int Depth = 0;
  std::string Macro;  // the innermost macro's name
};

// One open IF. Active already includes the state of the enclosing IFs. For IF 0 in text that is
// read, Parent is true and Taken false, so ELSE turns Active on; inside skipped text Parent is
// false and ELSE stays off as well.
struct Cond {
  bool Active = true;
  bool Parent = true;
  bool Taken = false;
  bool Else = false;
  int File = 0;
  int Line = 0;
};

// Bytes at consecutive addresses. A jump of the address, by ORG or by an instruction that failed,
// makes emit begin another chunk.
struct Chunk {
  int64_t Start = 0;
  std::vector<uint8_t> Bytes;
};

// A carriage return is dropped at the end only, blanks and tabs at both ends.
std::string trim(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// Without leading zeros, taken unsigned.
std::string hex(uint64_t v) { return hexstringmin(static_cast<int64_t>(v)); }

// The code part of a line: up to a ";" outside quotes.
std::string_view strip_comment(std::string_view line) {
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      // A backslash inside quotes protects the next character: in "a\";b" the inner quote does not
      // close the string, so the semicolon stays part of it.
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  // With an unclosed quote the whole line comes back, semicolons included, and the code that reads
  // the operand reports the quote.
  return line;
}

// A last line without a line feed is kept, a line feed at the very end adds no empty line, and
// CRLF files lose their carriage returns here.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  std::istringstream in(text);
  while (std::getline(in, current)) {
    if (!current.empty() && current.back() == '\r') current.pop_back();
    lines.push_back(current);
  }
  return lines;
}

// Keeps the slash so a name can be appended directly: "a/b.asm" gives "a/", and "b.asm" gives "".
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The first word from pos: its start and the text (up to a blank).
size_t skip_blanks(std::string_view s, size_t pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  return pos;
}
size_t word_end(std::string_view s, size_t pos) {
  while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') ++pos;
  return pos;
}

// Page-table entries pointed at scratch pages for addresses beyond CPU
// memory, remembered so that they can be put back.
class MemoryWindow {
 public:
  // Runs when Shared goes away at the end of sasm_Assemble. Entries already put back by cover are
  // simply written once more with the same value.
  ~MemoryWindow() {
    for (const auto& [index, entry] : saved_) mmu_SetPageEntry(index, entry);
  }
  // False when [address, address + length) is outside the virtual space.
  bool cover(int64_t address, int64_t length) {
    // Comparing with mmu_topVM - length avoids the overflow that address + length could have.
    if (address < 0 || length < 0 || address > mmu_topVM - length) return false;
    const uint64_t cpu_pages = static_cast<uint64_t>(MMU_CPU_SIZE) >> mmu_PageBits;
    const uint64_t first = static_cast<uint64_t>(address) >> mmu_PageBits;
    // This is the page of the byte just past the range, so a range ending on a page boundary
    // covers the following page too.
    const uint64_t last = static_cast<uint64_t>(address + length) >> mmu_PageBits;
    for (uint64_t page = first; page <= last; ++page) {
      // Neighbouring pages differ in their lowest bit and so get different scratch pages. An
      // instruction crossing a page boundary therefore has both halves mapped at once; a range of
      // more than two pages would not fit.
      uint64_t& slot = mapped_[page & 1];
      // Pages inside CPU memory keep their own entry, and a page that is still mapped from the
      // last call needs no work.
      if (page < cpu_pages || slot == page) continue;
      // The page this scratch page served before goes back to what it was.
      if (slot != kNone) mmu_SetPageEntry(slot, saved_[slot]);
      // Saved on the first mapping only, so the remembered entry is the one from before this
      // window touched the page.
      if (!saved_.count(page)) saved_[page] = mmu_PageEntry(page);
      // The scratch pages are the last two of CPU memory, chosen by the page's lowest bit in step
      // with mapped_.
      const uint64_t physical = cpu_pages - 2 + (page & 1);
      mmu_SetPageEntry(page, static_cast<uint32_t>(physical << 8 | 0xF1));
      slot = page;
    }
    return true;
  }

 private:
  std::unordered_map<uint64_t, uint32_t> saved_;
  static constexpr uint64_t kNone = ~uint64_t{0};
  uint64_t mapped_[2] = {kNone, kNone};
};

// What outlives a single pass: the files read, the symbols and instruction lengths of the pass
// before, the encodings already worked out and the mapped pages. Each Pass holds a reference to
// it.
struct Shared {
  const sasm_Options& Options;
  std::deque<SourceFile> Files;  // a deque: lines being read stay where they are while INCLUDE adds files
  std::unordered_map<std::string, int> FileIndex;
  SymbolTable Previous;
  std::vector<int> PreviousSlots;
  std::unordered_map<std::string, std::vector<uint8_t>> Encodings;  // of texts that are no branch
  MemoryWindow Window;

  explicit Shared(const sasm_Options& o) : Options(o) {}

  // Files given in Options.Memory hide those on disk. The error_code form makes a failed disk
  // query count as "not there" instead of throwing.
  bool exists(const std::string& path) const {
    if (Options.Memory.count(path)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  }

  // The file's index, read once; -1 when it cannot be read.
  int load(const std::string& path) {
    // The key is the path as resolve spelled it. A file that could not be opened gets no entry, so
    // naming it again tries the disk again.
    const auto found = FileIndex.find(path);
    if (found != FileIndex.end()) return found->second;
    SourceFile f;
    f.Path = path;
    const auto memory = Options.Memory.find(path);
    std::string text;
    if (memory != Options.Memory.end()) {
      text = memory->second;
    } else {
      std::ifstream in(path, std::ios::binary);
      if (!in) return -1;
      std::ostringstream all;
      all << in.rdbuf();
      text = all.str();
    }
    f.Bytes.assign(text.begin(), text.end());
    f.Lines = split_lines(text);
    // The index handed out is the position in Files, and nothing is removed from it, so indices
    // stay good through all passes and in the result.
    Files.push_back(std::move(f));
    FileIndex[path] = static_cast<int>(Files.size()) - 1;
    return static_cast<int>(Files.size()) - 1;
  }

  // A file named in an INCLUDE or INCBIN of file `from`.
  std::string resolve(const std::string& name, int from) const {
    // An absolute name is taken as it is without looking for it; a missing file then shows up when
    // load fails.
    if (!name.empty() && name[0] == '/') return name;
    // The folder of the file holding the directive comes first, then the include folders in their
    // given order. From "src/a.asm", "b.inc" is first tried as "src/b.inc".
    std::vector<std::string> candidates{folder_of(Files[static_cast<size_t>(from)].Path) + name};
    for (const std::string& dir : Options.IncludeDirs)
      candidates.push_back(dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name);
    for (const std::string& c : candidates)
      if (exists(c)) return c;
    return "";
  }
};

// One reading of the whole source. read_file or expand hands each line to line, which notes the
// place and the listing entry; process then picks the directive, macro or instruction, whose bytes
// go through emit. A fresh object per pass restarts addresses, conditionals, macros and expansion
// numbers.
class Pass {
 public:
  explicit Pass(Shared& shared) : s_(shared) {}

  SymbolTable Symbols;
  // The room taken by each instruction, in the order they are reached. The position in this list
  // is what ties an instruction to its length in the previous pass, so every path through
  // instruction must push exactly one entry.
  std::vector<int> Slots;
  std::vector<sasm_Diagnostic> Diagnostics;
  std::vector<Chunk> Chunks;
  std::vector<sasm_ListLine> Listing;
  // One pool for all lines; a listing entry finds its bytes by ByteStart and ByteCount.
  std::vector<uint8_t> ListBytes;
  std::vector<sasm_LineMapEntry> LineMap;

  void run(int mainFile) {
    // The command-line names come first, so that the first source line, for instance an IF, can
    // already use them.
    define_command_line();
    Where at;
    at.File = at.CallFile = mainFile;
    read_file(mainFile, at);
    // Conditionals are not tied to a file: an IF opened in an included file can be closed by the
    // file that includes it, so leftovers are known only here. An END inside an open IF also ends
    // up here.
    for (const Cond& c : conds_) error_at(c.File, c.Line, 1, "IF without ENDIF");
    if (recording_) error_at(macro_.File, macro_.Line, 1, "MACRO without ENDM");
  }

 private:
  Shared& s_;
  int64_t address_ = 0;
  int64_t lineAddress_ = 0;  // "*": the address where the line began
  // The last global label in upper case; qualify puts it before local names.
  std::string global_;
  std::vector<Cond> conds_;
  std::unordered_map<std::string, Macro> macros_;
  bool recording_ = false;  // between MACRO and ENDM
  // False while a definition is only read past, because it is in skipped text or its first line
  // had an error; its lines are then dropped up to ENDM.
  bool recordingKept_ = false;
  std::string macroName_;
  Macro macro_;
  bool ended_ = false;
  int64_t bytes_ = 0;           // emitted in this pass
  int64_t expandedLines_ = 0;   // read from macro bodies in this pass
  bool overflowed_ = false;     // one of the two went past its limit (said once)
  // Gives \@ its number. It starts at 0 in each pass, so the same call makes the same label names
  // again and the symbol tables of two passes can be compared.
  int expansions_ = 0;
  // The files open at this moment, outermost first, which is how include finds a loop.
  std::vector<int> includeStack_;
  // Points at the Where held by the read_file or expand that is calling line, and is null outside
  // line.
  const Where* where_ = nullptr;
  static constexpr size_t kNoLine = ~size_t{0};
  // An index and not a pointer, because Listing grows and moves while macros and includes add
  // lines.
  size_t list_ = kNoLine;  // the listing entry of the line being read

  // --- diagnostics

  void error_at(int file, int line, int column, const std::string& message, bool warning = false) {
    sasm_Diagnostic d;
    d.File = file >= 0 ? s_.Files[static_cast<size_t>(file)].Path : "command line";
    d.Line = line;
    d.Column = column;
    d.Warning = warning;
    d.Message = message;
    // The macro note is added only for a place in the file of the current line, so the
    // end-of-source errors of run, where where_ is null, go without it.
    if (where_ && where_->Depth > 0 && file == where_->File)
      d.Message += " (in macro " + where_->Macro + " called at " + s_.Files[static_cast<size_t>(where_->CallFile)].Path +
                   ":" + std::to_string(where_->CallLine) + ")";
    Diagnostics.push_back(std::move(d));
  }
  void error(size_t offset, const std::string& message) {
    // Offsets count from 0, columns from 1. In a macro line they count in the text after the
    // arguments were put in.
    error_at(where_->File, where_->Line, static_cast<int>(offset) + 1, message);
  }
  void warning(size_t offset, const std::string& message) {
    error_at(where_->File, where_->Line, static_cast<int>(offset) + 1, message, true);
  }

  // --- symbols

  std::string qualify(const std::string& upper) const {
    // After the global label MAIN, ".LOOP" becomes "MAIN.LOOP", so each global label has its own
    // set of local names.
    return !upper.empty() && upper[0] == '.' ? global_ + upper : upper;
  }

  // A name defined so far in this pass wins. Otherwise the value from the previous pass is used
  // and the second flag marks it as a forward one. In the first pass there is no previous table,
  // so forward names are simply undefined there.
  sasm_NameValue lookup(const std::string& upper) const {
    const std::string name = qualify(upper);
    const auto here = Symbols.find(name);
    if (here != Symbols.end()) return {true, false, here->second.Value};
    const auto before = s_.Previous.find(name);
    if (before != s_.Previous.end()) return {true, true, before->second.Value};
    return {};
  }

  sasm_NameLookup lookup_fn() const {
    // The function holds this, so it may be used only while the pass exists.
    return [this](const std::string& n) { return lookup(n); };
  }

  // Evaluates an expression at offset `at` of the line; false after an error.
  // known: the value must not depend on names defined further on.
  bool evaluate(std::string_view text, size_t at, int64_t& value, bool known = false) {
    const sasm_ExprResult r = sasm_Evaluate(text, lineAddress_, lookup_fn());
    if (!r.Error.empty()) {
      error(at + r.ErrorAt, r.Error);
      return false;
    }
    if (!r.Undefined.empty()) {
      // The column is found by searching the text for the name; when it is not found literally,
      // the start of the expression is used.
      error(at + (text.find(r.Undefined) == std::string_view::npos ? 0 : text.find(r.Undefined)),
            "'" + r.Undefined + "' is not defined");
      return false;
    }
    // Asked for by ORG, IF, the DS count and the ALIGN boundary. Their values move addresses or
    // choose which lines are read, and taking them from the previous pass could make each pass
    // differ from the last.
    if (known && r.Forward) {
      error(at, "the value must be known here: it uses a name defined further on");
      return false;
    }
    value = r.Value;
    return true;
  }

  // An error message when the text cannot name a symbol, else "".
  static std::string name_problem(const std::string& name, bool local) {
    // The leading dot of a local name is taken off first; a further dot is refused, since the dot
    // separates the global from the local part.
    const std::string body = local ? name.substr(1) : name;
    if (body.empty()) return "a name is missing";
    for (char c : body)
      if (!sasm_NameChar(c) || c == '.') return "'" + name + "' is no name: names have letters, digits and '_'";
    if (body[0] >= '0' && body[0] <= '9') return "'" + name + "' is no name: a name cannot begin with a digit";
    if (local) return "";
    // Only global names are checked against hexadecimal numbers and registers: a local name is
    // told apart by its dot.
    if (sasm_ReadsAsHex(body))
      return "'" + name + "' reads as the hexadecimal number " + sasm_Upper(body) +
             " and cannot be a name; add a character outside 0-9 and A-F (for example _" + name + ")";
    if (sasm_IsRegisterName(sasm_Upper(body))) return "'" + name + "' is a register name and cannot be a name";
    return "";
  }

  // Defines name (as written) at offset; false after an error.
  bool define(const std::string& written, size_t offset, int64_t value, sasm_SymbolKind kind) {
    const bool local = !written.empty() && written[0] == '.';
    const std::string problem = name_problem(written, local);
    if (!problem.empty()) {
      error(offset, problem);
      return false;
    }
    if (local && global_.empty()) {
      error(offset, "local label '" + written + "' needs a global label before it");
      return false;
    }
    const std::string name = qualify(sasm_Upper(written));
    // Only labels change kind here; a local name given by EQU or SET keeps that kind.
    if (local && kind == sasm_SymbolKind::Label) kind = sasm_SymbolKind::Local;
    const auto found = Symbols.find(name);
    if (found != Symbols.end()) {
      // Redefinition is allowed only from SET to SET. A name first given by EQU, by a label or on
      // the command line cannot be changed by a later SET.
      const bool bothSet = found->second.Kind == sasm_SymbolKind::Set && kind == sasm_SymbolKind::Set;
      if (!bothSet) {
        const Sym& old = found->second;
        error(offset, "'" + written + "' is already defined" +
                          (old.File >= 0 ? " at " + s_.Files[static_cast<size_t>(old.File)].Path + ":" +
                                               std::to_string(old.Line)
                                         : " on the command line"));
        return false;
      }
    }
    Symbols[name] = {value, kind, where_ ? where_->File : -1, where_ ? where_->Line : 0};
    // Only a global label opens a new scope for local names; an EQU or SET between two local
    // labels does not part them. This comes after the table entry, once no error can follow.
    if (!local && kind == sasm_SymbolKind::Label) global_ = name;
    return true;
  }

  void define_command_line() {
    for (const auto& [name, text] : s_.Options.Defines) {
      // A name without a value counts as 1, so IF finds it true. "*" is 0 here, as no line is
      // being read.
      const sasm_ExprResult r = sasm_Evaluate(text.empty() ? "1" : text, 0, lookup_fn());
      std::string problem = name_problem(name, false);
      if (problem.empty() && (!r.Error.empty() || !r.Undefined.empty()))
        problem = "-D " + name + "=" + text + ": " + (r.Error.empty() ? "'" + r.Undefined + "' is not defined" : r.Error);
      if (!problem.empty()) {
        error_at(-1, 1, 1, problem);
        continue;
      }
      // Written past define, so names differing only in case share one entry and the later one
      // wins. File -1 marks them as coming from the command line.
      Symbols[sasm_Upper(name)] = {r.Value, sasm_SymbolKind::Define, -1, 0};
    }
  }

  // --- output

  // Said once; the pass reads no further.
  void too_large() {
    // The flag is shared with the macro limits in expand, so only the first limit reached is
    // reported.
    if (!overflowed_) error(0, "the program has more bytes than the 64 MB of CPU memory");
    overflowed_ = true;
    ended_ = true;
  }

  void emit(const uint8_t* bytes, size_t n) {
    // An empty INCBIN or a DS of 0 leaves the line without an address in the listing.
    if (n == 0) return;
    // This counts bytes produced, not the span of addresses, so bytes written twice after an ORG
    // back count twice. The span is checked at the end of sasm_Assemble.
    bytes_ += static_cast<int64_t>(n);
    if (bytes_ > kMaxBytes) {
      too_large();
      return;
    }
    // Only the first bytes of a line set its address. DC.B 1,2,3 comes here three times and yields
    // one entry with three bytes. They lie together in ListBytes because lines of a macro or
    // include have entries of their own.
    if (list_ != kNoLine && !Listing[list_].HasAddress) {
      Listing[list_].HasAddress = true;
      Listing[list_].Address = address_;
      Listing[list_].ByteStart = ListBytes.size();
    }
    // The bytes join the last chunk only when they follow directly on its end.
    if (Chunks.empty() || Chunks.back().Start + static_cast<int64_t>(Chunks.back().Bytes.size()) != address_)
      Chunks.push_back({address_, {}});
    Chunks.back().Bytes.insert(Chunks.back().Bytes.end(), bytes, bytes + n);
    if (list_ != kNoLine) {
      ListBytes.insert(ListBytes.end(), bytes, bytes + n);
      Listing[list_].ByteCount += n;
    }
    address_ += static_cast<int64_t>(n);
  }

  void emit_value(uint64_t v, int size) {
    uint8_t b[8];
    // Highest byte first: 1234 hexadecimal with size 2 becomes 12, 34. The size must not exceed
    // the eight bytes of b.
    for (int i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(v >> (8 * (size - 1 - i)));
    emit(b, static_cast<size_t>(size));
  }

  // --- reading

  void read_file(int file, const Where& outer) {
    includeStack_.push_back(file);
    const std::vector<std::string>& lines = s_.Files[static_cast<size_t>(file)].Lines;
    // ended_ is tested at every level of nesting, so an END in an included file stops the whole
    // program and not just that file.
    for (size_t i = 0; i < lines.size() && !ended_; ++i) {
      Where at = outer;
      at.File = file;
      at.Line = static_cast<int>(i) + 1;
      // For an include inside a macro the call place stays the line that called the macro, so
      // LineMap leads back to a line outside every macro.
      if (outer.Depth == 0) {
        at.CallFile = file;
        at.CallLine = at.Line;
      }
      line(lines[i], at);
    }
    includeStack_.pop_back();
  }

  // The innermost entry is enough, since conditional folds the state of the outer ones into it.
  bool active() const { return conds_.empty() || conds_.back().Active; }

  void line(const std::string& text, const Where& at) {
    // Fixed for the whole line: in DC.W *,* both values are the address of the first.
    lineAddress_ = address_;
    // An INCLUDE or macro call reads further lines from within process, so the place and listing
    // entry of the outer line must be put back afterwards.
    const Where* outerWhere = where_;
    const size_t outerList = list_;
    where_ = &at;
    // Skipped lines and macro definitions get an entry too; it just stays without address and
    // bytes.
    Listing.push_back({at.File, at.Line, at.Depth, false, 0, 0, 0, text, {}, 0});
    list_ = Listing.size() - 1;
    process(text);
    where_ = outerWhere;
    list_ = outerList;
  }

  void process(const std::string& text) {
    // The order of the tests matters: a macro being recorded takes its lines first, then the
    // conditionals, then skipping, then names and labels, and last directives, macros and
    // instructions.
    const std::string_view code = strip_comment(text);
    size_t pos = skip_blanks(code, 0);

    // A label: a name right before ":" at the start.
    std::string label;
    size_t labelAt = pos;
    {
      size_t e = pos;
      while (e < code.size() && sasm_NameChar(code[e])) ++e;
      // The colon must touch the name; "X :" is no label.
      if (e > pos && e < code.size() && code[e] == ':') {
        label = std::string(code.substr(pos, e - pos));
        pos = skip_blanks(code, e + 1);
      }
    }
    const size_t w1 = pos;
    const size_t w1e = word_end(code, w1);
    const std::string word1 = sasm_Upper(code.substr(w1, w1e - w1));
    const size_t w2 = skip_blanks(code, w1e);
    const size_t w2e = word_end(code, w2);
    const std::string word2 = sasm_Upper(code.substr(w2, w2e - w2));

    // This comes before the conditionals, so an IF in a body is stored and decided anew at each
    // call, perhaps on a parameter.
    if (recording_) {
      // In "NAME MACRO" the keyword is the second word; everywhere else the first word after a
      // label counts.
      const std::string& first = label.empty() && (word2 == "MACRO") ? word2 : word1;
      if (first == "ENDM") {
        recording_ = false;
        // Stored only at ENDM, so a macro can be called only after its definition in the same
        // pass; a second definition of the name replaces the first.
        if (recordingKept_) macros_[macroName_] = macro_;
      } else if (first == "MACRO") {
        // The inner line is not stored, and the next ENDM closes the outer definition.
        error(w1, "MACRO inside a macro definition: ENDM missing before it");
      } else if (recordingKept_) {
        macro_.Body.push_back({where_->File, where_->Line, text});
      }
      return;
    }

    // Tested before active(), so that IFs inside skipped text are counted and their ENDIF does not
    // close the outer one.
    if (word1 == "IF" || word1 == "ELSE" || word1 == "ENDIF") {
      conditional(word1, code, w1, w2);
      return;
    }
    if (!active()) {
      // A macro in skipped text must still be recorded, though not kept. Otherwise an ELSE or
      // ENDIF of its body would be taken for the IF around it.
      if (label.empty() && word2 == "MACRO") start_macro(code, w1, w1e, w2e, false);
      return;
    }

    // name EQU/SET/MACRO, with or without a colon after the name.
    std::string nameWritten;
    size_t nameAt = 0;
    std::string keyword;
    size_t restAt = 0;
    if (label.empty() && (word2 == "EQU" || word2 == "SET" || word2 == "MACRO")) {
      nameWritten = std::string(code.substr(w1, w1e - w1));
      nameAt = w1;
      keyword = word2;
      restAt = w2e;
    } else if (!label.empty() && (word1 == "EQU" || word1 == "SET")) {
      nameWritten = label;
      nameAt = labelAt;
      keyword = word1;
      restAt = w1e;
      // The name gets the value of EQU or SET, so it must not also be defined as a label at the
      // current address.
      label.clear();
    }
    // Defined before the rest of the line runs: the label on an ORG line has the address before
    // the jump, and the one on an ALIGN line lies before the fill.
    if (!label.empty()) {
      if (sasm_ReadsAsHex(label))
        error(labelAt, "'" + label + "' reads as the hexadecimal number " + sasm_Upper(label) +
                           " and cannot be a label; add a character outside 0-9 and A-F (for example _" + label +
                           "), or write ORG " + sasm_Upper(label) + " to set the address");
      else
        define(label, labelAt, address_, sasm_SymbolKind::Label);
    }
    if (!keyword.empty()) {
      if (keyword == "MACRO") {
        start_macro(code, w1, w1e, w2e, true);
        return;
      }
      const size_t e = skip_blanks(code, restAt);
      int64_t v = 0;
      if (e >= code.size()) {
        error(e, keyword + " needs a value");
        return;
      }
      // Forward names are allowed here, unlike in ORG; a value built on them settles over the
      // passes.
      if (!evaluate(code.substr(e), e, v)) return;
      define(nameWritten, nameAt, v, keyword == "EQU" ? sasm_SymbolKind::Equ : sasm_SymbolKind::Set);
      return;
    }
    if (word1.empty()) return;

    const size_t argsAt = w2;
    const std::string_view args = code.substr(std::min(argsAt, code.size()));
    const size_t dot = word1.find('.');
    const std::string base = word1.substr(0, dot);
    const std::string suffix = dot == std::string::npos ? "" : word1.substr(dot + 1);
    // Directives go before macros and macros before instructions, so a macro may take the place of
    // an instruction but a macro called DC would not be reached.
    if (directive(base, suffix, args, argsAt, w1)) return;
    // Looked up with its size, and macro names have no dot, so a macro name with ".W" after it
    // goes on to instruction.
    const auto macro = macros_.find(word1);
    if (macro != macros_.end()) {
      expand(word1, macro->second, args, argsAt, w1);
      return;
    }
    instruction(code, w1, w1e);
  }

  // --- conditionals and macros

  void conditional(const std::string& word, std::string_view code, size_t at, size_t argsAt) {
    if (word == "IF") {
      const bool parent = active();
      int64_t v = 0;
      // In skipped text the value is not worked out, so undefined names there raise no error.
      if (parent) {
        if (argsAt >= code.size()) {
          error(at, "IF needs a value");
        } else if (!evaluate(code.substr(argsAt), argsAt, v, true)) {
          // After an error the IF counts as false, but it is still opened so that its ENDIF finds
          // a partner.
          v = 0;
        }
      }
      conds_.push_back({parent && v != 0, parent, v != 0, false, where_->File, where_->Line});
      return;
    }
    if (conds_.empty()) {
      error(at, word + " without IF");
      return;
    }
    Cond& c = conds_.back();
    if (word == "ELSE") {
      // Reported, but the text after it is treated like that after the first ELSE: Taken is
      // unchanged, so Active comes out the same.
      if (c.Else) error(at, "a second ELSE for the IF at line " + std::to_string(c.Line));
      c.Else = true;
      c.Active = c.Parent && !c.Taken;
      return;
    }
    conds_.pop_back();
  }

  void start_macro(std::string_view code, size_t nameAt, size_t nameEnd, size_t paramsAt, bool keep) {
    // Set before anything is checked, so that the body of a faulty definition is read past up to
    // ENDM instead of being assembled.
    recording_ = true;
    recordingKept_ = false;
    const std::string name = std::string(code.substr(nameAt, nameEnd - nameAt));
    macro_ = Macro{};
    macro_.File = where_->File;
    macro_.Line = where_->Line;
    if (!keep) return;
    const std::string problem = name_problem(name, false);
    if (!problem.empty()) {
      error(nameAt, problem);
      return;
    }
    macroName_ = sasm_Upper(name);
    const std::string_view params = code.substr(std::min(paramsAt, code.size()));
    if (!trim(params).empty()) {
      size_t from = 0;
      std::vector<size_t> commas = sasm_SplitCommas(params);
      // The end of the text acts as one more comma, so the last parameter goes through the same
      // loop.
      commas.push_back(params.size());
      for (size_t comma : commas) {
        const std::string p = sasm_Upper(trim(params.substr(from, comma - from)));
        if (p.empty() || !std::all_of(p.begin(), p.end(), [](char c) { return sasm_NameChar(c) && c != '.'; })) {
          error(paramsAt + from, "a macro parameter needs a name of letters, digits and '_'");
          return;
        }
        macro_.Params.push_back(p);
        from = comma + 1;
      }
    }
    // Reached only when the name and all parameters were accepted; every earlier return leaves the
    // body to be dropped.
    recordingKept_ = true;
  }

  void expand(const std::string& name, const Macro& m, std::string_view args, size_t argsAt, size_t opAt) {
    const Where& call = *where_;
    // Setting ended_ makes all the levels above stop too, so the message appears once and not at
    // each level on the way out.
    if (call.Depth >= kMaxMacroDepth) {
      if (!overflowed_)
        error(opAt, "macros nested deeper than " + std::to_string(kMaxMacroDepth) + " levels (does " + name +
                        " call itself?)");
      overflowed_ = true;
      ended_ = true;
      return;
    }
    std::vector<std::string> values;
    if (!trim(args).empty()) {
      size_t from = 0;
      std::vector<size_t> commas = sasm_SplitCommas(args);
      commas.push_back(args.size());
      for (size_t comma : commas) {
        values.push_back(trim(args.substr(from, comma - from)));
        from = comma + 1;
      }
    }
    if (values.size() > m.Params.size()) {
      error(argsAt, "macro " + name + " takes " + std::to_string(m.Params.size()) + " parameter" +
                        (m.Params.size() == 1 ? "" : "s") + ", not " + std::to_string(values.size()));
      return;
    }
    // Missing arguments become empty text, so a call may leave out the last ones; only too many
    // are an error.
    values.resize(m.Params.size());
    // Added before the body is read, so a doubling macro is stopped before its next level and not
    // after it.
    expandedLines_ += static_cast<int64_t>(m.Body.size());
    if (expandedLines_ > kMaxExpandedLines) {
      if (!overflowed_)
        error(opAt, "macros put in more than " + std::to_string(kMaxExpandedLines) + " lines; the last was " + name);
      overflowed_ = true;
      ended_ = true;
      return;
    }
    // One number for the whole expansion: each L\@ in the first macro call reads L1, in the next
    // L2. A macro called from the body takes its own number.
    const std::string unique = std::to_string(++expansions_);
    Where inner = call;
    inner.Depth = call.Depth + 1;
    inner.Macro = name;
    // m refers into macros_, and a redefinition during the expansion would change the body under
    // the loop.
    const Macro copy = m;  // the body may define macros while it runs
    for (const BodyLine& body : copy.Body) {
      if (ended_) break;
      std::string text;
      for (size_t i = 0; i < body.Text.size(); ++i) {
        const char c = body.Text[i];
        if (c != '\\' || i + 1 >= body.Text.size()) {
          text += c;
          continue;
        }
        if (body.Text[i + 1] == '@') {
          text += unique;
          ++i;
          continue;
        }
        // The longest name is taken: \AB looks for a parameter AB, not for A followed by B. A dot
        // ends it, so \R.W works with a parameter R.
        size_t e = i + 1;
        while (e < body.Text.size() && sasm_NameChar(body.Text[e]) && body.Text[e] != '.') ++e;
        const std::string word = sasm_Upper(std::string_view(body.Text).substr(i + 1, e - i - 1));
        const auto p = std::find(copy.Params.begin(), copy.Params.end(), word);
        // Only the backslash is copied here and the rest follows as ordinary characters. So "\n"
        // in a string passes through, unless the macro has a parameter named N.
        if (p == copy.Params.end()) {
          text += c;
          continue;
        }
        // Arguments go in as text, not as values, so an argument may be a register, a string or
        // part of an expression.
        text += values[static_cast<size_t>(p - copy.Params.begin())];
        // Stops one short of the end of the name because the loop steps on.
        i = e - 1;
      }
      inner.File = body.File;
      inner.Line = body.Line;
      line(text, inner);
    }
  }

  // --- directives

 public:
  using Handler = void (Pass::*)(const std::string& suffix, std::string_view args, size_t at);
  struct Directive {
    const char* Name;
    Handler Run;
    bool Sized;  // takes .B, .W, .L or .X
  };
  // The directives that stand where an instruction would; IF, ELSE, ENDIF,
  // and EQU, SET and MACRO after a name, shape the lines (see process).
  static const Directive kDirectives[8];
  // Used only for the list of names. process tests these words itself, so a new one has to be
  // added in both places.
  static constexpr const char* kShapingWords[] = {"IF", "ELSE", "ENDIF", "EQU", "SET", "MACRO"};

 private:

  bool directive(const std::string& base, const std::string& suffix, std::string_view args, size_t at, size_t opAt) {
    for (const Directive& d : kDirectives) {
      if (base != d.Name) continue;
      // True is returned after a size error too: the word is a directive, and process must not go
      // on to try it as an instruction.
      if (!suffix.empty() && (!d.Sized || suffix.size() != 1 || std::string("BWLX").find(suffix) == std::string::npos)) {
        error(opAt, d.Sized ? "the size of " + base + " is .B, .W, .L or .X" : base + " takes no size");
        return true;
      }
      // Kept for handlers whose complaint is about the directive word itself and not about an
      // operand.
      opAt_ = opAt;
      (this->*d.Run)(suffix, args, at);
      return true;
    }
    return false;
  }
  size_t opAt_ = 0;

  static int size_bytes(const std::string& suffix) {
    // Without a size a directive works in bytes.
    switch (suffix.empty() ? 'B' : suffix[0]) {
      case 'W': return 2;
      case 'L': return 4;
      case 'X': return 8;
      default: return 1;
    }
  }

  bool need_args(std::string_view args, const char* name) {
    if (!trim(args).empty()) return true;
    error(opAt_, std::string(name) + " needs an operand");
    return false;
  }

  // The parts of a comma list with their offsets.
  static std::vector<std::pair<std::string_view, size_t>> parts(std::string_view args) {
    // The pieces are views into args with their blanks still on: "1, 2" gives "1" at 0 and " 2" at
    // 2. Empty text gives one empty piece.
    std::vector<std::pair<std::string_view, size_t>> out;
    size_t from = 0;
    std::vector<size_t> commas = sasm_SplitCommas(args);
    commas.push_back(args.size());
    for (size_t comma : commas) {
      out.push_back({args.substr(from, comma - from), from});
      from = comma + 1;
    }
    return out;
  }

  void org(const std::string&, std::string_view args, size_t at) {
    int64_t v;
    if (!need_args(args, "ORG") || !evaluate(args, at, v, true)) return;
    // The top address itself is accepted here.
    if (v < 0 || v > mmu_topVM) {
      error(at, "ORG " + hex(static_cast<uint64_t>(v)) + " is outside the virtual address space (0 to " +
                    hex(static_cast<uint64_t>(mmu_topVM)) + ")");
      return;
    }
    // Nothing is emitted for the gap; the next bytes open a new chunk, and sasm_Assemble fills
    // what lies between.
    address_ = v;
  }

  void dc(const std::string& suffix, std::string_view args, size_t at) {
    if (!need_args(args, "DC")) return;
    const int size = size_bytes(suffix);
    for (const auto& [part, offset] : parts(args)) {
      const size_t lead = skip_blanks(part, 0);
      const std::string item = trim(part);
      // Only double quotes make a string, with one element per character: DC.W "AB" gives 00 41 00
      // 42.
      if (!item.empty() && item[0] == '"') {
        string_items(item, at + offset + lead, size);
        continue;
      }
      if (item.empty()) {
        error(at + offset, "a value is missing");
        continue;
      }
      int64_t v = 0;
      if (!evaluate(item, at + offset + lead, v)) continue;
      // Eight-byte values always fit, and the shift below would overflow for them.
      if (size < 8) {
        const int bits = 8 * size;
        const int64_t low = -(int64_t{1} << (bits - 1));
        const int64_t high = (int64_t{1} << bits) - 1;
        // Signed and unsigned readings are both accepted: a byte may be from -80 to FF
        // hexadecimal. 1FF draws the warning and is stored as FF.
        if (v < low || v > high)
          warning(at + offset + lead, "value " + (v < 0 ? "-" + hex(0 - static_cast<uint64_t>(v)) : hex(static_cast<uint64_t>(v))) +
                                          " truncated to " + std::to_string(bits) + " bits");
      }
      emit_value(static_cast<uint64_t>(v), size);
    }
  }

  void string_items(const std::string& item, size_t at, int size) {
    size_t i = 1;
    while (i < item.size() && item[i] != '"') {
      int byte = static_cast<unsigned char>(item[i]);
      if (byte == '\\') {
        const size_t escape = i;
        // sasm_Escape moves i past the escape itself, which is why only the other branch steps on.
        byte = sasm_Escape(item, i);
        if (byte < 0) {
          error(at + escape, "unknown escape in a string (\\n \\r \\t \\0 \\\\ \\\" \\' \\xHH)");
          return;
        }
      } else {
        ++i;
      }
      emit_value(static_cast<uint64_t>(byte), size);
    }
    if (i >= item.size()) {
      error(at, "string without closing \"");
      return;
    }
    if (i + 1 != item.size()) error(at + i + 1, "a comma is missing after the string");
  }

  void ds(const std::string& suffix, std::string_view args, size_t at) {
    if (!need_args(args, "DS")) return;
    const auto list = parts(args);
    int64_t count = 0;
    int64_t fill = 0;
    if (list.size() > 2) {
      error(at + list[2].second, "DS takes a count and a fill value");
      return;
    }
    if (!evaluate(list[0].first, at, count, true)) return;
    // The fill value may use forward names, since it does not change the length.
    if (list.size() == 2 && !evaluate(list[1].first, at + list[1].second, fill)) return;
    // The limit on count also keeps count * size in fill_with far from overflow, at most 80000000
    // hexadecimal.
    if (count < 0 || count > 0x10000000) {
      error(at, "DS count " + hex(static_cast<uint64_t>(count)) + " is out of range (0 to 10000000)");
      return;
    }
    const int size = size_bytes(suffix);
    fill_with(static_cast<uint64_t>(fill), size, count);
  }

  // count elements of size bytes, at once.
  void fill_with(uint64_t value, int size, int64_t count) {
    // Checked against what is left before the buffer is allocated, so a huge count costs no
    // memory.
    if (count * size > kMaxBytes - bytes_) {
      too_large();
      return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(count * size));
    // Each element is written highest byte first: 1234 with size 2 repeats 12, 34, as k % size
    // goes 0, 1 and the shift 8, 0.
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(value >> (8 * (size - 1 - static_cast<int>(k % size))));
    emit(bytes.data(), bytes.size());
  }

  void align(const std::string&, std::string_view args, size_t at) {
    if (!need_args(args, "ALIGN")) return;
    const auto list = parts(args);
    int64_t n = 0;
    int64_t fill = 0;
    if (!evaluate(list[0].first, at, n, true)) return;
    if (list.size() > 1 && !evaluate(list[1].first, at + list[1].second, fill)) return;
    if (n <= 0 || n > 0x10000000) {
      error(at, "ALIGN needs a boundary from 1 to 10000000");
      return;
    }
    // At address 1003 with a boundary of 4 this is (4 - 3) % 4 = 1 byte. The outer remainder turns
    // the 4 of an aligned address into 0.
    fill_with(static_cast<uint64_t>(fill), 1, (n - address_ % n) % n);
  }

  // The file name of INCLUDE and INCBIN: in quotes.
  bool file_name(std::string_view args, size_t at, std::string& name) {
    const std::string t = trim(args);
    // The length test refuses a lone quote, which would be both front and back.
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') {
      error(at, "a file name in quotes is expected");
      return false;
    }
    name = t.substr(1, t.size() - 2);
    return true;
  }

  // The file a directive names in quotes, found and read; -1 after an error.
  int named_file(std::string_view args, size_t at, std::string& path) {
    std::string name;
    if (!file_name(args, at, name)) return -1;
    // Searched from the file in which the line is written; for a macro line that is the file of
    // the definition, not of the call.
    path = s_.resolve(name, where_->File);
    const int file = path.empty() ? -1 : s_.load(path);
    if (file < 0) error(at, "cannot read \"" + name + "\"");
    return file;
  }

  void include(const std::string&, std::string_view args, size_t at) {
    std::string path;
    const int file = named_file(args, at, path);
    if (file < 0) return;
    // Only files still open count, so including one file twice in a row is allowed.
    const auto loop = std::find(includeStack_.begin(), includeStack_.end(), file);
    if (loop != includeStack_.end()) {
      std::string chain;
      for (auto k = loop; k != includeStack_.end(); ++k) chain += s_.Files[static_cast<size_t>(*k)].Path + " -> ";
      error(at, "include loop: " + chain + path);
      return;
    }
    // Passing the current place on keeps the macro depth and call line for the lines of the file.
    read_file(file, *where_);
  }

  void incbin(const std::string&, std::string_view args, size_t at) {
    std::string path;
    const int file = named_file(args, at, path);
    if (file < 0) return;
    const std::vector<uint8_t>& bytes = s_.Files[static_cast<size_t>(file)].Bytes;
    emit(bytes.data(), bytes.size());
  }

  void end(const std::string&, std::string_view args, size_t at) {
    if (!trim(args).empty()) error(at, "END takes no operand");
    ended_ = true;
  }

  // Reached only outside a definition: process takes the ENDM that closes one.
  void endm(const std::string&, std::string_view, size_t) { error(opAt_, "ENDM without MACRO"); }

  // --- instructions

  std::string rewrite(std::string_view code, size_t opAt, size_t opEnd, bool& ok, bool& undefined) {
    std::string op = sasm_Upper(code.substr(opAt, opEnd - opAt));
    size_t argsAt = skip_blanks(code, opEnd);
    // "MOVE .L R1,R2": a size written apart from its mnemonic.
    // (A lone ".L" is an operand: the local label .L.)
    if (argsAt < code.size() && code[argsAt] == '.' && word_end(code, argsAt) == argsAt + 2 &&
        std::string("BWLXbwlx").find(code[argsAt + 1]) != std::string::npos &&
        skip_blanks(code, argsAt + 2) < code.size()) {
      const size_t e = argsAt + 2;
      op += sasm_Upper(code.substr(argsAt, e - argsAt));
      argsAt = skip_blanks(code, e);
    }
    std::string text = op;
    const std::string_view args = code.substr(std::min(argsAt, code.size()));
    if (trim(args).empty()) return text;
    // COP may name its command.
    const bool cop = op == "COP";
    std::string joined;
    for (const auto& [part, offset] : parts(args)) {
      // The offset test keeps the comma when the first operand is empty and joined still has
      // nothing in it.
      if (!joined.empty() || offset) joined += ',';
      if (cop && !trim(part).empty() && trim(part)[0] != '#') {
        joined += sasm_Upper(trim(part));
        continue;
      }
      const sasm_OperandText r = sasm_RewriteOperand(part, lineAddress_, lookup_fn());
      if (!r.Error.empty()) {
        error(argsAt + offset + r.ErrorAt, r.Error);
        ok = false;
        return text;
      }
      if (!r.Undefined.empty()) {
        const size_t p = part.find(r.Undefined);
        error(argsAt + offset + (p == std::string_view::npos ? 0 : p), "'" + r.Undefined + "' is not defined");
        // The rewriting goes on with the text it was given, so that the instruction can still be
        // assembled and get a provisional length; the caller learns that it is only a guess.
        undefined = true;
      }
      joined += r.Text;
    }
    return text + " " + joined;
  }

  // Assembles text at the current address; the length, or -1 with the message.
  // Assembles text at the current address into bytes; false with the message.
  // Only a branch's bytes depend on its address: every other text's bytes
  // are kept for the next time (the next pass, mostly).
  bool assemble(const std::string& text, std::string& message, std::vector<uint8_t>& bytes, bool& branch) {
    if (address_ < 0 || address_ > mmu_topVM - 64) {
      message = "address " + hex(static_cast<uint64_t>(address_)) + " is outside the virtual address space";
      return false;
    }
    // The key is the rewritten text, not the source line, so a changed symbol value leads to a
    // different key.
    const auto known = s_.Encodings.find(text);
    if (known != s_.Encodings.end()) {
      bytes = known->second;
      branch = false;
      return true;
    }
    // The line assembler works in memory at cpu_Monitor_SetAdr, so the address must be mapped
    // first; 64 matches the margin checked above.
    s_.Window.cover(address_, 64);
    cpu_Monitor_SetAdr = address_;
    message = cpu68_Assemble(text);
    if (!message.empty()) {
      if (message.rfind("*** ", 0) == 0) message.erase(0, 4);
      return false;
    }
    cpu68_Disasm.Adr = static_cast<uint64_t>(address_);
    // The length comes from disassembling what was just written: the address afterwards, less the
    // start.
    cpu68_DisasmInstruction();
    const int64_t length = static_cast<int64_t>(cpu68_Disasm.Adr) - address_;
    bytes.resize(static_cast<size_t>(length));
    for (int64_t k = 0; k < length; ++k) bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(mmu_GetByte(address_ + k, true));
    int command = bytes[0];
    // Instructions after the extension prefix stand in the opcode map from 100 hexadecimal on, by
    // their second byte.
    if (command == CPU68_EXTENDED_PREFIX && length > 1) command = 0x100 + bytes[1];
    branch = cpu68_Opcode(command).Encoder == cpu68_Encoder::ConditionBranch;
    if (!branch) s_.Encodings.emplace(text, bytes);
    return true;
  }

  void instruction(std::string_view code, size_t opAt, size_t opEnd) {
    bool ok = true;
    bool undefined = false;
    const std::string text = rewrite(code, opAt, opEnd, ok, undefined);
    const size_t seq = Slots.size();
    // 0 means no floor, as in the first pass or for an instruction that was not reached before.
    const int previous = seq < s_.PreviousSlots.size() ? s_.PreviousSlots[seq] : 0;
    if (!ok) {
      // A failed instruction keeps its former room, so the labels behind it do not move because of
      // the error.
      Slots.push_back(previous);
      address_ += previous;
      return;
    }
    std::string message;
    std::vector<uint8_t> bytes;
    bool branch = false;
    if (!assemble(text, message, bytes, branch)) {
      // With an undefined name rewrite has already reported the cause, and a second message would
      // only follow from it.
      if (!undefined) error(opAt, message);
      Slots.push_back(previous);
      address_ += previous;
      return;
    }
    const int length = static_cast<int>(bytes.size());
    // A branch written with a size that a shorter form would reach.
    const size_t dot = text.find('.');
    const size_t blank = text.find(' ');
    // The dot must stand before the first blank to be the size of the mnemonic and not the start
    // of a local label in the operand.
    if (branch && dot != std::string::npos && dot < blank && (text[dot + 1] == 'W' || text[dot + 1] == 'L')) {
      std::string shorter = text;
      shorter.erase(dot, 2);
      std::string ignored;
      std::vector<uint8_t> shorterBytes;
      bool alsoBranch = false;
      // "BEQ.W X" is tried as "BEQ X", letting the line assembler choose the size. This is only
      // for the warning: the bytes emitted are the ones copied before.
      if (assemble(shorter, ignored, shorterBytes, alsoBranch) && static_cast<int>(shorterBytes.size()) < length)
        warning(opAt, "the branch could be short: " + shorter.substr(0, dot) + ".B reaches the target");
    }
    // With 4 bytes in the previous pass and 3 now, the slot stays 4 and one NOP fills it. Letting
    // it shrink could move labels back and make it grow again.
    const int slot = std::max(length, previous);
    if (slot > length) {
      warning(opAt, "padded with " + std::to_string(slot - length) + " NOP byte" + (slot - length == 1 ? "" : "s") +
                        ": a shorter form would move the labels the length depends on again");
      bytes.resize(static_cast<size_t>(slot), kNop);
    }
    // A length from a guessed value is no floor for the next pass.
    Slots.push_back(undefined ? 0 : slot);
    // Recorded before emit, which moves address_ past the instruction.
    LineMap.push_back({address_, where_->CallFile, where_->CallLine});
    Listing[list_].Assembled = text;
    Listing[list_].Padding = slot - length;
    emit(bytes.data(), bytes.size());
  }
};

// Names are in upper case because process compares them with an upper-case word. The count is also
// in the declaration, so a new directive changes both.
const Pass::Directive Pass::kDirectives[8] = {
    {"ORG", &Pass::org, false},     {"DC", &Pass::dc, true},            {"DS", &Pass::ds, true},
    {"ALIGN", &Pass::align, false}, {"INCLUDE", &Pass::include, false}, {"INCBIN", &Pass::incbin, false},
    {"END", &Pass::end, false},     {"ENDM", &Pass::endm, false},
};

bool same_symbols(const SymbolTable& a, const SymbolTable& b) {
  // With equal sizes, finding each name of one table in the other is enough. Only values are
  // compared, as kinds and places do not affect the bytes.
  if (a.size() != b.size()) return false;
  for (const auto& [name, sym] : a) {
    const auto other = b.find(name);
    if (other == b.end() || other->second.Value != sym.Value) return false;
  }
  return true;
}

}  // namespace

// Joins the table that directive searches with the words process handles itself, sorted by name.
std::vector<std::string> sasm_DirectiveNames() {
  std::vector<std::string> names;
  for (const auto& d : Pass::kDirectives) names.push_back(d.Name);
  for (const char* w : Pass::kShapingWords) names.push_back(w);
  std::sort(names.begin(), names.end());
  return names;
}

const char* sasm_SymbolKindName(sasm_SymbolKind kind) {
  switch (kind) {
    case sasm_SymbolKind::Label: return "label";
    case sasm_SymbolKind::Local: return "local";
    case sasm_SymbolKind::Equ: return "equ";
    case sasm_SymbolKind::Set: return "set";
    case sasm_SymbolKind::Define: return "define";
  }
  // For a value outside the enumeration.
  return "";
}

std::string sasm_FormatDiagnostic(const sasm_Diagnostic& d) {
  return d.File + ":" + std::to_string(d.Line) + ":" + std::to_string(d.Column) + ": " +
         (d.Warning ? "warning: " : "error: ") + d.Message;
}

sasm_Result sasm_Assemble(const sasm_Options& options) {
  sasm_Result result;
  Shared shared(options);
  const int main = shared.load(options.Source);
  // The only early return; nothing has been assembled, so the result carries just this error.
  if (main < 0) {
    result.Diagnostics.push_back({options.Source, 0, 0, false, "cannot read the source file"});
    result.Diagnostics.back().Line = 1;
    result.Diagnostics.back().Column = 1;
    return result;
  }
  for (int pass = 1;; ++pass) {
    Pass p(shared);
    p.run(main);
    // Stable means the values this pass took from the one before equal those it found itself, so
    // its bytes fit its own labels. The first pass compares with empty tables, so a source with
    // any symbol or instruction needs at least two.
    const bool stable = same_symbols(p.Symbols, shared.Previous) && p.Slots == shared.PreviousSlots;
    if (stable || pass == kMaxPasses) {
      result.Passes = pass;
      // Only the last pass's messages are kept. The "not defined" errors that forward names cause
      // in the first pass vanish here.
      result.Diagnostics = std::move(p.Diagnostics);
      if (!stable)
        result.Diagnostics.push_back({options.Source, 1, 1, false,
                                      "the lengths do not settle after " + std::to_string(kMaxPasses) + " passes"});
      for (const auto& [name, sym] : p.Symbols) result.Symbols.push_back({name, sym.Value, sym.Kind, sym.File, sym.Line});
      // The table is unordered; sorting gives the same order on each run.
      std::sort(result.Symbols.begin(), result.Symbols.end(),
                [](const sasm_Symbol& a, const sasm_Symbol& b) { return a.Name < b.Name; });
      result.Listing = std::move(p.Listing);
      result.ListBytes = std::move(p.ListBytes);
      result.LineMap = std::move(p.LineMap);
      // One image from the lowest byte to the highest; later lines win where ORG went back.
      if (!p.Chunks.empty()) {
        int64_t low = p.Chunks.front().Start;
        int64_t high = low;
        for (const Chunk& c : p.Chunks) {
          low = std::min(low, c.Start);
          high = std::max(high, c.Start + static_cast<int64_t>(c.Bytes.size()));
        }
        // The program is loaded into CPU memory: a span beyond it is no program file.
        if (high - low > MMU_CPU_SIZE) {
          result.Diagnostics.push_back({options.Source, 1, 1, false,
                                        "the bytes span " + hex(static_cast<uint64_t>(low)) + " to " +
                                            hex(static_cast<uint64_t>(high - 1)) +
                                            ", more than the 64 MB of CPU memory"});
        } else {
          result.Start = low;
          // Gaps are FF. Two bytes at 100 and one at 200 give low 100, high 201 and an image of
          // 101 bytes, all hexadecimal.
          result.Image.assign(static_cast<size_t>(high - low), 0xFF);
          for (const Chunk& c : p.Chunks)
            std::copy(c.Bytes.begin(), c.Bytes.end(), result.Image.begin() + (c.Start - low));
        }
      }
      break;
    }
    // Passed on only when another pass follows; the rest of this pass is thrown away.
    shared.Previous = std::move(p.Symbols);
    shared.PreviousSlots = std::move(p.Slots);
  }
  // In load order, so the File numbers in Symbols, Listing and LineMap index this list.
  for (const SourceFile& f : shared.Files) result.Files.push_back(f.Path);
  // Warnings do not count against success. An image may be present even when Ok is false, so
  // callers must look at Ok first.
  result.Ok = std::none_of(result.Diagnostics.begin(), result.Diagnostics.end(),
                           [](const sasm_Diagnostic& d) { return !d.Warning; });
  return result;
}
