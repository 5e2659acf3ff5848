#pragma once
// The tab "Venda": the parties, terms and banks of the order on its four sub-tabs, the lookups
// and exit checks of their code fields, and the link to a proforma.
#include <cstdint>
#include <functional>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaVenda {
  explicit OrdemVendaVenda(OrdemVendaJanela& janela) : janela(janela) {}
  // Its sub-tabs, fields, code fields and their handlers on the window's page TabDados, then
  // the proforma link.
  void Monta();

  // "Venda"
  TPageControl* PageControl2 = nullptr;
  TTabSheet* tabNegociacao = nullptr;
  TTabSheet* tabCondicao = nullptr;
  TTabSheet* tabDadosBancarios = nullptr;
  TTabSheet* tabExigencias = nullptr;
  TDBEdit* DBEdit4 = nullptr;  // importer
  TSpeedButton* SpeedButton9 = nullptr;
  TDBEdit* DBEdit15 = nullptr;  // notify party
  TSpeedButton* SpeedButton10 = nullptr;
  TDBEdit* DBEdit5 = nullptr;   // consignee
  TDBEdit* DBEdit14 = nullptr;  // forwarder
  TSpeedButton* SpeedButton11 = nullptr;
  TDBEdit* DBEdit6 = nullptr;   // country
  TDBEdit* DBEdit11 = nullptr;  // currency
  TDBEdit* edtIdioma = nullptr;
  TDBEdit* edtPortoDestino = nullptr;
  TDBEdit* DBEdit16 = nullptr;  // beneficiary bank
  TSpeedButton* b_moeda = nullptr;
  TGroupBox* GroupBoxComissao = nullptr;
  TDBEdit* DBEdit12 = nullptr;                   // agent
  TDBEdit* DBEdit13 = nullptr;                   // commission percentage
  TDBMemo* DBMemo1 = nullptr;                    // bank data
  TDBRadioGroup* AdrockDBRadioGroup2 = nullptr;  // commission kind
  TSpeedButton* b_agente = nullptr;
  TDBEdit* DBEdit8 = nullptr;  // Incoterms
  TDBEdit* dbedtDestinoAbate = nullptr;
  TDBEdit* dbeComprador = nullptr;
  TDBLookupComboBox* dbTipoExportacao = nullptr;
  TDBEdit* edtProforma = nullptr;
  TSpeedButton* btnProforma = nullptr;
  TSpeedButton* btnAddObservacaoExigencia = nullptr;
  TDBText* txtProforma = nullptr;  // the linked proforma's importer
  // "Venda": the lookup buttons of the code fields, the payment form, the slaughter
  // destination's button and the fields bound without rules of their own.
  TSpeedButton* b_cliente = nullptr;
  TSpeedButton* b_consignatario = nullptr;
  TSpeedButton* b_notificado = nullptr;
  TSpeedButton* b_despachante = nullptr;
  TSpeedButton* b_Comprador = nullptr;
  TSpeedButton* b_pais = nullptr;
  TSpeedButton* b_incoterms = nullptr;
  TSpeedButton* b_FormaPagamento = nullptr;
  TSpeedButton* btnPortoDestino = nullptr;
  TSpeedButton* b_banco = nullptr;
  TSpeedButton* btnIdioma = nullptr;
  TSpeedButton* btnDestinoAbate = nullptr;
  TDBEdit* DBEdit10 = nullptr;  // payment form
  TDBRadioGroup* rgPrePagamento = nullptr;
  TDBEdit* dbeReferenciaFrigorifico = nullptr;
  TDBEdit* dbeReferenciaCliente = nullptr;
  TDBEdit* dbeMarca = nullptr;
  TDBEdit* dbeShipper = nullptr;
  TDBRadioGroup* AdrockDBRadioGroup1 = nullptr;  // consignee kind
  TDBMemo* dbmShippingMarks = nullptr;
  TDBMemo* dbmObservacaoIncoterms = nullptr;
  TDBText* dbtBrand = nullptr;
  TDBEdit* dbeValidity = nullptr;
  TDBEdit* dbeTemperature = nullptr;
  TDBEdit* dbePacking = nullptr;
  TDBEdit* dbeInsurance = nullptr;
  TDBMemo* dbmObservacaoCondicao = nullptr;
  TcxDBSpinEdit* speShipAnoInicio = nullptr;
  TcxDBSpinEdit* speShipAnoFinal = nullptr;
  TDBLookupComboBox* cbShipSemanaInicio = nullptr;
  TDBLookupComboBox* cbShipSemanaFinal = nullptr;
  TDBMemo* DBMemo2 = nullptr;  // BANCO_BRASIL
  TDBMemo* DBMemo3 = nullptr;  // BANCO_EXTERIOR
  TDBMemo* DBMemo4 = nullptr;  // BANCO_CO_RESPONSAVEL
  TSpeedButton* btnBancoCliente = nullptr;
  TSpeedButton* SpeedButton13 = nullptr;  // beside DBMemo2
  TSpeedButton* SpeedButton14 = nullptr;  // beside DBMemo4
  TDBCheckBox* chkExigencia = nullptr;
  TDBCheckBox* chkRequerInspecao = nullptr;
  TDBEdit* dbeInspetor = nullptr;
  TDBEdit* dbeLicencaImportacao = nullptr;
  TDBMemo* dbmOutrasInstrucoes = nullptr;
  TDBMemo* edtObservacaoExigencia = nullptr;
  TSpeedButton* btnObservacaoExigencia = nullptr;
  // The proforma link: the eligible proforma of a number and the rebuild of the order's
  // production companies from the proforma's.
  TQuery* Q_Proforma = nullptr;
  TQuery* Q_AtualizaEmpresaProducaoProforma = nullptr;
  // Unlocks (True) or locks (False) the commission group.
  void ConfiguraCamposComissao(bool OnOff);
  // The currency is locked once a container of the order is released and invoiced.
  void HabilitaMoeda(double vIdOrdemVenda);
  void GroupBoxComissaoEnter(TObject* Sender);
  // Exit checks of the parties: the name from the code, then an inactive entity refused.
  void DBEdit4Exit(TObject* Sender);
  void DBEdit5Exit(TObject* Sender);
  void DBEdit15Exit(TObject* Sender);
  void DBEdit14Exit(TObject* Sender);
  void dbeCompradorExit(TObject* Sender);
  void DBEdit12Exit(TObject* Sender);
  void DBEdit11Exit(TObject* Sender);
  void DBEdit8Exit(TObject* Sender);
  void DBEdit16Exit(TObject* Sender);
  void edtIdiomaExit(TObject* Sender);
  void edtPortoDestinoExit(TObject* Sender);
  // The lookups of the sale tab's code fields: the chosen code written, then the field's exit.
  void b_clienteClick(TObject* Sender);
  void b_consignatarioClick(TObject* Sender);
  void b_notificadoClick(TObject* Sender);
  void b_despachanteClick(TObject* Sender);
  void b_CompradorClick(TObject* Sender);
  void b_agenteClick(TObject* Sender);
  void b_paisClick(TObject* Sender);
  void b_moedaClick(TObject* Sender);
  void b_incotermsClick(TObject* Sender);
  void b_FormaPagamentoClick(TObject* Sender);
  void btnPortoDestinoClick(TObject* Sender);
  void b_bancoClick(TObject* Sender);
  void btnIdiomaClick(TObject* Sender);
  // F3 in a code field clicks its lookup button while the button is enabled.
  void DBEdit4KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit5KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit15KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit14KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void dbeCompradorKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit12KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit6KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit11KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit8KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit10KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtPortoDestinoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit16KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // Country: its name and its slaughter destination (filled and locked when it has one).
  void DBEdit6Exit(TObject* Sender);
  // Payment form: the description among the forms of the company, then the pre-payment choice.
  void DBEdit10Exit(TObject* Sender);
  // The pre-payment choice: only for a payment form with an advance and no proforma.
  void HabilitaPrePagamento();
  // Destination market: its description, whether it requires counter-marks and their
  // limits; the tab "Contra Marca" shows exactly when it does.
  void dbedtDestinoAbateExit(TObject* Sender);
  void btnDestinoAbateClick(TObject* Sender);
  void dbedtDestinoAbateKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // Text pickers: a stored text replaces the memo's.
  void btnBancoClienteClick(TObject* Sender);
  void SpeedButton13Click(TObject* Sender);
  void SpeedButton14Click(TObject* Sender);
  void btnObservacaoExigenciaClick(TObject* Sender);
  // The proforma field: lookup, F3 and the checks when a number is entered.
  void btnProformaClick(TObject* Sender);
  void edtProformaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtProformaExit(TObject* Sender);
  // Copies the proforma's terms into the order and takes its production companies.
  void AplicaProforma(const std::string& NumeroNovo, const std::string& NumeroAnterior);
  // The fields a linked proforma dictates are locked; free again without one.
  void BloqueiaCamposProforma();
  void SpeedButton9Click(TObject* Sender);
  void SpeedButton10Click(TObject* Sender);
  void SpeedButton11Click(TObject* Sender);
  void btnAddObservacaoExigenciaClick(TObject* Sender);
  // Steps 1 and 2 of a party's exit; true when the party has an active (or no) entity.
  // EntreOsPassos runs between them, when the name was found.
  void SaidaParte(const char* ColunaCodigo, const char* ColunaNome, const char* Tabela, const char* CampoNome,
                  const char* CampoChave, const char* Papel,
                  const std::function<void()>& EntreOsPassos = nullptr);
  void MostraComplemento(TGroupBox* Grupo);
  // The proforma's queries, its importer text and the number field's handlers.
  void MontaProforma();
  // Q_Proforma reopened for a number, the order's key and company.
  void AbreProforma(const std::string& Numero);
  // Steps of a lookup button: focus, dialog, the chosen value written and the exit run.
  void PesquisaCodigo(TDBEdit* Campo, const char* Coluna, const std::string& Sql, TObject* Botao,
                      void (OrdemVendaVenda::*Saida)(TObject*), int ResultField = 1, int DefaultField = 2);
  // A field of the order row changed only when its value differs (the show runs exits).
  void Escreve(const char* Coluna, const Variant& Valor);
  // The slaughter destination free (editable, button on) or locked.
  void LiberaDestinoAbate(bool Livre);
  bool vUtilizaAprovacaoWorkflow = false;
  bool vUtilizaProcessoAceiteWEB = false;

 private:
  OrdemVendaJanela& janela;
};
