/*
 * Prints a transit guide from a constant model, a trailer table and one hook, all handed to
 * Imprime by ImprimeGuia. The table fixes the line and column of each trailer item, the model
 * fixes the body and the sources of consignee and issue date, and the hook decides how a memo line
 * is fitted to its width. The memo's label and its lines have separate columns, 6 and 12.
 */
#include "printing/U_Impressao_Guia_Transito_Pelgrano.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Guia_Transito_Pelgrano {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; each page's totals. The parties come
// from the breakdown edits when ticked and filled.
constexpr ItemRodape kRodape[] = {
    {24, 25, false, Conteudo::NotasLinha, A, S},
    {24, 52, false, Conteudo::Serie, A, S},
    {24, 70, false, Conteudo::PesoTotal, A, S},
    {24, 90, false, Conteudo::QuantidadeTotal, A, S},
    {24, 110, false, Conteudo::TemperaturaRotulada, A, S},
    {27, 31, false, Conteudo::PontoEmbarqueCheio21, A, S},
    {27, 90, false, Conteudo::RemetenteCheio, A, S},
    {28, 25, false, Conteudo::MarcaOuFirma, A, S},
    {28, 90, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {29, 35, false, Conteudo::OrigemCheia, A, S},
    {29, 90, false, Conteudo::EmbarcadorCheio, A, S},
    {30, 50, false, Conteudo::Placa, A, S},
    {30, 90, false, Conteudo::DestinoOuDiversos, A, S},
    {31, 39, false, Conteudo::HoraLacre, A, S},
    {31, 90, false, Conteudo::LacreSif, A, S},
    {32, 80, false, Conteudo::ViasTexto, A, S},
    {35, 33, false, Conteudo::CidadeEmpresa, D, S},
    {35, 88, false, Conteudo::Dia, D, S},
    {35, 99, false, Conteudo::Mes, D, S},
    {35, 126, false, Conteudo::Ano, D, S},
};

constexpr AjustePagina kPagina[] = {{true, Configuracao::FonteTamanhoPadrao, 3}};

// The plant's own: the memo lines cut to the width, not widened.
class Pelgrano final : public Ganchos {
 public:
  // Copy counts from 1, so this keeps the first Largura characters: with a width of 5, "ABCDEFG"
  // gives "ABCDE" and "AB" stays "AB". Text past the width is dropped, not carried to the next
  // line.
  std::string LinhaMemo(const std::string& Linha, int Largura) const override { return Copy(Linha, 1, Largura); }
};
// The model stores this object's address, which a constexpr model can do only because the object
// has static storage.
const Pelgrano kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {14, 10, 0},
    .NaoComestivel = {14, 10, 0},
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
    .Consignatario = Regra::PrimeiraLinha,
    .ObservacaoDaPrimeiraLinha = true,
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
    .MemoComoEstava = true,
    .ColunaLinhaMemo = 12,
    .AtributoLinhaMemo = A,
    .Emissao = Faturamento::DaLinha,
    .Firma = "PELGRANO",
    .RegistroSif = "2512",
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Pelgrano
