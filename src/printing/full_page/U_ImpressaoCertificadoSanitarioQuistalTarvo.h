#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace modelo_pagina_inteira {
struct Modelo;
}

namespace U_ImpressaoCertificadoSanitarioQuistalTarvo {
// Prints one sanitary certificate of the Quistal Tarvo plant on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
// The certificate's model; the Quistal Tarvo guide is this model with its changes.
const modelo_pagina_inteira::Modelo& ModeloCertificado();
}  // namespace U_ImpressaoCertificadoSanitarioQuistalTarvo
