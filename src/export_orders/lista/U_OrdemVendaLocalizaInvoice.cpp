/*
 * Lets the user find an export sales order, invoice or container among the orders of the company
 * chosen in the list window. Three fixed SELECTs are the possible origins; MontaPesquisa copies
 * the chosen one into Q_Pesquisa, applies the list window's company and situation, and rebuilds
 * the grid columns and the field list from the result. Searching moves the cursor over the opened
 * rows without querying again. Confirming closes with mrYes once the key needed by the chosen
 * action is present, and the caller reads the row by its ID_ columns. The chosen action is kept in
 * the registry and preselects both combos at the next opening.
 */
#include "export_orders/lista/U_OrdemVendaLocalizaInvoice.h"

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/os/registry.h"
#include "platform/ui/dialogs.h"

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
// The double quotes are part of the stored registry value. FormCreate compares the whole text, so
// a stored ORDEM VENDA without quotes would not match and would select INVOICE.
const char* const kOrdemVenda = "\"ORDEM VENDA\"";
const char* const kInvoice = "\"INVOICE\"";
const char* const kContainer = "\"CONTAINER\"";
// The key columns the list window reads; never shown, never searched.
const char* const kChaves[] = {"ID_ORDEM_VENDA", "ID_INVOICE", "ID_CONTAINER"};

// The situation filter of the three origins: "A" open, "F" closed, "AB" both.
const char* const kSituacao =
    "   AND DECODE(:Situacao, 'AB', 1, 'A', NVL2(O.DATA_CONCLUSAO_EXPEDICAO, 0, 1),\n"
    "              'F', NVL2(O.DATA_CONCLUSAO_EXPEDICAO, 1, 0), 0) = 1\n";

// One row per order: the invoice and container counts are scalar subqueries, because joining those
// tables would repeat the order for each invoice or container. The (+) joins keep an order whose
// proforma, parties, port or preferred contract is not filled in. The bank hangs on the contract,
// so its join must be outer too, or orders without a contract would drop out. The order number is
// selected twice, as the hidden key ID_ORDEM_VENDA and as the visible "N° OV".
std::string SqlOrdemVenda() {
  // The std::string wrapper is what makes the + below legal, since two C string pointers cannot be
  // added.
  return std::string(
             "SELECT /*PRG #8048*/ O.ID_ORDEM_VENDA,\n"
             "       O.ID_ORDEM_VENDA \"N° OV\",\n"
             "       PF.NUMERO_PROFORMA \"N°. Proforma\",\n"
             "       O.NUMERO_REFERENCIA_FRIGORIFICO \"Ref. Frigorífico\",\n"
             "       O.NUMERO_REFERENCIA_CLIENTE \"Ref. Cliente\",\n"
             "       O.SHIPPING_MARKS \"Shipping Marks\",\n"
             "       O.DADOS_BANCO \"Dados Banco\",\n"
             "       CL.RAZAO_SOCIAL \"Importador\",\n"
             "       CO.RAZAO_SOCIAL \"Consignatário\",\n"
             "       NT.RAZAO_SOCIAL \"Notificado\",\n"
             "       AG.RAZAO_SOCIAL \"Agente\",\n"
             "       DE.RAZAO_SOCIAL \"Despachante\",\n"
             "       E.RAZAO_SOCIAL \"Empresa\",\n"
             "       PA.DESCRICAO \"País\",\n"
             "       PO.DESCRICAO \"Porto\",\n"
             "       IC.CODIGO_INCOTERMS \"Incoterms\",\n"
             "       FP.DESCRICAO \"Forma Pagamento\",\n"
             "       MO.DESCRICAO \"Moeda\",\n"
             "       DECODE(O.TIPO_CONSIGNATARIO, 'N', 'Nominal', 'Ao Portador') \"Tipo Consignatário\",\n"
             "       DECODE(O.TIPO_COMISSAO, 'G', 'Conta Gráfica', 'R', 'Remeter', 'S', 'Sem Comissão',\n"
             "              'P', 'Pago em Território Nacional', 'D', 'Deduzido da Fatura') \"Tipo "
             "Comissão\",\n"
             "       CC.NUMERO_CONTRATO \"Contrato Preferencial\",\n"
             "       BC.NOME \"Banco Contrato Preferencial\",\n"
             "       DA.DESCRICAO \"Destino Abate\",\n"
             "       (SELECT COUNT(1) FROM KORVA_VEN.INVOICE I\n"
             "         WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA) \"Qtd Invoices\",\n"
             "       (SELECT COUNT(1) FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I\n"
             "         WHERE C.ID_INVOICE = I.ID_INVOICE\n"
             "           AND I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA) \"Qtd Container\",\n"
             "       O.CODIGO_EMPRESA \"Cód. Empresa OV\"\n"
             "  FROM KORVA_VEN.ORDEM_VENDA O, KORVA_FIS.EMPRESA E, KORVA_VEN.PROFORMA PF,\n"
             "       KORVA_FIN.CLIENTE CL, KORVA_FIN.CLIENTE CO, KORVA_FIN.CLIENTE NT,\n"
             "       KORVA_FIN.REPRESENTANTE AG, KORVA_MAT.FORNECEDOR DE, KORVA_FIS.PAIS PA,\n"
             "       KORVA_VEN.PORTO PO, KORVA_VEN.INCOTERMS IC, KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO FP,\n"
             "       KORVA_FIN.INDICE MO, KORVA_FIN.CONTRATO_CAMBIO CC, KORVA_FIN.BANCO BC,\n"
             "       KORVA_PEC.DESTINO_ABATE DA\n"
             " WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
             "   AND O.ID_PROFORMA = PF.ID_PROFORMA(+)\n"
             "   AND O.CODIGO_CLIENTE = CL.CODIGO_CLIENTE(+)\n"
             "   AND O.CODIGO_CONSIGNATARIO = CO.CODIGO_CLIENTE(+)\n"
             "   AND O.CODIGO_NOTIFICADO = NT.CODIGO_CLIENTE(+)\n"
             "   AND O.CODIGO_AGENTE = AG.CODIGO_REPRESENTANTE(+)\n"
             "   AND O.CODIGO_DESPACHANTE = DE.CODIGO_FORNECEDOR(+)\n"
             "   AND O.PAIS_DESTINO = PA.ID_PAIS(+)\n"
             "   AND O.PORTO_DESTINO = PO.SEQUENCIAL_PORTO(+)\n"
             "   AND O.ID_INCOTERMS = IC.ID_INCOTERMS(+)\n"
             "   AND O.ID_FORMA_PAGAMENTO_EXPORTACAO = FP.ID_FORMA_PAGAMENTO_EXPORTACAO(+)\n"
             "   AND O.CODIGO_MOEDA = MO.CODIGO_INDICE(+)\n"
             "   AND O.ID_CONTRATO_CAMBIO_PREFERENCIA = CC.ID_CONTRATO_CAMBIO(+)\n"
             "   AND CC.CODIGO_BANCO = BC.CODIGO_BANCO(+)\n"
             "   AND O.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE(+)\n"
             "   AND O.CODIGO_EMPRESA = :codigo_empresa\n") +
         kSituacao + " ORDER BY PF.NUMERO_PROFORMA, O.ID_ORDEM_VENDA";
}

// One row per invoice, so an order without invoices does not appear under this origin. PORTO is
// joined twice, as PO for the origin port and PD for the destination. Both ID_ORDEM_VENDA and
// ID_INVOICE are selected, which lets the order and invoice actions pass the check in
// B_ConfirmaClick.
std::string SqlInvoice() {
  return std::string(
             "SELECT /*PRG #8048*/ I.ID_ORDEM_VENDA, I.ID_INVOICE,\n"
             "       O.ID_ORDEM_VENDA \"N° OV\",\n"
             "       PF.NUMERO_PROFORMA \"Nº Proforma\",\n"
             "       O.CODIGO_EMPRESA \"Cód. Empresa OV\",\n"
             "       I.NUMERO_INVOICE \"N° Invoice\",\n"
             "       I.NUMERO_RESERVA \"N° Booking\",\n"
             "       DECODE(I.MODO_TRANSPORTE, 'M', 'Marítimo', 'A', 'Aéreo', 'R', 'Rodoviário') \"Modo "
             "Transporte\",\n"
             "       CT.DESCRICAO \"Companhia Transporte\",\n"
             "       PO.DESCRICAO \"Porto Origem\",\n"
             "       PD.DESCRICAO \"Porto Destino\",\n"
             "       EF.RAZAO_SOCIAL \"Empresa Faturamento\",\n"
             "       I.NOME_NAVIO \"Navio\",\n"
             "       I.DEAD_LINE_CARGA \"Dead Line\",\n"
             "       I.DATA_BL \"Data BL\",\n"
             "       I.DATA_EXPECTATIVA_SAIDA \"Previsão Saída\",\n"
             "       I.DATA_EXPECTATIVA_CHEGADA \"Previsão Chegada\",\n"
             "       I.DATA_SD \"Data SD\",\n"
             "       I.DATA_AVERBACAO_SD \"Data Averbação SD\",\n"
             "       I.NUMERO_BL \"N° BL\",\n"
             "       I.NUMERO_SD \"N° SD\",\n"
             "       I.NUMERO_RE \"N° RE\",\n"
             "       F.RAZAO_SOCIAL \"Despachante\"\n"
             "  FROM KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O, KORVA_VEN.PROFORMA PF,\n"
             "       KORVA_VEN.COMPANHIA_TRANSPORTE CT, KORVA_VEN.PORTO PO, KORVA_VEN.PORTO PD,\n"
             "       KORVA_FIS.EMPRESA EF, KORVA_MAT.FORNECEDOR F\n"
             " WHERE O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
             "   AND O.ID_PROFORMA = PF.ID_PROFORMA(+)\n"
             "   AND I.ID_COMPANHIA_TRANSPORTE = CT.ID_COMPANHIA_TRANSPORTE(+)\n"
             "   AND I.PORTO_ORIGEM = PO.SEQUENCIAL_PORTO(+)\n"
             "   AND I.PORTO_DESTINO = PD.SEQUENCIAL_PORTO(+)\n"
             "   AND I.CODIGO_EMPRESA_FATURAMENTO = EF.CODIGO_EMPRESA(+)\n"
             "   AND I.CODIGO_DESPACHANTE = F.CODIGO_FORNECEDOR(+)\n"
             "   AND O.CODIGO_EMPRESA = :codigo_empresa\n") +
         kSituacao + " ORDER BY O.ID_ORDEM_VENDA, I.ID_INVOICE";
}

// One row per container, carrying the keys of its invoice and order, so B_ConfirmaClick accepts
// all three actions from this origin. The SD and RE numbers come from the container when
// SD_RE_DIFERENTE_INVOICE is 1 and from the invoice otherwise, a null flag included.
// TRANSPORTADORA is joined twice: T is the container's own carrier, TR the one reached through its
// PEDIDO and ROMANEIO. That whole chain is outer, so a container without a PEDIDO still appears,
// with those columns blank.
std::string SqlContainer() {
  return std::string(
             "SELECT /*PRG #8048*/ C.ID_CONTAINER, I.ID_ORDEM_VENDA, C.ID_INVOICE,\n"
             "       O.ID_ORDEM_VENDA \"N° OV\",\n"
             "       PF.NUMERO_PROFORMA \"N° Proforma\",\n"
             "       O.CODIGO_EMPRESA \"Cód. Empresa OV\",\n"
             "       C.NUMERO_CONTAINER \"N° Container\",\n"
             "       C.DATA_CARREGAMENTO \"Data Estufagem\",\n"
             "       C.DATA_SAIDA_ARMAZEM \"Saída Armazém\",\n"
             "       T.RAZAO_SOCIAL \"Transportadora\",\n"
             "       C.PLACA_VEICULO \"Placa Veículo\",\n"
             "       C.LACRE \"Lacre\",\n"
             "       C.LACRE_SIF \"Lacre SIF\",\n"
             "       DECODE(C.SD_RE_DIFERENTE_INVOICE, 1, C.NUMERO_SD, I.NUMERO_SD) \"N° SD\",\n"
             "       DECODE(C.SD_RE_DIFERENTE_INVOICE, 1, C.NUMERO_RE, I.NUMERO_RE) \"N° RE\",\n"
             "       C.CAMBIO \"Câmbio\",\n"
             "       C.VALOR_TAXA_CAMBIO \"Taxa Câmbio\",\n"
             "       C.NUMERO_RIEX \"N° RIEX\",\n"
             "       C.VALOR_FRETE \"Frete\",\n"
             "       C.FRETE_COMPANHIA \"Frete Companhia\",\n"
             "       SUBSTR(KORVA_VEN.NOTAS_PEDIDO(C.SEQUENCIAL_PEDIDO), 1, 100) \"Notas Faturamento\",\n"
             "       AE.NOME \"Armazém\",\n"
             "       NR.NOTA_SAIDA \"Nota Remessa\",\n"
             "       TR.RAZAO_SOCIAL \"Transportadora Romaneio\",\n"
             "       DECODE(C.TIPO_ESTUFAGEM, 'L', 'Local', 'Terceirizado') \"Tipo Estufagem\",\n"
             "       FU.NOME \"Motorista\"\n"
             "  FROM KORVA_VEN.CONTAINER C, KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA O,\n"
             "       KORVA_VEN.PROFORMA PF, KORVA_VEN.TRANSPORTADORA T, KORVA_VEN.ARMAZEM_EXPORTACAO AE,\n"
             "       KORVA_MAT.NOTA_SAIDA NR, KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO RO,\n"
             "       KORVA_VEN.TRANSPORTADORA TR, KORVA_RH.FUNCIONARIO FU\n"
             " WHERE I.ID_INVOICE = C.ID_INVOICE\n"
             "   AND O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA\n"
             "   AND O.ID_PROFORMA = PF.ID_PROFORMA(+)\n"
             "   AND C.SEQUENCIAL_TRANSPORTADORA = T.SEQUENCIAL_TRANSPORTADORA(+)\n"
             "   AND C.ID_ARMAZEM_EXPORTACAO = AE.ID_ARMAZEM_EXPORTACAO(+)\n"
             "   AND C.SEQUENCIAL_NOTA_REMESSA = NR.SEQUENCIAL_NOTA_SAIDA(+)\n"
             "   AND C.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO(+)\n"
             "   AND P.SEQUENCIAL_ROMANEIO = RO.SEQUENCIAL_ROMANEIO(+)\n"
             "   AND RO.SEQUENCIAL_TRANSPORTADORA = TR.SEQUENCIAL_TRANSPORTADORA(+)\n"
             "   AND RO.ID_MOTORISTA = FU.ID_ENTIDADE(+)\n"
             "   AND O.CODIGO_EMPRESA = :codigo_empresa\n") +
         kSituacao + " ORDER BY O.ID_ORDEM_VENDA, C.ID_INVOICE, C.ID_CONTAINER";
}

// Matches the exact field name regardless of case. ID_INVOICE is a key, while "N° Invoice" is not
// and stays visible. MontaPesquisa applies this test to both the grid and the field combo, so the
// two offer the same columns.
bool Chave(const std::string& campo) {
  const std::string c = UpperCase(campo);
  for (const char* k : kChaves)
    if (c == k) return true;
  return false;
}

// The stored word of the preference, the stored INVOICE when missing, empty or unreadable.
std::string LePreferencia() {
  // Holds the fallback until a non-empty value has been read, so a missing value and an empty one
  // end the same way.
  std::string valor = kInvoice;
  try {
    TRegistry r;
    r.RootKey = HKEY_CURRENT_USER;
    if (r.OpenKey(kChavePreferenciaOrdemVenda, true)) {
      const std::string lido = r.ReadString(kValorLocalizadorPrincipal);
      if (!lido.empty()) valor = lido;
    } else if (r.OpenKey(kChavePreferenciaOrdemVenda, true)) {
      r.WriteString(kValorLocalizadorPrincipal, valor);
    }
    r.CloseKey();
  } catch (const Exception&) {
    // Discards a value already read if a later registry call throws.
    valor = kInvoice;
  }
  return valor;
}

// Expects one of the quoted words above, as FormCreate recognises no other form. Opening with the
// create flag makes the key on the first save, and HKEY_CURRENT_USER keeps the choice separate for
// each Windows user.
void GravaPreferencia(const std::string& valor) {
  try {
    TRegistry r;
    r.RootKey = HKEY_CURRENT_USER;
    if (r.OpenKey(kChavePreferenciaOrdemVenda, true)) r.WriteString(kValorLocalizadorPrincipal, valor);
    r.CloseKey();
  } catch (const Exception&) {
    // a preference that cannot be kept is not worth a message
  }
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaLocalizaInvoice;
using namespace leiaute;

// The item order of cbOrigem and cbAcao is a contract: index 0 is the order, 1 the invoice, 2 the
// container. FormCreate, FormClose, MontaPesquisa and B_ConfirmaClick index their own arrays or
// choices by it, so a reordered or inserted item has to be carried into all of them.
const Controle<W> kControles[] = {
    {em<&W::B_Confirma>, "B_Confirma", "ToolBar1", "&Confirma", "", "Confirma", kBarra},
    {em<&W::B_Localiza>, "B_Localiza", "ToolBar1", "&Localiza", "", "Localiza", kBarra},
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {em<&W::Label1>, "Label1", "Panel1", "Origem"},
    {.membro = em<&W::cbOrigem>,
     .nome = "cbOrigem",
     .pai = "Panel1",
     .marcas = kTab | kSoLista,
     .itens = {"ORDEM VENDA", "INVOICE", "CONTAINER"}},
    {em<&W::Label2>, "Label2", "Panel1", "Campo"},
    {em<&W::cbCampo>, "cbCampo", "Panel1", "", "", "", kTab | kSoLista},  // the origin's columns
    {em<&W::Label3>, "Label3", "Panel1", "Conteúdo"},
    {em<&W::edtConteudo>, "edtConteudo", "Panel1", "", "", "", kTab},
    {em<&W::Label4>, "Label4", "Panel1", "Abrir Tela"},
    {.membro = em<&W::cbAcao>,
     .nome = "cbAcao",
     .pai = "Panel1",
     .marcas = kTab | kSoLista,
     .itens = {"Ordem Venda", "Invoice", "Container"}},
    {em<&W::cxGrid1>, "cxGrid1", "", "", "", "", kCliente},
};

// Its columns are the chosen origin's (MontaPesquisa).
const Visao<W> kVisoes[] = {
    {em<&W::DbtvPesquisa>, "DbtvPesquisa", "cxGrid1", "DS_Pesquisa", kSemEditar | kSemIncluir | kSemExcluir, "",
     "", "", {""}},
};

// These strings own the text that kConsultas points to through c_str(). They must stay at
// namespace scope and be declared before that table, because objects in one source file are
// initialised from top to bottom.
const std::string kSqlOrdemVenda = SqlOrdemVenda();
const std::string kSqlInvoice = SqlInvoice();
const std::string kSqlContainer = SqlContainer();

// The origins' texts; Q_Pesquisa receives the chosen one.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_OrdemVenda>, "Q_OrdemVenda", kSqlOrdemVenda.c_str()},
    {em<&W::Q_Invoice>, "Q_Invoice", kSqlInvoice.c_str()},
    {em<&W::Q_Container>, "Q_Container", kSqlContainer.c_str()},
    {em<&W::Q_Pesquisa>, "Q_Pesquisa", "", "Data_Base", kDireta, em<&W::DS_Pesquisa>, "DS_Pesquisa"},
};

// Entries with an empty name attach to the form's own events. Double-clicking in the grid takes
// the same path as the Confirma button, and changes to edtConteudo search while the user types.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"B_Confirma", Clique<&W::B_ConfirmaClick>},
    {"B_Localiza", Clique<&W::B_LocalizaClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"cbOrigem", Entrada<&W::cbOrigemEnter>},
    {"cbOrigem", Saida<&W::cbOrigemExit>},
    {"edtConteudo", ao<&TCustomEdit::OnChange, &W::edtConteudoChange>},
    {"DbtvPesquisa", remetente<&TcxCustomGridTableView::OnCellDblClick, &W::B_ConfirmaClick>},
    {"DbtvPesquisa", ao<&TcxCustomGridView::OnDblClick, &W::B_ConfirmaClick>},
};

}  // namespace

// Monta has to run first: the controls, queries and events used in the lines after it come from
// the tables above.
TF_OrdemVendaLocalizaInvoice::TF_OrdemVendaLocalizaInvoice(TComponent* AOwner) : TF_Single_Form5(AOwner) {
  SetName("F_OrdemVendaLocalizaInvoice");
  SetCaption("Localizar Invoice");
  leiaute::Monta(this,
                 {.consultas = kConsultas, .controles = kControles, .visoes = kVisoes, .eventos = kEventos});
  // the exit button last on the tool bar
  B_Sair->SetParent(nullptr);
  // Detaching and attaching again puts the inherited button behind the ones Monta has just added
  // to the tool bar.
  B_Sair->SetParent(ToolBar1);
  cxGrid1Level1 = cxGrid1->Levels(0);
  cxGrid1Level1->SetName("cxGrid1Level1");
  SetActiveControl(cbOrigem);
}

// Sets both combos from the stored preference and opens the search before the window is shown.
// Giving them the same index makes the starting pair consistent: origin 2 selects ID_CONTAINER,
// which is the key action 2 requires.
void TF_OrdemVendaLocalizaInvoice::FormCreate(TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  const std::string preferencia = LePreferencia();
  // Anything other than the order or container word falls to 1, the invoice.
  const int indice = preferencia == kOrdemVenda ? 0 : preferencia == kContainer ? 2 : 1;
  cbOrigem->SetItemIndex(indice);
  cbAcao->SetItemIndex(indice);
  // Old and new start equal, so leaving cbOrigem without a change does not repeat the query just
  // opened by MontaPesquisa.
  vOrigemVelha = cbOrigem->Text();
  vOrigemNova = cbOrigem->Text();
  MontaPesquisa();
}

void TF_OrdemVendaLocalizaInvoice::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // SetFocus raises an error on a control that cannot take the focus, hence the test. The origin
  // is already preselected, so the user starts at the field to search.
  if (cbCampo->CanFocus()) cbCampo->SetFocus();
}

// Runs however the window is closed, so the action is remembered even when nothing was confirmed.
// It is cbAcao that is saved, not cbOrigem: with origin CONTAINER and action Invoice, the next
// opening starts with INVOICE in both.
void TF_OrdemVendaLocalizaInvoice::FormClose(TObject*, TCloseAction&) {
  static const char* const palavras[] = {kOrdemVenda, kInvoice, kContainer};
  const int i = cbAcao->ItemIndex();
  GravaPreferencia(i >= 0 && i <= 2 ? palavras[i] : kInvoice);
}

// Rebuilds everything that depends on the origin: query text, parameters, grid columns and
// searchable fields. The order matters, because the parameters belong to the new text and the
// columns and field names exist only once the query is open.
void TF_OrdemVendaLocalizaInvoice::MontaPesquisa() {
  Q_Pesquisa->Close();
  TQuery* origens[] = {Q_OrdemVenda, Q_Invoice, Q_Container};
  const int i = cbOrigem->ItemIndex();
  // The chosen text is copied, leaving the origin queries as plain holders of SQL. With no valid
  // selection the previous text stays.
  if (i >= 0 && i <= 2) Q_Pesquisa->SQL()->SetText(origens[i]->SQL()->Text());
  TF_OrdemVendaExportacao* lista = F_OrdemVendaExportacao;
  std::string situacao = "AB";
  // Without the list window the company stays null. In SQL a comparison with null is not true, so
  // the query opens with its fields but no rows, and confirming then gives mrNo.
  Variant empresa = Variant::Null();
  if (lista != nullptr) {
    // The letters are those kSituacao decodes. For an order with no DATA_CONCLUSAO_EXPEDICAO, 'A'
    // yields 1 and keeps the row, while 'F' yields 0 and drops it; 'AB' yields 1 whatever the
    // date.
    situacao = lista->RdBtnAbertas->Checked() ? "A" : lista->RdBtnFechadas->Checked() ? "F" : "AB";
    empresa = lista->DBLookupComboBox1->KeyValue();
  }
  Q_Pesquisa->ParamByName("Situacao")->SetAsString(situacao);
  Q_Pesquisa->ParamByName("codigo_empresa")->SetValue(empresa);
  Q_Pesquisa->Open();

  // The columns are rebuilt for each origin because the three SELECTs return different fields. A
  // failure here affects only the display: the query is already open, so searching and confirming
  // still have their rows.
  try {
    while (DbtvPesquisa->ColumnCount() > 0) delete DbtvPesquisa->Columns(DbtvPesquisa->ColumnCount() - 1);
    for (int f = 0; f < Q_Pesquisa->Fields()->Count(); ++f) {
      TField* campo = Q_Pesquisa->Fields()->Fields(f);
      // The cast is unchecked, so the view must be one whose CreateColumn returns banded columns.
      auto* c = static_cast<TcxGridDBBandedColumn*>(DbtvPesquisa->CreateColumn());
      c->DataBinding.FieldName = campo->FieldName();
      c->SetCaption(campo->DisplayLabel());
    }
    // Goes backwards because deleting a column shifts those after it. The container origin begins
    // with three keys: a forward loop would delete column 0, move the second key into its place
    // and skip it at index 1.
    for (int c = DbtvPesquisa->ColumnCount() - 1; c >= 0; --c) {
      auto* coluna = static_cast<TcxGridDBBandedColumn*>(DbtvPesquisa->Columns(c));
      // Removes only the grid column. The field stays in Q_Pesquisa, where B_ConfirmaClick looks
      // for it.
      if (Chave(coluna->DataBinding.FieldName)) delete coluna;
    }
    DbtvPesquisa->ApplyBestFit();
  } catch (const Exception&) {
    // the grid stays as far as it got
  }
  try {
    // Clears the choice along with the items, since a field of the old origin may not exist in the
    // new one. The user has to pick a field again after a change of origin.
    cbCampo->SetItemIndex(-1);
    cbCampo->Items().Clear();
    for (int f = 0; f < Q_Pesquisa->Fields()->Count(); ++f) {
      const std::string nome = Q_Pesquisa->Fields()->Fields(f)->FieldName();
      // The field name itself is listed, not a caption, because B_LocalizaClick passes the combo's
      // text to Locate as the column to search.
      if (!Chave(nome)) cbCampo->Items().Add(nome);
    }
  } catch (const Exception&) {
    // the list of columns stays as far as it got
  }
}

// Remembers the origin on entry so that cbOrigemExit can compare. Browsing through the items and
// returning to the first one costs no query.
void TF_OrdemVendaLocalizaInvoice::cbOrigemEnter(TObject*) {
  vOrigemVelha = cbOrigem->Text();
}

void TF_OrdemVendaLocalizaInvoice::cbOrigemExit(TObject*) {
  vOrigemNova = cbOrigem->Text();
  if (vOrigemNova != vOrigemVelha) MontaPesquisa();
}

// Moves the cursor to a row whose chosen column begins with the typed text, ignoring case: "abc"
// finds "ABC-10" but not "10-ABC". It serves both the button and edtConteudoChange.
void TF_OrdemVendaLocalizaInvoice::B_LocalizaClick(TObject*) {
  if (Trim(cbOrigem->Text()).empty() || Trim(cbCampo->Text()).empty() || Trim(edtConteudo->Text()).empty()) {
    Application->MessageBox("Informe a Origem, Campo, Operador e conteúdo a ser buscado!", kAdvertencia,
                            MB_OK | MB_ICONWARNING);
    // Abort raises a silent exception, which also ends the handler that called this one.
    Abort();
  }
  // Checked after the inputs, so an incomplete search is reported even when there are no rows.
  if (Q_Pesquisa->IsEmpty()) return;
  // Only over the rows already read: the text never reaches a statement.
  try {
    Q_Pesquisa->Locate(cbCampo->Text(), Variant(edtConteudo->Text()), loCaseInsensitive | loPartialKey);
  } catch (const Exception&) {
    // a text the column cannot take matches nothing
  }
}

void TF_OrdemVendaLocalizaInvoice::edtConteudoChange(TObject* Sender) {
  // The blank test keeps the warning from appearing when the user clears the box. Typing before a
  // field is chosen does bring it up.
  if (!Trim(edtConteudo->Text()).empty()) B_LocalizaClick(Sender);
}

// Decides the modal result the caller acts on: mrYes with the cursor on the chosen row, mrNo when
// there is no row to hand over. A missing key gives neither, and the window stays open for another
// origin.
void TF_OrdemVendaLocalizaInvoice::B_ConfirmaClick(TObject*) {
  if (Q_Pesquisa->IsEmpty()) {
    SetModalResult(mrNo);
    return;
  }
  struct Exige {
    const char* chave;
    const char* referencia;
    const char* origem;
  };
  // Indexed by cbAcao, so the rows follow the order of its items. The first column is the key the
  // action needs; the other two complete the message.
  static const Exige exigencias[] = {
      {"ID_ORDEM_VENDA", "a Ordem de Venda", "Ordem de Venda!"},
      {"ID_INVOICE", "a Invoice", "Invoice!"},
      {"ID_CONTAINER", "o Container", "Container!"},
  };
  const int i = cbAcao->ItemIndex();
  // Tests whether the origin's SELECT has the key at all, not whether the row holds a value. With
  // origin INVOICE and action Container, ID_CONTAINER is not among the fields, so the message
  // points to origin Container. Action Ordem Venda passes from each origin, since the three
  // SELECTs return ID_ORDEM_VENDA.
  if (i >= 0 && i <= 2 && Q_Pesquisa->FindField(exigencias[i].chave) == nullptr) {
    Application->MessageBox(std::string("Não foi encontrado a referência para ") + exigencias[i].referencia +
                                " com a \"Origem\" escolhida.\rDê preferência a \"Origem\" " +
                                exigencias[i].origem,
                            kAdvertencia, MB_OK | MB_ICONWARNING);
    Abort();
  }
  SetModalResult(mrYes);
}

void TF_OrdemVendaLocalizaInvoice::B_SairClick(TObject* Sender) {
  TF_Single_Form5::B_SairClick(Sender);
}
