#include "app/packages/oss_client/oss_settings.h"

#include <QLoggingCategory>
#include <algorithm>

#include "app/packages/oss_client/oss_util.h"

namespace quillon {
namespace {
Q_LOGGING_CATEGORY(lcOss, "quillon.oss")
}  // namespace

bool OssSettings::setEndpoint(std::string_view host) {
    if (!isHostName(host)) {
        qCWarning(lcOss, "oss: ignoring endpoint \"%.*s\": not a host name",
                  static_cast<int>(host.size()), host.data());
        return false;
    }
    endpoint_ = std::string(host);
    return true;
}

}  // namespace quillon
