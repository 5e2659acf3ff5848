#pragma once
// The media player component: plays a WAV file through the sound device (ALSA, the file
// read by libsndfile). With no file or no device answering, the caller falls back to the
// default beep. Each sound made is recorded (SoundLog), so tests see it without a device.
#include <string>
#include <vector>

#include "platform/core/classes.h"

enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };

class TMediaPlayer : public TComponent {
  KORVA_CLASS(TMediaPlayer)
 public:
  explicit TMediaPlayer(TComponent* owner);
  std::string FileName;
  bool Enabled = false;
  bool Visible = true;
  std::vector<TMPBtnType> VisibleButtons{btPlay, btPause, btStop,   btNext, btPrev,
                                         btStep, btBack,  btRecord, btEject};
  // Opens FileName; Exception when it cannot be read as sound.
  void Open();
  // Plays the opened file to its end; Exception when no sound device answers.
  void Play();
  void Close();
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

// The default beep of the system.
void MessageBeep(unsigned type);

// Sounds made in this process, oldest first: "play FILE" or "beep".
const std::vector<std::string>& SoundLog();
void ClearSoundLog();
