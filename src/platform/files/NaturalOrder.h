#pragma once

#include <string>
#include <string_view>

struct UCollator;

// The order in which a folder's children are listed, the one file managers show: the
// locale's collation with runs of digits compared by their value (any script's decimal
// digits, full-width ones too), case differences counted only after the letters themselves,
// and the exact bytes deciding between names the collation finds equal, so that no two
// different names are equal and the order is the same on every reading.
class NaturalOrder {
public:
    // A locale name as the environment writes it ("sv_SE.UTF-8"); "", "C" and "POSIX" stand
    // for the collation that no language tailors.
    explicit NaturalOrder(std::string_view locale);
    ~NaturalOrder();
    NaturalOrder(const NaturalOrder&) = delete;
    NaturalOrder& operator=(const NaturalOrder&) = delete;

    // The user's: LC_ALL, else LC_COLLATE, else LANG, read once.
    static const NaturalOrder& user();

    // Bytes whose plain byte order is this order, for sorting many names: each name's key is
    // made once instead of at every comparison.
    std::string key(std::string_view name) const;
    bool less(std::string_view a, std::string_view b) const { return key(a) < key(b); }

private:
    UCollator* m_collator = nullptr;
};

// The user's order.
bool naturalLess(std::string_view a, std::string_view b);
