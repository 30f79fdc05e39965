#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/trading/futures_wire.h"
#include "app/DataBase/trading/wire_record.h"

// The two walkers over a trading record's one list of fields: a record states its fields once,
// in wire order, in `static void fields(S& s, F& f)`, and the same list reads it from a body and
// writes it to a packet. Included only by the record sources, never by their headers.
namespace quillon::record_fields {

// Fills a record from the body.
struct FieldReader {
    FutuReader& in;

    void text(std::string& v) { v = in.text(); }
    void code(char& v) { v = in.code(); }
    void boolean(bool& v) { v = in.boolean(); }
    void i8(std::int32_t& v) { v = in.i8(); }
    void u8(std::int32_t& v) { v = in.u8(); }
    void i16(std::int32_t& v) { v = in.i16(); }
    void u16(std::int32_t& v) { v = in.u16(); }
    void i32(std::int32_t& v) { v = in.i32(); }
    void u32(std::uint32_t& v) { v = in.u32(); }
    void i64(std::int64_t& v) { v = in.i64(); }
    void u64(std::uint64_t& v) { v = in.u64(); }
    void f64(double& v) { v = in.f64(); }
    // Present only when the body goes on.
    void optionalF64(double& v) {
        if (in.remaining() >= sizeof(double)) v = in.f64();
    }
    void sizedBytes(std::int32_t& count, std::vector<std::uint8_t>& bytes) {
        count = in.i32();
        bytes = in.bytes(in.rowCount(count));
    }

    void dropText() { in.text(); }
    void dropTexts(int n) {
        for (int i = 0; i < n; ++i)
            in.text();
    }
    void dropCode() { in.code(); }
    void fixedCode(char) { in.code(); }
    void dropBool() { in.boolean(); }
    void dropI16() { in.i16(); }
    void dropI32() { in.i32(); }
    void dropU32() { in.u32(); }
    void dropI64() { in.i64(); }
    void dropF64() { in.f64(); }

    template <class R>
    void record(R& r) {
        R::fields(r, *this);
    }
    // int32 count, the fields between, then the rows (each followed by a dropped text when
    // `trailingText`). A count beyond the bytes left is refused before any row is made.
    template <class Row, class Between>
    void counted(std::vector<Row>& rows, bool trailingText, Between between) {
        const std::int32_t count = in.i32();
        between(*this);
        readRows(rows, in.rowCount(count), trailingText);
    }
    // A count of the given width (2 or 4 bytes, signed) right in front of its rows. Every row
    // takes at least one byte, so a count beyond the bytes left, or below 0, is refused before
    // any row is made.
    template <class Row>
    void list16(std::vector<Row>& rows) {
        readRows(rows, in.rowCount(in.i16()), false);
    }
    template <class Row>
    void list32(std::vector<Row>& rows) {
        readRows(rows, in.rowCount(in.i32()), false);
    }
    void texts16(std::vector<std::string>& texts) {
        const std::size_t n = in.rowCount(in.i16());
        texts.clear();
        for (std::size_t i = 0; i < n; ++i)
            texts.push_back(in.text());
    }

  private:
    template <class Row>
    void readRows(std::vector<Row>& rows, std::size_t n, bool trailingText) {
        rows.clear();
        for (std::size_t i = 0; i < n; ++i) {
            Row row{};
            Row::fields(row, *this);
            if (trailingText) in.text();
            rows.push_back(std::move(row));
        }
    }
};

// Appends a record to a packet; dropped fields go as empty, false or 0.
struct FieldWriter {
    FutuWriter out;

    void text(const std::string& v) { out.text(v); }
    void code(char v) { out.code(v); }
    void boolean(bool v) { out.boolean(v); }
    void i8(std::int32_t v) { out.i8(v); }
    void u8(std::int32_t v) { out.u8(v); }
    void i16(std::int32_t v) { out.i16(v); }
    void u16(std::int32_t v) { out.u16(v); }
    void i32(std::int32_t v) { out.i32(v); }
    void u32(std::uint32_t v) { out.u32(v); }
    void i64(std::int64_t v) { out.i64(v); }
    void u64(std::uint64_t v) { out.u64(v); }
    void f64(double v) { out.f64(v); }
    void optionalF64(double v) { out.f64(v); }
    void sizedBytes(std::int32_t, const std::vector<std::uint8_t>& bytes) {
        out.i32(static_cast<std::int64_t>(bytes.size()));
        out.bytes(bytes);
    }

    void dropText() { out.text({}); }
    void dropTexts(int n) {
        for (int i = 0; i < n; ++i)
            out.text({});
    }
    void dropCode() { out.code(0); }
    // A field whose value the protocol fixes: written as that value whatever the record holds.
    void fixedCode(char v) { out.code(v); }
    void dropBool() { out.boolean(false); }
    void dropI16() { out.i16(0); }
    void dropI32() { out.i32(0); }
    void dropU32() { out.u32(0); }
    void dropI64() { out.i64(0); }
    void dropF64() { out.f64(0); }

    template <class R>
    void record(const R& r) {
        R::fields(r, *this);
    }
    template <class Row, class Between>
    void counted(const std::vector<Row>& rows, bool trailingText, Between between) {
        out.i32(static_cast<std::int64_t>(rows.size()));
        between(*this);
        for (const Row& row : rows) {
            Row::fields(row, *this);
            if (trailingText) out.text({});
        }
    }
    template <class Row>
    void list16(const std::vector<Row>& rows) {
        out.i16(static_cast<std::int64_t>(rows.size()));
        writeRows(rows);
    }
    template <class Row>
    void list32(const std::vector<Row>& rows) {
        out.i32(static_cast<std::int64_t>(rows.size()));
        writeRows(rows);
    }
    void texts16(const std::vector<std::string>& texts) {
        out.i16(static_cast<std::int64_t>(texts.size()));
        for (const std::string& t : texts)
            out.text(t);
    }

  private:
    template <class Row>
    void writeRows(const std::vector<Row>& rows) {
        for (const Row& row : rows)
            Row::fields(row, *this);
    }
};

// The reader and writer of a record type, for the record bases of each channel.
template <class R>
void writeRecord(const R& record, MsgPacket& packet) {
    FieldWriter writer{FutuWriter(packet)};
    R::fields(record, writer);
}

template <class R>
R readRecord(FutuReader& in) {
    R record{};
    FieldReader reader{in};
    R::fields(record, reader);
    if constexpr (requires { record.afterRead(); }) record.afterRead();
    return record;
}

}  // namespace quillon::record_fields

namespace quillon {

template <class R>
void WireRecord<R>::ToPacket(MsgPacket& packet) const {
    record_fields::writeRecord(static_cast<const R&>(*this), packet);
}

template <class R>
R WireRecord<R>::FromPacket(FutuReader& in) {
    return record_fields::readRecord<R>(in);
}

}  // namespace quillon
