/*
 * Prints one sanitary certificate on the second printer, with a trailer at fixed page lines.
 * Everything particular to it is data: kModelo holds geometry, columns and switches and points at
 * kRodape, with no plant object to override a step. ImprimeCertificado prints with that model, and
 * ModeloCertificado lends it out read-only.
 */
#include "printing/U_Impressao_Certificado_Sanitario_Solvaro.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Certificado_Sanitario_Solvaro {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
// D goes to the three date rows, A to the rest.
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order.
constexpr ItemRodape kRodape[] = {
    {24, 22, false, Conteudo::NotasLinha, A, S},
    {24, 52, false, Conteudo::Serie, A, S},
    {24, 76, false, Conteudo::PesoTotal, A, S},
    {24, 97, false, Conteudo::QuantidadeTotal, A, S},
    {24, 116, false, Conteudo::Grau, A, S},
    {26, 86, false, Conteudo::Remetente, A, S},
    {27, 86, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {28, 86, false, Conteudo::Embarcador, A, S},
    {29, 29, false, Conteudo::MeioTransporte, A, S},
    {29, 86, false, Conteudo::DestinoOuDiversos, A, S},
    {30, 30, false, Conteudo::HoraLacreSempre, A, S},
    {30, 86, false, Conteudo::NumeroLacre, A, S},
    {31, 61, false, Conteudo::Vias, A, S},
    {34, 76, false, Conteudo::Dia, D, S},
    {34, 86, false, Conteudo::Mes, D, S},
    {34, 126, false, Conteudo::Ano, D, S},
};

// The body's 12 lines from 11 end at 22, above the trailer at 24. Weight and volumes share columns
// 76 and 97 with their totals, but the body's last column is 110 while Grau stands at 116.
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
    .QuantidadeCorpo = {",0.00", 10},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 10},
    .ColunaContinua = 124,
    .ColunaObservacao = 9,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .ContinuaNaUltimaLinha = true,
    .Fim = Fecho::FatiasMemo,
    .ColunaSeparador = 9,
    .LarguraSeparador = 73,
    .SeparadorAbaixoDe = 12,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .Boravesca = true,
};
}  // namespace

// Returns a reference to the constant itself, so a caller that wants changes must copy it first.
const Modelo& ModeloCertificado() {
  return kModelo;
}

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Solvaro
