// The debugger behind the adapter on the tiny guest: the runner's steps and
// runs against the program's own end, the breakpoint requests over the line
// map, exception filters and the stack walk.
#include "dap/breakpoints.h"
#include "dap/debugging.h"
#include "dap/engine.h"
#include "dap/engine_table.h"
#include "dap/stack.h"
#include "debugger/machine.h"
#include "debugger/symbols.h"

using nlohmann::json;

namespace {

// Lies clear of the code the tests place, including the subroutines at $2000 and $2100 of the
// stack walk, so PC can hold it only after the program's own return.
constexpr int64_t kReturn = 0x3000;

class DapDebugger : public Machine {
 protected:
  // Tests that loop over cases call this again for each one without a TearDown between, so it has
  // to bring back a fresh engine, no breakpoints and a stack with just the return address on it.
  void SetUp() override {
    Machine::SetUp();
    dap_ResetEngine();
    dap_ResetBreakpoints();
    dap_InstallDebugger();
    // Entered as the adapter enters a program: the return address on the stack.
    set(REG_SP, kSupervisorStack - 8);
    put64(kSupervisorStack - 8, kReturn);
  }
  void TearDown() override {
    dap_ResetEngine();
    dap_ResetBreakpoints();
    Machine::TearDown();
  }

  // Calls the adapter's routine directly, without the message layer. Passing error turns the
  // expectation round: the request must then fail, and the reason is handed back; without it a
  // failure fails the test. An unknown command throws from at().
  static json request(const std::string& command, const json& arguments, std::string* error = nullptr) {
    json body = json::object();
    std::string why;
    const bool ok = dap_AddedRequests().at(command).Routine(arguments, body, why);
    if (error) *error = why;
    EXPECT_EQ(ok, error == nullptr) << command << ": " << why;
    return body;
  }

  // The list is the whole set for m.s, as in the protocol: a line left out of the next call loses
  // its breakpoint.
  static json line_breakpoints(const json& list) {
    return request("setBreakpoints", {{"source", {{"path", "m.s"}}}, {"breakpoints", list}})["breakpoints"];
  }

  // BSR to $1005 at $1000; $1003: RTS, the program's end; $1005: NOP, RTS.
  static void launch_program() {
    // The code and the return address set up by SetUp must be there before Launched(), since the
    // runner measures the program's end from this entry.
    place({0x06, 0x01, 0x02, 0x01, 0x07, 0x00, 0x01, 0x07});
    dap_CurrentRunner().Launched();
  }

  // The program's lines: 3 the BSR, 4 the RTS, 7 a macro call that made
  // the NOP and the RTS; line 9 of inc.s included twice, at $1008 and at
  // $1010, with line 8 between.
  static void load_lines() {
    ASSERT_EQ(dbg_LoadSymbolText("qv64-symbols 1\nfile\t0\tm.s\nfile\t1\tinc.s\n"
                                 "symbol\tMAIN\t0000000000001000\tlabel\n"
                                 "symbol\tSUB\t0000000000001005\tlabel\n"
                                 "line\t0000000000001000\t0\t3\nline\t0000000000001003\t0\t4\n"
                                 "line\t0000000000001005\t0\t7\nline\t0000000000001006\t0\t7\n"
                                 "line\t0000000000001008\t1\t9\nline\t000000000000100C\t0\t8\n"
                                 "line\t0000000000001010\t1\t9\n",
                                 ""),
              "");
  }
};

// The RTS at $1006 goes back to $1003 inside the program and must count as a plain step; the RTS
// at $1003 pops kReturn and ends it. In "oo" the first move runs the whole subroutine and lands on
// $1003, the second ends the program; in "u" a step out from the top level runs to the end.
TEST_F(DapDebugger, OnlyTheProgramsOwnReturnEndsItAfterAnyMixOfMoves) {
  struct Case {
    const char* Moves;          // s: step in, o: step over, u: step out, c: continue
    std::vector<int64_t> PCs;   // after each move that does not end the program
  };
  const Case table[] = {
      {"c", {}},
      {"sc", {0x1005}},
      {"oo", {0x1003}},
      {"sus", {0x1005, 0x1003}},
      {"ssss", {0x1005, 0x1006, 0x1003}},
      {"ssus", {0x1005, 0x1006, 0x1003}},
      {"u", {}},
  };
  for (const Case& c : table) {
    SetUp();
    launch_program();
    const std::string moves = c.Moves;
    for (size_t k = 0; k < moves.size(); ++k) {
      const dap_Runner& r = dap_CurrentRunner();
      dap_Stop stop = moves[k] == 's' ? r.Step() : moves[k] == 'o' ? r.StepOver() : moves[k] == 'u' ? r.StepOut()
                                                                                               : r.Continue();
      const bool last = k + 1 == moves.size();
      EXPECT_EQ(stop.Ended, last) << c.Moves << " move " << k << ": " << stop.Description;
      if (!last) {
        EXPECT_EQ(stop.Reason, "step") << c.Moves;
        EXPECT_EQ(get(REG_PC), c.PCs[k]) << c.Moves << " move " << k;
      }
    }
    // The last RTS has really run: it popped the 8 bytes of the return address, so SP is back
    // where it was before the entry.
    EXPECT_EQ(get(REG_PC), kReturn) << c.Moves;
    EXPECT_EQ(get(REG_SP), kSupervisorStack) << c.Moves;
  }
}

TEST_F(DapDebugger, LineBreakpointsGoWhereTheLinesCodeStartsAndKeepTheirIds) {
  load_lines();
  json list = line_breakpoints({{{"line", 7}}, {{"line", 5}}, {{"line", 3}, {"condition", "R1 ="}}});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["verified"], true);
  EXPECT_EQ(list[0]["instructionReference"], "0x1005");  // the macro's first instruction only
  EXPECT_EQ(list[1]["verified"], false);
  EXPECT_EQ(list[1]["message"], "no code on line 5");
  EXPECT_EQ(list[2]["verified"], false);
  const int sub = list[0]["id"];

  launch_program();
  dap_Stop stop = dap_CurrentRunner().Continue();
  EXPECT_EQ(stop.Reason, "breakpoint");
  EXPECT_EQ(stop.HitBreakpointIds, std::vector<int>{sub});
  EXPECT_EQ(get(REG_PC), 0x1005);
  EXPECT_NE(stop.Description.find("(SUB)"), std::string::npos) << stop.Description;
  EXPECT_TRUE(dap_CurrentRunner().Continue().Ended) << "the RTS of the macro's line is no second stop";

  // The same place keeps its id, with the setting changed or not; a place
  // dropped and taken again gets a new one.
  list = line_breakpoints({{{"line", 4}}, {{"line", 7}, {"hitCondition", ">= 2"}}});
  const int end = list[0]["id"];
  EXPECT_EQ(list[1]["id"], sub);
  EXPECT_EQ(line_breakpoints({{{"line", 4}}})[0]["id"], end);
  const int again = line_breakpoints({{{"line", 7}}})[0]["id"];
  EXPECT_NE(again, sub);
  EXPECT_NE(again, end);

  // A file included twice: a breakpoint at each place.
  list = request("setBreakpoints", {{"source", {{"path", "/somewhere/inc.s"}}}, {"breakpoints", {{{"line", 9}}}}})
      ["breakpoints"];
  EXPECT_EQ(list[0]["verified"], true);
  launch_program();
  // Nine NOPs fill $1008 to $1010 and the RTS is at $1011, so the run passes eight NOPs before it
  // meets the second place.
  put(0x1008, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x07});  // NOPs, RTS
  set(REG_PC, 0x1008);
  // The first instruction runs even on a breakpoint: the stop is at the second place.
  EXPECT_EQ(dap_CurrentRunner().Continue().Reason, "breakpoint");
  EXPECT_EQ(get(REG_PC), 0x1010);
}

TEST_F(DapDebugger, WithoutSymbolsNoLineTakesABreakpoint) {
  json list = line_breakpoints({{{"line", 3}}});
  EXPECT_EQ(list[0]["verified"], false);
  // The request itself succeeds; the reason travels with the single breakpoint.
  EXPECT_EQ(list[0]["message"], "the program has no symbols, so no line map");
}

TEST_F(DapDebugger, HitConditions) {
  const struct {
    const char* text;
    bool ok;
    int64_t count;
  } cases[] = {{"", true, 0}, {"3", true, 3}, {" >= 4 ", true, 4}, {">4", true, 5},
               {"%2", false, 0}, {"== 3", false, 0}, {"x", false, 0}, {">", false, 0}};
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a parser that accepts the text but leaves the count
    // unset is caught.
    int64_t count = -1;
    std::string why;
    EXPECT_EQ(dap_ParseHitCondition(c.text, count, why), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(count, c.count) << c.text;
    }
  }
}

TEST_F(DapDebugger, DataBreakpointInfoTakesAddressesAndExpressions) {
  load_lines();
  set(1, 0x4000);
  // The dataId is the address and the size in bytes. Bare digits with asAddress are decimal, so
  // "4096" is $1000. The size falls back to 8 unless bytes or a suffix such as .W gives it, and
  // symbols match in any case: sub+1 is $1005 + 1.
  const struct {
    json arguments;
    const char* dataId;  // nullptr: none
    const char* description;
  } cases[] = {
      {{{"name", "4096"}, {"asAddress", true}, {"bytes", 2}}, "0x1000:2", "2 bytes at $1000 (MAIN)"},
      {{{"name", "0x4010"}, {"asAddress", true}}, "0x4010:8", "8 bytes at $4010"},
      {{{"name", "[R1+4].W"}}, "0x4004:2", "2 bytes at $4004"},
      {{{"name", "[R1]"}}, "0x4000:8", "8 bytes at $4000"},
      {{{"name", "sub+1"}, {"bytes", 1}}, "0x1006:1", "1 byte at $1006 (SUB+$1)"},
      {{{"name", "R1"}, {"variablesReference", 1}}, nullptr, "registers cannot be watched, only memory"},
  };
  for (const auto& c : cases) {
    const json body = request("dataBreakpointInfo", c.arguments);
    if (c.dataId) {
      EXPECT_EQ(body["dataId"], c.dataId) << c.arguments.dump();
    } else {
      EXPECT_TRUE(body["dataId"].is_null()) << c.arguments.dump();
    }
    EXPECT_EQ(body["description"], c.description) << c.arguments.dump();
  }
  std::string why;
  // A name that cannot be evaluated fails the whole request, unlike the register above, which gets
  // a normal answer with a null dataId.
  request("dataBreakpointInfo", {{"name", "nosuch"}}, &why);
  EXPECT_NE(why.find("nosuch"), std::string::npos);
  request("dataBreakpointInfo", {{"name", " "}}, &why);
  EXPECT_NE(why.find("needs a name"), std::string::npos);
}

TEST_F(DapDebugger, DataBreakpointsStopAfterTheAccessAndKeepTheirIds) {
  auto at = assemble(kCode, {"MOVE.L #7,(R8)", "MOVE.L (R8),R2", "RTS"});
  set(8, kData);
  dap_CurrentRunner().Launched();
  // Two breakpoints watch the same byte and differ only in the kind of access. The long at kData
  // has to cover $4002 for both moves to touch it. The last two entries are refused without
  // harming the others.
  json list = request("setDataBreakpoints", {{"breakpoints",
                                              {{{"dataId", "0x4002:1"}, {"accessType", "write"}},
                                               {{"dataId", "0x4002:1"}, {"accessType", "read"}},
                                               {{"dataId", "nonsense"}},
                                               {{"dataId", "0x4000:1"}, {"condition", "R1 = 1"}}}}})["breakpoints"];
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]["verified"], true);
  EXPECT_EQ(list[1]["verified"], true);
  EXPECT_EQ(list[2]["verified"], false);
  EXPECT_EQ(list[3]["verified"], false);
  const int write = list[0]["id"], read = list[1]["id"];
  // Each stop comes once the access is done, so PC is already at the following instruction: the
  // write at at[0] stops at at[1], the read there at at[2]. Only the id for that kind of access is
  // reported.
  for (const auto& [id, after] : {std::pair{write, at[1]}, std::pair{read, at[2]}}) {
    dap_Stop stop = dap_CurrentRunner().Continue();
    EXPECT_EQ(stop.Reason, "data breakpoint");
    EXPECT_EQ(stop.HitBreakpointIds, std::vector<int>{id});
    EXPECT_EQ(get(REG_PC), after);
  }
  EXPECT_TRUE(dap_CurrentRunner().Continue().Ended);
  list = request("setDataBreakpoints", {{"breakpoints", {{{"dataId", "0x4002:1"}, {"accessType", "read"}}}}})
      ["breakpoints"];
  // Dropping the write breakpoint leaves the read one its id, so the access type is part of what
  // identifies it.
  EXPECT_EQ(list[0]["id"], read);
}

TEST_F(DapDebugger, ExceptionFiltersChooseWhatStops) {
  const struct {
    std::vector<std::string> filters;
    const char* reason;
  } cases[] = {
      {{"illegal-instruction"}, "exception"},
      {{"division-by-zero", "traps"}, "pause"},  // the handler's STOP holds core 0
      {{}, "pause"},
  };
  for (const auto& c : cases) {
    SetUp();
    place({0x00, 0x20, 0x00});  // an unknown extended command
    dap_CurrentRunner().Launched();
    json answer = request("setExceptionBreakpoints", {{"filters", c.filters}});
    EXPECT_EQ(answer["breakpoints"].size(), c.filters.size());
    dap_Stop stop = dap_CurrentRunner().Continue();
    EXPECT_EQ(stop.Reason, c.reason) << stop.Description;
    if (std::string(c.reason) == "exception") {
      EXPECT_NE(stop.Description.find("Illegal Instruction"), std::string::npos) << stop.Description;
    }
  }
  json answer = request("setExceptionBreakpoints", {{"filters", {"address-error", "nosuch"}}});
  EXPECT_EQ(answer["breakpoints"][0]["verified"], true);
  // An unknown filter is marked in its own place in the answer and does not spoil the one before
  // it.
  EXPECT_EQ(answer["breakpoints"][1]["verified"], false);
}

// main calls outer with JSR, outer pushes a code address that follows no
// call and links a frame, then calls inner with BSR.
TEST_F(DapDebugger, TheStackWalkFindsTheReturnAddressesOfTheCalls) {
  auto main = assemble(kCode, {"JSR 2000", "RTS"});
  // PEA and LINK leave $1000 and the frame's data between the two return addresses. The walk has
  // to pass over them: $1000 points at code, but no call stands before it.
  auto outer = assemble(0x2000, {"PEA 1000", "LINK #10,SP,R13", "BSR 2100", "UNLINK SP,R13", "MOVE.X (SP)+,R2", "RTS"});
  auto inner = assemble(0x2100, {"NOP", "RTS"});
  dap_CurrentRunner().Launched();
  breakpoint(inner[0]);
  const dap_Stop stop = dap_CurrentRunner().Continue();
  ASSERT_EQ(stop.Reason, "breakpoint") << stop.Description;
  const std::vector<dap_Return> walk = dap_WalkStack(get(REG_SP), dbg_CallDepth(), 64);
  ASSERT_EQ(walk.size(), 2u);
  // Address is where the call returns to, Call is the call itself: here the UNLINK and the BSR of
  // outer.
  EXPECT_EQ(walk[0].Address, outer[3]);
  EXPECT_EQ(walk[0].Call, outer[2]);
  EXPECT_EQ(walk[1].Address, main[1]);
  EXPECT_EQ(walk[1].Call, main[0]);
  // Without the count of calls the walk goes on to what lies above.
  EXPECT_GE(dap_WalkStack(get(REG_SP), -1, 64).size(), 2u);

  load_lines();
  const json trace = dap_StackTrace({{"threadId", 1}});
  // The place where the program stopped plus the two returns of the walk.
  EXPECT_EQ(trace["totalFrames"], 3);
  // The name is worked out from the return address, the line from the call, because the return
  // address may already belong to a later line.
  EXPECT_EQ(trace["stackFrames"][2]["name"], "MAIN+$" + hexstringmin(main[1] - kCode));
  EXPECT_EQ(trace["stackFrames"][2]["line"], 3) << "the line of the call";
  EXPECT_EQ(dap_StackTrace({{"threadId", 1}, {"startFrame", 1}, {"levels", 1}})["stackFrames"].size(), 1u);
}

}  // namespace
