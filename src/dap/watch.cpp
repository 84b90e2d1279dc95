/*
 * Evaluates a watch expression through the debugger and returns its value as "$" text and as a
 * memory reference; body is left alone on failure.
 */
#include "dap/watch.h"

#include "dap/values.h"
#include "debugger/debugger.h"
#include "utilities/hex.h"

bool dap_EvaluateExpression(const std::string& expression, nlohmann::json& body, std::string& why) {
  int64_t value = 0;
  if (expression.find_first_not_of(' ') == std::string::npos) {
    why = "an expression is needed";
    return false;
  }
  if (!dbg_Evaluate(expression, value, why)) return false;
  body = {{"result", "$" + hexstringmin(value)},
          {"variablesReference", 0},
          {"memoryReference", dap_AddressText(value)}};
  return true;
}
