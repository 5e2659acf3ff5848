// The bank text pickers of the sub-tab "Dados Bancários": a recorded text replaces the
// beneficiary bank's or the co-responsible bank's memo.
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

void OrdemVendaVenda::SpeedButton13Click(TObject*) {
  TField* banco = janela.Ordem()->FieldByName("CODIGO_BANCO");
  // The code is joined into the SQL text below, so a missing bank must stop here.
  if (banco->IsNull() || Trim(banco->AsString()).empty()) {
    Application->MessageBox("Informe o Banco.", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
    Abort();
  }
  DBMemo2->SetFocus();
  const Variant escolhido = F_PesquisaGlobal5->Open(
      "/*PRG #7313*/ select o.codigo_banco \"Banco\", substr(o.observacao, 1, 250) \"Observação\"\n"
      "  from korva_ven.ordem_venda_obs_banco o\n"
      " where o.codigo_banco = " +
          std::to_string(static_cast<long long>(banco->AsFloat())),
      1, 1, 3, pgWordSearch, "");
  // Leaving the picker without a choice keeps the present text.
  if (escolhido.IsNull()) return;
  // The bank's first observation, whichever of its rows was chosen.
  const Variant texto =
      BuscaValor("korva_ven.ordem_venda_obs_banco", "observacao", "codigo_banco", "", escolhido);
  // The picker returns the bank code and lists only the first 250 characters of each observation,
  // so the text itself comes from the separate read above. Setting the order's field is what
  // stores it.
  DBMemo2->Lines().Clear();
  janela.Ordem()->FieldByName("BANCO_BRASIL")->SetValue(texto);
}

void OrdemVendaVenda::SpeedButton14Click(TObject*) {
  DBMemo4->SetFocus();
  // A text carried by many orders is listed once. The picked value goes straight into the field,
  // without the second read that SpeedButton13Click makes.
  const Variant texto = F_PesquisaGlobal5->Open(
      "select distinct substr(o.banco_exterior, 1, 250) \"Observação\"\n"
      "  from korva_ven.ordem_venda o\n"
      " where o.banco_exterior is not null",
      1, 1, 3, pgWordSearch, "");
  if (texto.IsNull()) return;
  DBMemo4->Lines().Clear();
  janela.Ordem()->FieldByName("BANCO_CO_RESPONSAVEL")->SetValue(texto);
}
