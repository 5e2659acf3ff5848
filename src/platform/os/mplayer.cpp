/*
 * Plays sound files through ALSA, decoding them with libsndfile, and notes the sounds in one
 * process-wide log. Open only proves that the file can be decoded and sets a flag; Play needs that
 * flag, opens the file again itself and blocks until the device has played what was queued. Device
 * and file handles live in small guards, so a throw on the way releases them.
 */
#include "platform/os/mplayer.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <memory>

#include "platform/core/sysutils.h"

namespace {

std::vector<std::string>& Log() {
  // Kept on the heap and not destroyed at exit, so code running during shutdown can still log.
  static auto* l = new std::vector<std::string>;
  return *l;
}

// Takes the place of ALSA's default handler, which prints errors to stderr.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

struct Pcm {
  snd_pcm_t* h = nullptr;
  ~Pcm() {
    if (h) snd_pcm_close(h);
    snd_config_update_free_global();
  }
};

struct SndFile {
  SNDFILE* f = nullptr;
  ~SndFile() {
    if (f) sf_close(f);
  }
};

}  // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner) : TComponent(owner) {}

void TMediaPlayer::Open() {
  open_ = false;
  SF_INFO info{};
  SndFile file{sf_open(FileName.c_str(), SFM_READ, &info)};
  if (!file.f) throw Exception("Cannot open the sound " + FileName);
  open_ = true;
}

void TMediaPlayer::Play() {
  if (!open_) throw Exception("The media player has no file open");
  SF_INFO info{};
  SndFile file{sf_open(FileName.c_str(), SFM_READ, &info)};
  if (!file.f || info.channels < 1) throw Exception("Cannot open the sound " + FileName);
  snd_lib_error_set_handler(Quiet);
  Pcm pcm;
  if (snd_pcm_open(&pcm.h, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    // ~Pcm must not close a handle that never opened.
    pcm.h = nullptr;
    throw Exception("No sound device");
  }
  if (snd_pcm_set_params(pcm.h, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(info.channels), static_cast<unsigned>(info.samplerate), 1,
                         500000) < 0)
    throw Exception("The sound device refuses the sound " + FileName);
  Log().push_back("play " + FileName);
  // A frame holds one sample per channel, so stereo needs 8192 shorts for 4096 frames.
  std::vector<short> buf(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    const sf_count_t frames = sf_readf_short(file.f, buf.data(), 4096);
    if (frames <= 0) break;
    snd_pcm_sframes_t w = snd_pcm_writei(pcm.h, buf.data(), static_cast<snd_pcm_uframes_t>(frames));
    if (w < 0) w = snd_pcm_recover(pcm.h, static_cast<int>(w), 1);
    if (w < 0) break;
  }
  snd_pcm_drain(pcm.h);
}

void TMediaPlayer::Close() {
  open_ = false;
}

void MessageBeep(unsigned) {
  Log().push_back("beep");
}

const std::vector<std::string>& SoundLog() {
  return Log();
}

void ClearSoundLog() {
  Log().clear();
}
