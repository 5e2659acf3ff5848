#pragma once
// The record window of the second family: inserts, changes, shows or deletes the current
// row of its list window's main query (a query on the second connection), saving it in a
// transaction of that query's connection. The base binds only the three toolbar buttons
// and the Enter key; a descendant's layout binds the window's events and menu items.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "framework/C_Global_FormXE.h"
#include "platform/data/firedac.h"
#include "platform/ui/dbgrids.h"

class TCF_DetailGridXE : public TCF_Global_FormXE {
  KORVA_CLASS(TCF_DetailGridXE)
 public:
  explicit TCF_DetailGridXE(TComponent* AOwner);

  TSpeedButton* B_Novo;
  TSpeedButton* B_Grava;
  TToolButton* Template_Separator2;
  TSpeedButton* B_Sair;
  TPopupMenu* Detail_PopupMenu;
  TMenuItem* Novo1;
  TMenuItem* Grava1;
  TMenuItem* N1;
  TMenuItem* Sair1;
  TPopupMenu* Child_PopupMenu;  // for the descendants' grids of child rows
  TMenuItem* Adiciona1;
  TMenuItem* Modifica1;
  TMenuItem* Exclui1;

  TFDQuery* MainTable = nullptr;
  int ButtonResult = 0;
  TWinControl* FirstTabField = nullptr;
  TCommitEvent OnCommit;  // never called by this family
  TCancelEvent OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  void NovoRegistro(TFDQuery*& MTable);
  void AlteraRegistro(TFDQuery*& MTable);
  void ConsultaRegistro(TFDQuery*& MTable);
  // Pergunta asks first; otherwise Retorno decides (mrYes deletes, anything else does nothing).
  void ExcluiRegistro(TFDQuery*& MTable, bool Pergunta, int Retorno);
  void Novo();
  void Altera();
  // Post and apply in a transaction of MainTable's connection. A row the database refuses
  // rolls the transaction back, puts the row back into editing and raises the database's
  // text, so nothing refused is ever reported as saved.
  void Grava();
  void Cancela();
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

  int SavedCount() const { return SavedObjectsCount; }

 private:
  void LePermissoes();
  void DesfazBloqueio();

  std::string LogKorva;
  TSavedObjects SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
};
