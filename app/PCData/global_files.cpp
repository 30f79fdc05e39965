// Filled in with the file helpers.
#include "app/PCData/global_files.h"
