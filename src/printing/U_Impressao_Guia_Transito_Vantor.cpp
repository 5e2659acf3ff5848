/*
 * Prints the Vantor guide by passing one compile-time model to modelo_curto::Imprime; no state is
 * kept here between calls. The model ties together a trailer table of fixed line and column
 * positions and a page setting table with one entry. It selects the second printer and the
 * justified memo ending, and names neither a hook object nor a trailer function of its own.
 */
#include "printing/U_Impressao_Guia_Transito_Vantor.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Vantor {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; each page's totals.
constexpr ItemRodape kRodape[] = {
    {25, 22, false, Conteudo::NotasLinha, A, S},
    {25, 52, false, Conteudo::Serie, A, S},
    {25, 70, false, Conteudo::PesoTotal, A, S},
    {25, 90, false, Conteudo::QuantidadeTotal, A, S},
    {25, 110, false, Conteudo::TemperaturaRotulada, A, S},
    {27, 90, false, Conteudo::RemetenteSif, A, S},
    {28, 25, false, Conteudo::MarcaSif, A, S},
    {28, 90, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {29, 35, false, Conteudo::OrigemEstabelecimento, A, S},
    {29, 90, false, Conteudo::EmbarcadorSif, A, S},
    {30, 50, false, Conteudo::Placa, A, S},
    {30, 90, false, Conteudo::DestinoOuDiversos, A, S},
    {31, 35, false, Conteudo::HoraLacre, A, S},
    {31, 90, false, Conteudo::LacreSif, A, S},
    {35, 54, false, Conteudo::PontoEmbarque21, D, S},
    {35, 91, false, Conteudo::Dia, D, S},
    {35, 103, false, Conteudo::Mes, D, S},
    {35, 132, false, Conteudo::Ano, D, S},
};

constexpr AjustePagina kPagina[] = {{true, Configuracao::FonteTamanhoPadrao, 3}};

// Designated initializers must keep the order in which Modelo declares its members, so a new
// setting goes in at its declared place. Description, label and separator share column 6,
// observation and memo line share column 12: shifting the left edge touches all five.
constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {15, 10, 0},
    .NaoComestivel = {15, 10, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 6,
    .ColunaPeso = 70,
    .ColunaQuantidade = 90,
    .ColunaNatureza = 110,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 9},
    .ColunaContinua = 0,
    .ColunaObservacao = 12,
    .LarguraObservacao = 126,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .ObservacaoDaPrimeiraLinha = true,
    .RemetenteDoEdit = true,
    .Fim = Fecho::MemoJustificado,
    .ColunaSeparador = 6,
    .LarguraSeparador = 74,
    .SeparadorAbaixoDe = 10,
    .RodapeFixo = true,
    .SegundaImpressora = true,
    .SemCarimbo = true,
    .DevolveTotais = false,
    .ColunaRotulo = 6,
    .LarguraJustificada = 72,
    .Pagina = kPagina,
    .EmissaoDaLinha = true,
    .MemoComoEstava = true,
    .ColunaLinhaMemo = 12,
    .AtributoLinhaMemo = A,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Vantor
