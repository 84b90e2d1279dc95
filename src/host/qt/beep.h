// The beep: the sound "sysbeep.aif" from the resource folder, played through
// the sound device; the desktop's own alert when there is no sound or no device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct qt_Sound {
  int Channels = 0;
  int SampleRate = 0;
  std::vector<int16_t> Samples;  // interleaved
};

// Reads an uncompressed 16-bit AIFF file; false when it is not one.
bool qt_ReadAiff(const std::vector<uint8_t>& bytes, qt_Sound& sound);

// Plays the beep unless it is still playing; any thread, does not wait.
// Returns false when the desktop's alert had to stand in.
bool qt_Beep(const std::string& resourceFolder);
