// The order printout of the detail window: its query (one row per item, each with the
// order's header data), the pipeline over it, the A4 layout A and the Letter layout B, and
// the toolbar button that saves the order and opens the print dialog.
#include "export_orders/detalhe/OrdemVendaDetalheRelatorio.h"
#include <functional>
#include <string>
#include <tuple>
#include <vector>
#include "framework/U_Dados.h"

#include "export_orders/impressao/U_OrdemVendaImpressao.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

namespace {

using namespace leiaute;
using W = OrdemVendaRelatorio;

// A country or destination text as printed: the home country in English.
std::string Pais(const std::string& coluna) {
  // The match is on the whole text and ignores case: "Brasil" becomes "BRAZIL", while a longer
  // text containing the word, or any other country, comes through unchanged. The argument is
  // pasted into the SQL twice, so it must be a plain column reference.
  return "DECODE(UPPER(" + coluna + "), 'BRASIL', 'BRAZIL', " + coluna + ")";
}

// The structured address of an entity alias: street followed by "," and the number when
// there is one.
std::string Rua(const std::string& ent) {
  // Oracle treats a blank trimmed number as null, and DECODE, unlike "=", matches null with null,
  // so the comma disappears with the number. "Main Street" with "120" gives "Main Street,120", and
  // without a number just "Main Street".
  return ent + ".ENDERECO || DECODE(TRIM(" + ent + ".NUMERO), NULL, NULL, ',' || " + ent + ".NUMERO)";
}

// Builds the statement in two levels: the inner select joins the tables and gives the raw columns
// plain aliases, and the outer one, X, formats them and names the fields that the layouts print. A
// column needed on paper has to be added to both levels.
std::string ConsultaRelatorio() {
  // The party columns of the importer (cl), consignee (cs), notify party (cn) and agent (re).
  struct Parte {
    const char *cli, *ent, *pais, *nome, *prefixo;
  };
  // The prefixes become the inner aliases, such as IMPORTER_NOME and IMPORTER_CIDADE, and the
  // outer select and the layouts build the same names from them; a prefix changed here must change
  // in those places too.
  const Parte partes[] = {{"CL", "ECL", "PCL", "CL.RAZAO_SOCIAL", "IMPORTER"},
                          {"CS", "ECS", "PCS", "CS.RAZAO_SOCIAL", "CONSIGNEE"},
                          {"CN", "ECN", "PCN", "CN.RAZAO_SOCIAL", "NOTIFY"},
                          {"RE", "ERE", "PRE", "RE.RAZAO_SOCIAL", "TRADER"}};
  std::string interno =
      "SELECT O.ID_ORDEM_VENDA, O.NUMERO_REFERENCIA_CLIENTE, O.NUMERO_REFERENCIA_FRIGORIFICO,\n"
      "       PD.DESCRICAO PAIS_DESTINO,\n"
      "       E.RAZAO_SOCIAL EMPRESA_RAZAO, E.ENDERECO EMPRESA_RUA, E.NUMERO EMPRESA_NUMERO,\n"
      "       E.CIDADE EMPRESA_CIDADE, PE.DESCRICAO EMPRESA_PAIS, E.CNPJ EMPRESA_CNPJ,\n"
      "       E.NOME_FANTASIA EMPRESA_FANTASIA,\n"
      "       O.CODIGO_CLIENTE, O.ENDERECO_CLIENTE, O.CODIGO_CONSIGNATARIO, O.ENDERECO_CONSIGNATARIO,\n"
      "       O.CODIGO_NOTIFICADO, O.ENDERECO_NOTIFICADO,\n";
  // Each party's piece ends with a comma, so the text appended after the loop has to start with
  // another column.
  for (const Parte& p : partes) {
    const std::string x = p.prefixo, e = p.ent;
    interno += "       " + std::string(p.nome) + " " + x + "_NOME, " + Rua(e) + " " + x + "_ENDERECO, " + e +
               ".BAIRRO " + x + "_BAIRRO, " + e + ".CIDADE " + x + "_CIDADE,\n       " + p.pais +
               ".DESCRICAO " + x + "_PAIS, " + e + ".E_MAIL " + x + "_EMAIL, " + e + ".FONE " + x +
               "_FONE,\n";
  }
  // The parties, port, terms and the like are outer joined, so an order lacking one still prints
  // with blanks. Items and products are inner joined, so an order without items yields no row at
  // all. The outer-joined keys must be unique: two matches for one key would repeat the items and
  // inflate the totals.
  interno +=
      "       NVL(F.NOME, NVL(O.USUARIO_CRIACAO, USER)) SALES_NOME,\n"
      "       O.BANCO_EXTERIOR, O.BANCO_BRASIL, O.MARCA, DA.DESCRICAO DESTINO_ABATE,\n"
      "       O.VALIDITY, O.TEMPERATURE, O.PACKING, O.SHIPMENTS_DATE, FP.DESCRICAO PAYMENT_CONDITIONS,\n"
      "       FP.PERCENTUAL_ADIANTAMENTO, O.INSURANCE, O.OBSERVACAO_CONDICAO,\n"
      "       INC.DESCRICAO FREIGHT_CONDITIONS, PO.DESCRICAO DESCRICAO_PORTO,\n"
      "       O.EXIGENCIA, O.REQUER_INSPECAO, O.INSPETOR, O.LICENCA_IMPORTACAO, O.OUTRAS_INSTRUCOES,\n"
      "       O.OBSERVACAO_EXIGENCIA,\n"
      "       OI.ID_ORDEM_VENDA_ITEM, OI.QUANTIDADE, P.CODIGO_PRODUTO, P.DESCRICAO_EXPORTACAO,\n"
      "       OI.VALOR_UNITARIO, OI.QUANTIDADE * OI.VALOR_UNITARIO VALOR_TOTAL,\n"
      "       O.SHIP_ANO_INICIO, O.SHIP_SEMANA_INICIO, O.SHIP_ANO_FINAL, O.SHIP_SEMANA_FINAL\n"
      "  FROM KORVA_VEN.ORDEM_VENDA O, KORVA_FIS.EMPRESA E, KORVA_FIS.PAIS PE, KORVA_FIS.PAIS PD,\n"
      "       KORVA_FIN.CLIENTE CL, KORVA_VEN.ENTIDADE ECL, KORVA_FIS.PAIS PCL,\n"
      "       KORVA_FIN.CLIENTE CS, KORVA_VEN.ENTIDADE ECS, KORVA_FIS.PAIS PCS,\n"
      "       KORVA_FIN.CLIENTE CN, KORVA_VEN.ENTIDADE ECN, KORVA_FIS.PAIS PCN,\n"
      "       KORVA_FIN.REPRESENTANTE RE, KORVA_VEN.ENTIDADE ERE, KORVA_FIS.PAIS PRE,\n"
      "       KORVA_VEN.PORTO PO, KORVA_VEN.INCOTERMS INC, KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO FP,\n"
      "       KORVA_FIN.BANCO B, KORVA_PEC.DESTINO_ABATE DA, KORVA_RH.FUNCIONARIO F,\n"
      "       KORVA_VEN.ORDEM_VENDA_ITEM OI, KORVA_VEN.PRODUTO P\n"
      " WHERE O.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
      "   AND E.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
      "   AND PE.ID_PAIS(+) = E.ID_PAIS\n"
      "   AND PD.ID_PAIS(+) = O.PAIS_DESTINO\n"
      "   AND CL.CODIGO_CLIENTE(+) = O.CODIGO_CLIENTE\n"
      "   AND ECL.ID_ENTIDADE(+) = CL.ID_ENTIDADE\n"
      "   AND PCL.ID_PAIS(+) = ECL.ID_PAIS\n"
      "   AND CS.CODIGO_CLIENTE(+) = O.CODIGO_CONSIGNATARIO\n"
      "   AND ECS.ID_ENTIDADE(+) = CS.ID_ENTIDADE\n"
      "   AND PCS.ID_PAIS(+) = ECS.ID_PAIS\n"
      "   AND CN.CODIGO_CLIENTE(+) = O.CODIGO_NOTIFICADO\n"
      "   AND ECN.ID_ENTIDADE(+) = CN.ID_ENTIDADE\n"
      "   AND PCN.ID_PAIS(+) = ECN.ID_PAIS\n"
      "   AND RE.CODIGO_REPRESENTANTE(+) = O.CODIGO_AGENTE\n"
      "   AND ERE.ID_ENTIDADE(+) = RE.ID_ENTIDADE\n"
      "   AND PRE.ID_PAIS(+) = ERE.ID_PAIS\n"
      "   AND PO.SEQUENCIAL_PORTO(+) = O.PORTO_DESTINO\n"
      "   AND INC.ID_INCOTERMS(+) = O.ID_INCOTERMS\n"
      "   AND FP.ID_FORMA_PAGAMENTO_EXPORTACAO(+) = O.ID_FORMA_PAGAMENTO_EXPORTACAO\n"
      "   AND B.CODIGO_BANCO(+) = O.CODIGO_BANCO\n"
      "   AND DA.ID_DESTINO_ABATE(+) = O.ID_DESTINO_ABATE\n"
      "   AND F.USERNAME(+) = NVL(O.USUARIO_CRIACAO, USER)\n"
      "   AND OI.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA\n"
      "   AND P.SEQUENCIAL_PRODUTO = OI.SEQUENCIAL_PRODUTO\n";

  // The aliases are bound by name in the layouts, so DESTIANTION_COUNTRY has to keep this spelling
  // unless the header that prints it changes as well.
  std::string sql =
      "SELECT X.NUMERO_REFERENCIA_CLIENTE REFERENCE,\n"
      "       'Contract Nº: ' || X.NUMERO_REFERENCIA_FRIGORIFICO NUMBER_CONTRACT,\n"
      "       " +
      Pais("X.PAIS_DESTINO") +
      " DESTIANTION_COUNTRY,\n"
      "       X.EMPRESA_RAZAO, X.EMPRESA_RUA || ', ' || X.EMPRESA_NUMERO EMPRESA_ENDERECO_SIMPLIFICADO,\n"
      "       X.EMPRESA_CIDADE || ' - ' || " +
      Pais("X.EMPRESA_PAIS") +
      " EMPRESA_CIDADE_PAIS,\n"
      "       X.EMPRESA_CIDADE, " +
      Pais("X.EMPRESA_PAIS") +
      " EMPRESA_PAIS, X.EMPRESA_CNPJ,\n"
      "       X.CODIGO_CLIENTE, X.ENDERECO_CLIENTE,\n";
  // Adds one party's columns to the outer select. The name's alias is passed in because the notify
  // party uses NOTIFY_RAZAO_SOCIAL instead of the usual ending, and the e-mail is left out for the
  // trader, whose block does not print it.
  auto colunas = [&](const std::string& x, const char* nome, bool email) {
    sql += "       X." + x + "_NOME " + nome + ", X." + x + "_ENDERECO, X." + x + "_BAIRRO, X." + x +
           "_CIDADE, " + Pais("X." + x + "_PAIS") + " " + x + "_PAIS,\n       " +
           (email ? "X." + x + "_EMAIL, " : std::string()) + "X." + x + "_FONE,\n";
  };
  colunas("IMPORTER", "IMPORTER_NOME", true);
  sql += "       X.CODIGO_CONSIGNATARIO, X.ENDERECO_CONSIGNATARIO,\n";
  colunas("CONSIGNEE", "CONSIGNEE_NOME", true);
  sql += "       X.CODIGO_NOTIFICADO, X.ENDERECO_NOTIFICADO,\n";
  colunas("NOTIFY", "NOTIFY_RAZAO_SOCIAL", true);
  colunas("TRADER", "TRADER_NOME", false);
  // The advance is taken on the whole order, since SUM with an empty OVER adds up all rows: items
  // of 1000 and 3000 at 30 percent put 1200.00 on each row, so it must be printed once and not
  // summed. Line breaks in the observation are removed without a space in their place, so words
  // split by one are joined.
  sql +=
      "       X.SALES_NOME,\n"
      "       X.BANCO_EXTERIOR BANCO_EXTERIOR_OV, X.BANCO_BRASIL,\n"
      "       X.EMPRESA_FANTASIA BRAND, UPPER(X.MARCA) MARCA, " +
      Pais("X.DESTINO_ABATE") +
      " DESTINATION,\n"
      "       X.VALIDITY, X.TEMPERATURE, X.PACKING, X.SHIPMENTS_DATE,\n"
      "       X.EMPRESA_CIDADE || ' - ' || " +
      Pais("X.EMPRESA_PAIS") +
      " ORIGIN,\n"
      "       X.PAYMENT_CONDITIONS, X.INSURANCE,\n"
      "       REPLACE(REPLACE(X.OBSERVACAO_CONDICAO, CHR(13), ''), CHR(10), '') OBSERVACAO_CONDICAO,\n"
      "       X.FREIGHT_CONDITIONS, " +
      Pais("X.DESCRICAO_PORTO") +
      " DESCRICAO_PORTO,\n"
      "       ROUND(SUM(X.VALOR_TOTAL) OVER () * X.PERCENTUAL_ADIANTAMENTO / 100, 2) VALOR_ADIANTAMENTO,\n"
      "       DECODE(X.EXIGENCIA, 0, 'NO', 'YES') EXIGENCIA, X.REQUER_INSPECAO, X.INSPETOR,\n"
      "       X.LICENCA_IMPORTACAO, X.OUTRAS_INSTRUCOES, X.OBSERVACAO_EXIGENCIA,\n"
      "       X.QUANTIDADE QUANTIDADE_TONELADA, X.CODIGO_PRODUTO, X.DESCRICAO_EXPORTACAO DESCRICAO_PRODUTO,\n"
      "       X.VALOR_UNITARIO, X.VALOR_TOTAL,\n"
      "       X.SHIP_ANO_INICIO, 'Week ' || X.SHIP_SEMANA_INICIO SHIP_SEMANA_INICIO,\n"
      "       X.SHIP_ANO_FINAL, 'Week ' || X.SHIP_SEMANA_FINAL SHIP_SEMANA_FINAL\n"
      "  FROM (" +
      interno +
      "       ) X\n"
      " ORDER BY X.ID_ORDEM_VENDA_ITEM";
  return sql;
}

// The text must be initialised before kConsultas, which keeps its c_str() pointer; within one
// source file, initialisation follows the order of definition. Being constant and of static
// lifetime, it keeps that pointer valid.
const std::string kSqlRelatorio = ConsultaRelatorio();

// The printout's rows: one per item, each with the order's header data.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Relatorio>,
     .nome = "Q_Relatorio",
     .sql = kSqlRelatorio.c_str(),
     .membro_fonte = em<&W::ds_Relatorio>,
     .fonte = "ds_Relatorio"},
};

// The names here must equal those given with SetName in Monta, including ppHeaderBand1 and
// ppHeaderBand3, which are named by hand and not through Desenho::Nome.
const Evento<W> kEventos[] = {
    {"RB_Relatorio", ao<&TppReport::BeforePrint, &W::RB_RelatorioBeforePrint>},
    {"ppHeaderBand1", ao<&TppBand::BeforePrint, &W::ppHeaderBand1BeforePrint>},
    {"ppRep_LayoutB", ao<&TppReport::BeforePrint, &W::ppRep_LayoutBBeforePrint>},
    {"ppHeaderBand3", ao<&TppBand::BeforePrint, &W::ppHeaderBand3BeforePrint>},
    {"B_Imprimir", Clique<&W::B_ImprimirClick>},
};

constexpr double kLinha = 0.17;  // one text line, inches
// The part after the semicolon formats negative numbers. With these patterns 1234.5 prints as
// 1,234.500 for quantities and 1,234.50 for money, using the separators in force.
constexpr const char* kQuantidade = "#,0.000;-#,0.000";
constexpr const char* kValor = "#,0.00;-#,0.00";

// Builds the parts of one layout; every name ends in the layout's letter.
struct Desenho {
  // The owner of each part created here; the owner frees them, so nothing in this struct or in the
  // layout functions deletes a component.
  TComponent* dono;
  TppDBPipeline* p;
  std::string sufixo;
  int n = 0;

  // One counter serves all kinds of part, and both layouts share one owner, in which component
  // names must be unique. The counter separates parts inside a layout and the letter separates the
  // layouts: the first image is ppImage1A in one and ppImage1B in the other.
  std::string Nome(const std::string& base) { return base + std::to_string(++n) + sufixo; }
  template <class T>
  T* Item(TppBand* b, const std::string& base, double left, double top, double width,
          double height = kLinha) {
    auto* c = new T(dono);
    c->SetName(Nome(base));
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
    c->SetBand(b);
    return c;
  }
  TppLabel* Rotulo(TppBand* b, double left, double top, double width, const std::string& texto,
                   bool negrito = false) {
    auto* l = Item<TppLabel>(b, "ppLabel", left, top, width);
    l->Caption = texto;
    if (negrito) l->Font.Style = fsBold;
    return l;
  }
  TppDBText* Texto(TppBand* b, const std::string& campo, double left, double top, double width,
                   const char* formato = nullptr) {
    auto* t = Item<TppDBText>(b, "ppDBText", left, top, width);
    t->DataPipeline = p;
    t->DataField = campo;
    // Passing a format also right-aligns the text, as the number columns need; a caller wanting
    // another alignment must set it afterwards.
    if (formato != nullptr) {
      t->DisplayFormat = formato;
      t->TextAlignment = taRightJustify;
    }
    return t;
  }
  TppDBMemo* Memo(TppBand* b, const std::string& campo, double left, double top, double width, double height,
                  bool estica) {
    auto* m = Item<TppDBMemo>(b, "ppDBMemo", left, top, width, height);
    m->DataPipeline = p;
    m->DataField = campo;
    // With Stretch on, the memo grows to fit its text; otherwise it keeps the given height, which
    // the fixed header blocks depend on.
    m->Stretch = estica;
    return m;
  }
  // A caption, its ":" and the field: the three parts, for a block that hides them.
  std::vector<TppComponent*> Campo(TppBand* b, const std::string& rotulo, const std::string& campo,
                                   double left, double top, double wRotulo, double wCampo) {
    auto* r = Rotulo(b, left, top, wRotulo, rotulo, true);
    auto* d = Rotulo(b, left + wRotulo, top, 0.1, ":", true);
    auto* t = Texto(b, campo, left + wRotulo + 0.1, top, wCampo);
    // The field comes last by contract: callers take back() and cast it to TppDBText to narrow it.
    // With left 0 and a caption of 0.85, the colon sits at 0.85 and the field starts at 0.95.
    return {r, d, t};
  }
  template <class B>
  B* Faixa(TppCustomReport* r, const std::string& base, double altura, bool dinamica) {
    auto* b = new B(dono);
    b->SetName(Nome(base));
    b->Height = altura;
    b->PrintHeight = dinamica ? phDynamic : phStatic;
    b->SetReport(r);
    return b;
  }
};

void Junta(std::vector<TppComponent*>& a, const std::vector<TppComponent*>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

// The product columns of a layout: left edges and the page's right edge.
struct Colunas {
  // Column i runs from x[i] to x[i + 1], so six edges make five columns, and x[5] doubles as the
  // printed width.
  double x[6];
};

// Top of the header: the logo, the exporter's name, address, origin and contract number,
// then the reference line.
void Topo(Desenho& d, TppBand* cab, TppImage*& logo, double largura) {
  // The image is handed back through the reference so that Monta can rename it and the report's
  // BeforePrint handler can fill it; no picture is loaded here.
  logo = d.Item<TppImage>(cab, "ppImage", 0, 0, 1.3, 0.65);
  logo->Stretch = true;
  const char* campos[] = {"EMPRESA_RAZAO", "EMPRESA_ENDERECO_SIMPLIFICADO", "ORIGIN", "NUMBER_CONTRACT"};
  for (int i = 0; i < 4; ++i) {
    // The text leaves 1.4 inches free on both sides, clearing the 1.3 inch logo while staying
    // centred on the page: with a width of 7.7 it runs from 1.4 to 6.3.
    auto* t = d.Texto(cab, campos[i], 1.4, i * kLinha, largura - 2.8);
    t->TextAlignment = taCenter;
    if (i == 0) t->Font.Style = fsBold;
  }
  d.Rotulo(cab, 0, 0.8, 1.0, "REFERENCE:", true);
  d.Texto(cab, "REFERENCE", 1.0, 0.8, 2.7);
  d.Rotulo(cab, 3.9, 0.8, 1.8, "Destination Country :", true);
  d.Texto(cab, "DESTIANTION_COUNTRY", 5.7, 0.8, largura - 5.7);
}

void TituloProdutos(Desenho& d, TppBand* cab, double top, const Colunas& c, const char* precoUnitario) {
  auto* t = d.Rotulo(cab, 0, top, c.x[5], "INCLUDED PRODUCTS", true);
  t->TextAlignment = taCenter;
  const char* titulos[] = {"QUANTITY(Kg)", "ID", "DESCRIPTION", precoUnitario, "TOTAL US$"};
  for (int i = 0; i < 5; ++i) {
    // Each title is inset 0.05 on both sides of its column; in layout A the first column, 0 to
    // 1.3, gets a title from 0.05 to 1.25. Quantity and the two money titles are right-aligned to
    // stand over their numbers.
    auto* l = d.Rotulo(cab, c.x[i] + 0.05, top + kLinha + 0.03, c.x[i + 1] - c.x[i] - 0.1, titulos[i], true);
    if (i == 0 || i >= 3) l->TextAlignment = taRightJustify;
  }
  d.Item<TppLine>(cab, "ppLine", 0, top + 2 * kLinha + 0.05, c.x[5], 0.01);
}

void Detalhe(Desenho& d, TppReport* r, const Colunas& c, bool reguas) {
  auto* det = d.Faixa<TppDetailBand>(r, "ppDetailBand", kLinha + 0.02, true);
  const double* x = c.x;
  // Each value a character clear of the rules.
  d.Texto(det, "QUANTIDADE_TONELADA", x[0] + 0.1, 0.01, x[1] - x[0] - 0.2, kQuantidade);
  d.Texto(det, "CODIGO_PRODUTO", x[1] + 0.1, 0.01, x[2] - x[1] - 0.2);
  d.Texto(det, "DESCRICAO_PRODUTO", x[2] + 0.1, 0.01, x[3] - x[2] - 0.2);
  d.Texto(det, "VALOR_UNITARIO", x[3] + 0.1, 0.01, x[4] - x[3] - 0.2, kValor);
  d.Texto(det, "VALOR_TOTAL", x[4] + 0.1, 0.01, x[5] - x[4] - 0.2, kValor);
  // The rules are as tall as the band, 0.19 inch, so those of consecutive items meet and read as
  // unbroken lines down the page. Changing the band's height means changing theirs.
  if (!reguas) return;
  // The vertical rules: shapes one pixel wide (a report line here is horizontal).
  for (double xi : c.x) d.Item<TppShape>(det, "ppShape", xi, 0, 0.01, kLinha + 0.02);
}

// The group on REFERENCE and its footer: totals, advance, conditions and the two boxes.
void RodapeGrupo(Desenho& d, TComponent* dono, TppReport* r, const Colunas& c) {
  // The query returns a single order, so REFERENCE has the same value on each row and the group
  // covers the whole printout. Its footer therefore appears once, after the last item.
  auto* g = new TppGroup(dono, r);
  g->SetName(d.Nome("ppGroup"));
  g->BreakName = "REFERENCE";
  g->DataPipeline = d.p;
  g->HeaderBand->SetName(d.Nome("ppGroupHeaderBand"));
  g->HeaderBand->Height = 0;
  TppBand* rod = g->FooterBand;
  rod->SetName(d.Nome("ppGroupFooterBand"));
  rod->PrintHeight = phDynamic;
  const double* x = c.x;
  const double w = x[5];
  d.Item<TppLine>(rod, "ppLine", 0, 0, w, 0.01);
  // The totals on the line below the rule.
  const double topo = kLinha + 0.01;
  // Adds a bold sum over the group's rows, placed under its own column. Being tied to g, the sum
  // restarts with the group.
  auto soma = [&](const char* campo, double left, double width, const char* formato) {
    auto* s = d.Item<TppDBCalc>(rod, "ppDBCalc", left, topo, width);
    s->DataPipeline = d.p;
    s->DataField = campo;
    s->DBCalcType = dcSum;
    s->ResetGroup = g;
    s->DisplayFormat = formato;
    s->TextAlignment = taRightJustify;
    s->Font.Style = fsBold;
  };
  soma("QUANTIDADE_TONELADA", x[0] + 0.05, x[1] - x[0] - 0.1, kQuantidade);
  d.Rotulo(rod, x[1] + 0.05, topo, x[2] - x[1] - 0.1, "Total", true);
  d.Texto(rod, "FREIGHT_CONDITIONS", x[2] + 0.05, topo, x[4] - x[2] - 0.1);
  soma("VALOR_TOTAL", x[4] + 0.05, x[5] - x[4] - 0.1, kValor);
  // From here y is a running cursor for the top of the next line; the blocks below depend on being
  // added in printing order.
  double y = topo + kLinha + 0.1;
  d.Rotulo(rod, 0, y, 1.7, "Total of Advanced : ", true);
  // The format has right-aligned the field, so it is turned back to the left to stand next to its
  // caption.
  d.Texto(rod, "VALOR_ADIANTAMENTO", 1.7, y, 1.5, kValor)->TextAlignment = taLeftJustify;
  y += kLinha + 0.1;
  auto condicao = [&](const char* rotulo) {
    d.Rotulo(rod, 0, y, 1.7, rotulo, true);
    d.Rotulo(rod, 1.7, y, 0.1, ":", true);
  };
  struct Linha {
    const char *rotulo, *campo;
  };
  // A null field marks the shipment line, which is composed of several parts. Captions and field
  // names do not always coincide: "BRAND" prints MARCA, and "ORIGIN" prints the company's country,
  // while the query's ORIGIN field, city and country, goes in the header.
  for (const Linha& l :
       {Linha{"BRAND", "MARCA"}, Linha{"VALIDITY", "VALIDITY"}, Linha{"TEMPERATURE", "TEMPERATURE"},
        Linha{"PACKING", "PACKING"}, Linha{"SHIPMENTS DATE", nullptr}, Linha{"ORIGIN", "EMPRESA_PAIS"},
        Linha{"DESTINATION", "DESTINATION"}, Linha{"FREIGHT CONDITIONS", "FREIGHT_CONDITIONS"},
        Linha{"PAYMENT CONDITIONS", "PAYMENT_CONDITIONS"}, Linha{"PORT OF DESTINATION", "DESCRICAO_PORTO"},
        Linha{"INSURANCE", "INSURANCE"}}) {
    condicao(l.rotulo);
    if (l.campo != nullptr) {
      d.Texto(rod, l.campo, 1.8, y, w - 1.8);
    } else {
      double xi = 1.8;
      // A text of one character is printed as it stands and a longer one is taken as a field name,
      // giving a line such as "2024/Week 10-2024/Week 12". The widths add up to 2.5 inches, so the
      // line runs from 1.8 to 4.3.
      for (auto [campo, largura] :
           {std::pair{"SHIP_ANO_INICIO", 0.4}, std::pair{"/", 0.1}, std::pair{"SHIP_SEMANA_INICIO", 0.7},
            std::pair{"-", 0.1}, std::pair{"SHIP_ANO_FINAL", 0.4}, std::pair{"/", 0.1},
            std::pair{"SHIP_SEMANA_FINAL", 0.7}}) {
        if (std::string(campo).size() == 1)
          d.Rotulo(rod, xi, y, largura, campo);
        else
          d.Texto(rod, campo, xi, y, largura);
        xi += largura;
      }
    }
    y += kLinha;
  }
  condicao("OBSERVATION");
  // This memo is the part of the footer that stretches, so its pointer is kept for the boxes
  // beneath it.
  TppDBMemo* obs = d.Memo(rod, "OBSERVACAO_CONDICAO", 1.8, y, w - 1.8, kLinha, true);
  y += kLinha + 0.1;

  // The bank box at the left, the requirements box at the right, below the observation.
  const double meio = w / 2;
  // Eight text lines plus 0.1 make 1.46 inches. The requirements box sets this size: five fields,
  // the "Obs.:" caption and a memo of two lines. Another field there needs a taller box.
  const double alturaCaixa = 8 * kLinha + 0.1;
  auto caixa = [&](double left, double width) {
    auto* reg = d.Item<TppRegion>(rod, "ppRegion", left, y, width, alturaCaixa);
    // Ties the box to the observation, so that a long text pushes the box down instead of running
    // over it.
    reg->ShiftRelativeTo = obs;
    return reg;
  };
  TppRegion* banco = caixa(0, meio - 0.05);
  // Putting the parts in the region makes them move with it when the observation grows; a part
  // left out would stay at its designed place.
  d.Rotulo(rod, 0.05, y + 0.05, meio - 0.15, "BENEFECIARY'S BANK:", true)->SetRegion(banco);
  d.Memo(rod, "BANCO_BRASIL", 0.05, y + 0.05 + kLinha, meio - 0.15, 3 * kLinha, false)->SetRegion(banco);
  d.Memo(rod, "BANCO_EXTERIOR_OV", 0.05, y + 0.1 + 4 * kLinha, meio - 0.15, 3 * kLinha, false)
      ->SetRegion(banco);
  TppRegion* exig = caixa(meio + 0.05, w - meio - 0.05);
  double yi = y + 0.05;
  for (const Linha& l : {Linha{"EXIGENCES:", "EXIGENCIA"}, Linha{"Requires Inspections:", "REQUER_INSPECAO"},
                         Linha{"Inspector:", "INSPETOR"}, Linha{"Import Licence:", "LICENCA_IMPORTACAO"},
                         Linha{"Others Instructions:", "OUTRAS_INSTRUCOES"}}) {
    d.Rotulo(rod, meio + 0.1, yi, 1.8, l.rotulo, true)->SetRegion(exig);
    d.Texto(rod, l.campo, meio + 1.9, yi, w - meio - 2.0)->SetRegion(exig);
    yi += kLinha;
  }
  d.Rotulo(rod, meio + 0.1, yi, 1.8, "Obs.:", true)->SetRegion(exig);
  d.Memo(rod, "OBSERVACAO_EXIGENCIA", meio + 0.1, yi + kLinha, w - meio - 0.2, 2 * kLinha, false)
      ->SetRegion(exig);
  // Both layouts reach the same height: the cursor stands at 2.86 after the observation, and the
  // box of 1.46 plus 0.05 brings the band to 4.37 inches before any stretching.
  rod->Height = y + alturaCaixa + 0.05;
}

// The signatures at the foot of every page.
void RodapePagina(Desenho& d, TppReport* r, double largura) {
  auto* rod = d.Faixa<TppFooterBand>(r, "ppFooterBand", 0.55, false);
  const double w = 3.0;
  // Two blocks of 3 inches, each 0.2 from its edge: in layout A the seller runs from 0.2 to 3.2
  // and the buyer from 4.5 to 7.5. The width passed in moves the buyer's block alone.
  for (auto [left, campo, papel] : {std::tuple{0.2, "EMPRESA_RAZAO", "SELLER"},
                                    std::tuple{largura - w - 0.2, "IMPORTER_NOME", "BUYER"}}) {
    d.Texto(rod, campo, left, 0.02, w)->TextAlignment = taCenter;
    d.Item<TppLine>(rod, "ppLine", left, 0.02 + kLinha + 0.03, w, 0.01);
    d.Rotulo(rod, left, 0.02 + 2 * kLinha, w, papel, true)->TextAlignment = taCenter;
  }
}

TppReport* NovoRelatorio(TComponent* dono, const char* nome, const char* papel, TppDBPipeline* p) {
  auto* r = new TppReport(dono);
  r->SetName(nome);
  r->PrinterSetup.PaperName = papel;
  r->PrinterSetup.Orientation = poPortrait;
  // 6.35 mm is a quarter of an inch per side. That leaves about 7.77 inches on A4 and 8.0 on
  // Letter, which is where the layout widths 7.7 and 8.0 fit; wider margins would cut the
  // right-hand columns.
  r->PrinterSetup.mmMarginTop = r->PrinterSetup.mmMarginBottom = 6.35;
  r->PrinterSetup.mmMarginLeft = r->PrinterSetup.mmMarginRight = 6.35;
  r->DataPipeline = p;
  return r;
}

void CarregaLogo(TppImage* logo) {
  // The old picture is cleared first, so when no logo is available the space prints empty instead
  // of keeping the one from the previous print.
  logo->Picture.Clear();
  if (auto p = LogotipoEmpresa()) logo->Picture.Assign(*p);
}

// Switches each party between its two address forms, which lie on top of each other. When the
// order holds a typed address for the party, the memo shows and the separate fields with their
// captions hide; when it is null, the reverse. The data set must stand on a row, and any row will
// do, as the header data repeats on each item.
void MostraBlocos(const std::vector<OrdemVendaRelatorio::TBlocoEndereco>& blocos, TDataSet* ds) {
  for (const auto& b : blocos) {
    const bool livre = !ds->FieldByName(b.Campo)->IsNull();
    b.Memo->Visible = livre;
    for (TppComponent* c : b.Partes) c->Visible = !livre;
  }
}

}  // namespace

// The order of steps matters: the query and its source come first because the pipeline needs
// ds_Relatorio, the layouts next because they need the pipeline, and the events last. It is built
// to run once per window, since a second run would append the address blocks again and reuse
// component names.
void OrdemVendaRelatorio::Monta() {
  leiaute::Monta(janela.Dono(), *this, {.consultas = kConsultas});
  ppDBEPrincipal = new TppDBPipeline(janela.Dono());
  ppDBEPrincipal->SetName("ppDBEPrincipal");
  ppDBEPrincipal->UserName = "DBEPrincipal";
  ppDBEPrincipal->DataSource = ds_Relatorio;

  // Layout A: A4, a header in two columns with the trader, ruled product lines.
  {
    Desenho d{janela.Dono(), ppDBEPrincipal, "A"};
    // The left column ends at 0.85 + 0.1 + 2.85 = 3.8 and the right one starts at 3.9. Its fields
    // start at 3.9 + 1.05 + 0.1 = 5.05, hence w - 5.05 for their width, which reaches the page
    // edge.
    const double w = 7.7, rotulo = 0.85, valor = 2.85, direita = 3.9, rotuloD = 1.05, valorD = w - 5.05;
    RB_Relatorio = NovoRelatorio(janela.Dono(), "RB_Relatorio", "A4", ppDBEPrincipal);
    ppHeaderBand1 = new TppHeaderBand(janela.Dono());
    ppHeaderBand1->SetName("ppHeaderBand1");
    ppHeaderBand1->PrintHeight = phDynamic;
    ppHeaderBand1->SetReport(RB_Relatorio);
    TppBand* cab = ppHeaderBand1;
    Topo(d, cab, ppImage1, w);
    ppImage1->SetName("ppImage1");
    const double y0 = 1.05;
    auto linha = [&](int n) { return y0 + n * kLinha; };
    auto esquerda = [&](int n, const char* r, const std::string& campo) {
      return d.Campo(cab, r, campo, 0, linha(n), rotulo, valor);
    };
    auto direitaCampo = [&](int n, const char* r, const std::string& campo) {
      return d.Campo(cab, r, campo, direita, linha(n), rotuloD, valorD);
    };
    esquerda(0, "Exporter", "EMPRESA_RAZAO");
    esquerda(1, "RUC", "EMPRESA_CNPJ");
    esquerda(2, "Address", "EMPRESA_ENDERECO_SIMPLIFICADO");
    esquerda(3, "City", "EMPRESA_CIDADE");
    esquerda(4, "Country", "EMPRESA_PAIS");
    // A party: its name line, then its memo or the structured block in the same place.
    auto parte = [&](int n, bool lado, const char* titulo, const std::string& nome,
                     const std::string& prefixo, const char* memo, bool email) {
      // The two lambdas have different types, so the conditional needs std::function to give both
      // branches one type.
      const std::function<std::vector<TppComponent*>(int, const char*, const std::string&)> campo =
          lado ? std::function<std::vector<TppComponent*>(int, const char*, const std::string&)>(direitaCampo)
               : esquerda;
      // The name line is not added to the block's parts, so it prints whichever address form is
      // shown.
      campo(n, titulo, nome);
      TBlocoEndereco b{memo, nullptr, {}};
      auto partes = campo(n + 1, "Address", prefixo + "_ENDERECO");
      auto* bairro = static_cast<TppDBText*>(partes.back());
      bairro->Width = (lado ? valorD : valor) * 0.6;
      Junta(b.Partes, partes);
      b.Partes.push_back(d.Texto(cab, prefixo + "_BAIRRO", bairro->Left + bairro->Width + 0.05, linha(n + 1),
                                 (lado ? valorD : valor) * 0.4 - 0.05));
      Junta(b.Partes, campo(n + 2, "City", prefixo + "_CIDADE"));
      Junta(b.Partes, campo(n + 3, "Country", prefixo + "_PAIS"));
      Junta(b.Partes, campo(n + 4, "Tel.", prefixo + "_FONE"));
      // Counts the lines the separate fields occupy, Address to Tel. and optionally eMail, so that
      // the memo covers exactly that area and does not reach the next party.
      int linhas = 4;
      if (email) {
        Junta(b.Partes, campo(n + 5, "eMail", prefixo + "_EMAIL"));
        linhas = 5;
      }
      b.Memo = d.Memo(cab, memo, lado ? direita : 0, linha(n + 1), lado ? w - direita : direita - 0.1,
                      linhas * kLinha, false);
      BlocosLayoutA.push_back(b);
    };
    // A party with e-mail takes six lines with its name: the buyer fills 6 to 11, the consignee 13
    // to 18, and the product titles start at 20. On the right the notify party, without e-mail,
    // fills 0 to 4. Adding a line to one party means moving the ones below.
    parte(6, false, "Buyer", "IMPORTER_NOME", "IMPORTER", "ENDERECO_CLIENTE", true);
    parte(13, false, "Consignee", "CONSIGNEE_NOME", "CONSIGNEE", "ENDERECO_CONSIGNATARIO", true);
    parte(0, true, "Notify", "NOTIFY_RAZAO_SOCIAL", "NOTIFY", "ENDERECO_NOTIFICADO", false);
    // The trader has no typed address in the query, so its fields are placed directly and stay out
    // of the switchable blocks.
    direitaCampo(6, "Trader", "TRADER_NOME");
    auto end = direitaCampo(7, "Address", "TRADER_ENDERECO");
    auto* rua = static_cast<TppDBText*>(end.back());
    rua->Width = valorD * 0.6;
    d.Texto(cab, "TRADER_BAIRRO", rua->Left + rua->Width + 0.05, linha(7), valorD * 0.4 - 0.05);
    direitaCampo(8, "City", "TRADER_CIDADE");
    direitaCampo(9, "Country", "TRADER_PAIS");
    direitaCampo(10, "Tel:", "TRADER_FONE");
    direitaCampo(11, "Sales Person", "SALES_NOME");
    const Colunas c{{0, 1.3, 2.1, 5.1, 6.5, w}};
    TituloProdutos(d, cab, linha(20), c, "UNIT PRICE US$");
    ppHeaderBand1->Height = linha(22) + 0.1;
    Detalhe(d, RB_Relatorio, c, true);
    RodapeGrupo(d, janela.Dono(), RB_Relatorio, c);
    RodapePagina(d, RB_Relatorio, w);
  }

  // Layout B: Letter, the header in one column without the trader.
  {
    // A new Desenho restarts the counter at zero, and the "B" keeps its names apart from those of
    // layout A under the same owner.
    Desenho d{janela.Dono(), ppDBEPrincipal, "B"};
    const double w = 8.0, rotulo = 0.85, valor = w - 0.95, metade = 3.9, valorMetade = metade - 0.95 - 0.1;
    ppRep_LayoutB = NovoRelatorio(janela.Dono(), "ppRep_LayoutB", "Letter", ppDBEPrincipal);
    ppHeaderBand3 = new TppHeaderBand(janela.Dono());
    ppHeaderBand3->SetName("ppHeaderBand3");
    ppHeaderBand3->PrintHeight = phDynamic;
    ppHeaderBand3->SetReport(ppRep_LayoutB);
    TppBand* cab = ppHeaderBand3;
    Topo(d, cab, ppImage3, w);
    ppImage3->SetName("ppImage3");
    const double y0 = 1.05;
    auto linha = [&](int n) { return y0 + n * kLinha; };
    auto inteiro = [&](int n, const char* r, const std::string& campo) {
      return d.Campo(cab, r, campo, 0, linha(n), rotulo, valor);
    };
    // Two fields on one line, each in half the width.
    auto par = [&](int n, const char* r1, const std::string& c1, const char* r2, const std::string& c2) {
      // The first field runs from 0.95 to 3.8, and the second caption starts at 3.9 with its field
      // from 4.85 to the edge at 8.0. The parts of both fields are returned together so that the
      // caller can hide the whole line.
      auto a = d.Campo(cab, r1, c1, 0, linha(n), rotulo, valorMetade);
      Junta(a, d.Campo(cab, r2, c2, metade, linha(n), rotulo, w - metade - 0.95));
      return a;
    };
    inteiro(0, "Exporter", "EMPRESA_RAZAO");
    inteiro(1, "RUC", "EMPRESA_CNPJ");
    inteiro(2, "Address", "EMPRESA_ENDERECO_SIMPLIFICADO");
    par(3, "City", "EMPRESA_CIDADE", "Country", "EMPRESA_PAIS");
    auto endereco = [&](int n, const std::string& prefixo, TBlocoEndereco& b) {
      auto partes = inteiro(n, "Address", prefixo + "_ENDERECO");
      auto* rua = static_cast<TppDBText*>(partes.back());
      // The street is cut to half width because the district is placed on the same line from 3.9
      // onwards.
      rua->Width = valorMetade;
      Junta(b.Partes, partes);
      b.Partes.push_back(d.Texto(cab, prefixo + "_BAIRRO", metade, linha(n), w - metade));
    };
    auto parte = [&](int n, const char* titulo, const std::string& nome, const std::string& prefixo,
                     const char* memo) {
      inteiro(n, titulo, nome);
      TBlocoEndereco b{memo, nullptr, {}};
      endereco(n + 1, prefixo, b);
      Junta(b.Partes, par(n + 2, "City", prefixo + "_CIDADE", "Country", prefixo + "_PAIS"));
      Junta(b.Partes, par(n + 3, "Tel.", prefixo + "_FONE", "eMail", prefixo + "_EMAIL"));
      // City and country share a line, as do telephone and e-mail, so three lines cover the whole
      // address here and the memo has that height.
      b.Memo = d.Memo(cab, memo, 0, linha(n + 1), w, 3 * kLinha, false);
      BlocosLayoutB.push_back(b);
    };
    parte(5, "Buyer", "IMPORTER_NOME", "IMPORTER", "ENDERECO_CLIENTE");
    parte(10, "Consignee", "CONSIGNEE_NOME", "CONSIGNEE", "ENDERECO_CONSIGNATARIO");
    inteiro(15, "Notify", "NOTIFY_RAZAO_SOCIAL");
    TBlocoEndereco b{"ENDERECO_NOTIFICADO", nullptr, {}};
    endereco(16, "NOTIFY", b);
    Junta(b.Partes, inteiro(17, "City", "NOTIFY_CIDADE"));
    Junta(b.Partes, inteiro(18, "Country", "NOTIFY_PAIS"));
    Junta(b.Partes, inteiro(19, "Tel.", "NOTIFY_FONE"));
    b.Memo = d.Memo(cab, "ENDERECO_NOTIFICADO", 0, linha(16), w, 4 * kLinha, false);
    BlocosLayoutB.push_back(b);
    // This caption is longer than the others, so it gets 1.05 instead of 0.85 and the field gives
    // up the difference.
    d.Campo(cab, "Sales Person", "SALES_NOME", 0, linha(20), 1.05, w - 1.15);
    const Colunas c{{0, 1.3, 2.1, 5.6, 6.8, w}};
    TituloProdutos(d, cab, linha(21) + 0.05, c, "US$");
    ppHeaderBand3->Height = linha(23) + 0.15;
    Detalhe(d, ppRep_LayoutB, c, false);
    RodapeGrupo(d, janela.Dono(), ppRep_LayoutB, c);
    RodapePagina(d, ppRep_LayoutB, w);
  }

  // The layouts exist now: their handlers and the print button's.
  leiaute::Monta(janela.Dono(), *this, {.eventos = kEventos});
}

void OrdemVendaRelatorio::B_ImprimirClick(TObject*) {
  // The order row is saved as the window's own save does it (its transaction, then its
  // cache ended) and put back into editing: the print reads the row as shown, a new row
  // is inserted once, and the window's later save writes only what changes after this.
  if (EmEdicao(janela.Ordem())) janela.GravaOrdemEmEdicao();
  // The form is created without an owner, so it has to be freed here on both paths. The global
  // pointer is reset after each Free so that it does not point to a destroyed form, and an
  // exception from the dialog is passed on once that is done.
  F_OrdemVendaImpressao = CreateForm<TF_OrdemVendaImpressao>(nullptr);
  try {
    F_OrdemVendaImpressao->ShowModal();
  } catch (...) {
    F_OrdemVendaImpressao->Free();
    F_OrdemVendaImpressao = nullptr;
    throw;
  }
  F_OrdemVendaImpressao->Free();
  F_OrdemVendaImpressao = nullptr;
}

// The logo is loaded at the start of each print and not in Monta, so the printout uses the picture
// that LogotipoEmpresa gives at that moment.
void OrdemVendaRelatorio::RB_RelatorioBeforePrint(TObject*) {
  CarregaLogo(ppImage1);
}

void OrdemVendaRelatorio::ppRep_LayoutBBeforePrint(TObject*) {
  CarregaLogo(ppImage3);
}

// The choice of address form is made as the header is about to print, from the values in
// Q_Relatorio, so printing again after a change in the order picks up the form that applies then.
void OrdemVendaRelatorio::ppHeaderBand1BeforePrint(TObject*) {
  MostraBlocos(BlocosLayoutA, Q_Relatorio);
}

void OrdemVendaRelatorio::ppHeaderBand3BeforePrint(TObject*) {
  MostraBlocos(BlocosLayoutB, Q_Relatorio);
}
