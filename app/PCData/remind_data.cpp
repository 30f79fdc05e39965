#include "app/PCData/remind_data.h"
