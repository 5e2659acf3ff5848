// Dataset behaviour on the in-memory dataset: events, states, navigation, search,
// bookmarks, fields, filters, data links.
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/platform/data/data_fixture.h"

// ---------------------------------------------------------------- event order

struct EventCase {
  // Label for SCOPED_TRACE, so that a failure inside the loop says which case it belongs to.
  const char* name;
  // Brings the dataset to the state the case starts from. It runs before the handlers are
  // attached, so its own events stay out of the log; nullptr means the freshly built dataset, open
  // on row 1, will do.
  std::function<void(TClientDataSet*)> prepare;
  std::function<void(TClientDataSet*)> act;
  // The whole expected log, names joined by single spaces. It is compared as one string, so an
  // extra, missing or reordered event fails the case.
  const char* events;
};

// Runs the operations on a dataset rebuilt per case, recording what they fire. The order matters
// to handlers: an insert, for example, fires BeforeScroll ahead of OnNewRecord, and AfterInsert
// ahead of AfterScroll.
TEST_F(MemoryTest, EventOrderOfEachOperation) {
  const EventCase cases[] = {
      {"open (reopened empty: no scroll)", [](auto* d) { d->Close(); }, [](auto* d) { d->Open(); },
       "BeforeOpen AfterOpen"},
      {"close", nullptr, [](auto* d) { d->Close(); }, "BeforeClose AfterClose"},
      {"insert", nullptr, [](auto* d) { d->Insert(); },
       "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
      {"append", nullptr, [](auto* d) { d->Append(); },
       "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
      {"edit", nullptr, [](auto* d) { d->Edit(); }, "BeforeEdit AfterEdit"},
      {"post",
       [](auto* d) {
         d->Edit();
         d->FieldByName("NOME")->SetAsString("X");
       },
       [](auto* d) { d->Post(); }, "BeforePost AfterPost"},
      {"cancel", [](auto* d) { d->Edit(); }, [](auto* d) { d->Cancel(); }, "BeforeCancel AfterCancel"},
      {"delete", nullptr, [](auto* d) { d->Delete(); }, "BeforeDelete BeforeScroll AfterDelete AfterScroll"},
      {"next", nullptr, [](auto* d) { d->Next(); }, "BeforeScroll AfterScroll"},
      {"next posts a changed edit",
       [](auto* d) {
         d->Edit();
         // The assignment is what makes the following Next post. The next case enters edit without
         // assigning anything, and there Next cancels instead.
         d->FieldByName("NOME")->SetAsString("X");
       },
       [](auto* d) { d->Next(); }, "BeforePost AfterPost BeforeScroll AfterScroll"},
      {"next cancels an unchanged edit", [](auto* d) { d->Edit(); }, [](auto* d) { d->Next(); },
       "BeforeCancel AfterCancel BeforeScroll AfterScroll"},
      {"locate found", nullptr, [](auto* d) { d->Locate("ID", 3); }, "BeforeScroll AfterScroll"},
      {"locate not found", nullptr, [](auto* d) { d->Locate("ID", 9); }, "BeforeScroll"},
      {"edit on an empty dataset inserts", [](auto* d) { d->EmptyDataSet(); }, [](auto* d) { d->Edit(); },
       "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll"},
      {"delete while inserting cancels", [](auto* d) { d->Insert(); }, [](auto* d) { d->Delete(); },
       "BeforeCancel AfterCancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's SetUp already ran once for the test. Calling it again deletes that dataset and
    // builds a new one, so neither rows, state nor handlers carry over from the previous case.
    SetUp();
    if (c.prepare) c.prepare(cds);
    std::vector<std::string> log;
    // Attached after prepare and before act, which limits the log to the events of the operation
    // under test.
    RecordEvents(cds, log);
    c.act(cds);
    EXPECT_EQ(Join(log), c.events);
  }
}

// A Before event that throws must stop its operation before anything has changed. The cases run
// twice, with the silent EAbort and with an ordinary EDatabaseError, because both have to reach
// the caller and leave state, row count, position and field value alone.
TEST_F(MemoryTest, FailingBeforeEventLeavesStateAsItWas) {
  struct Case {
    const char* name;
    // Pointer to the event member, so that one loop can install the throwing handler on a
    // different event per case.
    TDataSetNotifyEvent TDataSet::*event;
    std::function<void(TClientDataSet*)> prepare;
    std::function<void(TClientDataSet*)> act;
    // State expected after the failure, which is the one prepare left: dsEdit for post and cancel,
    // whose edit must stay open, and dsBrowse for the rest. For close that means the dataset is
    // still open.
    TDataSetState state;
  };
  auto edited = [](TClientDataSet* d) {
    d->Edit();
    d->FieldByName("NOME")->SetAsString("Edited");
  };
  const Case cases[] = {
      {"insert", &TDataSet::BeforeInsert, nullptr, [](auto* d) { d->Insert(); }, dsBrowse},
      {"edit", &TDataSet::BeforeEdit, nullptr, [](auto* d) { d->Edit(); }, dsBrowse},
      {"post", &TDataSet::BeforePost, edited, [](auto* d) { d->Post(); }, dsEdit},
      {"cancel", &TDataSet::BeforeCancel, edited, [](auto* d) { d->Cancel(); }, dsEdit},
      {"delete", &TDataSet::BeforeDelete, nullptr, [](auto* d) { d->Delete(); }, dsBrowse},
      {"close", &TDataSet::BeforeClose, nullptr, [](auto* d) { d->Close(); }, dsBrowse},
      {"scroll", &TDataSet::BeforeScroll, nullptr, [](auto* d) { d->Next(); }, dsBrowse},
  };
  for (bool silent : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (silent ? " (silent abort)" : " (error)"));
      SetUp();
      if (c.prepare) c.prepare(cds);
      // Read after prepare, so for post and cancel this is "Edited" and not "Ana": the final
      // comparison then shows that the typed text outlives the failed operation.
      std::string nome = cds->FieldByName("NOME")->AsString();
      (cds->*c.event) = [silent](TDataSet*) {
        // Abort throws EAbort itself, so the next line is reached just in the error round.
        if (silent) Abort();
        throw EDatabaseError("no");
      };
      if (silent)
        EXPECT_THROW(c.act(cds), EAbort);
      else
        EXPECT_THROW(c.act(cds), EDatabaseError);
      EXPECT_EQ(cds->State(), c.state);
      EXPECT_EQ(cds->RecordCount(), 3);
      EXPECT_EQ(cds->RecNo(), 1);
      EXPECT_EQ(cds->FieldByName("NOME")->AsString(), nome);
    }
  }
}

// OnNewRecord runs when the insert has already begun, later than the Before events above. A
// failure there has to undo the started insert: the state goes back to browse and no fourth row is
// left.
TEST_F(MemoryTest, FailingOnNewRecordReturnsToBrowse) {
  cds->OnNewRecord = [](TDataSet*) { Abort(); };
  EXPECT_THROW(cds->Append(), EAbort);
  EXPECT_EQ(cds->State(), dsBrowse);
  EXPECT_EQ(cds->RecordCount(), 3);
}

// ---------------------------------------------------------------- navigation, end of data

TEST_F(MemoryTest, ReadingAtEndOfDataGivesTheLastRow) {
  std::vector<std::string> seen;
  // Eof turns true when a Next finds no further row, not on arrival at the last one. From row 1
  // the moves reach rows 2 and 3, Bruno is still collected, and the third Next sets Eof with the
  // cursor left on row 3. That is why the field still reads Bruno after the loop.
  for (cds->First(); !cds->Eof(); cds->Next()) seen.push_back(cds->FieldByName("NOME")->AsString());
  EXPECT_EQ(Join(seen), "Ana ANABELA Bruno");
  EXPECT_TRUE(cds->Eof());
  EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "Bruno");
  EXPECT_EQ(cds->RecNo(), 3);
  // The cursor stands on row 3 and not past it, so one Prior lands on row 2 and also clears Eof.
  cds->Prior();
  EXPECT_EQ(cds->FieldByName("ID")->AsInteger(), 2);
  EXPECT_FALSE(cds->Eof());
  // MoveBy returns the distance really moved. From row 2 there is one row above, so a request for
  // -5 gives -1, stops on row 1 and sets Bof.
  EXPECT_EQ(cds->MoveBy(-5), -1);
  EXPECT_TRUE(cds->Bof());
  EXPECT_EQ(cds->RecNo(), 1);
}

TEST_F(MemoryTest, EmptyDatasetReadsNull) {
  cds->EmptyDataSet();
  EXPECT_TRUE(cds->IsEmpty());
  EXPECT_TRUE(cds->Eof());
  EXPECT_TRUE(cds->Bof());
  TField* f = cds->FieldByName("VALOR");
  EXPECT_TRUE(f->IsNull());
  EXPECT_TRUE(VarIsNull(f->Value()));
  EXPECT_EQ(f->AsString(), "");
  EXPECT_EQ(f->AsFloat(), 0.0);
  EXPECT_EQ(cds->FieldByName("ID")->AsInteger(), 0);
  EXPECT_THROW(cds->Delete(), EDatabaseError);
}

// ---------------------------------------------------------------- editing

TEST_F(MemoryTest, InsertAppendPostCancelDelete) {
  cds->Next();  // on ANABELA
  // Insert places the new row before the current one. With the cursor on ID 2, the new ID 9 takes
  // position 2 and the order becomes 1 9 2 3.
  cds->Insert();
  EXPECT_EQ(cds->State(), dsInsert);
  cds->FieldByName("ID")->SetAsInteger(9);
  cds->Post();
  EXPECT_EQ(Join(Column(cds, "ID")), "1 9 2 3");
  EXPECT_EQ(cds->RecNo(), 2);
  cds->Append();
  cds->FieldByName("ID")->SetAsInteger(10);
  // Cancelling the append discards the new row and goes back to the row that was current before
  // it, ID 9, not to the end of the data.
  cds->Cancel();
  EXPECT_EQ(cds->RecordCount(), 4);
  EXPECT_EQ(cds->FieldByName("ID")->AsInteger(), 9);
  // After a delete the row that followed becomes current: removing 9 leaves the cursor on 2. When
  // the last row is deleted further down there is no following row, and the cursor falls back to
  // the one before.
  cds->Delete();
  EXPECT_EQ(Join(Column(cds, "ID")), "1 2 3");
  EXPECT_EQ(cds->FieldByName("ID")->AsInteger(), 2);
  cds->Last();
  cds->Delete();
  EXPECT_EQ(cds->FieldByName("ID")->AsInteger(), 2);                      // the new last row
  EXPECT_THROW(cds->FieldByName("ID")->SetAsInteger(5), EDatabaseError);  // not editing
}

// OldValue is the value before the pending change, and it depends on the change log rather than on
// the edit state. SetUp merges the log, so row 1 starts as unchanged with "Ana" as its old value.
TEST_F(MemoryTest, OldAndNewValuesAndRealChanges) {
  cds->Edit();
  TField* nome = cds->FieldByName("NOME");
  nome->SetAsString("Ana");  // the same value
  EXPECT_EQ(VarToStr(nome->OldValue()), "Ana");
  EXPECT_EQ(VarToStr(nome->NewValue()), "Ana");
  nome->SetAsString("Ana Maria");
  EXPECT_EQ(VarToStr(nome->OldValue()), "Ana");
  EXPECT_EQ(VarToStr(nome->NewValue()), "Ana Maria");
  cds->Post();
  // Posted but pending: the old value is still the one read.
  EXPECT_EQ(VarToStr(nome->OldValue()), "Ana");
  EXPECT_EQ(cds->UpdateStatus(), usModified);
  // An appended row has no earlier version, so its old value is Null and its status is usInserted
  // even before the post.
  cds->Append();
  EXPECT_TRUE(VarIsNull(nome->OldValue()));
  EXPECT_EQ(cds->UpdateStatus(), usInserted);
}

TEST_F(MemoryTest, RequiredAndReadOnlyFields) {
  cds->FieldByName("NOME")->SetRequired(true);
  cds->Append();
  cds->FieldByName("ID")->SetAsInteger(4);
  try {
    // The required check happens on posting, not on assignment. The failed post leaves the dataset
    // in dsInsert, so the value can still be supplied and the post repeated.
    cds->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Field 'NOME' must have a value");
  }
  EXPECT_EQ(cds->State(), dsInsert);
  cds->FieldByName("NOME")->SetAsString("");  // the empty text is Null
  EXPECT_THROW(cds->Post(), EDatabaseError);
  // Leaves the insert that could not be posted, so that the Edit below works on an existing row.
  cds->Cancel();
  cds->FieldByName("ID")->SetReadOnly(true);
  cds->FieldByName("ID")->SetDisplayLabel("Código");
  cds->Edit();
  try {
    // Read-only is enforced on assignment, sooner than the required check. The message names the
    // field by its display label once one is set; the earlier message showed NOME because that
    // field had none.
    cds->FieldByName("ID")->SetAsInteger(7);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Field 'Código' cannot be modified");
  }
}

// ---------------------------------------------------------------- search and bookmarks

TEST_F(MemoryTest, LocateOptions) {
  struct Case {
    const char* fields;
    // One key for each name in the semicolon-separated field list, in the same order. The keys
    // need not have the field's own type: the float 2.0 and the text "3" both find integer IDs,
    // and Null finds the row whose VALOR is Null.
    std::vector<Variant> keys;
    // Without options a text must match whole and in the same letter case. The two flags are
    // independent: "anab" finds ANABELA when both are set, but not with loPartialKey alone.
    TLocateOptions options;
    int recNo;  // 0: not found
  };
  const Case cases[] = {
      {"NOME", {"ana"}, 0, 0},
      {"NOME", {"ana"}, loCaseInsensitive, 1},
      {"NOME", {"ANAB"}, loPartialKey, 2},
      {"NOME", {"anab"}, loPartialKey, 0},
      {"NOME", {"anab"}, loCaseInsensitive | loPartialKey, 2},
      {"NOME", {"Bru"}, 0, 0},
      {"NOME", {"Bruno"}, 0, 3},
      {"ID", {Variant(2.0)}, 0, 2},
      {"ID", {"3"}, 0, 3},
      {"ID;NOME", {2, "ANABELA"}, 0, 2},
      {"ID;NOME", {2, "Ana"}, 0, 0},
      {"VALOR", {Null}, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " " + c.keys[0].AsString());
    // Starts from row 1 each time. A failed search must leave the cursor there, which is why the
    // expected position is 1 when recNo is 0.
    cds->First();
    bool found = cds->Locate(c.fields, c.keys, c.options);
    EXPECT_EQ(found, c.recNo != 0);
    EXPECT_EQ(cds->RecNo(), c.recNo ? c.recNo : 1);
  }
  cds->First();
  EXPECT_EQ(VarToStr(cds->Lookup("ID", 2, "NOME")), "ANABELA");
  EXPECT_TRUE(VarIsNull(cds->Lookup("ID", 7, "NOME")));
  EXPECT_EQ(cds->RecNo(), 1);  // Lookup does not move
}

TEST_F(MemoryTest, BookmarksSurviveOtherRowsAndFailWhenTheirRowGoes) {
  cds->Next();
  // The bookmark belongs to the row, not to its position. Inserting ID 0 in front moves ANABELA
  // from position 2 to 3, and the bookmark still leads to it.
  TBookmark b = cds->GetBookmark();
  cds->First();
  cds->Insert();
  cds->FieldByName("ID")->SetAsInteger(0);
  cds->Post();
  EXPECT_TRUE(cds->BookmarkValid(b));
  cds->GotoBookmark(b);
  EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "ANABELA");
  TBookmark first = cds->GetBookmark();
  cds->First();
  // The comparison follows row order: the bookmark just taken on the first row comes before the
  // one on ANABELA, hence -1. Despite its name, first was taken on ANABELA.
  EXPECT_EQ(cds->CompareBookmarks(cds->GetBookmark(), first), -1);
  cds->GotoBookmark(b);
  cds->Delete();
  EXPECT_FALSE(cds->BookmarkValid(b));
  EXPECT_THROW(cds->GotoBookmark(b), EDatabaseError);
  // Takes the variable by reference and sets it to nullptr. Going to a null bookmark does nothing,
  // whereas going to one whose row was deleted raises.
  cds->FreeBookmark(b);
  EXPECT_EQ(b, nullptr);
  cds->GotoBookmark(b);  // a freed bookmark goes nowhere
}

// ---------------------------------------------------------------- fields

TEST_F(MemoryTest, FieldByNameErrorAndLetterCase) {
  EXPECT_EQ(cds->FieldByName("nome")->FieldName(), "NOME");
  // FindField reports an unknown name with nullptr; FieldByName raises instead, with the dataset's
  // component name in front of the message.
  EXPECT_EQ(cds->FindField("XYZ"), nullptr);
  try {
    cds->FieldByName("XYZ");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "cds: Field 'XYZ' not found");
  }
  EXPECT_EQ(cds->Fields()->Fields(1)->FieldName(), "NOME");
  EXPECT_EQ(cds->FieldByName("ID")->ClassName(), "TIntegerField");
  EXPECT_EQ(cds->FieldByName("VALOR")->ClassName(), "TFloatField");
}

// Names that share length, first and last letter, one-letter names, a name given twice
// (the first listed wins) and enough fields to fill several slots of the lookup.
TEST(FieldLookup, NamesByLetterCaseOrderAndChanges) {
  TComponent form(nullptr);
  auto* d = new TClientDataSet(&form);
  // Builds a persistent field by hand. The name is given before the field joins the dataset, and
  // the fields belong to the form, so the dataset is never opened here.
  auto add = [&](const std::string& name) {
    auto* f = new TStringField(&form);
    f->SetFieldName(name);
    f->SetDataSet(d);
    return f;
  };
  TField* axb = add("AXB");
  TField* ayb = add("AYB");
  TField* a = add("A");
  TField* ab = add("AB");
  TField* first = add("DUPLO");
  TField* second = add("duplo");
  std::vector<TField*> many;
  // Names CAMPO_0_X to CAMPO_39_X. The cases take both ends of this range and also the near misses
  // CAMPO_40_X and CAMPO_1_, which must not match a field with a similar name.
  for (int i = 0; i < 40; ++i) many.push_back(add("CAMPO_" + std::to_string(i) + "_X"));
  const struct {
    std::string name;
    TField* found;
  } cases[] = {
      {"AXB", axb},   {"axb", axb},      {"aYb", ayb},       {"AZB", nullptr},       {"A", a},
      {"a", a},       {"B", nullptr},    {"AB", ab},         {"ab", ab},             {"BA", nullptr},
      {"Duplo", first}, {"", nullptr},   {"CAMPO_0_X", many[0]}, {"campo_39_x", many[39]},
      {"CAMPO_40_X", nullptr}, {"CAMPO_1_", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(d->FindField(c.name), c.found) << "'" << c.name << "'";
  // Moved before the other, renamed, freed: each lookup sees the list as it is now.
  second->SetIndex(first->Index());
  EXPECT_EQ(d->FindField("DUPLO"), second);
  axb->SetFieldName("AQB");
  EXPECT_EQ(d->FindField("AXB"), nullptr);
  EXPECT_EQ(d->FindField("aqb"), axb);
  delete second;
  EXPECT_EQ(d->FindField("DUPLO"), first);
  // The pointer stays in the vector but no longer refers to a field, so many[7] must not be used
  // from here on.
  delete many[7];
  EXPECT_EQ(d->FindField("CAMPO_7_X"), nullptr);
  EXPECT_EQ(d->FindField("CAMPO_8_X"), many[8]);
}

TEST(FieldText, DisplayFormatsAndConversions) {
  TComponent owner(nullptr);
  auto* d = new TClientDataSet(&owner);
  d->FieldDefs()->Add("F", ftFloat);
  d->FieldDefs()->Add("D", ftDateTime);
  d->FieldDefs()->Add("I", ftInteger);
  d->FieldDefs()->Add("B", ftBoolean);
  d->FieldDefs()->Add("S", ftString, 10);
  d->CreateDataSet();
  // Fields accept values just while editing or inserting, so the conversions below all run inside
  // this one pending row.
  d->Append();
  TField* f = d->FieldByName("F");
  TField* dt = d->FieldByName("D");
  // Text is read and written with a decimal comma, whereas the display format uses the pattern's
  // own signs: "," for thousands and "." for decimals. So "#,##0.00" shows 1234.5 as 1.234,50.
  f->SetAsString("1234,5");
  EXPECT_DOUBLE_EQ(f->AsFloat(), 1234.5);
  EXPECT_EQ(f->AsString(), "1234,5");
  f->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(f->DisplayText(), "1.234,50");
  EXPECT_EQ(f->AsInteger(), 1234);
  dt->SetAsDateTime(EncodeDateTime(2026, 2, 1, 13, 5, 0, 0));
  dt->SetDisplayFormat("dd/mm/yyyy");
  EXPECT_EQ(dt->DisplayText(), "01/02/2026");
  d->FieldByName("I")->SetAsString("42");
  EXPECT_EQ(d->FieldByName("I")->AsFloat(), 42.0);
  // Text that is not wholly a number is refused with EConvertError; "4x" is not read as 4. Empty
  // text is not a conversion error: it sets the field to Null, as shown below for both a string
  // and a float.
  EXPECT_THROW(d->FieldByName("I")->SetAsString("4x"), EConvertError);
  EXPECT_THROW(f->SetAsString("abc"), EConvertError);
  d->FieldByName("B")->SetAsBoolean(true);
  EXPECT_EQ(d->FieldByName("B")->AsString(), "True");
  d->FieldByName("S")->SetAsString("");
  EXPECT_TRUE(d->FieldByName("S")->IsNull());
  f->SetAsString("");
  EXPECT_TRUE(f->IsNull());
  EXPECT_EQ(f->DisplayText(), "");
  // The flag tells the handler which text is wanted: DisplayText passes true and Text, the one for
  // editing, passes false.
  f->OnGetText = [](TField*, std::string& text, bool display) { text = display ? "shown" : "edited"; };
  EXPECT_EQ(f->DisplayText(), "shown");
  EXPECT_EQ(f->Text(), "edited");
  d->Post();
  d->AppendRecord({Variant(2.5)});
  f->OnGetText = nullptr;
  // Row indexes count from 0 and RecNo from 1, so index 1 is the row appended just above, with 2.5
  // in F. Row 0 holds Null there and would show as empty text.
  EXPECT_EQ(d->RowDisplayText(1, f), "2,50");  // another row, formatted, cursor kept
  EXPECT_EQ(d->RecNo(), 2);
}

// A client dataset of an ID and a blob DOC, holding one row with no document.
static TClientDataSet* BlobDataSet(TComponent* owner) {
  auto* d = new TClientDataSet(owner);
  d->FieldDefs()->Add("ID", ftInteger);
  d->FieldDefs()->Add("DOC", ftBlob);
  d->CreateDataSet();
  // AppendRecord also posts, so the caller receives the dataset in browse state, standing on this
  // row. The owner passed in frees the dataset.
  d->AppendRecord({1, Null});
  return d;
}

TEST(FieldBlob, ModifiedFlagAndFiles) {
  TComponent owner(nullptr);
  TClientDataSet* d = BlobDataSet(&owner);
  auto* blob = static_cast<TBlobField*>(d->FieldByName("DOC"));
  EXPECT_FALSE(blob->Modified());
  std::string in =
      (std::filesystem::temp_directory_path() / ("korva_blob_in_" + std::to_string(::getpid()) + ".bin"))
          .string();
  std::string out =
      (std::filesystem::temp_directory_path() / ("korva_blob_out_" + std::to_string(::getpid()) + ".bin"))
          .string();
  // The length is given because the bytes contain a zero, at which a plain C string would end. The
  // zero and the 0xFF show that loading and saving treat the content as binary.
  std::string bytes("a\0b\xff", 4);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFromFile reads it.
  std::ofstream(in, std::ios::binary).write(bytes.data(), 4);
  d->Edit();
  EXPECT_FALSE(blob->Modified());
  blob->LoadFromFile(in);
  EXPECT_TRUE(blob->Modified());
  EXPECT_EQ(blob->BlobSize(), 4);
  d->Post();
  EXPECT_FALSE(blob->Modified());
  blob->SaveToFile(out);
  std::ifstream rd(out, std::ios::binary);
  std::ostringstream all;
  all << rd.rdbuf();
  std::string got = all.str();
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(blob->DisplayText(), "(BLOB)");
  EXPECT_THROW(blob->LoadFromFile("/nonexistent/file"), EInOutError);
  std::remove(in.c_str());
  std::remove(out.c_str());
}

// A blob's mark lasts for the one edit or insert that set it: no later one inherits it,
// whichever way the first ended.
TEST(FieldBlob, ModifiedMarkEndsWithItsEdit) {
  TComponent owner(nullptr);
  TClientDataSet* d = BlobDataSet(&owner);
  auto* blob = static_cast<TBlobField*>(d->FieldByName("DOC"));
  struct Case {
    const char* name;
    // The way into the edit and the way out of it are member pointers, so one loop covers the
    // pairings of edit or insert with post or cancel.
    void (TDataSet::*begin)();
    void (TDataSet::*end)();
  };
  const Case cases[] = {
      {"edit, post", &TDataSet::Edit, &TDataSet::Post},
      {"edit, cancel", &TDataSet::Edit, &TDataSet::Cancel},
      {"append, post", &TDataSet::Append, &TDataSet::Post},
      {"insert, cancel", &TDataSet::Insert, &TDataSet::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (d->*c.begin)();
    EXPECT_FALSE(blob->Modified());
    // Sets the mark directly, without loading content: what is tested is how long the mark lasts,
    // not what sets it.
    blob->SetModified(true);
    EXPECT_TRUE(blob->Modified());
    (d->*c.end)();
    EXPECT_FALSE(blob->Modified());
    // After the first edit has ended, an edit and an append are both opened to see whether they
    // inherit the mark. Both are cancelled, which leaves the dataset browsing for the next case.
    d->Edit();
    EXPECT_FALSE(blob->Modified());
    d->Cancel();
    d->Append();
    EXPECT_FALSE(blob->Modified());
    d->Cancel();
  }
}

TEST_F(MemoryTest, CalculatedAndLookupFields) {
  TComponent form(nullptr);
  auto* d = new TClientDataSet(&form);
  auto* id = new TIntegerField(&form);
  id->SetFieldName("ID");
  id->SetDataSet(d);
  auto* ref = new TIntegerField(&form);
  ref->SetFieldName("REF");
  ref->SetDataSet(d);
  auto* dobro = new TFloatField(&form);
  dobro->SetFieldName("DOBRO");
  dobro->SetFieldKind(fkCalculated);
  dobro->SetDataSet(d);
  auto* nome = new TStringField(&form);
  nome->SetFieldName("NOME_REF");
  nome->SetFieldKind(fkLookup);
  // The lookup reads REF in this dataset, finds the row of cds with that ID and takes its NOME:
  // REF 3 leads to Bruno. It needs cds open, as SetUp leaves it.
  nome->SetLookupDataSet(cds);
  nome->SetKeyFields("REF");
  nome->SetLookupKeyFields("ID");
  nome->SetLookupResultField("NOME");
  nome->SetDataSet(d);
  int calls = 0;
  d->OnCalcFields = [&](TDataSet* ds) {
    ++calls;
    // The handler runs in the temporary state dsCalcFields. The state from before must come back
    // afterwards, which the dsEdit check below confirms after a recalculation in mid-edit.
    EXPECT_EQ(ds->State(), dsCalcFields);
    ds->FieldByName("DOBRO")->SetAsFloat(ds->FieldByName("ID")->AsFloat() * 2);
  };
  d->CreateDataSet();
  d->AppendRecord({5, 3});
  EXPECT_DOUBLE_EQ(dobro->AsFloat(), 10.0);
  EXPECT_EQ(nome->AsString(), "Bruno");
  d->Edit();
  id->SetAsInteger(7);
  EXPECT_DOUBLE_EQ(dobro->AsFloat(), 14.0);  // recalculated while editing
  EXPECT_EQ(d->State(), dsEdit);
  d->Post();
  EXPECT_GT(calls, 0);
  d->Close();
  EXPECT_EQ(d->FieldCount(), 4);  // persistent fields stay
  d->Open();
  EXPECT_EQ(d->FieldCount(), 4);
  // The fields belong to the form, not to the dataset, so they outlive it. The dataset has to
  // detach them as it goes, or id would point to a freed object.
  delete d;
  EXPECT_EQ(id->DataSet(), nullptr);
}

// ---------------------------------------------------------------- filters

TEST_F(MemoryTest, FilterExpressions) {
  struct Case {
    const char* filter;
    TFilterOptions options;
    const char* ids;
  };
  const Case cases[] = {
      {"VALOR > 10", 0, "1 2"},
      {"VALOR >= 20 OR ID = 1", 0, "1 2"},
      {"NOME = 'A*'", 0, "1 2"},
      {"NOME = 'a*'", foCaseInsensitive, "1 2"},
      {"NOME = 'A*'", foNoPartialCompare, ""},
      {"VALOR IS NULL", 0, "3"},
      {"NOT (ID = 2) AND VALOR IS NOT NULL", 0, "1"},
      {"NOME <> 'Bruno'", 0, "1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    // Filtering is switched off while options and text change, so that no half-changed combination
    // is applied: the old text with the new options, for instance.
    cds->SetFiltered(false);
    cds->SetFilterOptions(c.options);
    cds->SetFilter(c.filter);
    cds->SetFiltered(true);
    EXPECT_EQ(Join(Column(cds, "ID")), c.ids);
  }
  cds->SetFiltered(false);
  EXPECT_EQ(cds->RecordCount(), 3);
  bool called = false;
  cds->OnFilterRecord = [&](TDataSet* ds, bool& accept) {
    called = true;
    accept = ds->FieldByName("ID")->AsInteger() != 1;
  };
  // With an empty expression the handler alone decides. It sees the row under test through the
  // dataset's own fields, and rejecting ID 1 leaves 2 and 3.
  cds->SetFilter("");
  cds->SetFiltered(true);
  EXPECT_TRUE(called);
  EXPECT_EQ(Join(Column(cds, "ID")), "2 3");
  // A malformed expression is refused as soon as it is set, not later when rows are read.
  EXPECT_THROW(cds->SetFilter("ID = = 2"), EDatabaseError);
}

// ---------------------------------------------------------------- links and controls

class CountingLink : public TDataLink {
 public:
  int changes = 0, records = 0, active = 0, editing = 0, updates = 0;

 protected:
  void DataSetChanged() override { ++changes; }
  // Scrolls are counted together with changes, so the tests can follow both kinds of movement
  // through a single number.
  void DataSetScrolled(int) override { ++changes; }
  void RecordChanged(TField*) override { ++records; }
  void ActiveChanged() override { ++active; }
  void EditingChanged() override { ++editing; }
  void UpdateData() override { ++updates; }
};

TEST_F(MemoryTest, DataLinksFollowTheDatasetAndDisableControlsHoldsThem) {
  auto* src = new TDataSource(&owner);
  src->SetDataSet(cds);
  CountingLink link;
  link.SetDataSource(src);
  EXPECT_TRUE(link.Active());
  cds->Next();
  EXPECT_EQ(link.changes, 1);
  cds->DisableControls();
  // Disabling is counted: two calls need two EnableControls. The first of them therefore tells the
  // link nothing, and the second sends a single change for both moves.
  cds->DisableControls();
  cds->Next();
  cds->First();
  cds->EnableControls();
  EXPECT_EQ(link.changes, 1);
  cds->EnableControls();
  EXPECT_EQ(link.changes, 2);  // one change for everything that happened meanwhile
  cds->Edit();
  EXPECT_TRUE(link.Editing());
  // Entering edit already reports the record once, so the assignment that follows brings the count
  // to 2.
  EXPECT_EQ(link.records, 1);
  cds->FieldByName("NOME")->SetAsString("Z");
  EXPECT_EQ(link.records, 2);
  cds->Post();
  EXPECT_EQ(link.updates, 1);  // controls write their input before a post
  EXPECT_FALSE(link.Editing());
  cds->Close();
  EXPECT_FALSE(link.Active());
  int fieldChanges = 0;
  TFieldDataLink fl;
  fl.OnDataChange = [&](TObject*) { ++fieldChanges; };
  fl.SetDataSource(src);
  // The name is set while the dataset is closed and has no row to show. The link finds its field
  // when the dataset opens.
  fl.SetFieldName("NOME");
  cds->Open();
  EXPECT_EQ(fl.Field(), cds->FieldByName("NOME"));
  EXPECT_GT(fieldChanges, 0);
  // With AutoEdit off, a control's request to edit is refused with false and raises nothing. With
  // it on, the same call puts the dataset into an editing state.
  src->AutoEdit = false;
  EXPECT_FALSE(fl.Edit());
  src->AutoEdit = true;
  EXPECT_TRUE(fl.Edit());
  EXPECT_EQ(cds->State(), dsInsert);  // editing an empty dataset inserts
}

// Counts the changes it is told of, and acts on each.
class ActingLink : public TDataLink {
 public:
  std::function<void()> onChange;
  int changes = 0;

 protected:
  void DataSetChanged() override {
    ++changes;
    if (onChange) onChange();
  }
  // Treats a scroll as a change, so that Next both counts and triggers onChange.
  void DataSetScrolled(int) override { DataSetChanged(); }
};

TEST_F(MemoryTest, LinksDroppedWhileTheDataSourceTellsThemHearNoMore) {
  auto* src = new TDataSource(&owner);
  src->SetDataSet(cds);
  ActingLink first, second, third;
  for (ActingLink* l : {&first, &second, &third}) l->SetDataSource(src);
  // The last linked is told first: it drops the second, which is then passed over, and
  // one it links meanwhile waits for the next change.
  ActingLink late;
  // Changes the list of links while the data source is going through it. The order told is third,
  // second, first: second is gone before its turn and stays at 0, first is still told, and late
  // does not hear of this move.
  third.onChange = [&] {
    second.SetDataSource(nullptr);
    late.SetDataSource(src);
  };
  cds->Next();
  EXPECT_EQ((std::vector<int>{first.changes, second.changes, third.changes, late.changes}),
            (std::vector<int>{1, 0, 1, 0}));
  // Without this the second Next would drop and link again in the middle of the round. Now the set
  // of links is stable, and late gets its first change.
  third.onChange = nullptr;
  cds->Next();
  EXPECT_EQ((std::vector<int>{first.changes, second.changes, third.changes, late.changes}),
            (std::vector<int>{2, 0, 2, 1}));
}

// The edit notes a field change (modified, calculated fields again) whoever listens.
TEST_F(MemoryTest, FieldChangeMarksTheEditAndRecalculatesWithOrWithoutListeners) {
  enum class Listeners { None, Link, LinkWithControlsDisabled };
  for (Listeners listeners : {Listeners::None, Listeners::Link, Listeners::LinkWithControlsDisabled}) {
    SCOPED_TRACE(static_cast<int>(listeners));
    TComponent form(nullptr);
    auto* d = new TClientDataSet(&form);
    auto* id = new TIntegerField(&form);
    id->SetFieldName("ID");
    id->SetDataSet(d);
    auto* dobro = new TFloatField(&form);
    dobro->SetFieldName("DOBRO");
    dobro->SetFieldKind(fkCalculated);
    dobro->SetDataSet(d);
    d->OnCalcFields = [&](TDataSet*) { dobro->SetAsFloat(id->AsFloat() * 2); };
    d->CreateDataSet();
    d->AppendRecord({5});
    auto* src = new TDataSource(&form);
    CountingLink link;
    if (listeners != Listeners::None) {
      src->SetDataSet(d);
      link.SetDataSource(src);
    }
    if (listeners == Listeners::LinkWithControlsDisabled) d->DisableControls();
    d->Edit();
    EXPECT_FALSE(d->Modified());
    // Taken after Edit, which itself reports the record, so the difference below covers the
    // assignment alone.
    const int recordsBefore = link.records;
    id->SetAsInteger(7);
    EXPECT_TRUE(d->Modified());
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 14.0);
    // One assignment gives one record report, though DOBRO is recalculated as well. It gives none
    // when nobody listens or when controls are disabled, yet the modified mark and the calculated
    // value are right in all three rounds.
    EXPECT_EQ(link.records - recordsBefore, listeners == Listeners::Link ? 1 : 0);
    d->CheckBrowseMode();  // a modified edit is posted, not cancelled
    EXPECT_EQ(d->State(), dsBrowse);
    EXPECT_EQ(id->AsInteger(), 7);
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 14.0);
    if (listeners == Listeners::LinkWithControlsDisabled) d->EnableControls();
    link.SetDataSource(nullptr);
    delete d;
  }
}

TEST_F(MemoryTest, CachedChangesCancelRevertAndMerge) {
  cds->Edit();
  cds->FieldByName("NOME")->SetAsString("Changed");
  cds->Post();
  cds->Next();
  cds->Delete();
  cds->Append();
  cds->FieldByName("ID")->SetAsInteger(4);
  cds->Post();
  EXPECT_TRUE(cds->UpdatesPending());
  // One edited, one deleted and one appended row make three changes. The fixture's own rows do not
  // count, since SetUp merged them.
  EXPECT_EQ(cds->ChangeCount(), 3);
  cds->CancelUpdates();
  EXPECT_FALSE(cds->UpdatesPending());
  EXPECT_EQ(Join(Column(cds, "NOME")), "Ana ANABELA Bruno");
  cds->First();
  cds->Edit();
  cds->FieldByName("NOME")->SetAsString("Again");
  cds->Post();
  // Undoes the pending change of the current row alone, whereas CancelUpdates above restored the
  // whole dataset, including the deleted row in its old place.
  cds->RevertRecord();
  EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "Ana");
  cds->Edit();
  cds->FieldByName("NOME")->SetAsString("Kept");
  cds->Post();
  // Makes the present rows the new baseline. The CancelUpdates that follows has nothing to undo,
  // so "Kept" stays.
  cds->MergeChangeLog();
  EXPECT_FALSE(cds->UpdatesPending());
  cds->CancelUpdates();
  EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "Kept");
}

TEST(ClientDataSet, ProviderCopiesTheSourceAndIndexSorts) {
  TComponent form(nullptr);
  auto* src = new TClientDataSet(&form);
  src->FieldDefs()->Add("K", ftInteger);
  src->FieldDefs()->Add("N", ftString, 5);
  src->CreateDataSet();
  src->AppendRecord({2, "b"});
  src->AppendRecord({1, "a"});
  auto* prov = new TDataSetProvider(&form);
  prov->SetName("dspMain");
  prov->SetDataSet(src);
  auto* c = new TClientDataSet(&form);
  // The provider is given by component name and looked up when the dataset opens, so a wrong name
  // raises on Open and not here.
  c->SetProviderName("dspMain");
  c->SetIndexFieldNames("K");
  c->Open();
  // The source holds K 2 before K 1; the index on K turns the copy into a b. The field size of 5
  // comes across with the rows.
  EXPECT_EQ(Join(Column(c, "N")), "a b");
  EXPECT_EQ(c->FieldByName("N")->Size(), 5);
  c->SetIndexFieldNames("");
  auto* bad = new TClientDataSet(&form);
  bad->SetProviderName("missing");
  EXPECT_THROW(bad->Open(), EDatabaseError);
}

// A text field's edit mask shapes what is shown, never what is kept: with ";0" the literal
// characters are put back, otherwise the value already holds them.
TEST(FieldText, EditMaskShapesTheDisplayText) {
  struct Caso {
    const char* mascara;
    // The value exactly as stored. It must come back unchanged from AsString and Text, even where
    // the mask shows less: ABC123456 appears as ABC-1234 but keeps its last two digits.
    const char* valor;
    const char* mostrado;
  };
  const Caso casos[] = {
      {"", "ABC1234", "ABC1234"},
      {"AAA-9999;0", "ABC1234", "ABC-1234"},
      {"AAA-9999;0;_", "AB", "AB -    "},       // missing characters shown blank
      {"AAA-9999;0", "ABC123456", "ABC-1234"},  // beyond the mask: not shown
      {"AAA-9999", "ABC-1234", "ABC-1234"},     // literals stored with the value
      {"AAA-9999;1;_", "ABC-1234", "ABC-1234"},
      {">LL\\/999;0", "ab123", "AB/123"},  // case switch, escaped literal
      {"<LL<>LL;0", "ABcd", "abcd"},
      {"99.999.999/9999-99;0", "12345678000199", "12.345.678/0001-99"},
      {"AAA-9999;0", "", ""},  // empty stays empty
  };
  TComponent owner(nullptr);
  auto* d = new TClientDataSet(&owner);
  d->FieldDefs()->Add("S", ftString, 20);
  d->CreateDataSet();
  d->Append();
  TField* s = d->FieldByName("S");
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.mascara) + " " + c.valor);
    s->SetEditMask(c.mascara);
    s->SetAsString(c.valor);
    EXPECT_EQ(s->DisplayText(), c.mostrado);
    EXPECT_EQ(s->AsString(), c.valor);
    EXPECT_EQ(s->Text(), c.valor);
  }
}

// ---------------------------------------------------------------- moving with nothing to tell

// Next without links or scroll events takes a shorter way: the positions must be the ones
// the full way (with a listener) gives, on every size of dataset and from every row.
TEST_F(MemoryTest, PlainNextMovesAsNextWithListeners) {
  auto walk = [](TDataSet* d, bool listened, int start, int steps) {
    // An empty handler is enough of a listener to send Next the full way; without it the same
    // moves take the short one.
    if (listened) d->AfterScroll = [](TDataSet*) {};
    d->First();
    for (int i = 0; i < start; ++i) d->Next();
    std::string out;
    for (int i = 0; i < steps; ++i) {
      d->Next();
      // Notes the position and both end marks after each step. From row 1 of three the positions
      // are 2, then 3, then 3 again with E, so a missing or early end mark shows up as well as a
      // wrong row.
      out += std::to_string(d->RecNo()) + (d->Bof() ? "B" : "") + (d->Eof() ? "E" : "") + " ";
    }
    // Cleared so that the second walk on the same dataset runs without a listener.
    d->AfterScroll = nullptr;
    return out;
  };
  for (int rows : {0, 1, 3}) {
    // Starts from each row, and with start equal to rows the lead-in already runs into the end.
    // The rows + 2 steps then go past the end, where repeated moves must change nothing.
    for (int start = 0; start <= rows; ++start) {
      SCOPED_TRACE("rows " + std::to_string(rows) + ", from " + std::to_string(start));
      SetUp();
      while (cds->RecordCount() > rows) cds->Delete();
      const std::string full = walk(cds, true, start, rows + 2);
      EXPECT_EQ(walk(cds, false, start, rows + 2), full);
      EXPECT_EQ(cds->FieldByName("ID")->AsInteger(), rows == 0 ? 0 : 3);  // the last row's (the first went)
    }
  }
}

// A value the field's check refuses leaves the one it had.
TEST_F(MemoryTest, RefusedValueLeavesThePreviousOne) {
  TField* nome = cds->FieldByName("NOME");
  // The handler sees the new value through the field, so that value is already in place when the
  // check runs. Refusing it by an exception means the previous one has to be put back.
  nome->OnValidate = [](TField* f) {
    if (f->AsString() == "Recusado") throw EDatabaseError("recusado");
  };
  cds->Edit();
  nome->SetAsString("Aceito com um nome longo");  // a text kept apart from the value
  EXPECT_THROW(nome->SetAsString("Recusado"), EDatabaseError);
  EXPECT_EQ(nome->AsString(), "Aceito com um nome longo");
  // The edit is still open after the refusal and can be posted, which shows that the restored text
  // is also what reaches the row.
  cds->Post();
  EXPECT_EQ(Column(cds, "NOME")[0], "Aceito com um nome longo");
}
