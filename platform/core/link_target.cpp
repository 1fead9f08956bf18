#include "platform/core/link_target.h"

#include <cerrno>
#include <unistd.h>

#include "platform/core/errors.h"

namespace plat {

std::optional<std::string> ReadLinkTarget(const std::string& path) {
    // readlink cuts a long text without saying so: a full buffer means "try a larger one".
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length < 0) {
            SetLastErrorFromErrno(errno);
            return std::nullopt;
        }
        if (static_cast<size_t>(length) < text.size()) {
            text.resize(static_cast<size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace plat
