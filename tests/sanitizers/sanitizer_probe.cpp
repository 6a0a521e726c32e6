// A program with one fault of each kind the sanitizer build must stop on,
// picked by its argument, so the build's flags and runtime options are
// checked where they matter: in a process started the way the tests start
// the real programs.
//
//   sanitizer_probe clean | heap-overflow | use-after-free | signed-overflow
//                   | shift | float-cast | index | leak | options
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// The argument count feeds every faulty value, so the compiler cannot fold
// the fault away or prove it unreachable.
int HeapOverflow(int argc) {
  const auto bytes = std::make_unique<char[]>(8);
  std::memset(bytes.get(), 1, 8);
  return bytes[static_cast<std::size_t>(argc) + 7];
}

int UseAfterFree(int argc) {
  auto bytes = std::make_unique<char[]>(8);
  char* kept = bytes.get();
  bytes.reset();
  return kept[argc];
}

int SignedOverflow(int argc) {
  volatile int big = 2147483647;
  return big + argc;
}

int Shift(int argc) {
  volatile int by = 30 + argc;
  return 1 << by;
}

int FloatCast(int argc) {
  volatile float huge = 3e9f * static_cast<float>(argc);
  return static_cast<int>(huge);
}

// Within the vector's capacity, so only the library's own check sees it.
int Index(int argc) {
  std::vector<int> values(4);
  values.reserve(16);
  return values[static_cast<std::size_t>(argc) + 4];
}

[[gnu::noinline]] void Leak(int argc) {
  // Dropped on purpose: nothing points at these bytes once this returns.
  void* volatile lost = std::malloc(static_cast<std::size_t>(argc) * 64);
  std::memset(lost, 0, 64);
}

void PrintOption(const char* name) {
  const char* value = std::getenv(name);
  std::printf("%s=%s\n", name, value != nullptr ? value : "");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  // The faults use argc - 1, which is 1 here.
  const int one = argc - 1;
  if (kind == "clean") return 0;
  if (kind == "heap-overflow") return HeapOverflow(one);
  if (kind == "use-after-free") return UseAfterFree(one);
  if (kind == "signed-overflow") return SignedOverflow(one);
  if (kind == "shift") return Shift(one + 1);
  if (kind == "float-cast") return FloatCast(one);
  if (kind == "index") return Index(one);
  if (kind == "leak") {
    for (int i = 0; i < 4; ++i) Leak(one);
    return 0;
  }
  if (kind == "options") {
    PrintOption("ASAN_OPTIONS");
    PrintOption("UBSAN_OPTIONS");
    PrintOption("LSAN_OPTIONS");
    return 0;
  }
  std::fprintf(stderr, "usage: sanitizer_probe KIND\n");
  return 2;
}
