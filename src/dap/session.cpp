// The adapter: the client's requests from its channel (standard input or a
// connection), answers and events back on it. The reading thread answers
// what needs no machine (initialize, errors before launch, pause,
// disconnect); the first launch starts the program thread, which starts the
// machine as the monitor session does and then serves every other request
// in order.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "assembler/disassembler.h"
#include "cpu/core_threads.h"
#include "cpu/cpu.h"
#include "cpu/registers.h"
#include "dap/dap.h"
#include "dap/engine.h"
#include "dap/engine_table.h"
#include "dap/framing.h"
#include "dap/program.h"
#include "dap/stack.h"
#include "dap/values.h"
#include "dap/watch.h"
#include "debugger/symbols.h"
#include "filesystem/dialog_services.h"
#include "host/standard_output.h"
#include "memory/mmu.h"
#include "monitor/file_commands.h"
#include "monitor/monitor.h"
#include "terminal/output.h"
#include "utilities/files.h"
#include "utilities/hex.h"
#include "utilities/hoststrings.h"
#include "utilities/log.h"
#include "utilities/text.h"

using nlohmann::json;

namespace {

constexpr int kThread = 1;  // core 0, the one thread the client sees
constexpr int64_t kMaxRead = int64_t(1) << 20;

// Set once by dap_Run before any other thread starts.
dap_Channel channel;

// Written by any thread, one whole message at a time.
std::mutex out_lock;
int64_t out_seq = 0;

void send(json message) {
  std::lock_guard<std::mutex> hold(out_lock);
  message["seq"] = ++out_seq;
  std::string text = dap_FrameText(message.dump(-1, ' ', false, json::error_handler_t::replace));
  for (size_t done = 0; done < text.size();) {
    ssize_t n = channel.Socket ? ::send(channel.Out, text.data() + done, text.size() - done, MSG_NOSIGNAL)
                               : write(channel.Out, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client is gone; its input ends too
    done += static_cast<size_t>(n);
  }
}

void respond(const json& request, json body = json::object()) {
  send({{"type", "response"},
        {"request_seq", request.value("seq", 0)},
        {"command", request.value("command", "")},
        {"success", true},
        {"body", std::move(body)}});
}

void refuse(const json& request, const std::string& why) {
  send({{"type", "response"},
        {"request_seq", request.value("seq", 0)},
        {"command", request.value("command", "")},
        {"success", false},
        {"message", why},
        {"body", {{"error", {{"id", 1}, {"format", why}, {"showUser", true}}}}}});
}

void event(const std::string& name, json body = json::object()) {
  send({{"type", "event"}, {"event", name}, {"body", std::move(body)}});
}

void output(const std::string& category, const std::string& text) {
  if (!text.empty()) event("output", {{"category", category}, {"output", text}});
}

// Text arrives a character or a piece at a time: it goes out a whole line at
// a time, and the rest when a run or a monitor line is over.
std::mutex lines_lock;
std::map<std::string, std::string> partial_lines;

void output_lines(const std::string& category, std::string_view text) {
  std::string whole;
  {
    std::lock_guard<std::mutex> hold(lines_lock);
    std::string& partial = partial_lines[category];
    partial.append(text);
    size_t end = partial.rfind('\n');
    if (end == std::string::npos) return;
    whole = partial.substr(0, end + 1);
    partial.erase(0, end + 1);
  }
  output(category, whole);
}

void flush_output() {
  std::map<std::string, std::string> rest;
  {
    std::lock_guard<std::mutex> hold(lines_lock);
    rest.swap(partial_lines);
  }
  for (const auto& [category, text] : rest)
    if (!text.empty()) output(category, text + "\n");
}

void standard_output(std::string_view text) { output_lines("stdout", text); }

// Set once by dap_Run before any other thread starts.
dap_Machine machine;

// The requests waiting for the program thread.
std::mutex queue_lock;
std::condition_variable queue_ready;
std::deque<json> queue;

void enqueue(json request) {
  {
    std::lock_guard<std::mutex> hold(queue_lock);
    queue.push_back(std::move(request));
  }
  queue_ready.notify_one();
}

json dequeue() {
  std::unique_lock<std::mutex> hold(queue_lock);
  queue_ready.wait(hold, [] { return !queue.empty(); });
  json request = std::move(queue.front());
  queue.pop_front();
  return request;
}

// Set by the reading thread once, before the program thread starts.
std::atomic<bool> machine_started{false};
// The program thread's, read by the reading thread for pause.
std::atomic<bool> running{false};
// Set by the program thread; the reading thread answers threads from it
// while a run keeps the program thread busy.
std::atomic<bool> launched{false};
// The program thread's own.
bool ended = false;
bool stop_on_entry = false;

bool core_runs(int core) {
  return (cpu68_GetRegister(core, REG_SR) & SR_R) || cpu68_CoreExecuting(core);
}

// A stop holds core 0 only: cores 1 to 3 run on.
bool all_stopped() {
  for (int core = 1; core < CPU68_CORES; ++core)
    if (core_runs(core)) return false;
  return true;
}

// Core 0, and cores 1 to 3 while they run.
void answer_threads(const json& request) {
  json threads = json::array({{{"id", kThread}, {"name", "Core 0"}}});
  for (int core = 1; core < CPU68_CORES; ++core)
    if (core_runs(core))
      threads.push_back({{"id", dap_ThreadOfCore(core)}, {"name", "Core " + std::to_string(core)}});
  respond(request, {{"threads", threads}});
}

json capabilities() {
  json c = {{"supportsConfigurationDoneRequest", true},
            {"supportsSetVariable", true},
            {"supportsReadMemoryRequest", true},
            {"supportsWriteMemoryRequest", true},
            {"supportsDisassembleRequest", true},
            {"supportsEvaluateForHovers", true}};
  for (const auto& [command, added] : dap_AddedRequests())
    if (!added.Capability.empty()) c[added.Capability] = true;
  for (const auto& [name, value] : dap_AddedCapabilities()) c[name] = value;
  return c;
}

std::string string_argument(const json& arguments, const char* name) {
  auto it = arguments.find(name);
  return it != arguments.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int64_t integer_argument(const json& arguments, const char* name, int64_t otherwise) {
  auto it = arguments.find(name);
  return it != arguments.end() && it->is_number_integer() ? it->get<int64_t>() : otherwise;
}

// One monitor line on core 0, as the monitor loop runs it; its output as
// text. The window shows it as after a typed line.
std::string monitor_line(const std::string& line) {
  std::vector<uint8_t> all;
  cpu_MonitorSetSink([&all](const std::vector<uint8_t>& piece) {
    all.insert(all.end(), piece.begin(), piece.end());
    t_PrintSmart(0, piece);
  });
  running.store(true, std::memory_order_relaxed);
  cpu_Monitor(0, stringtolatin1(line, true));
  running.store(false, std::memory_order_relaxed);
  cpu_MonitorSetSink(nullptr);
  cpu68_SetRegister(0, REG_SR, cpu68_GetRegister(0, REG_SR) & ~SR_R);
  all.insert(all.end(), cpu_MonitorOutput.begin(), cpu_MonitorOutput.end());
  t_PrintSmart(0, cpu_MonitorOutput);
  t_Cr(0);
  std::string text = machine.Text(all);
  while (!text.empty() && text.front() == '\n') text.erase(0, 1);
  return text;
}

// What guest code left for window 0 through its output slot during a run.
void forward_window_text() {
  if (cpu_MonitorOutput.empty()) return;
  t_PrintSmart(0, cpu_MonitorOutput);
  output_lines("console", machine.Text(cpu_MonitorOutput));
  cpu_MonitorClearOutput();
}

void program_ended() {
  ended = true;
  event("exited", {{"exitCode", 0}});
  event("terminated");
}

void report(const dap_Stop& stop) {
  forward_window_text();
  flush_output();
  if (stop.Ended) {
    program_ended();
    return;
  }
  json body = {{"reason", stop.Reason}, {"threadId", kThread}, {"allThreadsStopped", all_stopped()}};
  if (!stop.Description.empty()) body["description"] = stop.Description;
  if (!stop.HitBreakpointIds.empty()) body["hitBreakpointIds"] = stop.HitBreakpointIds;
  if (stop.Reason == "exception" && !stop.Description.empty()) body["text"] = stop.Description;
  event("stopped", body);
}

bool interrupts(const std::string& command);

bool interrupting_request_waits() {
  std::lock_guard<std::mutex> hold(queue_lock);
  for (const json& r : queue)
    if (interrupts(r.value("command", ""))) return true;
  return false;
}

// Whether a Continue runs, which requests that change breakpoints may
// interrupt; the interrupter stops core 0 only under this lock, so that a
// stop meant for a Continue cannot reach a step that follows it.
std::mutex continuing_lock;
bool continuing = false;

// Guest code stopped for good by a run limit: the client is told why, and the
// program has ended as far as it is concerned, with qv64's exit status.
bool limit_ended() {
  if (ended || !machine.LimitReached) return false;
  std::string why = machine.LimitReached();
  if (why.empty()) return false;
  forward_window_text();
  flush_output();
  output("stderr", why + "\n");
  ended = true;
  event("exited", {{"exitCode", machine.LimitStatus}});
  event("terminated");
  return true;
}

void run(const std::function<dap_Stop()>& how, bool interruptible = false) {
  running.store(true, std::memory_order_relaxed);
  if (interruptible) {
    std::lock_guard<std::mutex> hold(continuing_lock);
    continuing = true;
  }
  // One that came before the run could see it: the run answers it first.
  if (interruptible && interrupting_request_waits()) dap_RequestInterrupt();
  cpu_MonitorClearOutput();
  dap_Stop stop = how();
  if (interruptible) {
    std::lock_guard<std::mutex> hold(continuing_lock);
    continuing = false;
    // A request that came as the run ended is served in turn.
    dap_TakeInterrupt();
  }
  running.store(false, std::memory_order_relaxed);
  if (!limit_ended()) report(stop);
}

// R with the file given instead of chosen: its first address, or -1.
int64_t load_program_file(const std::string& path) {
  cpu_MonitorDialogs given;
  given.Open = [path](const std::string&, const std::string&) { return path; };
  given.Save = [](const std::string&, const std::string&, const std::string&,
                  const std::function<std::string(const std::string&)>&) { return std::string(); };
  cpu_MonitorSetDialogs(given);
  int64_t before = cpu_MonitorAdr;
  cpu_MonitorAdr = -1;
  std::string said = monitor_line("R");
  int64_t start = cpu_MonitorAdr;
  if (start < 0) cpu_MonitorAdr = before;
  // Without a keyboard every later dialog is cancelled at once.
  f_InstallDialogs([] { return true; });
  output_lines("console", said);
  flush_output();
  return start;
}

// Core 0 at the entry, with the entry's return address as G pushes it.
void enter(const json& request, const json& arguments, int64_t start) {
  cpu68_SetRegister(0, REG_PC, start);
  // The entry's return address, as G pushes it: the program's last RTS comes back here.
  int64_t sp = cpu68_GetRegister(0, REG_SP);
  bool supervisor = (cpu68_GetRegister(0, REG_SR) & SR_S) != 0;
  if (mmu_SetExtended(sp - 8, static_cast<uint64_t>(start), supervisor) == 0) cpu68_SetRegister(0, REG_SP, sp - 8);
  auto entry = arguments.find("stopOnEntry");
  stop_on_entry = entry != arguments.end() && entry->is_boolean() && entry->get<bool>();
  launched.store(true, std::memory_order_relaxed);
  ended = false;
  dap_CurrentRunner().Launched();
  if (machine.Launched) machine.Launched();
  respond(request);
  event("initialized");
}

// Loads the program (a program file as the monitor's R does, with the file
// given instead of chosen; a source file assembled) and its symbols, and
// puts core 0 at its entry as G would call it.
void launch(const json& request) {
  const json& arguments = request.value("arguments", json::object());
  std::string path = string_argument(arguments, "program");
  int64_t start = -1;
  if (dap_IsSourceFile(path)) {
    std::string said, why;
    start = dap_AssembleSource(path, said, why);
    output_lines("console", said);
    flush_output();
    if (start < 0) {
      refuse(request, why);
      return;
    }
  } else {
    start = load_program_file(path);
    if (start < 0) {
      refuse(request, "cannot load the program file \u201E" + path + "\u201C");
      return;
    }
    std::string said;
    std::string why = dap_LoadProgramSymbols(path, string_argument(arguments, "symbols"), said);
    output_lines("console", said);
    flush_output();
    if (!why.empty()) {
      refuse(request, why);
      return;
    }
  }
  enter(request, arguments, start);
}

std::optional<int64_t> memory_address(const json& arguments, std::string& why) {
  std::optional<int64_t> base = dap_ParseAddress(string_argument(arguments, "memoryReference"));
  if (!base) {
    why = "not a memory reference: " + string_argument(arguments, "memoryReference");
    return std::nullopt;
  }
  return *base + integer_argument(arguments, "offset", 0);
}

void read_memory(const json& request, const json& arguments) {
  std::string why;
  std::optional<int64_t> address = memory_address(arguments, why);
  int64_t count = integer_argument(arguments, "count", 0);
  if (!address || count < 0) {
    refuse(request, address ? "a negative count" : why);
    return;
  }
  if (count > kMaxRead) count = kMaxRead;
  std::vector<uint8_t> bytes;
  for (int64_t k = 0; k < count; ++k) {
    int64_t b = mmu_GetByte(*address + k, true);
    if (b < 0) break;
    bytes.push_back(static_cast<uint8_t>(b));
  }
  json body = {{"address", dap_AddressText(*address)}, {"data", dap_Base64Encode(bytes)}};
  if (static_cast<int64_t>(bytes.size()) < count) body["unreadableBytes"] = count - static_cast<int64_t>(bytes.size());
  respond(request, body);
}

void write_memory(const json& request, const json& arguments) {
  std::string why;
  std::optional<int64_t> address = memory_address(arguments, why);
  std::optional<std::vector<uint8_t>> data = dap_Base64Decode(string_argument(arguments, "data"));
  if (!address || !data) {
    refuse(request, address ? "the data is not base64" : why);
    return;
  }
  int64_t written = 0;
  for (uint8_t b : *data) {
    if (mmu_SetByte(*address + written, b, true) != 0) break;
    ++written;
  }
  auto partial = arguments.find("allowPartial");
  const bool allow_partial = partial != arguments.end() && partial->is_boolean() && partial->get<bool>();
  if (written < static_cast<int64_t>(data->size()) && !allow_partial) {
    refuse(request, "memory at $" + hexstring16(*address + written) + " cannot be written");
    return;
  }
  respond(request, {{"offset", 0}, {"bytesWritten", written}});
}

void disassemble(const json& request, const json& arguments) {
  std::string why;
  std::optional<int64_t> address = memory_address(arguments, why);
  if (!address) {
    refuse(request, why);
    return;
  }
  int64_t skip = integer_argument(arguments, "instructionOffset", 0);
  int64_t count = integer_argument(arguments, "instructionCount", 0);
  if (count < 0 || count > 10000) {
    refuse(request, "instructionCount takes 0 to 10000");
    return;
  }
  json lines = json::array();
  int64_t a = *address;
  // Instructions have no fixed length, so what lies before an address is not
  // known: entries before it are marked as such.
  for (int64_t k = skip; k < 0 && count > 0; ++k, --count)
    lines.push_back({{"address", dap_AddressText(*address + k)}, {"instruction", ""}, {"presentationHint", "invalid"}});
  for (int64_t k = 0; k < skip; ++k) {
    cpu68_DisasmResult d = cpu68_DisasmLine(static_cast<uint64_t>(a), 80);
    a += d.Length > 0 ? d.Length : 1;
  }
  for (; count > 0; --count) {
    cpu68_DisasmResult d = cpu68_DisasmLine(static_cast<uint64_t>(a), 80);
    int64_t length = d.Length > 0 ? d.Length : 1;
    std::string bytes;
    for (int64_t k = 0; k < length; ++k) {
      int64_t b = mmu_GetByte(a + k, true);
      bytes += (k ? " " : "") + (b < 0 ? std::string("??") : hexstring2(b));
    }
    json line = {{"address", dap_AddressText(a)},
                 {"instructionBytes", bytes},
                 {"instruction", machine.Text(d.Line.Elements)}};
    if (std::string name = dbg_AddressName(a); !name.empty()) line["symbol"] = name;
    json place;
    dap_AddSourceLocation(a, place);
    if (place.contains("source")) {
      line["location"] = place["source"];
      line["line"] = place["line"];
    }
    lines.push_back(std::move(line));
    a += length;
  }
  respond(request, {{"instructions", lines}});
}

// The registers are core 0's: frames of the other cores have none to show.
void scopes(const json& request, const json& arguments) {
  json list = json::array();
  if (dap_CoreOfFrame(integer_argument(arguments, "frameId", 1)) != 0) {
    respond(request, {{"scopes", list}});
    return;
  }
  for (auto [name, reference] : {std::pair{"Registers", dap_ScopeRegisters}, std::pair{"Floating point", dap_ScopeFloat},
                                 std::pair{"Flags", dap_ScopeFlags}})
    list.push_back({{"name", name}, {"variablesReference", reference}, {"expensive", false}});
  respond(request, {{"scopes", list}});
}

void variables(const json& request, const json& arguments) {
  json list = json::array();
  for (const dap_Variable& v : dap_ScopeVariables(static_cast<int>(integer_argument(arguments, "variablesReference", 0))))
    list.push_back({{"name", v.Name}, {"value", v.Value}, {"variablesReference", 0}});
  respond(request, {{"variables", list}});
}

void set_variable(const json& request, const json& arguments) {
  std::string why;
  std::optional<std::string> value =
      dap_SetScopeVariable(static_cast<int>(integer_argument(arguments, "variablesReference", 0)),
                           string_argument(arguments, "name"), string_argument(arguments, "value"), why);
  if (value) {
    respond(request, {{"value", *value}, {"variablesReference", 0}});
  } else {
    refuse(request, why);
  }
}

void evaluate(const json& request, const json& arguments) {
  std::string context = string_argument(arguments, "context");
  if (!context.empty() && context != "repl") {
    json body;
    std::string why;
    if (dap_EvaluateExpression(string_argument(arguments, "expression"), body, why)) {
      respond(request, body);
    } else {
      refuse(request, why);
    }
    return;
  }
  std::string line = string_argument(arguments, "expression");
  if (machine.IsQuitLine(line)) {
    refuse(request, "the monitor stays: end the session with the client's stop instead");
    return;
  }
  std::string result = monitor_line(line);
  flush_output();
  respond(request, {{"result", result}, {"variablesReference", 0}});
  // A monitor line's G or S runs guest code under the limits too.
  limit_ended();
}

// A request on the program thread, after the machine is up.
void serve(const json& request) {
  std::string command = request.value("command", "");
  const json arguments = request.value("arguments", json::object());
  if (command == "launch") {
    if (launched) {
      refuse(request, "a program is launched already");
    } else {
      launch(request);
    }
    return;
  }
  if (!launched) {
    refuse(request, "no program is launched: send launch first");
    return;
  }
  if (command == "pause") {
    respond(request);
    // A run ended by the pause has said so already.
    if (dap_TakePause() && !ended) event("stopped", {{"reason", "pause"}, {"threadId", kThread}, {"allThreadsStopped", all_stopped()}});
    return;
  }
  if (ended && (command == "continue" || command == "next" || command == "stepIn" || command == "stepOut" ||
                command == "configurationDone")) {
    refuse(request, "the program has ended");
    return;
  }
  if (command == "configurationDone") {
    respond(request);
    if (stop_on_entry) {
      event("stopped", {{"reason", "entry"}, {"threadId", kThread}, {"allThreadsStopped", all_stopped()}});
    } else {
      run(dap_CurrentRunner().Continue, true);
    }
  } else if (command == "continue") {
    respond(request, {{"allThreadsContinued", true}});
    run(dap_CurrentRunner().Continue, true);
  } else if (command == "next") {
    respond(request);
    run(dap_CurrentRunner().StepOver ? dap_CurrentRunner().StepOver : dap_CurrentRunner().Step);
  } else if (command == "stepIn") {
    respond(request);
    run(dap_CurrentRunner().Step);
  } else if (command == "stepOut" && dap_CurrentRunner().StepOut) {
    respond(request);
    run(dap_CurrentRunner().StepOut);
  } else if (command == "threads") {
    answer_threads(request);
  } else if (command == "stackTrace") {
    respond(request, dap_StackTrace(arguments));
  } else if (command == "scopes") {
    scopes(request, arguments);
  } else if (command == "variables") {
    variables(request, arguments);
  } else if (command == "setVariable") {
    set_variable(request, arguments);
  } else if (command == "readMemory") {
    read_memory(request, arguments);
  } else if (command == "writeMemory") {
    write_memory(request, arguments);
  } else if (command == "disassemble") {
    disassemble(request, arguments);
  } else if (command == "evaluate") {
    evaluate(request, arguments);
  } else if (auto it = dap_AddedRequests().find(command); it != dap_AddedRequests().end()) {
    json body = json::object();
    std::string why;
    if (it->second.Routine(arguments, body, why)) {
      respond(request, body);
    } else {
      refuse(request, why);
    }
  } else {
    refuse(request, "unknown request: " + command);
  }
}

void program_thread() {
  machine.StartMachine([](const std::vector<uint8_t>& bytes) { output_lines("console", machine.Text(bytes)); });
  flush_output();
  for (;;) serve(dequeue());
}

// Checks what a launch names before the machine starts with its folders.
bool prepare_launch(const json& request) {
  const json arguments = request.value("arguments", json::object());
  std::string program = string_argument(arguments, "program");
  if (program.empty()) {
    refuse(request, "launch needs \"program\": the program file or source file to load");
    return false;
  }
  if (filekind(program) != 1) {
    refuse(request, "no program file \u201E" + program + "\u201C");
    return false;
  }
  if (machine_started.load(std::memory_order_relaxed)) return true;
  std::string why = machine.Start(string_argument(arguments, "resources"), string_argument(arguments, "library"), [] {
    host_SetStandardOutput(standard_output);
    program_thread();
  });
  if (!why.empty()) {
    refuse(request, why);
    return false;
  }
  machine_started.store(true, std::memory_order_relaxed);
  return true;
}

// A pause must reach a run that is only starting: the stop is repeated until
// the run has taken it.
void pause_now() {
  dap_RequestPause();
  std::thread([] {
    for (int k = 0; k < 5000 && dap_PausePending() && running.load(std::memory_order_relaxed); ++k) {
      cpu68_StopCore(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }).detach();
}

// A request that changes breakpoints during a Continue stops core 0 for it,
// as a pause does, until the run has taken the interruption.
void interrupt_now() {
  dap_RequestInterrupt();
  std::thread([] {
    for (int k = 0; k < 5000; ++k) {
      {
        std::lock_guard<std::mutex> hold(continuing_lock);
        if (!continuing || !dap_InterruptPending()) return;
        cpu68_StopCore(0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }).detach();
}

bool interrupts(const std::string& command) {
  auto it = dap_AddedRequests().find(command);
  return it != dap_AddedRequests().end() && it->second.Interrupts;
}

// One message from the client, on the reading thread. False when the session ends.
bool take(const std::string& body) {
  json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    logline("dap_Run", "a message that is not JSON");
    return true;
  }
  // Every later look at these fields takes them as the protocol types them.
  auto type = request.find("type");
  if (type == request.end() || !type->is_string() || *type != "request") return true;
  auto seq = request.find("seq");
  auto name = request.find("command");
  auto given = request.find("arguments");
  if ((seq != request.end() && !seq->is_number_integer()) || name == request.end() || !name->is_string() ||
      (given != request.end() && !given->is_object())) {
    logline("dap_Run", "a request whose seq, command or arguments are not of their types");
    json known = {{"seq", seq != request.end() && seq->is_number_integer() ? seq->get<int64_t>() : 0},
                  {"command", name != request.end() && name->is_string() ? name->get<std::string>() : ""}};
    refuse(known, "a malformed request: seq is a number, command a string and arguments an object");
    return true;
  }
  std::string command = request.value("command", "");
  if (command == "initialize") {
    respond(request, capabilities());
  } else if (command == "disconnect") {
    cpu68_StopAllCores();
    respond(request);
    return false;
  } else if (command == "launch") {
    if (prepare_launch(request)) enqueue(request);
  } else if (!machine_started.load(std::memory_order_relaxed)) {
    refuse(request, "no program is launched: send launch first");
  } else if (command == "threads" && launched.load(std::memory_order_relaxed)) {
    answer_threads(request);
  } else {
    if (command == "pause") pause_now();
    enqueue(request);
    if (interrupts(command)) {
      std::lock_guard<std::mutex> hold(continuing_lock);
      if (continuing) interrupt_now();
    }
  }
  return true;
}

}  // namespace

void dap_ServeInterruptions() {
  std::deque<json> now;
  {
    std::lock_guard<std::mutex> hold(queue_lock);
    for (auto it = queue.begin(); it != queue.end();) {
      if (interrupts(it->value("command", ""))) {
        now.push_back(std::move(*it));
        it = queue.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const json& request : now) serve(request);
}

void dap_Output(const std::string& category, const std::string& text) { output_lines(category, text); }

int dap_Run(const dap_Machine& given, dap_Channel given_channel) {
  machine = given;
  channel = given_channel;
  dap_Framer framer;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(channel.In, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    dap_FramerFeed(framer, std::string_view(buffer, static_cast<size_t>(n)));
    for (;;) {
      dap_Frame frame = dap_FramerNext(framer);
      if (frame.Kind == dap_FrameNone) break;
      if (frame.Kind == dap_FrameError) {
        logline("dap_Run", frame.Error);
        continue;
      }
      if (!take(frame.Body)) return 0;
    }
  }
  cpu68_StopAllCores();
  return 0;
}
