/*
 * Prints the Hervoset sanitary certificate through the shared Imprime of modelo_curto, supplying
 * only constant data: a trailer table and a model that refers to it. The model sets no plant
 * hooks, so whatever differs for this form is expressed in those two constants. Body and trailer
 * share lines and columns, and have to be changed together.
 */
#include "printing/U_ImpressaoCertificadoSanitarioHervoset.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoCertificadoSanitarioHervoset {
namespace {
using namespace modelo_curto;
// A goes to the ordinary trailer rows, D to day, month and year, and S to every row.
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block, in print order; lines below the line after the body (24). The current line
// moves on by one after the block's first row, so "CONTINUA..." lands on 25.
constexpr ItemRodape kRodape[] = {
    {0, 20, false, Conteudo::Notas, A, S},         {0, 54, false, Conteudo::Serie, A, S},
    {0, 78, false, Conteudo::PesoTotal, A, S},     {0, 95, false, Conteudo::QuantidadeTotal, A, S},
    {0, 111, false, Conteudo::Grau, A, S},         {2, 25, false, Conteudo::PontoEmbarque, A, S},
    {2, 93, false, Conteudo::Remetente, A, S},     {3, 24, false, Conteudo::Marca, A, S},
    {3, 94, false, Conteudo::Consignatario, A, S}, {4, 28, false, Conteudo::Origem, A, S},
    {4, 93, false, Conteudo::Embarcador, A, S},    {5, 25, false, Conteudo::Rodoviario, A, S},
    {5, 92, false, Conteudo::Destino, A, S},       {6, 29, false, Conteudo::HoraLacre, A, S},
    {6, 93, false, Conteudo::NumeroLacre, A, S},   {7, 61, false, Conteudo::ViasAcimaDeZero, A, S},
    {9, 95, false, Conteudo::Dia, D, S},           {9, 105, false, Conteudo::Mes, D, S},
    {9, 134, false, Conteudo::Ano, D, S},
};

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = "SELECT /*PRG#8936*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    .EscolheLayout = false,
    .Comestivel = {14, 10, 0},
    .NaoComestivel = {14, 10, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 5,
    .ColunaPeso = 78,
    .ColunaQuantidade = 95,
    .ColunaNatureza = 111,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.000", 9},
    .ColunaContinua = 125,
    .ColunaObservacao = 5,
    .LarguraObservacao = 132,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .RemetenteDoEdit = true,
    .RodapeAvanca = 1,
    .Observacao = Fontes::ComBranco,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoCertificadoSanitarioHervoset
