/*
 * Keeps the pixels' values in one vector, sized and zeroed on construction. Both call operators
 * find their value through the row pointer of operator[], and pixelRows hands out a pointer into
 * the same memory.
 */
#pragma once

#include "filterfunctions.h"
#include "pixelpoint.h"

#include <cstddef>
#include <vector>

namespace Morvide {

// A value for each pixel of a picture, row after row without gaps.
template <typename Value> class PixelGrid
{
public:
    PixelGrid() = default;
    // Every value 0.
    PixelGrid(int rows, int cols)
        : m_rows(rows)
        , m_cols(cols)
        , m_values(size_t(rows) * size_t(cols))
    { }

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    bool empty() const { return m_values.empty(); }

    // Unchecked: in a grid 10 wide, column -1 of row 1 is the last value of row 0.
    Value *operator[](int y) { return m_values.data() + size_t(y) * size_t(m_cols); }
    const Value *operator[](int y) const { return m_values.data() + size_t(y) * size_t(m_cols); }
    // Row first, the reverse of PixelPoint's x, y.
    Value &operator()(int y, int x) { return (*this)[y][x]; }
    const Value &operator()(int y, int x) const { return (*this)[y][x]; }
    Value &operator()(PixelPoint p) { return (*this)[p.y][p.x]; }
    const Value &operator()(PixelPoint p) const { return (*this)[p.y][p.x]; }

    // The grid as the filters take it.
    PixelRows<Value> pixelRows() { return { m_values.data(), m_cols, m_rows, std::ptrdiff_t(m_cols * sizeof(Value)) }; }
    PixelRows<const Value> pixelRows() const
    {
        // The stride is in bytes: 100 columns of float make 400.
        return { m_values.data(), m_cols, m_rows, std::ptrdiff_t(m_cols * sizeof(Value)) };
    }

private:
    int m_rows = 0;
    int m_cols = 0;
    std::vector<Value> m_values;
};

using ByteGrid = PixelGrid<unsigned char>;
using FloatGrid = PixelGrid<float>;

} // namespace Morvide
