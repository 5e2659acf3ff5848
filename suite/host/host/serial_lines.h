#pragma once
// The host's serial lines: `serial-port COMn` makes a pseudo-terminal pair whose slave the
// setting KORVA_SERIAL_COMn names for the run, and `serial-send "TEXT"` writes TEXT and CR LF
// into its master, as a barcode reader sends a code, then lets the window reading that port
// handle what arrived (docs/host.md).
#include <functional>
#include <map>
#include <string>

#include "platform/ui/script.h"

namespace host {

class SerialLines {
 public:
  SerialLines() = default;
  ~SerialLines();  // closes both ends of every line and forgets their settings
  SerialLines(const SerialLines&) = delete;
  SerialLines& operator=(const SerialLines&) = delete;
  // Handles serial-port and serial-send; false for any other command.
  bool Command(const TScriptLine& line, const std::function<void(const std::string&)>& print);

 private:
  struct Line {
    int master = -1;
    int slave = -1;  // kept open, so the line stays up between the window's opens
    std::string device;
  };
  std::map<std::string, Line> lines_;  // by COMn, upper case
  std::string last_;
};

}  // namespace host
