#pragma once
// The word processor's automation object "Word.Application" over documents stored as .docx
// packages: the package is read and written with libzip, its main text (word/document.xml)
// with pugixml. Find and replace works on the text of each paragraph, so a placeholder that
// the editor split over several runs is still found; the replacement takes the formatting
// of the run where the placeholder starts and is written as text (never as markup).
// Anything that is not a .docx package (an old binary document, RTF...) fails to open with
// EOleException naming the file, and nothing is written for it.
//
// The main text is read only up to kMaxDocumentPart bytes: a package whose main text says
// it is larger, or inflates to more (a zip bomb), is refused before it is read whole. Its
// XML is walked without recursion, however deep its elements nest.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/office/comobj.h"

inline constexpr const char* kWordApplication = "Word.Application";
// The replace modes of Find.Execute.
inline constexpr int wdReplaceNone = 0;
inline constexpr int wdReplaceOne = 1;
inline constexpr int wdReplaceAll = 2;
// The largest main text (word/document.xml, inflated) a document may have: 64 MB.
inline constexpr uint64_t kMaxDocumentPart = 64ull * 1024 * 1024;

class TWordDocument;

class TWordFind {
 public:
  explicit TWordFind(TWordDocument* document) : document_(document) {}
  // Replaces FindText (matched exactly, case included) by ReplaceWith, once or everywhere;
  // true when it was found.
  bool Execute(const std::string& FindText, const std::string& ReplaceWith, int Replace);

 private:
  TWordDocument* document_;
};

class TWordRange {
 public:
  explicit TWordRange(TWordDocument* document) : Find(document) {}
  TWordFind Find;
};

class TWordDocument {
 public:
  ~TWordDocument();
  std::string FullName;  // the file it was opened from or last saved as
  TWordRange Content{this};
  // The document's text, paragraphs ended by "\n" (what a reader sees).
  std::string Text() const;
  // Writes the package to path (the opened file when path is the same); EOleException.
  void SaveAs(const std::string& path);
  void Save() { SaveAs(FullName); }
  void Close();

 private:
  friend class TWordDocuments;
  friend class TWordFind;
  TWordDocument();
  struct Xml;
  std::unique_ptr<Xml> xml_;
  class TWordDocuments* owner_ = nullptr;
};

class TWordDocuments {
 public:
  ~TWordDocuments();
  // EOleException when the file is not a .docx package or cannot be read.
  TWordDocument* Open(const std::string& file);
  int Count() const { return static_cast<int>(docs_.size()); }

 private:
  friend class TWordDocument;
  friend class TWordApplication;
  void Remove(TWordDocument* doc);
  std::vector<std::unique_ptr<TWordDocument>> docs_;
};

class TWordApplication : public TAutomationObject {
 public:
  TWordApplication();
  ~TWordApplication() override;
  bool Visible = false;
  TWordDocuments Documents;
  bool Running() const { return running_; }
  // Closes its documents (unsaved changes are lost) and ends the program.
  void Quit();

 private:
  bool running_ = true;
};
