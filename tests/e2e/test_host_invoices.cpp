// The invoices tab through korva-host: the first invoice of a new order, numbered on the
// head office's counter; the first container of a new invoice added from the grid's empty
// container level, with its items; the totals of an invoice whose containers hold no item.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// Plays the invoices tab of an order and checks the grid's cells, the dumped screen and the saved
// rows. The first two tests start from these rows, with no order at all, and create the order, the
// invoice and the containers in one pass; the third loads e2e::kOrderRows instead and opens an
// order that already has an invoice. Windows nest as order, invoice or container, then container
// item, and each inner save must finish before the outer window goes on. The counter starts at 41
// with suffix EXP, so the first automatic number is "42/EXP".
const char* const kRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (1, 'Frigorífico Korva Ltda', 'Korva', 'Chapecó', 'SC');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('PESO', 'Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, NUMERACAO_AUTOMATICA_INVOICE, ULTIMO_NUMERO_INVOICE, SUFIXO_NUMERACAO_INVOICE) VALUES (1, 1, 41, 'EXP');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
)";

// Adds nothing to HostFolder; it names the suite.
class HostInvoices : public e2e::HostFolder {};

// The number is given by the save and not by opening the editor: DBEdit3 is empty and read-only at
// first, and the order's Q_Invoice holds 41 + 1 with the suffix, "42/EXP", after B_Grava. The
// invoice is added while its order is still new, so the join on ID_ORDEM_VENDA at the end checks
// that the two rows were tied together.
TEST_F(HostInvoices, FirstInvoiceOfANewOrderNumberedAutomatically) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    type DBEdit1 "Pedido com invoice"
    choose rdgTipo "Exportação Indireta (Estoque)"
    type DBEdit6 "160"
    type DBEdit4 "100"
    type DBEdit12 "7"
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      expect DBEdit3 ""
      expect-state DBEdit3 readonly
      click B_Grava
    end
    click b_adiciona
    expect-dataset Q_Invoice field NUMERO_INVOICE "42/EXP"
    dump
    click B_Grava
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT NUMERO_INVOICE || '|' || O.TIPO || '|' || O.CODIGO_AGENTE FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA" "42/EXP|IE|7"
sql-check "SELECT ULTIMO_NUMERO_INVOICE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1" "42"
)S",
                          kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT NUMERO_INVOICE")) << r.out;
  // The counter is checked as well as the invoice: if it stayed at 41, the next invoice would get
  // the same number.
  EXPECT_TRUE(r.Has("ok: SELECT ULTIMO_NUMERO_INVOICE")) << r.out;
  EXPECT_TRUE(r.Has("42/EXP")) << r.out;
}

// A new direct-export order with its production company and two items, an invoice, and the
// invoice's first container added from the container level under the invoice (still empty)
// with two items of the order, as a user does it; every row is read back.
TEST_F(HostInvoices, PrimeiroContainerDeUmaInvoiceNovaPeloNivelVazioDaGrade) {
  const std::string rows = std::string(kRows) + R"(
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P-2', 'Alcatra');
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET NUMERACAO_AUTOMATICA_INVOICE = 0 WHERE CODIGO_EMPRESA = 1;
)";
  // The order asks for 100 and 50, the container takes 60 and 20, so the invoice shows 60 x 3,5 +
  // 20 x 2 = "250,00", the container's amounts and not the order's. The item window has two
  // blocks, one for each b_adiciona. In "11:100:3,5,12:50:2" the comma inside 3,5 is the decimal
  // sign and the next one separates the rows. TIPO_ESTUFAGEM L, company 1 and sequence 1 are not
  // typed, so those checks cover values the program fills in.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    type DBEdit1 "Pedido com container"
    expect-value rdgTipo "ED"
    type DBEdit6 "160"
    type DBEdit4 "100"
    type DBEdit12 "7"
    page PageControl1 TabLinhaProducao
    pick DbtvProducao 0 LIBERADO
    focus cxGrdEtiquetas
    page PageControl1 TabProdutos
    cell cxGrid3 new CODIGO_PRODUTO "P-1"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "100"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "3,5"
    key cxGrid3 Enter
    key cxGrid3 Enter
    cell cxGrid3 new CODIGO_PRODUTO "P-2"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "50"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "2"
    key cxGrid3 Enter
    key cxGrid3 Enter
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      type DBEdit3 "INV-1"
      click B_Grava
    end
    click b_adiciona
    expand DTVInvoice 0
    pick DTVContainer under key=1
    expect-view DTVContainer focused yes
    dump
    on F_OrdemVendaExportacaoDetalheContainer
      type DBEdit1 "CNT-1"
      on F_OrdemVendaExportacaoDetalheContainerProduto
        type dbCodProduto "P-1"
        focus dbQtd
        type dbQtd "60"
        focus DBEdit2
        click B_Grava
      end
      click b_adiciona
      on F_OrdemVendaExportacaoDetalheContainerProduto
        type dbCodProduto "P-2"
        focus dbQtd
        type dbQtd "20"
        focus DBEdit2
        click B_Grava
      end
      click b_adiciona
      expect-rows @Q_ContainerProduto CODIGO_PRODUTO,QUANTIDADE "P-1 | 60,000" "P-2 | 20,000"
      click B_Grava
    end
    click b_adiciona
    expect-cell DTVInvoice 0 DTVInvoiceVALOR_MOEDA_VENDA "250,00"
    click B_Grava
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT O.TIPO || '|' || O.DESCRICAO || '|' || L.CODIGO_EMPRESA FROM KORVA_VEN.ORDEM_VENDA O, KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L WHERE L.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA" "ED|Pedido com container|1"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT SEQUENCIAL_PRODUTO || ':' || QUANTIDADE || ':' || VALOR_UNITARIO X FROM KORVA_VEN.ORDEM_VENDA_ITEM ORDER BY 1) T" "11:100:3,5,12:50:2"
sql-check "SELECT COUNT(*) || '|' || MAX(I.NUMERO_INVOICE) || '|' || MAX(I.ID_ORDEM_VENDA - O.ID_ORDEM_VENDA) FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA" "1|INV-1|0"
sql-check "SELECT COUNT(*) || '|' || MAX(C.NUMERO_CONTAINER) || '|' || MAX(C.TIPO_ESTUFAGEM) FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I WHERE C.ID_INVOICE = I.ID_INVOICE AND I.NUMERO_INVOICE = 'INV-1'" "1|CNT-1|L"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT CP.SEQUENCIAL_PRODUTO || ':' || CP.QUANTIDADE || ':' || CP.VALOR || ':' || CP.CODIGO_EMPRESA || ':' || CP.SEQUENCIA_EMBARQUE X FROM KORVA_VEN.CONTAINER_PRODUTO CP, KORVA_VEN.CONTAINER C WHERE C.ID_CONTAINER = CP.ID_CONTAINER AND C.NUMERO_CONTAINER = 'CNT-1' ORDER BY 1) T" "11:60:3,5:1:1,12:20:2:1:1"
)S",
                          rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // The container level under the new invoice has the focus, on no container yet.
  EXPECT_TRUE(r.Has("            DTVContainer (focused): No. Container* |")) << r.out;
  // This text comes from the `dump` taken after the empty level was picked and before b_adiciona;
  // moving the dump below the container block would make it fail.
  EXPECT_TRUE(r.Has("            > <No data to display>\n")) << r.out;
  // The last query of the script, so its ok line also shows that the run got to the end.
  EXPECT_TRUE(r.Has("ok: SELECT WM_CONCAT(T.X) FROM (SELECT CP.SEQUENCIAL_PRODUTO")) << r.out;
}

// A container without items saved: the invoice's totals are recomputed from nothing to add,
// so the grid shows 0 in each (the freight with its three decimals) and the footer 0,00, and
// the invoice editor starts from those zeros.
TEST_F(HostInvoices, TotaisDeContainersSemItensSaoZero) {
  // Container 80 has no CONTAINER_PRODUTO row, and the invoice is inserted without totals, so the
  // zeros expected later cannot come from the seed. Neither this block nor the script sets an
  // agent on the invoice.
  const char* const invoice = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S', CODIGO_CLIENTE = 100 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'INV-70', 500, 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
)";
  // Typing the seal L-80 gives the container something to save, and that save is what leads to the
  // new totals. The cells are checked after the container window has closed. The editor is then
  // opened on the same invoice and left with B_Sair, as it is there just to read the two totals.
  // The box about the default agent is answered once, with ok.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Agente Padrão não parametrizado" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheContainer
      type DBEdit3 "L-80"
      click B_Grava
    end
    click b_modifica
    expect-cell DTVInvoice 0 DTVInvoiceVALOR_FRETE "0,000"
    expect-cell DTVInvoice 0 DTVInvoiceVALOR_MOEDA_VENDA "0,00"
    expect-cell DTVInvoice 0 DTVInvoiceVALOR_MOEDA_NACIONAL "0,00"
    dump
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      expect DBText7 "0,00"
      expect DBText8 "0,00"
      click B_Sair
    end
    click b_modifica
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LACRE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80" "L-80"
)S",
                          std::string(e2e::kOrderRows) + invoice);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // The whole row is compared: columns with no value print as blanks, while the three totals print
  // as numbers, which is the difference this test is about. "Marítimo" is how the grid shows
  // MODO_TRANSPORTE 'M'.
  EXPECT_TRUE(r.Has("> INV-70 |  | Marítimo |  |  |  |  |  |  | 0,000 | 0,00 | 0,00  [-]\n")) << r.out;
  // The footer sums the grid's column, so it too must read zero and not be left blank.
  EXPECT_TRUE(r.Has("        footer: [0,00]\n")) << r.out;
}

}  // namespace
