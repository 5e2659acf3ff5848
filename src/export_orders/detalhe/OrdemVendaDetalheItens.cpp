// The tab "Produtos" of the order detail window: the order's items typed in the grid or
// edited in the item window, their checks before they are written, and the writing of
// each item as soon as it is posted.
#include "export_orders/ControlesJanela.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using controles::BotaoRotulado;

using controles::EmEdicao;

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

TcxGridDBColumn* Coluna(TcxGridDBTableView* view, const std::string& campo, const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

// A number column shown with its decimals.
void Decimais(TcxGridDBColumn* c, const std::string& formato, int casas) {
  auto* p = c->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties");
  p->DisplayFormat = formato;
  p->DecimalPlaces = casas;
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::CriaAbaProdutos() {
  Q_Produto->SQL()->SetText(kConsultaProduto);
  Q_LookupProduto = new TQuery(this);
  Q_LookupProduto->SetName("Q_LookupProduto");
  Q_LookupProduto->SetDatabaseName("Data_Base");
  Q_LookupProduto->SQL()->SetText(
      "SELECT 'U' TIPO_UNIDADE, 'Unidade' DESCRICAO FROM DUAL\n"
      "UNION ALL\n"
      "SELECT 'P' TIPO_UNIDADE, 'Peso' DESCRICAO FROM DUAL");
  DS_LookupProduto = new TDataSource(this);
  DS_LookupProduto->SetName("DS_LookupProduto");
  DS_LookupProduto->SetDataSet(Q_LookupProduto);

  // Actions at the right of the grid: the item window on a new or the current item.
  b_AdicionaProduto = BotaoRotulado(this, TabProdutos, "b_AdicionaProduto", "Inclui Item",
                                    [this](TObject* s) { b_AdicionaProdutoClick(s); });
  SpeedButton8 = BotaoRotulado(this, TabProdutos, "SpeedButton8", "Altera Item",
                               [this](TObject* s) { SpeedButton8Click(s); });
  b_ExcluiProduto = BotaoRotulado(this, TabProdutos, "b_ExcluiProduto", "Exclui Item",
                                  [this](TObject* s) { b_ExcluiProdutoClick(s); });

  PopupMenu4 = new TPopupMenu(this);
  PopupMenu4->SetName("PopupMenu4");
  Adiciona3 = NewMenuItem(this, PopupMenu4->Items(), "Adiciona3", "Adiciona", "Ins",
                          [this](TObject* s) { Adiciona3Click(s); });
  Modifica3 = NewMenuItem(this, PopupMenu4->Items(), "Modifica3", "Modifica", "Alt+Enter",
                          [this](TObject* s) { SpeedButton8Click(s); });
  Exclui3 = NewMenuItem(this, PopupMenu4->Items(), "Exclui3", "Exclui", "Ctrl+Del",
                        [this](TObject* s) { Exclui3Click(s); });

  cxGrid3 = NewControl<TcxGrid>(this, TabProdutos, "cxGrid3");
  cxGrid3->PopupMenu = PopupMenu4;
  DTVProduto = new TcxGridDBTableView(this);
  DTVProduto->SetName("DTVProduto");
  DTVProduto->DataController().SetDataSource(DS_Produto);
  cxGrid3->Levels(0)->SetGridView(DTVProduto);
  DTVProduto->OptionsView.NewItemRow = true;
  DTVProduto->OptionsView.NewItemRowInfoText = "Clique aqui para incluir um novo registro";
  DTVProduto->OptionsView.Footer = true;
  DTVProduto->OptionsData.Appending = true;
  DTVProduto->OptionsData.DeletingConfirmation = false;
  DTVProduto->OptionsSelection.MultiSelect = true;
  DTVProduto->OptionsBehavior.GoToNextCellOnEnter = true;
  DTVProduto->OptionsBehavior.AlwaysShowEditor = true;

  DTVProdutoCODIGO_PRODUTO = Coluna(DTVProduto, "CODIGO_PRODUTO", "Produto");
  auto* botao =
      DTVProdutoCODIGO_PRODUTO->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
  botao->OnButtonClick = [this](TObject* s, int i) { DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(s, i); };
  botao->OnValidate = [this](TObject* s, Variant& v, std::string& t, bool& e) {
    DTVProdutoCODIGO_PRODUTOPropertiesValidate(s, v, t, e);
  };
  DTVProdutoDESC_PRODUTO = Coluna(DTVProduto, "DESC_PRODUTO", "Descrição");
  DTVProdutoDESC_PRODUTO->Options.Editing = false;
  DTVProdutoTIPO_UNIDADE = Coluna(DTVProduto, "TIPO_UNIDADE", "Tipo Und");
  auto* lista =
      DTVProdutoTIPO_UNIDADE->SetPropertiesClass<TcxLookupComboBoxProperties>("TcxLookupComboBoxProperties");
  lista->ListSource = DS_LookupProduto;
  lista->KeyFieldNames = "TIPO_UNIDADE";
  lista->ListFieldNames = "DESCRICAO";
  DTVProdutoQUANTIDADE = Coluna(DTVProduto, "QUANTIDADE", "Quantidade");
  Decimais(DTVProdutoQUANTIDADE, ",0.000", 3);
  DTVProdutoVALOR_UNITARIO_FOB = Coluna(DTVProduto, "VALOR_UNITARIO_FOB", "Unitário FOB");
  Decimais(DTVProdutoVALOR_UNITARIO_FOB, ",0.00000", 5);
  DTVProdutoVALOR_FRETE = Coluna(DTVProduto, "VALOR_FRETE", "Frete");
  DTVProdutoVALOR_UNITARIO = Coluna(DTVProduto, "VALOR_UNITARIO", "Unitário Venda");
  DTVProdutoVALOR_TOTAL = Coluna(DTVProduto, "VALOR_TOTAL", "Valor Total");
  DTVProdutoVALOR_TOTAL->Options.Editing = false;
  DTVProdutoVALOR_TOTAL->Summary.FooterKind = skSum;
  DTVProdutoVALOR_TOTAL->Summary.FooterFormat = ",0.00";
  DTVProdutoQUANTIDADE->Summary.FooterKind = skSum;
  DTVProdutoQUANTIDADE->Summary.FooterFormat = ",0.000";
  auto valida = [](TcxGridDBColumn* c,
                   void (TF_OrdemVendaExportacaoDetalhe::*h)(TObject*, Variant&, std::string&, bool&),
                   TF_OrdemVendaExportacaoDetalhe* self) {
    c->Properties()->OnValidate = [self, h](TObject* s, Variant& v, std::string& t, bool& e) {
      (self->*h)(s, v, t, e);
    };
  };
  valida(DTVProdutoQUANTIDADE, &TF_OrdemVendaExportacaoDetalhe::DTVProdutoQUANTIDADEPropertiesValidate, this);
  valida(DTVProdutoVALOR_UNITARIO_FOB,
         &TF_OrdemVendaExportacaoDetalhe::DTVProdutoVALOR_UNITARIO_FOBPropertiesValidate, this);
  valida(DTVProdutoVALOR_FRETE, &TF_OrdemVendaExportacaoDetalhe::DTVProdutoVALOR_FRETEPropertiesValidate,
         this);
  valida(DTVProdutoVALOR_UNITARIO,
         &TF_OrdemVendaExportacaoDetalhe::DTVProdutoVALOR_UNITARIOPropertiesValidate, this);
  DTVProduto->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DTVProdutoKeyDown(s, k, sh); };
  DTVProduto->OnDblClick = [this](TObject* s) { SpeedButton8Click(s); };

  // Below the grid: the order's observation and internal label text, the advance total.
  dbmObservacao = NewControl<TDBMemo>(this, TabProdutos, "dbmObservacao");
  dbmObservacao->SetDataField("OBSERVACAO");
  dbmObservacao->MaxLength = 500;
  dbmObservacao->TabStop = true;
  dbeTextoEtiquetaInterna = NewControl<TDBEdit>(this, TabProdutos, "dbeTextoEtiquetaInterna");
  dbeTextoEtiquetaInterna->SetDataField("TEXTO_ETIQUETA_INTERNA");
  dbeTextoEtiquetaInterna->TabStop = true;
  lblAdiantamento = NewControl<TLabel>(this, TabProdutos, "lblAdiantamento");
  lblAdiantamento->SetCaption("Adiantamento");
  dbtTotalAdiantamento = NewControl<TDBText>(this, TabProdutos, "dbtTotalAdiantamento");
  dbtTotalAdiantamento->SetDataSource(DS_Produto);
  dbtTotalAdiantamento->DataField = "TOTAL_ADIANTAMENTO";

  Q_Produto->BeforeOpen = [this](TDataSet* d) { Q_ProdutoBeforeOpen(d); };
  Q_Produto->AfterOpen = [this](TDataSet* d) { Q_ProdutoAfterOpen(d); };
  Q_Produto->BeforeInsert = [this](TDataSet* d) { Q_ProdutoBeforeInsert(d); };
  Q_Produto->AfterInsert = [this](TDataSet* d) { Q_ProdutoAfterInsert(d); };
  Q_Produto->BeforePost = [this](TDataSet* d) { Q_ProdutoBeforePost(d); };
  Q_Produto->AfterPost = [this](TDataSet* d) { Q_ProdutoAfterPost(d); };
  Q_Produto->AfterDelete = [this](TDataSet* d) { Q_ProdutoAfterDelete(d); };
}

// ---- actions ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::b_AdicionaProdutoClick(TObject*) {
  if (!b_AdicionaProduto->Enabled() || F_OrdemVendaExportacaoDetalheProduto == nullptr) return;
  F_OrdemVendaExportacaoDetalheProduto->NovoRegistro(Q_Produto);
}

void TF_OrdemVendaExportacaoDetalhe::SpeedButton8Click(TObject*) {
  if (!SpeedButton8->Enabled() || F_OrdemVendaExportacaoDetalheProduto == nullptr) return;
  F_OrdemVendaExportacaoDetalheProduto->AlteraRegistro(Q_Produto);
}

void TF_OrdemVendaExportacaoDetalhe::b_ExcluiProdutoClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  DTVProduto->DataController().DeleteSelection();
}

void TF_OrdemVendaExportacaoDetalhe::Adiciona3Click(TObject*) {
  if (b_AdicionaProduto->Enabled()) b_AdicionaProduto->Click();
}

void TF_OrdemVendaExportacaoDetalhe::Exclui3Click(TObject*) {
  if (b_ExcluiProduto->Enabled()) b_ExcluiProduto->Click();
}

void TF_OrdemVendaExportacaoDetalhe::AjustaItensProforma() {
  TField* f = OrdemAberta() ? MainTable->FindField("ID_PROFORMA") : nullptr;
  const bool livre = f == nullptr || f->IsNull() || f->AsFloat() == 0;
  DTVProduto->OptionsView.NewItemRow = livre;
  DTVProduto->OptionsData.Inserting = livre;
  DTVProduto->OptionsData.Editing = livre;
  DTVProduto->OptionsData.Deleting = livre;
  b_ExcluiProduto->SetEnabled(livre);
  b_AdicionaProduto->SetEnabled(livre);
  // A locked item still opens, with its product and price panels locked.
  SpeedButton8->SetEnabled(true);
  if (TF_OrdemVendaExportacaoDetalheProduto* item = F_OrdemVendaExportacaoDetalheProduto) {
    HabilitaControles(item->Panel1, livre);
    HabilitaControles(item->Panel2, livre);
  }
  btnCopiar->SetEnabled(livre);
}

// ---- cell handlers ------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && DTVProduto->Controller().FocusedColumn() == DTVProdutoCODIGO_PRODUTO) PesquisaProduto();
}

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject*, int) {
  PesquisaProduto();
}

void TF_OrdemVendaExportacaoDetalhe::PesquisaProduto() {
  TField* proforma = OrdemAberta() ? MainTable->FindField("ID_PROFORMA") : nullptr;
  if (proforma != nullptr && !proforma->IsNull() && proforma->AsFloat() != 0) return;
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT codigo_produto \"Código\", descricao \"Descrição\" FROM korva_ven.produto", 1, 2, 3,
      pgWordSearch, "");
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_Produto)) Q_Produto->Edit();
  Q_Produto->FieldByName("CODIGO_PRODUTO")->SetValue(codigo);
  Q_Produto->FieldByName("DESC_PRODUTO")
      ->SetValue(BuscaValor("korva_ven.produto", "descricao", "codigo_produto", "", codigo));
}

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoCODIGO_PRODUTOPropertiesValidate(TObject*,
                                                                                Variant& DisplayValue,
                                                                                std::string&, bool&) {
  if (!EmEdicao(Q_Produto)) return;
  Q_Produto->FieldByName("CODIGO_PRODUTO")->SetValue(DisplayValue);
  Q_Produto->FieldByName("DESC_PRODUTO")
      ->SetValue(BuscaValor("korva_ven.produto", "descricao", "codigo_produto", "", DisplayValue));
}

void TF_OrdemVendaExportacaoDetalhe::ValidaValorProduto(const char* Campo, const Variant& Valor) {
  if (!EmEdicao(Q_Produto)) return;
  Q_Produto->FieldByName(Campo)->SetValue(Valor);  // text that is no number: the field's message
  CalculaTotalProdutoOrdem();
}

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoQUANTIDADEPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                            std::string&, bool&) {
  ValidaValorProduto("QUANTIDADE", DisplayValue);
}

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoVALOR_UNITARIO_FOBPropertiesValidate(TObject*,
                                                                                    Variant& DisplayValue,
                                                                                    std::string&, bool&) {
  ValidaValorProduto("VALOR_UNITARIO_FOB", DisplayValue);
}

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoVALOR_FRETEPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                             std::string&, bool&) {
  ValidaValorProduto("VALOR_FRETE", DisplayValue);
}

void TF_OrdemVendaExportacaoDetalhe::DTVProdutoVALOR_UNITARIOPropertiesValidate(TObject*,
                                                                                Variant& DisplayValue,
                                                                                std::string&, bool&) {
  ValidaValorProduto("VALOR_UNITARIO", DisplayValue);
}

// ---- public routines ----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::CalculaTotalProdutoOrdem() {
  if (!EmEdicao(Q_Produto)) return;
  TField* unitario = Q_Produto->FieldByName("VALOR_UNITARIO");
  if (Q_ParametroExportacao->Active() &&
      Q_ParametroExportacao->FieldByName("UTILIZA_VALOR_BASE_FOB")->AsInteger() == 1)
    unitario->SetAsFloat(Q_Produto->FieldByName("VALOR_UNITARIO_FOB")->AsFloat() +
                         Q_Produto->FieldByName("VALOR_FRETE")->AsFloat());
  Q_Produto->FieldByName("VALOR_TOTAL")
      ->SetAsFloat(Q_Produto->FieldByName("QUANTIDADE")->AsFloat() * unitario->AsFloat());
}

bool TF_OrdemVendaExportacaoDetalhe::ValidaQuantidadeProduzida() {
  if (Q_Produto->State() != dsEdit) return true;
  TField* quantidade = Q_Produto->FieldByName("QUANTIDADE");
  const Variant anterior = quantidade->OldValue();
  if (!anterior.IsNullOrEmpty() && !quantidade->IsNull() && anterior.AsFloat() == quantidade->AsFloat())
    return true;
  if (anterior.IsNullOrEmpty() && quantidade->IsNull()) return true;
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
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
  const bool porUnidade = Q_Produto->FieldByName("TIPO_UNIDADE")->AsString() == "U";
  const double produzido =
      porUnidade ? q->FieldByName("QUANTIDADE")->AsFloat() : q->FieldByName("PESO")->AsFloat();
  if (porUnidade ? nova >= produzido : produzido <= nova) return true;
  MessageDlg("Operação não Permitida! A Quantidade da Ordem de Venda não pode ser menor que a produzida(" +
                 FloatToStr(produzido) + ")",
             mtWarning, {mbOK}, 0);
  Q_Produto->Cancel();
  return false;
}

// ---- the items dataset --------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoBeforeOpen(TDataSet*) {
  Q_LookupProduto->Close();
  Q_LookupProduto->Open();
}

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoAfterOpen(TDataSet*) {
  auto formato = [this](const char* campo, const char* f) {
    if (TField* c = Q_Produto->FindField(campo)) c->SetDisplayFormat(f);
  };
  for (const char* c : {"VALOR_FRETE", "VALOR_UNITARIO_FOB", "VALOR_UNITARIO", "VALOR_TOTAL"})
    formato(c, ",0.00000");
  for (const char* c : {"TARA", "PESO_PADRAO"}) formato(c, ",0.000");
  formato("TOTAL_ADIANTAMENTO", ",0.00");
}

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoBeforeInsert(TDataSet*) {
  // The order must exist before an item refers to it; one only being edited is not saved.
  // Showing the tab posts a new order into the list's cache, still unwritten: it counts as
  // being inserted.
  if (MainTable == nullptr || (MainTable->State() != dsInsert && MainTable->UpdateStatus() != usInserted))
    return;
  Grava();
  MainTable->Edit();
}

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoAfterInsert(TDataSet*) {
  Q_Produto->FieldByName("ID_ORDEM_VENDA_ITEM")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_ordem_venda_item"));
  Q_Produto->FieldByName("ID_ORDEM_VENDA")->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_Produto->FieldByName("TIPO_UNIDADE")->SetAsString("P");
  Q_Produto->FieldByName("DESCRICAO_TIPO_UNIDADE")->SetAsString("Peso");
  for (const char* c : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_UNITARIO_FOB", "VALOR_FRETE", "RESUMIDO"})
    Q_Produto->FieldByName(c)->SetAsFloat(0);
}

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoBeforePost(TDataSet*) {
  Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")
      ->SetValue(BuscaValor("korva_ven.produto", "sequencial_produto", "codigo_produto", "",
                            Q_Produto->FieldByName("CODIGO_PRODUTO")->Value()));
  Q_Produto->FieldByName("VALOR_TOTAL")
      ->SetAsFloat(Q_Produto->FieldByName("QUANTIDADE")->AsFloat() *
                   Q_Produto->FieldByName("VALOR_UNITARIO")->AsFloat());

  TField* imagem = Q_Produto->FieldByName("ID_IMAGEM_ETIQUETA");
  if (!imagem->IsNull() && BuscaValor("korva_ven.imagem_etiqueta", "id_imagem_etiqueta", "id_imagem_etiqueta",
                                      "tipo = 'PR'", imagem->Value())
                               .IsNull()) {
    MessageDlg("Imagem não cadastrada ou não é do tipo produtos!", mtInformation, {mbOK}, 0);
    Abort();
  }

  TField* ficha = Q_Produto->FieldByName("ID_FICHA_TECNICA");
  const std::string codigoFicha = Trim(Q_Produto->FieldByName("CODIGO_FICHA_TECNICA")->AsString());
  if (codigoFicha.empty()) {
    ficha->Clear();
  } else {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(
        "SELECT ID_FICHA_TECNICA, TIPO FROM KORVA_PCP.FICHA_TECNICA\n"
        " WHERE CODIGO_FICHA_TECNICA = :codigo_ficha_tecnica");
    q->ParamByName("codigo_ficha_tecnica")->SetAsString(codigoFicha);
    q->Open();
    if (q->IsEmpty()) {
      MessageDlg("Ficha técnica inexistente !", mtError, {mbOK}, 0);
      Abort();
    }
    if (q->FieldByName("TIPO")->AsString() != "P") {
      MessageDlg("A ficha técnica deve ser do tipo 'Produto Acabado' !", mtError, {mbOK}, 0);
      Abort();
    }
    ficha->SetValue(q->FieldByName("ID_FICHA_TECNICA")->Value());
  }

  if (!ValidaQuantidadeProduzida()) Abort();
}

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoAfterPost(TDataSet*) {
  // Written at once, in whatever transaction is open (none of its own).
  Q_Produto->CommitUpdates();
  // The artwork of a template copied by the item window belongs to this item only: stored
  // once, then forgotten, so that no later post stores it into another item.
  TF_OrdemVendaExportacaoDetalheProduto* item = F_OrdemVendaExportacaoDetalheProduto;
  if (item == nullptr || !item->gravaArquivoEtiqueta) return;
  item->gravaArquivoEtiqueta = false;
  GravaArquivoEtiqueta(item->qryTemplateExp->FieldByName("ARQUIVO_ETIQUETA")->AsString());
}

void TF_OrdemVendaExportacaoDetalhe::Q_ProdutoAfterDelete(TDataSet*) {
  Q_Produto->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalhe::GravaArquivoEtiqueta(const std::string& Arquivo) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->Add("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM ");
  q->SQL()->Add("SET ARQUIVO_ETIQUETA = :ARQUIVO");
  q->SQL()->Add("WHERE ID_ORDEM_VENDA_ITEM = :ID_ORDEM_VENDA_ITEM");
  q->ParamByName("ARQUIVO")->SetAsBlob(Arquivo);
  q->ParamByName("ID_ORDEM_VENDA_ITEM")->SetValue(Q_Produto->FieldByName("ID_ORDEM_VENDA_ITEM")->Value());
  q->ExecSQL();
}
