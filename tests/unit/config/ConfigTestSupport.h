/*
 * Helpers for the config tests: each test gets a freshly emptied folder under $XDG_CONFIG_HOME,
 * and files are read and written as raw bytes. UTF-16LE text with a mark is built and read back
 * through the same encodeText and decodeText the code under test uses.
 */
#pragma once

#include "base/TextFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {

// A fresh folder inside the test's own $XDG_CONFIG_HOME.
inline std::filesystem::path freshFolder(const std::string& name) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_NE(config, nullptr) << "tests run under the isolating wrapper";
    const auto folder = std::filesystem::path(config) / name;
    // Removing the folder first means files from an earlier run of the same test cannot change
    // counts or contents.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    // trunc makes a shorter content replace the whole file; binary mode keeps \r\n and NUL bytes
    // exactly as given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes of a UTF-16LE file with byte-order mark holding text.
inline std::string utf16File(std::u16string_view text) {
    return encodeText(text, TextEncoding::Utf16Le);
}

inline std::u16string fileText(const std::filesystem::path& path) {
    return decodeText(readBytes(path)).text;
}

} // namespace vornik::test
