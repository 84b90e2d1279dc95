/*
 * Checks the steps that bring the program up: loading the ROM and resetting core 0, reading the
 * command line, finding the resource and log folders, turning printed bytes into a transcript, and
 * stopping a run. The StartUp fixture gives the initialization tests a headless host, a fresh
 * resource folder and a captured log. The other tests call their function directly, mostly with
 * tables of cases. Registers, environment variables, the event queue and the monitor's stop
 * request belong to the whole process, so tests that change them reset them before or after use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "cpu/core_threads.h"
#include "cpu/registers.h"
#include "host/headless/headless.h"
#include "memory/mmu.h"
#include "monitor/monitor.h"
#include "startup/front_ends.h"
#include "startup/main_program.h"
#include "startup/options.h"
#include "startup/resource_lookup.h"
#include "startup/transcript.h"
#include "printer/printer.h"
#include "events/events.h"
#include "utilities/log.h"

namespace fs = std::filesystem;

namespace {

// Returns an empty folder: what an earlier run left under the same name is deleted first, so each
// caller needs a name of its own. QV64_TEST_TMP replaces /tmp as the parent when it is set.
fs::path temp_folder(const std::string& name) {
  const char* tmp = std::getenv("QV64_TEST_TMP");
  fs::path dir = fs::path(tmp ? tmp : "/tmp") / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The core threads that cpu65_Init starts end at their next check once shut down.
void stop_core_threads() {
  // Waiting for the count to reach zero keeps a core thread from running on into the next test,
  // where it could change registers that SetUp has just reset.
  cpu68_Shutdown();
  while (cpu68_CoreThreadCount() > 0) std::this_thread::yield();
}

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    mmu_Reset();
    cpu68_ResetRegisters();
    cpu_MonitorReset();
    host_Install(&host);
    // One folder a test: CTest runs the cases in parallel processes.
    resources = temp_folder(std::string("startup_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder starts without a ROM; a test that wants one writes it before it calls cpu65_Init.
    host.SetResourceFolder(resources.string());
    log_capture_begin();
  }
  void TearDown() override {
    log_capture_end();
    host_Install(nullptr);
    // Harmless when the test started no threads, since the count is then zero and the wait ends at
    // once.
    stop_core_threads();
    p_ResetPrinter();
  }
  HeadlessHost host;
  fs::path resources;
};

}  // namespace

TEST_F(StartUp, InitWithRomResetsCoreZeroFromTheResetVector) {
  // The eight bytes fill FFF8 to FFFF (FFFF - FFF8 + 1 = 8) and are read high byte first, which
  // gives the program counter 0x123456789ABCDEF0. Lines of this format end in \r. The stream is a
  // temporary, so the file is closed and complete when the statement ends, before cpu65_Init reads
  // it.
  std::ofstream(resources / startup_RomName, std::ios::binary)
      << "Filename: ZolROM68.obj\rStart   : 0000FFF8\rEnd     : 0000FFFF\rLength  : 00000008\r"
         "CPU     : 68QV64\r\r0000FFF8: 12 34 56 78 9A BC DE F0 ";
  // Leftovers for the reset to remove: the 77 must become 0, and the status register, here with
  // all bits set, must become exactly 0x80000000.
  cpu68_SetRegister(0, REG_R0 + 3, 77);
  cpu68_SetRegister(0, REG_SR, -1);
  EXPECT_TRUE(cpu65_Init(true));
  EXPECT_EQ(cpu68_GetRegister(0, REG_SR), 0x80000000);
  EXPECT_EQ(static_cast<uint64_t>(cpu68_GetRegister(0, REG_PC)), 0x123456789ABCDEF0u);
  EXPECT_EQ(cpu68_GetRegister(0, REG_R0 + 3), 0);
  EXPECT_TRUE(cpu68_CoresAlive.load());
  std::string log = log_captured();
  EXPECT_NE(log.find("cpu65_Init: Resetting CPU Core 0"), std::string::npos);
  EXPECT_NE(log.find("cpu65_Init: Starting core processes"), std::string::npos);
}

TEST_F(StartUp, InitWithoutRomSaysSo) {
  // The fixture's folder is empty, so the load fails; the status register is still reset, which
  // shows that a missing ROM does not skip that part.
  EXPECT_FALSE(cpu65_Init(true));
  EXPECT_NE(log_captured().find("cpu65_Init: ZolROM68 file not found"), std::string::npos);
  EXPECT_EQ(cpu68_GetRegister(0, REG_SR), 0x80000000);
  // Not asked to load: no ROM, no message.
  log_capture_end();
  // The first call's message would satisfy the search below, so the second call gets a capture of
  // its own.
  log_capture_begin();
  EXPECT_FALSE(cpu65_Init(false));
  EXPECT_EQ(log_captured().find("not found"), std::string::npos);
}

// The whole line is compared, in either case and without trimming: a blank before or after the
// letter makes it an ordinary line.
TEST(QuitLine, OnlyTheSingleLetter) {
  struct Case {
    const char* line;
    bool quits;
  } cases[] = {{"q", true}, {"Q", true}, {" q", false}, {"q ", false}, {"quit", false}, {"", false}, {"qq", false}};
  for (const Case& c : cases) EXPECT_EQ(startup_IsQuitLine(c.line), c.quits) << c.line;
}

// A value may follow as the next argument or after "=", and an empty one after "=" counts as
// missing. A lone "-" is accepted as a value. Options read before an error keep their effect:
// "--batch -x" reports the unknown option with Batch still true, so callers have to look at Error
// before acting on the rest.
TEST(Options, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool batch, screen, help;
    std::string resources, log, error;
  } cases[] = {
      {{}, false, false, false, "", "", ""},
      {{"--batch", "--screen"}, true, true, false, "", "", ""},
      {{"--help"}, false, false, true, "", "", ""},
      {{"--resources", "/r", "--log=/l"}, false, false, false, "/r", "/l", ""},
      {{"--resources=/r"}, false, false, false, "/r", "", ""},
      {{"--resources"}, false, false, false, "", "", "option --resources needs a value"},
      {{"--log="}, false, false, false, "", "", "option --log needs a value"},
      {{"--batch", "-x"}, true, false, false, "", "", "unknown option: -x"},
      {{"a.obj", "--batch", "--", "-b.obj"}, true, false, false, "", "", ""},
      {{"--log", "-"}, false, false, false, "", "-", ""},
      {{"--batch", "--terminal"}, true, false, false, "", "", "--batch and --terminal cannot be used together"},
  };
  for (const Case& c : cases) {
    startup_Options o = startup_ParseOptions(c.args);
    // The label is the first argument alone; rows that begin alike are told apart by the values in
    // the failure message.
    std::string line = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(o.Batch, c.batch) << line;
    EXPECT_EQ(o.Screen, c.screen) << line;
    EXPECT_EQ(o.Help, c.help) << line;
    EXPECT_EQ(o.Resources, c.resources) << line;
    EXPECT_EQ(o.LogFile, c.log) << line;
    EXPECT_EQ(o.Error, c.error) << line;
  }
  EXPECT_EQ(startup_ParseOptions({"--batch", "--printer", "/p.txt"}).PrinterFile, "/p.txt");
  EXPECT_EQ(startup_ParseOptions({"--printer=/p.txt"}).PrinterFile, "/p.txt");
  EXPECT_EQ(startup_ParseOptions({"--printer"}).Error, "option --printer needs a value");
  EXPECT_TRUE(startup_ParseOptions({"--batch", "--verbose"}).Verbose);
  EXPECT_EQ(startup_ParseOptions({}).Graphics, "auto");
  EXPECT_EQ(startup_ParseOptions({"--graphics=sixel"}).Graphics, "sixel");
  EXPECT_EQ(startup_ParseOptions({"--graphics", "pixels"}).Error,
            "--graphics takes auto, kitty, sixel, blocks or off, not pixels");
  EXPECT_FALSE(startup_ParseOptions({"--batch"}).Verbose);
  // Documents keep their order and may stand before the options. After "--" a leading dash no
  // longer marks an option, so "-b.obj" is taken as a name.
  startup_Options files = startup_ParseOptions({"a.obj", "--terminal", "--", "-b.obj"});
  EXPECT_TRUE(files.Terminal);
  EXPECT_EQ(files.Documents, (std::vector<std::string>{"a.obj", "-b.obj"}));
}

// A DapPort of -1 means that no port was given, while 0 is a valid request for any free one. A
// malformed number leaves -1 behind. A clash between options is different: "--batch --dap-port 80"
// reports its error with the port already set to 80.
TEST(Options, AdapterPortAndRunLimits) {
  struct Case {
    std::vector<std::string> args;
    int port;
    std::string error;
  } cases[] = {
      {{"--dap"}, -1, ""},
      {{"--dap-port", "4711"}, 4711, ""},
      {{"--dap-port=0"}, 0, ""},
      {{"--dap", "--dap-port", "65535"}, 65535, ""},
      {{"--dap-port", "1", "--timeout", "2.5", "--max-instructions", "10"}, 1, ""},
      {{"--dap", "--timeout=1"}, -1, ""},
      {{"--dap-port"}, -1, "option --dap-port needs a value"},
      {{"--dap-port="}, -1, "option --dap-port needs a value"},
      {{"--dap-port", "65536"}, -1, "option --dap-port needs a port number from 1 to 65535 (0: any free port), not 65536"},
      {{"--dap-port", "-1"}, -1, "option --dap-port needs a port number from 1 to 65535 (0: any free port), not -1"},
      {{"--dap-port", "12x"}, -1, "option --dap-port needs a port number from 1 to 65535 (0: any free port), not 12x"},
      {{"--dap-port", "999999"}, -1, "option --dap-port needs a port number from 1 to 65535 (0: any free port), not 999999"},
      {{"--dap-port", " 80"}, -1, "option --dap-port needs a port number from 1 to 65535 (0: any free port), not  80"},
      {{"--batch", "--dap-port", "80"}, 80, "--dap-port cannot be used with --batch or --terminal"},
      {{"--terminal", "--dap-port", "80"}, 80, "--dap-port cannot be used with --batch or --terminal"},
      {{"--timeout", "1"}, -1, "--timeout and --max-instructions work with --batch, --dap or --dap-port only"},
      {{"--terminal", "--max-instructions", "5"}, -1,
       "--timeout and --max-instructions work with --batch, --dap or --dap-port only"},
      {{"--dap", "--timeout", "0"}, -1, "option --timeout needs a number of seconds above 0, not 0"},
  };
  for (const Case& c : cases) {
    startup_Options o = startup_ParseOptions(c.args);
    std::string line;
    // Many rows start with the same option, so the label is the whole command line.
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(o.Error, c.error) << line;
    EXPECT_EQ(o.DapPort, c.port) << line;
  }
}

// The steps build on one another: the variable set halfway through stays in force for the named
// folders, so their order matters.
TEST(ResourceLookup, ExplicitThenEnvironmentThenBesideTheExecutable) {
  fs::path root = temp_folder("lookup");
  fs::create_directories(root / "build" / "resources");
  fs::create_directories(root / "prefix" / "bin");
  fs::create_directories(root / "prefix" / "share" / "qv64");
  fs::create_directories(root / "env");
  // The programs themselves are not created, as the lookup needs just their paths: build/qv64
  // leads to build/resources beside it, prefix/bin/qv64 to prefix/share/qv64 one level up.
  std::string built = (root / "build" / "qv64").string();
  std::string installed = (root / "prefix" / "bin" / "qv64").string();

  // A value inherited from the caller's environment would win over the folders near the
  // executable.
  unsetenv("QV64_RESOURCES");
  EXPECT_EQ(startup_FindResources("", built).Folder, (root / "build" / "resources").string() + "/");
  EXPECT_EQ(startup_FindResources("", installed).Folder, (root / "prefix" / "share" / "qv64").string() + "/");
  // This folder is empty and is taken all the same; the check for the ROM and the font applies to
  // a folder named explicitly.
  setenv("QV64_RESOURCES", (root / "env").c_str(), 1);
  EXPECT_EQ(startup_FindResources("", built).Folder, (root / "env").string() + "/");
  // A named folder must hold the ROM image and the font; what it lacks is named.
  struct Case {
    std::vector<const char*> files;
    const char* error;  // empty when the folder is taken
  } cases[] = {
      {{startup_RomName, startup_MonitorFontName}, ""},
      {{startup_RomName}, "lacks \u201EMenloRegular 16x32.font\u201C"},
      {{startup_MonitorFontName}, "lacks \u201EZolROM68.obj\u201C"},
      {{}, "lacks \u201EZolROM68.obj\u201C and \u201EMenloRegular 16x32.font\u201C"},
  };
  for (const Case& c : cases) {
    fs::path named = root / "named";
    fs::remove_all(named);
    fs::create_directories(named);
    for (const char* f : c.files) std::ofstream(named / f) << "x";
    // QV64_RESOURCES still names an existing folder and the build tree has one too, so an empty
    // Folder here proves that an unusable named folder falls back on neither.
    startup_ResourceChoice r = startup_FindResources(named.string(), built);
    if (*c.error) {
      EXPECT_EQ(r.Folder, "") << c.error;
      EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
    } else {
      EXPECT_EQ(r.Folder, named.string() + "/");
      EXPECT_EQ(r.Error, "");
    }
  }
  // A named folder that does not exist is an error, not a silent fallback.
  startup_ResourceChoice missing = startup_FindResources((root / "nothing").string(), built);
  EXPECT_EQ(missing.Folder, "");
  EXPECT_NE(missing.Error.find("does not exist"), std::string::npos);
  // An environment variable naming nothing falls through to the build tree.
  log_capture_begin();
  setenv("QV64_RESOURCES", (root / "nothing").c_str(), 1);
  EXPECT_EQ(startup_FindResources("", built).Folder, (root / "build" / "resources").string() + "/");
  log_capture_end();
  // The environment outlives the test, so the variable is removed for whatever runs next in this
  // process.
  unsetenv("QV64_RESOURCES");
}

TEST(ResourceLookup, DefaultLogFileInTheStateFolder) {
  fs::path root = temp_folder("state");
  // Copied into a string because the setenv below may invalidate the pointer that getenv returned.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", (root / "home").c_str(), 1);
  std::string xdg = (root / "xdg").string();
  struct Case {
    const char* state;  // nullptr: unset
    fs::path file;
  } cases[] = {
      {xdg.c_str(), root / "xdg" / "qv64" / "qv64.log"},
      {nullptr, root / "home" / ".local" / "state" / "qv64" / "qv64.log"},
      {"relative/state", root / "home" / ".local" / "state" / "qv64" / "qv64.log"},  // not absolute: ignored
  };
  for (const Case& c : cases) {
    if (c.state)
      setenv("XDG_STATE_HOME", c.state, 1);
    else
      unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(fs::path(startup_DefaultLogFile()), c.file) << (c.state ? c.state : "(unset)");
    // temp_folder emptied the root, so the directory's existence shows that startup_DefaultLogFile
    // creates the path and does not merely name it. The last two cases share one folder.
    EXPECT_TRUE(fs::is_directory(c.file.parent_path())) << c.file;
  }
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", home.c_str(), 1);
}

TEST(Transcript, LineEndsCharactersAndDroppedControls) {
  // Traced: 'A' and 13 give "A\n"; 7 and 17 vanish; 'B' stays; the second 17 vanishes; the Latin-1
  // byte 0xE4 becomes the UTF-8 pair C3 A4; 12 vanishes; the last 13 ends the line.
  std::vector<uint8_t> bytes = {'A', 13, 7, 17, 'B', 17, 0xE4, 12, 13};
  EXPECT_EQ(startup_TranscriptText(bytes), "A\nB\xC3\xA4\n");
}

TEST(Stop, EndsRunsAndLongMonitorCommands) {
  cpu_MonitorReset();
  // Each core starts with both bits set, so the check after the stop shows that SR_R is cleared
  // and SR_S is left alone.
  for (int core = 0; core < 4; ++core) cpu68_SetRegister(core, REG_SR, SR_R | SR_S);
  startup_Stop();
  for (int core = 0; core < 4; ++core) EXPECT_EQ(cpu68_GetRegister(core, REG_SR), SR_S) << core;
  // The menu item is queued as well, for output being printed and for the program.
  t_MenuEvent newest;
  // An assertion that ends the test, since newest holds nothing worth comparing when the queue is
  // empty.
  ASSERT_TRUE(t_NewestMenuEvent(newest));
  EXPECT_EQ(newest.ItemTitle, "Stop");
  EXPECT_TRUE(cpu_MonitorStopRequested());
  // The stop request and the queued menu item would otherwise still be pending for the next test.
  cpu_MonitorReset();
  t_ResetEvents();
}
