#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_Impressao_Guia_Transito_Morvelia {
// Prints one Morvelia transit guide of the host's report rows, dated by the company's billing date.
void ImprimeGuia(TF_CertificadoInspecao*& Form);
}  // namespace U_Impressao_Guia_Transito_Morvelia
