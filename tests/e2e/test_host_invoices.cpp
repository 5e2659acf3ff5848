// The first invoice of a new order, numbered on the head office's counter, driven from a
// script through korva-host.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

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

class HostInvoices : public e2e::HostFolder {};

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
  EXPECT_TRUE(r.Has("ok: SELECT ULTIMO_NUMERO_INVOICE")) << r.out;
  EXPECT_TRUE(r.Has("42/EXP")) << r.out;
}

}  // namespace
