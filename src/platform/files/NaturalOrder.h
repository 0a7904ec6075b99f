#pragma once

#include <string_view>

// The order in which a folder's children are listed: case-insensitive (ASCII), runs of digits
// compared by value, ties broken by the exact bytes so that no two different names are equal.
bool naturalLess(std::string_view a, std::string_view b);
