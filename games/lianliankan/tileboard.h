#pragma once

#include <optional>
#include <random>
#include <utility>
#include <vector>

// The board of 连连看 without drawing: tiles of a number of kinds on a grid of rows and
// columns. Two tiles of one kind can be removed together when a path of at most three
// straight segments (two turns) joins them through empty cells; the ring of cells just
// outside the board is empty, so paths may run round the edge.
class TileBoard final
{
public:
    static constexpr int Empty = -1;

    struct Cell
    {
        int row = 0;
        int col = 0;
        friend bool operator==(Cell, Cell) = default;
    };
    using Pair = std::pair<Cell, Cell>;

    TileBoard(int rows, int cols);
    // A board from text, one string per row: '.' is empty, any other letter a kind.
    static TileBoard fromRows(const std::vector<const char*>& rows);
    // A full board with every kind used equally often (rows x cols must be a multiple of
    // twice `kinds`) on which every tile can be removed, pair after pair.
    static TileBoard generate(int rows, int cols, int kinds, std::mt19937& random);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // The kind at a cell; Empty there and anywhere off the board.
    int at(Cell cell) const;
    void set(Cell cell, int kind);
    int tilesLeft() const;

    // The corners of the shortest path of at most two turns joining the two cells, both
    // ends included (2 to 4 points); none when the cells are not joined.
    std::optional<std::vector<Cell>> path(Cell a, Cell b) const;
    // Two different cells holding tiles of one kind and joined by a path.
    bool canRemove(Cell a, Cell b) const;
    // Removes the pair when it can be removed; returns whether it did.
    bool remove(Cell a, Cell b);
    // A pair that can be removed now, if there is one.
    std::optional<Pair> findPair() const;

    // The pairs that clear the board when removed in this order, found by removing any
    // removable pair in turn; empty when that gets stuck before the board is clear.
    std::vector<Pair> solution() const;
    bool solvable() const;
    // The remaining tiles dealt again over the cells they hold, as a board that can be
    // cleared whenever a dealing that can be is found.
    void shuffle(std::mt19937& random);

private:
    bool inside(Cell cell) const;
    bool emptyAt(Cell cell) const;
    bool clearBetween(Cell a, Cell b) const;
    bool clearRoute(const std::vector<Cell>& route) const;
    std::vector<Cell> occupied() const;
    void deal(const std::vector<Cell>& cells, std::vector<int> kinds, std::mt19937& random);

    int m_rows;
    int m_cols;
    std::vector<int> m_kinds;
};
