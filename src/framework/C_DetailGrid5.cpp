/*
 * Edits the current row of a query that the caller hands over, in a modal window that saves
 * through cached updates and one database transaction. Each operation first stores the query in
 * MainTable, which the save, cancel and close steps then work on. Inserting and changing also read
 * the user's rights and undo an earlier lock before the row enters its edit state and the window
 * shows. The toolbar buttons and the close question all end in the same save. The free functions
 * for locking, read-only showing and exit checks take the form and its saved state as arguments,
 * so they do not depend on this class.
 */
#include "framework/C_DetailGrid5.h"

#include "framework/U_Dados.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

namespace {

// The database a query saves on: the one of its name in the session.
TDatabase* BancoDe(TQuery* q) {
  // A query without an attached database object is resolved by its DatabaseName, so the
  // transaction calls have a database to work on in both cases.
  TDatabase* db = q->Database();
  return db != nullptr ? db : Session->OpenDatabase(q->DatabaseName());
}

}  // namespace

// ---- shared with the second family's record window --------------------------------------

namespace {
// Compares addresses only and never reads through c, so it can be asked about a component that has
// already been freed.
bool Possui(const TForm& f, const TComponent* c) {
  for (int i = 0; i < f.ComponentCount(); ++i)
    if (f.Components(i) == c) return true;
  return false;
}
}  // namespace

// With a count of 0 the loop does nothing, so this may be called before every operation, whether
// or not the window was locked.
void DesfazBloqueioJanela(TForm& f, TSavedObjects& SavedObjects, int& SavedObjectsCount) {
  for (int i = 0; i < SavedObjectsCount; ++i) {
    TSavedObject& e = SavedObjects[static_cast<size_t>(i)];
    if (i == 0) {
      // Entry 0 carries the handler and no control, so it is handled before the ownership test.
      f.OnShow = e.OnShow;
    } else if (Possui(f, e.SavedObject)) {  // a component freed meanwhile is skipped
      // The class name stored at locking time tells which property was changed: Enabled for
      // buttons and menu items, ReadOnly for grids.
      if (e.SavedClass == "TSpeedButton") {
        if (auto* b = dynamic_cast<TSpeedButton*>(e.SavedObject)) b->SetEnabled(e.Enabled);
      } else if (e.SavedClass == "TMenuItem") {
        if (auto* m = dynamic_cast<TMenuItem*>(e.SavedObject)) m->SetEnabled(e.Enabled);
      } else if (e.SavedClass == "TDBGrid") {
        if (auto* g = dynamic_cast<TDBGrid*>(e.SavedObject)) g->SetReadOnly(e.ReadOnly);
      }
    }
    // Blanking the entry drops the component pointer and the copied handler, so nothing stale is
    // left for the next lock.
    e = TSavedObject{};
  }
  SavedObjectsCount = 0;
}

// Expects an unlocked window. A second run without an unlock between would store the disabled
// states as if they were the former ones, and the real ones would be lost.
void BloqueiaJanela(TForm& f, TSavedObjects& SavedObjects, int& SavedObjectsCount) {
  f.BringToFront();
  SavedObjects[0] = TSavedObject{};
  SavedObjects[0].OnShow = f.OnShow;
  // While the lock lasts the window has no show handler; code that calls OnShow directly has to
  // test it first.
  f.OnShow = nullptr;
  // Entry 0 is already used, so the first control goes to index 1. A window with two lockable
  // buttons and one grid ends with a count of 4.
  SavedObjectsCount = 1;
  const int limite = static_cast<int>(SavedObjects.size());
  for (int i = 0; i < f.ComponentCount(); ++i) {
    TComponent* c = f.Components(i);
    // The exact class name is compared, so a control of a derived class with its own name is not
    // locked. This match is also what justifies the static casts below.
    const std::string classe = c->ClassName();
    const bool botao = classe == "TSpeedButton" && !SameText(c->Name(), "B_Sair");
    const bool item = classe == "TMenuItem" && !SameText(c->Name(), "Sair1");
    const bool grade = classe == "TDBGrid";
    if (!botao && !item && !grade) continue;
    // Past the array's room further components stay as they are.
    if (SavedObjectsCount >= limite) continue;
    TSavedObject& e = SavedObjects[static_cast<size_t>(SavedObjectsCount)];
    e = TSavedObject{};
    e.SavedObject = c;
    e.SavedClass = classe;
    if (botao) {
      auto* b = static_cast<TSpeedButton*>(c);
      // The state is read before it is changed, so a button that was already off stays off after
      // the unlock.
      e.Enabled = b->Enabled();
      b->SetEnabled(false);
    } else if (item) {
      auto* m = static_cast<TMenuItem*>(c);
      e.Enabled = m->Enabled();
      m->SetEnabled(false);
    } else {
      // Only grids get here, since the filter above lets through no other kind besides buttons and
      // menu items.
      auto* g = static_cast<TDBGrid*>(c);
      e.ReadOnly = g->ReadOnly();
      g->SetReadOnly(true);
    }
    ++SavedObjectsCount;
  }
}

void MostraSomenteConsulta(TForm& f, TSpeedButton* Grava, TSpeedButton* Novo, TMenuItem* Grava1,
                           TMenuItem* Novo1) {
  // The four states are read before anything is switched off; a control that was already disabled
  // is therefore not enabled on the way back.
  const bool grava = Grava->Enabled(), novo = Novo->Enabled();
  const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
  Grava->SetEnabled(false);
  Novo->SetEnabled(false);
  Grava1->SetEnabled(false);
  Novo1->SetEnabled(false);
  auto devolve = [&] {
    Grava->SetEnabled(grava);
    Novo->SetEnabled(novo);
    Grava1->SetEnabled(grava1);
    Novo1->SetEnabled(novo1);
  };
  try {
    // ShowModal returns only when the window has closed, so the controls stay off for the whole
    // time it is shown.
    f.ShowModal();
  } catch (...) {
    devolve();
    throw;
  }
  devolve();
}

void ExecutaSaidaControleAtivo(TForm& f) {
  TWinControl* ativo = f.ActiveControl();
  // For an active control that is not a TDBEdit, edit stays null: the focus still leaves and
  // returns, but no exit handler is run by hand.
  auto* edit = dynamic_cast<TDBEdit*>(ativo);
  TNotifyEvent saida;
  if (edit != nullptr) {
    saida = edit->OnExit;
    // The handler is detached before the focus moves. Otherwise losing the focus would fire it,
    // and the explicit call below would run it a second time.
    edit->OnExit = nullptr;
  }
  auto devolve = [&] {
    if (edit != nullptr) edit->OnExit = saida;
    // The focus goes back only to a control that can take it and does not already have it, as the
    // exit handler may have moved or disabled things.
    if (ativo != nullptr && ativo->CanFocus() && f.ActiveControl() != ativo) ativo->SetFocus();
  };
  try {
    f.SetActiveControl(nullptr);
    // Runs after the focus has left, so the check sees the value already in the field. An
    // exception here reaches the caller and stops the save that would follow.
    if (saida) saida(edit);
  } catch (...) {
    try {
      devolve();
    } catch (const Exception&) {
      // the first failure is the one the user must see
    }
    // Rethrows the failure of the check itself; one raised while restoring was already swallowed
    // by the inner catch.
    throw;
  }
  devolve();
}

// ---- the record window's layout ------------------------------------------------------------

namespace {

using W = TF_DetailGrid5;
using namespace leiaute;

// clang-format off
const Controle<W> kControlesRegistro[] = {
    {em<&W::Panel_ToolBar>, "Panel_ToolBar", "", "", "", "", kTopo},
    {em<&W::ToolBar1>, "ToolBar1", "Panel_ToolBar", "", "", "", kCliente},
    {em<&W::B_Novo>, "B_Novo", "ToolBar1", "&Novo", "", "Gravar e inserir um registro", kBarra},
    {em<&W::B_Grava>, "B_Grava", "ToolBar1", "&Grava", "", "Gravar e fechar a tela", kBarra},
    {em<&W::B_Sair>, "B_Sair", "ToolBar1", "&Sair", "", "Fechar a janela", kBarra},
    {em<&W::PopupMenu1>, "PopupMenu1"},
    {em<&W::PopupMenu2>, "PopupMenu2"},
};
// PopupMenu2 serves the descendants' child grids; they bind its items.
const Item<W> kItensRegistro[] = {
    {em<&W::Novo1>, "Novo1", "PopupMenu1", "&Novo", "Ins"},
    {em<&W::Grava1>, "Grava1", "PopupMenu1", "&Grava", "Ctrl+S"},
    {em<&W::N1>, "N1", "PopupMenu1", "-"},
    {em<&W::Sair1>, "Sair1", "PopupMenu1", "&Sair", "Esc"},
    {em<&W::Adiciona1>, "Adiciona1", "PopupMenu2", "&Adiciona", "Ins"},
    {em<&W::Modifica1>, "Modifica1", "PopupMenu2", "&Modifica", "Enter"},
    {em<&W::Exclui1>, "Exclui1", "PopupMenu2", "&Exclui", "Ctrl+Del"},
};
// Entries with an empty name bind events of the window itself, the others those of the named
// component.
const Evento<W> kEventosRegistro[] = {
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Grava", Clique<&W::B_GravaClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"Novo1", CliqueMenu<&W::Novo1Click>},
    {"Grava1", CliqueMenu<&W::Grava1Click>},
    {"Sair1", CliqueMenu<&W::Sair1Click>},
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnActivate, &W::FormActivate>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"", TeclaPressionada<&W::FormKeyPress>},
};
// clang-format on

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(TComponent* AOwner) : TForm(AOwner) {
  BorderStyle = bsSingle;
  BorderIcons = biSystemMenu | biMinimize;
  Position = poScreenCenter;
  // With KeyPreview the form receives a key before the focused control does, which lets
  // FormKeyPress treat Enter for the whole window.
  KeyPreview = true;
  // Creates the controls and menus behind the member pointers, so it has to run before the lines
  // below that use them.
  leiaute::Monta(this, {.controles = kControlesRegistro, .itens = kItensRegistro, .eventos = kEventosRegistro});
  Panel_ToolBar->Color = clWhite;
  Panel_ToolBar->BevelOuter = bvNone;
  ToolBar1->Color = clWhite;
  ToolBar1->ShowCaptions = true;
  PopupMenu = PopupMenu1;

  siLang_F_DetailGrid5 = new TsiLang(this);
  siLang_F_DetailGrid5->SetName("siLang_F_DetailGrid5");
  // A button and its menu item get the same texts, listed in Portuguese, Spanish and English.
  for (const char* c : {"B_Novo", "Novo1"})
    siLang_F_DetailGrid5->AddProperty(c, "Caption", {"&Novo", "&Nuevo", "&New"});
  for (const char* c : {"B_Sair", "Sair1"})
    siLang_F_DetailGrid5->AddProperty(c, "Caption", {"&Sair", "&Salir", "E&xit"});
  siLang_F_DetailGrid5->AddProperty("Adiciona1", "Caption", {"&Adiciona", "&Añade", "&Adds"});
  siLang_F_DetailGrid5->AddProperty("Exclui1", "Caption", {"&Exclui", "&Borra", "&Delete"});
  siLang_F_DetailGrid5->AddString(
      "IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
  siLang_F_DetailGrid5->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?",
                                            "Desea gravar el registro?", "Do you save record?"});
  // The boxes use the texts the list window's translator gives the whole library; a
  // record window is always opened from a list window.
  AdicionaTextosCaixas(siLang_F_DetailGrid5);
  // Without the library's data module there is no dispatcher to follow, and the translator is left
  // unconnected.
  if (DataModule_Library != nullptr)
    siLang_F_DetailGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

// ---- operations ---------------------------------------------------------------------------

void TF_DetailGrid5::LePermissoes() {
  const TDireitosUsuario d = LeDireitosUsuario();
  NO_Insert = d.NO_Insert;
  NO_Update = d.NO_Update;
  NO_Delete = d.NO_Delete;
}

void TF_DetailGrid5::DesfazBloqueio() {
  DesfazBloqueioJanela(*this, SavedObjects, SavedObjectsCount);
  // Also drops a lock that was requested but not yet taken because the window never became active.
  SaveObjectsNow = false;
}

void TF_DetailGrid5::NovoRegistro(TQuery*& MTable) {
  MainTable = MTable;
  LePermissoes();
  DesfazBloqueio();
  // The row is put into insert before the window shows, so its controls open on the new record.
  Novo();
  ShowModal();
  // Closing an untouched record asks nothing and leaves the row in insert or edit state; this ends
  // that state on the list's query.
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::AlteraRegistro(TQuery*& MTable) {
  MainTable = MTable;
  LePermissoes();
  DesfazBloqueio();
  // Only requests the lock. FormActivate takes it once the window is active, after the show
  // handler has run.
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

// Neither reads the rights nor puts the row into an edit state.
void TF_DetailGrid5::ConsultaRegistro(TQuery*& MTable) {
  MainTable = MTable;
  MostraSomenteConsulta(*this, B_Grava, B_Novo, Grava1, Novo1);
}

void TF_DetailGrid5::ExcluiRegistro(TQuery*& MTable, bool Pergunta, int Retorno) {
  if (Pergunta) Retorno = MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), mtConfirmation, mbYesNo, 0);
  if (Retorno != mrYes) return;
  // MainTable changes only after the deletion is confirmed, so a refusal leaves the window as it
  // was.
  MainTable = MTable;
  TDatabase* db = BancoDe(MainTable);
  // A transaction that is already open is joined, not nested. The commit or rollback below then
  // ends it together with the work done in it earlier.
  if (!db->InTransaction()) db->StartTransaction();
  try {
    MainTable->Delete();
    MainTable->ApplyUpdates();
    // An exception from this handler undoes the deletion, because the commit has not happened yet.
    if (OnCommit) OnCommit(true);
    if (db->InTransaction()) db->Commit();
  } catch (...) {
    if (db->InTransaction()) db->Rollback();
    // The rollback covers only the database; the deletion still sits in the cached updates and has
    // to be cancelled there, so the row returns to the list.
    Cancela();
    throw;
  }
  // The cache is cleared only after the commit. Clearing it earlier would lose the pending changes
  // if the commit failed.
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::Novo() {
  MainTable->Insert();
}

void TF_DetailGrid5::Altera() {
  MainTable->Edit();
}

void TF_DetailGrid5::Cancela() {
  MainTable->CancelUpdates();
}

void TF_DetailGrid5::Grava() {
  TDatabase* db = BancoDe(MainTable);
  // An open transaction is joined here as well, and the commit below ends it.
  if (!db->InTransaction()) db->StartTransaction();
  try {
    // Post moves the row into the query's cache, and ApplyUpdates sends the cache to the database;
    // the order cannot be changed.
    MainTable->Post();
    MainTable->ApplyUpdates();
    if (OnCommit) OnCommit(false);
    if (db->InTransaction()) db->Commit();
  } catch (...) {
    if (db->InTransaction()) db->Rollback();
    // Back in edit state the user can correct the values and save again; the cached change is
    // still there.
    Altera();
    throw;
  }
  MainTable->CommitUpdates();
}

void TF_DetailGrid5::ExecutaOnExit() {
  ExecutaSaidaControleAtivo(*this);
}

void TF_DetailGrid5::CliqueTitulo(TColumn* Column) {
  if (Column == nullptr || Column->Grid() == nullptr) return;
  OrdenaConsulta(Column->Grid()->DataSet(), "\"" + Column->FieldName() + "\"", false);
}

// ---- handlers -----------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(TObject*) {
  OnCommit = [](bool) {};
  OnCancel = [] {};
  FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
  if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(TObject*) {
  // Activation can happen many times while the window is open. The flag makes the lock run once
  // per opening, so the saved states are not overwritten.
  if (!SaveObjectsNow) return;
  BloqueiaJanela(*this, SavedObjects, SavedObjectsCount);
  SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
  // Without the change right, or before any operation has set a query, the window closes with no
  // question.
  if (MainTable == nullptr || NO_Update) return;
  // Brings a value still being typed into its field, so the test below takes it into account. A
  // failing exit check raises before the question is asked.
  if (EmEdicao(MainTable)) ExecutaOnExit();
  // Asks only when something would be lost. After a successful B_GravaClick the cache is empty and
  // the row unaltered, so its Close passes through here silently.
  if (!MainTable->CachedUpdates() || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable))) return;
  switch (MessageDlg(siLang_F_DetailGrid5->GetText("IDS_1"), mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
      // A failing save keeps the window open; the failure travels on.
      const TCloseAction pedida = Action;
      Action = caNone;
      Grava();
      Action = pedida;
      break;
    }
    case mrNo:
      Cancela();
      break;
    default:
      // Cancel, or closing the box, keeps the window open with the row still being edited.
      Action = caNone;
      break;
  }
}

void TF_DetailGrid5::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 13) EnterKeyNavigation(Key, true);
}

void TF_DetailGrid5::B_NovoClick(TObject*) {
  ExecutaOnExit();
  // A failing save raises, so the insert below is not reached and the refused record stays on
  // screen.
  Grava();
  Novo();
  // Runs the show handler again for the new row, with B_Novo as sender, which by default puts the
  // focus back on the first field.
  if (OnShow) OnShow(B_Novo);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  Close();
}

void TF_DetailGrid5::B_SairClick(TObject*) {
  Close();
}

void TF_DetailGrid5::Novo1Click(TObject*) {
  // Goes through the button, so menu and toolbar share one handler.
  B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(TObject*) {
  B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(TObject*) {
  B_Sair->Click();
}
