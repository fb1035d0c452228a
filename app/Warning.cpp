#include "Warning.h"
