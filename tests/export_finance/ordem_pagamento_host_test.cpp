// The payment orders through korva-host, as a user drives them: the entry point shows the
// list modally, the company is switched, a new order is made with the bank found by F3 and
// the currency by its search button, and the window is freed afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

// The single order, 600, belongs to company 3, so the list must show one row for that company and
// none for company 1. No PARAMETRO_EXPORTACAO row exists here, and pnlDados is expected 146 high;
// the other test finds 172 once the control is switched on.
const char* const kLinhas = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Abatedouro Alvorada');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA) VALUES ('PESO', 'Korva');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR) VALUES (600, 3, DATE '2026-02-01', 90, 341, 3, 10);
)";

// Adds nothing to HostFolder and just gives these tests a suite name of their own.
class OrdemPagamentoPeloHost : public e2e::HostFolder {};

TEST_F(OrdemPagamentoPeloHost, NovaOrdemComBancoPorF3EMoedaPelaPesquisa) {
  // An on block stands ahead of the step that opens its window: the record window's block before
  // click B_Novo, the bank search before F3, the currency search before btnMoeda. Row 0 of the
  // first search gives bank 1 and row 1 of the second gives currency 3, which the closing
  // sql-check finds stored as 1|1|3. The typed 1500,50 reads back as 1500,5 and, with nothing
  // linked, is also the balance. The order number must equal the generated key, and the date must
  // be today's.
  const std::string script = R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemPagamento
  expect-dataset MainTable count 0
  choose cmbEmpresa "( 03) Abatedouro Alvorada"
  expect-dataset MainTable count 1
  choose cmbEmpresa "( 01) Frigorífico Korva Ltda"
  expect-dataset MainTable count 0
  on F_OrdemPagamentoDetalhe
    expect-dataset F_OrdemPagamento.MainTable state insert
    expect-property pnlDados Height 146
    on F_PesquisaGlobal5
      pick DBGrid1 0
      click B_OK
    end
    key edtBancoRecebedor F3
    on F_PesquisaGlobal5
      pick DBGrid1 1
      click B_OK
    end
    click btnMoeda
    type edtValor "1500,50"
    click B_Grava
  end
  click B_Novo
  expect-dataset MainTable count 1
  expect-dataset MainTable field VALOR_VINCULADO "0"
  expect-dataset MainTable field VALOR_SALDO "1500,5"
  click B_Sair
end
call Ex_F_OrdemPagamento modal
expect-window F_OrdemPagamento freed
expect-window F_OrdemPagamentoDetalhe freed
sql-check "SELECT CODIGO_EMPRESA || '|' || CODIGO_BANCO || '|' || CODIGO_INDICE || '|' || VALOR || '|' || DECODE(NUMERO_ORDEM_PAGAMENTO, ID_ORDEM_PAGAMENTO, 'key', 'other') || '|' || DECODE(DATA, TRUNC(SYSDATE), 'today', 'other') FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE CODIGO_EMPRESA = 1" "1|1|3|1500,5|key|today"
)S";
  // The host's whole output travels in r.out and is added to each failure message, as it shows
  // which script step went wrong.
  e2e::HostRun r = Script(script, kLinhas);
  EXPECT_EQ(r.code, 0) << r.out;
  // One success line is demanded as well, because the mere absence of FAILED would also fit a
  // script that never got as far as its window checks.
  EXPECT_TRUE(r.Has("ok: window F_OrdemPagamento freed")) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
}

// The rows of the item and expense road: order 500 in dollars on a dollar account.
const char* const kLinhasItens = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA) VALUES ('PESO', 'Korva');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro');
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, NOME, CODIGO_INDICE) VALUES (100, 10, 1, '5000', 'CONTA DOLAR', 2);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, ATIVA_CONTROLE_FINANCEIRO_OP) VALUES (1, 0);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (700, 1, 'Pedido dólar', 2, 'C', 'N');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR, SEQUENCIAL_CONTA_CORRENTE) VALUES (500, 1, DATE '2026-03-01', 77, 1, 2, 100, 100);
)";

// Opens the list twice in one host run: with the control off an item is added and deleted, with it
// on an expense is recorded.
TEST_F(OrdemPagamentoPeloHost, ItemAdicionadoEExcluidoEDespesaSobControle) {
  // Nothing is linked at first, so the new item proposes the full 100; typing 25 leaves 100 - 25 =
  // 75 as balance. edtValor turns clBtnFace while an item is linked and returns to clWindow after
  // the deletion. The parameter is updated and committed between the two calls, so that the second
  // opening finds the control on. The expense is stored by the B_Grava of its own window, which is
  // why it survives although the record window is then left through B_Sair.
  const std::string script = R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemPagamento
  on F_OrdemPagamentoDetalhe
    on F_OrdemPagamentoDetalheItem
      expect-dataset F_OrdemPagamentoDetalhe.Q_OrdemPagamentoItem field VALOR_VINCULADO "100"
      type edtOrdemVenda "700"
      type edtValorVinculado "25"
      click B_Grava
    end
    key cxGridItem Ins
    expect-dataset Q_OrdemPagamentoItem count 1
    expect-dataset F_OrdemPagamento.MainTable field VALOR_VINCULADO "25"
    expect-dataset F_OrdemPagamento.MainTable field VALOR_SALDO "75"
    expect-property edtValor Color clBtnFace
    answer "Deseja excluir registro?" yes
    key cxGridItem Ctrl+Del
    expect-dataset Q_OrdemPagamentoItem count 0
    expect-property edtValor Color clWindow
    click B_Grava
  end
  pick cxGridPrincipalDBBTV 0
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemPagamento modal
sql-check "SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM" "0"
sql "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = 1"
commit
on F_OrdemPagamento
  on F_OrdemPagamentoDetalhe
    expect-property pnlDados Height 172
    page pgItensOrdemPagamento tabDespesasFinanceiras
    on F_OrdemPagamentoDetalheMovimento
      type edtOrdemVenda "700"
      type DBEdit5 "12,5"
      click B_Grava
    end
    click B_Adiciona_Despesa
    expect-dataset Q_OrdemPagamentoMovimento count 1
    expect-dataset Q_OrdemPagamentoMovimento field VALOR "12,5"
    expect-dataset Q_OrdemPagamentoMovimento field DESCRICAO_TIPO "Movimento Bancário"
    click B_Sair
  end
  pick cxGridPrincipalDBBTV 0
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemPagamento modal
sql-check "SELECT ID_ORDEM_VENDA || '|' || VALOR || '|' || TIPO FROM KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO" "700|12,5|M"
expect-window F_OrdemPagamentoDetalheMovimento freed
)S";
  e2e::HostRun r = Script(script, kLinhasItens);
  EXPECT_EQ(r.code, 0) << r.out;
  // Expectations inside the script report themselves in the output, so the text is searched in
  // addition to the exit code.
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
}

}  // namespace
