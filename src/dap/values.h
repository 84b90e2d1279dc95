// Values as the debugger protocol carries them: memory as base64, addresses
// as text, registers and flags as named variables of core 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string dap_Base64Encode(const std::vector<uint8_t>& bytes);
// Nothing for text that is not base64 (padding may be left out).
std::optional<std::vector<uint8_t>> dap_Base64Decode(std::string_view text);

// "0x1000", "$1000" or "1000", all hexadecimal; nothing for other text.
std::optional<int64_t> dap_ParseAddress(std::string_view text);
// "0x" and the hexadecimal digits, as memory references are given out.
std::string dap_AddressText(int64_t address);

// The groups of core 0's registers shown as scopes.
enum dap_Scope : int { dap_ScopeRegisters = 1, dap_ScopeFloat = 2, dap_ScopeFlags = 3 };

struct dap_Variable {
  std::string Name;
  std::string Value;
};
// The variables of a scope, empty for an unknown one.
std::vector<dap_Variable> dap_ScopeVariables(int scope);

// Sets a variable of a scope from text: registers take hexadecimal as the
// monitor does ("$" or "0x" allowed), floating-point registers a decimal
// number, flags 0 or 1 (the interrupt mask 0 to 31). The new value, or an
// error text in why.
std::optional<std::string> dap_SetScopeVariable(int scope, const std::string& name, const std::string& value,
                                                std::string& why);
