// Bit-for-bit fingerprint of the complex DFT: one hash of the output bytes per kind (32fc, 32f,
// 64fc, 64f), direction, flag, placement (out of place, in place) and length 1..400. Run it
// against two builds of the library and compare the listings: a change meant to keep results
// bit for bit must leave every line the same.
//   g++ -O2 -std=c++20 -Iinclude tools/dft_fingerprint.cpp -Lbuild/release -lqrxs -o /tmp/dft_fingerprint
//   LD_LIBRARY_PATH=build/release /tmp/dft_fingerprint > after.txt
// An optional argument sets the highest length (default 400); QRXS_FP_SPECIAL=1 adds NaNs and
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
void run(const char* kind, SizeFn getSize, InitFn init, int maxLen) {
    const int flags[] = {qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny};
    for (int len = 1; len <= maxLen; ++len)
        for (int flag : flags) {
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

int main(int argc, char** argv) {
    const int maxLen = argc > 1 ? std::atoi(argv[1]) : 400;
    run<float, false>("32fc", qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, maxLen);
    run<float, true>("32f", qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, maxLen);
    run<double, false>("64fc", qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, maxLen);
    run<double, true>("64f", qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, maxLen);
    return 0;
}
