#include "TimeValue.h"
