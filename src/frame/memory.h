// Copy, Move, Set and Zero: the implementations behind the exported names, and the byte-copy
// engine that other families call directly.
//
// Code inside the library calls these, never the exported stubs. The names of one element
// width that share an implementation (copy, move and zero of 4-, 8- and 16-byte elements) are
// served by copy_4byte, move_8byte, zero_16byte and so on; the typed inline forms below let a
// caller write qrxs::qrxsCopy_32f(src, dst, len) all the same.
#pragma once

#include <cstddef>

#include "frame/common.h"

namespace qrxs {

// Copies byte_len >= 1 bytes from src to dst, which must not overlap. Validates nothing; any
// byte count is served (counts beyond 2^31 - 1 included). Large blocks may be written with
// non-temporal stores, which are fenced before it returns.
void ownsCopyEngine_8u(const void* src, void* dst, std::size_t byte_len);

// ---- Copy ----
// Copy of len elements of 4, 8 and 16 bytes (the shared implementations of the typed names).
Status copy_4byte(const void* src, void* dst, int len);
Status copy_8byte(const void* src, void* dst, int len);
Status copy_16byte(const void* src, void* dst, int len);

inline Status qrxsCopy_16sc(const qrxs16sc* src, qrxs16sc* dst, int len) { return copy_4byte(src, dst, len); }
inline Status qrxsCopy_32f(const qrxs32f* src, qrxs32f* dst, int len) { return copy_4byte(src, dst, len); }
inline Status qrxsCopy_32s(const qrxs32s* src, qrxs32s* dst, int len) { return copy_4byte(src, dst, len); }
inline Status qrxsCopy_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) { return copy_8byte(src, dst, len); }
inline Status qrxsCopy_32sc(const qrxs32sc* src, qrxs32sc* dst, int len) { return copy_8byte(src, dst, len); }
inline Status qrxsCopy_64f(const qrxs64f* src, qrxs64f* dst, int len) { return copy_8byte(src, dst, len); }
inline Status qrxsCopy_64s(const qrxs64s* src, qrxs64s* dst, int len) { return copy_8byte(src, dst, len); }
inline Status qrxsCopy_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) {
    return copy_16byte(src, dst, len);
}
inline Status qrxsCopy_64sc(const qrxs64sc* src, qrxs64sc* dst, int len) {
    return copy_16byte(src, dst, len);
}

// ---- Move ----
Status move_4byte(const void* src, void* dst, int len);
Status move_8byte(const void* src, void* dst, int len);
Status move_16byte(const void* src, void* dst, int len);

inline Status qrxsMove_16sc(const qrxs16sc* src, qrxs16sc* dst, int len) { return move_4byte(src, dst, len); }
inline Status qrxsMove_32f(const qrxs32f* src, qrxs32f* dst, int len) { return move_4byte(src, dst, len); }
inline Status qrxsMove_32s(const qrxs32s* src, qrxs32s* dst, int len) { return move_4byte(src, dst, len); }
inline Status qrxsMove_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) { return move_8byte(src, dst, len); }
inline Status qrxsMove_32sc(const qrxs32sc* src, qrxs32sc* dst, int len) { return move_8byte(src, dst, len); }
inline Status qrxsMove_64f(const qrxs64f* src, qrxs64f* dst, int len) { return move_8byte(src, dst, len); }
inline Status qrxsMove_64s(const qrxs64s* src, qrxs64s* dst, int len) { return move_8byte(src, dst, len); }
inline Status qrxsMove_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) {
    return move_16byte(src, dst, len);
}
inline Status qrxsMove_64sc(const qrxs64sc* src, qrxs64sc* dst, int len) {
    return move_16byte(src, dst, len);
}

// ---- Set (every name has an implementation of its own) ----

// ---- Zero ----
Status zero_4byte(void* dst, int len);
Status zero_8byte(void* dst, int len);
Status zero_16byte(void* dst, int len);

inline Status qrxsZero_16sc(qrxs16sc* dst, int len) { return zero_4byte(dst, len); }
inline Status qrxsZero_32f(qrxs32f* dst, int len) { return zero_4byte(dst, len); }
inline Status qrxsZero_32s(qrxs32s* dst, int len) { return zero_4byte(dst, len); }
inline Status qrxsZero_32fc(qrxs32fc* dst, int len) { return zero_8byte(dst, len); }
inline Status qrxsZero_32sc(qrxs32sc* dst, int len) { return zero_8byte(dst, len); }
inline Status qrxsZero_64f(qrxs64f* dst, int len) { return zero_8byte(dst, len); }
inline Status qrxsZero_64s(qrxs64s* dst, int len) { return zero_8byte(dst, len); }
inline Status qrxsZero_64fc(qrxs64fc* dst, int len) { return zero_16byte(dst, len); }
inline Status qrxsZero_64sc(qrxs64sc* dst, int len) { return zero_16byte(dst, len); }

}  // namespace qrxs
