// The FFT spec of the benchmarks: its memory, init buffer and work buffer sized by the
// layout's size query, then initialised with the layout's init function.
#pragma once

#include <vector>

#include "qrxs.h"

namespace bench_support {

struct Spec {
    std::vector<unsigned char> mem, buf, work;
    qrxsFFTSpec* p = nullptr;
    template <class GetSize, class Init>
    Spec(int order, int flag, GetSize gs, Init in) {
        int a, b, c;
        gs(order, flag, qrxsAlgHintNone, &a, &b, &c);
        mem.resize(a);
        buf.resize(b + 1);
        work.resize(c + 1);
        in(&p, order, flag, qrxsAlgHintNone, mem.data(), buf.data());
    }
    // Unnormalised in both directions.
    template <class GetSize, class Init>
    Spec(int order, GetSize gs, Init in) : Spec(order, qrxsNoDivByAny, gs, in) {}
};

}  // namespace bench_support
