#pragma once
// The root of the second window family, which works on the second connection
// (Global_Library.DBXConnection). Its texts are Portuguese only: no translator.
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TCF_Global_FormXE : public TForm {
  KORVA_CLASS(TCF_Global_FormXE)
 public:
  explicit TCF_Global_FormXE(TComponent* AOwner);

  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TToolButton* Template_Separator1;
  TPanel* Panel_Separator_1;

  // Enter moves to the next control, memos included; a data grid moves to its next column.
  void FormKeyPress(TObject* Sender, char32_t& Key);

  // Each named field gets Flags as its update flags and is no longer required: with an
  // empty set, joined and computed columns stay out of the generated statements.
  static void SetFlagField(TDataSet* DataSet, const std::vector<std::string>& Field, TProviderFlags Flags);
  // The named fields become update, where and key columns; every other field stops being
  // a where column and keeps its other flags.
  static void SetFlagKey(TDataSet* DataSet, const std::vector<std::string>& Keys);
};

// The suite's filter component is not part of this system: nothing binds "Localizar" and
// "Limpar Filtro", and the windows keep them hidden.
bool LocalizaFiltroXE(TComponent* janela);
