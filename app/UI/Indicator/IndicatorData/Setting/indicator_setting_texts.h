#pragma once

// The settings page's titles as the window's language writes them. The defaults keep the
// Simplified words, which every record and test names; codes such as MA1 or N read alike in every
// language and show as they are.
#include <QString>
#include <string_view>

namespace quillon {

// The shown text of a parameter, line or option title of the defaults; a title the tables do not
// know shows as it is.
QString shownIndicatorTitle(std::string_view stored);

}  // namespace quillon
