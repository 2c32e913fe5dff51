// Loads any bytes as a registry file at the path it names and at a fixed target, then checks
// that whatever was loaded saves and loads back to the very same file text.
#include "kiln/registry/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct FixedMachine : Kiln::MachineInfo {
    int GetScreenWidth() const override { return 768; }
    int GetScreenHeight() const override { return 1024; }
    int GetOrientationCode() const override { return 1; }
};

void Count(void* user, const Kiln::NarrowString&, Kiln::RegistryKey*) {
    ++*static_cast<int*>(user);
}

void RoundTrip(Kiln::Registry& loaded, const FixedMachine& machine) {
    Kiln::NarrowString saved = loaded.ToXml("/");
    Kiln::Registry reloaded(machine);
    if (!reloaded.LoadFromString(saved, false, "") || reloaded.ToXml("/") != saved) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Kiln::NarrowString text(reinterpret_cast<const char*>(data), size);
    FixedMachine machine;
    Kiln::Registry registry(machine);
    int changes = 0;
    registry.AddCallback("/", &Count, &changes, "Count", __FILE__, __LINE__);
    const Kiln::NarrowString before = registry.ToXml("/");
    if (!registry.LoadFromString(text, true, "")) {
        if (registry.ToXml("/") != before || changes != 0) {
            std::abort(); // a refused file changed something
        }
        return 0;
    }
    RoundTrip(registry, machine);
    registry.LoadFromString(text, false, "/target/inside");
    RoundTrip(registry, machine);
    return 0;
}
