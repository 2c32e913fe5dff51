/*
 * Gives one test a fresh native folder under the system temp directory, mounted into the virtual
 * file system while the object lives, with read, write and existence checks by relative name. The
 * destructor shuts the file system down, then deletes the folder tree.
 */
#pragma once

#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh native folder for one test, mounted in the virtual file system at `mountPoint`.
class TempFolder {
public:
    explicit TempFolder(const std::string& mountPoint) {
        std::string pattern = (std::filesystem::temp_directory_path() / "echowood-logic-XXXXXX").string();
        // mkdtemp rewrites the trailing X characters in place, so the buffer must be writable and
        // path is taken from it afterwards.
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no temporary folder";
        }
        path = pattern;
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(path.string() + "/", mountPoint, 2);
    }
    ~TempFolder() {
        Kiln::Vfs::Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }

    std::filesystem::path path;
};
