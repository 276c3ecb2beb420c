// Sorted union of lists: order, duplicate tests and the first-of-a-run rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "merge_builders.h"
#include "policy/merge_list.h"

namespace devctl {
namespace {

using test::rule;

// Takes both lists by value so each case's own vectors stay untouched, merges in place on the
// copy, and returns the copy so one expectation can compare the whole result.
template <class T>
std::vector<T> merged(std::vector<T> base, std::vector<T> add) {
    merge_list(base, std::move(add));
    return base;
}

struct IntCase {
    const char* what;
    std::vector<int32_t> base, add, expected;
};

// The base need not be sorted or free of duplicates: {5, 1, 5} plus {3} gives {1, 3, 5}. An empty
// add-on still sorts and deduplicates the base.
TEST(MergeListTest, Integers) {
    const IntCase cases[] = {
        {"union sorted, base duplicate dropped", {5, 1, 5}, {3}, {1, 3, 5}},
        {"empty add still sorts and dedups", {2, 2, 1}, {}, {1, 2}},
        {"empty base takes add, sorted", {}, {9, 9, -3}, {-3, 9}},
        {"both empty", {}, {}, {}},
        {"single element", {7}, {}, {7}},
        {"signed order", {0, INT_MAX}, {INT_MIN, -1}, {INT_MIN, -1, 0, INT_MAX}},
        {"add duplicates base", {4, 2}, {2, 4}, {2, 4}},
        {"sorted base, unsorted add on both sides of it", {1, 4, 6}, {9, 4, 0, 5, 0}, {0, 1, 4, 5, 6, 9}},
    };
    for (const auto& c : cases) EXPECT_EQ(merged(c.base, c.add), c.expected) << c.what;
}

// Bytes compare as unsigned and a prefix sorts first: "" < "Z" (0x5a) < "a" < "ab" < "b". The last
// string starts with byte 0xc3, above 0x7f, so it goes after "b" rather than ahead of "Z".
TEST(MergeListTest, StringsCompareUnsignedBytesShorterFirst) {
    EXPECT_EQ(merged<std::string>({"b", "ab", "\xc3\xa9", "a"}, {"Z", "ab", ""}),
              (std::vector<std::string>{"", "Z", "a", "ab", "b", "\xc3\xa9"}));
    // A string with an embedded NUL is a different string from its prefix.
    EXPECT_EQ(merged<std::string>({std::string("a\0", 2)}, {"a"}).size(), 2u);
}

// Enumerators order by their numeric value, not by name, as the expected orders show. The two Mmc
// entries in the base collapse into one.
TEST(MergeListTest, DeviceEnumerationsByNumber) {
    EXPECT_EQ(merged<UsbType>({UsbType::Usb8020, UsbType::Hid}, {UsbType::Usb, UsbType::Hid}),
              (std::vector<UsbType>{UsbType::Usb, UsbType::Hid, UsbType::Usb8020}));
    EXPECT_EQ(merged<DeviceType>({DeviceType::AudioMic, DeviceType::Cdrom}, {DeviceType::Bluetooth}),
              (std::vector<DeviceType>{DeviceType::Bluetooth, DeviceType::Cdrom, DeviceType::AudioMic}));
    EXPECT_EQ(merged<InterfaceType>({InterfaceType::Mmc, InterfaceType::Mmc}, {InterfaceType::Serial}),
              (std::vector<InterfaceType>{InterfaceType::Serial, InterfaceType::Mmc}));
}

// Fixes the third field at 2, so the Pvids built here differ only in usb_type, pid, serial and
// name.
Pvid pvid(int32_t usb_type, uint32_t pid, std::optional<std::string> serial, std::optional<std::string> name) {
    return Pvid{usb_type, pid, 2, std::move(serial), std::move(name)};
}

struct PvidCase {
    const char* what;
    std::vector<Pvid> base, add;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> expected;  // serial, name
};

// Pvids equal except for name count as duplicates, and only one of them is kept, yet name still
// orders them. An absent name sorts before any string, and "a" sorts before "b". An absent serial
// and an empty serial are different entries.
TEST(MergeListTest, PvidDuplicatesIgnoreTheName) {
    const auto none = std::nullopt;
    const PvidCase cases[] = {
        {"absent name wins over a present one", {pvid(8, 1, "s", "disk")}, {pvid(8, 1, "s", none)}, {{"s", none}}},
        {"smallest name wins", {pvid(8, 1, none, "b")}, {pvid(8, 1, none, "a")}, {{none, "a"}}},
        {"absent serial differs from empty serial", {pvid(8, 1, "", none)}, {pvid(8, 1, none, none)},
         {{none, none}, {"", none}}},
        {"serial prefix sorts first", {pvid(8, 1, "abc", none)}, {pvid(8, 1, "ab", none), pvid(8, 1, "b", none)},
         {{"ab", none}, {"abc", none}, {"b", none}}},
    };
    for (const auto& c : cases) {
        const auto out = merged(c.base, c.add);
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].serial, c.expected[i].first) << c.what;
            EXPECT_EQ(out[i].name, c.expected[i].second) << c.what;
        }
    }
}

// Inputs (0,1,x), (-1,max,x), (0,max,x) and (0,1,y) sort with (-1,max) first, so usb_type is
// signed and compared before pid. Pid 4294967295 sorts after 1, so pid is unsigned. (0,1,x) and
// (0,1,y) are name-only duplicates and x stays, which leaves three entries.
TEST(MergeListTest, PvidNumericFieldsOrderAndDistinguish) {
    const auto out = merged<Pvid>({pvid(0, 1, "s", "x"), pvid(-1, 4294967295u, "s", "x")},
                                  {pvid(0, 4294967295u, "s", "x"), pvid(0, 1, "s", "y")});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].usb_type, -1);
    EXPECT_EQ(out[1].pid, 1u);
    EXPECT_EQ(out[1].name, "x");
    EXPECT_EQ(out[2].pid, 4294967295u);
}

// Name and type together make a Netcard. The two identical base entries collapse, while eth0 with
// the other type stays, placed by its type within the name.
TEST(MergeListTest, NetcardKeepsSameNameWithDifferentType) {
    const auto out = merged<Netcard>({{"eth0", NetcardType::Netcard}, {"eth0", NetcardType::Netcard}},
                                     {{"eth0", NetcardType::WirelessCard}, {"a", NetcardType::Netcard}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].name, "a");
    EXPECT_EQ(out[1].netcard_type, NetcardType::WirelessCard);
    EXPECT_EQ(out[2].netcard_type, NetcardType::Netcard);
}

// Sameness takes every field here. rule(nullopt) with the default permission {r} and with {r, w}
// both stay, while the three rule("b") copies across base and add-on become one. An absent name
// sorts before "", which sorts before "b", giving four rules.
TEST(MergeListTest, RulesSortAndDropOnlyWhollyEqualRules) {
    std::vector<PolicyRule> base{rule("b", "/x"), rule(std::nullopt, "/x"), rule("b", "/x")};
    merge_list(base, {rule("", "/x"), rule(std::nullopt, "/x", {"r", "w"}), rule("b", "/x")});
    ASSERT_EQ(base.size(), 4u);
    EXPECT_EQ(base[0].name, std::nullopt);
    EXPECT_EQ(base[0].permission, (std::vector<std::string>{"r"}));
    EXPECT_EQ(base[1].name, std::nullopt);
    EXPECT_EQ(base[1].permission, (std::vector<std::string>{"r", "w"}));
    EXPECT_EQ(base[2].name, "");  // an empty name is not the absent name
    EXPECT_EQ(base[3].name, "b");
}

// The base cycles 0..99 and the add-on 99..0, each 10000 long, so 20000 inputs must collapse to
// exactly 0..99 in order.
TEST(MergeListTest, ManyDuplicatesCollapse) {
    std::vector<int32_t> base, add;
    for (int i = 0; i < 10000; ++i) {
        base.push_back(i % 100);
        add.push_back(99 - i % 100);
    }
    merge_list(base, std::move(add));
    ASSERT_EQ(base.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(base[i], i);
}

// The union against its definition (append, sort the whole, keep the first
// of each run of duplicates), on bases sorted as an earlier merge leaves
// them or not, add-ons sorted or not, duplicates within and across both.
template <class T, class Make>
void check_against_definition(Make make) {
    // A fixed seed draws the same 2000 rounds on every run, so the round number in a failure
    // message points at one case that can be reproduced.
    std::mt19937 random(7);
    const auto less = MergeOrder<T>::less;
    for (int round = 0; round < 2000; ++round) {
        std::vector<T> base(random() % 10), add(random() % 10);
        for (T& x : base) x = make(random);
        for (T& x : add) x = make(random);
        // Merging with an empty add-on sorts and deduplicates the base, the shape an earlier merge
        // would leave. In the other rounds the base stays raw.
        if (random() % 2) base = merged(base, {});
        if (random() % 2) std::sort(add.begin(), add.end(), less);
        std::vector<T> expected = base;
        expected.insert(expected.end(), add.begin(), add.end());
        std::sort(expected.begin(), expected.end(), less);
        // std::unique keeps the first element of each run that same joins, so after the full sort
        // this is the reference union the merge must equal.
        expected.erase(std::unique(expected.begin(), expected.end(), MergeOrder<T>::same), expected.end());
        ASSERT_EQ(merged(base, add), expected) << "round " << round;
    }
}

TEST(MergeListTest, AgreesWithSortingTheWholeList) {
    // r() % 8 - 4 gives values -4..3: eight values across up to eighteen entries, so duplicates
    // are frequent.
    check_against_definition<int32_t>([](std::mt19937& r) { return static_cast<int32_t>(r() % 8) - 4; });
    check_against_definition<std::string>([](std::mt19937& r) {
        static const std::string texts[] = {"", "a", "ab", "b", "\xff"};
        return texts[r() % 5];
    });
    // Entries that differ only in name: the one that sorts first stays,
    // from the base or the add-on.
    check_against_definition<Pvid>([](std::mt19937& r) {
        // Serial draws only from nullopt and "a", and name draws from all three. Usb_type and pid
        // are each 0 or 1, so many entries agree on every field but name.
        static const std::optional<std::string> texts[] = {std::nullopt, "a", "b"};
        return Pvid{static_cast<int32_t>(r() % 2), static_cast<uint32_t>(r() % 2), 2, texts[r() % 2], texts[r() % 3]};
    });
}

}  // namespace
}  // namespace devctl
