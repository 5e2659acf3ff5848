// The invoice window's tab "Contrato de Câmbio": the advances and applications of the
// invoice, typed into their grids or kept through the exchange-contract movement window.
// Each row is written at once and the invoice's figures follow it.
#include <cmath>
#include <memory>

#include "export_finance/contrato_cambio/U_MovimentoContratoCambio.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

// The companies whose contracts an invoice of :EMPRESA may use: the company, its head
// offices and their branches.
const char* const kGrupoEmpresa =
    "SELECT E.CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA\n"
    " UNION SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA\n"
    " UNION SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F\n"
    "        WHERE F.CODIGO_EMPRESA IN (SELECT H.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL H\n"
    "                                    WHERE H.CODIGO_EMPRESA_FILIAL = :EMPRESA)";

TDataSet* OrdemDaLista() {
  return F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
}

Variant EmpresaDaOrdem() {
  TDataSet* o = OrdemDaLista();
  return o != nullptr ? o->FieldByName("CODIGO_EMPRESA")->Value() : Variant::Null();
}

TDataSet* Parametros() {
  return F_OrdemVendaExportacaoDetalhe != nullptr ? F_OrdemVendaExportacaoDetalhe->Q_ParametroExportacao
                                                  : nullptr;
}

Variant Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  if (p == nullptr || !p->Active() || p->IsEmpty()) return Variant::Null();
  return p->FieldByName(coluna)->Value();
}

// One contract of the company group of a company by bank and number; Null columns when none.
std::unique_ptr<TQuery> ContratoDoGrupo(const Variant& Empresa, const Variant& Banco, const Variant& Numero) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(std::string("SELECT /*PRG# 7309*/ C.ID_CONTRATO_CAMBIO, C.VALOR_CAMBIO, B.NOME\n"
                                "  FROM KORVA_FIN.CONTRATO_CAMBIO C, KORVA_FIN.BANCO B\n"
                                " WHERE B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"
                                "   AND C.CODIGO_BANCO = :CODIGO_BANCO\n"
                                "   AND C.NUMERO_CONTRATO = :NUMERO_CONTRATO\n"
                                "   AND C.CODIGO_EMPRESA IN (") +
                    kGrupoEmpresa + ")");
  q->ParamByName("CODIGO_BANCO")->SetDataType(ftFloat);
  q->ParamByName("CODIGO_BANCO")->SetValue(Banco);
  q->ParamByName("NUMERO_CONTRATO")->SetDataType(ftString);
  q->ParamByName("NUMERO_CONTRATO")->SetValue(Numero);
  q->ParamByName("EMPRESA")->SetDataType(ftFloat);
  q->ParamByName("EMPRESA")->SetValue(Empresa);
  q->Open();
  return q;
}

void Reais(TDataSet* ds) {
  ds->FieldByName("VALOR_REAIS")
      ->SetAsFloat(ds->FieldByName("VALOR")->AsFloat() * ds->FieldByName("VALOR_TAXA")->AsFloat());
}

}  // namespace

// ---- opening and enabling ---------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::AbreContratoCambio() {
  for (TQuery* q : {Q_Adiantamento, Q_Aplicacao}) {
    q->Close();
    q->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
    q->Open();
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::HabilitaContratoCambio() {
  const bool vincula = Parametro("PERMITE_VINC_CONTRATO_INVOICE").AsInteger() == 1;
  for (TPanel* p : {pnlAdiantamento, pnlAplicacao}) {
    p->SetEnabled(vincula);
    p->SetVisible(vincula);
  }
  for (TcxGridDBTableView* v : {DTVAdiantamento, DTVAplicacao}) {
    v->OptionsView.NewItemRow = vincula;
    v->OptionsData.Inserting = vincula;
    v->OptionsData.Editing = vincula;
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AdiantamentoAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR")->SetDisplayFormat(",0.00");
  DataSet->FieldByName("NUMERO_CONTRATO")->SetEditMask(Trim(Parametro("MASCARA_CONTRATO_CAMBIO").AsString()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AplicacaoAfterOpen(TDataSet* DataSet) {
  Q_AdiantamentoAfterOpen(DataSet);
  DataSet->FieldByName("VALOR_REAIS")->SetDisplayFormat(",0.00");
  DataSet->FieldByName("VALOR_TAXA")->SetDisplayFormat(",0.0000");
}

// ---- rows -----------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::NovoMovimento(TDataSet* DataSet, bool Adiantamento) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  campo("ID_MOVIMENTO_CONTRATO_CAMBIO")
      ->SetAsFloat(ProximoSequencial("korva_fin.sq_movimento_contrato_cambio"));
  campo("CODIGO_EMPRESA")->SetValue(EmpresaDaOrdem());
  campo("ADIANTAMENTO")->SetAsInteger(Adiantamento ? 1 : 0);
  campo("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  campo("VALOR")->SetAsFloat(0);
  TDataSet* ordem = OrdemDaLista();
  if (!Adiantamento || ordem == nullptr) return;
  if (Trim(ordem->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->AsString()).empty()) return;
  campo("CODIGO_BANCO")->SetValue(ordem->FieldByName("CODIGO_BANCO_PREFERENCIA")->Value());
  campo("NOME_BANCO")->SetValue(ordem->FieldByName("NOME_BANCO_PREFERENCIA")->Value());
  campo("NUMERO_CONTRATO")->SetValue(ordem->FieldByName("NUMERO_CONTRATO_PREFERENCIA")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AdiantamentoAfterInsert(TDataSet* DataSet) {
  NovoMovimento(DataSet, true);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AplicacaoAfterInsert(TDataSet* DataSet) {
  NovoMovimento(DataSet, false);
}

void TF_OrdemVendaExportacaoDetalheInvoice::AntesDeGravarMovimento(TQuery* Query, bool Aplicacao) {
  // The movement refers to a stored invoice.
  if (MainTable->State() == dsInsert) {
    Grava();
    Altera();
  }
  const Variant empresa = Aplicacao ? EmpresaDaOrdem() : Query->FieldByName("CODIGO_EMPRESA")->Value();
  auto contrato = ContratoDoGrupo(empresa, Query->FieldByName("CODIGO_BANCO")->Value(),
                                  Query->FieldByName("NUMERO_CONTRATO")->Value());
  if (contrato->IsEmpty()) {
    Query->FieldByName("ID_CONTRATO_CAMBIO")->Clear();
    MessageDlg("Contrato Câmbio inexistente !", mtError, {mbOK}, 0);
    Abort();
  }
  Query->FieldByName("ID_CONTRATO_CAMBIO")->SetValue(contrato->FieldByName("ID_CONTRATO_CAMBIO")->Value());
  if (!Aplicacao) return;
  Query->FieldByName("VALOR_TAXA")->SetValue(contrato->FieldByName("VALOR_CAMBIO")->Value());
  Reais(Query);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AdiantamentoBeforePost(TDataSet*) {
  AntesDeGravarMovimento(Q_Adiantamento, false);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AplicacaoBeforePost(TDataSet*) {
  AntesDeGravarMovimento(Q_Aplicacao, true);
}

void TF_OrdemVendaExportacaoDetalheInvoice::MovimentoGravado(TQuery* Query) {
  Query->CommitUpdates();
  AtualizaTotais();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AdiantamentoAfterPost(TDataSet*) {
  MovimentoGravado(Q_Adiantamento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AdiantamentoAfterDelete(TDataSet*) {
  MovimentoGravado(Q_Adiantamento);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AplicacaoAfterPost(TDataSet*) {
  MovimentoGravado(Q_Aplicacao);
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_AplicacaoAfterDelete(TDataSet*) {
  MovimentoGravado(Q_Aplicacao);
}

// ---- bank and contract columns ----------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::BancoEscolhido(TQuery* Query, const Variant& Codigo) {
  if (!EmEdicao(Query)) Query->Edit();
  Query->FieldByName("CODIGO_BANCO")->SetValue(Codigo);
  Query->FieldByName("NOME_BANCO")
      ->SetValue(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                            Query->FieldByName("CODIGO_BANCO")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick(TObject*, int) {
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7309*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco ", 1, 1, 3,
      pgWordSearch, "");
  if (!v.IsNull()) BancoEscolhido(Q_Adiantamento, v);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAplicacaoCODIGO_BANCOPropertiesButtonClick(TObject*, int) {
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7309*/ codigo_banco \"Código\", nome \"Nome\" FROM korva_fin.banco ", 1, 1, 3,
      pgWordSearch, "");
  if (!v.IsNull()) BancoEscolhido(Q_Aplicacao, v);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAdiantamentoCODIGO_BANCOPropertiesValidate(
    TObject*, Variant& DisplayValue, std::string&, bool&) {
  if (EmEdicao(Q_Adiantamento)) BancoEscolhido(Q_Adiantamento, DisplayValue);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAplicacaoCODIGO_BANCOPropertiesValidate(TObject*,
                                                                                       Variant& DisplayValue,
                                                                                       std::string&, bool&) {
  if (EmEdicao(Q_Aplicacao)) BancoEscolhido(Q_Aplicacao, DisplayValue);
}

void TF_OrdemVendaExportacaoDetalheInvoice::ContratoClick(TQuery* Query, bool Aplicacao) {
  TField* banco = Query->FieldByName("CODIGO_BANCO");
  if (banco->IsNull()) {
    Application->MessageBox("Informe o Banco do Contrato de Câmbio!", "Atenção", MB_OK | MB_ICONWARNING);
    Abort();
  }
  const Variant v = F_PesquisaGlobal5->Open(
      std::string("SELECT /*PRG# 7309*/ C.NUMERO_CONTRATO \"Número\",\n"
                  "       DECODE(C.OPERACAO, 'P', 'Pronto', 'C', 'ACC', 'E', 'ACE') \"Operação\"\n"
                  "  FROM KORVA_FIN.CONTRATO_CAMBIO C\n"
                  " WHERE C.CODIGO_BANCO = " +
                  Inteiro(banco->Value()) + "\n   AND C.CODIGO_EMPRESA IN (" +
                  StringReplace(kGrupoEmpresa, ":EMPRESA", Inteiro(EmpresaDaOrdem()), rfReplaceAll) + ")"),
      1, 1, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  if (!EmEdicao(Query)) Query->Edit();
  Query->FieldByName("NUMERO_CONTRATO")->SetValue(v);
  if (!Aplicacao) return;
  auto contrato = ContratoDoGrupo(EmpresaDaOrdem(), banco->Value(), v);
  Query->FieldByName("VALOR_TAXA")->SetValue(contrato->FieldByName("VALOR_CAMBIO")->Value());
  Reais(Query);
  Query->FieldByName("NOME_BANCO")->SetValue(contrato->FieldByName("NOME")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick(TObject*,
                                                                                                int) {
  ContratoClick(Q_Adiantamento, false);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick(TObject*, int) {
  ContratoClick(Q_Aplicacao, true);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAplicacaoNUMERO_CONTRATOPropertiesValidate(
    TObject*, Variant& DisplayValue, std::string&, bool&) {
  if (!EmEdicao(Q_Aplicacao)) return;
  // The company's contracts and those of its head office's branches, whatever the bank.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG# 7309*/ C.VALOR_CAMBIO, B.NOME\n"
      "  FROM KORVA_FIN.CONTRATO_CAMBIO C, KORVA_FIN.BANCO B\n"
      " WHERE B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"
      "   AND C.NUMERO_CONTRATO = :NUMERO_CONTRATO\n"
      "   AND (C.CODIGO_EMPRESA = :EMPRESA\n"
      "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F\n"
      "                                 WHERE F.CODIGO_EMPRESA IN (SELECT H.CODIGO_EMPRESA FROM "
      "KORVA_FIS.FILIAL H\n"
      "                                                             WHERE H.CODIGO_EMPRESA_FILIAL = "
      ":EMPRESA)))");
  q->ParamByName("NUMERO_CONTRATO")->SetDataType(ftString);
  q->ParamByName("NUMERO_CONTRATO")->SetValue(DisplayValue);
  q->ParamByName("EMPRESA")->SetDataType(ftFloat);
  q->ParamByName("EMPRESA")->SetValue(EmpresaDaOrdem());
  q->Open();
  Q_Aplicacao->FieldByName("NUMERO_CONTRATO")->SetValue(DisplayValue);
  Q_Aplicacao->FieldByName("VALOR_TAXA")
      ->SetAsFloat(q->IsEmpty() ? 0 : q->FieldByName("VALOR_CAMBIO")->AsFloat());
  Reais(Q_Aplicacao);
  Q_Aplicacao->FieldByName("NOME_BANCO")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->FieldByName("NOME")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAplicacaoVALORPropertiesValidate(TObject*,
                                                                                Variant& DisplayValue,
                                                                                std::string&, bool&) {
  if (!EmEdicao(Q_Aplicacao)) return;
  Q_Aplicacao->FieldByName("VALOR")->SetValue(DisplayValue);
  Reais(Q_Aplicacao);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAdiantamentoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key != VK_F3) return;
  TcxCustomGridColumn* coluna = DTVAdiantamento->Controller().FocusedColumn();
  if (coluna == DTVAdiantamentoNUMERO_CONTRATO)
    DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick(coluna, 0);
  if (coluna == DTVAdiantamentoCODIGO_BANCO) DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick(coluna, 0);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DTVAplicacaoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key != VK_F3) return;
  TcxCustomGridColumn* coluna = DTVAplicacao->Controller().FocusedColumn();
  if (coluna == DTVAplicacaoNUMERO_CONTRATO) DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick(coluna, 0);
  if (coluna == DTVAplicacaoCODIGO_BANCO) DTVAplicacaoCODIGO_BANCOPropertiesButtonClick(coluna, 0);
}

// ---- panel buttons and the movement window ----------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::IncluiMovimento(bool Adiantamento, TQuery* Query) {
  if (!(Q_Total->FieldByName("VALOR_SALDO")->AsFloat() > 0)) {
    MessageDlg("Operação não permitida! A Invoice não possui Saldo.", mtError, {mbOK}, 0);
    return;
  }
  AbreMovimentoContratoCambio(0, Adiantamento, Query);
}

void TF_OrdemVendaExportacaoDetalheInvoice::AlteraMovimento(bool Adiantamento, TQuery* Query) {
  if (Query->Active() && !Query->IsEmpty()) AbreMovimentoContratoCambio(1, Adiantamento, Query);
}

void TF_OrdemVendaExportacaoDetalheInvoice::ExcluiMovimento(bool Adiantamento, TQuery* Query) {
  if (!Query->Active() || Query->IsEmpty()) return;
  if (!Query->FieldByName("DATA_LIQUIDACAO")->IsNull()) {
    MessageDlg("Operação não permitida! O Movimento de Contratos de Câmbio já foi liquidado.", mtError,
               {mbOK}, 0);
    Abort();
  }
  AbreMovimentoContratoCambio(2, Adiantamento, Query);
}

void TF_OrdemVendaExportacaoDetalheInvoice::btnIncluirAdiantamentoContratoClick(TObject*) {
  IncluiMovimento(true, Q_Adiantamento);
}
void TF_OrdemVendaExportacaoDetalheInvoice::btnAlteraAdiantamentoContratoClick(TObject*) {
  AlteraMovimento(true, Q_Adiantamento);
}
void TF_OrdemVendaExportacaoDetalheInvoice::btnExcluirAdiantamentoContratoClick(TObject*) {
  ExcluiMovimento(true, Q_Adiantamento);
}
void TF_OrdemVendaExportacaoDetalheInvoice::btnIncluirAplicacoesContratoClick(TObject*) {
  IncluiMovimento(false, Q_Aplicacao);
}
void TF_OrdemVendaExportacaoDetalheInvoice::btnAlterarAplicacoesContratoClick(TObject*) {
  AlteraMovimento(false, Q_Aplicacao);
}
void TF_OrdemVendaExportacaoDetalheInvoice::btnExcluirAplicacoesContratoClick(TObject*) {
  ExcluiMovimento(false, Q_Aplicacao);
}

void TF_OrdemVendaExportacaoDetalheInvoice::AbreMovimentoContratoCambio(int Acao, bool Adiantamento,
                                                                        TQuery* Query) {
  if (EmEdicao(MainTable)) {
    Grava();
    Altera();
  }
  auto reabre = [this, Query] {
    Query->Close();
    Query->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
    Query->Open();
  };
  F_MovimentoContratoCambio = CreateForm<TF_MovimentoContratoCambio>(this);
  TF_MovimentoContratoCambio* janela = F_MovimentoContratoCambio;
  try {
    janela->CadastroInvoice = true;
    janela->vId_Invoice = Campo("ID_INVOICE")->AsFloat();
    janela->vAdiantamentoInvoice = Adiantamento ? 1 : 0;
    janela->vPermitirLiquidar = Parametro("PERMITE_LIQ_CONTRATO_INVOICE").AsInteger() == 1;
    TQuery* lista = janela->MainTable;
    lista->Close();
    lista->SQL()->Add("WHERE ID_INVOICE = " + Inteiro(Campo("ID_INVOICE")->Value()));
    janela->Q_Empresa->Close();
    janela->Q_Empresa->Open();
    janela->DBLookupComboBox1->SetKeyValue(EmpresaDaOrdem());
    if (Query->IsEmpty()) {
      const TDateTime agora = DataHoraServidor();
      janela->cxDateEdit1->SetDate(agora - 30);
      janela->cxDateEdit2->SetDate(agora);
      lista->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaDaOrdem());
    } else {
      janela->cxDateEdit1->SetDate(std::trunc(Query->FieldByName("MENOR_DATA_MOVIMENTO")->AsDateTime()));
      janela->cxDateEdit2->SetDate(std::trunc(Query->FieldByName("MAIOR_DATA_MOVIMENTO")->AsDateTime()));
      lista->SQL()->Add("AND ID_MOVIMENTO_CONTRATO_CAMBIO = " +
                        Inteiro(Query->FieldByName("ID_MOVIMENTO_CONTRATO_CAMBIO")->Value()));
      lista->ParamByName("CODIGO_EMPRESA")->SetAsFloat(0);
    }
    lista->ParamByName("DATA_INICIAL")->SetAsDateTime(janela->cxDateEdit1->Date());
    lista->ParamByName("DATA_FINAL")->SetAsDateTime(janela->cxDateEdit2->Date());
    lista->Open();
    janela->InverterCamposInvoiceContratoCambio();
    switch (Acao) {
      case 0:
        janela->B_NovoClick(this);
        break;
      case 1:
        janela->B_AlteraClick(this);
        break;
      default:
        janela->B_ExcluiClick(this);
        break;
    }
  } catch (...) {
    janela->Free();
    reabre();
    throw;
  }
  janela->Free();
  reabre();
}
