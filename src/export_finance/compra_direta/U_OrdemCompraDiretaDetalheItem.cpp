/*
 * Runs the window that edits one item of a direct purchase order and splits its value among cost
 * lines. The constant tables describe queries, controls, grid and events, and the constructor
 * hands them to Monta, which builds the window. The item fields write to the order detail's own
 * item query, taken as MainTable, while the cost lines and their totals come from queries keyed by
 * the item's ID. Lines are entered in a separate window reached through a global pointer, which
 * exists only while the item is of direct application. Saving, starting a new item and closing
 * pass through ValidaDistribuicao, and closing puts it off when a stored direct item is being
 * changed to another kind.
 */
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItem.h"

#include <cmath>
#include <memory>

#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItemDistribuicao.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemCompraDiretaDetalheItem* F_OrdemCompraDiretaDetalheItem = nullptr;

namespace {

// The active materials of a family's group.
const char* const kMaterialAtivo =
    "M.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND G.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
    "AND G.CODIGO_GRUPO = M.CODIGO_GRUPO AND M.SITUACAO = 'D'";

// A statement of its own on the item's connection, freed by its holder.
std::unique_ptr<TFDQuery> ConsultaNaConexao(TFDConnection* conexao) {
  // Created without an owner component, so the unique_ptr alone frees it, also when Abort leaves
  // the calling method early.
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(conexao);
  return q;
}

// ---- layout -----------------------------------------------------------------------------

using W = TF_OrdemCompraDiretaDetalheItem;
using namespace leiaute;

// Q_TipoAcrescimoDesconto is a fixed two-row list that stores P or V and shows % or $. In
// Q_TotalDistrib what is left is the item's stored total less the sum of its stored lines: a total
// of 100.00 with lines of 30.00 and 20.00 leaves 50.00. Both sides come from the database, so a
// change of the item counts only after it is saved, and an item not stored yet gives null here.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_TipoAcrescimoDesconto>, "Q_TipoAcrescimoDesconto",
     R"SQL(SELECT 'P' TIPO, '%' DESCRICAO FROM DUAL UNION ALL
SELECT 'V' TIPO, '$' DESCRICAO FROM DUAL)SQL",
     "", kDireta, em<&W::DS_TipoAcrescimoDesconto>, "DS_TipoAcrescimoDesconto"},
    {em<&W::Q_Distrib>, "Q_Distrib", R"SQL(SELECT IT.*,
       (SELECT E.DESCRICAO FROM KORVA_GER.EMPENHO E
         WHERE E.CODIGO_EMPENHO = IT.CODIGO_EMPENHO) DESCRICAO_EMPENHO,
       (SELECT O.DESCRICAO FROM KORVA_GER.OBJETO_CUSTO O
         WHERE O.CODIGO_OBJETO_CUSTO = IT.CODIGO_OBJETO_CUSTO) DESCRICAO_OBJ
  FROM KORVA_MAT.ITEM_COMPRA_CUSTO IT
 WHERE IT.ID_ITEM_COMPRA = :ID_ITEM_COMPRA
 ORDER BY IT.ID_ITEM_COMPRA_CUSTO)SQL",
     "", kCache, em<&W::DS_Distrib>, "DS_Distrib"},
    {em<&W::Q_TotalDistrib>, "Q_TotalDistrib", R"SQL(SELECT NVL(SUM(IT.VALOR), 0) VALOR_DISTRIBUIDO,
       (SELECT NVL(I.VALOR_TOTAL, 0) FROM KORVA_MAT.ITEM_COMPRA I
         WHERE I.ID_ITEM_COMPRA = :ID_ITEM_COMPRA) - NVL(SUM(IT.VALOR), 0) VALOR_A_DISTRIBUIR
  FROM KORVA_MAT.ITEM_COMPRA_CUSTO IT
 WHERE IT.ID_ITEM_COMPRA = :ID_ITEM_COMPRA)SQL",
     "", kDireta, em<&W::DS_TotalDistrib>, "DS_TotalDistrib"},
};

// The item's fields edit the order detail's item row (the build's data source).
const Controle<W> kControles[] = {
    {em<&W::pnlItem>, "pnlItem", "", "", "", "", kTopo},
    {em<&W::rgAplicacao>, "rgAplicacao", "pnlItem", "Aplicação", "TIPO_APLICACAO", "", kDesabilitado},
    {so<TLabel>, "lblMaterial", "pnlItem", "Material"},
    {em<&W::edtMaterial>, "edtMaterial", "pnlItem", "", "CODIGO_MATERIAL"},
    {em<&W::btnMaterial>, "btnMaterial", "pnlItem"},
    {em<&W::txtMaterial>, "txtMaterial", "pnlItem", "", "DESCRICAO_MATERIAL"},
    {so<TLabel>, "lblQuantidade", "pnlItem", "Quantidade"},
    {em<&W::edtQuantidade>, "edtQuantidade", "pnlItem", "", "QUANTIDADE"},
    {em<&W::txtUnidade>, "txtUnidade", "pnlItem", "", "CODIGO_UNIDADE_MEDIDA"},
    {so<TLabel>, "lblValorUnitario", "pnlItem", "Valor Unitário"},
    {em<&W::edtValorUnitario>, "edtValorUnitario", "pnlItem", "", "VALOR_UNITARIO"},
    {so<TLabel>, "lblIPI", "pnlItem", "IPI"},
    {em<&W::edtIPI>, "edtIPI", "pnlItem", "", "IPI"},
    {em<&W::cmbTipo>, "cmbTipo", "pnlItem", "", "TIPO_IPI"},
    {so<TLabel>, "lblST", "pnlItem", "ST"},
    {em<&W::edtST>, "edtST", "pnlItem", "", "VALOR_ICMS_ST"},
    {so<TLabel>, "lblAcrescimo", "pnlItem", "Acréscimo"},
    {em<&W::edtAcrescimo>, "edtAcrescimo", "pnlItem", "", "ACRESCIMO_VALOR"},
    {so<TLabel>, "lblDesconto", "pnlItem", "Desconto"},
    {em<&W::edtDesconto>, "edtDesconto", "pnlItem", "", "DESCONTO_VALOR"},
    {so<TLabel>, "lblTotal", "pnlItem", "Total"},
    {em<&W::txtTotal>, "txtTotal", "pnlItem", "", "VALOR_TOTAL"},
    {em<&W::gbDistribuicao>, "gbDistribuicao", "", "Distribuição Financeira", "", "", kCliente},
    {so<TLabel>, "lblTabelaDistribuicao", "gbDistribuicao", "Tabela"},
    {em<&W::edtTabelaDistribuicao>, "edtTabelaDistribuicao", "gbDistribuicao", "", "", "", kTab},
    {em<&W::btnTabelaDistribuicao>, "btnTabelaDistribuicao", "gbDistribuicao"},
    {em<&W::btnGerarDistribuicao>, "btnGerarDistribuicao", "gbDistribuicao"},
    {em<&W::txtTabelaDistribuicao>, "txtTabelaDistribuicao", "gbDistribuicao"},
    {em<&W::cxGridDistribuicao>, "cxGridDistribuicao", "gbDistribuicao", "", "", "", kCliente},
    {em<&W::B_Adiciona>, "B_Adiciona", "gbDistribuicao", "", "", "Inclui Itens Pedido"},
    {em<&W::B_Altera>, "B_Altera", "gbDistribuicao", "", "", "Altera Itens Pedido"},
    {em<&W::B_Exclui>, "B_Exclui", "gbDistribuicao", "", "", "Exclui Itens Pedido"},
};

// The grid only shows the lines. Adding, changing and deleting go through the three buttons and
// the line window.
const Visao<W> kVisoes[] = {
    {em<&W::cxGridDistribuicaoDBTV>, "cxGridDistribuicaoDBTV", "cxGridDistribuicao", "DS_Distrib",
     kSemEditar | kSemIncluir | kSemExcluir},
};

const Coluna<W> kColunas[] = {
    {.visao = "cxGridDistribuicaoDBTV",
     .campo = "CODIGO_OBJETO_CUSTO",
     .titulo = "Objeto Custo",
     .marcas = kSemEdicao},
    {.visao = "cxGridDistribuicaoDBTV",
     .campo = "DESCRICAO_OBJ",
     .titulo = "Descrição",
     .marcas = kSemEdicao},
    {.visao = "cxGridDistribuicaoDBTV",
     .campo = "CODIGO_EMPENHO",
     .titulo = "Conta Contábil",
     .marcas = kSemEdicao},
    {.visao = "cxGridDistribuicaoDBTV",
     .campo = "DESCRICAO_EMPENHO",
     .titulo = "Descrição",
     .marcas = kSemEdicao},
    {.visao = "cxGridDistribuicaoDBTV", .campo = "VALOR", .titulo = "Valor", .marcas = kSemEdicao},
};

// An empty name binds an event of the window itself. Every field that enters the item's
// calculation recalculates on leaving it; cmbTipo also does so when its list closes, so choosing %
// or $ updates the values at once.
const Evento<W> kEventos[] = {
    {"Q_Distrib", ao<&TDataSet::AfterOpen, &W::Q_DistribAfterOpen>},
    {"Q_Distrib", ao<&TDataSet::BeforeInsert, &W::Q_DistribBeforeInsert>},
    {"Q_Distrib", ao<&TDataSet::AfterInsert, &W::Q_DistribAfterInsert>},
    {"Q_Distrib", ao<&TDataSet::BeforeEdit, &W::Q_DistribBeforeEdit>},
    {"Q_Distrib", ao<&TDataSet::BeforePost, &W::Q_DistribBeforePost>},
    {"Q_TotalDistrib", ao<&TDataSet::AfterOpen, &W::Q_TotalDistribAfterOpen>},
    {"B_Adiciona", Clique<&W::B_AdicionaClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"btnTabelaDistribuicao", Clique<&W::btnTabelaDistribuicaoClick>},
    {"edtTabelaDistribuicao", TeclaBaixa<&W::edtTabelaDistribuicaoKeyDown>},
    {"edtTabelaDistribuicao", Saida<&W::edtTabelaDistribuicaoExit>},
    {"btnGerarDistribuicao", Clique<&W::btnGerarDistribuicaoClick>},
    {"btnMaterial", Clique<&W::btnMaterialClick>},
    {"edtMaterial", TeclaBaixa<&W::edtMaterialKeyDown>},
    {"edtMaterial", Saida<&W::edtMaterialExit>},
    {"rgAplicacao", Saida<&W::rgAplicacaoExit>},
    {"edtQuantidade", Saida<&W::ValorAlterado>},
    {"edtValorUnitario", Saida<&W::ValorAlterado>},
    {"edtIPI", Saida<&W::ValorAlterado>},
    {"edtST", Saida<&W::ValorAlterado>},
    {"edtAcrescimo", Saida<&W::ValorAlterado>},
    {"edtDesconto", Saida<&W::ValorAlterado>},
    {"cmbTipo", ao<&TDBLookupComboBox::OnCloseUp, &W::ValorAlterado>},
    {"cmbTipo", Saida<&W::ValorAlterado>},
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnCloseQuery, &W::FormCloseQuery>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Grava", Clique<&W::B_GravaClick>},
};

}  // namespace

// AOwner should be the order detail window: the item query, its data source and the connection are
// all taken from it.
TF_OrdemCompraDiretaDetalheItem::TF_OrdemCompraDiretaDetalheItem(TComponent* AOwner)
    : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalheItem");
  SetCaption("Detalhes Itens Compra Direta");
  auto* detalhe = dynamic_cast<TF_OrdemCompraDiretaDetalhe*>(AOwner);
  if (detalhe != nullptr) MainTable = detalhe->Q_ItemCompra;
  Height = 520;
  // MainTable has to be assigned before this call, since the connection is read from it. The
  // controls and queries used in the lines below exist only once Monta has run.
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .visoes = kVisoes,
               .colunas = kColunas,
               .eventos = kEventos,
               .fonte = detalhe != nullptr ? detalhe->DS_ItemCompra : nullptr,
               .conexao = MainTable != nullptr ? MainTable->Connection() : nullptr});

  // The query adds two description subqueries to the table's columns, so the table that receives
  // the updates is named explicitly.
  Q_Distrib->UpdateOptions.UpdateTableName = "KORVA_MAT.ITEM_COMPRA_CUSTO";
  Q_Distrib->ParamByName("ID_ITEM_COMPRA")->SetDataType(ftFloat);
  // Items and Values pair up by position: index 0 is stock (E), index 1 is direct application (A).
  // The tests for ItemIndex() == 1 in this class depend on this order.
  for (const char* item : {"Estoque", "Aplicação Direta"}) rgAplicacao->Items().Add(item);
  for (const char* valor : {"E", "A"}) rgAplicacao->Values.Add(valor);
  rgAplicacao->Columns = 2;
  cmbTipo->ListSource = DS_TipoAcrescimoDesconto;
  cmbTipo->KeyField = "TIPO";
  cmbTipo->ListField = "DESCRICAO";
  gbDistribuicao->Height = 260;
  for (TSpeedButton* b : {B_Adiciona, B_Altera, B_Exclui}) b->ShowHint = true;
  FirstTabField = edtMaterial;
  SetActiveControl(edtMaterial);
}

// The line window has no owner and its controls point at this window's data sources, so it is
// freed here, before those sources go.
TF_OrdemCompraDiretaDetalheItem::~TF_OrdemCompraDiretaDetalheItem() {
  LiberaJanelaLinhas();
  // Cleared only when the global still points to this instance, so destroying one window does not
  // drop the pointer to another.
  if (F_OrdemCompraDiretaDetalheItem == this) F_OrdemCompraDiretaDetalheItem = nullptr;
}

// ---- helpers ------------------------------------------------------------------------------

bool TF_OrdemCompraDiretaDetalheItem::EmEdicaoItem() const {
  return MainTable != nullptr && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// Asks the order detail's global instance, not the owner. With no such window open the answer is
// no.
bool TF_OrdemCompraDiretaDetalheItem::PermiteAlteracao() const {
  return F_OrdemCompraDiretaDetalhe != nullptr && F_OrdemCompraDiretaDetalhe->permiteAlteracao;
}

// Reads the application stored in the database, which may differ from the one being edited in
// MainTable. The closing steps rely on that difference. A null result becomes an empty string,
// which equals neither E nor A.
std::string TF_OrdemCompraDiretaDetalheItem::AplicacaoGravada() const {
  const Variant v = BuscaValorXE("KORVA_MAT.ITEM_COMPRA", "TIPO_APLICACAO", "ID_ITEM_COMPRA", "",
                                 MainTable->FieldByName("ID_ITEM_COMPRA")->Value());
  return v.IsNull() ? "" : v.AsString();
}

// Extra condition for materials of a direct application item: the purchase form must be DI or AM
// and the connected database user must hold the direct purchase permission for the material's
// group. The text starts with AND and uses the alias M, so it can only follow an existing
// condition in a query that names the material table M. Other items get no restriction.
std::string TF_OrdemCompraDiretaDetalheItem::RestricaoCompraDireta() const {
  if (MainTable->FieldByName("TIPO_APLICACAO")->AsString() != "A") return "";
  return " AND M.FORMA_COMPRA IN ('DI', 'AM') AND EXISTS (SELECT 1 FROM KORVA_MAT.GRUPO_USUARIO GU"
         " WHERE GU.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND GU.CODIGO_GRUPO = M.CODIGO_GRUPO"
         " AND GU.USUARIO = USER AND GU.PERMITE_COMPRA_DIRETA = 1)";
}

// ---- opening and closing ------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalheItem::FormCreate(TObject* Sender) {
  TCF_DetailGridXE::FormCreate(Sender);
  FirstTabField = edtMaterial;
  // Both heights are kept before ConfiguraDistribuicao first changes the window, as it works out
  // the expanded and the collapsed size from them each time.
  tamanhoOriginalTela = Height;
  tamanhoOriginalGrupoDistribuicao = gbDistribuicao->Height;
}

void TF_OrdemCompraDiretaDetalheItem::FormShow(TObject* Sender) {
  FirstTabField = edtMaterial;
  TCF_DetailGridXE::FormShow(Sender);
  Q_TipoAcrescimoDesconto->Close();
  Q_TipoAcrescimoDesconto->Open();
  // Reset because the flag belongs to one closing attempt and the same window can be shown again.
  excluiAoFechar_ = false;
  const std::string aplicacao = F_OrdemCompraDiretaDetalhe->MainTable->FieldByName("APLICACAO")->AsString();
  // An order of application A leaves the choice to each item. Otherwise the group is locked and
  // the item follows the order: E gives E, and any other value, an empty one included, gives A.
  // The field is written only while the row is being edited.
  if (aplicacao == "A") {
    rgAplicacao->SetEnabled(true);
  } else {
    rgAplicacao->SetEnabled(false);
    if (EmEdicaoItem()) MainTable->FieldByName("TIPO_APLICACAO")->SetAsString(aplicacao == "E" ? "E" : "A");
  }
  // Runs after the application is settled, since it reads the selected option. HabilitaCamposItem
  // comes last because it may disable the group that was enabled above.
  ConfiguraDistribuicao();
  HabilitaCamposItem();
}

// Deleting a null pointer does nothing, so this can be called at any time. The pointer is set back
// to null because the line buttons test it to know whether a line window exists.
void TF_OrdemCompraDiretaDetalheItem::LiberaJanelaLinhas() {
  delete F_OrdemCompraDiretaDetalheItemDistribuicao;
  F_OrdemCompraDiretaDetalheItemDistribuicao = nullptr;
}

// Fits the window to the item's application, both on showing it and on leaving the option group.
// Direct application loads the lines and totals, builds a new line window and shows the
// distribution; any other choice frees that window and hides the group.
void TF_OrdemCompraDiretaDetalheItem::ConfiguraDistribuicao() {
  if (rgAplicacao->ItemIndex() == 1) {
    Q_Distrib->Close();
    Q_Distrib->ParamByName("ID_ITEM_COMPRA")->SetAsFloat(MainTable->FieldByName("ID_ITEM_COMPRA")->AsFloat());
    Q_Distrib->Open();
    AtualizaTotalDistribuicao();
    // The previous line window is freed before the global is overwritten; otherwise nothing would
    // point to it any more and it would never be released.
    LiberaJanelaLinhas();
    auto* janela = CreateForm<TF_OrdemCompraDiretaDetalheItemDistribuicao>(nullptr);
    F_OrdemCompraDiretaDetalheItemDistribuicao = janela;
    // The line window's editors work on this window's data sources, so a line typed there is
    // posted to Q_Distrib and passes its BeforePost checks here.
    janela->dbLbl_Distribuido->SetDataSource(DS_TotalDistrib);
    janela->dbLbl_ADistribuir->SetDataSource(DS_TotalDistrib);
    for (TDBEdit* e : {janela->dbValor, janela->dbEmpenho, janela->dbObjCusto}) e->SetDataSource(DS_Distrib);
    janela->dbLbl_Empenho->SetDataSource(DS_Distrib);
    janela->dbLbl_Objeto->SetDataSource(DS_Distrib);
    gbDistribuicao->SetVisible(true);
    Height = tamanhoOriginalTela;
  } else {
    LiberaJanelaLinhas();
    gbDistribuicao->SetVisible(false);
    // With an original height of 520 and a group of 260, the collapsed window is 260 high.
    // Starting from the saved heights keeps repeated calls from shrinking it further.
    Height = tamanhoOriginalTela - tamanhoOriginalGrupoDistribuicao;
  }
  Application->ProcessMessages();
}

// Applies the order's permission to the editors and buttons. The option group is only ever
// disabled here, since whether it may be enabled depends on the order's application, which
// FormShow decides. Disabling the buttons does more than grey them: the lookup, line and
// generation handlers test Enabled() and return.
void TF_OrdemCompraDiretaDetalheItem::HabilitaCamposItem() {
  const bool pode = PermiteAlteracao();
  if (!pode) rgAplicacao->SetEnabled(false);
  for (TDBEdit* e :
       {edtMaterial, edtQuantidade, edtValorUnitario, edtIPI, edtST, edtAcrescimo, edtDesconto}) {
    e->SetReadOnly(!pode);
    e->Color = pode ? clWindow : clBtnFace;
  }
  cmbTipo->ReadOnly = !pode;
  cmbTipo->Color = pode ? clWindow : clBtnFace;
  edtTabelaDistribuicao->SetReadOnly(!pode);
  edtTabelaDistribuicao->Color = pode ? clWindow : clBtnFace;
  for (TSpeedButton* b : {btnMaterial, btnTabelaDistribuicao, btnGerarDistribuicao, B_Adiciona, B_Altera,
                          B_Exclui, B_Novo, B_Grava})
    b->SetEnabled(pode);
}

// Closing and reopening makes the database add up the lines again; the open result would keep the
// old sums.
void TF_OrdemCompraDiretaDetalheItem::AtualizaTotalDistribuicao() {
  Q_TotalDistrib->Close();
  Q_TotalDistrib->ParamByName("ID_ITEM_COMPRA")
      ->SetAsFloat(MainTable->FieldByName("ID_ITEM_COMPRA")->AsFloat());
  Q_TotalDistrib->Open();
}

// Deletes all the item's lines in the database. The block commits on the shared connection, so
// cancelling the item's edit afterwards does not bring them back.
void TF_OrdemCompraDiretaDetalheItem::ExcluiDistribuicao() {
  auto bloco = ConsultaNaConexao(MainTable->Connection());
  for (const char* l : {" BEGIN ", "   DELETE ", "     FROM KORVA_MAT.ITEM_COMPRA_CUSTO IT",
                        "    WHERE ID_ITEM_COMPRA = :ID_ITEM_COMPRA; ", "    COMMIT; ", " END; "})
    bloco->SQL()->Add(l);
  bloco->ParamByName("ID_ITEM_COMPRA")->SetAsFloat(MainTable->FieldByName("ID_ITEM_COMPRA")->AsFloat());
  bloco->ExecSQL();
}

// Answers whether the caller may go on, but is more than a check: an item that is not of direct
// application has its stored lines deleted here. A direct one must have lines that add up to its
// total.
bool TF_OrdemCompraDiretaDetalheItem::ValidaDistribuicao() {
  if (rgAplicacao->ItemIndex() == 1) {
    // Without permission to change the order nothing could be corrected here, so a divergence must
    // not keep the window from closing.
    if (!PermiteAlteracao()) return true;
    auto soma = ConsultaNaConexao(MainTable->Connection());
    // The sum comes back twice: as text with a comma for decimals, for the message, and rounded to
    // the cent, for the comparison. An item without lines gives 0, not null.
    soma->SQL()->Add(
        "SELECT TO_CHAR(NVL(SUM(IT.VALOR),0), 'FM999G999G990D00','NLS_NUMERIC_CHARACTERS=,.') "
        "VALOR_FORMATADO, "
        "ROUND(NVL(SUM(IT.VALOR),0), 2) VALOR ");
    soma->SQL()->Add("FROM KORVA_MAT.ITEM_COMPRA_CUSTO IT");
    soma->SQL()->Add("WHERE  IT.ID_ITEM_COMPRA = :ID_ITEM_COMPRA");
    soma->ParamByName("ID_ITEM_COMPRA")->SetAsFloat(MainTable->FieldByName("ID_ITEM_COMPRA")->AsFloat());
    soma->Open();
    // The total comes from the row in memory and the sum from stored lines. A total of 100.00
    // against lines of 60.00 and 39.99 gives 99.99 and is refused.
    const double total = MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
    // Compared as text, so two doubles that differ only beyond the digits FloatToStr writes count
    // as equal.
    if (FloatToStr(soma->FieldByName("VALOR")->AsFloat()) == FloatToStr(total)) return true;
    MessageDlg(
        "Valor da distribuição divergente!\rValor do Item: " + FormatFloat("##,###,###,##0.00", total) +
            " , Valor distribuido: " + soma->FieldByName("VALOR_FORMATADO")->AsString(),
        mtError, {mbOK}, 0);
    return false;
  }
  ExcluiDistribuicao();
  return true;
}

void TF_OrdemCompraDiretaDetalheItem::FormCloseQuery(TObject*, bool& CanClose) {
  // A stored direct-application item keeps its lines until the closing question saves it
  // as another kind: No or Cancel leave it as stored.
  excluiAoFechar_ = rgAplicacao->ItemIndex() != 1 && EmEdicaoItem() && AplicacaoGravada() == "A";
  // ValidaDistribuicao is skipped here because it would delete the lines at once, before the user
  // has answered the closing question. FormClose takes over the deletion.
  if (excluiAoFechar_) {
    CanClose = true;
    return;
  }
  CanClose = ValidaDistribuicao();
}

// The base handler comes first, as it asks the question and saves. The stored application is then
// read again: if it is no longer A, the new kind was saved and the lines go; if it is still A,
// they stay.
void TF_OrdemCompraDiretaDetalheItem::FormClose(TObject* Sender, TCloseAction& Action) {
  TCF_DetailGridXE::FormClose(Sender, Action);
  // caNone means the window stays open, so nothing is deleted. FormCloseQuery works the flag out
  // again on the next attempt.
  if (!excluiAoFechar_ || Action == caNone) return;
  excluiAoFechar_ = false;
  if (AplicacaoGravada() != "A") ExcluiDistribuicao();
}

// A divergent distribution stops the base handler, so the user stays on the current item.
void TF_OrdemCompraDiretaDetalheItem::B_NovoClick(TObject* Sender) {
  if (ValidaDistribuicao()) TCF_DetailGridXE::B_NovoClick(Sender);
}

// The check runs before the base handler saves, so an item whose lines do not add up is not stored
// from this button.
void TF_OrdemCompraDiretaDetalheItem::B_GravaClick(TObject* Sender) {
  if (ValidaDistribuicao()) TCF_DetailGridXE::B_GravaClick(Sender);
}

// ---- the material -------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalheItem::btnMaterialClick(TObject*) {
  // Tested here because F3 in the editor also arrives through Click(), and a disabled button must
  // ignore both ways in.
  if (!btnMaterial->Enabled()) return;
  if (edtMaterial->CanFocus()) edtMaterial->SetFocus();
  const Variant codigo = F_PesquisaGlobalXE->Open(
      "SELECT M.CODIGO_MATERIAL \"Código\", M.NOME \"Descrição\", M.CODIGO_UNIDADE_MEDIDA \"Unidade Medida\" "
      "FROM KORVA_MAT.MATERIAL M, KORVA_MAT.FAMILIA F, KORVA_MAT.GRUPO G WHERE " +
          std::string(kMaterialAtivo) + RestricaoCompraDireta() + " ORDER BY M.NOME ASC",
      1, 2, 1, pgWordSearch, "");
  if (codigo.IsNullOrEmpty()) return;
  // The chosen code can only be written to a row in editing, so editing starts here if needed.
  if (!EmEdicaoItem()) MainTable->Edit();
  MainTable->FieldByName("CODIGO_MATERIAL")->SetValue(codigo);
  // Goes through the same handler as a typed code, so the description and the other dependent
  // fields are filled by one piece of code.
  edtMaterialExit(btnMaterial);
}

void TF_OrdemCompraDiretaDetalheItem::edtMaterialKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnMaterial->Click();
}

// Fills the fields that depend on the material code, or empties them when the code is missing or
// unknown.
void TF_OrdemCompraDiretaDetalheItem::edtMaterialExit(TObject*) {
  if (!btnMaterial->Enabled() || !EmEdicaoItem()) return;
  TField* codigo = MainTable->FieldByName("CODIGO_MATERIAL");
  // The order matters: the columns of the search below are copied to these fields by position.
  const char* const colunas[] = {"DESCRICAO_MATERIAL", "CODIGO_UNIDADE_MEDIDA", "ID_TIPO_MATERIAL_BRC",
                                 "DESCRICAO_TIPO_MATERIAL_BRC"};
  auto limpa = [&] {
    for (const char* c : colunas) MainTable->FieldByName(c)->Clear();
  };
  // An empty or zero code is accepted without a message, so the user can leave the field blank.
  if (codigo->IsNull() || codigo->AsFloat() == 0) {
    limpa();
    return;
  }
  // The same conditions as in the lookup list apply, so a typed code cannot bring in a material
  // the list would not offer. The BRC type is an outer join: a material without one is still found
  // and gets 0 and '-'.
  auto material = BuscaRegistroXE(
      "KORVA_MAT.MATERIAL M, KORVA_MAT.FAMILIA F, KORVA_MAT.GRUPO G, KORVA_MAT.BRC_TIPO_MATERIAL BRC",
      "M.NOME, M.CODIGO_UNIDADE_MEDIDA, NVL(BRC.ID_TIPO_MATERIAL_BRC, 0), NVL(BRC.DESCRICAO, '-')",
      "M.CODIGO_MATERIAL",
      std::string(kMaterialAtivo) + " AND BRC.ID_TIPO_MATERIAL_BRC(+) = M.ID_TIPO_MATERIAL_BRC" +
          RestricaoCompraDireta(),
      codigo->Value());
  // The dependent fields are emptied so that they do not describe the previous material. Abort
  // then ends the event silently, and also btnMaterialClick when the call came from there.
  if (material == nullptr) {
    MessageDlg("ATENÇÃO! Material não localizada. Por favor verifique.", mtError, {mbOK}, 0);
    limpa();
    Abort();
  }
  // The bound 4 is the number of entries in colunas and of columns searched; adding a field means
  // changing all three. An empty result clears the field instead of storing an empty text.
  for (int i = 0; i < 4; ++i) {
    const std::string v = material->Items(i)->AsString();
    if (v.empty())
      MainTable->FieldByName(colunas[i])->Clear();
    else
      MainTable->FieldByName(colunas[i])->SetAsString(v);
  }
}

// The layout changes when the group is left, not at each change of option.
void TF_OrdemCompraDiretaDetalheItem::rgAplicacaoExit(TObject*) {
  ConfiguraDistribuicao();
}

// ---- values -------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalheItem::ValorAlterado(TObject*) {
  CalculaValoresItem();
}

// Derives the IPI pair and the item's total from the typed values. It writes to MainTable, so it
// does nothing without permission or outside editing.
void TF_OrdemCompraDiretaDetalheItem::CalculaValoresItem() {
  if (!PermiteAlteracao()) return;
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  // Outside editing there is no row to write (the window always edits one while shown).
  if (!EmEdicaoItem()) return;
  // Rounded to the cent first, so the IPI and the total start from the same amount: 3 at 10.50
  // gives 31.50.
  const double subtotal = RoundTo(campo("QUANTIDADE")->AsFloat() * campo("VALOR_UNITARIO")->AsFloat(), -2);
  const double ipi = campo("IPI")->AsFloat();
  // TIPO_IPI says how the typed IPI is read. With P, 10 on a subtotal of 31.50 is a percentage and
  // gives a value of 3.15. Otherwise it is an amount: 3.15 on the same subtotal is kept as typed
  // and gives a percentage of 10.
  if (campo("TIPO_IPI")->AsString() == "P") {
    campo("PERCENTUAL_IPI")->SetAsFloat(ipi);
    campo("VALOR_IPI")->SetAsFloat(RoundTo(ipi * subtotal / 100, -2));
  } else {
    // No subtotal to divide by: the percentage is 0.
    campo("PERCENTUAL_IPI")->SetAsFloat(subtotal == 0 ? 0 : RoundTo(ipi / subtotal * 100, -2));
    campo("VALOR_IPI")->SetAsFloat(ipi);
  }
  // With a subtotal of 31.50, an increase of 2.00 and a discount of 1.50, the total is 32.00. IPI
  // and ST do not enter this sum.
  campo("VALOR_TOTAL")
      ->SetAsFloat(
          RoundTo(subtotal + campo("ACRESCIMO_VALOR")->AsFloat() - campo("DESCONTO_VALOR")->AsFloat(), -2));
}

// ---- distribution lines -------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalheItem::Q_DistribAfterOpen(TDataSet* DataSet) {
  // Names the line's key for the updates. The two descriptions come from subqueries and are not
  // columns of the line table, so their flags are cleared and they may stay empty when a line is
  // posted.
  SetFlagKey(DataSet, {"ID_ITEM_COMPRA_CUSTO"});
  SetFlagField(DataSet, {"DESCRICAO_OBJ", "DESCRICAO_EMPENHO"}, 0);
  for (const char* c : {"DESCRICAO_OBJ", "DESCRICAO_EMPENHO"}) DataSet->FieldByName(c)->SetRequired(false);
  DataSet->FieldByName("VALOR")->SetDisplayFormat("###,###,##0.00");
}

// A new line has no earlier value, so BeforePost counts its whole amount against what is left.
void TF_OrdemCompraDiretaDetalheItem::Q_DistribBeforeInsert(TDataSet*) {
  Valor_Antigo_Distrib = 0;
}

// The key comes from the sequence before the line is posted, and the line is tied to the current
// item. VALOR starts at 0, which BeforePost refuses until a positive amount is typed.
void TF_OrdemCompraDiretaDetalheItem::Q_DistribAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_ITEM_COMPRA_CUSTO")
      ->SetAsFloat(ProximoSequencialXE("KORVA_MAT.SQ_ITEM_COMPRA_CUSTO"));
  DataSet->FieldByName("ID_ITEM_COMPRA")->SetValue(MainTable->FieldByName("ID_ITEM_COMPRA")->Value());
  DataSet->FieldByName("VALOR")->SetAsFloat(0);
}

// Keeps the amount already counted in the stored sum, so BeforePost can charge only the
// difference.
void TF_OrdemCompraDiretaDetalheItem::Q_DistribBeforeEdit(TDataSet* DataSet) {
  Valor_Antigo_Distrib = DataSet->FieldByName("VALOR")->AsFloat();
}

// The item is stored before its lines refer to it.
void TF_OrdemCompraDiretaDetalheItem::OperacaoLinha(TSpeedButton* Botao, bool Nova) {
  // The line window is null unless the item is of direct application, so there is nothing to open
  // in that case.
  if (!Botao->Enabled() || F_OrdemCompraDiretaDetalheItemDistribuicao == nullptr) return;
  if (EmEdicaoItem()) {
    // Saving ends the editing state, and Altera puts the row back into it, since the window keeps
    // the item in editing while it is shown.
    Grava();
    Altera();
  }
  // Must follow the save: what is left is worked out from the item's stored total, and BeforePost
  // uses this result as its limit.
  AtualizaTotalDistribuicao();
  TFDQuery* linhas = Q_Distrib;
  if (Nova)
    F_OrdemCompraDiretaDetalheItemDistribuicao->NovoRegistro(linhas);
  else
    F_OrdemCompraDiretaDetalheItemDistribuicao->AlteraRegistro(linhas);
}

void TF_OrdemCompraDiretaDetalheItem::B_AdicionaClick(TObject*) {
  OperacaoLinha(B_Adiciona, true);
}

void TF_OrdemCompraDiretaDetalheItem::B_AlteraClick(TObject*) {
  OperacaoLinha(B_Altera, false);
}

void TF_OrdemCompraDiretaDetalheItem::B_ExcluiClick(TObject*) {
  // Deleting does not store the item first, unlike adding or changing a line.
  if (!B_Exclui->Enabled() || F_OrdemCompraDiretaDetalheItemDistribuicao == nullptr) return;
  TFDQuery* linhas = Q_Distrib;
  F_OrdemCompraDiretaDetalheItemDistribuicao->ExcluiRegistro(linhas, true, 0);
}

// Checks a line before it is posted: first its amount, then, under the unified chart, its cost
// object and account. Each refusal shows a message and calls Abort, so the line is not posted and
// the later checks do not run.
void TF_OrdemCompraDiretaDetalheItem::Q_DistribBeforePost(TDataSet* DataSet) {
  auto recusa = [](const std::string& texto) {
    Application->MessageBox(texto, ".:: Advertência ::.", MB_ICONERROR);
    Abort();
  };
  const double valor = DataSet->FieldByName("VALOR")->AsFloat();
  // Written as a negation so that a value that is not a number is refused too.
  if (!(valor > 0)) recusa("O Valor deve ser maior do que 0 (zero).");
  // Both sides to the cent with halves to even, so a change equal to what is left passes.
  auto centavos = [](double v) { return std::nearbyint(v * 100) / 100; };
  // Example: an item of 100.00 with stored lines of 60.00 and 30.00 has 10.00 left. Raising the
  // second line to 40.00 is a change of 10.00 and passes; 40.01 is a change of 10.01 and is
  // refused.
  const double restante = centavos(Q_TotalDistrib->FieldByName("VALOR_A_DISTRIBUIR")->AsFloat());
  const double alteracao = centavos(valor - Valor_Antigo_Distrib);
  if (alteracao > restante) recusa("Valor a ser distribuído foi ultrapassado !");

  // Under the unified chart the line's account decides its cost object.
  auto* janela = F_OrdemCompraDiretaDetalheItemDistribuicao;
  // Without the unified chart the amount checks are enough and the line is accepted here.
  if (janela == nullptr || janela->plano_contas_unificado != 1) return;
  auto erro = [](const std::string& texto) {
    MessageDlg(texto, mtError, {mbOK}, 0);
    Abort();
  };
  TField* empenho = DataSet->FieldByName("CODIGO_EMPENHO");
  TField* objeto = DataSet->FieldByName("CODIGO_OBJETO_CUSTO");
  // Called before Q_ContaContabil is read, as the conditions below depend on the data of this
  // line's account.
  janela->verifica_conta_contabil(empenho->AsFloat());
  TFDQuery* conta = janela->Q_ContaContabil;
  // When the account has cost objects, the line's object must be active and linked to that
  // account.
  if (conta->FieldByName("possui_objeto_custo")->AsInteger() >= 1) {
    auto q = ConsultaNaConexao(MainTable->Connection());
    for (const char* l :
         {"SELECT /*PRG #1507*/ O.CODIGO_OBJETO_CUSTO", "  FROM KORVA_GER.OBJETO_CUSTO O",
          " WHERE O.ATIVO = 1", "   AND EXISTS (SELECT 1 FROM korva_fis.conta_contabil_objeto_custo CO",
          "                WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
          "                  AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)",
          "   AND O.codigo_objeto_custo = :codigo_objeto_custo"})
      q->SQL()->Add(l);
    q->ParamByName("codigo_conta_contabil")
        ->SetAsFloat(conta->FieldByName("codigo_conta_contabil")->AsFloat());
    // The type is set explicitly because the value may be null and then carries none. A null
    // object matches no row, so such an account refuses a line without an object.
    q->ParamByName("codigo_objeto_custo")->SetDataType(ftFloat);
    q->ParamByName("codigo_objeto_custo")->SetValue(objeto->Value());
    q->Open();
    if (q->IsEmpty())
      erro("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
  }
  // An account without a cost centre takes no cost object: the object is removed from the line
  // rather than refused.
  if (conta->FieldByName("possui_centro_custo")->AsInteger() == 0 && !objeto->IsNull()) objeto->Clear();
  // A line without an account passes, since there is nothing to look up.
  if (empenho->IsNull()) return;
  // The account must be active and financial, in a group of type D or I, and have no child
  // accounts. It must also belong to the line window's company or to a company that has this one
  // as a branch.
  auto q = ConsultaNaConexao(MainTable->Connection());
  for (const char* l :
       {"SELECT /*PRG #1754*/ E.CODIGO_EMPENHO",
        "  FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC, KORVA_GER.GRUPO_EMPENHO G",
        " WHERE E.CODIGO_GRUPO_EMPENHO = G.CODIGO_GRUPO_EMPENHO",
        "   AND CC.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO", "   AND E.CODIGO_EMPENHO = CC.CONTA",
        "   AND E.ATIVO = 1", "   AND E.TIPO_EMPENHO_FINANCEIRO = 1", "   AND G.TIPO IN ('D','I')",
        "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F",
        "                                  WHERE F.codigo_empresa_filial = :CODIGO_EMPRESA))",
        "   AND PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
        "   AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO"})
    q->SQL()->Add(l);
  q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(janela->Empresa);
  q->ParamByName("CODIGO_EMPENHO")->SetAsFloat(empenho->AsFloat());
  q->Open();
  if (q->IsEmpty())
    erro(
        "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
        "necessário "
        "configurá-la no cadastro de Plano de Contas! ");
}

// ---- the apportionment table --------------------------------------------------------------

void TF_OrdemCompraDiretaDetalheItem::btnTabelaDistribuicaoClick(TObject*) {
  if (!btnTabelaDistribuicao->Enabled()) return;
  if (edtTabelaDistribuicao->CanFocus()) edtTabelaDistribuicao->SetFocus();
  const Variant tabela = F_PesquisaGlobalXE->Open(
      "SELECT ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KORVA_GER.TABELA_RATEIO", 1, 2, 1,
      pgWordSearch, "");
  if (tabela.IsNullOrEmpty()) return;
  edtTabelaDistribuicao->SetText(tabela.AsString());
  // Setting the text does not look up the description, so the exit handler is called as if the
  // code had been typed.
  edtTabelaDistribuicaoExit(btnTabelaDistribuicao);
}

void TF_OrdemCompraDiretaDetalheItem::edtTabelaDistribuicaoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnTabelaDistribuicao->Click();
}

// Shows the description of the typed table. An empty or non-numeric code only blanks it, without a
// message.
void TF_OrdemCompraDiretaDetalheItem::edtTabelaDistribuicaoExit(TObject*) {
  if (!btnTabelaDistribuicao->Enabled()) return;
  int tabela = 0;
  if (edtTabelaDistribuicao->Text().empty() || !TryStrToInt(edtTabelaDistribuicao->Text(), tabela)) {
    txtTabelaDistribuicao->SetCaption("");
    return;
  }
  const Variant descricao =
      BuscaValorXE("KORVA_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "", Variant(tabela));
  // Reports an unknown table but does not call Abort, unlike the material's handler, so the user
  // can leave the field with the code still in it.
  if (descricao.IsNull()) {
    MessageDlg("ATENÇÃO! Tabela Distribuição não localizada. Por favor verifique.", mtError, {mbOK}, 0);
    txtTabelaDistribuicao->SetCaption("");
    return;
  }
  txtTabelaDistribuicao->SetCaption(descricao.AsString());
}

// Creates the item's lines from an apportionment table through a database procedure, after the
// user confirms.
void TF_OrdemCompraDiretaDetalheItem::btnGerarDistribuicaoClick(TObject*) {
  if (!btnGerarDistribuicao->Enabled()) return;
  // The procedure receives only the item's ID and works in the database, so changes still in the
  // editors have to be stored first. Editing then resumes.
  if (EmEdicaoItem()) {
    Grava();
    Altera();
  }
  if (edtTabelaDistribuicao->Text().empty()) return;
  if (MessageDlg("Deseja incluir a Distribuição Financeira com base na Tabela " +
                     txtTabelaDistribuicao->Caption() + "?",
                 mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
    return;
  // Not a number: the conversion's error, before anything runs.
  const int tabela = StrToInt(edtTabelaDistribuicao->Text());
  // The block commits its own work, so cancelling the item afterwards does not remove the
  // generated lines.
  auto bloco = ConsultaNaConexao(MainTable->Connection());
  for (const char* l :
       {" begin     ",
        "   korva_ger.pkg_tabela_rateio_item.incluir_distribuicao_compra(:p_id_tabela_rateio, "
        ":p_id_item_compra); ",
        "   commit; ", " end;      "})
    bloco->SQL()->Add(l);
  bloco->ParamByName("P_ID_TABELA_RATEIO")->SetAsInteger(tabela);
  bloco->ParamByName("P_ID_ITEM_COMPRA")->SetAsFloat(MainTable->FieldByName("ID_ITEM_COMPRA")->AsFloat());
  bloco->ExecSQL();
  // The lines were created in the database, outside this dataset, so it is reopened to show them.
  // The item parameter keeps the value ConfiguraDistribuicao gave it.
  Q_Distrib->Close();
  Q_Distrib->Open();
}

// Affects only how the totals are shown. BeforePost reads the underlying value and rounds it
// itself.
void TF_OrdemCompraDiretaDetalheItem::Q_TotalDistribAfterOpen(TDataSet* DataSet) {
  for (const char* c : {"VALOR_DISTRIBUIDO", "VALOR_A_DISTRIBUIR"})
    DataSet->FieldByName(c)->SetDisplayFormat("###,###,##0.00");
}
