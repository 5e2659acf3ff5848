// The serial port on a pseudo-terminal pair: the port opens the slave through the COMn
// setting, its event thread queues what the master writes, and the packet splitter hands
// each CR LF packet over on this thread, in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/mplayer.h"
#include "platform/serial/cport.h"
#include "platform/serial/line_settings.h"

namespace {

class Pty {
 public:
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  void Write(const std::string& s) const { ASSERT_EQ(write(master, s.data(), s.size()), ssize_t(s.size())); }
  int master = -1;
  std::string slave;
};

class Serial : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.slave.empty());
    setenv("KORVA_SERIAL_COM7", pty.slave.c_str(), 1);
    porta.Port = "COM7";
    pacotes.SetComPort(&porta);
    pacotes.StopString = "\r\n";
    pacotes.OnPacket = [this](TObject*, const std::string& s) {
      recebidos.push_back(s);
      if (durante) durante(s);
    };
  }
  void TearDown() override { unsetenv("KORVA_SERIAL_COM7"); }
  // Writes into the master, waits (bounded) until the event thread read it, then lets the
  // user-interface thread take it.
  void Envia(const std::string& s) {
    const size_t antes = porta.ReceivedCount();
    pty.Write(s);
    ASSERT_TRUE(porta.WaitReceived(antes + s.size(), 2000)) << "the event thread read nothing";
    TComPort::ProcessEvents();
  }
  Pty pty;
  TComPort porta{nullptr};
  TComDataPacket pacotes{nullptr};
  std::vector<std::string> recebidos;
  std::function<void(const std::string&)> durante;
};

TEST_F(Serial, PacotesChegamEmOrdemInteirosOuPartidos) {
  porta.Open();
  ASSERT_TRUE(porta.Connected());
  Envia("A1\r\n");
  Envia("B2\r\nC3\r\n");  // two in one write
  Envia("D4");            // one split over two writes, the stop string too
  Envia("\r");
  EXPECT_EQ(recebidos, (std::vector<std::string>{"A1", "B2", "C3"}));
  Envia("\nE5\r\n");
  EXPECT_EQ(recebidos, (std::vector<std::string>{"A1", "B2", "C3", "D4", "E5"}));
  EXPECT_EQ(pacotes.Buffer(), "");
  porta.Close();
  EXPECT_FALSE(porta.Connected());
  // closed: nothing more is read; a second open starts again
  porta.Open();
  Envia("F6\r\n");
  EXPECT_EQ(recebidos.back(), "F6");
}

TEST_F(Serial, LimparDescartaOQueChegouDuranteUmPacoteMasNaoOsJaSeparados) {
  porta.Open();
  durante = [&](const std::string& s) {
    if (s != "A1") return;
    // bytes that arrive while the code is handled: read by the thread, not yet taken
    const size_t antes = porta.ReceivedCount();
    pty.Write("X9\r\n");
    ASSERT_TRUE(porta.WaitReceived(antes + 4, 2000));
    porta.ClearBuffer(true, true);
  };
  Envia("A1\r\nB2\r\n");
  EXPECT_EQ(recebidos, (std::vector<std::string>{"A1", "B2"})) << "B2 was already in the splitter";
  TComPort::ProcessEvents();
  Envia("C3\r\n");
  EXPECT_EQ(recebidos, (std::vector<std::string>{"A1", "B2", "C3"}));
}

TEST_F(Serial, ConfiguracaoLidaDeVoltaDoTerminal) {
  struct Caso {
    TBaudRate baud;
    TStopBits parada;
    TParityBits paridade;
    TFlowControl fluxo;
    int baudLido, paradaLida, paridadeLida;
    bool rtscts, xonxoff;
  };
  // A pseudo-terminal keeps the speed, stop bits, handshake and the odd/stick parity bits
  // (not the parity enable: mark reads 3, space 4, odd and even read as none).
  const Caso casos[] = {
      {br9600, sbOneStopBit, prNone, fcHardware, 9600, 1, 0, true, false},
      {br14400, sbTwoStopBits, prMark, fcSoftware, 14400, 2, 3, false, true},
      {br38400, sbOne5StopBits, prSpace, fcNone, 38400, 2, 4, false, false},
  };
  for (const Caso& c : casos) {
    porta.BaudRate = c.baud;
    porta.StopBits = c.parada;
    porta.Parity.Bits = c.paridade;
    porta.FlowControl.SetFlowControl(c.fluxo);
    porta.Open();
    const int fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    TLineSettings lido;
    ASSERT_TRUE(ReadLineSettings(fd, lido));
    close(fd);
    porta.Close();
    EXPECT_EQ(lido.Baud, c.baudLido) << c.baudLido;
    EXPECT_EQ(lido.StopBits, c.paradaLida) << c.baudLido;
    EXPECT_EQ(lido.Parity, c.paridadeLida) << c.baudLido;
    EXPECT_EQ(lido.RtsCts, c.rtscts) << c.baudLido;
    EXPECT_EQ(lido.XonXoffOut && lido.XonXoffIn, c.xonxoff) << c.baudLido;
  }
}

TEST(SerialNomes, SoTerminaisSobDevAbrem) {
  unsetenv("KORVA_SERIAL_COM3");
  EXPECT_EQ(TComPort::DevicePath("COM3"), "/dev/ttyS2");
  EXPECT_EQ(TComPort::DevicePath("com12"), "/dev/ttyS11");
  EXPECT_EQ(TComPort::DevicePath("COM0"), "");
  EXPECT_EQ(TComPort::DevicePath("/tmp/porta"), "");
  EXPECT_EQ(TComPort::DevicePath("LPT1"), "");
  char pasta[] = "/tmp/korva-serial-XXXXXX";
  ASSERT_NE(mkdtemp(pasta), nullptr);
  const std::string link = std::string(pasta) + "/tty";
  const std::string arquivo = std::string(pasta) + "/arquivo";
  close(open(arquivo.c_str(), O_CREAT | O_WRONLY, 0600));
  for (const std::string& alvo : {std::string("/dev/null"), arquivo}) {
    // a link to a device that is no terminal, a plain file outside /dev
    unlink(link.c_str());
    ASSERT_EQ(symlink(alvo.c_str(), link.c_str()), 0);
    setenv("KORVA_SERIAL_COM3", link.c_str(), 1);
    TComPort p(nullptr);
    p.Port = "COM3";
    EXPECT_THROW(p.Open(), EComPort) << alvo;
    EXPECT_FALSE(p.Connected());
  }
  unsetenv("KORVA_SERIAL_COM3");
  unlink(link.c_str());
  unlink(arquivo.c_str());
  rmdir(pasta);
}

TEST(MediaPlayer, SemArquivoOuSemDispositivoOPlayerRecusa) {
  ClearSoundLog();
  TMediaPlayer p(nullptr);
  p.FileName = "/nonexistent/Erro.wav";
  EXPECT_THROW(p.Open(), Exception);
  EXPECT_THROW(p.Play(), Exception);
  MessageBeep(0);
  EXPECT_EQ(SoundLog(), (std::vector<std::string>{"beep"}));
}

}  // namespace
