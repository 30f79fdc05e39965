// Filled in with the preference store.
#include "app/PCData/user_default.h"
