// zelkor-ctl: the reader from the command line, one command a run, over libZelkor.so.
#include "ctl/CommandLine.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return RunCtl(std::vector<std::string>(argv + 1, argv + argc));
}
