#include "startup/options.h"

startup_Options startup_ParseOptions(const std::vector<std::string>& args) {
  startup_Options o;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // "--name value" and "--name=value" both work for the options with a value.
    auto value = [&](const std::string& name, std::string& into) {
      if (a == name) {
        if (k + 1 >= args.size()) {
          o.Error = "option " + name + " needs a value";
          return true;
        }
        into = args[++k];
        return true;
      }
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
    } else if (a == "--") {
      o.Documents.insert(o.Documents.end(), args.begin() + static_cast<long>(k) + 1, args.end());
      break;
    } else if (!a.empty() && a[0] != '-') {
      o.Documents.push_back(a);
    } else if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (value("--resources", o.Resources) || value("--log", o.LogFile) ||
               value("--printer", o.PrinterFile) || value("--library", o.Library)) {
      if (!o.Error.empty()) return o;
    } else {
      o.Error = "unknown option: " + a;
      return o;
    }
  }
  return o;
}

std::string startup_Usage() {
  return "Usage: qv64 [options] [FILE...]\n"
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
         "                    after the line \"q\"\n"
         "  --screen          with --batch: print the monitor window's final screen\n"
         "  --terminal        draw the monitor window in this terminal even where a\n"
         "                    desktop is there\n"
         "  --resources DIR   where the ROM image and the fonts are (default: the\n"
         "                    variable QV64_RESOURCES, the build's resources/ folder,\n"
         "                    then the installed share/qv64)\n"
         "  --library DIR     the folder guest programs keep their files in (default:\n"
         "                    the user's copy of the shipped library, in\n"
         "                    $XDG_DATA_HOME/qv64/ZolBasicLibrary)\n"
         "  --log FILE        write the log to FILE (default: standard error, except\n"
         "                    when the window is drawn in the same terminal)\n"
         "  --printer FILE    write what the guest prints to the virtual printer to\n"
         "                    FILE as well (UTF-8), as it prints and at the end\n"
         "  --help            show this text\n";
}
