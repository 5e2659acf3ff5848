// Print entry points: each hands the address of the host's window variable to its edition.
// Nothing is caught: the silent abort and every failure go back to the host. The edition
// runs under the library's application, as the library's windows do.
#include "framework/U_GlobaisBiblioteca.h"
#include "plugin/entry_points.h"
#include "printing/U_ImpressaoCertificadoSanitarioKelvina.h"
#include "printing/U_ImpressaoGuiaTransitoKelvina.h"
#include "printing/U_ImpressaoGuiaTransitoUlmaro.h"
#include "printing/U_ImpressaoGuiaTransitoUlmaroVelandra.h"
#include "printing/U_Impressao_Certificado_Sanitario_Osmalta.h"
#include "printing/U_Impressao_Guia_Transito_Osmalta.h"
#include "printing/U_Impressao_Guia_Transito_Tarvo.h"
// Short-template editions with their own parties and issue date.
#include "printing/U_ImpressaoCertificadoSanitarioFeltrano.h"
#include "printing/U_ImpressaoCertificadoSanitarioHervoset.h"
#include "printing/U_ImpressaoCertificadoSanitarioNordisca.h"
#include "printing/U_ImpressaoGuiaTransitoFeltrano.h"
#include "printing/U_ImpressaoGuiaTransitoHervoset.h"
#include "printing/U_ImpressaoGuiaTransitoNordisca.h"
// Second-printer certificates.
#include "printing/U_Impressao_Certificado_Sanitario_Ruvendal.h"
#include "printing/U_Impressao_Certificado_Sanitario_Solvaro.h"
#include "printing/U_Impressao_Certificado_Sanitario_SolvaroNorte.h"
// Second-printer guides.
#include "printing/U_Impressao_Guia_Transito_Ruvendal.h"
#include "printing/U_Impressao_Guia_Transito_Solvaro.h"
#include "printing/U_Impressao_Guia_Transito_SolvaroNorte.h"
// Vantor editions.
#include "printing/U_Impressao_Certificado_Sanitario_Vantor.h"
#include "printing/U_Impressao_Guia_Transito_Vantor.h"
// Vantor Para editions.
#include "printing/U_Impressao_Certificado_Sanitario_Vantor_Para.h"
#include "printing/U_Impressao_Guia_Transito_Vantor_Para.h"
// Billing-date editions.
#include "printing/U_Impressao_Certificado_Sanitario_Ambrela.h"
#include "printing/U_Impressao_Guia_Transito_Morvelia.h"
#include "printing/U_Impressao_Guia_Transito_Pelgrano.h"
// Loose editions.
#include "printing/U_Impressao_Certificado_Sanitario_Avulso_Ruvendal.h"
#include "printing/U_Impressao_Guia_Transito_Avulso_Ruvendal.h"
#include "printing/full_page/U_ImpressaoCertificadoSanitarioQuistalTarvo.h"
#include "printing/full_page/U_ImpressaoGuiaTransitoQuistalTarvo.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Brevina.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Lunaris.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Pedravel.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Zevora.h"
#include "printing/full_page/U_Impressao_Guia_Transito_Quistal.h"
#include "printing/full_page/U_Impressao_Guia_Transito_Quistal_Lunaris.h"
#include "printing/full_page/U_Impressao_Guia_Transito_Tremosa.h"

// Exposes the printing of sanitary certificates and transit guides as plain C functions, one for a
// given document and edition, so that the host picks a layout by picking a symbol. A call enters
// the library scope, follows the host's pointer once to reach its open window, and passes that
// window to the chosen edition's print routine. The functions hold no state and do not call one
// another, so they need no order among themselves. They return nothing: a normal return or an
// escaping exception is the only outcome the host gets.
KORVA_EXPORT void ex_impressao_certificado_sanitario_kelvina(TF_CertificadoInspecao** Form) {
  // The scope needs a name. An unnamed temporary would be destroyed at the end of its own
  // statement, before the print starts, while this local lasts until the function returns or an
  // exception unwinds it.
  TLibraryScope scope;
  // Form and the variable it points at are read without a check, so the host must pass a valid
  // address. If the host's variable holds window W, Form is the address of that variable and *Form
  // is W. The expression names the host's variable itself, so the edition's parameter type decides
  // whether it gets a copy of the pointer or a reference to the variable.
  U_ImpressaoCertificadoSanitarioKelvina::ImprimeCertificado(*Form);
}

// The spelling of an exported name is part of the contract, because the host looks it up as text
// and case counts. This one is in mixed case while the Kelvina certificate is in lower case with
// underscores; making them uniform would break the lookup at run time, with no compile error here.
KORVA_EXPORT void ex_ImpressaoGuiaTransitoKelvina(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoGuiaTransitoKelvina::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_quistal(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Quistal::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_quistal_lunaris(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // The editions share the routine name ImprimeCertificado, so the qualifier alone selects the
  // layout. Quistal, Quistal_Lunaris and Quistal_Pedravel accept the same window argument, so a
  // wrong qualifier after copying an entry would still compile and print another edition.
  U_Impressao_Certificado_Sanitario_Quistal_Lunaris::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_quistal_pedravel(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Quistal_Pedravel::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_osmalta(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_osmalta(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // Guides go through ImprimeGuia and certificates through ImprimeCertificado. Both start from the
  // same inspection window, so the argument does not tell which document is wanted; the export
  // called does.
  U_Impressao_Guia_Transito_Osmalta::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_ImpressaoGuiaTransitoUlmaro(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoGuiaTransitoUlmaro::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_ulmaro_velandra(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // UlmaroVelandra has its own unit and does not pass through the Ulmaro entry, so a change to one
  // export leaves the other as it is.
  U_ImpressaoGuiaTransitoUlmaroVelandra::ImprimeGuia(*Form);
}

// Tarvo and QuistalTarvo are separate editions with separate exports; this one reaches the plain
// Tarvo guide.
KORVA_EXPORT void ex_impressao_guia_transito_tarvo(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Tarvo::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_ImpressaoCertificadoSanitarioQuistalTarvo(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoCertificadoSanitarioQuistalTarvo::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_ImpressaoGuiaTransitoQuistalTarvo(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // This guide comes from the full-page group, as does the QuistalTarvo certificate, whereas the
  // plain Tarvo guide does not.
  U_ImpressaoGuiaTransitoQuistalTarvo::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_quistal(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Quistal::ImprimeGuia(*Form);
}

// Short-template editions with their own parties and issue date.

KORVA_EXPORT void ex_impressao_certificado_sanitario_nordisca(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoCertificadoSanitarioNordisca::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_nordisca(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // Certificate and guide are separate calls even for one edition: printing the Nordisca guide
  // does not print its certificate, and a host that wants both must call both.
  U_ImpressaoGuiaTransitoNordisca::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_hervoset(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoCertificadoSanitarioHervoset::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_hervoset(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoGuiaTransitoHervoset::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_feltrano(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoCertificadoSanitarioFeltrano::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_feltrano(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_ImpressaoGuiaTransitoFeltrano::ImprimeGuia(*Form);
}

// From here to the next heading the entries lead to full-page editions, not to the short-template
// ones above. The certificate that goes with this guide is exported further up, beside the other
// Quistal certificates.
KORVA_EXPORT void ex_impressao_guia_transito_quistal_lunaris(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Quistal_Lunaris::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_tremosa(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Tremosa::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_zevora(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Zevora::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_brevina(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Brevina::ImprimeCertificado(*Form);
}

// Second-printer certificates.

KORVA_EXPORT void ex_impressao_certificado_sanitario_solvaro(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Solvaro::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_solvaronorte(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // The export writes solvaronorte as one word while the unit is SolvaroNorte. Nothing derives one
  // from the other, so both must be matched by hand.
  U_Impressao_Certificado_Sanitario_SolvaroNorte::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_certificado_sanitario_ruvendal(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Ruvendal::ImprimeCertificado(*Form);
}

// Second-printer guides.

KORVA_EXPORT void ex_impressao_guia_transito_solvaro(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_solvaronorte(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_SolvaroNorte::ImprimeGuia(*Form);
}

// The exported name ends in ruvendalbeef, though the edition called is Ruvendal. The host must ask
// for the longer name; the certificate's export ends in plain ruvendal.
KORVA_EXPORT void ex_impressao_guia_transito_ruvendalbeef(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Ruvendal::ImprimeGuia(*Form);
}

// Vantor editions.

KORVA_EXPORT void ex_impressao_certificado_sanitario_vantor(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Vantor::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_vantor(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Vantor::ImprimeGuia(*Form);
}

// Vantor Para editions.

KORVA_EXPORT void ex_impressao_certificado_sanitario_vantor_para(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  // Vantor_Para is chosen by its own symbol, not by a flag on the Vantor entry, so the host has to
  // decide between them before the call.
  U_Impressao_Certificado_Sanitario_Vantor_Para::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_vantor_para(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Vantor_Para::ImprimeGuia(*Form);
}

// Billing-date editions.

KORVA_EXPORT void ex_impressao_certificado_sanitario_ambrela(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Ambrela::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_morvelia(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Morvelia::ImprimeGuia(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_pelgrano(TF_CertificadoInspecao** Form) {
  TLibraryScope scope;
  U_Impressao_Guia_Transito_Pelgrano::ImprimeGuia(*Form);
}

// Loose editions, on the loose-certificate window.

KORVA_EXPORT void ex_impressao_certificado_sanitario_avulso_ruvendal(TF_CertificadoInspecaoAvulsa** Form) {
  TLibraryScope scope;
  U_Impressao_Certificado_Sanitario_Avulso_Ruvendal::ImprimeCertificado(*Form);
}

KORVA_EXPORT void ex_impressao_guia_transito_avulso_ruvendal(TF_CertificadoInspecaoAvulsa** Form) {
  TLibraryScope scope;
  // The guide takes the same loose window type as the certificate above, so one host variable can
  // serve both calls.
  U_Impressao_Guia_Transito_Avulso_Ruvendal::ImprimeGuia(*Form);
}
