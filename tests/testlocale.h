// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A C locale whose decimal point is more than one byte: Pashto in
// Afghanistan writes U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace wb::testing {

inline constexpr const char* MultiByteLocale = "ps_AF.UTF-8";
inline constexpr const char* ArabicDecimalSeparator = "\xD9\xAB"; // U+066B

// Sets the whole C locale for as long as it lives.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, previous_.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// Makes MultiByteLocale loadable: the system's when it has one, otherwise
// compiled from the sources of Debian's "locales" package into a temporary
// directory that LOCPATH names for the rest of the process. Returns what went
// wrong, or an empty text.
inline std::string provideMultiByteLocale() {
    if (LocaleScope(MultiByteLocale).active()) return {};

    // Removed when the process ends; the loaded locale stays mapped.
    static struct TemporaryDirectory {
        std::filesystem::path path;
        ~TemporaryDirectory() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } directory;
    if (directory.path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "wirbelbahn-locale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return "cannot create a temporary directory for the locale";
        directory.path = pattern;
        // -c: the sources carry harmless warnings that would otherwise stop it.
        const std::string command = "localedef -c -i ps_AF -f UTF-8 '" +
                                    (directory.path / MultiByteLocale).string() + "' >/dev/null 2>&1";
        std::system(command.c_str());
        setenv("LOCPATH", directory.path.c_str(), 1);
    }
    if (LocaleScope(MultiByteLocale).active()) return {};
    return std::string("locale ") + MultiByteLocale +
           " is neither installed nor buildable with localedef (Debian package \"locales\")";
}

} // namespace wb::testing
