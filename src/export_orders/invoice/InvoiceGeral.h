#pragma once
// The invoice window's tab "Geral": the shipment, transport, declaration and billing data of
// the invoice, with its figures and its sales order's data.
#include <cstdint>
#include <string>

#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/stdctrls.h"

struct InvoiceGeral {
  explicit InvoiceGeral(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows, on the window's page TabSheet1.
  void Monta();
  // The bound controls on the invoice rows' data source.
  void Liga(TDataSource* invoice);
  // The show's steps of this tab, in the show's order.
  void MostraMoeda();
  void AbreOrdemVenda();
  void AbreTipoExportacao();
  void HabilitaNumero();
  void HabilitaPortos();

  TLabel* lbNumeroReserva = nullptr;
  TDBEdit* DBEdit1 = nullptr;  // NUMERO_RESERVA
  TLabel* lbNavio = nullptr;
  TDBEdit* DBEdit2 = nullptr;  // NOME_NAVIO
  TLabel* lbNumeroBL = nullptr;
  TDBEdit* DBEdit4 = nullptr;  // NUMERO_BL
  TLabel* lbDataBL = nullptr;
  TcxDBDateEdit* cxDBDateEdit1 = nullptr;  // DATA_BL
  TLabel* lbInvoice = nullptr;
  TDBEdit* DBEdit3 = nullptr;  // invoice number
  TLabel* lbDeadLineCarga = nullptr;
  TcxDBDateEdit* cxDBDateEdit2 = nullptr;  // DEAD_LINE_CARGA
  TLabel* lbDeadLineDraft = nullptr;
  TcxDBDateEdit* cxDBDateEdit3 = nullptr;  // DEAD_LINE_DRAFT
  TLabel* lbExpectativaSaida = nullptr;
  TcxDBDateEdit* cxDBDateEdit4 = nullptr;  // DATA_EXPECTATIVA_SAIDA
  TLabel* lbExpectativaChegada = nullptr;
  TcxDBDateEdit* cxDBDateEdit5 = nullptr;  // DATA_EXPECTATIVA_CHEGADA
  TLabel* lbDataDocs = nullptr;
  TcxDBDateEdit* cxDBDateEdit6 = nullptr;  // DATA_ENTREGA_DOCUMENTO
  TLabel* lbValorPrevisto = nullptr;
  TDBEdit* DBEdit5 = nullptr;                  // VALOR_PREVISTO
  TcxDBRadioGroup* cxDBRadioGroup1 = nullptr;  // MODO_TRANSPORTE
  TLabel* lbCompanhia = nullptr;
  TDBEdit* DBEdit6 = nullptr;  // ID_COMPANHIA_TRANSPORTE
  TSpeedButton* SpeedButton1 = nullptr;
  TDBText* DBText1 = nullptr;  // COMPANHIA_TRANSPORTE
  TLabel* lbPortoOrigem = nullptr;
  TDBEdit* DBEdit7 = nullptr;  // PORTO_ORIGEM
  TSpeedButton* SpeedButton2 = nullptr;
  TDBText* DBText2 = nullptr;  // DESC_PORTO_ORIGEM
  TLabel* lbPortoDestino = nullptr;
  TDBEdit* DBEdit8 = nullptr;  // PORTO_DESTINO
  TSpeedButton* SpeedButton3 = nullptr;
  TDBText* DBText3 = nullptr;  // DESC_PORTO_DESTINO
  TLabel* lbDespachante = nullptr;
  TDBEdit* DBEdit9 = nullptr;  // CODIGO_DESPACHANTE
  TSpeedButton* b_despachante = nullptr;
  TDBText* DBText4 = nullptr;  // RAZAO_SOCIAL_DESPACHANTE
  TLabel* lbEmpresaFaturamento = nullptr;
  TDBEdit* DBEdit10 = nullptr;  // billing company
  TSpeedButton* SpeedButton4 = nullptr;
  TDBText* DBText5 = nullptr;  // DESC_EMPRESA_FATURAMENTO
  TLabel* lbSituacao = nullptr;
  TDBText* DBText6 = nullptr;  // DESCRICAO_SITUACAO
  TLabel* lbObservacao = nullptr;
  TDBMemo* DBMemo1 = nullptr;                          // OBSERVACAO
  TGroupBox* GroupBoxDeclaracao = nullptr;             // "Declaração Exportação"
  TDBEdit* DBEdit11 = nullptr;                         // NUMERO_DECLARACAO_EXP
  TcxDBLookupComboBox* cxDBLookupComboBox1 = nullptr;  // TIPO_DECLARACAO_EXP
  TcxDBDateEdit* cxDBDateEdit7 = nullptr;              // DATA_DECLARACAO_EXP
  TcxDBDateEdit* cxDBDateEdit8 = nullptr;              // DATA_AVERBACAO_SD
  TDBEdit* DBEdit15 = nullptr;                         // NUMERO_RUC
  TLabel* lbFrete = nullptr;
  TDBText* DBText7 = nullptr;  // VALOR_FRETE
  TLabel* lbValorMoedaVenda = nullptr;
  TDBText* DBText8 = nullptr;           // VALOR_MOEDA_VENDA
  TGroupBox* GroupBoxTotais = nullptr;  // on the window's Q_Total
  TDBText* DBTextAdiantamento = nullptr;
  TDBText* DBTextValorLiquido = nullptr;
  TDBText* DBTextComissao = nullptr;
  TDBText* DBTextValorTotal = nullptr;
  TDBText* DBTextSaldo = nullptr;
  TGroupBox* GroupBoxOrdemVenda = nullptr;  // "Dados da Ordem de Venda"
  TDBText* DBTextOrdemVenda = nullptr;
  TDBText* DBTextDescricao = nullptr;
  TDBText* DBTextEmpresa = nullptr;
  TDBText* DBTextReferenciaFrigorifico = nullptr;
  TDBText* DBTextReferenciaCliente = nullptr;
  TDBText* DBTextShippingMarks = nullptr;

  TQuery* Q_OrdemVenda = nullptr;
  TDataSource* DS_OrdemVenda = nullptr;
  TQuery* Q_TipoExportacao = nullptr;
  TDataSource* DS_TipoExportacao = nullptr;

  // The captions by the transport mode.
  void atualiza_labels();
  void cxDBRadioGroup1Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void b_despachanteClick(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void DBEdit6Exit(TObject* Sender);
  void DBEdit7Exit(TObject* Sender);
  void DBEdit8Exit(TObject* Sender);
  void DBEdit9Exit(TObject* Sender);
  void DBEdit10Exit(TObject* Sender);
  // F3 in a code edit runs its search button.
  void CodigoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  // The invoice's transport mode as "M", "A" or "R" (empty for anything else).
  std::string ModoDaInvoice() const;
  InvoiceJanela& janela;
};
