#pragma once
// Run-time translation: one language dispatcher switches every translator bound to it.
// Languages are numbered from 1 (1 Portuguese, 2 Spanish, 3 English); the first language
// holds the design texts, and a language without its own text shows the first one.
//
// A translator (TsiLang) sits on a window (its Owner) and holds, for that window:
//  - property texts: (component name, property name) -> one text per language; applying a
//    language writes them into the components through IStringProperties;
//  - string IDs ("IDS_0", ...) read by code with GetText;
//  - message-box titles and button captions, read by the message boxes shown while the
//    translator's window is the active one (keys are the box kind and button numbers of
//    the platform's dialogs unit).
#include <map>
#include <string>
#include <vector>

#include "platform/core/classes.h"

// Implemented by every component with translatable text properties (controls, menu items,
// forms). Property names as in the original: "Caption", "Hint", "Text", "Items", ...
class IStringProperties {
 public:
  virtual ~IStringProperties() = default;
  virtual bool GetStringProperty(const std::string& name, std::string& value) const = 0;
  virtual bool SetStringProperty(const std::string& name, const std::string& value) = 0;
};

using TLanguageTexts = std::vector<std::string>;  // index 0 = language 1

class TsiLang;

class TsiLangDispatcher : public TComponent {
  KORVA_CLASS(TsiLangDispatcher)
 public:
  explicit TsiLangDispatcher(TComponent* owner);
  ~TsiLangDispatcher() override;

  int NumOfLanguages = 3;
  std::vector<std::string> LangNames{"Portuguese", "Spanish", "English"};

  int ActiveLanguage() const { return active_; }
  // Switches every bound translator at once. A number outside 1..NumOfLanguages is kept
  // but shows the first language's texts.
  void SetActiveLanguage(int language);
  TNotifyEvent OnLanguageChanged;

  const std::vector<TsiLang*>& Translators() const { return translators_; }

 private:
  friend class TsiLang;
  void Bind(TsiLang* t);
  void Unbind(TsiLang* t);
  int active_ = 1;
  std::vector<TsiLang*> translators_;
};

class TsiLang : public TComponent {
  KORVA_CLASS(TsiLang)
 public:
  explicit TsiLang(TComponent* owner);
  ~TsiLang() override;

  // Binding applies the dispatcher's language at once.
  TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
  void SetLangDispatcher(TsiLangDispatcher* d);

  int ActiveLanguage() const { return active_; }
  void SetActiveLanguage(int language);  // applies the property texts to the owner's components

  // component "" (or the owner's own name) means the owner itself.
  void AddProperty(const std::string& component, const std::string& property, TLanguageTexts texts);
  void AddString(const std::string& id, TLanguageTexts texts);
  // Message-box texts: kind = the dialogs unit's box kind (mtWarning...), button = its button.
  void AddDialogTitle(int kind, TLanguageTexts texts);
  void AddButtonCaption(int button, TLanguageTexts texts);

  // Texts in the active language (the first language's text when it has none of its own).
  std::string GetText(const std::string& id) const;  // "" when the id is unknown
  std::string GetTextOrDefault(const std::string& id, const std::string& def) const;
  bool HasDialogTitle(int kind) const;
  std::string DialogTitle(int kind) const;
  bool HasButtonCaption(int button) const;
  std::string ButtonCaption(int button) const;

  // Writes the active language's property texts into the owner's components; components
  // not found are skipped.
  void Apply();

  void Notification(TComponent* component, bool removing) override;

 private:
  friend class TsiLangDispatcher;
  std::string Pick(const TLanguageTexts& texts) const;
  struct PropertyText {
    std::string component, property;
    TLanguageTexts texts;
  };
  TsiLangDispatcher* dispatcher_ = nullptr;
  int active_ = 1;
  std::vector<PropertyText> properties_;
  std::map<std::string, TLanguageTexts> strings_;  // ids compared exactly
  std::map<int, TLanguageTexts> titles_;
  std::map<int, TLanguageTexts> buttons_;
};
