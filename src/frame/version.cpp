#include "frame/frame.h"

namespace qrxs {
namespace {

#define QRXS_STR2(x) #x
#define QRXS_STR(x) QRXS_STR2(x)
#define QRXS_MAJOR 1
#define QRXS_MINOR 0
#define QRXS_MAJOR_BUILD 0
#define QRXS_BUILD 1

constexpr char kName[] = "qrxs AVX2 (q5)";
constexpr char kVersion[] = QRXS_STR(QRXS_MAJOR) "." QRXS_STR(QRXS_MINOR) "." QRXS_STR(
    QRXS_MAJOR_BUILD) " (build " QRXS_STR(QRXS_BUILD) ")";
// The compiler's date of this build, "Mmm dd yyyy" (a day below 10 has a leading blank).
constexpr char kDate[] = __DATE__;
static_assert(sizeof kDate == 12, "the build date is eleven characters");

constexpr qrxsVersionRecord kRecord = {
    QRXS_MAJOR, QRXS_MINOR, QRXS_MAJOR_BUILD, QRXS_BUILD, {'q', '5', 0, 0}, kName, kVersion, kDate,
};

}  // namespace

const qrxsVersionRecord* qrxsGetLibVersion() { return &kRecord; }

}  // namespace qrxs
