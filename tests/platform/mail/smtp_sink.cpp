/*
 * Plays the server side of SMTP for a test, keeps what arrives and takes a kept message apart. The
 * constructor binds a loopback port and starts a thread; there Run accepts one client at a time
 * and hands it to Session, which speaks the protocol through Conn, in clear or over TLS. Results
 * go into messages_, logins_ and sessions_ under mutex_, and the test gets copies of them.
 * MakeCertificate has to run before a TLS client connects, since its files are opened at each
 * handshake. Parse works on the data of a kept message and needs no server.
 */
#include "platform/mail/smtp_sink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace mailtest {

namespace {

// Limit in seconds for one send or receive on a client socket; a silent client loses its session
// instead of holding the single server thread.
constexpr int kReadSeconds = 5;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Line breaks and blanks inside the text are skipped, so a wrapped MIME body decodes in one call.
// Four characters give at most three bytes, so a buffer of the input's size is enough and is cut
// to len afterwards. Failure comes back as marker text, not as an exception.
std::string FromBase64(const std::string& s) {
  std::string out(s.size(), '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), s.data(), s.size(),
                        " \r\n\t", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return "<bad base64>";
  out.resize(len);
  return out;
}

// An = before CRLF is a soft line break and vanishes with it; otherwise the two hex digits after
// it become one byte, so "a=3Db" gives "a=b". An = with fewer than two characters behind it is
// dropped.
std::string FromQuotedPrintable(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '=') {
      out += s[i];
    } else if (s.compare(i + 1, 2, "\r\n") == 0) {
      i += 2;
    } else if (i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
  }
  return out;
}

// Encoded words (=?UTF-8?B?...?=) decoded; blanks between two of them dropped.
std::string DecodeWords(const std::string& s) {
  std::string out;
  size_t i = 0;
  bool lastWasWord = false;
  while (i < s.size()) {
    size_t start = s.find("=?", i);
    if (start == std::string::npos) {
      out += s.substr(i);
      break;
    }
    std::string between = s.substr(i, start - i);
    if (!(lastWasWord && between.find_first_not_of(" \t") == std::string::npos)) out += between;
    // q1 and q2 are the marks after the charset and after the encoding letter: =?UTF-8?B?QQ==?=
    // splits into "b" and "QQ==", which gives "A". A mark that is not found carries npos down to
    // end, and the rest is then copied as it stands.
    size_t q1 = s.find('?', start + 2);
    size_t q2 = q1 == std::string::npos ? q1 : s.find('?', q1 + 1);
    size_t end = q2 == std::string::npos ? q2 : s.find("?=", q2 + 1);
    if (end == std::string::npos) {
      out += s.substr(start);
      break;
    }
    std::string enc = Lower(s.substr(q1 + 1, q2 - q1 - 1));
    std::string text = s.substr(q2 + 1, end - q2 - 1);
    out += enc == "b" ? FromBase64(text) : text;
    lastWasWord = true;
    i = end + 2;
  }
  return out;
}

// Header block to a map (names in lower case, folded lines joined).
std::map<std::string, std::string> Headers(const std::string& block) {
  std::map<std::string, std::string> h;
  std::string last;
  size_t i = 0;
  while (i < block.size()) {
    size_t e = block.find("\r\n", i);
    if (e == std::string::npos) e = block.size();
    std::string line = block.substr(i, e - i);
    i = e + 2;
    if (line.empty()) continue;
    // The leading blank is kept, so "multipart/mixed;" folded before " boundary=b1" still has a
    // separator between the two.
    if ((line[0] == ' ' || line[0] == '\t') && !last.empty()) {
      h[last] += line;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    last = Lower(line.substr(0, colon));
    size_t v = line.find_first_not_of(' ', colon + 1);
    h[last] = v == std::string::npos ? "" : line.substr(v);
  }
  return h;
}

// The value of a parameter (boundary, filename) of a header value.
std::string Param(const std::string& value, const std::string& name) {
  // Lower keeps the length, so a position found in the lowered copy also holds in value, from
  // which the result is cut with its case intact. name must be given in lower case.
  size_t p = Lower(value).find(name + "=");
  if (p == std::string::npos) return "";
  p += name.size() + 1;
  if (p < value.size() && value[p] == '"') {
    size_t e = value.find('"', p + 1);
    return value.substr(p + 1, e - p - 1);
  }
  size_t e = value.find_first_of("; ", p);
  return value.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

void SplitHead(const std::string& s, std::string& head, std::string& body) {
  size_t p = s.find("\r\n\r\n");
  if (p == std::string::npos) {
    head = s;
    body.clear();
    return;
  }
  // The head keeps the CRLF of its last line; the blank line itself belongs to neither half.
  head = s.substr(0, p + 2);
  body = s.substr(p + 4);
}

struct Conn {
  int fd;
  SSL* ssl = nullptr;
  std::string buf;

  bool Write(const std::string& s) {
    if (ssl != nullptr) return SSL_write(ssl, s.data(), static_cast<int>(s.size())) > 0;
    return send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
  }
  // One read may bring several lines or part of one, so what follows the line stays in buf for the
  // next call. False means the peer closed, the read failed or its time ran out; a partial line is
  // not handed over.
  bool ReadLine(std::string& line) {
    for (;;) {
      size_t p = buf.find("\r\n");
      if (p != std::string::npos) {
        line = buf.substr(0, p);
        buf.erase(0, p + 2);
        return true;
      }
      char chunk[4096];
      long n = ssl != nullptr ? SSL_read(ssl, chunk, sizeof chunk) : recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buf.append(chunk, static_cast<size_t>(n));
    }
  }
};

// Drops what surrounds the brackets, so "<ann> SIZE=100" gives "ann"; without a proper pair the
// argument comes back unchanged.
std::string Address(const std::string& arg) {
  size_t a = arg.find('<');
  size_t b = arg.find('>');
  if (a == std::string::npos || b == std::string::npos || b < a) return arg;
  return arg.substr(a + 1, b - a - 1);
}

}  // namespace

Certificate MakeCertificate(const std::string& dir, const std::string& name, const std::string& altNames) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  if (key == nullptr || x == nullptr) throw std::runtime_error("no certificate");
  // The field counts from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), static_cast<long>(randombytes_uniform(1u << 30)) + 1);
  // The start lies an hour back, so a small clock difference does not make the certificate "not
  // yet valid"; it ends a day from now.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 86400);
  X509_set_pubkey(x, key);
  X509_NAME* n = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(x, n);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // x is both issuer and subject here. The "hash" value below is computed from its public key, so
  // the key must already be set.
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  const std::pair<int, std::string> exts[] = {{NID_basic_constraints, "critical,CA:TRUE"},
                                              {NID_key_usage, "critical,digitalSignature,keyCertSign"},
                                              {NID_subject_key_identifier, "hash"},
                                              {NID_subject_alt_name, altNames}};
  for (const auto& [nid, value] : exts) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
  }
  // The signature covers the extensions, so it comes after the last one is added.
  X509_sign(x, key, EVP_sha256());
  Certificate c{dir + "/" + name + ".crt", dir + "/" + name + ".key"};
  FILE* f = std::fopen(c.certFile.c_str(), "w");
  PEM_write_X509(f, x);
  std::fclose(f);
  f = std::fopen(c.keyFile.c_str(), "w");
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(x);
  EVP_PKEY_free(key);
  return c;
}

// A failed bind or listen does not throw: no thread starts, Listening() stays false and Port()
// stays 0. The thread starts last because Run reads listen_fd_ and wake_ without the lock.
SmtpSink::SmtpSink(SinkOptions options) : options_(std::move(options)) {
  // A client that refuses our certificate hangs up during the handshake; OpenSSL
  // then writes to a closed socket, which must fail the write, not kill the test.
  signal(SIGPIPE, SIG_IGN);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(options_.port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  // With port 0 the system picks one; this reads back which, for Port().
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  listen_fd_ = fd;
  listening_ = true;
  if (pipe(wake_) != 0) throw std::runtime_error("no pipe");
  thread_ = std::thread([this] { Run(); });
}

// The pipe is closed after the join, since Run polls its read end until it leaves the loop.
SmtpSink::~SmtpSink() {
  Stop();
  for (int fd : wake_)
    if (fd >= 0) close(fd);
}

// Does nothing if the thread never started or was already joined, so the destructor may follow an
// explicit call. The byte is seen when Run is back in poll, so a session in progress is served to
// its end first.
void SmtpSink::Stop() {
  if (!thread_.joinable()) return;
  [[maybe_unused]] ssize_t n = write(wake_[1], "x", 1);
  thread_.join();
}

std::vector<Received> SmtpSink::Messages() {
  std::lock_guard<std::mutex> l(mutex_);
  return messages_;
}

int SmtpSink::Sessions() {
  std::lock_guard<std::mutex> l(mutex_);
  return sessions_;
}

std::vector<std::string> SmtpSink::Logins() {
  std::lock_guard<std::mutex> l(mutex_);
  return logins_;
}

void SmtpSink::Run() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // Leaves on the idle timeout, on a poll error or on the byte from Stop, which wins over a
    // waiting client. The idle time starts anew with each poll.
    if (poll(fds, 2, options_.idleMs) <= 0 || (fds[1].revents & POLLIN) != 0) break;
    if ((fds[0].revents & POLLIN) == 0) continue;
    int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    timeval tv{kReadSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    {
      std::lock_guard<std::mutex> l(mutex_);
      // Counted before the handshake, so a client that then refuses the certificate still shows up
      // in Sessions().
      ++sessions_;
    }
    Session(fd);
    close(fd);
  }
  close(listen_fd_);
}

void SmtpSink::Session(int fd) {
  Conn c{fd, nullptr, {}};
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(nullptr, &SSL_CTX_free);
  auto startTls = [&]() {
    ctx.reset(SSL_CTX_new(TLS_server_method()));
    if (!ctx ||
        SSL_CTX_use_certificate_file(ctx.get(), options_.certificate.certFile.c_str(), SSL_FILETYPE_PEM) !=
            1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), options_.certificate.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
      return false;
    c.ssl = SSL_new(ctx.get());
    SSL_set_fd(c.ssl, fd);
    // Bytes sent in clear behind STARTTLS are dropped; kept, they would be read as commands given
    // inside TLS.
    c.buf.clear();
    if (SSL_accept(c.ssl) == 1) return true;
    // OpenSSL's error queue belongs to the thread, which goes on to serve other clients, so a
    // failed handshake must not leave entries in it.
    ERR_clear_error();
    return false;
  };
  // Releases the TLS side alone, as Run closes fd. Each way out of Session has to pass through
  // here.
  auto finish = [&]() {
    if (c.ssl != nullptr) {
      SSL_shutdown(c.ssl);
      SSL_free(c.ssl);
    }
  };
  if (options_.tls == SinkOptions::Implicit && !startTls()) return finish();
  const bool needsLogin = !options_.user.empty();
  bool loggedIn = false;
  Received msg;
  std::string line;
  if (!c.Write("220 sink ESMTP\r\n")) return finish();
  while (c.ReadLine(line)) {
    const std::string verb = Lower(line.substr(0, line.find(' ')));
    // Holds the line in lower case, so the prefixes below are written that way; arguments are cut
    // from line, which keeps their case.
    const std::string upper = Lower(line);
    if (verb == "ehlo" || verb == "helo") {
      std::string r = "250-sink\r\n";
      if (options_.tls == SinkOptions::StartTls && c.ssl == nullptr) r += "250-STARTTLS\r\n";
      if (needsLogin) r += "250-AUTH PLAIN\r\n";
      // The space after 250 marks the last line of the reply; a dash announces another.
      c.Write(r + "250 8BITMIME\r\n");
    } else if (verb == "starttls" && options_.tls == SinkOptions::StartTls && c.ssl == nullptr) {
      c.Write("220 ready\r\n");
      if (!startTls()) return finish();
    } else if (upper.rfind("auth plain", 0) == 0 && needsLogin) {
      // "auth plain " takes 11 characters and the credentials may follow at once. If they do not,
      // an empty challenge asks for them on the next line.
      std::string answer = line.size() > 11 ? line.substr(11) : "";
      if (answer.empty()) {
        c.Write("334 \r\n");
        if (!c.ReadLine(answer)) break;
      }
      const std::string plain = FromBase64(answer);
      // The form is NUL, user, NUL, password: user "a" with password "b" makes four bytes. An
      // answer that also names an authorization identity ahead of the first NUL does not match and
      // is refused.
      const std::string expected =
          std::string(1, '\0') + options_.user + std::string(1, '\0') + options_.password;
      loggedIn = plain == expected;
      {
        std::lock_guard<std::mutex> l(mutex_);
        logins_.push_back(loggedIn ? "ok" : "refused");
      }
      c.Write(loggedIn ? "235 ok\r\n" : "535 refused\r\n");
    } else if (upper.rfind("mail from:", 0) == 0) {
      if (needsLogin && !loggedIn) {
        c.Write("530 login first\r\n");
        continue;
      }
      // Starts from an empty message, so recipients of an earlier one on this connection do not
      // carry over.
      msg = Received{};
      msg.from = Address(line.substr(10));
      c.Write("250 ok\r\n");
    } else if (upper.rfind("rcpt to:", 0) == 0) {
      const std::string to = Address(line.substr(8));
      // Refuses this one address, compared exactly, and leaves the recipients already taken in
      // place.
      if (to == options_.refusedRecipient) {
        c.Write("550 no such user\r\n");
        continue;
      }
      msg.to.push_back(to);
      c.Write("250 ok\r\n");
    } else if (verb == "data") {
      if (msg.to.empty()) {
        c.Write("554 no recipients\r\n");
        continue;
      }
      c.Write("354 go ahead\r\n");
      std::string data;
      bool ended = false;
      while (c.ReadLine(line)) {
        // Tested before the stuffing is undone: a text line "." travels as "..", so it does not
        // end the message and is stored as "." again.
        if (line == ".") {
          ended = true;
          break;
        }
        data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
      }
      // A connection lost before the final dot leaves nothing in messages_.
      if (!ended) break;
      msg.data = data;
      msg.overTls = c.ssl != nullptr;
      {
        std::lock_guard<std::mutex> l(mutex_);
        // Stored before the reply goes out, so a client that has read "250 queued" finds the
        // message in Messages().
        messages_.push_back(msg);
      }
      c.Write("250 queued\r\n");
    } else if (verb == "rset" || verb == "noop") {
      c.Write("250 ok\r\n");
    } else if (verb == "quit") {
      c.Write("221 bye\r\n");
      break;
    } else {
      c.Write("502 not here\r\n");
    }
  }
  finish();
}

Message Parse(const std::string& data) {
  Message m;
  std::string head, body;
  SplitHead(data, head, body);
  m.headers = Headers(head);
  // Indexing the map adds a missing name with an empty value, so "subject" and "content-type" end
  // up in m.headers even when the message lacks them.
  m.subject = DecodeWords(m.headers["subject"]);
  const std::string boundary = Param(m.headers["content-type"], "boundary");
  // Without a boundary the body is not looked at: parts stays 0 and text stays empty.
  if (boundary.empty()) return m;
  const std::string sep = "--" + boundary;
  size_t p = body.find(sep);
  while (p != std::string::npos) {
    p += sep.size();
    if (body.compare(p, 2, "--") == 0) break;
    p += 2;  // CRLF after the boundary
    // The CRLF ahead of a boundary belongs to the boundary, so it is left out of the part. A part
    // with no boundary after it is not counted.
    size_t next = body.find("\r\n" + sep, p);
    if (next == std::string::npos) break;
    std::string partHead, partBody;
    SplitHead(body.substr(p, next - p), partHead, partBody);
    auto h = Headers(partHead);
    const std::string enc = Lower(h["content-transfer-encoding"]);
    std::string decoded = enc == "base64"             ? FromBase64(partBody)
                          : enc == "quoted-printable" ? FromQuotedPrintable(partBody)
                                                      : partBody;
    ++m.parts;
    const std::string file = Param(h["content-disposition"], "filename");
    // A file name makes the part an attachment, otherwise it is the text; a later part of the same
    // kind replaces the earlier one.
    if (!file.empty()) {
      m.attachmentName = file;
      m.attachment = decoded;
    } else {
      m.textType = h["content-type"];
      m.text = decoded;
    }
    // Skips that CRLF and lands on the "--" of the next boundary, where the loop expects p.
    p = next + 2;
  }
  return m;
}

}  // namespace mailtest
