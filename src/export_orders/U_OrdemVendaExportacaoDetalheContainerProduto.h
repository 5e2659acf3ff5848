#pragma once
// The container item window: edits the current row of the container window's item list.
// Created and owned by the container window. Here it holds what the container window sets
// before a change; the item's own fields come with the item rules.
#include "framework/C_DetailGrid5.h"

class TF_OrdemVendaExportacaoDetalheContainerProduto : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheContainerProduto)
 public:
  explicit TF_OrdemVendaExportacaoDetalheContainerProduto(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* lbDescricaoCliente;
  TDBEdit* DBEdit2;  // DESCRICAO_CLIENTE, the description at the customer
  // UTILIZA_INTEGRACAO_DARA of the export parameters, set by the container window.
  int Parametro_DARA = 0;

  // Binds the item controls to the container window's item rows.
  void LigaItem(TDataSource* Item);
};
extern TF_OrdemVendaExportacaoDetalheContainerProduto* F_OrdemVendaExportacaoDetalheContainerProduto;
