/*
 * Fills the configuration map in layers, later ones replacing keys of earlier ones: the defaults
 * compiled in as JSON text, then a downloaded object, and last the local override. The constructor
 * lays down the defaults and the override; the merge methods put a download on top and then lay
 * the override down again from the copy held in _override. The override file is read once, at
 * construction, and only in builds that allow it. Separately, GlobalFiles::loadConfig() splits
 * authorization.conf into lines and does not touch the map.
 */
#include "app/PCData/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <cstdlib>

#include "app/PCData/global_files.h"

namespace quillon {
namespace {

// The category name is the same as in config_base.cpp, so one logging rule switches the messages
// of both. Each file defines its own lcConfig in an unnamed namespace, which keeps the two
// definitions from clashing at link time.
Q_LOGGING_CATEGORY(lcConfig, "quillon.config")

// The built-in defaults, in the order the readers list them. Hosts are ours to choose; the
// override file (or the downloaded configuration) points them elsewhere.
constexpr const char* kDefaults = R"json({
  "UpdateVersion": 3033,
  "UpdateTime": "20220223",
  "AppVersion": "Quillon4.3.3",
  "AppShortVersion": "4.3.3",
  "TestUpdate": false,
  "indicator_out_num": "9",
  "NotifyDue": 1296000,
  "NotifyExpireTime": 30,
  "adChannel": "ZephyraPC",
  "DefaultCode": ["XAUUSD.GOODS", "XAGUSD.GOODS", "USOIL.GOODS", "EURUSD.FXCM"],
  "macChannel": "offical",
  "ToUpdateIcbcAgrement": false,
  "UMPageCollection": true,
  "TdOpenAct": false,
  "CanOpenICBC": "0",
  "InverseDataName": "DXY.NYF,USDOLLAR.FXCM",
  "SubscribeCode": "XAUUSD,XAGUSD,UKOIL,USOIL,EURUSD,GBPUSD,USDJPY,USDCHF,NZDUSD,AUDUSD",
  "Ipv6": "ipv6.quillon.example",
  "SendSettingPort": "10200|10201|10202|10203|10204",
  "Banner2": "",
  "Banner2Opt": "",
  "ShareTitle": "澜策 · 全球行情与交易终端",
  "ShareContent": "澜策：全球行情、K线分析、资讯与交易，一个终端全部掌握。",
  "ContactPhone": "400-000-0000",
  "futuSimPassword": "240613",
  "ContactWechat": "quillon_service",
  "ContactQQ": "800000000",
  "SendSettingServer": "setting1.quillon.example|setting2.quillon.example|setting3.quillon.example|setting4.quillon.example|setting5.quillon.example",
  "TcPointToken": "",
  "ConfigUrl": "https://cdn.quillon.example/quillon/config/pc/pc_config.file",
  "TradeTimeConfig": "https://cdn.quillon.example/quillon/config/tradeTimeConf/tradetime.csv",
  "HolidayConfig": "https://cdn.quillon.example/quillon/config/tradeTimeConf/holiday.conf",
  "FutuTradeTimeConfig": "https://cdn.quillon.example/quillon/config/tradeTimeConf/futuTradeTime5.csv",
  "FutuContractUrl": "https://cdn.quillon.example/quillon/config/GTAXFutu/instruments.csv",
  "FutuOptionContractUrl": "https://cdn.quillon.example/quillon/config/GTAXFutu/opt_instruments.csv",
  "futuresInstrumentUnit": "https://cdn.quillon.example/quillon/config/GTAXFutu/InstrumentUnit.csv",
  "futureTraConfig": "https://cdn.quillon.example/quillon/config/futures/fut_trade_config.txt",
  "bank_not_passwd": "https://cdn.quillon.example/quillon/config/futures/bank_not_passwd.txt",
  "futureConfig": "https://cdn.quillon.example/quillon/config/futures/fut_config.txt",
  "QuoteWall": "https://cdn.quillon.example/quillon/config/quoteWall/quoteWallNew.json",
  "shortQuote": "https://cdn.quillon.example/quillon/config/shortQuote.txt",
  "sortMatch": "https://cdn.quillon.example/quillon/config/codeMatch.json",
  "FutureRelate": "https://cdn.quillon.example/quillon/config/fut_opt_relate/%s.csv",
  "FutureRelateCode": "https://cdn.quillon.example/quillon/config/fut_opt_relate/fut_codes_%s.csv",
  "chainBind": "https://cdn.quillon.example/quillon/config/chain/%s",
  "relateExtra": "https://cdn.quillon.example/quillon/config/chain/relateExtra.csv",
  "futuCharge": "https://cdn.quillon.example/quillon/config/qihuo_charge.json",
  "indicatorInfo": "https://cdn.quillon.example/quillon/config/indicator/",
  "webCDN": "https://cdn.quillon.example/quillon/config",
  "HomeQrcode": "https://cdn.quillon.example/quillon/config/qrcode/homePage.png",
  "WechatQrCode": "https://cdn.quillon.example/quillon/config/qrcode/Customer05.png",
  "downloadApp": "https://cdn.quillon.example/quillon/config/qrcode/qlc_download.png",
  "FlagImageHost": "https://flash.quillon.example/",
  "coinPay": "https://www.quillon.example/qlc_coin_exchange/index.html#/?token=",
  "WinVerUrl": "https://cdn.quillon.example/quillon/config/pc/winVer.file",
  "MacVerUrl": "https://cdn.quillon.example/quillon/config/pc/macVer.file",
  "IosVerUrl": "https://cdn.quillon.example/quillon/config/app/iosHDVer.file",
  "AndroidVerUrl": "https://cdn.quillon.example/quillon/config/app/androidHDVer.file",
  "WinVerUrl_x86": "https://cdn.quillon.example/quillon/config/pc/winVer_x86.file",
  "StockList": "https://files.quillon.example/symbolist_new_pc.txt",
  "FutuRecode": "https://files.quillon.example/futu_recode.txt",
  "FutuNight": "https://files.quillon.example/futu_night.txt",
  "updateCodeName": "https://files.quillon.example/sz_st_code.txt",
  "SmsCountry": "https://files.quillon.example/sms_country.json",
  "futuTip": "https://data.quillon.example/spider/qlc/qihuo_money.json",
  "oss": "https://history.oss.quillon.example",
  "ContractUrl": "https://history.oss.quillon.example/contract/%s/%s.xc",
  "Login": "https://login.quillon.example/",
  "uploadTokenHost": "https://usercenter.quillon.example",
  "AppId": "Rw7tPq2mZk9vBd4s",
  "Userdata": "https://user.quillon.example/",
  "userInfo": "https://user.quillon.example/user-info?",
  "setFutuUser": "https://user.quillon.example/set-user-futu",
  "getFutuUser": "https://user.quillon.example/user-futu",
  "TradeLogUrl": "https://user.quillon.example/tradelog",
  "cloudLayoutUpload": "https://user.quillon.example/upload_cloud_layout",
  "cloudLayoutDownload": "http://layout.oss.quillon.example/cloud_layout/",
  "sortList": "https://quote.quillon.example/sortList",
  "sort": "https://quote.quillon.example/sort",
  "sortFav": "https://quote.quillon.example/sortFav",
  "getNotify": "https://quote.quillon.example/qry_notice",
  "webOpen": "https://quote.quillon.example/webOpen",
  "futuLogo": "https://log.quillon.example/v1/log",
  "logV1": "https://log.quillon.example/receive/v1",
  "singleAdUnread": "https://ad.quillon.example/ad2/single_unread?app=ZephyraPC&page=main&display=",
  "openingAd": "https://ad.quillon.example/ad2/opening?app=ZephyraPC&page=main&display=opening&fit_type=opening_image",
  "clickAd": "https://ad.quillon.example/ad/ad_click_stat3",
  "corvelNews": "https://search.quillon.example/market?vip=0&type=flash&symbol=%s&offset=%d",
  "futuNews": "https://search.quillon.example/market?vip=0&type=futures_reference&symbol=%s&offset=%d",
  "corvelNewsDetail": "https://news.quillon.example/detail/%s?platform=quillon_desktop",
  "KLineNews": "https://search.quillon.example/market?type=flash&symbol=%s",
  "futuFlashDetail": "https://news.quillon.example/flashDetail.html?id=%s",
  "futuNewsDetail": "https://news.quillon.example/articleDetail.html?comments=all&id=%s",
  "billboard": "https://report.quillon.example/api/contract?contract=%s&type=%d",
  "billboardConfig": "https://report.quillon.example/api/contract/config",
  "futuAnalyseType": "https://report.quillon.example/api/f10/types/details?&subcode=%s&exchange=%s",
  "futuAnalyseChart": "https://report.quillon.example/api/category/chart?tag_id=%d",
  "CoinRecord": "https://reward.quillon.example/reward/coin_record_list",
  "CoinNum": "https://reward.quillon.example/reward/my_coin",
  "checkinInfo": "https://reward.quillon.example/master/checkin_info",
  "VideoList": "https://reward.quillon.example/master/video_list",
  "bindFut": "https://reward.quillon.example/qry_is_bind_fut",
  "coinTast": "https://reward.quillon.example/qry_user_coin_data",
  "FeedbackHistory": "https://feedback.quillon.example/feedback/list?current=1&pagesize=20&system=trader",
  "FeedbackUnread": "https://feedback.quillon.example/feedback/unread?system=trader",
  "FeedbackSubmit": "https://feedback.quillon.example/feedback/comm",
  "FeedbackContent": "https://feedback.quillon.example/feedback/getComm?id=",
  "HelpUrl": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/",
  "futuresWarn": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=fxts",
  "Privacy": "https://www.quillon.example/quillon/privacy/index.html",
  "Service": "https://www.quillon.example/app_pages/license.html",
  "closeAccount": "https://www.quillon.example/app_pages/close_account.html?token=%s",
  "TradeServerErrorUrl": "https://www.quillon.example/server_help/index.html",
  "QuillonAppUrl": "https://www.quillon.example/",
  "Live": "https://live.quillon.example/#/",
  "futuresServiceProtocol": "https://cdn.quillon.example/quillon/futu/risk_agreement.txt",
  "marginMonitoringCenter": "https://investor.margin-monitor.example/",
  "optionsTest": "https://exam.options-test.example/exam/session/41672/#/login",
  "QqCode": "https://chat.messenger.example/wpa?uin=800000000&site=quillon&menu=yes",
  "HelpUrl_app": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html",
  "IcbcOpenActUrl": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=goldTd",
  "FutuOpenActUrl": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=qhkh",
  "IcbcHelpUrl": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=jygz",
  "futuMoneyRuleShow": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=yqgtja",
  "futuMoneyRuleShow1": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=yqgtax",
  "SimulatedRules": "https://help.quillon.example/icbc/quillon-hangzhou/helper/index.html#/list?q=%s",
  "TradeRule": "https://www.quillon.example/app_pages/trade_rule.html",
  "Feelback": "https://www.quillon.example/app_pages/feedback.html",
  "privacySDK": "https://www.quillon.example/quillon/privacy/sdk.html",
  "privacyThirdparty": "https://www.quillon.example/quillon/privacy/third_party.html",
  "futuresOrderServiceProtocol": "https://cdn.quillon.example/quillon/futu/order_agreement.txt",
  "IcbcStopProfitLossUrl": "https://www.quillon.example/app_pages/stop_profit_loss.html",
  "TaxDeclare": "https://www.quillon.example/app_pages/tax_declare.html",
  "BankServiceProtocol": "https://www.quillon.example/app_pages/bank_service.html",
  "CardQuery": "https://www.quillon.example/app_pages/card_query.html",
  "CodeQuery": "https://www.quillon.example/app_pages/code_query.html",
  "BindICBCUrl": "https://www.quillon.example/app_pages/bind_bank.html",
  "TopAd": "https://www.quillon.example/app_pages/top_ad.html",
  "BottomQuote": "https://www.quillon.example/app_pages/bottom_quote.html",
  "Deferral": "https://www.quillon.example/app_pages/deferral.html",
  "ExtraCitySelect": "https://www.quillon.example/app_pages/city_select.html",
  "OpenICBCAct": "https://www.quillon.example/app_pages/open_bank_account.html",
  "IcbcNewAgreement": "https://www.quillon.example/app_pages/bank_agreement.html",
  "QihuoConfig": "https://cdn.quillon.example/quillon/config/futures/qihuo_config.json",
  "strTcPointConfig": "https://cdn.quillon.example/quillon/config/tcpoint_config.json",
  "RevorovirAppUrl": "https://www.quillon.example/app/",
  "Corvelurl1": "https://www.quillon.example/",
  "Corvelurl2": "https://news.quillon.example/",
  "Corvelurl3": "https://search.quillon.example/",
  "Corvelurl4": "https://live.quillon.example/",
  "Corvelurl5": "https://help.quillon.example/",
  "Corvelurl6": "https://reward.quillon.example/",
  "Corvelurl7": "https://feedback.quillon.example/",
  "BusinessModifyUrl": "https://bank.quillon.example/stop_loss_and_profit/setUp",
  "BusinessOpenSecondClass": "https://bank.quillon.example/set/account/openAndUpload",
  "ExportBusinessData": "https://bank.quillon.example/delegate/exportReport",
  "AccountReport": "https://bank.quillon.example/discrepancy/export",
  "ReportPage": "https://bank.quillon.example/delegate/page",
  "ExportHistorycalUrl": "https://bank.quillon.example/delegate/export",
  "IcbcParameSet": "https://bank.quillon.example/icbc-open-notes/save",
  "IcbcParameGet": "https://bank.quillon.example/icbc-open-notes/getNote",
  "IcbcBindUserSuccessCall": "https://bank.quillon.example/user/success",
  "UploadIDCardUrl": "https://idcard.quillon.example/index.html?uid=%s&phone=%s&isFirst=%d",
  "DownloadIDCardUrl": "https://idcard.quillon.example/images/%s",
  "Risk": "https://idcard.quillon.example/risk/getQuestion.php",
  "CorvelIDCard": "https://ocr.quillon.example/orc/account/idCard",
  "CorvelBankCard": "https://ocr.quillon.example/orc/account/bankCard",
  "NBSS": "https://recognition.example/rest/160601/ocr/ocr_idcard.json",
  "NB_RecognizeBank": "https://recognition.example/rest/160601/ocr/ocr_bank_card.json",
  "SetJPushID": "https://push.quillon.example/jpush/registration",
  "JPushListUrl": "https://push.quillon.example/jpush/list",
  "ReportListUrl": "https://data.quillon.example/reports/list_v2?category=etf&attr_id=%d&max_date=%s",
  "ReportDateUrl": "https://data.quillon.example/reports/dates?category=etf&attr_id=%d",
  "RefreshQrCode": "https://login.quillon.example/qr_code",
  "RequestQRCode": "https://login.quillon.example/qr_status?sid=",
  "SendSysInfoUrl": "https://stat.quillon.example/info",
  "SendInstallInfoUrl": "https://stat.quillon.example/installation",
  "SendFeedbackUrl": "https://stat.quillon.example/feedback",
  "SendLogUrl": "https://stat.quillon.example/down",
  "SendAppRunUrl": "https://stat.quillon.example/startover",
  "HttpLog": "https://stat.quillon.example/user/launch",
  "Uploaddmp": "https://dmp1.quillon.example/dmpfile/|https://dmp2.quillon.example/dmpfile/|https://dmp3.quillon.example/dmpfile/",
  "SendSettingUrl": "https://setting1.quillon.example/settingfile/|https://setting2.quillon.example/settingfile/|https://setting3.quillon.example/settingfile/|https://setting4.quillon.example/settingfile/|https://setting5.quillon.example/settingfile/",
  "KWeekDataUrl": "https://servers.quillon.example/aweek/",
  "KlineHistoryServerListUrl": "https://servers.quillon.example/js/market.js",
  "NewsHistoryServerListUrl": "https://servers.quillon.example/js/bridge.js",
  "KLineSocketServerListUrl": "https://servers.quillon.example/js/pcpserver.js",
  "Deferred": "https://www.metals-exchange.example/sge/dfeerate/query?f_inst_ids=mAu(T+D),Au(T+D),Ag(T+D)&f_start_date=%s&f_end_date=%s",
  "OrderBookURL": "https://quote.quillon.example/order-book",
  "TcPointURL1": "https://pivot-feed.example/ws_ta.asmx/GetFeed?culture=zh-CN&type_product=null&product=%s&term=null&days=1&last_ta=true&partner=quillon&token=%s",
  "TcPointURL2": "https://pivot-feed.example/ws_ta.asmx/GetFeed?culture=zh-CN&type_product=null&product=Dollar%20Index%20(ICE)&term=null&days=1&last_ta=true&partner=quillon&token=%s",
  "isInnerUse": false
})json";

// The file's text when it is a regular file of this user that nobody else may write: it can
// point every service, the login included, elsewhere.
std::optional<std::string> overrideText(const char* path) {
    // O_CLOEXEC keeps the descriptor from being inherited by a program this process starts while
    // the file is open.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    // A path that does not exist ends here too, so a mistyped variable leaves a warning and not a
    // silent fallback to the defaults.
    if (fd < 0) {
        qCWarning(lcConfig, "config: the override file %s cannot be read", path);
        return std::nullopt;
    }
    // The checks ask the open descriptor, not the path, so the file examined is the very file read
    // below, even if another one is renamed over the path in between. fstat() comes first in the
    // chain: the fields of status mean something only after it has succeeded.
    struct stat status {};
    const bool trusted = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         status.st_uid == ::geteuid() && (status.st_mode & S_IWOTH) == 0;
    std::string text;
    if (trusted) {
        // The file is read in pieces, so its size need not be known. read() may return fewer bytes
        // than asked for, which is why only the first `got` bytes of the chunk are appended. A
        // file of 10000 bytes typically arrives as 4096, 4096 and 1808, and the next call returns
        // 0 and ends the loop.
        char chunk[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // The descriptor is already closed at this point, so neither of the two returns below can leak
    // it.
    if (!trusted) {
        qCWarning(lcConfig,
                  "config: the override file %s is not a file of this user, or anyone may "
                  "write it; ignored",
                  path);
        return std::nullopt;
    }
    // An empty file gives an empty text, not an absent one. readOverride() then finds that it does
    // not parse and reports it as not being a JSON object.
    return text;
}

// An unreadable, untrusted or invalid file is logged and ignored: the defaults stay in force.
// Builds for users leave the reader out.
ConfigBase::Value readOverride() {
    // Tested before the environment is looked at, so a build without the override neither opens a
    // file nor logs anything about one. The empty braces give a null value here and in the returns
    // below, which _applyOverride() takes as "no override".
    if (!Config::overrideAllowed()) return {};
    const char* path = std::getenv(Config::kOverrideVariable);
    // An unset variable and one set to an empty text both mean that no override was asked for, so
    // there is no warning.
    if (!path || !*path) return {};
    const std::optional<std::string> text = overrideText(path);
    // overrideText() has already logged its reason, so nothing is added here.
    if (!text) return {};
    // The last argument turns exceptions off: malformed text gives a discarded value and does not
    // throw. A discarded value is not an object, so the one test below catches broken JSON as well
    // as valid JSON of another kind, such as [1, 2].
    ConfigBase::Value value = ConfigBase::Value::parse(*text, nullptr, false);
    if (!value.is_object()) {
        qCWarning(lcConfig, "config: the override file %s is not a JSON object; ignored", path);
        return {};
    }
    return value;
}

}  // namespace

// Decided when the program is compiled. The macro and the environment variable share one name but
// are separate switches: the macro lets the build look at the variable, and the variable names the
// file. Both are needed for an override to take effect.
bool Config::overrideAllowed() {
#ifdef QUILLON_CONFIG_OVERRIDE
    return true;
#else
    return false;
#endif
}

// ConfigBase has already made the map an empty object when this body runs. The defaults must go in
// first, because merge() lets the later value win; merged after the override, they would undo it.
// They also fix the order of the keys, since a replaced value keeps its place.
Config::Config() {
    // Unlike the other parses here, this one throws on malformed text. The literal must therefore
    // stay strict JSON, without comments or a trailing comma, or constructing a Config fails with
    // an exception.
    merge(Value::parse(kDefaults));
    // Kept as a member because each download needs it again. A later change to the file or to the
    // variable goes unnoticed until a new Config is constructed.
    _override = readOverride();
    _applyOverride();
}

// The order of the two steps is what lets the local setting win. With UpdateVersion 3033 by
// default, 9000 in the override and 3040 in the download, merge() sets 3040 and _applyOverride()
// puts 9000 back. The same step also brings back an overridden key that was changed with set() or
// dropped with remove() in the meantime.
void Config::mergeDownloaded(const Value& object) {
    merge(object);
    _applyOverride();
}

// Parses the whole body before touching the map, so a download cut short or an error page in its
// place leaves every setting as it was. An empty object {} counts as a success and adds nothing of
// its own.
bool Config::mergeDownloadedText(std::string_view body) {
    // Parsed without exceptions: the body comes from the network, and bad input has to end in the
    // false below, not in a throw.
    const Value value = Value::parse(body, nullptr, false);
    if (!value.is_object()) {
        qCWarning(lcConfig, "config: the downloaded configuration is not a JSON object");
        return false;
    }
    mergeDownloaded(value);
    return true;
}

// The test is needed because _override is null when there is no override, and merge() would log a
// warning about that null at construction and again after each download.
void Config::_applyOverride() {
    if (_override.is_object()) merge(_override);
}

// Tells three outcomes apart: no value when the file is absent or unreadable, an empty list when
// it holds no usable line, and otherwise the usable lines in file order.
std::optional<std::vector<std::string>> GlobalFiles::loadConfig() {
    // A missing file is an ordinary case and is not logged. One that exists but gives no data is
    // logged below.
    if (!GlobalFiles::IsFileExist("authorization.conf")) return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes =
        GlobalFiles::GetFileData("authorization.conf");
    if (!bytes) {
        qCWarning(lcConfig, "config: authorization.conf cannot be read");
        return std::nullopt;
    }
    std::vector<std::string> lines;
    // Only a view of the bytes, so `bytes` has to outlive the loop. The lines put into the result
    // are copies and do not depend on it.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Takes one line off the front in each round. The text "a\n\n#b\nc" gives "a" and "c": the
    // empty line and the one with the # are dropped, and the last line needs no newline at its
    // end.
    while (true) {
        const std::size_t end = text.find('\n');
        // Without another newline `end` is npos, and substr() then takes all that is left.
        const std::string_view line = text.substr(0, end);
        // A # anywhere drops the whole line, not just the part after it: "x=1 # note" is not kept
        // as "x=1". Nothing is trimmed, so a line holding only blanks is not empty and is kept.
        if (!line.empty() && line.find('#') == std::string_view::npos) lines.emplace_back(line);
        // Must come before the step below: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would see the same last line for ever.
        if (end == std::string_view::npos) break;
        // Skips the line together with its newline. For "a\nb", end is 1 and two characters go,
        // which leaves "b".
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace quillon
