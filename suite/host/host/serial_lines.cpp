/*
 * Gives a script serial ports backed by pseudo-terminals and types text into them. serial-port
 * opens a terminal pair and publishes the slave's device path in an environment variable;
 * serial-send writes to the master end and waits for the port open on that device. A port must
 * therefore be made before it is sent to. The lines last until the object is destroyed, which
 * removes the variables and closes both ends.
 */
#include "suite/host/host/serial_lines.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/sysutils.h"
#include "platform/serial/cport.h"

namespace host {

namespace {
// How long serial-send waits for the reading window's port to take the text.
constexpr int kWaitMs = 2000;

// Needs at least one digit after the prefix and a number from 1 up: "com3" passes, "COM" and
// "COM0" do not.
bool IsComName(const std::string& s) {
  if (s.size() < 4 || !SameText(s.substr(0, 3), "COM")) return false;
  for (size_t i = 3; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return std::atoi(s.c_str() + 3) >= 1;
}
}  // namespace

SerialLines::~SerialLines() {
  for (auto& [name, l] : lines_) {
    unsetenv(("KORVA_SERIAL_" + name).c_str());
    if (l.slave >= 0) close(l.slave);
    if (l.master >= 0) close(l.master);
  }
}

bool SerialLines::Command(const TScriptLine& line, const std::function<void(const std::string&)>& print) {
  const std::string& c = line.Command;
  const auto& a = line.Args;
  // Always throws, so the code after a failed check relies on not being reached.
  auto fail = [&](const std::string& why) { throw EScriptedUserError(line.Where() + ": " + why); };
  if (c == "serial-port") {
    // serial-port COMn
    if (a.size() != 1 || !IsComName(a[0])) fail("serial-port wants a port name COMn (COM1, COM3...)");
    const std::string name = UpperCase(a[0]);
    if (lines_.count(name)) fail(name + " already has a line in this run");
    Line l;
    l.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (l.master < 0 || grantpt(l.master) != 0 || unlockpt(l.master) != 0) {
      // The error text is taken before close, which may change errno.
      const std::string why = std::strerror(errno);
      if (l.master >= 0) close(l.master);
      fail("no pseudo-terminal for " + name + ": " + why);
    }
    // ptsname returns a static buffer that a later call may overwrite, so the path is copied into
    // the string.
    l.device = ptsname(l.master);
    l.slave = open(l.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    setenv(("KORVA_SERIAL_" + name).c_str(), l.device.c_str(), 1);
    lines_[name] = l;
    last_ = name;
    print("host: " + name + " is the serial line " + l.device);
  } else if (c == "serial-send") {
    // serial-send "TEXT" [COMn]
    if (a.empty() || a.size() > 2) fail("serial-send wants a text (and optionally the port COMn)");
    // Without a port argument the text goes to the port made last; before the first one the name
    // is empty and the lookup fails.
    const std::string name = a.size() == 2 ? UpperCase(a[1]) : last_;
    auto it = lines_.find(name);
    if (it == lines_.end())
      fail("no serial line " + (name.empty() ? std::string("yet") : name) + " (serial-port COMn first)");
    const std::string text = a[0] + "\r\n";
    TComPort* port = TComPort::FindOpen(it->second.device);
    // Counted before the write, so bytes that arrive at once are not missed. With 10 received
    // earlier, "AB" plus CR LF makes the wait target 14.
    const size_t before = port ? port->ReceivedCount() : 0;
    if (write(it->second.master, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      fail("could not write to " + name + ": " + std::strerror(errno));
    if (!port) {
      print("host: sent \"" + a[0] + "\" to " + name + "; no window has the port open");
      return true;
    }
    const bool taken = port->WaitReceived(before + text.size(), kWaitMs);
    print("host: sent \"" + a[0] + "\" to " + name +
          (taken ? "" : "; the port took only part of it in time"));
    TComPort::ProcessEvents();
  } else {
    return false;
  }
  return true;
}

}  // namespace host
