/*
 * Produces the ticked documents of the ticked invoices and sends them to the printer, to an e-mail
 * dialog or just to files. Moving in the invoice list reloads the documents, and moving in the
 * document list loads the model of the current one, which the producing methods read.
 * B_EnviarClick walks both lists and hands each document to the word-processor merge or to the
 * report engine; both leave the path of a file meant for sending in NomeArquivo. The flag
 * executando stops the document list from reloading during these walks. Afterwards both lists are
 * read again, so the ticks follow the log.
 */
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentos.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentosEmail.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_Preview.h"
#include "platform/office/word.h"
#include "platform/os/process.h"

TF_OrdemVendaExportacaoDocumentos* F_OrdemVendaExportacaoDocumentos = nullptr;

namespace {

// These texts are both the items of the combo box and the values its text is compared with. The
// comparison is exact, so "impressora" typed in lower case counts as a destination of the user's
// own.
constexpr const char* kImpressora = "Impressora";
constexpr const char* kEmail = "E-mail";

// The outer join keeps an invoice without log rows as one line whose log id is null. COUNT skips
// nulls, so that invoice gets COUNT 0 and ENVIAR 1, while an invoice with three log rows gets
// COUNT 3 and ENVIAR 0.
const char* const kInvoices =
    "SELECT I.ID_INVOICE,\n"
    "       I.NUMERO_INVOICE,\n"
    "       CASE WHEN COUNT(L.ID_LOG_IMPRESSAO_DOC_INVOICE) = 0 THEN 1 ELSE 0 END ENVIAR\n"
    "  FROM KORVA_VEN.INVOICE I,\n"
    "       KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE L\n"
    " WHERE I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    "   AND L.ID_INVOICE (+) = I.ID_INVOICE\n"
    " GROUP BY I.ID_INVOICE, I.NUMERO_INVOICE\n"
    " ORDER BY I.ID_INVOICE";

// Gives one line per model, user and sending form, with the latest date of that group. The log is
// joined by invoice alone, so once the invoice has a log row its documents start with ENVIAR 0.
// The EXISTS keeps only folders whose document group is granted to the connected database user.
const char* const kDocumentos =
    "SELECT P.ID_GRUPO_DOCUMENTO_PASTA,\n"
    "       P.DESCRICAO PASTA,\n"
    "       I.ID_INVOICE,\n"
    "       M.DESCRICAO,\n"
    "       MAX(L.DATA_IMPRESSAO) ENVIO,\n"
    "       L.USUARIO,\n"
    "       DECODE(L.FORMA_ENVIO, 'E', 'E-mail', 'I', 'Impresso') DESCRICAO_FORMA_ENVIO,\n"
    "       L.FORMA_ENVIO,\n"
    "       CASE WHEN COUNT(L.ID_LOG_IMPRESSAO_DOC_INVOICE) = 0 THEN 1 ELSE 0 END ENVIAR,\n"
    "       M.ID_MODELO_DOCUMENTO,\n"
    "       M.TIPO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO D,\n"
    "       KORVA.MODELO_DOCUMENTO M,\n"
    "       KORVA.GRUPO_DOCUMENTO_PASTA P,\n"
    "       KORVA_VEN.INVOICE I,\n"
    "       KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE L\n"
    " WHERE D.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    "   AND M.ID_MODELO_DOCUMENTO = D.ID_MODELO_DOCUMENTO\n"
    "   AND P.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA\n"
    "   AND I.ID_INVOICE = :ID_INVOICE\n"
    "   AND I.ID_ORDEM_VENDA = D.ID_ORDEM_VENDA\n"
    "   AND L.ID_INVOICE (+) = I.ID_INVOICE\n"
    "   AND EXISTS (SELECT 1\n"
    "                 FROM KORVA.GRUPO_DOCUMENTO_USUARIO U\n"
    "                WHERE U.ID_GRUPO_DOCUMENTO = P.ID_GRUPO_DOCUMENTO\n"
    "                  AND U.USUARIO = TRIM(USER))\n"
    " GROUP BY P.ID_GRUPO_DOCUMENTO_PASTA, P.DESCRICAO, I.ID_INVOICE, M.DESCRICAO, L.USUARIO,\n"
    "          L.FORMA_ENVIO, M.ID_MODELO_DOCUMENTO, M.TIPO\n"
    " ORDER BY P.DESCRICAO, M.DESCRICAO";

// The outer join still returns a model that has no query, with a null COMANDO_SQL.
// MesclaDocumentoWord reads only the first row, so the ORDER BY decides that the query with the
// lowest id fills the document.
const char* const kModeloDocumento =
    "SELECT Q.COMANDO_SQL,\n"
    "       M.NOME_ARQUIVO,\n"
    "       M.MODELO,\n"
    "       M.DESCRICAO\n"
    "  FROM KORVA.MODELO_DOCUMENTO M,\n"
    "       KORVA.MODELO_DOCUMENTO_QUERY Q\n"
    " WHERE M.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO\n"
    "   AND Q.ID_MODELO_DOCUMENTO (+) = M.ID_MODELO_DOCUMENTO\n"
    " ORDER BY Q.ID_MODELO_DOCUMENTO_QUERY";

// Searched by description because the template is also loaded by that name, through the pipeline
// pp_Reports on this query.
const char* const kReports =
    "SELECT ID_MODELO_DOCUMENTO, ID_GRUPO_DOCUMENTO_PASTA, DESCRICAO, TIPO, NOME_ARQUIVO, MODELO\n"
    "  FROM KORVA.MODELO_DOCUMENTO\n"
    " WHERE DESCRICAO = :NOME";

// Queries without a master sort first, because NVL turns their null into 0. CreateReportDataSource
// needs each master before its details, which holds when a master has a lower id than its detail:
// with 10 alone, 11 under 10 and 12 under 11 the sort keys are 0, 10 and 11.
const char* const kModeloDocumentoQuery =
    "SELECT Q.ID_MODELO_DOCUMENTO_QUERY,\n"
    "       Q.NOME,\n"
    "       Q.COMANDO_SQL,\n"
    "       MQ.NOME MASTER_NAME,\n"
    "       NVL(Q.ID_QUERY_MASTER, 0) ID_QUERY_MASTER\n"
    "  FROM KORVA.MODELO_DOCUMENTO_QUERY Q,\n"
    "       KORVA.MODELO_DOCUMENTO_QUERY MQ\n"
    " WHERE Q.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO\n"
    "   AND Q.PESQUISA = 0\n"
    "   AND MQ.ID_MODELO_DOCUMENTO_QUERY (+) = Q.ID_QUERY_MASTER\n"
    " ORDER BY NVL(Q.ID_QUERY_MASTER, 0), Q.ID_MODELO_DOCUMENTO_QUERY";

const char* const kParam =
    "SELECT NOME, TIPO, PARAMETRO_INTERNO, VALOR_DEFAULT\n"
    "  FROM KORVA.MODELO_DOCUMENTO_PARAMETRO\n"
    " WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO";

// Id, user and date come from the database, so callers supply only the invoice and the form. No
// model is recorded: a row counts for the invoice as a whole.
const char* const kLog =
    "INSERT INTO KORVA_VEN.LOG_IMPRESSAO_DOC_INVOICE\n"
    "  (ID_LOG_IMPRESSAO_DOC_INVOICE, ID_INVOICE, USUARIO, DATA_IMPRESSAO, FORMA_ENVIO)\n"
    "VALUES\n"
    "  (KORVA_VEN.SQ_LOG_IMPRESSAO_DOC_INVOICE.NEXTVAL, :ID_INVOICE, TRIM(USER), SYSDATE, :FORMA_ENVIO)";

// "ABRE.INI": one value of one section, read and written back keeping the other lines.
std::string LeIni(const std::string& arquivo, const std::string& secao, const std::string& chave) {
  // A file that cannot be opened makes the first getline fail, so it ends in the same empty result
  // as a missing section or key.
  std::ifstream in(arquivo);
  std::string linha;
  bool dentro = false;
  while (std::getline(in, linha)) {
    // GravaIni ends its lines with CR LF and getline removes only the LF; with the CR left on,
    // "[Editor]" would not match.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (!linha.empty() && linha.front() == '[') {
      // Any other section header ends the wanted section, so a key of the same name elsewhere is
      // not picked up.
      dentro = SameText(linha, "[" + secao + "]");
    } else if (dentro) {
      const size_t igual = linha.find('=');
      // The key is trimmed but the value is returned as it stands after the sign: "WinWord = x"
      // matches WinWord and gives " x".
      if (igual != std::string::npos && SameText(Trim(linha.substr(0, igual)), chave))
        return linha.substr(igual + 1);
    }
  }
  return "";
}

// Loads the whole file, replaces or inserts one line in memory and writes everything back. A
// missing file simply starts as an empty list and is created.
void GravaIni(const std::string& arquivo, const std::string& secao, const std::string& chave,
              const std::string& valor) {
  std::vector<std::string> linhas;
  {
    // The inner block closes the reader before the same file is opened again with truncation.
    std::ifstream in(arquivo);
    std::string l;
    while (std::getline(in, l)) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      linhas.push_back(l);
    }
  }
  bool dentro = false, gravou = false;
  // Index just after the last line seen in the section, or npos while the section has not been
  // found.
  size_t fimSecao = std::string::npos;
  for (size_t i = 0; i < linhas.size() && !gravou; ++i) {
    const std::string& l = linhas[i];
    if (!l.empty() && l.front() == '[') {
      dentro = SameText(l, "[" + secao + "]");
      if (dentro) fimSecao = i + 1;
    } else if (dentro) {
      // Moves on with each line of the section. With "[Editor]", "A=1", "[X]" it goes 1, then 2
      // and stays there, so a new key lands between "A=1" and "[X]".
      fimSecao = i + 1;
      const size_t igual = l.find('=');
      if (igual != std::string::npos && SameText(Trim(l.substr(0, igual)), chave)) {
        linhas[i] = chave + "=" + valor;
        // Also ends the loop, so only the first line with this key is rewritten.
        gravou = true;
      }
    }
  }
  if (!gravou) {
    // No such section: its header goes at the end and the insertion point becomes the end of the
    // list, which puts the key right under it.
    if (fimSecao == std::string::npos) {
      linhas.push_back("[" + secao + "]");
      fimSecao = linhas.size();
    }
    linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(fimSecao), chave + "=" + valor);
  }
  // Binary mode keeps the explicit CR LF below from being translated a second time.
  std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
  for (const std::string& l : linhas) out << l << "\r\n";
  if (!out) throw EInOutError("Não foi possível gravar \"" + arquivo + "\".");
}

// Every model statement takes the current invoice.
void ExigeIdInvoice(TQuery* q, const std::string& modelo) {
  // Tested ahead of ParamByName so that the message can name the model at fault.
  if (q->Params()->FindParam("id_invoice") == nullptr)
    throw Exception("O comando do modelo \"" + modelo + "\" não tem o parâmetro id_invoice.");
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoDocumentos;
using namespace leiaute;

const Controle<W> kControles[] = {
    {em<&W::Label1>, "Label1", "ToolBar1", "Destino"},
    // Editable: the user may type a destination of his own (see B_EnviarClick).
    {.membro = em<&W::ComboBox1>, .nome = "ComboBox1", .pai = "ToolBar1", .itens = {kImpressora, kEmail}},
    {em<&W::B_Enviar>, "B_Enviar", "ToolBar1", "&Enviar", "", "Enviar os documentos marcados", kBarra},
    {em<&W::B_SelecionaTodos>, "B_SelecionaTodos", "ToolBar1", "&Selecionar Todos", "", "Marcar todos",
     kBarra},
    {em<&W::cxGrid1>, "cxGrid1", "", "", "", "", kTopo},     // the invoices
    {em<&W::cxGrid2>, "cxGrid2", "", "", "", "", kCliente},  // the documents
    {em<&W::OpenDialog2>, "OpenDialog2"},
};

const Visao<W> kVisoes[] = {
    {em<&W::cxGrid1DBTableView1>, "cxGrid1DBTableView1", "cxGrid1", "DS_Invoices",
     kSemIncluir | kSemExcluir | kSemAgrupar},
    {em<&W::cxGrid2DBTableView1>, "cxGrid2DBTableView1", "cxGrid2", "DS_Documentos",
     kSemIncluir | kSemExcluir},
};

// Only the tick boxes are edited; they store 1 and 0.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "NUMERO_INVOICE", "Número", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "ENVIAR", "Enviar", 0, kColunaNormal, kCaixaCx},
    {.membro = so<TcxGridDBColumn>,
     .visao = "cxGrid2DBTableView1",
     .campo = "PASTA",
     .titulo = "Pasta",
     .marcas = kSemEdicao,
     .grupo = 0},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "DESCRICAO", "Descrição", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "ENVIO", "Envio", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "USUARIO", "Usuário", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "DESCRICAO_FORMA_ENVIO", "Forma", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid2DBTableView1", "ENVIAR", "Enviar", 0, kColunaNormal, kCaixaCx},
};

// The ticks live in the cache: the update objects are empty.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Invoices>, "Q_Invoices", kInvoices, "Data_Base", kCache, em<&W::DS_Invoices>, "DS_Invoices",
     "Upd_Invoices", em<&W::Upd_Invoices>},
    {em<&W::Q_Documentos>, "Q_Documentos", kDocumentos, "Data_Base", kCache, em<&W::DS_Documentos>,
     "DS_Documentos", "Upd_Documentos", em<&W::Upd_Documentos>},
    {em<&W::Q_ModeloDocumento>, "Q_ModeloDocumento", kModeloDocumento},
    {em<&W::Q_Reports>, "Q_Reports", kReports, "Data_Base", kDireta, em<&W::DS_Reports>, "DS_Reports"},
    {em<&W::Q_ModeloDocumentoQuery>, "Q_ModeloDocumentoQuery", kModeloDocumentoQuery},
    {em<&W::Q_Param>, "Q_Param", kParam},
    {em<&W::Q_Temp>, "Q_Temp", ""},
};

// The two AfterScroll handlers form a chain: the invoice decides the document list, and the
// document decides the model that is loaded.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"Q_Invoices", ao<&TDataSet::AfterScroll, &W::Q_InvoicesAfterScroll>},
    {"Q_Documentos", ao<&TDataSet::AfterScroll, &W::Q_DocumentosAfterScroll>},
    {"ComboBox1", ao<&TCustomComboBox::OnChange, &W::ComboBox1Change>},
    {"B_Enviar", Clique<&W::B_EnviarClick>},
    {"B_SelecionaTodos", Clique<&W::B_SelecionaTodosClick>},
    {"cxGrid1DBTableView1",
     remetente<&TcxCustomGridTableView::OnCellClick, &W::cxGrid1DBTableView1CellClick>},
    {"cxGrid2DBTableView1",
     remetente<&TcxCustomGridTableView::OnCellClick, &W::cxGrid2DBTableView1CellClick>},
};

}  // namespace

TF_OrdemVendaExportacaoDocumentos::TF_OrdemVendaExportacaoDocumentos(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaExportacaoDocumentos");
  SetCaption("Enviar Documentos");
  Position = poScreenCenter;
  Width = 640;
  Height = 480;
  // Has to come first: the pipeline below needs DS_Reports, and the settings after it need the
  // controls.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  pp_Reports = new TppDBPipeline(this);
  pp_Reports->SetName("pp_Reports");
  pp_Reports->UserName = "_Reports";
  pp_Reports->DataSource = DS_Reports;
  // Allows free text besides the two items, which gives the third kind of destination.
  ComboBox1->Style = csDropDown;
  cxGrid1->Height = 150;
  OpenDialog2->Title = "Localize o programa Word para abrir o arquivo";
  OpenDialog2->FileName = "WINWORD.EXE";
  OpenDialog2->Filter = "*.exe";
}

TF_OrdemVendaExportacaoDocumentos::~TF_OrdemVendaExportacaoDocumentos() {
  // Clears the global pointer only when it points to this window, so destroying another instance
  // leaves it alone.
  if (F_OrdemVendaExportacaoDocumentos == this) F_OrdemVendaExportacaoDocumentos = nullptr;
}

// Null when no order window is open or its order query is closed. In SQL a comparison with null
// matches nothing, so the lists then come back empty and Habilita turns the buttons off.
Variant TF_OrdemVendaExportacaoDocumentos::IdOrdem() const {
  OrdemVendaJanela* d = ordem_aberta::Janela();
  if (d == nullptr || !d->Ordem()->Active()) return Variant::Null();
  return d->Ordem()->FieldByName("ID_ORDEM_VENDA")->Value();
}

void TF_OrdemVendaExportacaoDocumentos::AbreInvoices() {
  Q_Invoices->Close();
  Q_Invoices->ParamByName("ID_ORDEM_VENDA")->SetValue(IdOrdem());
  Q_Invoices->Open();
}

// Takes the invoice from the current row of Q_Invoices, so that query has to be open and
// positioned first. Reopening drops the ticks held in the cache and recomputes them from the log.
void TF_OrdemVendaExportacaoDocumentos::AbreDocumentos() {
  Q_Documentos->Close();
  Q_Documentos->ParamByName("ID_ORDEM_VENDA")->SetValue(IdOrdem());
  Q_Documentos->ParamByName("ID_INVOICE")->SetValue(Q_Invoices->FieldByName("ID_INVOICE")->Value());
  Q_Documentos->Open();
}

void TF_OrdemVendaExportacaoDocumentos::Habilita() {
  const bool ha = !Q_Invoices->IsEmpty() && !Q_Documentos->IsEmpty();
  B_Enviar->SetEnabled(ha);
  B_SelecionaTodos->SetEnabled(ha);
}

void TF_OrdemVendaExportacaoDocumentos::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // The detail window's own working folder, not the shared temporary folder.
  if (ordem_aberta::Janela() != nullptr) TempKorva = ordem_aberta::PastaTrabalho();
  // The invoices go first because AbreDocumentos reads the current one.
  AbreInvoices();
  AbreDocumentos();
  executando = false;
  // Item 0 is the printer, so each showing starts with that destination.
  ComboBox1->SetItemIndex(0);
  Habilita();
}

void TF_OrdemVendaExportacaoDocumentos::ComboBox1Change(TObject*) {
  Habilita();
}

void TF_OrdemVendaExportacaoDocumentos::Q_InvoicesAfterScroll(TDataSet*) {
  // Two cases are held back: a walk over the invoices, which must keep the user's document ticks,
  // and the first opening, when the document list is not active yet and FormShow opens it itself.
  if (!executando && Q_Documentos->Active()) AbreDocumentos();
}

// Not held back by executando, on purpose for the loop in B_EnviarClick: each step to another
// document has to load its model, or the previous model would be produced again.
void TF_OrdemVendaExportacaoDocumentos::Q_DocumentosAfterScroll(TDataSet*) {
  Q_ModeloDocumento->Close();
  Q_ModeloDocumento->ParamByName("ID_MODELO_DOCUMENTO")
      ->SetValue(Q_Documentos->FieldByName("ID_MODELO_DOCUMENTO")->Value());
  Q_ModeloDocumento->Open();
}

void TF_OrdemVendaExportacaoDocumentos::cxGrid1DBTableView1CellClick(TObject*) {
  // Remembers the grid last clicked; B_SelecionaTodosClick ticks the list of that grid.
  Grid = cxGrid1DBTableView1->Name();
}

void TF_OrdemVendaExportacaoDocumentos::cxGrid2DBTableView1CellClick(TObject*) {
  Grid = cxGrid2DBTableView1->Name();
}

void TF_OrdemVendaExportacaoDocumentos::B_SelecionaTodosClick(TObject*) {
  // Keeps the walk over the invoices from reloading the document list at every step.
  executando = true;
  // Before any click on a grid the name matches neither view, so the documents are ticked.
  TQuery* lista = Grid == "cxGrid1DBTableView1" ? Q_Invoices : Q_Documentos;
  for (lista->First(); !lista->Eof(); lista->Next()) {
    lista->Edit();
    lista->FieldByName("ENVIAR")->SetAsInteger(1);
    // The query is opened in cache mode, so the tick is posted to the cache and not to the tables.
    lista->Post();
  }
  lista->First();
  executando = false;
}

// Runs every ticked document for every ticked invoice: two invoices and three documents give six,
// all of the first invoice before the second. The document list stays the one shown at the click,
// while the invoice comes from the current row of Q_Invoices. An exception stops the whole run,
// but rows already logged remain.
void TF_OrdemVendaExportacaoDocumentos::B_EnviarClick(TObject*) {
  executando = true;
  const std::string destino = ComboBox1->Text();
  try {
    for (Q_Invoices->First(); !Q_Invoices->Eof(); Q_Invoices->Next()) {
      if (Q_Invoices->FieldByName("ENVIAR")->AsInteger() != 1) continue;
      // Taken from the outer row before anything is produced, so the log names the invoice being
      // walked.
      const Variant invoice = Q_Invoices->FieldByName("ID_INVOICE")->Value();
      for (Q_Documentos->First(); !Q_Documentos->Eof(); Q_Documentos->Next()) {
        if (Q_Documentos->FieldByName("ENVIAR")->AsInteger() != 1) continue;
        // Type "D" goes through the word processor; any other type is treated as a report.
        if (Q_Documentos->FieldByName("TIPO")->AsString() == "D") {
          MesclaDocumentoWord();
        } else {
          ImprimeDocumentoRelatorio();
        }
        // The log says what reached someone: printed, or e-mailed and accepted by the
        // server. A typed destination only leaves the produced files in TempKorva.
        if (destino == kEmail) {
          // A dialog closed without sending only skips the log row; the loop goes on with the next
          // document.
          if (EnviaEmail()) GravaLogDocumento("E", invoice);
        } else if (destino == kImpressora) {
          GravaLogDocumento("I", invoice);
        }
      }
    }
  } catch (...) {
    // What was produced keeps its log rows; the lists show them.
    executando = false;
    // Needs executando cleared first, so that moving in the invoices reloads the documents again.
    // Reading the lists anew replaces the ticks by what the log now says.
    AbreInvoices();
    AbreDocumentos();
    Habilita();
    // Passed on after the lists are refreshed, so the caller still learns of the failure or the
    // abort.
    throw;
  }
  executando = false;
  AbreInvoices();
  AbreDocumentos();
  Habilita();
}

bool TF_OrdemVendaExportacaoDocumentos::EnviaEmail() {
  auto* email = CreateForm<TF_OrdemVendaExportacaoDocumentosEmail>(this);
  bool enviou = false;
  try {
    email->arquivo = NomeArquivo;
    email->ShowModal();
    // Has to be read before the Free below destroys the dialog.
    enviou = email->Enviou;
  } catch (...) {
    email->Free();
    throw;
  }
  email->Free();
  return enviou;
}

// Writes the stored model to a file, opens it in a hidden word processor, replaces its marks with
// the fields of the model's query and saves it under the same name. NomeArquivo keeps the path for
// EnviaEmail.
void TF_OrdemVendaExportacaoDocumentos::MesclaDocumentoWord() {
  if (Q_ModeloDocumento->IsEmpty()) throw Exception("Modelo de documento não encontrado.");
  const std::string modelo = Q_ModeloDocumento->FieldByName("DESCRICAO")->AsString();
  Q_Temp->Close();
  // The parameters come from the statement text, so the check for id_invoice can only follow it.
  // It stands ahead of the file and the word processor, so an unusable model fails before either
  // is touched.
  Q_Temp->SQL()->SetText(Q_ModeloDocumento->FieldByName("COMANDO_SQL")->AsString());
  ExigeIdInvoice(Q_Temp, modelo);
  NomeArquivo =
      ordem_aberta::Janela()->ArquivoTemporario(Q_ModeloDocumento->FieldByName("NOME_ARQUIVO")->AsString());
  {
    // The block closes the stream, so the content is flushed and the file free when the word
    // processor opens it.
    std::ofstream out(NomeArquivo, std::ios::binary | std::ios::trunc);
    out << Q_ModeloDocumento->FieldByName("MODELO")->AsString();
    if (!out) throw EInOutError("Não foi possível gravar \"" + NomeArquivo + "\".");
  }
  OleVariant aplicacao = CreateOleObject(kWordApplication);
  auto& word = OleObject<TWordApplication>(aplicacao);
  // The word processor is quit also when the merge fails.
  struct Encerra {
    TWordApplication& w;
    ~Encerra() {
      // The normal path has already quit further down; the test avoids quitting twice.
      if (w.Running()) w.Quit();
    }
  } encerra{word};
  word.Visible = false;
  TWordDocument* documento = word.Documents.Open(NomeArquivo);
  Q_Temp->ParamByName("id_invoice")->SetValue(Q_Invoices->FieldByName("ID_INVOICE")->Value());
  Q_Temp->Open();
  // Each column name is a mark in the model: a column NUMERO_INVOICE holding 123 turns every
  // "<<NUMERO_INVOICE>>" into 123. There is no Next, so only the first row of the query is used.
  for (int i = 0; i < Q_Temp->FieldCount(); ++i) {
    TField* f = Q_Temp->Fields()->Fields(i);
    documento->Content.Find.Execute("<<" + f->FieldName() + ">>", f->AsString(), wdReplaceAll);
  }
  Q_Temp->Close();
  documento->SaveAs(NomeArquivo);
  documento->Close();
  // Quits before the printing step, which starts a program on the same file and waits for it.
  word.Quit();
  // For other destinations the merged file is the result.
  if (ComboBox1->Text() == kImpressora) ImprimeDocumentoWord(NomeArquivo);
}

// The path of the word processor is kept in ABRE.INI in the working folder. It is asked for only
// when the entry is absent or no longer names a regular file, and the answer is stored for the
// next document.
void TF_OrdemVendaExportacaoDocumentos::ImprimeDocumentoWord(const std::string& Arquivo) {
  const std::string ini = TempKorva + "ABRE.INI";
  std::string programa = LeIni(ini, "Editor", "WinWord");
  std::error_code ec;
  // The overload with an error code gives false for an unreachable path instead of throwing.
  if (programa.empty() || !std::filesystem::is_regular_file(programa, ec)) {
    // Cancelling raises EAbort, which ends the whole run in B_EnviarClick before this document is
    // logged.
    if (!OpenDialog2->Execute()) Abort();
    programa = OpenDialog2->FileName;
    GravaIni(ini, "Editor", "WinWord", programa);
  }
  // The program with the document as its one argument, waited for until the user closes it.
  ExecutaEEspera(programa, Arquivo);
}

// Loads the report, fills and opens its queries, then shows it in the preview window for the
// printer or writes a PDF for any other destination.
void TF_OrdemVendaExportacaoDocumentos::ImprimeDocumentoRelatorio() {
  LoadReport();
  // Depends on LoadReport, which sets CurrentReportID and creates the queries that are opened
  // here.
  AssignParameters(CurrentReportID);
  CurrentReport->DeviceType = "Screen";
  CurrentReport->PassSetting = psOnePass;
  if (ComboBox1->Text() == kImpressora) {
    auto* janela = new TF_Preview(this);
    try {
      janela->Execute(CurrentReport);
    } catch (...) {
      janela->Free();
      throw;
    }
    janela->Free();
  } else {
    // The name is the same for every report, so the file is replaced by the next one;
    // B_EnviarClick opens the e-mail dialog before it goes on to that.
    NomeArquivo = TempKorva + "relatorio.pdf";
    CurrentReport->DeviceType = "PDFFile";
    CurrentReport->TextFileName = NomeArquivo;
    // Lets the file be written without asking the user for print settings.
    CurrentReport->ShowPrintDialog = false;
    CurrentReport->Print();
  }
}

void TF_OrdemVendaExportacaoDocumentos::NewReport() {
  // On the first call the pointer is null and delete does nothing. Later the old report has to go
  // first, because two components of one owner cannot share the name CurrentReport.
  delete CurrentReport;  // its template with it
  CurrentReport = new TppReport(this);
  CurrentReport->SetName("CurrentReport");
  CurrentReport->AllowPrintToFile = true;
  CurrentTemplate = new TppTemplate(CurrentReport);
  // The template is read from the Q_Reports row whose DESCRICAO equals DatabaseSettings.Name,
  // taking the text from MODELO.
  CurrentTemplate->DatabaseSettings.DataPipeline = pp_Reports;
  CurrentTemplate->DatabaseSettings.NameField = "DESCRICAO";
  CurrentTemplate->DatabaseSettings.TemplateField = "MODELO";
  CurrentTemplate->Format = ftASCII;
  CurrentTemplate->SaveTo = stDatabase;
  CurrentReport->CachePages = true;
  CurrentReport->PassSetting = psOnePass;
}

// Replaces the loaded report by the one of the current document. The order is fixed: drop the old
// data components, make an empty report, find the model, build its queries and only then load the
// template, so the pipelines exist when it is read.
void TF_OrdemVendaExportacaoDocumentos::LoadReport() {
  // Zero means nothing has been loaded yet. The old components belong to this window and would
  // clash by name if the same report were loaded again.
  if (CurrentReportID > 0) DestroyReportDataSource(CurrentReportID);
  NewReport();
  const std::string nome = Q_ModeloDocumento->FieldByName("DESCRICAO")->AsString();
  Q_Reports->Close();
  Q_Reports->ParamByName("NOME")->SetAsString(nome);
  Q_Reports->Open();
  if (Q_Reports->IsEmpty()) throw Exception("Modelo de relatório \"" + nome + "\" não encontrado.");
  // Set before the components are built, so if building fails halfway the next LoadReport still
  // removes the part that was made.
  CurrentReportID = Q_Reports->FieldByName("ID_MODELO_DOCUMENTO")->AsFloat();
  CreateReportDataSource(CurrentReportID);
  CurrentTemplate->DatabaseSettings.Name = nome;
  CurrentTemplate->LoadFromDatabase();
}

namespace {

void AbreDoModelo(TQuery* q, double id) {
  q->Close();
  q->ParamByName("ID_MODELO_DOCUMENTO")->SetAsFloat(id);
  q->Open();
}

}  // namespace

// Builds a query, a data source and a pipeline for each query of the model, named "rbq_", "rbds_"
// and "rbpl_" plus NOME. AssignParameters and DestroyReportDataSource find them again by these
// names, so the prefixes must stay the same in all three methods. The queries are left closed.
void TF_OrdemVendaExportacaoDocumentos::CreateReportDataSource(double ReportID) {
  AbreDoModelo(Q_ModeloDocumentoQuery, ReportID);
  AbreDoModelo(Q_Param, ReportID);
  for (Q_ModeloDocumentoQuery->First(); !Q_ModeloDocumentoQuery->Eof(); Q_ModeloDocumentoQuery->Next()) {
    const std::string nome = Q_ModeloDocumentoQuery->FieldByName("NOME")->AsString();
    const std::string master = Q_ModeloDocumentoQuery->FieldByName("MASTER_NAME")->AsString();
    auto* q = new TQuery(this);
    q->SetName("rbq_" + nome);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(Q_ModeloDocumentoQuery->FieldByName("COMANDO_SQL")->AsString());
    if (!master.empty()) {
      // Finds the master only if an earlier turn of this loop created it, which is what the ORDER
      // BY of the list is for.
      auto* ds = dynamic_cast<TDataSource*>(FindComponent("rbds_" + master));
      if (ds == nullptr) throw Exception("Consulta mestre \"" + master + "\" não encontrada.");
      // Links the detail to its master, so parameters named like master fields can follow the
      // master's current row.
      q->SetDataSource(ds);
    }
    for (Q_Param->First(); !Q_Param->Eof(); Q_Param->Next()) {
      TParam* p = q->Params()->FindParam(Q_Param->FieldByName("NOME")->AsString());
      // The parameter list belongs to the whole model, and a single query may use only some of it.
      if (p == nullptr) continue;
      const std::string tipo = Q_Param->FieldByName("TIPO")->AsString();
      const std::string valor = Q_Param->FieldByName("VALOR_DEFAULT")->AsString();
      // With PARAMETRO_INTERNO 0 the stored default is assigned; with another value only the type
      // is set and the value has to come later, from AssignParameters or the master.
      const bool padrao = Q_Param->FieldByName("PARAMETRO_INTERNO")->AsInteger() == 0;
      if (tipo == "Numérico") {
        p->SetDataType(ftFloat);
        // The default is stored as text and is converted here, so text that is not a number raises
        // an error and stops the report.
        if (padrao) p->SetAsFloat(StrToFloat(valor));
      } else if (tipo == "Data") {
        p->SetDataType(ftDateTime);
        if (padrao) p->SetAsDateTime(StrToDateTime(valor));
      } else {
        p->SetDataType(ftString);
        if (padrao) p->SetAsString(valor);
      }
    }
    auto* ds = new TDataSource(this);
    ds->SetName("rbds_" + nome);
    ds->SetDataSet(q);
    auto* pl = new TppDBPipeline(this);
    pl->SetName("rbpl_" + nome);
    // The plain name, without prefix, is the one the pipeline shows to the report.
    pl->UserName = nome;
    pl->DataSource = ds;
  }
}

// Reads the same query list that built the components and deletes them by name. A name that is not
// found is skipped, so it also copes with a half-built set.
void TF_OrdemVendaExportacaoDocumentos::DestroyReportDataSource(double ReportID) {
  AbreDoModelo(Q_ModeloDocumentoQuery, ReportID);
  for (Q_ModeloDocumentoQuery->First(); !Q_ModeloDocumentoQuery->Eof(); Q_ModeloDocumentoQuery->Next()) {
    const std::string nome = Q_ModeloDocumentoQuery->FieldByName("NOME")->AsString();
    // Pipeline first: it reads the data source, which reads the query.
    for (const char* prefixo : {"rbpl_", "rbds_", "rbq_"})
      if (TComponent* c = FindComponent(prefixo + nome)) delete c;
  }
}

// Works in two passes: the first closes every query and fills parameters from controls, the second
// sets the invoice and opens them. The list has masters first, so a master is already open when
// its detail opens.
void TF_OrdemVendaExportacaoDocumentos::AssignParameters(double ReportID) {
  AbreDoModelo(Q_ModeloDocumentoQuery, ReportID);
  std::vector<TQuery*> consultas;
  for (Q_ModeloDocumentoQuery->First(); !Q_ModeloDocumentoQuery->Eof(); Q_ModeloDocumentoQuery->Next()) {
    auto* q = dynamic_cast<TQuery*>(
        FindComponent("rbq_" + Q_ModeloDocumentoQuery->FieldByName("NOME")->AsString()));
    if (q == nullptr) continue;
    consultas.push_back(q);
    q->Close();
    for (int i = 0; i < q->Params()->Count(); ++i) {
      TParam* p = q->Params()->Items(i);
      // A parameter named like a control of this window takes the text of that control; the cast
      // passes over components that are not controls.
      if (auto* c = dynamic_cast<TControl*>(FindComponent(p->Name()))) p->SetAsString(c->Text());
    }
  }
  const std::string modelo = Q_ModeloDocumento->FieldByName("DESCRICAO")->AsString();
  for (TQuery* q : consultas) {
    q->Close();
    ExigeIdInvoice(q, modelo);
    // Assigned last, so the current invoice wins over a default or a control text given to the
    // same parameter.
    q->ParamByName("id_invoice")->SetValue(Q_Invoices->FieldByName("ID_INVOICE")->Value());
    q->Open();
  }
}

void TF_OrdemVendaExportacaoDocumentos::GravaLogDocumento(const std::string& FormaEnvio,
                                                          const Variant& IdInvoice) {
  // Has no owner, so the unique_ptr alone frees it, also when the insert throws.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(kLog);
  q->ParamByName("ID_INVOICE")->SetValue(IdInvoice);
  q->ParamByName("FORMA_ENVIO")->SetAsString(FormaEnvio);
  q->ExecSQL();
}
