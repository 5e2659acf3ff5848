// The shipped demo (suite/host/demo) carries a clerk's whole day: the scripted day of
// day.script on the demo plant, the transcript demo, and a clerk at a browser making a new
// direct-export order down to its container items, with no row added by the test.
#include <gtest/gtest.h>

#include <string>

#include "e2e/browser_clerk.h"
#include "e2e/host_run.h"
#include "e2e/served_host.h"
#include "tests/report_pdf_check.h"

namespace e2e {
namespace {

using browser::Browser;
using browser::Clerk;
using nlohmann::json;

const std::string kDemo = KORVA_DEMO_DIR;

class HostDemoDay : public HostFolder {
 protected:
  // korva-host on a fresh demo database (--demo: the rows beside the script), as scripts/demo
  // runs it.
  std::string DemoArgs(const std::string& script) {
    return "--demo --db " + Db() + " --out " + (dir_ / "out").string() + Library() + " --script " + kDemo + "/" +
           script;
  }
  // What the database holds, read as a script's sql does.
  std::string Sql(const std::string& query) {
    std::ofstream(dir_ / "q.script") << "sql \"" << query << "\"\n";
    return RunHost("--db " + Db() + Library() + " --script " + (dir_ / "q.script").string()).out;
  }
};

TEST_F(HostDemoDay, TheClerksDayRunsOnTheShippedDemoAndEverySaveIsInTheDatabase) {
  const HostRun r = RunHost(DemoArgs("day.script"));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  EXPECT_FALSE(r.Has("Exception [")) << r.out;
  // every check of the day after its save: the four order types, the move, the copy, the
  // labels, the purchase order, the parameters, the payment order, the certificate's lots
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
    return n;
  };
  const size_t checks = count(ReadAll(kDemo + "/day.script"), "\nsql-check ");
  EXPECT_GE(checks, 15u);
  EXPECT_EQ(count(r.out, "\nok: SELECT"), checks) << r.out;
  for (const char* t : {"= ED|100|110|110|7|20|2|3|2|1|2|2", "= 1001:12000:7,9:1,1002:8000:9,25:1",
                        "= KV-1/01|Cap San Lorenzo|MSKU 900001-2|SL-50001", "= IE|1003:5000:8,4|KV-2/01|ONEU 900002-3|1003|5000|8,4",
                        "= IC|2001:12000:2,35|KV-3/01|HLXU 900003-4|2001|12000|2,35", "= FE|2002:3000:5,6|KV-4/01|MSKU 900004-5|2002|3000|5,6",
                        "= 0000000001:507 0000000002:500 0000000003:507 0000000004:500", "= 2026/2|O|",
                        "= 1|1|41|2|18500", "= L2026-0301:C,L2026-0302:C"})
    EXPECT_TRUE(r.Has(t)) << t << "\n" << r.out;

  // the printout and the technical sheets of the new order, and the certificate, on paper
  EXPECT_TRUE(r.Has("report RB_Relatorio device=Screen pages=1 file=-")) << r.out;
  EXPECT_TRUE(r.Has("report ppRelatorio device=Screen pages=2 file=-")) << r.out;
  const fs::path out = dir_ / "out";
  struct Paper {
    const char* file;
    std::vector<std::string> texts;
  };
  const Paper papers[] = {
      {"RB_Relatorio.pdf",
       {"Frigorífico Korva Ltda", "Shanghai Prime Foods Co.", "Nanjing Road", "Qingdao Cold Chain Logistics",
        "Orient Agency Ltd.", "Frozen beef rump cap", "Frozen beef striploin", "12.000,000", "94.800,00",
        "168.800,00", "Cash against documents"}},
      {"ppRelatorio.pdf",
       {"FICHA TÉCNICA DE CORTES", "Código Produto: 1001", "Código Produto: 1002", "4321/0001", "4321/0002",
        "Saco plástico a vácuo", "pH final até 5,8", "Salmonella: ausência em 25 g",
        "Corte do quarto traseiro"}},
      {"certificado_demo.pdf", {"CORTE BOVINO CONGELADO - CONTRAFILE", "Manter congelado a -18 graus.", "1.513,250"}},
  };
  for (const Paper& p : papers) {
    SCOPED_TRACE(p.file);
    ASSERT_TRUE(fs::exists(out / p.file));
    // the words as laid out, each run of blanks and line ends read as one blank
    std::string text;
    for (char ch : report_pdf::Text((out / p.file).string())) {
      const bool blank = ch == ' ' || ch == '\n' || ch == '\f';
      if (!blank || (!text.empty() && text.back() != ' ')) text += blank ? ' ' : ch;
    }
    for (const std::string& t : p.texts) EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  }
}

// scripts/demo --transcript: the scripted demo runs on the same plant.
TEST_F(HostDemoDay, TheTranscriptDemoRunsOnTheShippedDemo) {
  const HostRun r = RunHost(DemoArgs("demo.script"));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  for (const char* t : {"= Ordem de demonstração|IE|20", "= Pedido China revisado", "WHERE CODIGO_EMPRESA = 3 = 111I",
                        "= 1|1|2|1000"})
    EXPECT_TRUE(r.Has(t)) << t << "\n" << r.out;
}

// A clerk at a browser on the shipped demo: a new order of the default type "Exportação
// Direta" with its importer, agent, production company and two items; saved, reopened; its
// invoice, a container under it and the container's two items; saved; reopened again, every
// level read on the page and in the database.
TEST_F(HostDemoDay, AClerkAtABrowserMakesADirectExportOrderDownToItsContainerItems) {
  ServedHost h(DemoArgs("browser.script"));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  EXPECT_TRUE(c.ListShows(list, "grdOV", "Descrição", "Pedido China")) << c.Text();

  // the new order: its type is the window's own, "Exportação Direta"
  c.Click(list, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('" + Clerk::At(detail, "rdgTipo") +
                  " input')).findIndex(i => i.checked)"),
            0);
  c.Type(detail, "DBEdit1", "Pedido do navegador");
  c.Type(detail, "DBEdit6", "160");
  c.Type(detail, "DBEdit4", "100");
  c.Type(detail, "DBEdit12", "7");
  c.Type(detail, "DBEdit11", "2");
  // the production company: the head office, set free in its check-box column
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabLinhaProducao"));
  const std::string liberado =
      Clerk::Win(detail) + " table[data-view=DbtvProducao] > tbody > tr[data-record=\"0\"] > td[data-column$=LIBERADO]";
  b.Click(liberado);
  ASSERT_TRUE(b.Until("return document.querySelector('" + liberado + "').textContent === '☑'")) << h.Output();
  b.Click(Clerk::At(detail, "cxGrdEtiquetas"));
  // two items typed into the new-item row, each posted with Enter
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabProdutos"));
  ASSERT_FALSE(b.Find(Clerk::At(detail, "cxGrid3") + " table").empty()) << h.Output();
  const std::string view = b.Run("return document.querySelector('" + Clerk::At(detail, "cxGrid3") + " table').dataset.view");
  struct Item {
    const char *code, *quantity, *price;
  };
  int row = 0;
  for (const Item& i : {Item{"1001", "12000", "7,9"}, Item{"1002", "8000", "9,25"}}) {
    ASSERT_NO_FATAL_FAILURE(c.Cell(detail, view, "new", "CODIGO_PRODUTO", i.code));
    ASSERT_NO_FATAL_FAILURE(c.Cell(detail, view, "new", "QUANTIDADE", i.quantity));
    ASSERT_NO_FATAL_FAILURE(c.Cell(detail, view, "new", "VALOR_UNITARIO", i.price));
    b.Type(Clerk::At(detail, "cxGrid3"), browser::kEnter);
    ASSERT_TRUE(b.Until("return !!document.querySelector('" + Clerk::At(detail, "cxGrid3") + " tr[data-record=\"" +
                        std::to_string(row++) + "\"]')"))
        << c.Text() << h.Output();
  }
  // the README's picture (docs/images/order-window.png) is taken here
  if (const char* shot = std::getenv("KORVA_DEMO_SCREENSHOT"))
    std::ofstream(shot, std::ios::binary) << browser::Base64Decode(b.Screenshot());
  c.Click(detail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  EXPECT_TRUE(c.ListShows(list, "grdOV", "Descrição", "Pedido do navegador")) << c.Text() << h.Output();
  const std::string order = "FROM KORVA_VEN.ORDEM_VENDA O WHERE O.DESCRICAO = 'Pedido do navegador'";
  EXPECT_NE(Sql("SELECT O.TIPO || '|' || O.PAIS_DESTINO || '|' || O.ID_DESTINO_ABATE || '|' || O.CODIGO_CLIENTE || '|' || "
                "O.CODIGO_AGENTE || '|' || O.CODIGO_MOEDA " + order)
                .find("ED|20|2|100|7|2"),
            std::string::npos)
      << h.Output();

  // reopened from the list
  auto reopen = [&] {
    const std::string r = c.RecordWhere(list, "grdOV", "Descrição", "Pedido do navegador");
    ASSERT_FALSE(r.empty()) << c.Text();
    ASSERT_NO_FATAL_FAILURE(c.Pick(list, "grdOV", r)) << h.Output();
    c.Click(list, "B_Altera");
    ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
    EXPECT_EQ(c.Value(detail, "DBEdit1"), "Pedido do navegador");
    EXPECT_EQ(c.Value(detail, "DBEdit4"), "100");
  };
  ASSERT_NO_FATAL_FAILURE(reopen());

  // its invoice, in the invoice window
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  b.Click(Clerk::At(detail, "cxGrid1"));
  c.Click(detail, "b_adiciona");
  const std::string invoice = "F_OrdemVendaExportacaoDetalheInvoice";
  ASSERT_NO_FATAL_FAILURE(c.Shown(invoice));
  c.Type(invoice, "DBEdit3", "KV-NAV/01");
  c.Type(invoice, "DBEdit2", "Cap San Lorenzo");
  c.Click(invoice, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(invoice));
  // a container under it: the invoice expanded, the empty level under it entered
  b.Click(Clerk::Win(detail) + " table[data-view=DTVInvoice] > tbody > tr[data-record=\"0\"] > td.expander");
  ASSERT_FALSE(b.Find(Clerk::Win(detail) + " .under[data-under=\"0\"]").empty()) << c.Text() << h.Output();
  b.Click(Clerk::Win(detail) + " .under[data-under=\"0\"]");
  c.Click(detail, "b_adiciona");
  const std::string container = "F_OrdemVendaExportacaoDetalheContainer";
  ASSERT_NO_FATAL_FAILURE(c.Shown(container));
  c.Type(container, "DBEdit1", "MSKU 777001-4");
  c.Type(container, "DBEdit3", "SL-77001");
  // the container's two items, each in the item window
  const std::string item = "F_OrdemVendaExportacaoDetalheContainerProduto";
  for (const Item& i : {Item{"1001", "12000", ""}, Item{"1002", "8000", ""}}) {
    c.Click(container, "b_adiciona");
    ASSERT_NO_FATAL_FAILURE(c.Shown(item));
    c.Type(item, "dbCodProduto", i.code);
    // clicked, then typed at the caret as a person does: the edit shows the field's edit
    // text once it has the focus. For the second item the answer to the click comes late,
    // after the quantity was typed: it is typed on the host's edit text all the same.
    if (std::string(i.code) == "1002") b.SlowAnswer("focus dbQtd", 1500);
    c.Click(item, "dbQtd");
    c.Type(item, "dbQtd", i.quantity);
    c.Click(item, "DBEdit2");
    // left, the edit shows the host's value
    const std::string shown = std::string(i.quantity) == "12000" ? "12.000,000" : "8.000,000";
    EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::At(item, "dbQtd") + "').value === '" + shown + "'"))
        << c.Value(item, "dbQtd");
    c.Click(item, "B_Grava");
    ASSERT_NO_FATAL_FAILURE(c.Gone(item));
  }
  c.Click(container, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(container));
  c.Click(detail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));

  // reopened: the invoice grid shows the invoice and, under it, the container
  ASSERT_NO_FATAL_FAILURE(reopen());
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  const std::string invoices = Clerk::Win(detail) + " table[data-view=DTVInvoice]";
  ASSERT_TRUE(b.Until("const t = document.querySelector('" + invoices + "'); return !!t && t.textContent.includes('KV-NAV/01')"))
      << c.Text() << h.Output();
  b.Click(invoices + " > tbody > tr[data-record=\"0\"] > td.expander");
  EXPECT_TRUE(b.Until("return Array.from(document.querySelectorAll('" + Clerk::Win(detail) +
                      " table[data-view=DTVContainer] td')).some(td => td.textContent === 'MSKU 777001-4')"))
      << c.Text() << h.Output();
  c.Click(detail, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("Exception ["), std::string::npos) << run.out;

  // every level in the database: the order, its production company, its items, its invoice,
  // the container and the container's items
  const std::string items = Sql("SELECT WM_CONCAT(T.X) FROM (SELECT P.CODIGO_PRODUTO || ':' || I.QUANTIDADE || ':' || "
                                "I.VALOR_UNITARIO X FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P, "
                                "KORVA_VEN.ORDEM_VENDA O WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND "
                                "I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND O.DESCRICAO = 'Pedido do navegador' ORDER BY 1) T");
  EXPECT_NE(items.find("1001:12000:7,9,1002:8000:9,25"), std::string::npos) << items;
  const std::string production = Sql("SELECT 'EMPRESAS ' || WM_CONCAT(L.CODIGO_EMPRESA) FROM "
                                     "KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L, KORVA_VEN.ORDEM_VENDA O WHERE "
                                     "L.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND O.DESCRICAO = 'Pedido do navegador'");
  EXPECT_NE(production.find("EMPRESAS 1\n"), std::string::npos) << production;
  const std::string shipped = Sql(
      "SELECT I.NUMERO_INVOICE || '|' || I.NOME_NAVIO || '|' || C.NUMERO_CONTAINER || '|' || C.LACRE FROM "
      "KORVA_VEN.INVOICE I, KORVA_VEN.CONTAINER C, KORVA_VEN.ORDEM_VENDA O WHERE C.ID_INVOICE = I.ID_INVOICE AND "
      "I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND O.DESCRICAO = 'Pedido do navegador'");
  EXPECT_NE(shipped.find("KV-NAV/01|Cap San Lorenzo|MSKU 777001-4|SL-77001"), std::string::npos) << shipped;
  const std::string loaded = Sql(
      "SELECT WM_CONCAT(T.X) FROM (SELECT P.CODIGO_PRODUTO || ':' || CP.QUANTIDADE || ':' || CP.VALOR || ':' || "
      "CP.CODIGO_EMPRESA X FROM KORVA_VEN.CONTAINER_PRODUTO CP, KORVA_VEN.CONTAINER C, KORVA_VEN.PRODUTO P WHERE "
      "C.ID_CONTAINER = CP.ID_CONTAINER AND P.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO AND C.NUMERO_CONTAINER = "
      "'MSKU 777001-4' ORDER BY 1) T");
  EXPECT_NE(loaded.find("1001:12000:7,9:1,1002:8000:9,25:1"), std::string::npos) << loaded;
  // the test added no row of its own: the demo's orders are as shipped, and one more
  EXPECT_NE(Sql("SELECT 'ORDENS ' || COUNT(*) FROM KORVA_VEN.ORDEM_VENDA").find("ORDENS 9\n"), std::string::npos);
}

// The rest of a clerk's day at the browser, on order 500 of the shipped demo: a container moved
// to the order's other invoice and copied back by the grid's popup menu; two boxes read into
// order 507 with the label reading window, the codes typed with "Manual" (the serial reader is
// not wired to the page); the order printed with its technical sheets, each previewed.
TEST_F(HostDemoDay, AClerkAtABrowserMovesAndCopiesAContainerReadsLabelsAndPrintsTheTechnicalSheets) {
  ServedHost h(DemoArgs("browser.script"));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  ASSERT_TRUE(c.ListShows(list, "grdOV", "Descrição", "Pedido China")) << c.Text();
  const std::string china = c.RecordWhere(list, "grdOV", "Descrição", "Pedido China");
  ASSERT_FALSE(china.empty()) << c.Text();
  ASSERT_NO_FATAL_FAILURE(c.Pick(list, "grdOV", china));
  c.Click(list, "B_Altera");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));

  // the container MSKU 765432-1 of invoice KV-500/01 moved to KV-500/02
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  const std::string invoices = Clerk::Win(detail) + " table[data-view=DTVInvoice]";
  ASSERT_FALSE(b.Find(invoices).empty()) << c.Text();
  // the container's row under its invoice, as drawn now
  auto containerRow = [&](int invoice) {
    b.Click(invoices + " > tbody > tr[data-record=\"" + std::to_string(invoice) + "\"] > td.expander");
    EXPECT_TRUE(b.Until("return Array.from(document.querySelectorAll('" + Clerk::Win(detail) +
                        " table[data-view=DTVContainer] tr[data-record]')).some(r => r.textContent.includes('MSKU 765432-1'))"))
        << c.Text();
    const json r = b.Run("const r = Array.from(document.querySelectorAll('" + Clerk::Win(detail) +
                         " table[data-view=DTVContainer] tr[data-record]')).find(r => r.textContent.includes('MSKU 765432-1'));"
                         "return r ? r.dataset.record : null");
    return Clerk::Win(detail) + " table[data-view=DTVContainer] tr[data-record=\"" + (r.is_string() ? r.get<std::string>() : "") +
           "\"] td:nth-child(3)";
  };
  std::string cell = containerRow(0);
  b.Click(cell);
  c.Click(detail, "b_MoverContainer");
  const std::string move = "F_OrdemVendaExportacaoDetalheMoverContainer";
  ASSERT_NO_FATAL_FAILURE(c.Shown(move));
  c.Type(move, "edInvoice", "KV-500/02");
  c.Click(move, "SpeedButton2");
  EXPECT_EQ(c.Box(), "Container movido de invoice com sucesso !") << h.Output();
  ASSERT_NO_FATAL_FAILURE(c.Answer("OK"));
  ASSERT_NO_FATAL_FAILURE(c.Gone(move));
  EXPECT_NE(Sql("SELECT I.NUMERO_INVOICE FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I WHERE I.ID_INVOICE = "
                "C.ID_INVOICE AND C.ID_CONTAINER = 802")
                .find("\n  KV-500/02\n"),
            std::string::npos)
      << h.Output();
  // copied back into KV-500/01 from the container grid's popup menu
  cell = containerRow(1);
  b.Click(cell);
  // the menu is opened on the row once it is the focused one (a later redraw would close it)
  ASSERT_TRUE(b.Until("const d = document.querySelector('" + cell + "'); return !!d && d.parentElement.classList.contains('focused')"))
      << c.Text();
  b.RightClick(cell);
  ASSERT_FALSE(b.Find(".menu button[data-name=CopiarContainer1]").empty()) << c.Text();
  b.Click(".menu button[data-name=CopiarContainer1]");
  const std::string copy = "F_OrdemVendaExportacaoDetalheCopiarContainer";
  ASSERT_NO_FATAL_FAILURE(c.Shown(copy));
  c.Type(copy, "edInvoice", "KV-500/01");
  c.Click(copy, "SpeedButton2");
  EXPECT_EQ(c.Box(), "Cópia efetuada com sucesso !") << h.Output();
  ASSERT_NO_FATAL_FAILURE(c.Answer("OK"));
  ASSERT_NO_FATAL_FAILURE(c.Gone(copy));
  EXPECT_NE(Sql("SELECT 'COPIAS ' || COUNT(*) || '|' || SUM(P.QUANTIDADE) FROM KORVA_VEN.CONTAINER C, "
                "KORVA_VEN.CONTAINER_PRODUTO P WHERE P.ID_CONTAINER = C.ID_CONTAINER AND C.ID_INVOICE = 701 AND "
                "C.NUMERO_CONTAINER = 'MSKU 765432-1'")
                .find("COPIAS 1|8000\n"),
            std::string::npos)
      << h.Output();

  // two boxes read into order 507: the transfer window, then the label reading window, whose
  // message box first says the reader's port is not configured
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabLinhaProducao"));
  c.Click(detail, "btnTransfEtqOV");
  const std::string transfer = "F_OrdemVendaExportacaoTransferenciaEtq", reading = "F_OrdemVendaLeituraEtiquetas",
                    message = "F_ImpressaoEtiquetasMensagem";
  ASSERT_NO_FATAL_FAILURE(c.Shown(transfer));
  c.Type(transfer, "edtOrdemVenda", "507");
  c.Type(transfer, "edtProduto", "1001");
  b.Click(Clerk::At(transfer, "rgCriterio") + " input[data-item=\"3\"]");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(transfer, "rgCriterio") +
                      " input[data-item=\"3\"]').checked"))
      << h.Output();
  c.Click(transfer, "B_Transferencia");
  ASSERT_NO_FATAL_FAILURE(c.Shown(message));
  EXPECT_NE(b.Run("return document.querySelector('" + Clerk::Win(message) + "').textContent").dump().find(
                "configurar a porta do Leitor"),
            std::string::npos)
      << c.Text();
  c.Click(message, "SpeedButton1");
  ASSERT_NO_FATAL_FAILURE(c.Gone(message));
  ASSERT_NO_FATAL_FAILURE(c.Shown(reading));
  b.Click(Clerk::At(reading, "checkManual") + " input");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(reading, "checkManual") + " input').checked"))
      << h.Output();
  bool first = true;
  for (const char* code : {"00010000000001000000", "00010000000003000000"}) {
    ASSERT_TRUE(b.Until("return !document.querySelector('" + Clerk::At(reading, "EdtCodBar") + "').disabled"))
        << c.Text();
    // the first code's Enter crosses a poll: the host answers the poll between the code and
    // its Enter, and that answer reaches the page last
    if (first) {
      b.CrossPoll("press Enter");
      ASSERT_TRUE(b.Polled());
    }
    // the window empties the edit after each code: the page shows it empty, and the next
    // code is typed into it alone
    c.Type(reading, "EdtCodBar", code + browser::kEnter);
    if (first) {
      ASSERT_TRUE(b.Delivered());
      EXPECT_EQ(c.Value(reading, "EdtCodBar"), "");
    }
    EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::At(reading, "EdtCodBar") + "').value === ''"))
        << c.Value(reading, "EdtCodBar");
    first = false;
  }
  EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::At(reading, "Label4") +
                      "').textContent === 'Total de Caixas transferidas: 2'"))
      << c.Text() << h.Output();
  c.Click(reading, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(reading));
  c.Click(transfer, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(transfer));
  const std::string boxes = Sql("SELECT LISTAGG(NUMERO_CAIXA || ':' || ID_ORDEM_VENDA, ' ') WITHIN GROUP (ORDER BY "
                                "ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA BETWEEN 901 AND 904");
  EXPECT_NE(boxes.find("0000000001:507 0000000002:500 0000000003:507 0000000004:500"), std::string::npos) << boxes;

  // the printout and, ticked, the technical sheets of its two products, each in its preview
  c.Click(detail, "B_Imprimir");
  const std::string print = "F_OrdemVendaImpressao", preview = "F_Preview";
  ASSERT_NO_FATAL_FAILURE(c.Shown(print));
  b.Click(Clerk::At(print, "chkImpressaoFichaTecnica") + " input");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(print, "chkImpressaoFichaTecnica") + " input').checked"))
      << h.Output();
  c.Click(print, "B_Visualiza");
  for (int pages : {1, 2}) {
    ASSERT_NO_FATAL_FAILURE(c.Shown(preview));
    const std::string shown = Clerk::At(preview, "ppViewer1") + " img.page";
    ASSERT_TRUE(b.Until("const p = document.querySelectorAll('" + shown + "'); return p.length === " +
                        std::to_string(pages)))
        << c.Text() << h.Output();
    if (pages == 2) {
      const std::string sheets =
          b.Run("return Array.from(document.querySelectorAll('" + shown + "')).map(i => i.alt).join('')").dump();
      EXPECT_NE(sheets.find("FICHA TÉCNICA DE CORTES"), std::string::npos) << sheets;
    }
    // closed by its close box; the sheets' preview follows the printout's under the same name
    b.Click(Clerk::Win(preview) + " .wtitle button");
  }
  ASSERT_NO_FATAL_FAILURE(c.Gone(preview));
  ASSERT_NO_FATAL_FAILURE(c.Shown(print));
  c.Click(print, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(print));
  // leaving: the order's unsaved changes, when the window asks, are not saved (the moves are)
  c.Click(detail, "B_Sair");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.box') || !document.querySelector('" + Clerk::Win(detail) + "')"));
  if (b.Run("return !!document.querySelector('.box')") == true) {
    EXPECT_NE(c.Box().find("Deseja gravar"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(c.Answer("Não"));
  }
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("Exception ["), std::string::npos) << run.out;
  EXPECT_TRUE(run.Has("report ppRelatorio device=Screen pages=2 file=-")) << run.out;
}

}  // namespace
}  // namespace e2e
