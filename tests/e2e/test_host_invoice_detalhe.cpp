// The invoice editor through korva-host: an invoice with an invoiced container gets a new
// ship and agent, the commission question is answered Yes and the invoice is saved.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

const char* const kRows = R"(
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (11, 'Agente Novo', 601, 1);
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_CLIENTE = 100, CODIGO_AGENTE = 7, TIPO_COMISSAO = 'G', PERCENTUAL_COMISSAO = 5, CODIGO_MOEDA = 2 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE, NOME_NAVIO, CODIGO_AGENTE, TIPO_COMISSAO)
  VALUES (70, 'INV-70', 500, 'M', 'Navio Velho', 7, 'G');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, SITUACAO) VALUES (80, 70, 'CNT-80', 'F');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (1, 80, 100, 20);
)";

class HostInvoiceDetalhe : public e2e::HostFolder {};

TEST_F(HostInvoiceDetalhe, NavioEAgenteTrocadosComComissaoCalculada) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer "Deseja calcular comissão?" yes
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      expect lbNavio "Navio"
      expect lbValorMoedaVenda "Valor (US$)"
      expect DBTextComissao "100,00"
      type DBEdit2 "Navio Novo"
      page PageControl1 TabSheet2
      type DBEdit14 "11"
      focus RadioGroupTipoComissao
      expect DBText9 "Agente Novo"
      dump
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
expect-box "Deseja calcular comissão?"
sql-check "SELECT NOME_NAVIO || '|' || CODIGO_AGENTE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70" "Navio Novo|11"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT NOME_NAVIO")) << r.out;
  EXPECT_TRUE(r.Has("Detalhes Invoice")) << r.out;
}

}  // namespace
