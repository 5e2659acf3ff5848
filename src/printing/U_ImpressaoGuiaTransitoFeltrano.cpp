/*
 * Prints one transit guide by giving the shared short-form printer a model that links to a second
 * one for the other layout. Layout builds both from the same numbers, trailer and plant object, so
 * the two differ only in the SegundoLayout pointer. The plant object shortens a typed consignee.
 */
#include "printing/U_ImpressaoGuiaTransitoFeltrano.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoGuiaTransitoFeltrano {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// ImprimeRodape and ImprimeRodapeLayout2 are the same block: at the line after the body
// (24), which it leaves as it is, so "CONTINUA..." shares the block's first line. The
// brand's column depends on whether the transfer breakdown is ticked.
constexpr ItemRodape kRodape[] = {
    {0, 33, false, Conteudo::Notas, A, S},
    {0, 64, false, Conteudo::Serie, A, S},
    {0, 75, false, Conteudo::PesoTotal, A, S},
    {0, 95, false, Conteudo::QuantidadeTotal, A, S},
    {0, 119, false, Conteudo::Grau, A, S},
    {1, 36, false, Conteudo::PontoEmbarque, A, S},
    {1, 100, false, Conteudo::Remetente, A, S},
    {2, 30, false, Conteudo::Marca, A, Quando::Marcado},
    {2, 34, false, Conteudo::Marca, A, Quando::NaoMarcado},
    {2, 104, false, Conteudo::Consignatario, A, S},
    {3, 44, false, Conteudo::Origem, A, S},
    {3, 102, false, Conteudo::Embarcador, A, S},
    {4, 36, false, Conteudo::Rodoviario, A, S},
    {4, 97, false, Conteudo::Destino, A, S},
    {5, 45, false, Conteudo::HoraLacre, A, S},
    {5, 101, false, Conteudo::NumeroLacre, A, S},
    {6, 87, false, Conteudo::ViasAcimaDeZero, A, S},
    {9, 38, false, Conteudo::CidadeRelatorioVirgula, D, S},
    {9, 84, false, Conteudo::Dia, D, S},
    {9, 95, false, Conteudo::Mes, D, S},
    {9, 132, false, Conteudo::Ano, D, S},
};

// The plant's own: a typed consignee keeps 34 characters.
class Feltrano final : public Ganchos {
 public:
  // Copy counts from 1 and returns a shorter text whole. From the trailer's column 104, 34
  // characters end at column 137.
  std::string ConsignatarioDigitado(const std::string& Texto) const override { return Copy(Texto, 1, 34); }
};
const Feltrano kPlanta;

// An edit here reaches both layouts. A null segundo ends the chain; otherwise the pointer is kept,
// so its target must have static storage for the result to be a constexpr constant.
constexpr Modelo Layout(const Modelo* segundo) {
  // Volumes have two decimals in the body and three in the trailer: 12.5 shows as 12.50 on its row
  // and as 12.500 in a total.
  return Modelo{
      .PrimeiraLinhaVerificacao = nullptr,
      .EscolheLayout = false,
      .Comestivel = {12, 12, 0},
      .NaoComestivel = {12, 12, 0},
      .RodapeSempreDesce = false,
      .ColunaDescricao = 13,
      .ColunaPeso = 75,
      .ColunaQuantidade = 95,
      .ColunaNatureza = 119,
      .PesoCorpo = {",0.000", 15},
      .QuantidadeCorpo = {",0.00", 9},
      .PesoRodape = {",0.000", 15},
      .QuantidadeRodape = {",0.000", 9},
      .ColunaContinua = 125,
      .ColunaObservacao = 13,
      .LarguraObservacao = 125,
      .Rodape = kRodape,
      .Consignatario = Regra::Edit,
      .RemetenteDoEdit = true,
      .SegundoLayout = segundo,
      .Planta = &kPlanta,
  };
}

// Declared before kModelo, which takes its address.
constexpr Modelo kLayout2 = Layout(nullptr);
constexpr Modelo kModelo = Layout(&kLayout2);
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoGuiaTransitoFeltrano
