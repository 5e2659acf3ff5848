// The container window opened from the invoices tab: the state its show gives each control
// for each kind of container, its lookups and exits, its item list and buttons, saving and
// leaving.
#include <initializer_list>

#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainerProduto.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Seed rows that the tests tell apart by their differences. Carrier 1 hangs on active entity 701
// and carrier 2 on inactive 702. Note 31 (number 1201) belongs to sales order 900, while note 32
// has no order. Container 81 is stuffed at a warehouse ('T'). The closing UPDATE needs container
// 80 to exist already and makes it Local ('L') with exchange 'M', the starting point of most tests
// here.
const char* const kCadastros = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (701, 'Ativa', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (702, 'Inativa', 0);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'Rodo Sul', 701);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (2, 'Rodo Parada', 702);
INSERT INTO KORVA_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, NOME) VALUES (5, 'Armazém Santos');
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (900, 1, 'A');
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (31, 1201, 900, 100);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_CLIENTE) VALUES (32, 1202, 100);
INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_VENCIMENTO) VALUES (7, 'TP-7', DATE '2026-05-10');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 'P1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (2, 'P2', 'Alcatra');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (81, 70, 'CNT-81', 'T', 'M');
UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', CAMBIO = 'M' WHERE ID_CONTAINER = 80;
)";

using Janela = TF_OrdemVendaExportacaoDetalheContainer;

// Shared ground for the tests of the container window. NaAba opens order 500 on its invoices tab,
// NaJanela goes one step further into a container, and Estado condenses what the window shows into
// one comparable string. Scripts run while the modal window is open, so tests copy what they need
// into locals and compare it after the window has closed.
class ContainerDetalhe : public DetalheOrdem {
 protected:
  // The base SetUp comes first because kCadastros updates a row that must already be there. The
  // TF_Erro script turns an unexpected error window into a test failure with its technical
  // message, then closes it so the run is not left waiting in a modal window.
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [](TUser& e) {
          ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // The error script was registered under this fixture as its owner, so it is dropped here,
    // before the base tears down, and does not outlive the object it is tied to.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  Janela* J() const { return F_OrdemVendaExportacaoDetalheContainer; }
  // The window has no container dataset of its own in these tests: it edits the one of the
  // invoices tab. The state and fields read through Q() inside the window are therefore the same
  // ones the tab sees once the window closes.
  TQuery* Q() const { return detalhe->invoices.Q_Container; }
  // The order 500, its invoices tab with the first invoice's containers shown.
  // Sql runs after the list shows and before the order opens.
  void NaAba(const std::function<void(TUser&)>& script, const std::string& sql = "") {
    AbreLista();
    if (!sql.empty()) Sql(sql);
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.Expand("DTVInvoice", 0);
      script(u);
      // A container still in edit or insert after the script is cancelled here, so the order
      // window closes with no pending container change. The State test keeps Cancel for the cases
      // that need it.
      u.Do([&] {
        if (Q()->State() != dsBrowse) Q()->Cancel();
      });
      u.Click("B_Sair");
    });
  }
  // A container of the first invoice opened with "Modifica"; the script acts in its window.
  void NaJanela(int idContainer, const std::function<void(TUser&)>& script, const std::string& sql = "") {
    // The script has to be registered before the click on "b_modifica", because the click opens
    // the window modally and does not return until the script has closed it.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", script);
    NaAba(
        [&](TUser& u) {
          // The row is found by the container's key and not by a fixed position, so the tests do
          // not depend on the order in which the grid lists 80 and 81.
          u.PickRow("DTVContainer", detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(
                                        Variant(idContainer)));
          u.Click("b_modifica");
        },
        sql);
  }
  // Looks for a fragment in the message boxes shown so far, so an earlier box with the same text
  // also counts. A test that cares which click raised the message must clear the transcript first.
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // What the show gave the controls, as "name=1/0" pairs, with the colour and band rules
  // checked on the way.
  std::string Estado() const {
    Janela* f = J();
    // Each of these edits must carry the colour that matches its enabled state: clWindow when
    // open, clMenu when locked. Checking it here covers the rule for every case that calls Estado.
    for (TControl* c : std::initializer_list<TControl*>{
             f->DBEdit2, f->DBEdit10, f->DBEdit11, f->AdrockDBDateTimeEdit3, f->AdrockDBDateTimeEdit5,
             f->DBEdit15, f->DBEdtValorFrete, f->DBEdit17, f->DBCheckDestacaValoresNota})
      EXPECT_EQ(c->Color, c->Enabled() ? clWindow : clMenu) << c->Name();
    // These pairs must agree, which lets the returned string carry one flag for a whole group. For
    // instance "val" reads only DBEdtValorFrete, yet also speaks for DBEdit17 and the check box,
    // because a difference between them has already failed here.
    EXPECT_EQ(f->DBEdit2->Enabled(), f->SpeedButton1->Enabled());
    EXPECT_EQ(f->DBEdit10->Enabled(), f->SpeedButton3->Enabled());
    EXPECT_EQ(f->DBEdit15->Enabled(), f->AdrockDBDateTimeEdit5->Enabled());
    EXPECT_EQ(f->DBEdit17->Enabled(), f->DBEdtValorFrete->Enabled());
    EXPECT_EQ(f->DBCheckDestacaValoresNota->Enabled(), f->DBEdtValorFrete->Enabled());
    EXPECT_EQ(f->lbFrete->Visible(), f->DBEdtValorFrete->Visible());
    for (TControl* c : std::initializer_list<TControl*>{f->lbVencimento, f->DBText8, f->DBText9})
      EXPECT_EQ(c->Visible(), f->lbTituloPagar->Visible()) << c->Name();
    // A band must be exactly as wide as the sum of its visible columns. When the show hides a
    // column, such as QUANTIDADE for a warehouse container, the band has to shrink by that
    // column's width, otherwise the sum and the band differ.
    TcxGridDBBandedTableView* v = f->produtos.DBTVContainerProdutoDetalhe;
    for (size_t b = 0; b < v->Bands.size(); ++b) {
      int soma = 0;
      for (int i = 0; i < v->ColumnCount(); ++i) {
        auto* c = static_cast<TcxGridBandedColumn*>(v->Columns(i));
        if (c->Visible() && c->Position.BandIndex == static_cast<int>(b)) soma += c->Width;
      }
      EXPECT_EQ(v->Bands[b].Width, soma) << "band " << b;
    }
    auto b = [](bool x) { return std::string(x ? "1" : "0"); };
    return "arm=" + b(f->DBEdit2->Enabled()) +
           " qtd=" + b(f->produtos.DBTVContainerProdutoDetalheQUANTIDADE->Visible()) +
           " exp=" + b(f->produtos.DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->Visible()) +
           " inc=" + b(f->produtos.b_adiciona->Enabled()) + " alt=" + b(f->produtos.b_altera->Enabled()) +
           " exc=" + b(f->produtos.b_exclui->Enabled()) + " dat=" + b(f->AdrockDBDateTimeEdit3->Enabled()) +
           " taxa=" + b(f->DBEdit15->Enabled()) + " val=" + b(f->DBEdtValorFrete->Enabled()) +
           " cam=" + b(f->cxDBRadioGroup2->Enabled()) + " frete=" + b(f->DBEdtValorFrete->Visible()) +
           " fob=" + b(f->produtos.DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB->Visible()) +
           " seq=" + b(f->produtos.DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE->Visible()) +
           " tit=" + b(f->lbTituloPagar->Visible()) + " " + f->Label17->Caption();
  }
};

// Opens container 80 once for each case and compares the whole state string. A linked sales order
// locks the item buttons and the date ("faturado": inc, alt, exc and dat are 0), while a
// remittance note only stops adding and deleting (alt stays 1). With negotiated exchange and a
// release date, the rate stays open while order 900 is 'A'; once it is 'F', taxa, val and cam all
// drop to 0.
TEST_F(ContainerDetalhe, MostraCadaTipoDeContainer) {
  struct Caso {
    // More than a label: the loop compares it with "sem parâmetros" to choose the late SQL and
    // searches it for "com título" to check the title number. Renaming a case can silently switch
    // off its special handling.
    const char* nome;
    const char* sql;  // on top of a Local container with exchange "M", no notes, no freight
    const char* estado;
  } casos[] = {
      {"local", "",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"armazém com nota de remessa",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T', SEQUENCIAL_NOTA_REMESSA = 32",
       "arm=1 qtd=0 exp=0 inc=0 alt=1 exc=0 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"ambos", "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'A'",
       "arm=1 qtd=0 exp=1 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"faturado", "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900",
       "arm=0 qtd=1 exp=0 inc=0 alt=0 exc=0 dat=0 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"negociado", "UPDATE KORVA_VEN.CONTAINER SET CAMBIO = 'N'",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=1 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"negociado liberado, pedido aberto",
       "UPDATE KORVA_VEN.CONTAINER SET CAMBIO = 'N', SEQUENCIAL_PEDIDO = 900, DATA_LIBERACAO_EXPEDICAO = "
       "DATE "
       "'2026-03-01'",
       "arm=0 qtd=1 exp=0 inc=0 alt=0 exc=0 dat=0 taxa=1 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"negociado liberado, pedido faturado",
       "UPDATE KORVA_VEN.CONTAINER SET CAMBIO = 'N', SEQUENCIAL_PEDIDO = 900, DATA_LIBERACAO_EXPEDICAO = "
       "DATE "
       "'2026-03-01';\nUPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'F'",
       "arm=0 qtd=1 exp=0 inc=0 alt=0 exc=0 dat=0 taxa=0 val=0 cam=0 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      // The freight and insurance locked by the last case open again for this one.
      {"movimentação depois de um faturado", "",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
      {"base FOB e transferência F",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_VALOR_BASE_FOB = 1, TIPO_TRANSFERENCIA = 'F'",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=0 fob=1 seq=1 tit=0 Frete "
       "Companhia"},
      {"frete companhia com título, marítimo",
       "UPDATE KORVA_VEN.CONTAINER SET FRETE_COMPANHIA = 10, TITULO_PAGAR_FRETE = 7;\n"
       "UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = 'M'",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=1 Frete "
       "Marítimo"},
      {"frete companhia sem título, aéreo",
       "UPDATE KORVA_VEN.CONTAINER SET FRETE_COMPANHIA = 10;\nUPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = "
       "'A'",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=1 Frete Aéreo"},
      // Without a parameter row the FOB and sequence columns stay as they were
      // (the order list shows only companies with parameters: the row goes once it shows).
      {"sem parâmetros", "",
       "arm=0 qtd=1 exp=0 inc=1 alt=1 exc=1 dat=1 taxa=0 val=1 cam=1 frete=1 fob=0 seq=0 tit=0 Frete "
       "Companhia"},
  };
  // The order of the cases matters. "movimentação depois de um faturado" proves something only
  // right after the case that locks freight and insurance. "sem parâmetros" has to stay last,
  // because it moves the parameter row from company 1 to 99 and the reset below does not move it
  // back.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts container 80, the sales orders, the invoices and the parameters back to the plain Local
    // case, then adds the case's own SQL. The reset ends in a semicolon and a line break so that
    // the case's statements can simply be appended; a case with two statements separates them in
    // the same way.
    Sql(std::string(
            "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', CAMBIO = 'M', SEQUENCIAL_PEDIDO = NULL,\n"
            "       SEQUENCIAL_NOTA_REMESSA = NULL, DATA_LIBERACAO_EXPEDICAO = NULL, FRETE_COMPANHIA = 0,\n"
            "       TITULO_PAGAR_FRETE = NULL WHERE ID_CONTAINER = 80;\n"
            "UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'A';\n"
            "UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = NULL;\n"
            "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_VALOR_BASE_FOB = 0, TIPO_TRANSFERENCIA = "
            "NULL;\n") +
        c.sql);
    // Filled by the script inside the window. If the window never opens, estado stays empty and
    // the comparison below fails, so a case cannot pass without having been shown.
    std::string estado, titulo;
    const bool semParametros = std::string(c.nome) == "sem parâmetros";
    NaJanela(
        80,
        [&](TUser& e) {
          estado = Estado();
          titulo = Q()->FieldByName("NUMERO_TITULO")->AsString();
          e.CloseBox();
        },
        semParametros
            ? std::string(
                  "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET CODIGO_EMPRESA = 99 WHERE CODIGO_EMPRESA = 1")
            : std::string());
    EXPECT_EQ(estado, c.estado);
    // The title label shows in both company freight cases, with and without a title, so the flag
    // alone does not prove the link. Here title 7 must also bring its number, TP-7, into the
    // container's row.
    if (std::string(c.nome).find("com título") != std::string::npos) {
      EXPECT_EQ(titulo, "TP-7");
    }
  }
}

// A lock given to one container must not carry over to the next one opened. The first opening runs
// with the integration on and container editing forbidden, the second with the integration off.
// The edit permission stays 0 throughout, so the second result also shows that it counts only
// while the integration is on.
TEST_F(ContainerDetalhe, DepoisDeUmContainerTravadoPelaIntegracaoOProximoAbreLiberado) {
  // Any value but 0 takes the invoices tab's integration road.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 2, DARA_PERMITE_EDITAR_CONTAINER "
      "= 0 "
      "WHERE CODIGO_EMPRESA = 1");
  // Gives nine digits: seven for the controls in the order listed, then one each for the menu
  // items Novo1 and Grava1. "000000000" is therefore fully locked and "111111111" fully open, and
  // the position of a wrong digit names the control.
  auto controles = [this] {
    Janela* f = J();
    std::string s;
    for (TControl* c : std::initializer_list<TControl*>{f->B_Novo, f->B_Grava, f->Panel1, f->TabSheet2,
                                                        f->TabSheet3, f->TabSheet4, f->tabShiping})
      s += c->Enabled() ? "1" : "0";
    return s + (f->Novo1->Enabled() ? "1" : "0") + (f->Grava1->Enabled() ? "1" : "0");
  };
  std::string travado, depois;
  NaJanela(80, [&](TUser& e) {
    travado = controles();
    e.Click("B_Sair");
  });
  EXPECT_EQ(travado, "000000000");
  // The same company without the integration.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 0 WHERE CODIGO_EMPRESA = 1");
  NaJanela(81, [&](TUser& e) {
    depois = controles();
    e.Click("B_Sair");
  });
  EXPECT_EQ(depois, "111111111");
}

// Turns a Local container into a warehouse one through the lookups and saves it. The six dates set
// beforehand must survive the save; they appear in the expected value as day and month run
// together, 02/01 up to 05/01. The plate is typed in lower case and must be stored as ABC1D23.
TEST_F(ContainerDetalhe, GravaArmazemPelasBuscasEMantemAsDatasNaAlteracao) {
  Sql("UPDATE KORVA_VEN.CONTAINER SET DATA_ABATE = DATE '2026-01-02', DATA_ABATE_FINAL = DATE '2026-01-03',\n"
      "  DATA_PRODUCAO = DATE '2026-01-04', DATA_PRODUCAO_FINAL = DATE '2026-01-05',\n"
      "  DATA_VALIDADE = DATE '2027-01-04', DATA_VALIDADE_FINAL = DATE '2027-01-05' WHERE ID_CONTAINER = 80");
  // Two scripts for the same search window are used up in the order they were registered: "Santos"
  // answers the F3 on the warehouse field, "Sul" the F3 on the carrier field. Swapping the two F3
  // keys below would feed each search the wrong word.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) {
    p.Type("Word_Search", "Santos");
    p.Press("F3");
  });
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) {
    p.Type("Word_Search", "Sul");
    p.Press("F3");
  });
  NaJanela(80, [&](TUser& e) {
    // This has to come first: the warehouse field DBEdit2 is disabled while the container is
    // Local, and choosing "Armazem" opens it.
    e.Choose("cxDBRadioGroup1", "Armazem");
    EXPECT_EQ(Q()->FieldByName("DESC_TIPO_ESTUFAGEM")->AsString(), "Armazem");
    e.Key("DBEdit2", "F3");
    e.Key("DBEdit10", "F3");
    EXPECT_EQ(Q()->FieldByName("DESCRICAO_ARMAZEM")->AsString() + "|" +
                  Q()->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(),
              "Armazém Santos|Rodo Sul");
    e.Type("DBEdit11", "abc1d23");
    e.Type("DBEdit3", "L-80");
    e.Click("B_Grava");
  });
  EXPECT_EQ(
      Valor(
          "SELECT TIPO_ESTUFAGEM || '|' || ID_ARMAZEM_EXPORTACAO || '|' || SEQUENCIAL_TRANSPORTADORA || '|' "
          "|| PLACA_VEICULO || '|' || LACRE || '|' || TO_CHAR(DATA_ABATE, 'DD/MM') || "
          "TO_CHAR(DATA_ABATE_FINAL, "
          "'DD/MM') || TO_CHAR(DATA_PRODUCAO, 'DD/MM') || TO_CHAR(DATA_PRODUCAO_FINAL, 'DD/MM') || "
          "TO_CHAR(DATA_VALIDADE, 'DD/MM') || TO_CHAR(DATA_VALIDADE_FINAL, 'DD/MM') FROM KORVA_VEN.CONTAINER "
          "WHERE ID_CONTAINER = 80"),
      "T|5|1|ABC1D23|L-80|02/0103/0104/0105/0104/0105/01");
}

// A refused save must lose nothing. Warehouse, carrier and seal are filled in but the plate is
// missing, so the window stays open, the dataset stays in edit and the typed values remain.
// Leaving with "no" to the changed data question then discards them, and the database still reads
// 'L' with an empty seal.
TEST_F(ContainerDetalhe, GravacaoRecusadaMantemAJanelaEOsValores) {
  ScriptedUser().Answer("Os campos: Armazenagem", mrOk);
  ScriptedUser().Answer("Dados alterados", mrNo);
  bool aberta = false;
  NaJanela(80, [&](TUser& e) {
    e.Choose("cxDBRadioGroup1", "Armazem");
    e.Type("DBEdit2", "5");
    e.Type("DBEdit10", "1");
    e.Type("DBEdit3", "L-80");
    e.Click("B_Grava");  // no plate
    aberta = J()->Visible();
    EXPECT_EQ(Q()->State(), dsEdit);
    EXPECT_EQ(Q()->FieldByName("ID_ARMAZEM_EXPORTACAO")->AsString() + "|" +
                  Q()->FieldByName("LACRE")->AsString() + "|" +
                  Q()->FieldByName("DESCRICAO_ARMAZEM")->AsString(),
              "5|L-80|Armazém Santos");
    e.Click("B_Sair");
  });
  EXPECT_TRUE(aberta);
  EXPECT_TRUE(Mostrou("Os campos: Armazenagem, Transportadora, Placa do Veículo e Lacre são obrigatórios!"));
  EXPECT_EQ(
      Valor(
          "SELECT TIPO_ESTUFAGEM || '|' || NVL(LACRE, '-') FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"),
      "L|-");
}

TEST_F(ContainerDetalhe, SairComCambioNegociadoSemTaxaFicaNaJanela) {
  // The refusal is expected twice, first from "B_Sair" and then from "B_Grava", hence an answer
  // that does not run out after one use.
  ScriptedUser().AnswerAlways("Para câmbio negociado é obrigatório", mrOk);
  ScriptedUser().Answer("Dados alterados", mrNo);
  bool aberta = false;
  NaJanela(80, [&](TUser& e) {
    e.Choose("cxDBRadioGroup2", "Negociado");
    EXPECT_TRUE(J()->DBEdit15->Enabled());
    e.Type("AdrockDBDateTimeEdit5", "01/03/2026");
    // The date is given but the rate is zero, and zero counts as not informed, so leaving is
    // refused.
    e.Type("DBEdit15", "0");
    e.Click("B_Sair");
    aberta = J()->Visible();
    // "Grava" leaves the rule to the container's save, which refuses the same way.
    ScriptedUser().ClearTranscript();
    e.Click("B_Grava");
    EXPECT_TRUE(Mostrou("Para câmbio negociado é obrigatório informar a data e o valor do câmbio!"));
    // Going back to the index exchange lifts the rule and locks the rate field again, which is
    // what lets the last "B_Sair" close the window. The edit is then dropped, so the database
    // keeps 'M'.
    e.Choose("cxDBRadioGroup2", "Movimentação Índice");
    EXPECT_FALSE(J()->DBEdit15->Enabled());
    EXPECT_EQ(J()->DBEdit15->Color, clMenu);
    e.Click("B_Sair");
  });
  EXPECT_TRUE(aberta);
  EXPECT_EQ(Valor("SELECT CAMBIO FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"), "M");
}

// Carrier 2 is refused because its entity 702 is inactive. Its name is already in the row when the
// focus is sent back to DBEdit10, so the lookup runs even for a refused carrier. Typing carrier 1
// then lets the focus move on.
TEST_F(ContainerDetalhe, TransportadoraInativaNaSaidaMantemOFoco) {
  ScriptedUser().Answer("Essa Transportadora encontra-se inativada", mrOk);
  ScriptedUser().Answer("Dados alterados", mrNo);
  NaJanela(81, [&](TUser& e) {
    e.Type("DBEdit10", "2");
    e.Focus("DBEdit11");
    EXPECT_EQ(J()->ActiveControl(), J()->DBEdit10);
    EXPECT_EQ(Q()->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(), "Rodo Parada");
    e.Type("DBEdit10", "1");
    e.Focus("DBEdit11");
    EXPECT_EQ(J()->ActiveControl(), J()->DBEdit11);
    e.Click("B_Sair");
  });
  EXPECT_TRUE(Mostrou("Atenção! Essa Transportadora encontra-se inativada no Sistema."));
}

// Two items that differ wherever the list has to choose. Item 11 is sold by weight ('P'), shipped
// locally, has a criterion and belongs to sales order 900. The other is sold by unit ('U'), goes
// out from 'A', has no order and has a null key, which the window must fill.
const char* const kItens = R"(
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, VALOR_DESCONTO_TRANSFERENCIA, PESO_EXPEDIDO, LOCAL_EXPEDICAO, SEQUENCIAL_PEDIDO)
  VALUES (11, 80, 1, 1, 1, 'P', 10, 2.5, 2, 0.5, 9.8, 'L', 900);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, VALOR_DESCONTO_TRANSFERENCIA, QUANTIDADE_EXPEDIDO, LOCAL_EXPEDICAO)
  VALUES (NULL, 80, 2, 2, 2, 'U', 4, 3, 3, 0, 3, 'A');
INSERT INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO) VALUES (1, 11, 80, 1, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB) VALUES (1, 500, 1, 'P', 2.5, 2);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB) VALUES (2, 500, 2, 'U', 3, 3);
)";

TEST_F(ContainerDetalhe, ListaDeItensComTotaisEFiltroDoContainerLiberado) {
  Sql(kItens);
  std::vector<std::string> antes, liberado;
  auto linhas = [this] {
    std::vector<std::string> out;
    TQuery* q = J()->Q_ContainerProduto;
    // The walk leaves the dataset on its last row. That is why the VALOR read right after the
    // first call shows "3,00000", the price of the second item, and not 2.5 from the first.
    for (q->First(); !q->Eof(); q->Next()) {
      std::string l;
      for (const char* c :
           {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "RAZAO_SOCIAL_EMPRESA", "DESCRICAO_TIPO_UNIDADE",
            "VALOR_TOTAL", "VALOR_TOTAL_FOB", "VALOR_TOTAL_TRANSFERENCIA", "VALOR_TOTAL_FOB_TRANSFERENCIA",
            "CRITERIOS", "DESCRICAO_LOCAL_EXPEDICAO", "TOTAL_SEM_ID", "ID_ORDEM_VENDA"})
        l += q->FieldByName(c)->AsString() + "|";
      out.push_back(l);
    }
    return out;
  };
  std::string formato, rodape;
  NaJanela(80, [&](TUser& e) {
    antes = linhas();
    formato = J()->Q_ContainerProduto->FieldByName("VALOR")->DisplayText();
    // The footer adds the column over both rows: 24.5 + 9 = 33.5.
    rodape = J()->produtos.DBTVContainerProdutoDetalhe->DataController()
                 .Summary.FooterValueOfColumn(J()->produtos.DBTVContainerProdutoDetalheVALOR_TOTAL)
                 .AsString();
    std::vector<std::string> dump;
    J()->produtos.DBTVContainerProdutoDetalhe->DumpRows(dump, 5);
    // A fatal check, because dump[1] below would read past the end of a shorter list.
    ASSERT_GE(dump.size(), 2u);
    EXPECT_EQ(
        dump[1],
        "    bands: (no caption) [456] | Estufado [192] | Venda [128] | Venda (Descontos Transferência) "
        "[128] | (no caption) [64]");
    e.Click("B_Sair");
  });
  // The weight item totals by its stuffed weight, the unit item by its stuffed units; the
  // keyless item got its key when the window showed.
  EXPECT_EQ(antes, (std::vector<std::string>{
                       "P1|Picanha|Frigorífico Korva|Peso|24,5|19,6|19,6|14,7|Sim|Local|0|500|",
                       "P2|Alcatra|Korva Sul|Unidade|9|9|9|9|Não|Terceiro|0|500|"}));
  EXPECT_EQ(formato, "3,00000");
  EXPECT_EQ(rodape, "33,5");
  // Released for shipping: only the items of the container's sales order.
  Sql("UPDATE KORVA_VEN.CONTAINER SET USUARIO_LIBERACAO_EXPEDICAO = 'KORVA', SEQUENCIAL_PEDIDO = 900 "
      "WHERE ID_CONTAINER = 80");
  NaJanela(80, [&](TUser& e) {
    liberado = linhas();
    EXPECT_EQ(J()->Q_ContainerProduto->FieldByName("NUMERO_NOTA")->AsString(), "1201");
    e.Click("B_Sair");
  });
  EXPECT_EQ(
      liberado,
      (std::vector<std::string>{"P1|Picanha|Frigorífico Korva|Peso|24,5|19,6|19,6|14,7|Sim|Local|0|500|"}));
}

// Opens the item window by two ways under two settings. With container editing allowed, a double
// click opens an item that can be saved even though the sales order has switched the buttons off.
// With editing forbidden and no order, "b_altera" still opens the item, but its description, save
// button and menus are locked.
TEST_F(ContainerDetalhe, BotoesDeItensEJanelaDoItemPelosParametrosDaIntegracao) {
  Sql(kItens);
  // The item window's show puts a Local container's place into the warehouse item.
  ScriptedUser().Answer("Dados alterados", mrNo);
  Sql("UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80;\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_CONTAINER "
      "= 1 "
      "WHERE CODIGO_EMPRESA = 1");
  struct Item {
    bool descricao, grava, menus;
    int dara;
    // Keeps what olha saw in the last item window. The first opening leaves the flags true, so the
    // later check for false can pass only if the second window really opened and wrote them again.
    double id;
  } item{};
  auto olha = [&](TUser& i) {
    TF_OrdemVendaExportacaoDetalheContainerProduto* f = F_OrdemVendaExportacaoDetalheContainerProduto;
    item = {f->DBEdit2->Enabled(), f->B_Grava->Enabled(),
            f->PopupMenu1->AutoPopup && f->PopupMenu2->Items()->Enabled(), f->Parametro_DARA,
            J()->Q_ContainerProduto->FieldByName("ID_CONTAINER_PRODUTO")->AsFloat()};
    EXPECT_EQ(J()->Q_ContainerProduto->State(), dsEdit);
    i.Click("B_Sair");
  };
  NaJanela(80, [&](TUser& e) {
    // A container with a sales order: its item buttons are off, a double click still opens.
    EXPECT_FALSE(J()->produtos.b_altera->Enabled());
    // Registered again before each opening, since one registration serves one showing of the
    // window.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainerProduto", olha);
    e.PickRow("DBTVContainerProdutoDetalhe", 0);
    e.DoubleClick("cxGrid1");
    EXPECT_TRUE(item.descricao && item.grava && item.menus);
    EXPECT_EQ(item.dara, 1);
    EXPECT_EQ(item.id, 11);
    e.Click("B_Sair");
  });
  // Container changes locked by the integration: the item cannot be saved from its window.
  Sql("UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = NULL WHERE ID_CONTAINER = 80;\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DARA_PERMITE_EDITAR_CONTAINER = 0 WHERE CODIGO_EMPRESA = 1");
  NaJanela(80, [&](TUser& e) {
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainerProduto", olha);
    e.PickRow("DBTVContainerProdutoDetalhe", 1);
    e.Click("b_altera");
    EXPECT_FALSE(item.descricao || item.grava || item.menus);
    // The item changed is current again after the list is read anew.
    EXPECT_EQ(J()->Q_ContainerProduto->FieldByName("CODIGO_PRODUTO")->AsString(), "P2");
    e.Click("B_Sair");
  });
}

// An item needs a saved container to belong to, so adding one from a container still being
// inserted must write the container first. The count is read from inside the item window, which
// proves the save came before it opened. Afterwards the container is in edit, and the final save
// must update that same row with the seal.
TEST_F(ContainerDetalhe, IncluiItemGravaOContainerNovoAntes) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S' WHERE ID_ORDEM_VENDA = 500");
  TDataSetState estadoItem = dsInactive;
  std::string gravado;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
    EXPECT_EQ(Q()->State(), dsInsert);
    EXPECT_TRUE(J()->B_Novo->Enabled());
    e.Type("DBEdit1", "CNT-NOVO");
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainerProduto", [&](TUser& i) {
      estadoItem = J()->Q_ContainerProduto->State();
      gravado = Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-NOVO'");
      // The new item is cancelled before leaving, so this test writes only the container and the
      // item window closes without unsaved data.
      i.Do([&] { J()->Q_ContainerProduto->Cancel(); });
      i.Click("B_Sair");
    });
    e.Click("b_adiciona");
    EXPECT_EQ(Q()->State(), dsEdit);
    EXPECT_TRUE(J()->Q_ContainerProduto->Active());
    e.Type("DBEdit3", "L-NOVO");
    e.Click("B_Grava");
  });
  NaAba([&](TUser& u) {
    u.PickRow("DTVContainer", 0);
    u.Click("b_adiciona");
  });
  EXPECT_EQ(estadoItem, dsInsert);
  EXPECT_EQ(gravado, "1");
  EXPECT_EQ(Valor("SELECT LACRE FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-NOVO'"), "L-NOVO");
}

// The place of shipping is chosen per item only in a container of type 'A' (both). The letters
// differ between tables: "Armazem" is stored as 'T' in the container but as 'A' in the item, while
// 'A' in the container means both.
TEST_F(ContainerDetalhe, ExpedirSoEmAmbosEAEscolhaPostaOItem) {
  Sql(kItens);
  Sql("UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'A' WHERE ID_CONTAINER = 80");
  NaJanela(80, [&](TUser& e) {
    TQuery* itens = J()->Q_ContainerProduto;
    EXPECT_TRUE(J()->produtos.DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->Visible());
    // Item 11 starts as 'L'. Choosing in the cell must post the row without any further action, so
    // the dataset is back in browse, holds no pending update and the database already reads 'A'.
    e.ChooseCell("DBTVContainerProdutoDetalhe", 0, "LOCAL_EXPEDICAO", "Armazem");
    EXPECT_EQ(itens->State(), dsBrowse);
    EXPECT_EQ(itens->FieldByName("LOCAL_EXPEDICAO")->AsString(), "A");
    // Written at once, through the item rules.
    EXPECT_FALSE(itens->UpdatesPending());
    EXPECT_EQ(
        Valor("SELECT LOCAL_EXPEDICAO FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER_PRODUTO = 11"),
        "A");
    // "Local" hides the column again and puts its name into the row.
    e.Choose("cxDBRadioGroup1", "Local");
    EXPECT_FALSE(J()->produtos.DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->Visible());
    EXPECT_TRUE(J()->produtos.DBTVContainerProdutoDetalheQUANTIDADE->Visible());
    EXPECT_EQ(Q()->FieldByName("DESC_TIPO_ESTUFAGEM")->AsString(), "Local");
    EXPECT_FALSE(J()->DBEdit2->Enabled());
    // The radio choice left the container in edit. Cancelling it here spares the test the changed
    // data question on leaving, for which no answer is registered.
    e.Do([&] { Q()->Cancel(); });
    e.Click("B_Sair");
  });
}

}  // namespace
