#pragma once

// The trading records byte for byte: each case fills a record, writes it and compares with the
// bytes built field by field by the sandbox's own body writer; reading those bytes back and
// writing again gives the same bytes; a body cut short fails the read. The three tests are
// defined once (record_cases_test.cpp); each record file instantiates them with its cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures_wire.h"
#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "sandbox/services/body.h"

namespace quillon {

using Bytes = std::vector<std::uint8_t>;
using W = sandbox::BodyWriter;

template <class R>
Bytes recordsTestWrite(const R& record) {
    MsgPacket packet;
    record.ToPacket(packet);
    return packet.getUint8Content();
}

struct RecordCase {
    std::string name;
    std::function<Bytes()> write;
    Bytes expected;
    // Reads the bytes and writes the record again; "" when the read left bytes over.
    std::function<Bytes(const Bytes&)> reread;
    // Cuts `cut` bytes off the end: true when the read fails with the reader's error.
    std::function<bool(const Bytes&)> failsShort;
    std::size_t cut = 1;
};

inline void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

template <class R>
RecordCase recordsTestCase(std::string name, R value, Bytes expected, std::size_t cut = 1) {
    RecordCase c;
    c.name = std::move(name);
    c.write = [value] { return recordsTestWrite(value); };
    c.expected = std::move(expected);
    c.reread = [](const Bytes& bytes) {
        FutuReader in(bytes);
        const R read = R::FromPacket(in);
        if (!in.atEnd()) return Bytes{};
        return recordsTestWrite(read);
    };
    c.failsShort = [](const Bytes& bytes) {
        FutuReader in(bytes);
        try {
            R::FromPacket(in);
        } catch (const ByteReadError& e) {
            return std::string(e.what()) == "Not enough bytes to read.";
        }
        return false;
    };
    c.cut = cut;
    return c;
}

class RecordBytes : public testing::TestWithParam<RecordCase> {};

}  // namespace quillon
