#pragma once
// A window as a tree of JSON objects, read from the same model as TCustomForm::Dump():
// each control with its class, name, kind, caption, value, states, colours, field and
// children in the parent's order; grids with their columns and rows; menus with their items.
// korva-host sends it to the page that draws the live windows (docs/browser.md).
//
// The text of a password edit never leaves the window: it is sent as one '*' a character.
#include <nlohmann/json.hpp>

#include "platform/ui/forms.h"

// The whole window: { "class", "name", "caption", "modal", "active", "focused" (the
// focused control's name), "controls": [...], "menus": [...] }.
nlohmann::json WindowTree(const TCustomForm* form);
// One control and the controls on it.
nlohmann::json ControlTree(const TControl* control);
// A colour as CSS (#rrggbb); the system colours as the classic desktop draws them.
std::string ColorToCss(TColor c);
// Rows a grid sends at most (the rest is said by "moreRows").
constexpr int kTreeMaxRows = 500;
