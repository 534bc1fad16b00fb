#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// A file name's place in the natural name order, computed once per name: one element per
/// character, with full-width digits and Latin letters as their ASCII twins and ASCII letters
/// in lower case; a run of digits becomes a marker, its length without leading zeros and its
/// digits, so that runs compare by value; each byte that is not valid UTF-8 counts as one
/// character after every code point. Keys compare element by element, shorter first.
using NameKey = std::u32string;

[[nodiscard]] NameKey MakeNameKey(std::string_view name);

/// A name with its key, made once per name so that a sort computes no key twice.
struct SortName {
    NameKey key;
    std::string_view bytes;
};

[[nodiscard]] SortName MakeSortName(std::string_view name);

/// The name order: by key, and names with equal keys by their bytes, so the order is total
/// and the same in every locale. The sort below uses exactly this comparison.
[[nodiscard]] bool NameBefore(const SortName& a, const SortName& b);

/// True when file name `a` comes before `b` in the name order.
[[nodiscard]] bool NameBefore(std::string_view a, std::string_view b);

/// The indexes of `names` in name order: one key per name, one sort.
[[nodiscard]] std::vector<std::size_t> NameOrder(const std::vector<std::string_view>& names);
