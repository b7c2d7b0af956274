// Runs a fuzz target once over every file given on the command line (folders
// are walked recursively), so the targets are exercised without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int RunFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int failures = 0;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    failures += RunFile(entry.path());
                    ++inputs;
                }
            }
        } else {
            failures += RunFile(arg);
            ++inputs;
        }
    }
    // Also feed the empty input and a few tiny ones: they reach the first checks.
    const uint8_t tiny[] = { 0x00, 0xFF, '<', '>', 0xEF, 0xBB, 0xBF, 0xFE, 0xFF };
    for (size_t n = 0; n <= sizeof tiny; ++n) {
        LLVMFuzzerTestOneInput(tiny, n);
    }
    std::printf("%d inputs run\n", inputs);
    return failures == 0 ? 0 : 1;
}
