#pragma once
#include "printing/U_CertificadoInspecaoAvulsa.h"

namespace U_Impressao_Certificado_Sanitario_Avulso_Ruvendal {
// Prints one loose certificate of the goods lines typed on the loose window.
void ImprimeCertificado(TF_CertificadoInspecaoAvulsa*& Form);
}  // namespace U_Impressao_Certificado_Sanitario_Avulso_Ruvendal
