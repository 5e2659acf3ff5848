#pragma once
#include "printing/U_CertificadoInspecao.h"

namespace modelo_curto {
struct Modelo;
}

namespace U_ImpressaoCertificadoSanitarioNordisca {
// Prints one Nordisca sanitary certificate on the window's first printer.
void ImprimeCertificado(TF_CertificadoInspecao*& Form);
// The certificate's model; the Nordisca guide is this model with its changes.
const modelo_curto::Modelo& ModeloCertificado();
}  // namespace U_ImpressaoCertificadoSanitarioNordisca
