/*
 * Lists the exchange-contract movements of a company and period, and checks each one before it is
 * saved or deleted. FormCreate makes the record window, FormShow fills the filters, and
 * B_LocalizaClick is where the parameters are set and MainTable is opened. New, change and delete
 * are handed to F_MovimentoContratoCambioDetalhe together with MainTable, so the dataset events
 * here also govern what is done there. When the window is owned by the contract window, or
 * CadastroInvoice is set, new rows receive that contract or invoice as their link.
 */
#include "export_finance/contrato_cambio/U_MovimentoContratoCambio.h"

#include <memory>
#include <utility>

#include "export_finance/contrato_cambio/U_MovimentoContratoCambioDetalhe.h"
#include "framework/C_DetailGrid5.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

TF_MovimentoContratoCambio* F_MovimentoContratoCambio = nullptr;

namespace {

using W = TF_MovimentoContratoCambio;
using namespace leiaute;

// clang-format off
// The companies the user may work for, in the company box.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Empresa>, "Q_Empresa",
     "select codigo_empresa, uf,\n"
     "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
     "  from korva_fis.empresa\n"
     " where korva.permissao_empresa(empresa.codigo_empresa) = 1\n"
     " order by 3",
     "Data_Base", kDireta, em<&W::DS_Empresa>, "DS_Empresa"},
};
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {em<&W::Label1>, "Label1", "Panel1", "Empresa"},
    {em<&W::DBLookupComboBox1>, "DBLookupComboBox1", "Panel1", "", "", "", kTab},
    {em<&W::Label2>, "Label2", "Panel1", "Movimento"},
    {em<&W::cxDateEdit1>, "cxDateEdit1", "Panel1", "", "", "", kTab},
    {em<&W::cxDateEdit2>, "cxDateEdit2", "Panel1", "", "", "", kTab},
    {em<&W::cxGrid1>, "cxGrid1", "", "", "", "", kCliente},
};
// The grid is for reading only; rows are changed through the record window, which a double click
// opens as well.
const Visao<W> kVisoes[] = {
    {em<&W::cxGrid1DBTableView1>, "cxGrid1DBTableView1", "cxGrid1", "DS_MainTable",
     kSemEditar | kSemIncluir | kSemExcluir | kRodape},
};
// NUMERO_CONTRATO is a text composed in the query from operation and number: operation C with
// contract 123 is shown as "ACC - 123". The sum is kept on VALOR alone.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "DATA_MOVIMENTO", "Data Movimento", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "NUMERO_CONTRATO", "Contrato Cambio", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "ORDEM_VENDA", "Ordem de Venda", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "NUMERO_INVOICE", "Invoice", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGrid1DBTableView1", "CIFRA", "Moeda", 0, kSemEdicao},
    {em<&W::cxGrid1DBTableView1VALOR>, "cxGrid1DBTableView1", "VALOR", "Valor", 0, kSemEdicao | kSomaVisao,
     kTexto, "", -1, "", ",0.00"},
};
// The double click on the grid and the change button share one handler. The AfterInsert,
// BeforePost and BeforeDelete entries are what attaches this window's rules to MainTable.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"B_Localiza", Clique<&W::B_LocalizaClick>},
    {"DBLookupComboBox1", ao<&TDBLookupComboBox::OnCloseUp, &W::DBLookupComboBox1CloseUp>},
    {"cxDateEdit2", Saida<&W::cxDateEdit2Exit>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"cxGrid1DBTableView1", ao<&TcxCustomGridView::OnDblClick, &W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"MainTable", ao<&TDataSet::BeforePost, &W::MainTableBeforePost>},
    {"MainTable", ao<&TDataSet::BeforeDelete, &W::MainTableBeforeDelete>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
};
// clang-format on

const char* const kConsulta =
    "SELECT * FROM(\n"
    "SELECT M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.ID_CONTRATO_CAMBIO, M.ID_INVOICE, M.CODIGO_EMPRESA,\n"
    "       M.DATA_CRIACAO, M.USUARIO_CRIACAO, M.VALOR, M.ADIANTAMENTO, M.OBSERVACAO, M.DATA_LIQUIDACAO,\n"
    "       M.SEQUENCIAL_NOTA_SAIDA,\n"
    "       NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO)) DATA_MOVIMENTO,\n"
    "       I.NUMERO_INVOICE,\n"
    "       IND.CIFRA, IND.CODIGO_INDICE,\n"
    "       DECODE(C.OPERACAO,'P', 'Pronto', 'C', 'ACC', 'E', 'ACE')  || ' - ' || C.NUMERO_CONTRATO "
    "NUMERO_CONTRATO,\n"
    "       OV.NUMERO_REFERENCIA_FRIGORIFICO ORDEM_VENDA,\n"
    "       NVL(M.TAXA_CONVERSAO, (SELECT MI.VALOR FROM KORVA_FIN.MOVIMENTO_INDICE MI\n"
    "                               WHERE MI.CODIGO_INDICE = IND.CODIGO_INDICE\n"
    "                                 AND MI.DATA = TRUNC(M.DATA_LIQUIDACAO))) TAXA_CONVERSAO,\n"
    "       NS.NOTA_SAIDA,\n"
    "       DECODE(NS.SEQUENCIAL_NOTA_SAIDA, NULL, NULL,\n"
    "              'NF: '||NS.NOTA_SAIDA||' Serie: '||NS.SERIE||' Valor: '||NS.VALOR_TOTAL) DESC_NOTA_SAIDA\n"
    "  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M,\n"
    "       KORVA_VEN.INVOICE I,\n"
    "       KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.INDICE IND,\n"
    "       KORVA_MAT.NOTA_SAIDA NS,\n"
    "       KORVA_VEN.ORDEM_VENDA OV\n"
    " WHERE I.ID_INVOICE (+) = M.ID_INVOICE\n"
    "   AND C.ID_CONTRATO_CAMBIO (+) = M.ID_CONTRATO_CAMBIO\n"
    "   AND IND.CODIGO_INDICE (+) = C.MOEDA\n"
    "   AND NS.SEQUENCIAL_NOTA_SAIDA (+) = M.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND OV.ID_ORDEM_VENDA (+) = I.ID_ORDEM_VENDA\n"
    "   AND M.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, M.CODIGO_EMPRESA, :CODIGO_EMPRESA)\n"
    "   AND NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO)) BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
    ")";

// Raised inside BeforePost or BeforeDelete, the abort stops the operation itself; after a refused
// post the row stays in edit, so the user can correct it.
[[noreturn]] void Recusa(const std::string& texto, TMsgDlgType tipo = mtError) {
  MessageDlg(texto, tipo, {mbOK}, 0);
  Abort();
}

}  // namespace

// Follows the invoice through its containers and their orders to the outgoing note, so a note of
// another invoice is not found even if its number exists. A null invoice or note number matches
// nothing. The query is returned open and belongs to the caller, who must test it for emptiness.
std::unique_ptr<TQuery> NotaSaidaDaInvoice(const Variant& IdInvoice, const Variant& NotaSaida) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA,\n"
      "       'NF: '||NS.NOTA_SAIDA||' Serie: '||NS.SERIE||' Valor: '||NS.VALOR_TOTAL DESC_NOTA_SAIDA,\n"
      "       NS.VALOR_TOTAL, C.VALOR_TAXA_CAMBIO\n"
      "  FROM KORVA_MAT.NOTA_SAIDA NS, KORVA_VEN.PEDIDO P, KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I\n"
      " WHERE I.ID_INVOICE = C.ID_INVOICE\n"
      "   AND P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
      "   AND C.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
      "   AND I.ID_INVOICE = :ID_INVOICE\n"
      "   AND NS.NOTA_SAIDA = :NOTA_SAIDA");
  // The type is given explicitly so that the parameter has one even when the value bound to it is
  // null.
  q->ParamByName("ID_INVOICE")->SetDataType(ftFloat);
  q->ParamByName("ID_INVOICE")->SetValue(IdInvoice);
  q->ParamByName("NOTA_SAIDA")->SetDataType(ftFloat);
  q->ParamByName("NOTA_SAIDA")->SetValue(NotaSaida);
  q->Open();
  return q;
}

TF_MovimentoContratoCambio::TF_MovimentoContratoCambio(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_MovimentoContratoCambio");
  SetCaption("Movimento de Contratos de Câmbio");
  B_Print->SetVisible(false);

  // The list is a join over several tables, so its edits reach the database through the three
  // statements of UPD_MainTable, which touch the movement table alone. Joined columns such as the
  // invoice number and the currency are for display.
  MainTable->SQL()->SetText(kConsulta);
  MainTable->ParamByName("CODIGO_EMPRESA")->SetDataType(ftFloat);
  MainTable->ParamByName("DATA_INICIAL")->SetDataType(ftDateTime);
  MainTable->ParamByName("DATA_FINAL")->SetDataType(ftDateTime);
  UPD_MainTable->InsertSQL()->SetText(
      "insert /*PROG# 7548*/ into KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO\n"
      "  (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, "
      "VALOR,\n"
      "   ADIANTAMENTO, DATA_LIQUIDACAO, TAXA_CONVERSAO, SEQUENCIAL_NOTA_SAIDA)\n"
      "values\n"
      "  (:ID_MOVIMENTO_CONTRATO_CAMBIO, :ID_CONTRATO_CAMBIO, :ID_INVOICE, :CODIGO_EMPRESA, :DATA_MOVIMENTO, "
      ":VALOR,\n"
      "   :ADIANTAMENTO, :DATA_LIQUIDACAO, :TAXA_CONVERSAO, :SEQUENCIAL_NOTA_SAIDA)");
  // CODIGO_EMPRESA is not in the list, so a movement keeps the company it was inserted with. The
  // OLD_ prefix selects the row by the key it had before the edit. A new editable column has to be
  // added here and to the insert.
  UPD_MainTable->ModifySQL()->SetText(
      "update /*PROG# 7548*/ KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO\n"
      "set\n"
      "  ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO,\n"
      "  ID_INVOICE = :ID_INVOICE,\n"
      "  DATA_MOVIMENTO = :DATA_MOVIMENTO,\n"
      "  VALOR = :VALOR,\n"
      "  ADIANTAMENTO = :ADIANTAMENTO,\n"
      "  DATA_LIQUIDACAO = :DATA_LIQUIDACAO,\n"
      "  TAXA_CONVERSAO = :TAXA_CONVERSAO,\n"
      "  SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\n"
      "where\n"
      "  ID_MOVIMENTO_CONTRATO_CAMBIO = :OLD_ID_MOVIMENTO_CONTRATO_CAMBIO");
  UPD_MainTable->DeleteSQL()->SetText(
      "delete /*PROG# 7548*/ from KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO\n"
      "where\n"
      "  ID_MOVIMENTO_CONTRATO_CAMBIO = :OLD_ID_MOVIMENTO_CONTRATO_CAMBIO");
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  DBLookupComboBox1->ListSource = DS_Empresa;
  DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
  DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
  cxDateEdit1->Properties.SaveTime = false;
  cxDateEdit2->Properties.SaveTime = false;
  cxGrid1Level1 = cxGrid1->Levels(0);
  cxGrid1Level1->SetName("cxGrid1Level1");
}

// Gives the mode fields their neutral values. Code that opens this window for an invoice has to
// set CadastroInvoice and its companions after creation, as this handler would overwrite earlier
// values.
void TF_MovimentoContratoCambio::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  F_MovimentoContratoCambioDetalhe = CreateForm<TF_MovimentoContratoCambioDetalhe>(this);
  CadastroInvoice = false;
  OperacaoContrato = "C";
  vId_Invoice = 0;
  vAdiantamentoInvoice = 0;
  vPermitirLiquidar = false;
}

void TF_MovimentoContratoCambio::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  // The global may meanwhile point to a record window of another instance, so it is freed only if
  // this window owns it. It is set to null before Free, so that code running during the
  // destruction finds no half-destroyed window.
  if (F_MovimentoContratoCambioDetalhe != nullptr && F_MovimentoContratoCambioDetalhe->Owner() == this) {
    TF_MovimentoContratoCambioDetalhe* d = F_MovimentoContratoCambioDetalhe;
    F_MovimentoContratoCambioDetalhe = nullptr;
    d->Free();
  }
  if (F_MovimentoContratoCambio == this) F_MovimentoContratoCambio = nullptr;
}

// The companies are opened before the current one is selected, as the box looks its key up in
// them. The period is the last 30 days by the server's clock: on 31 March it starts on 1 March.
// The closing click runs the first search.
void TF_MovimentoContratoCambio::FormShow(TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  Q_Empresa->Close();
  Q_Empresa->Open();
  DBLookupComboBox1->SetKeyValue(EmpresaAtual());
  const TDateTime hoje = DataHoraServidor();
  cxDateEdit1->SetDate(hoje - 30);
  cxDateEdit2->SetDate(hoje);
  B_Localiza->Click();
}

// Company 0 lists the movements of every company.
void TF_MovimentoContratoCambio::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // Closed first, so that reopening uses the new parameters. A movement without its own date is
  // filtered, and shown, by the day it was created.
  MainTable->Close();
  MainTable->ParamByName("CODIGO_EMPRESA")->SetValue(DBLookupComboBox1->KeyValue());
  MainTable->ParamByName("DATA_INICIAL")->SetValue(cxDateEdit1->Date());
  MainTable->ParamByName("DATA_FINAL")->SetValue(cxDateEdit2->Date());
  MainTable->Open();
}

void TF_MovimentoContratoCambio::DBLookupComboBox1CloseUp(TObject*) {
  B_Localiza->Click();
}

// Leaving the second date starts the search. The first date has no such event, so a change to it
// takes effect at the next search.
void TF_MovimentoContratoCambio::cxDateEdit2Exit(TObject*) {
  B_Localiza->Click();
}

// The record window edits the list's row in place: nothing reloads the list.
void TF_MovimentoContratoCambio::B_NovoClick(TObject*) {
  F_MovimentoContratoCambioDetalhe->NovoRegistro(MainTable);
}

void TF_MovimentoContratoCambio::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_MovimentoContratoCambioDetalhe->AlteraRegistro(MainTable);
}

void TF_MovimentoContratoCambio::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  // The record window deletes from MainTable, where MainTableBeforeDelete still has the last word
  // on settled movements.
  F_MovimentoContratoCambioDetalhe->ExcluiRegistro(MainTable, true, 0);
}

// The key is drawn from the sequence as soon as the row is started, so a cancelled insert leaves a
// gap in the numbers. The company comes from the filter box, the advance flag and value start at
// 0, and the contract or invoice is filled in when the window serves one of them.
void TF_MovimentoContratoCambio::MainTableAfterInsert(TDataSet* DataSet) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  campo("ID_MOVIMENTO_CONTRATO_CAMBIO")
      ->SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_MOVIMENTO_CONTRATO_CAMBIO"));
  campo("CODIGO_EMPRESA")->SetValue(DBLookupComboBox1->KeyValue());
  campo("ADIANTAMENTO")->SetAsInteger(0);
  campo("VALOR")->SetAsFloat(0);
  if (CadastroContrato()) {
    auto* contrato = dynamic_cast<TF_DetailGrid5*>(Owner());
    if (contrato != nullptr && contrato->MainTable != nullptr)
      campo("ID_CONTRATO_CAMBIO")->SetValue(contrato->MainTable->FieldByName("ID_CONTRATO_CAMBIO")->Value());
  }
  // Comes after the defaults because it replaces the advance flag set to 0 above.
  if (CadastroInvoice) {
    campo("ID_INVOICE")->SetAsFloat(vId_Invoice);
    campo("ADIANTAMENTO")->SetAsInteger(vAdiantamentoInvoice);
  }
}

// Checks contract, settlement, balances, value and outgoing note in that order; the first failure
// aborts the post. The balance check depends on the record window and is skipped when there is
// none.
void TF_MovimentoContratoCambio::MainTableBeforePost(TDataSet* DataSet) {
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  {
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(
        "select /*PRG# 7548*/ c.ID_CONTRATO_CAMBIO,\n"
        "       DECODE(C.OPERACAO,'P', 'Pronto', 'C', 'ACC', 'E', 'ACE')  || ' - ' || C.NUMERO_CONTRATO "
        "NUMERO_CONTRATO\n"
        "  from KORVA_FIN.Contrato_Cambio c\n"
        " where c.codigo_empresa = decode(:codigo_empresa, 0, c.codigo_empresa, :codigo_empresa) and "
        "c.ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO");
    q->ParamByName("codigo_empresa")->SetDataType(ftFloat);
    // Company 0 switches the company test off, as the DECODE then compares the column with itself.
    // Under the contract window any existing contract passes; otherwise a movement of company 3
    // needs a contract of company 3.
    q->ParamByName("codigo_empresa")
        ->SetValue(CadastroContrato() ? Variant(0) : campo("CODIGO_EMPRESA")->Value());
    q->ParamByName("ID_CONTRATO_CAMBIO")->SetDataType(ftFloat);
    q->ParamByName("ID_CONTRATO_CAMBIO")->SetValue(campo("ID_CONTRATO_CAMBIO")->Value());
    q->Open();
    // An empty result has two causes, told apart by the key: null or not above 0 means no contract
    // was given, anything else that it is not one of this company's.
    if (q->IsEmpty()) {
      if (campo("ID_CONTRATO_CAMBIO")->IsNull() || !(campo("ID_CONTRATO_CAMBIO")->AsFloat() > 0))
        Recusa("Não Informado um Contrato de Câmbio, por favor verifique!");
      Recusa("Este Contrato de Câmbio não pertence à empresa selecionada! ");
    }
  }
  // A settlement date makes two more things compulsory: it may not lie before the movement date,
  // the same day being allowed, and the note number must be filled in.
  if (!campo("DATA_LIQUIDACAO")->IsNull()) {
    if (!campo("DATA_MOVIMENTO")->IsNull() &&
        campo("DATA_MOVIMENTO")->AsDateTime() > campo("DATA_LIQUIDACAO")->AsDateTime())
      Recusa(
          "Operação não permitida!  A Data Liquidação deverá ser maior ou igual a Data de Movimento. Por "
          "favor "
          "verifique!");
    if (Vazio(campo("NOTA_SAIDA")))
      Recusa(
          "Operação não permitida!  Para a Liquidação precisa ser Informado o Número da Nota Fiscal. Por "
          "favor "
          "verifique!");
  }
  TF_MovimentoContratoCambioDetalhe* detalhe = F_MovimentoContratoCambioDetalhe;
  // Applies to new movements and to those that had no settlement date before this edit; one
  // already settled keeps its value without a new balance test.
  if (detalhe != nullptr && (DataSet->State() == dsInsert || !(detalhe->oldDataLiquidacao > 0))) {
    // Must run before Q_Total is read, or the figures would be those of an earlier row or value.
    detalhe->AtualizaSaldos();
    TField* invoice = detalhe->Q_Total->FieldByName("VALOR_SALDO_FINANCEIRO");
    TField* contrato = detalhe->Q_Total->FieldByName("VALOR_SALDO_CONTRATO");
    if (invoice->IsNull() || !(invoice->AsFloat() > 0)) Recusa("A Invoice não possui saldo a ser vinculado.");
    if (contrato->IsNull() || !(contrato->AsFloat() > 0))
      Recusa("O Contrato Câmbio não possui saldo a ser vinculado.");
    // The value is measured against the contract's balance, inclusively: with 1000 left, 1000
    // passes and 1000.01 is refused. The invoice's balance was only required to be above zero.
    if (campo("VALOR")->AsFloat() > contrato->AsFloat())
      Recusa("O  valor vinculado (" + FloatToStr(campo("VALOR")->AsFloat()) +
             ")ultrapassa o Saldo disponível do Contrato (" + FloatToStr(contrato->AsFloat()) + ").");
  }
  if (campo("VALOR")->IsNull() || !(campo("VALOR")->AsFloat() > 0)) Recusa("Informe o Valor Maior que 0.");
  if (!Vazio(campo("NOTA_SAIDA"))) {
    if (campo("ID_INVOICE")->IsNull())
      Recusa("Invoice Precisa ser Informada. Por favor verifique!", mtWarning);
    auto q = NotaSaidaDaInvoice(campo("ID_INVOICE")->Value(), campo("NOTA_SAIDA")->Value());
    // Clears the number, key and description together, so that no part of the rejected note stays
    // in the row, and then stops the post.
    if (q->IsEmpty()) {
      MessageDlg("Nota Fiscal não localizada. Por favor verifique.", mtWarning, {mbOK}, 0);
      for (const char* c : {"NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "DESC_NOTA_SAIDA"}) campo(c)->Clear();
      Abort();
    }
    // The key found here is what the insert and update store; the note number and its description
    // are not written to the movement table.
    campo("SEQUENCIAL_NOTA_SAIDA")->SetValue(q->FieldByName("SEQUENCIAL_NOTA_SAIDA")->Value());
    campo("DESC_NOTA_SAIDA")->SetValue(q->FieldByName("DESC_NOTA_SAIDA")->Value());
  }
}

// A filled settlement date marks the movement as settled, and the abort then keeps the row from
// being deleted.
void TF_MovimentoContratoCambio::MainTableBeforeDelete(TDataSet* DataSet) {
  if (!DataSet->FieldByName("DATA_LIQUIDACAO")->IsNull())
    Recusa("Operação não permitida! O Movimento de Contratos de Câmbio já foi liquidado.");
}

void TF_MovimentoContratoCambio::MainTableAfterOpen(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  DataSet->FieldByName("TAXA_CONVERSAO")->SetDisplayFormat(",0.0000");
  DataSet->FieldByName("VALOR")->SetDisplayFormat("##,###,##0.00");
}

// Decided by the owner's exact class name, so a class derived from the contract window would not
// count. It controls both the contract link of new rows and the company test before posting.
bool TF_MovimentoContratoCambio::CadastroContrato() const {
  return Owner() != nullptr && Owner()->ClassName() == "TF_ContratoCambioDetalhe";
}

// Exchanges the vertical positions of six pairs of controls, leaving their other coordinates
// alone, and then locks the second edit and its button. A second call would restore the positions
// but not the lock. It uses the record window, so it must be called after FormCreate.
void TF_MovimentoContratoCambio::InverterCamposInvoiceContratoCambio() {
  TF_MovimentoContratoCambioDetalhe* d = F_MovimentoContratoCambioDetalhe;
  const std::pair<TControl*, TControl*> pares[] = {{d->Label3, d->Label4},
                                                   {d->DBEdit1, d->DBEdit2},
                                                   {d->SpeedButton1, d->SpeedButton2},
                                                   {d->DBText3, d->DBText4},
                                                   {d->lblSaldoVincular, d->lblSaldoFinanceiroInvoice},
                                                   {d->edtSaldoVincular, d->edtSaldoFinanceiroInvoice}};
  for (const auto& [a, b] : pares) std::swap(a->Top, b->Top);
  d->DBEdit2->SetReadOnly(true);
  d->DBEdit2->Color = clBtnFace;
  d->SpeedButton2->SetEnabled(false);
}
