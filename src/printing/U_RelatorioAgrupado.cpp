/*
 * Builds and opens the grouped report in steps that depend on each other. RefazPedidos first
 * writes the selected orders under key 0 of KORVA.CLAUSULA_IN, because the query text finds its
 * orders only through that key. AbreRelatorio then loads the text made by Linhas into Q_Relatorio
 * and opens it, and Remetentes reads the row it stands on. The functions share no variables; what
 * passes between them lives in the window's datasets and in that table.
 */
#include "printing/U_RelatorioAgrupado.h"

#include <memory>

#include "framework/U_KORVA.h"
#include "printing/ConsultasCertificado.h"

namespace U_RelatorioAgrupado {
namespace {

// The base form.
const char* const kBase[] = {
    " SELECT TMP.*",
    "      , DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO",
    "      , DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO",
    "      , DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') "
    "ENDERECO_DESTINO",
    " FROM (",
    "       SELECT",
    "              DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), "
    "C.DESCRICAO) DESCRICAO",
    "            , PROD.ESPECIE_VOLUME NATUREZA_VOLUME",
    "            , EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE",
    "            , EMPRESA.CIDADE",
    "            , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM",
    "            , EMPRESA.RAZAO_SOCIAL REMETENTE",
    "            , MAX(NVL(NOTA.MARCA, ' ')) MARCA",
    "            , MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI",
    "            , MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM",
    "            , EMPRESA.ESTABELECIMENTO_ORIGEM",
    "            , EMPRESA.RAZAO_SOCIAL EMBARCADOR",
    "            , SUBSTR(KORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: "
    "'||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE",
    "            , ROMANEIO.PLACA_VEICULO",
    "            , MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI",
    "            , MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM",
    "            , MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI",
    "            , MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM",
    "            , TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE",
    "            , ROMANEIO.NUMERO_LACRE",
    "            , NOTA.NOTA_SAIDA NOTAS",
    "            , DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * "
    "NVL(C.QUANTIDADE,0)) QUANTIDADE",
    "            , DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * "
    "NVL(C.PERCENTUAL,0))/100)) PESO",
    "            , COUNT(*) OVER() QUANTIDADE_TOTAL",
    "            , SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), "
    "(SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL",
    "            , NOTA.DATA_EMISSAO",
    "            , PROD.SIF",
    "            , PROD.CODIGO_PRODUTO",
    "            , PED.SEQUENCIAL_PEDIDO",
    "         FROM KORVA_MAT.NOTA_SAIDA NOTA",
    "            , KORVA_FIN.CLIENTE",
    "            , KORVA_FIS.EMPRESA",
    "            , KORVA_VEN.ROMANEIO",
    "            , KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM",
    "            , KORVA_VEN.PRODUTO PROD",
    "            , KORVA_VEN.PEDIDO PED",
    "            , KORVA_VEN.COMPOSICAO_CERTIFICADO C",
    "        WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE",
    "          AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA",
    "          AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "          AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA",
    "          AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO",
    "          AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO",
    "          AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO",
    "          AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)",
    "          AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE=0)",
    "          AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')",
    "        GROUP BY PROD.DESCRICAO_CERTIFICADO",
    "               , PROD.DESCRICAO_FATURAMENTO",
    "               , PROD.ESPECIE_VOLUME",
    "               , PROD.CODIGO_PRODUTO",
    "               , EMPRESA.CIDADE||' - '||EMPRESA.UF",
    "               , EMPRESA.CIDADE",
    "               , EMPRESA.ENDERECO||' '||EMPRESA.NUMERO",
    "               , EMPRESA.RAZAO_SOCIAL",
    "               , EMPRESA.ESTABELECIMENTO_ORIGEM",
    "               , EMPRESA.RAZAO_SOCIAL",
    "               , ROMANEIO.NUMERO_LACRE",
    "               , ROMANEIO.DATA_SAIDA",
    "               , ROMANEIO.CODIGO_VEICULO",
    "               , ROMANEIO.PLACA_VEICULO",
    "               , NOTA.DATA_EMISSAO",
    "               , NOTA.NOTA_SAIDA",
    "               , PED.SEQUENCIAL_PEDIDO",
    "               , PROD.SIF",
    "               , C.QUANTIDADE",
    "               , C.PERCENTUAL",
    "               , C.DESCRICAO",
    "       ) TMP",
    " ORDER BY NOTAS, CODIGO_PRODUTO",
};

// The observation form: the base with these lines put after a base line (1-based), or in
// its place.
struct Mudanca {
  // Counts elements of kBase, not source lines: adjacent literals without a comma between them
  // form one element. An element added to or removed from kBase shifts the numbers after it, which
  // must then be corrected in kObservacao.
  int Linha;
  bool Substitui;
  const char* Texto;
};
// The observation column goes in twice, after element 34 in the select list and after element 69
// in the GROUP BY, since Oracle rejects a plain selected column that is not grouped. Element 4
// gains the number of report rows per invoice; the replacement of 59 differs from the base only in
// spacing.
const Mudanca kObservacao[] = {
    {4, false, "      , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA"},
    {34, false, "            , PED.OBSERVACAO_CERTIFICADO "},
    {59, true, "               , EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO"},
    {69, false, "               , PED.OBSERVACAO_CERTIFICADO "},
};

}  // namespace

// The base form returns the 75 elements unchanged; the observation form returns 78, three inserted
// and one replaced.
std::vector<std::string> Linhas(Forma forma) {
  std::vector<std::string> out;
  // Follows kBase and not the output, so insertions don't disturb later matches: element 59 is
  // still found as 59 although it lands at position 61.
  int n = 0;
  for (const char* l : kBase) {
    ++n;
    // A single pointer holds the match, so a second entry for the same base line would override
    // the first.
    const Mudanca* m = nullptr;
    if (forma == Forma::Observacao)
      for (const Mudanca& c : kObservacao)
        if (c.Linha == n) m = &c;
    out.push_back(m && m->Substitui ? m->Texto : l);
    if (m && !m->Substitui) out.push_back(m->Texto);
  }
  return out;
}

// With no row selected, key 0 ends up empty and the report query then finds no orders.
void RefazPedidos(TF_CertificadoInspecao* Form) {
  TQuery* pedidos = Form->Q_Pedidos;
  const TBookmarkList& selecionadas = Form->DBGrid2->SelectedRows();
  // Emptied before filling, or orders of an earlier selection would stay in the report. A failure
  // here comes before the cursor has moved, so there is nothing to put back.
  LimpaClausulaIn(0);
  const TBookmark atual = pedidos->GetBookmark();
  // The grid keeps showing the order it showed, whatever happens on the way.
  auto volta = [&] {
    if (atual && pedidos->BookmarkValid(atual)) pedidos->GotoBookmark(atual);
  };
  try {
    for (int i = 0; i < selecionadas.Count(); ++i) {
      // The field below is read from the current record, so the cursor has to reach the selected
      // row first.
      pedidos->GotoBookmark(selecionadas[i]);
      InsereClausulaIn(0, Variant(pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()));
    }
  } catch (...) {
    volta();
    // Passes the same exception on to the caller once the cursor is back.
    throw;
  }
  volta();
}

// Call it after RefazPedidos. The query scales by composition: a summed weight of 200 with
// PERCENTUAL 25 gives 50, a summed quantity of 10 with QUANTIDADE 3 gives 30, and a null or zero
// factor leaves the sum as it is. Products without a composition stay in through the outer join.
void AbreRelatorio(TF_CertificadoInspecao* Form, Forma forma) {
  TQuery* q = Form->Q_Relatorio;
  q->SQL()->Clear();
  for (const std::string& l : Linhas(forma)) q->SQL()->Add(l);
  q->Open();
}

// Runs on a query of its own, which leaves Q_Relatorio on the row that Remetentes is reading.
std::string RazaoSocialEmpresa3() {
  auto q = consultas_certificado::NovaQuery();
  q->SQL()->Add("Select Razao_Social");
  q->SQL()->Add("  from korva_fis.empresa");
  q->SQL()->Add(" where codigo_empresa = 3");
  q->Open();
  return q->FieldByName("Razao_Social")->AsString();
}

// Q_Relatorio must be open on the wanted row; the cursor is not moved here.
Partes Remetentes(TF_CertificadoInspecao* Form) {
  TQuery* q = Form->Q_Relatorio;
  Partes p;
  // An exact match: other casing or a trailing blank takes the ordinary branch.
  p.Boravesca = q->FieldByName("REMETENTE")->AsString() == "BORAVESCA";
  if (p.Boravesca) {
    p.Remetente = RazaoSocialEmpresa3();
    p.Embarcador = "FRIGORIFICO SOLVARO LTDA";
  } else {
    // In the grouped query both columns come from EMPRESA.RAZAO_SOCIAL, so sender and shipper are
    // equal in this branch.
    p.Remetente = q->FieldByName("REMETENTE")->AsString();
    p.Embarcador = q->FieldByName("EMBARCADOR")->AsString();
  }
  return p;
}

}  // namespace U_RelatorioAgrupado
