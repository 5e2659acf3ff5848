/*
 * Builds and runs the part of a purchase order where a payment condition is picked and turned into
 * dated instalments. The tables describe queries, controls and events, and Monta hands them to the
 * layout builder, so it has to run before anything else here. Picking a condition or pressing the
 * generate button ends in GeraParcelas, which saves the order if it is being edited, runs a
 * database block that replaces the instalments, and reads them again. The order row belongs to the
 * window and is reached through `janela`. condicaoPagamentoCompraOld holds the condition that a
 * new choice is compared with, 0 meaning none.
 */
#include "export_finance/compra_direta/OrdemCompraDiretaCondicoes.h"

#include "framework/C_Global_FormXE.h"
#include "framework/U_KORVAXE.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

using compra_direta::Recusa;

namespace {

using P = OrdemCompraDiretaCondicoes;
using namespace leiaute;

// The generating block deletes the order's instalments and inserts one per item of the condition
// whose payment form exists. Each due date comes to the delivery forecast plus the form's days,
// then goes through VENCIMENTO_PRORROGADO: a forecast 10 days ahead and a 30-day form give today +
// 40. Values are rounded to the cent and the last row takes what is left, so the sum equals
// VALOR_TOTAL: 100.01 in two halves gives 50.01 and then 50.00. MEDIA in the instalment query is
// the plain average of days, so 30 and 60 give 45.
const Consulta<P> kConsultas[] = {
    {em<&P::Q_TipoAcrescimoDesconto>, "Q_TipoAcrescimoDesconto",
     R"SQL(SELECT 'P' TIPO, '%' DESCRICAO FROM DUAL
UNION ALL
SELECT 'V' TIPO, '$' DESCRICAO FROM DUAL)SQL",
     "", kDireta, em<&P::DS_TipoAcrescimoDesconto>, "DS_TipoAcrescimoDesconto"},
    {em<&P::Q_ListaCondicaoPagamento>, "Q_ListaCondicaoPagamento",
     R"SQL(SELECT DISTINCT P.ID_CONDICAO_PAGAMENTO_COMPRA,
       P.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
       P.DESCONTO,
       P.CODIGO_FORNECEDOR
  FROM KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA P,
       KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM I,
       KORVA_MAT.FORMA_PAGAMENTO F
 WHERE I.ID_CONDICAO_PAGAMENTO_COMPRA = P.ID_CONDICAO_PAGAMENTO_COMPRA
   AND F.CODIGO_FORMA_PAGAMENTO = I.CODIGO_FORMA_PAGAMENTO
   AND ((P.CODIGO_FORNECEDOR IS NULL) OR (P.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR))
 ORDER BY DESCRICAO_CONDICAO_PAGAMENTO)SQL",
     "", kDireta, em<&P::DS_ListaCondicaoPagamento>, "DS_ListaCondicaoPagamento"},
    // An instalment whose payment form is gone still shows and counts (0 days).
    {em<&P::Q_CondicaoPagamento>, "Q_CondicaoPagamento", R"SQL(SELECT P.*,
       NVL(F.DIAS, 0) DIAS,
       (SUM(NVL(F.DIAS, 0)) OVER() / COUNT(1) OVER()) MEDIA,
       SUM(P.VALOR_PARCELA) OVER() TOTAL_PARCELAS
  FROM KORVA_MAT.PAGAMENTO_ORDEM P,
       KORVA_MAT.FORMA_PAGAMENTO F
 WHERE F.CODIGO_FORMA_PAGAMENTO(+) = P.CODIGO_FORMA_PAGAMENTO
   AND P.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA
   AND P.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA
 ORDER BY P.DATA_VENCIMENTO)SQL",
     "", kCache, em<&P::DS_CondicaoPagamento>, "DS_CondicaoPagamento"},
    // The assignments' colons are doubled so that the query does not take them for parameters.
    {em<&P::Q_GeraParcelasPagamento>, "Q_GeraParcelasPagamento", R"SQL(DECLARE
  CURSOR C_PAGAMENTO(P_ID_CONDICAO_PAGAMENTO_COMPRA KORVA_MAT.COTACAO_COMPRA_FORNECEDOR.ID_CONDICAO_PAGAMENTO_COMPRA%TYPE) IS
    SELECT CP.*,
           NVL(FP.DIAS, 0) DIAS,
           ROWNUM LINHA,
           COUNT(1) OVER() TOTAL_LINHA
      FROM KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM CP,
           KORVA_MAT.FORMA_PAGAMENTO FP
     WHERE FP.CODIGO_FORMA_PAGAMENTO = CP.CODIGO_FORMA_PAGAMENTO
       AND CP.ID_CONDICAO_PAGAMENTO_COMPRA = P_ID_CONDICAO_PAGAMENTO_COMPRA;
  V_VALOR_RATEIO    NUMBER;
  V_VALOR_PARCELA   NUMBER;
  V_DATA_VENCIMENTO DATE;
BEGIN
  V_VALOR_RATEIO ::= 0;
  V_VALOR_PARCELA ::= 0;
  DELETE FROM KORVA_MAT.PAGAMENTO_ORDEM
   WHERE ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA
     AND NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA;
  FOR R_PAGAMENTO IN C_PAGAMENTO(:ID_CONDICAO_PAGAMENTO_COMPRA) LOOP
    V_DATA_VENCIMENTO ::= KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:CODIGO_EMPRESA,
      TRUNC(SYSDATE) + R_PAGAMENTO.DIAS + (NVL(:PREVISAO_ENTREGA, TRUNC(SYSDATE)) - TRUNC(SYSDATE)));
    IF R_PAGAMENTO.LINHA = R_PAGAMENTO.TOTAL_LINHA THEN
      V_VALOR_PARCELA ::= :VALOR_TOTAL - V_VALOR_RATEIO;
    ELSE
      V_VALOR_PARCELA ::= ROUND(:VALOR_TOTAL * R_PAGAMENTO.PERCENTUAL_PAGAMENTO / 100, 2);
    END IF;
    V_VALOR_RATEIO ::= V_VALOR_RATEIO + V_VALOR_PARCELA;
    INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM
      (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, DATA, PERCENTUAL_PAGAMENTO,
       ID_PAGAMENTO_ORDEM, DATA_VENCIMENTO, VALOR_PARCELA)
    VALUES
      (:ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA, R_PAGAMENTO.CODIGO_FORMA_PAGAMENTO, R_PAGAMENTO.DATA,
       R_PAGAMENTO.PERCENTUAL_PAGAMENTO, KORVA_MAT.SQ_PAGAMENTO_ORDEM.NEXTVAL, V_DATA_VENCIMENTO,
       V_VALOR_PARCELA);
  END LOOP;
END;)SQL",
     ""},
};

// Shown values: read-only, out of the tab order, in the button face.
constexpr unsigned kMostra = kSoLeitura | kSemTab | kFundoBotao;

// The fifth text is the order's field the control is bound to. DESCONTO2 is for display here:
// GeraParcelas copies it from the chosen condition, so the user has no way to type it in this box.
const Controle<P> kControles[] = {
    {em<&P::lblPrazoPagamento>, "lblPrazoPagamento", "tabCondicoesComerciais", "Prazo Pagamento"},
    {em<&P::cmbPrazoPagamento>, "cmbPrazoPagamento", "tabCondicoesComerciais", "",
     "ID_CONDICAO_PAGAMENTO_COMPRA"},
    {em<&P::lblDesconto>, "lblDesconto", "tabCondicoesComerciais", "Desconto"},
    {em<&P::edtDesconto>, "edtDesconto", "tabCondicoesComerciais", "", "DESCONTO"},
    {em<&P::cmbTipoDesconto>, "cmbTipoDesconto", "tabCondicoesComerciais", "", "TIPO_DESCONTO"},
    {em<&P::lblAcrescimo>, "lblAcrescimo", "tabCondicoesComerciais", "Acréscimo"},
    {em<&P::edtAcrescimo>, "edtAcrescimo", "tabCondicoesComerciais", "", "ACRESCIMOS"},
    {em<&P::cmbTipoAcrescimo>, "cmbTipoAcrescimo", "tabCondicoesComerciais", "", "TIPO_ACRESCIMO"},
    {em<&P::lblDescontoPrazo>, "lblDescontoPrazo", "tabCondicoesComerciais", "Desconto Prazo Pagamento"},
    {em<&P::edtDescontoPrazo>, "edtDescontoPrazo", "tabCondicoesComerciais", "", "DESCONTO2", "", kMostra},
    {em<&P::lblPercentualPrazo>, "lblPercentualPrazo", "tabCondicoesComerciais", "%"},
    {em<&P::lblPrevisaoEntrega>, "lblPrevisaoEntrega", "tabCondicoesComerciais", "Previsão de Entrega"},
    {em<&P::edtPrevisaoEntrega>, "edtPrevisaoEntrega", "tabCondicoesComerciais", "", "PREVISAO_ENTREGA"},
    {em<&P::gbParcelas>, "gbParcelas", "tabCondicoesComerciais", "Parcelas"},
    {em<&P::cxGridParcelas>, "cxGridParcelas", "gbParcelas", "", "", "", kCliente},
    {em<&P::btnAlteraParcela>, "btnAlteraParcela", "gbParcelas", "", "", "Altera Parcela"},
    {em<&P::btnGeraParcelas>, "btnGeraParcelas", "gbParcelas", "", "", "Regerar Parcelas"},
    {em<&P::PopupMenu3>, "PopupMenu3"},
};

// Only what the buttons beside the instalments allow: a closed order's stay as they are.
const Item<P> kItens[] = {
    {em<&P::Adiciona3>, "Adiciona3", "PopupMenu3", "&Adiciona", "Ins"},
    {em<&P::Modifica3>, "Modifica3", "PopupMenu3", "&Modifica", "Enter"},
};

// Rows are neither added nor deleted in the grid, because the instalments come from the generating
// block. Editing is not barred here since Habilita, btnAlteraParcelaClick and the AfterPost
// handler switch it at run time.
const Visao<P> kVisoes[] = {
    {em<&P::cxGridParcelasDBTV>, "cxGridParcelasDBTV", "cxGridParcelas", "DS_CondicaoPagamento",
     kSemIncluir | kSemExcluir | kRodape | kSemAgrupar},
};

// The due date and the value are the two things a user may correct by hand. The footer adds up the
// values on screen, while TotalParcelas reads the sum the database worked out.
const Coluna<P> kColunas[] = {
    {.visao = "cxGridParcelasDBTV",
     .campo = "DATA_VENCIMENTO",
     .titulo = "Data Pagamento",
     .editor = kDataCx},
    {.visao = "cxGridParcelasDBTV",
     .campo = "VALOR_PARCELA",
     .titulo = "Valor Parcela",
     .marcas = kSoma,
     .editor = kMoeda,
     .rodape = "###,###,##0.00"},
};

// The condition combo needs both of its events: entering it stores the value to compare with, and
// closing its list does the comparison. The forecast editor has no handler in this table, so a new
// forecast reaches the due dates at the next generation.
const Evento<P> kEventos[] = {
    {"Q_CondicaoPagamento", ao<&TDataSet::AfterOpen, &P::Q_CondicaoPagamentoAfterOpen>},
    {"Q_CondicaoPagamento", ao<&TDataSet::AfterPost, &P::Q_CondicaoPagamentoAfterPost>},
    {"cmbPrazoPagamento", Entrada<&P::cmbPrazoPagamentoEnter>},
    {"cmbPrazoPagamento", ao<&TcxLookupComboBoxProperties::OnCloseUp, &P::cmbPrazoPagamentoCloseUp>},
    {"edtDesconto", Saida<&P::ValorExit>},
    {"cmbTipoDesconto", Saida<&P::ValorExit>},
    {"edtAcrescimo", Saida<&P::ValorExit>},
    {"cmbTipoAcrescimo", Saida<&P::ValorExit>},
    {"btnAlteraParcela", Clique<&P::btnAlteraParcelaClick>},
    {"btnGeraParcelas", Clique<&P::btnGeraParcelasClick>},
    {"Adiciona3", CliqueMenu<&P::Adiciona3Click>},
    {"Modifica3", CliqueMenu<&P::Modifica3Click>},
};

}  // namespace

void OrdemCompraDiretaCondicoes::Monta() {
  // The order query may not exist yet, in which case the tab's queries are built without a
  // connection.
  TFDQuery* ordem = janela.Ordem();
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .itens = kItens,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte = janela.FonteOrdem(),
                  .conexao = ordem != nullptr ? ordem->Connection() : nullptr});
  // The instalment query joins two tables and adds computed columns, so the table that receives
  // the updates has to be named.
  Q_CondicaoPagamento->UpdateOptions.UpdateTableName = "KORVA_MAT.PAGAMENTO_ORDEM";
  // Without a time of day, the forecast minus today is a whole number of days in the generating
  // block.
  edtPrevisaoEntrega->Properties.SaveTime = false;
  // The order stores the condition's id while the user sees its description. The id must stay the
  // key field, as the change check and the generation both read it from the order.
  cmbPrazoPagamento->Properties.KeyFieldNames = "ID_CONDICAO_PAGAMENTO_COMPRA";
  cmbPrazoPagamento->Properties.ListFieldNames = "DESCRICAO_CONDICAO_PAGAMENTO";
  cmbPrazoPagamento->Properties.ListSource = DS_ListaCondicaoPagamento;
  // Both combos share one fixed list of two rows: P is stored for "%" and V for "$".
  for (TDBLookupComboBox* c : {cmbTipoDesconto, cmbTipoAcrescimo}) {
    c->ListSource = DS_TipoAcrescimoDesconto;
    c->KeyField = "TIPO";
    c->ListField = "DESCRICAO";
  }
  cxGridParcelas->PopupMenu = PopupMenu3;
}

// Switches every control the user can change on this tab, and needs Monta to have created them.
// The shown discount edtDescontoPrazo is left out because it is read-only in either state.
void OrdemCompraDiretaCondicoes::Habilita(bool pode) {
  const TColor cor = pode ? clWindow : clBtnFace;
  for (TDBEdit* e : {edtAcrescimo, edtDesconto}) {
    e->SetReadOnly(!pode);
    e->Color = cor;
  }
  edtPrevisaoEntrega->Properties.ReadOnly = !pode;
  edtPrevisaoEntrega->Style.Color = cor;
  cmbPrazoPagamento->Properties.ReadOnly = !pode;
  cmbPrazoPagamento->Style.Color = cor;
  for (TDBLookupComboBox* c : {cmbTipoAcrescimo, cmbTipoDesconto}) {
    c->ReadOnly = !pode;
    c->Color = cor;
  }
  // The grid's menu items look at these buttons before acting, so disabling the buttons stops the
  // menu as well.
  for (TSpeedButton* b : {btnGeraParcelas, btnAlteraParcela}) b->SetEnabled(pode);
  // This opens the grid for direct editing until the first row is posted; after that
  // btnAlteraParcelaClick has to open it again.
  cxGridParcelasDBTV->OptionsData.Editing = pode;
}

// TOTAL_PARCELAS is a window sum repeated on each row, so it does not matter which row is current.
// It is the sum as the database gave it when the query was read. The -2 rounds to hundredths:
// 1234.5678 becomes 1234.57.
double OrdemCompraDiretaCondicoes::TotalParcelas() const {
  return Q_CondicaoPagamento->IsEmpty()
             ? 0
             : RoundTo(Q_CondicaoPagamento->FieldByName("TOTAL_PARCELAS")->AsFloat(), -2);
}

// An order without a condition reads as 0 here, the value cmbPrazoPagamentoCloseUp later turns
// back into an empty field.
void OrdemCompraDiretaCondicoes::LembraCondicao() {
  condicaoPagamentoCompraOld = janela.Ordem()->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat();
}

void OrdemCompraDiretaCondicoes::AbreTipos() {
  // Opening a query that is already open does nothing, so it is closed first to be read again.
  Q_TipoAcrescimoDesconto->Close();
  Q_TipoAcrescimoDesconto->Open();
}

// Shared by the discount and addition values and their kinds, as "%" or "$" changes the result as
// much as the number does. It runs on each exit, even when nothing was changed.
void OrdemCompraDiretaCondicoes::ValorExit(TObject*) {
  janela.CalculaTotais();
}

// Habilita does not touch the menu items, so the button's state decides here whether the order may
// still be changed.
void OrdemCompraDiretaCondicoes::Adiciona3Click(TObject* Sender) {
  if (btnGeraParcelas->Enabled()) btnGeraParcelasClick(Sender);
}

// Asks the button's state for the same reason as Adiciona3Click; the checks on the instalment
// itself are in the button's handler.
void OrdemCompraDiretaCondicoes::Modifica3Click(TObject* Sender) {
  if (btnAlteraParcela->Enabled()) btnAlteraParcelaClick(Sender);
}

// The supplier has to be set before opening, since the list holds that supplier's conditions plus
// those tied to no supplier. Call it again when the order row or its supplier changes.
void OrdemCompraDiretaCondicoes::AbreCondicoesPagamento() {
  Q_ListaCondicaoPagamento->Close();
  Q_ListaCondicaoPagamento->ParamByName("CODIGO_FORNECEDOR")
      ->SetAsFloat(janela.Ordem()->FieldByName("CODIGO_FORNECEDOR")->AsFloat());
  Q_ListaCondicaoPagamento->Open();
  // The order's own condition is the chosen one until the user picks another.
  const Variant condicao = janela.Ordem()->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->Value();
  // The list's current row matters beyond the display: GeraParcelas takes DESCONTO from it.
  // Without this positioning, regenerating would copy the discount of whichever condition comes
  // first by description.
  if (!condicao.IsNullOrEmpty()) Q_ListaCondicaoPagamento->Locate("ID_CONDICAO_PAGAMENTO_COMPRA", condicao);
  AbreParcelas();
}

// Year and number together identify the order, so both are set before each read. Opening also runs
// Q_CondicaoPagamentoAfterOpen, which prepares the fields.
void OrdemCompraDiretaCondicoes::AbreParcelas() {
  Q_CondicaoPagamento->Close();
  Q_CondicaoPagamento->ParamByName("ANO_ORDEM_COMPRA")
      ->SetAsFloat(janela.Ordem()->FieldByName("ANO_ORDEM_COMPRA")->AsFloat());
  Q_CondicaoPagamento->ParamByName("NUMERO_ORDEM_COMPRA")
      ->SetAsFloat(janela.Ordem()->FieldByName("NUMERO_ORDEM_COMPRA")->AsFloat());
  Q_CondicaoPagamento->Open();
}

// The fields are created anew when the query opens, so their settings are repeated each time.
// ID_PAGAMENTO_ORDEM is the key by which a changed row is found in the table.
void OrdemCompraDiretaCondicoes::Q_CondicaoPagamentoAfterOpen(TDataSet* DataSet) {
  TCF_Global_FormXE::SetFlagKey(DataSet, {"ID_PAGAMENTO_ORDEM"});
  // These three come from the join or from sums and are not columns of PAGAMENTO_ORDEM. They get
  // no update flags and are not required, so they neither enter the update nor hold up a post.
  TCF_Global_FormXE::SetFlagField(DataSet, {"DIAS", "MEDIA", "TOTAL_PARCELAS"}, 0);
  for (const char* nome : {"DIAS", "MEDIA", "TOTAL_PARCELAS"}) DataSet->FieldByName(nome)->SetRequired(false);
  DataSet->FieldByName("TOTAL_PARCELAS")->SetDisplayFormat("###,###,##0.00");
  DataSet->FieldByName("VALOR_PARCELA")->SetDisplayFormat("###,###,##0.00");
}

// Sends each instalment to the database as soon as it is posted. If the database refuses it,
// AplicaSemFalhas raises, the two steps below are skipped, and the row stays pending with the grid
// still open for correction.
void OrdemCompraDiretaCondicoes::Q_CondicaoPagamentoAfterPost(TDataSet*) {
  compra_direta::AplicaSemFalhas(Q_CondicaoPagamento);
  // Clears the record of changes already applied, so that the next post does not send them again.
  Q_CondicaoPagamento->CommitUpdates();
  // Closes the grid after one correction; the next one starts from btnAlteraParcelaClick.
  cxGridParcelasDBTV->OptionsData.Editing = false;
}

// Replaces the order's instalments using the condition, total and forecast in the order row. It
// asks nothing, so the callers confirm first where rows would be lost, and it may leave through
// the silent abort or a database error.
void OrdemCompraDiretaCondicoes::GeraParcelas() {
  auto campo = [this](const char* nome) { return janela.Ordem()->FieldByName(nome); };
  // The discount is written and the order saved before the block runs, so the parameters below are
  // read from the saved row. Edit then returns the order to the state the user was in. An order
  // not being edited keeps its DESCONTO2.
  if (janela.EmEdicaoOrdem()) {
    campo("DESCONTO2")->SetValue(Q_ListaCondicaoPagamento->FieldByName("DESCONTO")->Value());
    janela.GravaOrdem();
    janela.Ordem()->Edit();
  }
  // An empty date reads as 0. Recusa aborts at this point, before the block's delete, so the
  // existing instalments are kept.
  if (campo("PREVISAO_ENTREGA")->AsFloat() <= 0)
    Recusa(
        "ATENÇÃO! É necessário informar o Prazo de Entrega na aba Entrega antes de Gerar as Parcelas "
        "Pagamento. Por favor verifique.");
  TFDQuery* q = Q_GeraParcelasPagamento;
  try {
    // Parameters are bound by name, so one assignment serves each place the block uses it;
    // VALOR_TOTAL, for instance, appears twice.
    q->ParamByName("ID_CONDICAO_PAGAMENTO_COMPRA")
        ->SetAsFloat(campo("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat());
    q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    q->ParamByName("PREVISAO_ENTREGA")->SetAsDateTime(campo("PREVISAO_ENTREGA")->AsDateTime());
    q->ParamByName("VALOR_TOTAL")->SetAsFloat(campo("VALOR_TOTAL")->AsFloat());
    q->ParamByName("ANO_ORDEM_COMPRA")->SetAsFloat(campo("ANO_ORDEM_COMPRA")->AsFloat());
    q->ParamByName("NUMERO_ORDEM_COMPRA")->SetAsFloat(campo("NUMERO_ORDEM_COMPRA")->AsFloat());
    q->ExecSQL();
  } catch (...) {
    // The grid is read again after a failure too, so it shows what the database holds, and the
    // error then goes on to the caller.
    AbreParcelas();
    throw;
  }
  AbreParcelas();
}

// Moves the comparison value to what the order holds as the user enters the combo, which may
// differ from what LembraCondicao stored earlier.
void OrdemCompraDiretaCondicoes::cmbPrazoPagamentoEnter(TObject*) {
  condicaoPagamentoCompraOld = janela.Ordem()->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA")->AsFloat();
}

// By now the combo has put the new choice in the order's field. With 5 stored and 8 picked, Yes
// generates and stores 8, while No puts 5 back. Closing the list on the same condition asks
// nothing.
void OrdemCompraDiretaCondicoes::cmbPrazoPagamentoCloseUp(TObject*) {
  TField* condicao = janela.Ordem()->FieldByName("ID_CONDICAO_PAGAMENTO_COMPRA");
  const double nova = condicao->AsFloat();
  if (nova == condicaoPagamentoCompraOld) return;
  // The silent abort (no forecast) ends here without a word; a database error is shown,
  // so that a failed generation never looks done.
  try {
    if (MessageDlg("Esta mudança irá regerar as parcelas! Deseja prosseguir?", mtConfirmation, mbYesNo, 0) ==
        mrYes) {
      GeraParcelas();
      // Reached after a successful generation. If it was refused or failed, the former value
      // stays, so closing the list on the new condition asks again.
      condicaoPagamentoCompraOld = nova;
    } else {
      // A field can be written only while its row is being edited, so the order is put into
      // editing before the old condition is restored.
      if (!janela.EmEdicaoOrdem()) janela.Ordem()->Edit();
      // No condition is stored as an empty field, not as 0, which would point to a condition that
      // does not exist.
      if (condicaoPagamentoCompraOld == 0)
        condicao->Clear();
      else
        condicao->SetAsFloat(condicaoPagamentoCompraOld);
    }
  } catch (EAbort&) {
  }
}

// The instalments must be open to know whether there are any. With none, nothing would be lost and
// generation starts without the question.
void OrdemCompraDiretaCondicoes::btnGeraParcelasClick(TObject*) {
  if (!Q_CondicaoPagamento->Active()) AbreParcelas();
  if (Q_CondicaoPagamento->IsEmpty() ||
      MessageDlg("Deseja regerar as Parcelas?", mtConfirmation, mbYesNo, 0) == mrYes)
    GeraParcelas();
}

void OrdemCompraDiretaCondicoes::btnAlteraParcelaClick(TObject*) {
  TFDQuery* q = Q_CondicaoPagamento;
  // There must be a current instalment to change, and one already being edited is left as it is.
  if (!q->Active() || q->IsEmpty() || q->State() == dsEdit) return;
  // The grid may have been closed by the last post, so it is opened before the row enters editing.
  // Posting the row then runs Q_CondicaoPagamentoAfterPost, which saves it and closes the grid
  // again.
  cxGridParcelasDBTV->OptionsData.Editing = true;
  q->Edit();
}
