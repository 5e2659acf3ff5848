#pragma once
// Record storage shared by the data layer's sources (not part of the public interface).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/data/dataset.h"

// A row's values as read, kept once the row changed. Most rows never change: an empty one
// costs a pointer in every row (a dataset holds thousands), not a vector.
class TOldValues {
 public:
  TOldValues() = default;
  TOldValues(const TOldValues& o) : kept_(o.kept_ ? std::make_unique<std::vector<Variant>>(*o.kept_) : nullptr) {}
  TOldValues(TOldValues&&) noexcept = default;
  TOldValues& operator=(const TOldValues& o) {
    if (this != &o) kept_ = o.kept_ ? std::make_unique<std::vector<Variant>>(*o.kept_) : nullptr;
    return *this;
  }
  TOldValues& operator=(TOldValues&&) noexcept = default;
  TOldValues& operator=(const std::vector<Variant>& values) {
    kept_ = std::make_unique<std::vector<Variant>>(values);
    return *this;
  }
  bool empty() const { return !kept_ || kept_->empty(); }
  size_t size() const { return kept_ ? kept_->size() : 0; }
  const Variant& operator[](size_t i) const { return (*kept_)[i]; }
  const std::vector<Variant>& Values() const { return kept_ ? *kept_ : kNone; }
  void clear() { kept_.reset(); }

 private:
  static inline const std::vector<Variant> kNone;
  std::unique_ptr<std::vector<Variant>> kept_;
};

// One row. The blob marks of the row being edited are the dataset's: no stored row has any.
struct TRecordData {
  std::vector<Variant> values;  // one per field slot
  TOldValues old;               // values as read, kept once the row changed; empty otherwise
  TUpdateStatus status = usUnmodified;
  bool applied = false;  // its pending change was already written (not yet committed)
  bool made = false;     // posted here as new: its values were never read from the database
  long seq = 0;          // order of its pending change
  uint64_t id = 0;       // which placement of the storage: a bookmark matches only its own
};

struct TBookmarkData {
  std::weak_ptr<TRecordData> record;
  uint64_t id = 0;
  const TDataSet* owner = nullptr;
};

// Text helpers shared by the sources.
namespace data_detail {
std::string Upper(const std::string& s);
bool SameName(const std::string& a, const std::string& b);
}  // namespace data_detail
