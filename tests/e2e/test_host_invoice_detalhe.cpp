// The invoice editor through korva-host: an invoice with an invoiced container gets a new
// ship and agent, the commission question is answered Yes and the invoice is saved; its
// history, forecast expenses and advances; a new invoice whose default agent is inactive;
// the bank-sending rows of a new and of a changed invoice.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// Plays invoice editing sessions on order 500 and checks the fields shown, the dataset states and
// the rows left in the database. In each script `call` opens the order list, B_Altera opens the
// order, and picking or adding an invoice opens the editor whose steps stand in the innermost `on`
// block. The rows here are loaded after e2e::kOrderRows, since the UPDATE needs order 500 to
// exist. They give invoice 70 one container item of 100 x 20 = 2.000,00, the base of the amounts
// expected below. Agents 7 and 11 share the active entity 601, so changing between them meets no
// inactive agent.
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

// The account has two numbers that must not be confused: the user types CONTA 3101, while the
// forecast expense stores CODIGO_CONTA_CONTABIL 101. Keeping them different lets the test show
// that the typed number was resolved to the code.
const char* const kSituacoesEContas = R"(
INSERT INTO KORVA_VEN.SITUACAO_INVOICE (ID_SITUACAO_INVOICE, DESCRICAO) VALUES (2, 'Embarcada');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (101, 1, 3101, 'Frete', '3.1.01', 1);
)";

// Adds nothing to HostFolder; it gives these tests a suite name of their own.
class HostInvoiceDetalhe : public e2e::HostFolder {};

// The commission shown at the start is 5% of the container's 100 x 20, so 2.000,00 gives "100,00".
// The currency label "Valor (US$)" comes from currency 2, which kRows sets on the order.
TEST_F(HostInvoiceDetalhe, NavioEAgenteTrocadosComComissaoCalculada) {
  // Answers are matched by a fragment of the question, so "Deseja gravar" covers the longer text
  // of the save question. The first row of a grid is 0, so `pick grdOV 1` takes the second order,
  // the one that owns invoice 70. The agent's name is expected after the focus has left DBEdit14,
  // once the typed code 11 has been looked up. `expect-box` at the end proves that the commission
  // question really came up, which a prepared answer alone does not.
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
  // Streaming r.out puts the whole session output in the failure message, which is where the step
  // that went wrong can be found.
  EXPECT_EQ(r.code, 0) << r.out;
  // Names the start of the final query, so the test also fails when the script ends before the
  // ship and agent are read back.
  EXPECT_TRUE(r.Has("ok: SELECT NOME_NAVIO")) << r.out;
  EXPECT_TRUE(r.Has("Detalhes Invoice")) << r.out;
}

// Follows a situation from the history window to the invoice: the new history row carries
// situation 2, the editor's DBText6 goes from empty to "Embarcada" as soon as that window closes,
// and the invoice's own save then stores 2 in INVOICE.ID_SITUACAO_INVOICE.
TEST_F(HostInvoiceDetalhe, HistoricoComSituacaoEDespesaPrevista) {
  // Both child windows have their `on` block before the button that opens them, b_Add_Documento
  // and btnInserirDespesasPrevisao. In each, a `focus` on another field follows the typed code,
  // and the description is checked after it: 2 shows "Embarcada" and 3101 shows "Frete". The
  // history row is found in ORDEM_VENDA_HISTORICO with ID_INVOICE 70, so an invoice's history
  // shares the order's table.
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
  // The expense check reads 101, the account's code, and not the 3101 that was typed.
  EXPECT_TRUE(r.Has("ok: SELECT ID_INVOICE || '|' || CODIGO_CONTA_CONTABIL")) << r.out;
  // The invoice row is checked apart from the history row, because the situation is stored in both
  // places.
  EXPECT_TRUE(r.Has("ok: SELECT ID_SITUACAO_INVOICE")) << r.out;
}

// Takes an advance on invoice 70 from exchange contract 10 and opens the invoice a second time to
// see the amounts it now shows. The first balance is the invoice's 2.000,00 less the 100,00
// commission, hence "1.900,00".
TEST_F(HostInvoiceDetalhe, AdiantamentoPelaJanelaDeMovimento) {
  // The contract's available money comes through a chain: payment order 1, its item 1, and the
  // link of that item to contract 10 with 6000. The contract uses currency 2, the same as the
  // order. The UPDATE counts on the parameter row of company 1 from e2e::kOrderRows, so these rows
  // go last.
  const char* const contrato = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_VINC_CONTRATO_INVOICE = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, VALOR_CAMBIO, MOEDA)
  VALUES (10, 'C-10', 1, 1, 'C', 5, 2);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, VALOR) VALUES (1, 6000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO) VALUES (1, 1);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 10, 6000);
)";
  // Leaving the contract field fills the amount: the contract has 6000 linked, yet the window
  // proposes 2.000,00, the invoice's full value and not its 1.900,00 balance. The detail block is
  // written a second time before the second B_Altera, so that opening has its own steps; there the
  // advance reads "2.000,00" and the balance "0,00". The row saved must be marked as an advance
  // (ADIANTAMENTO 1) and hold 2000.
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

// The company's default agent is an inactive entity: the new invoice's editor shows with the
// box, its save shows it again and stops (nothing written, the row still being inserted),
// and with an active agent the invoice is saved.
TEST_F(HostInvoiceDetalhe, AgenteInativoRecusadoNaGravacaoDaInvoiceNova) {
  // Used in place of kRows, so order 500 starts with no invoice and the count of 0 after the
  // refused save means something. The active flag belongs to the entity and not to the agent:
  // agent 8 is inactive because its entity 602 has ATIVA 0. The company parameter makes agent 8
  // the default that the new invoice starts with.
  const char* const agentes = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (602, 'Agente Inativo', 0);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (8, 'Agente Inativo', 602, 1);
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET CODIGO_AGENTE_PADRAO = 8 WHERE CODIGO_EMPRESA = 1;
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_CLIENTE = 100, TIPO_COMISSAO = 'S' WHERE ID_ORDEM_VENDA = 500;
)";
  // The box is answered with `answer-always` because it comes up more than once, at the show and
  // at the save. The `note` just before B_Grava marks the place between the two in the output.
  // After the refusal the same editor is still open, so typing agent 7 and pressing B_Grava again
  // goes on with the same new invoice, and INV-8 is saved without being typed again.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer-always "Esse Comag encontra-se inativado" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      type DBEdit3 "INV-8"
      page PageControl1 TabSheet2
      expect DBEdit14 "8"
      expect DBText9 "Agente Inativo"
      note "grava com o agente inativo"
      click B_Grava
      expect-window F_OrdemVendaExportacaoDetalheInvoice shown
      expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice state insert
      sql-check "SELECT COUNT(*) FROM KORVA_VEN.INVOICE" "0"
      type DBEdit14 "7"
      click B_Grava
    end
    click b_adiciona
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
transcript
sql-check "SELECT NUMERO_INVOICE || '|' || CODIGO_AGENTE || '|' || ID_ORDEM_VENDA FROM KORVA_VEN.INVOICE" "INV-8|7|500"
)S",
                          std::string(e2e::kOrderRows) + agentes);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // The full text with its icon, button and answer, while the script's answer needs just a
  // fragment of it.
  const std::string caixa =
      "MessageDlg [Erro] Atenção! Esse Comag encontra-se inativado no Sistema. Verificar o Cadastro de "
      "Entidades!  (OK) -> OK";
  const size_t gravacao = r.out.find("Note grava com o agente inativo");
  // This has to stop the test: with npos as the position, the rfind below would search the whole
  // output and could take the box of the save for the box of the show.
  ASSERT_NE(gravacao, std::string::npos) << r.out;
  // rfind goes back from the note, so it finds a box shown before the save was pressed.
  EXPECT_NE(r.out.rfind(caixa, gravacao), std::string::npos) << "the box at the show\n" << r.out;
  // find goes forward from the note, so the box of the show cannot satisfy it.
  EXPECT_NE(r.out.find(caixa, gravacao), std::string::npos) << "the box at the save\n" << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT NUMERO_INVOICE || '|' || CODIGO_AGENTE")) << r.out;
}

// A new invoice's bank-sending row, posted in the grid, leaves the invoice new and unsaved
// and waits for it; a second row still being typed when "Grava" is pressed is posted first;
// the save writes the invoice and both rows.
TEST_F(HostInvoiceDetalhe, EnviosDeUmaInvoiceNovaEsperamPorElaENadaDigitadoSePerde) {
  // b_adiciona names a button in two windows: inside the editor's block it starts a sending row,
  // in the order's block it opens the editor. The Down key posts the first row; the dataset is
  // then in browse with rows pending, and both counts of 0 show that nothing reached the tables.
  // The invoice is counted by number because INV-70 is already there. FEDEX-2 is left unposted on
  // purpose when B_Grava is pressed. It has no DETALHES, so NVL turns it into "-", and the rows
  // come in id order, DHL-1 before FEDEX-2.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      type DBEdit3 "INV-71"
      page PageControl1 TabSheet3
      click b_adiciona
      expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice state insert
      cell DTVInvoiceEnvioBanco new NUMERO_COURRIER "DHL-1"
      cell DTVInvoiceEnvioBanco new DETALHES "Originais"
      key cxGridEnvioBanco Down
      expect-dataset Q_InvoiceEnvioBanco state browse
      expect-dataset Q_InvoiceEnvioBanco pending yes
      expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice state insert
      sql-check "SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE NUMERO_INVOICE = 'INV-71'" "0"
      sql-check "SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO" "0"
      click b_adiciona
      cell DTVInvoiceEnvioBanco new NUMERO_COURRIER "FEDEX-2"
      click B_Grava
    end
    click b_adiciona
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT WM_CONCAT(T.X) FROM (SELECT I.NUMERO_INVOICE || ':' || B.NUMERO_COURRIER || ':' || NVL(B.DETALHES, '-') X FROM KORVA_VEN.INVOICE_ENVIO_BANCO B, KORVA_VEN.INVOICE I WHERE I.ID_INVOICE = B.ID_INVOICE ORDER BY B.ID_INVOICE_ENVIO_BANCO) T" "INV-71:DHL-1:Originais,INV-71:FEDEX-2:-"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // Reached after both windows have closed, so it reads what the save left in the tables and not
  // what the grid was showing.
  EXPECT_TRUE(r.Has("ok: SELECT WM_CONCAT(T.X) FROM (SELECT I.NUMERO_INVOICE")) << r.out;
}

// A changed invoice is saved before its first sending row; the row is written and committed
// at once, on its own: the other user sees it, and it stays when the invoice's later change
// is not saved.
TEST_F(HostInvoiceDetalhe, EnvioDeUmaInvoiceAlteradaGravadoNaHoraAParte) {
  // Pressing b_adiciona saves "Navio Novo", and the invoice is expected in edit state right after.
  // Once Down posts the row, `expect-transaction none` shows that nothing is left uncommitted, and
  // the other session can read it. The reservation RES-9 is typed after that and the close
  // question is answered no, so the final row is "Navio Novo|-": the ship from the first save, the
  // reservation still null.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    pick DTVInvoice 0
    on F_OrdemVendaExportacaoDetalheInvoice
      type DBEdit2 "Navio Novo"
      page PageControl1 TabSheet3
      click b_adiciona
      expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice state edit
      cell DTVInvoiceEnvioBanco new NUMERO_COURRIER "UPS-3"
      key cxGridEnvioBanco Down
      expect-transaction none
      other-session "SELECT 'visto ' || NUMERO_COURRIER || '/' || ID_INVOICE FROM KORVA_VEN.INVOICE_ENVIO_BANCO"
      page PageControl1 TabSheet1
      type DBEdit1 "RES-9"
      closebox
    end
    click b_modifica
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT NOME_NAVIO || '|' || NVL(NUMERO_RESERVA, '-') FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70" "Navio Novo|-"
sql-check "SELECT NUMERO_COURRIER || '|' || ID_INVOICE FROM KORVA_VEN.INVOICE_ENVIO_BANCO" "UPS-3|70"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // The word "visto " is joined to the values by the other session's query, so this exact text
  // appears when a row was returned and not from the text of the command.
  EXPECT_TRUE(r.Has("visto UPS-3/70")) << r.out;
  // Shows that the sending row is still there after the invoice's later change was given up.
  EXPECT_TRUE(r.Has("ok: SELECT NUMERO_COURRIER || '|' || ID_INVOICE")) << r.out;
}

// A row typed into the new-item row of a new invoice's sending grid stays through a visit to
// another tab (entering the tab again reads nothing anew while rows wait) and is written when
// the close box's question is answered Yes.
TEST_F(HostInvoiceDetalhe, EnvioDeUmaInvoiceNovaFicaAoVoltarAAbaEGravaComAInvoice) {
  // There is no general "no" for the save question at the top, as the other scripts have: the
  // close box of the editor must get the yes prepared just before it. The general "no" is set
  // after the editor has closed, for leaving the order. The row is typed without b_adiciona and
  // without a Down key, so going to TabSheet1 and back is what tests that it is kept. The count of
  // 0 taken after the return shows that it was kept in the grid and not written early.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      type DBEdit3 "INV-72"
      page PageControl1 TabSheet3
      cell DTVInvoiceEnvioBanco new NUMERO_COURRIER "DHL-7"
      cell DTVInvoiceEnvioBanco new DETALHES "Cópias"
      page PageControl1 TabSheet1
      page PageControl1 TabSheet3
      expect-rows DTVInvoiceEnvioBanco "DHL-7 | Cópias"
      expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice state insert
      sql-check "SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO" "0"
      answer "Dados alterados. Deseja gravar o registro?" yes
      closebox
    end
    click b_adiciona
    answer-always "Deseja gravar" no
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT I.NUMERO_INVOICE || ':' || B.NUMERO_COURRIER || ':' || B.DETALHES FROM KORVA_VEN.INVOICE_ENVIO_BANCO B, KORVA_VEN.INVOICE I WHERE I.ID_INVOICE = B.ID_INVOICE" "INV-72:DHL-7:Cópias"
unused
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  // The script ends with `unused`, which reports what was prepared and not used. Without this
  // check, a close that never asked its question could go unnoticed.
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT I.NUMERO_INVOICE || ':' || B.NUMERO_COURRIER")) << r.out;
}

// Branch company 2 numbers its invoices with head office 1's counter: the save of a new
// invoice with the inactive default agent takes a number, which its own block commits, then
// shows the box and stops; the next save, with an active agent, takes the next number.
TEST_F(HostInvoiceDetalhe, AgenteInativoNaFilialRecusadoComONumeroDaMatrizTomado) {
  // Only company 1 has a counter (10) and a suffix (KV). Company 2 has automatic numbering and the
  // inactive default agent 8, but no counter, so a number can come only through the FILIAL row
  // that ties it to company 1. Order 502 belongs to the branch and is the one this session opens.
  const char* const filial = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (2, 'Korva Filial Ltda', 'Korva Filial', 'Chapecó', 'SC');
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2);
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ULTIMO_NUMERO_INVOICE = 10, SUFIXO_NUMERACAO_INVOICE = 'KV', NUMERACAO_AUTOMATICA_INVOICE = 1 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, NUMERACAO_AUTOMATICA_INVOICE, CODIGO_AGENTE_PADRAO) VALUES (2, 1, 8);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (602, 'Agente Inativo', 0);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (8, 'Agente Inativo', 602, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA, CODIGO_CLIENTE, TIPO_COMISSAO) VALUES (502, 2, 'Pedido Filial', 20, 'C', 100, 'S');
)";
  // The company is set twice, in the session line and in the database package, and both must say
  // 2. The refused save moves the counter from 10 to 11 and leaves no transaction open, though no
  // invoice is written. The second save takes 12, so the invoice is "12/KV" and 11 is never used:
  // gaps in the numbering are normal here. The branch's own counter stays empty, read as 0.
  // DBEdit3 is read-only because the number is not the user's to type.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=2"
dbsync
sql "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"
answer-always "Deseja gravar" no
answer-always "Esse Comag encontra-se inativado" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect DBEdit1 "Pedido Filial"
    page PageControl1 TabInvoices
    focus cxGrid1
    on F_OrdemVendaExportacaoDetalheInvoice
      expect-state DBEdit3 readonly
      page PageControl1 TabSheet2
      expect DBEdit14 "8"
      note "grava com o agente inativo"
      click B_Grava
      expect-window F_OrdemVendaExportacaoDetalheInvoice shown
      expect-dataset F_OrdemVendaExportacaoDetalhe.Q_Invoice state insert
      expect-transaction none
      sql-check "SELECT COUNT(*) FROM KORVA_VEN.INVOICE" "0"
      sql-check "SELECT ULTIMO_NUMERO_INVOICE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1" "11"
      type DBEdit14 "7"
      click B_Grava
    end
    click b_adiciona
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
transcript
sql-check "SELECT NUMERO_INVOICE || '|' || CODIGO_AGENTE || '|' || ID_ORDEM_VENDA FROM KORVA_VEN.INVOICE" "12/KV|7|502"
sql-check "SELECT NVL(ULTIMO_NUMERO_INVOICE, 0) FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2" "0"
unused
)S",
                          std::string(e2e::kOrderRows) + filial);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  EXPECT_FALSE(r.Has("unused:")) << r.out;
  const size_t gravacao = r.out.find("Note grava com o agente inativo");
  // Without the note there is no position to search from, so the test stops here.
  ASSERT_NE(gravacao, std::string::npos) << r.out;
  // Searching from the note matters because the same box also comes up when the editor opens; a
  // search from the start would be satisfied by that one.
  EXPECT_NE(r.out.find("MessageDlg [Erro] Atenção! Esse Comag encontra-se inativado no Sistema.", gravacao),
            std::string::npos)
      << "the box at the save\n"
      << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT NUMERO_INVOICE || '|' || CODIGO_AGENTE")) << r.out;
}

}  // namespace
