// Rules the page fuzz checks over every page built, whichever page shows: an unplugged page has
// no enabled writing control, and every page shows what its own set holds or what was typed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DirectInputScript;
class MainFrame;
class wxTextCtrl;

namespace page_fuzz {

// A base-10 number that fits 32 bits at the start of the field's text, or nothing.
std::optional<std::int32_t> NumberIn(const wxTextCtrl* field);

// Why a page of `frame` breaks one of the rules, or nothing. `controllerOf` gives the scripted
// controller behind a record's id.
std::string CheckEveryPage(const MainFrame& frame, const DirectInputScript& script,
                           const std::function<int(int deviceId)>& controllerOf);

} // namespace page_fuzz
