/*
 * Builds the list window and the record window that the tests drive, and the fixture that sets
 * them on a fresh database. SetUp creates the list, whose create handler makes the record window,
 * and destroying the list frees the record window again. Both share the list's MainTable: the list
 * passes it along for a new, changed or deleted row and reloads after the first two. The fixture's
 * helpers set up rights and language, read back committed rows on separate sessions and turn the
 * recorded message boxes into comparable strings.
 */
#include "janelas_teste.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_KORVA.h"

TF_TesteBase* F_TesteBase = nullptr;
TF_TesteBaseDetalhe* F_TesteBaseDetalhe = nullptr;
// Read once, in the record window's constructor, so a test must set it before the list window is
// created.
int BotoesExtrasDetalhe = 0;

namespace {

// The sequence starts at 10, clear of the seeded keys 1 and 2, so the first new row gets 10. The
// unique key on DESCRICAO gives tests a simple way to make a save fail: typing a description
// already in use.
const char* const kBanco = R"(
CREATE TABLE KORVA.TESTE_BASE (
  CODIGO     NUMBER(10) NOT NULL,
  DESCRICAO  VARCHAR2(40) NOT NULL,
  VALOR      NUMBER(12,2),
  CONSTRAINT PK_TESTE_BASE PRIMARY KEY (CODIGO),
  CONSTRAINT UK_TESTE_BASE UNIQUE (DESCRICAO)
);
CREATE SEQUENCE KORVA.SQ_TESTE_BASE START WITH 10;
CREATE TABLE KORVA.TESTE_FILHO (
  CODIGO  NUMBER(10),
  ITEM    VARCHAR2(20),
  QTD     NUMBER
);
INSERT INTO KORVA.TESTE_BASE (CODIGO, DESCRICAO, VALOR) VALUES (1, 'Alfa', 10);
INSERT INTO KORVA.TESTE_BASE (CODIGO, DESCRICAO, VALOR) VALUES (2, 'Beta', 20);
INSERT INTO KORVA.TESTE_FILHO (CODIGO, ITEM, QTD) VALUES (1, 'Caixa', 3);
)";

}  // namespace

// ---- the list window ------------------------------------------------------------------

TF_TesteBase::TF_TesteBase(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_TesteBase");
  SetCaption("Cadastro de Teste");
  edtFiltro = NewControl<TEdit>(this, this, "edtFiltro");
  edtFiltro->TabStop = true;
  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->TabStop = true;
  DBGrid1->SetDataSource(DS_MainTable);
  DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  Grid = DBGrid1;

  MainTable->SQL()->Add("SELECT * FROM (");
  MainTable->SQL()->Add("SELECT CODIGO, DESCRICAO, VALOR FROM KORVA.TESTE_BASE");
  // An empty filter is NULL in Oracle, so NVL turns it into '%' and all rows match. The last
  // parenthesis closes the outer SELECT, which lets a sort clause be appended after the text.
  MainTable->SQL()->Add("WHERE DESCRICAO LIKE NVL(:FILTRO, '%'))");
  UPD_MainTable->InsertSQL()->Add(
      "INSERT INTO KORVA.TESTE_BASE (CODIGO, DESCRICAO, VALOR) VALUES (:CODIGO, :DESCRICAO, :VALOR)");
  // The row is found by the key as it was read (:OLD_CODIGO), not by the value now in the field.
  UPD_MainTable->ModifySQL()->Add(
      "UPDATE KORVA.TESTE_BASE SET DESCRICAO = :DESCRICAO, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO");
  UPD_MainTable->DeleteSQL()->Add("DELETE FROM KORVA.TESTE_BASE WHERE CODIGO = :OLD_CODIGO");
  MainTable->OnNewRecord = [this](TDataSet* d) { MainTableNewRecord(d); };
  MainTable->BeforePost = [this](TDataSet* d) { MainTableBeforePost(d); };

  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  // The events now lead to this class's methods, so each of them has to call the base's handler
  // itself where the base's work is still wanted.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

void TF_TesteBase::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // Owned by the application and not by the list, which is why FormDestroy has to free it.
  F_TesteBaseDetalhe = CreateForm<TF_TesteBaseDetalhe>(Application);
}

void TF_TesteBase::FormShow(TObject* Sender) {
  // The parameter has its value before the base's show handler runs. B_LocalizaClick then reloads
  // the list with the same filter.
  MainTable->ParamByName("FILTRO")->SetAsString(edtFiltro->Text());
  TF_EntryGrid5::FormShow(Sender);
  B_LocalizaClick(Sender);
}

void TF_TesteBase::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_TesteBaseDetalhe != nullptr) {
    F_TesteBaseDetalhe->Free();
    F_TesteBaseDetalhe = nullptr;
  }
}

void TF_TesteBase::B_NovoClick(TObject* Sender) {
  F_TesteBaseDetalhe->NovoRegistro(MainTable);
  // Reloads whether the record was saved or given up, so the list shows what the database holds.
  B_LocalizaClick(Sender);
}

void TF_TesteBase::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_TesteBaseDetalhe->AlteraRegistro(MainTable);
  B_LocalizaClick(Sender);
}

void TF_TesteBase::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  // Here the question decides. The 0 alone would delete nothing, since without asking only mrYes
  // deletes.
  F_TesteBaseDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_TesteBase::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // A new parameter value takes effect only when the query is opened again.
  MainTable->Close();
  MainTable->ParamByName("FILTRO")->SetAsString(edtFiltro->Text());
  MainTable->Open();
}

void TF_TesteBase::MainTableNewRecord(TDataSet* DataSet) {
  // The number is drawn when the insert starts, so a row that is later cancelled leaves a gap in
  // the keys.
  DataSet->FieldByName("CODIGO")->SetAsFloat(ProximoSequencial("KORVA.SQ_TESTE_BASE"));
}

void TF_TesteBase::MainTableBeforePost(TDataSet* DataSet) {
  // Trimmed first, so a description of blanks alone is refused like an empty one.
  if (Trim(DataSet->FieldByName("DESCRICAO")->AsString()).empty()) {
    MessageDlg("Informe a descrição!", mtWarning, {mbOK}, 0);
    FocaControle(F_TesteBaseDetalhe->edtDescricao);
    // Stops the post with the silent exception, so the user sees the warning above and no error
    // window.
    Abort();
  }
}

// ---- the record window ----------------------------------------------------------------

TF_TesteBaseDetalhe::TF_TesteBaseDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_TesteBaseDetalhe");
  SetCaption("Teste");
  // F_TesteBase must already be assigned when this runs, so the record window cannot be made
  // before the list.
  TDataSource* ds = F_TesteBase->DS_MainTable;
  B_Extra = NovoBotaoBarra(this, ToolBar1, "B_Extra", "E&xtra", "");
  B_Extra->SetEnabled(false);  // its own state must come back after a lock
  Extra1 = NewMenuItem(this, PopupMenu1->Items(), "Extra1", "E&xtra");
  for (int i = 0; i < BotoesExtrasDetalhe; ++i)
    Extras.push_back(NovoBotaoBarra(this, ToolBar1, "B_Mais" + std::to_string(i), "+", ""));

  edtCodigo = NewControl<TDBEdit>(this, this, "edtCodigo");
  edtCodigo->SetDataSource(ds);
  edtCodigo->SetDataField("CODIGO");
  edtCodigo->SetReadOnly(true);
  edtCodigo->TabStop = false;
  edtDescricao = NewControl<TDBEdit>(this, this, "edtDescricao");
  edtDescricao->SetDataSource(ds);
  edtDescricao->SetDataField("DESCRICAO");
  edtDescricao->TabStop = true;
  edtDescricao->OnExit = [this](TObject* s) { edtDescricaoExit(s); };
  edtValor = NewControl<TDBEdit>(this, this, "edtValor");
  edtValor->SetDataSource(ds);
  edtValor->SetDataField("VALOR");
  edtValor->TabStop = true;
  memObs = NewControl<TMemo>(this, this, "memObs");
  memObs->TabStop = true;
  Q_Filhos = new TQuery(this);
  Q_Filhos->SetName("Q_Filhos");
  Q_Filhos->SetDatabaseName("Data_Base");
  Q_Filhos->SQL()->Add("SELECT CODIGO, ITEM, QTD FROM KORVA.TESTE_FILHO");
  DS_Filhos = new TDataSource(this);
  DS_Filhos->SetName("DS_Filhos");
  DS_Filhos->SetDataSet(Q_Filhos);
  DBGridFilhos = NewControl<TDBGrid>(this, this, "DBGridFilhos");
  DBGridFilhos->SetDataSource(DS_Filhos);
  DBGridFilhos->TabStop = true;
  SetActiveControl(edtDescricao);

  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_TesteBaseDetalhe::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  ++Mostras;
  // The show handler runs again when New is chosen inside the window, and by then the query is
  // already open.
  if (!Q_Filhos->Active()) Q_Filhos->Open();
}

void TF_TesteBaseDetalhe::edtDescricaoExit(TObject*) {
  ++SaidasDescricao;
}

// ---- fixture ----------------------------------------------------------------------------

BaseWindows::BaseWindows() : AppFixture({.rows = kBanco}) {}

void BaseWindows::SetUp() {
  AppFixture::SetUp();
  LibraryApplication->CreateForm(F_TesteBase);
}

void BaseWindows::TearDown() {
  // The windows go before the base fixture is torn down, while the application and the database
  // they use still exist.
  if (F_TesteBase != nullptr) {
    F_TesteBase->Free();
    F_TesteBase = nullptr;
  }
  BotoesExtrasDetalhe = 0;
  AppFixture::TearDown();
}

// The condition is pasted into the statement as it stands, so it must be valid SQL for the WHERE
// clause.
int64_t BaseWindows::Conta(const std::string& where) {
  auto s = db->Open();
  auto st = s->Prepare("SELECT COUNT(*) FROM KORVA.TESTE_BASE WHERE " + where);
  st->Execute();
  st->Fetch();
  return st->Value(0).AsInt64();
}

std::string BaseWindows::Descricao(int codigo) {
  auto s = db->Open();
  auto st = s->Prepare("SELECT DESCRICAO FROM KORVA.TESTE_BASE WHERE CODIGO = :1");
  st->Bind(0, codigo);
  st->Execute();
  return st->Fetch() ? st->Value(0).AsString() : "<none>";
}

void BaseWindows::Direitos(const std::string& noInsert, const std::string& noUpdate,
                           const std::string& noDelete) {
  // Leaves a single row, for the session's user. The arguments are SQL literals, "0", "1" or
  // "NULL", and "1" takes the right away.
  db->Sess().ExecuteDirect("DELETE FROM KORVA.USUARIO_DIREITO");
  db->Sess().ExecuteDirect(
      "INSERT INTO KORVA.USUARIO_DIREITO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('" +
      db->Sess().UserName() + "', " + noInsert + ", " + noUpdate + ", " + noDelete + ")");
}

void BaseWindows::Idioma(int language) {
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(language);
}

TUser BaseWindows::AbreLista() {
  F_TesteBase->Show();
  return TUser(F_TesteBase);
}

std::vector<std::string> BaseWindows::Caixas(const std::string& kind) const {
  std::vector<std::string> out;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript()) {
    if (e.Kind != kind) continue;
    std::string buttons;
    // The separator is added only from the second button on: "&Sim" and "&Não" become "&Sim,&Não".
    for (const std::string& b : e.Buttons) buttons += (buttons.empty() ? "" : ",") + b;
    out.push_back(e.Title + "|" + e.Text + "|" + buttons);
  }
  return out;
}
