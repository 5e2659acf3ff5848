/*
 * Runs the detail window of a direct purchase order: it edits the order row that the list window
 * owns, together with its items, instalments and divergence history. CalculaTotais reopens the
 * item query to work out discount, surcharge and total, and while the order is open and in edit it
 * writes the total back to the order. Payment instalments are generated in the database from the
 * chosen condition, and closing compares their sum with that total. Closing and reopening switch
 * permiteAlteracao and the caption of B_FecharReabrir together, and HabilitaCamposOrdem then locks
 * or unlocks the controls. FormShow must open the parameters query before the items, because the
 * tracking rules read it when the items open. Refusals show a message and raise a silent abort, so
 * the code after them does not run.
 */
#include "export_finance/U_OrdemCompraDiretaDetalhe.h"

#include <memory>

#include "export_finance/U_OrdemCompraDireta.h"
#include "export_finance/U_OrdemCompraDiretaDetalheItem.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe = nullptr;

namespace {

// The sums use OVER() without a partition, so each row carries the totals of the whole order and a
// label can read them from whichever row is current. Two items of 100 and 200 with IPI 10 and ST 5
// give SUBTOTAL 300 and VALOR_TOTAL_ITEM 315; with freight 20 and discount 15, TOTAL_GERAL is 300
// + 20 - 15 + 0 + 10 + 5 = 320. The outer join keeps items whose material has no BRC type, and
// ITENS_BRC_RASTREADO counts those that have one.
const char* const kSqlItemCompra[] = {
    "SELECT TMP.*,",
    "       TMP.SUBTOTAL + TMP.TOTAL_FRETE - TMP.TOTAL_DESCONTO + TMP.TOTAL_ACRESCIMO + TMP.TOTAL_IPI + "
    "TOTAL_ST "
    "TOTAL_GERAL,",
    "       SUM(DECODE(TMP.ID_TIPO_MATERIAL_BRC, NULL, 0, 1)) OVER() ITENS_BRC_RASTREADO",
    "  FROM (SELECT IC.ID_ITEM_COMPRA,",
    "               IC.ANO_ORDEM_COMPRA,",
    "               IC.NUMERO_ORDEM_COMPRA,",
    "               IC.CODIGO_MATERIAL,",
    "               IC.QUANTIDADE,",
    "               IC.CODIGO_UNIDADE_MEDIDA,",
    "               IC.VALOR_UNITARIO,",
    "               IC.PERCENTUAL_IPI,",
    "               IC.TIPO_APLICACAO,",
    "               IC.QUANTIDADE_GERADA,",
    "               IC.TIPO_FRETE,",
    "               NVL(IC.VALOR_IPI, 0) VALOR_IPI,",
    "               NVL(IC.VALOR_ICMS_ST, 0) VALOR_ICMS_ST,",
    "               NVL(IC.DESCONTO_PERCENTUAL, 0) DESCONTO_PERCENTUAL,",
    "               NVL(IC.DESCONTO_VALOR, 0) DESCONTO_VALOR,",
    "               NVL(IC.DESCONTO_PROMOCIONAL, 0) DESCONTO_PROMOCIONAL,",
    "               NVL(IC.DESCONTO_OUTROS, 0) DESCONTO_OUTROS,",
    "               NVL(IC.ACRESCIMO_PERCENTUAL, 0) ACRESCIMO_PERCENTUAL,",
    "               NVL(IC.ACRESCIMO_VALOR, 0) ACRESCIMO_VALOR,",
    "               NVL(IC.VALOR_TOTAL, 0) VALOR_TOTAL,",
    "               NVL(IC.TIPO_IPI, 'P') TIPO_IPI,",
    "               DECODE(NVL(IC.TIPO_IPI, 'P'), 'P', NVL(IC.PERCENTUAL_IPI,0), NVL(IC.VALOR_IPI,0)) IPI,",
    "               NVL(IC.MARCA, 'DEFAULT') MARCA,",
    "               NVL(IC.VALOR_TOTAL,0) + NVL(IC.VALOR_IPI,0)  + NVL(IC.VALOR_ICMS_ST,0) TOTAL_ITEM,",
    "               M.NOME DESCRICAO_MATERIAL,",
    "               SUM(NVL(IC.VALOR_TOTAL, 0)) OVER() SUBTOTAL,",
    "               SUM(NVL(IC.VALOR_TOTAL, 0)) OVER() + SUM(NVL(IC.VALOR_IPI, 0)) OVER() +",
    "               SUM(NVL(IC.VALOR_ICMS_ST, 0)) OVER() VALOR_TOTAL_ITEM,",
    "               SUM(NVL(IC.VALOR_ICMS_ST, 0)) OVER() TOTAL_ST,",
    "               SUM(NVL(IC.VALOR_IPI, 0)) OVER() TOTAL_IPI,",
    "               NVL(:VALOR_FRETE, 0) TOTAL_FRETE,",
    "               NVL(:DESCONTO_COMERCIAL, 0) TOTAL_DESCONTO,",
    "               NVL(:ACRESCIMO_COMERCIAL, 0) TOTAL_ACRESCIMO,",
    "               M.ID_TIPO_MATERIAL_BRC,",
    "               BTM.DESCRICAO DESCRICAO_TIPO_MATERIAL_BRC,",
    "               M.CODIGO_FAMILIA,",
    "               M.CODIGO_GRUPO",
    "          FROM KORVA_MAT.ITEM_COMPRA IC,",
    "               KORVA_MAT.MATERIAL M,",
    "               KORVA_MAT.BRC_TIPO_MATERIAL BTM",
    "         WHERE BTM.ID_TIPO_MATERIAL_BRC (+) = M.ID_TIPO_MATERIAL_BRC",
    "           AND IC.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
    "           AND IC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA",
    "           AND IC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA) TMP",
    " ORDER BY TMP.ID_ITEM_COMPRA"};

// The same letter means different things in the two situations: 'A' on the occurrence is waiting
// for approval, while on its item 'A' is approved and 'N' is waiting. The outer join keeps
// divergences that have no resolution chosen yet. A tipo or item situation outside the listed
// codes comes back null, because those DECODEs have no default. Dates are turned into text here,
// so the grid shows them as they come.
const char* const kSqlItensOcorrencias[] = {
    "select oc.id_nota_entrada_ocorrencia id_ocorrencias,",
    // The occurrence's situation as its group shows it; any other value counts as pending.
    "       DECODE(oc.situacao, 'A', 'Aguardando Aprovação', 'R', 'Resolvida', 'Pendente') "
    "situacao_ocorrencia,",
    "       d.descricao divergencia,",
    "       DECODE(d.tipo, 'NO', 'Nota Entrada x Ordem Compra', 'NF', 'Nota Entrada x Físico') tipo,",
    "       i.id_ocorrencia ocorrencia,", "       o.descricao descricao_ocorrencia,",
    "       i.justificativa,",
    "       DECODE(i.situacao, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'A', 'Aprovada', 'R', "
    "'Reprovada') "
    "situacao,",
    "       i.usuario_criacao,", "       TO_CHAR(i.data_criacao, 'dd/mm/yyyy') data_criacao,",
    "       i.usuario_aprovacao,", "       TO_CHAR(i.data_aprovacao, 'dd/mm/yyyy') data_aprovacao",
    "  from korva_mat.nota_entrada_ocorr_item i,", "       korva_mat.nota_entrada_divergencia d,",
    "       korva_mat.ocorrencias_compras o,", "       korva_mat.nota_entrada_ocorrencia oc",
    " where d.id_divergencia = i.id_divergencia", "   and o.id_ocorrencia(+) = i.id_ocorrencia",
    "   and oc.id_nota_entrada_ocorrencia = i.id_nota_entrada_ocorrencia",
    "   and oc.ano_ordem_compra = :ano_ordem_compra", "   and oc.numero_ordem_compra = :numero_ordem_compra",
    " order by oc.id_nota_entrada_ocorrencia, i.id_nota_entrada_ocorr_item"};

// The log rows carry no order number in this query, so they are joined to their occurrence, which
// is filtered by the order's year and number. The newest entry comes first, and the situation is
// decoded as in the query above so that both grids show the same group texts.
const char* const kSqlHistorico[] = {"select l.id_nota_entrada_ocorrencia id_ocorrencias,",
                                     "       DECODE(oc.situacao, 'A', 'Aguardando Aprovação', 'R', "
                                     "'Resolvida', 'Pendente') situacao_ocorrencia,",
                                     "       l.descricao,",
                                     "       l.data,",
                                     "       l.usuario,",
                                     "       l.nome",
                                     "  from korva_mat.nota_entrada_ocorr_log l,",
                                     "       korva_mat.nota_entrada_ocorrencia oc",
                                     " where oc.id_nota_entrada_ocorrencia = l.id_nota_entrada_ocorrencia",
                                     "   and oc.ano_ordem_compra = :ano_ordem_compra",
                                     "   and oc.numero_ordem_compra = :numero_ordem_compra",
                                     " order by data DESC"};

// Aliases of kSqlItemCompra that are calculated or come from the joined tables, not plain columns
// of ITEM_COMPRA. Q_ItemCompraAfterOpen hands them to SetFlagField with 0 on each opening. A new
// calculated or joined column in the query needs its name here as well, spelled like the alias.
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

// Conditions without a supplier are offered for any supplier, the others just for their own. The
// join to the condition's items would repeat a condition once per instalment, which DISTINCT
// undoes. It also leaves out a condition that has no item with an existing payment form, since
// such a condition could generate no instalments.
const char* const kSqlListaCondicaoPagamento[] = {
    "SELECT DISTINCT P.ID_CONDICAO_PAGAMENTO_COMPRA,",
    "       P.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,",
    "       P.DESCONTO,",
    "       P.CODIGO_FORNECEDOR",
    "  FROM KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA P,",
    "       KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM I,",
    "       KORVA_MAT.FORMA_PAGAMENTO F",
    " WHERE I.ID_CONDICAO_PAGAMENTO_COMPRA = P.ID_CONDICAO_PAGAMENTO_COMPRA",
    "   AND F.CODIGO_FORMA_PAGAMENTO = I.CODIGO_FORMA_PAGAMENTO",
    "   AND ((P.CODIGO_FORNECEDOR IS NULL) OR (P.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR))",
    " ORDER BY DESCRICAO_CONDICAO_PAGAMENTO"};

// An instalment whose payment form is gone still shows and counts (0 days).
const char* const kSqlCondicaoPagamento[] = {"SELECT P.*,",
                                             "       NVL(F.DIAS, 0) DIAS,",
                                             "       (SUM(NVL(F.DIAS, 0)) OVER() / COUNT(1) OVER()) MEDIA,",
                                             "       SUM(P.VALOR_PARCELA) OVER() TOTAL_PARCELAS",
                                             "  FROM KORVA_MAT.PAGAMENTO_ORDEM P,",
                                             "       KORVA_MAT.FORMA_PAGAMENTO F",
                                             " WHERE F.CODIGO_FORMA_PAGAMENTO(+) = P.CODIGO_FORMA_PAGAMENTO",
                                             "   AND P.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA",
                                             "   AND P.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA",
                                             " ORDER BY P.DATA_VENCIMENTO"};

// The assignments' colons are doubled so that the query does not take them for parameters.
const char* const kSqlGeraParcelasPagamento[] = {
    "DECLARE",
    "  CURSOR C_PAGAMENTO(P_ID_CONDICAO_PAGAMENTO_COMPRA "
    "KORVA_MAT.COTACAO_COMPRA_FORNECEDOR.ID_CONDICAO_PAGAMENTO_COMPRA%TYPE) IS",
    "    SELECT CP.*,",
    "           NVL(FP.DIAS, 0) DIAS,",
    "           ROWNUM LINHA,",
    "           COUNT(1) OVER() TOTAL_LINHA",
    "      FROM KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM CP,",
    "           KORVA_MAT.FORMA_PAGAMENTO FP",
    "     WHERE FP.CODIGO_FORMA_PAGAMENTO = CP.CODIGO_FORMA_PAGAMENTO",
    "       AND CP.ID_CONDICAO_PAGAMENTO_COMPRA = P_ID_CONDICAO_PAGAMENTO_COMPRA;",
    "  V_VALOR_RATEIO    NUMBER;",
    "  V_VALOR_PARCELA   NUMBER;",
    "  V_DATA_VENCIMENTO DATE;",
    "BEGIN",
    "  V_VALOR_RATEIO ::= 0;",
    "  V_VALOR_PARCELA ::= 0;",
    "  DELETE FROM KORVA_MAT.PAGAMENTO_ORDEM",
    "   WHERE ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA",
    "     AND NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA;",
    "  FOR R_PAGAMENTO IN C_PAGAMENTO(:ID_CONDICAO_PAGAMENTO_COMPRA) LOOP",
    "    V_DATA_VENCIMENTO ::= KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:CODIGO_EMPRESA,",
    "      TRUNC(SYSDATE) + R_PAGAMENTO.DIAS + (NVL(:PREVISAO_ENTREGA, TRUNC(SYSDATE)) - TRUNC(SYSDATE)));",
    "    IF R_PAGAMENTO.LINHA = R_PAGAMENTO.TOTAL_LINHA THEN",
    "      V_VALOR_PARCELA ::= :VALOR_TOTAL - V_VALOR_RATEIO;",
    "    ELSE",
    "      V_VALOR_PARCELA ::= ROUND(:VALOR_TOTAL * R_PAGAMENTO.PERCENTUAL_PAGAMENTO / 100, 2);",
    "    END IF;",
    "    V_VALOR_RATEIO ::= V_VALOR_RATEIO + V_VALOR_PARCELA;",
    "    INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM",
    "      (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, DATA, PERCENTUAL_PAGAMENTO,",
    "       ID_PAGAMENTO_ORDEM, DATA_VENCIMENTO, VALOR_PARCELA)",
    "    VALUES",
    "      (:ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA, R_PAGAMENTO.CODIGO_FORMA_PAGAMENTO, R_PAGAMENTO.DATA,",
    "       R_PAGAMENTO.PERCENTUAL_PAGAMENTO, KORVA_MAT.SQ_PAGAMENTO_ORDEM.NEXTVAL, V_DATA_VENCIMENTO,",
    "       V_VALOR_PARCELA);",
    "  END LOOP;",
    "END;"};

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

// The reverse of the approval block: the approval marks of the items and of the order go back to
// null and ENVIADA to 0. It commits by itself, so by the time Reabre changes the order row on the
// form these changes are already permanent, and a later failure there does not undo them.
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

// Looks for a special limit for one family and group of material within a company. PossuiAlcada
// uses the first row found, and no row means that the ordinary limits apply.
const char* const kSqlAlcadaEspecialItem[] = {
    "SELECT AE.SEQUENCIAL_ALCADA_ESPECIAL", "FROM KORVA_MAT.ALCADA_ESPECIAL AE",
    "WHERE AE.CODIGO_FAMILIA = :CODIGO_FAMILIA", "AND AE.CODIGO_GRUPO = :CODIGO_GRUPO",
    "AND AE.CODIGO_EMPRESA = :CODIGO_EMPRESA"};

// Asks whether the user belongs to the special limit and whether that limit reaches the order's
// total. The comparison includes equality: a limit of 5000 covers a total of 5000.00 but not
// 5000.01. PossuiAlcada looks just at whether a row exists, not at the columns returned.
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

// The ordinary counterpart of the query above: it finds the limits through the company instead of
// through one special limit. Again a returned row is the whole answer, and its columns are not
// read in this form.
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

// The last chance in PossuiAlcada, independent of the order's value: an active workflow item that
// names the user is enough. Neither the total nor the company is a parameter here.
const char* const kSqlWorkflowAprovador[] = {"SELECT 1",
                                             "FROM KORVA_GER.WORKFLOW W,",
                                             "KORVA_GER.WORKFLOW_ITEM I",
                                             "WHERE I.OPERACAO = 'A'",
                                             "AND I.ATIVO = 1",
                                             "AND I.USERNAME = :USUARIO",
                                             "AND I.ID_WORKFLOW = W.ID_WORKFLOW",
                                             "AND W.ID_TABELA_BASE = 2"};

// Takes the array by reference so that N, and with it the number of lines, is deduced from the
// constant. Each array entry becomes one line of SQL, so entries need no trailing blank, but two
// literals without a comma between them become one entry.
template <std::size_t N>
void Texto(TFDQuery* q, const char* const (&linhas)[N]) {
  // Lines are added after whatever the query already holds, so this is meant for a query whose
  // text is still empty, as just after Consulta or ConsultaSegunda.
  for (const char* l : linhas) q->SQL()->Add(l);
}

// The owner frees the query, so callers keep plain pointers. The connection may be null when the
// form was created without its list; the query then exists but has nothing to run on.
TFDQuery* Consulta(TComponent* owner, const std::string& nome, TFDConnection* conexao) {
  auto* q = new TFDQuery(owner);
  q->SetName(nome);
  q->SetConnection(conexao);
  return q;
}

// The link between a query and the controls that show it. Like the queries, it belongs to the form
// and needs no deletion of its own.
TDataSource* Fonte(TComponent* owner, const std::string& nome, TDataSet* dados) {
  auto* ds = new TDataSource(owner);
  ds->SetName(nome);
  ds->SetDataSet(dados);
  return ds;
}

// A code of 0, or none, means no code: the descriptions are cleared without a word.
bool SemCodigo(TField* f) {
  // Trimming makes a code of blanks count as none, and " 0 " counts as "0". The comparison is made
  // on text, so it works for numeric and text fields alike.
  const std::string s = Trim(f->AsString());
  return f->IsNull() || s.empty() || s == "0";
}

// Does not return: Abort raises EAbort, which the framework ends without a second message. Callers
// depend on this, for example edtCategoriaExit, which uses the record found right after refusing a
// null one. A caller that must leave a field blank has to clear it before calling.
void Recusa(const std::string& texto) {
  MessageDlg(texto, mtError, {mbOK}, 0);
  Abort();
}

// A statement of its own on the order's connection, freed when it goes.
std::unique_ptr<TFDQuery> ConsultaSegunda(TFDQuery* ordem) {
  // Created without an owner because the unique_ptr frees it; an owner as well would mean two
  // parties deleting it. Taking the connection of the order's query puts the statement in the same
  // database session as the order.
  auto q = std::make_unique<TFDQuery>(nullptr);
  q->SetConnection(ordem->Connection());
  return q;
}

// Applies every pending row; the first row the database refused raises its text and
// stays pending.
void AplicaSemFalhas(TFDQuery* q) {
  // With -1 the number of errors is not limited, so the remaining rows are still tried after one
  // fails, and the result is the number of failures. CommitUpdates is left to the caller: the
  // exception skips it, and so the refused rows stay in the cache for another attempt.
  if (q->ApplyUpdates(-1) > 0) {
    const auto& erros = q->LastApplyErrors();
    throw EDatabaseError(erros.empty() ? std::string("Falha ao gravar o registro.") : erros.front());
  }
}

// Characters, not bytes: an accented letter counts once.
std::size_t Caracteres(const std::string& texto) {
  std::size_t n = 0;
  // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, which the mask 0xC0
  // reduces to 0x80. Skipping them counts the first bytes alone: "ação" takes 6 bytes, of which 2
  // are skipped, giving 4.
  for (unsigned char c : texto)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Creates a read-only column; callers that want it editable turn Options.Editing back on through
// the returned pointer. The column's name is the view's name followed by the field, such as
// cxGridItemDBTVMARCA, so one field can appear just once in a view without two components sharing
// a name.
TcxGridDBColumn* Coluna(TcxGridDBTableView* view, const std::string& campo, const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Options.Editing = false;
  return c;
}

// The banded form of Coluna. The band number is an index into the view's Bands, so the bands must
// have been added first, which GradeDivergencias does, and reordering them there moves the
// columns.
TcxGridDBBandedColumn* ColunaBanda(TcxGridDBBandedTableView* view, const std::string& campo,
                                   const std::string& titulo, int banda) {
  auto* c = static_cast<TcxGridDBBandedColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Options.Editing = false;
  c->Position.BandIndex = banda;
  return c;
}

// Builds a grid that fills its parent and a banded view that can only be looked at. The view is
// returned for adding columns, while the grid goes out through controle because the form keeps
// both as members.
TcxGridDBBandedTableView* GradeDivergencias(TComponent* owner, TWinControl* parent, const std::string& grade,
                                            const std::string& nome, TDataSource* fonte,
                                            std::vector<std::string> bandas, TcxGrid*& controle) {
  controle = NewControl<TcxGrid>(owner, parent, grade);
  controle->Align = alClient;
  auto* v = new TcxGridDBBandedTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(fonte);
  v->OptionsData.Editing = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  // The position in the list becomes the band's index, used later by ColunaBanda. The vector was
  // received by value, so its titles can be moved out.
  for (std::string& b : bandas) v->Bands.push_back(TcxGridBand{std::move(b), true, 0});
  controle->Levels(0)->SetGridView(v);
  return v;
}

}  // namespace

// Builds the whole window in code. The order matters: queries come before their data sources,
// sources before the controls bound to them, and the helper lambdas before the pages that use
// them. No order data is read here; FormShow opens the queries once the order row is known.
TF_OrdemCompraDiretaDetalhe::TF_OrdemCompraDiretaDetalhe(TComponent* AOwner) : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalhe");
  SetCaption("Detalhes Compra Direta");
  // The owner is expected to be the list window, and any other owner yields null. The constructor
  // copes with that by leaving sources, connection and styles unset, but FormShow reads lista_
  // without a test and therefore needs the real list.
  lista_ = dynamic_cast<TF_OrdemCompraDireta*>(AOwner);
  TDataSource* ds = lista_ != nullptr ? lista_->dsMainTable : nullptr;
  // The order is edited in the list's own dataset, not in a copy: its current row, edit state and
  // cached changes are shared by both windows.
  if (lista_ != nullptr) MainTable = lista_->MainTable;
  TFDConnection* conexao = MainTable != nullptr ? MainTable->Connection() : nullptr;

  // ---- queries ----
  Q_ItemCompra = Consulta(this, "Q_ItemCompra", conexao);
  // Posted items stay in a local cache until they are applied. The query joins several tables and
  // calculates columns, so the table to be written has to be named in the next line.
  Q_ItemCompra->SetCachedUpdates(true);
  Q_ItemCompra->UpdateOptions.UpdateTableName = "KORVA_MAT.ITEM_COMPRA";
  Texto(Q_ItemCompra, kSqlItemCompra);
  // The handlers are set before the query is ever opened, because CalculaTotais closes and reopens
  // it often, and key flags, display formats and the tracking count have to be set again each
  // time.
  Q_ItemCompra->AfterOpen = [this](TDataSet* d) { Q_ItemCompraAfterOpen(d); };
  Q_ItemCompra->AfterInsert = [this](TDataSet* d) { Q_ItemCompraAfterInsert(d); };
  Q_ItemCompra->BeforePost = [this](TDataSet* d) { Q_ItemCompraBeforePost(d); };
  Q_FornecedorHomologBRC = Consulta(this, "Q_FornecedorHomologBRC", conexao);
  Q_FornecedorHomologBRC->SQL()->Add("select v.*");
  Q_FornecedorHomologBRC->SQL()->Add("  from korva_mat.v_brc_homolog_forncedor v");
  Q_FornecedorHomologBRC->SQL()->Add(" where v.codigo_fornecedor = :codigo_fornecedor");
  Q_FornecedorHomologBRC->SQL()->Add(" ORDER BY v.data_final desc");
  // Both parameters matter: the homologation comes from the supplier's row in the query above, the
  // material type from the item. BeforePost reads just whether a row exists, to tell if the
  // supplier may deliver that type.
  Q_TipoMaterialHomologBRC = Consulta(this, "Q_TipoMaterialHomologBRC", conexao);
  Q_TipoMaterialHomologBRC->SQL()->Add("select h.*, t.descricao");
  Q_TipoMaterialHomologBRC->SQL()->Add("  from korva_mat.brc_homolog_fornec_material h,");
  Q_TipoMaterialHomologBRC->SQL()->Add("       korva_mat.brc_tipo_material t");
  Q_TipoMaterialHomologBRC->SQL()->Add(" where t.id_tipo_material_brc = h.id_tipo_material_brc");
  Q_TipoMaterialHomologBRC->SQL()->Add("   and h.id_homolog_fornecedor = :id_homolog_fornecedor");
  Q_TipoMaterialHomologBRC->SQL()->Add("   and h.id_tipo_material_brc = :id_tipo_material_brc");
  DS_ItemCompra = Fonte(this, "DS_ItemCompra", Q_ItemCompra);

  Q_TipoAcrescimoDesconto = Consulta(this, "Q_TipoAcrescimoDesconto", conexao);
  // A two-row list made without a table: 'P' shows as % and 'V' as $. CalculaTotais tests for 'P'
  // alone, so any other stored value, null included, is treated as an amount.
  Q_TipoAcrescimoDesconto->SQL()->Add("SELECT 'P' TIPO, '%' DESCRICAO FROM DUAL");
  Q_TipoAcrescimoDesconto->SQL()->Add("UNION ALL");
  Q_TipoAcrescimoDesconto->SQL()->Add("SELECT 'V' TIPO, '$' DESCRICAO FROM DUAL");
  DS_TipoAcrescimoDesconto = Fonte(this, "DS_TipoAcrescimoDesconto", Q_TipoAcrescimoDesconto);

  Q_ItensOcorencias = Consulta(this, "Q_ItensOcorencias", conexao);
  Texto(Q_ItensOcorencias, kSqlItensOcorrencias);
  DS_ItensOcorencias = Fonte(this, "DS_ItensOcorencias", Q_ItensOcorencias);
  Q_Historico = Consulta(this, "Q_Historico", conexao);
  Texto(Q_Historico, kSqlHistorico);
  DS_Historico = Fonte(this, "DS_Historico", Q_Historico);
  Q_ListaCondicaoPagamento = Consulta(this, "Q_ListaCondicaoPagamento", conexao);
  Texto(Q_ListaCondicaoPagamento, kSqlListaCondicaoPagamento);
  DS_ListaCondicaoPagamento = Fonte(this, "DS_ListaCondicaoPagamento", Q_ListaCondicaoPagamento);
  Q_CondicaoPagamento = Consulta(this, "Q_CondicaoPagamento", conexao);
  // Changes to instalments are cached and written to PAGAMENTO_ORDEM alone. The cache lives
  // briefly, since Q_CondicaoPagamentoAfterPost applies it after each posted row.
  Q_CondicaoPagamento->SetCachedUpdates(true);
  Q_CondicaoPagamento->UpdateOptions.UpdateTableName = "KORVA_MAT.PAGAMENTO_ORDEM";
  Texto(Q_CondicaoPagamento, kSqlCondicaoPagamento);
  Q_CondicaoPagamento->AfterOpen = [this](TDataSet* d) { Q_CondicaoPagamentoAfterOpen(d); };
  Q_CondicaoPagamento->AfterPost = [this](TDataSet* d) { Q_CondicaoPagamentoAfterPost(d); };
  DS_CondicaoPagamento = Fonte(this, "DS_CondicaoPagamento", Q_CondicaoPagamento);
  // Holds a PL/SQL block, not a SELECT, so it is run with ExecSQL in GeraParcelas and has no data
  // source.
  Q_GeraParcelasPagamento = Consulta(this, "Q_GeraParcelasPagamento", conexao);
  Texto(Q_GeraParcelasPagamento, kSqlGeraParcelasPagamento);

  auto rotulo = [this](TWinControl* pai, const char* nome, const char* texto) {
    auto* l = NewControl<TLabel>(this, pai, nome);
    l->SetCaption(texto);
    return l;
  };
  // ds is captured by value, since it is a local of the constructor; it is null when there is no
  // list, and the editor then stays unbound.
  auto editor = [this, ds](TWinControl* pai, const char* nome, const char* campo) {
    auto* e = NewControl<TDBEdit>(this, pai, nome);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->TabStop = true;
    return e;
  };
  // An editor turned into a display: read-only, skipped by the Tab key and grey. It suits
  // descriptions that the exit checks fill from a code, which the user is not meant to type.
  auto mostra = [&](TWinControl* pai, const char* nome, const char* campo) {
    TDBEdit* e = editor(pai, nome, campo);
    e->SetReadOnly(true);
    e->TabStop = false;
    e->Color = clBtnFace;
    return e;
  };
  // SaveTime is off so that a chosen day is stored without the time of day, which matters for due
  // dates calculated from the delivery forecast.
  auto data = [this, ds](TWinControl* pai, const char* nome, const char* campo) {
    auto* e = NewControl<TcxDBDateEdit>(this, pai, nome);
    e->DataBinding.SetDataSource(ds);
    e->DataBinding.SetDataField(campo);
    e->Properties.SaveTime = false;
    e->TabStop = true;
    return e;
  };
  auto botao = [this](TWinControl* pai, const char* nome, const char* dica, TNotifyEvent clique) {
    auto* b = NewControl<TSpeedButton>(this, pai, nome);
    b->Hint = dica;
    b->OnClick = std::move(clique);
    return b;
  };
  auto texto = [this](TWinControl* pai, const char* nome, TDataSource* fonte, const char* campo) {
    auto* t = NewControl<TDBText>(this, pai, nome);
    t->SetDataSource(fonte);
    t->DataField = campo;
    return t;
  };
  // F3 in a code editor is its lookup button.
  auto f3 = [](TDBEdit* e, TSpeedButton* b) {
    // The button pointer is copied into the handler, which lives on after the constructor's locals
    // are gone. No test of the button's state is made here; Pesquisa makes it, so F3 does nothing
    // on a closed order.
    e->OnKeyDown = [b](TObject*, uint16_t& Key, TShiftState) {
      if (Key == VK_F3) b->Click();
    };
  };

  // ---- toolbar ----
  B_FecharReabrir = NewControl<TSpeedButton>(this, this, "B_FecharReabrir");
  // The caption is also the state: FormShow, B_FecharReabrirClick, Fecha and Reabre compare or set
  // "&Fechar" and "&Reabrir" literally. Changing the text, even the ampersand, in one place alone
  // makes the button take the wrong branch.
  B_FecharReabrir->SetCaption("&Fechar");
  B_FecharReabrir->Hint = "Fechar/Reabrir Compra Direta";
  B_FecharReabrir->OnClick = [this](TObject* s) { B_FecharReabrirClick(s); };

  // ---- header ----
  lblEmpresa = rotulo(this, "lblEmpresa", "Empresa");
  edtEmpresa = mostra(this, "edtEmpresa", "DESCRICAO_EMPRESA");
  lblFornecedor = rotulo(this, "lblFornecedor", "Fornecedor");
  edtFornecedor = editor(this, "edtFornecedor", "CODIGO_FORNECEDOR");
  // Leaving a code editor runs its check, which fills the description beside it. The lookup button
  // calls the same method, so typed and picked codes go through the same rules.
  edtFornecedor->OnExit = [this](TObject* s) { edtFornecedorExit(s); };
  btnFornecedor = botao(this, "btnFornecedor", "Fornecedor", [this](TObject* s) { btnFornecedorClick(s); });
  edtRazaoSocialFornecedor = mostra(this, "edtRazaoSocialFornecedor", "RAZAO_SOCIAL_FORNECEDOR");
  lblCategoria = rotulo(this, "lblCategoria", "Categoria");
  edtCategoria = editor(this, "edtCategoria", "CODIGO_CATEGORIA");
  edtCategoria->OnExit = [this](TObject* s) { edtCategoriaExit(s); };
  btnCategoria = botao(this, "btnCategoria", "Categoria", [this](TObject* s) { btnCategoriaClick(s); });
  edtDescricaoCategoria = mostra(this, "edtDescricaoCategoria", "DESCRICAO_CATEGORIA");
  lblEmissao = rotulo(this, "lblEmissao", "Emissão");
  edtEmissao = data(this, "edtEmissao", "DATA_EMISSAO");
  lblFaturamento = rotulo(this, "lblFaturamento", "Faturamento");
  edtFaturamento = data(this, "edtFaturamento", "DATA_FATURAMENTO");
  lblMoeda = rotulo(this, "lblMoeda", "Moeda");
  edtMoeda = editor(this, "edtMoeda", "CODIGO_INDICE");
  edtMoeda->OnExit = [this](TObject* s) { edtMoedaExit(s); };
  btnMoeda = botao(this, "btnMoeda", "Moeda", [this](TObject* s) { btnMoedaClick(s); });
  edtDescricaoMoeda = mostra(this, "edtDescricaoMoeda", "DESCRICAO_MOEDA_CIFRA");
  lblTotal = rotulo(this, "lblTotal", "Total");
  edtTotal = mostra(this, "edtTotal", "VALOR_TOTAL");
  DBCkB_Redespacho = NewControl<TDBCheckBox>(this, this, "DBCkB_Redespacho");
  DBCkB_Redespacho->SetCaption("Redespacho");
  DBCkB_Redespacho->SetDataSource(ds);
  DBCkB_Redespacho->SetDataField("REDESPACHO");
  // The field stores the texts "1" and "0", so these two strings decide both what is shown as
  // ticked and what is written.
  DBCkB_Redespacho->ValueChecked = "1";
  DBCkB_Redespacho->ValueUnchecked = "0";
  DBCkB_Redespacho->TabStop = true;
  DBCkB_Redespacho->OnClick = [this](TObject* s) { DBCkB_RedespachoClick(s); };
  lblDestino = rotulo(this, "lblDestino", "Destino");
  // Label and editor stay hidden until DBCkB_RedespachoClick shows them for a ticked box.
  lblDestino->SetVisible(false);
  edtDestino = NewControl<TDBEdit>(this, this, "edtDestino");
  // Bound to the list's company source instead of the order's, so it shows the name of the company
  // current in the list. It stays unbound without a list.
  edtDestino->SetDataSource(lista_ != nullptr ? lista_->dsEmpresa : nullptr);
  edtDestino->SetDataField("RAZAO_SOCIAL");
  edtDestino->SetReadOnly(true);
  edtDestino->Color = clBtnFace;
  edtDestino->SetVisible(false);

  pnlOrdem = NewControl<TPanel>(this, this, "pnlOrdem");
  pnlOrdem->Align = alRight;
  lblNumeroOrdem = rotulo(pnlOrdem, "lblNumeroOrdem", "Ordem Compra");
  txtNumeroOrdem = texto(pnlOrdem, "txtNumeroOrdem", ds, "NUMERO_ORDEM");
  lblSituacao = rotulo(pnlOrdem, "lblSituacao", "Situação");
  txtSituacao = texto(pnlOrdem, "txtSituacao", ds, "SITUACAO_COMPRA");
  lblOrigem = rotulo(pnlOrdem, "lblOrigem", "Origem");
  txtOrigem = texto(pnlOrdem, "txtOrigem", ds, "ORIGEM_DESCRICAO");
  lblOrdemVenda = rotulo(pnlOrdem, "lblOrdemVenda", "Ordem Venda");
  txtOrdemVenda = texto(pnlOrdem, "txtOrdemVenda", ds, "ID_ORDEM_VENDA");
  imgBRCFOOD = NewControl<TImage>(this, pnlOrdem, "imgBRCFOOD");
  // Q_ItemCompraAfterOpen shows the image when the order has at least one tracked item.
  imgBRCFOOD->SetVisible(false);

  // ---- pages ----
  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  // A page joins the control in the order of these calls, which is the order of the tabs on
  // screen.
  auto pagina = [this](const char* nome, const char* titulo) {
    auto* t = new TTabSheet(this);
    t->SetName(nome);
    t->SetCaption(titulo);
    t->SetPageControl(PageControl1);
    return t;
  };
  tabItensComprados = pagina("tabItensComprados", "Itens Comprados");
  tabCondicoesComerciais = pagina("tabCondicoesComerciais", "Condições Comerciais");
  tabEntrega = pagina("tabEntrega", "Entrega");
  tabObservacao = pagina("tabObservacao", "Observação");
  tabOcorrenciasDivergencias = pagina("tabOcorrenciasDivergencias", "Ocorrências de Divergências");

  // "Itens Comprados"
  cxGridItem = NewControl<TcxGrid>(this, tabItensComprados, "cxGridItem");
  cxGridItem->Align = alClient;
  cxGridItemDBTV = new TcxGridDBTableView(this);
  cxGridItemDBTV->SetName("cxGridItemDBTV");
  cxGridItemDBTV->DataController().SetDataSource(DS_ItemCompra);
  // The item grid is for looking only: items change through the buttons and the item form, so that
  // the order is stored first and the totals are recalculated afterwards.
  cxGridItemDBTV->OptionsData.Editing = false;
  cxGridItemDBTV->OptionsData.Inserting = false;
  cxGridItemDBTV->OptionsData.Deleting = false;
  if (lista_ != nullptr) cxGridItemDBTV->Styles.StyleSheet = lista_->Default;
  cxGridItem->Levels(0)->SetGridView(cxGridItemDBTV);
  Coluna(cxGridItemDBTV, "CODIGO_MATERIAL", "Material");
  Coluna(cxGridItemDBTV, "DESCRICAO_MATERIAL", "Descrição");
  Coluna(cxGridItemDBTV, "MARCA", "Marca");
  Coluna(cxGridItemDBTV, "QUANTIDADE", "Qtde");
  Coluna(cxGridItemDBTV, "CODIGO_UNIDADE_MEDIDA", "Und");
  Coluna(cxGridItemDBTV, "VALOR_UNITARIO", "Vlr. Unit.");
  Coluna(cxGridItemDBTV, "PERCENTUAL_IPI", "% IPI");
  Coluna(cxGridItemDBTV, "VALOR_ICMS_ST", "ST");
  Coluna(cxGridItemDBTV, "TOTAL_ITEM", "Valor Total");
  B_Adiciona = botao(tabItensComprados, "B_Adiciona", "Inclui Itens Compra",
                     [this](TObject* s) { B_AdicionaClick(s); });
  B_Altera =
      botao(tabItensComprados, "B_Altera", "Altera Itens Compra", [this](TObject* s) { B_AlteraClick(s); });
  B_Exclui =
      botao(tabItensComprados, "B_Exclui", "Exclui Itens Compra", [this](TObject* s) { B_ExcluiClick(s); });
  // A double click takes the same way as the change button. It reaches the method without passing
  // through the button, which is why OperacaoItem tests whether the button is enabled.
  cxGridItemDBTV->OnDblClick = [this](TObject* s) { B_AlteraClick(s); };
  // Makes a label and its value from one name: nome + 3 drops the "txt" prefix, so "txtIPI" gets
  // the label "lblTotIPI". Names passed here must therefore begin with a prefix of three letters.
  // The value is bound to the item query, whose rows all carry the order's totals.
  auto total = [&](const char* nome, const char* titulo, const char* campo) {
    rotulo(tabItensComprados, (std::string("lblTot") + (nome + 3)).c_str(), titulo);
    TDBText* t = texto(tabItensComprados, nome, DS_ItemCompra, campo);
    t->Alignment = taRightJustify;
    return t;
  };
  txtSubTotal = total("txtSubTotal", "SubTotal", "SUBTOTAL");
  txtValorFrete = total("txtValorFrete", "Valor Frete", "TOTAL_FRETE");
  txtDesconto = total("txtDesconto", "Desconto", "TOTAL_DESCONTO");
  txtAcrescimo = total("txtAcrescimo", "Acréscimo", "TOTAL_ACRESCIMO");
  txtIPI = total("txtIPI", "IPI", "TOTAL_IPI");
  txtST = total("txtST", "ST", "TOTAL_ST");
  txtTotalCompra = total("txtTotalCompra", "Total Compra", "TOTAL_GERAL");

  // "Condições Comerciais"
  lblPrazoPagamento = rotulo(tabCondicoesComerciais, "lblPrazoPagamento", "Prazo Pagamento");
  cmbPrazoPagamento = NewControl<TcxDBLookupComboBox>(this, tabCondicoesComerciais, "cmbPrazoPagamento");
  cmbPrazoPagamento->DataBinding.SetDataSource(ds);
  // The order stores the condition's id while the list supplies the description. Picking an entry
  // also moves the current row of Q_ListaCondicaoPagamento, from which GeraParcelas takes the
  // discount.
  cmbPrazoPagamento->DataBinding.SetDataField("ID_CONDICAO_PAGAMENTO_COMPRA");
  cmbPrazoPagamento->Properties.KeyFieldNames = "ID_CONDICAO_PAGAMENTO_COMPRA";
  cmbPrazoPagamento->Properties.ListFieldNames = "DESCRICAO_CONDICAO_PAGAMENTO";
  cmbPrazoPagamento->Properties.ListSource = DS_ListaCondicaoPagamento;
  // Works as a pair with OnEnter: entering notes the condition the order had, and closing the list
  // compares the choice with it.
  cmbPrazoPagamento->Properties.OnCloseUp = [this](TObject* s) { cmbPrazoPagamentoCloseUp(s); };
  cmbPrazoPagamento->OnEnter = [this](TObject* s) { cmbPrazoPagamentoEnter(s); };
  cmbPrazoPagamento->TabStop = true;
  auto tipo = [&](const char* nome, const char* campo) {
    auto* c = NewControl<TDBLookupComboBox>(this, tabCondicoesComerciais, nome);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    c->ListSource = DS_TipoAcrescimoDesconto;
    c->KeyField = "TIPO";
    c->ListField = "DESCRICAO";
    c->TabStop = true;
    return c;
  };
  lblDesconto = rotulo(tabCondicoesComerciais, "lblDesconto", "Desconto");
  edtDesconto = editor(tabCondicoesComerciais, "edtDesconto", "DESCONTO");
  // Discount and surcharge, and their types, are recalculated on leaving the control, not at each
  // key, because every calculation reopens the item query twice.
  edtDesconto->OnExit = [this](TObject* s) { edtDescontoExit(s); };
  cmbTipoDesconto = tipo("cmbTipoDesconto", "TIPO_DESCONTO");
  cmbTipoDesconto->OnExit = [this](TObject* s) { cmbTipoDescontoExit(s); };
  lblAcrescimo = rotulo(tabCondicoesComerciais, "lblAcrescimo", "Acréscimo");
  edtAcrescimo = editor(tabCondicoesComerciais, "edtAcrescimo", "ACRESCIMOS");
  edtAcrescimo->OnExit = [this](TObject* s) { edtAcrescimoExit(s); };
  cmbTipoAcrescimo = tipo("cmbTipoAcrescimo", "TIPO_ACRESCIMO");
  cmbTipoAcrescimo->OnExit = [this](TObject* s) { cmbTipoAcrescimoExit(s); };
  lblDescontoPrazo = rotulo(tabCondicoesComerciais, "lblDescontoPrazo", "Desconto Prazo Pagamento");
  edtDescontoPrazo = mostra(tabCondicoesComerciais, "edtDescontoPrazo", "DESCONTO2");
  lblPercentualPrazo = rotulo(tabCondicoesComerciais, "lblPercentualPrazo", "%");
  lblPrevisaoEntrega = rotulo(tabCondicoesComerciais, "lblPrevisaoEntrega", "Previsão de Entrega");
  edtPrevisaoEntrega = data(tabCondicoesComerciais, "edtPrevisaoEntrega", "PREVISAO_ENTREGA");
  gbParcelas = NewControl<TGroupBox>(this, tabCondicoesComerciais, "gbParcelas");
  gbParcelas->SetCaption("Parcelas");
  cxGridParcelas = NewControl<TcxGrid>(this, gbParcelas, "cxGridParcelas");
  cxGridParcelas->Align = alClient;
  cxGridParcelasDBTV = new TcxGridDBTableView(this);
  cxGridParcelasDBTV->SetName("cxGridParcelasDBTV");
  cxGridParcelasDBTV->DataController().SetDataSource(DS_CondicaoPagamento);
  // Instalments are made by the generator alone and neither inserted nor deleted in the grid; just
  // the date and the amount of an existing one can be edited.
  cxGridParcelasDBTV->OptionsData.Inserting = false;
  cxGridParcelasDBTV->OptionsData.Deleting = false;
  cxGridParcelasDBTV->OptionsView.Footer = true;
  cxGridParcelasDBTV->OptionsView.GroupByBox = false;
  cxGridParcelas->Levels(0)->SetGridView(cxGridParcelasDBTV);
  Coluna(cxGridParcelasDBTV, "DATA_VENCIMENTO", "Data Pagamento")->Options.Editing = true;
  TcxGridDBColumn* parcela = Coluna(cxGridParcelasDBTV, "VALOR_PARCELA", "Valor Parcela");
  parcela->Options.Editing = true;
  // The footer adds up the rows in the grid, so it follows an edited amount at once, unlike
  // TOTAL_PARCELAS, which is calculated by the query and changes when it is reopened.
  parcela->Summary.FooterKind = skSum;
  parcela->Summary.FooterFormat = "###,###,##0.00";
  btnAlteraParcela = botao(gbParcelas, "btnAlteraParcela", "Altera Parcela",
                           [this](TObject* s) { btnAlteraParcelaClick(s); });
  btnGeraParcelas = botao(gbParcelas, "btnGeraParcelas", "Regerar Parcelas",
                          [this](TObject* s) { btnGeraParcelasClick(s); });
  // Only what the buttons beside it allow: a closed order's instalments stay as they are.
  PopupMenu3 = new TPopupMenu(this);
  PopupMenu3->SetName("PopupMenu3");
  Adiciona3 = NewMenuItem(this, PopupMenu3->Items(), "Adiciona3", "&Adiciona", "Ins");
  // The shortcut works even when the button is disabled, hence the test here: btnGeraParcelasClick
  // itself does not look at the button.
  Adiciona3->OnClick = [this](TObject* s) {
    if (btnGeraParcelas->Enabled()) btnGeraParcelasClick(s);
  };
  Modifica3 = NewMenuItem(this, PopupMenu3->Items(), "Modifica3", "&Modifica", "Enter");
  Modifica3->OnClick = [this](TObject* s) {
    if (btnAlteraParcela->Enabled()) btnAlteraParcelaClick(s);
  };
  cxGridParcelas->PopupMenu = PopupMenu3;

  // "Entrega"
  lblLocalEntrega = rotulo(tabEntrega, "lblLocalEntrega", "Local de Entrega");
  edtLocalEntrega = editor(tabEntrega, "edtLocalEntrega", "SEQUENCIAL_LOCAL_ENTREGA");
  edtLocalEntrega->OnExit = [this](TObject* s) { edtLocalEntregaExit(s); };
  btnLocalEntrega = botao(tabEntrega, "btnLocalEntrega", "Local de Entrega",
                          [this](TObject* s) { btnLocalEntregaClick(s); });
  edtDescricaoLocalEntrega = mostra(tabEntrega, "edtDescricaoLocalEntrega", "LOCAL_ENTREGA");
  lblTransportadora = rotulo(tabEntrega, "lblTransportadora", "Transportadora");
  edtTransportadora = editor(tabEntrega, "edtTransportadora", "SEQUENCIAL_TRANSPORTADORA");
  edtTransportadora->OnExit = [this](TObject* s) { edtTransportadoraExit(s); };
  btnTransportadora = botao(tabEntrega, "btnTransportadora", "Transportadora",
                            [this](TObject* s) { btnTransportadoraClick(s); });
  edtRazaoSocialTransportadora =
      mostra(tabEntrega, "edtRazaoSocialTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA");
  rgFretePorConta = NewControl<TDBRadioGroup>(this, tabEntrega, "rgFretePorConta");
  rgFretePorConta->SetCaption("Frete por Conta");
  rgFretePorConta->SetDataSource(ds);
  rgFretePorConta->SetDataField("TIPO_FRETE");
  rgFretePorConta->Columns = 3;
  // Items and Values run in parallel: the position of a text gives the letter stored, so
  // "Emitente" stores C, "Destinatário" F and "A Retirar" R. Adding or moving one entry needs the
  // same change in the other list.
  for (const char* item : {"Emitente", "Destinatário", "A Retirar"}) rgFretePorConta->Items().Add(item);
  for (const char* valor : {"C", "F", "R"}) rgFretePorConta->Values.Add(valor);
  rgFretePorConta->TabStop = true;
  lblValorFrete = rotulo(tabEntrega, "lblValorFrete", "Valor Frete");
  // This editor has no exit handler, so a new freight enters the shown totals at the next
  // CalculaTotais, such as on returning to the items page or on saving.
  edtValorFrete = editor(tabEntrega, "edtValorFrete", "FRETE");

  // "Observação"
  gbJustificativa = NewControl<TGroupBox>(this, tabObservacao, "gbJustificativa");
  gbJustificativa->SetCaption("Justificativa");
  gbJustificativa->Align = alClient;
  edtJustificativa = NewControl<TDBMemo>(this, gbJustificativa, "edtJustificativa");
  edtJustificativa->SetDataSource(ds);
  // The justification is kept in the order's OBSERVACAO. ValidaFechamento measures the text of
  // this control when the category asks for a justification.
  edtJustificativa->SetDataField("OBSERVACAO");
  edtJustificativa->Align = alClient;
  edtJustificativa->TabStop = true;

  // "Ocorrências de Divergências"
  gbDetalhesDivergencias = NewControl<TGroupBox>(this, tabOcorrenciasDivergencias, "gbDetalhesDivergencias");
  gbDetalhesDivergencias->SetCaption(" Detalhes das Divergências ");
  view_ItensOcorrencias = GradeDivergencias(
      this, gbDetalhesDivergencias, "cxGridItensOcorrencias", "view_ItensOcorrencias", DS_ItensOcorencias,
      {"Divergência", "Ocorrência de Resolução", "Criação", "Aprovação"}, cxGridItensOcorrencias);
  // Group indexes 0 and 1 nest the rows first by occurrence and then by its situation. The query
  // repeats both values on each row, which lets the grid form the groups without a second dataset.
  ColunaBanda(view_ItensOcorrencias, "ID_OCORRENCIAS", "ID Ocorrências", 0)->GroupIndex = 0;
  ColunaBanda(view_ItensOcorrencias, "SITUACAO_OCORRENCIA", "Situação", 0)->GroupIndex = 1;
  ColunaBanda(view_ItensOcorrencias, "DIVERGENCIA", "Divergência", 0);
  ColunaBanda(view_ItensOcorrencias, "TIPO", "Tipo", 0);
  auto* ocorrencia = ColunaBanda(view_ItensOcorrencias, "OCORRENCIA", "Ocorrência", 1);
  ocorrencia->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
  ColunaBanda(view_ItensOcorrencias, "DESCRICAO_OCORRENCIA", "Descrição", 1);
  ColunaBanda(view_ItensOcorrencias, "JUSTIFICATIVA", "Justificativa", 1);
  ColunaBanda(view_ItensOcorrencias, "SITUACAO", "Situação", 1);
  ColunaBanda(view_ItensOcorrencias, "USUARIO_CRIACAO", "Usuário", 2);
  ColunaBanda(view_ItensOcorrencias, "DATA_CRIACAO", "Data", 2);
  ColunaBanda(view_ItensOcorrencias, "USUARIO_APROVACAO", "Usuário", 3);
  ColunaBanda(view_ItensOcorrencias, "DATA_APROVACAO", "Data", 3);
  // The style sheets belong to the list window, so they can be applied only when it is the owner.
  if (lista_ != nullptr) view_ItensOcorrencias->Styles.StyleSheet = lista_->Default2;

  gbHistorico = NewControl<TGroupBox>(this, tabOcorrenciasDivergencias, "gbHistorico");
  gbHistorico->SetCaption(" Histórico ");
  view_ConsultaLog =
      GradeDivergencias(this, gbHistorico, "cxGridConsultaLog", "view_ConsultaLog", DS_Historico,
                        {"Ocorrência", "Estação de Trabalho"}, cxGridConsultaLog);
  ColunaBanda(view_ConsultaLog, "ID_OCORRENCIAS", "ID Ocorrências", 0)->GroupIndex = 0;
  ColunaBanda(view_ConsultaLog, "SITUACAO_OCORRENCIA", "Situação", 0)->GroupIndex = 1;
  ColunaBanda(view_ConsultaLog, "DESCRICAO", "Descrição", 0);
  ColunaBanda(view_ConsultaLog, "DATA", "Data", 0);
  ColunaBanda(view_ConsultaLog, "USUARIO", "Usuário", 0);
  ColunaBanda(view_ConsultaLog, "NOME", "Nome", 1);
  if (lista_ != nullptr) view_ConsultaLog->Styles.StyleSheet = lista_->Default2;

  f3(edtFornecedor, btnFornecedor);
  f3(edtCategoria, btnCategoria);
  f3(edtMoeda, btnMoeda);
  f3(edtLocalEntrega, btnLocalEntrega);
  f3(edtTransportadora, btnTransportadora);
  FirstTabField = edtFornecedor;
  SetActiveControl(edtFornecedor);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  // The buttons created by the base form are pointed at this form's handlers, which check the
  // order first and call the base handler only if the check passes.
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

// ---- opening and closing ------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::FormCreate(TObject* Sender) {
  // The base goes first so that its own set-up is done before the item form is created. That form
  // is owned by this window and goes away with it; OperacaoItem uses it for each item action.
  TCF_DetailGridXE::FormCreate(Sender);
  F_OrdemCompraDiretaDetalheItem = CreateForm<TF_OrdemCompraDiretaDetalheItem>(this);
}

// The order is stored before its items refer to it; the totals follow every outcome.
void TF_OrdemCompraDiretaDetalhe::OperacaoItem(TSpeedButton* Botao, int Operacao) {
  // Calls also come from the double click on the grid, which works whatever the button's state, so
  // the test has to be made here.
  if (!Botao->Enabled()) return;
  try {
    // An order in edit or newly inserted may not be in the database yet, while the item takes its
    // year and number. Grava stores it, and Altera is called before the item form opens. An order
    // not in edit is left alone.
    if (EmEdicaoOrdem()) {
      Grava();
      Altera();
    }
    TFDQuery* itens = Q_ItemCompra;
    if (Operacao == 0)
      F_OrdemCompraDiretaDetalheItem->NovoRegistro(itens);
    else if (Operacao == 1)
      F_OrdemCompraDiretaDetalheItem->AlteraRegistro(itens);
    else
      F_OrdemCompraDiretaDetalheItem->ExcluiRegistro(itens, true, 0);
  } catch (...) {
    // Items may have changed before the failure, so the totals are read again here too. The bare
    // throw passes on the original exception.
    CalculaTotais();
    throw;
  }
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::B_AdicionaClick(TObject*) {
  OperacaoItem(B_Adiciona, 0);
}

void TF_OrdemCompraDiretaDetalhe::B_AlteraClick(TObject*) {
  OperacaoItem(B_Altera, 1);
}

void TF_OrdemCompraDiretaDetalhe::B_ExcluiClick(TObject*) {
  OperacaoItem(B_Exclui, 2);
}

void TF_OrdemCompraDiretaDetalhe::FormShow(TObject* Sender) {
  // Set again at each showing, before the base's FormShow runs.
  FirstTabField = edtFornecedor;
  TCF_DetailGridXE::FormShow(Sender);
  TFDQuery* parametros = lista_->Q_Parametros;
  // Opened before anything touches the items: Q_ItemCompraAfterOpen and Q_ItemCompraBeforePost
  // read UTILIZA_NORMATIVA_BRC from it and treat a closed query as the rule being off.
  parametros->Close();
  parametros->ParamByName("CODIGO_EMPRESA")
      ->SetAsFloat(lista_->qryEmpresa->Active() ? lista_->qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsFloat()
                                                : 0);
  parametros->Open();
  // Forgets the count of the order shown before. -1 means that no kind of item is fixed yet.
  FItensRastreados = -1;
  PageControl1->SetActivePage(tabItensComprados);
  CalculaTotais();
  AbreCondicoesPagamento();
  // The sales order number is shown just for orders whose ORIGEM is "O".
  const bool ordemVenda = MainTable->FieldByName("ORIGEM")->AsString() == "O";
  lblOrdemVenda->SetVisible(ordemVenda);
  txtOrdemVenda->SetVisible(ordemVenda);
  // Gives the comparison in cmbPrazoPagamentoCloseUp a starting value; a null condition reads as
  // 0.
  condicaoPagamentoCompraOld = MainTable->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat();
  AtualizaCorSituacao();
  // Runs the category check as if the user had left the editor, so that the description,
  // SOLICITA_JUSTIFICATIVA and APLICACAO follow the stored code. ValidaFechamento and the defaults
  // of new items read the last two.
  edtCategoriaExit(Sender);
  Q_TipoAcrescimoDesconto->Close();
  Q_TipoAcrescimoDesconto->Open();
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  // Only these situations can be closed or reopened. In any other one, such as "Reprovado", the
  // button is disabled, and the next lines still give it the "&Reabrir" caption, which leaves the
  // order locked.
  B_FecharReabrir->SetEnabled(situacao == "Pendente" || situacao == "Liberado Aprovação" ||
                              situacao == "Aguardando Recebimento" || situacao == "Recebimento em Atraso");
  B_FecharReabrir->SetCaption(situacao == "Pendente" ? "&Fechar" : "&Reabrir");
  // Derived from the caption set just above, so both say the same: an order that can be closed is
  // one that can be changed. HabilitaCamposOrdem must come after this line because it reads the
  // flag.
  permiteAlteracao = B_FecharReabrir->Caption() == "&Fechar";
  HabilitaCamposOrdem();
  // The divergence page exists for each order but its tab shows only when the company's parameter
  // is 1.
  tabOcorrenciasDivergencias->SetTabVisible(
      parametros->FieldByName("UTILIZA_CONSOLE_DIVERGENCIA")->AsInteger() == 1);
}

void TF_OrdemCompraDiretaDetalhe::FormClose(TObject*, TCloseAction& Action) {
  // With NO_Update set, or without an order, the window closes with no question and nothing is
  // saved.
  if (MainTable == nullptr || NO_Update) return;
  // Runs before the test for changes, so anything it alters in the row is counted as a change.
  if (EmEdicaoOrdem()) ExecutaOnExit();
  if (!(MainTable->UpdatesPending() || RegistroAlteradoXE(MainTable))) return;
  switch (MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
      // The action asked for is put back only after Grava returns. A false check leaves through
      // the return and a failed save through its exception, and both leave caNone in place.
      const TCloseAction pedida = Action;
      // A failing check or save keeps the window open.
      Action = caNone;
      if (!ValidaFechamento()) return;
      Grava();
      Action = pedida;
      break;
    }
    // Cancela is called and the requested action stays as it came, so the window goes on closing.
    case mrNo:
      Cancela();
      break;
    // Cancel, or closing the question itself, keeps the window open with the changes still
    // pending.
    default:
      Action = caNone;
      break;
  }
}

void TF_OrdemCompraDiretaDetalhe::B_NovoClick(TObject* Sender) {
  // A new order is started only when the present one passes its checks. A locked order passes at
  // once, because ValidaFechamento tests nothing when changes are not allowed.
  if (ValidaFechamento()) TCF_DetailGridXE::B_NovoClick(Sender);
}

void TF_OrdemCompraDiretaDetalhe::B_GravaClick(TObject* Sender) {
  // Saving needs the same checks as closing, so an open order whose instalments do not add up to
  // its total is refused here as well, after its messages.
  if (ValidaFechamento()) TCF_DetailGridXE::B_GravaClick(Sender);
}

void TF_OrdemCompraDiretaDetalhe::B_FecharReabrirClick(TObject*) {
  // The caption tells which action the button stands for. Answering No in either branch goes on to
  // the lines after the if, while a failed closing check leaves the method.
  if (B_FecharReabrir->Caption() == "&Fechar") {
    // A failing closing check ends everything here.
    if (MessageDlg("Confirma o Fechamento da Ordem de Compra Direta?", mtConfirmation, mbYesNo, 0) == mrYes &&
        !Fecha())
      return;
  } else if (MessageDlg("Confirma a Reabertura da Ordem de Compra Direta?", mtConfirmation, mbYesNo, 0) ==
             mrYes) {
    Reabre();
  }
  // Fecha and Reabre have only set permiteAlteracao and the caption; the controls and the colour
  // follow here.
  HabilitaCamposOrdem();
  AtualizaCorSituacao();
  // Also after No: a row being edited is saved.
  if (EmEdicaoOrdem()) {
    // The row goes back into edit after saving, so the user can go on working without pressing
    // anything.
    Grava();
    MainTable->Edit();
  }
}

bool TF_OrdemCompraDiretaDetalhe::Fecha() {
  // The general checks report through messages and a false result, whereas the two checks below
  // raise through Recusa, so the caller's remaining lines are skipped in both cases.
  if (!ValidaFechamento()) return false;
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  // A null date reads as 0, so this covers a missing forecast as well. It is stricter than the
  // test in ValidaFechamento, which lets 0 pass.
  if (campo("PREVISAO_ENTREGA")->AsFloat() <= 0)
    Recusa(
        "OPERAÇÃO NÃO PERMITIDA! É obrigatório preencher a Previsão de Entrega da Ordem de Compra. Por favor "
        "verifique.");
  if (!lista_->possuiItens(campo("NUMERO_ORDEM_COMPRA")->AsFloat(), campo("ANO_ORDEM_COMPRA")->AsFloat()))
    Recusa(
        "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o(s) Iten(s) da Ordem de Compra. Por favor "
        "verifique.");
  // Decides between two ways to close. A user with enough authority approves the order on the spot
  // and it waits for delivery; otherwise it is marked for the workflow and waits for someone
  // else's approval.
  if (PossuiAlcada()) {
    // The approval of items and order is written directly and commits itself. The lines after it
    // bring the order row on the form to the same state and store it through Grava.
    auto bloco = ConsultaSegunda(MainTable);
    Texto(bloco.get(), kSqlAprovacao);
    bloco->ParamByName("SEQUENCIAL_ORDEM_COMPRA")->SetAsFloat(campo("SEQUENCIAL_ORDEM_COMPRA")->AsFloat());
    bloco->ParamByName("USUARIO")->SetAsString(UsuarioAtualXE());
    bloco->ExecSQL();
    // Fields can be set only in an edit state, and the checks may have left the row in browse.
    if (!EmEdicaoOrdem()) MainTable->Edit();
    campo("SITUACAO_COMPRA")->SetAsString("Aguardando Recebimento");
    campo("ENVIADA")->SetAsInteger(1);
    Grava();
    MainTable->Edit();
  } else {
    if (!EmEdicaoOrdem()) MainTable->Edit();
    // Nothing is approved in this branch: the items keep their marks, and only WORKFLOW and the
    // situation change.
    campo("WORKFLOW")->SetAsInteger(1);
    campo("SITUACAO_COMPRA")->SetAsString("Liberado Aprovação");
    // Post moves the row into the cache, AplicaSemFalhas sends it to the database, and
    // CommitUpdates empties the cache. If the database refuses, the exception comes before
    // CommitUpdates, so the change stays pending and the caption below still says "&Fechar".
    MainTable->Post();
    AplicaSemFalhas(MainTable);
    MainTable->CommitUpdates();
    MainTable->Edit();
  }
  // Reached only after everything has been stored, so a failure above leaves the form showing an
  // open order.
  B_FecharReabrir->SetCaption("&Reabrir");
  permiteAlteracao = false;
  return true;
}

void TF_OrdemCompraDiretaDetalhe::Reabre() {
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  // The approval marks are removed in the database first, then the order row is changed and saved.
  // Caption and flag change last, as in Fecha, so an error on the way leaves the order shown as
  // closed.
  auto bloco = ConsultaSegunda(MainTable);
  Texto(bloco.get(), kSqlReabertura);
  bloco->ParamByName("SEQUENCIAL_ORDEM_COMPRA")->SetAsFloat(campo("SEQUENCIAL_ORDEM_COMPRA")->AsFloat());
  bloco->ExecSQL();
  if (!EmEdicaoOrdem()) MainTable->Edit();
  // Undoes both ways of closing at once: WORKFLOW set by the one and ENVIADA set by the other go
  // back to 0, whichever was used.
  campo("WORKFLOW")->SetAsInteger(0);
  campo("SITUACAO_COMPRA")->SetAsString("Pendente");
  campo("ENVIADA")->SetAsInteger(0);
  Grava();
  MainTable->Edit();
  B_FecharReabrir->SetCaption("&Fechar");
  permiteAlteracao = true;
}

bool TF_OrdemCompraDiretaDetalhe::ValidaFechamento() {
  // A closed order cannot be changed, so there is nothing to check, and saving or leaving it is
  // not held up.
  if (!permiteAlteracao) return true;
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  // No check stops the others: the user sees a message for each problem, and one of them is enough
  // for a false result.
  bool valido = true;
  // Brings VALOR_TOTAL up to date first, when the order is in edit, since a freight just typed may
  // not be in it yet. The instalments are read again for the same reason.
  CalculaTotais();
  AbreParcelas();
  // TOTAL_PARCELAS is the same on each row, so the current one is enough. Without rows the sum
  // counts as 0, which means that an order with a value and no instalments fails below.
  const double parcelas = Q_CondicaoPagamento->IsEmpty()
                              ? 0
                              : RoundTo(Q_CondicaoPagamento->FieldByName("TOTAL_PARCELAS")->AsFloat(), -2);
  const double total = RoundTo(campo("VALOR_TOTAL")->AsFloat(), -2);
  // Both sides have been rounded to cents, which keeps tiny differences of floating-point sums
  // from counting, while a single cent is still refused: 320.00 against 319.99 fails.
  if (parcelas != total) {
    valido = false;
    // The order is stored before the message appears, so the row is written even though this check
    // fails. The instalments themselves are not touched; the user has to regenerate or edit them.
    if (EmEdicaoOrdem()) Grava();
    MessageDlg("ATENÇÃO! O Valor Total das Parcelas das Condições Comerciais(R$ " +
                   FormatFloat("###,###,##0.00", parcelas) +
                   ") está divergente do Valor Total da Compra(R$ " + FormatFloat("###,###,##0.00", total) +
                   "). Por favor verifique.",
               mtError, {mbOK}, 0);
  }
  // Only categories that ask for it need the text, and 10 characters are not enough: 11 are the
  // least that pass. Blanks count as characters.
  if (campo("SOLICITA_JUSTIFICATIVA")->AsInteger() == 1 && Caracteres(edtJustificativa->Text()) <= 10) {
    valido = false;
    MessageDlg(
        "ATENÇÃO! A Categoria da Compra solicita que seja informado uma justificativa com mais de 10 "
        "caracteres. Por favor verifique.",
        mtWarning, {mbOK}, 0);
  }
  // Refuses a missing or negative forecast. The due dates of the instalments are counted from this
  // date.
  if (campo("PREVISAO_ENTREGA")->IsNull() || campo("PREVISAO_ENTREGA")->AsFloat() < 0) {
    valido = false;
    MessageDlg("ATENÇÃO! É obrigatório informar o Prazo Entrega. Por favor verifique", mtError, {mbOK}, 0);
  }
  return valido;
}

bool TF_OrdemCompraDiretaDetalhe::PossuiAlcada() {
  // Tries up to three questions in turn: a special limit for the material, then the user's limit,
  // and finally the workflow. Each query lives in its own block or at the end, so it is freed
  // before the next one runs.
  const std::string usuario = UsuarioAtualXE();
  const Variant empresa(MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
  const Variant total(MainTable->FieldByName("VALOR_TOTAL")->AsFloat());
  double especial = 0;
  {
    auto q = ConsultaSegunda(MainTable);
    Texto(q.get(), kSqlAlcadaEspecialItem);
    // Family and group come from the item row that is current. Fecha calls this after
    // ValidaFechamento has reopened the items, ordered by their id.
    q->ParamByName("CODIGO_FAMILIA")->SetValue(Q_ItemCompra->FieldByName("CODIGO_FAMILIA")->Value());
    q->ParamByName("CODIGO_GRUPO")->SetValue(Q_ItemCompra->FieldByName("CODIGO_GRUPO")->Value());
    q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    q->Open();
    // 0 stays as the sign for no special limit and selects the ordinary query below.
    if (!q->IsEmpty()) especial = q->FieldByName("SEQUENCIAL_ALCADA_ESPECIAL")->AsFloat();
  }
  bool alcada = false;
  {
    auto q = ConsultaSegunda(MainTable);
    // A special limit replaces the ordinary one, it does not add to it: a user missing from it, or
    // whose special limit is too low, is not checked against the ordinary limits and can pass only
    // through the workflow.
    if (especial != 0) {
      Texto(q.get(), kSqlAlcadaEspecialUsuario);
      q->ParamByName("ALCADA")->SetAsFloat(especial);
    } else {
      Texto(q.get(), kSqlAlcadaUsuario);
      q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    }
    q->ParamByName("USUARIO")->SetAsString(usuario);
    // Set in common because both texts use the same names for user and total. A total of 5000
    // against a limit of 3000 returns no row.
    q->ParamByName("VALOR_TOTAL")->SetValue(total);
    q->Open();
    alcada = !q->IsEmpty();
  }
  // Enough authority by value ends the search; the workflow is asked only when it is missing.
  if (alcada) return true;
  auto q = ConsultaSegunda(MainTable);
  Texto(q.get(), kSqlWorkflowAprovador);
  q->ParamByName("USUARIO")->SetAsString(usuario);
  q->Open();
  return !q->IsEmpty();
}

// ---- payment conditions and instalments ---------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::AbreCondicoesPagamento() {
  // Closed first, since a new supplier code takes effect only when the query is run again. A
  // missing supplier is passed as 0.
  Q_ListaCondicaoPagamento->Close();
  Q_ListaCondicaoPagamento->ParamByName("CODIGO_FORNECEDOR")
      ->SetAsFloat(MainTable->FieldByName("CODIGO_FORNECEDOR")->AsFloat());
  Q_ListaCondicaoPagamento->Open();
  // The order's own condition is the chosen one until the user picks another.
  const Variant condicao = MainTable->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->Value();
  // GeraParcelas copies DESCONTO from the current row of this list, so the row must match the
  // order's condition even when the user never opens the combo box. Without a condition the list
  // stays on its first row.
  if (!condicao.IsNullOrEmpty()) Q_ListaCondicaoPagamento->Locate("ID_CONDICAO_PAGAMENTO_COMPRA", condicao);
  AbreParcelas();
}

void TF_OrdemCompraDiretaDetalhe::AbreParcelas() {
  // Reopening runs the query again for the present order, which also refreshes TOTAL_PARCELAS
  // after an edit or a new generation. The year and number together identify the order.
  Q_CondicaoPagamento->Close();
  Q_CondicaoPagamento->ParamByName("ANO_ORDEM_COMPRA")
      ->SetAsFloat(MainTable->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
  Q_CondicaoPagamento->ParamByName("NUMERO_ORDEM_COMPRA")
      ->SetAsFloat(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat());
  Q_CondicaoPagamento->Open();
}

void TF_OrdemCompraDiretaDetalhe::Q_CondicaoPagamentoAfterOpen(TDataSet* DataSet) {
  // The key is the instalment's own id, so two instalments with equal date and amount are still
  // updated one at a time.
  SetFlagKey(DataSet, {"ID_PAGAMENTO_ORDEM"});
  // These three come from the join or from calculations and are not columns of PAGAMENTO_ORDEM,
  // the table being updated.
  SetFlagField(DataSet, {"DIAS", "MEDIA", "TOTAL_PARCELAS"}, 0);
  // Lets a changed instalment be posted without a value for these columns, which nobody can type
  // in.
  for (const char* nome : {"DIAS", "MEDIA", "TOTAL_PARCELAS"}) DataSet->FieldByName(nome)->SetRequired(false);
  DataSet->FieldByName("TOTAL_PARCELAS")->SetDisplayFormat("###,###,##0.00");
  DataSet->FieldByName("VALOR_PARCELA")->SetDisplayFormat("###,###,##0.00");
}

void TF_OrdemCompraDiretaDetalhe::Q_CondicaoPagamentoAfterPost(TDataSet*) {
  // Each posted instalment goes to the database at once, without waiting for the order to be
  // saved. If it is refused, the exception skips the next two lines and the row stays pending.
  AplicaSemFalhas(Q_CondicaoPagamento);
  Q_CondicaoPagamento->CommitUpdates();
  // Ends the editing that btnAlteraParcelaClick allowed, so each further change starts again from
  // that button.
  cxGridParcelasDBTV->OptionsData.Editing = false;
}

void TF_OrdemCompraDiretaDetalhe::GeraParcelas() {
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  if (EmEdicaoOrdem()) {
    // Takes the discount of the picked condition, the second discount in CalculaTotais, and saves
    // the order before the instalments are divided. When the order is not in edit, the stored
    // discount and total are used as they are.
    campo("DESCONTO2")->SetValue(Q_ListaCondicaoPagamento->FieldByName("DESCONTO")->Value());
    Grava();
    MainTable->Edit();
  }
  // The due dates are counted from the forecast, so nothing is generated without it. This refusal
  // comes after the save above, so the order is kept.
  if (campo("PREVISAO_ENTREGA")->AsFloat() <= 0)
    Recusa(
        "ATENÇÃO! É necessário informar o Prazo de Entrega na aba Entrega antes de Gerar as Parcelas "
        "Pagamento. Por favor verifique.");
  TFDQuery* q = Q_GeraParcelasPagamento;
  // The block deletes the old instalments and divides VALOR_TOTAL by the percentages, with the
  // last one taking the rest: 100.00 in shares of 33.33% gives 33.33, 33.33 and 33.34. A forecast
  // of 10 March and a term of 30 days gives 9 April, before the database function adjusts it.
  try {
    q->ParamByName("ID_CONDICAO_PAGAMENTO_COMPRA")
        ->SetAsFloat(campo("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat());
    q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    q->ParamByName("PREVISAO_ENTREGA")->SetAsDateTime(campo("PREVISAO_ENTREGA")->AsDateTime());
    q->ParamByName("VALOR_TOTAL")->SetAsFloat(campo("VALOR_TOTAL")->AsFloat());
    q->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(campo("ANO_ORDEM_COMPRA")->AsFloat());
    q->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(campo("NUMERO_ORDEM_COMPRA")->AsFloat());
    // The block has no COMMIT of its own, unlike the approval and reopening blocks.
    q->ExecSQL();
  } catch (...) {
    // After a failure the grid is read again from the database, so it shows what is really stored,
    // and the error goes on to the caller.
    AbreParcelas();
    throw;
  }
  AbreParcelas();
}

void TF_OrdemCompraDiretaDetalhe::cmbPrazoPagamentoEnter(TObject*) {
  // Notes the condition before the user can change it. The combo box writes straight to the
  // order's field, so afterwards the old value could not be read from there.
  condicaoPagamentoCompraOld = MainTable->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat();
}

void TF_OrdemCompraDiretaDetalhe::cmbPrazoPagamentoCloseUp(TObject*) {
  TField* condicao = MainTable->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA");
  // The field already holds the new choice at this point; a null reads as 0, as in the value noted
  // on entry.
  const double nova = condicao->AsFloat();
  // Opening the list and picking the same condition changes nothing and asks nothing.
  if (nova == condicaoPagamentoCompraOld) return;
  // The silent abort (no forecast) ends here without a word; a database error is shown,
  // so that a failed generation never looks done.
  try {
    if (MessageDlg("Esta mudança irá regerar as parcelas! Deseja prosseguir?", mtConfirmation, mbYesNo, 0) ==
        mrYes) {
      GeraParcelas();
      // Reached only when the generation succeeded, so the next comparison starts from the
      // condition the instalments were made with. After a refusal the old value stays noted.
      condicaoPagamentoCompraOld = nova;
    } else {
      // No puts the former condition back, so that the order does not name a condition that its
      // instalments do not follow. A former 0 stood for null, hence Clear rather than writing 0.
      if (!EmEdicaoOrdem()) MainTable->Edit();
      if (condicaoPagamentoCompraOld == 0)
        condicao->Clear();
      else
        condicao->SetAsFloat(condicaoPagamentoCompraOld);
    }
  } catch (EAbort&) {
  }
}

void TF_OrdemCompraDiretaDetalhe::btnGeraParcelasClick(TObject*) {
  // The test for emptiness below needs an open query.
  if (!Q_CondicaoPagamento->Active()) AbreParcelas();
  // With no instalments there is nothing to overwrite, so the question is left out. Otherwise
  // edited dates and amounts would be lost, and the user must agree.
  if (Q_CondicaoPagamento->IsEmpty() ||
      MessageDlg("Deseja regerar as Parcelas?", mtConfirmation, mbYesNo, 0) == mrYes)
    GeraParcelas();
}

void TF_OrdemCompraDiretaDetalhe::btnAlteraParcelaClick(TObject*) {
  TFDQuery* q = Q_CondicaoPagamento;
  // Nothing to change, or a change already under way: in the last case the row must not be put
  // into edit a second time.
  if (!q->Active() || q->IsEmpty() || q->State() == dsEdit) return;
  // The grid is unlocked before the row goes into edit. Posting the row locks it again in
  // Q_CondicaoPagamentoAfterPost.
  cxGridParcelasDBTV->OptionsData.Editing = true;
  q->Edit();
}

bool TF_OrdemCompraDiretaDetalhe::EmEdicaoOrdem() const {
  // Inserting counts as editing, so a new order is covered as well. The null test lets FormClose
  // and others ask without checking MainTable themselves.
  return MainTable != nullptr && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// ---- enabling and colours -----------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::HabilitaCamposOrdem() {
  // Sets controls from permiteAlteracao alone and can be called repeatedly; the flag has to be set
  // before. Colour and read-only state change together, so grey means that nothing can be typed.
  const bool pode = permiteAlteracao;
  const TColor cor = pode ? clWindow : clBtnFace;
  for (TDBEdit* e : {edtFornecedor, edtCategoria, edtMoeda, edtLocalEntrega, edtTransportadora, edtAcrescimo,
                     edtDesconto, edtValorFrete}) {
    // The editors are made read-only instead of disabled, so their text can still be focused and
    // copied. As they stay enabled, their exit checks still run.
    e->SetReadOnly(!pode);
    e->Color = cor;
  }
  for (TcxDBDateEdit* e : {edtEmissao, edtFaturamento, edtPrevisaoEntrega}) {
    e->Properties.ReadOnly = !pode;
    e->Style.Color = cor;
  }
  cmbPrazoPagamento->Properties.ReadOnly = !pode;
  cmbPrazoPagamento->Style.Color = cor;
  for (TDBLookupComboBox* c : {cmbTipoAcrescimo, cmbTipoDesconto}) {
    c->ReadOnly = !pode;
    c->Color = cor;
  }
  rgFretePorConta->ReadOnly = !pode;
  rgFretePorConta->Color = cor;
  // The radio group is disabled as well as read-only.
  rgFretePorConta->SetEnabled(pode);
  edtJustificativa->SetReadOnly(!pode);
  edtJustificativa->Color = cor;
  // B_Altera is not in this list, so its state does not change here. Disabling the lookup buttons
  // also stops F3, and disabling the instalment buttons stops the menu entries that test them.
  for (TSpeedButton* b : {btnFornecedor, btnCategoria, btnMoeda, btnLocalEntrega, btnTransportadora,
                          btnGeraParcelas, btnAlteraParcela, B_Adiciona, B_Exclui})
    b->SetEnabled(pode);
  DBCkB_Redespacho->SetEnabled(pode);
  cxGridParcelasDBTV->OptionsData.Editing = pode;
}

void TF_OrdemCompraDiretaDetalhe::AtualizaCorSituacao() {
  const std::string situacao = MainTable->FieldByName("SITUACAO_COMPRA")->AsString();
  // Red marks an order that still needs action from the buyer, pending or rejected; any other
  // situation is navy. Called after each change of SITUACAO_COMPRA, since the colour does not
  // follow the field by itself.
  txtSituacao->Font.Color = situacao == "Pendente" || situacao == "Reprovado" ? clRed : clNavy;
}

void TF_OrdemCompraDiretaDetalhe::DBCkB_RedespachoClick(TObject*) {
  // Only the display follows the box here; the value is written to REDESPACHO by the control
  // itself.
  const bool destino = DBCkB_Redespacho->Checked();
  lblDestino->SetVisible(destino);
  edtDestino->SetVisible(destino);
}

// ---- lookups ------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::Pesquisa(TSpeedButton* botao, TDBEdit* editor, const std::string& sql,
                                           Verificacao verifica) {
  // Covers F3 and any other call that does not come from a click, so a locked order cannot get a
  // new code this way.
  if (!botao->Enabled()) return;
  // Moving the focus first makes the control being left run its own exit check before the search
  // window opens.
  if (editor->CanFocus()) editor->SetFocus();
  const Variant valor = F_PesquisaGlobalXE->Open(sql, 1, 2, 1, pgWordSearch, "");
  // No choice made: the code and its description stay as they were, and the order is not put into
  // edit.
  if (valor.IsNullOrEmpty()) return;
  if (!EmEdicaoOrdem()) MainTable->Edit();
  // Setting the field from code does not fire the editor's OnExit, so the check is then called
  // through the member pointer. Without it the description would still belong to the former code.
  editor->Field()->SetValue(valor);
  (this->*verifica)(botao);
}

void TF_OrdemCompraDiretaDetalhe::btnFornecedorClick(TObject*) {
  // The code is the first column, as in the other lookups, and the quoted aliases serve as the
  // headings the user sees.
  Pesquisa(btnFornecedor, edtFornecedor,
           "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", F.CGC \"CNPJ\", F.CIDADE "
           "\"Cidade\" FROM KORVA_MAT.FORNECEDOR F ORDER BY F.RAZAO_SOCIAL",
           &TF_OrdemCompraDiretaDetalhe::edtFornecedorExit);
}

void TF_OrdemCompraDiretaDetalhe::btnCategoriaClick(TObject*) {
  // Leaves out the category with id 1, which edtCategoriaExit refuses when its code is typed, so
  // the list offers nothing that the check would reject.
  Pesquisa(
      btnCategoria, edtCategoria,
      "SELECT CCD.CODIGO \"Código\", CCD.DESCRICAO \"Descrição\" FROM KORVA_MAT.CATEGORIA_COMPRA_DIRETA CCD "
      "WHERE CCD.ID_CATEGORIA_COMPRA_DIRETA > 1 ORDER BY CCD.CODIGO",
      &TF_OrdemCompraDiretaDetalhe::edtCategoriaExit);
}

void TF_OrdemCompraDiretaDetalhe::btnMoedaClick(TObject*) {
  Pesquisa(btnMoeda, edtMoeda,
           "SELECT I.CODIGO_INDICE \"Código\", I.CIFRA \"Cifra\", I.DESCRICAO \"Descrição\" FROM "
           "KORVA_FIN.INDICE I "
           "ORDER BY I.CODIGO_INDICE",
           &TF_OrdemCompraDiretaDetalhe::edtMoedaExit);
}

void TF_OrdemCompraDiretaDetalhe::btnLocalEntregaClick(TObject*) {
  Pesquisa(btnLocalEntrega, edtLocalEntrega,
           "SELECT LE.SEQUENCIAL_LOCAL_ENTREGA \"Código\", LE.DESCRICAO_LOCAL \"Descrição\" FROM "
           "KORVA_MAT.LOCAL_ENTREGA LE ORDER BY LE.DESCRICAO_LOCAL",
           &TF_OrdemCompraDiretaDetalhe::edtLocalEntregaExit);
}

void TF_OrdemCompraDiretaDetalhe::btnTransportadoraClick(TObject*) {
  Pesquisa(btnTransportadora, edtTransportadora,
           "SELECT TR.SEQUENCIAL_TRANSPORTADORA \"Código\", TR.RAZAO_SOCIAL \"Razão Social\" FROM "
           "KORVA_VEN.TRANSPORTADORA TR ORDER BY TR.RAZAO_SOCIAL",
           &TF_OrdemCompraDiretaDetalhe::edtTransportadoraExit);
}

// ---- code checks --------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::edtFornecedorExit(TObject*) {
  // The null test covers a form created without its list.
  if (!edtFornecedor->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_FORNECEDOR");
  TField* nome = MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR");
  // An empty code is allowed while typing and just clears the name. The list of conditions stays
  // as it is in that case.
  if (SemCodigo(codigo)) {
    nome->Clear();
    return;
  }
  const Variant razao =
      BuscaValorXE("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", codigo->Value());
  // Also null when the supplier exists without a name, which is then refused as not found.
  if (razao.IsNull()) {
    // Cleared before the refusal, so an unknown code never stands beside the former supplier's
    // name.
    nome->Clear();
    Recusa("ATENÇÃO! Fornecedor não localizado. Por favor verifique.");
  }
  nome->SetValue(razao);
  // The payment conditions depend on the supplier, so they are read again; this also reopens the
  // instalments.
  AbreCondicoesPagamento();
}

void TF_OrdemCompraDiretaDetalhe::edtCategoriaExit(TObject*) {
  if (!edtCategoria->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_CATEGORIA");
  // The position in this vector is used below: 0 is the id, 1 the description, 2 the justification
  // flag and 3 the application. Changing the order here needs the same change in the assignments
  // at the end.
  const std::vector<TField*> colunas = {
      MainTable->FieldByName("ID_CATEGORIA_COMPRA_DIRETA"), MainTable->FieldByName("DESCRICAO_CATEGORIA"),
      MainTable->FieldByName("SOLICITA_JUSTIFICATIVA"), MainTable->FieldByName("APLICACAO")};
  // The four fields belong to one category and are cleared together, so that no flag of a former
  // category, such as the need for a justification, outlives its code.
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
  // Recusa raises, so the lines below can use the record without another test.
  if (categoria == nullptr) {
    limpa();
    Recusa("ATENÇÃO! Categoria não localizada. Por favor verifique.");
  }
  // The record exists but must not be used in this form; the message names it by code and
  // description. The comparison is on the internal id, not on the code the user types.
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
  if (!edtMoeda->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_INDICE");
  TField* descricao = MainTable->FieldByName("DESCRICAO_MOEDA_CIFRA");
  // Same steps as in the other code checks: no code clears the text, an unknown code clears it and
  // is refused, and a known one fills it.
  if (SemCodigo(codigo)) {
    descricao->Clear();
    return;
  }
  auto moeda = BuscaRegistroXE("KORVA_FIN.INDICE", "CIFRA, DESCRICAO", "CODIGO_INDICE", "", codigo->Value());
  if (moeda == nullptr) {
    descricao->Clear();
    Recusa("ATENÇÃO! Moeda não localizada. Por favor verifique.");
  }
  // Joins sign and name into one display text: CIFRA "R$" and DESCRICAO "Real" give "(R$) Real".
  descricao->SetAsString("(" + moeda->ParamByName("CIFRA")->AsString() + ") " +
                         moeda->ParamByName("DESCRICAO")->AsString());
}

void TF_OrdemCompraDiretaDetalhe::edtLocalEntregaExit(TObject*) {
  if (!edtLocalEntrega->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("SEQUENCIAL_LOCAL_ENTREGA");
  TField* descricao = MainTable->FieldByName("LOCAL_ENTREGA");
  // The delivery place may be left out, so a missing code passes here without a message.
  if (SemCodigo(codigo)) {
    descricao->Clear();
    return;
  }
  auto local = BuscaRegistroXE("KORVA_MAT.LOCAL_ENTREGA", "DESCRICAO_LOCAL", "SEQUENCIAL_LOCAL_ENTREGA", "",
                               codigo->Value());
  if (local == nullptr) {
    // Cleared first because Recusa does not come back.
    descricao->Clear();
    Recusa("ATENÇÃO! Local de Entrega não localizado. Por favor verifique.");
  }
  descricao->SetValue(local->ParamByName("DESCRICAO_LOCAL")->Value());
}

void TF_OrdemCompraDiretaDetalhe::edtTransportadoraExit(TObject*) {
  if (!edtTransportadora->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("SEQUENCIAL_TRANSPORTADORA");
  TField* nome = MainTable->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA");
  // The carrier is optional as well; only a code that does not exist is refused.
  if (SemCodigo(codigo)) {
    nome->Clear();
    return;
  }
  auto transportadora = BuscaRegistroXE("KORVA_VEN.TRANSPORTADORA", "RAZAO_SOCIAL",
                                        "SEQUENCIAL_TRANSPORTADORA", "", codigo->Value());
  if (transportadora == nullptr) {
    nome->Clear();
    Recusa("ATENÇÃO! Transportadora não localizada. Por favor verifique.");
  }
  nome->SetValue(transportadora->ParamByName("RAZAO_SOCIAL")->Value());
}

// ---- totals -------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::CalculaTotais() {
  auto campo = [this](const char* nome) { return MainTable->FieldByName(nome); };
  // Discount and surcharge enter the query as parameters, so the totals shown and the total stored
  // come from the same SQL. Each call closes and reopens the items, which puts the grid back on
  // the first row and discards changes that were not applied.
  auto abre = [&](double desconto, double acrescimo) {
    Q_ItemCompra->Close();
    Q_ItemCompra->ParamByName("VALOR_FRETE")->SetAsFloat(campo("FRETE")->AsFloat());
    Q_ItemCompra->ParamByName("DESCONTO_COMERCIAL")->SetAsFloat(desconto);
    Q_ItemCompra->ParamByName("ACRESCIMO_COMERCIAL")->SetAsFloat(acrescimo);
    Q_ItemCompra->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(campo("ANO_ORDEM_COMPRA")->AsFloat());
    Q_ItemCompra->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(campo("NUMERO_ORDEM_COMPRA")->AsFloat());
    Q_ItemCompra->Open();
  };
  // The first pass serves to learn the sum of the items, on which percentages are based; the
  // result of the second pass further down is what the user sees.
  abre(0, 0);
  // Without items the order keeps its total.
  if (Q_ItemCompra->IsEmpty()) return;
  // The base is the items including IPI and ST, but without freight.
  const double t = Q_ItemCompra->FieldByName("VALOR_TOTAL_ITEM")->AsFloat();
  const double d1 = campo("DESCONTO")->AsFloat();
  const bool d1Percentual = campo("TIPO_DESCONTO")->AsString() == "P";
  const double d2 = campo("DESCONTO2")->AsFloat();
  // With no item value a percent of it is 0: nothing divides by zero.
  double p = 0;
  // Everything is brought to one percentage p of t. With the order's own discount alone, a
  // percentage is taken as it is and an amount is converted: 30 on 600 gives 5%, which the
  // rounding below turns back into 30.00.
  if (d2 <= 0) {
    p = d1Percentual ? d1 : (t != 0 ? d1 * 100 / t : 0);
  } else if (d1 <= 0) {
    // Only the payment condition's discount, which is always a percentage: 3 on 600 gives 18.00.
    p = d2;
  } else if (t != 0) {
    // With both, the second discount applies to what the first leaves. On 1000, 10% is 100 and 5%
    // of the remaining 900 is 45, so p is 14.5 and the discount 145.00, not the 150.00 that adding
    // the percentages would give.
    const double v1 = d1Percentual ? t * d1 / 100 : d1;
    const double v2 = (t - v1) * d2 / 100;
    p = (v1 + v2) * 100 / t;
  }
  // Rounded to cents here, once, so that the query works with the amount shown on the page.
  const double dc = RoundTo(t * p / 100, -2);
  const double acrescimos = campo("ACRESCIMOS")->AsFloat();
  // A percentage is taken on the same base as the discount, before the discount is subtracted: 2.5
  // on 1000 gives 25.00. An amount is used as typed, without rounding.
  const double ac =
      campo("TIPO_ACRESCIMO")->AsString() == "P" ? RoundTo(acrescimos * t / 100, -2) : acrescimos;
  abre(dc, ac);
  // A closed order keeps the total it was closed with, and a row in browse is not put into edit
  // just to show totals. The test of permiteAlteracao therefore comes before any writing.
  if (permiteAlteracao && EmEdicaoOrdem())
    campo("VALOR_TOTAL")->SetAsFloat(Q_ItemCompra->FieldByName("TOTAL_GERAL")->AsFloat());
}

void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraAfterOpen(TDataSet* DataSet) {
  // The item's own id too: two items of one material are changed and deleted one at a time.
  SetFlagKey(DataSet, {"ANO_ORDEM_COMPRA", "CODIGO_MATERIAL", "NUMERO_ORDEM_COMPRA", "ID_ITEM_COMPRA"});
  // Repeated at each opening, as are the keys and formats around it, because closing and opening
  // the query sets up its fields afresh.
  SetFlagField(DataSet, kColunasItemCalculadas, 0);
  DataSet->FieldByName("VALOR_UNITARIO")->SetDisplayFormat("###,###,##0.0000");
  for (const char* nome :
       {"SUBTOTAL", "TOTAL_FRETE", "TOTAL_DESCONTO", "TOTAL_ACRESCIMO", "TOTAL_IPI", "TOTAL_ST",
        "TOTAL_GERAL", "VALOR_ICMS_ST", "VALOR_TOTAL", "PERCENTUAL_IPI", "VALOR_IPI", "ACRESCIMO_VALOR",
        "DESCONTO_VALOR", "ACRESCIMO_PERCENTUAL", "DESCONTO_PERCENTUAL", "TOTAL_ITEM"})
    DataSet->FieldByName(nome)->SetDisplayFormat("###,###,##0.00");
  // A missing list or a closed parameters query counts as tracking switched off, so the items can
  // be opened in any state of the list.
  TFDQuery* parametros = lista_ != nullptr ? lista_->Q_Parametros : nullptr;
  const bool rastreio = parametros != nullptr && parametros->Active() &&
                        parametros->FieldByName("UTILIZA_NORMATIVA_BRC")->AsInteger() == 1;
  if (!rastreio) {
    imgBRCFOOD->SetVisible(false);
    // Takes the count out of play: with -1 neither of the two mixing tests in
    // Q_ItemCompraBeforePost can apply.
    FItensRastreados = -1;
    return;
  }
  const int rastreados = DataSet->FieldByName("ITENS_BRC_RASTREADO")->AsInteger();
  imgBRCFOOD->SetVisible(rastreados > 0);
  // Keeps three cases apart: -1 for an order without items, 0 for one whose items are all
  // untracked, and above 0 for one with tracked items. The first item of an order is thus free to
  // be of either kind and fixes the kind of those that follow.
  FItensRastreados = DataSet->IsEmpty() ? -1 : rastreados;
}

void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraAfterInsert(TDataSet* DataSet) {
  auto campo = [DataSet](const char* nome) { return DataSet->FieldByName(nome); };
  // The id is taken from the sequence at once, because it is part of the key that tells items of
  // the same material apart before they are stored.
  campo("ID_ITEM_COMPRA")->SetAsFloat(ProximoSequencialXE("KORVA_MAT.SQ_ITEM_COMPRA"));
  // Year and number tie the item to the order, so the order must already have them; OperacaoItem
  // saves an order in edit before it starts an item.
  campo("ANO_ORDEM_COMPRA")->SetValue(MainTable->FieldByName("ANO_ORDEM_COMPRA")->Value());
  campo("NUMERO_ORDEM_COMPRA")->SetValue(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->Value());
  campo("TIPO_IPI")->SetAsString("P");
  const std::string aplicacao = MainTable->FieldByName("APLICACAO")->AsString();
  // Only the first letter of the category's application counts: A or D gives "A", anything else
  // gives "E". The blank stands in for an empty text, which has no first character, and so leads
  // to "E".
  const char inicial = aplicacao.empty() ? ' ' : aplicacao[0];
  campo("TIPO_APLICACAO")->SetAsString(inicial == 'A' || inicial == 'D' ? "A" : "E");
  // Starts the amounts at 0 rather than null, so that calculations on a new item do not turn into
  // null.
  for (const char* nome : {"DESCONTO_PERCENTUAL", "DESCONTO_VALOR", "ACRESCIMO_PERCENTUAL", "ACRESCIMO_VALOR",
                           "DESCONTO_PROMOCIONAL", "DESCONTO_OUTROS", "QUANTIDADE_GERADA", "VALOR_ICMS_ST",
                           "PERCENTUAL_IPI", "VALOR_IPI", "IPI"})
    campo(nome)->SetAsFloat(0);
}

void TF_OrdemCompraDiretaDetalhe::Q_ItemCompraBeforePost(TDataSet* DataSet) {
  auto campo = [DataSet](const char* nome) { return DataSet->FieldByName(nome); };
  // Follows the quantity at each posting, for changed items as well as new ones, and before the
  // tracking rules, so it is set even when they are switched off.
  campo("QUANTIDADE_GERADA")->SetValue(campo("QUANTIDADE")->Value());
  TFDQuery* parametros = lista_ != nullptr ? lista_->Q_Parametros : nullptr;
  if (parametros == nullptr || !parametros->Active() ||
      parametros->FieldByName("UTILIZA_NORMATIVA_BRC")->AsInteger() != 1)
    return;
  Q_FornecedorHomologBRC->Close();
  // The rows come with the latest end date first, so the fields read below belong to the
  // homologation that ends last.
  Q_FornecedorHomologBRC->ParamByName("codigo_fornecedor")
      ->SetAsFloat(MainTable->FieldByName("CODIGO_FORNECEDOR")->AsFloat());
  Q_FornecedorHomologBRC->Open();
  // A null type reads as 0 and counts as untracked, so the material's type must be in the row
  // before it is posted.
  const bool rastreado = campo("ID_TIPO_MATERIAL_BRC")->AsFloat() > 0;
  // Tracked and untracked items are not mixed in one order. The count comes from the last opening
  // of the query; OperacaoItem reopens it after each action, so the next item is compared with the
  // present state.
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
  // The supplier's homologation matters just for tracked materials.
  if (!rastreado) return;
  // A supplier without any homologation has no row here, so the text is empty and is refused like
  // an expired one. Upper case makes the comparison independent of how the view writes it.
  if (UpperCase(Q_FornecedorHomologBRC->FieldByName("DESCRICAO_SITUACAO")->AsString()) != "VIGENTE")
    Recusa("ATENÇÃO! O Fornecedor informado não está com homologação vigente. Por favor verifique.");
  // A valid homologation is not enough: it must also include this type of material. The query
  // depends on the supplier's row just read, so it can only be opened after it.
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

void TF_OrdemCompraDiretaDetalhe::edtDescontoExit(TObject*) {
  // The discount is the base for the stored total, so the total follows as soon as the user leaves
  // the editor. The handlers below do the same for the surcharge and for both types.
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::edtAcrescimoExit(TObject*) {
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::cmbTipoDescontoExit(TObject*) {
  CalculaTotais();
}

void TF_OrdemCompraDiretaDetalhe::cmbTipoAcrescimoExit(TObject*) {
  CalculaTotais();
}

// ---- pages --------------------------------------------------------------------------------

void TF_OrdemCompraDiretaDetalhe::PageControl1Change(TObject*) {
  // Freight, discount and surcharge are typed on other pages, so the totals are worked out again
  // whenever the items come back into view.
  if (PageControl1->ActivePage() == tabItensComprados) CalculaTotais();
  // The divergences are read only when their page is opened, and again at each visit, so a window
  // that never shows them does not run these queries.
  if (PageControl1->ActivePage() == tabOcorrenciasDivergencias) AbreDivergencias();
}

void TF_OrdemCompraDiretaDetalhe::AbreDivergencias() {
  // Both queries use the same two parameter names and can share the loop. Closing first makes them
  // run again for the present order.
  for (TFDQuery* q : {Q_ItensOcorencias, Q_Historico}) {
    q->Close();
    q->ParamByName("ano_ordem_compra")->SetAsFloat(MainTable->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
    q->ParamByName("numero_ordem_compra")
        ->SetAsFloat(MainTable->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat());
    q->Open();
  }
  view_ItensOcorrencias->ApplyBestFit();
  // The grouped rows start closed after a new opening, so they are expanded here, after both
  // queries have their rows.
  view_ItensOcorrencias->DataController().Groups().FullExpand();
  view_ConsultaLog->DataController().Groups().FullExpand();
}
