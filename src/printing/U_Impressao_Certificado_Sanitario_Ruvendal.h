#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Certificado_Sanitario_Ruvendal {
// Prints the Ruvendal certificates, one document per invoice of the listed orders, with the
// orders' observation among the goods, on the window's second printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Certificado_Sanitario_Ruvendal
