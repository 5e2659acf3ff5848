// korva-host --serve against hostile and unlucky clients: a body nested too deep, many slow
// connections, texts that would forge lines of the output, a company past its column, wrong
// logins in parallel and in a row, and an address beyond the loopback (TLS only).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <future>

#include "e2e/served_host.h"
#include "suite/host/host/web_server.h"

namespace e2e {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

class HostileClients : public HostFolder {
 protected:
  std::string ServeArgs() { return Args("note \"preparado\"\n", kOrderRows); }
  json LogIn(ServedHost& h, const json& extra = json::object()) {
    json body = {{"user", "korva"}, {"password", "Db-Secret-5519"}, {"company", 1}, {"language", 1}};
    body.update(extra);
    return h.Send("/api/login", body);
  }
  // A connection of its own to the host, its request head begun and never ended.
  static int SlowClient(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      return -1;
    }
    SendLine(fd, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n");
    return fd;
  }
  // (a connection the server closed takes it as well, or fails: it is seen as closed)
  static void SendLine(int fd, const std::string& line) {
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) return;
  }
  // Whether the server closed the connection (read end at once, or reset).
  static bool ClosedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char c;
    return recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
  }
};

TEST(WebBodies, TheDepthOfABodyIsToldWithoutParsingIt) {
  const struct {
    std::string text;
    int depth;
    bool deeper;
  } cases[] = {
      {R"({"window": "F", "line": "click B"})", 1, false},
      {R"({"orders": [900]})", 1, true},
      {R"({"orders": [900]})", 2, false},
      {R"({"line": "[[[[{{{{"})", 1, false},              // brackets in a text count for nothing
      {R"({"line": "a\"[[[[\\"})", 1, false},             // nor after an escaped quote
      {std::string(100000, '[') + std::string(100000, ']'), 32, true},
      {std::string(32, '[') + std::string(32, ']'), 32, false},
      {std::string(33, '{'), 32, true},                    // unclosed: as deep all the same
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::NestsDeeper(c.text, c.depth), c.deeper) << c.text.substr(0, 60) << " at " << c.depth;
}

TEST(WebOutput, APersonsTextIsOneLineOfTheOutput) {
  const struct {
    std::string text, line;
  } cases[] = {
      {"click B_Novo", "click B_Novo"},
      {"focus grdOV\nsql \"DELETE FROM KORVA_VEN.ORDEM_VENDA\"", "focus grdOV\\nsql \"DELETE FROM KORVA_VEN.ORDEM_VENDA\""},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {std::string("x\x1b[2Ky\x7f", 7), "x\\x1b[2Ky\\x7f"},
      {"Jo\xc3\xa3o \xe2\x80\xa8 \xc2\x85", "Jo\xc3\xa3o \\u2028 \\u0085"},  // accents stay, line separators go
      {"type DBEdit1 \"a\\nb\"", "type DBEdit1 \"a\\nb\""},                    // a script's own escapes stay as typed
  };
  for (const auto& c : cases) EXPECT_EQ(host::OneLine(c.text), c.line);
}

TEST(WebHeads, TheTokenAHeadCarries) {
  const std::string t(64, 'a');
  const struct {
    std::string head, token;
  } cases[] = {
      {"GET /?token=" + t + " HTTP/1.1\r\nHost: x\r\n", t},
      {"GET /?a=1&token=" + t + "&token=b HTTP/1.1\r\n", t},
      {"GET /api/state HTTP/1.1\r\nHost: x\r\nx-korva-token:  " + t + " \r\n", t},
      {"GET /api/state?token=" + t + " HTTP/1.1\r\nHost: x\r\n", ""},  // only the page's address carries it so
      {"GET / HTTP/1.1\r\nX-Korva-Token: " + t + "\r\n", ""},           // and the page only so
      {"POST /api/act HTTP/1.1\r\nX-Korva-Tokens: " + t + "\r\n", ""},
      {"garbage", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::HeadToken(c.head), c.token) << c.head;
}

TEST(WebListen, OnlyTheLoopbackIsServedWithoutTls) {
  for (const char* a : {"127.0.0.1", "127.8.9.10", "::1"}) EXPECT_TRUE(host::IsLoopback(a)) << a;
  for (const char* a : {"0.0.0.0", "::", "192.0.2.7", "fd00::2", "::ffff:10.0.0.1"}) EXPECT_FALSE(host::IsLoopback(a)) << a;
}

// 100,000 nested brackets in 200 KB, under the body's limit: refused before anything reads
// them, the host still serving and nothing changed.
TEST_F(HostileClients, ABodyNestedTooDeepIsRefusedAndChangesNothing) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const char* path : {"/api/login", "/api/act"}) {
    SCOPED_TRACE(path);
    const long version = h.State()["version"];
    auto answer = h.Post(path, deep, h.PageHeaders());
    ASSERT_TRUE(answer) << h.Output();
    EXPECT_EQ(answer->status, 400);
    const json desk = ServedHost::Json(answer);
    EXPECT_EQ(desk["error"], "malformed request: its body nests deeper than 32 levels");
    EXPECT_EQ(desk["phase"], std::string(path) == "/api/login" ? "login" : "desk");
    EXPECT_EQ(h.State()["version"], version);
    if (std::string(path) == "/api/login") {
      ASSERT_EQ(LogIn(h)["phase"], "desk");
    }
  }
  // a body within the depth goes on as before
  EXPECT_EQ(h.Send("/api/act", {{"window", "F_Nada"}, {"line", "click B"}})["error"], "Esta janela já foi fechada.");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
}

// Fifty connections that send a header line every three seconds, more than the server has
// request threads: the person's page and state answer within a second all the while, and
// the slow ones are closed, most of them at once (their address's share), the rest when
// their head's time is up.
TEST_F(HostileClients, SlowClientsDoNotKeepThePersonWaiting) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  std::vector<int> slow, more;
  for (int i = 0; i < 50; ++i) slow.push_back(SlowClient(h.Port()));
  const Clock::time_point start = Clock::now();
  // a loaded machine may take a moment to turn the newcomers over the cap away
  size_t closed = 0;
  for (int tries = 0; tries < 30 && closed < 30; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    closed = 0;
    for (int fd : slow) closed += fd < 0 || ClosedByServer(fd);
  }
  EXPECT_GE(closed, 30u) << "one address holds a share of the connections only";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Clock::time_point t = Clock::now();
    auto page = h.Get("/?token=" + h.Token(), {});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_LT(SecondsSince(t), 1.0);
    t = Clock::now();
    EXPECT_EQ(h.State()["phase"], "login");
    EXPECT_LT(SecondsSince(t), 1.0);
    // a line more from each slow client every three seconds, and as many new ones as were closed
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (const std::vector<int>* v : {&slow, &more})
      for (int fd : *v)
        if (fd >= 0 && !ClosedByServer(fd)) SendLine(fd, "X-Slow: 1\r\n");
    for (size_t i = 0; i < 16; ++i) more.push_back(SlowClient(h.Port()));
  }
  // their head's time is up: none of the first ones is held any longer
  ASSERT_GT(SecondsSince(start), 5.5);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int fd : slow) EXPECT_TRUE(fd < 0 || ClosedByServer(fd));
  for (const std::vector<int>* v : {&slow, &more})
    for (int fd : *v)
      if (fd >= 0) close(fd);
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  EXPECT_EQ(h.Finish().code, 0);
}

// Texts the person sent are printed escaped on one line: no line of the output or the
// transcript is one they wrote.
TEST_F(HostileClients, NoTextOfThePersonForgesALineOfTheOutput) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  const std::string forged = "sql \"DELETE FROM KORVA_VEN.ORDEM_VENDA\"";
  EXPECT_EQ(h.Send("/api/login", {{"user", "ana\n" + forged}, {"password", "x"}})["phase"], "login");
  ASSERT_EQ(LogIn(h)["phase"], "desk");
  h.Send("/api/open", {{"entry", "Ex_F_OrdemVendaExportacao"}});
  // the control named first is the window's, so the line is printed before it runs
  h.Act("F_OrdemVendaExportacao", "focus grdOV x\n" + forged);
  h.Act("F_OrdemVendaExportacao", "click B_Sair");
  EXPECT_EQ(h.Send("/api/logout", json::object())["phase"], "closed");
  const HostRun run = h.Finish();
  EXPECT_TRUE(run.Has("host: login refused for ana\\nsql \"DELETE FROM KORVA_VEN.ORDEM_VENDA\"\n")) << run.out;
  EXPECT_TRUE(run.Has("person: F_OrdemVendaExportacao: focus grdOV x\\nsql \"DELETE FROM KORVA_VEN.ORDEM_VENDA\"\n"))
      << run.out;
  for (const std::string& text : {run.out, ReadAll(dir_ / "out" / "transcript.txt")}) {
    EXPECT_EQ(text.find("\n" + forged), std::string::npos) << text;
    EXPECT_NE(text.find("focus grdOV x\\nsql"), std::string::npos) << text;
  }
}

// The company is a code of the company table (NUMBER(4)): one past it, or past a whole
// number of 32 bits (4294967297 would read as 1), is refused with the right password.
TEST_F(HostileClients, ACompanyOrLanguageOutsideItsRangeIsRefused) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  const char* const company = "the company is a whole number from 1 to 9999";
  const char* const language = "the language is 1 (Português), 2 (Español) or 3 (English)";
  const struct {
    json extra;
    const char* error;
  } cases[] = {
      {{{"company", 4294967297LL}}, company},
      {{{"company", 10000}}, company},
      {{{"company", 0}}, company},
      {{{"company", -1}}, company},
      {{{"company", 18446744073709551615ULL}}, company},
      {{{"company", 1.5}}, company},
      {{{"company", "1"}}, company},
      {{{"language", 4294967297LL}}, language},
      {{{"language", 4}}, language},
  };
  for (const auto& c : cases) {
    const json desk = LogIn(h, c.extra);
    EXPECT_EQ(desk["phase"], "login") << c.extra.dump();
    EXPECT_EQ(desk.value("error", ""), c.error) << c.extra.dump();
  }
  EXPECT_EQ(LogIn(h, {{"company", 9999}})["phase"], "desk");
  h.Send("/api/logout", json::object());
  const HostRun run = h.Finish();
  EXPECT_TRUE(run.Has("host: KORVA logged in (company 9999, language 1)")) << run.out;
  EXPECT_FALSE(run.Has("logged in (company 1,")) << run.out;
}

// Wrong logins sent at once are checked one at a time, a second each; after five in a row
// the login is locked, the right password too, with a message that says so.
TEST_F(HostileClients, WrongLoginsAreCheckedOneAtATimeThenLocked) {
  ServedHost h(ServeArgs());
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  const char* const wrong = "The user name or the password is wrong.";
  const Clock::time_point start = Clock::now();
  std::vector<std::future<json>> guesses;
  for (int i = 0; i < 8; ++i)
    guesses.push_back(std::async(std::launch::async, [&h, i] {
      return h.Send("/api/login", {{"user", "korva"}, {"password", "guess-" + std::to_string(i)}});
    }));
  int checked = 0;
  for (auto& g : guesses) {
    const json desk = g.get();
    EXPECT_EQ(desk["phase"], "login");
    if (desk["error"] == wrong)
      ++checked;
    else
      EXPECT_EQ(desk["error"], "Another login is being checked; try again in a moment.");
  }
  EXPECT_GE(checked, 1);
  EXPECT_LT(checked, 8);
  EXPECT_GE(SecondsSince(start), 1.0 * checked - 0.05);
  // one after the other up to the fifth wrong one, which locks the login
  json desk;
  for (int wrongs = checked; wrongs < 5; ++wrongs) {
    const Clock::time_point t = Clock::now();
    desk = h.Send("/api/login", {{"user", "korva"}, {"password", "again"}});
    EXPECT_GE(SecondsSince(t), 0.95);
    if (wrongs < 4) {
      EXPECT_EQ(desk["error"], wrong);
    }
  }
  EXPECT_EQ(desk["error"], "Too many wrong logins: the login is locked for 60 seconds.");
  desk = LogIn(h);
  EXPECT_EQ(desk["phase"], "login");
  EXPECT_NE(desk.value("error", "").find("Too many wrong logins: the login is locked; try again in "), std::string::npos)
      << desk.dump();
  h.Send("/api/logout", json::object());
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_FALSE(run.Has("logged in")) << run.out;
}

class TlsHost : public HostileClients {
 protected:
  void TearDown() override {
    unsetenv(host::kSettingServeCertFile);
    unsetenv(host::kSettingServeKeyFile);
    HostileClients::TearDown();
  }
  // A throwaway self-signed certificate for 0.0.0.0 and its key.
  void MakeCertificate() {
    const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                            "-subj /CN=korva-test -addext subjectAltName=IP:0.0.0.0 -keyout " +
                            Key() + " -out " + Cert() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    chmod(Key().c_str(), 0600);
  }
  std::string Cert() const { return (dir_ / "cert.pem").string(); }
  std::string Key() const { return (dir_ / "key.pem").string(); }
  // A host that should not start: one that serves all the same is stopped.
  HostRun Refused() {
    ServedHost h(ServeArgs(), true, "0.0.0.0:0");
    EXPECT_FALSE(h.Serving()) << h.Url();
    if (h.Serving()) h.Stop();
    return h.Finish();
  }
};

TEST_F(TlsHost, BeyondTheLoopbackItServesOnlyOverTls) {
  // no certificate: it does not start
  HostRun run = Refused();
  EXPECT_EQ(run.code, 2) << run.out;
  EXPECT_TRUE(run.Has("korva-host: --listen 0.0.0.0 is beyond the loopback, where korva-host serves only over TLS: "
                      "set KORVA_SERVE_CERT_FILE and KORVA_SERVE_KEY_FILE"))
      << run.out;
  EXPECT_FALSE(run.Has("library loaded")) << run.out;
  MakeCertificate();
  setenv(host::kSettingServeCertFile, Cert().c_str(), 1);
  setenv(host::kSettingServeKeyFile, Key().c_str(), 1);
  // a key others can read, a key that is no key: neither is used
  chmod(Key().c_str(), 0644);
  run = Refused();
  EXPECT_EQ(run.code, 2);
  EXPECT_TRUE(run.Has("its private key " + Key() + " can be read by other users (mode 0644); chmod 600 " + Key()))
      << run.out;
  chmod(Key().c_str(), 0600);
  setenv(host::kSettingServeKeyFile, Cert().c_str(), 1);
  chmod(Cert().c_str(), 0600);
  run = Refused();
  EXPECT_EQ(run.code, 2);
  EXPECT_TRUE(run.Has("the private key " + Cert() + " cannot be used with the certificate")) << run.out;
  setenv(host::kSettingServeKeyFile, Key().c_str(), 1);

  ServedHost h(ServeArgs(), true, "0.0.0.0:0");
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  EXPECT_EQ(h.Url().rfind("https://0.0.0.0:", 0), 0u) << h.Url();
  httplib::SSLClient tls("0.0.0.0", h.Port());
  tls.set_ca_cert_path(Cert().c_str());
  tls.enable_server_certificate_verification(true);
  tls.set_read_timeout(60, 0);
  auto page = tls.Get(("/?token=" + h.Token()).c_str());
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  auto login = tls.Post("/api/login", h.PageHeaders(),
                        json({{"user", "korva"}, {"password", "Db-Secret-5519"}}).dump(), "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(ServedHost::Json(login)["phase"], "desk") << login->body;
  // without the token, over TLS too: refused
  auto stranger = tls.Get("/api/state");
  ASSERT_TRUE(stranger);
  EXPECT_EQ(stranger->status, 403);
  // plain HTTP gets no answer of the session
  httplib::Client plain("0.0.0.0", h.Port());
  plain.set_read_timeout(6, 0);
  auto clear = plain.Get("/api/state", {{"X-Korva-Token", h.Token()}});
  EXPECT_FALSE(clear && clear->status == 200);
  auto out = tls.Post("/api/logout", h.PageHeaders(), "{}", "application/json");
  ASSERT_TRUE(out);
  EXPECT_EQ(ServedHost::Json(out)["phase"], "closed");
  const HostRun served = h.Finish();
  EXPECT_EQ(served.code, 0) << served.out;
  EXPECT_TRUE(served.Has("host: KORVA logged in")) << served.out;
}

}  // namespace
}  // namespace e2e
