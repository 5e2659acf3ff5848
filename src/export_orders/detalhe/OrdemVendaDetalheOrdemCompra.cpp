// The tab "Ordem Compra" of the export order detail window: the direct purchase orders
// tied to the order, listed from the suite's view on the host's session and added,
// changed and deleted through the purchase-order windows, each action on a second
// connection of its own.
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

TSpeedButton* BotaoOrdemCompra(TComponent* owner, TWinControl* parent, const std::string& nome,
                               const std::string& titulo, TNotifyEvent onClick) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->SetCaption(titulo);
  b->Hint = titulo;
  b->OnClick = std::move(onClick);
  return b;
}

TcxGridDBColumn* ColunaOrdemCompra(TcxGridDBTableView* view, const std::string& campo,
                                   const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Options.Editing = false;
  return c;
}

}  // namespace

void TF_OrdemVendaExportacaoDetalhe::CriaConsultaOrdemCompra() {
  Q_OrdemCompra = new TQuery(this);
  Q_OrdemCompra->SetName("Q_OrdemCompra");
  Q_OrdemCompra->SetDatabaseName("Data_Base");
  Q_OrdemCompra->SQL()->SetText(
      "SELECT V.*,\n"
      "       V.CODIGO_EMPRESA || ' - ' || V.RAZAO_SOCIAL_EMPRESA DESCRICAO_EMPRESA,\n"
      "       '(' || V.CIFRA || ') ' || V.DESCRICAO_MOEDA DESCRICAO_MOEDA_CIFRA\n"
      "  FROM KORVA_MAT.V_ORDEM_COMPRA_DIRETA V\n"
      " WHERE V.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
      " ORDER BY V.ANO_ORDEM_COMPRA DESC, V.NUMERO_ORDEM_COMPRA DESC");
  up_OrdemCompra = new TUpdateSQL(this);
  up_OrdemCompra->SetName("up_OrdemCompra");
  Q_OrdemCompra->SetCachedUpdates(true);
  Q_OrdemCompra->SetUpdateObject(up_OrdemCompra);
  Q_OrdemCompra->AfterOpen = [this](TDataSet* d) { Q_OrdemCompraAfterOpen(d); };
  DS_OrdemCompra = new TDataSource(this);
  DS_OrdemCompra->SetName("DS_OrdemCompra");
  DS_OrdemCompra->SetDataSet(Q_OrdemCompra);
}

void TF_OrdemVendaExportacaoDetalhe::CriaAbaOrdemCompra() {
  b_IncluirOrdemCompra =
      BotaoOrdemCompra(this, tabOrdemCompra, "b_IncluirOrdemCompra", "Incluir Ordem Compra",
                       [this](TObject* s) { b_IncluirOrdemCompraClick(s); });
  b_AlteraOrdemCompra = BotaoOrdemCompra(this, tabOrdemCompra, "b_AlteraOrdemCompra", "Altera Ordem Compra",
                                         [this](TObject* s) { b_AlteraOrdemCompraClick(s); });
  B_ExcluirOrdemCompra = BotaoOrdemCompra(this, tabOrdemCompra, "B_ExcluirOrdemCompra", "Exclui Ordem Compra",
                                          [this](TObject* s) { B_ExcluirOrdemCompraClick(s); });
  cxgOrdemCompra = NewControl<TcxGrid>(this, tabOrdemCompra, "cxgOrdemCompra");
  cxgOrdemCompra->Align = alClient;
  cxgOrdemCompraTB = new TcxGridDBTableView(this);
  cxgOrdemCompraTB->SetName("cxgOrdemCompraTB");
  cxgOrdemCompraTB->DataController().SetDataSource(DS_OrdemCompra);
  cxgOrdemCompraTB->OptionsData.Editing = false;
  cxgOrdemCompraTB->OptionsData.Inserting = false;
  cxgOrdemCompraTB->OptionsData.Deleting = false;
  cxgOrdemCompra->Levels(0)->SetGridView(cxgOrdemCompraTB);
  ColunaOrdemCompra(cxgOrdemCompraTB, "ANO_ORDEM_COMPRA", "Ano");
  ColunaOrdemCompra(cxgOrdemCompraTB, "NUMERO_ORDEM_COMPRA", "Número");
  ColunaOrdemCompra(cxgOrdemCompraTB, "NUMERO_ORDEM", "Documento");
  auto* redespacho = ColunaOrdemCompra(cxgOrdemCompraTB, "REDESPACHO", "Redespacho")
                         ->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  redespacho->ValueChecked = Variant(1);
  redespacho->ValueUnchecked = Variant(0);
  ColunaOrdemCompra(cxgOrdemCompraTB, "DATA_EMISSAO", "Emissão");
  ColunaOrdemCompra(cxgOrdemCompraTB, "USUARIO_CRIACAO", "Usuário");
  ColunaOrdemCompra(cxgOrdemCompraTB, "SITUACAO_COMPRA", "Situação");
  ColunaOrdemCompra(cxgOrdemCompraTB, "PREVISAO_ENTREGA", "Previsão Entrega");
  ColunaOrdemCompra(cxgOrdemCompraTB, "LOCAL_ENTREGA", "Local Entrega");
  ColunaOrdemCompra(cxgOrdemCompraTB, "FRETE", "Frete");
  ColunaOrdemCompra(cxgOrdemCompraTB, "VALOR_TOTAL", "Valor Total");
}

void TF_OrdemVendaExportacaoDetalhe::Q_OrdemCompraAfterOpen(TDataSet* DataSet) {
  for (const char* campo : {"FRETE", "VALOR_TOTAL", "ACRESCIMOS", "DESCONTO", "DESCONTO2"})
    DataSet->FieldByName(campo)->SetDisplayFormat("###,###,##0.00");
}

void TF_OrdemVendaExportacaoDetalhe::b_IncluirOrdemCompraClick(TObject*) {
  AcaoOrdemCompra(TAcaoOrdemCompra::Inclui, b_IncluirOrdemCompra);
}

void TF_OrdemVendaExportacaoDetalhe::b_AlteraOrdemCompraClick(TObject*) {
  AcaoOrdemCompra(TAcaoOrdemCompra::Altera, b_AlteraOrdemCompra);
}

void TF_OrdemVendaExportacaoDetalhe::B_ExcluirOrdemCompraClick(TObject*) {
  AcaoOrdemCompra(TAcaoOrdemCompra::Exclui, B_ExcluirOrdemCompra);
}

void TF_OrdemVendaExportacaoDetalhe::AcaoOrdemCompra(TAcaoOrdemCompra Acao, TSpeedButton* Botao) {
  if (!Botao->Enabled() || !OrdemAberta()) return;
  const bool escolhida = Acao != TAcaoOrdemCompra::Inclui;
  if (escolhida && (!Q_OrdemCompra->Active() || Q_OrdemCompra->IsEmpty())) return;
  // The purchase order refers to a stored export order.
  if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) {
    Grava();
    Altera();
  }
  Variant ano, numero;
  if (escolhida) {
    ano = Q_OrdemCompra->FieldByName("ANO_ORDEM_COMPRA")->Value();
    numero = Q_OrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA")->Value();
  }
  const TStringList* parametros = DataModule_Library->Database1->Params();
  auto* lista = CreateForm<TF_OrdemCompraDireta>(
      this, parametros->Values("SERVER NAME"), parametros->Values("USER NAME"),
      parametros->Values("PASSWORD"), parametros->Values("DEFAULT COMPANY"));
  // Released whatever happens: that closes the second connection.
  try {
    lista->OrigemOrdemCompra.assign(1, 'O');
    lista->IdOrdemVenda = MainTable->FieldByName("ID_ORDEM_VENDA")->AsFloat();
    lista->vCodEmpresa = MainTable->FieldByName("CODIGO_EMPRESA")->AsInteger();
    lista->FormShow(lista);
    TFDQuery* ordens = lista->MainTable;
    // Only the order chosen in the tab: another one must never be changed or deleted.
    const bool localizada = !escolhida || ordens->Locate("ANO_ORDEM_COMPRA;NUMERO_ORDEM_COMPRA",
                                                         std::vector<Variant>{ano, numero});
    if (localizada) {
      switch (Acao) {
        case TAcaoOrdemCompra::Inclui:
          F_OrdemCompraDiretaDetalhe->NovoRegistro(ordens);
          break;
        case TAcaoOrdemCompra::Altera:
          F_OrdemCompraDiretaDetalhe->AlteraRegistro(ordens);
          break;
        case TAcaoOrdemCompra::Exclui:
          F_OrdemCompraDiretaDetalhe->ExcluiRegistro(ordens, true, 0);
          break;
      }
    }
  } catch (...) {
    lista->Free();
    throw;
  }
  lista->Free();
  Reabre(Q_OrdemCompra, "ID_ORDEM_VENDA", "ID_ORDEM_VENDA");
}
