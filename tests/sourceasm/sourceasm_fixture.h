#pragma once

#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "sourceasm/sasm_program.h"

// Guest memory and the assembler as at start-up (AssemblerTest), and sources
// kept in memory: the main one is "main.s".
class SourceTest : public AssemblerTest {
 protected:
  sasm_Options options;

  sasm_Result run(const std::string& source) {
    options.Source = "main.s";
    options.Memory["main.s"] = source;
    return sasm_Assemble(options);
  }

  // The image as "AA BB ..." from its start.
  static std::string bytes(const sasm_Result& r) { return hexbytes(r.Image); }

  // Every diagnostic, one a line.
  static std::string messages(const sasm_Result& r) {
    std::string s;
    for (const sasm_Diagnostic& d : r.Diagnostics) s += sasm_FormatDiagnostic(d) + "\n";
    return s;
  }
};
