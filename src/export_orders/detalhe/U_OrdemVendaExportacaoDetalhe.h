#pragma once
// The editor of one export sales order: the current row of the order list's query, its
// header, the tabs of its children (each loaded at its first display after a show) and
// the export parameters of the order's company that the order's satellite windows read.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "framework/C_DetailGrid5.h"
#include "framework/C_Form5.h"
#include "framework/U_Dados.h"
#include "platform/report/ppreport.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"

// Free-text addresses of the order, typed into the order row.
class TF_OrdemVendaExportacaoComplemento : public TF_Single_Form5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoComplemento)
 public:
  explicit TF_OrdemVendaExportacaoComplemento(TComponent* AOwner);

  TGroupBox* GroupBox2;  // importer
  TDBMemo* DBMemo2;
  TGroupBox* GroupBox1;  // notify party
  TDBMemo* DBMemo1;
  TGroupBox* GroupBox3;  // consignee
  TDBMemo* DBMemo3;

  // Binds the three memos to the order row.
  void LigaOrdem(TDataSource* Ordem);
};
extern TF_OrdemVendaExportacaoComplemento* F_OrdemVendaExportacaoComplemento;

// The tab parts, each declared in its unit's header.
struct OrdemVendaMoverCopiar;
struct OrdemVendaInvoices;
struct OrdemVendaItens;
struct OrdemVendaProducao;
struct OrdemVendaRelatorio;
struct OrdemVendaDocumentos;
struct OrdemVendaContraMarca;
struct OrdemVendaFinanceiro;
struct OrdemVendaDescontos;
struct OrdemVendaOrdemCompra;

class TF_OrdemVendaExportacaoDetalhe : public TF_DetailGrid5, public OrdemVendaJanela {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalhe)
  struct Partes;
  std::unique_ptr<Partes> partes_;

 public:
  explicit TF_OrdemVendaExportacaoDetalhe(TComponent* AOwner);
  ~TF_OrdemVendaExportacaoDetalhe() override;

  // The tabs; a unit that reaches one includes its part's header.
  OrdemVendaMoverCopiar& moverCopiar;
  OrdemVendaInvoices& invoices;
  OrdemVendaItens& itens;
  OrdemVendaProducao& producao;
  OrdemVendaRelatorio& relatorio;
  OrdemVendaDocumentos& documentos;
  OrdemVendaContraMarca& contraMarca;
  OrdemVendaFinanceiro& financeiro;
  OrdemVendaDescontos& descontos;
  OrdemVendaOrdemCompra& ordemCompra;

  // Toolbar
  TSpeedButton* B_Imprimir;
  TSpeedButton* B_Integrar_DARA;

  // Header
  TPanel* Panel1;
  TDBText* lblEmpresa;
  TDBEdit* dbeOrdemVenda;
  TLabel* lblDescricao;
  TDBEdit* DBEdit1;  // description: the focus goes here before every save
  TLabel* lblUsuarioCriacao;
  TDBEdit* dbeUsuarioCriacao;
  TcxDBRadioGroup* rgCategoria;
  TPanel* pnlTipo;
  TcxDBRadioGroup* rdgTipo;
  TDBEdit* dbIntegracao;
  TDBEdit* dbOperacao;
  TLabel* lblIntegracao;
  TLabel* lblOperacao;
  TLabel* lblTipoExportacao;

  TPageControl* PageControl1;
  TTabSheet* TabDados;
  TTabSheet* TabProdutos;
  TTabSheet* tbContraMarca;
  TTabSheet* TabLinhaProducao;
  TTabSheet* tabOrdemCompra;
  TTabSheet* TabInvoices;
  TTabSheet* TabFinanceiro;
  TTabSheet* TabDocumento;
  TTabSheet* TabDocsAnexos;
  TTabSheet* tabOrdensPagamento;

  // "Venda"
  TPageControl* PageControl2;
  TTabSheet* tabNegociacao;
  TTabSheet* tabCondicao;
  TTabSheet* tabDadosBancarios;
  TTabSheet* tabExigencias;
  TDBEdit* DBEdit4;  // importer
  TSpeedButton* SpeedButton9;
  TDBEdit* DBEdit15;  // notify party
  TSpeedButton* SpeedButton10;
  TDBEdit* DBEdit5;   // consignee
  TDBEdit* DBEdit14;  // forwarder
  TSpeedButton* SpeedButton11;
  TDBEdit* DBEdit6;   // country
  TDBEdit* DBEdit11;  // currency
  TDBEdit* edtIdioma;
  TDBEdit* edtPortoDestino;
  TDBEdit* DBEdit16;  // beneficiary bank
  TSpeedButton* b_moeda;
  TGroupBox* GroupBoxComissao;
  TDBEdit* DBEdit12;                   // agent
  TDBEdit* DBEdit13;                   // commission percentage
  TDBMemo* DBMemo1;                    // bank data
  TDBRadioGroup* AdrockDBRadioGroup2;  // commission kind
  TSpeedButton* b_agente;
  TDBEdit* DBEdit8;  // Incoterms
  TDBEdit* dbedtDestinoAbate;
  TDBEdit* dbeComprador;
  TDBLookupComboBox* dbTipoExportacao;
  TDBEdit* edtProforma;
  TSpeedButton* btnProforma;
  TSpeedButton* btnAddObservacaoExigencia;
  TDBText* txtProforma;  // the linked proforma's importer

  // "Venda": the lookup buttons of the code fields, the payment form, the slaughter
  // destination's button and the fields bound without rules of their own.
  TSpeedButton* b_cliente;
  TSpeedButton* b_consignatario;
  TSpeedButton* b_notificado;
  TSpeedButton* b_despachante;
  TSpeedButton* b_Comprador;
  TSpeedButton* b_pais;
  TSpeedButton* b_incoterms;
  TSpeedButton* b_FormaPagamento;
  TSpeedButton* btnPortoDestino;
  TSpeedButton* b_banco;
  TSpeedButton* btnIdioma;
  TSpeedButton* btnDestinoAbate;
  TDBEdit* DBEdit10;  // payment form
  TDBRadioGroup* rgPrePagamento;
  TDBEdit* dbeReferenciaFrigorifico;
  TDBEdit* dbeReferenciaCliente;
  TDBEdit* dbeMarca;
  TDBEdit* dbeShipper;
  TDBRadioGroup* AdrockDBRadioGroup1;  // consignee kind
  TDBMemo* dbmShippingMarks;
  TDBMemo* dbmObservacaoIncoterms;
  TDBText* dbtBrand;
  TDBEdit* dbeValidity;
  TDBEdit* dbeTemperature;
  TDBEdit* dbePacking;
  TDBEdit* dbeInsurance;
  TDBMemo* dbmObservacaoCondicao;
  TcxDBSpinEdit* speShipAnoInicio;
  TcxDBSpinEdit* speShipAnoFinal;
  TDBLookupComboBox* cbShipSemanaInicio;
  TDBLookupComboBox* cbShipSemanaFinal;
  TDBMemo* DBMemo2;  // BANCO_BRASIL
  TDBMemo* DBMemo3;  // BANCO_EXTERIOR
  TDBMemo* DBMemo4;  // BANCO_CO_RESPONSAVEL
  TSpeedButton* btnBancoCliente;
  TSpeedButton* SpeedButton13;  // beside DBMemo2
  TSpeedButton* SpeedButton14;  // beside DBMemo4
  TDBCheckBox* chkExigencia;
  TDBCheckBox* chkRequerInspecao;
  TDBEdit* dbeInspetor;
  TDBEdit* dbeLicencaImportacao;
  TDBMemo* dbmOutrasInstrucoes;
  TDBMemo* edtObservacaoExigencia;
  TSpeedButton* btnObservacaoExigencia;

  // Queries, each tied to the order by a parameter copied from the order row.
  TQuery* Q_ParametroExportacao;
  TDataSource* DS_ParametroExportacao;
  TQuery* Q_ParametroMatriz;
  TQuery* Q_TipoExportacao;
  TDataSource* DS_TipoExportacao;
  TQuery* Q_Integracao_DARA;
  TUpdateSQL* upd_Integracao_DARA;
  TDataSource* DS_Integracao_DARA;
  TQuery* Q_VerificaIntegracaoFila;
  TQuery* Q_VerificaOrdemProducao;
  // The proforma link: the eligible proforma of a number and the rebuild of the order's
  // production companies from the proforma's.
  TQuery* Q_Proforma;
  TQuery* Q_AtualizaEmpresaProducaoProforma;

  // The invoice grid's queries and totals, as the container and invoice windows read them.
  TQuery*& Q_Invoice;
  TQuery*& Q_Container;
  TQuery*& Q_ContainerProduto;
  TQuery*& Q_VerificaProduto;  // the stored items of a container
  void RecalculaTotalInvoice();

  // Public state other windows read.
  std::string TempDir;
  std::string TempKorva;
  bool obrigaInformarProforma = false;

  // Whether the agent has a commission type of the suite's list.
  bool AgentePossuiTipoComissao(double CodigoAgente);
  // False once a production plan item refers to the order.
  bool permiteAlterarProforma();
  // Unlocks (True) or locks (False) the commission group.
  void ConfiguraCamposComissao(bool OnOff);
  // The currency is locked once a container of the order is released and invoiced.
  void HabilitaMoeda(double vIdOrdemVenda) override;
  // A negotiated exchange ("N") needs its rate date and value: else a warning and abort.
  void validaCambio(TDataSet* Dataset) override;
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
  // The export type choices of the order's company: "Venda Fins Exportação" only where its
  // export parameter allows it (or the order already is of that type).
  void PreencheTiposExportacao();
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
  // Reloads the export parameters of the order's company and sets the proforma controls.
  void buscaParametrosExp() override;
  // Every tab reloads its queries at its next display.
  void reiniciaControlesTela();
  // A file of the working folder named after a name read from the database: only its last
  // path element is kept, so the file never lies outside the folder; a name that leaves
  // nothing usable (empty, ".", "..") is refused with an exception.
  std::string ArquivoTemporario(const std::string& Nome) const override;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void TabDadosShow(TObject* Sender);
  void B_GravaClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void rgCategoriaClick(TObject* Sender);
  void rgCategoriaPropertiesChange(TObject* Sender);
  void rdgTipoClick(TObject* Sender);
  void SpeedButton9Click(TObject* Sender);
  void SpeedButton10Click(TObject* Sender);
  void SpeedButton11Click(TObject* Sender);
  void btnAddObservacaoExigenciaClick(TObject* Sender);

  // ---- the outside foreign-trade integration (OrdemVendaDetalheIntegracao.cpp) ----
  void B_Integrar_DARAClick(TObject* Sender);
  void Q_Integracao_DARAAfterInsert(TDataSet* DataSet);
  void Q_Integracao_DARAAfterPost(TDataSet* DataSet);
  void Q_Integracao_DARAAfterOpen(TDataSet* DataSet);
  // True when no update of the order is waiting in the queue.
  bool SemAtualizacaoPendente(double Chave);

  // Read-only views of the private state, for the order's other windows.
  bool AbriuProdutos() const { return abriuProdutosInvoice; }
  bool AbriuProducao() const { return abriuProducao; }
  bool AbriuInvoice() const { return abriuInvoice; }
  bool AbriuFinanceiro() const { return abriuFinanceiro; }
  bool AbriuDocumentos() const { return abriuDocumentos; }
  bool AbriuDocsAnexos() const { return abriuDocsAnexos; }
  double EmpresaMatrizOrdem() const override { return empresaMatriz; }
  bool AtivaControleFinanceiroOP() const { return vAtivaControleFinanceiroNaOrdemPagamento; }
  const std::string& NumeroProformaOld() const { return numeroProformaOld; }
  // Saves the order row and puts it back into editing, when it is being edited: a new
  // order is inserted once, and the later save writes only what changes after this.
  void GravaOrdemEmEdicao() override;

 private:
  // Steps 1 and 2 of a party's exit; true when the party has an active (or no) entity.
  // EntreOsPassos runs between them, when the name was found.
  void SaidaParte(const char* ColunaCodigo, const char* ColunaNome, const char* Tabela, const char* CampoNome,
                  const char* CampoChave, const char* Papel,
                  const std::function<void()>& EntreOsPassos = nullptr);
  // Writes the posted child rows of every open child query, parents first, inside the
  // order's save; their caches end only once that transaction has committed.
  void GravaFilhos();
  // A new child row: its key from its sequence and its parent link.
  void NovoFilho(TDataSet* Filho, const char* Chave, const char* Sequencia, const char* Pai, TDataSet* Mestre,
                 const char* ColunaMestre);
  void AjustaAbasCategoria();
  void AbreLinhasProducao();
  void AbreEtiquetasOrdem();
  void AbreInvoice();
  // Saves the order row being edited (or inserted too) and puts it back into editing.
  void GravaOrdemAlterada(bool tambemNova) override;
  // Closes q and opens it again with param := the order's column.
  void Reabre(TQuery* q, const std::string& param, const std::string& coluna) override;
  void MostraComplemento(TGroupBox* Grupo);
  void PreparaPastaTrabalho();
  bool Categoria_C() const;
  bool OrdemAberta() const override;
  TComponent* Dono() override { return this; }
  TQuery* Ordem() const override { return MainTable; }
  TQuery* ParametroExportacao() const override { return Q_ParametroExportacao; }
  void GravaOrdem() override { Grava(); }
  TQuery* Itens() const override;
  TQuery* ParametroMatriz() const override { return Q_ParametroMatriz; }
  TQuery* ProformaDaOrdem() override;
  void MostraImportador() override;
  void AlteraItem(TObject* Sender) override;
  void TeclaNosItens(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void AjustaItensProforma() override;
  void LeItensSeNaoLidos() override;
  void AlteraOrdem() override { Altera(); }
  // The order list's data source: the controls of the order are bound to it.
  void LigaOrdem();

  // The sale tab: its sub-tabs, fields, code fields and their handlers.
  void MontaAbaVenda();
  // The proforma's queries, its importer text and the number field's handlers.
  void MontaProforma();
  // Q_Proforma reopened for a number, the order's key and company.
  void AbreProforma(const std::string& Numero);
  // Steps of a lookup button: focus, dialog, the chosen value written and the exit run.
  void PesquisaCodigo(TDBEdit* Campo, const char* Coluna, const std::string& Sql, TObject* Botao,
                      void (TF_OrdemVendaExportacaoDetalhe::*Saida)(TObject*), int ResultField = 1,
                      int DefaultField = 2);
  // A field of the order row changed only when its value differs (the show runs exits).
  void Escreve(const char* Coluna, const Variant& Valor);
  // The slaughter destination free (editable, button on) or locked.
  void LiberaDestinoAbate(bool Livre);

  // The integration's controls and handlers, its steps on show, on the first display of
  // "Invoices" and on save.
  void MontaIntegracao();
  void IntegracaoNaExibicao();
  void IntegracaoNaAbaInvoices();
  bool AtualizacaoIntegracaoDevida();
  void GravaAtualizacaoIntegracao();
  void GravaComIntegracao(TObject* Sender);

  TDataSource* DS_Ordem = nullptr;
  std::string numeroProformaOld;
  bool vUtilizaAprovacaoWorkflow = false;
  bool vUtilizaProcessoAceiteWEB = false;
  bool abriuProdutosInvoice = false;
  bool abriuProducao = false;
  bool abriuInvoice = false;
  bool abriuFinanceiro = false;
  bool abriuDocumentos = false;
  bool abriuDocsAnexos = false;
  double empresaMatriz = 0;
  bool vAtivaControleFinanceiroNaOrdemPagamento = false;
};
extern TF_OrdemVendaExportacaoDetalhe* F_OrdemVendaExportacaoDetalhe;
