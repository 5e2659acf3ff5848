/*
 * Prints one transit guide from two constants: a trailer table of offsets from a base line, and a
 * model with the body's geometry, columns and formats. ImprimeGuia passes the model and the form
 * to the shared short-form printer. No trailer row depends on the kind of goods and both
 * geometries are equal, so edible and inedible goods share one layout.
 */
#include "printing/U_ImpressaoGuiaTransitoKelvina.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoGuiaTransitoKelvina {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block, in print order; lines below the base line.
constexpr ItemRodape kRodape[] = {
    {0, 20, false, Conteudo::Notas, A, S},         {0, 53, false, Conteudo::Serie, A, S},
    {0, 77, false, Conteudo::PesoTotal, A, S},     {0, 97, false, Conteudo::QuantidadeTotal, A, S},
    {0, 114, false, Conteudo::Grau, A, S},         {2, 34, false, Conteudo::PontoEmbarque, A, S},
    {3, 34, false, Conteudo::Marca, A, S},         {4, 34, false, Conteudo::Origem, A, S},
    {5, 34, false, Conteudo::Rodoviario, A, S},    {6, 34, false, Conteudo::HoraLacre, A, S},
    {6, 90, false, Conteudo::NumeroLacre, A, S},   {2, 90, false, Conteudo::Remetente, A, S},
    {3, 90, false, Conteudo::Consignatario, A, S}, {0, 0, false, Conteudo::ReabreSIF, A, S},
    {4, 90, false, Conteudo::Embarcador, A, S},    {5, 90, false, Conteudo::Destino, A, S},
    {8, 70, false, Conteudo::Vias, A, S},          {10, 95, false, Conteudo::Dia, D, S},
    {10, 108, false, Conteudo::Mes, D, S},         {10, 131, false, Conteudo::Ano, D, S},
};

// The weight's 15 characters from column 77 end at 91 and the volumes' 9 from 97 end at 105, clear
// of the columns at 97 and 114. The trailer repeats all three columns, so move them together.
constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = "SELECT /*PRG#8637*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    .EscolheLayout = false,
    .Comestivel = {15, 10, 0},
    .NaoComestivel = {15, 10, 0},
    .RodapeSempreDesce = true,
    .ColunaDescricao = 5,
    .ColunaPeso = 77,
    .ColunaQuantidade = 97,
    .ColunaNatureza = 114,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.000", 9},
    .ColunaContinua = 125,
    .ColunaObservacao = 5,
    .LarguraObservacao = 132,
    .Rodape = kRodape,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoGuiaTransitoKelvina
