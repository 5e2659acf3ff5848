#include "printing/U_ImpressaoGuiaTransitoNordisca.h"

#include "printing/ModeloCurto.h"
#include "printing/U_ImpressaoCertificadoSanitarioNordisca.h"

namespace U_ImpressaoGuiaTransitoNordisca {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; the goods fill 21 body lines a page,
// the observation and filler 22.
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
    {0, 0, false, Conteudo::ReabreSIF, A, S},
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

// The plant's own: the page breaks when the lines used reach or pass the limit; the goods
// break at 21 lines.
class Nordisca final : public Ganchos {
 public:
  bool Quebra(int Usadas, int Limite) const override { return Usadas >= Limite; }
  int LimiteCorpo(int) const override { return 21; }
};
const Nordisca kPlanta;

// The certificate with the guide's changes: its trailer (the SIF list reopened), the volumes'
// width, no stamp line of its own, "CONTINUA..." on the current line.
const Modelo& Guia() {
  static const Modelo m = [] {
    Modelo g = U_ImpressaoCertificadoSanitarioNordisca::ModeloCertificado();
    g.Rodape = kRodape;
    g.QuantidadeCorpo = {",0.00", 9};
    g.LinhaCarimbo = nullptr;
    g.ContinuaNaUltimaLinha = false;
    g.Planta = &kPlanta;
    return g;
  }();
  return m;
}
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, Guia());
}

}  // namespace U_ImpressaoGuiaTransitoNordisca
