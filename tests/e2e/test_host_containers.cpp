// The invoice grid's container level through korva-host: a container added under an invoice
// and filled in the grid, a warehouse container's lookups; then a Local container released
// for shipping and the order's shipping closed.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// Drives the container level from both sides, the invoice grid's cells and the container window,
// with a fresh script per test over the same seeded rows. A script sets its answers and window
// blocks before the clicks that need them, leaves the order through the grid, and then queries
// what reached the tables. Grid rows count from 0, so CNT-80 is row 0 and CNT-81 row 1. The
// stuffing codes are easy to misread: T is the warehouse type and A is "Terceirizado". CNT-80
// alone has an item, 100 at 20, which gives the invoice total of 2000.
const char* const kRows = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S', CODIGO_CLIENTE = 100 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (701, 'Rodo Sul', 1);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (4, 'Rodo Sul', 701);
INSERT INTO KORVA_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, NOME) VALUES (5, 'Armazém Santos');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'INV-70', 500, 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO, SITUACAO) VALUES (80, 70, 'CNT-80', 'L', 'M', 'F');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO, LACRE) VALUES (81, 70, 'CNT-81', 'T', 'M', 'L-81');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, QUANTIDADE, VALOR) VALUES (1, 80, 1, 100, 20);
)";

class HostContainers : public e2e::HostFolder {};

// Row 1 means two different containers here. Up to the click on b_adiciona it is CNT-81, which
// gets warehouse 5, carrier 4 and the plate; the new container then goes in before it and takes
// over row 1, so the later cell commands fill CNT-NOVO. Moving a CNT-81 step below that click
// would write to the wrong container. Both lookups open the same search window, so each needs its
// own block right before its cellbutton. The total stays at 2000 because the added container has
// no items.
TEST_F(HostContainers, ContainerNovoPreenchidoNaGradeEArmazemETransportadoraPelasBuscas) {
  // The new container chooses "Terceirizado" (stored as A, its warehouse cells stay locked);
  // the warehouse container CNT-81 takes its warehouse and carrier from the cell lookups.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 1
    on F_PesquisaGlobal5
      type Word_Search "Santos"
      press F3
    end
    cellbutton DTVContainer 1 ID_ARMAZEM_EXPORTACAO
    on F_PesquisaGlobal5
      type Word_Search "Sul"
      press F3
    end
    cellbutton DTVContainer 1 SEQUENCIAL_TRANSPORTADORA
    cell DTVContainer 1 PLACA_VEICULO "ABC1D23"
    on F_OrdemVendaExportacaoDetalheContainer
      click B_Grava
    end
    # a new container goes in before the focused one
    click b_adiciona
    cell DTVContainer 1 NUMERO_CONTAINER "CNT-NOVO"
    cell DTVContainer 1 DATA_CARREGAMENTO "01/03/2026"
    cell DTVContainer 1 LACRE "L-77"
    cellchoose DTVContainer 1 DESC_TIPO_ESTUFAGEM "Terceirizado"
    expect-dataset Q_Invoice field VALOR_MOEDA_VENDA "2000"
    click B_Grava
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT TIPO_ESTUFAGEM || '|' || TO_CHAR(DATA_CARREGAMENTO, 'DD/MM/YYYY') || '|' || LACRE || '|' || NVL(ID_ARMAZEM_EXPORTACAO, 0) FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-NOVO'" "A|01/03/2026|L-77|0"
sql-check "SELECT TIPO_ESTUFAGEM || '|' || ID_ARMAZEM_EXPORTACAO || '|' || SEQUENCIAL_TRANSPORTADORA || '|' || PLACA_VEICULO FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-81'" "T|5|4|ABC1D23"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // Both queries begin with TIPO_ESTUFAGEM, so the text runs on to TO_CHAR to single out the one
  // for CNT-NOVO. Its last column is 0 through NVL, meaning no warehouse was stored.
  EXPECT_TRUE(r.Has("ok: SELECT TIPO_ESTUFAGEM || '|' || TO_CHAR")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT TIPO_ESTUFAGEM || '|' || ID_ARMAZEM")) << r.out;
}

// The confirmation quotes the container number, so the prepared answer depends on the seeded name
// CNT-80. Release comes first and is followed by a check that b_moeda is disabled; closing the
// order's shipping then turns the caption of SpeedButton15 into the one that undoes it.
TEST_F(HostContainers, ContainerLocalLiberadoParaExpedicaoEExpedicaoEncerrada) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Deseja liberar para expedição o container CNT-80 ?" yes
answer "Liberado para expedição com sucesso !" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    expect-property b_LiberarExpedicao Hint "Liberar para expedição"
    click b_LiberarExpedicao
    expect-state b_moeda disabled
    click SpeedButton15
    expect SpeedButton15 "&Desfazer Encerramento Expedição"
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT NVL2(SEQUENCIAL_PEDIDO, 'P', '-') || '|' || NVL2(DATA_LIBERACAO_EXPEDICAO, 'D', '-') FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80" "P|D"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P, KORVA_VEN.CONTAINER C WHERE P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO" "1"
sql-check "SELECT SITUACAO_CONCLUSAO_EXPEDICAO || '|' || NVL2(DATA_CONCLUSAO_EXPEDICAO, 'D', '-') || '|' || NVL2(USUARIO_CONCLUSAO_EXPEDICAO, 'U', '-') FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "1|D|U"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The order number and the release date differ from run to run, so NVL2 reduces them to P and D
  // when filled and to a dash when null.
  EXPECT_TRUE(r.Has("ok: SELECT NVL2(SEQUENCIAL_PEDIDO")) << r.out;
  // The join counts orders tied to a container: the expected 1 means the number stored on CNT-80
  // belongs to a real PEDIDO row, and that releasing it made no second match through CNT-81.
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) FROM KORVA_VEN.PEDIDO")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT SITUACAO_CONCLUSAO_EXPEDICAO")) << r.out;
}

// The container window opens twice, and its two blocks are used in order: the first by b_adiciona,
// the second by b_modifica, which must find CNT-90 again. DBEdit15, the exchange rate, is locked
// until "Negociado" is chosen, so that choice has to precede typing the 5. The final row mixes
// both visits: warehouse, carrier and plate from the first, with abc1d23 stored in capitals, and
// seal L-91 in place of L-90, exchange code N, date and rate from the second.
TEST_F(HostContainers, ContainerDeArmazemPelaJanelaDoContainerEAlteradoComCambioNegociado) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheContainer
      type DBEdit1 "CNT-90"
      choose cxDBRadioGroup1 "Armazem"
      expect-state DBEdit2 enabled
      on F_PesquisaGlobal5
        type Word_Search "Santos"
        press F3
      end
      key DBEdit2 F3
      expect DBText4 "Armazém Santos"
      on F_PesquisaGlobal5
        type Word_Search "Sul"
        press F3
      end
      key DBEdit10 F3
      expect DBText6 "Rodo Sul"
      type DBEdit11 "abc1d23"
      type DBEdit3 "L-90"
      click B_Grava
    end
    click b_adiciona
    on F_OrdemVendaExportacaoDetalheContainer
      expect DBEdit1 "CNT-90"
      expect-state DBEdit15 disabled
      type DBEdit3 "L-91"
      choose cxDBRadioGroup2 "Negociado"
      expect-state DBEdit15 enabled
      expect-color DBEdit15 clWindow
      type AdrockDBDateTimeEdit5 "02/03/2026"
      type DBEdit15 "5"
      click B_Grava
    end
    click b_modifica
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT TIPO_ESTUFAGEM || '|' || ID_ARMAZEM_EXPORTACAO || '|' || SEQUENCIAL_TRANSPORTADORA || '|' || PLACA_VEICULO || '|' || LACRE || '|' || CAMBIO || '|' || TO_CHAR(DATA_TAXA_CAMBIO, 'DD/MM/YYYY') || '|' || VALOR_TAXA_CAMBIO FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-90'" "T|5|4|ABC1D23|L-91|N|02/03/2026|5"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The two literals join into a single string, so the space closing the first one is part of the
  // query text being matched.
  EXPECT_TRUE(
      r.Has("ok: SELECT TIPO_ESTUFAGEM || '|' || ID_ARMAZEM_EXPORTACAO || '|' || SEQUENCIAL_TRANSPORTADORA "
            "|| '|' || PLACA_VEICULO || '|' || LACRE"))
      << r.out;
}

}  // namespace
