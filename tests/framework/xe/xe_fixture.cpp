/*
 * Builds the small database and the windows that the tests click through. SetUp brings up the
 * frame with kBanco loaded and then opens the library on that database; AbreLista creates and
 * shows the list, whose FormCreate makes the record window before opening the query. Both windows
 * share the one MainTable: the record window's edits are bound to the list's data source. Every
 * open of the query runs MainTableAfterOpen, which sets the field flags again.
 */
#include "xe_fixture.h"

#include "framework/U_Global_Library.h"
#include "platform/core/sysutils.h"

namespace {

// The rows are picked for the edge cases: number 1 exists in both 2024 and 2025, so NUMERO alone
// identifies no row, and Beta has no group, so it needs the outer join to be listed.
const char* const kBanco = R"(
CREATE TABLE KORVA.TESTE_XE (
  ANO        NUMBER(4) NOT NULL,
  NUMERO     NUMBER(10) NOT NULL,
  DESCRICAO  VARCHAR2(40) NOT NULL,
  GRUPO      NUMBER(4),
  CONSTRAINT PK_TESTE_XE PRIMARY KEY (ANO, NUMERO)
);
CREATE TABLE KORVA.TESTE_XE_GRUPO (
  GRUPO  NUMBER(4) NOT NULL,
  NOME   VARCHAR2(40)
);
INSERT INTO KORVA.TESTE_XE_GRUPO VALUES (1, 'Grupo Um');
INSERT INTO KORVA.TESTE_XE VALUES (2024, 1, 'Alfa', 1);
INSERT INTO KORVA.TESTE_XE VALUES (2024, 2, 'Beta', NULL);
INSERT INTO KORVA.TESTE_XE VALUES (2025, 1, 'Gama', 1);
)";

}  // namespace

TF_TesteXE::TF_TesteXE(TComponent* AOwner, bool fechaPergunta)
    : TCF_EntryGridXE(AOwner), fechaPergunta_(fechaPergunta) {
  SetName("F_TesteXE");
  edtFiltro = NewControl<TEdit>(this, this, "edtFiltro");
  edtFiltro->TabStop = true;
  memNota = NewControl<TMemo>(this, this, "memNota");
  memNota->TabStop = true;
  // Changes stay in the query until they are applied, so the record window can still save or
  // cancel them as a whole.
  MainTable->SetCachedUpdates(true);
  // The SELECT joins two tables; this names the one that the generated statements write to.
  MainTable->UpdateOptions.UpdateTableName = "KORVA.TESTE_XE";
  // One Add for each line of the statement: the button test replaces the WHERE line by its index,
  // 2, so the order and number of lines matter.
  MainTable->SQL()->Add("SELECT T.ANO, T.NUMERO, T.DESCRICAO, T.GRUPO, G.NOME NOME_GRUPO");
  MainTable->SQL()->Add("  FROM KORVA.TESTE_XE T, KORVA.TESTE_XE_GRUPO G");
  MainTable->SQL()->Add(" WHERE G.GRUPO(+) = T.GRUPO");
  MainTable->SQL()->Add(" ORDER BY T.ANO, T.NUMERO");
  MainTable->AfterOpen = [this](TDataSet* d) { MainTableAfterOpen(d); };
  btnNovo->OnClick = [this](TObject*) {
    Detalhe->NovoRegistro(MainTable);
    Reabre();
  };
  btnAltera->OnClick = [this](TObject*) {
    Detalhe->AlteraRegistro(MainTable);
    Reabre();
  };
  // Unlike the two handlers above, this one does not reopen the query after the record window
  // returns.
  btnExclui->OnClick = [this](TObject*) { Detalhe->ExcluiRegistro(MainTable, true, 0); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

void TF_TesteXE::FormCreate(TObject* Sender) {
  TCF_EntryGridXE::FormCreate(Sender);
  // The record window gets the list's data source, so what is typed there lands in MainTable's
  // current row.
  Detalhe = CreateForm<TF_TesteXEDetalhe>(this, dsMainTable, fechaPergunta_);
  MainTable->Open();
}

void TF_TesteXE::FormDestroy(TObject*) {
  Detalhe->Free();
  Detalhe = nullptr;
}

void TF_TesteXE::MainTableAfterOpen(TDataSet* DataSet) {
  TCF_EntryGridXE::MainTableAfterOpen(DataSet);
  SetFlagKey(DataSet, {"ANO", "NUMERO"});
  // The joined name belongs to the other table; with no flags it stays out of the INSERT and
  // UPDATE.
  SetFlagField(DataSet, {"NOME_GRUPO"}, 0);
}

void TF_TesteXE::Reabre() {
  MainTable->Close();
  MainTable->Open();
}

TF_TesteXEDetalhe::TF_TesteXEDetalhe(TComponent* AOwner, TDataSource* ds, bool fechaPergunta)
    : TCF_DetailGridXE(AOwner) {
  SetName("F_TesteXEDetalhe");
  edtNumero = NewControl<TDBEdit>(this, this, "edtNumero");
  edtNumero->SetDataSource(ds);
  edtNumero->SetDataField("NUMERO");
  edtNumero->TabStop = true;
  edtDescricao = NewControl<TDBEdit>(this, this, "edtDescricao");
  edtDescricao->SetDataSource(ds);
  edtDescricao->SetDataField("DESCRICAO");
  edtDescricao->TabStop = true;
  // A plain memo with no data field: its text is not part of the row, and tests also use it as a
  // place to move the focus to.
  memObs = NewControl<TMemo>(this, this, "memObs");
  memObs->TabStop = true;
  SetActiveControl(edtNumero);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  // Left unbound by default, in which case closing asks nothing.
  if (fechaPergunta) OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TF_TesteXESimples::TF_TesteXESimples(TComponent* AOwner) : TCF_Single_FormXE(AOwner) {
  SetName("F_TesteXESimples");
  Edit1 = NewControl<TEdit>(this, this, "Edit1");
  Edit1->TabStop = true;
  Memo1 = NewControl<TMemo>(this, this, "Memo1");
  Memo1->TabStop = true;
  Edit2 = NewControl<TEdit>(this, this, "Edit2");
  Edit2->TabStop = true;
}

XeWindows::XeWindows() : AppFixture({.rows = kBanco}, {.secondConnection = true}) {}

void XeWindows::SetUp() {
  AppFixture::SetUp();
  // Runs after the base SetUp, which provides db and so the path passed here.
  AbreGlobalLibrary(nullptr, db->Path(), "KORVA", "senha", "1");
}

void XeWindows::TearDown() {
  if (lista != nullptr) lista->Free();
  lista = nullptr;
  AppFixture::TearDown();
}

TF_TesteXE* XeWindows::AbreLista(bool fechaPergunta) {
  // Replaces the stored pointer without freeing an earlier list; a test that opens two frees the
  // first itself.
  lista = CreateForm<TF_TesteXE>(LibraryApplication, fechaPergunta);
  lista->Show();
  return lista;
}

std::vector<std::string> XeWindows::Linhas() {
  auto s = db->Open();
  auto st = s->Prepare("SELECT ANO, NUMERO, DESCRICAO FROM KORVA.TESTE_XE ORDER BY ANO, NUMERO");
  st->Execute();
  std::vector<std::string> out;
  while (st->Fetch())
    out.push_back(st->Value(0).AsString() + "/" + st->Value(1).AsString() + " " + st->Value(2).AsString());
  return out;
}

std::vector<std::string> XeWindows::Caixas() const {
  std::vector<std::string> out;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript()) {
    if (e.Kind != "MessageDlg") continue;
    // The platform's own titles and captions: only the text and the kinds of button.
    std::string buttons;
    // Drops the accelerator marks and joins the captions with commas, so "&Yes" and "&No" give
    // "Yes,No".
    for (const std::string& b : e.Buttons)
      buttons += (buttons.empty() ? "" : ",") + StringReplace(b, "&", "", {rfReplaceAll});
    out.push_back(e.Text + "|" + buttons);
  }
  return out;
}
