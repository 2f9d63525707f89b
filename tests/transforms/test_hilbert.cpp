// Hilbert transform: the analytic signal against scipy.signal.hilbert (Debian's /usr/bin/python3),
// a cosine against its sine, and the validation of the three functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/python_ref.h"
#include "frame/common.h"
#include "transforms/hilbert.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

// A Hilbert spec and buffer of exactly the reported sizes, guarded after their ends.
struct HSpec {
    int specSize = 0, bufSize = 0;
    qrxsStatus status;
    std::unique_ptr<Guarded<qrxs8u>> spec, buf;
    HSpec(int n, std::size_t slack = 0) {
        status = qrxs::qrxsHilbertGetSize_32f32fc(n, qrxsAlgHintNone, &specSize, &bufSize);
        if (status != qrxsSuccess) return;
        spec = std::make_unique<Guarded<qrxs8u>>(specSize, Guard::After, slack);
        buf = std::make_unique<Guarded<qrxs8u>>(bufSize, Guard::After, slack);
        status = qrxs::qrxsHilbertInit_32f32fc(n, qrxsAlgHintNone, p(), buf->data());
    }
    qrxsHilbertSpec* p() const { return reinterpret_cast<qrxsHilbertSpec*>(spec->data()); }
};

std::vector<std::complex<double>> run(const HSpec& s, const std::vector<float>& x, qrxsStatus* st) {
    const std::size_t N = x.size();
    Guarded<float> src(N, Guard::Before);
    Guarded<qrxs32fc> dst(N, Guard::After);
    for (std::size_t i = 0; i < N; ++i) src.set(i, x[i]);
    *st = qrxs::qrxsHilbert_32f32fc(src.data(), dst.data(), s.p(), s.buf->data());
    std::vector<std::complex<double>> y(N);
    for (std::size_t i = 0; i < N; ++i) y[i] = {dst.get(i).re, dst.get(i).im};
    return y;
}

// scipy.signal.hilbert of each signal, in one run of the interpreter: re, im pairs per line.
std::vector<std::vector<double>> scipy_hilbert(const std::vector<std::vector<float>>& xs) {
    std::string script = "import numpy as np; from scipy.signal import hilbert\n";
    for (const auto& x : xs) {
        std::ostringstream o;
        o.precision(17);
        o << "z = hilbert(np.array([";
        for (float v : x) o << double(v) << ",";
        o << "]))\nprint(' '.join(repr(float(v)) for c in z for v in (c.real, c.imag)))\n";
        script += o.str();
    }
    return qrxs_test::python_lines(script);
}

double bound(int N) { return 0x1p-24 * (16.0 + 6.0 * std::log2(double(N) + 1)); }

TEST(Hilbert, MatchesScipy) {
    // Odd and even lengths, powers of two and lengths on each DFT plan: codelets, mixed radix,
    // direct (17 real), chirp-z (97), even lengths on half-length plans (18, 20, 106, 1000).
    const std::vector<int> lengths = {1, 2, 3, 4, 5, 8, 16, 17, 18, 20, 32, 97, 106, 1000, 1001, 1024};
    std::vector<std::vector<float>> xs;
    for (int N : lengths) {
        std::mt19937 g(unsigned(N) + 7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<float> x(N);
        for (auto& v : x) v = u(g);
        xs.push_back(x);
    }
    const auto refs = scipy_hilbert(xs);
    ASSERT_EQ(refs.size(), xs.size());
    for (std::size_t c = 0; c < xs.size(); ++c) {
        const int N = lengths[c];
        SCOPED_TRACE(testing::Message() << "N " << N);
        ASSERT_EQ(refs[c].size(), 2 * std::size_t(N));
        HSpec s(N, N % 5);
        ASSERT_EQ(s.status, qrxsSuccess);
        qrxsStatus st;
        const auto y = run(s, xs[c], &st);
        ASSERT_EQ(st, qrxsSuccess);
        double top = 0, worst = 0;
        for (int i = 0; i < N; ++i) top = std::max(top, std::abs(std::complex<double>(refs[c][2 * i], refs[c][2 * i + 1])));
        for (int i = 0; i < N; ++i)
            worst = std::max(worst, std::abs(y[i] - std::complex<double>(refs[c][2 * i], refs[c][2 * i + 1])));
        EXPECT_LE(worst / top, bound(N));
        if (N <= 2) {
            for (int i = 0; i < N; ++i) EXPECT_EQ(y[i], std::complex<double>(xs[c][i], 0.0));
        }
    }
}

// A cosine of integer frequency f (0 < f < N/2) gives the sine of the same frequency.
TEST(Hilbert, CosineGivesSine) {
    for (int N : {12, 45, 64, 100, 243}) {
        const int f = N / 5;
        std::vector<float> x(N);
        for (int j = 0; j < N; ++j) x[j] = float(std::cos(2 * M_PI * f * j / N));
        HSpec s(N);
        ASSERT_EQ(s.status, qrxsSuccess);
        qrxsStatus st;
        const auto y = run(s, x, &st);
        ASSERT_EQ(st, qrxsSuccess);
        for (int j = 0; j < N; ++j) {
            EXPECT_NEAR(y[j].real(), x[j], 4 * bound(N)) << N << " " << j;
            EXPECT_NEAR(y[j].imag(), std::sin(2 * M_PI * f * j / N), 4 * bound(N)) << N << " " << j;
        }
    }
}

TEST(Hilbert, Validation) {
    int s = 0, b = 0;
    EXPECT_EQ(qrxs::qrxsHilbertGetSize_32f32fc(8, qrxsAlgHintNone, nullptr, &b), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbertGetSize_32f32fc(0, qrxsAlgHintNone, &s, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbertGetSize_32f32fc(0, qrxsAlgHintNone, &s, &b), qrxsErrSize);
    // A length the DFT cannot serve passes the DFT size query's status on.
    EXPECT_EQ(qrxs::qrxsHilbertGetSize_32f32fc(0x7ffffff + 2, qrxsAlgHintNone, &s, &b), qrxsErrSize);

    HSpec good(8);
    ASSERT_EQ(good.status, qrxsSuccess);
    std::vector<float> x(8, 1.0f);
    std::vector<qrxs32fc> y(8);
    qrxs8u* buf = good.buf->data();
    EXPECT_EQ(qrxs::qrxsHilbertInit_32f32fc(8, qrxsAlgHintNone, nullptr, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbertInit_32f32fc(8, qrxsAlgHintNone, good.p(), nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbertInit_32f32fc(0, qrxsAlgHintNone, good.p(), buf), qrxsErrSize);
    // The failures so far left the block as it was.
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), y.data(), good.p(), buf), qrxsSuccess);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(nullptr, nullptr, nullptr, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), nullptr, good.p(), buf), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), y.data(), nullptr, buf), qrxsErrNullPtr);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), y.data(), good.p(), nullptr), qrxsErrNullPtr);

    // Lengths 1 and 2 run no DFT but still need the buffer.
    HSpec one(1);
    ASSERT_EQ(one.status, qrxsSuccess);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), y.data(), one.p(), nullptr), qrxsErrNullPtr);

    // A block whose Init failed in a DFT step carries no magic and is refused.
    EXPECT_EQ(qrxs::qrxsHilbertInit_32f32fc(0x7ffffff + 2, qrxsAlgHintNone, good.p(), buf), qrxsErrSize);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), y.data(), good.p(), buf), qrxsErrIdMismatch);
    std::vector<qrxs8u> zeros(64, 0);
    EXPECT_EQ(qrxs::qrxsHilbert_32f32fc(x.data(), y.data(), reinterpret_cast<qrxsHilbertSpec*>(zeros.data()), buf),
              qrxsErrIdMismatch);
}

// The sizes follow from the two inner DFT specs (NormFlag 2).
TEST(Hilbert, SizesFromTheInnerSpecs) {
    for (int N : {1, 3, 17, 64, 97, 1000}) {
        int sc, bc, wc, sr, br, wr, s, b;
        ASSERT_EQ(qrxsDFTGetSize_C_32fc(N, 2, qrxsAlgHintNone, &sc, &bc, &wc), qrxsSuccess);
        ASSERT_EQ(qrxs::qrxsDFTGetSize_R_32f(N, 2, qrxsAlgHintNone, &sr, &br, &wr), qrxsSuccess);
        ASSERT_EQ(qrxs::qrxsHilbertGetSize_32f32fc(N, qrxsAlgHintNone, &s, &b), qrxsSuccess);
        EXPECT_EQ(s, sc + sr + 48) << N;
        EXPECT_EQ(b, std::max({bc, wc, br, wr}) + 16) << N;
    }
}

}  // namespace
