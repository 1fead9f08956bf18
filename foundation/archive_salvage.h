#pragma once
// Telling a store archive of the data folder (the task store, the history) that is damaged
// in its layout, and taking back what it still holds. The layout is damaged when the
// directory does not read whole or a member's header or data does not lie where the
// directory says: a reader may still find some members, but a writer that copies or appends
// to it fails, or goes on writing into a file whose older members are lost.
//
// When the directory itself is broken, the members are still behind their own headers:
// they are found by walking those headers from the front of the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The archive at `path` is there, holds bytes, and its layout does not read whole. A file
// that is missing, empty or cannot be read is not judged.
bool IsArchiveLayoutDamaged(const std::string& path);

struct SalvagedMember {
    std::string name;  // as stored
    std::vector<std::uint8_t> bytes;
};

// Every member of the archive at `path` found behind a local header, in the order of the
// file, decrypted with the archive password and inflated, whose length (at most `maxSize`)
// and checksum are right. A member whose header does not give its sizes, or whose data is
// cut short or damaged, is passed over and the walk goes on at the next header.
std::vector<SalvagedMember> WalkArchiveMembers(const std::string& path, std::size_t maxSize);
