/*
 * Puts the payment order windows on a temporary Oracle database and drives them through a scripted
 * user. SetUp seeds the rows, hands the database session to the library's data module and creates
 * the list window; a test then registers what the user does in a modal window and afterwards
 * clicks the button that opens it. The record window edits the list's own MainTable, so Linha and
 * Campo show its current row, while Valor asks the database what was stored. Caixas collects
 * message boxes and erros collects exceptions that reached the error window. TearDown takes things
 * down again and rejects leftover scripted actions.
 */
#pragma once
// The payment order windows on a fresh database: three companies (2 a branch of 1, not an
// associated company), two banks with their agencies and current accounts, two currencies,
// export sales orders with invoices and containers, and three payment orders (500 with a
// stored item of 60 on the dollar account).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export_finance/ordem_pagamento/U_OrdemPagamento.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalhe.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalheItem.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalheMovimento.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

// Company 2 is a branch (not associated) of 1: left out of the list. Bank 1 has two
// agencies; account 7000 exists twice on it (companies 1 and 3), 9000 only for company 3,
// 8000 only on bank 341.
inline const char* const kLinhasOrdemPagamento = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Korva Ltda');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Frigorífico Korva Filial Sul');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Abatedouro Alvorada');
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA) VALUES (1, 2, 0);
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, UTILIZA_EMPRESA_LOCAL) VALUES ('PESO', 'Korva', 0);
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (3, 'Euro', 'EUR');
INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro');
INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (11, 1, 'Porto');
INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (20, 341, 'Paulista');
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, NOME, CODIGO_INDICE) VALUES (100, 10, 1, '5000', 'CONTA DOLAR', 2);
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, NOME, CODIGO_INDICE) VALUES (101, 11, 1, '7000', 'EXPORTACAO KORVA', 2);
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, NOME, CODIGO_INDICE) VALUES (102, 10, 3, '7000', 'EXPORTACAO ALVORADA', 3);
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, NOME, CODIGO_INDICE) VALUES (103, 20, 1, '8000', 'ITAU EURO', 3);
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, CODIGO_EMPRESA, NUMERO_CONTA, NOME, CODIGO_INDICE) VALUES (104, 10, 3, '9000', 'ALVORADA DOLAR', 2);
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, ATIVA_CONTROLE_FINANCEIRO_OP) VALUES (1, 0);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR, SEQUENCIAL_CONTA_CORRENTE) VALUES (500, 1, DATE '2026-03-01', 77, 1, 2, 100, 100);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR) VALUES (501, 1, DATE '2026-03-05', 78, 1, 2, NULL);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, CODIGO_EMPRESA, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR) VALUES (600, 3, DATE '2026-02-01', 90, 341, 3, 10);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, VALOR_VINCULADO, TIPO) VALUES (900, 500, 60, 'A');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (700, 1, 'Pedido dólar', 2, 'C', 'N');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (701, 1, 'Pedido euro', 3, 'C', 'N');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (702, 1, 'Pedido interno', 2, 'I', 'N');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (703, 3, 'Pedido Alvorada', 2, 'C', 'N');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (704, 2, 'Pedido filial', 2, 'C', 'N');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (705, 1, 'Pré-pagamento produzido', 2, 'C', 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_MOEDA, CATEGORIA, PRE_PAGAMENTO) VALUES (706, 1, 'Pré-pagamento', 2, 'C', 'P');
INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA) VALUES (1, 705);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (800, 700, 'INV-800');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (801, 700, 'INV-801');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (802, 701, 'INV-802');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES (803, 706, 'INV-803');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, SITUACAO) VALUES (1, 800, 'F');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, SITUACAO) VALUES (2, 801, 'A');
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, OPERACAO, DATA_CONTRATO) VALUES (1, 'CC-1', 1, 'C', DATE '2026-02-20');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (71, 1, 1101, 'Despesas bancárias');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (72, 2, 2202, 'Conta da filial');
INSERT INTO KORVA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (91, 'Débito', 'D');
INSERT INTO KORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (95, 'Tarifa bancária', 91);
)";

// Order 500 is worth 100 and has 60 linked, which leaves a balance of 40; the expected values of
// the item tests are worked out from these numbers, so a change to the seeded rows moves them.
class OrdemPagamento : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted user is reached through a free function and outlives a single test, so what the
    // previous test left in it has to go before a window can consume it.
    ScriptedUser().Reset();
    db = std::make_unique<suite::db::TempDatabase>(kLinhasOrdemPagamento);
    // Runs on the session that Database1 receives below. Package state in Oracle belongs to one
    // session, so choosing the company on another connection would not reach the windows.
    db->Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    // These four globals have to be filled before the handlers and the list window below make use
    // of them.
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    LibraryApplication->CreateForm(F_PesquisaGlobal);
    LibraryApplication->CreateForm(F_PesquisaGlobal5);
    // From here the windows work on the temporary database's own session through a bare pointer,
    // so db has to outlive them.
    DataModule_Library->Database1->SetHandle(&db->Sess());
    // Takes the exceptions that no window handled. F_Erro is read when an exception arrives, not
    // when the lambda is made, so the global must still be set at that moment.
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
    // A standing handler: each showing of the error window leaves its technical message in erros
    // and is closed by its button. The test therefore runs on and can afterwards demand that erros
    // is empty or holds one particular text.
    ScriptedUser().OnEveryShowModal("TF_Erro", [this](TUser& e) {
      erros.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
    // Made last, when the database handle and the error path are in place. lista is a second
    // pointer to the same window, not a second owner.
    F_OrdemPagamento = new TF_OrdemPagamento(LibraryApplication);
    lista = F_OrdemPagamento;
  }
  void TearDown() override {
    // The window goes before the application that was passed to it as owner; the other order would
    // destroy it along with its owner and leave this pointer dangling.
    if (F_OrdemPagamento != nullptr) F_OrdemPagamento->Free();
    lista = nullptr;
    FreeLibraryApplication();
    // The application took its forms with it, so the globals are cleared rather than left pointing
    // at destroyed objects.
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal5 = nullptr;
    scope.reset();
    // The database follows the windows, because Database1 kept a pointer to its session while they
    // lived.
    db.reset();
    // A leftover entry means that a box or window the test had prepared for did not appear.
    // Scripting an answer is thus also a check that the question was asked.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }

  // Show is not modal, so control returns to the test, which goes on to drive the list through the
  // returned TUser.
  TUser AbreLista() {
    lista->Show();
    return TUser(lista);
  }
  // Goes past the windows' datasets, so an edit still pending in MainTable does not show up here.
  std::string Valor(const std::string& q) { return db->FirstValue(q); }
  TDataSet* Linha() const { return lista->MainTable; }
  // Null is spelled out so that a comparison can tell it from an empty text or a zero. The value
  // is that of the current row, so moving the dataset changes the answer.
  std::string Campo(const std::string& nome) const {
    TField* f = lista->MainTable->FieldByName(nome);
    return f->IsNull() ? "<null>" : f->AsString();
  }
  // Gives the message boxes in order of appearance as kind|text and passes over other transcript
  // entries. It reads the whole transcript, so a test that repeats its steps has to clear that
  // first or it sees the earlier boxes again.
  std::vector<std::string> Caixas() const {
    std::vector<std::string> out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") {
        // the box kind, whatever the interface language calls it
        const std::string tipo = e.Title == "Erro" || e.Title == "Error"            ? "Erro"
                                 : e.Title == "Advertência" || e.Title == "Warning" ? "Aviso"
                                                                                    : e.Title;
        out.push_back(tipo + "|" + e.Text);
      }
    return out;
  }
  // The tests pass 0 or 1, and do so before the record window opens.
  void ControleFinanceiro(int valor) {
    db->Run("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = " +
            std::to_string(valor) + " WHERE CODIGO_EMPRESA = 1");
  }
  // Leaves the record window without saving and without the closing question.
  static void Sai(TUser& d) {
    // Cancelling comes first: with MainTable back in browse state there is no pending change left
    // for B_Sair to ask about.
    d.Do([] {
      if (F_OrdemPagamento->MainTable->State() != dsBrowse) F_OrdemPagamento->MainTable->Cancel();
    });
    d.Click("B_Sair");
  }
  std::string Foco(TUser& d) const {
    TWinControl* c = d.Form()->ActiveControl();
    return c != nullptr ? c->Name() : "<none>";
  }

  // Declared ahead of scope because members are destroyed in reverse order: even without the
  // resets in TearDown, scope would go first and the database after it.
  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemPagamento* lista = nullptr;
  std::vector<std::string> erros;
};
