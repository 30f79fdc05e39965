/*
 * Turns a RemindType into text with a switch that has no default, which lets compilers warn when
 * an enumerator is not handled.
 */
#include "app/PCData/remind_data.h"

namespace quillon {

std::string toString(RemindType type) {
    switch (type) {
        case RemindType::warn:
            return "RemindType.warn";
        case RemindType::info:
            return "RemindType.info";
        case RemindType::error:
            return "RemindType.error";
        case RemindType::live:
            return "RemindType.live";
        case RemindType::notify:
            return "RemindType.notify";
    }
    // Reached by values outside the enumeration, which read as info.
    return "RemindType.info";
}

}  // namespace quillon
