/*
 * Maps anonymous pages, makes one end page inaccessible and places the data against it, with the
 * canary-filled slack between the two. The object owns the mapping until destruction, and a failed
 * mapping or protection aborts the process.
 */
#include "support/guarded.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace qrxs_test {

GuardedBytes::GuardedBytes(std::size_t bytes, Guard guard, std::size_t slack)
    : bytes_(bytes), slack_bytes_(slack) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t used = bytes + slack;
    // Rounds up and adds a spare page, so even zero bytes leave one accessible page: with
    // 4096-byte pages, 100 bytes give 2 data pages and 3 mapped.
    const std::size_t data_pages = (used + page - 1) / page + 1;
    map_bytes_ = (data_pages + 1) * page;
    void* m = mmap(nullptr, map_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    map_ = static_cast<unsigned char*>(m);
    // Must precede mprotect, since it also writes the future guard page.
    std::memset(map_, kFillPattern, map_bytes_);
    if (guard == Guard::After) {
        unsigned char* guard_page = map_ + data_pages * page;
        if (mprotect(guard_page, page, PROT_NONE) != 0) std::abort();
        slack_ = guard_page - slack;
        data_ = slack_ - bytes;
    } else {
        if (mprotect(map_, page, PROT_NONE) != 0) std::abort();
        slack_ = map_ + page;
        data_ = slack_ + slack;
    }
    std::memset(slack_, kCanary, slack);
}

GuardedBytes::~GuardedBytes() { munmap(map_, map_bytes_); }

bool GuardedBytes::slack_intact() const {
    for (std::size_t i = 0; i < slack_bytes_; ++i)
        if (slack_[i] != kCanary) return false;
    return true;
}

}  // namespace qrxs_test
