/*
 * Editor window for one product item of an export container. The constructor builds the controls
 * with their field names, LigaItem gives them a data source, and FormShow sets what can be edited
 * from the container's invoice fields and the export parameters. A value reaches the row by typing
 * or through Pesquisa; the exit handlers then fill the dependent fields from the database or
 * refuse the value with a message and Abort. The handlers write through the current row of
 * MainTable, while container and parameters are read from the order window's queries, so that
 * window must exist before this one is shown.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheContainerProduto.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacao.h"
#include "export_orders/U_OrdemVendaExportacaoCriterioExpedicaoContainer.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheContainer.h"
#include "framework/C_Global_Form5.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheContainerProduto* F_OrdemVendaExportacaoDetalheContainerProduto = nullptr;

namespace {

using controles::Botao;

using Janela = TF_OrdemVendaExportacaoDetalheContainerProduto;

using controles::Edit;
using controles::EmEdicao;
using controles::Rotulo;

// Parametros copes with a null order window, but CampoContainer, FormShow and habilitaCampos use
// the pointer or its queries directly, so they need the window to exist.
TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

// Gives the parameter query only when it is open and holds a row, otherwise null. Callers can then
// treat "not loaded" and "no row" alike.
TDataSet* Parametros() {
  TDataSet* p = Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
  return p != nullptr && p->Active() && !p->IsEmpty() ? p : nullptr;
}

// A missing parameter row reads as 0, the same as a parameter that is switched off. A test for 1
// therefore fails without parameters, and a test for 0 succeeds; where that difference matters, as
// in PrecosDaOrdem, Parametros must be tested too.
int Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName(coluna)->AsInteger() : 0;
}

std::string ParametroTexto(const char* coluna) {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName(coluna)->AsString() : "";
}

// The prices typed must be prices of the order's items unless the parameters free them.
bool PrecosDaOrdem() {
  // The row test comes first because Parametro alone would give 0 without a row and so turn the
  // price check on. With no parameters loaded, prices are not checked.
  return Parametros() != nullptr && Parametro("PERMITE_ALTERAR_VLR_CONTAINER") == 0;
}

// Reads the row on which the order window's container query stands, so that query must stay on the
// container being edited while this window is in use.
TField* CampoContainer(const char* coluna) {
  return Ordem()->Q_Container->FieldByName(coluna);
}

// A container counts as free of an invoice only while both fields are null. One of them filled is
// enough to lock the item's fields in habilitaCampos.
bool ContainerSemNota() {
  return CampoContainer("NUMERO_NOTA")->IsNull() && CampoContainer("NOTA_SAIDA")->IsNull();
}

// Sets the state and the colour together, so a locked edit looks different from an open one.
// habilitaCampos changes only the state; a control handled by both keeps the colour set here.
void Habilita(TControl* c, bool ligado) {
  c->SetEnabled(ligado);
  c->Color = ligado ? clWindow : clMenu;
}

// A key of the row written into a list's text: a whole number, or NULL (no rows).
std::string Inteiro(const TField* f) {
  if (f->IsNull()) return "NULL";
  // Rounding to an integer first keeps decimals and exponents out of the SQL text: a key held as
  // 41.9999999 becomes "42", where plain truncation would give "41".
  return std::to_string(std::llround(f->AsFloat()));
}

TDBText* Texto(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->DataField = campo;
  return t;
}

// Each pair in itens is the caption shown and the value stored in the field, for example "Peso"
// shown and "P" stored. Changing a caption is harmless to the data; changing a value is not.
TcxDBRadioGroup* Grupo(TComponent* owner, TWinControl* parent, const std::string& nome,
                       const std::string& titulo, const std::string& campo,
                       std::initializer_list<std::pair<const char*, const char*>> itens) {
  auto* r = NewControl<TcxDBRadioGroup>(owner, parent, nome);
  r->SetCaption(titulo);
  r->DataBinding.SetDataField(campo);
  for (const auto& [texto, valor] : itens) r->Properties.Add(texto, Variant(valor));
  // One column per item puts the choices side by side: two items give two columns.
  r->Properties.Columns = static_cast<int>(itens.size());
  r->TabStop = true;
  return r;
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheContainerProduto::TF_OrdemVendaExportacaoDetalheContainerProduto(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  // From here the controls get only their field names. They have no data source until LigaItem is
  // called, so the window has to be bound before it can show a row.
  SetName("F_OrdemVendaExportacaoDetalheContainerProduto");
  SetCaption("Item do Container");
  B_Criterios = NovoBotaoBarra(this, ToolBar1, "B_Criterios", "&Critérios Expedição", "Critérios Expedição",
                               [this](TObject* s) { B_CriteriosClick(s); });
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  TWinControl* p = Panel1;
  lbEmpresa = Rotulo(this, p, "lbEmpresa", "Empresa");
  dbCodEmpresa = Edit(this, p, "dbCodEmpresa", "CODIGO_EMPRESA");
  b_empresa = Botao(this, p, "b_empresa", "Empresa", [this](TObject* s) { b_empresaClick(s); });
  DBText6 = Texto(this, p, "DBText6", "RAZAO_SOCIAL_EMPRESA");
  lbProduto = Rotulo(this, p, "lbProduto", "Produto");
  dbCodProduto = Edit(this, p, "dbCodProduto", "CODIGO_PRODUTO");
  b_produto = Botao(this, p, "b_produto", "Produto", [this](TObject* s) { b_produtoClick(s); });
  DBText1 = Texto(this, p, "DBText1", "DESCRICAO_PRODUTO");
  pnlUnidade = NewControl<TPanel>(this, p, "pnlUnidade");
  rgUnidade =
      Grupo(this, pnlUnidade, "rgUnidade", "Unidade", "TIPO_UNIDADE", {{"Peso", "P"}, {"Unidade", "U"}});
  // The unit is not chosen by the user: CarregaDadosItemOrdemVenda copies it from the order item
  // when the product is loaded.
  rgUnidade->SetEnabled(false);
  lblQtd = Rotulo(this, p, "lblQtd", "Quantidade");
  dbQtd = Edit(this, p, "dbQtd", "QUANTIDADE");
  lbVlrUnitarioVenda = Rotulo(this, p, "lbVlrUnitarioVenda", "Vlr Venda Unitário");
  dbVlrUnitarioVenda = Edit(this, p, "dbVlrUnitarioVenda", "VALOR");
  b_valor_unit =
      Botao(this, p, "b_valor_unit", "Vlr Venda Unitário", [this](TObject* s) { b_valor_unitClick(s); });
  // The layout's "Sequência" edits the shipping sequence that the save requires.
  pnlSequencia = NewControl<TPanel>(this, p, "pnlSequencia");
  lbSequencia = Rotulo(this, pnlSequencia, "lbSequencia", "Sequência");
  DBEdit1 = Edit(this, pnlSequencia, "DBEdit1", "SEQUENCIA_EMBARQUE");
  lbDescricaoCliente = Rotulo(this, p, "lbDescricaoCliente", "Descrição do Produto no Cliente");
  DBEdit2 = Edit(this, p, "DBEdit2", "DESCRICAO_CLIENTE");
  rdgLocalExpedicao = Grupo(this, p, "rdgLocalExpedicao", "Local Expedição", "LOCAL_EXPEDICAO",
                            {{"Local", "L"}, {"Armazem", "A"}});
  gbEstufado = NewControl<TGroupBox>(this, p, "gbEstufado");
  gbEstufado->SetCaption("Estufado");
  Rotulo(this, gbEstufado, "lbUndExpedido", "Und");
  dbUndExpedido = Edit(this, gbEstufado, "dbUndExpedido", "QUANTIDADE_EXPEDIDO");
  Rotulo(this, gbEstufado, "lbPesoExpedido", "Peso");
  dbPesoExpedido = Edit(this, gbEstufado, "dbPesoExpedido", "PESO_EXPEDIDO");
  PanelUnitFOB = NewControl<TPanel>(this, p, "PanelUnitFOB");
  Rotulo(this, PanelUnitFOB, "lbVlrUnitarioFOB", "Vlr FOB Unitário");
  dbVlrUnitarioFOB = Edit(this, PanelUnitFOB, "dbVlrUnitarioFOB", "VALOR_UNITARIO_FOB");
  b_valor_unit_fob = Botao(this, PanelUnitFOB, "b_valor_unit_fob", "Vlr FOB Unitário",
                           [this](TObject* s) { b_valor_unit_fobClick(s); });
  Rotulo(this, PanelUnitFOB, "lbVlrFrete", "Vlr Frete");
  dbVlrFrete = Edit(this, PanelUnitFOB, "dbVlrFrete", "VALOR_FRETE");
  lbVlrDescontoUnitario = Rotulo(this, p, "lbVlrDescontoUnitario", "Vlr Desconto Unitário");
  dbVlrDescontoUnitario = Edit(this, p, "dbVlrDescontoUnitario", "VALOR_DESCONTO_TRANSFERENCIA");
  pnlTotal = NewControl<TPanel>(this, p, "pnlTotal");
  pnlTotal->SetCaption("Valor Total");
  Rotulo(this, pnlTotal, "lbTotalVenda", "Venda");
  DBTextTotal = Texto(this, pnlTotal, "DBTextTotal", "VALOR_TOTAL");
  Rotulo(this, pnlTotal, "lbTotalTransferencia", "Venda (Descontos Transferência)");
  DBTextTotalTransferencia = Texto(this, pnlTotal, "DBTextTotalTransferencia", "VALOR_TOTAL_TRANSFERENCIA");
  pnlTotalFOB = NewControl<TPanel>(this, pnlTotal, "pnlTotalFOB");
  pnlTotalFOB->SetCaption("Valor Total(FOB)");
  DBTextTotalFOB = Texto(this, pnlTotalFOB, "DBTextTotalFOB", "VALOR_TOTAL_FOB");
  DBTextTotalFOBTransferencia =
      Texto(this, pnlTotalFOB, "DBTextTotalFOBTransferencia", "VALOR_TOTAL_FOB_TRANSFERENCIA");

  // The key and exit events are connected after the controls exist, because each assignment goes
  // through the control's pointer. The lookup methods call the same exit handlers directly, so
  // typed and picked codes take one path.
  dbCodEmpresa->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbCodEmpresaKeyDown(s, k, sh);
  };
  dbCodProduto->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbCodProdutoKeyDown(s, k, sh);
  };
  dbVlrUnitarioVenda->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbVlrUnitarioVendaKeyDown(s, k, sh);
  };
  dbVlrUnitarioFOB->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbVlrUnitarioFOBKeyDown(s, k, sh);
  };
  dbCodEmpresa->OnExit = [this](TObject* s) { dbCodEmpresaExit(s); };
  dbCodProduto->OnExit = [this](TObject* s) { dbCodProdutoExit(s); };
  dbVlrUnitarioVenda->OnExit = [this](TObject* s) { dbVlrUnitarioVendaExit(s); };
  dbVlrUnitarioFOB->OnExit = [this](TObject* s) { dbVlrUnitarioFOBExit(s); };
  dbQtd->OnExit = [this](TObject* s) { dbQtdExit(s); };
  dbVlrDescontoUnitario->OnExit = [this](TObject* s) { dbVlrDescontoUnitarioExit(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  SetActiveControl(dbCodEmpresa);
}

// Points the data-aware controls at the item's data source. The lists are written by hand: a new
// edit, text or radio group must be added here too, or it stays without data although its field
// name is set. Edits already on this source are skipped, so a repeated call does not bind them
// again.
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
  // Must run before the price edits are set below. It enables them by the invoice alone, and the
  // parameter then overrules that; in the reverse order, a container without an invoice would open
  // its prices even when the parameter forbids it.
  habilitaCampos();
  // Loaded before the first parameter is read in this method. While the query is closed the
  // readers give 0 or an empty text, which would hide the sequence and FOB panels and lock both
  // price edits.
  if (!Ordem()->Q_ParametroExportacao->Active()) Ordem()->buscaParametrosExp();
  pnlSequencia->SetVisible(ParametroTexto("TIPO_TRANSFERENCIA") == "F");
  // The price edits follow the parameter alone, also on an invoiced container.
  const bool precos = Parametro("PERMITE_ALTERAR_VLR_CONTAINER") == 1;
  Habilita(dbVlrUnitarioVenda, precos);
  Habilita(dbVlrUnitarioFOB, precos);
  const bool fob = Parametro("UTILIZA_VALOR_BASE_FOB") == 1;
  PanelUnitFOB->SetVisible(fob);
  pnlTotalFOB->SetVisible(fob);
  // The stuffed quantity and weight can be typed only for type "T" and only before the container
  // has an invoice. Their group box is disabled by habilitaCampos on an invoiced container as
  // well.
  const bool estufado = ContainerSemNota() && CampoContainer("TIPO_ESTUFAGEM")->AsString() == "T";
  Habilita(dbUndExpedido, estufado);
  Habilita(dbPesoExpedido, estufado);
  // CanFocus is asked first because SetFocus raises an error on a control that cannot take the
  // focus. On an invoiced container the company edit is disabled, so the focus goes to the
  // customer's description, which habilitaCampos leaves alone.
  if (Parametro("UTILIZA_INTEGRACAO_DARA") == 0 || Parametro("DARA_PERMITE_EDITAR_CONTAINER") == 1) {
    if (dbCodEmpresa->CanFocus())
      dbCodEmpresa->SetFocus();
    else if (DBEdit2->CanFocus())
      DBEdit2->SetFocus();
  }
  Campo("NUMERO_RE")->SetEditMask(Trim(ParametroTexto("MASCARA_NUMERO_RE")));
  const std::string estufagem = CampoContainer("TIPO_ESTUFAGEM")->AsString();
  // The container's stuffing type decides the item's place: "L" stores "L" and "T" stores "A",
  // replacing what the row held. For other types the row keeps its value. The edit-state test is
  // needed because a field cannot be written while the row is only browsed.
  if (EmEdicao(MainTable) && (estufagem == "L" || estufagem == "T"))
    Campo("LOCAL_EXPEDICAO")->SetAsString(estufagem == "L" ? "L" : "A");
}

// Locks the item once the container has an invoice. The group box is switched as a whole, which
// also blocks the edits inside it.
void TF_OrdemVendaExportacaoDetalheContainerProduto::habilitaCampos() {
  const bool livre = ContainerSemNota();
  for (TControl* c : std::initializer_list<TControl*>{
           B_Novo, B_Criterios, dbCodEmpresa, b_empresa, DBEdit1, dbCodProduto, b_produto, gbEstufado, dbQtd,
           dbVlrUnitarioVenda, b_valor_unit, dbVlrUnitarioFOB, dbVlrFrete, dbVlrDescontoUnitario})
    c->SetEnabled(livre);
  Novo1->SetEnabled(livre);
  // The place can be chosen only when the container's type is described as "Ambos"; for types "L"
  // and "T" FormShow sets it instead.
  rdgLocalExpedicao->SetEnabled(livre && CampoContainer("DESC_TIPO_ESTUFAGEM")->AsString() == "Ambos");
  // Comes after the loop on purpose: it reopens the criteria button that the loop has just
  // disabled on an invoiced container.
  if (Parametro_DARA == 1) B_Criterios->SetEnabled(true);
}

// ---- lookups ----------------------------------------------------------------------------------

bool TF_OrdemVendaExportacaoDetalheContainerProduto::Pesquisa(const std::string& Sql, const char* Coluna) {
  const Variant v = F_PesquisaGlobal5->Open(Sql, 1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return false;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  Campo(Coluna)->SetValue(v);
  return true;
}

// Storing a value from code does not leave the edit, so its exit handler is called by hand;
// without it the company name and the shipping sequence would not follow the picked code.
void TF_OrdemVendaExportacaoDetalheContainerProduto::b_empresaClick(TObject*) {
  if (Pesquisa("SELECT /*PRG #8209*/ codigo_empresa \"Código\", razao_social \"Razão Social\" FROM "
               "korva_fis.Empresa E",
               "CODIGO_EMPRESA"))
    dbCodEmpresaExit(dbCodEmpresa);
}

// Offers only products that have an item in this order. The exit handler then runs as if the code
// had been typed, filling the description and the order's values.
void TF_OrdemVendaExportacaoDetalheContainerProduto::b_produtoClick(TObject*) {
  if (Pesquisa("SELECT /*PRG #8209*/ p.codigo_produto \"Código\", p.descricao \"Descrição\"\n"
               "  FROM korva_ven.produto p\n"
               " WHERE EXISTS (SELECT 1\n"
               "                 FROM korva_ven.ordem_venda_item oi\n"
               "                WHERE oi.sequencial_produto = p.sequencial_produto\n"
               "                  AND oi.id_ordem_venda = " +
                   Inteiro(Campo("ID_ORDEM_VENDA")) + ")",
               "CODIGO_PRODUTO"))
    dbCodProdutoExit(dbCodProduto);
}

namespace {

// Builds the list of prices the order has for one product. The column name is joined into the
// text, so callers must pass a fixed name; both keys go through Inteiro, and a null key becomes "=
// NULL", which matches nothing and gives an empty list.
std::string ListaPrecos(const char* coluna, const TField* produto, const TField* ordem) {
  return std::string("SELECT oi.") + coluna +
         " \"Valor Unitário\", p.codigo_produto \"Código\", p.descricao \"Descrição\"\n"
         "  FROM korva_ven.ordem_venda_item oi,\n"
         "       korva_ven.produto p\n"
         " WHERE p.sequencial_produto = oi.sequencial_produto\n"
         "   AND oi.sequencial_produto = " +
         Inteiro(produto) + "\n   AND oi.id_ordem_venda = " + Inteiro(ordem);
}

}  // namespace

// No exit handler is needed after the pick: the listed prices come from the same order items that
// VerificaPreco compares with.
void TF_OrdemVendaExportacaoDetalheContainerProduto::b_valor_unitClick(TObject*) {
  Pesquisa(ListaPrecos("valor_unitario", Campo("SEQUENCIAL_PRODUTO"), Campo("ID_ORDEM_VENDA")), "VALOR");
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::b_valor_unit_fobClick(TObject*) {
  Pesquisa(ListaPrecos("valor_unitario_fob", Campo("SEQUENCIAL_PRODUTO"), Campo("ID_ORDEM_VENDA")),
           "VALOR_UNITARIO_FOB");
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbCodEmpresaKeyDown(TObject*, uint16_t& Key,
                                                                         TShiftState) {
  // Click runs the handler without looking at the button's state, so the state is tested here.
  // Otherwise F3 would open the list on a container whose button is locked. The other three key
  // handlers follow the same rule.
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
  // Leaving the edit while the row is only browsed must change nothing, and writing a field in
  // that state would raise an error.
  if (!EmEdicao(MainTable)) return;
  TField* empresa = Campo("CODIGO_EMPRESA");
  const bool vazia = empresa->IsNull() || Trim(empresa->AsString()).empty();
  Campo("RAZAO_SOCIAL_EMPRESA")
      ->SetValue(
          vazia ? Variant::Null()
                : BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa->Value()));
  // Only a new row has its sequence set here; changing the company of an existing item keeps the
  // sequence it has. For a new row, an empty company clears the field and a filled one leaves the
  // work to the container window.
  if (MainTable->State() != dsInsert) return;
  if (vazia)
    Campo("SEQUENCIA_EMBARQUE")->Clear();
  else
    F_OrdemVendaExportacaoDetalheContainer->setaSequenciaEmbarque();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbCodProdutoExit(TObject*) {
  if (!EmEdicao(MainTable)) return;
  TField* produto = Campo("CODIGO_PRODUTO");
  // Criteria already entered belong to the old product, so a written item that has them may not
  // change its product. The old and new values are compared as text, which lets a null take part;
  // leaving the edit with the code unchanged passes.
  if (UpperCase(Campo("CRITERIOS")->AsString()) == "SIM" && MainTable->State() == dsEdit &&
      VarToStr(produto->OldValue()) != VarToStr(produto->Value())) {
    Application->MessageBox(
        "Existe \"critério de expedição\" lançado para esse Item!\rRemova os critérios para poder alterar o "
        "produto ou a empresa.",
        ".:: advertência ::.", MB_OK | MB_ICONWARNING);
    // Abort leaves by an exception that shows no message of its own, so the description and the
    // order's values below are not touched.
    Abort();
  }
  if (produto->IsNull() || Trim(produto->AsString()).empty()) {
    Campo("DESCRICAO_PRODUTO")->Clear();
  } else {
    const Variant descricao =
        BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", produto->Value());
    // This confirms only that the product exists at all. Whether the order contains it shows up
    // later, in CarregaDadosItemOrdemVenda.
    if (descricao.IsNull()) {
      Application->MessageBox("Produto não localizado.", ".:: advertência ::.", MB_OK | MB_ICONWARNING);
      Abort();
    }
    Campo("DESCRICAO_PRODUTO")->SetValue(descricao);
  }
  CarregaDadosItemOrdemVenda(produto->Value(), Campo("ID_ORDEM_VENDA")->Value());
}

// Copies unit, prices, freight and the description in the order's language from the order item to
// the container item. The (+) marks are Oracle outer joins: a product with no description in that
// language still gives its row, with a null description, instead of losing its prices.
void TF_OrdemVendaExportacaoDetalheContainerProduto::CarregaDadosItemOrdemVenda(const Variant& CodigoProduto,
                                                                                const Variant& IdOrdemVenda) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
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
  q->ParamByName("id_idioma")->SetValue(F_OrdemVendaExportacao->MainTable->FieldByName("ID_IDIOMA")->Value());
  q->ParamByName("id_ordem_venda")->SetValue(IdOrdemVenda);
  q->ParamByName("codigo_produto")->SetAsString(VarToStr(CodigoProduto));
  q->Open();
  // A product that is not in the order leaves the item's fields as they are. The row must be in
  // edit state before the writes below, which dbCodProdutoExit has already checked.
  if (q->IsEmpty()) return;
  auto O = [&q](const char* c) { return q->FieldByName(c)->Value(); };
  Campo("SEQUENCIAL_PRODUTO")->SetValue(O("SEQUENCIAL_PRODUTO"));
  Campo("TIPO_UNIDADE")->SetValue(O("TIPO_UNIDADE"));
  Campo("VALOR")->SetValue(O("VALOR_UNITARIO"));
  Campo("VALOR_UNITARIO_FOB")->SetValue(O("VALOR_UNITARIO_FOB"));
  Campo("VALOR_FRETE")->SetValue(O("VALOR_FRETE"));
  Campo("DESCRICAO_TIPO_UNIDADE")->SetAsString(VarToStr(O("TIPO_UNIDADE")) == "P" ? "Peso" : "Unidade");
  Campo("DESCRICAO_CLIENTE")->SetValue(O("DESCRICAO_PRODUTO_IDIOMA"));
}

// Tells whether the order has an item of this product with exactly this price. The column name
// also names the parameter, so "valor_unitario" gives "oi.valor_unitario = :valor_unitario". Any
// other column throws before a query is made.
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
  q->SQL()->Add("    AND oi." + campo + "          = :" + campo);
  q->ParamByName("id_ordem_venda")->SetAsFloat(idOV);
  q->ParamByName("codigo_produto")->SetAsString(codProduto);
  // An empty price is bound as null, and in SQL an equality with null is never true. The result is
  // then false, even if the order item's own price is null.
  if (valor.IsNullOrEmpty())
    q->ParamByName(campo)->SetValue(Variant::Null());
  else
    q->ParamByName(campo)->SetAsFloat(valor.AsFloat());
  q->Open();
  return !q->IsEmpty();
}

// Refuses a price the order does not have for this product. If the order sells it at 12.50, typing
// 12.50 passes; 12.40 finds no row, so the message appears, the field becomes 0 and the exit is
// aborted. Nothing is checked while browsing, without parameters, or when the parameter frees the
// prices. ColunaOrdem must be one of the two names verificaValorCampoOVItem accepts.
void TF_OrdemVendaExportacaoDetalheContainerProduto::VerificaPreco(const char* ColunaOrdem,
                                                                   const char* ColunaItem) {
  if (!EmEdicao(MainTable) || !PrecosDaOrdem()) return;
  if (verificaValorCampoOVItem(Campo("ID_ORDEM_VENDA")->AsFloat(), Campo("CODIGO_PRODUTO")->AsString(),
                               ColunaOrdem, Campo(ColunaItem)->Value()))
    return;
  Application->MessageBox("Valor digitado não pertence ao produto desta Ordem de Venda.",
                          ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  // Set before Abort, since nothing after it runs. The 0 is compared like a typed price the next
  // time the edit is left.
  Campo(ColunaItem)->SetAsInteger(0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrUnitarioVendaExit(TObject*) {
  VerificaPreco("valor_unitario", "VALOR");
}

void TF_OrdemVendaExportacaoDetalheContainerProduto::dbVlrUnitarioFOBExit(TObject*) {
  VerificaPreco("valor_unitario_fob", "VALOR_UNITARIO_FOB");
}

// The container window does the calculation, so it must exist when this edit is left. The call is
// made in browse state too, as there is no state test here.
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
    // Saving gives the criteria a stored item to refer to, and Altera then returns the row to
    // edit. This stands outside the try block: if the save fails, the criteria window never opens.
    Grava();
    Altera();
  }
  try {
    // A window made for this use, released after it, also after a failure.
    std::unique_ptr<TF_OrdemVendaExportacaoCriterioExpedicaoContainer, void (*)(TForm*)> criterios(
        CreateForm<TF_OrdemVendaExportacaoCriterioExpedicaoContainer>(this), [](TForm* f) { f->Free(); });
    criterios->ShowModal();
  } catch (...) {
    // The user must find the item in edit state after a failure too, so it is restored before the
    // error is passed on.
    if (!EmEdicao(MainTable)) Altera();
    throw;
  }
  // By now the criteria window has been released, as its pointer ended with the try block. The
  // item is left in edit state even if it was only being browsed when the button was pressed.
  if (!EmEdicao(MainTable)) Altera();
}
