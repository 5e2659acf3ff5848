#include "export_orders/U_OrdemVendaExportacaoDetalheContainerProduto.h"

TF_OrdemVendaExportacaoDetalheContainerProduto* F_OrdemVendaExportacaoDetalheContainerProduto = nullptr;

TF_OrdemVendaExportacaoDetalheContainerProduto::TF_OrdemVendaExportacaoDetalheContainerProduto(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContainerProduto");
  SetCaption("Item do Container");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  lbDescricaoCliente = NewControl<TLabel>(this, Panel1, "lbDescricaoCliente");
  lbDescricaoCliente->SetCaption("Descrição Cliente");
  DBEdit2 = NewControl<TDBEdit>(this, Panel1, "DBEdit2");
  DBEdit2->SetDataField("DESCRICAO_CLIENTE");
  DBEdit2->TabStop = true;
  SetActiveControl(DBEdit2);
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::LigaItem(TDataSource* Item) {
  if (DBEdit2->DataSource() != Item) DBEdit2->SetDataSource(Item);
}
