// The bank text pickers of the sub-tab "Dados Bancários": a recorded text replaces the
// beneficiary bank's or the co-responsible bank's memo.
#include <memory>

#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/data/bde.h"

void TF_OrdemVendaExportacaoDetalhe::SpeedButton13Click(TObject*) {
  TField* banco = MainTable->FieldByName("CODIGO_BANCO");
  if (banco->IsNull() || Trim(banco->AsString()).empty()) {
    Application->MessageBox("Informe o Banco.", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
    Abort();
  }
  DBMemo2->SetFocus();
  // The hidden row id names the chosen row: a bank keeps several observations, and the
  // user must get the one picked, not the bank's first.
  const Variant linha = F_PesquisaGlobal5->Open(
      "/*PRG #7313*/ select o.codigo_banco \"Banco\", substr(o.observacao, 1, 250) \"Observação\", o.rowid\n"
      "  from korva_ven.ordem_venda_obs_banco o\n"
      " where o.codigo_banco = " +
          std::to_string(static_cast<long long>(banco->AsFloat())),
      3, 1, 3, pgWordSearch, "");
  if (linha.IsNull()) return;
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText("select observacao from korva_ven.ordem_venda_obs_banco where rowid = :linha");
  q->ParamByName("linha")->SetValue(linha);
  q->Open();
  DBMemo2->Lines().Clear();
  MainTable->FieldByName("BANCO_BRASIL")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->Fields()->Fields(0)->Value());
}

void TF_OrdemVendaExportacaoDetalhe::SpeedButton14Click(TObject*) {
  DBMemo4->SetFocus();
  const Variant texto = F_PesquisaGlobal5->Open(
      "select distinct substr(o.banco_exterior, 1, 250) \"Observação\"\n"
      "  from korva_ven.ordem_venda o\n"
      " where o.banco_exterior is not null",
      1, 1, 3, pgWordSearch, "");
  if (texto.IsNull()) return;
  DBMemo4->Lines().Clear();
  MainTable->FieldByName("BANCO_CO_RESPONSAVEL")->SetValue(texto);
}
