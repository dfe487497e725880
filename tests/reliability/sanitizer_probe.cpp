// Commits the fault its argument names, for the test that a sanitizer build reports it with
// its own exit status: "address" reads past a heap block, "undefined" overflows an int.
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  volatile int index = argc + 6;
  if (std::strcmp(argv[1], "address") == 0) {
    std::vector<int> block(4);
    return block.data()[index];
  }
  if (std::strcmp(argv[1], "undefined") == 0) {
    volatile int big = 2147483647;
    return big + index > 0 ? 0 : 3;
  }
  return 2;
}
