#pragma once
// The serial port component and its packet splitter.
//
// TComPort opens a terminal device (a "COMn" name goes through the setting KORVA_SERIAL_COMn,
// by default /dev/ttyS(n-1); docs/settings.md). While open, an event thread waits on the
// device and queues what it reads; it touches no window. The user-interface thread takes
// the queue in ProcessEvents (the message loop's turn: korva-host's serial-send, a test),
// where each TComDataPacket on the port cuts it into packets and calls OnPacket, in
// arrival order, one packet at a time.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/ui/forms.h"

enum TBaudRate {
  brCustom,
  br110,
  br300,
  br600,
  br1200,
  br2400,
  br4800,
  br9600,
  br14400,
  br19200,
  br38400,
  br56000,
  br57600,
  br115200
};
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TFlowControl { fcHardware, fcSoftware, fcNone, fcCustom };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TComEvent { evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD, evRx80Full };
using TComEvents = std::set<TComEvent>;

// Baud rate of a TBaudRate (0 for brCustom).
int BaudRateToInt(TBaudRate b);

KORVA_EXCEPTION(EComPort, Exception);

struct TComParity {
  TParityBits Bits = prNone;
};

// The handshake settings; FlowControl() names the usual combinations.
struct TComFlowControl {
  bool OutCTSFlow = true;
  bool OutDSRFlow = false;
  TDTRFlowControl ControlDTR = dtrDisable;
  TRTSFlowControl ControlRTS = rtsHandshake;
  bool XonXoffOut = false;
  bool XonXoffIn = false;
  TFlowControl FlowControl() const;
  void SetFlowControl(TFlowControl f);
};

class TComDataPacket;

class TComPort : public TComponent {
  KORVA_CLASS(TComPort)
 public:
  explicit TComPort(TComponent* owner);
  ~TComPort() override;  // closes the port and joins the event thread

  std::string Port = "COM1";
  TBaudRate BaudRate = br9600;
  TDataBits DataBits = dbEight;
  TStopBits StopBits = sbOneStopBit;
  TComParity Parity;
  TComFlowControl FlowControl;
  TComEvents Events{evRxChar, evTxEmpty, evRxFlag, evRing, evBreak,
                    evCTS,    evDSR,     evError,  evRLSD, evRx80Full};

  // Opens the device with the settings above and starts the event thread; EComPort when
  // the name maps to no terminal device under /dev or the device cannot be set up.
  void Open();
  // Stops and joins the event thread and closes the device; what was queued is dropped.
  void Close();
  bool Connected() const { return fd_ >= 0; }
  // Drops what the device holds and, for input, what the event thread queued and no
  // packet splitter took yet.
  void ClearBuffer(bool Input, bool Output);
  // The component's own settings dialog (ComSetupForm, modal): OK applies the choices to
  // the properties; they take effect at the next Open.
  void ShowSetupDialog();

  // The device a port name stands for ("" when the name is refused).
  static std::string DevicePath(const std::string& portName);
  // The user-interface thread's turn: every open port hands its queued input to its
  // packet splitters. A turn taken while one runs (a box shown by a packet's handler)
  // returns at once; the outer turn goes on in order.
  static void ProcessEvents();
  // The open port on that device (after resolving links), or nullptr.
  static TComPort* FindOpen(const std::string& device);

  // Bytes the event thread read since the port opened, and a bounded wait for a count.
  size_t ReceivedCount() const { return received_.load(); }
  bool WaitReceived(size_t count, int timeoutMs) const;

 private:
  friend class TComDataPacket;
  void EventLoop();
  void Deliver();
  std::vector<TComDataPacket*> packets_;
  int fd_ = -1;
  std::string device_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable received_cv_;
  std::deque<std::string> queue_;
  std::atomic<size_t> received_{0};
  bool delivering_ = false;
};

class TComDataPacket : public TComponent {
  KORVA_CLASS(TComDataPacket)
 public:
  explicit TComDataPacket(TComponent* owner);
  ~TComDataPacket() override;  // leaves its port
  TComPort* ComPort() const { return port_; }
  void SetComPort(TComPort* p);
  std::string StartString;
  std::string StopString;
  // Each packet without its start and stop strings, on the user-interface thread.
  std::function<void(TObject* Sender, const std::string& Str)> OnPacket;
  // Characters taken from the port and not yet part of a packet.
  const std::string& Buffer() const { return buffer_; }
  // Takes received characters and delivers every whole packet they complete.
  void HandleData(const std::string& data);

 private:
  friend class TComPort;
  TComPort* port_ = nullptr;
  std::string buffer_;
  std::deque<std::string> ready_;
  bool delivering_ = false;
};
