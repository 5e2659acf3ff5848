/*
 * Hands the shared short-form printer the page layout of one sanitary certificate, for edible and
 * inedible goods. kModelo holds the opening of the check query, one geometry for each kind of
 * goods and the body columns, and points at kRodape for the trailer. ImprimeCertificado passes on
 * the form and that constant; the tables hold no state of a run.
 */
#include "printing/U_ImpressaoCertificadoSanitarioKelvina.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoCertificadoSanitarioKelvina {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;
// C and N rows exclude each other: edible goods get the date at columns 94, 107 and 130, the
// others at 75, 103 and 121. A date row marked S would print for both kinds.
constexpr Quando C = Quando::Comestivel;
constexpr Quando N = Quando::NaoComestivel;

// Trailer block, in print order; lines below the base line.
constexpr ItemRodape kRodape[] = {
    {0, 22, false, Conteudo::Notas, A, S},         {0, 55, false, Conteudo::Serie, A, S},
    {0, 76, true, Conteudo::PesoTotal, A, S},      {0, 96, true, Conteudo::QuantidadeTotal, A, S},
    {0, 113, true, Conteudo::Grau, A, S},          {2, 33, false, Conteudo::PontoEmbarque, A, C},
    {3, 33, false, Conteudo::Marca, A, C},         {4, 33, false, Conteudo::Origem, A, C},
    {5, 33, false, Conteudo::Rodoviario, A, C},    {6, 33, false, Conteudo::HoraLacre, A, S},
    {6, 89, false, Conteudo::NumeroLacre, A, S},   {2, 89, false, Conteudo::Remetente, A, S},
    {3, 89, false, Conteudo::Consignatario, A, S}, {0, 0, false, Conteudo::ReabreSIF, A, S},
    {4, 89, false, Conteudo::Embarcador, A, S},    {5, 89, false, Conteudo::Destino, A, S},
    {8, 71, false, Conteudo::Vias, A, C},          {10, 62, false, Conteudo::Cidade, A, C},
    {10, 94, false, Conteudo::Dia, D, C},          {10, 107, false, Conteudo::Mes, D, C},
    {10, 130, false, Conteudo::Ano, D, C},         {10, 75, false, Conteudo::Dia, D, N},
    {10, 103, false, Conteudo::Mes, D, N},         {10, 121, false, Conteudo::Ano, D, N},
};

// NVL counts a missing COMESTIVEL as 0 and DISTINCT folds repeats, so products with null, 0 and 1
// give two rows. Columns 76, 96 and 113 recur in the trailer's totals and Grau rows; move them
// together.
constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = "SELECT /*PRG#8641*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    .EscolheLayout = true,
    .Comestivel = {15, 10, -4},
    .NaoComestivel = {12, 12, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 4,
    .ColunaPeso = 76,
    .ColunaQuantidade = 96,
    .ColunaNatureza = 113,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.000", 9},
    .ColunaContinua = 124,
    .ColunaObservacao = 4,
    .LarguraObservacao = 132,
    .Rodape = kRodape,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoCertificadoSanitarioKelvina
