/*
 * Configures, reads back and flushes a terminal line through ioctls on a descriptor the caller
 * keeps open. Applying edits the device's current settings, so flags it does not clear or set
 * survive; reading maps the same bits back to the same codes. No state is kept between calls, and
 * a failed ioctl gives false.
 */
#include "platform/serial/line_settings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool ApplyLineSettings(int fd, const TLineSettings& s) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // raw: no line editing, echo, signals or translation
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                      IXOFF | IXANY | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // BOTHER makes the kernel take the speed as a plain number from the two speed fields; CLOCAL
  // ignores the modem's carrier line.
  t.c_cflag |= CREAD | CLOCAL | BOTHER;
  t.c_ispeed = t.c_ospeed = static_cast<speed_t>(s.Baud);
  switch (s.DataBits) {
    case 5:
      t.c_cflag |= CS5;
      break;
    case 6:
      t.c_cflag |= CS6;
      break;
    case 7:
      t.c_cflag |= CS7;
      break;
    default:
      t.c_cflag |= CS8;
      break;
  }
  // CMSPAR makes the parity bit constant, and PARODD then picks its value: 3 (mark) sets it, 4
  // (space) leaves it clear.
  switch (s.Parity) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
    case 3:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case 4:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (s.Parity != 0) t.c_iflag |= INPCK;
  // Both 15 and 2 set CSTOPB, so 15 reads back as 2.
  if (s.StopBits != 1) t.c_cflag |= CSTOPB;
  if (s.RtsCts) t.c_cflag |= CRTSCTS;
  if (s.XonXoffOut) t.c_iflag |= IXON;
  if (s.XonXoffIn) t.c_iflag |= IXOFF;
  // A blocking read waits for at least one byte, with no timeout.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return ioctl(fd, TCSETS2, &t) == 0;
}

bool ReadLineSettings(int fd, TLineSettings& s) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  s.Baud = static_cast<int>(t.c_ospeed);
  switch (t.c_cflag & CSIZE) {
    case CS5:
      s.DataBits = 5;
      break;
    case CS6:
      s.DataBits = 6;
      break;
    case CS7:
      s.DataBits = 7;
      break;
    default:
      s.DataBits = 8;
      break;
  }
  const bool odd = (t.c_cflag & PARODD) != 0;
  // CMSPAR is tested first because mark and space carry PARENB too and would otherwise read as odd
  // and even.
  if (t.c_cflag & CMSPAR)
    s.Parity = odd ? 3 : 4;
  else if (t.c_cflag & PARENB)
    s.Parity = odd ? 1 : 2;
  else
    s.Parity = 0;
  s.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  s.RtsCts = (t.c_cflag & CRTSCTS) != 0;
  s.XonXoffOut = (t.c_iflag & IXON) != 0;
  s.XonXoffIn = (t.c_iflag & IXOFF) != 0;
  return true;
}

bool FlushLine(int fd, bool input, bool output) {
  if (!input && !output) return true;
  const int what = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  return ioctl(fd, TCFLSH, what) == 0;
}
