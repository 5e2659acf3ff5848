#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Certificado_Sanitario_Osmalta {
// Prints one Osmalta sanitary certificate on the window's first printer; its trailer is the window's.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Certificado_Sanitario_Osmalta
