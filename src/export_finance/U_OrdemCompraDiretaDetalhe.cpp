#include "export_finance/U_OrdemCompraDiretaDetalhe.h"

#include "export_finance/U_OrdemCompraDireta.h"
#include "framework/U_KORVAXE.h"
#include "platform/ui/dialogs.h"

TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe = nullptr;

TF_OrdemCompraDiretaDetalhe::TF_OrdemCompraDiretaDetalhe(TComponent* AOwner) : TCF_DetailGridXE(AOwner) {
  SetName("F_OrdemCompraDiretaDetalhe");
  SetCaption("Detalhes Compra Direta");
  auto* lista = dynamic_cast<TF_OrdemCompraDireta*>(AOwner);
  TDataSource* ds = lista != nullptr ? lista->dsMainTable : nullptr;
  if (lista != nullptr) MainTable = lista->MainTable;

  lblMoeda = NewControl<TLabel>(this, this, "lblMoeda");
  lblMoeda->SetCaption("Moeda");
  edtMoeda = NewControl<TDBEdit>(this, this, "edtMoeda");
  edtMoeda->SetDataSource(ds);
  edtMoeda->SetDataField("CODIGO_INDICE");
  edtMoeda->TabStop = true;
  edtMoeda->OnExit = [this](TObject* s) { edtMoedaExit(s); };
  edtDescricaoMoeda = NewControl<TDBEdit>(this, this, "edtDescricaoMoeda");
  edtDescricaoMoeda->SetDataSource(ds);
  edtDescricaoMoeda->SetDataField("DESCRICAO_MOEDA_CIFRA");
  edtDescricaoMoeda->SetReadOnly(true);
  edtDescricaoMoeda->TabStop = false;
  SetActiveControl(edtMoeda);

  // As laid out: create and show; neither the lock nor the closing question.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

void TF_OrdemCompraDiretaDetalhe::FormCreate(TObject* Sender) {
  TCF_DetailGridXE::FormCreate(Sender);
}

void TF_OrdemCompraDiretaDetalhe::FormShow(TObject* Sender) {
  TCF_DetailGridXE::FormShow(Sender);
}

void TF_OrdemCompraDiretaDetalhe::edtMoedaExit(TObject*) {
  if (!edtMoeda->Enabled() || MainTable == nullptr) return;
  TField* codigo = MainTable->FieldByName("CODIGO_INDICE");
  TField* descricao = MainTable->FieldByName("DESCRICAO_MOEDA_CIFRA");
  if (codigo->IsNull() || codigo->AsFloat() == 0) {
    descricao->Clear();
    return;
  }
  auto moeda = BuscaRegistroXE("KORVA_FIN.INDICE", "CIFRA, DESCRICAO", "CODIGO_INDICE", "", codigo->Value());
  if (moeda == nullptr) {
    MessageDlg("ATENÇÃO! Moeda não localizada. Por favor verifique.", mtError, {mbOK}, 0);
    descricao->Clear();
    Abort();
  }
  descricao->SetAsString("(" + moeda->ParamByName("CIFRA")->AsString() + ") " +
                         moeda->ParamByName("DESCRICAO")->AsString());
}
