/*
 * Builds the toolbar frame of the second family and offers two static helpers that set the update
 * flags of a dataset's fields. These flags decide which columns enter the generated update
 * statements and which ones identify the record. The helpers keep no state of their own; their
 * effect stays on the fields of the dataset passed in.
 */
#include "framework/C_Global_FormXE.h"

#include <algorithm>

#include "framework/C_Global_Form5.h"
#include "platform/core/sysutils.h"

namespace {

TPanel* PainelBranco(TComponent* owner, TWinControl* parent, const std::string& name, TAlign align,
                     int height) {
  auto* p = NewControl<TPanel>(owner, parent, name);
  p->Align = align;
  p->Color = clWhite;
  p->BevelOuter = bvNone;
  p->Height = height;
  return p;
}

// SameText ignores case, so a key given as "codigo" matches a field named "CODIGO".
bool Contem(const std::vector<std::string>& nomes, const std::string& nome) {
  return std::any_of(nomes.begin(), nomes.end(), [&](const std::string& n) { return SameText(n, nome); });
}

}  // namespace

bool LocalizaFiltroXE(TComponent*) {
  return false;
}

TCF_Global_FormXE::TCF_Global_FormXE(TComponent* AOwner) : TForm(AOwner) {
  BorderStyle = bsSingle;
  Position = poScreenCenter;
  KeyPreview = true;
  SetCaption("<Inserir um Título>");

  Panel_ToolBar = PainelBranco(this, this, "Panel_ToolBar", alTop, 33);
  Bevel_Panel = NewControl<TBevel>(this, Panel_ToolBar, "Bevel_Panel");
  Bevel_Panel->Align = alBottom;
  Bevel_Panel->Shape = TBevel::bsBottomLine;
  Bevel_Panel->Height = 2;
  Panel_TopToolBar = PainelBranco(this, Panel_ToolBar, "Panel_TopToolBar", alTop, 2);

  ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1");
  ToolBar1->Align = alClient;
  ToolBar1->Color = clWhite;
  ToolBar1->ButtonWidth = 70;
  ToolBar1->ButtonHeight = 26;
  ToolBar1->ShowCaptions = true;
  Template_Separator1 = NewControl<TToolButton>(this, ToolBar1, "Template_Separator1");
  Template_Separator1->Style = tbsSeparator;

  Panel_Separator_1 = NewControl<TPanel>(this, ToolBar1, "Panel_Separator_1");
  Panel_Separator_1->Color = clWhite;
  Panel_Separator_1->BevelOuter = bvNone;
  Panel_Separator_1->Width = 4;

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
}

void TCF_Global_FormXE::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 13) EnterKeyNavigation(Key, false);
}

void TCF_Global_FormXE::SetFlagField(TDataSet* DataSet, const std::vector<std::string>& Field,
                                     TProviderFlags Flags) {
  for (const std::string& nome : Field) {
    TField* f = DataSet->FieldByName(nome);
    // This replaces the whole flag set instead of adding to it, so a key column named here after
    // SetFlagKey would lose its key flags. Call SetFlagKey last when a field is in both lists.
    f->SetProviderFlags(Flags);
    f->SetRequired(false);
  }
}

void TCF_Global_FormXE::SetFlagKey(TDataSet* DataSet, const std::vector<std::string>& Keys) {
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()->Fields(i);
    if (Contem(Keys, f->FieldName()))
      f->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    else
      f->SetProviderFlags(f->ProviderFlags() & ~static_cast<TProviderFlags>(pfInWhere));
  }
}
