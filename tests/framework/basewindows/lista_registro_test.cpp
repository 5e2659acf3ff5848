// The list and record base windows driven as a user drives them.
#include <gtest/gtest.h>

#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "janelas_teste.h"

namespace {

bool Habilitado(TUser& u, const std::string& name) {
  TComponent* c = u.Form()->FindComponent(name);
  if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->Enabled();
  if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->Enabled();
  // Without this a misspelt name would return false and quietly satisfy the checks that expect a
  // disabled control.
  ADD_FAILURE() << name << " is neither a control nor a menu item";
  return false;
}

// Picks the list's row holding a description.
void EscolheLinha(TUser& u, const std::string& descricao) {
  TQuery* q = F_TesteBase->MainTable;
  // A failed ASSERT leaves only this helper, not the calling test, so the test goes on with
  // whatever row was current.
  ASSERT_TRUE(q->Locate("DESCRICAO", descricao)) << descricao;
  // RecNo counts from 1 and PickRow from 0: Beta, the second record, is row 1.
  u.PickRow("DBGrid1", q->RecNo() - 1);
}

// The list's rights are its own: a descendant cannot read or change them.
template <class T>
concept DireitosVisiveis = requires(T& t) {
  // An inaccessible member makes the requirement false instead of a compile error, so the
  // assertions below fail the build as soon as NO_Insert becomes reachable.
  t.NO_Insert = true;
};
static_assert(!DireitosVisiveis<TF_EntryGrid5>);
static_assert(!DireitosVisiveis<TF_TesteBase>);

}  // namespace

TEST_F(BaseWindows, NewTypedAndSavedWritesTheRowAndRunsTheExitCheckOnce) {
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    EXPECT_EQ(u.Value("edtCodigo"), "10");  // the insert handler's default
    u.Type("edtDescricao", "Gama");
    // Saved with the focus still in the edit: its text reaches the field first.
    u.Click("B_Grava");
  });
  // The click runs the whole record window, script included, and returns once it has closed, so
  // the checks below see the finished save.
  lista.Click("B_Novo");
  EXPECT_EQ(Conta("CODIGO = 10 AND DESCRICAO = 'Gama'"), 1);
  // Saving from inside the edit must run its exit check, and closing the window must not run it a
  // second time.
  EXPECT_EQ(F_TesteBaseDetalhe->SaidasDescricao, 1);
  EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
  EXPECT_EQ(F_TesteBase->MainTable->RecordCount(), 3);  // the list reloaded
  EXPECT_TRUE(Caixas().empty());
}

TEST_F(BaseWindows, NewFromTheRecordWindowSavesAndStartsAnotherRow) {
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Gama");
    // New inside the record window saves "Gama" first and then starts an insert in the same modal
    // run, so the sequence moves from 10 to 11 and the description is empty again.
    u.Click("B_Novo");
    EXPECT_EQ(u.Value("edtCodigo"), "11");
    EXPECT_EQ(u.Value("edtDescricao"), "");
    EXPECT_EQ(F_TesteBaseDetalhe->Mostras, 2);  // the show handler prepared the new row
    u.Type("edtDescricao", "Delta");
    // Saves the second row and ends the modal run, which lets the click on the list return.
    u.Press("Ctrl+S");
  });
  lista.Click("B_Novo");
  EXPECT_EQ(Conta("DESCRICAO IN ('Gama', 'Delta')"), 2);
}

TEST_F(BaseWindows, ValidationRefusalShowsOnlyItsOwnBoxAndKeepsTheWindowOpen) {
  TUser lista = AbreLista();
  ScriptedUser().Answer("Informe a descrição!", mrOk);
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    // The description is still empty, so the list's before-post check refuses the row and aborts
    // the save.
    u.Click("B_Grava");
    EXPECT_TRUE(u.Form()->Showing());
    // The refused row must still be in insert state with no transaction left open, so that the
    // same row can be corrected and saved.
    EXPECT_EQ(F_TesteBase->MainTable->State(), dsInsert);
    EXPECT_EQ(u.Form()->ActiveControl(), F_TesteBaseDetalhe->edtDescricao);
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    u.Type("edtDescricao", "Gama");
    u.Click("B_Grava");
  });
  lista.Click("B_Novo");
  EXPECT_EQ(Conta(), 3);
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Advertência|Informe a descrição!|OK"});
  // The check aborts with a silent exception, so the error window must not appear on top of the
  // warning.
  EXPECT_FALSE(ErroMostrado());
}

TEST_F(BaseWindows, ChangeSavesTheCurrentRow) {
  TUser lista = AbreLista();
  EscolheLinha(lista, "Beta");
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    EXPECT_EQ(F_TesteBase->MainTable->State(), dsEdit);
    EXPECT_EQ(u.Value("edtDescricao"), "Beta");
    u.Type("edtDescricao", "Beta 2");
    u.Type("edtValor", "21");
    u.Click("B_Grava");
  });
  lista.Click("B_Altera");
  // Key, description and value are checked in one condition, and the total of 2 below shows that
  // the change did not add a row.
  EXPECT_EQ(Conta("CODIGO = 2 AND DESCRICAO = 'Beta 2' AND VALOR = 21"), 1);
  EXPECT_EQ(Conta(), 2);
}

TEST_F(BaseWindows, DeleteAsksAndOnlyYesDeletes) {
  TUser lista = AbreLista();
  EscolheLinha(lista, "Alfa");
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  lista.Click("B_Exclui");
  EXPECT_EQ(Conta(), 2);
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  // The second attempt goes through the short cut, which has to ask the same question as the
  // button.
  lista.Press("Ctrl+Del");
  EXPECT_EQ(Conta("CODIGO = 1"), 0);
  EXPECT_EQ(Conta(), 1);
  EXPECT_EQ(F_TesteBase->MainTable->RecordCount(), 1);
  // The delete must be applied and its cached update cleared, or a later save would send it again.
  EXPECT_FALSE(F_TesteBase->MainTable->UpdatesPending());
  const std::string pergunta = "Confirmação|Deseja excluir registro?|&Sim,&Não";
  EXPECT_EQ(Caixas(), (std::vector<std::string>{pergunta, pergunta}));
}

TEST_F(BaseWindows, DeleteOfTheLastRowDisablesChangeDeleteAndPrint) {
  // Beta is removed before the list opens, so Alfa is its only row and deleting it empties the
  // list.
  db->Sess().ExecuteDirect("DELETE FROM KORVA.TESTE_BASE WHERE CODIGO = 2");
  TUser lista = AbreLista();
  ScriptedUser().Answer(mrYes);
  lista.Click("B_Exclui");
  EXPECT_EQ(Conta(), 0);
  for (const char* n : {"B_Altera", "B_Exclui", "B_Print", "Altera1", "Exclui1", "Imprime1"})
    EXPECT_FALSE(Habilitado(lista, n)) << n;
  EXPECT_TRUE(Habilitado(lista, "B_Novo"));
}

TEST_F(BaseWindows, DeleteWithoutAskingFollowsRetorno) {
  struct Caso {
    int retorno;
    int64_t restantes;
  };
  // With the question turned off, only mrYes counts as consent: 0 and mrNo leave both rows. The
  // deleting case comes last because the cases share the same table.
  for (const Caso& c : {Caso{0, 2}, Caso{mrNo, 2}, Caso{mrYes, 1}}) {
    AbreLista();
    F_TesteBase->MainTable->First();
    F_TesteBaseDetalhe->ExcluiRegistro(F_TesteBase->MainTable, false, c.retorno);
    EXPECT_EQ(Conta(), c.restantes) << c.retorno;
  }
  EXPECT_TRUE(Caixas().empty());
}

TEST_F(BaseWindows, ClosingWithUnsavedChangesAsksYesNoCancel) {
  // `perguntas` is 2 for Cancel because the window stays open and is then left with Esc, which
  // asks again.
  struct Caso {
    int resposta;
    std::string gravado;
    int perguntas;
  };
  for (const Caso& c : {Caso{mrYes, "Alfa X", 1}, Caso{mrNo, "Alfa", 1}, Caso{mrCancel, "Alfa", 2}}) {
    SCOPED_TRACE(c.resposta);
    // Clears the earlier round's boxes, so that Caixas counts only this one.
    ScriptedUser().Reset();
    // The Yes round saves "Alfa X", so the description is put back before the next round looks for
    // "Alfa".
    db->Sess().ExecuteDirect("UPDATE KORVA.TESTE_BASE SET DESCRICAO = 'Alfa' WHERE CODIGO = 1");
    // The list is closed so that AbreLista shows it anew and reads the restored row.
    F_TesteBase->Close();
    TUser lista = AbreLista();
    EscolheLinha(lista, "Alfa");
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", c.resposta);
    const int resposta = c.resposta;
    ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [resposta](TUser& u) {
      u.Type("edtDescricao", "Alfa X");
      u.Click("B_Sair");
      if (resposta != mrCancel) return;
      // Cancel keeps the window open with the typed text; leave it without saving.
      EXPECT_TRUE(u.Form()->Showing());
      EXPECT_EQ(u.Value("edtDescricao"), "Alfa X");
      // Queued from within the script, once the first question has been answered with Cancel, so
      // it can only serve the second one.
      ScriptedUser().Answer("Dados alterados", mrNo);
      u.Press("Esc");
    });
    lista.Click("B_Altera");
    EXPECT_EQ(Descricao(1), c.gravado);
    ASSERT_EQ(static_cast<int>(Caixas().size()), c.perguntas);
    EXPECT_EQ(Caixas().front(), "Confirmação|Dados alterados. Deseja gravar o registro?|&Sim,&Não,Cancela");
    EXPECT_FALSE(F_TesteBase->MainTable->UpdatesPending());
    // However the window was left, the list must be neither editing nor holding cached changes.
    EXPECT_EQ(F_TesteBase->MainTable->State(), dsBrowse);
  }
}

TEST_F(BaseWindows, ClosingAnUnchangedRowAsksNothing) {
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    // The row is in edit state and text was typed, yet the value is unchanged, so leaving must not
    // ask.
    u.Type("edtDescricao", "Alfa");  // the same value again
    u.Click("B_Sair");
  });
  EscolheLinha(lista, "Alfa");
  lista.Click("B_Altera");
  EXPECT_TRUE(Caixas().empty());
  EXPECT_EQ(F_TesteBase->MainTable->State(), dsBrowse);
}

TEST_F(BaseWindows, ListButtonsFollowTheRightsAndTheCurrentRow) {
  struct Caso {
    std::string noInsert, noUpdate, noDelete, filtro;
    bool novo, altera, exclui, imprime;
  };
  // NULL counts like 0, the right is there. The filter "Nada%" matches no row, and an empty list
  // disables change, delete and print, while New depends on the insert right alone.
  const Caso casos[] = {
      {"NULL", "NULL", "NULL", "", true, true, true, true},
      {"0", "0", "0", "", true, true, true, true},
      {"1", "0", "0", "", false, true, true, true},
      {"0", "1", "0", "", true, true, true, true},  // Change stays: the record window locks
      {"0", "0", "1", "", true, true, false, true},
      {"0", "0", "0", "Nada%", true, false, false, false},
      {"1", "0", "1", "Nada%", false, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.noInsert + "/" + c.noUpdate + "/" + c.noDelete + " " + c.filtro);
    // Rights and filter are set before the list is shown, because opening it is what loads the
    // rows and sets the buttons.
    Direitos(c.noInsert, c.noUpdate, c.noDelete);
    F_TesteBase->edtFiltro->SetText(c.filtro);
    TUser lista = AbreLista();
    EXPECT_EQ(Habilitado(lista, "B_Novo"), c.novo);
    EXPECT_EQ(Habilitado(lista, "Novo1"), c.novo);
    EXPECT_EQ(Habilitado(lista, "B_Altera"), c.altera);
    EXPECT_EQ(Habilitado(lista, "Altera1"), c.altera);
    EXPECT_EQ(Habilitado(lista, "B_Exclui"), c.exclui);
    EXPECT_EQ(Habilitado(lista, "Exclui1"), c.exclui);
    EXPECT_EQ(Habilitado(lista, "B_Print"), c.imprime);
    EXPECT_EQ(Habilitado(lista, "Imprime1"), c.imprime);
    EXPECT_TRUE(Habilitado(lista, "B_Sair"));
    EXPECT_FALSE(F_TesteBase->B_Pesquisa_Principal->Visible());
    // Without the close, the next round's Show would find the window already visible and would not
    // run its show handler.
    F_TesteBase->Close();
  }
}

TEST_F(BaseWindows, AHiddenButtonKeepsItsState) {
  // With rows in the list Delete would normally be enabled. Hidden and disabled beforehand, it
  // must come through the opening untouched, and its menu item must stay disabled with it.
  F_TesteBase->B_Exclui->SetVisible(false);
  F_TesteBase->B_Exclui->SetEnabled(false);
  AbreLista();
  EXPECT_FALSE(F_TesteBase->B_Exclui->Enabled());
  EXPECT_FALSE(F_TesteBase->Exclui1->Enabled());
  EXPECT_TRUE(F_TesteBase->B_Altera->Enabled());
}

TEST_F(BaseWindows, UserWithoutTheChangeRightGetsALockedWindowAndNoQuestion) {
  Direitos("0", "1", "0");
  TUser lista = AbreLista();
  // One script for both locked openings: the second must find the window locked just as the first
  // did, without having saved the already locked states as the original ones.
  auto locked = [](TUser& u) {
    for (const char* n : {"B_Novo", "B_Grava", "B_Extra", "Novo1", "Grava1", "N1", "Extra1", "Adiciona1",
                          "Modifica1", "Exclui1"})
      EXPECT_FALSE(Habilitado(u, n)) << n;
    EXPECT_TRUE(Habilitado(u, "B_Sair"));
    EXPECT_TRUE(Habilitado(u, "Sair1"));
    EXPECT_TRUE(F_TesteBaseDetalhe->DBGridFilhos->ReadOnly());
    // The edit itself still accepts text. The lock works by disabling the save and its short cut,
    // so what is typed here is dropped on leaving.
    EXPECT_FALSE(F_TesteBaseDetalhe->edtDescricao->ReadOnly());
    u.Type("edtDescricao", "Alfa X");
    u.Press("Ctrl+S");  // the save's short cut does nothing while locked
    u.Click("B_Sair");
  };
  // Two locked changes in a row, then a new row.
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", locked);
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", locked);
  EscolheLinha(lista, "Alfa");
  lista.Click("B_Altera");
  // The eleven are eight from the base, B_Extra, Extra1 and DBGridFilhos.
  EXPECT_EQ(F_TesteBaseDetalhe->SavedCount(), 12);  // entry 0 and eleven components
  EscolheLinha(lista, "Alfa");
  lista.Click("B_Altera");
  EXPECT_EQ(Descricao(1), "Alfa");
  EXPECT_TRUE(Caixas().empty());
  EXPECT_EQ(F_TesteBase->MainTable->State(), dsBrowse);

  // The counter adds up over the window's whole life, so only the difference from here on is
  // checked.
  const int mostras = F_TesteBaseDetalhe->Mostras;
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    for (const char* n : {"B_Novo", "B_Grava", "Novo1", "Grava1", "N1", "Extra1", "Adiciona1", "Modifica1",
                          "Exclui1", "B_Sair", "Sair1"})
      EXPECT_TRUE(Habilitado(u, n)) << n;
    // Unlocking restores the saved states and does not simply enable everything, so a button that
    // was disabled before the lock stays disabled.
    EXPECT_FALSE(Habilitado(u, "B_Extra"));  // disabled by its own layout
    EXPECT_FALSE(F_TesteBaseDetalhe->DBGridFilhos->ReadOnly());
    u.Type("edtDescricao", "Gama");
    u.Click("B_Sair");  // never asked: the unsaved row is cancelled afterwards
  });
  lista.Click("B_Novo");
  // Back to 0 shows that the saved states were used up, so the next lock starts from an empty
  // list.
  EXPECT_EQ(F_TesteBaseDetalhe->SavedCount(), 0);
  EXPECT_EQ(F_TesteBaseDetalhe->Mostras, mostras + 1);  // the show handler came back
  EXPECT_EQ(Conta(), 2);
  EXPECT_TRUE(Caixas().empty());
}

TEST_F(BaseWindows, TheLockSavesAtMost512Components) {
  // Lockable components of the test window: eight of the base, B_Extra, Extra1, the
  // extra buttons, then DBGridFilhos last.
  struct Caso {
    int extras;
    bool gradeBloqueada;
  };
  // Ten components come before the extra buttons. With 501 extras the grid is number 512 and is
  // still locked; with 502 the last button takes that place and the grid stays editable.
  for (const Caso& c : {Caso{501, true}, Caso{502, false}}) {
    SCOPED_TRACE(c.extras);
    F_TesteBase->Free();
    // Set between freeing and creating the windows, because the record window reads it only in its
    // constructor.
    BotoesExtrasDetalhe = c.extras;
    LibraryApplication->CreateForm(F_TesteBase);
    Direitos("0", "1", "0");
    TUser lista = AbreLista();
    const bool bloqueada = c.gradeBloqueada;
    ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [bloqueada](TUser& u) {
      // The full 512 components plus entry 0, in both cases.
      EXPECT_EQ(F_TesteBaseDetalhe->SavedCount(), 513);
      for (TSpeedButton* b : F_TesteBaseDetalhe->Extras) EXPECT_FALSE(b->Enabled()) << b->Name();
      EXPECT_EQ(F_TesteBaseDetalhe->DBGridFilhos->ReadOnly(), bloqueada);
      u.Click("B_Sair");
    });
    lista.Click("B_Altera");
    // With the change right given back, opening a new row must unlock all the extra buttons, up to
    // the last one saved.
    Direitos("0", "0", "0");
    ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
      for (TSpeedButton* b : F_TesteBaseDetalhe->Extras) EXPECT_TRUE(b->Enabled()) << b->Name();
      EXPECT_FALSE(F_TesteBaseDetalhe->DBGridFilhos->ReadOnly());
      u.Click("B_Sair");
    });
    ScriptedUser().Answer("Dados alterados", mrNo);
    lista.Click("B_Novo");
    F_TesteBase->Close();
  }
}

TEST_F(BaseWindows, SaveFailingInTheDatabaseKeepsTheWindowOpenAndWritesNothing) {
  TUser lista = AbreLista();
  std::string erroMostrado;
  ScriptedUser().OnShowModal("TF_Erro", [&erroMostrado](TUser& u) {
    // The text is copied while the error window is open, so that it can be compared after the
    // scripts have finished.
    erroMostrado = F_Erro->Memo1->Text();
    u.Click("SpeedButton1");
  });
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Beta");  // already used: the unique key refuses it
    u.Type("edtValor", "7");
    u.Click("B_Grava");
    // Back from the failed save the window must still hold the typed values with no transaction
    // open, since the user goes on from there.
    EXPECT_TRUE(u.Form()->Showing());
    EXPECT_EQ(u.Value("edtDescricao"), "Beta");
    EXPECT_EQ(u.Value("edtValor"), "7");
    // Either state will do: what matters is that the row can still be edited and posted again.
    EXPECT_TRUE(F_TesteBase->MainTable->State() == dsEdit || F_TesteBase->MainTable->State() == dsInsert);
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    // The user corrects it and saves again.
    u.Type("edtDescricao", "Gama");
    u.Click("B_Grava");
  });
  lista.Click("B_Novo");
  EXPECT_TRUE(ErroMostrado());
  EXPECT_EQ(Conta(), 3);
  EXPECT_EQ(Conta("DESCRICAO = 'Gama' AND VALOR = 7"), 1);
  // ORA-00001 is Oracle's unique constraint error, which shows that the database refused the row
  // and not a check in the window.
  EXPECT_NE(F_Erro->MensagemTecnica().find("ORA-00001"), std::string::npos) << F_Erro->MensagemTecnica();
  auto s = db->Open();
  // The expected text is asked from the database's own message function rather than written here,
  // so the test holds when the wording changes.
  auto st = s->Prepare("select KORVA.pkg_erro.mensagem_erro(:1) mensagem from dual");
  st->Bind(0, F_Erro->MensagemTecnica());
  st->Execute();
  ASSERT_TRUE(st->Fetch());
  EXPECT_EQ(erroMostrado, st->Value(0).AsString());
}

TEST_F(BaseWindows, ChangeFailingInTheDatabaseLeavesTheRowAsItWas) {
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("TF_Erro", [](TUser& u) { u.Click("SpeedButton1"); });
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    // Beta is renamed to the description of the other row, so this time the unique key makes an
    // update fail instead of an insert.
    u.Type("edtDescricao", "Alfa");
    u.Click("B_Grava");
    EXPECT_EQ(F_TesteBase->MainTable->State(), dsEdit);
    EXPECT_EQ(u.Value("edtDescricao"), "Alfa");
    // The failed change is still pending, so leaving asks, and No gives it up.
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  EscolheLinha(lista, "Beta");
  lista.Click("B_Altera");
  EXPECT_EQ(Descricao(2), "Beta");
  EXPECT_EQ(Descricao(1), "Alfa");
}

TEST_F(BaseWindows, ClosingQuestionYesWithAFailingSaveKeepsTheWindowOpen) {
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("TF_Erro", [](TUser& u) { u.Click("SpeedButton1"); });
  // Yes starts a save that the unique key refuses, and a failed save must cancel the closing as
  // well.
  ScriptedUser().Answer("Dados alterados", mrYes);
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Beta");  // the unique key refuses it
    u.Click("B_Sair");
    EXPECT_TRUE(u.Form()->Showing());
    EXPECT_EQ(F_TesteBase->MainTable->State(), dsEdit);
    EXPECT_EQ(u.Value("edtDescricao"), "Beta");
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    // A second answer is needed because the window is still open with the unsaved row. That makes
    // two questions in all, as checked at the end.
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  EscolheLinha(lista, "Alfa");
  lista.Click("B_Altera");
  EXPECT_TRUE(ErroMostrado());
  EXPECT_EQ(Descricao(1), "Alfa");
  EXPECT_EQ(Caixas().size(), 2u);
}

TEST_F(BaseWindows, DeleteFailingRollsBackAndDropsTheCache) {
  AbreLista();
  TQuery* q = F_TesteBase->MainTable;
  // The delete statement has run in the transaction when the hook fails.
  F_TesteBaseDetalhe->OnCommit = [](bool) { throw Exception("recusado"); };
  q->First();
  // With asking off the delete goes straight through to the hook, whose exception has to reach the
  // caller once the rollback is done.
  EXPECT_THROW(F_TesteBaseDetalhe->ExcluiRegistro(q, false, mrYes), Exception);
  EXPECT_EQ(Conta(), 2);
  EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
  // The database rollback does not bring back the row in the query's cache, so the cached delete
  // must be dropped too. Only then does the list count 2 again.
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(F_TesteBaseDetalhe->MainTable, q);
}

TEST_F(BaseWindows, AFailingRightsQueryLeavesTheListButtonsAsLaidOut) {
  // The list reads the rights while it is being shown, so without the table the show itself fails,
  // before the rows are opened.
  db->Sess().ExecuteDirect("DROP TABLE KORVA.USUARIO_DIREITO");
  EXPECT_THROW(AbreLista(), EDatabaseError);
  EXPECT_FALSE(F_TesteBase->MainTable->Active());
  for (TComponent* c : std::initializer_list<TComponent*>{F_TesteBase->B_Novo, F_TesteBase->B_Altera,
                                                          F_TesteBase->B_Exclui, F_TesteBase->B_Print})
    EXPECT_TRUE(static_cast<TControl*>(c)->Enabled()) << c->Name();
}

TEST_F(BaseWindows, ASaveJoinsAndCommitsAnOpenTransaction) {
  TDatabase* banco = DataModule_Library->Database1;
  banco->StartTransaction();
  banco->Execute("INSERT INTO KORVA.TESTE_BASE (CODIGO, DESCRICAO, VALOR) VALUES (50, 'Externa', 1)");
  std::vector<bool> dentro;
  F_TesteBaseDetalhe->OnCommit = [&dentro, banco](bool excluindo) {
    // Noted at the moment of the call, since after the save the transaction is gone and could no
    // longer be observed.
    dentro.push_back(banco->InTransaction());
    EXPECT_FALSE(excluindo);
  };
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    u.Type("edtDescricao", "Gama");
    u.Click("B_Grava");
  });
  lista.Click("B_Novo");
  // One entry with the value true: the hook ran exactly once, before the commit.
  EXPECT_EQ(dentro, std::vector<bool>{true});
  EXPECT_FALSE(banco->InTransaction());
  // Row 50 was inserted outside the window. It is visible to another session because the save's
  // commit ended the transaction both inserts shared.
  EXPECT_EQ(Conta("CODIGO = 50"), 1);
  EXPECT_EQ(Conta("DESCRICAO = 'Gama'"), 1);
}

TEST_F(BaseWindows, DeleteCallsTheCommitHookInsideItsTransaction) {
  TDatabase* banco = DataModule_Library->Database1;
  std::vector<std::pair<bool, bool>> chamadas;
  F_TesteBaseDetalhe->OnCommit = [&chamadas, banco](bool excluindo) {
    chamadas.emplace_back(excluindo, banco->InTransaction());
  };
  AbreLista();
  F_TesteBaseDetalhe->ExcluiRegistro(F_TesteBase->MainTable, false, mrYes);
  // A single call, with the deleting flag set and the transaction still open. This is the point
  // where a hook can still add work to the delete or stop it by throwing.
  EXPECT_EQ(chamadas, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_EQ(Conta(), 1);
}

TEST_F(BaseWindows, ConsultationShowsTheRowWithSaveAndNewDisabled) {
  // Disabled beforehand, so the checks after the consultation can tell restoring the earlier state
  // from enabling all four.
  F_TesteBaseDetalhe->Novo1->SetEnabled(false);
  AbreLista();
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    for (const char* n : {"B_Grava", "B_Novo", "Grava1", "Novo1"}) EXPECT_FALSE(Habilitado(u, n)) << n;
    // A consultation must not start an edit, which is also why leaving it asks nothing.
    EXPECT_EQ(F_TesteBase->MainTable->State(), dsBrowse);
    u.Click("B_Sair");
  });
  F_TesteBaseDetalhe->ConsultaRegistro(F_TesteBase->MainTable);
  EXPECT_TRUE(F_TesteBaseDetalhe->B_Grava->Enabled());
  EXPECT_TRUE(F_TesteBaseDetalhe->B_Novo->Enabled());
  EXPECT_TRUE(F_TesteBaseDetalhe->Grava1->Enabled());
  EXPECT_FALSE(F_TesteBaseDetalhe->Novo1->Enabled());
  EXPECT_TRUE(Caixas().empty());
}

TEST_F(BaseWindows, EnterMovesOnMemoKeepsItGridWrapsItsColumns) {
  TUser lista = AbreLista();
  ScriptedUser().OnShowModal("F_TesteBaseDetalhe", [](TUser& u) {
    EXPECT_EQ(u.Form()->ActiveControl(), F_TesteBaseDetalhe->edtDescricao);  // FirstTabField
    u.Key("edtDescricao", VK_RETURN);
    EXPECT_EQ(u.Form()->ActiveControl(), F_TesteBaseDetalhe->edtValor);
    u.Type("memObs", "a\nb");
    EXPECT_EQ(F_TesteBaseDetalhe->memObs->Lines().Count(), 2);
    EXPECT_EQ(u.Form()->ActiveControl(), F_TesteBaseDetalhe->memObs);
    TDBGrid* g = F_TesteBaseDetalhe->DBGridFilhos;
    u.Focus("DBGridFilhos");
    // The child query has three columns, so this selects index 2, and Enter must go back to 0 with
    // the focus still in the grid.
    g->SetSelectedIndex(g->Columns().Count() - 1);
    u.Key(VK_RETURN);
    EXPECT_EQ(g->SelectedIndex(), 0);
    EXPECT_EQ(u.Form()->ActiveControl(), g);
    u.Click("B_Sair");
  });
  EscolheLinha(lista, "Alfa");
  lista.Click("B_Altera");
}

TEST_F(BaseWindows, TitleClicksKeepOneSortBlock) {
  TUser lista = AbreLista();
  // The window's own text is copied before the first click, so the test can show that sorting only
  // adds lines behind it.
  const std::vector<std::string> proprio = F_TesteBase->MainTable->SQL()->Lines();
  lista.ClickTitle("DBGrid1", "DESCRICAO");
  std::vector<std::string> esperado = proprio;
  esperado.insert(esperado.end(),
                  {"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""});
  EXPECT_EQ(F_TesteBase->MainTable->SQL()->Lines(), esperado);
  EXPECT_TRUE(F_TesteBase->MainTable->Active());
  lista.ClickTitle("DBGrid1", "VALOR");
  // Only the last line may differ after the second click. A second pair of markers would make the
  // comparison fail.
  esperado.back() = "ORDER BY \"VALOR\"";
  EXPECT_EQ(F_TesteBase->MainTable->SQL()->Lines(), esperado);
  F_TesteBase->MainTable->First();
  // The rows follow the new order: Alfa has 10 and Beta 20.
  EXPECT_EQ(F_TesteBase->MainTable->FieldByName("DESCRICAO")->AsString(), "Alfa");
  EXPECT_EQ(Screen->Cursor, crDefault);
}

TEST_F(BaseWindows, FilterCancelledAndPrintWithoutAGridChangeNothing) {
  TUser lista = AbreLista();
  const std::vector<std::string> texto = F_TesteBase->MainTable->SQL()->Lines();
  TQuery* criterios = F_TesteBase->Q_Criterio_Filtro2;
  ASSERT_TRUE(criterios->Active());
  EXPECT_EQ(criterios->RecordCount(), 0);
  std::vector<std::string> colunas;
  for (int i = 0; i < criterios->FieldCount(); ++i)
    colunas.push_back(criterios->Fields()->Fields(i)->FieldName());
  EXPECT_EQ(colunas, (std::vector<std::string>{"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"}));
  // A criterion is inserted and then cancelled, so it must reach neither the kept criteria nor the
  // list's SQL.
  ScriptedUser().OnShowModal("F_FiltroGlobal2", [](TUser& u) {
    u.Choose("DBNavigator1", "Insert");
    u.Type("DBEdit1", "Alfa");
    u.Click("B_Cancela");
  });
  lista.Press("Ctrl+F");
  EXPECT_EQ(F_TesteBase->GradeImpressao(), F_TesteBase->DBGrid1);
  // Without a grid there is nothing to print, so the short cut below has to do nothing at all.
  F_TesteBase->Grid = nullptr;
  lista.Press("Ctrl+P");
  EXPECT_EQ(F_TesteBase->MainTable->SQL()->Lines(), texto);
  EXPECT_EQ(F_TesteBase->MainTable->RecordCount(), 2);
  EXPECT_EQ(criterios->RecordCount(), 0);
  EXPECT_EQ(F_TesteBase->F_FiltroGlobal2, nullptr);
  EXPECT_TRUE(Caixas().empty());
  int janelas = 0;
  // The comparison adds 1 for each modal window. The expected total of 1 is the filter window, so
  // printing opened none.
  for (const TTranscriptEntry& e : ScriptedUser().Transcript()) janelas += e.Kind == "ShowModal";
  EXPECT_EQ(janelas, 1) << ScriptedUser().TranscriptText();
}

TEST_F(BaseWindows, CriteriaCopyReplacesTheTargetRows) {
  AbreLista();
  TQuery* origem = F_TesteBase->Q_Criterio_Filtro2;
  auto destino = std::make_unique<TQuery>(nullptr);
  destino->SetDatabaseName("Data_Base");
  destino->SQL()->Assign(*origem->SQL());
  // Cached updates and the update object make this result set editable, so rows can be appended in
  // memory.
  destino->SetCachedUpdates(true);
  destino->SetUpdateObject(F_TesteBase->Upd_Criterio);
  destino->Open();
  // An old row in the target: the final count of 2 shows that the copy replaces the rows and does
  // not add to them.
  destino->AppendRecord({"E", "VELHO", "IGUAL", "x", ""});
  origem->AppendRecord({"E", "DESCRICAO", "IGUAL", "Alfa", ""});
  origem->AppendRecord({"OU", "VALOR", "ENTRE", "1", "5"});
  CopiaRegistros(origem, destino.get());
  ASSERT_EQ(destino->RecordCount(), 2);
  destino->First();
  EXPECT_EQ(Trim(destino->FieldByName("CAMPO")->AsString()), "DESCRICAO");
  destino->Next();
  EXPECT_EQ(Trim(destino->FieldByName("CONECTOR")->AsString()), "OU");
  EXPECT_EQ(Trim(destino->FieldByName("VALOR2")->AsString()), "5");
  // The update object belongs to the list window, so it is detached before this query is
  // destroyed.
  destino->SetUpdateObject(nullptr);
}

TEST_F(BaseWindows, ViewHeaderClicksSortAscendingThenDescending) {
  auto* view = new TcxGridDBTableView(F_TesteBase);
  view->SetName("cxGrid1DBTableView1");
  view->DataController().SetDataSource(F_TesteBase->DS_MainTable);
  for (const char* campo : {"CODIGO", "DESCRICAO"}) {
    auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
    c->DataBinding.FieldName = campo;
    c->SetCaption(campo);
  }
  view->OnColumnHeaderClick = [](TcxCustomGridTableView* v, TcxCustomGridColumn* c) {
    F_TesteBase->CliqueTituloCxGrid(static_cast<TcxGridTableView*>(v), c);
  };
  // With the plain grid out of the way, the view is the list's only grid, for sorting and for
  // GradeImpressao alike.
  F_TesteBase->Grid = nullptr;
  F_TesteBase->cxGridTV = view;
  TUser lista = AbreLista();
  TQuery* q = F_TesteBase->MainTable;
  struct Caso {
    std::string ordem, primeira;
  };
  // Both rounds click the same header, so the second shows the direction turning round: Alfa comes
  // first ascending, Beta descending.
  for (const Caso& c :
       {Caso{"ORDER BY \"DESCRICAO\" ASC", "Alfa"}, Caso{"ORDER BY \"DESCRICAO\" DESC", "Beta"}}) {
    lista.ClickTitle("cxGrid1DBTableView1", "DESCRICAO");
    const std::vector<std::string>& linhas = q->SQL()->Lines();
    // Stepping back three lines from the end is valid only if there are that many, so the test
    // stops here otherwise.
    ASSERT_GE(linhas.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(linhas.end() - 3, linhas.end()),
              (std::vector<std::string>{"/* Clausula WHERE */", "/* Clausula ORDER BY */", c.ordem}));
    q->First();
    EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), c.primeira);
  }
  EXPECT_EQ(F_TesteBase->GradeImpressao(), view);
}

TEST_F(BaseWindows, ClosingTheListForgetsTheKeptCriteria) {
  AbreLista();
  TQuery* criterios = F_TesteBase->Q_Criterio_Filtro2;
  criterios->AppendRecord({"E", "DESCRICAO", "IGUAL", "Alfa", ""});
  EXPECT_EQ(criterios->RecordCount(), 1);
  F_TesteBase->Close();
  // The appended criterion lives only in the query's cache, so closing the query loses it and the
  // next opening starts empty.
  EXPECT_FALSE(criterios->Active());
  AbreLista();
  EXPECT_EQ(criterios->RecordCount(), 0);
  EXPECT_EQ(Conta(), 2);  // the criteria never reach the database
}
