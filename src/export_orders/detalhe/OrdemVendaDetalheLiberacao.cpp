// The order window's tab "Invoices": the release of a container for shipping or invoicing
// (done by the database's container package), the buttons' state, and the close and
// reopen of the order's shipping.
#include <cctype>
#include <memory>
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Dados.h"

#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

namespace {

using namespace leiaute;
using W = OrdemVendaInvoices;

// The glyphs of the release buttons: release for shipping, undo it, release for invoicing,
// undo it (hidden, in the header).
const Controle<W> kControles[] = {
    {em<&W::Image1>, "Image1", "Panel1", "", "", "", kOculto},
    {em<&W::Image2>, "Image2", "Panel1", "", "", "", kOculto},
    {em<&W::Image3>, "Image3", "Panel1", "", "", "", kOculto},
    {em<&W::Image4>, "Image4", "Panel1", "", "", "", kOculto},
    {em<&W::b_LiberarExpedicao>, "b_LiberarExpedicao", "Panel4", "", "", "Liberar para expedição"},
    {em<&W::b_LiberarFaturamento>, "b_LiberarFaturamento", "Panel4", "", "", "Liberar para o Faturamento"},
    // Who closed the order's shipping and when.
    {em<&W::DBText16>, "DBText16", "Panel15", "", "FECHAMENTO"},
};

// The shortcuts sit on the menu entries, whose handlers only pass the click on to the matching
// button, so key, menu and button share one path and one enabled state.
const Item<W> kItens[] = {
    {em<&W::LiberarDesfazerLiberaodaExpedio1>, "LiberarDesfazerLiberaodaExpedio1", "PopupMenu2",
     "Liberar/Desfazer Liberação da Expedição", "Ctrl+E"},
    {em<&W::LiberarDesfazerLiberaodaFaturamento>, "LiberarDesfazerLiberaodaFaturamento", "PopupMenu2",
     "Liberar/Desfazer Liberação do Faturamento", "Ctrl+F"},
};

const Evento<W> kEventos[] = {
    {"b_LiberarExpedicao", Clique<&W::b_LiberarExpedicaoClick>},
    {"b_LiberarFaturamento", Clique<&W::b_LiberarFaturamentoClick>},
    {"LiberarDesfazerLiberaodaExpedio1", CliqueMenu<&W::LiberarDesfazerLiberaodaExpedio1Click>},
    {"LiberarDesfazerLiberaodaFaturamento", CliqueMenu<&W::LiberarDesfazerLiberaodaFaturamentoClick>},
    {"SpeedButton15", Clique<&W::SpeedButton15Click>},
};

}  // namespace

// The pictures are given their data only after leiaute::Monta, because that call fills the Image1
// to Image4 pointers from the table of controls. setaBotaoLiberarExpedicao later copies these
// pictures onto the two buttons.
void OrdemVendaInvoices::MontaLiberacao() {
  leiaute::Monta(janela.Dono(), *this,
                 {.controles = kControles, .itens = kItens, .eventos = kEventos, .fonte_posterior = true});
  Image1->Picture.Data = "liberar-expedicao";
  Image2->Picture.Data = "desfazer-expedicao";
  Image3->Picture.Data = "liberar-faturamento";
  Image4->Picture.Data = "desfazer-faturamento";
}

// Sets hint, glyph and enabled state of both release buttons from one container's values. It reads
// no container field itself, so the caller decides whether they come from the grid row
// (ContainerLiberado) or fresh from the database (b_LiberarExpedicaoClick).
void OrdemVendaInvoices::setaBotaoLiberarExpedicao(const Variant& vTipoEstufagem,
                                                   const Variant& vIniciouExpedicao,
                                                   const Variant& vNumeroNota,
                                                   const Variant& vSequencialPedido) {
  // A container counts as released as soon as it has a sequencial_pedido, whichever of the two
  // releases gave it; that is why both buttons switch to their undo form together.
  const bool liberado = !vSequencialPedido.IsNullOrEmpty();
  b_LiberarExpedicao->Hint = liberado ? "Desfazer liberação para expedição" : "Liberar para expedição";
  b_LiberarExpedicao->Glyph = (liberado ? Image2 : Image1)->Picture;
  b_LiberarFaturamento->Hint =
      liberado ? "Desfazer liberação para o Faturamento" : "Liberar para o Faturamento";
  b_LiberarFaturamento->Glyph = (liberado ? Image4 : Image3)->Picture;
  const std::string texto = VarToStr(vTipoEstufagem);
  // The code (L, T, A) or the grid's description: "Armazem" starts as "Ambos" does.
  const char tipo =
      texto.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0])));
  const bool aberto = Q_Container->Active();
  // A null count is not taken as zero: shipping stays locked until the count is known to be 0, and
  // also once batches have been recorded.
  const bool semLote = !vIniciouExpedicao.IsNullOrEmpty() && vIniciouExpedicao.AsFloat() == 0;
  // Type L allows only the shipping release, T only the invoicing one, A both. With type A, a
  // count of 0 and no note, both buttons are enabled; with a count of 3 the shipping button goes
  // off and the invoicing one stays on.
  b_LiberarExpedicao->SetEnabled(aberto && (tipo == 'L' || tipo == 'A') && semLote);
  // Once a note number exists the invoicing release can be neither made nor undone here.
  b_LiberarFaturamento->SetEnabled(aberto && (tipo == 'T' || tipo == 'A') && vNumeroNota.IsNullOrEmpty());
}

// Uses the current grid row without asking the database, so it is only as fresh as the last
// opening of Q_Container.
void OrdemVendaInvoices::ContainerLiberado() {
  setaBotaoLiberarExpedicao(Q_Container->FieldByName("tipo_estufagem")->Value(),
                            Q_Container->FieldByName("iniciou_expedicao")->Value(),
                            Q_Container->FieldByName("numero_nota")->Value(),
                            Q_Container->FieldByName("sequencial_pedido")->Value());
}

// One database procedure undoes either kind of release, so both click handlers end here. It runs
// before the grid row is touched: if it raises, the row keeps its sequencial_pedido and still
// shows as released.
void OrdemVendaInvoices::DesfazLiberacao() {
  auto q = ConsultaAvulsa("BEGIN\nkorva_ven.pkg_container.desfazer_liberar_exped_fat(:id_container);\nEND;");
  q->ParamByName("id_container")->SetValue(Q_Container->FieldByName("id_container")->Value());
  q->ExecSQL();
  if (!EmEdicao(Q_Container)) Q_Container->Edit();
  // The result of the undo is known, so the field is emptied in the row instead of reopening the
  // list as Libera does.
  Q_Container->FieldByName("sequencial_pedido")->Clear();
  Q_Container->Post();
  // The cursor has not moved, so the scroll handler is called by hand to run what normally follows
  // a change of row.
  Q_ContainerAfterScroll(Q_Container);
}

// A value of 1 releases for shipping and any other value for invoicing; the two calls differ only
// in the last argument given to the package. The list is reopened afterwards, so that what the
// package stored shows in the grid.
void OrdemVendaInvoices::Libera(int ParaExpedicao) {
  auto q = ConsultaAvulsa(
      ParaExpedicao == 1
          ? "BEGIN\nkorva_ven.pkg_container.liberar_expedicao_faturamento(:id_invoice,:id_container,1);"
            "\nEND;"
          : "BEGIN\nkorva_ven.pkg_container.liberar_expedicao_faturamento(:id_invoice, :id_container, "
            "0);\nEND;");
  q->ParamByName("id_invoice")->SetValue(Q_Container->FieldByName("id_invoice")->Value());
  q->ParamByName("id_container")->SetValue(Q_Container->FieldByName("id_container")->Value());
  q->ExecSQL();
  janela.Reabre(Q_Container, "id_ordem_venda", "id_ordem_venda");
  Q_ContainerAfterScroll(Q_Container);
}

// Decides on the container's stored state, not on the grid: the query's values reset the buttons,
// and then the same enabled test that guards the click decides whether to go on. If the grid shows
// an unreleased container but the database already has an order for it, the user is asked about
// cancelling, not releasing.
void OrdemVendaInvoices::b_LiberarExpedicaoClick(TObject*) {
  // The count covers the batch rows tied to the items of the container's order. Without an order
  // the comparison with null matches nothing, so the count is 0 and shipping can be released. The
  // decode keeps notas_pedido from being called for a null order.
  auto q = ConsultaAvulsa(
      "SELECT /*PROG #7313*/ c.tipo_estufagem, c.sequencial_pedido,\n"
      "       "
      "decode(c.sequencial_pedido,NULL,NULL,substr(korva_ven.notas_pedido(c.sequencial_pedido),1,100)) "
      "nota,\n"
      "       (SELECT COUNT(1) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L, KORVA_VEN.ITEM_PEDIDO IP\n"
      "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
      "           AND IP.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO) iniciou_expedicao\n"
      "  FROM KORVA_VEN.CONTAINER C\n"
      " WHERE C.ID_CONTAINER = :id_container");
  q->ParamByName("id_container")->SetValue(Q_Container->FieldByName("id_container")->Value());
  q->Open();
  // Zero stands for no order: a null sequencial_pedido also reads as 0 through AsFloat.
  double pedido = 0;
  if (!q->IsEmpty()) {
    setaBotaoLiberarExpedicao(q->FieldByName("tipo_estufagem")->Value(),
                              q->FieldByName("iniciou_expedicao")->Value(), q->FieldByName("nota")->Value(),
                              q->FieldByName("sequencial_pedido")->Value());
    pedido = q->FieldByName("sequencial_pedido")->AsFloat();
  } else {
    // The container no longer exists in the database; disabling the button makes the test below
    // end the click.
    b_LiberarExpedicao->SetEnabled(false);
  }
  if (!b_LiberarExpedicao->Enabled()) return;
  // Moving the focus to the grid makes an open editor elsewhere give up its value before the order
  // is dealt with.
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
  janela.GravaOrdemAlterada(false);
  const std::string numero = Q_Container->FieldByName("NUMERO_CONTAINER")->AsString();
  if (pedido != 0) {
    if (MessageDlg("Deseja cancelar a liberação da expedição do container " + numero + " ?", mtConfirmation,
                   mbYesNo, 0) == mrYes) {
      // A failure of the package ends in a message, so the HabilitaMoeda call at the end runs
      // after success, failure or a "no".
      try {
        DesfazLiberacao();
        MessageDlg("Cancelado a liberação da expedição com sucesso !", mtInformation, {mbOK}, 0);
      } catch (const Exception& e) {
        MessageDlg("Problemas ao cancelar a liberação da expedição!\n" + e.Message, mtError, {mbOK}, 0);
      }
    }
  } else if (MessageDlg("Deseja liberar para expedição o container " + numero + " ?", mtConfirmation, mbYesNo,
                        0) == mrYes) {
    try {
      Libera(1);
      MessageDlg("Liberado para expedição com sucesso !", mtInformation, {mbOK}, 0);
    } catch (const Exception& e) {
      MessageDlg("Problemas ao Liberar o Container para expedição !\n" + e.Message, mtError, {mbOK}, 0);
    }
  }
  janela.HabilitaMoeda(janela.Ordem()->FieldByName("id_ordem_venda")->AsFloat());
}

// The direction comes from the current grid row: a null sequencial_pedido offers the release, any
// other value its undoing.
void OrdemVendaInvoices::b_LiberarFaturamentoClick(TObject*) {
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
  janela.GravaOrdemAlterada(false);
  const std::string numero = Q_Container->FieldByName("NUMERO_CONTAINER")->AsString();
  if (Q_Container->FieldByName("sequencial_pedido")->IsNull()) {
    if (MessageDlg("Deseja liberar para o faturamento o container " + numero + " ?", mtConfirmation, mbYesNo,
                   0) == mrYes) {
      // Only the release needs the place of origin; an undo goes through without it. The transport
      // mode just picks the wording: M names the port, A the airport, and any other or empty mode
      // the place of shipment.
      if (Q_Invoice->FieldByName("PORTO_ORIGEM")->IsNull()) {
        const std::string modo = Q_Invoice->FieldByName("MODO_TRANSPORTE")->AsString();
        const std::string local = modo == "M"   ? "o Porto Origem"
                                  : modo == "A" ? "o Aeroporto Origem"
                                                : "o Local de Embarque";
        MessageDlg("Antes de liberar o container para o faturamento, é necessário informar " + local +
                       " da invoice!",
                   mtWarning, {mbOK}, 0);
        // Abort raises the silent exception, so neither the release nor the HabilitaMoeda call
        // below is reached.
        Abort();
      }
      Libera(0);
      MessageDlg("Liberado para o faturamento com sucesso !", mtInformation, {mbOK}, 0);
    }
  } else if (MessageDlg("Deseja cancelar a liberação do faturamento do container " + numero + " ?",
                        mtConfirmation, mbYesNo, 0) == mrYes) {
    DesfazLiberacao();
    MessageDlg("Cancelado a liberação do faturamento com sucesso !", mtInformation, {mbOK}, 0);
  }
  janela.HabilitaMoeda(janela.Ordem()->FieldByName("id_ordem_venda")->AsFloat());
}

// A shortcut must not get past the button's state, so a disabled button is not clicked.
void OrdemVendaInvoices::LiberarDesfazerLiberaodaExpedio1Click(TObject*) {
  if (b_LiberarExpedicao->Enabled()) b_LiberarExpedicao->Click();
}

void OrdemVendaInvoices::LiberarDesfazerLiberaodaFaturamentoClick(TObject*) {
  if (b_LiberarFaturamento->Enabled()) b_LiberarFaturamento->Click();
}

// The button's caption holds the state: the exact text "&Encerrar Expedição" means close, any
// other text means reopen. The literal here and the ones set in the last line must stay equal, or
// a click would take the wrong branch.
void OrdemVendaInvoices::SpeedButton15Click(TObject*) {
  janela.GravaOrdemAlterada(true);
  const bool encerra = SpeedButton15->Caption() == "&Encerrar Expedição";
  auto q = ConsultaAvulsa(encerra ? "update /*PROG #7313*/ korva_ven.ordem_venda\n"
                                    "set data_conclusao_expedicao = :data_conclusao_expedicao,\n"
                                    "usuario_conclusao_expedicao = :usuario_conclusao_expedicao,\n"
                                    "situacao_conclusao_expedicao = 1\n"
                                    "where id_ordem_venda = :id_ordem_venda"
                                  : "update /*PROG #7313*/ korva_ven.ordem_venda\n"
                                    "set data_conclusao_expedicao = null,\n"
                                    "usuario_conclusao_expedicao = null,\n"
                                    "situacao_conclusao_expedicao = 0\n"
                                    "where id_ordem_venda = :id_ordem_venda");
  // Read once from the server, so the stored date and the text shown in fechamento carry the same
  // moment, whatever the workstation's clock says.
  const TDateTime agora = DataHoraServidor();
  const std::string usuario = UsuarioAtual();
  // The reopening statement has neither parameter, since it writes null itself; looking them up
  // there would fail.
  if (encerra) {
    q->ParamByName("data_conclusao_expedicao")->SetAsDateTime(agora);
    q->ParamByName("usuario_conclusao_expedicao")->SetAsString(usuario);
  }
  q->ParamByName("id_ordem_venda")->SetValue(janela.Ordem()->FieldByName("id_ordem_venda")->Value());
  q->ExecSQL();
  if (!EmEdicao(janela.Ordem())) janela.Ordem()->Edit();
  if (encerra)
    janela.Ordem()->FieldByName("fechamento")->SetAsString(usuario + " - " + DateTimeToStr(agora));
  else
    janela.Ordem()->FieldByName("fechamento")->Clear();
  janela.GravaOrdem();
  // The order is put back into editing after the save, so the user can go on changing it.
  janela.Ordem()->Edit();
  SpeedButton15->SetCaption(encerra ? "&Desfazer Encerramento Expedição" : "&Encerrar Expedição");
}
