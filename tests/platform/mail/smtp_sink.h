#pragma once
// A small SMTP server on 127.0.0.1 for tests: it takes messages and keeps them, speaks
// STARTTLS or implicit TLS with a certificate the test makes, checks an AUTH PLAIN login
// and can refuse one recipient. It runs on a thread of its own, every wait is bounded, and
// it stops by itself when idle.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mailtest {

// A self-signed certificate (also its own CA) and its key, PEM, written to files.
struct Certificate {
  std::string certFile;
  std::string keyFile;
};
// names: "DNS:localhost", "IP:127.0.0.1"...; the files go into dir.
Certificate MakeCertificate(const std::string& dir, const std::string& name, const std::string& altNames);

struct SinkOptions {
  enum Tls { None, StartTls, Implicit } tls = None;
  Certificate certificate;  // for StartTls and Implicit
  std::string user;         // AUTH PLAIN offered and required when not empty
  std::string password;
  std::string refusedRecipient;  // RCPT TO of this address gets 550
  uint16_t port = 0;             // 0: a free port
  int idleMs = 20000;            // ends by itself after this long without a client
};

struct Received {
  std::string from;
  std::vector<std::string> to;
  bool overTls = false;
  std::string data;  // the message as sent, dot-stuffing undone
};

class SmtpSink {
 public:
  explicit SmtpSink(SinkOptions options);
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  bool Listening() const { return listening_; }
  uint16_t Port() const { return port_; }
  // Ends the server and closes its port.
  void Stop();

  std::vector<Received> Messages();
  int Sessions();
  // Logins tried, as "ok" or "refused" (the values themselves are checked, never kept in
  // a form a failing test would print).
  std::vector<std::string> Logins();

 private:
  void Run();
  void Session(int fd);

  SinkOptions options_;
  bool listening_ = false;
  int listen_fd_ = -1;  // owned by the server thread once it runs
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::vector<Received> messages_;
  std::vector<std::string> logins_;
  int sessions_ = 0;
  std::thread thread_;
};

// A received message taken apart: headers unfolded, subject decoded, the text part and
// the attachment decoded.
struct Message {
  std::map<std::string, std::string> headers;  // names in lower case
  std::string subject;
  std::string textType;
  std::string text;
  std::string attachmentName;
  std::string attachment;
  int parts = 0;
};
Message Parse(const std::string& data);

}  // namespace mailtest
