// The export order list: what it shows, its filters, a new order's defaults.
#include "ordem_fixture.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

// Collects one field from all rows in dataset order, duplicates included. It moves the cursor to
// the end, so reading a field afterwards relies on the last row being the one wanted, as in the
// lists of one order.
std::vector<std::string> Coluna(TDataSet* ds, const std::string& campo) {
  std::vector<std::string> out;
  for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(campo)->AsString());
  return out;
}

TEST_F(OrdemVenda, AbreComAsOrdensAbertasComContratoDaEmpresaAtual) {
  AbreLista();
  // The company box must already stand on company 1 without any choice by the user.
  EXPECT_EQ(lista->DBLookupComboBox1->KeyValue().AsInteger(), 1);
  EXPECT_EQ(Coluna(lista->MainTable, "ID_ORDEM_VENDA"), std::vector<std::string>{"500"});
  EXPECT_EQ(lista->MainTable->FieldByName("RAZAO_SOCIAL_CLIENTE")->AsString(), "Importadora Ativa");
  EXPECT_EQ(lista->MainTable->FieldByName("DESCRICAO_PAIS")->AsString(), "China");
  EXPECT_EQ(lista->MainTable->FieldByName("CIFRA_MOEDA_NACIONAL")->AsString(), "R$");
  EXPECT_EQ(lista->MainTable->FieldByName("TIPO_EXPORTACAO_DARA")->AsString(), "08");
  // One name per item, not per product: the order has two items of Picanha, and both are listed.
  EXPECT_EQ(lista->MainTable->FieldByName("DESCRICAO_PRODUTO")->AsString(), "Picanha,Picanha,Maminha");
  EXPECT_EQ(lista->WindowState, wsMaximized);
  // Exit moves right after the advanced search's separator.
  TWinControl* barra = lista->ToolBar1;
  // Guards the index ControlCount() - 2 used below.
  ASSERT_GE(barra->ControlCount(), 2);
  EXPECT_EQ(barra->Controls(barra->ControlCount() - 1), lista->B_Sair);
  EXPECT_EQ(barra->Controls(barra->ControlCount() - 2), lista->SeparadorInvoice);
  EXPECT_FALSE(lista->B_Print->Visible());
  // The weeks are listed from the last to the first, with two digits, so the first record is "Week
  // 52" and the last "Week 01".
  EXPECT_EQ(lista->cdsSemanas->RecordCount(), 52);
  lista->cdsSemanas->First();
  EXPECT_EQ(lista->cdsSemanas->FieldByName("SEMANA")->AsString(), "Week 52");
  lista->cdsSemanas->Last();
  EXPECT_EQ(lista->cdsSemanas->FieldByName("SEMANA")->AsString(), "Week 01");
}

// The filters add up: each click changes one criterion and keeps the others. The four orders 500
// to 503 are each reached by a different combination.
TEST_F(OrdemVenda, FiltrosDeSituacaoCategoriaEEmpresa) {
  TUser u = AbreLista();
  u.Click("RdBtnFechadas");
  EXPECT_EQ(Coluna(lista->MainTable, "ID_ORDEM_VENDA"), std::vector<std::string>{"501"});
  // Who closed the order and when, joined into one display field.
  EXPECT_EQ(lista->MainTable->FieldByName("FECHAMENTO")->AsString(), "ANA - 05/03/2024 14:30:15");
  u.Click("RdBtnAmbas");
  // The highest key comes first.
  EXPECT_EQ(Coluna(lista->MainTable, "ID_ORDEM_VENDA"), (std::vector<std::string>{"501", "500"}));
  // The status filter still stands on both, so 502 is hidden only by the lack of a contract.
  u.Click("rbSemContrato");
  EXPECT_EQ(Coluna(lista->MainTable, "ID_ORDEM_VENDA"), std::vector<std::string>{"502"});
  u.Click("rbComContrato");
  u.Do([&] {
    lista->DBLookupComboBox1->SetKeyValue(Variant(2));
    // The close-up handler is called by hand after the key is set, as it would run when the user
    // closes the drop-down list.
    lista->DBLookupComboBox1->OnCloseUp(lista->DBLookupComboBox1);
  });
  EXPECT_EQ(Coluna(lista->MainTable, "ID_ORDEM_VENDA"), std::vector<std::string>{"503"});
}

TEST_F(OrdemVenda, MascarasEColunaDeIntegracaoPelaEmpresa) {
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET MASCARA_REFERENCIA_FRIGORIFICO = '999/99', "
      "MASCARA_CONTRATO_CAMBIO = 'AAA-9', UTILIZA_INTEGRACAO_DARA = 1 WHERE CODIGO_EMPRESA = 1;");
  AbreLista();
  EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_REFERENCIA_FRIGORIFICO")->EditMask(), "999/99");
  // The contract mask receives ";0", which in an edit mask means that the literal characters are
  // not stored with the value. The reference mask above is used as it was written.
  EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->EditMask(), "AAA-9;0");
  EXPECT_TRUE(lista->grdOVDBTableView1STATUS_INTEGRACAO->Visible());
  TUser u(lista);
  u.Click("rbSemContrato");
  EXPECT_TRUE(lista->grdOVDBTableView1STATUS_INTEGRACAO->Visible());
  u.Click("RdBtnFechadas");  // no closed order without contract
  ASSERT_TRUE(lista->MainTable->IsEmpty());
  // The column depends on the parameter of the company and also on the list having rows.
  EXPECT_FALSE(lista->grdOVDBTableView1STATUS_INTEGRACAO->Visible()) << "an empty list has no integration";
  u.Click("rbComContrato");
  // The closed filter is still on, and order 501 fills the list again, so the column has to come
  // back and not stay hidden.
  EXPECT_TRUE(lista->grdOVDBTableView1STATUS_INTEGRACAO->Visible());
}

TEST_F(OrdemVenda, NovaOrdemComSeusPadroesEGravada) {
  TUser u = AbreLista();
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    TDataSet* o = lista->MainTable;
    // The key is already assigned when the record window opens, before anything is typed or saved.
    // The checks stand ahead of the typing because they concern the defaults.
    EXPECT_EQ(o->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 1);
    EXPECT_EQ(o->FieldByName("CIFRA_MOEDA_NACIONAL")->AsString(), "R$");
    EXPECT_TRUE(o->FieldByName("TIPO_EXPORTACAO_DARA")->IsNull());
    d.Type("DBEdit1", "Ordem Santiago");
    d.Type("DBEdit6", "249");
    d.Type("DBEdit8", "FOB");
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  // Only four columns come from typing or from it being looked up: country 249 is stored as
  // PAIS_DESTINO 30 and "FOB" as ID_INCOTERMS 4, and the description is not selected. The
  // remaining values are the defaults of a new order.
  EXPECT_EQ(
      Valor("SELECT CODIGO_EMPRESA || '|' || TIPO_CONSIGNATARIO || '|' || TIPO_COMISSAO || '|' || "
            "PERCENTUAL_COMISSAO || '|' || VALOR_ADIANTAMENTO || '|' || EXIGENCIA || '|' || USUARIO_CRIACAO "
            "|| '|' || PRE_PAGAMENTO || '|' || CATEGORIA || '|' || TIPO || '|' || PAIS_DESTINO || '|' || "
            "ID_INCOTERMS || '|' || NVL(TIPO_EXPORTACAO_DARA, '-') FROM KORVA_VEN.ORDEM_VENDA WHERE "
            "ID_ORDEM_VENDA = 1"),
      "1|N|G|0|0|0|KORVA|P|C|ED|30|4|-");
  // Find ran after the record window closed: the new order is listed, by key descending.
  EXPECT_EQ(Coluna(lista->MainTable, "ID_ORDEM_VENDA"), (std::vector<std::string>{"500", "1"}));
}

TEST_F(OrdemVenda, SemIntegracaoIncotermsVazioPassaESemChave) {
  TUser u = AbreLista();
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    d.Type("DBEdit1", "Sem incoterms");
    d.Type("DBEdit6", "160");
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  // DBEdit8 was never filled, so the key must be null, shown as '-', and the save must not be
  // refused for it.
  EXPECT_EQ(
      Valor("SELECT NVL(TO_CHAR(ID_INCOTERMS), '-') || '|' || PAIS_DESTINO FROM KORVA_VEN.ORDEM_VENDA WHERE "
            "ID_ORDEM_VENDA = 1"),
      "-|20");
}

TEST_F(OrdemVenda, EmbarqueQueViraOAnoPassa) {
  TUser u = AbreLista();
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    d.Do([&] {
      TDataSet* o = lista->MainTable;
      o->FieldByName("DESCRICAO")->SetAsString("Virada");
      o->FieldByName("CODIGO_PAIS")->SetAsFloat(160);
      o->FieldByName("SHIP_ANO_INICIO")->SetAsFloat(2024);
      // Starts in week 10 of 2024 and ends in week 1 of 2025. The final week is the smaller
      // number, so a check that compared weeks without the years would refuse a valid period.
      o->FieldByName("SHIP_SEMANA_INICIO")->SetAsFloat(10);
      o->FieldByName("SHIP_ANO_FINAL")->SetAsFloat(2025);
      o->FieldByName("SHIP_SEMANA_FINAL")->SetAsFloat(1);
    });
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  EXPECT_EQ(Valor("SELECT SHIP_ANO_FINAL || '/' || SHIP_SEMANA_FINAL FROM KORVA_VEN.ORDEM_VENDA WHERE "
                  "ID_ORDEM_VENDA = 1"),
            "2025/1");
}

TEST_F(OrdemVenda, ContratoPreferencialDeOutraFilialDaMesmaMatriz) {
  // Makes company 3 a branch of company 1 and gives it contract ACC-3, so that the order of
  // company 2 can name a contract that is not its own.
  Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Korva Norte');\n"
      "INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 3);\n"
      "INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, "
      "CODIGO_EMPRESA) "
      "VALUES (902, 'ACC-3', 237, 3);\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET PAIS_DESTINO = 20 WHERE ID_ORDEM_VENDA = 503;");
  TUser u = AbreLista();
  u.Do([&] {
    lista->DBLookupComboBox1->SetKeyValue(Variant(2));
    // Here the new company is applied with the search button, not with the close-up handler.
    lista->B_Localiza->Click();
  });
  // Branch 2 finds its own contract and that of its sister branch 3.
  struct Contrato {
    const char* numero;
    int banco;
    const char* id;
  };
  // The first pass uses the contract of company 2 itself, the second that of its sister. Both
  // change order 503, so the second also shows that a stored preference can be replaced.
  for (const Contrato& c : {Contrato{"ACC-2", 341, "901"}, Contrato{"ACC-3", 237, "902"}}) {
    const char* id = c.id;
    // Registered anew in each pass. Capturing c by reference holds because the click that runs the
    // handler comes within the same pass.
    ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
      d.Do([&] {
        // Number and bank are given together; the save turns the pair into the contract key.
        lista->MainTable->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->SetAsString(c.numero);
        lista->MainTable->FieldByName("CODIGO_BANCO_PREFERENCIA")->SetAsFloat(c.banco);
      });
      d.Click("B_Grava");
    });
    u.Click("B_Altera");
    EXPECT_EQ(
        Valor("SELECT ID_CONTRATO_CAMBIO_PREFERENCIA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 503"),
        id);
  }
}

TEST_F(OrdemVenda, ExcluiComAPerguntaDaBase) {
  // The items have to go first, since an order with dependent rows is not deleted.
  Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 500;");  // an order without children
  TUser u = AbreLista();
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  EXPECT_EQ(Conta("KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), 0);
}

TEST_F(OrdemVenda, OrdemComItensNaoEExcluida) {
  TUser u = AbreLista();
  std::string erro_mostrado;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    // Copied while the error window is open; the comparison waits until the click on B_Exclui has
    // returned.
    erro_mostrado = F_Erro->Memo1->Text();
    e.Click("SpeedButton1");
  });
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  // The user confirmed the deletion, so the refusal comes from the dependent items and is shown as
  // a readable message.
  EXPECT_EQ(erro_mostrado, "Registro não pode ser excluído: existem registros dependentes.");
  EXPECT_EQ(Conta("KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), 1);
  EXPECT_EQ(Conta("KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 500"), 3);
  // The refused deletion must not leave a transaction open on the library's connection.
  EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
}

TEST_F(OrdemVenda, SequenciaInexistenteNaoMostraAJanela) {
  // Without the sequence a new order cannot get its key. No handler is scripted for the record
  // window, because it must not be shown.
  Sql("DROP SEQUENCE KORVA_VEN.SQ_ORDEM_VENDA;");
  TUser u = AbreLista();
  std::string erro_mostrado;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro_mostrado = F_Erro->Memo1->Text();
    e.Click("SpeedButton1");
  });
  u.Click("B_Novo");
  // The message may appear in the error window or in another transcript entry, so both places are
  // searched and either one is enough.
  bool erro = erro_mostrado.find("Sequence korva_ven.sq_ordem_venda não existe!") != std::string::npos;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    erro = erro || e.Text.find("Sequence korva_ven.sq_ordem_venda não existe!") != std::string::npos;
  EXPECT_TRUE(erro) << ScriptedUser().TranscriptText();
  // Still the four orders of the setup: no half-made row was written.
  EXPECT_EQ(Conta("KORVA_VEN.ORDEM_VENDA"), 4);
}

}  // namespace

namespace {

TEST_F(OrdemVenda, DuploCliqueNaGradeAbreAOrdem) {
  TUser u = AbreLista();
  bool aberta = false;
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    // Judged while the record window is open: the double click must have put the current order,
    // 500, into edit mode, and not just shown it.
    aberta = lista->MainTable->State() == dsEdit &&
             lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsInteger() == 500;
    d.CloseBox();
  });
  u.DoubleClick("grdOV");
  EXPECT_TRUE(aberta);
  EXPECT_EQ(lista->grdOVDBTableView1->DataController().RecordCount(), 1);
}

}  // namespace
