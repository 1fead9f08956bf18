#include "platform/core/zip/zip_pkware.h"

#include <random>

namespace plat {

PkwareCipher::PkwareCipher(const char* password) {
    for (const char* c = password; *c != '\0'; ++c) Update(static_cast<std::uint8_t>(*c));
}

void PkwareCipher::Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = Decrypt(in[i]);
}

void PkwareCipher::Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = Encrypt(in[i]);
}

bool DecryptPkwareMember(const ZipDirectoryEntry& entry, std::span<const std::uint8_t> stored, const char* password,
                         std::vector<std::uint8_t>& plain) {
    if (password == nullptr || stored.size() < kPkwareHeaderSize) return false;
    PkwareCipher cipher(password);
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < kPkwareHeaderSize; ++i) check = cipher.Decrypt(stored[i]);
    // The header's last byte is the checksum's top byte, or the time's when the sizes
    // follow the data.
    const bool timeChecked = (entry.flags & kZipDataDescriptorFlag) != 0 && check == (entry.modifiedTime >> 8);
    if (check != (entry.crc >> 24) && !timeChecked) return false;
    plain.resize(stored.size() - kPkwareHeaderSize);
    cipher.Decrypt(stored.subspan(kPkwareHeaderSize), plain);
    return true;
}

std::vector<std::uint8_t> EncryptPkwareMember(std::span<const std::uint8_t> data, std::uint32_t crc,
                                              const char* password) {
    std::vector<std::uint8_t> stored(kPkwareHeaderSize + data.size());
    // The header's bytes need only differ from member to member; a source of the system's
    // entropy is opened once per thread, not once per member.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uint8_t head[kPkwareHeaderSize];
    for (std::size_t i = 0; i + 1 < kPkwareHeaderSize; ++i) head[i] = static_cast<std::uint8_t>(random());
    head[kPkwareHeaderSize - 1] = static_cast<std::uint8_t>(crc >> 24);
    PkwareCipher cipher(password);
    cipher.Encrypt(head, std::span(stored).first(kPkwareHeaderSize));
    cipher.Encrypt(data, std::span(stored).subspan(kPkwareHeaderSize));
    return stored;
}

}  // namespace plat
