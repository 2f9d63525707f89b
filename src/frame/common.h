// Shared definitions of the library's implementation: status values and small helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qrxs.h"
#include "qrxs_exports.h"  // generated: the declarations of the built implementations

namespace qrxs {

using Status = qrxsStatus;

inline constexpr Status Success = qrxsSuccess;
inline constexpr Status ErrSizeOverflow = qrxsErrSizeOverflow;
inline constexpr Status ErrArgRange = qrxsErrArgRange;
inline constexpr Status ErrSize = qrxsErrSize;
inline constexpr Status ErrSelector = qrxsErrSelector;
inline constexpr Status ErrNullPtr = qrxsErrNullPtr;
inline constexpr Status ErrZeroDivisor = qrxsErrZeroDivisor;
inline constexpr Status ErrDataType = qrxsErrDataType;
inline constexpr Status ErrFFTOrder = qrxsErrFFTOrder;
inline constexpr Status ErrNormFlag = qrxsErrNormFlag;
inline constexpr Status ErrIdMismatch = qrxsErrIdMismatch;
inline constexpr Status ErrRelFreq = qrxsErrRelFreq;
inline constexpr Status ErrShiftCount = qrxsErrShiftCount;
inline constexpr Status ErrRoundMode = qrxsErrRoundMode;
inline constexpr Status ErrAlgSelector = qrxsErrAlgSelector;

inline constexpr Status WarnSqrtNegative = qrxsWarnSqrtNegative;
inline constexpr Status WarnDivByZero = qrxsWarnDivByZero;
inline constexpr Status WarnEvenMask = qrxsWarnEvenMask;
inline constexpr Status WarnZeroDivisor = qrxsWarnZeroDivisor;
inline constexpr Status WarnLnZero = qrxsWarnLnZero;
inline constexpr Status WarnLnNegative = qrxsWarnLnNegative;
inline constexpr Status WarnNaN = qrxsWarnNaN;
inline constexpr Status WarnOverflow = qrxsWarnOverflow;
inline constexpr Status WarnUnderflow = qrxsWarnUnderflow;
inline constexpr Status WarnSingularity = qrxsWarnSingularity;
inline constexpr Status WarnDomain = qrxsWarnDomain;

// True when any of the pointers is null.
template <class... P>
constexpr bool any_null(const P*... p) {
    return ((p == nullptr) || ...);
}

// Rounds a pointer up to a multiple of align (a power of two).
template <class T>
inline T* align_up(T* p, std::size_t align) {
    auto v = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<T*>((v + align - 1) & ~std::uintptr_t(align - 1));
}

// Bytes from p to the next multiple of align (0 when p is aligned).
inline std::size_t bytes_to_alignment(const void* p, std::size_t align) {
    return (align - (reinterpret_cast<std::uintptr_t>(p) & (align - 1))) & (align - 1);
}

}  // namespace qrxs
