/*
 * Turns the argument list into one startup_Options record and supplies the help text. The parser
 * walks the arguments once from left to right, and an option with a separate value also uses up
 * the argument after it. A malformed or unknown option puts its message in Error and stops the
 * walk at once. The rules between options are tested only after the walk, so their order on the
 * command line does not matter. Nothing is printed here: the caller must look at Error before it
 * uses the other fields.
 */
#include "startup/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// The plain switches are compared whole, so "--dap" does not catch "--dap-port". When an option is
// given twice the later value replaces the earlier one, while documents add up in the order given.
startup_Options startup_ParseOptions(const std::vector<std::string>& args) {
  startup_Options o;
  for (size_t k = 0; k < args.size(); ++k) {
    // This stays bound to the option's own argument even after value() has moved k on, so later
    // tests on a still see the option name.
    const std::string& a = args[k];
    // "--name value" and "--name=value" both work for the options with a value.
    auto value = [&](const std::string& name, std::string& into) {
      // The next argument is taken whatever it looks like, which is how "--log -" works; "--log
      // --batch" would likewise make "--batch" the file name.
      if (a == name) {
        // A true result means only that the name matched. The missing value is reported through
        // Error, so each caller has to test Error after a match.
        if (k + 1 >= args.size()) {
          o.Error = "option " + name + " needs a value";
          return true;
        }
        // Moving k here keeps the outer loop from reading the value again as a document or an
        // option.
        into = args[++k];
        return true;
      }
      // The "=" belongs to the tested prefix: "--log=x" matches "--log", but "--logger=x" does
      // not. Only the first "=" separates, so "--log=a=b" gives "a=b".
      if (a.rfind(name + "=", 0) == 0) {
        into = a.substr(name.size() + 1);
        if (into.empty()) o.Error = "option " + name + " needs a value";
        return true;
      }
      return false;
    };
    if (a == "--batch") {
      o.Batch = true;
    } else if (a == "--screen") {
      o.Screen = true;
    } else if (a == "--terminal") {
      o.Terminal = true;
    } else if (a == "--dap") {
      o.Dap = true;
    } else if (a == "--verbose") {
      o.Verbose = true;
    } else if (a == "--") {
      // Everything after "--" is a document, even a name that starts with "-". The insert copies
      // the rest of the arguments in one go, so the walk ends here.
      o.Documents.insert(o.Documents.end(), args.begin() + static_cast<long>(k) + 1, args.end());
      break;
    } else if (!a.empty() && a[0] != '-') {
      // A lone "-" does not count as a document and ends up as an unknown option, as does an empty
      // argument.
      o.Documents.push_back(a);
    } else if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (value("--resources", o.Resources) || value("--log", o.LogFile) ||
               value("--printer", o.PrinterFile) || value("--library", o.Library) ||
               value("--graphics", o.Graphics)) {
      // The chain above stops at the first name that matches, so an error found here belongs to
      // this very option.
      if (!o.Error.empty()) return o;
    } else if (std::string port; value("--dap-port", port)) {
      if (!o.Error.empty()) return o;
      // The length and digit tests come before the conversion, so at most 99999 reaches std::stoi
      // and it cannot overflow. "-5", "80a" and "123456" all become -1, while "70000" is converted
      // and then fails the upper bound.
      const int n = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos ? std::stoi(port) : -1;
      if (n < 0 || n > 65535) {
        o.Error = "option --dap-port needs a port number from 1 to 65535 (0: any free port), not " + port;
        return o;
      }
      // Zero is kept as a valid request, because DapPort uses -1 for "not asked for"; later tests
      // therefore compare with >= 0.
      o.DapPort = n;
    } else if (std::string text; value("--timeout", text) || value("--max-instructions", text)) {
      if (!o.Error.empty()) return o;
      // One of the two names has matched already, in either spelling, so the prefix alone tells
      // which limit is meant.
      const bool seconds = a.rfind("--timeout", 0) == 0;
      const char* name = seconds ? "--timeout" : "--max-instructions";
      char* end = nullptr;
      // The conversions set errno on a range error but never clear it, so an old value would
      // reject a good number.
      errno = 0;
      if (seconds) {
        o.Timeout = std::strtod(text.c_str(), &end);
        // A character left over at end rejects "5s". "1e999" fails through errno, and "inf" or
        // "nan", which strtod accepts, through isfinite. Zero is refused because the field uses it
        // for "no limit"; "2.5" passes.
        if (*end || errno || !std::isfinite(o.Timeout) || o.Timeout <= 0)
          o.Error = std::string("option ") + name + " needs a number of seconds above 0, not " + text;
      } else {
        o.MaxInstructions = std::strtoll(text.c_str(), &end, 10);
        // strtoll itself would accept a leading plus sign or space, so both are refused by hand.
        // "1e6" fails because the conversion stops at the "e", and a number too large for long
        // long fails through errno.
        if (*end || errno || o.MaxInstructions <= 0 || text[0] == '+' || text[0] == ' ')
          o.Error = std::string("option ") + name + " needs a whole number above 0, not " + text;
      }
      if (!o.Error.empty()) return o;
    } else {
      o.Error = "unknown option: " + a;
      return o;
    }
  }
  // Tested after the walk, so only the last --graphics given is judged; the default "auto" passes.
  if (o.Graphics != "auto" && o.Graphics != "kitty" && o.Graphics != "sixel" && o.Graphics != "blocks" &&
      o.Graphics != "off")
    o.Error = "--graphics takes auto, kitty, sixel, blocks or off, not " + o.Graphics;
  // From here on each failed rule overwrites Error, so when several are broken the last one is
  // reported.
  if (o.Batch && o.Terminal) o.Error = "--batch and --terminal cannot be used together";
  if (o.DapPort >= 0 && (o.Batch || o.Terminal)) o.Error = "--dap-port cannot be used with --batch or --terminal";
  // Both limits start at 0, so a value above 0 means the option was given. A plain --timeout 5 is
  // refused, while --timeout 5 --dap passes.
  if ((o.Timeout > 0 || o.MaxInstructions > 0) && !o.Batch && !o.Dap && o.DapPort < 0)
    o.Error = "--timeout and --max-instructions work with --batch, --dap or --dap-port only";
  return o;
}

// The text is written by hand and not built from the parser, so a new option or a changed default
// has to be entered in both places.
std::string startup_Usage() {
  return "Usage: qv64 [options] [FILE...]\n"
         "       qv64 asm SRC [options]  (the source assembler; qv64 asm --help)\n"
         "\n"
         "The 68QV64 emulator and machine-code monitor. On a desktop (a display is\n"
         "there) it opens its windows; otherwise the monitor window is drawn in this\n"
         "terminal, where Ctrl-C stops running guest code. Files named on the command\n"
         "line are handed to the program as opened documents: the next open dialog\n"
         "(the monitor's R, for one) offers them.\n"
         "\n"
         "Options:\n"
         "  --batch           no window: standard input is typed into the monitor window\n"
         "                    (a line feed is Return), and the monitor's lines are\n"
         "                    written to standard output (not what the file dialogs\n"
         "                    draw); the program ends at the end of the input as\n"
         "                    after the line \"q\"; lines that begin with \";\" are\n"
         "                    comments and are skipped\n"
         "  --screen          with --batch: print the monitor window's final screen\n"
         "  --timeout SECONDS with --batch: stop guest code still running that many\n"
         "                    seconds after the start, as Stop does, and every run\n"
         "                    after it; the program ends with status 124. With the\n"
         "                    debugger adapter the seconds count from the launch, and\n"
         "                    the client is told the program ended with code 124\n"
         "  --max-instructions N\n"
         "                    with --batch or the adapter: the same once guest code\n"
         "                    has executed N instructions on core 0 in all\n"
         "  --terminal        draw the monitor window in this terminal even where a\n"
         "                    desktop is there (not with --batch)\n"
         "  --graphics MODE   how the terminal shows guest graphics: auto (ask the\n"
         "                    terminal), kitty, sixel, blocks (half-block characters\n"
         "                    in 24-bit colour) or off (text only)\n"
         "  --dap             no window: serve a debugger client (the Debug Adapter\n"
         "                    Protocol) on standard input and output; see\n"
         "                    docs/debugger.md\n"
         "  --dap-port N      serve the debugger client on TCP port N of 127.0.0.1\n"
         "                    instead (0: any free port); the line \"qv64: debug\n"
         "                    adapter listening on 127.0.0.1:PORT\" on standard error\n"
         "                    says it is ready. One client; qv64 ends when it\n"
         "                    disconnects. Beside the desktop where a display is\n"
         "                    there, without a window with --dap; not with --batch\n"
         "                    or --terminal\n"
         "  --resources DIR   where the ROM image and the fonts are (default: the\n"
         "                    variable QV64_RESOURCES, the build's resources/ folder,\n"
         "                    then the installed share/qv64)\n"
         "  --library DIR     the folder guest programs keep their files in (default:\n"
         "                    the user's copy of the shipped library, in\n"
         "                    $XDG_DATA_HOME/qv64/ZolBasicLibrary)\n"
         "  --log FILE        append the log to FILE; - is standard error (default: the\n"
         "                    desktop prints it on standard output, the terminal and\n"
         "                    --batch write this run's log to\n"
         "                    $XDG_STATE_HOME/qv64/qv64.log and keep the previous one\n"
         "                    as qv64.log.old). In the terminal, what guest programs\n"
         "                    write to standard output (slot 3) goes to the log too\n"
         "  --verbose         print the log on standard error as well\n"
         "  --printer FILE    write what the guest prints to the virtual printer to\n"
         "                    FILE as well (UTF-8), as it prints and at the end\n"
         "  --help            show this text\n";
}
