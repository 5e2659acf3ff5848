#include "printing/U_Impressao_Guia_Transito_Vantor_Para.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Vantor_Para {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
// Rows without a condition use this. Invoice and series come in pairs instead, one row for
// ForaLinhasMemo and one for EntreLinhasMemo: the invoice at column 23 or 27, the series at 53 or
// 50. A change to one row of a pair usually concerns its twin.
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; each page's totals. A page break among
// the memo lines moves the invoice and the series left.
constexpr ItemRodape kRodape[] = {
    {30, 23, false, Conteudo::NotasLinha, A, Quando::ForaLinhasMemo},
    {30, 27, false, Conteudo::NotasLinha, A, Quando::EntreLinhasMemo},
    {30, 53, false, Conteudo::Serie, A, Quando::ForaLinhasMemo},
    {30, 50, false, Conteudo::Serie, A, Quando::EntreLinhasMemo},
    {30, 108, false, Conteudo::TemperaturaRotulada, A, S},
    {30, 66, false, Conteudo::PesoTotal, A, S},
    {30, 85, false, Conteudo::QuantidadeTotal, A, S},
    {32, 88, false, Conteudo::RemetenteSif, A, S},
    {33, 88, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {34, 90, false, Conteudo::EmbarcadorSif, A, S},
    {35, 50, false, Conteudo::Placa, A, S},
    {35, 88, false, Conteudo::DestinoOuDiversos, A, S},
    {36, 35, false, Conteudo::HoraLacre, A, S},
    {36, 88, false, Conteudo::LacreSif, A, S},
    {40, 75, false, Conteudo::Dia, D, S},
    {40, 98, false, Conteudo::Mes, D, S},
    {40, 125, false, Conteudo::AnoLongo, D, S},
};

constexpr AjustePagina kPagina[] = {{true, Configuracao::FonteTamanhoPadrao, 3}};

// The quantity mask goes with 9 in the body and 10 in the trailer: a row of 99,999.00 fills nine
// characters, while two such rows total 199,998.00, which takes ten.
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
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 10},
    .ColunaContinua = 0,
    .ColunaObservacao = 10,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .ObservacaoDaPrimeiraLinha = true,
    .RemetenteDoEdit = true,
    .Fim = Fecho::MemoJustificado,
    .ColunaSeparador = 4,
    .LarguraSeparador = 74,
    .SeparadorAbaixoDe = 14,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .ColunaRotulo = 4,
    .AtributoRotulo = D,
    .LarguraJustificada = 72,
    .Pagina = kPagina,
    .EmissaoDaLinha = true,
    .ColunaLinhaMemo = 10,
    .AtributoLinhaMemo = D,
    .MemoAparado = true,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Vantor_Para
