/*
 * Runs the detail window of one sales order, whose row belongs to the order list: LigaOrdem ties
 * the header and tabs to the list's data source instead of reading the order again. The
 * constructor lays the window out from the tables below and has each tab's part build its own
 * controls and queries; FormCreate then adds the satellite windows and hooks the save. Each
 * FormShow clears the "already read" flags, reloads the company's parameters and sets what is
 * visible or editable, and PageControl1Change reads a tab's queries when it is opened. On a save
 * the order row goes first, and GravaFilhos then writes the pending child rows in the same
 * transaction.
 */
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheCopiarContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"
#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheContraMarca.h"
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "export_orders/detalhe/OrdemVendaDetalheDocumentos.h"
#include "export_orders/detalhe/OrdemVendaDetalheFinanceiro.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/detalhe/OrdemVendaDetalheMoverCopiar.h"
#include "export_orders/detalhe/OrdemVendaDetalheOrdemCompra.h"
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include "export_orders/detalhe/OrdemVendaDetalheRelatorio.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigencia.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoCopia.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheDesconto.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/os/tempfolder.h"

// Set in FormCreate and cleared in FormDestroy. The ordem_aberta functions below go through it, so
// they yield null or an empty text while no detail window exists.
TF_OrdemVendaExportacaoDetalhe* F_OrdemVendaExportacaoDetalhe = nullptr;
TF_OrdemVendaExportacaoComplemento* F_OrdemVendaExportacaoComplemento = nullptr;

OrdemVendaJanela* ordem_aberta::Janela() {
  return F_OrdemVendaExportacaoDetalhe;
}

// Empty as well until the first show of an open order, because PreparaPastaTrabalho fills
// TempKorva there.
std::string ordem_aberta::PastaTrabalho() {
  return F_OrdemVendaExportacaoDetalhe != nullptr ? F_OrdemVendaExportacaoDetalhe->TempKorva : std::string();
}

// This and the three functions below hand out a pointer to a part the window owns. It dies with
// the window, so callers should ask again rather than keep it.
OrdemVendaInvoices* ordem_aberta::Invoices() {
  return F_OrdemVendaExportacaoDetalhe != nullptr ? &F_OrdemVendaExportacaoDetalhe->invoices : nullptr;
}

OrdemVendaItens* ordem_aberta::Itens() {
  return F_OrdemVendaExportacaoDetalhe != nullptr ? &F_OrdemVendaExportacaoDetalhe->itens : nullptr;
}

OrdemVendaProducao* ordem_aberta::Producao() {
  return F_OrdemVendaExportacaoDetalhe != nullptr ? &F_OrdemVendaExportacaoDetalhe->producao : nullptr;
}

OrdemVendaDescontos* ordem_aberta::Descontos() {
  return F_OrdemVendaExportacaoDetalhe != nullptr ? &F_OrdemVendaExportacaoDetalhe->descontos : nullptr;
}

namespace {

using namespace leiaute;

// ---- the detail window: its header, its tabs, the export parameters and the queue ----------

using W = TF_OrdemVendaExportacaoDetalhe;

// Rows without field names follow the member order of Controle, so a new member in the middle of
// that struct would shift them. Each choice pairs the caption with the value stored in the column.
// The position of a choice matters too: Categoria_C tests index 0 of rgCategoria, and rdgTipoClick
// tests indexes 0 and 2 of rdgTipo.
const Controle<W> kControles[] = {
    {.membro = em<&W::B_Imprimir>,
     .nome = "B_Imprimir",
     .pai = "ToolBar1",
     .titulo = "&Imprimir",
     .dica = "Imprimir Ordem de Venda",
     .marcas = kBarra},
    {.membro = em<&W::B_Integrar_DARA>,
     .nome = "B_Integrar_DARA",
     .pai = "ToolBar1",
     .titulo = "Integrar DARA",
     .dica = "Integrar DARA",
     .marcas = kBarra},
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    // The company's name comes from the list's company query (LigaOrdem).
    {em<&W::lblEmpresa>, "lblEmpresa", "Panel1", "", "RAZAO_SOCIAL"},
    {em<&W::dbeOrdemVenda>, "dbeOrdemVenda", "Panel1", "", "ID_ORDEM_VENDA", "", kSoLeitura | kSemTab},
    {.membro = em<&W::lblDescricao>,
     .nome = "lblDescricao",
     .pai = "Panel1",
     .titulo = "Descrição",
     .foco = "DBEdit1"},
    {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "DESCRICAO"},
    {em<&W::lblUsuarioCriacao>, "lblUsuarioCriacao", "Panel1", "Usuário Digitação"},
    {em<&W::dbeUsuarioCriacao>, "dbeUsuarioCriacao", "Panel1", "", "usuario_criacao", "",
     kSoLeitura | kSemTab},
    {.membro = em<&W::rgCategoria>,
     .nome = "rgCategoria",
     .pai = "Panel1",
     .titulo = "Categoria",
     .campo = "CATEGORIA",
     .opcoes = {{"Com Contrato", "C"}, {"Sem Contrato", "S"}},
     .colunas = 2},
    {em<&W::pnlTipo>, "pnlTipo", "Panel1"},
    {.membro = em<&W::rdgTipo>,
     .nome = "rdgTipo",
     .pai = "pnlTipo",
     .titulo = "Tipo",
     .campo = "TIPO",
     .opcoes = {{"Exportação Direta", "ED"},
                {"Exportação Indireta (Estoque)", "IE"},
                {"Exportação Indireta (Compra)", "IC"},
                {"Venda Fins Exportação", "FE"}},
     .colunas = 4},
    {em<&W::dbIntegracao>, "dbIntegracao", "Panel1", "", "status_integracao", "", kSoLeitura | kSemTab,
     "DS_Integracao_DARA"},
    {em<&W::dbOperacao>, "dbOperacao", "Panel1", "", "tipo_transacao", "", kSoLeitura | kSemTab,
     "DS_Integracao_DARA"},
    {em<&W::PageControl1>, "PageControl1", "", "", "", "", kCliente},
};

// Several of these pages come and go at run time. AjustaAbasCategoria decides the invoice,
// document, payment and finance pages from the category, rdgTipoClick the production and purchase
// pages from the type, and FormShow the counter-mark page from the order row.
const Aba<W> kAbas[] = {
    {em<&W::TabDados>, "TabDados", "PageControl1", "Venda"},
    {em<&W::TabProdutos>, "TabProdutos", "PageControl1", "Produtos"},
    {em<&W::tbContraMarca>, "tbContraMarca", "PageControl1", "Contra Marca"},
    {em<&W::TabLinhaProducao>, "TabLinhaProducao", "PageControl1", "Produção"},
    {em<&W::tabOrdemCompra>, "tabOrdemCompra", "PageControl1", "Ordem Compra"},
    {em<&W::TabInvoices>, "TabInvoices", "PageControl1", "Invoices"},
    {em<&W::TabFinanceiro>, "TabFinanceiro", "PageControl1", "Financeiro"},
    {em<&W::TabDocumento>, "TabDocumento", "PageControl1", "Documentos"},
    {em<&W::TabDocsAnexos>, "TabDocsAnexos", "PageControl1", "Documentos Anexos"},
    {em<&W::tabOrdensPagamento>, "tabOrdensPagamento", "PageControl1", "Ordens Pagamento"},
};

// The three masks read through NVL2 get ";0" appended, which in a VCL edit mask keeps the literal
// characters out of the stored text: "99/99" arrives as "99/99;0". An empty mask has to stay NULL,
// since Oracle would turn NULL || ';0' into ";0", a mask with no pattern. The NVL columns give 0
// where the company has not set the switch.
const char* const kSqlParametroExportacao =
    "SELECT /*PROG# 7313*/ CODIGO_EMPRESA, UTILIZA_VALOR_BASE_FOB, UTILIZA_ESPECIFICACAO_PRODUTO,\n"
    "       MASCARA_CERTIFICADO_SANITARIO, MASCARA_NUMERO_CONTAINER, MASCARA_NUMERO_INVOICE,\n"
    "       PERMITE_ALTERAR_VLR_CONTAINER, DISTRIBUI_PRODUCAO_ENCOMENDADA, TIPO_TRANSFERENCIA,\n"
    "       NUMERACAO_AUTOMATICA_PROFORMA, PREFIXO_NUMERACAO_PROFORMA, ULTIMO_NUMERO_PROFORMA,\n"
    "       NUMERACAO_AUTOMATICA_INVOICE, ULTIMO_NUMERO_INVOICE, SUFIXO_NUMERACAO_INVOICE,\n"
    "       UTILIZA_PROFORMA, UTILIZA_INTEGRACAO_DARA,\n"
    "       NVL(PERMITE_VINC_CONTRATO_INVOICE, 0) PERMITE_VINC_CONTRATO_INVOICE,\n"
    "       NVL(PERMITE_LIQ_CONTRATO_INVOICE, 0) PERMITE_LIQ_CONTRATO_INVOICE,\n"
    "       NVL2(MASCARA_CONTRATO_CAMBIO, MASCARA_CONTRATO_CAMBIO || ';0', NULL) MASCARA_CONTRATO_CAMBIO,\n"
    "       NVL2(MASCARA_NUMERO_RE, MASCARA_NUMERO_RE || ';0', NULL) MASCARA_NUMERO_RE,\n"
    "       NVL2(MASCARA_NUMERO_SD, MASCARA_NUMERO_SD || ';0', NULL) MASCARA_NUMERO_SD,\n"
    "       DARA_PERMITE_EDITAR_INVOICE, DARA_PERMITE_EDITAR_CONTAINER, DARA_PERMITE_EDITAR_CONTRATO,\n"
    "       NVL(ATIVA_VENDA_FINS_EXPORTACAO, 0) ATIVA_VENDA_FINS_EXPORTACAO\n"
    "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
    " WHERE CODIGO_EMPRESA = :codigo_empresa";

// The numbering settings of the parent company. buscaParametrosExp opens this only when the order
// belongs to another company, so a reader has to compare the companies, or check that it is
// active, before using it.
const char* const kSqlParametroMatriz =
    "SELECT /*PROG# 7313*/ MASCARA_NUMERO_INVOICE, PREFIXO_NUMERACAO_PROFORMA,\n"
    "       ULTIMO_NUMERO_PROFORMA, ULTIMO_NUMERO_INVOICE, SUFIXO_NUMERACAO_INVOICE\n"
    "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
    " WHERE CODIGO_EMPRESA = :codigo_empresa_matriz";

const char* const kSqlTipoExportacao =
    "SELECT DARA.COD_TP_EXPORTACAO, \n"
    "       DARA.DESC_TP_EXPORTACAO\n"
    "  FROM KORVA_VEN.V_TIPO_EXPORTACAO_DARA DARA";

// TIPO and STATUS keep the raw codes, while TIPO_TRANSACAO and STATUS_INTEGRACAO carry the words
// shown in the header. The WHERE clause sees the table's column and not the alias, so the test
// against 'I' works on the raw code. A code absent from a DECODE list comes out as NULL and shows
// as blank.
const char* const kSqlIntegracao =
    "SELECT ID_INTEGRACAO_DARA, CHAVE, DATA_TRANSACAO, TABELA, TIPO_TRANSACAO TIPO,\n"
    "       STATUS_INTEGRACAO STATUS,\n"
    "       DECODE(TIPO_TRANSACAO, 'I', 'INCLUSÃO', 'U', 'ATUALIZAÇÃO', 'D', 'REMOÇÃO') TIPO_TRANSACAO,\n"
    "       DECODE(STATUS_INTEGRACAO, 'P', 'PENDENTE', 'I', 'REALIZADA', 'E', 'ERRO') STATUS_INTEGRACAO,\n"
    "       CODIGO_EMPRESA, USUARIO\n"
    "  FROM KORVA_VEN.INTEGRACAO_DARA\n"
    " WHERE CHAVE = :chave\n"
    "   AND CODIGO_EMPRESA = :codigo_empresa\n"
    "   AND TABELA = 'ORDEM_VENDA'\n"
    "   AND TIPO_TRANSACAO = 'I'\n"
    " ORDER BY ID_INTEGRACAO_DARA";

// Used purely as an existence test: permiteAlterarProforma looks at whether any row came back, not
// at its value.
const char* const kSqlVerificaOrdemProducao =
    "SELECT 1\n"
    "from korva_pcp.item_tabela_pcp itp\n"
    "WHERE itp.id_ordem_venda = :id_ordem_venda";

// The queries of the header and of the sale tab; each tab's own are in its unit.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_ParametroExportacao>,
     .nome = "Q_ParametroExportacao",
     .sql = kSqlParametroExportacao,
     .membro_fonte = em<&W::DS_ParametroExportacao>,
     .fonte = "DS_ParametroExportacao"},
    {em<&W::Q_ParametroMatriz>, "Q_ParametroMatriz", kSqlParametroMatriz},
    {.membro = em<&W::Q_TipoExportacao>,
     .nome = "Q_TipoExportacao",
     .sql = kSqlTipoExportacao,
     .membro_fonte = em<&W::DS_TipoExportacao>,
     .fonte = "DS_TipoExportacao"},
    {.membro = em<&W::Q_Integracao_DARA>,
     .nome = "Q_Integracao_DARA",
     .sql = kSqlIntegracao,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_Integracao_DARA>,
     .fonte = "DS_Integracao_DARA",
     .atualizacao = "upd_Integracao_DARA",
     .membro_atualizacao = em<&W::upd_Integracao_DARA>},
    {em<&W::Q_VerificaOrdemProducao>, "Q_VerificaOrdemProducao", kSqlVerificaOrdemProducao},
};

// ---- the complement window: three addresses typed into the order row -----------------------

using C = TF_OrdemVendaExportacaoComplemento;

// The memos name a column but no data source; that is supplied later through LigaOrdem. The
// importer's address is limited to 150 characters and the other two to 500.
const Controle<C> kComplemento[] = {
    {.membro = em<&C::GroupBox2>, .nome = "GroupBox2", .titulo = "Endereço Importador", .marcas = kTopo},
    {.membro = em<&C::DBMemo2>,
     .nome = "DBMemo2",
     .pai = "GroupBox2",
     .campo = "ENDERECO_CLIENTE",
     .marcas = kCliente | kRolagem,
     .maximo = 150},
    {.membro = em<&C::GroupBox1>, .nome = "GroupBox1", .titulo = "Endereço Notificado", .marcas = kTopo},
    {.membro = em<&C::DBMemo1>,
     .nome = "DBMemo1",
     .pai = "GroupBox1",
     .campo = "ENDERECO_NOTIFICADO",
     .marcas = kCliente | kRolagem,
     .maximo = 500},
    {.membro = em<&C::GroupBox3>, .nome = "GroupBox3", .titulo = "Endereço Consignatário", .marcas = kTopo},
    {.membro = em<&C::DBMemo3>,
     .nome = "DBMemo3",
     .pai = "GroupBox3",
     .campo = "ENDERECO_CONSIGNATARIO",
     .marcas = kCliente | kRolagem,
     .maximo = 500},
};

// An empty name stands for the window itself. Click, enter and exit of each radio group run the
// same handler, so the dependent panels and tabs are refreshed however the choice was reached. A
// change of type also runs rgCategoriaPropertiesChange, which re-evaluates the category tabs and
// the parameters.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnActivate, &W::FormActivate>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Grava", Clique<&W::B_GravaClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"PageControl1", ao<&TPageControl::OnChange, &W::PageControl1Change>},
    {"TabDados", ao<&TTabSheet::OnShow, &W::TabDadosShow>},
    {"rgCategoria", ao<&TcxCustomEditProperties::OnChange, &W::rgCategoriaPropertiesChange>},
    {"rdgTipo", ao<&TcxCustomEditProperties::OnChange, &W::rgCategoriaPropertiesChange>},
    {"rgCategoria", Clique<&W::rgCategoriaClick>},
    {"rgCategoria", Entrada<&W::rgCategoriaClick>},
    {"rgCategoria", Saida<&W::rgCategoriaClick>},
    {"rdgTipo", Clique<&W::rdgTipoClick>},
    {"rdgTipo", Entrada<&W::rdgTipoClick>},
    {"rdgTipo", Saida<&W::rdgTipoClick>},
};

// Satellite windows: created once, owned by the order window, each into its global.
template <class T>
void CriaSatelite(TComponent* owner, T*& global) {
  // A satellite that already exists is kept, whoever owns it; LiberaSatelite therefore checks the
  // owner before it frees one.
  if (global == nullptr) global = CreateForm<T>(owner);
}

template <class T>
void LiberaSatelite(TComponent* owner, T*& global) {
  // Leaves alone a satellite that belongs to another window, so closing one order window cannot
  // destroy a form that a different owner still uses.
  if (global == nullptr || global->Owner() != owner) return;
  T* f = global;
  // Cleared before Free so that code running during the destruction finds null instead of a
  // half-destroyed form.
  global = nullptr;
  f->Free();
}

}  // namespace

// ---- complement window --------------------------------------------------------------------

TF_OrdemVendaExportacaoComplemento::TF_OrdemVendaExportacaoComplemento(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaExportacaoComplemento");
  SetCaption("Complemento Ordem Venda Exportação");
  Monta(this, {.controles = kComplemento, .fonte_posterior = true});
  // The boxes are docked to the top, where the height is what each one takes from the window; the
  // memo inside fills its box.
  for (TGroupBox* g : {GroupBox2, GroupBox1, GroupBox3}) g->Height = 120;
}

void TF_OrdemVendaExportacaoComplemento::LigaOrdem(TDataSource* Ordem) {
  LigaFonte(this, Ordem);
}

// ---- layout -------------------------------------------------------------------------------

struct TF_OrdemVendaExportacaoDetalhe::Partes {
  // Every part receives the window while the window is still under construction, so a part's
  // constructor may keep the reference but must not use it. The real work waits for Monta.
  explicit Partes(OrdemVendaJanela& janela)
      : moverCopiar(janela),
        venda(janela),
        invoices(janela),
        itens(janela),
        producao(janela),
        relatorio(janela),
        documentos(janela),
        contraMarca(janela),
        financeiro(janela),
        descontos(janela),
        ordemCompra(janela) {}
  // Members are built in the order declared here and destroyed in reverse, whatever the
  // initialiser list says. Keep both in the same order when a part is added.
  OrdemVendaMoverCopiar moverCopiar;
  OrdemVendaVenda venda;
  OrdemVendaInvoices invoices;
  OrdemVendaItens itens;
  OrdemVendaProducao producao;
  OrdemVendaRelatorio relatorio;
  OrdemVendaDocumentos documentos;
  OrdemVendaContraMarca contraMarca;
  OrdemVendaFinanceiro financeiro;
  OrdemVendaDescontos descontos;
  OrdemVendaOrdemCompra ordemCompra;
};

// partes_ has to be initialised before the members that refer into it, which depends on its place
// in the class declaration and not on this list. At this point the parts exist but hold no
// controls yet; the Monta calls in the body create them.
TF_OrdemVendaExportacaoDetalhe::TF_OrdemVendaExportacaoDetalhe(TComponent* AOwner)
    : TF_DetailGrid5(AOwner),
      partes_(std::make_unique<Partes>(*this)),
      moverCopiar(partes_->moverCopiar),
      venda(partes_->venda),
      invoices(partes_->invoices),
      itens(partes_->itens),
      producao(partes_->producao),
      relatorio(partes_->relatorio),
      documentos(partes_->documentos),
      contraMarca(partes_->contraMarca),
      financeiro(partes_->financeiro),
      descontos(partes_->descontos),
      ordemCompra(partes_->ordemCompra),
      Q_Invoice(partes_->invoices.Q_Invoice),
      Q_Container(partes_->invoices.Q_Container),
      Q_ContainerProduto(partes_->invoices.Q_ContainerProduto),
      Q_VerificaProduto(partes_->invoices.Q_VerificaProduto),
      DBEdit12(partes_->venda.DBEdit12) {
  SetName("F_OrdemVendaExportacaoDetalhe");
  SetCaption("Detalhes Ordem Venda de Exportação");
  // read by the order list and the document windows
  PublishField("obrigaInformarProforma", &obrigaInformarProforma);
  // Published by address, so a reader sees the value of the moment. permiteAlterarProforma below
  // goes through a callback instead, because its answer comes from a query and not from a field;
  // it is delivered as the text "true" or "false".
  PublishField("numeroProformaOld", &numeroProformaOld);
  PublishField("permiteAlterarProforma", [this]() -> std::optional<std::string> {
    return permiteAlterarProforma() ? "true" : "false";
  });
  PublishField("TempKorva", &TempKorva);

  Monta(this, {.consultas = kConsultas, .controles = kControles, .abas = kAbas, .fonte_posterior = true});
  // The exit button stays the toolbar's last.
  B_Sair->SetParent(nullptr);
  B_Sair->SetParent(ToolBar1);
  // Both parameters need a value from the start, because FormShow reopens this query for an
  // existing order without setting them first.
  Q_Integracao_DARA->ParamByName("chave")->SetAsFloat(0);
  Q_Integracao_DARA->ParamByName("codigo_empresa")->SetAsFloat(0);

  // The tabs, in the order the window shows them; each builds what its unit declares.
  venda.Monta();
  itens.Monta();
  contraMarca.Monta();
  producao.Monta();
  invoices.Monta();
  Modifica1->ShortCut = TextToShortCut("Alt+Enter");  // the invoices' change
  moverCopiar.Monta();
  descontos.Monta();
  financeiro.Monta();
  documentos.Monta();
  ordemCompra.Monta();
  relatorio.Monta();
  MontaIntegracao();
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Detalhe());

  // The pages and the focus are set after the parts are built, since PageControl2 and
  // tabNegociacao do not exist before venda.Monta.
  PageControl1->SetActivePage(TabDados);
  venda.PageControl2->SetActivePage(venda.tabNegociacao);
  SetActiveControl(DBEdit1);
  LigaOrdem();
  // Bound once the order row is: binding it runs no handler of the header.
  Monta(this, {.eventos = kEventos});
}

// Defined here and not in the header because unique_ptr needs the complete type Partes to delete
// it, and Partes is complete in this unit.
TF_OrdemVendaExportacaoDetalhe::~TF_OrdemVendaExportacaoDetalhe() = default;

TQuery* TF_OrdemVendaExportacaoDetalhe::Itens() const {
  return itens.Q_Produto;
}

// Like its neighbours, this lets a caller that knows just the window reach a part.
// OrdemVendaVenda, for one, holds a reference to the window and none to the other parts.
void TF_OrdemVendaExportacaoDetalhe::AlteraItem(TObject* Sender) {
  itens.SpeedButton8Click(Sender);
}

void TF_OrdemVendaExportacaoDetalhe::TeclaNosItens(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  itens.DTVProdutoKeyDown(Sender, Key, Shift);
}

void TF_OrdemVendaExportacaoDetalhe::AjustaItensProforma() {
  itens.AjustaItensProforma();
}

void TF_OrdemVendaExportacaoDetalhe::HabilitaMoeda(double vIdOrdemVenda) {
  venda.HabilitaMoeda(vIdOrdemVenda);
}

// Rebuilds the column title from the currency symbol on the order row, so a symbol of "US$" gives
// "Valor US$". FormShow sets the same title on opening; this covers a change of currency while the
// window is up.
void TF_OrdemVendaExportacaoDetalhe::MostraMoedaNasInvoices() {
  invoices.DTVInvoiceVALOR_MOEDA_VENDA->SetCaption("Valor " +
                                                   MainTable->FieldByName("cifra_moeda")->AsString());
}

void TF_OrdemVendaExportacaoDetalhe::RecalculaTotalInvoice() {
  invoices.RecalculaTotalInvoice();
}

// Opens the proforma query on first use, with the number on the order row. An active query is
// returned as it stands, without comparing numbers, which is why FormClose closes it: the next
// order then opens it for its own proforma.
TQuery* TF_OrdemVendaExportacaoDetalhe::ProformaDaOrdem() {
  if (!venda.Q_Proforma->Active()) venda.AbreProforma(MainTable->FieldByName("NUMERO_PROFORMA")->AsString());
  return venda.Q_Proforma;
}

// The page is brought forward first because a control on a hidden page cannot take the focus. The
// two tests matter because SetFocus on a control that cannot receive it raises an exception in the
// VCL.
void TF_OrdemVendaExportacaoDetalhe::MostraImportador() {
  PageControl1->SetActivePage(TabDados);
  if (venda.DBEdit4->Enabled() && venda.DBEdit4->CanFocus()) venda.DBEdit4->SetFocus();
}

// Reads the same two queries as the products tab, for callers that need the items before that tab
// was opened. The flag is left untouched, so the tab still does its own first read.
void TF_OrdemVendaExportacaoDetalhe::LeItensSeNaoLidos() {
  if (abriuProdutosInvoice) return;
  Reabre(itens.Q_Produto, "id_ordem_venda", "id_ordem_venda");
  Reabre(documentos.Q_Anexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

// ---- helpers ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::GravaOrdemEmEdicao() {
  // Lets an action that needs the order in the database save it halfway through editing. The row
  // goes back to edit afterwards so the user can carry on; a row that is just being browsed is
  // left alone. An exception from Grava leaves before Edit.
  if (!EmEdicao(MainTable)) return;
  Grava();
  MainTable->Edit();
}

// Unlike GravaOrdemEmEdicao, this leaves an order still being inserted unsaved unless tambemNova
// is true.
void TF_OrdemVendaExportacaoDetalhe::GravaOrdemAlterada(bool tambemNova) {
  if (MainTable->State() == dsEdit || (tambemNova && MainTable->State() == dsInsert)) {
    Grava();
    MainTable->Edit();
  }
}

// The cast is unchecked, so this handler may be attached to TQuery objects and to no other kind of
// dataset.
void ordem_venda::GravaAgora(TDataSet* DataSet) {
  static_cast<TQuery*>(DataSet)->CommitUpdates();
}

// Called from the constructor, from FormCreate and at each show. It does nothing while the list
// window does not exist or when its data source is already the bound one, so repeating it is
// cheap.
void TF_OrdemVendaExportacaoDetalhe::LigaOrdem() {
  TDataSource* ordem = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->DS_MainTable : nullptr;
  if (ordem == nullptr || ordem == DS_Ordem) return;
  LigaFonte(this, ordem);
  // The company's name is the list's company row, not the order's.
  lblEmpresa->SetDataSource(F_OrdemVendaExportacao->DS_Empresa);
  DS_Ordem = ordem;
  for (TDBLookupComboBox* c : {venda.cbShipSemanaInicio, venda.cbShipSemanaFinal})
    c->ListSource = F_OrdemVendaExportacao->dsSemanas;
  if (F_OrdemVendaExportacaoComplemento != nullptr) F_OrdemVendaExportacaoComplemento->LigaOrdem(ordem);
}

// MainTable can still be null before the first show, hence both tests. The routines that read the
// order row use this as their guard.
bool TF_OrdemVendaExportacaoDetalhe::OrdemAberta() const {
  return MainTable != nullptr && MainTable->Active();
}

// Index 0 is "Com Contrato". With nothing chosen the index is -1, so the order is treated as one
// without contract.
bool TF_OrdemVendaExportacaoDetalhe::Categoria_C() const {
  return rgCategoria->ItemIndex() == 0;
}

// The parameter and the column are passed separately because their spelling can differ between
// queries. The order row must be open. If its column is NULL, an equality test in the query
// matches nothing and the result is empty.
void TF_OrdemVendaExportacaoDetalhe::Reabre(TQuery* q, const std::string& param, const std::string& coluna) {
  q->Close();
  q->ParamByName(param)->SetValue(MainTable->FieldByName(coluna)->Value());
  q->Open();
}

// Does by hand what Reabre does, because this query takes a second parameter from
// Q_ParametroExportacao. That query must therefore already be open for the order's company.
void TF_OrdemVendaExportacaoDetalhe::AbreInvoice() {
  invoices.Q_Invoice->Close();
  invoices.Q_Invoice->ParamByName("id_ordem_venda")
      ->SetValue(MainTable->FieldByName("id_ordem_venda")->Value());
  invoices.Q_Invoice->ParamByName("utiliza_valor_base_fob")
      ->SetAsInteger(Q_ParametroExportacao->FieldByName("utiliza_valor_base_fob")->AsInteger());
  invoices.Q_Invoice->Open();
}

// Turns a stored file name into a path in the working folder. "docs/a:b.pdf" loses the folder and
// the colon and becomes TempKorva + "ab.pdf", while "docs/" leaves nothing and raises the
// exception. TempKorva must have been prepared first and must end in a slash, as the name is
// simply appended.
std::string TF_OrdemVendaExportacaoDetalhe::ArquivoTemporario(const std::string& Nome) const {
  // Only the last path element of a name read from the database, without "." or "..".
  std::string base = Nome;
  const size_t barra = base.find_last_of("/\\");
  if (barra != std::string::npos) base = base.substr(barra + 1);
  std::string limpo;
  // Control characters and colons are dropped. The cast to unsigned char keeps accented letters:
  // their bytes are 128 or more, which a signed char would see as negative and so below 32.
  for (char c : base)
    if (static_cast<unsigned char>(c) >= 32 && c != ':') limpo += c;
  // Nothing usable is refused rather than written under a made-up name.
  if (limpo.empty() || limpo == "." || limpo == "..")
    throw Exception("Nome de arquivo inválido: \"" + Nome + "\".");
  return TempKorva + limpo;
}

namespace {

// A folder of the user's own: a real directory (not a link) owned by this user.
bool PastaPropria(const std::string& pasta) {
  struct stat st {};
  // lstat describes a link itself rather than its target, so a link fails the directory test. That
  // holds for a path without a trailing slash; with one, the system would follow the link. The
  // callers cut the slash off for this reason.
  return ::lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Creates the folder (owner-only when new); false when what is there is not the user's own.
bool CriaPastaPropria(const std::string& pasta) {
  // The error code keeps create_directories from throwing. Its value is not read, because the test
  // that follows decides by what is really there, including a folder that already existed.
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  // Ownership is tested before chmod, which follows links: the other order could change the
  // permissions of something that is not the user's own folder.
  if (!PastaPropria(pasta)) return false;
  ::chmod(pasta.c_str(), S_IRWXU);
  return true;
}

}  // namespace

// Tries up to three names. With a temporary folder of /tmp and user id 1000 they are /tmp/KORVA/,
// then /tmp/KORVA-1000/, then one such as /tmp/KORVA-a1B2c3/ with a random ending. FormShow calls
// this each time an open order is shown.
void TF_OrdemVendaExportacaoDetalhe::PreparaPastaTrabalho() {
  // Kept aside because the attempts below overwrite TempKorva, and the last resort wants the
  // folder of the previous show.
  const std::string anterior = TempKorva;
  TempDir = GetTempPath();
  if (TempDir.empty()) TempDir = "/tmp/";
  // "/var/tmp" becomes "/var/tmp/". The empty case is handled one line earlier because back() on
  // an empty string is undefined.
  if (TempDir.back() != '/') TempDir += '/';
  TempKorva = TempDir + "KORVA/";
  // The temporary folder may be shared: a "KORVA" of another user, or a link, is not used.
  if (CriaPastaPropria(TempKorva.substr(0, TempKorva.size() - 1))) return;
  TempKorva = TempDir + "KORVA-" + std::to_string(::getuid()) + "/";
  if (CriaPastaPropria(TempKorva.substr(0, TempKorva.size() - 1))) return;
  // That name taken too: a private folder of a unique name, kept from one show to the next.
  const std::string prefixo = TempDir + "KORVA-";
  // rfind with position 0 tests whether the old path starts with the prefix. On the first show the
  // old path is empty, fails the length test and a new folder is made. The ownership test is
  // repeated because the folder may have been removed or replaced since.
  if (anterior.size() > prefixo.size() && anterior.rfind(prefixo, 0) == 0 &&
      PastaPropria(anterior.substr(0, anterior.size() - 1))) {
    TempKorva = anterior;
    return;
  }
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
  // literal. It creates the folder with access for its owner alone, and the slash is added
  // afterwards.
  std::string modelo = prefixo + "XXXXXX";
  if (::mkdtemp(modelo.data()) != nullptr) TempKorva = modelo + "/";
  // a folder that cannot be made is not reported
}

// ---- public routines ----------------------------------------------------------------------

bool TF_OrdemVendaExportacaoDetalhe::AgentePossuiTipoComissao(double CodigoAgente) {
  // The outer join keeps an agent that has no commission kind, so the row still comes back with an
  // empty id_tipo_comissao.
  auto q = ConsultaAvulsa(
      "select r.razao_social, r.id_tipo_comissao\n"
      "  from korva_fin.representante r, korva_fin.tipo_comissao t\n"
      " where r.id_tipo_comissao = t.id_tipo_comissao(+)\n"
      "   and r.codigo_representante = :codigo_representante");
  q->ParamByName("codigo_representante")->SetAsFloat(CodigoAgente);
  q->Open();
  // False both for an unknown agent code and for an agent whose commission kind is empty.
  return !q->IsEmpty() && !Trim(q->FieldByName("id_tipo_comissao")->AsString()).empty();
}

// True while no production item refers to the order. The query is run again at each call, so the
// answer follows production planned in the meantime; an order whose key is still NULL matches
// nothing and counts as changeable.
bool TF_OrdemVendaExportacaoDetalhe::permiteAlterarProforma() {
  // The order row is the list's, also before the window was first shown.
  TQuery* ordem = MainTable != nullptr ? MainTable : F_OrdemVendaExportacao->MainTable;
  Q_VerificaOrdemProducao->Close();
  Q_VerificaOrdemProducao->ParamByName("id_ordem_venda")
      ->SetValue(ordem->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_VerificaOrdemProducao->Open();
  return Q_VerificaOrdemProducao->IsEmpty();
}

// Fills the keys of a new child row, which must already be in insert or edit state. A null Chave
// skips the sequence, so no number is drawn and Sequencia is not read. Without an open master that
// has a row, the parent column stays as it was and ColunaMestre is ignored.
void TF_OrdemVendaExportacaoDetalhe::NovoFilho(TDataSet* Filho, const char* Chave, const char* Sequencia,
                                               const char* Pai, TDataSet* Mestre, const char* ColunaMestre) {
  if (Chave != nullptr) Filho->FieldByName(Chave)->SetAsFloat(ProximoSequencial(Sequencia));
  if (Mestre != nullptr && Mestre->Active() && !Mestre->IsEmpty())
    Filho->FieldByName(Pai)->SetValue(Mestre->FieldByName(ColunaMestre)->Value());
}

void TF_OrdemVendaExportacaoDetalhe::GravaFilhos() {
  // The rows are applied in this order: items ahead of invoices, invoices ahead of containers,
  // containers ahead of their products. A new child query belongs after those whose rows it refers
  // to, and has to be listed here for the order's save to write it.
  const std::vector<TQuery*> filhos = {itens.Q_Produto,
                                       documentos.Q_Anexos,
                                       contraMarca.Q_ContraMarca,
                                       ordemCompra.Q_OrdemCompra,
                                       invoices.Q_Invoice,
                                       invoices.Q_Container,
                                       invoices.Q_ContainerProduto,
                                       descontos.Q_Desconto,
                                       documentos.Q_OrdemVendaDocumento,
                                       documentos.qryDocsAnexos};
  // The set is fixed before anything is written, so the queries cleared at the end are exactly
  // those applied. UpdatesPending is asked of open queries only.
  std::vector<TQuery*> pendentes;
  for (TQuery* q : filhos)
    if (q->Active() && q->UpdatesPending()) pendentes.push_back(q);
  if (pendentes.empty()) return;
  // An exception here leaves before both the commit and the clearing of the caches.
  for (TQuery* q : pendentes) q->ApplyUpdates();
  // The caches are cleared only after the commit: a failed save keeps every row pending.
  TDatabase* db = MainTable->Database();
  if (db != nullptr && db->InTransaction()) db->Commit();
  for (TQuery* q : pendentes) q->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalhe::validaCambio(TDataSet* Dataset) {
  if (Dataset->FieldByName("CAMBIO")->AsString() != "N") return;
  TField* data = Dataset->FieldByName("DATA_TAXA_CAMBIO");
  TField* valor = Dataset->FieldByName("VALOR_TAXA_CAMBIO");
  if (!data->IsNull() && valor->AsFloat() != 0) return;
  MessageDlg(
      "Atenção!  Para câmbio negociado é obrigatório informar a data e o valor do câmbio! Por favor, "
      "verifique!",
      mtWarning, {mbOK}, 0);
  // In the VCL Abort raises a silent exception, so the operation in progress stops without a
  // second message after the dialog.
  Abort();
}

void TF_OrdemVendaExportacaoDetalhe::PreencheTiposExportacao() {
  if (!OrdemAberta()) return;
  Reabre(Q_ParametroExportacao, "codigo_empresa", "codigo_empresa");
  // The fourth type is also offered when the order already carries it. Otherwise an order saved as
  // "FE" would show no type once the company turned the option off.
  const bool finsExportacao =
      Q_ParametroExportacao->FieldByName("ATIVA_VENDA_FINS_EXPORTACAO")->AsInteger() == 1 ||
      MainTable->FieldByName("TIPO")->AsString() == "FE";
  // The choices are rebuilt in a fixed order, with the optional one last, so that indexes 0 and 2
  // keep the meaning rdgTipoClick gives them whether or not "FE" is present.
  rdgTipo->Properties.Items.clear();
  rdgTipo->Properties.Add("Exportação Direta", Variant("ED"));
  rdgTipo->Properties.Add("Exportação Indireta (Estoque)", Variant("IE"));
  rdgTipo->Properties.Add("Exportação Indireta (Compra)", Variant("IC"));
  if (finsExportacao) rdgTipo->Properties.Add("Venda Fins Exportação", Variant("FE"));
  rdgTipo->Properties.Columns = finsExportacao ? 4 : 3;
}

// Run at each show, because the window is reused for other orders and a flag left true would keep
// the previous order's rows on a tab. The payment orders have no flag; they are read every time
// their tab is opened.
void TF_OrdemVendaExportacaoDetalhe::reiniciaControlesTela() {
  abriuProdutosInvoice = abriuProducao = abriuInvoice = false;
  abriuFinanceiro = abriuDocumentos = abriuDocsAnexos = false;
}

void TF_OrdemVendaExportacaoDetalhe::buscaParametrosExp() {
  if (!OrdemAberta()) return;
  Reabre(Q_ParametroExportacao, "codigo_empresa", "codigo_empresa");

  // The proforma needs both the company's switch and the category with contract. The same result
  // unlocks the field, enables its button and makes the number mandatory.
  const bool proforma =
      Q_ParametroExportacao->FieldByName("UTILIZA_PROFORMA")->AsInteger() == 1 && Categoria_C();
  venda.edtProforma->SetReadOnly(!proforma);
  venda.edtProforma->Color = proforma ? clWindow : clBtnFace;
  venda.btnProforma->SetEnabled(proforma);
  obrigaInformarProforma = proforma;
  // Without a proforma the released quantity can be typed freely, and proforma data left on the
  // order is removed. That happens just while the row is being edited, and columns already NULL
  // are skipped, so merely showing an order does not alter it.
  if (!proforma) {
    producao.DbtvProducaoLIBERADO->Options.Editing = true;
    if (EmEdicao(MainTable))
      for (const char* c : {"NUMERO_PROFORMA", "ID_PROFORMA", "IMPORTADOR_PROFORMA"})
        if (TField* f = MainTable->FindField(c); f != nullptr && !f->IsNull()) f->Clear();
  } else {
    // With a proforma the column stays editable unless the company has ordered production
    // distributed, the setting that also shows the production grid in FormShow.
    producao.DbtvProducaoLIBERADO->Options.Editing =
        Q_ParametroExportacao->FieldByName("DISTRIBUI_PRODUCAO_ENCOMENDADA")->AsInteger() != 1;
  }

  // empresaMatriz is set in FormShow before this runs. If the order belongs to the parent company
  // itself, Q_ParametroExportacao already holds the settings and no second query is needed.
  if (MainTable->FieldByName("codigo_empresa")->AsFloat() != empresaMatriz) {
    Q_ParametroMatriz->Close();
    Q_ParametroMatriz->ParamByName("codigo_empresa_matriz")->SetAsFloat(empresaMatriz);
    Q_ParametroMatriz->Open();
  }
}

void TF_OrdemVendaExportacaoDetalhe::AjustaAbasCategoria() {
  const bool c = Categoria_C();
  // Also settles the documents page, which FormShow hides early on.
  for (TTabSheet* t : {TabInvoices, TabDocumento, TabDocsAnexos, tabOrdensPagamento}) t->SetTabVisible(c);
  // The finance page gives way when financial control is done on the payment orders. FormShow must
  // therefore read that flag before it calls this routine.
  TabFinanceiro->SetTabVisible(c && !vAtivaControleFinanceiroNaOrdemPagamento);
  buscaParametrosExp();
}

void TF_OrdemVendaExportacaoDetalhe::AbreLinhasProducao() {
  // A production tab that is hidden for this type of order costs no query; the same holds for the
  // labels below.
  if (!TabLinhaProducao->TabVisible()) return;
  Reabre(producao.Q_OrdemLinhaOP, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::AbreEtiquetasOrdem() {
  if (!TabLinhaProducao->TabVisible()) return;
  Reabre(producao.Q_EtqOv, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

// ---- window events ------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The satellites read and write through this window while it is being created.
  if (F_OrdemVendaExportacaoDetalhe == nullptr) F_OrdemVendaExportacaoDetalhe = this;
  // All ten satellites are built.
  CriaSatelite(this, F_OrdemVendaExportacaoComplemento);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheInvoice);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheContainer);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheContraMarca);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheProduto);
  CriaSatelite(this, F_OrdemVendaExportacaoCopia);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheDocsAnexos);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheMoverContainer);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheCopiarContainer);
  CriaSatelite(this, F_OrdemVendaExportacaoDetalheDesconto);
  // These links need both sides ready: the data sources come from the parts' Monta calls in the
  // constructor, and the satellites were created just above.
  F_OrdemVendaExportacaoDetalheDesconto->LigaDesconto(descontos.DS_Desconto);
  F_OrdemVendaExportacaoDetalheContraMarca->LigaContraMarca(contraMarca.DS_ContraMarca);
  F_OrdemVendaExportacaoDetalheDocsAnexos->LigaDocumentos(documentos.DS_DocsAnexos);
  F_OrdemVendaExportacaoDetalheInvoice->LigaInvoice(invoices.DS_Invoice);
  F_OrdemVendaExportacaoDetalheContainer->LigaContainer(invoices.DS_Container);
  F_OrdemVendaExportacaoDetalheProduto->LigaProduto(itens.DS_Produto);
  PreencheTiposExportacao();  // no order yet: the layout's choices stay
  // The child rows are written by the order's save, after the order row and in its
  // transaction.
  OnCommit = [this](bool Excluindo) {
    // When the order is being deleted there is nothing to write for the children, so their caches
    // are left alone.
    if (Excluindo) return;
    GravaFilhos();
  };
  LigaOrdem();
}

// The satellites go first, while the window's global still points here, so their closing code can
// still reach the order window. The global is cleared only if it refers to this window and not to
// another instance.
void TF_OrdemVendaExportacaoDetalhe::FormDestroy(TObject*) {
  LiberaSatelite(this, F_OrdemVendaExportacaoComplemento);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheInvoice);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheContainer);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheContraMarca);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheProduto);
  LiberaSatelite(this, F_OrdemVendaExportacaoCopia);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheDocsAnexos);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheMoverContainer);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheCopiarContainer);
  LiberaSatelite(this, F_OrdemVendaExportacaoDetalheDesconto);
  if (F_OrdemVendaExportacaoDetalhe == this) F_OrdemVendaExportacaoDetalhe = nullptr;
}

void TF_OrdemVendaExportacaoDetalhe::FormShow(TObject* Sender) {
  // Repeated at each show because the list window may not have existed when this one was created,
  // in which case nothing was bound then.
  LigaOrdem();
  TF_DetailGrid5::FormShow(Sender);
  if (!OrdemAberta()) return;
  TField* F = nullptr;
  // The number the order had on opening, kept so that a later change can be recognised. A query
  // without the column gives an empty text.
  numeroProformaOld = (F = MainTable->FindField("NUMERO_PROFORMA")) != nullptr ? F->AsString() : "";
  // Must come before buscaParametrosExp, which compares the order's company with it.
  empresaMatriz = EmpresaMatriz(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
  F = MainTable->FindField("FECHAMENTO");
  // FECHAMENTO doubles as the state of the shipment: empty means it is still open, so the button
  // offers to close it, and a filled value turns the caption into the undo.
  invoices.SpeedButton15->SetCaption(F == nullptr || F->IsNull() ? "&Encerrar Expedição"
                                                                 : "&Desfazer Encerramento Expedição");
  reiniciaControlesTela();
  PageControl1->SetActivePage(TabDados);
  buscaParametrosExp();
  // At every show, for the order's company (at creation no order exists yet).
  PreencheTiposExportacao();
  Q_Integracao_DARA->Close();
  Q_Integracao_DARA->Open();
  TabDocumento->SetTabVisible(false);
  producao.cxGrdProducao->SetVisible(
      Q_ParametroExportacao->FieldByName("DISTRIBUI_PRODUCAO_ENCOMENDADA")->AsInteger() == 1);
  documentos.B_ImprimeDocumento->SetEnabled(documentos.Q_OrdemVendaDocumento->Active() &&
                                            !documentos.Q_OrdemVendaDocumento->IsEmpty());
  // Tolerates a missing column, in which case the title is just "Valor ".
  auto cifra = [this](const char* c) {
    TField* f = MainTable->FindField(c);
    return f != nullptr ? f->AsString() : std::string();
  };
  invoices.DTVInvoiceVALOR_MOEDA_NACIONAL->SetCaption("Valor " + cifra("cifra_moeda_nacional"));
  invoices.DTVInvoiceVALOR_MOEDA_VENDA->SetCaption("Valor " + cifra("cifra_moeda"));
  if (!Q_ParametroExportacao->IsEmpty()) {
    // With FOB as the base, the item's FOB value and freight columns appear and its unit value
    // becomes read-only. Freight then shows per container product; without FOB it shows once per
    // container. If the company has no parameter row, the block is skipped and the columns stay as
    // they were.
    const bool fob = Q_ParametroExportacao->FieldByName("utiliza_valor_base_fob")->AsInteger() == 1;
    itens.DTVProdutoVALOR_UNITARIO_FOB->SetVisible(fob);
    itens.DTVProdutoVALOR_FRETE->SetVisible(fob);
    itens.DTVProdutoVALOR_UNITARIO->Options.Editing = !fob;
    itens.DTVProdutoVALOR_UNITARIO->Styles = fob ? invoices.cxStyle15 : invoices.cxStyle20;
    invoices.DTVContainerVALOR_FRETE->SetVisible(!fob);
    invoices.DTVContainerProdutoVALOR_UNITARIO_FOB->SetVisible(fob);
    invoices.DTVContainerProdutoVALOR_TOTAL_FOB->SetVisible(fob);
    invoices.DTVContainerProdutoVALOR_FRETE->SetVisible(fob);
    invoices.DTVContainerProdutoVALOR->SetVisible(true);
  }
  PreparaPastaTrabalho();
  // Called directly so that the invoices are read and the commission fields locked or freed on
  // every show, even if the page was already the active one and no OnShow occurs.
  TabDadosShow(this);
  venda.HabilitaMoeda(MainTable->FieldByName("id_ordem_venda")->AsFloat());
  documentos.grdDocsAnexosDBTableView1->Styles.StyleSheet = documentos.Default2;
  // Runs the country's exit to fill the name and set the lock on the slaughter destination for
  // this order. Handlers run from here can touch the order row, so they should write a field only
  // when its value differs.
  venda.DBEdit6Exit(this);
  venda.HabilitaPrePagamento();
  venda.BloqueiaCamposProforma();

  // Category and type can be chosen only while the order is new; on a saved order they are fixed.
  // B_NovoClick unlocks them again.
  const bool inserindo = MainTable->State() == dsInsert;
  rgCategoria->SetEnabled(inserindo);
  rdgTipo->SetEnabled(inserindo);

  auto q = ConsultaAvulsa(
      "SELECT NVL(ATIVA_CONTROLE_FINANCEIRO_OP,0) ATIVA_CONTROLE_FINANCEIRO_OP\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO P\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q->ParamByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  q->Open();
  vAtivaControleFinanceiroNaOrdemPagamento = q->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->AsInteger() == 1;
  // Releases the query here instead of holding it open through the rest of the show.
  q.reset();
  financeiro.cxGridOrdensPagamentoDBBandedTableView1NUMERO_CONTA->SetVisible(
      vAtivaControleFinanceiroNaOrdemPagamento);
  // Bands counts from zero, so this is the fourth band; inserting a band ahead of it would hide
  // the wrong one.
  financeiro.cxGridOrdensPagamentoDBBandedTableView1->Bands[3].Visible =
      vAtivaControleFinanceiroNaOrdemPagamento;
  financeiro.pnlResumoFinanceiroOP->SetVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  if (vAtivaControleFinanceiroNaOrdemPagamento)
    Reabre(financeiro.Q_ResumoFinanceiro, "id_ordem_venda", "id_ordem_venda");
  AjustaAbasCategoria();

  // A new order starts with the company's trade name as its brand.
  if (inserindo && F_OrdemVendaExportacao != nullptr && F_OrdemVendaExportacao->Q_Empresa->Active())
    MainTable->FieldByName("MARCA")->SetValue(
        F_OrdemVendaExportacao->Q_Empresa->FieldByName("NOME_FANTASIA")->Value());
  if (inserindo) {
    // A new order has no queue row: the texts empty, and the queue query no longer holds
    // the previous order's row.
    Q_Integracao_DARA->Close();
    Q_Integracao_DARA->ParamByName("chave")->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
    Q_Integracao_DARA->ParamByName("codigo_empresa")
        ->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Integracao_DARA->Open();
  }
  IntegracaoNaExibicao();
  Reabre(ordemCompra.Q_OrdemCompra, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
  // Called by hand to bring the type panel and the tabs in line with the order just loaded. The
  // category goes first, as rdgTipoClick depends on it.
  rgCategoriaClick(rgCategoria);
  rdgTipoClick(rdgTipo);
  F = MainTable->FindField("exige_controle_contra_marca");
  // The page stays hidden when the column is missing or holds anything but 1.
  tbContraMarca->SetTabVisible(F != nullptr && F->AsInteger() == 1);
  contraMarca.AbreContraMarca();
  itens.AjustaItensProforma();
}

void TF_OrdemVendaExportacaoDetalhe::TabDadosShow(TObject*) {
  if (OrdemAberta()) {
    // The parameters come first because AbreInvoice takes the FOB setting from them.
    Reabre(Q_ParametroExportacao, "codigo_empresa", "codigo_empresa");
    AbreInvoice();
    // The commission of an order with invoices is held per invoice.
    venda.ConfiguraCamposComissao(invoices.Q_Invoice->IsEmpty());
  }
  venda.PageControl2->SetActivePage(venda.tabNegociacao);
  // Lets waiting messages, such as repaints, be handled at this point. Other handlers can run
  // inside this call, so code placed after it should not assume that nothing has changed.
  Application->ProcessMessages();
}

// Coming back from another window reads the purchase orders again, so changes made there appear at
// once.
void TF_OrdemVendaExportacaoDetalhe::FormActivate(TObject* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  if (OrdemAberta()) Reabre(ordemCompra.Q_OrdemCompra, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  // The child queries close whatever the closing question decides; a failure while closing
  // them travels like any other (not from a destructor, where it would end the program).
  auto fecha = [this] {
    invoices.Q_Invoice->Close();
    invoices.Q_Container->Close();
    invoices.Q_ContainerProduto->Close();
    venda.Q_Proforma->Close();  // a new invoice of the next order must not take this one's ports
    // A document row still being edited is dropped explicitly before its query closes.
    if (EmEdicao(documentos.Q_OrdemVendaDocumento)) documentos.Q_OrdemVendaDocumento->CancelUpdates();
    documentos.Q_OrdemVendaDocumento->Close();
  };
  // The base class asks about unsaved changes and may leave by an exception. The queries are then
  // closed here and the exception passed on; on the normal path they close below.
  try {
    TF_DetailGrid5::FormClose(Sender, Action);
  } catch (...) {
    fecha();
    throw;
  }
  fecha();
}

// Reads the data of a page when it is first opened after a show and sets its flag, so moving back
// and forth does not reload rows that may hold unsaved edits. A new page with data of its own
// needs a flag here and its reset in reiniciaControlesTela.
void TF_OrdemVendaExportacaoDetalhe::PageControl1Change(TObject*) {
  if (!OrdemAberta()) return;
  TTabSheet* aba = PageControl1->ActivePage();
  if (aba == TabProdutos) {
    if (EmEdicao(MainTable)) {
      // Posted for the order's checks: the row waits in the list's cache for the order's
      // save, so leaving the window asks about it.
      MainTable->Post();
      MainTable->Edit();
    }
    if (!abriuProdutosInvoice) {
      Reabre(itens.Q_Produto, "id_ordem_venda", "id_ordem_venda");
      Reabre(documentos.Q_Anexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
    }
    abriuProdutosInvoice = true;
    itens.AjustaItensProforma();
  } else if (aba == TabLinhaProducao) {
    if (!abriuProducao) {
      AbreLinhasProducao();
      AbreEtiquetasOrdem();
    }
    abriuProducao = true;
  } else if (aba == TabInvoices) {
    if (!abriuInvoice) {
      AbreInvoice();
      invoices.AjustaCaptionsModoTransporte();
      IntegracaoNaAbaInvoices();
      Reabre(invoices.Q_Container, "id_ordem_venda", "id_ordem_venda");
      Reabre(invoices.Q_ContainerProduto, "id_ordem_venda", "id_ordem_venda");
    }
    abriuInvoice = true;
  } else if (aba == TabFinanceiro) {
    if (!abriuFinanceiro) {
      Reabre(descontos.Q_Desconto, "id_ordem_venda", "id_ordem_venda");
      Reabre(financeiro.Q_ContratoCambio, "id_ordem_Venda", "id_ordem_venda");
      Reabre(financeiro.Q_ResumoFinanceiro, "id_ordem_venda", "id_ordem_venda");
      double total = 0;
      try {
        // The invoice total is the first footer value of the invoice grid, not a query of its own,
        // so it reflects the rows loaded there. An empty footer counts as 0.
        const Variant v = invoices.DTVInvoice->DataController().Summary.FooterSummaryValues(0);
        if (!v.IsNullOrEmpty()) total = v.AsFloat();
      } catch (const Exception&) {
        total = 0;  // an unreadable summary counts as none
      }
      const double aplicado = financeiro.Q_ContratoCambio->FieldByName("valor_total_aplicado")->AsFloat();
      // The balance is the invoiced total less what is already applied to exchange contracts: 1000
      // invoiced and 250.50 applied give 749.50.
      financeiro.lbSaldoAplicacaoContrato->SetCaption(FormatFloat(",0.00", total - aplicado));
    }
    abriuFinanceiro = true;
  } else if (aba == TabDocumento) {
    if (!abriuDocumentos) {
      Reabre(documentos.Q_OrdemVendaDocumento, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
      // The print button follows the model rows of the order now shown.
      documentos.B_ImprimeDocumento->SetEnabled(!documentos.Q_OrdemVendaDocumento->IsEmpty());
    }
    abriuDocumentos = true;
  } else if (aba == TabDocsAnexos) {
    if (!abriuDocsAnexos) Reabre(documentos.qryDocsAnexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
    abriuDocsAnexos = true;
  } else if (aba == tabOrdensPagamento) {
    Reabre(financeiro.Q_OrdensPagamento, "id_ordem_venda", "id_ordem_venda");
  }
}

// ---- toolbar ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::B_GravaClick(TObject* Sender) {
  // Moving the focus makes the field being typed in lose it, which is when a data-bound control
  // hands its text to the row and its exit checks run. Without this, the last value typed could
  // miss the save.
  DBEdit1->SetFocus();
  // Rows still open in the grids are posted first, so that their values are in the caches when the
  // save looks for pending changes.
  for (TQuery* q : {invoices.Q_Invoice, invoices.Q_Container, invoices.Q_ContainerProduto,
                    descontos.Q_Desconto, producao.Q_OrdemLinhaOP})
    if (EmEdicao(q)) q->Post();
  GravaComIntegracao(Sender);
}

void TF_OrdemVendaExportacaoDetalhe::B_NovoClick(TObject* Sender) {
  DBEdit1->SetFocus();
  for (TQuery* q :
       {invoices.Q_Invoice, invoices.Q_Container, invoices.Q_ContainerProduto, descontos.Q_Desconto})
    if (EmEdicao(q)) q->Post();
  TF_DetailGrid5::B_NovoClick(Sender);
  // Unlocked here because a new order can start in a window that is already open, without the show
  // that normally decides this.
  rgCategoria->SetEnabled(true);
  rdgTipo->SetEnabled(true);
  rgCategoriaClick(rgCategoria);
  rdgTipoClick(rdgTipo);
}

void TF_OrdemVendaExportacaoDetalhe::B_SairClick(TObject* Sender) {
  DBEdit1->SetFocus();
  TF_DetailGrid5::B_SairClick(Sender);
}

// ---- category and type --------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::rgCategoriaClick(TObject*) {
  // The type has a meaning only for orders with contract, so its panel disappears for the others.
  const bool c = Categoria_C();
  pnlTipo->SetEnabled(c);
  pnlTipo->SetVisible(c);
}

// Serves both radio groups. Through buscaParametrosExp, a switch to "Sem Contrato" also locks the
// proforma field and clears its data on a row being edited.
void TF_OrdemVendaExportacaoDetalhe::rgCategoriaPropertiesChange(TObject*) {
  AjustaAbasCategoria();
}

void TF_OrdemVendaExportacaoDetalhe::rdgTipoClick(TObject*) {
  if (!Categoria_C()) return;
  // Production belongs to direct export (index 0) and purchase orders to indirect export by
  // purchase (index 2). Index 1, from stock, and index 3, "Venda Fins Exportação", show neither
  // page.
  TabLinhaProducao->SetTabVisible(rdgTipo->ItemIndex() == 0);
  tabOrdemCompra->SetTabVisible(rdgTipo->ItemIndex() == 2);
}
