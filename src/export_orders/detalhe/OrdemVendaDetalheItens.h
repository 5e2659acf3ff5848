#pragma once
// The tab "Produtos": the order's items typed in the grid or edited in the item window,
// their checks before they are written, and the writing of each item once it is posted.
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaItens {
  explicit OrdemVendaItens(OrdemVendaJanela& janela) : janela(janela) {}
  // The tab's controls, the items query and their handlers on the window's page TabProdutos.
  void Monta();

  TSpeedButton* btnCopiar = nullptr;
  TcxGrid* cxGrid3 = nullptr;  // items
  TcxGridDBTableView* DTVProduto = nullptr;
  TcxGridDBColumn* DTVProdutoVALOR_UNITARIO_FOB = nullptr;
  TcxGridDBColumn* DTVProdutoVALOR_FRETE = nullptr;
  TcxGridDBColumn* DTVProdutoVALOR_UNITARIO = nullptr;
  TcxGridDBColumn* DTVProdutoCODIGO_PRODUTO = nullptr;
  TcxGridDBColumn* DTVProdutoDESC_PRODUTO = nullptr;
  TcxGridDBColumn* DTVProdutoTIPO_UNIDADE = nullptr;
  TcxGridDBColumn* DTVProdutoQUANTIDADE = nullptr;
  TcxGridDBColumn* DTVProdutoVALOR_TOTAL = nullptr;
  TSpeedButton* b_AdicionaProduto = nullptr;  // "Inclui Item"
  TSpeedButton* SpeedButton8 = nullptr;       // "Altera Item"
  TSpeedButton* b_ExcluiProduto = nullptr;    // "Exclui Item"
  TPopupMenu* PopupMenu4 = nullptr;
  TMenuItem* Adiciona3 = nullptr;
  TMenuItem* Modifica3 = nullptr;
  TMenuItem* Exclui3 = nullptr;
  TDBMemo* dbmObservacao = nullptr;            // order's OBSERVACAO
  TDBEdit* dbeTextoEtiquetaInterna = nullptr;  // order's TEXTO_ETIQUETA_INTERNA
  TLabel* lblAdiantamento = nullptr;           // "Adiantamento"
  TDBText* dbtTotalAdiantamento = nullptr;     // TOTAL_ADIANTAMENTO of the item rows
  TQuery* Q_Produto = nullptr;
  TUpdateSQL* Upd_Produto = nullptr;
  TDataSource* DS_Produto = nullptr;
  TQuery* Q_LookupProduto = nullptr;  // the unit-type choices of the item grid
  TDataSource* DS_LookupProduto = nullptr;
  void btnCopiarClick(TObject* Sender);
  // The current item's sale price (on a FOB basis) and total, while it is edited; unrounded.
  void CalculaTotalProdutoOrdem();
  // False (after its warning, the item's changes cancelled) when an existing item's new
  // quantity is below what production already made for it.
  bool ValidaQuantidadeProduzida();
  // The item list locked while the order carries a proforma, unlocked otherwise.
  void AjustaItensProforma();
  // Stores the label file of the current item (the item statements do not write it).
  void GravaArquivoEtiqueta(const std::string& Arquivo);
  void b_AdicionaProdutoClick(TObject* Sender);
  void SpeedButton8Click(TObject* Sender);
  void b_ExcluiProdutoClick(TObject* Sender);
  void Adiciona3Click(TObject* Sender);
  void Exclui3Click(TObject* Sender);
  void DTVProdutoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVProdutoCODIGO_PRODUTOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                  std::string& ErrorText, bool& Error);
  void DTVProdutoQUANTIDADEPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                              bool& Error);
  void DTVProdutoVALOR_UNITARIO_FOBPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                      std::string& ErrorText, bool& Error);
  void DTVProdutoVALOR_FRETEPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                               bool& Error);
  void DTVProdutoVALOR_UNITARIOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                  std::string& ErrorText, bool& Error);
  void Q_ProdutoBeforeOpen(TDataSet* DataSet);
  void Q_ProdutoAfterOpen(TDataSet* DataSet);
  void Q_ProdutoBeforeInsert(TDataSet* DataSet);
  void Q_ProdutoAfterInsert(TDataSet* DataSet);
  void Q_ProdutoBeforePost(TDataSet* DataSet);
  void Q_ProdutoAfterPost(TDataSet* DataSet);
  void Q_ProdutoAfterDelete(TDataSet* DataSet);
  // A typed item value: its field takes it, then the price and total follow.
  void ValidaValorProduto(const char* Campo, const Variant& Valor);
  // The product lookup of the item grid, on the current item.
  void PesquisaProduto();

 private:
  OrdemVendaJanela& janela;
};
