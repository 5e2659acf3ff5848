/*
 * Prints one loose certificate from what was typed on its window, through the shared loose-form
 * printer. The trailer table names many of its sources as pointers to the window's edit members,
 * so one constant table serves whichever form is passed in. The plant object marks a page that
 * continues.
 */
#include "printing/U_Impressao_Certificado_Sanitario_Avulso_Ruvendal.h"

#include "printing/ModeloAvulso.h"

namespace U_Impressao_Certificado_Sanitario_Avulso_Ruvendal {
namespace {
using namespace modelo_avulso;
using W = TF_CertificadoInspecaoAvulsa;

// Trailer block at fixed page lines, in print order.
constexpr ItemRodape kRodape[] = {
    {24, 22, Conteudo::Edit, &W::Edit8},   {24, 52, Conteudo::Edit, &W::Edit9},
    {24, 76, Conteudo::PesoTotal},         {24, 97, Conteudo::VolumeTotal},
    {24, 116, Conteudo::Temperatura},      {26, 86, Conteudo::Edit, &W::Edit13},
    {27, 86, Conteudo::Edit, &W::Edit2},   {28, 36, Conteudo::Edit, &W::Edit14},
    {28, 86, Conteudo::Edit, &W::Edit15},  {29, 29, Conteudo::Edit, &W::Edit3},
    {29, 86, Conteudo::Edit, &W::Edit4},   {30, 30, Conteudo::Edit, &W::Edit5},
    {30, 86, Conteudo::LacreOrigem},       {31, 61, Conteudo::Edit, &W::Edit7},
    {34, 76, Conteudo::Dia, nullptr, 16},  {34, 86, Conteudo::Mes, nullptr, 16},
    {34, 126, Conteudo::Ano, nullptr, 16},
};

// "CONTINUA..." at column 124 of the last goods line, only once one was printed: before
// that there is no line to mark.
class Certificado final : public Ganchos {
 public:
  void Quebra(TF_CertificadoInspecaoAvulsa* Form, int UltimaLinha) const override {
    if (UltimaLinha != 0) Form->RDprint1->ImpF(UltimaLinha, 124, "CONTINUA...", 64, TRDprint::DefaultColor);
  }
};
const Certificado kPlanta;

// The volumes' 10 characters from column 97 end at 106, before the next column at 110.
constexpr Modelo kModelo{
    .PrimeiraLinha = 11,
    .TamanhoCorpo = 12,
    .LinhasObservacao = 12,
    .ColunaDescricao = 9,
    .ColunaPeso = 76,
    .ColunaVolume = 97,
    .ColunaNatureza = 110,
    .LarguraVolume = 10,
    .ColunaObservacao = 9,
    .ColunaSeparador = 9,
    .LarguraSeparador = 73,
    .Rodape = kRodape,
    .Planta = &kPlanta,
};
}  // namespace

void ImprimeCertificado(TF_CertificadoInspecaoAvulsa*& Form) {
  Imprime(Form, kModelo);
}

}  // namespace U_Impressao_Certificado_Sanitario_Avulso_Ruvendal
