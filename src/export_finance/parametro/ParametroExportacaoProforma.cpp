// The proforma user rights of the parameter window: one row per user of the company, each
// change written at once, so the parameter row's own save neither undoes nor repeats them.
#include <cmath>
#include <cstdio>

#include "export_finance/parametro/U_ParametroExportacao.h"
#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/ui/dialogs.h"

using Detalhe = TF_ParametroExportacaoDetalhe;

namespace {

using W = TF_ParametroExportacaoDetalhe;
using namespace leiaute;

// clang-format off
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ProformaUsuario>, "Q_ProformaUsuario",
     "SELECT P.*\n"
     "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA P\n"
     " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
     " ORDER BY P.USUARIO",
     "Data_Base", kCache, em<&W::DS_ProformaUsuario>, "DS_ProformaUsuario", "UPD_ProformaUsuario",
     em<&W::UPD_ProformaUsuario>},
};

// On Panel2 of the Proforma tab.
const Controle<W> kControles[] = {
    {em<&W::Panel13>, "Panel13", "Panel2", "", "", "", kDireita},
    {em<&W::b_addUsuario>, "b_addUsuario", "Panel13", "", "", "Adiciona"},
    {em<&W::b_excUsuario>, "b_excUsuario", "Panel13", "", "", "Exclui"},
    {em<&W::cxGrid2>, "cxGrid2", "Panel2", "", "", "", kCliente},
};

// Rows are removed through b_excUsuarioClick, which asks first and works in a transaction.
const Visao<W> kVisoes[] = {
    {em<&W::cxGrid2DBTableView1>, "cxGrid2DBTableView1", "cxGrid2", "DS_ProformaUsuario",
     kSemExcluir | kAutoLargura | kSemAgrupar},
};

// USUARIO is read-only here because its value comes from the search in b_addUsuarioClick. The
// three rights are check boxes, and a click on one reaches MudaDireito through its OnChange
// handler.
const Coluna<W> kColunas[] = {
    {em<&W::cxGrid2DBTableView1ColumnUsuario>, "cxGrid2DBTableView1", "USUARIO", "Usuário", 0,
     kSemEdicao | kTituloCentrado, kTexto, "", -1, "cxGrid2DBTableView1ColumnUsuario"},
    {em<&W::cxGrid2DBTableView1ColumnManutencao>, "cxGrid2DBTableView1", "MANUTENCAO", "Manutenção", 0,
     kTituloCentrado, kCaixaCx, "", -1, "cxGrid2DBTableView1ColumnManutencao"},
    {em<&W::cxGrid2DBTableView1ColumnFechar>, "cxGrid2DBTableView1", "FECHAR", "Fechar", 0, kTituloCentrado,
     kCaixaCx, "", -1, "cxGrid2DBTableView1ColumnFechar"},
    {em<&W::cxGrid2DBTableView1ColumnReabrir>, "cxGrid2DBTableView1", "REABRIR", "Reabrir", 0,
     kTituloCentrado, kCaixaCx, "", -1, "cxGrid2DBTableView1ColumnReabrir"},
};

// AfterInsert fires inside Insert(), so its defaults are already on the row when b_addUsuarioClick
// goes on to set the user.
const Evento<W> kEventos[] = {
    {"Q_ProformaUsuario", ao<&TDataSet::AfterInsert, &W::Q_ProformaUsuarioAfterInsert>},
    {"b_addUsuario", Clique<&W::b_addUsuarioClick>},
    {"b_excUsuario", Clique<&W::b_excUsuarioClick>},
    {"cxGrid2DBTableView1ColumnManutencao",
     ao<&TcxCustomEditProperties::OnChange, &W::cxGrid2DBTableView1ColumnManutencaoPropertiesChange>},
    {"cxGrid2DBTableView1ColumnFechar",
     ao<&TcxCustomEditProperties::OnChange, &W::cxGrid2DBTableView1ColumnFecharPropertiesChange>},
    {"cxGrid2DBTableView1ColumnReabrir",
     ao<&TcxCustomEditProperties::OnChange, &W::cxGrid2DBTableView1ColumnReabrirPropertiesChange>},
};
// clang-format on

}  // namespace

// Monta must come first: the statements below are set on UPD_ProformaUsuario, which the kConsultas
// row hands to it. Every column of the query's row that these statements name is a bind parameter,
// so a new right needs a place in the insert, the update, kColunas and the defaults of
// AfterInsert.
void Detalhe::CriaDireitosProforma() {
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  UPD_ProformaUsuario->InsertSQL()->SetText(
      "insert into KORVA_VEN.PARAMETRO_EXPORTACAO_PROFORMA\n"
      "  (ID_PARAMETRO_EXP_PROFORMA, CODIGO_EMPRESA, USUARIO, MANUTENCAO, FECHAR, REABRIR)\n"
      "values\n"
      "  (:ID_PARAMETRO_EXP_PROFORMA, :CODIGO_EMPRESA, :USUARIO, :MANUTENCAO, :FECHAR, :REABRIR)");
  // The OLD_ parameter carries the key as it was loaded, so the row is still found if the key
  // field itself was changed.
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
  Panel2->Height = 150;
}

// A new parameter row has no company yet: the grid is then empty.
void Detalhe::AbreProformaUsuario() {
  // The query is closed before its company changes, so that Open runs it again with the new value.
  // A null company matches nothing, since a comparison with null is not true in SQL.
  Q_ProformaUsuario->Close();
  Q_ProformaUsuario->ParamByName("CODIGO_EMPRESA")
      ->SetValue(F_ParametroExportacao->MainTable->FieldByName("CODIGO_EMPRESA")->Value());
  Q_ProformaUsuario->Open();
}

// Post moves the edited row into the update cache, ApplyUpdates sends it to the database, and
// CommitUpdates empties the cache so that the next call does not send the same change again. The
// dataset is left out of edit mode, which is why the callers end with Edit().
void Detalhe::GravaProformaUsuario() {
  Q_ProformaUsuario->Post();
  Q_ProformaUsuario->ApplyUpdates();
  Q_ProformaUsuario->CommitUpdates();
}

// Fills what the user does not type: the key from the sequence and the company of the current
// parameter row. The rights start at 0 instead of null, so the row is complete before the caller
// sets its own values.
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
  // Users who already have a row for this company are left out of the search, which keeps one row
  // per user.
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
  // A null answer means no user was chosen. It is tested before Insert, so no half-filled row is
  // left behind.
  const Variant usuario = F_PesquisaGlobal5->Open(sql, 1, 1, 3, pgWordSearch, "");
  if (usuario.IsNull()) return;
  Q_ProformaUsuario->Insert();
  Q_ProformaUsuario->FieldByName("USUARIO")->SetValue(usuario);
  // Maintenance is the base right that MudaDireito demands for the other two, so a new user starts
  // with 1, 0, 0.
  Q_ProformaUsuario->FieldByName("MANUTENCAO")->SetAsFloat(1);
  GravaProformaUsuario();
  // Back to edit mode, because writing a field outside edit or insert mode raises an exception.
  Q_ProformaUsuario->Edit();
}

// A closed or empty grid has nothing to delete and ends before the question. The deletion is
// applied and committed as one unit, and the grid is then read again from the database.
void Detalhe::b_excUsuarioClick(TObject*) {
  if (!Q_ProformaUsuario->Active() || Q_ProformaUsuario->IsEmpty()) return;
  if (MessageDlg(siLang_F_DetailGrid5->GetText("IDS_0"), mtConfirmation, mbYesNo, 0) != mrYes) return;
  TDatabase* db = Q_ProformaUsuario->Database();
  if (!db->InTransaction()) db->StartTransaction();
  try {
    Q_ProformaUsuario->Delete();
    Q_ProformaUsuario->ApplyUpdates();
    db->Commit();
  } catch (...) {
    // On failure the database is rolled back first, then CancelUpdates drops the pending deletion
    // so the user's row shows again. The exception goes on to the caller.
    if (db->InTransaction()) db->Rollback();
    Q_ProformaUsuario->CancelUpdates();
    throw;
  }
  // The cache forgets the deletion only after the database commit; done earlier, CancelUpdates
  // could no longer bring the row back.
  Q_ProformaUsuario->CommitUpdates();
  AbreProformaUsuario();
}

// Keeps the rule that closing or reopening implies maintenance; the argument tells whether the
// maintenance box was the one clicked. Taking maintenance from 1, 1, 1 gives 0, 1, 1 and then 0,
// 0, 0. Ticking Fechar on 0, 0, 0 gives 0, 1, 0 and then 1, 1, 0.
void Detalhe::MudaDireito(bool Manutencao) {
  TField* manutencao = Q_ProformaUsuario->FieldByName("MANUTENCAO");
  // The clicked value is saved before MANUTENCAO is read, so the tests below see the new state. A
  // second save follows only when another right has to be adjusted.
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
  Q_ProformaUsuario->Edit();
}

void Detalhe::cxGrid2DBTableView1ColumnManutencaoPropertiesChange(TObject*) {
  MudaDireito(true);
}

void Detalhe::cxGrid2DBTableView1ColumnFecharPropertiesChange(TObject*) {
  MudaDireito(false);
}

void Detalhe::cxGrid2DBTableView1ColumnReabrirPropertiesChange(TObject*) {
  MudaDireito(false);
}
