#pragma once
// The record window of the first family: inserts, changes, shows or deletes the current
// row of its list window's main query, saving it in a transaction through the query's
// cached updates. It locks itself for users without the change right.
#include <array>
#include <functional>
#include <string>

#include "framework/C_Global_Form5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"

// A locked control's former state.
struct TSavedObject {
  TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  TNotifyEvent OnShow;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
};
// Entry 0 keeps the window's OnShow handler; entries 1 to 512 the locked controls.
using TSavedObjects = std::array<TSavedObject, 513>;

// The lock of a record window for a user who may not change: entry 0 keeps the window's
// OnShow; its speed buttons (but B_Sair), menu items (but Sair1) and data grids are locked.
void BloqueiaJanela(TForm& f, TSavedObjects& SavedObjects, int& SavedObjectsCount);
// Gives back what the lock took; a component freed meanwhile is skipped.
void DesfazBloqueioJanela(TForm& f, TSavedObjects& SavedObjects, int& SavedObjectsCount);
// Makes the value being typed in the active data-aware edit reach its field and runs its
// exit check once, giving it the focus back.
void ExecutaSaidaControleAtivo(TForm& f);
// Shows a record window for reading only: New and Save, buttons and menu items, are off
// while it shows and come back as they were, also when the window fails.
void MostraSomenteConsulta(TForm& f, TSpeedButton* Grava, TSpeedButton* Novo, TMenuItem* Grava1,
                           TMenuItem* Novo1);

using TCommitEvent = std::function<void(bool Excluindo)>;
using TCancelEvent = std::function<void()>;

class TF_DetailGrid5 : public TForm {
  KORVA_CLASS(TF_DetailGrid5)
 public:
  // Builds the layout. The window's Name is set by the concrete window's layout.
  explicit TF_DetailGrid5(TComponent* AOwner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_Novo;
  TSpeedButton* B_Grava;
  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* N1;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu2;  // for the descendants' grids of child rows
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;
  TsiLang* siLang_F_DetailGrid5;

  // The list window's query (set by every operation that receives it).
  TQuery* MainTable = nullptr;
  int ButtonResult = 0;
  // The control focused when the window is shown (the layout's active control).
  TWinControl* FirstTabField = nullptr;
  // Called inside the transaction just before the commit: true after a delete.
  TCommitEvent OnCommit;
  TCancelEvent OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  void NovoRegistro(TQuery*& MTable);
  void AlteraRegistro(TQuery*& MTable);
  void ConsultaRegistro(TQuery*& MTable);
  // Pergunta asks first; otherwise Retorno decides (mrYes deletes, anything else does nothing).
  void ExcluiRegistro(TQuery*& MTable, bool Pergunta, int Retorno);
  void Novo();
  void Altera();
  void Cancela();
  // Post, apply and commit; on failure roll back, put the row back into editing and rethrow.
  void Grava();
  // Makes the value being typed reach its field and runs the field's exit check once.
  void ExecutaOnExit();
  void CliqueTitulo(TColumn* Column);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void B_NovoClick(TObject* Sender);
  void B_GravaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Novo1Click(TObject* Sender);
  void Grava1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);

  // Entries of the lock in use, entry 0 included (0 when the window is not locked).
  int SavedCount() const { return SavedObjectsCount; }

 protected:
  // Gives back what the lock of a user without the change right took.
  void DesfazBloqueio();

 private:
  void LePermissoes();

  std::string LogKorva;
  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
};
