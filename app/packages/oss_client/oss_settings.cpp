/*
 * Checks the two settings that decide where uploads go. Each setter either stores its value or
 * logs it and keeps the previous one. OssClient copies both when it is built, and a base address
 * then wins over the endpoint.
 */
#include "app/packages/oss_client/oss_settings.h"

#include <QLoggingCategory>
#include <QUrl>
#include <algorithm>

#include "app/packages/oss_client/oss_util.h"

namespace quillon {
namespace {
Q_LOGGING_CATEGORY(lcOss, "quillon.oss")
}  // namespace

bool OssSettings::setEndpoint(std::string_view host) {
    if (!isHostName(host)) {
        // A string_view need not end in a null byte, so the length is passed along.
        qCWarning(lcOss, "oss: ignoring endpoint \"%.*s\": not a host name",
                  static_cast<int>(host.size()), host.data());
        return false;
    }
    endpoint_ = std::string(host);
    return true;
}

bool OssSettings::setBaseUrl(std::string_view url) {
    if (url.empty()) {
        baseUrl_.clear();
        return true;
    }
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                      QUrl::StrictMode);
    const QString host = parsed.host();
    const bool loopback = host == QLatin1String("127.0.0.1") ||
                          host == QLatin1String("localhost") || host == QLatin1String("::1");
    // Credentials travel with every upload: clear text only where it cannot leave the machine.
    const bool secure = parsed.scheme() == QLatin1String("https") ||
                        (parsed.scheme() == QLatin1String("http") && loopback);
    // Bucket and object are appended as plain text; after a query or fragment they would no longer
    // be part of the path.
    if (!parsed.isValid() || host.isEmpty() || !secure || !parsed.userInfo().isEmpty() ||
        parsed.hasQuery() || parsed.hasFragment()) {
        qCWarning(lcOss, "oss: ignoring base address \"%.*s\": not an https or loopback address",
                  static_cast<int>(url.size()), url.data());
        return false;
    }
    baseUrl_ = std::string(url);
    if (baseUrl_.back() != '/') baseUrl_ += '/';
    return true;
}

}  // namespace quillon
