#pragma once
// New members, and writing a whole archive from parts ready to be stored: members taken
// byte for byte as another archive (read whole, zip_image.h) stores them, and new members
// deflated and encrypted beforehand (on any thread). Nothing is inflated, deflated,
// decrypted or encrypted while the archive is written, so the write is one pass over its
// bytes.
//
// Every member this program writes itself is made here: a part, laid out by the two
// functions below, whether a whole archive is written or a member appended (zip_append.h).
// The archive is written in the plain form of zip_layout.h.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/win_types.h"
#include "platform/core/zip/deflated_member.h"
#include "platform/core/zip/zip_format.h"
#include "platform/core/zip/zip_image.h"

namespace plat {

struct ZipPart {
    std::string name;
    // A member as another archive stores it; that archive's image outlives the write.
    const ZipImage::Member* stored = nullptr;
    // Otherwise a new member: its data as stored (encrypted: with its encryption header
    // first), and the checksum and length of what it extracts to.
    std::vector<std::uint8_t> data;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint16_t method = kZipDeflatedMethod;
    bool encrypted = false;
};

// A new member of `member`'s stream, encrypted with `password` (traditional PKWARE) when
// one is given. Throws std::bad_alloc when memory runs out.
ZipPart MakeDeflatedPart(std::string name, const DeflatedMember& member, const char* password);
// A new member of `bytes` stored without compression, encrypted as above.
ZipPart MakeStoredPart(std::string name, std::span<const std::uint8_t> bytes, const char* password);

// The DOS date and time a new member is stamped with.
struct ZipDosStamp {
    WORD date = 0x21;  // 1980-01-01, when the clock cannot be read
    WORD time = 0;
    static ZipDosStamp Now();
};

// A new part's local header with its name (its data follows it), and its central
// directory entry pointing at `localOffset`.
void AppendZipLocalHeader(std::vector<std::uint8_t>& out, const ZipPart& part, const ZipDosStamp& stamp);
void AppendZipDirectoryEntry(std::vector<std::uint8_t>& out, const ZipPart& part, const ZipDosStamp& stamp,
                             std::uint32_t localOffset);

// Writes an archive at `path` that holds exactly `parts`, in their order, stored as they
// are. It is made under a temporary name beside `path` ("<path>.XXXXXX"), flushed and
// renamed over it, so `path` holds either what it held or the whole new archive. Refuses a
// path where something other than a regular file stands, and parts beyond the plain
// form's sizes. Returns a ZipResult (0 on success).
int WriteZipParts(const std::string& path, std::span<const ZipPart> parts);

}  // namespace plat
