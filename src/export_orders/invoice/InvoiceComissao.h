#pragma once
// The invoice window's tab "Comissão": the commission's type, percentage, bank data and agent.
#include <cstdint>
#include <string>

#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/stdctrls.h"

struct InvoiceComissao {
  explicit InvoiceComissao(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows, on the window's page TabSheet2.
  void Monta();
  void Liga(TDataSource* invoice);

  TcxDBRadioGroup* RadioGroupTipoComissao = nullptr;  // TIPO_COMISSAO
  TLabel* lbPercentual = nullptr;
  TDBEdit* DBEdit13 = nullptr;  // PERCENTUAL_COMISSAO
  TLabel* lbDadosBanco = nullptr;
  TDBMemo* DBMemo2 = nullptr;  // DADOS_BANCO_COMISSAO
  TLabel* lbAgente = nullptr;
  TDBEdit* DBEdit14 = nullptr;  // CODIGO_AGENTE
  TSpeedButton* b_agente_comissao = nullptr;
  TDBText* DBText9 = nullptr;  // RAZAO_SOCIAL

  void RadioGroupTipoComissaoPropertiesChange(TObject* Sender);
  // The export parameters' default agent of a company; 0 when none.
  int BuscaAgentePadrao(const std::string& Empresa);
  // The show's step: an invoice without agent takes the order's, else the company's default.
  void AgentePadrao();
  void b_agente_comissaoClick(TObject* Sender);
  void DBEdit14Exit(TObject* Sender);
  // F3 runs the search button while it is enabled.
  void DBEdit14KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  InvoiceJanela& janela;
};
