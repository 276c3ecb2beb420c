#pragma once
// Which base items an add-on's items merge into: each base item takes the
// first add-on item of its name.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace devctl {

// The names of a list's items with their positions, sorted by name and then
// position. The views point into the items.
using NameIndex = std::vector<std::pair<std::string_view, size_t>>;

template <class Item, class NameOf>
NameIndex index_names(const std::vector<Item>& list, NameOf name_of) {
    NameIndex index;
    index.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) index.emplace_back(name_of(list[i]), i);
    std::sort(index.begin(), index.end());
    return index;
}

// The first entry of the name, or end().
NameIndex::const_iterator first_named(const NameIndex& index, std::string_view name);

struct NameMatch {
    size_t base;        // position of a base item
    size_t add;         // position of the first add-on item of its name
    bool last = false;  // no later base item takes that add-on item
};

// One base list across add-ons. The first add-on to reach it looks each base
// name up among its own, as a lone merge would; from the second on, the base
// names are indexed once and each add-on looks up only its own, so it costs
// about its size and its matches, not the base's size.
struct BaseNames {
    bool reached = false;
    std::unordered_map<std::string_view, size_t> first;  // name: its first position
    std::vector<size_t> next;                            // position: the next of its name, or the size
};

template <class Item, class NameOf>
void index_base_names(BaseNames& names, const std::vector<Item>& base, NameOf name_of) {
    names.first.reserve(base.size());
    names.next.assign(base.size(), base.size());
    for (size_t i = base.size(); i-- > 0;) {
        auto [it, fresh] = names.first.try_emplace(name_of(base[i]), i);
        if (!fresh) names.next[i] = std::exchange(it->second, i);
    }
}

// The matches from the base list's index, in base order.
std::vector<NameMatch> match_names(const BaseNames& base, const NameIndex& add);

// Sets last in matches that are in base order.
void mark_last(std::vector<NameMatch>& matches, size_t add_size);

template <class Item, class NameOf>
std::vector<NameMatch> match_by_name(BaseNames& names, const std::vector<Item>& base, const std::vector<Item>& add,
                                     NameOf name_of) {
    const NameIndex add_names = index_names(add, name_of);
    std::vector<NameMatch> matches;
    if (!names.reached) {
        names.reached = true;
        for (size_t i = 0; i < base.size(); ++i)
            if (auto it = first_named(add_names, name_of(base[i])); it != add_names.end())
                matches.push_back({i, it->second});
    } else {
        if (names.next.empty()) index_base_names(names, base, name_of);
        matches = match_names(names, add_names);
    }
    mark_last(matches, add.size());
    return matches;
}

}  // namespace devctl
