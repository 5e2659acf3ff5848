/*
 * Builds and runs two reports about a product: the technical sheet, in four layouts, and the
 * fiscal sheet. The constructor creates queries, pipelines and reports in code and then ties
 * events to the report bands by name. B_VisualizaClick runs one report per ticked layout and
 * gerarPDF writes a single one to a file; both leave the product in vSequencialProduto and the
 * layout letter in tipoRelatorio before the report starts. While the technical sheet prints, its
 * group header calls AbreConsultasFichaTecnica, which reopens the detail queries for the current
 * product and shows or hides parts by layout. The detail bands' events then size memos and frames
 * from those queries, so the header has to come first.
 */
#include "export_orders/ficha/U_RFichaTecnica.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <tuple>

#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_Preview.h"
#include "platform/core/utf8.h"
#include "platform/os/tempfolder.h"

TF_RFichaTecnica* F_RFichaTecnica = nullptr;

namespace {

// Height of one text line in inches, a sixth of an inch. The layout code below repeats 0.1667 as a
// literal for its rows, so changing this constant alone alters the memos but not the row spacing.
constexpr double kAlturaLinha = 0.1667;
// Characters taken to fit on one printed line when a memo's height is estimated: a paragraph of
// 320 counts as 3 lines.
constexpr int kCaracteresLinha = 150;

// Shared column list without a WHERE, so that the main query and the single product query cannot
// drift apart. The scalar subqueries keep a product that has no EAN, revision or approver, and
// ROWNUM = 1 holds those that could find several rows to one. Without revisions the number is
// '000' and the date falls back to the creation date, then to the alteration date. The approver
// appears if the latest blocking record itself has SITUACAO_APROVACAO 'A' and TIPO 'D'; an older
// approved record does not count.
constexpr const char* kColunasProduto =
    "SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.SIF, P.REGISTRO_ROTULO, P.DESCRICAO,\n"
    "       P.DESCRICAO_MINISTERIO,\n"
    "       P.QUANTIDADE_MINIMA_PECAS || ' à ' || P.QUANTIDADE_MAXIMA_PECAS || ' pças' QTDE_PECAS_CAIXA,\n"
    "       P.QUANTIDADE_MINIMA_PECAS, P.QUANTIDADE_MAXIMA_PECAS,\n"
    "       P.PESO_PECA_MINIMO || ' kg à ' || P.PESO_PECA_MAXIMO || ' kg' CLASSIFICACAO_PESO_PECA,\n"
    "       P.LIMITE_PESO_MINIMO, P.LIMITE_PESO_MAXIMO, P.DIAS_VALIDADE, P.ID_FICHA_TECNICA, P.PESO_BRUTO,\n"
    "       P.PESO_BRUTO || ' kg' PESO_MEDIO_CAIXA, 'N/A' CONTRA_MARCA_CLIENTE, 'N/A' "
    "INFORMACOES_ADICIONAIS,\n"
    "       P.TIPO_EMBALAGEM_PRIMARIA, P.CARACTERISTICA_PRODUTO, P.DESCRITIVO_EMBALAGEM_PRIMARIA,\n"
    "       P.OBS_ADIC_EMBALAGEM_PRIMARIA, P.DESCRITIVO_EMB_SECUNDARIA, P.OBS_ADIC_EMB_SECUNDARIA,\n"
    "       P.INF_ADICIONAIS_FICHA, P.TEMPERATURA_CONSERVACAO,\n"
    "       (SELECT E.CODIGO_EAN FROM KORVA_VEN.PRODUTO_EAN E\n"
    "         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
    "           AND E.PADRAO = '13' AND ROWNUM = 1) GTIM_13,\n"
    "       (SELECT E.CODIGO_EAN FROM KORVA_VEN.PRODUTO_EAN E\n"
    "         WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA AND E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
    "           AND E.PADRAO = '14' AND ROWNUM = 1) GTIM_14,\n"
    "       TRUNC(SYSDATE) DATA_EMISSAO,\n"
    "       TO_CHAR(NVL((SELECT MAX(R.NUMERO_REVISAO) FROM KORVA_PCP.REVISAO_FICHA_TECNICA R\n"
    "                     WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0), 'fm000') NUMERO_REVISAO,\n"
    "       NVL((SELECT MAX(R.DATA_REVISAO) FROM KORVA_PCP.REVISAO_FICHA_TECNICA R\n"
    "             WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO),\n"
    "           NVL(P.DATA_CRIACAO, P.DATA_ALTERACAO)) DATA_REVISAO,\n"
    "       (SELECT F.NOME FROM KORVA_RH.FUNCIONARIO F\n"
    "         WHERE UPPER(F.USERNAME) = UPPER(P.USUARIO_CRIACAO) AND ROWNUM = 1) NOME_USUARIO_PD,\n"
    "       (SELECT MAX(H.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
    "         WHERE H.CODIGO_MATERIAL = P.CODIGO_MATERIAL) ID_HISTORICO_BLOQUEIO_MATERIAL,\n"
    "       (SELECT F.NOME FROM KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H, KORVA_RH.FUNCIONARIO F\n"
    "         WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL =\n"
    "               (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM "
    "KORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2\n"
    "                 WHERE H2.CODIGO_MATERIAL = P.CODIGO_MATERIAL)\n"
    "           AND H.SITUACAO_APROVACAO = 'A' AND H.TIPO = 'D'\n"
    "           AND UPPER(F.USERNAME) = UPPER(H.USUARIO_APROVACAO) AND ROWNUM = 1) NOME_USUARIO_APROVA\n"
    "  FROM KORVA_VEN.PRODUTO P\n";

// Lists the packaging materials of a technical sheet. The CONNECT BY starts at the sheet's own
// items and goes down through ID_FICHA_TECNICA_COMPONENTE, so packaging that belongs to a
// component's sheet is found as well. tipo is joined into the text and not bound, so it has to
// stay a literal of this code: "P" or "S".
std::string Embalagem(const char* tipo) {
  return std::string(
             "SELECT M.CODIGO_MATERIAL, M.NOME\n"
             "  FROM KORVA_MAT.MATERIAL M,\n"
             "       (SELECT I.CODIGO_MATERIAL, I.ESPECIE, I.TIPO_EMBALAGEM\n"
             "          FROM KORVA_PCP.FICHA_TECNICA_ITEM I\n"
             "         START WITH I.ID_FICHA_TECNICA = :ID_FICHA_TECNICA\n"
             "       CONNECT BY PRIOR I.ID_FICHA_TECNICA_COMPONENTE = I.ID_FICHA_TECNICA) T\n"
             " WHERE M.CODIGO_MATERIAL = T.CODIGO_MATERIAL\n"
             "   AND T.ESPECIE = 'E'\n"
             "   AND T.TIPO_EMBALAGEM = '") +
         tipo + "'\n ORDER BY M.CODIGO_MATERIAL";
}

// NOME_ARQUIVO is fetched for its extension, from which the detail bands set the picture type. The
// types used here are "PR", "EP" and "ES", for the product, the primary and the secondary
// packaging.
std::string Imagens(const char* tipo) {
  return std::string(
             "SELECT I.ARQUIVO, I.DESCRICAO, I.NOME_ARQUIVO\n"
             "  FROM KORVA_PCP.IMAGENS_FICHA_TECNICA I\n"
             " WHERE I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
             "   AND I.TIPO_IMAGEM = '") +
         tipo + "'\n ORDER BY I.ID_IMAGEM";
}

// "Q" gives the quality standards and "M" the microbiological ones; both have the same columns, so
// one layout serves the two lists.
std::string Padrao(const char* tipo) {
  return std::string(
             "SELECT P.DESCRICAO, P.REFERENCIA\n"
             "  FROM KORVA_PCP.PADRAO_PRODUTO P\n"
             " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
             "   AND P.TIPO_PADRAO = '") +
         tipo + "'\n ORDER BY P.ID_PADRAO_PRODUTO";
}

// The layout letters in the order of the check boxes.
constexpr const char* kLetras[] = {"C", "E", "F", "P", "I"};

// Builds report parts: each placed on a band, in inches.
struct Montador {
  // Owner of the parts created here. The window frees them with itself, and FindComponent reaches
  // them by name, so a name may be used once per window across both reports.
  TComponent* dono;
  // Common base of the parts below. The default height is one text line; parts of another size
  // pass their own.
  template <class T>
  T* Item(TppBand* b, const std::string& nome, double left, double top, double width,
          double height = 0.1667) {
    auto* c = new T(dono);
    c->SetName(nome);
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
    c->SetBand(b);
    return c;
  }
  TppLabel* Rotulo(TppBand* b, const std::string& nome, double left, double top, double width,
                   const std::string& texto, bool negrito = false) {
    auto* l = Item<TppLabel>(b, nome, left, top, width);
    l->Caption = texto;
    if (negrito) l->Font.Style = fsBold;
    return l;
  }
  TppDBText* Texto(TppBand* b, const std::string& nome, TppDBPipeline* p, const std::string& campo,
                   double left, double top, double width) {
    auto* t = Item<TppDBText>(b, nome, left, top, width);
    t->DataPipeline = p;
    t->DataField = campo;
    return t;
  }
  // A label and its field beside it.
  TppDBText* Campo(TppBand* b, const std::string& nome, const std::string& rotulo, TppDBPipeline* p,
                   const std::string& campo, double left, double top, double wRotulo, double wCampo) {
    // The two name prefixes matter: Campo returns the field alone, and MontaRelatorio finds the
    // label again as "ppLabel" plus the same name.
    Rotulo(b, "ppLabel" + nome, left, top, wRotulo, rotulo, true);
    return Texto(b, "ppDBText" + nome, p, campo, left + wRotulo, top, wCampo);
  }
  // A dynamic band takes altura as its starting height and follows its contents when printed; the
  // page footers ask for a static one. The names given to bands are what kEventosRelatorios looks
  // for.
  template <class B>
  B* Faixa(TppCustomReport* r, const std::string& nome, double altura, bool dinamica = true) {
    auto* b = new B(dono);
    b->SetName(nome);
    b->Height = altura;
    b->PrintHeight = dinamica ? phDynamic : phStatic;
    b->SetReport(r);
    return b;
  }
  // The nested report runs over p, with one detail band per row. The height of 0.01 is just a
  // start, since the part grows with what it prints.
  TppSubReport* Sub(TppBand* b, const std::string& nome, TppDBPipeline* p, double left, double top,
                    double width) {
    auto* s = Item<TppSubReport>(b, nome, left, top, width, 0.01);
    s->Report->SetName(nome + "Report");
    s->Report->DataPipeline = p;
    return s;
  }
};

// The picture type of a file name's upper-cased extension.
std::string TipoFigura(const std::string& nomeArquivo) {
  // The extension comes with its dot, and capitals do not matter: "foto.jpg" gives "JPEG". A name
  // without an extension, or with one not listed, gives "MetaFile".
  const std::string ext = UpperCase(ExtractFileExt(nomeArquivo));
  if (ext == ".BMP") return "Bitmap";
  if (ext == ".GIF") return "GIF";
  if (ext == ".ICO") return "Icon";
  if (ext == ".JPEG" || ext == ".JPG") return "JPEG";
  if (ext == ".PNG") return "PNG";
  return "MetaFile";
}

// lstat looks at the entry itself, so a link to a folder does not count as a folder. The owner has
// to be the user running the program.
bool PastaPropria(const std::string& pasta) {
  struct stat st {};
  return ::lstat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_RFichaTecnica;
using namespace leiaute;

// The commercial layout starts ticked, so a report can be asked for as soon as there is a product.
// The doubled ampersand in "P&&D" shows as a single one.
const Controle<W> kControles[] = {
    {em<&W::pnlProduto>, "pnlProduto", "", "", "", "", kTopo},
    {em<&W::lblProduto>, "lblProduto", "pnlProduto", "Produto"},
    {em<&W::edtProduto>, "edtProduto", "pnlProduto"},
    {em<&W::btnProduto>, "btnProduto", "pnlProduto"},
    {em<&W::txtProduto>, "txtProduto", "pnlProduto"},
    {em<&W::pnlTipoRelatorio>, "pnlTipoRelatorio", "", "", "", "", kCliente},
    {em<&W::ckbLayoutComercial>, "ckbLayoutComercial", "pnlTipoRelatorio", "Layout Comercial", "", "",
     kMarcado},
    {em<&W::ckbLayoutExportacao>, "ckbLayoutExportacao", "pnlTipoRelatorio", "Layout Exportação"},
    {em<&W::ckbLayoutFabrica>, "ckbLayoutFabrica", "pnlTipoRelatorio", "Layout Fábrica"},
    {em<&W::ckbLayoutPD>, "ckbLayoutPD", "pnlTipoRelatorio", "Layout P&&D"},
    {em<&W::ckbLayoutFiscal>, "ckbLayoutFiscal", "pnlTipoRelatorio", "Layout Fiscal"},
};

// Takes the chosen product together with those listed in KORVA.CLAUSULA_IN under CHAVE 1, so one
// run can print several sheets. UNION drops duplicates, so a chosen product that is also in the
// list prints once. The order by CODIGO_PRODUTO has to stay: the report's group breaks on that
// column.
const std::string kSqlProdutoPrincipal =
    std::string(kColunasProduto) +
    " WHERE P.SEQUENCIAL_PRODUTO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C\n"
    "                                  WHERE C.CHAVE = 1\n"
    "                                 UNION\n"
    "                                 SELECT :SEQUENCIAL_PRODUTO FROM DUAL)\n"
    " ORDER BY P.CODIGO_PRODUTO";
// The same columns for one product, reopened at the start of each product's group.
const std::string kSqlProduto =
    std::string(kColunasProduto) + " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";
// These texts are objects of the file and not temporaries because kConsultas keeps their c_str()
// pointers. They also have to stand above that table, since the objects of a file are initialised
// from top to bottom.
const std::string kSqlPadraoQualidade = Padrao("Q");
const std::string kSqlPadraoMicrobiologico = Padrao("M");
const std::string kSqlImagensProduto = Imagens("PR");
const std::string kSqlImagensEmbalagemPrimaria = Imagens("EP");
const std::string kSqlImagensEmbalagemSecundaria = Imagens("ES");
const std::string kSqlEmbalagemPrimaria = Embalagem("P");
const std::string kSqlEmbalagemSecundaria = Embalagem("S");

// Each query with the data source its report pipeline reads (kCanais).
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ProdutoPrincipal>, "Q_ProdutoPrincipal", kSqlProdutoPrincipal.c_str(), "data_base", kDireta,
     so<TDataSource>, "dsDBPrincipal"},
    {em<&W::Q_Produto>, "Q_Produto", kSqlProduto.c_str(), "data_base", kDireta, so<TDataSource>,
     "dsBDERelatorioProduto"},
    {em<&W::Q_DescricaoIdiomas>, "Q_DescricaoIdiomas",
     "SELECT INITCAP('Descrição ' || I.DESCRICAO) NOME_COLUNA, P.DESCRICAO_MINISTERIO\n"
     "  FROM KORVA_VEN.PRODUTO_PCP P, KORVA_PCP.IDIOMA I\n"
     " WHERE I.ID_IDIOMA = P.ID_IDIOMA\n"
     "   AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
     " ORDER BY I.ID_IDIOMA",
     "data_base", kDireta, so<TDataSource>, "dsBDERelatorioIdioma"},
    {em<&W::Q_PadraoQualidade>, "Q_PadraoQualidade", kSqlPadraoQualidade.c_str(), "data_base", kDireta,
     so<TDataSource>, "dsBDERelatorioPadraoQualidade"},
    {em<&W::Q_PadraoMicrobiologico>, "Q_PadraoMicrobiologico", kSqlPadraoMicrobiologico.c_str(), "data_base",
     kDireta, so<TDataSource>, "dsBDERelatorioPadraoMicrobiologico"},
    {em<&W::Q_InformacaoNutricional>, "Q_InformacaoNutricional",
     "SELECT A.LINHA, A.DESCRICAO DESCRICAO_1, A.QUANTIDADE QUANTIDADE_1,\n"
     "       A.PERCENTUAL_DIARIO PERCENTUAL_DIARIO_1, B.DESCRICAO DESCRICAO_2, B.QUANTIDADE QUANTIDADE_2,\n"
     "       B.PERCENTUAL_DIARIO PERCENTUAL_DIARIO_2\n"
     "  FROM (SELECT * FROM (SELECT ROW_NUMBER() OVER (ORDER BY T.ID_TABELA_NUTRICIONAL) LINHA,\n"
     "                              COUNT(*) OVER () TOTAL, T.DESCRICAO, T.QUANTIDADE, T.PERCENTUAL_DIARIO\n"
     "                         FROM KORVA_VEN.TABELA_NUTRICIONAL T\n"
     "                        WHERE T.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\n"
     "         WHERE LINHA <= ROUND(TOTAL / 2)) A,\n"
     "       (SELECT LINHA - ROUND(TOTAL / 2) LINHA, DESCRICAO, QUANTIDADE, PERCENTUAL_DIARIO\n"
     "          FROM (SELECT ROW_NUMBER() OVER (ORDER BY T.ID_TABELA_NUTRICIONAL) LINHA,\n"
     "                       COUNT(*) OVER () TOTAL, T.DESCRICAO, T.QUANTIDADE, T.PERCENTUAL_DIARIO\n"
     "                  FROM KORVA_VEN.TABELA_NUTRICIONAL T\n"
     "                 WHERE T.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)\n"
     "         WHERE LINHA > ROUND(TOTAL / 2)) B\n"
     " WHERE B.LINHA (+) = A.LINHA\n"
     " ORDER BY A.LINHA",
     "data_base", kDireta, so<TDataSource>, "dsBDERelatorioInformacaoNutricional"},
    {em<&W::Q_ImagensProduto>, "Q_ImagensProduto", kSqlImagensProduto.c_str(), "data_base", kDireta,
     so<TDataSource>, "dsBDERelatorioImagensProduto"},
    {em<&W::Q_ImagensEmbalagemPrimaria>, "Q_ImagensEmbalagemPrimaria", kSqlImagensEmbalagemPrimaria.c_str(),
     "data_base", kDireta, so<TDataSource>, "dsBDERelatorioImagensEmbalagemPrimaria"},
    {em<&W::Q_ImagensEmbalagemSecundaria>, "Q_ImagensEmbalagemSecundaria",
     kSqlImagensEmbalagemSecundaria.c_str(), "data_base", kDireta, so<TDataSource>,
     "dsBDERelatorioImagensEmbalagemSecundaria"},
    {em<&W::Q_EmbalagemPrimaria>, "Q_EmbalagemPrimaria", kSqlEmbalagemPrimaria.c_str(), "data_base", kDireta,
     so<TDataSource>, "dsBDEEmbalagemPrimaria"},
    {em<&W::Q_EmbalagemSecundaria>, "Q_EmbalagemSecundaria", kSqlEmbalagemSecundaria.c_str(), "data_base",
     kDireta, so<TDataSource>, "dsBDEEmbalagemSecundaria"},
    {em<&W::Q_Revisao>, "Q_Revisao",
     "SELECT '000' NUMERO_REVISAO, 'INCLUSÃO' DESCRITIVO, -1 ORDEM FROM DUAL\n"
     "UNION ALL\n"
     "SELECT TO_CHAR(R.NUMERO_REVISAO, 'fm000') NUMERO_REVISAO,\n"
     "       REPLACE(REPLACE(WM_CONCAT(R.DESCRITIVO), ',', ';'), ';;', ';') DESCRITIVO,\n"
     "       R.NUMERO_REVISAO ORDEM\n"
     "  FROM KORVA_PCP.REVISAO_FICHA_TECNICA R\n"
     " WHERE R.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
     "   AND R.NUMERO_REVISAO IS NOT NULL\n"
     " GROUP BY R.NUMERO_REVISAO\n"
     " ORDER BY 3",
     "data_base", kDireta, so<TDataSource>, "dsBDERevisao"},
    {em<&W::Q_ProdutoFiscal>, "Q_ProdutoFiscal",
     "SELECT P.SEQUENCIAL_PRODUTO, P.PRODUTO, P.CLASSIFICACAO_FISCAL, P.NCM, P.GRUPO_ICMS,\n"
     "       P.DESTACA_IPI_BASE_CALCULO_ICMS, P.SUBSTITUICAO_PIS_COFINS, P.DESCONTA_DIFERENCA_ICMS,\n"
     "       P.SUBSTITUICAO_RETENCAO, P.PAPEL_IMUNE, P.NUMERO_RECOPI, P.DESCRICAO_FATURAMENTO,\n"
     "       P.DESCRICAO_MINISTERIO, P.TIPO_FRETE,\n"
     "       DECODE(P.TIPO_PECA, 1, 'Traseiro', 2, 'PA', 3, 'Dianteiro', 4, 'TR+PA', 5, 'Corte Menor',\n"
     "              6, 'DI+TR+PA') TIPO_PECA,\n"
     "       P.NBM, P.CODIGO_INAC, P.HAM, P.CREDITO_PRESUMIDO, P.COMESTIVEL, P.UTILIZA_PAGAMENTO_ICMS,\n"
     "       P.PRINCIPAL, P.TIPO_EFD, P.GENERO_EFD, P.CLASSIFICACAO_EFD, P.CODIGO_EX_IPI, P.CODIGO_LST,\n"
     "       P.ALIQUOTA_ICMS_INTERNO, P.CODIGO_PRODUTO_ANP, P.DESCRICAO_PRODUTO_ANP, "
     "P.ANP_PERCENTUAL_MIXGN\n"
     "  FROM KORVA_VEN.V_PRODUTO P\n"
     " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
     "data_base", kDireta, so<TDataSource>, "dsBDERelatorioFiscal"},
    {em<&W::Q_ProdutoFiscalLog>, "Q_ProdutoFiscalLog",
     "SELECT L.DESCRITIVO, L.USUARIO_ALTERACAO, L.DATA_ALTERACAO\n"
     "  FROM KORVA_VEN.LOG_PRODUTO_FISCAL L\n"
     " WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
     "   AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P'\n"
     " ORDER BY L.DATA_ALTERACAO",
     "data_base", kDireta, so<TDataSource>, "dsBDERelatorioFiscalLog"},
};

// The report pipelines over the queries' data sources; the user name drops the "pp".
struct TCanal {
  // The constructor stores the new pipeline in the window through this member pointer.
  TppDBPipeline* W::*membro;
  // Has to begin with two letters to drop: the constructor uses nome + 2 as the user name, so
  // "ppDBPrincipal" becomes "DBPrincipal".
  const char* nome;
  // Must repeat the data source name given in kConsultas; with another spelling the pipeline would
  // be left without a source.
  const char* fonte;
};
const TCanal kCanais[] = {
    {&W::ppDBPrincipal, "ppDBPrincipal", "dsDBPrincipal"},
    {&W::ppBDERelatorioProduto, "ppBDERelatorioProduto", "dsBDERelatorioProduto"},
    {&W::ppBDERelatorioIdioma, "ppBDERelatorioIdioma", "dsBDERelatorioIdioma"},
    {&W::ppBDERelatorioPadraoQualidade, "ppBDERelatorioPadraoQualidade", "dsBDERelatorioPadraoQualidade"},
    {&W::ppBDERelatorioPadraoMicrobiologico, "ppBDERelatorioPadraoMicrobiologico",
     "dsBDERelatorioPadraoMicrobiologico"},
    {&W::ppBDERelatorioInformacaoNutricional, "ppBDERelatorioInformacaoNutricional",
     "dsBDERelatorioInformacaoNutricional"},
    {&W::ppBDERelatorioImagensProduto, "ppBDERelatorioImagensProduto", "dsBDERelatorioImagensProduto"},
    {&W::ppBDERelatorioImagensEmbalagemPrimaria, "ppBDERelatorioImagensEmbalagemPrimaria",
     "dsBDERelatorioImagensEmbalagemPrimaria"},
    {&W::ppBDERelatorioImagensEmbalagemSecundaria, "ppBDERelatorioImagensEmbalagemSecundaria",
     "dsBDERelatorioImagensEmbalagemSecundaria"},
    {&W::ppBDEEmbalagemPrimaria, "ppBDEEmbalagemPrimaria", "dsBDEEmbalagemPrimaria"},
    {&W::ppBDEEmbalagemSecundaria, "ppBDEEmbalagemSecundaria", "dsBDEEmbalagemSecundaria"},
    {&W::ppBDERevisao, "ppBDERevisao", "dsBDERevisao"},
    {&W::ppBDERelatorioFiscal, "ppBDERelatorioFiscal", "dsBDERelatorioFiscal"},
    {&W::ppBDERelatorioFiscalLog, "ppBDERelatorioFiscalLog", "dsBDERelatorioFiscalLog"},
};

// Both buttons share one handler, which tells preview from printing by its Sender.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},  {"edtProduto", Saida<&W::edtProdutoExit>},
    {"edtProduto", TeclaBaixa<&W::edtProdutoKeyDown>}, {"btnProduto", Clique<&W::btnProdutoClick>},
    {"B_Visualiza", Clique<&W::B_VisualizaClick>},     {"B_Imprime", Clique<&W::B_VisualizaClick>},
};

// The reports' events, bound once the reports are built.
const Evento<W> kEventosRelatorios[] = {
    {"ppRelatorio", ao<&TppReport::BeforePrint, &W::ppRelatorioBeforePrint>},
    {"ppGroupHeaderBand1", ao<&TppBand::BeforePrint, &W::ppGroupHeaderBand1BeforePrint>},
    {"ppDetailBand10", ao<&TppBand::BeforePrint, &W::ppDetailBand10BeforePrint>},
    {"ppDetailBand7", ao<&TppBand::BeforePrint, &W::ppDetailBand7BeforePrint>},
    {"ppDetailBand11", ao<&TppBand::BeforePrint, &W::ppDetailBand11BeforePrint>},
    {"ppDetailBand8", ao<&TppBand::BeforePrint, &W::ppDetailBand8BeforePrint>},
    {"ppDetailBand12", ao<&TppBand::BeforePrint, &W::ppDetailBand12BeforePrint>},
    {"ppDetailBand9", ao<&TppBand::BeforePrint, &W::ppDetailBand9BeforePrint>},
    {"ppDetailBand15", ao<&TppBand::BeforePrint, &W::ppDetailBand15BeforePrint>},
    {"ppReportFiscal", ao<&TppReport::BeforePrint, &W::ppReportFiscalBeforePrint>},
    {"ppDetailBand16", ao<&TppBand::BeforePrint, &W::ppDetailBand16BeforePrint>},
    {"ppDetailBand17", ao<&TppBand::BeforePrint, &W::ppDetailBand17BeforePrint>},
};

}  // namespace

// The steps depend on each other: Monta creates the queries and data sources, the loop builds the
// pipelines on top of them, the reports take the pipelines, and the last Monta binds events to
// bands that exist by then.
TF_RFichaTecnica::TF_RFichaTecnica(TComponent* AOwner) : TF_Print_Form5(AOwner) {
  SetName("F_RFichaTecnica");
  SetCaption("Ficha Técnica");
  PublishField("vSequencialProduto", &vSequencialProduto);
  PublishField("tipoRelatorio", &tipoRelatorio);
  Height = 266;
  leiaute::Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
  // habilitaPesquisaProduto subtracts this height from the window when it hides the panel.
  pnlProduto->Height = 41;
  edtProduto->Decimals = 0;
  edtProduto->Alignment = taRightJustify;
  for (const TCanal& c : kCanais) {
    auto* p = new TppDBPipeline(this);
    p->SetName(c.nome);
    p->UserName = c.nome + 2;
    // The lookup by name gives null when there is no such component.
    p->DataSource = dynamic_cast<TDataSource*>(FindComponent(c.fonte));
    this->*c.membro = p;
  }
  MontaRelatorio();
  MontaRelatorioFiscal();
  leiaute::Monta(this, {.eventos = kEventosRelatorios});
}

// Lays out the technical sheet for the four layouts at once; AbreConsultasFichaTecnica later shows
// the parts a layout needs. One detail band holds the parts one below the other, over a width of
// 7.5 inches. Each main part from the second on has ShiftRelativeTo set to the part before it, so
// the tops written here fix the order, and the printed place follows the real height of what comes
// above.
void TF_RFichaTecnica::MontaRelatorio() {
  Montador m{this};
  ppRelatorio = new TppReport(this);
  ppRelatorio->SetName("ppRelatorio");
  ppRelatorio->PrinterSetup.PaperName = "A4";
  // The total in "1/2" is known only after the pages were composed once, hence two passes.
  ppRelatorio->PassSetting = psTwoPass;
  ppRelatorio->DataPipeline = ppDBPrincipal;
  TppDBPipeline* pr = ppBDERelatorioProduto;

  ppGroup1 = new TppGroup(this, ppRelatorio);
  ppGroup1->SetName("ppGroup1");
  // A new product code starts a new page, and NewPage with ResetPageNo makes the sheet of each
  // product count from page 1.
  ppGroup1->BreakName = "CODIGO_PRODUTO";
  ppGroup1->DataPipeline = ppDBPrincipal;
  ppGroup1->NewPage = true;
  ppGroup1->ResetPageNo = true;
  // The group brings its own header and footer bands. They just receive names here, and the
  // header's name is what ties it to ppGroupHeaderBand1BeforePrint.
  ppGroupHeaderBand1 = ppGroup1->HeaderBand;
  ppGroupHeaderBand1->SetName("ppGroupHeaderBand1");
  ppGroupHeaderBand1->Height = 0.9;
  TppBand* cab = ppGroupHeaderBand1;
  // Left empty at this point; CarregaLogo fills it at the first print.
  ppImageLogo = m.Item<TppImage>(cab, "ppImageLogo", 0, 0, 1.5, 0.6);
  auto* titulo = m.Rotulo(cab, "ppLabelTitulo", 1.6, 0, 4.2, "FICHA TÉCNICA DE CORTES \"IN NATURA\"", true);
  titulo->Font.Size = 12;
  titulo->TextAlignment = taCenter;
  titulo->Height = 0.25;
  // Header and group footer read the main pipeline, which already stands on the product when the
  // header prints. The detail queries are reopened by that same header's event.
  m.Campo(cab, "DataEmissao", "DATA DE EMISSÃO", ppDBPrincipal, "DATA_EMISSAO", 1.6, 0.35, 1.4, 1.2);
  m.Campo(cab, "DataRevisao", "DATA DA REVISÃO", ppDBPrincipal, "DATA_REVISAO", 4.3, 0.35, 1.4, 1.2);
  m.Campo(cab, "NumeroRevisao", "NÚMERO DA REVISÃO", ppDBPrincipal, "NUMERO_REVISAO", 1.6, 0.55, 1.6, 1.0);
  m.Rotulo(cab, "ppLabelPaginas", 4.3, 0.55, 0.8, "PÁGINAS", true);
  // The product's page of its pages, as "1/2": no caption of another language beside it.
  auto* pagina = m.Item<TppSystemVariable>(cab, "ppSystemVariablePaginas", 5.1, 0.55, 0.3);
  pagina->VarType = vtGroupPageNo;
  pagina->TextAlignment = taRightJustify;
  m.Rotulo(cab, "ppLabelBarraPaginas", 5.4, 0.55, 0.05, "/")->TextAlignment = taCenter;
  m.Item<TppSystemVariable>(cab, "ppSystemVariableTotalPaginas", 5.45, 0.55, 0.3)->VarType = vtGroupPageCount;
  TppBand* rodGrupo = ppGroup1->FooterBand;
  rodGrupo->SetName("ppGroupFooterBand1");
  rodGrupo->Height = 0.3;
  m.Campo(rodGrupo, "Elaboracao", "Elaboração:", ppDBPrincipal, "NOME_USUARIO_PD", 0, 0.05, 1.0, 2.5);
  m.Campo(rodGrupo, "Aprovado", "Aprovado por:", ppDBPrincipal, "NOME_USUARIO_APROVA", 3.8, 0.05, 1.1, 2.5);

  // Starts almost flat and grows with the parts placed on it.
  auto* det = m.Faixa<TppDetailBand>(ppRelatorio, "ppDetailBand1", 0.05);

  // 1. The product.
  ppSubReportProduto = m.Sub(det, "ppSubReportProduto", pr, 0, 0, 7.5);
  TppCustomReport* rp = ppSubReportProduto->Report;
  // The languages and ppRegionProduto share the top of this band. They do not print together: the
  // export layout shows the languages and the others the region.
  auto* dp = m.Faixa<TppDetailBand>(rp, "ppDetailBand2", 0.01);
  ppSubReportIdiomas = m.Sub(dp, "ppSubReportIdiomas", ppBDERelatorioIdioma, 0, 0, 7.5);
  auto* di = m.Faixa<TppDetailBand>(ppSubReportIdiomas->Report, "ppDetailBand3", 0.1667);
  m.Texto(di, "ppDBTextNomeColuna", ppBDERelatorioIdioma, "NOME_COLUNA", 0, 0, 2.0)->Font.Style = fsBold;
  m.Texto(di, "ppDBTextDescricaoIdioma", ppBDERelatorioIdioma, "DESCRICAO_MINISTERIO", 2.0, 0, 5.5);
  // Groups the two descriptions so that they are hidden together and the data below can follow
  // them as one piece.
  ppRegionProduto = m.Item<TppRegion>(dp, "ppRegionProduto", 0, 0, 7.5, 0.35);
  m.Campo(dp, "DescricaoTipo", "Descrição de Tipo:", pr, "DESCRICAO_MINISTERIO", 0, 0, 2.0, 5.5)
      ->SetRegion(ppRegionProduto);
  m.Campo(dp, "DescricaoIndustrial", "Descrição Industrial", pr, "DESCRICAO", 0, 0.1667, 2.0, 5.5)
      ->SetRegion(ppRegionProduto);
  // Campo returned the fields, so their labels are fetched by name to join the region. A label
  // left out would still print when the region is hidden.
  for (const char* n : {"ppLabelDescricaoTipo", "ppLabelDescricaoIndustrial"})
    dynamic_cast<TppComponent*>(FindComponent(n))->SetRegion(ppRegionProduto);
  ppRegionDadosProduto = m.Item<TppRegion>(dp, "ppRegionDadosProduto", 0, 0.37, 7.5, 1.0);
  // Starting value; AbreConsultasFichaTecnica points it at the languages when the region is
  // hidden.
  ppRegionDadosProduto->ShiftRelativeTo = ppRegionProduto;
  // One caption and field pair: the ending of the part names, the caption and the column.
  struct Dado {
    const char *nome, *rotulo, *campo;
  };
  const Dado esquerda[] = {{"CodigoProduto", "Código Produto:", "CODIGO_PRODUTO"},
                           {"RegistroSIF", "Registro SIF/DIPOA", "REGISTRO_ROTULO"},
                           {"ClassificacaoPeso", "Classificação de Peso da Peça:", "CLASSIFICACAO_PESO_PECA"},
                           {"QtdePecas", "Qtde. Peças por Caixa:", "QTDE_PECAS_CAIXA"},
                           {"GTIN13", "GTIN-13:", "GTIM_13"},
                           {"InformacoesAdicionais", "Informações Adicionais:", "INFORMACOES_ADICIONAIS"}};
  const Dado direita[] = {{"Validade", "Validade:", "DIAS_VALIDADE"},
                          {"TempConservacao", "Temp. de Conservação:", "TEMPERATURA_CONSERVACAO"},
                          {"TipoEmbalagem", "Tipo de Embalagem Primária:", "TIPO_EMBALAGEM_PRIMARIA"},
                          {"PesoMedio", "Peso Médio por Caixa:", "PESO_MEDIO_CAIXA"},
                          {"GTIN14", "GTIN-14:", "GTIM_14"},
                          {"ContraMarca", "Contra Marca do Cliente:", "CONTRA_MARCA_CLIENTE"}};
  // Both columns advance together, six rows of 0.1667 starting at 0.37: the third row stands at
  // 0.37 + 2 * 0.1667 = 0.7034. Six rows take 1.0002 inches, which is the height given to the
  // region. Another pair of entries needs the count and the region changed as well.
  for (int i = 0; i < 6; ++i) {
    const double top = 0.37 + i * 0.1667;
    // The left captions are the longer ones ("Classificação de Peso da Peça:" is 2.07 inches
    // in bold Arial 10).
    for (auto [d, left, wRotulo, wCampo] :
         {std::tuple{esquerda[i], 0.0, 2.15, 1.6}, std::tuple{direita[i], 3.8, 2.0, 1.7}}) {
      // The left pair ends at 2.15 + 1.6 = 3.75, just before the right one at 3.8, which ends at
      // 3.8 + 2.0 + 1.7 = 7.5, the width of the sheet.
      m.Campo(dp, d.nome, d.rotulo, pr, d.campo, left, top, wRotulo, wCampo)->SetRegion(ppRegionDadosProduto);
      dynamic_cast<TppComponent*>(FindComponent(std::string("ppLabel") + d.nome))
          ->SetRegion(ppRegionDadosProduto);
    }
  }

  // 2. The quality and microbiological standards.
  RegionPadraoProduto = m.Item<TppRegion>(det, "RegionPadraoProduto", 0, 0.1, 7.5, 0.3);
  // Keeps the standards below the product data, however many lines of languages or descriptions
  // were printed.
  RegionPadraoProduto->ShiftRelativeTo = ppSubReportProduto;
  // Builds one of the two lists side by side, each 3.7 wide. The names of the inner parts derive
  // from nome, which keeps them unique in the window.
  auto padrao = [&](const std::string& nome, TppDBPipeline* p, double left, const char* rotulo) {
    TppSubReport* s = m.Sub(det, nome, p, left, 0.1, 3.7);
    // With both lists in one region, the nutrition table below follows the pair and not just one
    // of them.
    s->SetRegion(RegionPadraoProduto);
    auto* t = m.Faixa<TppTitleBand>(s->Report, nome + "Titulo", 0.1667);
    m.Rotulo(t, nome + "Label", 0, 0, 3.7, rotulo, true);
    auto* d = m.Faixa<TppDetailBand>(s->Report, nome + "Detalhe", 0.1667);
    m.Texto(d, nome + "Descricao", p, "DESCRICAO", 0, 0, 2.2);
    m.Texto(d, nome + "Referencia", p, "REFERENCIA", 2.2, 0, 1.5);
  };
  padrao("ppSubReportPadraoQualidade", ppBDERelatorioPadraoQualidade, 0, "CARACTERÍSTICAS DA QUALIDADE");
  padrao("ppSubReportPadraoMicrobiologico", ppBDERelatorioPadraoMicrobiologico, 3.8, "PADRÃO MICROBIOLÓGICO");

  // 3. The nutrition table.
  TppDBPipeline* pn = ppBDERelatorioInformacaoNutricional;
  ppSubReportTabelaNutricional = m.Sub(det, "ppSubReportTabelaNutricional", pn, 0, 0.5, 7.5);
  // The table is hidden in the export layout, and the part after it is then tied to the standards
  // instead.
  ppSubReportTabelaNutricional->ShiftRelativeTo = RegionPadraoProduto;
  {
    TppCustomReport* r = ppSubReportTabelaNutricional->Report;
    auto* t = m.Faixa<TppTitleBand>(r, "ppTitleBandNutricional", 0.34);
    m.Rotulo(t, "ppLabelNutricional", 0, 0, 7.5, "INFORMAÇÃO NUTRICIONAL - PORÇÃO DE 100G (1/2 PRATO FUNDO)",
             true);
    // Two sets of captions for the two halves of the table, at 0 and at 3.8. The names end in 1
    // and 2 like the columns of the query.
    for (double left : {0.0, 3.8}) {
      const std::string n = left == 0 ? "1" : "2";
      m.Rotulo(t, "ppLabelQuantidade" + n, left + 1.4, 0.1667, 1.6, "Quantidade por porção", true);
      m.Rotulo(t, "ppLabelVD" + n, left + 3.0, 0.1667, 0.7, "%VD**", true);
    }
    auto* d = m.Faixa<TppDetailBand>(r, "ppDetailBandNutricional", 0.1667);
    // Q_InformacaoNutricional returns two nutrients per row. It puts the first ROUND(TOTAL / 2) on
    // the left and the rest on the right: 7 nutrients give 4 on the left and 3 on the right, and
    // the outer join leaves the right side of the fourth row empty.
    for (const char* n : {"1", "2"}) {
      const double left = std::string(n) == "1" ? 0.0 : 3.8;
      m.Texto(d, std::string("ppDBTextDescricao") + n, pn, std::string("DESCRICAO_") + n, left, 0, 1.6);
      m.Texto(d, std::string("ppDBTextQuantidade") + n, pn, std::string("QUANTIDADE_") + n, left + 1.6, 0,
              1.4);
      m.Texto(d, std::string("ppDBTextPercentual") + n, pn, std::string("PERCENTUAL_DIARIO_") + n, left + 3.0,
              0, 0.7);
    }
    // The notes stand in the summary band, so they print once, after the last row.
    auto* s = m.Faixa<TppSummaryBand>(r, "ppSummaryBandNutricional", 0.5);
    auto* nota = m.Item<TppMemo>(s, "ppMemoNotaNutricional", 0, 0, 7.5, 0.34);
    nota->Lines.Add(
        "** Valores Diários com base em uma dieta de 2.000 kcal ou 8.400 kJ. Seus valores diários podem ser "
        "maiores ou menores dependendo de suas necessidades energéticas.");
    nota->Stretch = true;
    nota->Font.Size = 8;
    m.Rotulo(s, "ppLabelNaoEstabelecidos", 0, 0.34, 3.0, "** Não estabelecidos")->Font.Size = 8;
  }

  // Pictures of a part: DESCRICAO under each picture.
  auto fotos = [&](TppBand* b, const std::string& nome, TppDBPipeline* p, const std::string& rotulo,
                   TppDetailBand*& banda, TppDBImage*& imagem, const std::string& nomeImagem,
                   const std::string& nomeBanda, double top) {
    // One subreport row per picture. banda and imagem are references to members of the window,
    // filled here because the print events need them later.
    TppSubReport* s = m.Sub(b, nome, p, 0, top, 7.5);
    auto* t = m.Faixa<TppTitleBand>(s->Report, nome + "Titulo", 0.1667);
    m.Rotulo(t, nome + "Label", 0, 0, 7.5, rotulo, true);
    // 1.7 inches hold the picture of 1.5 and one line of description. nomeBanda has to be the name
    // listed in kEventosRelatorios, or the picture type would not be set before the row prints.
    banda = m.Faixa<TppDetailBand>(s->Report, nomeBanda, 1.7);
    imagem = m.Item<TppDBImage>(banda, nomeImagem, 0, 0, 2.0, 1.5);
    imagem->DataPipeline = p;
    imagem->DataField = "ARQUIVO";
    m.Texto(banda, nome + "Descricao", p, "DESCRICAO", 0, 1.5, 7.5);
    return s;
  };
  // Code and name of the packaging materials. The queries behind these lists are opened for the
  // factory and P&D layouts; for the others the list is hidden.
  auto materiais = [&](TppBand* b, const std::string& nome, TppDBPipeline* p, double top) {
    TppSubReport* s = m.Sub(b, nome, p, 0, top, 7.5);
    auto* t = m.Faixa<TppTitleBand>(s->Report, nome + "Titulo", 0.1667);
    m.Rotulo(t, nome + "Codigo", 0, 0, 1.0, "CÓDIGO", true);
    m.Rotulo(t, nome + "Descricao", 1.0, 0, 6.5, "DESCRIÇÃO", true);
    auto* d = m.Faixa<TppDetailBand>(s->Report, nome + "Detalhe", 0.1667);
    m.Texto(d, nome + "DBCodigo", p, "CODIGO_MATERIAL", 0, 0, 1.0);
    m.Texto(d, nome + "DBNome", p, "NOME", 1.0, 0, 6.5);
    return s;
  };
  // A frame with a memo inside it. quadro and memo are references to window members, since
  // AjustaQuadro resizes both for each product.
  auto memoComQuadro = [&](TppBand* b, const std::string& sufixo, const std::string& campo, TppShape*& quadro,
                           TppDBMemo*& memo) {
    // The starting height of 0.26 is one text line plus the 0.0937 of margin that AjustaQuadro
    // adds: 0.1667 + 0.0937 = 0.2604.
    quadro = m.Item<TppShape>(b, "ppShape" + sufixo, 0, 0.2, 7.5, 0.26);
    memo = m.Item<TppDBMemo>(b, "ppDBMemo" + sufixo, 0.05, 0.25, 7.4, kAlturaLinha);
    memo->DataPipeline = pr;
    memo->DataField = campo;
  };

  // 4. The product's characteristics and pictures.
  ppSubReportCaracteristicasProduto = m.Sub(det, "ppSubReportCaracteristicasProduto", pr, 0, 0.9, 7.5);
  // Starting value for the layouts with a nutrition table; AbreConsultasFichaTecnica changes it
  // for export.
  ppSubReportCaracteristicasProduto->ShiftRelativeTo = ppSubReportTabelaNutricional;
  // This name and those of the bands further down are matched by kEventosRelatorios; renaming one
  // unties its event.
  ppDetailBand10 = m.Faixa<TppDetailBand>(ppSubReportCaracteristicasProduto->Report, "ppDetailBand10", 0.7);
  m.Rotulo(ppDetailBand10, "ppLabelCaracteristicas", 0, 0, 7.5, "CARACTERÍSTICAS PRODUTO", true);
  memoComQuadro(ppDetailBand10, "Caracteristicas", "CARACTERISTICA_PRODUTO", ppShapeCaracteristicas,
                ppDBMemoCaracteristicas);
  // 0.61 is the place under a frame with one line of text: 0.2 + 0.26 + 0.15. The band's event
  // moves the pictures when the text is longer or empty.
  ppSubReportFotosProduto = fotos(ppDetailBand10, "ppSubReportFotosProduto", ppBDERelatorioImagensProduto,
                                  "FOTOS", ppDetailBand7, ppDBImage1, "ppDBImage1", "ppDetailBand7", 0.61);

  // 5. The primary packaging.
  ppSubReportEmbalagemPrimaria = m.Sub(det, "ppSubReportEmbalagemPrimaria", pr, 0, 1.0, 7.5);
  ppSubReportEmbalagemPrimaria->ShiftRelativeTo = ppSubReportCaracteristicasProduto;
  ppDetailBand11 = m.Faixa<TppDetailBand>(ppSubReportEmbalagemPrimaria->Report, "ppDetailBand11", 0.7);
  m.Rotulo(ppDetailBand11, "ppLabelEmbalagemPrimaria", 0, 0, 7.5, "EMBALAGEM PRIMÁRIA", true);
  memoComQuadro(ppDetailBand11, "EmbalagemPrimaria", "DESCRITIVO_EMBALAGEM_PRIMARIA",
                ppShapeEmbalagemPrimaria, ppDBMemoEmbalagemPrimaria);
  // Materials and pictures start almost at the same height. Their final places depend on the text
  // and the layout and are set in ppDetailBand11BeforePrint.
  ppSubReportMaterialEmbalagemPrimaria =
      materiais(ppDetailBand11, "ppSubReportMaterialEmbalagemPrimaria", ppBDEEmbalagemPrimaria, 0.61);
  ppSubReportFotosEmbalagemPrimaria =
      fotos(ppDetailBand11, "ppSubReportFotosEmbalagemPrimaria", ppBDERelatorioImagensEmbalagemPrimaria,
            "FOTOS", ppDetailBand8, ppDBImage2, "ppDBImage2", "ppDetailBand8", 0.62);

  // 6. The secondary packaging.
  ppSubReportEmbalagemSecundaria = m.Sub(det, "ppSubReportEmbalagemSecundaria", pr, 0, 1.1, 7.5);
  // Follows the primary packaging, whose height changes with its text, materials and pictures.
  ppSubReportEmbalagemSecundaria->ShiftRelativeTo = ppSubReportEmbalagemPrimaria;
  ppDetailBand12 = m.Faixa<TppDetailBand>(ppSubReportEmbalagemSecundaria->Report, "ppDetailBand12", 0.7);
  m.Rotulo(ppDetailBand12, "ppLabelEmbalagemSecundaria", 0, 0, 7.5, "EMBALAGEM SECUNDÁRIA", true);
  memoComQuadro(ppDetailBand12, "EmbalagemSecundaria", "DESCRITIVO_EMB_SECUNDARIA",
                ppShapeEmbalagemSecundaria, ppDBMemoEmbalagemSecundaria);
  // Same arrangement as in the primary packaging, placed by ppDetailBand12BeforePrint.
  ppSubReportMaterialEmbalagemSecundaria =
      materiais(ppDetailBand12, "ppSubReportMaterialEmbalagemSecundaria", ppBDEEmbalagemSecundaria, 0.61);
  ppSubReportFotosEmbalagemSecundaria =
      fotos(ppDetailBand12, "ppSubReportFotosEmbalagemSecundaria", ppBDERelatorioImagensEmbalagemSecundaria,
            "FOTO", ppDetailBand9, ppDBImage3, "ppDBImage3", "ppDetailBand9", 0.62);

  // 7. The revisions.
  ppSubReportRevisao = m.Sub(det, "ppSubReportRevisao", ppBDERevisao, 0, 1.2, 7.5);
  // Last part of the sheet, visible in the P&D layout. Q_Revisao puts a fixed row '000' before the
  // real ones, so the table has a line even for a product without revisions.
  ppSubReportRevisao->ShiftRelativeTo = ppSubReportEmbalagemSecundaria;
  {
    TppCustomReport* r = ppSubReportRevisao->Report;
    auto* t = m.Faixa<TppTitleBand>(r, "ppTitleBandRevisao", 0.1667);
    m.Rotulo(t, "ppLabelRevisao", 0, 0, 1.0, "REVISÃO", true);
    m.Rotulo(t, "ppLabelDescricaoRevisao", 1.1, 0, 6.4, "DESCRIÇÃO", true);
    // ppDetailBand15BeforePrint stretches this row to the text of the revision.
    ppDetailBand15 = m.Faixa<TppDetailBand>(r, "ppDetailBand15", 0.25);
    m.Texto(ppDetailBand15, "ppDBTextRevisao", ppBDERevisao, "NUMERO_REVISAO", 0.05, 0.02, 0.9);
    ppDBMemoRevisao = m.Item<TppDBMemo>(ppDetailBand15, "ppDBMemoRevisao", 1.1, 0.02, 6.35, kAlturaLinha);
    ppDBMemoRevisao->DataPipeline = ppBDERevisao;
    ppDBMemoRevisao->DataField = "DESCRITIVO";
    // Three vertical lines and a bottom line draw the cell borders. Their sizes here fit one line
    // of text; the band's event sets them again row by row.
    ppLine40 = m.Item<TppLine>(ppDetailBand15, "ppLine40", 0, 0, 0.01, 0.23);
    ppLine41 = m.Item<TppLine>(ppDetailBand15, "ppLine41", 1.05, 0, 0.01, 0.23);
    ppLine42 = m.Item<TppLine>(ppDetailBand15, "ppLine42", 7.49, 0, 0.01, 0.23);
    ppLineDescritivoRevisao = m.Item<TppLine>(ppDetailBand15, "ppLineDescritivoRevisao", 0, 0.22, 7.5, 0.01);
  }

  // Page footer.
  auto* rod = m.Faixa<TppFooterBand>(ppRelatorio, "ppFooterBand1", 0.3, false);
  m.Item<TppLine>(rod, "ppLineRodape", 0, 0, 7.5, 0.01);
  m.Rotulo(rod, "ppLabelBanner", 0, 0.05, 2.5, "KORVA - Sistemas Corporativos");
  // Kept in a member because the user's name is added when the report prints, not when it is
  // built.
  ppLabelUsuario = m.Rotulo(rod, "ppLabelUsuario", 2.5, 0.05, 2.0, "Usuário: ");
  m.Rotulo(rod, "ppLabelEmissao", 4.5, 0.05, 0.6, "Emissão:");
  m.Item<TppSystemVariable>(rod, "ppSystemVariableEmissao", 5.1, 0.05, 1.5)->VarType = vtPrintDateTime;
  m.Rotulo(rod, "ppLabelPag", 6.6, 0.05, 0.4, "Pag.:");
  // Counts within the product's group, the same number as in the header.
  m.Item<TppSystemVariable>(rod, "ppSystemVariablePag", 7.0, 0.05, 0.5)->VarType = vtGroupPageNo;
}

// Lays out the fiscal sheet as a single column of captions, fields and check boxes. Its query
// takes vSequencialProduto alone, without the product list that the technical sheet also reads.
void TF_RFichaTecnica::MontaRelatorioFiscal() {
  Montador m{this};
  TppDBPipeline* pf = ppBDERelatorioFiscal;
  ppReportFiscal = new TppReport(this);
  ppReportFiscal->SetName("ppReportFiscal");
  ppReportFiscal->PassSetting = psTwoPass;
  ppReportFiscal->DataPipeline = pf;
  auto* tit = m.Faixa<TppTitleBand>(ppReportFiscal, "ppTitleBandFiscal", 0.65);
  ppImageLogoFiscal = m.Item<TppImage>(tit, "ppImageLogoFiscal", 0, 0, 1.5, 0.6);
  auto* t = m.Rotulo(tit, "ppLabelTituloFiscal", 1.6, 0.2, 4.3, "Produtos - Fiscal", true);
  t->Font.Size = 12;
  t->TextAlignment = taCenter;
  t->Height = 0.25;

  // The height is provisional; it is set again once the lines have been counted.
  ppDetailBand16 = m.Faixa<TppDetailBand>(ppReportFiscal, "ppDetailBand16", 3.0);
  TppBand* d = ppDetailBand16;
  double y = 0;
  // Returns the current line and steps y to the next one: the first call gives 0 and leaves y at
  // 0.1667. The order of the calls below is therefore the order on paper, and inserting a call
  // pushes the lines after it down.
  auto linha = [&] { return (y += 0.1667) - 0.1667; };
  m.Campo(d, "Produto", "Produto:", pf, "PRODUTO", 0, linha(), 1.6, 5.9);
  m.Campo(d, "ClassificacaoFiscal", "Classificação Fiscal:", pf, "CLASSIFICACAO_FISCAL", 0, linha(), 1.6,
          2.0);
  m.Campo(d, "GrupoICMS", "Grupo ICMS:", pf, "GRUPO_ICMS", 0, linha(), 1.6, 2.0);
  // The box is ticked when the column equals verdade. For most columns that is "1"; for TIPO_FRETE
  // three boxes read the same column, and each one waits for its own letter.
  auto caixa = [&](const std::string& nome, const std::string& texto, const std::string& campo,
                   const std::string& verdade, double left, double top) {
    auto* c = m.Item<TppDBCheckBox>(d, "ppDBCheckBox" + nome, left, top, 0.3);
    c->DataPipeline = pf;
    c->DataField = campo;
    c->BooleanTrue = verdade;
    c->BooleanFalse = "0";
    m.Rotulo(d, "ppLabel" + nome, left + 0.3, top, 3.0, texto);
  };
  caixa("DestacaIPI", "Destaca IPI Base de Cálculo Imposto", "DESTACA_IPI_BASE_CALCULO_ICMS", "1", 0,
        linha());
  caixa("SubstituicaoPis", "Substituição Tributária PIS/CONFINS", "SUBSTITUICAO_PIS_COFINS", "1", 0, linha());
  caixa("DescontaICMS", "Permite Desconto Diferença ICMS", "DESCONTA_DIFERENCA_ICMS", "1", 0, linha());
  caixa("SubstituicaoRetencao", "Substituição Tributária Retenção", "SUBSTITUICAO_RETENCAO", "1", 0, linha());
  caixa("PapelImune", "Papel Imune", "PAPEL_IMUNE", "1", 0, linha());
  m.Campo(d, "NumeroRecopi", "Número RECOPI:", pf, "NUMERO_RECOPI", 0, linha(), 1.6, 2.0);
  m.Rotulo(d, "ppLabelFaturamento", 0, linha(), 7.5, "FATURAMENTO", true);
  m.Campo(d, "DescricaoFaturamento", "Descrição Faturamento:", pf, "DESCRICAO_FATURAMENTO", 0, linha(), 1.6,
          5.9);
  m.Campo(d, "DescricaoMinisterio", "Descrição Ministério:", pf, "DESCRICAO_MINISTERIO", 0, linha(), 1.6,
          5.9);
  // Taken once so that the caption and its three boxes share a line; calling linha() for each
  // would spread them over four.
  const double frete = linha();
  m.Rotulo(d, "ppLabelTipoFrete", 0, frete, 1.6, "Tipo de Frete:", true);
  caixa("Carne", "Carne", "TIPO_FRETE", "C", 1.6, frete);
  caixa("Sebo", "Sebo", "TIPO_FRETE", "S", 2.6, frete);
  caixa("Farinha", "Farinha", "TIPO_FRETE", "F", 3.6, frete);
  m.Campo(d, "TipoPeca", "Tipo de Peça:", pf, "TIPO_PECA", 0, linha(), 1.6, 2.0);
  m.Campo(d, "NBM", "NBM:", pf, "NBM", 0, linha(), 1.6, 2.0);
  m.Campo(d, "CodigoINAC", "Código INAC:", pf, "CODIGO_INAC", 0, linha(), 1.6, 2.0);
  m.Campo(d, "HAM", "HAM:", pf, "HAM", 0, linha(), 1.6, 2.0);
  m.Campo(d, "CreditoPresumido", "Crédito Presumido:", pf, "CREDITO_PRESUMIDO", 0, linha(), 1.6, 2.0);
  caixa("Comestivel", "Comestível", "COMESTIVEL", "1", 0, linha());
  caixa("PagamentoVista", "Utiliza Pagamento de Imposto à Vista", "UTILIZA_PAGAMENTO_ICMS", "1", 0, linha());
  caixa("Principal", "Principal", "PRINCIPAL", "1", 0, linha());
  m.Rotulo(d, "ppLabelEFD", 0, linha(), 7.5, "EFD", true);
  m.Campo(d, "TipoEFD", "Tipo:", pf, "TIPO_EFD", 0, linha(), 1.6, 2.0);
  m.Campo(d, "GeneroEFD", "Gênero", pf, "GENERO_EFD", 0, linha(), 1.6, 2.0);
  m.Campo(d, "ClassificacaoEFD", "Classificação:", pf, "CLASSIFICACAO_EFD", 0, linha(), 1.6, 2.0);
  m.Campo(d, "CodigoEX", "Código EX:", pf, "CODIGO_EX_IPI", 0, linha(), 1.6, 2.0);
  m.Campo(d, "CodigoServico", "Código do Serviço:", pf, "CODIGO_LST", 0, linha(), 1.6, 2.0);
  m.Campo(d, "AliquotaICMS", "Alíquota ICMS:", pf, "ALIQUOTA_ICMS_INTERNO", 0, linha(), 1.6, 2.0);
  m.Rotulo(d, "ppLabelCombustivel", 0, linha(), 7.5, "COMBUSTÍVEL", true);
  m.Campo(d, "CodigoANP", "Código ANP:", pf, "CODIGO_PRODUTO_ANP", 0, linha(), 1.6, 2.0);
  m.Campo(d, "DescricaoANP", "Descrição ANP:", pf, "DESCRICAO_PRODUTO_ANP", 0, linha(), 1.6, 5.9);
  m.Campo(d, "PercentualGN", "Percentual de Gás Natural p/ GLP:", pf, "ANP_PERCENTUAL_MIXGN", 0, linha(), 2.4,
          1.0);
  // The 32 lines above bring y to about 5.33 inches, so the band becomes about 5.43 high.
  d->Height = y + 0.1;

  TppDBPipeline* pl = ppBDERelatorioFiscalLog;
  // Placed at the lower edge of the fields; the dynamic band grows to take in the rows. Its query
  // is opened by ppDetailBand16BeforePrint.
  auto* alt = m.Sub(d, "ppSubReportAlteracoes", pl, 0, y + 0.1, 7.5);
  auto* ta = m.Faixa<TppTitleBand>(alt->Report, "ppTitleBandAlteracoes", 0.34);
  m.Rotulo(ta, "ppLabelAlteracoes", 0, 0, 7.5, "ALTERAÇÕES", true);
  m.Rotulo(ta, "ppLabelAltDescricao", 0, 0.1667, 4.5, "Descrição", true);
  m.Rotulo(ta, "ppLabelAltUsuario", 4.6, 0.1667, 1.4, "Usuário", true);
  m.Rotulo(ta, "ppLabelAltData", 6.1, 0.1667, 1.4, "Data", true);
  ppDetailBand17 = m.Faixa<TppDetailBand>(alt->Report, "ppDetailBand17", 0.1667);
  // The height given here fits one line; ppDetailBand17BeforePrint sets it for each change.
  ppDBMemoFiscalLog = m.Item<TppDBMemo>(ppDetailBand17, "ppDBMemoFiscalLog", 0, 0, 4.5, kAlturaLinha);
  ppDBMemoFiscalLog->DataPipeline = pl;
  ppDBMemoFiscalLog->DataField = "DESCRITIVO";
  m.Texto(ppDetailBand17, "ppDBTextAltUsuario", pl, "USUARIO_ALTERACAO", 4.6, 0, 1.4);
  m.Texto(ppDetailBand17, "ppDBTextAltData", pl, "DATA_ALTERACAO", 6.1, 0, 1.4);

  auto* rod = m.Faixa<TppFooterBand>(ppReportFiscal, "ppFooterBand2", 0.3, false);
  m.Item<TppLine>(rod, "ppLineRodapeFiscal", 0, 0, 7.5, 0.01);
  m.Rotulo(rod, "ppLabelBannerFiscal", 0, 0.05, 2.5, "KORVA - Sistemas Corporativos");
  ppLabelUsuarioFiscal = m.Rotulo(rod, "ppLabelUsuarioFiscal", 2.5, 0.05, 2.0, "Usuário: ");
  m.Rotulo(rod, "ppLabelEmissaoFiscal", 4.5, 0.05, 0.6, "Emissão:");
  m.Item<TppSystemVariable>(rod, "ppSystemVariableEmissaoFiscal", 5.1, 0.05, 1.5)->VarType = vtPrintDateTime;
  m.Rotulo(rod, "ppLabelPagFiscal", 6.6, 0.05, 0.4, "Pag.:");
  // A plain page number, since this report has no group to count in.
  m.Item<TppSystemVariable>(rod, "ppSystemVariablePagFiscal", 7.0, 0.05, 0.5)->VarType = vtPageNo;
}

// ---- operations ------------------------------------------------------------------------

void TF_RFichaTecnica::FormCreate(TObject* Sender) {
  TF_Print_Form5::FormCreate(Sender);
  // Opens in search mode with no product chosen.
  habilitaPesquisaProduto(true);
}

// Showing the search also clears the product, so a caller that sets one with setSequencialProduto
// has to do so after this call. Hiding it keeps the product and shortens the window by the panel:
// 266 - 41 = 225.
void TF_RFichaTecnica::habilitaPesquisaProduto(bool ativar) {
  if (ativar) {
    pnlProduto->SetVisible(true);
    edtProduto->SetValue(0);
    vSequencialProduto = 0;
    txtProduto->SetCaption("");
    Height = 266;
  } else {
    pnlProduto->SetVisible(false);
    Height = 266 - pnlProduto->Height;
  }
}

// Turns the typed CODIGO_PRODUTO into the SEQUENCIAL_PRODUTO that the reports work with. An empty
// field, read as 0, clears the choice without a message.
void TF_RFichaTecnica::edtProdutoExit(TObject*) {
  const double codigo = edtProduto->Value();
  if (codigo == 0) {
    txtProduto->SetCaption("");
    vSequencialProduto = 0;
    return;
  }
  // Owned by this function, so the query is freed on the way out, also when Abort leaves by an
  // exception.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO FROM KORVA_VEN.PRODUTO PR WHERE PR.CODIGO_PRODUTO = "
      ":CODIGO_PRODUTO");
  q->ParamByName("CODIGO_PRODUTO")->SetValue(codigo);
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("ATENÇÃO! Produto não localizado.", mtWarning, {mbOK}, 0);
    // The former product is dropped before Abort; otherwise a report could still print it under
    // the code that was not found.
    vSequencialProduto = 0;
    txtProduto->SetCaption("");
    Abort();
  }
  vSequencialProduto = q->FieldByName("SEQUENCIAL_PRODUTO")->Value();
  txtProduto->SetCaption(q->FieldByName("DESCRICAO")->AsString());
}

void TF_RFichaTecnica::edtProdutoKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // Key 114 is F3, the shortcut for the search button.
  if (Key == 114) btnProdutoClick(Sender);
}

void TF_RFichaTecnica::btnProdutoClick(TObject*) {
  // F3 reaches this method without passing through the button, so a disabled button has to be
  // respected here.
  if (!btnProduto->Enabled()) return;
  edtProduto->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT PR.CODIGO_PRODUTO \"Código\", PR.DESCRICAO \"Descrição\" FROM KORVA_VEN.PRODUTO PR", 1, 2, 3,
      pgWordSearch, "PR.DESCRICAO");
  // Closing the search without a choice leaves the current product as it was.
  if (v.IsNull()) return;
  edtProduto->SetValue(v.AsFloat());
  // Setting the value alone does not look the product up; the exit handler fills
  // vSequencialProduto and the description.
  edtProdutoExit(edtProduto);
}

// Sets the product directly by its SEQUENCIAL_PRODUTO, without looking it up; the field and the
// description on the window do not change.
void TF_RFichaTecnica::setSequencialProduto(const Variant& pSequencialProduto) {
  vSequencialProduto = pSequencialProduto;
}

// Estimates a memo's height by counting characters, not by measuring the font. Each line of the
// text is rounded up to whole printed lines: with 150 per line, lines of 320 and 40 characters
// take 3 + 1 = 4, so 4 * 0.1667 = 0.6668 inches. An empty text gives 0, and callers then use one
// line.
float TF_RFichaTecnica::retornaTamanhoMemo(const std::string& pTexto, int pTamanhoLinha,
                                           double pAlturaLinha) {
  // Avoids a division by zero; the answer is then the height of one line.
  if (pTamanhoLinha <= 0) return static_cast<float>(kAlturaLinha);
  TStringList linhas;
  linhas.SetText(pTexto);
  long long total = 0;
  for (int i = 0; i < linhas.Count(); ++i) {
    const auto n = static_cast<long long>(utf8::Length(linhas[i]));
    // Integer division rounded up. 150 characters take (150 + 149) / 150 = 1 line and 151 take 2;
    // an empty line adds nothing.
    total += (n + pTamanhoLinha - 1) / pTamanhoLinha;
  }
  return static_cast<float>(static_cast<double>(total) * pAlturaLinha);
}

// Closes before setting the parameters, so that Open runs the query again with the new values.
// Must come before the technical sheet prints, as the report walks over these rows.
void TF_RFichaTecnica::ReabrePrincipal() {
  Q_ProdutoPrincipal->Close();
  Q_ProdutoPrincipal->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
  Q_ProdutoPrincipal->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(vSequencialProduto);
  Q_ProdutoPrincipal->Open();
}

// Counterpart of ReabrePrincipal for the fiscal sheet, which needs no company.
void TF_RFichaTecnica::ReabreFiscal() {
  Q_ProdutoFiscal->Close();
  Q_ProdutoFiscal->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(vSequencialProduto);
  Q_ProdutoFiscal->Open();
}

// Handles both preview and printing. The two checks stop it by Abort before any query is opened;
// after that the ticked layouts run one by one, each with its main query reopened.
void TF_RFichaTecnica::B_VisualizaClick(TObject* Sender) {
  // The product may be unset, empty or 0, the value left by a cleared field.
  if (vSequencialProduto.IsNullOrEmpty() || vSequencialProduto.AsFloat() == 0) {
    MessageDlg("Atenção! É necessário informar um produto. Por favor verifique!", mtWarning, {mbOK}, 0);
    Abort();
  }
  // Same order as kLetras, because the loop uses one index for both. A new layout has to go into
  // the same place in the two lists.
  TCheckBox* marcas[] = {ckbLayoutComercial, ckbLayoutExportacao, ckbLayoutFabrica, ckbLayoutPD,
                         ckbLayoutFiscal};
  bool alguma = false;
  for (TCheckBox* c : marcas) alguma = alguma || c->Checked();
  if (!alguma) {
    MessageDlg("Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!",
               mtWarning, {mbOK}, 0);
    Abort();
  }
  for (int i = 0; i < 5; ++i) {
    if (!marcas[i]->Checked()) continue;
    // Has to be set before the report runs: the group header's event reads it to choose the parts
    // and queries.
    tipoRelatorio = kLetras[i];
    TppReport* relatorio = nullptr;
    // "I" is the fiscal layout, a report of its own; the other four letters are variants of
    // ppRelatorio.
    if (tipoRelatorio == "I") {
      ReabreFiscal();
      relatorio = ppReportFiscal;
    } else {
      ReabrePrincipal();
      relatorio = ppRelatorio;
    }
    if (Sender == B_Visualiza) {
      relatorio->DeviceType = "Screen";
      relatorio->AllowPrintToFile = true;
      // Created without an owner, so it has to be freed here on both ways out.
      auto* janela = new TF_Preview(nullptr);
      try {
        janela->Execute(relatorio);
      } catch (...) {
        // The report belongs to this window and is used again, so the viewer lets go of it before
        // the preview is freed. The same is done after a normal end.
        janela->ppViewer1->Report = nullptr;
        janela->Free();
        throw;
      }
      janela->ppViewer1->Report = nullptr;
      janela->Free();
    } else {
      relatorio->DeviceType = "Printer";
      relatorio->Print();
    }
  }
}

// Tries a shared name, then one with the user's number, such as "KORVA-1000", and finally a new
// folder of unique name. Raises an error if none can be had.
std::string TF_RFichaTecnica::PastaTrabalho() {
  std::error_code ec;
  std::string tmp = GetTempPath();
  // The temporary folder may be shared: the file goes into a folder of the user's own, never
  // through a link or a folder another user left there.
  for (const std::string& pasta : {tmp + "KORVA", tmp + "KORVA-" + std::to_string(::getuid())}) {
    // The error code form does not throw. Its result is not looked at, because the test that
    // follows answers for new and existing folders alike.
    std::filesystem::create_directories(pasta, ec);
    if (PastaPropria(pasta)) {
      ::chmod(pasta.c_str(), S_IRWXU);
      return pasta + "/";
    }
  }
  // mkdtemp replaces the six X in place, so modelo holds the real name afterwards; the folder is
  // created with access for its owner alone.
  std::string modelo = tmp + "KORVA-XXXXXX";
  if (::mkdtemp(modelo.data()) != nullptr) return modelo + "/";
  throw EInOutError("Não foi possível criar a pasta de trabalho");
}

// Writes one layout of a product to a PDF without dialogs and returns the path. It changes
// vSequencialProduto and tipoRelatorio of the window and does not put them back.
std::string TF_RFichaTecnica::gerarPDF(const Variant& pSequencialProduto, TLayoutType layout) {
  setSequencialProduto(pSequencialProduto);
  // The values of TLayoutType have to follow the order of kLetras, as the number is used as its
  // index.
  tipoRelatorio = kLetras[static_cast<int>(layout)];
  TppReport* relatorio = nullptr;
  if (layout == ltFiscal) {
    ReabreFiscal();
    relatorio = ppReportFiscal;
  } else {
    ReabrePrincipal();
    // Needs Q_ProdutoPrincipal open, as it reads the product from its current row. The group
    // header runs it again while the report prints.
    AbreConsultasFichaTecnica(tipoRelatorio);
    relatorio = ppRelatorio;
  }
  relatorio->AllowPrintToFile = true;
  relatorio->ShowPrintDialog = false;
  relatorio->DeviceType = "PDF";
  // The layout is not part of the name, so two layouts of one product made in the same folder get
  // the same path.
  relatorio->TextFileName = PastaTrabalho() + "Produto" + pSequencialProduto.AsString() + ".pdf";
  relatorio->Print();
  return relatorio->TextFileName;
}

// Prepares the technical sheet for the product on which Q_ProdutoPrincipal stands: opens the
// detail queries, shows or hides parts and ties each part to the visible one above it. It runs at
// each group header, so a run with several products repeats it per product, and it has to set what
// an earlier layout may have left changed.
void TF_RFichaTecnica::AbreConsultasFichaTecnica(const std::string& layout) {
  TQuery* filhas[] = {Q_DescricaoIdiomas,
                      Q_PadraoQualidade,
                      Q_PadraoMicrobiologico,
                      Q_InformacaoNutricional,
                      Q_ImagensProduto,
                      Q_ImagensEmbalagemPrimaria,
                      Q_ImagensEmbalagemSecundaria,
                      Q_EmbalagemPrimaria,
                      Q_EmbalagemSecundaria,
                      Q_Revisao};
  // Closed first because not all of them are opened again below. A query the layout does not use
  // would otherwise keep the rows of the former product.
  for (TQuery* q : filhas) q->Close();
  Q_Produto->Close();
  Q_Produto->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
  // The product comes from the current row and not from vSequencialProduto, since the main query
  // can hold several.
  Q_Produto->ParamByName("SEQUENCIAL_PRODUTO")
      ->SetValue(Q_ProdutoPrincipal->FieldByName("SEQUENCIAL_PRODUTO")->Value());
  Q_Produto->Open();
  // The letters of kLetras: commercial, export, factory and P&D. Any other letter ends here, with
  // Q_Produto open and the parts untouched.
  const bool c = layout == "C", e = layout == "E", f = layout == "F", p = layout == "P";
  if (!(c || e || f || p)) return;
  const Variant produto = Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value();
  // Reopens a query with its one product or sheet parameter.
  auto abre = [&](TQuery* q, const char* parametro, const Variant& valor) {
    q->Close();
    q->ParamByName(parametro)->SetValue(valor);
    q->Open();
  };
  // The export layout prints the descriptions by language in place of the two fixed ones, and the
  // region below has to follow whichever is visible.
  ppRegionProduto->Visible = !e;
  ppSubReportIdiomas->Visible = e;
  ppRegionDadosProduto->ShiftRelativeTo =
      e ? static_cast<TppComponent*>(ppSubReportIdiomas) : ppRegionProduto;
  // Export has no nutrition table. The characteristics are then tied to the standards, because a
  // hidden part gives no place to follow.
  ppSubReportTabelaNutricional->Visible = !e;
  ppSubReportCaracteristicasProduto->ShiftRelativeTo =
      e ? static_cast<TppComponent*>(RegionPadraoProduto) : ppSubReportTabelaNutricional;
  // Factory and P&D list the packaging materials; the two queries opened further down depend on
  // this flag.
  materiais_ = f || p;
  ppSubReportMaterialEmbalagemPrimaria->Visible = materiais_;
  ppSubReportMaterialEmbalagemSecundaria->Visible = materiais_;
  ppSubReportRevisao->Visible = p;
  if (e) {
    abre(Q_PadraoMicrobiologico, "SEQUENCIAL_PRODUTO", produto);
    abre(Q_DescricaoIdiomas, "SEQUENCIAL_PRODUTO", produto);
    abre(Q_PadraoQualidade, "SEQUENCIAL_PRODUTO", produto);
  } else {
    // The nutrition query is opened for these layouts alone, as its table is hidden in the export
    // one.
    abre(Q_PadraoQualidade, "SEQUENCIAL_PRODUTO", produto);
    abre(Q_PadraoMicrobiologico, "SEQUENCIAL_PRODUTO", produto);
    abre(Q_InformacaoNutricional, "SEQUENCIAL_PRODUTO", produto);
  }
  abre(Q_ImagensProduto, "SEQUENCIAL_PRODUTO", produto);
  abre(Q_ImagensEmbalagemPrimaria, "SEQUENCIAL_PRODUTO", produto);
  abre(Q_ImagensEmbalagemSecundaria, "SEQUENCIAL_PRODUTO", produto);
  if (materiais_) {
    // The materials are found through the technical sheet's id and not through the product.
    const Variant ficha = Q_Produto->FieldByName("ID_FICHA_TECNICA")->Value();
    abre(Q_EmbalagemPrimaria, "ID_FICHA_TECNICA", ficha);
    abre(Q_EmbalagemSecundaria, "ID_FICHA_TECNICA", ficha);
  }
  // The packaging pictures below the materials list, or in their own place when it is empty.
  ppSubReportFotosEmbalagemPrimaria->ShiftRelativeTo =
      materiais_ && !Q_EmbalagemPrimaria->IsEmpty() ? ppSubReportMaterialEmbalagemPrimaria : nullptr;
  // materiais_ is tested first because in the other layouts the material queries are closed and
  // must not be asked whether they are empty.
  ppSubReportFotosEmbalagemSecundaria->ShiftRelativeTo =
      materiais_ && !Q_EmbalagemSecundaria->IsEmpty() ? ppSubReportMaterialEmbalagemSecundaria : nullptr;
  // The revisions are shown in the P&D layout alone, so the query stays closed for the rest.
  if (p) abre(Q_Revisao, "SEQUENCIAL_PRODUTO", produto);
}

// ---- report events ------------------------------------------------------------------------

namespace {

// Loads the company logo once per window (the picture's Tag marks it loaded).
void CarregaLogo(TppImage* logo) {
  if (logo->Tag == 1) return;
  // Marked before loading, so a logo that fails is not tried again at each print.
  logo->Tag = 1;
  try {
    // Without a logo the picture stays empty and the report prints all the same.
    if (auto p = LogotipoEmpresa()) logo->Picture.Assign(*p);
  } catch (Exception&) {
    // Removes whatever a failed load may have left behind; a missing logo does not stop the
    // report.
    logo->Picture.Clear();
  }
}

}  // namespace

void TF_RFichaTecnica::ppRelatorioBeforePrint(TObject*) {
  CarregaLogo(ppImageLogo);
  ppLabelUsuario->Caption = "Usuário: " + UsuarioAtual();
}

void TF_RFichaTecnica::ppReportFiscalBeforePrint(TObject*) {
  CarregaLogo(ppImageLogoFiscal);
  ppLabelUsuarioFiscal->Caption = "Usuário: " + UsuarioAtual();
}

// Brings the detail queries to the product whose group begins. The bands below read them in their
// own events, so this has to happen before the detail prints. The layout is the one left in
// tipoRelatorio by the button or by gerarPDF.
void TF_RFichaTecnica::ppGroupHeaderBand1BeforePrint(TObject*) {
  AbreConsultasFichaTecnica(tipoRelatorio);
}

// Set again for each row, since the pictures of one product can be of different types; the type
// has to be known before the picture prints.
void TF_RFichaTecnica::ppDetailBand7BeforePrint(TObject*) {
  ppDBImage1->GraphicType = TipoFigura(Q_ImagensProduto->FieldByName("NOME_ARQUIVO")->AsString());
}
// Same as above for the primary packaging, whose pictures come from another query.
void TF_RFichaTecnica::ppDetailBand8BeforePrint(TObject*) {
  ppDBImage2->GraphicType = TipoFigura(Q_ImagensEmbalagemPrimaria->FieldByName("NOME_ARQUIVO")->AsString());
}
// Same again for the secondary packaging.
void TF_RFichaTecnica::ppDetailBand9BeforePrint(TObject*) {
  ppDBImage3->GraphicType = TipoFigura(Q_ImagensEmbalagemSecundaria->FieldByName("NOME_ARQUIVO")->AsString());
}

namespace {

// The memo and its frame of a packaging or characteristics part; abaixo is placed under
// the frame (0.15 below it), or at the frame's top when the text is empty.
void AjustaQuadro(TF_RFichaTecnica* f, const std::string& texto, TppDBMemo* memo, TppShape* quadro,
                  TppComponent* abaixo, bool escondeQuadro, TppComponent* escondeTambem) {
  // Text made of blanks alone counts as empty.
  if (Trim(texto).empty()) {
    memo->Visible = false;
    if (escondeQuadro) quadro->Visible = false;
    if (escondeTambem) escondeTambem->Visible = false;
    abaixo->Top = quadro->Top;
    return;
  }
  // Made visible again because the same parts serve the next product, and the one before may have
  // had no text.
  memo->Visible = true;
  quadro->Visible = true;
  if (escondeTambem) escondeTambem->Visible = true;
  const float h = f->retornaTamanhoMemo(texto, kCaracteresLinha, kAlturaLinha);
  memo->Height = h > 0 ? h : kAlturaLinha;
  // Two lines of text give a memo of 0.3334 and a frame of 0.4271. With the frame at 0.2, the part
  // below goes to 0.2 + 0.4271 + 0.15 = 0.7771.
  quadro->Height = memo->Height + 0.0937;
  abaixo->Top = quadro->Top + quadro->Height + 0.15;
}

}  // namespace

// Without characteristics, memo and frame are hidden and the pictures move up to where the frame
// begins.
void TF_RFichaTecnica::ppDetailBand10BeforePrint(TObject*) {
  AjustaQuadro(this, Q_Produto->FieldByName("CARACTERISTICA_PRODUTO")->AsString(), ppDBMemoCaracteristicas,
               ppShapeCaracteristicas, ppSubReportFotosProduto, true, nullptr);
}

// The part right below the frame is the materials list when the layout shows it, and the pictures
// when it does not. An empty text leaves the frame visible here and hides the pictures as well.
void TF_RFichaTecnica::ppDetailBand11BeforePrint(TObject*) {
  TppComponent* abaixo = ppSubReportMaterialEmbalagemPrimaria->Visible
                             ? static_cast<TppComponent*>(ppSubReportMaterialEmbalagemPrimaria)
                             : ppSubReportFotosEmbalagemPrimaria;
  AjustaQuadro(this, Q_Produto->FieldByName("DESCRITIVO_EMBALAGEM_PRIMARIA")->AsString(),
               ppDBMemoEmbalagemPrimaria, ppShapeEmbalagemPrimaria, abaixo, false,
               ppSubReportFotosEmbalagemPrimaria);
  // With the materials in between, the pictures go below the list. The list's place was set just
  // before, so this cannot come earlier.
  if (abaixo != ppSubReportFotosEmbalagemPrimaria)
    ppSubReportFotosEmbalagemPrimaria->Top = abaixo->Top + abaixo->Height;
}

// Works like the primary packaging, except that an empty text hides the frame and leaves the
// visibility of the pictures alone.
void TF_RFichaTecnica::ppDetailBand12BeforePrint(TObject*) {
  TppComponent* abaixo = ppSubReportMaterialEmbalagemSecundaria->Visible
                             ? static_cast<TppComponent*>(ppSubReportMaterialEmbalagemSecundaria)
                             : ppSubReportFotosEmbalagemSecundaria;
  AjustaQuadro(this, Q_Produto->FieldByName("DESCRITIVO_EMB_SECUNDARIA")->AsString(),
               ppDBMemoEmbalagemSecundaria, ppShapeEmbalagemSecundaria, abaixo, true, nullptr);
  // Read after AjustaQuadro, which may have moved the materials list.
  if (abaixo != ppSubReportFotosEmbalagemSecundaria)
    ppSubReportFotosEmbalagemSecundaria->Top = abaixo->Top + abaixo->Height;
}

// Stretches the row and its borders to the text. One line gives vertical lines of 0.1667 + 0.06 =
// 0.2267 and puts the bottom line at 0.02 + 0.1667 + 0.05 - 0.01 = 0.2267, so the corners meet.
// The figures depend on the memo's top and the line's thickness set in MontaRelatorio.
void TF_RFichaTecnica::ppDetailBand15BeforePrint(TObject*) {
  const float h =
      retornaTamanhoMemo(Q_Revisao->FieldByName("DESCRITIVO")->AsString(), kCaracteresLinha, kAlturaLinha);
  // An empty description still takes one line, so the row keeps its borders.
  ppDBMemoRevisao->Height = h > 0 ? h : kAlturaLinha;
  ppLine40->Height = ppDBMemoRevisao->Height + 0.06;
  ppLine41->Height = ppLine40->Height;
  ppLine42->Height = ppLine40->Height;
  ppLineDescritivoRevisao->Top =
      ppDBMemoRevisao->Top + ppDBMemoRevisao->Height + 0.05 - ppLineDescritivoRevisao->Height;
}

// Opens the changes of the product being printed before the subreport at the foot of this band
// needs them. The query takes those with SITUACAO_APROVACAO 'P'; a null counts as 'A' and stays
// out.
void TF_RFichaTecnica::ppDetailBand16BeforePrint(TObject*) {
  Q_ProdutoFiscalLog->Close();
  Q_ProdutoFiscalLog->ParamByName("SEQUENCIAL_PRODUTO")
      ->SetValue(Q_ProdutoFiscal->FieldByName("SEQUENCIAL_PRODUTO")->Value());
  Q_ProdutoFiscalLog->Open();
}

// Gives the description of each change the height its text needs, one line at the least; the
// dynamic band follows it.
void TF_RFichaTecnica::ppDetailBand17BeforePrint(TObject*) {
  const float h = retornaTamanhoMemo(Q_ProdutoFiscalLog->FieldByName("DESCRITIVO")->AsString(),
                                     kCaracteresLinha, kAlturaLinha);
  ppDBMemoFiscalLog->Height = h > 0 ? h : kAlturaLinha;
}
