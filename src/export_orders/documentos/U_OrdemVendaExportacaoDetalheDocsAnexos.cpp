/*
 * Attaches a file picked by the user to an order's document row and stores its bytes in the
 * database. The tables below describe the window, and LigaDocumentos gives it its data source
 * afterwards. A click on the attach button puts the bare file name in the row and calls
 * GravarAnexo, which saves the row and then writes the content through a separate UPDATE keyed by
 * the saved ids. That order matters, because the UPDATE can only fill a row that already exists.
 */
#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheDocsAnexos* F_OrdemVendaExportacaoDetalheDocsAnexos = nullptr;

namespace {

// A folder or a device gives false even though stat succeeds; stat follows links, so a link to a
// regular file passes.
bool ArquivoExiste(const std::string& caminho) {
  struct stat st {};
  return ::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Cuts after the last separator of either kind: in "C:\docs\a.pdf" barra is 7 and "a.pdf" comes
// back. A path with no separator is returned unchanged.
std::string SemPasta(const std::string& caminho) {
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream bytes;
  // An empty file sets the fail bit on bytes, not on in, so it passes the check below and gives an
  // empty string; a file that could not be opened throws.
  if (in) bytes << in.rdbuf();
  if (!in || in.bad()) throw Exception("Não foi possível ler o arquivo \"" + caminho + "\".");
  return bytes.str();
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoDetalheDocsAnexos;
using namespace leiaute;

// Bound to the order window's attached-document rows (LigaDocumentos).
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::Label1>, "Label1", "Panel1", "Nome Arquivo"},
    {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "NOME_ARQUIVO", "", kSoLeitura},
    {em<&W::btnAnexarDocumento>, "btnAnexarDocumento", "Panel1", "", "", "Anexar Documento"},
    {em<&W::Label2>, "Label2", "Panel1", "Observação"},
    {em<&W::mmObservacao>, "mmObservacao", "Panel1", "", "OBSERVACAO", "", kRolagem},
    {em<&W::opdDocAnexo>, "opdDocAnexo"},
};

const Consulta<W> kConsultas[] = {
    {em<&W::qryInserirAnexo>, "qryInserirAnexo",
     "UPDATE KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO\n"
     "   SET ANEXO = :ANEXO\n"
     " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
     "   AND ID_ORDEM_VENDA_DOCUMENTO_ANEXO = :ID_ORDEM_VENDA_DOCUMENTO_ANEXO"},
};

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"btnAnexarDocumento", Clique<&W::btnAnexarDocumentoClick>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheDocsAnexos::TF_OrdemVendaExportacaoDetalheDocsAnexos(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheDocsAnexos");
  SetCaption("Documentos Anexos");
  // Fills the members through the tables, so it has to run before the lines below use opdDocAnexo
  // and mmObservacao.
  leiaute::Monta(
      this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  opdDocAnexo->Filter = "Todos os Arquivos (*.*)|*.*";
  SetActiveControl(mmObservacao);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::LigaDocumentos(TDataSource* Documentos) {
  leiaute::LigaFonte(this, Documentos);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // A file is attached only when the row is created.
  btnAnexarDocumento->SetEnabled(MainTable == nullptr || MainTable->State() != dsEdit);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::btnAnexarDocumentoClick(TObject*) {
  // Cancelling the dialog leaves the row untouched.
  if (!btnAnexarDocumento->Enabled() || !opdDocAnexo->Execute()) return;
  const std::string arquivo = opdDocAnexo->FileName;
  if (!ArquivoExiste(arquivo)) {
    MessageDlg("O arquivo não foi encontrado!", mtError, {mbOK}, 0);
    // Raises EAbort, so neither the file name nor the row is changed.
    Abort();
  }
  // Has to be set before GravarAnexo, whose save writes the name with the row.
  MainTable->FieldByName("NOME_ARQUIVO")->SetAsString(SemPasta(arquivo));
  GravarAnexo(arquivo);
}

void TF_OrdemVendaExportacaoDetalheDocsAnexos::GravarAnexo(const std::string& Arquivo) {
  // Outside the try: a failed save reaches the caller and no content is written.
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
    // Passed on silently, so an abort does not show up as an attachment error.
    throw;
  } catch (const Exception& e) {
    // The error ends here and the caller returns normally; the row saved above stays.
    MessageDlg("Erro ao anexar o documento. Erro: " + e.Message, mtError, {mbOK}, 0);
  }
}
