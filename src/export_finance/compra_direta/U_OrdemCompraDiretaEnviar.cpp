/*
 * Carries approved purchase orders to their suppliers by mail notification or on paper.
 * Q_FornecedorGrid and Q_Fornecedor read the same scratch-list condition, the first grouped by
 * supplier and the second with one row per order. The validate handlers copy a choice made in the
 * grid to the supplier's order rows, and b_EnviarClick works from those order rows alone. For mail
 * it opens the company data, renders a PDF and calls EnviarNotificacao, which relies on
 * Q_Fornecedor's cursor still standing on that order. For paper it groups the numbers by year and
 * previews one report per year. Scratch keys 1 and 2 carry the chosen numbers to the report and
 * are refilled on every send.
 */
#include "export_finance/compra_direta/U_OrdemCompraDiretaEnviar.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "export_finance/compra_direta/OrdemCompraDiretaRelatorio.h"
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "framework/C_Global_Form5.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_NotifyXE.h"
#include "framework/U_PreviewXE.h"
#include "platform/core/sysutils.h"
#include "platform/os/tempfolder.h"
#include "platform/ui/dialogs.h"

TF_OrdemCompraDiretaEnviar* F_OrdemCompraDiretaEnviar = nullptr;

namespace {

// Compared literally with FORMA_ENVIO, so it must stay equal to the text the DECODE in both
// supplier queries yields and to the item in the grid's combo. A row with any other text takes the
// mail route, "Web" included.
constexpr const char* kImpresso = "Impresso";
constexpr const char* kNomePdf = "ORDEM_COMPRA.PDF";
// Bound to qryRemetente in FormShow. The same 2 stands as a literal in the SQL of qryDadosEmail
// and of the set-up check in EnviarNotificacao, so a new process number has to be changed in all
// three places.
constexpr int kProcessoOrdemCompra = 2;
// These two keys are used both to fill the scratch list and as the first argument of
// AbreRelatorio. They hold order numbers without a year, which is why the year travels to the
// report separately.
constexpr int kChaveImpressas = 1;
constexpr int kChaveEmail = 2;
constexpr int64_t kMegabyte = 1048576;

constexpr const char* kNenhumFornecedor =
    "É necessário informar o(s) fornecedor(es) que deseja enviar a ordem de compra !";
constexpr const char* kPerguntaEmail = "Deseja enviar o E-Mail para todos os fornecedores selecionados ?";
constexpr const char* kSemAutoTextoAba =
    "ATENÇÃO! Não foi informado o Auto Texto do grupo Ordem Compra, aba Compras nos Parâmetros Materiais. "
    "Por favor verifique.";
constexpr const char* kSemProcesso =
    "ATENÇÃO! Não foi encontrado o cadastro de Processo de Notificação. Por favor verifique.";
constexpr const char* kSemDados =
    "ATENÇÃO: Não existe dados para o Envio do email. Por favor verifique os parâmetros no Cadastro de "
    "Empresa.";
constexpr const char* kSemRemetente =
    "ATENÇÃO! O Remetente não foi informado no cadastro de Processo notificação. Por favor verifique.";
constexpr const char* kSemAutoTexto =
    "ATENÇÃO! Não foi informado o Auto Texto do grupo Ordem Compra nos Parâmetros Materiais. Por favor "
    "verifique.";
constexpr const char* kErroNotificacao =
    "ATENÇÃO: Erro ao gerar a notificação de email. Por favor tente novamente.";

// Shows the message, then leaves by the silent abort, so callers need no return after it. Since it
// unwinds the stack, whatever the caller has allocated by then must be held by an owner that frees
// it.
[[noreturn]] void Recusa(const std::string& texto, TMsgDlgType tipo) {
  MessageDlg(texto, tipo, {mbOK}, 0);
  Abort();
}

// Throws rather than returning null when the library module is missing. The constructor asks for
// this connection while laying out the window, so without the module the window cannot be built at
// all.
TFDConnection* SegundaConexao() {
  if (Global_Library == nullptr) throw EDatabaseError("A segunda conexão não está aberta.");
  return Global_Library->DBXConnection;
}

// The query has no owner component; the unique_ptr frees it, also when a refusal unwinds through
// EnviarNotificacao.
std::unique_ptr<TFDQuery> ConsultaNaSegundaConexao() {
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(SegundaConexao());
  return q;
}

// Uses lstat, not stat, so a symbolic link is judged as a link and fails the directory test even
// if it points to a folder of the user. A failing lstat, a plain file or another owner gives false
// as well.
bool PastaPropria(const std::string& pasta) {
  struct stat st {};
  return ::lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Reads the current row, and turns a closed or empty dataset into an empty text. That lets the
// mail tags be filled even when a lookup query found no row.
std::string Texto(TDataSet* d, const char* campo) {
  return d->Active() && !d->IsEmpty() ? d->FieldByName(campo)->AsString() : std::string();
}

}  // namespace

// The limit is multiplied out in 64 bits and compared inclusively: with a limit of 5, a file of
// 5242880 bytes fits and one of 5242881 does not. With a limit of 0 only an empty file fits.
bool AnexoDentroDoLimite(int64_t bytes, int64_t limiteMb) {
  return bytes <= limiteMb * kMegabyte;
}

// ---- layout -----------------------------------------------------------------------------

namespace {

using W = TF_OrdemCompraDiretaEnviar;
using namespace leiaute;

// The approved orders ticked in the list. Years (key 21) and numbers (key 20) are also
// matched as pairs (key 22), so an order that shares a ticked year and a ticked number
// without being ticked itself is left out.
const std::string kCondicaoMarcadas = R"SQL( WHERE O.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR
   AND O.APROVADO = 'S'
   AND O.ANO_ORDEM_COMPRA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 21)
   AND O.NUMERO_ORDEM_COMPRA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 20)
   AND O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA IN
       (SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = )SQL" +
                                      std::to_string(kClausulaOrdensMarcadas) + ")\n";

// An order never marked (ENVIADA empty) counts as not sent.
const std::string kSqlFornecedorGrid = R"SQL(SELECT F.CODIGO_FORNECEDOR,
       NVL(F.NOME_FANTASIA, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,
       DECODE(F.FORMA_ENVIO_COTACAO, 'F', 'Impresso', 'W','Web','E-Mail') FORMA_ENVIO,
       DECODE(MIN(NVL(O.ENVIADA, 0)), 1, 0, 1) ENVIAR_ORDEM
  FROM KORVA_MAT.FORNECEDOR F,
       KORVA_MAT.ORDEM_COMPRA O
)SQL" + kCondicaoMarcadas + R"SQL( GROUP BY F.CODIGO_FORNECEDOR, NVL(F.NOME_FANTASIA, F.RAZAO_SOCIAL),
          DECODE(F.FORMA_ENVIO_COTACAO, 'F', 'Impresso', 'W','Web','E-Mail')
 ORDER BY F.CODIGO_FORNECEDOR)SQL";

// Here ENVIAR_ORDEM is decided per order, while the grid query takes MIN(NVL(ENVIADA, 0)) over the
// supplier. With one order sent and one not, the minimum is 0, so the grid shows the supplier
// ticked while its order rows start as 0 and 1, and just the unsent order goes out. Once the user
// changes the tick, both rows take the new value.
const std::string kSqlFornecedor = R"SQL(SELECT DISTINCT F.CODIGO_FORNECEDOR,
       NVL(F.NOME_FANTASIA, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,
       F.E_MAIL E_MAIL_FORNECEDOR,
       F.NOME_VENDEDOR,
       DECODE(F.FORMA_ENVIO_COTACAO, 'F', 'Impresso', 'W','Web','E-Mail') FORMA_ENVIO,
       DECODE(O.ENVIADA, 1, 0, 1) ENVIAR_ORDEM,
       O.CODIGO_EMPRESA,
       O.ANO_ORDEM_COMPRA,
       O.NUMERO_ORDEM_COMPRA,
       F.ID_ENTIDADE,
       O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA ORDEM_COMPRA_FORNECEDOR
  FROM KORVA_MAT.FORNECEDOR F,
       KORVA_MAT.ORDEM_COMPRA O
)SQL" + kCondicaoMarcadas + " ORDER BY F.CODIGO_FORNECEDOR, O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA";

// In qryRemetente the ORDEM column puts the process's default sender ahead of the user's own
// addresses. In qryDadosEmail the condition PN.ID_PROCESSO_NOTIFICACAO = 2 drops rows without a
// linked auto text or process, in spite of the outer joins; missing set-up therefore shows up as
// an empty result, which EnviarNotificacao looks into. Q_Dados_Empresa finds the buyer through the
// connected database user (USER), so a user without an employee row yields no row.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_FornecedorGrid>, "Q_FornecedorGrid", kSqlFornecedorGrid.c_str(), "", kCache,
     em<&W::dsFornecedorGrid>, "dsFornecedorGrid"},
    {em<&W::Q_Fornecedor>, "Q_Fornecedor", kSqlFornecedor.c_str(), "", kCache},
    {em<&W::qryRemetente>, "qryRemetente", R"SQL(SELECT 1 ORDEM, PN.REMETENTE_DEFAULT
  FROM KORVA.PROCESSO_NOTIFICACAO PN
 WHERE PN.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO
UNION ALL
SELECT 2 ORDEM, EM.EMAIL REMETENTE_DEFAULT
  FROM KORVA_VEN.ENTIDADE_EMAIL EM,
       KORVA_RH.FUNCIONARIO FU
 WHERE EM.ID_ENTIDADE = FU.ID_ENTIDADE
   AND TRIM(FU.USERNAME) = TRIM(:USUARIO)
 ORDER BY 1, 2)SQL",
     "", kDireta, em<&W::dsRemetente>, "dsRemetente"},
    {em<&W::qryDadosEmail>, "qryDadosEmail",
     R"SQL(SELECT TO_NUMBER(O.ANO_ORDEM_COMPRA || O.NUMERO_ORDEM_COMPRA) ID_ORDEM_COMPRA,
       P.ID_AUTO_TEXTO_ORDEM_COMPRA,
       ATXT.ASSUNTO,
       ATXT.MENSAGEM,
       F.RAZAO_SOCIAL,
       PN.ID_PROCESSO_NOTIFICACAO,
       PN.REMETENTE_DEFAULT,
       PN.TAMANHO_MAXIMO_ANEXO,
       O.CODIGO_EMPRESA,
       F.ID_ENTIDADE,
       F.CGC CGC_FORNECEDOR,
       E.CNPJ CGC_EMPRESA,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       E.ENDERECO ENDERECO_EMPRESA,
       E.CEP CEP_EMPRESA,
       E.UF UF_EMPRESA,
       E.CIDADE CIDADE_EMPRESA
  FROM KORVA_MAT.ORDEM_COMPRA O,
       KORVA_MAT.FORNECEDOR F,
       KORVA_MAT.PARAMETRO_MATERIAIS P,
       KORVA_FIS.EMPRESA E,
       KORVA.AUTO_TEXTO ATXT,
       KORVA.PROCESSO_NOTIFICACAO PN
 WHERE O.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR
   AND P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
   AND E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
   AND P.ID_AUTO_TEXTO_ORDEM_COMPRA = ATXT.ID_AUTO_TEXTO(+)
   AND ATXT.ID_PROCESSO_NOTIFICACAO = PN.ID_PROCESSO_NOTIFICACAO(+)
   AND PN.ID_PROCESSO_NOTIFICACAO = 2
   AND O.APROVADO = 'S'
   AND O.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA
   AND O.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA
   AND F.ID_ENTIDADE = :ID_ENTIDADE
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL",
     ""},
    {em<&W::Q_Dados_Empresa>, "Q_Dados_Empresa", R"SQL(SELECT P.LINK_COTACAO_WEB,
       ENT.NOME NOME_COMPRADOR,
       E.E_MAIL_COMPRADOR,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       E.ENDERECO || ' ' || E.NUMERO ENDERECO_EMPRESA,
       E.FONE_EMPRESA
  FROM KORVA_MAT.PARAMETRO_MATERIAIS P,
       KORVA_FIS.EMPRESA E,
       KORVA_RH.FUNCIONARIO FU,
       KORVA_VEN.ENTIDADE ENT
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA
   AND ENT.ID_ENTIDADE = FU.ID_ENTIDADE
   AND FU.USERNAME        = USER)SQL",
     ""},
    {em<&W::qryEntidade>, "qryEntidade", R"SQL(SELECT EM.EMAIL
  FROM KORVA_VEN.ENTIDADE_EMAIL EM
 WHERE EM.ID_ENTIDADE = :id_entidade
   AND em.tipo_mail             = 'CP'
 ORDER BY EM.ID_ENTIDADE_EMAIL)SQL",
     ""},
};

const Controle<W> kControles[] = {
    {em<&W::b_Enviar>, "b_Enviar", "ToolBar1", "&Enviar", "", "Enviar a(s) orden(s) de compra"},
    {em<&W::b_SelecionarTodos>, "b_SelecionarTodos", "ToolBar1", "Se&lecionar Todos", "",
     "Selecionar todos os fornecedores"},
    {em<&W::lblRemetente>, "lblRemetente", "", "Remetente"},
    {em<&W::cmbRemetente>, "cmbRemetente", "", "", "", "", kTab},
    {em<&W::cxGridFornecedor>, "cxGridFornecedor", "", "", "", "", kCliente},
};

const Item<W> kItens[] = {
    {em<&W::Enviar1>, "Enviar1", "Main_PopupMenu", "&Enviar", "Ctrl+E"},
    {em<&W::SelecionarTodos1>, "SelecionarTodos1", "Main_PopupMenu", "Se&lecionar Todos", "Ctrl+L"},
};

// Rows can be neither added nor removed, since they stand for suppliers of the ticked orders.
// Editing stays open because the send tick and the format are chosen in the grid.
const Visao<W> kVisoes[] = {
    {em<&W::DBTVFornecedor>, "DBTVFornecedor", "cxGridFornecedor", "dsFornecedorGrid",
     kSemIncluir | kSemExcluir | kRodape},
};

// The format column is called FORMATO_ENVIO but is bound to the field FORMA_ENVIO. Its fixed items
// are the same three texts that the DECODE in the queries produces, and b_EnviarClick later tests
// the chosen one.
const Coluna<W> kColunas[] = {
    {em<&W::DBTVFornecedorCODIGO_FORNECEDOR>, "DBTVFornecedor", "CODIGO_FORNECEDOR", "Código", 0, kSemEdicao},
    {em<&W::DBTVFornecedorRAZAO_SOCIAL_FORNECEDOR>, "DBTVFornecedor", "RAZAO_SOCIAL_FORNECEDOR", "Fornecedor",
     0, kSemEdicao},
    {.membro = em<&W::DBTVFornecedorFORMATO_ENVIO>,
     .visao = "DBTVFornecedor",
     .campo = "FORMA_ENVIO",
     .titulo = "Formato Envio",
     .marcas = kImediato | kListaFixa,
     .editor = kCombo,
     .nome = "DBTVFornecedorFORMATO_ENVIO",
     .itens = {"Impresso", "E-Mail", "Web"}},
    {em<&W::DBTVFornecedorENVIAR_ORDEM>, "DBTVFornecedor", "ENVIAR_ORDEM", "Enviar", 0, kImediato, kCaixaCx},
};

// An empty name stands for the window itself. The tick column has two events with separate jobs:
// OnValidate copies the value to the order rows, and OnEditValueChanged posts the grid row. The
// buttons and the menu items share their handlers, so a change to one affects both.
const Evento<W> kEventos[] = {
    {"b_Enviar", Clique<&W::b_EnviarClick>},
    {"b_SelecionarTodos", Clique<&W::b_SelecionarTodosClick>},
    {"Enviar1", CliqueMenu<&W::b_EnviarClick>},
    {"SelecionarTodos1", CliqueMenu<&W::b_SelecionarTodosClick>},
    {"Q_FornecedorGrid", ao<&TDataSet::AfterOpen, &W::Q_FornecedorGridAfterOpen>},
    {"DBTVFornecedorFORMATO_ENVIO",
     ao<&TcxCustomEditProperties::OnValidate, &W::DBTVFornecedorFORMATO_ENVIOPropertiesValidate>},
    {"DBTVFornecedorENVIAR_ORDEM",
     ao<&TcxCustomEditProperties::OnValidate, &W::DBTVFornecedorENVIAR_ORDEMPropertiesValidate>},
    {"DBTVFornecedorENVIAR_ORDEM", ao<&TcxCustomEditProperties::OnEditValueChanged,
                                      &W::DBTVFornecedorENVIAR_ORDEMPropertiesEditValueChanged>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
};

}  // namespace

// Monta has to come first after the name and caption: the buttons, the combo and the view used
// further down are bare pointers until it has run.
TF_OrdemCompraDiretaEnviar::TF_OrdemCompraDiretaEnviar(TComponent* AOwner) : TCF_Single_FormXE(AOwner) {
  SetName("F_OrdemCompraDiretaEnviar");
  SetCaption("Enviar Orden(s) de Compra");
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .itens = kItens,
               .visoes = kVisoes,
               .colunas = kColunas,
               .eventos = kEventos,
               .conexao = SegundaConexao()});
  for (TSpeedButton* b : {b_Enviar, b_SelecionarTodos}) {
    b->ShowHint = true;
    b->Flat = true;
  }
  // The address is both key and displayed text, as qryRemetente returns no separate identifier for
  // a sender.
  cmbRemetente->Properties.ListSource = dsRemetente;
  cmbRemetente->Properties.KeyFieldNames = "REMETENTE_DEFAULT";
  cmbRemetente->Properties.ListFieldNames = "REMETENTE_DEFAULT";
  DBTVFornecedor->OptionsBehavior.GoToNextCellOnEnter = true;

  // Portuguese and Spanish only: English, and a text without a Spanish entry, show the
  // Portuguese text.
  siLang_F_CotacaoCompraEnviarOrdemCompra = new TsiLang(this);
  siLang_F_CotacaoCompraEnviarOrdemCompra->SetName("siLang_F_CotacaoCompraEnviarOrdemCompra");
  TsiLang* t = siLang_F_CotacaoCompraEnviarOrdemCompra;
  t->AddProperty("", "Caption", {"Enviar Orden(s) de Compra", "Enviar Orden(s) de Compra"});
  t->AddProperty("B_Sair", "Caption", {"&Sair", "&Salir"});
  t->AddProperty("b_Enviar", "Caption", {"&Enviar", "&Enviar"});
  t->AddProperty("b_Enviar", "Hint", {"Enviar a(s) orden(s) de compra"});
  t->AddProperty("b_SelecionarTodos", "Caption", {"Se&lecionar Todos", "Se&leccionar Todo"});
  t->AddProperty("b_SelecionarTodos", "Hint", {"Selecionar todos os fornecedores"});
  t->AddProperty("DBTVFornecedorCODIGO_FORNECEDOR", "Caption", {"Código", "Codigo"});
  t->AddProperty("DBTVFornecedorRAZAO_SOCIAL_FORNECEDOR", "Caption", {"Fornecedor", "Proveedor"});
  t->AddProperty("DBTVFornecedorENVIAR_ORDEM", "Caption", {"Enviar", "Enviar"});
  if (DataModule_Library != nullptr) t->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  // Takes F_OrdemCompraDireta as it stands at this moment, so the order list must already have set
  // that global when this window is created.
  Relatorio = new TRelatorioOrdemCompraDireta(this, F_OrdemCompraDireta);
}

// The tick is posted at once, into the cache.
void TF_OrdemCompraDiretaEnviar::DBTVFornecedorENVIAR_ORDEMPropertiesEditValueChanged(TObject*) {
  // Post is valid only on a row being edited or inserted; the state test keeps the handler
  // harmless when the value changes without an edit under way.
  if (Q_FornecedorGrid->State() == dsEdit) Q_FornecedorGrid->Post();
}

// ---- work folder ----------------------------------------------------------------------------

std::string TF_OrdemCompraDiretaEnviar::PastaTrabalho() {
  // Tries up to three places. For a temporary folder "/tmp/" and user id 1000 these are
  // /tmp/KORVA, then /tmp/KORVA-1000, then a new folder with a random ending. The result ends in a
  // slash, so a file name can be appended directly.
  std::error_code ec;
  std::string tmp = GetTempPath();
  if (tmp.empty()) tmp = "/tmp/";
  // The temporary folder may be shared: the file goes into a folder of the user's own, never
  // through a link or a folder another user left there.
  for (const std::string& pasta : {tmp + "KORVA", tmp + "KORVA-" + std::to_string(::getuid())}) {
    // The error code is left unread on purpose of the next test: whether the folder was made now,
    // existed before or could not be made, PastaPropria decides if it is usable.
    std::filesystem::create_directories(pasta, ec);
    if (PastaPropria(pasta)) {
      ::chmod(pasta.c_str(), S_IRWXU);
      return pasta + "/";
    }
  }
  // mkdtemp replaces the X's in this very string and creates the folder for its owner alone. Each
  // call that gets this far returns a different folder, so a caller that needs one path has to
  // keep the result.
  std::string modelo = tmp + "KORVA-XXXXXX";
  if (::mkdtemp(modelo.data()) != nullptr) return modelo + "/";
  throw EInOutError("Não foi possível criar a pasta de trabalho");
}

std::string TF_OrdemCompraDiretaEnviar::ArquivoPdf() {
  return PastaTrabalho() + kNomePdf;
}

// ---- handlers -------------------------------------------------------------------------------

void TF_OrdemCompraDiretaEnviar::FormShow(TObject*) {
  B_Sair->Hint = "Fechar a tela";
  Sair1->SetCaption("&Sair");
  DBTVFornecedorFORMATO_ENVIO->SetCaption("Formato Envio");
  // Closed first so that the new parameters take effect each time the window is shown. Both sides
  // of the user-name comparison are trimmed, the column in the SQL and the value here and there.
  qryRemetente->Close();
  qryRemetente->ParamByName("ID_PROCESSO")->SetAsInteger(kProcessoOrdemCompra);
  qryRemetente->ParamByName("USUARIO")->SetAsString(Trim(UsuarioAtualXE()));
  qryRemetente->Open();
}

// Ties the order rows to the grid: whenever the supplier rows are read anew, the order rows are
// too, and cached choices made in them are dropped. Without this the two could describe different
// sets of ticked orders.
void TF_OrdemCompraDiretaEnviar::Q_FornecedorGridAfterOpen(TDataSet*) {
  Q_Fornecedor->Close();
  Q_Fornecedor->Open();
}

// Writes to both datasets itself, because the copying from grid to order rows hangs on the
// column's edit validation, not on a dataset post. It also ticks orders already marked as sent, so
// they go out again; the send format is left as it was.
void TF_OrdemCompraDiretaEnviar::b_SelecionarTodosClick(TObject*) {
  for (TFDQuery* q : {Q_Fornecedor, Q_FornecedorGrid}) {
    if (!q->Active()) continue;
    for (q->First(); !q->Eof(); q->Next()) {
      q->Edit();
      q->FieldByName("ENVIAR_ORDEM")->SetAsInteger(1);
      q->Post();
    }
  }
}

// Takes the supplier from the grid's current row and walks all order rows, writing the value into
// those with the same code. For a supplier with three orders, all three are changed, whatever each
// held before. The walk leaves Q_Fornecedor at its end, so callers must not count on its position.
void TF_OrdemCompraDiretaEnviar::AplicaAoFornecedor(const std::string& campo, const Variant& valor) {
  if (!Q_Fornecedor->Active() || !Q_FornecedorGrid->Active() || Q_FornecedorGrid->IsEmpty()) return;
  const double fornecedor = Q_FornecedorGrid->FieldByName("CODIGO_FORNECEDOR")->AsFloat();
  for (Q_Fornecedor->First(); !Q_Fornecedor->Eof(); Q_Fornecedor->Next()) {
    if (Q_Fornecedor->FieldByName("CODIGO_FORNECEDOR")->AsFloat() != fornecedor) continue;
    Q_Fornecedor->Edit();
    Q_Fornecedor->FieldByName(campo)->SetValue(valor);
    Q_Fornecedor->Post();
  }
}

// Works from DisplayValue, since the new value has not yet reached the dataset while it is being
// validated. The text "1" becomes 1 and any other text 0; a value already found wrong is not
// passed on.
void TF_OrdemCompraDiretaEnviar::DBTVFornecedorENVIAR_ORDEMPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                              std::string&, bool& Error) {
  if (Error) return;
  AplicaAoFornecedor("ENVIAR_ORDEM", Variant(VarToStr(DisplayValue) == "1" ? 1 : 0));
}

// The text goes to the order rows unchanged, and it is there, not in the grid, that b_EnviarClick
// looks for "Impresso".
void TF_OrdemCompraDiretaEnviar::DBTVFornecedorFORMATO_ENVIOPropertiesValidate(TObject*,
                                                                               Variant& DisplayValue,
                                                                               std::string&, bool& Error) {
  if (Error) return;
  AplicaAoFornecedor("FORMA_ENVIO", Variant(VarToStr(DisplayValue)));
}

// Makes a first pass to sort the chosen orders into mail and print, a second to send the mails,
// and then prints year by year. Both keys are emptied before the first check, so numbers from an
// earlier send cannot remain even when this one is refused.
void TF_OrdemCompraDiretaEnviar::b_EnviarClick(TObject*) {
  LimpaClausulaInXE(kChaveImpressas);
  LimpaClausulaInXE(kChaveEmail);
  if (!Q_Fornecedor->Active()) Recusa(kNenhumFornecedor, mtError);
  int contadas = 0;
  bool email = false;
  std::map<int, std::vector<double>> impressas;  // per year, the numbers to print
  // Printed numbers are also kept per year, because the scratch key cannot tell years apart. If
  // 2023/10 and 2024/10 are both printed, key 1 receives 10 twice, while the map holds 10 under
  // 2023 and 10 under 2024.
  for (Q_Fornecedor->First(); !Q_Fornecedor->Eof(); Q_Fornecedor->Next()) {
    if (Q_Fornecedor->FieldByName("ENVIAR_ORDEM")->AsInteger() != 1) continue;
    ++contadas;
    const double numero = Q_Fornecedor->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat();
    if (Q_Fornecedor->FieldByName("FORMA_ENVIO")->AsString() == kImpresso) {
      InsereClausulaInXE(kChaveImpressas, Variant(numero));
      impressas[Q_Fornecedor->FieldByName("ANO_ORDEM_COMPRA")->AsInteger()].push_back(numero);
    } else {
      InsereClausulaInXE(kChaveEmail, Variant(numero));
      email = true;
    }
  }
  if (contadas == 0) Recusa(kNenhumFornecedor, mtError);

  // Answering no skips the mails alone; the printed orders are still previewed below.
  if (email && MessageDlg(kPerguntaEmail, mtConfirmation, mbYesNo, 0) == mrYes) {
    // The path is settled once for the whole run. If no work folder can be made, the exception
    // leaves here before a single notification is written.
    const std::string pdf = ArquivoPdf();
    for (Q_Fornecedor->First(); !Q_Fornecedor->Eof(); Q_Fornecedor->Next()) {
      if (Q_Fornecedor->FieldByName("ENVIAR_ORDEM")->AsInteger() != 1 ||
          Q_Fornecedor->FieldByName("FORMA_ENVIO")->AsString() == kImpresso)
        continue;
      // Reopened for each order, since the ticked orders may belong to different companies and the
      // tags below take the company's data from this query.
      Q_Dados_Empresa->Close();
      Q_Dados_Empresa->ParamByName("CODIGO_EMPRESA")
          ->SetAsFloat(Q_Fornecedor->FieldByName("CODIGO_EMPRESA")->AsFloat());
      Q_Dados_Empresa->Open();

      Relatorio->AbreRelatorio(kChaveEmail, Q_Fornecedor->FieldByName("NUMERO_ORDEM_COMPRA")->AsInteger(),
                               Q_Fornecedor->FieldByName("ANO_ORDEM_COMPRA")->AsInteger());
      // Every order is rendered to the same path, so the sequence matters: the notification of
      // this order is handed over before the next order is rendered.
      Relatorio->ImprimePdf(pdf);

      // The entity lives for one order and belongs to this loop; EnviarNotificacao lends it to the
      // notification and detaches it again before returning.
      auto entidade = std::make_unique<TEntidade>();
      entidade->idEntidade = Q_Fornecedor->FieldByName("ID_ENTIDADE")->Value();
      const std::pair<const char*, std::string> tags[] = {
          {"<LISTA_ANEXO>", kNomePdf},
          {"<NUMERO_ORDEM_COMPRA>", Texto(Q_Fornecedor, "ORDEM_COMPRA_FORNECEDOR")},
          {"<LINK_COTACAO>", Texto(Q_Dados_Empresa, "LINK_COTACAO_WEB")},
          {"<NOME_COMPRADOR>", Texto(Q_Dados_Empresa, "NOME_COMPRADOR")},
          {"<E_MAIL_COMPRADOR>", Texto(Q_Dados_Empresa, "E_MAIL_COMPRADOR")},
          {"<RAZAO_SOCIAL_EMPRESA>", Texto(Q_Dados_Empresa, "RAZAO_SOCIAL_EMPRESA")},
          {"<ENDERECO_EMPRESA>", Texto(Q_Dados_Empresa, "ENDERECO_EMPRESA")},
          {"<FONE_EMPRESA>", Texto(Q_Dados_Empresa, "FONE_EMPRESA")},
          {"<RAZAO_SOCIAL_FORNECEDOR>", Texto(Q_Fornecedor, "RAZAO_SOCIAL_FORNECEDOR")},
          {"<NOME_VENDEDOR>", Texto(Q_Fornecedor, "NOME_VENDEDOR")},
      };
      for (const auto& [tag, valor] : tags) entidade->adicionarTag(Variant(tag), Variant(valor));
      // A refusal inside aborts the whole click: notifications already written stay, while the
      // remaining mails and the printing are not carried out.
      EnviarNotificacao(entidade.get(), pdf);
    }
  }

  // Every printed order of every year, and no other order of those numbers.
  for (const auto& [ano, numeros] : impressas) {
    // Key 1 is rebuilt with the numbers of one year at a time. With 2023/10 and 2024/11 chosen,
    // leaving both numbers in the key would also match 2024/10 when the year 2024 is opened.
    LimpaClausulaInXE(kChaveImpressas);
    for (double numero : numeros) InsereClausulaInXE(kChaveImpressas, Variant(numero));
    ImprimeAno(ano);
  }
}

// Passes 0 as the order number, leaving the choice to the numbers under key 1 and the year. A year
// without report rows ends here with no preview window.
void TF_OrdemCompraDiretaEnviar::ImprimeAno(int ano) {
  Relatorio->AbreRelatorio(kChaveImpressas, 0, ano);
  Relatorio->ConfiguraColunasParcelas();
  if (Relatorio->RegistrosRelatorio() <= 0) return;
  Relatorio->ppReport1->DeviceType = "Screen";
  auto* janela = new TCF_PreviewXE(this);
  try {
    janela->Execute(Relatorio->ppReport1);
  } catch (...) {
    // The report belongs to Relatorio and is used again for the next year, so the viewer lets go
    // of it before the preview is freed. The normal path below does the same.
    janela->ppViewer1->Report = nullptr;
    janela->Free();
    throw;
  }
  janela->ppViewer1->Report = nullptr;
  janela->Free();
}

// Joins the supplier's addresses of type CP in the order of their ids, with a semicolon between
// them: rows A and B give "A;B". No row gives an empty text, not an error.
std::string TF_OrdemCompraDiretaEnviar::RetornaEmailsFornecedor(double idEntidade) {
  qryEntidade->Close();
  qryEntidade->ParamByName("id_entidade")->SetAsFloat(idEntidade);
  qryEntidade->Open();
  std::string emails;
  for (; !qryEntidade->Eof(); qryEntidade->Next())
    emails += (emails.empty() ? "" : ";") + qryEntidade->FieldByName("EMAIL")->AsString();
  qryEntidade->Close();
  return emails;
}

// Checks the set-up first and allocates afterwards, so refusals up to the sender and auto-text
// checks have nothing to release. The cursor of Q_Fornecedor must be on the order to be notified;
// its company, number and year are read from there.
void TF_OrdemCompraDiretaEnviar::EnviarNotificacao(TEntidade* entidade, const std::string& caminho) {
  const double empresa = Q_Fornecedor->FieldByName("CODIGO_EMPRESA")->AsFloat();
  const double numero = Q_Fornecedor->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat();
  qryDadosEmail->Close();
  qryDadosEmail->ParamByName("CODIGO_EMPRESA")->SetAsFloat(empresa);
  qryDadosEmail->ParamByName("ID_ENTIDADE")->SetValue(entidade->idEntidade);
  qryDadosEmail->ParamByName("ANO_ORDEM_COMPRA")
      ->SetAsFloat(Q_Fornecedor->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
  qryDadosEmail->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(numero);
  qryDadosEmail->Open();

  if (qryDadosEmail->IsEmpty()) {
    // Which part of the set-up is missing.
    auto parametro = ConsultaNaSegundaConexao();
    parametro->SQL()->Add("SELECT P.ID_AUTO_TEXTO_ORDEM_COMPRA");
    parametro->SQL()->Add("  FROM KORVA_MAT.PARAMETRO_MATERIAIS P");
    parametro->SQL()->Add(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    parametro->ParamByName("CODIGO_EMPRESA")->SetAsFloat(empresa);
    parametro->Open();
    // An existing parameter row without an auto text gets the first message. An auto text that
    // exists but is not linked to process 2 gets the second. The remaining cases, such as no
    // parameter row at all, end in the general warning.
    if (!parametro->IsEmpty() && parametro->FieldByName("ID_AUTO_TEXTO_ORDEM_COMPRA")->IsNull())
      Recusa(kSemAutoTextoAba, mtError);
    auto processo = ConsultaNaSegundaConexao();
    processo->SQL()->Add("SELECT (SELECT PN.ID_PROCESSO_NOTIFICACAO");
    processo->SQL()->Add("          FROM KORVA.PROCESSO_NOTIFICACAO PN");
    processo->SQL()->Add("         WHERE PN.ID_PROCESSO_NOTIFICACAO = ATXT.ID_PROCESSO_NOTIFICACAO");
    processo->SQL()->Add("           AND PN.ID_PROCESSO_NOTIFICACAO = 2) ID_PROCESSO_NOTIFICACAO");
    processo->SQL()->Add("  FROM KORVA.AUTO_TEXTO ATXT");
    processo->SQL()->Add(" WHERE ATXT.ID_AUTO_TEXTO = :ID_AUTO_TEXTO");
    // Without a parameter row the key is bound as null, which matches nothing; the query then
    // comes back empty and the general warning follows.
    processo->ParamByName("ID_AUTO_TEXTO")
        ->SetValue(parametro->IsEmpty() ? Variant::Null()
                                        : parametro->FieldByName("ID_AUTO_TEXTO_ORDEM_COMPRA")->Value());
    processo->Open();
    if (!processo->IsEmpty() && processo->FieldByName("ID_PROCESSO_NOTIFICACAO")->IsNull())
      Recusa(kSemProcesso, mtError);
    Recusa(kSemDados, mtWarning);
  }

  // The sender is taken from the row on which qryRemetente stands; a closed or empty query and a
  // blank address are refused alike.
  const std::string remetente = Trim(Texto(qryRemetente, "REMETENTE_DEFAULT"));
  if (remetente.empty()) Recusa(kSemRemetente, mtError);
  TField* autoTexto = qryDadosEmail->FieldByName("ID_AUTO_TEXTO_ORDEM_COMPRA");
  if (autoTexto->IsNull() || autoTexto->AsFloat() <= 0) Recusa(kSemAutoTexto, mtError);
  // The limit is cut to whole megabytes, so 2.9 counts as 2.
  const int64_t limite =
      static_cast<int64_t>(std::trunc(qryDadosEmail->FieldByName("TAMANHO_MAXIMO_ANEXO")->AsFloat()));

  auto* escritor = new TF_NotifyXE(Application);
  auto* notificacao = new TNotificacoes();
  auto* lista = new TStringList();
  auto* anexo = new TAnexo();
  // Runs on both the normal and the failing path. The entity is detached first because
  // b_EnviarClick's unique_ptr frees it; the objects allocated above are then released one by one.
  auto libera = [&] {
    notificacao->Entidade = nullptr;  // the caller's
    delete anexo;
    delete lista;
    delete notificacao;
    escritor->Free();
  };
  try {
    // The key is year and number written together and read as one number: order 15 of 2024 becomes
    // 202415.
    notificacao->chave = Variant(qryDadosEmail->FieldByName("ID_ORDEM_COMPRA")->AsFloat());
    notificacao->tabela = Variant("KORVA_MAT.ORDEM_COMPRA");
    notificacao->remetente = Variant(remetente);
    notificacao->destinatario = Variant(
        RetornaEmailsFornecedor(entidade->idEntidade.IsNullOrEmpty() ? 0 : entidade->idEntidade.AsFloat()));
    notificacao->assunto = qryDadosEmail->FieldByName("ASSUNTO")->Value();
    notificacao->mensagem = qryDadosEmail->FieldByName("MENSAGEM")->Value();
    notificacao->nome = qryDadosEmail->FieldByName("RAZAO_SOCIAL")->Value();
    notificacao->codigoEmpresa = qryDadosEmail->FieldByName("CODIGO_EMPRESA")->Value();
    notificacao->idProcesso = qryDadosEmail->FieldByName("ID_PROCESSO_NOTIFICACAO")->Value();
    // Whatever entity the notification already holds is freed before the caller's takes its place,
    // or it would be lost.
    delete notificacao->Entidade;
    notificacao->Entidade = entidade;

    std::string deixados;
    if (!caminho.empty()) {
      const std::string nome = ExtractFileName(caminho);
      anexo->caminhoArquivo = Variant(caminho);
      anexo->nomeArquivo = Variant(nome);
      anexo->tamanhoArquivo = Variant(escritor->getTamanhoArquivoFormatado(caminho));
      // A file over the limit does not stop the notification: it is left out, the user is warned,
      // and the message still goes to the queue.
      if (!AnexoDentroDoLimite(escritor->TamanhoArquivoBytes(caminho), limite))
        deixados = "Arquivo: " + nome + " Ordem Compra: " + FloatToStr(numero);
      else
        notificacao->ListaAnexos->AddObject(nome, anexo);
    }
    if (!deixados.empty())
      MessageDlg("ATENÇÃO: Cada arquivo anexado deverá ter no máximo " + IntToStr(limite) +
                     " Mb.\rOs Arquivos abaixo não serão anexados.\r" + deixados,
                 mtWarning, {mbOK}, 0);
    lista->AddObject(VarToStr(notificacao->chave), notificacao);
    // A failure is only reported, without an abort, so b_EnviarClick goes on with the next order.
    if (!escritor->notificar(lista)) MessageDlg(kErroNotificacao, mtError, {mbOK}, 0);
  } catch (...) {
    libera();
    throw;
  }
  libera();
}
