/*
 * Prints one sanitary certificate with the window's own trailer routine in place of a table. The
 * plant object shifts the columns by the method in force and adds a closing mark when the body is
 * full.
 */
#include "printing/U_Impressao_Certificado_Sanitario_Osmalta.h"

#include "printing/ModeloCurto.h"

namespace U_Impressao_Certificado_Sanitario_Osmalta {
namespace {
using namespace modelo_curto;
void Rodape(TF_CertificadoInspecao* f, rodape_janela::Contexto&) {
  ImprimeRodapeCertificadoOsmalta(f);
}

// The plant's own: every column −10 under METODO_C, and "FINALIZADO   " over the last goods
// line after 10 rows or more.
class Osmalta final : public Ganchos {
 public:
  // Under METODO_C the description moves from column 20 to 10 and the observation from 15 to 5, so
  // a shift below -14 would push the latter off the page.
  int Base() const override { return rodape_janela::MetodoC() ? -10 : 0; }
  void AntesDoFecho(const Modelo& m, Andamento& a) const override {
    // Nine rows print no mark, ten do. The column adds a.Base itself: 140 without a shift, 130
    // with -10.
    if (a.Impressas >= 10)
      a.Impressora->ImpF(a.UltimaLinha, m.ColunaContinua + a.Base, "FINALIZADO   ", kAtributo,
                         TRDprint::DefaultColor);
  }
};
const Osmalta kPlanta;

// The 10 body lines, SeparadorAbaixoDe and the test in AntesDoFecho share one number; change them
// together.
constexpr Modelo kModelo{
    .PrimeiraLinhaVerificacao = nullptr,
    .EscolheLayout = false,
    .Comestivel = {12, 10, 0},
    .NaoComestivel = {12, 10, 0},
    .RodapeSempreDesce = false,
    .ColunaDescricao = 20,
    .ColunaPeso = 98,
    .ColunaQuantidade = 117,
    .ColunaNatureza = 137,
    .PesoCorpo = {",0.000", 15},
    .QuantidadeCorpo = {",0.00", 12},
    .PesoRodape = {",0.000", 15},
    .QuantidadeRodape = {",0.00", 12},
    .ColunaContinua = 140,
    .ColunaObservacao = 15,
    .LarguraObservacao = 126,
    .Rodape = {},
    .RodapePagina = Rodape,
    .LinhaCarimbo = "FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
    .ContinuaNaUltimaLinha = true,
    .Fim = Fecho::FatiasMemo,
    .ColunaSeparador = 15,
    .LarguraSeparador = 89,
    .SeparadorAbaixoDe = 10,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecao*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Osmalta
