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

}  // namespace
}  // namespace e2e
