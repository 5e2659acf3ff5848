/*
 * Attaches a file to an export order, with a note. Choosing a file puts its name on the row, saves
 * the row through Grava and then writes the file's bytes with a separate UPDATE. That order is
 * needed because the UPDATE finds the row by its keys. The data source comes from LigaDocumentos.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheDocsAnexos.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheDocsAnexos* F_OrdemVendaExportacaoDetalheDocsAnexos = nullptr;

namespace {

// Accepts regular files only: a folder, a device or a path that cannot be examined gives false.
bool ArquivoExiste(const std::string& caminho) {
  struct stat st {};
  return ::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Cuts after the last separator of either kind, so "C:\docs\fatura.pdf" gives "fatura.pdf". A name
// without a separator comes back whole.
std::string SemPasta(const std::string& caminho) {
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// Reads in binary so that the bytes stay as they are on disk. A file that cannot be opened raises
// an Exception, which GravarAnexo turns into a message; an empty file gives an empty result
// without an error.
std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  if (!in || in.bad()) throw Exception("Não foi possível ler o arquivo \"" + caminho + "\".");
  return bytes.str();
}

}  // namespace

TF_OrdemVendaExportacaoDetalheDocsAnexos::TF_OrdemVendaExportacaoDetalheDocsAnexos(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheDocsAnexos");
  SetCaption("Documentos Anexos");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  Label1 = NewControl<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Nome Arquivo");
  DBEdit1 = NewControl<TDBEdit>(this, Panel1, "DBEdit1");
  DBEdit1->SetDataField("NOME_ARQUIVO");
  // The name cannot be typed; it is set from the chosen file, so that it belongs to the attached
  // content.
  DBEdit1->SetReadOnly(true);
  btnAnexarDocumento = NewControl<TSpeedButton>(this, Panel1, "btnAnexarDocumento");
  btnAnexarDocumento->Hint = "Anexar Documento";
  btnAnexarDocumento->OnClick = [this](TObject* s) { btnAnexarDocumentoClick(s); };
  Label2 = NewControl<TLabel>(this, Panel1, "Label2");
  Label2->SetCaption("Observação");
  mmObservacao = NewControl<TDBMemo>(this, Panel1, "mmObservacao");
  mmObservacao->SetDataField("OBSERVACAO");
  mmObservacao->ScrollBars = ssVertical;
  mmObservacao->TabStop = true;
  opdDocAnexo = new TOpenDialog(this);
  opdDocAnexo->SetName("opdDocAnexo");
  opdDocAnexo->Filter = "Todos os Arquivos (*.*)|*.*";
  qryInserirAnexo = new TQuery(this);
  qryInserirAnexo->SetName("qryInserirAnexo");
  qryInserirAnexo->SetDatabaseName("Data_Base");
  qryInserirAnexo->SQL()->SetText(
      "UPDATE KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO\n"
      "   SET ANEXO = :ANEXO\n"
      " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
      "   AND ID_ORDEM_VENDA_DOCUMENTO_ANEXO = :ID_ORDEM_VENDA_DOCUMENTO_ANEXO");
  OnShow = [this](TObject* s) { FormShow(s); };
  SetActiveControl(mmObservacao);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::LigaDocumentos(TDataSource* Documentos) {
  DBEdit1->SetDataSource(Documentos);
  mmObservacao->SetDataSource(Documentos);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // A file is attached only when the row is created.
  btnAnexarDocumento->SetEnabled(MainTable == nullptr || MainTable->State() != dsEdit);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::btnAnexarDocumentoClick(TObject*) {
  // Cancelling the dialog ends the click with the row untouched.
  if (!btnAnexarDocumento->Enabled() || !opdDocAnexo->Execute()) return;
  const std::string arquivo = opdDocAnexo->FileName;
  if (!ArquivoExiste(arquivo)) {
    MessageDlg("O arquivo não foi encontrado!", mtError, {mbOK}, 0);
    Abort();
  }
  // The name is set before GravarAnexo, because the save inside it is what stores this column.
  MainTable->FieldByName("NOME_ARQUIVO")->SetAsString(SemPasta(arquivo));
  GravarAnexo(arquivo);
}

// Stores the row first and its content second. After the save the row is put back into edit state,
// so the user can go on with the note.
void TF_OrdemVendaExportacaoDetalheDocsAnexos::GravarAnexo(const std::string& Arquivo) {
  Grava();
  MainTable->Edit();
  try {
    // Read after the save: the row exists even when the file cannot be read.
    qryInserirAnexo->ParamByName("ANEXO")->SetAsBlob(LeArquivo(Arquivo));
    qryInserirAnexo->ParamByName("ID_ORDEM_VENDA")
        ->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
    qryInserirAnexo->ParamByName("ID_ORDEM_VENDA_DOCUMENTO_ANEXO")
        ->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA_DOCUMENTO_ANEXO")->Value());
    qryInserirAnexo->ExecSQL();
  } catch (const EAbort&) {
    // An Abort is passed on silently to stop the caller. Other exceptions end in a message box,
    // and the saved row stays, with its name but without the new content.
    throw;
  } catch (const Exception& e) {
    MessageDlg("Erro ao anexar o documento. Erro: " + e.Message, mtError, {mbOK}, 0);
  }
}
