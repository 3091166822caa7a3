#include "ChangeList.h"
