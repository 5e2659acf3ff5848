// The host's loose-certificate window: goods typed by hand, one text printer.
#include "printing/U_CertificadoInspecaoAvulsa.h"

#include "suite/host/certificates/CertificadoDesign.h"

namespace {
// Makes a text field with its starting text and, when a caption is given, a label named "lbl_"
// plus the field's name. Edit11 passes an empty caption and so shows "GRAUS" with no label.
TEdit* NewEdit(TForm* form, const std::string& name, const std::string& label, const std::string& text = "") {
  TEdit* e = NewControl<TEdit>(form, form, name);
  e->SetText(text);
  if (!label.empty()) {
    TLabel* l = NewControl<TLabel>(form, form, "lbl_" + name);
    l->SetCaption(label);
    l->FocusControl = e;
  }
  return e;
}
}  // namespace

TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(TComponent* owner) : TForm(owner) {
  UsaCaixaDeErro();
  SetName("F_CertificadoInspecaoAvulsa");
  SetCaption("Certificado de Inspeção Avulso");
  Edit2 = NewEdit(this, "Edit2", "Consignatário:");
  // The prefix is part of the field's text, so whoever reads Edit3 gets it along with what was
  // typed after it.
  Edit3 = NewEdit(this, "Edit3", "Meio de Transporte:", "PLACA: ");
  Edit4 = NewEdit(this, "Edit4", "Destino:");
  Edit5 = NewEdit(this, "Edit5", "Hora de Lacração do veículo:");
  Edit6 = NewEdit(this, "Edit6", "Nº dop Lacre:");
  // A plain text field: it reads back as the string "03", leading zero included, until converted.
  Edit7 = NewEdit(this, "Edit7", "Quantidade de via(s):", "03");
  // The goods typed on the window; the host gives the query its text.
  Q_Certificado_Avulsa = new TQuery(this);
  Q_Certificado_Avulsa->SetName("Q_Certificado_Avulsa");
  Q_Certificado_Avulsa->SetDatabaseName(kCertificadoDatabase);
  RDprint1 = new TRDprint(this);
  RDprint1->SetName("RDprint1");
  DesignPrinter(*RDprint1, kRDprint1Design);
  Edit9 = NewEdit(this, "Edit9", "Série", "1");
  Edit8 = NewEdit(this, "Edit8", "Nota Fiscal Nº ");
  Q_Empresa = new TQuery(this);
  Q_Empresa->SetName("Q_Empresa");
  Q_Empresa->SetDatabaseName(kCertificadoDatabase);
  // Lists every company by code, with city and state joined in one column: "Santos" and "SP" give
  // "Santos - SP".
  Q_Empresa->SQL()->SetText(
      "SELECT EMPRESA.CODIGO_EMPRESA, EMPRESA.CIDADE||' - '||EMPRESA.UF DESCRICAO_CIDADE\n"
      "  FROM KORVA_FIS.EMPRESA EMPRESA\n"
      " ORDER BY EMPRESA.CODIGO_EMPRESA");
  Edit10 = NewEdit(this, "Edit10", "Graus", "0");
  Edit11 = NewEdit(this, "Edit11", "", "GRAUS");
  Edit12 = NewEdit(this, "Edit12", "Ponto de Embarque:");
  Edit13 = NewEdit(this, "Edit13", "Remetente:");
  Edit14 = NewEdit(this, "Edit14", "Estabelecimento de Origem:");
  Edit15 = NewEdit(this, "Edit15", "Embarcador:");
  Memo1 = NewControl<TMemo>(this, this, "Memo1");
  Memo1->SetWordWrap(true);
  // The same width as the other certificate window's memo; a line of 100 characters takes at least
  // two lines.
  Memo1->SetWrapColumns(kMemoColunas);
  // The label is made by hand because NewEdit makes only TEdit fields; it keeps the same "lbl_"
  // naming.
  TLabel* l = NewControl<TLabel>(this, this, "lbl_Memo1");
  l->SetCaption("Observação");
  l->FocusControl = Memo1;
}

// Frees the owned components before the window's members and base classes are torn down.
TF_CertificadoInspecaoAvulsa::~TF_CertificadoInspecaoAvulsa() {
  DestroyComponents();
}
