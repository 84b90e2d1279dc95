/*
 * Decodes the beep sound once into a shared buffer and plays it through ALSA on a detached thread.
 * The buffer is written solely inside the call_once, so the playing thread can read it without a
 * lock. An atomic flag keeps two beeps from overlapping. A missing sound or a failed playback
 * falls back to the desktop's alert.
 */
#include "host/qt/beep.h"

#include <alsa/asoundlib.h>

#include <QApplication>
#include <QMetaObject>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The 80-bit extended float of the sample rate.
double extended(const uint8_t* p) {
  // Removes the bias 16383 and another 63 because the mantissa is read as an integer. For 44100 Hz
  // the exponent field is 0x400E, giving -48, and the mantissa is 44100 * 2^48, so ldexp returns
  // 44100.
  int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383 - 63;
  uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | p[i];
  double value = std::ldexp(double(mantissa), exponent);
  return (p[0] & 0x80) ? -value : value;
}

std::once_flag load_once;
qt_Sound sound;
bool have_sound = false;
std::atomic<bool> playing{false};

// ALSA reports a missing device on standard error; no device is not an error here.
void quiet(const char*, int, const char*, int, const char*, ...) {}

void alert() {
  // Queued to the application's thread, since the beep may be asked for on any thread.
  if (qApp) QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

// Plays the whole sound on the default device; false when there is none.
bool play(const qt_Sound& s) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
  bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(s.Channels),
                               unsigned(s.SampleRate), 1, 100000) >= 0;
  // ALSA counts frames, one sample per channel, while the buffer counts single samples: 2000
  // stereo samples are 1000 frames.
  snd_pcm_uframes_t frames = s.Samples.size() / size_t(s.Channels), done = 0;
  while (ok && done < frames) {
    auto n = snd_pcm_writei(pcm, s.Samples.data() + done * size_t(s.Channels), frames - done);
    // A successful recovery, for example after an underrun, returns 0, so done stays put and the
    // same frames are written again.
    if (n < 0) n = snd_pcm_recover(pcm, int(n), 1);
    if (n < 0) ok = false;
    else done += snd_pcm_uframes_t(n);
  }
  // Waits for the queued frames to sound; closing at once would cut off the end.
  if (ok) snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  return ok;
}

}  // namespace

// Walks the chunks in whatever order they come and judges the format afterwards. The output is
// untouched when false comes from a malformed or unsupported file.
bool qt_ReadAiff(const std::vector<uint8_t>& bytes, qt_Sound& out) {
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "FORM" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "AIFF")
    return false;
  int channels = 0, bits = 0;
  uint32_t frames = 0;
  double rate = 0;
  const uint8_t* data = nullptr;
  size_t data_size = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    size_t size = be32(&bytes[at + 4]);
    size_t body = at + 8;
    // Compared by subtraction so that a huge size cannot overflow; the loop condition guarantees
    // that body is within the file.
    if (size > bytes.size() - body) return false;
    if (id == "COMM" && size >= 18) {
      channels = be16(&bytes[body]);
      frames = be32(&bytes[body + 2]);
      bits = be16(&bytes[body + 6]);
      rate = extended(&bytes[body + 8]);
    } else if (id == "SSND" && size >= 8) {
      size_t offset = be32(&bytes[body]);
      if (offset > size - 8) return false;
      data = &bytes[body + 8 + offset];
      data_size = size - 8 - offset;
    }
    // Chunks are padded to even length: a size of 7 moves on by 8.
    at = body + size + (size & 1);
  }
  if (channels < 1 || channels > 2 || bits != 16 || rate < 1000 || rate > 192000 || !data) return false;
  // The smaller of the announced and the present samples counts: 1000 stereo frames with 3000 data
  // bytes give 1500, not 2000.
  size_t count = std::min<size_t>(size_t(frames) * size_t(channels), data_size / 2);
  out.Channels = channels;
  out.SampleRate = int(std::lround(rate));
  out.Samples.resize(count);
  for (size_t i = 0; i < count; ++i) out.Samples[i] = int16_t(be16(data + 2 * i));
  return !out.Samples.empty();
}

bool qt_Beep(const std::string& resourceFolder) {
  // The folder of the first call decides; later calls reuse its result, including a failure.
  std::call_once(load_once, [&] {
    snd_lib_error_set_handler(quiet);
    std::ifstream file(resourceFolder + "sysbeep.aif", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    have_sound = qt_ReadAiff(bytes, sound);
  });
  if (!have_sound) {
    alert();
    return false;
  }
  bool expected = false;
  // Just one caller can turn false into true, and the thread resets it once playback or the
  // fallback is done.
  if (!playing.compare_exchange_strong(expected, true)) return true;  // still sounding: once is enough
  std::thread([] {
    if (!play(sound)) alert();  // no sound device: the desktop's alert instead
    playing.store(false);
  }).detach();
  return true;
}
