#pragma once
// Which of many fixed texts occur in a longer one, found in a single pass
// over it however many there are: searching for each in turn costs their
// number times the length of the text. The set is a trie of the texts with,
// for every node, where a failed match goes on from (Aho-Corasick).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace devctl {

struct PatternSet {
    static constexpr uint32_t kNone = UINT32_MAX;
    // Nodes in breadth-first order, node 0 the root (the empty prefix). The
    // edges of node n are [edges_from[n], edges_from[n + 1]), by ascending byte.
    std::vector<uint32_t> edges_from;
    std::vector<unsigned char> edge_byte;
    std::vector<uint32_t> edge_to;
    // The node of the longest proper suffix of n's prefix that is in the trie.
    std::vector<uint32_t> fallback;
    // The first of the ends reached at n: the end of n's own pattern if n
    // completes one, else that of its longest suffix that does; kNone if none.
    std::vector<uint32_t> first_end;
    // Per end (one per distinct pattern): the next shorter end among its
    // suffixes, and its positions in the list the set was made from,
    // ascending, as ids[ids_from[e], ids_from[e + 1]).
    std::vector<uint32_t> next_end;
    std::vector<uint32_t> ids_from;
    std::vector<uint32_t> ids;
    // The length of that list: a search from there on finds nothing.
    size_t listed = 0;
};

// The working space of searches in one set, kept from one search to the next
// so that a search costs the text it reads, not the size of the set.
struct PatternScan {
    std::vector<uint32_t> seen;  // per end: the round that last reached it
    uint32_t round = 0;
};

// Empty patterns are left out: like find_pattern, they are never found.
PatternSet make_pattern_set(const std::vector<std::string_view>& patterns);

// The smallest position at or after from, in the list the set was made from,
// of a pattern that occurs in text; npos if none does.
size_t first_pattern_in(const PatternSet& set, PatternScan& scan, std::string_view text, size_t from);

}  // namespace devctl
