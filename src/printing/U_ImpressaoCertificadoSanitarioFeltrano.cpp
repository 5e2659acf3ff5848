/*
 * Prints the Feltrano sanitary certificate by handing a constant description of the form to the
 * shared Imprime of modelo_curto. The description joins the body layout, the trailer table and a
 * small hook object that shortens the consignee. Positions are tuned to each other across these
 * pieces, so moving the body also moves the trailer.
 */
#include "printing/U_ImpressaoCertificadoSanitarioFeltrano.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoCertificadoSanitarioFeltrano {
namespace {
using namespace modelo_curto;
// A goes to the ordinary trailer rows and D to the three date rows; every row uses S, so none is
// conditional.
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block, in print order; the current line moves from the line after the body (23)
// to 24 before the first row, the lines below it, and on to 25 after that row.
constexpr ItemRodape kRodape[] = {
    {0, 25, false, Conteudo::Notas, A, S},         {0, 55, false, Conteudo::Serie, A, S},
    {0, 75, false, Conteudo::PesoTotal, A, S},     {0, 95, false, Conteudo::QuantidadeTotal, A, S},
    {0, 120, false, Conteudo::Grau, A, S},         {2, 25, false, Conteudo::PontoEmbarque, A, S},
    {2, 87, false, Conteudo::Remetente, A, S},     {3, 23, false, Conteudo::Marca, A, S},
    {3, 89, false, Conteudo::Consignatario, A, S}, {4, 32, false, Conteudo::Origem, A, S},
    {4, 88, false, Conteudo::Embarcador, A, S},    {5, 25, false, Conteudo::Rodoviario, A, S},
    {5, 84, false, Conteudo::Destino, A, S},       {6, 32, false, Conteudo::HoraLacre, A, S},
    {6, 87, false, Conteudo::NumeroLacre, A, S},   {7, 64, false, Conteudo::ViasAcimaDeZero, A, S},
    {10, 87, false, Conteudo::Dia, D, S},          {10, 95, false, Conteudo::Mes, D, S},
    {10, 132, false, Conteudo::Ano, D, S},
};

// The plant's own: the run's consignee keeps 34 characters, and so does a typed one.
class Feltrano final : public Ganchos {
 public:
  // Shortens the consignee in the parts in place; a name of 40 characters loses its last 6, and a
  // shorter one is unchanged.
  void AjustaPartes(TF_CertificadoInspecao*, Partes& p) const override {
    p.Consignatario = Copy(p.Consignatario, 1, 34);
  }
  // A typed consignee comes through this separate hook, so the limit of 34 has to be kept equal in
  // both.
  std::string ConsignatarioDigitado(const std::string& Texto) const override { return Copy(Texto, 1, 34); }
};
// kModelo stores this object's address in a constant expression, which requires static storage and
// a definition ahead of it.
const Feltrano kPlanta;

// The initialisers must follow the declaration order of Modelo's members. The layout's 12 + 11
// gives 23, the line after the body that the trailer counts from. Columns 75, 95 and 120 recur in
// the trailer's first row, so change both together.
constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = "SELECT /*PRG#8992*/ DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL ",
    .EscolheLayout = false,
    .Comestivel = {12, 11, 0},
    .NaoComestivel = {12, 11, 0},
    .RodapeSempreDesce = true,
    .ColunaDescricao = 7,
    .ColunaPeso = 75,
    .ColunaQuantidade = 95,
    .ColunaNatureza = 120,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 9},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.000", 9},
    .ColunaContinua = 125,
    .ColunaObservacao = 7,
    .LarguraObservacao = 130,
    .Rodape = kRodape,
    .Consignatario = Regra::Edit,
    .RemetenteDoEdit = true,
    .RodapeAvanca = 1,
    .Observacao = Fontes::ComBranco,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoCertificadoSanitarioFeltrano
