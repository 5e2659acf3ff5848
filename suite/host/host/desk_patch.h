#pragma once
// What changed of the desk since the one the page holds (docs/browser.md, "Patches"): the
// host keeps the last desk it sent the page; an answer to a page holding exactly that desk
// carries only what changed in it, anything else the whole desk.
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
  // The answer to a request: a program's (have: none) gets the desk as it is; the page's,
  // which holds desk number have (-1: none), gets it numbered as "desk", as a patch of the
  // last desk the page was sent when that is the one it holds. A desk with "unchanged", or
  // an answer without a phase (a refusal before the session), goes as it is.
  nlohmann::json Answer(nlohmann::json now, std::optional<long> have);

 private:
  std::mutex mutex_;
  nlohmann::json last_;  // the last desk sent to the page, without its one-time keys
  long number_ = 0;      // its number ("desk")
};

}  // namespace host
