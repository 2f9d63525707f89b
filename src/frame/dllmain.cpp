#include "frame/frame.h"

namespace qrxs {

int DllMain(void*, uint32_t, void*) { return 1; }

namespace {

// On ELF the runtime's start-up and shutdown reach the hook through these.
__attribute__((constructor)) void on_load() { DllMain(nullptr, 1, nullptr); }
__attribute__((destructor)) void on_unload() { DllMain(nullptr, 0, nullptr); }

}  // namespace
}  // namespace qrxs
