#pragma once
// The bare frame of the first family's single and consultation windows: a white toolbar.
#include "platform/data/bde.h"
#include "platform/i18n/silang.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

// Layout helper of the base windows: a toolbar speed button with caption, hint and handler.
TSpeedButton* NovoBotaoBarra(TComponent* owner, TWinControl* parent, const std::string& name,
                             const std::string& caption, const std::string& hint,
                             TNotifyEvent onClick = nullptr);

// The marker lines that end a list query's text: filters write after the first, sorting
// replaces everything from the second on.
inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

// Re-sorts a query's text by one column: drops the last ORDER BY block (a marker on the
// first line counts as none), adds the WHERE marker where the text needs one, then the
// ORDER BY marker and "ORDER BY " + orderBy. whereAnywhere: the WHERE marker is added only
// when the text has none anywhere (list windows); otherwise it is added whenever no ORDER
// BY block was found (single and record windows).
void OrdenaTextoConsulta(TStringList& sql, const std::string& orderBy, bool whereAnywhere);

// Re-sorts a list query (OrdenaTextoConsulta) under the hourglass and opens it again. A
// dataset that is not a query is left alone.
void OrdenaConsulta(TDataSet* dataSet, const std::string& orderBy, bool whereAnywhere);

// The user's refusals, read from the database (true forbids; NULL counts as allowed).
inline constexpr const char* kConsultaDireitos =
    "SELECT NVL(KORVA.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(KORVA.pkg_korva.get_NO_UPDATE,0) "
    "NO_UPDATE, NVL(KORVA.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
struct TDireitosUsuario {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};
// Runs kConsultaDireitos on a query of its own on "Data_Base"; errors travel.
TDireitosUsuario LeDireitosUsuario();

// The message-box titles and button captions of the first family's list and record
// windows, in the three languages, added to a window's translator.
void AdicionaTextosCaixas(TsiLang* translator);

class TF_Global_Form5 : public TForm {
  KORVA_CLASS(TF_Global_Form5)
 public:
  // Builds the layout. The window's Name is set by the concrete window's layout.
  explicit TF_Global_Form5(TComponent* AOwner);

  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TPanel* Panel_Separator_1;
};
