// The tab "Produtos" of the order detail window: the order's items typed in the grid or
// edited in the item window, their checks before they are written, and the writing of
// each item as soon as it is posted.
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoCopia.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using namespace leiaute;
using W = OrdemVendaItens;

// The description is read whole: the modify statement writes it back, and a cut text
// would shorten the item's stored description at every change typed in the grid.
const char* const kConsultaProduto =
    "SELECT /*PRG #7313*/ I.ID_ORDEM_VENDA_ITEM, I.ID_ORDEM_VENDA, I.SEQUENCIAL_PRODUTO, I.TIPO_UNIDADE,\n"
    "       I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_UNITARIO_FOB, I.VALOR_FRETE, I.RESUMIDO, I.NOME,\n"
    "       I.EMBALAGEM_PRIMARIA, I.EMBALAGEM_SECUNDARIA, I.ETIQUETA_INTERNA, I.ETIQUETA_EXTERNA,\n"
    "       I.TESTEIRA, I.QUANTIDADE_PECAS, I.TARA, I.VALIDADE, I.PADRAO_LIMPEZA,\n"
    "       I.PREVISAO_INICIO_PRODUCAO, I.NOME_ARQUIVO_ETIQUETA, I.LAYOUT_TESTEIRA, I.LAYOUT_INTERNA,\n"
    "       I.PESO_PADRAO, I.DESCRICAO_PRODUTO, I.PREVISAO_EMBARQUE, I.ID_IMAGEM_ETIQUETA,\n"
    "       I.ID_FICHA_TECNICA, I.SIF_DIPOA,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO DESC_PRODUTO,\n"
    "       LT.DESCRICAO DESCRICAO_LAYOUT_TESTEIRA, LI.DESCRICAO DESCRICAO_LAYOUT_INTERNA,\n"
    "       IE.DESCRICAO DESC_IMAGEM_ETIQUETA,\n"
    "       FT.CODIGO_FICHA_TECNICA, FT.DESCRICAO DESC_FICHA_TECNICA,\n"
    "       F.PERCENTUAL_ADIANTAMENTO,\n"
    "       I.QUANTIDADE * I.VALOR_UNITARIO VALOR_TOTAL,\n"
    "       DECODE(I.TIPO_UNIDADE, 'P', 'Peso', 'Unidade') DESCRICAO_TIPO_UNIDADE,\n"
    "       NVL(I.NOME_ARQUIVO_ETIQUETA, '<nenhum>') ARQUIVO,\n"
    "       ROUND((SELECT SUM(I2.QUANTIDADE * I2.VALOR_UNITARIO)\n"
    "                FROM KORVA_VEN.ORDEM_VENDA_ITEM I2\n"
    "               WHERE I2.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA) * F.PERCENTUAL_ADIANTAMENTO / 100, 2)\n"
    "         TOTAL_ADIANTAMENTO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P, KORVA_VEN.ORDEM_VENDA O,\n"
    "       KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO F, KORVA_VEN.LAYOUT_EXP LT, KORVA_VEN.LAYOUT_EXP LI,\n"
    "       KORVA_VEN.IMAGEM_ETIQUETA IE, KORVA_PCP.FICHA_TECNICA FT\n"
    " WHERE I.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "   AND O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
    "   AND F.ID_FORMA_PAGAMENTO_EXPORTACAO(+) = O.ID_FORMA_PAGAMENTO_EXPORTACAO\n"
    "   AND LT.ID_LAYOUT_EXP(+) = I.LAYOUT_TESTEIRA\n"
    "   AND LI.ID_LAYOUT_EXP(+) = I.LAYOUT_INTERNA\n"
    "   AND IE.ID_IMAGEM_ETIQUETA(+) = I.ID_IMAGEM_ETIQUETA\n"
    "   AND FT.ID_FICHA_TECNICA(+) = I.ID_FICHA_TECNICA\n"
    " ORDER BY P.CODIGO_PRODUTO";

// The grid shows DESCRICAO and stores the one-letter code. The same two codes appear in the DECODE
// of kConsultaProduto, in the default set by Q_ProdutoAfterInsert and in the test for "U" in
// ValidaQuantidadeProduzida, so a new unit type has to be added in all of these places.
const char* const kSqlLookupProduto =
    "SELECT 'U' TIPO_UNIDADE, 'Unidade' DESCRICAO FROM DUAL\n"
    "UNION ALL\n"
    "SELECT 'P' TIPO_UNIDADE, 'Peso' DESCRICAO FROM DUAL";

// Q_Produto keeps posted rows in its cache until CommitUpdates sends them through Upd_Produto; the
// AfterPost and AfterDelete handlers make that call. The lookup query has no update object because
// its rows are constants.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Produto>,
     .nome = "Q_Produto",
     .sql = kConsultaProduto,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_Produto>,
     .fonte = "DS_Produto",
     .atualizacao = "Upd_Produto",
     .membro_atualizacao = em<&W::Upd_Produto>},
    {.membro = em<&W::Q_LookupProduto>,
     .nome = "Q_LookupProduto",
     .sql = kSqlLookupProduto,
     .membro_fonte = em<&W::DS_LookupProduto>,
     .fonte = "DS_LookupProduto"},
};

// The grid with the item buttons at its right; below it the order's observation, its
// internal label text and the advance total.
const Controle<W> kControles[] = {
    {em<&W::btnCopiar>, "btnCopiar", "TabProdutos", "Copia Itens", "", "", kRotuloEDica},
    {em<&W::b_AdicionaProduto>, "b_AdicionaProduto", "TabProdutos", "Inclui Item", "", "", kRotuloEDica},
    {em<&W::SpeedButton8>, "SpeedButton8", "TabProdutos", "Altera Item", "", "", kRotuloEDica},
    {em<&W::b_ExcluiProduto>, "b_ExcluiProduto", "TabProdutos", "Exclui Item", "", "", kRotuloEDica},
    {em<&W::PopupMenu4>, "PopupMenu4"},
    {.membro = em<&W::cxGrid3>, .nome = "cxGrid3", .pai = "TabProdutos", .menu = "PopupMenu4"},
    {.membro = em<&W::dbmObservacao>,
     .nome = "dbmObservacao",
     .pai = "TabProdutos",
     .campo = "OBSERVACAO",
     .maximo = 500},
    {em<&W::dbeTextoEtiquetaInterna>, "dbeTextoEtiquetaInterna", "TabProdutos", "", "TEXTO_ETIQUETA_INTERNA"},
    {em<&W::lblAdiantamento>, "lblAdiantamento", "TabProdutos", "Adiantamento"},
    {em<&W::dbtTotalAdiantamento>, "dbtTotalAdiantamento", "TabProdutos", "", "TOTAL_ADIANTAMENTO", "", 0,
     "DS_Produto"},
};

// The shortcuts work through the menu attached to cxGrid3. Adiciona3 and Exclui3 pass through
// their buttons, while Modifica3 shares the handler of SpeedButton8 directly.
const Item<W> kItens[] = {
    {em<&W::Adiciona3>, "Adiciona3", "PopupMenu4", "Adiciona", "Ins"},
    {em<&W::Modifica3>, "Modifica3", "PopupMenu4", "Modifica", "Alt+Enter"},
    {em<&W::Exclui3>, "Exclui3", "PopupMenu4", "Exclui", "Ctrl+Del"},
};

// With kMultiSelecao one delete can take several rows, and kExcluiSemConfirmar leaves the question
// to b_ExcluiProdutoClick, which asks once for the whole selection.
const Visao<W> kVisoes[] = {
    {.membro = em<&W::DTVProduto>,
     .nome = "DTVProduto",
     .grade = "cxGrid3",
     .fonte = "DS_Produto",
     .marcas = kLinhaNova | kRodape | kAnexa | kMultiSelecao | kExcluiSemConfirmar | kEnterProximaCelula |
               kEditorSempre,
     .texto_linha_nova = "Clique aqui para incluir um novo registro"},
};

// A column carries no name here: kEventos refers to it by view name plus field name, so QUANTIDADE
// of DTVProduto is "DTVProdutoQUANTIDADE". Description and total are closed to typing because the
// handlers fill them from the product code, the quantity and the price.
const Coluna<W> kColunas[] = {
    {em<&W::DTVProdutoCODIGO_PRODUTO>, "DTVProduto", "CODIGO_PRODUTO", "Produto", 0, kColunaNormal, kBotao},
    {em<&W::DTVProdutoDESC_PRODUTO>, "DTVProduto", "DESC_PRODUTO", "Descrição", 0, kSemEdicao},
    {.membro = em<&W::DTVProdutoTIPO_UNIDADE>,
     .visao = "DTVProduto",
     .campo = "TIPO_UNIDADE",
     .titulo = "Tipo Und",
     .editor = kLista,
     .lista = "DS_LookupProduto",
     .chave = "TIPO_UNIDADE",
     .exibe = "DESCRICAO"},
    {.membro = em<&W::DTVProdutoQUANTIDADE>,
     .visao = "DTVProduto",
     .campo = "QUANTIDADE",
     .titulo = "Quantidade",
     .marcas = kSoma,
     .editor = kMoeda,
     .formato = ",0.000",
     .casas = 3,
     .rodape = ",0.000"},
    {em<&W::DTVProdutoVALOR_UNITARIO_FOB>, "DTVProduto", "VALOR_UNITARIO_FOB", "Unitário FOB", 0,
     kColunaNormal, kMoeda, ",0.00000", 5},
    {em<&W::DTVProdutoVALOR_FRETE>, "DTVProduto", "VALOR_FRETE", "Frete"},
    {em<&W::DTVProdutoVALOR_UNITARIO>, "DTVProduto", "VALOR_UNITARIO", "Unitário Venda"},
    {.membro = em<&W::DTVProdutoVALOR_TOTAL>,
     .visao = "DTVProduto",
     .campo = "VALOR_TOTAL",
     .titulo = "Valor Total",
     .marcas = kSemEdicao | kSoma,
     .rodape = ",0.00"},
};

// Targets are matched by text with the names in the tables above, so renaming a control, column or
// query means changing it here too. SpeedButton8Click serves three routes: the button, the menu
// item and a double click on the grid.
const Evento<W> kEventos[] = {
    {"btnCopiar", Clique<&W::btnCopiarClick>},
    {"b_AdicionaProduto", Clique<&W::b_AdicionaProdutoClick>},
    {"SpeedButton8", Clique<&W::SpeedButton8Click>},
    {"b_ExcluiProduto", Clique<&W::b_ExcluiProdutoClick>},
    {"Adiciona3", CliqueMenu<&W::Adiciona3Click>},
    {"Modifica3", CliqueMenu<&W::SpeedButton8Click>},
    {"Exclui3", CliqueMenu<&W::Exclui3Click>},
    {"DTVProdutoCODIGO_PRODUTO",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick>},
    {"DTVProdutoCODIGO_PRODUTO",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVProdutoCODIGO_PRODUTOPropertiesValidate>},
    {"DTVProdutoQUANTIDADE",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVProdutoQUANTIDADEPropertiesValidate>},
    {"DTVProdutoVALOR_UNITARIO_FOB",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVProdutoVALOR_UNITARIO_FOBPropertiesValidate>},
    {"DTVProdutoVALOR_FRETE",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVProdutoVALOR_FRETEPropertiesValidate>},
    {"DTVProdutoVALOR_UNITARIO",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVProdutoVALOR_UNITARIOPropertiesValidate>},
    {"DTVProduto", ao<&TcxCustomGridView::OnKeyDown, &W::DTVProdutoKeyDown>},
    {"DTVProduto", ao<&TcxCustomGridView::OnDblClick, &W::SpeedButton8Click>},
    {"Q_Produto", ao<&TDataSet::BeforeOpen, &W::Q_ProdutoBeforeOpen>},
    {"Q_Produto", ao<&TDataSet::AfterOpen, &W::Q_ProdutoAfterOpen>},
    {"Q_Produto", ao<&TDataSet::BeforeInsert, &W::Q_ProdutoBeforeInsert>},
    {"Q_Produto", ao<&TDataSet::AfterInsert, &W::Q_ProdutoAfterInsert>},
    {"Q_Produto", ao<&TDataSet::BeforePost, &W::Q_ProdutoBeforePost>},
    {"Q_Produto", ao<&TDataSet::AfterPost, &W::Q_ProdutoAfterPost>},
    {"Q_Produto", ao<&TDataSet::AfterDelete, &W::Q_ProdutoAfterDelete>},
};

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void OrdemVendaItens::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .itens = kItens,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
}

// ---- actions ------------------------------------------------------------------------------

void OrdemVendaItens::b_AdicionaProdutoClick(TObject*) {
  // The item window is a separate global form that may not exist, hence the null test before it is
  // used. NovoRegistro receives Q_Produto itself, so an insert made there runs the same dataset
  // handlers as one typed in the grid.
  if (!b_AdicionaProduto->Enabled() || F_OrdemVendaExportacaoDetalheProduto == nullptr) return;
  F_OrdemVendaExportacaoDetalheProduto->NovoRegistro(Q_Produto);
}

void OrdemVendaItens::SpeedButton8Click(TObject*) {
  // The menu item and the double click call this handler without passing through the button, so
  // its enabled state has to be tested here.
  if (!SpeedButton8->Enabled() || F_OrdemVendaExportacaoDetalheProduto == nullptr) return;
  F_OrdemVendaExportacaoDetalheProduto->AlteraRegistro(Q_Produto);
}

void OrdemVendaItens::b_ExcluiProdutoClick(TObject*) {
  // Any answer other than Yes, closing the dialog included, keeps the rows. Rows that are deleted
  // go through Q_ProdutoAfterDelete, which writes the deletion immediately, so there is no later
  // save at which it could be dropped.
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  DTVProduto->DataController().DeleteSelection();
}

void OrdemVendaItens::Adiciona3Click(TObject*) {
  // Going through the button keeps the shortcut under the lock set by AjustaItensProforma.
  if (b_AdicionaProduto->Enabled()) b_AdicionaProduto->Click();
}

void OrdemVendaItens::Exclui3Click(TObject*) {
  // As with the insert shortcut, the button's state decides; its click then asks for confirmation.
  if (b_ExcluiProduto->Enabled()) b_ExcluiProduto->Click();
}

void OrdemVendaItens::AjustaItensProforma() {
  TField* f = janela.OrdemAberta() ? janela.Ordem()->FindField("ID_PROFORMA") : nullptr;
  // No open order, no such field, a null and a zero all count as "no proforma". ID_PROFORMA = 15
  // gives livre = false and locks the list; 0 or null gives true.
  const bool livre = f == nullptr || f->IsNull() || f->AsFloat() == 0;
  // The grid can insert, edit and delete without the buttons, so its own options are switched
  // together with them. Leaving one out would keep a keyboard route open on a locked order.
  DTVProduto->OptionsView.NewItemRow = livre;
  DTVProduto->OptionsData.Inserting = livre;
  DTVProduto->OptionsData.Editing = livre;
  DTVProduto->OptionsData.Deleting = livre;
  b_ExcluiProduto->SetEnabled(livre);
  b_AdicionaProduto->SetEnabled(livre);
  // A locked item still opens, with its product and price panels locked.
  SpeedButton8->SetEnabled(true);
  // The item window is one shared form, so its panels are set in both directions: without the
  // unlocking call they would stay locked after an order with a proforma had been shown.
  if (TF_OrdemVendaExportacaoDetalheProduto* item = F_OrdemVendaExportacaoDetalheProduto) {
    HabilitaControles(item->Panel1, livre);
    HabilitaControles(item->Panel2, livre);
  }
  btnCopiar->SetEnabled(livre);
}

// ---- cell handlers ------------------------------------------------------------------------

void OrdemVendaItens::DTVProdutoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 counts only while the product column has the focus; in other cells the key is left alone.
  if (Key == VK_F3 && DTVProduto->Controller().FocusedColumn() == DTVProdutoCODIGO_PRODUTO) PesquisaProduto();
}

void OrdemVendaItens::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject*, int) {
  PesquisaProduto();
}

void OrdemVendaItens::PesquisaProduto() {
  TField* proforma = janela.OrdemAberta() ? janela.Ordem()->FindField("ID_PROFORMA") : nullptr;
  // The lock is tested again because this routine writes to Q_Produto directly, and the grid's
  // editing options do not stop a dataset call.
  if (proforma != nullptr && !proforma->IsNull() && proforma->AsFloat() != 0) return;
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT codigo_produto \"Código\", descricao \"Descrição\" FROM korva_ven.produto", 1, 2, 3,
      pgWordSearch, "");
  // A null result means that no product was chosen; leaving before Edit keeps the row as it was.
  if (codigo.IsNull()) return;
  // A row already being inserted or edited keeps its state, so the values typed so far are not
  // lost.
  if (!EmEdicao(Q_Produto)) Q_Produto->Edit();
  // Code and description are both set by hand because DESC_PRODUTO comes from a join that is not
  // run again for a row being edited. The key SEQUENCIAL_PRODUTO stays as it was until
  // Q_ProdutoBeforePost finds it from the code.
  Q_Produto->FieldByName("CODIGO_PRODUTO")->SetValue(codigo);
  Q_Produto->FieldByName("DESC_PRODUTO")
      ->SetValue(BuscaValor("korva_ven.produto", "descricao", "codigo_produto", "", codigo));
}

void OrdemVendaItens::DTVProdutoCODIGO_PRODUTOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                 std::string&, bool&) {
  if (!EmEdicao(Q_Produto)) return;
  // The typed code goes into the field during validation, so that the description beside it
  // follows before the row is posted.
  Q_Produto->FieldByName("CODIGO_PRODUTO")->SetValue(DisplayValue);
  Q_Produto->FieldByName("DESC_PRODUTO")
      ->SetValue(BuscaValor("korva_ven.produto", "descricao", "codigo_produto", "", DisplayValue));
}

void OrdemVendaItens::ValidaValorProduto(const char* Campo, const Variant& Valor) {
  // Fields accept values only while the row is being edited or inserted; a validation that arrives
  // in another state is ignored.
  if (!EmEdicao(Q_Produto)) return;
  // The field must take the value before the calculation, which reads the fields and not the cell
  // editor. With quantity 10 at price 2.50, typing 12 gives a total of 30; in the reverse order
  // the total would stay at 25.
  Q_Produto->FieldByName(Campo)->SetValue(Valor);  // text that is no number: the field's message
  CalculaTotalProdutoOrdem();
}

void OrdemVendaItens::DTVProdutoQUANTIDADEPropertiesValidate(TObject*, Variant& DisplayValue, std::string&,
                                                             bool&) {
  ValidaValorProduto("QUANTIDADE", DisplayValue);
}

void OrdemVendaItens::DTVProdutoVALOR_UNITARIO_FOBPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                     std::string&, bool&) {
  // On a FOB basis this value also changes the sale price; otherwise the total is recalculated
  // with the sale price unchanged.
  ValidaValorProduto("VALOR_UNITARIO_FOB", DisplayValue);
}

void OrdemVendaItens::DTVProdutoVALOR_FRETEPropertiesValidate(TObject*, Variant& DisplayValue, std::string&,
                                                              bool&) {
  ValidaValorProduto("VALOR_FRETE", DisplayValue);
}

void OrdemVendaItens::DTVProdutoVALOR_UNITARIOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                 std::string&, bool&) {
  // On a FOB basis a price typed here does not last: the calculation replaces it at once with FOB
  // plus freight. With FOB 2.00 and freight 0.15, typing 3.00 ends as 2.15.
  ValidaValorProduto("VALOR_UNITARIO", DisplayValue);
}

// ---- public routines ----------------------------------------------------------------------

void OrdemVendaItens::CalculaTotalProdutoOrdem() {
  if (!EmEdicao(Q_Produto)) return;
  // The sale price is overwritten only when the export parameters are open and
  // UTILIZA_VALOR_BASE_FOB is 1; in the other cases the typed price stands. The assignment must
  // come before the total, which reads the same field: FOB 2.00 plus freight 0.15 gives 2.15, and
  // 1000 units then give 2150.
  TField* unitario = Q_Produto->FieldByName("VALOR_UNITARIO");
  if (janela.ParametroExportacao()->Active() &&
      janela.ParametroExportacao()->FieldByName("UTILIZA_VALOR_BASE_FOB")->AsInteger() == 1)
    unitario->SetAsFloat(Q_Produto->FieldByName("VALOR_UNITARIO_FOB")->AsFloat() +
                         Q_Produto->FieldByName("VALOR_FRETE")->AsFloat());
  Q_Produto->FieldByName("VALOR_TOTAL")
      ->SetAsFloat(Q_Produto->FieldByName("QUANTIDADE")->AsFloat() * unitario->AsFloat());
}

bool OrdemVendaItens::ValidaQuantidadeProduzida() {
  // Only a change to an existing item is compared with production; an item being inserted passes.
  if (Q_Produto->State() != dsEdit) return true;
  TField* quantidade = Q_Produto->FieldByName("QUANTIDADE");
  const Variant anterior = quantidade->OldValue();
  // An unchanged quantity passes without a query, so other fields of an item can be edited even
  // when production has already gone beyond the ordered quantity.
  if (!anterior.IsNullOrEmpty() && !quantidade->IsNull() && anterior.AsFloat() == quantidade->AsFloat())
    return true;
  // Empty before and empty now is also no change. If just one side is empty, the comparison with
  // production goes ahead, and an emptied quantity counts as 0.
  if (anterior.IsNullOrEmpty() && quantidade->IsNull()) return true;
  // The aggregates without GROUP BY return one row even when no lot matches, with a count of 0
  // and, through NVL, a weight of 0. The code below can therefore read the fields without testing
  // for an empty result.
  auto q = ConsultaAvulsa(
      "SELECT /*PRG #8214*/ COUNT(*) QUANTIDADE, NVL(SUM(L.PESO), 0) PESO\n"
      "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.ITEM_TABELA_PCP I, KORVA_VEN.PRODUTO P\n"
      " WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "   AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
      "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
      "   AND P.CODIGO_PRODUTO = :codigo_produto\n"
      "   AND I.ID_ORDEM_VENDA = :id_ordem_venda");
  // Production is counted for the product the item had before this change.
  q->ParamByName("codigo_produto")->SetValue(Q_Produto->FieldByName("CODIGO_PRODUTO")->OldValue());
  q->ParamByName("id_ordem_venda")->SetValue(Q_Produto->FieldByName("ID_ORDEM_VENDA")->Value());
  q->Open();
  const double nova = quantidade->AsFloat();
  // Items sold by unit are measured by the number of lots, the others by their summed weight. The
  // unit type is the one now in the row, so a change of type made in the same edit already counts.
  const bool porUnidade = Q_Produto->FieldByName("TIPO_UNIDADE")->AsString() == "U";
  const double produzido =
      porUnidade ? q->FieldByName("QUANTIDADE")->AsFloat() : q->FieldByName("PESO")->AsFloat();
  // Both branches make the same test, and equality passes. For a weight item with lots of 400 and
  // 250.5, a quantity of 650.5 is accepted and 600 is refused; for a unit item with 12 lots, 10 is
  // refused.
  if (porUnidade ? nova >= produzido : produzido <= nova) return true;
  MessageDlg("Operação não Permitida! A Quantidade da Ordem de Venda não pode ser menor que a produzida(" +
                 FloatToStr(produzido) + ")",
             mtWarning, {mbOK}, 0);
  // Cancel drops the whole edit, not just the quantity. The row has then left the edit state, so a
  // caller in the middle of a post must stop it, as Q_ProdutoBeforePost does with Abort.
  Q_Produto->Cancel();
  return false;
}

// ---- the items dataset --------------------------------------------------------------------

void OrdemVendaItens::Q_ProdutoBeforeOpen(TDataSet*) {
  // Closed and opened again so that the unit-type list is ready when the item rows arrive.
  Q_LookupProduto->Close();
  Q_LookupProduto->Open();
}

void OrdemVendaItens::Q_ProdutoAfterOpen(TDataSet*) {
  auto formato = [this](const char* campo, const char* f) {
    // FindField returns null for a field the query does not have, and the format is then skipped
    // instead of raising an error.
    if (TField* c = Q_Produto->FindField(campo)) c->SetDisplayFormat(f);
  };
  // These formats affect the display only; the stored prices and totals keep their full value.
  for (const char* c : {"VALOR_FRETE", "VALOR_UNITARIO_FOB", "VALOR_UNITARIO", "VALOR_TOTAL"})
    formato(c, ",0.00000");
  for (const char* c : {"TARA", "PESO_PADRAO"}) formato(c, ",0.000");
  formato("TOTAL_ADIANTAMENTO", ",0.00");
}

void OrdemVendaItens::Q_ProdutoBeforeInsert(TDataSet*) {
  // The order must exist before an item refers to it; one only being edited is not saved.
  // Showing the tab posts a new order into the list's cache, still unwritten: it counts as
  // being inserted.
  if (janela.Ordem() == nullptr ||
      (janela.Ordem()->State() != dsInsert && janela.Ordem()->UpdateStatus() != usInserted))
    return;
  // The order is saved before the item row comes into being, so an exception raised here stops the
  // insert as well. Edit then puts the order back into editing, so that its fields can still be
  // changed while items are added.
  janela.GravaOrdem();
  janela.Ordem()->Edit();
}

void OrdemVendaItens::Q_ProdutoAfterInsert(TDataSet*) {
  // The key is taken from the sequence at insert time, not when the row is written, so it is known
  // before the post. An insert that is cancelled leaves a gap in the numbering.
  Q_Produto->FieldByName("ID_ORDEM_VENDA_ITEM")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_ordem_venda_item"));
  // Q_ProdutoBeforeInsert has already saved a new order by this point, so the id refers to a
  // stored row.
  Q_Produto->FieldByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
  // The description is set together with the code because the DECODE of the query does not run for
  // a row created here.
  Q_Produto->FieldByName("TIPO_UNIDADE")->SetAsString("P");
  Q_Produto->FieldByName("DESCRICAO_TIPO_UNIDADE")->SetAsString("Peso");
  for (const char* c : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_UNITARIO_FOB", "VALOR_FRETE", "RESUMIDO"})
    Q_Produto->FieldByName(c)->SetAsFloat(0);
}

void OrdemVendaItens::Q_ProdutoBeforePost(TDataSet*) {
  // The grid and the search set only the product code, so the key that is stored is found here.
  // Being on the dataset, this handler covers posts from the item window as well as from the grid.
  Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")
      ->SetValue(BuscaValor("korva_ven.produto", "sequencial_produto", "codigo_produto", "",
                            Q_Produto->FieldByName("CODIGO_PRODUTO")->Value()));
  // Recalculated because a post can arrive without any grid cell having been validated. The sale
  // price is used as it stands; the FOB sum is not repeated here.
  Q_Produto->FieldByName("VALOR_TOTAL")
      ->SetAsFloat(Q_Produto->FieldByName("QUANTIDADE")->AsFloat() *
                   Q_Produto->FieldByName("VALOR_UNITARIO")->AsFloat());

  TField* imagem = Q_Produto->FieldByName("ID_IMAGEM_ETIQUETA");
  // The image id is looked up by itself with the type as an extra condition, so a null result
  // covers both an id that does not exist and one of another type. An item without an image
  // passes.
  if (!imagem->IsNull() && BuscaValor("korva_ven.imagem_etiqueta", "id_imagem_etiqueta", "id_imagem_etiqueta",
                                      "tipo = 'PR'", imagem->Value())
                               .IsNull()) {
    MessageDlg("Imagem não cadastrada ou não é do tipo produtos!", mtInformation, {mbOK}, 0);
    // Abort raises a silent exception that stops the post. The message has already been shown, and
    // the row stays in edit with its typed values, ready to be corrected.
    Abort();
  }

  TField* ficha = Q_Produto->FieldByName("ID_FICHA_TECNICA");
  // The typed code decides and the stored id is derived from it. Blanks around the code are
  // ignored, and a code made only of blanks counts as none.
  const std::string codigoFicha = Trim(Q_Produto->FieldByName("CODIGO_FICHA_TECNICA")->AsString());
  if (codigoFicha.empty()) {
    // Without this, erasing the code would leave the item tied to its former technical sheet.
    ficha->Clear();
  } else {
    auto q = ConsultaAvulsa(
        "SELECT ID_FICHA_TECNICA, TIPO FROM KORVA_PCP.FICHA_TECNICA\n"
        " WHERE CODIGO_FICHA_TECNICA = :codigo_ficha_tecnica");
    q->ParamByName("codigo_ficha_tecnica")->SetAsString(codigoFicha);
    q->Open();
    // The empty result is tested first, so that a missing sheet gets its own message and not the
    // one about its type.
    if (q->IsEmpty()) {
      MessageDlg("Ficha técnica inexistente !", mtError, {mbOK}, 0);
      Abort();
    }
    if (q->FieldByName("TIPO")->AsString() != "P") {
      MessageDlg("A ficha técnica deve ser do tipo 'Produto Acabado' !", mtError, {mbOK}, 0);
      Abort();
    }
    // The id is replaced only after both checks have passed, so a refused code leaves the previous
    // id in the field.
    ficha->SetValue(q->FieldByName("ID_FICHA_TECNICA")->Value());
  }

  // Kept last because a refusal here cancels the edit, while the checks above leave it open for
  // correction. The warning has already been shown; Abort keeps Post from continuing on a row that
  // is no longer being edited.
  if (!ValidaQuantidadeProduzida()) Abort();
}

void OrdemVendaItens::Q_ProdutoAfterPost(TDataSet*) {
  // Written at once, in whatever transaction is open (none of its own).
  Q_Produto->CommitUpdates();
  // The artwork of a template copied by the item window belongs to this item only: stored
  // once, then forgotten, so that no later post stores it into another item.
  TF_OrdemVendaExportacaoDetalheProduto* item = F_OrdemVendaExportacaoDetalheProduto;
  // Most posts end here: the flag is raised only when there is artwork waiting. The commit above
  // must come first, because the UPDATE that follows finds nothing to change until a new item's
  // row is in the database.
  if (item == nullptr || !item->gravaArquivoEtiqueta) return;
  // Lowered before the write, so that even an UPDATE that raises an error does not leave the
  // artwork waiting for the next item.
  item->gravaArquivoEtiqueta = false;
  GravaArquivoEtiqueta(item->qryTemplateExp->FieldByName("ARQUIVO_ETIQUETA")->AsString());
}

void OrdemVendaItens::Q_ProdutoAfterDelete(TDataSet*) {
  // The deletion is still in the cache at this point; this sends it to the database, as is done
  // after a post.
  Q_Produto->CommitUpdates();
}

void OrdemVendaItens::GravaArquivoEtiqueta(const std::string& Arquivo) {
  auto q = ConsultaAvulsa("");
  q->SQL()->Add("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM ");
  q->SQL()->Add("SET ARQUIVO_ETIQUETA = :ARQUIVO");
  q->SQL()->Add("WHERE ID_ORDEM_VENDA_ITEM = :ID_ORDEM_VENDA_ITEM");
  // The parameters come from the SQL text, so they are filled after the last line has been added.
  // The file goes as a blob because its content is binary data held in a string.
  q->ParamByName("ARQUIVO")->SetAsBlob(Arquivo);
  // The target is the current row of Q_Produto, so the caller must not move the cursor between the
  // post and this call.
  q->ParamByName("ID_ORDEM_VENDA_ITEM")->SetValue(Q_Produto->FieldByName("ID_ORDEM_VENDA_ITEM")->Value());
  q->ExecSQL();
}

void OrdemVendaItens::btnCopiarClick(TObject*) {
  if (!btnCopiar->Enabled()) return;
  F_OrdemVendaExportacaoCopia->ShowModal();
  // The query is read again however the copy window was closed, so that copied items appear.
  // Reopening also refreshes the unit-type list and sets the display formats again through the
  // open handlers.
  Q_Produto->Close();
  Q_Produto->Open();
}
