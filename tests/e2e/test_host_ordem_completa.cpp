// A whole export order built from nothing through korva-host, every step in the windows as a
// user does it: a new direct-export order with its destination market, its production
// company and two items; a counter-mark of both items; an invoice and its first container,
// added from the container level under the invoice, with two items; the container released
// for shipping and the order's shipping closed. Every table the road writes is read back.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_both.h"

namespace {

// No sales order is among these rows, so the checks can count the whole order table and expect
// exactly 1. Several records have an id that differs from the code a user types: country 160 is
// stored as 20, and products P-1 and P-2 as 11 and 12, so the checks show that the windows turn
// the code into the id. Destination 2 is tied to country 20, and its limits of 100 volumes and
// 10000 weight are the values expected later on the counter-mark.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (1, 'Frigorífico Korva Ltda', 'Korva', 'Chapecó', 'SC');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('PESO', 'Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA) VALUES (1);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (2, 'China Habilitada', 'CN', 'D', 1, 1, 100, 10000);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (2, 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (11, 'P-1', 'Picanha', 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (12, 'P-2', 'Alcatra', 25);
)";

// on the embedded engine and on the test server
class HostOrdemCompletaOnBoth : public e2e::HostOnBoth {};

// The quantities differ from step to step, so that a value taken from the wrong level shows. The
// order has 600 of P-1 at 3.5 and 300 of P-2 at 2. The counter-mark is typed as 250 for P-1 only,
// and P-2 is expected with its full 300. The container takes 250 and 300, so the invoice is worth
// 250 x 3.5 + 300 x 2 = 875 + 600 = 1475, shown as "1.475,00". The request tied to the container
// must repeat 250 and 300, not the order's 600.
TEST_P(HostOrdemCompletaOnBoth, OrdemDeExportacaoDoZeroAteOEncerramentoDaExpedicao) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
clock "05/03/2026 09:30"
auto-ok on
answer-always "Deseja gravar" no
answer "Deseja liberar para expedição o container CNT-1 ?" yes
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    note "a ordem"
    type DBEdit1 "Pedido completo"
    expect-value rdgTipo "ED"
    type DBEdit6 "160"
    type dbedtDestinoAbate "2"
    type DBEdit4 "100"
    type DBEdit12 "7"
    note "a empresa de produção"
    page PageControl1 TabLinhaProducao
    pick DbtvProducao 0 LIBERADO
    focus cxGrdEtiquetas
    note "os itens"
    page PageControl1 TabProdutos
    cell cxGrid3 new CODIGO_PRODUTO "P-1"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "600"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "3,5"
    key cxGrid3 Enter
    key cxGrid3 Enter
    cell cxGrid3 new CODIGO_PRODUTO "P-2"
    key cxGrid3 Enter
    cell cxGrid3 new QUANTIDADE "300"
    key cxGrid3 Enter
    cell cxGrid3 new VALOR_UNITARIO "2"
    key cxGrid3 Enter
    key cxGrid3 Enter
    note "a contra-marca"
    page PageControl1 tbContraMarca
    on F_OrdemVendaExportacaoDetalheContraMarca
      type edtContraMarca "CM 1"
      cell cxGrid1 0 QUANTIDADE "250"
      key cxGrid1 Enter
      click B_Grava
    end
    click AddContraMarca
    note "a invoice"
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      type DBEdit3 "INV-1"
      type DBEdit2 "Navio Um"
      click B_Grava
    end
    click b_adiciona
    note "o container e seus itens"
    expand DTVInvoice 0
    pick DTVContainer under 0
    on F_OrdemVendaExportacaoDetalheContainer
      type DBEdit1 "CNT-1"
      type DBEdit3 "L-1"
      on F_OrdemVendaExportacaoDetalheContainerProduto
        type dbCodProduto "P-1"
        focus dbQtd
        type dbQtd "250"
        focus DBEdit2
        click B_Grava
      end
      click b_adiciona
      on F_OrdemVendaExportacaoDetalheContainerProduto
        type dbCodProduto "P-2"
        focus dbQtd
        type dbQtd "300"
        focus DBEdit2
        click B_Grava
      end
      click b_adiciona
      expect-rows @Q_ContainerProduto CODIGO_PRODUTO,QUANTIDADE "P-1 | 250,000" "P-2 | 300,000"
      click B_Grava
    end
    click b_adiciona
    expect-cell DTVInvoice 0 DTVInvoiceVALOR_MOEDA_VENDA "1.475,00"
    note "a liberação para expedição e o encerramento"
    pick DTVContainer 0
    click b_LiberarExpedicao
    click SpeedButton15
    expect SpeedButton15 "&Desfazer Encerramento Expedição"
    dump
    click B_Grava
  end
  click B_Novo
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
transcript
sql-check "SELECT COUNT(*) || '|' || MAX(TIPO) || '|' || MAX(DESCRICAO) || '|' || MAX(PAIS_DESTINO) || '|' || MAX(ID_DESTINO_ABATE) || '|' || MAX(CODIGO_CLIENTE) || '|' || MAX(CODIGO_AGENTE) || '|' || MAX(CODIGO_EMPRESA) FROM KORVA_VEN.ORDEM_VENDA" "1|ED|Pedido completo|20|2|100|7|1"
sql-check "SELECT SITUACAO_CONCLUSAO_EXPEDICAO || '|' || TO_CHAR(DATA_CONCLUSAO_EXPEDICAO, 'DD/MM/YYYY HH24:MI') || '|' || NVL2(USUARIO_CONCLUSAO_EXPEDICAO, 'U', '-') FROM KORVA_VEN.ORDEM_VENDA" "1|05/03/2026 09:30|U"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT L.CODIGO_EMPRESA || ':' || NVL(TO_CHAR(L.ID_LINHA_PRODUCAO), '-') X FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L, KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = L.ID_ORDEM_VENDA ORDER BY 1) T" "1:-"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT P.CODIGO_PRODUTO || ':' || I.QUANTIDADE || ':' || I.VALOR_UNITARIO X FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P, KORVA_VEN.ORDEM_VENDA O WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA ORDER BY 1) T" "P-1:600:3,5,P-2:300:2"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT D.CODIGO_EMPRESA || ':' || D.SEQUENCIAL_PRODUTO || ':' || D.QUANTIDADE X FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO D, KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = D.ID_ORDEM_VENDA ORDER BY 1) T" "1:11:600,1:12:300"
sql-check "SELECT COUNT(*) || '|' || MAX(CM.CONTRA_MARCA) || '|' || MAX(CM.QUANTIDADE_MAXIMA_VOLUME) || '|' || MAX(CM.QUANTIDADE_MAXIMA_PESO) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM, KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = CM.ID_ORDEM_VENDA" "1|CM 1|100|10000"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT P.CODIGO_PRODUTO || '=' || CMI.QUANTIDADE X FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM CMI, KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM, KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P WHERE CM.ID_ORDEM_VENDA_CONTRA_MARCA = CMI.ID_ORDEM_VENDA_CONTRA_MARCA AND I.ID_ORDEM_VENDA_ITEM = CMI.ID_ORDEM_VENDA_ITEM AND I.ID_ORDEM_VENDA = CM.ID_ORDEM_VENDA AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ORDER BY 1) T" "P-1=250,P-2=300"
sql-check "SELECT COUNT(*) || '|' || MAX(I.NUMERO_INVOICE) || '|' || MAX(I.NOME_NAVIO) || '|' || MAX(I.MODO_TRANSPORTE) || '|' || MAX(I.CODIGO_AGENTE) FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA" "1|INV-1|Navio Um|M|7"
sql-check "SELECT COUNT(*) || '|' || MAX(C.NUMERO_CONTAINER) || '|' || MAX(C.LACRE) || '|' || MAX(C.TIPO_ESTUFAGEM) || '|' || MAX(TO_CHAR(C.DATA_LIBERACAO_EXPEDICAO, 'DD/MM/YYYY HH24:MI')) || '|' || MAX(NVL2(C.USUARIO_LIBERACAO_EXPEDICAO, 'U', '-')) FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I WHERE I.ID_INVOICE = C.ID_INVOICE AND I.NUMERO_INVOICE = 'INV-1'" "1|CNT-1|L-1|L|05/03/2026 09:30|U"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT P.CODIGO_PRODUTO || ':' || CP.QUANTIDADE || ':' || CP.VALOR || ':' || CP.CODIGO_EMPRESA || ':' || CP.SEQUENCIA_EMBARQUE || ':' || CP.LOCAL_EXPEDICAO X FROM KORVA_VEN.CONTAINER_PRODUTO CP, KORVA_VEN.CONTAINER C, KORVA_VEN.PRODUTO P WHERE C.ID_CONTAINER = CP.ID_CONTAINER AND P.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO AND C.NUMERO_CONTAINER = 'CNT-1' ORDER BY 1) T" "P-1:250:3,5:1:1:L,P-2:300:2:1:1:L"
sql-check "SELECT COUNT(*) || '|' || MAX(PE.CODIGO_EMPRESA) || '|' || MAX(PE.CODIGO_CLIENTE) || '|' || MAX(TO_CHAR(PE.DATA_PEDIDO, 'DD/MM/YYYY')) FROM KORVA_VEN.PEDIDO PE, KORVA_VEN.CONTAINER C WHERE C.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO" "1|1|100|05/03/2026"
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT IP.SEQUENCIAL_PRODUTO || ':' || IP.QUANTIDADE X FROM KORVA_VEN.ITEM_PEDIDO IP, KORVA_VEN.CONTAINER C WHERE C.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO ORDER BY 1) T" "11:250,12:300"
)S",
                          kCadastros);
  // The checks that pair COUNT(*) with MAX rely on the count being 1: only then is each MAX the
  // value of that one row. The user columns are compared as 'U' or '-', so a check asks whether a
  // user was recorded, not which one.
  EXPECT_EQ(r.code, 0) << r.out;
  // Looked for as well as the exit code, with the whole output as the message, so that a failure
  // shows which step went wrong.
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Exception ["), std::string::npos) << r.out;
  // The match takes in the title, the text, the button and the reply, so a release that ends in
  // another message does not pass.
  EXPECT_TRUE(r.Has("MessageDlg [Informação] Liberado para expedição com sucesso ! (OK) -> OK")) << r.out;
  // This is the last check of the script, so its "ok" line also shows that the run got to the end.
  EXPECT_TRUE(r.Has("ok: SELECT WM_CONCAT(T.X) FROM (SELECT IP.SEQUENCIAL_PRODUTO")) << r.out;
}

// A TEST_P body runs only through an instantiation. The same script and checks run on each
// backend, so the SQL in them has to give the same text on both, down to the decimal comma and the
// order of the joined rows.
INSTANTIATE_HOST_ON_BOTH(HostOrdemCompletaOnBoth);

}  // namespace
