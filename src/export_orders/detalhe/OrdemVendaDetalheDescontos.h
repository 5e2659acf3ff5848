#pragma once
// The box "Descontos" of the tab "Financeiro": the order's discounts, each against one of
// its invoices and a receivable title of that invoice.
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaDescontos {
  explicit OrdemVendaDescontos(OrdemVendaJanela& janela) : janela(janela) {}
  // Its query, grid, buttons and menu in the box on the window's page TabFinanceiro.
  void Monta();

  TQuery* Q_Desconto = nullptr;
  TUpdateSQL* Upd_Desconto = nullptr;
  TDataSource* DS_Desconto = nullptr;
  TGroupBox* gbDescontos = nullptr;  // "Descontos"
  TcxGrid* cxGrid2 = nullptr;
  TcxGridDBTableView* DTV_Desconto = nullptr;
  TcxGridDBColumn* DTV_DescontoNUMERO_INVOICE = nullptr;
  TcxGridDBColumn* DTV_DescontoNUMERO_TITULO = nullptr;
  TcxGridDBColumn* DTV_DescontoVALOR = nullptr;
  TcxGridDBColumn* DTV_DescontoDATA_TAXA_CAMBIO = nullptr;
  TcxGridDBColumn* DTV_DescontoVALOR_TAXA_CAMBIO = nullptr;
  TcxGridDBColumn* DTV_DescontoVALOR_MOEDA_NACIONAL = nullptr;
  TcxGridDBColumn* DTV_DescontoMOTIVO = nullptr;
  TSpeedButton* b_AdicionaDesconto = nullptr;
  TSpeedButton* b_ModificaDesconto = nullptr;
  TSpeedButton* b_ExcluiDesconto = nullptr;
  TPopupMenu* PopupMenu3 = nullptr;
  TMenuItem* Adiciona2 = nullptr;
  TMenuItem* Modifica2 = nullptr;
  TMenuItem* Exclui2 = nullptr;
  void Q_DescontoAfterOpen(TDataSet* DataSet);
  void Q_DescontoAfterInsert(TDataSet* DataSet);
  void Q_DescontoBeforePost(TDataSet* DataSet);
  void Q_DescontoAfterPost(TDataSet* DataSet);
  void b_AdicionaDescontoClick(TObject* Sender);
  void b_ModificaDescontoClick(TObject* Sender);
  void b_ExcluiDescontoClick(TObject* Sender);
  void Adiciona2Click(TObject* Sender);
  void Modifica2Click(TObject* Sender);
  void Exclui2Click(TObject* Sender);
  void DTV_DescontoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DTV_DescontoNUMERO_INVOICEPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTV_DescontoNUMERO_TITULOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTV_DescontoVALORPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                           bool& Error);
  void DTV_DescontoVALOR_TAXA_CAMBIOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                       std::string& ErrorText, bool& Error);
  // The lookups of a discount's invoice and title: the chosen number, Null when none.
  Variant PesquisaInvoiceDesconto();
  Variant PesquisaTituloDesconto(const std::string& NumeroInvoice);

 private:
  OrdemVendaJanela& janela;
};
