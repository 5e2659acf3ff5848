// Grouping in the grid suite's views: records under group rows by the grouping columns'
// values, expanding and collapsing one group or all, the dump and the script commands.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/db.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"

namespace {

using Lines = std::vector<std::string>;

// Builds, for each test, an application with one form, a five-record dataset and a grid view
// grouped on two levels. The row numbers expected by the tests follow from the records of Fill and
// the GroupIndex values set here.
class GridGrouping : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted user is shared between tests, so it is cleared here and again in TearDown;
    // otherwise what one test left there could reach the next.
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    // An exception that gets to the application is kept here, and TearDown fails the test if any
    // was kept.
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TForm>(app);
    form->SetName("F_Grupos");
    rows = new TClientDataSet(form);
    rows->FieldDefs()->Add("OCORRENCIA", ftString, 20);
    rows->FieldDefs()->Add("SITUACAO", ftString, 20);
    rows->FieldDefs()->Add("ITEM", ftString, 20);
    rows->FieldDefs()->Add("QTD", ftInteger);
    rows->CreateDataSet();
    Fill();
    auto* ds = new TDataSource(form);
    ds->SetDataSet(rows);
    grid = NewControl<TcxGrid>(form, form, "grdOcorrencias");
    grid->TabStop = true;
    view = new TcxGridDBTableView(form);
    view->SetName("tvOcorrencias");
    grid->Levels(0)->SetGridView(view);
    view->DataController().SetDataSource(ds);
    // Naming std::pair in the first entry fixes the list's element type; the other braced entries
    // convert to it. Entry order is column order, which the tests use as Columns(0) to Columns(3).
    for (auto [campo, titulo] : {std::pair{"OCORRENCIA", "Ocorrência"},
                                 {"SITUACAO", "Situação"},
                                 {"ITEM", "Item"},
                                 {"QTD", "Qtd"}}) {
      auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
      c->SetName(std::string("tv") + campo);
      c->DataBinding.FieldName = campo;
      c->SetCaption(titulo);
    }
    // GroupIndex is the nesting level: Ocorrência makes the outer groups, Situação the groups
    // inside them. Later tests set -1 to take a column out of the grouping.
    view->Columns(0)->GroupIndex = 0;
    view->Columns(1)->GroupIndex = 1;
  }
  void TearDown() override {
    // The form hangs from the application, and the dataset and grid from the form, so one delete
    // releases them. It comes before the check of errors so that a message recorded during
    // destruction counts too.
    delete app;
    scope.reset();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ScriptedUser().Reset();
  }
  // Out of order on purpose: the groups gather their records, each group keeping the
  // dataset's order inside.
  void Fill() {
    rows->AppendRecord({"Preço", "Aberta", "Sal", 3});
    rows->AppendRecord({"Atraso", "Fechada", "Óleo", 1});
    rows->AppendRecord({"Preço", "Fechada", "Açúcar", 2});
    rows->AppendRecord({"Atraso", "Fechada", "Caixa", 5});
    rows->AppendRecord({Null, "Aberta", "Fita", 4});
    // Makes the appended records the base data, with no pending changes. Appending leaves the
    // cursor on the last record; First moves it to "Sal", the row the dumps mark with ">".
    rows->MergeChangeLog();
    rows->First();
  }
  // The rows followed by the dump's lines of the columns' and the view's state, which
  // grouping leaves as they are.
  static Lines WithState(Lines rows) {
    rows.push_back("  editing: Ocorrência | Situação | Item | Qtd");
    rows.push_back("  view: browse; inserting yes, editing yes, deleting yes; new-item row hidden");
    return rows;
  }
  // The view's rows as the dump shows them (without the header line).
  Lines Rows() const {
    Lines out;
    view->DumpRows(out, 50);
    out.erase(out.begin());
    return out;
  }

  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TForm* form = nullptr;
  TClientDataSet* rows = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  Lines errors;
};

}  // namespace

TEST_F(GridGrouping, GroupsStartCollapsedAndExpandAllAtOnce) {
  EXPECT_EQ(view->GroupedColumnCount(), 2);
  EXPECT_EQ(view->GroupedColumns(0)->Caption(), "Ocorrência");
  EXPECT_EQ(view->DataController().Groups().GroupingItemCount(), 2);
  // "#" is the position among the rows now visible, and the last number in parentheses counts the
  // group's records. Groups are sorted by value, the null one first with its text left empty.
  EXPECT_EQ(Rows(), WithState(Lines{"    [+] #0 Ocorrência:  (1)", "    [+] #1 Ocorrência: Atraso (2)",
                                    "    [+] #2 Ocorrência: Preço (2)"}));
  view->DataController().Groups().FullExpand();
  // The grouping columns are not in the data rows; the focused record is marked.
  EXPECT_EQ(Rows(),
            WithState(Lines{"    [-] #0 Ocorrência:  (1)", "      [-] #1 Situação: Aberta (1)",
                            "        Fita | 4", "    [-] #3 Ocorrência: Atraso (2)",
                            "      [-] #4 Situação: Fechada (2)", "        Óleo | 1", "        Caixa | 5",
                            "    [-] #7 Ocorrência: Preço (2)", "      [-] #8 Situação: Aberta (1)",
                            "  >     Sal | 3", "      [-] #10 Situação: Fechada (1)", "        Açúcar | 2"}));
  Lines head;
  view->DumpRows(head, 1);
  EXPECT_EQ(head[0],
            "  TcxGridDBTableView tvOcorrencias grouped by: Ocorrência, Situação; columns: Item | Qtd");
  // Three outer groups, four inner ones and five records make 12.
  EXPECT_EQ(view->ViewData().RowCount(), 12);
  // Data rows take positions too: the null group, its "Aberta" group and "Fita" fill rows 0 to 2,
  // so Atraso is row 3 and its first record row 5.
  const TcxGridViewRow g = view->ViewData().Rows(3);
  EXPECT_TRUE(g.IsGroup);
  EXPECT_EQ(g.Level, 0);
  EXPECT_EQ(g.RecordCount, 2);
  EXPECT_EQ(view->GroupRowText(g), "Ocorrência: Atraso");
  EXPECT_TRUE(view->ViewData().Rows(5).IsData());
  // RecordIndex is the position in the dataset: "Óleo" was appended second, so it is record 1.
  EXPECT_EQ(view->ViewData().Rows(5).RecordIndex, 1);

  view->DataController().Groups().FullCollapse();
  EXPECT_EQ(view->ViewData().RowCount(), 3);
  // Expanding the top level only shows its groups, still collapsed.
  view->ViewData().Expand(false);
  EXPECT_EQ(Rows(), WithState(Lines{"    [-] #0 Ocorrência:  (1)", "      [+] #1 Situação: Aberta (1)",
                                    "    [-] #2 Ocorrência: Atraso (2)", "      [+] #3 Situação: Fechada (2)",
                                    "    [-] #4 Ocorrência: Preço (2)", "      [+] #5 Situação: Aberta (1)",
                                    "      [+] #6 Situação: Fechada (1)"}));
  view->ViewData().Expand(true);
  EXPECT_EQ(view->ViewData().RowCount(), 12);
  // The top level collapsed alone: its groups keep their state for the next expansion.
  view->ViewData().Collapse(false);
  EXPECT_EQ(view->ViewData().RowCount(), 3);
  view->ViewData().Expand(false);
  // Had Collapse(false) closed the inner groups as well, this would be 7 rows, as after the first
  // Expand(false).
  EXPECT_EQ(view->ViewData().RowCount(), 12);
  view->ViewData().Collapse(true);
  EXPECT_EQ(view->ViewData().RowCount(), 3);
}

TEST_F(GridGrouping, OneGroupExpandsAndCollapsesWithOrWithoutItsSubgroups) {
  view->DataController().Groups().ChangeExpanding(2, true, true);  // "Preço" and below
  EXPECT_EQ(Rows(),
            WithState(Lines{"    [+] #0 Ocorrência:  (1)", "    [+] #1 Ocorrência: Atraso (2)",
                            "    [-] #2 Ocorrência: Preço (2)", "      [-] #3 Situação: Aberta (1)",
                            "  >     Sal | 3", "      [-] #5 Situação: Fechada (1)", "        Açúcar | 2"}));
  // Closing "Aberta" hides "Sal", so the rows below move up by one: "Fechada" goes from row 5 to
  // row 4, and the count from 7 to 6.
  view->ExpandGroupRow(3, false, false);
  EXPECT_EQ(view->ViewData().RowCount(), 6);
  view->ExpandGroupRow(2, false, false);
  // Reopening "Preço" without its subgroups brings back "Aberta" closed and "Fechada" open; with
  // both open there would be 7 rows.
  view->ExpandGroupRow(2, true, false);
  EXPECT_EQ(view->ViewData().RowCount(), 6) << "the subgroups keep their own state";
  view->ExpandGroupRow(4, true, false);  // a data row: nothing happens
  EXPECT_EQ(view->ViewData().RowCount(), 6);
  EXPECT_THROW(view->ExpandGroupRow(99, true, false), EListError);
}

TEST_F(GridGrouping, ReopeningTheDatasetCollapsesAndNoGroupingShowsRowsAsBefore) {
  view->DataController().Groups().FullExpand();
  // CreateDataSet starts again without records, hence the second Fill. The same values return, so
  // 3 rows instead of 12 show that the expansion state was dropped, not matched again by group
  // value.
  rows->Close();
  rows->CreateDataSet();
  Fill();
  EXPECT_EQ(view->ViewData().RowCount(), 3);
  for (int i = 0; i < view->ColumnCount(); ++i) view->Columns(i)->GroupIndex = -1;
  EXPECT_EQ(view->ViewData().RowCount(), 5);
  EXPECT_FALSE(view->ViewData().Rows(0).IsGroup);
  Lines out;
  view->DumpRows(out, 50);
  EXPECT_EQ(out[0], "  TcxGridDBTableView tvOcorrencias columns: Ocorrência* | Situação | Item | Qtd");
}

TEST_F(GridGrouping, BestFitWidensToTheLongestText) {
  view->ApplyBestFit();
  // The expected width is 7 per character plus 12. "Açúcar" has 6 characters but 8 bytes in UTF-8;
  // counting bytes would give 68 instead of 54.
  EXPECT_EQ(view->Columns(2)->Width, 6 * 7 + 12);  // "Açúcar", counted in characters
  EXPECT_EQ(view->Columns(3)->Width, 3 * 7 + 12);  // the caption "Qtd"
}

TEST_F(GridGrouping, AScriptExpandsAndCollapsesGroupRows) {
  form->Show();
  TScriptRunner runner(ScriptedUser());
  std::string out;
  runner.OnOutput = [&](const std::string& t) { out += t; };
  // Row numbers are those visible when a line runs. Atraso is row 1 at first and row 3 after
  // "all"; closing group 0 brings it back to row 1, where the dump shows it open. The dump must
  // precede the last line, which closes the groups again.
  const int failed = runner.RunText(
      "window F_Grupos\n"
      "expand-group grdOcorrencias 1\n"
      "expand-group grdOcorrencias all\n"
      "collapse-group grdOcorrencias 0\n"
      "dump\n"
      "collapse-group grdOcorrencias all\n");
  EXPECT_EQ(failed, 0) << out;
  EXPECT_NE(out.find("[+] #0 Ocorrência:  (1)"), std::string::npos) << out;
  EXPECT_NE(out.find("[-] #1 Ocorrência: Atraso (2)"), std::string::npos) << out;
  EXPECT_EQ(view->ViewData().RowCount(), 3);
  try {
    runner.RunText("window F_Grupos\nexpand-group grdOcorrencias 9\n");
    ADD_FAILURE() << "no error for a row that is no group row";
  } catch (const EScriptedUserError& e) {
    EXPECT_NE(std::string(e.what()).find("has no group row 9"), std::string::npos) << e.what();
  }
}

TEST_F(GridGrouping, GroupSummariesShowInGroupRowsAndFootersAndAreReadByCode) {
  view->Columns(1)->GroupIndex = -1;  // one level is enough here
  TcxCustomGridColumn* qtd = view->Columns(3);
  TcxDataSummary& sum = view->DataController().Summary;
  // spGroup puts this text in the group row; the sum added below gives no position and appears in
  // the group footer. Items are read later by order of adding: count is 0, sum is 1.
  TcxDataSummaryItem* itens = sum.AddDefaultGroupSummaryItem(qtd, skCount, "", spGroup);
  std::vector<bool> rodape;
  itens->OnGetText = [&](TcxDataSummaryItem*, const Variant&, bool AIsFooter, std::string& AText) {
    rodape.push_back(AIsFooter);
    AText = "Itens -> " + AText;
  };
  sum.AddDefaultGroupSummaryItem(qtd, skSum, "#,##0.00");
  view->OptionsView.GroupFooters = gfVisibleWhenExpanded;
  view->OptionsView.Footer = true;
  qtd->Summary.FooterKind = skSum;
  qtd->Summary.FooterFormat = "#,##0";
  // Collapsed groups keep their footers hidden; the grid's footer shows below the groups.
  EXPECT_EQ(Rows(), WithState(Lines{"    [+] #0 Ocorrência:  (Itens -> 1) (1)",
                                    "    [+] #1 Ocorrência: Atraso (Itens -> 2) (2)",
                                    "    [+] #2 Ocorrência: Preço (Itens -> 2) (2)", "  footer: Qtd=15"}));
  view->DataController().Groups().FullExpand();
  // Footer lines take no row number: Atraso is row 2, right after the null group's row and its one
  // record, though a footer line stands between.
  EXPECT_EQ(
      Rows(),
      WithState(Lines{"    [-] #0 Ocorrência:  (Itens -> 1) (1)", "      Aberta | Fita | 4",
                      "      group footer: Qtd=4,00", "    [-] #2 Ocorrência: Atraso (Itens -> 2) (2)",
                      "      Fechada | Óleo | 1", "      Fechada | Caixa | 5", "      group footer: Qtd=6,00",
                      "    [-] #5 Ocorrência: Preço (Itens -> 2) (2)", "  >   Aberta | Sal | 3",
                      "      Fechada | Açúcar | 2", "      group footer: Qtd=5,00", "  footer: Qtd=15"}));
  // The list compared has as many entries as there were calls, so their number does not matter.
  // The "Itens ->" prefix in the dump above proves that the handler ran.
  EXPECT_EQ(rodape, std::vector<bool>(rodape.size(), false));
  const TcxGridViewRow atraso = view->ViewData().Rows(2);
  EXPECT_EQ(sum.GroupSummaryValues(atraso, 1).AsFloat(), 6);
  EXPECT_EQ(sum.GroupSummaryTexts(atraso, 0), "Itens -> 2");
  EXPECT_EQ(view->GroupRecords(atraso), (std::vector<int>{1, 3}));
  EXPECT_TRUE(sum.GroupSummaryValues(view->ViewData().Rows(3), 1).IsNull());  // a data row
  EXPECT_EQ(sum.FooterValueOfColumn(qtd).AsFloat(), 15);
  // Always visible: a collapsed group shows its footer under its row.
  view->OptionsView.GroupFooters = gfAlwaysVisible;
  view->DataController().Groups().FullCollapse();
  EXPECT_EQ(Rows()[1], "      group footer: Qtd=4,00");
}
