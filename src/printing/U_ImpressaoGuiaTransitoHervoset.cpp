/*
 * Prints one transit guide in either of two layouts, which share their formats and all columns but
 * one in the body, and have their own geometry and trailer. Layout builds a model from what
 * differs. kModelo is the first layout and points to kLayout2 as the second, so ImprimeGuia hands
 * over kModelo alone. The trailer tables hold offsets, so their place on the page follows from the
 * geometry.
 */
#include "printing/U_ImpressaoGuiaTransitoHervoset.h"

#include "printing/ModeloCurto.h"

namespace U_ImpressaoGuiaTransitoHervoset {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
// D goes to the city and date rows, A to the rest.
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Both trailers move the current line down by one before their first row and once more
// after it; lines below the base line, in print order.
// ImprimeRodape, first layout (base line 25): the transport line holds "RODOVIARIO" and
// the run's shipper, the shipper's own place the current row's EMBARCADOR.
constexpr ItemRodape kRodape[] = {
    {0, 25, false, Conteudo::Notas, A, S},
    {0, 57, false, Conteudo::Serie, A, S},
    {0, 70, false, Conteudo::PesoTotal, A, S},
    {0, 90, false, Conteudo::QuantidadeTotal, A, S},
    {0, 110, false, Conteudo::Grau, A, S},
    {2, 32, false, Conteudo::PontoEmbarque, A, S},
    {2, 92, false, Conteudo::Remetente, A, S},
    {3, 30, false, Conteudo::Marca, A, S},
    {3, 97, false, Conteudo::Consignatario, A, S},
    {4, 37, false, Conteudo::Origem, A, S},
    {4, 95, false, Conteudo::EmbarcadorLinha, A, S},
    {5, 30, false, Conteudo::SoRodoviario, A, S},
    {5, 55, false, Conteudo::EmbarcadorCapturado, A, S},
    {5, 90, false, Conteudo::Destino, A, S},
    {6, 39, false, Conteudo::HoraLacre, A, S},
    {6, 92, false, Conteudo::NumeroLacre, A, S},
    {8, 78, false, Conteudo::ViasAcimaDeZero, A, S},
    {10, 50, false, Conteudo::CidadeRelatorioVirgula, D, S},
    {10, 95, false, Conteudo::Dia, D, S},
    {10, 108, false, Conteudo::Mes, D, S},
    {10, 134, false, Conteudo::Ano, D, S},
};

// ImprimeRodapeLayout2, second layout (base line 29).
constexpr ItemRodape kRodapeLayout2[] = {
    {0, 32, false, Conteudo::Notas, A, S},
    {0, 63, false, Conteudo::Serie, A, S},
    {0, 70, false, Conteudo::PesoTotal, A, S},
    {0, 90, false, Conteudo::QuantidadeTotal, A, S},
    {0, 114, false, Conteudo::Grau, A, S},
    {2, 27, false, Conteudo::PontoEmbarque, A, S},
    {2, 98, false, Conteudo::Remetente, A, S},
    {4, 26, false, Conteudo::Marca, A, S},
    {4, 103, false, Conteudo::Consignatario, A, S},
    {6, 35, false, Conteudo::Origem, A, S},
    {6, 102, false, Conteudo::Embarcador, A, S},
    {8, 28, false, Conteudo::Rodoviario, A, S},
    {8, 97, false, Conteudo::Destino, A, S},
    {10, 36, false, Conteudo::HoraLacre, A, S},
    {10, 100, false, Conteudo::NumeroLacre, A, S},
    {12, 75, false, Conteudo::ViasAcimaDeZero, A, S},
    {20, 50, false, Conteudo::CidadeRelatorioVirgula, D, S},
    {20, 92, false, Conteudo::Dia, D, S},
    {20, 103, false, Conteudo::Mes, D, S},
    {20, 134, false, Conteudo::Ano, D, S},
};

// g serves edible and inedible goods alike, so the kind of goods cannot change the geometry.
// rodape is a view that does not own its rows and segundo a plain pointer; both must refer to
// objects with static storage, or the results could not be constexpr.
constexpr Modelo Layout(Geometria g, int natureza, std::span<const ItemRodape> rodape,
                        const Modelo* segundo) {
  // Weight and volumes stand at columns 70 and 90 here and again in the total rows of both
  // trailers; move them together.
  return Modelo{
      .PrimeiraLinhaVerificacao = nullptr,
      .EscolheLayout = false,
      .Comestivel = g,
      .NaoComestivel = g,
      .RodapeSempreDesce = true,
      .ColunaDescricao = 8,
      .ColunaPeso = 70,
      .ColunaQuantidade = 90,
      .ColunaNatureza = natureza,
      .PesoCorpo = {",0.000", 15},
      .QuantidadeCorpo = {",0.00", 9},
      .PesoRodape = {",0.000", 15},
      .QuantidadeRodape = {",0.000", 9},
      .ColunaContinua = 125,
      .ColunaObservacao = 8,
      .LarguraObservacao = 128,
      .Rodape = rodape,
      .Consignatario = Regra::Edit,
      .RemetenteDoEdit = true,
      .SegundoLayout = segundo,
      .RodapeAvanca = 1,
  };
}

constexpr Modelo kLayout2 = Layout({16, 12, 0}, 114, kRodapeLayout2, nullptr);
constexpr Modelo kModelo = Layout({15, 9, 0}, 110, kRodape, &kLayout2);
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_ImpressaoGuiaTransitoHervoset
