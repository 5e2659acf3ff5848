/*
 * Turns each code read by the serial reader or typed with "Manual" into a move of one box or one
 * whole pallet from the origin order to the destination. FormShow loads the settings, makes the
 * message box and opens the port. Reader and keyboard then both end in ComDataPacketLeitorPacket,
 * which picks LePallet or LeCaixa; these look the label up, check it and hand over to
 * TransferePallet or TransfereCaixa. They share DadosEntrada, numero_caixa, numero_pallet and the
 * open Q_BuscaPallet. FormCreate zeroes OrdemVendaOrigem and OrdemVendaDestino, so they have to be
 * set between creating and showing the window. The product compared comes from the transfer
 * window's edtProduto, so that window must exist too.
 */
#include "export_orders/etiquetas/U_OrdemVendaLeituraEtiquetas.h"

#include <memory>

#include "export_orders/etiquetas/U_ImpressaoEtiquetasMensagem.h"
#include "export_orders/etiquetas/U_OrdemVendaExportacaoTransferenciaEtq.h"
#include "framework/U_Dados.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaLeituraEtiquetas* F_OrdemVendaLeituraEtiquetas = nullptr;

namespace {

using Janela = TF_OrdemVendaLeituraEtiquetas;

// The reader's settings belong to a workstation within a company. FormShow passes the station name
// in upper case, so ESTACAO has to be stored that way to be found.
const char* const kParametroLeitor =
    "SELECT /*PRG #7842*/ * FROM KORVA_PCP.PARAMETRO_BALANCA\n"
    " WHERE ESTACAO = :estacao AND CODIGO_EMPRESA = :codigo_empresa";

// MENSAGEM_AUTOMATICA of this row decides in Aviso whether a warning closes by itself.
const char* const kParametros =
    "SELECT /*PRG# 6312*/ p.mensagem_automatica, p.imp_etiqueta_montagem_pallet\n"
    "  FROM KORVA_PCP.PARAMETROS p WHERE p.codigo_empresa = :codigo_empresa";

// Tells where a field sits inside a code of campo_chave characters. When no column is named,
// DECODE compares the item's column with itself, so the rows of that code length come back
// whatever their field. The name coluna_relacionada stands twice in the text, which is why it is
// filled through Parametro.
const char* const kParametroCodigoBarras =
    "SELECT i.* FROM KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS i, KORVA_PCP.PARAMETRO_CODIGO_BARRAS p\n"
    " WHERE i.id_parametro_codigo_barras = p.id_parametro_codigo_barras\n"
    "   AND p.campo_chave = :campo_chave\n"
    "   AND i.coluna_relacionada = decode(:coluna_relacionada, '', i.coluna_relacionada, "
    ":coluna_relacionada)";

// The product and TABELA_PCP are inner joins, so a box lacking either one reads as not found. The
// same goes for a box that already has an id_item_pedido_lote. ProdutoDifere gets the trimmed
// COD_PRODUTO, not the zero-filled CODIGO_PRODUTO.
const char* const kLoteEntrada =
    "SELECT l.numero_caixa, l.data_producao, to_char(p.codigo_produto, '00000000') CODIGO_PRODUTO,\n"
    "       trim(p.codigo_produto) COD_PRODUTO, p.descricao, p.sequencial_produto, l.id_lote_entrada,\n"
    "       l.id_pallet, l.id_ordem_venda, nvl(l.cancelado, 0) CANCELADO, l.liberado,\n"
    "       l.id_item_pedido_lote, l.expedido\n"
    "  FROM KORVA_VEN.PRODUTO p, KORVA_PCP.LOTE_ENTRADA l, KORVA_PCP.TABELA_PCP t\n"
    " WHERE p.sequencial_produto = l.sequencial_produto\n"
    "   AND t.id_tabela_pcp = l.id_tabela_pcp\n"
    "   AND l.numero_caixa = :numero_caixa\n"
    "   AND l.id_item_pedido_lote IS NULL\n"
    " ORDER BY l.id_item_pedido_lote DESC /*NÃO REMOVER ESSA ORDENAÇÃO POIS DEVE TRAZER CAIXAS "
    "EXPEDIDAS POR ULTIMO*/";

// Boxes are counted for pallets of tipo 'N'; other types give 0. The outer joins keep a pallet
// without product or client, while one with an id_endereco_almoxarifado is left out and so reads
// as not found. RESTANTE is the product's boxes per pallet less the boxes counted, for example 60
// - 45 = 15, and 0 once the pallet has a client.
const char* const kBuscaPallet =
    "SELECT x.*, CASE WHEN x.codigo_cliente IS NULL THEN x.quantidade_minima - x.quantidade_caixas\n"
    "                 ELSE 0 END restante\n"
    "  FROM (SELECT p.id_pallet,\n"
    "               CASE WHEN p.tipo = 'N' THEN (SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA l\n"
    "                                             WHERE l.id_pallet = p.id_pallet) ELSE 0 END "
    "quantidade_caixas,\n"
    "               CASE WHEN p.tipo = 'N' THEN nvl(pr.quantidade_caixa_pallet, 0) ELSE 0 END "
    "quantidade_minima,\n"
    "               p.sequencial_produto, trim(pr.codigo_produto) codigo_produto, c.codigo_cliente,\n"
    "               p.id_ordem_venda, p.situacao, p.id_camara, p.tipo tipo_pallet\n"
    "          FROM KORVA_PCP.PALLET p, KORVA_VEN.PRODUTO pr, KORVA_FIN.CLIENTE c\n"
    "         WHERE pr.sequencial_produto(+) = p.sequencial_produto\n"
    "           AND c.codigo_cliente(+) = p.codigo_cliente\n"
    "           AND p.id_endereco_almoxarifado IS NULL\n"
    "           AND p.id_pallet = :id_pallet) x";

// With IMPRIME_EMPRESA at 1 the box number on the label is longer by the digits of the factory
// code; LeCaixa adds them.
const char* const kImprimeEmpresa =
    "select /*PRG# 6312*/ imprime_empresa from KORVA_PCP.parametro_numero_etiqueta "
    " where codigo_empresa = :codigo_empresa ";

// The box move: only rows of the number read that pass the checks the first one passed.
const char* const kTransfereCaixa =
    "update KORVA_PCP.lote_entrada set id_ordem_venda = :id_ordem_venda\n"
    " where trim(numero_caixa) = :numero_caixa\n"
    "   and id_ordem_venda = :id_ordem_venda_origem\n"
    "   and nvl(expedido, 0) <> 1\n"
    "   and nvl(cancelado, 0) <> 1\n"
    "   and id_item_pedido_lote is null\n"
    "   and id_pallet is null";

// Takes the boxes by id_pallet alone, since the order was checked on the pallet row beforehand.
const char* const kTransferePalletCaixas =
    "update KORVA_PCP.lote_entrada "
    "   set id_ordem_venda = :id_ordem_venda "
    " where id_pallet = :numero_pallet";
// The pallet row carries an order of its own, and that is the one LePallet and LeCaixa compare
// with the origin. It has to move together with the boxes, or the pallet would still pass as
// belonging to the origin.
const char* const kTransferePallet =
    "update KORVA_PCP.pallet "
    "   set id_ordem_venda = :id_ordem_venda "
    " where id_pallet = :numero_pallet";

// A statement of the moment with a name of its own.
std::unique_ptr<TQuery> ConsultaNomeada(const std::string& Nome, const std::string& Texto) {
  auto q = ConsultaAvulsa(Texto);
  q->SetName(Nome);
  return q;
}

// Every parameter of that name (a name used twice in the text is two parameters).
void Parametro(TQuery* q, const std::string& Nome, const Variant& Valor) {
  TParams* ps = q->Params();
  for (int i = 0; i < ps->Count(); ++i)
    if (SameText(ps->Items(i)->Name(), Nome)) ps->Items(i)->SetValue(Valor);
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using namespace leiaute;

// checkManual starts unticked and EdtCodBar starts disabled, the same pair of states that
// checkManualClick keeps later on.
const Controle<Janela> kControles[] = {
    {em<&Janela::B_Configurar>, "B_Configurar", "ToolBar1", "&Configurar", "", "Fechar a janela", kBarra},
    {em<&Janela::Label1>, "Label1", "", "Código "},
    // typed only with "Manual"
    {em<&Janela::EdtCodBar>, "EdtCodBar", "", "", "", "", kTab | kDesabilitado | kFundoBotao},
    {em<&Janela::checkManual>, "checkManual", "", "Manual", "", "", kTab},
    {em<&Janela::Label4>, "Label4", "", "Total de Caixas transferidas: "},
    {em<&Janela::Label2>, "Label2", "", "Ordem de Venda Origem"},
    {em<&Janela::lblOrigem>, "lblOrigem", "", "< Nenhuma >"},
    {em<&Janela::Label3>, "Label3", "", "Ordem de Venda Destino"},
    {em<&Janela::lblDestino>, "lblDestino", "", "< Nenhuma >"},
    {em<&Janela::Label5>, "Label5", "", "Produto"},
    {em<&Janela::lblProduto>, "lblProduto", "", "< Nenhum >"},
    // the serial reader and the message box's closing timer
    {em<&Janela::ComPortLeitor>, "ComPortLeitor"},
    {em<&Janela::ComDataPacketLeitor>, "ComDataPacketLeitor"},
    {em<&Janela::Timer2>, "Timer2"},
};

const Consulta<Janela> kConsultas[] = {
    {em<&Janela::Q_ParametroLeitor>, "Q_ParametroLeitor", kParametroLeitor},
    {em<&Janela::Q_Parametros>, "Q_Parametros", kParametros},
    {em<&Janela::Q_ParametroCodigoBarras>, "Q_ParametroCodigoBarras", kParametroCodigoBarras},
    {em<&Janela::Q_LoteEntrada>, "Q_LoteEntrada", kLoteEntrada},
    {em<&Janela::Q_BuscaPallet>, "Q_BuscaPallet", kBuscaPallet},
};

// An empty name binds the event to the window itself. Enter and leaving the field are both bound,
// and both end in EdtCodBarExit.
const Evento<Janela> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &Janela::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &Janela::FormShow>},
    {"", ao<&TCustomForm::OnDestroy, &Janela::FormDestroy>},
    {"B_Configurar", Clique<&Janela::B_ConfigurarClick>},
    {"checkManual", Clique<&Janela::checkManualClick>},
    {"EdtCodBar", TeclaBaixa<&Janela::EdtCodBarKeyDown>},
    {"EdtCodBar", Saida<&Janela::EdtCodBarExit>},
    {"ComDataPacketLeitor", ao<&TComDataPacket::OnPacket, &Janela::ComDataPacketLeitorPacket>},
    {"Timer2", ao<&TTimer::OnTimer, &Janela::Timer2Timer>},
};

}  // namespace

// Monta creates the controls and queries of the tables above, so lines that touch
// ComDataPacketLeitor or Timer2 have to come after it. B_Novo and B_Grava come from the base
// window and have no use here.
Janela::TF_OrdemVendaLeituraEtiquetas(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaLeituraEtiquetas");
  SetCaption("Leitura de Etiquetas paraTransferência entre Ordens de Venda");
  KeyPreview = false;
  Width = 560;
  Height = 300;
  B_Novo->SetVisible(false);
  B_Grava->SetVisible(false);
  leiaute::Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
  // The packet component gets its data from the port; without this link OnPacket would not fire.
  ComDataPacketLeitor->SetComPort(ComPortLeitor);
  // In milliseconds: an automatic warning stays for three seconds. The timer rests until Aviso
  // starts it.
  Timer2->Interval = 3000;
  Timer2->SetEnabled(false);
}

// Zero stands for no order until the opener fills in both ids.
void Janela::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  OrdemVendaOrigem = 0;
  OrdemVendaDestino = 0;
}

// The order of the steps matters: ConfiguraPortaLeitor reads Q_ParametroLeitor and may write to
// the message box, so the query must be open and the box made before it is called.
void Janela::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  Q_ParametroLeitor->Close();
  Q_ParametroLeitor->ParamByName("estacao")->SetAsString(UpperCase(NomeEstacao()));
  Q_ParametroLeitor->ParamByName("codigo_empresa")->SetValue(EmpresaAtual());
  Q_ParametroLeitor->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa")->SetValue(EmpresaAtual());
  Q_Parametros->Open();
  tot_caixas = 0;
  LiberaMensagem();
  LibraryApplication->CreateForm(F_ImpressaoEtiquetasMensagem);
  ConfiguraPortaLeitor();
  lblOrigem->SetCaption(Ordem(OrdemVendaOrigem));
  lblDestino->SetCaption(Ordem(OrdemVendaDestino));
}

void Janela::FormDestroy(TObject*) {
  LiberaMensagem();
}

// The box made at each show goes with this window: the application keeps one name once.
void Janela::LiberaMensagem() {
  // Nothing to free on the first show, or when the window is destroyed without having been shown.
  if (F_ImpressaoEtiquetasMensagem == nullptr) return;
  // Stopped before the box goes, so that no tick is left waiting to press a button of it.
  Timer2->SetEnabled(false);
  F_ImpressaoEtiquetasMensagem->Free();
  // Cleared because the pointer is global: Timer2Timer and the next call here test it.
  F_ImpressaoEtiquetasMensagem = nullptr;
}

// Order 1234 with the description "ABC" gives "1234-ABC"; without a description it gives "1234-".
std::string Janela::Ordem(double Id) {
  const Variant d =
      BuscaValor("KORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "", Variant(Inteiro(Id)));
  return Inteiro(Id) + "-" + (d.IsNull() ? std::string() : VarToStr(d));
}

// An open port is left as it is, so showing the window again does not set it up twice. Without a
// row or a port name the user gets a message and the window goes on without a reader.
void Janela::ConfiguraPortaLeitor() {
  if (ComPortLeitor->Connected()) return;
  const bool semPorta = Q_ParametroLeitor->IsEmpty() ||
                        Trim(Q_ParametroLeitor->FieldByName("PORTA_LEITOR")->AsString()).empty();
  // This message does not start Timer2, so it stays until the user closes it.
  if (semPorta) {
    F_ImpressaoEtiquetasMensagem->Label1->SetCaption(
        "É necessário configurar a porta do Leitor\rnos \"Parâmetros de Produção\"!");
    F_ImpressaoEtiquetasMensagem->Panel1->SetCaption("");
    F_ImpressaoEtiquetasMensagem->SpeedButton1->SetVisible(true);
    F_ImpressaoEtiquetasMensagem->SpeedButton2->SetVisible(false);
    F_ImpressaoEtiquetasMensagem->SpeedButton3->SetVisible(false);
    F_ImpressaoEtiquetasMensagem->ShowModal();
    return;
  }
  // A reader that cannot be set up stays as far as it got; codes can still be typed.
  try {
    TField* f = nullptr;
    ComPortLeitor->Port = Q_ParametroLeitor->FieldByName("PORTA_LEITOR")->AsString();
    f = Q_ParametroLeitor->FieldByName("BITS_SEGUNDOS_LEITOR");
    // A null or unlisted speed falls to the default branch and leaves the component's own BaudRate
    // in force.
    switch (f->IsNull() ? 0 : f->AsInteger()) {
      case 2400:
        ComPortLeitor->BaudRate = br2400;
        break;
      case 4800:
        ComPortLeitor->BaudRate = br4800;
        break;
      case 9600:
        ComPortLeitor->BaudRate = br9600;
        break;
      case 14400:
        ComPortLeitor->BaudRate = br14400;
        break;
      case 19200:
        ComPortLeitor->BaudRate = br19200;
        break;
      case 38400:
        ComPortLeitor->BaudRate = br38400;
        break;
      default:
        break;
    }
    f = Q_ParametroLeitor->FieldByName("BITS_DADOS_LEITOR");
    // As with the speed, anything outside 5 to 8 keeps the component's setting.
    switch (f->IsNull() ? 0 : f->AsInteger()) {
      case 5:
        ComPortLeitor->DataBits = dbFive;
        break;
      case 6:
        ComPortLeitor->DataBits = dbSix;
        break;
      case 7:
        ComPortLeitor->DataBits = dbSeven;
        break;
      case 8:
        ComPortLeitor->DataBits = dbEight;
        break;
      default:
        break;
    }
    f = Q_ParametroLeitor->FieldByName("BITS_PARADA_LEITOR");
    const double parada = f->IsNull() ? 0 : f->AsFloat();
    // Only 1 and 1.5 are recognised; other values, null included, give two stop bits.
    ComPortLeitor->StopBits = parada == 1 ? sbOneStopBit : parada == 1.5 ? sbOne5StopBits : sbTwoStopBits;
    const std::string paridade = Q_ParametroLeitor->FieldByName("PARIDADE_LEITOR")->AsString();
    // The texts are compared exactly, accent and capitals included. Anything else, an empty field
    // too, ends as space parity.
    ComPortLeitor->Parity.Bits = paridade == "Nenhum"  ? prNone
                                 : paridade == "Par"   ? prEven
                                 : paridade == "Ímpar" ? prOdd
                                 : paridade == "Marca" ? prMark
                                                       : prSpace;
    const std::string fluxo = Q_ParametroLeitor->FieldByName("CONTROLE_FLUXO_LEITOR")->AsString();
    // An unknown text changes nothing here, unlike the parity above.
    if (fluxo == "Nenhum") ComPortLeitor->FlowControl.SetFlowControl(fcNone);
    if (fluxo == "Hardware") ComPortLeitor->FlowControl.SetFlowControl(fcHardware);
    if (fluxo == "Software") ComPortLeitor->FlowControl.SetFlowControl(fcSoftware);
    ComDataPacketLeitor->StartString = "";
    // A packet is complete at CR LF, so the reader has to send both characters after the code for
    // the handler to run.
    ComDataPacketLeitor->StopString = "\r\n";
    ComPortLeitor->Open();
    // Drops what the port had gathered before the window was ready to treat it.
    ComPortLeitor->ClearBuffer(true, true);
  } catch (const Exception&) {
  }
}

// The port is closed while its settings change and reopened with the new ones. The choice stays in
// the component; nothing here writes it to PARAMETRO_BALANCA.
void Janela::B_ConfigurarClick(TObject*) {
  ComPortLeitor->Close();
  ComPortLeitor->ShowSetupDialog();
  ComPortLeitor->Open();
  ComPortLeitor->ClearBuffer(true, true);
}

void Janela::checkManualClick(TObject*) {
  EdtCodBar->SetEnabled(checkManual->Checked());
  EdtCodBar->Color = checkManual->Checked() ? clWindow : clBtnFace;
}

void Janela::EdtCodBarKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == 13) EdtCodBarExit(Sender);
}

void Janela::EdtCodBarExit(TObject*) {
  const std::string codigo = Trim(EdtCodBar->Text());
  // A blank field ends here, which lets the user leave it; further down the focus is pulled back
  // for the next code.
  if (codigo.empty()) return;
  // A typed code takes the reader's own path, so both go through the same checks.
  ComDataPacketLeitorPacket(ComDataPacketLeitor, codigo);
  EdtCodBar->SetText("");
  EdtCodBar->SetFocus();
}

void Janela::Aviso(const std::string& Texto) {
  F_ImpressaoEtiquetasMensagem->Label1->SetCaption("");
  F_ImpressaoEtiquetasMensagem->Panel1->SetCaption(Texto);
  F_ImpressaoEtiquetasMensagem->SpeedButton1->SetVisible(true);
  F_ImpressaoEtiquetasMensagem->SpeedButton2->SetVisible(false);
  F_ImpressaoEtiquetasMensagem->SpeedButton3->SetVisible(false);
  // ShowModal returns once the box is closed, so the timer has to be running before it. Its tick
  // then presses the OK button.
  if (!Q_Parametros->IsEmpty() && Q_Parametros->FieldByName("MENSAGEM_AUTOMATICA")->AsInteger() == 1)
    Timer2->SetEnabled(true);
  F_ImpressaoEtiquetasMensagem->ShowModal();
}

// One entry for read and typed codes. Both numbers are cleared first because TransfereCaixa takes
// a filled numero_pallet as the order to move a whole pallet; one left from the last reading would
// send a loose box down that path.
void Janela::ComDataPacketLeitorPacket(TObject*, const std::string& Str) {
  DadosEntrada = Trim(Str);
  numero_pallet = "";
  numero_caixa = "";
  // Searched by length alone, just to learn whether codes of this size have a layout; the test
  // comes further down. LeCaixa searches again for the fields it needs.
  BuscaParametroCodigoBarras("", Length(DadosEntrada));
  if (checkManual->Checked() && Trim(EdtCodBar->Text()).empty()) EdtCodBar->SetText(Str);
  // The "P" prefix is tested before the layouts, so a pallet label needs no layout of its length.
  if (UpperCase(Copy(DadosEntrada, 1, 1)) == "P") {
    LePallet();
    // What reached the port's buffers while a question or warning was open is dropped instead of
    // being treated as the next code.
    if (ComPortLeitor->Connected()) ComPortLeitor->ClearBuffer(true, true);
    DadosEntrada = "";
  } else if (!Q_ParametroCodigoBarras->IsEmpty()) {
    LeCaixa();
    if (ComPortLeitor->Connected()) ComPortLeitor->ClearBuffer(true, true);
    DadosEntrada = "";
  } else {
    Aviso("Código de Barras não parametrizado!");
  }
}

void Janela::Timer2Timer(TObject*) {
  // Pressing the button closes the box by the same way as the user's click. The timer stops
  // afterwards, so one warning gets one press.
  if (F_ImpressaoEtiquetasMensagem != nullptr) F_ImpressaoEtiquetasMensagem->SpeedButton1->Click();
  Timer2->SetEnabled(false);
}

// ncx is 1 for a loose box and the pallet's box count for a pallet. The format puts a thousands
// separator in the total and no decimals.
void Janela::AcumulaCaixas(int ncx) {
  tot_caixas += ncx;
  Label4->SetCaption("Total de Caixas transferidas: " + FormatFloat("0,", tot_caixas));
}

// campo_chave is the length of the code read; the layouts are kept by length.
void Janela::BuscaParametroCodigoBarras(const std::string& coluna_relacionada, int campo_chave) {
  Q_ParametroCodigoBarras->Close();
  Parametro(Q_ParametroCodigoBarras, "campo_chave", Variant(campo_chave));
  Parametro(Q_ParametroCodigoBarras, "coluna_relacionada", Variant(coluna_relacionada));
  Q_ParametroCodigoBarras->Open();
}

// A null code counts as different, so a pallet without a product is refused. The rest is compared
// as numbers: "00012" and "12" are the same product. Both texts have to be numeric for StrToFloat.
bool Janela::ProdutoDifere(const Variant& Codigo) {
  if (Codigo.IsNull()) return true;
  return StrToFloat(VarToStr(Codigo)) !=
         StrToFloat(Trim(F_OrdemVendaExportacaoTransferenciaEtq->edtProduto->Text()));
}

// Cuts the box number out of the code by the layout of its length, finds the box and refuses it at
// the first check that fails. A box on a pallet cannot move alone: after a question the whole
// pallet goes.
void Janela::LeCaixa() {
  const int tamanho = Length(DadosEntrada);
  BuscaParametroCodigoBarras("NUMERO_CAIXA", tamanho);
  // Position and digits are copied out now because the next search reuses this same query. Without
  // a layout row both are 0.
  const bool temCaixa = !Q_ParametroCodigoBarras->IsEmpty();
  int digitos = temCaixa ? Q_ParametroCodigoBarras->FieldByName("QTD_DIGITOS")->AsInteger() : 0;
  int posicao = temCaixa ? Q_ParametroCodigoBarras->FieldByName("POSICAO")->AsInteger() : 0;
  BuscaParametroCodigoBarras("CODIGO_FABRICA", tamanho);
  {
    auto q = ConsultaNomeada("Q_ImprimeEmpresa", kImprimeEmpresa);
    q->ParamByName("codigo_empresa")->SetValue(EmpresaAtual());
    q->Open();
    // For example, a box number of 10 digits at position 3 and a factory code of 2 digits make 12
    // digits, so characters 3 to 14 are taken.
    if (!q->IsEmpty() && q->FieldByName("IMPRIME_EMPRESA")->AsInteger() == 1 &&
        !Q_ParametroCodigoBarras->IsEmpty())
      digitos += Q_ParametroCodigoBarras->FieldByName("QTD_DIGITOS")->AsInteger();
  }
  // Copy counts characters from 1.
  if (posicao < 1) posicao = 1;
  numero_caixa = Copy(DadosEntrada, posicao, digitos);
  // A code that ends before the digits are complete is dropped without a warning. With position 5
  // and 12 digits, a code of 14 characters yields just 10.
  if (Length(numero_caixa) != digitos) return;

  Q_LoteEntrada->Close();
  Q_LoteEntrada->ParamByName("numero_caixa")->SetAsString(Trim(numero_caixa));
  Q_LoteEntrada->Open();
  if (Q_LoteEntrada->IsEmpty()) return Aviso("Etiqueta não localizada!");
  if (ProdutoDifere(Q_LoteEntrada->FieldByName("COD_PRODUTO")->Value()))
    return Aviso("O Produto informado não pertence a caixa lida!");
  bool pelaPallet = false;
  const bool naPallet = !Q_LoteEntrada->FieldByName("ID_PALLET")->IsNull();
  // A box on a pallet is judged by the order of the pallet row; its own ID_ORDEM_VENDA is not
  // compared then.
  if (naPallet) {
    Q_BuscaPallet->Close();
    Q_BuscaPallet->ParamByName("id_pallet")->SetValue(Q_LoteEntrada->FieldByName("ID_PALLET")->Value());
    Q_BuscaPallet->Open();
    if (Q_BuscaPallet->IsEmpty()) return Aviso("Esta caixa pertence a um Pallet não localizado!");
    if (Q_BuscaPallet->FieldByName("ID_ORDEM_VENDA")->AsFloat() != OrdemVendaOrigem)
      return Aviso("Este Pallet não pertence a Ordem de Venda Origem !");
    // Filling numero_pallet is what makes TransfereCaixa move the pallet later on.
    numero_pallet = Q_BuscaPallet->FieldByName("ID_PALLET")->AsString();
    pelaPallet = true;
  }
  if (!pelaPallet) {
    // A null order reads as 0 and gets a message of its own before the comparison with the origin.
    const double ordem = Q_LoteEntrada->FieldByName("ID_ORDEM_VENDA")->AsFloat();
    if (ordem == 0) return Aviso("Esta caixa não pertence a nenhuma Ordem de Venda !");
    if (ordem != OrdemVendaOrigem) return Aviso("Esta caixa não pertence a Ordem de Venda Origem !");
  }
  // Asked of the box read, whether it is loose or on a pallet.
  if (Q_LoteEntrada->FieldByName("EXPEDIDO")->AsInteger() == 1)
    return Aviso("Esta caixa está expedida no sistema !");
  if (Q_LoteEntrada->FieldByName("CANCELADO")->AsInteger() == 1)
    return Aviso("Esta caixa está cancelada no sistema !");
  if (naPallet) {
    if (MessageDlg("Esta caixa pertence a um pallet que possui " +
                       Q_BuscaPallet->FieldByName("QUANTIDADE_CAIXAS")->AsString() +
                       " caixas.\rSomente será possível transferir todas as caixas do pallet.\r"
                       "Deseja transferir todas as caixas?",
                   mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
      TransfereCaixa();
    return;
  }
  TransfereCaixa();
}

void Janela::TransfereCaixa() {
  // LeCaixa leaves numero_pallet filled for a box on a pallet, and the move then covers the whole
  // pallet.
  if (!numero_pallet.empty()) return TransferePallet();
  try {
    auto q = ConsultaNomeada("Q_TransfereCaixa", kTransfereCaixa);
    q->ParamByName("id_ordem_venda")->SetAsFloat(OrdemVendaDestino);
    q->ParamByName("numero_caixa")->SetAsString(Trim(numero_caixa));
    // The origin goes into the statement as well, so a box that changed order, was shipped or was
    // put on a pallet since the search is left where it is.
    q->ParamByName("id_ordem_venda_origem")->SetAsFloat(OrdemVendaOrigem);
    q->ExecSQL();
    AcumulaCaixas(1);
  } catch (const Exception&) {
    Aviso("Erro na transferência da caixa para a nova ordem de venda !");
  }
}

// The pallet id is the text after the "P", up to 14 characters: "P00000000001234" gives pallet
// 1234. The text has to be numeric.
void Janela::LePallet() {
  numero_pallet = Copy(DadosEntrada, 2, 14);
  Q_BuscaPallet->Close();
  Q_BuscaPallet->ParamByName("id_pallet")->SetAsFloat(StrToFloat(numero_pallet));
  Q_BuscaPallet->Open();
  if (Q_BuscaPallet->IsEmpty()) return Aviso("Pallet não encontrado !");
  // Pallets without a product come with a null code and are refused here.
  if (ProdutoDifere(Q_BuscaPallet->FieldByName("CODIGO_PRODUTO")->Value()))
    return Aviso("O Produto informado não pertence ao Pallet Lido!");
  if (Q_BuscaPallet->FieldByName("ID_ORDEM_VENDA")->AsFloat() != OrdemVendaOrigem)
    return Aviso("Este Pallet não pertence a Ordem de Venda Origem !");
  if (Q_BuscaPallet->FieldByName("SITUACAO")->AsString() == "E") return Aviso("Pallet encerrado! ");
  if (MessageDlg("Este Pallet possui: " + Q_BuscaPallet->FieldByName("QUANTIDADE_CAIXAS")->AsString() +
                     " caixas. \rDeseja transferir todas as caixas deste pallet?",
                 mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
    TransferePallet();
}

void Janela::TransferePallet() {
  if (numero_pallet.empty()) return;
  // Both statements in one transaction: a failure moves neither the boxes nor the pallet.
  TDatabase* db = Q_BuscaPallet->Database();
  // A transaction already running belongs to whoever opened it, so its commit and rollback are
  // left to them.
  const bool propria = db != nullptr && !db->InTransaction();
  try {
    // Converted before the transaction starts, so a bad number fails with nothing opened.
    const double pallet = StrToFloat(numero_pallet);
    if (propria) db->StartTransaction();
    for (const char* texto : {kTransferePalletCaixas, kTransferePallet}) {
      auto q = ConsultaNomeada("Q_TransferePallet", texto);
      q->ParamByName("id_ordem_venda")->SetAsFloat(OrdemVendaDestino);
      q->ParamByName("numero_pallet")->SetAsFloat(pallet);
      q->ExecSQL();
    }
    if (propria) db->Commit();
    // Q_BuscaPallet is still on this pallet from LePallet or LeCaixa; the count was read before
    // the move.
    AcumulaCaixas(Q_BuscaPallet->FieldByName("QUANTIDADE_CAIXAS")->AsInteger());
  } catch (const Exception&) {
    // The failure may have come before StartTransaction, in which case there is nothing to roll
    // back.
    if (propria && db->InTransaction()) db->Rollback();
    Aviso("Erro na transferência do pallet para a nova ordem de venda !");
  }
}
