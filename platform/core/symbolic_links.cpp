#include "platform/core/symbolic_links.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

#include "platform/core/errors.h"

namespace plat {

bool ReadLinkTarget(const std::string& path, std::string& target) {
    // readlink cuts a long text without saying so: a full buffer means "try a larger one".
    std::string text(256, '\0');
    for (;;) {
        const ssize_t length = readlink(path.c_str(), text.data(), text.size());
        if (length < 0) {
            SetLastErrorFromErrno(errno);
            return false;
        }
        if (static_cast<size_t>(length) < text.size()) {
            text.resize(static_cast<size_t>(length));
            target = std::move(text);
            return true;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace plat
