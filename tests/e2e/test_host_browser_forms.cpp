// The windows as a clerk reads them, in a real browser (browser_clerk.h), on the shipped demo:
// each window drawn, at a large and at a small screen, against the host's own model of it
// (the window tree the dumps read): every control shown drawn, every label beside the
// control it names, nothing outside the window and the window inside the page, every
// picture button with a face and its hint.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/browser_clerk.h"
#include "e2e/host_run.h"
#include "e2e/served_host.h"

namespace e2e {
namespace {

using browser::Browser;
using browser::Clerk;
using nlohmann::json;

// Runs the demo host with a real browser on its page and compares the window layout drawn there
// with the control tree the host holds. Check splices a window's tree into the kCheck script, runs
// it in the page at two screen sizes and expects an empty list of problems. CheckTabs repeats that
// for the tabs it can reach in a window, and Leave closes a window without saving. The single test
// takes one session through nested windows, so its steps depend on the ones before: a window must
// be shown before it is checked, and those on top are closed before those under them.
const std::string kDemo = KORVA_DEMO_DIR;

// What is wrong with the window W as the page draws it, against its tree TREE: a list of
// texts, empty when nothing is.
const char* const kCheck = R"(
const tree = TREE;
const win = document.querySelector('.window[data-window="' + tree.name + '"]');
if (!win) return ['the window is not drawn'];
const problems = [];
const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
const r = win.getBoundingClientRect();
if (r.left < 0 || r.top < 0 || r.right > vw + 0.5 || r.bottom > vh + 0.5)
  problems.push('the window overflows the page: ' + JSON.stringify([r.left, r.top, r.right, r.bottom]) + ' in ' + vw + 'x' + vh);
const close = win.querySelector('[data-closebox]').getBoundingClientRect();
if (!close.width || close.left < 0 || close.right > vw || close.top < 0 || close.bottom > vh) problems.push('its close box is out of sight');
const body = win.querySelector('.wbody');
if (body.scrollWidth > body.clientWidth + 1) problems.push('its content is wider than the window: ' + body.scrollWidth + ' > ' + body.clientWidth);
const shown = [];
const walk = (list, parent) => (list || []).forEach((c) => {
  if (!c.visible || c.kind === 'bevel') return;
  shown.push({ c, parent });
  if (c.kind === 'pages') {
    const a = (c.controls || []).find((s) => s.name === c.activePage);
    if (a) walk(a.controls, a.name);
  } else if (c.kind !== 'grid' && c.kind !== 'navigator') {
    walk(c.controls, c.name);
  }
});
walk(tree.controls, '');
const at = (name) => win.querySelector('[data-name="' + name + '"]');
const b = body.getBoundingClientRect();
const left = b.left + body.clientLeft, right = left + body.clientWidth;
const top = b.top + body.clientTop - body.scrollTop, bottom = top + body.scrollHeight;
const rects = new Map();
for (const { c } of shown) {
  const e = at(c.name);
  if (!e) { problems.push('not drawn: ' + c.name); continue; }
  const q = e.getBoundingClientRect();
  rects.set(c.name, { e, q });
  if (!q.height || (!q.width && c.kind !== 'label')) { problems.push('drawn without a size: ' + c.name); continue; }
  if (q.left < left - 0.5 || q.right > right + 0.5 || q.top < top - 0.5 || q.bottom > bottom + 0.5)
    problems.push('outside the window: ' + c.name + ' ' + JSON.stringify([q.left, q.right]) + ' in ' + JSON.stringify([left, right]));
}
// a label is beside the control it names: on its row to its left, or right above it, nothing between
const byName = new Map(shown.map((x) => [x.c.name, x]));
for (const { c, parent } of shown) {
  if (c.kind !== 'label' || !c.for || !byName.has(c.for) || !rects.has(c.name) || !rects.has(c.for)) continue;
  const named = byName.get(c.for);
  if (named.parent !== parent || (named.c.kind === 'label' && !named.c.field && named.c.class !== 'TDBText')) continue;
  const l = rects.get(c.name).q, t = rects.get(c.for).q;
  const sameRow = l.top < t.bottom && t.top < l.bottom && l.right <= t.left + 1;
  const above = l.bottom <= t.top + 1 && l.left < t.right && t.left < l.right;
  if (!sameRow && !above) { problems.push('label ' + c.name + ' is not beside ' + c.for); continue; }
  const gap = sameRow ? { x1: l.right, x2: t.left, y1: Math.max(l.top, t.top), y2: Math.min(l.bottom, t.bottom) }
    : { x1: Math.max(l.left, t.left), x2: Math.min(l.right, t.right), y1: l.bottom, y2: t.top };
  for (const [name, { e, q }] of rects) {
    if (name === c.name || name === c.for || e.contains(rects.get(c.for).e) || rects.get(c.for).e.contains(e)) continue;
    if (q.left < gap.x2 - 1 && q.right > gap.x1 + 1 && q.top < gap.y2 - 1 && q.bottom > gap.y1 + 1)
      problems.push(name + ' stands between label ' + c.name + ' and ' + c.for);
  }
}
// a picture button shows a face and its hint (as the tooltip), or its hint as its caption
const faced = (e) => {
  const f = e.querySelector('.face');
  if (!f) return false;
  const s = getComputedStyle(f);
  return (s.maskImage || s.webkitMaskImage || 'none').startsWith('url(') && f.getBoundingClientRect().width >= 12;
};
for (const { c } of shown) {
  if (!rects.has(c.name)) continue;
  const e = rects.get(c.name).e;
  if (c.kind === 'image' && !faced(e)) problems.push('picture without a face: ' + c.name);
  if (c.kind !== 'button' || (c.caption && c.caption !== '...')) continue;
  if (faced(e)) {
    if (c.hint && e.title !== c.hint) problems.push('picture button ' + c.name + ' without its hint: ' + e.title);
    if (!e.title) problems.push('picture button ' + c.name + ' without a tooltip');
  } else if (!c.hint || e.textContent !== c.hint.replace(/&(.)/g, '$1')) {
    problems.push('picture button ' + c.name + ' shows neither a face nor its hint: "' + e.textContent + '"');
  }
}
// no view's name for a caption
for (const v of win.querySelectorAll('.viewname')) problems.push('a view named as its caption: ' + v.textContent);
return problems;
)";

// Fixture that adds the demo's command line to HostFolder, whose dir_, Db() and Library() it uses.
class BrowserForms : public HostFolder {
 protected:
  // The script is looked up in the demo folder while the output goes under the test's own dir_:
  // "browser.script" gives a line ending in "--script", then kDemo, then "/browser.script".
  std::string DemoArgs(const std::string& script) {
    return "--demo --db " + Db() + " --out " + (dir_ / "out").string() + Library() + " --script " + kDemo + "/" +
           script;
  }
};

// A viewport size as handed to Browser::Viewport; kCheck then measures the window against the
// page's client area, which a scroll bar can make smaller.
struct Screen {
  int width, height;
};
// The large size comes first and is also the one the test starts with and Check goes back to, so a
// change here needs the same change in those two calls.
const Screen kScreens[] = {{1600, 1000}, {1280, 720}};

// The window as the page draws it now, at each screen, against the host's tree of it.
void Check(Browser& b, ServedHost& h, const std::string& window, const std::string& state) {
  // A layout problem is reported with EXPECT, so the small screen is still checked after the large
  // one failed. A window missing from the tree is fatal and ends Check at once.
  for (const Screen& s : kScreens) {
    // Names the failing case, for example "F_Preview shown at 1280x720".
    SCOPED_TRACE(window + " " + state + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
    ASSERT_NO_FATAL_FAILURE(b.Viewport(s.width, s.height));
    json problems;
    // the page may still be drawing the answer the tree was read after: looked at again
    for (int i = 0; i < 20; ++i) {
      // Read anew on each try, so that page and tree can catch up with one another. It stays in a
      // named variable because w points into it.
      const json desk = h.State();
      const json* w = ShownWindow(desk, window);
      ASSERT_NE(w, nullptr) << window;
      std::string script = kCheck;
      // Only the first "TREE" is replaced, which is the one in the script's opening assignment;
      // the search is case-sensitive, so the script's own "tree" is not touched. The dumped JSON
      // stands there as a JavaScript literal.
      script.replace(script.find("TREE"), 4, w->dump());
      problems = b.Run(script);
      // The array test matters: nlohmann's empty() is also true for null, so a script that gave no
      // list would otherwise pass as having no problems. With 20 tries and 250 ms between them, a
      // lasting problem costs about 5 seconds of sleep per screen.
      if (problems.is_array() && problems.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Compares the last try's answer, so a failure prints the problem texts themselves.
    EXPECT_EQ(problems, json::array());
    // Optional pictures for a person to look at, taken whether or not the check passed. The
    // variable names a folder that must already exist, since std::ofstream creates none; a file is
    // called, for example, "F_Preview-shown-1280.png".
    if (const char* shots = std::getenv("KORVA_FORM_SHOTS"))
      std::ofstream(fs::path(shots) / (window + "-" + state + "-" + std::to_string(s.width) + ".png"), std::ios::binary)
          << browser::Base64Decode(b.Screenshot());
  }
  // Later clicks are made at the large size again, not at the small one the loop ended with.
  b.Viewport(1600, 1000);
}

// Every tab of the window (the tab pages inside a tab page too), each checked at both screens.
void CheckTabs(Browser& b, ServedHost& h, Clerk& c, const std::string& window) {
  // The window is checked as it opened, before a tab is clicked.
  ASSERT_NO_FATAL_FAILURE(Check(b, h, window, "shown"));
  const json desk = h.State();
  const json* w = ShownWindow(desk, window);
  ASSERT_NE(w, nullptr);
  std::vector<std::string> sheets;
  // Collects tab names depth first, so an outer sheet comes before the sheets inside it. The
  // lambda gets itself as self because a lambda declared with auto cannot name itself in its own
  // body.
  auto walk = [&](auto& self, const json& list) -> void {
    for (const json& x : list) {
      // An invisible control is skipped with everything in it. A page is let through even when not
      // visible, because it is judged by its tab instead.
      if (!x.value("visible", false) && x.value("kind", "") != "page") continue;
      if (x.value("kind", "") == "page") {
        // A sheet whose tab is hidden or disabled cannot be clicked; the continue also leaves out
        // the sheets nested in it.
        if (!x.value("tabVisible", false) || !x.value("enabled", true)) continue;
        sheets.push_back(x["name"]);
      }
      if (x.contains("controls")) self(self, x["controls"]);
    }
  };
  walk(walk, (*w)["controls"]);
  // The names are copies, so the clicks may change the desk without touching this list. The window
  // is left on the last sheet clicked, which is why callers choose their tab again afterwards.
  for (const std::string& sheet : sheets) {
    // a sheet inside another one is drawn right after the other one was shown
    const std::string tab = Clerk::Win(window) + " [data-tab=" + sheet + "]";
    // A tab the page does not draw within the wait is passed over, not counted as a failure.
    if (b.Find(tab, 2).empty()) continue;
    ASSERT_NO_FATAL_FAILURE(c.Tab(window, sheet));
    ASSERT_NO_FATAL_FAILURE(Check(b, h, window, sheet));
  }
}

// Sair, answering "Não" should the window ask whether to save.
void Leave(Browser& b, Clerk& c, const std::string& window) {
  c.Click(window, "B_Sair");
  // The question is optional: a window that closes without asking only costs the wait for a box
  // that does not come.
  if (!b.Find(".box .btext", 3).empty()) {
    ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));
  }
  // Whichever way it went, the window must be gone before the caller acts on the one under it.
  ASSERT_NO_FATAL_FAILURE(c.Gone(window));
}

// One long session, from login to logout. Most steps use ASSERT, because a window that failed to
// open or close would make the steps after it meaningless.
TEST_F(BrowserForms, EachWindowReadsAsAFormAtBothScreens) {
  ServedHost h(DemoArgs("browser.script"));
  // The streamed text is evaluated only when the assertion fails, so Finish() does not end a host
  // that is serving.
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  b.Viewport(1600, 1000);
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  // The counterpart is near the end of the test, where the entries must be back once the last
  // window has closed.
  EXPECT_TRUE(b.Until("return getComputedStyle(document.querySelector('nav.entries')).display === 'none'"))
      << "the entries stay out while a window is open";
  // The steps below look this row up by its description, so it must have arrived first.
  ASSERT_TRUE(c.ListShows(list, "grdOV", "Descrição", "Pedido China")) << c.Text();
  ASSERT_NO_FATAL_FAILURE(Check(b, h, list, "list"));
  // a confirmation shows its sign
  const std::string china = c.RecordWhere(list, "grdOV", "Descrição", "Pedido China");
  ASSERT_NO_FATAL_FAILURE(c.Pick(list, "grdOV", china));
  // Clicked only to raise the question. It is answered "Não" below, so the order is still there to
  // be opened next.
  c.Click(list, "B_Exclui");
  ASSERT_EQ(c.Box(), "Deseja excluir registro?") << h.Output();
  // A missing sign gives null, which fails the comparison instead of breaking the script.
  EXPECT_EQ(b.Run("const f = document.querySelector('.box .face.sign'); return f ? f.getAttribute('aria-label') : null"),
            "Confirmação");
  ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));

  // the order, every tab of it
  c.Click(list, "B_Altera");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  // a field is known by its label's words
  EXPECT_EQ(b.Run("return document.querySelector('" + Clerk::At(detail, "DBEdit1") + "').getAttribute('aria-label')"),
            "Descrição");
  ASSERT_NO_FATAL_FAILURE(CheckTabs(b, h, c, detail));
  // the invoices with the containers of the first one
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  const std::string invoices = Clerk::Win(detail) + " table[data-view=DTVInvoice]";
  // The child combinators keep the match to this table's own rows; a record 0 in a table nested
  // inside it would not be taken.
  b.Click(invoices + " > tbody > tr[data-record=\"0\"] > td.expander");
  // The container rows must be drawn before the check, or it would measure the window without
  // them.
  ASSERT_FALSE(b.Find(Clerk::Win(detail) + " table[data-view=DTVContainer] tr[data-record]").empty()) << c.Text();
  ASSERT_NO_FATAL_FAILURE(Check(b, h, detail, "containers"));
  // The script's && chain gives null for a missing button, false for one without a face and
  // otherwise the title. Only a title equal to the host's hint passes, so one comparison covers
  // the three conditions.
  for (const char* button : {"b_adiciona", "b_modifica", "b_exclui", "b_LiberarExpedicao", "b_MoverContainer"})
    EXPECT_EQ(b.Run("const e = document.querySelector('" + Clerk::At(detail, button) +
                    "'); return e && !!e.querySelector('.face') && e.title"),
              json(ShownWindow(h.State(), detail) ? TextOf(*TreeNode(*ShownWindow(h.State(), detail), button), "hint") : ""))
        << button;

  // the invoice window
  b.Click(invoices + " > tbody > tr[data-record=\"0\"] > td:nth-child(2)");
  // The focus must have reached the invoice row first, because b_modifica opens the window that
  // belongs to the row in focus.
  ASSERT_TRUE(b.Until("const r = document.querySelector('" + invoices + " > tbody > tr[data-record=\"0\"]'); return !!r && r.classList.contains('focused')"));
  c.Click(detail, "b_modifica");
  const std::string invoice = "F_OrdemVendaExportacaoDetalheInvoice";
  ASSERT_NO_FATAL_FAILURE(c.Shown(invoice));
  ASSERT_NO_FATAL_FAILURE(CheckTabs(b, h, c, invoice));
  ASSERT_NO_FATAL_FAILURE(Leave(b, c, invoice));

  // the container window, for a container under the invoice
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  const std::string containers = Clerk::Win(detail) + " table[data-view=DTVContainer]";
  // The rows may still be open from the earlier expansion, so the expander is clicked only when no
  // container row is found.
  if (b.Find(containers + " tr[data-record]", 3).empty()) b.Click(invoices + " > tbody > tr[data-record=\"0\"] > td.expander");
  // Also guards the script below, which reads the record of a row and would break on none.
  ASSERT_FALSE(b.Find(containers + " tr[data-record]").empty()) << c.Text();
  // a row not yet focused: its click is the pick that makes the containers the grid's level
  const std::string record = b.Run("const r = document.querySelector('" + containers +
                                   " tr[data-record]:not(.focused)') || document.querySelector('" + containers +
                                   " tr[data-record]'); return r.dataset.record");
  b.Click(containers + " tr[data-record=\"" + record + "\"] > td:nth-child(2)");
  ASSERT_TRUE(b.Until("const r = document.querySelector('" + containers + " tr[data-record=\"" + record +
                      "\"]'); return !!r && r.classList.contains('focused')"))
      << c.Text();
  // The same button that opened the invoice window above; with a container row in focus it opens
  // the container window.
  c.Click(detail, "b_modifica");
  const std::string container = "F_OrdemVendaExportacaoDetalheContainer";
  ASSERT_NO_FATAL_FAILURE(c.Shown(container));
  ASSERT_NO_FATAL_FAILURE(CheckTabs(b, h, c, container));
  ASSERT_NO_FATAL_FAILURE(Leave(b, c, container));
  // the order's printout and its preview, four windows high: the page buttons' faces
  c.Click(detail, "B_Imprimir");
  const std::string print = "F_OrdemVendaImpressao", preview = "F_Preview";
  ASSERT_NO_FATAL_FAILURE(c.Shown(print));
  ASSERT_NO_FATAL_FAILURE(Check(b, h, print, "shown"));
  c.Click(print, "B_Visualiza");
  ASSERT_NO_FATAL_FAILURE(c.Shown(preview));
  ASSERT_NO_FATAL_FAILURE(Check(b, h, preview, "shown"));
  // Ties the four buttons to their roles in order, SpeedButton3 being "first" and SpeedButton6
  // "last".
  EXPECT_EQ(b.Run("return ['SpeedButton3', 'SpeedButton4', 'SpeedButton5', 'SpeedButton6'].map(n => document.querySelector('" +
                  Clerk::Win(preview) + " [data-name=' + n + ']').dataset.role)"),
            json({"first", "prior", "next", "last"}));
  // The preview is left with Esc typed in its number field, not through a B_Sair button. Then the
  // printout, the order and the list close in turn, from the top down.
  b.Type(Clerk::At(preview, "NumEdit1"), browser::kEsc);
  ASSERT_NO_FATAL_FAILURE(c.Gone(preview));
  ASSERT_NO_FATAL_FAILURE(Leave(b, c, print));
  ASSERT_NO_FATAL_FAILURE(Leave(b, c, detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));

  // the export parameters of a new branch, every tab
  const std::string params = "F_ParametroExportacao", paramsDetail = "F_ParametroExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_ParametroExportacao", params));
  ASSERT_NO_FATAL_FAILURE(Check(b, h, params, "list"));
  c.Click(params, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(paramsDetail));
  ASSERT_NO_FATAL_FAILURE(CheckTabs(b, h, c, paramsDetail));
  // A new record was only opened to be looked at; if the window asks whether to save it, Leave
  // answers "Não".
  ASSERT_NO_FATAL_FAILURE(Leave(b, c, paramsDetail));
  c.Click(params, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(params));

  // the payment orders and a new one
  const std::string payments = "F_OrdemPagamento", payment = "F_OrdemPagamentoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemPagamento", payments));
  ASSERT_NO_FATAL_FAILURE(Check(b, h, payments, "list"));
  c.Click(payments, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(payment));
  ASSERT_NO_FATAL_FAILURE(CheckTabs(b, h, c, payment));
  ASSERT_NO_FATAL_FAILURE(Leave(b, c, payment));
  c.Click(payments, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(payments));

  // the certificate window
  const std::string cert = "F_CertificadoInspecao";
  // Here the entry and the window share one name, unlike the entries above, which carry an "Ex_"
  // prefix.
  ASSERT_NO_FATAL_FAILURE(c.Open(cert, cert));
  ASSERT_NO_FATAL_FAILURE(Check(b, h, cert, "shown"));
  // Closes by the close box, the same element whose place kCheck measures.
  b.Click(Clerk::Win(cert) + " [data-closebox]");
  ASSERT_NO_FATAL_FAILURE(c.Gone(cert));
  EXPECT_TRUE(b.Until("return getComputedStyle(document.querySelector('nav.entries')).display !== 'none'"));

  b.Click("#logout");
  // Waits for the page's closing notice before the host's exit code is read.
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  EXPECT_EQ(h.Finish().code, 0);
}

}  // namespace
}  // namespace e2e
