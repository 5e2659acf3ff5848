#pragma once
// The container editor: edits the current row of the order window's container query. Here
// it holds the controls whose enabling the order window's integration rule sets; the rest
// of the window comes with its own change.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemVendaExportacaoDetalheContainer : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheContainer)
 public:
  explicit TF_OrdemVendaExportacaoDetalheContainer(TComponent* AOwner);

  TPanel* Panel1;
  TDBEdit* DBEdit1;  // container number
  TSpeedButton* b_adiciona;
  TSpeedButton* b_exclui;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;   // "Produtos"
  TTabSheet* TabSheet2;   // "Observação Expedição"
  TTabSheet* TabSheet3;   // "Certificados"
  TTabSheet* TabSheet4;   // "Exportação Indireta"
  TTabSheet* tabShiping;  // "Shipping Marks"
  // The items view; here only the "Quantidade" column the order window shows or hides.
  TcxGridDBTableView* DBTVContainerProdutoDetalhe;
  TcxGridDBColumn* DBTVContainerProdutoDetalheQUANTIDADE;

  // Binds the edits to the container rows' data source.
  void LigaContainer(TDataSource* Container);
};
extern TF_OrdemVendaExportacaoDetalheContainer* F_OrdemVendaExportacaoDetalheContainer;
