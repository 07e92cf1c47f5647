// An owning handle for a C stdio file, closed when it goes out of scope.
#pragma once

#include <cstdio>
#include <memory>

namespace host {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace host
