// What a user reads of the library's windows, checked through korva-host: the order
// window's invoice grid row by row with its columns, views, menu and records by key; the
// items grid while a row is typed; the container window's item list named through its
// dataset; the export parameters' radio groups; a lookup box emptied; and the container
// package's copy faked by a PL/SQL body of the script's own.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

// Two invoices of order 500; two containers under the first, one with an item.
const char* const kConteineres = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'INV-70', 500, 'M');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (71, 'INV-71', 500, 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (81, 70, 'CNT-81', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, QUANTIDADE, VALOR) VALUES (901, 80, 1, 100, 20);
)";

// An invoice as saving it asks: the order's importer and agent, the invoice's agent and
// commission, a declaration type.
const char* const kInvoiceComAgente = R"(
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_CLIENTE = 100, CODIGO_AGENTE = 7, TIPO_COMISSAO = 'G', PERCENTUAL_COMISSAO = 5, CODIGO_MOEDA = 2 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE, NOME_NAVIO, CODIGO_AGENTE, TIPO_COMISSAO, TIPO_DECLARACAO_EXP)
  VALUES (70, 'INV-70', 500, 'M', 'Navio Velho', 7, 'G', '1');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, SITUACAO) VALUES (80, 70, 'CNT-80', 'F');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (1, 80, 100, 20);
)";

// The order window's block around the detail window's actions on the tab "Invoices".
std::string NoDetalhe(const std::string& acoes) {
  return "session \"DEFAULT COMPANY=1\"\ndbsync\nanswer-always \"Deseja gravar\" no\n"
         "on F_OrdemVendaExportacao\n  on F_OrdemVendaExportacaoDetalhe\n" +
         acoes +
         "    click B_Sair\n  end\n  pick grdOV 1\n  click B_Altera\n  click B_Sair\nend\n"
         "call Ex_F_OrdemVendaExportacao modal\n";
}

class HostLeitura : public e2e::HostFolder {};

// The script reaches the same grid by view (DTVInvoice) or by dataset (@Q_Invoice), a column by
// component name or by field, and a record by position, by key=81 or by a column's value such as
// NUMERO_INVOICE=INV-71. When several columns are asked for, a row's expected text joins them with
// a bar.
TEST_F(HostLeitura, GradeDeInvoicesLidaInteiraComColunasMenuERegistrosPorChave) {
  // Picking the container with key 81 must also move Q_Container, which the expect-dataset line
  // reads back as CNT-81. The stored transport mode M is expected as the text Marítimo, so a grid
  // check compares what is displayed.
  HostRun r = Script(NoDetalhe(R"S(    expect-label DBEdit1 "Descrição"
    expect-field DBEdit1 DESCRICAO
    page PageControl1 TabInvoices
    rows DTVInvoice
    expect-rows DTVInvoice DTVInvoiceNUMERO_INVOICE "INV-70" "INV-71"
    expect-rows @Q_Invoice NUMERO_INVOICE,DTVInvoiceDESC_MODO_TRANSPORTE "INV-70 | Marítimo" "INV-71 | Marítimo"
    expect-column DTVInvoice DTVInvoiceNUMERO_INVOICE readonly
    expect-column DTVInvoice DTVInvoiceID_INVOICE hidden
    expect-column DTVInvoice NUMERO_INVOICE visible
    expect-view DTVInvoice inserting no
    expect-view DTVInvoice newitemrow hidden
    expect-view DTVInvoice state browse
    expect-rows DTVContainer NUMERO_CONTAINER "CNT-80" "CNT-81"
    expect-cell DTVContainer key=81 NUMERO_CONTAINER "CNT-81"
    expect-cell DTVInvoice NUMERO_INVOICE=INV-71 DTVInvoiceNUMERO_INVOICE "INV-71"
    expand DTVInvoice 0
    pick DTVContainer key=81
    expect-dataset Q_Container field NUMERO_CONTAINER "CNT-81"
    expect-field DTVInvoiceNUMERO_INVOICE Q_Invoice.NUMERO_INVOICE
    menu PopupMenu2
    expect-menu PopupMenu2 "&Adiciona Ins" "&Modifica Alt+Enter" "&Exclui Ctrl+Del" "Enviar E-mail Ctrl+N" "Liberar/Desfazer Liberação da Expedição Ctrl+E" "Liberar/Desfazer Liberação do Faturamento Ctrl+F" "Mover Container Ctrl+M" "Copiar Container Ctrl+O"
    dump
)S"),
                     std::string(e2e::kOrderRows) + kConteineres);
  EXPECT_EQ(r.code, 0) << r.out;
  // The count 2 stands for INV-70 and INV-71. The list of captions starts at Invoice, so the
  // hidden ID_INVOICE column is left out here, while the dump's editing line does name it.
  EXPECT_TRUE(r.Has("rows DTVInvoice (2): Invoice | ")) << r.out;
  EXPECT_TRUE(r.Has("menu PopupMenu2 (")) << r.out;
  // the dump gives the columns' editing state and the view's
  EXPECT_TRUE(r.Has("  editing: ID_INVOICE [hidden] [read-only] | Invoice [read-only] |")) << r.out;
  EXPECT_TRUE(r.Has("  view: browse; inserting no, editing yes, deleting yes; new-item row hidden")) << r.out;
}

// Failed checks name the window, the control and what differed; the run goes on and fails.
TEST_F(HostLeitura, FalhasNomeiamJanelaControleEODiferente) {
  // Each of the four expectations is wrong on purpose and stands on its own line, 7 to 10. The
  // rows are merely given in reverse order, so the counts agree and the message has to point at
  // the first row that differs.
  HostRun r = Script(NoDetalhe(R"S(    page PageControl1 TabInvoices
    expect-rows DTVInvoice NUMERO_INVOICE "INV-71" "INV-70"
    expect-column DTVInvoice DTVInvoiceNUMERO_INVOICE editable
    expect-cell DTVContainer key=80 NUMERO_CONTAINER "CNT-81"
    expect-view DTVInvoice inserting yes
)S"),
                     std::string(e2e::kOrderRows) + kConteineres);
  EXPECT_EQ(r.code, 1) << r.out;
  const std::string janela = "window F_OrdemVendaExportacaoDetalhe (TF_OrdemVendaExportacaoDetalhe): ";
  EXPECT_TRUE(r.Has("test.script:7: " + janela +
                    "expected 2 row(s) in DTVInvoice, found 2; row 0 expected \"INV-71\", found \"INV-70\""))
      << r.out;
  EXPECT_TRUE(r.Has("test.script:8: " + janela +
                    "expected column DTVInvoiceNUMERO_INVOICE of DTVInvoice editable, found readonly"))
      << r.out;
  // The script says NUMERO_CONTAINER, and the message answers with the column's full name,
  // DTVContainerNUMERO_CONTAINER.
  EXPECT_TRUE(r.Has(
      "test.script:9: " + janela +
      "expected cell key=80 DTVContainerNUMERO_CONTAINER of DTVContainer = \"CNT-81\", found \"CNT-80\""))
      << r.out;
  EXPECT_TRUE(r.Has("test.script:10: " + janela + "expected view DTVInvoice inserting yes, found no"))
      << r.out;
  EXPECT_TRUE(r.Has("host: 4 failure(s)")) << r.out;

  // an unknown dataset, key or column stops the script with what there is
  HostRun dataset = Script(NoDetalhe("    page PageControl1 TabInvoices\n    rows @Q_Nada\n"),
                           std::string(e2e::kOrderRows) + kConteineres);
  EXPECT_EQ(dataset.code, 1) << dataset.out;
  // The message is matched up to the list of grids, and @Q_Invoice is looked for separately, so
  // the test doesn't depend on the order or the number of grids in the window.
  EXPECT_TRUE(
      dataset.Has("test.script:7: window F_OrdemVendaExportacaoDetalhe (TF_OrdemVendaExportacaoDetalhe) has "
                  "no grid on the dataset Q_Nada; its grids: "))
      << dataset.out;
  EXPECT_TRUE(dataset.Has("@Q_Invoice (DTVInvoice)")) << dataset.out;
  // Key 99 belongs to neither container. The message must list the keys there are, 80 and 81,
  // under ID_CONTAINER, the field that key= stands for in this view.
  HostRun chave = Script(NoDetalhe("    page PageControl1 TabInvoices\n    pick DTVContainer key=99\n"),
                         std::string(e2e::kOrderRows) + kConteineres);
  EXPECT_EQ(chave.code, 1) << chave.out;
  EXPECT_TRUE(chave.Has("view DTVContainer has no record key=99; its ID_CONTAINER values: 80, 81"))
      << chave.out;
}

// The items grid while its new-item row is typed: the view inserts, then holds both rows.
TEST_F(HostLeitura, GradeDeItensEnquantoUmaLinhaEDigitada) {
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P-2', 'Alcatra');
)";
  // An expect-rows line with no values states that the grid is empty. The view goes from browse to
  // insert after the first cell is entered and is back in browse after the second row's closing
  // Enter. The typed 2 and 10 are read back as 2,000 and 10,000, in the display format with a
  // decimal comma, so a check must use that form and not the typed one.
  HostRun r = Script(NoDetalhe(R"S(    page PageControl1 TabProdutos
    expect-view cxGrid3 newitemrow shown
    expect-view cxGrid3 state browse
    expect-rows cxGrid3 CODIGO_PRODUTO
    cell cxGrid3 new CODIGO_PRODUTO "P-1"
    key cxGrid3 Enter
    expect-view cxGrid3 state insert
    cell cxGrid3 new QUANTIDADE "2"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "3,5"
    key cxGrid3 Enter
    key cxGrid3 Enter
    cell cxGrid3 new CODIGO_PRODUTO "P-2"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "10"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "1"
    key cxGrid3 Enter
    key cxGrid3 Enter
    expect-view cxGrid3 state browse
    rows cxGrid3
    expect-rows @Q_Produto CODIGO_PRODUTO,QUANTIDADE "P-1 | 2,000" "P-2 | 10,000"
    expect-column cxGrid3 QUANTIDADE editable
    expect-cell cxGrid3 CODIGO_PRODUTO=P-2 QUANTIDADE "10,000"
)S"),
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("rows cxGrid3 (2): ")) << r.out;
}

// The container window's item list, which no description names, read through its dataset.
TEST_F(HostLeitura, ListaDeItensDoContainerPeloSeuDataset) {
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S', CODIGO_CLIENTE = 100, ID_IDIOMA = 1 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 'P1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (2, 'P2', 'Alcatra');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, CODIGO_EMPRESA_FATURAMENTO) VALUES (70, 'INV-70', 500, 1);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR, LOCAL_EXPEDICAO) VALUES (901, 80, 1, 1, 10, 25, 'L');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR, LOCAL_EXPEDICAO) VALUES (902, 80, 1, 2, 4, 30, 'L');
)";
  // The container window's block must stand before click b_modifica, which opens the window on the
  // container picked just above. Picking the row whose code is P2 has to move the dataset too:
  // ID_CONTAINER_PRODUTO then reads 902, the key of the second item. QUANTIDADE is read-only and
  // LOCAL_EXPEDICAO editable within the same view, so a column's state can't be taken from the
  // view's.
  HostRun r = Script(NoDetalhe(R"S(    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheContainer
      rows @Q_ContainerProduto
      expect-rows @Q_ContainerProduto CODIGO_PRODUTO,QUANTIDADE "P1 | 10,000" "P2 | 4,000"
      expect-cell @Q_ContainerProduto CODIGO_PRODUTO=P2 DBTVContainerProdutoDetalheDESCRICAO_PRODUTO "Alcatra"
      expect-column @Q_ContainerProduto DBTVContainerProdutoDetalheLOCAL_EXPEDICAO editable
      expect-column @Q_ContainerProduto DBTVContainerProdutoDetalheQUANTIDADE readonly
      expect-column @Q_ContainerProduto DBTVContainerProdutoDetalheID_CONTAINER hidden
      expect-view @Q_ContainerProduto inserting no
      expect-view @Q_ContainerProduto deleting no
      expect-field DBTVContainerProdutoDetalheQUANTIDADE Q_ContainerProduto.QUANTIDADE
      pick @Q_ContainerProduto CODIGO_PRODUTO=P2
      expect-dataset Q_ContainerProduto field ID_CONTAINER_PRODUTO "902"
      click B_Sair
    end
    click b_modifica
)S"),
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("rows @Q_ContainerProduto (2): ")) << r.out;
}

// The export parameters' radio groups: the values they hold, chosen and saved.
TEST_F(HostLeitura, GruposDeOpcoesDosParametrosDeExportacao) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_ParametroExportacao
  pick DBGrid1 0
  on F_ParametroExportacaoDetalhe
    page PageControl1 TabSheet5
    expect-value cxDBRadioGroup1 "C"
    expect-value cxDBRadioGroup2 "E"
    expect-field cxDBRadioGroup1 COMPORTAMENTO_NUMERO_CONTAINER
    choose cxDBRadioGroup2 "Peso"
    expect-value cxDBRadioGroup2 "P"
    expect cxDBRadioGroup2 "Peso"
    page PageControl1 TabSheet2
    expect-value gbTipoTransferencia "F"
    choose gbTipoTransferencia #1
    expect-value gbTipoTransferencia "I"
    expect-field gbTipoTransferencia TIPO_TRANSFERENCIA
    expect-value cxDBRadioGroup1 "A"
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_ParametroExportacao modal
sql-check "SELECT TIPO_TOLERANCIA_EXPEDICAO || '|' || TIPO_TRANSFERENCIA FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1" "P|I"
)S",
                     R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, PLANO_CONTAS_UNIFICADO) VALUES ('PESO', 'Korva', 0);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, COMPORTAMENTO_NUMERO_CONTAINER, TIPO_TOLERANCIA_EXPEDICAO, TIPO_TRANSFERENCIA) VALUES (1, 'C', 'E', 'F');
)");
  EXPECT_EQ(r.code, 1) << r.out;
  // the one wrong expectation, on a group of another page
  EXPECT_TRUE(
      r.Has("test.script:18: window F_ParametroExportacaoDetalhe (TF_ParametroExportacaoDetalhe): expected "
            "cxDBRadioGroup1 holding A, found C"))
      << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT TIPO_TOLERANCIA_EXPEDICAO")) << r.out;
}

// The invoice window's declaration type emptied with Delete, as a user does, and saved.
TEST_F(HostLeitura, TipoDeDeclaracaoApagadoComDelete) {
  // The value and the text are checked on both sides of clear: 1 and its description before, null
  // and an empty text after. The query is appended outside NoDetalhe, so it runs when the modal
  // call has returned and the windows are closed. NVL turns the null column into the word nulo,
  // which gives the check a text to compare; a column still holding 1 would give 1.
  HostRun r = Script(NoDetalhe(R"S(    page PageControl1 TabInvoices
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      expect-value cxDBLookupComboBox1 "1"
      expect cxDBLookupComboBox1 "Declaração Simplificada de Exportação"
      expect-field cxDBLookupComboBox1 TIPO_DECLARACAO_EXP
      clear cxDBLookupComboBox1
      expect-value cxDBLookupComboBox1 null
      expect cxDBLookupComboBox1 ""
      click B_Grava
    end
    click b_modifica
)S") + "sql-check \"SELECT NVL(TIPO_DECLARACAO_EXP, 'nulo') FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70\" "
       "\"nulo\"\n",
                     std::string(e2e::kOrderRows) + kInvoiceComAgente);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT NVL(TIPO_DECLARACAO_EXP, 'nulo')")) << r.out;
}

// The container package's copy faked by the script's own PL/SQL body: it logs its calls,
// raises the package's error, commits before raising, and a body that calls itself stops
// at the server's recursion bound without taking the host down.
TEST_F(HostLeitura, CopiaDoPacoteDeContainerFalsificadaPeloScript) {
  // Builds one copy attempt: the block for the copy window with the quantity typed, then Ctrl+O
  // outside the block to open that window. An empty erro means that the copy is expected to
  // succeed.
  auto copia = [](const std::string& quantidade, const std::string& erro) {
    std::string s =
        "    on F_OrdemVendaExportacaoDetalheCopiarContainer\n"
        "      type edInvoice \"INV-70\"\n"
        "      type AdrockQuantidade \"" +
        quantidade + "\"\n";
    // The error window's block has to be there before SpeedButton2 is clicked, since the click is
    // what raises the error.
    if (!erro.empty())
      s += "      on F_Erro\n        expect Memo1 \"" + erro + "\"\n        close\n      end\n";
    s += "      click SpeedButton2\n";
    // After an error the copy window is still open and the script closes it; after a success no
    // such step is needed.
    if (!erro.empty()) s += "      close\n";
    s += "    end\n    press Ctrl+O\n";
    return s;
  };
  // The four copies run in this order. Quantity 2 is logged and passes. 7 is logged, but 7 > 5
  // raises error -20010 and the row is undone. 3 is committed before -20011 is raised, so its row
  // stays. 4 calls itself up to the bound of 50 levels and never inserts. That leaves 2 and 3: two
  // rows, sum 5, container 80, invoice 70. CONTAINER still holds its two rows, because none of the
  // bodies writes to it.
  const std::string script =
      std::string(
          "sql \"CREATE TABLE KORVA.LOG_COPIA (ID_CONTAINER NUMBER, ID_INVOICE NUMBER, QUANTIDADE NUMBER)\"\n"
          "routine KORVA_VEN.PKG_CONTAINER.COPIAR \"BEGIN INSERT INTO KORVA.LOG_COPIA VALUES (:1, :2, :3); "
          "IF :3 > 5 THEN RAISE_APPLICATION_ERROR(-20010, 'Quantidade demais: ' || :3); END IF; END;\"\n") +
      NoDetalhe(
          "    page PageControl1 TabInvoices\n    expand DTVInvoice 0\n    pick DTVContainer 0\n"
          "    answer \"Cópia efetuada com sucesso !\" ok\n" +
          copia("2", "") + copia("7", "Quantidade demais: 7") +
          "    routine KORVA_VEN.PKG_CONTAINER.COPIAR \"BEGIN INSERT INTO KORVA.LOG_COPIA VALUES (:1, :2, "
          ":3); "
          "COMMIT; RAISE_APPLICATION_ERROR(-20011, 'Depois do commit'); END;\"\n" +
          copia("3", "Depois do commit") +
          "    routine KORVA_VEN.PKG_CONTAINER.COPIAR \"BEGIN KORVA_VEN.PKG_CONTAINER.COPIAR(:1, :2, :3); "
          "END;\"\n" +
          copia("4", "ORA-00036: maximum number of recursive SQL levels (50) exceeded")) +
      "sql-check \"SELECT COUNT(*) || '|' || SUM(QUANTIDADE) || '|' || MIN(ID_CONTAINER) || '|' || "
      "MIN(ID_INVOICE) FROM "
      "KORVA.LOG_COPIA\" \"2|5|80|70\"\n"
      "other-session \"SELECT QUANTIDADE FROM KORVA.LOG_COPIA WHERE QUANTIDADE = 3\"\n"
      "sql-check \"SELECT COUNT(*) FROM KORVA_VEN.CONTAINER\" \"2\"\n";
  // The log table and the first body are set up ahead of the session line; the other two bodies
  // replace it while the detail window is open, each for the copy that follows it. The success
  // message is answered once, for the one copy that succeeds.
  HostRun r = Script(script, std::string(e2e::kOrderRows) + kConteineres);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(
      r.Has("host: KORVA_VEN.PKG_CONTAINER.COPIAR replaced for this run: BEGIN INSERT INTO KORVA.LOG_COPIA"))
      << r.out;
  // the first copy was logged, the refused one undone with its statement, the committed one kept
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) || '|' || SUM(QUANTIDADE)")) << r.out;
  // Another session sees only committed rows, so finding 3 there shows that the commit inside the
  // body took effect although the call ended in an error.
  EXPECT_TRUE(r.Has("other-session: QUANTIDADE\n  3\n")) << r.out;
}

// A body that names more parameters than the routine takes is refused where it is written;
// one that binds anything but the arguments, too.
TEST_F(HostLeitura, CorpoQueNomeiaParametrosDemaisERecusado) {
  // Each body has one fault: :4 is beyond the three arguments, :QTD is a name instead of a
  // position, and the last lacks the semicolon before END. The third text stops at the colon
  // because the compiler's own message follows it.
  struct Caso {
    const char* corpo;
    const char* diz;
  } casos[] = {
      {"BEGIN INSERT INTO KORVA.LOG_COPIA VALUES (:1, :2, :4); END;",
       "test.script:2: the body of KORVA_VEN.PKG_CONTAINER.COPIAR names :4, but "
       "KORVA_VEN.PKG_CONTAINER.COPIAR takes 3 "
       "parameter(s) (P_ID_CONTAINER, P_ID_INVOICE_DESTINO, P_QUANTIDADE)"},
      {"BEGIN INSERT INTO KORVA.LOG_COPIA VALUES (:1, :2, :QTD); END;",
       "test.script:2: the body of KORVA_VEN.PKG_CONTAINER.COPIAR binds :QTD; it binds the arguments as :1, "
       ":2..."},
      {"BEGIN INSERT INTO KORVA.LOG_COPIA VALUES (:1, :2, :3) END;",
       "test.script:2: the body of KORVA_VEN.PKG_CONTAINER.COPIAR does not compile: "},
  };
  for (const Caso& c : casos) {
    HostRun r =
        Script(std::string("sql \"CREATE TABLE KORVA.LOG_COPIA (ID_CONTAINER NUMBER, ID_INVOICE NUMBER, "
                           "QUANTIDADE NUMBER)\"\nroutine KORVA_VEN.PKG_CONTAINER.COPIAR \"") +
                   c.corpo + "\"\nsql \"SELECT 1 FROM DUAL\"\n",
               e2e::kOrderRows);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(r.Has(c.diz)) << c.corpo << "\n" << r.out;
    EXPECT_FALSE(r.Has("replaced for this run")) << r.out;
  }
}

}  // namespace

namespace {

// A function replaced by a block gives what the block assigns to :RESULT; one that calls
// itself through SQL stops at the server's recursion bound and the run goes on.
TEST_F(HostLeitura, FuncaoPorBlocoERecursaoLimitada) {
  HostRun r = Script(
      R"S(routine KORVA.PKG_ERRO.MENSAGEM_ERRO "BEGIN IF :1 IS NULL THEN :RESULT := 'vazio'; ELSE :RESULT := '[' || :1 || ']'; END IF; END;"
sql-check "SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-20001: Texto') FROM DUAL" "[ORA-20001: Texto]"
sql-check "SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(NULL) FROM DUAL" "vazio"
routine KORVA.PKG_ERRO.MENSAGEM_ERRO "KORVA.PKG_ERRO.MENSAGEM_ERRO(:1) || 'x'"
sql "SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO('a') FROM DUAL"
sql-check "SELECT 'vivo' FROM DUAL" "vivo"
)S");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(
      r.Has("ok: SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-20001: Texto') FROM DUAL = [ORA-20001: Texto]"))
      << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(NULL) FROM DUAL = vazio")) << r.out;
  EXPECT_TRUE(r.Has("test.script:5: sql: ORA-00036: maximum number of recursive SQL levels (50) exceeded"))
      << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT 'vivo' FROM DUAL = vivo")) << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
}

}  // namespace
