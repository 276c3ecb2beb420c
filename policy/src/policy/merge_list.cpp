/*
 * Entries that agree in usb_type, pid, vid and serial count as duplicates.
 */
#include "policy/merge_list.h"

namespace devctl {

bool MergeOrder<Pvid>::same(const Pvid& a, const Pvid& b) {
    return a.usb_type == b.usb_type && a.pid == b.pid && a.vid == b.vid && a.serial == b.serial;
}

}  // namespace devctl
