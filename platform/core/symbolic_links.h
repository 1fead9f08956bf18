#pragma once
// A symbolic link's own text, read from the link itself: the link is never followed, and
// the text comes back as stored (relative or absolute, dangling or not).

#include <string>

namespace plat {

// False, with the last error set, when `path` is missing or is no symbolic link.
bool ReadLinkTarget(const std::string& path, std::string& target);

}  // namespace plat
