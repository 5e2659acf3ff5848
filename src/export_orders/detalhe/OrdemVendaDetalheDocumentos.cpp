// The order's stored files and document models: the attachments box of the tab "Produtos",
// the model rows of the tab "Documentos" and the attached documents of the tab "Documentos
// Anexos". Stored files are written into the working folder and handed to the shell.
#include <fstream>
#include <sstream>

#include "export_orders/ControlesJanela.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentos.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/os/shellapi.h"
#include "platform/ui/dialogs.h"

namespace {

using controles::BotaoRotulado;

using controles::EmEdicao;

TcxGridDBColumn* Coluna(TcxGridDBTableView* view, const std::string& nome, const std::string& campo,
                        const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

TcxGridDBTableView* Visao(TComponent* owner, TcxGrid* grid, const std::string& nome, TDataSource* ds) {
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(ds);
  grid->Levels(0)->SetGridView(v);
  return v;
}

std::unique_ptr<TQuery> Consulta(const std::string& texto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// The file's name without its folder (either kind of slash).
std::string SemPasta(const std::string& caminho) {
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

bool ImagemAceita(const std::string& nome) {
  const size_t ponto = nome.find_last_of('.');
  if (ponto == std::string::npos) return false;
  const std::string ext = nome.substr(ponto);
  return ext == ".bmp" || ext == ".jpg" || ext == ".BMP" || ext == ".JPG";
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw Exception("Não foi possível ler o arquivo \"" + caminho + "\".");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::CriaAbasDocumentos() {
  // "Anexos" of the tab "Produtos"
  Q_Anexos->SQL()->SetText(
      "SELECT /*PRG #7313*/ A.ID_ORDEM_VENDA_ANEXO, A.ID_ORDEM_VENDA, A.DESCRICAO, A.NOME_ARQUIVO, "
      "A.ARQUIVO\n"
      "  FROM KORVA_VEN.ORDEM_VENDA_ANEXO A\n"
      " WHERE A.ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
  DS_Anexos = new TDataSource(this);
  DS_Anexos->SetName("DS_Anexos");
  DS_Anexos->SetDataSet(Q_Anexos);
  Q_LocalizaAnexo = new TQuery(this);
  Q_LocalizaAnexo->SetName("Q_LocalizaAnexo");
  Q_LocalizaAnexo->SetDatabaseName("Data_Base");
  Q_LocalizaAnexo->SQL()->SetText(
      "SELECT A.* FROM KORVA_VEN.ORDEM_VENDA_ANEXO A\n"
      " WHERE A.ID_ORDEM_VENDA_ANEXO = :ID_ORDEM_VENDA_ANEXO");
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Filter = "*.bmp|*.bmp|*.jpg|*.jpg";
  gbAnexos = NewControl<TGroupBox>(this, TabProdutos, "gbAnexos");
  gbAnexos->SetCaption("Anexos");
  cxGrid5 = NewControl<TcxGrid>(this, gbAnexos, "cxGrid5");
  cxGrid5DBTableView1 = Visao(this, cxGrid5, "cxGrid5DBTableView1", DS_Anexos);
  cxGrid5DBTableView1->OptionsSelection.MultiSelect = true;
  cxGrid5DBTableView1->OptionsData.DeletingConfirmation = false;
  cxGrid5DBTableView1DESCRICAO =
      Coluna(cxGrid5DBTableView1, "cxGrid5DBTableView1DESCRICAO", "DESCRICAO", "Descrição");
  cxGrid5DBTableView1NOME_ARQUIVO =
      Coluna(cxGrid5DBTableView1, "cxGrid5DBTableView1NOME_ARQUIVO", "NOME_ARQUIVO", "Nome Arquivo");
  auto* arquivo =
      cxGrid5DBTableView1NOME_ARQUIVO->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
  arquivo->ReadOnly = true;
  arquivo->OnButtonClick = [this](TObject* s, int i) {
    cxGrid5DBTableView1DESCRICAOPropertiesButtonClick(s, i);
  };
  SpeedButton5 = BotaoRotulado(this, gbAnexos, "SpeedButton5", "Visualizar o Anexo",
                               [this](TObject* s) { SpeedButton5Click(s); });
  SpeedButton6 = BotaoRotulado(this, gbAnexos, "SpeedButton6", "Inclui Anexo",
                               [this](TObject* s) { SpeedButton6Click(s); });
  SpeedButton7 = BotaoRotulado(this, gbAnexos, "SpeedButton7", "Exclui Anexo",
                               [this](TObject* s) { SpeedButton7Click(s); });
  Q_Anexos->BeforeInsert = [this](TDataSet* d) { Q_AnexosBeforeInsert(d); };
  Q_Anexos->AfterInsert = [this](TDataSet* d) { Q_AnexosAfterInsert(d); };
  Q_Anexos->AfterPost = [this](TDataSet* d) { Q_AnexosAfterPost(d); };
  Q_Anexos->AfterDelete = [this](TDataSet* d) { Q_AnexosAfterDelete(d); };

  // "Documentos"
  Q_OrdemVendaDocumento->SQL()->SetText(
      "SELECT /*PRG #7313*/ D.ID_ORDEM_VENDA_DOCUMENTO, D.ID_ORDEM_VENDA, D.ID_MODELO_DOCUMENTO,\n"
      "       M.DESCRICAO MODELO, DECODE(M.TIPO, 'R', 'Relatório', 'D', 'Documento') TIPO\n"
      "  FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO D, KORVA.MODELO_DOCUMENTO M\n"
      " WHERE M.ID_MODELO_DOCUMENTO(+) = D.ID_MODELO_DOCUMENTO\n"
      "   AND D.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
      " ORDER BY D.ID_ORDEM_VENDA_DOCUMENTO");
  DS_OrdemVendaDocumento = new TDataSource(this);
  DS_OrdemVendaDocumento->SetName("DS_OrdemVendaDocumento");
  DS_OrdemVendaDocumento->SetDataSet(Q_OrdemVendaDocumento);
  PopupMenu6 = new TPopupMenu(this);
  PopupMenu6->SetName("PopupMenu6");
  Adiciona6 = NewMenuItem(this, PopupMenu6->Items(), "Adiciona6", "Adiciona", "Ins",
                          [this](TObject* s) { B_AdicionaDocumentoClick(s); });
  Exclui6 = NewMenuItem(this, PopupMenu6->Items(), "Exclui6", "Exclui", "Ctrl+Del",
                        [this](TObject* s) { B_ExcluiDocumentoClick(s); });
  ImprimeDocumento6 = NewMenuItem(this, PopupMenu6->Items(), "ImprimeDocumento6", "Imprime Documento");
  cxGrid6 = NewControl<TcxGrid>(this, TabDocumento, "cxGrid6");
  cxGrid6->PopupMenu = PopupMenu6;
  cxGrid6DBTableView1 = Visao(this, cxGrid6, "cxGrid6DBTableView1", DS_OrdemVendaDocumento);
  cxGrid6DBTableView1->OptionsSelection.MultiSelect = true;
  cxGrid6DBTableView1->OptionsData.DeletingConfirmation = false;
  cxGrid6DBTableView1ID_MODELO_DOCUMENTO =
      Coluna(cxGrid6DBTableView1, "cxGrid6DBTableView1ID_MODELO_DOCUMENTO", "ID_MODELO_DOCUMENTO", "Código");
  auto* modelo = cxGrid6DBTableView1ID_MODELO_DOCUMENTO->SetPropertiesClass<TcxButtonEditProperties>(
      "TcxButtonEditProperties");
  modelo->OnButtonClick = [this](TObject* s, int i) {
    cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesButtonClick(s, i);
  };
  modelo->OnValidate = [this](TObject* s, Variant& v, std::string& t, bool& e) {
    cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesValidate(s, v, t, e);
  };
  Coluna(cxGrid6DBTableView1, "cxGrid6DBTableView1MODELO", "MODELO", "Modelo")->Options.Editing = false;
  Coluna(cxGrid6DBTableView1, "cxGrid6DBTableView1TIPO", "TIPO", "Tipo")->Options.Editing = false;
  cxGrid6DBTableView1->OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) {
    if (k == VK_F3 &&
        cxGrid6DBTableView1->Controller().FocusedColumn() == cxGrid6DBTableView1ID_MODELO_DOCUMENTO)
      PesquisaModelo();
  };
  B_AdicionaDocumento = BotaoRotulado(this, TabDocumento, "B_AdicionaDocumento", "Adiciona Documento",
                                      [this](TObject* s) { B_AdicionaDocumentoClick(s); });
  B_ExcluiDocumento = BotaoRotulado(this, TabDocumento, "B_ExcluiDocumento", "Exclui Documento",
                                    [this](TObject* s) { B_ExcluiDocumentoClick(s); });
  Q_OrdemVendaDocumento->BeforeInsert = [this](TDataSet* d) { Q_OrdemVendaDocumentoBeforeInsert(d); };
  Q_OrdemVendaDocumento->AfterInsert = [this](TDataSet* d) { Q_OrdemVendaDocumentoAfterInsert(d); };
  Q_OrdemVendaDocumento->AfterPost = [this](TDataSet* d) { Q_OrdemVendaDocumentoAfterPost(d); };
  Q_OrdemVendaDocumento->AfterDelete = [this](TDataSet* d) { Q_OrdemVendaDocumentoAfterDelete(d); };

  // "Documentos Anexos"
  qryDocsAnexos->SQL()->SetText(
      "SELECT /*PRG #7313*/ D.ID_ORDEM_VENDA_DOCUMENTO_ANEXO, D.ID_ORDEM_VENDA, D.OBSERVACAO, "
      "D.NOME_ARQUIVO,\n"
      "       D.ANEXO\n"
      "  FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO D\n"
      " WHERE D.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
      " ORDER BY D.ID_ORDEM_VENDA_DOCUMENTO_ANEXO");
  grdDocsAnexosDBTableView1Column2 =
      Coluna(grdDocsAnexosDBTableView1, "grdDocsAnexosDBTableView1Column2", "NOME_ARQUIVO", "Nome Arquivo");
  auto* link = grdDocsAnexosDBTableView1Column2->SetPropertiesClass<TcxHyperLinkEditProperties>(
      "TcxHyperLinkEditProperties");
  link->SingleClick = true;
  link->ReadOnly = true;
  link->OnStartClick = [this](TObject* s) { grdDocsAnexosDBTableView1Column2PropertiesStartClick(s); };
  auto* observacao =
      Coluna(grdDocsAnexosDBTableView1, "grdDocsAnexosDBTableView1OBSERVACAO", "OBSERVACAO", "Observação");
  observacao->SetPropertiesClass<TcxMemoProperties>("TcxMemoProperties")->ReadOnly = true;
  grdDocsAnexosDBTableView1->OptionsData.Deleting = false;
  grdDocsAnexosDBTableView1->OnDblClick = [this](TObject* s) { btnAlterarDocClick(s); };
  btnAdicionarDoc = BotaoRotulado(this, TabDocsAnexos, "btnAdicionarDoc", "Adicionar Documento",
                                  [this](TObject* s) { btnAdicionarDocClick(s); });
  btnExcluirDoc = BotaoRotulado(this, TabDocsAnexos, "btnExcluirDoc", "Excluir Documento",
                                [this](TObject* s) { btnExcluirDocClick(s); });
  btnAlterarDoc = BotaoRotulado(this, TabDocsAnexos, "btnAlterarDoc", "Alterar Documento",
                                [this](TObject* s) { btnAlterarDocClick(s); });
  qryDocsAnexos->AfterInsert = [this](TDataSet* d) { qryDocsAnexosAfterInsert(d); };
  qryDocsAnexos->BeforePost = [this](TDataSet* d) { qryDocsAnexosBeforePost(d); };
}

// ---- working files ------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::AbreArquivoTemporario(const std::string& Nome,
                                                           const std::string& Bytes) {
  const std::string caminho = ArquivoTemporario(Nome);
  {
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + caminho + "\".");
  }
  if (ShellExecute(nullptr, "open", caminho, "", "", SW_SHOWNORMAL) <= 32)
    throw Exception("Não foi possível abrir o arquivo \"" + caminho + "\".");
}

// ---- attachments --------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::SpeedButton6Click(TObject*) {
  cxGrid5->SetFocus();
  Q_Anexos->Append();
}

void TF_OrdemVendaExportacaoDetalhe::SpeedButton7Click(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  cxGrid5DBTableView1->DataController().DeleteSelection();
}

void TF_OrdemVendaExportacaoDetalhe::cxGrid5DBTableView1DESCRICAOPropertiesButtonClick(TObject*, int) {
  if (OpenDialog1->Execute()) {
    const std::string nome = SemPasta(OpenDialog1->FileName);
    if (!ImagemAceita(nome)) {
      MessageDlg(" Tipo de Arquivo inválido! ", mtError, {mbOK}, 0);
    } else {
      const std::string bytes = LeArquivo(OpenDialog1->FileName);
      if (!EmEdicao(Q_Anexos)) Q_Anexos->Edit();
      Q_Anexos->FieldByName("NOME_ARQUIVO")->SetAsString(nome);
      Q_Anexos->Post();
      auto q = Consulta("");
      q->SQL()->Add("UPDATE KORVA_VEN.ORDEM_VENDA_ANEXO ");
      q->SQL()->Add("SET ARQUIVO = :ARQUIVO");
      q->SQL()->Add("WHERE ID_ORDEM_VENDA_ANEXO = :ID_ORDEM_VENDA_ANEXO");
      q->ParamByName("ARQUIVO")->SetAsBlob(bytes);
      q->ParamByName("ID_ORDEM_VENDA_ANEXO")
          ->SetValue(Q_Anexos->FieldByName("ID_ORDEM_VENDA_ANEXO")->Value());
      q->ExecSQL();
    }
  }
  if (!EmEdicao(Q_Anexos)) Q_Anexos->Edit();
}

void TF_OrdemVendaExportacaoDetalhe::SpeedButton5Click(TObject*) {
  if (!Q_Anexos->Active() || Q_Anexos->IsEmpty()) return;
  Q_LocalizaAnexo->Close();
  Q_LocalizaAnexo->ParamByName("ID_ORDEM_VENDA_ANEXO")
      ->SetValue(Q_Anexos->FieldByName("ID_ORDEM_VENDA_ANEXO")->Value());
  Q_LocalizaAnexo->Open();
  if (Q_LocalizaAnexo->IsEmpty()) return;
  AbreArquivoTemporario(Q_LocalizaAnexo->FieldByName("NOME_ARQUIVO")->AsString(),
                        Q_LocalizaAnexo->FieldByName("ARQUIVO")->AsString());
}

void TF_OrdemVendaExportacaoDetalhe::Q_AnexosBeforeInsert(TDataSet*) {
  if (!EmEdicao(MainTable)) return;
  Grava();
  MainTable->Edit();
}

void TF_OrdemVendaExportacaoDetalhe::Q_AnexosAfterInsert(TDataSet* DataSet) {
  NovoFilho(DataSet, "ID_ORDEM_VENDA_ANEXO", "KORVA_VEN.SQ_ORDEM_VENDA_ANEXO", "ID_ORDEM_VENDA", MainTable,
            "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::Q_AnexosAfterPost(TDataSet*) {
  Q_Anexos->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalhe::Q_AnexosAfterDelete(TDataSet*) {
  Q_Anexos->CommitUpdates();
}

// ---- document models ----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::B_AdicionaDocumentoClick(TObject*) {
  cxGrid6->SetFocus();
  Q_OrdemVendaDocumento->Append();
}

void TF_OrdemVendaExportacaoDetalhe::B_ExcluiDocumentoClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  cxGrid6DBTableView1->DataController().DeleteSelection();
}

void TF_OrdemVendaExportacaoDetalhe::cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesButtonClick(TObject*,
                                                                                                 int) {
  PesquisaModelo();
}

void TF_OrdemVendaExportacaoDetalhe::PesquisaModelo() {
  // The order's id goes into the text as a number; the user's groups decide the folders.
  const std::string ordem =
      std::to_string(static_cast<long long>(MainTable->FieldByName("ID_ORDEM_VENDA")->AsFloat()));
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT M.ID_MODELO_DOCUMENTO \"Código\", M.DESCRICAO \"Modelo\",\n"
      "       DECODE(M.TIPO, 'R', 'Relatório', 'Documento') \"Tipo\"\n"
      "  FROM KORVA.MODELO_DOCUMENTO M\n"
      " WHERE M.ID_GRUPO_DOCUMENTO_PASTA IN\n"
      "       (SELECT P.ID_GRUPO_DOCUMENTO_PASTA\n"
      "          FROM KORVA.GRUPO_DOCUMENTO_PASTA P, KORVA.GRUPO_DOCUMENTO_USUARIO U\n"
      "         WHERE U.ID_GRUPO_DOCUMENTO = P.ID_GRUPO_DOCUMENTO\n"
      "           AND U.USUARIO = TRIM(USER))\n"
      "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO D\n"
      "                    WHERE D.ID_MODELO_DOCUMENTO = M.ID_MODELO_DOCUMENTO\n"
      "                      AND D.ID_ORDEM_VENDA = " +
          ordem + ")",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_OrdemVendaDocumento)) Q_OrdemVendaDocumento->Edit();
  Q_OrdemVendaDocumento->FieldByName("ID_MODELO_DOCUMENTO")->SetValue(codigo);
  Q_OrdemVendaDocumento->FieldByName("MODELO")->SetValue(
      BuscaValor("korva.modelo_documento", "descricao", "id_modelo_documento", "", codigo));
  const Variant tipo = BuscaValor("korva.modelo_documento", "tipo", "id_modelo_documento", "", codigo);
  Q_OrdemVendaDocumento->FieldByName("TIPO")->SetAsString(VarToStr(tipo) == "R" ? "Relatório" : "Documento");
}

void TF_OrdemVendaExportacaoDetalhe::cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesValidate(
    TObject*, Variant& DisplayValue, std::string&, bool&) {
  if (!EmEdicao(Q_OrdemVendaDocumento)) return;
  Q_OrdemVendaDocumento->FieldByName("ID_MODELO_DOCUMENTO")->SetValue(DisplayValue);
  Q_OrdemVendaDocumento->FieldByName("MODELO")->SetValue(
      BuscaValor("korva.modelo_documento", "descricao", "id_modelo_documento", "", DisplayValue));
}

void TF_OrdemVendaExportacaoDetalhe::Q_OrdemVendaDocumentoBeforeInsert(TDataSet*) {
  // A model row refers to a stored order: a new one is saved first, a stored one is not.
  if (MainTable == nullptr || (MainTable->State() != dsInsert && MainTable->UpdateStatus() != usInserted))
    return;
  Grava();
  MainTable->Edit();
}

void TF_OrdemVendaExportacaoDetalhe::Q_OrdemVendaDocumentoAfterInsert(TDataSet* DataSet) {
  NovoFilho(DataSet, "ID_ORDEM_VENDA_DOCUMENTO", "korva_ven.sq_ordem_venda_documento", "ID_ORDEM_VENDA",
            MainTable, "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::Q_OrdemVendaDocumentoAfterPost(TDataSet*) {
  Q_OrdemVendaDocumento->CommitUpdates();
  B_ImprimeDocumento->SetEnabled(!Q_OrdemVendaDocumento->IsEmpty());
}

void TF_OrdemVendaExportacaoDetalhe::Q_OrdemVendaDocumentoAfterDelete(TDataSet*) {
  Q_OrdemVendaDocumento->CommitUpdates();
  B_ImprimeDocumento->SetEnabled(!Q_OrdemVendaDocumento->IsEmpty());
}

// ---- attached documents -------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::btnAdicionarDocClick(TObject*) {
  if (!btnAdicionarDoc->Enabled()) return;
  F_OrdemVendaExportacaoDetalheDocsAnexos->NovoRegistro(qryDocsAnexos);
  Reabre(qryDocsAnexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::btnAlterarDocClick(TObject*) {
  if (!btnAlterarDoc->Enabled()) return;
  F_OrdemVendaExportacaoDetalheDocsAnexos->AlteraRegistro(qryDocsAnexos);
  Reabre(qryDocsAnexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::btnExcluirDocClick(TObject*) {
  if (!btnExcluirDoc->Enabled() || !qryDocsAnexos->Active() || qryDocsAnexos->IsEmpty()) return;
  F_OrdemVendaExportacaoDetalheDocsAnexos->ExcluiRegistro(qryDocsAnexos, true, 0);
}

void TF_OrdemVendaExportacaoDetalhe::grdDocsAnexosDBTableView1Column2PropertiesStartClick(TObject*) {
  AbreDocumentoAnexo();
}

void TF_OrdemVendaExportacaoDetalhe::AbreDocumentoAnexo() {
  if (!qryDocsAnexos->Active() || qryDocsAnexos->IsEmpty()) return;
  AbreArquivoTemporario(qryDocsAnexos->FieldByName("NOME_ARQUIVO")->AsString(),
                        qryDocsAnexos->FieldByName("ANEXO")->AsString());
}

void TF_OrdemVendaExportacaoDetalhe::qryDocsAnexosAfterInsert(TDataSet* DataSet) {
  NovoFilho(DataSet, "ID_ORDEM_VENDA_DOCUMENTO_ANEXO", "KORVA_VEN.SQ_ORDEM_VENDA_DOCUMENTO_ANEXO",
            "ID_ORDEM_VENDA", MainTable, "ID_ORDEM_VENDA");
}

void TF_OrdemVendaExportacaoDetalhe::qryDocsAnexosBeforePost(TDataSet*) {
  if (!Trim(qryDocsAnexos->FieldByName("NOME_ARQUIVO")->AsString()).empty()) return;
  MessageDlg("É necessário anexar um arquivo! Por favor verifique!", mtError, {mbOK}, 0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalhe::B_ImprimeDocumentoClick(TObject*) {
  F_OrdemVendaExportacaoDocumentos = CreateForm<TF_OrdemVendaExportacaoDocumentos>(this);
  try {
    F_OrdemVendaExportacaoDocumentos->ShowModal();
  } catch (...) {
    if (F_OrdemVendaExportacaoDocumentos != nullptr) F_OrdemVendaExportacaoDocumentos->Free();
    F_OrdemVendaExportacaoDocumentos = nullptr;
    throw;
  }
  if (F_OrdemVendaExportacaoDocumentos != nullptr) F_OrdemVendaExportacaoDocumentos->Free();
  F_OrdemVendaExportacaoDocumentos = nullptr;
}
