/*
 * Replaces a damaged store in three steps. First the salvaged members are deflated and written to
 * a temporary archive beside the store. Then the store is renamed to a free time-stamped name, and
 * finally the temporary archive is renamed to the store's path. Each step runs only when the one
 * before it succeeded, and ReplacedStore records how far the replacement got.
 */
#include "foundation/damaged_store.h"

#include <fcntl.h>

#include <ctime>
#include <optional>

#include "foundation/archive_store.h"
#include "foundation/file_utils.h"
#include "platform/core/errors.h"
#include "platform/core/file_info.h"
#include "platform/core/file_ops.h"
#include "platform/core/owned_fd.h"
#include "platform/core/paths.h"
#include "platform/core/zip/deflated_member.h"
#include "platform/core/zip/zip_deflated_archive.h"

namespace {

std::string FreeAsideName(const std::string& storePath, std::string_view stem, std::string_view extension) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = plat::JoinPath(plat::ParentPath(storePath), std::string(stem) + "-damaged-" + stamp);
    const std::string dotExtension = "." + std::string(extension);
    std::string name = base + dotExtension;
    // Names that collide within the same second get -2, -3 and so on. The loop stops at -999 and
    // returns that name even when it is taken, and the move, which asks not to replace an existing
    // file, then fails.
    for (int n = 2; plat::PathExists(name) && n < 1000; ++n) name = base + "-" + std::to_string(n) + dotExtension;
    return name;
}

// The new archive at `path`; 0 or a ZipResult.
int WriteMembers(const std::string& path, std::span<const StoreMember> members) {
    std::vector<plat::DeflatedMember> deflated;
    deflated.reserve(members.size());
    for (const StoreMember& member : members) {
        plat::MemberDeflater deflater;
        std::optional<plat::DeflatedMember> made;
        if (deflater.Add(member.bytes)) made = deflater.Finish();
        if (!made) {
            // Setting the last error makes ArchiveFailureReason report "out of memory".
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return kZipWriteFailed;
        }
        deflated.push_back(std::move(*made));
    }
    std::vector<plat::NamedDeflatedMember> named;
    named.reserve(members.size());
    // The pointers are taken only after every member is deflated, so no later push can move their
    // targets.
    for (std::size_t i = 0; i < members.size(); ++i) named.push_back({members[i].name, &deflated[i]});
    SetLastError(ERROR_SUCCESS);
    return plat::WriteDeflatedArchive(path, named, kArchivePassword);
}

}  // namespace

bool IsReadableStoreFile(const std::string& storePath) {
    if (GetPathKind(storePath) != kPathFile) return false;
    // Only whether the open succeeds matters, and OwnedFd closes the descriptor on return.
    const plat::OwnedFd fd(::open(storePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    return fd.IsValid();
}

std::string ReplacementPath(const std::string& storePath) { return storePath + ".rebuilt"; }

ReplacedStore ReplaceDamagedStore(const std::string& storePath, std::string_view stem, std::string_view extension,
                                  std::span<const StoreMember> members) {
    ReplacedStore outcome;
    const std::string replacement = ReplacementPath(storePath);
    if (!members.empty()) {
        const int written = WriteMembers(replacement, members);
        if (written != kZipOk) {
            outcome.failure =
                "the file is damaged and a new one could not be written (" + ArchiveFailureReason(written) + ")";
            // The partly written archive is removed, and the store itself has not been moved.
            plat::DeleteFile(replacement);
            return outcome;
        }
    }
    const std::string aside = FreeAsideName(storePath, stem, extension);
    if (!plat::MoveFile(storePath, aside, plat::MoveMode::NoReplace)) {
        // kZipWriteFailed matches neither content result, so the reason comes from the error the
        // move left behind.
        outcome.failure =
            "the file is damaged and could not be set aside (" + ArchiveFailureReason(kZipWriteFailed) + ")";
        plat::DeleteFile(replacement);
        return outcome;
    }
    // This is recorded before the last move, so the caller learns where the store went even when
    // the new archive fails to take its place and stays at the replacement path.
    outcome.setAside = aside;
    if (!members.empty() && !plat::MoveFile(replacement, storePath, plat::MoveMode::NoReplace)) {
        outcome.failure = "the file is damaged and the new one could not take its place (" +
                          ArchiveFailureReason(kZipWriteFailed) + ")";
    }
    return outcome;
}
