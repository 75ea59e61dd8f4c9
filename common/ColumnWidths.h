#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::common {

struct TextMeasure {
    bool validUtf8 = true;
    std::size_t widestLine = 0;  // characters of the longest line
};
// One pass over a cell's text: whether it is well-formed UTF-8 and how wide it shows.
TextMeasure measureText(std::string_view utf8);

// Column widths fitted to what the cells show, as the spreadsheet's own fit-to-content would set
// them (the file format stores widths, not the wish to fit): the widest value of each column, in
// characters of the default font. Fed while the cells are written, so no cell is read twice.
class ColumnWidths {
public:
    explicit ColumnWidths(int columns);

    void fitCharacters(int column, std::size_t characters, bool bold = false);
    // A number as the default ("General") format shows it: at most 11 characters.
    void fitNumber(int column, double value);
    void fitInteger(int column, long long value);

    // Width in the spreadsheet's character units; nothing for a column that shows nothing, which
    // keeps the default width.
    std::optional<double> width(int column) const;

private:
    std::vector<double> widest_;  // characters, bold ones counted wider
};

}  // namespace velmora::common
