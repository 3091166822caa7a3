#include "Signal.h"
