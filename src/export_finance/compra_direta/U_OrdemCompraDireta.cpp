/*
 * Lists direct purchase orders, either by company and issue date or by sale order, and lets the
 * user create, edit, delete, tick and send them. The constructor builds the window from the layout
 * tables, FormCreate makes the detail window, and FormShow picks the dates and the company and
 * runs the first search. MainTable is the shared state: handlers, checks and the detail window
 * work on its current row, so code that moves its cursor must put it back. MainTableAfterInsert
 * fills a new order and MainTableBeforePost validates it at each post. Before the send window
 * opens, the ticked orders are copied into clause lists.
 */
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"

#include <cmath>
#include <memory>

#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaEnviar.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

// FormDestroy resets this only when it still points to the window being destroyed, so the pointer
// to another list window survives.
TF_OrdemCompraDireta* F_OrdemCompraDireta = nullptr;

namespace {

// Both the first numbering in MainTableAfterInsert and the redraw in MainTableBeforePost use this
// sequence, so a redrawn number continues the same series.
constexpr const char* kSequenciaOrdem = "KORVA_MAT.SQ_NUMERO_ORDEM_COMPRA";

// Joined and computed columns of the list query: never written to the order's table.
const std::vector<std::string> kColunasDescritivas = {"ORIGEM_DESCRICAO",
                                                      "SITUACAO_COMPRA",
                                                      "RAZAO_SOCIAL_FORNECEDOR",
                                                      "CODIGO_CATEGORIA",
                                                      "DESCRICAO_CATEGORIA",
                                                      "APLICACAO",
                                                      "SOLICITA_JUSTIFICATIVA",
                                                      "DESCRICAO_MOEDA",
                                                      "CIFRA",
                                                      "RAZAO_SOCIAL_EMPRESA",
                                                      "LOCAL_ENTREGA",
                                                      "RAZAO_SOCIAL_TRANSPORTADORA",
                                                      "REDESPACHO",
                                                      "SELECIONADO",
                                                      "DESCRICAO_EMPRESA",
                                                      "DESCRICAO_MOEDA_CIFRA"};

// Opens the second connection before the window's queries are made (they bind to it).
TComponent* ComSegundaConexao(TComponent* AOwner, const std::string& servidor, const std::string& usuario,
                              const std::string& senha, const std::string& empresa) {
  // The call sits in the argument of a delegating constructor, so it runs before the base class is
  // built. If it throws, no window has been started.
  AbreGlobalLibrary(nullptr, servidor, usuario, senha, empresa);
  return AOwner;
}

// Gives a fresh query on the second connection. It has no component owner, so the returned pointer
// alone frees it, also when the caller leaves by an exception.
std::unique_ptr<TFDQuery> ConsultaXE() {
  if (Global_Library == nullptr) throw EDatabaseError("A segunda conexão não está aberta.");
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(Global_Library->DBXConnection);
  return q;
}

// Used when ticking and again when sending, so both steps refuse with the same words.
constexpr const char* kRecusaPrevisao =
    "OPERAÇÃO NÃO PERMITIDA! É obrigatório preencher a Previsão de Entrega da Ordem de Compra. Por favor "
    "verifique.";
constexpr const char* kRecusaItens =
    "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o(s) Iten(s) da Ordem de Compra. Por favor verifique.";

// Does not return: Abort raises the silent exception after the message, so callers put no return
// behind it and the post or click in progress stops there.
void Recusa(const std::string& texto) {
  MessageDlg(texto, mtError, {mbOK}, 0);
  Abort();
}

// Whole numbers come out without decimals, so year 2024 and number 15 join to "2024/15". The
// document number and the send window's pairs are both built this way.
std::string TextoNumero(double v) {
  return FloatToStr(v);
}

}  // namespace

namespace {

using W = TF_OrdemCompraDireta;
using namespace leiaute;

// The outer join keeps the company's row when it has no entry in NOTA_ENTRADA_PARAMETROS;
// UTILIZA_CONSOLE_DIVERGENCIA then reads 0 instead of null.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Parametros>, "Q_Parametros", R"SQL(SELECT P.PERMITE_VARIOS_VENCEDORES,
       P.ID_PARAMETRO_MATERIAIS,
       P.UTILIZA_PROCESSO_WEB,
       P.URL_PROCESSO_WEB,
       P.URL_CRIPTOGRAFIA_COTACAO,
       P.UTILIZA_NORMATIVA_BRC,
       NVL(N.UTILIZA_CONSOLE_DIVERGENCIA,0) UTILIZA_CONSOLE_DIVERGENCIA
  FROM KORVA_MAT.PARAMETRO_MATERIAIS P,
       KORVA_MAT.NOTA_ENTRADA_PARAMETROS N
 WHERE N.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL",
     ""},
};

// The base's main query and company list, with this window's texts.
constexpr const char* kSqlMainTable = R"SQL(SELECT 0 SELECIONADO,
       V.*,
       V.CODIGO_EMPRESA || ' - ' || V.RAZAO_SOCIAL_EMPRESA DESCRICAO_EMPRESA,
       '('|| V.CIFRA || ') ' || V.DESCRICAO_MOEDA DESCRICAO_MOEDA_CIFRA
  FROM KORVA_MAT.V_ORDEM_COMPRA_DIRETA V
 WHERE V.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, V.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND V.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND :ORIGEM = 'C'
    OR (V.ID_ORDEM_VENDA = DECODE(NVL(:ID_ORDEM_VENDA,0),0,V.ID_ORDEM_VENDA,:ID_ORDEM_VENDA) AND :ORIGEM = 'O')
 ORDER BY V.ANO_ORDEM_COMPRA DESC,
          V.NUMERO_ORDEM_COMPRA DESC)SQL";
// Only permitted companies are listed. DESCRICAO_EMPRESA has the same "code - name" form that the
// main query computes, because MainTableAfterInsert copies it into new rows, which must look like
// the loaded ones.
constexpr const char* kSqlEmpresa = R"SQL(SELECT CODIGO_EMPRESA,
       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL,
       SMTP, PORTA, E_MAIL_COMPRADOR, CODIGO_INDICE,
       CODIGO_EMPRESA || ' - ' || RAZAO_SOCIAL DESCRICAO_EMPRESA
  FROM KORVA_FIS.EMPRESA
 WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS)
 ORDER BY RAZAO_SOCIAL)SQL";

const Controle<W> kControles[] = {
    {em<&W::lblEmpresa>, "lblEmpresa", "", "Empresa"},
    {em<&W::cmbEmpresa>, "cmbEmpresa", "", "", "", "", kTab},
    {em<&W::lblPeriodo>, "lblPeriodo", "", "Período"},
    {em<&W::edtDateInicial>, "edtDateInicial", "", "", "", "", kTab},
    {em<&W::edtDateFinal>, "edtDateFinal", "", "", "", "", kTab},
    {em<&W::Main_StyleRepository>, "Main_StyleRepository"},
    {em<&W::cxGridPrincipal>, "cxGridPrincipal", "", "", "", "", kCliente},
    {em<&W::pnlSelecao>, "pnlSelecao", "", "", "", "", kBase},
    {em<&W::b_SelecionarTodos>, "b_SelecionarTodos", "pnlSelecao", "Selecionar Todos", "", "", kTab},
    {em<&W::b_DesmarcarTodos>, "b_DesmarcarTodos", "pnlSelecao", "Desmarcar Todos", "", "", kTab},
    {em<&W::b_InverterSelecao>, "b_InverterSelecao", "pnlSelecao", "Inverter Seleção", "", "", kTab},
    {em<&W::ToolButton1>, "ToolButton1", "ToolBar1"},
    {em<&W::btnEnviarOrdemCompra>, "btnEnviarOrdemCompra", "ToolBar1", "En&viar O.C.", "",
     "Enviar a(s) orden(s) de compra do processo selecionado"},
};

// Rows are not added or deleted in the grid itself; that goes through the buttons and the detail
// window.
const Visao<W> kVisoes[] = {
    {em<&W::cxGridPrincipalDBTV>, "cxGridPrincipalDBTV", "cxGridPrincipal", "dsMainTable",
     kSemIncluir | kSemExcluir | kAutoLargura},
};

// Read-only columns with centred titles.
constexpr Coluna<W> Lida(const char* campo, const char* titulo, unsigned marcas = kNenhuma,
                         Editor editor = kTexto) {
  return {.visao = "cxGridPrincipalDBTV",
          .campo = campo,
          .titulo = titulo,
          .marcas = kSemEdicao | kTituloCentrado | marcas,
          .editor = editor};
}

// The tick is the one column not built by Lida, so it is the one the user can edit in the grid. It
// also has a member, since the constructor and the tick handling reach it directly; other columns
// are looked up by field name.
const Coluna<W> kColunas[] = {
    {.membro = em<&W::cxGridPrincipalDBTVSELECIONADO>,
     .visao = "cxGridPrincipalDBTV",
     .campo = "SELECIONADO",
     .titulo = "",
     .marcas = kImediato,
     .editor = kCaixaCx},
    Lida("ANO_ORDEM_COMPRA", "Ano"),
    Lida("NUMERO_ORDEM_COMPRA", "Número"),
    Lida("NUMERO_ORDEM", "Documento"),
    Lida("REDESPACHO", "Redespacho", kNenhuma, kCaixaCx),
    Lida("DATA_EMISSAO", "Emissão"),
    Lida("USUARIO_CRIACAO", "Usuário"),
    Lida("SITUACAO_COMPRA", "Situação"),
    Lida("PREVISAO_ENTREGA", "Previsão Entrega"),
    Lida("LOCAL_ENTREGA", "Local Entrega"),
    Lida("FRETE", "Frete"),
    Lida("VALOR_TOTAL", "Valor Total"),
    Lida("SEQUENCIAL_ORDEM_COMPRA", "SEQUENCIAL_ORDEM_COMPRA", kOculta),
};

// An empty name stands for the form itself; the other names must match a component of the layout
// or of the base window. Double-clicking a row runs the same handler as the edit button.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"btnNovo", Clique<&W::B_NovoClick>},
    {"btnAltera", Clique<&W::B_AlteraClick>},
    {"btnExclui", Clique<&W::B_ExcluiClick>},
    {"btnLocaliza", Clique<&W::B_LocalizaClick>},
    {"btnImprime", Clique<&W::B_PrintClick>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"MainTable", ao<&TDataSet::BeforePost, &W::MainTableBeforePost>},
    {"cxGridPrincipalDBTV", ao<&TcxCustomGridView::OnDblClick, &W::B_AlteraClick>},
    {"cxGridPrincipalDBTVSELECIONADO",
     ao<&TcxCustomEditProperties::OnValidate, &W::cxGridPrincipalDBTVSELECIONADOPropertiesValidate>},
    {"cxGridPrincipalDBTVSELECIONADO", ao<&TcxCustomEditProperties::OnEditValueChanged,
                                          &W::cxGridPrincipalDBTVSELECIONADOPropertiesEditValueChanged>},
    {"b_SelecionarTodos", Clique<&W::b_SelecionarTodosClick>},
    {"b_DesmarcarTodos", Clique<&W::b_DesmarcarTodosClick>},
    {"b_InverterSelecao", Clique<&W::b_InverterSelecaoClick>},
    {"btnEnviarOrdemCompra", Clique<&W::btnEnviarOrdemCompraClick>},
};

}  // namespace

TF_OrdemCompraDireta::TF_OrdemCompraDireta(TComponent* AOwner) : TCF_EntryGridXE(AOwner) {
  SetName("F_OrdemCompraDireta");
  SetCaption("Compra Direta");
  // Must come before the rest of the constructor, which works on the components created here. The
  // base constructor has already made MainTable, so its connection can be handed to the new
  // queries.
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .visoes = kVisoes,
               .colunas = kColunas,
               .eventos = kEventos,
               .conexao = MainTable->Connection()});

  cmbEmpresa->Properties.ListSource = dsEmpresa;
  cmbEmpresa->Properties.KeyFieldNames = "CODIGO_EMPRESA";
  cmbEmpresa->Properties.ListFieldNames = "RAZAO_SOCIAL";
  edtDateInicial->Properties.SaveTime = false;
  edtDateFinal->Properties.SaveTime = false;
  // The repository is the owner and frees the style sheets, so they are not deleted in this class.
  Default = new TcxGridTableViewStyleSheet(Main_StyleRepository);
  Default->SetName("Default");
  Default->Caption = "Windows Standard";
  Default2 = new TcxGridBandedTableViewStyleSheet(Main_StyleRepository);
  Default2->SetName("Default2");
  Default2->Caption = "Windows Standard";
  cxGridPrincipalDBTV->Styles.StyleSheet = Default;
  // The tick: "1" or 0, posted at once, fixed in its place.
  auto& tick = cxGridPrincipalDBTVSELECIONADO->PropertiesOf<TcxCheckBoxProperties>();
  // The counting and collecting code compares the cell's text with "1", so the checked value must
  // keep that form.
  tick.ValueChecked = Variant("1");
  cxGridPrincipalDBTVSELECIONADO->Options.Sorting = false;
  cxGridPrincipalDBTVSELECIONADO->Options.Grouping = false;
  cxGridPrincipalDBTVSELECIONADO->Options.Filtering = false;
  cxGridPrincipalDBTVSELECIONADO->Options.Moving = false;
  // Looked up by field name because this column has no member; it exists only once the layout has
  // been built.
  auto* redespacho = cxGridPrincipalDBTV->GetColumnByFieldName("REDESPACHO");
  redespacho->PropertiesOf<TcxCheckBoxProperties>().ValueChecked = Variant("1");
  redespacho->PropertiesOf<TcxCheckBoxProperties>().ValueUnchecked = Variant("0");
  pnlSelecao->SetCaption("");
  ToolButton1->Style = tbsSeparator;
  btnEnviarOrdemCompra->ShowHint = true;
  btnEnviarOrdemCompra->Flat = true;

  qryEmpresa->SQL()->SetText(kSqlEmpresa);
  // Posts go to the local cache first, so ticking a row does not by itself write to the database.
  MainTable->SetCachedUpdates(true);
  // The rows are read from a view, so the table that receives the updates has to be named.
  MainTable->UpdateOptions.UpdateTableName = "korva_mat.ordem_compra";
  // AND binds tighter than OR, so there are two separate branches. Origin 'C' filters by company
  // and issue date, and company 0 means all of them; origin 'O' filters by sale order alone and
  // ignores company and dates.
  MainTable->SQL()->SetText(kSqlMainTable);
  MainTable->AfterScroll = [](TDataSet*) {};  // the base's scrolling does nothing here
}

// The tick is posted at once, into the cache.
void TF_OrdemCompraDireta::cxGridPrincipalDBTVSELECIONADOPropertiesEditValueChanged(TObject*) {
  // Posting is valid only while the row is being edited, so a change event that arrives in another
  // state is ignored.
  if (MainTable->State() == dsEdit) MainTable->Post();
}

TF_OrdemCompraDireta::TF_OrdemCompraDireta(TComponent* AOwner, const std::string& AServerName,
                                           const std::string& AUserName, const std::string& APassword,
                                           const std::string& ADefaultCompany)
    : TF_OrdemCompraDireta(ComSegundaConexao(AOwner, AServerName, AUserName, APassword, ADefaultCompany)) {
  // Also when the holder was already there: one list window at a time owns it.
  destroyGlobalLibrary = true;
}

// ---- operations ---------------------------------------------------------------------------

bool TF_OrdemCompraDireta::possuiItens(double numeroOrdemCompra, double anoOrdemCompra) {
  // Asks the database whether the order has at least one item. Year and number are both needed, as
  // the number alone does not identify an order.
  auto q = ConsultaXE();
  q->SQL()->Add("SELECT 1 FROM KORVA_MAT.ITEM_COMPRA IC");
  q->SQL()->Add(" WHERE IC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA");
  q->SQL()->Add("   AND IC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA");
  q->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(anoOrdemCompra);
  q->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(numeroOrdemCompra);
  q->Open();
  const bool tem = !q->IsEmpty();
  q->Close();
  return tem;
}

// Looks in the table itself, not in the loaded list, so it also finds orders of other companies or
// outside the chosen period.
bool TF_OrdemCompraDireta::ExisteOrdemCompra(double ano, double numero) {
  auto q = ConsultaXE();
  q->SQL()->Add(
      "SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND "
      "NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA");
  q->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(ano);
  q->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(numero);
  q->Open();
  const bool existe = !q->IsEmpty();
  q->Close();
  return existe;
}

// Judges the row under MainTable's cursor, so callers must be on the right order first. Later
// checks overwrite earlier texts: a "Pendente" order with no delivery forecast and no items gives
// the items message.
std::string TF_OrdemCompraDireta::RecusaSelecao() {
  std::string texto;
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  if (situacao == "Pendente" || situacao == "Liberado Aprovação" || situacao == "Reprovado")
    texto = "OPERAÇÃO NÃO PERMITIDA! Não é permitido selecionar uma Ordem de Compra com a situação " +
            situacao + ". Por favor verifique!";
  if (!(MainTable->FieldByName("PREVISAO_ENTREGA")->AsFloat() > 0)) texto = kRecusaPrevisao;
  if (!possuiItens(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat(),
                   MainTable->FieldByName("ANO_ORDEM_COMPRA")->AsFloat()))
    texto = kRecusaItens;
  return texto;
}

// Works in two passes: it first collects the keys of the visible rows, then finds each order by
// key and edits it. The callback gets the current tick and returns the wanted one.
void TF_OrdemCompraDireta::MarcaLinhas(const std::function<int(int)>& novo) {
  if (!MainTable->Active()) return;
  // Remembered so that the user's current row can be restored after the walk has moved the cursor.
  const int registro = MainTable->RecNo();
  MainTable->DisableControls();
  // The destructor turns the controls back on along every way out, including the rethrow below.
  struct Repinta {
    TDataSet* d;
    ~Repinta() { d->EnableControls(); }
  } repinta{MainTable};
  auto volta = [&] {
    // The check avoids moving to a record number that is no longer there.
    if (registro > 0 && MainTable->RecordCount() >= registro) MainTable->SetRecNo(registro);
  };
  try {
    // The keys first: editing rows moves the dataset under the view.
    TcxGridDBTableView* v = cxGridPrincipalDBTV;
    const TcxCustomGridColumn* numero = v->GetColumnByFieldName("NUMERO_ORDEM_COMPRA");
    const TcxCustomGridColumn* ano = v->GetColumnByFieldName("ANO_ORDEM_COMPRA");
    std::vector<std::vector<Variant>> chaves;
    TcxGridViewData linhas = v->ViewData();
    for (int i = 0; i < linhas.RowCount(); ++i) {
      const TcxGridViewRow linha = linhas.Rows(i);
      // Group header rows carry no order of their own.
      if (linha.IsGroup) continue;
      chaves.push_back({Variant(VarToStr(v->CellValue(linha.RecordIndex, numero))),
                        Variant(VarToStr(v->CellValue(linha.RecordIndex, ano)))});
    }
    for (const std::vector<Variant>& chave : chaves) {
      // Has to come before the checks below: both the tick and RecusaSelecao are read from the row
      // this call moves to.
      if (!MainTable->Locate("NUMERO_ORDEM_COMPRA;ANO_ORDEM_COMPRA", chave)) continue;
      const int atual = MainTable->FieldByName("SELECIONADO")->AsInteger();
      const int valor = novo(atual);
      // Comparing first spares the item query for rows that need no change: ticking all with a row
      // already at 1 stops at 1 == 1. The refusal applies whichever way the tick would change.
      if (valor == atual || !RecusaSelecao().empty()) continue;
      // Each post runs MainTableBeforePost, which can abort. Rows handled before that keep their
      // new tick and the later ones are not reached.
      MainTable->Edit();
      MainTable->FieldByName("SELECIONADO")->SetAsInteger(valor);
      MainTable->Post();
    }
  } catch (...) {
    // A row whose saving was refused is not left half edited under the restored cursor.
    if (MainTable->State() == dsEdit) MainTable->Cancel();
    volta();
    throw;
  }
  volta();
}

void TF_OrdemCompraDireta::SelecionaTodos(int selecao) {
  MarcaLinhas([selecao](int) { return selecao; });
}

// Anything other than 1 becomes 1, so ticks 1, 0, 0 turn into 0, 1, 1, except on rows that
// RecusaSelecao refuses.
void TF_OrdemCompraDireta::InverterSelecao() {
  MarcaLinhas([](int atual) { return atual == 1 ? 0 : 1; });
}

// Counts over the data controller's records instead of the visible rows, so a ticked order inside
// a collapsed group still counts.
int TF_OrdemCompraDireta::QuantidadeSelecionados() {
  if (!MainTable->Active()) return 0;
  const TcxCustomGridColumn* tick = cxGridPrincipalDBTVSELECIONADO;
  int n = 0;
  for (int r = 0; r < cxGridPrincipalDBTV->DataController().RecordCount(); ++r)
    if (VarToStr(cxGridPrincipalDBTV->CellValue(r, tick)) == "1") ++n;
  return n;
}

void TF_OrdemCompraDireta::CarregaSelecionados() {
  // The send button has already refused an empty selection before it calls this.
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  MainTable->DisableControls();
  try {
    // All three lists are emptied first, or orders from an earlier sending would be mixed with the
    // present ones.
    LimpaClausulaInXE(20);
    LimpaClausulaInXE(21);
    LimpaClausulaInXE(kClausulaOrdensMarcadas);
    // Every record, also in a grouped grid: collapsing its groups would show no row at all.
    TcxGridDBTableView* v = cxGridPrincipalDBTV;
    const TcxCustomGridColumn* numero = v->GetColumnByFieldName("NUMERO_ORDEM_COMPRA");
    const TcxCustomGridColumn* ano = v->GetColumnByFieldName("ANO_ORDEM_COMPRA");
    for (int r = 0; r < v->DataController().RecordCount(); ++r) {
      if (VarToStr(v->CellValue(r, cxGridPrincipalDBTVSELECIONADO)) != "1") continue;
      // Lists 20 and 21 hold numbers and years separately. With 2023/10 and 2024/11 ticked they
      // hold 10, 11 and 2023, 2024, which would also match 2023/11; the pairs added below rule
      // that out.
      const double n = v->CellValue(r, numero).AsFloat(), a = v->CellValue(r, ano).AsFloat();
      InsereClausulaInXE(20, Variant(n));
      InsereClausulaInXE(21, Variant(a));
      // The pairs too: the send window lists only orders that were ticked themselves.
      InsereClausulaInXE(kClausulaOrdensMarcadas, Variant(TextoNumero(a) + "/" + TextoNumero(n)));
    }
  } catch (...) {
    MainTable->EnableControls();
    throw;
  }
  MainTable->EnableControls();
}

// Moves the company query's row together with the combo box. The search and the defaults of a new
// order read that row, not the combo, so the two must stay in step.
void TF_OrdemCompraDireta::SelecionaEmpresa(const Variant& codigo) {
  if (!qryEmpresa->Active() || codigo.IsNullOrEmpty()) return;
  // A company that is not in the list leaves the row where it was.
  if (qryEmpresa->Locate("CODIGO_EMPRESA", codigo)) cmbEmpresa->SetEditValue(codigo);
}

// ---- handlers -----------------------------------------------------------------------------

void TF_OrdemCompraDireta::FormCreate(TObject* Sender) {
  TCF_EntryGridXE::FormCreate(Sender);
  // Owned by this window, which is how FormDestroy recognises the detail window as its own.
  F_OrdemCompraDiretaDetalhe = CreateForm<TF_OrdemCompraDiretaDetalhe>(this);
  // These resets mean that a caller who wants the orders of one sale order must set the three
  // fields after this handler has run and before the window is shown.
  OrigemOrdemCompra = "C";
  IdOrdemVenda = 0;
  vCodEmpresa = 0;
}

void TF_OrdemCompraDireta::FormShow(TObject* Sender) {
  // Dates count in days with the time as fraction, so dropping the fraction gives the day:
  // 45000.75 becomes 45000, and the period then starts at 44970.
  const double hoje = std::trunc(DataHoraServidorXE());
  edtDateFinal->SetDate(hoje);
  edtDateInicial->SetDate(hoje - 30);
  qryEmpresa->Close();
  // Must be open before SelecionaEmpresa, which does nothing on a closed query.
  qryEmpresa->Open();
  SelecionaEmpresa(EmpresaAtualXE());
  // Overrides the current company chosen just above. The sale order search ignores the company,
  // but a new order still takes it from this row.
  if (vCodEmpresa > 0 && OrigemOrdemCompra == "O") SelecionaEmpresa(Variant(vCodEmpresa));
  B_LocalizaClick(Sender);
}

// The detail window goes first and the second connection last, so the connection is still open
// while the window is being freed.
void TF_OrdemCompraDireta::FormDestroy(TObject*) {
  // Only this window's own detail window: another list window may have made a newer one.
  if (F_OrdemCompraDiretaDetalhe != nullptr && F_OrdemCompraDiretaDetalhe->Owner() == this) {
    F_OrdemCompraDiretaDetalhe->Free();
    F_OrdemCompraDiretaDetalhe = nullptr;
  }
  if (F_OrdemCompraDireta == this) F_OrdemCompraDireta = nullptr;
  // Another list window may have freed the holder already: only the one still there is
  // closed.
  if (destroyGlobalLibrary && Global_Library != nullptr) FechaGlobalLibrary();
}

void TF_OrdemCompraDireta::B_NovoClick(TObject*) {
  try {
    F_OrdemCompraDiretaDetalhe->NovoRegistro(MainTable);
  } catch (...) {
    // A refused insert (the currency check) never leaves a half-made order behind.
    if (MainTable->State() == dsInsert) MainTable->Cancel();
    throw;
  }
}

void TF_OrdemCompraDireta::B_AlteraClick(TObject*) {
  F_OrdemCompraDiretaDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemCompraDireta::B_ExcluiClick(TObject*) {
  F_OrdemCompraDiretaDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_OrdemCompraDireta::B_LocalizaClick(TObject*) {
  // Reopening reads SELECIONADO as 0 for every row, so ticks do not survive a new search.
  MainTable->Close();
  // With no company row at hand the parameter is 0, which the query takes as all companies.
  MainTable->ParamByName("CODIGO_EMPRESA")
      ->SetAsFloat(qryEmpresa->Active() && !qryEmpresa->IsEmpty()
                       ? qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsFloat()
                       : 0);
  MainTable->ParamByName("DATA_INICIAL")->SetAsDateTime(edtDateInicial->Date());
  MainTable->ParamByName("DATA_FINAL")->SetAsDateTime(edtDateFinal->Date());
  MainTable->ParamByName("ORIGEM")->SetAsString(OrigemOrdemCompra);
  // Matters only for origin 'O'. There 0 means no restriction to one sale order, though orders
  // without a sale order still do not match.
  MainTable->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(IdOrdemVenda);
  MainTable->Open();
}

void TF_OrdemCompraDireta::B_PrintClick(TObject*) {
  PrintGrid->Preview(false, nullptr);
}

void TF_OrdemCompraDireta::b_SelecionarTodosClick(TObject*) {
  SelecionaTodos(1);
}

void TF_OrdemCompraDireta::b_DesmarcarTodosClick(TObject*) {
  SelecionaTodos(0);
}

void TF_OrdemCompraDireta::b_InverterSelecaoClick(TObject*) {
  InverterSelecao();
}

// Stops a refused tick in the editor, before the value reaches the dataset. It judges the current
// row, with the same rules as the mass selection.
void TF_OrdemCompraDireta::cxGridPrincipalDBTVSELECIONADOPropertiesValidate(TObject* Sender,
                                                                            Variant& DisplayValue,
                                                                            std::string& ErrorText,
                                                                            bool& Error) {
  if (VarToStr(DisplayValue) != "1") return;  // untick is always accepted
  const std::string texto = RecusaSelecao();
  if (texto.empty()) return;
  ErrorText = texto;
  Error = true;
  // The value and the box on screen are both set back, so the refused tick does not stay visible.
  DisplayValue = Variant(0);
  if (auto* caixa = dynamic_cast<TcxCheckBox*>(Sender)) caixa->SetChecked(false);
}

void TF_OrdemCompraDireta::btnEnviarOrdemCompraClick(TObject*) {
  // Needed before the checks below, which look at the current row and say nothing about whether
  // something is ticked.
  if (QuantidadeSelecionados() == 0)
    Recusa(
        "OPERAÇÃO NÃO PERMITIDA! É obrigatório é necessário Selecionar uma Ordem de Compra. Por favor "
        "verifique.");
  // The order under the cursor, whatever is ticked.
  if (!(MainTable->FieldByName("PREVISAO_ENTREGA")->AsFloat() > 0)) Recusa(kRecusaPrevisao);
  if (!possuiItens(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat(),
                   MainTable->FieldByName("ANO_ORDEM_COMPRA")->AsFloat()))
    Recusa(kRecusaItens);
  F_OrdemCompraDiretaEnviar = CreateForm<TF_OrdemCompraDiretaEnviar>(this);
  try {
    // The lists must be filled before the supplier query is reopened, so that it opens on the
    // present selection.
    CarregaSelecionados();
    F_OrdemCompraDiretaEnviar->Q_FornecedorGrid->Close();
    F_OrdemCompraDiretaEnviar->Q_FornecedorGrid->Open();
    F_OrdemCompraDiretaEnviar->ShowModal();
  } catch (...) {
    // Frees the window and clears its global pointer on failure too, so no pointer to a dead
    // window remains, then passes the error on.
    F_OrdemCompraDiretaEnviar->Free();
    F_OrdemCompraDiretaEnviar = nullptr;
    throw;
  }
  F_OrdemCompraDiretaEnviar->Free();
  F_OrdemCompraDiretaEnviar = nullptr;
}

void TF_OrdemCompraDireta::MainTableAfterOpen(TDataSet* DataSet) {
  TCF_EntryGridXE::MainTableAfterOpen(DataSet);
  // Year and number together are the row's key; changing one without the other would point at
  // another order.
  SetFlagKey(DataSet, {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"});
  SetFlagField(DataSet, kColunasDescritivas, 0);
  // Shows 1234.5 with two decimals and a thousands separator, and zero as 0.00 instead of blank.
  for (const char* campo : {"FRETE", "VALOR_TOTAL", "ACRESCIMOS", "DESCONTO", "DESCONTO2"})
    DataSet->FieldByName(campo)->SetDisplayFormat("###,###,##0.00");
}

// Fills a new order completely enough to be shown at once. Joined columns such as the status and
// the company description are set by hand, since the list query has not read this row.
void TF_OrdemCompraDireta::MainTableAfterInsert(TDataSet* DataSet) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  campo("SELECIONADO")->SetAsFloat(0);
  // One draw serves as both the sequential and the order number, so the two start out equal.
  const double numero = ProximoSequencialXE(kSequenciaOrdem);
  // Read once, so that the year, the creation time and the issue date agree even when the clock
  // passes midnight or New Year meanwhile.
  const TDateTime agora = DataHoraServidorXE();
  campo("SEQUENCIAL_ORDEM_COMPRA")->SetAsFloat(numero);
  campo("NUMERO_ORDEM_COMPRA")->SetAsFloat(numero);
  campo("ANO_ORDEM_COMPRA")->SetAsFloat(YearOf(agora));
  campo("DIRETA")->SetAsFloat(1);
  campo("WORKFLOW")->SetAsFloat(0);
  campo("ENVIADA")->SetAsFloat(0);
  campo("TIPO_ACRESCIMO")->SetAsString("P");
  campo("TIPO_DESCONTO")->SetAsString("P");
  campo("TIPO_FRETE")->SetAsString("C");
  campo("CODIGO_INDICE")->SetValue(qryEmpresa->FieldByName("CODIGO_INDICE")->Value());
  campo("SITUACAO_COMPRA")->SetAsString("Pendente");
  campo("USUARIO_CRIACAO")->SetAsString(UsuarioAtualXE());
  campo("DATA_CRIACAO")->SetAsDateTime(agora);
  // Stored without the time, so an order issued on the last day of the period still falls within
  // the search, whose limits are whole days.
  campo("DATA_EMISSAO")->SetAsDateTime(std::trunc(agora));
  campo("CODIGO_EMPRESA")->SetValue(qryEmpresa->FieldByName("CODIGO_EMPRESA")->Value());
  campo("DESCRICAO_EMPRESA")->SetValue(qryEmpresa->FieldByName("DESCRICAO_EMPRESA")->Value());
  campo("NUMERO_ORDEM")
      ->SetAsString(TextoNumero(campo("ANO_ORDEM_COMPRA")->AsFloat()) + "/" +
                    TextoNumero(campo("NUMERO_ORDEM_COMPRA")->AsFloat()));
  for (const char* zero : {"ACRESCIMOS", "DESCONTO", "DESCONTO2", "IPI", "FRETE"}) campo(zero)->SetAsFloat(0);
  campo("ORIGEM")->SetAsString(OrigemOrdemCompra);
  if (OrigemOrdemCompra == "O") {
    campo("ID_ORDEM_VENDA")->SetAsFloat(IdOrdemVenda);
    campo("ORIGEM_DESCRICAO")->SetAsString("Ordem Venda");
  } else {
    campo("ORIGEM_DESCRICAO")->SetAsString("Cadastro");
  }
  // Category 2 is the default if it exists. Otherwise the field stays empty and
  // MainTableBeforePost refuses the order until the user chooses one.
  if (auto cat = BuscaRegistroXE("KORVA_MAT.CATEGORIA_COMPRA_DIRETA", "CODIGO, DESCRICAO",
                                 "ID_CATEGORIA_COMPRA_DIRETA", "", Variant("2"))) {
    campo("ID_CATEGORIA_COMPRA_DIRETA")->SetAsFloat(2);
    campo("CODIGO_CATEGORIA")->SetAsString(cat->ParamByName("CODIGO")->AsString());
    campo("DESCRICAO_CATEGORIA")->SetAsString(cat->ParamByName("DESCRICAO")->AsString());
  }
  // Takes the place marked as default. Without one the field stays empty, which the save accepts.
  if (auto local = BuscaRegistroXE("KORVA_MAT.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL",
                                   "LOCAL_DEFAULT", "", Variant("1"))) {
    campo("SEQUENCIAL_LOCAL_ENTREGA")
        ->SetAsString(local->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->AsString());
    campo("LOCAL_ENTREGA")->SetAsString(local->ParamByName("DESCRICAO_LOCAL")->AsString());
  }
  campo("REDESPACHO")->SetAsFloat(0);
  // Comes last, when the other defaults are in place. If it throws, the row is still being
  // inserted and B_NovoClick cancels it.
  F_OrdemCompraDiretaDetalhe->edtMoedaExit(this);
}

void TF_OrdemCompraDireta::MainTableBeforePost(TDataSet* DataSet) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  // A new order by its cached status, not the dataset's state: a save that failed puts the
  // row back into editing while it is still to be inserted, and its retry must renumber
  // past a pair taken meanwhile.
  if (DataSet->UpdateStatus() == usInserted) {
    // Numbers given elsewhere may already hold the pair: draw until a free one.
    while (ExisteOrdemCompra(campo("ANO_ORDEM_COMPRA")->AsFloat(), campo("NUMERO_ORDEM_COMPRA")->AsFloat())) {
      // If 2024/15 is taken and the sequence gives 16, the loop tests 2024/16 next. The condition
      // reads the fields again, so the new number must be written to them here.
      const double numero = ProximoSequencialXE(kSequenciaOrdem);
      campo("SEQUENCIAL_ORDEM_COMPRA")->SetAsFloat(numero);
      campo("NUMERO_ORDEM_COMPRA")->SetAsFloat(numero);
      // Read again because a retry may come in a later year than the first numbering.
      campo("ANO_ORDEM_COMPRA")->SetAsFloat(YearOf(DataHoraServidorXE()));
      // The displayed document number is derived from the pair and has to follow each redraw.
      campo("NUMERO_ORDEM")
          ->SetAsString(TextoNumero(campo("ANO_ORDEM_COMPRA")->AsFloat()) + "/" + TextoNumero(numero));
    }
  }
  // The checks below apply only to orders with WORKFLOW 0, which is what new orders are given. The
  // renumbering above is done regardless.
  if (campo("WORKFLOW")->AsFloat() != 0) return;
  if (campo("ID_CATEGORIA_COMPRA_DIRETA")->IsNull())
    Recusa("ATENÇÃO! É obrigatório informar a Categoria da Compra Direta. Por favor verifique.");
  if (campo("DATA_EMISSAO")->IsNull() || campo("DATA_EMISSAO")->AsFloat() < 0)
    Recusa("ATENÇÃO! Data de Emissão precisa estar preenchida. Por favor verifique.");
  // The forecast may stay empty when saving; ticking and sending are what demand it. Once given,
  // it may equal the issue date but not precede it.
  if (!campo("PREVISAO_ENTREGA")->IsNull() && campo("PREVISAO_ENTREGA")->AsFloat() >= 0) {
    if (campo("DATA_EMISSAO")->AsFloat() > campo("PREVISAO_ENTREGA")->AsFloat())
      Recusa(
          "ATENÇÃO! Data de Previsão de Entrega precisa ser maior ou igual a Data de Emissão. Por favor "
          "verifique.");
    // Counts whole days from the server's current moment, not from the issue date: forecast 45010
    // at 45000.75 gives 9.25, stored as 9. The absolute value keeps the term positive for a
    // forecast already past.
    const double dias = std::fabs(campo("PREVISAO_ENTREGA")->AsFloat() - DataHoraServidorXE());
    campo("PRAZO_ENTREGA")->SetAsFloat(std::trunc(dias));
  }
  if (campo("SEQUENCIAL_LOCAL_ENTREGA")->AsFloat() > 0) {
    // Serves only to confirm that the place exists; the description found is not copied into the
    // order.
    Variant local = BuscaValorXE("KORVA_MAT.LOCAL_ENTREGA", "DESCRICAO_LOCAL", "SEQUENCIAL_LOCAL_ENTREGA", "",
                                 campo("SEQUENCIAL_LOCAL_ENTREGA")->Value());
    if (local.IsNull()) {
      MessageDlg("ATENÇÃO! Local de Entrega não localizado. Por favor verifique.", mtError, {mbOK}, 0);
      // Cleared before Abort, which leaves by exception, so the row does not keep the name of a
      // place that was not found.
      campo("LOCAL_ENTREGA")->Clear();
      Abort();
    }
  }
}
