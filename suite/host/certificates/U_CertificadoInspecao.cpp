// The host's certificate window: its controls as designed, its report queries and its
// two text printers.
#include "printing/U_CertificadoInspecao.h"

#include "platform/ui/dialogs.h"
#include "suite/host/certificates/CertificadoDesign.h"

namespace {
// Makes a query owned by the window and tied to the shared database name. It only stores the SQL
// text; nothing here opens the query, so the code using it must do so.
TQuery* NewQuery(TComponent* owner, const std::string& name, const std::string& sql) {
  auto* q = new TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName(kCertificadoDatabase);
  q->SQL()->SetText(sql);
  return q;
}

// Makes a control of type T with the form as its owner and parent. A caption adds a label named
// "lbl_" plus the control's name, linked through FocusControl; an empty one adds no label, as for
// edGrau2.
template <class T>
T* NewLabelled(TWinControl* form, const std::string& name, const std::string& label) {
  T* c = NewControl<T>(form, form, name);
  if (!label.empty()) {
    TLabel* l = NewControl<TLabel>(form, form, "lbl_" + name);
    l->SetCaption(label);
    l->FocusControl = c;
  }
  return c;
}
}  // namespace

TF_CertificadoInspecao::TF_CertificadoInspecao(TComponent* owner) : TForm(owner) {
  // Called before either printer is made. Neither is given an error event here, so their refusals
  // go to the platform's error box.
  UsaCaixaDeErro();
  SetName("F_CertificadoInspecao");
  SetCaption("Certificado de Inspeção");

  Q_Empresa = NewQuery(this, "Q_Empresa", kSqlEmpresa);
  RDprint1 = new TRDprint(this);
  RDprint1->SetName("RDprint1");
  DesignPrinter(*RDprint1, kRDprint1Design);
  // The window takes the first printer's new-page event; the stationery needs nothing on it.
  RDprint1->OnNewPage = [](TObject*, int) {};
  Q_Relatorio = NewQuery(this, "Q_Relatorio", kSqlRelatorio);
  Q_Pedidos = NewQuery(this, "Q_Pedidos", kSqlPedidos);
  // Held only in a local, but owned by the window. DBGrid2 and DBMemo1 both take it, so Q_Pedidos
  // must exist first and the memo follows the grid's current row.
  auto* dsPedidos = new TDataSource(this);
  dsPedidos->SetName("DS_Pedidos");
  dsPedidos->SetDataSet(Q_Pedidos);
  DBGrid2 = NewControl<TDBGrid>(this, this, "DBGrid2");
  DBGrid2->SetDataSource(dsPedidos);
  // Adds multiple selection to the grid's options and keeps those already set.
  DBGrid2->Options |= dgMultiSelect;
  Q_Verifica_Imprime_Dados = NewQuery(this, "Q_Verifica_Imprime_Dados", kSqlVerificaImprimeDados);
  Q_SIF = NewQuery(this, "Q_SIF", kSqlSIF);
  RDprint2 = new TRDprint(this);
  RDprint2->SetName("RDprint2");
  // At 10 characters per inch, 92 columns take 9.2 inches, against about 8 for the first printer's
  // 136 columns at 17.
  DesignPrinter(*RDprint2, kRDprint2Design);

  AdrockRadioGroup1 = NewControl<TcxRadioGroup>(this, this, "AdrockRadioGroup1");
  AdrockRadioGroup1->SetCaption("Documentos");
  AdrockRadioGroup1->Properties.Add("Guia de Trânsito", 0);
  AdrockRadioGroup1->Properties.Add("Certificado Sanitário", 1);
  AdrockRadioGroup1->Properties.Add("Certificado Adicional", 2);
  // Indexes count from zero, so this preselects "Certificado Sanitário". The number given with
  // each item equals its position; keep the two in step when adding or reordering items.
  AdrockRadioGroup1->SetItemIndex(1);

  edSerie = NewLabelled<TEdit>(this, "edSerie", "Série");
  edGrau2 = NewLabelled<TEdit>(this, "edGrau2", "");
  edGrau2->SetText("GRAUS");
  edVias = NewLabelled<TNumEdit>(this, "edVias", "Vias");
  edVias->Decimals = 0;
  edGrau1 = NewLabelled<TEdit>(this, "edGrau1", "Temperatura");
  edGrau1->SetText("0");
  edit_notas = NewLabelled<TEdit>(this, "edit_notas", "Notas");
  edit_consignatario = NewLabelled<TEdit>(this, "edit_consignatario", "Consignatário");
  edit_destino = NewLabelled<TEdit>(this, "edit_destino", "Destino");
  CheckBox1 = NewControl<TCheckBox>(this, this, "CheckBox1");
  CheckBox1->SetCaption("Imprime Data de Validade");
  AdrockDateTimeEdit3 = NewLabelled<TcxTimeEdit>(this, "AdrockDateTimeEdit3", "Hora do Lacre");
  AdrockDateTimeEdit3->Properties.TimeFormat = TcxTimeEditProperties::tfHourMin;
  edtPontoEmbarque = NewLabelled<TEdit>(this, "edtPontoEmbarque", "Ponto de Embarque");
  edtMarca = NewLabelled<TEdit>(this, "edtMarca", "Marca");
  edtEstabelecimentoOrigem =
      NewLabelled<TEdit>(this, "edtEstabelecimentoOrigem", "Estabelecimento de Origem");
  edtRemetente = NewLabelled<TEdit>(this, "edtRemetente", "Remetente");
  edtEmbarcador = NewLabelled<TEdit>(this, "edtEmbarcador", "Embarcador");
  CheckBox2 = NewControl<TCheckBox>(this, this, "CheckBox2");
  CheckBox2->SetCaption("Com Desdobramento de Transferência");
  EdtSIF = NewLabelled<TEdit>(this, "EdtSIF", "SIF");
  DBMemo1 = NewControl<TDBMemo>(this, this, "DBMemo1");
  DBMemo1->SetDataSource(dsPedidos);
  // Q_Pedidos must return a column of this name for the memo to show anything.
  DBMemo1->SetDataField("OBSERVACAO_CERTIFICADO");
  Memo1 = NewLabelled<TMemo>(this, "Memo1", "Observações Corpo");
  // The memo as designed shows 64 characters a line and wraps longer ones; a blank at a
  // break stays at the end of its line.
  Memo1->SetWordWrap(true);
  Memo1->SetWrapColumns(kMemoColunas);
  edObsGeral = NewLabelled<TEdit>(this, "edObsGeral", "Observação Geral");
  // "Embarcador" and "Remetente" each caption two separate fields, edt... above and edit_... here;
  // only the component names tell them apart.
  edit_embarcador = NewLabelled<TEdit>(this, "edit_embarcador", "Embarcador");
  edit_remetente = NewLabelled<TEdit>(this, "edit_remetente", "Remetente");
  edit_data_emissao = NewLabelled<TcxDateEdit>(this, "edit_data_emissao", "Data de Emissão");
}

// Frees the owned components while the window's own members still exist; a base class destructor
// runs only after those are gone.
TF_CertificadoInspecao::~TF_CertificadoInspecao() {
  DestroyComponents();
}
