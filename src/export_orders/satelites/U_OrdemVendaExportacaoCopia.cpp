/*
 * Lets the user pick a source order, mark its items and copy them into the order open in the
 * detail window. Typing or finding an order ends in edtOrdemVendaExit, which shows its description
 * and loads its items through ListaItens; the three mark buttons rewrite SELECIONADO through
 * Marca. B_NovoClick saves a destination that is not stored yet, puts the marked item ids into
 * list 1 and runs the database procedure. After a successful copy, or on leaving, Limpa resets the
 * window.
 */
#include "export_orders/satelites/U_OrdemVendaExportacaoCopia.h"

#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

#include <string>

TF_OrdemVendaExportacaoCopia* F_OrdemVendaExportacaoCopia = nullptr;

namespace {

constexpr uint16_t kF3 = 114;

// Each item comes back with a constant '0' as its mark, so a freshly loaded list has nothing
// selected.
const char* const kItens =
    "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, I.ID_ORDEM_VENDA, I.ID_ORDEM_VENDA_ITEM, '0' SELECIONADO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P\n"
    " WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "   AND I.ID_ORDEM_VENDA = :id_ordem_venda\n"
    " ORDER BY I.ID_ORDEM_VENDA_ITEM";

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoCopia;
using namespace leiaute;

const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {em<&W::Label1>, "Label1", "Panel1", "Ordem Venda Origem"},
    {em<&W::edtOrdemVenda>, "edtOrdemVenda", "Panel1", "", "", "", kTab},
    {em<&W::btnOrdem_Venda>, "btnOrdem_Venda", "Panel1", "", "", "Pesquisar ordem de venda"},
    {em<&W::txtOrdemVenda>, "txtOrdemVenda", "Panel1"},
    {em<&W::b_SelecionarTodosEtqOV>, "b_SelecionarTodosEtqOV", "Panel1", "", "", "Selecionar todos"},
    {em<&W::b_DesmarcarTodosEtqOv>, "b_DesmarcarTodosEtqOv", "Panel1", "", "", "Desmarcar todos"},
    {em<&W::b_InverterSelecaoEtqOV>, "b_InverterSelecaoEtqOV", "Panel1", "", "", "Inverter seleção"},
    {em<&W::cxGrid1>, "cxGrid1", "", "", "", "", kCliente},
};

const Visao<W> kVisoes[] = {
    {em<&W::DbtvProducao>, "DbtvProducao", "cxGrid1", "dsOrdemVendas",
     kAutoLargura | kSemIncluir | kSemExcluir},
};

const Coluna<W> kColunas[] = {
    {em<&W::DbtvProducaoCODIGO_PRODUTO>, "DbtvProducao", "CODIGO_PRODUTO", "Produto", 0, kSemEdicao},
    {em<&W::DbtvProducaoDESCRICAO>, "DbtvProducao", "DESCRICAO", "Descrição", 0, kSemEdicao},
    {em<&W::DbtvProducaoSELECIONADO>, "DbtvProducao", "SELECIONADO", "Copiar", 0, kColunaNormal, kCaixaCx},
    {em<&W::DbtvProducaoID_ORDEM_VENDA_ITEM>, "DbtvProducao", "ID_ORDEM_VENDA_ITEM", "ID_ORDEM_VENDA_ITEM", 0,
     kOculta},
};

// The marks live only in the cache: the update object has no statements.
const Consulta<W> kConsultas[] = {
    {em<&W::qryOrdemVendas>, "qryOrdemVendas", kItens, "Data_Base", kCache, em<&W::dsOrdemVendas>,
     "dsOrdemVendas", "updOrdemVendas", em<&W::updOrdemVendas>},
};

const Evento<W> kEventos[] = {
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"edtOrdemVenda", Saida<&W::edtOrdemVendaExit>},
    {"edtOrdemVenda", TeclaBaixa<&W::edtOrdemVendaKeyDown>},
    {"btnOrdem_Venda", Clique<&W::btnOrdem_VendaClick>},
    {"b_SelecionarTodosEtqOV", Clique<&W::b_SelecionarTodosEtqOVClick>},
    {"b_DesmarcarTodosEtqOv", Clique<&W::b_DesmarcarTodosEtqOvClick>},
    {"b_InverterSelecaoEtqOV", Clique<&W::b_InverterSelecaoEtqOVClick>},
};

}  // namespace

TF_OrdemVendaExportacaoCopia::TF_OrdemVendaExportacaoCopia(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoCopia");
  SetCaption("Copiar Itens");
  B_Novo->SetCaption("&Copiar");
  B_Novo->Hint = "Copiar itens";
  B_Grava->SetVisible(false);
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos});
  edtOrdemVenda->Decimals = 0;
  edtOrdemVenda->AllowNegative = false;
  edtOrdemVenda->SetValue(0);
  // The query gives the mark as text.
  auto& marca = DbtvProducaoSELECIONADO->PropertiesOf<TcxCheckBoxProperties>();
  // These texts have to agree with the query's '0', the values Marca writes and the "1" that
  // B_NovoClick tests for.
  marca.ValueChecked = Variant("1");
  marca.ValueUnchecked = Variant("0");
  SetActiveControl(edtOrdemVenda);
}

// Fetches the destination query anew on each call instead of keeping a pointer, and throws when
// the order window or its order is absent, so callers use the result without a null check.
TQuery* TF_OrdemVendaExportacaoCopia::Destino() const {
  OrdemVendaJanela* ordem = ordem_aberta::Janela();
  if (ordem == nullptr || ordem->Ordem() == nullptr)
    throw Exception("A ordem de venda de destino não está aberta.");
  return ordem->Ordem();
}

void TF_OrdemVendaExportacaoCopia::ListaItens(double IdOrdemVenda) {
  qryOrdemVendas->Close();
  qryOrdemVendas->ParamByName("id_ordem_venda")->SetValue(Variant(IdOrdemVenda));
  qryOrdemVendas->Open();
}

// Loads the items of order 0 instead of closing the query, so the grid stays on an open dataset,
// which is empty as long as no order has the number 0.
void TF_OrdemVendaExportacaoCopia::Limpa() {
  edtOrdemVenda->SetValue(0);
  txtOrdemVenda->SetCaption("");
  ListaItens(0);
}

void TF_OrdemVendaExportacaoCopia::edtOrdemVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == kF3 && btnOrdem_Venda->Enabled()) btnOrdem_VendaClick(Sender);
}

void TF_OrdemVendaExportacaoCopia::btnOrdem_VendaClick(TObject*) {
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
  // The search leaves out the destination itself and the orders of other companies: with order 120
  // of company 1 open, it offers company 1's orders except 120, highest number first.
  TQuery* destino = Destino();
  // Both keys are numbers read from the destination row's numeric fields.
  const Variant v = F_PesquisaGlobal5->Open(
      "select o.id_ordem_venda \"Código\", o.descricao \"Descrição\"\n"
      "  from korva_ven.ordem_venda o\n"
      " where o.codigo_empresa = " +
          Inteiro(destino->FieldByName("CODIGO_EMPRESA")) +
          "\n"
          "   and o.id_ordem_venda <> " +
          Inteiro(destino->FieldByName("ID_ORDEM_VENDA")) + "\n order by o.id_ordem_venda desc",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  edtOrdemVenda->SetValue(v.AsFloat());
  // The exit handler is called directly because setting the value in code does not leave the
  // field, and the grid would go on showing the former order's items.
  edtOrdemVendaExit(edtOrdemVenda);
}

void TF_OrdemVendaExportacaoCopia::edtOrdemVendaExit(TObject*) {
  const double origem = edtOrdemVenda->Value();
  const Variant descricao =
      BuscaValor("korva_ven.ordem_venda", "descricao", "id_ordem_venda", "", Variant(origem));
  txtOrdemVenda->SetCaption(descricao.IsNull() ? "" : descricao.AsString());
  ListaItens(origem);
}

// Gives each listed item the mark that Regra returns for its old one; a closed or empty query is
// left alone. Controls are detached during the loop so the grid does not follow row by row, and
// the error path attaches them again before passing the exception on, since the grid would
// otherwise stay frozen. At the end the row that was current is selected again.
void TF_OrdemVendaExportacaoCopia::Marca(const std::function<std::string(const std::string&)>& Regra) {
  if (!qryOrdemVendas->Active() || qryOrdemVendas->IsEmpty()) return;
  TBookmark atual = qryOrdemVendas->GetBookmark();
  qryOrdemVendas->DisableControls();
  try {
    for (qryOrdemVendas->First(); !qryOrdemVendas->Eof(); qryOrdemVendas->Next()) {
      TField* f = qryOrdemVendas->FieldByName("SELECIONADO");
      qryOrdemVendas->Edit();
      f->SetAsString(Regra(f->AsString()));
      qryOrdemVendas->Post();
    }
  } catch (...) {
    qryOrdemVendas->EnableControls();
    throw;
  }
  qryOrdemVendas->EnableControls();
  if (qryOrdemVendas->BookmarkValid(atual)) qryOrdemVendas->GotoBookmark(atual);
}

void TF_OrdemVendaExportacaoCopia::b_SelecionarTodosEtqOVClick(TObject*) {
  Marca([](const std::string&) { return std::string("1"); });
}

void TF_OrdemVendaExportacaoCopia::b_DesmarcarTodosEtqOvClick(TObject*) {
  Marca([](const std::string&) { return std::string("0"); });
}

// Any mark other than "1" counts as unmarked, so "1", "0", "1" becomes "0", "1", "0".
void TF_OrdemVendaExportacaoCopia::b_InverterSelecaoEtqOVClick(TObject*) {
  Marca([](const std::string& v) { return std::string(v == "1" ? "0" : "1"); });
}

void TF_OrdemVendaExportacaoCopia::B_NovoClick(TObject*) {
  // List 1 is emptied first, so ids from an earlier attempt do not mix with this selection.
  LimpaClausulaIn(1);
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
  TQuery* destino = Destino();
  // The order the items go into must exist first: a new order, being inserted or posted
  // into the cache by the items tab, is saved the way the detail window's own save does,
  // so that the later save does not insert it again.
  if (destino->State() == dsInsert || destino->UpdateStatus() == usInserted)
    ordem_aberta::Janela()->GravaOrdemEmEdicao();
  int marcados = 0;
  if (qryOrdemVendas->Active()) {
    // A mark just changed in the grid may still be in edit state; posting it first puts it into
    // the row before the loop reads it.
    if (EmEdicao(qryOrdemVendas)) qryOrdemVendas->Post();
    TBookmark atual = qryOrdemVendas->GetBookmark();
    for (qryOrdemVendas->First(); !qryOrdemVendas->Eof(); qryOrdemVendas->Next()) {
      // The continue still runs Next, so the loop moves on: with marks 1, 0, 1 the first and third
      // ids go into the list and marcados ends at 2.
      if (qryOrdemVendas->FieldByName("SELECIONADO")->AsString() != "1") continue;
      InsereClausulaIn(1, qryOrdemVendas->FieldByName("ID_ORDEM_VENDA_ITEM")->Value());
      ++marcados;
    }
    if (qryOrdemVendas->BookmarkValid(atual)) qryOrdemVendas->GotoBookmark(atual);
  }
  if (marcados == 0) {
    MessageDlg("ATENÇÃO: É necessário selecionar ao menos um item para copiar. Por favor verifique.",
               mtInformation, {mbOK}, 0);
    // Leaves the handler before the database block runs; it stands outside the try below, so the
    // message for a failed copy does not appear as well.
    Abort();
  }
  try {
    auto bloco = std::make_unique<TQuery>(nullptr);
    bloco->SetDatabaseName("Data_Base");
    bloco->SQL()->SetText(
        "BEGIN\n"
        "  korva_ven.pkg_ordem_venda.copiar_itens_ordem_venda(:p_id_ordem_venda_destino);\n"
        "END;");
    // The destination is the block's only parameter; the ids of the items to copy were put into
    // list 1 above.
    bloco->ParamByName("p_id_ordem_venda_destino")->SetValue(destino->FieldByName("ID_ORDEM_VENDA")->Value());
    bloco->ExecSQL();
    // Reached only when ExecSQL did not throw, so after a failed copy the source order and its
    // marks remain for another attempt.
    Limpa();
    MessageDlg("Produto(s) copiado(s) com sucesso!", mtInformation, {mbOK}, 0);
  } catch (const Exception& e) {
    MessageDlg("ATENÇÃO: Não foi possível copiar os produtos! Ocorreu o seguinte erro: " + e.Message, mtError,
               {mbOK}, 0);
  }
}

void TF_OrdemVendaExportacaoCopia::B_SairClick(TObject* Sender) {
  TF_DetailGrid5::B_SairClick(Sender);
  Limpa();
}
