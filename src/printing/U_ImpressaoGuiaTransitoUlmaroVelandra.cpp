#include "printing/U_ImpressaoGuiaTransitoUlmaroVelandra.h"

#include "printing/ModeloCurto.h"
#include "printing/U_ImpressaoGuiaTransitoUlmaro.h"

namespace U_ImpressaoGuiaTransitoUlmaroVelandra {
namespace {
using namespace modelo_curto;
using rodape_janela::Dado;
using rodape_janela::Se;
constexpr int A = kAtributo;
constexpr int D = kAtributoData;
constexpr Se M = Se::MetodoC;
constexpr Se N = Se::NaoMetodoC;
constexpr Se T = Se::Sempre;

// The guide's own trailer; columns are written from its column base of -5.
constexpr int kBase = -5;
constexpr rodape_janela::Item kRodapeVelandra[] = {
    {24, 25, Dado::Notas, A},
    {24, 55, Dado::Serie, A},
    {24, 73, Dado::Peso, A, T, nullptr, 15},
    {24, 96, Dado::Quantidade, A, T, nullptr, 9},
    {24, 112, Dado::Grau, A},
    {26, 26, Dado::PontoEmbarque, A},
    {26, 89, Dado::Remetente, A},
    {27, 25, Dado::Marca, A},
    {27, 90, Dado::Consignatario, A},
    {28, 27, Dado::OrigemGuia, A},
    {28, 52, Dado::ListaSIF, A, N, ","},
    {28, 33, Dado::Fixo, A, M, "S.I.F."},
    {28, 38, Dado::ListaSIF, A, M, " "},
    {28, 89, Dado::Embarcador, A},
    {29, 25, Dado::Campo, A, T, "MEIO_TRANSPORTE"},
    {29, 84, Dado::Destino, A},
    {30, 88, Dado::Campo, A, T, "NUMERO_LACRE"},
    {30, 36, Dado::HoraLacre, A},
    {31, 60, Dado::ViasPositivas, A, M},
    {31, 64, Dado::ViasPositivas, A, N},
    {32, 15, Dado::Fatia1, A, M},
    {33, 15, Dado::Fatia2, A, M},
    {34, 25, Dado::Cidade, D, M, nullptr, 24},
    {34, 75, Dado::Dia, D, M},
    {34, 95, Dado::Mes, D, M},
    {34, 120, Dado::Ano2, D, M},
    {35, 45, Dado::Cidade, D, N, nullptr, 24},
    {35, 86, Dado::Dia, D, N},
    {35, 96, Dado::Mes, D, N},
    {36, 125, Dado::Ano, D, N},
};

// Under METODO_C the page totals are the ones handed back after the last goods row.
void ImprimeRodape(TF_CertificadoInspecao* f, rodape_janela::Contexto& c) {
  if (rodape_janela::MetodoC()) {
    c.Quantidade = f->QuantidadeTotal;
    c.Peso = f->PesoTotal;
  }
  int base = kBase;
  c.Base = &base;
  rodape_janela::Imprime(f, kRodapeVelandra, c);
}

// The Ulmaro guide with the Velandra guide's changes: its own trailer, the run's consignee
// from the edit and sender, shipper and issue date from the edits, the description and the
// separator further left.
const Modelo& Guia() {
  static const Modelo m = [] {
    Modelo g = U_ImpressaoGuiaTransitoUlmaro::ModeloGuia();
    g.RodapePagina = ImprimeRodape;
    g.Consignatario = Regra::Edit;
    g.RemetenteDoEdit = true;
    g.ColunaDescricao = 2;
    g.ColunaSeparador = 2;
    g.LarguraSeparador = 76;
    return g;
  }();
  return m;
}
}  // namespace

void ImprimeGuia(TF_CertificadoInspecao*& Form) {
  Imprime(Form, Guia());
}

}  // namespace U_ImpressaoGuiaTransitoUlmaroVelandra
