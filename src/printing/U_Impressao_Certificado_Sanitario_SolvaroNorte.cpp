#include "printing/U_Impressao_Certificado_Sanitario_SolvaroNorte.h"

#include "printing/ModeloCurto.h"
#include "printing/U_Impressao_Certificado_Sanitario_Solvaro.h"

namespace U_Impressao_Certificado_Sanitario_SolvaroNorte {
namespace {
using namespace modelo_curto;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Quando S = Quando::Sempre;

// Trailer block at fixed page lines, in print order; CheckBox2 plays no part.
constexpr ItemRodape kRodape[] = {
    {24, 22, false, Conteudo::NotasDaFatura, A, S},
    {24, 52, false, Conteudo::Serie, A, S},
    {24, 76, false, Conteudo::PesoTotal, A, S},
    {24, 96, false, Conteudo::QuantidadeTotal, A, S},
    {24, 116, false, Conteudo::Grau, A, S},
    {26, 86, false, Conteudo::RemetenteLinha, A, S},
    {27, 86, false, Conteudo::ConsignatarioOuDiversos, A, S},
    {28, 86, false, Conteudo::NomeEmpresa, A, S},
    {28, 30, false, Conteudo::NomeEmpresaNoFecho, A, S},
    {29, 29, false, Conteudo::MeioTransporte, A, S},
    {29, 86, false, Conteudo::DestinoOuDiversos, A, S},
    {30, 30, false, Conteudo::HoraLacreSempre, A, S},
    {30, 86, false, Conteudo::NumeroLacre, A, S},
    {31, 61, false, Conteudo::Vias, A, S},
    {34, 76, false, Conteudo::Dia, D, S},
    {34, 86, false, Conteudo::Mes, D, S},
    {34, 126, false, Conteudo::Ano, D, S},
};

// The Solvaro certificate with the north plant's changes: its trailer, no Boravesca rule,
// key 0 rebuilt from the grid's orders with the grouped report, each invoice a document.
const Modelo& Certificado() {
  static const Modelo m = [] {
    Modelo c = U_Impressao_Certificado_Sanitario_Solvaro::ModeloCertificado();
    c.Rodape = kRodape;
    c.Boravesca = false;
    c.QuebraPorNota = true;
    c.Preparacao = Preparo::RefazBase;
    return c;
  }();
  return m;
}
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, Certificado());
}

}  // namespace U_Impressao_Certificado_Sanitario_SolvaroNorte
