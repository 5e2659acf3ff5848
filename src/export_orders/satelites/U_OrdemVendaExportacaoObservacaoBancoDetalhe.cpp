/*
 * Edits one bank observation directly in the list window's current row: the bank code, the name
 * found for it, and the text. The code may be typed or picked with the button or F3, and both ways
 * end in DBEdit16Exit, which looks up the name. Liga must be called before any of these handlers
 * run, since they reach the row through the bound edit.
 */
#include "export_orders/satelites/U_OrdemVendaExportacaoObservacaoBancoDetalhe.h"

#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"

TF_OrdemVendaExportacaoObservacaoBancoDetalhe* F_OrdemVendaExportacaoObservacaoBancoDetalhe = nullptr;

namespace {

// Virtual-key code of the F3 key, compared with Key in DBEdit16KeyDown.
constexpr uint16_t kF3 = 114;

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoObservacaoBancoDetalhe;
using namespace leiaute;

// Bound to the list window's rows (Liga).
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::Label1>, "Label1", "Panel1", "Banco"},
    {em<&W::DBEdit16>, "DBEdit16", "Panel1", "", "CODIGO_BANCO"},
    {em<&W::b_banco>, "b_banco", "Panel1"},
    {em<&W::DBText1>, "DBText1", "Panel1", "", "NOME_BANCO"},
    {em<&W::Label2>, "Label2", "Panel1", "Observação"},
    {em<&W::DBMemo1>, "DBMemo1", "Panel1", "", "OBSERVACAO", "", kRolagem},
};

const Evento<W> kEventos[] = {
    {"DBEdit16", Saida<&W::DBEdit16Exit>},
    {"DBEdit16", TeclaBaixa<&W::DBEdit16KeyDown>},
    {"b_banco", Clique<&W::b_bancoClick>},
};

}  // namespace

TF_OrdemVendaExportacaoObservacaoBancoDetalhe::TF_OrdemVendaExportacaoObservacaoBancoDetalhe(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoObservacaoBancoDetalhe");
  SetCaption("Detalhes Observação Banco Exportação");
  leiaute::Monta(this, {.controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  SetActiveControl(DBEdit16);
}

// Supplies the data source that the constructor leaves open; the controls already know their
// columns.
void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::Liga(TDataSource* Lista) {
  leiaute::LigaFonte(this, Lista);
}

// Follows DBEdit16's binding, so there is no second pointer to the list to keep in step. It throws
// when no source or dataset is bound, and callers can use the result without a null test.
TDataSet* TF_OrdemVendaExportacaoObservacaoBancoDetalhe::Linha() const {
  TDataSource* ds = DBEdit16->DataSource();
  if (ds == nullptr || ds->DataSet() == nullptr) throw Exception("A lista de observações não está aberta.");
  return ds->DataSet();
}

void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::b_bancoClick(TObject* Sender) {
  // SetFocus raises an error on a control that cannot take the focus, hence the test.
  if (DBEdit16->CanFocus()) DBEdit16->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 8213*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco ", 1, 2, 3,
      pgWordSearch, "");
  if (v.IsNull()) return;
  // Nothing here starts an edit, so the row must already be in insert or edit when a bank is
  // picked.
  Linha()->FieldByName("CODIGO_BANCO")->SetValue(v);
  // Setting the field in code does not fire the edit's exit event, so the name is looked up by
  // calling the handler directly.
  DBEdit16Exit(Sender);
}

// The code is bound: whatever was typed never becomes part of the statement.
void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::DBEdit16Exit(TObject*) {
  TDataSet* linha = Linha();
  const Variant nome =
      BuscaValor("korva_fin.banco", "nome", "codigo_banco", "", linha->FieldByName("CODIGO_BANCO")->Value());
  // A row that is only being browsed cannot be written, so its name stays as the list read it.
  if (linha->State() != dsInsert && linha->State() != dsEdit) return;
  // A code with no bank clears the name instead of leaving the previous bank's; the code itself is
  // not refused here.
  linha->FieldByName("NOME_BANCO")->SetValue(nome.IsNull() ? Variant::Null() : Variant(nome.AsString()));
}

void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::DBEdit16KeyDown(TObject* Sender, uint16_t& Key,
                                                                    TShiftState) {
  if (Key == kF3) b_bancoClick(Sender);
}
