/*
 * Keeps a client inside the sandbox for addresses that have no service of their own.
 * configOverride() rewrites each built-in address so that it points at the sandbox server under
 * kPrefix, with the original host and path behind it; mount() answers whatever arrives under that
 * prefix with 404 and records the path, and asked() hands the record out. Both sides build on the
 * same prefix, so they have to change together. RemoteConfigFile is separate and answers the
 * remote configuration request with an empty JSON object.
 */
#include "sandbox/services/config/unserved_addresses.h"

#include <string_view>

namespace quillon::sandbox {
namespace {

// Per key: the host and path of the built-in address (several joined by "|"), or for a key that
// names hosts for sockets, how many.
struct Address {
    // Must not be null: keys() builds a string from it and configOverride() uses it as the JSON
    // key.
    const char* key;
    // Written without a scheme, since it is appended to the base address and kPrefix. Placeholders
    // such as %s and %d are passed on unchanged. Null marks a key that names socket hosts, and
    // configOverride() then reads hosts instead.
    const char* hostAndPath;
    // Read just when hostAndPath is null; the default lets the address rows leave it out.
    std::size_t hosts = 0;
};

// clang-format off
constexpr Address kAddresses[] = {
    {"Ipv6", nullptr, 1},
    {"SendSettingServer", nullptr, 5},
    {"ConfigUrl", "cdn.quillon.example/quillon/config/pc/pc_config.file"},
    {"TradeTimeConfig", "cdn.quillon.example/quillon/config/tradeTimeConf/tradetime.csv"},
    {"HolidayConfig", "cdn.quillon.example/quillon/config/tradeTimeConf/holiday.conf"},
    {"FutuTradeTimeConfig", "cdn.quillon.example/quillon/config/tradeTimeConf/futuTradeTime5.csv"},
    {"FutuContractUrl", "cdn.quillon.example/quillon/config/GTAXFutu/instruments.csv"},
    {"FutuOptionContractUrl", "cdn.quillon.example/quillon/config/GTAXFutu/opt_instruments.csv"},
    {"futuresInstrumentUnit", "cdn.quillon.example/quillon/config/GTAXFutu/InstrumentUnit.csv"},
    {"futureTraConfig", "cdn.quillon.example/quillon/config/futures/fut_trade_config.txt"},
    {"bank_not_passwd", "cdn.quillon.example/quillon/config/futures/bank_not_passwd.txt"},
    {"futureConfig", "cdn.quillon.example/quillon/config/futures/fut_config.txt"},
    {"QuoteWall", "cdn.quillon.example/quillon/config/quoteWall/quoteWallNew.json"},
    {"shortQuote", "cdn.quillon.example/quillon/config/shortQuote.txt"},
    {"sortMatch", "cdn.quillon.example/quillon/config/codeMatch.json"},
    {"FutureRelate", "cdn.quillon.example/quillon/config/fut_opt_relate/%s.csv"},
    {"FutureRelateCode", "cdn.quillon.example/quillon/config/fut_opt_relate/fut_codes_%s.csv"},
    {"chainBind", "cdn.quillon.example/quillon/config/chain/%s"},
    {"relateExtra", "cdn.quillon.example/quillon/config/chain/relateExtra.csv"},
    {"futuCharge", "cdn.quillon.example/quillon/config/qihuo_charge.json"},
    {"indicatorInfo", "cdn.quillon.example/quillon/config/indicator/"},
    {"webCDN", "cdn.quillon.example/quillon/config"},
    {"HomeQrcode", "cdn.quillon.example/quillon/config/qrcode/homePage.png"},
    {"WechatQrCode", "cdn.quillon.example/quillon/config/qrcode/Customer05.png"},
    {"downloadApp", "cdn.quillon.example/quillon/config/qrcode/qlc_download.png"},
    {"coinPay", "www.quillon.example/qlc_coin_exchange/index.html#/?token="},
    {"WinVerUrl", "cdn.quillon.example/quillon/config/pc/winVer.file"},
    {"MacVerUrl", "cdn.quillon.example/quillon/config/pc/macVer.file"},
    {"IosVerUrl", "cdn.quillon.example/quillon/config/app/iosHDVer.file"},
    {"AndroidVerUrl", "cdn.quillon.example/quillon/config/app/androidHDVer.file"},
    {"WinVerUrl_x86", "cdn.quillon.example/quillon/config/pc/winVer_x86.file"},
    {"StockList", "files.quillon.example/symbolist_new_pc.txt"},
    {"FutuRecode", "files.quillon.example/futu_recode.txt"},
    {"FutuNight", "files.quillon.example/futu_night.txt"},
    {"updateCodeName", "files.quillon.example/sz_st_code.txt"},
    {"SmsCountry", "files.quillon.example/sms_country.json"},
    {"futuTip", "data.quillon.example/spider/qlc/qihuo_money.json"},
    {"oss", "history.oss.quillon.example"},
    {"ContractUrl", "history.oss.quillon.example/contract/%s/%s.xc"},
    {"Login", "login.quillon.example/"},
    {"uploadTokenHost", "usercenter.quillon.example"},
    {"Userdata", "user.quillon.example/"},
    {"userInfo", "user.quillon.example/user-info?"},
    {"setFutuUser", "user.quillon.example/set-user-futu"},
    {"getFutuUser", "user.quillon.example/user-futu"},
    {"TradeLogUrl", "user.quillon.example/tradelog"},
    {"cloudLayoutUpload", "user.quillon.example/upload_cloud_layout"},
    {"cloudLayoutDownload", "layout.oss.quillon.example/cloud_layout/"},
    {"sortList", "quote.quillon.example/sortList"},
    {"sort", "quote.quillon.example/sort"},
    {"sortFav", "quote.quillon.example/sortFav"},
    {"getNotify", "quote.quillon.example/qry_notice"},
    {"webOpen", "quote.quillon.example/webOpen"},
    {"futuLogo", "log.quillon.example/v1/log"},
    {"logV1", "log.quillon.example/receive/v1"},
    {"singleAdUnread", "ad.quillon.example/ad2/single_unread?app=ZephyraPC&page=main&display="},
    {"openingAd", "ad.quillon.example/ad2/opening?app=ZephyraPC&page=main&display=opening&fit_type=opening_image"},
    {"clickAd", "ad.quillon.example/ad/ad_click_stat3"},
    {"corvelNews", "search.quillon.example/market?vip=0&type=flash&symbol=%s&offset=%d"},
    {"futuNews", "search.quillon.example/market?vip=0&type=futures_reference&symbol=%s&offset=%d"},
    {"corvelNewsDetail", "news.quillon.example/detail/%s?platform=quillon_desktop"},
    {"KLineNews", "search.quillon.example/market?type=flash&symbol=%s"},
    {"futuFlashDetail", "news.quillon.example/flashDetail.html?id=%s"},
    {"futuNewsDetail", "news.quillon.example/articleDetail.html?comments=all&id=%s"},
    {"billboard", "report.quillon.example/api/contract?contract=%s&type=%d"},
    {"billboardConfig", "report.quillon.example/api/contract/config"},
    {"futuAnalyseType", "report.quillon.example/api/f10/types/details?&subcode=%s&exchange=%s"},
    {"futuAnalyseChart", "report.quillon.example/api/category/chart?tag_id=%d"},
    {"CoinRecord", "reward.quillon.example/reward/coin_record_list"},
    {"CoinNum", "reward.quillon.example/reward/my_coin"},
    {"checkinInfo", "reward.quillon.example/master/checkin_info"},
    {"VideoList", "reward.quillon.example/master/video_list"},
    {"bindFut", "reward.quillon.example/qry_is_bind_fut"},
    {"coinTast", "reward.quillon.example/qry_user_coin_data"},
    {"FeedbackHistory", "feedback.quillon.example/feedback/list?current=1&pagesize=20&system=trader"},
    {"FeedbackUnread", "feedback.quillon.example/feedback/unread?system=trader"},
    {"FeedbackSubmit", "feedback.quillon.example/feedback/comm"},
    {"FeedbackContent", "feedback.quillon.example/feedback/getComm?id="},
    {"HelpUrl", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/"},
    {"futuresWarn", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=fxts"},
    {"Privacy", "www.quillon.example/quillon/privacy/index.html"},
    {"Service", "www.quillon.example/app_pages/license.html"},
    {"closeAccount", "www.quillon.example/app_pages/close_account.html?token=%s"},
    {"TradeServerErrorUrl", "www.quillon.example/server_help/index.html"},
    {"QuillonAppUrl", "www.quillon.example/"},
    {"Live", "live.quillon.example/#/"},
    {"futuresServiceProtocol", "cdn.quillon.example/quillon/futu/risk_agreement.txt"},
    {"marginMonitoringCenter", "investor.margin-monitor.example/"},
    {"optionsTest", "exam.options-test.example/exam/session/41672/#/login"},
    {"QqCode", "chat.messenger.example/wpa?uin=800000000&site=quillon&menu=yes"},
    {"HelpUrl_app", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html"},
    {"IcbcOpenActUrl", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=goldTd"},
    {"FutuOpenActUrl", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=qhkh"},
    {"IcbcHelpUrl", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=jygz"},
    {"futuMoneyRuleShow", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=yqgtja"},
    {"futuMoneyRuleShow1", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=yqgtax"},
    {"SimulatedRules", "help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=%s"},
    {"TradeRule", "www.quillon.example/app_pages/trade_rule.html"},
    {"Feelback", "www.quillon.example/app_pages/feedback.html"},
    {"privacySDK", "www.quillon.example/quillon/privacy/sdk.html"},
    {"privacyThirdparty", "www.quillon.example/quillon/privacy/third_party.html"},
    {"futuresOrderServiceProtocol", "cdn.quillon.example/quillon/futu/order_agreement.txt"},
    {"IcbcStopProfitLossUrl", "www.quillon.example/app_pages/stop_profit_loss.html"},
    {"TaxDeclare", "www.quillon.example/app_pages/tax_declare.html"},
    {"BankServiceProtocol", "www.quillon.example/app_pages/bank_service.html"},
    {"CardQuery", "www.quillon.example/app_pages/card_query.html"},
    {"CodeQuery", "www.quillon.example/app_pages/code_query.html"},
    {"BindICBCUrl", "www.quillon.example/app_pages/bind_bank.html"},
    {"TopAd", "www.quillon.example/app_pages/top_ad.html"},
    {"BottomQuote", "www.quillon.example/app_pages/bottom_quote.html"},
    {"Deferral", "www.quillon.example/app_pages/deferral.html"},
    {"ExtraCitySelect", "www.quillon.example/app_pages/city_select.html"},
    {"OpenICBCAct", "www.quillon.example/app_pages/open_bank_account.html"},
    {"IcbcNewAgreement", "www.quillon.example/app_pages/bank_agreement.html"},
    {"QihuoConfig", "cdn.quillon.example/quillon/config/futures/qihuo_config.json"},
    {"RevorovirAppUrl", "www.quillon.example/app/"},
    {"Corvelurl1", "www.quillon.example/"},
    {"Corvelurl2", "news.quillon.example/"},
    {"Corvelurl3", "search.quillon.example/"},
    {"Corvelurl4", "live.quillon.example/"},
    {"Corvelurl5", "help.quillon.example/"},
    {"Corvelurl6", "reward.quillon.example/"},
    {"Corvelurl7", "feedback.quillon.example/"},
    {"BusinessModifyUrl", "bank.quillon.example/stop_loss_and_profit/setUp"},
    {"BusinessOpenSecondClass", "bank.quillon.example/set/account/openAndUpload"},
    {"ExportBusinessData", "bank.quillon.example/delegate/exportReport"},
    {"AccountReport", "bank.quillon.example/discrepancy/export"},
    {"ReportPage", "bank.quillon.example/delegate/page"},
    {"ExportHistorycalUrl", "bank.quillon.example/delegate/export"},
    {"IcbcParameSet", "bank.quillon.example/icbc-open-notes/save"},
    {"IcbcParameGet", "bank.quillon.example/icbc-open-notes/getNote"},
    {"IcbcBindUserSuccessCall", "bank.quillon.example/user/success"},
    {"UploadIDCardUrl", "idcard.quillon.example/index.html?uid=%s&phone=%s&isFirst=%d"},
    {"DownloadIDCardUrl", "idcard.quillon.example/images/%s"},
    {"Risk", "idcard.quillon.example/risk/getQuestion.php"},
    {"CorvelIDCard", "ocr.quillon.example/orc/account/idCard"},
    {"CorvelBankCard", "ocr.quillon.example/orc/account/bankCard"},
    {"NBSS", "recognition.example/rest/160601/ocr/ocr_idcard.json"},
    {"NB_RecognizeBank", "recognition.example/rest/160601/ocr/ocr_bank_card.json"},
    {"SetJPushID", "push.quillon.example/jpush/registration"},
    {"JPushListUrl", "push.quillon.example/jpush/list"},
    {"ReportListUrl", "data.quillon.example/reports/list_v2?category=etf&attr_id=%d&max_date=%s"},
    {"ReportDateUrl", "data.quillon.example/reports/dates?category=etf&attr_id=%d"},
    {"RefreshQrCode", "login.quillon.example/qr_code"},
    {"RequestQRCode", "login.quillon.example/qr_status?sid="},
    {"SendSysInfoUrl", "stat.quillon.example/info"},
    {"SendInstallInfoUrl", "stat.quillon.example/installation"},
    {"SendFeedbackUrl", "stat.quillon.example/feedback"},
    {"SendLogUrl", "stat.quillon.example/down"},
    {"SendAppRunUrl", "stat.quillon.example/startover"},
    {"HttpLog", "stat.quillon.example/user/launch"},
    {"Uploaddmp", "dmp1.quillon.example/dmpfile/|dmp2.quillon.example/dmpfile/|dmp3.quillon.example/dmpfile/"},
    {"SendSettingUrl", "setting1.quillon.example/settingfile/|setting2.quillon.example/settingfile/|setting3.quillon.example/settingfile/|setting4.quillon.example/settingfile/|setting5.quillon.example/settingfile/"},
    {"KWeekDataUrl", "servers.quillon.example/aweek/"},
    {"KlineHistoryServerListUrl", "servers.quillon.example/js/market.js"},
    {"NewsHistoryServerListUrl", "servers.quillon.example/js/bridge.js"},
    {"KLineSocketServerListUrl", "servers.quillon.example/js/pcpserver.js"},
    {"Deferred", "www.metals-exchange.example/sge/dfeerate/query?f_inst_ids=mAu(T+D),Au(T+D),Ag(T+D)&f_start_date=%s&f_end_date=%s"},
    {"TcPointURL1", "pivot-feed.example/ws_ta.asmx/GetFeed?culture=zh-CN&type_product=forex&product=%s&term=ST&days=1&last_ta=true&partner=quillon&token=%s"},
    {"TcPointURL2", "pivot-feed.example/ws_ta.asmx/GetFeed?culture=zh-CN&type_product=index&product=USDX&term=ST&days=1&last_ta=true&partner=quillon&token=%s"},
};
// clang-format on

}  // namespace

// Registers one catch-all for GET and one for POST. Other methods, such as PUT, get no handler
// here and so do not reach asked_. The handlers hold a pointer to this object, which must stay
// alive as long as the server can call them. The server tries its handlers in the order of
// registration, so a more specific route under the same prefix would have to be mounted before
// this one.
void UnservedAddresses::mount(httplib::Server& server) {
    const auto refuse = [this](const httplib::Request& request, httplib::Response& response) {
        {
            // The server may run handlers on several threads at once, and push_back can move the
            // whole vector. The inner block frees the lock before the answer is filled in, which
            // touches nothing shared.
            std::lock_guard lock(mutex_);
            // The path comes without the query string, so a request ending in "/ad2/opening?app=x"
            // is recorded as ending in "/ad2/opening". Repeated requests are kept as separate
            // entries, in the order in which they took the lock.
            asked_.push_back(request.path);
        }
        // A plain refusal: the client gets a quick, definite answer from the sandbox instead of
        // going out to the real host.
        response.status = 404;
        response.set_content("not served by the sandbox", "text/plain; charset=utf-8");
    };
    // The server matches this as a regular expression against the whole path, and ".*" also takes
    // in slashes, so host and path of any depth fit. Characters in kPrefix with a special meaning
    // in expressions would be read as such here, but literally in configOverride().
    const std::string pattern = std::string(kPrefix) + ".*";
    server.Get(pattern, refuse);
    server.Post(pattern, refuse);
}

// Gives one entry per table row. Some keys, such as "StockList", "futuCharge" and
// "cloudLayoutUpload", are also set by the configOverride() of the service that does answer them.
// When the objects are merged, those have to be applied after this one, or the client would be
// sent to the 404 handler instead of the service.
nlohmann::ordered_json UnservedAddresses::configOverride(const std::string& baseUrl) const {
    // Starts as JSON null and becomes an object with the first key assigned. The ordered type
    // keeps the keys in table order.
    nlohmann::ordered_json keys;
    for (const Address& address : kAddresses) {
        std::string value;
        // Socket hosts get neither the base address nor the prefix, as they are host names and not
        // URLs.
        if (!address.hostAndPath) {
            // The separator goes in front of each host but the first: 1 gives a single loopback
            // address, 5 gives five of them with four bars between. A row with neither an address
            // nor a host count would give an empty value.
            for (std::size_t i = 0; i < address.hosts; ++i)
                value += (i ? "|" : "") + std::string("127.0.0.1");
        } else {
            // A view into the table's string literal, which lives as long as the program, so
            // cutting pieces off the front copies nothing and leaves the table as it is.
            std::string_view rest = address.hostAndPath;
            // Rewrites each address of a joined list by itself, since the client splits the value
            // at the bars and each piece must be a full address. For "a/x|b/y" the first pass
            // finds the bar at 3, adds base, prefix and "a/x", then a bar, and drops 4 characters;
            // the second finds no bar, adds base, prefix and "b/y", and ends.
            while (true) {
                const std::size_t bar = rest.find('|');
                // Without a bar, find() gives npos, and substr(0, npos) is the whole rest, so a
                // single address and the last of a list need no case of their own.
                value += baseUrl + kPrefix + std::string(rest.substr(0, bar));
                // Has to come before the two lines below. It keeps a bar from ending the value,
                // and npos + 1 wraps round to 0, so remove_prefix() would drop nothing and the
                // loop would not end.
                if (bar == std::string_view::npos) break;
                value += '|';
                // The extra 1 drops the bar itself, so the next piece starts with its host.
                rest.remove_prefix(bar + 1);
            }
        }
        // Moving is fine because value is made anew for each row. Should a key stand in the table
        // twice, the later row's value would win.
        keys[address.key] = std::move(value);
    }
    return keys;
}

// Lists the keys in table order, socket hosts included, straight from the constant table and
// without any recorded state. Unlike in configOverride(), a key standing in the table twice would
// appear twice here.
std::vector<std::string> UnservedAddresses::keys() {
    std::vector<std::string> out;
    for (const Address& address : kAddresses)
        out.emplace_back(address.key);
    return out;
}

// Returns a copy made under the lock, because a request on another thread may add to asked_ at any
// moment; a reference could see the vector while it moves. The copy does not grow with later
// requests, so call again to see them.
std::vector<std::string> UnservedAddresses::asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

// The handler captures nothing, so unlike the one of UnservedAddresses it does not depend on this
// object's lifetime.
void RemoteConfigFile::mount(httplib::Server& server) {
    server.Get(kPath, [](const httplib::Request&, httplib::Response& response) {
        // A valid JSON object without keys: the client's request succeeds and parses, but brings
        // no settings with it.
        response.set_content("{}", "application/json; charset=utf-8");
    });
}

// "ConfigUrl" is also a row of the address table above, where it leads to the 404 answer. When
// both objects are merged, this one has to come later for the client to get the empty object.
nlohmann::ordered_json RemoteConfigFile::configOverride(const std::string& baseUrl) const {
    return {{"ConfigUrl", baseUrl + kPath}};
}

}  // namespace quillon::sandbox
