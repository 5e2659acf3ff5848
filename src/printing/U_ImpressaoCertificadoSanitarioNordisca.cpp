/*
 * Describes the page of one sanitary certificate and prints it through the shared short-form
 * printer. kModelo holds the geometry, columns and options, and points at a trailer on fixed page
 * lines and at a plant object that decides page breaks. ModeloCertificado lends the same constant
 * to the Nordisca transit guide, which copies it and replaces some fields, so an edit to the other
 * fields changes that guide too.
 */
#include "printing/U_ImpressaoCertificadoSanitarioNordisca.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoCertificadoSanitarioNordisca {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order.
constexpr ItemRodape kRodape[] = {
    {38, 20, false, Conteudo::Notas, A, S},
    {38, 78, false, Conteudo::Serie, A, S},
    {38, 93, false, Conteudo::PesoTotal, A, S},
    {38, 130, false, Conteudo::Grau, A, S},
    {41, 29, false, Conteudo::PontoEmbarque, A, S},
    {41, 96, false, Conteudo::Remetente, A, S},
    {42, 28, false, Conteudo::Marca, A, S},
    {42, 98, false, Conteudo::Consignatario, A, S},
    {43, 35, false, Conteudo::OrigemForaMetodoC, A, S},
    {43, 95, false, Conteudo::Embarcador, A, S},
    {44, 28, false, Conteudo::MeioTransporte, A, S},
    {44, 93, false, Conteudo::Destino, A, S},
    {45, 43, false, Conteudo::HoraLacre, A, S},
    {46, 25, false, Conteudo::NumeroLacre, A, S},
    {47, 94, false, Conteudo::ViasAcimaDeZero, A, S},
    {51, 67, false, Conteudo::CidadeRelatorio, D, S},
    {51, 115, false, Conteudo::Dia, D, S},
    {51, 124, false, Conteudo::Mes, D, S},
    {51, 152, false, Conteudo::AnoLongo, D, S},
};

// The plant's own: the page breaks when the lines used reach or pass the limit.
class Nordisca final : public Ganchos {
 public:
  // With a limit of 22, 21 used lines go on and 22 or 23 break; a count that jumps past the limit
  // still breaks.
  bool Quebra(int Usadas, int Limite) const override { return Usadas >= Limite; }
};
// Static storage makes the address a constant, so the constexpr kModelo below can hold it.
const Nordisca kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {15, 22, 0},
    .NaoComestivel = {15, 22, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 7,
    .ColunaPeso = 93,
    .ColunaQuantidade = 113,
    .ColunaNatureza = 130,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 12},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.000", 9},
    .ColunaContinua = 135,
    .ColunaObservacao = 7,
    .LarguraObservacao = 150,
    .Rodape = kRodape,
    .LinhaCarimbo = "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
    .Consignatario = Regra::Edit,
    .ContinuaNaUltimaLinha = true,
    .RemetenteDoEdit = true,
    .RodapeFixo = true,
    .Validade = true,
    .Observacao = Fontes::SoMemo,
    .Planta = &kPlanta,
};
}  // namespace

const Modelo& ModeloCertificado() { return kModelo; }

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoCertificadoSanitarioNordisca
