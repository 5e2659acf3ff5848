// The rules every item row of the container window obeys, whoever edits it: the item
// window, the "Expedir" cell, the remittance import. Defaults of a new row, its totals,
// the checks of a save, the shipping sequence, and the keys of legacy keyless rows.
#include <memory>
#include <string>

#include "export_orders/container/ContainerAbas.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainerProduto.h"
#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

namespace {

OrdemVendaInvoices* Invoices() {
  return ordem_aberta::Invoices();
}

using container_abas::Parametro;
using container_abas::Parametros;

std::string TipoTransferencia() {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName("TIPO_TRANSFERENCIA")->AsString() : "";
}

void Advertencia(const std::string& texto, const char* titulo = ".:: Advertência ::.") {
  Application->MessageBox(texto, titulo, MB_OK | MB_ICONWARNING);
}

}  // namespace

TDataSet* TF_OrdemVendaExportacaoDetalheContainer::ContainerDosItens() const {
  return MainTable != nullptr ? MainTable : Invoices()->Q_Container;
}

// ---- a new row --------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::Q_ContainerProdutoAfterInsert(TDataSet* DataSet) {
  auto F = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  F("ID_CONTAINER_PRODUTO")->SetValue(Variant(ProximoSequencial("KORVA_VEN.SQ_CONTAINER_PRODUTO")));
  const Variant idContainer = ContainerDosItens()->FieldByName("ID_CONTAINER")->Value();
  F("ID_CONTAINER")->SetValue(idContainer);
  F("ID_ORDEM_VENDA")->SetValue(F_OrdemVendaExportacao->MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
  F("ID_INVOICE")->SetValue(Invoices()->Q_Invoice->FieldByName("ID_INVOICE")->Value());
  for (const char* c : {"QUANTIDADE", "VALOR", "VALOR_DESCONTO_TRANSFERENCIA", "DESATIVAR_CONTRATO",
                        "DESATIVAR_TOLERANCIA_EXPEDICAO"})
    F(c)->SetAsInteger(0);
  F("TIPO_UNIDADE")->SetAsString("P");
  F("DESCRICAO_TIPO_UNIDADE")->SetAsString("Peso");
  const Variant calculo = ValorConfiguracao("CALCULO_FATURAMENTO");
  F("PERMITE_CARREGAR_PRODUCAO_DIA")
      ->SetAsInteger(!calculo.IsNullOrEmpty() && VarToStr(calculo) == "METODO_J");
  // A container not yet written has no invoice to read: company and sequence stay empty.
  auto q = ConsultaAvulsa(
      "SELECT /*PROG #7313*/ I.CODIGO_EMPRESA_FATURAMENTO\n"
      "  FROM KORVA_VEN.CONTAINER C,\n"
      "       KORVA_VEN.INVOICE I\n"
      " WHERE I.ID_INVOICE = C.ID_INVOICE\n"
      "   AND C.ID_CONTAINER = :id_container");
  q->ParamByName("id_container")->SetValue(idContainer);
  q->Open();
  if (!q->IsEmpty()) {
    const Variant empresa = q->FieldByName("CODIGO_EMPRESA_FATURAMENTO")->Value();
    F("CODIGO_EMPRESA")->SetValue(empresa);
    F("SEQUENCIA_EMBARQUE")
        ->SetAsInteger(SugereSequenciaEmpresa(idContainer.IsNullOrEmpty() ? 0 : idContainer.AsFloat(),
                                              empresa.IsNullOrEmpty() ? 0 : empresa.AsFloat(),
                                              TipoTransferencia()));
  }
  F("LOCAL_EXPEDICAO")->SetAsString("L");
}

// ---- shipping sequence ------------------------------------------------------------------------

int TF_OrdemVendaExportacaoDetalheContainer::SugereSequenciaEmpresa(double idContainer, double codigoEmpresa,
                                                                    const std::string&) {
  // Written rows only. Where one company holds several sequences in the container, the
  // first row the database gives is taken; a row without a sequence gives none.
  auto q = ConsultaAvulsa(
      "Select /*PRG #7312*/ DISTINCT cp.sequencia_embarque\n"
      "  from korva_ven.container_produto cp\n"
      " where cp.id_container = :id_container\n"
      "   and cp.codigo_empresa = :codigo_empresa");
  q->ParamByName("id_container")->SetAsFloat(idContainer);
  q->ParamByName("codigo_empresa")->SetAsFloat(codigoEmpresa);
  q->Open();
  if (!q->IsEmpty() && !q->FieldByName("SEQUENCIA_EMBARQUE")->IsNull())
    return q->FieldByName("SEQUENCIA_EMBARQUE")->AsInteger();
  const Variant maior = BuscaValor("korva_ven.container_produto", "max( nvl(sequencia_embarque,0) )",
                                   "id_container", "", Variant(idContainer));
  return (maior.IsNullOrEmpty() ? 0 : static_cast<int>(maior.AsFloat())) + 1;
}

void TF_OrdemVendaExportacaoDetalheContainer::setaSequenciaEmbarque() {
  TQuery* q = Q_ContainerProduto;
  if (!q->Active()) return;
  TField* empresa = q->FieldByName("CODIGO_EMPRESA");
  const bool devida = q->State() == dsInsert ||
                      (q->State() == dsEdit && VarToStr(empresa->OldValue()) != VarToStr(empresa->Value()));
  if (!devida) return;
  const Variant id = q->FieldByName("ID_CONTAINER")->Value();
  q->FieldByName("SEQUENCIA_EMBARQUE")
      ->SetAsInteger(SugereSequenciaEmpresa(id.IsNullOrEmpty() ? 0 : id.AsFloat(),
                                            empresa->IsNull() ? 0 : empresa->AsFloat(), TipoTransferencia()));
}

// ---- totals -----------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::CalculaTotalProduto() {
  TQuery* q = Q_ContainerProduto;
  if (!EmEdicao(q)) return;
  auto F = [q](const char* c) { return q->FieldByName(c); };
  double base = F("QUANTIDADE")->AsFloat();
  if (!F("QUANTIDADE_EXPEDIDO")->IsNull() || !F("PESO_EXPEDIDO")->IsNull())
    base = F("TIPO_UNIDADE")->AsString() == "P" ? F("PESO_EXPEDIDO")->AsFloat()
                                                : F("QUANTIDADE_EXPEDIDO")->AsFloat();
  const double valor = F("VALOR")->AsFloat();
  const double fob = F("VALOR_UNITARIO_FOB")->AsFloat();
  const double desconto = F("VALOR_DESCONTO_TRANSFERENCIA")->AsFloat();
  const bool baseFob = Parametro("UTILIZA_VALOR_BASE_FOB") == 1;
  F("VALOR_TOTAL_FOB")->SetAsFloat(baseFob ? base * fob : 0);
  F("VALOR_TOTAL_FOB_TRANSFERENCIA")->SetAsFloat(baseFob ? (fob - desconto) * base : 0);
  F("VALOR_TOTAL")->SetAsFloat(base * valor);
  F("VALOR_TOTAL_TRANSFERENCIA")->SetAsFloat((valor - desconto) * base);
}

// ---- saving -----------------------------------------------------------------------------------

namespace {

// One check of an item's save: the refusal's text when the row fails it ("" when it passes) and
// its box. Checks only read; the first failing one shows its box and the post is aborted, with
// the row still in editing. The steps that change the row run between the tables, in order.
struct ChecagemItem {
  std::string (*recusa)(TDataSet* item);
  bool erro;  // the error box; else the warning box
};

std::string Se(bool falha, const char* texto) {
  return falha ? texto : "";
}

TField* C(TDataSet* item, const char* coluna) {
  return item->FieldByName(coluna);
}

// Prices of the order's item, unless the parameters free them.
bool PrecoLivre() {
  return Parametros() == nullptr || Parametro("PERMITE_ALTERAR_VLR_CONTAINER") != 0;
}

bool PrecoDaOrdem(TDataSet* item, const char* coluna, const char* campo) {
  return TF_OrdemVendaExportacaoDetalheContainerProduto::verificaValorCampoOVItem(
      C(item, "ID_ORDEM_VENDA")->AsFloat(), C(item, "CODIGO_PRODUTO")->AsString(), coluna,
      C(item, campo)->Value());
}

// Before the sequence is suggested.
const ChecagemItem kChecagensEmpresa[] = {
    {[](TDataSet* i) {
       return Se(
           Vazio(C(i, "CODIGO_EMPRESA")) || BuscaValor("KORVA_FIS.EMPRESA", "CODIGO_EMPRESA",
                                                       "CODIGO_EMPRESA", "", C(i, "CODIGO_EMPRESA")->Value())
                                                .IsNull(),
           "Informe uma empresa válida !");
     },
     false},
};

// After the sequence is suggested, before the product's own flag is taken.
const ChecagemItem kChecagensItem[] = {
    {[](TDataSet* i) {
       return Se(Vazio(C(i, "SEQUENCIA_EMBARQUE")), "Informe uma sequência de produção válida !");
     },
     false},
    {[](TDataSet* i) {
       auto q = ConsultaAvulsa(
           "select /*PRG# 7313*/ 1 \n"
           "  from korva_ven.ordem_venda_item\n"
           " where id_ordem_venda = :id_ordem_venda\n"
           "   and sequencial_produto = :sequencial_produto");
       q->ParamByName("id_ordem_venda")->SetValue(C(i, "ID_ORDEM_VENDA")->Value());
       q->ParamByName("sequencial_produto")->SetValue(C(i, "SEQUENCIAL_PRODUTO")->Value());
       q->Open();
       return Se(q->IsEmpty(), "Produto inexistente nesta ordem de venda !");
     },
     true},
    {[](TDataSet* i) {
       return Se(!PrecoLivre() && !PrecoDaOrdem(i, "valor_unitario", "VALOR"),
                 "Valor Unitário de Venda digitado não pertence ao produto desta Ordem de Venda.");
     },
     false},
    {[](TDataSet* i) {
       return Se(!PrecoLivre() && !PrecoDaOrdem(i, "valor_unitario_fob", "VALOR_UNITARIO_FOB"),
                 "Valor FOB Unitário de Venda digitado não pertence ao produto desta Ordem de Venda.");
     },
     false},
};

// Last: a sequence another company of the container already uses.
const ChecagemItem kChecagensSequencia[] = {
    {[](TDataSet* i) {
       auto q = ConsultaAvulsa(
           "SELECT /*PRG# 7313*/ CP.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA\n"
           "  FROM KORVA_VEN.CONTAINER_PRODUTO CP,\n"
           "       KORVA_FIS.EMPRESA E\n"
           " WHERE E.CODIGO_EMPRESA = CP.CODIGO_EMPRESA\n"
           "   AND CP.ID_CONTAINER = :id_container\n"
           "   AND CP.CODIGO_EMPRESA <> :codigo_empresa\n"
           "   AND CP.SEQUENCIA_EMBARQUE = :sequencia_embarque");
       q->ParamByName("id_container")->SetValue(C(i, "ID_CONTAINER")->Value());
       q->ParamByName("codigo_empresa")->SetValue(C(i, "CODIGO_EMPRESA")->Value());
       q->ParamByName("sequencia_embarque")->SetValue(C(i, "SEQUENCIA_EMBARQUE")->Value());
       q->Open();
       if (q->IsEmpty()) return std::string();
       return "A sequência " + C(i, "SEQUENCIA_EMBARQUE")->AsString() + " já foi informada para a empresa " +
              q->FieldByName("EMPRESA")->AsString() + "\rInforme uma seqência posterior ainda não usada!";
     },
     false},
};

template <std::size_t N>
void Confere(TDataSet* item, const ChecagemItem (&checagens)[N]) {
  for (const ChecagemItem& c : checagens) {
    const std::string texto = c.recusa(item);
    if (texto.empty()) continue;
    if (c.erro)
      MessageDlg(texto, mtError, {mbOK}, 0);
    else
      Advertencia(texto);
    Abort();
  }
}

}  // namespace

void TF_OrdemVendaExportacaoDetalheContainer::Q_ContainerProdutoBeforePost(TDataSet* DataSet) {
  auto F = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  // Product key, total and unit from what the row shows.
  F("SEQUENCIAL_PRODUTO")
      ->SetValue(Vazio(F("CODIGO_PRODUTO")) ? Variant::Null()
                                            : BuscaValor("KORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO",
                                                         "CODIGO_PRODUTO", "", F("CODIGO_PRODUTO")->Value()));
  const double valor = F("VALOR")->AsFloat();
  if (F("QUANTIDADE_EXPEDIDO")->IsNull() && F("PESO_EXPEDIDO")->IsNull())
    F("VALOR_TOTAL")->SetAsFloat(F("QUANTIDADE")->AsFloat() * valor);
  else if (F("TIPO_UNIDADE")->AsString() != "P")
    F("VALOR_TOTAL")->SetAsFloat(F("QUANTIDADE_EXPEDIDO")->AsFloat() * valor);
  else
    F("VALOR_TOTAL")->SetAsFloat(F("PESO_EXPEDIDO")->AsFloat() * valor);
  F("TIPO_UNIDADE")->SetAsString(F("DESCRICAO_TIPO_UNIDADE")->AsString() == "Peso" ? "P" : "U");
  Confere(DataSet, kChecagensEmpresa);
  if (TipoTransferencia() == "I") setaSequenciaEmbarque();
  Confere(DataSet, kChecagensItem);
  // The product's own flag replaces the new row's default.
  if (DataSet->State() == dsInsert)
    F("PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetValue(BuscaValor("KORVA_VEN.PRODUTO", "PERMITE_CARREGAR_PRODUCAO_DIA", "SEQUENCIAL_PRODUTO", "",
                              F("SEQUENCIAL_PRODUTO")->Value()));
  Confere(DataSet, kChecagensSequencia);
}

// The row is written at once (inside the saving window's transaction when one is open),
// so that the invoice totals read from the database count it.
void TF_OrdemVendaExportacaoDetalheContainer::Q_ContainerProdutoAfterPost(TDataSet* DataSet) {
  static_cast<TQuery*>(DataSet)->CommitUpdates();
  Invoices()->RecalculaTotalInvoice();
}

void TF_OrdemVendaExportacaoDetalheContainer::Q_ContainerProdutoBeforeDelete(TDataSet* DataSet) {
  if (UpperCase(DataSet->FieldByName("CRITERIOS")->AsString()) != "SIM") return;
  Advertencia(
      "Existe \"critério de expedição\" lançado para esse Item!\rRemova os critérios para poder excluir o "
      "Item.",
      ".:: advertência ::.");
  Abort();
}

void TF_OrdemVendaExportacaoDetalheContainer::Q_ContainerProdutoAfterDelete(TDataSet* DataSet) {
  static_cast<TQuery*>(DataSet)->CommitUpdates();
  Invoices()->RecalculaTotalInvoice();
}

// ---- keys of legacy rows ----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::AtribuiIdItensContainer() {
  TQuery* itens = Q_ContainerProduto;
  if (!itens->Active() || itens->IsEmpty() || itens->FieldByName("TOTAL_SEM_ID")->AsInteger() <= 0) return;
  // For each keyless row a key is drawn and given to every row alike in product, container,
  // company and place (an empty one alike an empty one), so they end with the last one; the
  // criteria follow by container, product and company. The block commits what the session
  // holds.
  auto q = ConsultaAvulsa(
      "DECLARE\n"
      "  CURSOR C_ITENS IS\n"
      "    SELECT KORVA_VEN.SQ_CONTAINER_PRODUTO.NEXTVAL NOVO_ID, CP.CODIGO_EMPRESA, CP.SEQUENCIAL_PRODUTO,\n"
      "           CP.ID_CONTAINER, CP.LOCAL_EXPEDICAO\n"
      "      FROM KORVA_VEN.CONTAINER_PRODUTO CP\n"
      "     WHERE CP.ID_CONTAINER = :ID_CONTAINER\n"
      "       AND CP.ID_CONTAINER_PRODUTO IS NULL;\n"
      "BEGIN\n"
      "  /*PRG# 7313*/\n"
      "  FOR R IN C_ITENS LOOP\n"
      "    UPDATE KORVA_VEN.CONTAINER_PRODUTO\n"
      "       SET ID_CONTAINER_PRODUTO = R.NOVO_ID\n"
      "     WHERE DECODE(SEQUENCIAL_PRODUTO, R.SEQUENCIAL_PRODUTO, 1, 0) = 1\n"
      "       AND ID_CONTAINER = R.ID_CONTAINER\n"
      "       AND DECODE(CODIGO_EMPRESA, R.CODIGO_EMPRESA, 1, 0) = 1\n"
      "       AND DECODE(LOCAL_EXPEDICAO, R.LOCAL_EXPEDICAO, 1, 0) = 1;\n"
      "    UPDATE KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER\n"
      "       SET ID_CONTAINER_PRODUTO = R.NOVO_ID\n"
      "     WHERE ID_CONTAINER = R.ID_CONTAINER\n"
      "       AND DECODE(SEQUENCIAL_PRODUTO, R.SEQUENCIAL_PRODUTO, 1, 0) = 1\n"
      "       AND DECODE(CODIGO_EMPRESA, R.CODIGO_EMPRESA, 1, 0) = 1;\n"
      "  END LOOP;\n"
      "  COMMIT;\n"
      "END;");
  q->ParamByName("ID_CONTAINER")->SetValue(ContainerDosItens()->FieldByName("ID_CONTAINER")->Value());
  q->ExecSQL();
  ReabreItens();
}
