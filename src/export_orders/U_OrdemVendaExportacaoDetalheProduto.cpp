/*
 * Edits one product item of an export order: product, quantity, prices, packing specification,
 * planned dates and label artwork. FormShow chooses from the order parameters and a configuration
 * value which panels appear and how tall the window is. Choosing a product on a new item copies
 * the product's export template into the row, and leaving a quantity or price edit has the order
 * detail window recompute the total. Lookups share one path, Pesquisa, which writes the chosen
 * value and then runs the edit's exit handler. The flag gravaArquivoEtiqueta marks that the
 * template's artwork still has to be stored with the item, so copying, loading a file and closing
 * the window all have to keep it right.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheProduto.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacao.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/U_RFichaTecnica.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/os/shellapi.h"

// The window's global pointer starts null and is not assigned by the constructor; whoever creates
// the window sets it.
TF_OrdemVendaExportacaoDetalheProduto* F_OrdemVendaExportacaoDetalheProduto = nullptr;

namespace {

using controles::BotaoRotulado;

using Janela = TF_OrdemVendaExportacaoDetalheProduto;

// The window heights FormShow picks from: prices only, with the full specification group, or with
// just the planned dates.
constexpr int kAlturaBase = 260;
constexpr int kAlturaEspecificacao = 700;
constexpr int kAlturaDatas = 300;

using controles::EmEdicao;

// Builds a query owned by the given component, which frees it. The query is left closed; each user
// sets the parameter and opens it when needed.
TQuery* Consulta(TComponent* owner, const std::string& nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

using controles::Rotulo;

// An edit tied to its column but not yet to rows: LigaProduto supplies the data source, so an edit
// added to the window has to be listed there as well.
TDBEdit* Edit(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo,
              bool maiusculas = false) {
  auto* e = NewControl<TDBEdit>(owner, parent, nome);
  e->SetDataField(campo);
  e->TabStop = true;
  if (maiusculas) e->CharCase = ecUpperCase;
  return e;
}

TDBText* Texto(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->DataField = campo;
  return t;
}

// A date edit that neither shows nor saves a time of day, so the planned dates are stored as whole
// days.
TcxDBDateEdit* Data(TComponent* owner, TWinControl* parent, const std::string& nome,
                    const std::string& campo) {
  auto* e = NewControl<TcxDBDateEdit>(owner, parent, nome);
  e->DataBinding.SetDataField(campo);
  e->Properties.SaveTime = false;
  e->Properties.ShowTime = false;
  e->TabStop = true;
  return e;
}

// The order detail window, read afresh at each call since it may not exist; callers test for null
// before they use it for parameters or totals.
TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

TDataSet* Parametros() {
  return Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
}

// True only when the parameter query exists, is open and has a row. FormShow uses it to tell "no
// parameters" apart from a parameter that is 0.
bool ParametrosPresentes() {
  TDataSet* p = Parametros();
  return p != nullptr && p->Active() && !p->IsEmpty();
}

int Parametro(const char* coluna) {
  // Without a parameter row every parameter reads as 0, so the tests for 1 in FormShow come out as
  // switched off.
  if (!ParametrosPresentes()) return 0;
  return Parametros()->FieldByName(coluna)->AsInteger();
}

bool Vazio(const Variant& v) {
  // Text made only of blanks counts as empty too, so a code of three spaces is treated like null.
  return v.IsNullOrEmpty() || Trim(VarToStr(v)).empty();
}

// A linked key of the template counts only when it is neither empty nor 0.
bool ChaveVinculada(const Variant& v) {
  // Compares as trimmed text, so the number 0 and the text " 0 " both mean no link, while 15 is a
  // real key.
  return !Vazio(v) && Trim(VarToStr(v)) != "0";
}

// The file's name without its folder (either kind of slash).
std::string SemPasta(const std::string& caminho) {
  // For "C:\artes/rotulo.jpg" the last separator is the slash, and "rotulo.jpg" remains. A name
  // without any separator is returned whole.
  const size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// Only these four spellings: a mixed-case extension is refused.
bool ExtensaoAceita(const std::string& nome) {
  // The last dot decides: "rotulo.v2.jpg" yields ".jpg" and is accepted, while a name without a
  // dot is refused.
  const size_t ponto = nome.find_last_of('.');
  if (ponto == std::string::npos) return false;
  const std::string ext = nome.substr(ponto);
  return ext == ".bmp" || ext == ".jpg" || ext == ".BMP" || ext == ".JPG";
}

// Reads the whole file into a string used as a byte buffer; binary mode keeps the image bytes
// unchanged. An empty file gives an empty string, and a file that cannot be opened throws before
// the caller has changed anything.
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
  // The column holding the key, named alike in the template query and in the item row.
  const char* chave;
  // The description columns that are filled or cleared together with the key, so a description
  // never stands beside a missing key after a template copy.
  std::vector<const char*> exibidas;
};
// Each name here must exist both in the result of qryTemplateExp and in the item table, because
// CopiaTemplateExportacao reads and writes under the same name.
const TVinculo kVinculos[] = {
    {"ID_FICHA_TECNICA", {"CODIGO_FICHA_TECNICA", "DESC_FICHA_TECNICA"}},
    {"LAYOUT_TESTEIRA", {"DESCRICAO_LAYOUT_TESTEIRA"}},
    {"LAYOUT_INTERNA", {"DESCRICAO_LAYOUT_INTERNA"}},
    {"ID_IMAGEM_ETIQUETA", {"DESC_IMAGEM_ETIQUETA"}},
};

}  // namespace

// ---- layout -------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheProduto::TF_OrdemVendaExportacaoDetalheProduto(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheProduto");
  SetCaption("Detalhes do Produto");
  Height = kAlturaBase;

  // The distinct names already used in the items of one order, offered as choices in the name list
  // by AjustaNomes.
  Q_Nome = Consulta(this, "Q_Nome",
                    "SELECT /*PROG# 7463*/ DISTINCT NOME\n"
                    "  FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
                    " WHERE ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
  // Reads the stored file name and bytes of one item, for viewing the artwork on demand.
  Q_ArquivoEtiqueta = Consulta(this, "Q_ArquivoEtiqueta",
                               "SELECT NOME_ARQUIVO_ETIQUETA, ARQUIVO_ETIQUETA\n"
                               "  FROM KORVA_VEN.ORDEM_VENDA_ITEM\n"
                               " WHERE ID_ORDEM_VENDA_ITEM = :Id_Ordem_Venda_Item");
  Q_ArquivoImagem = Consulta(this, "Q_ArquivoImagem",
                             "SELECT ARQUIVO_IMAGEM_JPG, DESCRICAO_ARQUIVO_IMAGEM_JPG\n"
                             "  FROM KORVA_VEN.IMAGEM_ETIQUETA\n"
                             " WHERE ID_IMAGEM_ETIQUETA = :ID_IMAGEM_ETIQUETA");
  // The template of a product together with the descriptions of its links. The joins marked (+)
  // are outer joins, so a template without a technical sheet, layout or image still returns its
  // row with null descriptions. The aliases match the item's column names, which lets the copy go
  // by name. ARQUIVO holds a display text even when the template has no file, so
  // NOME_ARQUIVO_ETIQUETA is the column that tells whether there is one.
  qryTemplateExp =
      Consulta(this, "qryTemplateExp",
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
               "   AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  // The filter only helps the user find files; SpeedButton2Click checks the extension of the
  // chosen name itself.
  OpenDialog1->Filter = "Imagens (*.bmp;*.jpg)|*.bmp;*.jpg";

  // ---- product and prices ----
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  TWinControl* p = Panel1;
  Rotulo(this, p, "Label1", "Produto");
  DBEdit1 = Edit(this, p, "DBEdit1", "CODIGO_PRODUTO");
  SpeedButton1 =
      BotaoRotulado(this, p, "SpeedButton1", "Produto", [this](TObject* s) { SpeedButton1Click(s); });
  DBText3 = Texto(this, p, "DBText3", "DESC_PRODUTO");
  cxDBRadioGroup1 = NewControl<TcxDBRadioGroup>(this, p, "cxDBRadioGroup1");
  cxDBRadioGroup1->SetCaption("Tipo Unidade");
  cxDBRadioGroup1->DataBinding.SetDataField("TIPO_UNIDADE");
  cxDBRadioGroup1->Properties.Add("Peso", Variant("P"));
  cxDBRadioGroup1->Properties.Add("Unidade", Variant("U"));
  cxDBRadioGroup1->Properties.Columns = 2;
  cxDBRadioGroup1->TabStop = true;
  Rotulo(this, p, "Label3", "Quantidade");
  DBEdit3 = Edit(this, p, "DBEdit3", "QUANTIDADE");
  DBCheckBox1 = NewControl<TDBCheckBox>(this, p, "DBCheckBox1");
  DBCheckBox1->SetCaption("Resumido");
  DBCheckBox1->SetDataField("RESUMIDO");
  // RESUMIDO is stored as 1 or 0, and these texts are what the box matches when it reads the
  // column and writes when it is clicked.
  DBCheckBox1->ValueChecked = "1";
  DBCheckBox1->ValueUnchecked = "0";
  DBCheckBox1->TabStop = true;
  DBComboBox1 = NewControl<TDBComboBox>(this, p, "DBComboBox1");
  DBComboBox1->SetDataField("NOME");
  DBComboBox1->TabStop = true;

  PanelUnitFOB = NewControl<TPanel>(this, this, "PanelUnitFOB");
  PanelUnitFOB->Align = alTop;
  Rotulo(this, PanelUnitFOB, "Label4", "Unitário FOB");
  DBEdit4 = Edit(this, PanelUnitFOB, "DBEdit4", "VALOR_UNITARIO_FOB");
  Rotulo(this, PanelUnitFOB, "Label5", "Frete");
  DBEdit5 = Edit(this, PanelUnitFOB, "DBEdit5", "VALOR_FRETE");

  Panel2 = NewControl<TPanel>(this, this, "Panel2");
  Panel2->Align = alTop;
  Rotulo(this, Panel2, "Label2", "Unitário Venda");
  DBEdit2 = Edit(this, Panel2, "DBEdit2", "VALOR_UNITARIO");
  Rotulo(this, Panel2, "Label6", "Valor Total");
  DBText2 = Texto(this, Panel2, "DBText2", "VALOR_TOTAL");

  // ---- the product data group ("Especificação do Produto") ----
  grbDadosProdutos = NewControl<TGroupBox>(this, this, "grbDadosProdutos");
  grbDadosProdutos->SetCaption("Especificação do Produto");
  // Starts hidden; FormShow reveals the group when the parameters ask for the specification.
  grbDadosProdutos->SetVisible(false);
  TWinControl* g = grbDadosProdutos;
  Rotulo(this, g, "Label16", "Descrição");
  DBEdit16 = Edit(this, g, "DBEdit16", "DESCRICAO_PRODUTO", true);
  Rotulo(this, g, "Label7", "Embalagem Primária");
  DBEdit6 = Edit(this, g, "DBEdit6", "EMBALAGEM_PRIMARIA", true);
  Rotulo(this, g, "Label8", "Embalagem Secundária");
  DBEdit7 = Edit(this, g, "DBEdit7", "EMBALAGEM_SECUNDARIA", true);
  Rotulo(this, g, "Label9", "Etiqueta Interna");
  DBEdit8 = Edit(this, g, "DBEdit8", "ETIQUETA_INTERNA", true);
  Rotulo(this, g, "Label10", "Etiqueta Externa");
  DBEdit9 = Edit(this, g, "DBEdit9", "ETIQUETA_EXTERNA", true);
  Rotulo(this, g, "Label11", "Testeira");
  DBEdit10 = Edit(this, g, "DBEdit10", "TESTEIRA", true);
  Rotulo(this, g, "Label12", "Quantidade Peças");
  DBEdit11 = Edit(this, g, "DBEdit11", "QUANTIDADE_PECAS");
  Rotulo(this, g, "Label13", "Tara");
  DBEdit12 = Edit(this, g, "DBEdit12", "TARA");
  Rotulo(this, g, "Label14", "Validade");
  DBEdit13 = Edit(this, g, "DBEdit13", "VALIDADE");
  Rotulo(this, g, "Label15", "Padrão Limpeza");
  DBEdit14 = Edit(this, g, "DBEdit14", "PADRAO_LIMPEZA", true);
  Rotulo(this, g, "Label17", "Peso Padrão");
  DBEdit15 = Edit(this, g, "DBEdit15", "PESO_PADRAO");
  Rotulo(this, g, "Label18", "SIF/DIPOA");
  DBEdit18 = Edit(this, g, "DBEdit18", "SIF_DIPOA", true);
  Rotulo(this, g, "Label19", "Layout Etiqueta Interna");
  dbedtEtqInterna = Edit(this, g, "dbedtEtqInterna", "LAYOUT_INTERNA");
  btnEtqInterna = BotaoRotulado(this, g, "btnEtqInterna", "Layout Etiqueta Interna",
                                [this](TObject* s) { btnEtqInternaClick(s); });
  DBText7 = Texto(this, g, "DBText7", "DESCRICAO_LAYOUT_INTERNA");
  Rotulo(this, g, "Label20", "Layout Testeira");
  dbedtEtqTesteira = Edit(this, g, "dbedtEtqTesteira", "LAYOUT_TESTEIRA");
  btnEtqTesteira = BotaoRotulado(this, g, "btnEtqTesteira", "Layout Testeira",
                                 [this](TObject* s) { btnEtqTesteiraClick(s); });
  DBText4 = Texto(this, g, "DBText4", "DESCRICAO_LAYOUT_TESTEIRA");
  Rotulo(this, g, "Label21", "Imagem Etiqueta");
  dbedtImagEtiqueta = Edit(this, g, "dbedtImagEtiqueta", "ID_IMAGEM_ETIQUETA");
  btnImagEtiqueta = BotaoRotulado(this, g, "btnImagEtiqueta", "Imagem Etiqueta",
                                  [this](TObject* s) { btnImagEtiquetaClick(s); });
  DBText5 = Texto(this, g, "DBText5", "DESC_IMAGEM_ETIQUETA");
  SpeedButton5 = BotaoRotulado(this, g, "SpeedButton5", "Visualizar Arquivo",
                               [this](TObject* s) { SpeedButton5Click(s); });
  Rotulo(this, g, "Label22", "Ficha Técnica");
  DBEdit17 = Edit(this, g, "DBEdit17", "CODIGO_FICHA_TECNICA");
  btnFichaTecnica = BotaoRotulado(this, g, "btnFichaTecnica", "Ficha Técnica",
                                  [this](TObject* s) { btnFichaTecnicaClick(s); });
  DBText6 = Texto(this, g, "DBText6", "DESC_FICHA_TECNICA");
  Rotulo(this, g, "Label23", "Arquivo Etiqueta");
  DBText1 = Texto(this, g, "DBText1", "ARQUIVO");
  SpeedButton2 = BotaoRotulado(this, g, "SpeedButton2", "Carregar Arquivo",
                               [this](TObject* s) { SpeedButton2Click(s); });
  SpeedButton3 = BotaoRotulado(this, g, "SpeedButton3", "Visualizar Arquivo",
                               [this](TObject* s) { SpeedButton3Click(s); });
  SpeedButton4 =
      BotaoRotulado(this, g, "SpeedButton4", "Excluir Arquivo", [this](TObject* s) { SpeedButton4Click(s); });
  Rotulo(this, g, "Label24", "Previsão Início Produção");
  // The two planned dates have a second pair of edits in pnlDadosAddProduto bound to the same
  // columns. FormShow shows one of the two containers at most.
  cxDBDateEdit1 = Data(this, g, "cxDBDateEdit1", "PREVISAO_INICIO_PRODUCAO");
  Rotulo(this, g, "Label25", "Previsão Embarque");
  cxDBDateEdit2 = Data(this, g, "cxDBDateEdit2", "PREVISAO_EMBARQUE");

  // ---- the planned dates alone ----
  pnlDadosAddProduto = NewControl<TPanel>(this, this, "pnlDadosAddProduto");
  pnlDadosAddProduto->SetVisible(false);
  TWinControl* d = pnlDadosAddProduto;
  Rotulo(this, d, "Label26", "Previsão Início Produção");
  cxDBDateEdit3 = Data(this, d, "cxDBDateEdit3", "PREVISAO_INICIO_PRODUCAO");
  Rotulo(this, d, "Label27", "Previsão Embarque");
  cxDBDateEdit4 = Data(this, d, "cxDBDateEdit4", "PREVISAO_EMBARQUE");
  lblNomeDocumento = Rotulo(this, d, "lblNomeDocumento", "Visualizar Ficha Técnica");
  lblNomeDocumento->Font.Color = clNavy;
  lblNomeDocumento->Font.Style = fsUnderline;
  // The label works as a link: it has no button look of its own, so the mouse handlers supply the
  // cursor, underline and colour changes.
  lblNomeDocumento->OnClick = [this](TObject* s) { lblNomeDocumentoClick(s); };
  lblNomeDocumento->OnMouseEnter = [this](TObject* s) { lblNomeDocumentoMouseEnter(s); };
  lblNomeDocumento->OnMouseLeave = [this](TObject* s) { lblNomeDocumentoMouseLeave(s); };
  lblNomeDocumento->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lblNomeDocumentoMouseDown(s, b, sh, x, y);
  };
  lblNomeDocumento->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lblNomeDocumentoMouseUp(s, b, sh, x, y);
  };

  // ---- handlers ----
  DBEdit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  // The standard weight shares the quantity's handler, so leaving it also recomputes the total.
  DBEdit15->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit2->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
  DBCheckBox1->OnClick = [this](TObject* s) { DBCheckBox1Click(s); };
  dbedtEtqTesteira->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbedtEtqTesteiraKeyDown(s, k, sh);
  };
  dbedtEtqInterna->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbedtEtqInternaKeyDown(s, k, sh);
  };
  dbedtImagEtiqueta->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    dbedtImagEtiquetaKeyDown(s, k, sh);
  };
  DBEdit17->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit17KeyDown(s, k, sh); };
  dbedtEtqTesteira->OnExit = [this](TObject* s) { dbedtEtqTesteiraExit(s); };
  dbedtEtqInterna->OnExit = [this](TObject* s) { dbedtEtqInternaExit(s); };
  dbedtImagEtiqueta->OnExit = [this](TObject* s) { dbedtImagEtiquetaExit(s); };
  DBEdit17->OnExit = [this](TObject* s) { DBEdit17Exit(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  SetActiveControl(DBEdit1);
}

// Connects every bound control to the item rows, those in panels that are hidden at the moment
// included, as FormShow may reveal either panel later. Must run before the window can show an
// item.
void TF_OrdemVendaExportacaoDetalheProduto::LigaProduto(TDataSource* Produto) {
  for (TDBEdit* e :
       {DBEdit1,  DBEdit3,  DBEdit4,  DBEdit5,         DBEdit2,          DBEdit16,          DBEdit6,
        DBEdit7,  DBEdit8,  DBEdit9,  DBEdit10,        DBEdit11,         DBEdit12,          DBEdit13,
        DBEdit14, DBEdit15, DBEdit18, dbedtEtqInterna, dbedtEtqTesteira, dbedtImagEtiqueta, DBEdit17})
    e->SetDataSource(Produto);
  for (TDBText* t : {DBText1, DBText2, DBText3, DBText4, DBText5, DBText6, DBText7})
    t->SetDataSource(Produto);
  for (TcxDBDateEdit* e : {cxDBDateEdit1, cxDBDateEdit2, cxDBDateEdit3, cxDBDateEdit4})
    e->DataBinding.SetDataSource(Produto);
  cxDBRadioGroup1->DataBinding.SetDataSource(Produto);
  DBCheckBox1->SetDataSource(Produto);
  DBComboBox1->SetDataSource(Produto);
}

// ---- show and close -----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // With no parameter row the FOB panel and the sale price edit keep their current state.
  if (ParametrosPresentes()) {
    const bool fob = Parametro("UTILIZA_VALOR_BASE_FOB") == 1;
    PanelUnitFOB->SetVisible(fob);
    // On a FOB basis the sale price follows from the FOB price and the freight.
    DBEdit2->SetEnabled(!fob);
    DBEdit2->Color = fob ? clMenu : clWindow;
  }
  // False keeps the names already in the list when the item is not marked as summarized; on show
  // nothing has been switched off by the user.
  AjustaNomes(false);
  AtualizaBotoesArquivo();
  // The window object is reused between items, so the state of the previous one is dropped here:
  // no template artwork pending and no product remembered. With 0 remembered, the first product
  // code entered, such as P900, differs and gets its template copied.
  gravaArquivoEtiqueta = false;
  codigoProdutoAntes = Variant(0);
  const Variant suprimento = ValorConfiguracao("ATIVA_CAD_PRODUTO_SUPRIMENTO");
  // Only the exact value "1" switches this on; a missing or empty setting counts as off.
  vAtivaCadProdutoSuprimento = !suprimento.IsNullOrEmpty() && VarToStr(suprimento) == "1";

  const bool especificacao = Parametro("UTILIZA_ESPECIFICACAO_PRODUTO") == 1;
  // Hidden first and shown again below only in the case that needs it, so a previous show leaves
  // no trace.
  grbDadosProdutos->SetVisible(false);
  // With the specification parameter at 1, the configuration value decides: on gives the dates
  // panel at height 300, off gives the full group at 700. With the parameter at 0 neither appears
  // and the height is 260.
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
  // The base runs first because it receives Action by reference and may change it; the test below
  // needs the final decision. A refused close, caNone, leaves the window on the same item, so the
  // pending artwork has to stay marked.
  TF_DetailGrid5::FormClose(Sender, Action);
  // A template's artwork belongs to the item it was copied into: once the window closes,
  // a later post of another item in the grid must not store it.
  if (Action != caNone) gravaArquivoEtiqueta = false;
}

// Enables the name list only for an item marked as summarized and fills it from the order. Esvazia
// tells whether unmarking also empties the list: the click passes true, the show false.
void TF_OrdemVendaExportacaoDetalheProduto::AjustaNomes(bool Esvazia) {
  if (!DBCheckBox1->Checked()) {
    DBComboBox1->SetEnabled(false);
    DBComboBox1->Color = clMenu;
    if (Esvazia) DBComboBox1->Items().Clear();
    return;
  }
  DBComboBox1->SetEnabled(true);
  DBComboBox1->Color = clWindow;
  TDataSet* ordem = F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
  // Without an open order there is no key to search by; the list stays enabled with the names it
  // had.
  if (ordem == nullptr || !ordem->Active()) return;
  Q_Nome->Close();
  Q_Nome->ParamByName("ID_ORDEM_VENDA")->SetValue(ordem->FieldByName("ID_ORDEM_VENDA")->Value());
  Q_Nome->Open();
  // Cleared only after the query has opened, so a failing query leaves the old names in place, and
  // a repeated call does not add the names twice.
  DBComboBox1->Items().Clear();
  for (; !Q_Nome->Eof(); Q_Nome->Next()) DBComboBox1->Items().Add(Q_Nome->FieldByName("NOME")->AsString());
}

void TF_OrdemVendaExportacaoDetalheProduto::DBCheckBox1Click(TObject*) {
  // A click is a change by the user, so unmarking the box also drops the offered names.
  AjustaNomes(true);
}

void TF_OrdemVendaExportacaoDetalheProduto::AtualizaBotoesArquivo() {
  // FindField returns null for a column the table lacks, and a missing or closed table is treated
  // the same way: no name, so both buttons are disabled.
  TField* nome =
      MainTable != nullptr && MainTable->Active() ? MainTable->FindField("NOME_ARQUIVO_ETIQUETA") : nullptr;
  // The buttons follow the file name, not the bytes. After SpeedButton4Click clears the name they
  // are off although the stored bytes remain.
  const bool tem = nome != nullptr && !Vazio(nome->Value());
  SpeedButton3->SetEnabled(tem);
  SpeedButton4->SetEnabled(tem);
}

// ---- lookups ------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::Pesquisa(TDBEdit* Edit, const char* Coluna,
                                                     const std::string& Sql, int ResultField,
                                                     void (Janela::*Saida)(TObject*)) {
  // Common path of the lookups: focus the edit, let the user choose, write the value to Coluna,
  // then call the edit's exit handler through Saida. ResultField is the position in the select
  // list of the column to return.
  if (Edit->CanFocus()) Edit->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(Sql, ResultField, 2, 3, pgWordSearch, "");
  // Nothing chosen leaves the row untouched and skips the exit handler.
  if (v.IsNull()) return;
  // The product lookup can be used on a row that is only being browsed, so the row goes into edit
  // state before its field is written. Coluna is compared as std::string because comparing two
  // char pointers would compare addresses.
  if (Coluna == std::string("CODIGO_PRODUTO") && !EmEdicao(MainTable)) MainTable->Edit();
  Campo(Coluna)->SetValue(v);
  (this->*Saida)(Edit);
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton1Click(TObject*) {
  // The exit handler passed here validates the code and, on a new item, copies the template, so
  // picking a product does the same as typing it.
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

void TF_OrdemVendaExportacaoDetalheProduto::btnEtqInternaClick(TObject*) {
  Pesquisa(dbedtEtqInterna, "LAYOUT_INTERNA",
           "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM korva_ven.layout_exp", 1,
           &Janela::dbedtEtqInternaExit);
}

void TF_OrdemVendaExportacaoDetalheProduto::btnImagEtiquetaClick(TObject*) {
  // Only the key is returned; the exit handler passed along looks up the description for DBText5.
  Pesquisa(dbedtImagEtiqueta, "ID_IMAGEM_ETIQUETA",
           "SELECT ID_IMAGEM_ETIQUETA \"Código\", DESCRICAO \"Descrição\" FROM KORVA_VEN.IMAGEM_ETIQUETA", 1,
           &Janela::dbedtImagEtiquetaExit);
}

void TF_OrdemVendaExportacaoDetalheProduto::btnFichaTecnicaClick(TObject*) {
  // The description comes first in this list, so the code to return is column 2, unlike the other
  // lookups, which return column 1.
  Pesquisa(DBEdit17, "CODIGO_FICHA_TECNICA",
           "SELECT descricao \"Descrição\", codigo_ficha_tecnica \"Código\"\n"
           "  FROM korva_pcp.ficha_tecnica\n"
           " WHERE tipo = 'P'",
           2, &Janela::DBEdit17Exit);
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqTesteiraKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // Going through the button makes F3 respect its enabled state.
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
  // Passing through an edit while the row is only being browsed must not change it.
  if (!EmEdicao(MainTable)) return;
  const Variant chave = Campo(Coluna)->Value();
  // A blank key skips the database and yields null, so clearing the key also clears the
  // description. BuscaValor receives the key as a separate value and not as part of the condition
  // text.
  const Variant d = Vazio(chave) ? Variant::Null() : BuscaValor(Tabela, "DESCRICAO", Chave, "", chave);
  Campo(Destino)->SetValue(d);
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqTesteiraExit(TObject*) {
  // Header and inner label layouts come from the same table; only the key column and the
  // description column of the item differ.
  Descricao("LAYOUT_TESTEIRA", "KORVA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "DESCRICAO_LAYOUT_TESTEIRA");
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtEtqInternaExit(TObject*) {
  Descricao("LAYOUT_INTERNA", "KORVA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "DESCRICAO_LAYOUT_INTERNA");
}

void TF_OrdemVendaExportacaoDetalheProduto::dbedtImagEtiquetaExit(TObject*) {
  Descricao("ID_IMAGEM_ETIQUETA", "KORVA_VEN.IMAGEM_ETIQUETA", "ID_IMAGEM_ETIQUETA", "DESC_IMAGEM_ETIQUETA");
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit17Exit(TObject*) {
  // The user enters the sheet's code, not its ID, so the search goes by CODIGO_FICHA_TECNICA.
  Descricao("CODIGO_FICHA_TECNICA", "KORVA_PCP.FICHA_TECNICA", "CODIGO_FICHA_TECNICA", "DESC_FICHA_TECNICA");
}

// ---- product and template -----------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit1Exit(TObject*) {
  // Runs when the edit is left and again, called by Pesquisa, after a lookup. It does nothing
  // unless the row is being edited.
  if (!EmEdicao(MainTable)) return;
  TField* codigo = Campo("CODIGO_PRODUTO");
  // An empty code is allowed here: only the description is cleared and the user may move on. The
  // template columns keep their values.
  if (Vazio(codigo->Value())) {
    Campo("DESC_PRODUTO")->Clear();
    return;
  }
  const Variant descricao =
      BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", codigo->Value());
  // An unknown code warns, clears the description, returns the focus to the edit and aborts, so
  // neither the description nor the template step below runs for it.
  if (descricao.IsNull()) {
    MessageDlg("Produto inválido ou não cadastrado.", mtWarning, {mbOK}, 0);
    Campo("DESC_PRODUTO")->Clear();
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    Abort();
  }
  Campo("DESC_PRODUTO")->SetValue(descricao);
  // Only a new item takes the template. Changing the product of an existing item updates its
  // description but leaves the specification already saved with it.
  if (MainTable->State() == dsInsert) CopiaTemplateExportacao(codigo->Value());
}

// Fills the new item from the product's template, or empties the same columns when there is none.
// It expects the row to be in insert state, which DBEdit1Exit checks.
void TF_OrdemVendaExportacaoDetalheProduto::CopiaTemplateExportacao(const Variant& Codigo) {
  // Leaving the edit again with the same code must not overwrite what the user has changed since.
  // With P900 copied and TARA then corrected, a second exit with P900 stops here; going to P901
  // and back to P900 copies again.
  if (VarToStr(Codigo) == VarToStr(codigoProdutoAntes)) return;
  codigoProdutoAntes = Codigo;
  qryTemplateExp->Close();
  // Bound as text because product codes may contain letters.
  qryTemplateExp->ParamByName("CODIGO_PRODUTO")->SetAsString(VarToStr(Codigo));
  qryTemplateExp->Open();
  // No template: everything a template could have filled is cleared, otherwise values copied for
  // the product entered before would stay. This also empties such columns if the user had typed
  // into them before choosing the product.
  if (qryTemplateExp->IsEmpty()) {
    for (const char* c : kCopiadas) Campo(c)->Clear();
    for (const TVinculo& v : kVinculos) {
      Campo(v.chave)->Clear();
      for (const char* e : v.exibidas) Campo(e)->Clear();
    }
    Campo("NOME_ARQUIVO_ETIQUETA")->Clear();
    Campo("ARQUIVO")->Clear();
    // With no template there is no artwork to store, even if the previous product had some
    // pending.
    gravaArquivoEtiqueta = false;
    return;
  }
  // Reads from the query's current row. The query is not advanced, so if a product has several
  // templates the first one returned is used.
  auto modelo = [this](const char* c) { return qryTemplateExp->FieldByName(c)->Value(); };
  for (const char* c : kCopiadas) Campo(c)->SetValue(modelo(c));
  for (const TVinculo& v : kVinculos) {
    // A template key of 0 or blank means no link: key and descriptions are all set to null. With
    // LAYOUT_TESTEIRA = 0 the item gets neither the 0 nor a layout description.
    const bool vinculada = ChaveVinculada(modelo(v.chave));
    Campo(v.chave)->SetValue(vinculada ? modelo(v.chave) : Variant::Null());
    for (const char* e : v.exibidas) Campo(e)->SetValue(vinculada ? modelo(e) : Variant::Null());
  }
  // The file name decides whether the template has artwork. Without one, ARQUIVO is set to null
  // too, so the query's substitute text is not copied into the item.
  const bool arte = !Vazio(modelo("NOME_ARQUIVO_ETIQUETA"));
  Campo("NOME_ARQUIVO_ETIQUETA")->SetValue(arte ? modelo("NOME_ARQUIVO_ETIQUETA") : Variant::Null());
  Campo("ARQUIVO")->SetValue(arte ? modelo("ARQUIVO") : Variant::Null());
  // Only the names were copied above, not the bytes. The flag records that the artwork itself
  // still has to be written when the item is saved; it is read from the item's own field after the
  // copy.
  gravaArquivoEtiqueta = !Vazio(Campo("NOME_ARQUIVO_ETIQUETA")->Value());
}

// ---- prices -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit3Exit(TObject*) {
  // The calculation belongs to the order detail window; without that window the total stays as it
  // is.
  if (Ordem() != nullptr) Ordem()->CalculaTotalProdutoOrdem();
}

void TF_OrdemVendaExportacaoDetalheProduto::DBEdit4Exit(TObject* Sender) {
  // FOB price, freight and sale price all go through the quantity's handler, so there is a single
  // place where the total is recomputed.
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
  // The destructor refreshes the file buttons however the method ends: on cancel, on a refused
  // extension, after an exception or on success.
  struct Atualiza {
    Janela* j;
    ~Atualiza() { j->AtualizaBotoesArquivo(); }
  } atualiza{this};
  if (!OpenDialog1->Execute()) return;
  // Only the bare name is stored with the item; the full path is used just for reading.
  const std::string nome = SemPasta(OpenDialog1->FileName);
  if (!ExtensaoAceita(nome)) {
    MessageDlg(" Tipo de Arquivo inválido! ", mtError, {mbOK}, 0);
    return;
  }
  // Read before anything is saved: a file that cannot be read changes nothing.
  const std::string bytes = LeArquivo(OpenDialog1->FileName);
  // The UPDATE below goes straight to the database by item key, so pending changes are saved first
  // and a new item already exists as a row when it is addressed. Altera then resumes the editing.
  if (EmEdicao(MainTable)) {
    // Cleared first, so that this save does not write the template's artwork over the file.
    gravaArquivoEtiqueta = false;
    Grava();
    Altera();
  }
  // Writes the bytes with a statement of its own, separate from the item's dataset, which carries
  // only the names.
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->Add("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM ");
  q->SQL()->Add("SET ARQUIVO_ETIQUETA = :ARQUIVO");
  q->SQL()->Add("WHERE ID_ORDEM_VENDA_ITEM = :ID_ORDEM_VENDA_ITEM");
  q->ParamByName("ARQUIVO")->SetAsBlob(bytes);
  q->ParamByName("ID_ORDEM_VENDA_ITEM")->SetValue(Campo("ID_ORDEM_VENDA_ITEM")->Value());
  q->ExecSQL();
  if (!EmEdicao(MainTable)) MainTable->Edit();
  // The names change only after the bytes are stored. If the UPDATE throws, the item keeps its old
  // file name.
  Campo("NOME_ARQUIVO_ETIQUETA")->SetAsString(nome);
  Campo("ARQUIVO")->SetAsString(nome);
  MainTable->Post();  // the item's post handler writes the change at once
  // Leaves the row in edit state so that the user can go on with the item after loading a file.
  MainTable->Edit();
}

// Writes the bytes to a temporary file and hands it to the program the system associates with its
// type. The order detail window must exist, as it provides the path.
void TF_OrdemVendaExportacaoDetalheProduto::AbreArquivo(const std::string& Nome, const std::string& Bytes) {
  // The stored name is reduced to its last element inside the working folder.
  const std::string caminho = Ordem()->ArquivoTemporario(Nome);
  {
    // The inner block closes the stream before the file is opened below; otherwise the viewer
    // could find it incomplete or still in use. An earlier file with the same name is overwritten.
    std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw Exception("Não foi possível gravar o arquivo \"" + caminho + "\".");
  }
  // ShellExecute reports success with a value above 32; 32 and below are error codes, for example
  // when no program is associated with the extension.
  if (ShellExecute(nullptr, "open", caminho, "", "", SW_SHOWNORMAL) <= 32)
    throw Exception("Não foi possível abrir o arquivo \"" + caminho + "\".");
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton3Click(TObject*) {
  // Closed first because the query may still be open for another item, and the new parameter takes
  // effect when it is opened again.
  Q_ArquivoEtiqueta->Close();
  Q_ArquivoEtiqueta->ParamByName("Id_Ordem_Venda_Item")->SetValue(Campo("ID_ORDEM_VENDA_ITEM")->Value());
  Q_ArquivoEtiqueta->Open();
  // No row for the key, as with an item not saved yet: there is nothing to open and no message
  // appears. Name and bytes both come from the stored row, not from pending edits.
  if (Q_ArquivoEtiqueta->IsEmpty()) return;
  AbreArquivo(Q_ArquivoEtiqueta->FieldByName("NOME_ARQUIVO_ETIQUETA")->AsString(),
              Q_ArquivoEtiqueta->FieldByName("ARQUIVO_ETIQUETA")->AsString());
}

// Opens the image registered under the chosen ID_IMAGEM_ETIQUETA, which is separate from the
// item's own artwork. An empty or unknown key finds no row and ends silently.
void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton5Click(TObject*) {
  Q_ArquivoImagem->Close();
  Q_ArquivoImagem->ParamByName("ID_IMAGEM_ETIQUETA")->SetValue(Campo("ID_IMAGEM_ETIQUETA")->Value());
  Q_ArquivoImagem->Open();
  if (Q_ArquivoImagem->IsEmpty()) return;
  AbreArquivo(Q_ArquivoImagem->FieldByName("DESCRICAO_ARQUIVO_IMAGEM_JPG")->AsString(),
              Q_ArquivoImagem->FieldByName("ARQUIVO_IMAGEM_JPG")->AsString());
}

void TF_OrdemVendaExportacaoDetalheProduto::SpeedButton4Click(TObject*) {
  // The enabled state stands for "there is a file name", so a call without one does not put the
  // row into edit state for nothing.
  if (SpeedButton4->Enabled()) {
    if (!EmEdicao(MainTable)) MainTable->Edit();
    // Only the name: the stored bytes stay with the item.
    Campo("NOME_ARQUIVO_ETIQUETA")->Clear();
    Campo("ARQUIVO")->Clear();
  }
  // With the name cleared, this disables both the view and the delete button.
  AtualizaBotoesArquivo();
}

// ---- technical sheet ----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoClick(TObject*) {
  LimpaClausulaIn(1);  // the sheet of this item's product alone
  // The sheet window is created for this one use without an owner, so it has to be freed here.
  F_RFichaTecnica = CreateForm<TF_RFichaTecnica>(nullptr);
  // Frees the sheet on every way out, exceptions included. The global pointer is set to null
  // before Free, so nothing can reach the window through it while it is being destroyed, and a
  // global that is already null is left alone.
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
  // A blank product code skips the search and passes a null key on; an unknown code gives null as
  // well.
  const Variant sequencial = Vazio(codigo) ? Variant::Null()
                                           : BuscaValor("KORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO",
                                                        "CODIGO_PRODUTO", "", codigo);
  ficha->setSequencialProduto(sequencial);
  // The product name is set here because the key is assigned from code. Without a key the caption
  // is empty and no search is made.
  ficha->txtProduto->SetCaption(
      Vazio(sequencial)
          ? std::string()
          : VarToStr(BuscaValor("KORVA_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", sequencial)));
  // Both boxes are set explicitly, so the export layout is the one used whatever the sheet's
  // defaults are.
  ficha->ckbLayoutComercial->SetChecked(false);
  ficha->ckbLayoutExportacao->SetChecked(true);
  // Runs the preview handler directly instead of showing the sheet window for input. The window is
  // freed as soon as this method returns.
  ficha->B_VisualizaClick(ficha->B_Visualiza);
}

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseEnter(TObject*) {
  // Hand cursor and bold mark the label as clickable while the mouse is over it. The style is
  // assigned whole, so the underline has to be repeated.
  lblNomeDocumento->Cursor = crHandPoint;
  lblNomeDocumento->Font.Style = fsBold | fsUnderline;
}

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseLeave(TObject*) {
  // Restores the cursor and the plain underline set by the constructor, undoing what entering the
  // label changed.
  lblNomeDocumento->Cursor = crDefault;
  lblNomeDocumento->Font.Style = fsUnderline;
}

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseDown(TObject*, TMouseButton, TShiftState,
                                                                      int, int) {
  // Red shows the label as pressed until the button is released.
  lblNomeDocumento->Font.Color = clRed;
}

void TF_OrdemVendaExportacaoDetalheProduto::lblNomeDocumentoMouseUp(TObject*, TMouseButton, TShiftState, int,
                                                                    int) {
  // Back to the navy set in the constructor; changing the label's normal colour means changing it
  // in both places.
  lblNomeDocumento->Font.Color = clNavy;
}
