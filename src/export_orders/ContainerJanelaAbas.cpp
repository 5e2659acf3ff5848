// The container window's tabs "Certificados", "Shipping Marks" and "Exportação Indireta":
// rows of the container kept apart from its own row, each written to the database right
// after its post or delete, and the indirect-export supplier with its referenced notes.
#include <initializer_list>
#include <memory>
#include <vector>

#include "export_orders/AtualizacoesOrdem.h"
#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheContainer.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using controles::Botao;
using controles::Fonte;

using Janela = TF_OrdemVendaExportacaoDetalheContainer;
using controles::EmEdicao;

// The TUpdateSQL comes back through upd, so the caller's member points at the object the query
// writes with. Both components take the window as owner, and nothing here releases them by hand.
TQuery* Consulta(TComponent* owner, const std::string& nome, const std::string& texto, TUpdateSQL*& upd,
                 const std::string& nomeUpd) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  upd = new TUpdateSQL(owner);
  upd->SetName(nomeUpd);
  // These selects carry columns from a DECODE or a join, which cannot be written back to one table
  // as they stand. The cache holds the change on the client and the update object supplies the
  // statements for the table itself.
  q->SetCachedUpdates(true);
  q->SetUpdateObject(upd);
  return q;
}

// The names derive from the grid's: "cxGrid2" gives the level "cxGrid2Level1" and the view
// "cxGrid2DBTableView1". Coluna builds column names on top of the view's name, so a changed prefix
// reaches the columns too.
TcxGridDBTableView* Grade(TComponent* owner, TWinControl* parent, const std::string& grade,
                          TDataSource* fonte, TcxGrid*& g) {
  g = NewControl<TcxGrid>(owner, parent, grade);
  g->Align = alClient;
  g->Levels(0)->SetName(grade + "Level1");
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(grade + "DBTableView1");
  v->DataController().SetDataSource(fonte);
  // The grid's own delete stays off, so a row leaves only through the button or menu handlers,
  // which check that there is a row and ask for confirmation first.
  v->OptionsData.Deleting = false;
  v->OptionsView.GroupByBox = false;
  g->Levels(0)->SetGridView(v);
  return v;
}

TcxGridDBColumn* Coluna(TcxGridDBTableView* v, const std::string& nome, const std::string& campo,
                        const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(v->CreateColumn());
  // The view's name is the prefix: "cxGrid2DBTableView1" and "TIPO" make
  // "cxGrid2DBTableView1TIPO". The suffix is separate from the field because they can differ, as
  // in that column, which shows DESCRICAO_TIPO.
  c->SetName(v->Name() + nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

// A grid's menu: "&Adiciona" (Ins), "&Modifica" (hidden, disabled), "&Exclui" (Ctrl+Del).
TPopupMenu* MenuGrade(TComponent* owner, const std::string& nome, int n, TMenuItem*& adiciona,
                      TMenuItem*& modifica, TMenuItem*& exclui, TNotifyEvent onAdiciona,
                      TNotifyEvent onExclui) {
  auto* m = new TPopupMenu(owner);
  m->SetName(nome);
  // The items are numbered from n: 1 gives MenuItem1 to MenuItem3 and 4 gives MenuItem4 to
  // MenuItem6. Component names must be unique within an owner, so another menu needs a start that
  // leaves these ranges alone.
  adiciona = NewMenuItem(owner, m->Items(), "MenuItem" + std::to_string(n), "&Adiciona", "Ins",
                         std::move(onAdiciona));
  modifica = NewMenuItem(owner, m->Items(), "MenuItem" + std::to_string(n + 1), "&Modifica", "Enter");
  // This item has no click handler; hiding and disabling it also keeps its Enter shortcut from
  // taking the key away from the grid.
  modifica->SetVisible(false);
  modifica->SetEnabled(false);
  exclui = NewMenuItem(owner, m->Items(), "MenuItem" + std::to_string(n + 2), "&Exclui", "Ctrl+Del",
                       std::move(onExclui));
  return m;
}

// Enabled edits take the window colour, disabled ones the menu colour.
void Cor(TControl* c, bool ligado) {
  c->Color = ligado ? clWindow : clMenu;
}

// A number of the row written into a statement's text.
std::string Numero(TField* f) {
  // The format "0" writes neither decimals nor a thousands separator, so 1234 becomes "1234"
  // whatever the regional settings, and the text can stand inside a statement. A null field reads
  // as 0, so a caller that must tell null from zero tests it beforehand.
  return FormatFloat("0", f->AsFloat());
}

// The focus lies in this grid.
bool FocoEm(TForm* f, TWinControl* grade) {
  // While a cell is being edited the active control is the editor inside the grid, not the grid,
  // so the search climbs through the parents. With no active control the loop does not run and the
  // answer is false.
  for (TWinControl* c = f->ActiveControl(); c != nullptr; c = c->Parent())
    if (c == grade) return true;
  return false;
}

// The delete handlers call this after testing for a row, so the question never appears over an
// empty grid. Closing the box without choosing Yes counts as a refusal.
bool ConfirmaExclusao() {
  return MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

}  // namespace

// ---- layout -----------------------------------------------------------------------------------

void Janela::CriaAbas() {
  // ---- data ----
  Q_ContainerCertificado =
      Consulta(this, "Q_ContainerCertificado",
               "SELECT /*PRG# 7312*/ C.*, DECODE(C.TIPO,'SA','Sanitário') DESCRICAO_TIPO\n"
               "  FROM KORVA_VEN.CONTAINER_CERTIFICADO C\n"
               " WHERE C.ID_CONTAINER = :ID_CONTAINER\n"
               " ORDER BY C.ID_CONTAINER_CERTIFICADO",
               Upd_ContainerCertificado, "Upd_ContainerCertificado");
  // The keys are filled in the dataset's event and not in the button's handler, because a row can
  // also start in the grid's new-item row, which never passes through the button.
  Q_ContainerCertificado->AfterInsert = [this](TDataSet* d) { Q_ContainerCertificadoAfterInsert(d); };
  Q_ContainerCertificado->AfterPost = [this](TDataSet* d) { Q_ContainerCertificadoAfterPost(d); };
  Q_ContainerCertificado->AfterDelete = [this](TDataSet* d) { Q_ContainerCertificadoAfterDelete(d); };
  DS_ContainerCertificado = Fonte(this, "DS_ContainerCertificado", Q_ContainerCertificado);

  Q_ShipingMarks = Consulta(this, "Q_ShipingMarks",
                            "SELECT /*PRG# 7312*/ S.*\n"
                            "  FROM KORVA_VEN.CONTAINER_SHIPING S\n"
                            " WHERE S.ID_CONTAINER = :id_container\n"
                            " ORDER BY S.ID_CONTAINER_SHIPING",
                            updShipingMarks, "updShipingMarks");
  Q_ShipingMarks->AfterInsert = [this](TDataSet* d) { Q_ShipingMarksAfterInsert(d); };
  // This is the only one of the three queries with a check before the post: a mark is typed
  // freely, while a certificate's type is filled in and a note comes from a lookup.
  Q_ShipingMarks->BeforePost = [this](TDataSet* d) { Q_ShipingMarksBeforePost(d); };
  Q_ShipingMarks->AfterPost = [this](TDataSet* d) { Q_ShipingMarksAfterPost(d); };
  Q_ShipingMarks->AfterDelete = [this](TDataSet* d) { Q_ShipingMarksAfterDelete(d); };
  dsShipingMarks = Fonte(this, "dsShipingMarks", Q_ShipingMarks);

  // The note's kind, series, number and date belong to NOTA_ENTRADA and arrive by the join. A row
  // just inserted lacks them until the query is opened again, which B_IncluiNotaClick does after
  // its post.
  Q_ExportIndireta = Consulta(this, "Q_ExportIndireta",
                              "SELECT /*PRG# 7312*/ E.*, N.ESPECIE, N.SERIE, N.NOTA_ENTRADA, N.DATA_ENTRADA\n"
                              "  FROM KORVA_VEN.CONTAINER_EXPORT_INDIRETA E,\n"
                              "       KORVA_MAT.NOTA_ENTRADA N\n"
                              " WHERE N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA\n"
                              "   AND E.ID_CONTAINER = :id_container\n"
                              " ORDER BY E.ID_CONTAINER_EXPORT_INDIRETA",
                              Upd_ExportIndireta, "Upd_ExportIndireta");
  Q_ExportIndireta->AfterInsert = [this](TDataSet* d) { Q_ExportIndiretaAfterInsert(d); };
  Q_ExportIndireta->AfterPost = [this](TDataSet* d) { Q_ExportIndiretaAfterPost(d); };
  Q_ExportIndireta->AfterDelete = [this](TDataSet* d) { Q_ExportIndiretaAfterDelete(d); };
  DS_ExportIndireta = Fonte(this, "DS_ExportIndireta", Q_ExportIndireta);

  // The list of statements covers the whole container window. Upd_ContainerProduto is dropped
  // because the update object of that name is not among those made here.
  std::vector<TInstrucaoAtualizacao> abas;
  for (const TInstrucaoAtualizacao& i : atualizacoes_ordem::Container())
    if (std::string(i.Objeto) != "Upd_ContainerProduto") abas.push_back(i);
  // This must follow the Consulta calls above, which create the update objects that the remaining
  // entries name.
  atualizacoes_ordem::Preenche(this, abas);

  // The certificate and shipping-mark grids share one menu; it acts in the focused grid.
  PopupMenu3 = MenuGrade(
      this, "PopupMenu3", 1, MenuItem1, MenuItem2, MenuItem3, [this](TObject* s) { MenuItem1Click(s); },
      [this](TObject* s) { MenuItem3Click(s); });
  // Only the notes grid uses this menu, so its items call the button handlers directly and need no
  // test of the focus. ControlesExportIndireta later switches MenuItem4 and MenuItem6 together
  // with the buttons.
  PopupMenu4 = MenuGrade(
      this, "PopupMenu4", 4, MenuItem4, MenuItem5, MenuItem6, [this](TObject* s) { B_IncluiNotaClick(s); },
      [this](TObject* s) { B_ExcluiNotaClick(s); });

  // ---- "Certificados" ----
  btnAddContainerCertificado = Botao(this, TabSheet3, "btnAddContainerCertificado", "Inclui Item",
                                     [this](TObject* s) { btnAddContainerCertificadoClick(s); });
  btnExcluiContainerCertificado = Botao(this, TabSheet3, "btnExcluiContainerCertificado", "Exclui Item",
                                        [this](TObject* s) { btnExcluiContainerCertificadoClick(s); });
  cxGrid2DBTableView1 = Grade(this, TabSheet3, "cxGrid2", DS_ContainerCertificado, cxGrid2);
  // A certificate can be typed straight into this row; Q_ContainerCertificadoAfterInsert then
  // gives it its key, container and type just as for the button.
  cxGrid2DBTableView1->OptionsView.NewItemRow = true;
  cxGrid2DBTableView1->OptionsView.NewItemRowInfoText = "Clique aqui para incluir um novo Registro";
  cxGrid2DBTableView1->DataController().KeyFieldNames = "ID_CONTAINER_CERTIFICADO";
  cxGrid2DBTableView1TIPO = Coluna(cxGrid2DBTableView1, "TIPO", "DESCRICAO_TIPO", "Tipo");
  // The column shows text computed by the select, while the stored code is TIPO, set on insert.
  // Typing here would not change that code.
  cxGrid2DBTableView1TIPO->Options.Editing = false;
  cxGrid2DBTableView1TIPO->Properties()->OnValidate = [this](TObject* s, Variant& v, std::string& t,
                                                             bool& e) {
    cxGrid2DBTableView1TIPOPropertiesValidate(s, v, t, e);
  };
  cxGrid2DBTableView1NUMERO = Coluna(cxGrid2DBTableView1, "NUMERO", "NUMERO", "Número");
  cxGrid2DBTableView1->OnCellClick = [this](TcxCustomGridTableView* v, TcxGridTableDataCellViewInfo* i,
                                            TMouseButton b, TShiftState sh,
                                            bool& h) { cxGrid2DBTableView1CellClick(v, i, b, sh, h); };
  cxGrid2->PopupMenu = PopupMenu3;

  // ---- "Shipping Marks" ----
  btnAddShiping =
      Botao(this, tabShiping, "btnAddShiping", "Inclui Item", [this](TObject* s) { SpeedButton4Click(s); });
  btnExcluirShiping = Botao(this, tabShiping, "btnExcluirShiping", "Exclui Item",
                            [this](TObject* s) { btnExcluirShipingClick(s); });
  cxGridShipingDBTableView1 = Grade(this, tabShiping, "cxGridShiping", dsShipingMarks, cxGridShiping);
  cxGridShipingDBTableView1->OptionsView.NewItemRow = true;
  cxGridShipingDBTableView1->OptionsView.NewItemRowInfoText = "Clique aqui para incluir um novo Registro";
  cxGridShipingDBTableView1->DataController().KeyFieldNames = "ID_CONTAINER_SHIPING";
  cxGridShipingDBTableView1SHIPING_MARK =
      Coluna(cxGridShipingDBTableView1, "SHIPING_MARK", "SHIPING_MARK", "Shipping Marks");
  cxGridShiping->PopupMenu = PopupMenu3;

  // ---- "Exportação Indireta" ----
  TWinControl* t = TabSheet4;
  // The box stores 1 or 0, the same values that AbreExportIndireta, VerificaExportIndireta and the
  // click handler compare with, so a change of these constants must reach all of them.
  DBCB_ExportacaoIndireta = NewControl<TDBCheckBox>(this, t, "DBCB_ExportacaoIndireta");
  DBCB_ExportacaoIndireta->SetDataField("EXPORTACAO_INDIRETA");
  DBCB_ExportacaoIndireta->SetCaption("Exportação Indireta");
  DBCB_ExportacaoIndireta->ValueChecked = "1";
  DBCB_ExportacaoIndireta->ValueUnchecked = "0";
  DBCB_ExportacaoIndireta->TabStop = true;
  DBCB_ExportacaoIndireta->OnClick = [this](TObject* s) { DBCB_ExportacaoIndiretaClick(s); };
  lbFornecedor = controles::Rotulo(this, t, "lbFornecedor", "Fornecedor");
  DBEditFornecedor = controles::Edit(this, t, "DBEditFornecedor", "CODIGO_FORNECEDOR_IND");
  DBEditFornecedor->OnExit = [this](TObject* s) { DBEditFornecedorExit(s); };
  DBEditFornecedor->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    DBEditFornecedorKeyDown(s, k, sh);
  };
  b_Fornecedor = Botao(this, t, "b_Fornecedor", "Fornecedor", [this](TObject* s) { b_FornecedorClick(s); });
  DBFornecedor = NewControl<TDBText>(this, t, "DBFornecedor");
  DBFornecedor->DataField = "RAZAO_FORNECEDOR_IND";
  GB_NotasReferenciadas = NewControl<TGroupBox>(this, t, "GB_NotasReferenciadas");
  GB_NotasReferenciadas->SetCaption("Notas Fiscais Referenciadas");
  GB_NotasReferenciadas->Align = alBottom;
  B_IncluiNota = Botao(this, GB_NotasReferenciadas, "B_IncluiNota", "Inclui Item",
                       [this](TObject* s) { B_IncluiNotaClick(s); });
  B_ExcluiNota = Botao(this, GB_NotasReferenciadas, "B_ExcluiNota", "Exclui Item",
                       [this](TObject* s) { B_ExcluiNotaClick(s); });
  cxGrid3DBTableView1 = Grade(this, GB_NotasReferenciadas, "cxGrid3", DS_ExportIndireta, cxGrid3);
  // These columns describe an entry note kept elsewhere, so nothing is typed here. Rows come
  // through B_IncluiNotaClick and leave through B_ExcluiNotaClick.
  cxGrid3DBTableView1->OptionsData.Editing = false;
  cxGrid3DBTableView1->OptionsData.Inserting = false;
  Coluna(cxGrid3DBTableView1, "ESPECIE", "ESPECIE", "Espécie");
  Coluna(cxGrid3DBTableView1, "SERIE", "SERIE", "Série");
  Coluna(cxGrid3DBTableView1, "NOTA_ENTRADA", "NOTA_ENTRADA", "Documento");
  Coluna(cxGrid3DBTableView1, "DATA_ENTRADA", "DATA_ENTRADA", "Data Entrada");
  cxGrid3->PopupMenu = PopupMenu4;
}

// Only the controls that show fields of the container's own row need this source. The three grids
// already have their own sources from CriaAbas, which must have run before, since it creates the
// controls bound here.
void Janela::LigaAbas(TDataSource* Container) {
  DBCB_ExportacaoIndireta->SetDataSource(Container);
  DBEditFornecedor->SetDataSource(Container);
  DBFornecedor->SetDataSource(Container);
}

// ---- show ---------------------------------------------------------------------------------------

void Janela::AbreExportIndireta() {
  // The query is closed before its parameter changes, so that Open runs the select again for the
  // current container instead of keeping the rows of the previous one.
  Q_ExportIndireta->Close();
  Q_ExportIndireta->ParamByName("id_container")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  Q_ExportIndireta->Open();
  // This comes after Open because HabilitaFornecedor looks at the rows just read: a marked
  // container with two notes gets its supplier locked, one with none gets it free. Any value other
  // than 1 in the field, null included, counts as unmarked.
  ControlesExportIndireta(MainTable->FieldByName("EXPORTACAO_INDIRETA")->AsInteger() == 1);
}

void Janela::AbreCertificados() {
  Q_ContainerCertificado->Close();
  Q_ContainerCertificado->ParamByName("ID_CONTAINER")
      ->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  Q_ContainerCertificado->Open();
  TDataSet* p = F_OrdemVendaExportacaoDetalhe->Q_ParametroExportacao;
  // Without a parameter row the certificates are still open and usable; only the mask is left out.
  if (p == nullptr || !p->Active() || p->IsEmpty()) return;
  const std::string mascara = Trim(p->FieldByName("MASCARA_CERTIFICADO_SANITARIO")->AsString());
  // The mask belongs to the field object and is set after each Open, as fields the query makes for
  // itself last only while it is open. A blank parameter leaves the number free in form.
  if (!mascara.empty()) Q_ContainerCertificado->FieldByName("NUMERO")->SetEditMask(mascara);
}

void Janela::AbreShipingMarks() {
  Q_ShipingMarks->Close();
  Q_ShipingMarks->ParamByName("id_container")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  Q_ShipingMarks->Open();
}

// Finishes a mark still being typed, so that it is not left behind. The post runs
// Q_ShipingMarksBeforePost, so a blank mark ends in Abort and the exception reaches the caller;
// with no row in editing nothing happens.
void Janela::PostaShipingMark() {
  if (EmEdicao(Q_ShipingMarks)) Q_ShipingMarks->Post();
}

void Janela::VerificaExportIndireta() {
  // A container not marked as indirect export needs no notes and passes at once.
  if (MainTable == nullptr || MainTable->FieldByName("EXPORTACAO_INDIRETA")->AsInteger() != 1) return;
  // A closed query counts as having no notes, so a marked container passes only when the notes
  // have been opened and at least one is there.
  if (Q_ExportIndireta->Active() && !Q_ExportIndireta->IsEmpty()) return;
  MessageDlg(
      "Este Container está marcado como Exportação Indireta e não foi informado nenhuma Nota de Entrada! "
      "Por favor, verifique!",
      mtError, {mbOK}, 0);
  // Abort raises a silent exception: the message above is the only one the user sees, and the
  // caller's remaining steps do not run.
  Abort();
}

// ---- certificates ---------------------------------------------------------------------------

void Janela::btnAddContainerCertificadoClick(TObject*) {
  // The certificate refers to a stored container.
  if (MainTable->State() == dsInsert) {
    Grava();
    Altera();
  }
  // Setting the focus on a hidden or disabled control raises an error, hence the test. The grid
  // gets the focus before the insert, so the user can type the number straight away.
  if (cxGrid2->CanFocus()) cxGrid2->SetFocus();
  Q_ContainerCertificado->Insert();
}

void Janela::btnExcluiContainerCertificadoClick(TObject*) {
  // A delete on a closed or empty set would raise an error, so both cases end here, before the
  // question is asked.
  if (!Q_ContainerCertificado->Active() || Q_ContainerCertificado->IsEmpty()) return;
  if (!ConfirmaExclusao()) return;
  Q_ContainerCertificado->Delete();
}

void Janela::Q_ContainerCertificadoAfterInsert(TDataSet* DataSet) {
  // The key is assigned as soon as the row begins, since the grid identifies its records by
  // ID_CONTAINER_CERTIFICADO.
  DataSet->FieldByName("ID_CONTAINER_CERTIFICADO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CONTAINER_CERTIFICADO"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  DataSet->FieldByName("TIPO")->SetAsString("SA");
  // The description comes from a DECODE that runs only in the select. Setting it beside the code
  // "SA" lets the new row show its type without reading the table again.
  DataSet->FieldByName("DESCRICAO_TIPO")->SetAsString("Sanitário");
}

void Janela::Q_ContainerCertificadoAfterPost(TDataSet*) {
  // Called for each post, so a certificate does not wait in the cache for the container's own
  // save.
  Q_ContainerCertificado->CommitUpdates();
}

void Janela::Q_ContainerCertificadoAfterDelete(TDataSet*) {
  Q_ContainerCertificado->CommitUpdates();
}

void Janela::cxGrid2DBTableView1CellClick(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo*,
                                          TMouseButton, TShiftState, bool&) {
  // A negative index means that no record is focused, as in an empty grid, and there is no cell to
  // fill. Otherwise a click on any cell, not just the type, puts the fixed text in the type
  // column.
  const int registro = Sender->DataController().FocusedRecordIndex();
  if (registro < 0) return;
  Sender->DataController().SetValue(registro, cxGrid2DBTableView1TIPO->Index(), Variant("Sanitário"));
}

void Janela::cxGrid2DBTableView1TIPOPropertiesValidate(TObject*, Variant& DisplayValue, std::string&, bool&) {
  // Whatever text the editor holds is replaced. The select's DECODE knows the single code 'SA', so
  // this is the one description a row can have.
  DisplayValue = Variant("Sanitário");
}

// ---- shipping marks -------------------------------------------------------------------------

void Janela::SpeedButton4Click(TObject*) {
  // The mark carries the container's ID_CONTAINER, so a container still being inserted is stored
  // first, as for a certificate.
  if (MainTable->State() == dsInsert) {
    Grava();
    Altera();
  }
  if (cxGridShiping->CanFocus()) cxGridShiping->SetFocus();
  Q_ShipingMarks->Insert();
}

void Janela::btnExcluirShipingClick(TObject*) {
  if (!Q_ShipingMarks->Active() || Q_ShipingMarks->IsEmpty()) return;
  if (!ConfirmaExclusao()) return;
  Q_ShipingMarks->Delete();
}

void Janela::Q_ShipingMarksAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_SHIPING")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CONTAINER_SHIPING"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
}

void Janela::Q_ShipingMarksBeforePost(TDataSet* DataSet) {
  // Trim makes a mark of blanks count as empty: "   " becomes "" and is refused, while " A "
  // passes and keeps its blanks, since the trimmed text is only tested. This covers the button,
  // the new-item row and PostaShipingMark alike.
  if (!Trim(DataSet->FieldByName("SHIPING_MARK")->AsString()).empty()) return;
  MessageDlg("Informe o Shiping! ", mtError, {mbOK}, 0);
  Abort();
}

void Janela::Q_ShipingMarksAfterPost(TDataSet*) {
  Q_ShipingMarks->CommitUpdates();
}

void Janela::Q_ShipingMarksAfterDelete(TDataSet*) {
  Q_ShipingMarks->CommitUpdates();
}

// ---- the shared menu ----------------------------------------------------------------------------

void Janela::MenuItem1Click(TObject* Sender) {
  // The menu's sender is a menu item and does not tell which grid was meant, so the focus decides.
  // With the focus in neither grid the command does nothing.
  if (FocoEm(this, cxGridShiping))
    SpeedButton4Click(Sender);
  else if (FocoEm(this, cxGrid2))
    btnAddContainerCertificadoClick(Sender);
}

void Janela::MenuItem3Click(TObject* Sender) {
  if (FocoEm(this, cxGridShiping))
    btnExcluirShipingClick(Sender);
  else if (FocoEm(this, cxGrid2))
    btnExcluiContainerCertificadoClick(Sender);
}

// ---- indirect export ----------------------------------------------------------------------------

void Janela::ControlesExportIndireta(bool Marcado) {
  // The element type is spelled out because the group box and the buttons have different pointer
  // types, from which the loop could not deduce a common one.
  for (TControl* c : std::initializer_list<TControl*>{GB_NotasReferenciadas, B_IncluiNota, B_ExcluiNota})
    c->SetEnabled(Marcado);
  // MenuItem5 is left out on purpose of this list: it has no handler and stays disabled from
  // MenuGrade on.
  for (TMenuItem* m : {MenuItem4, MenuItem6}) m->SetEnabled(Marcado);
  Cor(DBEditFornecedor, Marcado);
  if (Marcado) {
    // A mark alone does not free the supplier; the notes already there decide. Without a mark the
    // supplier is locked whatever the notes say.
    HabilitaFornecedor();
  } else {
    DBEditFornecedor->SetEnabled(false);
    b_Fornecedor->SetEnabled(false);
  }
}

void Janela::HabilitaFornecedor() {
  // The notes offered by B_IncluiNotaClick are those of the current supplier, so the supplier may
  // change only while there are none. With supplier 12 and one note the field is locked; deleting
  // that note empties the set and frees it again.
  const bool livre = !Q_ExportIndireta->Active() || Q_ExportIndireta->IsEmpty();
  DBEditFornecedor->SetEnabled(livre);
  b_Fornecedor->SetEnabled(livre);
}

void Janela::DBCB_ExportacaoIndiretaClick(TObject*) {
  // The box also clicks when its row is read (at show, on a cancel): only the user's own
  // untick, which finds the row still marked, clears the indirect export.
  if (!Showing() || MainTable == nullptr) return;
  const bool marcado = DBCB_ExportacaoIndireta->Checked();
  // The box already shows the user's new state while the field still holds the row's value;
  // comparing the two tells a real untick from a box that merely follows its row.
  TField* marca = MainTable->FieldByName("EXPORTACAO_INDIRETA");
  // A tick, or an unticked box over a row that holds 0, only adjusts the controls. The clearing
  // below runs solely for an unticked box over a row that still holds 1.
  if (marcado || marca->AsInteger() != 1) {
    ControlesExportIndireta(marcado);
    return;
  }
  if (!EmEdicao(MainTable)) MainTable->Edit();
  // The mark and both supplier fields change before the one Grava below, so they are stored
  // together and no unmarked container keeps a supplier.
  marca->SetAsInteger(0);
  MainTable->FieldByName("CODIGO_FORNECEDOR_IND")->Clear();
  MainTable->FieldByName("RAZAO_FORNECEDOR_IND")->Clear();
  // The container is stored before its notes are deleted. If Grava raises an error, the delete
  // below is not reached and the notes remain.
  Grava();
  Altera();
  // The query has no owner, so the unique_ptr releases it, also when ExecSQL raises an error.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(" delete from korva_ven.container_export_indireta where id_container = :id_container ");
  q->ParamByName("id_container")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  q->ExecSQL();
  // The statement deleted the rows directly, without Q_ExportIndireta knowing. Opening it again,
  // with the parameter it already has, empties the grid.
  Q_ExportIndireta->Close();
  Q_ExportIndireta->Open();
  ControlesExportIndireta(false);
}

void Janela::b_FornecedorClick(TObject*) {
  // The focus goes to the code first, so the user is back on that field when the lookup closes.
  if (DBEditFornecedor->CanFocus()) DBEditFornecedor->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7312*/ f.codigo_fornecedor \"Fornecedor\", f.razao_social \"Razão Social\" FROM "
      "korva_mat.fornecedor f, korva_ven.v_entidade e where f.id_entidade = e.id_entidade ",
      1, 2, 3, pgWordSearch, "");
  // A null result is taken as nothing chosen: the container is not put into editing and its
  // supplier stays as it was.
  if (v.IsNull()) return;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  MainTable->FieldByName("CODIGO_FORNECEDOR_IND")->SetValue(v);
  // Setting the field from code does not fire the edit's exit event, so it is called here to fetch
  // the name and test the supplier just as for a typed code.
  DBEditFornecedorExit(DBEditFornecedor);
}

void Janela::DBEditFornecedorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_Fornecedor->Click();
}

void Janela::DBEditFornecedorExit(TObject*) {
  TField* codigo = MainTable->FieldByName("CODIGO_FORNECEDOR_IND");
  if (codigo->IsNull()) return;
  // The name is a copy shown beside the code, so it is looked up again each time a code is left or
  // chosen.
  MainTable->FieldByName("RAZAO_FORNECEDOR_IND")
      ->SetValue(
          BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo->Value()));
  // Code 0, or a code for which no name was found, ends without a message: there is no supplier
  // whose state could be tested.
  if (codigo->AsFloat() == 0 || MainTable->FieldByName("RAZAO_FORNECEDOR_IND")->AsString().empty()) return;
  const Variant entidade =
      BuscaValor("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "", codigo->Value());
  // A supplier without an entity is asked about as 0. A result of 0 means inactive and leads to
  // the message; any other lets the supplier through.
  if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) != 0) return;
  MessageDlg("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

void Janela::B_IncluiNotaClick(TObject*) {
  // Pending changes, such as a supplier just typed, are stored before a note is attached, so the
  // note never refers to a container that is not yet in the database.
  if (EmEdicao(MainTable)) {
    Grava();
    Altera();
  }
  TField* fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR_IND");
  // This test is needed before the select is built: Numero would turn a missing supplier into 0
  // and the list would come up empty without saying why.
  if (fornecedor->IsNull()) {
    MessageDlg("Fornecedor não informado! Por favor, verifique! ", mtError, {mbOK}, 0);
    return;
  }
  // A key of the container written with NULL would hide every note: NOT EXISTS, not NOT IN.
  const Variant nota = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7312*/ N.ESPECIE \"Espécie\", N.SERIE \"Série\", N.NOTA_ENTRADA \"Documento\",\n"
      "       N.DATA_ENTRADA \"Data Entrada\", N.SEQUENCIAL_NOTA_ENTRADA \"Chave\"\n"
      "  FROM KORVA_MAT.NOTA_ENTRADA N,\n"
      "       KORVA_FIS.MODELO_DOCUMENTO_EFD M\n"
      " WHERE M.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
      "   AND M.CODIGO = '55'\n"
      "   AND N.SITUACAO = 'F'\n"
      "   AND N.CODIGO_FORNECEDOR = " +
          Numero(fornecedor) +
          "\n"
          "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.CONTAINER_EXPORT_INDIRETA E\n"
          "                    WHERE E.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
          "                      AND E.ID_CONTAINER = " +
          Numero(MainTable->FieldByName("ID_CONTAINER")) +
          ")\n"
          " ORDER BY N.DATA_ENTRADA DESC",
      5, 3, 3, pgWordSearch, "");
  if (nota.IsNull()) return;
  // Insert fires Q_ExportIndiretaAfterInsert, which fills the key and the container, so only the
  // note's own key is set here. Post then fires Q_ExportIndiretaAfterPost, which settles the
  // cache; the reopening must come after that.
  Q_ExportIndireta->Insert();
  Q_ExportIndireta->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetValue(nota);
  Q_ExportIndireta->Post();
  Q_ExportIndireta->Close();
  Q_ExportIndireta->Open();
  // The post event already did this, but the rows have since been read again, so the supplier's
  // lock is set from what is now in the set.
  HabilitaFornecedor();
}

void Janela::B_ExcluiNotaClick(TObject*) {
  if (EmEdicao(MainTable)) {
    Grava();
    Altera();
  }
  if (!Q_ExportIndireta->Active() || Q_ExportIndireta->IsEmpty()) return;
  if (!ConfirmaExclusao()) return;
  // Q_ExportIndiretaAfterDelete follows, and with the last note gone it frees the supplier.
  Q_ExportIndireta->Delete();
}

void Janela::Q_ExportIndiretaAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_EXPORT_INDIRETA")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_container_export_indireta"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
}

void Janela::Q_ExportIndiretaAfterPost(TDataSet*) {
  Q_ExportIndireta->CommitUpdates();
  // The first note posted locks the supplier from here on.
  HabilitaFornecedor();
}

void Janela::Q_ExportIndiretaAfterDelete(TDataSet*) {
  Q_ExportIndireta->CommitUpdates();
  HabilitaFornecedor();
}
