// Random numbers: the guest's RANDOM values and the host's seedable secondary generator.
#pragma once

#include <cstdint>

// n = 0: the previous result (0 before any draw). Otherwise a fresh 63-bit
// value from the strong source mixed with the clock, reduced modulo n + 1
// (n = -1 and the largest n keep the whole value).
std::int64_t randomvalue(std::int64_t n);

// The secondary generator that start-up and RANDSEED seed; nothing draws from it
// but tests and whoever wants a reproducible sequence.
void hostrandomseed(std::uint32_t seed);
std::uint32_t hostrandomseedvalue();
// Next 31-bit value of the secondary generator.
std::uint32_t hostrandom();

// Forgets the previous result and reseeds the secondary generator with 1.
void random_Reset();
