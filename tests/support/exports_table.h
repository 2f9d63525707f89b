// Reads src/frame/exports.tsv for the tests that check ordinals, groups and the built set.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qrxs_test {

struct ExportRow {
    int ordinal;
    std::string name, group, impl;
};

// A file that cannot be opened yields an empty vector, the same as one holding only comments.
inline std::vector<ExportRow> read_exports(const char* path) {
    std::vector<ExportRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        ExportRow r;
        std::string ord;
        std::getline(ss, ord, '\t');
        std::getline(ss, r.name, '\t');
        std::getline(ss, r.group, '\t');
        std::getline(ss, r.impl, '\t');
        // Throws if the first column does not start with a number; missing later columns merely
        // stay empty strings.
        r.ordinal = std::stoi(ord);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace qrxs_test
