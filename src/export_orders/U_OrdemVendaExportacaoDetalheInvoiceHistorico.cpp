/*
 * Edits one history entry of an invoice: date, free text and a situation code with its
 * description. The constructor ties the controls to column names and LigaHistorico supplies the
 * rows. The code can be typed or picked by the button or F3, and each way goes through
 * dbSituacaoExit, which looks up the description and writes it to MainTable for DBText1 to show.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheInvoiceHistorico.h"

#include <initializer_list>

#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"

TF_OrdemVendaExportacaoDetalheInvoiceHistorico::TF_OrdemVendaExportacaoDetalheInvoiceHistorico(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoiceHistorico");
  SetCaption("Histórico");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  lbData = NewControl<TLabel>(this, Panel1, "lbData");
  lbData->SetCaption("Data");
  edtData = NewControl<TcxDBDateEdit>(this, Panel1, "edtData");
  edtData->DataBinding.SetDataField("DATA");
  edtData->TabStop = true;
  lbDescricao = NewControl<TLabel>(this, Panel1, "lbDescricao");
  lbDescricao->SetCaption("Descrição");
  DBMemo1 = NewControl<TDBMemo>(this, Panel1, "DBMemo1");
  DBMemo1->SetDataField("DESCRICAO");
  // The memo accepts at most 256 characters, so longer text is stopped while typing.
  DBMemo1->MaxLength = 256;
  DBMemo1->TabStop = true;
  lbSituacao = NewControl<TLabel>(this, Panel1, "lbSituacao");
  lbSituacao->SetCaption("Situação");
  dbSituacao = NewControl<TDBEdit>(this, Panel1, "dbSituacao");
  dbSituacao->SetDataField("ID_SITUACAO_INVOICE");
  dbSituacao->TabStop = true;
  dbSituacao->OnExit = [this](TObject* s) { dbSituacaoExit(s); };
  dbSituacao->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { dbSituacaoKeyDown(s, k, sh); };
  btnSituacao = NewControl<TSpeedButton>(this, Panel1, "btnSituacao");
  btnSituacao->Hint = "Situação";
  btnSituacao->OnClick = [this](TObject* s) { btnSituacaoClick(s); };
  DBText1 = NewControl<TDBText>(this, Panel1, "DBText1");
  DBText1->DataField = "DESCRICAO_SITUACAO";
  SetActiveControl(edtData);
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::LigaHistorico(TDataSource* Historico) {
  edtData->DataBinding.SetDataSource(Historico);
  DBMemo1->SetDataSource(Historico);
  dbSituacao->SetDataSource(Historico);
  DBText1->SetDataSource(Historico);
}

// Disables the inputs and the new and save buttons, then the entries of both popup menus, which
// would otherwise still offer the same actions.
void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::SomenteLeitura() {
  for (TControl* c :
       std::initializer_list<TControl*>{edtData, dbSituacao, btnSituacao, DBMemo1, B_Novo, B_Grava})
    c->SetEnabled(false);
  // Goes through the items directly under each menu by index, so entries added to the menus later
  // are disabled as well; items nested in submenus are not visited.
  for (TPopupMenu* menu : {PopupMenu1, PopupMenu2})
    for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(false);
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::btnSituacaoClick(TObject*) {
  if (dbSituacao->CanFocus()) dbSituacao->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #8120*/ s.id_situacao_invoice \"Código\", s.descricao \"Descrição\" FROM "
      "korva_ven.situacao_invoice s ",
      1, 2, 3, pgWordSearch, "");
  // Nothing chosen: the current code and description stay as they are.
  if (v.IsNull()) return;
  MainTable->FieldByName("ID_SITUACAO_INVOICE")->SetValue(v);
  // A value set from code triggers no exit event, so the description is refreshed by calling the
  // handler directly.
  dbSituacaoExit(btnSituacao);
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::dbSituacaoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 acts as the button and obeys its state: once SomenteLeitura has disabled the button, the
  // key opens nothing.
  if (Key == VK_F3 && btnSituacao->Visible() && btnSituacao->Enabled()) btnSituacao->Click();
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::dbSituacaoExit(TObject*) {
  // The description may be written only while the row is being edited or inserted; the handler
  // also tolerates a window that has no table yet.
  if (MainTable == nullptr || (MainTable->State() != dsEdit && MainTable->State() != dsInsert)) return;
  // The code is bound, never written into the condition.
  const Variant d = BuscaValor("KORVA_VEN.SITUACAO_INVOICE", "DESCRICAO", "ID_SITUACAO_INVOICE", "",
                               MainTable->FieldByName("ID_SITUACAO_INVOICE")->Value());
  // An unknown code gives an empty text, so the description of the code entered before does not
  // remain beside the new one.
  MainTable->FieldByName("DESCRICAO_SITUACAO")->SetValue(d.IsNull() ? Variant("") : d);
}
