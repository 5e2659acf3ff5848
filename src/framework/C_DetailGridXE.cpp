/*
 * Edits one row of a FireDAC query in a modal window, with the same steps as the first family's
 * record window, whose lock, read-only and exit-check functions it borrows. The operations store
 * the query in MainTable, read the rights and undo an old lock, then show the window; its buttons
 * and close question lead to one save. Refused rows come back from FireDAC as a count, so a helper
 * turns them into an exception that drives the rollback. Unlike the first family, the save and the
 * deletion call no commit handler.
 */
#include "framework/C_DetailGridXE.h"

#include <memory>

#include "framework/C_Global_Form5.h"
#include "framework/U_Dados.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "platform/ui/dialogs.h"

namespace {

TFDConnection* ConexaoDe(TFDQuery* q) {
  // Fails before any transaction starts, so there is nothing to roll back when the query has no
  // connection.
  if (q->Connection() == nullptr) throw EDatabaseError("Connection is not defined");
  // The connection is opened first, because the callers go on to ask it about transactions.
  q->Connection()->Open();
  return q->Connection();
}

// Applies every pending row; the first row the database refused raises its text.
void AplicaSemFalhas(TFDQuery* q) {
  // The -1 sets no limit on errors, so the whole cache is tried. If 2 of 5 rows are refused the
  // result is 2, and the exception carries the first text only.
  if (q->ApplyUpdates(-1) > 0) {
    const auto& erros = q->LastApplyErrors();
    throw EDatabaseError(erros.empty() ? std::string("Falha ao gravar o registro.") : erros.front());
  }
}

}  // namespace

TCF_DetailGridXE::TCF_DetailGridXE(TComponent* AOwner) : TCF_Global_FormXE(AOwner) {
  BorderIcons = biSystemMenu | biMinimize;
  B_Novo = NovoBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro",
                          [this](TObject* s) { B_NovoClick(s); });
  B_Grava = NovoBotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela",
                           [this](TObject* s) { B_GravaClick(s); });
  Template_Separator2 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator2");
  Template_Separator2->Style = tbsSeparator;
  B_Sair = NovoBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela",
                          [this](TObject* s) { B_SairClick(s); });

  Detail_PopupMenu = new TPopupMenu(this);
  Detail_PopupMenu->SetName("Detail_PopupMenu");
  TMenuItem* raiz = Detail_PopupMenu->Items();
  Novo1 = NewMenuItem(this, raiz, "Novo1", "&Novo", "Ins");
  Grava1 = NewMenuItem(this, raiz, "Grava1", "&Grava", "Ctrl+S");
  N1 = NewMenuItem(this, raiz, "N1", "-");
  Sair1 = NewMenuItem(this, raiz, "Sair1", "&Sair", "Ctrl+F4");
  // Only this menu is attached to the window; the child menu has to be attached to a grid by a
  // descendant.
  PopupMenu = Detail_PopupMenu;

  Child_PopupMenu = new TPopupMenu(this);
  Child_PopupMenu->SetName("Child_PopupMenu");
  Adiciona1 = NewMenuItem(this, Child_PopupMenu->Items(), "Adiciona1", "&Adiciona", "Ctrl+Ins");
  Modifica1 = NewMenuItem(this, Child_PopupMenu->Items(), "Modifica1", "&Modifica", "Ctrl+Enter");
  Exclui1 = NewMenuItem(this, Child_PopupMenu->Items(), "Exclui1", "&Exclui", "Ctrl+Del");

  // The window's other events are not bound here, so FormCreate, FormShow, FormActivate and
  // FormClose run only if a layout binds them.
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
}

// ---- operations ---------------------------------------------------------------------------

void TCF_DetailGridXE::LePermissoes() {
  if (Global_Library == nullptr) throw EDatabaseError("A segunda conexão não está aberta.");
  // The query has no owner; the unique_ptr frees it, also when Open or FieldByName raises.
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(Global_Library->DBXConnection);
  q->SQL()->Add(kConsultaDireitos);
  q->Open();
  // A value of 1 means the action is forbidden. With NO_UPDATE at 1, AlteraRegistro requests the
  // lock; any other value leaves the right in place.
  NO_Insert = q->FieldByName("NO_INSERT")->AsFloat() == 1;
  NO_Update = q->FieldByName("NO_UPDATE")->AsFloat() == 1;
  NO_Delete = q->FieldByName("NO_DELETE")->AsFloat() == 1;
  q->Close();
}

void TCF_DetailGridXE::DesfazBloqueio() {
  DesfazBloqueioJanela(*this, SavedObjects, SavedObjectsCount);
  // Clears a lock request left from an opening whose activation never came.
  SaveObjectsNow = false;
}

void TCF_DetailGridXE::NovoRegistro(TFDQuery*& MTable) {
  MainTable = MTable;
  LePermissoes();
  DesfazBloqueio();
  Novo();
  ShowModal();
  // Ends an insert that was closed without being saved, so the list's query does not stay in that
  // state.
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

void TCF_DetailGridXE::AlteraRegistro(TFDQuery*& MTable) {
  MainTable = MTable;
  LePermissoes();
  DesfazBloqueio();
  // Set after DesfazBloqueio, which clears this flag; in the other order the lock would never be
  // taken.
  SaveObjectsNow = NO_Update;
  Altera();
  ShowModal();
  if (EmEdicao(MainTable)) MainTable->Cancel();
}

void TCF_DetailGridXE::ConsultaRegistro(TFDQuery*& MTable) {
  MainTable = MTable;
  MostraSomenteConsulta(*this, B_Grava, B_Novo, Grava1, Novo1);
}

void TCF_DetailGridXE::ExcluiRegistro(TFDQuery*& MTable, bool Pergunta, int Retorno) {
  if (Pergunta) Retorno = MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo, 0);
  if (Retorno != mrYes) return;
  MainTable = MTable;
  TFDConnection* c = ConexaoDe(MainTable);
  // Starts a transaction only if none is open; the commit or rollback below ends whichever one is
  // active.
  if (!c->InTransaction()) c->StartTransaction();
  try {
    MainTable->Delete();
    AplicaSemFalhas(MainTable);
    if (c->InTransaction()) c->Commit();
  } catch (...) {
    // A lost connection may be the very cause of the failure, so it is checked before asking for
    // the transaction; with none there is nothing to roll back.
    if (c->Connected() && c->InTransaction()) c->Rollback();
    // Takes the deletion out of the cache too, so the list shows the row again.
    Cancela();
    throw;
  }
  // Reached only after the commit; until then the cached changes are kept.
  MainTable->CommitUpdates();
}

void TCF_DetailGridXE::Novo() {
  MainTable->Insert();
}

void TCF_DetailGridXE::Altera() {
  MainTable->Edit();
}

void TCF_DetailGridXE::Cancela() {
  MainTable->CancelUpdates();
}

void TCF_DetailGridXE::Grava() {
  TFDConnection* c = ConexaoDe(MainTable);
  if (!c->InTransaction()) c->StartTransaction();
  try {
    MainTable->Post();
    // A refused row raises here, before the commit, so the rollback below covers all the rows of
    // this save.
    AplicaSemFalhas(MainTable);
    if (c->InTransaction()) c->Commit();
  } catch (...) {
    if (c->Connected() && c->InTransaction()) c->Rollback();
    // Puts the row back into editing with the user's values, ready to be corrected.
    Altera();
    throw;
  }
  MainTable->CommitUpdates();
}

void TCF_DetailGridXE::ExecutaOnExit() {
  ExecutaSaidaControleAtivo(*this);
}

void TCF_DetailGridXE::CliqueTitulo(TColumn* Column) {
  if (Column == nullptr || Column->Grid() == nullptr) return;
  auto* q = dynamic_cast<TFDQuery*>(Column->Grid()->DataSet());
  // Only a TFDQuery has the SQL text that is rewritten below; a grid on another kind of dataset is
  // left unsorted.
  if (q == nullptr) return;
  const TCursor antes = Screen->Cursor;
  Screen->Cursor = crHourGlass;
  try {
    // The query is closed before its text changes and opened again with the new order, so the list
    // is read afresh from the database.
    q->Close();
    OrdenaTextoConsulta(*q->SQL(), "\"" + Column->FieldName() + "\"", false);
    q->Open();
  } catch (...) {
    // The former cursor returns on failure as well, otherwise the hourglass would stay on screen.
    Screen->Cursor = antes;
    throw;
  }
  Screen->Cursor = antes;
}

// ---- handlers (bound by the descendant's layout, but the three buttons and the key) ---------

void TCF_DetailGridXE::FormCreate(TObject*) {
  OnCommit = [](bool) {};
  OnCancel = [] {};
  FirstTabField = ActiveControl();
}

void TCF_DetailGridXE::FormShow(TObject*) {
  if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TCF_DetailGridXE::FormActivate(TObject*) {
  // Once the lock is taken the flag is cleared, and later activations leave the saved states
  // alone.
  if (!SaveObjectsNow) return;
  BloqueiaJanela(*this, SavedObjects, SavedObjectsCount);
  SaveObjectsNow = false;
}

void TCF_DetailGridXE::FormClose(TObject*, TCloseAction& Action) {
  if (MainTable == nullptr || NO_Update) return;
  // Completes a value still being typed, so that the comparison below sees it.
  if (EmEdicao(MainTable)) ExecutaOnExit();
  // An unaltered row with no pending updates closes without a question, for example right after a
  // successful save.
  if (!MainTable->CachedUpdates() || !(MainTable->UpdatesPending() || RegistroAlteradoXE(MainTable))) return;
  switch (MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
      // A failing save keeps the window open; the failure travels on.
      const TCloseAction pedida = Action;
      // Set before the save, because an exception skips the line that restores the requested
      // action.
      Action = caNone;
      Grava();
      Action = pedida;
      break;
    }
    case mrNo:
      Cancela();
      break;
    default:
      Action = caNone;
      break;
  }
}

void TCF_DetailGridXE::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 13) EnterKeyNavigation(Key, true);
}

void TCF_DetailGridXE::B_NovoClick(TObject*) {
  // The exit check comes first; if it raises, nothing is saved and no new row is started.
  ExecutaOnExit();
  Grava();
  Novo();
  // OnShow is empty while the window is locked, hence the test.
  if (OnShow) OnShow(B_Novo);
}

void TCF_DetailGridXE::B_GravaClick(TObject*) {
  ExecutaOnExit();
  Grava();
  // Close runs only after a successful save, since a failing one raises first.
  Close();
}

void TCF_DetailGridXE::B_SairClick(TObject*) {
  Close();
}

void TCF_DetailGridXE::Novo1Click(TObject*) {
  B_Novo->Click();
}

void TCF_DetailGridXE::Grava1Click(TObject*) {
  B_Grava->Click();
}

void TCF_DetailGridXE::Sair1Click(TObject*) {
  B_Sair->Click();
}
