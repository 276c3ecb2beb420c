/*
 * Pairs base items with add-on items by name, through a sorted NameIndex or the BaseNames chains.
 * It then flags each pair whose add-on item no later base item takes.
 */
#include "policy/merge_match.h"

namespace devctl {

NameIndex::const_iterator first_named(const NameIndex& index, std::string_view name) {
    // The pair (name, 0) sorts before every entry of that name, so lower_bound lands on its lowest
    // position.
    auto it = std::lower_bound(index.begin(), index.end(), std::pair(name, size_t{0}));
    return it != index.end() && it->first == name ? it : index.end();
}

std::vector<NameMatch> match_names(const BaseNames& base, const NameIndex& add) {
    std::vector<NameMatch> matches;
    for (size_t i = 0; i < add.size(); ++i) {
        const auto [name, position] = add[i];
        if (i > 0 && add[i - 1].first == name) continue;  // a later add-on item of a name already matched
        auto first = base.first.find(name);
        if (first == base.first.end()) continue;
        // This follows the chain that index_base_names built, which ends at next.size().
        for (size_t at = first->second; at < base.next.size(); at = base.next[at]) matches.push_back({at, position});
    }
    std::sort(matches.begin(), matches.end(), [](const NameMatch& a, const NameMatch& b) { return a.base < b.base; });
    return matches;
}

void mark_last(std::vector<NameMatch>& matches, size_t add_size) {
    std::vector<bool> taken_later(add_size);
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        // Walking backwards, the first visit to an add-on position is its last match in base
        // order.
        it->last = !taken_later[it->add];
        taken_later[it->add] = true;
    }
}

}  // namespace devctl
