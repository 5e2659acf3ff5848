// The container window's tabs "Certificados", "Shipping Marks" and "Exportação Indireta":
// rows of the container kept apart from its own row, each written to the database right
// after its post or delete, and the indirect-export supplier with its referenced notes.
#include <initializer_list>
#include <memory>
#include <vector>

#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using Janela = TF_OrdemVendaExportacaoDetalheContainer;

bool EmEdicao(const TDataSet* ds) {
  return ds != nullptr && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// Enabled edits take the window colour, disabled ones the menu colour.
void Cor(TControl* c, bool ligado) {
  c->Color = ligado ? clWindow : clMenu;
}

// A number of the row written into a statement's text.
std::string Numero(TField* f) {
  return FormatFloat("0", f->AsFloat());
}

// The focus lies in this grid.
bool FocoEm(TForm* f, TWinControl* grade) {
  for (TWinControl* c = f->ActiveControl(); c != nullptr; c = c->Parent())
    if (c == grade) return true;
  return false;
}

bool ConfirmaExclusao() {
  return MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

}  // namespace

void Janela::LigaAbas(TDataSource* Container) {
  DBCB_ExportacaoIndireta->SetDataSource(Container);
  DBEditFornecedor->SetDataSource(Container);
  DBFornecedor->SetDataSource(Container);
}

// ---- show ---------------------------------------------------------------------------------------

void Janela::AbreExportIndireta() {
  Q_ExportIndireta->Close();
  Q_ExportIndireta->ParamByName("id_container")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  Q_ExportIndireta->Open();
  ControlesExportIndireta(MainTable->FieldByName("EXPORTACAO_INDIRETA")->AsInteger() == 1);
}

void Janela::AbreCertificados() {
  Q_ContainerCertificado->Close();
  Q_ContainerCertificado->ParamByName("ID_CONTAINER")
      ->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  Q_ContainerCertificado->Open();
  TDataSet* p = F_OrdemVendaExportacaoDetalhe->Q_ParametroExportacao;
  if (p == nullptr || !p->Active() || p->IsEmpty()) return;
  const std::string mascara = Trim(p->FieldByName("MASCARA_CERTIFICADO_SANITARIO")->AsString());
  if (!mascara.empty()) Q_ContainerCertificado->FieldByName("NUMERO")->SetEditMask(mascara);
}

void Janela::AbreShipingMarks() {
  Q_ShipingMarks->Close();
  Q_ShipingMarks->ParamByName("id_container")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  Q_ShipingMarks->Open();
}

void Janela::PostaShipingMark() {
  if (EmEdicao(Q_ShipingMarks)) Q_ShipingMarks->Post();
}

void Janela::VerificaExportIndireta() {
  if (MainTable == nullptr || MainTable->FieldByName("EXPORTACAO_INDIRETA")->AsInteger() != 1) return;
  if (Q_ExportIndireta->Active() && !Q_ExportIndireta->IsEmpty()) return;
  MessageDlg(
      "Este Container está marcado como Exportação Indireta e não foi informado nenhuma Nota de Entrada! "
      "Por favor, verifique!",
      mtError, {mbOK}, 0);
  Abort();
}

// ---- certificates ---------------------------------------------------------------------------

void Janela::btnAddContainerCertificadoClick(TObject*) {
  // The certificate refers to a stored container.
  if (MainTable->State() == dsInsert) {
    Grava();
    Altera();
  }
  if (cxGrid2->CanFocus()) cxGrid2->SetFocus();
  Q_ContainerCertificado->Insert();
}

void Janela::btnExcluiContainerCertificadoClick(TObject*) {
  if (!Q_ContainerCertificado->Active() || Q_ContainerCertificado->IsEmpty()) return;
  if (!ConfirmaExclusao()) return;
  Q_ContainerCertificado->Delete();
}

void Janela::Q_ContainerCertificadoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_CERTIFICADO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CONTAINER_CERTIFICADO"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  DataSet->FieldByName("TIPO")->SetAsString("SA");
  DataSet->FieldByName("DESCRICAO_TIPO")->SetAsString("Sanitário");
}

void Janela::Q_ContainerCertificadoAfterPost(TDataSet*) {
  Q_ContainerCertificado->CommitUpdates();
}

void Janela::Q_ContainerCertificadoAfterDelete(TDataSet*) {
  Q_ContainerCertificado->CommitUpdates();
}

void Janela::cxGrid2DBTableView1CellClick(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo*,
                                          TMouseButton, TShiftState, bool&) {
  const int registro = Sender->DataController().FocusedRecordIndex();
  if (registro < 0) return;
  Sender->DataController().SetValue(registro, cxGrid2DBTableView1TIPO->Index(), Variant("Sanitário"));
}

void Janela::cxGrid2DBTableView1TIPOPropertiesValidate(TObject*, Variant& DisplayValue, std::string&, bool&) {
  DisplayValue = Variant("Sanitário");
}

// ---- shipping marks -------------------------------------------------------------------------

void Janela::SpeedButton4Click(TObject*) {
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
  for (TControl* c : std::initializer_list<TControl*>{GB_NotasReferenciadas, B_IncluiNota, B_ExcluiNota})
    c->SetEnabled(Marcado);
  for (TMenuItem* m : {MenuItem4, MenuItem6}) m->SetEnabled(Marcado);
  Cor(DBEditFornecedor, Marcado);
  if (Marcado) {
    HabilitaFornecedor();
  } else {
    DBEditFornecedor->SetEnabled(false);
    b_Fornecedor->SetEnabled(false);
  }
}

void Janela::HabilitaFornecedor() {
  const bool livre = !Q_ExportIndireta->Active() || Q_ExportIndireta->IsEmpty();
  DBEditFornecedor->SetEnabled(livre);
  b_Fornecedor->SetEnabled(livre);
}

void Janela::DBCB_ExportacaoIndiretaClick(TObject*) {
  // The box also clicks when its row is read (at show, on a cancel): only the user's own
  // untick, which finds the row still marked, clears the indirect export.
  if (!Showing() || MainTable == nullptr) return;
  const bool marcado = DBCB_ExportacaoIndireta->Checked();
  TField* marca = MainTable->FieldByName("EXPORTACAO_INDIRETA");
  if (marcado || marca->AsInteger() != 1) {
    ControlesExportIndireta(marcado);
    return;
  }
  if (!EmEdicao(MainTable)) MainTable->Edit();
  marca->SetAsInteger(0);
  MainTable->FieldByName("CODIGO_FORNECEDOR_IND")->Clear();
  MainTable->FieldByName("RAZAO_FORNECEDOR_IND")->Clear();
  Grava();
  Altera();
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(" delete from korva_ven.container_export_indireta where id_container = :id_container ");
  q->ParamByName("id_container")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
  q->ExecSQL();
  Q_ExportIndireta->Close();
  Q_ExportIndireta->Open();
  ControlesExportIndireta(false);
}

void Janela::b_FornecedorClick(TObject*) {
  if (DBEditFornecedor->CanFocus()) DBEditFornecedor->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7312*/ f.codigo_fornecedor \"Fornecedor\", f.razao_social \"Razão Social\" FROM "
      "korva_mat.fornecedor f, korva_ven.v_entidade e where f.id_entidade = e.id_entidade ",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  MainTable->FieldByName("CODIGO_FORNECEDOR_IND")->SetValue(v);
  DBEditFornecedorExit(DBEditFornecedor);
}

void Janela::DBEditFornecedorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_Fornecedor->Click();
}

void Janela::DBEditFornecedorExit(TObject*) {
  TField* codigo = MainTable->FieldByName("CODIGO_FORNECEDOR_IND");
  if (codigo->IsNull()) return;
  MainTable->FieldByName("RAZAO_FORNECEDOR_IND")
      ->SetValue(
          BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo->Value()));
  if (codigo->AsFloat() == 0 || MainTable->FieldByName("RAZAO_FORNECEDOR_IND")->AsString().empty()) return;
  const Variant entidade =
      BuscaValor("KORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "", codigo->Value());
  if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) != 0) return;
  MessageDlg("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

void Janela::B_IncluiNotaClick(TObject*) {
  if (EmEdicao(MainTable)) {
    Grava();
    Altera();
  }
  TField* fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR_IND");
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
  Q_ExportIndireta->Insert();
  Q_ExportIndireta->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetValue(nota);
  Q_ExportIndireta->Post();
  Q_ExportIndireta->Close();
  Q_ExportIndireta->Open();
  HabilitaFornecedor();
}

void Janela::B_ExcluiNotaClick(TObject*) {
  if (EmEdicao(MainTable)) {
    Grava();
    Altera();
  }
  if (!Q_ExportIndireta->Active() || Q_ExportIndireta->IsEmpty()) return;
  if (!ConfirmaExclusao()) return;
  Q_ExportIndireta->Delete();
}

void Janela::Q_ExportIndiretaAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_EXPORT_INDIRETA")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_container_export_indireta"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(MainTable->FieldByName("ID_CONTAINER")->Value());
}

void Janela::Q_ExportIndiretaAfterPost(TDataSet*) {
  Q_ExportIndireta->CommitUpdates();
  HabilitaFornecedor();
}

void Janela::Q_ExportIndiretaAfterDelete(TDataSet*) {
  Q_ExportIndireta->CommitUpdates();
  HabilitaFornecedor();
}
