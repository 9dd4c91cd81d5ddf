/*
 * Tests the tile board: the path rule that joins two tiles with at most two turns through empty
 * cells and a one-cell ring around the board, pair removal, dealing, reshuffling and the solution
 * that clears a board. fromRows reads one string per row, a letter per tile kind and '.' for an
 * empty cell. generate takes a seeded mt19937, so each failure names a reproducible seed. A path
 * comes back as its end and corner cells, so its size minus two is its number of turns.
 */
#include "lianliankan/tileboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using Cell = TileBoard::Cell;

// One join case. a and b are the two A tiles, given as row then column.
struct PathCase
{
    const char* name;
    std::vector<const char*> rows;
    Cell a;
    Cell b;
    int turns; // -1: not joined
};

// Z and Y fill the board around the two A tiles being joined.
const PathCase PathCases[] = {
    {"neighbours", {"ZZZZ", "ZAAZ", "ZZZZ"}, {1, 1}, {1, 2}, 0},
    {"straight across a gap", {"ZZZZZ", "ZA.AZ", "ZZZZZ"}, {1, 1}, {1, 3}, 0},
    {"straight down a gap", {"ZZZ", "ZAZ", "Z.Z", "ZAZ", "ZZZ"}, {1, 1}, {3, 1}, 0},
    {"straight line blocked", {"ZZZZZ", "ZAYAZ", "ZZZZZ"}, {1, 1}, {1, 3}, -1},
    {"one turn", {"ZZZZ", "ZA.Z", "ZZAZ", "ZZZZ"}, {1, 1}, {2, 2}, 1},
    {"one turn by the other corner", {"ZZZZ", "ZAZZ", "Z.AZ", "ZZZZ"}, {1, 1}, {2, 2}, 1},
    {"one turn, both corners blocked", {"ZZZZ", "ZAYZ", "ZYAZ", "ZZZZ"}, {1, 1}, {2, 2}, -1},
    {"two turns round a tile", {"ZZZZZ", "ZAYAZ", "Z...Z", "ZZZZZ"}, {1, 1}, {1, 3}, 2},
    {"two turns in a step", {"ZZZZZ", "ZA..Z", "ZZZ.Z", "ZZZ.A", "ZZZZZ"}, {1, 1}, {3, 4}, 2},
    {"three turns needed", {"ZZZZZZ", "ZA.ZZZ", "ZZ..ZZ", "ZZZ.AZ", "ZZZZZZ"}, {1, 1}, {3, 4}, -1},
    {"round the top edge", {"AYA", "YYY"}, {0, 0}, {0, 2}, 2},
    {"round the left edge", {"AY", "YY", "AY"}, {0, 0}, {2, 0}, 2},
    {"out over the edge and back in", {"ZZZA", "ZZZZ", "ZZZZ", "AZZZ"}, {0, 3}, {3, 0}, -1},
    {"corner to corner by the outside", {"ZZZA", "ZZZY", "ZZZY", "ZZZA"}, {0, 3}, {3, 3}, 2},
    {"one turn outside the corner", {"AYY", "YYY", "YYA"}, {0, 0}, {2, 2}, -1},
};

class PathRule : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathRule, JoinsWithAtMostTwoTurnsThroughEmptyCellsAndTheOpenRing)
{
    const PathCase& c = GetParam();
    const TileBoard board = TileBoard::fromRows(c.rows);
    const auto path = board.path(c.a, c.b);
    if (c.turns < 0) {
        EXPECT_FALSE(path.has_value());
        EXPECT_FALSE(board.canRemove(c.a, c.b));
        return;
    }
    ASSERT_TRUE(path.has_value());
    // A one-turn join comes back as {a, corner, b}: size 3, so 1 turn.
    EXPECT_EQ(int(path->size()) - 2, c.turns);
    EXPECT_EQ(path->front(), c.a);
    EXPECT_EQ(path->back(), c.b);
    // Every segment is straight and runs over empty cells only, at most one ring out.
    for (std::size_t i = 1; i < path->size(); ++i) {
        const Cell from = (*path)[i - 1], to = (*path)[i];
        ASSERT_TRUE(from.row == to.row || from.col == to.col);
        // The sign trick gives -1, 0 or 1. From (1,1) to (1,3) it yields dr 0, dc 1.
        const int dr = (to.row > from.row) - (to.row < from.row);
        const int dc = (to.col > from.col) - (to.col < from.col);
        // Only the cells strictly between two path points are walked; the points themselves hold
        // the tiles or the corners.
        for (Cell p{from.row + dr, from.col + dc}; !(p == to); p = {p.row + dr, p.col + dc}) {
            EXPECT_EQ(board.at(p), TileBoard::Empty);
            // A segment may leave the board only into the ring one cell beyond, that is, rows -1
            // to rows() and columns -1 to cols().
            EXPECT_TRUE(p.row >= -1 && p.row <= board.rows() && p.col >= -1 &&
                        p.col <= board.cols());
        }
    }
    EXPECT_TRUE(board.canRemove(c.a, c.b));
}

// Test names must be letters, digits and underscores, so every other character becomes '_', as in
// "one_turn__both_corners_blocked".
INSTANTIATE_TEST_SUITE_P(Cases, PathRule, ::testing::ValuesIn(PathCases), [](const auto& caseInfo) {
    std::string name = caseInfo.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !isalnum(ch); }, '_');
    return name;
});

TEST(TileBoardRemoval, OnlyTwoDifferentTilesOfOneKindGo)
{
    TileBoard board = TileBoard::fromRows({"AAB", "B.."});
    EXPECT_FALSE(board.remove({0, 0}, {0, 0})) << "a tile with itself";
    EXPECT_FALSE(board.remove({0, 1}, {0, 2})) << "two kinds";
    EXPECT_FALSE(board.remove({1, 1}, {1, 1})) << "an empty cell";
    EXPECT_FALSE(board.remove({1, 1}, {0, 0})) << "an empty cell and a tile";
    // (0,2) goes down to the empty (1,2) and then left over (1,1) to (1,0), a one-turn join.
    EXPECT_TRUE(board.remove({0, 2}, {1, 0}));
    EXPECT_EQ(board.at({0, 2}), TileBoard::Empty);
    EXPECT_EQ(board.at({1, 0}), TileBoard::Empty);
    EXPECT_EQ(board.tilesLeft(), 2);
}

// A std::map, so two boards compare by kind counts regardless of where the tiles stand.
std::map<int, int> kindCounts(const TileBoard& board)
{
    std::map<int, int> counts;
    for (int r = 0; r < board.rows(); ++r)
        for (int c = 0; c < board.cols(); ++c)
            if (board.at({r, c}) != TileBoard::Empty)
                ++counts[board.at({r, c})];
    return counts;
}

// Clears the board by the pairs of its solution, each removal checked by the path rule.
bool clearsByItsSolution(TileBoard board)
{
    // remove applies the path rule again, so a pair that cannot be joined when its turn comes
    // fails the whole solution.
    for (const TileBoard::Pair& pair : board.solution())
        if (!board.remove(pair.first, pair.second))
            return false;
    return board.tilesLeft() == 0;
}

TEST(TileBoardDealing, EveryNewBoardIsFullWithEachKindEquallyOftenAndCanBeCleared)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // 8 rows of 14 columns with 14 kinds: 112 tiles, so each kind must appear 112/14 = 8
        // times.
        const TileBoard board = TileBoard::generate(8, 14, 14, random);
        ASSERT_EQ(board.tilesLeft(), 8 * 14) << "seed " << seed;
        const std::map<int, int> counts = kindCounts(board);
        ASSERT_EQ(counts.size(), 14u) << "seed " << seed;
        for (const auto& [kind, count] : counts)
            ASSERT_EQ(count, 8) << "seed " << seed << " kind " << kind;
        ASSERT_TRUE(clearsByItsSolution(board)) << "seed " << seed;
    }
}

TEST(TileBoardDealing, BoardsDifferFromSeedToSeed)
{
    std::mt19937 first(1), second(2);
    const TileBoard a = TileBoard::generate(8, 14, 14, first);
    const TileBoard b = TileBoard::generate(8, 14, 14, second);
    int same = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 14; ++c)
            same += a.at({r, c}) == b.at({r, c});
    // Fewer than 56 of the 112 cells may hold the same kind under both seeds.
    EXPECT_LT(same, 8 * 14 / 2);
}

TEST(TileBoardShuffle, DealsTheRemainingTilesOverTheirCellsAsABoardThatCanBeCleared)
{
    std::mt19937 random(7);
    TileBoard board = TileBoard::generate(8, 14, 14, random);
    // Half the board played away.
    for (int i = 0; i < 28; ++i) {
        const auto pair = board.findPair();
        ASSERT_TRUE(pair.has_value());
        board.remove(pair->first, pair->second);
    }
    const TileBoard before = board;
    board.shuffle(random);
    // Shuffling keeps each kind's count and the set of occupied cells. Only which tile sits where
    // changes.
    EXPECT_EQ(kindCounts(board), kindCounts(before));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(board.at({r, c}) == TileBoard::Empty, before.at({r, c}) == TileBoard::Empty);
    EXPECT_TRUE(clearsByItsSolution(board));
}

TEST(TileBoardSolution, IsEmptyForABoardThatCannotBeClearedUntilItIsShuffled)
{
    // Each pair lies across the other's corners, and the ring cannot reach round them.
    TileBoard board = TileBoard::fromRows({"AB", "BA"});
    // With no joinable pair the board is stuck: findPair, solution and solvable must all agree on
    // that.
    EXPECT_FALSE(board.findPair().has_value());
    EXPECT_TRUE(board.solution().empty());
    EXPECT_FALSE(board.solvable());
    std::mt19937 random(3);
    // The test relies on seed 3 dealing these four tiles into a board that can be cleared.
    board.shuffle(random);
    EXPECT_TRUE(clearsByItsSolution(board));
}

} // namespace
