// The single, consultation and OK/Cancel windows and the password prompt.
#include <gtest/gtest.h>

#include "framework/C_Consult_Form5.h"
#include "framework/C_Filter5.h"
#include "framework/U_AutenticaSenha.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "janelas_teste.h"

namespace {

// A single window with two edits around a memo and a grid over the test table.
class TF_TesteSimples : public TF_Consult_Form5 {
  KORVA_CLASS(TF_TesteSimples)
 public:
  // The controls are created in the order Edit1, Memo1, Edit2, DBGrid1, and the layout test relies
  // on it: Enter in Edit1 has to land on Memo1, the next one created.
  explicit TF_TesteSimples(TComponent* AOwner) : TF_Consult_Form5(AOwner) {
    SetName("F_TesteSimples");
    Edit1 = NewControl<TEdit>(this, this, "Edit1");
    Edit1->TabStop = true;
    Memo1 = NewControl<TMemo>(this, this, "Memo1");
    Memo1->TabStop = true;
    Edit2 = NewControl<TEdit>(this, this, "Edit2");
    Edit2->TabStop = true;
    Query1 = new TQuery(this);
    Query1->SetName("Query1");
    Query1->SetDatabaseName("Data_Base");
    Query1->SQL()->Add("SELECT CODIGO, DESCRICAO, VALOR FROM KORVA.TESTE_BASE");
    DataSource1 = new TDataSource(this);
    DataSource1->SetName("DataSource1");
    DataSource1->SetDataSet(Query1);
    DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1");
    DBGrid1->TabStop = true;
    DBGrid1->SetDataSource(DataSource1);
    // Passes title clicks to the base's sort, which rewrites the text of Query1.
    DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
    // Opened once the grid is bound, so the columns exist when the script selects the last one and
    // clicks the titles.
    Query1->Open();
  }
  TEdit* Edit1;
  TMemo* Memo1;
  TEdit* Edit2;
  TQuery* Query1;
  TDataSource* DataSource1;
  TDBGrid* DBGrid1;
};

// An OK/Cancel dialog with a data-aware edit, a memo and a plain edit.
class TF_TesteFiltro : public TFilter5 {
  KORVA_CLASS(TF_TesteFiltro)
 public:
  // The data source comes from the caller, so the dialog edits the caller's current row and needs
  // that data source for as long as it is in use.
  explicit TF_TesteFiltro(TComponent* AOwner, TDataSource* ds) : TFilter5(AOwner) {
    SetName("F_TesteFiltro");
    DBEdit1 = NewControl<TDBEdit>(this, this, "DBEdit1");
    DBEdit1->TabStop = true;
    DBEdit1->SetDataSource(ds);
    DBEdit1->SetDataField("DESCRICAO");
    Memo1 = NewControl<TMemo>(this, this, "Memo1");
    Memo1->TabStop = true;
    Edit1 = NewControl<TEdit>(this, this, "Edit1");
    Edit1->TabStop = true;
  }
  TDBEdit* DBEdit1;
  TMemo* Memo1;
  TEdit* Edit1;
};

}  // namespace

TEST_F(BaseWindows, SingleWindowLayoutAndEnter) {
  auto* f = CreateForm<TF_TesteSimples>(LibraryApplication);
  EXPECT_EQ(f->B_Sair->Caption(), "&Sair");
  EXPECT_EQ(f->B_Sair->Hint, "Fechar a janela");
  EXPECT_EQ(f->B_Localiza->Caption(), "&Localizar");
  EXPECT_FALSE(f->b_grafico->Visible());
  EXPECT_TRUE(f->KeyPreview);
  EXPECT_EQ(f->Sair1->ShortCut, TextToShortCut("Esc"));
  // The script is only stored here. It runs inside the ShowModal call further down, so `f` must
  // stay alive until that call returns.
  ScriptedUser().OnShowModal("F_TesteSimples", [f](TUser& u) {
    u.Key("Edit1", VK_RETURN);
    EXPECT_EQ(u.Form()->ActiveControl(), f->Memo1);
    u.Type("Memo1", "um\ndois");  // the memo keeps its Enter
    EXPECT_EQ(f->Memo1->Lines().Count(), 2);
    EXPECT_EQ(u.Form()->ActiveControl(), f->Memo1);
    u.Focus("DBGrid1");
    // With three columns the last index is 2, and Enter there has to wrap to 0 rather than leave
    // the grid.
    f->DBGrid1->SetSelectedIndex(f->DBGrid1->Columns().Count() - 1);
    u.Key(VK_RETURN);
    EXPECT_EQ(f->DBGrid1->SelectedIndex(), 0);
    // Two sorts in a row: the second must replace the first, which is why only "VALOR" appears in
    // the expected text.
    u.ClickTitle("DBGrid1", "DESCRICAO");
    u.ClickTitle("DBGrid1", "VALOR");
    u.Press("Esc");
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(
      f->Query1->SQL()->Lines(),
      (std::vector<std::string>{"SELECT CODIGO, DESCRICAO, VALOR FROM KORVA.TESTE_BASE",
                                "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"VALOR\""}));
  f->Free();
}

TEST(SortText, MarkerRulesOfTheTwoWindowKinds) {
  // `whereAnywhere` chooses the marker rule. With false the ORDER BY marker decides: if it is
  // found after the first line, only what follows it is replaced, otherwise the whole three-line
  // block is appended, even behind a lone WHERE marker. With true an existing WHERE marker is kept
  // and reused, and a missing one is put in before the ORDER BY marker.
  struct Caso {
    std::vector<std::string> texto;
    bool whereAnywhere;
    std::vector<std::string> esperado;
  };
  const std::string W = "/* Clausula WHERE */", O = "/* Clausula ORDER BY */";
  const Caso casos[] = {
      {{"SELECT 1"}, false, {"SELECT 1", W, O, "ORDER BY \"X\""}},
      {{"SELECT 1"}, true, {"SELECT 1", W, O, "ORDER BY \"X\""}},
      {{"SELECT 1", W, "WHERE A = 1", O, "ORDER BY \"Y\""},
       false,
       {"SELECT 1", W, "WHERE A = 1", O, "ORDER BY \"X\""}},
      {{"SELECT 1", W, "WHERE A = 1", O, "ORDER BY \"Y\""},
       true,
       {"SELECT 1", W, "WHERE A = 1", O, "ORDER BY \"X\""}},
      // The criteria filter can leave the sort without the WHERE marker.
      {{"SELECT 1", O, "ORDER BY \"Y\""}, false, {"SELECT 1", O, "ORDER BY \"X\""}},
      {{"SELECT 1", O, "ORDER BY \"Y\""}, true, {"SELECT 1", W, O, "ORDER BY \"X\""}},
      // A marker on the first line counts as none.
      {{O, "SELECT 1"}, false, {O, "SELECT 1", W, O, "ORDER BY \"X\""}},
      {{"SELECT 1", W}, false, {"SELECT 1", W, W, O, "ORDER BY \"X\""}},
      {{"SELECT 1", W}, true, {"SELECT 1", W, O, "ORDER BY \"X\""}},
  };
  for (const Caso& c : casos) {
    TStringList sql(c.texto);
    OrdenaTextoConsulta(sql, "\"X\"", c.whereAnywhere);
    // The message prints the text after the call together with the flag, since two cases can share
    // the same input.
    EXPECT_EQ(sql.Lines(), c.esperado) << sql.Text() << c.whereAnywhere;
  }
}

TEST_F(BaseWindows, OkCancelDialogTakesTypedTextAndMovesOnEnter) {
  AbreLista();
  TQuery* q = F_TesteBase->MainTable;
  q->First();
  // The row must be in edit state for the dialog's data-aware edit to change it.
  q->Edit();
  auto* f = CreateForm<TF_TesteFiltro>(LibraryApplication, F_TesteBase->DS_MainTable);
  EXPECT_EQ(f->SpeedButton2->Caption(), "&OK");
  EXPECT_EQ(f->SpeedButton1->Caption(), "&Cancela");
  ScriptedUser().OnShowModal("F_TesteFiltro", [f](TUser& u) {
    u.Key("Memo1", VK_RETURN);  // a memo does not keep Enter here
    EXPECT_EQ(u.Form()->ActiveControl(), f->Edit1);
    EXPECT_EQ(f->Memo1->Text(), "");
    u.Type("DBEdit1", "Digitado");
    // Clicked while the focus is still in DBEdit1. The field is read after the dialog closes, so
    // the typed text must have reached it by then.
    u.Click("SpeedButton2");
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), "Digitado");
  // The same dialog object is shown a second time, and its result must be mrCancel, not the mrOk
  // left from the first run.
  ScriptedUser().OnShowModal("F_TesteFiltro", [](TUser& u) { u.Click("SpeedButton1"); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // Drops the edit that the dialog left open, so "Digitado" is never posted.
  q->Cancel();
  f->Free();
}

TEST_F(BaseWindows, PasswordPromptRefusesBlanksAndCancelsOnEsc) {
  LibraryApplication->CreateForm(F_AutenticaSenha);
  TF_AutenticaSenha* f = F_AutenticaSenha;
  EXPECT_EQ(f->Caption(), "Autenticação da Senha de Email");
  EXPECT_EQ(f->B_Sair->Caption(), "C&ancelar");
  EXPECT_FALSE(f->edtEmail->Enabled());
  EXPECT_TRUE(f->edtEmail->ReadOnly());
  f->edtEmail->SetText("vendas@exemplo.com");

  // This answer is tied to the box's text, and the box is expected once: for the password of three
  // spaces, not for "segredo".
  ScriptedUser().Answer("Informe a senha e confirme!", mrOk);
  ScriptedUser().OnShowModal("F_AutenticaSenha", [f](TUser& u) {
    EXPECT_EQ(f->B_Sair->Left, 70);
    u.Type("edtSenha", "   ");
    u.Click("B_Confirma");
    EXPECT_TRUE(u.Form()->Showing());
    EXPECT_EQ(u.Form()->ActiveControl(), f->edtSenha);
    u.Type("edtSenha", "segredo");
    u.Click("B_Confirma");
  });
  // Set to the opposite of the expected result, so the check below proves that confirming changed
  // it. The Esc run further down starts from true for the same reason.
  f->Autenticou = false;
  f->ShowModal();
  EXPECT_TRUE(f->Autenticou);
  EXPECT_EQ(f->edtSenha->Text(), "segredo");
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Information|Informe a senha e confirme!|OK"});

  ScriptedUser().OnShowModal("F_AutenticaSenha", [](TUser& u) {
    u.Type("edtSenha", "outra");
    u.Press("Esc");
  });
  f->Autenticou = true;
  f->ShowModal();
  EXPECT_FALSE(f->Autenticou);
  f->Free();
  // Free does not clear the global, so it is reset here to keep it from pointing at a destroyed
  // window.
  F_AutenticaSenha = nullptr;
}
