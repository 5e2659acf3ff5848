#pragma once
// The record window of one discount of an export order: its invoice and receivable title,
// its value in the order's currency and the rate that gives its national value. The order
// window creates it once and hands it its discount query.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaExportacaoDetalheDesconto : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheDesconto)
 public:
  explicit TF_OrdemVendaExportacaoDetalheDesconto(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;    // "Invoice"
  TDBEdit* DBEdit1;  // NUMERO_INVOICE
  TSpeedButton* b_invoice;
  TLabel* Label2;    // "Título"
  TDBEdit* DBEdit2;  // NUMERO_TITULO
  TSpeedButton* b_titulo;
  TLabel* Label3;    // "Valor"
  TDBEdit* DBEdit3;  // VALOR
  TLabel* lblMoeda;  // the order's currency symbol
  TLabel* Label4;    // "Câmbio"
  TDBEdit* DBEdit5;  // DATA_TAXA_CAMBIO
  TDBEdit* DBEdit4;  // VALOR_TAXA_CAMBIO
  TDBEdit* DBEdit6;  // VALOR_MOEDA_NACIONAL
  TLabel* lblMoedaNacional;
  TLabel* Label5;  // "Motivo"
  TDBMemo* DBMemo1;

  // Binds the fields to the order window's discount data source.
  void LigaDesconto(TDataSource* Desconto);
  // VALOR × VALOR_TAXA_CAMBIO, unrounded, while the discount is being edited.
  void ValorMoedaNacional();

  void FormShow(TObject* Sender);
  void b_invoiceClick(TObject* Sender);
  void b_tituloClick(TObject* Sender);
  void DBEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit2KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit3Exit(TObject* Sender);
  void DBEdit4Exit(TObject* Sender);
};

extern TF_OrdemVendaExportacaoDetalheDesconto* F_OrdemVendaExportacaoDetalheDesconto;
