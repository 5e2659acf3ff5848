/*
 * Checks who frees whom among components, how they learn that another one goes, and how a string
 * list keeps, splits, sorts and reports its lines. The component tests build small trees of
 * Recorder objects, which write their destruction to a log that the test compares with the
 * expected order. Relay stands between an owner and its components to check that news still gets
 * through. The list tests work on local lists, often running a table of texts and the lines
 * expected from each.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"

namespace {

// Records its own destruction in a shared log.
class Recorder : public TComponent {
  KORVA_CLASS(Recorder)
 public:
  // The log is held by reference and written to in the destructor, so it must outlive the
  // component; the tests declare it first for that reason. The base constructor already has the
  // owner when the name is set, so a refused name throws out of a half-built object whose base
  // part is then destroyed.
  Recorder(TComponent* owner, const std::string& name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    SetName(name);
  }
  // The second line reads through the watched pointer, so it relies on Notification having cleared
  // it if that component went first. Its absence from a log shows that the news arrived in time.
  ~Recorder() override {
    log_.push_back(Name() + (Destroying() ? "" : " (freed directly)"));
    if (watched) log_.push_back(Name() + " still sees " + watched->Name());
  }
  // Forgets the watched component when its removal is announced, then lets the base class pass the
  // news on to owned components.
  void Notification(TComponent* component, bool removing) override {
    if (removing && component == watched) watched = nullptr;
    TComponent::Notification(component, removing);
  }
  TComponent* watched = nullptr;

 private:
  std::vector<std::string>& log_;
};

// The owner logs first because its destructor body runs before the base class frees what it owns.
// Then come C, B and A, the reverse of creation, with B1 right after B, since B frees it while
// going.
TEST(TComponent, OwnerFreesOwnedLastCreatedFirst) {
  std::vector<std::string> log;
  auto* owner = new Recorder(nullptr, "Owner", log);
  new Recorder(owner, "A", log);
  auto* b = new Recorder(owner, "B", log);
  new Recorder(b, "B1", log);
  new Recorder(owner, "C", log);
  // B1 belongs to B, so the owner counts A, B and C.
  EXPECT_EQ(owner->ComponentCount(), 3);
  delete owner;
  // Owned components know they are going; the one deleted directly does not yet.
  EXPECT_EQ(log, (std::vector<std::string>{"Owner (freed directly)", "C", "B", "B1", "A"}));
}

TEST(TComponent, SiblingsHearOfEachOtherWhileTheOwnerGoes) {
  std::vector<std::string> log;
  auto* owner = new Recorder(nullptr, "Owner", log);
  auto* source = new Recorder(owner, "Source", log);
  auto* data = new Recorder(owner, "Data", log);
  source->watched = data;  // created first, so freed after the one it watches
  delete owner;
  // There is no "Source still sees Data" line: Data went first, and its notification had already
  // cleared the pointer.
  EXPECT_EQ(log, (std::vector<std::string>{"Owner (freed directly)", "Data", "Source"}));
}

TEST(TComponent, FreedDirectlyLeavesItsOwner) {
  std::vector<std::string> log;
  Recorder owner(nullptr, "Owner", log);
  auto* a = new Recorder(&owner, "A", log);
  auto* b = new Recorder(&owner, "B", log);
  b->watched = a;
  delete a;
  // The freed component took itself off the owner's list, so b moves up to index 0 and a is not
  // freed a second time when the owner goes.
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(b->watched, nullptr);  // the sibling was told
}

// Passes notifications on only, as a dataset's fields do: its owner skips it while it owns
// nothing.
class Relay : public TComponent {
 public:
  explicit Relay(TComponent* owner) : TComponent(owner, true) {}
  // Being final, this cannot gain a reaction of its own in a subclass, which would be missed while
  // the owner skips the relay.
  void Notification(TComponent* component, bool removing) final {
    TComponent::Notification(component, removing);
  }
};

// Takes one relay from owning nothing to owning a component, back to nothing and then to one
// again, and after each step deletes a watched component to see whether the watcher still hears of
// it.
TEST(TComponent, OwnedByARelayStillHearsOfSiblings) {
  std::vector<std::string> log;
  Recorder owner(nullptr, "Owner", log);
  auto* relay = new Relay(&owner);
  // This second relay owns nothing throughout, so the owner has an idle one beside the one that
  // changes.
  new Relay(&owner);
  auto* first = new Recorder(relay, "First", log);  // the relay owns one: it is told again
  first->watched = new Recorder(&owner, "Data1", log);
  // The pointer is read once, before the destructor runs; the notification sent during the delete
  // is what nulls the field checked next.
  delete first->watched;
  EXPECT_EQ(first->watched, nullptr);

  // Moved away, then freed: the relay owns nothing again, and the others still hear.
  Recorder other(nullptr, "Other", log);
  // Inserting into another owner also takes the component away from the relay, which the next line
  // checks.
  other.InsertComponent(first);
  EXPECT_EQ(relay->ComponentCount(), 0);
  auto* second = new Recorder(&owner, "Second", log);
  second->watched = new Recorder(&owner, "Data2", log);
  delete second->watched;
  EXPECT_EQ(second->watched, nullptr);

  // A relay given a component once more passes news on to it.
  auto* third = new Recorder(relay, "Third", log);
  third->watched = second;
  // The news has to go from the owner through the relay to reach third, which the relay owns.
  delete second;
  EXPECT_EQ(third->watched, nullptr);
  // Frees third along with the relay. The delete of Data3 below then shows that the owner no
  // longer counts on a relay that is gone.
  delete relay;
  auto* fourth = new Recorder(&owner, "Fourth", log);
  fourth->watched = new Recorder(&owner, "Data3", log);
  delete fourth->watched;
  EXPECT_EQ(fourth->watched, nullptr);
}

// Lookup ignores case, and an empty name finds nothing. A name must be unique within its owner,
// again ignoring case, and may not start with a digit.
TEST(TComponent, NamesAndLookup) {
  std::vector<std::string> log;
  Recorder owner(nullptr, "Form1", log);
  auto* ok = new Recorder(&owner, "BtnOk", log);
  EXPECT_EQ(owner.FindComponent("btnok"), ok);
  EXPECT_EQ(owner.FindComponent("none"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  EXPECT_THROW(new Recorder(&owner, "BTNOK", log), EComponentError);
  // The refused component was destroyed while its constructor failed, and it left no entry behind.
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_THROW(ok->SetName("1abc"), EComponentError);
  ok->SetName("BtnOk2");
  EXPECT_EQ(owner.FindComponent("BTNOK2"), ok);
  EXPECT_EQ(ok->ClassName(), "Recorder");
  TComponent plain(nullptr);
  EXPECT_EQ(plain.ClassName(), "TComponent");
}

TEST(TComponent, InsertMovesBetweenOwners) {
  TComponent a(nullptr);
  TComponent b(nullptr);
  auto* c = new TComponent(&a);
  // The component changes hands, so b alone frees it at the end of the test.
  b.InsertComponent(c);
  EXPECT_EQ(a.ComponentCount(), 0);
  EXPECT_EQ(b.ComponentCount(), 1);
  EXPECT_EQ(c->Owner(), &b);
}

TEST(TStringList, TextJoinsAndSplits) {
  TStringList l;
  l.Add("a");
  l.Add("ação");
  EXPECT_EQ(l.Text(), "a\r\nação\r\n");
  // CR LF, LF and CR each end a line, and a break at the end adds no empty line. In "a\n\rb" the
  // LF and the CR are two breaks, hence the empty line between a and b.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a", {"a"}},
      {"", {}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& [text, lines] : cases) {
    l.SetText(text);
    EXPECT_EQ(l.Lines(), lines) << text;
  }
}

// Setting the text replaces lines and objects together. An unsorted list keeps the order and the
// repeated b; a sorted one orders the lines and drops the repeat until Duplicates is dupAccept.
TEST(TStringList, TextSetOnASortedListSortsAndDropsDuplicates) {
  TComponent o(nullptr);
  TStringList l;
  l.AddObject("x", &o);
  l.SetText("b\na\nb\nc");
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"b", "a", "b", "c"}));
  EXPECT_EQ(l.Objects(0), nullptr);
  l.SetSorted(true);
  l.SetText("b\na\nb\nc");
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a", "b", "c"}));
  l.Duplicates = dupAccept;
  l.SetText("b\r\na\r\nb");
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a", "b", "b"}));
  for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Objects(i), nullptr);
}

// The name ends at the first equals sign, so "COD=1=2" has the value "1=2". Names are matched
// without regard to case, and a line without the sign has an empty name.
TEST(TStringList, NameValueLines) {
  TStringList l;
  l.Add("NOME=João");
  l.Add("semvalor");
  l.Add("COD=1=2");
  EXPECT_EQ(l.Values("nome"), "João");
  EXPECT_EQ(l.Values("COD"), "1=2");
  EXPECT_EQ(l.Values("semvalor"), "");
  EXPECT_EQ(l.Names(0), "NOME");
  EXPECT_EQ(l.Names(1), "");
  EXPECT_EQ(l.ValueFromIndex(2), "1=2");
  EXPECT_EQ(l.IndexOfName("cod"), 2);
  l.SetValues("NOME", "Maria");
  EXPECT_EQ(l[0], "NOME=Maria");
  l.SetValues("X", "1");
  EXPECT_EQ(l[3], "X=1");
  // An empty value deletes the line, taking the count from 4 to 3; for a name that is not there,
  // as below, nothing is added.
  l.SetValues("NOME", "");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.IndexOfName("NOME"), -1);
  l.SetValues("ausente", "");
  EXPECT_EQ(l.Count(), 3);
}

// A line with a space, a quote or a comma is put in quotes and its inner quotes are doubled.
// Reading goes the other way, and there a space outside quotes separates items just as a comma
// does.
TEST(TStringList, CommaTextQuotesAsTheRunTime) {
  TStringList l;
  l.Add("a");
  l.Add("b c");
  l.Add("d\"e");
  l.Add("");
  l.Add("f,g");
  EXPECT_EQ(l.CommaText(), "a,\"b c\",\"d\"\"e\",,\"f,g\"");
  TStringList one;
  one.Add("");
  // A single empty line is written as a pair of quotes, which tells it from a list without lines.
  EXPECT_EQ(one.CommaText(), "\"\"");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a, \"b c\" ,d", {"a", "b c", "d"}},
      {"a,b,", {"a", "b", ""}},
      {"\"x\"\"y\"", {"x\"y"}},
      {"a b,c", {"a", "b", "c"}},
      {"  ", {}},
      {"a,,b", {"a", "", "b"}},
      {"\"ação\",é", {"ação", "é"}},
  };
  for (const auto& [text, lines] : cases) {
    l.SetCommaText(text);
    EXPECT_EQ(l.Lines(), lines) << text;
  }
}

TEST(TStringList, DelimitedText) {
  TStringList l;
  l.Delimiter = ';';
  l.SetDelimitedText("a b;c");
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a", "b", "c"}));
  l.StrictDelimiter = true;
  l.SetDelimitedText("a b;c");
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(l.DelimitedText(), "a b;c");
  l.StrictDelimiter = false;
  EXPECT_EQ(l.DelimitedText(), "\"a b\";c");
  EXPECT_EQ(l.Delimiter, ';');
  // Comma text always separates by commas, yet the list's own delimiter must come through
  // unchanged.
  l.SetCommaText("x,y");
  EXPECT_EQ(l.Delimiter, ';');
}

// Sorting ignores case and places accented letters beside their plain forms, so "ação" falls
// between "Abacate" and "Amora". Add returns the index where the line ended up, or that of the
// existing line when a duplicate is ignored.
TEST(TStringList, FindSortAndDuplicates) {
  TStringList l;
  l.Add("Banana");
  l.Add("ação");
  l.Add("Abacate");
  EXPECT_EQ(l.IndexOf("BANANA"), 0);
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf("BANANA"), -1);
  l.CaseSensitive = false;
  l.SetSorted(true);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"Abacate", "ação", "Banana"}));
  EXPECT_EQ(l.Add("abacate"), 0);  // dupIgnore: the existing line
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Add("Cereja"), 3);
  EXPECT_EQ(l.Add("Amora"), 2);
  // A sorted list chooses the position itself, so inserting at a given index is refused.
  EXPECT_THROW(l.Insert(0, "x"), EListError);
  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("BANANA"), EListError);
  l.Duplicates = dupAccept;
  l.Add("BANANA");
  EXPECT_EQ(l.Count(), 6);
}

TEST(TStringList, IndexErrors) {
  TStringList l({"a"});
  try {
    l.Delete(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (5)");
  }
  EXPECT_THROW(l[-1], EListError);
  EXPECT_THROW(l.Objects(1), EListError);
}

// The two adds and the delete inside the update give one pair of events together, and so does
// setting a text of several lines.
TEST(TStringList, ChangeEventsAndUpdates) {
  TStringList l;
  int changing = 0;
  int changed = 0;
  l.OnChanging = [&](TObject*) { ++changing; };
  l.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    ++changed;
  };
  l.Add("a");
  EXPECT_EQ(std::make_pair(changing, changed), std::make_pair(1, 1));
  l.BeginUpdate();
  l.Add("b");
  l.Add("c");
  l.Delete(0);
  l.EndUpdate();
  EXPECT_EQ(std::make_pair(changing, changed), std::make_pair(2, 2));
  l.SetText("x\ny");
  EXPECT_EQ(std::make_pair(changing, changed), std::make_pair(3, 3));
}

// Each change runs on a fresh list, once alone and once inside an update, where the change events
// are held back but the count must still grow.
TEST(TStringList, ChangeCountGrowsAtEveryChangeInsideUpdatesToo) {
  // What keeps something made from the lines trusts this count instead of comparing them.
  const std::vector<std::pair<const char*, std::function<void(TStringList&)>>> changes = {
      {"Add", [](TStringList& l) { l.Add("z"); }},
      {"Insert", [](TStringList& l) { l.Insert(0, "z"); }},
      {"Delete", [](TStringList& l) { l.Delete(1); }},
      {"SetStrings", [](TStringList& l) { l.SetStrings(0, "z"); }},
      {"Exchange", [](TStringList& l) { l.Exchange(0, 2); }},
      {"Move", [](TStringList& l) { l.Move(2, 0); }},
      {"Sort", [](TStringList& l) { l.Sort(); }},
      {"Clear", [](TStringList& l) { l.Clear(); }},
      {"SetText", [](TStringList& l) { l.SetText("c\nb\na"); }},
      {"SetValues", [](TStringList& l) { l.SetValues("k", "v"); }},
  };
  for (const auto& [name, change] : changes) {
    for (bool inUpdate : {false, true}) {
      TStringList l;
      // The lines start in reverse order so that Sort has work to do, and there are three so that
      // index 2 exists. SetText then writes this same text again and must count as a change all
      // the same.
      l.SetText("c\nb\na");
      if (inUpdate) l.BeginUpdate();
      // Read after BeginUpdate, so that nothing but the change itself can account for the growth.
      const uint64_t before = l.ChangeCount();
      change(l);
      EXPECT_GT(l.ChangeCount(), before) << name << (inUpdate ? " inside BeginUpdate" : "");
    }
  }
  TStringList l;
  l.SetText("a");
  const uint64_t before = l.ChangeCount();
  (void)l.Text();
  (void)l.IndexOf("a");
  EXPECT_EQ(l.ChangeCount(), before) << "reads change nothing";
}

TEST(TStringList, ObjectsMoveWithTheirLines) {
  TComponent o1(nullptr);
  TComponent o2(nullptr);
  TStringList l;
  l.AddObject("b", &o1);
  l.AddObject("a", &o2);
  l.Sort();
  EXPECT_EQ(l.Objects(0), &o2);
  l.Exchange(0, 1);
  EXPECT_EQ(l[0], "b");
  EXPECT_EQ(l.Objects(0), &o1);
  // The exchange left b before a, and this move puts a first again. The object o1 has followed b
  // to index 1, where the copy must have it too.
  l.Move(0, 1);
  EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a", "b"}));
  TStringList copy;
  copy.Assign(l);
  EXPECT_EQ(copy.Lines(), l.Lines());
  EXPECT_EQ(copy.Objects(1), &o1);
}

TEST(TStringList, LoadAndSave) {
  const std::string path = ::testing::TempDir() + "korva_core_lines.txt";
  TStringList l({"linha 1", "ação"});
  l.SaveToFile(path);
  TStringList back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Lines(), l.Lines());
  {
    // These bytes are not valid UTF-8: E7 and E3 are ç and ã in Latin-1, and loading must turn
    // them into UTF-8. The block closes the stream, so the bytes are on disk before the load.
    std::ofstream latin1(path, std::ios::binary);
    latin1 << "a\xE7\xE3o\r\n";
  }
  back.LoadFromFile(path);
  EXPECT_EQ(back.Lines(), (std::vector<std::string>{"ação"}));
  DeleteFile(path);
  EXPECT_THROW(back.LoadFromFile(path), EInOutError);
}

}  // namespace
