/*
 * Edits the shipping criteria, a date range with a quantity, of the container window's current
 * item and copies them to other products of the same container. Showing the window reads the
 * criteria by the item's key; scrolling, posting or deleting then reloads the product list, whose
 * ALTERAR tick says whether a product holds a criterion with the same dates and quantity. Changing
 * a tick inserts or deletes that copy directly in the database, while the item's own criteria go
 * through the cached query. Keys and the quantity limit come from the container window, so it must
 * exist with an item current.
 */
#include "export_orders/container/U_OrdemVendaExportacaoCriterioExpedicaoContainer.h"

#include <memory>

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

// Set by the constructor and cleared by the destructor, so it is null while no such window exists.
TF_OrdemVendaExportacaoCriterioExpedicaoContainer* F_OrdemVendaExportacaoCriterioExpedicaoContainer = nullptr;

namespace {

using Janela = TF_OrdemVendaExportacaoCriterioExpedicaoContainer;
using W = Janela;
using namespace leiaute;

// A null matches nothing, not even another null, so a product or item without a company is not
// taken for a match.
bool MesmoValor(TField* a, TField* b) {
  return !a->IsNull() && !b->IsNull() && a->AsFloat() == b->AsFloat();
}

// ---- layout -----------------------------------------------------------------------------------

// Each item of the container carries its own key in the product list, so that a copy
// belongs to the item it was made for. The product list has no statements: it is never
// written.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_CriterioExpedicao>, "Q_CriterioExpedicao",
     "SELECT /*PROG# 7537*/ C.*\n"
     "  FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C\n"
     " WHERE C.ID_CONTAINER_PRODUTO = :ID_CONTAINER_PRODUTO\n"
     " ORDER BY C.ID_CRITERIO_EXP_CONTAINER",
     "Data_Base", kCache, em<&W::DS_CriterioExpedicao>, "DS_CriterioExpedicao", "Upd_CriterioExpedicao",
     em<&W::Upd_CriterioExpedicao>},
    {em<&W::Q_Produtos>, "Q_Produtos",
     "SELECT /*PROG# 7537*/ CP.ID_CONTAINER_PRODUTO, CP.ID_CONTAINER, CP.CODIGO_EMPRESA,\n"
     "       CP.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
     "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C\n"
     "                          WHERE C.ID_CONTAINER = CP.ID_CONTAINER\n"
     "                            AND C.CODIGO_EMPRESA = CP.CODIGO_EMPRESA\n"
     "                            AND C.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO\n"
     "                            AND C.DATA_INICIAL = :data_inicial\n"
     "                            AND C.DATA_FINAL = :data_final\n"
     "                            AND C.QUANTIDADE = :quantidade)\n"
     "            THEN 1 ELSE 0 END ALTERAR\n"
     "  FROM KORVA_VEN.CONTAINER_PRODUTO CP,\n"
     "       KORVA_VEN.PRODUTO P\n"
     " WHERE P.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO\n"
     "   AND CP.ID_CONTAINER = :id_container\n"
     " ORDER BY CP.ID_CONTAINER, CP.CODIGO_EMPRESA, P.DESCRICAO",
     "Data_Base", kCache, em<&W::DS_Produtos>, "DS_Produtos", "Upd_Produtos", em<&W::Upd_Produtos>},
};

// The three flags belong to the container window's current item row (the build's source).
const Controle<W> kControles[] = {
    {so<TPanel>, "Panel1", "", "", "", "", kTopo},
    {em<&W::DBCheckBox1>, "DBCheckBox1", "Panel1", "Permite Carregar Produção Dia", "PERMITE_CARREGAR_PRODUCAO_DIA"},
    {em<&W::DBCheckBox2>, "DBCheckBox2", "Panel1", "Desativar Validação do Contrato de Produção",
     "DESATIVAR_CONTRATO"},
    {em<&W::DBCheckBox3>, "DBCheckBox3", "Panel1", "Desativar Tolerância", "DESATIVAR_TOLERANCIA_EXPEDICAO"},
    {so<TPanel>, "Panel2", "", "", "", "", kCliente},
    {em<&W::b_adiciona>, "b_adiciona", "Panel2", "", "", "Inclui Item"},
    {em<&W::b_exclui>, "b_exclui", "Panel2", "", "", "Exclui Item"},
    {em<&W::cxGrid1>, "cxGrid1", "Panel2", "", "", "", kCliente},
    {em<&W::GroupBox1>, "GroupBox1", "", "Produtos do Container", "", "", kBase},
    {em<&W::cxGrid2>, "cxGrid2", "GroupBox1", "", "", "", kCliente},
};

// The inherited menu carries these two with nothing bound.
const Item<W> kItens[] = {
    {em<&W::Adiciona1>, "Adiciona1", "PopupMenu3", "&Adiciona", "Ins"},
    {em<&W::Exclui1>, "Exclui1", "PopupMenu3", "&Exclui", "Ctrl+Del"},
};

const Visao<W> kVisoes[] = {
    {.membro = em<&W::cxGrid1DBTableView1>,
     .nome = "cxGrid1DBTableView1",
     .grade = "cxGrid1",
     .fonte = "DS_CriterioExpedicao",
     .marcas = kSemIncluir | kSemExcluir | kSemAgrupar,
     .chave = "ID_CRITERIO_EXP_CONTAINER"},
    {em<&W::cxGrid2DBTableView1>, "cxGrid2DBTableView1", "cxGrid2", "DS_Produtos",
     kSemIncluir | kSemExcluir | kSemAgrupar},
};

// ALTERAR is the only editable column of the product grid; the others just identify the product.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "DATA_INICIAL", "Data Inicial", 0, kColunaNormal, kDataCx},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "DATA_FINAL", "Data Final", 0, kColunaNormal, kDataCx},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "QUANTIDADE", "Quantidade"},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "CODIGO_EMPRESA", "Empresa", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "CODIGO_PRODUTO", "Produto", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "DESCRICAO", "Descrição", 0, kSemEdicao},
    {em<&W::cxGrid2DBTableView1ALTERAR>, "cxGrid2DBTableView1", "ALTERAR", "Alterar", 0, kImediato, kCaixaCx},
};

// Rows with an empty name bind events of the window itself. The order of work depends on these
// bindings: keys are filled after insert, checks run before post, and the write follows post or
// delete.
const Evento<W> kEventos[] = {
    {"Q_CriterioExpedicao", ao<&TDataSet::AfterInsert, &W::Q_CriterioExpedicaoAfterInsert>},
    {"Q_CriterioExpedicao", ao<&TDataSet::BeforePost, &W::Q_CriterioExpedicaoBeforePost>},
    {"Q_CriterioExpedicao", ao<&TDataSet::AfterPost, &W::Q_CriterioExpedicaoAfterPost>},
    {"Q_CriterioExpedicao", ao<&TDataSet::AfterDelete, &W::Q_CriterioExpedicaoAfterDelete>},
    {"Q_CriterioExpedicao", ao<&TDataSet::AfterScroll, &W::Q_CriterioExpedicaoAfterScroll>},
    {"b_adiciona", Clique<&W::b_adicionaClick>},
    {"b_exclui", Clique<&W::b_excluiClick>},
    {"cxGrid2DBTableView1ALTERAR",
     ao<&TcxCustomEditProperties::OnChange, &W::cxGrid2DBTableView1ALTERARPropertiesChange>},
    {"cxGrid2DBTableView1",
     ao<&TcxCustomGridTableView::OnFocusedRecordChanged, &W::cxGrid2DBTableView1FocusedRecordChanged>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
};

}  // namespace

// The global is set before Monta. The container window is optional here, giving a null source for
// the flags, but Item() needs it as soon as the window is shown.
Janela::TF_OrdemVendaExportacaoCriterioExpedicaoContainer(TComponent* AOwner) : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaExportacaoCriterioExpedicaoContainer");
  SetCaption("Critério Expedição Container");
  F_OrdemVendaExportacaoCriterioExpedicaoContainer = this;
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .itens = kItens,
               .visoes = kVisoes,
               .colunas = kColunas,
               .eventos = kEventos,
               .fonte = F_OrdemVendaExportacaoDetalheContainer != nullptr
                            ? F_OrdemVendaExportacaoDetalheContainer->DS_ContainerProduto
                            : nullptr,
               .fonte_posterior = true});
  // Runs after Monta, which creates the update components that receive the statements.
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::CriterioExpedicao());
  for (TcxGrid* g : {cxGrid1, cxGrid2}) g->Levels(0)->SetName(g->Name() + "Level1");
}

// The global is cleared only if it still points here, so a window created later keeps its own
// registration.
Janela::~TF_OrdemVendaExportacaoCriterioExpedicaoContainer() {
  if (F_OrdemVendaExportacaoCriterioExpedicaoContainer == this)
    F_OrdemVendaExportacaoCriterioExpedicaoContainer = nullptr;
}

// The row belongs to the container window and is read live, not copied: moving that window's
// cursor changes what this one works on. There is no null check, so the container window must be
// open.
TQuery* Janela::Item() const {
  return F_OrdemVendaExportacaoDetalheContainer->Q_ContainerProduto;
}

// ---- show and the product list ----------------------------------------------------------------

void Janela::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Closed first, so that the reopened query reads with the new item's key.
  Q_CriterioExpedicao->Close();
  Q_CriterioExpedicao->ParamByName("ID_CONTAINER_PRODUTO")
      ->SetValue(Item()->FieldByName("ID_CONTAINER_PRODUTO")->Value());
  Q_CriterioExpedicao->Open();
  // Also settles the case of an item without criteria, where the product list must be closed.
  AtualizaProdutos();
}

// Reloads the product list for the current criterion. Without one, or while a new one is being
// typed, there are no stored dates and quantity to compare with, so the list stays closed.
void Janela::AtualizaProdutos() {
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty() ||
      Q_CriterioExpedicao->State() == dsInsert) {
    Q_Produtos->Close();
    return;
  }
  Q_Produtos->Close();
  // The type is set explicitly so that the dates are bound as date-times; the query compares them
  // by equality.
  for (const char* c : {"data_inicial", "data_final"}) {
    TField* f = Q_CriterioExpedicao->FieldByName(c);
    TParam* p = Q_Produtos->ParamByName(c);
    p->SetDataType(ftDateTime);
    p->SetValue(f->Value());
  }
  // With a current criterion of 1 to 10 March and quantity 5, a product holding that same row gets
  // ALTERAR 1; one holding the same dates with quantity 6 gets 0.
  Q_Produtos->ParamByName("quantidade")->SetValue(Q_CriterioExpedicao->FieldByName("QUANTIDADE")->Value());
  Q_Produtos->ParamByName("id_container")->SetValue(Item()->FieldByName("ID_CONTAINER")->Value());
  Q_Produtos->Open();
  // Reopening changes the focused product, so the lock has to be worked out again.
  TravaProprioItem();
}

void Janela::Q_CriterioExpedicaoAfterScroll(TDataSet*) {
  AtualizaProdutos();
}

// Makes the tick read-only on the product row that matches the item in product code and company.
// Unticking there would delete the criterion being shown, since the delete goes by the same keys
// and values.
void Janela::TravaProprioItem() {
  bool proprio = false;
  if (Q_Produtos->Active() && !Q_Produtos->IsEmpty()) {
    TQuery* item = Item();
    proprio = Q_Produtos->FieldByName("CODIGO_PRODUTO")->AsString() ==
                  item->FieldByName("CODIGO_PRODUTO")->AsString() &&
              MesmoValor(Q_Produtos->FieldByName("CODIGO_EMPRESA"), item->FieldByName("CODIGO_EMPRESA"));
  }
  // ReadOnly belongs to the whole column, not to a row, so it holds only for the product focused
  // now. With the list closed or empty it is reset to false.
  cxGrid2DBTableView1ALTERAR->Properties()->ReadOnly = proprio;
}

void Janela::cxGrid2DBTableView1FocusedRecordChanged(TcxCustomGridTableView*, TcxCustomGridRecord*,
                                                     TcxCustomGridRecord*, bool) {
  // Without this call the lock of the previously focused product would carry over to the new one.
  TravaProprioItem();
}

// ---- criteria ---------------------------------------------------------------------------------

void Janela::b_adicionaClick(TObject*) {
  // The keys and the user are filled by the AfterInsert handler, not here.
  Q_CriterioExpedicao->Insert();
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
}

void Janela::b_excluiClick(TObject*) {
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  // This removes the row from the cached query; the AfterDelete handler sends the deletion to the
  // database.
  Q_CriterioExpedicao->Delete();
}

// The key is drawn at insert rather than at post, because the sum check in BeforePost needs it to
// leave this row out. A cancelled insert therefore leaves a gap in the sequence.
void Janela::Q_CriterioExpedicaoAfterInsert(TDataSet* DataSet) {
  TQuery* item = Item();
  DataSet->FieldByName("ID_CRITERIO_EXP_CONTAINER")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CRITERIO_EXP_CONTAINER"));
  // The first key ties the criterion to this item's query; the other three are what the product
  // list compares to find its ticks.
  for (const char* c : {"ID_CONTAINER_PRODUTO", "ID_CONTAINER", "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO"})
    DataSet->FieldByName(c)->SetValue(item->FieldByName(c)->Value());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
}

// Refuses a post in three steps: missing data, reversed dates, then a total above the item's
// quantity. Abort leaves the row in editing, so the user can correct it.
void Janela::Q_CriterioExpedicaoBeforePost(TDataSet* DataSet) {
  TField* inicio = DataSet->FieldByName("DATA_INICIAL");
  TField* fim = DataSet->FieldByName("DATA_FINAL");
  const double quantidade = DataSet->FieldByName("QUANTIDADE")->AsFloat();
  // A null quantity reads as 0, so this one test refuses empty, zero and negative quantities.
  if (inicio->IsNull() || fim->IsNull() || !(quantidade > 0)) {
    Application->MessageBox("Informe todos os dados para poder gravar o registro !", ".:: Advertência ::.",
                            MB_OK | MB_ICONWARNING);
    Abort();
  }
  // Equal dates pass; only an end before the start is refused.
  if (inicio->AsDateTime() > fim->AsDateTime()) {
    MessageDlg("A Data Final deverá ser maior que a Data Inicial! ", mtError, {mbOK}, 0);
    Abort();
  }
  // The sum comes from the database, which works because posts and deletes here are written at
  // once. The row being posted is left out, as its stored quantity may be outdated, and its new
  // one is added below. For an item of 10 with other criteria adding up to 6, changing this one
  // from 3 to 4 gives 10 and passes; 5 gives 11 and is refused.
  auto soma = ConsultaAvulsa(
      " SELECT /*PROG# 7537*/ SUM(C.QUANTIDADE) QUANTIDADE       \n"
      "   FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C\n"
      "  WHERE C.ID_CONTAINER_PRODUTO = :ID_CONTAINER_PRODUTO\n"
      "    AND C.ID_CRITERIO_EXP_CONTAINER <> :ID_CRITERIO_EXP_CONTAINER");
  soma->ParamByName("ID_CONTAINER_PRODUTO")->SetValue(DataSet->FieldByName("ID_CONTAINER_PRODUTO")->Value());
  soma->ParamByName("ID_CRITERIO_EXP_CONTAINER")
      ->SetValue(DataSet->FieldByName("ID_CRITERIO_EXP_CONTAINER")->Value());
  soma->Open();
  // With no other criteria SUM yields a null, read as 0, so the total is just this row's quantity.
  const double total = soma->FieldByName("QUANTIDADE")->AsFloat() + quantidade;
  TField* doItem = Item()->FieldByName("QUANTIDADE");
  // Quantities carry three decimals: a sum of binary fractions a hair above the item's
  // quantity is that quantity.
  if (total - doItem->AsFloat() <= 1e-7) return;
  Application->MessageBox("A Soma das Quantidades informada nos critérios(" + FloatToStr(total) +
                              ") ultrapassou a quantidade do item do container(" + doItem->AsString() + ")!",
                          ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  Abort();
}

void Janela::Q_CriterioExpedicaoAfterPost(TDataSet*) {
  // Must come before the reload: the product list's ticks and the next sum check read the
  // database, not the cache.
  Q_CriterioExpedicao->CommitUpdates();
  AtualizaProdutos();
}

void Janela::Q_CriterioExpedicaoAfterDelete(TDataSet*) {
  // Written before the reload for the same reason as after a post. The list then follows the
  // criterion that is now current, or closes when the last one is gone.
  Q_CriterioExpedicao->CommitUpdates();
  AtualizaProdutos();
}

// ---- copies to the other products -------------------------------------------------------------

void Janela::cxGrid2DBTableView1ALTERARPropertiesChange(TObject*) {
  // The tick is posted at once; the list has no statements, so nothing of it is written.
  if (EmEdicao(Q_Produtos)) Q_Produtos->Post();
  // Second guard beside the read-only column: the item's own product is never copied to or deleted
  // from here.
  TQuery* item = Item();
  if (MesmoValor(Q_Produtos->FieldByName("SEQUENCIAL_PRODUTO"), item->FieldByName("SEQUENCIAL_PRODUTO")) &&
      MesmoValor(Q_Produtos->FieldByName("CODIGO_EMPRESA"), item->FieldByName("CODIGO_EMPRESA")))
    return;
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
  // Read after the post above, so it holds the new state of the tick: 1 inserts a copy, anything
  // else deletes it.
  const bool copia = Q_Produtos->FieldByName("ALTERAR")->AsInteger() == 1;
  // A copy keeps no link to its source, so the delete finds it by keys, dates and quantity. It
  // takes each row of that product with these values, including one entered directly for it.
  auto q = ConsultaAvulsa(
      copia ? "INSERT /*PROG# 7537*/ INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (\n"
              "  ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA,\n"
              "  SEQUENCIAL_PRODUTO, DATA_INICIAL, DATA_FINAL, QUANTIDADE\n"
              ") VALUES (\n"
              "  KORVA_VEN.SQ_CRITERIO_EXP_CONTAINER.NEXTVAL, :ID_CONTAINER_PRODUTO, :ID_CONTAINER,\n"
              "  :CODIGO_EMPRESA, :SEQUENCIAL_PRODUTO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE\n"
              ")"
            : "DELETE /*PROG# 7537*/ FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER\n"
              " WHERE ID_CONTAINER_PRODUTO = :ID_CONTAINER_PRODUTO\n"
              "   AND ID_CONTAINER = :ID_CONTAINER\n"
              "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
              "   AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
              "   AND DATA_INICIAL = :DATA_INICIAL\n"
              "   AND DATA_FINAL = :DATA_FINAL\n"
              "   AND QUANTIDADE = :QUANTIDADE");
  // The keys come from the ticked product, the dates and quantity below from the current
  // criterion; that mix is what makes the row a copy.
  for (const char* c : {"ID_CONTAINER_PRODUTO", "ID_CONTAINER", "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO"})
    q->ParamByName(c)->SetValue(Q_Produtos->FieldByName(c)->Value());
  for (const char* c : {"DATA_INICIAL", "DATA_FINAL"}) {
    TParam* p = q->ParamByName(c);
    // Bound as date-times like in the product list's query, so that insert, delete and tick
    // compare the same values.
    p->SetDataType(ftDateTime);
    p->SetValue(Q_CriterioExpedicao->FieldByName(c)->Value());
  }
  q->ParamByName("QUANTIDADE")->SetValue(Q_CriterioExpedicao->FieldByName("QUANTIDADE")->Value());
  q->ExecSQL();
}

// ---- closing ----------------------------------------------------------------------------------

void Janela::FormClose(TObject*, TCloseAction&) {
  // A refusal on the way keeps the window open.
  if (EmEdicao(Q_CriterioExpedicao)) Q_CriterioExpedicao->Post();
  TQuery* item = Item();
  // The three flags edit this same item row, so it may hold pending changes; they are posted and
  // written before the row is edited again.
  if (EmEdicao(item)) {
    item->Post();
    item->CommitUpdates();
  }
  // The row is left in editing with its new mark; nothing here posts it.
  item->Edit();
  // The container window's delete check looks for this "Sim", in either case, and refuses to
  // delete an item that still has criteria.
  item->FieldByName("CRITERIOS")
      ->SetAsString(Q_CriterioExpedicao->Active() && !Q_CriterioExpedicao->IsEmpty() ? "Sim" : "Não");
}
