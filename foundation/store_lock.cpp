#include "foundation/store_lock.h"

#include <algorithm>
#include <vector>

namespace {

// The stores (by normalised path) whose lock file the calling thread holds. Only the
// holder of a store's in-process lock looks at or changes its entry.
thread_local std::vector<std::string> t_heldStores;

}  // namespace

std::string StoreLockPath(const std::string& storePath) { return storePath + ".lock"; }

StoreLock::StoreLock(const std::string& storePath) : inProcess_(storePath) {
    if (std::find(t_heldStores.begin(), t_heldStores.end(), inProcess_.key()) != t_heldStores.end()) return;
    acrossProcesses_ = plat::FileLock::Take(StoreLockPath(inProcess_.key()));
    t_heldStores.push_back(inProcess_.key());
    outermost_ = true;
}

StoreLock::~StoreLock() {
    if (!outermost_) return;
    std::erase(t_heldStores, inProcess_.key());
}
