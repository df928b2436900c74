// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace wb {

// The tiles of a rectangle: a mask of tile columns (bit c for column c) over
// a range of tile rows, inclusive. The default box holds no tile.
struct TileBox {
    std::uint64_t columns = 0;
    int top = 0, bottom = -1;

    // Columns left to right and rows top to bottom, inclusive; at most 64 columns.
    static TileBox of(int left, int top, int right, int bottom) {
        const std::uint64_t upToRight =
            right >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (right + 1)) - 1;
        return {upToRight & ~((std::uint64_t{1} << left) - 1), top, bottom};
    }
};

// A set of tiles in a grid of at most 64 columns: one word per row of tiles,
// so that marking or testing the few tiles under a short line costs a mask
// per row instead of a bit per tile.
template <int Columns, int Rows>
class TileSet {
    static_assert(Columns <= 64, "a row of tiles is one word");

public:
    bool test(int row, int column) const { return (rows_[row] >> column) & 1u; }
    void set(int row, int column) { rows_[row] |= std::uint64_t{1} << column; }
    void reset(int row, int column) { rows_[row] &= ~(std::uint64_t{1} << column); }
    void reset() { rows_.fill(0); }
    void fill() { rows_.fill(TileBox::of(0, 0, Columns - 1, 0).columns); }
    bool none() const {
        for (const std::uint64_t row : rows_)
            if (row) return false;
        return true;
    }

    void add(const TileBox& box) {
        for (int row = box.top; row <= box.bottom; ++row)
            rows_[row] |= box.columns;
    }
    bool intersects(const TileBox& box) const {
        for (int row = box.top; row <= box.bottom; ++row)
            if (rows_[row] & box.columns) return true;
        return false;
    }
    // True for an empty box too.
    bool covers(const TileBox& box) const {
        for (int row = box.top; row <= box.bottom; ++row)
            if ((rows_[row] & box.columns) != box.columns) return false;
        return true;
    }

    TileSet& operator|=(const TileSet& other) {
        for (int row = 0; row < Rows; ++row)
            rows_[row] |= other.rows_[row];
        return *this;
    }

private:
    std::array<std::uint64_t, Rows> rows_{};
};

} // namespace wb
