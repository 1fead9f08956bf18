#pragma once
// Deflating a catalog block straight from its rows. A block is mostly zeros (each row its
// fields and its name, then zeros to its full 2,072 bytes) and each row much like the one
// before it, so the repeats are known without looking for them: a row's bytes are matched
// with the same bytes of the row before, its zeros with the zero before them. The result
// is a standard deflate stream (one block with Huffman codes made for it) that any
// inflater reads, about as small as zlib makes it and made some thirty times faster: a
// first Sync of a million files deflates 490 blocks.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/catalog/catalog_format.h"
#include "platform/core/zip/deflated_member.h"

// The member `block` makes after `header` (which holds its row count once made), deflated,
// with its checksum and length. Nothing when memory runs out.
std::optional<plat::DeflatedMember> DeflateCatalogBlock(const CatalogBlock& block,
                                                        std::span<const std::uint8_t, kCatalogHeaderSize> header);
