/*
 * Copies chosen items of another sales order into the order open in the detail window. The source
 * order is typed or looked up with F3, ListaItens loads its items with a mark column, and the
 * check box or the three selection buttons change that column in the query's cache. B_NovoClick
 * then saves a destination order that is still new, registers the marked item ids under group 1
 * and runs the database procedure. The destination is MainTable of F_OrdemVendaExportacaoDetalhe,
 * so that window must be open for both the lookup and the copy.
 */
#include "export_orders/U_OrdemVendaExportacaoCopia.h"

#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

#include <string>

TF_OrdemVendaExportacaoCopia* F_OrdemVendaExportacaoCopia = nullptr;

namespace {

using controles::Botao;

constexpr uint16_t kF3 = 114;

// SELECIONADO is a constant of the select, not a table column: each time the query opens, every
// item starts as '0', unmarked.
const char* const kItens =
    "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, I.ID_ORDEM_VENDA, I.ID_ORDEM_VENDA_ITEM, '0' SELECIONADO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P\n"
    " WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "   AND I.ID_ORDEM_VENDA = :id_ordem_venda\n"
    " ORDER BY I.ID_ORDEM_VENDA_ITEM";

TcxGridDBColumn* Coluna(TcxGridDBTableView* view, const std::string& nome, const std::string& campo,
                        const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

// True while a row has changes that are not posted yet, whether it is being edited or inserted.
bool EmEdicao(const TDataSet* ds) {
  return ds->State() == dsEdit || ds->State() == dsInsert;
}

// A numeric field's value as the whole number written into a lookup's text.
std::string Inteiro(TField* f) {
  return std::to_string(static_cast<long long>(f->AsFloat()));
}

}  // namespace

TF_OrdemVendaExportacaoCopia::TF_OrdemVendaExportacaoCopia(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoCopia");
  SetCaption("Copiar Itens");
  B_Novo->SetCaption("&Copiar");
  B_Novo->Hint = "Copiar itens";
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->SetVisible(false);
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };

  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  Label1 = NewControl<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Ordem Venda Origem");
  edtOrdemVenda = NewControl<TNumEdit>(this, Panel1, "edtOrdemVenda");
  edtOrdemVenda->Decimals = 0;
  edtOrdemVenda->AllowNegative = false;
  edtOrdemVenda->SetValue(0);
  edtOrdemVenda->TabStop = true;
  edtOrdemVenda->OnExit = [this](TObject* s) { edtOrdemVendaExit(s); };
  edtOrdemVenda->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    edtOrdemVendaKeyDown(s, k, sh);
  };
  btnOrdem_Venda = Botao(this, Panel1, "btnOrdem_Venda", "Pesquisar ordem de venda",
                         [this](TObject* s) { btnOrdem_VendaClick(s); });
  txtOrdemVenda = NewControl<TLabel>(this, Panel1, "txtOrdemVenda");
  txtOrdemVenda->SetCaption("");
  b_SelecionarTodosEtqOV = Botao(this, Panel1, "b_SelecionarTodosEtqOV", "Selecionar todos",
                                 [this](TObject* s) { b_SelecionarTodosEtqOVClick(s); });
  b_DesmarcarTodosEtqOv = Botao(this, Panel1, "b_DesmarcarTodosEtqOv", "Desmarcar todos",
                                [this](TObject* s) { b_DesmarcarTodosEtqOvClick(s); });
  b_InverterSelecaoEtqOV = Botao(this, Panel1, "b_InverterSelecaoEtqOV", "Inverter seleção",
                                 [this](TObject* s) { b_InverterSelecaoEtqOVClick(s); });

  // The marks live only in the cache: the update object has no statements.
  qryOrdemVendas = new TQuery(this);
  qryOrdemVendas->SetName("qryOrdemVendas");
  qryOrdemVendas->SetDatabaseName("Data_Base");
  qryOrdemVendas->SQL()->SetText(kItens);
  updOrdemVendas = new TUpdateSQL(this);
  updOrdemVendas->SetName("updOrdemVendas");
  // Cached updates let Edit and Post work on this join of two tables, as the posted marks stay in
  // memory.
  qryOrdemVendas->SetCachedUpdates(true);
  qryOrdemVendas->SetUpdateObject(updOrdemVendas);
  dsOrdemVendas = new TDataSource(this);
  dsOrdemVendas->SetName("dsOrdemVendas");
  dsOrdemVendas->SetDataSet(qryOrdemVendas);

  cxGrid1 = NewControl<TcxGrid>(this, this, "cxGrid1");
  cxGrid1->Align = alClient;
  DbtvProducao = new TcxGridDBTableView(this);
  DbtvProducao->SetName("DbtvProducao");
  DbtvProducao->DataController().SetDataSource(dsOrdemVendas);
  cxGrid1->Levels(0)->SetGridView(DbtvProducao);
  DbtvProducao->OptionsView.ColumnAutoWidth = true;
  DbtvProducao->OptionsData.Inserting = false;
  DbtvProducao->OptionsData.Deleting = false;
  DbtvProducaoCODIGO_PRODUTO =
      Coluna(DbtvProducao, "DbtvProducaoCODIGO_PRODUTO", "CODIGO_PRODUTO", "Produto");
  DbtvProducaoDESCRICAO = Coluna(DbtvProducao, "DbtvProducaoDESCRICAO", "DESCRICAO", "Descrição");
  // Only the mark may be changed in the grid; product code and description are for reading.
  for (TcxGridDBColumn* c : {DbtvProducaoCODIGO_PRODUTO, DbtvProducaoDESCRICAO}) c->Options.Editing = false;
  DbtvProducaoSELECIONADO = Coluna(DbtvProducao, "DbtvProducaoSELECIONADO", "SELECIONADO", "Copiar");
  auto* marca = DbtvProducaoSELECIONADO->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  // These texts must match the '0' of kItens, the values written by the selection buttons and the
  // "1" that B_NovoClick looks for. If one changes, all must.
  marca->ValueChecked = Variant("1");
  marca->ValueUnchecked = Variant("0");
  DbtvProducaoID_ORDEM_VENDA_ITEM =
      Coluna(DbtvProducao, "DbtvProducaoID_ORDEM_VENDA_ITEM", "ID_ORDEM_VENDA_ITEM", "ID_ORDEM_VENDA_ITEM");
  DbtvProducaoID_ORDEM_VENDA_ITEM->SetVisible(false);
  SetActiveControl(edtOrdemVenda);
}

// The destination is looked up at each use and not stored, since the detail window may have been
// closed meanwhile. The exception stops the caller before it reads a field through a null pointer.
TQuery* TF_OrdemVendaExportacaoCopia::Destino() const {
  if (F_OrdemVendaExportacaoDetalhe == nullptr || F_OrdemVendaExportacaoDetalhe->MainTable == nullptr)
    throw Exception("A ordem de venda de destino não está aberta.");
  return F_OrdemVendaExportacaoDetalhe->MainTable;
}

// The query must be closed to take a new parameter and read again. Reopening also drops the marks,
// even for the same order.
void TF_OrdemVendaExportacaoCopia::ListaItens(double IdOrdemVenda) {
  qryOrdemVendas->Close();
  qryOrdemVendas->ParamByName("id_ordem_venda")->SetValue(Variant(IdOrdemVenda));
  qryOrdemVendas->Open();
}

// Returns to the starting state, where order number 0 means that no source is chosen. Listing the
// items of 0 also replaces the former order's items and marks.
void TF_OrdemVendaExportacaoCopia::Limpa() {
  edtOrdemVenda->SetValue(0);
  txtOrdemVenda->SetCaption("");
  ListaItens(0);
}

void TF_OrdemVendaExportacaoCopia::edtOrdemVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // F3 does what the search button does, and only while that button is enabled.
  if (Key == kF3 && btnOrdem_Venda->Enabled()) btnOrdem_VendaClick(Sender);
}

void TF_OrdemVendaExportacaoCopia::btnOrdem_VendaClick(TObject*) {
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
  // The company and order ids go into the lookup's text as whole numbers: 3.0 becomes "3", where
  // std::to_string on the double itself would give "3.000000". The filter offers orders of the
  // same company and leaves out the destination, so an order is not offered as its own source.
  TQuery* destino = Destino();
  // Both keys are numbers read from the destination row's numeric fields.
  const Variant v = F_PesquisaGlobal5->Open(
      "select o.id_ordem_venda \"Código\", o.descricao \"Descrição\"\n"
      "  from korva_ven.ordem_venda o\n"
      " where o.codigo_empresa = " +
          Inteiro(destino->FieldByName("CODIGO_EMPRESA")) +
          "\n"
          "   and o.id_ordem_venda <> " +
          Inteiro(destino->FieldByName("ID_ORDEM_VENDA")) + "\n order by o.id_ordem_venda desc",
      1, 2, 3, pgWordSearch, "");
  // Null means that nothing was chosen; the number, description and items on screen stay as they
  // were.
  if (v.IsNull()) return;
  edtOrdemVenda->SetValue(v.AsFloat());
  // Called directly because setting the value from code does not leave the field, and the
  // description and items must follow the new number at once.
  edtOrdemVendaExit(edtOrdemVenda);
}

// Shows the description and lists the items for the number now in the field. An unknown number
// gives an empty description, which tells the user that no such order was found.
void TF_OrdemVendaExportacaoCopia::edtOrdemVendaExit(TObject*) {
  const double origem = edtOrdemVenda->Value();
  const Variant descricao =
      BuscaValor("korva_ven.ordem_venda", "descricao", "id_ordem_venda", "", Variant(origem));
  txtOrdemVenda->SetCaption(descricao.IsNull() ? "" : descricao.AsString());
  ListaItens(origem);
}

// Runs Regra over every listed item, giving it the present mark and storing the mark it returns.
// The three selection buttons differ only in the rule they pass. Without an open, filled query
// there is nothing to mark and it returns at once.
void TF_OrdemVendaExportacaoCopia::Marca(const std::function<std::string(const std::string&)>& Regra) {
  if (!qryOrdemVendas->Active() || qryOrdemVendas->IsEmpty()) return;
  TBookmark atual = qryOrdemVendas->GetBookmark();
  // Keeps the grid from redrawing and scrolling at each row while the loop walks the whole query.
  qryOrdemVendas->DisableControls();
  try {
    for (qryOrdemVendas->First(); !qryOrdemVendas->Eof(); qryOrdemVendas->Next()) {
      TField* f = qryOrdemVendas->FieldByName("SELECIONADO");
      qryOrdemVendas->Edit();
      f->SetAsString(Regra(f->AsString()));
      qryOrdemVendas->Post();
    }
  } catch (...) {
    // The controls must be enabled on this path too, or the grid would stay frozen after an error;
    // the error then goes on to the caller.
    qryOrdemVendas->EnableControls();
    throw;
  }
  qryOrdemVendas->EnableControls();
  // The loop ends on the last row, so the bookmark brings the user back to the row that was
  // current before.
  if (qryOrdemVendas->BookmarkValid(atual)) qryOrdemVendas->GotoBookmark(atual);
}

void TF_OrdemVendaExportacaoCopia::b_SelecionarTodosEtqOVClick(TObject*) {
  Marca([](const std::string&) { return std::string("1"); });
}

void TF_OrdemVendaExportacaoCopia::b_DesmarcarTodosEtqOvClick(TObject*) {
  Marca([](const std::string&) { return std::string("0"); });
}

void TF_OrdemVendaExportacaoCopia::b_InverterSelecaoEtqOVClick(TObject*) {
  // Marks of 1, 0, 1 become 0, 1, 0; anything other than "1" counts as unmarked and becomes "1".
  Marca([](const std::string& v) { return std::string(v == "1" ? "0" : "1"); });
}

void TF_OrdemVendaExportacaoCopia::B_NovoClick(TObject*) {
  // Group 1 is emptied first, so that ids registered by an earlier attempt are not copied along
  // with the present marks.
  LimpaClausulaIn(1);
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
  TQuery* destino = Destino();
  // The order the items go into must exist first: a new order, being inserted or posted
  // into the cache by the items tab, is saved the way the detail window's own save does,
  // so that the later save does not insert it again.
  if (destino->State() == dsInsert || destino->UpdateStatus() == usInserted)
    F_OrdemVendaExportacaoDetalhe->GravaOrdemEmEdicao();
  int marcados = 0;
  if (qryOrdemVendas->Active()) {
    // The last check box the user changed may still be in a row under edit; posting puts that mark
    // into the cache before the loop moves away.
    if (EmEdicao(qryOrdemVendas)) qryOrdemVendas->Post();
    TBookmark atual = qryOrdemVendas->GetBookmark();
    for (qryOrdemVendas->First(); !qryOrdemVendas->Eof(); qryOrdemVendas->Next()) {
      // For marks 1, 0, 1 the first and third ids are registered and marcados ends at 2.
      if (qryOrdemVendas->FieldByName("SELECIONADO")->AsString() != "1") continue;
      InsereClausulaIn(1, qryOrdemVendas->FieldByName("ID_ORDEM_VENDA_ITEM")->Value());
      ++marcados;
    }
    if (qryOrdemVendas->BookmarkValid(atual)) qryOrdemVendas->GotoBookmark(atual);
  }
  // A query that is not open also ends here, since marcados is then still 0. Abort raises outside
  // the try below, so the database block is not run and no second message appears.
  if (marcados == 0) {
    MessageDlg("ATENÇÃO: É necessário selecionar ao menos um item para copiar. Por favor verifique.",
               mtInformation, {mbOK}, 0);
    Abort();
  }
  try {
    // The unique_ptr frees the query on success and on error alike.
    auto bloco = std::make_unique<TQuery>(nullptr);
    bloco->SetDatabaseName("Data_Base");
    bloco->SQL()->SetText(
        "BEGIN\n"
        "  korva_ven.pkg_ordem_venda.copiar_itens_ordem_venda(:p_id_ordem_venda_destino);\n"
        "END;");
    // Only the destination id is a parameter. The items are not named in the block, so the
    // registration under group 1 has to come before this call.
    bloco->ParamByName("p_id_ordem_venda_destino")->SetValue(destino->FieldByName("ID_ORDEM_VENDA")->Value());
    bloco->ExecSQL();
    // Clears the window only after the block has run without error. When ExecSQL fails, the source
    // order and its marks remain, and the user can try again.
    Limpa();
    MessageDlg("Produto(s) copiado(s) com sucesso!", mtInformation, {mbOK}, 0);
  } catch (const Exception& e) {
    MessageDlg("ATENÇÃO: Não foi possível copiar os produtos! Ocorreu o seguinte erro: " + e.Message, mtError,
               {mbOK}, 0);
  }
}

void TF_OrdemVendaExportacaoCopia::B_SairClick(TObject* Sender) {
  TF_DetailGrid5::B_SairClick(Sender);
  // Clearing after the base handler means that the next use of this same window starts without the
  // former source order or its marks.
  Limpa();
}
