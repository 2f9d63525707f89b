// The inverse radix kernels by radix and precision, for the tests to iterate over.
#pragma once

#include <cstdint>

#include "qrxs.h"
#include "transforms/dft/dft_inv.h"

namespace dft_inv_table {

// The primary template stays undefined, so naming Types<T>::C with a T other than float or double
// fails to compile.
template <class T>
struct Types;
template <>
struct Types<float> {
    using C = qrxs32fc;
};
template <>
struct Types<double> {
    using C = qrxs64fc;
};

// T sits in a non-deduced position in the complex parameters, so users of this alias name the
// precision explicitly, as First<T> does.
template <class T>
using FirstFn = void (*)(const typename Types<T>::C*, int, typename Types<T>::C*, int, int,
                         const uint32_t*);
// Unlike FirstFn, the input comes as two separate arrays of T, and the output is a single array of
// T.
template <class T>
using FirstSplitFn = void (*)(const T*, const T*, int, T*, int, int, const uint32_t*);
template <class T>
using TwiddledFn = void (*)(const T*, T*, int, int, const T*);
template <class T>
using LastFn = void (*)(const T*, T*, T*, int, const T*);

// Member order matters here: the tables fill this by position through QRXS_T_FIRST.
template <class T>
struct First {
    int radix;
    FirstFn<T> inter;
    FirstSplitFn<T> split;
};
template <class T>
struct Pass {
    int radix;
    TwiddledFn<T> twiddled;
    LastFn<T> last;
};

// P is pasted into the interleaved kernel's name and S into the split one's, so both must name the
// same precision. QRXS_T_FIRST(3, 32fc, 32f) gives { 3, ownsDFTInvRadix3First_32fc,
// ownsDFTInvRadix3First_C_32f }, both qualified with qrxs.
#define QRXS_T_FIRST(R, P, S) \
    { R, qrxs::ownsDFTInvRadix##R##First_##P, qrxs::ownsDFTInvRadix##R##First_C_##S }
#define QRXS_T_PASS(R, P, S) \
    { R, qrxs::ownsDFTInvRadix##R##Twiddled_##P, qrxs::ownsDFTInvRadix##R##Last_C_##S }

template <class T>
inline const First<T>* firsts();
template <>
inline const First<float>* firsts<float>() {
    // Static storage keeps the returned pointer valid after the call. The radix 0 entry ends the
    // table, since the pointer carries no length, so new kernels go before it.
    static const First<float> t[] = {QRXS_T_FIRST(3, 32fc, 32f),  QRXS_T_FIRST(4, 32fc, 32f),
                                     QRXS_T_FIRST(5, 32fc, 32f),  QRXS_T_FIRST(6, 32fc, 32f),
                                     QRXS_T_FIRST(7, 32fc, 32f),  QRXS_T_FIRST(8, 32fc, 32f),
                                     QRXS_T_FIRST(11, 32fc, 32f), QRXS_T_FIRST(13, 32fc, 32f),
                                     QRXS_T_FIRST(16, 32fc, 32f), {0, nullptr, nullptr}};
    return t;
}
template <>
inline const First<double>* firsts<double>() {
    static const First<double> t[] = {QRXS_T_FIRST(3, 64fc, 64f),  QRXS_T_FIRST(4, 64fc, 64f),
                                      QRXS_T_FIRST(5, 64fc, 64f),  QRXS_T_FIRST(6, 64fc, 64f),
                                      QRXS_T_FIRST(7, 64fc, 64f),  QRXS_T_FIRST(8, 64fc, 64f),
                                      QRXS_T_FIRST(11, 64fc, 64f), QRXS_T_FIRST(13, 64fc, 64f),
                                      QRXS_T_FIRST(16, 64fc, 64f), {0, nullptr, nullptr}};
    return t;
}
// The scan stops only on a match, so r must be a radix listed in firsts<T>(). The reference stays
// valid for the whole run.
template <class T>
inline const First<T>& first_of(int r) {
    const First<T>* f = firsts<T>();
    while (f->radix != r) ++f;
    return *f;
}

template <class T>
inline const Pass<T>* passes();
template <>
inline const Pass<float>* passes<float>() {
    // Radices 6, 8 and 16 appear only in the first-pass tables, so a radix taken from there may
    // have no entry here.
    static const Pass<float> t[] = {QRXS_T_PASS(3, 32fc, 32f),  QRXS_T_PASS(4, 32fc, 32f),
                                    QRXS_T_PASS(5, 32fc, 32f),  QRXS_T_PASS(7, 32fc, 32f),
                                    QRXS_T_PASS(11, 32fc, 32f), QRXS_T_PASS(13, 32fc, 32f),
                                    {0, nullptr, nullptr}};
    return t;
}
template <>
inline const Pass<double>* passes<double>() {
    static const Pass<double> t[] = {QRXS_T_PASS(3, 64fc, 64f),  QRXS_T_PASS(4, 64fc, 64f),
                                     QRXS_T_PASS(5, 64fc, 64f),  QRXS_T_PASS(7, 64fc, 64f),
                                     QRXS_T_PASS(11, 64fc, 64f), QRXS_T_PASS(13, 64fc, 64f),
                                     {0, nullptr, nullptr}};
    return t;
}
// As with first_of, r must be listed: 7 stops at the fourth entry, while 8 has no match in
// passes<T>().
template <class T>
inline const Pass<T>& pass_of(int r) {
    const Pass<T>* p = passes<T>();
    while (p->radix != r) ++p;
    return *p;
}

#undef QRXS_T_FIRST
#undef QRXS_T_PASS

}  // namespace dft_inv_table
