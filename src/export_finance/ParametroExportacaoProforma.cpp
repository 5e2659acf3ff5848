// The proforma user rights of the parameter window: one row per user of the company, each
// change written at once, so the parameter row's own save neither undoes nor repeats them.
#include <cmath>
#include <cstdio>

#include "export_finance/U_ParametroExportacao.h"
#include "export_finance/U_ParametroExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/ui/dialogs.h"

using Detalhe = TF_ParametroExportacaoDetalhe;

namespace {

TcxGridDBColumn* NovaColuna(TcxGridDBTableView* view, const std::string& nome, const std::string& campo,
                            const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->HeaderAlignmentHorz = taCenter;
  return c;
}

// A ticked box stores 1 and an unticked one 0, the same numbers Q_ProformaUsuarioAfterInsert
// writes and MudaDireito tests.
TcxGridDBColumn* NovaMarca(TcxGridDBTableView* view, const std::string& nome, const std::string& campo,
                           const std::string& titulo, TNotifyEvent aoMudar) {
  TcxGridDBColumn* c = NovaColuna(view, nome, campo, titulo);
  auto* p = c->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  p->ValueChecked = Variant(1);
  p->ValueUnchecked = Variant(0);
  p->OnChange = std::move(aoMudar);
  return c;
}

}  // namespace

// Builds the query, its update statements and the grid in code. It has to run before
// AbreProformaUsuario or a button handler, which use Q_ProformaUsuario without checking that it
// exists. The data source is created before the grid view that is tied to it.
void Detalhe::CriaDireitosProforma() {
  Q_ProformaUsuario = new TQuery(this);
  Q_ProformaUsuario->SetName("Q_ProformaUsuario");
  Q_ProformaUsuario->SetDatabaseName("Data_Base");
  Q_ProformaUsuario->SQL()->SetText(
      "SELECT P.*\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA P\n"
      " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      " ORDER BY P.USUARIO");
  UPD_ProformaUsuario = new TUpdateSQL(this);
  UPD_ProformaUsuario->SetName("UPD_ProformaUsuario");
  UPD_ProformaUsuario->InsertSQL()->SetText(
      "insert into KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA\n"
      "  (ID_PARAMETRO_EXP_PROFORMA, CODIGO_EMPRESA, USUARIO, MANUTENCAO, FECHAR, REABRIR)\n"
      "values\n"
      "  (:ID_PARAMETRO_EXP_PROFORMA, :CODIGO_EMPRESA, :USUARIO, :MANUTENCAO, :FECHAR, :REABRIR)");
  // The OLD_ parameter carries the key as it was read, so the row is still found if the key field
  // itself was changed.
  UPD_ProformaUsuario->ModifySQL()->SetText(
      "update KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA\n"
      "set\n"
      "  ID_PARAMETRO_EXP_PROFORMA = :ID_PARAMETRO_EXP_PROFORMA,\n"
      "  CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
      "  USUARIO = :USUARIO,\n"
      "  MANUTENCAO = :MANUTENCAO,\n"
      "  FECHAR = :FECHAR,\n"
      "  REABRIR = :REABRIR\n"
      "where\n"
      "  ID_PARAMETRO_EXP_PROFORMA = :OLD_ID_PARAMETRO_EXP_PROFORMA");
  UPD_ProformaUsuario->DeleteSQL()->SetText(
      "delete from KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA\n"
      "where\n"
      "  ID_PARAMETRO_EXP_PROFORMA = :OLD_ID_PARAMETRO_EXP_PROFORMA");
  // With cached updates Post only stores a change in memory; ApplyUpdates sends it through the
  // statements of UPD_ProformaUsuario. GravaProformaUsuario therefore needs both calls.
  Q_ProformaUsuario->SetCachedUpdates(true);
  Q_ProformaUsuario->SetUpdateObject(UPD_ProformaUsuario);
  Q_ProformaUsuario->AfterInsert = [this](TDataSet* d) { Q_ProformaUsuarioAfterInsert(d); };
  DS_ProformaUsuario = new TDataSource(this);
  DS_ProformaUsuario->SetName("DS_ProformaUsuario");
  DS_ProformaUsuario->SetDataSet(Q_ProformaUsuario);

  Panel2->Height = 150;
  Panel13 = NewControl<TPanel>(this, Panel2, "Panel13");
  Panel13->Align = alRight;
  b_addUsuario = NewControl<TSpeedButton>(this, Panel13, "b_addUsuario");
  b_addUsuario->Hint = "Adiciona";
  b_addUsuario->OnClick = [this](TObject* s) { b_addUsuarioClick(s); };
  b_excUsuario = NewControl<TSpeedButton>(this, Panel13, "b_excUsuario");
  b_excUsuario->Hint = "Exclui";
  b_excUsuario->OnClick = [this](TObject* s) { b_excUsuarioClick(s); };

  cxGrid2 = NewControl<TcxGrid>(this, Panel2, "cxGrid2");
  cxGrid2->Align = alClient;
  cxGrid2DBTableView1 = new TcxGridDBTableView(this);
  cxGrid2DBTableView1->SetName("cxGrid2DBTableView1");
  cxGrid2DBTableView1->DataController().SetDataSource(DS_ProformaUsuario);
  // The grid does not delete rows itself: a deletion goes through b_excUsuarioClick, which asks
  // first and runs it in a transaction.
  cxGrid2DBTableView1->OptionsData.Deleting = false;
  cxGrid2DBTableView1->OptionsView.ColumnAutoWidth = true;
  cxGrid2DBTableView1->OptionsView.GroupByBox = false;
  cxGrid2->Levels(0)->SetGridView(cxGrid2DBTableView1);
  TcxGridDBTableView* v = cxGrid2DBTableView1;
  cxGrid2DBTableView1ColumnUsuario = NovaColuna(v, "cxGrid2DBTableView1ColumnUsuario", "USUARIO", "Usuário");
  // A user name enters only through the search in b_addUsuarioClick, which leaves out users who
  // already have a row.
  cxGrid2DBTableView1ColumnUsuario->Options.Editing = false;
  cxGrid2DBTableView1ColumnManutencao =
      NovaMarca(v, "cxGrid2DBTableView1ColumnManutencao", "MANUTENCAO", "Manutenção",
                [this](TObject* s) { cxGrid2DBTableView1ColumnManutencaoPropertiesChange(s); });
  cxGrid2DBTableView1ColumnFechar =
      NovaMarca(v, "cxGrid2DBTableView1ColumnFechar", "FECHAR", "Fechar",
                [this](TObject* s) { cxGrid2DBTableView1ColumnFecharPropertiesChange(s); });
  cxGrid2DBTableView1ColumnReabrir =
      NovaMarca(v, "cxGrid2DBTableView1ColumnReabrir", "REABRIR", "Reabrir",
                [this](TObject* s) { cxGrid2DBTableView1ColumnReabrirPropertiesChange(s); });
}

// A new parameter row has no company yet: the grid is then empty.
void Detalhe::AbreProformaUsuario() {
  // Open does nothing on a query that is already open, so it is closed first for the new company
  // to take effect.
  Q_ProformaUsuario->Close();
  Q_ProformaUsuario->ParamByName("CODIGO_EMPRESA")
      ->SetValue(F_ParametroExportacao->MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  Q_ProformaUsuario->Open();
}

// Writes the current row at once: Post moves it to the cache, ApplyUpdates sends it to the
// database and CommitUpdates empties the cache so the change is not sent again. The query is left
// out of edit state, which is why callers follow with Edit.
void Detalhe::GravaProformaUsuario() {
  Q_ProformaUsuario->Post();
  Q_ProformaUsuario->ApplyUpdates();
  Q_ProformaUsuario->CommitUpdates();
}

// Runs inside Insert, before the caller sets any field. The key comes from a sequence, the company
// from the list's current row, and the three rights start at 0.
void Detalhe::Q_ProformaUsuarioAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_PARAMETRO_EXP_PROFORMA")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_PARAMETRO_EXP_PROFORMA"));
  DataSet->FieldByName("CODIGO_EMPRESA")
      ->SetValue(F_ParametroExportacao->MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  for (const char* c : {"MANUTENCAO", "FECHAR", "REABRIR"}) DataSet->FieldByName(c)->SetAsFloat(0);
}

void Detalhe::b_addUsuarioClick(TObject*) {
  // The company's parameter row exists before its rights: a failing save rule stops here.
  if (Linha()->State() == dsInsert) {
    Grava();
    Altera();
  }
  // Offers active employees with a user name who have no rights row in this company yet, so the
  // search cannot give one user two rows.
  const std::string sql =
      "select f.username \"Usuário\", f.nome \"Nome\"\n"
      "  from korva_rh.funcionario f\n"
      " where situacao = 'A'\n"
      "   and f.username is NOT NULL\n"
      "   and f.username NOT IN (SELECT u.usuario\n"
      "                            from korva_ven.parametro_exportacao_proforma u\n"
      "                           where u.codigo_empresa = " +
      Numero("CODIGO_EMPRESA") +
      ")\n"
      " order by f.username";
  const Variant usuario = F_PesquisaGlobal5->Open(sql, 1, 1, 3, pgWordSearch, "");
  // Nothing was picked, and no row has been inserted yet that would need cancelling.
  if (usuario.IsNull()) return;
  Q_ProformaUsuario->Insert();
  Q_ProformaUsuario->FieldByName("USUARIO")->SetValue(usuario);
  // A new user starts with maintenance only: MANUTENCAO 1, FECHAR 0, REABRIR 0.
  Q_ProformaUsuario->FieldByName("MANUTENCAO")->SetAsFloat(1);
  GravaProformaUsuario();
  Q_ProformaUsuario->Edit();
}

void Detalhe::b_excUsuarioClick(TObject*) {
  if (!Q_ProformaUsuario->Active() || Q_ProformaUsuario->IsEmpty()) return;
  if (MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), mtConfirmation, mbYesNo, 0) != mrYes) return;
  TDatabase* db = Q_ProformaUsuario->Database();
  // StartTransaction is called only when none is open; the Commit below ends a transaction that
  // was already running too.
  if (!db->InTransaction()) db->StartTransaction();
  try {
    Q_ProformaUsuario->Delete();
    Q_ProformaUsuario->ApplyUpdates();
    db->Commit();
  } catch (...) {
    // On failure the database is rolled back and CancelUpdates brings the row back into the grid;
    // the exception then goes on to the caller.
    if (db->InTransaction()) db->Rollback();
    Q_ProformaUsuario->CancelUpdates();
    throw;
  }
  // The cache is emptied only after the database commit, because until then CancelUpdates must
  // still be able to restore the row.
  Q_ProformaUsuario->CommitUpdates();
  AbreProformaUsuario();
}

// Keeps the rule that closing and reopening need maintenance. Rights are written as
// MANUTENCAO/FECHAR/REABRIR: unticking maintenance on 1/1/0 saves 0/1/0, then 0/0/0; ticking
// FECHAR on 0/0/0 saves 0/1/0, then 1/1/0. A change that already fits the rule is written once.
void Detalhe::MudaDireito(bool Manutencao) {
  TField* manutencao = Q_ProformaUsuario->FieldByName("MANUTENCAO");
  // The clicked box is posted first, so the tests below see its new value.
  GravaProformaUsuario();
  if (Manutencao && manutencao->AsFloat() == 0) {
    Q_ProformaUsuario->Edit();
    Q_ProformaUsuario->FieldByName("FECHAR")->SetAsFloat(0);
    Q_ProformaUsuario->FieldByName("REABRIR")->SetAsFloat(0);
    GravaProformaUsuario();
  } else if (!Manutencao && manutencao->AsFloat() == 0) {
    Q_ProformaUsuario->Edit();
    manutencao->SetAsFloat(1);
    GravaProformaUsuario();
  }
  // The row goes back to edit state, which the post ended.
  Q_ProformaUsuario->Edit();
}

// Passing true says that maintenance itself changed, which may take the other two rights away. The
// FECHAR and REABRIR handlers pass false and can only add maintenance.
void Detalhe::cxGrid2DBTableView1ColumnManutencaoPropertiesChange(TObject*) {
  MudaDireito(true);
}

void Detalhe::cxGrid2DBTableView1ColumnFecharPropertiesChange(TObject*) {
  MudaDireito(false);
}

void Detalhe::cxGrid2DBTableView1ColumnReabrirPropertiesChange(TObject*) {
  MudaDireito(false);
}
