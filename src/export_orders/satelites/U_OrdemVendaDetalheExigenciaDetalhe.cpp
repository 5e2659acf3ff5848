/*
 * Builds the record window for one requirement text, with the code shown as plain text and the
 * text itself in a memo. The controls are laid out without a data source, and Liga attaches them
 * to the list's source afterwards, so edits go into the list's current row.
 */
#include "export_orders/satelites/U_OrdemVendaDetalheExigenciaDetalhe.h"

#include "framework/U_MontaJanela.h"

TF_OrdemVendaDetalheExigenciaDetalhe* F_OrdemVendaDetalheExigenciaDetalhe = nullptr;

namespace {

using W = TF_OrdemVendaDetalheExigenciaDetalhe;
using namespace leiaute;

// Bound to the requirements list's rows (Liga).
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::Label1>, "Label1", "Panel1", "Código"},
    {em<&W::DBText1>, "DBText1", "Panel1", "", "ID_ORDEM_VENDA_EXIGENCIA"},
    {em<&W::Label2>, "Label2", "Panel1", "Observação"},
    {em<&W::DBMemo1>, "DBMemo1", "Panel1", "", "OBSERVACAO", "", kRolagem},
};

}  // namespace

TF_OrdemVendaDetalheExigenciaDetalhe::TF_OrdemVendaDetalheExigenciaDetalhe(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaDetalheExigenciaDetalhe");
  SetCaption("Detalhes Exigência Ordem de Venda");
  leiaute::Monta(this, {.controles = kControles, .fonte_posterior = true});
  // Needs the memo that Monta creates; the code is display only, so typing starts in the text.
  SetActiveControl(DBMemo1);
}

void TF_OrdemVendaDetalheExigenciaDetalhe::Liga(TDataSource* Lista) {
  leiaute::LigaFonte(this, Lista);
}
