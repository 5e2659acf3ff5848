#include "export_orders/container/U_OrdemVendaExportacaoCriterioExpedicaoContainer.h"

#include <memory>

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/ControlesJanela.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaExportacaoCriterioExpedicaoContainer* F_OrdemVendaExportacaoCriterioExpedicaoContainer = nullptr;

namespace {

using controles::Fonte;

using Janela = TF_OrdemVendaExportacaoCriterioExpedicaoContainer;
using controles::EmEdicao;

TQuery* Consulta(TComponent* owner, const std::string& nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

std::unique_ptr<TQuery> Instrucao(const std::string& texto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

TDBCheckBox* Marca(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo,
                   const std::string& titulo) {
  auto* c = NewControl<TDBCheckBox>(owner, parent, nome);
  c->SetDataField(campo);
  c->SetCaption(titulo);
  c->ValueChecked = "1";
  c->ValueUnchecked = "0";
  c->TabStop = true;
  return c;
}

TcxGridDBTableView* Grade(TComponent* owner, TWinControl* parent, const std::string& grade,
                          TDataSource* fonte, TcxGrid*& g) {
  g = NewControl<TcxGrid>(owner, parent, grade);
  g->Align = alClient;
  g->Levels(0)->SetName(grade + "Level1");
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(grade + "DBTableView1");
  v->DataController().SetDataSource(fonte);
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  v->OptionsView.GroupByBox = false;
  g->Levels(0)->SetGridView(v);
  return v;
}

TcxGridDBColumn* Coluna(TcxGridDBTableView* v, const std::string& campo, const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(v->CreateColumn());
  c->SetName(v->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

bool MesmoValor(TField* a, TField* b) {
  return !a->IsNull() && !b->IsNull() && a->AsFloat() == b->AsFloat();
}

}  // namespace

// ---- layout -----------------------------------------------------------------------------------

Janela::TF_OrdemVendaExportacaoCriterioExpedicaoContainer(TComponent* AOwner) : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaExportacaoCriterioExpedicaoContainer");
  SetCaption("Critério Expedição Container");
  F_OrdemVendaExportacaoCriterioExpedicaoContainer = this;

  Q_CriterioExpedicao = Consulta(this, "Q_CriterioExpedicao",
                                 "SELECT /*PROG# 7537*/ C.*\n"
                                 "  FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C\n"
                                 " WHERE C.ID_CONTAINER_PRODUTO = :ID_CONTAINER_PRODUTO\n"
                                 " ORDER BY C.ID_CRITERIO_EXP_CONTAINER");
  Upd_CriterioExpedicao = new TUpdateSQL(this);
  Upd_CriterioExpedicao->SetName("Upd_CriterioExpedicao");
  Q_CriterioExpedicao->SetCachedUpdates(true);
  Q_CriterioExpedicao->SetUpdateObject(Upd_CriterioExpedicao);
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::CriterioExpedicao());
  Q_CriterioExpedicao->AfterInsert = [this](TDataSet* d) { Q_CriterioExpedicaoAfterInsert(d); };
  Q_CriterioExpedicao->BeforePost = [this](TDataSet* d) { Q_CriterioExpedicaoBeforePost(d); };
  Q_CriterioExpedicao->AfterPost = [this](TDataSet* d) { Q_CriterioExpedicaoAfterPost(d); };
  Q_CriterioExpedicao->AfterDelete = [this](TDataSet* d) { Q_CriterioExpedicaoAfterDelete(d); };
  Q_CriterioExpedicao->AfterScroll = [this](TDataSet* d) { Q_CriterioExpedicaoAfterScroll(d); };
  DS_CriterioExpedicao = Fonte(this, "DS_CriterioExpedicao", Q_CriterioExpedicao);

  // Each item of the container carries its own key, so that a copy belongs to the item it
  // was made for.
  Q_Produtos = Consulta(this, "Q_Produtos",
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
                        " ORDER BY CP.ID_CONTAINER, CP.CODIGO_EMPRESA, P.DESCRICAO");
  Upd_Produtos = new TUpdateSQL(this);
  Upd_Produtos->SetName("Upd_Produtos");
  Q_Produtos->SetCachedUpdates(true);
  Q_Produtos->SetUpdateObject(Upd_Produtos);
  DS_Produtos = Fonte(this, "DS_Produtos", Q_Produtos);

  TDataSource* item = F_OrdemVendaExportacaoDetalheContainer != nullptr
                          ? F_OrdemVendaExportacaoDetalheContainer->DS_ContainerProduto
                          : nullptr;
  auto* topo = NewControl<TPanel>(this, this, "Panel1");
  topo->Align = alTop;
  DBCheckBox1 =
      Marca(this, topo, "DBCheckBox1", "PERMITE_CARREGAR_PRODUCAO_DIA", "Permite Carregar Produção Dia");
  DBCheckBox2 =
      Marca(this, topo, "DBCheckBox2", "DESATIVAR_CONTRATO", "Desativar Validação do Contrato de Produção");
  DBCheckBox3 = Marca(this, topo, "DBCheckBox3", "DESATIVAR_TOLERANCIA_EXPEDICAO", "Desativar Tolerância");
  for (TDBCheckBox* c : {DBCheckBox1, DBCheckBox2, DBCheckBox3}) c->SetDataSource(item);

  auto* criterios = NewControl<TPanel>(this, this, "Panel2");
  criterios->Align = alClient;
  b_adiciona = NewControl<TSpeedButton>(this, criterios, "b_adiciona");
  b_adiciona->Hint = "Inclui Item";
  b_adiciona->OnClick = [this](TObject* s) { b_adicionaClick(s); };
  b_exclui = NewControl<TSpeedButton>(this, criterios, "b_exclui");
  b_exclui->Hint = "Exclui Item";
  b_exclui->OnClick = [this](TObject* s) { b_excluiClick(s); };
  cxGrid1DBTableView1 = Grade(this, criterios, "cxGrid1", DS_CriterioExpedicao, cxGrid1);
  cxGrid1DBTableView1->DataController().KeyFieldNames = "ID_CRITERIO_EXP_CONTAINER";
  for (const char* campo : {"DATA_INICIAL", "DATA_FINAL"})
    Coluna(cxGrid1DBTableView1, campo, campo == std::string("DATA_INICIAL") ? "Data Inicial" : "Data Final")
        ->SetPropertiesClass<TcxDateEditProperties>("TcxDateEditProperties");
  Coluna(cxGrid1DBTableView1, "QUANTIDADE", "Quantidade");

  GroupBox1 = NewControl<TGroupBox>(this, this, "GroupBox1");
  GroupBox1->SetCaption("Produtos do Container");
  GroupBox1->Align = alBottom;
  cxGrid2DBTableView1 = Grade(this, GroupBox1, "cxGrid2", DS_Produtos, cxGrid2);
  for (auto [campo, titulo] : {std::pair{"CODIGO_EMPRESA", "Empresa"}, std::pair{"CODIGO_PRODUTO", "Produto"},
                               std::pair{"DESCRICAO", "Descrição"}})
    Coluna(cxGrid2DBTableView1, campo, titulo)->Options.Editing = false;
  cxGrid2DBTableView1ALTERAR = Coluna(cxGrid2DBTableView1, "ALTERAR", "Alterar");
  auto* tick = cxGrid2DBTableView1ALTERAR->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  tick->ValueChecked = 1;
  tick->ValueUnchecked = 0;
  tick->ImmediatePost = true;
  tick->OnChange = [this](TObject* s) { cxGrid2DBTableView1ALTERARPropertiesChange(s); };
  cxGrid2DBTableView1->OnFocusedRecordChanged = [this](TcxCustomGridTableView* v, TcxCustomGridRecord* a,
                                                       TcxCustomGridRecord* b, bool n) {
    cxGrid2DBTableView1FocusedRecordChanged(v, a, b, n);
  };

  // The inherited menu carries these two with nothing bound.
  Adiciona1 = NewMenuItem(this, PopupMenu3->Items(), "Adiciona1", "&Adiciona", "Ins");
  Exclui1 = NewMenuItem(this, PopupMenu3->Items(), "Exclui1", "&Exclui", "Ctrl+Del");

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

Janela::~TF_OrdemVendaExportacaoCriterioExpedicaoContainer() {
  if (F_OrdemVendaExportacaoCriterioExpedicaoContainer == this)
    F_OrdemVendaExportacaoCriterioExpedicaoContainer = nullptr;
}

TQuery* Janela::Item() const {
  return F_OrdemVendaExportacaoDetalheContainer->Q_ContainerProduto;
}

// ---- show and the product list ----------------------------------------------------------------

void Janela::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  Q_CriterioExpedicao->Close();
  Q_CriterioExpedicao->ParamByName("ID_CONTAINER_PRODUTO")
      ->SetValue(Item()->FieldByName("ID_CONTAINER_PRODUTO")->Value());
  Q_CriterioExpedicao->Open();
  AtualizaProdutos();
}

void Janela::AtualizaProdutos() {
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty() ||
      Q_CriterioExpedicao->State() == dsInsert) {
    Q_Produtos->Close();
    return;
  }
  Q_Produtos->Close();
  for (const char* c : {"data_inicial", "data_final"}) {
    TField* f = Q_CriterioExpedicao->FieldByName(c);
    TParam* p = Q_Produtos->ParamByName(c);
    p->SetDataType(ftDateTime);
    p->SetValue(f->Value());
  }
  Q_Produtos->ParamByName("quantidade")->SetValue(Q_CriterioExpedicao->FieldByName("QUANTIDADE")->Value());
  Q_Produtos->ParamByName("id_container")->SetValue(Item()->FieldByName("ID_CONTAINER")->Value());
  Q_Produtos->Open();
  TravaProprioItem();
}

void Janela::Q_CriterioExpedicaoAfterScroll(TDataSet*) {
  AtualizaProdutos();
}

void Janela::TravaProprioItem() {
  bool proprio = false;
  if (Q_Produtos->Active() && !Q_Produtos->IsEmpty()) {
    TQuery* item = Item();
    proprio = Q_Produtos->FieldByName("CODIGO_PRODUTO")->AsString() ==
                  item->FieldByName("CODIGO_PRODUTO")->AsString() &&
              MesmoValor(Q_Produtos->FieldByName("CODIGO_EMPRESA"), item->FieldByName("CODIGO_EMPRESA"));
  }
  cxGrid2DBTableView1ALTERAR->Properties()->ReadOnly = proprio;
}

void Janela::cxGrid2DBTableView1FocusedRecordChanged(TcxCustomGridTableView*, TcxCustomGridRecord*,
                                                     TcxCustomGridRecord*, bool) {
  TravaProprioItem();
}

// ---- criteria ---------------------------------------------------------------------------------

void Janela::b_adicionaClick(TObject*) {
  Q_CriterioExpedicao->Insert();
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
}

void Janela::b_excluiClick(TObject*) {
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  Q_CriterioExpedicao->Delete();
}

void Janela::Q_CriterioExpedicaoAfterInsert(TDataSet* DataSet) {
  TQuery* item = Item();
  DataSet->FieldByName("ID_CRITERIO_EXP_CONTAINER")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CRITERIO_EXP_CONTAINER"));
  for (const char* c : {"ID_CONTAINER_PRODUTO", "ID_CONTAINER", "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO"})
    DataSet->FieldByName(c)->SetValue(item->FieldByName(c)->Value());
  DataSet->FieldByName("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
}

void Janela::Q_CriterioExpedicaoBeforePost(TDataSet* DataSet) {
  TField* inicio = DataSet->FieldByName("DATA_INICIAL");
  TField* fim = DataSet->FieldByName("DATA_FINAL");
  const double quantidade = DataSet->FieldByName("QUANTIDADE")->AsFloat();
  if (inicio->IsNull() || fim->IsNull() || !(quantidade > 0)) {
    Application->MessageBox("Informe todos os dados para poder gravar o registro !", ".:: Advertência ::.",
                            MB_OK | MB_ICONWARNING);
    Abort();
  }
  if (inicio->AsDateTime() > fim->AsDateTime()) {
    MessageDlg("A Data Final deverá ser maior que a Data Inicial! ", mtError, {mbOK}, 0);
    Abort();
  }
  auto soma = Instrucao(
      " SELECT /*PROG# 7537*/ SUM(C.QUANTIDADE) QUANTIDADE       \n"
      "   FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C\n"
      "  WHERE C.ID_CONTAINER_PRODUTO = :ID_CONTAINER_PRODUTO\n"
      "    AND C.ID_CRITERIO_EXP_CONTAINER <> :ID_CRITERIO_EXP_CONTAINER");
  soma->ParamByName("ID_CONTAINER_PRODUTO")->SetValue(DataSet->FieldByName("ID_CONTAINER_PRODUTO")->Value());
  soma->ParamByName("ID_CRITERIO_EXP_CONTAINER")
      ->SetValue(DataSet->FieldByName("ID_CRITERIO_EXP_CONTAINER")->Value());
  soma->Open();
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
  Q_CriterioExpedicao->CommitUpdates();
  AtualizaProdutos();
}

void Janela::Q_CriterioExpedicaoAfterDelete(TDataSet*) {
  Q_CriterioExpedicao->CommitUpdates();
  AtualizaProdutos();
}

// ---- copies to the other products -------------------------------------------------------------

void Janela::cxGrid2DBTableView1ALTERARPropertiesChange(TObject*) {
  // The tick is posted at once; the list has no statements, so nothing of it is written.
  if (EmEdicao(Q_Produtos)) Q_Produtos->Post();
  TQuery* item = Item();
  if (MesmoValor(Q_Produtos->FieldByName("SEQUENCIAL_PRODUTO"), item->FieldByName("SEQUENCIAL_PRODUTO")) &&
      MesmoValor(Q_Produtos->FieldByName("CODIGO_EMPRESA"), item->FieldByName("CODIGO_EMPRESA")))
    return;
  if (!Q_CriterioExpedicao->Active() || Q_CriterioExpedicao->IsEmpty()) return;
  const bool copia = Q_Produtos->FieldByName("ALTERAR")->AsInteger() == 1;
  auto q = Instrucao(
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
  for (const char* c : {"ID_CONTAINER_PRODUTO", "ID_CONTAINER", "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO"})
    q->ParamByName(c)->SetValue(Q_Produtos->FieldByName(c)->Value());
  for (const char* c : {"DATA_INICIAL", "DATA_FINAL"}) {
    TParam* p = q->ParamByName(c);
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
  if (EmEdicao(item)) {
    item->Post();
    item->CommitUpdates();
  }
  item->Edit();
  item->FieldByName("CRITERIOS")
      ->SetAsString(Q_CriterioExpedicao->Active() && !Q_CriterioExpedicao->IsEmpty() ? "Sim" : "Não");
}
