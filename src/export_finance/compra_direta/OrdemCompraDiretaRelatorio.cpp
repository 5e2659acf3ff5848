// The printed direct purchase order (see the header): its six queries, the A4 layout and
// the events that fill it as it lays out.
#include "export_finance/compra_direta/OrdemCompraDiretaRelatorio.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"

namespace {

// One row per approved item, with the order's own data repeated on each. :numero 0 takes all
// orders listed under :CHAVE in CLAUSULA_IN, another value just that one. The window sums run per
// order: items 500, IPI 25, ST 10, freight 30, discount 15 and surcharge 5 give a
// VALOR_TOTAL_ORDEM of 555. TOTAL_QUANTIDADE exists only when the lowest and highest unit are
// equal: 10 KG and 5 KG give 15, KG mixed with UN gives null. Ordering by order first is what lets
// the report group break correctly.
constexpr const char* kSqlRelatorio = R"SQL(SELECT V.*,
       (V.total_item + V.total_ipi + V.total_st + V.Frete - v.valor_desconto + v.valor_Acrescimo) VALOR_TOTAL_ORDEM
  FROM (SELECT O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA ORDEM_COMPRA,
               O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.CODIGO_EMPRESA, I.CODIGO_MATERIAL,
               substr(korva_mat.f_condicao_pagamento(O.ano_ordem_compra, O.numero_ordem_compra),1,400) CONDICAO_PAGAMENTO,
               DECODE(O.NUMERO_PROCESSO, NULL, NULL, O.ANO_PROCESSO || '/' || O.NUMERO_PROCESSO) PROCESSO,
               O.DATA_EMISSAO,
               NVL(O.FRETE, 0) FRETE, NVL(O.VALOR_ACRESCIMOS, 0) VALOR_ACRESCIMO,
               NVL(O.VALOR_DESCONTOS, 0) VALOR_DESCONTO, NVL(O.IPI, 0) TOTAL_IPI,
               I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA, I.VALOR_UNITARIO, I.PERCENTUAL_IPI,
               I.VALOR_ICMS_ST, I.MARCA,
               I.VALOR_TOTAL + round( ((I.quantidade * I.valor_unitario) * I.percentual_ipi/100),2) +
               NVL(I.VALOR_ICMS_ST, 0) VALOR,
               SUM(NVL(I.VALOR_TOTAL, 0)) OVER (PARTITION BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA) TOTAL_ITEM,
               SUM(ROUND(NVL(I.VALOR_ICMS_ST, 0), 2)) OVER (PARTITION BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA) TOTAL_ST,
               DECODE(MIN(I.CODIGO_UNIDADE_MEDIDA) OVER (PARTITION BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA),
                      MAX(I.CODIGO_UNIDADE_MEDIDA) OVER (PARTITION BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA),
                      SUM(I.QUANTIDADE) OVER (PARTITION BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA),
                      NULL) TOTAL_QUANTIDADE,
               NVL(korva_mat.nome_material(M.codigo_material, F.codigo_fornecedor), M.NOME) MATERIAL,
               F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL FORNECEDOR,
               F.ENDERECO || ' ' || F.NUMERO FOR_ENDERECO, F.CIDADE FOR_CIDADE, F.CEP FOR_CEP,
               F.FONE FOR_FONE, F.FAX FOR_FAX, F.E_MAIL E_MAIL_FORNECEDOR, F.NOME_VENDEDOR,
               REPLACE(REPLACE(REPLACE(F.CGC, '.', ''), '/', ''), '-', '') FOR_CGC,
               REPLACE(REPLACE(REPLACE(F.INSCRICAO_ESTADUAL, '.', ''), '/', ''), '-', '') FOR_INSCRICAO_ESTADUAL,
               REPLACE(REPLACE(REPLACE(E.CNPJ, '.', ''), '/', ''), '-', '') EMP_CNPJ,
               REPLACE(REPLACE(REPLACE(E.INSCRICAO_ESTADUAL, '.', ''), '/', ''), '-', '') EMP_IE,
               E.RAZAO_SOCIAL EMPRESA, E.ENDERECO || ' ' || E.NUMERO EMP_ENDERECO,
               E.CEP || '   ' || E.CIDADE || ' - ' || E.UF EMP_MUNICIPIO,
               E.FONE_EMPRESA || '  /  ' || E.FAX EMP_FONE_FAX,
               ROUND(CASE
                       WHEN NVL(P.METODO_CALC_PRAZO_ENTREGA_OC, 'E') = 'A' AND O.APROVADO = 'S' THEN
                         O.PREVISAO_ENTREGA - O.DATA_APROVADO
                       WHEN NVL(P.METODO_CALC_PRAZO_ENTREGA_OC, 'E') = 'V' THEN
                         O.PREVISAO_ENTREGA - TRUNC(SYSDATE)
                       ELSE O.PREVISAO_ENTREGA - O.DATA_EMISSAO
                     END) || ' Dia(s)' PREVISAO,
               IND.DESCRICAO DESCRICAO_MOEDA,
               L.DESCRICAO_LOCAL, L.ENDERECO ENDERECO_ENTREGA, L.BAIRRO BAIRRO_ENTREGA, L.CEP CEP_ENTREGA,
               C.NOME CIDADE_ENTREGA, C.UF UF_ENTREGA,
               DECODE(O.Tipo_Frete,'C', 'CIF','F', 'FOB', 'R', 'A Retirar') TIPO_FRETE,
               DECODE(TR.SEQUENCIAL_TRANSPORTADORA, NULL, NULL,
                      TR.RAZAO_SOCIAL || ' (CNPJ: ' || korva.formata_cnpj(tr.cgc) || ')') RAZAO_SOCIAL_TRANSPORTADORAB,
               (SELECT LISTAGG(FH.NOME || ' (' || H.USUARIO || ') - ' ||
                               TO_CHAR(O.DATA_APROVADO, 'DD/MM/YYYY HH24:MI'), ', ')
                         WITHIN GROUP (ORDER BY H.DATA, H.ID_HISTORICO_WORKFLOW)
                  FROM KORVA_GER.HISTORICO_WORKFLOW H, KORVA_RH.FUNCIONARIO FH
                 WHERE h.id_tabela_base = 2
                   AND h.resposta = 'A'
                   AND H.CHAVE = O.SEQUENCIAL_ORDEM_COMPRA
                   AND FH.USERNAME(+) = H.USUARIO) USUARIO_APROVACAO,
               EN.NOME FANTASIA,
               USER USUARIO,
               P.IMPRIME_PRAZO_PGTO_OC, NVL(P.FORMATO_CONDICAO_PAGAMENTO, 0) FORMATO_CONDICAO_PAGAMENTO
          FROM KORVA_MAT.ORDEM_COMPRA O, KORVA_MAT.ITEM_COMPRA I, KORVA_MAT.FORNECEDOR F,
               KORVA_MAT.MATERIAL M, KORVA_FIS.EMPRESA E, KORVA_FIN.INDICE IND,
               KORVA_MAT.LOCAL_ENTREGA L, KORVA_FIN.CIDADE C, KORVA_MAT.PARAMETRO_MATERIAIS P,
               KORVA_VEN.TRANSPORTADORA TR, KORVA_RH.FUNCIONARIO FU, KORVA_VEN.ENTIDADE EN
         WHERE O.NUMERO_ORDEM_COMPRA IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE)
           AND O.numero_ordem_compra = decode(:numero, 0, O.numero_ordem_compra, :numero)
           AND O.ANO_ORDEM_COMPRA = :ANO
           AND I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA
           AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA
           AND I.aprovado                 = 1
           AND F.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR
           AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
           AND E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
           AND IND.CODIGO_INDICE = O.CODIGO_INDICE
           AND L.SEQUENCIAL_LOCAL_ENTREGA(+) = O.SEQUENCIAL_LOCAL_ENTREGA
           AND C.CODIGO_CIDADE(+) = L.CODIGO_CIDADE
           AND P.CODIGO_EMPRESA(+) = O.CODIGO_EMPRESA
           AND TR.SEQUENCIAL_TRANSPORTADORA(+) = O.SEQUENCIAL_TRANSPORTADORA
           AND FU.USERNAME(+) = O.USUARIO_CRIACAO
           AND EN.ID_ENTIDADE(+) = FU.ID_ENTIDADE) V
 ORDER BY ano_ordem_compra,
          numero_ordem_compra,
          codigo_material)SQL";

// The account of the material's group: on the group, or per company (the requisition's,
// then a company it is a branch of, then none) when the configuration keeps them so.
constexpr const char* kSqlSolicitacao = R"SQL(SELECT /*PRG# 7410*/ X.SOLICITACAO, X.QUANTIDADE, X.OBJETO,
       DECODE(PLANO_CONTAS_UNIFICADO,1,DECODE(TIPO_ESTOQUE,1,CONTA_CONTABIL,EMPENHO),EMPENHO) EMPENHO,
       X.OBSERVACAO, X.NOME_SOLICITANTE, X.USUARIO
  FROM (SELECT S.ANO_SOLICITACAO || ' / ' || S.NUMERO_SOLICITACAO SOLICITACAO,
               S.QUANTIDADE,
               DECODE(S.CODIGO_OBJETO_CUSTO, NULL, NULL, OC.CODIGO_OBJETO_CUSTO || ' - ' || OC.DESCRICAO) OBJETO,
               DECODE(S.CODIGO_EMPENHO, NULL, NULL, EM.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO) EMPENHO,
               S.OBSERVACAO, FS.NOME NOME_SOLICITANTE, USER USUARIO,
               (SELECT CFG.PLANO_CONTAS_UNIFICADO FROM KORVA.CONFIG_KORVA CFG) PLANO_CONTAS_UNIFICADO,
               MAX(DECODE(S.TIPO, 1, 1, 0)) OVER () TIPO_ESTOQUE,
               (SELECT CC.CONTA || ' - ' || CC.DESCRICAO
                  FROM KORVA_FIS.CONTA_CONTABIL CC
                 WHERE CC.CODIGO_CONTA_CONTABIL =
                       DECODE((SELECT NVL(CFG.UTILIZA_GRUPO_CONTAS, 0) FROM KORVA.CONFIG_KORVA CFG), 1,
                              NVL((SELECT MAX(GC.CONTA_ESTOQUE) FROM KORVA_MAT.GRUPO_CONTA_CONTABIL GC
                                    WHERE GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA
                                      AND GC.CODIGO_GRUPO = M.CODIGO_GRUPO
                                      AND GC.CODIGO_EMPRESA = S.CODIGO_EMPRESA),
                              NVL((SELECT MAX(GC.CONTA_ESTOQUE) FROM KORVA_MAT.GRUPO_CONTA_CONTABIL GC
                                    WHERE GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA
                                      AND GC.CODIGO_GRUPO = M.CODIGO_GRUPO
                                      AND GC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA
                                                                  FROM KORVA_FIS.FILIAL FI
                                                                 WHERE FI.CODIGO_EMPRESA_FILIAL = S.CODIGO_EMPRESA)),
                                  (SELECT MAX(GC.CONTA_ESTOQUE) FROM KORVA_MAT.GRUPO_CONTA_CONTABIL GC
                                    WHERE GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA
                                      AND GC.CODIGO_GRUPO = M.CODIGO_GRUPO
                                      AND GC.CODIGO_EMPRESA IS NULL))),
                              G.CONTA_CONTABIL)) CONTA_CONTABIL
          FROM KORVA_MAT.SOLICITACAO_COMPRA S, KORVA_MAT.MATERIAL M, KORVA_MAT.GRUPO G,
               KORVA_GER.OBJETO_CUSTO OC, KORVA_GER.EMPENHO EM, KORVA_RH.FUNCIONARIO FS
         WHERE S.ANO_ORDEM_COMPRA = :ano_ordem_compra
           AND S.NUMERO_ORDEM_COMPRA = :numero_ordem_compra
           AND S.CODIGO_MATERIAL = :material
           AND M.CODIGO_MATERIAL(+) = S.CODIGO_MATERIAL
           AND G.CODIGO_FAMILIA(+) = M.CODIGO_FAMILIA
           AND G.CODIGO_GRUPO(+) = M.CODIGO_GRUPO
           AND OC.CODIGO_OBJETO_CUSTO(+) = S.CODIGO_OBJETO_CUSTO
           AND EM.CODIGO_EMPENHO(+) = S.CODIGO_EMPENHO
           AND FS.USERNAME(+) = S.USUARIO_SOLICITANTE) X
 ORDER BY SOLICITACAO)SQL";

// Gives the company's conditions only if the order has an item whose material's family and group
// have an ALCADA_ESPECIAL row with imprime_condicoes 1. The EXISTS is a yes or no for the whole
// list: one such item brings all conditions of the company, and none brings no rows.
constexpr const char* kSqlCondicaoFE =
    R"SQL(SELECT DISTINCT SUBSTR(CC.CODIGO_CONDICAO || ' - ' || CC.DESCRICAO, 1, 255) DESCRICAO
  FROM KORVA_MAT.CONDICOES_COMPRA CC
 WHERE CC.CODIGO_EMPRESA = :empresa
   AND EXISTS (SELECT 1
                 FROM KORVA_MAT.ALCADA_ESPECIAL AE, KORVA_MAT.ITEM_COMPRA I, KORVA_MAT.MATERIAL M
                WHERE AE.CODIGO_EMPRESA = CC.CODIGO_EMPRESA
                  AND I.ANO_ORDEM_COMPRA = :ano
                  AND I.NUMERO_ORDEM_COMPRA = :numero
                  AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
                  AND AE.CODIGO_FAMILIA = M.CODIGO_FAMILIA
                  AND AE.CODIGO_GRUPO = M.CODIGO_GRUPO
                  AND AE.imprime_condicoes     = 1)
 ORDER BY 1)SQL";

// The same list as above, but switched on by an ALCADA row of the company with imprime 1, whatever
// the order's items are. That is why it takes no year or number.
constexpr const char* kSqlCondicaoF =
    R"SQL(SELECT DISTINCT SUBSTR(CC.CODIGO_CONDICAO || ' - ' || CC.DESCRICAO, 1, 255) DESCRICAO
  FROM KORVA_MAT.CONDICOES_COMPRA CC
 WHERE CC.CODIGO_EMPRESA = :empresa
   AND EXISTS (SELECT 1
                 FROM KORVA_MAT.ALCADA A
                WHERE A.CODIGO_EMPRESA = CC.CODIGO_EMPRESA
                  AND A.imprime          = 1)
 ORDER BY 1)SQL";

// Line feeds become spaces so the text runs on as one paragraph. An order without an observation
// gives no row at all, which lets the footer decide by IsEmpty alone.
constexpr const char* kSqlObs = R"SQL(SELECT REPLACE(O.OBSERVACAO, CHR(10), ' ') OBSERVACAO
  FROM KORVA_MAT.ORDEM_COMPRA O
 WHERE O.ANO_ORDEM_COMPRA = :ano
   AND O.NUMERO_ORDEM_COMPRA = :numero
   AND O.OBSERVACAO IS NOT NULL)SQL";

// DATA_VENCIMENTO is text whose meaning depends on the format: with 0 it is the due date, with
// another value it is the term, so DIAS 0 reads "A Vista" and DIAS 30 reads "30 DIAS".
// ConfiguraColunasParcelas picks its captions to match.
constexpr const char* kSqlPagamento = R"SQL(SELECT FP.DIAS,
       DECODE(:formato_condicao_pagamento, 0, TO_CHAR(P.DATA_VENCIMENTO, 'DD/MM/RRRR'),
              DECODE(FP.DIAS, 0, 'A Vista', FP.DIAS || ' DIAS')) DATA_VENCIMENTO,
       P.VALOR_PARCELA
  FROM KORVA_MAT.PAGAMENTO_ORDEM P, KORVA_MAT.FORMA_PAGAMENTO FP
 WHERE P.ANO_ORDEM_COMPRA = :ano_ordem_compra
   AND P.NUMERO_ORDEM_COMPRA = :numero_ordem_compra
   AND FP.CODIGO_FORMA_PAGAMENTO = P.CODIGO_FORMA_PAGAMENTO
 order by dias)SQL";

// Marks one order as sent, with today's date and no time of day. Inside a PL/SQL block an update
// that finds no row raises no error.
const char* const kSqlAtualiza[] = {"BEGIN ",
                                    "  update korva_mat.ordem_compra ",
                                    "     set enviada = 1, data_envio = trunc(sysdate) ",
                                    "   where ano_ordem_compra    = :ano_ordem_compra ",
                                    "     and numero_ordem_compra = :numero_ordem_compra; ",
                                    "END; "};

// Two sections, for positive and negative values, with grouping and two decimals: 1234.5 shows as
// 1,234.50 and 0 as 0.00, with the separators of the locale in use.
constexpr const char* kValor = "#,0.00;-#,0.00";
// Four groups of three characters. The part after the first semicolon tells that the stored text
// carries no dots, which holds because the report query strips them.
constexpr const char* kInscricao = "000.000.000.000;0;";
constexpr double kLinha = 0.17;  // one line of text, inches

// Taking the array by reference lets the compiler count the lines, so a statement can gain or lose
// one without a size to keep in step.
template <std::size_t N>
void Texto(TFDQuery* q, const char* const (&linhas)[N]) {
  for (const char* l : linhas) q->SQL()->Add(l);
}

// A text under an edit mask as the report shows it: each mask character that stands for a
// character takes the next one of the text, literals go between them while text is left.
// With ";0" the text holds no literals (only that form is used here).
std::string AplicaMascara(const std::string& mascara, const std::string& texto) {
  const std::string m = mascara.substr(0, mascara.find(';'));
  // An empty pattern gives the text back as it is, the case of a mask that is not configured.
  if (m.empty()) return texto;
  std::string out;
  size_t i = 0;
  for (size_t k = 0; k < m.size() && i < texto.size(); ++k) {
    const char c = m[k];
    // These three are directives of the mask, not positions in it: they print nothing and use up
    // no character of the text.
    if (c == '!' || c == '>' || c == '<') continue;
    // A backslash makes the next mask character a literal, even one that would otherwise take a
    // character of the text. The test on the size keeps the read inside the mask when the
    // backslash comes last.
    if (c == '\\' && k + 1 < m.size()) {
      out += m[++k];
      continue;
    }
    // Any of these takes the next character unchecked: a letter under a digit position is printed,
    // not refused.
    if (std::string("09#LlAaCc").find(c) != std::string::npos)
      out += texto[i++];
    else
      out += c;
  }
  return out + texto.substr(i);
}

// Makes a field show its text under the mask wherever its display text is asked for, while the
// stored value stays as it was read. It has to run on an open dataset, where the fields exist.
void Mascara(TDataSet* ds, const char* campo, const std::string& mascara) {
  TField* f = ds->FindField(campo);
  // A query without this column is passed over silently.
  if (f == nullptr) return;
  f->SetDisplayFormat(mascara);
  // The mask is captured by value because the handler runs long after this call has returned.
  f->OnGetText = [mascara](TField* s, std::string& t, bool) { t = AplicaMascara(mascara, s->AsString()); };
}

// Builds the report's parts: each on a band, in inches, owned by the report class.
struct Montador {
  // Owner of each component made here, and so the one that frees them. Names have to be unique
  // within it.
  TComponent* dono;
  // Common ground of all the parts: name, place and size in inches, Arial and the band. The other
  // helpers go through it, so a change of font or default height here reaches the whole layout.
  template <class T>
  T* Item(TppBand* b, const std::string& nome, double left, double top, double width, double height = kLinha,
          int tamanho = 8) {
    auto* c = new T(dono);
    c->SetName(nome);
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
    c->Font.Name = "Arial";
    c->Font.Size = tamanho;
    c->SetBand(b);
    return c;
  }
  // The style is a set of bits, so bold and italic can be joined with |, as the column titles do.
  TppLabel* Rotulo(TppBand* b, const std::string& nome, double left, double top, double width,
                   const std::string& texto, int tamanho, int estilo = 0) {
    auto* l = Item<TppLabel>(b, nome, left, top, width, kLinha, tamanho);
    l->Caption = texto;
    l->Font.Style = estilo;
    return l;
  }
  // Without a format the field's own display text is left to stand, which is how masked columns
  // such as FOR_CGC keep their punctuation.
  TppDBText* Campo(TppBand* b, const std::string& nome, TppDBPipeline* p, const std::string& campo,
                   double left, double top, double width, int tamanho, int estilo = 0,
                   const char* formato = nullptr) {
    auto* t = Item<TppDBText>(b, nome, left, top, width, kLinha, tamanho);
    t->DataPipeline = p;
    t->DataField = campo;
    t->Font.Style = estilo;
    if (formato != nullptr) t->DisplayFormat = formato;
    return t;
  }
  // Stretch lets the memo grow with its text. What stands below one has to be tied to it through
  // ShiftRelativeTo, or a long text would print over it.
  TppDBMemo* Memo(TppBand* b, const std::string& nome, TppDBPipeline* p, const std::string& campo,
                  double left, double top, double width, int tamanho, int estilo = 0) {
    auto* m = Item<TppDBMemo>(b, nome, left, top, width, kLinha, tamanho);
    m->DataPipeline = p;
    m->DataField = campo;
    m->Stretch = true;
    m->Font.Style = estilo;
    return m;
  }
  // Bands start as dynamic, so they take the height of what they hold. A caller that needs a fixed
  // height changes PrintHeight afterwards.
  template <class B>
  B* Faixa(TppCustomReport* r, const std::string& nome, double altura) {
    auto* b = new B(dono);
    b->SetName(nome);
    b->Height = altura;
    b->PrintHeight = phDynamic;
    b->SetReport(r);
    return b;
  }
  // The sub-report is laid out almost flat, 0.01 inch, since its real height comes from its rows.
  // A null pipeline is accepted and means it has no rows of its own.
  TppSubReport* Sub(TppBand* b, const std::string& nome, TppDBPipeline* p, double left, double top,
                    double width) {
    auto* s = Item<TppSubReport>(b, nome, left, top, width, 0.01);
    s->Report->SetName(nome + "Report");
    s->Report->DataPipeline = p;
    return s;
  }
};

// ---- the report's queries ----------------------------------------------------------------

using W = TRelatorioOrdemCompraDireta;
using leiaute::em;

// Each row fills two members, the query and its data source. The constructor hangs the pipelines
// on those data sources, so a query added here needs a pipeline there before the layout can print
// it.
const leiaute::Consulta<W> kConsultas[] = {
    {em<&W::Q_Relatorio>, "Q_Relatorio", kSqlRelatorio, "", leiaute::kDireta, em<&W::DS_Relatorio>,
     "DS_Relatorio"},
    {em<&W::Q_Solicitacao>, "Q_Solicitacao", kSqlSolicitacao, "", leiaute::kDireta, em<&W::DS_Solicitacao>,
     "DS_Solicitacao"},
    {em<&W::Q_CondicaoFE>, "Q_CondicaoFE", kSqlCondicaoFE, "", leiaute::kDireta, em<&W::DS_CondicaoFE>,
     "DS_CondicaoFE"},
    {em<&W::Q_CondicaoF>, "Q_CondicaoF", kSqlCondicaoF, "", leiaute::kDireta, em<&W::DS_CondicaoF>,
     "DS_CondicaoF"},
    {em<&W::QR_Obs>, "QR_Obs", kSqlObs, "", leiaute::kDireta, em<&W::DS_Obs>, "DS_Obs"},
    {em<&W::Q_PagamentoCompra>, "Q_PagamentoCompra", kSqlPagamento, "", leiaute::kDireta,
     em<&W::DS_PagamentoCompra>, "DS_PagamentoCompra"},
};

// The masks are put on at AfterOpen because the fields have to exist by then.
const leiaute::Evento<W> kEventos[] = {
    {"Q_Relatorio", leiaute::ao<&TDataSet::AfterOpen, &W::Q_RelatorioAfterOpen>},
};

}  // namespace

// The order matters: queries and data sources first, then the pipelines on them, then the
// translator, which MontaRelatorio needs to register its texts, and last the layout that refers to
// all of these.
TRelatorioOrdemCompraDireta::TRelatorioOrdemCompraDireta(TComponent* AOwner, TF_OrdemCompraDireta* Lista)
    : TComponent(AOwner), lista_(Lista) {
  SetName("RelatorioOrdemCompraDireta");
  // Without Global_Library the object is still built, only with no connection, so its queries
  // cannot be opened.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .eventos = kEventos,
                        .conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr});
  // The report's data pipelines, one on each query's data source.
  auto canal = [this](const char* nome, TDataSource* fonte) {
    // The pipeline's UserName repeats the name, which keeps both ways of finding it the same.
    auto* c = new TppDBPipeline(this);
    c->SetName(nome);
    c->UserName = nome;
    c->DataSource = fonte;
    return c;
  };
  DBPipeline1 = canal("DBPipeline1", DS_Relatorio);
  DBPipeline2 = canal("DBPipeline2", DS_Solicitacao);
  Condicao_FE = canal("Condicao_FE", DS_CondicaoFE);
  Condicao_F = canal("Condicao_F", DS_CondicaoF);
  DBPipelineObs = canal("DBPipelineObs", DS_Obs);
  pagamentoCompra = canal("pagamentoCompra", DS_PagamentoCompra);

  siLang_Relatorio = new TsiLang(this);
  siLang_Relatorio->SetName("siLang_Relatorio");

  MontaRelatorio();

  // The dispatcher is joined after MontaRelatorio, when all the texts have been registered.
  // Without the module the report keeps its Portuguese captions.
  if (DataModule_Library != nullptr)
    siLang_Relatorio->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

// Nothing is freed by hand: the pipelines, bands and texts were created with this object as owner,
// and TComponent's destructor frees them.
TRelatorioOrdemCompraDireta::~TRelatorioOrdemCompraDireta() = default;

// Registers a label's two texts under its name, Portuguese first and Spanish second, and remembers
// the label so ppReport1BeforePrint can set its caption on each print. The label needs its name
// and its Portuguese caption before this call, as both are read here. Two labels with one name
// would share a translation.
void TRelatorioOrdemCompraDireta::Traduz(TppLabel* l, const std::string& espanhol) {
  siLang_Relatorio->AddString(l->Name(), {l->Caption, espanhol});
  traduzidos_.push_back({l, l->Caption});
}

void TRelatorioOrdemCompraDireta::MontaRelatorio() {
  Montador m{this};
  TppDBPipeline* p = DBPipeline1;
  ppReport1 = new TppReport(this);
  ppReport1->SetName("ppReport1");
  ppReport1->PrinterSetup.PaperName = "A4";
  ppReport1->PrinterSetup.Orientation = poPortrait;
  // 6.35 mm is a quarter of an inch. A4 is 8.27 inches wide, so 7.77 stay usable, and that is the
  // right edge the widths below add up to.
  ppReport1->PrinterSetup.mmMarginTop = ppReport1->PrinterSetup.mmMarginBottom = 6.35;
  ppReport1->PrinterSetup.mmMarginLeft = ppReport1->PrinterSetup.mmMarginRight = 6.35;
  ppReport1->DataPipeline = p;
  ppReport1->AllowPrintToFile = true;
  ppReport1->BeforePrint = [this](TObject* s) { ppReport1BeforePrint(s); };

  // Page footer.
  ppFooterBand1 = m.Faixa<TppFooterBand>(ppReport1, "ppFooterBand1", 0.25);
  // Fixed height, so the footer takes the same room on each page.
  ppFooterBand1->PrintHeight = phStatic;
  m.Rotulo(ppFooterBand1, "ppLabelSoftware", 0, 0.05, 2.0, "TAVONARA Software", 8);
  m.Rotulo(ppFooterBand1, "ppLabelUsuario", 2.8, 0.05, 0.55, "Usuário", 8);
  m.Campo(ppFooterBand1, "ppDBTextUsuario", p, "USUARIO", 3.35, 0.05, 1.6, 8);
  m.Rotulo(ppFooterBand1, "ppLabelEmissaoRodape", 5.7, 0.05, 0.6, "Emissão", 8);
  auto* agora = m.Item<TppSystemVariable>(ppFooterBand1, "ppSystemVariableEmissao", 6.3, 0.05, 1.45);
  agora->VarType = vtPrintDateTime;
  agora->DisplayFormat = "dd/mm/yyyy hh:nn";
  agora->TextAlignment = taRightJustify;

  // One group per order.
  ppGroup1 = new TppGroup(this, ppReport1);
  ppGroup1->SetName("ppGroup1");
  // A new ORDEM_COMPRA value ends one order and starts the next on a new page. The query has to
  // keep the rows of an order together, or its header and totals would come more than once.
  ppGroup1->BreakName = "ORDEM_COMPRA";
  ppGroup1->DataPipeline = p;
  ppGroup1->NewPage = true;
  ppGroupHeaderBand1 = ppGroup1->HeaderBand;
  ppGroupHeaderBand1->SetName("ppGroupHeaderBand1");
  ppGroupHeaderBand1->Height = 3.9;
  ppGroupHeaderBand1->PrintHeight = phDynamic;
  // This handler writes to the database: once an order's header has printed, the order is marked
  // as sent.
  ppGroupHeaderBand1->AfterPrint = [this](TObject* s) { ppGroupHeaderBand1AfterPrint(s); };
  TppBand* cab = ppGroupHeaderBand1;

  // The billing company.
  ppImage1 = m.Item<TppImage>(cab, "ppImage1", 0, 0, 1.6, 0.85);
  // The frame is empty at this point: ppReport1BeforePrint loads the picture into it, which is
  // stretched to this size.
  ppImage1->Stretch = true;
  // The labels run from 1.75 to 2.95 and the values from there to 7.70, just inside the 7.77
  // margin. 11 pt text needs the taller line of 0.2.
  const double xe = 1.75, le = 1.2, ve = 4.75, h11 = 0.2;
  struct Linha {
    const char *rotulo, *texto, *campo, *espanhol;
  };
  const Linha empresa[] = {{"ppLabelFaturar", "Faturar para:", "EMPRESA", "Facturar a:"},
                           {"ppLabelEmpEndereco", "Endereço:", "EMP_ENDERECO", "Dirección:"},
                           {"ppLabelEmpMunicipio", "Município:", "EMP_MUNICIPIO", "Ciudad:"},
                           {"ppLabelEmpFone", "Fone/Fax:", "EMP_FONE_FAX", "Teléfono:"}};
  double y = 0;
  // Four lines of 0.2 leave y at 0.8, where the registration line below goes on.
  for (const Linha& l : empresa) {
    Traduz(m.Rotulo(cab, l.rotulo, xe, y, le, l.texto, 11, fsBold), l.espanhol);
    m.Campo(cab, std::string("ppDBText") + l.campo, p, l.campo, xe + le, y, ve, 11,
            std::string(l.campo) == "EMPRESA" ? fsBold : 0)
        ->Height = h11;
    y += h11;
  }
  Traduz(m.Rotulo(cab, "ppLabelEmpCnpj", xe, y, le, "CNPJ / I.E.", 11, fsBold), "RUC:");
  // This field, the bar and the next field share one line: 1.9 for the first, 0.15 for the bar,
  // and the second starts at 2.05. The bar and the second value are hidden together in Spanish.
  ppDBTextEmpCnpj = m.Campo(cab, "ppDBTextEmpCnpj", p, "EMP_CNPJ", xe + le, y, 1.9, 11);
  ppLabelBarraIE = m.Rotulo(cab, "ppLabelBarraIE", xe + le + 1.9, y, 0.15, "/", 11);
  ppDBTextEmpIE = m.Campo(cab, "ppDBTextEmpIE", p, "EMP_IE", xe + le + 2.05, y, 1.9, 11, 0, kInscricao);

  // Title and emission.
  y = 0.95;
  // The 20 pt title needs more than the default line height, hence 0.33 here and on the number
  // beside it.
  auto* titulo = m.Rotulo(cab, "ppLabelTitulo", 0, y, 3.1, "Ordem de Compra Nº", 20);
  titulo->Height = 0.33;
  Traduz(titulo, "Orden de Compra N º");
  m.Campo(cab, "ppDBTextOrdemCompra", p, "ORDEM_COMPRA", 3.15, y, 1.8, 20)->Height = 0.33;
  Traduz(m.Rotulo(cab, "ppLabelEmissao", 5.3, y + 0.08, 0.75, "Emissão:", 10, fsBold), "Emisión:");
  m.Campo(cab, "ppDBTextDataEmissao", p, "DATA_EMISSAO", 6.05, y + 0.08, 1.0, 10, fsBold);

  // Supplier, 9 pt, values bold.
  const double ys = 1.4, hs = 0.17, xf = 0, lf = 0.95, xf2 = 2.65, lf2 = 0.4;
  auto fornecedor = [&](int linha, double x, double largRotulo, double largValor, const char* nome,
                        const char* texto, const char* espanhol, const char* campo,
                        const char* formato = nullptr) {
    auto* r = m.Rotulo(cab, std::string("ppLabel") + nome, x, ys + linha * hs, largRotulo, texto, 9);
    // A null Spanish text means the label is not registered and prints the same in both languages.
    if (espanhol != nullptr) Traduz(r, espanhol);
    auto* t = m.Campo(cab, std::string("ppDBText") + nome, p, campo, x + largRotulo, ys + linha * hs,
                      largValor, 9, fsBold, formato);
    return std::pair{r, t};
  };
  fornecedor(0, xf, lf, 3.2, "Fornecedor", "Fornecedor:", "Proveedor:", "FORNECEDOR");
  fornecedor(1, xf, lf, 3.2, "ForEndereco", "Endereço:", "Dirección:", "FOR_ENDERECO");
  ppDBTextForCgc = fornecedor(2, xf, lf, 1.65, "ForCgc", "CNPJ:", "RUC:", "FOR_CGC").second;
  auto ie = fornecedor(2, xf2, lf2, 1.25, "ForIE", "I.E.:", nullptr, "FOR_INSCRICAO_ESTADUAL", kInscricao);
  ppLabelForIE = ie.first;
  ppDBTextForIE = ie.second;
  fornecedor(3, xf, lf, 1.65, "ForCidade", "Cidade:", "Ciudad:", "FOR_CIDADE");
  auto cep = fornecedor(3, xf2, lf2, 1.25, "ForCep", "Cep:", nullptr, "FOR_CEP");
  ppLabelForCep = cep.first;
  ppDBTextForCep = cep.second;
  fornecedor(4, xf, lf, 3.2, "Vendedor", "Vendedor(a):", "Contacto:", "NOME_VENDEDOR");
  fornecedor(5, xf, lf, 1.65, "ForFone", "Fone:", "Teléfono:", "FOR_FONE");
  fornecedor(5, xf2, lf2, 1.25, "ForFax", "Fax:", nullptr, "FOR_FAX");
  fornecedor(6, xf, lf, 3.2, "ForEmail", "E-Mail:", "Correo:", "E_MAIL_FORNECEDOR");

  // Right column: delivery time, currency, payment condition and the instalments.
  const double xd = 4.4, ld = 1.45, vd = 7.77 - xd - ld;
  // The value column takes what is left of the page: 7.77 less 4.4 less 1.45 is 1.92.
  Traduz(m.Rotulo(cab, "ppLabelPrazo", xd, ys, ld, "Prazo de Entrega:", 9), "Plazo de Entrega:");
  m.Campo(cab, "ppDBTextPrevisao", p, "PREVISAO", xd + ld, ys, vd, 9, fsBold);
  Traduz(m.Rotulo(cab, "ppLabelMoeda", xd, ys + hs, ld, "Moeda:", 9), "Moneda:");
  m.Campo(cab, "ppDBTextMoeda", p, "DESCRICAO_MOEDA", xd + ld, ys + hs, vd, 9, fsBold);
  Traduz(m.Rotulo(cab, "ppLabelCondicao", xd, ys + 2 * hs, 3.3, "Condições de Pagamento:", 9),
         "Forma de Pago:");
  // The condition may run over several lines, so the parts under it are tied to this memo and move
  // down with it.
  auto* condicao = m.Memo(cab, "ppDBMemoCondicao", p, "CONDICAO_PAGAMENTO", xd, ys + 3 * hs, 3.37, 9, fsBold);
  ppShape3 = m.Item<TppShape>(cab, "ppShape3", xd, ys + 4 * hs + 0.02, 3.37, 0.01);
  ppShape3->ShiftRelativeTo = condicao;
  // The shape is a hook more than a drawing: its OnPrint opens the instalments of the current
  // order. It has to come before the sub-report, which would otherwise print the instalments of
  // the previous order or none.
  ppShape3->OnPrint = [this](TObject* s) { ppShape3Print(s); };
  ppSubReportParcelas = m.Sub(cab, "ppSubReportParcelas", pagamentoCompra, xd, ys + 4 * hs + 0.05, 3.37);
  ppSubReportParcelas->ShiftRelativeTo = condicao;
  {
    TppChildReport* r = ppSubReportParcelas->Report;
    auto* titulos = m.Faixa<TppTitleBand>(r, "ppTitleBandParcelas", kLinha);
    // Both captions, and the field under the first, are set again by ConfiguraColunasParcelas.
    // They are not registered for translation, so what it sets is still there when the report
    // prints.
    ppLabelParcela1 = m.Rotulo(titulos, "ppLabelParcela1", 0, 0, 1.6, "Data Vencimento", 8, fsBold);
    ppLabelParcela2 = m.Rotulo(titulos, "ppLabelParcela2", 1.7, 0, 1.5, "Valor Parcela", 8, fsBold);
    ppLabelParcela2->TextAlignment = taRightJustify;
    auto* d = m.Faixa<TppDetailBand>(r, "ppDetailBandParcelas", kLinha);
    ppDBTextParcela1 = m.Campo(d, "ppDBTextParcela1", pagamentoCompra, "DATA_VENCIMENTO", 0, 0, 1.6, 8);
    ppDBTextParcela2 =
        m.Campo(d, "ppDBTextParcela2", pagamentoCompra, "VALOR_PARCELA", 1.7, 0, 1.5, 8, 0, kValor);
    ppDBTextParcela2->TextAlignment = taRightJustify;
  }

  // Below the supplier and the instalments: the purchase process and the delivery.
  ppRegionEntrega = m.Item<TppRegion>(cab, "ppRegionEntrega", 0, 2.65, 7.77, 1.2);
  // The number of instalments varies, so the whole lower part of the header hangs from the
  // sub-report's end. Each part put in this region moves with it.
  ppRegionEntrega->ShiftRelativeTo = ppSubReportParcelas;
  struct Entrega {
    const char *nome, *texto, *campo;
    int coluna, linha;
  };
  // The last two numbers are column and line: the left column holds five entries and the right one
  // four.
  const Entrega entrega[] = {{"Processo", "Processo de Compra:", "PROCESSO", 0, 0},
                             {"LocalEntrega", "Local Entrega:", "DESCRICAO_LOCAL", 1, 0},
                             {"CepEntrega", "Cep Entrega:", "CEP_ENTREGA", 0, 1},
                             {"EnderecoEntrega", "Endereço Entrega:", "ENDERECO_ENTREGA", 1, 1},
                             {"UfEntrega", "Estado Entrega:", "UF_ENTREGA", 0, 2},
                             {"BairroEntrega", "Bairro Entrega:", "BAIRRO_ENTREGA", 1, 2},
                             {"CidadeEntrega", "Município Entrega:", "CIDADE_ENTREGA", 0, 3},
                             {"Transportadora", "Transportadora:", "RAZAO_SOCIAL_TRANSPORTADORAB", 1, 3},
                             {"TipoFrete", "Frete:", "TIPO_FRETE", 0, 4}};
  const double he = 0.18;
  for (const Entrega& e : entrega) {
    const double x = e.coluna == 0 ? 0 : 3.0, rotulo = e.coluna == 0 ? 1.6 : 1.4, yy = 2.7 + e.linha * he;
    auto* r = m.Rotulo(cab, std::string("ppLabel") + e.nome, x, yy, rotulo, e.texto, 10);
    if (std::string(e.nome) == "TipoFrete") Traduz(r, "Flete:");
    // Without the region the label would stay at its design height and be printed over when there
    // are many instalments.
    r->SetRegion(ppRegionEntrega);
    m.Campo(cab, std::string("ppDBText") + e.nome, p, e.campo, x + rotulo, yy, e.coluna == 0 ? 1.35 : 3.37,
            10, fsBold)
        ->SetRegion(ppRegionEntrega);
  }
  // Place, width and alignment of a column are given once and used twice, for its title in the
  // header and for its value in the item line, so the two cannot drift apart.
  struct Coluna {
    const char *nome, *texto;
    double left, width;
    TAlignment alinhamento;
  };
  // Each title's box holds its whole text in the titles' font.
  const Coluna colunas[] = {{"Seq", "SEQ.", 0, 0.35, taLeftJustify},
                            {"Qtde", "QTDE", 0.4, 0.6, taRightJustify},
                            {"Und", "UND", 1.05, 0.4, taLeftJustify},
                            {"CodInterno", "COD. INTERNO", 1.5, 0.95, taLeftJustify},
                            {"Marca", "MARCA", 2.5, 0.75, taLeftJustify},
                            {"Produto", "PRODUTO", 3.3, 1.6, taLeftJustify},
                            {"ValorUnitario", "VALOR UNITÁRIO", 4.95, 1.12, taRightJustify},
                            {"Ipi", "IPI", 6.1, 0.4, taRightJustify},
                            {"St", "ST", 6.55, 0.5, taRightJustify},
                            {"Total", "TOTAL", 7.07, 0.7, taRightJustify}};
  // The titles are in the delivery region too. At 3.65 plus one line they end at 3.82, inside the
  // region's end at 3.85.
  for (const Coluna& c : colunas) {
    auto* l = m.Rotulo(cab, std::string("ppLabelColuna") + c.nome, c.left, 3.65, c.width, c.texto, 9,
                       fsBold | fsItalic);
    l->TextAlignment = c.alinhamento;
    l->SetRegion(ppRegionEntrega);
  }

  // One item.
  ppDetailBand1 = m.Faixa<TppDetailBand>(ppReport1, "ppDetailBand1", 0.2);
  // Opens the requisitions of the item about to print, which the sub-report in this band then
  // lists.
  ppDetailBand1->BeforePrint = [this](TObject* s) { ppDetailBand1BeforePrint(s); };
  TppBand* det = ppDetailBand1;
  auto* seq = m.Item<TppDBCalc>(det, "ppDBCalcSequencia", 0, 0, 0.35);
  // Counting instead of showing a field gives the sequence number: 1, 2, 3 within an order,
  // starting again at 1 with the next because of ResetGroup.
  seq->DBCalcType = dcCount;
  seq->ResetGroup = ppGroup1;
  seq->DataPipeline = p;
  // These two arrays go by position with colunas, so a column added there needs an entry in each.
  // Entry 0 is null because the counter above fills that column.
  const char* campos[] = {nullptr,    "QUANTIDADE",     "UNIDADE_MEDIDA", "CODIGO_MATERIAL", "MARCA",
                          "MATERIAL", "VALOR_UNITARIO", "PERCENTUAL_IPI", "VALOR_ICMS_ST",   "VALOR"};
  const char* formatos[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "#,0.0000;-#,0.0000",
                            kValor,  kValor,  kValor};
  TppDBMemo* material = nullptr;
  for (int i = 1; i < 10; ++i) {
    const Coluna& c = colunas[i];
    // The description is the one column that may wrap, so it becomes a memo and is kept for the
    // sub-report to follow.
    if (std::string(campos[i]) == "MATERIAL") {
      material = m.Memo(det, "ppDBMemoMaterial", p, "MATERIAL", c.left, 0.02, c.width, 8);
      continue;
    }
    auto* t = m.Campo(det, std::string("ppDBText") + c.nome, p, campos[i], c.left, 0.02, c.width, 8, 0,
                      formatos[i]);
    t->TextAlignment = c.alinhamento;
  }
  ppSubReportSolicitacao = m.Sub(det, "ppSubReportSolicitacao", DBPipeline2, 0.4, 0.2, 7.37);
  // The requisitions start below the description however many lines it takes.
  ppSubReportSolicitacao->ShiftRelativeTo = material;
  {
    TppChildReport* r = ppSubReportSolicitacao->Report;
    ppDetailBand2 = m.Faixa<TppDetailBand>(r, "ppDetailBand2", 0.34);
    // Chooses the caption of ppLabelEmpenho before each requisition is printed.
    ppDetailBand2->BeforePrint = [this](TObject* s) { ppDetailBand2BeforePrint(s); };
    TppBand* b = ppDetailBand2;
    // The short values keep narrow boxes, so the cost object and the account, the long ones,
    // get the rest of the line.
    Traduz(m.Rotulo(b, "ppLabelSolicitacao", 0, 0, 0.55, "Solicitação:", 7), "Solicitud:");
    m.Campo(b, "ppDBTextSolicitacao", DBPipeline2, "SOLICITACAO", 0.55, 0, 0.6, 7);
    Traduz(m.Rotulo(b, "ppLabelQuantidadeSolicitacao", 1.2, 0, 0.58, "Quantidade:", 7), "Cantidad:");
    m.Campo(b, "ppDBTextQuantidadeSolicitacao", DBPipeline2, "QUANTIDADE", 1.78, 0, 0.52, 7, 0, kValor);
    m.Rotulo(b, "ppLabelObjetoCusto", 2.35, 0, 0.53, "Obj. Custo:", 7);
    m.Campo(b, "ppDBTextObjetoCusto", DBPipeline2, "OBJETO", 2.88, 0, 1.67, 7);
    ppLabelEmpenho = m.Rotulo(b, "ppLabelEmpenho", 4.6, 0, 0.72, "Empenho:", 7);
    m.Campo(b, "ppDBTextEmpenho", DBPipeline2, "EMPENHO", 5.32, 0, 2.05, 7);
    m.Rotulo(b, "ppLabelSolicitante", 0, 0.17, 0.55, "Solicitante:", 7);
    m.Campo(b, "ppDBTextSolicitante", DBPipeline2, "NOME_SOLICITANTE", 0.55, 0.17, 3.15, 7);
    // The requisition's observation, after it.
    ppGroupFooterBand2 = new TppBand(this, bkDetail);
    // This is a second detail band, made with bkDetail whatever its name says, so it comes after
    // each requisition and not once at the end of them.
    ppGroupFooterBand2->SetName("ppGroupFooterBand2");
    ppGroupFooterBand2->Height = 0.15;
    ppGroupFooterBand2->PrintHeight = phDynamic;
    ppGroupFooterBand2->SetReport(r);
    // Hides the band for a requisition with no observation, so no lone label is printed.
    ppGroupFooterBand2->BeforePrint = [this](TObject* s) { ppGroupFooterBand2BeforePrint(s); };
    Traduz(m.Rotulo(ppGroupFooterBand2, "ppLabelObservacaoSolicitacao", 0, 0, 0.7, "Observação:", 7),
           "Observación:");
    m.Memo(ppGroupFooterBand2, "ppDBMemoObservacaoSolicitacao", DBPipeline2, "OBSERVACAO", 0.7, 0, 6.67, 7);
  }

  // The order's footer: quantity total, totals and the closing block.
  ppGroupFooterBand1 = ppGroup1->FooterBand;
  ppGroupFooterBand1->SetName("ppGroupFooterBand1");
  ppGroupFooterBand1->Height = 1.6;
  ppGroupFooterBand1->PrintHeight = phDynamic;
  ppGroupFooterBand1->BeforePrint = [this](TObject* s) { ppGroupFooterBand1BeforePrint(s); };
  TppBand* rod = ppGroupFooterBand1;
  // The region groups the quantity total with its unit, so one switch hides both when the items
  // are in different units and a sum would mean nothing.
  ppRegionQuantidade = m.Item<TppRegion>(rod, "ppRegionQuantidade", 0, 0.05, 2.2, 0.2);
  auto* soma = m.Item<TppDBCalc>(rod, "ppDBCalcQuantidade", 0, 0.07, 1.05);
  soma->DataPipeline = p;
  soma->DataField = "QUANTIDADE";
  // The sum starts again with each order. Without this, a print of several orders would carry the
  // quantity on from one to the next.
  soma->ResetGroup = ppGroup1;
  soma->DisplayFormat = kValor;
  soma->TextAlignment = taRightJustify;
  soma->SetRegion(ppRegionQuantidade);
  m.Campo(rod, "ppDBTextUnidadeTotal", p, "UNIDADE_MEDIDA", 1.1, 0.07, 0.6, 8)->SetRegion(ppRegionQuantidade);
  struct Total {
    const char *nome, *texto, *campo, *espanhol;
  };
  const Total totais[] = {{"SubTotal", "Sub Total:", "TOTAL_ITEM", nullptr},
                          {"FreteTotal", "Frete:", "FRETE", "Flete:"},
                          {"IpiTotal", "IPI:", "TOTAL_IPI", nullptr},
                          {"StTotal", "ST:", "TOTAL_ST", nullptr},
                          {"Descontos", "Descontos:", "VALOR_DESCONTO", "Descuentos:"},
                          {"Acrescimos", "Acréscimos:", "VALOR_ACRESCIMO", "Acumulaciones:"},
                          {"TotalOrdem", "Total:", "VALOR_TOTAL_ORDEM", nullptr}};
  y = 0.05;
  // Seven lines of 0.19 from 0.05 put the last at 1.19, which leaves room before the closing
  // blocks at 1.45.
  for (const Total& t : totais) {
    const bool negrito = std::string(t.nome) == "SubTotal" || std::string(t.nome) == "TotalOrdem";
    auto* r = m.Rotulo(rod, std::string("ppLabel") + t.nome, 5.0, y, 1.25, t.texto, 10, negrito ? fsBold : 0);
    r->TextAlignment = taRightJustify;
    if (t.espanhol != nullptr) Traduz(r, t.espanhol);
    // Kept in a member because its caption names the currency, which is known only when the order
    // is open. It has no Spanish text for the same place.
    if (std::string(t.nome) == "TotalOrdem") ppLabelTotal = r;
    m.Campo(rod, std::string("ppDBText") + t.nome, p, t.campo, 6.3, y, 1.47, 10, negrito ? fsBold : 0, kValor)
        ->TextAlignment = taRightJustify;
    y += 0.19;
  }

  // The closing blocks, one under the other; each observation part is a region.
  auto observacao = [&](TppBand* b, const std::string& sufixo, double top) {
    // Builds the observation once for each closing block. The suffix keeps the names apart, and
    // the region lets the footer switch label and text off together.
    auto* r = m.Item<TppRegion>(b, "ppRegionObs" + sufixo, 0, top, 7.77, 0.2);
    auto* l = m.Rotulo(b, "ppLabelObs" + sufixo, 0, top + 0.02, 0.9, "Observação:", 8, fsBold);
    Traduz(l, "Observación:");
    l->SetRegion(r);
    m.Memo(b, "ppDBMemoObs" + sufixo, DBPipelineObs, "OBSERVACAO", 0.9, top + 0.02, 6.87, 8)->SetRegion(r);
    return r;
  };
  auto condicoes = [&](const std::string& sufixo, TppDBPipeline* canal, double top,
                       const std::string& resumoNome, TppSummaryBand*& resumo, TppRegion*& obs) {
    // Builds a whole conditions block: a title, one line per condition, and a summary with the
    // observation and the places to sign. The summary band and the observation region go back
    // through the two reference parameters, because the events need them later.
    TppSubReport* s = m.Sub(rod, "ppSubReportCondicao" + sufixo, canal, 0, top, 7.77);
    TppChildReport* r = s->Report;
    auto* t = m.Faixa<TppTitleBand>(r, "ppTitleBandCondicao" + sufixo, 0.25);
    Traduz(m.Rotulo(t, "ppLabelCondicoes" + sufixo, 0.1, 0.05, 7.6,
                    "LER COM ATENÇÃO AS CONDIÇÕES GERAIS DE FORNECIMENTO", 8, fsBold),
           "LEA CON ATENCION TODOS LOS TÉRMINOS Y CONDICIONES DE LA OFERTA");
    if (sufixo == "FE") ppLineCondicao = m.Item<TppLine>(t, "ppLineCondicao", 0, 0.05, 0.01, 0.2);
    auto* d = m.Faixa<TppDetailBand>(r, "ppDetailBandCondicao" + sufixo, kLinha);
    m.Memo(d, "ppDBMemoCondicao" + sufixo, canal, "DESCRICAO", 0.1, 0, 7.67, 8);
    // As a summary band this part comes once, after the last condition.
    resumo = m.Faixa<TppSummaryBand>(r, resumoNome, 0.75);
    obs = observacao(resumo, sufixo, 0.05);
    auto assinatura = [&](const std::string& nome, double x, double yy, const std::string& texto,
                          const char* espanhol) {
      auto* l = m.Rotulo(resumo, nome + sufixo, x, yy, 1.6, texto, 8);
      // The signature parts hang from the observation, so a long one pushes them down instead of
      // running through them.
      l->ShiftRelativeTo = obs;
      l->TextAlignment = taCenter;
      if (espanhol != nullptr) Traduz(l, espanhol);
    };
    assinatura("ppLabelLinhaData", 0.1, 0.35, "       /       /           ", nullptr);
    assinatura("ppLabelData", 0.1, 0.52, "Data", "Fecha");
    assinatura("ppLabelGerente", 2.5, 0.52, "Gerente", nullptr);
    assinatura("ppLabelAprovacao", 4.6, 0.52, "Aprovação", "Aprobación");
    return s;
  };
  // The three blocks are laid out 0.02 apart and chained by ShiftRelativeTo. Each starts where the
  // one before it really ends, so the chain has to keep this order.
  ppSubReportCondicaoFE = condicoes("FE", Condicao_FE, 1.45, "ppSummaryBand2", ppSummaryBand2, ppRegionObsFE);
  ppSubReportCondicaoF = condicoes("F", Condicao_F, 1.47, "ppSummaryBand3", ppSummaryBand3, ppRegionObsF);
  ppSubReportCondicaoF->ShiftRelativeTo = ppSubReportCondicaoFE;
  ppSummaryBand3->BeforePrint = [this](TObject* s) { ppSummaryBand3BeforePrint(s); };

  // No pipeline of its own: the block has just a summary band, whose fields read the report's main
  // pipeline or the observation's.
  ppSubReportAssinatura = m.Sub(rod, "ppSubReportAssinatura", nullptr, 0, 1.49, 7.77);
  ppSubReportAssinatura->ShiftRelativeTo = ppSubReportCondicaoF;
  ppSummaryBand4 = m.Faixa<TppSummaryBand>(ppSubReportAssinatura->Report, "ppSummaryBand4", 0.5);
  ppSummaryBand4->BeforePrint = [this](TObject* s) { ppSummaryBand3BeforePrint(s); };
  ppRegionObsAssinatura = observacao(ppSummaryBand4, "Assinatura", 0.05);
  auto* aprovado =
      m.Rotulo(ppSummaryBand4, "ppLabelAprovadoPor", 0, 0.3, 1.9, "Aprovado eletronicamente por:", 8, fsBold);
  aprovado->ShiftRelativeTo = ppRegionObsAssinatura;
  Traduz(aprovado, "Aprobado electrónicamente por:");
  auto* aprovadores =
      m.Memo(ppSummaryBand4, "ppDBMemoAprovadoPor", p, "USUARIO_APROVACAO", 1.9, 0.3, 5.87, 8, fsBold);
  aprovadores->ShiftRelativeTo = ppRegionObsAssinatura;
  auto* comprador = m.Rotulo(ppSummaryBand4, "ppLabelComprador", 0, 0.5, 1.9, "Comprador(a):", 8, fsBold);
  // The list of approvers can wrap, so the buyer's line follows that memo and not the observation.
  comprador->ShiftRelativeTo = aprovadores;
  m.Campo(ppSummaryBand4, "ppDBTextComprador", p, "FANTASIA", 1.9, 0.5, 5.87, 8, fsBold)->ShiftRelativeTo =
      aprovadores;
}

// The order numbers have to be in CLAUSULA_IN under Chave before this call. With 101 and 102
// stored there, Numero 0 brings both orders and 102 just the second. Opening also puts the masks
// on the fields, through AfterOpen.
void TRelatorioOrdemCompraDireta::AbreRelatorio(int Chave, int Numero, int Ano) {
  // Closed first, so that opening runs the query again with the new values instead of keeping the
  // old rows.
  Q_Relatorio->Close();
  Q_Relatorio->ParamByName("CHAVE")->SetAsInteger(Chave);
  Q_Relatorio->ParamByName("NUMERO")->SetAsInteger(Numero);
  Q_Relatorio->ParamByName("ANO")->SetAsInteger(Ano);
  Q_Relatorio->Open();
}

int TRelatorioOrdemCompraDireta::RegistrosRelatorio() {
  // Rows are items, so one order with three approved items counts as 3. A query not yet opened
  // counts as 0 instead of raising an error.
  return Q_Relatorio->Active() ? Q_Relatorio->RecordCount() : 0;
}

// Fits the instalment columns to the company's settings. It reads the current row of Q_Relatorio,
// so it belongs after AbreRelatorio and before printing.
void TRelatorioOrdemCompraDireta::ConfiguraColunasParcelas() {
  auto valor = [this](const char* campo) {
    // A closed query, a missing column and a null all give an empty text, which matches neither
    // test below and so leads to the column of days.
    TField* f = Q_Relatorio->Active() ? Q_Relatorio->FindField(campo) : nullptr;
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
  };
  if (valor("IMPRIME_PRAZO_PGTO_OC") == "D") {
    ppLabelParcela1->Caption = "Data Vencimento";
    ppDBTextParcela1->DataField = "DATA_VENCIMENTO";
  } else {
    ppLabelParcela1->Caption = "Dias Vencimento";
    ppDBTextParcela1->DataField = "DIAS";
  }
  ppLabelParcela2->Caption = "Valor Parcela";
  // Checked last because it overrides the choice above. With format 1 the payment query puts the
  // term, such as "30 DIAS", in DATA_VENCIMENTO, so that field is shown whether or not the setting
  // was D.
  if (valor("FORMATO_CONDICAO_PAGAMENTO") == "1") {
    ppLabelParcela1->Caption = "Forma Pagamento";
    ppDBTextParcela1->DataField = "DATA_VENCIMENTO";
    ppLabelParcela2->Caption = "Valor";
  }
}

// Writes the open report to the given path without asking the user anything. The band events run
// here as on paper, so the orders in it are marked as sent. The settings stay on the report after
// the call.
void TRelatorioOrdemCompraDireta::ImprimePdf(const std::string& Caminho) {
  ppReport1->AllowPrintToFile = true;
  ppReport1->ShowPrintDialog = false;
  ppReport1->DeviceType = "PDF";
  ppReport1->TextFileName = Caminho;
  ppReport1->Print();
}

void TRelatorioOrdemCompraDireta::AtualizarOrdemCompra(int Ano, int Numero) {
  auto* bloco = new TFDQuery(nullptr);
  // The query has no owner, so this pointer frees it, also when ExecSQL throws.
  std::unique_ptr<TFDQuery> dono(bloco);
  // It runs on the report's own connection, and so in the same session as the rows being printed.
  bloco->SetConnection(Q_Relatorio->Connection());
  Texto(bloco, kSqlAtualiza);
  bloco->ParamByName("ano_ordem_compra")->SetAsInteger(Ano);
  bloco->ParamByName("numero_ordem_compra")->SetAsInteger(Numero);
  bloco->ExecSQL();
  // The order is already updated in the database at this point. What follows only brings the list
  // on screen up to date, so with no list, or a closed or empty one, there is nothing more to do.
  if (lista_ == nullptr || lista_->MainTable == nullptr || !lista_->MainTable->Active() ||
      lista_->MainTable->IsEmpty())
    return;
  TDataSet* l = lista_->MainTable;
  // A row with another status is left alone, so printing again does not move a later status back.
  if (l->FieldByName("SITUACAO_COMPRA")->AsString() == "Aprovado") {
    l->Edit();
    l->FieldByName("SITUACAO_COMPRA")->SetAsString("Aguardando Recebimento");
    l->Post();
  }
}

void TRelatorioOrdemCompraDireta::ppReport1BeforePrint(TObject*) {
  // Texts in the interface language, and what Spanish leaves out.
  for (auto& [rotulo, portugues] : traduzidos_)
    rotulo->Caption = siLang_Relatorio->GetTextOrDefault(rotulo->Name(), portugues);
  // 2 is the place of Spanish in the pairs that Traduz registers.
  const bool espanhol = siLang_Relatorio->ActiveLanguage() == 2;
  // State registration and postal code are left out in Spanish. Visible is set both ways, so a
  // later print in Portuguese brings them back.
  for (TppComponent* c : std::initializer_list<TppComponent*>{ppLabelForIE, ppDBTextForIE, ppLabelForCep,
                                                              ppDBTextForCep, ppLabelBarraIE, ppDBTextEmpIE})
    c->Visible = !espanhol;

  if (!logoCarregado_ && ppImage1->Visible) {
    // Set before the attempt, so a logo that fails to load is not tried again on later prints of
    // this object.
    logoCarregado_ = true;
    try {
      // A null result leaves the frame empty just as an exception does: the order prints without
      // its logo.
      if (std::unique_ptr<TPicture> logo = LogotipoEmpresaXE()) ppImage1->Picture = *logo;
    } catch (const Exception&) {
      // no logo: the frame stays empty
    }
  }

  std::string moeda;
  // Without rows there is no currency to read and the plain "Total:" remains.
  if (Q_Relatorio->Active() && !Q_Relatorio->IsEmpty())
    moeda = Q_Relatorio->FieldByName("DESCRICAO_MOEDA")->AsString();
  // The match is exact and in capitals, so a currency described in another way also gets the plain
  // caption.
  ppLabelTotal->Caption = moeda == "DOLAR" ? "Total USD:" : moeda == "GUARANI" ? "Total GS:" : "Total:";

  // The requisitions under the items are switched off as a whole for companies whose configured
  // country code is 5860.
  ppSubReportSolicitacao->Visible = ValorConfiguracaoXE("codigo_pais_empresa").AsString() != "5860";
}

// The query hands out these four numbers without dots, bars and hyphens, and here they get their
// punctuation for display. It runs at each opening, so fields created anew with the query get
// their handlers again.
void TRelatorioOrdemCompraDireta::Q_RelatorioAfterOpen(TDataSet* DataSet) {
  const Variant v = ValorConfiguracaoXE("mascara_cnpj");
  // A null setting becomes an empty mask, under which the tax numbers print as bare digits.
  const std::string mascara = v.IsNull() ? std::string() : v.AsString();
  Mascara(DataSet, "FOR_CGC", mascara);
  Mascara(DataSet, "EMP_CNPJ", mascara);
  // The state registrations print under their layout format.
  Mascara(DataSet, "FOR_INSCRICAO_ESTADUAL", kInscricao);
  Mascara(DataSet, "EMP_IE", kInscricao);
}

void TRelatorioOrdemCompraDireta::ppShape3Print(TObject*) {
  // Reopened for each order printed. The values come from the row the report is standing on, so
  // Q_Relatorio has to be open and on the right order.
  Q_PagamentoCompra->Close();
  // The format goes in as a parameter because the query itself decides between a date and a term.
  Q_PagamentoCompra->ParamByName("formato_condicao_pagamento")
      ->SetAsInteger(Q_Relatorio->FieldByName("FORMATO_CONDICAO_PAGAMENTO")->AsInteger());
  Q_PagamentoCompra->ParamByName("ano_ordem_compra")
      ->SetAsInteger(Q_Relatorio->FieldByName("ANO_ORDEM_COMPRA")->AsInteger());
  Q_PagamentoCompra->ParamByName("numero_ordem_compra")
      ->SetAsInteger(Q_Relatorio->FieldByName("NUMERO_ORDEM_COMPRA")->AsInteger());
  Q_PagamentoCompra->Open();
}

void TRelatorioOrdemCompraDireta::ppGroupHeaderBand1AfterPrint(TObject*) {
  // Year and number come from the row in print, so a run over several orders marks each as its
  // header is done.
  AtualizarOrdemCompra(Q_Relatorio->FieldByName("ANO_ORDEM_COMPRA")->AsInteger(),
                       Q_Relatorio->FieldByName("NUMERO_ORDEM_COMPRA")->AsInteger());
}

void TRelatorioOrdemCompraDireta::ppDetailBand1BeforePrint(TObject*) {
  // One query per item printed: without the reopening, each item would list the requisitions of
  // the first.
  Q_Solicitacao->Close();
  Q_Solicitacao->ParamByName("ano_ordem_compra")
      ->SetAsInteger(Q_Relatorio->FieldByName("ANO_ORDEM_COMPRA")->AsInteger());
  Q_Solicitacao->ParamByName("numero_ordem_compra")
      ->SetAsInteger(Q_Relatorio->FieldByName("NUMERO_ORDEM_COMPRA")->AsInteger());
  // Passed as a float, so a material code beyond the range of an int keeps its digits.
  Q_Solicitacao->ParamByName("material")->SetAsFloat(Q_Relatorio->FieldByName("CODIGO_MATERIAL")->AsFloat());
  Q_Solicitacao->Open();
}

void TRelatorioOrdemCompraDireta::ppDetailBand2BeforePrint(TObject*) {
  // With the unified chart of accounts the requisition query can put the accounting account in its
  // EMPENHO column, so the label changes with the same setting.
  ppLabelEmpenho->Caption =
      ValorConfiguracaoXE("plano_contas_unificado").AsString() == "1" ? "Conta Contábil:" : "Empenho:";
}

void TRelatorioOrdemCompraDireta::ppGroupFooterBand2BeforePrint(TObject*) {
  // Set on each requisition in both directions, so one without an observation does not hide the
  // text of the next.
  ppGroupFooterBand2->Visible = !Q_Solicitacao->FieldByName("OBSERVACAO")->IsNull();
}

void TRelatorioOrdemCompraDireta::ppGroupFooterBand1BeforePrint(TObject*) {
  // Both are closed before the test on rows, so with no order to print they stay closed and the
  // Active tests below give false.
  Q_CondicaoFE->Close();
  Q_CondicaoF->Close();
  const bool linhas = Q_Relatorio->Active() && !Q_Relatorio->IsEmpty();
  auto inteiro = [this](const char* campo) { return Q_Relatorio->FieldByName(campo)->AsInteger(); };
  if (linhas) {
    Q_CondicaoFE->ParamByName("ano")->SetAsInteger(inteiro("ANO_ORDEM_COMPRA"));
    Q_CondicaoFE->ParamByName("numero")->SetAsInteger(inteiro("NUMERO_ORDEM_COMPRA"));
    Q_CondicaoFE->ParamByName("empresa")->SetAsInteger(inteiro("CODIGO_EMPRESA"));
    Q_CondicaoFE->Open();
    // This query has the company as its only parameter, as its answer does not depend on the
    // order.
    Q_CondicaoF->ParamByName("empresa")->SetAsInteger(inteiro("CODIGO_EMPRESA"));
    Q_CondicaoF->Open();
  }
  // Opened even without an order, with 0 for year and number, because IsEmpty is asked of it
  // further down.
  QR_Obs->Close();
  QR_Obs->ParamByName("ano")->SetAsInteger(linhas ? inteiro("ANO_ORDEM_COMPRA") : 0);
  QR_Obs->ParamByName("numero")->SetAsInteger(linhas ? inteiro("NUMERO_ORDEM_COMPRA") : 0);
  QR_Obs->Open();

  // TOTAL_QUANTIDADE is null when the order mixes units, and a null reads as an empty text: the
  // total then disappears with its unit.
  ppRegionQuantidade->Visible = linhas && !Q_Relatorio->FieldByName("TOTAL_QUANTIDADE")->AsString().empty();

  // Conditions called for by the items come before those of the company. If Q_CondicaoFE has rows,
  // only its block is on. If it has none, the F block is on, and the electronic approval block
  // joins it when Q_CondicaoF is empty as well.
  const bool especiais = Q_CondicaoFE->Active() && !Q_CondicaoFE->IsEmpty();
  const bool daEmpresa = Q_CondicaoF->Active() && !Q_CondicaoF->IsEmpty();
  ppSubReportCondicaoFE->Visible = especiais;
  ppSubReportCondicaoF->Visible = !especiais;
  ppSubReportAssinatura->Visible = !especiais && !daEmpresa;
  // The observation part prints with its block, when the order has an observation.
  const bool observacao = !QR_Obs->IsEmpty();
  // Each region also asks for its block, so this has to come after the three blocks have been
  // decided.
  ppRegionObsFE->Visible = ppSubReportCondicaoFE->Visible && observacao;
  ppRegionObsF->Visible = ppSubReportCondicaoF->Visible && observacao;
  ppRegionObsAssinatura->Visible = ppSubReportAssinatura->Visible && observacao;
}

void TRelatorioOrdemCompraDireta::ppSummaryBand3BeforePrint(TObject*) {
  ppLineCondicao->Height = ppSubReportCondicaoF->Height;
  ppLineCondicao->Top = 0.1667;
}
