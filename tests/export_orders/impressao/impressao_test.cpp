// The order printout from the detail window's "&Imprimir" through the print dialog: the
// query's rules, the layout the configuration picks, preview and print, the technical
// sheets after the printout, the pages of both layouts, and what the print writes.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/detalhe/OrdemVendaDetalheRelatorio.h"
#include "export_orders/impressao/U_OrdemVendaImpressao.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Preview.h"
#include "platform/report/ppreport.h"
#include "tests/export_orders/detail/detalhe_fixture.h"
#include "tests/report_fit_check.h"

namespace {

namespace fs = std::filesystem;

// Order 500 carries nearly everything the printout reads. The values are picked for the rules:
// three spellings of Brazil, a blank street number for entity 501, line breaks inside
// OBSERVACAO_CONDICAO and ENDERECO_CLIENTE, and quantities 600.005 + 400 = 1000.005, whose 30 %
// advance is 300.0015 before rounding. A changed value here also changes the column cases and the
// expected page files.
const char* const kImpressao = R"(
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 105, 'Brasil');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (2, 106, 'BRASIL');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (3, 107, 'Brazil');
UPDATE KORVA_FIS.EMPRESA SET ENDERECO = 'Rua das Indústrias', NUMERO = '100', CIDADE = 'Chapecó',
       CNPJ = '12.345.678/0001-90', ID_PAIS = 1 WHERE CODIGO_EMPRESA = 1;
UPDATE KORVA_VEN.ENTIDADE SET ENDERECO = 'Nanjing Road', NUMERO = '88', BAIRRO = 'Huangpu', CIDADE = 'Shanghai',
       ID_PAIS = 20, E_MAIL = 'buy@importadora.cn', FONE = '+86 21 5555' WHERE ID_ENTIDADE = 500;
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, ENDERECO, NUMERO, BAIRRO, CIDADE, ID_PAIS, E_MAIL, FONE)
  VALUES (501, 'Consignatário', 1, 'Harbour Street', ' ', 'Port Area', 'Tianjin', 20, 'cs@tianjin.cn', '+86 22 1111');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, ENDERECO, NUMERO, BAIRRO, CIDADE, ID_PAIS, E_MAIL, FONE)
  VALUES (502, 'Notificado', 1, 'Avenida Paulista', '1000', 'Bela Vista', 'São Paulo', 2, 'nt@aviso.com', '+55 11 3333');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA, ENDERECO, NUMERO, BAIRRO, CIDADE, ID_PAIS, FONE)
  VALUES (503, 'Trader', 1, 'Orchard Road', '5', 'Centre', 'Singapore', 3, '+65 6000');
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (101, 'Tianjin Cold Store', 501);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (102, 'Aviso Comercial', 502);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Asia Meat Trading', 503, 1);
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO) VALUES (5, 'Shanghai');
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (1, 'CFR', 'CFR Shanghai');
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_FORMA_PAGAMENTO, DESCRICAO, PERCENTUAL_ADIANTAMENTO)
  VALUES (1, 'A30', '30% advance, balance against documents', 30);
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, NOME) VALUES ('ANA', 'Ana Souza');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_EXPORTACAO, DESCRICAO_MINISTERIO)
  VALUES (11, '300', 'PICANHA', 'Frozen beef rump cap', 'Picanha congelada');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_EXPORTACAO, DESCRICAO_MINISTERIO)
  VALUES (12, '100', 'CONTRAFILE', 'Frozen beef striploin', 'Contrafilé congelado');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO)
  VALUES (1, 500, 11, 'P', 600.005, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO)
  VALUES (2, 500, 12, 'P', 400, 1);
UPDATE KORVA_VEN.ORDEM_VENDA SET NUMERO_REFERENCIA_CLIENTE = 'PO-77', NUMERO_REFERENCIA_FRIGORIFICO = 'KV-500',
       CODIGO_CONSIGNATARIO = 101, CODIGO_NOTIFICADO = 102, CODIGO_AGENTE = 7, PORTO_DESTINO = 5, ID_INCOTERMS = 1,
       ID_FORMA_PAGAMENTO_EXPORTACAO = 1, ENDERECO_CLIENTE = 'Room 5, Tower A' || CHR(10) || 'Pudong, Shanghai',
       MARCA = 'korva', VALIDITY = '24 months', TEMPERATURE = '-18 C', PACKING = 'Cartons of 20 kg',
       INSURANCE = 'By the buyer', OBSERVACAO_CONDICAO = 'Pallets' || CHR(13) || CHR(10) || ' wrapped' || CHR(10) || '.',
       EXIGENCIA = 1, REQUER_INSPECAO = 1, INSPETOR = 'SGS', LICENCA_IMPORTACAO = 'LI-9', OUTRAS_INSTRUCOES = 'None',
       OBSERVACAO_EXIGENCIA = 'Halal certificate', BANCO_BRASIL = 'Banco do Brasil, agência 1234',
       BANCO_EXTERIOR = 'HSBC New York', USUARIO_CRIACAO = 'ANA', SHIP_ANO_INICIO = 2026, SHIP_SEMANA_INICIO = 10,
       SHIP_ANO_FINAL = 2026, SHIP_SEMANA_FINAL = 12
 WHERE ID_ORDEM_VENDA = 500;
)";

// A plain one-colour PNG, 4 pixels wide and 3 high (the 8 is bits per sample). That size is what
// the page log later shows as "picture 4x3". The string is built with the explicit length because
// PNG data contains zero bytes; the buffer and the pixbuf are both released here.
std::string Figura() {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 3);
  gdk_pixbuf_fill(p, 0x336699ff);
  gchar* buf = nullptr;
  gsize n = 0;
  gdk_pixbuf_save_to_buffer(p, &buf, &n, "png", nullptr, nullptr);
  std::string s(buf, n);
  g_free(buf);
  g_object_unref(p);
  return s;
}

// Reads the bytes without newline translation, so the comparison is exact. A file that cannot be
// opened gives an empty string, which makes the comparison fail rather than throw.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The "--" line closes each page, so a band that moves from one page to the next changes the log
// even when its own text stays the same.
std::string Log(const std::vector<TQRPreparedPage>& paginas) {
  std::string log;
  for (const TQRPreparedPage& p : paginas) log += ReportPageLog(p) + "--\n";
  return log;
}

class Impressao : public DetalheOrdem {
 protected:
  // The base fixture goes first because the script updates rows that must already exist, such as
  // order 500 and company 1.
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kImpressao);
    ClearPrintJobs();
    // Any error window is recorded and closed during the whole test. Unless the test has announced
    // it through esperaErro, it also counts as a failure, so an unexpected database error shows
    // its technical message. Passing this as the owner lets TearDown remove the script.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [this](TUser& e) {
          erro = F_Erro->MensagemTecnica();
          if (!esperaErro) ADD_FAILURE() << erro;
          e.Click("SpeedButton1");
        },
        this);
  }
  // The scripts capture this, so they are forgotten before the base fixture is taken down; none
  // may outlive the test object.
  void TearDown() override {
    ScriptedUser().ForgetScriptsOf(this);
    ClearPrintJobs();
    DetalheOrdem::TearDown();
  }
  // A null pointer writes SQL NULL, anything else goes between quotes as it stands, so valor must
  // not contain a quote. There is no WHERE: every configuration row gets the value.
  void Layout(const char* valor) {
    Sql(std::string("UPDATE KORVA.CONFIG_KORVA SET LAYOUT_ORDEM_VENDA = ") +
        (valor ? std::string("'") + valor + "'" : "NULL") + ";");
  }
  // The print dialog of the order, opened from the detail window; the script acts in it.
  void NoDialogo(int idOrdem, const std::function<void(TUser&)>& script) {
    // The scripts are nested because each click that opens a modal window returns only after that
    // window closes. The dialog's script must therefore be registered before B_Imprimir is
    // clicked. A failed ASSERT inside script leaves only that lambda, so B_Sair is still clicked
    // and the dialog does not stay open.
    AbreLista();
    Altera(idOrdem, [&](TUser& u) {
      ScriptedUser().OnShowModal("F_OrdemVendaImpressao", [&](TUser& d) {
        EXPECT_EQ(d.Form()->Caption(), "Impressão Ordem Venda Exportação");
        script(d);
        d.Click("B_Sair");
      });
      u.Click("B_Imprimir");
      // The global pointer must be null again once the click returns, which shows that the dialog
      // was released. This is checked for every test that comes through here, including the one
      // with a database error.
      EXPECT_EQ(F_OrdemVendaImpressao, nullptr);
      u.Click("B_Sair");
    });
  }
  // Every preview shown: the report's name and its pages as text.
  void GuardaPrevias() {
    // Registered for every preview because one click can show two: the order and then the
    // technical sheets. The name and the text are pushed together, so the same index in previas
    // and textos belongs to the same preview.
    ScriptedUser().OnEveryShowModal(
        "F_Preview",
        [this](TUser& u) {
          auto* p = dynamic_cast<TF_Preview*>(u.Form());
          ASSERT_NE(p, nullptr);
          ASSERT_NE(p->ppViewer1->Report, nullptr);
          // The ownership check is for the order's own reports. The technical sheets, ppRelatorio,
          // are left out of it.
          if (p->ppViewer1->Report->Name() != "ppRelatorio") {
            EXPECT_EQ(p->Owner(), F_OrdemVendaImpressao);
          }
          previas.push_back(p->ppViewer1->Report->Name());
          textos.push_back(p->ppViewer1->Report->PagesText());
          u.Press("Esc");
        },
        this);
  }
  // Q_Relatorio of the detail window for an order, opened as the dialog opens it.
  TQuery* Relatorio(int idOrdem) {
    // Closing and reopening makes the query run again, so it sees what Sql has just changed. The
    // same query object is returned each time: a later call replaces the rows behind a pointer
    // obtained earlier. The detail window must exist, hence AbreLista first in the test.
    TQuery* q = detalhe->relatorio.Q_Relatorio;
    q->Close();
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(Variant(idOrdem));
    q->Open();
    return q;
  }
  // Tests that click more than once clear previas but not textos, so the two indexes match only up
  // to the first clear.
  std::vector<std::string> previas, textos;
  // Holds the last technical message only; a second error window overwrites the first.
  std::string erro;
  // Set it before the step that fails. It only silences the failure: the window is still closed
  // and its message still kept in erro.
  bool esperaErro = false;
};

// The query's rules, each case a change of the fixture order and the columns it shows.
TEST_F(Impressao, ConsultaUmaLinhaPorItemComAsRegrasDasColunas) {
  AbreLista();
  TQuery* q = Relatorio(500);
  EXPECT_EQ(q->RecordCount(), 2);
  // The first row is item 1 with product code 300, although item 2 has the lower code 100, so the
  // rows do not come sorted by product code.
  EXPECT_EQ(q->FieldByName("CODIGO_PRODUTO")->AsString(), "300");
  // The advance is taken on the whole order and repeated on the item's row, while VALOR_TOTAL
  // below is the item's own 600.005 * 1. Here 1000.005 * 30 / 100 = 300.0015, which becomes
  // 300.00.
  EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_ADIANTAMENTO")->AsFloat(), 300.0);  // 1000.005 * 30 %, rounded
  EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 600.005);
  // The database user of the session, expected as the seller's name when the order has no creating
  // user.
  const std::string usuario = Valor("SELECT USER FROM DUAL");
  // mudanca is the SET part of an update of order 500, and empty means the order is read as it
  // stands.
  struct Caso {
    const char* mudanca;
    const char* coluna;
    std::string esperado;
  };
  // The changes add up, since nothing is undone between cases. The cases without a change must
  // therefore stay first, and a new case must not rely on a column that an earlier one has
  // altered. In the country cases 'Brasil' and 'BRASIL' both become BRAZIL, while 'Brazil' and
  // 'China' pass through as stored.
  const Caso casos[] = {
      {"", "REFERENCE", "PO-77"},
      {"", "NUMBER_CONTRACT", "Contract Nº: KV-500"},
      {"", "EMPRESA_ENDERECO_SIMPLIFICADO", "Rua das Indústrias, 100"},
      {"", "EMPRESA_PAIS", "BRAZIL"},
      {"", "ORIGIN", "Chapecó - BRAZIL"},
      {"", "EMPRESA_CNPJ", "12.345.678/0001-90"},
      {"", "BRAND", "Korva"},
      {"", "MARCA", "KORVA"},
      {"", "IMPORTER_NOME", "Importadora Ativa"},
      {"", "IMPORTER_ENDERECO", "Nanjing Road,88"},
      {"", "CONSIGNEE_ENDERECO", "Harbour Street"},  // a blank number adds nothing
      {"", "NOTIFY_PAIS", "BRAZIL"},                 // "BRASIL"
      {"", "TRADER_PAIS", "Brazil"},                 // as stored
      {"", "TRADER_NOME", "Asia Meat Trading"},
      {"", "SALES_NOME", "Ana Souza"},
      {"", "OBSERVACAO_CONDICAO", "Pallets wrapped."},
      {"", "SHIP_SEMANA_INICIO", "Week 10"},
      {"", "SHIP_SEMANA_FINAL", "Week 12"},
      {"", "EXIGENCIA", "YES"},
      {"", "FREIGHT_CONDITIONS", "CFR Shanghai"},
      {"", "DESCRICAO_PRODUTO", "Frozen beef rump cap"},
      {"", "BANCO_EXTERIOR_OV", "HSBC New York"},
      {"EXIGENCIA = 0", "EXIGENCIA", "NO"},
      {"PAIS_DESTINO = 1", "DESTIANTION_COUNTRY", "BRAZIL"},
      {"PAIS_DESTINO = 2", "DESTIANTION_COUNTRY", "BRAZIL"},
      {"PAIS_DESTINO = 3", "DESTIANTION_COUNTRY", "Brazil"},
      {"PAIS_DESTINO = 20", "DESTIANTION_COUNTRY", "China"},
      {"USUARIO_CRIACAO = 'ZE'", "SALES_NOME", "ZE"},
      {"USUARIO_CRIACAO = NULL", "SALES_NOME", usuario},
      {"ID_FORMA_PAGAMENTO_EXPORTACAO = NULL", "VALOR_ADIANTAMENTO", ""},
  };
  for (const Caso& c : casos) {
    // Tests the first character, so an empty string skips the update.
    if (*c.mudanca)
      Sql(std::string("UPDATE KORVA_VEN.ORDEM_VENDA SET ") + c.mudanca + " WHERE ID_ORDEM_VENDA = 500;");
    // The query is run anew for each case, and the message names the change and the column, since
    // all cases share this line.
    EXPECT_EQ(Relatorio(500)->FieldByName(c.coluna)->AsString(), c.esperado) << c.mudanca << " " << c.coluna;
  }
  // Destination and port texts follow the same rule.
  Sql("UPDATE KORVA_PEC.DESTINO_ABATE SET DESCRICAO = 'brasil' WHERE ID_DESTINO_ABATE = 1;\n"
      "UPDATE KORVA_VEN.PORTO SET DESCRICAO = 'Brasil' WHERE SEQUENCIAL_PORTO = 5;");
  EXPECT_EQ(Relatorio(500)->FieldByName("DESTINATION")->AsString(), "BRAZIL");
  EXPECT_EQ(Relatorio(500)->FieldByName("DESCRICAO_PORTO")->AsString(), "BRAZIL");
  // Without items, no rows; the key is bound, so text typed anywhere never reaches it.
  EXPECT_EQ(Relatorio(504)->RecordCount(), 0);
}

// The layout by the configuration, read at every click; preview in a window owned by the
// dialog, print to the printer without one.
TEST_F(Impressao, LayoutDaConfiguracaoEmPreviaEImpressao) {
  GuardaPrevias();
  struct Caso {
    const char* valor;
    const char* relatorio;
  };
  // All cases run inside one open dialog. A layout read once when the dialog opens would pass the
  // first case and fail the second.
  NoDialogo(500, [&](TUser& d) {
    // Only a capital A selects RB_Relatorio. B, null, the empty string and a lowercase a all lead
    // to ppRep_LayoutB, which is thus the default.
    for (const Caso& c :
         {Caso{"A", "RB_Relatorio"}, Caso{"B", "ppRep_LayoutB"}, Caso{nullptr, "ppRep_LayoutB"},
          Caso{"", "ppRep_LayoutB"}, Caso{"a", "ppRep_LayoutB"}}) {
      Layout(c.valor);
      previas.clear();
      d.Click("B_Visualiza");
      EXPECT_EQ(previas, std::vector<std::string>{c.relatorio}) << (c.valor ? c.valor : "null");
      EXPECT_TRUE(PrintJobs().empty());
    }
    EXPECT_EQ(detalhe->relatorio.RB_Relatorio->DeviceType, "Screen");
    Layout("A");
    // The answer is queued before the click, because the printer dialog appears while the click is
    // still running.
    ScriptedUser().AnswerPrintDialog(true);
    d.Click("B_Imprime");
    ASSERT_EQ(PrintJobs().size(), 1u);
    EXPECT_EQ(PrintJobs()[0].Report, "RB_Relatorio");
    EXPECT_EQ(PrintJobs()[0].Device, "Printer");
    // The one entry left is from the loop's last preview; a second would mean that printing had
    // also opened a preview window.
    EXPECT_EQ(previas.size(), 1u);  // no preview for the print
    auto* dialogo = dynamic_cast<TF_OrdemVendaImpressao*>(d.Form());
    ASSERT_NE(dialogo, nullptr);
    // The print button must be usable again after the job, so the user can print a second time
    // from the same dialog.
    EXPECT_TRUE(dialogo->B_Imprime->Enabled());
  });
  EXPECT_EQ(detalhe->relatorio.RB_Relatorio->PrinterSetup.PaperName, "A4");
  EXPECT_EQ(detalhe->relatorio.ppRep_LayoutB->PrinterSetup.PaperName, "Letter");
}

// With the box ticked: the printout, then the export-layout sheet of every product, each
// once, and the item query at its end; the same by the printer.
TEST_F(Impressao, FichasTecnicasDeTodosOsProdutosDepoisDaOrdem) {
  GuardaPrevias();
  // The third item repeats product 11, giving three items but two products. Without it the test
  // could not tell one sheet per product from one sheet per item.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
      "TIPO_UNIDADE, "
      "QUANTIDADE, VALOR_UNITARIO) VALUES (3, 500, 11, 'P', 5, 2);");
  NoDialogo(500, [&](TUser& d) {
    EXPECT_EQ(d.Value("chkImpressaoFichaTecnica"), "[ ]");
    d.Click("chkImpressaoFichaTecnica");
    d.Click("B_Visualiza");
    // The order comes first and the sheets second. The layout is B here because the test sets no
    // configuration of its own.
    ASSERT_EQ(previas, (std::vector<std::string>{"ppRep_LayoutB", "ppRelatorio"}));
    const std::string& fichas = textos[1];
    for (const char* p : {"Código Produto:          100", "Código Produto:          300"}) {
      // The second search starts just after the first hit, so it finds a repeated sheet of the
      // same product and the test fails on it.
      const size_t em = fichas.find(p);
      EXPECT_NE(em, std::string::npos) << p << "\n" << fichas;
      EXPECT_EQ(fichas.find(p, em + 1), std::string::npos) << p;  // once
    }
    EXPECT_EQ(fichas.find("Descrição de Tipo:"), std::string::npos);
    EXPECT_EQ(fichas.find("INFORMAÇÃO NUTRICIONAL"), std::string::npos);  // the export layout
    EXPECT_TRUE(detalhe->itens.Q_Produto->Eof());
    // Three keys are stored, one per item with the repeated product included, yet each product
    // appears once in the sheets. The repetition therefore disappears after this list is filled,
    // not before.
    EXPECT_EQ(ValorDaSessao("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "3");

    previas.clear();
    // Two answers, because the order and the sheets are separate print jobs and each asks for the
    // printer.
    ScriptedUser().AnswerPrintDialog(true);
    ScriptedUser().AnswerPrintDialog(true);
    d.Click("B_Imprime");
    EXPECT_TRUE(previas.empty());
    ASSERT_EQ(PrintJobs().size(), 2u);
    EXPECT_EQ(PrintJobs()[0].Report, "ppRep_LayoutB");
    EXPECT_EQ(PrintJobs()[1].Report, "ppRelatorio");
    // Two products, two pages: the repeated item adds no third page.
    EXPECT_EQ(PrintJobs()[1].Pages, 2);
  });
}

// An order without items: the printout without product lines, then the sheet window's own
// warning; every window released.
TEST_F(Impressao, OrdemSemItensMostraOAvisoDaFicha) {
  GuardaPrevias();
  Layout("A");
  NoDialogo(504, [&](TUser& d) {
    d.Click("chkImpressaoFichaTecnica");
    // The warning is a modal box, so its answer has to be waiting before the click that raises it.
    ScriptedUser().Answer("Atenção! É necessário informar um produto. Por favor verifique!", mrOk);
    d.Click("B_Visualiza");
    // Only the order was previewed; the sheets stop at the warning and show no empty preview.
    ASSERT_EQ(previas, std::vector<std::string>{"RB_Relatorio"});
    EXPECT_EQ(textos[0].find("Frozen"), std::string::npos);
    EXPECT_NE(textos[0].find("INCLUDED PRODUCTS"), std::string::npos) << textos[0];
    // The product heading is still printed, but no detail band, so the missing lines are really
    // absent and not just blank.
    EXPECT_EQ(detalhe->relatorio.RB_Relatorio->PageLog(1).find("band ppDetailBand"), std::string::npos);
  });
  // The list is compared whole, so a second box or a different caption would also fail.
  EXPECT_EQ(Caixas(),
            std::vector<std::string>{
                "MessageDlg|Advertência|Atenção! É necessário informar um produto. Por favor verifique!"});
  EXPECT_FALSE(ErroMostrado());
}

// The pages of both layouts for the fixture order: a buyer with a free-text address beside
// a consignee without one, the sums, the advance and the conditions; layout A with the
// company's logo, layout B without.
TEST_F(Impressao, PaginasDosDoisLayouts) {
  const std::string figura = Figura();
  // The picture is bound as a parameter because its binary content cannot be written into the SQL
  // text.
  auto st = db->Sess().Prepare("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1");
  st->Bind("L", Variant(figura));
  st->Execute();
  // A fixed time keeps the pages equal to the stored files on any day. It is global, so it is put
  // back at the end of the test.
  SetReportClock([] { return EncodeDateTime(2026, 12, 16, 10, 30, 0, 0); });
  NoDialogo(500, [&](TUser& d) {
    struct Caso {
      const char* valor;
      const char* nome;
    };
    for (const Caso& c : {Caso{"A", "layout_a"}, Caso{"B", "layout_b"}}) {
      // Layout A has to run first, since this pass removes the logo and nothing restores it.
      if (std::string(c.valor) == "B") Sql("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL;");
      Layout(c.valor);
      // Drops the job of the previous pass, so that index 0 is the layout being checked.
      ClearPrintJobs();
      ScriptedUser().AnswerPrintDialog(true);
      d.Click("B_Imprime");
      ASSERT_EQ(PrintJobs().size(), 1u) << c.nome;
      const std::string log = Log(PrintJobs()[0].PageList);
      // No box cuts its text.
      EXPECT_EQ(report_fit::CutTexts(PrintJobs()[0].PageList), std::vector<std::string>{}) << c.nome;
      const std::string texto = ReportPagesText(PrintJobs()[0].PageList);
      // Each layout is compared twice: the log covers the bands and pictures, the text covers what
      // can be read on the page.
      for (auto [ext, obtido] : {std::pair{".log", log}, std::pair{".txt", texto}}) {
        const fs::path esperado = fs::path(KORVA_TEST_SOURCE_DIR) / "expected" / (std::string(c.nome) + ext);
        // With this variable set the expected files are rewritten from the current output and not
        // compared. The continue skips only that comparison; the checks on the text below still
        // run.
        if (getenv("KORVA_UPDATE_EXPECTED")) {
          std::ofstream(esperado, std::ios::binary) << obtido;
          continue;
        }
        EXPECT_EQ(obtido, Le(esperado)) << esperado;
      }
      // The buyer's memo in place of its structured block; the consignee keeps its own.
      EXPECT_NE(texto.find("Pudong, Shanghai"), std::string::npos) << texto;
      EXPECT_EQ(texto.find("Nanjing Road"), std::string::npos) << texto;
      EXPECT_NE(texto.find("Harbour Street"), std::string::npos);
      EXPECT_NE(texto.find("Importadora Ativa"), std::string::npos);
      // The sums as printed, with a decimal comma: the advance 300,00 and the total quantity
      // 600,005 + 400 = 1.000,005.
      EXPECT_NE(texto.find("300,00"), std::string::npos);
      EXPECT_NE(texto.find("1.000,005"), std::string::npos);
      EXPECT_NE(texto.find("Pallets wrapped."), std::string::npos);
      const bool comLogo = std::string(c.valor) == "A";
      // Both directions are checked: the picture must be on layout A's pages and must be missing
      // from layout B's.
      EXPECT_EQ(log.find("picture 4x3") != std::string::npos, comLogo) << log;
    }
  });
  SetReportClock(nullptr);
}

// "&Imprimir" saves the row as the window's save does: a new order is written once and
// saved again without a second insert; a change typed after the print follows the
// closing question, the printed one stays.
TEST_F(Impressao, ImprimirGravaAOrdemUmaVez) {
  AbreLista();
  ScriptedUser().AnswerPrintDialog(true);
  // Registered before B_Novo is clicked further down, which is what opens this window.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    u.Type("DBEdit1", "Nova impressa");
    u.Choose("rdgTipo", "Exportação Indireta (Estoque)");
    u.Type("DBEdit6", "160");
    u.Focus("DBEdit1");
    ScriptedUser().OnShowModal("F_OrdemVendaImpressao", [&](TUser& d) {
      // Counted while the print dialog is open: the new order is already stored before anything is
      // printed.
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Nova impressa'"), "1");
      d.Click("B_Imprime");
      d.Click("B_Sair");
    });
    u.Click("B_Imprimir");
    // The row is back in edit and no longer in insert, so the next save updates it. No transaction
    // may be left open while the user goes on typing.
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    u.Type("DBEdit1", "Nova gravada");
    u.Click("B_Grava");
    EXPECT_NE(u.Form()->ModalResult(), mrNone);
  });
  TUser(lista).Click("B_Novo");
  EXPECT_FALSE(ErroMostrado()) << erro;
  // One row for 'Nova%' shows there was no second insert, and the next line shows that this row
  // carries the later name.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO LIKE 'Nova%'"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE DESCRICAO = 'Nova gravada'"), "1");
  ASSERT_EQ(PrintJobs().size(), 1u);

  // The refusal runs first, so the stored text is still 'Impressa' when the second round repeats
  // the steps and accepts.
  for (int resposta : {mrNo, mrYes}) {
    Altera(500, [&](TUser& u) {
      u.Type("DBEdit1", "Impressa");
      // This script closes the dialog without printing. The row is saved all the same, so it is
      // the click on B_Imprimir that saves, not the print.
      ScriptedUser().OnShowModal("F_OrdemVendaImpressao", [&](TUser& d) { d.Click("B_Sair"); });
      u.Click("B_Imprimir");
      EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Impressa");
      u.Type("DBEdit1", "Depois");
      ScriptedUser().Answer("Dados alterados", resposta);
      u.Click("B_Sair");
    });
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"),
              resposta == mrYes ? "Depois" : "Impressa");
    // The list must show what the database holds, so the refused text may not linger in its
    // dataset either.
    ASSERT_TRUE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(500)));
    EXPECT_EQ(lista->MainTable->FieldByName("DESCRICAO")->AsString(),
              resposta == mrYes ? "Depois" : "Impressa");
  }
}

// A refused validation opens nothing and keeps the typing; a database error of the query
// reaches the error window and the dialog is released.
TEST_F(Impressao, ValidacaoRecusadaEErroDoBanco) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    // The field is emptied directly in the dataset, which leaves the required description null for
    // the validation to refuse.
    u.Do([] { F_OrdemVendaExportacao->MainTable->FieldByName("DESCRICAO")->Clear(); });
    ScriptedUser().Answer("informar o Descrição", mrOk);
    // No script for the print dialog is registered here, as the refused validation must stop
    // before it opens.
    u.Click("B_Imprimir");
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    u.Type("DBEdit1", "Direta");
    u.Click("B_Sair");
  });
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Direta");

  // Dropping a table that the report query reads makes its opening fail with ORA-00942. It comes
  // last because the table is not restored within the test.
  Sql("DROP TABLE KORVA_VEN.PORTO;");
  esperaErro = true;
  NoDialogo(500, [&](TUser& d) {
    d.Click("B_Visualiza");
    EXPECT_TRUE(ErroMostrado());
    auto* dialogo = dynamic_cast<TF_Print_Form5*>(d.Form());
    ASSERT_NE(dialogo, nullptr);
    // The flag must be down again after the failure, otherwise the dialog would still count a
    // button as clicked.
    EXPECT_FALSE(dialogo->BotaoClicado);
  });
  EXPECT_NE(erro.find("ORA-00942"), std::string::npos) << erro;
}

}  // namespace
