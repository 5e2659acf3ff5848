// The scripted user's reading commands on a small window: every row of a view and of a
// dataset, column and view states, a popup menu, cells by record key, the label and field
// of a control, radio group and lookup values, clearing lookup boxes, grids named through
// their dataset, and the dump lines that show the same.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/db.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"

namespace {

// Runs the script commands that read data controls and checks their results as well as the wording
// of their failures. The fixture fills a dataset of three items and one of two units, then binds a
// grid view, an edit, a radio group and two lookup boxes to the items through one data source, so
// moving or editing that dataset changes what they report. Run returns the number of failed
// expectations, and a wrong name stops the script with an exception. TearDown also fails a test if
// an error reached the application's handler.
class ScriptChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TForm>(app);
    form->SetName("F_Itens");
    form->SetCaption("Itens");
    itens = new TClientDataSet(form);
    itens->SetName("Q_Itens");
    itens->FieldDefs()->Add("ID", ftInteger);
    itens->FieldDefs()->Add("NOME", ftString, 20);
    itens->FieldDefs()->Add("TIPO", ftString, 1);
    itens->FieldDefs()->Add("UNIDADE", ftInteger);
    itens->CreateDataSet();
    // The IDs run 7, 9, 4 on purpose for the checks: they are out of order, so a row number cannot
    // be mistaken for a key, and the expected rows follow the order of insertion. Only the last
    // item has no unit.
    itens->AppendRecord({7, "Sal", "F", 1});
    itens->AppendRecord({9, "Óleo", "I", 2});
    itens->AppendRecord({4, "Açúcar", "F", Null});
    itens->MergeChangeLog();
    // Appending leaves the dataset on the last record. The tests count on starting at ID 7, whose
    // name "Sal", type F and unit 1 the bound controls then show.
    itens->First();
    auto* ds = new TDataSource(form);
    ds->SetDataSet(itens);
    unidades = new TClientDataSet(form);
    unidades->SetName("Q_Unidades");
    unidades->FieldDefs()->Add("ID_UNIDADE", ftInteger);
    unidades->FieldDefs()->Add("SIGLA", ftString, 5);
    unidades->CreateDataSet();
    unidades->AppendRecord({1, "KG"});
    unidades->AppendRecord({2, "CX"});
    unidades->MergeChangeLog();
    auto* dsUnidades = new TDataSource(form);
    dsUnidades->SetDataSet(unidades);

    grid = NewControl<TcxGrid>(form, form, "cxGrid1");
    grid->TabStop = true;
    view = new TcxGridDBTableView(form);
    view->SetName("tvItens");
    grid->Levels(0)->SetGridView(view);
    view->DataController().SetDataSource(ds);
    // This is the field that key=9 in a script is compared with, and whose values are listed when
    // no record has the key.
    view->DataController().KeyFieldNames = "ID";
    for (auto [campo, titulo] : {std::pair{"ID", "Código"}, {"NOME", "Nome"}, {"TIPO", "Tipo"}}) {
      auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
      // The name is built from the field, as in colNOME, and the caption is a third word for the
      // same column. Scripts use all three, and colNome matches because case does not count.
      c->SetName(std::string("col") + campo);
      c->DataBinding.FieldName = campo;
      c->SetCaption(titulo);
    }
    view->Columns(0)->Options.Editing = false;
    // A hidden column drops out of a plain rows tvItens, but a script that names TIPO can still
    // read it.
    view->Columns(2)->SetVisible(false);
    auto* botoes = view->Columns(1)->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
    // The properties come with a first button already there, so it can be switched off without
    // adding one.
    botoes->Buttons[0].Enabled = false;
    view->Columns(1)->Styles.Color = clBtnFace;
    view->OptionsView.NewItemRow = true;
    view->OptionsData.Deleting = false;

    lblNome = NewControl<TLabel>(form, form, "lblNome");
    lblNome->SetCaption("Nome do item");
    edNome = NewControl<TcxDBTextEdit>(form, form, "edNome");
    edNome->DataBinding.SetDataSource(ds);
    edNome->DataBinding.SetDataField("NOME");
    // This link is what expect-label follows from the edit back to its label; without it no label
    // would name edNome.
    lblNome->FocusControl = edNome;
    rgTipo = NewControl<TDBRadioGroup>(form, form, "rgTipo");
    rgTipo->Items().SetCommaText("Fabricado,Importado");
    rgTipo->Values.SetCommaText("F,I");
    rgTipo->SetDataSource(ds);
    rgTipo->SetDataField("TIPO");
    cbUnidade = NewControl<TcxDBLookupComboBox>(form, form, "cbUnidade");
    cbUnidade->DataBinding.SetDataSource(ds);
    cbUnidade->DataBinding.SetDataField("UNIDADE");
    cbUnidade->Properties.ListSource = dsUnidades;
    // The unit of the item is looked up in ID_UNIDADE and SIGLA is the text shown, so unit 1
    // appears as KG while expect-value still gives 1.
    cbUnidade->Properties.KeyFieldNames = "ID_UNIDADE";
    cbUnidade->Properties.ListFieldNames = "SIGLA";
    cbUnidade->TabStop = true;
    dbUnidade = NewControl<TDBLookupComboBox>(form, form, "dbUnidade");
    dbUnidade->SetDataSource(ds);
    dbUnidade->SetDataField("UNIDADE");
    dbUnidade->ListSource = dsUnidades;
    dbUnidade->KeyField = "ID_UNIDADE";
    dbUnidade->ListField = "SIGLA";
    dbUnidade->TabStop = true;
    menu = new TPopupMenu(form);
    menu->SetName("PopupItens");
    NewMenuItem(form, menu->Items(), "Inclui1", "Incluir", "Ins", [](TObject*) {});
    TMenuItem* exclui = NewMenuItem(form, menu->Items(), "Exclui1", "Excluir", "Ctrl+Del", [](TObject*) {});
    exclui->SetEnabled(false);
    // This item has no handler of its own; it only holds Copia1, which the menu listing therefore
    // writes as "Mais > Copiar".
    TMenuItem* mais = NewMenuItem(form, menu->Items(), "Mais1", "Mais", "", nullptr);
    NewMenuItem(form, mais, "Copia1", "Copiar", "", [](TObject*) {});

    runner.OnOutput = [this](const std::string& s) { output += s; };
    form->Show();
  }
  void TearDown() override {
    delete app;
    scope.reset();
    // Checked after the application is gone, so an error raised while the windows were being freed
    // counts too.
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ScriptedUser().Reset();
  }
  int Run(const std::string& script) { return runner.RunText(script, "s.txt"); }
  // The output is never emptied within a test, so a text found here may come from any earlier Run
  // of the same test.
  bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }

  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TForm* form = nullptr;
  TClientDataSet *itens = nullptr, *unidades = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  TLabel* lblNome = nullptr;
  TcxDBTextEdit* edNome = nullptr;
  TDBRadioGroup* rgTipo = nullptr;
  TcxDBLookupComboBox* cbUnidade = nullptr;
  TDBLookupComboBox* dbUnidade = nullptr;
  TPopupMenu* menu = nullptr;
  TScriptRunner runner;
  std::string output;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(ScriptChecks, EveryRowOfAViewADatasetAndAGridNamedByItsDataset) {
  // A grid is reached by the name of its view, or by @ and the name of its dataset. Columns may
  // follow, separated by commas and given by column or field name; without them the visible ones
  // are read.
  EXPECT_EQ(Run("rows tvItens\n"
                "rows Q_Itens ID TIPO\n"
                "expect-rows tvItens \"7 | Sal\" \"9 | Óleo\" \"4 | Açúcar\"\n"
                "expect-rows @Q_Itens colNome,TIPO \"Sal | F\" \"Óleo | I\" \"Açúcar | F\"\n"
                "expect-rows Q_Itens NOME \"Sal\" \"Óleo\" \"Açúcar\"\n"),
            0)
      << output;
  // For a view the heading shows the column captions; for a dataset, as in the next check, it
  // shows the field names.
  EXPECT_TRUE(Has("rows tvItens (3): Código | Nome\n  7 | Sal\n  9 | Óleo\n  4 | Açúcar\n")) << output;
  EXPECT_TRUE(Has("rows Q_Itens (3): ID | TIPO\n  7 | F\n  9 | I\n  4 | F\n")) << output;
  // Order, count and text all count; the failure names the window, the view and the row.
  EXPECT_EQ(Run("expect-rows tvItens colNome \"Óleo\" \"Sal\" \"Açúcar\"\n"
                "expect-rows tvItens colNome \"Sal\" \"Óleo\"\n"),
            2);
  // Both counts are 3, so only the order is wrong. The message adds the first row that differs,
  // counted from 0.
  EXPECT_TRUE(
      Has("s.txt:1: window F_Itens (TForm): expected 3 row(s) in tvItens, found 3; row 0 expected "
          "\"Óleo\", found \"Sal\""))
      << output;
  // Two texts against three rows: rows 0 and 1 agree, and row 2 is the first with nothing to match
  // it.
  EXPECT_TRUE(
      Has("s.txt:2: window F_Itens (TForm): expected 2 row(s) in tvItens, found 3; row 2 expected none, "
          "found \"Açúcar\""))
      << output;
}

TEST_F(ScriptChecks, ColumnAndViewStatesAndTheDumpLinesThatShowThem) {
  EXPECT_EQ(Run("expect-column tvItens colID readonly\n"
                "expect-column tvItens colNome editable\n"
                "expect-column tvItens colTIPO hidden\n"
                "expect-column tvItens colNome style \"clBtnFace\"\n"
                "expect-column tvItens colNome button disabled\n"
                "expect-view tvItens state browse\n"
                "expect-view tvItens newitemrow shown\n"
                "expect-view tvItens inserting yes\n"
                "expect-view tvItens deleting no\n"),
            0)
      << output;
  // Both lines state the opposite of what the fixture set up: colID has editing switched off, and
  // the dataset is only browsing.
  EXPECT_EQ(Run("expect-column tvItens colID editable\nexpect-view tvItens state insert\n"), 2);
  EXPECT_TRUE(
      Has("s.txt:1: window F_Itens (TForm): expected column colID of tvItens editable, found readonly"))
      << output;
  EXPECT_TRUE(Has("s.txt:2: window F_Itens (TForm): expected view tvItens state insert, found browse"))
      << output;
  // The view takes its state from the dataset behind it. The edit is cancelled again because the
  // dump below expects a browsing view.
  itens->Edit();
  EXPECT_EQ(Run("expect-view tvItens state edit\n"), 0) << output;
  itens->Cancel();
  const std::string dump = form->Dump();
  // The dump writes a mark for what differs from a plain column, so one line shows the read-only,
  // styled, disabled-button and hidden cases together.
  EXPECT_NE(
      dump.find(
          "    editing: Código [read-only] | Nome [style clBtnFace] [button 0 disabled] | Tipo [hidden]\n"
          "    view: browse; inserting yes, editing yes, deleting no; new-item row shown\n"),
      std::string::npos)
      << dump;
  // Bound controls name their field.
  EXPECT_NE(dump.find("  TcxDBTextEdit edNome [NOME] = \"Sal\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("  TDBRadioGroup rgTipo [TIPO]"), std::string::npos) << dump;
}

TEST_F(ScriptChecks, MenusCellsByKeyLabelsFieldsAndValues) {
  EXPECT_EQ(Run("menu PopupItens\n"
                "expect-menu PopupItens \"Incluir Ins\" \"Excluir Ctrl+Del [disabled]\" \"Mais\" \"Mais > "
                "Copiar\"\n"
                "expect-cell tvItens key=9 colNome \"Óleo\"\n"
                "expect-cell tvItens NOME=Açúcar Código \"4\"\n"
                "expect-cell tvItens 0 colNome \"Sal\"\n"
                "expect-label edNome \"Nome do item\"\n"
                "expect-field edNome NOME\n"
                "expect-field rgTipo Q_Itens.TIPO\n"
                "expect-field colNome Q_Itens.NOME\n"
                "expect-value rgTipo \"F\"\n"
                "expect-value cbUnidade \"1\"\n"
                "pick tvItens key=9\n"
                "expect-value rgTipo \"I\"\n"),
            0)
      << output;
  EXPECT_TRUE(Has("menu PopupItens (4):\n  Incluir Ins\n  Excluir Ctrl+Del [disabled]\n")) << output;
  EXPECT_EQ(itens->FieldByName("ID")->AsInteger(), 9);
  EXPECT_EQ(Run("expect-cell tvItens key=9 colNome \"Sal\"\n"
                "expect-label edNome \"Nome\"\n"
                "expect-field edNome TIPO\n"
                "expect-value rgTipo \"F\"\n"
                "expect-menu PopupItens \"Incluir Ins\"\n"),
            5);
  // The script wrote colNome, but the message gives the column's own name, colNOME.
  EXPECT_TRUE(
      Has("s.txt:1: window F_Itens (TForm): expected cell key=9 colNOME of tvItens = \"Sal\", found "
          "\"Óleo\""))
      << output;
  EXPECT_TRUE(
      Has("s.txt:2: window F_Itens (TForm): expected the label of edNome (lblNome) \"Nome\", found \"Nome "
          "do item\""))
      << output;
  // The expectation may leave the dataset out, yet the failure shows the full Q_Itens.NOME that
  // was found.
  EXPECT_TRUE(Has("s.txt:3: window F_Itens (TForm): expected edNome bound to TIPO, found Q_Itens.NOME"))
      << output;
  EXPECT_TRUE(Has("s.txt:4: window F_Itens (TForm): expected rgTipo holding F, found I")) << output;
}

TEST_F(ScriptChecks, UnknownNamesStopTheScriptWithWhatExists) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"expect-cell tvItens key=99 colNome \"x\"",
       "view tvItens has no record key=99; its ID values: 7, 9, 4"},
      {"expect-cell tvItens PRECO=1 colNome \"x\"",
       "view tvItens has no field or column PRECO; it has ID, NOME"},
      {"expect-column tvItens colPreco visible",
       "view tvItens has no column colPreco; its columns: colID (Código)"},
      {"rows @Q_Nada", "has no grid on the dataset Q_Nada; its grids: @Q_Itens (tvItens)"},
      {"expect-label rgTipo \"x\"",
       "no label names rgTipo (is its focus control); labels naming controls: lblNome -> "
       "edNome"},
      {"rows Q_Itens PRECO", "dataset Q_Itens has no field PRECO; its fields: ID, NOME, TIPO, UNIDADE"},
      {"expect-rows cxGrid2", "window F_Itens (TForm) has no component 'cxGrid2'"},
  };
  for (const Case& c : cases) {
    try {
      Run(std::string(c.line) + "\n");
      ADD_FAILURE() << c.line << " ran";
    } catch (const EScriptedUserError& e) {
      // The position is checked apart from the wording, so each case also proves that the stop
      // names the script and its line.
      EXPECT_NE(std::string(e.what()).find("s.txt:1: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.line << "\n" << e.what();
    }
  }
}

TEST_F(ScriptChecks, DeleteAndBackspaceEmptyLookupBoxesWhereTheyAllowIt) {
  // The grid suite's lookup box empties at Delete, writing Null into its field.
  EXPECT_EQ(Run("clear cbUnidade\nexpect-value cbUnidade null\nexpect cbUnidade \"\"\n"), 0) << output;
  EXPECT_TRUE(itens->FieldByName("UNIDADE")->IsNull());
  itens->Cancel();
  // The platform's own box only with its null-value key; Backspace does the same.
  EXPECT_EQ(Run("clear dbUnidade\nexpect-value dbUnidade \"1\"\n"), 0) << output;
  dbUnidade->NullValueKey = true;
  EXPECT_EQ(Run("key dbUnidade Backspace\nexpect-value dbUnidade null\n"), 0) << output;
  EXPECT_TRUE(itens->FieldByName("UNIDADE")->IsNull());
  // The key only changed the record being edited; nothing was posted, which is why Cancel can
  // restore unit 1.
  EXPECT_EQ(itens->State(), dsEdit);
  itens->Cancel();
  // A read-only box keeps its value.
  dbUnidade->ReadOnly = true;
  // NullValueKey is still on from the step above, so it is ReadOnly alone that keeps the value
  // here.
  EXPECT_EQ(Run("clear dbUnidade\nexpect-value dbUnidade \"1\"\n"), 0) << output;
}
