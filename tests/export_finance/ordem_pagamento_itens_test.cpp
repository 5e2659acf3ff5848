// The payment order's linked items and financial expenses: the item checks, the item
// window's editability, the settlement of receivables under financial control, the
// deletion rules, the failures of Add, and the expense window.
#include "ordem_pagamento_fixture.h"

#include <functional>

namespace {

// Adds the steps these tests share: NaOrdem opens an order and runs an action inside its record
// window, and ItemNovo prepares the item window that such an action will open.
class ItensOrdemPagamento : public OrdemPagamento {
 protected:
  // Opens an order of the list in its record window and acts there; leaves it unsaved.
  void NaOrdem(int id, const std::function<void(TUser&)>& acao) {
    // An ASSERT in a void helper leaves the helper, not the test: if the order is not in the list,
    // the action is skipped and the test continues with a failure recorded.
    TUser u = AbreLista();
    ASSERT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(id)));
    // Registered before B_Altera is clicked, since that click shows the window modally and comes
    // back when it is closed. Capturing by reference works for the same reason: the handler runs
    // while NaOrdem is still on the stack.
    ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
      acao(d);
      Sai(d);
    });
    u.Click("B_Altera");
    // Closed so that the next NaOrdem in the same test starts with a fresh Show.
    lista->Close();
  }
  // Follows the global pointer of the record window, so it is meant for code that runs while that
  // window is open, such as a NaOrdem action or an item window handler.
  TQuery* Itens() const { return F_OrdemPagamentoDetalhe->Q_OrdemPagamentoItem; }
  TQuery* Movimentos() const { return F_OrdemPagamentoDetalhe->Q_OrdemPagamentoMovimento; }
  std::string CampoDe(TDataSet* d, const char* nome) const {
    TField* f = d->FieldByName(nome);
    return f->IsNull() ? "<null>" : f->AsString();
  }
  // The item window, shown by Add: the values set, then saved.
  void ItemNovo(std::vector<std::pair<const char*, Variant>> valores) {
    // Call this before the click that opens the window. The values are captured by copy because
    // the handler runs after ItemNovo has returned.
    ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheItem", [this, valores](TUser& i) {
      i.Do([&] {
        // Values go straight into the dataset fields instead of being typed into the controls, so
        // it is the checks made on saving that have to catch a bad one.
        for (const auto& [c, v] : valores) Itens()->FieldByName(c)->SetValue(v);
      });
      i.Click("B_Grava");
      // a refused save keeps the window open: leave it without saving
      if (Itens()->State() != dsBrowse) {
        // Back to browse state first, so that leaving raises no question about unsaved data.
        i.Do([&] { Itens()->Cancel(); });
        i.Click("B_Sair");
      }
    });
  }
  // Answers count|sum. SUM over no rows is null, so an empty table gives 0|- while a single
  // settlement of 30 gives 1|30.
  std::string Liquidacoes() {
    return Valor(
        "SELECT COUNT(*) || '|' || NVL(TO_CHAR(SUM(VALOR_LIQUIDACAO)), '-') FROM "
        "KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO");
  }
};

// One save attempt: controle is the financial control parameter, valores pairs field names with
// values, and caixa is the expected box in the kind|text form of Caixas.
struct CasoItem {
  const char* nome;
  int controle;
  std::vector<std::pair<const char*, Variant>> valores;
  const char* caixa;  // empty: saved
};

TEST_F(ItensOrdemPagamento, VerificacoesDoItem) {
  const char* const kTotal =
      "Erro|Operação não permitida! A Soma Total dos valores vinculados não poderá ser maior que o Valor da "
      "Ordem "
      "de Pagamento. Por favor verifique";
  // Shared by three cases: order 999 does not exist, 702 has category I, and 703 belongs to
  // company 3. Order 704 of company 2 is accepted, because that company is a branch of company 1.
  const char* const kNaoLocalizada = "Aviso|ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!";
  // This check applies with the control on and TIPO S. Invoice 801 has a container with SITUACAO A
  // and is refused; order 700 without an invoice passes, since its invoice 800 has one with F.
  // Order 706 has an invoice but no container at all, so it is refused with the control on and
  // accepted with it off.
  const char* const kFaturado =
      "Aviso|Não é possível gravar porque a Ordem de Venda e Invoice informados não possuem container "
      "faturado!";
  // The balance is 100 - 60 = 40, and the amount is rounded to two places before the comparison:
  // 40.004 becomes 40.00 and fits, 40.006 becomes 40.01 and brings the total to 100.01, above the
  // order's 100. Zero and negative amounts are accepted.
  const std::vector<CasoItem> casos = {
      {"o saldo exato", 0, {{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", 40}}, ""},
      {"arredonda para baixo", 0, {{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", 40.004}}, ""},
      {"arredonda para cima", 0, {{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", 40.006}}, kTotal},
      {"zero", 0, {{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", 0}}, ""},
      {"negativo", 0, {{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", -5}}, ""},
      {"sem ordem de venda",
       0,
       {{"VALOR_VINCULADO", 10}},
       "Erro|Operação não permitida! É obrigatório informar a Ordem de Venda. Por favor verifique"},
      {"ordem desconhecida", 0, {{"ID_ORDEM_VENDA", 999}, {"VALOR_VINCULADO", 10}}, kNaoLocalizada},
      {"outra categoria", 0, {{"ID_ORDEM_VENDA", 702}, {"VALOR_VINCULADO", 10}}, kNaoLocalizada},
      {"outra empresa", 0, {{"ID_ORDEM_VENDA", 703}, {"VALOR_VINCULADO", 10}}, kNaoLocalizada},
      {"da filial", 0, {{"ID_ORDEM_VENDA", 704}, {"VALOR_VINCULADO", 10}}, ""},
      {"outra moeda",
       0,
       {{"ID_ORDEM_VENDA", 701}, {"VALOR_VINCULADO", 10}},
       "Aviso|Operação não permitida! A Moeda da Ordem de Pagamento(US$ - Dólar) é diferente da Moeda da "
       "Ordem de "
       "Venda(EUR-Euro). Por favor verifique!"},
      {"invoice de outra ordem",
       0,
       {{"ID_ORDEM_VENDA", 700}, {"ID_INVOICE", 802}, {"VALOR_VINCULADO", 10}},
       "Aviso|ATENÇÃO! Invoice não localizado para esta ordem de venda. Por favor verifique!"},
      {"saldo sem container faturado na invoice",
       1,
       {{"ID_ORDEM_VENDA", 700}, {"ID_INVOICE", 801}, {"VALOR_VINCULADO", 10}, {"TIPO", "S"}},
       kFaturado},
      {"saldo com container faturado em alguma invoice",
       1,
       {{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", 10}, {"TIPO", "S"}},
       ""},
      {"saldo sem container faturado em nenhuma",
       1,
       {{"ID_ORDEM_VENDA", 706}, {"VALOR_VINCULADO", 10}, {"TIPO", "S"}},
       kFaturado},
      {"saldo sem controle", 0, {{"ID_ORDEM_VENDA", 706}, {"VALOR_VINCULADO", 10}, {"TIPO", "S"}}, ""},
  };
  // A standing answer, because refused cases show a box and accepted ones do not; single answers
  // would be left over in the accepted cases.
  ScriptedUser().AnswerAlways("", mrOk);
  // Each round deletes what the previous one saved but keeps item 900, so the balance is 40 again
  // for each case.
  for (const CasoItem& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ControleFinanceiro(caso.controle);
    // the previous case's item, its settlement first
    db->Run(
        "DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO WHERE ID_ORDEM_PAGAMENTO_ITEM <> 900;\n"
        "DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM WHERE ID_ORDEM_PAGAMENTO_ITEM <> 900");
    // Without this, Caixas would still return the boxes of earlier cases.
    ScriptedUser().ClearTranscript();
    ItemNovo(caso.valores);
    NaOrdem(500, [&](TUser& d) { d.Click("B_Adiciona"); });
    const std::vector<std::string> caixas = Caixas();
    const std::string gravados =
        Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM WHERE ID_ORDEM_PAGAMENTO_ITEM <> 900");
    // An accepted case must store exactly one row and stay silent; a refused one must show its
    // single box and store nothing.
    if (caso.caixa[0] == '\0') {
      EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
      EXPECT_EQ(gravados, "1");
    } else {
      EXPECT_EQ(caixas, std::vector<std::string>{caso.caixa});
      EXPECT_EQ(gravados, "0");
    }
    // Refusals are plain message boxes, so the error window must stay out of it. erros is not
    // emptied between cases, which means an error in one case is reported again in the later ones.
    EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
  }
}

// Follows one item from its proposed values to the order's totals, this time typing into the
// controls so that the lookups on leaving a field take part.
TEST_F(ItensOrdemPagamento, NovoItemPropoeOSaldoEAtualizaOsTotais) {
  std::string padroes;
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheItem", [&](TUser& i) {
    // Taken before a key is pressed: these are the values the window itself proposes, among them
    // the remaining balance of 40.
    padroes = CampoDe(Itens(), "ID_ORDEM_PAGAMENTO") + "|" + CampoDe(Itens(), "VALOR_VINCULADO") + "|" +
              CampoDe(Itens(), "TIPO") + "|" + F_OrdemPagamentoDetalheItem->rgClasse->Value();
    i.Type("edtOrdemVenda", "700");
    i.Type("edtInvoice", "800");
    // Moving the focus away makes the invoice field finish its entry, after which the description
    // and invoice number must be filled in.
    i.Focus("edtValorVinculado");
    EXPECT_EQ(CampoDe(Itens(), "DESCRICAO_ORDEM_VENDA"), "Pedido dólar");
    EXPECT_EQ(CampoDe(Itens(), "NUMERO_INVOICE"), "INV-800");
    // typing another order clears the invoice
    i.Type("edtOrdemVenda", "704");
    EXPECT_EQ(CampoDe(Itens(), "ID_INVOICE"), "<null>");
    // Order 700 is put back without its invoice, so the item is saved with ID_INVOICE empty.
    i.Type("edtOrdemVenda", "700");
    i.Type("edtValorVinculado", "25");
    i.Click("B_Grava");
  });
  NaOrdem(500, [&](TUser& d) {
    d.Click("B_Adiciona");
    // 60 already linked plus the new 25 gives 85, and 100 - 85 leaves 15. The totals must be
    // refreshed in the list's row while the record window is still open.
    EXPECT_EQ(Campo("VALOR_VINCULADO"), "85");
    EXPECT_EQ(Campo("VALOR_SALDO"), "15");
    EXPECT_EQ(Itens()->RecordCount(), 2);
    EXPECT_EQ(CampoDe(Itens(), "VALOR_VINCULADO"), "25") << "positioned on the new item";
    // With items linked, the order's value can no longer be typed over.
    EXPECT_TRUE(F_OrdemPagamentoDetalhe->edtValor->ReadOnly());
  });
  EXPECT_EQ(padroes, "500|40|A|A");
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(ItensOrdemPagamento, SemSaldoNaoAdicionaMasAltera) {
  // The value now equals the 60 already linked, so the balance is zero.
  db->Run("UPDATE KORVA_FIN.ORDEM_PAGAMENTO SET VALOR = 60 WHERE ID_ORDEM_PAGAMENTO = 500");
  db->Run("UPDATE KORVA_FIN.ORDEM_PAGAMENTO_ITEM SET ID_ORDEM_VENDA = 700");
  ScriptedUser().Answer("Não existe Saldo", mrOk);
  bool alterou = false;
  // Prepared once, although two buttons are clicked. Add must stop at its box, which leaves this
  // handler for B_Altera; had Add opened the window, the state seen would not be dsEdit.
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheItem", [&](TUser& i) {
    alterou = Itens()->State() == dsEdit;
    i.Click("B_Sair");
  });
  NaOrdem(500, [&](TUser& d) {
    d.Click("B_Adiciona");
    d.Click("B_Altera");
  });
  EXPECT_EQ(Caixas(), std::vector<std::string>{
                          "Erro|Operação não permitida! Não existe Saldo a Vincular. Por favor verifique!"});
  EXPECT_TRUE(alterou);
}

// Checks when the item window locks its fields. With the control on, a new item is open and an
// existing one locked. With it off, the lock needs a pre-payment order that has a linked contract
// or production.
TEST_F(ItensOrdemPagamento, EditabilidadeDaJanelaDoItem) {
  struct Caso {
    const char* nome;
    int controle;
    int ordemVenda;
    bool contrato;
    bool novo;
    bool editavel;
  };
  // Orders 705 and 706 are pre-payment (P), and 705 also has a production row in ITEM_TABELA_PCP.
  // Order 700 is not pre-payment, so a contract alone does not lock it.
  const Caso casos[] = {
      {"controle, novo", 1, 700, false, true, true},
      {"controle, existente", 1, 700, false, false, false},
      {"sem controle, sem pré-pagamento com contrato", 0, 700, true, false, true},
      {"sem controle, pré-pagamento sem nada", 0, 706, false, false, true},
      {"sem controle, pré-pagamento com contrato", 0, 706, true, false, false},
      {"sem controle, pré-pagamento com produção", 0, 705, false, false, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ControleFinanceiro(caso.controle);
    // Removes the contract of the previous case. The update that follows needs no WHERE, because
    // cases cancel their edits and item 900 stays the one stored row.
    db->Run("DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO");
    db->Run("UPDATE KORVA_FIN.ORDEM_PAGAMENTO_ITEM SET ID_ORDEM_VENDA = " + std::to_string(caso.ordemVenda));
    if (caso.contrato)
      db->Run(
          "INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, "
          "VALOR_VINCULADO) VALUES (900, 1, 12.5)");
    std::string estado;
    ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheItem", [&](TUser& i) {
      auto* w = F_OrdemPagamentoDetalheItem;
      // Packs the state into one text: w or R for writable or read-only, the colour name, then e
      // or d for the search button and for rgClasse. An open window reads wclWindowee, a locked
      // one RclBtnFacedd.
      estado = std::string(w->edtOrdemVenda->ReadOnly() ? "R" : "w") +
               ColorToString(w->edtValorVinculado->Color) + (w->btnOrdemVenda->Enabled() ? "e" : "d") +
               (w->rgClasse->Enabled() ? "e" : "d");
      EXPECT_EQ(w->Q_ContratoCambioVinculados->RecordCount(), caso.contrato ? 1 : 0);
      if (caso.contrato) {
        // The seeded contract holds operation C, which the query has to present as ACC.
        EXPECT_EQ(CampoDe(w->Q_ContratoCambioVinculados, "DESCRICAO_OPERACAO"), "ACC");
        // The expected total is formatted with the same FormatFloat mask rather than written out,
        // so the decimal separator in force does not matter.
        EXPECT_EQ(w->cxGridContratosDBTV->DataController().Summary.FooterSummaryTexts(0),
                  FormatFloat("##,###,##0.00", 12.5));
      }
      // Discards the insert or edit, so nothing reaches the table that the next case starts from.
      i.Do([&] { Itens()->Cancel(); });
      i.Click("B_Sair");
    });
    NaOrdem(500, [&](TUser& d) { d.Click(caso.novo ? "B_Adiciona" : "B_Altera"); });
    EXPECT_EQ(estado, caso.editavel ? "wclWindowee" : "RclBtnFacedd");
  }
}

// Takes an item through saving, saving again and deletion with the control on, and checks after
// each step that its settlement row keeps pace.
TEST_F(ItensOrdemPagamento, ControleFinanceiroGeraERemoveALiquidacao) {
  ControleFinanceiro(1);
  ItemNovo({{"ID_ORDEM_VENDA", 700}, {"ID_INVOICE", 800}, {"VALOR_VINCULADO", 30}});
  NaOrdem(500, [&](TUser& d) { d.Click("B_Adiciona"); });
  // committed: another session sees the item and its settlement
  EXPECT_EQ(Valor("SELECT ID_ORDEM_VENDA || '|' || ID_INVOICE || '|' || VALOR_VINCULADO FROM "
                  "KORVA_FIN.ORDEM_PAGAMENTO_ITEM WHERE ID_ORDEM_PAGAMENTO_ITEM = 1"),
            "700|800|30");
  // The settlement repeats the item's order, invoice and amount, while company and date come from
  // payment order 500: the date is its 2026-03-01, not the day of the run.
  EXPECT_EQ(
      Valor("SELECT ID_ORDEM_PAGAMENTO || '|' || ID_ORDEM_VENDA || '|' || ID_INVOICE || '|' || "
            "CODIGO_EMPRESA || '|' || TO_CHAR(DATA_LIQUIDACAO, 'YYYY-MM-DD') || '|' || VALOR_LIQUIDACAO "
            "FROM KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO WHERE ID_ORDEM_PAGAMENTO_ITEM = 1"),
      "500|700|800|1|2026-03-01|30");
  // saved again unchanged: still one settlement
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheItem", [&](TUser& i) { i.Click("B_Grava"); });
  NaOrdem(500, [&](TUser& d) {
    // Two items are listed now, 900 and the new one with key 1, so the right row has to be made
    // current before the button acts on it.
    d.Do([&] { Itens()->Locate("ID_ORDEM_PAGAMENTO_ITEM", Variant(1)); });
    d.Click("B_Altera");
  });
  EXPECT_EQ(Liquidacoes(), "1|30");
  // deleted: the item and its settlement go
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  NaOrdem(500, [&](TUser& d) {
    d.Do([&] { Itens()->Locate("ID_ORDEM_PAGAMENTO_ITEM", Variant(1)); });
    d.Click("B_Exclui");
    EXPECT_EQ(Itens()->RecordCount(), 1);
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM"), "1");
  // No settlement is left, so the sum is null and shows as a dash. Item 900 never had one.
  EXPECT_EQ(Liquidacoes(), "0|-");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(ItensOrdemPagamento, ExclusaoRecusadaDepoisDaRemocaoGuardaOItem) {
  ControleFinanceiro(1);
  ItemNovo({{"ID_ORDEM_VENDA", 700}, {"VALOR_VINCULADO", 30}});
  NaOrdem(500, [&](TUser& d) { d.Click("B_Adiciona"); });
  // An ASSERT, because the rest proves nothing unless a settlement exists to be removed.
  ASSERT_EQ(Liquidacoes(), "1|30");
  // a contract linked to the item: the database refuses the item's deletion after the
  // settlement's removal was committed
  db->Run(
      "INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, "
      "VALOR_VINCULADO) VALUES (1, 1, 5)");
  // Deletion asks first and reports its failure afterwards, so two answers are prepared.
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  ScriptedUser().Answer("Erro ao excluir", mrOk);
  ScriptedUser().ClearTranscript();
  NaOrdem(500, [&](TUser& d) {
    d.Do([&] { Itens()->Locate("ID_ORDEM_PAGAMENTO_ITEM", Variant(1)); });
    d.Click("B_Exclui");
    // Item 900 and the refused item: the dataset must show the row again after the failed delete.
    EXPECT_EQ(Itens()->RecordCount(), 2) << "the item is back";
  });
  // The confirmation question is in the transcript too, so the failure is looked for in the last
  // box.
  EXPECT_EQ(Caixas().back(), "Erro|Erro ao excluir o Item Vinculado.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM WHERE ID_ORDEM_PAGAMENTO_ITEM = 1"),
            "1");
  // The removal cannot be rolled back with the failed delete, so the item remains while its
  // settlement is gone.
  EXPECT_EQ(Liquidacoes(), "0|-") << "the removal's own COMMIT";
}

TEST_F(ItensOrdemPagamento, PrePagamentoProduzidoNaoExclui) {
  // Links the stored item to the pre-payment order that already has production.
  db->Run("UPDATE KORVA_FIN.ORDEM_PAGAMENTO_ITEM SET ID_ORDEM_VENDA = 705");
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  ScriptedUser().AnswerAlways("", mrOk);
  NaOrdem(500, [&](TUser& d) { d.Click("B_Exclui"); });
  const std::vector<std::string> caixas = Caixas();
  // Three boxes in sequence: the confirmation, the reason for the refusal, and the general failure
  // message. An ASSERT guards the indexing below.
  ASSERT_EQ(caixas.size(), 3u) << ::testing::PrintToString(caixas);
  EXPECT_EQ(
      caixas[1],
      "Erro|Operação não permitida! Ordem de venda já possui uma produção realizada. Por favor verifique");
  EXPECT_EQ(caixas[2], "Erro|Erro ao excluir o Item Vinculado.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM"), "1");
}

// Add saves the order's header before it opens the item window, so a header that cannot be saved
// must stop it. The first half has an application check refuse, the second the database.
TEST_F(ItensOrdemPagamento, FalhaDoCabecalhoChegaAJanelaDeErro) {
  // a check refuses: its box only, the item window stays closed
  ScriptedUser().Answer("deve ser maior que zero", mrOk);
  NaOrdem(500, [&](TUser& d) {
    // Set on the shared MainTable; the cancel in Sai afterwards throws the zero away, so the
    // second half starts from the stored value.
    d.Do([&] { Linha()->FieldByName("VALOR")->SetAsFloat(0); });
    d.Click("B_Adiciona");
  });
  EXPECT_EQ(Caixas().size(), 1u);
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
  // the database refuses the header: the error window says so
  ScriptedUser().Answer("Dados alterados", mrNo);
  NaOrdem(500, [&](TUser& d) {
    // A twelve-digit number gets past the application's checks and is refused by the database,
    // which is what produces the ORA- message.
    d.Do([&] { Linha()->FieldByName("NUMERO_ORDEM_PAGAMENTO")->SetAsFloat(123456789012.0); });
    d.Click("B_Adiciona");
  });
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("ORA-"), std::string::npos) << erros[0];
  EXPECT_EQ(
      Valor("SELECT NUMERO_ORDEM_PAGAMENTO FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE ID_ORDEM_PAGAMENTO = 500"),
      "77");
  // The transcript is not cleared between the halves, so this one search shows that the item
  // window opened in neither.
  EXPECT_EQ(ScriptedUser().TranscriptText().find("F_OrdemPagamentoDetalheItem"), std::string::npos);
}

// Records an expense through wrong and then right entries, and afterwards changes it. The
// snapshots in vistos are taken inside the modal window and compared once it has closed.
TEST_F(ItensOrdemPagamento, DespesaFinanceira) {
  ControleFinanceiro(1);
  ScriptedUser().AnswerAlways("", mrOk);
  std::vector<std::string> vistos;
  // a new expense: its defaults, the currency in the sales order's lookup, the history
  // and the head office's account
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheMovimento", [&](TUser& m) {
    auto* w = F_OrdemPagamentoDetalheMovimento;
    TQuery* mv = Movimentos();
    vistos.push_back(w->LabelValor->Caption());
    vistos.push_back(std::string(w->cxDBDateEdit1->Enabled() ? "e " : "d ") +
                     ColorToString(w->cxDBDateEdit1->Color));
    // A new expense takes the payment order's date and its remaining balance of 40, with TIPO M.
    vistos.push_back(CampoDe(mv, "DATA") + "|" + CampoDe(mv, "VALOR") + "|" + CampoDe(mv, "TIPO"));
    m.Type("edtOrdemVenda", "701");
    // Each Focus call takes the user out of the field just typed, so that its lookup runs before
    // the result is read.
    m.Focus("edtInvoice");
    vistos.push_back(CampoDe(mv, "ID_ORDEM_VENDA"));
    m.Type("edtOrdemVenda", "700");
    // History 55 does not exist. The description merely stays empty, with no box, unlike the wrong
    // order and the wrong account.
    m.Type("DBEdit2", "55");
    m.Focus("DBE_CC");
    vistos.push_back(CampoDe(mv, "DESCRICAO_HISTORICO"));
    m.Type("DBEdit2", "95");
    // Account 2202 belongs to branch company 2. For expenses the account must be company 1's own,
    // although the item window does accept a branch's sales order.
    m.Type("DBE_CC", "2202");
    m.Focus("DBEdit5");
    vistos.push_back(CampoDe(mv, "CONTA") + "|" + CampoDe(mv, "CODIGO_CONTA_CONTABIL"));
    m.Type("DBE_CC", "1101");
    m.Focus("DBEdit5");
    m.Click("B_Grava");
  });
  NaOrdem(500, [&](TUser& d) {
    // The expense page is on show here with the control switched on at the start of the test.
    EXPECT_TRUE(F_OrdemPagamentoDetalhe->tabDespesasFinanceiras->TabVisible());
    d.SelectPage("pgItensOrdemPagamento", "tabDespesasFinanceiras");
    d.Click("B_Adiciona_Despesa");
    EXPECT_EQ(Movimentos()->RecordCount(), 1);
  });
  ASSERT_EQ(vistos.size(), 6u) << ::testing::PrintToString(vistos);
  EXPECT_EQ(vistos[0], "Valor (US$)");
  EXPECT_EQ(vistos[1], "e clWindow");
  EXPECT_EQ(vistos[2], "01/03/2026|40|M");
  EXPECT_EQ(vistos[3], "<null>") << "an order in euros is not found";
  EXPECT_EQ(vistos[4], "<null>") << "an unknown history leaves it empty";
  EXPECT_EQ(vistos[5], "<null>|<null>") << "the branch's account is refused";
  // The user types account number 1101, but the row stores its code 71. The amount was left
  // untouched, so the proposed 40 is saved.
  EXPECT_EQ(
      Valor("SELECT ID_ORDEM_VENDA || '|' || CODIGO_HISTORICO || '|' || CODIGO_CONTA_CONTABIL || '|' || "
            "VALOR || '|' || TIPO FROM KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO"),
      "700|95|71|40|M");
  const std::vector<std::string> caixas = Caixas();
  // Two boxes for three wrong entries, since the unknown history is passed over silently.
  EXPECT_EQ(caixas,
            (std::vector<std::string>{"Aviso|ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!",
                                      "Erro|Conta Contábil não localizada. Por favor, verifique!"}));

  // changed: the date locked; an invoice brings its order but not its currency, refused at saving
  ScriptedUser().ClearTranscript();
  std::string data;
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalheMovimento", [&](TUser& m) {
    auto* w = F_OrdemPagamentoDetalheMovimento;
    data = std::string(w->cxDBDateEdit1->Enabled() ? "e " : "d ") + ColorToString(w->cxDBDateEdit1->Color);
    m.Do([&] {
      // Emptied so that the invoice alone has to bring the sales order back.
      for (const char* c : {"ID_ORDEM_VENDA", "CODIGO_MOEDA", "DESCRICAO_MOEDA", "DESCRICAO_ORDEM_VENDA"})
        Movimentos()->FieldByName(c)->Clear();
    });
    // Invoice 803 leads to order 706 and its description, but CODIGO_MOEDA stays empty. Saving
    // compares that currency with the order's 2 and refuses, which is why the message has blanks
    // around its first dash.
    m.Type("edtInvoice", "803");
    m.Focus("DBEdit5");
    EXPECT_EQ(CampoDe(Movimentos(), "ID_ORDEM_VENDA") + "|" + CampoDe(Movimentos(), "DESCRICAO_ORDEM_VENDA"),
              "706|Pré-pagamento");
    m.Click("B_Grava");
    // The refused save leaves the window open with an edit pending, so it is cancelled before
    // leaving.
    m.Do([&] { Movimentos()->Cancel(); });
    m.Click("B_Sair");
  });
  NaOrdem(500, [&](TUser& d) {
    d.SelectPage("pgItensOrdemPagamento", "tabDespesasFinanceiras");
    d.Click("B_Altera_Despesa");
  });
  EXPECT_EQ(data, "d clMenu");
  EXPECT_EQ(Caixas(),
            std::vector<std::string>{"Erro|Atenção! A moeda informada na Ordem de Venda  -  precisa ser "
                                     "a mesma da Ordem de Pagamento 2 - US$ - Dólar"});
  // The refused change must not have touched the stored row, which still names order 700.
  EXPECT_EQ(Valor("SELECT ID_ORDEM_VENDA FROM KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO"), "700");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

}  // namespace
