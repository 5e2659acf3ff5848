/*
 * Edits one bank observation: the bank's code, its name and the text. The window holds no data of
 * its own; Liga ties its controls to the list's data source, and what is edited is that list's
 * current row. A bank code can be typed or picked in a search, opened by the button or by F3. Both
 * ways end in DBEdit16Exit, which looks up the bank's name and puts it in the row.
 */
#include "export_orders/U_OrdemVendaExportacaoObservacaoBancoDetalhe.h"

#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"

TF_OrdemVendaExportacaoObservacaoBancoDetalhe* F_OrdemVendaExportacaoObservacaoBancoDetalhe = nullptr;

namespace {

// 114 is 0x72, the Windows virtual key code of F3.
constexpr uint16_t kF3 = 114;

}  // namespace

TF_OrdemVendaExportacaoObservacaoBancoDetalhe::TF_OrdemVendaExportacaoObservacaoBancoDetalhe(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoObservacaoBancoDetalhe");
  SetCaption("Detalhes Observação Banco Exportação");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  Label1 = NewControl<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Banco");
  DBEdit16 = NewControl<TDBEdit>(this, Panel1, "DBEdit16");
  DBEdit16->SetDataField("CODIGO_BANCO");
  DBEdit16->TabStop = true;
  DBEdit16->OnExit = [this](TObject* s) { DBEdit16Exit(s); };
  DBEdit16->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit16KeyDown(s, k, sh); };
  b_banco = NewControl<TSpeedButton>(this, Panel1, "b_banco");
  b_banco->OnClick = [this](TObject* s) { b_bancoClick(s); };
  DBText1 = NewControl<TDBText>(this, Panel1, "DBText1");
  DBText1->DataField = "NOME_BANCO";
  Label2 = NewControl<TLabel>(this, Panel1, "Label2");
  Label2->SetCaption("Observação");
  DBMemo1 = NewControl<TDBMemo>(this, Panel1, "DBMemo1");
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->ScrollBars = ssVertical;
  DBMemo1->TabStop = true;
  SetActiveControl(DBEdit16);
}

void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::Liga(TDataSource* Lista) {
  DBEdit16->SetDataSource(Lista);
  DBText1->SetDataSource(Lista);
  DBMemo1->SetDataSource(Lista);
}

// Finds the row through DBEdit16's data source, so there is no second pointer to keep in step with
// Liga. It throws if Liga has not run or the source has no dataset, which spares the callers a
// null check.
TDataSet* TF_OrdemVendaExportacaoObservacaoBancoDetalhe::Linha() const {
  TDataSource* ds = DBEdit16->DataSource();
  if (ds == nullptr || ds->DataSet() == nullptr) throw Exception("A lista de observações não está aberta.");
  return ds->DataSet();
}

void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::b_bancoClick(TObject* Sender) {
  if (DBEdit16->CanFocus()) DBEdit16->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 8213*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco ", 1, 2, 3,
      pgWordSearch, "");
  // Null means that no bank was picked; the row keeps its code and name.
  if (v.IsNull()) return;
  Linha()->FieldByName("CODIGO_BANCO")->SetValue(v);
  // Setting the field from code does not fire the edit's exit event, so the handler is called
  // directly to bring the name in line with the new code.
  DBEdit16Exit(Sender);
}

// The code is bound: whatever was typed never becomes part of the statement.
void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::DBEdit16Exit(TObject*) {
  TDataSet* linha = Linha();
  const Variant nome =
      BuscaValor("korva_fin.banco", "nome", "codigo_banco", "", linha->FieldByName("CODIGO_BANCO")->Value());
  // Leaving the field while merely browsing must not write: setting a field outside insert or edit
  // state raises an error.
  if (linha->State() != dsInsert && linha->State() != dsEdit) return;
  // NOME_BANCO comes from the list's join and does not follow the code by itself. A code with no
  // bank gives a null name, which blanks the name of the bank chosen before.
  linha->FieldByName("NOME_BANCO")->SetValue(nome.IsNull() ? Variant::Null() : Variant(nome.AsString()));
}

void TF_OrdemVendaExportacaoObservacaoBancoDetalhe::DBEdit16KeyDown(TObject* Sender, uint16_t& Key,
                                                                    TShiftState) {
  if (Key == kF3) b_bancoClick(Sender);
}
