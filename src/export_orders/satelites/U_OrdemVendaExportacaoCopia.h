#pragma once
// Copy of items from another order of the same company into the order being edited: the
// user picks the source order, ticks some of its items, and the order package copies them.
// A record window used as a plain dialog: its "New" button runs the copy.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaExportacaoCopia : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoCopia)
 public:
  explicit TF_OrdemVendaExportacaoCopia(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;  // "Ordem Venda Origem"
  TNumEdit* edtOrdemVenda;
  TSpeedButton* btnOrdem_Venda;
  TLabel* txtOrdemVenda;
  TQuery* qryOrdemVendas;
  TUpdateSQL* updOrdemVendas;
  TDataSource* dsOrdemVendas;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* DbtvProducao;
  TcxGridDBColumn* DbtvProducaoCODIGO_PRODUTO;
  TcxGridDBColumn* DbtvProducaoDESCRICAO;
  TcxGridDBColumn* DbtvProducaoSELECIONADO;
  TcxGridDBColumn* DbtvProducaoID_ORDEM_VENDA_ITEM;
  TSpeedButton* b_SelecionarTodosEtqOV;
  TSpeedButton* b_DesmarcarTodosEtqOv;
  TSpeedButton* b_InverterSelecaoEtqOV;

  void btnOrdem_VendaClick(TObject* Sender);
  void edtOrdemVendaExit(TObject* Sender);
  void edtOrdemVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void b_SelecionarTodosEtqOVClick(TObject* Sender);
  void b_DesmarcarTodosEtqOvClick(TObject* Sender);
  void b_InverterSelecaoEtqOVClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_SairClick(TObject* Sender);

 private:
  // The order being edited: the current row of the order detail window's query.
  TQuery* Destino() const;
  void ListaItens(double IdOrdemVenda);
  void Limpa();
  // Sets every row's mark by the rule, holding the grid and returning to the current row.
  void Marca(const std::function<std::string(const std::string&)>& Regra);
};

extern TF_OrdemVendaExportacaoCopia* F_OrdemVendaExportacaoCopia;
