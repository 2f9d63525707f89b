// Internal declarations of the threshold, MaxEvery/MinEvery and MaxOrder families.
#pragma once

#include "frame/common.h"

namespace qrxs {

inline constexpr Status ErrLevelOrder = qrxsErrLevelOrder;
inline constexpr Status ErrNegativeLevel = qrxsErrNegativeLevel;

// Relation codes of the threshold functions that take one.
inline constexpr int RelLess = 0;
inline constexpr int RelGreater = 4;

}  // namespace qrxs
