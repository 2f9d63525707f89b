// Short mixed-radix plans run as one routine each: the passes of a plan of a single block fused,
// so the values between the first passes stay in registers and the loops, the pass set-up and
// the work-layout permutes of the general drivers go. Every product and sum is the one the
// general passes compute, in the same order, so the results are the same bits.
#pragma once

#include "transforms/dft/dft.h"

namespace qrxs {

// Unnormalised forward and inverse transforms of an interleaved plan that one of the routines
// serves (the plans 4, r, s: a radix-4 first pass, a twiddled radix-r pass of count 4, the radix-s
// last pass: 4, 3, 5, 4, 5, 5 and 4, 3, 3, that is N = 60, 100 and 36). False, with nothing done,
// for every other plan. buffer is the aligned work buffer; src may equal dst.
bool ownsDFTFwdShort_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst, uint8_t* buffer);
bool ownsDFTInvShort_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst, uint8_t* buffer);
bool ownsDFTFwdShort_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer);
bool ownsDFTInvShort_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer);

// Whether the plan of s is one the routines serve (the checks the functions above make first).
template <class T>
inline bool dft_short_plan(const DFTSpecHeader<T>* s) {
    const DFTFactorRecord* r = s->records;
    const int S = r[0].radix, R = r[1].radix;
    if (s->lastRecord != 1 || (S != 3 && S != 5) || r[1].count != 4 || r[1].stride != S || r[1].blocks != S)
        return false;
    if (R != 3 && (R != 5 || S != 5)) return false;
    // The entries in the order of their offsets 0 .. S - 1.
    const uint32_t* perm = dft_at<const uint32_t>(s, s->permutation);
    if (perm[0] != 0 || perm[1] != 1 || perm[2] != 2) return false;
    return S == 3 || (perm[3] == 3 && perm[4] == 4);
}

// Whether the plan of s is the plan 4, R, S (the checks of dft_short_plan with R and S known).
template <int R, int S, class T>
inline bool dft_short_plan_is(const DFTSpecHeader<T>* s) {
    const DFTFactorRecord* r = s->records;
    if (r[0].radix != S || r[1].radix != R || r[1].count != 4 || r[1].stride != S || r[1].blocks != S)
        return false;
    const uint32_t* perm = dft_at<const uint32_t>(s, s->permutation);
#pragma GCC unroll 5
    for (int e = 0; e < S; ++e)
        if (perm[e] != uint32_t(e)) return false;
    return true;
}

// The transforms above for a complex spec of length N = 4RS whose plan dft_short_plan_is<R, S>
// accepts (it is not checked again), scaled by the flag of the direction: the whole run after
// validation, so the public run functions end with the call. For R, S = 3, 3; 3, 5; 5, 5 (the
// public run functions choose them by the length, so that no routine tests the plan again).
template <bool Inv, int R, int S>
Status ownsDFTShortRun_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst, uint8_t* buffer);
template <bool Inv, int R, int S>
Status ownsDFTShortRun_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer);

// Unnormalised forward and inverse transforms of a two-pass interleaved plan F, S (a first pass of
// radix F = 4, 8 or 16, or 6 in double precision, over S = 3, 5 or 7 transforms, then the radix-S
// last pass: N = 20, 24, 40, 48, 80; 28, 56, 112; 18, 30, 42 in double precision only), in
// dft_short2.cpp: the plans of one record that have a routine (dft_has_two_pass_run). False, with
// nothing done, for every other plan. src may equal dst; no work buffer is needed.
bool ownsDFTFwdTwoPass_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst);
bool ownsDFTInvTwoPass_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst);
bool ownsDFTFwdTwoPass_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst);
bool ownsDFTInvTwoPass_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst);
// The same for the three-pass plans F, R, S (dft_has_three_pass_run; the radix-R pass of count F
// over S blocks; in double precision S = 3 or 5, F = 6, 8 or 16, R = 3, 4 or 5, and S = 7 with
// F, R = 4, 3; 8, 3; 4, 5; 8, 5; 6, 5; 8, 4: N = 54, 72, 84, 90, 96, 120, 140, 144, 150, 160, 168,
// 192, 200, 210, 224, 240, 280; in single precision S = 3 or 5, F = 8 or 16, R = 3 or 4: N = 72,
// 96, 120, 144, 160, 192, 240).
bool ownsDFTFwdThreePass_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst);
bool ownsDFTInvThreePass_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst);
bool ownsDFTFwdThreePass_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst);
bool ownsDFTInvThreePass_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst);

// The two- and three-pass transforms, scaled by the flag of the direction (the whole run after
// validation, as the short runs above): the routine of a plan at its key in the table of the
// direction and precision, null where there is none. A plan of one record has the key
// dft_two_pass_key of its radix S and count F; a plan of two records, dft_three_pass_key.
constexpr int kDFTShortKeys = 5 * 32;
constexpr int dft_two_pass_key(int radix, int count) {
    return unsigned(radix - 3) < 5u && unsigned(count) < 32u ? (radix - 3) * 32 + count : -1;
}
constexpr int dft_three_pass_key(int F, int R, int S) {
    return (S == 7 ? 6 * 17 : S == 5 ? 3 * 17 : 0) + (R - 3) * 17 + F;
}
// The key of the three-pass plan F, R, S (the radix-R pass of count F over S blocks of stride S,
// the radix-S last pass, the entries in the order of their offsets), -1 for a plan of another
// shape.
template <class T>
inline int dft_three_pass_key(const DFTSpecHeader<T>* s) {
    const DFTFactorRecord* r = s->records;
    const int F = r[1].count, R = r[1].radix, S = r[0].radix;
    if ((S != 3 && S != 5 && S != 7) || unsigned(R - 3) >= 3u || unsigned(F) >= 17u) return -1;
    if (r[1].stride != S || r[1].blocks != S) return -1;
    const uint32_t* perm = dft_at<const uint32_t>(s, s->permutation);
    if (perm[0] != 0 || perm[1] != 1 || perm[2] != 2) return -1;
    for (int e = 3; e < S; ++e)
        if (perm[e] != uint32_t(e)) return -1;
    return dft_three_pass_key(F, R, S);
}
using DFTShortRun_64fc = Status (*)(const DFTSpec_64f*, const qrxs64fc*, qrxs64fc*);
using DFTShortRun_32fc = Status (*)(const DFTSpec_32f*, const qrxs32fc*, qrxs32fc*);
struct DFTShortRuns_64fc { DFTShortRun_64fc f[kDFTShortKeys]; };
struct DFTShortRuns_32fc { DFTShortRun_32fc f[kDFTShortKeys]; };
extern const DFTShortRuns_64fc ownsDFTFwdTwoPassRuns_64fc, ownsDFTInvTwoPassRuns_64fc;
extern const DFTShortRuns_32fc ownsDFTFwdTwoPassRuns_32fc, ownsDFTInvTwoPassRuns_32fc;
extern const DFTShortRuns_64fc ownsDFTFwdThreePassRuns_64fc, ownsDFTInvThreePassRuns_64fc;
extern const DFTShortRuns_32fc ownsDFTFwdThreePassRuns_32fc, ownsDFTInvThreePassRuns_32fc;

// Whether a routine serves the plan of one record r, or the plan of two records of s: an entry in
// t (either direction's table: both hold the same plans).
template <class Runs>
inline bool dft_has_two_pass_run(const Runs& t, const DFTFactorRecord& r) {
    const int k = dft_two_pass_key(r.radix, r.count);
    return k >= 0 && t.f[k] != nullptr;
}
template <class Runs, class T>
inline bool dft_has_three_pass_run(const Runs& t, const DFTSpecHeader<T>* s) {
    const int k = dft_three_pass_key(s);
    return k >= 0 && t.f[k] != nullptr;
}

}  // namespace qrxs
