/*
 * Keeps the texts of a window by language and puts the active ones on screen. A change at the
 * dispatcher goes to each translator on its list, which stores the number and writes its property
 * texts into the components under its owner; strings, titles and captions are picked only when
 * asked for. Dispatcher and translator point at each other, so either one clears the other's side
 * when it goes.
 */
#include "platform/i18n/silang.h"

#include <algorithm>

#include "platform/core/sysutils.h"

TsiLangDispatcher::TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
  // A translator can outlive the dispatcher; with the pointer cleared, its destructor doesn't call
  // Unbind on a freed object.
  for (TsiLang* t : translators_) t->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
  active_ = language;
  // A translator may be freed by a window reacting to the switch: walk a copy.
  std::vector<TsiLang*> copy = translators_;
  // The copy may still hold a translator freed during the walk. Its destructor took it off the
  // live list, so the lookup there comes before the pointer is used.
  for (TsiLang* t : copy)
    if (std::find(translators_.begin(), translators_.end(), t) != translators_.end())
      t->SetActiveLanguage(language);
  // Runs after the translators have switched, so a handler already reads the new texts.
  if (OnLanguageChanged) OnLanguageChanged(this);
}

void TsiLangDispatcher::Bind(TsiLang* t) {
  if (std::find(translators_.begin(), translators_.end(), t) == translators_.end()) translators_.push_back(t);
}

void TsiLangDispatcher::Unbind(TsiLang* t) {
  translators_.erase(std::remove(translators_.begin(), translators_.end(), t), translators_.end());
}

TsiLang::TsiLang(TComponent* owner) : TComponent(owner) {}

TsiLang::~TsiLang() {
  if (dispatcher_) dispatcher_->Unbind(this);
}

void TsiLang::SetLangDispatcher(TsiLangDispatcher* d) {
  if (dispatcher_ == d) return;
  if (dispatcher_) dispatcher_->Unbind(this);
  dispatcher_ = d;
  if (dispatcher_) {
    dispatcher_->Bind(this);
    SetActiveLanguage(dispatcher_->ActiveLanguage());
  }
}

void TsiLang::SetActiveLanguage(int language) {
  active_ = language;
  Apply();
}

void TsiLang::AddProperty(const std::string& component, const std::string& property, TLanguageTexts texts) {
  // A pair that is already registered gets its texts replaced. Nothing is written to the component
  // until the next Apply.
  for (auto& p : properties_) {
    if (SameText(p.component, component) && SameText(p.property, property)) {
      p.texts = std::move(texts);
      return;
    }
  }
  properties_.push_back({component, property, std::move(texts)});
}

void TsiLang::AddString(const std::string& id, TLanguageTexts texts) {
  strings_[id] = std::move(texts);
}
void TsiLang::AddDialogTitle(int kind, TLanguageTexts texts) {
  titles_[kind] = std::move(texts);
}
void TsiLang::AddButtonCaption(int button, TLanguageTexts texts) {
  buttons_[button] = std::move(texts);
}

std::string TsiLang::Pick(const TLanguageTexts& texts) const {
  if (texts.empty()) return "";
  // Language 3 gives index 2; with only two texts, or an empty third one, the result is texts[0].
  // Zero and negative numbers also give index 0.
  size_t i = active_ >= 1 ? static_cast<size_t>(active_ - 1) : 0;
  if (i < texts.size() && !texts[i].empty()) return texts[i];
  return texts[0];
}

std::string TsiLang::GetText(const std::string& id) const {
  return GetTextOrDefault(id, "");
}

std::string TsiLang::GetTextOrDefault(const std::string& id, const std::string& def) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? def : Pick(it->second);
}

bool TsiLang::HasDialogTitle(int kind) const {
  return titles_.count(kind) != 0;
}
std::string TsiLang::DialogTitle(int kind) const {
  auto it = titles_.find(kind);
  return it == titles_.end() ? "" : Pick(it->second);
}
bool TsiLang::HasButtonCaption(int button) const {
  return buttons_.count(button) != 0;
}
std::string TsiLang::ButtonCaption(int button) const {
  auto it = buttons_.find(button);
  return it == buttons_.end() ? "" : Pick(it->second);
}

namespace {
TComponent* FindByName(TComponent* root, const std::string& name) {
  if (!root) return nullptr;
  // This level is searched whole before going deeper, so a direct child wins over a component of
  // the same name nested in an earlier sibling.
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (SameText(c->Name(), name)) return c;
  }
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (TComponent* c = FindByName(root->Components(i), name)) return c;
  return nullptr;
}
}  // namespace

void TsiLang::Apply() {
  TComponent* owner = Owner();
  if (!owner) return;
  for (const auto& p : properties_) {
    TComponent* target = (p.component.empty() || SameText(p.component, owner->Name()))
                             ? owner
                             : FindByName(owner, p.component);
    // The cast gives null both for a name not found and for a component without string properties,
    // so both are passed over.
    if (auto* props = dynamic_cast<IStringProperties*>(target))
      props->SetStringProperty(p.property, Pick(p.texts));
  }
}

void TsiLang::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  if (removing && component == dispatcher_) dispatcher_ = nullptr;
}
