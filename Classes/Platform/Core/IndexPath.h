#pragma once

// A position in a sectioned list: a row within a section. A default-made index path is "none"
// (isValid() false), for the cases where a list has to report that it found nothing.
struct IndexPath
{
    int row = 0;
    int section = 0;
    bool valid = false;

    IndexPath() = default;
    IndexPath(int row, int section) : row(row), section(section), valid(true) {}

    bool isValid() const { return valid; }
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};
