// The grid suite's master/detail levels: detail records by key, expanding and collapsing,
// the focused view, record focusing refused, values a view holds apart from its dataset,
// deleting a selection, a script acting in the views by name, and columns sharing the
// view's width.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/db.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "platform/ui/stdctrls.h"

namespace {

// Three datasets feed three nested views: DTVPai over Q_Pais, DTVFilho linked by ID_PAI, and
// DTVNeto linked by ID_FILHO. Tests act on the views and then read the datasets, since focusing,
// editing and deleting in a view show in the dataset behind it.
class GridLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted user is shared by the whole process, so answers left from another test are
    // dropped first.
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    // Exceptions that reach the application are collected here, so a test can assert that none
    // occurred.
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TForm>(app);
    form->SetName("F_Niveis");
    pais = Dados("Q_Pais", {{"ID", ftInteger}, {"NOME", ftString}, {"TOTAL", ftFloat}},
                 {{1, "Um", 10.0}, {2, "Dois", 20.0}});
    // The two children of record 1 stand at indexes 0 and 2 with the child of record 2 between
    // them, so a view that took neighbouring rows instead of matching keys would fail.
    filhos = Dados("Q_Filhos", {{"ID", ftInteger}, {"ID_PAI", ftInteger}, {"NOME", ftString}},
                   {{11, 1, "Um-a"}, {21, 2, "Dois-a"}, {12, 1, "Um-b"}});
    netos = Dados("Q_Netos", {{"ID", ftInteger}, {"ID_FILHO", ftInteger}, {"NOME", ftString}},
                  {{111, 11, "Um-a-x"}, {211, 21, "Dois-a-x"}});
    grid = NewControl<TcxGrid>(form, form, "cxGrid1");
    pai = Visao("DTVPai", grid->Levels(0), pais, "ID", "", "");
    auto* l2 = grid->Levels(0)->Add();
    filho = Visao("DTVFilho", l2, filhos, "ID", "ID_PAI", "ID");
    // The multiple selection in DeleteSelectionDeletesEverySelectedRecord relies on this; the
    // other two views keep their default.
    filho->OptionsSelection.MultiSelect = true;
    neto = Visao("DTVNeto", l2->Add(), netos, "ID", "ID_FILHO", "ID");
  }
  void TearDown() override {
    // Deleting the application takes the form with it, and with the form the datasets, sources and
    // views it owns, so the raw pointers below are dead from here on.
    delete app;
    scope.reset();
    // An answer prepared for a dialog that never came would mean the test did not run the path it
    // meant to.
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
  }
  // Builds an open in-memory dataset owned by the form. Rows must list their values in the order
  // of the fields.
  TClientDataSet* Dados(const std::string& nome, const std::vector<std::pair<std::string, TFieldType>>& campos,
                        const std::vector<std::vector<Variant>>& linhas) {
    auto* d = new TClientDataSet(form);
    d->SetName(nome);
    for (const auto& [n, t] : campos) d->FieldDefs()->Add(n, t, t == ftString ? 20 : 0);
    d->CreateDataSet();
    for (const auto& l : linhas) d->AppendRecord(l);
    // Merging the change log makes the rows count as loaded data and not as pending inserts. First
    // is needed because appending leaves the cursor on the last row.
    d->MergeChangeLog();
    d->First();
    return d;
  }
  // Puts a table view over a dataset into a level. The first key names the view's own record, the
  // second the field in this dataset that points to the master, and the third the master's field
  // it must equal; the top view passes the last two empty.
  TcxGridDBTableView* Visao(const std::string& nome, TcxGridLevel* nivel, TDataSet* d, const std::string& chave,
                            const std::string& detalhe, const std::string& mestre) {
    auto* src = new TDataSource(form);
    src->SetDataSet(d);
    auto* v = new TcxGridDBTableView(form);
    v->SetName(nome);
    v->DataController().SetDataSource(src);
    v->DataController().KeyFieldNames = chave;
    v->DataController().DetailKeyFieldNames = detalhe;
    v->DataController().MasterKeyFieldNames = mestre;
    nivel->SetGridView(v);
    for (const char* campo : {"NOME", "TOTAL"}) {
      // TOTAL exists in Q_Pais alone, so DTVPai gets two columns and the other views one. Column 0
      // is NOME in all three.
      if (!d->FindField(campo)) continue;
      auto* c = static_cast<TcxGridDBColumn*>(v->CreateColumn());
      c->SetName(nome + campo);
      c->DataBinding.FieldName = campo;
      c->SetCaption(campo);
    }
    return v;
  }
  // Turns a key value into a record index: key 21 in Q_Filhos gives 1, and a key that is not there
  // gives -1.
  int Linha(TcxGridDBTableView* v, int id) { return v->DataController().FindRecordIndexByKey(Variant(id)); }

  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TForm* form = nullptr;
  TClientDataSet *pais = nullptr, *filhos = nullptr, *netos = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView *pai = nullptr, *filho = nullptr, *neto = nullptr;
  std::vector<std::string> errors;
};

TEST_F(GridLevels, DetailRecordsByKeyExpandWithTheirLevelsAndShowInTheDump) {
  // Details are given as indexes into the whole detail dataset, not as positions under the master.
  EXPECT_EQ(pai->DetailRecords(filho, 0), (std::vector<int>{0, 2}));
  EXPECT_EQ(pai->DetailRecords(filho, 1), (std::vector<int>{1}));
  EXPECT_EQ(filho->MasterView(), pai);
  EXPECT_EQ(filho->MasterRecordIndex(2), 0);
  // The top view has no master, which is reported as -1.
  EXPECT_EQ(pai->MasterRecordIndex(0), -1);
  EXPECT_EQ(Linha(filho, 21), 1);
  EXPECT_EQ(Linha(filho, 99), -1);
  form->Show();
  // While everything is collapsed the dump holds no detail text. "Um-a" is a sound probe because
  // the master row reads just "Um".
  EXPECT_EQ(form->Dump().find("Um-a"), std::string::npos);
  // Passing true expands the levels below as well, but just under this record: child 0 opens and
  // child 1, which belongs to the other master, does not.
  pai->Controller().Record(0)->Expand(true);
  EXPECT_TRUE(filho->IsExpanded(0));   // Um-a, with its grandchild
  EXPECT_FALSE(filho->IsExpanded(1));  // under the other record
  const std::string dump = form->Dump();
  EXPECT_NE(dump.find("Um-a-x"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Um-b"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Dois-a"), std::string::npos) << dump;
  EXPECT_NE(dump.find("[-]"), std::string::npos) << dump;
  pai->Controller().Record(0)->Collapse(false);  // the levels below keep their state
  EXPECT_FALSE(pai->IsExpanded(0));
  EXPECT_TRUE(filho->IsExpanded(0));
  pai->Controller().Record(0)->Collapse(true);
  EXPECT_FALSE(filho->IsExpanded(0));
}

TEST_F(GridLevels, ActingInADetailViewFocusesItAndItsMastersAndKeysGoThere) {
  std::vector<std::string> log;
  // The handler logs and leaves the bool parameter alone, so the focus is allowed.
  pai->OnCanFocusRecord = [&](TcxCustomGridTableView*, TcxCustomGridRecord* r, bool&) {
    log.push_back("pai " + std::to_string(r->RecordIndex()));
  };
  neto->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { log.push_back("neto key " + std::to_string(k)); };
  form->Show();
  TUser u(form);
  EXPECT_EQ(grid->FocusedView(), pai);
  // Picking a grandchild moves each dataset above it to the matching master: index 1 in DTVNeto
  // has ID_FILHO 21, whose ID_PAI is 2.
  u.PickRow("DTVNeto", 1);  // Dois-a-x: under Dois-a, under Dois
  EXPECT_EQ(grid->FocusedView(), neto);
  EXPECT_EQ(pais->FieldByName("NOME")->AsString(), "Dois");
  EXPECT_EQ(filhos->FieldByName("NOME")->AsString(), "Dois-a");
  u.Key("cxGrid1", VK_RIGHT);
  // The key was sent to the grid by name and arrived at its focused view; VK_RIGHT is 39. The
  // master view was asked once about its record 1, although the pick was made two levels down.
  EXPECT_EQ(log, (std::vector<std::string>{"pai 1", "neto key 39"}));
  // A refused record keeps the focus where it was.
  filho->OnCanFocusRecord = [&](TcxCustomGridTableView*, TcxCustomGridRecord* r, bool& a) {
    a = r->RecordIndex() != 2;
  };
  u.PickRow("DTVFilho", 0);
  // Index 2 is refused, so the dataset stays on the record picked just before, and no exception is
  // raised.
  u.PickRow("DTVFilho", 2);
  EXPECT_EQ(filhos->FieldByName("NOME")->AsString(), "Um-a");
  EXPECT_TRUE(errors.empty());
}

TEST_F(GridLevels, HeldValuesShowApartFromTheDatasetUntilTheRecordIsWritten) {
  TcxGridDataController& dc = pai->DataController();
  // Values are addressed by column index, so it is looked up from the field name instead of
  // assumed.
  const int total = pai->GetColumnByFieldName("TOTAL")->Index();
  dc.SetValue(Linha(pai, 2), total, Variant(99.0));
  // Key 2 sits at record index 1, so the value written through Linha is read back there.
  EXPECT_EQ(dc.Values(1, total).AsFloat(), 99.0);
  EXPECT_EQ(dc.Summary.FooterSummaryCount(), 0);
  pais->Last();
  EXPECT_EQ(pais->FieldByName("TOTAL")->AsFloat(), 20.0) << "the dataset keeps its value";
  EXPECT_EQ(dc.Values(1, total).AsFloat(), 99.0) << "held across moves";
  // Editing shows the record's fields; once written the dataset's values show again.
  pais->Edit();
  pais->FieldByName("TOTAL")->SetAsFloat(30);
  EXPECT_EQ(dc.Values(1, total).AsFloat(), 30.0);
  pais->Post();
  EXPECT_EQ(dc.Values(1, total).AsFloat(), 30.0);
  dc.SetValue(0, total, Variant(5.0));
  pais->Close();
  // Closing the dataset leaves no records to show, so the value just held for record 0 is gone
  // too.
  EXPECT_TRUE(dc.Values(0, total).IsNull()) << "closed";
  // An index with no record raises an error and is not ignored.
  EXPECT_THROW(dc.SetValue(7, total, Variant(1.0)), EListError);
}

TEST_F(GridLevels, DeleteSelectionDeletesEverySelectedRecord) {
  form->Show();
  TUser u(form);
  u.PickRow("DTVFilho", 0);
  u.SelectRow("DTVFilho", 2);
  // Picking selects row 0 and SelectRow adds row 2 to it, giving two.
  EXPECT_EQ(filho->Controller().SelectedRecordCount(), 2);
  filho->DataController().DeleteSelection();
  EXPECT_EQ(filhos->RecordCount(), 1);
  // The selected rows are not adjacent, and deleting index 0 moves the other from 2 to 1. That
  // Dois-a remains shows the right two went.
  EXPECT_EQ(filhos->FieldByName("NOME")->AsString(), "Dois-a");
  // Nothing selected: the focused record.
  pai->DataController().SetFocusedRecordIndex(1);
  pai->DataController().DeleteSelection();
  EXPECT_EQ(pais->RecordCount(), 1);
  EXPECT_EQ(pais->FieldByName("NOME")->AsString(), "Um");
}

TEST_F(GridLevels, AScriptExpandsPicksAndTypesInViewsByName) {
  // The script types into this column, so editing is switched on for it here.
  filho->Columns(0)->Options.Editing = true;
  form->Show();
  TScriptRunner runner;
  std::string out;
  runner.OnOutput = [&](const std::string& t) { out += t; };
  // In a raw string the \n after Um-c reaches the runner as a backslash and an n, so the script's
  // own escape is used and the line does not break there.
  const int falhas = runner.RunText(R"(window F_Niveis
expand DTVPai 0
expect-state cxGrid1 enabled
cell DTVFilho 2 NOME "Um-c\n"
collapse DTVPai 0
dump
)");
  EXPECT_EQ(falhas, 0) << out;
  // The typed text has reached the dataset, whose cursor is on the edited record, formerly Um-b.
  EXPECT_EQ(filhos->FieldByName("NOME")->AsString(), "Um-c");
  EXPECT_FALSE(pai->IsExpanded(0));
  // Collapsing the master row does not take the focus from the detail view.
  EXPECT_EQ(grid->FocusedView(), filho);
  EXPECT_THROW(runner.RunText("window F_Niveis\nexpand DTVNeto 0\n"), EScriptedUserError) << "no level below";
  EXPECT_THROW(runner.RunText("window F_Niveis\nexpand DTVPai 5\n"), EScriptedUserError);
}

// A master record without records below: the user clicks into its expanded, empty level,
// which takes the grid's focus with the master record, selects and deletes nothing, and
// the dump marks it; picking a record there afterwards ends it.
TEST_F(GridLevels, AnExpandedEmptyDetailLevelTakesTheFocusWithItsMasterRecord) {
  // No child has ID_PAI 3, so this master's level is empty when expanded.
  pais->AppendRecord({3, "Três", 30.0});
  pais->MergeChangeLog();
  pais->First();
  form->Show();
  TScriptRunner runner;
  std::string out;
  runner.OnOutput = [&](const std::string& t) { out += t; };
  // A child of record 2 is picked and selected first, so there is a focus and a selection to lose
  // when the script moves into the empty level under key 3.
  EXPECT_EQ(runner.RunText(R"(window F_Niveis
pick DTVFilho 1
select DTVFilho 1
expand DTVPai 1
expand DTVPai 2
pick DTVFilho under key=3
expect-view DTVFilho focused yes
expect-view DTVPai focused no
dump
)"),
            0)
      << out;
  EXPECT_EQ(grid->FocusedView(), filho);
  EXPECT_EQ(pais->FieldByName("NOME")->AsString(), "Três");
  // The view has the grid's focus but no record, a state of its own that must not be read as the
  // dataset's current record.
  EXPECT_TRUE(filho->FocusedOnNoRecord());
  EXPECT_EQ(filho->Controller().SelectedRecordCount(), 0);
  // With nothing selected, DeleteSelection falls back to the focused record. Here there is none,
  // so all three children must survive, although Q_Filhos itself still holds records.
  filho->DataController().DeleteSelection();
  EXPECT_EQ(filhos->RecordCount(), 3) << "no record of another master is deleted";
  EXPECT_NE(out.find("        DTVFilho (focused): NOME* \n        > <No data to display>\n"),
            std::string::npos)
      << out;
  // The level under the record the focus left is not marked.
  EXPECT_NE(out.find("        DTVFilho: NOME* \n        > Dois-a  [+]\n"), std::string::npos) << out;
  // The first and last match are at the same place, so one view alone is marked as focused.
  EXPECT_EQ(out.find("(focused)"), out.rfind("(focused)")) << out;

  struct Caso {
    const char* script;
    const char* erro;
  };
  // Order matters: the script above opened rows 1 and 2, so row 0 is still collapsed for the first
  // case, and the second then expands it to reach a level that does hold records.
  for (const Caso& k : std::vector<Caso>{
           {"pick DTVFilho under 0", "row 0 of grid view 'DTVPai' is collapsed"},
           {"expand DTVPai 0\npick DTVFilho under 0", "shows records under row 0 of 'DTVPai'"},
           {"pick DTVPai under 0", "'DTVPai' is no detail view"},
           {"pick DTVFilho under 7", "grid view 'DTVPai' has no row 7"},
       }) {
    SCOPED_TRACE(k.script);
    try {
      runner.RunText(std::string("window F_Niveis\n") + k.script + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const EScriptedUserError& e) {
      // Just a part of the message is compared, so the wording around it may change.
      EXPECT_NE(std::string(e.what()).find(k.erro), std::string::npos) << e.what();
    }
  }
  // A record picked: the focus is on it again.
  TUser u(form);
  // Child 1 belongs to record 2, so picking it ends the empty focus and moves the master dataset
  // back to Dois.
  u.PickRow("DTVFilho", 1);
  EXPECT_FALSE(filho->FocusedOnNoRecord());
  EXPECT_EQ(pais->FieldByName("NOME")->AsString(), "Dois");
  EXPECT_TRUE(errors.empty());
}
// ColumnAutoWidth: the visible columns share the view's width (the grid's inside its one-pixel
// border, from the layout) in proportion to their widths; without it, or without a width
// from the layout, each column keeps its own.
TEST(GridColumnAutoWidth, VisibleColumnsShareTheWidthTheLayoutGivesTheGrid) {
  struct Caso {
    const char* nome;
    bool autoWidth;
    // A client-aligned or top-aligned grid takes its width from the form's clientWidth; with
    // alNone its own gridWidth counts.
    int clientWidth, gridWidth;
    TAlign align;
    int painelEsquerdo;  // width of a panel aligned left beside the grid (0: none)
    std::vector<int> larguras;
    std::vector<bool> visiveis;
    // One entry per column, hidden ones included, in the order the columns are created.
    std::vector<int> esperadas;
  };
  // The border costs two pixels: 962 leaves 960, or 240 for each of four. With 302, a column of
  // 100 out of 200 gets half of 300. With 12, ten pixels over three columns have edges at 3.33,
  // 6.67 and 10, rounded to 3, 7 and 10, hence 3, 4, 3. A left panel of 200 leaves 400 of 602,
  // split 10 to 30, but takes nothing from a grid aligned at the top.
  const std::vector<Caso> casos = {
      {"equal shares of the window", true, 962, 0, alClient, 0, {64, 64, 64, 64}, {true, true, true, true},
       {240, 240, 240, 240}},
      {"in proportion, rounded to add up", true, 0, 302, alNone, 0, {100, 50, 50}, {true, true, true},
       {150, 75, 75}},
      {"remainders spread", true, 0, 12, alNone, 0, {64, 64, 64}, {true, true, true}, {3, 4, 3}},
      {"a hidden column keeps its width", true, 402, 0, alClient, 0, {64, 30, 64}, {true, false, true},
       {200, 30, 200}},
      {"a panel beside takes its part", true, 602, 0, alClient, 200, {10, 30}, {true, true}, {100, 300}},
      {"a grid aligned at the top", true, 302, 0, alTop, 200, {64, 64}, {true, true}, {150, 150}},
      {"no width from the layout", true, 0, 0, alClient, 0, {64, 80}, {true, true}, {64, 80}},
      {"without ColumnAutoWidth", false, 962, 0, alClient, 0, {64, 80}, {true, true}, {64, 80}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    auto* app = new TApplication(nullptr);
    auto scope = std::make_unique<TApplicationScope>(app);
    auto* form = CreateForm<TForm>(app);
    // The form is never shown in this test, so the widths must come from the layout alone.
    form->ClientWidth = k.clientWidth;
    if (k.painelEsquerdo > 0) {
      auto* painel = NewControl<TPanel>(form, form, "pnlLado");
      painel->Align = alLeft;
      painel->Width = k.painelEsquerdo;
    }
    auto* grid = NewControl<TcxGrid>(form, form, "cxGrid1");
    grid->Align = k.align;
    grid->Width = k.gridWidth;
    auto* v = new TcxGridTableView(form);
    grid->Levels(0)->SetGridView(v);
    v->OptionsView.ColumnAutoWidth = k.autoWidth;
    for (size_t i = 0; i < k.larguras.size(); ++i) {
      TcxCustomGridColumn* c = v->CreateColumn();
      c->Width = k.larguras[i];
      // A hidden column takes no part in the sharing, yet ShownWidth still answers for it with its
      // own width, 30 in the fourth case.
      c->SetVisible(k.visiveis[i]);
    }
    for (size_t i = 0; i < k.esperadas.size(); ++i)
      EXPECT_EQ(v->ShownWidth(v->Columns(static_cast<int>(i))), k.esperadas[i]) << "column " << i;
    // As in the fixture's TearDown, the application is deleted while its scope still exists; the
    // scope ends with the loop body.
    delete app;
  }
}

}  // namespace
