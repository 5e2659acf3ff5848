#pragma once
// Opening a document with the desktop's program for it, as the shell does. Every opening
// goes through one opener: by default the program named by the setting
// KORVA_DOCUMENT_OPENER (such as xdg-open), started with the file as its one argument and
// no shell in between; without the setting nothing can be opened. Tests and korva-host put
// an opener of their own in its place.
#include <functional>
#include <string>

inline constexpr const char* kSettingDocumentOpener = "KORVA_DOCUMENT_OPENER";

// file: the document's path; application: who asks ("Excel.Application", ...). True when
// the document was handed over.
using TDocumentOpener = std::function<bool(const std::string& file, const std::string& application)>;

// nullptr puts the setting's program back.
void SetDocumentOpener(TDocumentOpener opener);
bool OpenDocument(const std::string& file, const std::string& application);
