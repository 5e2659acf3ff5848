#include "suite/host/host/web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/core/settings.h"
#include "platform/core/sysutils.h"
#include "suite/host/host/desk_patch.h"
#include "suite/host/host/host_app.h"
#include "suite/host/web/page_assets.h"

namespace host {

using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// What one client may hold (docs/browser.md, "Many and slow clients"): a connection has
// kHeadTime from its first byte awaited (after an answer: from then) for its TLS handshake
// and its whole request head, and kBodyTime for the body after it; an answer is written in
// kWriteTime. Only a head carrying the session's token reaches the request threads.
constexpr auto kHeadTime = std::chrono::seconds(5);
constexpr auto kBodyTime = std::chrono::seconds(10);
constexpr auto kWriteTime = std::chrono::seconds(10);
constexpr size_t kHeadMax = 16 * 1024;
constexpr size_t kMaxConnections = 64;
constexpr size_t kMaxPerAddress = 16;
constexpr int kRequestThreads = 8;
// A body of JSON nests no deeper than this (ours nest twice); a deeper one is refused unread.
constexpr int kMaxDepth = 32;
// an answer shorter than this goes as it is: gzip would save next to nothing
constexpr size_t kGzipFrom = 512;
// Wrong logins: each refusal waits a second, one login is checked at a time, and after
// kLoginTries refusals in a row the login is locked for kLoginLock.
constexpr int kLoginTries = 5;
constexpr auto kLoginLock = std::chrono::seconds(60);

std::atomic<bool> g_stop{false};

void OnStopSignal(int) {
  g_stop = true;
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
    const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes for the session's token");
    got += static_cast<size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

bool SameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  for (size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += with.size()) s.replace(p, what.size(), with);
}

std::string TlsError() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "no reason given";
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}

// ---- the connections ----

struct Connection {
  int fd = -1;
  SSL* ssl = nullptr;
  bool secured = false;     // its TLS handshake is done (at once without TLS)
  bool wantsWrite = false;  // TLS waits to write before it can read on
  bool trusted = false;     // a request with the session's token came through it
  std::string in;           // read ahead: the next request's head and what followed it
  std::string address;
  Clock::time_point since, deadline;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
  }
  bool HeadIn() const { return in.find("\r\n\r\n") != std::string::npos; }
};

std::string PeerAddress(int fd, int* port = nullptr, bool local = false) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  if ((local ? getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) : getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n)) != 0)
    return "";
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    if (port) *port = ntohs(v4->sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    if (port) *port = ntohs(v6->sin6_port);
  }
  return text;
}

// Waits until the socket is ready for events, by the time given or until the server stops.
bool WaitFor(int fd, short events, Clock::time_point by, int stop) {
  pollfd fds[2] = {{fd, events, 0}, {stop, POLLIN, 0}};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(by - Clock::now()).count();
    if (left <= 0) return false;
    const int r = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (r < 0 && errno == EINTR) continue;
    return r > 0 && fds[1].revents == 0;
  }
}

// A request's bytes as httplib reads and writes them: first what the gate read ahead, then
// the socket (through TLS when served so), each read and write bounded in time.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(Connection& c, int stop) : c_(c), stop_(stop), readBy_(Clock::now() + kBodyTime) {}
  using httplib::Stream::write;
  bool is_readable() const override {
    return !c_.in.empty() || (c_.ssl && SSL_pending(c_.ssl) > 0) || WaitFor(c_.fd, POLLIN, readBy_, stop_);
  }
  bool is_writable() const override { return WaitFor(c_.fd, POLLOUT, WriteBy(), stop_); }
  ssize_t read(char* p, size_t n) override {
    if (!c_.in.empty()) {
      const size_t k = std::min(n, c_.in.size());
      std::memcpy(p, c_.in.data(), k);
      c_.in.erase(0, k);
      return static_cast<ssize_t>(k);
    }
    for (;;) {
      if (c_.ssl) {
        ERR_clear_error();
        const int r = SSL_read(c_.ssl, p, static_cast<int>(std::min<size_t>(n, INT_MAX)));
        if (r > 0) return r;
        const int e = SSL_get_error(c_.ssl, r);
        if (e == SSL_ERROR_ZERO_RETURN) return 0;
        if ((e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) &&
            WaitFor(c_.fd, e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, readBy_, stop_))
          continue;
        return -1;
      }
      const ssize_t r = ::recv(c_.fd, p, n, 0);
      if (r >= 0) return r;
      if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && WaitFor(c_.fd, POLLIN, readBy_, stop_))
        continue;
      return -1;
    }
  }
  ssize_t write(const char* p, size_t n) override {
    if (n == 0) return 0;
    const Clock::time_point by = WriteBy();
    for (;;) {
      if (c_.ssl) {
        ERR_clear_error();
        const int r = SSL_write(c_.ssl, p, static_cast<int>(std::min<size_t>(n, INT_MAX)));
        if (r > 0) return r;
        const int e = SSL_get_error(c_.ssl, r);
        if ((e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) &&
            WaitFor(c_.fd, e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, by, stop_))
          continue;
        return -1;
      }
      const ssize_t r = ::send(c_.fd, p, n, MSG_NOSIGNAL);
      if (r >= 0) return r;
      if ((errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && WaitFor(c_.fd, POLLOUT, by, stop_)) continue;
      return -1;
    }
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(c_.fd, &port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(c_.fd, &port, true); }
  socket_t socket() const override { return c_.fd; }

 private:
  Clock::time_point WriteBy() const {
    if (!writing_) {
      writing_ = true;
      writeBy_ = Clock::now() + kWriteTime;
    }
    return writeBy_;
  }
  Connection& c_;
  int stop_;
  Clock::time_point readBy_;
  mutable bool writing_ = false;
  mutable Clock::time_point writeBy_;
};

// The gate between the listening socket and the request threads. One thread holds every
// connection while its head comes in (the TLS handshake too) and after each answer, all
// without blocking; a head with the session's token goes to the request threads, any
// other is answered 403 at once and closed. A client over its share of connections (per
// address, in all) displaces the oldest connection still waiting for a head, so the
// person's own requests get in however many others wait.
class Gate {
 public:
  explicit Gate(std::string token) : token_(std::move(token)) {
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0 || stop_ < 0) throw std::runtime_error("cannot make the server's events");
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  ~Gate() {
    Stop();
    ::close(wake_);
    ::close(stop_);
  }
  // serve: httplib's handling of one request; tls: the TLS context (nullptr: plain HTTP).
  void Start(std::function<bool(httplib::Stream&, bool&)> serve, SSL_CTX* tls) {
    serve_ = std::move(serve);
    tls_ = tls;
    gate_ = std::thread([this] { Run(); });
    for (int i = 0; i < kRequestThreads; ++i) workers_.emplace_back([this] { Work(); });
  }
  // The listener's thread: a connection accepted.
  void Admit(int fd) {
    // An answer goes at once, however small: Nagle's algorithm would hold a short one back
    // until the client acknowledged the last (tens of milliseconds).
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stopping_) {
        inbox_.push_back(fd);
        fd = -1;
      }
    }
    if (fd >= 0) ::close(fd);
    Wake();
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    const uint64_t one = 1;
    if (::write(stop_, &one, sizeof one) < 0) {
      // the threads still see stopping_ at their next turn
    }
    Wake();
    workReady_.notify_all();
    if (gate_.joinable()) gate_.join();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    held_.clear();
    for (int fd : inbox_) ::close(fd);
    inbox_.clear();
    work_.clear();
    back_.clear();
  }

 private:
  void Wake() {
    const uint64_t one = 1;
    if (::write(wake_, &one, sizeof one) < 0) {
      // already due to wake
    }
  }
  bool Stopping() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
  }
  void Release(std::unique_ptr<Connection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--perAddress_[c->address] == 0) perAddress_.erase(c->address);
    --total_;
    c.reset();
  }

  void Run() {
    while (!Stopping()) {
      std::vector<int> fresh;
      std::vector<std::unique_ptr<Connection>> back;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        fresh.swap(inbox_);
        back.swap(back_);
      }
      for (int fd : fresh) Accept(fd);
      for (auto& c : back) Hold(std::move(c));
      std::vector<pollfd> fds{{wake_, POLLIN, 0}};
      Clock::time_point next = Clock::now() + std::chrono::seconds(1);
      for (const auto& c : held_) {
        fds.push_back({c->fd, static_cast<short>(c->wantsWrite ? POLLOUT : POLLIN), 0});
        next = std::min(next, c->deadline);
      }
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
      if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0) + 1)) < 0 && errno != EINTR)
        break;
      if (fds[0].revents) {
        uint64_t n;
        if (::read(wake_, &n, sizeof n) < 0) {
          // nothing to take: woken by another
        }
      }
      const Clock::time_point now = Clock::now();
      std::vector<std::unique_ptr<Connection>> still;
      for (size_t i = 0; i < held_.size(); ++i) {
        std::unique_ptr<Connection> c = std::move(held_[i]);
        if (fds[i + 1].revents != 0) {
          if (!Advance(*c)) {
            Release(std::move(c));
            continue;
          }
          if (c->HeadIn()) {
            Dispatch(std::move(c));
            continue;
          }
        }
        if (now >= c->deadline) {
          Release(std::move(c));
          continue;
        }
        still.push_back(std::move(c));
      }
      held_.swap(still);
    }
  }

  void Accept(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->address = PeerAddress(fd);
    size_t mine = 0, all = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = perAddress_.find(c->address);
      mine = it == perAddress_.end() ? 0 : it->second;
      all = total_;
    }
    if ((mine >= kMaxPerAddress && !Displace(&c->address)) || (mine < kMaxPerAddress && all >= kMaxConnections && !Displace(nullptr)))
      return;  // nothing to give way: the new connection closes
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++perAddress_[c->address];
      ++total_;
    }
    if (tls_) {
      c->ssl = SSL_new(tls_);
      if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
        Release(std::move(c));
        return;
      }
      SSL_set_accept_state(c->ssl);
    } else {
      c->secured = true;
    }
    Hold(std::move(c));
  }

  // Closes the oldest connection that waits for a head (of the address, or of any): one
  // that never carried the token first.
  bool Displace(const std::string* address) {
    auto oldest = held_.end();
    for (auto it = held_.begin(); it != held_.end(); ++it) {
      if (address && (*it)->address != *address) continue;
      if (oldest == held_.end() || ((*it)->trusted == (*oldest)->trusted ? (*it)->since < (*oldest)->since
                                                                         : !(*it)->trusted))
        oldest = it;
    }
    if (oldest == held_.end()) return false;
    std::unique_ptr<Connection> c = std::move(*oldest);
    held_.erase(oldest);
    Release(std::move(c));
    return true;
  }

  // Into the gate's hold; what it already has (read ahead, or kept by TLS) is looked at now.
  void Hold(std::unique_ptr<Connection> c) {
    c->since = Clock::now();
    c->deadline = c->since + kHeadTime;
    if (!Advance(*c)) return Release(std::move(c));
    if (c->HeadIn()) return Dispatch(std::move(c));
    held_.push_back(std::move(c));
  }

  // Reads what came without waiting; false when the connection is to be closed.
  bool Advance(Connection& c) {
    if (!c.secured) {
      ERR_clear_error();
      const int r = SSL_do_handshake(c.ssl);
      if (r != 1) {
        const int e = SSL_get_error(c.ssl, r);
        c.wantsWrite = e == SSL_ERROR_WANT_WRITE;
        return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
      }
      c.secured = true;
      c.wantsWrite = false;
    }
    while (!c.HeadIn()) {
      if (c.in.size() > kHeadMax) return false;
      char buf[4096];
      if (c.ssl) {
        ERR_clear_error();
        const int n = SSL_read(c.ssl, buf, sizeof buf);
        if (n > 0) {
          c.in.append(buf, static_cast<size_t>(n));
          continue;
        }
        const int e = SSL_get_error(c.ssl, n);
        c.wantsWrite = e == SSL_ERROR_WANT_WRITE;
        return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
      }
      const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n > 0) {
        c.in.append(buf, static_cast<size_t>(n));
        continue;
      }
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
  }

  void Dispatch(std::unique_ptr<Connection> c) {
    if (SameToken(HeadToken(c->in.substr(0, c->in.find("\r\n\r\n") + 2)), token_)) {
      c->trusted = true;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        work_.push_back(std::move(c));
      }
      workReady_.notify_one();
      return;
    }
    const std::string body = json{{"error", "the session's token is missing or wrong"}}.dump();
    const std::string answer = "HTTP/1.1 403 Forbidden\r\nContent-Type: application/json; charset=utf-8\r\n"
                               "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n"
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // one try without waiting: a client that does not take it is only closed
    if (c->ssl) {
      if (SSL_write(c->ssl, answer.data(), static_cast<int>(answer.size())) <= 0) ERR_clear_error();
    } else if (::send(c->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
      // closed all the same
    }
    Release(std::move(c));
  }

  void Work() {
    for (;;) {
      std::unique_ptr<Connection> c;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (stopping_) return;
        c = std::move(work_.front());
        work_.pop_front();
      }
      bool closed = false, served = false;
      try {
        ConnectionStream stream(*c, stop_);
        served = serve_(stream, closed);
      } catch (const std::exception&) {
        served = false;
      }
      if (served && !closed && !Stopping()) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          back_.push_back(std::move(c));
        }
        Wake();
      } else {
        Release(std::move(c));
      }
    }
  }

  const std::string token_;
  SSL_CTX* tls_ = nullptr;
  std::function<bool(httplib::Stream&, bool&)> serve_;
  int wake_ = -1, stop_ = -1;
  std::thread gate_;
  std::vector<std::thread> workers_;
  std::vector<std::unique_ptr<Connection>> held_;  // the gate thread's own
  std::mutex mutex_;
  std::condition_variable workReady_;
  bool stopping_ = false;
  std::vector<int> inbox_;                              // accepted, not yet looked at
  std::deque<std::unique_ptr<Connection>> work_;        // heads with the token, for the request threads
  std::vector<std::unique_ptr<Connection>> back_;       // answered, kept alive: back to the gate
  std::map<std::string, size_t> perAddress_;
  size_t total_ = 0;
};

// httplib runs each accepted connection as a task: here it only goes to the gate.
class HandOver : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

// httplib's server (plain, or its TLS server for its context) with the gate in front: its
// own request handling runs on the request threads, on the gate's streams.
template <class Base>
class GuardedServer : public Base {
 public:
  template <class... Args>
  explicit GuardedServer(Gate& gate, Args&&... args) : Base(std::forward<Args>(args)...), gate_(gate) {
    this->new_task_queue = [] { return new HandOver; };
  }
  bool ServeRequest(httplib::Stream& stream, bool& closed) {
    return this->process_request(stream, false, closed, nullptr);
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    gate_.Admit(sock);
    return true;
  }
  Gate& gate_;
};

bool LoopbackAddress(const sockaddr* a) {
  if (a->sa_family == AF_INET) return (ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24) == 127;
  if (a->sa_family != AF_INET6) return false;
  const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

}  // namespace

void ParseListen(const std::string& text, ServeOptions& o) {
  const size_t colon = text.rfind(':');
  std::string address = colon == std::string::npos ? text : text.substr(0, colon);
  if (address.size() > 1 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
  if (!address.empty()) o.Address = address;
  if (colon != std::string::npos) {
    const std::string port = text.substr(colon + 1);
    int p = -1;
    if (!TryStrToInt(port, p) || p < 0 || p > 65535)
      throw std::runtime_error("--listen wants ADDRESS:PORT with a port from 0 to 65535, not '" + text + "'");
    o.Port = p;
  }
  if (o.Address.empty()) throw std::runtime_error("--listen wants ADDRESS:PORT, not '" + text + "'");
}

bool IsLoopback(const std::string& address) {
  // a name counts when every address it has is a loopback one
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  bool loopback = true;
  for (addrinfo* a = found; a; a = a->ai_next) loopback = loopback && LoopbackAddress(a->ai_addr);
  freeaddrinfo(found);
  return loopback;
}

void PrepareServe(ServeOptions& o) {
  if (IsLoopback(o.Address)) return;
  o.CertFile = KorvaSetting(kSettingServeCertFile);
  o.KeyFile = KorvaSetting(kSettingServeKeyFile);
  const std::string where = "--listen " + o.Address + " is beyond the loopback, where korva-host serves only over TLS";
  if (o.CertFile.empty() || o.KeyFile.empty())
    throw std::runtime_error(where + ": set " + kSettingServeCertFile + " and " + kSettingServeKeyFile +
                             " to its certificate and its private key (PEM files; docs/settings.md)");
  for (const std::string& f : {o.CertFile, o.KeyFile}) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      throw std::runtime_error(where + ": " + f + " is no file that can be read");
  }
  struct stat key {};
  ::stat(o.KeyFile.c_str(), &key);
  if ((key.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(key.st_mode & 07777));
    throw std::runtime_error(where + ": its private key " + o.KeyFile + " can be read by other users (mode " + mode +
                             "); chmod 600 " + o.KeyFile);
  }
  // read them now, so that a certificate or key that cannot serve stops the host before it runs
  std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> ctx(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  ERR_clear_error();
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx.get(), o.CertFile.c_str()) != 1)
    throw std::runtime_error(where + ": the certificate " + o.CertFile + " cannot be used (" + TlsError() + ")");
  if (SSL_CTX_use_PrivateKey_file(ctx.get(), o.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(ctx.get()) != 1)
    throw std::runtime_error(where + ": the private key " + o.KeyFile + " cannot be used with the certificate (" +
                             TlsError() + ")");
}

std::string RequestRefusal(const RequestFacts& r, const std::string& token, const std::vector<std::string>& origins) {
  // The name the browser reached us by: another name is another site (DNS rebinding).
  bool knownHost = false;
  for (const std::string& o : origins) {
    const size_t scheme = o.find("://");
    knownHost = knownHost || (scheme != std::string::npos && o.compare(scheme + 3, std::string::npos, r.Host) == 0);
  }
  if (!knownHost) return "unknown host";
  if (!r.Origin.empty() && std::find(origins.begin(), origins.end(), r.Origin) == origins.end())
    return "requests from another origin are refused";
  if (!r.FetchSite.empty() && r.FetchSite != "same-origin" && r.FetchSite != "none")
    return "requests from another site are refused";
  if (!SameToken(r.Token, token)) return "the session's token is missing or wrong";
  if (r.Method == "POST") {
    if (r.Origin.empty()) return "requests from another origin are refused";
    if (r.ContentType.rfind("application/json", 0) != 0) return "an action is sent as JSON";
  }
  return "";
}

std::string HeadToken(const std::string& head) {
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  const size_t a = line.find(' ');
  if (a == std::string::npos) return "";
  const size_t b = line.find(' ', a + 1);
  const std::string target = line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  const size_t q = target.find('?');
  if (target.substr(0, q) == "/") {
    // the page's own address: its first token parameter, as the route reads it
    if (q == std::string::npos) return "";
    const std::string query = target.substr(q + 1);
    for (size_t s = 0; s <= query.size();) {
      size_t e = query.find('&', s);
      if (e == std::string::npos) e = query.size();
      if (query.compare(s, 6, "token=") == 0) return query.substr(s + 6, e - s - 6);
      s = e + 1;
    }
    return "";
  }
  for (size_t p = lineEnd; p != std::string::npos && p + 2 < head.size();) {
    const size_t start = p + 2, end = head.find("\r\n", start);
    const std::string h = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (h.empty()) break;
    const size_t colon = h.find(':');
    if (colon != std::string::npos && SameText(h.substr(0, colon), "X-Korva-Token")) return Trim(h.substr(colon + 1));
    p = end;
  }
  return "";
}

bool NestsDeeper(const std::string& text, int depth) {
  int d = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      if (++d > depth) return true;
    } else if (c == ']' || c == '}') {
      --d;
    }
  }
  return false;
}

bool AcceptsGzip(const std::string& acceptEncoding) {
  // gzip named decides; else "*" does
  std::optional<bool> named, any;
  size_t at = 0;
  while (at <= acceptEncoding.size()) {
    size_t end = acceptEncoding.find(',', at);
    if (end == std::string::npos) end = acceptEncoding.size();
    const std::string item = acceptEncoding.substr(at, end - at);
    at = end + 1;
    const size_t semi = item.find(';');
    std::string coding = Trim(item.substr(0, semi));
    std::transform(coding.begin(), coding.end(), coding.begin(), [](unsigned char c) { return std::tolower(c); });
    if (coding != "gzip" && coding != "*") continue;
    // a weight of 0 ("q=0", "q=0.000") refuses it; any other takes it
    bool takes = true;
    if (semi != std::string::npos) {
      std::string weight = item.substr(semi + 1);
      weight.erase(std::remove_if(weight.begin(), weight.end(), [](unsigned char c) { return std::isspace(c); }),
                   weight.end());
      if (weight.size() > 2 && (weight[0] == 'q' || weight[0] == 'Q') && weight[1] == '=')
        takes = weight.find_first_not_of("0.", 2) != std::string::npos;
    }
    (coding == "gzip" ? named : any) = takes;
  }
  return named.value_or(any.value_or(false));
}

std::string Gzip(const std::string& text) {
  z_stream z{};
  // 15 + 16: a gzip header and trailer around the deflate stream
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start a gzip stream");
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (done != Z_STREAM_END) throw std::runtime_error("zlib could not gzip an answer");
  return out;
}

std::string OneLine(const std::string& text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      s += "\\n";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c == '\t') {
      s += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
      s += "\\u0085";  // NEL
      ++i;
    } else if (c == 0xe2 && text.compare(i, 3, "\xe2\x80\xa8") == 0) {
      s += "\\u2028";
      i += 2;
    } else if (c == 0xe2 && text.compare(i, 3, "\xe2\x80\xa9") == 0) {
      s += "\\u2029";
      i += 2;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

std::string PageHtml(const std::string& nonce) {
  std::string html = web::kPageHtml;
  ReplaceAll(html, "/*PAGE_CSS*/", web::kPageCss);
  ReplaceAll(html, "/*PAGE_JS*/", web::kPageJs);
  ReplaceAll(html, "PAGE_NONCE", nonce);
  return html;
}

int Serve(HostApp& app, const ServeOptions& options, const std::function<void(const std::string&)>& onListening) {
  const bool tls = !options.CertFile.empty();
  if (!tls && !IsLoopback(options.Address))
    throw std::runtime_error("--listen " + options.Address + " is beyond the loopback, where korva-host serves only over TLS");
  // a client gone while its answer is written is that write's error, not the process's end
  signal(SIGPIPE, SIG_IGN);
  LiveSession session(app);
  const std::string token = RandomHex(32);
  Gate gate(token);
  std::unique_ptr<httplib::Server> server;
  std::function<bool(httplib::Stream&, bool&)> serveRequest;
  SSL_CTX* context = nullptr;
  if (tls) {
    // httplib's TLS server reads the certificate and the key; the gate makes its connections
    auto s = std::make_unique<GuardedServer<httplib::SSLServer>>(gate, options.CertFile.c_str(), options.KeyFile.c_str());
    if (!s->is_valid() || SSL_CTX_set_min_proto_version(s->ssl_context(), TLS1_2_VERSION) != 1)
      throw std::runtime_error("the TLS certificate " + options.CertFile + " and key " + options.KeyFile +
                               " cannot be used (" + TlsError() + ")");
    context = s->ssl_context();
    serveRequest = [p = s.get()](httplib::Stream& st, bool& closed) { return p->ServeRequest(st, closed); };
    server = std::move(s);
  } else {
    auto s = std::make_unique<GuardedServer<httplib::Server>>(gate);
    serveRequest = [p = s.get()](httplib::Stream& st, bool& closed) { return p->ServeRequest(st, closed); };
    server = std::move(s);
  }
  server->set_payload_max_length(1 << 20);
  server->set_tcp_nodelay(true);
  int port = options.Port;
  if (port == 0)
    port = server->bind_to_any_port(options.Address);
  else if (!server->bind_to_port(options.Address, port))
    port = -1;
  if (port < 0) throw std::runtime_error("cannot listen on " + options.Address + ":" + std::to_string(options.Port));
  const std::string scheme = tls ? "https://" : "http://";
  const bool v6 = options.Address.find(':') != std::string::npos;
  const std::string hostPort = (v6 ? "[" + options.Address + "]" : options.Address) + ":" + std::to_string(port);
  std::vector<std::string> origins = {scheme + hostPort};
  if (options.Address == "127.0.0.1" || options.Address == "::1")
    origins.push_back(scheme + "localhost:" + std::to_string(port));

  auto facts = [](const httplib::Request& q) {
    RequestFacts f;
    f.Method = q.method;
    f.Path = q.path;
    f.Host = q.get_header_value("Host");
    f.Origin = q.get_header_value("Origin");
    f.FetchSite = q.get_header_value("Sec-Fetch-Site");
    f.ContentType = q.get_header_value("Content-Type");
    f.Token = q.path == "/" ? q.get_param_value("token") : q.get_header_value("X-Korva-Token");
    return f;
  };
  auto sendJson = [](httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
  };
  // The answers' desks, each a patch of the last one sent when the page holds that one.
  DeskPatcher patcher;
  // The desk the page says it holds ("have": its number), if it says so.
  auto deskHeld = [](const json& have) -> std::optional<long> {
    if (have.is_number_integer()) return have.get<long>();
    return std::nullopt;
  };
  // The desk with why this request changed nothing.
  auto refusal = [&session, &patcher](const std::string& why) {
    return patcher.Answer(session.Call(
        [&session, why] {
          json s = session.State();
          s["error"] = why;
          return s;
        },
        std::chrono::seconds(30), false), std::nullopt);
  };
  server->set_pre_routing_handler([&](const httplib::Request& q, httplib::Response& res) {
    const std::string why = RequestRefusal(facts(q), token, origins);
    if (why.empty()) return httplib::Server::HandlerResponse::Unhandled;
    sendJson(res, json{{"error", why}}, 403);
    return httplib::Server::HandlerResponse::Handled;
  });
  // The answers of JSON go gzipped to a browser that takes it: a desk is mostly repeated keys
  // and names. httplib's own compression would pick brotli at its slowest setting, and it
  // leaves this content type alone; the page itself (text) it still compresses.
  server->set_post_routing_handler([](const httplib::Request& q, httplib::Response& res) {
    if (res.body.size() < kGzipFrom || res.has_header("Content-Encoding") ||
        res.get_header_value("Content-Type") != "application/json; charset=utf-8" ||
        !AcceptsGzip(q.get_header_value("Accept-Encoding")))
      return;
    res.body = Gzip(res.body);
    res.set_header("Content-Encoding", "gzip");
    res.set_header("Vary", "Accept-Encoding");
    res.headers.erase("Content-Length");
    res.set_header("Content-Length", std::to_string(res.body.size()));
  });
  server->Get("/", [&](const httplib::Request&, httplib::Response& res) {
    const std::string nonce = RandomHex(16);
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'nonce-" + nonce +
                       "'; img-src data: blob:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
                       "frame-ancestors 'none'");
    res.set_content(PageHtml(nonce), "text/html; charset=utf-8");
  });
  server->Get("/api/state", [&](const httplib::Request& q, httplib::Response& res) {
    long since = -1;
    if (q.has_param("since")) since = std::atol(q.get_param_value("since").c_str());
    // the version compared first: an unchanged desk is not built
    sendJson(res, patcher.Answer(session.Call(
                                     [&session, since] {
                                       if (since >= 0 && session.UnchangedSince(since)) return json{{"unchanged", true}};
                                       return session.State();
                                     },
                                     std::chrono::seconds(30), false),
                                 deskHeld(q.has_param("have") ? json(std::atol(q.get_param_value("have").c_str()))
                                                              : json())));
  });
  // A page of a report viewer, as the page fetches it (with its token) to show it as a blob.
  server->Get("/api/page", [&](const httplib::Request& q, httplib::Response& res) {
    if (!q.has_param("window") || !q.has_param("control") || !q.has_param("page")) {
      sendJson(res, json{{"error", "a page names its window, its control and its number"}}, 400);
      return;
    }
    auto png = std::make_shared<std::string>();
    const std::string window = q.get_param_value("window"), control = q.get_param_value("control"),
                      page = q.get_param_value("page");
    const json answer = session.Call(
        [&session, window, control, page, png] { return session.PagePicture(window, control, page, *png); },
        std::chrono::seconds(30), false);
    if (answer.contains("error")) {
      sendJson(res, answer, 404);
      return;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(*png, "image/png");
  });
  // A request's body of JSON; false (and the refusal sent) when it is none, or one nested
  // deeper than any request is (copying that would run out of stack).
  auto readBody = [&](const httplib::Request& q, httplib::Response& res, json& body) {
    if (NestsDeeper(q.body, kMaxDepth)) {
      sendJson(res, refusal("malformed request: its body nests deeper than " + std::to_string(kMaxDepth) + " levels"),
               400);
      return false;
    }
    body = json::parse(q.body, nullptr, false);
    if (!body.is_discarded()) return true;
    sendJson(res, refusal("malformed request: its body is no JSON"), 400);
    return false;
  };
  // The person's requests: a body of JSON each, run on the windows' thread.
  auto route = [&](const std::string& path, json (LiveSession::*call)(const json&)) {
    server->Post(path, [&, call](const httplib::Request& q, httplib::Response& res) {
      json body;
      if (!readBody(q, res, body)) return;
      json answer = session.Call([&session, call, body] { return (session.*call)(body); });
      const int status = answer.contains("error") && !answer.contains("phase") ? 409 : 200;
      sendJson(res, patcher.Answer(std::move(answer), deskHeld(body.is_object() ? body.value("have", json()) : json())),
               status);
    });
  };
  // The login: one is checked at a time; a wrong one waits a second before the next can be,
  // and after kLoginTries wrong ones in a row the login is locked for a while.
  std::mutex loginChecking, loginFacts;
  int wrongLogins = 0;
  Clock::time_point lockedUntil{};
  server->Post("/api/login", [&](const httplib::Request& q, httplib::Response& res) {
    json body;
    if (!readBody(q, res, body)) return;
    std::unique_lock<std::mutex> one(loginChecking, std::try_to_lock);
    if (!one.owns_lock()) return sendJson(res, refusal("Another login is being checked; try again in a moment."));
    {
      std::lock_guard<std::mutex> lock(loginFacts);
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(lockedUntil - Clock::now()).count();
      if (left > 0)
        return sendJson(res, refusal("Too many wrong logins: the login is locked; try again in " +
                                     std::to_string(left + 1) + " seconds."));
    }
    json answer = session.Call([&session, body] { return session.Login(body); });
    if (answer.value("refused", false)) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::lock_guard<std::mutex> lock(loginFacts);
      if (++wrongLogins >= kLoginTries) {
        wrongLogins = 0;
        lockedUntil = Clock::now() + kLoginLock;
        answer["error"] = "Too many wrong logins: the login is locked for " +
                          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLoginLock).count()) +
                          " seconds.";
      }
    } else if (answer.value("phase", "") == "desk") {
      std::lock_guard<std::mutex> lock(loginFacts);
      wrongLogins = 0;
    }
    const int status = answer.contains("error") && !answer.contains("phase") ? 409 : 200;
    sendJson(res, patcher.Answer(std::move(answer), deskHeld(body.is_object() ? body.value("have", json()) : json())),
             status);
  });
  route("/api/open", &LiveSession::Open);
  route("/api/act", &LiveSession::Act);
  route("/api/answer", &LiveSession::Answer);
  route("/api/print", &LiveSession::Print);
  server->Post("/api/logout", [&](const httplib::Request& q, httplib::Response& res) {
    const json body = json::parse(q.body, nullptr, false);
    sendJson(res, patcher.Answer(session.Call([&session] { return session.Logout(); }),
                                 deskHeld(body.is_object() ? body.value("have", json()) : json())));
  });

  g_stop = false;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  struct sigaction oldInt {}, oldTerm {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    while (!done) {
      if (g_stop) {
        session.Stop();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  gate.Start(serveRequest, context);
  std::thread listener([&] { server->listen_after_bind(); });
  onListening(scheme + hostPort + "/?token=" + token);
  session.Run();
  done = true;
  // the last answer (the logout's) is on its way
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server->stop();
  listener.join();
  gate.Stop();
  watcher.join();
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  app.Print("host: the session is closed");
  return 0;
}

}  // namespace host
