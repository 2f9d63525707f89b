// Reference values from /usr/bin/python3 (NumPy, SciPy): runs a script in one interpreter and
// returns the numbers of each line it prints, one vector per line.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace qrxs_test {

// The script is passed inside double quotes to python3 -c and must not contain any.
inline std::vector<std::vector<double>> python_lines(const std::string& script) {
    const std::string cmd = "/usr/bin/python3 -c \"" + script + "\" 2>&1";
    std::vector<std::vector<double>> r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    while (size_t got = fread(buf, 1, sizeof buf, p)) out.append(buf, got);
    if (pclose(p) != 0) {
        ADD_FAILURE() << "python3 with SciPy failed: " << out.substr(0, 400);
        return r;
    }
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        r.emplace_back();
        for (double v; in >> v;) r.back().push_back(v);
    }
    return r;
}

}  // namespace qrxs_test
