/*
 * Drives serial ports through terminal devices and cuts what they receive into packets. Open
 * checks and sets up the device, then starts a thread that only reads bytes into a queue;
 * ProcessEvents, on the user-interface thread, takes the chunks out and passes them to the
 * attached TComDataPacket objects, which call their handlers. The mutex guards the queue shared by
 * the two threads, while the lists of ports and packets have no lock and belong to the
 * user-interface thread. Close ends the thread before it closes any descriptor.
 */
#include "platform/serial/cport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/settings.h"
#include "platform/serial/line_settings.h"
#include "platform/ui/stdctrls.h"

namespace {

// Ports made and not yet destroyed; all live on the user-interface thread.
std::vector<TComPort*>& Ports() {
  // Allocated once and not freed, so a port destroyed late in process exit still finds the list.
  static auto* p = new std::vector<TComPort*>;
  return *p;
}

// The application a component's window belongs to (its handlers run with it current).
TApplication* ApplicationOf(TComponent* c) {
  // Starts at the component itself and climbs its owners; the nearest form or application decides,
  // and the global Application serves when neither is found.
  for (TComponent* o = c; o; o = o->Owner()) {
    if (auto* f = dynamic_cast<TCustomForm*>(o)) return f->OwnerApplication();
    if (auto* a = dynamic_cast<TApplication*>(o)) return a;
  }
  return Application;
}

// Indexed by TBaudRate, so the order must match that enum; entry 0 belongs to the custom rate and
// holds no speed.
const int kBauds[] = {0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};

bool TerminalUnderDev(const std::string& path, std::string& resolved) {
  char buf[PATH_MAX];
  // Links are resolved before the prefix is tested, so a link counts by its target and
  // "/dev/../tmp/x" is rejected. A path that does not exist fails here.
  if (!realpath(path.c_str(), buf)) return false;
  resolved = buf;
  if (resolved.rfind("/dev/", 0) != 0) return false;
  struct stat st {};
  return stat(buf, &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

int BaudRateToInt(TBaudRate b) {
  return kBauds[static_cast<int>(b)];
}

TFlowControl TComFlowControl::FlowControl() const {
  // Works the preset out from the single flags; any mix that matches none of the three is custom.
  // ControlDTR plays no part.
  if (OutCTSFlow && !OutDSRFlow && ControlRTS == rtsHandshake && !XonXoffOut && !XonXoffIn) return fcHardware;
  if (!OutCTSFlow && !OutDSRFlow && ControlRTS != rtsHandshake && XonXoffOut && XonXoffIn) return fcSoftware;
  if (!OutCTSFlow && !OutDSRFlow && ControlRTS != rtsHandshake && !XonXoffOut && !XonXoffIn) return fcNone;
  return fcCustom;
}

void TComFlowControl::SetFlowControl(TFlowControl f) {
  // Custom names no particular flags, so the present ones stay.
  if (f == fcCustom) return;
  OutCTSFlow = f == fcHardware;
  OutDSRFlow = false;
  ControlRTS = f == fcHardware ? rtsHandshake : rtsDisable;
  XonXoffOut = XonXoffIn = f == fcSoftware;
}

// ---- TComPort ----

TComPort::TComPort(TComponent* owner) : TComponent(owner) {
  Ports().push_back(this);
}

TComPort::~TComPort() {
  // The thread uses this object's members, so it must have ended before they are destroyed.
  Close();
  // Packets may outlive the port; clearing their link keeps them from later removing themselves
  // from a list that is gone.
  for (TComDataPacket* p : packets_) p->port_ = nullptr;
  auto& all = Ports();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::string TComPort::DevicePath(const std::string& portName) {
  const std::string name = Trim(portName);
  if (name.size() > 3 && SameText(name.substr(0, 3), "COM") &&
      std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int n = std::atoi(name.c_str() + 3);
    if (n < 1) return "";
    const std::string mapped = KorvaSetting("KORVA_SERIAL_COM" + std::to_string(n));
    // COM numbers start at 1 and ttyS numbers at 0, so COM3 without a setting is /dev/ttyS2.
    return mapped.empty() ? "/dev/ttyS" + std::to_string(n - 1) : mapped;
  }
  return name.rfind("/dev/", 0) == 0 ? name : "";
}

void TComPort::Open() {
  if (Connected()) return;
  const std::string path = DevicePath(Port);
  std::string device;
  if (path.empty() || !TerminalUnderDev(path, device))
    throw EComPort("Port " + Port + " is not a serial device");
  // O_NONBLOCK keeps the open from waiting for a carrier and the thread's read from blocking while
  // it holds the lock. O_NOCTTY keeps the device from becoming the process's controlling terminal,
  // and O_CLOEXEC keeps it out of programs started later.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw EComPort("Port " + Port + " cannot be opened: " + std::strerror(errno));
  auto refuse = [&](const std::string& why) {
    ::close(fd);
    throw EComPort("Port " + Port + ": " + why);
  };
  if (!isatty(fd)) refuse("not a terminal");
  TLineSettings s;
  s.Baud = BaudRate == brCustom ? 9600 : BaudRateToInt(BaudRate);
  s.DataBits = 5 + static_cast<int>(DataBits);
  s.Parity = static_cast<int>(Parity.Bits);
  // One and a half stop bits are passed as 15.
  s.StopBits = StopBits == sbOneStopBit ? 1 : StopBits == sbOne5StopBits ? 15 : 2;
  s.RtsCts = FlowControl.OutCTSFlow || FlowControl.ControlRTS == rtsHandshake;
  s.XonXoffOut = FlowControl.XonXoffOut;
  s.XonXoffIn = FlowControl.XonXoffIn;
  // The message is built before refuse closes the descriptor, so the close cannot change errno
  // first.
  if (!ApplyLineSettings(fd, s)) refuse(std::string("settings refused: ") + std::strerror(errno));
  // DTR as asked; a device without modem lines (a pseudo-terminal) has none to set.
  int dtr = TIOCM_DTR;
  (void)ioctl(fd, FlowControl.ControlDTR == dtrDisable ? TIOCMBIC : TIOCMBIS, &dtr);
  // This pipe is how Close wakes the thread out of a poll that has no timeout.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) refuse("no event thread");
  fd_ = fd;
  device_ = device;
  received_ = 0;
  // Started last, because the loop reads the descriptors and Events at once.
  thread_ = std::thread([this] { EventLoop(); });
}

void TComPort::Close() {
  if (!Connected()) return;
  const char stop = 1;
  (void)!::write(wake_[1], &stop, 1);
  // The join must come before the descriptors are closed, or the thread could poll or read a
  // number the system has already given to another file. The mutex is not held here, since the
  // thread may need it to finish.
  if (thread_.joinable()) thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
  wake_[0] = wake_[1] = -1;
  ::close(fd_);
  fd_ = -1;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
}

void TComPort::EventLoop() {
  // Read once per Open, so a change to Events while the port is open waits for the next one.
  // Without evRxChar nothing is read, but poll still reports a hang-up.
  const bool reads = Events.count(evRxChar) != 0;
  pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd_, static_cast<short>(reads ? POLLIN : 0), 0}};
  char buf[4096];
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    // Data is tested before the hang-up, so bytes that arrived before the line went away are still
    // read.
    if (fds[1].revents & POLLIN) {
      // Read and queue under the lock, so a buffer clear drops either both or neither.
      std::lock_guard<std::mutex> lock(mutex_);
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        queue_.emplace_back(buf, static_cast<size_t>(n));
        received_ += static_cast<size_t>(n);
        received_cv_.notify_all();
      }
    } else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      // the line went away (the other end of a pseudo-terminal closed): wait only for Close
      fds[1].fd = -1;
    }
  }
}

bool TComPort::WaitReceived(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The count runs from the last Open and includes bytes already delivered or cleared. The result
  // is false when the time runs out first.
  return received_cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return received_.load() >= count; });
}

void TComPort::ClearBuffer(bool Input, bool Output) {
  if (!Connected()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  FlushLine(fd_, Input, Output);
  if (Input) queue_.clear();
}

void TComPort::Deliver() {
  // A handler that turns the message loop can get back here; the outer call then takes the newer
  // chunks, which keeps them in order.
  if (delivering_) return;
  delivering_ = true;
  struct Done {
    bool& b;
    ~Done() { b = false; }
  } done{delivering_};
  for (;;) {
    std::string chunk;
    {
      // The lock covers only the removal of a chunk. Handlers run without it, since one that calls
      // Close would otherwise deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      chunk = std::move(queue_.front());
      queue_.pop_front();
    }
    // A handler may attach or detach packets, so the loop walks a copy and looks each one up in
    // the live list before using it.
    const std::vector<TComDataPacket*> packets = packets_;
    for (TComDataPacket* p : packets)
      if (std::find(packets_.begin(), packets_.end(), p) != packets_.end()) p->HandleData(chunk);
    if (!Connected()) return;
  }
}

void TComPort::ProcessEvents() {
  const std::vector<TComPort*> ports = Ports();
  for (TComPort* p : ports)
    if (std::find(Ports().begin(), Ports().end(), p) != Ports().end() && p->Connected()) p->Deliver();
}

TComPort* TComPort::FindOpen(const std::string& device) {
  std::string resolved;
  if (!TerminalUnderDev(device, resolved)) return nullptr;
  // Both sides are resolved paths, so a port opened through a link is also found by its target.
  for (TComPort* p : Ports())
    if (p->Connected() && p->device_ == resolved) return p;
  return nullptr;
}

// ---- the settings dialog ----

namespace {

// There is no item for the custom rate, so item i stands for TBaudRate value i + 1. The other
// lists follow their enums from 0.
const char* const kBaudItems[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",  "9600",
                                  "14400", "19200", "38400", "56000", "57600", "115200"};
const char* const kDataItems[] = {"5", "6", "7", "8"};
const char* const kStopItems[] = {"1", "1.5", "2"};
const char* const kParityItems[] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const kFlowItems[] = {"Hardware", "Software", "None", "Custom"};

template <size_t N>
TComboBox* Lista(TForm* f, const std::string& nome, const char* const (&itens)[N], int escolhido) {
  auto* c = NewControl<TComboBox>(f, f, nome);
  c->Style = csDropDownList;
  std::string texto;
  for (const char* i : itens) texto += std::string(i) + "\n";
  c->Items().SetText(texto);
  c->SetItemIndex(escolhido);
  return c;
}

}  // namespace

void TComPort::ShowSetupDialog() {
  auto* f = new TForm(nullptr);
  struct Free {
    TForm* f;
    ~Free() { f->Free(); }
  } free{f};
  f->SetName("ComSetupForm");
  f->SetCaption("Settings");
  f->BorderStyle = bsDialog;
  f->Position = poScreenCenter;
  auto* porta = NewControl<TComboBox>(f, f, "Combo1");
  porta->SetText(Port);
  // A custom rate shows as item 6, "9600", the speed Open uses for it.
  auto* baud = Lista(f, "Combo2", kBaudItems, BaudRate == brCustom ? 6 : static_cast<int>(BaudRate) - 1);
  auto* dados = Lista(f, "Combo3", kDataItems, static_cast<int>(DataBits));
  auto* parada = Lista(f, "Combo4", kStopItems, static_cast<int>(StopBits));
  auto* paridade = Lista(f, "Combo5", kParityItems, static_cast<int>(Parity.Bits));
  auto* fluxo = Lista(f, "Combo6", kFlowItems, static_cast<int>(FlowControl.FlowControl()));
  auto* ok = NewControl<TButton>(f, f, "Button1");
  ok->SetCaption("OK");
  ok->ModalResult = mrOk;
  ok->Default = true;
  auto* cancela = NewControl<TButton>(f, f, "Button2");
  cancela->SetCaption("Cancel");
  cancela->ModalResult = mrCancel;
  cancela->Cancel = true;
  // Any other way out leaves the port's settings as they were. Accepted values reach the device at
  // the next Open, not on a line already open.
  if (f->ShowModal() != mrOk) return;
  Port = Trim(porta->Text());
  if (baud->ItemIndex() >= 0) BaudRate = static_cast<TBaudRate>(baud->ItemIndex() + 1);
  if (dados->ItemIndex() >= 0) DataBits = static_cast<TDataBits>(dados->ItemIndex());
  if (parada->ItemIndex() >= 0) StopBits = static_cast<TStopBits>(parada->ItemIndex());
  if (paridade->ItemIndex() >= 0) Parity.Bits = static_cast<TParityBits>(paridade->ItemIndex());
  if (fluxo->ItemIndex() >= 0) FlowControl.SetFlowControl(static_cast<TFlowControl>(fluxo->ItemIndex()));
}

// ---- TComDataPacket ----

TComDataPacket::TComDataPacket(TComponent* owner) : TComponent(owner) {}

TComDataPacket::~TComDataPacket() {
  SetComPort(nullptr);
}

void TComDataPacket::SetComPort(TComPort* p) {
  if (port_ == p) return;
  // The link is held on both sides, so the packet leaves the old port's list before it joins the
  // new one.
  if (port_)
    port_->packets_.erase(std::remove(port_->packets_.begin(), port_->packets_.end(), this),
                          port_->packets_.end());
  port_ = p;
  if (port_) port_->packets_.push_back(this);
}

void TComDataPacket::HandleData(const std::string& data) {
  // Packets may be split over chunks: with "<" and ">" as start and stop, "x<12" leaves "<12"
  // waiting, and "3><4" then completes "123" and leaves "<4".
  buffer_ += data;
  for (;;) {
    size_t begin = 0;
    if (!StartString.empty()) {
      begin = buffer_.find(StartString);
      if (begin == std::string::npos) {
        // keep only what may still start a start string
        if (buffer_.size() >= StartString.size()) buffer_.erase(0, buffer_.size() - StartString.size() + 1);
        break;
      }
      buffer_.erase(0, begin);
      begin = StartString.size();
    }
    // Without a stop string all that follows the start string is one packet; with neither string
    // set, each chunk is a packet of its own.
    if (StopString.empty()) {
      if (buffer_.size() <= begin) break;
      ready_.push_back(buffer_.substr(begin));
      buffer_.clear();
      break;
    }
    const size_t end = buffer_.find(StopString, begin);
    if (end == std::string::npos) break;
    // The packet excludes both marker strings and may be empty.
    ready_.push_back(buffer_.substr(begin, end - begin));
    buffer_.erase(0, end + StopString.size());
  }
  // One packet at a time: a handler that lets the loop turn again adds to the list the
  // outer call is delivering.
  if (delivering_) return;
  delivering_ = true;
  struct Done {
    bool& b;
    ~Done() { b = false; }
  } done{delivering_};
  while (!ready_.empty()) {
    std::string packet = std::move(ready_.front());
    // Taken off the list before the handler runs, so a handler that throws does not get the same
    // packet again.
    ready_.pop_front();
    if (!OnPacket) continue;
    TApplication* app = ApplicationOf(this);
    TApplicationScope scope(app);
    if (app)
      app->Dispatch(this, [&] { OnPacket(this, packet); });
    else
      OnPacket(this, packet);
  }
}
