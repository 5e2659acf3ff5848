#pragma once
// Opening a document with the desktop's program for it, as the shell does. Every opening
// (a workbook of the print windows, the shell's "open" of a file) goes through one opener:
// by default the program named by the setting KORVA_DOCUMENT_OPENER (such as xdg-open),
// started with the file as its one argument and no shell in between; without the setting
// nothing can be opened. Tests and korva-host put an opener of their own in its place, which
// records the opening and starts nothing.
#include <functional>
#include <string>

inline constexpr const char* kSettingDocumentOpener = "KORVA_DOCUMENT_OPENER";

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };

// Who asks for a shell call's opening.
inline constexpr const char* kShellApplication = "ShellExecute";

struct TDocumentOpening {
  std::string File;         // the document's path
  std::string Application;  // who asks: "Excel.Application", kShellApplication...
  std::string Verb = "open";
  int ShowCmd = SW_SHOWNORMAL;
};

// True when the document was handed over.
using TDocumentOpener = std::function<bool(const TDocumentOpening&)>;

// nullptr puts the setting's program back.
void SetDocumentOpener(TDocumentOpener opener);
bool OpenDocument(const std::string& file, const std::string& application);

// The shell's execution of a file: only the verb "open" is known. Returns above 32 when the
// file was handed over, 2 when it does not exist and 31 (no association) otherwise, as the
// platform's call does.
int ShellExecute(void* Handle, const std::string& Operation, const std::string& File,
                 const std::string& Parameters, const std::string& Directory, int ShowCmd);
