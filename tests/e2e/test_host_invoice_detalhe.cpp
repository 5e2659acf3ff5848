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

const char* const kSituacoesEContas = R"(
INSERT INTO KORVA_VEN.SITUACAO_INVOICE (ID_SITUACAO_INVOICE, DESCRICAO) VALUES (2, 'Embarcada');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (101, 1, 3101, 'Frete', '3.1.01', 1);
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

TEST_F(HostInvoiceDetalhe, HistoricoComSituacaoEDespesaPrevista) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      expect DBText6 ""
      page PageControl1 TabSheet6
      on F_OrdemVendaExportacaoDetalheInvoiceHistorico
        type edtData "10/03/2026"
        type DBMemo1 "Documentos aprovados"
        type dbSituacao "2"
        focus DBMemo1
        expect DBText1 "Embarcada"
        click B_Grava
      end
      click b_Add_Documento
      expect DBText6 "Embarcada"
      page PageControl1 TabSheet7
      on F_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao
        type edtDataPrevisao "15/04/2026"
        type edtContaContabil "3101"
        focus edtValor
        expect edtDescContacontabil "Frete"
        type edtValor "80"
        click B_Grava
      end
      click btnInserirDespesasPrevisao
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
sql-check "SELECT ID_INVOICE || '|' || ID_SITUACAO_INVOICE || '|' || DESCRICAO FROM KORVA_VEN.ORDEM_VENDA_HISTORICO" "70|2|Documentos aprovados"
sql-check "SELECT ID_INVOICE || '|' || CODIGO_CONTA_CONTABIL || '|' || VALOR FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO" "70|101|80"
sql-check "SELECT ID_SITUACAO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70" "2"
)S",
                          std::string(e2e::kOrderRows) + kRows + kSituacoesEContas);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ID_INVOICE || '|' || CODIGO_CONTA_CONTABIL")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ID_SITUACAO_INVOICE")) << r.out;
}

TEST_F(HostInvoiceDetalhe, AdiantamentoPelaJanelaDeMovimento) {
  const char* const contrato = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_VINC_CONTRATO_INVOICE = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, VALOR_CAMBIO, MOEDA)
  VALUES (10, 'C-10', 1, 1, 'C', 5, 2);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, VALOR) VALUES (1, 6000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO) VALUES (1, 1);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 10, 6000);
)";
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      page PageControl1 TabSheet5
      expect DBTextSaldo "1.900,00"
      on F_MovimentoContratoCambioDetalhe
        expect DBText4 "INV-70"
        type DBEdit1 "10"
        focus cxDBDateEdit1
        expect DBText3 "ACC - C-10"
        expect DBEdit3 "2.000,00"
        click B_Grava
      end
      click btnIncluirAdiantamentoContrato
      click B_Grava
    end
    click b_modifica
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      expect DBTextAdiantamento "2.000,00"
      expect DBTextSaldo "0,00"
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
sql-check "SELECT ID_INVOICE || '|' || ID_CONTRATO_CAMBIO || '|' || CODIGO_EMPRESA || '|' || VALOR || '|' || ADIANTAMENTO FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO" "70|10|1|2000|1"
)S",
                          std::string(e2e::kOrderRows) + kRows + contrato);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ID_INVOICE || '|' || ID_CONTRATO_CAMBIO")) << r.out;
}

}  // namespace
