/*
 * Prints a sanitary certificate from constant data alone: one table places the trailer items by
 * page line and column, and a model adds the body layout and the choice of rules. The public
 * function hands that model to Imprime together with the window, and Imprime does the printing. No
 * Planta is named in the model, so this source has no code of its own for the body or the trailer.
 * Nothing here changes at run time, so no state passes from one certificate to the next.
 */
#include "printing/U_Impressao_Certificado_Sanitario_Vantor.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Certificado_Sanitario_Vantor {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order. Every trailer shows its page's totals,
// so the goods of every page are counted somewhere.
constexpr ItemRodape kRodape[] = {
    {25, 22, false, Conteudo::NotasLinha, A, S},
    {25, 52, false, Conteudo::Serie, A, S},
    {25, 68, false, Conteudo::PesoTotal, A, S},
    {25, 92, false, Conteudo::QuantidadeTotal, A, S},
    {27, 90, false, Conteudo::Remetente, A, S},
    {28, 90, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {28, 28, false, Conteudo::MarcaSif, A, S},
    {29, 35, false, Conteudo::OrigemEstabelecimento, A, S},
    {29, 90, false, Conteudo::Embarcador, A, S},
    {30, 52, false, Conteudo::Placa, A, S},
    {30, 90, false, Conteudo::DestinoOuDiversos, A, S},
    {31, 35, false, Conteudo::HoraLacre, A, S},
    {31, 90, false, Conteudo::NumeroLacre, A, S},
    {33, 71, false, Conteudo::ViasImp, 0, S},
    {35, 54, false, Conteudo::PontoEmbarque21, D, S},
    {35, 92, false, Conteudo::Dia, D, S},
    {35, 102, false, Conteudo::Mes, D, S},
    {35, 132, false, Conteudo::Ano, D, S},
};

constexpr AjustePagina kPagina[] = {{true, Configuracao::FonteTamanhoPadrao, 3}};

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {15, 10, 0},
    .NaoComestivel = {15, 10, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 6,
    .ColunaPeso = 68,
    .ColunaQuantidade = 92,
    .ColunaNatureza = 110,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 10},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 10},
    .ColunaContinua = 124,
    .ColunaObservacao = 6,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Consignatario = Regra::EditAparado,
    .ContinuaNaUltimaLinha = true,
    .RemetenteDoEdit = true,
    .Fim = Fecho::FatiasTemperatura,
    .ColunaSeparador = 6,
    .LarguraSeparador = 73,
    .SeparadorAbaixoDe = 10,
    .RodapeFixo = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .Pagina = kPagina,
    .ContinuaSoComLinhas = true,
    .RemetenteComSif = true,
    .EmissaoDaLinha = true,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Vantor
