// A second opinion from SciPy (Debian's /usr/bin/python3): the symmetric windows of
// scipy.signal.get_window(..., fftbins=False) against the double-precision in-place forms,
// applied to vectors of ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "qrxs.h"
#include "support/python_ref.h"

namespace {

// Evaluates Python expressions, each yielding a sequence of numbers, in one run of the
// interpreter and returns their values, one vector per expression.
std::vector<std::vector<double>> python_values(const std::vector<std::string>& exprs) {
    std::string script =
        "import numpy as np; from scipy.signal import get_window; "
        "from scipy.signal.windows import general_cosine\n";
    for (const auto& e : exprs) script += "print(' '.join(repr(float(v)) for v in " + e + "))\n";
    return qrxs_test::python_lines(script);
}

struct Case {
    const char* name;
    std::string expr;  // with N standing for the length
    qrxsStatus (*win)(qrxs64f*, int, double);
    double param;      // alpha of the parametric forms
    double tol;
};

std::string with_n(std::string e, int N) {
    for (size_t at; (at = e.find('N')) != std::string::npos;) e.replace(at, 1, std::to_string(N));
    return e;
}

TEST(WinScipy, DoubleFormsMatchGetWindow) {
    const Case cases[] = {
        {"bartlett", "get_window('bartlett', N, fftbins=False)",
         [](qrxs64f* x, int n, double) { return qrxsWinBartlett_64f_I(x, n); }, 0, 1e-14},
        {"hamming", "get_window('hamming', N, fftbins=False)",
         [](qrxs64f* x, int n, double) { return qrxsWinHamming_64f_I(x, n); }, 0, 1e-12},
        {"hann", "get_window('hann', N, fftbins=False)",
         [](qrxs64f* x, int n, double) { return qrxsWinHann_64f_I(x, n); }, 0, 1e-12},
        {"blackman", "get_window('blackman', N, fftbins=False)",
         [](qrxs64f* x, int n, double) { return qrxsWinBlackmanStd_64f_I(x, n); }, 0, 1e-12},
        {"blackman 0.3", "general_cosine(N, [0.65, 0.5, -0.15], sym=True)", qrxsWinBlackman_64f_I, 0.3, 1e-12},
        {"blackman opt",
         "(lambda a: general_cosine(N, [(1+a)/2, 0.5, -a/2], sym=True))(-0.25/np.cos(np.pi/(N-1))**2)",
         [](qrxs64f* x, int n, double) { return qrxsWinBlackmanOpt_64f_I(x, n); }, 0, 1e-12},
        // SciPy sums I0 exactly; the double form's approximation is good to about 6e-6.
        {"kaiser", "get_window(('kaiser', 0.02*(N-1)/2), N, fftbins=False)", qrxsWinKaiser_64f_I, 0.02, 1.2e-5},
    };
    const int lengths[] = {5, 64, 1001};
    std::vector<std::string> exprs;
    for (const Case& c : cases)
        for (int N : lengths) exprs.push_back(with_n(c.expr, N));
    const auto refs = python_values(exprs);
    ASSERT_EQ(refs.size(), exprs.size());
    size_t at = 0;
    for (const Case& c : cases) {
        for (int N : lengths) {
            SCOPED_TRACE(std::string(c.name) + " N=" + std::to_string(N));
            const std::vector<double>& ref = refs[at++];
            ASSERT_EQ(ref.size(), size_t(N));
            std::vector<double> x(N, 1.0);
            ASSERT_EQ(c.win(x.data(), N, c.param), qrxsSuccess);
            for (int n = 0; n < N; ++n) EXPECT_NEAR(x[n], ref[n], c.tol) << n;
        }
    }
}

}  // namespace
