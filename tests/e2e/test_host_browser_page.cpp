// The page's own rules, in a real browser (browser_clerk.h): what the clerk does on the page
// is what happens on the desktop, and the page never shows a desk the host does not hold.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/browser_clerk.h"
#include "e2e/served_host.h"

namespace e2e {
namespace {

using nlohmann::json;
using namespace browser;

class PageRoad : public HostFolder {
 protected:
  std::string Sql(const std::string& query) {
    std::ofstream(dir_ / "q.script") << "sql \"" << query << "\"\n";
    return RunHost(DbArgs("", false, "q") + Library() + " --script " + (dir_ / "q.script").string()).out;
  }
};


// A third order, first in the list's own order, for the sorting roads.
const char* const kAlfaRow =
    "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) "
    "VALUES (502, 1, 'Alfa', 20, 'C');\n";

// The record of the list's row the page highlights, and its description.
json Highlighted(Browser& b) {
  return b.Run("const t = document.querySelector('" + Clerk::At("F_OrdemVendaExportacao", "grdOV") + " table');"
               "if (!t) return null; const r = t.querySelector('tbody tr.focused'); if (!r) return null;"
               "const i = Array.from(t.tHead.rows[0].cells).map(c => c.textContent.replace(/ [▲▼]$/, '')).indexOf('Descrição');"
               "return r.cells[i].textContent");
}

// Twenty times a new order saved, then Exclui at once on the row the page highlights: the
// order deleted is always the one highlighted (the page never shows the list before it was
// read again). Then a desk changed behind the page (another program's pick): the page's
// next action is refused with the clerk's notice and changes nothing.
TEST_F(PageRoad, ASaveThenAnActionActsOnTheRowShownAndAChangedDeskRefusesTheAction) {
  ServedHost h(Args("note \"preparado\"\n", kOrderRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  std::vector<std::string> deleted;
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE("round " + std::to_string(i));
    c.Click(list, "B_Novo");
    ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
    b.Click(Clerk::At(detail, "rdgTipo") + " input[data-item='1']");
    ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(detail, "rdgTipo") + " input[data-item=\"1\"]').checked"));
    c.Type(detail, "DBEdit1", "Ordem " + std::to_string(i));
    c.Type(detail, "DBEdit6", "160");
    c.Click(detail, "B_Grava");
    // the moment the record window is gone, the clerk acts on the row highlighted
    ASSERT_TRUE(b.Until("return !document.querySelector('" + Clerk::Win(detail) + "') && !!document.querySelector('" +
                        Clerk::At(list, "grdOV") + " tbody tr.focused')", 30))
        << h.Output();
    const json shown = Highlighted(b);
    ASSERT_TRUE(shown.is_string()) << c.Text();
    c.Click(list, "B_Exclui");
    ASSERT_EQ(c.Box(), "Deseja excluir registro?") << c.Text() << h.Output();
    ASSERT_NO_FATAL_FAILURE(c.Answer("Sim"));
    deleted.push_back(shown.get<std::string>());
    ASSERT_TRUE(b.Until("return !Array.from(document.querySelectorAll('" + Clerk::At(list, "grdOV") +
                        " tbody td')).some(td => td.textContent === " + json(shown).dump() + ")"))
        << c.Text();
    // the database lost exactly the order shown
    EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = '" + shown.get<std::string>() + "'")
                  .find("\n  0\n"),
              std::string::npos);
    EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA").find("\n  2\n"), std::string::npos) << deleted.back();
  }
  EXPECT_EQ(h.Output().find("A janela mudou"), std::string::npos);

  // The page stops asking for news; another program picks the other row behind it.
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + Clerk::At(list, "grdOV") + " tbody tr').length === 2"));
  const json before = Highlighted(b);
  b.Run("window.setTimeout = () => 0;");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const json desk = h.State();
  const json* w = ShownWindow(desk, list);
  ASSERT_NE(w, nullptr);
  const json* grid = TreeNode(*w, "grdOV");
  ASSERT_NE(grid, nullptr);
  std::string other;
  for (const json& r : (*grid)["view"]["rows"])
    if (!r.value("focused", false)) other = std::to_string(r["record"].get<int>());
  ASSERT_FALSE(other.empty()) << grid->dump();
  ASSERT_FALSE(h.Act(list, "pick grdOVDBTableView1 " + other).contains("error"));
  // the clerk's Exclui was made on the desk the page shows: refused, nothing asked nor deleted
  EXPECT_EQ(Highlighted(b), before);
  c.Click(list, "B_Exclui");
  ASSERT_TRUE(b.Until("return Array.from(document.querySelectorAll('.notice')).some(n => n.textContent === "
                      "'A janela mudou; confira e repita.')"))
      << c.Text() << h.Output();
  EXPECT_FALSE(b.Until("return !!document.querySelector('.box')", 2));
  EXPECT_NE(Highlighted(b), before) << "the page shows the desk as the host holds it now";
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA").find("\n  2\n"), std::string::npos);
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  EXPECT_EQ(h.Finish().code, 0);
}

// The texts of the list's Descrição column as the page shows them, top to bottom.
json Descriptions(Browser& b, const std::string& window = "F_OrdemVendaExportacao", const std::string& grid = "grdOV",
                  const std::string& caption = "Descrição") {
  return b.Run("const t = document.querySelector('" + Clerk::At(window, grid) + " table'); if (!t) return null;"
               "const i = Array.from(t.tHead.rows[0].cells).map(c => c.textContent.replace(/ [▲▼]$/, '')).indexOf('" +
               caption + "');"
               "return Array.from(t.tBodies[0].rows).filter(r => r.dataset.record !== undefined).map(r => r.cells[i].textContent)");
}

// A title sorts the grid suite's view by its column, a second click reverses it, Shift adds
// a column; the host's script reads the same order. A double click on the focused row of
// the read-only list never opens a cell editor: each one opens the order.
TEST_F(PageRoad, ATitleSortsTheListAndADoubleClickOnItsFocusedRowAlwaysOpensTheOrder) {
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + kAlfaRow));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  const std::string titles = Clerk::At(list, "grdOV") + " thead th";
  EXPECT_EQ(Descriptions(b), json({"Alfa", "Pedido Japão", "Pedido China"}));
  b.Click(titles + "[data-column$=DESCRICAO]");
  ASSERT_TRUE(b.Until("return document.querySelector('" + titles + "[data-column$=DESCRICAO]').textContent === 'Descrição ▲'"));
  EXPECT_EQ(Descriptions(b), json({"Alfa", "Pedido China", "Pedido Japão"}));
  b.Click(titles + "[data-column$=DESCRICAO]");
  ASSERT_TRUE(b.Until("return document.querySelector('" + titles + "[data-column$=DESCRICAO]').textContent === 'Descrição ▼'"));
  EXPECT_EQ(Descriptions(b), json({"Pedido Japão", "Pedido China", "Alfa"}));
  // another title alone: one sorted column; with Shift: both
  b.Click(titles + "[data-column$=ID_ORDEM_VENDA]");
  ASSERT_TRUE(b.Until("return document.querySelector('" + titles + "[data-column$=DESCRICAO]').textContent === 'Descrição'"));
  EXPECT_EQ(Descriptions(b), json({"Pedido China", "Pedido Japão", "Alfa"}));
  b.ShiftClick(titles + "[data-column$=DESCRICAO]");
  ASSERT_TRUE(b.Until("return document.querySelector('" + titles + "[data-column$=DESCRICAO]').textContent === 'Descrição ▲'"))
      << h.Output();
  EXPECT_EQ(b.Run("return document.querySelector('" + titles + "[data-column$=ID_ORDEM_VENDA]').textContent"), "Nº. Ordem V. ▲");
  EXPECT_TRUE(h.Output().find("person: F_OrdemVendaExportacao: title grdOVDBTableView1 grdOVDBTableView1DESCRICAO shift") !=
              std::string::npos)
      << h.Output();
  // the keys go down the rows as shown
  b.Click(Clerk::At(list, "grdOV") + " tbody tr td:nth-child(2)");
  ASSERT_TRUE(b.Until("const r = document.querySelector('" + Clerk::At(list, "grdOV") + " tbody tr.focused'); return !!r && r === r.parentNode.rows[0]"));
  b.Keys({"\xEE\x80\x95"});  // Down
  ASSERT_TRUE(b.Until("const r = document.querySelector('" + Clerk::At(list, "grdOV") + " tbody tr.focused'); return !!r && r === r.parentNode.rows[1]"))
      << c.Text() << h.Output();

  // the read-only list: twenty double clicks on its focused row, each opening that order
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("double click " + std::to_string(i + 1));
    const json shown = Highlighted(b);
    ASSERT_TRUE(shown.is_string());
    b.DoubleClick(Clerk::At(list, "grdOV") + " tbody tr.focused td:nth-child(3)");
    ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
    EXPECT_EQ(b.Run("return document.querySelectorAll('.cell-editor').length"), 0);
    EXPECT_EQ(c.Value(detail, "DBEdit1"), shown.get<std::string>());
    c.Click(detail, "B_Sair");
    ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
    ASSERT_TRUE(b.Until("return !document.querySelector('" + Clerk::Win(list) + "').classList.contains('waiting')"));
  }
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("person: F_OrdemVendaExportacao: cell"), std::string::npos) << run.out;
}

// A double click on the list's focused row whose first press moves the focus to the grid:
// the host's answer to that (the grid marked focused) comes while the button is still down,
// and the double click is still one, opening the order.
TEST_F(PageRoad, ADoubleClickStaysOneThoughTheFocusItsPressMovedIsAnsweredBeforeTheButtonIsLetGo) {
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + kAlfaRow));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  const std::string grid = Clerk::At(list, "grdOV");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the list just opened" : "the detail window just closed");
    const json shown = Highlighted(b);
    ASSERT_TRUE(shown.is_string());
    ASSERT_NE(b.Run("return document.querySelector('" + grid + "').classList.contains('focused')"), true);
    b.PressOn(grid + " tbody tr.focused td:nth-child(3)");
    ASSERT_TRUE(b.Until("return document.querySelector('" + grid + "').classList.contains('focused')")) << h.Output();
    b.FinishDoubleClick();
    ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
    EXPECT_EQ(c.Value(detail, "DBEdit1"), shown.get<std::string>());
    c.Click(detail, "B_Sair");
    ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
    ASSERT_TRUE(b.Until("return !document.querySelector('" + Clerk::Win(list) + "').classList.contains('waiting')"));
  }
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
}

// The host's own script sorts the same way: rows reads the view as it shows them.
TEST_F(PageRoad, AScriptsTitleClicksSortTheViewsRows) {
  const HostRun run = Script(R"(session "DEFAULT COMPANY=1" LANGUAGE=1
session-login
dbsync
on F_OrdemVendaExportacao
  expect-rows grdOVDBTableView1 DESCRICAO "Alfa" "Pedido Japão" "Pedido China"
  title grdOV DESCRICAO
  expect-rows grdOVDBTableView1 DESCRICAO "Alfa" "Pedido China" "Pedido Japão"
  title grdOV DESCRICAO
  expect-rows grdOVDBTableView1 DESCRICAO "Pedido Japão" "Pedido China" "Alfa"
  title grdOV CODIGO_CLIENTE
  title grdOV ID_ORDEM_VENDA shift
  expect-rows grdOVDBTableView1 ID_ORDEM_VENDA "500" "501" "502"
  pick grdOVDBTableView1 ID_ORDEM_VENDA=500
  press Down
  expect-dataset MainTable field DESCRICAO "Pedido Japão"
  press Up
  expect-dataset MainTable field DESCRICAO "Pedido China"
  close
end
call Ex_F_OrdemVendaExportacao modal
unused
)",
                             std::string(kOrderRows) + kAlfaRow);
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("FAILED"), std::string::npos) << run.out;
}

// Whether the page's focus is in the control the host holds as focused, in the window.
std::string FocusCheck(const std::string& window) {
  return "const w = document.querySelector('" + Clerk::Win(window) +
         "'); const f = w && w.querySelector('.focused'); const a = document.activeElement;"
         "return !!f && !!a && (f === a || f.contains(a))";
}

// The keyboard as on the desktop: Enter in the description moves the host's focus, and the
// page's with it, to a radio group, a Tab onwards, a tab change; keys typed there reach the
// window on top, never the list under it; Alt and a caption's letter clicks it; Esc closes.
TEST_F(PageRoad, TheFocusFollowsTheHostAndKeysReachTheWindowOnTop) {
  ServedHost h(Args("note \"preparado\"\n", kOrderRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  // Enter on a list row goes to the window, as a script's press does
  b.Click(Clerk::At(list, "grdOV") + " tbody tr[data-record='1'] td:nth-child(2)");
  ASSERT_TRUE(b.Until(FocusCheck(list))) << c.Text();
  b.Keys({kEnter});
  ASSERT_TRUE(b.Until("return true", 1));
  for (int i = 0; i < 50 && h.Output().find("person: F_OrdemVendaExportacao: press Enter") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(h.Output().find("person: F_OrdemVendaExportacao: press Enter"), std::string::npos) << h.Output();
  // Alt+A: the list's &Altera opens the order highlighted
  const json shown = Highlighted(b);
  b.Keys({kAlt, "a"});
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  EXPECT_EQ(c.Value(detail, "DBEdit1"), shown.get<std::string>());
  ASSERT_TRUE(b.Until(FocusCheck(detail))) << c.Text();
  // Alt+S: its &Sair closes it
  b.Keys({kAlt, "s"});
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));

  // a new order: Enter in its description moves the focus on, the page's with it
  c.Click(list, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  c.Click(detail, "DBEdit1");
  b.Keys({"N", "o", "v", "a", kEnter});
  ASSERT_TRUE(b.Until("const f = document.querySelector('" + Clerk::Win(detail) +
                      " .focused'); return !!f && f.dataset.name !== 'DBEdit1'"))
      << c.Text();
  ASSERT_TRUE(b.Until(FocusCheck(detail))) << c.Text() << b.Run("return document.activeElement.outerHTML").dump();
  // Tab after Tab: the focus moves within the record window, never to the list under it
  for (int i = 0; i < 6; ++i) {
    const json at = b.Run("return document.querySelector('" + Clerk::Win(detail) + " .focused').dataset.name");
    b.Keys({kTab});
    ASSERT_TRUE(b.Until("const f = document.querySelector('" + Clerk::Win(detail) + " .focused'); return !!f && f.dataset.name !== " +
                        at.dump()))
        << c.Text();
    ASSERT_TRUE(b.Until(FocusCheck(detail))) << "after Tab " << i + 1 << " at " << at.dump()
                                              << b.Run("return document.activeElement.outerHTML").dump();
    EXPECT_EQ(b.Run("return !!document.activeElement.closest('" + Clerk::Win(list) + "')"), false);
  }
  // a click on a Tipo radio: its group takes the page's focus
  b.Click(Clerk::At(detail, "rdgTipo") + " input[data-item='1']");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(detail, "rdgTipo") + " input[data-item=\"1\"]').checked"));
  ASSERT_TRUE(b.Until(FocusCheck(detail))) << b.Run("return document.activeElement.outerHTML").dump();
  // a tab change: the keys still reach the record window
  const json sheet = b.Run("const t = document.querySelector('" + Clerk::Win(detail) + " [data-tab]:not(.active)'); return t ? t.dataset.tab : null");
  ASSERT_TRUE(sheet.is_string()) << c.Text();
  b.Click(Clerk::Win(detail) + " [data-tab=" + sheet.get<std::string>() + "]");
  // what the tab's own handler says first has the focus; then the window again
  if (b.Until("return !!document.querySelector('.box')", 3)) {
    EXPECT_TRUE(b.Until("return !!document.activeElement.closest('.box')"));
    ASSERT_NO_FATAL_FAILURE(c.Answer("OK"));
  }
  ASSERT_TRUE(b.Until("return !!document.activeElement.closest('" + Clerk::Win(detail) + "')"))
      << b.Run("return document.activeElement.outerHTML").dump();
  // a window under a modal one says why it waits, in the clerk's words
  const json refused = h.Act(list, "click B_Sair");
  EXPECT_EQ(refused["error"], "A janela \"Ordem Venda de Exportação\" espera até que a janela aberta sobre ela seja fechada.");
  // Esc: the record window's Sair asks what its close road asks
  b.Keys({kEsc});
  EXPECT_EQ(c.Box(), "Dados alterados. Deseja gravar o registro?") << c.Text() << h.Output();
  ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  EXPECT_EQ(h.Finish().code, 0);
}

// The page shows only a desk the host holds: a poll the host ran between the country's code
// and its Tab comes back after the Tab's answer, and the page, which drew the country's name
// by then, does not go back to the desk before it.
TEST_F(PageRoad, AnAnswerOlderThanTheDeskShownIsNotDrawn) {
  ServedHost h(Args("note \"preparado\"\n", kOrderRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  c.Click(list, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabDados"));
  b.CrossPoll("press Tab");
  ASSERT_TRUE(b.Polled());
  c.Click(detail, "DBEdit6");
  c.Type(detail, "DBEdit6", "160" + kTab);
  ASSERT_TRUE(b.Delivered()) << h.Output();
  const std::string name = "return document.querySelector('" + Clerk::At(detail, "dbtDescricaoPais") + "').textContent";
  EXPECT_EQ(b.Run(name), "China") << c.Text();
  EXPECT_EQ(c.Value(detail, "DBEdit6"), "160");
  EXPECT_NE(b.Run("return document.activeElement.dataset.name"), "DBEdit6");
  c.Click(detail, "B_Sair");
  if (c.Box() != "(no box)") {
    ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));
  }
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
}

// Forty more orders, for a list of many rows.
std::string ManyOrders() {
  std::string s;
  for (int i = 1; i <= 40; ++i)
    s += "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (" +
         std::to_string(600 + i) + ", 1, 'Pedido " + std::to_string(600 + i) + "', 20, 'C');\n";
  return s;
}

// The last answer the page got to an action whose line starts with prefix (null: none).
json LastAnswer(Browser& b, const std::string& prefix) {
  json found;
  for (const json& a : b.Answers())
    if (TextOf(a, "line").rfind(prefix, 0) == 0) found = a;
  return found.is_null() ? found : json::parse(TextOf(found, "body"));
}

// A window's entry in an answer (null: none).
json WindowIn(const json& answer, const std::string& name) {
  for (const json& w : answer.value("windows", json::array()))
    if (TextOf(w, "name") == name) return w;
  return nullptr;
}

// A pick is answered with what changed in the desk the page holds: the list's two rows whose
// focus moved, the rest of its tree left out; a tab over the list leaves the list out, and
// the page draws only what changed (the elements of the rest stay as they were). An answer
// lost on its way, or a patch of a desk the page does not hold, never draws a guess: the
// next answer is the whole desk, or the page asks for it, and shows the host's.
TEST_F(PageRoad, AnAnswerCarriesWhatChangedAndAPatchThatDoesNotFitBringsTheWholeDesk) {
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + ManyOrders()));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  const std::string rows = Clerk::At(list, "grdOV") + " tbody tr[data-record]";
  ASSERT_EQ(b.Run("return document.querySelectorAll('" + rows + "').length"), 42);
  // (a program's request, as the test's own, leaves the page's patches as they are)
  const std::string whole = h.State().dump();

  // a pick: the list's rows but the two whose focus moved are the page's own (0)
  b.Answers();
  const std::string from = b.Run("return document.querySelector('" + rows + ".focused').dataset.record");
  const std::string to = from == "5" ? "6" : "5";
  b.Run("document.querySelectorAll('" + rows + "').forEach(r => { r.korvaDrawn = true; });"
        "document.querySelector('" + Clerk::Win(list) + " [data-name=B_Novo]').korvaDrawn = true;");
  ASSERT_NO_FATAL_FAILURE(c.Pick(list, "grdOV", to));
  const json pick = LastAnswer(b, "pick ");
  ASSERT_TRUE(pick.contains("patch")) << pick.dump();
  EXPECT_EQ(pick.value("phase", ""), "desk");
  EXPECT_LT(pick.dump().size() * 4, whole.size()) << pick.dump();
  json changed = json::array();
  std::function<void(const json&)> rowsOf = [&](const json& node) {
    if (node.contains("view") && node["view"].contains("rows"))
      for (const json& r : node["view"]["rows"])
        if (r != 0) changed.push_back(std::to_string(r["record"].get<int>()));
    for (const json& child : node.value("controls", json::array()))
      if (child.is_object()) rowsOf(child);
  };
  const json listPatch = WindowIn(pick, list);
  ASSERT_TRUE(listPatch.is_object()) << pick.dump();
  rowsOf(listPatch);
  EXPECT_EQ(changed, json({std::min(from, to), std::max(from, to)})) << listPatch.dump();
  // drawn: no row anew (the two only marked again), nor the tool bar's button
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('" + rows + "')).filter(r => !r.korvaDrawn).length"), 0);
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('" + rows + ".focused')).map(r => r.dataset.record)"),
            json({to}));
  EXPECT_EQ(b.Run("return !!document.querySelector('" + Clerk::Win(list) + " [data-name=B_Novo]').korvaDrawn"), true);

  // a tab of the order window over the list: the list is left out whole
  c.Click(list, "B_Altera");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  b.Run("document.querySelector('" + Clerk::Win(list) + "').korvaDrawn = true");
  const std::string pages = "return window.korvaNet.answers.filter(a => a.line.startsWith('page ')).length === ";
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  ASSERT_TRUE(b.Until(pages + "1"));
  const json tab = LastAnswer(b, "page ");
  ASSERT_TRUE(tab.contains("patch")) << tab.dump();
  EXPECT_EQ(WindowIn(tab, list), json({{"name", list}, {"=", 1}})) << tab.dump();
  EXPECT_TRUE(WindowIn(tab, detail).contains("~")) << tab.dump();
  EXPECT_EQ(b.Run("return !!document.querySelector('" + Clerk::Win(list) + "').korvaDrawn"), true);

  // a lost answer: the next one is the whole desk, and the page shows the host's tab (the
  // page's polls stopped, which would bring it first)
  b.Run("window.setTimeout = () => 0;");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  b.LoseAnswer("page ");
  b.Click(Clerk::Win(detail) + " [data-tab=TabProdutos]");
  ASSERT_TRUE(b.Until("return window.korvaNet.answers.some(a => a.lost)"));
  EXPECT_FALSE(b.Until("return !!document.querySelector('" + Clerk::Win(detail) + " [data-tab=TabProdutos].active')", 1))
      << "nothing came back: nothing drawn";
  b.Click(Clerk::Win(detail) + " [data-tab=TabInvoices]");
  ASSERT_TRUE(b.Until(pages + "3"));
  const json after = LastAnswer(b, "page ");
  EXPECT_FALSE(after.contains("patch")) << after.dump().substr(0, 400);
  ASSERT_NE(ShownWindow(after, detail), nullptr) << after.dump().substr(0, 400);
  ASSERT_NE(TreeNode(*ShownWindow(after, detail), "PageControl1"), nullptr);
  const std::string active = TextOf(*TreeNode(*ShownWindow(after, detail), "PageControl1"), "activePage");
  EXPECT_EQ(active, "TabProdutos") << "the host ran the tab whose answer was lost";
  ASSERT_TRUE(b.Until("return !!document.querySelector('" + Clerk::Win(detail) + " [data-tab=" + active + "].active')"))
      << c.Text();

  // a patch of a desk the page does not hold: the page asks for the whole desk and draws it
  b.MisfitPatch("page ");
  b.Click(Clerk::Win(detail) + " [data-tab=TabDados]");
  ASSERT_TRUE(b.Until("return window.korvaNet.answers.some(a => a.url === '/api/state?have=-1')")) << c.Text();
  const json asked = [&] {
    json last;
    for (const json& a : b.Answers())
      if (TextOf(a, "url") == "/api/state?have=-1") last = json::parse(TextOf(a, "body"));
    return last;
  }();
  EXPECT_FALSE(asked.contains("patch"));
  ASSERT_NE(ShownWindow(asked, detail), nullptr) << asked.dump().substr(0, 400);
  ASSERT_NE(TreeNode(*ShownWindow(asked, detail), "PageControl1"), nullptr);
  EXPECT_EQ(TextOf(*TreeNode(*ShownWindow(asked, detail), "PageControl1"), "activePage"), "TabDados");
  ASSERT_TRUE(b.Until("return !!document.querySelector('" + Clerk::Win(detail) + " [data-tab=TabDados].active')"))
      << c.Text();

  // a poll of the desk at its version: unchanged, and no desk
  const json now = h.State();
  const long version = now["version"].get<long>();
  EXPECT_EQ(ServedHost::Json(h.Get("/api/state?since=" + std::to_string(version), h.PageHeaders())),
            json({{"unchanged", true}}));
  EXPECT_EQ(ServedHost::Json(h.Get("/api/state?since=" + std::to_string(version - 1), h.PageHeaders())).value("phase", ""),
            "desk");
  c.Click(detail, "B_Sair");
  if (c.Box() != "(no box)") {
    ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));
  }
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
}

// A bank for the payment order's lookup, and a company that works with payment orders.
const char* const kBankRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA) VALUES ('PESO', 'Korva');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, ATIVA_CONTROLE_FINANCEIRO_OP) VALUES (1, 0);
)";

// The bank lookup of a new payment order, one row highlighted: Enter on its grid returns
// it, and so does OK; the field fills in each time.
TEST_F(PageRoad, EnterOnTheLookupsGridAndItsOkReturnTheHighlightedRow) {
  ServedHost h(Args("note \"preparado\"\n", kBankRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemPagamento", detail = "F_OrdemPagamentoDetalhe", lookup = "F_PesquisaGlobal5";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemPagamento", list));
  c.Click(list, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  for (const char* how : {"enter", "ok"}) {
    SCOPED_TRACE(how);
    b.Run("const e = document.querySelector('" + Clerk::At(detail, "edtBancoRecebedor") + "'); e.value = ''; e.dispatchEvent(new Event('input'))");
    c.Click(detail, "edtBancoRecebedor");
    b.Type(Clerk::At(detail, "edtBancoRecebedor"), kF3);
    ASSERT_NO_FATAL_FAILURE(c.Shown(lookup));
    ASSERT_TRUE(b.Until("return !!document.querySelector('" + Clerk::At(lookup, "DBGrid1") + " tbody tr.focused')")) << c.Text();
    if (std::string(how) == "enter") {
      b.Click(Clerk::At(lookup, "DBGrid1") + " tbody tr.focused td:nth-child(2)");
      ASSERT_TRUE(b.Until(FocusCheck(lookup))) << b.Run("return document.activeElement.outerHTML").dump();
      EXPECT_EQ(b.Run("return document.querySelectorAll('.cell-editor').length"), 0);
      b.Keys({kEnter});
    } else {
      c.Click(lookup, "B_OK");
    }
    ASSERT_NO_FATAL_FAILURE(c.Gone(lookup));
    EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::At(detail, "edtBancoRecebedor") + "').value === '341'"))
        << c.Text() << h.Output();
  }
  c.Click(detail, "B_Sair");
  if (c.Box() != "(no box)") {
    ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));
  }
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  EXPECT_EQ(h.Finish().code, 0);
}

// The criteria filter: its navigator adds a criterion and deletes it; while one is on, the
// list's frame says so; a criterion removed, the list shows every order again.
TEST_F(PageRoad, TheFilterDialogsNavigatorAddsAndDeletesCriteriaAndTheListShowsAFilterIsOn) {
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + kAlfaRow));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", filter = "F_FiltroGlobal2";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  EXPECT_FALSE(b.Until("return !!document.querySelector('" + Clerk::Win(list) + " .filtermark')", 1));
  c.Click(list, "B_Filtro");
  ASSERT_NO_FATAL_FAILURE(c.Shown(filter));
  const std::string nav = Clerk::At(filter, "DBNavigator1");
  ASSERT_FALSE(b.Find(nav + " button[data-button=Insert]", 10).empty()) << c.Text();
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('" + nav + " button')).map(b => b.textContent)"),
            json({"Incluir", "Excluir"}));
  b.Click(nav + " button[data-button=Insert]");
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + Clerk::At(filter, "DBCtrlGrid1") + " tbody tr').length === 1"))
      << c.Text() << h.Output();
  b.Run("const s = document.querySelector('" + Clerk::At(filter, "DBComboBox1") + "');"
        "s.value = Array.from(s.options).find(o => o.textContent === 'DESCRICAO').value; s.dispatchEvent(new Event('change'))");
  ASSERT_TRUE(b.Until("const s = document.querySelector('" + Clerk::At(filter, "DBComboBox1") + "'); return s.options[s.selectedIndex].textContent === 'DESCRICAO'"))
      << c.Text() << h.Output();
  c.Type(filter, "DBEdit1", "Alfa");
  c.Click(filter, "B_OK");
  ASSERT_NO_FATAL_FAILURE(c.Gone(filter));
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + Clerk::At(list, "grdOV") + " tbody tr').length === 1")) << c.Text() << h.Output();
  EXPECT_EQ(Descriptions(b), json({"Alfa"}));
  ASSERT_TRUE(b.Until("return !!document.querySelector('" + Clerk::Win(list) + " .wtitle .filtermark')")) << c.Text();
  EXPECT_EQ(b.Run("return document.querySelector('" + Clerk::Win(list) + " .filtermark').textContent"), "Filtro ativo");
  EXPECT_NE(b.Run("return document.querySelector('" + Clerk::Win(list) + " .filtermark').title").dump().find("DESCRICAO"),
            std::string::npos);
  // the criterion deleted with the navigator: every order again, no mark
  c.Click(list, "B_Filtro");
  ASSERT_NO_FATAL_FAILURE(c.Shown(filter));
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + Clerk::At(filter, "DBCtrlGrid1") + " tbody tr').length === 1"));
  b.Click(nav + " button[data-button=Delete]");
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + Clerk::At(filter, "DBCtrlGrid1") + " tbody tr').length === 0"))
      << c.Text() << h.Output();
  c.Click(filter, "B_OK");
  ASSERT_NO_FATAL_FAILURE(c.Gone(filter));
  ASSERT_TRUE(b.Until("return document.querySelectorAll('" + Clerk::At(list, "grdOV") + " tbody tr').length === 3")) << c.Text();
  EXPECT_TRUE(b.Until("return !document.querySelector('" + Clerk::Win(list) + " .filtermark')"));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  EXPECT_EQ(h.Finish().code, 0);
}

// The page's words in the session's language: Portuguese before the login and by default,
// Spanish when the login says so (the desk, its entries, its notices).
TEST_F(PageRoad, ThePagesWordsAreInTheSessionsLanguage) {
  ServedHost h(Args("note \"preparado\"\n", kOrderRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  b.Go(h.Url());
  ASSERT_FALSE(b.Find("form.login h2").empty());
  EXPECT_EQ(b.Run("return document.querySelector('form.login h2').textContent"), "Entrar");
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('form.login label')).map(l => l.firstChild.textContent)"),
            json({"Usuário", "Senha", "Empresa", "Idioma"}));
  ASSERT_NO_FATAL_FAILURE(c.LogIn(2));
  EXPECT_EQ(b.Run("return document.querySelector('nav.entries h2').textContent"), "Ventanas");
  EXPECT_EQ(b.Run("return document.querySelector('nav.entries button[data-entry=Ex_F_OrdemVendaExportacao]').textContent"),
            "Órdenes de venta de exportación");
  EXPECT_EQ(b.Run("return document.querySelector('#logout').textContent"), "Salir del sistema");
  EXPECT_EQ(b.Run("return document.documentElement.lang"), "es");
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", "F_OrdemVendaExportacao"));
  EXPECT_EQ(h.Act("F_OrdemVendaExportacao", "click B_Nada")["error"],
            "La ventana \"" + b.Run("return document.querySelector('" + Clerk::Win("F_OrdemVendaExportacao") +
                                    " .wtitle .caption').textContent").get<std::string>() +
                "\" no tiene \"B_Nada\".");
  EXPECT_EQ(h.Act("F_OrdemVendaExportacao", "click B_Print")["error"], "\"Imprime\" no está a la vista en la ventana.");
  c.Click("F_OrdemVendaExportacao", "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone("F_OrdemVendaExportacao"));
  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  EXPECT_EQ(b.Run("return document.querySelector('.closed').textContent"), "La sesión terminó. Puede cerrar esta página.");
  EXPECT_EQ(h.Finish().code, 0);
}

}  // namespace
}  // namespace e2e
