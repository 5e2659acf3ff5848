#pragma once
// Record storage shared by the data layer's sources (not part of the public interface).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/data/dataset.h"

struct TRecordData {
  std::vector<Variant> values;  // one per field slot
  std::vector<Variant> old;     // values as read, kept once the row changed; empty otherwise
  std::vector<uint8_t> blob_modified;  // bytes: a bit vector costs more per row than it saves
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
