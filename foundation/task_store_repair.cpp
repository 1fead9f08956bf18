#include "foundation/task_store_repair.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/archive_salvage.h"
#include "foundation/archive_store.h"
#include "foundation/damaged_store.h"
#include "foundation/resource_strings.h"
#include "foundation/task_archive_members.h"
#include "foundation/task_record.h"
#include "platform/core/text.h"

namespace {

// What the program holds of the tasks of one store (the store the data folder names).
struct HeldRecords {
    std::mutex mutex;
    std::string storePath;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> records;  // by task name
};

HeldRecords& Held() {
    static HeldRecords held;
    return held;
}

// The members of the store that still read, by the task names their records carry, and
// whether all of them did.
struct TaskStoreSalvage {
    bool whole = true;
    std::vector<StoreMember> members;
};

TaskStoreSalvage SalvageTaskStore(const std::string& storePath) {
    TaskStoreSalvage salvage;
    std::set<std::string> names;
    const auto keep = [&salvage, &names](std::vector<std::uint8_t> bytes) {
        const std::optional<TaskArchiveRecord> record = ParseTaskRecord(bytes);
        if (!record) return false;
        if (names.insert(record->name).second)
            salvage.members.push_back({QuotedMemberName(record->name), std::move(bytes)});
        return true;
    };
    const std::optional<DWORD> count = CountTaskArchiveMembers(storePath);
    salvage.whole = count.has_value() && !IsArchiveLayoutDamaged(storePath);
    for (DWORD index = 0; count && index < *count; ++index) {
        TaskArchiveMember member = ReadTaskArchiveMember(storePath, index, kUnzipInfoByIndex);
        if (!member.bytes || !keep(std::move(*member.bytes))) salvage.whole = false;
    }
    // What the directory no longer reaches may still stand behind its own header.
    if (!salvage.whole) {
        for (SalvagedMember& member : WalkArchiveMembers(storePath, kTaskRecordSize)) keep(std::move(member.bytes));
    }
    return salvage;
}

}  // namespace

void RememberTaskRecord(const std::string& storePath, std::string_view name, std::span<const std::uint8_t> record) {
    HeldRecords& held = Held();
    const std::lock_guard guard(held.mutex);
    if (held.storePath != storePath) {
        held.records.clear();
        held.storePath = storePath;
    }
    held.records.insert_or_assign(std::string(name), std::vector<std::uint8_t>(record.begin(), record.end()));
}

void ForgetTaskRecord(const std::string& storePath, std::string_view name) {
    HeldRecords& held = Held();
    const std::lock_guard guard(held.mutex);
    if (held.storePath != storePath) return;
    if (const auto it = held.records.find(name); it != held.records.end()) held.records.erase(it);
}

std::optional<std::string> RepairDamagedTaskStore(const std::string& storePath) {
    if (!IsReadableStoreFile(storePath)) return std::nullopt;
    TaskStoreSalvage salvage = SalvageTaskStore(storePath);
    if (salvage.whole) return std::nullopt;

    // A member that still reads is the latest word on its task; the program's own record
    // stands in for one that does not.
    std::vector<StoreMember> members = std::move(salvage.members);
    {
        HeldRecords& held = Held();
        const std::lock_guard guard(held.mutex);
        if (held.storePath == storePath) {
            for (const auto& [name, record] : held.records) {
                const std::string member = QuotedMemberName(name);
                const bool stored = std::any_of(members.begin(), members.end(),
                                                [&member](const StoreMember& m) { return m.name == member; });
                if (!stored) members.push_back({member, record});
            }
        }
    }
    const ReplacedStore replaced = ReplaceDamagedStore(storePath, "_qb_sync", "tas", members);
    if (replaced.setAside.empty()) return std::nullopt;
    return plat::Format(LoadResString(IDS_TASK_STORE_SET_ASIDE).c_str(), storePath.c_str(), replaced.setAside.c_str(),
                        static_cast<unsigned>(members.size()));
}
