/*
 * Drives the fixture's list, record and simple windows with scripted user actions, then checks the
 * generated SQL, button states, focus, message boxes and stored rows. A modal window holds up its
 * caller until it closes, so the tests queue what the user will do or answer first and click the
 * button that opens the window or box afterwards. The record window edits the list's own query,
 * which lets a queued lambda read or set the pending row through that query. Linhas reads the
 * table through a session of its own and so sees committed work, not the query's cached changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "xe_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Fetched at each call, since SetUp opens the library anew for every test.
TFDConnection* Conexao() {
  return Global_Library->DBXConnection;
}

}  // namespace

TEST_F(XeWindows, KeyAndFieldMarkingDriveTheGeneratedStatements) {
  TF_TesteXE* f = AbreLista();
  TFDQuery* q = f->MainTable;
  // AbreLista has opened the query by now, and its after-open handler has marked both keys.
  // DESCRICAO, no key, is left with pfInUpdate alone and so stays out of the WHERE.
  EXPECT_EQ(q->FieldByName("ANO")->ProviderFlags(), pfInUpdate | pfInWhere | pfInKey);
  EXPECT_EQ(q->FieldByName("NUMERO")->ProviderFlags(), pfInUpdate | pfInWhere | pfInKey);
  EXPECT_EQ(q->FieldByName("DESCRICAO")->ProviderFlags(), static_cast<TProviderFlags>(pfInUpdate));
  EXPECT_EQ(q->FieldByName("NOME_GRUPO")->ProviderFlags(), 0u);
  // Marking a field also drops its required mark, and other flags survive the key marking.
  q->FieldByName("DESCRICAO")->SetRequired(true);
  // pfHidden is the flag that has to survive: SetFlagKey takes pfInWhere off a field outside the
  // key list and leaves the other two.
  q->FieldByName("GRUPO")->SetProviderFlags(pfInUpdate | pfInWhere | pfHidden);
  TCF_Global_FormXE::SetFlagField(q, {"DESCRICAO"}, pfInUpdate);
  TCF_Global_FormXE::SetFlagKey(q, {"ANO", "NUMERO"});
  EXPECT_FALSE(q->FieldByName("DESCRICAO")->Required());
  EXPECT_EQ(q->FieldByName("GRUPO")->ProviderFlags(), pfInUpdate | pfHidden);

  // 2024/1 and 2025/1 share the number: only both keys pick one row.
  ScriptedUser().OnShowModal("F_TesteXEDetalhe", [q](TUser& u) {
    u.Type("edtDescricao", "Alfa 2");
    // Leaving the data-aware edit hands its text to the field, so the change is there when the
    // statement is generated.
    u.Focus("memObs");
    EXPECT_EQ(q->GeneratedSQL(ukModify),
              "UPDATE KORVA.TESTE_XE SET DESCRICAO = :N0 WHERE ANO = :O0 AND NUMERO = :O1");
    u.Click("B_Grava");
  });
  TUser(f).Click("btnAltera");
  // A new row whose joined column is filled: the insert leaves it out.
  ScriptedUser().OnShowModal("F_TesteXEDetalhe", [q](TUser& u) {
    // The record window has no controls for these three columns, so they are set on the query's
    // fields.
    q->FieldByName("ANO")->SetAsFloat(2026);
    q->FieldByName("GRUPO")->SetAsFloat(1);
    q->FieldByName("NOME_GRUPO")->SetAsString("Grupo Um");
    u.Type("edtNumero", "1");
    u.Type("edtDescricao", "Delta");
    u.Focus("memObs");
    EXPECT_EQ(q->GeneratedSQL(ukInsert),
              "INSERT INTO KORVA.TESTE_XE (ANO, NUMERO, DESCRICAO, GRUPO) VALUES (:N0, :N1, :N2, :N3)");
    u.Click("B_Grava");
  });
  TUser(f).Click("btnNovo");
  EXPECT_EQ(Linhas(), (Lines{"2024/1 Alfa 2", "2024/2 Beta", "2025/1 Gama", "2026/1 Delta"}));
  EXPECT_FALSE(Conexao()->InTransaction());
  EXPECT_FALSE(ErroMostrado());
}

TEST_F(XeWindows, ButtonsFollowTheRowsAndTheDescendantsFlags) {
  TF_TesteXE* f = AbreLista();
  // The first four members are the input, the last four the expected state of each button and of
  // its menu item.
  struct Caso {
    bool vazia, notInsert, notDelete, excluiOculto;
    bool novo, altera, exclui, imprime;
  };
  for (const Caso& c : {Caso{false, false, false, false, true, true, true, true},
                        Caso{false, true, true, false, false, true, false, true},
                        Caso{true, false, false, false, true, false, false, false},
                        Caso{true, true, false, true, false, false, true, false}}) {
    f->notInsert = c.notInsert;
    f->notDelete = c.notDelete;
    // Preset to true to tell a kept state from a computed one: with no rows the visible button
    // ends disabled (third case), while the hidden one stays enabled (fourth case).
    f->btnExclui->SetEnabled(true);
    f->btnExclui->SetVisible(!c.excluiOculto);
    f->MainTable->Close();
    // Index 2 is the WHERE line, the third one the list's constructor adds; the ORDER BY after it
    // stays in place. "1 = 0" makes the result empty without touching the table.
    f->MainTable->SQL()->SetStrings(
        2, c.vazia ? " WHERE G.GRUPO(+) = T.GRUPO AND 1 = 0" : " WHERE G.GRUPO(+) = T.GRUPO");
    f->MainTable->Open();  // after open sets the buttons
    EXPECT_EQ(f->btnNovo->Enabled(), c.novo);
    EXPECT_EQ(f->btnAltera->Enabled(), c.altera);
    EXPECT_EQ(f->btnExclui->Enabled(), c.exclui);  // hidden: keeps its state
    EXPECT_EQ(f->btnImprime->Enabled(), c.imprime);
    EXPECT_EQ(f->Novo1->Enabled(), c.novo);
    EXPECT_EQ(f->Altera1->Enabled(), c.altera);
    EXPECT_EQ(f->Exclui1->Enabled(), c.exclui);
    EXPECT_EQ(f->Imprime1->Enabled(), c.imprime);
  }
}

TEST_F(XeWindows, EnterMovesOnInEveryKindAndOnlyTheRecordWindowsMemoKeepsIt) {
  auto* s = CreateForm<TF_TesteXESimples>(LibraryApplication);
  ScriptedUser().OnShowModal("F_TesteXESimples", [s](TUser& u) {
    u.Key("Edit1", VK_RETURN);
    EXPECT_EQ(u.Form()->ActiveControl(), s->Memo1);
    // In the simple window Enter in a memo moves on and adds no line break, hence the empty text
    // below.
    u.Key("Memo1", VK_RETURN);
    EXPECT_EQ(u.Form()->ActiveControl(), s->Edit2);
    EXPECT_EQ(s->Memo1->Text(), "");
    u.Click("B_Sair");
  });
  s->ShowModal();
  s->Free();

  TF_TesteXE* f = AbreLista();
  TUser l(f);
  l.Key("edtFiltro", VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->memNota);
  l.Key("memNota", VK_RETURN);
  EXPECT_NE(f->ActiveControl(), f->memNota);
  EXPECT_EQ(f->memNota->Text(), "");

  ScriptedUser().OnShowModal("F_TesteXEDetalhe", [f](TUser& u) {
    u.Key("edtDescricao", VK_RETURN);
    EXPECT_EQ(u.Form()->ActiveControl(), f->Detalhe->memObs);
    // Here the line break belongs to the text: "um\ndois" makes two lines and the focus stays.
    u.Type("memObs", "um\ndois");
    EXPECT_EQ(f->Detalhe->memObs->Lines().Count(), 2);
    EXPECT_EQ(u.Form()->ActiveControl(), f->Detalhe->memObs);
    u.Click("B_Sair");
  });
  l.Click("btnAltera");
}

TEST_F(XeWindows, FilterItemsAreHiddenAndTheRecordMenuIsTheDescendantsToBind) {
  auto* s = CreateForm<TF_TesteXESimples>(LibraryApplication);
  TF_TesteXE* f = AbreLista();
  for (TMenuItem* m : {s->Localizar, s->LimparFiltro, f->Localizar, f->LimparFiltro})
    EXPECT_FALSE(m->Visible());
  EXPECT_TRUE(f->Sair1->Visible());
  EXPECT_EQ(s->PopupMenu, s->Main_PopupMenu);
  EXPECT_EQ(f->PopupMenu, nullptr);  // the list's menu is attached to no control
  EXPECT_EQ(s->Sair1->ShortCut, TextToShortCut("Ctrl+F4"));
  EXPECT_EQ(f->Localizar->ShortCut, TextToShortCut("F9"));
  EXPECT_FALSE(f->btnPesquisa->Visible());
  EXPECT_FALSE(f->cxButton1->Visible());
  TF_TesteXEDetalhe* d = f->Detalhe;
  EXPECT_EQ(d->PopupMenu, d->Detail_PopupMenu);
  // The test's record window binds none of these handlers itself, so this checks what the base
  // class leaves open. B_Grava, below, does come bound from the base.
  EXPECT_FALSE(d->Novo1->OnClick);
  EXPECT_FALSE(d->Grava1->OnClick);
  EXPECT_FALSE(d->Sair1->OnClick);
  EXPECT_FALSE(d->OnActivate);
  EXPECT_TRUE(d->B_Grava->OnClick);
  // The test windows set no caption, so the base windows' placeholder texts show.
  EXPECT_EQ(d->Caption(), "<Inserir um Título>");
  EXPECT_EQ(s->Caption(), "<coloque um título aqui>");
  s->Free();
}

TEST_F(XeWindows, ClosingAsksOnlyWhereTheCloseHandlerIsBound) {
  // Opened without fechaPergunta, the record window has no OnClose handler: leaving it shows no
  // box and drops the typed text.
  TF_TesteXE* f = AbreLista();
  ScriptedUser().OnShowModal("F_TesteXEDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Mudada");
    u.Click("B_Sair");
  });
  TUser(f).Click("btnAltera");
  EXPECT_TRUE(Caixas().empty());
  EXPECT_EQ(Linhas().front(), "2024/1 Alfa");  // the row still being edited was cancelled
  f->Free();
  // Cleared because AbreLista is about to store a second list here, and TearDown frees whatever
  // the pointer holds.
  lista = nullptr;

  f = AbreLista(true);
  // With the handler bound, closing asks, and Yes saves the row as B_Grava would.
  ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrYes);
  ScriptedUser().OnShowModal("F_TesteXEDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Mudada");
    u.Click("B_Sair");
  });
  TUser(f).Click("btnAltera");
  EXPECT_EQ(Caixas(), Lines{"Dados alterados. Deseja gravar o registro?|Yes,No,Cancel"});
  EXPECT_EQ(Linhas().front(), "2024/1 Mudada");
}

TEST_F(XeWindows, ARowTheDatabaseRefusesRollsBackAndStaysInEditing) {
  TF_TesteXE* f = AbreLista();
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&erro](TUser& u) {
    // The text is copied while the error window is up; the checks on it run after both windows
    // have closed.
    erro = F_Erro->Memo1->Text();
    u.Click("SpeedButton1");
  });
  ScriptedUser().OnShowModal("F_TesteXEDetalhe", [f](TUser& u) {
    f->MainTable->FieldByName("ANO")->SetAsFloat(2024);
    u.Type("edtNumero", "2");  // 2024/2 exists: the key refuses it
    u.Type("edtDescricao", "Repetida");
    u.Click("B_Grava");
    EXPECT_TRUE(u.Form()->Showing());
    EXPECT_TRUE(f->MainTable->State() == dsEdit || f->MainTable->State() == dsInsert);
    EXPECT_FALSE(Conexao()->InTransaction());
    // Only the number is typed again. The row ends as "2024/3 Repetida", which shows that the
    // refused save kept the other values.
    u.Type("edtNumero", "3");
    u.Click("B_Grava");
  });
  TUser(f).Click("btnNovo");
  EXPECT_TRUE(ErroMostrado());
  EXPECT_FALSE(erro.empty());
  EXPECT_EQ(Linhas(), (Lines{"2024/1 Alfa", "2024/2 Beta", "2024/3 Repetida", "2025/1 Gama"}));
}

TEST_F(XeWindows, DeleteAsksTheLiteralQuestionAndWritesOnTheQueryConnection) {
  TF_TesteXE* f = AbreLista();
  ASSERT_TRUE(f->MainTable->Locate("DESCRICAO", Variant("Beta")));
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  // The No leaves Beta as the current row, so the second click asks about the same row without
  // another Locate.
  TUser(f).Click("btnExclui");
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  TUser(f).Click("btnExclui");
  EXPECT_EQ(Caixas(), (Lines{"Deseja excluir registro?|Yes,No", "Deseja excluir registro?|Yes,No"}));
  EXPECT_EQ(Linhas(), (Lines{"2024/1 Alfa", "2025/1 Gama"}));
  EXPECT_FALSE(Conexao()->InTransaction());
}
