#include "text/pattern_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace devctl {
namespace {

constexpr size_t npos = std::string_view::npos;

// Patterns that are suffixes of one another, a repeat, an empty one and one
// that never occurs.
TEST(PatternSet, FirstListedPatternThatOccursFromAPosition) {
    const std::vector<std::string_view> patterns = {"@@b@@", "@@a@@", "", "@@a@@", "a@@", "@@@a@@"};
    const PatternSet set = make_pattern_set(patterns);
    PatternScan scan;
    const std::string_view text = "x@@@a@@y";
    const std::vector<size_t> expected = {1, 1, 3, 3, 4, 5, npos};
    for (size_t from = 0; from < expected.size(); ++from)
        EXPECT_EQ(first_pattern_in(set, scan, text, from), expected[from]) << "from " << from;
    EXPECT_EQ(first_pattern_in(set, scan, "@@b@", 0), npos);
    EXPECT_EQ(first_pattern_in(set, scan, "", 0), npos);
    EXPECT_EQ(first_pattern_in(make_pattern_set({}), scan, text, 0), npos);
}

// Against a search for each pattern in turn, over texts and patterns of few
// letters, so that matches overlap and nest; one working space serves every
// search, as it does for a module's rules.
TEST(PatternSet, AgreesWithSearchingEachPatternInTurn) {
    std::mt19937 random(7);
    auto word = [&](size_t longest, std::string_view letters) {
        std::string text(random() % (longest + 1), ' ');
        for (char& c : text) c = letters[random() % letters.size()];
        return text;
    };
    PatternScan scan;
    for (int round = 0; round < 3000; ++round) {
        const std::string_view letters = round % 2 ? "@a" : "@ab\"";
        std::vector<std::string> owned(random() % 8);
        for (std::string& pattern : owned) pattern = word(5, letters);
        const std::vector<std::string_view> patterns(owned.begin(), owned.end());
        const PatternSet set = make_pattern_set(patterns);
        for (int search = 0; search < 10; ++search) {
            const std::string text = word(24, letters);
            const size_t from = random() % (patterns.size() + 1);
            size_t expected = npos;
            for (size_t i = from; i < patterns.size() && expected == npos; ++i)
                if (!patterns[i].empty() && text.find(patterns[i]) != npos) expected = i;
            ASSERT_EQ(first_pattern_in(set, scan, text, from), expected) << text;
        }
    }
}

}  // namespace
}  // namespace devctl
