#pragma once
// The container window's tab "Produtos": the grid of the container's items (the window's
// item list Q_ContainerProduto, whose rules live with the window) and the buttons that open
// the item window on them.
#include "export_orders/container/ContainerAbas.h"
#include "platform/data/bde.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

struct TAbaProdutos {
  explicit TAbaProdutos(ContainerJanela& janela) : janela(janela) {}
  ContainerJanela& janela;

  TQuery* Q_DescricaoLocal = nullptr;  // the list of "Expedir"
  TDataSource* DS_DescricaoLocal = nullptr;
  TSpeedButton* b_adiciona = nullptr;  // "Inclui Item"
  TSpeedButton* b_altera = nullptr;    // "Altera Item"
  TSpeedButton* b_exclui = nullptr;    // "Exclui Item"
  TcxGrid* cxGrid1 = nullptr;
  TcxGridLevel* cxGrid1Level1 = nullptr;
  TcxGridDBBandedTableView* DBTVContainerProdutoDetalhe = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheCODIGO_EMPRESA = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE = nullptr;  // "Seq."
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheCODIGO_PRODUTO = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheDESCRICAO_PRODUTO = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheDESCRICAO_TIPO_UNIDADE = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheQUANTIDADE = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheID_CONTAINER = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheLOCAL_EXPEDICAO = nullptr;  // "Expedir"
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheQUANTIDADE_EXPEDIDO = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalhePESO_EXPEDIDO = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalhePESO_BRUTO_EXPEDIDO = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_TOTAL_FOB = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_FRETE = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_TOTAL = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_DESCONTO_TRANSFERENCIA = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheVALOR_TOTAL_TRANSFERENCIA = nullptr;
  TcxGridDBBandedColumn* DBTVContainerProdutoDetalheCRITERIOS = nullptr;

  // The tab's rows, on the window's page TabSheet1.
  void Monta();
  // The FOB columns with the FOB basis, the sequence with transfer type "F".
  void MostraColunasParametros(bool fob, bool sequencia);
  // The stuffing type (0 local, 1 warehouse, 2 both, -1 none) shows the quantity and "Expedir".
  void MostraColunasEstufagem(int escolha);
  // "Expedir" shows only for a container stuffed in both places; its list read again.
  void AbreLocais();
  // The band widths are the sums of their visible columns.
  void AjustaLarguraBandas();
  // The items of a container with a note are not added nor deleted; one with a sales order
  // is not touched at all.
  void HabilitaBotoes();
  void b_adicionaClick(TObject* Sender);
  void b_alteraClick(TObject* Sender);
  void b_excluiClick(TObject* Sender);
  void DBTVContainerProdutoDetalheDblClick(TObject* Sender);
};
