#pragma once
// The target text of a symbolic link, read from the link itself: the link is never
// followed, and the text is returned as stored (relative or absolute, dangling or not).

#include <optional>
#include <string>

namespace plat {

// Empty when `path` is no symbolic link or cannot be read (the last error says why).
std::optional<std::string> ReadLinkTarget(const std::string& path);

}  // namespace plat
