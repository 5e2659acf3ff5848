/*
 * Holds what the first family's windows share: sorting a query by rewriting the end of its text,
 * reading the user's refusals, the message-box texts, and the white toolbar frame. OrdenaConsulta
 * closes the query, has OrdenaTextoConsulta edit its lines and opens it again, so the two marker
 * lines are the only state kept between sorts.
 */
#include "framework/C_Global_Form5.h"

#include <memory>

#include "platform/ui/dialogs.h"

void OrdenaTextoConsulta(TStringList& sql, const std::string& orderBy, bool whereAnywhere) {
  const bool tinhaWhere = Pos(kClausulaWhere, sql.Text()) > 0;
  int ultimo = sql.Count() - 1;
  while (ultimo > 0 && Pos(kClausulaOrderBy, sql[ultimo]) == 0) --ultimo;
  const bool achou = ultimo > 0;
  if (achou) {
    while (sql.Count() > ultimo) sql.Delete(sql.Count() - 1);
  }
  // After a first run the ORDER BY marker sits at index 1 or later, so the next run finds it and
  // adds no second WHERE marker.
  if (whereAnywhere ? !tinhaWhere : !achou) sql.Add(kClausulaWhere);
  sql.Add(kClausulaOrderBy);
  sql.Add("ORDER BY " + orderBy);
}

void OrdenaConsulta(TDataSet* dataSet, const std::string& orderBy, bool whereAnywhere) {
  auto* q = dynamic_cast<TQuery*>(dataSet);
  if (q == nullptr) return;
  const TCursor antes = Screen->Cursor;
  Screen->Cursor = crHourGlass;
  try {
    q->Close();
    OrdenaTextoConsulta(*q->SQL(), orderBy, whereAnywhere);
    q->Open();
  } catch (...) {
    // The old cursor is put back on this path too; the error then goes on to the caller, with the
    // query's text already changed if Open failed.
    Screen->Cursor = antes;
    throw;
  }
  Screen->Cursor = antes;
}

TDireitosUsuario LeDireitosUsuario() {
  // The query has no owner, so the unique_ptr is what frees it, also when Open throws.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->Add(kConsultaDireitos);
  q->Open();
  TDireitosUsuario d;
  // Only exactly 1 forbids; another number leaves the action allowed.
  d.NO_Insert = q->FieldByName("NO_INSERT")->AsFloat() == 1;
  d.NO_Update = q->FieldByName("NO_UPDATE")->AsFloat() == 1;
  d.NO_Delete = q->FieldByName("NO_DELETE")->AsFloat() == 1;
  q->Close();
  return d;
}

void AdicionaTextosCaixas(TsiLang* translator) {
  // An empty text keeps the Portuguese one.
  translator->AddButtonCaption(mbYes, {"&Sim", "&Si", "&Yes"});
  translator->AddButtonCaption(mbNo, {"&Não", "&No", "&No"});
  translator->AddButtonCaption(mbCancel, {"Cancela", "Cancela", "Cancel"});
  translator->AddDialogTitle(mtConfirmation, {"Confirmação", "", "Confirm"});
  translator->AddDialogTitle(mtError, {"Erro", "Error", "Error"});
  translator->AddDialogTitle(mtInformation, {"Informação", "Informacíon", "Information"});
  translator->AddDialogTitle(mtWarning, {"Advertência", "", "Warning"});
}

TSpeedButton* NovoBotaoBarra(TComponent* owner, TWinControl* parent, const std::string& name,
                             const std::string& caption, const std::string& hint, TNotifyEvent onClick) {
  auto* b = NewControl<TSpeedButton>(owner, parent, name);
  b->SetCaption(caption);
  b->Hint = hint;
  b->ShowHint = true;
  b->Flat = true;
  b->OnClick = std::move(onClick);
  return b;
}

namespace {
// A white, borderless panel of the tool bar area.
TPanel* NovoPainelBranco(TComponent* owner, TWinControl* parent, const std::string& name, TAlign align,
                         int height) {
  auto* p = NewControl<TPanel>(owner, parent, name);
  p->Align = align;
  p->Color = clWhite;
  p->BevelOuter = bvNone;
  p->Height = height;
  return p;
}
}  // namespace

TF_Global_Form5::TF_Global_Form5(TComponent* AOwner) : TForm(AOwner) {
  BorderStyle = bsSingle;
  Position = poScreenCenter;
  SetCaption("<Inserir um Título>");

  Panel_ToolBar = NovoPainelBranco(this, this, "Panel_ToolBar", alTop, 33);

  Bevel_Panel = NewControl<TBevel>(this, Panel_ToolBar, "Bevel_Panel");
  Bevel_Panel->Align = alBottom;
  Bevel_Panel->Shape = TBevel::bsBottomLine;
  Bevel_Panel->Height = 2;

  Panel_TopToolBar = NovoPainelBranco(this, Panel_ToolBar, "Panel_TopToolBar", alTop, 2);

  ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1");
  ToolBar1->Align = alClient;
  ToolBar1->Color = clWhite;
  ToolBar1->ButtonWidth = 70;
  ToolBar1->ButtonHeight = 26;
  ToolBar1->ShowCaptions = true;

  Panel_Separator_1 = NewControl<TPanel>(this, ToolBar1, "Panel_Separator_1");
  Panel_Separator_1->Color = clWhite;
  Panel_Separator_1->BevelOuter = bvNone;
  Panel_Separator_1->Width = 4;
}
