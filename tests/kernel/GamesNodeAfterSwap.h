// The kernel test's check that the Games tab's reading follows its set through a swapped replug.
#pragma once

#include <functional>
#include <string>

// `check` prints one line per check and counts the failures, as the guest's own checks do.
void RunGamesNodeAfterSwap(const std::function<bool(bool held, const std::string& what)>& check);
