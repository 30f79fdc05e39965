// The futures records byte for byte, as tables of record cases (record_cases.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DataBase/tests/trading/record_cases.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/futures_wire.h"
#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "sandbox/services/body.h"

namespace quillon {
namespace {

// Appends the expected bytes of the order that recordsTestInputOrder builds. It returns the object
// it was given, so callers can go on appending, as the InputPLOrder case does with a count and a
// second order.
W& recordsTestOrder(W& w) {
    // An InputOrder: broker, investor, "rb2410", "SHFE", buy, open, 3650.5, 2 hands, limit,
    // this day, speculation, any volume, immediately, no stop price.
    return w.str("9999")
        .str("张三")
        .str("rb2410")
        .str("SHFE")
        .u8('0')
        .u8('0')
        .f64(3650.5)
        .u32(2)
        .u8('2')
        .u8('3')
        .u8('1')
        .u8('1')
        .u8('1')
        .f64(0)
        .u32(0)
        .str("");
}

// The record for the bytes above. It sets neither hedge flag nor volume condition, yet the
// expected bytes hold '1' for both; a change to what the record sends for them shows up in the
// order cases.
InputOrder recordsTestInputOrder() {
    InputOrder o;
    o.BrokerID = "9999";
    o.InvestorID = "张三";
    o.InstrumentID = "rb2410";
    o.ExchangeID = "SHFE";
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.LimitPrice = 3650.5;
    o.Volume = 2;
    o.OrderPriceType = '2';
    o.TimeCondition = '3';
    o.ContingentCondition = '1';
    return o;
}

// The expected bytes of recordsTestOrderRtn, used for the single order and for each row of a page.
// Fields that the record leaves unset still take their place as a zero byte, a zero number or an
// empty text, so every later field keeps its position.
W& recordsTestOrderRtnBytes(W& w) {
    return w.str("ord-1")
        .str("rb2410")
        .str("SHFE")
        .u8('1')
        .u8('3')
        .f64(3650)
        .u32(5)
        .u8('2')
        .u8('3')
        .u8('1')
        .u8(0)
        .u8('6')
        .f64(3700)
        .u32(0)
        .u8('3')
        .u8('3')
        .u32(0)
        .str("20240102")
        .str("09:31:05")
        .str("")
        .str("报单:未成交")
        .str("")
        .i64(1704159065)
        .str("SYS7");
}

// Most fields have values that differ from their neighbours, so that an exchange of two fields
// changes the bytes. The limit price is 3650 and the stop price 3700, for example.
OrderRtn recordsTestOrderRtn() {
    OrderRtn o;
    o.OrderID = "ord-1";
    o.InstrumentID = "rb2410";
    o.ExchangeID = "SHFE";
    o.Direction = '1';
    o.OffsetFlag = '3';
    o.LimitPrice = 3650;
    o.Volume = 5;
    o.OrderPriceType = '2';
    o.TimeCondition = '3';
    o.HedgeFlag = '1';
    o.ContingentCondition = '6';
    o.StopPrice = 3700;
    o.OrderStatus = '3';
    o.OrderSubmitStatus = '3';
    o.TradingDay = "20240102";
    o.InsertTime = "09:31:05";
    o.StatusMsg = "报单:未成交";
    // The same moment as the InsertTime text: 1704159065 is 01:31:05 UTC on 2 January 2024, or
    // 09:31:05 in China.
    o.InsertTimeEx = 1704159065;
    o.OrderSysID = "SYS7";
    return o;
}

// The expected bytes of recordsTestTradeRtn, shared by the single trade and the trade page. The
// empty text after the trade id and the last zero amount belong to fields the record doesn't set.
W& recordsTestTradeRtnBytes(W& w) {
    return w.str("T1")
        .str("")
        .str("rb2410")
        .str("SHFE")
        .u8('0')
        .u8('0')
        .u8('1')
        .f64(3651)
        .u32(2)
        .str("09:31:06")
        .str("20240102")
        .i64(1704159066)
        .str("SYS7")
        .f64(-20)
        .f64(-15.5)
        .f64(0);
}

TradeRtn recordsTestTradeRtn() {
    TradeRtn t;
    t.TradeID = "T1";
    t.InstrumentID = "rb2410";
    t.ExchangeID = "SHFE";
    t.Direction = '0';
    t.OffsetFlag = '0';
    t.HedgeFlag = '1';
    t.Price = 3651;
    t.Volume = 2;
    t.TradeTime = "09:31:06";
    t.TradeDate = "20240102";
    t.TradeTimeEx = 1704159066;
    t.OrderSysID = "SYS7";
    // The two profits are negative and differ, which shows that the sign survives and that neither
    // is written in the other's place.
    t.CloseProfit = -20;
    t.MktCloseProfit = -15.5;
    return t;
}

// Cases for login, account, settlement and bank records. Each pairs a name and a filled record
// with the bytes written out by hand, so the expectation doesn't depend on the code under test.
// The blocks keep the short variable names apart.
std::vector<RecordCase> sessionCases() {
    std::vector<RecordCase> cases;
    // A negative error number travels as its 32-bit two's complement pattern: -3 becomes
    // 0xFFFFFFFD.
    cases.push_back(
        recordsTestCase("RspInfo", RspInfo{{}, -3, "密码错误"},
                        W().u32(static_cast<std::uint32_t>(-3)).str("密码错误").take()));
    {
        UserSystemInfo info;
        info.BrokerID = "9999";
        info.UserID = "0815";
        info.ClientPort = 8080;
        info.ClientAppID = "cvdt_qlcpc_1.0";
        // The system info is raw data behind a four-byte count, not a text. Its last byte is zero
        // on purpose: writing must follow the count of 3 and not stop at a zero.
        info.SystemInfo = {0x01, 0xFE, 0x00};
        cases.push_back(recordsTestCase("UserSystemInfo", info,
                                        W().str("9999")
                                            .str("0815")
                                            .str("127.0.0.1")
                                            .u32(8080)
                                            .str("cvdt_qlcpc_1.0")
                                            .u32(3)
                                            .u8(0x01)
                                            .u8(0xFE)
                                            .u8(0x00)
                                            .take()));
    }
    {
        ReqUserLogin login;
        login.BrokerID = "9999";
        login.UserID = "0815";
        // The umlaut takes two bytes in UTF-8, so this password of four characters counts as five
        // bytes.
        login.Password = "pä55";
        login.Platform = "linux";
        login.AlwaysOnline = 1;
        cases.push_back(recordsTestCase(
            "ReqUserLogin", login,
            W().str("9999").str("0815").str("pä55").str("linux").u32(1).str("").take()));
    }
    cases.push_back(recordsTestCase("ReqUserLogout", ReqUserLogout{{}, "9999", "0815", "linux"},
                                    W().str("9999").str("0815").str("linux").take()));
    // Even a query with nothing set sends one empty text; its body is not empty.
    cases.push_back(recordsTestCase("QryQlFutuInfo", QryQlFutuInfo{}, W().str("").take()));
    {
        // Flags take one byte each, while PLCondAudit takes four and stands between them. Of the
        // two zero bytes before it, one is AutoConfirm and the other a flag this record leaves
        // unset.
        QlFutuInfo info;
        info.BrokerID = "9999";
        info.InvestorID = "0815";
        info.IsLogin = true;
        info.AutoConfirm = false;
        info.PLCondAudit = 2;
        info.AutoLogin = true;
        cases.push_back(recordsTestCase(
            "QlFutuInfo", info, W().str("9999").str("0815").u8(1).u8(0).u8(0).u32(2).u8(1).take()));
    }
    // Text counts are in bytes: "用户0001" has six characters but counts as 10, two of them with
    // three bytes each and four with one.
    cases.push_back(recordsTestCase("ApplyAccountReq",
                                    ApplyAccountReq{{}, "240613", "用户0001", "linux"},
                                    W().str("240613").str("用户0001").str("linux").take()));
    {
        ApplyAccountRsp rsp;
        rsp.BrokerID = "sim";
        rsp.InvestorID = "100200";
        cases.push_back(
            recordsTestCase("ApplyAccountRsp", rsp, W().str("sim").str("100200").take()));
    }
    // An empty text goes ahead of the flag, so the flag is not the first byte of the body.
    cases.push_back(
        recordsTestCase("FutuNetStatusNtf", FutuNetStatusNtf{{}, true}, W().str("").u8(1).take()));
    {
        UserPasswordUpdate u;
        u.BrokerID = "9999";
        u.InvestorID = "0815";
        u.OldPassword = "old";
        u.NewPassword = "新密码";
        cases.push_back(recordsTestCase(
            "UserPasswordUpdate", u, W().str("9999").str("0815").str("old").str("新密码").take()));
        // Has the same four texts in the same order as UserPasswordUpdate but is a type of its
        // own, so it gets its own case; old and new password differ to fix their order.
        TradingAccountPasswordUpdate t;
        t.BrokerID = "9999";
        t.InvestorID = "0815";
        t.OldPassword = "a";
        t.NewPassword = "b";
        cases.push_back(recordsTestCase("TradingAccountPasswordUpdate", t,
                                        W().str("9999").str("0815").str("a").str("b").take()));
    }
    {
        // These three queries consist of the same two texts. Each is checked separately, because a
        // field added to one type must not go unnoticed behind the others.
        QrySettlementInfoConfirm q;
        q.BrokerID = "9999";
        q.InvestorID = "0815";
        cases.push_back(
            recordsTestCase("QrySettlementInfoConfirm", q, W().str("9999").str("0815").take()));
        QryTradingAccount a;
        a.BrokerID = "9999";
        a.InvestorID = "0815";
        cases.push_back(
            recordsTestCase("QryTradingAccount", a, W().str("9999").str("0815").take()));
        QryAccountregister r;
        r.BrokerID = "9999";
        r.InvestorID = "0815";
        cases.push_back(
            recordsTestCase("QryAccountregister", r, W().str("9999").str("0815").take()));
    }
    // The record is given only the account and the flag. The empty texts before and after the flag
    // are fields left unset, and they still have to be sent.
    cases.push_back(recordsTestCase("SettlementInfoConfirm",
                                    SettlementInfoConfirm{{}, "9999", "0815", true},
                                    W().str("9999").str("0815").str("").u8(1).str("").take()));
    cases.push_back(recordsTestCase("QrySettlementInfo", QrySettlementInfo{{}, "9999", "0815"},
                                    W().str("9999").str("0815").str("").take()));
    cases.push_back(recordsTestCase("SettlementInfo", SettlementInfo{{}, "head", "第一段"},
                                    W().str("head").str("第一段").take()));
    {
        TradingAccount a;
        double v = 1;
        // Gives the amounts the values 1 to 16 in the order in which the body carries them, so
        // each value tells its place and two exchanged fields can't cancel out.
        for (double* f :
             {&a.PreSettlementReserve, &a.DepositAmount, &a.WithdrawAmount, &a.Available,
              &a.TotalMargin, &a.FrozenMargin, &a.FrozenCash, &a.Commission, &a.CloseProfit,
              &a.WithdrawQuota, &a.PledgeOutAmount, &a.PledgeInAmount, &a.PledgeBalance,
              &a.FrozenCommission, &a.FundDifference, &a.SettlementReserve})
            *f = v++;
        W w;
        w.str("").str("");
        // The first nine amounts follow one another without a gap.
        for (int i = 1; i <= 9; ++i)
            w.f64(i);
        // A zero for an amount the record doesn't set comes between the ninth amount and
        // WithdrawQuota, which is 10. Two empty texts then separate it from the amounts 11 to 16.
        w.f64(0).f64(10).str("").str("");
        for (int i = 11; i <= 16; ++i)
            w.f64(i);
        // Cut into the last two optional amounts: the read still fails before FrozenCommission.
        cases.push_back(recordsTestCase("TradingAccount", a, w.take(), 8 * 2 + 1));
    }
    {
        // Only two texts among many fields are set, which makes this a check of positions: the
        // account number has to come after exactly one further empty text, and all the unset
        // fields behind it must still be there.
        Accountregister r;
        r.BankID = "ICBC";
        r.BankAccount = "6222";
        cases.push_back(recordsTestCase("Accountregister", r,
                                        W().str("")
                                            .str("ICBC")
                                            .str("")
                                            .str("6222")
                                            .str("")
                                            .str("")
                                            .str("")
                                            .u8(0)
                                            .str("")
                                            .str("")
                                            .str("")
                                            .u8(0)
                                            .str("")
                                            .str("")
                                            .u32(0)
                                            .u8(0)
                                            .u8(0)
                                            .str("")
                                            .take()));
    }
    cases.push_back(recordsTestCase("ContractBank", ContractBank{{}, "ICBC", "工商银行"},
                                    W().str("").str("ICBC").str("").str("工商银行").take()));
    {
        // A record with nothing set gives a number, nine empty texts and an amount: 4 + 9 * 2 + 8
        // = 30 zero bytes.
        W w;
        w.u32(0);
        for (int i = 0; i < 9; ++i)
            w.str("");
        w.f64(0);
        cases.push_back(recordsTestCase("NotifyQueryAccount", NotifyQueryAccount{}, w.take()));
    }
    return cases;
}

// Cases for placing, changing and cancelling orders, for the queries about them and for the
// orders, trades and positions that come back. Single records and pages share their row bytes
// through the helpers above.
std::vector<RecordCase> orderCases() {
    std::vector<RecordCase> cases;
    {
        // A named object is needed here: recordsTestOrder takes a non-const reference, to which a
        // temporary can't bind.
        W w;
        cases.push_back(
            recordsTestCase("InputOrder", recordsTestInputOrder(), recordsTestOrder(w).take()));
    }
    {
        // The opening order comes first in full, then a four-byte count of the attached orders and
        // each of these in the same layout. Both orders here are equal, so the bytes of one order
        // appear twice around the count of 1.
        InputPLOrder pl;
        pl.Open = recordsTestInputOrder();
        pl.Attached = {recordsTestInputOrder()};
        W w;
        recordsTestOrder(w).u32(1);
        recordsTestOrder(w);
        cases.push_back(recordsTestCase("InputPLOrder", pl, w.take()));
    }
    // The system's order number stands between instrument and exchange, unlike in the order
    // records, where the exchange follows the instrument directly.
    cases.push_back(recordsTestCase(
        "InputOrderAction", InputOrderAction{{}, "9999", "0815", "ord-1", "rb2410", "SYS7", "SHFE"},
        W().str("9999").str("0815").str("ord-1").str("rb2410").str("SYS7").str("SHFE").take()));
    {
        ParkedOrder p;
        p.BrokerID = "9999";
        p.InvestorID = "0815";
        p.InstrumentID = "rb2410";
        p.Direction = '1';
        p.OffsetFlag = '1';
        p.LimitPrice = 3600;
        p.Volume = 1;
        p.OrderPriceType = '2';
        p.TimeCondition = '3';
        // Fields the protocol fixes go as their fixed values whatever the caller set.
        p.ExchangeID = "SHFE";
        // None of these values reaches the body: '3', '2' and '4' each go out as '1', the stop
        // price 3500 as 0 and the exchange set above as an empty text. Setting them to something
        // else is what makes the case prove it.
        p.HedgeFlag = '3';
        p.VolumeCondition = '2';
        p.ContingentCondition = '4';
        p.StopPrice = 3500;
        cases.push_back(recordsTestCase("ParkedOrder", p,
                                        W().str("9999")
                                            .str("0815")
                                            .str("rb2410")
                                            .str("")
                                            .u8('1')
                                            .u8('1')
                                            .f64(3600)
                                            .u32(1)
                                            .u8('2')
                                            .u8('3')
                                            .u8('1')
                                            .u8('1')
                                            .u8('1')
                                            .f64(0)
                                            .u32(0)
                                            .take()));
    }
    cases.push_back(recordsTestCase("RemoveParkedOrder",
                                    RemoveParkedOrder{{}, "9999", "0815", "P1"},
                                    W().str("9999").str("0815").str("P1").take()));
    {
        // The action flag isn't set, and its default '0' goes out right after the order id, ahead
        // of the stop price. It marks a change, for which all the order's fields are filled.
        UpdatePLCondReq u;
        u.BrokerID = "9999";
        u.InvestorID = "0815";
        u.OrderID = "c1";
        u.StopPrice = 3700;
        u.Direction = '0';
        u.OffsetFlag = '0';
        u.LimitPrice = 3701;
        u.Volume = 3;
        u.OrderPriceType = '2';
        u.TimeCondition = '3';
        // This flag is sent as set, '6', unlike the one in ParkedOrder, which is replaced by '1'.
        u.ContingentCondition = '6';
        cases.push_back(recordsTestCase("UpdatePLCondReq modify", u,
                                        W().str("9999")
                                            .str("0815")
                                            .str("c1")
                                            .u8('0')
                                            .f64(3700)
                                            .u8('0')
                                            .u8('0')
                                            .f64(3701)
                                            .u32(3)
                                            .u8('2')
                                            .u8('3')
                                            .u8('6')
                                            .take()));
        // Uses the same layout as the change, with the order's fields empty but not left out, so
        // both bodies have the same length for the same ids.
        UpdatePLCondReq d;
        d.BrokerID = "9999";
        d.InvestorID = "0815";
        d.OrderID = "c1";
        d.ActionFlag = '1';
        // A delete: five zero bytes for the empty chars, zero numbers.
        cases.push_back(recordsTestCase("UpdatePLCondReq delete", d,
                                        W().str("9999")
                                            .str("0815")
                                            .str("c1")
                                            .u8('1')
                                            .f64(0)
                                            .u8(0)
                                            .u8(0)
                                            .f64(0)
                                            .u32(0)
                                            .u8(0)
                                            .u8(0)
                                            .u8(0)
                                            .take()));
    }
    {
        // The order and the trade query carry two more texts after the account, which are sent
        // empty here; the parked order and investor queries below end after the account, and the
        // position query has one more.
        QryOrder q;
        q.BrokerID = "9999";
        q.InvestorID = "0815";
        QryTrade t;
        t.BrokerID = "9999";
        t.InvestorID = "0815";
        cases.push_back(
            recordsTestCase("QryOrder", q, W().str("9999").str("0815").str("").str("").take()));
        cases.push_back(
            recordsTestCase("QryTrade", t, W().str("9999").str("0815").str("").str("").take()));
        QryParkedOrder p;
        p.BrokerID = "9999";
        p.InvestorID = "0815";
        cases.push_back(recordsTestCase("QryParkedOrder", p, W().str("9999").str("0815").take()));
        QryInvestor i;
        i.BrokerID = "9999";
        i.InvestorID = "0815";
        cases.push_back(recordsTestCase("QryInvestor", i, W().str("9999").str("0815").take()));
        QryInvestorPosition pos;
        pos.BrokerID = "9999";
        pos.InvestorID = "0815";
        cases.push_back(recordsTestCase("QryInvestorPosition", pos,
                                        W().str("9999").str("0815").str("").take()));
    }
    {
        QryHisOrder h;
        h.BrokerID = "9999";
        h.InvestorID = "0815";
        h.StartTime = 1700000000;
        h.EndTime = 1704159065;
        QryHisTrade t;
        // QryHisOrder and QryHisTrade are separate types over one layout. Assigning through the
        // common base copies the fields they share, and both must then give the same bytes.
        static_cast<QryHistoryLayout&>(t) = h;
        const Bytes expected = W().str("9999").str("0815").u64(1700000000).u64(1704159065).take();
        cases.push_back(recordsTestCase("QryHisOrder", h, expected));
        cases.push_back(recordsTestCase("QryHisTrade", t, expected));
        QryHisOrderInsert p;
        p.BrokerID = "9999";
        p.InvestorID = "0815";
        p.InstrumentID = "rb2410";
        // The span of this query is signed, unlike the unsigned times of the two history queries
        // above. A start of -1 checks that it goes out as a negative 64-bit number.
        p.StartTime = -1;
        p.EndTime = 2;
        cases.push_back(
            recordsTestCase("QryHisOrderInsert", p,
                            W().str("9999").str("0815").str("rb2410").i64(-1).i64(2).take()));
    }
    {
        W w;
        cases.push_back(
            recordsTestCase("OrderRtn", recordsTestOrderRtn(), recordsTestOrderRtnBytes(w).take()));
    }
    {
        // A page starts with the row count and the byte for HasMore. An extra text follows every
        // row, not just the last, so with two rows it has to appear twice.
        HisOrderRtn page;
        page.HasMore = true;
        page.rows = {OrderRtnEx{recordsTestOrderRtn()}, OrderRtnEx{recordsTestOrderRtn()}};
        W w;
        w.u32(2).u8(1);
        recordsTestOrderRtnBytes(w).str("");
        recordsTestOrderRtnBytes(w).str("");
        cases.push_back(recordsTestCase("HisOrderRtn", page, w.take()));
    }
    // The second text belongs to a field that isn't set here; it is sent as an empty text after
    // the order id.
    cases.push_back(recordsTestCase("OrderActionRtn", OrderActionRtn{{}, "ord-1"},
                                    W().str("ord-1").str("").take()));
    {
        W w;
        cases.push_back(
            recordsTestCase("TradeRtn", recordsTestTradeRtn(), recordsTestTradeRtnBytes(w).take()));
        // HasMore keeps its default, so the byte behind the count of 1 is 0, the opposite of the
        // order page above.
        HisTradeRtn page;
        page.rows = {TradeRtnEx{recordsTestTradeRtn()}};
        W p;
        p.u32(1).u8(0);
        recordsTestTradeRtnBytes(p).str("");
        cases.push_back(recordsTestCase("HisTradeRtn", page, p.take()));
    }
    {
        // The amounts all differ, so that a mix-up among them shows, for instance between the
        // profits 120 and 130 or the costs 146000 and 146100. The two zeros among them are amounts
        // left unset.
        InvestorPosition p;
        p.InstrumentID = "rb2410";
        p.PosiDirection = '2';
        p.Position = 4;
        p.PositionProfit = 120;
        p.UseMargin = 5000;
        p.MarkProfit = 130;
        p.OpenCost = 146000;
        p.PositionCost = 146100;
        p.HedgeFlag = '1';
        p.PositionDate = '1';
        p.TodayPosition = 2;
        p.ExchangeID = "SHFE";
        cases.push_back(recordsTestCase("InvestorPosition", p,
                                        W().str("rb2410")
                                            .u8('2')
                                            .u32(4)
                                            .f64(120)
                                            .f64(0)
                                            .f64(5000)
                                            .f64(130)
                                            .f64(0)
                                            .f64(146000)
                                            .f64(146100)
                                            .u8('1')
                                            .u8('1')
                                            .u32(2)
                                            .str("SHFE")
                                            .take()));
    }
    {
        // Differs from the ParkedOrder that is sent: the id comes first, and the condition '4'
        // appears as it was set. The status text is UTF-8 and is counted in bytes like every other
        // text.
        ParkedOrderRtn p;
        p.ParkedOrderID = "P1";
        p.InstrumentID = "rb2410";
        p.ExchangeID = "SHFE";
        p.Direction = '0';
        p.OffsetFlag = '0';
        p.LimitPrice = 3600;
        p.Volume = 1;
        p.ContingentCondition = '4';
        p.Status = '1';
        p.TimeCondition = '3';
        p.StatusMsg = "预埋:未发送";
        p.MinVolume = 1;
        cases.push_back(recordsTestCase("ParkedOrderRtn", p,
                                        W().str("P1")
                                            .str("rb2410")
                                            .str("SHFE")
                                            .u8('0')
                                            .u8('0')
                                            .f64(3600)
                                            .u32(1)
                                            .str("")
                                            .u8('4')
                                            .f64(0)
                                            .u8('1')
                                            .u8(0)
                                            .u8(0)
                                            .u8('3')
                                            .u32(0)
                                            .str("预埋:未发送")
                                            .u32(1)
                                            .take()));
    }
    {
        // The limit price isn't set and shows as the zero before the volume. The order id comes
        // last in the layout although it names the record.
        RspOrderInsert r;
        r.InstrumentID = "rb2410";
        r.ExchangeID = "SHFE";
        r.Direction = '0';
        r.OffsetFlag = '0';
        r.TradeVolume = 2;
        r.TradeAmount = 73020;
        r.InsertTime = 1704159065;
        r.TradeTime = 1704159066;
        r.OrderID = "ord-1";
        // Writes the bytes of one point, so that the single push and the rows of the page are held
        // to the same layout.
        auto bytes = [](W& w) -> W& {
            return w.str("rb2410")
                .str("SHFE")
                .u8('0')
                .u8('0')
                .f64(0)
                .u32(2)
                .f64(73020)
                .u64(1704159065)
                .u64(1704159066)
                .str("ord-1");
        };
        W one;
        cases.push_back(recordsTestCase("RspOrderInsert", r, bytes(one).take()));
        RspHisOrderInsert page;
        page.rows = {r, r};
        W two;
        // This page has no byte for HasMore: the first row begins right after the count. As in the
        // other pages, a text follows each row.
        two.u32(2);
        bytes(two).str("");
        bytes(two).str("");
        cases.push_back(recordsTestCase("RspHisOrderInsert", page, two.take()));
    }
    return cases;
}

// Cases for margin and commission rates, options and their exercise, bank transfers and the
// account statistics.
std::vector<RecordCase> rateCases() {
    std::vector<RecordCase> cases;
    {
        QryInstrumentMarginRate m;
        m.BrokerID = "9999";
        m.InvestorID = "0815";
        m.InstrumentID = "rb2410";
        QryInstrumentCommissionRate c;
        // The three rate queries share the fields of the position query. Copying through that base
        // fills them from one record, and the expected bytes are the same for all three.
        static_cast<QryInvestorPosition&>(c) = m;
        QryOptionInstrCommRate o;
        static_cast<QryInvestorPosition&>(o) = m;
        const Bytes expected = W().str("9999").str("0815").str("rb2410").take();
        cases.push_back(recordsTestCase("QryInstrumentMarginRate", m, expected));
        cases.push_back(recordsTestCase("QryInstrumentCommissionRate", c, expected));
        cases.push_back(recordsTestCase("QryOptionInstrCommRate", o, expected));
        // Sends two fields more than the other rate queries. Neither is set here, so the '1' and
        // the zero amount are the record's defaults.
        QryOptionInstrTradeCost t;
        t.BrokerID = "9999";
        t.InvestorID = "0815";
        t.InstrumentID = "m2409-C-3000";
        cases.push_back(
            recordsTestCase("QryOptionInstrTradeCost", t,
                            W().str("9999").str("0815").str("m2409-C-3000").u8('1').f64(0).take()));
    }
    // 0.1 and 0.12 have no exact binary form, but record and expectation start from the same
    // double, so the bytes are still equal.
    cases.push_back(recordsTestCase("InstrumentMarginRate",
                                    InstrumentMarginRate{{}, "rb2410", "SHFE", 0.1, 0.12},
                                    W().str("rb2410").str("SHFE").f64(0.1).f64(0.12).take()));
    {
        // The ratios go in pairs, by money and then by volume, for opening, closing and closing
        // today. The six values differ, so a wrong order within a pair or between pairs would be
        // seen.
        InstrumentCommissionRate c;
        c.InstrumentID = "rb";
        c.ExchangeID = "SHFE";
        c.OpenRatioByMoney = 0.0001;
        c.OpenRatioByVolume = 1;
        c.CloseRatioByMoney = 0.0002;
        c.CloseRatioByVolume = 2;
        c.CloseTodayRatioByMoney = 0.0003;
        c.CloseTodayRatioByVolume = 3;
        cases.push_back(recordsTestCase("InstrumentCommissionRate", c,
                                        W().str("rb")
                                            .str("SHFE")
                                            .f64(0.0001)
                                            .f64(1)
                                            .f64(0.0002)
                                            .f64(2)
                                            .f64(0.0003)
                                            .f64(3)
                                            .take()));
        OptionInstrCommRate o;
        // Takes over just the ratios from the futures record. Instrument and exchange are set
        // anew, and the exchange moves to a place behind the ratios and two more amounts that stay
        // zero.
        static_cast<CommissionRatios&>(o) = c;
        o.InstrumentID = "m";
        o.ExchangeID = "DCE";
        cases.push_back(recordsTestCase("OptionInstrCommRate", o,
                                        W().str("m")
                                            .u8(0)
                                            .str("")
                                            .str("")
                                            .f64(0.0001)
                                            .f64(1)
                                            .f64(0.0002)
                                            .f64(2)
                                            .f64(0.0003)
                                            .f64(3)
                                            .f64(0)
                                            .f64(0)
                                            .str("DCE")
                                            .str("")
                                            .take()));
    }
    {
        // The three amounts set are followed by two unset ones, and a byte for an unset flag
        // stands before them. The exchange again comes near the end and not beside the instrument.
        OptionInstrTradeCost t;
        t.InstrumentID = "m2409-C-3000";
        t.FixedMargin = 10;
        t.MiniMargin = 20;
        t.Royalty = 30;
        t.ExchangeID = "DCE";
        cases.push_back(recordsTestCase("OptionInstrTradeCost", t,
                                        W().str("")
                                            .str("")
                                            .str("m2409-C-3000")
                                            .u8(0)
                                            .f64(10)
                                            .f64(20)
                                            .f64(30)
                                            .f64(0)
                                            .f64(0)
                                            .str("DCE")
                                            .str("")
                                            .take()));
    }
    {
        // Only instrument and exchange are set, so nearly the whole body is zeros. The case fixes
        // the number and width of the unset fields: one missing byte would move the exchange or
        // change the length.
        OptionSelfClose s;
        s.InstrumentID = "m2409-C-3000";
        s.ExchangeID = "DCE";
        W w;
        w.str("").str("").str("m2409-C-3000").u32(0).u8(0).u8(0).str("DCE").u8(0);
        for (int i = 0; i < 6; ++i)
            w.str("");
        w.u8(0).str("").str("").i64(0);
        cases.push_back(recordsTestCase("OptionSelfClose", s, w.take()));
    }
    {
        // Six characters follow the volume, but the record sets only four of them. One '1' and the
        // '2' come from defaults, so these two can't be left out of the bytes. The body ends with
        // two zero bytes, the same as an empty text.
        ExecOrderInsert e;
        e.BrokerID = "9999";
        e.InvestorID = "0815";
        e.InstrumentID = "m2409-C-3000";
        e.ExchangeID = "DCE";
        e.Volume = 1;
        e.OffsetFlag = '1';
        e.ActionType = '1';
        e.ReservePositionFlag = '0';
        e.CloseFlag = '1';
        cases.push_back(recordsTestCase("ExecOrderInsert", e,
                                        W().str("9999")
                                            .str("0815")
                                            .str("m2409-C-3000")
                                            .str("DCE")
                                            .u32(1)
                                            .u8('1')
                                            .u8('1')
                                            .u8('1')
                                            .u8('0')
                                            .u8('2')
                                            .u8('1')
                                            .u16(0)
                                            .take()));
    }
    // The last text is given as empty and is still sent behind the exercise order's id.
    cases.push_back(recordsTestCase(
        "ExecOrderAction", ExecOrderAction{{}, "9999", "0815", "m", "DCE", "E1", ""},
        W().str("9999").str("0815").str("m").str("DCE").str("E1").str("").take()));
    cases.push_back(recordsTestCase("QryExecOrder", QryExecOrder{{}, "9999", "0815"},
                                    W().str("9999").str("0815").str("").str("").take()));
    {
        ExecOrder e;
        e.InstrumentID = "m2409-C-3000";
        e.ExchangeID = "DCE";
        e.ExecOrderID = "E1";
        // The character between ActionType and PosiDirection goes as a zero byte, because this
        // record sets no value there; the insert record above sends '0', a different byte, in that
        // place.
        e.Volume = 1;
        e.OffsetFlag = '1';
        e.HedgeFlag = '1';
        e.ActionType = '1';
        e.PosiDirection = '2';
        e.CloseFlag = '0';
        e.OrderSubmitStatus = '3';
        e.TradingDay = "20240102";
        e.InsertDate = "20240102";
        e.InsertTime = "10:00:00";
        e.ExecResult = 'n';
        e.StatusMsg = "未执行";
        // Agrees with the texts above: 1704160800 is 02:00 UTC on 2 January 2024, 10:00 in China.
        e.InsertTimeEx = 1704160800;
        cases.push_back(recordsTestCase("ExecOrder", e,
                                        W().str("")
                                            .str("")
                                            .str("m2409-C-3000")
                                            .str("DCE")
                                            .str("E1")
                                            .str("")
                                            .u32(1)
                                            .u8('1')
                                            .u8('1')
                                            .u8('1')
                                            .u8(0)
                                            .u8('2')
                                            .u8('0')
                                            .u8('3')
                                            .str("20240102")
                                            .str("20240102")
                                            .str("10:00:00")
                                            .str("")
                                            .u8('n')
                                            .str("未执行")
                                            .str("")
                                            .i64(1704160800)
                                            .take()));
    }
    {
        // The texts "0", "0000" and "0" are defaults of the record. The bank's password goes
        // before the investor and the fund password after it; the two texts differ so that an
        // exchange would be noticed.
        ReqTransfer t;
        t.BrokerID = "9999";
        t.BankPassword = "bank";
        t.InvestorID = "0815";
        t.Password = "fund";
        // The product 12.5 * 100 is exact in a double, so it gives the same eight bytes as 1250.0.
        t.TradeAmount = 12.5 * 100;
        cases.push_back(recordsTestCase("ReqTransfer", t,
                                        W().str("0")
                                            .str("0000")
                                            .str("9999")
                                            .str("")
                                            .str("0")
                                            .str("bank")
                                            .str("0815")
                                            .str("fund")
                                            .f64(1250.0)
                                            .take()));
    }
    {
        // The answer's number and text lead the body. Seven empty texts, a number, another text,
        // an amount and a flag follow as zeros for the fields that aren't set.
        W w;
        w.u32(0).str("转账成功");
        for (int i = 0; i < 7; ++i)
            w.str("");
        w.u32(0).str("").f64(0).u8(0);
        cases.push_back(recordsTestCase("RspTransfer", RspTransfer{{}, 0, "转账成功"}, w.take()));
    }
    {
        // The bounds are unsigned 64-bit numbers as in the order history; 1 and 2 are enough to
        // show which comes first.
        QryHisTransferFlow q;
        q.BrokerID = "9999";
        q.InvestorID = "0815";
        q.StartTime = 1;
        q.EndTime = 2;
        cases.push_back(recordsTestCase("QryHisTransferFlow", q,
                                        W().str("9999").str("0815").u64(1).u64(2).take()));
        RspTransferFlow f;
        f.KeyPart1 = "k1";
        f.KeyPart2 = "k2";
        f.TransferType = '0';
        f.TradeDate = "20240102";
        f.TradeTime = "10:00:00";
        // SortTime is the moment of the date and time texts in China, given as a number; in the
        // body it follows directly behind them.
        f.SortTime = 1704160800;
        f.BankSerial = "B1";
        f.BankAccount = "6222";
        f.FutureSerial = 17;
        f.CurrencyID = "CNY";
        f.TradeAmount = 1000;
        f.ErrorMsg = "成功";
        auto bytes = [](W& w) -> W& {
            return w.str("k1")
                .str("k2")
                .u8('0')
                .str("")
                .str("20240102")
                .str("10:00:00")
                .u64(1704160800)
                .str("B1")
                .str("6222")
                .u32(17)
                .str("CNY")
                .f64(1000)
                .u32(0)
                .str("成功");
        };
        W one;
        cases.push_back(recordsTestCase("RspTransferFlow", f, bytes(one).take()));
        RspHisTransferFlow page;
        // HasMore is true here, so the 1 of the row count is followed by another 1 for the flag.
        // The two have different widths, four bytes and one.
        page.HasMore = true;
        page.rows = {f};
        W p;
        p.u32(1).u8(1);
        bytes(p).str("");
        cases.push_back(recordsTestCase("RspHisTransferFlow", page, p.take()));
    }
    {
        QryTradePreference p;
        p.BrokerID = "9999";
        p.InvestorID = "0815";
        cases.push_back(
            recordsTestCase("QryTradePreference", p, W().str("9999").str("0815").take()));
        QryRiskAnalysis r;
        r.BrokerID = "9999";
        r.InvestorID = "0815";
        cases.push_back(recordsTestCase("QryRiskAnalysis", r, W().str("9999").str("0815").take()));
        // Two lists follow each other, each with its own count: two products by hands, then one by
        // amount. Every row has an unused zero amount after the product text, and its value is a
        // four-byte number of hands in the first list but an eight-byte amount in the second.
        TradePreference t;
        t.hands = {{"rb", 12}, {"m", 3}};
        t.amounts = {{"rb", 440000.0}};
        cases.push_back(recordsTestCase("TradePreference", t,
                                        W().u32(2)
                                            .str("rb")
                                            .f64(0)
                                            .u32(12)
                                            .str("m")
                                            .f64(0)
                                            .u32(3)
                                            .u32(1)
                                            .str("rb")
                                            .f64(0)
                                            .f64(440000.0)
                                            .take()));
        // A zero byte goes before the rate code, so the code '3' is the second byte of the body;
        // the two counts 7 and 2 follow.
        cases.push_back(recordsTestCase("RiskAnalysis", RiskAnalysis{{}, '3', 7, 2},
                                        W().u8(0).u8('3').u32(7).u32(2).take()));
        QryHisTradeAmount h;
        h.BrokerID = "9999";
        h.InvestorID = "0815";
        h.PeriodKind = '1';
        h.StartTime = 5;
        h.EndTime = 6;
        cases.push_back(recordsTestCase("QryHisTradeAmount", h,
                                        W().str("9999").str("0815").u8('1').u64(5).u64(6).take()));
        // The count of rows comes first, but the rows don't follow at once: a zero byte and the
        // period kind stand between. The row holds its start, the volume in four bytes and the
        // money as an amount; 1704067200 is midnight UTC on 1 January 2024.
        HisTradeAmount a;
        a.PeriodKind = '2';
        a.rows = {{1704067200, 10, 365000.5}};
        cases.push_back(
            recordsTestCase("HisTradeAmount", a,
                            W().u32(1).u8(0).u8('2').u64(1704067200).u32(10).f64(365000.5).take()));
    }
    return cases;
}

// Every case of a list becomes a test of its own under the RecordBytes suite, so one wrong record
// doesn't hide the others. The three instances need different prefixes, because they belong to the
// same suite.
INSTANTIATE_TEST_SUITE_P(Session, RecordBytes, testing::ValuesIn(sessionCases()));
INSTANTIATE_TEST_SUITE_P(Orders, RecordBytes, testing::ValuesIn(orderCases()));
INSTANTIATE_TEST_SUITE_P(Rates, RecordBytes, testing::ValuesIn(rateCases()));

TEST(FutuRecords, TextsGoAsTheirUtf8BytesWithAByteCount) {
    ReqUserLogout logout;
    logout.BrokerID = "张三";
    const Bytes bytes = recordsTestWrite(logout);
    // The first eight bytes are cut out below, so a shorter body has to stop the test here;
    // reading past its end would be undefined.
    ASSERT_GE(bytes.size(), 8u);
    // Six bytes of UTF-8 behind a count of 6, not two one-byte characters.
    EXPECT_EQ((Bytes(bytes.begin(), bytes.begin() + 8)),
              (Bytes{6, 0, 0xE5, 0xBC, 0xA0, 0xE4, 0xB8, 0x89}));
}

TEST(FutuRecords, EmptyTextsAndCharsAreZeroBytes) {
    ReqUserLogin login;
    // Five empty texts of two bytes each and the four-byte AlwaysOnline make 14 zeros.
    EXPECT_EQ(recordsTestWrite(login), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    UserSystemInfo nothing;
    // The address has a default, which would add its nine characters to the body. Once it is
    // cleared, four texts and two four-byte numbers make 16 zeros.
    nothing.ClientIP.clear();
    // InfoLength 0 and no further bytes.
    EXPECT_EQ(recordsTestWrite(nothing), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FutuRecords, TradingAccountEndingAfterFrozenCommissionKeepsTheOptionalAmountsZero) {
    W w;
    w.str("").str("");
    for (int i = 1; i <= 9; ++i)
        w.f64(i);
    w.f64(0).f64(10).str("").str("");
    // Stops at 14, which is FrozenCommission, so the body ends exactly where the optional amounts
    // would begin.
    for (int i = 11; i <= 14; ++i)
        w.f64(i);
    FutuReader shortBody(w.bytes());
    const TradingAccount a = TradingAccount::FromPacket(shortBody);
    EXPECT_DOUBLE_EQ(a.FrozenCommission, 14);
    EXPECT_DOUBLE_EQ(a.FundDifference, 0);
    EXPECT_DOUBLE_EQ(a.SettlementReserve, 0);
    // The missing amounts must not be taken as an error, and nothing that was there may be left
    // over.
    EXPECT_TRUE(shortBody.atEnd());
    // Each optional amount is looked for by itself: with one more in the body FundDifference gets
    // 15, while SettlementReserve still stays 0.
    w.f64(15);
    FutuReader oneMore(w.bytes());
    const TradingAccount b = TradingAccount::FromPacket(oneMore);
    EXPECT_DOUBLE_EQ(b.FundDifference, 15);
    EXPECT_DOUBLE_EQ(b.SettlementReserve, 0);
}

TEST(FutuRecords, PagesReadTheirRowsAndTheTextAfterEach) {
    W w;
    w.u32(2).u8(0);
    // The text after the first row isn't empty, so a reader that skipped only the two bytes of its
    // count would begin the second row one byte too early.
    recordsTestOrderRtnBytes(w).str("x");
    recordsTestOrderRtnBytes(w).str("");
    FutuReader in(w.bytes());
    const HisOrderRtn page = HisOrderRtn::FromPacket(in);
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_FALSE(page.HasMore);
    // This is the last field of the second row, so its value shows that everything before it was
    // read in the right place.
    EXPECT_EQ(page.rows[1].order.OrderSysID, "SYS7");
    EXPECT_TRUE(in.atEnd());

    // An empty page may still announce more: HasMore is read even if no row follows.
    FutuReader empty(W().u32(0).u8(1).take());
    const HisOrderRtn none = HisOrderRtn::FromPacket(empty);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.HasMore);
}

TEST(FutuRecords, CountedPointsLeaveWhatFollowsUnread) {
    W w;
    w.u32(1).str("rb").str("").u8('0').u8('0').f64(0).u32(1).f64(1).u64(2).u64(3).str("o");
    // The text belongs to the row and is read with it, though its content isn't kept. The byte
    // 0x7F after it is beyond the counted rows.
    w.str("dropped").u8(0x7F);
    FutuReader in(w.bytes());
    const RspHisOrderInsert points = RspHisOrderInsert::FromPacket(in);
    ASSERT_EQ(points.rows.size(), 1u);
    EXPECT_EQ(points.rows[0].OrderID, "o");
    // Reading ends with the last counted row. The extra byte is neither an error nor taken for
    // another row.
    EXPECT_EQ(in.remaining(), 1u);
}

TEST(FutuRecords, ACountBeyondTheBytesLeftIsRefusedBeforeAnyRow) {
    // Two billion rows announced in a body of a few bytes: refused, nothing reserved.
    for (const Bytes& body : {W().u32(0x7FFFFFFF).u8(0).take(), W().u32(0xFFFFFFFF).u8(0).take()}) {
        // The second count has its top bit set and would be -1 as a signed number, so the check
        // has to hold for it as well as for the largest positive value.
        FutuReader in(body);
        EXPECT_THROW(HisTradeRtn::FromPacket(in), ByteReadError);
    }
    // The preference has its own kind of list without a HasMore byte, and its count must be
    // refused in the same way.
    FutuReader pl(W().u32(0x7FFFFFFF).take());
    EXPECT_THROW(TradePreference::FromPacket(pl), ByteReadError);
}

TEST(FutuRecords, AnEmptyPreferenceIsEightBytesAndARepeatedProductKeepsItsPlace) {
    FutuReader empty(W().u32(0).u32(0).take());
    const TradePreference none = TradePreference::FromPacket(empty);
    EXPECT_TRUE(none.hands.empty());
    EXPECT_TRUE(none.amounts.empty());

    FutuReader repeated(W().u32(3)
                            .str("rb")
                            .f64(0)
                            .u32(1)
                            .str("m")
                            .f64(0)
                            .u32(2)
                            .str("rb")
                            .f64(0)
                            .u32(9)
                            .u32(0)
                            .take());
    // Going through the rows, rb gets 1, m gets 2 and then rb is met again with 9. The later value
    // replaces the earlier one instead of being added, and rb stays in front of m. The final zero
    // is the count of the amounts list.
    const TradePreference p = TradePreference::FromPacket(repeated);
    ASSERT_EQ(p.hands.size(), 2u);
    EXPECT_EQ(p.hands[0].ProductID, "rb");
    EXPECT_EQ(p.hands[0].Hands, 9);
    EXPECT_EQ(p.hands[1].ProductID, "m");
}

TEST(FutuRecords, ATextCountBeyondTheBodyMovesNothing) {
    // The count claims ten bytes and only two follow. After the exception all four bytes are still
    // unread, the two of the count included, so a failed read leaves the position where it was.
    FutuReader in(W().u16(10).raw(Bytes{'a', 'b'}).take());
    EXPECT_THROW(in.text(), ByteReadError);
    EXPECT_EQ(in.remaining(), 4u);
}

}  // namespace
}  // namespace quillon
