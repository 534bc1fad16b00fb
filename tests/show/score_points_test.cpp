/*
 * Checks ReadCell and PointsText. ReadCell turns one typed score cell into empty, refused or a
 * count of half points. PointsText writes half points back as text. A whole score n reads as 2n
 * and n.5 as 2n+1, so "7.5" is 15.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "show/score_points.h"

namespace {

using Kind = CellEntry::Kind;

// One typed cell and what ReadCell must make of it; points is checked only when kind is Points.
struct CellCase {
    const char* text;
    Kind kind;
    HalfPoints points;
};

// Taken: blanks (ASCII or ideographic spaces), digits with any leading zeros, an optional ".5" or
// ".0", fullwidth digits and point, and spaces around them. Refused: signs, commas, ".25", ".50",
// tabs, inner spaces and invalid UTF-8. "99999.5" is kMostHalfPoints, i.e. 2·99999+1.
const CellCase kCells[] = {
    {"", Kind::Empty, 0},
    {"   ", Kind::Empty, 0},
    {"\u3000", Kind::Empty, 0},
    {"0", Kind::Points, 0},
    {"7", Kind::Points, 14},
    {"7.5", Kind::Points, 15},
    {"7.0", Kind::Points, 14},
    {"0.5", Kind::Points, 1},
    {"007", Kind::Points, 14},
    {"00000000000000000000000000007.5", Kind::Points, 15},
    {" 12 ", Kind::Points, 24},
    {"\u3000"
     "3.5\u3000",
     Kind::Points, 7},
    {"７．５", Kind::Points, 15},
    {"１０", Kind::Points, 20},
    {"99999.5", Kind::Points, kMostHalfPoints},
    {"99999", Kind::Points, kMostHalfPoints - 1},
    // Beyond the most, however long: no overflow wraps it back into range.
    {"100000", Kind::Refused, 0},
    {"99999999999999999999999999999999", Kind::Refused, 0},
    {"-1", Kind::Refused, 0},
    {"-0", Kind::Refused, 0},
    {"+7", Kind::Refused, 0},
    {"7,5", Kind::Refused, 0},
    {".5", Kind::Refused, 0},
    {"7.", Kind::Refused, 0},
    {"7.25", Kind::Refused, 0},
    {"7.50", Kind::Refused, 0},
    {"7.3", Kind::Refused, 0},
    {"7 .5", Kind::Refused, 0},
    {"7 7", Kind::Refused, 0},
    {"1e3", Kind::Refused, 0},
    {"0x10", Kind::Refused, 0},
    {"½", Kind::Refused, 0},
    {"seven", Kind::Refused, 0},
    {"7\t", Kind::Refused, 0},
    {"7 .", Kind::Refused, 0},
    {"7. 5", Kind::Refused, 0},
    {"1.5.5", Kind::Refused, 0},
    {" 1 . ", Kind::Refused, 0},
    {"\xFF", Kind::Refused, 0},
    {"７\xE3\x80", Kind::Refused, 0},
};

TEST(ReadCell, TakesWholeAndHalfPointsAndRefusesTheRest) {
    for (const auto& c : kCells) {
        const CellEntry entry = ReadCell(c.text);
        EXPECT_EQ(entry.kind, c.kind) << '"' << c.text << '"';
        if (c.kind == Kind::Points) {
            EXPECT_EQ(entry.points, c.points) << '"' << c.text << '"';
        }
    }
}

TEST(ReadCell, RefusesANulByte) {
    // The explicit length of 2 keeps the NUL inside the string rather than ending it there.
    EXPECT_EQ(ReadCell(std::string("7\0", 2)).kind, Kind::Refused);
}

TEST(PointsText, WritesWholeAndHalfPointsAsTheyAreTyped) {
    const struct {
        std::int64_t half;
        const char* text;
    } cases[] = {{0, "0"},
                 {1, "0.5"},
                 {14, "7"},
                 {15, "7.5"},
                 {kMostHalfPoints, "99999.5"},
                 {-3, "-1.5"},
                 {INT64_MIN, "-4611686018427387904"}};
    // -3 gives "-1.5", so odd negatives keep their sign. INT64_MIN halves exactly, so its text has
    // no ".5".
    for (const auto& c : cases) EXPECT_EQ(PointsText(c.half), c.text) << c.half;
    // Every value 0..41 written by PointsText reads back unchanged through ReadCell.
    for (HalfPoints h = 0; h <= 41; ++h) EXPECT_EQ(ReadCell(PointsText(h)).points, h);
}

}  // namespace
