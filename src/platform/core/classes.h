#pragma once
// TObject, TComponent (ownership in creation order) and TStringList.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The exact class name: the library compares class names.
  virtual std::string ClassName() const { return "TObject"; }
};

// Declares ClassName() for a class; every platform and library class uses it.
#define KORVA_CLASS(name)                  \
 public:                                   \
  std::string ClassName() const override { \
    return #name;                          \
  }

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
  KORVA_CLASS(TComponent)
 public:
  explicit TComponent(TComponent* owner);
  // Frees the owned components, last created first, then leaves the owner's list.
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  TComponent* FindComponent(const std::string& name) const;  // case-insensitive, direct children
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // Called on every owned component's owner chain when a component goes away.
  virtual void Notification(TComponent* component, bool removing);
  bool Destroying() const { return destroying_; }

  long Tag = 0;

 protected:
  // For a class whose Notification is this one, declared final there: while such a
  // component owns nothing, telling it is a no-op, and its owner passes it over.
  TComponent(TComponent* owner, bool passesOnOnly);
  // Lets a descendant free its owned components early in its own destructor,
  // while its members are still alive.
  void DestroyComponents();

 private:
  void MarkDestroying();
  bool Hears() const { return !passes_on_only_ || !components_.empty(); }
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  size_t hearing_ = 0;  // owned components that Hears(): with none, a notification stops here
  bool passes_on_only_ = false;
  bool destroying_ = false;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
  KORVA_CLASS(TStringList)
 public:
  TStringList() = default;
  explicit TStringList(const std::vector<std::string>& lines);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;  // EListError "List index out of bounds (n)"
  const std::string& Strings(int index) const { return (*this)[index]; }
  void SetStrings(int index, const std::string& s);
  TObject* Objects(int index) const;
  void SetObjects(int index, TObject* o);

  int Add(const std::string& s);
  int AddObject(const std::string& s, TObject* o);
  void AddStrings(const TStringList& other);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Clear();
  void Assign(const TStringList& other);
  int IndexOf(const std::string& s) const;  // case-insensitive unless CaseSensitive
  void Exchange(int a, int b);
  void Move(int from, int to);

  // Lines joined with CR LF (each line followed by one); set splits on CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& text);
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  std::string DelimitedText() const;
  void SetDelimitedText(const std::string& text);
  char Delimiter = ',';
  char QuoteChar = '"';
  bool StrictDelimiter = false;

  // name=value lines
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(const std::string& name) const;
  void SetValues(const std::string& name, const std::string& value);  // empty value removes the line
  int IndexOfName(const std::string& name) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Sort();
  TDuplicates Duplicates = dupIgnore;
  bool CaseSensitive = false;

  void BeginUpdate();
  void EndUpdate();
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  const std::vector<std::string>& Lines() const { return lines_; }
  // Grows at every change, inside BeginUpdate/EndUpdate too: what keeps something made
  // from the lines compares this instead of the lines.
  uint64_t ChangeCount() const { return change_count_; }

 private:
  void Changing();
  void Changed();
  std::vector<std::string> lines_;
  std::vector<TObject*> objects_;
  bool sorted_ = false;
  int update_count_ = 0;
  uint64_t change_count_ = 0;
};
using TStrings = TStringList;
