// The order's stored files and document models: the attachments box of the tab "Produtos",
// the model rows of the tab "Documentos" and the attached documents of the tab "Documentos
// Anexos". Stored files are written into the working folder and handed to the shell.
#include "export_orders/detalhe/OrdemVendaDetalheDocumentos.h"
#include <fstream>
#include <sstream>
#include "framework/U_Dados.h"

#include "export_orders/documentos/U_OrdemVendaExportacaoDetalheDocsAnexos.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentos.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/os/shellapi.h"
#include "platform/ui/dialogs.h"

namespace {

using namespace leiaute;
using W = OrdemVendaDocumentos;

// The file's name without its folder (either kind of slash).
std::string SemPasta(const std::string& caminho) {
  // With "C:\fotos/cor.jpg" the last separator is the "/", so the result is "cor.jpg". A name
  // without a separator comes back whole, and a path that ends in one gives an empty string.
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// The comparison is by exact spelling, so "a.jpg" and "a.JPG" pass while "a.Jpg" and "a.jpeg" do
// not. The test looks at the name alone; the content is not examined.
bool ImagemAceita(const std::string& nome) {
  // The last dot counts: "foto.jpg.txt" has the extension ".txt" and is refused, as is a name
  // without a dot.
  const size_t ponto = nome.find_last_of('.');
  if (ponto == std::string::npos) return false;
  const std::string ext = nome.substr(ponto);
  return ext == ".bmp" || ext == ".jpg" || ext == ".BMP" || ext == ".JPG";
}

// Reads the whole file into memory in one string, which serves as a byte buffer and may hold zero
// bytes. An empty file gives an empty string; a file that cannot be opened raises an exception, so
// the caller never goes on with missing content.
std::string LeArquivo(const std::string& caminho) {
  // Binary mode keeps the bytes as they are; in text mode Windows would turn CR LF pairs into LF
  // and damage an image.
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw Exception("Não foi possível ler o arquivo \"" + caminho + "\".");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The rows of the attachments grid. ARQUIVO comes along as it was when the query was opened; the
// file button later writes that column past this query, so viewing reads the row again through
// kSqlLocalizaAnexo.
const char* const kSqlAnexos =
    "SELECT /*PRG #7313*/ A.ID_ORDEM_VENDA_ANEXO, A.ID_ORDEM_VENDA, A.DESCRICAO, A.NOME_ARQUIVO, "
    "A.ARQUIVO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_ANEXO A\n"
    " WHERE A.ID_ORDEM_VENDA = :ID_ORDEM_VENDA";

// Finds one attachment by its key, for viewing.
const char* const kSqlLocalizaAnexo =
    "SELECT A.* FROM KORVA_VEN.ORDEM_VENDA_ANEXO A\n"
    " WHERE A.ID_ORDEM_VENDA_ANEXO = :ID_ORDEM_VENDA_ANEXO";

// The outer join keeps a row whose model is not found, with MODELO and TIPO empty. Those two
// columns belong to the model, not to the order's row, which is why PesquisaModelo fills them by
// hand after a choice. The DECODE has no default, so a type other than R or D shows as empty.
const char* const kSqlOrdemVendaDocumento =
    "SELECT /*PRG #7313*/ D.ID_ORDEM_VENDA_DOCUMENTO, D.ID_ORDEM_VENDA, D.ID_MODELO_DOCUMENTO,\n"
    "       M.DESCRICAO MODELO, DECODE(M.TIPO, 'R', 'Relatório', 'D', 'Documento') TIPO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO D, KORVA.MODELO_DOCUMENTO M\n"
    " WHERE M.ID_MODELO_DOCUMENTO(+) = D.ID_MODELO_DOCUMENTO\n"
    "   AND D.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    " ORDER BY D.ID_ORDEM_VENDA_DOCUMENTO";

// ANEXO holds the file itself and travels with each row, so AbreDocumentoAnexo can write it out
// from the current row without a second query.
const char* const kSqlDocsAnexos =
    "SELECT /*PRG #7313*/ D.ID_ORDEM_VENDA_DOCUMENTO_ANEXO, D.ID_ORDEM_VENDA, D.OBSERVACAO, "
    "D.NOME_ARQUIVO,\n"
    "       D.ANEXO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO D\n"
    " WHERE D.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    " ORDER BY D.ID_ORDEM_VENDA_DOCUMENTO_ANEXO";

// The three grid queries carry cached updates, each with its own update object and data source.
// Q_LocalizaAnexo has neither, because it feeds no grid and is read just by SpeedButton5Click. The
// strings in .nome and .fonte are the names by which the view and event tables below refer to
// these objects, so renaming one means changing it there too.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Anexos>,
     .nome = "Q_Anexos",
     .sql = kSqlAnexos,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_Anexos>,
     .fonte = "DS_Anexos",
     .atualizacao = "Upd_Anexos",
     .membro_atualizacao = em<&W::Upd_Anexos>},
    {em<&W::Q_LocalizaAnexo>, "Q_LocalizaAnexo", kSqlLocalizaAnexo},
    {.membro = em<&W::Q_OrdemVendaDocumento>,
     .nome = "Q_OrdemVendaDocumento",
     .sql = kSqlOrdemVendaDocumento,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_OrdemVendaDocumento>,
     .fonte = "DS_OrdemVendaDocumento",
     .atualizacao = "Upd_OrdemVendaDocumento",
     .membro_atualizacao = em<&W::Upd_OrdemVendaDocumento>},
    {.membro = em<&W::qryDocsAnexos>,
     .nome = "qryDocsAnexos",
     .sql = kSqlDocsAnexos,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_DocsAnexos>,
     .fonte = "DS_DocsAnexos",
     .atualizacao = "updDocsAnexos",
     .membro_atualizacao = em<&W::updDocsAnexos>},
};

// The attachments box of "Produtos", the models of "Documentos" and the attached documents
// of "Documentos Anexos", whose grid takes the style sheet Default2 when the window shows.
const Controle<W> kControles[] = {
    {em<&W::B_ImprimeDocumento>, "B_ImprimeDocumento", "TabDocumento", "Imprimir Documento", "", "",
     kRotuloEDica | kDesabilitado},
    {em<&W::grdDocsAnexos>, "grdDocsAnexos", "TabDocsAnexos"},
    {em<&W::cxStyleRepository1>, "cxStyleRepository1"},
    {em<&W::OpenDialog1>, "OpenDialog1"},
    {em<&W::gbAnexos>, "gbAnexos", "TabProdutos", "Anexos"},
    {em<&W::cxGrid5>, "cxGrid5", "gbAnexos"},
    {em<&W::SpeedButton5>, "SpeedButton5", "gbAnexos", "Visualizar o Anexo", "", "", kRotuloEDica},
    {em<&W::SpeedButton6>, "SpeedButton6", "gbAnexos", "Inclui Anexo", "", "", kRotuloEDica},
    {em<&W::SpeedButton7>, "SpeedButton7", "gbAnexos", "Exclui Anexo", "", "", kRotuloEDica},
    {em<&W::PopupMenu6>, "PopupMenu6"},
    {.membro = em<&W::cxGrid6>, .nome = "cxGrid6", .pai = "TabDocumento", .menu = "PopupMenu6"},
    {em<&W::B_AdicionaDocumento>, "B_AdicionaDocumento", "TabDocumento", "Adiciona Documento", "", "",
     kRotuloEDica},
    {em<&W::B_ExcluiDocumento>, "B_ExcluiDocumento", "TabDocumento", "Exclui Documento", "", "",
     kRotuloEDica},
    {em<&W::btnAdicionarDoc>, "btnAdicionarDoc", "TabDocsAnexos", "Adicionar Documento", "", "",
     kRotuloEDica},
    {em<&W::btnExcluirDoc>, "btnExcluirDoc", "TabDocsAnexos", "Excluir Documento", "", "", kRotuloEDica},
    {em<&W::btnAlterarDoc>, "btnAlterarDoc", "TabDocsAnexos", "Alterar Documento", "", "", kRotuloEDica},
};

// Adiciona6 and Exclui6 are bound in kEventos to the same handlers as the buttons of the tab, so
// the shortcuts Ins and Ctrl+Del take the same path, confirmation included.
const Item<W> kItens[] = {
    {em<&W::Adiciona6>, "Adiciona6", "PopupMenu6", "Adiciona", "Ins"},
    {em<&W::Exclui6>, "Exclui6", "PopupMenu6", "Exclui", "Ctrl+Del"},
    {em<&W::ImprimeDocumento6>, "ImprimeDocumento6", "PopupMenu6", "Imprime Documento"},
};

// The two multi-select views delete without asking because SpeedButton7Click and
// B_ExcluiDocumentoClick ask first; a confirmation in the view would put the question twice. The
// attached documents' view forbids deletion altogether, since those rows are removed through
// btnExcluirDocClick and its window.
const Visao<W> kVisoes[] = {
    {em<&W::grdDocsAnexosDBTableView1>, "grdDocsAnexosDBTableView1", "grdDocsAnexos", "DS_DocsAnexos",
     kSemExcluir},
    {em<&W::cxGrid5DBTableView1>, "cxGrid5DBTableView1", "cxGrid5", "DS_Anexos",
     kMultiSelecao | kExcluiSemConfirmar},
    {em<&W::cxGrid6DBTableView1>, "cxGrid6DBTableView1", "cxGrid6", "DS_OrdemVendaDocumento",
     kMultiSelecao | kExcluiSemConfirmar},
};

// Events find a column by view name plus field name, as in cxGrid5DBTableView1NOME_ARQUIVO, or by
// an explicit .nome, as for Column2. File names have read-only editors: they change through the
// button or the document window, so that name and stored content stay together. MODELO and TIPO
// cannot be edited because they follow from the model's code.
const Coluna<W> kColunas[] = {
    {em<&W::cxGrid5DBTableView1DESCRICAO>, "cxGrid5DBTableView1", "DESCRICAO", "Descrição"},
    {em<&W::cxGrid5DBTableView1NOME_ARQUIVO>, "cxGrid5DBTableView1", "NOME_ARQUIVO", "Nome Arquivo", 0,
     kEditorSoLeitura, kBotao},
    {em<&W::cxGrid6DBTableView1ID_MODELO_DOCUMENTO>, "cxGrid6DBTableView1", "ID_MODELO_DOCUMENTO", "Código",
     0, kColunaNormal, kBotao},
    {so<TcxGridDBColumn>, "cxGrid6DBTableView1", "MODELO", "Modelo", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid6DBTableView1", "TIPO", "Tipo", 0, kSemEdicao},
    {.membro = em<&W::grdDocsAnexosDBTableView1Column2>,
     .visao = "grdDocsAnexosDBTableView1",
     .campo = "NOME_ARQUIVO",
     .titulo = "Nome Arquivo",
     .marcas = kEditorSoLeitura,
     .editor = kLink,
     .nome = "grdDocsAnexosDBTableView1Column2"},
    {so<TcxGridDBColumn>, "grdDocsAnexosDBTableView1", "OBSERVACAO", "Observação", 0, kEditorSoLeitura,
     kMemoCx},
};

// Order matters at run time: an Append first fires BeforeInsert, where the order may be saved,
// then AfterInsert, where the new row gets its keys, and after the post AfterPost. A double click
// on the attached documents' grid runs the same handler as the button btnAlterarDoc. The handler
// named after DESCRICAO is bound to the NOME_ARQUIVO column.
const Evento<W> kEventos[] = {
    {"B_ImprimeDocumento", Clique<&W::B_ImprimeDocumentoClick>},
    {"cxGrid5DBTableView1NOME_ARQUIVO",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::cxGrid5DBTableView1DESCRICAOPropertiesButtonClick>},
    {"SpeedButton5", Clique<&W::SpeedButton5Click>},
    {"SpeedButton6", Clique<&W::SpeedButton6Click>},
    {"SpeedButton7", Clique<&W::SpeedButton7Click>},
    {"Q_Anexos", ao<&TDataSet::BeforeInsert, &W::Q_AnexosBeforeInsert>},
    {"Q_Anexos", ao<&TDataSet::AfterInsert, &W::Q_AnexosAfterInsert>},
    {"Q_Anexos", ao<&TDataSet::AfterPost, &W::Q_AnexosAfterPost>},
    {"Q_Anexos", ao<&TDataSet::AfterDelete, &W::Q_AnexosAfterDelete>},
    {"Adiciona6", CliqueMenu<&W::B_AdicionaDocumentoClick>},
    {"Exclui6", CliqueMenu<&W::B_ExcluiDocumentoClick>},
    {"cxGrid6DBTableView1ID_MODELO_DOCUMENTO",
     ao<&TcxButtonEditProperties::OnButtonClick,
        &W::cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesButtonClick>},
    {"cxGrid6DBTableView1ID_MODELO_DOCUMENTO",
     ao<&TcxCustomEditProperties::OnValidate, &W::cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesValidate>},
    {"cxGrid6DBTableView1", ao<&TcxCustomGridView::OnKeyDown, &W::cxGrid6DBTableView1KeyDown>},
    {"B_AdicionaDocumento", Clique<&W::B_AdicionaDocumentoClick>},
    {"B_ExcluiDocumento", Clique<&W::B_ExcluiDocumentoClick>},
    {"Q_OrdemVendaDocumento", ao<&TDataSet::BeforeInsert, &W::Q_OrdemVendaDocumentoBeforeInsert>},
    {"Q_OrdemVendaDocumento", ao<&TDataSet::AfterInsert, &W::Q_OrdemVendaDocumentoAfterInsert>},
    {"Q_OrdemVendaDocumento", ao<&TDataSet::AfterPost, &W::Q_OrdemVendaDocumentoAfterPost>},
    {"Q_OrdemVendaDocumento", ao<&TDataSet::AfterDelete, &W::Q_OrdemVendaDocumentoAfterDelete>},
    {"grdDocsAnexosDBTableView1Column2",
     ao<&TcxHyperLinkEditProperties::OnStartClick, &W::grdDocsAnexosDBTableView1Column2PropertiesStartClick>},
    {"grdDocsAnexosDBTableView1", ao<&TcxCustomGridView::OnDblClick, &W::btnAlterarDocClick>},
    {"btnAdicionarDoc", Clique<&W::btnAdicionarDocClick>},
    {"btnExcluirDoc", Clique<&W::btnExcluirDocClick>},
    {"btnAlterarDoc", Clique<&W::btnAlterarDocClick>},
    {"qryDocsAnexos", ao<&TDataSet::AfterInsert, &W::qryDocsAnexosAfterInsert>},
    {"qryDocsAnexos", ao<&TDataSet::BeforePost, &W::qryDocsAnexosBeforePost>},
};

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void OrdemVendaDocumentos::Monta() {
  // The tables become live objects here and the members of this struct are filled in; before this
  // call they are all null.
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .itens = kItens,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Needs cxStyleRepository1, which the call above has just created; moved before it, this line
  // would use a null pointer.
  Default2 = cxStyleRepository1->CreateStyleSheet<TcxGridTableViewStyleSheet>("Default2", "Windows Standard");
  // Each pair is a label and a mask, so the dialog offers bitmaps first and JPEG files second. A
  // user can still type another name, hence the check with ImagemAceita after the dialog.
  OpenDialog1->Filter = "*.bmp|*.bmp|*.jpg|*.jpg";
}

// The focus test keeps F3 from opening the model lookup while the user stands on another column of
// the same grid.
void OrdemVendaDocumentos::cxGrid6DBTableView1KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 &&
      cxGrid6DBTableView1->Controller().FocusedColumn() == cxGrid6DBTableView1ID_MODELO_DOCUMENTO)
    PesquisaModelo();
}

// ---- working files ------------------------------------------------------------------------

void OrdemVendaDocumentos::AbreArquivoTemporario(const std::string& Nome, const std::string& Bytes) {
  // The window decides where working files live; this method adds just the stored name, whose
  // extension tells the shell which program to start.
  const std::string caminho = janela.ArquivoTemporario(Nome);
  {
    // Truncation matters when a file of that name is left from an earlier viewing: 5 new bytes
    // over an old 9-byte file must not leave 4 old bytes at the end. The inner block ends the
    // stream's life, and so closes the file, before the shell is asked to open it.
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // Covers both a file that could not be created and a failed write, since either leaves the
    // stream in a failed state.
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + caminho + "\".");
  }
  // ShellExecute reports success with a value above 32; lower values are error codes, for example
  // 2 for a file not found or 31 when no program is associated with the extension.
  if (ShellExecute(nullptr, "open", caminho, "", "", SW_SHOWNORMAL) <= 32)
    throw Exception("Não foi possível abrir o arquivo \"" + caminho + "\".");
}

// ---- attachments --------------------------------------------------------------------------

void OrdemVendaDocumentos::SpeedButton6Click(TObject*) {
  // Focus goes to the grid first so that the user lands in the new row and can type the
  // description at once. The Append then runs Q_AnexosBeforeInsert and Q_AnexosAfterInsert.
  cxGrid5->SetFocus();
  Q_Anexos->Append();
}

void OrdemVendaDocumentos::SpeedButton7Click(TObject*) {
  // Any answer but Yes, closing the dialog included, leaves the rows alone.
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  // Works on the selected rows, which can be several in this view, so one confirmation covers them
  // all.
  cxGrid5DBTableView1->DataController().DeleteSelection();
}

// Picks an image and stores it in two steps: the name goes through the row of Q_Anexos, the bytes
// through a separate UPDATE by key.
void OrdemVendaDocumentos::cxGrid5DBTableView1DESCRICAOPropertiesButtonClick(TObject*, int) {
  if (OpenDialog1->Execute()) {
    const std::string nome = SemPasta(OpenDialog1->FileName);
    if (!ImagemAceita(nome)) {
      MessageDlg(" Tipo de Arquivo inválido! ", mtError, {mbOK}, 0);
    } else {
      // The file is read before the row is touched, so an unreadable file raises its exception
      // while name and content are still the old ones.
      const std::string bytes = LeArquivo(OpenDialog1->FileName);
      // A row just appended is already being edited and must keep that state; an existing row has
      // to be put into edit first.
      if (!EmEdicao(Q_Anexos)) Q_Anexos->Edit();
      Q_Anexos->FieldByName("NOME_ARQUIVO")->SetAsString(nome);
      // The row must be posted before the UPDATE below, which finds it by ID_ORDEM_VENDA_ANEXO and
      // would match nothing for a row not yet in the table.
      Q_Anexos->Post();
      auto q = ConsultaAvulsa("");
      q->SQL()->Add("UPDATE KORVA_VEN.ORDEM_VENDA_ANEXO ");
      q->SQL()->Add("SET ARQUIVO = :ARQUIVO");
      q->SQL()->Add("WHERE ID_ORDEM_VENDA_ANEXO = :ID_ORDEM_VENDA_ANEXO");
      // The content goes as a blob parameter, so its size and any byte values in it do not affect
      // the statement's text.
      q->ParamByName("ARQUIVO")->SetAsBlob(bytes);
      q->ParamByName("ID_ORDEM_VENDA_ANEXO")
          ->SetValue(Q_Anexos->FieldByName("ID_ORDEM_VENDA_ANEXO")->Value());
      q->ExecSQL();
    }
  }
  // On each normal way out, cancelled and refused choices included, the row is left in edit so
  // that the user can go on typing in it.
  if (!EmEdicao(Q_Anexos)) Q_Anexos->Edit();
}

void OrdemVendaDocumentos::SpeedButton5Click(TObject*) {
  // Without a current row there is no key to look up.
  if (!Q_Anexos->Active() || Q_Anexos->IsEmpty()) return;
  // A new parameter value takes effect when the query is opened again, so it is closed first.
  Q_LocalizaAnexo->Close();
  Q_LocalizaAnexo->ParamByName("ID_ORDEM_VENDA_ANEXO")
      ->SetValue(Q_Anexos->FieldByName("ID_ORDEM_VENDA_ANEXO")->Value());
  Q_LocalizaAnexo->Open();
  // Another user may have deleted the attachment since the grid was loaded; then nothing opens.
  if (Q_LocalizaAnexo->IsEmpty()) return;
  AbreArquivoTemporario(Q_LocalizaAnexo->FieldByName("NOME_ARQUIVO")->AsString(),
                        Q_LocalizaAnexo->FieldByName("ARQUIVO")->AsString());
}

void OrdemVendaDocumentos::Q_AnexosBeforeInsert(TDataSet*) {
  // An order that is not being edited has no pending changes to save, so the insert goes straight
  // on.
  if (!EmEdicao(janela.Ordem())) return;
  // The new attachment refers to the order by its id, so pending order data is saved first. The
  // order is then put back into edit, so the user can go on changing it after adding a file.
  janela.GravaOrdem();
  janela.Ordem()->Edit();
}

void OrdemVendaDocumentos::Q_AnexosAfterInsert(TDataSet* DataSet) {
  // Passes the row's own key field with its sequence, and the pair of fields that ties the row to
  // the order.
  janela.NovoFilho(DataSet, "ID_ORDEM_VENDA_ANEXO", "KORVA_VEN.SQ_ORDEM_VENDA_ANEXO", "ID_ORDEM_VENDA",
                   janela.Ordem(), "ID_ORDEM_VENDA");
}

void OrdemVendaDocumentos::Q_AnexosAfterPost(TDataSet*) {
  // Cached changes are settled row by row, here and after a delete, instead of waiting for the
  // order to be saved.
  Q_Anexos->CommitUpdates();
}

void OrdemVendaDocumentos::Q_AnexosAfterDelete(TDataSet*) {
  Q_Anexos->CommitUpdates();
}

// ---- document models ----------------------------------------------------------------------

void OrdemVendaDocumentos::B_AdicionaDocumentoClick(TObject*) {
  // Same sequence as for attachments: focus first, then an Append whose events save a new order
  // and key the row.
  cxGrid6->SetFocus();
  Q_OrdemVendaDocumento->Append();
}

void OrdemVendaDocumentos::B_ExcluiDocumentoClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
  cxGrid6DBTableView1->DataController().DeleteSelection();
}

void OrdemVendaDocumentos::cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesButtonClick(TObject*, int) {
  PesquisaModelo();
}

void OrdemVendaDocumentos::PesquisaModelo() {
  // The order's id goes into the text as a number; the user's groups decide the folders.
  const std::string ordem =
      std::to_string(static_cast<long long>(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->AsFloat()));
  // The list leaves out models the order already has, so one cannot be chosen twice here, and
  // shows models in folders open to a document group of the database user. The id is cast to an
  // integer above because std::to_string of a double would write 1234 as "1234.000000".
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
  // Null means nothing was chosen; returning before Edit keeps the row unchanged.
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_OrdemVendaDocumento)) Q_OrdemVendaDocumento->Edit();
  Q_OrdemVendaDocumento->FieldByName("ID_MODELO_DOCUMENTO")->SetValue(codigo);
  // The joined columns would stay empty or stale until the query is reopened, so description and
  // type are looked up and set along with the code.
  Q_OrdemVendaDocumento->FieldByName("MODELO")->SetValue(
      BuscaValor("korva.modelo_documento", "descricao", "id_modelo_documento", "", codigo));
  const Variant tipo = BuscaValor("korva.modelo_documento", "tipo", "id_modelo_documento", "", codigo);
  // Repeats the texts of the grid query's DECODE, so a row just chosen reads like one loaded from
  // the database; change both together.
  Q_OrdemVendaDocumento->FieldByName("TIPO")->SetAsString(VarToStr(tipo) == "R" ? "Relatório" : "Documento");
}

void OrdemVendaDocumentos::cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesValidate(TObject*,
                                                                                    Variant& DisplayValue,
                                                                                    std::string&, bool&) {
  // Validation can also run when the row is not in edit, where setting a field would fail.
  if (!EmEdicao(Q_OrdemVendaDocumento)) return;
  // Takes the typed code into the row and looks up its description, so typing a code fills the
  // model's name as the lookup window does.
  Q_OrdemVendaDocumento->FieldByName("ID_MODELO_DOCUMENTO")->SetValue(DisplayValue);
  Q_OrdemVendaDocumento->FieldByName("MODELO")->SetValue(
      BuscaValor("korva.modelo_documento", "descricao", "id_modelo_documento", "", DisplayValue));
}

void OrdemVendaDocumentos::Q_OrdemVendaDocumentoBeforeInsert(TDataSet*) {
  // A model row refers to a stored order: a new one is saved first, a stored one is not.
  if (janela.Ordem() == nullptr ||
      (janela.Ordem()->State() != dsInsert && janela.Ordem()->UpdateStatus() != usInserted))
    return;
  // Reached when the order is still being inserted, or is posted but pending as an inserted row in
  // the cache. Saving it gives the model row an order to refer to, and Edit lets the user carry
  // on.
  janela.GravaOrdem();
  janela.Ordem()->Edit();
}

void OrdemVendaDocumentos::Q_OrdemVendaDocumentoAfterInsert(TDataSet* DataSet) {
  janela.NovoFilho(DataSet, "ID_ORDEM_VENDA_DOCUMENTO", "korva_ven.sq_ordem_venda_documento",
                   "ID_ORDEM_VENDA", janela.Ordem(), "ID_ORDEM_VENDA");
}

void OrdemVendaDocumentos::Q_OrdemVendaDocumentoAfterPost(TDataSet*) {
  Q_OrdemVendaDocumento->CommitUpdates();
  // The button starts disabled in kControles. It follows the row count after each post and delete,
  // so printing is offered while the order has at least one model.
  B_ImprimeDocumento->SetEnabled(!Q_OrdemVendaDocumento->IsEmpty());
}

void OrdemVendaDocumentos::Q_OrdemVendaDocumentoAfterDelete(TDataSet*) {
  Q_OrdemVendaDocumento->CommitUpdates();
  B_ImprimeDocumento->SetEnabled(!Q_OrdemVendaDocumento->IsEmpty());
}

// ---- attached documents -------------------------------------------------------------------

void OrdemVendaDocumentos::btnAdicionarDocClick(TObject*) {
  if (!btnAdicionarDoc->Enabled()) return;
  // The window works on this query itself; reopening it afterwards shows what was stored there.
  F_OrdemVendaExportacaoDetalheDocsAnexos->NovoRegistro(qryDocsAnexos);
  janela.Reabre(qryDocsAnexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void OrdemVendaDocumentos::btnAlterarDocClick(TObject*) {
  // The grid's double click also comes here, so this test keeps a disabled button from being
  // bypassed with the mouse.
  if (!btnAlterarDoc->Enabled()) return;
  F_OrdemVendaExportacaoDetalheDocsAnexos->AlteraRegistro(qryDocsAnexos);
  janela.Reabre(qryDocsAnexos, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}

void OrdemVendaDocumentos::btnExcluirDocClick(TObject*) {
  // Guards the delete window against a closed or empty query, where there is no row to remove.
  if (!btnExcluirDoc->Enabled() || !qryDocsAnexos->Active() || qryDocsAnexos->IsEmpty()) return;
  F_OrdemVendaExportacaoDetalheDocsAnexos->ExcluiRegistro(qryDocsAnexos, true, 0);
}

void OrdemVendaDocumentos::grdDocsAnexosDBTableView1Column2PropertiesStartClick(TObject*) {
  AbreDocumentoAnexo();
}

void OrdemVendaDocumentos::AbreDocumentoAnexo() {
  if (!qryDocsAnexos->Active() || qryDocsAnexos->IsEmpty()) return;
  AbreArquivoTemporario(qryDocsAnexos->FieldByName("NOME_ARQUIVO")->AsString(),
                        qryDocsAnexos->FieldByName("ANEXO")->AsString());
}

void OrdemVendaDocumentos::qryDocsAnexosAfterInsert(TDataSet* DataSet) {
  janela.NovoFilho(DataSet, "ID_ORDEM_VENDA_DOCUMENTO_ANEXO", "KORVA_VEN.SQ_ORDEM_VENDA_DOCUMENTO_ANEXO",
                   "ID_ORDEM_VENDA", janela.Ordem(), "ID_ORDEM_VENDA");
}

void OrdemVendaDocumentos::qryDocsAnexosBeforePost(TDataSet*) {
  // A name made of blanks counts as missing. A row without a file is stopped here, whichever way
  // the post was started.
  if (!Trim(qryDocsAnexos->FieldByName("NOME_ARQUIVO")->AsString()).empty()) return;
  MessageDlg("É necessário anexar um arquivo! Por favor verifique!", mtError, {mbOK}, 0);
  // Abort ends the post with a silent exception, so the user sees just the message above and the
  // row stays in edit.
  Abort();
}

void OrdemVendaDocumentos::B_ImprimeDocumentoClick(TObject*) {
  // The window is reached through a global pointer, so that pointer is set before ShowModal and
  // cleared on both ways out; otherwise it would point to a freed form.
  F_OrdemVendaExportacaoDocumentos = CreateForm<TF_OrdemVendaExportacaoDocumentos>(janela.Dono());
  try {
    F_OrdemVendaExportacaoDocumentos->ShowModal();
  } catch (...) {
    // The null test covers a pointer cleared while the window was open, so the form is not freed
    // twice. The exception goes on to the caller after the release.
    if (F_OrdemVendaExportacaoDocumentos != nullptr) F_OrdemVendaExportacaoDocumentos->Free();
    F_OrdemVendaExportacaoDocumentos = nullptr;
    throw;
  }
  if (F_OrdemVendaExportacaoDocumentos != nullptr) F_OrdemVendaExportacaoDocumentos->Free();
  F_OrdemVendaExportacaoDocumentos = nullptr;
}
