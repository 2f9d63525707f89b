// Bit-for-bit fingerprint of the complex DFT: one hash of the output bytes per kind (32fc, 32f,
// 64fc, 64f), direction, flag, placement (out of place, in place) and length 1..400. Run it
// against two builds of the library and compare the listings: a change meant to keep results
// bit for bit must leave every line the same.
//   g++ -O2 -std=c++20 -Iinclude tools/dft_fingerprint.cpp -Lbuild/release -lqrxs -o /tmp/dft_fingerprint
//   LD_LIBRARY_PATH=build/release /tmp/dft_fingerprint > after.txt
// An optional argument sets the highest length (default 400), or "long" takes 120 lengths up to
// 70000 with one flag each; QRXS_FP_SPECIAL=1 adds NaNs and
// infinities to the inputs (see fingerprint.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fingerprint.h"
#include "qrxs.h"

namespace {

using fingerprint::fill;
using fingerprint::hash_values;

using InitFn = qrxsStatus (*)(int, int, qrxsHintCode, qrxs8u*, qrxs8u*);
using SizeFn = qrxsStatus (*)(int, int, qrxsHintCode, int*, int*, int*);

template <class T, bool Split>
void run(const char* kind, SizeFn getSize, InitFn init, const std::vector<int>& lens, bool allFlags) {
    const int flags[] = {qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny};
    for (int len : lens)
        for (int flag : flags) {
            if (!allFlags && flag != qrxsDivBySqrtN) continue;
            int s = 0, sb = 0, b = 0;
            if (getSize(len, flag, qrxsAlgHintNone, &s, &sb, &b) != 0) {
                std::printf("%s %d %d getsize-fail\n", kind, len, flag);
                continue;
            }
            std::vector<qrxs8u> spec(s + 64), sbuf(sb + 64), buf(b + 64);
            if (init(len, flag, qrxsAlgHintNone, spec.data(), sbuf.data()) != 0) {
                std::printf("%s %d %d init-fail\n", kind, len, flag);
                continue;
            }
            std::vector<T> in(2 * len), out(2 * len);
            fill(in.data(), 2 * std::size_t(len), uint64_t(len * 7 + flag));
            for (int dir = 0; dir < 2; ++dir)
                for (int inplace = 0; inplace < 2; ++inplace) {
                    std::vector<T> src = in;
                    T* d = inplace ? src.data() : out.data();
                    qrxsStatus st;
                    if constexpr (Split) {
                        auto f = dir ? (std::is_same_v<T, float> ? (void*)&qrxsDFTInv_CToC_32f : (void*)&qrxsDFTInv_CToC_64f)
                                     : (std::is_same_v<T, float> ? (void*)&qrxsDFTFwd_CToC_32f : (void*)&qrxsDFTFwd_CToC_64f);
                        using F = qrxsStatus (*)(const T*, const T*, T*, T*, const qrxs8u*, qrxs8u*);
                        st = reinterpret_cast<F>(f)(src.data(), src.data() + len, d, d + len, spec.data(), buf.data());
                    } else {
                        using C = std::conditional_t<std::is_same_v<T, float>, qrxs32fc, qrxs64fc>;
                        auto f = dir ? (std::is_same_v<T, float> ? (void*)&qrxsDFTInv_CToC_32fc : (void*)&qrxsDFTInv_CToC_64fc)
                                     : (std::is_same_v<T, float> ? (void*)&qrxsDFTFwd_CToC_32fc : (void*)&qrxsDFTFwd_CToC_64fc);
                        using F = qrxsStatus (*)(const C*, C*, const qrxs8u*, qrxs8u*);
                        st = reinterpret_cast<F>(f)(reinterpret_cast<const C*>(src.data()), reinterpret_cast<C*>(d),
                                                    spec.data(), buf.data());
                    }
                    std::printf("%s %d %d %s %s %d %016llx\n", kind, len, flag, dir ? "inv" : "fwd",
                                inplace ? "inplace" : "outofplace", int(st),
                                (unsigned long long)hash_values(d, 2 * std::size_t(len)));
                }
        }
}

}  // namespace

// Long lengths for "long": the benchmark lengths, each radix and blocked layout, primes and
// pseudo-random composites up to 70000, with one flag each.
std::vector<int> long_lengths() {
    std::vector<int> v = {401, 480, 500, 512, 600, 625, 686, 720, 729, 840, 960, 1000, 1001, 1024, 1155,
                          1156, 1200, 1331, 1500, 1536, 1728, 2000, 2016, 2048, 2187, 2197, 2401, 2500,
                          3000, 3125, 3600, 4096, 4913, 5000, 6000, 6561, 7200, 8000, 9000, 10000,
                          10007, 12000, 14641, 15625, 16384, 20000, 24000, 28561, 30000, 32768,
                          36000, 40000, 48000, 50000, 59136, 60000, 65536, 65537, 69984, 70000};
    uint64_t s = 12345;
    while (v.size() < 120) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        int n = 401 + int(s % 69600);
        // Keep the lengths whose factors are all at most 13 (mixed radix) and a few others.
        int m = n;
        for (int p : {2, 3, 5, 7, 11, 13}) while (m % p == 0) m /= p;
        if (m == 1 || (s >> 20) % 16 == 0) v.push_back(n);
    }
    return v;
}

int main(int argc, char** argv) {
    std::vector<int> lens;
    const bool longMode = argc > 1 && std::strcmp(argv[1], "long") == 0;
    if (longMode) lens = long_lengths();
    else for (int len = 1, maxLen = argc > 1 ? std::atoi(argv[1]) : 400; len <= maxLen; ++len) lens.push_back(len);
    run<float, false>("32fc", qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, lens, !longMode);
    run<float, true>("32f", qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, lens, !longMode);
    run<double, false>("64fc", qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, lens, !longMode);
    run<double, true>("64f", qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, lens, !longMode);
    return 0;
}
