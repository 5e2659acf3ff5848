/*
 * Runs the item editor of a container in an export order: two tables lay out the bound controls
 * and wire the events, LigaItem points the controls at the item rows, and FormShow sets what may
 * be edited from the container's invoice, its stuffing type and the export parameters. Codes are
 * typed or picked through Pesquisa; either way the exit handlers fill the names, and the product
 * exit also copies unit, prices and freight from the order's item. Typed prices are checked
 * against the order's items, while totals and the shipping sequence are left to the container
 * window. The order window and its container query must exist before this window is shown, because
 * the enabling rules read them directly.
 */
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainerProduto.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include "export_orders/container/U_OrdemVendaExportacaoCriterioExpedicaoContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheContainerProduto* F_OrdemVendaExportacaoDetalheContainerProduto = nullptr;

namespace {

using W = TF_OrdemVendaExportacaoDetalheContainerProduto;
using namespace leiaute;

// Bound controls edit the item row of the container window's list.
const Controle<W> kControles[] = {
    {em<&W::B_Criterios>, "B_Criterios", "ToolBar1", "&Critérios Expedição", "", "Critérios Expedição", kBarra},
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::lbEmpresa>, "lbEmpresa", "Panel1", "Empresa"},
    {em<&W::dbCodEmpresa>, "dbCodEmpresa", "Panel1", "", "CODIGO_EMPRESA"},
    {em<&W::b_empresa>, "b_empresa", "Panel1", "", "", "Empresa"},
    {em<&W::DBText6>, "DBText6", "Panel1", "", "RAZAO_SOCIAL_EMPRESA"},
    {em<&W::lbProduto>, "lbProduto", "Panel1", "Produto"},
    {em<&W::dbCodProduto>, "dbCodProduto", "Panel1", "", "CODIGO_PRODUTO"},
    {em<&W::b_produto>, "b_produto", "Panel1", "", "", "Produto"},
    {em<&W::DBText1>, "DBText1", "Panel1", "", "DESCRICAO_PRODUTO"},
    {em<&W::pnlUnidade>, "pnlUnidade", "Panel1"},
    {.membro = em<&W::rgUnidade>,
     .nome = "rgUnidade",
     .pai = "pnlUnidade",
     .titulo = "Unidade",
     .campo = "TIPO_UNIDADE",
     .marcas = kDesabilitado,
     .opcoes = {{"Peso", "P"}, {"Unidade", "U"}},
     .colunas = 2},
    {em<&W::lblQtd>, "lblQtd", "Panel1", "Quantidade"},
    {em<&W::dbQtd>, "dbQtd", "Panel1", "", "QUANTIDADE"},
    {em<&W::lbVlrUnitarioVenda>, "lbVlrUnitarioVenda", "Panel1", "Vlr Venda Unitário"},
    {em<&W::dbVlrUnitarioVenda>, "dbVlrUnitarioVenda", "Panel1", "", "VALOR"},
    {em<&W::b_valor_unit>, "b_valor_unit", "Panel1", "", "", "Vlr Venda Unitário"},
    // The layout's "Sequência" edits the shipping sequence that the save requires.
    {em<&W::pnlSequencia>, "pnlSequencia", "Panel1"},
    {em<&W::lbSequencia>, "lbSequencia", "pnlSequencia", "Sequência"},
    {em<&W::DBEdit1>, "DBEdit1", "pnlSequencia", "", "SEQUENCIA_EMBARQUE"},
    {em<&W::lbDescricaoCliente>, "lbDescricaoCliente", "Panel1", "Descrição do Produto no Cliente"},
    {em<&W::DBEdit2>, "DBEdit2", "Panel1", "", "DESCRICAO_CLIENTE"},
    {.membro = em<&W::rdgLocalExpedicao>,
     .nome = "rdgLocalExpedicao",
     .pai = "Panel1",
     .titulo = "Local Expedição",
     .campo = "LOCAL_EXPEDICAO",
     .opcoes = {{"Local", "L"}, {"Armazem", "A"}},
     .colunas = 2},
    {em<&W::gbEstufado>, "gbEstufado", "Panel1", "Estufado"},
    {so<TLabel>, "lbUndExpedido", "gbEstufado", "Und"},
    {em<&W::dbUndExpedido>, "dbUndExpedido", "gbEstufado", "", "QUANTIDADE_EXPEDIDO"},
    {so<TLabel>, "lbPesoExpedido", "gbEstufado", "Peso"},
    {em<&W::dbPesoExpedido>, "dbPesoExpedido", "gbEstufado", "", "PESO_EXPEDIDO"},
    {em<&W::PanelUnitFOB>, "PanelUnitFOB", "Panel1"},
    {so<TLabel>, "lbVlrUnitarioFOB", "PanelUnitFOB", "Vlr FOB Unitário"},
    {em<&W::dbVlrUnitarioFOB>, "dbVlrUnitarioFOB", "PanelUnitFOB", "", "VALOR_UNITARIO_FOB"},
    {em<&W::b_valor_unit_fob>, "b_valor_unit_fob", "PanelUnitFOB", "", "", "Vlr FOB Unitário"},
    {so<TLabel>, "lbVlrFrete", "PanelUnitFOB", "Vlr Frete"},
    {em<&W::dbVlrFrete>, "dbVlrFrete", "PanelUnitFOB", "", "VALOR_FRETE"},
    {em<&W::lbVlrDescontoUnitario>, "lbVlrDescontoUnitario", "Panel1", "Vlr Desconto Unitário"},
    {em<&W::dbVlrDescontoUnitario>, "dbVlrDescontoUnitario", "Panel1", "", "VALOR_DESCONTO_TRANSFERENCIA"},
    {em<&W::pnlTotal>, "pnlTotal", "Panel1", "Valor Total"},
    {so<TLabel>, "lbTotalVenda", "pnlTotal", "Venda"},
    {em<&W::DBTextTotal>, "DBTextTotal", "pnlTotal", "", "VALOR_TOTAL"},
    {so<TLabel>, "lbTotalTransferencia", "pnlTotal", "Venda (Descontos Transferência)"},
    {em<&W::DBTextTotalTransferencia>, "DBTextTotalTransferencia", "pnlTotal", "",
     "VALOR_TOTAL_TRANSFERENCIA"},
    {em<&W::pnlTotalFOB>, "pnlTotalFOB", "pnlTotal", "Valor Total(FOB)"},
    {em<&W::DBTextTotalFOB>, "DBTextTotalFOB", "pnlTotalFOB", "", "VALOR_TOTAL_FOB"},
    {em<&W::DBTextTotalFOBTransferencia>, "DBTextTotalFOBTransferencia", "pnlTotalFOB", "",
     "VALOR_TOTAL_FOB_TRANSFERENCIA"},
};

// The entry with an empty name belongs to the form itself; the others name a control from
// kControles. A handler left out of this table is not connected, even when it is declared in the
// class.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"B_Criterios", Clique<&W::B_CriteriosClick>},
    {"dbCodEmpresa", Saida<&W::dbCodEmpresaExit>},
    {"dbCodEmpresa", TeclaBaixa<&W::dbCodEmpresaKeyDown>},
    {"b_empresa", Clique<&W::b_empresaClick>},
    {"dbCodProduto", Saida<&W::dbCodProdutoExit>},
    {"dbCodProduto", TeclaBaixa<&W::dbCodProdutoKeyDown>},
    {"b_produto", Clique<&W::b_produtoClick>},
    {"dbQtd", Saida<&W::dbQtdExit>},
    {"dbVlrUnitarioVenda", Saida<&W::dbVlrUnitarioVendaExit>},
    {"dbVlrUnitarioVenda", TeclaBaixa<&W::dbVlrUnitarioVendaKeyDown>},
    {"b_valor_unit", Clique<&W::b_valor_unitClick>},
    {"dbVlrUnitarioFOB", Saida<&W::dbVlrUnitarioFOBExit>},
    {"dbVlrUnitarioFOB", TeclaBaixa<&W::dbVlrUnitarioFOBKeyDown>},
    {"b_valor_unit_fob", Clique<&W::b_valor_unit_fobClick>},
    {"dbVlrDescontoUnitario", Saida<&W::dbVlrDescontoUnitarioExit>},
};

// Read through the global at each call instead of being kept, so the helpers below follow the
// order window that exists at that moment.
TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

// Gives null when there is no order window, when the parameter query is closed or when it has no
// row. The readers below turn that null into defaults, so they can be called before the parameters
// are loaded.
TDataSet* Parametros() {
  TDataSet* p = Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
  return p != nullptr && p->Active() && !p->IsEmpty() ? p : nullptr;
}

// A missing parameter row reads as 0, the same as a parameter switched off. Callers that must tell
// the two apart test Parametros() as well, as PrecosDaOrdem does.
int Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName(coluna)->AsInteger() : 0;
}

// Gives "" without a parameter row, so a comparison with a code such as "F" is then false.
std::string ParametroTexto(const char* coluna) {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName(coluna)->AsString() : "";
}

// The prices typed must be prices of the order's items unless the parameters free them.
bool PrecosDaOrdem() {
  // The null test matters: without a parameter row Parametro gives 0, which alone would read as
  // "prices are restricted" and refuse typed prices.
  return Parametros() != nullptr && Parametro("PERMITE_ALTERAR_VLR_CONTAINER") == 0;
}

// Reads the current row of the order window's container query, not the item row. Unlike
// Parametros, it does not test for a missing order window, so callers need that window to exist.
TField* CampoContainer(const char* coluna) {
  return Ordem()->Q_Container->FieldByName(coluna);
}

// Either column filled is enough to count the container as invoiced and to lock the item controls
// in habilitaCampos.
bool ContainerSemNota() {
  return CampoContainer("NUMERO_NOTA")->IsNull() && CampoContainer("NOTA_SAIDA")->IsNull();
}

// Sets the colour together with the state, so a locked edit also looks locked. A plain SetEnabled,
// as in habilitaCampos, leaves the colour as it was.
void Habilita(TControl* c, bool ligado) {
  c->SetEnabled(ligado);
  c->Color = ligado ? clWindow : clMenu;
}

// A key of the row written into a list's text: a whole number, or NULL (no rows).
std::string InteiroOuNULL(const TField* f) {
  // Rounding to a whole number keeps decimals and exponents out of the SQL text: a key held as
  // 1234567.0 is written as 1234567.
  if (f->IsNull()) return "NULL";
  return std::to_string(std::llround(f->AsFloat()));
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheContainerProduto::TF_OrdemVendaExportacaoDetalheContainerProduto(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContainerProduto");
  SetCaption("Item do Container");
  // Monta creates the controls and fills the member pointers, so it has to run before dbCodEmpresa
  // is used as the active control.
  Monta(this, {.controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  SetActiveControl(dbCodEmpresa);
}

// Moves the bound controls to another item source in one go. A new bound control must be added to
// one of these lists, or it stays without a row to show.
void TF_OrdemVendaExportacaoDetalheContainerProduto::LigaItem(TDataSource* Item) {
  for (TDBEdit* e : {dbCodEmpresa, dbCodProduto, dbQtd, dbVlrUnitarioVenda, DBEdit1, DBEdit2, dbUndExpedido,
                     dbPesoExpedido, dbVlrUnitarioFOB, dbVlrFrete, dbVlrDescontoUnitario})
    if (e->DataSource() != Item) e->SetDataSource(Item);
  for (TDBText* t :
       {DBText6, DBText1, DBTextTotal, DBTextTotalTransferencia, DBTextTotalFOB, DBTextTotalFOBTransferencia})
    t->SetDataSource(Item);
  for (TcxDBRadioGroup* r : {rgUnidade, rdgLocalExpedicao}) r->DataBinding.SetDataSource(Item);
}

// ---- show -------------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainerProduto::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Has to come before the Habilita calls below: it sets the price edits by the invoice, and the
  // parameter then overrides that state.
  habilitaCampos();
  // Loads the parameters when they are still closed. The rest of this method depends on them; with
  // the query closed each parameter would read as 0 or "".
  if (!Ordem()->Q_ParametroExportacao->Active()) Ordem()->buscaParametrosExp();
  pnlSequencia->SetVisible(ParametroTexto("TIPO_TRANSFERENCIA") == "F");
  // The price edits follow the parameter alone, also on an invoiced container.
  const bool precos = Parametro("PERMITE_ALTERAR_VLR_CONTAINER") == 1;
  Habilita(dbVlrUnitarioVenda, precos);
  Habilita(dbVlrUnitarioFOB, precos);
  // Hides the FOB prices and the FOB totals together. Without a parameter row both stay hidden.
  const bool fob = Parametro("UTILIZA_VALOR_BASE_FOB") == 1;
  PanelUnitFOB->SetVisible(fob);
  pnlTotalFOB->SetVisible(fob);
  // The stuffed quantity and weight can be typed only on a container without an invoice whose
  // stuffing type is "T"; for "L" or another type they are locked.
  const bool estufado = ContainerSemNota() && CampoContainer("TIPO_ESTUFAGEM")->AsString() == "T";
  Habilita(dbUndExpedido, estufado);
  Habilita(dbPesoExpedido, estufado);
  // Focus is placed when the integration is off or when it allows container edits. On an invoiced
  // container habilitaCampos has disabled the company edit, so focus falls to DBEdit2, which that
  // method leaves alone. CanFocus is tested first because focusing a disabled control raises an
  // exception.
  if (Parametro("UTILIZA_INTEGRACAO_DARA") == 0 || Parametro("DARA_PERMITE_EDITAR_CONTAINER") == 1) {
    if (dbCodEmpresa->CanFocus())
      dbCodEmpresa->SetFocus();
    else if (DBEdit2->CanFocus())
      DBEdit2->SetFocus();
  }
  // The mask goes on the dataset field, not on a control, so it belongs to the column of the item
  // query.
  Campo("NUMERO_RE")->SetEditMask(Trim(ParametroTexto("MASCARA_NUMERO_RE")));
  const std::string estufagem = CampoContainer("TIPO_ESTUFAGEM")->AsString();
  // The container's stuffing type decides the shipping place: "L" gives "L" and "T" gives "A",
  // replacing what the row held. With another type the row keeps its own value. The editing test
  // is needed because assigning a field of a row that is only being browsed raises an exception.
  if (EmEdicao(MainTable) && (estufagem == "L" || estufagem == "T"))
    Campo("LOCAL_EXPEDICAO")->SetAsString(estufagem == "L" ? "L" : "A");
}

// Locks or frees the item controls by the container's invoice. It also sets the two price edits
// without looking at the price parameter, so a call made after FormShow must be followed by the
// same Habilita calls, or the parameter's choice is lost.
void TF_OrdemVendaExportacaoDetalheContainerProduto::habilitaCampos() {
  const bool livre = ContainerSemNota();
  for (TControl* c : std::initializer_list<TControl*>{
           B_Novo, B_Criterios, dbCodEmpresa, b_empresa, DBEdit1, dbCodProduto, b_produto, gbEstufado, dbQtd,
           dbVlrUnitarioVenda, b_valor_unit, dbVlrUnitarioFOB, dbVlrFrete, dbVlrDescontoUnitario})
    c->SetEnabled(livre);
  Novo1->SetEnabled(livre);
  // The shipping place is a free choice only when the container's stuffing type is described as
  // "Ambos"; otherwise the type settles it.
  rdgLocalExpedicao->SetEnabled(livre && CampoContainer("DESC_TIPO_ESTUFAGEM")->AsString() == "Ambos");
  // Must follow the loop, which may just have disabled the button: with the integration on, the
  // criteria stay reachable on an invoiced container too.
  if (Parametro_DARA == 1) B_Criterios->SetEnabled(true);
}

// ---- lookups ----------------------------------------------------------------------------------

bool TF_OrdemVendaExportacaoDetalheContainerProduto::Pesquisa(const std::string& Sql, const char* Coluna) {
  // A null result means nothing was chosen; the row is then neither changed nor put into editing.
  const Variant v = F_PesquisaGlobal5->Open(Sql, 1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return false;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  Campo(Coluna)->SetValue(v);
  return true;
}

// A value set by code does not pass through the edit's exit, so the exit handler is called here to
// fill the company name and, on a new row, the shipping sequence.
void TF_OrdemVendaExportacaoDetalheContainerProduto::b_empresaClick(TObject*) {
  if (Pesquisa("SELECT /*PRG #8209*/ codigo_empresa \"Código\", razao_social \"Razão Social\" FROM "
               "korva_fis.Empresa E",
               "CODIGO_EMPRESA"))
    dbCodEmpresaExit(dbCodEmpresa);
}

// Offers the products that the order has items for; EXISTS lists a product once even when several
// items of the order use it. The exit handler then applies the same checks to a picked code as to
// a typed one.
void TF_OrdemVendaExportacaoDetalheContainerProduto::b_produtoClick(TObject*) {
  if (Pesquisa("SELECT /*PRG #8209*/ p.codigo_produto \"Código\", p.descricao \"Descrição\"\n"
               "  FROM korva_ven.produto p\n"
               " WHERE EXISTS (SELECT 1\n"
               "                 FROM korva_ven.ordem_venda_item oi\n"
               "                WHERE oi.sequencial_produto = p.sequencial_produto\n"
               "                  AND oi.id_ordem_venda = " +
                   InteiroOuNULL(Campo("ID_ORDEM_VENDA")) + ")",
               "CODIGO_PRODUTO"))
    dbCodProdutoExit(dbCodProduto);
}

namespace {

// Builds the price list for one product of one order. The column name goes straight into the text,
// so it must come from a literal in this unit, as it does in both callers.
std::string ListaPrecos(const char* coluna, const TField* produto, const TField* ordem) {
  return std::string("SELECT oi.") + coluna +
         " \"Valor Unitário\", p.codigo_produto \"Código\", p.descricao \"Descrição\"\n"
         "  FROM korva_ven.ordem_venda_item oi,\n"
         "       korva_ven.produto p\n"
         " WHERE p.sequencial_produto = oi.sequencial_produto\n"
         "   AND oi.sequencial_produto = " +
         InteiroOuNULL(produto) + "\n   AND oi.id_ordem_venda = " + InteiroOuNULL(ordem);
}

}  // namespace

// The list depends on SEQUENCIAL_PRODUTO, which the product exit fills. Until then the key is
// null, the condition becomes "= NULL", and the list comes up empty.
void TF_OrdemVendaExportacaoDetalheContainerProduto::b_valor_unitClick(TObject*) {
  Pesquisa(ListaPrecos("valor_unitario", Campo("SEQUENCIAL_PRODUTO"), Campo("ID_ORDEM_VENDA")), "VALOR");
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::b_valor_unit_fobClick(TObject*) {
  Pesquisa(ListaPrecos("valor_unitario_fob", Campo("SEQUENCIAL_PRODUTO"), Campo("ID_ORDEM_VENDA")),
           "VALOR_UNITARIO_FOB");
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbCodEmpresaKeyDown(TObject*, uint16_t& Key,
                                                                         TShiftState) {
  // F3 does what the button does, and the test on the button keeps the key from getting round the
  // lock that habilitaCampos puts on it.
  if (Key == VK_F3 && b_empresa->Enabled()) b_empresa->Click();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbCodProdutoKeyDown(TObject*, uint16_t& Key,
                                                                         TShiftState) {
  if (Key == VK_F3 && b_produto->Enabled()) b_produto->Click();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrUnitarioVendaKeyDown(TObject*, uint16_t& Key,
                                                                               TShiftState) {
  if (Key == VK_F3 && b_valor_unit->Enabled()) b_valor_unit->Click();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrUnitarioFOBKeyDown(TObject*, uint16_t& Key,
                                                                             TShiftState) {
  if (Key == VK_F3 && b_valor_unit_fob->Enabled()) b_valor_unit_fob->Click();
}

// ---- exits ------------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbCodEmpresaExit(TObject*) {
  // Leaving the field while the row is only being browsed must not write to it.
  if (!EmEdicao(MainTable)) return;
  TField* empresa = Campo("CODIGO_EMPRESA");
  const bool vazia = empresa->IsNull() || Trim(empresa->AsString()).empty();
  Campo("RAZAO_SOCIAL_EMPRESA")
      ->SetValue(
          vazia ? Variant::Null()
                : BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa->Value()));
  // The sequence is suggested for a new row only, so changing the company of an item already
  // written keeps its sequence. Clearing the company of a new row clears the sequence as well.
  if (MainTable->State() != dsInsert) return;
  if (vazia)
    Campo("SEQUENCIA_EMBARQUE")->Clear();
  else
    F_OrdemVendaExportacaoDetalheContainer->setaSequenciaEmbarque();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbCodProdutoExit(TObject*) {
  if (!EmEdicao(MainTable)) return;
  TField* produto = Campo("CODIGO_PRODUTO");
  // Applies to an existing row with criteria whose product code differs from the stored one, for
  // example 100 changed to 200. Comparing as text makes a null and an empty code count as equal,
  // so they raise no warning.
  if (UpperCase(Campo("CRITERIOS")->AsString()) == "SIM" && MainTable->State() == dsEdit &&
      VarToStr(produto->OldValue()) != VarToStr(produto->Value())) {
    Application->MessageBox(
        "Existe \"critério de expedição\" lançado para esse Item!\rRemova os critérios para poder alterar o "
        "produto ou a empresa.",
        ".:: advertência ::.", MB_OK | MB_ICONWARNING);
    // Abort raises a silent exception: the handler stops here and the new product's data is not
    // copied over the row.
    Abort();
  }
  if (produto->IsNull() || Trim(produto->AsString()).empty()) {
    Campo("DESCRICAO_PRODUTO")->Clear();
  } else {
    const Variant descricao =
        BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", produto->Value());
    // An unknown code stops before the description and the order's data are touched, so those
    // fields still hold their earlier values.
    if (descricao.IsNull()) {
      Application->MessageBox("Produto não localizado.", ".:: advertência ::.", MB_OK | MB_ICONWARNING);
      Abort();
    }
    Campo("DESCRICAO_PRODUTO")->SetValue(descricao);
  }
  // Reached also when the code was not changed, so passing through the field while editing copies
  // the order item's prices into the row again, replacing those it held.
  CarregaDadosItemOrdemVenda(produto->Value(), Campo("ID_ORDEM_VENDA")->Value());
}

// Writes to the item row without testing its state, so the caller must have it in editing, as
// dbCodProdutoExit makes sure.
void TF_OrdemVendaExportacaoDetalheContainerProduto::CarregaDadosItemOrdemVenda(const Variant& CodigoProduto,
                                                                                const Variant& IdOrdemVenda) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  // The outer join marks (+) on both produto_pcp conditions keep the order's item when the product
  // has no description in that language; DESCRICAO_CLIENTE is then set to null. Without the mark
  // on the language condition such an item would return no row and its prices would not be loaded.
  q->SQL()->SetText(
      "SELECT /*PRG #8209*/ oi.sequencial_produto, oi.tipo_unidade, oi.valor_unitario,\n"
      "       oi.valor_unitario_fob, oi.valor_frete, pp.descricao descricao_produto_idioma\n"
      "  FROM korva_ven.ordem_venda_item oi,\n"
      "       korva_ven.produto p,\n"
      "       korva_ven.produto_pcp pp\n"
      " WHERE p.sequencial_produto = oi.sequencial_produto\n"
      "   AND pp.sequencial_produto (+) = p.sequencial_produto\n"
      "   AND pp.id_idioma (+) = :id_idioma\n"
      "   AND oi.id_ordem_venda = :id_ordem_venda\n"
      "   AND p.codigo_produto = :codigo_produto");
  // The language comes from the current row of the order list window, not from the item or the
  // container.
  q->ParamByName("id_idioma")->SetValue(F_OrdemVendaExportacao->MainTable->FieldByName("ID_IDIOMA")->Value());
  q->ParamByName("id_ordem_venda")->SetValue(IdOrdemVenda);
  q->ParamByName("codigo_produto")->SetAsString(VarToStr(CodigoProduto));
  q->Open();
  // When the order has no item of this product the row keeps its unit, prices and freight. When
  // several items match, the first row returned is used.
  if (q->IsEmpty()) return;
  auto O = [&q](const char* c) { return q->FieldByName(c)->Value(); };
  Campo("SEQUENCIAL_PRODUTO")->SetValue(O("SEQUENCIAL_PRODUTO"));
  Campo("TIPO_UNIDADE")->SetValue(O("TIPO_UNIDADE"));
  Campo("VALOR")->SetValue(O("VALOR_UNITARIO"));
  Campo("VALOR_UNITARIO_FOB")->SetValue(O("VALOR_UNITARIO_FOB"));
  Campo("VALOR_FRETE")->SetValue(O("VALOR_FRETE"));
  // A display text kept in step with TIPO_UNIDADE: "P" gives "Peso", and any other value, null
  // included, gives "Unidade".
  Campo("DESCRICAO_TIPO_UNIDADE")->SetAsString(VarToStr(O("TIPO_UNIDADE")) == "P" ? "Peso" : "Unidade");
  Campo("DESCRICAO_CLIENTE")->SetValue(O("DESCRICAO_PRODUTO_IDIOMA"));
}

bool TF_OrdemVendaExportacaoDetalheContainerProduto::verificaValorCampoOVItem(double idOV,
                                                                              const std::string& codProduto,
                                                                              const std::string& campo,
                                                                              const Variant& valor) {
  // The column name goes into the text: only these two.
  if (campo != "valor_unitario" && campo != "valor_unitario_fob")
    throw Exception("Coluna não permitida na verificação do valor: \"" + campo + "\".");
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->Add(" SELECT /*PRG #8209*/ 1 ");
  q->SQL()->Add("   FROM KORVA_VEN.ORDEM_VENDA_ITEM OI,");
  q->SQL()->Add("        KORVA_VEN.PRODUTO P");
  q->SQL()->Add("  WHERE P.SEQUENCIAL_PRODUTO = OI.SEQUENCIAL_PRODUTO");
  q->SQL()->Add("    AND OI.ID_ORDEM_VENDA = :id_ordem_venda");
  q->SQL()->Add("    AND P.CODIGO_PRODUTO = :codigo_produto");
  // The parameter is named after the column, which is why the value is bound further down with
  // ParamByName(campo).
  q->SQL()->Add("    AND oi." + campo + "          = :" + campo);
  q->ParamByName("id_ordem_venda")->SetAsFloat(idOV);
  q->ParamByName("codigo_produto")->SetAsString(codProduto);
  // In SQL nothing equals NULL, so an empty value finds no row and the answer is false, even when
  // the order's item has no price either.
  if (valor.IsNullOrEmpty())
    q->ParamByName(campo)->SetValue(Variant::Null());
  else
    q->ParamByName(campo)->SetAsFloat(valor.AsFloat());
  q->Open();
  return !q->IsEmpty();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::VerificaPreco(const char* ColunaOrdem,
                                                                   const char* ColunaItem) {
  // ColunaOrdem names the column of the order's item and ColunaItem the field of this row. Nothing
  // is checked outside editing or when the parameters free the prices.
  if (!EmEdicao(MainTable) || !PrecosDaOrdem()) return;
  if (verificaValorCampoOVItem(Campo("ID_ORDEM_VENDA")->AsFloat(), Campo("CODIGO_PRODUTO")->AsString(),
                               ColunaOrdem, Campo(ColunaItem)->Value()))
    return;
  Application->MessageBox("Valor digitado não pertence ao produto desta Ordem de Venda.",
                          ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  // With order prices 10 and 12 for the product, a typed 11 finds no match, so the field becomes 0
  // and Abort stops the exit. The reset comes first because nothing after Abort runs.
  Campo(ColunaItem)->SetAsInteger(0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrUnitarioVendaExit(TObject*) {
  VerificaPreco("valor_unitario", "VALOR");
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrUnitarioFOBExit(TObject*) {
  VerificaPreco("valor_unitario_fob", "VALOR_UNITARIO_FOB");
}

// The totals belong to the container window's item rules, so they are recalculated there and not
// in this window.
void TF_OrdemVendaExportacaoDetalheContainerProduto::dbQtdExit(TObject*) {
  F_OrdemVendaExportacaoDetalheContainer->CalculaTotalProduto();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrDescontoUnitarioExit(TObject*) {
  F_OrdemVendaExportacaoDetalheContainer->CalculaTotalProduto();
}

// ---- shipping criteria --------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainerProduto::B_CriteriosClick(TObject*) {
  // The criteria belong to a written item.
  if (EmEdicao(MainTable)) {
    // Posts the row and opens it for editing again, so the user goes on editing afterwards. This
    // stands before the try block: if the save raises, the criteria window is not created.
    Grava();
    Altera();
  }
  // Both ways out put the row back into editing. The window is held inside the block, so it is
  // already released when the handler or the line after the block calls Altera.
  try {
    // A window made for this use, released after it, also after a failure.
    std::unique_ptr<TF_OrdemVendaExportacaoCriterioExpedicaoContainer, void (*)(TForm*)> criterios(
        CreateForm<TF_OrdemVendaExportacaoCriterioExpedicaoContainer>(this), [](TForm* f) { f->Free(); });
    criterios->ShowModal();
  } catch (...) {
    // The state is tested first because the row may still be in editing. The exception is then
    // passed on, so the failure is still reported.
    if (!EmEdicao(MainTable)) Altera();
    throw;
  }
  if (!EmEdicao(MainTable)) Altera();
}
