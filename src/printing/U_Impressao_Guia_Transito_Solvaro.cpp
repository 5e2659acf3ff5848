/*
 * Prints a transit guide from a report query that it builds itself. ConsultaGuia joins the clause
 * table into one line of Oracle SQL, AbreRelatorioGuia loads and opens it on a query, and the hook
 * object does this for the window's Q_Relatorio when Imprime asks for the data. A second hook then
 * settles sender, shipper and issue date before they are printed. The query reads its orders from
 * KORVA.CLAUSULA_IN under key 0, so those rows must be in place before it is opened; with none
 * there, the report is empty.
 */
#include "printing/U_Impressao_Guia_Transito_Solvaro.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Solvaro {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// One piece of the report query. The blanks do more than indent: the pieces are joined without
// line breaks, so they are what keeps "SELECT" apart from the "DECODE" that follows. For the same
// reason a "--" comment inside a piece would swallow the rest of the query. A plain column added
// to the inner SELECT also needs its entry under GROUP BY, or Oracle rejects the statement.
struct Clausula {
  int Brancos;  // blanks before the clause in the line
  const char* Texto;
};

// clang-format off
constexpr Clausula kClausulas[] = {
    {0, "SELECT TMP.*"},
    {6, ", DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI||' a '||NOTA_FIM) NOTAS"},
    {6, ", DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO"},
    {6, ", DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO"},
    {6, ", DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO"},
    {3, "FROM ("},
    {11, "SELECT"},
    {16, "DECODE(C.DESCRICAO,NULL,NVL(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO), C.DESCRICAO) DESCRICAO"},
    {16, ", PROD.ESPECIE_VOLUME NATUREZA_VOLUME"},
    {16, ", EMPRESA.CIDADE||' - '||EMPRESA.UF PONTO_EMBARQUE"},
    {16, ", EMPRESA.CIDADE"},
    {16, ", EMPRESA.ENDERECO||' '||EMPRESA.NUMERO ENDERECO_ORIGEM"},
    {16, ", EMPRESA.RAZAO_SOCIAL REMETENTE"},
    {16, ", MAX(NVL(NOTA.MARCA, ' ')) MARCA"},
    {16, ", MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI"},
    {16, ", MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM"},
    {16, ", EMPRESA.ESTABELECIMENTO_ORIGEM"},
    {16, ", EMPRESA.RAZAO_SOCIAL EMBARCADOR"},
    {16, ", SUBSTR(KORVA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100)||' PLACA: '||ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE"},
    {16, ", ROMANEIO.PLACA_VEICULO"},
    {16, ", MIN(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_INI"},
    {16, ", MAX(CLIENTE.CIDADE||' - '||CLIENTE.UF) DESTINO_FIM"},
    {16, ", MIN(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_INI"},
    {16, ", MAX(CLIENTE.ENDERECO||' '||CLIENTE.NUMERO) ENDERECO_DESTINO_FIM"},
    {16, ", TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE"},
    {16, ", ROMANEIO.NUMERO_LACRE"},
    {16, ", MIN(MIN(NOTA.NOTA_SAIDA)) OVER() NOTA_INI"},
    {16, ", MAX(MAX(NOTA.NOTA_SAIDA)) OVER() NOTA_FIM"},
    {16, ", DECODE(NVL(C.QUANTIDADE,0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * NVL(C.QUANTIDADE,0)) QUANTIDADE"},
    {16, ", DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100)) PESO"},
    {16, ", COUNT(*) OVER() QUANTIDADE_TOTAL"},
    {16, ", SUM(DECODE(SUM(ITEM.PESO),0,0,DECODE(NVL(C.PERCENTUAL,0),0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL,0))/100))) OVER() PESO_TOTAL"},
    {16, ", NOTA.DATA_EMISSAO"},
    {16, ", EMPRESA.SIF"},
    {16, ", PROD.SEQUENCIAL_PRODUTO"},
    {16, ", PED.SEQUENCIAL_PEDIDO"},
    {16, ", PROD.CODIGO_PRODUTO"},
    {13, "FROM KORVA_MAT.NOTA_SAIDA NOTA"},
    {16, ", KORVA_FIN.CLIENTE"},
    {16, ", KORVA_FIS.EMPRESA"},
    {16, ", KORVA_VEN.ROMANEIO"},
    {16, ", KORVA_VEN.ITEM_SAIDA_PRODUTO ITEM"},
    {16, ", KORVA_VEN.PRODUTO PROD"},
    {16, ", KORVA_VEN.PEDIDO PED"},
    {16, ", KORVA_VEN.COMPOSICAO_CERTIFICADO C"},
    {12, "WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE"},
    {14, "AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA"},
    {14, "AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"},
    {14, "AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"},
    {14, "AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"},
    {14, "AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"},
    {14, "AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO"},
    {14, "AND ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO(+)"},
    {14, "AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE=0)"},
    {14, "AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')"},
    {12, "GROUP BY PROD.DESCRICAO_CERTIFICADO"},
    {18, ", PROD.DESCRICAO_FATURAMENTO"},
    {19, ", PROD.ESPECIE_VOLUME"},
    {19, ", PROD.SEQUENCIAL_PRODUTO"},
    {19, ", PROD.CODIGO_PRODUTO"},
    {19, ", EMPRESA.CIDADE||' - '||EMPRESA.UF"},
    {19, ", EMPRESA.CIDADE"},
    {19, ", EMPRESA.ENDERECO||' '||EMPRESA.NUMERO"},
    {19, ", EMPRESA.RAZAO_SOCIAL"},
    {19, ", EMPRESA.ESTABELECIMENTO_ORIGEM"},
    {19, ", EMPRESA.RAZAO_SOCIAL"},
    {19, ", ROMANEIO.NUMERO_LACRE"},
    {19, ", ROMANEIO.DATA_SAIDA"},
    {19, ", ROMANEIO.CODIGO_VEICULO"},
    {19, ", ROMANEIO.PLACA_VEICULO"},
    {19, ", NOTA.DATA_EMISSAO"},
    {19, ", PED.SEQUENCIAL_PEDIDO"},
    {19, ", EMPRESA.SIF"},
    {19, ", C.QUANTIDADE"},
    {19, ", C.PERCENTUAL"},
    {19, ", C.DESCRICAO"},
    {11, ") TMP ORDER BY CODIGO_PRODUTO"},
};
// clang-format on

// Trailer block at fixed page lines, in print order; the date line shows the issue date.
constexpr ItemRodape kRodape[] = {
    {27, 18, false, Conteudo::NotasLinha, A, S},
    {27, 58, false, Conteudo::Serie, A, S},
    {27, 122, false, Conteudo::Grau, A, S},
    {27, 76, false, Conteudo::PesoTotal, A, S},
    {27, 96, false, Conteudo::QuantidadeTotal, A, S},
    {29, 28, false, Conteudo::PontoEmbarque, A, S},
    {29, 84, false, Conteudo::Remetente, A, S},
    {31, 28, false, Conteudo::CarimboOficial, A, S},
    {31, 84, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {32, 35, false, Conteudo::OrigemSif, A, S},
    {32, 86, false, Conteudo::Embarcador, A, S},
    {34, 33, false, Conteudo::MeioTransporte, A, S},
    {34, 86, false, Conteudo::SoDiversos, A, S},
    {34, 84, false, Conteudo::DestinoSemDiversos, A, S},
    {35, 35, false, Conteudo::HoraLacreSempre, A, S},
    {35, 84, false, Conteudo::LacreSif, A, S},
    {37, 74, false, Conteudo::ViasAcimaDeZero, A, S},
    {39, 72, false, Conteudo::CidadeLinha, A, S},
    {39, 98, false, Conteudo::Dia, D, S},
    {39, 110, false, Conteudo::Mes, D, S},
    {39, 128, false, Conteudo::AnoLongo, D, S},
};

// Narrows the window to its report query, so that the public function can work on any TQuery.
void Abre(TF_CertificadoInspecao* Form) {
  AbreRelatorioGuia(Form->Q_Relatorio);
}

// The plant's own: its report query; outside the Boravesca rule the sender and shipper edits
// when filled; the issue date from edit_data_emissao above zero, else today, fixed.
class Solvaro final : public Ganchos {
 public:
  void AbreConsulta(TF_CertificadoInspecao* Form) const override { Abre(Form); }
  // Needs p already filled, since it reads the Boravesca flag from it and overwrites only some of
  // the parts. Under the Boravesca rule sender and shipper stay as they came, but the issue date
  // is still set.
  void AjustaPartes(TF_CertificadoInspecao* Form, Partes& p) const override {
    if (!p.Boravesca) {
      // Trim serves only the test: an edit of blanks alone leaves the sender as it was, while a
      // filled one is taken as typed, with its outer blanks.
      if (!Trim(Form->edit_remetente->Text()).empty()) p.Remetente = Form->edit_remetente->Text();
      if (!Trim(Form->edit_embarcador->Text()).empty()) p.Embarcador = Form->edit_embarcador->Text();
    }
    // A date of zero or below counts as not given, and today's date takes its place.
    p.Emissao = Form->edit_data_emissao->Date() > 0 ? Form->edit_data_emissao->Date() : Date();
    // Marks the issue date as decided, whether it came from the edit or from today.
    p.Datado = true;
  }
};
// Planta in the model points here, so the object has to outlive each print; at namespace scope it
// does.
const Solvaro kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {12, 15, 0},
    .NaoComestivel = {12, 15, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 5,
    .ColunaPeso = 76,
    .ColunaQuantidade = 96,
    .ColunaNatureza = 115,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 9},
    .ColunaContinua = 0,
    .ColunaObservacao = 5,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .Fim = Fecho::ObservacaoNaCaminhada,
    .ColunaSeparador = 5,
    .LarguraSeparador = 74,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .Boravesca = true,
    .Planta = &kPlanta,
};
}  // namespace

// In the result, NOTAS is the same on each row, because its first and last invoice are taken over
// all groups: 101 and 105 give "101 a 105", a single 101 gives "101". Consignee and destination
// are compared within one group only, and turn to DIVERSOS when its lowest and highest differ. A
// composition's percentage splits the weight, so 40 percent of 250 gives 100; with no composition,
// or with a percentage of zero, the full weight stands. The outer join keeps products that have no
// composition.
std::string ConsultaGuia() {
  std::string linha;
  for (const Clausula& c : kClausulas) linha += std::string(static_cast<size_t>(c.Brancos), ' ') + c.Texto;
  return linha;
}

// Leaves the query open on its first row for the caller to read. Errors are not caught here, so a
// failing Open reaches the caller when the former text is already gone.
void AbreRelatorioGuia(TQuery* Query) {
  // The order matters: the query is closed before its text changes, and cleared before Add, which
  // would otherwise append this statement to the former one.
  Query->Close();
  Query->SQL()->Clear();
  Query->SQL()->Add(ConsultaGuia());
  Query->Open();
}

// Only passes the window on; the query is opened later, through the AbreConsulta hook of the
// model's Planta.
void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Solvaro
