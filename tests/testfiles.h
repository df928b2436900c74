// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Files in the tests: a file read whole, and a full disk for a while.

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace wb::testing {

// The whole file; empty where it cannot be read.
inline std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Files may grow no larger than this while it lives: a full disk.
struct FileSizeLimit {
    rlimit saved{};
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN); // a failing write instead of the end of the test
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

} // namespace wb::testing
