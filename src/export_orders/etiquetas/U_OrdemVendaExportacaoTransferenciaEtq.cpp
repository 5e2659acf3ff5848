/*
 * Moves label boxes from the origin export order to another one by rewriting the order id on their
 * lot rows, chosen by count, by net weight, by ticks, or read one at a time in another window. The
 * exit handlers turn the typed texts into captions and into QuantidadeCaixas and PesoCaixas.
 * B_TransferenciaClick has Valida check these and the destination's advance payment, then runs
 * Transfere over Q_EtqOv, the box list borrowed from the open order's production part.
 * vIdOrdemVendaOrigem must be set before the window shows, since the lookups and checks compare
 * against it.
 */
#include "export_orders/etiquetas/U_OrdemVendaExportacaoTransferenciaEtq.h"

#include <memory>

#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include "export_orders/etiquetas/U_OrdemVendaLeituraEtiquetas.h"
#include "framework/U_Dados.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaExportacaoTransferenciaEtq* F_OrdemVendaExportacaoTransferenciaEtq = nullptr;

namespace {

using Janela = TF_OrdemVendaExportacaoTransferenciaEtq;

const char* const kAdvertencia = ".:: Advertência ::.";
// Appended to the two messages about the destination order in Valida; the leading carriage return
// puts it on its own line.
const char* const kOrdemInvalida = "\rInforme uma Ordem de Venda válida!";
// Common beginning of both advance payment refusals in Valida, which is why it ends in the middle
// of a sentence.
const char* const kPrePagamento =
    "Ordem Venda de Destino, esta utilizando o Pré-Pagamento como \"Produção\" e ";

// Run once per box by Move. The block does not commit, so the moves of one run stay in the open
// transaction and can be undone together.
const char* const kExecutaTransferencia =
    "BEGIN\n"
    "  UPDATE /*PRG #8169*/ KORVA_PCP.LOTE_ENTRADA L\n"
    "     SET L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA_DESTINO\n"
    "   WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;\n"
    "END;";

// Only the existence of a row matters: it means the destination order lists the box's company
// among its production lines. EmpresaPermitida asks this for each candidate box.
const char* const kVerificaTransfEmpresa =
    "SELECT /*PRG #8169*/ 1 FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO OVLP\n"
    " WHERE OVLP.ID_ORDEM_VENDA = :id_ordem_venda AND OVLP.CODIGO_EMPRESA = :codigo_empresa";

// Products on the destination's items, searched with Locate while Transfere walks the ticked
// boxes.
const char* const kVerficaProdtoOVDestino =
    "SELECT /*PRG #8169*/ P.CODIGO_PRODUTO FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P\n"
    " WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.ID_ORDEM_VENDA = :id_ordem_venda";

// A returned row lets the transfer go on; an empty result makes Valida refuse it. A row survives
// when PRE_PAGAMENTO is 'F', when VALIDA is 0, or when VALIDA is 1, PRE_PAGAMENTO is 'P' and a
// payment item of TIPO 'A' is linked. A null PRE_PAGAMENTO counts as 'P'. The two halves of the
// union find payment items linked to the order itself and to its invoices.
const char* const kValidaFormaPgtoOvDestino =
    "SELECT /*PRG #8169*/ X.* FROM (\n"
    "  SELECT NVL(OV.PRE_PAGAMENTO, 'P') PRE_PAGAMENTO, OCI.ID_ORDEM_PAGAMENTO, OCI.TIPO,\n"
    "         KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(:ID_ORDEM_VENDA) VALIDA\n"
    "    FROM KORVA_VEN.ORDEM_VENDA OV\n"
    "    LEFT JOIN KORVA_FIN.ORDEM_PAGAMENTO_ITEM OCI ON OCI.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA\n"
    "   WHERE OV.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    "  UNION ALL\n"
    "  SELECT NVL(OV.PRE_PAGAMENTO, 'P') PRE_PAGAMENTO, OCI.ID_ORDEM_PAGAMENTO, OCI.TIPO,\n"
    "         KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(:ID_ORDEM_VENDA) VALIDA\n"
    "    FROM KORVA_VEN.INVOICE I\n"
    "    JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
    "    LEFT JOIN KORVA_FIN.ORDEM_PAGAMENTO_ITEM OCI ON OCI.ID_INVOICE = I.ID_INVOICE\n"
    "   WHERE I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA) X\n"
    " WHERE (X.VALIDA = 1 AND X.PRE_PAGAMENTO = 'P' AND X.ID_ORDEM_PAGAMENTO IS NOT NULL AND X.TIPO = 'A')\n"
    "    OR X.VALIDA = 0 OR X.PRE_PAGAMENTO = 'F'";

// Works out the advance due for one product of the destination order: quantity times unit price
// times the percentage of the payment form, rounded to cents. With 1000 units at 2.50 and 30
// percent, that is 750.00. The quantity is the produced one when SITUACAO is 'f', otherwise the
// one to produce. An order without a payment form gets 0 percent, so nothing is due. The TO_CHAR
// columns are only for messages.
const char* const kValidaValorAdiantamento =
    "SELECT /*PRG #8169*/ Y.*,\n"
    "       ROUND(Y.VALOR_TOTAL * Y.PERCENTUAL_ADIANTAMENTO / 100, 2) TOTAL_ITEM_ADIANTAMENTO,\n"
    "       TO_CHAR(ROUND(Y.VALOR_TOTAL * Y.PERCENTUAL_ADIANTAMENTO / 100, 2), '9G999G990D99') "
    "TOTAL_ITEM_MASC,\n"
    "       SUM(ROUND(Y.VALOR_TOTAL * Y.PERCENTUAL_ADIANTAMENTO / 100, 2)) OVER () TOTAL_ADIANTAMENTO,\n"
    "       TO_CHAR(SUM(ROUND(Y.VALOR_TOTAL * Y.PERCENTUAL_ADIANTAMENTO / 100, 2)) OVER (), '9G999G990D99')\n"
    "         TOTAL_MASCARA\n"
    "  FROM (SELECT X.*, X.QTD * X.VALOR_UNITARIO VALOR_TOTAL\n"
    "          FROM (SELECT P.CODIGO_PRODUTO,\n"
    "                       CASE WHEN T.SITUACAO = 'f' THEN T.QUANTIDADE_PRODUZIDA\n"
    "                            ELSE T.QUANTIDADE_PRODUZIR END QTD,\n"
    "                       I.VALOR_UNITARIO, NVL(F.PERCENTUAL_ADIANTAMENTO, 0) PERCENTUAL_ADIANTAMENTO\n"
    "                  FROM KORVA_VEN.PRODUTO P\n"
    "                  JOIN KORVA_VEN.ORDEM_VENDA_ITEM I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
    "                  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
    "                  LEFT JOIN KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO F\n"
    "                    ON F.ID_FORMA_PAGAMENTO_EXPORTACAO = OV.ID_FORMA_PAGAMENTO_EXPORTACAO\n"
    "                  JOIN KORVA_PCP.ITEM_TABELA_PCP T\n"
    "                    ON T.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA AND T.SEQUENCIAL_PRODUTO = "
    "P.SEQUENCIAL_PRODUTO\n"
    "                 WHERE OV.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                   AND P.SEQUENCIAL_PRODUTO = :sequencial_produto) X) Y\n"
    " ORDER BY Y.CODIGO_PRODUTO";

// The analytic SUM repeats the total on every row, so reading the first row is enough: linked
// values of 300 and 450 give two rows that both carry 750.
const char* const kValidaValorAdPago =
    "SELECT /*PRG #8169*/ OPI.VALOR_VINCULADO, SUM(OPI.VALOR_VINCULADO) OVER () TOTAL_VALOR_VINCULADO,\n"
    "       TO_CHAR(SUM(OPI.VALOR_VINCULADO) OVER (), '9G999G990D99') TOTAL_MASCARA\n"
    "  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
    " WHERE OPI.ID_ORDEM_VENDA = :id_ordem_venda AND OPI.TIPO = 'A'";

void Advertencia(const std::string& Texto) {
  Application->MessageBox(Texto, kAdvertencia, MB_ICONWARNING);
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using namespace leiaute;

const Controle<Janela> kControles[] = {
    {.membro = em<&Janela::Label1>,
     .nome = "Label1",
     .titulo = "Ordem Venda Destino",
     .foco = "edtOrdemVenda"},
    {em<&Janela::edtOrdemVenda>, "edtOrdemVenda", "", "", "", "", kTab},
    {em<&Janela::psqOrdemVenda>, "psqOrdemVenda"},
    {em<&Janela::lblOVDestino>, "lblOVDestino", "", "< Nenhuma >"},
    {.membro = em<&Janela::Label2>, .nome = "Label2", .titulo = "Produto", .foco = "edtProduto"},
    {em<&Janela::edtProduto>, "edtProduto", "", "", "", "", kTab},
    {em<&Janela::psqProduto>, "psqProduto"},
    {em<&Janela::lblProduto>, "lblProduto", "", "< Nenhum >"},
    {.membro = em<&Janela::rgCriterio>,
     .nome = "rgCriterio",
     .titulo = "Critério",
     .marcas = kTab,
     .itens = {"Quantidade Etiquetas", "Peso Líquido", "Selecionadas", "Ler Etiqueta"}},
    {em<&Janela::pnlQtdEtq>, "pnlQtdEtq"},
    {em<&Janela::edtQtdEtq>, "edtQtdEtq", "pnlQtdEtq", "", "", "", kTab},
    {em<&Janela::pnlPesoEtq>, "pnlPesoEtq"},
    {em<&Janela::edtPesoEtq>, "edtPesoEtq", "pnlPesoEtq", "", "", "", kTab},
    {em<&Janela::Label3>, "Label3", "pnlPesoEtq", "Kg"},
    {em<&Janela::B_Transferencia>, "B_Transferencia", "ToolBar1", "&Transferir", "", "Fechar a tela", kBarra},
};

const Consulta<Janela> kConsultas[] = {
    {em<&Janela::Q_ExecutaTransferencia>, "Q_ExecutaTransferencia", kExecutaTransferencia},
    {em<&Janela::Q_VerificaTransfEmpresa>, "Q_VerificaTransfEmpresa", kVerificaTransfEmpresa},
    {em<&Janela::Q_VerficaProdtoOVDestino>, "Q_VerficaProdtoOVDestino", kVerficaProdtoOVDestino},
    {em<&Janela::Q_ValidaFormaPgtoOvDestino>, "Q_ValidaFormaPgtoOvDestino", kValidaFormaPgtoOvDestino},
    {em<&Janela::Q_ValidaValorAdiantamento>, "Q_ValidaValorAdiantamento", kValidaValorAdiantamento},
    {em<&Janela::Q_ValidaValorAdPago>, "Q_ValidaValorAdPago", kValidaValorAdPago},
};

// Names here must match those given to the controls; an empty name means the form. B_Sair has no
// entry in kControles, so it has to come from the base form.
const Evento<Janela> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &Janela::FormShow>},
    {"", TeclaPressionada<&Janela::FormKeyPress>},
    {"B_Transferencia", Clique<&Janela::B_TransferenciaClick>},
    {"B_Sair", Clique<&Janela::B_SairClick>},
    {"rgCriterio", Clique<&Janela::rgCriterioClick>},
    {"edtOrdemVenda", TeclaPressionada<&Janela::edtOrdemVendaKeyPress>},
    {"edtQtdEtq", TeclaPressionada<&Janela::edtQtdEtqKeyPress>},
    {"edtPesoEtq", TeclaPressionada<&Janela::edtPesoEtqKeyPress>},
    {"edtOrdemVenda", Saida<&Janela::edtOrdemVendaExit>},
    {"edtProduto", Saida<&Janela::edtProdutoExit>},
    {"edtQtdEtq", Saida<&Janela::edtQtdEtqExit>},
    {"edtPesoEtq", Saida<&Janela::edtPesoEtqExit>},
    {"psqOrdemVenda", Clique<&Janela::psqOrdemVendaClick>},
    {"psqProduto", Clique<&Janela::psqProdutoClick>},
    {"edtOrdemVenda", TeclaBaixa<&Janela::edtOrdemVendaKeyDown>},
    {"edtProduto", TeclaBaixa<&Janela::edtProdutoKeyDown>},
};

}  // namespace

Janela::TF_OrdemVendaExportacaoTransferenciaEtq(TComponent* AOwner) : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaExportacaoTransferenciaEtq");
  SetCaption("Transferência de Etiquetas entre Ordens de Venda");
  // the order detail window sets the origin order before showing it
  PublishField("vIdOrdemVendaOrigem", &vIdOrdemVendaOrigem);
  Position = poScreenCenter;
  Width = 520;
  Height = 300;
  leiaute::Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
  // Starting at "0" lets an untouched field parse as a number; Valida refuses the zero only for
  // the criterion that uses it.
  edtQtdEtq->SetText("0");
  edtPesoEtq->SetText("0");
  B_Transferencia->Left = 0;
}

// Each show starts on criterion 2, the one that needs neither a count nor a weight and for which
// the product is optional, so both panels begin hidden.
void Janela::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  QuantidadeCaixas = 0;
  PesoCaixas = 0;
  pnlQtdEtq->SetVisible(false);
  pnlPesoEtq->SetVisible(false);
  rgCriterio->SetItemIndex(2);
  edtOrdemVenda->SetFocus();
}

void Janela::FormKeyPress(TObject*, char32_t& Key) {
  if (Key != 13) return;
  if (EnterKeyNavigation(Key, true) && ActiveControl() == rgCriterio) SelectNext(rgCriterio, true, true);
}

void Janela::rgCriterioClick(TObject*) {
  const int criterio = rgCriterio->ItemIndex();
  // The panel has to be visible before its edit takes the focus, as a control inside a hidden
  // panel cannot receive it.
  pnlQtdEtq->SetVisible(criterio == 0);
  pnlPesoEtq->SetVisible(criterio == 1);
  if (criterio == 0) edtQtdEtq->SetFocus();
  if (criterio == 1) edtPesoEtq->SetFocus();
}

// Setting Key to 0 swallows the character; digits and Backspace (8) pass.
void Janela::edtOrdemVendaKeyPress(TObject*, char32_t& Key) {
  if (!((Key >= U'0' && Key <= U'9') || Key == 8)) Key = 0;
}

void Janela::edtQtdEtqKeyPress(TObject*, char32_t& Key) {
  if (!((Key >= U'0' && Key <= U'9') || Key == 8)) Key = 0;
}

// Besides digits and Backspace, the separator of the current format settings is let through,
// because edtPesoEtqExit parses the text with TryStrToFloat.
void Janela::edtPesoEtqKeyPress(TObject*, char32_t& Key) {
  if (!((Key >= U'0' && Key <= U'9') || Key == 8 ||
        Key == static_cast<char32_t>(FormatSettings.DecimalSeparator)))
    Key = 0;
}

// Refreshes the caption, which Transfere later repeats in its closing message. The origin order is
// excluded from the lookup, so with origin 500, typing 500 finds nothing and leaves the caption
// blank. No error is raised here; Valida does its own lookup and refuses the order when the button
// is pressed.
void Janela::edtOrdemVendaExit(TObject*) {
  const std::string texto = Trim(edtOrdemVenda->Text());
  if (texto.empty()) {
    lblOVDestino->SetCaption("< Nenhuma >");
    return;
  }
  // The origin comes from the numeric field; the typed number is bound.
  const Variant d = BuscaValor("KORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA",
                               " id_ordem_venda <> " + Inteiro(vIdOrdemVendaOrigem), Variant(texto));
  lblOVDestino->SetCaption(d.IsNull() ? "" : VarToStr(d));
}

// The search list leaves out the origin order. A null result means nothing was chosen, and the
// typed number stays as it was. After a choice the exit handler is called directly so that the
// caption changes at once and not when the field loses the focus.
void Janela::psqOrdemVendaClick(TObject*) {
  edtOrdemVenda->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT id_ordem_venda \"Código\", descricao \"Descrição\", numero_referencia_frigorifico \"N° Ref "
      "Frigorífico\", numero_referencia_frigorifico \"N° Ref Cliente.\", shipping_marks \"Shipping Marks\"\n"
      "  FROM korva_ven.ordem_venda WHERE id_ordem_venda <> " +
          Inteiro(vIdOrdemVendaOrigem) + "\n ORDER BY descricao",
      1, 2, 3, pgWordSearch, "Descrição");
  if (v.IsNull()) return;
  edtOrdemVenda->SetText(VarToStr(v));
  edtOrdemVendaExit(edtOrdemVenda);
}

void Janela::edtOrdemVendaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && psqOrdemVenda->Enabled()) psqOrdemVenda->Click();
}

// An unknown code gives a blank caption, since a null description converts to an empty text.
// Rejecting the code is left to Valida.
void Janela::edtProdutoExit(TObject*) {
  const std::string texto = Trim(edtProduto->Text());
  if (texto.empty()) {
    lblProduto->SetCaption("< Nenhum > ");
    return;
  }
  const Variant d = BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", Variant(texto));
  lblProduto->SetCaption(VarToStr(d));
}

void Janela::psqProdutoClick(TObject*) {
  edtProduto->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT codigo_produto \"Código\", descricao \"Descrição\" FROM korva_ven.produto", 1, 2, 3,
      pgWordSearch, "");
  if (v.IsNull()) return;
  edtProduto->SetText(VarToStr(v));
  edtProdutoExit(edtProduto);
}

void Janela::edtProdutoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && psqProduto->Enabled()) psqProduto->Click();
}

// An empty text counts as 0. QuantidadeCaixas is written only after the text parses; Valida and
// Transfere read that member and not the edit.
void Janela::edtQtdEtqExit(TObject*) {
  if (Trim(edtQtdEtq->Text()).empty()) edtQtdEtq->SetText("0");
  double v = 0;
  if (!TryStrToFloat(edtQtdEtq->Text(), v)) {
    Advertencia("Informe um valor numérico válido!");
    edtQtdEtq->SetFocus();
    return;
  }
  QuantidadeCaixas = v;
}

void Janela::edtPesoEtqExit(TObject*) {
  double v = 0;
  if (!TryStrToFloat(edtPesoEtq->Text(), v)) {
    Advertencia("Informe um valor numérico válido!");
    edtPesoEtq->SetFocus();
    return;
  }
  PesoCaixas = v;
}

// Setting mrCancel after the base handler makes it the final result, which lets the caller tell
// this exit from the mrOk of a finished run.
void Janela::B_SairClick(TObject* Sender) {
  TF_Single_Form5::B_SairClick(Sender);
  SetModalResult(mrCancel);
}

// Checks the destination, the product, the amount and the advance payment in that order, stopping
// with a message at the first failure. Destino is filled as soon as the order is found, before the
// later checks, so it may be used only when the result is true.
bool Janela::Valida(double& Destino) {
  const std::string texto = Trim(edtOrdemVenda->Text());
  // The lookup returns the id from the database, so the typed text is turned into a number and
  // proven to exist in one step. An empty text skips the query.
  const Variant achado = texto.empty() ? Variant::Null()
                                       : BuscaValor("KORVA_VEN.ORDEM_VENDA", "ID_ORDEM_VENDA",
                                                    "ID_ORDEM_VENDA", "", Variant(texto));
  if (achado.IsNull()) {
    Advertencia(std::string("A Ordem de Venda destino não existe.") + kOrdemInvalida);
    return false;
  }
  Destino = achado.AsFloat();
  if (Destino == vIdOrdemVendaOrigem) {
    Advertencia(std::string("A Ordem de Venda destino não deve ser a mesma de origem.") + kOrdemInvalida);
    return false;
  }
  const int criterio = rgCriterio->ItemIndex();
  const std::string produto = Trim(edtProduto->Text());
  const Variant sequencial = produto.empty() ? Variant::Null()
                                             : BuscaValor("KORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO",
                                                          "CODIGO_PRODUTO", "", Variant(produto));
  // Criterion 2 can do without a product, because the ticks already choose the boxes. The other
  // three need a code that exists in the product table.
  if (criterio != 2 && sequencial.IsNull()) {
    Advertencia("Informe um produto válido!");
    edtProduto->SetFocus();
    return false;
  }
  if (criterio == 0 && QuantidadeCaixas <= 0) {
    Advertencia("Informe uma quantidade válida!\r\rQuantidade Informada = " + FloatToStr(QuantidadeCaixas));
    edtQtdEtq->SetFocus();
    return false;
  }
  if (criterio == 1 && PesoCaixas <= 0) {
    Advertencia("Informe um peso válido!\r\rPeso Informado = " + FloatToStr(PesoCaixas));
    edtPesoEtq->SetFocus();
    return false;
  }
  Q_ValidaFormaPgtoOvDestino->Close();
  Q_ValidaFormaPgtoOvDestino->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(Destino);
  Q_ValidaFormaPgtoOvDestino->Open();
  // An empty result means that no branch of the query accepted the destination's payment
  // situation.
  if (Q_ValidaFormaPgtoOvDestino->IsEmpty()) {
    Advertencia(std::string(kPrePagamento) +
                "a mesma não possui uma ordem de pagamento de adiantamento vinculada!");
    return false;
  }
  Q_ValidaValorAdiantamento->Close();
  Q_ValidaValorAdiantamento->ParamByName("id_ordem_venda")->SetAsFloat(Destino);
  Q_ValidaValorAdiantamento->ParamByName("sequencial_produto")->SetValue(sequencial);
  Q_ValidaValorAdiantamento->Open();
  Q_ValidaValorAdPago->Close();
  Q_ValidaValorAdPago->ParamByName("id_ordem_venda")->SetAsFloat(Destino);
  Q_ValidaValorAdPago->Open();
  if (!Q_ValidaValorAdiantamento->IsEmpty()) {
    const double devido = Q_ValidaValorAdiantamento->FieldByName("TOTAL_ITEM_ADIANTAMENTO")->AsFloat();
    // No linked advance counts as 0 paid. The transfer is refused only when the due amount is
    // larger: with 750.00 due, 749.99 paid fails and 750.00 passes, and a percentage of 0 passes
    // with nothing paid.
    const double pago = Q_ValidaValorAdPago->IsEmpty()
                            ? 0
                            : Q_ValidaValorAdPago->FieldByName("TOTAL_VALOR_VINCULADO")->AsFloat();
    if (devido > pago) {
      Advertencia(std::string(kPrePagamento) + "o valor referente ao Adiantamento pago não corresponde aos " +
                  FloatToStr(Q_ValidaValorAdiantamento->FieldByName("PERCENTUAL_ADIANTAMENTO")->AsFloat()) +
                  "% conforme condição de pagamento! Valor Adiantamento Calculado R$" +
                  Q_ValidaValorAdiantamento->FieldByName("TOTAL_ITEM_MASC")->AsString() +
                  (Q_ValidaValorAdPago->IsEmpty()
                       ? std::string(" Valor Adiantamento Pago R$0")
                       : " Valor Adiantamento Pago R$" +
                             Q_ValidaValorAdPago->FieldByName("TOTAL_MASCARA")->AsString()));
      return false;
    }
  }
  return true;
}

// An exception in the query counts as no permission, so the box joins the rejected ones and the
// walk goes on, whereas an exception from Move ends the whole run.
bool Janela::EmpresaPermitida(double Destino, const Variant& Empresa) {
  try {
    Q_VerificaTransfEmpresa->Close();
    Q_VerificaTransfEmpresa->ParamByName("id_ordem_venda")->SetAsFloat(Destino);
    Q_VerificaTransfEmpresa->ParamByName("codigo_empresa")->SetValue(Empresa);
    Q_VerificaTransfEmpresa->Open();
    return !Q_VerificaTransfEmpresa->IsEmpty();
  } catch (const Exception&) {
    return false;
  }
}

// Errors are left to propagate: B_TransferenciaClick catches them and rolls back the boxes already
// moved.
void Janela::Move(double Destino, const Variant& Lote) {
  Q_ExecutaTransferencia->ParamByName("ID_ORDEM_VENDA_DESTINO")->SetAsFloat(Destino);
  Q_ExecutaTransferencia->ParamByName("ID_LOTE_ENTRADA")->SetValue(Lote);
  Q_ExecutaTransferencia->ExecSQL();
}

// Walks the box list once under the chosen criterion, moves the boxes whose company the
// destination accepts and reports the totals. It neither starts nor ends a transaction; that
// belongs to B_TransferenciaClick.
void Janela::Transfere(double Destino) {
  TQuery* etq = ordem_aberta::Producao()->Q_EtqOv;
  const int criterio = rgCriterio->ItemIndex();
  const std::string produto = Trim(edtProduto->Text());
  int transferidas = 0, rejeitadas = 0;
  double pesoMovido = 0, pesoRejeitado = 0;
  // The walks see only the product's boxes (the product is optional for the ticks).
  auto doProduto = [&] {
    return produto.empty() || etq->FieldByName("CODIGO_PRODUTO")->AsString() == produto;
  };
  // The list stands on whatever row the user left, so the walk has to go back to the start or it
  // would miss the boxes above.
  etq->First();
  if (criterio == 0) {
    // Rejected boxes do not count towards the requested number; the walk goes on to find others.
    // Asking for 3 where the second of five boxes is rejected moves the first, third and fourth
    // and stops before the fifth. If the list ends first, fewer are moved and the message gives
    // the real count.
    for (; !etq->Eof() && transferidas < QuantidadeCaixas; etq->Next()) {
      if (!doProduto()) continue;
      if (EmpresaPermitida(Destino, etq->FieldByName("CODIGO_EMPRESA")->Value())) {
        Move(Destino, etq->FieldByName("ID_LOTE_ENTRADA")->Value());
        ++transferidas;
      } else {
        ++rejeitadas;
      }
    }
  } else if (criterio == 1) {
    // The total is tested before each box, so the last one may take it past the requested weight.
    // With 50 Kg asked and boxes of 20 Kg, the total is 40 after two, a third is moved and the
    // walk stops at 60.
    for (; !etq->Eof() && pesoMovido < PesoCaixas; etq->Next()) {
      if (!doProduto()) continue;
      const double peso = etq->FieldByName("PESO_LIQUIDO")->AsFloat();
      if (EmpresaPermitida(Destino, etq->FieldByName("CODIGO_EMPRESA")->Value())) {
        Move(Destino, etq->FieldByName("ID_LOTE_ENTRADA")->Value());
        pesoMovido += peso;
      } else {
        pesoRejeitado += peso;
      }
    }
  } else {
    Q_VerficaProdtoOVDestino->Close();
    Q_VerficaProdtoOVDestino->ParamByName("id_ordem_venda")->SetAsFloat(Destino);
    Q_VerficaProdtoOVDestino->Open();
    for (; !etq->Eof(); etq->Next()) {
      if (!doProduto() || etq->FieldByName("SELECIONADO")->AsInteger() != 1) continue;
      // A ticked box whose product is not on the destination order ends the run with an exception,
      // which also undoes the boxes moved before it. A company without permission, tested next,
      // only rejects the single box.
      if (!Q_VerficaProdtoOVDestino->Locate("CODIGO_PRODUTO", etq->FieldByName("CODIGO_PRODUTO")->Value()))
        throw Exception(
            "Operação não Permitida! O Produto da Etiqueta selecionada não pertence à Ordem de Venda "
            "Destino!");
      if (EmpresaPermitida(Destino, etq->FieldByName("CODIGO_EMPRESA")->Value())) {
        Move(Destino, etq->FieldByName("ID_LOTE_ENTRADA")->Value());
        ++transferidas;
      } else {
        ++rejeitadas;
      }
    }
  }
  // Reached only when no exception broke the walk, even if no box was moved. The caller's closing
  // step reads this result to know that the window is already on its way out.
  SetModalResult(mrOk);
  std::string texto = "Processo finalizado!";
  // The weight criterion fills only pesoRejeitado and the other two only rejeitadas, so testing
  // both covers every criterion and the unused one stays 0.
  if (rejeitadas > 0 || pesoRejeitado > 0)
    texto +=
        "\r\rPor não existir a \"Empresa de Produção\" da etiqueta flegada com permissão de produção\r"
        "na Ordem de Venda Destino, " +
        (criterio == 1 ? FloatToStr(pesoRejeitado) + " Kg´s foram rejeitados."
                       : std::to_string(rejeitadas) + " etiquetas foram rejeitadas.") +
        "\r\r";
  const std::string destino = Inteiro(Destino) + "-" + lblOVDestino->Caption() + ".";
  const std::string doProdutoTexto = " do produto " + produto + "-" + lblProduto->Caption() + "\r";
  texto += "\r\r";
  if (criterio == 0)
    texto += "Foram transferidas " + std::to_string(transferidas) + " etiquetas" + doProdutoTexto;
  else if (criterio == 1)
    texto += "Foram transferidos " + FloatToStr(pesoMovido) + " Kg´s" + doProdutoTexto;
  else
    texto += "Foram transferidas " + std::to_string(transferidas) + " etiquetas \r";
  texto += "para a Ordem de Venda " + destino;
  Application->MessageBox(texto, ".:: Informação ::.", MB_ICONINFORMATION);
}

void Janela::B_TransferenciaClick(TObject*) {
  // Taking the focus away makes the field being edited run its exit handler, which stores the
  // typed count or weight before Valida reads it.
  SetActiveControl(nullptr);
  double destino = 0;
  if (!Valida(destino)) return;
  if (rgCriterio->ItemIndex() == 3) {
    // Boxes read one by one; this window stays open for another run.
    LibraryApplication->CreateForm(F_OrdemVendaLeituraEtiquetas);
    // The destructor frees the reading window when this block is left, also by an exception from
    // ShowModal, and clears the global pointer so that it does not dangle. The origin and
    // destination have to be assigned before ShowModal, which returns only when the reading is
    // over.
    struct Libera {
      ~Libera() {
        if (F_OrdemVendaLeituraEtiquetas != nullptr) F_OrdemVendaLeituraEtiquetas->Free();
        F_OrdemVendaLeituraEtiquetas = nullptr;
      }
    } libera;
    F_OrdemVendaLeituraEtiquetas->OrdemVendaOrigem = vIdOrdemVendaOrigem;
    F_OrdemVendaLeituraEtiquetas->OrdemVendaDestino = destino;
    F_OrdemVendaLeituraEtiquetas->lblProduto->SetCaption(Trim(edtProduto->Text()) + "-" +
                                                         lblProduto->Caption());
    F_OrdemVendaLeituraEtiquetas->ShowModal();
    return;
  }
  TQuery* etq = ordem_aberta::Producao()->Q_EtqOv;
  TDatabase* db = Q_ExecutaTransferencia->Database();
  Variant lembrada = Variant::Null();
  bool lembrou = false, desabilitou = false;
  // Starts the run's transaction and keeps the screen from following the walk. The current box is
  // remembered first because Transfere moves the cursor. When a transaction is already open, the
  // moves join it and nothing is remembered or disabled.
  if (!db->InTransaction()) {
    if (etq->Active() && !etq->IsEmpty()) {
      lembrada = etq->FieldByName("ID_LOTE_ENTRADA")->Value();
      lembrou = true;
    }
    etq->DisableControls();
    desabilitou = true;
    db->StartTransaction();
  }
  // After the run, also a failed one: the list is read again on the remembered box and
  // the window closes.
  auto depois = [&] {
    // After a failure the rollback has already ended the transaction, so this commits only the
    // moves of a finished run.
    if (db->InTransaction()) db->Commit();
    etq->Close();
    etq->Open();
    // The filter is removed before the search so that it cannot hide the remembered box. Locate
    // simply finds nothing if that box is no longer in the list.
    etq->SetFiltered(false);
    if (lembrou) etq->Locate("ID_LOTE_ENTRADA", lembrada);
    // Called only if this run disabled the controls, which keeps the two calls paired.
    if (desabilitou) etq->EnableControls();
    // A finished run's OK already closes the window; Close would turn it into Cancel.
    if (ModalResult() == mrNone) Close();
  };
  try {
    Transfere(destino);
  } catch (const Exception& e) {
    // The rollback must come before depois, whose commit would otherwise save the boxes moved
    // before the error. The message is copied and extended first, and the new exception is thrown
    // last, once the list is reloaded and its controls are enabled again.
    if (db->InTransaction()) db->Rollback();
    const std::string texto = e.Message + "\r\rOperação não concluída!";
    depois();
    throw Exception(texto);
  }
  depois();
}
