// The complex codelets of the tables, wrapped for the harness.
#include "transforms/codelet_harness.h"

namespace qrxs_test {
namespace {

// Appends four entries per length, forward plain, forward scaled, inverse plain and inverse
// scaled, so a 16-entry length table yields 64. Nothing checks count against the tables, so it
// must not exceed the shortest of the four.
template <class T, class Tab, class TabS, class ITab, class ITabS>
void add_split(std::vector<ComplexCodelet<T>>& out, const char* tag, const Tab& fwd, const TabS& fwds,
               const ITab& inv, const ITabS& invs, int count, bool order) {
    for (int i = 0; i < count; ++i) {
        // A length table holds N at index N - 1, an order table holds 2^i at index i: i = 5 means
        // 6 points in the first and 32 in the second.
        const int n = order ? 1 << i : i + 1;
        if (order && n <= 16) continue;  // the same codelets as the length tables
        for (int dir = 0; dir < 2; ++dir) {
            // Both directions must share a pointer type for the conditional to compile; the scaled
            // pair is picked apart because its calls take one more argument.
            auto f = dir ? inv[i] : fwd[i];
            auto fs = dir ? invs[i] : fwds[i];
            const std::string base = std::string(dir ? "Inv" : "Fwd") + std::to_string(n) + "_" + tag;
            // The lambda copies f, since the local ends with this iteration. It drops the scale
            // argument, so run() can pass one to any entry, and il_fn stays empty because run()
            // picks the callable by the split flag.
            out.push_back({base, n, dir == 1, false, true,
                           [f](const T* a, const T* b, T* c, T* d, T) { f(a, b, c, d); }, {}});
            out.push_back({base + "_scaled", n, dir == 1, true, true,
                           [fs](const T* a, const T* b, T* c, T* d, T s) { fs(a, b, c, d, s); }, {}});
        }
    }
}

// C is named explicitly by the caller, as it appears only in the casts and cannot be deduced.
template <class T, class C, class Tab, class TabS, class ITab, class ITabS>
void add_il(std::vector<ComplexCodelet<T>>& out, const char* tag, const Tab& fwd, const TabS& fwds,
            const ITab& inv, const ITabS& invs, int count, bool order) {
    for (int i = 0; i < count; ++i) {
        const int n = order ? 1 << i : i + 1;
        if (order && n <= 16) continue;
        for (int dir = 0; dir < 2; ++dir) {
            auto f = dir ? inv[i] : fwd[i];
            auto fs = dir ? invs[i] : fwds[i];
            const std::string base = std::string(dir ? "Inv" : "Fwd") + std::to_string(n) + "_" + tag;
            // The void pointers let one il_fn signature serve the harness's std::complex buffers,
            // while the codelet receives its own element type C.
            out.push_back({base, n, dir == 1, false, false, {},
                           [f](const void* a, void* b, T) { f(static_cast<const C*>(a), static_cast<C*>(b)); }});
            out.push_back({base + "_scaled", n, dir == 1, true, false, {}, [fs](const void* a, void* b, T s) {
                               fs(static_cast<const C*>(a), static_cast<C*>(b), s);
                           }});
        }
    }
}

}  // namespace

// Yields 144 entries: 72 split and 72 interleaved, each 64 from length tables plus 8 from order
// tables.
std::vector<ComplexCodelet<float>> complex_codelets_32() {
    using namespace qrxs;
    std::vector<ComplexCodelet<float>> v;
    add_split<float>(v, "32f", ownsDFTFwdLenTab_CToC_32f, ownsDFTFwdLenTabScaled_CToC_32f,
                     ownsDFTInvLenTab_CToC_32f, ownsDFTInvLenTabScaled_CToC_32f, 16, false);
    // Count 7 covers orders 0 to 6, of which only 5 and 6 pass the size filter, so find() meets no
    // duplicate 16-point entry.
    add_split<float>(v, "32f", ownsFFTFwdOrderTab_CToC_32f, ownsFFTFwdOrderTabScaled_CToC_32f,
                     ownsFFTInvOrderTab_CToC_32f, ownsFFTInvOrderTabScaled_CToC_32f, 7, true);
    add_il<float, qrxs32fc>(v, "32fc", ownsDFTFwdLenTab_CToC_32fc, ownsDFTFwdLenTabScaled_CToC_32fc,
                            ownsDFTInvLenTab_CToC_32fc, ownsDFTInvLenTabScaled_CToC_32fc, 16, false);
    add_il<float, qrxs32fc>(v, "32fc", ownsFFTFwdOrderTab_CToC_32fc, ownsFFTFwdOrderTabScaled_CToC_32fc,
                            ownsFFTInvOrderTab_CToC_32fc, ownsFFTInvOrderTabScaled_CToC_32fc, 7, true);
    return v;
}

// Mirrors the single-precision list entry for entry, so a change in table counts belongs in both.
std::vector<ComplexCodelet<double>> complex_codelets_64() {
    using namespace qrxs;
    std::vector<ComplexCodelet<double>> v;
    add_split<double>(v, "64f", ownsDFTFwdLenTab_CToC_64f, ownsDFTFwdLenTabScaled_CToC_64f,
                      ownsDFTInvLenTab_CToC_64f, ownsDFTInvLenTabScaled_CToC_64f, 16, false);
    add_split<double>(v, "64f", ownsFFTFwdOrderTab_CToC_64f, ownsFFTFwdOrderTabScaled_CToC_64f,
                      ownsFFTInvOrderTab_CToC_64f, ownsFFTInvOrderTabScaled_CToC_64f, 7, true);
    add_il<double, qrxs64fc>(v, "64fc", ownsDFTFwdLenTab_CToC_64fc, ownsDFTFwdLenTabScaled_CToC_64fc,
                             ownsDFTInvLenTab_CToC_64fc, ownsDFTInvLenTabScaled_CToC_64fc, 16, false);
    add_il<double, qrxs64fc>(v, "64fc", ownsFFTFwdOrderTab_CToC_64fc, ownsFFTFwdOrderTabScaled_CToC_64fc,
                             ownsFFTInvOrderTab_CToC_64fc, ownsFFTInvOrderTabScaled_CToC_64fc, 7, true);
    return v;
}

}  // namespace qrxs_test
