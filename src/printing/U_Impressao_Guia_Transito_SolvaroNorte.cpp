#include "printing/U_Impressao_Guia_Transito_SolvaroNorte.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_SolvaroNorte {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; sender and shipper of the current row.
constexpr ItemRodape kRodape[] = {
    {24, 22, false, Conteudo::NotasLinha, A, S},
    {24, 52, false, Conteudo::Serie, A, S},
    {24, 116, false, Conteudo::Grau, A, S},
    {24, 76, false, Conteudo::PesoTotal, A, S},
    {24, 96, false, Conteudo::QuantidadeTotal, A, S},
    {26, 86, false, Conteudo::RemetenteLinha, A, S},
    {27, 86, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {28, 24, false, Conteudo::EstabelecimentoOrigem, A, Quando::NaCaminhada},
    {28, 30, false, Conteudo::EstabelecimentoOrigem, A, Quando::AposCaminhada},
    {28, 86, false, Conteudo::EmbarcadorRelatorio, A, S},
    {29, 28, false, Conteudo::MeioTransporte, A, S},
    {29, 86, false, Conteudo::DestinoOuDiversos, A, S},
    {30, 30, false, Conteudo::HoraLacreSempre, A, S},
    {30, 86, false, Conteudo::LacreSif, A, S},
    {31, 61, false, Conteudo::Vias, A, S},
    {34, 78, false, Conteudo::Dia, D, S},
    {34, 88, false, Conteudo::Mes, D, S},
    {34, 128, false, Conteudo::Ano, D, S},
};

// The plant's own: an empty memo is rewritten too.
class SolvaroNorte final : public Ganchos {
 public:
  bool ReescreveVazio() const override { return true; }
};
const SolvaroNorte kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {11, 12, 0},
    .NaoComestivel = {11, 12, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 9,
    .ColunaPeso = 76,
    .ColunaQuantidade = 97,
    .ColunaNatureza = 110,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 10},
    .ColunaContinua = 0,
    .ColunaObservacao = 9,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Fim = Fecho::MemoJustificado,
    .ColunaSeparador = 9,
    .LarguraSeparador = 74,
    .SeparadorAbaixoDe = 12,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .RepeticoesX = 584,
    .LinhasMantidas = 8,
    .ColunaRotulo = 9,
    .AtributoRotulo = D,
    .LarguraJustificada = 74,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_SolvaroNorte
