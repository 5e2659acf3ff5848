// A clerk at a real browser: Debian's chromium, headless, driven through chromedriver by
// the WebDriver protocol, on the page korva-host --serve shows. What the clerk reads is
// read from the page; what the road leaves is read from the database.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e/browser_clerk.h"
#include "e2e/host_both.h"
#include "e2e/served_host.h"

namespace e2e {
namespace {

using nlohmann::json;
using namespace browser;

// The roads on a database of the embedded engine (HostFolder) or of the test server
// (HostOnBoth); Sql reads the road's database as a script's sql does.
template <class Folder>
class BrowserRoads : public Folder {
 protected:
  std::string Sql(const std::string& query) {
    std::ofstream(this->dir_ / "q.script") << "sql \"" << query << "\"\n";
    return RunHost(this->DbArgs("", false, "q") + this->Library() + " --script " + (this->dir_ / "q.script").string())
        .out;
  }
  void TwoPersonsOneSavesTheOthersListShowsItAfterASearch();
};
class BrowserRoad : public BrowserRoads<HostFolder> {};
class BrowserRoadOnServer : public BrowserRoads<HostOnBoth> {};

// What the roads need besides the orders of kOrderRows: an importer, an agent, a
// slaughter destination for China, a production line, a product; a branch (company 2);
// company 1 distributes the production of its orders (its window shows the companies).
const char* const kRoadRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (2, 'Frigorífico Korva Filial', 'Korva Filial', 'Chapecó', 'SC');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'China Habilitada', 'CN', 'D', 1, 0, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (11, 'P-1', 'Picanha', 20);
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = 1 WHERE CODIGO_EMPRESA = 1;
)";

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

// A clerk's road through the order windows: an order of type ED made from nothing, a box
// answered on the way, saved, found in the list, reopened, its invoice and a container added.
TEST_F(BrowserRoad, AnEdOrderWithItsProductionCompanyItemThenItsInvoiceAndContainer) {
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + kRoadRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));

  // a new order; saving it without a description shows the warning, answered with OK
  c.Click(list, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  c.Click(detail, "B_Grava");
  EXPECT_EQ(c.Box(), "ATENÇÃO: É necessário informar o Descrição da Ordem de Venda.") << h.Output();
  ASSERT_NO_FATAL_FAILURE(c.Answer("OK"));
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  // type ED (the window's own), its market, importer and agent
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('" + Clerk::At(detail, "rdgTipo") +
                  " input')).findIndex(i => i.checked)"),
            0);
  c.Type(detail, "DBEdit1", "Pedido do navegador");
  c.Type(detail, "DBEdit6", "160");
  c.Type(detail, "dbedtDestinoAbate", "2");
  c.Type(detail, "DBEdit4", "100");
  c.Type(detail, "DBEdit12", "7");
  // the production company: company 1 set free in its check-box column
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabLinhaProducao"));
  // a closed tab ends nothing: the same address opened again shows the window as it is
  b.Go("about:blank");
  b.Go(h.Url());
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  EXPECT_TRUE(b.Until("return !!document.querySelector('" + Clerk::Win(detail) + " [data-tab=TabLinhaProducao].active')"));
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Pedido do navegador'").find("\n  0\n"),
            std::string::npos);
  b.Click(Clerk::Win(detail) + " table[data-view=DbtvProducao] > tbody > tr[data-record=\"0\"] > td[data-column$=LIBERADO]");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::Win(detail) +
                      " table[data-view=DbtvProducao] > tbody > tr[data-record=\"0\"] > td[data-column$=LIBERADO]').textContent === '☑'"))
      << h.Output();
  b.Click(Clerk::At(detail, "cxGrdEtiquetas"));
  // an item typed into the new-item row, posted with Enter
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabProdutos"));
  const std::string items = "cxGrid3DBTableView1";
  ASSERT_FALSE(b.Find(Clerk::Win(detail) + " [data-name=cxGrid3] table").empty()) << h.Output();
  const std::string view = b.Run("return document.querySelector('" + Clerk::At(detail, "cxGrid3") + " table').dataset.view");
  ASSERT_NO_FATAL_FAILURE(c.Cell(detail, view, "new", "CODIGO_PRODUTO", "P-1"));
  ASSERT_NO_FATAL_FAILURE(c.Cell(detail, view, "new", "QUANTIDADE", "600"));
  ASSERT_NO_FATAL_FAILURE(c.Cell(detail, view, "new", "VALOR_UNITARIO", "3,5"));
  b.Type(Clerk::At(detail, "cxGrid3"), kEnter);
  ASSERT_TRUE(b.Until("return !!document.querySelector('" + Clerk::At(detail, "cxGrid3") + " tr[data-record=\"0\"]')"))
      << c.Text() << h.Output();
  (void)items;
  c.Click(detail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  // the list shows it; the database holds it, with its production company and its item
  EXPECT_TRUE(c.ListShows(list, "grdOV", "Descrição", "Pedido do navegador")) << c.Text() << h.Output();
  EXPECT_NE(Sql("SELECT TIPO || '|' || PAIS_DESTINO || '|' || ID_DESTINO_ABATE || '|' || CODIGO_CLIENTE || '|' || "
                "CODIGO_AGENTE FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Pedido do navegador'")
                .find("ED|20|2|100|7"),
            std::string::npos)
      << h.Output();
  EXPECT_NE(Sql("SELECT L.CODIGO_EMPRESA || '|' || P.CODIGO_PRODUTO || '|' || I.QUANTIDADE || '|' || I.VALOR_UNITARIO "
                "FROM KORVA_VEN.ORDEM_VENDA O, KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L, KORVA_VEN.ORDEM_VENDA_ITEM I, "
                "KORVA_VEN.PRODUTO P WHERE L.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA "
                "AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND O.DESCRICAO = 'Pedido do navegador'")
                .find("1|P-1|600|3,5"),
            std::string::npos);

  // reopened from the list: its record window shows what was saved
  b.Click(Clerk::At(list, "grdOV") + " tbody tr td");
  const std::string record = c.RecordWhere(list, "grdOV", "Descrição", "Pedido do navegador");
  ASSERT_FALSE(record.empty()) << c.Text();
  ASSERT_NO_FATAL_FAILURE(c.Pick(list, "grdOV", record)) << h.Output();
  c.Click(list, "B_Altera");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  EXPECT_EQ(c.Value(detail, "DBEdit1"), "Pedido do navegador");
  EXPECT_EQ(c.Value(detail, "DBEdit4"), "100");

  // its invoice, in the invoice window
  ASSERT_NO_FATAL_FAILURE(c.Tab(detail, "TabInvoices"));
  b.Click(Clerk::At(detail, "cxGrid1"));
  c.Click(detail, "b_adiciona");
  const std::string invoice = "F_OrdemVendaExportacaoDetalheInvoice";
  ASSERT_NO_FATAL_FAILURE(c.Shown(invoice));
  c.Type(invoice, "DBEdit3", "INV-1");
  c.Type(invoice, "DBEdit2", "Navio Um");
  c.Click(invoice, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(invoice));
  EXPECT_NE(Sql("SELECT I.NUMERO_INVOICE || '|' || I.NOME_NAVIO FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O "
                "WHERE O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA AND O.DESCRICAO = 'Pedido do navegador'")
                .find("INV-1|Navio Um"),
            std::string::npos)
      << h.Output();
  // a container under it: the invoice expanded, the empty level under it entered
  b.Click(Clerk::Win(detail) + " table[data-view=DTVInvoice] > tbody > tr[data-record=\"0\"] > td.expander");
  ASSERT_FALSE(b.Find(Clerk::Win(detail) + " .under[data-under=\"0\"]").empty()) << c.Text() << h.Output();
  b.Click(Clerk::Win(detail) + " .under[data-under=\"0\"]");
  c.Click(detail, "b_adiciona");
  const std::string container = "F_OrdemVendaExportacaoDetalheContainer";
  ASSERT_NO_FATAL_FAILURE(c.Shown(container));
  c.Type(container, "DBEdit1", "CNT-1");
  c.Type(container, "DBEdit3", "L-1");
  c.Click(container, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(container));
  EXPECT_NE(Sql("SELECT C.NUMERO_CONTAINER || '|' || C.LACRE FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I "
                "WHERE I.ID_INVOICE = C.ID_INVOICE AND I.NUMERO_INVOICE = 'INV-1'")
                .find("CNT-1|L-1"),
            std::string::npos)
      << h.Output();
  c.Click(detail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));

  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("Exception ["), std::string::npos) << run.out;
}

// One host, one browser, two roads: the export parameters of the branch; a certificate
// printed from the host's certificate window, its page read on the page.
TEST_F(BrowserRoad, TheExportParametersThenACertificateAndItsPage) {
  std::ifstream printRows(std::string(KORVA_DEMO_DIR) + "/print_rows.sql");
  std::ostringstream printedText;
  printedText << printRows.rdbuf();  // an istreambuf_iterator read trips the release build's null check
  const std::string printed = printedText.str();
  ASSERT_FALSE(printed.empty());
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + kRoadRows + printed));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());

  // the export parameters: the branch gets its row through the parameter window
  const std::string params = "F_ParametroExportacao", paramsDetail = "F_ParametroExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_ParametroExportacao", params));
  c.Click(params, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(c.Shown(paramsDetail));
  c.Type(paramsDetail, "DBEdit1", "2");
  b.Click(Clerk::At(paramsDetail, "DBCheckBox1") + " input");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(paramsDetail, "DBCheckBox1") + " input').checked"))
      << h.Output();
  ASSERT_NO_FATAL_FAILURE(c.Tab(paramsDetail, "TabSheet6"));
  b.Click(Clerk::At(paramsDetail, "DBCheckBox3") + " input");
  ASSERT_TRUE(b.Until("return document.querySelector('" + Clerk::At(paramsDetail, "DBCheckBox3") + " input').checked"))
      << h.Output();
  c.Click(paramsDetail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(paramsDetail));
  c.Click(params, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(params));
  EXPECT_NE(Sql("SELECT UTILIZA_VALOR_BASE_FOB || PERMITE_ALTERAR_VLR_CONTAINER || VALIDA_PRE_PAGTO_FATURAMENTO FROM "
                "KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2")
                .find("\n  111\n"),
            std::string::npos);


  // the certificate window: its fields typed, the order given, the Kelvina edition printed
  const std::string cert = "F_CertificadoInspecao";
  ASSERT_NO_FATAL_FAILURE(c.Open(cert, cert));
  c.Type(cert, "edSerie", "1");
  c.Type(cert, "edGrau1", kSelectAll + "-18");
  b.Type(Clerk::Win(cert) + " .printbar input[name=orders]", "900");
  b.Click(Clerk::Win(cert) + " .printbar button[data-print=ex_impressao_certificado_sanitario_kelvina]");
  ASSERT_FALSE(b.Find(".report .page[data-page=\"1\"]").empty()) << c.Text() << h.Output();
  const std::string page = b.Run("return document.querySelector('.report .page[data-page=\"1\"]').textContent");
  EXPECT_NE(page.find("CORTE BOVINO CONGELADO - CONTRAFILE"), std::string::npos) << page;
  EXPECT_NE(page.find("Mercado São José Ltda"), std::string::npos) << page;
  // the page shows what the host wrote into its out folder; the lots carry the document
  EXPECT_EQ(ReadAll(dir_ / "out" / "certificado-1.txt").substr(0, page.size()), page);
  const std::string lots = Sql("SELECT WM_CONCAT(T.X) FROM (SELECT LOTE || ':' || TIPO_DOCUMENTO X FROM "
                                "KORVA_PCP.LOTE_ENTRADA ORDER BY 1) T");
  EXPECT_NE(lots.find("L2026-0301:C,L2026-0302:C"), std::string::npos) << lots << h.Output();
  // the pages read, their sheet closed; then the window with its close box
  b.Click(".report .wtitle button");
  ASSERT_TRUE(b.Until("return !document.querySelector('.report')"));
  b.Click(Clerk::Win(cert) + " [data-closebox]");
  ASSERT_NO_FATAL_FAILURE(c.Gone(cert));

  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("person: print 900 on ex_impressao_certificado_sanitario_kelvina")) << run.out;
  EXPECT_TRUE(run.Has("host: print ex_impressao_certificado_sanitario_kelvina: returned")) << run.out;
}

// Two more importers for the order window's lookup to offer (one whose name holds markup).
const char* const kLookupImporterRows = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, ENDERECO, NUMERO, CIDADE, ID_PAIS) VALUES (502, 'Importadora Nova', 1, 'Bund', '1', 'Shanghai', 20);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (101, 'Importadora Nova <i>Ltd</i>', 502);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (503, 'Importadora Velha', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (102, 'Importadora Velha', 503);
)";

// The dark pixels of a grey picture in binary PGM form (pdftoppm -gray), and its size.
struct Gray {
  int width = 0, height = 0;
  long dark = 0;
};
Gray ReadPgm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Gray g;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  if (magic != "P5" || maxval != 255) return Gray{};
  std::string pixels(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), '\0');
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  for (char c : pixels) g.dark += static_cast<unsigned char>(c) < 128;
  return g;
}

// One host, one browser: a popup menu on the list's grid, an F3 lookup in the order window
// (a row picked, the code and its name filled in), then the order printout previewed, its
// pages shown as the report drew them, printed by the preview's Ctrl+P and closed by its Esc.
TEST_F(BrowserRoad, APopupMenuAnF3LookupThenTheOrderPrintoutPreviewedPrintedAndClosedByShortCuts) {
  ServedHost h(Args("note \"preparado\"\n", std::string(kOrderRows) + kPrintoutRows + kLookupImporterRows));
  ASSERT_TRUE(h.Serving()) << h.Finish().out;
  Browser b(dir_ / "profile");
  ASSERT_TRUE(b.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk c(b, h);
  ASSERT_NO_FATAL_FAILURE(c.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(c.Open("Ex_F_OrdemVendaExportacao", list));
  ASSERT_TRUE(c.ListShows(list, "grdOV", "Descrição", "Pedido China")) << c.Text();

  // the list's popup menu: the order's row picked, a right click on it, "Altera" chosen
  const std::string china = c.RecordWhere(list, "grdOV", "Descrição", "Pedido China");
  ASSERT_FALSE(china.empty()) << c.Text();
  const std::string row = Clerk::Row(list, "grdOV", china);
  ASSERT_NO_FATAL_FAILURE(c.Pick(list, "grdOV", china));
  b.RightClick(row);
  ASSERT_FALSE(b.Find(".menu button[data-name=Altera1]").empty()) << c.Text();
  EXPECT_EQ(b.Run("return Array.from(document.querySelectorAll('.menu button')).map(b => b.textContent)"),
            json({"NovoIns", "AlteraAlt+Enter", "ExcluiCtrl+Del", "FiltroCtrl+F", "SairAlt+F4"}));
  b.Click(".menu button[data-name=Altera1]");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  EXPECT_EQ(c.Value(detail, "DBEdit1"), "Pedido China");
  EXPECT_TRUE(h.Output().find("person: F_OrdemVendaExportacao: click Altera1") != std::string::npos) << h.Output();

  // F3 in the importer's code: the lookup opens over the order window with the importers; a
  // row picked with a double click; the code and the importer's name fill in
  c.Click(detail, "DBEdit4");
  b.Type(Clerk::At(detail, "DBEdit4"), kF3);
  const std::string lookup = "F_PesquisaGlobal5";
  ASSERT_NO_FATAL_FAILURE(c.Shown(lookup));
  EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::Win(detail) + "').classList.contains('waiting')"));
  ASSERT_TRUE(c.ListShows(lookup, "DBGrid1", "Razão Social", "Importadora Nova <i>Ltd</i>")) << c.Text() << h.Output();
  const json found = c.Column(lookup, "DBGrid1", "Razão Social");
  ASSERT_EQ(found, json({"Shanghai Foods", "Importadora Nova <i>Ltd</i>", "Importadora Velha"}));
  // the row picked first, then double clicked, as a person does
  const std::string nova = Clerk::At(lookup, "DBGrid1") + " tbody tr[data-record=\"1\"] td:nth-child(2)";
  b.Click(nova);
  ASSERT_TRUE(b.Until("const r = document.querySelector('" + Clerk::At(lookup, "DBGrid1") +
                      " tbody tr.focused'); return !!r && r.dataset.record === '1'"))
      << h.Output();
  b.DoubleClick(nova);
  ASSERT_NO_FATAL_FAILURE(c.Gone(lookup));
  EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::At(detail, "DBEdit4") + "').value === '101'"))
      << c.Text() << h.Output();
  EXPECT_TRUE(b.Until("return document.querySelector('" + Clerk::At(detail, "dbtRazaoSocialCliente") +
                      "').textContent === 'Importadora Nova <i>Ltd</i>'"))
      << c.Text();
  EXPECT_EQ(b.Run("return document.querySelectorAll('" + Clerk::Win(detail) + " i').length"), 0);
  c.Click(detail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  EXPECT_NE(Sql("SELECT CODIGO_CLIENTE FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500").find("\n  101\n"),
            std::string::npos);

  // the list read again once the order window closed: the order's importer is the new one
  ASSERT_TRUE(c.ListShows(list, "grdOV", "Cliente", "101")) << c.Text();

  // the order printout previewed from its print window: its pages on the page
  b.Click(row);
  c.Click(list, "B_Altera");
  ASSERT_NO_FATAL_FAILURE(c.Shown(detail));
  EXPECT_EQ(c.Value(detail, "DBEdit1"), "Pedido China");
  EXPECT_EQ(c.Value(detail, "DBEdit4"), "101");
  c.Click(detail, "B_Imprimir");
  const std::string print = "F_OrdemVendaImpressao", preview = "F_Preview";
  ASSERT_NO_FATAL_FAILURE(c.Shown(print));
  c.Click(print, "B_Visualiza");
  ASSERT_NO_FATAL_FAILURE(c.Shown(preview));
  const std::string pages = Clerk::At(preview, "ppViewer1") + " img.page";
  ASSERT_TRUE(b.Until("const p = Array.from(document.querySelectorAll('" + pages +
                      "')); return p.length > 0 && p.every(i => i.complete && i.naturalWidth > 0)"))
      << c.Text() << h.Output();
  // what each page shows: its text, its size, its dark pixels (drawn on a canvas)
  const json shown = b.Run("return Array.from(document.querySelectorAll('" + pages + "')).map(i => {"
                           "const c = document.createElement('canvas'); c.width = i.naturalWidth; c.height = i.naturalHeight;"
                           "const g = c.getContext('2d'); g.drawImage(i, 0, 0);"
                           "const d = g.getImageData(0, 0, c.width, c.height).data; let dark = 0;"
                           "for (let p = 0; p < d.length; p += 4) if (0.299 * d[p] + 0.587 * d[p + 1] + 0.114 * d[p + 2] < 128) dark++;"
                           "return {text: i.alt, width: c.width, height: c.height, dark, current: i.classList.contains('current')}; })");
  const HostRun sofar{0, h.Output()};
  ASSERT_TRUE(sofar.Has("report RB_Relatorio device=Screen pages=1 file=-")) << sofar.out;
  ASSERT_EQ(shown.size(), 1u) << shown.dump();
  // the text the host wrote into its out folder, page by page; the picture the PDF's page
  std::string text;
  for (size_t i = 0; i < shown.size(); ++i)
    text += "-- page " + std::to_string(i + 1) + "/" + std::to_string(shown.size()) + " --\n" +
            shown[i]["text"].get<std::string>();
  EXPECT_EQ(text, ReadAll(dir_ / "out" / "RB_Relatorio.txt"));
  EXPECT_NE(text.find("Importadora Nova <i>Ltd</i>"), std::string::npos) << text << h.Output();
  EXPECT_TRUE(shown[0]["current"].get<bool>());
  const fs::path pgm = dir_ / "pagina";
  ASSERT_EQ(std::system(("pdftoppm -r 144 -gray -f 1 -l 1 -singlefile " + (dir_ / "out" / "RB_Relatorio.pdf").string() +
                         " " + pgm.string())
                            .c_str()),
            0);
  const Gray paper = ReadPgm(pgm.string() + ".pgm");
  EXPECT_NEAR(shown[0]["width"].get<int>(), paper.width, 1);
  EXPECT_NEAR(shown[0]["height"].get<int>(), paper.height, 1);
  ASSERT_GT(paper.dark, 1000);
  EXPECT_NEAR(static_cast<double>(shown[0]["dark"].get<long>()), static_cast<double>(paper.dark), paper.dark * 0.15)
      << "the page's picture and the PDF's page differ";
  // the pictures come only to the page's own requests, for pages the viewer holds
  EXPECT_EQ(h.Get("/api/page?window=F_Preview&control=ppViewer1&page=1", {{"Origin", h.Origin()}})->status, 403);
  for (const char* bad : {"window=F_Preview&control=ppViewer1&page=2", "window=F_Preview&control=ppViewer1&page=01",
                          "window=F_Preview&control=NumEdit1&page=1", "window=../out&control=ppViewer1&page=1",
                          "window=F_Preview&page=1"}) {
    const auto r = h.Get(std::string("/api/page?") + bad, h.PageHeaders());
    ASSERT_TRUE(r) << bad;
    EXPECT_NE(r->status, 200) << bad;
    EXPECT_TRUE(ServedHost::Json(r).contains("error")) << bad << ": " << r->body;
  }
  const auto png = h.Get("/api/page?window=F_Preview&control=ppViewer1&page=1", h.PageHeaders());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(png->body.substr(1, 3), "PNG");

  // Ctrl+P, the preview's short cut, prints it (the print dialog answered); Esc closes it
  b.Type(Clerk::At(preview, "NumEdit1"), kCtrlP);
  EXPECT_NE(c.Box(), "(no box)") << c.Text() << h.Output();
  ASSERT_NO_FATAL_FAILURE(c.Answer("OK"));
  for (int i = 0; i < 100 && !fs::exists(dir_ / "out" / "printer" / "RB_Relatorio-1.pdf"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(dir_ / "out" / "printer" / "RB_Relatorio-1.pdf")) << h.Output();
  EXPECT_TRUE(h.Output().find("person: F_Preview: press Ctrl+P") != std::string::npos) << h.Output();
  b.Type(Clerk::At(preview, "NumEdit1"), kEsc);
  ASSERT_NO_FATAL_FAILURE(c.Gone(preview));
  ASSERT_NO_FATAL_FAILURE(c.Shown(print));
  c.Click(print, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(print));
  c.Click(detail, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(detail));
  c.Click(list, "B_Sair");
  ASSERT_NO_FATAL_FAILURE(c.Gone(list));
  b.Click("#logout");
  ASSERT_TRUE(b.Until("return !!document.querySelector('.closed')"));
  const HostRun run = h.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("person: F_Preview: press Esc")) << run.out;
  EXPECT_EQ(run.out.find("Exception ["), std::string::npos) << run.out;
}

// Two persons, each with a host of their own and a page of their own, on one database: one
// saves an order, the other's list shows it after a search.
template <class Folder>
void BrowserRoads<Folder>::TwoPersonsOneSavesTheOthersListShowsItAfterASearch() {
  const auto Args = [this](const std::string& script, const std::string& rows, bool fresh = true,
                           const std::string& name = "test") { return this->Args(script, rows, fresh, name); };
  ServedHost first(Args("note \"preparado\"\n", kOrderRows));
  ASSERT_TRUE(first.Serving()) << first.Finish().out;
  ServedHost second(Args("note \"segunda pessoa\"\n", "", false, "b"));
  ASSERT_TRUE(second.Serving()) << second.Finish().out;
  ASSERT_NE(first.Port(), second.Port());
  ASSERT_NE(first.Token(), second.Token());
  Browser ba(this->dir_ / "profile-a"), bb(this->dir_ / "profile-b");
  ASSERT_TRUE(ba.Open() && bb.Open()) << "chromedriver and chromium (scripts/setup) did not start";
  Clerk a(ba, first), o(bb, second);
  ASSERT_NO_FATAL_FAILURE(a.LogIn());
  ASSERT_NO_FATAL_FAILURE(o.LogIn());
  const std::string list = "F_OrdemVendaExportacao", detail = "F_OrdemVendaExportacaoDetalhe";
  ASSERT_NO_FATAL_FAILURE(a.Open("Ex_F_OrdemVendaExportacao", list));
  ASSERT_NO_FATAL_FAILURE(o.Open("Ex_F_OrdemVendaExportacao", list));
  EXPECT_EQ(o.Column(list, "grdOV", "Descrição"), json({"Pedido Japão", "Pedido China"}));

  a.Click(list, "B_Novo");
  ASSERT_NO_FATAL_FAILURE(a.Shown(detail));
  ba.Click(Clerk::At(detail, "rdgTipo") + " input[data-item='1']");
  ASSERT_TRUE(ba.Until("return document.querySelector('" + Clerk::At(detail, "rdgTipo") + " input[data-item=\"1\"]').checked"));
  a.Type(detail, "DBEdit1", "Ordem da primeira pessoa");
  a.Type(detail, "DBEdit6", "160");
  a.Click(detail, "B_Grava");
  ASSERT_NO_FATAL_FAILURE(a.Gone(detail));
  EXPECT_TRUE(a.ListShows(list, "grdOV", "Descrição", "Ordem da primeira pessoa"));
  EXPECT_NE(Sql("SELECT COUNT(*) N FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Ordem da primeira pessoa'").find("\n  1\n"),
            std::string::npos);

  // the other's list still shows what it read; its search reads the database again
  EXPECT_EQ(o.Column(list, "grdOV", "Descrição"), json({"Pedido Japão", "Pedido China"}));
  o.Click(list, "B_Localiza");
  EXPECT_TRUE(o.ListShows(list, "grdOV", "Descrição", "Ordem da primeira pessoa")) << o.Text() << second.Output();

  for (Clerk* c : {&a, &o}) c->Click(list, "B_Sair");
  ba.Click("#logout");
  bb.Click("#logout");
  EXPECT_EQ(first.Finish().code, 0);
  const HostRun run = second.Finish();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(run.Has("person: F_OrdemVendaExportacao: click B_Localiza")) << run.out;
}

TEST_F(BrowserRoad, TwoPersonsOnOneDatabaseOneSavesTheOthersListShowsItAfterASearch) {
  TwoPersonsOneSavesTheOthersListShowsItAfterASearch();
}

// The same two persons on a database of the server back end: each host its own connection.
TEST_P(BrowserRoadOnServer, TwoPersonsOnTheServerDatabaseOneSavesTheOthersListShowsItAfterASearch) {
  TwoPersonsOneSavesTheOthersListShowsItAfterASearch();
}
INSTANTIATE_TEST_SUITE_P(Server, BrowserRoadOnServer, ::testing::Values(Backend::Postgres), BackendName);

}  // namespace
}  // namespace e2e
