#pragma once
// Union of two lists: the add-on's elements moved in, the list sorted and
// every run of duplicates cut down to its first element.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <type_traits>
#include <utility>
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
// needs to be stable. Elements that are not trivially copyable are ordered
// by position and each kept one is moved once into place, so a large
// element such as a rule is not moved around during the sort and the merge.
template <class T>
void merge_list(std::vector<T>& base, std::vector<T>&& add) {
    auto less = [](const T& a, const T& b) { return MergeOrder<T>::less(a, b); };
    auto same = [](const T& a, const T& b) { return MergeOrder<T>::same(a, b); };
    // Sorts the two parts of list, split at mid, unless sorted, and merges them.
    auto union_in_place = [](auto& list, size_t mid, auto order_by) {
        const auto split = list.begin() + static_cast<std::ptrdiff_t>(mid);
        if (!std::is_sorted(list.begin(), split, order_by)) std::sort(list.begin(), split, order_by);
        if (!std::is_sorted(split, list.end(), order_by)) std::sort(split, list.end(), order_by);
        std::inplace_merge(list.begin(), split, list.end(), order_by);
    };
    const size_t base_size = base.size();
    if constexpr (std::is_trivially_copyable_v<T>) {
        base.insert(base.end(), add.begin(), add.end());
        union_in_place(base, base_size, less);
        base.erase(std::unique(base.begin(), base.end(), same), base.end());
    } else {
        auto at = [&](size_t i) -> T& { return i < base_size ? base[i] : add[i - base_size]; };
        std::vector<size_t> order(base_size + add.size());
        std::iota(order.begin(), order.end(), size_t{0});
        union_in_place(order, base_size, [&](size_t a, size_t b) { return less(at(a), at(b)); });
        std::vector<T> merged;
        merged.reserve(order.size());
        for (size_t i : order)
            if (merged.empty() || !same(merged.back(), at(i))) merged.push_back(std::move(at(i)));
        base = std::move(merged);
    }
}

}  // namespace devctl
