/*
 * Test helpers that fill a ZipCommand or UnzipCommand and pass it to dzip or dunzip, the way the
 * program's stores call them. Store, Append and Delete write; every reader starts from ReadCommand
 * and then sets a name, an index, an info record or an output buffer. Extract and ExtractByIndex
 * first ask an info function for the member's uncompressed size, then extract into a buffer of
 * exactly that size. Each command holds pointers into the caller's strings, so those strings must
 * stay alive until the dzip or dunzip call returns.
 */
#pragma once
// Commands for the archive tests, built the way the program's stores build them.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/zip/zip_command.h"

namespace ziptest {

// The password that every helper uses unless it is given another one or null.
inline constexpr char kPassword[] = "7306quab52";

inline int Store(const std::string& archive, const std::string& member, std::string_view bytes,
                 const char* password = kPassword, DWORD level = 5) {
    ZipCommand cmd;
    cmd.structSize = sizeof cmd;
    cmd.function = kZipAddMemory;
    cmd.archivePath = archive.c_str();
    cmd.memberName = member.c_str();
    cmd.compressionLevel = level;
    // A null password turns encryption off, and then the member is written unencrypted; when no
    // level is given, 5 is used.
    cmd.passwordOn = password != nullptr ? 1 : 0;
    cmd.password = password;
    cmd.block = bytes.data();
    cmd.blockSize = static_cast<DWORD>(bytes.size());
    return dzip(&cmd);
}

// Stores `bytes` as a new member without rewriting the archive.
inline int Append(const std::string& archive, const std::string& member, std::string_view bytes,
                  const char* password = kPassword, DWORD level = 5) {
    ZipCommand cmd;
    cmd.structSize = sizeof cmd;
    cmd.function = kZipAppendMemory;
    cmd.archivePath = archive.c_str();
    cmd.memberName = member.c_str();
    cmd.compressionLevel = level;
    cmd.passwordOn = password != nullptr ? 1 : 0;
    cmd.password = password;
    cmd.block = bytes.data();
    cmd.blockSize = static_cast<DWORD>(bytes.size());
    return dzip(&cmd);
}

inline int Delete(const std::string& archive, const std::string& member) {
    ZipCommand cmd;
    cmd.structSize = sizeof cmd;
    cmd.function = kZipDeleteMember;
    cmd.archivePath = archive.c_str();
    cmd.memberName = member.c_str();
    // Delete sends no password and no level, only the archive and the member's name.
    return dzip(&cmd);
}

inline UnzipCommand ReadCommand(const std::string& archive, DWORD function, const char* password = kPassword) {
    UnzipCommand cmd;
    cmd.structSize = sizeof cmd;
    cmd.function = function;
    cmd.archivePath = archive.c_str();
    // An index of -1 means "no index", so a read that has no name either finds no member.
    cmd.memberIndex = -1;
    cmd.passwordOn = password != nullptr ? 1 : 0;
    cmd.password = password;
    return cmd;
}

// Member count, or nothing when the count fails.
inline std::optional<DWORD> Count(const std::string& archive) {
    UnzipCommand cmd = ReadCommand(archive, kUnzipCount);
    // Any nonzero code, such as the one for an archive that is gone, becomes an empty result
    // instead of a count.
    if (dunzip(&cmd) != 0) return std::nullopt;
    return cmd.memberCount;
}

inline int Find(const std::string& archive, const std::string& member) {
    UnzipCommand cmd = ReadCommand(archive, kUnzipFind);
    cmd.memberName = member.c_str();
    // Gives back dunzip's raw code: 0 when the name matches exactly, otherwise a failure such as
    // kZipNoSuchMember.
    return dunzip(&cmd);
}

inline std::optional<DWORD> SizeByName(const std::string& archive, const std::string& member) {
    UnzipMemberInfo info;
    UnzipCommand cmd = ReadCommand(archive, kUnzipInfoByName);
    cmd.memberName = member.c_str();
    // A lookup by name fills nameInfo; a lookup by index fills indexInfo instead.
    cmd.nameInfo = &info;
    if (dunzip(&cmd) != 0) return std::nullopt;
    return info.uncompressedSize;
}

inline std::optional<DWORD> SizeByIndex(const std::string& archive, LONG index, DWORD function = kUnzipInfoByIndex) {
    UnzipMemberInfo info;
    UnzipCommand cmd = ReadCommand(archive, function);
    cmd.memberIndex = index;
    cmd.indexInfo = &info;
    if (dunzip(&cmd) != 0) return std::nullopt;
    return info.uncompressedSize;
}

// Extracts a member by name (or by index when `member` is empty) into a buffer of
// `capacity` bytes; returns the first `size` bytes read, or the failure code.
struct Extracted {
    // Stays -1 until dunzip has run and its code has been stored.
    int result = -1;
    std::string bytes;
};

inline Extracted ExtractInto(const std::string& archive, const std::string& member, LONG index, std::size_t capacity,
                             const char* password = kPassword) {
    Extracted out;
    // The buffer is zero-filled beforehand, so a test can see which bytes the extraction left
    // untouched.
    out.bytes.assign(capacity, '\0');
    UnzipCommand cmd = ReadCommand(archive, kUnzipExtract, password);
    // An empty name is sent as null, so dunzip falls back on the index.
    cmd.memberName = member.empty() ? nullptr : member.c_str();
    cmd.memberIndex = index;
    cmd.outputBuffer = out.bytes.data();
    cmd.outputSize = static_cast<DWORD>(capacity);
    out.result = dunzip(&cmd);
    return out;
}

// The whole member by name, sized through the information function.
inline std::optional<std::string> Extract(const std::string& archive, const std::string& member,
                                          const char* password = kPassword) {
    const std::optional<DWORD> size = SizeByName(archive, member);
    if (!size) return std::nullopt;
    // The capacity equals the reported size, so a successful read fills the buffer with the whole
    // member and leaves no padding.
    Extracted got = ExtractInto(archive, member, -1, *size, password);
    if (got.result != 0) return std::nullopt;
    return got.bytes;
}

inline std::optional<std::string> ExtractByIndex(const std::string& archive, LONG index) {
    const std::optional<DWORD> size = SizeByIndex(archive, index);
    if (!size) return std::nullopt;
    // The name is empty, so this extraction goes by the index alone.
    Extracted got = ExtractInto(archive, std::string(), index, *size);
    if (got.result != 0) return std::nullopt;
    return got.bytes;
}

}  // namespace ziptest
