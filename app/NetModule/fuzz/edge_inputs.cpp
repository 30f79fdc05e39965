/*
 * Produces byte strings for the fuzz targets: random but well-shaped gateway bodies, and fixed
 * lists of awkward inputs for gateway messages, service and HTTP replies, file codecs, notice
 * markup and stored texts. plausibleBody() finds an opcode's writer in a table and lets it draw
 * values through Picker from the caller's source. The edge lists use no random source; apart from
 * the markup list, their inputs open with selector bytes that must agree with the numbering in the
 * target that reads them. Gateway inputs can name an opcode by its place in gatewayOpcodes(), so
 * the order of that list is part of the input format.
 */
#include "app/NetModule/fuzz/edge_inputs.h"

#include <algorithm>
#include <string_view>

#include "app/DataBase/cloud_layout/cloud_layout_archive.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/NetModule/opcodes.h"
#include "sandbox/services/body.h"

namespace quillon::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;
using sandbox::BodyWriter;

// The last two entries have no market suffix, so the readers also meet an empty code and a bare
// one.
constexpr const char* kCodes[] = {"rb2410.SHF", "CL.NYM", "AUTD.ICBCM", "600519.SH", "", "x"};

// Draws values through a plain function pointer and an opaque state, so the caller owns the random
// source. Nothing is kept here between draws, and a source that repeats its answers repeats the
// body.
struct Picker {
    std::uint64_t (*pick)(void*, std::uint64_t);
    void* state;
    // A zero bound is answered here and never reaches the callback. The callback must return a
    // value under the bound, because code() and json() use the result as an array index.
    std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : pick(state, bound); }
    std::uint64_t any() { return pick(state, ~0ull); }
    // Mostly small counts, now and then one far beyond any body.
    std::uint64_t count() {
        // Draws 3 to 7 fall to the default and give 1 to 4; 0, 65535 and 4294967295 have one draw
        // each. The writers put the count in the body but cap the entries they write, so a huge
        // count costs no memory here.
        switch (below(8)) {
            case 0:
                return 0;
            case 1:
                return 0xFFFF;
            case 2:
                return 0xFFFFFFFFull;
            default:
                return 1 + below(4);
        }
    }
    std::string code() { return kCodes[below(std::size(kCodes))]; }
    // Mixes replies of several shapes with cut-off, null and empty texts, whichever opcode asks,
    // so a reader also meets valid JSON meant for another one.
    std::string json() {
        static constexpr const char* kJson[] = {
            R"({"status":200,"coin":3})",
            R"({"status":5,"message":"no"})",
            R"({"event":"qad-update","data":{"app":"ZephyraPC","display":"alert"}})",
            R"({"is_live":1,"title":"t"})",
            R"({"a":[1,2,{"b":null}]})",
            "[",
            "{\"",
            "null",
            ""};
        return kJson[below(std::size(kJson))];
    }
};

// Nine 64-bit numbers, each zero on one draw in four and otherwise below 10,000,000,000. The full
// quote and the fired alert both embed this block, so its length must suit both.
void quote(BodyWriter& w, Picker& p) {
    for (int i = 0; i < 9; ++i)
        w.u64(p.below(4) == 0 ? 0 : p.any() % 10'000'000'000ull);
}

// Writes one alert. Chained calls are evaluated left to right, so the draws happen in field order.
// Only command 22 asks for the remark inside the alert; command 21 writes its remarks as a
// separate run after the alerts.
void alert(BodyWriter& w, Picker& p, bool remark) {
    w.u8(p.below(3))
        .u32(p.any())
        .u32(p.below(10))
        .str(p.code())
        .u32(p.below(240000))
        .i64(static_cast<std::int64_t>(p.any() % 5'000'000'000ull))
        .u8(p.below(4));
    if (remark) w.str(p.below(2) ? "remark" : "");
}

void tradeStates(BodyWriter& w, Picker& p) {
    // The count is written as drawn, but at most four entries follow. With 65535 the reader finds
    // four states and then the end of the body, which tests its bounds checks.
    const std::uint64_t n = p.count();
    w.u16(n).u32(p.any());
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 4); ++i)
        w.str(p.code()).u8(p.below(3)).u32(p.any());
}

void advQuote(BodyWriter& w, Picker& p) {
    w.str(p.code());
    quote(w, p);
    const std::uint64_t kind = p.below(6);
    w.u32(p.any()).u8(kind);
    // Indexed by kind, so it needs one entry for each value that below(6) can give. Kind 3 is
    // followed by 35 numbers and kinds 0 and 5 by none.
    const int values[] = {0, 20, 50, 35, 6, 0};
    for (int i = 0; i < values[kind]; ++i)
        w.u64(p.any() % 1'000'000'000'000ull);
}

void firstKline(BodyWriter& w, Picker& p) {
    // Each bar written is six 64-bit numbers, 48 bytes, and at most four are written. A drawn
    // count of 4294967295 would claim far more than any body holds, so a reader must not reserve
    // by the count alone.
    const std::uint64_t n = p.count();
    w.str(p.code()).u8(p.below(10)).u32(n);
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 4); ++i)
        for (int f = 0; f < 6; ++f)
            w.u64(p.below(3) == 0 ? 0 : p.any() % 1'000'000'000);
}

void historyFile(BodyWriter& w, Picker& p) {
    // This count is a single byte on the wire, so the large draws 0xFFFF and 0xFFFFFFFF both
    // become 255, still far above the three names written at most.
    const std::uint64_t n = p.count() & 0xFF;
    w.str(p.code()).u16(p.any()).u8(p.any()).u8(p.below(10)).u64(p.any()).u8(n);
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 3); ++i)
        w.str("k.1.2.3.4");
}

void warn(BodyWriter& w, Picker& p) {
    // Draws 21 to 26. No branch below handles 26, so that body holds the command alone and shows
    // the reader a command without fields.
    const std::uint64_t command = 21 + p.below(6);
    w.u16(command);
    if (command == 21) {
        const std::uint64_t n = p.count();
        w.u16(n);
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 3); ++i)
            alert(w, p, false);
        // The remarks come after all the alerts, not beside each one, and use the same count. The
        // reader has to match them by position.
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 3); ++i)
            w.str("r");
    } else if (command == 22) {
        w.u16(p.below(3));
        alert(w, p, true);
    } else if (command == 23) {
        const std::uint64_t n = p.count();
        w.u16(n);
        for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 3); ++i)
            w.u32(p.below(10));
    } else if (command == 24) {
        w.u16(p.below(2));
    } else if (command == 25) {
        // A fired alert carries three parts in this order: the alert without a remark, the
        // nine-number quote and a text.
        alert(w, p, false);
        quote(w, p);
        w.str("fired");
    }
}

void userNews(BodyWriter& w, Picker& p) {
    // Ids come from "id0" to "id4", with an empty one on a quarter of the draws, so repeated and
    // missing ids turn up within a few messages.
    const std::uint64_t n = p.count();
    w.u16(p.below(2)).u16(n);
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 3); ++i)
        w.str(p.below(4) ? "id" + std::to_string(p.below(5)) : "")
            .str("title")
            .str("")
            .u32(p.any())
            .u8(p.below(2))
            .u8(p.any())
            .u8(p.below(2));
}

void readMessage(BodyWriter& w, Picker& p) {
    // Every mark names "id1", which userNews() can also produce, so a mark may hit a stored notice
    // and may repeat. The count here is 32 bits wide, against 16 bits in userNews().
    const std::uint64_t n = p.count();
    w.u16(p.below(2)).u32(n);
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(n, 3); ++i)
        w.str("id1");
}

void jsonText(BodyWriter& w, Picker& p) {
    w.str(p.json());
}

void statusJson(BodyWriter& w, Picker& p) {
    // Half the draws give status 200, so the JSON behind it is often reached; the others give an
    // arbitrary number.
    w.u32(p.below(2) ? 200 : p.any()).str(p.json());
}

void result(BodyWriter& w, Picker& p) {
    w.u16(p.below(3));
}

// Stands for messages that carry no body. Listing it keeps such opcodes apart from those without a
// layout: hasBodyLayout() is true for them, although nothing is written.
void nothing(BodyWriter&, Picker&) {}

// Ties an opcode to the function that writes its body. The member is a plain function pointer, so
// the lambdas in the table must capture nothing, and the table can stay constexpr.
struct BodyLayout {
    int opcode;
    void (*write)(BodyWriter&, Picker&);
};

// The layout of every table routine's message, as its reader expects it.
constexpr BodyLayout kLayouts[] = {
    {opcodes::kAdvQuote, &advQuote},
    {opcodes::kShortQuote,
     [](BodyWriter& w, Picker& p) {
         w.str(p.code()).u32(p.any()).u64(p.any() % 1'000'000'000'000ull).u64(p.any());
     }},
    {opcodes::kTradeState,
     [](BodyWriter& w, Picker& p) { w.str(p.code()).u8(p.below(3)).u32(p.any()); }},
    {opcodes::kKlineSubscription, &tradeStates},
    {opcodes::kTradeStateList, &tradeStates},
    {opcodes::kShortSubscription, &tradeStates},
    {opcodes::kFirstKline, &firstKline},
    {opcodes::kRealTimeBar,
     [](BodyWriter& w, Picker& p) {
         w.str(p.code()).u32(p.below(10));
         for (int f = 0; f < 6; ++f)
             w.u64(p.any());
     }},
    {opcodes::kHistoryFile, &historyFile},
    {opcodes::kWarn, &warn},
    {opcodes::kUserNews, &userNews},
    {opcodes::kReadMessage, &readMessage},
    {opcodes::kGetCoin,
     [](BodyWriter& w, Picker& p) {
         w.u8(p.below(2)).u32(p.below(2) ? 200 : p.any()).str(p.json());
     }},
    {opcodes::kCoinState, [](BodyWriter& w, Picker& p) { w.u8(p.below(2)).u64(p.any()); }},
    {opcodes::kCheckin, &statusJson},
    {opcodes::kRewardStatus, &statusJson},
    {opcodes::kNewsFlash, &jsonText},
    {opcodes::kLiveEvent, &jsonText},
    {opcodes::kAdNotify, &jsonText},
    {opcodes::kQuoteSocketStatus, [](BodyWriter& w, Picker& p) { w.u16(1 + p.below(5)); }},
    {opcodes::kUpdateUserInfo, &result},
    {opcodes::kLoginGateway, &result},
    {opcodes::kDisconnect, &result},
    {opcodes::kLoginElseWhere, &nothing},
    {opcodes::kSendSession, &nothing},
    {opcodes::kSymbolList, &nothing},
};

// Takes the first match, so a second row for the same opcode would never be used. The pointer
// leads into the constant table and stays valid; null means that the opcode has no layout.
const BodyLayout* layoutOf(int opcode) {
    for (const BodyLayout& layout : kLayouts)
        if (layout.opcode == opcode) return &layout;
    return nullptr;
}

std::vector<std::uint16_t> routedOpcodes() {
    std::vector<std::uint16_t> out;
    for (const OpcodeRow& row : opcodeTable()) {
        if (!row.routed()) continue;
        out.push_back(static_cast<std::uint16_t>(row.code));
        // A row that covers a range adds just its two ends: 100 to 120 would add 100 and 120. The
        // test keeps a row of one opcode from being added twice.
        if (row.lastCode() != row.code) out.push_back(static_cast<std::uint16_t>(row.lastCode()));
    }
    return out;
}

}  // namespace

std::span<const std::uint16_t> gatewayOpcodes() {
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid. Its order follows opcodeTable(), and reordering that table changes which opcode an
    // input in table form names.
    static const std::vector<std::uint16_t> opcodes = routedOpcodes();
    return opcodes;
}

bool hasBodyLayout(int opcode) {
    return layoutOf(opcode) != nullptr;
}

Bytes plausibleBody(std::uint16_t opcode, std::uint64_t (*pick)(void*, std::uint64_t),
                    void* state) {
    Picker p{pick, state};
    BodyWriter w;
    // An opcode without a layout writes nothing, so callers that need a meaningful body can ask
    // hasBodyLayout() first.
    if (const BodyLayout* layout = layoutOf(opcode)) layout->write(w, p);
    return w.take();
}

namespace {

// The input naming the opcode by its place in gatewayOpcodes().
Bytes tableForm(std::uint8_t mode, int opcode) {
    // The high bit of the first byte marks this form, and the second byte is the index: mode 4
    // with the first opcode gives 0x84, 0x00. The opcode must be in the table, at a place that
    // fits in one byte.
    const std::span<const std::uint16_t> table = gatewayOpcodes();
    const auto at = std::find(table.begin(), table.end(), opcode);
    return {static_cast<std::uint8_t>(0x80 | mode), static_cast<std::uint8_t>(at - table.begin())};
}

// The input giving the opcode as it is.
Bytes rawForm(std::uint8_t mode, int opcode, const Bytes& body) {
    // The opcode goes low byte first, so 0x1234 becomes 0x34, 0x12. The mode must leave bit 0x80
    // clear, or the input would be taken for the table form.
    Bytes input{mode, static_cast<std::uint8_t>(opcode), static_cast<std::uint8_t>(opcode >> 8)};
    input.insert(input.end(), body.begin(), body.end());
    return input;
}

// Mode bits, kept clear of 0x80 so that either input form can carry them.
constexpr std::uint8_t kFromFutures = 0x04;
constexpr std::uint8_t kMinQuote = 0x02;

}  // namespace

std::vector<EdgeInput> gatewayMessageEdges() {
    std::vector<EdgeInput> edges;
    // Adds the whole input, then shorter prefixes of it, starting with the two selector bytes
    // alone. The step grows with the size, which keeps the number of cuts near sixteen at most: 34
    // bytes give a step of 3 and cuts at 2, 5, 8 and so on up to 32.
    const auto add = [&](std::string name, int opcode, const Bytes& body) {
        // Through the opcode table form, in the main window.
        Bytes input = tableForm(0, opcode);
        input.insert(input.end(), body.begin(), body.end());
        edges.push_back({name, input});
        // Every cut of it.
        for (std::size_t cut = 2; cut < input.size(); cut += 1 + input.size() / 16)
            edges.push_back({name + " cut", Bytes(input.begin(), input.begin() + cut)});
    };
    // Every routed opcode with no body, in each window and from the futures gateway.
    for (const std::uint16_t opcode : gatewayOpcodes())
        for (const std::uint8_t mode : {0, 1, 2, 4})
            edges.push_back({"no body", tableForm(mode, opcode)});
    // Follows the field order of advQuote(): the code, nine numbers, a 32-bit field, the kind,
    // then the values which that kind calls for.
    BodyWriter quote;
    quote.str("rb2410.SHF");
    for (int i = 0; i < 9; ++i)
        quote.u64(3650'000000);
    // Kind 3 must be followed by exactly 35 values, as in the table in advQuote(); otherwise this
    // would no longer be a complete quote.
    quote.u32(1).u8(3);
    for (int i = 0; i < 35; ++i)
        quote.u64(i);
    add("full quote with futures levels", opcodes::kAdvQuote, quote.take());
    add("short quote", opcodes::kShortQuote,
        BodyWriter().str("CL.NYM").u32(0).u64(78'000000).u64(77'000000).take());
    // Claims 4294967295 bars and supplies none. The next cases do the same with states, names,
    // alerts, ids and notices, each with its own count width.
    add("bars beyond the body", opcodes::kFirstKline,
        BodyWriter().str("rb2410.SHF").u8(1).u32(0xFFFFFFFF).take());
    add("states beyond the body", opcodes::kTradeStateList, BodyWriter().u16(0xFFFF).u32(1).take());
    add("history names beyond the body", opcodes::kHistoryFile,
        BodyWriter().str("rb2410.SHF").u16(1).u8(0xFF).u8(1).u64(1).u8(0x7F).str("k").take());
    add("alerts beyond the body", opcodes::kWarn, BodyWriter().u16(21).u16(0xFFFF).take());
    add("alert deletes beyond the body", opcodes::kWarn,
        BodyWriter().u16(23).u16(0xFFFF).u32(1).take());
    // Ends after the alert's last field, so the quote and the text that warn() writes for command
    // 25 are absent.
    add("fired alert", opcodes::kWarn,
        BodyWriter().u16(25).u8(1).u32(1).u32(1).str("rb2410.SHF").u32(0).i64(1).u8(1).take());
    add("notices beyond the body", opcodes::kUserNews,
        BodyWriter().u16(1).u16(0x7FFF).str("a").take());
    add("read marks beyond the body", opcodes::kReadMessage,
        BodyWriter().u16(1).u32(0x7FFFFFFF).take());
    add("text longer than the body", opcodes::kNewsFlash, BodyWriter().u16(500).take());
    // The status is 200 and the text itself is complete; only its JSON is cut off, so the failure
    // comes in the parser and not in the body reader.
    add("coins with broken json", opcodes::kGetCoin,
        BodyWriter().u8(1).u32(200).str("{\"tip\":").take());
    // This JSON parses, but it is a list, so a reader that looks up keys must check the type
    // first. The advert below does the same with a bare string.
    add("check-in json not an object", opcodes::kCheckin, BodyWriter().u32(200).str("[1]").take());
    add("advert json not an object", opcodes::kAdNotify, BodyWriter().str("\"qad-update\"").take());
    // Raw opcodes: none, a futures opcode from the futures gateway, a trading opcode.
    edges.push_back({"empty", {0x00, 0x00, 0x00}});
    edges.push_back({"futures from 3002", rawForm(kFromFutures, opcodes::kFuturesFirst + 4, {1})});
    edges.push_back({"trade range", rawForm(0, opcodes::kTradeFirst, {0x02, 0x00})});
    // The appended bytes are a text of length 2, "ab", and then the body ends, so the numbers that
    // follow the code in a short quote are absent.
    Bytes miniQuote = tableForm(kMinQuote, opcodes::kShortQuote);
    miniQuote.insert(miniQuote.end(), {0x02, 0x00, 'a', 'b'});
    edges.push_back({"mini-quote short quote", miniQuote});
    return edges;
}

std::vector<EdgeInput> serviceReplyEdges() {
    std::vector<EdgeInput> edges;
    for (std::uint8_t handler = 0; handler < kServiceReplies; ++handler) {
        edges.push_back({"empty", {handler}});
        // Bit 0x80 of the handler byte selects the error status, and the low bits still name the
        // handler. The two bytes after it are a 16-bit result, low byte first, here 1.
        edges.push_back({"error status", {static_cast<std::uint8_t>(handler | 0x80), 1, 0}});
        edges.push_back({"result 1 then nothing", {handler, 1, 0}});
        edges.push_back({"unknown user", {handler, 3, 0}});
    }
    BodyWriter download;
    download.u16(1).str("rb2410.SHF").u32(1).u32(1).u32(0xFFFFFFFF).u64(1).u32(0xFFFFFFFF);
    // Braces make this one byte with the value 7; parentheses would make seven zero bytes. The
    // number picks the handler for downloaded drawings, so it has to follow the target's
    // numbering.
    Bytes input{7};
    const Bytes& body = download.bytes();
    input.insert(input.end(), body.begin(), body.end());
    edges.push_back({"drawings beyond the body", input});
    const std::string notices = R"({"msgList":[{"msgID":"a","title":1,"msgTime":"x"},3,null]})";
    // Handler 8 gets the JSON directly, with no result or length before it. The list holds a
    // numeric title, a time that is no number, a bare 3 and a null.
    Bytes notice{8};
    notice.insert(notice.end(), notices.begin(), notices.end());
    edges.push_back({"notices of the wrong types", notice});
    return edges;
}

namespace {

// Puts the selector bytes before the body. The view carries its own length, so zero bytes survive
// if the caller gives the length; a view made from a bare literal stops at the first zero.
Bytes withBody(std::initializer_list<std::uint8_t> head, std::string_view body) {
    Bytes out(head);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Reads two digits per byte, so "1f8b" gives 0x1F, 0x8B. A last unpaired digit is ignored, and the
// text must hold hexadecimal digits only.
Bytes fromHex(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// A tag nested `depth` times around one letter.
std::string nested(int depth) {
    std::string out;
    for (int i = 0; i < depth; ++i)
        out += "<b>";
    out += "x";
    for (int i = 0; i < depth; ++i)
        out += "</b>";
    return out;
}

}  // namespace

std::vector<EdgeInput> httpReplyEdges() {
    std::vector<EdgeInput> edges;
    // Each reader meets the same four bodies under variants 0 to 3. The error status goes with a
    // valid "{}", so the status is the only thing wrong with that reply.
    for (std::uint8_t reader = 0; reader < kHttpReaders; ++reader) {
        for (std::uint8_t variant = 0; variant < 4; ++variant) {
            edges.push_back({"empty", withBody({reader, variant}, "")});
            edges.push_back({"error status",
                             withBody({static_cast<std::uint8_t>(reader | 0x80), variant}, "{}")});
            edges.push_back({"not json", withBody({reader, variant}, "{\"status\":")});
            edges.push_back({"a list", withBody({reader, variant}, "[1,null]")});
        }
    }
    // The reader and variant pick the parser, so these numbers must follow the target's order.
    // Many values sit at the edge of an integer type: 9223372036854775808 is one above the signed
    // 64-bit maximum, 1e300 fits no integer, and 4294967296 becomes 0 if it is cut to 32 bits. The
    // page that starts at 2147483647 has two rows, so the second row's position passes the 32-bit
    // end.
    const struct {
        const char* name;
        std::uint8_t reader, variant;
        const char* body;
    } cases[] = {
        {"contract list", 0, 0,
         "h\nrb2410,SHFE,,螺纹钢,,10,1.000\r\nau2412,SHFE,,黄金,,1000,0.02\n"},
        {"contract multiplier at the 64-bit end", 0, 0,
         "h\nrb2410,SHFE,,螺纹钢,,9223372036854775807,0.02\n"},
        {"option list cut short", 0, 1, "h\nm2501-C-3000,DCE,,豆粕,,10,0.5,m,20250101"},
        {"units", 1, 0, "h\nrb,螺纹钢,吨\nau,黄金\n"},
        {"futures configuration", 2, 0,
         R"({"trade":{"brokers":[{"id":"9999","name":"a","tips":1}]},"simPrd":{"brokers":[]}})"},
        {"charges", 3, 0,
         R"({"mcodes":[{"mcode":"rb2410","futuresmargin":1e300,"contrier":"0.1"},{"mcode":1}]})"},
        {"charges as a text", 3, 0,
         R"("{\"mcodes\":[{\"mcode\":\"rb2410\",\"contrier\":-1e300}]}")"},
        {"news tabs", 4, 1,
         R"({"status":200,"data":[{"id":1,"name":"快讯","real_channels":[1,2]},{"id":-1},3]})"},
        {"news page", 4, 0,
         R"({"status":200,"data":[{"id":1,"time":1e300,"channel":[1],"content":"<b>x</b>"}]})"},
        {"news error", 4, 1, R"({"status":500,"message":7})"},
        {"chart news", 5, 0, R"({"status":200,"data":{"list":[{"id":1e300,"offset":-1e300}]}})"},
        {"calendar day", 6, 0, R"({"status":200,"data":[{"id":1e300,"star":99,"pub_time":-1}]})"},
        {"video catalogue", 7, 0, R"({"first":[{"id":1,"second":[{"id":1e300}]}]})"},
        {"video list", 7, 2, R"({"status":200,"data":[{"id":1,"children":[{"id":2},{}]}]})"},
        {"ranking of doubles out of range", 8, 0,
         R"({"status":200,"data":{"data":[{"company":"永安期货","volume":1e300,"fluctuate":-1e300},)"
         R"({"company":1,"volume":1.5,"fluctuate":9223372036854775808}],"query":{"date":"2024-06-07"}}})"},
        {"ranking configuration", 8, 1,
         R"({"data":[{"product":[{"contracts":[{"code":"rb888"},{"code":1}]}]}]})"},
        {"unread of a double out of range", 9, 0, R"({"status":200,"data":[{"unread":1e300}]})"},
        {"unread summed past the 64-bit end", 9, 0,
         R"({"status":200,"data":[{"unread":9223372036854775807},{"unread":1}]})"},
        {"feedback history", 9, 1,
         R"({"status":200,"data":{"list":[{"id":1e300,"time":-1e300,"unread":"1"}]}})"},
        {"coin balance", 10, 0, R"({"status":200,"data":{"coin":99999999999999999999}})"},
        {"check-in week", 10, 1, R"({"status":200,"data":{"days":[1,8,-1],"today":1e300}})"},
        {"sort group of the 64-bit least size", 11, 0,
         R"({"status":"ok","list":[{"name":".","size":-9223372036854775808},{"name":"g","size":9223372036854775807}]})"},
        {"sort page from the 32-bit end", 12, 1,
         R"({"status":"ok","group":".","start":2147483647,"list":[{"code":"rb2410.SHF"},{"code":"CL.NYM"}]})"},
        {"sort page beyond 32 bits", 12, 1,
         R"({"status":"ok","group":".","start":4294967296,"list":[{"code":"rb2410.SHF"}]})"},
        {"sorted watch list", 12, 2,
         R"({"status":"ok","list":[{"code":"rb2410.SHF"},{"code":"?"}]})"},
        {"quote wall", 13, 0, R"([[{"code":"rb2410.SHF","max":true},{"code":"CL.NYM"}],{},[1]])"},
        {"option codes", 14, 0, "rb2410.SHF\r\nCL.NYM\n\n600519.SH"},
    };
    for (const auto& c : cases)
        edges.push_back({c.name, withBody({c.reader, c.variant}, c.body)});
    return edges;
}

std::vector<EdgeInput> fileCodecEdges() {
    // Two bars, gzipped.
    const Bytes bars = fromHex(
        "1f8b08000000000002036b608f4d63008286297d374134c3bfaf37c0fcf45830ede0e90416e76280803d44aae7"
        "86aa0700ca8c5d8c60000000");
    // A damaged file whose trailer claims 64 MiB.
    const Bytes liar = fromHex("1f8b080000000000000300000000ffffff03");
    std::vector<EdgeInput> edges;
    // Codecs 0 and 1 get the same gzip files, so both are tried on a good file, a false trailer
    // and a cut one.
    for (std::uint8_t codec = 0; codec < 2; ++codec) {
        for (const auto& [name, file] :
             {std::pair{"two bars", bars}, {"a trailer that lies", liar}}) {
            Bytes input{codec};
            input.insert(input.end(), file.begin(), file.end());
            edges.push_back({name, input});
        }
        Bytes cut{codec};
        // Thirty bytes keep the gzip header and part of the compressed data but lose the trailer,
        // so the stream ends in the middle.
        cut.insert(cut.end(), bars.begin(), bars.begin() + 30);
        edges.push_back({"cut short", cut});
    }
    edges.push_back({"listed name", withBody({2}, "k1.3.1717372800.1717459200.0")});
    edges.push_back({"listed name leaving its folder", withBody({2}, "...1.2.3.4")});
    // The number has twenty digits and exceeds even the unsigned 64-bit maximum,
    // 18446744073709551615, so the conversion must report overflow.
    edges.push_back(
        {"listed name with a huge number", withBody({2}, "k.1.99999999999999999999.2.3")});
    // The lengths 16 and 20 are given explicitly because the records contain zero bytes, at which
    // a view made from the bare literal would end.
    edges.push_back(
        {"pack record of huge lengths",
         withBody({3}, std::string_view("QHP\x01\xff\xff\xff\xff\xff\xff\xff\xff\0\0\0\0", 16))});
    edges.push_back(
        {"pack record cut short",
         withBody({3}, std::string_view("QHP\x01\x02\0\0\0\x05\0\0\0\0\0\0\0k1ab", 20))});
    // Opens with the zip signature and continues as plain text, so a check of the first four bytes
    // alone would accept it.
    edges.push_back({"cloud layout not a zip", withBody({4}, "PK\x03\x04 not a zip")});
    edges.push_back({"cloud layout empty", {4}});
    // A "data" entry of a few kilobytes that inflates to 24 MiB, and the same declaring 4 GiB.
    CloudLayout padded;
    // 24 << 20 is 25,165,824 spaces, and such repetition compresses to very little. If the encoder
    // fails, both cases built from this layout are left out.
    padded.setting = {{"pad", std::string(24u << 20, ' ')}};
    if (const auto archive = encodeCloudLayout(padded)) {
        Bytes bomb{4};
        bomb.insert(bomb.end(), archive->begin(), archive->end());
        // The list takes its own copy here, before the size field is overwritten below, so this
        // case keeps its true size.
        edges.push_back({"cloud layout inflating past its limit", bomb});
        // The uncompressed size in the local header (after the codec's byte).
        for (int i = 0; i < 4; ++i)
            bomb[1 + 22 + i] = 0xFF;
        edges.push_back({"cloud layout declaring 4 GiB", bomb});
    }
    return edges;
}

std::vector<EdgeInput> noticeMarkupEdges() {
    std::vector<EdgeInput> edges;
    // Markup has no selector byte, so the first byte is already text. The set covers an invalid
    // colour, a size of 1e300, a javascript: link, an unclosed tag and a closing tag with no
    // opening.
    for (const char* body :
         {"", "plain", "<b>粗</b>&nbsp;<br/>tail", R"(<font size="x" color="#zz">a</font>)",
          R"(<font size="1e300" color="#FF0000"><u>b</u></font><img src="http://a.test/p.png"/>)",
          R"x(<a href="javascript:alert(1)">x</a><a href="https://a.test/">y</a>)x", "<b>unclosed",
          "</b>", "<b><i><u><small><big>deep</big></small></u></i></b>"})
        edges.push_back({"markup", withBody({}, body)});
    // Nested far beyond any notice: read as plain text, not through the stack.
    edges.push_back({"nested 5000 deep", withBody({}, nested(5000))});
    // Each level adds seven characters, so this text is 700,001 bytes long and the one above
    // 35,001.
    edges.push_back({"nested 100000 deep", withBody({}, nested(100000))});
    return edges;
}

std::vector<EdgeInput> storeTextEdges() {
    std::vector<EdgeInput> edges;
    for (std::uint8_t decoder = 0; decoder < kStoreTextDecoders; ++decoder) {
        // The three bodies run under a plain variant, variant 1 and the high bit, which the
        // refused configuration below uses too.
        for (std::uint8_t variant : {0, 1, 0x80}) {
            edges.push_back({"empty", withBody({decoder, variant}, "")});
            edges.push_back({"not json", withBody({decoder, variant}, "{\"status\":")});
            edges.push_back({"a list", withBody({decoder, variant}, "[1,null,{}]")});
        }
    }
    // Writes a login reply field by field. Without a gateway the address is empty and the port 0,
    // but both fields are still present, so those after them keep their order.
    const auto login = [](std::uint16_t status, bool gateway, std::uint16_t brokers) {
        sandbox::BodyWriter w;
        w.u16(status).u32(7).u32(8).str("session").str(gateway ? "127.0.0.1" : "");
        w.u16(gateway ? 9 : 0).str("trade-token").str("127.0.0.1").u16(9).u8(0).str("token");
        w.str("http://a.test/h.png").str("用户").u8(1).u32(3).str("2030-01-01").str("futu");
        w.u16(brokers);
        // At most one broker is written, whatever the count says: with 60000 the reader finds one
        // and then the end of the body.
        if (brokers > 0) w.str("9999").str("127.0.0.1").u16(9);
        return w.take();
    };
    // Beside one full contract, the list holds one with fewer fields, a bare 3, an entry with an
    // empty code and a second rb2410, so one parse meets missing, mistyped, empty and duplicate
    // entries.
    const std::string catalogue =
        R"({"version":3,"type":[{"n":"国内期货","l":[{"n":"主力","s":["全部"]}]}],)"
        R"("market":[{"m":"SHF","n":"上期所","tz":8}],"all_stock":[)"
        R"({"m":"SHF","n":"螺纹2410","c":"rb2410","t":"1","d":0,"s":[1],"tr":1},)"
        R"({"m":"SHF","c":"rb888","n":"螺纹主力"},3,{"c":""},{"m":"SHF","c":"rb2410","n":"dup"}]})";
    // The body is a std::string here because some cases are built at run time, such as 3000 nested
    // brackets. The numbers again lie at the limits: 1e400 is too large for a double, and
    // 18446744073709551615 is the largest unsigned 64-bit value.
    const struct {
        const char* name;
        std::uint8_t decoder, variant;
        std::string body;
    } cases[] = {
        {"catalogue", 0, 0, catalogue},
        {"catalogue of one repeated field", 0, 0,
         R"({"all_stock":[{"m":"SHF","m":"DCE","c":"a","c":"b","s":[1e300,-1]}]})"},
        {"catalogue deep", 2, 0, std::string(3000, '[') + std::string(3000, ']')},
        {"code names", 3, 0,
         R"({"status":200,"data":[{"code":"rb2410.SHF","name":"新"},{"code":1}]})"},
        {"main codes", 4, 0,
         R"({"mcodes":[{"mcode":"rb888.SHF","re_code":"rb2410.SHF"},{"mcode":"x"}]})"},
        {"night codes", 5, 0, R"({"codes":["rb888.SHF",1,null]})"},
        {"risk tips", 6, 0, R"({"status":200,"data":{"rb2410.SHF":1e300,"CL.NYM":-1}})"},
        {"sort aliases", 7, 0, R"({"rb2410.SHF":["LWG","螺纹"],"CL.NYM":"x"})"},
        {"futures sessions", 8, 0,
         "1,螺纹钢,rb888,21:00-23:00,09:00-10:15,10:30-11:30,13:30-15:00\r\n"
         "2,x,a9888,25:61-99:99,,9-\r\n3,only\r\n"},
        {"chart sessions", 9, 0,
         "1,螺纹钢,rb888,21:00-23:00,09:00-10:15\r\n2,原油,CL,06:00-05:00\r\n"},
        {"area list", 10, 0,
         R"({"status":200,"data":[{"code":"86","name":"中国","en":"China"},{"code":1e300}]})"},
        {"contract file", 11, 0, "k\x6b\x00\x01garbled"},
        {"option file", 12, 0,
         "head\nm2501-C-3000,DCE,3000,C,20250101\nm2501-P-3000,DCE,3000,P\n,,,\n"},
        {"related extra", 13, 0, "rb888,hc888,i888\r\nCL,,GC\r\n"},
        {"chain bind", 14, 0, R"({"rb":"chain_rb.json","CL":1})"},
        {"chain file", 15, 0,
         R"({"sprites":[{"type":1,"start":[0,0],"end":[1e300,-1]},{"type":2,"code":"rb888"},{"type":9}]})"},
        {"advert", 16, 1,
         R"({"status":200,"data":{"id":1,"img":"http://a.test/a.png","url":"x","expire":1e300}})"},
        {"pivot products", 17, 0, R"({"XAUUSD":"Gold","CL":1,"":"empty"})"},
        {"pivot feed", 18, 0,
         "<?xml version=\"1.0\"?><feed><article><header><date>2024-06-11</date><option><inner>"
         "<chartlevels><resistance3>3</resistance3><resistance2>2</resistance2><resistance1>1"
         "</resistance1><last>1</last><pivot>1e400</pivot><support1>1</support1><support2>1"
         "</support2><support3>1</support3></chartlevels></inner></option></header><story>"
         "<paragraph>a<b>b</b></paragraph></story></article></feed>"},
        {"pivot feed deep", 18, 0, nested(64)},
        {"ranking page", 19, 0,
         R"({"currPage":1e300,"totalPage":-1,"data":[{"rank":1,"profit":1e300,"name":"a"},{"name":"b"}]})"},
        {"account reply", 20, 1, R"({"status":200,"message":"ok","data":["a",1]})"},
        {"login error", 21, 0, R"({"status":1,"message":"\u00e5\u00af\u0086\u00e7\u00a0\u0081"})"},
        {"login error accepted", 21, 0, R"({"status":0,"message":"x"})"},
        {"remote configuration", 22, 0,
         R"({"UpdateVersion":3040,"TestUpdate":"yes","DefaultCode":["XAUUSD.GOODS",1],)"
         R"("NotifyDue":1e300,"AppId":18446744073709551615,"Login":"http://a.test/",)"
         R"("ConfigUrl":null,"":{"nested":[{}]}})"},
        {"remote configuration refused", 22, 0x80, R"({"Login":"http://a.test/"})"},
    };
    for (const auto& c : cases)
        edges.push_back({c.name, withBody({c.decoder, c.variant}, c.body)});
    // These replies are binary, so they are kept as bytes and not as text. The variant tells the
    // decoder which reply to expect: 0 for a login, 1 for a token login, 2 for a fast
    // registration, 3 for a registration.
    const struct {
        const char* name;
        std::uint8_t variant;
        Bytes body;
    } logins[] = {
        {"login accepted", 0, login(1, true, 2)},
        {"login without a gateway", 0, login(16, false, 0)},
        {"login with brokers past the body", 0, login(1, true, 60000)},
        {"token login refused", 1, sandbox::BodyWriter().u16(5).str("expired").take()},
        {"login refused", 0, sandbox::BodyWriter().u16(402).str(R"({"status":1})").take()},
        {"fast register", 2, sandbox::BodyWriter().u16(1).str("v123").str("p").take()},
        {"fast register refused", 2, sandbox::BodyWriter().u16(3).take()},
        {"register", 3, sandbox::BodyWriter().u16(200).take()},
        {"register refused", 3, sandbox::BodyWriter().u16(7).str("用过").take()},
        {"login as it comes", 0x40, login(1, true, 1)},
    };
    for (const auto& c : logins) {
        // The login replies belong to the last decoder. A decoder added after it would receive
        // these inputs instead, unless this index is changed as well.
        Bytes input{kStoreTextDecoders - 1, c.variant};
        input.insert(input.end(), c.body.begin(), c.body.end());
        edges.push_back({c.name, input});
    }
    return edges;
}

}  // namespace quillon::fuzz
