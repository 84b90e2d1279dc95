/*
 * Runs the assembler from the command line: turns the arguments into options, assembles one source
 * file and writes the outputs asked for. Parsing fills one record and stops at the first error,
 * and nothing is set up until that record proves usable. The log target is chosen next, then guest
 * memory and the coprocessor command names are set up, and the assembly runs. Its diagnostics go
 * to standard error. Outputs follow only a successful assembly, with the text files ahead of the
 * program files.
 */
#include "sourceasm/sasm_command.h"

#include <cstdio>

#include "coprocessor/commands.h"
#include "memory/mmu.h"
#include "sourceasm/sasm_output.h"
#include "sourceasm/sasm_program.h"
#include "utilities/log.h"

namespace {

// What the command line asked for. An empty string means the option was not given. Once Error is
// set the other fields may be incomplete, because parsing stopped there.
struct Command {
  sasm_Options Assemble;
  std::string Object, Raw, List, Symbols, Monitor, Log;
  bool Help = false;
  bool Verbose = false;
  std::string Error;
};

Command parse(const std::vector<std::string>& args) {
  Command c;
  for (size_t k = 0; k < args.size() && c.Error.empty(); ++k) {
    const std::string& a = args[k];
    // "-o FILE", "--list=FILE" and "-IDIR" forms.
    auto value = [&](const std::string& name, std::string& into) {
      if (a == name) {
        if (k + 1 >= args.size()) c.Error = "option " + name + " needs a value";
        else into = args[++k];
        // True even when the value is missing: the argument was recognised, so the chain of tests
        // ends here, and the error just set ends the loop.
        return true;
      }
      // Two-character names take the value directly after them, longer names need a "=": -Iinc
      // gives inc, --list=a.lst gives a.lst, and --listing does not match --list.
      const bool joined = name.size() == 2 ? a.rfind(name, 0) == 0 : a.rfind(name + "=", 0) == 0;
      if (!joined) return false;
      into = a.substr(name.size() + (name.size() == 2 ? 0 : 1));
      if (into.empty()) c.Error = "option " + name + " needs a value";
      return true;
    };
    std::string v;
    std::string ignored;
    if (a == "--help" || a == "-h") {
      c.Help = true;
    } else if (a == "--verbose") {
      c.Verbose = true;
    } else if (value("-o", c.Object) || value("--raw", c.Raw) || value("--list", c.List) ||
               value("--symbols", c.Symbols) || value("--monitor", c.Monitor) || value("--log", c.Log) || value("--resources", ignored) ||
               value("--library", ignored) || value("--printer", ignored)) {
    } else if (value("-I", v)) {
      c.Assemble.IncludeDirs.push_back(v);
    } else if (value("-D", v)) {
      // Splits at the first "=", so A=B=C defines A as B=C. Without one, the whole text becomes
      // the name and the value stays empty.
      const size_t eq = v.find('=');
      c.Assemble.Defines.push_back({v.substr(0, eq), eq == std::string::npos ? "" : v.substr(eq + 1)});
    } else if (!a.empty() && a[0] == '-') {
      c.Error = "unknown option: " + a;
    } else if (c.Assemble.Source.empty()) {
      c.Assemble.Source = a;
    } else {
      c.Error = "one source file only (" + c.Assemble.Source + " and " + a + ")";
    }
  }
  // Help needs no source file. An error met during parsing still wins over help, because the
  // caller tests Error first.
  if (c.Error.empty() && !c.Help && c.Assemble.Source.empty()) c.Error = "a source file is needed";
  return c;
}

std::string default_object(const std::string& source) {
  const size_t slash = source.find_last_of('/');
  const size_t dot = source.find_last_of('.');
  // A dot counts only after the last slash: src/a.asm gives src/a.obj, while v1.2/prog has no
  // extension and gives v1.2/prog.obj.
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? source.substr(0, dot)
                                                                                                 : source;
  return stem + ".obj";
}

}  // namespace

std::string sasm_Usage() {
  return "Usage: qv64 asm SRC [-o OUT.obj] [--raw OUT.bin] [--list OUT.lst] [--symbols OUT.sym]\n"
         "                   [--monitor OUT.mon] [-I DIR] [-D NAME=VALUE]\n"
         "\n"
         "Assembles the source file SRC (docs/assembler.md, \"Source files\") into a\n"
         "program file that the monitor's R loads. Errors and warnings go to standard\n"
         "error as SRC:LINE:COLUMN: error: message; with an error nothing is written.\n"
         "\n"
         "Options:\n"
         "  -o FILE           the BinHex program file (default: SRC with .obj, unless\n"
         "                    only --raw is given)\n"
         "  --raw FILE        the bytes alone, from the lowest address written\n"
         "  --list FILE       the listing: address, bytes and line, for every file read\n"
         "  --symbols FILE    the symbol file: names, values, kinds and a line map\n"
         "  --monitor FILE    monitor command lines that write the same bytes when\n"
         "                    typed at the \":\" prompt\n"
         "  -I DIR            a folder INCLUDE and INCBIN search after the including\n"
         "                    file's own (may be given more than once)\n"
         "  -D NAME=VALUE     defines NAME as if by EQU (VALUE defaults to 1)\n"
         "  --log FILE        append the log to FILE (\"-\": standard error)\n"
         "  --verbose         print the log on standard error\n"
         "  --resources DIR, --library DIR, --printer FILE\n"
         "                    accepted as by every qv64 front end; unused here\n"
         "  --help            show this text\n"
         "\n"
         "Exit status: 0 done, 1 errors, 2 a command line that cannot be used.\n";
}

int sasm_Command(const std::vector<std::string>& args) {
  const Command c = parse(args);
  if (!c.Error.empty()) {
    std::fprintf(stderr, "qv64 asm: %s\nTry 'qv64 asm --help' for the options.\n", c.Error.c_str());
    return 2;
  }
  if (c.Help) {
    std::fputs(sasm_Usage().c_str(), stdout);
    return 0;
  }
  // Without a log file, --verbose sends the log to standard error; with one, standard error is
  // added as a second target further down. With neither option the log is silenced.
  if (c.Log == "-" || (c.Verbose && c.Log.empty())) {
    log_tostderr();
  } else if (!c.Log.empty()) {
    if (!log_tofile(c.Log)) {
      std::fprintf(stderr, "qv64 asm: cannot write the log file %s\n", c.Log.c_str());
      return 2;
    }
  } else {
    log_silence();
  }
  if (c.Verbose && !c.Log.empty() && c.Log != "-") log_alsotostderr(true);
  // Has to precede the program writers below, which map pages and store the image in guest memory.
  mmu_Init(6, 16);
  cpu68_NameCoprocessorCommands();
  const sasm_Result result = sasm_Assemble(c.Assemble);
  for (const sasm_Diagnostic& d : result.Diagnostics) std::fprintf(stderr, "%s\n", sasm_FormatDiagnostic(d).c_str());
  // Warnings have been printed by now even if the assembly succeeded. On errors the command leaves
  // before any output is written.
  if (!result.Ok) return 1;

  // The listing and the symbols first: writing the program reuses guest memory.
  std::vector<std::string> failures;
  if (!c.List.empty()) failures.push_back(sasm_WriteText(c.List, sasm_ListingText(result)));
  if (!c.Symbols.empty()) failures.push_back(sasm_WriteText(c.Symbols, sasm_SymbolText(result)));
  if (!c.Monitor.empty()) failures.push_back(sasm_WriteText(c.Monitor, sasm_MonitorText(result)));
  if (!c.Raw.empty()) failures.push_back(sasm_WriteProgram(result, c.Raw, true));
  // --raw alone suppresses the program file, --raw with -o writes both, and without either the
  // default name is used.
  if (!c.Object.empty() || c.Raw.empty())
    failures.push_back(sasm_WriteProgram(result, c.Object.empty() ? default_object(c.Assemble.Source) : c.Object, false));
  int status = 0;
  // Each writer returns an empty string on success. A failed output does not hold back the others;
  // its message is printed and the status becomes 1.
  for (const std::string& f : failures) {
    if (f.empty()) continue;
    std::fprintf(stderr, "qv64 asm: %s\n", f.c_str());
    status = 1;
  }
  return status;
}
