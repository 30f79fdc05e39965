// The stores' own readers of downloaded bodies, each called as its download's answer calls it:
// the login family's replies, the symbol catalogue and its side files, the session tables, the
// account services, contract and option files, related instruments, adverts, the pivot feed and
// the remote configuration.

#include <zlib.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/account/area_data.h"
#include "app/DataBase/account/login_page_state.h"
#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/calendars/futu_trade_time.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/symbol_file_reader.h"
#include "app/DataBase/contracts/contract_data.h"
#include "app/DataBase/contracts/future_option_data.h"
#include "app/DataBase/kline/kline_time_utils.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/quotes/relate_data.h"
#include "app/DataBase/quotes/tc_point_data.h"
#include "app/DataBase/settings/proxy_data.h"
#include "app/NetModule/fuzz/fuzz_account_network.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/config.h"
#include "app/PCData/credential_store.h"
#include "engine/core/ports.h"
#include "sandbox/services/body.h"

namespace quillon::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The catalogue arrives gzipped; the mutations mostly reach the reader through this wrapping.
Bytes gzipped(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : Bytes{};
}

StockInfo* fuzzStock() {
    return StockData::GetInstance().getStock("rb2410.SHF");
}

// Gateways named in a login reply, and any request a reply starts, lead to a closed loopback
// port, and the secrets a login keeps go to the window's own file: the run never leaves the
// machine's temporary folder.
void keepOnLoopback() {
    Config& config = Config::GetInstance();
    config.set("Login", "http://127.0.0.1:9/");
    config.set("Userdata", "http://127.0.0.1:9/");
    CredentialStore::GetInstance().setBackend(CredentialStore::Backend::encryptedFile);
    ProxyData& proxy = ProxyData::GetInstance();
    if (proxy.type() != ProxyType::Socks5) proxy.setData(ProxyType::Socks5, "127.0.0.1", 9, "", "");
}

// The remote configuration a login downloads before the home page, read as the login reads it,
// then every key it brought through each typed read. What it sets stays with this input: none
// of its addresses leads a later input off this machine.
void readRemoteConfiguration(FuzzAccountNetwork& accounts, int status, const std::string& text) {
    Config& config = Config::GetInstance();
    const ConfigBase before = config;
    config.set("ConfigUrl", "http://127.0.0.1:9/pc_config.file");
    {
        LoginPageState login;
        login.getNetworkConfig();
        accounts.answer({status, text});
    }
    const ConfigBase::Value sent = ConfigBase::Value::parse(text, nullptr, false);
    if (sent.is_object()) {
        for (const auto& [key, value] : sent.items()) {
            static_cast<void>(config.getString(key));
            static_cast<void>(config.getInt(key));
            static_cast<void>(config.getDouble(key));
            static_cast<void>(config.getBool(key));
            static_cast<void>(config.getStringList(key));
        }
    }
    static_cast<ConfigBase&>(config) = before;
}

void read(FuzzAccountNetwork& accounts, int decoder, std::uint8_t variant,
          std::span<const std::uint8_t> body) {
    const std::string text(body.begin(), body.end());
    StockData& stocks = StockData::GetInstance();
    switch (decoder) {
        case 0:
        case 1: {
            // The whole catalogue, as a download (gzipped by the target) or as the raw file.
            const Bytes file = decoder == 0 ? gzipped(body) : Bytes(body.begin(), body.end());
            // A read catalogue adds its instruments to those there: the next input gets new
            // windows.
            stocks.setLoaded(false);
            if (stocks.parseSymbleList(file, false)) renewWindowsAfterThisInput();
            stocks.setLoaded(true);
            break;
        }
        case 2: {
            SymbolFileReader::Json rest;
            SymbolFileReader::read(text, rest, [](SymbolItem&, std::int64_t, bool) {});
            break;
        }
        case 3:
            stocks.applyCodeNames(variant & 1 ? 500 : 200, text);
            break;
        case 4:
            stocks.parseFutuMainCode(body);
            break;
        case 5:
            stocks.parseFutuNight(text);
            break;
        case 6:
            stocks.applyFutuTip(variant & 1 ? 500 : 200, text);
            break;
        case 7:
            stocks.updateSortCode(variant & 1 ? 500 : 200, text);
            break;
        case 8:
            FutuTradeTime::GetInstance().decode(text);
            break;
        case 9:
            KLineTimeUtils::GetInstance().initConfig(text);
            break;
        case 10:
            AreaData::GetInstance().takeList(body);
            break;
        case 11:
            ContractData::decodeData(body);
            break;
        case 12:
            if (StockInfo* stock = fuzzStock())
                FutureOptionData::GetInstance().decodeData(text, *stock);
            break;
        case 13:
            RelateData::GetInstance().readRelateExtra(text);
            break;
        case 14:
            RelateData::GetInstance().readChainBind(text);
            break;
        case 15:
            RelateData::GetInstance().readChainFile(body);
            break;
        case 16:
            AdData::GetInstance().takeReply(static_cast<DisplayType>(variant % 5),
                                            variant & 0x80 ? 500 : 200, body);
            break;
        case 17:
            TCPointData::GetInstance().readProductTable(text);
            break;
        case 18:
            TCPointData::GetInstance().readTCData(text, variant & 1 ? "USDX" : "XAUUSD");
            break;
        case 19: {
            const int type = variant % 5;  // one past the kinds too
            RankMgr::GetInstance().takeFutuRank(type, "rank" + std::to_string(type), variant & 8,
                                                (variant >> 4) % 3, {200, text});
            break;
        }
        case 20: {
            const AccountReply reply{variant & 0x80 ? 500 : 200, text};
            switch (variant % 4) {
                case 0:
                    UserCenter::OnModifyPwd(reply);
                    break;
                case 1:
                    UserCenter::OnGetHotSearch(reply);
                    break;
                case 2:
                    UserCenter::OnSendSMS(reply);
                    break;
                default:
                    UserCenter::OnModiUserInfo(reply);
                    break;
            }
            break;
        }
        case 21:
            HandleMsg::getLoginErrMsg(text);
            break;
        case 22:
            readRemoteConfiguration(accounts, variant & 0x80 ? 500 : 200, text);
            break;
        default: {
            // The login family's replies, scrambled by the target as the service does (bit 6:
            // as they come); their client catches what a reply throws.
            keepOnLoopback();
            const int status = variant & 0x80 ? 500 : 200;
            Bytes reply(body.begin(), body.end());
            if (!(variant & 0x40)) reply = sandbox::scrambleBody(std::move(reply), 1717372800);
            HandleMsg& handler = HandleMsg::GetInstance();
            try {
                switch (variant % 4) {
                    case 0:
                    case 1:
                        handler.handleLogin(variant % 4, status, std::move(reply));
                        break;
                    case 2:
                        handler.handleFastRegister(status, std::move(reply));
                        break;
                    default:
                        handler.handleRegister(status, std::move(reply));
                        break;
                }
            } catch (const std::exception&) {
            }
            break;
        }
    }
}

}  // namespace

void storeTextOneInput(std::span<const std::uint8_t> input) {
    if (input.size() < 2) return;
    const int decoder = input[0] % kStoreTextDecoders;
    inMainWindow([&] {
        // The account replies' handlers tell the outcome through the window's account client.
        engine::PortRegistry& ports = engine::PortRegistry::current();
        auto accounts = std::make_shared<FuzzAccountNetwork>();
        ports.install<AccountNetwork>(accounts);
        read(*accounts, decoder, input[1], input.subspan(2));
        ports.install<AccountNetwork>(nullptr);
    });
}

}  // namespace quillon::fuzz
