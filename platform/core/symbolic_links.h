#pragma once
// A symbolic link's own text, read from the link itself, and new links: a link is never
// followed, and its text is read and written as stored (relative or absolute, dangling or
// not).

#include <string>

namespace plat {

// False, with the last error set, when `path` is missing or is no symbolic link.
bool ReadLinkTarget(const std::string& path, std::string& target);

// Makes a symbolic link at `path` holding `target`. ERROR_ALREADY_EXISTS when anything is
// at `path`; ERROR_NOT_SUPPORTED when its file system holds no links (FAT, exFAT, a driver
// in user space that refuses them).
bool CreateSymbolicLink(const std::string& path, const std::string& target);

}  // namespace plat
