/*
 * Edits one item of an export order: product, quantity, prices and, when the order parameters ask
 * for it, the specification, label artwork and planned dates. FormShow chooses the panels and the
 * height. Leaving the product code fetches its description and, on a new row, copies the product's
 * export template into the item. The other coded fields share Pesquisa for the search and
 * Descricao for the text, and totals are left to the order's item code. gravaArquivoEtiqueta is
 * raised by the template copy while artwork waits to be stored, and is lowered when the window
 * shows and when it really closes.
 */
#include "export_orders/item/U_OrdemVendaExportacaoDetalheProduto.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/ficha/U_RFichaTecnica.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/os/shellapi.h"

TF_OrdemVendaExportacaoDetalheProduto* F_OrdemVendaExportacaoDetalheProduto = nullptr;

namespace {

using Janela = TF_OrdemVendaExportacaoDetalheProduto;

// Heights of the three layouts FormShow chooses between: the basic panels alone, the full
// specification, and the short panel with the two dates and the sheet link.
constexpr int kAlturaBase = 260;
constexpr int kAlturaEspecificacao = 700;
constexpr int kAlturaDatas = 300;

// The result can be null, so Parametros and DBEdit3Exit test it before they use the order window.
OrdemVendaJanela* Ordem() {
  return ordem_aberta::Janela();
}

TDataSet* Parametros() {
  return Ordem() != nullptr ? Ordem()->ParametroExportacao() : nullptr;
}

// The tests run from the outside in: the dataset must exist before it is asked whether it is open,
// and be open before it is asked for rows.
bool ParametrosPresentes() {
  TDataSet* p = Parametros();
  return p != nullptr && p->Active() && !p->IsEmpty();
}

// Missing parameters read as 0, the same as an option that is switched off. Callers can therefore
// compare with 1 without first testing for a parameter row.
int Parametro(const char* coluna) {
  if (!ParametrosPresentes()) return 0;
  return Parametros()->FieldByName(coluna)->AsInteger();
}

// A linked key of the template counts only when it is neither empty nor 0.
bool ChaveVinculada(const Variant& v) {
  // The trimmed text is compared, so the number 0 and the text " 0 " both count as no link, while
  // 10 is a key.
  return !Vazio(v) && Trim(VarToStr(v)) != "0";
}

// The file's name without its folder (either kind of slash).
std::string SemPasta(const std::string& caminho) {
  // In "C:\art/label.bmp" the last separator is the slash at position 6, so the name starts at 7
  // and the result is "label.bmp". A path without a separator comes back whole.
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// Only these four spellings: a mixed-case extension is refused.
bool ExtensaoAceita(const std::string& nome) {
  // The last dot decides: "label.v2.JPG" gives ".JPG" and is accepted, "label.jpg.txt" gives
  // ".txt" and is refused. A name without a dot is refused as well.
  const size_t ponto = nome.find_last_of('.');
  if (ponto == std::string::npos) return false;
  const std::string ext = nome.substr(ponto);
  return ext == ".bmp" || ext == ".jpg" || ext == ".BMP" || ext == ".JPG";
}

// Binary mode keeps the image bytes as they are; text mode on Windows would translate line ends.
// The whole file is held in memory, and an empty file gives an empty string without an error. A
// file that cannot be opened throws, which also ends the caller's work.
std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw Exception("Não foi possível ler o arquivo \"" + caminho + "\".");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw Exception("Não foi possível ler o arquivo \"" + caminho + "\".");
  return bytes.str();
}

// The columns a template copies as they stand.
constexpr const char* kCopiadas[] = {"DESCRICAO_PRODUTO",
                                     "EMBALAGEM_PRIMARIA",
                                     "EMBALAGEM_SECUNDARIA",
                                     "ETIQUETA_INTERNA",
                                     "ETIQUETA_EXTERNA",
                                     "TESTEIRA",
                                     "SIF_DIPOA",
                                     "QUANTIDADE_PECAS",
                                     "TARA",
                                     "VALIDADE",
                                     "PADRAO_LIMPEZA",
                                     "PESO_PADRAO",
                                     "PREVISAO_INICIO_PRODUCAO",
                                     "PREVISAO_EMBARQUE"};

// A linked key and the display columns that go with it.
struct TVinculo {
  const char* chave;
  std::vector<const char*> exibidas;
};
// CopiaTemplateExportacao treats each entry as a unit: the key and its display columns are copied
// together or emptied together, so no description is left beside an empty key. Every name listed
// must exist both in the result of qryTemplateExp and in the item's rows.
const TVinculo kVinculos[] = {
    {"ID_FICHA_TECNICA", {"CODIGO_FICHA_TECNICA", "DESC_FICHA_TECNICA"}},
    {"LAYOUT_TESTEIRA", {"DESCRICAO_LAYOUT_TESTEIRA"}},
    {"LAYOUT_INTERNA", {"DESCRICAO_LAYOUT_INTERNA"}},
    {"ID_IMAGEM_ETIQUETA", {"DESC_IMAGEM_ETIQUETA"}},
};

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoDetalheProduto;
using namespace leiaute;

// Bound to the order window's item rows (LigaProduto): the order window owns them.
const Controle<W> kControles[] = {
    {em<&W::OpenDialog1>, "OpenDialog1"},
    // product, unit type, quantity, summary
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {so<TLabel>, "Label1", "Panel1", "Produto"},
    {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "CODIGO_PRODUTO"},
    {em<&W::SpeedButton1>, "SpeedButton1", "Panel1", "Produto", "", "", kRotuloEDica},
    {em<&W::DBText3>, "DBText3", "Panel1", "", "DESC_PRODUTO"},
    {.membro = em<&W::cxDBRadioGroup1>,
     .nome = "cxDBRadioGroup1",
     .pai = "Panel1",
     .titulo = "Tipo Unidade",
     .campo = "TIPO_UNIDADE",
     .opcoes = {{"Peso", "P"}, {"Unidade", "U"}},
     .colunas = 2},
    {so<TLabel>, "Label3", "Panel1", "Quantidade"},
    {em<&W::DBEdit3>, "DBEdit3", "Panel1", "", "QUANTIDADE"},
    {em<&W::DBCheckBox1>, "DBCheckBox1", "Panel1", "Resumido", "RESUMIDO"},
    {em<&W::DBComboBox1>, "DBComboBox1", "Panel1", "", "NOME"},
    // prices
    {em<&W::PanelUnitFOB>, "PanelUnitFOB", "", "", "", "", kTopo},
    {so<TLabel>, "Label4", "PanelUnitFOB", "Unitário FOB"},
    {em<&W::DBEdit4>, "DBEdit4", "PanelUnitFOB", "", "VALOR_UNITARIO_FOB"},
    {so<TLabel>, "Label5", "PanelUnitFOB", "Frete"},
    {em<&W::DBEdit5>, "DBEdit5", "PanelUnitFOB", "", "VALOR_FRETE"},
    {em<&W::Panel2>, "Panel2", "", "", "", "", kTopo},
    {so<TLabel>, "Label2", "Panel2", "Unitário Venda"},
    {em<&W::DBEdit2>, "DBEdit2", "Panel2", "", "VALOR_UNITARIO"},
    {so<TLabel>, "Label6", "Panel2", "Valor Total"},
    {em<&W::DBText2>, "DBText2", "Panel2", "", "VALOR_TOTAL"},
    // "Especificação do Produto"
    {em<&W::grbDadosProdutos>, "grbDadosProdutos", "", "Especificação do Produto", "", "", kOculto},
    {so<TLabel>, "Label16", "grbDadosProdutos", "Descrição"},
    {em<&W::DBEdit16>, "DBEdit16", "grbDadosProdutos", "", "DESCRICAO_PRODUTO", "", kMaiusculas},
    {so<TLabel>, "Label7", "grbDadosProdutos", "Embalagem Primária"},
    {em<&W::DBEdit6>, "DBEdit6", "grbDadosProdutos", "", "EMBALAGEM_PRIMARIA", "", kMaiusculas},
    {so<TLabel>, "Label8", "grbDadosProdutos", "Embalagem Secundária"},
    {em<&W::DBEdit7>, "DBEdit7", "grbDadosProdutos", "", "EMBALAGEM_SECUNDARIA", "", kMaiusculas},
    {so<TLabel>, "Label9", "grbDadosProdutos", "Etiqueta Interna"},
    {em<&W::DBEdit8>, "DBEdit8", "grbDadosProdutos", "", "ETIQUETA_INTERNA", "", kMaiusculas},
    {so<TLabel>, "Label10", "grbDadosProdutos", "Etiqueta Externa"},
    {em<&W::DBEdit9>, "DBEdit9", "grbDadosProdutos", "", "ETIQUETA_EXTERNA", "", kMaiusculas},
    {so<TLabel>, "Label11", "grbDadosProdutos", "Testeira"},
    {em<&W::DBEdit10>, "DBEdit10", "grbDadosProdutos", "", "TESTEIRA", "", kMaiusculas},
    {so<TLabel>, "Label12", "grbDadosProdutos", "Quantidade Peças"},
    {em<&W::DBEdit11>, "DBEdit11", "grbDadosProdutos", "", "QUANTIDADE_PECAS"},
    {so<TLabel>, "Label13", "grbDadosProdutos", "Tara"},
    {em<&W::DBEdit12>, "DBEdit12", "grbDadosProdutos", "", "TARA"},
    {so<TLabel>, "Label14", "grbDadosProdutos", "Validade"},
    {em<&W::DBEdit13>, "DBEdit13", "grbDadosProdutos", "", "VALIDADE"},
    {so<TLabel>, "Label15", "grbDadosProdutos", "Padrão Limpeza"},
    {em<&W::DBEdit14>, "DBEdit14", "grbDadosProdutos", "", "PADRAO_LIMPEZA", "", kMaiusculas},
    {so<TLabel>, "Label17", "grbDadosProdutos", "Peso Padrão"},
    {em<&W::DBEdit15>, "DBEdit15", "grbDadosProdutos", "", "PESO_PADRAO"},
    {so<TLabel>, "Label18", "grbDadosProdutos", "SIF/DIPOA"},
    {em<&W::DBEdit18>, "DBEdit18", "grbDadosProdutos", "", "SIF_DIPOA", "", kMaiusculas},
    {so<TLabel>, "Label19", "grbDadosProdutos", "Layout Etiqueta Interna"},
    {em<&W::dbedtEtqInterna>, "dbedtEtqInterna", "grbDadosProdutos", "", "LAYOUT_INTERNA"},
    {em<&W::btnEtqInterna>, "btnEtqInterna", "grbDadosProdutos", "Layout Etiqueta Interna", "", "",
     kRotuloEDica},
    {em<&W::DBText7>, "DBText7", "grbDadosProdutos", "", "DESCRICAO_LAYOUT_INTERNA"},
    {so<TLabel>, "Label20", "grbDadosProdutos", "Layout Testeira"},
    {em<&W::dbedtEtqTesteira>, "dbedtEtqTesteira", "grbDadosProdutos", "", "LAYOUT_TESTEIRA"},
    {em<&W::btnEtqTesteira>, "btnEtqTesteira", "grbDadosProdutos", "Layout Testeira", "", "", kRotuloEDica},
    {em<&W::DBText4>, "DBText4", "grbDadosProdutos", "", "DESCRICAO_LAYOUT_TESTEIRA"},
    {so<TLabel>, "Label21", "grbDadosProdutos", "Imagem Etiqueta"},
    {em<&W::dbedtImagEtiqueta>, "dbedtImagEtiqueta", "grbDadosProdutos", "", "ID_IMAGEM_ETIQUETA"},
    {em<&W::btnImagEtiqueta>, "btnImagEtiqueta", "grbDadosProdutos", "Imagem Etiqueta", "", "", kRotuloEDica},
    {em<&W::DBText5>, "DBText5", "grbDadosProdutos", "", "DESC_IMAGEM_ETIQUETA"},
    {em<&W::SpeedButton5>, "SpeedButton5", "grbDadosProdutos", "Visualizar Arquivo", "", "", kRotuloEDica},
    {so<TLabel>, "Label22", "grbDadosProdutos", "Ficha Técnica"},
    {em<&W::DBEdit17>, "DBEdit17", "grbDadosProdutos", "", "CODIGO_FICHA_TECNICA"},
    {em<&W::btnFichaTecnica>, "btnFichaTecnica", "grbDadosProdutos", "Ficha Técnica", "", "", kRotuloEDica},
    {em<&W::DBText6>, "DBText6", "grbDadosProdutos", "", "DESC_FICHA_TECNICA"},
    {so<TLabel>, "Label23", "grbDadosProdutos", "Arquivo Etiqueta"},
    {em<&W::DBText1>, "DBText1", "grbDadosProdutos", "", "ARQUIVO"},
    {em<&W::SpeedButton2>, "SpeedButton2", "grbDadosProdutos", "Carregar Arquivo", "", "", kRotuloEDica},
    {em<&W::SpeedButton3>, "SpeedButton3", "grbDadosProdutos", "Visualizar Arquivo", "", "", kRotuloEDica},
    {em<&W::SpeedButton4>, "SpeedButton4", "grbDadosProdutos", "Excluir Arquivo", "", "", kRotuloEDica},
    {so<TLabel>, "Label24", "grbDadosProdutos", "Previsão Início Produção"},
    {em<&W::cxDBDateEdit1>, "cxDBDateEdit1", "grbDadosProdutos", "", "PREVISAO_INICIO_PRODUCAO", "", kSoData},
    {so<TLabel>, "Label25", "grbDadosProdutos", "Previsão Embarque"},
    {em<&W::cxDBDateEdit2>, "cxDBDateEdit2", "grbDadosProdutos", "", "PREVISAO_EMBARQUE", "", kSoData},
    // the two planned dates and the technical sheet link alone
    {em<&W::pnlDadosAddProduto>, "pnlDadosAddProduto", "", "", "", "", kOculto},
    {so<TLabel>, "Label26", "pnlDadosAddProduto", "Previsão Início Produção"},
    {em<&W::cxDBDateEdit3>, "cxDBDateEdit3", "pnlDadosAddProduto", "", "PREVISAO_INICIO_PRODUCAO", "",
     kSoData},
    {so<TLabel>, "Label27", "pnlDadosAddProduto", "Previsão Embarque"},
    {em<&W::cxDBDateEdit4>, "cxDBDateEdit4", "pnlDadosAddProduto", "", "PREVISAO_EMBARQUE", "", kSoData},
    {em<&W::lblNomeDocumento>, "lblNomeDocumento", "pnlDadosAddProduto", "Visualizar Ficha Técnica"},
};

// In qryTemplateExp the (+) outer joins keep the template row when it has no sheet, layout or
// image; a plain join would lose the whole template for one empty link. LAYOUT_EXP is joined
// twice, once for LAYOUT_TESTEIRA and once for LAYOUT_INTERNA. PRODUTO is joined plainly because
// the search goes through its code, while the template itself refers to the product by
// SEQUENCIAL_PRODUTO.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Nome>, "Q_Nome",
     "SELECT /*PROG# 7463*/ DISTINCT NOME\n"
     "  FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
     " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA"},
    {em<&W::Q_ArquivoEtiqueta>, "Q_ArquivoEtiqueta",
     "SELECT NOME_ARQUIVO_ETIQUETA, ARQUIVO_ETIQUETA\n"
     "  FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
     " WHERE ID_ORDEM_VENDA_ITEM = :Id_Ordem_Venda_Item"},
    {em<&W::Q_ArquivoImagem>, "Q_ArquivoImagem",
     "SELECT ARQUIVO_IMAGEM_JPG, DESCRICAO_ARQUIVO_IMAGEM_JPG\n"
     "  FROM KORVA_VEN.IMAGEM_ETIQUETA\n"
     " WHERE ID_IMAGEM_ETIQUETA = :ID_IMAGEM_ETIQUETA"},
    {em<&W::qryTemplateExp>, "qryTemplateExp",
     "SELECT PL.*, PR.CODIGO_PRODUTO, PR.DESCRICAO DESC_PRODUTO,\n"
     "       FT.CODIGO_FICHA_TECNICA, FT.DESCRICAO DESC_FICHA_TECNICA,\n"
     "       LT.DESCRICAO DESCRICAO_LAYOUT_TESTEIRA, LI.DESCRICAO DESCRICAO_LAYOUT_INTERNA,\n"
     "       IE.DESCRICAO DESC_IMAGEM_ETIQUETA,\n"
     "       NVL(PL.NOME_ARQUIVO_ETIQUETA, '<nenhum>') ARQUIVO\n"
     "  FROM KORVA_VEN.PRODUTO_TEMPLATE_EXPORTACAO PL, KORVA_VEN.PRODUTO PR,\n"
     "       KORVA_PCP.FICHA_TECNICA FT, KORVA_VEN.LAYOUT_EXP LT, KORVA_VEN.LAYOUT_EXP LI,\n"
     "       KORVA_VEN.IMAGEM_ETIQUETA IE\n"
     " WHERE PR.SEQUENCIAL_PRODUTO = PL.SEQUENCIAL_PRODUTO\n"
     "   AND FT.ID_FICHA_TECNICA(+) = PL.ID_FICHA_TECNICA\n"
     "   AND LT.ID_LAYOUT_EXP(+) = PL.LAYOUT_TESTEIRA\n"
     "   AND LI.ID_LAYOUT_EXP(+) = PL.LAYOUT_INTERNA\n"
     "   AND IE.ID_IMAGEM_ETIQUETA(+) = PL.ID_IMAGEM_ETIQUETA\n"
     "   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO"},
};

// An empty control name stands for the form itself. DBEdit15, the standard weight, shares the exit
// handler of the quantity in DBEdit3, so leaving either one recalculates the item.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"SpeedButton1", Clique<&W::SpeedButton1Click>},
    {"DBEdit1", TeclaBaixa<&W::DBEdit1KeyDown>},
    {"DBEdit1", Saida<&W::DBEdit1Exit>},
    {"DBEdit3", Saida<&W::DBEdit3Exit>},
    {"DBEdit15", Saida<&W::DBEdit3Exit>},
    {"DBEdit4", Saida<&W::DBEdit4Exit>},
    {"DBEdit5", Saida<&W::DBEdit5Exit>},
    {"DBEdit2", Saida<&W::DBEdit2Exit>},
    {"DBCheckBox1", Clique<&W::DBCheckBox1Click>},
    {"btnEtqTesteira", Clique<&W::btnEtqTesteiraClick>},
    {"btnEtqInterna", Clique<&W::btnEtqInternaClick>},
    {"btnImagEtiqueta", Clique<&W::btnImagEtiquetaClick>},
    {"btnFichaTecnica", Clique<&W::btnFichaTecnicaClick>},
    {"dbedtEtqTesteira", TeclaBaixa<&W::dbedtEtqTesteiraKeyDown>},
    {"dbedtEtqInterna", TeclaBaixa<&W::dbedtEtqInternaKeyDown>},
    {"dbedtImagEtiqueta", TeclaBaixa<&W::dbedtImagEtiquetaKeyDown>},
    {"DBEdit17", TeclaBaixa<&W::DBEdit17KeyDown>},
    {"dbedtEtqTesteira", Saida<&W::dbedtEtqTesteiraExit>},
    {"dbedtEtqInterna", Saida<&W::dbedtEtqInternaExit>},
    {"dbedtImagEtiqueta", Saida<&W::dbedtImagEtiquetaExit>},
    {"DBEdit17", Saida<&W::DBEdit17Exit>},
    {"SpeedButton2", Clique<&W::SpeedButton2Click>},
    {"SpeedButton3", Clique<&W::SpeedButton3Click>},
    {"SpeedButton4", Clique<&W::SpeedButton4Click>},
    {"SpeedButton5", Clique<&W::SpeedButton5Click>},
    {"lblNomeDocumento", Clique<&W::lblNomeDocumentoClick>},
    {"lblNomeDocumento", ao<&TControl::OnMouseEnter, &W::lblNomeDocumentoMouseEnter>},
    {"lblNomeDocumento", ao<&TControl::OnMouseLeave, &W::lblNomeDocumentoMouseLeave>},
    {"lblNomeDocumento", ao<&TControl::OnMouseDown, &W::lblNomeDocumentoMouseDown>},
    {"lblNomeDocumento", ao<&TControl::OnMouseUp, &W::lblNomeDocumentoMouseUp>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheProduto::TF_OrdemVendaExportacaoDetalheProduto(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheProduto");
  SetCaption("Detalhes do Produto");
  Height = kAlturaBase;
  // Monta fills the control pointers from kControles, so the lines that touch OpenDialog1,
  // lblNomeDocumento and DBEdit1 must stay below it. The data source comes later, through
  // LigaProduto.
  leiaute::Monta(
      this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  OpenDialog1->Filter = "Imagens (*.bmp;*.jpg)|*.bmp;*.jpg";
  lblNomeDocumento->Font.Color = clNavy;
  lblNomeDocumento->Font.Style = fsUnderline;
  SetActiveControl(DBEdit1);
}

// Must run before the user can work with an item, because the controls were built with field names
// but without a source.
void TF_OrdemVendaExportacaoDetalheProduto::LigaProduto(TDataSource* Produto) {
  leiaute::LigaFonte(this, Produto);
}

// ---- show and close -----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Without a parameter row neither the FOB panel nor the sale price edit is touched, and both
  // keep the state they already had.
  if (ParametrosPresentes()) {
    const bool fob = Parametro("UTILIZA_VALOR_BASE_FOB") == 1;
    PanelUnitFOB->SetVisible(fob);
    // On a FOB basis the sale price follows from the FOB price and the freight.
    DBEdit2->SetEnabled(!fob);
    DBEdit2->Color = fob ? clMenu : clWindow;
  }
  // With false, an item that is not summarised keeps whatever names the list already holds; a
  // click on the check box passes true and empties it.
  AjustaNomes(false);
  AtualizaBotoesArquivo();
  // Nothing remembered from an earlier item may reach this one. A flag left raised would let old
  // artwork be stored here, and a remembered code would suppress the template copy when the same
  // product is entered again. The starting value 0 differs from a code such as 'P900', so the
  // first product entered is not taken for a repeat.
  gravaArquivoEtiqueta = false;
  codigoProdutoAntes = Variant(0);
  // A setting that is null or empty counts as off, and so does any value whose text is not exactly
  // "1".
  const Variant suprimento = ValorConfiguracao("ATIVA_CAD_PRODUTO_SUPRIMENTO");
  vAtivaCadProdutoSuprimento = !suprimento.IsNullOrEmpty() && VarToStr(suprimento) == "1";

  const bool especificacao = Parametro("UTILIZA_ESPECIFICACAO_PRODUTO") == 1;
  // The group is hidden first, so that a specification layout from an earlier show cannot stay on
  // screen together with the dates panel. With both the supply setting and the specification on,
  // the dates panel shows at height 300; with the specification alone, the full group shows at
  // 700; without the specification, neither shows and the height is 260.
  grbDadosProdutos->SetVisible(false);
  pnlDadosAddProduto->SetVisible(vAtivaCadProdutoSuprimento && especificacao);
  if (pnlDadosAddProduto->Visible()) {
    pnlDadosAddProduto->Align = alClient;
    Height = kAlturaDatas;
  } else if (especificacao) {
    Height = kAlturaEspecificacao;
    grbDadosProdutos->Align = alClient;
    grbDadosProdutos->SetVisible(true);
  } else {
    Height = kAlturaBase;
  }
}

void TF_OrdemVendaExportacaoDetalheProduto::FormClose(TObject* Sender, TCloseAction& Action) {
  // The base handler runs first because it can set Action to caNone to refuse the close. The
  // window then stays on the same item, and its pending artwork must still be stored.
  TF_DetailGrid5::FormClose(Sender, Action);
  // A template's artwork belongs to the item it was copied into: once the window closes,
  // a later post of another item in the grid must not store it.
  if (Action != caNone) gravaArquivoEtiqueta = false;
}

// Keeps the name combo in step with the check box. Unchecked, the combo is disabled and greyed;
// checked, it is enabled and filled with the distinct names found on the order's items. Esvazia
// has an effect just in the unchecked case.
void TF_OrdemVendaExportacaoDetalheProduto::AjustaNomes(bool Esvazia) {
  if (!DBCheckBox1->Checked()) {
    DBComboBox1->SetEnabled(false);
    DBComboBox1->Color = clMenu;
    if (Esvazia) DBComboBox1->Items().Clear();
    return;
  }
  DBComboBox1->SetEnabled(true);
  DBComboBox1->Color = clWindow;
  // The order's key comes from the list window's current row. When that window is missing or its
  // table is closed, the combo is still enabled but its list stays as it was.
  TDataSet* ordem = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
  if (ordem == nullptr || !ordem->Active()) return;
  Q_Nome->Close();
  Q_Nome->ParamByName("ID_ORDEM_VENDA")->SetValue(ordem->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_Nome->Open();
  // Cleared before the refill, or each visit would add the same names again. The names are read
  // from the database, so one typed in an item that is not yet saved there does not appear.
  DBComboBox1->Items().Clear();
  for (; !Q_Nome->Eof(); Q_Nome->Next()) DBComboBox1->Items().Add(Q_Nome->FieldByName("NOME")->AsString());
}

void TF_OrdemVendaExportacaoDetalheProduto::DBCheckBox1Click(TObject*) {
  AjustaNomes(true);
}

void TF_OrdemVendaExportacaoDetalheProduto::AtualizaBotoesArquivo() {
  // FindField gives null for a column that does not exist, where FieldByName would raise an error.
  // No table, no column and an empty name all lead to the same result: the view and delete buttons
  // are disabled.
  TField* nome =
      MainTable != nullptr && MainTable->Active() ? MainTable->FindField("NOME_ARQUIVO_ETIQUETA") : nullptr;
  const bool tem = nome != nullptr && !Vazio(nome->Value());
  SpeedButton3->SetEnabled(tem);
  SpeedButton4->SetEnabled(tem);
}

// ---- lookups ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::Pesquisa(TDBEdit* Edit, const char* Coluna,
                                                     const std::string& Sql, int ResultField,
                                                     void (Janela::*Saida)(TObject*)) {
  // Shared by every search button. The value chosen goes into Coluna, and the edit's exit handler
  // is then called directly, so a search gets the same checks and description lookup as a typed
  // code. ResultField says which column of the SQL is returned.
  if (Edit->CanFocus()) Edit->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(Sql, ResultField, 2, 3, pgWordSearch, "");
  // Null means that nothing was chosen; the field keeps its value and the exit handler does not
  // run.
  if (v.IsNull()) return;
  // The product search puts the row into edit state by itself; for the other columns the row must
  // already be in edit or insert when the field is assigned. Wrapping the literal in std::string
  // makes this compare text and not pointer addresses.
  if (Coluna == std::string("CODIGO_PRODUTO") && !EmEdicao(MainTable)) MainTable->Edit();
  Campo(Coluna)->SetValue(v);
  (this->*Saida)(Edit);
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton1Click(TObject*) {
  Pesquisa(DBEdit1, "CODIGO_PRODUTO",
           "SELECT /*PROG# 7463*/ codigo_produto \"Código\", descricao \"Descrição\" FROM korva_ven.produto",
           1, &Janela::DBEdit1Exit);
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // A product locked by the order's proforma is not changed through the lookup either.
  if (Key == VK_F3 && !DBEdit1->ReadOnly()) SpeedButton1Click(Sender);
}

void TF_OrdemVendaExportacaoDetalheProduto::btnEtqTesteiraClick(TObject*) {
  Pesquisa(dbedtEtqTesteira, "LAYOUT_TESTEIRA",
           "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM korva_ven.layout_exp", 1,
           &Janela::dbedtEtqTesteiraExit);
}

// Reads the same layout table as the search above; the column that receives the key and the exit
// handler are what differ.
void TF_OrdemVendaExportacaoDetalheProduto::btnEtqInternaClick(TObject*) {
  Pesquisa(dbedtEtqInterna, "LAYOUT_INTERNA",
           "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM korva_ven.layout_exp", 1,
           &Janela::dbedtEtqInternaExit);
}

void TF_OrdemVendaExportacaoDetalheProduto::btnImagEtiquetaClick(TObject*) {
  Pesquisa(dbedtImagEtiqueta, "ID_IMAGEM_ETIQUETA",
           "SELECT ID_IMAGEM_ETIQUETA \"Código\", DESCRICAO \"Descrição\" FROM KORVA_VEN.IMAGEM_ETIQUETA", 1,
           &Janela::dbedtImagEtiquetaExit);
}

void TF_OrdemVendaExportacaoDetalheProduto::btnFichaTecnicaClick(TObject*) {
  // The description comes first in this query, so the result column is 2. With 1, the description
  // would be written into CODIGO_FICHA_TECNICA.
  Pesquisa(DBEdit17, "CODIGO_FICHA_TECNICA",
           "SELECT descricao \"Descrição\", codigo_ficha_tecnica \"Código\"\n"
           "  FROM korva_pcp.ficha_tecnica\n"
           " WHERE tipo = 'P'",
           2, &Janela::DBEdit17Exit);
}

// The shortcut follows the button, so disabling the button also closes the F3 way in. The next
// three handlers keep the same rule.
void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqTesteiraKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnEtqTesteira->Enabled()) btnEtqTesteira->Click();
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqInternaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnEtqInterna->Enabled()) btnEtqInterna->Click();
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtImagEtiquetaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnImagEtiqueta->Enabled()) btnImagEtiqueta->Click();
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit17KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnFichaTecnica->Enabled()) btnFichaTecnica->Click();
}

// A description from its key; a key that does not exist leaves it empty, silently.
void TF_OrdemVendaExportacaoDetalheProduto::Descricao(const char* Coluna, const char* Tabela,
                                                      const char* Chave, const char* Destino) {
  // Assigning a field outside edit or insert state raises an error, so leaving an edit while the
  // row is just being viewed must change nothing.
  if (!EmEdicao(MainTable)) return;
  const Variant chave = Campo(Coluna)->Value();
  // An empty key skips the database search. Null is written in that case as well as for an unknown
  // key, so the description of an earlier key does not linger.
  const Variant d = Vazio(chave) ? Variant::Null() : BuscaValor(Tabela, "DESCRICAO", Chave, "", chave);
  Campo(Destino)->SetValue(d);
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqTesteiraExit(TObject*) {
  Descricao("LAYOUT_TESTEIRA", "KORVA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "DESCRICAO_LAYOUT_TESTEIRA");
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqInternaExit(TObject*) {
  Descricao("LAYOUT_INTERNA", "KORVA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "DESCRICAO_LAYOUT_INTERNA");
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtImagEtiquetaExit(TObject*) {
  Descricao("ID_IMAGEM_ETIQUETA", "KORVA_VEN.IMAGEM_ETIQUETA", "ID_IMAGEM_ETIQUETA", "DESC_IMAGEM_ETIQUETA");
}

// The sheet is looked up by the code the user sees, so one name serves both as the item's column
// and as the search column. The layouts are looked up by their ids instead.
void TF_OrdemVendaExportacaoDetalheProduto::DBEdit17Exit(TObject*) {
  Descricao("CODIGO_FICHA_TECNICA", "KORVA_PCP.FICHA_TECNICA", "CODIGO_FICHA_TECNICA", "DESC_FICHA_TECNICA");
}

// ---- product and template -----------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit1Exit(TObject*) {
  // Reached on leaving the edit and also straight from Pesquisa after a search. A row that is just
  // being viewed is neither checked nor changed.
  if (!EmEdicao(MainTable)) return;
  TField* codigo = Campo("CODIGO_PRODUTO");
  // An empty code is accepted here without a warning. The description is cleared, and the fields
  // copied from a template stay as they are.
  if (Vazio(codigo->Value())) {
    Campo("DESC_PRODUTO")->Clear();
    return;
  }
  const Variant descricao =
      BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", codigo->Value());
  if (descricao.IsNull()) {
    MessageDlg("Produto inválido ou não cadastrado.", mtWarning, {mbOK}, 0);
    Campo("DESC_PRODUTO")->Clear();
    // The focus returns to the code before Abort, because Abort raises an exception and nothing
    // after it runs. That exception is silent, so the warning above is the one message the user
    // sees, and the template copy below is not reached.
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    Abort();
  }
  Campo("DESC_PRODUTO")->SetValue(descricao);
  // Copying is limited to new rows: on an existing item it would overwrite the specification
  // already kept for that order.
  if (MainTable->State() == dsInsert) CopiaTemplateExportacao(codigo->Value());
}

void TF_OrdemVendaExportacaoDetalheProduto::CopiaTemplateExportacao(const Variant& Codigo) {
  // Leaving the edit again with the same code must not copy again, or it would undo what the user
  // has since typed in the specification. One code is remembered: entering P900, then P901, then
  // P900 copies three times, while P900 twice in a row copies once.
  if (VarToStr(Codigo) == VarToStr(codigoProdutoAntes)) return;
  codigoProdutoAntes = Codigo;
  qryTemplateExp->Close();
  qryTemplateExp->ParamByName("CODIGO_PRODUTO")->SetAsString(VarToStr(Codigo));
  qryTemplateExp->Open();
  // Without a template the fields are emptied, since they could still describe the product entered
  // before. Quantity and prices are in neither list and are left alone. The flag drops too, as
  // there is no artwork to store.
  if (qryTemplateExp->IsEmpty()) {
    for (const char* c : kCopiadas) Campo(c)->Clear();
    for (const TVinculo& v : kVinculos) {
      Campo(v.chave)->Clear();
      for (const char* e : v.exibidas) Campo(e)->Clear();
    }
    Campo("NOME_ARQUIVO_ETIQUETA")->Clear();
    Campo("ARQUIVO")->Clear();
    gravaArquivoEtiqueta = false;
    return;
  }
  // Reads the query's current row. There is no loop over the rows, so if a product had several
  // templates the first one returned would be used.
  auto modelo = [this](const char* c) { return qryTemplateExp->FieldByName(c)->Value(); };
  for (const char* c : kCopiadas) Campo(c)->SetValue(modelo(c));
  for (const TVinculo& v : kVinculos) {
    // A template key of 0 is written as null together with its display columns; a key of 12 is
    // copied as 12 with its descriptions.
    const bool vinculada = ChaveVinculada(modelo(v.chave));
    Campo(v.chave)->SetValue(vinculada ? modelo(v.chave) : Variant::Null());
    for (const char* e : v.exibidas) Campo(e)->SetValue(vinculada ? modelo(e) : Variant::Null());
  }
  // The file name decides for both columns. Without one, ARQUIVO becomes null and the query's
  // '<nenhum>' text is not copied into the item.
  const bool arte = !Vazio(modelo("NOME_ARQUIVO_ETIQUETA"));
  Campo("NOME_ARQUIVO_ETIQUETA")->SetValue(arte ? modelo("NOME_ARQUIVO_ETIQUETA") : Variant::Null());
  Campo("ARQUIVO")->SetValue(arte ? modelo("ARQUIVO") : Variant::Null());
  // The copy carries the name of the artwork but not its bytes. The raised flag leaves those to
  // the saving of the item, which is why it has to be lowered whenever this item is left.
  gravaArquivoEtiqueta = !Vazio(Campo("NOME_ARQUIVO_ETIQUETA")->Value());
}

// ---- prices -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit3Exit(TObject*) {
  // The one place where the item's total is recalculated: the exits of quantity, standard weight,
  // FOB price, freight and sale price all end here. Without an open order window nothing is
  // recalculated.
  if (Ordem() != nullptr) ordem_aberta::Itens()->CalculaTotalProdutoOrdem();
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit4Exit(TObject* Sender) {
  DBEdit3Exit(Sender);
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit5Exit(TObject* Sender) {
  DBEdit3Exit(Sender);
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit2Exit(TObject* Sender) {
  DBEdit3Exit(Sender);
}

// ---- label artwork and image --------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton2Click(TObject*) {
  // The destructor runs on every way out of the method, including a cancelled dialog, a refused
  // extension and an exception, so the view and delete buttons match the row however the load
  // ends.
  struct Atualiza {
    Janela* j;
    ~Atualiza() { j->AtualizaBotoesArquivo(); }
  } atualiza{this};
  if (!OpenDialog1->Execute()) return;
  const std::string nome = SemPasta(OpenDialog1->FileName);
  // The dialog's filter just narrows what is listed, and a user can still type another name, so
  // the extension is tested again here.
  if (!ExtensaoAceita(nome)) {
    MessageDlg(" Tipo de Arquivo inválido! ", mtError, {mbOK}, 0);
    return;
  }
  // Read before anything is saved: a file that cannot be read changes nothing.
  const std::string bytes = LeArquivo(OpenDialog1->FileName);
  if (EmEdicao(MainTable)) {
    // Cleared first, so that this save does not write the template's artwork over the file.
    gravaArquivoEtiqueta = false;
    // The item has to exist in the table before the UPDATE below, since an UPDATE that matches no
    // row changes nothing and reports no error. Altera then reopens the row, so that the name can
    // be written to it.
    Grava();
    Altera();
  }
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->Add("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM ");
  q->SQL()->Add("SET ARQUIVO_ETIQUETA = :ARQUIVO");
  q->SQL()->Add("WHERE ID_ORDEM_VENDA_ITEM = :ID_ORDEM_VENDA_ITEM");
  q->ParamByName("ARQUIVO")->SetAsBlob(bytes);
  // Read after the save above, so the key is that of the row as saved. The bytes go to the table
  // through this statement of their own, while the window's row carries just the file name.
  q->ParamByName("ID_ORDEM_VENDA_ITEM")->SetValue(Campo("ID_ORDEM_VENDA_ITEM")->Value());
  q->ExecSQL();
  // Covers a row that was not being edited when the button was pressed. The name is set after the
  // UPDATE: if that fails, its exception leaves the method first and the row does not name a file
  // that was not stored.
  if (!EmEdicao(MainTable)) MainTable->Edit();
  Campo("NOME_ARQUIVO_ETIQUETA")->SetAsString(nome);
  Campo("ARQUIVO")->SetAsString(nome);
  MainTable->Post();  // the item's post handler writes the change at once
  // Returns to edit state after the post, so the user can go on changing the item.
  MainTable->Edit();
}

// Writes the bytes to a temporary file and lets Windows open it with the program tied to its
// extension. An order window must be open, because it supplies the path. Failure to write or to
// open is raised as an exception that names the file.
void TF_OrdemVendaExportacaoDetalheProduto::AbreArquivo(const std::string& Nome, const std::string& Bytes) {
  // The stored name is reduced to its last element inside the working folder.
  const std::string caminho = Ordem()->ArquivoTemporario(Nome);
  {
    // The inner block closes the stream before ShellExecute is called, so the viewer finds the
    // complete file. Truncating matters when the name was used before: otherwise the tail of a
    // longer old file could remain after the new bytes.
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + caminho + "\".");
  }
  // ShellExecute reports success with a value above 32. Lower values are error codes, such as 2
  // for a file not found or 31 for an extension without a program.
  if (ShellExecute(nullptr, "open", caminho, "", "", SW_SHOWNORMAL) <= 32)
    throw Exception("Não foi possível abrir o arquivo \"" + caminho + "\".");
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton3Click(TObject*) {
  // Closed first so that the query runs again with the key of the current item. Name and bytes
  // both come from the database, so what opens is the saved artwork, not a change still pending in
  // the row.
  Q_ArquivoEtiqueta->Close();
  Q_ArquivoEtiqueta->ParamByName("Id_Ordem_Venda_Item")->SetValue(Campo("ID_ORDEM_VENDA_ITEM")->Value());
  Q_ArquivoEtiqueta->Open();
  if (Q_ArquivoEtiqueta->IsEmpty()) return;
  AbreArquivo(Q_ArquivoEtiqueta->FieldByName("NOME_ARQUIVO_ETIQUETA")->AsString(),
              Q_ArquivoEtiqueta->FieldByName("ARQUIVO_ETIQUETA")->AsString());
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton5Click(TObject*) {
  // Opens the shared image chosen by ID_IMAGEM_ETIQUETA, not the item's own artwork. A key that
  // finds no row ends quietly. DESCRICAO_ARQUIVO_IMAGEM_JPG serves as the file name, so its
  // extension decides which program opens.
  Q_ArquivoImagem->Close();
  Q_ArquivoImagem->ParamByName("ID_IMAGEM_ETIQUETA")->SetValue(Campo("ID_IMAGEM_ETIQUETA")->Value());
  Q_ArquivoImagem->Open();
  if (Q_ArquivoImagem->IsEmpty()) return;
  AbreArquivo(Q_ArquivoImagem->FieldByName("DESCRICAO_ARQUIVO_IMAGEM_JPG")->AsString(),
              Q_ArquivoImagem->FieldByName("ARQUIVO_IMAGEM_JPG")->AsString());
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton4Click(TObject*) {
  // The button is enabled just when the row has a file name, so a row without one is not put into
  // edit state for nothing. The cleared columns wait in the row until it is posted.
  if (SpeedButton4->Enabled()) {
    if (!EmEdicao(MainTable)) MainTable->Edit();
    // Only the name: the stored bytes stay with the item.
    Campo("NOME_ARQUIVO_ETIQUETA")->Clear();
    Campo("ARQUIVO")->Clear();
  }
  // With the name now empty, this disables both the view and the delete button.
  AtualizaBotoesArquivo();
}

// ---- technical sheet ----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoClick(TObject*) {
  LimpaClausulaIn(1);  // the sheet of this item's product alone
  F_RFichaTecnica = CreateForm<TF_RFichaTecnica>(nullptr);
  // Frees the sheet's form on every way out, including an exception from a lookup. The global is
  // set to null before Free, so code that runs during destruction cannot pick up a pointer to a
  // form that is going away. If the global is already null, there is nothing left to free.
  struct Libera {
    ~Libera() {
      if (F_RFichaTecnica == nullptr) return;
      TF_RFichaTecnica* f = F_RFichaTecnica;
      F_RFichaTecnica = nullptr;
      f->Free();
    }
  } libera;
  TF_RFichaTecnica* ficha = F_RFichaTecnica;
  // A product code is text ('P900'), which the sheet's numeric product edit cannot take:
  // the sheet gets the product by its key, found by the code as its exit would.
  const Variant codigo = Campo("CODIGO_PRODUTO")->Value();
  // An empty code skips the search and gives a null key, and the product caption is then left
  // empty as well.
  const Variant sequencial =
      Vazio(codigo) ? Variant::Null()
                    : BuscaValor("KORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", codigo);
  ficha->setSequencialProduto(sequencial);
  ficha->txtProduto->SetCaption(
      Vazio(sequencial)
          ? std::string()
          : VarToStr(BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", sequencial)));
  // Both boxes are set, so the export layout is chosen whatever state the form starts with.
  ficha->ckbLayoutComercial->SetChecked(false);
  ficha->ckbLayoutExportacao->SetChecked(true);
  // Runs the view button's handler without showing the form first. The form is freed as soon as
  // this method ends, so the handler must be finished with it when it returns.
  ficha->B_VisualizaClick(ficha->B_Visualiza);
}

// This and the next three handlers make the label behave like a link. Assigning Style replaces the
// whole set, so the underline has to be named again along with the bold.
void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseEnter(TObject*) {
  lblNomeDocumento->Cursor = crHandPoint;
  lblNomeDocumento->Font.Style = fsBold | fsUnderline;
}

// Restores the underline given in the constructor. The colour is left alone here and goes back to
// navy when the button is released.
void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseLeave(TObject*) {
  lblNomeDocumento->Cursor = crDefault;
  lblNomeDocumento->Font.Style = fsUnderline;
}

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseDown(TObject*, TMouseButton, TShiftState,
                                                                      int, int) {
  lblNomeDocumento->Font.Color = clRed;
}

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseUp(TObject*, TMouseButton, TShiftState, int,
                                                                    int) {
  // Must match the colour set in the constructor, or the label would look different after its
  // first click.
  lblNomeDocumento->Font.Color = clNavy;
}
