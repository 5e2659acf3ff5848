/*
 * Shows the key and edits the text of one requirement. The controls get only their field names
 * here and have no data until Liga joins them to the list's data source, whose current row they
 * then follow.
 */
#include "export_orders/U_OrdemVendaDetalheExigenciaDetalhe.h"

TF_OrdemVendaDetalheExigenciaDetalhe* F_OrdemVendaDetalheExigenciaDetalhe = nullptr;

TF_OrdemVendaDetalheExigenciaDetalhe::TF_OrdemVendaDetalheExigenciaDetalhe(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaDetalheExigenciaDetalhe");
  SetCaption("Detalhes Exigência Ordem de Venda");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  Label1 = NewControl<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Código");
  DBText1 = NewControl<TDBText>(this, Panel1, "DBText1");
  DBText1->DataField = "ID_ORDEM_VENDA_EXIGENCIA";
  Label2 = NewControl<TLabel>(this, Panel1, "Label2");
  Label2->SetCaption("Observação");
  DBMemo1 = NewControl<TDBMemo>(this, Panel1, "DBMemo1");
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->ScrollBars = ssVertical;
  DBMemo1->TabStop = true;
  SetActiveControl(DBMemo1);
}

// Call it after construction; both controls must share one source, or code and text could belong
// to different rows.
void TF_OrdemVendaDetalheExigenciaDetalhe::Liga(TDataSource* Lista) {
  DBText1->SetDataSource(Lista);
  DBMemo1->SetDataSource(Lista);
}
