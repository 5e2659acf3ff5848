#pragma once
// Line settings of a terminal device through Linux's termios2 (any speed by BOTHER), kept
// apart because its kernel header clashes with <termios.h>.
#include <string>

struct TLineSettings {
  int Baud = 9600;
  int DataBits = 8;
  // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int Parity = 0;
  // 1, 15 (one and a half: two on this line discipline), 2
  int StopBits = 1;
  bool RtsCts = false;
  bool XonXoffOut = false;
  bool XonXoffIn = false;
};

// Raw mode with those settings; false with errno set when the device refuses them.
bool ApplyLineSettings(int fd, const TLineSettings& s);
// What the device holds now, as far as it keeps it (a pseudo-terminal keeps 8 data bits
// and no parity enable whatever is asked).
bool ReadLineSettings(int fd, TLineSettings& s);
// Drops what the device holds: input, output or both.
bool FlushLine(int fd, bool input, bool output);
