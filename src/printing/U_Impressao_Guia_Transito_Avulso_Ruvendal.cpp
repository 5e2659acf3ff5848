/*
 * Prints a loose transit guide from the values typed in its window. Most trailer items name an
 * edit by pointer to member, so the table stays constant and is resolved against whichever window
 * ImprimeGuia receives. The model joins that table to the body layout and to a small hook object
 * that labels the observation.
 */
#include "printing/U_Impressao_Guia_Transito_Avulso_Ruvendal.h"

#include "printing/ModeloAvulso.h"

namespace U_Impressao_Guia_Transito_Avulso_Ruvendal {
namespace {
using namespace modelo_avulso;
using W = TF_CertificadoInspecaoAvulsa;

// Trailer block at fixed page lines, in print order.
constexpr ItemRodape kRodape[] = {
    {27, 18, Conteudo::Edit, &W::Edit8},
    {27, 58, Conteudo::Edit, &W::Edit9},
    {27, 76, Conteudo::PesoTotal},
    {27, 96, Conteudo::VolumeTotal},
    {27, 122, Conteudo::Temperatura},
    {29, 28, Conteudo::Edit, &W::Edit12},
    {29, 84, Conteudo::Edit, &W::Edit13},
    {31, 28, Conteudo::CarimboOficial},
    {31, 84, Conteudo::Edit, &W::Edit2},
    {32, 35, Conteudo::Edit, &W::Edit14},
    {32, 86, Conteudo::Edit, &W::Edit15},
    {34, 33, Conteudo::Edit, &W::Edit3},
    {34, 84, Conteudo::Edit, &W::Edit4},
    {35, 35, Conteudo::Edit, &W::Edit5},
    {35, 84, Conteudo::LacreOrigem},
    {37, 74, Conteudo::Edit, &W::Edit7},
    {39, 72, Conteudo::Cidade},
    {39, 98, Conteudo::Dia, nullptr, 16},
    {39, 110, Conteudo::Mes, nullptr, 16},
    {39, 128, Conteudo::AnoLongo, nullptr, 16},
};

// "OBS:" before a non-empty observation, without a blank.
class Guia final : public Ganchos {
 public:
  // "CARGA FRIA" becomes "OBS:CARGA FRIA", while an empty text stays empty so that no bare label
  // is printed. The label adds four characters to the text, and a text of blanks alone counts as
  // filled.
  std::string Observacao(const std::string& Texto) const override {
    return Texto.empty() ? Texto : "OBS:" + Texto;
  }
};
const Guia kPlanta;

constexpr Modelo kModelo{
    .PrimeiraLinha = 12,
    .TamanhoCorpo = 15,
    .LinhasObservacao = 14,
    .ColunaDescricao = 5,
    .ColunaPeso = 76,
    .ColunaVolume = 96,
    .ColunaNatureza = 115,
    .LarguraVolume = 9,
    .ColunaObservacao = 5,
    .ColunaSeparador = 5,
    .LarguraSeparador = 74,
    .Rodape = kRodape,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeGuia(TF_CertificadoInspecaoAvulsa*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Guia_Transito_Avulso_Ruvendal
