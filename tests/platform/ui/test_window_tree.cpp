// The window tree (what the page draws) read from the window model, and the live user who
// answers what no script says.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/db.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/window_tree.h"
#include "ui_test_window.h"

using nlohmann::json;

namespace {

// Gives each test a fresh TF_Teste window. Tests change it through its controls or through TUser,
// build a tree with WindowTree and look nodes up by name. The tree is a snapshot, so a later
// change needs a new call.
class WindowTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    app = new TApplication(nullptr);
    app->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
    scope = std::make_unique<TApplicationScope>(app);
    form = CreateForm<TF_Teste>(app);
    form->SetName("F_Teste");
  }
  void TearDown() override {
    delete app;
    scope.reset();
    ScriptedUser().Reset();
  }
  // The node of a control by name, anywhere in the tree.
  static const json* Node(const json& tree, const std::string& name) {
    // Searches depth first and returns the first match, as a pointer into the tree that is good
    // only while the tree lives. Only "controls" is followed, so entries under "menus" are not
    // found.
    if (tree.is_object()) {
      if (tree.contains("kind") && tree.contains("name") && tree["name"] == name) return &tree;
      for (const char* k : {"controls"})
        if (tree.contains(k))
          for (const json& c : tree[k])
            if (const json* f = Node(c, name)) return f;
    }
    return nullptr;
  }
  // Throws on an unknown name, so the failure tells which control is missing instead of following
  // a null pointer. Reading an absent key with [] on a const json is undefined, so tests use
  // contains or value where a key may be missing.
  const json& Of(const json& tree, const std::string& name) {
    const json* n = Node(tree, name);
    if (!n) throw std::runtime_error("no node " + name);
    return *n;
  }
  TApplication* app = nullptr;
  std::unique_ptr<TApplicationScope> scope;
  TF_Teste* form = nullptr;
  std::vector<std::string> errors;
};

TEST_F(WindowTreeTest, EachControlIsANodeOfItsKindInItsParentsOrder) {
  const json t = WindowTree(form);
  EXPECT_EQ(t["class"], "TF_Teste");
  EXPECT_EQ(t["name"], "F_Teste");
  EXPECT_EQ(t["caption"], "Teste");
  const struct {
    const char* name;
    const char* kind;
    const char* cls;
  } cases[] = {{"Group", "group", "TGroupBox"},     {"Edit1", "edit", "TEdit"},       {"Memo1", "memo", "TMemo"},
               {"B_OK", "button", "TButton"},       {"B_Speed", "button", "TSpeedButton"},
               {"Check1", "check", "TCheckBox"},    {"Combo1", "combo", "TComboBox"},
               {"Radio1", "radiogroup", "TRadioGroup"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Of(t, c.name)["kind"], c.kind);
    EXPECT_EQ(Of(t, c.name)["class"], c.cls);
  }
  // the window's own order, as the dump lists it; the group holds its edits
  std::vector<std::string> top;
  for (const json& c : t["controls"]) top.push_back(c["name"]);
  // Edit1 and Edit2 are absent because they sit inside Group and are listed in its own "controls".
  EXPECT_EQ(top, (std::vector<std::string>{"Group", "Memo1", "Edit3", "B_OK", "B_Speed", "Check1", "Combo1", "Radio1"}));
  EXPECT_EQ(Of(t, "Group")["controls"][1]["name"], "Edit2");
  // The "&" that marks the access key stays in the caption.
  EXPECT_EQ(Of(t, "B_Speed")["caption"], "&Localiza");
  EXPECT_EQ(Of(t, "Combo1")["items"], json({"Um", "Dois", "Tres"}));
  EXPECT_EQ(Of(t, "Combo1")["fixedList"], true);
  EXPECT_EQ(Of(t, "Radio1")["items"], json({"A", "B", "C"}));
  // -1 means that no item is chosen yet.
  EXPECT_EQ(Of(t, "Radio1")["index"], -1);
  // An ASSERT, because the lines below index into the menus and must not run on an empty list.
  ASSERT_EQ(t["menus"].size(), 2u);
  EXPECT_EQ(t["menus"][0]["name"], "WindowMenu");
  EXPECT_EQ(t["menus"][0]["windowMenu"], true);
  EXPECT_EQ(t["menus"][0]["items"][1]["shortCut"], "Ctrl+S");
  EXPECT_EQ(Of(t, "Edit1")["popupMenu"], "EditMenu");
}

TEST_F(WindowTreeTest, StatesAndValuesFollowTheModelAsTheUserChangesIt) {
  form->Show();
  TUser u(form);
  u.Type("Edit1", "Olá");
  u.Check("Check1", true);
  // An item is chosen by its text or by its zero-based position: "Dois" becomes index 1, while 2
  // below is the third radio item.
  u.Choose("Combo1", "Dois");
  u.Choose("Radio1", 2);
  // The memo's value comes back with CR LF line ends, so this "\n" reads "\r\n" in the tree.
  u.Type("Memo1", "um\ndois");
  form->Edit2->SetReadOnly(true);
  form->B_OK->SetEnabled(false);
  form->Check1->Font.Color = clRed;
  form->Group->Color = clWhite;
  const json t = WindowTree(form);
  EXPECT_EQ(Of(t, "Edit1")["value"], "Olá");
  EXPECT_EQ(Of(t, "Check1")["checked"], true);
  EXPECT_EQ(Of(t, "Check1")["textColor"], "#ff0000");
  EXPECT_EQ(Of(t, "Group")["color"], "#ffffff");
  EXPECT_EQ(Of(t, "Combo1")["index"], 1);
  EXPECT_EQ(Of(t, "Combo1")["value"], "Dois");
  EXPECT_EQ(Of(t, "Radio1")["index"], 2);
  EXPECT_EQ(Of(t, "Memo1")["value"], "um\r\ndois");
  EXPECT_EQ(Of(t, "Edit2")["readOnly"], true);
  EXPECT_EQ(Of(t, "B_OK")["enabled"], false);
  // The memo is the last control the user acted on. The key is left out of a node without the
  // focus, hence the contains for Edit1 rather than a comparison with false.
  EXPECT_EQ(Of(t, "Memo1")["focused"], true);
  EXPECT_FALSE(Of(t, "Edit1").contains("focused"));
  EXPECT_EQ(t["focused"], "Memo1");
  EXPECT_EQ(t["visible"], true);
}

TEST_F(WindowTreeTest, APasswordNeverLeavesTheWindow) {
  form->Edit3->PasswordChar = U'*';
  form->Edit3->SetText("segredo");
  const json t = WindowTree(form);
  // One mask character for each of the seven letters: the length can be seen, the text cannot.
  EXPECT_EQ(Of(t, "Edit3")["value"], "*******");
  EXPECT_EQ(Of(t, "Edit3")["password"], true);
  // Searches the whole serialised tree, so the text may not turn up under another key either.
  EXPECT_EQ(t.dump().find("segredo"), std::string::npos);
}

TEST_F(WindowTreeTest, MarkupInATextIsKeptAsText) {
  // the page sets it as text; the tree carries it unchanged, JSON-escaped only
  form->Edit1->SetText("<b>Pedido</b> & \"China\"");
  const json t = WindowTree(form);
  EXPECT_EQ(Of(t, "Edit1")["value"], "<b>Pedido</b> & \"China\"");
  EXPECT_EQ(json::parse(t.dump()), t);
}

TEST_F(WindowTreeTest, PagesNameTheActiveOneAndHiddenTabs) {
  auto* pc = NewControl<TPageControl>(form, form, "PageControl1");
  // The sheet gets no parent here; SetPageControl attaches it to the page control.
  auto* a = NewControl<TTabSheet>(form, nullptr, "TabA");
  a->SetPageControl(pc);
  a->SetCaption("Venda");
  auto* b = NewControl<TTabSheet>(form, nullptr, "TabB");
  b->SetPageControl(pc);
  b->SetCaption("Produtos");
  b->SetTabVisible(false);
  NewControl<TEdit>(form, b, "EditB");
  pc->SetActivePage(a);
  pc->Align = alClient;
  json t = WindowTree(form);
  EXPECT_EQ(Of(t, "PageControl1")["kind"], "pages");
  EXPECT_EQ(Of(t, "PageControl1")["activePage"], "TabA");
  EXPECT_EQ(Of(t, "PageControl1")["align"], "client");
  EXPECT_EQ(Of(t, "TabA")["tabVisible"], true);
  EXPECT_EQ(Of(t, "TabB")["tabVisible"], false);
  // A hidden tab keeps its controls in the tree; a reader has to look at tabVisible to know that
  // the tab is not shown.
  EXPECT_EQ(Of(t, "TabB")["controls"][0]["name"], "EditB");
  b->SetTabVisible(true);
  pc->SetActivePage(b);
  t = WindowTree(form);
  EXPECT_EQ(Of(t, "PageControl1")["activePage"], "TabB");
}

// The control a label names: its focus control (though it comes before the label), else the
// one after it when a label can name it; a bound text names nothing.
TEST_F(WindowTreeTest, ALabelNamesItsFocusControlElseTheControlAfterIt) {
  auto* p = NewControl<TPanel>(form, form, "Painel");
  auto* code = NewControl<TEdit>(form, p, "edCodigo");
  auto* after = NewControl<TLabel>(form, p, "lblCodigo");
  // Without a focus control this label would name nothing, since what follows it is another label,
  // lblNome.
  after->FocusControl = code;
  NewControl<TLabel>(form, p, "lblNome");
  NewControl<TEdit>(form, p, "edNome");
  // Followed by a label, as lblSub is too, so neither gets a "for".
  NewControl<TLabel>(form, p, "lblTitulo");
  NewControl<TLabel>(form, p, "lblSub");
  NewControl<TLabel>(form, p, "lblOculto");
  // A hidden edit is not named, and the search does not go on past it: lblOculto is not given btOk
  // instead.
  NewControl<TEdit>(form, p, "edOculto")->SetVisible(false);
  NewControl<TButton>(form, p, "btOk");
  NewControl<TLabel>(form, p, "lblEmpresa");
  NewControl<TDBText>(form, p, "dbtEmpresa");  // not bound to its source yet
  // An edit comes right after, so a TLabel in this place would name it; the TDBText does not.
  NewControl<TDBText>(form, p, "dbtCidade");
  NewControl<TEdit>(form, p, "edCidade");
  NewControl<TLabel>(form, p, "lblFim");
  const json t = WindowTree(form);
  EXPECT_EQ(Of(t, "lblCodigo")["for"], "edCodigo");
  EXPECT_EQ(Of(t, "lblNome")["for"], "edNome");
  EXPECT_EQ(Of(t, "lblEmpresa")["for"], "dbtEmpresa");
  for (const char* none : {"lblTitulo", "lblSub", "lblOculto", "lblFim", "dbtEmpresa", "dbtCidade"})
    EXPECT_FALSE(Of(t, none).contains("for")) << none;
}

// What a button does, for its face on the page: by the picture the window gave it, its hint,
// its caption, its name; a picture button right after an edit looks the edit's code up.
TEST_F(WindowTreeTest, AButtonsRoleComesFromItsPictureHintCaptionOrPlace) {
  auto* p = NewControl<TPanel>(form, form, "Painel");
  struct Case {
    const char* name;
    const char* caption;
    const char* hint;
    const char* glyph;
    const char* role;  // "": none known
  };
  // In the two "Liberar" rows picture and hint contradict each other and the picture wins:
  // "liberar-expedicao" gives release though the hint says "Desfazer". b_excUsuario has nothing
  // but its name to go by, and the two rows with an empty role have captions that tell no known
  // action.
  const Case cases[] = {
      {"b_adiciona", "", "Inclui Item", "", "add"},
      {"b_modifica", "", "Altera Item", "", "edit"},
      {"b_exclui", "", "Exclui Item", "", "delete"},
      {"b_LiberarExpedicao", "", "Desfazer liberação para expedição", "liberar-expedicao", "release"},
      {"b_LiberarFaturamento", "", "Liberar para o Faturamento", "desfazer-faturamento", "undo"},
      {"SpeedButton3", "", "Primeira página", "", "first"},
      {"SpeedButton4", "", "Página anterior", "", "prior"},
      {"SpeedButton5", "", "Próxima página", "", "next"},
      {"SpeedButton6", "", "Última página", "", "last"},
      {"b_MoverContainer", "", "Mover container para outra invoice", "", "move"},
      {"b_excUsuario", "", "", "", "delete"},
      {"B_Imprime", "&Imprime", "", "", "print"},
      {"b_cliente", "...", "", "", "lookup"},
      {"SpeedButton9", "Endereço Importador", "", "", ""},
      {"SpeedButton15", "&Encerrar Expedição", "", "", ""},
      {"B_Sair", "&Sair", "", "", "exit"},
  };
  for (const Case& c : cases) {
    auto* b = NewControl<TSpeedButton>(form, p, c.name);
    b->SetCaption(c.caption);
    b->Hint = c.hint;
    b->Glyph.Data = c.glyph;
  }
  NewControl<TEdit>(form, p, "edEmpresa");
  // With no picture, hint or caption, the place decides: this button comes right after an edit and
  // becomes its lookup, while SpeedButton1 comes after a button and gets no role. A control
  // created between edEmpresa and b_empresa would change the result.
  NewControl<TSpeedButton>(form, p, "b_empresa");
  NewControl<TSpeedButton>(form, p, "SpeedButton1");
  auto* ok = NewControl<TBitBtn>(form, p, "BitBtn1");
  ok->SetKind(bkOK);
  const json t = WindowTree(form);
  // value turns an absent key into "", so a row with an empty role also accepts a node without
  // one.
  for (const Case& c : cases) EXPECT_EQ(Of(t, c.name).value("role", ""), c.role) << c.name;
  EXPECT_EQ(Of(t, "b_empresa")["role"], "lookup");
  EXPECT_FALSE(Of(t, "SpeedButton1").contains("role"));
  EXPECT_EQ(Of(t, "BitBtn1")["role"], "ok");
}

// An image's sign: the one its picture names, else a picture; the error window's images,
// which the window gives no picture, are its error sign.
class TF_Erro : public TForm {
  KORVA_CLASS(TF_Erro)
 public:
  using TForm::TForm;
};

TEST_F(WindowTreeTest, AnImagesRoleIsTheSignItsPictureNames) {
  auto* warning = NewControl<TImage>(form, form, "imgAviso");
  warning->Picture.Data = "aviso";
  NewControl<TImage>(form, form, "imgLogo");
  json t = WindowTree(form);
  EXPECT_EQ(Of(t, "imgAviso")["role"], "warning");
  EXPECT_EQ(Of(t, "imgLogo")["role"], "picture");
  auto* error = CreateForm<TF_Erro>(app);
  error->SetName("F_Erro");
  // Like imgLogo it has no picture; the window it stands in makes it an error sign instead of a
  // plain picture.
  NewControl<TImage>(error, error, "Image1");
  t = WindowTree(error);
  EXPECT_EQ(Of(t, "Image1")["role"], "error");
}

TEST(ColorToCss, SystemAndPlainColours) {
  // A TColor holds its bytes as blue, green, red from the high end, the reverse of CSS: 0x00336699
  // has blue 33, green 66 and red 99, giving #996633. clNone and clDefault stand for no definite
  // colour and give an empty string.
  const std::pair<TColor, const char*> cases[] = {
      {clWindow, "#ffffff"}, {clBtnFace, "#f0f0f0"}, {clRed, "#ff0000"}, {clNavy, "#000080"},
      {static_cast<TColor>(0x00336699), "#996633"}, {clNone, ""}, {clDefault, ""}};
  for (const auto& [c, css] : cases) EXPECT_EQ(ColorToCss(c), css) << ColorToString(c);
}

// Grids: columns, rows, the focused record and the records of the levels below.
class GridTreeTest : public WindowTreeTest {
 protected:
  // Makes an open in-memory dataset on the form, standing on its first record. The values of a row
  // must follow the order of the fields; strings get size 20, and the other types take no size.
  TClientDataSet* Data(const std::string& name, const std::vector<std::pair<std::string, TFieldType>>& fields,
                       const std::vector<std::vector<Variant>>& rows) {
    auto* d = new TClientDataSet(form);
    d->SetName(name);
    for (const auto& [n, t] : fields) d->FieldDefs()->Add(n, t, t == ftString ? 20 : 0);
    d->CreateDataSet();
    for (const auto& r : rows) d->AppendRecord(r);
    d->MergeChangeLog();
    d->First();
    return d;
  }
  // Puts a one-column view on the given level. The dataset needs the fields ID, as the key, and
  // NOME, as the column. For a detail view, detail names the field that must equal the parent
  // record's master field; a top view passes both empty.
  TcxGridDBTableView* View(const std::string& name, TcxGridLevel* level, TDataSet* d, const std::string& detail,
                           const std::string& master) {
    auto* src = new TDataSource(form);
    src->SetDataSet(d);
    auto* v = new TcxGridDBTableView(form);
    v->SetName(name);
    v->DataController().SetDataSource(src);
    v->DataController().KeyFieldNames = "ID";
    v->DataController().DetailKeyFieldNames = detail;
    v->DataController().MasterKeyFieldNames = master;
    level->SetGridView(v);
    auto* c = static_cast<TcxGridDBColumn*>(v->CreateColumn());
    c->SetName(name + "NOME");
    c->DataBinding.FieldName = "NOME";
    c->SetCaption("Nome");
    return v;
  }
};

TEST_F(GridTreeTest, AMasterViewListsItsRecordsAndTheExpandedOnesDetails) {
  auto* pais = Data("Q_Pais", {{"ID", ftInteger}, {"NOME", ftString}}, {{1, "Um"}, {2, "<i>Dois</i>"}});
  // The children of "Um" are not next to each other, so listing 11 and 12 under it while leaving
  // out 21 shows that records are picked by ID_PAI and not by position.
  auto* filhos = Data("Q_Filhos", {{"ID", ftInteger}, {"ID_PAI", ftInteger}, {"NOME", ftString}},
                      {{11, 1, "Um-a"}, {21, 2, "Dois-a"}, {12, 1, "Um-b"}});
  auto* grid = NewControl<TcxGrid>(form, form, "cxGrid1");
  auto* pai = View("DTVPai", grid->Levels(0), pais, "", "");
  View("DTVFilho", grid->Levels(0)->Add(), filhos, "ID_PAI", "ID");
  form->Show();
  TUser u(form);
  // Focuses the second record and then expands the first, so that the focus and the expansion can
  // be told apart in the tree.
  u.PickRow("DTVPai", 1);
  u.Expand("DTVPai", 0);
  const json t = WindowTree(form);
  const json& g = Of(t, "cxGrid1");
  EXPECT_EQ(g["kind"], "grid");
  const json& v = g["view"];
  EXPECT_EQ(v["name"], "DTVPai");
  EXPECT_EQ(v["columns"][0]["caption"], "Nome");
  EXPECT_EQ(v["columns"][0]["field"], "NOME");
  ASSERT_EQ(v["rows"].size(), 2u);
  EXPECT_EQ(v["rows"][0]["cells"][0], "Um");
  EXPECT_EQ(v["rows"][0]["expanded"], true);
  EXPECT_EQ(v["rows"][1]["cells"][0], "<i>Dois</i>");
  EXPECT_EQ(v["rows"][1]["expanded"], false);
  EXPECT_FALSE(v["rows"][1].contains("details"));
  EXPECT_EQ(pai->DataController().FocusedRecordIndex(), 1);  // expanding leaves the focus where it was
  EXPECT_EQ(v["rows"][1]["focused"], true);
  EXPECT_FALSE(v["rows"][0].contains("focused"));
  // "details" is a list of views; the first belongs to the one level added below. A collapsed row
  // has no such key.
  const json& detail = v["rows"][0]["details"][0];
  EXPECT_EQ(detail["name"], "DTVFilho");
  std::vector<std::string> under;
  for (const json& r : detail["rows"]) under.push_back(r["cells"][0]);
  EXPECT_EQ(under, (std::vector<std::string>{"Um-a", "Um-b"}));
}

TEST_F(GridTreeTest, ADataGridListsItsRowsWithTheCurrentOne) {
  auto* d = Data("Q_Rows", {{"ID", ftInteger}, {"NOME", ftString}}, {{1, "Ana"}, {2, "Bruno"}});
  auto* src = new TDataSource(form);
  src->SetDataSet(d);
  auto* g = NewControl<TDBGrid>(form, form, "DBGrid1");
  g->SetDataSource(src);
  // The grid has no focus of its own to set here: moving the dataset to its second record makes
  // "Bruno" the focused row.
  d->Next();
  // Of returns a reference into a temporary tree, so the view is copied into v before that tree is
  // destroyed at the end of the statement. A reference here would dangle.
  const json v = Of(WindowTree(form), "DBGrid1")["view"];
  ASSERT_EQ(v["columns"].size(), 2u);
  EXPECT_EQ(v["columns"][1]["field"], "NOME");
  ASSERT_EQ(v["rows"].size(), 2u);
  // Cells hold display text, so the integer 1 is listed as "1".
  EXPECT_EQ(v["rows"][0]["cells"], json({"1", "Ana"}));
  EXPECT_FALSE(v["rows"][0].contains("focused"));
  EXPECT_EQ(v["rows"][1]["focused"], true);
}

// ---- the live user: what no script says goes to the person, and the call waits ----

class RecordingPerson : public TLiveUser {
 public:
  // Runs while ShowModal is waiting and plays the person's part, including closing the window.
  std::function<void(TCustomForm*)> inModal;
  int boxAnswer = mrOk;
  // What was asked of the person, in order; an empty list proves that a script answered.
  std::vector<std::string> seen;
  void RunModal(TCustomForm* form) override {
    seen.push_back("modal " + form->Name());
    if (inModal) inModal(form);
  }
  int AnswerBox(const std::string& kind, const std::string&, const std::string& text,
                const std::vector<std::string>& buttons, const std::vector<int>&) override {
    std::string b;
    // Joins the labels with "|", and puts no separator before the first: "&Yes|&No".
    for (const auto& x : buttons) b += (b.empty() ? "" : "|") + x;
    seen.push_back(kind + " " + text + " (" + b + ")");
    return boxAnswer;
  }
  bool ChooseFile(const std::string& kind, const std::string&, std::string& fileName) override {
    seen.push_back(kind);
    fileName = "/tmp/escolhido.xls";
    // True means that a file was chosen; the print dialog below returns false, as if cancelled.
    return true;
  }
  bool AnswerPrintDialog() override {
    seen.push_back("print dialog");
    return false;
  }
};

class LiveUserTest : public WindowTreeTest {
 protected:
  void SetUp() override {
    // The base goes first because it resets the scripted user; the person is attached to the clean
    // state.
    WindowTreeTest::SetUp();
    ScriptedUser().Live = &person;
  }
  void TearDown() override {
    // The scripted user outlives this fixture and holds a plain pointer to its member, so the
    // pointer is cleared before the rest is taken down.
    ScriptedUser().Live = nullptr;
    WindowTreeTest::TearDown();
  }
  RecordingPerson person;
};

TEST_F(LiveUserTest, AnUnscriptedModalWindowIsThePersonsUntilItCloses) {
  // Gives the click below its effect: it closes the modal window with mrOk.
  form->B_OK->ModalResult = mrOk;
  person.inModal = [this](TCustomForm* f) {
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(f->Active());
    TUser(f).Type("Edit1", "pessoa");
    TUser(f).Click("B_OK");
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(person.seen, std::vector<std::string>{"modal F_Teste"});
  EXPECT_EQ(form->Edit1->Text(), "pessoa");
  EXPECT_FALSE(form->Visible());
  // The window's opening and closing are in the transcript; the person's typing and click leave no
  // lines of their own.
  EXPECT_EQ(ScriptedUser().TranscriptText(),
            "ShowModal [Teste] F_Teste (TF_Teste)\nClosed [Teste] F_Teste (TF_Teste) -> mrOk\n");
}

TEST_F(LiveUserTest, AScriptStillComesBeforeThePerson) {
  ScriptedUser().OnShowModal("F_Teste", [](TUser& u) { u.Close(mrCancel); });
  // The answer is found by part of the box's text: "Confirma" serves "Confirma?".
  ScriptedUser().Answer("Confirma", mrNo);
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(MessageDlg("Confirma?", mtConfirmation, mbYesNo, 0), mrNo);
  EXPECT_TRUE(person.seen.empty());
}

TEST_F(LiveUserTest, BoxesAndDialogsWithoutAnAnswerAreAskedOfThePerson) {
  person.boxAnswer = mrYes;
  EXPECT_EQ(MessageDlg("Deseja gravar?", mtConfirmation, mbYesNoCancel, 0), mrYes);
  TSaveDialog save(form);
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/escolhido.xls");
  TPrintDialog print(form);
  EXPECT_FALSE(print.Execute());
  EXPECT_EQ(person.seen,
            (std::vector<std::string>{"MessageDlg Deseja gravar? (&Yes|&No|Cancel)", "SaveDialog", "print dialog"}));
  const std::string t = ScriptedUser().TranscriptText();
  // The person's answer is logged by the label of the button, so mrYes appears as "&Yes".
  EXPECT_NE(t.find("MessageDlg [Confirm] Deseja gravar? (&Yes|&No|Cancel) -> &Yes"), std::string::npos) << t;
  EXPECT_NE(t.find("SaveDialog"), std::string::npos);
  EXPECT_NE(t.find("-> /tmp/escolhido.xls"), std::string::npos);
}

TEST_F(LiveUserTest, AnAnswerThatIsNoButtonOfTheBoxIsRefused) {
  // The box offers Yes and No, so mrAll would be a result its caller did not ask for; it raises an
  // error instead of being returned.
  person.boxAnswer = mrAll;
  EXPECT_THROW(MessageDlg("Deseja gravar?", mtConfirmation, mbYesNo, 0), EScriptedUserError);
}

TEST_F(LiveUserTest, OneLineRunsInAWindowAsAScriptLineActingThere) {
  form->Show();
  TScriptRunner runner;
  auto line = [](const std::string& text) {
    TScriptLine l;
    l.Source = "page";
    l.Number = 7;
    l.Args = SplitScriptLine(text, &l.Quoted);
    l.Command = l.Args[0];
    l.Args.erase(l.Args.begin());
    // Quoted runs parallel to Args, so both lose their first entry; dropping one alone would shift
    // the quote marks to the wrong arguments.
    l.Quoted.erase(l.Quoted.begin());
    return l;
  };
  runner.RunLineIn(line("type Edit1 \"Olá \\\"mundo\\\"\""), form);
  // "#1" picks by zero-based position, not by text, so it selects the second item.
  runner.RunLineIn(line("choose Radio1 #1"), form);
  EXPECT_EQ(form->Edit1->Text(), "Olá \"mundo\"");
  EXPECT_EQ(form->Radio1->ItemIndex(), 1);
  try {
    runner.RunLineIn(line("click Nada"), form);
    FAIL() << "a missing control must be refused";
  } catch (const EScriptedUserError& e) {
    // rfind with position 0 matches at the start alone, so this checks that the message begins
    // with the text and lets more follow it.
    EXPECT_EQ(std::string(e.what()).rfind("page:7: window F_Teste (TF_Teste) has no component 'Nada'", 0), 0u)
        << e.what();
  }
  // The sql command is refused for a line run in a window, unlike type and choose above.
  EXPECT_THROW(runner.RunLineIn(line("sql \"DELETE FROM X\""), form), EScriptedUserError);
}

}  // namespace
