// Program entry.
#include "app/Program.h"

int main(int argc, char* argv[]) { return tesk::RunProgram(argc, argv); }
