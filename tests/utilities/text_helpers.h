// Small builders shared by the utilities tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "utilities/text.h"

// Bytes are taken over unchanged; a C string passed here ends at its first zero byte.
inline Text T(std::string_view bytes) { return Text{{bytes.begin(), bytes.end()}}; }
inline Text B(std::initializer_list<std::uint8_t> bytes) { return Text{bytes}; }
// The view borrows the bytes of t and is valid only while t lives unchanged.
inline std::string_view S(const Text& t) {
  return {reinterpret_cast<const char*>(t.Elements.data()), t.Elements.size()};
}
