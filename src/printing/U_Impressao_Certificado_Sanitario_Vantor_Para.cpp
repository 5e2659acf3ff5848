/*
 * Prints a sanitary certificate whose layout is wholly constant: where the body rows start, which
 * column each value takes and what the trailer shows on which page line. ImprimeCertificado passes
 * the window and kModelo to Imprime, which does the work. The model refers to kRodape and kPagina,
 * so both have to be defined ahead of it.
 */
#include "printing/U_Impressao_Certificado_Sanitario_Vantor_Para.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Certificado_Sanitario_Vantor_Para {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; each page's totals.
constexpr ItemRodape kRodape[] = {
    {30, 23, false, Conteudo::NotasLinha, A, S},
    {30, 53, false, Conteudo::Serie, A, S},
    {30, 66, false, Conteudo::PesoTotal, A, S},
    {30, 85, false, Conteudo::QuantidadeTotal, A, S},
    {32, 88, false, Conteudo::Remetente, A, S},
    {33, 88, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {34, 36, false, Conteudo::OrigemEstabelecimento, A, S},
    {34, 88, false, Conteudo::EmbarcadorOuEmpresa, A, S},
    {35, 50, false, Conteudo::Placa, A, S},
    {35, 88, false, Conteudo::DestinoOuDiversos, A, S},
    {36, 35, false, Conteudo::HoraLacre, A, S},
    {36, 88, false, Conteudo::NumeroLacre, A, S},
    {40, 75, false, Conteudo::Dia, D, S},
    {40, 98, false, Conteudo::Mes, D, S},
    {40, 125, false, Conteudo::AnoLongo, D, S},
};

constexpr AjustePagina kPagina[] = {{true, Configuracao::FonteTamanhoPadrao, 3}};

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {15, 14, 0},
    .NaoComestivel = {15, 14, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 4,
    .ColunaPeso = 66,
    .ColunaQuantidade = 85,
    .ColunaNatureza = 108,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 10},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 10},
    .ColunaContinua = 122,
    .ColunaObservacao = 4,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Consignatario = Regra::EditAparado,
    .ContinuaNaUltimaLinha = true,
    .RemetenteDoEdit = true,
    .Fim = Fecho::FatiasTemperatura,
    .ColunaSeparador = 4,
    .LarguraSeparador = 73,
    .SeparadorAbaixoDe = 14,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .Pagina = kPagina,
    .ContinuaSoComLinhas = true,
    .RemetenteComSif = true,
    .EmissaoDaLinha = true,
    .ObservacaoFixa = true,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Vantor_Para
