// Watch and hover expressions: the debugger's expressions over registers,
// memory and the program's symbols.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The evaluate answer for an expression ("$1080", with a memory reference
// to its value), or false and the reason.
bool dap_EvaluateExpression(const std::string& expression, nlohmann::json& body, std::string& why);
