// The tab "Produção" of the order detail window: the companies with an active production
// line, each released for the order by a tick written at once, and the labelled boxes made
// for the order and still in stock, ticked line by line for their transfer.
#include <memory>
#include <string>

#include "export_orders/ControlesJanela.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/etiquetas/U_OrdemVendaExportacaoTransferenciaEtq.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using controles::BotaoRotulado;

using Detalhe = TF_OrdemVendaExportacaoDetalhe;

using controles::EmEdicao;

std::unique_ptr<TQuery> Consulta(const std::string& texto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// Every company with an active line, with the order's release when it has one.
const char* const kConsultaLinhaOP =
    "SELECT /*PRG #7313*/ L.*, E.CODIGO_EMPRESA EMPRESA, E.RAZAO_SOCIAL, E.SIF,\n"
    "       DECODE(L.ID_ORDEM_VENDA_LINHA_PRODUCAO, NULL, 0, 1) LIBERADO\n"
    "  FROM KORVA_FIS.EMPRESA E\n"
    "  LEFT JOIN KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO L\n"
    "    ON L.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
    " WHERE EXISTS (SELECT 1 FROM KORVA_PCP.LINHA_PRODUCAO LP\n"
    "                WHERE LP.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND LP.ATIVA = 1)\n"
    " ORDER BY E.CODIGO_EMPRESA";

// The columns every kind of box shows, from the box L, its product P and the line LP.
std::string ColunasEtiqueta(const std::string& tipo, const std::string& empresa, const std::string& linha,
                            const std::string& descricaoLinha) {
  return "SELECT '" + tipo + "' TIPO, :ID_ORDEM_VENDA ID_ORDEM_VENDA, " + empresa + " CODIGO_EMPRESA,\n" +
         "       " + linha + " ID_LINHA_PRODUCAO, " + descricaoLinha + " DESCRICAO_LINHA_PRODUCAO,\n" +
         "       " + linha + " || ' - ' || " + descricaoLinha +
         " LINHA_PRODUCAO,\n"
         "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,\n"
         "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO PRODUTO, L.ID_LOTE_ENTRADA, L.DATA_PRODUCAO,\n"
         "       L.NUMERO_CAIXA, L.DATA_ETIQUETA, L.USUARIO_CRIACAO, L.QUANTIDADE PECAS,\n"
         "       L.PESO PESO_LIQUIDO,\n"
         "       CASE WHEN NVL(L.TARA_TOTAL, 0) = 0\n"
         "            THEN KORVA_VEN.PESO_BRUTO_PRODUTO(L.SEQUENCIAL_PRODUTO, L.PESO, L.QUANTIDADE)\n"
         "            ELSE L.PESO + L.TARA_TOTAL END PESO_BRUTO,\n"
         "       0 SELECIONADO\n";
}

// Boxes in stock: not shipped, not cancelled, not tied to a batch order item.
const char* const kEmEstoque =
    "   AND NVL(L.EXPEDIDO, 0) = 0 AND NVL(L.CANCELADO, 0) = 0 AND L.ID_ITEM_PEDIDO_LOTE IS NULL\n"
    "   AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n";

std::string ConsultaEtiquetas() {
  const std::string comLinha = "LP.ID_LINHA_PRODUCAO", descricao = "LP.DESCRICAO";
  const std::string item =
      "EXISTS (SELECT 1 FROM KORVA_PCP.ITEM_TABELA_PCP I WHERE I.ID_TABELA_PCP = L.ID_TABELA_PCP\n"
      "               AND I.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND I.ID_ORDEM_VENDA ";
  return ColunasEtiqueta("ITEM", "LP.CODIGO_EMPRESA", comLinha, descricao) +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,\n"
         "       KORVA_VEN.PRODUTO P\n"
         " WHERE T.ID_TABELA_PCP = L.ID_TABELA_PCP AND LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n"
         "   AND " +
         item +
         "= :ID_ORDEM_VENDA)\n"
         "   AND T.ID_ORDEM_VENDA IS NULL AND L.ID_ORDEM_VENDA IS NULL\n" +
         kEmEstoque + "UNION ALL\n" + ColunasEtiqueta("OP", "LP.CODIGO_EMPRESA", comLinha, descricao) +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.TABELA_PCP T, KORVA_PCP.LINHA_PRODUCAO LP,\n"
         "       KORVA_VEN.PRODUTO P\n"
         " WHERE T.ID_TABELA_PCP = L.ID_TABELA_PCP AND LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n"
         "   AND T.ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND NOT " +
         item + "IS NOT NULL)\n   AND L.ID_ORDEM_VENDA IS NULL\n" + kEmEstoque + "UNION ALL\n" +
         ColunasEtiqueta("OP", "LP.CODIGO_EMPRESA", comLinha, descricao) +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.LINHA_PRODUCAO LP, KORVA_VEN.PRODUTO P\n"
         " WHERE L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO\n" +
         kEmEstoque + "UNION ALL\n" + ColunasEtiqueta("OP", "A.CODIGO_EMPRESA", "0", "'SEM LINHA PRODUCAO'") +
         "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_MAT.ALMOXARIFADO A, KORVA_VEN.PRODUTO P\n"
         " WHERE L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA AND L.ID_LINHA_PRODUCAO IS NULL\n"
         "   AND A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO\n" +
         kEmEstoque + " ORDER BY LINHA_PRODUCAO, DATA_PRODUCAO";
}

TcxGridDBTableView* Visao(TComponent* owner, TcxGrid* grid, const std::string& nome, TDataSource* ds) {
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(ds);
  grid->Levels(0)->SetGridView(v);
  return v;
}

TcxGridDBColumn* Coluna(TcxGridDBTableView* view, const std::string& campo, const std::string& titulo,
                        bool editavel = false) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(view->Name() + campo);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Options.Editing = editavel;
  return c;
}

TcxCheckBoxProperties* Marca(TcxGridDBColumn* c) {
  auto* p = c->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  p->ValueChecked = Variant(1);
  p->ValueUnchecked = Variant(0);
  c->Options.Editing = true;
  return p;
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void Detalhe::CriaAbaProducao() {
  Q_OrdemLinhaOP->SQL()->SetText(kConsultaLinhaOP);
  Q_OrdemLinhaOP->BeforeInsert = [this](TDataSet* d) { Q_OrdemLinhaOPBeforeInsert(d); };
  Q_OrdemLinhaOP->BeforePost = [this](TDataSet* d) { Q_OrdemLinhaOPBeforePost(d); };
  Q_EtqOv->SQL()->SetText(ConsultaEtiquetas());

  cxGrdProducao = NewControl<TcxGrid>(this, TabLinhaProducao, "cxGrdProducao");
  cxGrdProducao->Align = alTop;
  cxGrdProducao->TabStop = true;
  cxGrdProducao->PopupMenu = PopupMenu4;
  cxGrdProducao->OnExit = [this](TObject* s) { cxGrdProducaoExit(s); };
  DbtvProducao = Visao(this, cxGrdProducao, "DbtvProducao", DS_OrdemLinhaOP);
  DbtvProducao->OptionsView.GroupByBox = false;
  DbtvProducaoEMPRESA = Coluna(DbtvProducao, "EMPRESA", "Empresa");
  Coluna(DbtvProducao, "RAZAO_SOCIAL", "Razão Social");
  Coluna(DbtvProducao, "SIF", "SIF");
  DbtvProducaoLIBERADO = Coluna(DbtvProducao, "LIBERADO", "Liberado");
  Marca(DbtvProducaoLIBERADO)->OnEditValueChanged = [this](TObject* s) {
    DbtvProducaoLIBERADOPropertiesEditValueChanged(s);
  };
  DbtvProducao->OnDblClick = [this](TObject* s) { SpeedButton8Click(s); };
  DbtvProducao->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DTVProdutoKeyDown(s, k, sh); };

  cxGrdEtiquetas = NewControl<TcxGrid>(this, TabLinhaProducao, "cxGrdEtiquetas");
  cxGrdEtiquetas->Align = alClient;
  cxGrdEtiquetas->TabStop = true;
  cxGrdEtiquetas->PopupMenu = PopupMenu4;
  cxGrdEtiquetas->OnExit = [this](TObject* s) { cxGrdProducaoExit(s); };
  DbtvEtiquetas = Visao(this, cxGrdEtiquetas, "DbtvEtiquetas", DS_EtqOv);
  DbtvEtiquetas->OptionsData.Inserting = false;
  DbtvEtiquetas->OptionsData.Deleting = false;
  DbtvEtiquetas->OptionsView.GroupByBox = false;
  DbtvEtiquetas->OptionsView.Footer = true;
  DbtvEtiquetas->OptionsView.GroupFooters = gfVisibleWhenExpanded;
  DbtvEtiquetasLINHA_PRODUCAO = Coluna(DbtvEtiquetas, "LINHA_PRODUCAO", "Linha Produção");
  DbtvEtiquetasLINHA_PRODUCAO->GroupIndex = 0;
  DbtvEtiquetasLINHA_PRODUCAO->SetVisible(false);
  DbtvEtiquetasDATA_PRODUCAO = Coluna(DbtvEtiquetas, "DATA_PRODUCAO", "Data Produção");
  DbtvEtiquetasDATA_PRODUCAO->GroupIndex = 1;
  DbtvEtiquetasDATA_PRODUCAO->SetVisible(false);
  DbtvEtiquetasSELECIONADO = Coluna(DbtvEtiquetas, "SELECIONADO", "...");
  Marca(DbtvEtiquetasSELECIONADO)->ImmediatePost = true;
  Coluna(DbtvEtiquetas, "CODIGO_PRODUTO", "Cód. Produto");
  Coluna(DbtvEtiquetas, "DESCRICAO_PRODUTO", "Descrição Produto");
  Coluna(DbtvEtiquetas, "NUMERO_CAIXA", "N° Etiqueta");
  DbtvEtiquetasPECAS = Coluna(DbtvEtiquetas, "PECAS", "Peças");
  DbtvEtiquetasPESO_LIQUIDO = Coluna(DbtvEtiquetas, "PESO_LIQUIDO", "Peso Líq.");
  DbtvEtiquetasPESO_BRUTO = Coluna(DbtvEtiquetas, "PESO_BRUTO", "Peso Bruto");
  Coluna(DbtvEtiquetas, "DATA_ETIQUETA", "Data Criação");
  Coluna(DbtvEtiquetas, "USUARIO_CRIACAO", "Usuário Criação");
  TcxDataSummary& soma = DbtvEtiquetas->DataController().Summary;
  TcxDataSummaryItem* contagem = soma.AddDefaultGroupSummaryItem(DbtvEtiquetasPECAS, skCount, "", spGroup);
  contagem->OnGetText = [this](TcxDataSummaryItem* s, const Variant& v, bool f, std::string& t) {
    DbtvEtiquetasTcxGridDBDataControllerTcxDataSummaryDefaultGroupSummaryItems0GetText(s, v, f, t);
  };
  for (auto [coluna, formato] : {std::pair{DbtvEtiquetasPECAS, ",0"},
                                 {DbtvEtiquetasPESO_LIQUIDO, ",0.000"},
                                 {DbtvEtiquetasPESO_BRUTO, ",0.000"}}) {
    coluna->Summary.FooterKind = skSum;
    coluna->Summary.FooterFormat = formato;
    soma.AddDefaultGroupSummaryItem(coluna, skSum, formato, spFooter);
  }

  b_SelecionarTodosEtqOV = BotaoRotulado(this, TabLinhaProducao, "b_SelecionarTodosEtqOV",
                                         "Marcar todas etiquetas da Linha de Produção",
                                         [this](TObject* s) { b_SelecionarTodosEtqOVClick(s); });
  b_DesmarcarTodosEtqOv = BotaoRotulado(this, TabLinhaProducao, "b_DesmarcarTodosEtqOv",
                                        "Desmarcar todas etiquetas da Linha de Produção",
                                        [this](TObject* s) { b_DesmarcarTodosEtqOvClick(s); });
  b_InverterSelecaoEtqOV = BotaoRotulado(this, TabLinhaProducao, "b_InverterSelecaoEtqOV",
                                         "Inverter marcação das etiquetas da Linha de Produção",
                                         [this](TObject* s) { b_InverterSelecaoEtqOVClick(s); });
  btnTransfEtqOV = BotaoRotulado(this, TabLinhaProducao, "btnTransfEtqOV", "Transferir",
                                 [this](TObject* s) { btnTransfEtqOVClick(s); });
}

// ---- companies ----------------------------------------------------------------------------

void Detalhe::Q_OrdemLinhaOPBeforeInsert(TDataSet*) {
  Abort();
}

void Detalhe::DbtvProducaoLIBERADOPropertiesEditValueChanged(TObject*) {
  TField* liberado = Q_OrdemLinhaOP->FieldByName("LIBERADO");
  if (liberado->AsInteger() == 0) {
    // A released company's code: the row's company is the released one.
    const Variant empresa = Q_OrdemLinhaOP->FieldByName("EMPRESA")->Value();
    const Variant ordem = MainTable->FieldByName("ID_ORDEM_VENDA")->Value();
    auto q = Consulta(
        "SELECT /*PRG #7313*/ COUNT(1) QTD FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO I\n"
        " WHERE I.CODIGO_EMPRESA = :CODIGO_EMPRESA AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
    q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(ordem);
    q->Open();
    if (q->FieldByName("QTD")->AsInteger() > 0) {
      const std::string pergunta = "Existe Distribuição feita para a Empresa \"" +
                                   Q_OrdemLinhaOP->FieldByName("RAZAO_SOCIAL")->AsString() +
                                   "\"!\rDeseja desmarcá-la e excluir os itens distribuídos relativos a esta "
                                   "Empresa?";
      if (Application->MessageBox(pergunta, ".:: Confirmação ::.", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        liberado->SetAsInteger(1);
        Abort();
      }
      ExcluiDistribuicaoProducao(ordem.AsFloat(), empresa.AsFloat());
    }
  }
  // The release itself is written when the row is posted, on leaving the grid.
}

bool Detalhe::ExcluiDistribuicaoProducao(double IdOrdemVenda, double CodigoEmpresa) {
  auto q = Consulta(
      "DELETE /*PRG #7313*/ korva_ven.item_distribuicao_producao i  WHERE I.CODIGO_EMPRESA = :CODIGO_EMPRESA "
      "   AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA ");
  q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(CodigoEmpresa);
  q->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(IdOrdemVenda);
  q->ExecSQL();
  return true;
}

void Detalhe::Q_OrdemLinhaOPBeforePost(TDataSet* DataSet) {
  TField* chave = DataSet->FieldByName("ID_ORDEM_VENDA_LINHA_PRODUCAO");
  if (DataSet->FieldByName("LIBERADO")->AsInteger() != 0) {
    const bool existe = !chave->IsNull() &&
                        !BuscaValor("KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO", "ID_ORDEM_VENDA_LINHA_PRODUCAO",
                                    "ID_ORDEM_VENDA_LINHA_PRODUCAO", "", chave->Value())
                             .IsNull();
    if (existe) return;
    // A new order's release is written too, under the key the list gave the order: the
    // order's save counts its releases.
    chave->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_LINHA_PRODUCAO"));
    DataSet->FieldByName("ID_ORDEM_VENDA")->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
    DataSet->FieldByName("CODIGO_EMPRESA")->SetValue(DataSet->FieldByName("EMPRESA")->Value());
    auto q = Consulta(
        "INSERT /*PROG #7313*/ INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO\n"
        "  (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA)\n"
        "VALUES (:ID_ORDEM_VENDA_LINHA_PRODUCAO, :ID_ORDEM_VENDA, :CODIGO_EMPRESA)");
    q->ParamByName("ID_ORDEM_VENDA_LINHA_PRODUCAO")->SetValue(chave->Value());
    q->ParamByName("ID_ORDEM_VENDA")->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA")->Value());
    q->ParamByName("CODIGO_EMPRESA")->SetValue(DataSet->FieldByName("EMPRESA")->Value());
    try {
      q->ExecSQL();
    } catch (const Exception& e) {
      throw Exception(e.Message + "Problemas ao inserir a Linha!");
    }
    return;
  }
  auto q = Consulta(
      "delete /*PRG #7313*/ KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO  where ID_ORDEM_VENDA_LINHA_PRODUCAO = "
      ":ID_ORDEM_VENDA_LINHA_PRODUCAO");
  q->ParamByName("ID_ORDEM_VENDA_LINHA_PRODUCAO")->SetValue(chave->Value());
  try {
    q->ExecSQL();
  } catch (const Exception& e) {
    throw Exception(e.Message + "Problemas ao eliminar a Empresa!");
  }
}

void Detalhe::cxGrdProducaoExit(TObject*) {
  if (EmEdicao(Q_OrdemLinhaOP)) Q_OrdemLinhaOP->Post();
}

// ---- labels -------------------------------------------------------------------------------

void Detalhe::DbtvEtiquetasTcxGridDBDataControllerTcxDataSummaryDefaultGroupSummaryItems0GetText(
    TcxDataSummaryItem*, const Variant&, bool, std::string& AText) {
  AText = "Etiquetas -> " + AText;
}

void Detalhe::MarcaEtiquetasDaLinha(int Marca) {
  if (!Q_EtqOv->Active() || Q_EtqOv->IsEmpty()) return;
  if (EmEdicao(Q_EtqOv)) Q_EtqOv->Post();
  const Variant atual = Q_EtqOv->FieldByName("ID_LOTE_ENTRADA")->Value();
  const Variant linha = Q_EtqOv->FieldByName("ID_LINHA_PRODUCAO")->Value();
  DbtvEtiquetas->DataController().BeginUpdate();
  Q_EtqOv->DisableControls();
  try {
    for (Q_EtqOv->First(); !Q_EtqOv->Eof(); Q_EtqOv->Next()) {
      if (VarToStr(Q_EtqOv->FieldByName("ID_LINHA_PRODUCAO")->Value()) != VarToStr(linha)) continue;
      TField* tick = Q_EtqOv->FieldByName("SELECIONADO");
      const int valor = Marca >= 0 ? Marca : (tick->AsInteger() == 1 ? 0 : 1);
      Q_EtqOv->Edit();
      tick->SetAsInteger(valor);
      Q_EtqOv->Post();
    }
  } catch (...) {
    Q_EtqOv->EnableControls();
    DbtvEtiquetas->DataController().EndUpdate();
    throw;
  }
  Q_EtqOv->EnableControls();
  DbtvEtiquetas->DataController().EndUpdate();
  Q_EtqOv->Locate("ID_LOTE_ENTRADA", atual);
}

void Detalhe::b_SelecionarTodosEtqOVClick(TObject*) {
  MarcaEtiquetasDaLinha(1);
}

void Detalhe::b_DesmarcarTodosEtqOvClick(TObject*) {
  MarcaEtiquetasDaLinha(0);
}

void Detalhe::b_InverterSelecaoEtqOVClick(TObject*) {
  MarcaEtiquetasDaLinha(-1);
}

void Detalhe::btnTransfEtqOVClick(TObject*) {
  if (EmEdicao(Q_EtqOv)) Q_EtqOv->Post();
  // Released in every case, also when the transfer fails.
  std::unique_ptr<TF_OrdemVendaExportacaoTransferenciaEtq, void (*)(TF_OrdemVendaExportacaoTransferenciaEtq*)>
      janela(CreateForm<TF_OrdemVendaExportacaoTransferenciaEtq>(this),
             [](TF_OrdemVendaExportacaoTransferenciaEtq* f) {
               F_OrdemVendaExportacaoTransferenciaEtq = nullptr;
               f->Free();
             });
  F_OrdemVendaExportacaoTransferenciaEtq = janela.get();
  janela->vIdOrdemVendaOrigem = MainTable->FieldByName("ID_ORDEM_VENDA")->AsFloat();
  janela->ShowModal();
}
