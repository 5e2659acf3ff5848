/*
 * Prints a transit guide with two different trailers. The model's own table, kRodape, closes a
 * page, while kRodapeNota closes an invoice and reaches Imprime through the hook object, since the
 * model has room for one table only in its Rodape. The model also turns on the break by invoice,
 * on which the second trailer depends, and has the report's base rebuilt before printing.
 * ImprimeGuia only joins the window to this model.
 */
#include "printing/U_Impressao_Guia_Transito_Ruvendal.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Ruvendal {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// The page trailer: the Solvaro guide's lines, the row's values and today's date.
constexpr ItemRodape kRodape[] = {
    {27, 18, false, Conteudo::NotasLinha, A, S},
    {27, 58, false, Conteudo::Serie, A, S},
    {27, 122, false, Conteudo::Grau, A, S},
    {27, 76, false, Conteudo::PesoTotal, A, S},
    {27, 96, false, Conteudo::QuantidadeTotal, A, S},
    {29, 28, false, Conteudo::PontoEmbarqueLinha, A, S},
    {29, 84, false, Conteudo::RemetenteCapturado, A, S},
    {31, 28, false, Conteudo::CarimboOficial, A, S},
    {31, 84, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {32, 35, false, Conteudo::EstabelecimentoOuSif, A, S},
    {32, 86, false, Conteudo::EmbarcadorCapturado, A, S},
    {34, 33, false, Conteudo::MeioTransporte, A, S},
    {34, 86, false, Conteudo::SoDiversos, A, S},
    {34, 84, false, Conteudo::DestinoSemDiversos, A, S},
    {35, 35, false, Conteudo::HoraLacreSempre, A, S},
    {35, 84, false, Conteudo::LacreSif, A, S},
    {37, 74, false, Conteudo::Vias, A, S},
    {39, 98, false, Conteudo::Dia, D, S},
    {39, 110, false, Conteudo::Mes, D, S},
    {39, 128, false, Conteudo::AnoLongo, D, S},
};

// The invoice trailer, when the next row opens another invoice: the finished one's number.
constexpr ItemRodape kRodapeNota[] = {
    {24, 22, false, Conteudo::NotasDaFatura, A, S},
    {24, 52, false, Conteudo::Serie, A, S},
    {24, 76, false, Conteudo::PesoTotal, A, S},
    {24, 97, false, Conteudo::QuantidadeTotal, A, S},
    {24, 116, false, Conteudo::Grau, A, S},
    {26, 86, false, Conteudo::RemetenteCapturado, A, S},
    {27, 86, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {28, 86, false, Conteudo::EmbarcadorCapturado, A, S},
    {29, 29, false, Conteudo::MeioTransporte, A, S},
    {29, 86, false, Conteudo::DestinoOuDiversos, A, S},
    {30, 30, false, Conteudo::HoraLacreSempre, A, S},
    {30, 86, false, Conteudo::NumeroLacre, A, S},
    {31, 61, false, Conteudo::Vias, A, S},
    {34, 76, false, Conteudo::Dia, D, S},
    {34, 86, false, Conteudo::Mes, D, S},
    {34, 126, false, Conteudo::Ano, D, S},
};

// The plant's own: the invoice trailer at an invoice change, and five slices of the memo.
constexpr TabelaRodape kNota{kRodapeNota, {",0.00", 10}};
// The two overrides work on different parts of the guide, the memo and the invoice trailer, and
// neither reads the window or keeps state.
class Ruvendal final : public Ganchos {
 public:
  int FatiasPorPosicao() const override { return 5; }
  // The pointer leads to a constant with static storage, so it stays valid after the call and must
  // not be freed. kNota brings its own quantity format of width 10, where the page trailer uses
  // the model's width of 9.
  const TabelaRodape* RodapeNota() const override { return &kNota; }
};
const Ruvendal kPlanta;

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
    .ColunaObservacao = 9,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Fim = Fecho::MemoFatiado,
    .ColunaSeparador = 5,
    .LarguraSeparador = 74,
    .SeparadorAbaixoDe = 15,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .QuebraPorNota = true,
    .Boravesca = true,
    .Preparacao = Preparo::RefazBase,
    .RepeticoesX = 2016,
    .LinhasMantidas = 10,
    .ColunaRotulo = 5,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Ruvendal
