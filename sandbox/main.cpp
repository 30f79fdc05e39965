#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "sandbox/gateway.h"
#include "sandbox/services/account/rank_service.h"
#include "sandbox/services/account/user_info_service.h"
#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/services/notice/notice_service.h"
#include "sandbox/services/profile/profile_service.h"
#include "sandbox/services/quotelist/pivot_feed_service.h"
#include "sandbox/services/quotelist/quote_sort_service.h"
#include "sandbox/services/quotelist/quote_wall_files.h"
#include "sandbox/services/session/session_service.h"
#include "sandbox/services/update/update_service.h"
#include "sandbox/services/userdata/hot_search_service.h"
#include "sandbox/services/userdata/user_data_service.h"

namespace {

using namespace quillon::sandbox;

struct Options {
    std::uint16_t gatewayPort = 0;
    std::uint16_t httpPort = 0;
    std::string overridePath = "sandbox-override.json";
    // Watch-list downloads answered with HTTP 500 before they succeed (-1: all of them).
    int failDownloads = 0;
};

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--gateway-port N] [--http-port N] [--override FILE]\n"
                 "          [--fail-downloads N]\n"
                 "  Starts the quote and user gateway and the HTTP services on 127.0.0.1 (port 0\n"
                 "  picks a free one) and writes the configuration override that points the\n"
                 "  terminal at them (QUILLON_CONFIG_OVERRIDE=FILE).\n",
                 program);
    return 2;
}

bool parsePort(std::string_view text, std::uint16_t& port) {
    char* end = nullptr;
    const std::string copy(text);
    const long value = std::strtol(copy.c_str(), &end, 10);
    if (copy.empty() || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--gateway-port" && hasValue) {
            if (!parsePort(argv[++i], options.gatewayPort)) return false;
        } else if (arg == "--http-port" && hasValue) {
            if (!parsePort(argv[++i], options.httpPort)) return false;
        } else if (arg == "--override" && hasValue) {
            options.overridePath = argv[++i];
        } else if (arg == "--fail-downloads" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < -1 || value > 1000000) return false;
            options.failDownloads = static_cast<int>(value);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return usage(argv[0]);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        GatewaySettings settings;
        settings.port = options.gatewayPort;
        settings.heartbeatInterval = std::chrono::seconds(10);
        Gateway gateway(settings);
        SessionService session(gateway);
        MarketServiceSettings marketSettings;
        // Pushes reach only the sessions that subscribed.
        marketSettings.deliver = [&gateway](std::uint64_t id, std::vector<std::uint8_t> body) {
            gateway.sendTo(id, std::move(body));
        };
        MarketService market(gateway, std::move(marketSettings));
        // Alerts belong to the user the session logged in as.
        session.setLoginListener([&market](std::uint64_t id, const GatewayHeader& header) {
            market.bindUser(id, header.userId != 0 ? header.userId : header.guestId);
        });
        market.start(std::chrono::seconds(1));

        HttpSandbox http;
        http.login().setGateway("127.0.0.1", gateway.port());
        UserDataService userData;
        userData.failDownloads(options.failDownloads);
        userData.mount(http.services().server());
        HotSearchService hotSearch;
        hotSearch.mount(http.services().server());
        NoticeService notices;
        notices.mount(http.services().server());
        UpdateService update;
        update.mount(http.services().server());
        CatalogueService catalogue;
        catalogue.mount(http.services().server());
        ProfileService profile;
        profile.linkLogin(http.login());
        profile.mount(http.services().server());
        // The signed-in user's phone number and the practice accounts' profit rankings.
        UserInfoService userInfo;
        userInfo.mount(http.services().server());
        RankService ranks;
        ranks.mount(http.services().server());
        // The sort service and the pivot feed read the market's live quotes.
        const QuoteSource quotes = [&market](const std::string& code) {
            return market.quote(code);
        };
        QuoteSortService quoteSort(catalogue.catalogue(), quotes);
        quoteSort.mount(http.services().server());
        QuoteWallFiles quoteWallFiles(catalogue.catalogue());
        quoteWallFiles.mount(http.services().server());
        PivotFeedService pivotFeed(quotes);
        pivotFeed.mount(http.services().server());
        if (!http.start(options.httpPort)) {
            std::fprintf(stderr, "quillon-sandbox: cannot serve HTTP on port %u\n",
                         options.httpPort);
            return 1;
        }

        nlohmann::ordered_json keys = http.configOverride();
        keys["Userdata"] = http.services().baseUrl() + "/userdata/";
        keys["getNotify"] = http.services().baseUrl() + "/notice/qry_notice";
        keys["WinVerUrl"] = http.services().baseUrl() + update.windowsVersionPath();
        keys["MacVerUrl"] = http.services().baseUrl() + update.macVersionPath();
        keys["UpdatePublicKey"] = update.publicKeyPem();
        keys.merge_patch(catalogue.configOverride(http.services().baseUrl()));
        keys.merge_patch(profile.configOverride(http.services().baseUrl()));
        keys.merge_patch(userInfo.configOverride(http.services().baseUrl()));
        keys.merge_patch(ranks.configOverride(http.services().baseUrl()));
        // Hot searches hang below the market host ("market/gethots"); avatars go up through the
        // upload-token service, whose request reads the application id under "appId".
        keys["MarketService"] = http.services().baseUrl() + "/";
        keys["uploadTokenHost"] = http.services().baseUrl();
        keys["appId"] = http.upload().settings().appId;
        keys.merge_patch(quoteSort.configOverride(http.services().baseUrl()));
        keys.merge_patch(quoteWallFiles.configOverride(http.services().baseUrl()));
        keys.merge_patch(pivotFeed.configOverride(http.services().baseUrl()));
        // Written aside and renamed, so a reader never sees half a file.
        const std::string partial = options.overridePath + ".part";
        std::ofstream(partial) << keys.dump(2) << '\n';
        if (std::rename(partial.c_str(), options.overridePath.c_str()) != 0) {
            std::fprintf(stderr, "quillon-sandbox: cannot write %s\n",
                         options.overridePath.c_str());
            return 1;
        }

        std::printf("quillon-sandbox: gateway on 127.0.0.1:%u, HTTP on %s\n", gateway.port(),
                    http.services().baseUrl().c_str());
        // The feed's token stays in the file.
        nlohmann::ordered_json shown = keys;
        shown["TcPointToken"] = "***";
        std::printf("quillon-sandbox: configuration override in %s:\n%s\n",
                    options.overridePath.c_str(), shown.dump(2).c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        market.stop();
        http.stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillon-sandbox: %s\n", error.what());
        return 1;
    }
    return 0;
}
