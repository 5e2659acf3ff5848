// A clerk at a real browser: Debian's chromium, headless, driven through chromedriver by
// the WebDriver protocol, on the page korva-host --serve shows. What the clerk reads is
// read from the page; what the road leaves is read from the database.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <thread>

#include "e2e/served_host.h"

namespace e2e {
namespace {

using nlohmann::json;

// A port nobody listens on now, for chromedriver.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

std::string Base64Decode(const std::string& in) {
  std::string out;
  int bits = 0, value = 0;
  for (char c : in) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, c);
    if (c == '=' || p == nullptr || c == '\0') continue;
    value = (value << 6) | static_cast<int>(p - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// chromedriver and one headless chromium session.
class Browser {
 public:
  explicit Browser(const fs::path& profile) {
    port_ = FreePort();
    pid_ = fork();
    if (pid_ == 0) {
      execl("/usr/bin/chromedriver", "chromedriver", ("--port=" + std::to_string(port_)).c_str(), "--silent",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && !Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    json caps = {{"capabilities",
                  {{"alwaysMatch",
                    {{"browserName", "chrome"},
                     {"goog:chromeOptions",
                      {{"binary", "/usr/bin/chromium"},
                       {"args", {"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                 "--window-size=1400,900", "--user-data-dir=" + profile.string()}}}}}}}}};
    json s = Call("POST", "/session", caps);
    session_ = s["value"].value("sessionId", "");
  }
  ~Browser() {
    if (!session_.empty()) Call("DELETE", "/session/" + session_, nullptr);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Open() const { return !session_.empty(); }
  void Go(const std::string& url) { Call("POST", Path("/url"), {{"url", url}}); }
  // The first element the selector finds within the time (an empty id when none).
  std::string Find(const std::string& css, int seconds = 60) {
    for (int i = 0; i < seconds * 10; ++i) {
      json r = Call("POST", Path("/element"), {{"using", "css selector"}, {"value", css}});
      if (r["value"].is_object())
        for (auto& [k, v] : r["value"].items())
          if (k.rfind("element-", 0) == 0) return v;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }
  // The page draws the desk anew with every answer: an element found just before may be gone
  // (stale), so the step is tried again on the element as drawn now.
  void Click(const std::string& css) { Step(css, "/click", json::object()); }
  void Type(const std::string& css, const std::string& text) { Step(css, "/value", {{"text", text}}); }
  json Run(const std::string& script) {
    return Call("POST", Path("/execute/sync"), {{"script", script}, {"args", json::array()}})["value"];
  }
  // Waits until the script gives true.
  bool Until(const std::string& script, int seconds = 60) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (Run(script) == true) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string Screenshot() { return Call("GET", Path("/screenshot"), nullptr)["value"]; }

 private:
  void Step(const std::string& css, const std::string& what, const json& body) {
    std::string error;
    for (int i = 0; i < 20; ++i) {
      const std::string e = Find(css);
      ASSERT_FALSE(e.empty()) << "no element at " << css;
      json r = Call("POST", Path("/element/" + e + what), body);
      if (!r["value"].is_object() || !r["value"].contains("error")) return;
      error = r["value"].value("error", "");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    FAIL() << what << " at " << css << ": " << error;
  }
  bool Ready() {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Get("/status");
    return r && r->status == 200;
  }
  std::string Path(const std::string& p) const { return "/session/" + session_ + p; }
  json Call(const std::string& method, const std::string& path, const json& body) {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    httplib::Result r = method == "GET"      ? c.Get(path.c_str())
                        : method == "DELETE" ? c.Delete(path.c_str())
                                             : c.Post(path.c_str(), body.dump(), "application/json");
    if (!r) return json{{"value", nullptr}};
    json j = json::parse(r->body, nullptr, false);
    return j.is_discarded() ? json{{"value", nullptr}} : j;
  }
  int port_ = 0;
  pid_t pid_ = -1;
  std::string session_;
};

class BrowserRoad : public HostFolder {};

TEST_F(BrowserRoad, AClerkLogsInReadsTheExportOrderListAndSavesANewOrder) {
  const std::string rows = std::string(kOrderRows) +
                           "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, "
                           "CATEGORIA) VALUES (502, 1, '<b>Pedido</b> <img src=x>', 20, 'C');\n";
  ServedHost h(Args("note \"preparado\"\n", rows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  b.Go(h.Url());

  // the suite's login: the user is proposed, the password typed
  ASSERT_FALSE(b.Find("form.login input[name=password]").empty());
  EXPECT_EQ(b.Run("return document.querySelector('input[name=user]').value"), "KORVA");
  b.Type("input[name=password]", "Db-Secret-5519");
  b.Click("form.login button[type=submit]");
  ASSERT_FALSE(b.Find("nav.entries").empty()) << b.Run("return document.body.innerText").dump() << h.Output();

  // the host's list, then the export order list's window with its rows
  b.Click("nav.entries button[data-entry=Ex_F_OrdemVendaExportacao]");
  const std::string grid = ".window[data-window=F_OrdemVendaExportacao] [data-name=grdOV]";
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + grid + " tbody tr').length === 3")) << h.Output();
  EXPECT_EQ(b.Run("return document.querySelector('.window[data-window=F_OrdemVendaExportacao] .wtitle .caption').textContent"),
            "Ordem Venda de Exportação");
  const json texts = b.Run("const t = document.querySelector('" + grid + " table');"
                           "const i = Array.from(t.tHead.rows[0].cells).map(c => c.textContent).indexOf('Descrição');"
                           "return Array.from(t.tBodies[0].rows).map(r => r.cells[i].textContent)");
  EXPECT_EQ(texts, json({"<b>Pedido</b> <img src=x>", "Pedido Japão", "Pedido China"}));
  // a description holding markup shows as text: no element was made of it
  EXPECT_EQ(b.Run("return document.querySelectorAll('" + grid + " b, " + grid + " img').length"), 0);
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('" + grid + " thead th')).slice(0, 2).map(t => t.textContent)"),
            json({"Nº. Ordem V.", "Descrição"}));

  // a row picked is the grid's focused record, as the host says
  b.Click(grid + " tbody tr[data-record='1'] td:nth-child(2)");
  EXPECT_TRUE(b.Until("return document.querySelector('" + grid + " tbody tr.focused').dataset.record === '1'"))
      << h.Output();
  EXPECT_TRUE(h.Output().find("person: F_OrdemVendaExportacao: pick grdOVDBTableView1 1") != std::string::npos)
      << h.Output();

  // a new order in its record window, typed as the clerk types, saved with the window's Grava
  b.Click(".window[data-window=F_OrdemVendaExportacao] [data-name=B_Novo]");
  const std::string detail = ".window[data-window=F_OrdemVendaExportacaoDetalhe]";
  ASSERT_FALSE(b.Find(detail + " [data-name=DBEdit1]").empty()) << h.Output();
  EXPECT_TRUE(b.Until("return document.querySelector('.window[data-window=F_OrdemVendaExportacao]').classList.contains('waiting')"));
  b.Click(detail + " [data-name=rdgTipo] input[data-item='1']");
  ASSERT_TRUE(b.Until("return document.querySelector('" + detail + " [data-name=rdgTipo] input[data-item=\"1\"]').checked"))
      << h.Output();
  b.Type(detail + " [data-name=DBEdit1]", "Ordem do navegador");
  b.Type(detail + " [data-name=DBEdit6]", "160");
  if (const char* shot = std::getenv("KORVA_BROWSER_SCREENSHOT"))
    std::ofstream(shot, std::ios::binary) << Base64Decode(b.Screenshot());
  b.Click(detail + " [data-name=B_Grava]");
  ASSERT_TRUE(b.Until("return !document.querySelector('" + detail + "')")) << h.Output();
  EXPECT_TRUE(b.Until("return Array.from(document.querySelectorAll('" + grid +
                      " tbody td')).some(td => td.textContent === 'Ordem do navegador')"))
      << h.Output();

  // the window's own Sair closes it; then the session
  b.Click(".window[data-window=F_OrdemVendaExportacao] [data-name=B_Sair]");
  ASSERT_TRUE(b.Until("return document.querySelectorAll('.window').length === 0"));
  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("person: call Ex_F_OrdemVendaExportacao")) << run.out;
  EXPECT_FALSE(run.Has("Db-Secret-5519")) << run.out;
  // the login handed the session over: the library took and deleted the hand-over rows
  const std::string left =
      RunHost("--db " + Db() + Library() + " --script " + [&] {
        std::ofstream(dir_ / "q.script") << "sql \"SELECT COUNT(*) N FROM KORVA.KORVA_SESSION\"\n";
        return (dir_ / "q.script").string();
      }()).out;
  EXPECT_NE(left.find("\n  0\n"), std::string::npos) << left;
  std::ofstream(dir_ / "q.script") << "sql \"SELECT DESCRICAO || '|' || TIPO || '|' || PAIS_DESTINO FROM "
                                      "KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Ordem do navegador'\"\n";
  const std::string saved = RunHost("--db " + Db() + Library() + " --script " + (dir_ / "q.script").string()).out;
  EXPECT_NE(saved.find("Ordem do navegador|IE|20"), std::string::npos) << saved;
}

}  // namespace
}  // namespace e2e
