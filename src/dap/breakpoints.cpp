// The client's breakpoints. Each request replaces a whole set (a source
// file's lines, the instruction breakpoints, the data breakpoints); a
// breakpoint sent again unchanged keeps its debugger breakpoints (and so
// its hit count), and one sent again at the same place keeps its id. The
// requests run on the program thread while core 0 is stopped: a request
// that arrives during a run interrupts it (engine.h).
#include "dap/breakpoints.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "dap/engine.h"
#include "dap/stack.h"
#include "dap/values.h"
#include "debugger/symbols.h"
#include "utilities/hex.h"

using nlohmann::json;

namespace {

// One breakpoint of the client's over the debugger's (a source line may
// have produced code in more than one place).
struct Placed {
  // The client's number for it, 0 until replace assigns one.
  int Id = 0;
  int Line = 0;          // source breakpoints
  int64_t Address = 0;   // instruction breakpoints
  std::string Condition, HitCondition, Log;
  // One debugger id for each address where the line's code starts, empty while nothing is set.
  std::vector<int> Debugger;
  bool Verified = false;
  std::string Message;
  std::string Invalid;   // why the client's place is none
};

// One data breakpoint of the client's over at most one watchpoint. DataId and Access together
// identify it when the client sends its list again, and Debugger is 0 while no watchpoint is set.
struct Watched {
  int Id = 0;
  std::string DataId, Access;
  int Debugger = 0;
  bool Verified = false;
  std::string Message;
};

std::map<std::string, std::vector<Placed>> by_source;  // by the source's path as the client names it
std::vector<Placed> instructions;
std::vector<Watched> watched;
// A stop reports the debugger's id and these turn it into the client's. Several debugger ids may
// lead to one client id, so each entry must come and go together with its debugger breakpoint.
std::map<int, int> client_id_of_breakpoint, client_id_of_watchpoint;  // debugger id -> client id
std::vector<int> instruction_breakpoints;                            // debugger ids
// One counter serves source, instruction and data breakpoints, so an id is unique across the three
// kinds. 0 is left free to mean not numbered yet.
int next_id = 1;

// A missing member and one of another type both read as empty text, so a malformed request is
// treated like an incomplete one instead of throwing.
std::string text_of(const json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number with a fraction part, even 3.0, counts as no integer and gives the fallback.
int64_t integer_of(const json& object, const char* name, int64_t otherwise) {
  auto it = object.find(name);
  return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : otherwise;
}

// Takes back p's debugger breakpoints and their entries in the id map. Verified and Message stay
// as they were.
void remove(Placed& p) {
  for (int id : p.Debugger) {
    dbg_ClearBreakpoint(id);
    client_id_of_breakpoint.erase(id);
  }
  p.Debugger.clear();
}

// Sets the debugger's breakpoints for p at the addresses; on failure none.
void place(Placed& p, const std::vector<int64_t>& addresses) {
  // Either every address gets its breakpoint or none does. A failure leaves p unverified with the
  // reason in Message, which answer passes to the client.
  p.Verified = false;
  p.Message.clear();
  dbg_Breakpoint b;
  b.Condition = p.Condition;
  b.Log = p.Log;
  if (!dap_ParseHitCondition(p.HitCondition, b.HitCount, p.Message)) return;
  for (int64_t a : addresses) {
    b.Address = a;
    std::string why;
    const int id = dbg_SetBreakpoint(b, why);
    if (id == 0) {
      // With three addresses of which the third is refused, the first two are already set. They
      // were entered in p.Debugger as they were made, so remove finds them.
      remove(p);
      p.Message = why;
      return;
    }
    p.Debugger.push_back(id);
    client_id_of_breakpoint[id] = p.Id;
  }
  p.Verified = true;
}

// Compares the texts as sent, not their meaning: "5" and ">= 5" give the same count, yet changing
// one to the other sets the breakpoint anew.
bool same_setting(const Placed& a, const Placed& b) {
  return a.Condition == b.Condition && a.HitCondition == b.HitCondition && a.Log == b.Log;
}

// The addresses where a line's code starts: the first of each run of its
// instructions (a macro's lines all map to the line that called it).
std::vector<int64_t> line_starts(const std::string& file, int line) {
  std::vector<int64_t> starts;
  for (int64_t a : dbg_LineAddresses(file, line)) {
    std::string here, before;
    int at = 0, previous = 0;
    if (dbg_AddressLine(a, here, at) && dbg_AddressLine(a - 1, before, previous) && here == before &&
        at == previous)
      continue;
    starts.push_back(a);
  }
  return starts;
}

// The part of the answer that source and instruction breakpoints share; the caller adds the place.
json answer(const Placed& p) {
  json b = {{"id", p.Id}, {"verified", p.Verified}};
  if (!p.Message.empty()) b["message"] = p.Message;
  return b;
}

// Reads the client's list into breakpoints, reusing what was there by key.
template <class Key>
std::vector<Placed> replace(std::vector<Placed>& old, std::vector<Placed> wanted, Key key,
                            const std::function<std::vector<int64_t>(const Placed&, std::string&)>& where) {
  // Marks the old breakpoints already claimed. Two wanted ones with the same key therefore pair
  // with two different old ones, in order, and never share debugger ids.
  std::vector<bool> kept(old.size(), false);
  for (Placed& w : wanted) {
    size_t match = old.size();
    for (size_t k = 0; k < old.size(); ++k)
      if (!kept[k] && key(old[k]) == key(w)) {
        match = k;
        break;
      }
    if (match < old.size()) {
      kept[match] = true;
      w.Id = old[match].Id;
      // Only a verified breakpoint is carried over. One that failed before is tried again even
      // when its settings are the same.
      if (same_setting(old[match], w) && old[match].Verified) {
        w.Debugger = old[match].Debugger;
        w.Verified = true;
        continue;
      }
      // The old debugger breakpoints go before the new ones are set, so the two never exist
      // together. The client id is already copied, and place enters the new debugger ids under it.
      remove(old[match]);
    } else {
      w.Id = next_id++;
    }
    std::string why;
    const std::vector<int64_t> addresses = where(w, why);
    if (addresses.empty()) {
      // No address is an answer and not an error: the request succeeds and this one breakpoint is
      // reported unverified with the reason from where.
      w.Verified = false;
      w.Message = why;
    } else {
      place(w, addresses);
    }
  }
  // Claimed entries have handed their debugger ids on or were removed above, so only those the
  // client no longer lists are left to clear.
  for (size_t k = 0; k < old.size(); ++k)
    if (!kept[k]) remove(old[k]);
  // The result keeps the order of the request, which the client relies on to match answers to its
  // breakpoints.
  return wanted;
}

// Reads what both kinds of breakpoint have in common; Line or Address is filled in by the caller.
Placed from_client(const json& b) {
  Placed p;
  p.Condition = text_of(b, "condition");
  p.HitCondition = text_of(b, "hitCondition");
  p.Log = text_of(b, "logMessage");
  return p;
}

// Fails only when the source has neither path nor name. The text found is the key of the set as it
// stands, so another spelling of the same file is a separate set.
bool set_breakpoints(const json& arguments, json& body, std::string& why) {
  const json source = arguments.value("source", json::object());
  std::string path = source.is_object() ? text_of(source, "path") : "";
  if (path.empty() && source.is_object()) path = text_of(source, "name");
  if (path.empty()) {
    why = "setBreakpoints needs the source's path";
    return false;
  }
  // The list of objects is preferred and the bare line numbers are read only without it. With
  // neither list the wanted set is empty, which clears the source's breakpoints.
  std::vector<Placed> wanted;
  if (auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array()) {
    for (const json& b : *list) {
      if (!b.is_object()) continue;
      Placed p = from_client(b);
      p.Line = static_cast<int>(integer_of(b, "line", 0));
      wanted.push_back(std::move(p));
    }
  } else if (auto lines = arguments.find("lines"); lines != arguments.end() && lines->is_array()) {
    for (const json& l : *lines) {
      Placed p;
      p.Line = l.is_number_integer() ? l.get<int>() : 0;
      wanted.push_back(std::move(p));
    }
  }
  const bool symbols = dbg_SymbolsLoaded();
  std::vector<Placed>& old = by_source[path];
  // replace reads the old set through a reference until it returns; only then is the new set
  // assigned over it.
  old = replace(
      old, std::move(wanted), [](const Placed& p) { return p.Line; },
      [&](const Placed& p, std::string& message) {
        if (!symbols) {
          message = "the program has no symbols, so no line map";
          return std::vector<int64_t>{};
        }
        std::vector<int64_t> at = line_starts(path, p.Line);
        if (at.empty()) message = "no code on line " + std::to_string(p.Line);
        return at;
      });
  json list = json::array();
  for (const Placed& p : old) {
    json b = answer(p);
    b["line"] = p.Line;
    b["source"] = source;
    if (p.Verified) {
      // Placed keeps no addresses for a source line, so they are looked up again. When the line
      // has several starts the first one is reported.
      const std::vector<int64_t> at = line_starts(path, p.Line);
      if (!at.empty()) b["instructionReference"] = dap_AddressText(at.front());
    }
    list.push_back(b);
  }
  // Ends the life of what old refers to, so the answers have to be built before this.
  if (old.empty()) by_source.erase(path);
  body = {{"breakpoints", list}};
  return true;
}

bool set_instruction_breakpoints(const json& arguments, json& body, std::string&) {
  std::vector<Placed> wanted;
  if (auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array()) {
    for (const json& b : *list) {
      if (!b.is_object()) continue;
      Placed p = from_client(b);
      const std::string reference = text_of(b, "instructionReference");
      std::optional<int64_t> address = dap_ParseAddress(reference);
      // The offset is added before matching: reference 0x4000 with offset 8 and reference 0x4008
      // without one both have the key 0x4008. The offset may be negative.
      p.Address = address ? *address + integer_of(b, "offset", 0) : 0;
      if (!address) p.Invalid = "not an instruction reference: " + reference;
      wanted.push_back(std::move(p));
    }
  }
  instructions = replace(
      instructions, std::move(wanted), [](const Placed& p) { return p.Address; },
      [](const Placed& p, std::string& message) {
        // Invalid is empty for a usable reference, which then gives exactly one address. Otherwise
        // it becomes the message and the empty list keeps place from being called.
        message = p.Invalid;
        return message.empty() ? std::vector<int64_t>{p.Address} : std::vector<int64_t>{};
      });
  // Rebuilt from the whole new set, since replace may have kept, renewed or dropped any of the
  // debugger ids.
  instruction_breakpoints.clear();
  json list = json::array();
  for (const Placed& p : instructions) {
    for (int id : p.Debugger) instruction_breakpoints.push_back(id);
    json b = answer(p);
    b["instructionReference"] = dap_AddressText(p.Address);
    dap_AddSourceLocation(p.Address, b);
    list.push_back(b);
  }
  body = {{"breakpoints", list}};
  return true;
}

// A data breakpoint's id: "0x4000:8", its first byte and size.
std::string data_id(int64_t address, int64_t size) { return dap_AddressText(address) + ":" + std::to_string(size); }

// Undoes data_id: "0x4000:8" gives address 0x4000 and size 8. A size of 0 is refused because it
// would leave no byte to watch.
bool parse_data_id(const std::string& id, int64_t& address, int64_t& size) {
  const size_t colon = id.rfind(':');
  if (colon == std::string::npos) return false;
  std::optional<int64_t> a = dap_ParseAddress(id.substr(0, colon));
  const std::string digits = id.substr(colon + 1);
  // At most nine digits and nothing but digits, so std::stoll below can neither throw nor
  // overflow.
  if (!a || digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  address = *a;
  size = std::stoll(digits);
  return size > 0;
}

// "[expression]" with a size after it (.B .W .L .X): the bytes it reads.
bool memory_term(const std::string& text, std::string& inner, int64_t& size) {
  // Splits "[R0+8].W" into inner "R0+8" and size 2. On false the caller evaluates the whole text
  // as an ordinary expression, so a form not recognized here is no error yet.
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos || text[first] != '[') return false;
  std::string t = text.substr(first, last - first + 1);
  // Without a suffix the term counts as 64 bits wide.
  size = 8;
  if (t.size() > 2 && t[t.size() - 2] == '.') {
    switch (std::toupper(static_cast<unsigned char>(t.back()))) {
      case 'B': size = 1; break;
      case 'W': size = 2; break;
      case 'L': size = 4; break;
      case 'X': size = 8; break;
      default: return false;
    }
    t.resize(t.size() - 2);
  }
  // The text starts with '[', so once it also ends in ']' it has at least two characters and the
  // length taken below cannot go negative.
  if (t.back() != ']') return false;
  inner = t.substr(1, t.size() - 2);
  // A second '[' means more than one term or a nested one: "[R0]+[R1]" also begins and ends with
  // brackets, but its inner part would be "R0]+[R1".
  return inner.find('[') == std::string::npos;
}

// Works out which bytes a name stands for and returns them as a data id; no watchpoint is set
// here. True with a null dataId means the request was understood but the thing cannot be watched,
// while false fails the request with why.
bool data_breakpoint_info(const json& arguments, json& body, std::string& why) {
  const std::string name = text_of(arguments, "name");
  if (name.find_first_not_of(' ') == std::string::npos) {
    why = "dataBreakpointInfo needs a name: an address or an expression";
    return false;
  }
  if (integer_of(arguments, "variablesReference", 0) != 0) {
    body = {{"dataId", nullptr}, {"description", "registers cannot be watched, only memory"}};
    return true;
  }
  // The client's byte count comes first, then the size of a bracketed term, then 8: "[R0].W"
  // without a count watches 2 bytes.
  int64_t address = 0, size = integer_of(arguments, "bytes", 0);
  std::string inner;
  int64_t termSize = 0;
  auto as_address = arguments.find("asAddress");
  // Compared with the JSON value true, so a number or text in its place does not select the
  // address form.
  if (as_address != arguments.end() && *as_address == true) {
    std::optional<int64_t> a;
    // A hexadecimal address needs its prefix here, because bare digits are read as decimal: "100"
    // is one hundred and "0x100" is 256. The limit of 19 digits keeps std::stoull within 64
    // unsigned bits.
    if (name.rfind("0x", 0) == 0 || name.rfind("0X", 0) == 0 || name.rfind("$", 0) == 0) {
      a = dap_ParseAddress(name);
    } else if (!name.empty() && name.size() <= 19 && name.find_first_not_of("0123456789") == std::string::npos) {
      a = static_cast<int64_t>(std::stoull(name));
    }
    if (!a) {
      why = "not an address: " + name;
      return false;
    }
    address = *a;
  } else if (memory_term(name, inner, termSize)) {
    // The inner expression gives the place to watch, where the whole term would give the contents
    // of that place.
    if (!dbg_Evaluate(inner, address, why)) return false;
    if (size <= 0) size = termSize;
  } else if (!dbg_Evaluate(name, address, why)) {
    return false;
  }
  if (size <= 0) size = 8;
  const std::string label = dbg_AddressName(address);
  // The id holds nothing but address and size, so it can still be parsed after
  // dap_ResetBreakpoints. The access types offered are the three that set_data_breakpoints
  // accepts.
  body = {{"dataId", data_id(address, size)},
          {"description", std::to_string(size) + (size == 1 ? " byte" : " bytes") + " at $" + hexstringmin(address) +
                              (label.empty() ? "" : " (" + label + ")")},
          {"accessTypes", json::array({"read", "write", "readWrite"})},
          {"canPersist", true}};
  return true;
}

bool set_data_breakpoints(const json& arguments, json& body, std::string&) {
  std::vector<Watched> wanted;
  if (auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array()) {
    for (const json& b : *list) {
      if (!b.is_object()) continue;
      Watched w;
      w.DataId = text_of(b, "dataId");
      w.Access = text_of(b, "accessType");
      // Filled in before the comparison with the old set, so leaving the access type out and
      // sending "write" name the same breakpoint.
      if (w.Access.empty()) w.Access = "write";
      if (!text_of(b, "condition").empty() || !text_of(b, "hitCondition").empty())
        w.Message = "a data breakpoint takes no condition or hit count";
      wanted.push_back(std::move(w));
    }
  }
  std::vector<bool> kept(watched.size(), false);
  for (Watched& w : wanted) {
    for (size_t k = 0; k < watched.size(); ++k) {
      if (kept[k] || watched[k].DataId != w.DataId || watched[k].Access != w.Access) continue;
      kept[k] = true;
      w.Id = watched[k].Id;
      if (w.Message.empty()) {
        w.Debugger = watched[k].Debugger;
        w.Verified = watched[k].Verified;
        w.Message = watched[k].Message;
      } else if (watched[k].Debugger) {
        // The same place is now asked for with a condition, which is refused. The id survives, but
        // the watchpoint set earlier must not go on stopping the program.
        dbg_ClearWatchpoint(watched[k].Debugger);
        client_id_of_watchpoint.erase(watched[k].Debugger);
      }
      break;
    }
    if (w.Id == 0) w.Id = next_id++;
    // Either a watchpoint was carried over or there is already a reason for having none.
    if (w.Debugger || !w.Message.empty()) continue;
    int64_t address = 0, size = 0;
    const int access = w.Access == "read" ? DBG_READ : w.Access == "write" ? DBG_WRITE
                       : w.Access == "readWrite" ? DBG_READ_WRITE : 0;
    if (!parse_data_id(w.DataId, address, size)) {
      w.Message = "not a data breakpoint of this debugger: " + w.DataId;
    } else if (access == 0) {
      w.Message = "not an access type: " + w.Access;
    } else {
      // Both ends belong to the range: "0x4000:8" watches 0x4000 to 0x4007.
      w.Debugger = dbg_SetWatchpoint(address, address + size - 1, access);
      w.Verified = w.Debugger != 0;
      if (w.Verified) client_id_of_watchpoint[w.Debugger] = w.Id;
      else w.Message = "the range does not fit in memory";
    }
  }
  // Handles those the client left out. It has to run before watched is overwritten, as the
  // debugger ids are known only there.
  for (size_t k = 0; k < watched.size(); ++k) {
    if (kept[k] || !watched[k].Debugger) continue;
    dbg_ClearWatchpoint(watched[k].Debugger);
    client_id_of_watchpoint.erase(watched[k].Debugger);
  }
  watched = std::move(wanted);
  json list = json::array();
  for (const Watched& w : watched) {
    json b = {{"id", w.Id}, {"verified", w.Verified}};
    if (!w.Message.empty()) b["message"] = w.Message;
    list.push_back(b);
  }
  body = {{"breakpoints", list}};
  return true;
}

// The exception kinds as the client's filters; the faults are on at first.
struct Filter {
  const char* Id;
  const char* Label;
  const char* Description;
  // DBG_ bits, joined with those of the other chosen filters into one mask.
  uint32_t Kinds;
  bool Default;
};
const Filter kFilters[] = {
    {"address-error", "Address Error", "an access to memory that is not there or not allowed", DBG_ADDRESS_ERROR, true},
    {"privilege-violation", "Privilege Violation", "a supervisor instruction in user mode", DBG_PRIVILEGE_VIOLATION,
     true},
    {"illegal-instruction", "Illegal Instruction", "a command number without an instruction",
     DBG_ILLEGAL_INSTRUCTION, true},
    {"division-by-zero", "Division By Zero", "DIVS or DIVU by 0", DBG_DIVISION_BY_ZERO, true},
    {"mmu-exception", "MMU Exception", "a fault of the memory manager's instructions", DBG_MMU_EXCEPTION, true},
    {"gpu-exception", "GPU Exception", "a fault of the graphics instructions", DBG_GPU_EXCEPTION, true},
    {"hardware-exception", "Hardware Exception", "an exception number outside the others",
     DBG_HARDWARE_EXCEPTION, true},
    {"traps", "TRAP #0 to #15", "every TRAP instruction", DBG_TRAPS, false},
    {"interrupts", "Interrupts", "interrupts that the mask lets through", DBG_INTERRUPTS, false},
};

// Builds one mask from both forms in which a client may name filters, plain ids and objects with a
// filterId. Each name gets its own answer in that order, and a filter named twice changes nothing
// in the mask. With none chosen the mask is 0.
bool set_exception_breakpoints(const json& arguments, json& body, std::string&) {
  std::vector<std::string> chosen;
  if (auto f = arguments.find("filters"); f != arguments.end() && f->is_array())
    for (const json& id : *f)
      if (id.is_string()) chosen.push_back(id.get<std::string>());
  if (auto o = arguments.find("filterOptions"); o != arguments.end() && o->is_array())
    for (const json& option : *o)
      if (option.is_object()) chosen.push_back(text_of(option, "filterId"));
  uint32_t kinds = 0;
  json list = json::array();
  for (const std::string& id : chosen) {
    const Filter* found = nullptr;
    for (const Filter& f : kFilters)
      if (id == f.Id) found = &f;
    json b = {{"verified", found != nullptr}};
    if (found) kinds |= found->Kinds;
    else b["message"] = "no exception filter " + id;
    list.push_back(b);
  }
  dbg_SetExceptionStops(kinds);
  body = {{"breakpoints", list}};
  return true;
}

}  // namespace

// Turns the text into the hit count of the debugger's breakpoint: "5" and ">= 5" give 5, "> 5"
// gives 6. Empty text or spaces give 0 and succeed. On failure count is 0 and why holds the
// message.
bool dap_ParseHitCondition(const std::string& text, int64_t& count, std::string& why) {
  size_t at = text.find_first_not_of(' ');
  count = 0;
  if (at == std::string::npos) return true;
  int64_t add = 0;
  // The longer sign is tested first, as '>' alone would match it too and leave "=" in front of the
  // digits.
  if (text.compare(at, 2, ">=") == 0) {
    at += 2;
  } else if (text[at] == '>') {
    at += 1;
    add = 1;
  }
  at = text.find_first_not_of(' ', at);
  const size_t end = text.find_last_not_of(' ');
  const std::string digits = at == std::string::npos ? "" : text.substr(at, end - at + 1);
  // A sign without a number arrives here as empty digits. Fifteen digits leave room in 64 bits for
  // the one that may be added.
  if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos) {
    why = "a hit condition is a count: 5, >= 5 or > 5";
    return false;
  }
  count = std::stoll(digits) + add;
  return true;
}

// The requests that change what the debugger stops on are registered as interrupting ones, while
// dataBreakpointInfo sets nothing and is a plain request. The second argument names the capability
// announced with the request; exception breakpoints pass none because their filter list is
// announced separately.
void dap_AddBreakpointRequests() {
  dap_AddInterruptingRequest("setBreakpoints", "supportsConditionalBreakpoints", set_breakpoints);
  dap_AddInterruptingRequest("setInstructionBreakpoints", "supportsInstructionBreakpoints",
                             set_instruction_breakpoints);
  dap_AddInterruptingRequest("setDataBreakpoints", "supportsDataBreakpoints", set_data_breakpoints);
  dap_AddInterruptingRequest("setExceptionBreakpoints", "", set_exception_breakpoints);
  dap_AddRequest("dataBreakpointInfo", "supportsDataBreakpointBytes", data_breakpoint_info);
  dap_AddCapability("supportsHitConditionalBreakpoints", true);
  dap_AddCapability("supportsLogPoints", true);
  json filters = json::array();
  for (const Filter& f : kFilters)
    filters.push_back({{"filter", f.Id}, {"label", f.Label}, {"description", f.Description}, {"default", f.Default}});
  dap_AddCapability("exceptionBreakpointFilters", filters);
}

// Uses the same Default marks that the client is shown, so what it displays as switched on agrees
// with the mask set here.
void dap_SetDefaultExceptionStops() {
  uint32_t kinds = 0;
  for (const Filter& f : kFilters)
    if (f.Default) kinds |= f.Kinds;
  dbg_SetExceptionStops(kinds);
}

// Looks the stop up in the map of its own kind, as a breakpoint and a watchpoint may carry the
// same number. A stop for another reason, or at a breakpoint the client did not set, gives an
// empty list.
std::vector<int> dap_BreakpointIdsOf(const dbg_Stop& stop) {
  const auto& table = stop.Reason == dbg_Reason::Watchpoint ? client_id_of_watchpoint : client_id_of_breakpoint;
  if (stop.Reason != dbg_Reason::Watchpoint && stop.Reason != dbg_Reason::Breakpoint) return {};
  auto it = table.find(stop.Id);
  return it == table.end() ? std::vector<int>{} : std::vector<int>{it->second};
}

bool dap_StoppedAtInstructionBreakpoint(const dbg_Stop& stop) {
  return stop.Reason == dbg_Reason::Breakpoint &&
         std::find(instruction_breakpoints.begin(), instruction_breakpoints.end(), stop.Id) !=
             instruction_breakpoints.end();
}

// Forgets the records only and makes no call to the debugger. Numbering starts again at 1, so ids
// given out earlier must no longer be in use.
void dap_ResetBreakpoints() {
  by_source.clear();
  instructions.clear();
  watched.clear();
  client_id_of_breakpoint.clear();
  client_id_of_watchpoint.clear();
  instruction_breakpoints.clear();
  next_id = 1;
}
