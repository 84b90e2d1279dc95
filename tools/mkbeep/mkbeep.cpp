// Writes the beep sound: a short sine tone as an uncompressed 16-bit mono AIFF
// file. mkbeep OUTPUT [FREQUENCY_HZ] [MILLISECONDS]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "utilities/files.h"

namespace {

constexpr int sample_rate = 44100;

// AIFF is big-endian throughout, so the put functions write the high byte first whatever the
// host's own order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void put_id(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// An 80-bit extended float of a positive whole number, as the format stores rates.
void put_extended(std::vector<uint8_t>& out, uint32_t value) {
  // Shifts the value until its top bit is set, because this float format stores the leading 1
  // explicitly. For 44100 (0xAC44) that takes 16 shifts: the exponent is 15, stored as 16398, and
  // the mantissa starts with 0xAC440000. Zero has no top bit to find and would loop forever, so
  // the value must be positive.
  int exponent = 31;
  while (!(value & 0x80000000u)) {
    value <<= 1;
    --exponent;
  }
  put16(out, uint16_t(16383 + exponent));
  put32(out, value);
  put32(out, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mkbeep OUTPUT [FREQUENCY_HZ] [MILLISECONDS]\n");
    return 2;
  }
  double frequency = argc > 2 ? std::atof(argv[2]) : 880.0;
  int milliseconds = argc > 3 ? std::atoi(argv[3]) : 150;
  // The frequency must stay below half the sample rate, or the tone would alias to a lower one.
  // The 10000 ms limit also keeps the product below, at most 441000000, within an int.
  if (frequency <= 0 || frequency >= sample_rate / 2 || milliseconds <= 0 || milliseconds > 10000) {
    std::fprintf(stderr, "mkbeep: frequency or length out of range\n");
    return 2;
  }
  uint32_t frames = uint32_t(sample_rate * milliseconds / 1000);
  std::vector<uint8_t> samples;
  const double pi = std::acos(-1.0);
  for (uint32_t i = 0; i < frames; ++i) {
    // Short fades at both ends keep the tone from clicking.
    double t = double(i) / sample_rate;
    // The rise lasts 220.5 samples and the fall 882. Taking the minimum lets a tone shorter than
    // both still start and end quietly, at a lower peak.
    double fade = std::min({1.0, i / (0.005 * sample_rate), (frames - i) / (0.02 * sample_rate)});
    double value = 0.5 * fade * std::sin(2 * pi * frequency * t);
    put16(samples, uint16_t(int16_t(std::lround(value * 32767))));
  }
  std::vector<uint8_t> file;
  put_id(file, "FORM");
  // Counts everything after this field: the form type, the COMM header and body, the SSND header,
  // its two leading words, and the samples. The default 150 ms gives 6615 frames, 13230 sample
  // bytes and a size of 13276.
  put32(file, uint32_t(4 + 8 + 18 + 8 + 8 + samples.size()));
  put_id(file, "AIFF");
  put_id(file, "COMM");
  put32(file, 18);
  put16(file, 1);
  put32(file, frames);
  put16(file, 16);
  put_extended(file, sample_rate);
  put_id(file, "SSND");
  put32(file, uint32_t(8 + samples.size()));
  put32(file, 0);
  put32(file, 0);
  file.insert(file.end(), samples.begin(), samples.end());
  if (int error = setbinarytofile(argv[1], file)) {
    std::fprintf(stderr, "mkbeep: cannot write %s: %s\n", argv[1], std::strerror(error));
    return 1;
  }
  return 0;
}
