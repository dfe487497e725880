#include <cstdio>

#include "app/cli.h"

int main(int argc, char** argv) {
  // Line by line even into a pipe, so that reports, log lines and errors on stderr come out
  // in the order they were made. Set before any output, as setvbuf requires.
  std::setvbuf(stdout, nullptr, _IOLBF, 1 << 16);
  return ft::app::runCli(argc, argv);
}
