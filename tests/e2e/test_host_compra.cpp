// The purchase orders of an export order through korva-host: the host's SERVER NAME is its
// own database file, so the library's second connection works on the same data; each
// action opens that connection and closes it again.
#include <gtest/gtest.h>

#include "tests/e2e/host_both.h"

namespace {

using e2e::HostRun;

// Base rows for the tests below, run after e2e::kOrderRows: the UPDATE changes rows that are
// already there, and statements added by a test come last because they refer to these keys.
// Category 2, currency index 1 and export order 502 are what the stored purchase orders point at.
// The scripts click B_Altera without picking a row, and the first test checks that the list stands
// on 502, so another export order that took that place would send the scripts to the wrong one.
const char* const kCompraRows = R"(
UPDATE KORVA_FIS.EMPRESA SET CODIGO_INDICE = 1;
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA, TIPO) VALUES (502, 1, 'Compra indireta', 20, 'C', 'IC');
)";

// Fixture for the tests that run once. A test hands Script a command script and the SQL rows it
// needs, then reads the exit code and the printed output from HostRun. In the scripts an "on"
// block stands before the click that opens its window, and the lines after that click see the
// state once the window has closed again. That is why checks on the closed connection and the
// refreshed list follow the click instead of standing in the block.
class HostCompra : public e2e::HostFolder {};
// on the embedded engine and on the test server
class HostCompraOnBoth : public e2e::HostOnBoth {};

// Order 502 starts with no purchase order and gets one. The clock gives the year and the table is
// empty, so the number must be 2026/1. Inside the purchase window the second connection is open
// but holds no transaction while the user types; after the window closes the connection is gone
// and the list shows the new row. The final sql-check runs in the host's own session, so it passes
// only if the second connection's insert was committed.
TEST_F(HostCompra, APurchaseOrderAddedFromTheExportOrderIsStoredOnTheSameDatabase) {
  // The statement log is switched on before the call, since the expect-statement lines after it
  // search what was logged meanwhile. Lines below the call run once the modal order list has
  // closed. The move to edtDesconto leaves the delivery date field before B_Grava is clicked. The
  // leading std::string is needed for the + signs, because two plain literals cannot be added.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
library
on F_OrdemVendaExportacao
  expect-dataset MainTable field ID_ORDEM_VENDA "502"
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    expect-dataset Q_OrdemCompra count 0
    on F_OrdemCompraDiretaDetalhe
      expect edtDescricaoMoeda "(R$) Real"
      expect-second-connection open
      expect-transaction none
      page PageControl1 tabCondicoesComerciais
      type edtPrevisaoEntrega "20/03/2026"
      focus edtDesconto
      click B_Grava
    end
    click b_IncluirOrdemCompra
    expect-second-connection closed
    expect-dataset Q_OrdemCompra count 1
    expect-dataset Q_OrdemCompra field NUMERO_ORDEM "2026/1"
    expect-dataset Q_OrdemCompra field SITUACAO_COMPRA "Pendente"
    expect-transaction none
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
statement-log on
call Ex_F_OrdemVendaExportacao modal
expect-statement "[second connection] SET ROLE KORVA_USER IDENTIFIED BY ****"
expect-statement "[second connection] INSERT INTO korva_mat.ordem_compra"
expect-statement "[second connection] commit"
sql-check "SELECT ANO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM || ' ' || ORIGEM || ' ' || ID_ORDEM_VENDA FROM KORVA_MAT.ORDEM_COMPRA" "2026 1 2026/1 O 502"
library
expect-second-connection closed
)S",
      std::string(e2e::kOrderRows) + kCompraRows);
  // One failed expectation in a script makes the exit code 1 while the run goes on, so this line
  // stands for the script's expectations together. Streaming r.out puts the host's report into the
  // test failure.
  EXPECT_EQ(r.code, 0) << r.out;
  // This expectation sits in the innermost window block, so finding its report line shows that the
  // purchase window really opened and its block ran.
  EXPECT_TRUE(r.Has("ok: second connection open")) << r.out;
  EXPECT_TRUE(r.Has("library: second connection closed")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ANO_ORDEM_COMPRA")) << r.out;
  // The mask must be present: it proves that the login settings were printed at all. Without it,
  // the search for secrets below would also pass on output that had left the settings out.
  EXPECT_TRUE(r.Has("PASSWORD=****")) << r.out;
  // Neither password, nor a telling piece of one, is ever printed.
  for (const char* secret : {"Db-Secret", "Secret-5519", "r0le-Secret", "Secret-7731"})
    EXPECT_FALSE(r.Has(secret)) << secret << "\n" << r.out;
}

// Another user takes the new order's year and number between its existence check and its
// insert: the key refuses the first save, the error window shows, the order stays open
// with its row still to be inserted, and saving again renumbers it past the taken pair.
TEST_F(HostCompra, APurchaseOrderRefusedForATakenNumberIsRenumberedWhenSavedAgain) {
  // The other session's row takes year 2026 and number 1 just before the library's own insert, so
  // the library has already settled on 2026/1 and the key refuses it with ORA-00001. The row's
  // sequence 900 is kept far from the library's own, so only the year and number clash. The raw
  // string needs its S delimiter here: the injected INSERT ends in a parenthesis and a quote,
  // which would close a plain raw string early.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      expect-dataset F_OrdemCompraDireta.MainTable field NUMERO_ORDEM "2026/1"
      page PageControl1 tabCondicoesComerciais
      type edtPrevisaoEntrega "20/03/2026"
      focus edtDesconto
      other-session-before "INSERT INTO korva_mat.ordem_compra" "INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO, CODIGO_INDICE) VALUES (900, 2026, 1, '2026/1', 1, 1, 0, 0, 'C', 2, TO_DATE('05/03/2026', 'DD/MM/YYYY'), 1)"
      on F_Erro
        close
      end
      click B_Grava
      expect-window F_OrdemCompraDiretaDetalhe shown
      expect-dataset F_OrdemCompraDireta.MainTable state edit
      expect-dataset F_OrdemCompraDireta.MainTable field NUMERO_ORDEM "2026/1"
      expect-transaction none
      click B_Grava
    end
    click b_IncluirOrdemCompra
    expect-dataset Q_OrdemCompra count 1
    expect-dataset Q_OrdemCompra field NUMERO_ORDEM "2026/2"
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
statement-log on
call Ex_F_OrdemVendaExportacao modal
expect-statement "-> ORA-00001"
expect-statement "[second connection] rollback"
sql-check "SELECT LISTAGG(NUMERO_ORDEM || ' ' || SEQUENCIAL_ORDEM_COMPRA || ' ' || ORIGEM || NVL(TO_CHAR(ID_ORDEM_VENDA), ''), ', ') WITHIN GROUP (ORDER BY NUMERO_ORDEM_COMPRA) FROM KORVA_MAT.ORDEM_COMPRA" "2026/1 900 C, 2026/2 2 O502"
expect-transaction none
transcript
)S",
      std::string(e2e::kOrderRows) + kCompraRows);
  // The script's last query shows both rows: "2026/1 900 C" from the other session and "2026/2 2
  // O502" from the second save. The stored sequence is 2, so it does not follow on from the 900.
  // The window's list still counts one row, as the other session's order has no ID_ORDEM_VENDA and
  // does not belong to order 502.
  EXPECT_EQ(r.code, 0) << r.out;
  // Shows that the clash was really staged. If the trigger text stopped matching the library's
  // INSERT, the first save would meet no taken number and the test would no longer cover the
  // refusal.
  EXPECT_TRUE(r.Has("host: the other session runs its statement before the library's statement")) << r.out;
  // The refusal has to reach the user through the error window; the F_Erro block in the script
  // then closes it so that the run can go on to the second save.
  EXPECT_TRUE(r.Has("ShowModal [Mensagem] F_Erro")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG")) << r.out;
}

// The list's print button, pressed by code while "Altera Ordem Compra" has the list built
// but not shown: its grid printer has no report link, so nothing shows.
TEST_F(HostCompra, ThePurchaseOrderListsPrintButtonShowsNothing) {
  // One stored purchase order, tied to export order 502 by ID_ORDEM_VENDA, so that
  // b_AlteraOrdemCompra has a row to open. It uses category 2 from kCompraRows, which is why those
  // rows come first. Its number 40 is what lets the script recognise it as 2026/40.
  const std::string linhas = std::string(kCompraRows) + R"(
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, DESCONTO2, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 0, 0, 'O', 502, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1, 'P', 'P', 'C', 0, 0, 0, 0, 0, 0);
)";
  // The print button belongs to F_OrdemCompraDireta, which the script first confirms is hidden, so
  // it is pressed with code-click and not with an ordinary click as a user would. The two notes
  // bracket the press in the transcript. The dataset check after them shows that the list still
  // stands on 2026/40, and B_Sair leaves without saving.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      expect-window F_OrdemCompraDireta hidden
      note "imprimir"
      code-click F_OrdemCompraDireta.btnImprime
      note "impresso"
      expect-dataset F_OrdemCompraDireta.MainTable field NUMERO_ORDEM "2026/40"
      click B_Sair
    end
    click b_AlteraOrdemCompra
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
transcript
)S",
      std::string(e2e::kOrderRows) + linhas);
  EXPECT_EQ(r.code, 0) << r.out;
  // Proves that the press took place. The check on the two notes looks for nothing between them,
  // and would hold just as well if the button had not been clicked.
  EXPECT_TRUE(r.Has("host: F_OrdemCompraDireta (TF_OrdemCompraDireta) btnImprime clicked by code")) << r.out;
  // Between the two notes no window, box or error.
  EXPECT_TRUE(r.Has("\nNote imprimir\nNote impresso\n")) << r.out;
}

// "Altera Ordem Compra" on a stored order with two items: a user fills the header, the
// delivery and the conditions, with one unknown supplier code first; saving writes the
// row with the order's total.
TEST_F(HostCompra, AStoredPurchaseOrderIsChangedAsAUserWould) {
  // The amounts are chosen to meet at 950. The items with their taxes come to 600 + 30 + 350 + 20
  // = 1000; the script's 10 percent discount leaves 900, and its freight of 50 brings the total to
  // 950. The single instalment is already 950, because a save is refused when the instalments
  // differ from the total. Change an item, the discount or the freight and the instalment must
  // change with it.
  const std::string linhas = std::string(kCompraRows) + R"(
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, APLICACAO) VALUES (1, 'RES', 'Reservada', 'E');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, APLICACAO) VALUES (3, 'MNT', 'Manutenção', 'ESTOQUE');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (8, 'Fábrica', 0);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (10, 'Embalagens Sul', '12345678000190', 'Pelotas');
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (5, 'Rodo Sul');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (100, 'Caixa de papelão');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (101, 'Filme plástico');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, DESCONTO2, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 0, 0, 'O', 502, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1, 'P', 'P', 'C', 0, 0, 0, 0, 0, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (1, 2026, 40, 100, 600, 30, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (2, 2026, 40, 101, 350, 0, 20);
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR_PARCELA)
  VALUES (1, 2026, 40, 950);
)";
  // Each answer or window block is set up before the action that needs it. Leaving the supplier
  // field with 999 brings the message box, and the focus must come back to that field although the
  // script moved on to edtMoeda; only then is 10 typed. Names looked up from codes are checked
  // after the focus has left the code field. In the search window, row 1 counts from 0 and must be
  // category 3. The total is compared twice before saving, on screen as 950,00 and in the dataset
  // as 950.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      expect txtSituacao "Pendente"
      expect-property txtSituacao Font.Color clRed
      expect-state txtOrdemVenda visible
      answer "Fornecedor não localizado" ok
      type edtFornecedor "999"
      focus edtMoeda
      expect-state edtFornecedor focused
      type edtFornecedor "10"
      focus edtCategoria
      expect edtRazaoSocialFornecedor "Embalagens Sul"
      on F_PesquisaGlobalXE
        pick DBGrid1 1
        click B_OK
      end
      key edtCategoria F3
      expect edtDescricaoCategoria "Manutenção"
      type edtMoeda "2"
      focus edtEmissao
      expect edtDescricaoMoeda "(US$) Dólar"
      page PageControl1 tabEntrega
      type edtLocalEntrega "8"
      type edtTransportadora "5"
      focus edtValorFrete
      expect edtRazaoSocialTransportadora "Rodo Sul"
      choose rgFretePorConta "Destinatário"
      type edtValorFrete "50"
      page PageControl1 tabCondicoesComerciais
      type edtDesconto "10"
      focus edtAcrescimo
      type edtPrevisaoEntrega "20/03/2026"
      page PageControl1 tabObservacao
      type edtJustificativa "Reposição de embalagens"
      page PageControl1 tabItensComprados
      expect txtTotalCompra "950,00"
      expect-dataset F_OrdemCompraDireta.MainTable field VALOR_TOTAL "950"
      expect-dataset F_OrdemCompraDireta.Q_Parametros count 0
      expect-transaction none
      click B_Grava
    end
    click b_AlteraOrdemCompra
    expect-second-connection closed
    expect-transaction none
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
expect-box "ATENÇÃO! Fornecedor não localizado. Por favor verifique."
sql-check "SELECT CODIGO_FORNECEDOR || ' ' || ID_CATEGORIA_COMPRA_DIRETA || ' ' || CODIGO_INDICE || ' ' || SEQUENCIAL_LOCAL_ENTREGA || ' ' || SEQUENCIAL_TRANSPORTADORA || ' ' || TIPO_FRETE || ' ' || FRETE || ' ' || DESCONTO || ' ' || TIPO_DESCONTO || ' ' || TO_CHAR(PREVISAO_ENTREGA, 'DD/MM/YYYY') || ' ' || OBSERVACAO || ' ' || VALOR_TOTAL FROM KORVA_MAT.ORDEM_COMPRA" "10 3 2 8 5 F 50 10 P 20/03/2026 Reposição de embalagens 950"
expect-transaction none
)S",
      std::string(e2e::kOrderRows) + linhas);
  // The script's query compares the whole row in one string. TIPO_FRETE turns from C to F through
  // the radio group, the discount type P is kept from the stored row, and the total is the 950
  // worked out from the items, discount and freight.
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT CODIGO_FORNECEDOR")) << r.out;
}

// Save is refused for instalments that do not add up, after the order itself was saved;
// leaving the supplier's code for the freight checks nothing in the saved row, typing the
// missing freight puts the row back into editing, and the second save is taken.
TEST_F(HostCompra, AfterASaveRefusedForTheInstalmentsTheUserTypesOnAndSavesAgain) {
  // The item is worth 900 without tax or discount and the stored freight is 0, so the order's
  // total is 900 while its instalment is 950. The gap of 50 is exactly the freight typed later,
  // which makes the second save agree: 900 + 50 = 950.
  const std::string linhas = std::string(kCompraRows) + R"(
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (10, 'Embalagens Sul', '12345678000190', 'Pelotas');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (100, 'Caixa de papelão');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, CODIGO_FORNECEDOR, PREVISAO_ENTREGA, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 0, 0, 'O', 502, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1, 10,
  TO_DATE('20/03/2026', 'DD/MM/YYYY'), 'P', 'P', 'C', 0, 0, 0, 900, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (1, 2026, 40, 100, 10, 900, 0, 0);
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR_PARCELA)
  VALUES (1, 2026, 40, 950);
)";
  // The expected box quotes both amounts, 950,00 for the instalments and 900,00 for the purchase,
  // so it depends on the rows above. After the refusal the dataset must be in browse state, since
  // the header was written before the instalments were compared. Typing the freight has to bring
  // it back to edit, and the focus then leaves the freight field before the second save. The
  // closing "unused" line is what the last check below relies on.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      expect-state edtFornecedor focused
      type edtFornecedor "10"
      answer "ATENÇÃO! O Valor Total das Parcelas das Condições Comerciais(R$ 950,00) está divergente do Valor Total da Compra(R$ 900,00). Por favor verifique." ok
      click B_Grava
      expect-window F_OrdemCompraDiretaDetalhe shown
      expect-dataset F_OrdemCompraDireta.MainTable state browse
      expect edtRazaoSocialFornecedor "Embalagens Sul"
      page PageControl1 tabEntrega
      type edtValorFrete "50"
      expect-dataset F_OrdemCompraDireta.MainTable state edit
      expect edtValorFrete "50"
      focus edtLocalEntrega
      click B_Grava
    end
    click b_AlteraOrdemCompra
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT FRETE || ' ' || VALOR_TOTAL FROM KORVA_MAT.ORDEM_COMPRA" "50 950"
expect-transaction none
transcript
unused
)S",
      std::string(e2e::kOrderRows) + linhas);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT FRETE")) << r.out;
  // This is the text of the error a dataset raises when a field is written while the row is only
  // being browsed. Leaving the supplier field straight after the refused save would cause it if
  // the lookup tried to fill the saved row.
  EXPECT_FALSE(r.Has("not in edit or insert mode")) << r.out;
  EXPECT_FALSE(r.Has("F_Erro")) << r.out;
  // The "unused" command reports prepared answers and blocks that nothing consumed. Its silence
  // shows that the instalment message really came up and took its answer, so the first save was
  // refused as intended.
  EXPECT_FALSE(r.Has("unused:")) << r.out;
}

// A user chooses the order's payment condition, changes both instalments in the grid,
// closes the order with the company's authority and reopens it; after each block the
// second connection holds no transaction and the host's session sees what it wrote.
TEST_P(HostCompraOnBoth, APurchaseOrderGetsItsInstalmentsIsApprovedAndReopened) {
  // Items and taxes add up to 600 + 30 + 350 + 20 = 1000, the stored total. Condition 1 splits it
  // into 30 percent at 0 days and 70 percent at 30 days, giving 300 and 700. No instalment is
  // inserted here, since choosing the condition has to create them. The limit of 5000 in ALCADA
  // lies above the total and user KORVA is attached to it, which the closing step needs.
  const std::string linhas = std::string(kCompraRows) + R"(
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (10, 'Embalagens Sul', '12345678000190', 'Pelotas');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (100, 'Caixa de papelão');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (101, 'Filme plástico');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, CODIGO_FORNECEDOR, PREVISAO_ENTREGA, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 0, 0, 'O', 502, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1, 10,
  TO_DATE('20/03/2026', 'DD/MM/YYYY'), 'P', 'P', 'C', 0, 0, 0, 1000, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (1, 2026, 40, 100, 10, 600, 30, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (2, 2026, 40, 101, 5, 350, 0, 20);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (1, 0);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (2, 30);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO) VALUES (1, '30/70', 0);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (1, 1, 30);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (1, 2, 70);
INSERT INTO KORVA_MAT.ALCADA (SEQUENCIAL_ALCADA, CODIGO_EMPRESA, VALOR_LIMITE) VALUES (1, 1, 5000);
INSERT INTO KORVA_MAT.USUARIO_ALCADA (SEQUENCIAL_ALCADA, CODIGO_USUARIO, PRIORIDADE) VALUES (1, 'KORVA', 1);
)";
  // Joins the due dates and values into one string in date order, so the comparison does not
  // depend on how the rows are stored. A test that moved the first date past the second would also
  // swap the two parts.
  const char* const parcelas =
      "SELECT LISTAGG(TO_CHAR(DATA_VENCIMENTO, 'DD/MM') || ' ' || VALOR_PARCELA, ', ') WITHIN GROUP (ORDER "
      "BY "
      "DATA_VENCIMENTO) FROM KORVA_MAT.PAGAMENTO_ORDEM";
  // Shows the approval state of the order and its items in one string. Oracle joins a null as
  // nothing, so NVL puts a dash there and a cleared column stays visible in its place. The closed
  // order reads "S 1 05/03/2026 05/03/2026 0 1KORVA,1KORVA"; the reopened one reads "- 0 - - 0
  // --,--", where the two dashes of an item are its empty approval and its empty user.
  const char* const aprovacao =
      "SELECT NVL(APROVADO, '-') || ' ' || ENVIADA || ' ' || NVL(TO_CHAR(DATA_APROVADO, 'DD/MM/YYYY'), '-') "
      "|| ' ' "
      "|| NVL(TO_CHAR(DATA_ENVIO, 'DD/MM/YYYY'), '-') || ' ' || WORKFLOW || ' ' || (SELECT "
      "LISTAGG(NVL(TO_CHAR(I.APROVADO), "
      "'-') || NVL(I.USUARIO, '-'), ',') WITHIN GROUP (ORDER BY I.ID_ITEM_COMPRA) FROM KORVA_MAT.ITEM_COMPRA "
      "I) FROM "
      "KORVA_MAT.ORDEM_COMPRA";
  // The raw string is cut wherever a query constant goes in: the quote before the cut opens the
  // script's argument and the one after it closes it, so the constants must hold no double quote.
  // The first due date is the delivery date 20/03; the second is expected on 20/04, although 30
  // days after 20/03 is 19/04. Moving off a grid row with Down or Up stores its change. The edits
  // give 350 + 650, again the total of 1000. The fixed clock supplies the approval and sending
  // dates.
  HostRun r = Script(std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") +
                         R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      page PageControl1 tabCondicoesComerciais
      answer "Esta mudança irá regerar as parcelas" yes
      choose cmbPrazoPagamento "30/70"
      expect-dataset Q_CondicaoPagamento count 2
      expect-transaction none
      sql-check ")S" + parcelas +
                         R"S(" "20/03 300, 20/04 700"
      sql-check "SELECT DESCONTO2 || ' ' || VALOR_TOTAL || ' ' || ID_CONDICAO_PAGAMENTO_COMPRA FROM KORVA_MAT.ORDEM_COMPRA" "0 1000 1"
      click btnAlteraParcela
      cell cxGridParcelas 0 DATA_VENCIMENTO "23/03/2026"
      cell cxGridParcelas 0 VALOR_PARCELA "350"
      key cxGridParcelas Down
      click btnAlteraParcela
      cell cxGridParcelas 1 VALOR_PARCELA "650"
      key cxGridParcelas Up
      expect-transaction none
      sql-check ")S" + parcelas +
                         R"S(" "23/03 350, 20/04 650"
      answer "Confirma o Fechamento da Ordem de Compra Direta?" yes
      click B_FecharReabrir
      expect B_FecharReabrir "&Reabrir"
      expect txtSituacao "Aguardando Recebimento"
      expect-state edtFornecedor readonly
      expect-state btnGeraParcelas disabled
      expect-transaction none
      sql-check ")S" + aprovacao +
                         R"S(" "S 1 05/03/2026 05/03/2026 0 1KORVA,1KORVA"
      sql-check "SELECT SITUACAO_COMPRA FROM KORVA_MAT.V_ORDEM_COMPRA_DIRETA" "Aguardando Recebimento"
      answer "Confirma a Reabertura da Ordem de Compra Direta?" yes
      click B_FecharReabrir
      expect B_FecharReabrir "&Fechar"
      expect txtSituacao "Pendente"
      expect-state edtFornecedor editable
      expect-transaction none
      sql-check ")S" + aprovacao +
                         R"S(" "- 0 - - 0 --,--"
      sql-check "SELECT SITUACAO_COMPRA FROM KORVA_MAT.V_ORDEM_COMPRA_DIRETA" "Pendente"
      click B_Sair
    end
    click b_AlteraOrdemCompra
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
expect-transaction none
)S",
                     std::string(e2e::kOrderRows) + linhas);
  EXPECT_EQ(r.code, 0) << r.out;
  // The status is read from the view in the innermost block, after closing and again after
  // reopening. This line shows that the block was reached; the exit code covers both values.
  EXPECT_TRUE(r.Has("ok: SELECT SITUACAO_COMPRA")) << r.out;
  // the second connection opened with the settings' password, which nothing shows
  EXPECT_FALSE(r.Has("Db-Secret-5519")) << r.out;
  // The transcript is a file of its own and this script does not print it, so it is searched
  // separately from r.out.
  EXPECT_EQ(e2e::ReadAll(dir_ / "out" / "transcript.txt").find("Db-Secret-5519"), std::string::npos);
}

// A server that names no database file opens no second connection: the error reaches the
// error window without the values, and the export order window goes on.
TEST_F(HostCompra, AServerThatNamesNoDatabaseOpensNoConnection) {
  // The session is written out here, without session-login, so that SERVER NAME can point at a
  // file that does not exist and the password is known to the checks below. The error block is
  // placed in the detail window, before the click that fails. Afterwards the same window must
  // still answer B_Sair, and the count of 0 shows that no purchase order was written. The host's
  // own connection still answers that query.
  HostRun r = Script(std::string("session \"SERVER NAME=/nao/existe.db\" \"USER NAME=KORVA\" "
                                 "\"PASSWORD=Db-Secret-5519\" \"DEFAULT COMPANY=1\"\ndbsync\n") +
                         R"S(on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_Erro
      close
    end
    click b_IncluirOrdemCompra
    expect-second-connection closed
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA" "0"
)S",
                     std::string(e2e::kOrderRows) + kCompraRows);
  // An error window that a script block expects and closes does not count as a failure, so the
  // code stays 0.
  EXPECT_EQ(r.code, 0) << r.out;
  // Searches for the start of the password, not the whole of it, so a shortened copy in the error
  // text would be caught as well.
  EXPECT_FALSE(r.Has("Db-Secret")) << r.out;
}

// "Altera Ordem Compra" on a stock order without items: a user adds one item in the item
// window and saves the order, which takes the item's value and IPI as its total.
TEST_F(HostCompra, AnItemIsAddedThroughTheItemWindowAndTheOrderTakesItsTotal) {
  // The stored order has no items and a total of 0, but its instalment is already 315, the total
  // it will have: 10 units at 30 give 300, and 5 percent IPI adds 15. Without that instalment the
  // final save would be refused. Setting APLICACAO to E makes this a stock category, and the item
  // is expected to take the same E as its TIPO_APLICACAO.
  const std::string linhas = std::string(kCompraRows) + R"(
UPDATE KORVA_MAT.CATEGORIA_COMPRA_DIRETA SET APLICACAO = 'E' WHERE ID_CATEGORIA_COMPRA_DIRETA = 2;
INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (1, 'Embalagens');
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) VALUES (1, 1, 'Caixas');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA) VALUES (100, 'Caixa de papelão', 'D', 1, 1, 'UN');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, DESCONTO2, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO,
  PREVISAO_ENTREGA)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 0, 0, 'O', 502, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1, 'P', 'P', 'C', 0, 0, 0, 0, 0, 0,
  TO_DATE('20/03/2026', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR_PARCELA)
  VALUES (1, 2026, 40, 315);
)";
  // Focus leaves the IPI field before the total is read. The item window shows 300,00 without the
  // IPI, while the order's total becomes 315 as soon as the item is saved, before the order itself
  // is. The two B_Grava clicks belong to different windows: the inner one stores the item, the
  // outer one the order.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      on F_OrdemCompraDiretaDetalheItem
        type edtMaterial "100"
        type edtQuantidade "10"
        expect txtMaterial "Caixa de papelão"
        type edtValorUnitario "30"
        type edtIPI "5"
        focus edtST
        expect txtTotal "300,00"
        click B_Grava
      end
      click B_Adiciona
      expect-dataset F_OrdemCompraDireta.MainTable field VALOR_TOTAL "315"
      click B_Grava
    end
    click b_AlteraOrdemCompra
    expect-transaction none
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT CODIGO_MATERIAL || ' ' || TIPO_APLICACAO || ' ' || QUANTIDADE || ' ' || VALOR_TOTAL || ' ' || VALOR_IPI FROM KORVA_MAT.ITEM_COMPRA" "100 E 10 300 15"
sql-check "SELECT VALOR_TOTAL FROM KORVA_MAT.ORDEM_COMPRA" "315"
expect-transaction none
)S",
      std::string(e2e::kOrderRows) + linhas);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT CODIGO_MATERIAL")) << r.out;
}

// A direct item has its value divided over cost lines before it can be stored: 300 is entered as
// 100 and 200 in a third window, opened from the item window. The item's IPI of 15 stays out of
// the lines but counts in the order's total of 315. The second line is left without a cost object,
// so the test also covers a line where that field is empty.
TEST_F(HostCompra, ADirectItemGetsTwoLinesInTheLineWindowAndIsStored) {
  // Beyond the rows of a stock item, this needs category 2 set to D, a material with FORMA_COMPRA
  // DI, user KORVA allowed direct purchases in the group, and the active codes 10 and 5 that are
  // typed into the lines. The instalment of 315 again matches the final total.
  const std::string linhas = std::string(kCompraRows) + R"(
UPDATE KORVA_MAT.CATEGORIA_COMPRA_DIRETA SET APLICACAO = 'D' WHERE ID_CATEGORIA_COMPRA_DIRETA = 2;
INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (1, 'Embalagens');
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, CODIGO_EMPENHO) VALUES (1, 1, 'Caixas', 10);
INSERT INTO KORVA_MAT.GRUPO_USUARIO (CODIGO_FAMILIA, CODIGO_GRUPO, USUARIO, PERMITE_COMPRA_DIRETA) VALUES (1, 1, 'KORVA', 1);
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA, FORMA_COMPRA) VALUES (102, 'Fita adesiva', 'D', 1, 1, 'RL', 'DI');
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (10, 'Embalagens', 1);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (5, 'Abate', 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, DESCONTO2, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO,
  PREVISAO_ENTREGA)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 0, 0, 'O', 502, 2, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 1, 'P', 'P', 'C', 0, 0, 0, 0, 0, 0,
  TO_DATE('20/03/2026', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR_PARCELA)
  VALUES (1, 2026, 40, 315);
)";
  // Three windows are nested and are saved from the inside out: the lines, then the item, then the
  // order. The inner B_Adiciona opens the line window, the outer one the item window. In the
  // stored lines "100:10:5,200:10:" the last colon has nothing after it because the second line
  // has no cost object. The join to ITEM_COMPRA lists lines only if they carry a stored item's
  // key. The item is expected with A, although its category holds D.
  HostRun r = Script(
      std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    on F_OrdemCompraDiretaDetalhe
      on F_OrdemCompraDiretaDetalheItem
        type edtMaterial "102"
        type edtQuantidade "10"
        type edtValorUnitario "30"
        type edtIPI "5"
        focus edtST
        on F_OrdemCompraDiretaDetalheItemDistribuicao
          type dbValor "100"
          type dbEmpenho "10"
          type dbObjCusto "5"
          focus dbValor
          click B_Novo
          type dbValor "200"
          type dbEmpenho "10"
          focus dbValor
          click B_Grava
        end
        click B_Adiciona
        click B_Grava
      end
      click B_Adiciona
      expect-dataset F_OrdemCompraDireta.MainTable field VALOR_TOTAL "315"
      click B_Grava
    end
    click b_AlteraOrdemCompra
    expect-transaction none
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT CODIGO_MATERIAL || ' ' || TIPO_APLICACAO || ' ' || VALOR_TOTAL FROM KORVA_MAT.ITEM_COMPRA" "102 A 300"
sql-check "SELECT LISTAGG(C.VALOR || ':' || C.CODIGO_EMPENHO || ':' || C.CODIGO_OBJETO_CUSTO, ',') WITHIN GROUP (ORDER BY C.ID_ITEM_COMPRA_CUSTO) FROM KORVA_MAT.ITEM_COMPRA_CUSTO C, KORVA_MAT.ITEM_COMPRA I WHERE C.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA" "100:10:5,200:10:"
sql-check "SELECT VALOR_TOTAL FROM KORVA_MAT.ORDEM_COMPRA" "315"
expect-transaction none
)S",
      std::string(e2e::kOrderRows) + linhas);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG")) << r.out;
}

// A TEST_P body does not run until its suite is instantiated. This gives the instalment and
// approval test its runs on both engines; the HostCompra tests are not affected.
INSTANTIATE_HOST_ON_BOTH(HostCompraOnBoth);

}  // namespace
