#include "suite/host/host/desk_patch.h"

#include <string>

namespace host {

using nlohmann::json;

namespace {

json NodePatch(const json& base, const json& now);

// One entry a child: 0 for the base's child at that place when unchanged (same name), its
// patch when changed, the whole node when the base has none there.
json ChildrenPatch(const json& base, const json& now) {
  json out = json::array();
  for (size_t i = 0; i < now.size(); ++i) {
    const json& n = now[i];
    if (i < base.size() && base[i].is_object() && n.is_object() && base[i].value("name", "") == n.value("name", "") &&
        base[i].value("kind", "") == n.value("kind", ""))
      out.push_back(base[i] == n ? json(0) : NodePatch(base[i], n));
    else
      out.push_back(n);
  }
  return out;
}

// A grid's rows: one entry a row, 0 for the base's row at that place when it is the same.
json RowsPatch(const json& base, const json& now) {
  json out = json::array();
  for (size_t i = 0; i < now.size(); ++i) out.push_back(i < base.size() && base[i] == now[i] ? json(0) : now[i]);
  return out;
}

json NodePatch(const json& base, const json& now) {
  json out{{"~", 1}};
  for (auto it = now.begin(); it != now.end(); ++it) {
    const std::string& key = it.key();
    const auto b = base.find(key);
    if (b != base.end() && *b == *it) continue;
    if (b != base.end() && b->is_array() && it->is_array() && key == "controls")
      out[key] = ChildrenPatch(*b, *it);
    else if (b != base.end() && b->is_array() && it->is_array() && key == "rows")
      out[key] = RowsPatch(*b, *it);
    else if (b != base.end() && b->is_object() && it->is_object() && key == "view")
      out[key] = NodePatch(*b, *it);
    else
      out[key] = *it;
  }
  json gone = json::array();
  for (auto it = base.begin(); it != base.end(); ++it)
    if (!now.contains(it.key())) gone.push_back(it.key());
  if (!gone.empty()) out["-"] = gone;
  return out;
}

// Keys that say something once, about this answer only: never part of the desk compared.
const char* const kOnce[] = {"notices", "error", "stale", "refused"};

}  // namespace

json DeskPatch(const json& base, const json& now) {
  json out = json::object();
  for (auto it = now.begin(); it != now.end(); ++it)
    if (it.key() != "windows") out[it.key()] = *it;
  if (!now.contains("windows")) return out;
  json windows = json::array();
  const json none = json::array();
  const json& before = base.contains("windows") && base["windows"].is_array() ? base["windows"] : none;
  if (now.contains("windows") && now["windows"].is_array())
    for (const json& w : now["windows"]) {
      const std::string name = w.value("name", "");
      const json* b = nullptr;
      for (const json& x : before)
        if (x.value("name", "") == name) b = &x;
      if (b == nullptr) {
        windows.push_back(w);
      } else if (*b == w) {
        windows.push_back({{"name", name}, {"=", 1}});
      } else {
        json p = NodePatch(*b, w);
        p["name"] = name;
        windows.push_back(p);
      }
    }
  out["windows"] = windows;
  return out;
}

json DeskPatcher::Answer(json now, std::optional<long> have) {
  if (!have || !now.is_object() || !now.contains("phase") || now.contains("unchanged")) return now;
  json desk = now;
  for (const char* key : kOnce) desk.erase(key);
  std::lock_guard<std::mutex> lock(mutex_);
  const bool patch = *have == number_ && !last_.is_null() && last_.value("phase", "") == desk.value("phase", "");
  json out;
  if (patch) {
    out = DeskPatch(last_, now);
    out["patch"] = number_;
  } else {
    out = std::move(now);
  }
  last_ = std::move(desk);
  out["desk"] = ++number_;
  return out;
}

}  // namespace host
