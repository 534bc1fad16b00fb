#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "show/name_order.h"

namespace {

using Names = std::vector<std::string>;

struct OrderCase {
    const char* what;
    Names given;     // as a folder might list them
    Names expected;  // in name order
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.what;
}

const std::string kForty = "1" + std::string(39, '0');  // 10^39: far beyond any integer type
const std::string kThirtyNineNines(39, '9');

class NameOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NameOrderTable, SortsAndEveryPairAgrees) {
    const OrderCase& c = GetParam();
    const std::vector<std::string_view> views(c.given.begin(), c.given.end());
    Names sorted;
    for (const std::size_t i : NameOrder(views)) sorted.push_back(c.given[i]);
    EXPECT_EQ(sorted, c.expected);
    // The comparison behind the sort gives the same verdict on every pair, both ways round.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_FALSE(NameBefore(c.expected[i], c.expected[i])) << c.expected[i];
        for (std::size_t j = i + 1; j < c.expected.size(); ++j) {
            EXPECT_TRUE(NameBefore(c.expected[i], c.expected[j])) << c.expected[i] << " < " << c.expected[j];
            EXPECT_FALSE(NameBefore(c.expected[j], c.expected[i])) << c.expected[j] << " < " << c.expected[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameOrderTable,
    ::testing::Values(
        OrderCase{"NumbersByValue", {"10.jpg", "9.jpg", "1.jpg"}, {"1.jpg", "9.jpg", "10.jpg"}},
        OrderCase{"CaseIgnoredThenBytes", {"b.JPG", "a.jpg", "A.jpg"}, {"A.jpg", "a.jpg", "b.JPG"}},
        OrderCase{"FullWidthDigits", {"q１０.jpg", "q２.jpg", "q1.jpg"}, {"q1.jpg", "q２.jpg", "q１０.jpg"}},
        OrderCase{"MixedWidthDigitsFormOneRun", {"q1０.jpg", "q9.jpg"}, {"q9.jpg", "q1０.jpg"}},
        OrderCase{"ShorterFirst", {"a1.jpg", "a.jpg"}, {"a.jpg", "a1.jpg"}},
        OrderCase{"Japanese", {"問題02.jpg", "問題01.jpg", "答え01.jpg"}, {"問題01.jpg", "問題02.jpg", "答え01.jpg"}},
        OrderCase{"LeadingZerosTieThenBytes", {"7.jpg", "007.jpg"}, {"007.jpg", "7.jpg"}},
        OrderCase{"ZerosOnly", {"a00.jpg", "a.jpg", "a0.jpg"}, {"a.jpg", "a0.jpg", "a00.jpg"}},
        // A tied run is passed over whole: the leading zero of "02" decides nothing before the "-1".
        OrderCase{"TiedRunsPassedOver",
                  {"p2-10.jpg", "p10.jpg", "p2-9.jpg", "p02-1.jpg"},
                  {"p02-1.jpg", "p2-9.jpg", "p2-10.jpg", "p10.jpg"}},
        OrderCase{"FortyDigits",
                  {"x" + kForty + ".jpg", "x2.jpg", "x" + kThirtyNineNines + ".jpg", "x0000" + kForty + ".jpg"},
                  {"x2.jpg", "x" + kThirtyNineNines + ".jpg", "x0000" + kForty + ".jpg", "x" + kForty + ".jpg"}},
        OrderCase{"OnlyAnExtension", {"a.jpg", "0.jpg", ".jpg"}, {".jpg", "0.jpg", "a.jpg"}},
        // A digit against another character compares as the code point of a digit.
        OrderCase{"DigitAgainstOthers", {"aa.jpg", "a1.jpg", "a-.jpg"}, {"a-.jpg", "a1.jpg", "aa.jpg"}},
        // Letters count as lower case, so '_' (between 'Z' and 'a') comes before every letter.
        OrderCase{"FullWidthLettersAndFolding",
                  {"Ｂ.jpg", "ａ.jpg", "a.jpg", "_.jpg", "A.jpg"},
                  {"_.jpg", "A.jpg", "a.jpg", "ａ.jpg", "Ｂ.jpg"}},
        // Bytes outside valid UTF-8 (Shift-JIS, cut short, overlong, surrogate) come after every
        // code point, U+10FFFF included, each byte on its own and in byte order.
        OrderCase{
            "NotUtf8",
            {"\xff.jpg", "\xe3\x81.jpg", "\x83\x65.jpg", "\xc0\xaf.jpg", "\xf4\x8f\xbf\xbf.jpg", "\xef\xbf\xbd.jpg",
             "z.jpg", "\xed\xa0\x80.jpg", "\xe3\x81\x82.jpg", "\x83\x65\x83\x58\x83\x67.jpg"},
            {"z.jpg", "\xe3\x81\x82.jpg", "\xef\xbf\xbd.jpg", "\xf4\x8f\xbf\xbf.jpg", "\x83\x65.jpg",
             "\x83\x65\x83\x58\x83\x67.jpg", "\xc0\xaf.jpg", "\xe3\x81.jpg", "\xed\xa0\x80.jpg", "\xff.jpg"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.what); });

}  // namespace
