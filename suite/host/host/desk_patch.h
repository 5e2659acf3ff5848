#pragma once
// What changed of the desk since the one the page holds (docs/browser.md, "Patches"): the
// host keeps the last desk it sent this session; an answer to a page holding exactly that
// desk carries only what changed in it, anything else the whole desk.
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace host {

// The patch that turns the desk base into now: every key but "windows" as it is; a window
// equal to the base's of its name as {"name", "=": 1}, a changed one as its node patch.
// A node patch (a window, a control, a grid's view) holds "~": 1, the keys whose value
// changed, "-": the keys gone; its "controls" one entry a child (0: the base's child at that
// place, unchanged; a node patch; or a whole node) and a view's "rows" likewise one entry a
// row (0: the base's row at that place).
nlohmann::json DeskPatch(const nlohmann::json& base, const nlohmann::json& now);

class DeskPatcher {
 public:
  // The answer to a request of a page that holds desk number have (none: a program's
  // request, or the page asks for the whole desk): now numbered as "desk", as a patch of
  // the last desk sent when that is the one held. A desk with "unchanged", or one without
  // a phase (a refusal before the session), goes as it is.
  nlohmann::json Answer(nlohmann::json now, std::optional<long> have);

 private:
  std::mutex mutex_;
  nlohmann::json last_;  // the last desk sent, without its one-time keys
  long number_ = 0;      // its number ("desk")
};

}  // namespace host
