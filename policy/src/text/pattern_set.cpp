#include "text/pattern_set.h"

#include <algorithm>
#include <cstring>

namespace devctl {
namespace {

constexpr uint32_t kNone = PatternSet::kNone;

// The node reached from node by byte, or kNone.
uint32_t child(const PatternSet& set, uint32_t node, unsigned char byte) {
    const auto first = set.edge_byte.begin() + set.edges_from[node];
    const auto last = set.edge_byte.begin() + set.edges_from[node + 1];
    const auto at = std::lower_bound(first, last, byte);
    if (at == last || *at != byte) return kNone;
    return set.edge_to[static_cast<size_t>(at - set.edge_byte.begin())];
}

// The patterns under one node: a range of the sorted order, and the length
// of the node's prefix.
struct Span {
    uint32_t begin, end, depth;
};

// Node by node in breadth-first order, from the patterns sorted so that each
// node's patterns are one range: those ending at the node come first, then
// one run per next byte, each run a child. first_end is left holding each
// node's own end only.
void build_trie(PatternSet& set, const std::vector<std::string_view>& patterns,
                const std::vector<uint32_t>& order) {
    std::vector<Span> spans{{0, static_cast<uint32_t>(order.size()), 0}};
    set.ids_from.push_back(0);
    for (size_t node = 0; node < spans.size(); ++node) {
        auto [begin, end, depth] = spans[node];
        set.edges_from.push_back(static_cast<uint32_t>(set.edge_to.size()));
        set.first_end.push_back(kNone);
        if (begin < end && patterns[order[begin]].size() == depth) {
            set.first_end.back() = static_cast<uint32_t>(set.ids_from.size() - 1);
            for (; begin < end && patterns[order[begin]].size() == depth; ++begin) set.ids.push_back(order[begin]);
            set.ids_from.push_back(static_cast<uint32_t>(set.ids.size()));
        }
        while (begin < end) {
            const auto byte = static_cast<unsigned char>(patterns[order[begin]][depth]);
            uint32_t stop = begin + 1;
            while (stop < end && static_cast<unsigned char>(patterns[order[stop]][depth]) == byte) ++stop;
            set.edge_byte.push_back(byte);
            set.edge_to.push_back(static_cast<uint32_t>(spans.size()));
            spans.push_back({begin, stop, depth + 1});
            begin = stop;
        }
    }
    set.edges_from.push_back(static_cast<uint32_t>(set.edge_to.size()));
}

// Breadth first, so that a node's suffixes, all shallower, are done before it.
void link_suffixes(PatternSet& set) {
    const size_t nodes = set.first_end.size();
    set.fallback.assign(nodes, 0);
    set.next_end.assign(set.ids_from.size() - 1, kNone);
    for (uint32_t node = 0; node < nodes; ++node) {
        for (uint32_t edge = set.edges_from[node]; edge < set.edges_from[node + 1]; ++edge) {
            const uint32_t next = set.edge_to[edge];
            uint32_t suffix = 0;
            for (uint32_t from = set.fallback[node]; node != 0; from = set.fallback[from]) {
                suffix = child(set, from, set.edge_byte[edge]);
                if (suffix != kNone || from == 0) break;
            }
            if (suffix == kNone) suffix = 0;
            set.fallback[next] = suffix;
            uint32_t& own = set.first_end[next];
            if (own == kNone)
                own = set.first_end[suffix];
            else
                set.next_end[own] = set.first_end[suffix];
        }
    }
}

}  // namespace

PatternSet make_pattern_set(const std::vector<std::string_view>& patterns) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < patterns.size(); ++i)
        if (!patterns[i].empty()) order.push_back(i);
    // Stable, so that equal patterns keep their positions ascending.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return patterns[a] < patterns[b]; });
    PatternSet set;
    set.listed = patterns.size();
    build_trie(set, patterns, order);
    link_suffixes(set);
    return set;
}

size_t first_pattern_in(const PatternSet& set, PatternScan& scan, std::string_view text, size_t from) {
    size_t best = std::string_view::npos;
    if (from >= set.listed || set.ids.empty()) return best;
    const size_t ends = set.next_end.size();
    if (scan.seen.size() < ends) scan.seen.resize(ends, 0);
    if (++scan.round == 0) {
        std::fill(scan.seen.begin(), scan.seen.end(), 0);
        scan.round = 1;
    }
    // Where every pattern starts with one byte, text up to that byte is
    // passed over at once whenever no match is under way.
    const bool one_start = set.edges_from[1] == 1;
    uint32_t node = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (node == 0 && one_start) {
            const void* start = std::memchr(text.data() + i, set.edge_byte[0], text.size() - i);
            if (start == nullptr) break;
            i = static_cast<size_t>(static_cast<const char*>(start) - text.data());
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        uint32_t next;
        while ((next = child(set, node, byte)) == kNone && node != 0) node = set.fallback[node];
        node = next == kNone ? 0 : next;
        // An end reached before in this search had its shorter ends reached then.
        for (uint32_t end = set.first_end[node]; end != kNone && scan.seen[end] != scan.round;
             end = set.next_end[end]) {
            scan.seen[end] = scan.round;
            const auto first = set.ids.begin() + set.ids_from[end];
            const auto last = set.ids.begin() + set.ids_from[end + 1];
            const auto at = std::lower_bound(first, last, from);
            if (at == last) continue;
            best = std::min<size_t>(best, *at);
            if (best == from) return best;
        }
    }
    return best;
}

}  // namespace devctl
