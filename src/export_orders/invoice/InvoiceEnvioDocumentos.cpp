#include "export_orders/invoice/InvoiceEnvioDocumentos.h"

#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using P = InvoiceEnvioDocumentos;
using namespace leiaute;

const char* const kSqlInvoiceEnvioBanco =
    "SELECT /*PRG #7309*/ B.*\n"
    "  FROM KORVA_VEN.INVOICE_ENVIO_BANCO B\n"
    " WHERE B.ID_INVOICE = :Id_Invoice\n"
    " ORDER BY B.ID_INVOICE_ENVIO_BANCO";

// The orders generated from the invoice's containers: those their items name and the one each

const Consulta<P> kConsultas[] = {
    {em<&P::Q_InvoiceEnvioBanco>, "Q_InvoiceEnvioBanco", kSqlInvoiceEnvioBanco, "Data_Base", kCache,
     em<&P::DS_InvoiceEnvioBanco>, "DS_InvoiceEnvioBanco", "Upd_InvoiceEnvioBanco",
     em<&P::Upd_InvoiceEnvioBanco>},
};

// The grid shows the window's PopupMenu2; its entries act here.
const Controle<P> kControles[] = {
    {.membro = em<&P::cxGridEnvioBanco>,
     .nome = "cxGridEnvioBanco",
     .pai = "TabSheet3",
     .menu = "PopupMenu2"},
    {em<&P::b_adiciona>, "b_adiciona", "TabSheet3", "", "", "Inclui Item"},
    {em<&P::b_exclui>, "b_exclui", "TabSheet3", "", "", "Exclui Item"},
};

const Visao<P> kVisoes[] = {
    {em<&P::DTVInvoiceEnvioBanco>, "DTVInvoiceEnvioBanco", "cxGridEnvioBanco", "DS_InvoiceEnvioBanco",
     kLinhaNova | kExcluiSemConfirmar, "ID_INVOICE_ENVIO_BANCO", "Clique aqui para incluir um novo registro"},
};

const Coluna<P> kColunas[] = {
    {em<&P::DTVInvoiceEnvioBancoNUMERO_COURRIER>, "DTVInvoiceEnvioBanco", "NUMERO_COURRIER", "No. Courrier"},
    {em<&P::DTVInvoiceEnvioBancoDETALHES>, "DTVInvoiceEnvioBanco", "DETALHES", "Detalhes"},
};

const Evento<P> kEventos[] = {
    {"Q_InvoiceEnvioBanco", ao<&TDataSet::AfterInsert, &P::Q_InvoiceEnvioBancoAfterInsert>},
    {"Q_InvoiceEnvioBanco", ao<&TDataSet::AfterPost, &P::Q_InvoiceEnvioBancoAfterPost>},
    {"Q_InvoiceEnvioBanco", ao<&TDataSet::AfterDelete, &P::Q_InvoiceEnvioBancoAfterDelete>},
    {"b_adiciona", Clique<&P::b_adicionaClick>},
    {"b_exclui", Clique<&P::b_excluiClick>},
    {"Adiciona1", CliqueMenu<&P::b_adicionaClick>},
    {"Exclui1", CliqueMenu<&P::b_excluiClick>},
};

}  // namespace

void InvoiceEnvioDocumentos::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos});
  cxGridEnvioBanco->Levels(0)->SetName(cxGridEnvioBanco->Name() + "Level1");
  cxGridEnvioBancoLevel1 = cxGridEnvioBanco->Levels(0);
}

void InvoiceEnvioDocumentos::Abre() {
  // The rows of a new invoice wait for its save in the cache: reading again would drop them.
  PostaEnvio();
  if (Q_InvoiceEnvioBanco->Active() && Q_InvoiceEnvioBanco->UpdatesPending()) return;
  Q_InvoiceEnvioBanco->Close();
  Q_InvoiceEnvioBanco->ParamByName("Id_Invoice")->SetValue(janela.Campo("ID_INVOICE")->Value());
  Q_InvoiceEnvioBanco->Open();
}

void InvoiceEnvioDocumentos::Fecha() {
  Q_InvoiceEnvioBanco->Close();
}

void InvoiceEnvioDocumentos::b_adicionaClick(TObject*) {
  // A changed invoice is saved first; a new one stays new, its sending rows wait for its save.
  if (janela.Invoice()->State() == dsEdit) janela.GravaEContinua();
  if (!Q_InvoiceEnvioBanco->Active()) {
    Q_InvoiceEnvioBanco->ParamByName("Id_Invoice")->SetValue(janela.Campo("ID_INVOICE")->Value());
    Q_InvoiceEnvioBanco->Open();
  }
  if (cxGridEnvioBanco->CanFocus()) cxGridEnvioBanco->SetFocus();
  DTVInvoiceEnvioBanco->Controller().SetFocusedColumn(DTVInvoiceEnvioBancoNUMERO_COURRIER);
  Q_InvoiceEnvioBanco->Insert();
}

void InvoiceEnvioDocumentos::b_excluiClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  if (Q_InvoiceEnvioBanco->Active() && !Q_InvoiceEnvioBanco->IsEmpty()) Q_InvoiceEnvioBanco->Delete();
}

void InvoiceEnvioDocumentos::Q_InvoiceEnvioBancoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_INVOICE_ENVIO_BANCO")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_invoice_envio_banco"));
  DataSet->FieldByName("ID_INVOICE")->SetValue(janela.Campo("ID_INVOICE")->Value());
}

void InvoiceEnvioDocumentos::Q_InvoiceEnvioBancoAfterPost(TDataSet*) {
  GravaEnvios();
}

void InvoiceEnvioDocumentos::Q_InvoiceEnvioBancoAfterDelete(TDataSet*) {
  GravaEnvios();
}

void InvoiceEnvioDocumentos::GravaEnvios() {
  // Written at once, on their own, when the invoice is in the database; the rows of a new
  // invoice would refer to none, so they wait and go with its save (OnCommit).
  if (janela.Invoice() != nullptr && janela.Invoice()->State() == dsInsert) return;
  if (Q_InvoiceEnvioBanco->Active() && Q_InvoiceEnvioBanco->UpdatesPending())
    Q_InvoiceEnvioBanco->CommitUpdates();
}

void InvoiceEnvioDocumentos::PostaEnvio() {
  // A row still being typed is not left behind by a save or a close; a row the user left
  // empty is dropped.
  if (!EmEdicao(Q_InvoiceEnvioBanco)) return;
  DTVInvoiceEnvioBanco->PostEditor();
  if (Trim(Q_InvoiceEnvioBanco->FieldByName("NUMERO_COURRIER")->AsString()).empty() &&
      Trim(Q_InvoiceEnvioBanco->FieldByName("DETALHES")->AsString()).empty())
    Q_InvoiceEnvioBanco->Cancel();
  else
    Q_InvoiceEnvioBanco->Post();
}

// ---- buttons and lifecycle ------------------------------------------------------------------
