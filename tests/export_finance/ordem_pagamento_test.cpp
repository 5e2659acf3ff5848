// The payment order list and its record window: the company's list, a new order's
// defaults and checks, the current account, financial control and the header lock.
#include "ordem_pagamento_fixture.h"

namespace {

// The expected rows come from the fixture: company 1 owns orders 500 and 501, and company 3 owns
// order 600. The test reads the list as it opens, then the grid's setup, and last changes the
// company and comes back, which must swap the rows without another click.
TEST_F(OrdemPagamento, ListaAsOrdensDaEmpresaEscolhida) {
  TUser u = AbreLista();
  EXPECT_EQ(lista->Caption(), "Ordem de Pagamento");
  EXPECT_FALSE(lista->B_Filtro->Visible());
  // the branch that is no associated company is left out; the list is in name order
  ASSERT_EQ(lista->Q_Empresa->RecordCount(), 2);
  // The key is the bare company code, while the text carries the code padded to two places and the
  // name. Checking both shows that the caption on display belongs to the code that selects the
  // orders.
  EXPECT_EQ(VarToStr(lista->cmbEmpresa->KeyValue()), "1");
  EXPECT_EQ(lista->cmbEmpresa->Text(), "( 01) Frigorífico Korva Ltda");
  ASSERT_EQ(Linha()->RecordCount(), 2);
  EXPECT_EQ(Campo("ID_ORDEM_PAGAMENTO"), "501") << "newest first";
  EXPECT_EQ(Campo("VALOR"), "0") << "a null total reads 0";
  // The joined and computed columns are read from order 500, so the cursor has to leave 501 first.
  // A balance of 40 beside a linked 60 follows from an order value of 100, as the balance is the
  // value less the linked amount.
  ASSERT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(500)));
  const std::pair<const char*, const char*> esperado[] = {{"DESCRICAO_BANCO", "Banco do Brasil"},
                                                          {"CIFRA", "US$"},
                                                          {"DESCRICAO_INDICE", "US$ - Dólar"},
                                                          {"VALOR_VINCULADO", "60"},
                                                          {"VALOR_SALDO", "40"},
                                                          {"NOME_CONTA_CORRENTE", "CONTA DOLAR"}};
  for (const auto& [c, v] : esperado) EXPECT_EQ(Campo(c), v) << c;
  // The format touches only the display. Campo reads the same columns as plain "60" and "40", so
  // the two decimals have to be checked on the field itself.
  for (const char* c : {"VALOR", "VALOR_VINCULADO", "VALOR_SALDO"})
    EXPECT_EQ(Linha()->FieldByName(c)->DisplayFormat(), "##,###,##0.00") << c;

  // the grid: read-only, two bands, the banded style sheet
  TcxGridDBBandedTableView* v = lista->cxGridPrincipalDBBTV;
  // The negated OR holds only with all three options off, so a single one switched on fails the
  // check.
  EXPECT_FALSE(v->OptionsData.Editing || v->OptionsData.Inserting || v->OptionsData.Deleting);
  // Bands[1] and, further down, Columns(7) are indexed next. Asserting the sizes ends the test on
  // a shorter grid instead of reading past its end.
  ASSERT_EQ(v->Bands.size(), 2u);
  EXPECT_EQ(v->Bands[1].Caption, "Valores");
  ASSERT_EQ(v->ColumnCount(), 8);
  EXPECT_EQ(v->Columns(7)->Caption(), "Saldo");
  EXPECT_EQ(v->Styles.StyleSheet, lista->Default2);
  EXPECT_NE(lista->Dump().find("style Default2 (Windows Standard)"), std::string::npos) << lista->Dump();

  // another company reloads the list at once
  u.Choose("cmbEmpresa", "( 03) Abatedouro Alvorada");
  ASSERT_EQ(Linha()->RecordCount(), 1);
  EXPECT_EQ(Campo("ID_ORDEM_PAGAMENTO"), "600");
  // Choose also takes a position instead of a caption. Position 0 is company 1 again, so its two
  // orders must return.
  u.Choose("cmbEmpresa", 0);
  EXPECT_EQ(Linha()->RecordCount(), 2);
}

// Follows one new order from its defaults through the typed fields to the stored row, and then
// checks that the list shows it from its own cache.
TEST_F(OrdemPagamento, NovaOrdemComOsPadroesGravadaSemRecarregarALista) {
  TUser u = AbreLista();
  // The handler is only registered here. It runs inside the click on B_Novo, while the record
  // window is open, so its checks see the row being inserted and the checks after the click see
  // the saved result.
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
    EXPECT_EQ(Linha()->State(), dsInsert);
    // The new id is 1 although 500 and 501 are already in the list, so it is not derived from the
    // highest existing id.
    EXPECT_EQ(Campo("ID_ORDEM_PAGAMENTO"), "1");
    EXPECT_EQ(Campo("NUMERO_ORDEM_PAGAMENTO"), "1");
    EXPECT_EQ(Campo("CODIGO_EMPRESA"), "1");
    EXPECT_FALSE(Linha()->FieldByName("DATA")->IsNull());
    for (const char* c : {"VALOR", "VALOR_VINCULADO", "VALOR_SALDO"}) EXPECT_EQ(Campo(c), "0") << c;
    d.Type("edtBancoRecebedor", "1");
    d.Type("edtMoeda", "2");
    d.Type("edtValor", "250");
    // Leaving edtValor makes the data-aware edit hand its typed text to the row. The descriptions
    // are read only after that, when the bank and currency fields have been left as well.
    d.Focus("edtNumero");
    EXPECT_EQ(Campo("DESCRICAO_BANCO"), "Banco do Brasil");
    EXPECT_EQ(Campo("DESCRICAO_INDICE"), "US$ - Dólar");
    // A successful save closes the window by itself, so this handler has no Sai(d), unlike the
    // ones that leave without saving.
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
  // Joining the columns compares the whole row in one string. Oracle concatenates a null as
  // nothing, so NVL turns the missing account into "-" to make it visible at the end of
  // "1|1|1|2|250|-".
  EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA || '|' || NUMERO_ORDEM_PAGAMENTO || '|' || CODIGO_BANCO || '|' || "
                  "CODIGO_INDICE || '|' || VALOR || '|' || NVL(TO_CHAR(SEQUENCIAL_CONTA_CORRENTE), '-') "
                  "FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE ID_ORDEM_PAGAMENTO = 1"),
            "1|1|1|2|250|-");
  // Equality with TRUNC(SYSDATE) holds only for a date stored without a time of day, so this
  // checks both the default day and that the time was cut off.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE ID_ORDEM_PAGAMENTO = 1 AND DATA = "
                  "TRUNC(SYSDATE)"),
            "1");
  // Two orders plus the new one, with the cursor still on the new row. Nothing is linked to it
  // yet, so its balance is the full 250.
  EXPECT_EQ(Linha()->RecordCount(), 3);
  EXPECT_EQ(Campo("VALOR_SALDO"), "250") << "the cached row as the window left it";
}

// One attempt to save a new order. The test fills in a valid bank, currency and value, lays the
// case's own values over them and compares the box and the focus that follow.
struct Verificacao {
  const char* nome;
  int controle;  // the company's ATIVA_CONTROLE_FINANCEIRO_OP
  // Written to the row after the valid defaults, so a column named here replaces its default. An
  // empty list leaves the defaults as they are.
  std::vector<std::pair<const char*, Variant>> valores;
  const char* caixa;  // "title|text", empty: saved
  // The control that must hold the focus after the refusal, so the user lands on the field to
  // correct. It is not compared for a case that saves.
  const char* foco;
};

// Runs each case through a fresh list and a fresh record window. A refused save must show exactly
// one box, keep the row in insert state and leave the table untouched.
TEST_F(OrdemPagamento, AsOitoVerificacoesDaGravacao) {
  const Variant nulo = Variant::Null();
  // The dollar account in three parts: its sequential number, its currency code and the currency's
  // description. The euro case sets them together, as picking the account would, so that currency
  // 3 meets an account in currency 2.
  const Variant conta_dolar[] = {100, 2, "US$ - Dólar"};
  // The two "unknown" cases put a stale description beside the bad code to show that it is wiped.
  // The euro case sets only code 3, yet its message names "EUR - Euro", so the text is looked up.
  // Without an account the message ends in "Corrente  - ", because both account parts are empty.
  // The last case repeats the euro mismatch with control off, and it saves.
  const std::vector<Verificacao> casos = {
      {"numero",
       0,
       {{"NUMERO_ORDEM_PAGAMENTO", nulo}},
       "Erro|Atenção! É obrigatório informar o Número da Ordem de Pagamento. Por favor verifique",
       "edtNumero"},
      {"data",
       0,
       {{"DATA", nulo}},
       "Erro|Atenção! É obrigatório informar a Data da Ordem de Pagamento. Por favor verifique",
       "edtData"},
      {"banco",
       0,
       {{"CODIGO_BANCO", nulo}},
       "Erro|Atenção! É obrigatório informar o Banco Recebedor da Ordem de Pagamento. Por favor verifique",
       "edtBancoRecebedor"},
      {"banco desconhecido",
       0,
       {{"CODIGO_BANCO", 999}, {"DESCRICAO_BANCO", "antigo"}},
       "Aviso|ATENÇÃO! Banco Recebedor não localizado. Por favor verifique!",
       "edtBancoRecebedor"},
      {"moeda",
       0,
       {{"CODIGO_INDICE", nulo}},
       "Erro|Atenção! É obrigatório informar a Moeda da Ordem de Pagamento. Por favor verifique",
       "edtMoeda"},
      {"moeda desconhecida",
       0,
       {{"CODIGO_INDICE", 99}, {"DESCRICAO_INDICE", "antiga"}},
       "Aviso|ATENÇÃO! Moeda não localizada. Por favor verifique!",
       "edtMoeda"},
      {"valor zero",
       0,
       {{"VALOR", 0}},
       "Erro|Atenção! O Valor da Ordem de Pagamento deve ser maior que zero. Por favor verifique",
       "edtValor"},
      {"valor negativo",
       0,
       {{"VALOR", -5}},
       "Erro|Atenção! O Valor da Ordem de Pagamento deve ser maior que zero. Por favor verifique",
       "edtValor"},
      {"euro numa conta em dólar",
       1,
       {{"CODIGO_INDICE", 3},
        {"SEQUENCIAL_CONTA_CORRENTE", conta_dolar[0]},
        {"CODIGO_INDICE_CONTA", conta_dolar[1]},
        {"DESCRICAO_INDICE_CONTA", conta_dolar[2]}},
       "Erro|Atenção! A moeda informada na Ordem de Pagamento 3 - EUR - Euro precisa ser a mesma da Conta "
       "Corrente 2 - US$ - Dólar",
       "edtMoeda"},
      {"sem conta sob controle",
       1,
       {},
       "Erro|Atenção! A moeda informada na Ordem de Pagamento 2 - US$ - Dólar precisa ser a mesma da Conta "
       "Corrente  - ",
       "edtMoeda"},
      {"euro numa conta em dólar sem controle",
       0,
       {{"CODIGO_INDICE", 3}, {"SEQUENCIAL_CONTA_CORRENTE", 100}, {"CODIGO_INDICE_CONTA", 2}},
       "",
       ""},
  };
  // Set once before the loop, so it has to outlast the ClearTranscript call that starts each case.
  ScriptedUser().AnswerAlways("", mrOk);
  for (const Verificacao& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ControleFinanceiro(caso.controle);
    // Removes whatever an earlier case saved, so each turn starts from the three fixture orders
    // and the counts of 3 and 4 below hold whatever the order of the cases.
    db->Run("DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE ID_ORDEM_PAGAMENTO NOT IN (500, 501, 600)");
    ScriptedUser().ClearTranscript();
    TUser u = AbreLista();
    // Filled inside the handler and compared after it. Once Sai has left the window, the insert
    // and its field values can no longer be read from the row.
    std::string estado, foco, banco, moeda;
    ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
      // The values go straight into the dataset instead of being typed, so no field is left with a
      // bad value in it and the checks seen are those of the save button.
      d.Do([&] {
        // Here c is a char pointer. Wrapping the literal in std::string makes the comparison one
        // of text, where two bare pointers would compare addresses.
        for (const char* c : {"CODIGO_BANCO", "CODIGO_INDICE", "VALOR"})
          Linha()->FieldByName(c)->SetValue(c == std::string("CODIGO_BANCO")    ? Variant(1)
                                            : c == std::string("CODIGO_INDICE") ? Variant(2)
                                                                                : Variant(10));
        // Must follow the defaults. In the unknown currency case CODIGO_INDICE is first 2 and then
        // 99; the other way round the case would save a valid order.
        for (const auto& [c, v] : caso.valores) Linha()->FieldByName(c)->SetValue(v);
      });
      d.Click("B_Grava");
      // The window has already closed after a good save, so there is nothing left to read or to
      // leave.
      if (caso.caixa[0] == '\0') return;
      estado = Linha()->State() == dsInsert ? "insert" : "other";
      foco = Foco(d);
      banco = Campo("DESCRICAO_BANCO");
      moeda = Campo("DESCRICAO_INDICE");
      // A refused save keeps the window open, and the click on B_Novo returns only once it is
      // closed.
      Sai(d);
    });
    u.Click("B_Novo");
    const std::vector<std::string> caixas = Caixas();
    if (caso.caixa[0] == '\0') {
      EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
      // The three fixture orders plus the one just saved.
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO"), "4");
    } else {
      EXPECT_EQ(caixas, std::vector<std::string>{caso.caixa});
      EXPECT_EQ(foco, caso.foco);
      EXPECT_EQ(estado, "insert");
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO"), "3") << "nothing written";
      // Only the unknown bank case plants "antigo" in the description. A null here shows that the
      // refused lookup cleared it, so no old name stays beside code 999.
      if (std::string(caso.nome) == "banco desconhecido") {
        EXPECT_EQ(banco, "<null>");
      }
      if (std::string(caso.nome) == "moeda desconhecida") {
        EXPECT_EQ(moeda, "<null>");
      }
    }
    EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
    // The next turn opens the list anew under its own control setting.
    lista->Close();
  }
}

// One account number typed in a new order, with the setting that narrows the accounts and what the
// row must hold afterwards.
struct CasoConta {
  const char* nome;
  // Written to UTILIZA_EMPRESA_LOCAL. With 1, only the accounts of the order's company are
  // considered; with 0, those of other companies count too.
  int empresaLocal;
  const char* banco;
  const char* conta;
  int escolha;           // the account chosen in the search (0: cancelled, -1: no search expected)
  // The four account columns joined with bars, where a null reads "<null>". Thus
  // "<null>|4444|<null>|<null>" is a number kept as typed with no account linked to it.
  const char* esperado;  // SEQUENCIAL|NUMERO|NOME|INDICE
  const char* caixa;
};

// Financial control is on throughout. A typed number is matched within the bank and, if set, the
// company: one match links the account, several open the search, and none keeps the number without
// a link.
TEST_F(OrdemPagamento, ContaCorrenteDigitada) {
  ControleFinanceiro(1);
  const char* const kVarias =
      "Aviso|Existem várias contas correntes com o número informado..\r Informe a conta corrente desejada na "
      "pesquisa a seguir!";
  // Number 7000 belongs to accounts 102 and 101. With the company setting off both match and the
  // search decides; with it on only 101 is left and no search opens. Cancelling the search clears
  // the number too, as does the non-numeric "12a", while an unmatched number stays.
  const std::vector<CasoConta> casos = {
      {"uma conta", 0, "1", "5000", -1, "100|5000|CONTA DOLAR|2", ""},
      {"nenhuma conta", 0, "1", "4444", -1, "<null>|4444|<null>|<null>", ""},
      {"duas, escolhida", 0, "1", "7000", 102, "102|7000|EXPORTACAO ALVORADA|3", kVarias},
      {"duas, cancelada", 0, "1", "7000", 0, "<null>|<null>|<null>|<null>", kVarias},
      {"não numérica", 0, "1", "12a", -1, "<null>|<null>|<null>|<null>", ""},
      {"só a da empresa", 1, "1", "7000", -1, "101|7000|EXPORTACAO KORVA|2", ""},
      // the number alone would link another bank's or another company's account
      {"de outro banco", 0, "1", "8000", -1, "<null>|8000|<null>|<null>", ""},
      {"de outra empresa", 1, "1", "9000", -1, "<null>|9000|<null>|<null>", ""},
      {"sem banco", 0, "", "5", -1, "<null>|5|<null>|<null>",
       "Erro|Atenção! É obrigatório informar o Banco Recebedor para informar a Conta Corrente. Por favor "
       "verifique"},
  };
  ScriptedUser().AnswerAlways("", mrOk);
  for (const CasoConta& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Written in each turn, because the setting stays in the table: the case with another bank
    // needs 0 again right after one that used 1.
    db->Run("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_EMPRESA_LOCAL = " + std::to_string(caso.empresaLocal));
    ScriptedUser().ClearTranscript();
    TUser u = AbreLista();
    std::string achado, foco;
    bool pesquisou = false;
    // The search opens from within the record window, so its handler must be registered before
    // B_Novo is clicked. With -1 nothing is registered.
    if (caso.escolha >= 0)
      ScriptedUser().OnShowModal("F_PesquisaGlobal", [&](TUser& p) {
        pesquisou = true;
        if (caso.escolha == 0) {
          p.Click("B_Cancela");
          return;
        }
        // OK takes the current row of the search, so the cursor is first put on the account
        // wanted, 102 in the case with a choice.
        p.Do([&] { F_PesquisaGlobal->Query->Locate("ID", Variant(caso.escolha)); });
        p.Click("B_OK");
      });
    ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
      if (caso.banco[0] != '\0') d.Type("edtBancoRecebedor", caso.banco);
      d.Type("edtContaCorente", caso.conta);
      // Read before the next line moves the focus. Without a bank, the window must already have
      // sent the user back to edtBancoRecebedor.
      foco = Foco(d);
      // Leaving the account field completes the lookup, so the four columns are read only after
      // this.
      d.Focus("edtValor");
      achado = Campo("SEQUENCIAL_CONTA_CORRENTE") + "|" + Campo("NUMERO_CONTA") + "|" +
               Campo("NOME_CONTA_CORRENTE") + "|" + Campo("CODIGO_INDICE_CONTA");
      Sai(d);
    });
    u.Click("B_Novo");
    EXPECT_EQ(achado, caso.esperado);
    EXPECT_EQ(pesquisou, caso.escolha >= 0);
    const std::vector<std::string> caixas = Caixas();
    if (caso.caixa[0] == '\0')
      EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
    else
      EXPECT_EQ(caixas, std::vector<std::string>{caso.caixa});
    if (caso.banco[0] == '\0') {
      EXPECT_EQ(foco, "edtBancoRecebedor");
    }
    EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
    lista->Close();
  }
}

// Covers the two searches reached by key in the record window. They are different dialogs: the
// bank uses F_PesquisaGlobal5 and the account uses F_PesquisaGlobal.
TEST_F(OrdemPagamento, BotaoDaContaEF3) {
  ControleFinanceiro(1);
  db->Run("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_EMPRESA_LOCAL = 1");
  TUser u = AbreLista();
  std::string sql;
  ScriptedUser().OnShowModal("F_PesquisaGlobal", [&](TUser& p) {
    // Copied while the dialog is open, because the text is checked only after both windows have
    // closed.
    sql = F_PesquisaGlobal->Query->SQL()->Text();
    EXPECT_EQ(F_PesquisaGlobal->Query->RecordCount(), 2) << "company 1's accounts of bank 1";
    p.Do([&] { F_PesquisaGlobal->Query->Locate("ID", Variant(101)); });
    p.Click("B_OK");
  });
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
    p.Do([] { F_PesquisaGlobal5->Query->Locate("Código", Variant(1)); });
    p.Click("B_OK");
  });
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
    auto* det = F_OrdemPagamentoDetalhe;
    // F3 in the bank field always opens the bank search
    d.Key("edtBancoRecebedor", "F3");
    EXPECT_EQ(Campo("CODIGO_BANCO"), "1");
    EXPECT_EQ(Campo("DESCRICAO_BANCO"), "Banco do Brasil");
    // F3 in the account field only while its button is enabled
    det->btnContaCorrente->SetEnabled(false);
    // With the button off this key must open nothing. The account search is scripted for the
    // second key press, which comes after the button is on again.
    d.Key("edtContaCorente", "F3");
    det->btnContaCorrente->SetEnabled(true);
    d.Key("edtContaCorente", "F3");
    EXPECT_EQ(Campo("SEQUENCIAL_CONTA_CORRENTE") + "|" + Campo("NUMERO_CONTA") + "|" +
                  Campo("NOME_CONTA_CORRENTE") + "|" + Campo("CODIGO_INDICE_CONTA"),
              "101|7000|EXPORTACAO KORVA|2");
    // The flag must be down again once the search has delivered its account.
    EXPECT_FALSE(det->PesquisarConta);
    Sai(d);
  });
  u.Click("B_Novo");
  EXPECT_NE(sql.find("SELECT /*PRG #6025*/"), std::string::npos) << sql;
  EXPECT_NE(sql.find("C.NOME LIKE :WORDSEARCH"), std::string::npos) << sql;
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

TEST_F(OrdemPagamento, ControleFinanceiroMostraContaEDespesas) {
  struct Caso {
    const char* nome;
    const char* linha;  // the parameter row's statement
    bool controle;
  };
  // The delete comes last because an update after it would find no parameter row to change. The
  // two cases without control also run back to back, which would expose a height reduced from its
  // current value instead of from the full 172.
  const Caso casos[] = {
      {"ligado", "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = 1", true},
      {"desligado", "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = 0", false},
      {"sem parâmetro", "DELETE FROM KORVA_VEN.PARAMETRO_EXPORTACAO", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    db->Run(caso.linha);
    TUser u = AbreLista();
    ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
      auto* det = F_OrdemPagamentoDetalhe;
      EXPECT_EQ(det->vAtivaControleFinanceiroNaOrdemPagamento, caso.controle);
      EXPECT_EQ(det->pnlContaCorrente->Visible(), caso.controle);
      EXPECT_EQ(det->tabDespesasFinanceiras->TabVisible(), caso.controle);
      EXPECT_EQ(det->pgItensOrdemPagamento->ActivePageIndex(), 0);
      // The account panel sits inside the data panel, so hiding it must also give back its height;
      // otherwise an empty strip would stay.
      EXPECT_EQ(det->pnlDados->Height, caso.controle ? 172 : 172 - det->pnlContaCorrente->Height);
      // without control the expenses are not reopened (the earlier showing's stay)
      if (caso.controle) {
        EXPECT_TRUE(det->Q_OrdemPagamentoMovimento->Active());
      }
      Sai(d);
    });
    ASSERT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(501)));
    u.Click("B_Altera");
    lista->Close();
  }
  // shown twice, the height is not shrunk twice
  EXPECT_EQ(F_OrdemPagamentoDetalhe->pnlDados->Height,
            172 - F_OrdemPagamentoDetalhe->pnlContaCorrente->Height);
}

// Order 500 starts with one stored item of 60. The test follows the header lock and the totals
// while items are added and removed behind the window's back, and then once the window is closed.
TEST_F(OrdemPagamento, CabecalhoTravadoComItensETotais) {
  TUser u = AbreLista();
  // Packs the header's state into one string: for each of six fields R or w and its colour, then e
  // or d for each of three buttons. One comparison thus covers the whole lock, and a failure
  // prints which part differs.
  auto estado = [] {
    auto* d = F_OrdemPagamentoDetalhe;
    std::string s;
    for (TWinControl* c : std::initializer_list<TWinControl*>{d->edtNumero, d->edtBancoRecebedor,
                                                              d->edtContaCorente, d->edtMoeda, d->edtValor})
      s += std::string(dynamic_cast<TDBEdit*>(c)->ReadOnly() ? "R" : "w") + ColorToString(c->Color) + " ";
    // The date field keeps its read-only switch under Properties, so it cannot go through the loop
    // above and is added after it.
    s += std::string(d->edtData->Properties.ReadOnly ? "R" : "w") + ColorToString(d->edtData->Color) + " ";
    for (TSpeedButton* b : {d->btnBancoRecebedor, d->btnContaCorrente, d->btnMoeda})
      s += b->Enabled() ? "e" : "d";
    return s;
  };
  const std::string travado = "RclBtnFace RclBtnFace RclBtnFace RclBtnFace RclBtnFace RclBtnFace ddd";
  const std::string livre = "wclWindow wclWindow wclWindow wclWindow wclWindow wclWindow eee";
  // order 500 has a stored item of 60: locked; the totals are recomputed while edited
  ScriptedUser().OnShowModal("F_OrdemPagamentoDetalhe", [&](TUser& d) {
    EXPECT_EQ(estado(), travado);
    EXPECT_EQ(F_OrdemPagamentoDetalhe->cxGridItemDBTV->Styles.StyleSheet, lista->Default);
    // The expected text goes through FormatFloat as well, so the check does not depend on the
    // decimal separator in use.
    EXPECT_EQ(F_OrdemPagamentoDetalhe->cxGridItemDBTV->DataController().Summary.FooterSummaryTexts(0),
              FormatFloat("##,###,##0.00", 60));
    // The item is inserted by plain SQL, which the window does not notice by itself, hence the
    // explicit call. Linked becomes 60 + 15 = 75 and the balance 120 - 75 = 45.
    d.Do([&] {
      db->Run(
          "INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, "
          "VALOR_VINCULADO, TIPO) VALUES (901, 500, 15, 'S')");
      Linha()->FieldByName("VALOR")->SetAsFloat(120);
      F_OrdemPagamentoDetalhe->AtualizaValorVinculado();
    });
    EXPECT_EQ(Campo("VALOR_VINCULADO"), "75");
    EXPECT_EQ(Campo("VALOR_SALDO"), "45");
    // the stored items gone: reopening the items releases the lock
    d.Do([&] {
      db->Run("DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM");
      F_OrdemPagamentoDetalhe->Q_OrdemPagamentoItem->Close();
      F_OrdemPagamentoDetalhe->Q_OrdemPagamentoItem->Open();
    });
    EXPECT_EQ(estado(), livre);
    // Nothing is linked any more, so the balance is the full 120. No call to
    // AtualizaValorVinculado was made here: reopening the items recomputed the totals.
    EXPECT_EQ(Campo("VALOR_SALDO"), "120");
    Sai(d);
  });
  ASSERT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(500)));
  u.Click("B_Altera");
  // outside editing the totals are left alone
  F_OrdemPagamentoDetalhe->AtualizaValorVinculado();
  // The edit was left unsaved, so the row is back at its stored 60. The items are gone from the
  // table by now, and a recalculation outside editing would have turned this into 0.
  EXPECT_EQ(Campo("VALOR_VINCULADO"), "60");
}

// The database has the last word on a delete. Its refusal must reach the user and bring the row
// back into the list, while an order without items is deleted normally.
TEST_F(OrdemPagamento, ExcluirOrdemComItensERecusadoPeloBanco) {
  TUser u = AbreLista();
  ASSERT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(500)));
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  // Asserted because erros[0] is read next. ORA-02292 is Oracle's error for a parent row that
  // still has child rows, here the order's item.
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("ORA-02292"), std::string::npos) << erros[0];
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE ID_ORDEM_PAGAMENTO = 500"), "1");
  EXPECT_EQ(Linha()->RecordCount(), 2);
  EXPECT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(500))) << "the row is back in the list";
  // an order without items goes
  erros.clear();
  ASSERT_TRUE(Linha()->Locate("ID_ORDEM_PAGAMENTO", Variant(501)));
  // The question comes up again for the second order, so its answer is scripted again before the
  // click.
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  u.Click("B_Exclui");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.ORDEM_PAGAMENTO WHERE ID_ORDEM_PAGAMENTO = 501"), "0");
}

}  // namespace
