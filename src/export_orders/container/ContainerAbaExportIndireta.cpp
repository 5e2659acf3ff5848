/*
 * Lets a container be marked as indirect export, tied to one supplier and linked to incoming notes
 * of that supplier. Monta builds the controls from the tables below, Liga binds mark and supplier
 * to the container row, and Abre loads that row's notes. The mark and the supplier are fields of
 * the container row and go through the window's save, while the notes have their own query, with
 * CommitUpdates called after each post or delete. Supplier and notes hold each other: a note can
 * be added only once a supplier is set, and the supplier is locked while notes are listed.
 */
#include "export_orders/container/ContainerAbaExportIndireta.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "export_orders/container/ContainerAbas.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using A = TAbaExportIndireta;
using namespace leiaute;

// Abre fills :id_container. ESPECIE, SERIE, NOTA_ENTRADA and DATA_ENTRADA come from the joined
// note, so a freshly inserted row lacks them until the query is opened again.
const Consulta<A> kConsultas[] = {
    {em<&A::Q_ExportIndireta>, "Q_ExportIndireta",
     "SELECT /*PRG# 7312*/ E.*, N.ESPECIE, N.SERIE, N.NOTA_ENTRADA, N.DATA_ENTRADA\n"
     "  FROM KORVA_VEN.CONTAINER_EXPORT_INDIRETA E,\n"
     "       KORVA_MAT.NOTA_ENTRADA N\n"
     " WHERE N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA\n"
     "   AND E.ID_CONTAINER = :id_container\n"
     " ORDER BY E.ID_CONTAINER_EXPORT_INDIRETA",
     "Data_Base", kCache, em<&A::DS_ExportIndireta>, "DS_ExportIndireta", "Upd_ExportIndireta",
     em<&A::Upd_ExportIndireta>},
};

// The bound controls edit the container row the window hands over (Liga).
const Controle<A> kControles[] = {
    {em<&A::PopupMenu4>, "PopupMenu4"},
    {em<&A::DBCB_ExportacaoIndireta>, "DBCB_ExportacaoIndireta", "TabSheet4", "Exportação Indireta",
     "EXPORTACAO_INDIRETA"},
    {em<&A::lbFornecedor>, "lbFornecedor", "TabSheet4", "Fornecedor"},
    {em<&A::DBEditFornecedor>, "DBEditFornecedor", "TabSheet4", "", "CODIGO_FORNECEDOR_IND"},
    {em<&A::b_Fornecedor>, "b_Fornecedor", "TabSheet4", "", "", "Fornecedor"},
    {em<&A::DBFornecedor>, "DBFornecedor", "TabSheet4", "", "RAZAO_FORNECEDOR_IND"},
    {em<&A::GB_NotasReferenciadas>, "GB_NotasReferenciadas", "TabSheet4", "Notas Fiscais Referenciadas", "",
     "", kBase},
    {em<&A::B_IncluiNota>, "B_IncluiNota", "GB_NotasReferenciadas", "", "", "Inclui Item"},
    {em<&A::B_ExcluiNota>, "B_ExcluiNota", "GB_NotasReferenciadas", "", "", "Exclui Item"},
    {.membro = em<&A::cxGrid3>,
     .nome = "cxGrid3",
     .pai = "GB_NotasReferenciadas",
     .marcas = kCliente,
     .menu = "PopupMenu4"},
};

const Item<A> kItens[] = {
    {em<&A::MenuItem4>, "MenuItem4", "PopupMenu4", "&Adiciona", "Ins"},
    {em<&A::MenuItem5>, "MenuItem5", "PopupMenu4", "&Modifica", "Enter", kOculto | kDesabilitado},
    {em<&A::MenuItem6>, "MenuItem6", "PopupMenu4", "&Exclui", "Ctrl+Del"},
};

// The grid itself neither adds, edits nor deletes rows, so notes change through the two button
// handlers, where the supplier check and the confirmation sit.
const Visao<A> kVisoes[] = {
    {em<&A::cxGrid3DBTableView1>, "cxGrid3DBTableView1", "cxGrid3", "DS_ExportIndireta",
     kSemExcluir | kSemAgrupar | kSemEditar | kSemIncluir},
};

// The referenced notes.
const Coluna<A> kColunas[] = {
    {so<TcxGridDBColumn>, "cxGrid3DBTableView1", "ESPECIE", "Espécie"},
    {so<TcxGridDBColumn>, "cxGrid3DBTableView1", "SERIE", "Série"},
    {so<TcxGridDBColumn>, "cxGrid3DBTableView1", "NOTA_ENTRADA", "Documento"},
    {so<TcxGridDBColumn>, "cxGrid3DBTableView1", "DATA_ENTRADA", "Data Entrada"},
};

// The menu entries share the handlers of the two buttons, so both routes save, check and confirm
// alike. The dataset events supply the row's keys and settle the cache whichever handler changed
// the data.
const Evento<A> kEventos[] = {
    {"Q_ExportIndireta", ao<&TDataSet::AfterInsert, &A::Q_ExportIndiretaAfterInsert>},
    {"Q_ExportIndireta", ao<&TDataSet::AfterPost, &A::Q_ExportIndiretaAfterPost>},
    {"Q_ExportIndireta", ao<&TDataSet::AfterDelete, &A::Q_ExportIndiretaAfterDelete>},
    {"MenuItem4", CliqueMenu<&A::B_IncluiNotaClick>},
    {"MenuItem6", CliqueMenu<&A::B_ExcluiNotaClick>},
    {"DBCB_ExportacaoIndireta", Clique<&A::DBCB_ExportacaoIndiretaClick>},
    {"DBEditFornecedor", Saida<&A::DBEditFornecedorExit>},
    {"DBEditFornecedor", TeclaBaixa<&A::DBEditFornecedorKeyDown>},
    {"b_Fornecedor", Clique<&A::b_FornecedorClick>},
    {"B_IncluiNota", Clique<&A::B_IncluiNotaClick>},
    {"B_ExcluiNota", Clique<&A::B_ExcluiNotaClick>},
};

// Enabled edits take the window colour, disabled ones the menu colour.
void Cor(TControl* c, bool ligado) {
  c->Color = ligado ? clWindow : clMenu;
}

// A number of the row written into a statement's text.
std::string Numero(TField* f) {
  // The format "0" yields plain digits without a thousands separator, so 1234 becomes 1234 in the
  // SQL under any regional setting. A NULL field would read as 0, which is why the supplier is
  // tested before it gets here.
  return FormatFloat("0", f->AsFloat());
}

}  // namespace

void TAbaExportIndireta::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .itens = kItens,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Has to follow the layout call, which fills cxGrid3; the level becomes "cxGrid3Level1".
  cxGrid3->Levels(0)->SetName(cxGrid3->Name() + "Level1");
}

// Needs Monta first, as the control pointers are null until then.
void TAbaExportIndireta::Liga(TDataSource* Container) {
  DBCB_ExportacaoIndireta->SetDataSource(Container);
  DBEditFornecedor->SetDataSource(Container);
  DBFornecedor->SetDataSource(Container);
}

void TAbaExportIndireta::Abre() {
  TQuery* container = janela.Container();
  Q_ExportIndireta->Close();
  // The parameter is set while the query is closed, so the Open below reads the notes of the
  // container that is current now.
  Q_ExportIndireta->ParamByName("id_container")->SetValue(container->FieldByName("ID_CONTAINER")->Value());
  Q_ExportIndireta->Open();
  // Comes after the Open because HabilitaFornecedor, called from here, looks at whether notes are
  // listed. A NULL mark reads as 0 and leaves the group disabled.
  Controles(container->FieldByName("EXPORTACAO_INDIRETA")->AsInteger() == 1);
}

void TAbaExportIndireta::Verifica() {
  TQuery* container = janela.Container();
  if (container == nullptr || container->FieldByName("EXPORTACAO_INDIRETA")->AsInteger() != 1) return;
  // A closed query counts as having no notes, so a marked container is held back in that case too.
  if (Q_ExportIndireta->Active() && !Q_ExportIndireta->IsEmpty()) return;
  MessageDlg(
      "Este Container está marcado como Exportação Indireta e não foi informado nenhuma Nota de Entrada! "
      "Por favor, verifique!",
      mtError, {mbOK}, 0);
  // Abort raises a silent exception, so whatever the caller would do after Verifica does not run.
  Abort();
}

void TAbaExportIndireta::Controles(bool Marcado) {
  for (TControl* c : std::initializer_list<TControl*>{GB_NotasReferenciadas, B_IncluiNota, B_ExcluiNota})
    c->SetEnabled(Marcado);
  for (TMenuItem* mi : {MenuItem4, MenuItem6}) mi->SetEnabled(Marcado);
  Cor(DBEditFornecedor, Marcado);
  // The mark alone does not open the supplier: with the mark set and two notes listed,
  // HabilitaFornecedor still keeps the edit and its button disabled.
  if (Marcado) {
    HabilitaFornecedor();
  } else {
    DBEditFornecedor->SetEnabled(false);
    b_Fornecedor->SetEnabled(false);
  }
}

// The notes are picked by supplier, so changing the supplier under them would leave notes of
// another one. With three notes, deleting two keeps the lock and deleting the third lifts it. It
// ignores the mark, which Controles tests before calling.
void TAbaExportIndireta::HabilitaFornecedor() {
  const bool livre = !Q_ExportIndireta->Active() || Q_ExportIndireta->IsEmpty();
  DBEditFornecedor->SetEnabled(livre);
  b_Fornecedor->SetEnabled(livre);
}

void TAbaExportIndireta::DBCB_ExportacaoIndiretaClick(TObject*) {
  // The box also clicks when its row is read (at show, on a cancel): only the user's own
  // untick, which finds the row still marked, clears the indirect export.
  TQuery* container = janela.Container();
  // Until the window is showing, or without a container, the click is left alone; Abre sets the
  // controls by the mark.
  if (!janela.Mostrando() || container == nullptr) return;
  const bool marcado = DBCB_ExportacaoIndireta->Checked();
  TField* marca = container->FieldByName("EXPORTACAO_INDIRETA");
  // Ticking gives marcado true and only opens the controls. A reread row whose field is already 0
  // gives false and 0 and only closes them. The user's untick gives false while the field still
  // holds 1, and goes on to the clearing below.
  if (marcado || marca->AsInteger() != 1) {
    Controles(marcado);
    return;
  }
  if (!EmEdicao(container)) container->Edit();
  marca->SetAsInteger(0);
  container->FieldByName("CODIGO_FORNECEDOR_IND")->Clear();
  container->FieldByName("RAZAO_FORNECEDOR_IND")->Clear();
  // The cleared mark and supplier are saved before the notes are deleted, so a save that raises
  // leaves the notes in place.
  janela.GravaEContinua();
  // One statement removes the container's notes at once. It bypasses Q_ExportIndireta, so that
  // query's AfterDelete does not run, and the rereading and the controls are handled below. The
  // query has no owner and is freed by the unique_ptr, also when ExecSQL raises.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(" delete from korva_ven.container_export_indireta where id_container = :id_container ");
  q->ParamByName("id_container")->SetValue(container->FieldByName("ID_CONTAINER")->Value());
  q->ExecSQL();
  // The parameter still holds the container given in Abre; reopening takes the deleted notes off
  // the grid.
  Q_ExportIndireta->Close();
  Q_ExportIndireta->Open();
  Controles(false);
}

void TAbaExportIndireta::b_FornecedorClick(TObject*) {
  // SetFocus on a control that is hidden or disabled raises, hence the test.
  if (DBEditFornecedor->CanFocus()) DBEditFornecedor->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7312*/ f.codigo_fornecedor \"Fornecedor\", f.razao_social \"Razão Social\" FROM "
      "korva_mat.fornecedor f, korva_ven.v_entidade e where f.id_entidade = e.id_entidade ",
      1, 2, 3, pgWordSearch, "");
  // A search closed without a choice leaves the container row as it was.
  if (v.IsNull()) return;
  TQuery* container = janela.Container();
  if (!EmEdicao(container)) container->Edit();
  container->FieldByName("CODIGO_FORNECEDOR_IND")->SetValue(v);
  // Setting the field from code does not fire the edit's exit, so the handler is called by hand to
  // fill in the name and check that the supplier is active.
  DBEditFornecedorExit(DBEditFornecedor);
}

void TAbaExportIndireta::DBEditFornecedorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_Fornecedor->Click();
}

// Runs on leaving the edit and after a pick in the search. It copies the supplier's name into the
// container row, then goes from supplier to entity to see whether that entity is active.
void TAbaExportIndireta::DBEditFornecedorExit(TObject*) {
  TQuery* container = janela.Container();
  TField* codigo = container->FieldByName("CODIGO_FORNECEDOR_IND");
  if (codigo->IsNull()) return;
  container->FieldByName("RAZAO_FORNECEDOR_IND")
      ->SetValue(BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo->Value()));
  // A code of 0, or one for which no name was found, has no entity to check.
  if (codigo->AsFloat() == 0 || container->FieldByName("RAZAO_FORNECEDOR_IND")->AsString().empty()) return;
  const Variant entidade =
      BuscaValor("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "", codigo->Value());
  // A supplier without an entity is asked about as 0; a result other than 0 lets the supplier
  // pass.
  if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) != 0) return;
  MessageDlg("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

// Offers notes of the container's supplier with model code '55' and situation 'F' that this
// container does not yet reference. The exclusion looks at this container alone, so a note
// referenced by another one is still offered.
void TAbaExportIndireta::B_IncluiNotaClick(TObject*) {
  TQuery* container = janela.Container();
  // Pending changes are saved first, so the supplier read below and the container key the note
  // will carry are those of the saved row.
  if (EmEdicao(container)) {
    janela.GravaEContinua();
  }
  TField* fornecedor = container->FieldByName("CODIGO_FORNECEDOR_IND");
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
          Numero(container->FieldByName("ID_CONTAINER")) +
          ")\n"
          " ORDER BY N.DATA_ENTRADA DESC",
      5, 3, 3, pgWordSearch, "");
  if (nota.IsNull()) return;
  // Insert fires AfterInsert, which sets the row's own key and the container's, leaving just the
  // note's key to set here. Post then fires AfterPost, which settles the cache before the query is
  // closed.
  Q_ExportIndireta->Insert();
  Q_ExportIndireta->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetValue(nota);
  Q_ExportIndireta->Post();
  // The new row holds only keys; reading again brings its type, series, number and date through
  // the join.
  Q_ExportIndireta->Close();
  Q_ExportIndireta->Open();
  HabilitaFornecedor();
}

void TAbaExportIndireta::B_ExcluiNotaClick(TObject*) {
  if (EmEdicao(janela.Container())) {
    janela.GravaEContinua();
  }
  if (!Q_ExportIndireta->Active() || Q_ExportIndireta->IsEmpty()) return;
  if (!container_abas::ConfirmaExclusao()) return;
  // AfterDelete settles the cache and unlocks the supplier once the last note is gone.
  Q_ExportIndireta->Delete();
}

// Both keys are set as soon as the row exists, so the code that inserts need not know them.
void TAbaExportIndireta::Q_ExportIndiretaAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_EXPORT_INDIRETA")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_container_export_indireta"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(janela.Container()->FieldByName("ID_CONTAINER")->Value());
}

// CommitUpdates belongs here and not after the Close in B_IncluiNotaClick, since closing the query
// discards what its cache still holds.
void TAbaExportIndireta::Q_ExportIndiretaAfterPost(TDataSet*) {
  Q_ExportIndireta->CommitUpdates();
  HabilitaFornecedor();
}

void TAbaExportIndireta::Q_ExportIndiretaAfterDelete(TDataSet*) {
  Q_ExportIndireta->CommitUpdates();
  HabilitaFornecedor();
}
