#pragma once
// Keeping the task store writable when it is damaged. The store remembers the record of
// every task this program has loaded from it or stored in it (and forgets a deleted one),
// so that a store which cannot be written because it does not read whole is set aside,
// kept, and written anew: every member that still reads, and the record this program holds
// of each task that no longer reads. Calls are made with the store's lock held.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The record of task `name` as the store at `storePath` now holds it.
void RememberTaskRecord(const std::string& storePath, std::string_view name, std::span<const std::uint8_t> record);
// Task `name` is no longer in the store.
void ForgetTaskRecord(const std::string& storePath, std::string_view name);

// When the store is there and readable but does not read whole: sets it aside and writes
// it anew as above. The line that tells where the damaged file is kept, or nothing when the
// store was not damaged or could not be replaced (the write that met it then fails as it did).
std::optional<std::string> RepairDamagedTaskStore(const std::string& storePath);
