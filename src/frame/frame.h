// The library frame: load hook, version record and allocation.
#pragma once

#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// The dynamic-library load hook: answers every notification (1 attach, 0 detach, 2 and 3
// thread attach and detach, any other value) with 1 and does nothing else.
int DllMain(void* module, uint32_t reason, void* reserved);


// Allocation of len elements of one size; the names of one size share these.
void* malloc_1byte(int len);
void* malloc_2byte(int len);
void* malloc_4byte(int len);
void* malloc_8byte(int len);
void* malloc_16byte(int len);
void* malloc_1byte_L(int64_t len);
void* malloc_2byte_L(int64_t len);
void* malloc_4byte_L(int64_t len);
void* malloc_8byte_L(int64_t len);
void* malloc_16byte_L(int64_t len);


}  // namespace qrxs
