#include "Main.h"
#include "Warning.h"

int main() { return 0; }
