// Appending rows without copying them once more. wxString has no move
// constructor, so pushing a finished row into a vector copies every string
// in it; here the row a builder returns is constructed in the vector itself.
#pragma once

#include <vector>

template <class Row, class Build>
Row& TwAppendBuilt(std::vector<Row>& rows, Build build) {
    // Its conversion to Row initialises the new element straight from build().
    struct InPlace {
        Build& build;
        operator Row() const { return build(); }
    };
    return rows.emplace_back(InPlace{build});
}
