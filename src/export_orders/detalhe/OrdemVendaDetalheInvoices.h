#pragma once
// The tab "Invoices": the order's invoices, their containers and the containers' items in one
// grid of three levels, the release of a container and the shipping close.
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaInvoices {
  explicit OrdemVendaInvoices(OrdemVendaJanela& janela) : janela(janela) {}
  // The invoice level, then the container and item levels and the release buttons, on the
  // window's page TabInvoices.
  void Monta();

  TcxGrid* cxGrid1 = nullptr;  // invoices, their containers and the containers' items
  TcxGridLevel* cxGrid1Level1 = nullptr;
  TcxGridLevel* cxGrid1Level2 = nullptr;
  TcxGridLevel* cxGrid1Level3 = nullptr;
  TcxGridDBTableView* DTVInvoice = nullptr;
  TcxGridDBColumn* DTVInvoiceID_INVOICE = nullptr;
  TcxGridDBColumn* DTVInvoiceNUMERO_INVOICE = nullptr;
  TcxGridDBColumn* DTVInvoiceNUMERO_RESERVA = nullptr;
  TcxGridDBColumn* DTVInvoiceDESC_MODO_TRANSPORTE = nullptr;
  TcxGridDBColumn* DTVInvoiceNOME_NAVIO = nullptr;
  TcxGridDBColumn* DTVInvoiceDEAD_LINE_CARGA = nullptr;
  TcxGridDBColumn* DTVInvoiceNUMERO_BL = nullptr;
  TcxGridDBColumn* DTVInvoiceDATA_BL = nullptr;
  TcxGridDBColumn* DTVInvoiceDATA_EXPECTATIVA_SAIDA = nullptr;
  TcxGridDBColumn* DTVInvoiceDATA_EXPECTATIVA_CHEGADA = nullptr;
  TcxGridDBColumn* DTVInvoiceVALOR_FRETE = nullptr;
  TcxGridDBColumn* DTVInvoiceVALOR_MOEDA_VENDA = nullptr;
  TcxGridDBColumn* DTVInvoiceVALOR_MOEDA_NACIONAL = nullptr;
  TcxGridDBTableView* DTVContainer = nullptr;
  TcxGridDBColumn* DTVContainerID_CONTAINER = nullptr;
  TcxGridDBColumn* DTVContainerNUMERO_CONTAINER = nullptr;
  TcxGridDBColumn* DTVContainerDATA_CARREGAMENTO = nullptr;
  TcxGridDBColumn* DTVContainerTIPO_ESTUFAGEM = nullptr;
  TcxGridDBColumn* DTVContainerID_ARMAZEM_EXPORTACAO = nullptr;
  TcxGridDBColumn* DTVContainerDESCRICAO_ARMAZEM = nullptr;
  TcxGridDBColumn* DTVContainerNOTA_SAIDA = nullptr;
  TcxGridDBColumn* DTVContainerSEQUENCIAL_TRANSPORTADORA = nullptr;
  TcxGridDBColumn* DTVContainerRAZAO_SOCIAL_TRANSPORTADORA = nullptr;
  TcxGridDBColumn* DTVContainerPLACA_VEICULO = nullptr;
  TcxGridDBColumn* DTVContainerLACRE = nullptr;
  TcxGridDBColumn* DTVContainerLACRE_SIF = nullptr;
  TcxGridDBColumn* DTVContainerDATA_TAXA_CAMBIO = nullptr;
  TcxGridDBColumn* DTVContainerVALOR_TAXA_CAMBIO = nullptr;
  TcxGridDBColumn* DTVContainerOBSERVACAO_EXPEDICAO = nullptr;
  TcxGridDBColumn* DTVContainerVALOR_FRETE = nullptr;
  TcxGridDBColumn* DTVContainerSEQUENCIAL_PEDIDO = nullptr;
  TcxGridDBColumn* DTVContainerNUMERO_NOTA = nullptr;
  TcxGridDBColumn* DTVContainerID_INVOICE = nullptr;
  TcxGridDBColumn* DTVContainerINICIOU_EXPEDICAO = nullptr;
  TcxGridDBColumn* DTVContainerColumn1 = nullptr;
  // The container grid's content styles: editable cells and grey ones; the item price
  // column's while it is typed.
  TcxStyle cxStyle21;
  TcxStyle cxStyle15;
  TcxStyle cxStyle20;
  TcxGridDBTableView* DTVContainerProduto = nullptr;
  TcxGridDBColumn* DTVContainerProdutoVALOR_UNITARIO_FOB = nullptr;
  TcxGridDBColumn* DTVContainerProdutoVALOR_TOTAL_FOB = nullptr;
  TcxGridDBColumn* DTVContainerProdutoVALOR_FRETE = nullptr;
  TcxGridDBColumn* DTVContainerProdutoVALOR = nullptr;
  TcxGridDBColumn* DTVContainerProdutoCODIGO_PRODUTO = nullptr;
  TcxGridDBColumn* DTVContainerProdutoQUANTIDADE = nullptr;
  TcxGridDBColumn* DTVContainerProdutoQUANTIDADE_EXPEDIDO = nullptr;
  TcxGridDBColumn* DTVContainerProdutoPESO_EXPEDIDO = nullptr;
  TSpeedButton* SpeedButton15 = nullptr;  // shipping close
  TSpeedButton* b_adiciona = nullptr;     // the invoices tab's buttons (the grid's focused level)
  TSpeedButton* b_modifica = nullptr;
  TSpeedButton* b_exclui = nullptr;
  TSpeedButton* b_EnviarEmail = nullptr;  // hidden, without action
  TMenuItem* EnviarEmail1 = nullptr;      // PopupMenu2, without action
  TQuery* Q_Invoice = nullptr;
  TUpdateSQL* Upd_Invoice = nullptr;
  TDataSource* DS_Invoice = nullptr;
  TQuery* Q_Container = nullptr;
  TUpdateSQL* Upd_Container = nullptr;
  TDataSource* DS_Container = nullptr;
  TQuery* Q_ContainerProduto = nullptr;
  TQuery* Q_VerificaProduto = nullptr;  // the stored items of a container
  TUpdateSQL* Upd_ContainerProduto = nullptr;
  TDataSource* DS_ContainerProduto = nullptr;
  TQuery* Q_VerificaPedFaturado = nullptr;  // an invoiced container of the invoice (commission question)
  TQuery* Q_RecalculaComissao = nullptr;    // in the layout; never run
  TQuery* Q_Transacao = nullptr;            // in the layout; only opened
  // The three totals the invoice grid shows for the current invoice, from the database.
  void RecalculaTotalInvoice();
  // The invoice grid's captions by the current invoice's transport mode.
  void AjustaCaptionsModoTransporte();
  void Q_InvoiceAfterOpen(TDataSet* DataSet);
  void Q_InvoiceBeforeInsert(TDataSet* DataSet);
  void Q_InvoiceAfterInsert(TDataSet* DataSet);
  void Q_InvoiceBeforeEdit(TDataSet* DataSet);
  void Q_InvoiceAfterEdit(TDataSet* DataSet);
  void Q_InvoiceBeforePost(TDataSet* DataSet);
  void Q_InvoiceAfterPost(TDataSet* DataSet);
  void Q_InvoiceAfterDelete(TDataSet* DataSet);
  void Q_InvoiceAfterScroll(TDataSet* DataSet);
  void DTVInvoiceCanFocusRecord(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow);
  void DTVInvoiceKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DTVInvoiceVALOR_MOEDA_VENDAPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                     std::string& ErrorText, bool& Error);
  void DTVInvoiceDESC_MODO_TRANSPORTEPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                        std::string& ErrorText, bool& Error);
  void b_adicionaClick(TObject* Sender);
  void b_modificaClick(TObject* Sender);
  void b_excluiClick(TObject* Sender);
  void Adiciona1Click(TObject* Sender);
  void Modifica1Click(TObject* Sender);
  void Exclui1Click(TObject* Sender);
  // The invoice grid record focused last.
  TcxCustomGridRecord* RecordInvoice = nullptr;
  // Each line of the note goes through the container window's item rules and is written
  // before the next; the first line refused stops the import, keeping those written.
  void BuscaDadosProdutoNFRemessa();
  void Q_ContainerAfterOpen(TDataSet* DataSet);
  void Q_ContainerBeforeInsert(TDataSet* DataSet);
  void Q_ContainerAfterInsert(TDataSet* DataSet);
  void Q_ContainerBeforePost(TDataSet* DataSet);
  void Q_ContainerAfterPost(TDataSet* DataSet);
  void Q_ContainerAfterDelete(TDataSet* DataSet);
  void Q_ContainerAfterScroll(TDataSet* DataSet);
  void DTVContainerCanFocusRecord(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow);
  void DTVContainerKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DTVContainerTIPO_ESTUFAGEMPropertiesChange(TObject* Sender);
  void DTVContainerID_ARMAZEM_EXPORTACAOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVContainerID_ARMAZEM_EXPORTACAOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                           std::string& ErrorText, bool& Error);
  void DTVContainerNOTA_SAIDAPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVContainerNOTA_SAIDAPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                std::string& ErrorText, bool& Error);
  void DTVContainerSEQUENCIAL_TRANSPORTADORAPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVContainerSEQUENCIAL_TRANSPORTADORAPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                               std::string& ErrorText, bool& Error);
  // The container grid record focused last.
  TcxCustomGridRecord* RecordContainer = nullptr;
  TcxGridDBColumn* DTVContainerProdutoCODIGO_EMPRESA = nullptr;
  TcxGridDBColumn* DTVContainerProdutoSEQUENCIA_EMBARQUE = nullptr;
  TcxGridDBColumn* DTVContainerProdutoDESCRICAO_PRODUTO = nullptr;
  TcxGridDBColumn* DTVContainerProdutoDESCRICAO_TIPO_UNIDADE = nullptr;
  TcxGridDBColumn* DTVContainerProdutoPESO_BRUTO_EXPEDIDO = nullptr;
  TcxGridDBColumn* DTVContainerProdutoVALOR_TOTAL = nullptr;
  TcxStyle cxStyle3;                 // the stuffed measures
  TQuery* Q_LocalizaItem = nullptr;  // the order's unit prices of one product ("Valor" list)
  TDataSource* DS_LocalizaItem = nullptr;
  TQuery* Q_LocalizaProduto = nullptr;  // the order's FOB prices of one product ("Unitário FOB" list)
  TDataSource* dsLocalizaProduto = nullptr;
  TSpeedButton* b_LiberarExpedicao = nullptr;
  TSpeedButton* b_LiberarFaturamento = nullptr;
  TMenuItem* LiberarDesfazerLiberaodaExpedio1 = nullptr;     // Ctrl+E
  TMenuItem* LiberarDesfazerLiberaodaFaturamento = nullptr;  // Ctrl+F
  TDBText* DBText16 = nullptr;                               // the order's FECHAMENTO
  TImage* Image1 = nullptr;  // glyphs: release for shipping, undo it, release for invoicing, undo it
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  void setaBotaoLiberarExpedicao(const Variant& vTipoEstufagem, const Variant& vIniciouExpedicao,
                                 const Variant& vNumeroNota, const Variant& vSequencialPedido);
  void BuscaDadosProduto();
  void Q_ContainerProdutoAfterOpen(TDataSet* DataSet);
  void Q_ContainerProdutoAfterInsert(TDataSet* DataSet);
  void Q_LocalizaProdutoAfterOpen(TDataSet* DataSet);
  void DTVContainerProdutoCanFocusRecord(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                         bool& AAllow);
  void DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                           std::string& ErrorText, bool& Error);
  void DTVContainerProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                           std::string& ErrorText, bool& Error);
  void DTVContainerProdutoCODIGO_EMPRESAPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVContainerProdutoVALOR_UNITARIO_FOBPropertiesInitPopup(TObject* Sender);
  void b_LiberarExpedicaoClick(TObject* Sender);
  void b_LiberarFaturamentoClick(TObject* Sender);
  void LiberarDesfazerLiberaodaExpedio1Click(TObject* Sender);
  void LiberarDesfazerLiberaodaFaturamentoClick(TObject* Sender);
  void SpeedButton15Click(TObject* Sender);
  // The container level's view, cells and handlers, after the invoices'.
  void MontaNivelContainer();
  // The stored items of the current container (Q_VerificaProduto reopened).
  int ItensDoContainer();
  void MontaNivelItens();
  void MontaLiberacao();
  // Steps 1 to 4 of the product cell for the current item.
  void ProdutoDoItem(const Variant& Codigo);
  // The release buttons for the current row of Q_Container.
  void ContainerLiberado();
  // The package's undo, then the container row's sales order cleared and posted.
  void DesfazLiberacao();
  // The package's release (1 for shipping, 0 for invoicing), then the containers reread.
  void Libera(int ParaExpedicao);
  // True when a party's entity is inactive; a code without an entity is refused by name.
  bool EntidadeInativa(TField* Codigo, const char* Tabela, const char* Chave, const std::string& Papel);
  void MontaAbaInvoices();
  void CopiaUltimaInvoice(TDataSet* DataSet);
  void NumeraInvoice(TDataSet* DataSet);
  void PerguntaComissao(TDataSet* DataSet);
  void VerificaEntidade(TDataSet* DataSet, const char* Coluna, const char* Tabela, const char* Chave,
                        const char* Papel);
  Variant ValorMoedaVenda, ValorMoedaNacional, ValorFrete;

 private:
  OrdemVendaJanela& janela;
};
