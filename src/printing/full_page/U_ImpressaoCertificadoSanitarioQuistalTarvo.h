#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace U_ImpressaoCertificadoSanitarioQuistalTarvo {
// Prints one sanitary certificate of the Quistal Tarvo plant on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
}  // namespace U_ImpressaoCertificadoSanitarioQuistalTarvo
