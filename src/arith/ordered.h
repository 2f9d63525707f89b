// The fixed-order floating operations now live with the rest of the SIMD vocabulary.
#pragma once

#include "simd/ordered.h"
