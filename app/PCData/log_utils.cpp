// Filled in with the application log.
#include "app/PCData/log_utils.h"
