#pragma once
// A clerk at a real browser: Debian's chromium, headless, driven through chromedriver by
// the WebDriver protocol (scripts/setup installs both), on the page korva-host --serve
// shows; the steps a person takes, by the names the page gives the windows and controls.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "e2e/served_host.h"

namespace e2e {
namespace browser {

using nlohmann::json;

// A port nobody listens on now, for chromedriver.
inline int FreePort() {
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

inline std::string Base64Decode(const std::string& in) {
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
    session_ = TextOf(s["value"], "sessionId");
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
  // A slow network, as the page's script meets it (its fetch wrapped): the answer to the
  // next action whose line starts with PREFIX comes MS milliseconds late.
  void SlowAnswer(const std::string& prefix, int ms) {
    Net();
    Run("window.korvaNet.slow.push({ prefix: " + json(prefix).dump() + ", ms: " + std::to_string(ms) + " })");
  }
  // The page's next poll is held until it sends the action whose line starts with PREFIX:
  // the poll then reaches the host just before that action, and its answer comes back to
  // the page after the action's (an old desk, late). Polled() says the poll is held,
  // Delivered() that its answer reached the page.
  void CrossPoll(const std::string& prefix) {
    Net();
    Run("window.korvaNet.cross = { prefix: " + json(prefix).dump() + ", state: 'armed' }");
  }
  // The answer to the next action whose line starts with PREFIX is lost on its way back: the
  // host ran it, the page hears nothing (its fetch fails).
  void LoseAnswer(const std::string& prefix) {
    Net();
    Run("window.korvaNet.lose.push(" + json(prefix).dump() + ")");
  }
  // The answer to the next action whose line starts with PREFIX comes as a patch of a desk the
  // page does not hold (one between went astray).
  void MisfitPatch(const std::string& prefix) {
    Net();
    Run("window.korvaNet.misfit.push(" + json(prefix).dump() + ")");
  }
  // The answers the page got since the first of these helpers: each its url, its action's
  // line and its body as text.
  json Answers() {
    Net();
    return Run("return window.korvaNet.answers");
  }
  bool Polled() { return Until("return window.korvaNet.cross.state === 'held'", 10); }
  bool Delivered() { return Until("return window.korvaNet.cross.state === 'delivered'", 10); }
  std::string Screenshot() { return Call("GET", Path("/screenshot"), nullptr)["value"]; }
  // The page's viewport, in CSS pixels, as a screen of that size shows it.
  void Viewport(int width, int height) {
    json r = Call("POST", Path("/goog/cdp/execute"),
                  {{"cmd", "Emulation.setDeviceMetricsOverride"},
                   {"params", {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}}}});
    ASSERT_FALSE(r["value"].is_object() && r["value"].contains("error")) << r.dump();
  }
  // The mouse as a person uses it, through the actions of the protocol: a right click (the
  // popup menu), a double click.
  void RightClick(const std::string& css) { Pointer(css, {2}); }
  void DoubleClick(const std::string& css) { Pointer(css, {0, 0}); }
  // A double click whose first press is held: the button pressed on the element, and kept
  // down until FinishDoubleClick lets it go and clicks once more at once (the page may be
  // drawn anew in between, as the host answers what the press did).
  void PressOn(const std::string& css) {
    const std::string e = Find(css);
    ASSERT_FALSE(e.empty()) << "no element at " << css;
    PointerSteps(json::array({{{"type", "pointerMove"}, {"duration", 0},
                          {"origin", {{"element-6066-11e4-a52e-4f735466cecf", e}}}, {"x", 0}, {"y", 0}},
                         {{"type", "pointerDown"}, {"button", 0}}}),
            false);
  }
  void FinishDoubleClick() {
    PointerSteps(json::array({{{"type", "pointerUp"}, {"button", 0}},
                         {{"type", "pointerDown"}, {"button", 0}},
                         {{"type", "pointerUp"}, {"button", 0}}}),
            true);
  }
  // Keys as a person types them into whatever has the page's focus: each chord's keys
  // pressed in order and let go in reverse (kAlt + "a" is Alt+A).
  void Keys(const std::vector<std::string>& chord) {
    json steps = json::array();
    for (const std::string& k : chord) steps.push_back({{"type", "keyDown"}, {"value", k}});
    for (auto k = chord.rbegin(); k != chord.rend(); ++k) steps.push_back({{"type", "keyUp"}, {"value", *k}});
    json r = Call("POST", Path("/actions"),
                  {{"actions", json::array({{{"type", "key"}, {"id", "keyboard"}, {"actions", steps}}})}});
    ASSERT_FALSE(r["value"].is_object() && r["value"].contains("error")) << r.dump();
    Call("DELETE", Path("/actions"), nullptr);
  }
  // A click with Shift held.
  void ShiftClick(const std::string& css) {
    const std::string e = Find(css);
    ASSERT_FALSE(e.empty()) << "no element at " << css;
    json keys = json::array({{{"type", "keyDown"}, {"value", "\xEE\x80\x88"}}, {{"type", "pause"}, {"duration", 0}},
                             {{"type", "pause"}, {"duration", 0}}, {{"type", "pause"}, {"duration", 0}},
                             {{"type", "keyUp"}, {"value", "\xEE\x80\x88"}}});
    json mouse = json::array(
        {{{"type", "pause"}, {"duration", 0}},
         {{"type", "pointerMove"}, {"duration", 0}, {"origin", {{"element-6066-11e4-a52e-4f735466cecf", e}}}, {"x", 0}, {"y", 0}},
         {{"type", "pointerDown"}, {"button", 0}}, {{"type", "pointerUp"}, {"button", 0}}, {{"type", "pause"}, {"duration", 0}}});
    json r = Call("POST", Path("/actions"),
                  {{"actions", json::array({{{"type", "key"}, {"id", "keyboard"}, {"actions", keys}},
                                            {{"type", "pointer"}, {"id", "mouse"}, {"parameters", {{"pointerType", "mouse"}}},
                                             {"actions", mouse}}})}});
    ASSERT_FALSE(r["value"].is_object() && r["value"].contains("error")) << r.dump();
    Call("DELETE", Path("/actions"), nullptr);
  }

 private:
  void Net() {
    Run(R"(if (window.korvaNet) return;
      const net = window.korvaNet = { slow: [], cross: { state: 'off' }, poll: null, lose: [], misfit: [], answers: [] };
      const plain = window.fetch.bind(window);
      const real = (u, o) => plain(u, o).then((res) => {
        const url = String(u);
        if (!url.startsWith('/api/') || url.startsWith('/api/page')) return res;
        let line = '';
        try { line = (o && o.body && JSON.parse(o.body).line) || ''; } catch (e) { /* no JSON */ }
        return res.text().then((text) => {
          let body = text;
          const lost = net.lose.findIndex((p) => line.startsWith(p));
          const misfit = net.misfit.findIndex((p) => line.startsWith(p));
          if (misfit >= 0) {
            net.misfit.splice(misfit, 1);
            const a = JSON.parse(text);
            if (typeof a.patch === 'number') a.patch -= 1;
            body = JSON.stringify(a);
          }
          net.answers.push({ url, line, body, lost: lost >= 0 });
          if (lost >= 0) {
            net.lose.splice(lost, 1);
            throw new TypeError('the answer was lost');
          }
          return new Response(body, { status: res.status, headers: res.headers });
        });
      });
      window.fetch = (u, o) => {
        const url = String(u);
        let line = '';
        try { line = (o && o.body && JSON.parse(o.body).line) || ''; } catch (e) { /* no JSON */ }
        const late = (p, ms) => p.then((a) => new Promise((r) => setTimeout(() => r(a), ms)));
        const i = net.slow.findIndex((s) => line.startsWith(s.prefix));
        if (i >= 0) return late(real(u, o), net.slow.splice(i, 1)[0].ms);
        if (net.cross.state === 'armed' && url.startsWith('/api/state?')) {
          net.cross.state = 'held';
          return new Promise((r) => { net.poll = { url, o, r }; });
        }
        if (net.poll && line.startsWith(net.cross.prefix)) {
          const p = net.poll;
          net.poll = null;
          return real(p.url, p.o).then((old) => real(u, o).then((a) => {
            setTimeout(() => { p.r(old); setTimeout(() => { net.cross.state = 'delivered'; }, 100); }, 300);
            return a;
          }));
        }
        return real(u, o);
      };)");
  }
  void Step(const std::string& css, const std::string& what, const json& body) {
    std::string error;
    for (int i = 0; i < 20; ++i) {
      const std::string e = Find(css);
      ASSERT_FALSE(e.empty()) << "no element at " << css;
      json r = Call("POST", Path("/element/" + e + what), body);
      if (!r["value"].is_object() || !r["value"].contains("error")) return;
      error = TextOf(r["value"], "error");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    FAIL() << what << " at " << css << ": " << error;
  }
  void Pointer(const std::string& css, const std::vector<int>& buttons) {
    const std::string e = Find(css);
    ASSERT_FALSE(e.empty()) << "no element at " << css;
    json steps = json::array();
    steps.push_back({{"type", "pointerMove"}, {"duration", 0}, {"origin", {{"element-6066-11e4-a52e-4f735466cecf", e}}},
                     {"x", 0}, {"y", 0}});
    for (int button : buttons) {
      steps.push_back({{"type", "pointerDown"}, {"button", button}});
      steps.push_back({{"type", "pointerUp"}, {"button", button}});
    }
    PointerSteps(steps, true);
  }
  // release: the buttons let go after the steps (the protocol's release of the actions)
  void PointerSteps(const json& steps, bool release) {
    json r = Call("POST", Path("/actions"),
                  {{"actions", json::array({{{"type", "pointer"}, {"id", "mouse"},
                                             {"parameters", {{"pointerType", "mouse"}}}, {"actions", steps}}})}});
    ASSERT_FALSE(r["value"].is_object() && r["value"].contains("error")) << r.dump();
    if (release) Call("DELETE", Path("/actions"), nullptr);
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

// WebDriver's keys, as send-keys takes them.
inline const std::string kEnter = "\xEE\x80\x87";
// Ctrl+A (all the text, typed over), the modifier let go after it.
inline const std::string kSelectAll = "\xEE\x80\x89" "a" "\xEE\x80\x80";
inline const std::string kF3 = "\xEE\x80\xB3", kEsc = "\xEE\x80\x8C";
inline const std::string kCtrlP = "\xEE\x80\x89" "p" "\xEE\x80\x80";
// Single keys for Browser::Keys.
inline const std::string kAlt = "\xEE\x80\x8A", kTab = "\xEE\x80\x84", kCtrl = "\xEE\x80\x89";

// A clerk at one browser page of one served host: the steps a person takes, by the names
// the page gives the windows and controls.
class Clerk {
 public:
  Clerk(Browser& b, ServedHost& h) : b_(b), h_(h) {}
  static std::string Win(const std::string& w) { return ".window[data-window=" + w + "]"; }
  static std::string At(const std::string& w, const std::string& c) { return Win(w) + " [data-name=" + c + "]"; }
  // The suite's login; language: 1 Português, 2 Español, 3 English.
  void LogIn(int language = 1) {
    b_.Go(h_.Url());
    ASSERT_FALSE(b_.Find("form.login input[name=password]").empty()) << h_.Output();
    // typed again should the form be drawn anew while typing
    for (int i = 0; i < 3 && b_.Run("return document.querySelector('input[name=password]').value") != "Db-Secret-5519";
         ++i) {
      b_.Run("document.querySelector('input[name=password]').value = ''");
      b_.Type("input[name=password]", "Db-Secret-5519");
    }
    b_.Run("document.querySelector('form.login select[name=language]').value = '" + std::to_string(language) + "'");
    b_.Click("form.login button[type=submit]");
    ASSERT_FALSE(b_.Find("nav.entries").empty()) << b_.Run("return document.body.innerText").dump() << h_.Output();
  }
  void Open(const std::string& entry, const std::string& window) {
    // the entries stay disabled until the previous entry point has returned
    const std::string button = "nav.entries button[data-entry=" + entry + "]";
    ASSERT_TRUE(b_.Until("const b = document.querySelector('" + button + "'); return !!b && !b.disabled"))
        << entry << " is not offered\n" << Text() << h_.Output();
    b_.Click(button);
    Shown(window);
  }
  void Shown(const std::string& window) {
    ASSERT_TRUE(b_.Until("return !!document.querySelector('" + Win(window) + ":not(.waiting)')"))
        << window << " is not shown\n" << Text() << h_.Output();
  }
  void Gone(const std::string& window) {
    ASSERT_TRUE(b_.Until("return !document.querySelector('" + Win(window) + "')"))
        << window << " is still shown\n" << Text() << h_.Output();
  }
  void Click(const std::string& w, const std::string& c) { b_.Click(At(w, c)); }
  void Type(const std::string& w, const std::string& c, const std::string& text) { b_.Type(At(w, c), text); }
  void Tab(const std::string& w, const std::string& sheet) {
    b_.Click(Win(w) + " [data-tab=" + sheet + "]");
    ASSERT_TRUE(b_.Until("return !!document.querySelector('" + Win(w) + " [data-tab=" + sheet + "].active')"))
        << sheet << "\n" << h_.Output();
  }
  // The text of the control as the page shows it (an edit's value).
  std::string Value(const std::string& w, const std::string& c) {
    json v = b_.Run("const e = document.querySelector('" + At(w, c) + "'); return e ? e.value : null");
    return v.is_string() ? v.get<std::string>() : "(none)";
  }
  // Types into a cell of a grid's view (a record, or "new": the new-item row) and presses
  // Enter, as the clerk does in the cell's editor.
  void Cell(const std::string& w, const std::string& view, const std::string& record, const std::string& column,
            const std::string& text) {
    const std::string cell = Win(w) + " table[data-view=" + view + "] > tbody > tr[data-record=\"" + record +
                             "\"] > td[data-column$=" + column + "]";
    b_.Click(cell);
    b_.Type(cell + " .cell-editor", text + kEnter);
    ASSERT_TRUE(b_.Until("return !document.querySelector('" + cell + " .cell-editor')")) << h_.Output();
  }
  // The box waiting: its text; the button with the caption answers it.
  std::string Box() {
    if (b_.Find(".box .btext", 30).empty()) return "(no box)";
    return b_.Run("return document.querySelector('.box .btext').textContent");
  }
  void Answer(const std::string& caption) {
    const json result = b_.Run("const b = Array.from(document.querySelectorAll('.box .bbuttons button'))"
                               ".find(b => b.textContent === " + json(caption).dump() + "); return b ? b.dataset.result : null");
    ASSERT_TRUE(result.is_string()) << "no button " << caption << " in the box\n" << Text();
    b_.Click(".box .bbuttons button[data-result=\"" + result.get<std::string>() + "\"]");
    ASSERT_TRUE(b_.Until("return !document.querySelector('.box')")) << h_.Output();
  }
  // The texts of a grid's column by caption, as the page shows them.
  json Column(const std::string& w, const std::string& grid, const std::string& caption) {
    return b_.Run("const t = document.querySelector('" + At(w, grid) + " table');"
                  "if (!t) return null;"
                  "const i = Array.from(t.tHead.rows[0].cells).map(c => c.textContent).indexOf('" + caption + "');"
                  "return Array.from(t.tBodies[0].rows).filter(r => r.dataset.record !== undefined && r.dataset.record !== 'new')"
                  ".map(r => r.cells[i] ? r.cells[i].textContent : null)");
  }
  bool ListShows(const std::string& w, const std::string& grid, const std::string& caption, const std::string& text) {
    return b_.Until("const t = document.querySelector('" + At(w, grid) + " table'); if (!t) return false;"
                    "const i = Array.from(t.tHead.rows[0].cells).map(c => c.textContent).indexOf('" + caption + "');"
                    "return Array.from(t.tBodies[0].rows).some(r => r.cells[i] && r.cells[i].textContent === " +
                    json(text).dump() + ")");
  }
  // The record of the grid's row whose column (by its title) reads text; empty when none.
  std::string RecordWhere(const std::string& w, const std::string& grid, const std::string& caption,
                          const std::string& text) {
    const json r = b_.Run("const t = document.querySelector('" + At(w, grid) + " table'); if (!t) return null;"
                          "const i = Array.from(t.tHead.rows[0].cells).map(c => c.textContent).indexOf('" + caption + "');"
                          "const r = Array.from(t.tBodies[0].rows).find(r => r.cells[i] && r.cells[i].textContent === " +
                          json(text).dump() + "); return r ? r.dataset.record : null");
    return r.is_string() ? r.get<std::string>() : "";
  }
  static std::string Row(const std::string& w, const std::string& grid, const std::string& record) {
    return At(w, grid) + " tbody tr[data-record=\"" + record + "\"] td:nth-child(2)";
  }
  // A row clicked, and the page showing it as the grid's focused row.
  void Pick(const std::string& w, const std::string& grid, const std::string& record) {
    b_.Click(Row(w, grid, record));
    ASSERT_TRUE(b_.Until("const f = document.querySelector('" + At(w, grid) +
                         " tbody tr.focused'); return !!f && f.dataset.record === '" + record + "'"))
        << Text();
  }
  std::string Text() { return b_.Run("return document.body.innerText").dump(); }

 private:
  Browser& b_;
  ServedHost& h_;
};

}  // namespace browser
}  // namespace e2e
