// Data-aware controls, the data grid and the grid suite's views over in-memory datasets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/data/db.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"

namespace {

// Drives data-aware edits, check boxes, radio groups, lookups and grids the way a user would, and
// checks what reaches the dataset and what the controls show. SetUp gives every test the same form
// with two in-memory datasets: rows, which the controls edit through ds, and list, which feeds the
// lookup through listDs. Tests create their controls, show the form, then act through a TUser.
// Control text, dataset state and field values are compared after each step, since the moment a
// value is written matters as much as the value. Expected values assume the cursor starts on row 1
// (Ana).
class DataUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    // Exceptions that reach the application are collected here as messages, so a test can assert
    // exactly which ones were raised, or that none were.
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TForm>(app);
    form->SetName("F_Dados");
    rows = new TClientDataSet(form);
    rows->SetName("Q_Rows");
    rows->FieldDefs()->Add("CODIGO", ftInteger);
    rows->FieldDefs()->Add("NOME", ftString, 30);
    rows->FieldDefs()->Add("ATIVO", ftString, 1);
    rows->FieldDefs()->Add("TIPO", ftString, 1);
    rows->FieldDefs()->Add("VALOR", ftFloat);
    rows->CreateDataSet();
    // The three rows differ in ATIVO, TIPO and VALOR where tests need it: moving from row 1 to row
    // 2 flips the check box and changes the radio choice, and the Null in row 3 exercises empty
    // cells and sums.
    rows->AppendRecord({1, "Ana", "S", "N", 10.5});
    rows->AppendRecord({2, "Bruno", "N", "P", 20.0});
    rows->AppendRecord({3, "Carla", "S", "O", Null});
    // Folds the appended rows into the base data, so they don't remain as pending inserts.
    rows->MergeChangeLog();
    // Appending leaves the cursor on the last row; the tests count on starting at Ana.
    rows->First();
    ds = new TDataSource(form);
    ds->SetDataSet(rows);
    list = new TClientDataSet(form);
    list->FieldDefs()->Add("ID", ftInteger);
    list->FieldDefs()->Add("DESCRICAO", ftString, 20);
    list->CreateDataSet();
    // The IDs match the CODIGO values in rows, so a lookup on CODIGO finds a description for each
    // of the three records.
    list->AppendRecord({1, "Um"});
    list->AppendRecord({2, "Dois"});
    list->AppendRecord({3, "Três"});
    list->First();
    listDs = new TDataSource(form);
    listDs->SetDataSet(list);
  }
  void TearDown() override {
    // The application owns the form, and the form owns the datasets and sources, so this one
    // delete releases them all. The raw pointers dangle afterwards.
    delete app;
    scope.reset();
    // Scripted answers that no dialog consumed fail the test. This has to run before the Reset
    // below, which would clear the evidence.
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
  }
  // A control set up first, then bound (it reads its field when bound).
  template <class T>
  T* Bound(const std::string& name, const std::string& field, std::function<void(T*)> setup = nullptr) {
    // Passing setup matters for controls that translate field values: ValueChecked or a lookup's
    // KeyField must be in place before the first read, or the initial state would be worked out
    // without them.
    T* c = NewControl<T>(form, form, name);
    if (setup) setup(c);
    c->SetDataSource(ds);
    c->SetDataField(field);
    return c;
  }

  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TForm* form = nullptr;
  TClientDataSet* rows = nullptr;
  TClientDataSet* list = nullptr;
  TDataSource* ds = nullptr;
  TDataSource* listDs = nullptr;
  // Messages caught by app->OnException, in the order they were raised.
  std::vector<std::string> errors;
};

TEST_F(DataUiTest, DataEditsShowTheFieldAndWriteItWhenTheFocusLeaves) {
  // The format affects the text shown without focus: 10.5 appears as "10,50", with a decimal
  // comma.
  rows->FieldByName("VALOR")->SetDisplayFormat(",0.00");
  auto* nome = Bound<TDBEdit>("edNome", "NOME");
  auto* valor = Bound<TDBEdit>("edValor", "VALOR");
  EXPECT_EQ(nome->Text(), "Ana");
  EXPECT_EQ(valor->Text(), "10,50");
  std::string exitSaw;
  // Captures the field's value at the moment OnExit runs, which shows the order of the write and
  // the event rather than just the final result.
  nome->OnExit = [&](TObject*) { exitSaw = rows->FieldByName("NOME")->AsString(); };
  form->Show();
  TUser u(form);
  // Showing the form puts the focus on the first control created.
  EXPECT_EQ(form->ActiveControl(), nome);
  u.Type("edNome", "Ana Maria");
  // Typing alone switches the dataset to editing, while the new text stays in the control until
  // the focus leaves.
  EXPECT_EQ(rows->State(), dsEdit);
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Ana");  // not yet
  u.Focus("edValor");
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Ana Maria");
  EXPECT_EQ(exitSaw, "Ana Maria");   // the field is written before the exit handler runs
  EXPECT_EQ(valor->Text(), "10,5");  // while focused the edit shows the field's edit text
  rows->Post();
  rows->Next();
  EXPECT_EQ(nome->Text(), "Bruno");
}

TEST_F(DataUiTest, PostTakesTheTextStillBeingTypedAndFieldErrorsKeepTheFocus) {
  auto* nome = Bound<TDBEdit>("edNome", "NOME");
  Bound<TDBEdit>("edCodigo", "CODIGO");
  form->Show();
  TUser u(form);
  // The focus stays in the edit, so the Post below can't rely on the write that normally happens
  // on exit.
  u.Type("edNome", "Zeca");
  rows->Post();  // the record posts with the edit's text
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Zeca");
  // Rejects one exact value, so "X" fails while the later "Xavier" passes through the same
  // handler.
  rows->FieldByName("NOME")->OnValidate = [](TField* f) {
    if (f->AsString() == "X") throw Exception("Nome inválido");
  };
  u.Type("edNome", "X");
  u.Focus("edCodigo");
  // The failed write stops the focus change, and the exception's message arrives at the
  // application handler.
  EXPECT_EQ(form->ActiveControl(), nome);
  EXPECT_EQ(errors, std::vector<std::string>{"Nome inválido"});
  u.Type("edNome", "Xavier");
  u.Focus("edCodigo");
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Xavier");
  // A source that may not edit refuses typing.
  rows->Cancel();
  ds->AutoEdit = false;
  u.Type("edNome", "nada");
  EXPECT_EQ(nome->Text(), "Zeca");
  EXPECT_EQ(rows->State(), dsBrowse);
}

// A row saved and left browsing (a save that was refused after the row itself was saved, say)
// goes back into editing as soon as the user changes it in any data-aware control, and the
// change is taken; a source without AutoEdit refuses the change.
TEST_F(DataUiTest, AUserChangeInAnyDataControlPutsABrowsingRowIntoEditing) {
  Bound<TDBEdit>("edNome", "NOME");
  Bound<TDBMemo>("mmNome", "NOME");
  Bound<TDBNumEdit>("neValor", "VALOR", [](TDBNumEdit* c) { c->Decimals = 2; });
  Bound<TDBCheckBox>("cbAtivo", "ATIVO", [](TDBCheckBox* c) {
    c->ValueChecked = "S";
    c->ValueUnchecked = "N";
  });
  Bound<TDBRadioGroup>("rgTipo", "TIPO", [](TDBRadioGroup* c) {
    c->Items().SetCommaText("Normal,Portador,Ordem");
    c->Values.SetCommaText("N,P,O");
  });
  Bound<TDBLookupComboBox>("lkCodigo", "CODIGO", [this](TDBLookupComboBox* c) {
    c->ListSource = listDs;
    c->KeyField = "ID";
    c->ListField = "DESCRICAO";
  });
  // The cx editors bind through their DataBinding member, so they can't use Bound; properties are
  // still set before the field is attached.
  auto* cxNome = NewControl<TcxDBTextEdit>(form, form, "cxNome");
  cxNome->DataBinding.SetDataSource(ds);
  cxNome->DataBinding.SetDataField("NOME");
  auto* cxAtivo = NewControl<TcxDBCheckBox>(form, form, "cxAtivo");
  cxAtivo->Properties.ValueChecked = "S";
  cxAtivo->Properties.ValueUnchecked = "N";
  cxAtivo->DataBinding.SetDataSource(ds);
  cxAtivo->DataBinding.SetDataField("ATIVO");
  // An edit with no data binding, used to park the focus so that the control under test has to
  // write its field.
  NewControl<TEdit>(form, form, "edOutro");
  // One user gesture on one control, with the field it should change and the text expected there
  // afterwards.
  struct Case {
    const char* control;
    std::function<void(TUser&)> change;
    const char* field;
    const char* taken;
  };
  // Each expected value differs from what row 1 holds, so a refused change can't pass for an
  // accepted one. Choosing "Dois" stores its key, hence "2" and not the description.
  const Case cases[] = {
      {"edNome", [](TUser& u) { u.Type("edNome", "Ana Maria"); }, "NOME", "Ana Maria"},
      {"mmNome", [](TUser& u) { u.Type("mmNome", "Ana Paula"); }, "NOME", "Ana Paula"},
      {"neValor", [](TUser& u) { u.Type("neValor", "7,25"); }, "VALOR", "7,25"},
      {"cbAtivo", [](TUser& u) { u.Check("cbAtivo", false); }, "ATIVO", "N"},
      {"rgTipo", [](TUser& u) { u.Choose("rgTipo", "Ordem"); }, "TIPO", "O"},
      {"lkCodigo", [](TUser& u) { u.Choose("lkCodigo", "Dois"); }, "CODIGO", "2"},
      {"cxNome", [](TUser& u) { u.Type("cxNome", "Beatriz"); }, "NOME", "Beatriz"},
      {"cxAtivo", [](TUser& u) { u.Check("cxAtivo", false); }, "ATIVO", "N"},
  };
  form->Show();
  TUser u(form);
  // Runs the whole table twice: first expecting the change to be taken, then expecting the same
  // gesture to leave the row alone.
  for (const bool autoEdit : {true, false}) {
    ds->AutoEdit = autoEdit;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.control) + (autoEdit ? "" : " without AutoEdit"));
      u.Focus("edOutro");
      // Stops here if an earlier case left the row in editing, since the state check after the
      // change would then prove nothing.
      ASSERT_EQ(rows->State(), dsBrowse);
      const std::string before = rows->FieldByName(c.field)->AsString();
      c.change(u);
      EXPECT_EQ(rows->State(), autoEdit ? dsEdit : dsBrowse);
      u.Focus("edOutro");  // the control writes its field as the focus leaves
      EXPECT_EQ(rows->FieldByName(c.field)->AsString(), autoEdit ? std::string(c.taken) : before);
      // Restores row 1 for the next case; several controls share NOME and ATIVO, so a kept change
      // would leak into later cases. With AutoEdit off there is no edit to cancel.
      if (rows->State() == dsEdit) rows->Cancel();
    }
  }
  // Refusals are silent: a source without AutoEdit ignores the gesture and raises nothing.
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(DataUiTest, FieldFocusControlFocusesItsControl) {
  Bound<TDBEdit>("edNome", "NOME");
  // Bound second, so it doesn't receive the focus when the form is shown and the later check
  // proves that FocusControl moved it.
  auto* codigo = Bound<TDBEdit>("edCodigo", "CODIGO");
  form->Show();
  rows->FieldByName("CODIGO")->FocusControl();
  EXPECT_EQ(form->ActiveControl(), codigo);
}

TEST_F(DataUiTest, CheckBoxesRadioGroupsAndNumericEditsWriteTheirFields) {
  auto* ativo = Bound<TDBCheckBox>("cbAtivo", "ATIVO", [](TDBCheckBox* c) {
    c->ValueChecked = "S";
    c->ValueUnchecked = "N";
  });
  auto* tipo = Bound<TDBRadioGroup>("rgTipo", "TIPO", [](TDBRadioGroup* c) {
    // Items and Values pair up by position: "N" in the field selects index 0, "Normal", and
    // choosing "Ordem" writes "O".
    c->Items().SetCommaText("Normal,Portador,Ordem");
    c->Values.SetCommaText("N,P,O");
  });
  auto* valor = Bound<TDBNumEdit>("neValor", "VALOR", [](TDBNumEdit* c) { c->Decimals = 2; });
  EXPECT_TRUE(ativo->Checked());
  EXPECT_EQ(tipo->ItemIndex(), 0);
  EXPECT_EQ(valor->Text(), "10,50");
  form->Show();
  TUser u(form);
  u.Check("cbAtivo", false);
  u.Choose("rgTipo", "Ordem");
  u.Type("neValor", "7,25");
  // Moves the focus off the numeric edit so that "7,25" is written to VALOR before the Post.
  u.Focus("cbAtivo");
  rows->Post();
  EXPECT_EQ(rows->FieldByName("ATIVO")->AsString(), "N");
  EXPECT_EQ(rows->FieldByName("TIPO")->AsString(), "O");
  EXPECT_DOUBLE_EQ(rows->FieldByName("VALOR")->AsFloat(), 7.25);
  rows->Next();
  EXPECT_FALSE(ativo->Checked());
  // Value gives the stored code of row 2, not the caption "Portador".
  EXPECT_EQ(tipo->Value(), "P");
}

TEST_F(DataUiTest, LookupComboKeyValueMovesItsListAndChoosingWritesTheField) {
  auto* lk = Bound<TDBLookupComboBox>("lkCodigo", "CODIGO", [this](TDBLookupComboBox* c) {
    c->ListSource = listDs;
    c->KeyField = "ID";
    c->ListField = "DESCRICAO";
  });
  EXPECT_EQ(lk->Text(), "Um");
  // Setting the key from code positions the list dataset on the matching record, ID 3.
  lk->SetKeyValue(3);
  EXPECT_EQ(list->FieldByName("DESCRICAO")->AsString(), "Três");
  int closeUps = 0;
  // Attached after SetKeyValue, so the count covers just the user's choice, which closes the list
  // once.
  lk->OnCloseUp = [&](TObject*) { ++closeUps; };
  form->Show();
  TUser u(form);
  u.Choose("lkCodigo", "Dois");
  EXPECT_EQ(rows->FieldByName("CODIGO")->AsInteger(), 2);
  EXPECT_EQ(lk->KeyValue().AsInteger(), 2);
  EXPECT_EQ(closeUps, 1);
  // The list holds no such description, so the scripted user itself throws instead of leaving the
  // choice unmade.
  EXPECT_THROW(u.Choose("lkCodigo", "Quatro"), EScriptedUserError);
}

TEST_F(DataUiTest, GridEnterWrapsOverTheVisibleColumns) {
  auto* grid = NewControl<TDBGrid>(form, form, "DBGrid1");
  grid->SetDataSource(ds);
  // No columns were defined, so the grid supplies one for each of the five fields.
  ASSERT_EQ(grid->Columns().Count(), 5);
  grid->Columns()[2]->Visible = false;  // ATIVO
  // FieldCount leaves out the hidden column, while Columns().Count() above covered all five.
  EXPECT_EQ(grid->FieldCount(), 4);
  // Lets the form see the key before the grid does, which the Enter handler below depends on.
  form->KeyPreview = true;
  form->OnKeyPress = [this](TObject*, char32_t& k) {
    if (k == 13) form->EnterKeyNavigation(k, true);
  };
  form->Show();
  TUser u(form);
  u.Focus("DBGrid1");
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    u.Press("Enter");
    seen.push_back(grid->SelectedIndex());
  }
  // SelectedIndex counts hidden columns too. Starting from 0, Enter goes to 1, skips the hidden 2,
  // continues to 3 and 4, then wraps to 0 and reaches 1 again.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 0, 1}));
  EXPECT_EQ(form->ActiveControl(), grid);  // the grid keeps the focus
  EXPECT_EQ(grid->SelectedField()->FieldName(), "NOME");
}

TEST_F(DataUiTest, GridCellsEditAppendSelectAndReportTitleClicks) {
  auto* grid = NewControl<TDBGrid>(form, form, "DBGrid1");
  grid->SetDataSource(ds);
  grid->Options |= dgMultiSelect;
  std::string title;
  grid->OnTitleClick = [&](TColumn* c) { title = c->FieldName(); };
  form->Show();
  TUser u(form);
  // Grid rows count from 0 and RecNo from 1, so row 1 is record 2, Bruno.
  u.PickRow("DBGrid1", 1, "NOME");
  EXPECT_EQ(rows->RecNo(), 2);
  // The newline is the Enter that finishes the cell edit and writes the field.
  u.TypeHere("Beto\n");
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Beto");
  // The first Down goes from record 2 to record 3, the last one; the second has no row to move to
  // and starts an insert.
  u.Press("Down");
  u.Press("Down");  // past the last row: a new row
  EXPECT_EQ(rows->State(), dsInsert);
  u.Press("Up");  // an untouched new row goes away
  EXPECT_EQ(rows->State(), dsBrowse);
  EXPECT_EQ(rows->RecordCount(), 3);
  u.SelectRow("DBGrid1", 0);
  u.SelectRow("DBGrid1", 2);
  EXPECT_EQ(grid->SelectedRows().Count(), 2);
  u.ClickTitle("DBGrid1", "VALOR");
  EXPECT_EQ(title, "VALOR");
  const std::string d = form->Dump();
  // The star marks the selected column. It stays on NOME because clicking the VALOR title reports
  // the click without moving the selection.
  EXPECT_NE(d.find("  TDBGrid DBGrid1 [focused] columns: CODIGO | NOME* | ATIVO | TIPO | VALOR"),
            std::string::npos)
      << d;
  // Row 3 is current, marked by ">", and its Null VALOR leaves nothing after the last bar.
  EXPECT_NE(d.find("  > 3 | Carla | S | O | "), std::string::npos) << d;
  EXPECT_NE(d.find("selected rows: 2"), std::string::npos) << d;
  // Cells can still be picked in a read-only grid, but typing doesn't put the dataset into
  // editing.
  grid->SetReadOnly(true);
  u.PickRow("DBGrid1", 0, "NOME");
  u.TypeHere("nada");
  EXPECT_EQ(rows->State(), dsBrowse);
  EXPECT_THROW(u.PickRow("DBGrid1", 7), EScriptedUserError);
}

TEST_F(DataUiTest, GridSuiteViewFollowsTheDatasetAndReportsClicks) {
  auto* grid = NewControl<TcxGrid>(form, form, "cxGrid1");
  auto* view = new TcxGridDBTableView(form);
  view->SetName("cxGrid1DBTableView1");
  // The view is a separate object owned by the form; it appears in the grid once attached to a
  // level.
  grid->Levels(0)->SetGridView(view);
  view->DataController().SetDataSource(ds);
  auto* cNome = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  cNome->SetName("cxGrid1DBTableView1NOME");
  cNome->DataBinding.FieldName = "NOME";
  cNome->SetCaption("Nome");
  auto* cAtivo = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  cAtivo->DataBinding.FieldName = "ATIVO";
  cAtivo->SetCaption("Ativo");
  auto* props = cAtivo->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  props->ValueChecked = "S";
  props->ValueUnchecked = "N";
  std::string changedBy;
  // The sender is the check box editor rather than the column or its properties, which is what
  // makes the cast below valid.
  props->OnChange = [&](TObject* s) {
    changedBy = s->ClassName() + " " + (static_cast<TcxCheckBox*>(s)->Checked() ? "on" : "off");
  };
  auto* cValor = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  cValor->DataBinding.FieldName = "VALOR";
  cValor->SetCaption("Valor");
  cValor->Summary.FooterKind = skSum;
  // Adds a footer item with its own format, read below as text by index; FooterValueOfColumn gives
  // the unformatted number instead.
  auto* sum = view->DataController().Summary.AddFooterSummaryItem(cValor, skSum, ",0.00");
  (void)sum;
  std::vector<std::string> log;
  // Either record can be null, logged as -1; otherwise the log shows the index being left and the
  // one being entered.
  view->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, TcxCustomGridRecord* p, TcxCustomGridRecord* n,
                                     bool) {
    log.push_back("focus " + std::to_string(p ? p->Index() : -1) + "->" +
                  std::to_string(n ? n->Index() : -1));
  };
  view->OnCellClick = [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* info, TMouseButton,
                          TShiftState, bool&) { log.push_back("click " + info->Item->Caption()); };
  view->OnColumnHeaderClick = [&](TcxCustomGridTableView* v, TcxCustomGridColumn* c) {
    log.push_back("header " + c->Caption() + (v->Controller().PressedColumn() == c ? " pressed" : ""));
  };
  EXPECT_EQ(view->DataController().RecordCount(), 3);
  // 10.5 + 20 with the Null of row 3 adding nothing gives 30.5, formatted as "30,50".
  EXPECT_EQ(view->DataController().Summary.FooterSummaryTexts(0), "30,50");
  EXPECT_DOUBLE_EQ(view->DataController().Summary.FooterValueOfColumn(cValor).AsFloat(), 30.5);
  form->Show();
  TUser u(form);
  u.PickRow("cxGrid1", 2, "Nome");
  EXPECT_EQ(rows->RecNo(), 3);
  // The view's name works as well as the grid's for finding the row. Bruno's "N" turns into "S"
  // from this single click.
  u.PickRow("cxGrid1DBTableView1", 1, "Ativo");  // a check-box column toggles at the click
  EXPECT_EQ(rows->FieldByName("ATIVO")->AsString(), "S");
  EXPECT_EQ(changedBy, "TcxCheckBox on");
  u.ClickTitle("cxGrid1", "Valor");
  EXPECT_EQ(cValor->SortOrder(), soAscending);
  u.ClickTitle("cxGrid1", "Valor");
  EXPECT_EQ(cValor->SortOrder(), soDescending);
  // A pick logs the focus change before the cell click. The two header clicks add no focus
  // entries, and each sees its column as the pressed one while the handler runs.
  EXPECT_EQ(log, (std::vector<std::string>{"focus 0->2", "click Nome", "focus 2->1", "click Ativo",
                                           "header Valor pressed", "header Valor pressed"}));
  // The view is now sorted by Valor, descending. The checks below read the current record, so they
  // hold whichever row stands at index 0.
  u.PickRow("cxGrid1", 0, "Nome");
  u.TypeHere("Ana Paula\n");
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Ana Paula");
  // Values is indexed by column, and 0 is Nome, the first one created.
  EXPECT_EQ(view->Controller().FocusedRecord()->Values(0).AsString(), "Ana Paula");
}

TEST_F(DataUiTest, GridSuiteEditorsWriteTheirFields) {
  rows->FieldDefs();
  auto* nome = NewControl<TcxDBTextEdit>(form, form, "cxNome");
  nome->DataBinding.SetDataSource(ds);
  nome->DataBinding.SetDataField("NOME");
  auto* tipo = NewControl<TcxDBRadioGroup>(form, form, "cxTipo");
  // Each item joins its caption with the stored value, so no separate Values list has to be kept
  // in step.
  tipo->Properties.Add("Normal", "N");
  tipo->Properties.Add("Portador", "P");
  tipo->Properties.Add("Ordem", "O");
  tipo->DataBinding.SetDataSource(ds);
  tipo->DataBinding.SetDataField("TIPO");
  auto* ativo = NewControl<TcxDBCheckBox>(form, form, "cxAtivo");
  ativo->Properties.ValueChecked = "S";
  ativo->Properties.ValueUnchecked = "N";
  ativo->DataBinding.SetDataSource(ds);
  ativo->DataBinding.SetDataField("ATIVO");
  EXPECT_EQ(nome->Text(), "Ana");
  EXPECT_EQ(tipo->ItemIndex(), 0);
  EXPECT_TRUE(ativo->Checked());
  form->Show();
  TUser u(form);
  u.Type("cxNome", "Beatriz");
  u.Choose("cxTipo", "Ordem");
  EXPECT_EQ(rows->FieldByName("NOME")->AsString(), "Beatriz");  // written when the focus left
  EXPECT_EQ(rows->FieldByName("TIPO")->AsString(), "O");        // a choice writes at once
  u.Check("cxAtivo", false);
  // Like the radio choice, the check is written at once, with the focus still on the check box.
  EXPECT_EQ(rows->FieldByName("ATIVO")->AsString(), "N");
  rows->Post();
  rows->Next();
  // DisplayValue gives the caption for row 2's "P", showing that the group followed the cursor.
  EXPECT_EQ(tipo->DisplayValue(), "Portador");
  EXPECT_FALSE(ativo->Checked());
}

}  // namespace
