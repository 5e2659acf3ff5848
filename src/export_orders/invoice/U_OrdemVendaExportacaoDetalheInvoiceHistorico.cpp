/*
 * Drives a small window over one history row. The constructor builds the controls from the tables
 * below, LigaHistorico then gives them their data source, and SomenteLeitura turns the window into
 * a viewer. The situation code can be typed or chosen in a search; both ways end in
 * dbSituacaoExit, which fetches the matching description into the same row.
 */
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceHistorico.h"

#include <initializer_list>

#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

using W = TF_OrdemVendaExportacaoDetalheInvoiceHistorico;
using namespace leiaute;

// Bound controls edit the history row of the invoice window's list.
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::lbData>, "lbData", "Panel1", "Data"},
    {em<&W::edtData>, "edtData", "Panel1", "", "DATA"},
    {em<&W::lbDescricao>, "lbDescricao", "Panel1", "Descrição"},
    {.membro = em<&W::DBMemo1>, .nome = "DBMemo1", .pai = "Panel1", .campo = "DESCRICAO", .maximo = 256},
    {em<&W::lbSituacao>, "lbSituacao", "Panel1", "Situação"},
    {em<&W::dbSituacao>, "dbSituacao", "Panel1", "", "ID_SITUACAO_INVOICE"},
    {em<&W::btnSituacao>, "btnSituacao", "Panel1", "", "", "Situação"},
    {em<&W::DBText1>, "DBText1", "Panel1", "", "DESCRICAO_SITUACAO"},
};

const Evento<W> kEventos[] = {
    {"dbSituacao", Saida<&W::dbSituacaoExit>},
    {"dbSituacao", TeclaBaixa<&W::dbSituacaoKeyDown>},
    {"btnSituacao", Clique<&W::btnSituacaoClick>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheInvoiceHistorico::TF_OrdemVendaExportacaoDetalheInvoiceHistorico(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoiceHistorico");
  SetCaption("Histórico");
  // The tables name the fields but no source, hence fonte_posterior: the bound controls have no
  // rows until LigaHistorico runs.
  Monta(this, {.controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  SetActiveControl(edtData);
}

// These four are the controls that kControles ties to a field. A new bound control has to be added
// here too, or it stays without a source.
void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::LigaHistorico(TDataSource* Historico) {
  edtData->DataBinding.SetDataSource(Historico);
  DBMemo1->SetDataSource(Historico);
  dbSituacao->SetDataSource(Historico);
  DBText1->SetDataSource(Historico);
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::SomenteLeitura() {
  for (TControl* c :
       std::initializer_list<TControl*>{edtData, dbSituacao, btnSituacao, DBMemo1, B_Novo, B_Grava})
    c->SetEnabled(false);
  for (TPopupMenu* menu : {PopupMenu1, PopupMenu2})
    for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(false);
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::btnSituacaoClick(TObject*) {
  if (dbSituacao->CanFocus()) dbSituacao->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #8120*/ s.id_situacao_invoice \"Código\", s.descricao \"Descrição\" FROM "
      "korva_ven.situacao_invoice s ",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  MainTable->FieldByName("ID_SITUACAO_INVOICE")->SetValue(v);
  // Called by hand so that the description follows at once, without waiting for the focus to leave
  // the edit.
  dbSituacaoExit(btnSituacao);
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::dbSituacaoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 obeys the button's state, so it does nothing after SomenteLeitura has disabled the button.
  if (Key == VK_F3 && btnSituacao->Visible() && btnSituacao->Enabled()) btnSituacao->Click();
}

void TF_OrdemVendaExportacaoDetalheInvoiceHistorico::dbSituacaoExit(TObject*) {
  // Fields can be assigned only in edit or insert state, so tabbing through a row being viewed
  // ends here.
  if (MainTable == nullptr || (MainTable->State() != dsEdit && MainTable->State() != dsInsert)) return;
  // The code is bound, never written into the condition.
  const Variant d = BuscaValor("KORVA_VEN.SITUACAO_INVOICE", "DESCRICAO", "ID_SITUACAO_INVOICE", "",
                               MainTable->FieldByName("ID_SITUACAO_INVOICE")->Value());
  // An unknown code empties the text, so the previous description does not stay beside it.
  MainTable->FieldByName("DESCRICAO_SITUACAO")->SetValue(d.IsNull() ? Variant("") : d);
}
