// Conditions and watch expressions: parsed once when set, evaluated on
// core 0's registers and memory at each hit (debugger.h gives the language).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct dbg_Term;

// Terms combined strictly left to right by the calculator's operators.
struct dbg_Sum {
  std::vector<dbg_Term> Terms;
};

struct dbg_Term {
  enum Kind { Number, Register, Memory } What = Number;
  int Operator = '+';    // how it joins the value so far (the first: '+')
  int64_t Value = 0;     // the number, or the register's index
  int Bytes = 8;         // a memory term's size
  std::shared_ptr<dbg_Sum> Address;  // a memory term's address
};

struct dbg_Expression {
  bool Empty = true;
  dbg_Sum Left, Right;
  enum Comparison { None, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual } Compare = None;
};

bool dbg_ParseExpression(const std::string& text, dbg_Expression& out, std::string& error);
// The value (0 or 1 with a comparison); false and the error when memory
// cannot be read.
bool dbg_EvaluateExpression(const dbg_Expression& e, int64_t& value, std::string& error);
