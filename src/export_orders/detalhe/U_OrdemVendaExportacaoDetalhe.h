#pragma once
// The editor of one export sales order: the current row of the order list's query, its
// header, the tabs of its children (each loaded at its first display after a show) and
// the export parameters of the order's company that the order's satellite windows read.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "export_orders/detalhe/OrdemVendaComplemento.h"
#include "framework/C_DetailGrid5.h"
#include "framework/C_Form5.h"
#include "framework/U_Dados.h"
#include "platform/report/ppreport.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"

// The tab parts, each declared in its unit's header.
struct OrdemVendaMoverCopiar;
struct OrdemVendaVenda;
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
  OrdemVendaVenda& venda;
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

  // The invoice grid's queries and totals, as the container and invoice windows read them.
  TQuery*& Q_Invoice;
  TQuery*& Q_Container;
  TQuery*& Q_ContainerProduto;
  TQuery*& Q_VerificaProduto;  // the stored items of a container
  void RecalculaTotalInvoice();
  TDBEdit*& DBEdit12;  // the agent, which a new invoice takes

  // Public state other windows read.
  std::string TempDir;
  std::string TempKorva;
  bool obrigaInformarProforma = false;

  // Whether the agent has a commission type of the suite's list.
  bool AgentePossuiTipoComissao(double CodigoAgente) override;
  // False once a production plan item refers to the order.
  bool permiteAlterarProforma() override;
  // A negotiated exchange ("N") needs its rate date and value: else a warning and abort.
  void validaCambio(TDataSet* Dataset) override;
  // The export type choices of the order's company: "Venda Fins Exportação" only where its
  // export parameter allows it (or the order already is of that type).
  void PreencheTiposExportacao();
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
  // Writes the posted child rows of every open child query, parents first, inside the
  // order's save; their caches end only once that transaction has committed.
  void GravaFilhos();
  // A new child row: its key from its sequence and its parent link.
  void NovoFilho(TDataSet* Filho, const char* Chave, const char* Sequencia, const char* Pai, TDataSet* Mestre,
                 const char* ColunaMestre) override;
  void AjustaAbasCategoria();
  void AbreLinhasProducao();
  void AbreEtiquetasOrdem();
  void AbreInvoice();
  // Saves the order row being edited (or inserted too) and puts it back into editing.
  void GravaOrdemAlterada(bool tambemNova) override;
  // Closes q and opens it again with param := the order's column.
  void Reabre(TQuery* q, const std::string& param, const std::string& coluna) override;
  void PreparaPastaTrabalho();
  bool Categoria_C() const;
  bool OrdemAberta() const override;
  // The rest of what the window gives its tabs (OrdemVendaAba.h).
  TComponent* Dono() override { return this; }
  TQuery* Ordem() const override { return MainTable; }
  TQuery* ParametroExportacao() const override { return Q_ParametroExportacao; }
  void GravaOrdem() override { Grava(); }
  TQuery* Itens() const override;
  TQuery* ParametroMatriz() const override { return Q_ParametroMatriz; }
  TDataSource* FonteOrdem() override { return DS_Ordem; }
  TDataSource* FonteTiposExportacao() override { return DS_TipoExportacao; }
  void MostraAbaContraMarca(bool Mostra) override { tbContraMarca->SetTabVisible(Mostra); }
  std::string& NumeroProformaAnterior() override { return numeroProformaOld; }
  void ReleItensNaProximaExibicao() override { abriuProdutosInvoice = false; }
  void HabilitaMoeda(double vIdOrdemVenda) override;
  void MostraMoedaNasInvoices() override;
  TQuery* ProformaDaOrdem() override;
  void MostraImportador() override;
  void AlteraItem(TObject* Sender) override;
  void TeclaNosItens(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void AjustaItensProforma() override;
  void LeItensSeNaoLidos() override;
  void AlteraOrdem() override { Altera(); }
  // The order list's data source: the controls of the order are bound to it.
  void LigaOrdem();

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
