#include "DeviceTable.h"
