#include "app/cli.h"

int main(int argc, char** argv) { return ft::app::runCli(argc, argv); }
