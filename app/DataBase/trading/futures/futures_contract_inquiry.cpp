/*
 * Turns a contract map into table rows of display text and asks for the rates a contract lacks.
 * search gives the codes a text is found in, and rows takes those codes with the same text, so the
 * two calls belong together: an empty text means the whole list, while a text with no codes means
 * no rows. makeRow fixes the column order for both modes.
 */
#include "app/DataBase/trading/futures/futures_contract_inquiry.h"

#include <QString>
#include <algorithm>
#include <set>

#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"

namespace quillon {
namespace {

const std::string kNone = "--";

std::string orNone(const std::string& text) {
    return text.empty() ? kNone : text;
}

std::string detail(const FContractData& c, int column) {
    const auto it = c.rateTexts.find(column);
    return it == c.rateTexts.end() ? kNone : orNone(it->second);
}

std::string upper(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .trimmed()
        .toUpper()
        .toStdString();
}

// The bare copy lets a needle without the slash match: "AB" is found in "A/B". The needle itself
// is not stripped.
bool contains(const std::string& haystack, const std::string& needle, bool slashless) {
    if (haystack.find(needle) != std::string::npos) return true;
    if (!slashless) return false;
    std::string bare = haystack;
    std::erase(bare, '/');
    return bare.find(needle) != std::string::npos;
}

}  // namespace

// Four general columns are followed by eight rate columns for a future, 12 in all; an option has
// nine rate columns and four of its own, 17 in all. These counts must agree with kFuturesColumns
// and kOptionColumns.
ContractInquiryRow ContractInquiry::makeRow(const FContractData& c, bool isOption) {
    ContractInquiryRow row;
    row.code = c.InstrumentID;
    row.texts = {orNone(c.InstrumentID), orNone(c.name), orNone(c.multiplierText),
                 orNone(c.tickText)};
    if (!isOption) {
        for (int i = 0; i < 8; ++i)
            row.texts.push_back(detail(c, i));
        return row;
    }
    for (int i : {0, 1, 8, 2, 3, 4, 5, 6, 7})
        row.texts.push_back(detail(c, i));
    row.texts.push_back(orNone(c.expireDate));
    row.texts.push_back(orNone(c.underlying));
    row.texts.push_back(orNone(c.strikePrice));
    row.texts.push_back(c.optionType.empty() ? kNone : "futures_optiontype_" + c.optionType);
    return row;
}

std::vector<std::string> ContractInquiry::search(
    const std::map<std::string, FContractData>& contracts, std::string_view text, bool isOption) {
    const std::string needle = upper(text);
    std::vector<std::string> codes;
    if (needle.empty()) return codes;
    for (const auto& [code, c] : contracts) {
        // The fields are searched one by one, so a match cannot run from one into the next, and
        // the break keeps a code from being listed twice.
        for (const std::string& hay :
             {upper(c.name), upper(code), upper(c.namePinyin), upper(c.nameInitials)}) {
            if (contains(hay, needle, !isOption)) {
                codes.push_back(code);
                break;
            }
        }
    }
    return codes;
}

std::vector<ContractInquiryRow> ContractInquiry::rows(
    const std::map<std::string, FContractData>& contracts, const std::vector<std::string>& codes,
    std::string_view text, bool isOption) {
    std::vector<ContractInquiryRow> out;
    const bool filtered = !upper(text).empty();
    if (filtered && codes.empty()) return out;
    const std::set<std::string> wanted(codes.begin(), codes.end());
    for (const auto& [code, c] : contracts) {
        if (filtered && !wanted.contains(code)) continue;
        // callContractInfo can create a row that holds a code and rates but no name yet; the name
        // test keeps it out of the futures table.
        if (c.InstrumentID.empty() || (!isOption && c.name.empty())) continue;
        out.push_back(makeRow(c, isOption));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.code < b.code; });
    return out;
}

// A code that is not in the futures map gets both requests; a contract that has one of the rates
// is asked for the other alone.
void ContractInquiry::sendContractInfo(const std::string& code) {
    const auto& contracts = FuturesContracts::GetInstance().futuContracts;
    const auto it = contracts.find(code);
    const bool known = it != contracts.end();
    auto* port = futuresTransferRequests();
    if (!port) return;
    const FuturesManager& m = FuturesManager::GetInstance();
    if (!known || !it->second.hasMargin) {
        QryInstrumentMarginRate q;
        q.BrokerID = m.brokerID;
        q.InvestorID = m.investorID;
        q.InstrumentID = code;
        port->send(q);
    }
    if (!known || !it->second.hasCommission) {
        QryInstrumentCommissionRate q;
        q.BrokerID = m.brokerID;
        q.InvestorID = m.investorID;
        q.InstrumentID = code;
        port->send(q);
    }
}

}  // namespace quillon
