#pragma once
// The direct purchase order's "Itens Comprados" tab: the grid of the order's items (the
// window's Q_ItemCompra), their totals and the buttons that open the item window.
#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"
#include "platform/ui/cxgrid.h"

struct OrdemCompraDiretaItens {
  explicit OrdemCompraDiretaItens(OrdemCompraDiretaJanela& janela) : janela(janela) {}
  // Builds the tab's rows on the window's page tabItensComprados.
  void Monta();
  // A closed order's items are not added nor deleted.
  void Habilita(bool pode);

  TcxGrid* cxGridItem = nullptr;
  TcxGridDBTableView* cxGridItemDBTV = nullptr;
  TSpeedButton* B_Adiciona = nullptr;
  TSpeedButton* B_Altera = nullptr;
  TSpeedButton* B_Exclui = nullptr;
  TDBText* txtSubTotal = nullptr;
  TDBText* txtValorFrete = nullptr;
  TDBText* txtDesconto = nullptr;
  TDBText* txtAcrescimo = nullptr;
  TDBText* txtIPI = nullptr;
  TDBText* txtST = nullptr;
  TDBText* txtTotalCompra = nullptr;

  void B_AdicionaClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);

 private:
  // 0 new item, 1 change the current one, 2 delete it.
  void OperacaoItem(TSpeedButton* Botao, int Operacao);
  OrdemCompraDiretaJanela& janela;
};
