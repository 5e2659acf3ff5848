// The sale tab of the order detail window: the lookups of its code fields, the country
// and payment-form exits, the pre-payment choice and the text pickers.
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/detalhe/OrdemVendaComplemento.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigencia.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using namespace leiaute;
using W = OrdemVendaVenda;

// The sale tab's sub-tabs.
const Aba<W> kAbas[] = {
    {em<&W::tabNegociacao>, "tabNegociacao", "PageControl2", "Negociação"},
    {em<&W::tabCondicao>, "tabCondicao", "PageControl2", "Condições"},
    {em<&W::tabDadosBancarios>, "tabDadosBancarios", "PageControl2", "Dados Bancários"},
    {em<&W::tabExigencias>, "tabExigencias", "PageControl2", "Exigências"},
};

// The coded references: a label, the code, the description its exit writes. Each is built
// after the row named first, so that each sub-tab keeps its order; the lookup buttons are
// rows of their own further down.
const CampoCodigo<W> kCampos[] = {
    {"PageControl2",
     "tabNegociacao",
     "lblImportador",
     "Importador",
     em<&W::DBEdit4>,
     "DBEdit4",
     "CODIGO_CLIENTE",
     {},
     "",
     {{"dbtRazaoSocialCliente", "RAZAO_SOCIAL_CLIENTE"}}},
    {"SpeedButton10",
     "tabNegociacao",
     "lblConsignatario",
     "Consignatário",
     em<&W::DBEdit5>,
     "DBEdit5",
     "CODIGO_CONSIGNATARIO",
     {},
     "",
     {{"dbtRazaoSocialConsignatario", "RAZAO_SOCIAL_CONSIGNATARIO"}}},
    {"SpeedButton9",
     "tabNegociacao",
     "lblNotificado",
     "Notificado",
     em<&W::DBEdit15>,
     "DBEdit15",
     "CODIGO_NOTIFICADO",
     {},
     "",
     {{"dbtRazaoSocialNotificado", "RAZAO_SOCIAL_NOTIFICADO"}}},
    {"DBEdit5",
     "tabNegociacao",
     "lblDespachante",
     "Despachante Padrão",
     em<&W::DBEdit14>,
     "DBEdit14",
     "CODIGO_DESPACHANTE",
     {},
     "",
     {{"dbtRazaoSocialDespachante", "RAZAO_SOCIAL_DESPACHANTE"}}},
    {"dbedtDestinoAbate",
     "tabNegociacao",
     "lblComprador",
     "Comprador",
     em<&W::dbeComprador>,
     "dbeComprador",
     "CODIGO_COMPRADOR",
     {},
     "",
     {{"dbtNomeComprador", "NOME_COMPRADOR"}}},
    {"GroupBoxComissao",
     "GroupBoxComissao",
     "lblAgente",
     "Agente",
     em<&W::DBEdit12>,
     "DBEdit12",
     "CODIGO_AGENTE",
     {},
     "",
     {{"dbtRazaoSocialAgente", "RAZAO_SOCIAL_AGENTE"}}},
    {"SpeedButton11",
     "TabDados",
     "lblPais",
     "País",
     em<&W::DBEdit6>,
     "DBEdit6",
     "CODIGO_PAIS",
     {},
     "",
     {{"dbtDescricaoPais", "DESCRICAO_PAIS"}}},
    {"DBEdit6",
     "TabDados",
     "lblMoeda",
     "Moeda",
     em<&W::DBEdit11>,
     "DBEdit11",
     "CODIGO_MOEDA",
     {},
     "",
     {{"dbtDescricaoMoeda", "DESCRICAO_MOEDA"}, {"dbtCifraMoeda", "CIFRA_MOEDA"}}},
    {"gbIncoterms",
     "gbIncoterms",
     "lblIncoterms",
     "Código",
     em<&W::DBEdit8>,
     "DBEdit8",
     "CODIGO_INCOTERMS",
     {},
     "",
     {{"dbtDescricaoIncoterms", "DESCRICAO_INCOTERMS"}}},
    {"dbmObservacaoIncoterms",
     "tabCondicao",
     "lblFormaPagamento",
     "Forma Pagamento",
     em<&W::DBEdit10>,
     "DBEdit10",
     "CODIGO_FORMA_PAGAMENTO",
     {},
     "",
     {{"dbtDescricaoFormaPagamento", "DESCRICAO_FORMA_PAGAMENTO"}}},
    {"edtIdioma",
     "tabCondicao",
     "lblPortoDestino",
     "Porto Destino",
     em<&W::edtPortoDestino>,
     "edtPortoDestino",
     "porto_destino",
     {},
     "",
     {{"dbtDescricaoPorto", "DESCRICAO_PORTO"}}},
    // The beneficiary bank's label stands over its code and its memo alike.
    {"edtPortoDestino",
     "tabDadosBancarios",
     "lblBancoBeneficiario",
     "Banco Beneficiário",
     em<&W::DBEdit16>,
     "DBEdit16",
     "CODIGO_BANCO",
     {},
     "",
     {{"dbtNomeBanco", "NOME_BANCO"}}},
    {"DBEdit11",
     "TabDados",
     "lblIdioma",
     "Idioma",
     em<&W::edtIdioma>,
     "edtIdioma",
     "ID_IDIOMA",
     {},
     "",
     {{"dbtDescricaoIdioma", "DESCRICAO_IDIOMA"}}},
    // The destination market (its own rules are the counter-marks').
    {"DBEdit8",
     "tabNegociacao",
     "lblDestinoAbate",
     "Mercado Destino",
     em<&W::dbedtDestinoAbate>,
     "dbedtDestinoAbate",
     "ID_DESTINO_ABATE",
     {},
     "",
     {{"dbtDescricaoDestinoAbate", "DESCRICAO_DESTINO_ABATE"}}},
};

// A lookup button of a code field: "..." with its hint shown.
constexpr unsigned kPesquisa = kMostraDica;

// Rows build the sub-tabs' controls. The positional order is member, name, parent, caption,
// column, hint, flags; rows with options or a length limit name their fields instead. The name is
// a key as well: kCampos places its rows after it ("SpeedButton10" precedes DBEdit5) and kEventos
// attaches handlers by it, so renaming a row means changing those tables too. An option pairs the
// label shown with the value stored: "Remeter" puts R in TIPO_COMISSAO. The S of that group is
// tested by DBEdit12Exit, so its letter cannot change alone.
const Controle<W> kControles[] = {
    {em<&W::PageControl2>, "PageControl2", "TabDados", "", "", "", kCliente},
    {em<&W::SpeedButton9>, "SpeedButton9", "tabNegociacao", "Endereço Importador", "", "", kRotuloEDica},
    {em<&W::SpeedButton10>, "SpeedButton10", "tabNegociacao", "Endereço Notificado", "", "", kRotuloEDica},
    {em<&W::SpeedButton11>, "SpeedButton11", "tabNegociacao", "Endereço Consignatário", "", "", kRotuloEDica},
    {em<&W::b_moeda>, "b_moeda", "TabDados", "Moeda", "", "", kRotuloEDica},
    {em<&W::GroupBoxComissao>, "GroupBoxComissao", "tabNegociacao", "Comissão"},
    {em<&W::DBEdit13>, "DBEdit13", "GroupBoxComissao", "", "PERCENTUAL_COMISSAO"},
    {em<&W::DBMemo1>, "DBMemo1", "GroupBoxComissao", "", "DADOS_BANCO"},
    {.membro = em<&W::AdrockDBRadioGroup2>,
     .nome = "AdrockDBRadioGroup2",
     .pai = "GroupBoxComissao",
     .campo = "TIPO_COMISSAO",
     .opcoes = {{"Conta Gráfica", "G"},
                {"Remeter", "R"},
                {"Sem Comissão", "S"},
                {"Pago em Território Nacional", "P"},
                {"Deduzido da Fatura", "D"}}},
    {em<&W::b_agente>, "b_agente", "GroupBoxComissao", "Agente", "", "", kRotuloEDica},
    {so<TGroupBox>, "gbIncoterms", "tabCondicao", "Incoterms"},
    {em<&W::dbTipoExportacao>, "dbTipoExportacao", "tabNegociacao", "", "TIPO_EXPORTACAO_DARA", "", kOculto},
    {so<TLabel>, "lblProforma", "tabNegociacao", "Proforma"},
    {em<&W::edtProforma>, "edtProforma", "tabNegociacao", "", "NUMERO_PROFORMA"},
    {em<&W::btnProforma>, "btnProforma", "tabNegociacao", "Proforma", "", "", kRotuloEDica},
    {em<&W::btnAddObservacaoExigencia>, "btnAddObservacaoExigencia", "tabExigencias", "Exigências", "", "",
     kRotuloEDica},
    {em<&W::b_cliente>, "b_cliente", "tabNegociacao", "...", "", "Pesquisa Importador", kPesquisa},
    {em<&W::b_consignatario>, "b_consignatario", "tabNegociacao", "...", "", "Pesquisa Consignatário",
     kPesquisa},
    {em<&W::b_notificado>, "b_notificado", "tabNegociacao", "...", "", "Pesquisa Notificado", kPesquisa},
    {em<&W::b_despachante>, "b_despachante", "tabNegociacao", "...", "", "Pesquisa Despachante", kPesquisa},
    {em<&W::b_Comprador>, "b_Comprador", "tabNegociacao", "...", "", "Pesquisa Comprador", kPesquisa},
    {so<TLabel>, "lblReferenciaFrigorifico", "tabNegociacao", "No. Referência Frigorífico"},
    {em<&W::dbeReferenciaFrigorifico>, "dbeReferenciaFrigorifico", "tabNegociacao", "",
     "NUMERO_REFERENCIA_FRIGORIFICO"},
    {so<TLabel>, "lblReferenciaCliente", "tabNegociacao", "No. Referência Cliente"},
    {em<&W::dbeReferenciaCliente>, "dbeReferenciaCliente", "tabNegociacao", "", "NUMERO_REFERENCIA_CLIENTE"},
    {so<TLabel>, "lblMarca", "tabNegociacao", "Marca"},
    {em<&W::dbeMarca>, "dbeMarca", "tabNegociacao", "", "MARCA", "", kMaiusculas},
    {so<TLabel>, "lblShipper", "tabNegociacao", "Shipper"},
    {em<&W::dbeShipper>, "dbeShipper", "tabNegociacao", "", "SHIPPER_BL"},
    {.membro = em<&W::AdrockDBRadioGroup1>,
     .nome = "AdrockDBRadioGroup1",
     .pai = "tabNegociacao",
     .titulo = "Tipo Consignatário",
     .campo = "TIPO_CONSIGNATARIO",
     .opcoes = {{"Normal", "N"}, {"Ao Portador", "P"}, {"A Ordem de", "O"}}},
    {so<TLabel>, "lblShippingMarks", "tabNegociacao", "Shiping Marks"},
    {.membro = em<&W::dbmShippingMarks>,
     .nome = "dbmShippingMarks",
     .pai = "tabNegociacao",
     .campo = "SHIPPING_MARKS",
     .marcas = kRolagem,
     .maximo = 500},
    {so<TLabel>, "lblBrand", "tabNegociacao", "Brand"},
    {em<&W::dbtBrand>, "dbtBrand", "tabNegociacao", "", "NOME_FANTASIA"},
    {em<&W::speShipAnoInicio>, "speShipAnoInicio", "tabNegociacao", "", "SHIP_ANO_INICIO"},
    {em<&W::cbShipSemanaInicio>, "cbShipSemanaInicio", "tabNegociacao", "", "SHIP_SEMANA_INICIO"},
    {em<&W::speShipAnoFinal>, "speShipAnoFinal", "tabNegociacao", "", "SHIP_ANO_FINAL"},
    {em<&W::cbShipSemanaFinal>, "cbShipSemanaFinal", "tabNegociacao", "", "SHIP_SEMANA_FINAL"},
    {em<&W::b_pais>, "b_pais", "TabDados", "...", "", "Pesquisa País", kPesquisa},
    {em<&W::btnDestinoAbate>, "btnDestinoAbate", "tabNegociacao", "...", "", "Pesquisa Destino Abate",
     kPesquisa},
    {em<&W::btnIdioma>, "btnIdioma", "TabDados", "...", "", "Pesquisa Idioma", kPesquisa},
    {em<&W::b_incoterms>, "b_incoterms", "gbIncoterms", "...", "", "Pesquisa Incoterms", kPesquisa},
    {.membro = em<&W::dbmObservacaoIncoterms>,
     .nome = "dbmObservacaoIncoterms",
     .pai = "tabCondicao",
     .campo = "OBSERVACAO_INCOTERMS",
     .marcas = kRolagem,
     .maximo = 500},
    {em<&W::b_FormaPagamento>, "b_FormaPagamento", "tabCondicao", "...", "", "Pesquisa Forma Pagamento",
     kPesquisa},
    {.membro = em<&W::rgPrePagamento>,
     .nome = "rgPrePagamento",
     .pai = "tabCondicao",
     .titulo = "Pré-Pagamento",
     .campo = "PRE_PAGAMENTO",
     .opcoes = {{"Produção", "P"}, {"Faturamento", "F"}}},
    {em<&W::btnPortoDestino>, "btnPortoDestino", "tabCondicao", "...", "", "Pesquisa Porto Destino",
     kPesquisa},
    {so<TLabel>, "lblValidity", "tabCondicao", "Validity"},
    {em<&W::dbeValidity>, "dbeValidity", "tabCondicao", "", "VALIDITY"},
    {so<TLabel>, "lblTemperature", "tabCondicao", "Temperature"},
    {em<&W::dbeTemperature>, "dbeTemperature", "tabCondicao", "", "TEMPERATURE"},
    {so<TLabel>, "lblPacking", "tabCondicao", "Packing"},
    {em<&W::dbePacking>, "dbePacking", "tabCondicao", "", "PACKING"},
    {so<TLabel>, "lblInsurance", "tabCondicao", "Insurance"},
    {em<&W::dbeInsurance>, "dbeInsurance", "tabCondicao", "", "INSURANCE"},
    {so<TLabel>, "lblObservacaoCondicao", "tabCondicao", "Observação"},
    {.membro = em<&W::dbmObservacaoCondicao>,
     .nome = "dbmObservacaoCondicao",
     .pai = "tabCondicao",
     .campo = "OBSERVACAO_CONDICAO",
     .marcas = kRolagem,
     .maximo = 500},
    {em<&W::b_banco>, "b_banco", "tabDadosBancarios", "...", "", "Pesquisa Banco", kPesquisa},
    {.membro = em<&W::DBMemo2>,
     .nome = "DBMemo2",
     .pai = "tabDadosBancarios",
     .campo = "BANCO_BRASIL",
     .marcas = kRolagem,
     .maximo = 500},
    {em<&W::SpeedButton13>, "SpeedButton13", "tabDadosBancarios", "...", "", "Pesquisa Observação",
     kPesquisa},
    {so<TLabel>, "lblBancoCliente", "tabDadosBancarios", "Banco do Cliente"},
    {.membro = em<&W::DBMemo3>,
     .nome = "DBMemo3",
     .pai = "tabDadosBancarios",
     .campo = "BANCO_EXTERIOR",
     .marcas = kRolagem,
     .maximo = 500},
    {em<&W::btnBancoCliente>, "btnBancoCliente", "tabDadosBancarios", "...", "", "Pesquisa Observação",
     kPesquisa},
    {so<TLabel>, "lblBancoCoResponsavel", "tabDadosBancarios", "Banco Co-responsável"},
    {.membro = em<&W::DBMemo4>,
     .nome = "DBMemo4",
     .pai = "tabDadosBancarios",
     .campo = "BANCO_CO_RESPONSAVEL",
     .marcas = kRolagem,
     .maximo = 500},
    {em<&W::SpeedButton14>, "SpeedButton14", "tabDadosBancarios", "...", "", "Pesquisa Observação",
     kPesquisa},
    {em<&W::chkExigencia>, "chkExigencia", "tabExigencias", "Possui Exigências", "EXIGENCIA"},
    {em<&W::chkRequerInspecao>, "chkRequerInspecao", "tabExigencias", "Requer Inspeção", "REQUER_INSPECAO"},
    {em<&W::dbeInspetor>, "dbeInspetor", "tabExigencias", "", "INSPETOR"},
    {em<&W::dbeLicencaImportacao>, "dbeLicencaImportacao", "tabExigencias", "", "LICENCA_IMPORTACAO"},
    {.membro = em<&W::dbmOutrasInstrucoes>,
     .nome = "dbmOutrasInstrucoes",
     .pai = "tabExigencias",
     .campo = "OUTRAS_INSTRUCOES",
     .marcas = kRolagem,
     .maximo = 500},
    {.membro = em<&W::edtObservacaoExigencia>,
     .nome = "edtObservacaoExigencia",
     .pai = "tabExigencias",
     .campo = "OBSERVACAO_EXIGENCIA",
     .marcas = kRolagem,
     .maximo = 500},
    {em<&W::btnObservacaoExigencia>, "btnObservacaoExigencia", "tabExigencias", "...", "",
     "Pesquisa Exigência", kPesquisa},
};

// Binds handlers to controls by name. A code field appears twice when it has both an exit check
// and a key handler, as DBEdit4 does. The exits listed here run when the user leaves a field; the
// lookup buttons run the same methods through PesquisaCodigo, so an exit must work with either the
// field or a button as its Sender.
const Evento<W> kEventos[] = {
    {"SpeedButton9", Clique<&W::SpeedButton9Click>},
    {"SpeedButton10", Clique<&W::SpeedButton10Click>},
    {"SpeedButton11", Clique<&W::SpeedButton11Click>},
    {"GroupBoxComissao", Entrada<&W::GroupBoxComissaoEnter>},
    {"btnAddObservacaoExigencia", Clique<&W::btnAddObservacaoExigenciaClick>},
    // Lookup buttons.
    {"b_cliente", Clique<&W::b_clienteClick>},
    {"b_consignatario", Clique<&W::b_consignatarioClick>},
    {"b_notificado", Clique<&W::b_notificadoClick>},
    {"b_despachante", Clique<&W::b_despachanteClick>},
    {"b_Comprador", Clique<&W::b_CompradorClick>},
    {"b_agente", Clique<&W::b_agenteClick>},
    {"b_pais", Clique<&W::b_paisClick>},
    {"b_moeda", Clique<&W::b_moedaClick>},
    {"b_incoterms", Clique<&W::b_incotermsClick>},
    {"b_FormaPagamento", Clique<&W::b_FormaPagamentoClick>},
    {"btnPortoDestino", Clique<&W::btnPortoDestinoClick>},
    {"b_banco", Clique<&W::b_bancoClick>},
    {"btnIdioma", Clique<&W::btnIdiomaClick>},
    {"btnDestinoAbate", Clique<&W::btnDestinoAbateClick>},
    // Exit checks.
    {"DBEdit4", Saida<&W::DBEdit4Exit>},
    {"DBEdit5", Saida<&W::DBEdit5Exit>},
    {"DBEdit15", Saida<&W::DBEdit15Exit>},
    {"DBEdit14", Saida<&W::DBEdit14Exit>},
    {"dbeComprador", Saida<&W::dbeCompradorExit>},
    {"DBEdit12", Saida<&W::DBEdit12Exit>},
    {"DBEdit6", Saida<&W::DBEdit6Exit>},
    {"DBEdit11", Saida<&W::DBEdit11Exit>},
    {"DBEdit8", Saida<&W::DBEdit8Exit>},
    {"DBEdit10", Saida<&W::DBEdit10Exit>},
    {"edtPortoDestino", Saida<&W::edtPortoDestinoExit>},
    {"DBEdit16", Saida<&W::DBEdit16Exit>},
    {"edtIdioma", Saida<&W::edtIdiomaExit>},
    {"dbedtDestinoAbate", Saida<&W::dbedtDestinoAbateExit>},
    // F3.
    {"DBEdit4", TeclaBaixa<&W::DBEdit4KeyDown>},
    {"DBEdit5", TeclaBaixa<&W::DBEdit5KeyDown>},
    {"DBEdit15", TeclaBaixa<&W::DBEdit15KeyDown>},
    {"DBEdit14", TeclaBaixa<&W::DBEdit14KeyDown>},
    {"dbeComprador", TeclaBaixa<&W::dbeCompradorKeyDown>},
    {"DBEdit12", TeclaBaixa<&W::DBEdit12KeyDown>},
    {"DBEdit6", TeclaBaixa<&W::DBEdit6KeyDown>},
    {"DBEdit11", TeclaBaixa<&W::DBEdit11KeyDown>},
    {"DBEdit8", TeclaBaixa<&W::DBEdit8KeyDown>},
    {"DBEdit10", TeclaBaixa<&W::DBEdit10KeyDown>},
    {"edtPortoDestino", TeclaBaixa<&W::edtPortoDestinoKeyDown>},
    {"DBEdit16", TeclaBaixa<&W::DBEdit16KeyDown>},
    {"dbedtDestinoAbate", TeclaBaixa<&W::dbedtDestinoAbateKeyDown>},
    // Text pickers.
    {"btnBancoCliente", Clique<&W::btnBancoClienteClick>},
    {"SpeedButton13", Clique<&W::SpeedButton13Click>},
    {"SpeedButton14", Clique<&W::SpeedButton14Click>},
    {"btnObservacaoExigencia", Clique<&W::btnObservacaoExigenciaClick>},
};

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void OrdemVendaVenda::Monta() {
  // Must come first: the statements below dereference members that this call fills from the
  // tables, such as dbTipoExportacao and the ship week combos.
  leiaute::Monta(janela.Dono(), *this,
                 {.controles = kControles,
                  .abas = kAbas,
                  .campos = kCampos,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // The table row only ties this combo to its column in the order. The list it offers comes from
  // the window, with the code as the stored key and the description as the text shown.
  dbTipoExportacao->ListSource = janela.FonteTiposExportacao();
  dbTipoExportacao->KeyField = "COD_TP_EXPORTACAO";
  dbTipoExportacao->ListField = "DESC_TP_EXPORTACAO";
  // Both ends of the shipping period take years from 2003 to 2100. The spin editors limit one
  // value at a time; nothing here compares the start with the end.
  for (TcxDBSpinEdit* s : {speShipAnoInicio, speShipAnoFinal}) {
    s->Properties.MinValue = 2003;
    s->Properties.MaxValue = 2100;
  }
  // The week number is what goes into SHIP_SEMANA_INICIO and SHIP_SEMANA_FINAL, while the list
  // shows the SEMANA column.
  for (TDBLookupComboBox* c : {cbShipSemanaInicio, cbShipSemanaFinal}) {
    c->KeyField = "NUMERO_SEMANA";
    c->ListField = "SEMANA";
  }
  MontaProforma();
}

// ---- lookups ------------------------------------------------------------------------------

void OrdemVendaVenda::PesquisaCodigo(TDBEdit* Campo, const char* Coluna, const std::string& Sql,
                                     TObject* Botao, void (OrdemVendaVenda::*Saida)(TObject*),
                                     int ResultField, int DefaultField) {
  // Common path of the lookup buttons: focus the code field, let the user choose, write the code
  // to the order's column and run the field's exit to fill what depends on it. The focus moves
  // first, so the field the user was in is left, with its own exit, before the search opens.
  Campo->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(Sql, ResultField, DefaultField, 3, pgWordSearch, "");
  // Null means nothing was chosen: the column keeps its value and the exit is not run.
  if (v.IsNull()) return;
  janela.Ordem()->FieldByName(Coluna)->SetValue(v);
  // The focus is still in the code field, so its exit has not happened yet; calling it here fills
  // the description at once, and it runs again when the user leaves. It gets the button as Sender,
  // which is how dbedtDestinoAbateExit tells a lookup from a real exit.
  if (Saida != nullptr) (this->*Saida)(Botao);
}

// Importer, consignee and notified party are all picked among the clients with an entity.
constexpr const char* kSqlClientes =
    "/*PRG# 7313*/ select c.codigo_cliente \"Código\", c.razao_social \"Razão Social\"\n"
    "  from korva_fin.cliente c, korva_ven.v_entidade e\n"
    " where c.id_entidade = e.id_entidade";

// The join in kSqlClientes leaves clients without an entity out of the list. A code typed by hand
// is not held to that: SaidaParte accepts a client whose entity is empty.
void OrdemVendaVenda::b_clienteClick(TObject* Sender) {
  PesquisaCodigo(DBEdit4, "CODIGO_CLIENTE", kSqlClientes, Sender, &OrdemVendaVenda::DBEdit4Exit);
}

void OrdemVendaVenda::b_consignatarioClick(TObject* Sender) {
  PesquisaCodigo(DBEdit5, "CODIGO_CONSIGNATARIO", kSqlClientes, Sender, &OrdemVendaVenda::DBEdit5Exit);
}

void OrdemVendaVenda::b_notificadoClick(TObject* Sender) {
  PesquisaCodigo(DBEdit15, "CODIGO_NOTIFICADO", kSqlClientes, Sender, &OrdemVendaVenda::DBEdit15Exit);
}

// Forwarding agents are suppliers, so the code is a codigo_fornecedor and DBEdit14Exit looks it up
// in korva_mat.fornecedor, not among the clients.
void OrdemVendaVenda::b_despachanteClick(TObject* Sender) {
  PesquisaCodigo(DBEdit14, "CODIGO_DESPACHANTE",
                 "/*PRG# 7313*/ select f.codigo_fornecedor \"Código\", f.razao_social \"Razão Social\"\n"
                 "  from korva_mat.fornecedor f, korva_ven.v_entidade e\n"
                 " where f.id_entidade = e.id_entidade",
                 Sender, &OrdemVendaVenda::DBEdit14Exit);
}

// The buyer's code is the entity id itself, unlike the other parties, which have a code of their
// own and point to an entity. DBEdit4Exit relies on this when it proposes the importer's entity as
// buyer.
void OrdemVendaVenda::b_CompradorClick(TObject* Sender) {
  PesquisaCodigo(dbeComprador, "CODIGO_COMPRADOR",
                 "select e.id_entidade \"Código\", e.nome \"Nome\"\n"
                 "  from korva_ven.v_entidade e",
                 Sender, &OrdemVendaVenda::dbeCompradorExit);
}

// Agents are representatives with an entity, listed by name. ConfiguraCamposComissao disables this
// button while the commission is locked, and F3 respects that.
void OrdemVendaVenda::b_agenteClick(TObject* Sender) {
  PesquisaCodigo(DBEdit12, "CODIGO_AGENTE",
                 "/*PRG# 7313*/ select r.codigo_representante \"Código\", r.razao_social \"Razão Social\"\n"
                 "  from korva_fin.representante r, korva_ven.v_entidade e\n"
                 " where r.id_entidade = e.id_entidade\n"
                 " order by r.razao_social",
                 Sender, &OrdemVendaVenda::DBEdit12Exit);
}

void OrdemVendaVenda::b_paisClick(TObject* Sender) {
  PesquisaCodigo(DBEdit6, "CODIGO_PAIS",
                 "/*PRG# 7313*/ select codigo_pais \"Código\", descricao \"Nome\"\n"
                 "  from korva_fis.pais",
                 Sender, &OrdemVendaVenda::DBEdit6Exit);
}

// A currency is a row of korva_fin.indice, so the order's CODIGO_MOEDA holds a codigo_indice.
// DBEdit11Exit reads the name and the symbol from the same table.
void OrdemVendaVenda::b_moedaClick(TObject* Sender) {
  PesquisaCodigo(DBEdit11, "CODIGO_MOEDA",
                 "/*PRG# 7313*/ select codigo_indice \"Código\", descricao \"Descrição\"\n"
                 "  from korva_fin.indice",
                 Sender, &OrdemVendaVenda::DBEdit11Exit);
}

void OrdemVendaVenda::b_incotermsClick(TObject* Sender) {
  PesquisaCodigo(DBEdit8, "CODIGO_INCOTERMS",
                 "/*PRG# 7313*/ select codigo_incoterms \"Código\", descricao \"Descrição\"\n"
                 "  from korva_ven.incoterms",
                 Sender, &OrdemVendaVenda::DBEdit8Exit);
}

// Offers the forms open to every company, where an empty TODAS_EMPRESAS counts as 1, plus those
// granted to the order's company in the _emp table. With TODAS_EMPRESAS at 0 and no row for the
// company, the form is not listed. DBEdit10Exit applies the same condition to a typed code, so the
// two must change together. PesquisaCodigo takes just SQL text, hence the company number written
// into it.
void OrdemVendaVenda::b_FormaPagamentoClick(TObject* Sender) {
  PesquisaCodigo(
      DBEdit10, "CODIGO_FORMA_PAGAMENTO",
      "/*PRG# 7313*/ select f.codigo_forma_pagamento \"Código\", f.descricao \"Descrição\"\n"
      "  from korva_ven.forma_pagamento_exportacao f\n"
      " where (NVL(F.TODAS_EMPRESAS,1) = 1\n"
      "        or exists (select 1 from korva_ven.forma_pagamento_exportacao_emp fe\n"
      "                    where fe.id_forma_pagamento_exportacao = f.id_forma_pagamento_exportacao\n"
      "                      and fe.codigo_empresa = " +
          Inteiro(janela.Ordem()->FieldByName("codigo_empresa")) + "))",
      Sender, &OrdemVendaVenda::DBEdit10Exit);
}

// Ports are listed for the order's country alone, so without a country there is nothing to search
// and the handler ends before the search opens. edtPortoDestinoExit applies the same country
// filter to the chosen or typed port.
void OrdemVendaVenda::btnPortoDestinoClick(TObject* Sender) {
  TField* pais = janela.Ordem()->FieldByName("CODIGO_PAIS");
  if (Vazio(pais)) {
    MessageDlg("Informe o País de Origem!", mtError, {mbOK}, 0);
    return;
  }
  PesquisaCodigo(edtPortoDestino, "porto_destino",
                 "/*PGR# 8564*/ select p.sequencial_porto \"Código\", p.descricao \"Porto\"\n"
                 "  from korva_ven.porto p, korva_fis.pais pais\n"
                 " where p.id_pais = pais.id_pais\n"
                 "   and pais.codigo_pais = " +
                     Inteiro(pais),
                 Sender, &OrdemVendaVenda::edtPortoDestinoExit);
}

void OrdemVendaVenda::b_bancoClick(TObject* Sender) {
  PesquisaCodigo(DBEdit16, "CODIGO_BANCO",
                 "/*PRG# 7313*/ select codigo_banco \"Código\", nome \"Nome\"\n"
                 "  from korva_fin.banco",
                 Sender, &OrdemVendaVenda::DBEdit16Exit);
}

// The stored value is id_idioma. After a choice edtIdiomaExit looks the language up again by that
// id and fills DESCRICAO_IDIOMA.
void OrdemVendaVenda::btnIdiomaClick(TObject* Sender) {
  PesquisaCodigo(edtIdioma, "ID_IDIOMA",
                 "select i.id_idioma \"Código\", i.descricao \"Descrição\"\n"
                 "  from korva_pcp.idioma i",
                 Sender, &OrdemVendaVenda::edtIdiomaExit);
}

// ---- F3 -----------------------------------------------------------------------------------

namespace {

// F3 in a code field acts as a click on its lookup button. The Enabled test matters: a button
// switched off by LiberaDestinoAbate, HabilitaMoeda or ConfiguraCamposComissao must not be
// reachable from the keyboard, since the lookup writes to the order directly and would pass by the
// lock.
void F3(uint16_t Key, TSpeedButton* Botao) {
  if (Key == VK_F3 && Botao->Enabled()) Botao->Click();
}

}  // namespace

void OrdemVendaVenda::DBEdit4KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_cliente);
}
void OrdemVendaVenda::DBEdit5KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_consignatario);
}
void OrdemVendaVenda::DBEdit15KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_notificado);
}
void OrdemVendaVenda::DBEdit14KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_despachante);
}
void OrdemVendaVenda::dbeCompradorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_Comprador);
}
void OrdemVendaVenda::DBEdit12KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_agente);
}
void OrdemVendaVenda::DBEdit6KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_pais);
}
// HabilitaMoeda disables b_moeda together with the field, so F3 does nothing once the currency is
// locked.
void OrdemVendaVenda::DBEdit11KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_moeda);
}
void OrdemVendaVenda::DBEdit8KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_incoterms);
}
void OrdemVendaVenda::DBEdit10KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_FormaPagamento);
}
void OrdemVendaVenda::edtPortoDestinoKeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, btnPortoDestino);
}
void OrdemVendaVenda::DBEdit16KeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, b_banco);
}
// When the country has a single destination, DBEdit6Exit leaves btnDestinoAbate disabled. The
// field is then read-only but can still take the focus, and F3 has no effect in it.
void OrdemVendaVenda::dbedtDestinoAbateKeyDown(TObject*, uint16_t& Key, TShiftState) {
  F3(Key, btnDestinoAbate);
}

// ---- exits --------------------------------------------------------------------------------

void OrdemVendaVenda::Escreve(const char* Coluna, const Variant& Valor) {
  // Writes a column only when its value really changes, so that passing through a field does not
  // modify the order. With "10" stored and "10" given, or null stored and an empty text given, it
  // returns without touching the field. The comparison is on text, so a number and its written
  // form count as equal.
  TField* f = janela.Ordem()->FieldByName(Coluna);
  if (f->IsNull() == Valor.IsNullOrEmpty() && (f->IsNull() || f->AsString() == VarToStr(Valor))) return;
  // Checked after the comparison: outside edit and insert the value is dropped silently, so
  // callers that read the column back must expect the old content.
  if (janela.Ordem()->State() != dsEdit && janela.Ordem()->State() != dsInsert) return;  // a locked window
  // An empty value is stored as null, which keeps the IsNull tests of the exits meaningful.
  f->SetValue(Valor.IsNullOrEmpty() ? Variant::Null() : Valor);
}

// The three settings go together: read-only stops typing, the grey colour shows it, and the
// disabled button stops both the lookup and F3.
void OrdemVendaVenda::LiberaDestinoAbate(bool Livre) {
  dbedtDestinoAbate->SetReadOnly(!Livre);
  dbedtDestinoAbate->Color = Livre ? clWindow : clBtnFace;
  btnDestinoAbate->SetEnabled(Livre);
}

// The country decides the destination market. No country clears the destination and frees its
// field. A known country fills the description, then the number of active destinations tied to it
// decides: none clears the destination, one is filled in and locked, several leave the field open
// with one proposed. The destination's own exit then runs, to load its counter-mark rules.
void OrdemVendaVenda::DBEdit6Exit(TObject* Sender) {
  TField* pais = janela.Ordem()->FieldByName("codigo_pais");
  // Zero is treated as no country, like null; the port lookup and other checks of this tab use
  // different tests, so a change to what counts as empty has to be made at each of them.
  if (pais->IsNull() || pais->AsFloat() == 0) {
    Escreve("ID_DESTINO_ABATE", Variant::Null());
    Escreve("DESCRICAO_DESTINO_ABATE", Variant::Null());
    LiberaDestinoAbate(true);
    return;
  }
  const Variant nome = BuscaValor("korva_fis.pais", "descricao", "codigo_pais", "", pais->Value());
  // An unknown code is cleared along with its description and the destination that depended on it.
  // The exit then just returns, without Abort, so the user can move on with the country empty.
  if (nome.IsNull()) {
    MessageDlg("País não cadastrado no Sistema", mtWarning, {mbOK}, 0);
    for (const char* c : {"DESCRICAO_PAIS", "codigo_pais", "ID_DESTINO_ABATE", "DESCRICAO_DESTINO_ABATE"})
      Escreve(c, Variant::Null());
    LiberaDestinoAbate(true);
    return;
  }
  // Escreve drops the write if the order is not being edited, so leaving this field in a locked
  // window does not raise an error.
  Escreve("descricao_pais", nome);
  // Ordered by description, so that the destination offered first is always the same one.
  auto q = ConsultaAvulsa(
      "select d.id_destino_abate, d.descricao, count(1) over() qtde\n"
      "  from korva_pec.destino_abate_pais dp, korva_pec.destino_abate d, korva_fis.pais p\n"
      " where dp.id_destino_abate = d.id_destino_abate\n"
      "   and dp.id_pais = p.id_pais\n"
      "   and d.ativo = 1\n"
      "   and p.codigo_pais = :codigo_pais\n"
      " order by d.descricao, d.id_destino_abate");
  q->ParamByName("codigo_pais")->SetValue(pais->Value());
  q->Open();
  // The window count repeats the total on each row, so the first row is enough to know it. An
  // empty result has no row to read, hence the separate zero.
  const int qtde = q->IsEmpty() ? 0 : q->FieldByName("qtde")->AsInteger();
  if (qtde == 0) {
    Escreve("ID_DESTINO_ABATE", Variant::Null());
    Escreve("DESCRICAO_DESTINO_ABATE", Variant::Null());
  } else {
    // With several, a destination already chosen among them stays.
    if (qtde > 1) {
      // With destinations A, B and C and B already in the order, the loop stops on B and B is
      // kept. With X in the order it runs to the end and the cursor goes back to A. With nothing
      // chosen the loop ends at once, still on A.
      const std::string atual = janela.Ordem()->FieldByName("ID_DESTINO_ABATE")->AsString();
      for (q->First(); !q->Eof() && !atual.empty(); q->Next())
        if (q->FieldByName("id_destino_abate")->AsString() == atual) break;
      if (q->Eof()) q->First();
    }
    // The cursor now stands on the row to use: the sole one, the one already chosen, or the first
    // by description.
    Escreve("ID_DESTINO_ABATE", q->FieldByName("id_destino_abate")->Value());
    Escreve("DESCRICAO_DESTINO_ABATE", q->FieldByName("descricao")->Value());
  }
  // Only a single destination locks the field. With none it stays open, as with several.
  LiberaDestinoAbate(qtde != 1);
  // Run after the destination is in the order, since the exit reads it from there. Sender is
  // passed on and is not the destination field, so a destination refused there is cleared without
  // an Abort that would hold the user in the country field.
  dbedtDestinoAbateExit(Sender);
}

namespace {

// The destination markets offered to an order of a country: the country's code is the
// row's number, written as a whole number.
std::string MercadosDoPais(TField* Pais) {
  // A bare condition, without a leading "where" or "and", so it fits both the lookup's query and
  // the extra filter of BuscaRegistro. It needs korva_pec.destino_abate under the alias d in the
  // query around it. An empty ativo counts as active. Sharing it keeps typed and picked
  // destinations under the same rule.
  return "d.tipo_destino = 'D'\n"
         "   and nvl(d.ativo, 1) = 1\n"
         "   and exists (select 1\n"
         "                 from korva_pec.destino_abate_pais dp, korva_fis.pais p\n"
         "                where dp.id_destino_abate = d.id_destino_abate\n"
         "                  and dp.id_pais = p.id_pais\n"
         "                  and p.codigo_pais = " +
         Inteiro(Pais) + ")";
}

// Moving the focus from inside the exit leaves the field again: that exit does nothing.
bool saindoDoDestino = false;

}  // namespace

// Checks the order's destination against its country and loads the counter-mark rules into the
// order: description, whether control is required, and the volume and weight limits. The last step
// shows or hides the counter-mark tab to match. It runs from the field, from the lookup and from
// DBEdit6Exit, and only a real exit from the field is held back when the destination is refused.
void OrdemVendaVenda::dbedtDestinoAbateExit(TObject* Sender) {
  if (saindoDoDestino) return;
  // The destructor clears the flag on every way out, including the exception raised by Abort.
  // Without it one refused exit would leave the flag set and later exits would skip the check.
  struct Guarda {
    Guarda() { saindoDoDestino = true; }
    ~Guarda() { saindoDoDestino = false; }
  } guarda;
  TField* destino = janela.Ordem()->FieldByName("ID_DESTINO_ABATE");
  // Without a destination the limits are cleared too, and control falls through to the end, where
  // the empty requirement reads as 0 and hides the tab.
  if (destino->IsNull() || destino->AsFloat() == 0) {
    for (const char* c : {"DESCRICAO_DESTINO_ABATE", "EXIGE_CONTROLE_CONTRA_MARCA",
                          "QUANTIDADE_MAXIMA_VOLUME", "QUANTIDADE_MAXIMA_PESO"})
      Escreve(c, Variant::Null());
  } else {
    TField* pais = janela.Ordem()->FieldByName("CODIGO_PAIS");
    // A destination is valid only for a country, so it cannot be checked without one. The focus
    // goes to the country field if it can take it, and Abort ends the exit; the flag set above
    // absorbs the exit that this focus change may cause.
    if (pais->IsNull() || Trim(pais->AsString()).empty()) {
      MessageDlg("Informe o País", mtWarning, {mbOK}, 0);
      if (DBEdit6->CanFocus()) DBEdit6->SetFocus();
      Abort();
    }
    // The country condition is part of the search, so a destination that exists but is not tied to
    // this country, or is inactive, comes back as null just like an unknown code.
    const std::unique_ptr<TParams> mercado =
        BuscaRegistro("korva_pec.destino_abate d",
                      "d.descricao, d.exige_controle_contra_marca, d.volume_maximo_contra_marca, "
                      "d.peso_maximo_contra_marca",
                      "d.id_destino_abate", MercadosDoPais(pais), destino->Value());
    if (mercado != nullptr) {
      // Turns an empty column into null, so a market without a limit leaves the order's limit null
      // and not an empty text.
      auto valor = [&mercado](const char* c) {
        const std::string t = mercado->ParamByName(c)->AsString();
        return t.empty() ? Variant::Null() : Variant(t);
      };
      Escreve("DESCRICAO_DESTINO_ABATE", valor("DESCRICAO"));
      // Written before the limits because the test below reads it back from the order. With 1 the
      // volume and weight limits are copied; with 0 or empty they are left alone.
      Escreve("EXIGE_CONTROLE_CONTRA_MARCA", valor("EXIGE_CONTROLE_CONTRA_MARCA"));
      // A market without counter-marks leaves the order's limits as they were.
      if (janela.Ordem()->FieldByName("EXIGE_CONTROLE_CONTRA_MARCA")->AsInteger() == 1) {
        Escreve("QUANTIDADE_MAXIMA_VOLUME", valor("VOLUME_MAXIMO_CONTRA_MARCA"));
        Escreve("QUANTIDADE_MAXIMA_PESO", valor("PESO_MAXIMO_CONTRA_MARCA"));
      }
    } else {
      // A refused destination loses its code, description and control requirement, and the tab is
      // hidden here because neither way out below reaches the last line.
      ShowMessage("Destino não cadastrado ou inativo!");
      for (const char* c : {"ID_DESTINO_ABATE", "DESCRICAO_DESTINO_ABATE", "EXIGE_CONTROLE_CONTRA_MARCA"})
        Escreve(c, Variant::Null());
      janela.MostraAbaContraMarca(false);
      // Left by the user, the field keeps the focus; run by the country's exit or the
      // lookup, the exit just ends.
      if (Sender == dbedtDestinoAbate) Abort();
      return;
    }
  }
  // Reads the requirement from the order, not from the market found, so this one line serves both
  // the cleared and the loaded destination.
  janela.MostraAbaContraMarca(janela.Ordem()->FieldByName("EXIGE_CONTROLE_CONTRA_MARCA")->AsInteger() == 1);
}

// Needs a country, since the list is restricted to its destinations by MercadosDoPais. The exit
// that follows a choice gets the button as Sender, so a refusal there ends without Abort.
void OrdemVendaVenda::btnDestinoAbateClick(TObject* Sender) {
  TField* pais = janela.Ordem()->FieldByName("CODIGO_PAIS");
  if (pais->IsNull() || pais->AsFloat() == 0) {
    MessageDlg("Informe um País", mtWarning, {mbOK}, 0);
    Abort();
  }
  PesquisaCodigo(dbedtDestinoAbate, "ID_DESTINO_ABATE",
                 "select d.id_destino_abate \"Código\", d.descricao \"Descrição\", d.sigla \"Sigla\"\n"
                 "  from korva_pec.destino_abate d\n"
                 " where " +
                     MercadosDoPais(pais),
                 Sender, &OrdemVendaVenda::dbedtDestinoAbateExit);
}

// Checks the payment form in two steps: the code gives the id, then the query asks whether that
// form is open to the order's company. A form that exists but is not granted to the company gets
// an empty description, like an unknown one. The pre-payment choice is re-evaluated on every path,
// as it depends on the form.
void OrdemVendaVenda::DBEdit10Exit(TObject*) {
  TField* codigo = janela.Ordem()->FieldByName("codigo_forma_pagamento");
  if (!Vazio(codigo)) {
    const Variant id = BuscaValor("korva_ven.forma_pagamento_exportacao", "id_forma_pagamento_exportacao",
                                  "codigo_forma_pagamento", "", codigo->Value());
    // A missing id comes back null or empty; both must be ruled out before AsFloat is used.
    if (!id.IsNullOrEmpty() && id.AsFloat() > 0) {
      auto q = ConsultaAvulsa(
          "select /*PRG# 7313*/ f.descricao\n"
          "  from korva_ven.forma_pagamento_exportacao f\n"
          " where f.id_forma_pagamento_exportacao = :ID_forma_pagamento_exportacao\n"
          "   and (NVL(F.TODAS_EMPRESAS,1) = 1\n"
          "        or exists (select 1 from korva_ven.forma_pagamento_exportacao_emp fe\n"
          "                    where fe.id_forma_pagamento_exportacao = f.id_forma_pagamento_exportacao\n"
          "                      and fe.codigo_empresa = :codigo_empresa))");
      q->ParamByName("ID_forma_pagamento_exportacao")->SetValue(id);
      q->ParamByName("codigo_empresa")->SetValue(janela.Ordem()->FieldByName("codigo_empresa")->Value());
      q->Open();
      Escreve("descricao_forma_pagamento",
              q->IsEmpty() ? Variant::Null() : q->FieldByName("descricao")->Value());
      // Reached when the code exists, even if the company may not use the form.
      janela.MostraMoedaNasInvoices();
    } else {
      // An unknown form, as the other unknown codes: no description, no message.
      Escreve("descricao_forma_pagamento", Variant::Null());
    }
  }
  HabilitaPrePagamento();
}

// The pre-payment choice is enabled only when the order has a payment form, is not linked to a
// proforma, and the form asks for an advance. A form with percentual_adiantamento 30 enables it; 0
// or empty does not. Disabling affects the control only: the value in PRE_PAGAMENTO stays.
void OrdemVendaVenda::HabilitaPrePagamento() {
  TField* codigo = janela.Ordem()->FieldByName("CODIGO_FORMA_PAGAMENTO");
  // FindField returns null where FieldByName would raise, so an order query without this column
  // counts as having no proforma.
  TField* proforma = janela.Ordem()->FindField("ID_PROFORMA");
  bool habilita = !Vazio(codigo) && (proforma == nullptr || proforma->IsNull() || proforma->AsFloat() == 0);
  if (habilita) {
    const Variant adiantamento = BuscaValor("korva_ven.forma_pagamento_exportacao", "percentual_adiantamento",
                                            "codigo_forma_pagamento", "", codigo->Value());
    habilita = !adiantamento.IsNullOrEmpty() && adiantamento.AsFloat() > 0;
  }
  rgPrePagamento->SetEnabled(habilita);
}

// ---- text pickers -------------------------------------------------------------------------

void OrdemVendaVenda::btnBancoClienteClick(TObject*) {
  // The list shows the first 250 characters of each note, so the search returns the bank code and
  // the full text is fetched by that code afterwards. A note of 400 characters is shown cut but
  // stored whole.
  DBMemo3->SetFocus();
  const Variant banco = F_PesquisaGlobal5->Open(
      "/*PRG #7313*/ select o.codigo_banco \"Banco\", substr(o.observacao, 1, 250) \"Observação\"\n"
      "  from korva_ven.ordem_venda_obs_banco o",
      1, 1, 3, pgWordSearch, "");
  // The memo is emptied only after a choice, so giving up the search keeps the text already there.
  if (banco.IsNull()) return;
  DBMemo3->Lines().Clear();
  janela.Ordem()
      ->FieldByName("BANCO_EXTERIOR")
      ->SetValue(BuscaValor("korva_ven.ordem_venda_obs_banco", "observacao", "codigo_banco", "", banco));
}

void OrdemVendaVenda::btnObservacaoExigenciaClick(TObject*) {
  // Works as btnBancoClienteClick does: the list shows at most 250 characters, the id comes back,
  // and the complete text replaces the memo's content.
  edtObservacaoExigencia->SetFocus();
  const Variant id = F_PesquisaGlobal5->Open(
      "select o.id_ORDEM_VENDA_EXIGENCIA \"Código\", substr(o.observacao, 1, 250) \"Observação\"\n"
      "  from KORVA_VEN.ORDEM_VENDA_EXIGENCIA o",
      1, 1, 3, pgWordSearch, "");
  if (id.IsNull()) return;
  edtObservacaoExigencia->Lines().Clear();
  janela.Ordem()
      ->FieldByName("OBSERVACAO_EXIGENCIA")
      ->SetValue(
          BuscaValor("KORVA_VEN.ORDEM_VENDA_EXIGENCIA", "OBSERVACAO", "id_ORDEM_VENDA_EXIGENCIA", "", id));
}

// ---- exits of the parties, the commission and the complement ---------------------------

void OrdemVendaVenda::MostraComplemento(TGroupBox* Grupo) {
  // Opens the complement form with one of its three groups. It is bound to the order's data source
  // before it is shown, so the fields appear filled and edits go to the same order. The other
  // groups are hidden, and the height follows the visible one plus 65 for the rest of the form: a
  // group of 200 gives 265. Grupo must belong to this form.
  TF_OrdemVendaExportacaoComplemento* c = F_OrdemVendaExportacaoComplemento;
  if (c == nullptr) return;
  c->LigaOrdem(janela.FonteOrdem());
  for (TGroupBox* g : {c->GroupBox1, c->GroupBox2, c->GroupBox3}) g->SetVisible(g == Grupo);
  c->Height = Grupo->Height + 65;
  c->ShowModal();
}

// Locks or frees the commission as a whole: agent, percentage, bank data, commission type and the
// agent lookup. The enabled state of AdrockDBRadioGroup2 also serves as the record of the lock,
// read by GroupBoxComissaoEnter, so it must keep changing with the others.
void OrdemVendaVenda::ConfiguraCamposComissao(bool OnOff) {
  for (TDBEdit* e : {DBEdit12, DBEdit13}) {
    e->SetReadOnly(!OnOff);
    e->Color = OnOff ? clWindow : clMenu;
  }
  DBMemo1->SetReadOnly(!OnOff);
  DBMemo1->Color = OnOff ? clWindow : clMenu;
  AdrockDBRadioGroup2->SetEnabled(OnOff);
  b_agente->SetEnabled(OnOff);
}

void OrdemVendaVenda::GroupBoxComissaoEnter(TObject*) {
  // The group can still be entered while locked; an enabled commission type means it is open and
  // no message is due.
  if (AdrockDBRadioGroup2->Enabled()) return;
  MessageDlg(
      "Não é possivel aterar a comissão de uma ordem de venda que ja gerou invoices!\r\nAltere a comissão "
      "dentro do detalhe invoice!",
      mtInformation, {mbOK}, 0);
}

// The currency is open until one container of the order's invoices has situation F and a release
// date for dispatch. A single such row is enough to disable the field and its button. The id comes
// as a parameter, so the caller must pass the order that is on screen.
void OrdemVendaVenda::HabilitaMoeda(double vIdOrdemVenda) {
  auto q = ConsultaAvulsa(
      " SELECT c.id_container, \n"
      "        c.data_liberacao_expedicao \n"
      "   FROM korva_ven.container c, \n"
      "        korva_ven.invoice i, \n"
      "        korva_ven.ordem_venda o \n"
      "  WHERE c.data_liberacao_expedicao IS NOT NULL \n"
      "    AND c.situacao = 'F' \n"
      "    AND c.id_invoice = i.id_invoice \n"
      "    AND i.id_ordem_venda = o.id_ordem_venda \n"
      "    AND i.id_ordem_venda = :id_ordem_venda  ");
  q->ParamByName("id_ordem_venda")->SetAsFloat(vIdOrdemVenda);
  q->Open();
  const bool livre = q->IsEmpty();
  // Field and button are switched together: with the button left enabled, F3 or a click could
  // still change the currency.
  DBEdit11->SetEnabled(livre);
  b_moeda->SetEnabled(livre);
  DBEdit11->Color = livre ? clWindow : clMenu;
}

void OrdemVendaVenda::SaidaParte(const char* ColunaCodigo, const char* ColunaNome, const char* Tabela,
                                 const char* CampoNome, const char* CampoChave, const char* Papel,
                                 const std::function<void()>& EntreOsPassos) {
  // Shared exit of the parties: write the name found for the code, run the caller's extra step,
  // then refuse a party whose entity is inactive. Tabela and the two field names choose where to
  // look; Papel is the word put in the message.
  TField* codigo = janela.Ordem()->FieldByName(ColunaCodigo);
  TField* nome = janela.Ordem()->FieldByName(ColunaNome);
  // Written before the tests, so an unknown code leaves an empty name instead of the previous
  // party's. No message is given for it: the exit ends on the next line.
  nome->SetValue(BuscaValor(Tabela, CampoNome, CampoChave, "", codigo->Value()));
  if (codigo->IsNull() || codigo->AsFloat() == 0 || Trim(nome->AsString()).empty()) return;
  // Runs with a known party and its name already in the order, before the entity is checked.
  // Callers without an extra step leave it empty.
  if (EntreOsPassos) EntreOsPassos();
  const Variant entidade = BuscaValor(Tabela, "id_entidade", CampoChave, "", codigo->Value());
  // A party without an entity has nothing to be inactive in.
  if (Trim(VarToStr(entidade)).empty() || EntidadeAtiva(StrToFloat(VarToStr(entidade))) == 1) return;
  MessageDlg(std::string("Atenção! Esse ") + Papel +
                 " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  // Keeps the user in the field. The code and the name are already in the order at this point and
  // are not undone.
  Abort();
}

// Importer exit, with a second part that proposes the buyer. If SaidaParte finds the importer
// inactive it raises, so no buyer is proposed from an inactive entity.
void OrdemVendaVenda::DBEdit4Exit(TObject*) {
  SaidaParte("CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "korva_fin.cliente", "razao_social", "codigo_cliente",
             "Importador");
  TField* cliente = janela.Ordem()->FieldByName("CODIGO_CLIENTE");
  // SaidaParte also returns normally for an empty or unknown importer, so the same test is
  // repeated before going on.
  if (cliente->IsNull() || cliente->AsFloat() == 0 ||
      Trim(janela.Ordem()->FieldByName("RAZAO_SOCIAL_CLIENTE")->AsString()).empty())
    return;
  // A buyer already in the order is kept, even when the importer changes.
  if (!janela.Ordem()->FieldByName("CODIGO_COMPRADOR")->IsNull()) return;
  // The company may ask for a buyer: the importer's own entity by default.
  auto q = ConsultaAvulsa(
      "select nvl(OBRIGA_COMPRADOR_ORDEM_VENDA,0) OBRIGA_COMPRADOR_ORDEM_VENDA from "
      "KORVA_VEN.PARAMETRO_EXPORTACAO t \n"
      " where codigo_empresa = :codigo_empresa ");
  q->ParamByName("codigo_empresa")->SetValue(janela.Ordem()->FieldByName("CODIGO_EMPRESA")->Value());
  q->Open();
  // A company without a parameter row counts as not requiring a buyer.
  if (q->IsEmpty() || q->FieldByName("OBRIGA_COMPRADOR_ORDEM_VENDA")->AsInteger() != 1) return;
  // The buyer's code is an entity id, so it comes from the importer's id_entidade and not from the
  // client code. The name is copied from the importer without running dbeCompradorExit; the entity
  // was already checked as part of the importer.
  janela.Ordem()
      ->FieldByName("CODIGO_COMPRADOR")
      ->SetValue(BuscaValor("korva_fin.cliente", "id_entidade", "codigo_cliente", "", cliente->Value()));
  janela.Ordem()
      ->FieldByName("NOME_COMPRADOR")
      ->SetValue(janela.Ordem()->FieldByName("RAZAO_SOCIAL_CLIENTE")->Value());
}

void OrdemVendaVenda::DBEdit5Exit(TObject*) {
  SaidaParte("CODIGO_CONSIGNATARIO", "RAZAO_SOCIAL_CONSIGNATARIO", "korva_fin.cliente", "razao_social",
             "codigo_cliente", "Consignatário");
}

void OrdemVendaVenda::DBEdit15Exit(TObject*) {
  SaidaParte("CODIGO_NOTIFICADO", "RAZAO_SOCIAL_NOTIFICADO", "korva_fin.cliente", "razao_social",
             "codigo_cliente", "Notificador");
}

void OrdemVendaVenda::DBEdit14Exit(TObject*) {
  SaidaParte("CODIGO_DESPACHANTE", "RAZAO_SOCIAL_DESPACHANTE", "korva_mat.fornecedor", "razao_social",
             "codigo_fornecedor", "Despachante");
}

// The key and the entity are the same column here: id_entidade finds the name, and the active
// check then reads it back for the same row.
void OrdemVendaVenda::dbeCompradorExit(TObject*) {
  SaidaParte("CODIGO_COMPRADOR", "NOME_COMPRADOR", "korva_ven.entidade", "nome", "id_entidade", "Comprador");
}

void OrdemVendaVenda::DBEdit12Exit(TObject*) {
  SaidaParte(
      "CODIGO_AGENTE", "RAZAO_SOCIAL_AGENTE", "korva_fin.representante", "razao_social",
      "codigo_representante", "Agente", [this] {
        // An order without commission (S in the commission group) needs no commission type from
        // its agent, so the check is skipped. Returning from this step only ends the step:
        // SaidaParte goes on to check that the agent is active.
        if (janela.Ordem()->FieldByName("tipo_comissao")->AsString() == "S") return;
        if (janela.AgentePossuiTipoComissao(janela.Ordem()->FieldByName("CODIGO_AGENTE")->AsFloat())) return;
        Application->MessageBox(
            "Agente não possui \"Tipo de Comissão\" informada no seu cadastro.\rSomente agentes com Tipo "
            "de Comissão serão aceitos!",
            ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
      });
}

// One query gives both the name and the symbol. An unknown or empty code finds no row and clears
// both, so no symbol of the former currency stays behind. The invoices' currency is refreshed
// last, with the new values in the order.
void OrdemVendaVenda::DBEdit11Exit(TObject*) {
  auto q = ConsultaAvulsa(
      "select /*PRG# 7313*/ descricao, cifra from korva_fin.indice where codigo_indice = :codigo_indice");
  q->ParamByName("codigo_indice")->SetValue(janela.Ordem()->FieldByName("codigo_moeda")->Value());
  q->Open();
  janela.Ordem()
      ->FieldByName("descricao_moeda")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->FieldByName("descricao")->Value());
  janela.Ordem()
      ->FieldByName("cifra_moeda")
      ->SetValue(q->IsEmpty() ? Variant::Null() : q->FieldByName("cifra")->Value());
  janela.MostraMoedaNasInvoices();
}

// The code is passed as text, so an empty column is searched as an empty string and not as null.
void OrdemVendaVenda::DBEdit8Exit(TObject*) {
  TField* codigo = janela.Ordem()->FieldByName("codigo_incoterms");
  janela.Ordem()
      ->FieldByName("descricao_incoterms")
      ->SetValue(BuscaValor("korva_ven.incoterms", "descricao", "codigo_incoterms", "",
                            Variant(codigo->AsString())));
}

void OrdemVendaVenda::DBEdit16Exit(TObject*) {
  janela.Ordem()
      ->FieldByName("nome_banco")
      ->SetValue(BuscaValor("korva_fin.banco", "nome", "codigo_banco", "",
                            janela.Ordem()->FieldByName("codigo_banco")->Value()));
}

// An empty or zero language just clears the description and lets the user leave. An unknown one is
// refused: the code is cleared as well and Abort keeps the focus in the field.
void OrdemVendaVenda::edtIdiomaExit(TObject*) {
  TField* idioma = janela.Ordem()->FieldByName("ID_IDIOMA");
  TField* descricao = janela.Ordem()->FieldByName("DESCRICAO_IDIOMA");
  if (idioma->IsNull() || idioma->AsFloat() == 0) {
    descricao->SetAsString("");
    return;
  }
  const Variant nome = BuscaValor("korva_pcp.idioma", "descricao", "id_idioma", "", idioma->Value());
  if (nome.IsNull()) {
    MessageDlg("Idioma não cadastrado no Sistema!", mtError, {mbOK}, 0);
    descricao->SetAsString("");
    // Cleared before Abort, since nothing after it runs. The next exit then finds the field empty
    // and lets the user go.
    idioma->Clear();
    Abort();
  }
  descricao->SetValue(nome);
}

// Checks the port against the country. The country is tested first, so it is asked for even when
// the port is empty; an empty port then clears its description and passes.
void OrdemVendaVenda::edtPortoDestinoExit(TObject*) {
  TField* pais = janela.Ordem()->FieldByName("codigo_pais");
  if (pais->IsNull() || Trim(pais->AsString()).empty()) {
    MessageDlg("Informe o País de Origem!", mtError, {mbOK}, 0);
    Abort();
  }
  TField* porto = janela.Ordem()->FieldByName("porto_destino");
  if (porto->IsNull() || Trim(porto->AsString()).empty()) {
    janela.Ordem()->FieldByName("DESCRICAO_PORTO")->Clear();
    return;
  }
  // The country code is the row's number, written as a whole number.
  const Variant nome =
      BuscaValor("korva_ven.porto p, korva_fis.pais pais", "p.descricao", "p.sequencial_porto",
                 "p.id_pais = pais.id_pais and pais.codigo_pais = " +
                     std::to_string(static_cast<long long>(pais->AsFloat())),
                 porto->Value());
  // The country is part of the condition, so a port of another country is refused like an unknown
  // one. The code and the old description stay as they are, and Abort holds the user in the field.
  if (nome.IsNull()) {
    MessageDlg("Porto não cadastrado no Sistema ou não corresponte ao país informado!", mtError, {mbOK}, 0);
    Abort();
  }
  janela.Ordem()->FieldByName("DESCRICAO_PORTO")->SetValue(nome);
}

// The form is tested here too, although MostraComplemento tests it again, because the group is
// read from it to make the call. The group numbers do not follow the button numbers: this one
// opens GroupBox2.
void OrdemVendaVenda::SpeedButton9Click(TObject*) {
  if (F_OrdemVendaExportacaoComplemento != nullptr)
    MostraComplemento(F_OrdemVendaExportacaoComplemento->GroupBox2);
}

// Opens GroupBox1, under the notified party's caption.
void OrdemVendaVenda::SpeedButton10Click(TObject*) {
  if (F_OrdemVendaExportacaoComplemento != nullptr)
    MostraComplemento(F_OrdemVendaExportacaoComplemento->GroupBox1);
}

// Opens GroupBox3, under the consignee's caption.
void OrdemVendaVenda::SpeedButton11Click(TObject*) {
  if (F_OrdemVendaExportacaoComplemento != nullptr)
    MostraComplemento(F_OrdemVendaExportacaoComplemento->GroupBox3);
}

void OrdemVendaVenda::btnAddObservacaoExigenciaClick(TObject*) {
  // The form is kept in its global pointer while it is open, so one instance exists at a time, and
  // it is created anew at each click.
  F_OrdemVendaDetalheExigencia = CreateForm<TF_OrdemVendaDetalheExigencia>(janela.Dono());
  try {
    F_OrdemVendaDetalheExigencia->ShowModal();
  } catch (...) {
    // An error inside the dialog frees the form and resets the pointer before going on to the
    // caller; otherwise the pointer would keep the address of a form no longer in use. The normal
    // path below does the same two steps, so a change to one belongs in the other.
    F_OrdemVendaDetalheExigencia->Free();
    F_OrdemVendaDetalheExigencia = nullptr;
    throw;
  }
  F_OrdemVendaDetalheExigencia->Free();
  F_OrdemVendaDetalheExigencia = nullptr;
}
