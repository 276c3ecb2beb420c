#pragma once
// Union of two lists: the add-on's elements moved in, the list sorted and
// every run of duplicates cut down to its first element.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "model/policy.h"

namespace devctl {

// Order and duplicate test of one element type. The default (integers,
// device enumerations by number, strings by unsigned bytes, records field by
// field, rules too) is the element's own < and ==.
template <class T>
struct MergeOrder {
    static bool less(const T& a, const T& b) { return a < b; }
    static bool same(const T& a, const T& b) { return a == b; }
};

template <>
struct MergeOrder<Pvid> {
    static bool less(const Pvid& a, const Pvid& b) { return a < b; }
    // Ignores the name: of entries differing only in name, the first in
    // order (no name, then the smallest) stays.
    static bool same(const Pvid& a, const Pvid& b);
};

// Sorts and de-duplicates even when add is empty, base duplicates included.
// A list that took part in a merge before is sorted already, and an add-on
// list often is: each part is sorted only where it is not, and the two are
// merged, so adding a few elements to a long list costs a pass over it, not
// a sort. Ties in the order only occur between duplicates, so neither sort
// needs to be stable.
template <class T>
void merge_list(std::vector<T>& base, std::vector<T>&& add) {
    auto less = [](const T& a, const T& b) { return MergeOrder<T>::less(a, b); };
    auto sort_unless_sorted = [&](auto first, auto last) {
        if (!std::is_sorted(first, last, less)) std::sort(first, last, less);
    };
    const size_t base_size = base.size();
    base.insert(base.end(), std::make_move_iterator(add.begin()), std::make_move_iterator(add.end()));
    const auto mid = base.begin() + static_cast<std::ptrdiff_t>(base_size);
    sort_unless_sorted(base.begin(), mid);
    sort_unless_sorted(mid, base.end());
    std::inplace_merge(base.begin(), mid, base.end(), less);
    auto same = [](const T& a, const T& b) { return MergeOrder<T>::same(a, b); };
    base.erase(std::unique(base.begin(), base.end(), same), base.end());
}

}  // namespace devctl
