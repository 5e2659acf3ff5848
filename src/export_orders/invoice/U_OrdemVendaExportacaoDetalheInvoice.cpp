/*
 * Runs the invoice editing window: it builds the pages and menus, has each tab part build its own
 * controls, and answers the parts' questions about the order, the company and the parameters. On
 * show it opens the contract and expense data, computes the totals and sets what may be edited,
 * while some tabs read their rows only when entered. A save calls envio.PostaEnvio first, and the
 * commit callback then writes the sending rows that waited for the invoice. Closing clears what
 * belongs to one invoice, because the same instance is shown again for the next.
 */
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"

#include <initializer_list>
#include <memory>

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice = nullptr;

namespace {

using W = TF_OrdemVendaExportacaoDetalheInvoice;
using namespace leiaute;

// Works out the figures in the database from four values, always giving one row. With an invoice
// of 1000, advances of 200, a commission of 5 % and applications of 300, the net is 800, the
// commission 40, the total 760 and the balance 460. The commission is taken on the net after
// advances, not on the full invoice. NVL turns a figure into 0 when a value it uses is null.
const char* const kSqlTotal =
    "SELECT /*PRG# 7309*/\n"
    "       NVL(:valor_adiantamento, 0) VALOR_ADIANTAMENTO,\n"
    "       NVL(:valor_invoice - :valor_adiantamento, 0) VALOR_LIQUIDO,\n"
    "       NVL((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100, 0) "
    "VALOR_COMISSAO,\n"
    "       NVL((:valor_invoice - :valor_adiantamento) -\n"
    "           ((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100), 0) "
    "VALOR_TOTAL,\n"
    "       NVL(((:valor_invoice - :valor_adiantamento) -\n"
    "            ((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100)) -\n"
    "           :valor_aplicacao, 0) VALOR_SALDO\n"
    "  FROM DUAL";

const char* const kSqlProforma =
    "SELECT /*PRG# 7309*/ PI.ID_PROFORMA_INVOICE, P.NUMERO_PROFORMA, P.DATA_EMISSAO\n"
    "  FROM KORVA_VEN.PROFORMA P,\n"
    "       KORVA_VEN.PROFORMA_INVOICE PI\n"
    " WHERE PI.ID_PROFORMA = P.ID_PROFORMA\n"
    "   AND PI.ID_INVOICE = :ID_INVOICE";

const Consulta<W> kConsultas[] = {
    {em<&W::Q_Total>, "Q_Total", kSqlTotal, "Data_Base", kDireta, em<&W::DS_Total>, "DS_Total"},
    {em<&W::Q_Proforma>, "Q_Proforma", kSqlProforma},
};

// The pages; what lives on each is its tab part's.
const Aba<W> kAbas[] = {
    {em<&W::TabSheet1>, "TabSheet1", "PageControl1", "Geral"},
    {em<&W::TabSheet2>, "TabSheet2", "PageControl1", "Comissão"},
    {em<&W::TabSheet3>, "TabSheet3", "PageControl1", "Envio de Documentos"},
    {em<&W::TabSheet4>, "TabSheet4", "PageControl1", "Pedidos Gerados"},
    {em<&W::TabSheet5>, "TabSheet5", "PageControl1", "Contrato de Câmbio"},
    {em<&W::TabSheet6>, "TabSheet6", "PageControl1", "Histórico"},
    {em<&W::TabSheet7>, "TabSheet7", "PageControl1", "Despesas"},
};

const Controle<W> kControles[] = {
    // The grids' pop-up menus.
    {em<&W::PopHistorico>, "PopHistorico"},
    {em<&W::PopupMenuAdiantamento>, "PopupMenuAdiantamento"},
    {em<&W::PopupMenuAplicacao>, "PopupMenuAplicacao"},
    {em<&W::PageControl1>, "PageControl1", "", "", "", "", kCliente},
};

// The caption "-" makes a separator line. Of these items only Sair2 gets its click from this
// unit's event table.
const Item<W> kItens[] = {
    {em<&W::Novo2>, "Novo2", "PopHistorico", "&Novo", "Ins"},
    {em<&W::Alterar1>, "Alterar1", "PopHistorico", "&Alterar"},
    {em<&W::Excluir1>, "Excluir1", "PopHistorico", "&Excluir", "Ctrl+S"},
    {em<&W::N2>, "N2", "PopHistorico", "-"},
    {em<&W::Sair2>, "Sair2", "PopHistorico", "&Sair", "Esc"},
    {em<&W::IncluirAdiantamento1>, "IncluirAdiantamento1", "PopupMenuAdiantamento", "Adiciona", "Ins"},
    {em<&W::ExcluirAdiantamento1>, "ExcluirAdiantamento1", "PopupMenuAdiantamento", "Exclui", "Ctrl+Del"},
    {em<&W::IncluirAplicacao1>, "IncluirAplicacao1", "PopupMenuAplicacao", "Adiciona", "Ins"},
    {em<&W::ExcluirAplicacao1>, "ExcluirAplicacao1", "PopupMenuAplicacao", "Exclui", "Ctrl+Del"},
};

// An empty name stands for the window itself; the other rows name the component whose event is
// attached. Sair2 shares the handler Sair1Click, which this class inherits.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnActivate, &W::FormActivate>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Grava", Clique<&W::B_GravaClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"Q_Total", ao<&TDataSet::AfterOpen, &W::Q_TotalAfterOpen>},
    {"PageControl1", ao<&TPageControl::OnChange, &W::PageControl1Change>},
    {"Sair2", CliqueMenu<&W::Sair1Click>},
};

// Reads the global at each call, so the order window may be created or gone in the meantime;
// callers must test the result for null.
TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

}  // namespace

// ---- what the tabs share ----------------------------------------------------------------------

namespace invoice_abas {

Variant Pesquisa(TDBEdit* edit, const std::string& sql) {
  // Focusing a control that is hidden or disabled raises an exception in the VCL, hence the test.
  // The focus is moved before the dialog opens, so the user comes back to the field being filled.
  if (edit->CanFocus()) edit->SetFocus();
  return F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
}

void VerificaEntidadeAtiva(InvoiceJanela& janela, const char* coluna, const char* tabela, const char* chave,
                           const char* papel, const Variant& nome) {
  TField* codigo = janela.Campo(coluna);
  // A code that is null or 0, or a blank name, means nobody was chosen, and the check passes
  // without a message.
  if (codigo->IsNull() || codigo->AsFloat() == 0 || Trim(VarToStr(nome)).empty()) return;
  const Variant entidade = BuscaValor(tabela, "ID_ENTIDADE", chave, "", codigo->Value());
  // A code with no entity found goes on as id 0, and EntidadeAtiva decides about it like any
  // other.
  const double id = entidade.IsNullOrEmpty() ? 0 : StrToFloat(VarToStr(entidade));
  if (EntidadeAtiva(id) == 1) return;
  MessageDlg(std::string("Atenção! Esse ") + papel +
                 " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  // Abort raises EAbort, which shows no message of its own and stops whatever the caller was
  // doing. FormShow catches it around the default agent; elsewhere it ends the running action.
  Abort();
}

void HabilitaEdicaoGrid(TcxCustomGridTableView* view, bool permite) {
  for (int i = 0; i < view->ColumnCount(); ++i) view->Columns(i)->Options.Editing = permite;
}

}  // namespace invoice_abas

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheInvoice::TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoice");
  SetCaption("Detalhes Invoice");
  // The pages must exist before the parts build, since a part names its page as parent, as the
  // orders grid does with TabSheet4. The parts were constructed as members before this body ran,
  // but their controls appear only in their Monta calls.
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .abas = kAbas,
               .itens = kItens,
               .eventos = kEventos});
  geral.Monta();
  comissao.Monta();
  envio.Monta();
  pedidos.Monta();
  contrato.Monta();
  historico.Monta();
  despesas.Monta();
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Invoice());
  Modifica1->SetVisible(false);
  // DBEdit1 is created by geral.Monta, so this cannot move above it.
  SetActiveControl(geral.DBEdit1);
}

// Only these three parts take the data source; the orders tab, for one, reads the invoice through
// the window's Campo instead.
void TF_OrdemVendaExportacaoDetalheInvoice::LigaInvoice(TDataSource* Invoice) {
  geral.Liga(Invoice);
  comissao.Liga(Invoice);
  historico.Liga(Invoice);
}

// ---- what the tabs are given ------------------------------------------------------------------

TDataSet* TF_OrdemVendaExportacaoDetalheInvoice::OrdemDaLista() const {
  return F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
}

TDataSet* TF_OrdemVendaExportacaoDetalheInvoice::EmpresaDaLista() const {
  return F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->Q_Empresa : nullptr;
}

// Gives 0 when the order window is absent or its parameter query is closed or empty, so a caller
// cannot tell a missing parameter from one set to 0. ValorParametro returns null in the same
// cases, for callers that need the difference.
int TF_OrdemVendaExportacaoDetalheInvoice::Parametro(const char* coluna) const {
  TDataSet* p = Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
  if (p == nullptr || !p->Active() || p->IsEmpty()) return 0;
  return p->FieldByName(coluna)->AsInteger();
}

Variant TF_OrdemVendaExportacaoDetalheInvoice::ValorParametro(const char* coluna) const {
  TDataSet* p = Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
  if (p == nullptr || !p->Active() || p->IsEmpty()) return Variant::Null();
  return p->FieldByName(coluna)->Value();
}

std::string TF_OrdemVendaExportacaoDetalheInvoice::AgenteDaOrdem() const {
  return Ordem() != nullptr ? Ordem()->DBEdit12->Text() : "";
}

// True only when the integration is on and editing is not expressly allowed: 1 with 0 gives true,
// 1 with 1 gives false. Without parameters the invoice stays editable.
bool TF_OrdemVendaExportacaoDetalheInvoice::SomenteConsultaDara() const {
  TDataSet* p = Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
  if (p == nullptr || !p->Active() || p->IsEmpty()) return false;
  return p->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsInteger() != 0 &&
         p->FieldByName("DARA_PERMITE_EDITAR_INVOICE")->AsInteger() != 1;
}

void TF_OrdemVendaExportacaoDetalheInvoice::GravaEContinua() {
  Grava();
  Altera();
}

// ---- totals and situation -------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::AtualizaTotais() {
  // The sums come from the contract tab, so its data must be open first; FormShow keeps that
  // order.
  const double adiantamento = contrato.Adiantado();
  const double aplicacao = contrato.Aplicado();
  TDataSet* lista = OrdemDaLista();
  // Opening a query that is already open does nothing, so it is closed first to make the new
  // values count.
  Q_Total->Close();
  Q_Total->ParamByName("valor_adiantamento")->SetAsFloat(adiantamento);
  Q_Total->ParamByName("valor_invoice")->SetAsFloat(Campo("VALOR_MOEDA_VENDA")->AsFloat());
  // The commission rate belongs to the order, not the invoice. Without the order list it is 0, and
  // the total then equals the net.
  Q_Total->ParamByName("percentual_comissao")
      ->SetAsFloat(lista != nullptr ? lista->FieldByName("PERCENTUAL_COMISSAO")->AsFloat() : 0);
  Q_Total->ParamByName("valor_aplicacao")->SetAsFloat(aplicacao);
  Q_Total->Open();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_TotalAfterOpen(TDataSet* DataSet) {
  for (const char* c :
       {"VALOR_ADIANTAMENTO", "VALOR_LIQUIDO", "VALOR_COMISSAO", "VALOR_TOTAL", "VALOR_SALDO"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00");
}

// Reads the situation back from the database and copies it into the row on screen. Nothing is
// posted here, so the row stays in edit state for a later save. When the query finds no situation,
// the fields keep their values.
void TF_OrdemVendaExportacaoDetalheInvoice::AtualizaSituacaoInvoice() {
  if (MainTable == nullptr || !MainTable->Active()) return;
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG #7309*/ I.ID_SITUACAO_INVOICE, S.DESCRICAO\n"
      "  FROM KORVA_VEN.INVOICE I,\n"
      "       KORVA_VEN.SITUACAO_INVOICE S\n"
      " WHERE S.ID_SITUACAO_INVOICE = I.ID_SITUACAO_INVOICE\n"
      "   AND I.ID_INVOICE = :ID_INVOICE");
  q->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  q->Open();
  if (q->IsEmpty()) return;
  if (!EmEdicao(MainTable)) {
    try {
      MainTable->Edit();
    } catch (const Exception&) {
      // the values are copied as far as the row takes them
    }
  }
  Campo("ID_SITUACAO_INVOICE")->SetValue(q->FieldByName("ID_SITUACAO_INVOICE")->Value());
  Campo("DESCRICAO_SITUACAO")->SetValue(q->FieldByName("DESCRICAO")->Value());
}

// ---- buttons and lifecycle ------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // Inside the save's transaction, the invoice written: the sending rows that waited for it.
  OnCommit = [this](bool Excluindo) {
    // A deletion skips this, as there is no invoice left for the waiting rows to belong to.
    if (!Excluindo) envio.GravaEnvios();
  };
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_GravaClick(TObject* Sender) {
  // Taking the focus away makes the control being edited hand over its text and run its exit
  // handler, so the last typed value is part of the save. B_NovoClick and B_SairClick begin the
  // same way.
  SetActiveControl(nullptr);
  envio.PostaEnvio();
  TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_NovoClick(TObject* Sender) {
  SetActiveControl(nullptr);
  envio.PostaEnvio();
  TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_SairClick(TObject* Sender) {
  SetActiveControl(nullptr);
  // Leaving also writes: outside the integration the row is posted and applied, and only then the
  // sending rows that depend on it. With Parametro_DARA other than 0 nothing is written here and
  // the base handler just runs.
  if (Parametro_DARA == 0 && MainTable != nullptr) {
    envio.PostaEnvio();
    if (EmEdicao(MainTable)) MainTable->Post();
    MainTable->ApplyUpdates();
    envio.GravaEnvios();
  }
  TF_DetailGrid5::B_SairClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  geral.MostraMoeda();
  contrato.Abre();
  geral.AbreOrdemVenda();
  despesas.AbreNotas();
  Q_Proforma->Close();
  Q_Proforma->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_Proforma->Open();
  despesas.Abre();
  geral.AbreTipoExportacao();
  // Needs the contract tab opened above, because the advances and applications are summed from it.
  AtualizaTotais();
  geral.HabilitaNumero();
  // An inactive agent's box ends this step only: the window shows, and its save refuses the
  // agent until another is given.
  try {
    comissao.AgentePadrao();
  } catch (const EAbort&) {
  }
  contrato.Habilita();
  despesas.Expande();
  geral.HabilitaPortos();
  // Editing is blocked only when the integration is 1 and the permission is not 1. An integration
  // of 0, or no parameters at all, leaves the grids editable.
  const bool permite =
      Parametro("UTILIZA_INTEGRACAO_DARA") != 1 || Parametro("DARA_PERMITE_EDITAR_INVOICE") == 1;
  for (TcxCustomGridTableView* v : std::initializer_list<TcxCustomGridTableView*>{
           pedidos.DBBTVPedidosGerados, envio.DTVInvoiceEnvioBanco, contrato.DTVAdiantamento,
           contrato.DTVAplicacao, historico.DBTVHistoricoInvoice})
    invoice_abas::HabilitaEdicaoGrid(v, permite);
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormActivate(TObject* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  PageControl1->SetActivePage(TabSheet1);
}

// Reads a tab's rows on entry, so showing the window does not wait for them. Pages missing from
// this chain need no reading here; the contract page, for example, was opened by FormShow.
void TF_OrdemVendaExportacaoDetalheInvoice::PageControl1Change(TObject*) {
  TTabSheet* aba = PageControl1->ActivePage();
  if (aba == TabSheet3)
    envio.Abre();
  else if (aba == TabSheet6)
    historico.Abre();
  else if (aba == TabSheet7)
    despesas.Entra();
  else if (aba == TabSheet4)
    pedidos.Abre();
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormClose(TObject* Sender, TCloseAction& Action) {
  envio.PostaEnvio();
  TF_DetailGrid5::FormClose(Sender, Action);
  // Without this the query would stay open and Abre would keep the previous invoice's rows.
  pedidos.Fecha();
  // The base handler can refuse the close by setting caNone; the window then stays with its locks
  // and its waiting rows untouched.
  if (Action == caNone) return;
  LiberaControlesIntegracao();
  // Rows still waiting belong to a new invoice not saved: they go with it.
  envio.Fecha();
}

// Enables everything listed whether or not it was disabled, so it can run after any close. A
// control newly disabled by the integration has to be added here, or it stays disabled for the
// next invoice.
void TF_OrdemVendaExportacaoDetalheInvoice::LiberaControlesIntegracao() {
  // The order window sets these only on its integration road; the next use of the one
  // window starts without them.
  DesfazBloqueio();
  Parametro_DARA = 0;
  for (TControl* c : std::initializer_list<TControl*>{
           B_Novo, B_Grava, TabSheet1, TabSheet2, despesas.btnInserirDespesasPrevisao,
           despesas.btnExcluirDespesasPrevisao, envio.b_adiciona, envio.b_exclui, historico.b_Add_Documento,
           historico.b_exl_Documento, contrato.btnIncluirAdiantamentoContrato,
           contrato.btnExcluirAdiantamentoContrato, contrato.btnIncluirAplicacoesContrato,
           contrato.btnExcluirAplicacoesContrato})
    c->SetEnabled(true);
  for (TMenuItem* m : {Grava1, Novo1}) m->SetEnabled(true);
  for (TPopupMenu* menu : {PopupMenu2, PopupMenuAplicacao}) {
    menu->AutoPopup = true;
    for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(true);
  }
}
