/*
 * Keeps a grid of tile kinds in row-major order, with Empty for removed or unused cells, and finds
 * routes between tiles with at most two turns. path tries every route shape through an open ring
 * one cell wide around the board, and canRemove and findPair build on it. solution replays
 * findPair on a copy to judge whether a board can be cleared. generate and shuffle both deal kinds
 * through deal and retry until solvable holds or their attempts run out.
 */
#include "tileboard.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Cell = TileBoard::Cell;

int routeLength(const std::vector<Cell>& route)
{
    // Routes run along rows and columns, so adding each segment's row and column difference gives
    // the number of cells walked.
    int length = 0;
    for (std::size_t i = 1; i < route.size(); ++i)
        length +=
            std::abs(route[i].row - route[i - 1].row) + std::abs(route[i].col - route[i - 1].col);
    return length;
}

// Dealing a board that cannot be cleared is rare; these bound the retries.
constexpr int GenerateAttempts = 1000;
constexpr int ShuffleAttempts = 200;

} // namespace

TileBoard::TileBoard(int rows, int cols)
    : m_rows(rows), m_cols(cols), m_kinds(std::size_t(rows * cols), Empty)
{
}

TileBoard TileBoard::fromRows(const std::vector<const char*>& rows)
{
    // The width comes from the first string. In each string '.' is an empty cell and a letter
    // gives a kind counted from 'A' = 0.
    const int cols = rows.empty() ? 0 : int(std::char_traits<char>::length(rows[0]));
    TileBoard board(int(rows.size()), cols);
    for (int r = 0; r < board.rows(); ++r)
        for (int c = 0; c < cols; ++c)
            if (rows[std::size_t(r)][c] != '.')
                board.set({r, c}, rows[std::size_t(r)][c] - 'A');
    return board;
}

bool TileBoard::inside(Cell cell) const
{
    return cell.row >= 0 && cell.row < m_rows && cell.col >= 0 && cell.col < m_cols;
}

int TileBoard::at(Cell cell) const
{
    // Cells outside the grid read as Empty, which is what makes the ring in emptyAt open.
    return inside(cell) ? m_kinds[std::size_t(cell.row * m_cols + cell.col)] : Empty;
}

void TileBoard::set(Cell cell, int kind)
{
    if (inside(cell))
        m_kinds[std::size_t(cell.row * m_cols + cell.col)] = kind;
}

int TileBoard::tilesLeft() const
{
    return int(std::count_if(m_kinds.begin(), m_kinds.end(), [](int k) { return k != Empty; }));
}

bool TileBoard::emptyAt(Cell cell) const
{
    // The ring just outside the board is open; further out there is nothing.
    if (cell.row < -1 || cell.row > m_rows || cell.col < -1 || cell.col > m_cols)
        return false;
    return at(cell) == Empty;
}

bool TileBoard::clearBetween(Cell a, Cell b) const
{
    if (a.row != b.row && a.col != b.col)
        return false;
    // dr and dc are the signs of the differences. From (2,1) to (2,4) they are 0 and 1, so cells
    // (2,2) and (2,3) are checked. The endpoints are never checked, since they hold the tiles
    // themselves.
    const int dr = (b.row > a.row) - (b.row < a.row);
    const int dc = (b.col > a.col) - (b.col < a.col);
    for (Cell c{a.row + dr, a.col + dc}; !(c == b); c = {c.row + dr, c.col + dc})
        if (!emptyAt(c))
            return false;
    return true;
}

// The route's inner corners must be empty and every segment clear.
bool TileBoard::clearRoute(const std::vector<Cell>& route) const
{
    // clearBetween skips both ends of a segment, so the inner corners are checked here instead.
    for (std::size_t i = 1; i + 1 < route.size(); ++i)
        if (!emptyAt(route[i]))
            return false;
    for (std::size_t i = 1; i < route.size(); ++i)
        if (!clearBetween(route[i - 1], route[i]))
            return false;
    return true;
}

std::optional<std::vector<Cell>> TileBoard::path(Cell a, Cell b) const
{
    if (a == b)
        return std::nullopt;
    // The straight route comes first, then the two one-turn routes through the corners (a.row,
    // b.col) and (b.row, a.col).
    std::vector<std::vector<Cell>> candidates{
        {a, b}, {a, {a.row, b.col}, b}, {a, {b.row, a.col}, b}};
    // Two turns: out along a's row or column to any cell of the ring-wide grid, across,
    // and in along b's row or column.
    for (int col = -1; col <= m_cols; ++col)
        candidates.push_back({a, {a.row, col}, {b.row, col}, b});
    for (int row = -1; row <= m_rows; ++row)
        candidates.push_back({a, {row, a.col}, {row, b.col}, b});
    std::optional<std::vector<Cell>> best;
    // Example: a = (0,0) and b = (0,3) with tiles between them. The route through row −1 is (0,0),
    // (−1,0), (−1,3), (0,3), and its length is 5.
    for (std::vector<Cell>& route : candidates) {
        // Drop repeated points: a route that folds onto itself is a shorter one.
        route.erase(std::unique(route.begin(), route.end()), route.end());
        if (route.size() < 2 || !clearRoute(route))
            continue;
        // The shortest route by cells walked wins, and on a tie the earlier candidate is kept.
        if (!best || routeLength(route) < routeLength(*best))
            best = route;
    }
    return best;
}

bool TileBoard::canRemove(Cell a, Cell b) const
{
    // The two cells must differ and hold the same non-empty kind.
    return !(a == b) && at(a) != Empty && at(a) == at(b) && path(a, b).has_value();
}

bool TileBoard::remove(Cell a, Cell b)
{
    if (!canRemove(a, b))
        return false;
    set(a, Empty);
    set(b, Empty);
    return true;
}

std::vector<Cell> TileBoard::occupied() const
{
    std::vector<Cell> cells;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            if (at({r, c}) != Empty)
                cells.push_back({r, c});
    return cells;
}

std::optional<TileBoard::Pair> TileBoard::findPair() const
{
    // Pairs are scanned in row-major order and the first with a route is returned, so a given
    // board always gives the same hint.
    const std::vector<Cell> cells = occupied();
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            if (at(cells[i]) == at(cells[j]) && path(cells[i], cells[j]))
                return Pair{cells[i], cells[j]};
    return std::nullopt;
}

std::vector<TileBoard::Pair> TileBoard::solution() const
{
    // Works on a copy, taking the pair findPair returns each time. An empty result means this
    // order got stuck.
    TileBoard board = *this;
    std::vector<Pair> pairs;
    while (board.tilesLeft() > 0) {
        const std::optional<Pair> pair = board.findPair();
        if (!pair)
            return {};
        board.remove(pair->first, pair->second);
        pairs.push_back(*pair);
    }
    return pairs;
}

bool TileBoard::solvable() const
{
    // An empty board also gives an empty solution, so it is tested separately.
    return tilesLeft() == 0 || !solution().empty();
}

void TileBoard::deal(const std::vector<Cell>& cells, std::vector<int> kinds, std::mt19937& random)
{
    // kinds is taken by value, so the caller's list keeps its order. cells and kinds are paired by
    // index.
    std::shuffle(kinds.begin(), kinds.end(), random);
    for (std::size_t i = 0; i < cells.size(); ++i)
        set(cells[i], kinds[i]);
}

TileBoard TileBoard::generate(int rows, int cols, int kinds, std::mt19937& random)
{
    TileBoard board(rows, cols);
    std::vector<Cell> cells;
    std::vector<int> tiles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            cells.push_back({r, c});
            // Tile i gets kind (i/2) mod kinds, so the kinds come in pairs: 0, 0, 1, 1 and so on.
            // With 112 cells and 14 kinds, each kind fills 8 cells.
            tiles.push_back(int(tiles.size() / 2) % kinds);
        }
    for (int attempt = 0; attempt < GenerateAttempts; ++attempt) {
        // Each attempt reshuffles the same list, and the first solvable deal is kept.
        board.deal(cells, tiles, random);
        if (board.solvable())
            return board;
    }
    // Never met in practice: the last resort is a board whose pairs lie side by side.
    for (std::size_t i = 0; i < cells.size(); ++i)
        board.set(cells[i], tiles[i]);
    return board;
}

void TileBoard::shuffle(std::mt19937& random)
{
    // Only occupied cells are redealt, with their own kinds, so the count of each kind stays the
    // same. If every attempt fails, the last deal stays on the board.
    const std::vector<Cell> cells = occupied();
    std::vector<int> kinds;
    for (const Cell& cell : cells)
        kinds.push_back(at(cell));
    for (int attempt = 0; attempt < ShuffleAttempts; ++attempt) {
        deal(cells, kinds, random);
        if (solvable())
            return;
    }
}
