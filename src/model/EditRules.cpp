#include "EditRules.h"
