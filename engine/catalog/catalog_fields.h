#pragma once
// Where the fields of a catalog block lie (catalog_format.h describes the block), for the
// code that makes blocks and the code that decodes them.

#include <cstddef>

#include "engine/catalog/catalog_format.h"

namespace catalog_fields {

// Header fields.
inline constexpr std::size_t kRowCountOffset = 0;
inline constexpr std::size_t kFolderOffset = 4;
inline constexpr std::size_t kFolderSize = 2044;
inline constexpr std::size_t kLayoutOffset = 2048;
static_assert(kLayoutOffset + 4 == kCatalogHeaderSize);

// Row fields; the older rows differ only in where the name lies.
inline constexpr std::size_t kSizeLowOffset = 0;
inline constexpr std::size_t kSizeHighOffset = 4;
inline constexpr std::size_t kAttributesOffset = 8;
inline constexpr std::size_t kTimeLowOffset = 12;  // the FILETIME, its low half first
inline constexpr std::size_t kTimeHighOffset = 16;
inline constexpr std::size_t kNameOffset = 20;
inline constexpr std::size_t kOldNameOffset = 2068;
inline constexpr std::size_t kNameSize = 2052;
static_assert(kNameOffset + kNameSize == kCatalogRecordSize);
static_assert(kOldNameOffset + kNameSize == kCatalogOldRecordSize);
static_assert(kFolderSize / 2 - 1 == kCatalogFolderMaxUnits);
static_assert(kNameSize / 2 - 1 == kCatalogNameMaxUnits);

}  // namespace catalog_fields
