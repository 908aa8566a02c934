// How the kernel test's guest counts its checks.
#pragma once

#include <functional>
#include <string>

// Prints and counts one check; answers whether it held.
using GuestCheck = std::function<bool(bool held, const std::string& what)>;
