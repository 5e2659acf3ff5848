/*
 * Implements the ownership tree of components and a string list with attached objects. A component
 * registers with its owner on construction; the owner deletes what it owns and spreads word of
 * arrivals and departures, so that siblings can drop references. The list keeps lines and objects
 * in two parallel vectors, can hold itself sorted, and converts to and from plain, delimited and
 * name=value text. Its edits are bracketed by Changing and Changed, which fire the events unless
 * an update block is open.
 */
#include "platform/core/classes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

// The flag is initialised before registration because InsertComponent asks Hears() whether to
// count the newcomer.
TComponent::TComponent(TComponent* owner, bool passesOnOnly) : passes_on_only_(passesOnOnly) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The whole tree is marked first, so owned components know while they go.
  MarkDestroying();
  DestroyComponents();
  // Runs for a component deleted directly. One deleted by its owner was already detached in
  // DestroyComponents, so owner_ is null here and it is not removed twice.
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::MarkDestroying() {
  destroying_ = true;
  for (TComponent* child : components_) child->MarkDestroying();
}

void TComponent::DestroyComponents() {
  // The list is examined afresh on each pass, because a destructor may take further components out
  // of it. Going from the back destroys the latest first, so a component goes before the older
  // ones it may refer to.
  while (!components_.empty()) {
    TComponent* c = components_.back();
    // Siblings still alive hear of it first, so none keeps a pointer to a freed one.
    RemoveComponent(c);
    delete c;
  }
}

namespace {
bool IsIdentifier(const std::string& s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    // ASCII letters, digits and underscore pass, with no digit in front: "ppLabel1" is accepted,
    // "1a" and "a-b" are not.
    if (!alpha && !(digit && i > 0)) return false;
  }
  return true;
}
}  // namespace

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty()) {
    if (!IsIdentifier(name)) throw EComponentError("'" + name + "' is not a valid component name");
    if (owner_) {
      TComponent* other = owner_->FindComponent(name);
      // Names must be unique among siblings regardless of case. Finding itself is allowed, so
      // "query" can become "Query". A refused name leaves the old one in place.
      if (other && other != this) throw EComponentError("A component named " + name + " already exists");
    }
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Unnamed components may be numerous under one owner, so an empty name matches none of them. The
  // search covers direct children and does not descend.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameText(c->name_, name)) return c;
  }
  return nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
  if (!c || c->owner_ == this) return;
  if (c->owner_) c->owner_->RemoveComponent(c);
  // Matters when a named component changes owner; one that registers from its constructor has no
  // name yet.
  if (!c->name_.empty() && FindComponent(c->name_)) {
    throw EComponentError("A component named " + c->name_ + " already exists");
  }
  components_.push_back(c);
  c->owner_ = this;
  // hearing_ counts the owned components worth notifying. A pass-on-only one that owns nothing
  // adds 0; its first child raises the count in its owner by 1, and RemoveComponent lowers it
  // again when the last child leaves.
  if (c->Hears()) ++hearing_;
  if (components_.size() == 1 && passes_on_only_ && owner_) ++owner_->hearing_;  // hears from now on
  Notification(c, false);
}

void TComponent::RemoveComponent(TComponent* c) {
  if (!c || c->owner_ != this) return;
  // Sent while c is still listed and owned, since the shortcut in Notification tests owner_.
  Notification(c, true);
  // Sought from the end: the last made usually go first.
  const auto it = std::find(components_.rbegin(), components_.rend(), c);
  // A reverse iterator's base() lies one place further on, so it is advanced first. With B found
  // in [A, B, C], it.base() is C and next(it).base() is B.
  if (it != components_.rend()) components_.erase(std::next(it).base());
  if (c->Hears()) --hearing_;
  c->owner_ = nullptr;
  if (components_.empty() && passes_on_only_ && owner_) --owner_->hearing_;  // hears no more
}

void TComponent::Notification(TComponent* component, bool removing) {
  // Passed down to every owned component, so siblings can drop references. A dataset's
  // fields would only pass it on to nothing: with none but such to tell, nothing is done
  // (else the list is copied, as a told component may free others).
  if (hearing_ == 0) return;
  if (hearing_ == 1 && component->owner_ == this && component->Hears()) return;  // only itself
  const std::vector<TComponent*> children = components_;
  for (TComponent* c : children) {
    // The component concerned is skipped; the others pass the news on to what they own in turn.
    if (c != component) c->Notification(component, removing);
  }
}

// ---- TStringList ----

namespace {

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The run time's text order: letters before accents before case.
int CompareStrings(const std::string& a, const std::string& b, bool caseSensitive) {
  // Three keys are tried in turn. "acao" and "ação" tie without accents, and the second key then
  // puts "acao" first, because the bytes of Ç sort after C. Both still come before "acb", decided
  // by the first key alone.
  const std::string ka = utf8::ToUpper(utf8::RemoveAccents(a));
  const std::string kb = utf8::ToUpper(utf8::RemoveAccents(b));
  if (ka != kb) return ka < kb ? -1 : 1;
  const std::string ua = utf8::ToUpper(a);
  const std::string ub = utf8::ToUpper(b);
  if (ua != ub) return ua < ub ? -1 : 1;
  if (!caseSensitive || a == b) return 0;
  // Lower case first, as the original's locale order puts it.
  return a > b ? -1 : 1;
}

// Equality in the same order: case folding keeps byte lengths, so lengths decide early.
bool SameLine(const std::string& a, const std::string& b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  return !caseSensitive && utf8::ToUpper(a) == utf8::ToUpper(b);
}

}  // namespace

// lines_ and objects_ must keep the same length and order, so every edit below changes both.
TStringList::TStringList(const std::vector<std::string>& lines)
    : lines_(lines), objects_(lines.size(), nullptr) {}

const std::string& TStringList::operator[](int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return lines_[static_cast<size_t>(index)];
}

void TStringList::SetStrings(int index, const std::string& s) {
  // A replaced line could land out of order, and the binary search in AddObject depends on the
  // order.
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  lines_[static_cast<size_t>(index)] = s;
  Changed();
}

TObject* TStringList::Objects(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return objects_[static_cast<size_t>(index)];
}

void TStringList::SetObjects(int index, TObject* o) {
  if (index < 0 || index >= Count()) IndexError(index);
  // Allowed on a sorted list too, since the order depends on the lines alone.
  Changing();
  objects_[static_cast<size_t>(index)] = o;
  Changed();
}

int TStringList::Add(const std::string& s) {
  return AddObject(s, nullptr);
}

int TStringList::AddObject(const std::string& s, TObject* o) {
  int index = Count();
  if (sorted_) {
    // First position whose line sorts after s; an equal line is a duplicate.
    int lo = 0;
    // Adding b to [a, b, b, c]: index 2 is equal, so hi becomes 2; index 1 is equal, so hi becomes
    // 1; index 0 is smaller, so lo becomes 1. The search ends on the first of the equal lines.
    int hi = Count();
    bool found = false;
    int foundAt = -1;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const int c = CompareStrings(lines_[static_cast<size_t>(mid)], s, CaseSensitive);
      if (c < 0) {
        lo = mid + 1;
      } else {
        if (c == 0) {
          found = true;
          foundAt = mid;
        }
        hi = mid;
      }
    }
    if (found) {
      // The existing line's index is returned and neither s nor o is stored. Duplicates has no
      // influence on an unsorted list, which skips this whole block.
      if (Duplicates == dupIgnore) return foundAt;
      if (Duplicates == dupError) throw EListError("String list does not allow duplicates");
    }
    // With duplicates accepted, the new line goes in front of its equals.
    index = lo;
  }
  Changing();
  lines_.insert(lines_.begin() + index, s);
  objects_.insert(objects_.begin() + index, o);
  Changed();
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  // The block folds the events of all the additions into one OnChanging and one OnChange. Each
  // line goes through AddObject, so a sorted target places and filters them by its own rules.
  BeginUpdate();
  for (int i = 0; i < other.Count(); ++i) {
    AddObject(other.lines_[static_cast<size_t>(i)], other.objects_[static_cast<size_t>(i)]);
  }
  EndUpdate();
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) throw EListError("Operation not allowed on sorted list");
  // An index equal to Count() is valid here and appends.
  if (index < 0 || index > Count()) IndexError(index);
  Changing();
  lines_.insert(lines_.begin() + index, s);
  objects_.insert(objects_.begin() + index, nullptr);
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  lines_.erase(lines_.begin() + index);
  objects_.erase(objects_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (lines_.empty()) return;
  Changing();
  lines_.clear();
  objects_.clear();
  Changed();
}

void TStringList::Assign(const TStringList& other) {
  // Without this test, assigning a list to itself would clear the source before copying. Lines and
  // objects are taken over; the delimiter and sorting settings stay the target's own.
  if (&other == this) return;
  BeginUpdate();
  Clear();
  AddStrings(other);
  EndUpdate();
}

int TStringList::IndexOf(const std::string& s) const {
  // A linear search even on a sorted list, returning the first match. Accents count: "acao" does
  // not find "ação".
  for (int i = 0; i < Count(); ++i) {
    if (SameLine(lines_[static_cast<size_t>(i)], s, CaseSensitive)) return i;
  }
  return -1;
}

void TStringList::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) IndexError(a);
  if (b < 0 || b >= Count()) IndexError(b);
  Changing();
  std::swap(lines_[static_cast<size_t>(a)], lines_[static_cast<size_t>(b)]);
  std::swap(objects_[static_cast<size_t>(a)], objects_[static_cast<size_t>(b)]);
  Changed();
}

void TStringList::Move(int from, int to) {
  if (from == to) return;
  if (from < 0 || from >= Count()) IndexError(from);
  if (to < 0 || to >= Count()) IndexError(to);
  Changing();
  std::string s = lines_[static_cast<size_t>(from)];
  TObject* o = objects_[static_cast<size_t>(from)];
  lines_.erase(lines_.begin() + from);
  objects_.erase(objects_.begin() + from);
  // The target index refers to the list after removal. Move(0, 2) on [a, b, c, d] leaves [b, c, d]
  // and then gives [b, c, a, d], with a at index 2 as asked.
  lines_.insert(lines_.begin() + to, s);
  objects_.insert(objects_.begin() + to, o);
  Changed();
}

std::string TStringList::Text() const {
  std::string r;
  for (const std::string& l : lines_) {
    r += l;
    // The last line is terminated too. SetText makes no extra line of that final break, so the
    // text reads back to the same lines.
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(const std::string& text) {
  BeginUpdate();
  Clear();
  size_t i = 0;
  // CR LF, a lone CR and a lone LF each end one line: "a\n\nb" gives a, an empty line and b.
  while (i < text.size()) {
    size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    if (sorted_) {
      Add(text.substr(i, e - i));
    } else {  // what Add does at the end of an unsorted list, the line made in place
      lines_.emplace_back(text, i, e - i);
      objects_.push_back(nullptr);
      // Inside the update block this raises change_count_ without firing OnChange.
      Changed();
    }
    if (e < text.size() && text[e] == '\r') {
      ++e;
      if (e < text.size() && text[e] == '\n') ++e;
    } else if (e < text.size()) {
      ++e;
    }
    i = e;
  }
  EndUpdate();
}

std::string TStringList::DelimitedText() const {
  // One empty line would otherwise look the same as an empty list, so it is written as a pair of
  // quotes, which SetDelimitedText reads back as one empty item.
  if (Count() == 1 && lines_[0].empty()) return std::string(2, QuoteChar);
  std::string r;
  for (size_t k = 0; k < lines_.size(); ++k) {
    const std::string& s = lines_[k];
    bool quote = false;
    for (char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      // Blanks and control characters need quotes unless StrictDelimiter is set, because the
      // reader treats them as separators.
      if (ch == QuoteChar || ch == Delimiter || (!StrictDelimiter && c <= ' ')) {
        quote = true;
        break;
      }
    }
    if (k > 0) r += Delimiter;
    r += quote ? AnsiQuotedStr(s, QuoteChar) : s;
  }
  return r;
}

void TStringList::SetDelimitedText(const std::string& text) {
  BeginUpdate();
  Clear();
  size_t p = 0;
  const size_t n = text.size();
  auto blank = [&text](size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    return c >= 1 && c <= ' ';
  };
  if (!StrictDelimiter) {
    while (p < n && blank(p)) ++p;
  }
  while (p < n) {
    std::string s;
    if (text[p] == QuoteChar) {
      ++p;
      while (p < n) {
        if (text[p] == QuoteChar) {
          // A doubled quote inside a quoted item stands for one. With comma and double quote set,
          // "b ""c""" reads as b "c".
          if (p + 1 < n && text[p + 1] == QuoteChar) {
            s += QuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += text[p++];
      }
    } else {
      const size_t start = p;
      // A blank ends an unquoted item as well, unless StrictDelimiter is set: "a b,c" gives three
      // items, but two when strict.
      while (p < n && text[p] != Delimiter &&
             (StrictDelimiter || static_cast<unsigned char>(text[p]) > ' ')) {
        ++p;
      }
      s = text.substr(start, p - start);
    }
    Add(s);
    if (!StrictDelimiter) {
      while (p < n && blank(p)) ++p;
    }
    if (p < n && text[p] == Delimiter) {
      // A delimiter at the very end means one more empty item, which the loop would not reach:
      // "a," gives a and an empty one. In "a,,b" the empty middle item comes from the ordinary
      // path.
      if (p + 1 == n) Add("");
      ++p;
      if (!StrictDelimiter) {
        while (p < n && blank(p)) ++p;
      }
    }
  }
  EndUpdate();
}

std::string TStringList::CommaText() const {
  // Works on a copy, so a const list can be written with comma and double quote while its own
  // settings stay as they are.
  TStringList copy(lines_);
  copy.Delimiter = ',';
  copy.QuoteChar = '"';
  return copy.DelimitedText();
}

void TStringList::SetCommaText(const std::string& text) {
  const char d = Delimiter;
  const char q = QuoteChar;
  const bool strict = StrictDelimiter;
  Delimiter = ',';
  QuoteChar = '"';
  StrictDelimiter = false;
  try {
    // This can throw, for instance on a refused duplicate in a sorted list; the caller's three
    // settings are put back on both paths.
    SetDelimitedText(text);
  } catch (...) {
    Delimiter = d;
    QuoteChar = q;
    StrictDelimiter = strict;
    throw;
  }
  Delimiter = d;
  QuoteChar = q;
  StrictDelimiter = strict;
}

std::string TStringList::Names(int index) const {
  const std::string& s = (*this)[index];
  // Splits at the first '=', so "a=b=c" has the name a and the value "b=c". A line without '=' has
  // neither, and an index past the end throws.
  const size_t p = s.find('=');
  return p == std::string::npos ? "" : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  // A negative index gives an empty value, so a failed name search can be passed straight in; one
  // that is too large still throws.
  if (index < 0) return "";
  const std::string& s = (*this)[index];
  const size_t p = s.find('=');
  return p == std::string::npos ? "" : s.substr(p + 1);
}

std::string TStringList::Values(const std::string& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? "" : ValueFromIndex(i);
}

void TStringList::SetValues(const std::string& name, const std::string& value) {
  const int i = IndexOfName(name);
  // An empty value removes the entry, or does nothing if there is none, so Values answers ""
  // either way.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) {
    Add(name + "=" + value);
  } else if (sorted_) {
    // A sorted list keeps its order: the line goes back in by value.
    BeginUpdate();
    Delete(i);
    Add(name + "=" + value);
    EndUpdate();
  } else {
    SetStrings(i, name + "=" + value);
  }
}

int TStringList::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = lines_[static_cast<size_t>(i)];
    const size_t p = s.find('=');
    // The length test comes first and spares most lines the substring.
    if (p != std::string::npos && p == name.size() && SameLine(s.substr(0, p), name, CaseSensitive)) {
      return i;
    }
  }
  return -1;
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // Sorted before the flag goes up, so the binary search never meets an unordered list. Switching
  // the flag off keeps the current order.
  if (sorted) Sort();
  sorted_ = sorted;
}

void TStringList::Sort() {
  if (lines_.size() < 2) return;
  Changing();
  // Positions are sorted instead of lines, so that lines and objects can be rearranged alike: c,
  // a, b gives the order 1, 2, 0. Equal lines keep their relative order.
  std::vector<size_t> order(lines_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return CompareStrings(lines_[a], lines_[b], CaseSensitive) < 0;
  });
  std::vector<std::string> lines;
  std::vector<TObject*> objects;
  for (size_t i : order) {
    lines.push_back(lines_[i]);
    objects.push_back(objects_[i]);
  }
  lines_ = std::move(lines);
  objects_ = std::move(objects);
  Changed();
}

void TStringList::BeginUpdate() {
  if (update_count_ == 0) {
    if (OnChanging) OnChanging(this);
  }
  // Blocks may nest; the outermost pair fires the events, one at each end.
  ++update_count_;
}

void TStringList::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored and does not take the count below zero.
  if (update_count_ == 0) return;
  --update_count_;
  if (update_count_ == 0) {
    if (OnChange) OnChange(this);
  }
}

void TStringList::Changing() {
  if (update_count_ == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  // Counted even while events are held back, so the counter shows edits made inside an update
  // block.
  ++change_count_;
  if (update_count_ == 0 && OnChange) OnChange(this);
}

namespace {
bool ValidUtf8(const std::string& s) {
  // Decoding maps a stray byte to itself; re-encoding differs exactly when one was found.
  return utf8::Encode(utf8::Decode(s)) == s;
}
}  // namespace

void TStringList::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A directory can open for reading on some systems and fail later, so it is tested separately
  // and reported with its own error.
  if (!in || DirectoryExists(path)) {
    const int err = DirectoryExists(path) ? EISDIR : errno;
    throw EInOutError("Cannot open file \"" + path + "\". " + std::strerror(err));
  }
  std::ostringstream buf;
  // An empty file puts buf in a failed state, as nothing was inserted, but str() still gives the
  // empty text wanted here.
  buf << in.rdbuf();
  std::string data = buf.str();
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) {
    data.erase(0, 3);
  } else if (!ValidUtf8(data)) {
    // A lone byte E7 (ç) decodes to itself and is written back as the two bytes C3 A7.
    data = utf8::Encode(utf8::Decode(data));  // an ANSI file: its bytes are Latin-1
  }
  // The list is replaced once the file has been read, so a file that cannot be opened leaves the
  // old lines untouched.
  SetText(data);
}

void TStringList::SaveToFile(const std::string& path) const {
  // Opening empties an existing file, so its former content is gone even if the write then fails.
  // No byte order mark is written.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  const std::string text = Text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw EInOutError("Cannot write file \"" + path + "\"");
}
