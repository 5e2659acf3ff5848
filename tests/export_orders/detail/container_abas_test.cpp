// The container window's certificates, shipping marks and indirect-export notes, and the
// shipping criteria of a container item: what each writes at once, what it refuses and the
// state it leaves the controls and the item row in.
#include <initializer_list>

#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoCriterioExpedicaoContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Dados.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Entry notes 901 and 902 differ only in number and date; each of the others departs from them in
// one respect that matters to the lookup or its display: 903 in situation, 904 in document model,
// 905 in supplier, 906 in series. Supplier 2 belongs to an inactive entity. Container 82 already
// references note 901. Container 80 has three items at price 2: item 11 with 100, item 12 with 50,
// and item 13 with 30 of the same product as item 11 but for company 2.
const char* const kCadastros = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (701, 'Ativa', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (702, 'Inativa', 0);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'Frigo Parceiro', 701);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (2, 'Frigo Parado', 702);
INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (1, '55');
INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (2, '01');
INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, CODIGO_FORNECEDOR, ESPECIE, SERIE, SITUACAO, ID_MODELO_DOCUMENTO_EFD)
  VALUES (901, 1001, DATE '2026-02-01', 1, 'NFE', '1', 'F', 1);
INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, CODIGO_FORNECEDOR, ESPECIE, SERIE, SITUACAO, ID_MODELO_DOCUMENTO_EFD)
  VALUES (902, 1002, DATE '2026-02-10', 1, 'NFE', '1', 'F', 1);
INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, CODIGO_FORNECEDOR, ESPECIE, SERIE, SITUACAO, ID_MODELO_DOCUMENTO_EFD)
  VALUES (903, 1003, DATE '2026-02-11', 1, 'NFE', '1', 'C', 1);
INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, CODIGO_FORNECEDOR, ESPECIE, SERIE, SITUACAO, ID_MODELO_DOCUMENTO_EFD)
  VALUES (904, 1004, DATE '2026-02-12', 1, 'NF', '1', 'F', 2);
INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, CODIGO_FORNECEDOR, ESPECIE, SERIE, SITUACAO, ID_MODELO_DOCUMENTO_EFD)
  VALUES (905, 1005, DATE '2026-02-13', 2, 'NFE', '1', 'F', 1);
INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, DATA_ENTRADA, CODIGO_FORNECEDOR, ESPECIE, SERIE, SITUACAO, ID_MODELO_DOCUMENTO_EFD)
  VALUES (906, 1006, DATE '2026-02-14', 1, 'NFE', '2', 'F', 1);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (81, 70, 'CNT-81', 'L', 'M');
UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', CAMBIO = 'M' WHERE ID_CONTAINER = 80;
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (82, 70, 'CNT-82', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_EXPORT_INDIRETA (ID_CONTAINER_EXPORT_INDIRETA, ID_CONTAINER, SEQUENCIAL_NOTA_ENTRADA) VALUES (1001, 82, 901);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 'P1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (2, 'P2', 'Alcatra');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE)
  VALUES (1, 500, 1, 'P', 200, 2, 2, 0);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE)
  VALUES (2, 500, 2, 'P', 50, 2, 2, 0);
UPDATE KORVA_VEN.INVOICE SET CODIGO_EMPRESA_FATURAMENTO = 1 WHERE ID_INVOICE = 70;
UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_J';
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, LOCAL_EXPEDICAO)
  VALUES (11, 80, 1, 1, 1, 'P', 100, 2, 2, 'L');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, LOCAL_EXPEDICAO)
  VALUES (12, 80, 2, 1, 2, 'P', 50, 2, 2, 'L');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, LOCAL_EXPEDICAO)
  VALUES (13, 80, 1, 2, 3, 'P', 30, 2, 2, 'L');
)";

using Janela = TF_OrdemVendaExportacaoDetalheContainer;
using Criterios = TF_OrdemVendaExportacaoCriterioExpedicaoContainer;

// Fixture shared by the container window's tests. NaAba opens order 500 on its invoices and
// NaJanela goes one step further into a container; the scripts given to them run while those
// windows are open, so whatever must be checked later is copied to variables outside the script.
class ContainerAbas : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
    // An error dialog that a test does not expect becomes a failure carrying its technical
    // message, and is then closed so that the script can go on. It is registered under this
    // fixture so that TearDown can remove it.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [](TUser& e) {
          ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // The fixture's scripts go first, before the base class takes its own part down.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  Janela* J() const { return F_OrdemVendaExportacaoDetalheContainer; }
  // The container query belongs to the order window's invoices part, not to the container window,
  // so NaAba can still examine and cancel it once the container window is closed.
  TQuery* Q() const { return detalhe->invoices.Q_Container; }
  // The order 500 on its invoices tab, the first invoice's containers shown.
  void NaAba(const std::function<void(TUser&)>& script) {
    AbreLista();
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.Expand("DTVInvoice", 0);
      script(u);
      u.Do([&] {
        // A container left in insert or edit by the script is cancelled here, so the order window
        // is left with no container change pending.
        if (Q()->State() != dsBrowse) Q()->Cancel();
      });
      u.Click("B_Sair");
    });
  }
  // A container of the first invoice opened with "Modifica".
  void NaJanela(int idContainer, const std::function<void(TUser&)>& script) {
    // Registered before the click, since "b_modifica" opens the modal window that this script has
    // to drive.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", script);
    NaAba([&](TUser& u) {
      // The row is looked up by the container's key, because invoice 70 has several containers and
      // their order in the grid is not something the tests rely on.
      u.PickRow("DTVContainer",
                detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(idContainer)));
      u.Click("b_modifica");
    });
  }
  int Mostradas(const std::string& texto) const {
    int n = 0;
    // Counts boxes and not occurrences: a box that holds the text twice still counts once.
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) ++n;
    return n;
  }
  static std::string Linhas(TDataSet* q, std::initializer_list<const char*> campos) {
    std::string s;
    // Each field is closed by "|" and each row by ";", so one entry note reads "NFE|1|1001|;" and
    // an empty dataset gives "". The query is left at its end.
    for (q->First(); !q->Eof(); q->Next()) {
      for (const char* c : campos) s += q->FieldByName(c)->AsString() + "|";
      s += ";";
    }
    return s;
  }
};

// ---- the tabs' parts ---------------------------------------------------------------------------

// Each tab's part holds the window's own components, found by the names scripts use.
TEST_F(ContainerAbas, AsPartesDasAbasGuardamOsComponentesDaJanelaPeloNome) {
  NaAba([&](TUser& u) {
    u.Do([&] {
      ASSERT_NE(J(), nullptr);
      // The members have different types, so they are held as TComponent pointers, which is enough
      // to compare names and identity.
      const std::pair<TComponent*, const char*> casos[] = {
          {J()->certificados.Q_ContainerCertificado, "Q_ContainerCertificado"},
          {J()->certificados.Upd_ContainerCertificado, "Upd_ContainerCertificado"},
          {J()->certificados.cxGrid2DBTableView1TIPO, "cxGrid2DBTableView1TIPO"},
          {J()->shipping.dsShipingMarks, "dsShipingMarks"},
          {J()->shipping.btnAddShiping, "btnAddShiping"},
          {J()->shipping.cxGridShipingDBTableView1SHIPING_MARK, "cxGridShipingDBTableView1SHIPING_MARK"},
          {J()->exportIndireta.DBCB_ExportacaoIndireta, "DBCB_ExportacaoIndireta"},
          {J()->exportIndireta.PopupMenu4, "PopupMenu4"},
          {J()->exportIndireta.MenuItem6, "MenuItem6"},
          {J()->exportIndireta.cxGrid3DBTableView1, "cxGrid3DBTableView1"},
      };
      for (const auto& [membro, nome] : casos) {
        ASSERT_NE(membro, nullptr) << nome;
        EXPECT_EQ(membro->Name(), nome);
        // The same pointer must come back from the window's lookup by name; a second component
        // with an equal name held by the part would not pass.
        EXPECT_EQ(J()->FindComponent(nome), membro) << nome;
      }
    });
  });
}

// ---- certificates and shipping marks ----------------------------------------------------------

TEST_F(ContainerAbas, CertificadoEShippingMarkGravamNaHoraEOMenuAgeNaGradeComFoco) {
  // The mask is stored before the window opens, and the field is expected to carry it as soon as
  // the script starts.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET MASCARA_CERTIFICADO_SANITARIO = '999/9999' WHERE "
      "CODIGO_EMPRESA "
      "= 1");
  // Two answers to the same question are used in order: the first Ctrl+Del meets No and keeps the
  // certificate, the second meets Yes and deletes it.
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  ScriptedUser().AutoAcceptOk = true;
  // Filled while the window is open and checked after it has closed, when Visible could no longer
  // tell whether the first "B_Grava" was refused.
  bool abertaComMarcaVazia = false;
  NaJanela(80, [&](TUser& e) {
    TQuery* cert = J()->certificados.Q_ContainerCertificado;
    TQuery* marcas = J()->shipping.Q_ShipingMarks;
    EXPECT_TRUE(marcas->Active());
    EXPECT_EQ(cert->FieldByName("NUMERO")->EditMask(), "999/9999");
    e.SelectPage("PageControl1", "TabSheet3");
    e.Click("btnAddContainerCertificado");
    EXPECT_EQ(cert->State(), dsInsert);
    // The type and its description are already filled by the insertion, leaving the number to be
    // typed.
    EXPECT_EQ(cert->FieldByName("TIPO")->AsString() + "|" + cert->FieldByName("DESCRICAO_TIPO")->AsString(),
              "SA|Sanitário");
    e.Do([&] {
      cert->FieldByName("NUMERO")->SetAsString("123/2026");
      cert->Post();
    });
    // Nothing is left in the query's cache after Post, so the certificate is in the database
    // before the container itself is saved. The SELECT below confirms it.
    EXPECT_FALSE(cert->UpdatesPending());
    EXPECT_EQ(
        Valor("SELECT ID_CONTAINER || '|' || TIPO || '|' || NUMERO FROM KORVA_VEN.CONTAINER_CERTIFICADO"),
        "80|SA|123/2026");

    // "&Adiciona" in the shipping-mark grid adds a mark, not a certificate.
    e.SelectPage("PageControl1", "tabShiping");
    e.Focus("cxGridShiping");
    e.Press("Ins");
    EXPECT_EQ(marcas->State(), dsInsert);
    EXPECT_EQ(cert->State(), dsBrowse);
    // An empty mark blocks "Grava": the container is not saved and the window stays.
    e.Type("DBEdit3", "L-80");
    e.Click("B_Grava");
    abertaComMarcaVazia = J()->Visible();
    EXPECT_EQ(marcas->State(), dsInsert);
    EXPECT_EQ(Valor("SELECT NVL(LACRE, '-') FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"), "-");

    // "&Exclui" in the certificate grid deletes the certificate, and only after Yes.
    // The mark the button inserted is typed in the grid's new-item row.
    e.TypeCell("cxGridShipingDBTableView1", TcxCustomGridTableView::NewItemRowIndex, "SHIPING_MARK",
               "KORVA / CHINA\n");
    EXPECT_EQ(marcas->State(), dsInsert);
    // The focus moves to the other grid while the mark is still being inserted; the deletion that
    // follows must neither post that mark nor cancel it.
    e.SelectPage("PageControl1", "TabSheet3");
    e.Focus("cxGrid2");
    e.Press("Ctrl+Del");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_CERTIFICADO"), "1");
    e.Press("Ctrl+Del");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_CERTIFICADO"), "0");
    // The mark is still pending: "Grava" posts it before saving the container.
    EXPECT_EQ(marcas->State(), dsInsert);
    e.Click("B_Grava");
  });
  EXPECT_TRUE(abertaComMarcaVazia);
  // One warning for two saves: the first found an empty mark, the second a filled one.
  EXPECT_EQ(Mostradas("Informe o Shiping! "), 1);
  EXPECT_EQ(Valor("SELECT ID_CONTAINER || '|' || SHIPING_MARK FROM KORVA_VEN.CONTAINER_SHIPING"),
            "80|KORVA / CHINA");
  EXPECT_EQ(Valor("SELECT LACRE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"), "L-80");
}

TEST_F(ContainerAbas, ContainerNovoGravadoPeloPrimeiroCertificado) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S' WHERE ID_ORDEM_VENDA = 500");
  std::string gravado;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
    // The container is still being inserted at this point, so there is no stored row yet for a
    // certificate to refer to.
    EXPECT_EQ(Q()->State(), dsInsert);
    e.Type("DBEdit1", "CNT-NOVO");
    e.SelectPage("PageControl1", "TabSheet3");
    e.Click("btnAddContainerCertificado");
    // Counted right after the button and before "B_Grava", so the stored row can only come from
    // adding the certificate.
    gravado = Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-NOVO'");
    // Having been saved, the container is back in editing, and the user can go on changing it in
    // the same window.
    EXPECT_EQ(Q()->State(), dsEdit);
    e.Do([&] {
      J()->certificados.Q_ContainerCertificado->FieldByName("NUMERO")->SetAsString("HC-1");
      J()->certificados.Q_ContainerCertificado->Post();
    });
    e.Click("B_Grava");
  });
  NaAba([&](TUser& u) {
    u.PickRow("DTVContainer", 0);
    u.Click("b_adiciona");
  });
  EXPECT_EQ(gravado, "1");
  // The join goes through the container's key, so it finds the certificate only if it received the
  // key of the container just created.
  EXPECT_EQ(Valor("SELECT C.NUMERO FROM KORVA_VEN.CONTAINER_CERTIFICADO C, KORVA_VEN.CONTAINER K "
                  "WHERE K.ID_CONTAINER = C.ID_CONTAINER AND K.NUMERO_CONTAINER = 'CNT-NOVO'"),
            "HC-1");
}

// ---- indirect export ----------------------------------------------------------------------------

class ExportacaoIndireta : public ContainerAbas {
 protected:
  // "grupo incluir fornecedor-editável fornecedor-cor" of the tab.
  std::string Controles() const {
    // Condenses the tab into a short text. The checks first make sure that controls meant to go
    // together are in the same state, so one of each group can stand for the rest.
    Janela* f = J();
    EXPECT_EQ(f->exportIndireta.DBEditFornecedor->Enabled(), f->exportIndireta.b_Fornecedor->Enabled());
    EXPECT_EQ(f->exportIndireta.GB_NotasReferenciadas->Enabled(), f->exportIndireta.B_ExcluiNota->Enabled());
    EXPECT_EQ(f->exportIndireta.B_IncluiNota->Enabled(), f->exportIndireta.MenuItem4->Enabled());
    EXPECT_EQ(f->exportIndireta.B_IncluiNota->Enabled(), f->exportIndireta.MenuItem6->Enabled());
    auto b = [](bool x) { return std::string(x ? "1" : "0"); };
    // "110 window" reads as notes group enabled, inclusion enabled and supplier locked, with the
    // supplier's field still in the window colour. "000 menu" is the whole tab switched off.
    return b(f->exportIndireta.GB_NotasReferenciadas->Enabled()) +
           b(f->exportIndireta.B_IncluiNota->Enabled()) + b(f->exportIndireta.DBEditFornecedor->Enabled()) +
           (f->exportIndireta.DBEditFornecedor->Color == clWindow ? " window" : " menu");
  }
};

// Follows container 80 from one note to two, then back to one and to none, and at last through
// unticking with a note present. The supplier may be changed only while there is no note, as the
// notes were chosen for that supplier.
TEST_F(ExportacaoIndireta, NotasTravamOFornecedorEDesmarcarApagaTodas) {
  Sql("UPDATE KORVA_VEN.CONTAINER SET EXPORTACAO_INDIRETA = 1, CODIGO_FORNECEDOR_IND = 1 WHERE ID_CONTAINER "
      "= 80;\n"
      "INSERT INTO KORVA_VEN.CONTAINER_EXPORT_INDIRETA (ID_CONTAINER_EXPORT_INDIRETA, ID_CONTAINER, "
      "SEQUENCIAL_NOTA_ENTRADA) VALUES (1002, 80, 906)");
  std::string oferecidas, sql;
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& d) {
    TQuery* q = F_PesquisaGlobal5->Query;
    sql = q->SQL()->Text();
    // Column 2 of the lookup holds the note's number, which is what the expected list is written
    // in.
    for (q->First(); !q->Eof(); q->Next()) oferecidas += q->Fields()->Fields(2)->AsString() + ";";
    // Row 1 is note 1001, which container 82 already references, so this also proves that such a
    // note can be included and not merely offered.
    d.PickRow("DBGrid1", 1);
    d.Click("B_OK");
  });
  ScriptedUser().AnswerAlways("Deseja excluir registro?", mrYes);
  std::vector<std::string> passos;
  std::string notas, depoisDeDesmarcar, container;
  NaJanela(80, [&](TUser& e) {
    TQuery* n = J()->exportIndireta.Q_ExportIndireta;
    e.SelectPage("PageControl1", "TabSheet4");
    passos.push_back(Controles());  // one note: the supplier is fixed
    e.Type("DBEdit3", "L-80");
    e.Click("B_IncluiNota");
    // The container being edited was saved first.
    EXPECT_EQ(Valor("SELECT LACRE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"), "L-80");
    EXPECT_EQ(Q()->State(), dsEdit);
    notas = Linhas(n, {"ESPECIE", "SERIE", "NOTA_ENTRADA"});
    // Removes note 1001 and leaves 1006, so the supplier must stay locked after this first
    // exclusion.
    e.PickRow("cxGrid3DBTableView1", 0);
    e.Click("B_ExcluiNota");
    passos.push_back(Controles());
    e.Click("B_ExcluiNota");
    passos.push_back(Controles());  // the last note gone: the supplier is free again
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_EXPORT_INDIRETA WHERE ID_CONTAINER = 80"), "0");
    // Unticking with notes: all of them go, and the container is saved without a supplier.
    e.Do([&] {
      // The note goes in straight through the dataset, without the lookup: what matters here is
      // just that one exists when the box is unticked.
      n->Insert();
      n->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsInteger(902);
      n->Post();
    });
    e.Click("DBCB_ExportacaoIndireta");
    depoisDeDesmarcar = Controles();
    EXPECT_TRUE(n->IsEmpty());
    EXPECT_EQ(Q()->State(), dsEdit);
    // Four values in one text: the flag, the supplier, the notes of container 80 and the notes of
    // the whole table. "0|-|0|1" means that container 82 kept its note, so the deletion did not
    // reach beyond this container.
    container = Valor(
        "SELECT EXPORTACAO_INDIRETA || '|' || NVL(TO_CHAR(CODIGO_FORNECEDOR_IND), '-') || '|' || "
        "(SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_EXPORT_INDIRETA WHERE ID_CONTAINER = 80) || '|' || "
        "(SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_EXPORT_INDIRETA) FROM KORVA_VEN.CONTAINER WHERE "
        "ID_CONTAINER = 80");
    // Ticked again: an empty list, the supplier editable.
    e.Click("DBCB_ExportacaoIndireta");
    passos.push_back(Controles());
    // Unticked again before leaving, because a container marked as indirect export without notes
    // does not let the window close.
    e.Click("DBCB_ExportacaoIndireta");
    e.Click("B_Sair");
  });
  EXPECT_EQ(passos, (std::vector<std::string>{"110 window", "110 window", "111 window", "111 window"}));
  // Newest first; neither the note already referenced here, nor another model, situation or
  // supplier; a note referenced by another container is still offered.
  EXPECT_EQ(oferecidas, "1002;1001;");
  // The line break right after the 1 keeps the search from accepting a longer code such as 10.
  EXPECT_NE(sql.find("N.CODIGO_FORNECEDOR = 1\n"), std::string::npos) << sql;
  EXPECT_EQ(notas, "NFE|1|1001|;NFE|2|1006|;");
  EXPECT_EQ(depoisDeDesmarcar, "000 menu");
  EXPECT_EQ(container, "0|-|0|1");
}

// Container 81 is marked as indirect export but has neither supplier nor notes, so the inclusion
// must be refused first. The supplier is then filled by the search and afterwards by typing its
// code.
TEST_F(ExportacaoIndireta, FornecedorPelaBuscaENotaSemFornecedor) {
  Sql("UPDATE KORVA_VEN.CONTAINER SET EXPORTACAO_INDIRETA = 1 WHERE ID_CONTAINER = 81");
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) {
    // "Parado" occurs in the name of supplier 2 alone, whose entity is inactive, so picking it
    // must also bring up the warning about the register.
    p.Type("Word_Search", "Parado");
    p.Press("F3");
  });
  ScriptedUser().AutoAcceptOk = true;
  NaJanela(81, [&](TUser& e) {
    e.SelectPage("PageControl1", "TabSheet4");
    // Without a supplier the container's save refuses before any lookup.
    e.Click("B_IncluiNota");
    EXPECT_TRUE(J()->exportIndireta.Q_ExportIndireta->IsEmpty());
    e.Key("DBEditFornecedor", "F3");
    EXPECT_EQ(Q()->FieldByName("RAZAO_FORNECEDOR_IND")->AsString(), "Frigo Parado");
    e.Type("DBEditFornecedor", "1");
    // Leaving the field is what makes the typed code count: the name changes from supplier 2's to
    // supplier 1's.
    e.Focus("DBEdit3");
    EXPECT_EQ(Q()->FieldByName("RAZAO_FORNECEDOR_IND")->AsString(), "Frigo Parceiro");
    // Without this the window would refuse to close, as the container still has no notes.
    e.Click("DBCB_ExportacaoIndireta");
    e.Click("B_Sair");
  });
  EXPECT_EQ(Mostradas("Exportação Indireta e não foi informado o Fornecedor!"), 1);
  // Seen once for two suppliers: the inactive one warns, the active one typed afterwards does not.
  EXPECT_EQ(Mostradas("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                      "Entidades! "),
            1);
}

TEST_F(ExportacaoIndireta, SemNotasNaoFechaQualquerQueSejaAResposta) {
  Sql("UPDATE KORVA_VEN.CONTAINER SET EXPORTACAO_INDIRETA = 1, CODIGO_FORNECEDOR_IND = 1 WHERE ID_CONTAINER "
      "= 81");
  ScriptedUser().AutoAcceptOk = true;
  // Used in order by the second and third attempts to leave. The first attempt changes nothing and
  // so takes no answer.
  ScriptedUser().Answer("Dados alterados", mrNo);
  ScriptedUser().Answer("Dados alterados", mrYes);
  std::vector<bool> aberta;
  NaJanela(81, [&](TUser& e) {
    e.Click("B_Sair");  // nothing changed: no question
    aberta.push_back(J()->Visible());
    e.Type("DBEdit3", "L-81");
    e.Click("B_Sair");  // No
    aberta.push_back(J()->Visible());
    // Typed again so that there is once more a change to ask about after the No.
    e.Type("DBEdit3", "L-81");
    e.Click("B_Sair");  // Yes: saved, and still refused
    aberta.push_back(J()->Visible());
    e.SelectPage("PageControl1", "TabSheet4");
    // Unticking removes the reason for the refusal, so the next "B_Sair" closes the window without
    // a fourth message.
    e.Click("DBCB_ExportacaoIndireta");
    e.Click("B_Sair");
  });
  EXPECT_EQ(aberta, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(
      Mostradas("Este Container está marcado como Exportação Indireta e não foi informado nenhuma Nota de "
                "Entrada! Por favor, verifique!"),
      3);
  // The seal is stored because of the Yes, although the window stayed open, and the flag is 0
  // because of the unticking.
  EXPECT_EQ(
      Valor("SELECT LACRE || '|' || EXPORTACAO_INDIRETA FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 81"),
      "L-81|0");
}

// ---- shipping criteria --------------------------------------------------------------------------

class CriterioExpedicao : public ContainerAbas {
 protected:
  void SetUp() override {
    ContainerAbas::SetUp();
    // Many of these tests provoke warnings on purpose; they are accepted automatically and read
    // afterwards through Caixas.
    ScriptedUser().AutoAcceptOk = true;
  }
  Criterios* C() const { return F_OrdemVendaExportacaoCriterioExpedicaoContainer; }
  // The first invoice's sale total in the order window's invoice grid.
  std::string Invoice() const {
    // Takes the total from the grid's first row and not from the database, so it changes only when
    // the window has really refreshed what it shows.
    TcxGridDataController& dc = detalhe->invoices.DTVInvoice->DataController();
    return VarToStr(dc.Values(0, detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Index()));
  }
  TQuery* Item() const { return J()->Q_ContainerProduto; }
  // The criteria of the item on row `linha` of the container 80, opened on the item row in
  // editing as the item window leaves it, in a window made for this use.
  void NosCriterios(int linha, const std::function<void(TUser&)>& script,
                    const std::function<void(TUser&)>& depois = nullptr) {
    // The criteria window is created directly, without passing through the item window. The script
    // runs while it is open; `depois` runs after it has been freed but with the container window
    // still there, so it can look at the state in which the item was left.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoCriterioExpedicaoContainer", script);
    NaJanela(80, [&](TUser& e) {
      e.PickRow("DBTVContainerProdutoDetalhe", linha);
      e.Do([&] {
        // Without this the item would be in browse, which is not how the item window hands it
        // over.
        Item()->Edit();
        auto* f = CreateForm<Criterios>(J());
        try {
          f->ShowModal();
        } catch (...) {
          // The form is freed on this path too, so a failure inside the script leaves no criteria
          // window behind, and the exception goes on to the caller.
          f->Free();
          throw;
        }
        f->Free();
      });
      EXPECT_EQ(C(), nullptr);
      if (depois) depois(e);
      e.Do([&] {
        // The item usually comes back in editing; cancelling it lets the container window close
        // without a pending item.
        if (EmEdicao(Item())) Item()->Cancel();
      });
      e.Click("B_Sair");
    });
  }
  // A new criterion typed and posted; "" leaves a value out.
  static void Novo(TUser& c, const std::string& inicio, const std::string& fim,
                   const std::string& quantidade) {
    c.Click("b_adiciona");
    // The row just inserted is addressed as -1. Each text ends in a line break, which confirms the
    // cell before the next one is typed.
    for (auto [campo, texto] : {std::pair{"DATA_INICIAL", inicio}, std::pair{"DATA_FINAL", fim},
                                std::pair{"QUANTIDADE", quantidade}})
      if (!texto.empty()) c.TypeCell("cxGrid1DBTableView1", -1, campo, texto + "\n");
    // Posting is what triggers the checks. A refusal leaves the query in insert, so the caller has
    // to use Descarta before adding another criterion.
    c.Do([] { F_OrdemVendaExportacaoCriterioExpedicaoContainer->Q_CriterioExpedicao->Post(); });
  }
  static void Descarta(TUser& c) {
    c.Do([] {
      TQuery* q = F_OrdemVendaExportacaoCriterioExpedicaoContainer->Q_CriterioExpedicao;
      // Does nothing when the criterion was accepted, because Post has already taken the query out
      // of editing.
      if (EmEdicao(q)) q->Cancel();
    });
  }
  std::string Gravados() {
    std::string s;
    for (int i = 1;; ++i) {
      // Fetches one row at a time by its position in key order, since Valor gives a single value.
      // A row reads item, company, product, dates, quantity and creating user, with "-" for a
      // missing user, as in "12|1|2|01/03-31/03|20|-".
      const std::string l = Valor(
          "SELECT ID_CONTAINER_PRODUTO || '|' || CODIGO_EMPRESA || '|' || SEQUENCIAL_PRODUTO || '|' || "
          "TO_CHAR(DATA_INICIAL, 'DD/MM') || '-' || TO_CHAR(DATA_FINAL, 'DD/MM') || '|' || QUANTIDADE || '|' "
          "|| "
          "NVL(USUARIO_CRIACAO, '-') FROM (SELECT C.*, ROW_NUMBER() OVER (ORDER BY "
          "ID_CRITERIO_EXP_CONTAINER) N "
          "FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C) WHERE N = " +
          std::to_string(i));
      if (l == "<none>") return s;
      s += l + ";";
    }
  }
};

TEST_F(CriterioExpedicao, RecusasDeUmCriterio) {
  // The cases build on one another, because an accepted criterion stays stored. The 5 accepted for
  // 10/03 makes 95,5 reach 100,5 and be refused, while 95 reaches exactly 100 and passes. Equal
  // dates are accepted, and so is a period that overlaps an earlier one.
  struct Caso {
    const char *inicio, *fim, *quantidade, *mensagem;  // "" accepted
  } casos[] = {
      {"", "31/03/2026", "10", "Informe todos os dados para poder gravar o registro !"},
      {"01/03/2026", "", "10", "Informe todos os dados para poder gravar o registro !"},
      {"01/03/2026", "31/03/2026", "", "Informe todos os dados para poder gravar o registro !"},
      {"01/03/2026", "31/03/2026", "0", "Informe todos os dados para poder gravar o registro !"},
      {"01/03/2026", "31/03/2026", "-5", "Informe todos os dados para poder gravar o registro !"},
      {"11/03/2026", "10/03/2026", "5", "A Data Final deverá ser maior que a Data Inicial! "},
      {"10/03/2026", "10/03/2026", "5", ""},
      {"01/03/2026", "31/03/2026", "95,5",
       "critérios(100,5) ultrapassou a quantidade do item do container(100)!"},
      {"01/03/2026", "31/03/2026", "95", ""},
  };
  std::vector<std::string> vistos, esperados;
  NosCriterios(0, [&](TUser& c) {
    for (const Caso& k : casos) {
      ScriptedUser().ClearTranscript();
      Novo(c, k.inicio, k.fim, k.quantidade);
      // Refusal is read from the dataset: a Post that was stopped leaves the criterion in insert.
      const bool recusado = EmEdicao(C()->Q_CriterioExpedicao);
      std::string visto = recusado ? "recusado" : "aceito";
      for (const std::string& x : Caixas()) visto += " " + x;
      vistos.push_back(visto);
      // Compared as a beginning only. The space after "recusado" demands that some box followed
      // the refusal, since a box's text is appended with a space before it.
      esperados.push_back(*k.mensagem ? std::string("recusado ") : std::string("aceito"));
      if (*k.mensagem) {
        EXPECT_NE(visto.find(k.mensagem), std::string::npos) << visto;
      }
      // A refused criterion would otherwise still be in editing when the next case starts.
      Descarta(c);
    }
    c.CloseBox();
  });
  ASSERT_EQ(vistos.size(), esperados.size());
  for (size_t i = 0; i < vistos.size(); ++i)
    EXPECT_EQ(vistos[i].substr(0, esperados[i].size()), esperados[i]);
  // The warnings carry their title; the order of dates is the error dialog's.
  EXPECT_NE(vistos[0].find(".:: Advertência ::."), std::string::npos) << vistos[0];
  EXPECT_NE(vistos[7].find(".:: Advertência ::."), std::string::npos) << vistos[7];
  const std::string usuario = Valor("SELECT USER FROM DUAL");
  // Just the two accepted criteria are stored, each with the database user as its creator.
  EXPECT_EQ(Gravados(), "11|1|1|10/03-10/03|5|" + usuario + ";11|1|1|01/03-31/03|95|" + usuario + ";");
}

TEST_F(CriterioExpedicao, DataOuQuantidadeQueNaoESeuTipoFicaNaEdicao) {
  std::vector<std::string> erros;
  // Errors are expected in this test, so this script collects their messages instead of failing.
  ScriptedUser().OnEveryShowModal("F_Erro", [&](TUser& e) {
    erros.push_back(F_Erro->MensagemTecnica());
    e.Click("SpeedButton1");
  });
  TDataSetState estado = dsInactive;
  NosCriterios(0, [&](TUser& c) {
    c.Click("b_adiciona");
    // There is no 32nd of March, and "dez" below is a word and not digits. Both must be rejected
    // on entry, leaving the fields null and the criterion still in insert.
    c.TypeCell("cxGrid1DBTableView1", -1, "DATA_INICIAL", "32/03/2026\n");
    c.TypeCell("cxGrid1DBTableView1", -1, "QUANTIDADE", "dez\n");
    estado = C()->Q_CriterioExpedicao->State();
    EXPECT_TRUE(C()->Q_CriterioExpedicao->FieldByName("DATA_INICIAL")->IsNull());
    EXPECT_TRUE(C()->Q_CriterioExpedicao->FieldByName("QUANTIDADE")->IsNull());
    // Needed before closing, because closing the window tries to post a pending criterion.
    Descarta(c);
    c.CloseBox();
  });
  EXPECT_EQ(estado, dsInsert);
  // Stops here if an error is missing, as the lines below index both entries.
  ASSERT_EQ(erros.size(), 2u);
  EXPECT_NE(erros[0].find("32/03/2026"), std::string::npos) << erros[0];
  EXPECT_NE(erros[1].find("dez"), std::string::npos) << erros[1];
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER"), "0");
}

TEST_F(CriterioExpedicao, SomaDosCriteriosAteAQuantidadeDoItem) {
  std::string terceiro, alterado;
  NosCriterios(0, [&](TUser& c) {
    Novo(c, "01/03/2026", "15/03/2026", "60");
    // 60 and 40 fill the item's 100 exactly, so even 1 more must be refused with a sum of 101.
    Novo(c, "16/03/2026", "31/03/2026", "40");
    ScriptedUser().ClearTranscript();
    Novo(c, "01/04/2026", "30/04/2026", "1");
    // Takes the last box shown; the test for an empty list comes first because back() on an empty
    // vector is undefined.
    terceiro = Caixas().empty() ? "" : Caixas().back();
    Descarta(c);
    // 60 changed to 70 beside 40: its own earlier value is not counted.
    const int linha = C()->cxGrid1DBTableView1->DataController().FindRecordIndexByKey(Variant(
        std::stoi(Valor("SELECT ID_CRITERIO_EXP_CONTAINER FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER "
                        "WHERE QUANTIDADE = 60"))));
    ScriptedUser().ClearTranscript();
    // 70 beside 40 gives the 110 expected in the message. Counting the stored 60 as well would
    // give 170.
    c.TypeCell("cxGrid1DBTableView1", linha, "QUANTIDADE", "70\n");
    c.Do([&] { C()->Q_CriterioExpedicao->Post(); });
    alterado = Caixas().empty() ? "" : Caixas().back();
    EXPECT_EQ(C()->Q_CriterioExpedicao->State(), dsEdit);
    Descarta(c);
    // And changed to 55 it is saved in place.
    c.TypeCell("cxGrid1DBTableView1", linha, "QUANTIDADE", "55\n");
    c.Do([&] { C()->Q_CriterioExpedicao->Post(); });
    c.CloseBox();
  });
  EXPECT_EQ(terceiro,
            "MessageBox warning|.:: Advertência ::.|A Soma das Quantidades informada nos critérios(101) "
            "ultrapassou a "
            "quantidade do item do container(100)!");
  EXPECT_NE(alterado.find("critérios(110) ultrapassou a quantidade do item do container(100)!"),
            std::string::npos)
      << alterado;
  // Listed in key order, "55,40" shows that the first criterion was changed in place and not
  // replaced by a new row.
  EXPECT_EQ(
      Valor(
          "SELECT WM_CONCAT(QUANTIDADE) FROM (SELECT QUANTIDADE FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER "
          "ORDER BY ID_CRITERIO_EXP_CONTAINER)"),
      "55,40");
}

// The column ALTERAR tells whether an item holds the same criterion as the one selected. Clicking
// it on another item's row copies the criterion there, and clicking again takes it away.
TEST_F(CriterioExpedicao, ListaDeProdutosECopiaParaOutroItem) {
  // Another item already holds a criterion with the same dates and quantity.
  Sql("INSERT INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER_PRODUTO, "
      "ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, DATA_INICIAL, DATA_FINAL, QUANTIDADE) VALUES (500, "
      "13, 80, "
      "2, 1, DATE '2026-03-01', DATE '2026-03-31', 20)");
  bool fechadaSemCriterios = false;
  std::string lista, copia, semCopia;
  std::vector<bool> travado;
  const std::string kProdutos = "cxGrid2DBTableView1";
  NosCriterios(0, [&](TUser& c) {
    // With no criterion yet on item 11 there is nothing to compare the other items with, and the
    // product list stays closed.
    fechadaSemCriterios = !C()->Q_Produtos->Active();
    Novo(c, "01/03/2026", "31/03/2026", "20");
    lista = Linhas(C()->Q_Produtos, {"CODIGO_EMPRESA", "CODIGO_PRODUTO", "DESCRICAO", "ALTERAR"});
    // Rows: Alcatra (item 12), Picanha (item 11, this one), Picanha of company 2 (item 13).
    for (int linha : {1, 0, 1, 2}) {
      c.PickRow(kProdutos, linha, "DESCRICAO");
      // The property belongs to the column, which all the rows share, so it has to follow the
      // focused row: read-only on the item's own row and open on the others.
      travado.push_back(C()->cxGrid2DBTableView1ALTERAR->Properties()->ReadOnly);
    }
    c.PickRow(kProdutos, 1, "ALTERAR");  // its own row: nothing
    c.PickRow(kProdutos, 0, "ALTERAR");
    copia = Gravados();
    // The second click removes the copy from item 12. The criterion of item 13, equal in dates and
    // quantity, must remain.
    c.PickRow(kProdutos, 0, "ALTERAR");
    semCopia = Gravados();
    c.CloseBox();
  });
  EXPECT_TRUE(fechadaSemCriterios);
  EXPECT_EQ(lista, "1|P2|Alcatra|0|;1|P1|Picanha|1|;2|P1|Picanha|1|;");
  EXPECT_EQ(travado, (std::vector<bool>{true, false, true, false}));
  const std::string usuario = Valor("SELECT USER FROM DUAL");
  // The user is "-" for item 13 because its row was inserted by SQL without one. It comes last in
  // the list because its key, 500, is higher than those generated in the test.
  const std::string proprio = "11|1|1|01/03-31/03|20|" + usuario + ";", outro = "13|2|1|01/03-31/03|20|-;";
  // The copy carries the other item's own key.
  EXPECT_EQ(copia, proprio + "12|1|2|01/03-31/03|20|-;" + outro);
  EXPECT_EQ(semCopia, proprio + outro);
}

// Goes through the real chain of windows, container, item and criteria, each script being
// registered before the click that opens its window.
TEST_F(CriterioExpedicao, FecharSemMudancasPelaJanelaDoItemPostaOItemEReleOsTotais) {
  std::string antes, depois, criterios;
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoCriterioExpedicaoContainer", [&](TUser& c) {
    // Another user changes an item meanwhile: the totals read after the item's post count it.
    Sql("UPDATE KORVA_VEN.CONTAINER_PRODUTO SET QUANTIDADE = 10 WHERE ID_CONTAINER_PRODUTO = 12");
    c.CloseBox();
  });
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainerProduto", [&](TUser& i) {
    i.Click("B_Criterios");
    depois = Invoice();
    criterios = Item()->FieldByName("CRITERIOS")->AsString();
    // The item was posted when the criteria window closed, and yet is in editing again, so the
    // item window can go on and save.
    EXPECT_EQ(Item()->State(), dsEdit);
    i.Click("B_Grava");
  });
  NaJanela(80, [&](TUser& e) {
    antes = Invoice();
    e.PickRow("DBTVContainerProdutoDetalhe", 0);
    e.Click("b_altera");
    e.Click("B_Sair");
  });
  EXPECT_EQ(criterios, "Não");
  EXPECT_NE(antes, depois);
  // 100 × 2 + 10 × 2 + 30 × 2.
  EXPECT_EQ(depois, "280");
}

TEST_F(CriterioExpedicao, FecharGravaOItemEMostraCriterios) {
  struct Resultado {
    std::string criterios, flags;
    TDataSetState estado = dsInactive;
  };
  // Builds the step that runs after the criteria window is gone. It keeps a reference to the
  // caller's Resultado, which lives in the test body and so outlasts it.
  auto depois = [&](Resultado& r) {
    return [&](TUser&) {
      r.criterios = Item()->FieldByName("CRITERIOS")->AsString();
      r.estado = Item()->State();
      // Three flags in one text, with "-" for a null. "1-1" means the first and third are set and
      // the second was not touched, matching the two boxes clicked.
      r.flags = Valor(
          "SELECT PERMITE_CARREGAR_PRODUCAO_DIA || NVL(TO_CHAR(DESATIVAR_CONTRATO), '-') || "
          "DESATIVAR_TOLERANCIA_EXPEDICAO FROM "
          "KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER_PRODUTO = 11");
    };
  };
  Resultado comCriterio, semCriterio;
  bool abertaComPendente = false;
  NosCriterios(
      0,
      [&](TUser& c) {
        c.Click("DBCheckBox1");
        c.Click("DBCheckBox3");
        // The menu's entries do nothing.
        c.Click("Adiciona1");
        c.Click("Exclui1");
        EXPECT_EQ(C()->Q_CriterioExpedicao->State(), dsBrowse);
        // A pending criterion is posted on closing; its refusal keeps the window open.
        c.Click("b_adiciona");
        c.TypeCell("cxGrid1DBTableView1", -1, "DATA_INICIAL", "01/03/2026\n");
        // The final date and the quantity are still missing, so this first attempt to close must
        // be refused.
        c.CloseBox();
        // The pointer is tested first, because C() is null once the window has been freed.
        abertaComPendente = C() != nullptr && C()->Visible();
        c.TypeCell("cxGrid1DBTableView1", -1, "DATA_FINAL", "31/03/2026\n");
        c.TypeCell("cxGrid1DBTableView1", -1, "QUANTIDADE", "10\n");
        c.CloseBox();
      },
      depois(comCriterio));
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  // The second round starts from the criterion and flags stored by the first. It deletes the
  // criterion and unticks the first box, hence "Não" and "0-1", and leaves by the button instead
  // of the window's own close box.
  NosCriterios(
      0,
      [&](TUser& c) {
        c.PickRow("cxGrid1DBTableView1", 0);
        c.Click("b_exclui");
        // Deleting the item's last criterion closes the product list again.
        EXPECT_FALSE(C()->Q_Produtos->Active());
        c.Click("DBCheckBox1");
        c.Click("B_Sair");
      },
      depois(semCriterio));
  EXPECT_TRUE(abertaComPendente);
  EXPECT_EQ(comCriterio.criterios, "Sim");
  EXPECT_EQ(comCriterio.estado, dsEdit);
  EXPECT_EQ(comCriterio.flags, "1-1");
  EXPECT_EQ(semCriterio.criterios, "Não");
  EXPECT_EQ(semCriterio.estado, dsEdit);
  EXPECT_EQ(semCriterio.flags, "0-1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER"), "0");
}

}  // namespace
