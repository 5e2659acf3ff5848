#include "framework/U_PesquisaGlobal2.h"

#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

const char* const kOperadores2[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

// Clears the busy flag and closes the rows when a lookup ends, however it ends.
struct FimDaPesquisa {
  bool& aberto;
  TDataSet* rows;
  ~FimDaPesquisa() {
    aberto = false;
    try {
      rows->Close();
    } catch (...) {
    }
  }
};

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal2");
  SetCaption("Pesquisa ");
  Position = poScreenCenter;
  KeyPreview = true;
  OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  Width = 540;
  Height = 438;

  Query = new TQuery(this);
  Query->SetName("Query");
  Query->SetDatabaseName("Data_Base");
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(Query);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Pesquisar1 = NewMenuItem(this, PopupMenu1->Items(), "Pesquisar1", "&Localizar", "F3",
                           [this](TObject* s) { B_PesquisaClick(s); });
  N1 = NewMenuItem(this, PopupMenu1->Items(), "N1", "-");
  OK1 = NewMenuItem(this, PopupMenu1->Items(), "OK1", "OK", "Enter", [this](TObject* s) { B_OKClick(s); });
  Cancela1 = NewMenuItem(this, PopupMenu1->Items(), "Cancela1", "Cancela", "Esc",
                         [this](TObject* s) { B_CancelaClick(s); });
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  Localizar1 = NewMenuItem(this, PopupMenu2->Items(), "Localizar1", "Localizar", "Enter",
                           [this](TObject* s) { Localizar1Click(s); });
  PopupMenu = PopupMenu1;

  ToolBar1 = NewControl<TToolBar>(this, this, "ToolBar1");
  ToolBar1->Align = alTop;
  ToolBar1->ShowCaptions = true;
  B_OK = NewControl<TToolButton>(this, ToolBar1, "B_OK");
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela = NewControl<TToolButton>(this, ToolBar1, "B_Cancela");
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  B_Pesquisa = NewControl<TToolButton>(this, ToolBar1, "B_Pesquisa");
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](TObject* s) { B_PesquisaClick(s); };
  B_Tabela = NewControl<TToolButton>(this, ToolBar1, "B_Tabela");
  B_Tabela->SetCaption("&Tabela");
  B_Tabela->SetVisible(false);

  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  Panel1->SetCaption("");
  Word_Search = NewControl<TEdit>(this, Panel1, "Word_Search");
  Word_Search->TabStop = true;
  Word_Search->PopupMenu = PopupMenu2;
  Word_Search->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  ComboBox1 = NewControl<TComboBox>(this, Panel1, "ComboBox1");
  ComboBox1->Style = csDropDownList;
  ComboBox1->TabStop = true;
  ComboBox2 = NewControl<TComboBox>(this, Panel1, "ComboBox2");
  ComboBox2->Style = csDropDownList;
  ComboBox2->TabStop = true;
  for (const char* op : kOperadores2) ComboBox2->Items().Add(op);
  RadioMaiuscula = NewControl<TRadioButton>(this, Panel1, "RadioMaiuscula");
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMinuscula = NewControl<TRadioButton>(this, Panel1, "RadioMinuscula");
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = NewControl<TRadioButton>(this, Panel1, "RadioIdentico");
  RadioIdentico->SetCaption("&Idêntico");
  RadioMaiuscula->SetChecked(true);

  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->Align = alClient;
  DBGrid1->TabStop = true;
  DBGrid1->SetReadOnly(true);
  DBGrid1->Options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs;
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->PopupMenu = PopupMenu1;
  DBGrid1->OnTitleClick = [this](TColumn* c) { DBGrid1TitleClick(c); };
  DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  DestroyComponents();
}

std::string TF_PesquisaGlobal2::Predicado(const std::string& operador, const std::string& valor) const {
  return pesquisa::Predicado(operador, valor);
}

pesquisa::Caixa TF_PesquisaGlobal2::CaixaEscolhida() const {
  if (RadioMaiuscula->Checked()) return pesquisa::Caixa::Maiusculas;
  if (RadioMinuscula->Checked()) return pesquisa::Caixa::Minusculas;
  return pesquisa::Caixa::Identico;
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField_, int DefaultField,
                                 int DefaultOperator, pgStyle Style) {
  if (aberto_) throw Exception("A pesquisa já está aberta; feche-a antes de abrir outra.");
  aberto_ = true;
  FimDaPesquisa fim{aberto_, Query};

  Query->Close();
  TStringList sql;
  pesquisa::Envolve(sql, SQL);
  Query->SQL()->Assign(sql);
  Query->Open();

  if (Style == pgWordSearch) {
    B_Pesquisa->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
      ComboBox1->Items().Add(Query->Fields()->Fields(i)->FieldName());
    int selecionado = DefaultField - 1;
    ComboBox1->SetItemIndex(selecionado >= 0 && selecionado < ComboBox1->Items().Count() ? selecionado : -1);
    int operador = DefaultOperator - 1;
    ComboBox2->SetItemIndex(operador >= 0 && operador < ComboBox2->Items().Count() ? operador : -1);
    Tag = 1;
  } else {
    B_Pesquisa->SetVisible(false);
    Panel1->SetVisible(false);
    Pesquisar1->SetEnabled(false);
    Tag = 0;
  }

  Variant result = Variant::Null();
  if (ShowModal() == mrOk && Query->Active()) {
    TField* campo = Query->Fields()->Fields(ResultField_ - 1);
    if (!Query->IsEmpty()) result = campo->Value();
  }
  return result;
}

void TF_PesquisaGlobal2::FormShow(TObject*) {
  if (Word_Search->CanFocus()) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  }
}

void TF_PesquisaGlobal2::FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_RETURN && ActiveControl() == DBGrid1) {
    Key = 0;
    B_OKClick(Sender);
  }
}

void TF_PesquisaGlobal2::B_PesquisaClick(TObject*) {
  pesquisa::CursorAmpulheta ampulheta;
  pesquisa::Caixa caixa = CaixaEscolhida();
  TStringList sql;
  sql.Assign(*Query->SQL());
  pesquisa::TrocaCondicao(sql, pesquisa::Condicao(ComboBox1->Text(), caixa, ComboBox2->Text()));
  Query->Close();
  Query->SQL()->Assign(sql);
  if (TParam* p = Query->Params()->FindParam(pesquisa::kParametro))
    p->SetAsString(pesquisa::ValorBusca(Word_Search->Text(), caixa));
  Query->Open();
}

void TF_PesquisaGlobal2::B_OKClick(TObject*) {
  SetModalResult(mrOk);
}

void TF_PesquisaGlobal2::B_CancelaClick(TObject*) {
  SetModalResult(mrCancel);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn* Column) {
  pesquisa::CursorAmpulheta ampulheta;
  TStringList sql;
  sql.Assign(*Query->SQL());
  pesquisa::TrocaOrdem(sql, Column->FieldName());
  Query->Close();
  Query->SQL()->Assign(sql);  // the search value is kept with its parameter
  Query->Open();
}

void TF_PesquisaGlobal2::DBGrid1DblClick(TObject*) {
  SetModalResult(mrOk);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_RETURN) B_PesquisaClick(Sender);
}

void TF_PesquisaGlobal2::Localizar1Click(TObject* Sender) {
  B_PesquisaClick(Sender);
  DBGrid1->SetFocus();
}
