/*
 * Builds and runs the detail window of one direct purchase order, from declarative tables of
 * queries, controls, tabs and events. The order row is the list window's own MainTable, so edits
 * here act on the row the list holds, while the items come from Q_ItemCompra, which CalculaTotais
 * runs again whenever totals are needed. Closing an order goes through ValidaFechamento, then
 * extra refusals, then PossuiAlcada, which decides between direct approval and the approval
 * workflow; Reabre undoes it. The flag permiteAlteracao, kept in step with the caption of
 * B_FecharReabrir, decides whether fields can be edited and whether the closing checks run.
 * Refusals leave by exception through Recusa, so code after such a call runs only when the check
 * passed.
 */
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"

#include <memory>

#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItem.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

// The constructor does not fill this pointer in, so it stays null until the code that creates the
// window assigns it.
TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe = nullptr;

namespace compra_direta {

// Null, blank and "0" all count as no code given, so " 0 " does too after trimming, while "00" is
// treated as a real code and looked up. The exit checks use this to clear the description quietly
// instead of refusing.
bool SemCodigo(TField* f) {
  const std::string s = Trim(f->AsString());
  return f->IsNull() || s.empty() || s == "0";
}

// Does not return: after the error box, Abort raises the silent exception that ends the current
// event. Callers rely on this, for instance edtCategoriaExit, which dereferences its lookup result
// right after the null case has called Recusa. Anything to be cleared must be cleared before the
// call.
void Recusa(const std::string& texto) {
  MessageDlg(texto, mtError, {mbOK}, 0);
  Abort();
}

// With -1 ApplyUpdates sets no limit on errors and returns how many rows failed, so failures would
// pass unnoticed if the count were not tested. The first recorded message becomes the exception,
// or a general text when none was recorded. Throwing here also keeps the caller from reaching
// CommitUpdates.
void AplicaSemFalhas(TFDQuery* q) {
  if (q->ApplyUpdates(-1) > 0) {
    const auto& erros = q->LastApplyErrors();
    throw EDatabaseError(erros.empty() ? std::string("Falha ao gravar o registro.") : erros.front());
  }
}

}  // namespace compra_direta

using compra_direta::AplicaSemFalhas;
using compra_direta::Recusa;
using compra_direta::SemCodigo;

namespace {

// ---- layout -----------------------------------------------------------------------------

using W = TF_OrdemCompraDiretaDetalhe;
using namespace leiaute;

// The SUM(...) OVER() columns repeat the whole order's totals on each item row, so reading the
// current row is enough to get them. With items of 100 and 50, IPI of 5, no ST, freight 20 and
// discount 10, SUBTOTAL is 150, VALOR_TOTAL_ITEM is 155 and TOTAL_GERAL is 150 + 20 - 10 + 0 + 5 +
// 0 = 165. Freight, discount and surcharge are order values, passed in as parameters by
// CalculaTotais. An order without items returns no row, hence no totals either.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ItemCompra>, "Q_ItemCompra", R"SQL(SELECT TMP.*,
       TMP.SUBTOTAL + TMP.TOTAL_FRETE - TMP.TOTAL_DESCONTO + TMP.TOTAL_ACRESCIMO + TMP.TOTAL_IPI + TOTAL_ST TOTAL_GERAL,
       SUM(DECODE(TMP.ID_TIPO_MATERIAL_BRC, NULL, 0, 1)) OVER() ITENS_BRC_RASTREADO
  FROM (SELECT IC.ID_ITEM_COMPRA,
               IC.ANO_ORDEM_COMPRA,
               IC.NUMERO_ORDEM_COMPRA,
               IC.CODIGO_MATERIAL,
               IC.QUANTIDADE,
               IC.CODIGO_UNIDADE_MEDIDA,
               IC.VALOR_UNITARIO,
               IC.PERCENTUAL_IPI,
               IC.TIPO_APLICACAO,
               IC.QUANTIDADE_GERADA,
               IC.TIPO_FRETE,
               NVL(IC.VALOR_IPI, 0) VALOR_IPI,
               NVL(IC.VALOR_ICMS_ST, 0) VALOR_ICMS_ST,
               NVL(IC.DESCONTO_PERCENTUAL, 0) DESCONTO_PERCENTUAL,
               NVL(IC.DESCONTO_VALOR, 0) DESCONTO_VALOR,
               NVL(IC.DESCONTO_PROMOCIONAL, 0) DESCONTO_PROMOCIONAL,
               NVL(IC.DESCONTO_OUTROS, 0) DESCONTO_OUTROS,
               NVL(IC.ACRESCIMO_PERCENTUAL, 0) ACRESCIMO_PERCENTUAL,
               NVL(IC.ACRESCIMO_VALOR, 0) ACRESCIMO_VALOR,
               NVL(IC.VALOR_TOTAL, 0) VALOR_TOTAL,
               NVL(IC.TIPO_IPI, 'P') TIPO_IPI,
               DECODE(NVL(IC.TIPO_IPI, 'P'), 'P', NVL(IC.PERCENTUAL_IPI,0), NVL(IC.VALOR_IPI,0)) IPI,
               NVL(IC.MARCA, 'DEFAULT') MARCA,
               NVL(IC.VALOR_TOTAL,0) + NVL(IC.VALOR_IPI,0)  + NVL(IC.VALOR_ICMS_ST,0) TOTAL_ITEM,
               M.NOME DESCRICAO_MATERIAL,
               SUM(NVL(IC.VALOR_TOTAL, 0)) OVER() SUBTOTAL,
               SUM(NVL(IC.VALOR_TOTAL, 0)) OVER() + SUM(NVL(IC.VALOR_IPI, 0)) OVER() +
               SUM(NVL(IC.VALOR_ICMS_ST, 0)) OVER() VALOR_TOTAL_ITEM,
               SUM(NVL(IC.VALOR_ICMS_ST, 0)) OVER() TOTAL_ST,
               SUM(NVL(IC.VALOR_IPI, 0)) OVER() TOTAL_IPI,
               NVL(:VALOR_FRETE, 0) TOTAL_FRETE,
               NVL(:DESCONTO_COMERCIAL, 0) TOTAL_DESCONTO,
               NVL(:ACRESCIMO_COMERCIAL, 0) TOTAL_ACRESCIMO,
               M.ID_TIPO_MATERIAL_BRC,
               BTM.DESCRICAO DESCRICAO_TIPO_MATERIAL_BRC,
               M.CODIGO_FAMILIA,
               M.CODIGO_GRUPO
          FROM KORVA_MAT.ITEM_COMPRA IC,
               KORVA_MAT.MATERIAL M,
               KORVA_MAT.BRC_TIPO_MATERIAL BTM
         WHERE BTM.ID_TIPO_MATERIAL_BRC (+) = M.ID_TIPO_MATERIAL_BRC
           AND IC.CODIGO_MATERIAL = M.CODIGO_MATERIAL
           AND IC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA
           AND IC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA) TMP
 ORDER BY TMP.ID_ITEM_COMPRA)SQL",
     "", kCache, em<&W::DS_ItemCompra>, "DS_ItemCompra"},
    {em<&W::Q_FornecedorHomologBRC>, "Q_FornecedorHomologBRC", R"SQL(select v.*
  from korva_mat.v_brc_homolog_forncedor v
 where v.codigo_fornecedor = :codigo_fornecedor
 ORDER BY v.data_final desc)SQL",
     ""},
    {em<&W::Q_TipoMaterialHomologBRC>, "Q_TipoMaterialHomologBRC", R"SQL(select h.*, t.descricao
  from korva_mat.brc_homolog_fornec_material h,
       korva_mat.brc_tipo_material t
 where t.id_tipo_material_brc = h.id_tipo_material_brc
   and h.id_homolog_fornecedor = :id_homolog_fornecedor
   and h.id_tipo_material_brc = :id_tipo_material_brc)SQL",
     ""},
};

// Shown values: read-only, out of the tab order, in the button face.
constexpr unsigned kMostra = kSoLeitura | kSemTab | kFundoBotao;

// Code editors stay editable, while the descriptions beside them are kMostra because the exit
// checks fill them. The caption "&Fechar" is more than text: FormShow and B_FecharReabrirClick
// compare it to tell an open order from a closed one, so a change here must be made in each of
// those places and in Fecha and Reabre.
const Controle<W> kControles[] = {
    {em<&W::B_FecharReabrir>, "B_FecharReabrir", "ToolBar1", "&Fechar", "", "Fechar/Reabrir Compra Direta"},
    // Header
    {em<&W::lblEmpresa>, "lblEmpresa", "", "Empresa"},
    {em<&W::edtEmpresa>, "edtEmpresa", "", "", "DESCRICAO_EMPRESA", "", kMostra},
    {em<&W::lblFornecedor>, "lblFornecedor", "", "Fornecedor"},
    {em<&W::edtFornecedor>, "edtFornecedor", "", "", "CODIGO_FORNECEDOR"},
    {em<&W::btnFornecedor>, "btnFornecedor", "", "", "", "Fornecedor"},
    {em<&W::edtRazaoSocialFornecedor>, "edtRazaoSocialFornecedor", "", "", "RAZAO_SOCIAL_FORNECEDOR", "",
     kMostra},
    {em<&W::lblCategoria>, "lblCategoria", "", "Categoria"},
    {em<&W::edtCategoria>, "edtCategoria", "", "", "CODIGO_CATEGORIA"},
    {em<&W::btnCategoria>, "btnCategoria", "", "", "", "Categoria"},
    {em<&W::edtDescricaoCategoria>, "edtDescricaoCategoria", "", "", "DESCRICAO_CATEGORIA", "", kMostra},
    {em<&W::lblEmissao>, "lblEmissao", "", "Emissão"},
    {em<&W::edtEmissao>, "edtEmissao", "", "", "DATA_EMISSAO"},
    {em<&W::lblFaturamento>, "lblFaturamento", "", "Faturamento"},
    {em<&W::edtFaturamento>, "edtFaturamento", "", "", "DATA_FATURAMENTO"},
    {em<&W::lblMoeda>, "lblMoeda", "", "Moeda"},
    {em<&W::edtMoeda>, "edtMoeda", "", "", "CODIGO_INDICE"},
    {em<&W::btnMoeda>, "btnMoeda", "", "", "", "Moeda"},
    {em<&W::edtDescricaoMoeda>, "edtDescricaoMoeda", "", "", "DESCRICAO_MOEDA_CIFRA", "", kMostra},
    {em<&W::lblTotal>, "lblTotal", "", "Total"},
    {em<&W::edtTotal>, "edtTotal", "", "", "VALOR_TOTAL", "", kMostra},
    {em<&W::DBCkB_Redespacho>, "DBCkB_Redespacho", "", "Redespacho", "REDESPACHO"},
    {em<&W::lblDestino>, "lblDestino", "", "Destino", "", "", kOculto},
    // The list window's current company: its data source replaces the build's below.
    {em<&W::edtDestino>, "edtDestino", "", "", "RAZAO_SOCIAL", "", kSoLeitura | kFundoBotao | kOculto},
    // Right-hand panel
    {em<&W::pnlOrdem>, "pnlOrdem", "", "", "", "", kDireita},
    {em<&W::lblNumeroOrdem>, "lblNumeroOrdem", "pnlOrdem", "Ordem Compra"},
    {em<&W::txtNumeroOrdem>, "txtNumeroOrdem", "pnlOrdem", "", "NUMERO_ORDEM"},
    {em<&W::lblSituacao>, "lblSituacao", "pnlOrdem", "Situação"},
    {em<&W::txtSituacao>, "txtSituacao", "pnlOrdem", "", "SITUACAO_COMPRA"},
    {em<&W::lblOrigem>, "lblOrigem", "pnlOrdem", "Origem"},
    {em<&W::txtOrigem>, "txtOrigem", "pnlOrdem", "", "ORIGEM_DESCRICAO"},
    {em<&W::lblOrdemVenda>, "lblOrdemVenda", "pnlOrdem", "Ordem Venda"},
    {em<&W::txtOrdemVenda>, "txtOrdemVenda", "pnlOrdem", "", "ID_ORDEM_VENDA"},
    {em<&W::imgBRCFOOD>, "imgBRCFOOD", "pnlOrdem", "", "", "", kOculto},
    {em<&W::PageControl1>, "PageControl1", "", "", "", "", kCliente},
};

// The parts built in the constructor sit on these pages. FormShow hides the last tab unless the
// company's parameter UTILIZA_CONSOLE_DIVERGENCIA is 1.
const Aba<W> kAbas[] = {
    {em<&W::tabItensComprados>, "tabItensComprados", "PageControl1", "Itens Comprados"},
    {em<&W::tabCondicoesComerciais>, "tabCondicoesComerciais", "PageControl1", "Condições Comerciais"},
    {em<&W::tabEntrega>, "tabEntrega", "PageControl1", "Entrega"},
    {em<&W::tabObservacao>, "tabObservacao", "PageControl1", "Observação"},
    {em<&W::tabOcorrenciasDivergencias>, "tabOcorrenciasDivergencias", "PageControl1",
     "Ocorrências de Divergências"},
};

// Handlers are tied to components by name, and an empty name stands for the form itself. The
// compiler does not check these strings against the component names, so renaming a component means
// changing its rows here too. Q_ItemCompra's rows matter most: AfterOpen sets keys, flags and the
// tracked count, AfterInsert gives a new item its identity, and BeforePost can refuse it.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Grava", Clique<&W::B_GravaClick>},
    {"Novo1", CliqueMenu<&W::Novo1Click>},
    {"Grava1", CliqueMenu<&W::Grava1Click>},
    {"Sair1", CliqueMenu<&W::Sair1Click>},
    {"B_FecharReabrir", Clique<&W::B_FecharReabrirClick>},
    {"Q_ItemCompra", ao<&TDataSet::AfterOpen, &W::Q_ItemCompraAfterOpen>},
    {"Q_ItemCompra", ao<&TDataSet::AfterInsert, &W::Q_ItemCompraAfterInsert>},
    {"Q_ItemCompra", ao<&TDataSet::BeforePost, &W::Q_ItemCompraBeforePost>},
    {"edtFornecedor", Saida<&W::edtFornecedorExit>},
    {"edtFornecedor", TeclaBaixa<&W::edtFornecedorKeyDown>},
    {"btnFornecedor", Clique<&W::btnFornecedorClick>},
    {"edtCategoria", Saida<&W::edtCategoriaExit>},
    {"edtCategoria", TeclaBaixa<&W::edtCategoriaKeyDown>},
    {"btnCategoria", Clique<&W::btnCategoriaClick>},
    {"edtMoeda", Saida<&W::edtMoedaExit>},
    {"edtMoeda", TeclaBaixa<&W::edtMoedaKeyDown>},
    {"btnMoeda", Clique<&W::btnMoedaClick>},
    {"DBCkB_Redespacho", Clique<&W::DBCkB_RedespachoClick>},
    {"PageControl1", ao<&TPageControl::OnChange, &W::PageControl1Change>},
};

}  // namespace

// ---- behaviour helpers ----------------------------------------------------------------

namespace {

// These columns of Q_ItemCompra are computed by the query or joined from the material tables, not
// stored in KORVA_MAT.ITEM_COMPRA. Q_ItemCompraAfterOpen gives them the flag 0 after each open. A
// new computed or joined column in the query belongs in this list as well.
const std::vector<std::string> kColunasItemCalculadas = {"TOTAL_GERAL",
                                                         "ITENS_BRC_RASTREADO",
                                                         "IPI",
                                                         "TOTAL_ITEM",
                                                         "DESCRICAO_MATERIAL",
                                                         "SUBTOTAL",
                                                         "VALOR_TOTAL_ITEM",
                                                         "TOTAL_ST",
                                                         "TOTAL_FRETE",
                                                         "TOTAL_DESCONTO",
                                                         "TOTAL_ACRESCIMO",
                                                         "TOTAL_IPI",
                                                         "ID_TIPO_MATERIAL_BRC",
                                                         "DESCRICAO_TIPO_MATERIAL_BRC",
                                                         "CODIGO_FAMILIA",
                                                         "CODIGO_GRUPO"};

// The items and the order of one SEQUENCIAL_ORDEM_COMPRA; each block commits itself.
const char* const kSqlAprovacao[] = {"BEGIN",
                                     "  UPDATE KORVA_MAT.ITEM_COMPRA I",
                                     "     SET APROVADO      = DECODE(QUANTIDADE, 0, 0, 1),",
                                     "         USUARIO       = :USUARIO,",
                                     "         DATA_APROVADO = SYSDATE",
                                     "   WHERE (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) IN",
                                     "         (SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA",
                                     "            FROM KORVA_MAT.ORDEM_COMPRA",
                                     "           WHERE SEQUENCIAL_ORDEM_COMPRA = :SEQUENCIAL_ORDEM_COMPRA);",
                                     "  UPDATE KORVA_MAT.ORDEM_COMPRA",
                                     "     SET APROVADO = 'S',",
                                     "         DATA_APROVADO = SYSDATE,",
                                     "         ENVIADA = 1,",
                                     "         DATA_ENVIO = SYSDATE",
                                     "   WHERE SEQUENCIAL_ORDEM_COMPRA = :SEQUENCIAL_ORDEM_COMPRA;",
                                     "  COMMIT;",
                                     "END;"};

// Takes back what the approval block wrote: approval marks and dates return to NULL, and ENVIADA
// to 0. It leaves WORKFLOW and SITUACAO_COMPRA alone, so Reabre sets those through MainTable.
const char* const kSqlReabertura[] = {"BEGIN",
                                      "  UPDATE KORVA_MAT.ITEM_COMPRA I",
                                      "     SET APROVADO      = NULL,",
                                      "         USUARIO       = NULL,",
                                      "         DATA_APROVADO = NULL",
                                      "   WHERE (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) IN",
                                      "         (SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA",
                                      "            FROM KORVA_MAT.ORDEM_COMPRA",
                                      "           WHERE SEQUENCIAL_ORDEM_COMPRA = :SEQUENCIAL_ORDEM_COMPRA);",
                                      "  UPDATE KORVA_MAT.ORDEM_COMPRA",
                                      "     SET APROVADO = NULL,",
                                      "         DATA_APROVADO = NULL,",
                                      "         ENVIADA = 0,",
                                      "         DATA_ENVIO = NULL",
                                      "   WHERE SEQUENCIAL_ORDEM_COMPRA = :SEQUENCIAL_ORDEM_COMPRA;",
                                      "  COMMIT;",
                                      "END;"};

// Finds out whether a family and group of material has a special approval limit in this company. A
// row here makes PossuiAlcada test the user against that special limit instead of the general one.
const char* const kSqlAlcadaEspecialItem[] = {
    "SELECT AE.SEQUENCIAL_ALCADA_ESPECIAL", "FROM KORVA_MAT.ALCADA_ESPECIAL AE",
    "WHERE AE.CODIGO_FAMILIA = :CODIGO_FAMILIA", "AND AE.CODIGO_GRUPO = :CODIGO_GRUPO",
    "AND AE.CODIGO_EMPRESA = :CODIGO_EMPRESA"};

// The user must belong to the special limit found before, and its amount must reach the order's
// total: a limit of 5000 covers 5000.00 but not 5000.01. PossuiAlcada only asks whether a row
// comes back and reads none of the columns.
const char* const kSqlAlcadaEspecialUsuario[] = {
    "SELECT AE.NUMERO_ASSINATURA_ELETRONICA,",
    "UA.PRIORIDADE",
    "FROM KORVA_MAT.ALCADA_ESPECIAL AE,",
    "KORVA_MAT.USUARIO_ALCADA_ESPECIAL UA",
    "WHERE AE.SEQUENCIAL_ALCADA_ESPECIAL = UA.SEQUENCIAL_ALCADA_ESPECIAL",
    "AND AE.SEQUENCIAL_ALCADA_ESPECIAL = :ALCADA",
    "AND UA.CODIGO_USUARIO = :USUARIO",
    "AND AE.VALOR_LIMITE >= :VALOR_TOTAL",
    "AND ROWNUM = 1",
    "ORDER BY AE.VALOR_LIMITE , UA.PRIORIDADE"};

// The general counterpart, used when no special limit applies. It is narrowed by company instead
// of by one limit's sequence, and shares the parameters USUARIO and VALOR_TOTAL with the special
// statement, so PossuiAlcada can fill both in common code.
const char* const kSqlAlcadaUsuario[] = {"SELECT A.NUMERO_ASSINATURA_ELETRONICA,",
                                         "UA.PRIORIDADE",
                                         "FROM KORVA_MAT.ALCADA A,",
                                         "KORVA_MAT.USUARIO_ALCADA UA",
                                         "WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                         "AND A.SEQUENCIAL_ALCADA = UA.SEQUENCIAL_ALCADA",
                                         "AND UA.CODIGO_USUARIO = :USUARIO",
                                         "AND A.VALOR_LIMITE >= :VALOR_TOTAL",
                                         "AND ROWNUM = 1",
                                         "ORDER BY A.VALOR_LIMITE, UA.PRIORIDADE"};

// The last chance for a user without a sufficient limit: an active workflow item of operation 'A'
// in their name. Neither the order's total nor its company enters this test.
const char* const kSqlWorkflowAprovador[] = {"SELECT 1",
                                             "FROM KORVA_GER.WORKFLOW W,",
                                             "KORVA_GER.WORKFLOW_ITEM I",
                                             "WHERE I.OPERACAO = 'A'",
                                             "AND I.ATIVO = 1",
                                             "AND I.USERNAME = :USUARIO",
                                             "AND I.ID_WORKFLOW = W.ID_WORKFLOW",
                                             "AND W.ID_TABELA_BASE = 2"};

// A statement's text from its lines.
template <std::size_t N>
void Texto(TFDQuery* q, const char* const (&linhas)[N]) {
  // Each array element becomes a line of its own, so the pieces need no trailing blank to keep
  // their words apart. The text is added to what the query already holds, which is why callers
  // pass a fresh query.
  for (const char* l : linhas) q->SQL()->Add(l);
}

// A statement of its own on the order's connection, freed when it goes.
std::unique_ptr<TFDQuery> ConsultaSegunda(TFDQuery* ordem) {
  // A null owner leaves the unique_ptr as the only one to free the query; with a component owner
  // it could be deleted twice. Using the order's connection keeps the statement in the same
  // database session as MainTable.
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(ordem->Connection());
  return q;
}

// Characters, not bytes: an accented letter counts once.
std::size_t Caracteres(const std::string& texto) {
  // Counts each UTF-8 byte except continuation bytes, whose top two bits are 10. "ação" takes 6
  // bytes but counts as 4, so accented text does not reach the justification's minimum length too
  // early. Blanks count like any other character.
  std::size_t n = 0;
  for (unsigned char c : texto)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// The owner is expected to be the list window, which lends its MainTable, data sources, parameters
// and grid styles. With another owner lista_ is null and the window is built without a source or a
// connection from the list. MainTable must be taken over before the build, since the connection
// and the source of the data-bound controls come from there.
TF_OrdemCompraDiretaDetalhe::TF_OrdemCompraDiretaDetalhe(TComponent* AOwner) : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalhe");
  SetCaption("Detalhes Compra Direta");
  lista_ = dynamic_cast<TF_OrdemCompraDireta*>(AOwner);
  if (lista_ != nullptr) MainTable = lista_->MainTable;
  // This creates the components the tables describe, so the lines that use Q_ItemCompra, the
  // editors or the pages have to come after it. The parts' own Monta calls follow for the same
  // reason: each one goes on a page that must already exist.
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .abas = kAbas,
               .eventos = kEventos,
               .fonte = lista_ != nullptr ? lista_->dsMainTable : nullptr,
               .conexao = MainTable != nullptr ? MainTable->Connection() : nullptr});
  // The tabs' parts, in page order, each on its page.
  itens.Monta();
  condicoes.Monta();
  entrega.Monta();
  observacao.Monta();
  divergencias.Monta();

  // The item query joins several tables inside a subquery, so the table that receives inserts,
  // updates and deletes has to be named explicitly.
  Q_ItemCompra->UpdateOptions.UpdateTableName = "KORVA_MAT.ITEM_COMPRA";
  // Order dates are kept as plain days, without the time of day.
  for (TcxDBDateEdit* e : {edtEmissao, edtFaturamento}) e->Properties.SaveTime = false;
  if (lista_ != nullptr) {
    edtDestino->SetDataSource(lista_->dsEmpresa);
    itens.cxGridItemDBTV->Styles.StyleSheet = lista_->Default;
    divergencias.view_ItensOcorrencias->Styles.StyleSheet = lista_->Default2;
    divergencias.view_ConsultaLog->Styles.StyleSheet = lista_->Default2;
  }
  FirstTabField = edtFornecedor;
  SetActiveControl(edtFornecedor);
}

// F3 in a code editor is its lookup button.
void TF_OrdemCompraDiretaDetalhe::edtFornecedorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // Going through the button gives the key the same rule as the mouse: once HabilitaCamposOrdem
  // has disabled the button for a closed order, Pesquisa returns at once.
  if (Key == VK_F3) btnFornecedor->Click();
}

void TF_OrdemCompraDiretaDetalhe::edtCategoriaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnCategoria->Click();
}

void TF_OrdemCompraDiretaDetalhe::edtMoedaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnMoeda->Click();
}

// ---- opening and closing ------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::FormCreate(TObject* Sender) {
  TCF_DetailGridXE::FormCreate(Sender);
  // The item window takes this window as its owner and is kept in a global pointer, where the rest
  // of the program can reach it.
  F_OrdemCompraDiretaDetalheItem = CreateForm<TF_OrdemCompraDiretaDetalheItem>(this);
}

// The order of steps matters. The parameters are reopened for the current company before
// CalculaTotais, because opening the items fires Q_ItemCompraAfterOpen, which reads
// UTILIZA_NORMATIVA_BRC from them. permiteAlteracao is settled before HabilitaCamposOrdem, which
// reads it to lock or unlock the fields.
void TF_OrdemCompraDiretaDetalhe::FormShow(TObject* Sender) {
  FirstTabField = edtFornecedor;
  TCF_DetailGridXE::FormShow(Sender);
  TFDQuery* parametros = lista_->Q_Parametros;
  parametros->Close();
  parametros->ParamByName("CODIGO_EMPRESA")
      ->SetAsFloat(lista_->qryEmpresa->Active() ? lista_->qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsFloat()
                                                : 0);
  parametros->Open();
  // -1 means that no item has settled yet whether the order holds tracked or untracked material,
  // so a count from the order shown before cannot affect this one.
  FItensRastreados = -1;
  PageControl1->SetActivePage(tabItensComprados);
  CalculaTotais();
  condicoes.AbreCondicoesPagamento();
  // Only an order whose ORIGEM is "O" shows the sales order number; for the others label and value
  // are hidden together.
  const bool ordemVenda = MainTable->FieldByName("ORIGEM")->AsString() == "O";
  lblOrdemVenda->SetVisible(ordemVenda);
  txtOrdemVenda->SetVisible(ordemVenda);
  condicoes.LembraCondicao();
  AtualizaCorSituacao();
  // Looks the category up again so that SOLICITA_JUSTIFICATIVA and APLICACAO match its current
  // record; the closing checks and new items depend on them. It does nothing unless the row is
  // being edited, and it can refuse a category just as leaving the editor does.
  edtCategoriaExit(Sender);
  condicoes.AbreTipos();
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  // Outside these four situations the button is disabled. "Reprovado", for example, gets the
  // caption "&Reabrir" but cannot be clicked, and permiteAlteracao becomes false, so the order is
  // shown locked.
  B_FecharReabrir->SetEnabled(situacao == "Pendente" || situacao == "Liberado Aprovação" ||
                              situacao == "Aguardando Recebimento" || situacao == "Recebimento em Atraso");
  B_FecharReabrir->SetCaption(situacao == "Pendente" ? "&Fechar" : "&Reabrir");
  // Derived from the caption just set, so only "Pendente" opens the order for changes. Fecha and
  // Reabre later move caption and flag together.
  permiteAlteracao = B_FecharReabrir->Caption() == "&Fechar";
  HabilitaCamposOrdem();
  tabOcorrenciasDivergencias->SetTabVisible(
      parametros->FieldByName("UTILIZA_CONSOLE_DIVERGENCIA")->AsInteger() == 1);
}

// Leaves without asking when there is no order, when NO_Update is set, or when nothing changed.
// Otherwise Yes checks and saves, No discards through Cancela, and any other answer keeps the
// window open. For Yes the requested action is put aside and given back only once Grava has
// returned.
void TF_OrdemCompraDiretaDetalhe::FormClose(TObject*, TCloseAction& Action) {
  if (MainTable == nullptr || NO_Update) return;
  if (EmEdicaoOrdem()) ExecutaOnExit();
  if (!(MainTable->UpdatesPending() || RegistroAlteradoXE(MainTable))) return;
  switch (MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
      const TCloseAction pedida = Action;
      // A failing check or save keeps the window open.
      Action = caNone;
      if (!ValidaFechamento()) return;
      Grava();
      Action = pedida;
      break;
    }
    case mrNo:
      Cancela();
      break;
    default:
      Action = caNone;
      break;
  }
}

// Validation shows its own boxes, so a refusal needs no further message here or in B_GravaClick.
// For a closed order ValidaFechamento returns true at once and the inherited action runs
// unchecked.
void TF_OrdemCompraDiretaDetalhe::B_NovoClick(TObject* Sender) {
  if (ValidaFechamento()) TCF_DetailGridXE::B_NovoClick(Sender);
}

void TF_OrdemCompraDiretaDetalhe::B_GravaClick(TObject* Sender) {
  if (ValidaFechamento()) TCF_DetailGridXE::B_GravaClick(Sender);
}

// The caption tells which way to go. Answering No still refreshes fields and colour below, whereas
// a failed check returns before them and a refusal from Recusa skips them by exception.
void TF_OrdemCompraDiretaDetalhe::B_FecharReabrirClick(TObject*) {
  if (B_FecharReabrir->Caption() == "&Fechar") {
    // A failing closing check ends everything here.
    if (MessageDlg("Confirma o Fechamento da Ordem de Compra Direta?", mtConfirmation, mbYesNo, 0) == mrYes &&
        !Fecha())
      return;
  } else if (MessageDlg("Confirma a Reabertura da Ordem de Compra Direta?", mtConfirmation, mbYesNo, 0) ==
             mrYes) {
    Reabre();
  }
  HabilitaCamposOrdem();
  AtualizaCorSituacao();
  // Also after No: a row being edited is saved.
  if (EmEdicaoOrdem()) {
    // Fecha and Reabre leave the row in edit state, so this also runs after them. Saving ends the
    // editing, and Edit reopens the row so that the user can go on typing in the same window.
    Grava();
    MainTable->Edit();
  }
}

namespace {

// What closing refuses after the closing checks passed, in order; the first failing one refuses
// alone (its error box, then the silent abort).
struct RecusaFechamento {
  // A plain function pointer, so the table's lambdas cannot capture anything; whatever a check
  // needs must come in through the order or the list window.
  bool (*falha)(TDataSet* ordem, TF_OrdemCompraDireta& lista);
  const char* mensagem;
};

// The first entry is stricter than the matching check in ValidaFechamento, which fails only for
// null or a negative value: a PREVISAO_ENTREGA of exactly 0 passes there and is refused here. The
// delivery test comes first, so an order lacking both delivery and items reports only the
// delivery.
const RecusaFechamento kRecusasFechamento[] = {
    {[](TDataSet* o, TF_OrdemCompraDireta&) { return o->FieldByName("PREVISAO_ENTREGA")->AsFloat() <= 0; },
     "OPERAÇÃO NÃO PERMITIDA! É obrigatório preencher a Previsão de Entrega da Ordem de Compra. Por favor "
     "verifique."},
    {[](TDataSet* o, TF_OrdemCompraDireta& lista) {
       // The order number goes first and the year second, the reverse of the key order used in
       // most of the SQL here.
       return !lista.possuiItens(o->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat(),
                                 o->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
     },
     "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o(s) Iten(s) da Ordem de Compra. Por favor verifique."},
};

}  // namespace

// Returns false only when ValidaFechamento has already told the user why. The later refusals abort
// by exception, and true means the order was closed, either approved at once or handed to the
// workflow. All checks come before the first write, because the approval block commits and a later
// failure could not undo it.
bool TF_OrdemCompraDiretaDetalhe::Fecha() {
  if (!ValidaFechamento()) return false;
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  for (const RecusaFechamento& r : kRecusasFechamento)
    if (r.falha(MainTable, *lista_)) Recusa(r.mensagem);
  if (PossuiAlcada()) {
    auto bloco = ConsultaSegunda(MainTable);
    // The user reaches the block as a parameter and is stored on each item. An item with quantity
    // 0 gets APROVADO 0 and one with quantity 5 gets 1, so empty items are not marked as approved
    // when the order is.
    Texto(bloco.get(), kSqlAprovacao);
    bloco->ParamByName("SEQUENCIAL_ORDEM_COMPRA")->SetAsFloat(campo("SEQUENCIAL_ORDEM_COMPRA")->AsFloat());
    bloco->ParamByName("USUARIO")->SetAsString(UsuarioAtualXE());
    bloco->ExecSQL();
    // The block wrote to the database behind MainTable's back. Situation and ENVIADA are therefore
    // set in the row as well, so that what is shown and saved from here agrees with the approval.
    if (!EmEdicaoOrdem()) MainTable->Edit();
    campo("SITUACAO_COMPRA")->SetAsString("Aguardando Recebimento");
    campo("ENVIADA")->SetAsInteger(1);
    Grava();
    MainTable->Edit();
  } else {
    // Without enough authority nothing is approved: WORKFLOW becomes 1 and the order waits as
    // "Liberado Aprovação". The items and ENVIADA stay as they are.
    if (!EmEdicaoOrdem()) MainTable->Edit();
    campo("WORKFLOW")->SetAsInteger(1);
    campo("SITUACAO_COMPRA")->SetAsString("Liberado Aprovação");
    MainTable->Post();
    // CommitUpdates discards the record of pending changes, so it may run only after they were
    // applied without error. If AplicaSemFalhas throws, they stay pending and the caption and flag
    // below still say the order is open.
    AplicaSemFalhas(MainTable);
    MainTable->CommitUpdates();
    MainTable->Edit();
  }
  // Caption and flag change as a pair and only after the save succeeded. The caller then runs
  // HabilitaCamposOrdem, which locks the fields from the flag.
  B_FecharReabrir->SetCaption("&Reabrir");
  permiteAlteracao = false;
  return true;
}

// Reopening asks for no closing checks and no authority. It clears the approval in the database
// first, then brings the order row back to "Pendente" with WORKFLOW and ENVIADA at 0, whichever of
// the two ways Fecha took.
void TF_OrdemCompraDiretaDetalhe::Reabre() {
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  auto bloco = ConsultaSegunda(MainTable);
  Texto(bloco.get(), kSqlReabertura);
  bloco->ParamByName("SEQUENCIAL_ORDEM_COMPRA")->SetAsFloat(campo("SEQUENCIAL_ORDEM_COMPRA")->AsFloat());
  bloco->ExecSQL();
  if (!EmEdicaoOrdem()) MainTable->Edit();
  campo("WORKFLOW")->SetAsInteger(0);
  campo("SITUACAO_COMPRA")->SetAsString("Pendente");
  campo("ENVIADA")->SetAsInteger(0);
  Grava();
  MainTable->Edit();
  B_FecharReabrir->SetCaption("&Fechar");
  permiteAlteracao = true;
}

namespace {

// What the closing checks read, taken once the totals and instalments are fresh.
struct Fechamento {
  double parcelas;  // the instalments' total, to the cent
  double total;     // the order's total, to the cent
  bool pedeJustificativa;
  std::size_t justificativa;  // characters typed
  bool semPrevisao;
};

// The closing checks, in the order their boxes show; every failing one shows its box.
struct Checagem {
  // The text comes from a function because the first message quotes amounts; it is built only for
  // a check that failed.
  bool (*falha)(const Fechamento&);
  std::string (*mensagem)(const Fechamento&);
  TMsgDlgType tipo;
};

const Checagem kChecagensFechamento[] = {
    {[](const Fechamento& f) { return f.parcelas != f.total; },
     [](const Fechamento& f) {
       return "ATENÇÃO! O Valor Total das Parcelas das Condições Comerciais(R$ " +
              FormatFloat("###,###,##0.00", f.parcelas) + ") está divergente do Valor Total da Compra(R$ " +
              FormatFloat("###,###,##0.00", f.total) + "). Por favor verifique.";
     },
     mtError},
    {[](const Fechamento& f) { return f.pedeJustificativa && f.justificativa <= 10; },
     [](const Fechamento&) {
       return std::string(
           "ATENÇÃO! A Categoria da Compra solicita que seja informado uma justificativa com mais de 10 "
           "caracteres. Por favor verifique.");
     },
     mtWarning},
    {[](const Fechamento& f) { return f.semPrevisao; },
     [](const Fechamento&) {
       return std::string("ATENÇÃO! É obrigatório informar o Prazo Entrega. Por favor verifique");
     },
     mtError},
};
// A second name for the first entry, so that the early save in ValidaFechamento and the message
// shown later apply one and the same condition.
const Checagem& kParcelasDivergentes = kChecagensFechamento[0];

}  // namespace

// A closed order is accepted without any check. For an open one the totals are recomputed before
// the instalments are read, because the comparison needs the current VALOR_TOTAL. The method is
// not a pure test: it may write VALOR_TOTAL into the row and may save it.
bool TF_OrdemCompraDiretaDetalhe::ValidaFechamento() {
  if (!permiteAlteracao) return true;
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  CalculaTotais();
  condicoes.AbreParcelas();
  // All values are taken once, before the possible save below, so every box reports the state that
  // was checked. The total is rounded to cents to be comparable with the instalments.
  const Fechamento f{
      .parcelas = condicoes.TotalParcelas(),
      .total = RoundTo(campo("VALOR_TOTAL")->AsFloat(), -2),
      .pedeJustificativa = campo("SOLICITA_JUSTIFICATIVA")->AsInteger() == 1,
      .justificativa = Caracteres(observacao.edtJustificativa->Text()),
      .semPrevisao = campo("PREVISAO_ENTREGA")->IsNull() || campo("PREVISAO_ENTREGA")->AsFloat() < 0};
  // Divergent instalments save the recomputed total before any box shows.
  if (kParcelasDivergentes.falha(f) && EmEdicaoOrdem()) Grava();
  bool valido = true;
  // There is no early exit, so a user with three problems sees three boxes in one attempt.
  for (const Checagem& c : kChecagensFechamento) {
    if (!c.falha(f)) continue;
    valido = false;
    MessageDlg(c.mensagem(f), c.tipo, {mbOK}, 0);
  }
  return valido;
}

// Asks up to three questions in turn: whether a special limit exists for the material, whether the
// user's special or general limit reaches the total, and whether the user is an approver in the
// workflow. The first yes to one of the last two gives the authority. For a user with a general
// limit of 5000, an order of 4800 is approved at the second step, while one of 6000 depends on the
// third.
bool TF_OrdemCompraDiretaDetalhe::PossuiAlcada() {
  const std::string usuario = UsuarioAtualXE();
  const Variant empresa(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
  const Variant total(MainTable->FieldByName("VALOR_TOTAL")->AsFloat());
  double especial = 0;
  {
    auto q = ConsultaSegunda(MainTable);
    Texto(q.get(), kSqlAlcadaEspecialItem);
    q->ParamByName("CODIGO_FAMILIA")->SetValue(Q_ItemCompra->FieldByName("CODIGO_FAMILIA")->Value());
    q->ParamByName("CODIGO_GRUPO")->SetValue(Q_ItemCompra->FieldByName("CODIGO_GRUPO")->Value());
    q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    q->Open();
    if (!q->IsEmpty()) especial = q->FieldByName("SEQUENCIAL_ALCADA_ESPECIAL")->AsFloat();
  }
  bool alcada = false;
  {
    auto q = ConsultaSegunda(MainTable);
    // A special limit replaces the general one instead of adding to it. When one exists and the
    // user is not covered by it, a sufficient general limit is not looked at; only the workflow
    // test below remains.
    if (especial != 0) {
      Texto(q.get(), kSqlAlcadaEspecialUsuario);
      q->ParamByName("ALCADA")->SetAsFloat(especial);
    } else {
      Texto(q.get(), kSqlAlcadaUsuario);
      q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    }
    q->ParamByName("USUARIO")->SetAsString(usuario);
    q->ParamByName("VALOR_TOTAL")->SetValue(total);
    q->Open();
    alcada = !q->IsEmpty();
  }
  if (alcada) return true;
  auto q = ConsultaSegunda(MainTable);
  Texto(q.get(), kSqlWorkflowAprovador);
  q->ParamByName("USUARIO")->SetAsString(usuario);
  q->Open();
  return !q->IsEmpty();
}

// Gives out the list window's data source without passing on ownership; it is null when the window
// was built without a list.
TDataSource* TF_OrdemCompraDiretaDetalhe::FonteOrdem() {
  return lista_ != nullptr ? lista_->dsMainTable : nullptr;
}

// A new order not yet posted is in dsInsert, so both states count as editing. A missing table
// counts as not editing, which lets callers use this as their only guard.
bool TF_OrdemCompraDiretaDetalhe::EmEdicaoOrdem() const {
  return MainTable != nullptr && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// ---- enabling and colours -----------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::HabilitaCamposOrdem() {
  // Editors become read-only and grey instead of disabled, so their contents can still be focused
  // and copied. As they stay enabled, the Enabled tests in the exit checks do not stop a closed
  // order; the edit state does. The parts get the same flag so that the whole window locks at
  // once.
  const bool pode = permiteAlteracao;
  const TColor cor = pode ? clWindow : clBtnFace;
  for (TDBEdit* e : {edtFornecedor, edtCategoria, edtMoeda}) {
    e->SetReadOnly(!pode);
    e->Color = cor;
  }
  for (TcxDBDateEdit* e : {edtEmissao, edtFaturamento}) {
    e->Properties.ReadOnly = !pode;
    e->Style.Color = cor;
  }
  for (TSpeedButton* b : {btnFornecedor, btnCategoria, btnMoeda}) b->SetEnabled(pode);
  DBCkB_Redespacho->SetEnabled(pode);
  itens.Habilita(pode);
  condicoes.Habilita(pode);
  entrega.Habilita(pode);
  observacao.Habilita(pode);
}

void TF_OrdemCompraDiretaDetalhe::AtualizaCorSituacao() {
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  // The condition groups as (Pendente or Reprovado) ? red : navy, because || binds tighter than
  // the conditional operator. All other situations are navy.
  txtSituacao->Font.Color = situacao == "Pendente" || situacao == "Reprovado" ? clRed : clNavy;
}

void TF_OrdemCompraDiretaDetalhe::DBCkB_RedespachoClick(TObject*) {
  // Label and editor are built hidden, so the destination appears only while the box is ticked.
  const bool destino = DBCkB_Redespacho->Checked();
  lblDestino->SetVisible(destino);
  edtDestino->SetVisible(destino);
}

// ---- lookups ------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::Pesquisa(TSpeedButton* botao, TDBEdit* editor, const std::string& sql,
                                           const std::function<void()>& verifica) {
  // Shared by the three lookup buttons. A chosen code is written straight into the field, which
  // does not pass through the editor's exit event, so the exit check is called as verifica to fill
  // the description and test the code. An empty choice leaves the order untouched and does not put
  // it into edit state.
  if (!botao->Enabled()) return;
  if (editor->CanFocus()) editor->SetFocus();
  const Variant valor = F_PesquisaGlobalXE->Open(sql, 1, 2, 1, pgWordSearch, "");
  if (valor.IsNullOrEmpty()) return;
  // The field accepts a value only while its row is being edited, so this has to come before
  // SetValue.
  if (!EmEdicaoOrdem()) MainTable->Edit();
  editor->Field()->SetValue(valor);
  verifica();
}

void TF_OrdemCompraDiretaDetalhe::btnFornecedorClick(TObject*) {
  Pesquisa(btnFornecedor, edtFornecedor,
           "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", F.CGC \"CNPJ\", F.CIDADE "
           "\"Cidade\" FROM KORVA_MAT.FORNECEDOR F ORDER BY F.RAZAO_SOCIAL",
           [this] { edtFornecedorExit(btnFornecedor); });
}

void TF_OrdemCompraDiretaDetalhe::btnCategoriaClick(TObject*) {
  // The filter leaves out the category with id 1, which edtCategoriaExit refuses. The check there
  // is still needed, since a code typed by hand never passes through this list.
  Pesquisa(
      btnCategoria, edtCategoria,
      "SELECT CCD.CODIGO \"Código\", CCD.DESCRICAO \"Descrição\" FROM KORVA_MAT.CATEGORIA_COMPRA_DIRETA CCD "
      "WHERE CCD.ID_CATEGORIA_COMPRA_DIRETA > 1 ORDER BY CCD.CODIGO",
      [this] { edtCategoriaExit(btnCategoria); });
}

void TF_OrdemCompraDiretaDetalhe::btnMoedaClick(TObject*) {
  Pesquisa(btnMoeda, edtMoeda,
           "SELECT I.CODIGO_INDICE \"Código\", I.CIFRA \"Cifra\", I.DESCRICAO \"Descrição\" FROM "
           "KORVA_FIN.INDICE I "
           "ORDER BY I.CODIGO_INDICE",
           [this] { edtMoedaExit(btnMoeda); });
}


// ---- code checks --------------------------------------------------------------------------
// A row that is not being edited (a save refused after the order itself was saved) holds the
// codes it was saved with and their descriptions: leaving an editor then checks nothing, and
// writes nothing into the saved row.

void TF_OrdemCompraDiretaDetalhe::edtFornecedorExit(TObject*) {
  if (!edtFornecedor->Enabled() || !EmEdicaoOrdem()) return;
  TField* codigo = MainTable->FieldByName("CODIGO_FORNECEDOR");
  TField* nome = MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR");
  // Leaving the supplier empty is allowed at this point: the name is cleared and no message
  // appears, so the user is not trapped in the editor.
  if (SemCodigo(codigo)) {
    nome->Clear();
    return;
  }
  const Variant razao =
      BuscaValorXE("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo->Value());
  // The old name is cleared before the refusal, because Recusa does not come back and the name of
  // the previous supplier would otherwise stay beside an unknown code.
  if (razao.IsNull()) {
    nome->Clear();
    Recusa("ATENÇÃO! Fornecedor não localizado. Por favor verifique.");
  }
  nome->SetValue(razao);
  // The payment conditions are opened again once the supplier is known to exist; an empty or
  // refused code does not get this far.
  condicoes.AbreCondicoesPagamento();
}

void TF_OrdemCompraDiretaDetalhe::edtCategoriaExit(TObject*) {
  if (!edtCategoria->Enabled() || !EmEdicaoOrdem()) return;
  TField* codigo = MainTable->FieldByName("CODIGO_CATEGORIA");
  // The positions count: entries 0 to 3 are filled by index at the end of the method, in this
  // order. Keeping them in one list lets every failing path clear all four, so no justification
  // rule or application of an earlier category survives.
  const std::vector<TField*> colunas = {
      MainTable->FieldByName("ID_CATEGORIA_COMPRA_DIRETA"), MainTable->FieldByName("DESCRICAO_CATEGORIA"),
      MainTable->FieldByName("SOLICITA_JUSTIFICATIVA"), MainTable->FieldByName("APLICACAO")};
  auto limpa = [&] {
    for (TField* f : colunas) f->Clear();
  };
  if (SemCodigo(codigo)) {
    limpa();
    return;
  }
  auto categoria = BuscaRegistroXE("KORVA_MAT.CATEGORIA_COMPRA_DIRETA",
                                   "ID_CATEGORIA_COMPRA_DIRETA, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO",
                                   "CODIGO", "", codigo->Value());
  // The refusal must stay ahead of the lines below, which read through the pointer and depend on
  // Recusa not returning.
  if (categoria == nullptr) {
    limpa();
    Recusa("ATENÇÃO! Categoria não localizada. Por favor verifique.");
  }
  // The category exists but may not be used for these orders. The lookup list hides it, so this
  // catches codes typed by hand, and its description is quoted in the message.
  if (categoria->ParamByName("ID_CATEGORIA_COMPRA_DIRETA")->AsFloat() == 1) {
    limpa();
    Recusa("ATENÇÃO! Categoria (" + codigo->AsString() + " - " +
           categoria->ParamByName("DESCRICAO")->AsString() + ") não permitida. Por favor verifique.");
  }
  colunas[0]->SetValue(categoria->ParamByName("ID_CATEGORIA_COMPRA_DIRETA")->Value());
  colunas[1]->SetValue(categoria->ParamByName("DESCRICAO")->Value());
  colunas[2]->SetValue(categoria->ParamByName("SOLICITA_JUSTIFICATIVA")->Value());
  colunas[3]->SetValue(categoria->ParamByName("APLICACAO")->Value());
}

void TF_OrdemCompraDiretaDetalhe::edtMoedaExit(TObject*) {
  if (!edtMoeda->Enabled() || !EmEdicaoOrdem()) return;
  TField* codigo = MainTable->FieldByName("CODIGO_INDICE");
  TField* descricao = MainTable->FieldByName("DESCRICAO_MOEDA_CIFRA");
  if (SemCodigo(codigo)) {
    descricao->Clear();
    return;
  }
  auto moeda = BuscaRegistroXE("KORVA_FIN.INDICE", "CIFRA, DESCRICAO", "CODIGO_INDICE", "", codigo->Value());
  if (moeda == nullptr) {
    descricao->Clear();
    Recusa("ATENÇÃO! Moeda não localizada. Por favor verifique.");
  }
  // Symbol and name are joined for display: CIFRA "US$" with DESCRICAO "Dólar" gives "(US$)
  // Dólar".
  descricao->SetAsString("(" + moeda->ParamByName("CIFRA")->AsString() + ") " +
                         moeda->ParamByName("DESCRICAO")->AsString());
}

// ---- totals -------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::CalculaTotais() {
  // Runs the item query twice. The first pass gives the base amount from which the discounts and
  // surcharge are worked out; the second carries them as parameters, so the totals shown come from
  // the query itself. Each pass fires Q_ItemCompraAfterOpen, so the formats and the tracked count
  // are renewed as well.
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  auto abre = [&](double desconto, double acrescimo) {
    // The query is closed first so that Open really runs it again with the new parameters; opening
    // an already open dataset would keep the old rows.
    Q_ItemCompra->Close();
    Q_ItemCompra->ParamByName("VALOR_FRETE")->SetAsFloat(campo("FRETE")->AsFloat());
    Q_ItemCompra->ParamByName("DESCONTO_COMERCIAL")->SetAsFloat(desconto);
    Q_ItemCompra->ParamByName("ACRESCIMO_COMERCIAL")->SetAsFloat(acrescimo);
    Q_ItemCompra->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(campo("ANO_ORDEM_COMPRA")->AsFloat());
    Q_ItemCompra->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(campo("NUMERO_ORDEM_COMPRA")->AsFloat());
    Q_ItemCompra->Open();
  };
  // VALOR_TOTAL_ITEM does not depend on discount or surcharge, so zeros are good enough for this
  // pass.
  abre(0, 0);
  // Without items the order keeps its total.
  if (Q_ItemCompra->IsEmpty()) return;
  // The base is the items' value with IPI and ST included, but without freight.
  const double t = Q_ItemCompra->FieldByName("VALOR_TOTAL_ITEM")->AsFloat();
  const double d1 = campo("DESCONTO")->AsFloat();
  const bool d1Percentual = campo("TIPO_DESCONTO")->AsString() == "P";
  const double d2 = campo("DESCONTO2")->AsFloat();
  // With no item value a percent of it is 0: nothing divides by zero.
  double p = 0;
  // Both discounts are reduced to one percentage p of the base. The first may be a percentage or
  // an amount, the second is a percentage in every case. A lone first discount of 50 on a base of
  // 1000 gives p = 5.
  if (d2 <= 0) {
    p = d1Percentual ? d1 : (t != 0 ? d1 * 100 / t : 0);
  } else if (d1 <= 0) {
    p = d2;
  } else if (t != 0) {
    // The second discount applies to what the first leaves, so they do not simply add up. With a
    // base of 1000, 10 percent and then 5 percent give v1 = 100, v2 = 900 * 5 / 100 = 45 and p =
    // 14.5, not 15.
    const double v1 = d1Percentual ? t * d1 / 100 : d1;
    const double v2 = (t - v1) * d2 / 100;
    p = (v1 + v2) * 100 / t;
  }
  // Back from percentage to money, rounded to cents: 14.5 percent of 1000 is 145.00.
  const double dc = RoundTo(t * p / 100, -2);
  const double acrescimos = campo("ACRESCIMOS")->AsFloat();
  // A percentage surcharge is taken on the undiscounted base and rounded; a fixed amount is used
  // as entered. At 2 percent of 1000 it is 20, so with the 145 discount and a freight of 50 the
  // second pass yields 1000 + 50 - 145 + 20 = 925.
  const double ac =
      campo("TIPO_ACRESCIMO")->AsString() == "P" ? RoundTo(acrescimos * t / 100, -2) : acrescimos;
  abre(dc, ac);
  // Viewing a closed order or a row not being edited only refreshes the items; its stored total is
  // left alone.
  if (permiteAlteracao && EmEdicaoOrdem())
    campo("VALOR_TOTAL")->SetAsFloat(Q_ItemCompra->FieldByName("TOTAL_GERAL")->AsFloat());
}

// Runs after every open, because CalculaTotais closes and reopens the query each time. Besides
// keys, flags and formats it renews FItensRastreados, which Q_ItemCompraBeforePost uses to keep
// tracked and untracked materials from being mixed in one order.
void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraAfterOpen(TDataSet* DataSet) {
  // The item's own id too: two items of one material are changed and deleted one at a time.
  SetFlagKey(DataSet, {"ANO_ORDEM_COMPRA", "CODIGO_MATERIAL", "NUMERO_ORDEM_COMPRA", "ID_ITEM_COMPRA"});
  // Keeps the computed and joined columns apart from the stored ones when an item is saved.
  SetFlagField(DataSet, kColunasItemCalculadas, 0);
  DataSet->FieldByName("VALOR_UNITARIO")->SetDisplayFormat("###,###,##0.0000");
  for (const char* nome :
       {"SUBTOTAL", "TOTAL_FRETE", "TOTAL_DESCONTO", "TOTAL_ACRESCIMO", "TOTAL_IPI", "TOTAL_ST",
        "TOTAL_GERAL", "VALOR_ICMS_ST", "VALOR_TOTAL", "PERCENTUAL_IPI", "VALOR_IPI", "ACRESCIMO_VALOR",
        "DESCONTO_VALOR", "ACRESCIMO_PERCENTUAL", "DESCONTO_PERCENTUAL", "TOTAL_ITEM"})
    DataSet->FieldByName(nome)->SetDisplayFormat("###,###,##0.00");
  TFDQuery* parametros = lista_ != nullptr ? lista_->Q_Parametros : nullptr;
  const bool rastreio = parametros != nullptr && parametros->Active() &&
                        parametros->FieldByName("UTILIZA_NORMATIVA_BRC")->AsInteger() == 1;
  // Without the parameter, or before it is open, tracking plays no part: the image is hidden and
  // -1 switches off the mixing rule.
  if (!rastreio) {
    imgBRCFOOD->SetVisible(false);
    FItensRastreados = -1;
    return;
  }
  const int rastreados = DataSet->FieldByName("ITENS_BRC_RASTREADO")->AsInteger();
  imgBRCFOOD->SetVisible(rastreados > 0);
  // The empty case must be told apart from 0. An order without items would also read 0, and 0
  // means that the existing items are untracked, so the first tracked item would be refused. With
  // -1 the first item may be of either kind.
  FItensRastreados = DataSet->IsEmpty() ? -1 : rastreados;
}

// Gives a new item what it needs before the user types: its own id from the sequence, since the id
// is part of the key, and the year and number that tie it to the order.
void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraAfterInsert(TDataSet* DataSet) {
  auto campo = [DataSet](const char* nome) { return DataSet->FieldByName(nome); };
  campo("ID_ITEM_COMPRA")->SetAsFloat(ProximoSequencialXE("KORVA_MAT.SQ_ITEM_COMPRA"));
  campo("ANO_ORDEM_COMPRA")->SetValue(MainTable->FieldByName("ANO_ORDEM_COMPRA")->Value());
  campo("NUMERO_ORDEM_COMPRA")->SetValue(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->Value());
  campo("TIPO_IPI")->SetAsString("P");
  const std::string aplicacao = MainTable->FieldByName("APLICACAO")->AsString();
  // Only the first letter of the category's APLICACAO counts: A or D gives "A", anything else
  // gives "E". An empty value becomes a blank here and so ends as "E" too.
  const char inicial = aplicacao.empty() ? ' ' : aplicacao[0];
  campo("TIPO_APLICACAO")->SetAsString(inicial == 'A' || inicial == 'D' ? "A" : "E");
  // Amounts start at 0, as the query's NVL calls would deliver them for a stored row. IPI is among
  // them because the query computes it only on fetching, which a newly inserted row has not been
  // through.
  for (const char* nome : {"DESCONTO_PERCENTUAL", "DESCONTO_VALOR", "ACRESCIMO_PERCENTUAL", "ACRESCIMO_VALOR",
                           "DESCONTO_PROMOCIONAL", "DESCONTO_OUTROS", "QUANTIDADE_GERADA", "VALOR_ICMS_ST",
                           "PERCENTUAL_IPI", "VALOR_IPI", "IPI"})
    campo(nome)->SetAsFloat(0);
}

// Refusing by exception here stops the post, so the item stays in editing for correction. The
// quantity is copied into QUANTIDADE_GERADA on every post, also with tracking off; the remaining
// checks apply only when UTILIZA_NORMATIVA_BRC is 1.
void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraBeforePost(TDataSet* DataSet) {
  auto campo = [DataSet](const char* nome) { return DataSet->FieldByName(nome); };
  campo("QUANTIDADE_GERADA")->SetValue(campo("QUANTIDADE")->Value());
  TFDQuery* parametros = lista_ != nullptr ? lista_->Q_Parametros : nullptr;
  if (parametros == nullptr || !parametros->Active() ||
      parametros->FieldByName("UTILIZA_NORMATIVA_BRC")->AsInteger() != 1)
    return;
  Q_FornecedorHomologBRC->Close();
  Q_FornecedorHomologBRC->ParamByName("codigo_fornecedor")
      ->SetAsFloat(MainTable->FieldByName("CODIGO_FORNECEDOR")->AsFloat());
  Q_FornecedorHomologBRC->Open();
  const bool rastreado = campo("ID_TIPO_MATERIAL_BRC")->AsFloat() > 0;
  // All items of an order must be of one kind. A count of 2 refuses an untracked item, a count of
  // 0 refuses a tracked one, and -1 passes both tests.
  if (FItensRastreados > 0 && !rastreado)
    Recusa(
        "ATENÇÃO! Já existe(m) item(s) rastreado(s) e não é permitido inserir um item não rastreado. Por "
        "favor "
        "verifique.");
  if (FItensRastreados == 0 && rastreado)
    Recusa(
        "ATENÇÃO! Já existe(m) item(s) não rastreado(s) e não é permitido inserir um item rastreado. Por "
        "favor "
        "verifique.");
  // Untracked material needs no supplier homologation, so the checks below are for tracked items
  // only.
  if (!rastreado) return;
  // Reads the first row, and the query sorts by data_final descending. A supplier without any
  // homologation gives an empty text, which is not "VIGENTE" and so is refused by the same test.
  if (UpperCase(Q_FornecedorHomologBRC->FieldByName("DESCRICAO_SITUACAO")->AsString()) != "VIGENTE")
    Recusa("ATENÇÃO! O Fornecedor informado não está com homologação vigente. Por favor verifique.");
  // A valid supplier is not enough: the material type must be listed under that same homologation,
  // whose id comes from the row just checked. This query therefore has to follow the supplier's.
  Q_TipoMaterialHomologBRC->Close();
  Q_TipoMaterialHomologBRC->ParamByName("id_homolog_fornecedor")
      ->SetAsFloat(Q_FornecedorHomologBRC->FieldByName("ID_HOMOLOG_FORNECEDOR")->AsFloat());
  Q_TipoMaterialHomologBRC->ParamByName("id_tipo_material_brc")
      ->SetAsFloat(campo("ID_TIPO_MATERIAL_BRC")->AsFloat());
  Q_TipoMaterialHomologBRC->Open();
  if (Q_TipoMaterialHomologBRC->IsEmpty())
    Recusa("ATENÇÃO! O Tipo de Material " + campo("ID_TIPO_MATERIAL_BRC")->AsString() + " - " +
           campo("DESCRICAO_TIPO_MATERIAL_BRC")->AsString() +
           " não está homologado para o fornecedor informado. Por favor verifique.");
}

// ---- pages --------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::PageControl1Change(TObject*) {
  // Freight, discounts and surcharge may have changed while another page was shown, so the items
  // and totals are computed again on coming back. The divergence data is opened only when its page
  // is selected.
  if (PageControl1->ActivePage() == tabItensComprados) CalculaTotais();
  if (PageControl1->ActivePage() == tabOcorrenciasDivergencias) divergencias.Abre();
}
