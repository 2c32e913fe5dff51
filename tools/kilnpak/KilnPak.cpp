// kilnpak: makes, lists, extracts and checks the game's archives.
#include "kiln/vfs/PakMount.h"
#include "kiln/vfs/writer/PakWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace Kiln;
namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage:\n"
    "  kilnpak create ARCHIVE FOLDER [--block-size BYTES]\n"
    "      packs every file below FOLDER, named relative to it with \"/\"\n"
    "  kilnpak list ARCHIVE\n"
    "      prints the size and name of every file\n"
    "  kilnpak extract ARCHIVE FOLDER\n"
    "      writes every file below FOLDER\n"
    "  kilnpak verify ARCHIVE [FOLDER]\n"
    "      reads every file back; with FOLDER, also compares the archive with it\n"
    "  kilnpak --help\n"
    "Exit status: 0 done; 1 an archive or file could not be read or written, or\n"
    "verify found a difference (the reason on standard error); 2 a wrong command line.\n";

// Exits with 1, while Usage exits with 2, matching the exit status in kUsage.
int Fail(const std::string& message) {
    fprintf(stderr, "kilnpak: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message) {
    fprintf(stderr, "kilnpak: %s\n%s", message.c_str(), kUsage);
    return 2;
}

bool ReadNative(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every regular file below `folder` (following links to files, not into folders), named
// relative to it with "/". `skip` (the archive being written) is left out.
bool CollectFiles(const fs::path& folder, const fs::path& skip, std::vector<PakWriter::Input>& files,
                  std::string& error) {
    // The error_code overloads keep filesystem failures from throwing. A failure while walking
    // ends the loop and is reported after it.
    std::error_code code;
    if (!fs::is_directory(folder, code)) {
        error = "not a folder: " + folder.string();
        return false;
    }
    // Constructed without follow_directory_symlink, so the walk does not descend into linked
    // folders, while is_regular_file below does follow links to files.
    fs::recursive_directory_iterator walk(folder, code), end;
    for (; !code && walk != end; walk.increment(code)) {
        std::error_code ignored; // a dangling link is no file; a missing `skip` is no match
        if (!walk->is_regular_file(ignored) ||
            (!skip.empty() && fs::equivalent(walk->path(), skip, ignored))) {
            continue;
        }
        PakWriter::Input input;
        // Names are relative to folder and use "/" on every platform: FOLDER/img/a.png becomes
        // img/a.png.
        input.name = walk->path().lexically_relative(folder).generic_string();
        if (!ReadNative(walk->path(), input.data)) {
            error = "cannot read " + walk->path().string();
            return false;
        }
        files.push_back(std::move(input));
    }
    if (code) {
        error = "cannot read folder " + folder.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool ParseBlockSize(const std::string& text, uint32_t& blockSize) {
    char* end = nullptr;
    errno = 0;
    unsigned long long value = strtoull(text.c_str(), &end, 10);
    // strtoull skips leading spaces and wraps a leading minus, so a leading '-' is refused
    // explicitly. Trailing text such as "4k", an overflow signalled by errno, and values above 32
    // bits also fail.
    if (text.empty() || text[0] == '-' || *end != 0 || errno != 0 || value > 0xffffffffull) {
        return false;
    }
    blockSize = static_cast<uint32_t>(value);
    return true;
}

int Create(const std::vector<std::string>& arguments) {
    PakWriter::Options options;
    std::vector<std::string> positional;
    // Options and positional arguments may come in any order; --block-size takes the next argument
    // as its value.
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--block-size") {
            if (i + 1 == arguments.size() || !ParseBlockSize(arguments[i + 1], options.blockSize)) {
                return Usage("--block-size needs a number of bytes");
            }
            ++i;
        } else if (arguments[i].rfind("--", 0) == 0) {
            return Usage("unknown option " + arguments[i]);
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 2) {
        return Usage("create needs ARCHIVE and FOLDER");
    }
    // Checked after parsing, so the default block size is held to the same range.
    if (options.blockSize < PakWriter::kMinBlockSize || options.blockSize > Container::kMaxBlockSize) {
        return Usage("the block size must lie between " + std::to_string(PakWriter::kMinBlockSize) + " and " +
                     std::to_string(Container::kMaxBlockSize) + " bytes");
    }
    std::string error;
    std::vector<PakWriter::Input> files;
    // The archive path is passed as skip so that an archive written into its own folder is not
    // collected.
    if (!CollectFiles(positional[1], positional[0], files, error)) {
        return Fail(error);
    }
    // Taken here because files is moved into BuildStream on the next line.
    size_t fileCount = files.size();
    std::vector<uint8_t> stream;
    std::vector<uint8_t> archive;
    PakWriter::Statistics statistics;
    // The three steps run in order and stop at the first failure, which leaves its message in
    // error; no file is written unless the first two steps succeed.
    if (!PakWriter::BuildStream(std::move(files), stream, error) ||
        !PakWriter::BuildContainer(stream, options, archive, error, &statistics) ||
        !PakWriter::WriteFile(positional[0], archive, error)) {
        return Fail(error);
    }
    printf("%s: %zu files, %zu bytes in %zu blocks of %u (%zu compressed), %zu bytes written\n",
           positional[0].c_str(), fileCount, stream.size(), statistics.blocks, options.blockSize,
           statistics.compressedBlocks, archive.size());
    return 0;
}

// Loads the archive for reading; damaged or unreadable archives are errors here, unlike in the
// game, which mounts them empty.
bool Load(const std::string& path, PakMount& mount, std::string& error) {
    std::error_code code;
    // Checked first so that a missing path or a folder fails here with a plain message.
    if (!fs::is_regular_file(path, code)) {
        error = "cannot read " + path;
        return false;
    }
    switch (mount.Load(path)) {
    case PakMount::LoadResult::Loaded:
    // An archive with no entries is usable; list prints nothing for it.
    case PakMount::LoadResult::Empty:
        return true;
    case PakMount::LoadResult::Unusable:
        error = path + " is damaged or not an archive";
        return false;
    // Repaired is still refused, because its entries pointed outside the archive.
    case PakMount::LoadResult::Repaired:
        error = path + " is damaged: entries point outside the archive";
        return false;
    }
    // Reached only for a value outside the listed results.
    return false;
}

// Reads the whole entry; false on a short read.
bool ReadEntry(PakMount& mount, int index, std::vector<uint8_t>& bytes) {
    const PakEntry& entry = mount.Entry(index);
    // On a short read, bytes keeps its full size, so callers must not use it when this returns
    // false.
    bytes.resize(static_cast<size_t>(entry.size));
    return mount.ReadAt(entry.dataOffset, bytes.data(), bytes.size()) == bytes.size();
}

// A name that stays inside the folder it is extracted to.
bool SafeName(const std::string& name) {
    // Names are split on "/", and any part that is empty, "." or ".." is refused. Because the loop
    // runs while start <= size, a trailing "/" yields an empty last part. So "a/b" passes, while
    // "a//b", "dir/" and "a/../b" do not.
    if (name.empty() || name[0] == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        end = end == std::string::npos ? name.size() : end;
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

int List(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) {
        return Usage("list needs ARCHIVE");
    }
    SmartPtr<PakMount> mount = MakeShared<PakMount>("", 0);
    std::string error;
    if (!Load(arguments[0], *mount, error)) {
        return Fail(error);
    }
    for (int i = 0; i < mount->EntryCount(); ++i) {
        // The size is right-aligned in ten columns before the name.
        printf("%10d %s\n", mount->Entry(i).size, mount->EntryName(i));
    }
    return 0;
}

int Extract(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) {
        return Usage("extract needs ARCHIVE and FOLDER");
    }
    SmartPtr<PakMount> mount = MakeShared<PakMount>("", 0);
    std::string error;
    if (!Load(arguments[0], *mount, error)) {
        return Fail(error);
    }
    fs::path folder = arguments[1];
    std::vector<uint8_t> bytes;
    // Extraction stops at the first refused name, short read or write failure; files written
    // before that point stay on disk.
    for (int i = 0; i < mount->EntryCount(); ++i) {
        std::string name = mount->EntryName(i);
        if (!SafeName(name)) {
            return Fail("refusing the name \"" + name + "\": it would leave " + folder.string());
        }
        if (!ReadEntry(*mount, i, bytes)) {
            return Fail(arguments[0] + " is damaged: " + name + " reads short");
        }
        fs::path target = folder / name;
        std::error_code code;
        // A failure to create the folders is not reported here; the write that follows then fails
        // and reports it.
        fs::create_directories(target.parent_path(), code);
        if (!PakWriter::WriteFile(target.string(), bytes, error)) {
            return Fail(error);
        }
    }
    return 0;
}

int Verify(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
        return Usage("verify needs ARCHIVE and optionally FOLDER");
    }
    SmartPtr<PakMount> mount = MakeShared<PakMount>("", 0);
    std::string error;
    if (!Load(arguments[0], *mount, error)) {
        return Fail(error);
    }
    // Unlike the other commands, verify counts every problem and reports them all before failing.
    int problems = 0;
    auto report = [&problems](const std::string& message) {
        fprintf(stderr, "kilnpak: %s\n", message.c_str());
        ++problems;
    };
    std::map<std::string, std::vector<uint8_t>> folderFiles;
    if (arguments.size() == 2) {
        std::vector<PakWriter::Input> files;
        if (!CollectFiles(arguments[1], arguments[0], files, error)) {
            return Fail(error);
        }
        for (PakWriter::Input& file : files) {
            // Moved into a map keyed by name so that each archive entry can find and remove its
            // folder file; whatever remains afterwards is missing from the archive.
            folderFiles[file.name] = std::move(file.data);
        }
    }
    std::vector<uint8_t> bytes;
    for (int i = 0; i < mount->EntryCount(); ++i) {
        std::string name = mount->EntryName(i);
        // Each name must sort strictly after the previous one, ignoring case. This reports a wrong
        // order, and it also reports two names that differ only in case.
        if (i > 0 && CompareNoCase(mount->EntryName(i - 1), name.c_str()) >= 0) {
            report("directory out of order or duplicated at \"" + name + "\"");
        }
        // Find must return this very entry, which checks that a lookup by name reaches it.
        if (mount->Find(name.c_str()) != &mount->Entry(i)) {
            report("\"" + name + "\" cannot be found by name");
        }
        if (!ReadEntry(*mount, i, bytes)) {
            report("\"" + name + "\" reads short");
            // An entry that reads short is not compared with the folder, and its folder file stays
            // in the map, so it is also reported as missing from the archive.
            continue;
        }
        if (arguments.size() == 2) {
            // The lookup is exact, so a folder file whose name differs only in case is reported on
            // both sides.
            auto found = folderFiles.find(name);
            if (found == folderFiles.end()) {
                report("\"" + name + "\" is not in the folder");
            } else {
                if (found->second != bytes) {
                    report("\"" + name + "\" differs from the folder's file");
                }
                folderFiles.erase(found);
            }
        }
    }
    for (const auto& [name, data] : folderFiles) {
        report("\"" + name + "\" is missing from the archive");
    }
    if (problems) {
        return Fail(std::to_string(problems) + " problem(s) in " + arguments[0]);
    }
    printf("%s: %d files verified\n", arguments[0].c_str(), mount->EntryCount());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The command is taken out of arguments, so each handler sees only its own arguments.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        return Usage("no command given");
    }
    std::string command = arguments[0];
    arguments.erase(arguments.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        fputs(kUsage, stdout);
        return 0;
    }
    if (command == "create") {
        return Create(arguments);
    }
    if (command == "list") {
        return List(arguments);
    }
    if (command == "extract") {
        return Extract(arguments);
    }
    if (command == "verify") {
        return Verify(arguments);
    }
    return Usage("unknown command " + command);
}
